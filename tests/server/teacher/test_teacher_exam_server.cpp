// The teacher's exam requests through the real vocendo-server with the demo school: the
// exams given to a class (2291), the results table (2085 "list"), one sheet (2085
// "single"), its paper (2079), the marks of a sheet (85) and stopping an exam (83), with
// who may ask each, the re-send guard on the writes, the answer package's download rule,
// and the student side seeing the marked score. A test's own seed adds a second sitting
// of a mock exam and a result id beyond 32 bits.

#include "Clock.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"

#include "ExamResults.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

constexpr qint64 Student4 = 30004, Student5 = 30005;
constexpr qint64 Running = 7061, EndedMock = 7062, Sync = 7063, Mock = 7001;
constexpr qint64 SeededSheet = 8800101;
// Two sittings of the class's mock exam by student2 (the better one second), one by
// student5 of 八年级(3)班, and a listening result; the first id is beyond 32 bits.
constexpr qint64 BigSheet = 6000000001, BetterSheet = 6000000002, Student5Sheet = 6000000003, ListenSheet = 6000000004;

QList<qint64> Ids(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << static_cast<qint64>(V.toObject().value(QLatin1String(Key)).toDouble());
    return Out;
}

QJsonArray Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).array();
}

// A read-aloud result of the mock exam's first paper (9001, full marks 28).
QJsonObject MockSheet(qint64 Id, qint64 Uid, double Points, const char* Created)
{
    return QJsonObject{{"examAnswerId", QString::number(Id)}, {"userId", Uid}, {"examId", Mock}, {"examPaperId", 9001},
                       {"origiScore", 28}, {"trueScore", Points}, {"machineScore", Points}, {"humanScore", -2},
                       {"created", Created},
                       {"content", QJsonArray{QJsonObject{{"partType", 1}, {"guid", "m1-read"}, {"trueScore", Points}}}}};
}

class TeacherExamServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(Extra.filePath("exam"));
        QFile F(Extra.filePath("exam/sittings.json"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        const QJsonObject Listen{{"examAnswerId", QString::number(ListenSheet)}, {"userId", Student2}, {"examId", 7005},
                                 {"hearPaperId", 9007}, {"origiScore", 7}, {"trueScore", 3},
                                 {"answerDetail", QJsonObject{{"Details", QJsonArray{QJsonObject{{"trueScore", 3}}}}}}};
        F.write(QJsonDocument(QJsonObject{{"answers", QJsonArray{MockSheet(BigSheet, Student2, 8, "2024-10-01 09:00:00"),
                                                                 MockSheet(BetterSheet, Student2, 21, "2024-10-02 09:00:00"),
                                                                 MockSheet(Student5Sheet, Student5, 12, "2024-10-03 09:00:00"),
                                                                 Listen}}})
                    .toJson());
        F.close();
        ASSERT_TRUE(S.Start({"--seed-extra", Extra.path()})) << S.Error().toStdString();
    }

    TWireClient& As(const QString& Login)
    {
        auto& C = Clients[Login];
        if (!C)
        {
            C = std::make_unique<TWireClient>();
            EXPECT_TRUE(C->Connect(S.Port()));
            const bool Teacher = Login.startsWith("teacher");
            EXPECT_EQ(Err(C->Login(Login, Teacher ? "teach123" : "study123", Teacher ? 2 : 1)), 0) << Login.toStdString();
        }
        return *C;
    }
    QJsonObject History(const QString& Login, qint64 Uid, qint64 ClassId, int IsOral, int PageNum = 1, int PageSize = 100)
    {
        return As(Login).Request(Req(2291, Uid, {{"classesId", ClassId}, {"queryType", "list"}, {"isOral", IsOral},
                                                 {"pageNum", PageNum}, {"pageSize", PageSize}}));
    }
    QJsonObject Results(const QString& Login, qint64 Uid, qint64 ExamId, qint64 ClassId, int PageSize = 4)
    {
        return As(Login).Request(Req(2085, Uid, {{"queryType", "list"}, {"examId", ExamId}, {"classesId", ClassId},
                                                 {"pageSize", PageSize}, {"pageNum", 1}, {"isMax", 1}, {"isOral", 1}}));
    }
    QJsonObject Sheet(const QString& Login, qint64 Uid, qint64 AnswerId)
    {
        return As(Login).Request(Req(2085, Uid, {{"queryType", "single"}, {"examAnswerId", QString::number(AnswerId)}}));
    }
    QJsonObject Stored(qint64 AnswerId)
    {
        for (const QJsonValue& V : S.Admin({{"cmd", "examAnswers"}, {"uid", 0}}).value("items").toArray())
            if (static_cast<qint64>(V.toObject().value("examAnswerId").toDouble()) == AnswerId)
                return V.toObject();
        return {};
    }
    // The teacher's marks of a sheet as the teacher module sends them.
    QJsonObject Mark(const QString& Login, qint64 Uid, qint64 AnswerId, double Human, const QString& Content,
                     QJsonObject Keys = {})
    {
        Keys.insert("examAnswerId", QString::number(AnswerId));
        Keys.insert("humanScore", Human);
        Keys.insert("content", Content);
        return As(Login).Request(Req(85, Uid, Keys));
    }

    QTemporaryDir Extra;
    TServerProcess S;
    std::map<QString, std::unique_ptr<TWireClient>> Clients;
};

TEST_F(TeacherExamServer, TheExamsGivenToAClassComeByKindNewestFirstInPages)
{
    const QJsonObject Spoken = History("teacher1", Teacher1, ClassTwo, 1);
    ASSERT_EQ(Err(Spoken), 0) << Spoken.value("errorText").toString().toStdString();
    EXPECT_EQ(Spoken.value("apiCode").toInt(), 2292);
    // The class's spoken exams, newest first: the running one created yesterday, the mock
    // one that ended last month, then the term's; the second school's exam is not there.
    const QList<qint64> Exams = Ids(Spoken, "examId");
    ASSERT_EQ(Exams.mid(0, 2), (QList<qint64>{Running, EndedMock}));
    EXPECT_EQ(QSet<qint64>(Exams.begin() + 2, Exams.end()), (QSet<qint64>{7001, 7002, 7003}));
    const QJsonObject First = Item(Spoken);
    EXPECT_EQ(First.value("title").toString(), "八年级口语阶段测试");
    EXPECT_EQ(First.value("examType").toString(), "O");
    EXPECT_EQ(First.value("isOral").toInt(), 1);
    EXPECT_EQ(static_cast<qint64>(First.value("teacherId").toDouble()), Teacher1);
    EXPECT_EQ(First.value("examPaperCount").toInt(), 1);
    EXPECT_EQ(First.value("isNetExam").toInt(), 0);
    // The seed's relative times: created and started yesterday, ending in a week.
    const QString Yesterday = TClock::Today().addDays(-1).toString("yyyy-MM-dd");
    EXPECT_EQ(First.value("created").toString(), Yesterday + " 07:50:00");
    EXPECT_EQ(First.value("startTime").toString(), Yesterday + " 08:00:00");
    EXPECT_EQ(First.value("endTime").toString(), TClock::Today().addDays(7).toString("yyyy-MM-dd") + " 18:00:00");
    EXPECT_TRUE(First.value("description").toString().contains("\\r\\n"));
    // The two lists travel as the text of their JSON.
    ASSERT_TRUE(First.value("papersName").isString());
    EXPECT_EQ(Parse(First.value("papersName").toString()).first().toObject().value("title").toString(), "八年级口语阶段测试卷");
    ASSERT_TRUE(First.value("examPapers").isString());
    EXPECT_EQ(Parse(First.value("examPapers").toString()).first().toObject().value("paperId").toInt(), 9011);

    // Each kind has its own: sync training, listening with the old-format ones.
    EXPECT_EQ(Ids(History("teacher1", Teacher1, ClassTwo, 3), "examId"), (QList<qint64>{Sync, 7011, 7010}));
    const QList<qint64> Listening = Ids(History("teacher1", Teacher1, ClassTwo, 2), "examId");
    EXPECT_EQ(QSet<qint64>(Listening.begin(), Listening.end()), (QSet<qint64>{7004, 7005, 7006, 7007}));
    // Pages of 2 give the same order.
    QList<qint64> Paged;
    for (int Page = 1; Page <= 4; ++Page)
        Paged += Ids(History("teacher1", Teacher1, ClassTwo, 1, Page, 2), "examId");
    EXPECT_EQ(Paged, Exams);

    // Only a teacher, only for its own classes, only a list of a kind.
    EXPECT_EQ(Err(History("teacher2", Teacher2, ClassTwo, 1)), 403);
    EXPECT_EQ(Err(History("teacher3", Teacher3, ClassTwo, 1)), 403);
    EXPECT_EQ(Err(History("student1", Student1, ClassTwo, 1)), 403);
    EXPECT_EQ(Err(History("teacher1", Teacher1, ClassTwo, 4)), 400);
    EXPECT_EQ(Err(As("teacher1").Request(Req(2291, Teacher1, {{"classesId", ClassTwo}, {"queryType", "single"}, {"isOral", 1}}))), 400);
    // teacher1 teaches 八年级(3)班 English: its exams are there too.
    EXPECT_EQ(Err(History("teacher1", Teacher1, ClassThree, 1)), 0);
}

TEST_F(TeacherExamServer, TheResultsTableHasARowPerStudentWithItsBestSheet)
{
    const QJsonObject R = Results("teacher1", Teacher1, Running, ClassTwo);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_EQ(R.value("apiCode").toInt(), 2086);
    EXPECT_EQ(Ids(R, "userId"), (QList<qint64>{Student1, Student2, Student3, Student4}));
    const QJsonArray Rows = R.value("items").toArray();
    // student4 handed in a sheet whose open parts await marking.
    const QJsonObject Sat = Rows.at(3).toObject();
    EXPECT_EQ(static_cast<qint64>(Sat.value("examAnswerId").toDouble()), SeededSheet);
    EXPECT_EQ(Sat.value("examPaperId").toInt(), 9011);
    EXPECT_EQ(Sat.value("humanScore").toDouble(), -1);
    EXPECT_EQ(Sat.value("machineScore").toDouble(), 4.5);
    EXPECT_EQ(Sat.value("trueScore").toDouble(), 4.5);
    EXPECT_EQ(Sat.value("score").toDouble(), PaperScore(25, 4.5));
    EXPECT_EQ(Sat.value("level").toString(), "待提高");
    EXPECT_FALSE(Sat.value("created").toString().isEmpty());
    // The others did not sit it: their id, no paper, no time, no points.
    for (int I = 0; I < 3; ++I)
    {
        const QJsonObject Absent = Rows.at(I).toObject();
        SCOPED_TRACE(I);
        EXPECT_EQ(Absent.value("examPaperId").toInt(-1), 0);
        EXPECT_EQ(Absent.value("examAnswerId").toInt(-1), 0);
        EXPECT_EQ(Absent.value("created").toString("x"), "");
        EXPECT_EQ(Absent.value("score").toDouble(-1), 0);
        EXPECT_EQ(Absent.value("humanScore").toDouble(-1), 0);
    }

    // A student who sat a mock exam twice shows the better sitting; its level by score.
    const QJsonObject Best = Results("teacher1", Teacher1, Mock, ClassTwo).value("items").toArray().at(1).toObject();
    EXPECT_EQ(static_cast<qint64>(Best.value("examAnswerId").toDouble()), BetterSheet);
    EXPECT_EQ(Best.value("score").toDouble(), 75);
    EXPECT_EQ(Best.value("level").toString(), "良好");
    EXPECT_EQ(Best.value("humanScore").toDouble(), -2);
    // Pages of the class's members: 2 and 2.
    const QJsonObject Page2 = As("teacher1").Request(Req(2085, Teacher1, {{"queryType", "list"}, {"examId", Running},
                                                                         {"classesId", ClassTwo}, {"pageSize", 2}, {"pageNum", 2}}));
    EXPECT_EQ(Ids(Page2, "userId"), (QList<qint64>{Student3, Student4}));

    // Only the teacher's class, and an exam given to it.
    EXPECT_EQ(Err(Results("teacher2", Teacher2, Running, ClassTwo)), 403);
    EXPECT_EQ(Err(Results("teacher1", Teacher1, Running, ClassThree)), 404);
    EXPECT_EQ(Err(Results("teacher1", Teacher1, 424242, ClassTwo)), 8502);
    EXPECT_EQ(Err(Results("teacher1", Teacher1, Running, ClassTwo, 0)), 400);
    // The student's own form of the code is untouched.
    const QJsonObject Own = As("student4").Request(Req(2085, Student4, {{"queryType", "list"}, {"userId", Student4}, {"isOral", 1},
                                                                        {"pageSize", 10}, {"pageNum", 1}}));
    EXPECT_EQ(Ids(Own, "examAnswerId"), QList<qint64>{SeededSheet});
    EXPECT_EQ(Err(As("student4").Request(Req(2085, Student4, {{"queryType", "single"}, {"examAnswerId", SeededSheet}}))), 400);
}

TEST_F(TeacherExamServer, ASheetAndItsPaperAreReadByTheTeachersOfItsClassOnly)
{
    const QJsonObject R = Sheet("teacher1", Teacher1, SeededSheet);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    const QJsonObject One = Item(R);
    EXPECT_EQ(static_cast<qint64>(One.value("userId").toDouble()), Student4);
    EXPECT_EQ(One.value("examId").toInt(), Running);
    EXPECT_EQ(One.value("examPaperId").toInt(), 9011);
    EXPECT_EQ(One.value("examType").toString(), "O");
    EXPECT_EQ(One.value("machineScore").toDouble(), 4.5);
    EXPECT_EQ(One.value("origiScore").toDouble(), 25);
    EXPECT_EQ(One.value("md5Code").toString().size(), 32);
    const QString Package = One.value("paperFile").toString();
    EXPECT_TRUE(Package.startsWith("examAnswer/30004/")) << Package.toStdString();
    ASSERT_TRUE(One.value("content").isString());
    EXPECT_EQ(Parse(One.value("content").toString()).size(), 3);

    // Its paper with the package's digest; another school's teacher finds none.
    const QJsonObject Paper = As("teacher1").Request(Req(2079, Teacher1, {{"queryType", "single"}, {"examPaperId", 9011}}));
    ASSERT_EQ(Err(Paper), 0) << Paper.value("errorText").toString().toStdString();
    EXPECT_EQ(Item(Paper).value("paperFile").toString(), "examPaper/marking-spoken.7z");
    EXPECT_EQ(Item(Paper).value("md5Code").toString().size(), 32);
    EXPECT_EQ(Item(Paper).value("totalScore").toDouble(), 25);
    EXPECT_EQ(Err(As("teacher3").Request(Req(2079, Teacher3, {{"queryType", "single"}, {"examPaperId", 9011}}))), 404);
    // A paper of every school is in any teacher's paper store; an old-format listening
    // paper is not read this way.
    EXPECT_EQ(Err(As("teacher3").Request(Req(2079, Teacher3, {{"queryType", "single"}, {"examPaperId", 9001}}))), 0);
    EXPECT_EQ(Err(As("teacher1").Request(Req(2079, Teacher1, {{"queryType", "single"}, {"examPaperId", 9007}}))), 404);
    // The sync training's paper has no package.
    const QJsonObject Written = As("teacher1").Request(Req(2079, Teacher1, {{"queryType", "single"}, {"examPaperId", 9012}}));
    EXPECT_EQ(Item(Written).value("paperFile").toString("x"), "");
    EXPECT_EQ(Item(Written).value("isOral").toInt(), 3);

    // A sheet of another teacher's class, of an exam not given to the class, a listening
    // result, one that is not there.
    EXPECT_EQ(Err(Sheet("teacher2", Teacher2, SeededSheet)), 403);
    EXPECT_EQ(Err(Sheet("teacher3", Teacher3, SeededSheet)), 403);
    EXPECT_EQ(Err(Sheet("teacher1", Teacher1, ListenSheet)), 404);
    EXPECT_EQ(Err(Sheet("teacher1", Teacher1, 424242)), 404);
    // 八年级(3)班's sheet: its head teacher and its English teacher read it; the 64-bit id
    // travels whole.
    EXPECT_EQ(Err(Sheet("teacher2", Teacher2, Student5Sheet)), 0);
    EXPECT_EQ(Err(Sheet("teacher1", Teacher1, Student5Sheet)), 0);
    EXPECT_EQ(static_cast<qint64>(Item(Sheet("teacher1", Teacher1, BigSheet)).value("examAnswerId").toDouble()), BigSheet);

    // The answer package: the sheet's student and its teachers fetch it, no one else.
    EXPECT_EQ(Err(As("teacher1").Request(Req(13, Teacher1, {{"key", Package}}))), 0);
    EXPECT_EQ(Err(As("student4").Request(Req(13, Student4, {{"key", Package}}))), 0);
    EXPECT_EQ(Err(As("teacher3").Request(Req(13, Teacher3, {{"key", Package}}))), 403);
    EXPECT_EQ(Err(As("student1").Request(Req(13, Student1, {{"key", Package}}))), 403);
}

TEST_F(TeacherExamServer, MarksAreCheckedAndTheSheetsScoresWorkedOutByTheServer)
{
    const QString Content = Item(Sheet("teacher1", Teacher1, SeededSheet)).value("content").toString();
    QJsonArray Edited = Parse(Content);
    QJsonObject Talk = Edited.at(2).toObject();
    Talk.insert("trueScore", 10);
    Edited.replace(2, Talk);
    const QString Marked = QString::fromUtf8(QJsonDocument(Edited).toJson(QJsonDocument::Compact));
    const QJsonObject Before = Stored(SeededSheet);

    // What the server keeps of its own record whatever the request says: ids, the
    // machine's points, the full marks, the package.
    const QJsonObject R = Mark("teacher1", Teacher1, SeededSheet, 15.5, Marked,
                               {{"userId", Student1}, {"examId", 7002}, {"machineScore", 20}, {"origiScore", 100},
                                {"paperFile", "examAnswer/30001/x.dat"}, {"md5Code", "0"}, {"trueScore", 99}, {"score", 99}});
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_EQ(R.value("apiCode").toInt(), 86);
    EXPECT_EQ(static_cast<qint64>(R.value("examAnswerId").toDouble()), SeededSheet);
    EXPECT_EQ(R.value("trueScore").toDouble(), 20);
    EXPECT_EQ(R.value("score").toDouble(), PercentScore(20, 25));
    const QJsonObject After = Stored(SeededSheet);
    EXPECT_EQ(After.value("humanScore").toDouble(), 15.5);
    EXPECT_EQ(After.value("trueScore").toDouble(), 20);
    EXPECT_EQ(After.value("score").toDouble(), 80);
    EXPECT_EQ(After.value("content").toString(), Marked);
    for (const char* Kept : {"userId", "examId", "examPaperId", "machineScore", "origiScore", "paperFile", "md5Code", "created"})
        EXPECT_EQ(After.value(Kept), Before.value(Kept)) << Kept;
    // The table and the student's own sheet show the new scores.
    const QJsonObject Row = Results("teacher1", Teacher1, Running, ClassTwo).value("items").toArray().at(3).toObject();
    EXPECT_EQ(Row.value("humanScore").toDouble(), 15.5);
    EXPECT_EQ(Row.value("level").toString(), "良好");
    const QJsonObject Own = As("student4").Request(Req(2085, Student4, {{"queryType", "list"}, {"userId", Student4}, {"isOral", 1},
                                                                        {"pageSize", 10}, {"pageNum", 1}}));
    EXPECT_EQ(Item(Own).value("score").toDouble(), 80);
    EXPECT_EQ(Item(Own).value("trueScore").toDouble(), 20);

    // The same marks sent again at once are the first reply (the re-send guard), not a
    // new change: a later mark in between stays.
    ASSERT_EQ(Err(Mark("teacher1", Teacher1, SeededSheet, 12, Marked)), 0);
    EXPECT_EQ(Err(Mark("teacher1", Teacher1, SeededSheet, 15.5, Marked,
                       {{"userId", Student1}, {"examId", 7002}, {"machineScore", 20}, {"origiScore", 100},
                        {"paperFile", "examAnswer/30001/x.dat"}, {"md5Code", "0"}, {"trueScore", 99}, {"score", 99}})),
              0);
    EXPECT_EQ(Stored(SeededSheet).value("humanScore").toDouble(), 12);
    // Later the same marks again are applied again: a teacher's mark is never "already stored".
    ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 21000}}).value("ok").toBool());
    EXPECT_EQ(Err(Mark("teacher1", Teacher1, SeededSheet, 12, Marked)), 0);

    // Refused: no sheet named, marks beyond the open parts' 20 points or below 0, a
    // content that is no JSON array, another teacher's class, a listening result.
    struct TCase
    {
        const char* Name;
        QString Login;
        qint64 Uid, Answer;
        double Human;
        QString Content;
        int Code;
    };
    const TCase Cases[] = {
        {"no sheet", "teacher1", Teacher1, 0, 5, Marked, 400},
        {"above the open parts", "teacher1", Teacher1, SeededSheet, 20.5, Marked, 8505},
        {"below 0", "teacher1", Teacher1, SeededSheet, -1, Marked, 8505},
        {"not an array", "teacher1", Teacher1, SeededSheet, 5, "{\"partType\":4}", 8505},
        {"another teacher's class", "teacher2", Teacher2, SeededSheet, 5, Marked, 403},
        {"another school", "teacher3", Teacher3, SeededSheet, 5, Marked, 403},
        {"a listening result", "teacher1", Teacher1, ListenSheet, 0, "[]", 404},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Err(Mark(C.Login, C.Uid, C.Answer, C.Human, C.Content)), C.Code) << C.Name;
    EXPECT_EQ(Stored(SeededSheet).value("humanScore").toDouble(), 12);
    // A student's form is still its own: marks it cannot send.
    EXPECT_EQ(Err(As("student4").Request(Req(85, Student4, {{"userId", Student4}, {"examAnswerId", SeededSheet},
                                                            {"humanScore", 20}, {"content", Marked}}))),
              400);
}

TEST_F(TeacherExamServer, ATeacherStopsItsOwnRunningExam)
{
    // Only its own, only a running one, only a teacher.
    EXPECT_EQ(Err(As("teacher2").Request(Req(83, Teacher2, {{"examId", Running}, {"isOral", 1}}))), 403);
    EXPECT_EQ(Err(As("student1").Request(Req(83, Student1, {{"examId", Running}, {"isOral", 1}}))), 403);
    EXPECT_EQ(Err(As("teacher1").Request(Req(83, Teacher1, {{"examId", EndedMock}, {"isOral", 1}}))), 8301);
    EXPECT_EQ(Err(As("teacher1").Request(Req(83, Teacher1, {{"examId", 424242}, {"isOral", 1}}))), 8302);

    EXPECT_EQ(Err(As("teacher1").Request(Req(83, Teacher1, {{"examId", Running}, {"title", QString(201, QChar('x'))}}))), 400);

    const QString Title = "八年级口语阶段测试 考试已终止。";
    const QJsonObject R = As("teacher1").Request(Req(83, Teacher1, {{"examId", Running}, {"isOral", 1}, {"title", Title},
                                                                   {"endTime", "2099-01-01 00:00:00"}, {"startTime", "2000-01-01 00:00:00"},
                                                                   {"description", "x"}, {"examType", "S"}}));
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_EQ(R.value("apiCode").toInt(), 84);
    const QString At = R.value("endTime").toString();
    EXPECT_TRUE(At.startsWith(TClock::Today().toString("yyyy-MM-dd"))) << At.toStdString();
    const QJsonObject Stopped = Item(History("teacher1", Teacher1, ClassTwo, 1));
    EXPECT_EQ(Stopped.value("title").toString(), Title);
    EXPECT_EQ(Stopped.value("endTime").toString(), At) << "the server's now, not the one sent";
    EXPECT_EQ(Stopped.value("examType").toString(), "O") << "nothing else changes";
    EXPECT_NE(Stopped.value("description").toString(), "x");
    // It has ended: stopping it again finds it so.
    ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 21000}}).value("ok").toBool());
    EXPECT_EQ(Err(As("teacher1").Request(Req(83, Teacher1, {{"examId", Running}, {"isOral", 1}, {"title", Title}}))), 8301);
}

TEST_F(TeacherExamServer, AStopWithoutATitleKeepsItAndARepeatIsTheFirstReply)
{
    const QJsonObject Stop = Req(83, Teacher1, {{"examId", Sync}, {"isOral", 3}});
    // The sync training ended three days ago: an ended exam is never opened again.
    EXPECT_EQ(Err(As("teacher1").Request(Stop)), 8301);
    const QJsonObject Run = Req(83, Teacher1, {{"examId", Running}, {"isOral", 1}});
    const QJsonObject First = As("teacher1").Request(Run);
    ASSERT_EQ(Err(First), 0);
    EXPECT_EQ(Item(History("teacher1", Teacher1, ClassTwo, 1)).value("title").toString(), "八年级口语阶段测试");
    // The same text again at once: the first reply, not "already ended".
    const QJsonObject Again = As("teacher1").Request(Run);
    EXPECT_EQ(Err(Again), 0);
    EXPECT_EQ(Again.value("endTime"), First.value("endTime"));
}

} // namespace
