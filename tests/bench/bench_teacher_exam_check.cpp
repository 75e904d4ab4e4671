// The teacher's exam check pages and marking under a school's load. Prints figures:
//   1. 300 exams to a revealed timeline: the real ModDocent.so with fake services,
//      offscreen, from the last history reply to the labels on show (both list workers
//      and their 100 ms hand-overs included). Goal: 300 ms.
//   2. The results of 60 students: from the reply to the first page's rows on show.
//   3. A 40-question paper and its sheet read, then 40 marks, each written into the
//      sheet's answer content and the tree (TeacherCore). Goal: 5 ms a mark.
//   4. vocendo-server's 2085 "list" for a class of 60 over 10,000 sheets, from the
//      client's side of the wire. Goal: 20 ms.
//   build/bench/bench_teacher_exam_check [--quick] [rounds]
// (--quick: one round, 1,000 sheets.)

#include "BenchRun.h"

#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "MarkingCore.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TestWait.h"
#include "AppPath.h"
#include "UserInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString Json(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// The list is taken by value because sorting reorders it. It must not be empty: the last index and
// the maximum are both read without a check. A percentile is the element at P times the size, held
// to the last index. Of 10 runs, p50 is the sixth smallest and p90 is already the maximum; with
// one run all three figures are the same.
void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    auto At = [&](double P) { return Ms[std::min(Ms.size() - 1, size_t(P * Ms.size()))]; };
    std::printf("%-44s p50 %7.2f ms  p90 %7.2f ms  max %7.2f ms  (%zu runs; goal %s)\n", What, At(0.5), At(0.9), Ms.back(),
                Ms.size(), Goal);
}

// ---- 1 and 2: the frame ----

class TFrameBench
{
public:
    // Brings the module up in a shown window, hands it its services and user, then feeds it the
    // two replies its first page waits for. False means the folder, the library or the module
    // class could not be had, and Module is then still null.
    bool Start()
    {
        if (!Folder.IsValid())
            return false;
        TAppPath::SetProgramFolder(Folder.Folder());
        Library.setFileName(QDir(TProgramFolder::BuiltProgramFolder()).filePath(QStringLiteral("ModDocent.so")));
        // With every symbol resolved at load, a missing one makes load() fail here instead of
        // stopping a measured run, and no lazy binding is counted in the first timings.
        Library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!Library.load())
            return false;
        const TModuleFactory Create = FindModuleClass(QStringLiteral("TTeacherMod"));
        if (!Create)
            return false;
        Host.resize(1024, 626);
        SetFillsChildren(&Host);
        // A child's isVisible() is true only while its window is shown, so without this neither
        // the cover nor the labels could ever count as on show.
        Host.show();
        Module.reset(Create());
        // Login and User are shared with the module by pointer, so they are filled in before they
        // are handed over below.
        Login->SetUID(20001);
        Login->SetUserType(2);
        User->SetTruename(QStringLiteral("王丽"));
        Module->CreateFrame(&Host);
        // Nothing answers what the module sends: the text is only gathered in Sent, and each reply
        // is fed by hand through ReceiveMsg. That keeps network and server time out of the
        // figures.
        Module->SetSendMsg([this](const QString& T) { Sent << T; });
        Module->SetSoundEngine(std::make_shared<TFakeSound>());
        Module->SetArchivePackage(std::make_shared<TSkinFolderArchive>());
        Module->SetMsgForm(std::make_shared<TFakeMessages>());
        Module->SetHintForm(std::make_shared<TFakeHint>());
        Module->SetLoginInfos(Login);
        Module->SetUserInfos(User);
        Module->ReceiveMsg(Json({{"apiCode", 2020}, {"errorCode", 0},
                                 {"items", QJsonArray{QJsonObject{{"classesId", 2001}, {"className", "八年级(2)班"}, {"classType", 1}}}}}));
        // The homework page the first class list opens asks the teacher's homework.
        Module->ReceiveMsg(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 1},
                                 {"items", QJsonArray{QJsonObject{{"assignmentId", 701}, {"created", "2024-09-01 08:00:00"}}}}}));
        return true;
    }
    // DeleteFrame runs while Host still exists, and the module goes before any member does. Left
    // to member destruction, Sent would go first, though the module's send callback still appends
    // to it. After a failed Start there may be no module, hence the check.
    ~TFrameBench()
    {
        if (Module)
            Module->DeleteFrame();
        Module.reset();
    }
    // Searches all descendants and gives null when there is none. Covered and Click use the result
    // unchecked, so their widgets must exist by then; only the wait in Timeline asks for one that
    // may still be missing.
    QWidget* Find(const QString& Name) const { return Host.findChild<QWidget*>(Name); }
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }
    // Handling an event can post another, so one pass may leave work behind; three passes follow
    // such a chain a few steps. It does not wait for timers that are not yet due.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The history of 300 exams: from the last reply to the timeline on show, in ms; -1
    // when it did not come on show.
    double Timeline()
    {
        // Opens the page, drops its chooser down and picks the first item. Each click needs the
        // widgets the one before it brought up, so the order is fixed.
        Click(Find(QStringLiteral("CheckSpeakTitle")));
        Click(Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
        Click(Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
        QJsonArray Members;
        for (int i = 0; i < 60; ++i)
            Members.append(QJsonObject{{"studentId", 30001 + i}, {"truename", QStringLiteral("学生%1").arg(i + 1)}});
        Module->ReceiveMsg(Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", 2001}, {"items", Members}}));
        // Three full pages of 100 number the exams 0 to 299, which is why the wait below looks for
        // exampaperinfo299. Two exams share a day (N / 2), so the last falls 149 days after the
        // first, on 2025-01-28; every fourth is of type "O".
        for (int Page = 0; Page < 3; ++Page) {
            QJsonArray Exams;
            for (int i = 0; i < 100; ++i) {
                const int N = Page * 100 + i;
                Exams.append(QJsonObject{{"examId", 100000 + N}, {"title", QStringLiteral("单元口语测验 %1").arg(N + 1)},
                                         {"examType", N % 4 ? "S" : "O"}, {"isOral", 1},
                                         {"created", QDate(2024, 9, 1).addDays(N / 2).toString("yyyy-MM-dd") + " 08:00:00"},
                                         {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2030-07-15 18:00:00"},
                                         {"description", "朗读与回答问题。\\r\\n只能考一次。"}, {"papersName", "[{\"title\":\"试卷\"}]"}});
            }
            Module->ReceiveMsg(Json({{"apiCode", 2292}, {"errorCode", 0}, {"items", Exams}}));
        }
        // What the clicks and the earlier pages left for the loop (the page coming on show,
        // the chooser's list) is done before the clock starts: the figure is the timeline's.
        Settle();
        QElapsedTimer Clock;
        Clock.start();
        // The empty page is what ends the history; the 300 exams are already with the module when
        // the clock starts.
        Module->ReceiveMsg(Json({{"apiCode", 2292}, {"errorCode", 0}, {"items", QJsonArray{}}}));
        // The cover must be gone and the last label visible; either alone could be true of a
        // half-built page. The label is looked up anew on each try, since it may not exist yet,
        // and the null check comes before isVisible().
        const bool Shown = WaitUntil([this] { return !Covered() && Find(QStringLiteral("exampaperinfo299")) &&
                                                     Find(QStringLiteral("exampaperinfo299"))->isVisible(); },
                                     20000);
        // Read before the picture is grabbed and saved, so that work is not in the figure.
        const double Ms = Clock.nsecsElapsed() / 1e6;
        if (!Shown)
            return -1;
        // The timeline as it looks once revealed, to compare by eye after a change.
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        Host.grab().save(QStringLiteral(SHOTS_DIR "/bench-teacher-examcheck-timeline.png"));
        return Ms;
    }

    // The results of 60 students: from the reply to the rows on show, in ms.
    double Results()
    {
        // Needs the labels Timeline put on show, so it runs after it in the same frame.
        Click(Find(QStringLiteral("exampaperinfo0")));
        QJsonArray Rows;
        // The students are the 60 fed as class members in Timeline. Even rows have a human score,
        // and there 4.5 + 15.5 makes the true score of 20; odd rows carry -1 instead.
        for (int i = 0; i < 60; ++i)
            Rows.append(QJsonObject{{"userId", 30001 + i}, {"score", 80}, {"trueScore", 20}, {"machineScore", 4.5},
                                    {"humanScore", i % 2 ? -1 : 15.5}, {"examPaperId", 9011}, {"examAnswerId", 8800000 + i},
                                    {"created", "2024-09-02 10:00:00"}, {"level", "良好"}});
        Settle();
        QElapsedTimer Clock;
        Clock.start();
        Module->ReceiveMsg(Json({{"apiCode", 2086}, {"errorCode", 0}, {"items", Rows}}));
        // A single pass of the event loop is counted: whatever the page would leave to a later
        // timer is outside this figure.
        QCoreApplication::processEvents();
        const double Ms = Clock.nsecsElapsed() / 1e6;
        Click(Find(QStringLiteral("Back")));
        return Ms;
    }

    // Members are destroyed in reverse order, so the folder and the library object outlast the
    // window and the module. QLibrary's destructor does not unload the library, so later rounds
    // find it already in the process.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QLibrary Library;
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    QStringList Sent;
};

// ---- 3: marks ----

void Marks(int Rounds, TBenchRun& Bench)
{
    // Ten type-3 parts of four questions each.
    QJsonArray Parts, Content;
    // Question numbers start again at 1 in each part, so the guid, the same in the paper and in
    // the sheet, is what tells the parts apart. Four questions at 5 points make the part's 20.
    for (int p = 0; p < 10; ++p) {
        QJsonArray Questions, Answers;
        for (int q = 1; q <= 4; ++q) {
            Questions.append(QJsonObject{{"oid", q}, {"orderId", QString::number(q)}, {"content", "What did you do on sports day?"},
                                         {"voice", QStringLiteral("q%1_%2.mp3").arg(p).arg(q)},
                                         {"answers", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", "I ran a race."}, {"isRight", "True"}}}}});
            Answers.append(QJsonObject{{"oid", q}, {"trueScore", 0}, {"voice", QStringLiteral("p%1_%2.mp3").arg(p).arg(q)},
                                       {"Current", ""}, {"Standard", "I ran a race|I played basketball^^^"}});
        }
        const QString Guid = QStringLiteral("part-%1").arg(p);
        Parts.append(QJsonObject{{"partType", 3}, {"guid", Guid}, {"title", QStringLiteral("第%1题").arg(p + 1)}, {"origiscore", 20},
                                 {"eachorigiscore", 5}, {"questions", Questions}});
        Content.append(QJsonObject{{"partType", 3}, {"guid", Guid}, {"trueScore", 0}, {"Question", Answers}});
    }
    const QJsonObject PaperReply{{"items", QJsonArray{QJsonObject{{"title", "卷"}, {"paperFile", "examPaper/p.7z"}, {"content", Parts}}}}};
    // Here the content is JSON written as text inside the JSON, while the paper's content above is
    // a plain array.
    const QJsonObject SheetReply{
        {"items", QJsonArray{QJsonObject{{"examAnswerId", 1}, {"machineScore", 0},
                                         {"content", QString::fromUtf8(QJsonDocument(Content).toJson(QJsonDocument::Compact))}}}}};
    std::vector<double> Parse, Mark;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer Clock;
        Clock.start();
        // The tree and the sheet are made anew each round because marking writes into both. The
        // paper is read first: it fills the tree and gives the original scores that reading the
        // sheet needs.
        TScoringTree Tree;
        const TPaperParse P = ParsePaper(PaperReply, Tree, QStringLiteral("/tmp/"));
        TAnswerParse A = ParseAnswer(SheetReply, P.OriginScores, QStringLiteral("/tmp/"));
        LabelAnsweredItems(Tree, A.Answers);
        Parse.push_back(Clock.nsecsElapsed() / 1e6);
        for (const int Node : Tree.DisplayOrder()) {
            const TQuestion& Q = Tree.Question(Node);
            // What is left after this must be the 40 questions; the count is checked after the
            // rounds.
            if (Q.QType != 3 || Q.QID == -1)
                continue;
            Clock.restart();
            const TQuestionView V = ViewQuestion(Q, &A.Answers[AnswerKey(Q)]);
            const TTypedMark M = TypeMark(QStringLiteral("3."), V.Selected.MaxScore);
            // The tree's title and the score in the map change only once the sheet has taken the
            // mark, so the three stay in step. A refused mark is still timed, but the sum below
            // then falls short.
            if (ScoringAnswer(A.StudentAnswer, V.Selected.GUID, M.Mark)) {
                Tree.SetText(Node, MarkedTitle(Tree.Text(Node), M.Mark));
                A.Answers[V.Selected.GUID].score = M.Mark;
            }
            Mark.push_back(Clock.nsecsElapsed() / 1e6);
        }
        // 140 over 40 questions is 3.5 each, so the typed "3." has to come out as 3.5; read as a
        // plain 3 it would give 120.
        if (!Bench.Expect(HumanScoreOf(Tree, A.Answers) == 140,
                          "marks: the sum is " + std::to_string(HumanScoreOf(Tree, A.Answers)) + ", not 140"))
            return;
    }
    if (!Bench.Positive(Parse, "a paper and sheet read") || !Bench.Expect(Mark.size() == size_t(40 * Rounds), "not 40 marks a round"))
        return;
    Print("a 40-question paper and sheet read", Parse, "-");
    Print("one mark of 40", Mark, "5 ms");
}

// ---- 4: the server ----

bool WriteSeed(const QString& Folder, int Sheets)
{
    // A class of 60 of teacher1, and its students' sheets over 50 exams.
    QJsonArray Accounts, Members;
    for (int i = 0; i < 60; ++i) {
        const qint64 Uid = 39001 + i;
        Accounts.append(QJsonObject{{"uid", Uid}, {"login", QStringLiteral("bench%1").arg(i)}, {"password", "bench123"}, {"role", 1}, {"schoolId", 1001},
                                    {"truename", QStringLiteral("学生%1").arg(i)}, {"status", 1}, {"source", 0}});
        Members.append(Uid);
    }
    // Class 2900 and teacher 20001 are the ids the measured request names, so they must change
    // together with it.
    const QJsonObject School{{"accounts", Accounts},
                             {"classes", QJsonArray{QJsonObject{{"id", 2900}, {"schoolId", 1001}, {"name", "九年级(1)班"},
                                                                {"teacherUid", 20001}, {"classLevel", 9}, {"members", Members}}}}};
    QJsonArray Exams, Answers;
    for (int e = 0; e < 50; ++e)
        Exams.append(QJsonObject{{"examId", 650000 + e}, {"examType", "S"}, {"isOral", 1}, {"title", QStringLiteral("练习 %1").arg(e)},
                                 {"objectType", 1}, {"classes", QJsonArray{2900}}, {"papers", QJsonArray{9001}},
                                 {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2030-07-15 18:00:00"}});
    // Each run of 60 sheets gives every student one sheet of the same exam, and after 50 exams,
    // 3,000 sheets, it starts over. Sheet 3061 is student 39002's for exam 650001, a second one
    // after sheet 61. Points go 0, 7, 14, 21 and round again, so a student's repeated sheets of an
    // exam score alike.
    for (int a = 0; a < Sheets; ++a) {
        const double Points = (a * 7) % 28;
        Answers.append(QJsonObject{{"examAnswerId", 950000 + a}, {"userId", 39001 + a % 60}, {"examId", 650000 + (a / 60) % 50},
                                   {"examPaperId", 9001}, {"origiScore", 28}, {"trueScore", Points}, {"humanScore", -1},
                                   {"content", QJsonArray{QJsonObject{{"partType", 1}, {"trueScore", Points}}}}});
    }
    // QFile does not create folders, so both must be there before the files are opened.
    QDir().mkpath(Folder + "/account");
    QDir().mkpath(Folder + "/exam");
    QFile A(Folder + "/account/bench.json"), E(Folder + "/exam/bench.json");
    // The files are flushed and closed as A and E go out of scope on return, before the server is
    // started on them.
    return A.open(QIODevice::WriteOnly) && A.write(QJsonDocument(School).toJson(QJsonDocument::Compact)) > 0 &&
           E.open(QIODevice::WriteOnly) &&
           E.write(QJsonDocument(QJsonObject{{"exams", Exams}, {"answers", Answers}}).toJson(QJsonDocument::Compact)) > 0;
}

void Server(int Requests, int Sheets, TBenchRun& Bench)
{
    // Declared before the server, so the seed folder is removed only after the server object is
    // gone.
    QTemporaryDir Extra;
    if (!Bench.Expect(WriteSeed(Extra.path(), Sheets), "cannot write the seed"))
        return;
    TServerProcess S;
    if (!S.Start({"--seed-extra", Extra.path()})) {
        Bench.Fail("server: " + S.Error().toStdString() + "\n" + S.Output().toStdString());
        return;
    }
    TWireClient Login, Wire;
    // A reply without an errorCode reads as -1 and so counts as a failed login.
    if (!Bench.Expect(Login.Connect(S.Port()) && Login.Login("teacher1", "teach123", 2).value("errorCode").toInt(-1) == 0 &&
                          Wire.Connect(S.Port2()),
                      "teacher1 cannot log in"))
        return;
    std::vector<double> Ms;
    for (int r = 0; r < Requests; ++r) {
        // The requests go round the 50 exams: 300 of them ask for each exam six times, the 10 of a
        // quick run for the first ten. A page of 60 holds the whole class.
        const QJsonObject Q{{"apiCode", 2085}, {"uid", 20001}, {"queryType", "list"}, {"examId", 650000 + r % 50},
                            {"classesId", 2900}, {"pageSize", 60}, {"pageNum", 1}, {"isMax", 1}, {"isOral", 1}};
        QElapsedTimer Clock;
        Clock.start();
        const QJsonObject R = Wire.Request(Q);
        Ms.push_back(Clock.nsecsElapsed() / 1e6);
        // A refusal or a short list could come back sooner than a full one and flatter the
        // figures, so anything but 60 rows ends the run.
        if (R.value("items").toArray().size() != 60) {
            Bench.Fail("2085: " + QJsonDocument(R).toJson(QJsonDocument::Compact).left(300).toStdString());
            return;
        }
    }
    Print(QStringLiteral("server 2085 list, 60 members, %1 sheets").arg(Sheets).toUtf8().constData(), Ms, "20 ms");
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QApplication App(argc, argv);
    // A number given on the command line is raised to at least 3, and text that is no number
    // counts as 0 and so gives 3 too; only the quick default runs a single round.
    const int Rounds = argc > 1 ? std::max(3, atoi(argv[1])) : Bench.Pick(10, 1);

    std::vector<double> Timeline, Results;
    for (int r = 0; r < Rounds; ++r) {
        // Each round has its own window and module, so no timeline is built over the labels of the
        // round before.
        TFrameBench Frame;
        if (!Frame.Start()) {
            Bench.Fail("the teacher module did not load");
            return Bench.Exit();
        }
        Timeline.push_back(Frame.Timeline());
        // A timeline that did not come on show is -1 and stops the run here, before Results clicks
        // on a label that may not exist.
        if (!Bench.Positive(Timeline.back(), "300 exams to a revealed timeline (not on show in 20 s)"))
            return Bench.Exit();
        Results.push_back(Frame.Results());
    }
    if (Bench.Positive(Results, "results of 60 students on show")) {
        Print("300 exams to a revealed timeline", Timeline, "300 ms");
        Print("results of 60 students on show", Results, "-");
    }
    Marks(Rounds, Bench);
    Server(Rounds * Bench.Pick(30, 10), Bench.Pick(10000, 1000), Bench);
    return Bench.Exit();
}
