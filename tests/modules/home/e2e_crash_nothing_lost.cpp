// A crash of either side loses nothing.
//
// The server: three programs (wire clients of student1, student2 and student4, each with
// its own pending store written by the program's own writers) send a burst of results
// (study results, exam results with their answer packages, contest attempts), several
// in flight at once; vocendo-server is killed with SIGKILL in the middle of it and
// started again on its data. Every result it acknowledged is stored, once; every one it
// did not is still in its program's pending store. Then each student's real program
// (the login and home modules) starts on that data with the pending store as its Fail/
// folder, and its home page's re-send delivers the rest: afterwards every result is
// stored exactly once and every package is on the file server.
//
// The program: a child process runs the program's writers of result and resume files
// over and over (crash_writer) and is killed at moments spread over its writing; each
// time, every file is whole (its reader takes it, and it is one version throughout) or
// absent, never half.

#include "ProgramKit.h"
#include "ServerProcess.h"

#include "ContestResendFiles.h"
#include "CustomClass_Vxk.h"
#include "ExamRecordFixture.h"
#include "ExamResults.h"
#include "CommonFunction.h"
#include "JclArchive.h"
#include "ProgramSettings.h"
#include "StudyResumeStore.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

constexpr qint64 MockExam = 7001, OpenContest = 701, Lesson = 120111;
constexpr int Rounds = 5;    // each program sends one result of each kind a round
constexpr int KillRound = 2; // the server dies while this round is in flight

enum class TKind { Study, Exam, Contest };

// One result of a program: where its pending file lies, the request it sent, and the
// text that finds it in the server's tables.
struct TResult
{
    TKind Kind;
    QString File;    // in the pending store, deleted once acknowledged
    QString Request;
    QString Tag;     // unique in its content (study, contest) or its package key (exam)
    bool Acked = false;
};

QString Compact(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// A program: its pending store (the program folder's Fail/) and its link to the server.
class TWireProgram
{
public:
    TWireProgram(QString Login, qint64 Uid) : FLogin(std::move(Login)), FUid(Uid) {}

    QString Login() const { return FLogin; }
    qint64 Uid() const { return FUid; }
    QString Folder() const { return FFolder.path(); }
    QString Path(const QString& Relative) const { return FFolder.filePath(Relative); }
    std::deque<TResult>& Results() { return FResults; }

    bool Connect(quint16 Port)
    {
        return FLink.Connect(Port) && FLink.Login(FLogin, QStringLiteral("study123"), 1).value("errorCode").toInt() == 0;
    }

    // The next result of Kind as the program keeps it: its file first, then the request.
    TResult& Make(TKind Kind, int Round)
    {
        TResult r{Kind, {}, {}, QStringLiteral("crash-%1-%2").arg(FUid).arg(Round), false};
        const QJsonObject engine{{"result", QJsonObject{{"overall", 70 + Round}, {"pron", 70}, {"fluency", 71}, {"integrity", 90}}},
                                 {"tag", r.Tag}};
        switch (Kind) {
        case TKind::Study: {
            TeduPartScore study;
            study.Setuid(FUid);
            study.SetachiveType(QStringLiteral("L"));
            study.SetpointCaseType(5);
            study.SetobjectId(Lesson);
            study.Setscore(70 + Round);
            study.Setaccuracy(70);
            study.Setfluent(71);
            study.Setintegrity(90);
            study.Setcontent(Compact(engine));
            r.File = Path(QStringLiteral("Fail/Study/%1-2401011200%2-%3.stypt").arg(FUid).arg(Round, 2, 10, QLatin1Char('0')).arg(Lesson));
            QDir().mkpath(QFileInfo(r.File).path());
            EXPECT_TRUE(study.SaveToUTF8File(r.File));
            r.Request = study.AsString();
            break;
        }
        case TKind::Exam: {
            // The answer package first, then the record naming it.
            const QString base = ExamResultBaseName(FUid, MockExam);
            const QString package = Path(QStringLiteral("Fail/Exam/") + base + QStringLiteral(".dat"));
            QDir().mkpath(QFileInfo(package).path());
            {
                const IArchivePtr archive = OpenArchive(package, TProgramSettings::Load().PackagePassword());
                QByteArray bytes = "ID3 " + r.Tag.toUtf8();
                QBuffer mp3(&bytes);
                mp3.open(QIODevice::ReadOnly);
                EXPECT_TRUE(archive->AddFileStream(QStringLiteral("read-1.mp3"), &mp3, false));
                EXPECT_TRUE(archive->UpdateArchive());
            }
            const TeduReq_ExamScore record = ReadAloudRecord(FUid, base, Round, CalFileHash(MD5, package));
            r.File = Path(QStringLiteral("Fail/Exam/") + base + QStringLiteral(".spn"));
            EXPECT_TRUE(record.SaveToFile(r.File));
            r.Request = record.AsString();
            r.Tag = record.GetpaperFile();
            break;
        }
        case TKind::Contest: {
            TContestScore contest;
            contest.uid = FUid;
            contest.content = Compact(engine);
            contest.accuracy = 70;
            contest.fluent = 71;
            contest.integrity = 90;
            contest.raceId = OpenContest;
            contest.score = 70 + Round;
            r.File = Path(QStringLiteral("Fail/Contest/") +
                          ContestScoreFileName(FUid, OpenContest, QStringLiteral("%1-0000-4000-8000-%2").arg(FUid).arg(Round)));
            EXPECT_TRUE(SaveContestResultFile(contest, r.File));
            r.Request = contest.AsString();
            break;
        }
        }
        FResults.push_back(r);
        return FResults.back();
    }

    bool Send(const TResult& R) { return FLink.Send(QJsonDocument::fromJson(R.Request.toUtf8()).object()); }
    // The reply to the oldest request in flight; the result's file goes once it is taken
    // (the server already holding it counts: 8501).
    bool Take(TResult& R, int TimeoutMs)
    {
        const std::optional<QJsonObject> reply = FLink.Next(TimeoutMs);
        if (!reply)
            return false;
        const int code = reply->value("errorCode").toInt();
        EXPECT_TRUE(code == 0 || code == 8501) << R.Tag.toStdString() << ": " << Compact(*reply).toStdString();
        if (code != 0 && code != 8501)
            return false;
        R.Acked = true;
        QFile::remove(R.File);
        return true;
    }

private:
    QString FLogin;
    qint64 FUid;
    QTemporaryDir FFolder;
    TWireClient FLink;
    std::deque<TResult> FResults; // references stay valid as it grows
};

// How many rows of the server's tables hold the result.
int StoredCount(const QString& DataDir, const TResult& R)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash-peek"));
        db.setDatabaseName(DataDir + QStringLiteral("/vocendo.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            switch (R.Kind) {
            case TKind::Study: q.prepare("SELECT COUNT(*) FROM study_results WHERE content LIKE ?"); break;
            case TKind::Exam: q.prepare("SELECT COUNT(*) FROM exam_answers WHERE paper_file = ?"); break;
            case TKind::Contest: q.prepare("SELECT COUNT(*) FROM contest_attempts WHERE content LIKE ?"); break;
            }
            q.addBindValue(R.Kind == TKind::Exam ? R.Tag : QStringLiteral("%\"") + R.Tag + QStringLiteral("\"%"));
            if (q.exec() && q.next())
                count = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crash-peek"));
    return count;
}

QStringList PendingFiles(const QString& Folder)
{
    QStringList files;
    for (const char* kind : {"Study", "Exam", "Contest"})
        for (const QString& name : QDir(Folder + QStringLiteral("/Fail/") + QLatin1String(kind)).entryList(QDir::Files))
            files << QLatin1String(kind) + QLatin1Char('/') + name;
    return files;
}

} // namespace

TEST(CrashRoad, AServerKilledInABurstLosesNothingItTookAndTheResendDeliversTheRest)
{
    TServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    std::vector<std::unique_ptr<TWireProgram>> programs;
    programs.push_back(std::make_unique<TWireProgram>(QStringLiteral("student1"), 30001));
    programs.push_back(std::make_unique<TWireProgram>(QStringLiteral("student2"), 30002));
    programs.push_back(std::make_unique<TWireProgram>(QStringLiteral("student4"), 30004));
    for (auto& p : programs)
        ASSERT_TRUE(p->Connect(server.Port())) << p->Login().toStdString();

    // The burst: each round every program sends a result of each kind at once (three in
    // flight each), then takes the replies; the server dies with a round in flight.
    for (int round = 0; round <= KillRound; ++round) {
        QList<QList<TResult*>> inFlight;
        for (auto& p : programs) {
            QList<TResult*> sent;
            for (TKind kind : {TKind::Study, TKind::Exam, TKind::Contest}) {
                TResult& r = p->Make(kind, round);
                ASSERT_TRUE(p->Send(r));
                sent << &r;
            }
            inFlight << sent;
        }
        if (round == KillRound) {
            // Some of these the server has taken, some it has not read yet.
            QThread::msleep(5);
            server.Kill();
            break;
        }
        for (int i = 0; i < int(programs.size()); ++i)
            for (TResult* r : inFlight[i])
                ASSERT_TRUE(programs[i]->Take(*r, 10000)) << r->Tag.toStdString();
    }
    // The rest of the burst finds no server: it stays in the stores.
    for (auto& p : programs)
        for (int round = KillRound + 1; round < Rounds; ++round)
            for (TKind kind : {TKind::Study, TKind::Exam, TKind::Contest})
                p->Make(kind, round);

    // Started again on its data: what it acknowledged is there once; what it did not is
    // still pending in its program's store.
    ASSERT_TRUE(server.Start({}, server.DataDir())) << server.Error().toStdString();
    int acked = 0, pending = 0, storedUnacked = 0;
    for (auto& p : programs)
        for (const TResult& r : p->Results()) {
            SCOPED_TRACE(r.Tag.toStdString());
            if (r.Acked) {
                ++acked;
                EXPECT_EQ(StoredCount(server.DataDir(), r), 1);
            } else {
                ++pending;
                EXPECT_TRUE(QFileInfo::exists(r.File));
                const int held = StoredCount(server.DataDir(), r);
                EXPECT_LE(held, 1);
                storedUnacked += held == 1 ? 1 : 0;
            }
        }
    EXPECT_EQ(acked, 3 * 3 * KillRound);
    EXPECT_GE(pending, 3 * 3 * (Rounds - KillRound));
    const QString data = server.DataDir();
    server.Stop();

    // Each student's program re-sends its store from the home page.
    for (auto& p : programs) {
        SCOPED_TRACE(p->Login().toStdString());
        TProgramKitOptions options;
        options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus")};
        options.ServerDataDir = data;
        TProgramKit kit(options);
        ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
        for (const QString& file : PendingFiles(p->Folder())) {
            QDir().mkpath(QFileInfo(kit.Path(QStringLiteral("Fail/") + file)).path());
            ASSERT_TRUE(QFile::copy(p->Path(QStringLiteral("Fail/") + file), kit.Path(QStringLiteral("Fail/") + file)));
        }
        ASSERT_TRUE(kit.LogIn(p->Login(), QStringLiteral("study123")));
        const bool delivered = kit.WaitFor([&] { return PendingFiles(kit.Path(QString())).isEmpty(); }, 40000);
        ASSERT_TRUE(delivered) << PendingFiles(kit.Path(QString())).join(", ").toStdString() << "; questions "
                               << kit.FakeMessages()->Asked.size() << "; shown " << kit.Messages().join("; ").toStdString();
        // Every result once, every package on the file server.
        QStringList packages;
        for (const TResult& r : p->Results()) {
            SCOPED_TRACE(r.Tag.toStdString());
            EXPECT_EQ(StoredCount(kit.Server().DataDir(), r), 1);
            if (r.Kind == TKind::Exam)
                packages << r.Tag;
        }
        for (const QJsonValue& v : kit.Server().Admin({{"cmd", "examAnswers"}, {"uid", p->Uid()}}).value("items").toArray()) {
            const QJsonObject answer = v.toObject();
            if (packages.removeAll(answer.value("paperFile").toString()) > 0) {
                EXPECT_EQ(answer.value("packageState").toString(), QStringLiteral("stored"))
                    << answer.value("paperFile").toString().toStdString();
            }
        }
        EXPECT_TRUE(packages.isEmpty()) << packages.join(", ").toStdString();
    }
    std::printf("results acknowledged before the kill: %d; pending at the kill: %d, of which the server held %d\n",
                acked, pending, storedUnacked);
}

TEST(CrashRoad, AProgramKilledWhileWritingLeavesEachFileWholeOrAbsent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString study = folder.filePath(QStringLiteral("30001-240101120000-120111.stypt"));
    const QString exam = folder.filePath(QStringLiteral("30001-7001_crash.spn"));
    const QString contest = folder.filePath(ContestScoreFileName(30001, 701, QStringLiteral("crash")));
    const auto versionOf = [](const QString& Content) {
        return QJsonDocument::fromJson(Content.toUtf8()).object().value("version").toInt(-1);
    };
    int killedInside = 0;
    for (int kill = 0; kill < 16; ++kill) {
        SCOPED_TRACE(kill);
        QProcess writer;
        writer.start(QStringLiteral(CRASH_WRITER), {folder.path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Killed at moments spread over a version's writing: after the first line (so the
        // files exist), a little later each time.
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (!out.contains("wrote") && clock.elapsed() < 20000) {
            writer.waitForReadyRead(100);
            out += writer.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("wrote")) << writer.readAllStandardError().toStdString();
        QThread::usleep(kill * 1700);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished(5000);
        out += writer.readAllStandardOutput();
        const int last = out.mid(out.lastIndexOf("wrote ") + 6).trimmed().toInt();
        // Whole or absent: the program's readers take each file, of one version, written
        // by the run that was killed (the last one it finished, or the one after).
        int versions = 0;
        TeduPartScore s;
        if (QFileInfo::exists(study)) {
            ASSERT_TRUE(s.ReadUTF8File(study));
            EXPECT_GE(versionOf(s.Getcontent()), last);
            EXPECT_LE(versionOf(s.Getcontent()), last + 1);
            versions += versionOf(s.Getcontent());
        }
        TeduReq_ExamScore e;
        if (QFileInfo::exists(exam)) {
            ASSERT_TRUE(e.ReadFromFile(exam));
            EXPECT_GE(versionOf(e.Getcontent()), last);
            EXPECT_LE(versionOf(e.Getcontent()), last + 1);
            versions += versionOf(e.Getcontent());
        }
        TContestScore c;
        if (QFileInfo::exists(contest)) {
            QString error;
            ASSERT_TRUE(ReadContestResultFile(contest, &c, &error)) << error.toStdString();
            EXPECT_GE(versionOf(c.content), last);
            EXPECT_LE(versionOf(c.content), last + 1);
            versions += versionOf(c.content);
        }
        {
            TStudyResumeStore resume(folder.filePath(QStringLiteral("WordDatabase")));
            ASSERT_TRUE(resume.IsReady());
            const QJsonObject row = QJsonDocument::fromJson(
                resume.SelectPartResult(QStringLiteral(R"({"uid":30001,"bookId":1201,"unitId":12011,"lessonId":120111})")).toUtf8())
                .object();
            ASSERT_FALSE(row.isEmpty()) << "the row of the last finished version stays";
            EXPECT_GE(row.value("partIndex").toInt(), last);
            EXPECT_LE(row.value("partIndex").toInt(), last + 1);
            EXPECT_EQ(row.value("partResult").toObject().value("version").toInt(), row.value("partIndex").toInt());
            versions += row.value("partIndex").toInt();
        }
        // A kill between two versions' files leaves some at N + 1 and some at N.
        if (versions != 4 * last)
            ++killedInside;
        // No half-written file of the program's patterns is left beside them.
        for (const QString& name : QDir(folder.path()).entryList({"*.stypt", "*.spn", "*.cnts"}, QDir::Files))
            EXPECT_TRUE(name == QFileInfo(study).fileName() || name == QFileInfo(exam).fileName() ||
                        name == QFileInfo(contest).fileName())
                << name.toStdString();
    }
    std::printf("kills that landed inside a version's writing: %d of 16\n", killedInside);
}
