// The teacher's homework pages under a school's load. Prints figures:
//   1. 200 homework of a class of 60 to a revealed timeline: the real ModDocent.so with
//      fake services, offscreen, from the members' reply (the last one) to the cards on
//      show (both list workers and their 100 ms hand-overs included). Goal: 500 ms.
//   2. The chooser's walk of a 30-unit book on loopback: the units request and one
//      lessons request per unit, one after another as the page sends them, from
//      vocendo-server through the wire. Goal: 1.5 s.
//   3. vocendo-server's 1063 "assignment" for a class of 60 over 50,000 results. Goal: 30 ms.
//   build/bench/bench_teacher_homework [--quick] [rounds]
// (--quick: one round, 5,000 results.)

#include "BenchRun.h"

#include "AppPath.h"
#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QApplication>
#include <QDate>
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

constexpr qint64 Teacher1 = 20001;
// The book and the homework share the number 44900 but are used as ids of different kinds.
// WriteSeed also derives the unit and lesson ids from BenchBook.
constexpr qint64 BenchClass = 2950, BenchBook = 44900, BenchHomework = 44900;
constexpr int Units = 30, LessonsPerUnit = 5, Students = 60;

QString Json(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// Ms is taken by value, so sorting leaves the caller's order alone. A percentile is the element at
// P * size, clamped to the last: with 10 runs p50 is index 5 and p90 is index 9, the same as the
// maximum; with 100 runs they are 50 and 90. Ms must hold at least one value.
void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    auto At = [&](double P) { return Ms[std::min(Ms.size() - 1, size_t(P * Ms.size()))]; };
    std::printf("%-48s p50 %7.2f ms  p90 %7.2f ms  max %7.2f ms  (%zu runs; goal %s)\n", What, At(0.5), At(0.9), Ms.back(),
                Ms.size(), Goal);
}

// ---- 1: the frame ----

class TFrameBench
{
public:
    // Brings the module up to an open homework page. The order matters: the program folder is set
    // before the library loads, the class is looked up only after the load, and the frame and its
    // services are in place before the first message arrives. On false the module may not exist
    // yet, which the destructor allows for.
    bool Start()
    {
        if (!Folder.IsValid())
            return false;
        TAppPath::SetProgramFolder(Folder.Folder());
        Library.setFileName(QDir(TProgramFolder::BuiltProgramFolder()).filePath(QStringLiteral("ModDocent.so")));
        // With all symbols resolved at load time, a missing one makes load() fail here instead of
        // stopping the program at the first call in the middle of a measurement.
        Library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!Library.load())
            return false;
        const TModuleFactory Create = FindModuleClass(QStringLiteral("TTeacherMod"));
        if (!Create)
            return false;
        Host.resize(1024, 626);
        SetFillsChildren(&Host);
        Host.show();
        Module.reset(Create());
        Login->SetUID(Teacher1);
        Login->SetUserType(2);
        User->SetTruename(QStringLiteral("王丽"));
        Module->CreateFrame(&Host);
        // Requests the module sends are dropped. The bench plays the server itself and hands over
        // each reply through ReceiveMsg.
        Module->SetSendMsg([](const QString&) {});
        Module->SetSoundEngine(std::make_shared<TFakeSound>());
        Module->SetArchivePackage(std::make_shared<TSkinFolderArchive>());
        Module->SetMsgForm(std::make_shared<TFakeMessages>());
        Module->SetHintForm(std::make_shared<TFakeHint>());
        Module->SetLoginInfos(Login);
        Module->SetUserInfos(User);
        // The class id 2001 comes back in the members' reply of Timeline, so the two have to stay
        // equal.
        Module->ReceiveMsg(Json({{"apiCode", 2020}, {"errorCode", 0},
                                 {"items", QJsonArray{QJsonObject{{"classesId", 2001}, {"className", "八年级(2)班"}, {"classType", 1}}}}}));
        Module->ReceiveMsg(Page(0, 1, 1));
        return true;
    }
    // The frame is taken down while Host, its parent widget, still exists, and the module goes
    // before the members it was given. The check is needed because Start can fail before Module is
    // set.
    ~TFrameBench()
    {
        if (Module)
            Module->DeleteFrame();
        Module.reset();
    }
    // Makes the reply for homework First to First + Count - 1, while Total tells the size of the
    // whole list. The values follow from n alone: n = 7 gives id 100007, type L, Unit 8 and
    // 2024-09-04 as its day, and n = 199 falls on 2024-12-09. Every fifth homework is of type W.
    static QString Page(int First, int Count, int Total)
    {
        QJsonArray Items;
        for (int n = First; n < First + Count; ++n) {
            QJsonArray Details;
            for (int l = 0; l < 4; ++l)
                Details.append(QJsonObject{{"bookName", "Vocendo 英语 八年级上册"}, {"unitName", QStringLiteral("Unit %1").arg(n % 8 + 1)},
                                           {"lessonName", QStringLiteral("Lesson %1").arg(l + 1)}});
            // The doubled backslashes put the four characters \r\n into the content as text, not
            // as a real line break.
            Items.append(QJsonObject{{"assignmentId", 100000 + n}, {"assignType", n % 5 ? "L" : "W"},
                                     {"content", QStringLiteral("朗读第%1单元的课文\\r\\n注意语调").arg(n % 8 + 1)},
                                     {"created", QDate(2024, 9, 1).addDays(n / 2).toString("yyyy-MM-dd") + " 08:00:00"},
                                     {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2024-09-08 23:59:59"},
                                     {"assignToClass", QJsonArray{QJsonObject{{"className", "八年级(2)班"}}}},
                                     {"assignDetails", Details}});
        }
        return Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", Total}, {"items", Items}});
    }
    QWidget* Find(const QString& Name) const { return Host.findChild<QWidget*>(Name); }
    // Find gives null for an unknown name and the result is used unchecked, so this may be called
    // only once the frame has its DisableRect.
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }
    // Handling one event can post further ones, hence three passes. It does not wait for timers
    // that are not yet due or for work on other threads.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // From the last reply to the 200 cards on show, in ms; -1 when they did not come on show.
    double Timeline()
    {
        // These clicks open the homework check page, drop down its combo box and pick item 0, the
        // only class the module was told of. They come before the replies, which answer the page
        // opened here.
        Click(Find(QStringLiteral("CheckHomeworkTitle")));
        Click(Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
        Click(Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
        // Seven pages: six of 30 and a last one of 20, as min(30, 200 - 180) gives. Each states
        // the full total of 200.
        for (int First = 0; First < 200; First += 30)
            Module->ReceiveMsg(Page(First, std::min(30, 200 - First), 200));
        QJsonArray Members;
        for (int i = 0; i < Students; ++i)
            Members.append(QJsonObject{{"studentId", 30001 + i}, {"truename", QStringLiteral("学生%1").arg(i + 1)}});
        // Events queued by the clicks and pages are worked off first, so that they do not count in
        // the time.
        Settle();
        QElapsedTimer Clock;
        Clock.start();
        Module->ReceiveMsg(Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", 2001}, {"items", Members}}));
        // Cards are numbered from 0, so homeworkinfo199 is the last of the 200. It must exist and
        // be visible with the cover gone. The existence test comes before isVisible because the
        // card may not have been made yet.
        const bool Shown = WaitUntil([this] { return !Covered() && Find(QStringLiteral("homeworkinfo199")) &&
                                                     Find(QStringLiteral("homeworkinfo199"))->isVisible(); },
                                     20000);
        return Shown ? Clock.nsecsElapsed() / 1e6 : -1;
    }

    // Members are destroyed in reverse order, so Library and Folder, declared first, outlast the
    // module and the host widget that depend on them.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QLibrary Library;
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
};

// ---- 2 and 3: the server ----

bool WriteSeed(const QString& Folder, int Results)
{
    // A class of 60 of teacher1, a book of 30 units of 5 lessons they all hold, a homework
    // of its first two units, and whole-text readings of the book's lessons.
    QJsonArray Accounts, Members, UnitRows, LessonRows, Details, ResultRows;
    // The teacher heads the list of the book's owners but is not a member of the class, so Uids
    // and Members differ by one entry.
    QList<qint64> Uids{Teacher1};
    for (int i = 0; i < Students; ++i) {
        const qint64 Uid = 39101 + i;
        Accounts.append(QJsonObject{{"uid", Uid}, {"login", QStringLiteral("hwbench%1").arg(i)}, {"password", "bench123"}, {"role", 1},
                                    {"schoolId", 1001}, {"truename", QStringLiteral("学生%1").arg(i)}, {"status", 1}, {"source", 0}});
        Members.append(Uid);
        Uids.append(Uid);
    }
    const QJsonObject School{{"accounts", Accounts},
                             {"classes", QJsonArray{QJsonObject{{"id", BenchClass}, {"schoolId", 1001}, {"name", "九年级(2)班"},
                                                                {"teacherUid", Teacher1}, {"classLevel", 9}, {"members", Members}}}}};
    QList<qint64> Lessons;
    for (int u = 1; u <= Units; ++u) {
        // Ids are built by appending digits: unit 1 is 4490001 and its first lesson 44900011, unit
        // 30's fifth lesson is 44900305. This stays unique only while a unit has at most 9 lessons
        // and the book at most 99 units.
        const qint64 Unit = BenchBook * 100 + u;
        UnitRows.append(QJsonObject{{"id", Unit}, {"bookId", BenchBook}, {"title", QStringLiteral("Unit %1").arg(u)}, {"orderId", u}});
        for (int l = 1; l <= LessonsPerUnit; ++l) {
            const qint64 Lesson = Unit * 10 + l;
            Lessons.append(Lesson);
            LessonRows.append(QJsonObject{{"id", Lesson}, {"unitId", Unit}, {"title", QStringLiteral("Lesson %1").arg(l)}, {"orderId", l}});
            if (u <= 2)
                Details.append(QJsonObject{{"id", Lesson}, {"unitId", Unit}, {"lessonId", Lesson}, {"assignType", "U"}});
        }
    }
    QJsonArray OwnerUsers;
    for (qint64 U : Uids)
        OwnerUsers.append(U);
    // Each run of 60 results gives every student one reading of the same lesson, then the next
    // lesson follows, wrapping after 150. Result 125 is student 39106 on the third lesson. Even
    // 5,000 results therefore reach all ten lessons of the homework. Days run from 1 to 20 back,
    // inside the homework's span, which starts 25 days back.
    for (int r = 0; r < Results; ++r)
        ResultRows.append(QJsonObject{{"id", qint64(44000000000) + r}, {"uid", 39101 + r % Students}, {"achiveType", "L"},
                                      {"pointCaseType", 5}, {"objectId", Lessons[(r / Students) % Lessons.size()]},
                                      {"score", 60 + (r * 7) % 40}, {"created", QStringLiteral("today-%1 10:00:00").arg(1 + r % 20)}});
    const QJsonObject Study{
        {"books", QJsonArray{QJsonObject{{"id", BenchBook}, {"title", "Bench Book"}, {"courseType", "L"}, {"kind", "textbook"},
                                         {"packageKey", "package/bench-book.7z"}}}},
        {"units", UnitRows},
        {"lessons", LessonRows},
        {"owners", QJsonArray{QJsonObject{{"books", QJsonArray{BenchBook}}, {"users", OwnerUsers}}}},
        {"assignments", QJsonArray{QJsonObject{{"id", BenchHomework}, {"teacherUid", Teacher1}, {"assignType", "L"},
                                               {"content", "bench"}, {"start", "today-25 08:00:00"}, {"end", "today+5 23:59:59"},
                                               {"created", "today-25 08:00:00"}, {"classes", QJsonArray{BenchClass}},
                                               {"details", Details}}}},
        {"results", ResultRows}};
    QDir().mkpath(Folder + "/account");
    QDir().mkpath(Folder + "/study");
    QFile A(Folder + "/account/bench.json"), S(Folder + "/study/bench.json");
    return A.open(QIODevice::WriteOnly) && A.write(QJsonDocument(School).toJson(QJsonDocument::Compact)) > 0 &&
           S.open(QIODevice::WriteOnly) && S.write(QJsonDocument(Study).toJson(QJsonDocument::Compact)) > 0;
}

// Login and Wire are separate connections to the server's two ports. Login is kept open for the
// whole function, and Wire connects only after the login succeeded. Failures are recorded in
// Bench, so the caller needs no return value.
void Server(int Rounds, int Results, TBenchRun& Bench)
{
    QTemporaryDir Extra;
    if (!Bench.Expect(WriteSeed(Extra.path(), Results), "cannot write the seed"))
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
    auto Ask = [&](qint64 Parameter) {
        return Wire.Request({{"apiCode", 1051}, {"uid", Teacher1}, {"comboName", "Lesson"}, {"parameter", Parameter}});
    };
    std::vector<double> Walks, Scores;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer Clock;
        Clock.start();
        // The same request serves both levels: the book's id yields units, and each unit's value
        // is sent back as the parameter to get its lessons. That makes 1 + 30 requests, each
        // waiting for the one before.
        const QJsonArray Got = Ask(BenchBook).value("items").toArray();
        int Lessons = 0;
        for (const QJsonValue& U : Got)
            Lessons += int(Ask(U.toObject().value("value").toInteger()).value("items").toArray().size());
        Walks.push_back(Clock.nsecsElapsed() / 1e6);
        // A walk that came back short would look fast, so its counts are checked, after the time
        // is taken: 30 units and 150 lessons.
        if (Got.size() != Units || Lessons != Units * LessonsPerUnit) {
            Bench.Fail("1051: " + std::to_string(Got.size()) + " units, " + std::to_string(Lessons) + " lessons");
            return;
        }
    }
    // One request is short next to a whole walk, so ten times as many are taken for steadier
    // percentiles. The page size equals the class size, which lets the reply hold all 60 members
    // at once.
    for (int r = 0; r < Rounds * 10; ++r) {
        QElapsedTimer Clock;
        Clock.start();
        const QJsonObject R = Wire.Request({{"apiCode", 1063}, {"uid", Teacher1}, {"classesId", BenchClass}, {"queryType", "assignment"},
                                            {"ids", QJsonArray{QJsonObject{{"id", BenchHomework}}}}, {"pageNum", 1}, {"pageSize", Students}});
        Scores.push_back(Clock.nsecsElapsed() / 1e6);
        if (R.value("items").toArray().size() != Students) {
            Bench.Fail("1063: " + QJsonDocument(R).toJson(QJsonDocument::Compact).left(300).toStdString());
            return;
        }
    }
    Print("chooser walk of a 30-unit book (31 requests)", Walks, "1500 ms");
    Print(QStringLiteral("server 1063, 60 members, %1 results").arg(Results).toUtf8().constData(), Scores, "30 ms");
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QApplication App(argc, argv);
    // A given round count below 3, or text that is no number, is raised to 3.
    const int Rounds = argc > 1 ? std::max(3, atoi(argv[1])) : Bench.Pick(10, 1);

    std::vector<double> Timeline;
    // Every round builds a new frame, so no cards of an earlier round are left to be found by
    // name. Start lies outside the time that Timeline returns.
    for (int r = 0; r < Rounds; ++r) {
        TFrameBench Frame;
        if (!Frame.Start()) {
            Bench.Fail("the teacher module did not load");
            return Bench.Exit();
        }
        Timeline.push_back(Frame.Timeline());
        // Timeline returns -1 when the last card did not appear in time, and this check turns that
        // into a failure.
        if (!Bench.Positive(Timeline.back(), "200 homework to a revealed timeline (not on show in 20 s)"))
            return Bench.Exit();
    }
    Print("200 homework to a revealed timeline", Timeline, "500 ms");
    Server(Rounds, Bench.Pick(50000, 5000), Bench);
    return Bench.Exit();
}
