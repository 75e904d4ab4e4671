// The re-send run in the whole program: the real ModPorta.so and ModDomus.so against
// vocendo-server on port 0 with its evaluator. Before the login the test fills Fail/ the
// way the study, exam and contest modules leave it, with their own writers (base's
// records and codecs, ExamCore's listening file), from learner recordings made into MP3
// with lame: a study result (scored by skegn-score) and its recording, a word score, an
// exam result with one answer the engine never scored and its answer package ",...dat"
// (made with the package password), a listening result, a contest attempt with its
// recording, and another student's study result. A student logs in; once the home page
// has loaded, the question comes (the fake message service answers Yes), the re-judging
// frame shows while the evaluator judges the answer, and everything is delivered.

#include "Clock.h"
#include "ProgramKit.h"

#include "AgainJudgeUnit.h"
#include "AppPath.h"
#include "CommonConst.h"
#include "CommonFunction.h"
#include "ContestResendFiles.h"
#include "CustomClass_Vxk.h"
#include "ExamDataTypeUnit.h"
#include "ExamProtocol.h"
#include "ExamRecordFixture.h"
#include "ExamResults.h"
#include "JclArchive.h"
#include "ProgramSettings.h"
#include "StudyResendFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR);
const QString Question = QStringLiteral("有未上传的成绩或音频，是否上传？");
const QString Retry = QStringLiteral("上传成绩或音频失败，是否重新上传？");
constexpr qint64 Student1 = 30001, Student2 = 30002, Student4 = 30004;
// The demo's mock spoken exam of 八年级(2)班 (paper 9001, worth 28), its listening mock
// exam (paper 9007, worth 7), an open net contest, a lesson and a word of its books.
constexpr qint64 MockExam = 7001, MockPaper = 9001, ListenExam = 7006, HearPaper = 9007, OpenContest = 701;
constexpr qint64 Lesson = 120111, Word = 1301101;

QString Wav(const char* Id)
{
    return Learners + QStringLiteral("/wav/") + QLatin1String(Id) + QStringLiteral(".wav");
}

bool MakeMp3(const QString& WavFile, const QString& Mp3File)
{
    QDir().mkpath(QFileInfo(Mp3File).path());
    QProcess lame;
    lame.start(QStandardPaths::findExecutable(QStringLiteral("lame")), {"--quiet", "-m", "m", WavFile, Mp3File});
    return lame.waitForFinished(30000) && lame.exitCode() == 0 && QFileInfo(Mp3File).size() > 0;
}

// skegn-score's result for a recording, as the study and contest modules keep it.
QJsonObject Scored(const char* Core, const QString& Text, const QString& WavFile)
{
    QProcess tool;
    tool.start(QStringLiteral(SKEGN_SCORE_TOOL), {"--core", Core, "--text", Text, WavFile});
    EXPECT_TRUE(tool.waitForFinished(60000));
    QJsonObject m = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    m.remove("recordId");
    return m;
}

double OverallOf(const QJsonObject& Scored)
{
    const QJsonValue r = Scored.value("result");
    return (r.isString() ? QJsonDocument::fromJson(r.toString().toUtf8()).object() : r.toObject()).value("overall").toDouble();
}

QString Compact(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// An exam result with one read-aloud answer the engine never scored (its reference and
// recording kept for re-judging), and its answer package ",<base>.dat". The base name.
QString WriteUnjudgedExam(TProgramKit& Kit, qint64 Uid)
{
    const QString base = ExamResultBaseName(Uid, MockExam);
    const QString guid = QStringLiteral("read-1");
    const QString recording = Kit.Path("tmp/exam/" + guid + ".mp3");
    EXPECT_TRUE(MakeMp3(Wav("000010149"), recording)); // "BOB LIVES IN CAIRO NOW"
    const QString package = Kit.Path("Fail/Exam/" + ExamResultPackName(base, true));
    QDir().mkpath(QFileInfo(package).path());
    {
        const IArchivePtr archive = OpenArchive(package, TProgramSettings::Load().PackagePassword());
        QFile mp3(recording);
        EXPECT_TRUE(mp3.open(QIODevice::ReadOnly));
        EXPECT_TRUE(archive->AddFileStream(guid + ".mp3", &mp3, false));
        EXPECT_TRUE(archive->UpdateArchive());
    }
    QFile::remove(recording);

    const TeduReq_ExamScore result = ReadAloudRecord(Uid, base, 0, CalFileHash(MD5, package),
                                                     QStringLiteral("Bob lives in Cairo now."), recording);
    EXPECT_TRUE(result.Getcontent().contains("engineJudgeContent"));
    EXPECT_TRUE(result.SaveToFile(Kit.Path("Fail/Exam/" + base + ".spn")));
    return base;
}

// Rows of the server's database (its data folder's SQLite file).
QList<QVariantList> Rows(TProgramKit& Kit, const QString& Sql, const QVariantList& Values)
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-peek"));
        db.setDatabaseName(Kit.Server().DataDir() + QStringLiteral("/vocendo.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(Sql);
        for (const QVariant& v : Values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << Sql.toStdString();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-peek"));
    return rows;
}

QJsonArray AdminItems(TProgramKit& Kit, const char* Command, qint64 Uid)
{
    return Kit.Server().Admin({{"cmd", Command}, {"uid", Uid}}).value("items").toArray();
}

QStringList FailFiles(TProgramKit& Kit)
{
    QStringList files;
    for (const char* kind : {"Study", "Exam", "Contest"})
        for (const QString& name : QDir(Kit.Path(QStringLiteral("Fail/") + QLatin1String(kind))).entryList(QDir::Files))
            files << QLatin1String(kind) + QLatin1Char('/') + name;
    return files;
}

TProgramKitOptions Options()
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus")};
    options.Evaluator = true;
    return options;
}

// Waits for the judged exam answer; shoots the re-judging frame when it shows.
bool WaitForJudging(TProgramKit& Kit, const QString& Shot, int TimeoutMs, bool* FrameSeen)
{
    return Kit.WaitFor(
        [&] {
            auto* frame = Kit.Find<TAgainJudgeFrame>(QStringLiteral("AgainJudgeFrame"));
            if (frame && frame->isVisible() && !*FrameSeen) {
                *FrameSeen = true;
                Kit.Screenshot(Shot);
            }
            return !Kit.Received(85).isEmpty();
        },
        TimeoutMs);
}

} // namespace

TEST(HomeResendRoad, EverythingLeftOnDiskReachesTheServer)
{
    ASSERT_TRUE(QFile::exists(Wav("000010149"))) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit kit(Options());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();

    // A whole-text reading of a lesson, scored by skegn-score, and its recording.
    const QJsonObject reading = Scored("para.eval", "Billy loves America.", Wav("000050024"));
    ASSERT_GT(OverallOf(reading), 0) << Compact(reading).toStdString();
    TeduPartScore study;
    study.Setuid(Student1);
    study.SetachiveType("L");
    study.SetpointCaseType(5);
    study.SetobjectId(Lesson);
    study.Setscore(PrecisionChange(OverallOf(reading)));
    study.Setcontent(Compact(reading));
    const QString stamp = TClock::Now().toString("yyMMddHHmmss");
    const QString studyBase = QStringLiteral("%1-%2-%3").arg(Student1).arg(stamp).arg(Lesson);
    QDir().mkpath(kit.Path("Fail/Study"));
    ASSERT_TRUE(study.SaveToUTF8File(kit.Path("Fail/Study/" + studyBase + ".stypt")));
    ASSERT_TRUE(MakeMp3(Wav("000050024"), kit.Path("Fail/Study/" + studyBase + ".mp3")));
    // Another student's result, which stays for that student's own run.
    TeduPartScore theirs = study;
    theirs.Setuid(Student2);
    const QString theirsName = QStringLiteral("%1-%2-%3.stypt").arg(Student2).arg(stamp).arg(Lesson);
    ASSERT_TRUE(theirs.SaveToUTF8File(kit.Path("Fail/Study/" + theirsName)));
    // A word score.
    TSingleWordScore word;
    word.uid = Student1;
    word.pointCaseType = 1;
    word.wordsId = Word;
    word.score = 85;
    word.accuracy = 85;
    word.content = Compact(Scored("word.eval", "red", Wav("000050047")));
    ASSERT_TRUE(SaveSingleWordResultFile(word, NewSingleWordFileName(kit.Path("Fail/Study"), TClock::Now())));
    // An exam result with an unjudged answer, and a listening result.
    const QString examBase = WriteUnjudgedExam(kit, Student1);
    TListenScoreRecord listen;
    listen.uid = Student1;
    listen.userId = Student1;
    listen.hearPaperId = HearPaper;
    listen.examId = ListenExam;
    listen.examType = QStringLiteral("S");
    listen.origiScore = 7;
    listen.score = 43;
    listen.answerDetail = Compact({{"Details", QJsonArray{QJsonObject{{"guid", ""}, {"origiScore", 3}, {"trueScore", 1.5}, {"title", "一、"}},
                                                         QJsonObject{{"guid", ""}, {"origiScore", 4}, {"trueScore", 1.5}, {"title", "二、"}}}}});
    listen.HasTrueScore = false;
    ASSERT_TRUE(SaveFile_Listen(kit.Path("Fail/Exam/" + ExamResultBaseName(Student1, ListenExam) + ".lsn"), listen));
    // A contest attempt of an open contest and its recording, not yet given an id.
    const QJsonObject attempt = Scored("para.eval", "Does Layla like the jam?", Wav("000060081"));
    const QJsonObject attemptResult = QJsonDocument::fromJson(attempt.value("result").toString().toUtf8()).object();
    TContestScore contest;
    contest.uid = Student1;
    contest.content = Compact(attempt);
    contest.accuracy = attemptResult.value("pron").toDouble();
    contest.fluent = attemptResult.value("fluency").toDouble();
    contest.integrity = attemptResult.value("integrity").toDouble();
    contest.raceId = OpenContest;
    contest.score = PrecisionChange(OverallOf(attempt));
    const QString guid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    ASSERT_TRUE(SaveContestResultFile(contest, kit.Path("Fail/Contest/" + ContestScoreFileName(Student1, OpenContest, guid))));
    ASSERT_TRUE(MakeMp3(Wav("000060081"), kit.Path("Fail/Contest/" + ContestRecordingFileName(Student1, 0, guid))));

    const QString wordsSql = QStringLiteral("SELECT id FROM word_scores WHERE uid = ? AND words_id = ?");
    const int wordsBefore = Rows(kit, wordsSql, {Student1, Word}).size();

    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    bool frameSeen = false;
    ASSERT_TRUE(WaitForJudging(kit, QStringLiteral("e2e_home_resend_rejudge"), 40000, &frameSeen));
    EXPECT_TRUE(frameSeen) << "the re-judging frame showed over the window";
    EXPECT_EQ(kit.FakeMessages()->Asked, QStringList{Question});
    // Everything goes; only the other student's file stays.
    ASSERT_TRUE(kit.WaitFor([&] { return FailFiles(kit) == QStringList{"Study/" + theirsName}; }, 30000))
        << FailFiles(kit).join(", ").toStdString();
    // The attempt of the open contest (the seed's finished contests hold older ones).
    auto OpenAttempt = [&] {
        for (const QJsonValue& v : AdminItems(kit, "contestAttempts", Student1))
            if (v.toObject().value("raceId").toInteger() == OpenContest)
                return v.toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(kit.WaitFor([&] { return !OpenAttempt().value("voiceKey").toString().isEmpty(); }, 10000));

    // The exam answer, judged by the evaluator, without markers, its package stored (the
    // demo's own answer of student1 beside it).
    QJsonObject answer;
    for (const QJsonValue& v : AdminItems(kit, "examAnswers", Student1))
        if (v.toObject().value("paperFile").toString() == "examAnswer/30001/" + examBase + ".dat")
            answer = v.toObject();
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_FALSE(answer.value("content").toString().contains("engineJudgeContent"));
    EXPECT_GT(answer.value("trueScore").toDouble(), 0) << answer.value("content").toString().toStdString();
    EXPECT_EQ(answer.value("packageState").toString(), "stored");
    // The listening result, the word score, the study result with its shared recording.
    EXPECT_EQ(AdminItems(kit, "listenAnswers", Student1).size(), 1);
    EXPECT_EQ(Rows(kit, wordsSql, {Student1, Word}).size(), wordsBefore + 1);
    const QList<QVariantList> results =
        Rows(kit, "SELECT id, voice_key FROM study_results WHERE uid = ? AND object_id = ? AND voice_key LIKE ?",
             {Student1, Lesson, "%" + studyBase + ".mp3"});
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.at(0).at(1).toString(),
              QStringLiteral("goodVoice/30001/%1_%2.mp3").arg(results.at(0).at(0).toLongLong()).arg(studyBase));
    // The contest attempt, with its recording under raceVoice/.
    const QJsonObject stored = OpenAttempt();
    EXPECT_EQ(stored.value("raceId").toInteger(), OpenContest);
    EXPECT_EQ(stored.value("score").toDouble(), contest.score);
    EXPECT_EQ(stored.value("voiceKey").toString(),
              ContestVoiceKey(Student1, ContestRecordingFileName(Student1, stored.value("raceScoreId").toInteger(), guid)));
    // Nothing went twice.
    for (int code : {41, 75, 85, 153, 47, 1083, 1109})
        EXPECT_EQ(kit.Received(code).size(), 1) << code;
    EXPECT_TRUE(kit.Messages().isEmpty()) << kit.Messages().join("; ").toStdString();
}

TEST(HomeResendRoad, TheBridgeAccountJudgesThroughTheBridge)
{
    ASSERT_TRUE(QFile::exists(Wav("000010149"))) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit kit(Options());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    const QString base = WriteUnjudgedExam(kit, Student4);

    ASSERT_TRUE(kit.LogIn(QStringLiteral("student4"), QStringLiteral("study123")));
    EXPECT_EQ(EngineType.load(), 1) << "student4's logins choose the bridge";
    bool frameSeen = false;
    ASSERT_TRUE(WaitForJudging(kit, QStringLiteral("e2e_home_resend_bridge"), 40000, &frameSeen));
    ASSERT_TRUE(kit.WaitFor([&] { return FailFiles(kit).isEmpty(); }, 30000)) << FailFiles(kit).join(", ").toStdString();
    // The demo's own answer of student4 stays beside it.
    QJsonObject answer;
    int judged = 0;
    for (const QJsonValue& v : AdminItems(kit, "examAnswers", Student4))
        if (v.toObject().value("paperFile").toString().endsWith("/" + base + ".dat")) {
            answer = v.toObject();
            ++judged;
        }
    ASSERT_EQ(judged, 1);
    EXPECT_FALSE(answer.value("content").toString().contains("engineJudgeContent"));
    EXPECT_GT(answer.value("trueScore").toDouble(), 0);
    EXPECT_EQ(answer.value("packageState").toString(), "stored");
    // The bridge's own log of the result; the evaluator heard nothing of it.
    EXPECT_FALSE(QDir(kit.Path("Log")).entryList({"*Skegn.Score"}).isEmpty());
    EXPECT_EQ(base.left(6), QStringLiteral("30004-"));
}

TEST(HomeResendRoad, AnUnansweredResultIsKeptJudgedAndItsPackageGoesUp)
{
    ASSERT_TRUE(QFile::exists(Wav("000010149"))) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit kit(Options());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    const QString base = WriteUnjudgedExam(kit, Student1);
    ASSERT_TRUE(kit.SetFault(QStringLiteral("85:noreply:0:1")));
    kit.FakeMessages()->Answer = [](const QString& Text) { return Text == Retry ? mrCancel : mrYes; };

    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    bool frameSeen = false;
    ASSERT_TRUE(WaitForJudging(kit, QStringLiteral("e2e_home_resend_unanswered"), 40000, &frameSeen));
    // After the 8 s wait: the question, No; the package goes up in exam step 2.
    ASSERT_TRUE(kit.WaitFor([&] { return FailFiles(kit) == QStringList{"Exam/" + base + ".spn"}; }, 30000))
        << FailFiles(kit).join(", ").toStdString();
    EXPECT_EQ(kit.FakeMessages()->Asked, (QStringList{Question, Retry}));
    EXPECT_EQ(kit.Received(85).size(), 1);
    ASSERT_EQ(kit.Received(11).size(), 1);
    EXPECT_EQ(kit.Received(11).at(0).value("key").toString(), "examAnswer/30001/" + base + ".dat");
    TeduReq_ExamScore kept;
    ASSERT_TRUE(kept.ReadFromFile(kit.Path("Fail/Exam/" + base + ".spn")));
    EXPECT_FALSE(kept.Getcontent().contains("engineJudgeContent"));
    EXPECT_GT(kept.GettrueScore(), 0);
    EXPECT_EQ(kept.Getscore(), PaperScore(28, kept.GettrueScore()));
}

// What the exam module leaves when it could not pack a run's answers: the judged record
// and the recording in the folder Fail/Exam/<base>/. The base name.
static QString WriteUnpackedExam(TProgramKit& Kit, qint64 Uid)
{
    const QString base = ExamResultBaseName(Uid, MockExam);
    const QString folder = Kit.Path("Fail/Exam/" + base + "/");
    EXPECT_TRUE(MakeMp3(Wav("000010149"), folder + "read-1.mp3"));
    // Packing failed: no MD5.
    const TeduReq_ExamScore result = ReadAloudRecord(Uid, base, 8, QString());
    EXPECT_TRUE(result.SaveToFile(folder + base + ".spn"));
    return base;
}

// An exam run whose answers could not be packed, and a server that fails to store the
// record it is sent first (reply 86 with errorCode -1): the re-send run packs the folder,
// keeps the record through the failure, sends it again, and the server holds the answer
// and its package once.
TEST(HomeResendRoad, AnUnpackedRunIsPackedAndANegativeReplyKeepsItsRecord)
{
    ASSERT_TRUE(QFile::exists(Wav("000010149"))) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit kit(Options());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    const QString base = WriteUnpackedExam(kit, Student1);
    const auto storedOf = [&kit, &base] {
        QJsonArray mine;
        for (const QJsonValue& v : AdminItems(kit, "examAnswers", Student1))
            if (v.toObject().value("paperFile").toString().endsWith(base + ".dat"))
                mine.append(v);
        return mine;
    };
    ASSERT_TRUE(kit.SetFault(QStringLiteral("85:error:-1:1")));
    // Each "是" tries again; a run that cannot deliver gives up after a few.
    int retries = 0;
    kit.FakeMessages()->Answer = std::function<int(const QString&)>(
        [&retries](const QString& Text) { return Text == Retry && ++retries > 3 ? int(mrCancel) : int(mrYes); });
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(kit.WaitFor([&] { return storedOf().size() == 1 && FailFiles(kit).isEmpty(); }, 40000))
        << FailFiles(kit).join(", ").toStdString() << "; questions: " << kit.FakeMessages()->Asked.size()
        << "; server: " << QJsonDocument(kit.ReceivedRequests()).toJson(QJsonDocument::Compact).right(2500).toStdString();
    EXPECT_EQ(kit.FakeMessages()->Asked, (QStringList{Question, Retry}));
    ASSERT_EQ(kit.Received(85).size(), 2);
    EXPECT_EQ(kit.Received(85).at(1).value("md5Code").toString().size(), 32) << "the MD5 of the package made for it";
    EXPECT_FALSE(QFileInfo::exists(kit.Path("Fail/Exam/" + base)));
    ASSERT_TRUE(kit.WaitFor([&] { return storedOf().first().toObject().value("packageState").toString() == "stored"; }, 10000));
}
