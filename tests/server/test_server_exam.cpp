// The exam service of vocendo-server as the exam module meets it: the real program on
// port 0 with the demo school, driven over the wire. Lists by scope and kind, papers and
// their packages' digests, results (85, 153) with their checks and re-sends, the score
// sheet, the answer packages' uploads and who may fetch them, the admin listings, and
// 64-bit ids from a test's own seed added beside the demo school.

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include "CustomClass_Vxk.h"
#include "ExamPaperDecoder.h"
#include "ExamResults.h"
#include "RawHttp.h"
#include "SevenZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

constexpr qint64 Student29 = 31001;

QSet<qint64> Ids(const QJsonObject& Reply, const char* Key)
{
    QSet<qint64> Out;
    for (const QJsonValue& V : Reply.value(Key).toArray())
        Out.insert(static_cast<qint64>(V.toObject().value("examId").toDouble()));
    return Out;
}

QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

QString Md5Hex(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// A run's result of a paper, made with the exam module's own score record and maths:
// one read-aloud item worth Full of which Points were reached, on a paper worth Total.
TeduReq_ExamScore Result(qint64 Uid, qint64 ExamId, const QString& ExamType, qint64 PaperId, double Total,
                         double Points, bool Recorded = true, const QString& Guid = "m1-read")
{
    TeduExamScore Score;
    Score.SetTotolOrigiScore(Total);
    TeduExamScore_Part1* Part = Score.GetExamScore_Part1s().Add();
    Part->SetpartType(1);
    Part->Setguid(Guid);
    Part->Setorigiscore(10);
    Part->SettrueScore(Points);
    Part->Setvoice(Guid + ".mp3");
    Score.SetPart1TrueTotalScore(Points);
    TExamSubmission Run;
    Run.UserId = Uid;
    Run.ExamId = ExamId;
    Run.ExamType = ExamType;
    Run.ExamPaperId = PaperId;
    Run.BaseName = ExamResultBaseName(Uid, ExamId);
    Run.AnswersRecorded = Recorded;
    Run.PackageMd5 = Recorded ? Md5Hex("answers of " + Run.BaseName.toUtf8()) : QString();
    TeduReq_ExamScore Request;
    FillExamSubmission(Request, Score, Run);
    return Request;
}

QJsonObject Sent(const TeduReq_ExamScore& Request)
{
    return Parse(Request.AsString());
}

// An old-format listening result of paper 9007 (two parts: 2 questions of 1.5, 2 of 2).
QJsonObject ListenResult(qint64 Uid, qint64 ExamId, const QString& ExamType, double Part1, double Part2, bool WithTrueScore = true)
{
    const QJsonObject Detail{{"Details", QJsonArray{QJsonObject{{"guid", ""}, {"origiScore", 3}, {"trueScore", Part1}, {"title", "一、"}},
                                                    QJsonObject{{"guid", ""}, {"origiScore", 4}, {"trueScore", Part2}, {"title", "二、"}}}}};
    QJsonObject R = Req(153, Uid, {{"examAnswerId", 0}, {"hearPaperId", 9007}, {"examId", ExamId}, {"examType", ExamType},
                                   {"origiScore", 7}, {"score", 99}, {"userId", Uid},
                                   {"answerDetail", QString::fromUtf8(QJsonDocument(Detail).toJson(QJsonDocument::Compact))}});
    if (WithTrueScore)
        R.insert("trueScore", Part1 + Part2);
    return R;
}

class ExamServer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(S.Start(ExtraArguments())) << S.Error().toStdString(); }
    virtual QStringList ExtraArguments() { return {}; }

    // A connection of a logged-in user, made the way the client makes it.
    bool LoggedIn(TWireClient& C, const QString& User, bool Teacher = false)
    {
        TWireClient First;
        if (!First.Connect(S.Port()) || Err(First.Login(User, Teacher ? "teach123" : "study123", Teacher ? 2 : 1)) != 0)
            return false;
        return C.Connect(S.Port2());
    }

    QJsonObject List(TWireClient& C, qint64 Uid, int ObjectType, qint64 ObjectId, int IsOral)
    {
        return C.Request(Req(1185, Uid, {{"studentId", Uid}, {"objectType", ObjectType}, {"objectId", ObjectId}, {"isOral", IsOral}}));
    }

    QJsonArray AdminItems(const char* Command, qint64 Uid = 0)
    {
        return S.Admin({{"cmd", Command}, {"uid", Uid}}).value("items").toArray();
    }

    // The re-send guard answers the same text within 20 s with its first reply; a later
    // re-send (the home module's) reaches the handler.
    void LaterOn() { ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 21000}}).value("ok").toBool()); }

    // GET of a download address.
    QByteArray Download(const QString& Url)
    {
        const QByteArray Answer = Exchange(S.HttpPort(), "GET " + QUrl(Url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                                             + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        return Answer.startsWith("HTTP/1.1 200") ? Answer.mid(Answer.indexOf("\r\n\r\n") + 4) : QByteArray();
    }

    // The form post of reply 12: its fields, then the file. The HTTP status.
    int Upload(const QJsonObject& Reply12, const QByteArray& Bytes)
    {
        QByteArray Body;
        const QJsonObject Fields = Reply12.value("fields").toObject();
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n"
                    + It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.dat\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" + Bytes + "\r\n--B--\r\n";
        const QByteArray Answer = Exchange(S.HttpPort(), "POST " + QUrl(Reply12.value("uploadurl").toString()).path().toUtf8()
                                                             + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                               "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                                                             + QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        return Answer.mid(9, 3).toInt();
    }

    TServerProcess S;
};

TEST_F(ExamServer, ListsEachScopeAndKindTheStudentSees)
{
    TWireClient One, Other;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Other, "student29"));
    struct TCase
    {
        TWireClient* Client;
        qint64 Uid;
        int ObjectType;
        qint64 ObjectId;
        int IsOral;
        QSet<qint64> Simulateds, Officials;
    };
    const TCase Cases[] = {
        // The class scope, sent as 0 (first look) and as the user's id (the area button).
        // The spoken exams of the class: the marking demo's running official one (7061)
        // too, not its mock one that ended last month (7062).
        {&One, Student1, 1, 0, 1, {7001}, {7002, 7003, 7061}},
        {&One, Student1, 1, Student1, 1, {7001}, {7002, 7003, 7061}},
        // Listening also lists the exams of old-format listening papers (isOral -1).
        {&One, Student1, 1, 0, 2, {7004, 7006}, {7005, 7007}},
        {&One, Student1, 1, 0, 0, {7008}, {7009}},
        {&One, Student1, 1, 0, 3, {7010}, {7011}},
        {&One, Student1, 2, 1001, 1, {7021}, {}},
        {&One, Student1, 2, 0, 0, {}, {7022}},
        // County, city and province differ only in objectType: the area code at 6, 4, 2 digits.
        {&One, Student1, 3, 110105, 2, {7031}, {}},
        {&One, Student1, 4, 110105, 1, {7032}, {}},
        {&One, Student1, 5, 110105, 3, {7033}, {}},
        {&One, Student1, 3, 110105, 1, {}, {}},
        {&One, Student1, 0, 0, 1, {7041}, {}},
        {&One, Student1, 0, 0, 2, {7042}, {}},
        // Another school's student sees its own class, not the first school's or its area.
        {&Other, Student29, 1, 0, 1, {7051}, {}},
        {&Other, Student29, 3, 310104, 2, {}, {}},
        {&Other, Student29, 2, 0, 1, {}, {}},
        {&Other, Student29, 0, 0, 1, {7041}, {}},
    };
    for (const TCase& C : Cases)
    {
        const QJsonObject R = List(*C.Client, C.Uid, C.ObjectType, C.ObjectId, C.IsOral);
        SCOPED_TRACE(QStringLiteral("user %1 objectType %2 isOral %3").arg(C.Uid).arg(C.ObjectType).arg(C.IsOral).toStdString());
        ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
        EXPECT_EQ(Ids(R, "simulateds"), C.Simulateds);
        EXPECT_EQ(Ids(R, "officials"), C.Officials);
    }

    // An entry carries what the list decoders and the paper draw read.
    const QJsonObject Class = List(One, Student1, 1, 0, 1);
    const TExamListResult Mock = Decode_Simulateds(QJsonDocument(Class).toJson());
    ASSERT_EQ(Mock.Entries.Count(), 1);
    EXPECT_EQ(Mock.Entries[0]->GetexamType(), "S");
    EXPECT_EQ(Mock.Entries[0]->GetexamPaperCount(), 2);
    const qint64 Drawn = Mock.Entries[0]->GetPaperID([](int) { return 1; });
    EXPECT_EQ(Drawn, 9003);
    const QJsonObject Net = List(One, Student1, 0, 0, 2).value("simulateds").toArray().first().toObject();
    EXPECT_EQ(Net.value("isNetExam").toInt(), 1);
    EXPECT_EQ(Net.value("isOral").toInt(), -1);
    EXPECT_EQ(Net.value("hearPaperId").toInt(), 9007);

    // Refusals: a scope that is not the caller's, values out of range, another student.
    EXPECT_EQ(Err(List(One, Student1, 2, 1002, 1)), 403);
    EXPECT_EQ(Err(List(One, Student1, 3, 310104, 1)), 403);
    EXPECT_EQ(Err(List(One, Student1, 1, Student2, 1)), 403);
    EXPECT_EQ(Err(List(One, Student1, 9, 0, 1)), 400);
    EXPECT_EQ(Err(List(One, Student1, 1, 0, 4)), 400);
    EXPECT_EQ(Err(One.Request(Req(1185, Student1, {{"studentId", Student2}, {"objectType", 1}, {"objectId", 0}, {"isOral", 1}}))), 403);

    // A teacher sees the lists too: its class scope holds the exams given to the classes
    // it teaches (八年级(2)班's among them), the school's as any member of the school.
    TWireClient Teacher;
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", true));
    const QJsonObject Taught = List(Teacher, Teacher1, 1, 0, 1);
    ASSERT_EQ(Err(Taught), 0) << Taught.value("errorText").toString().toStdString();
    EXPECT_TRUE(Ids(Taught, "simulateds").contains(7001));
    EXPECT_TRUE(Ids(Taught, "officials").contains(7061));
    EXPECT_EQ(Ids(List(Teacher, Teacher1, 2, 0, 1), "simulateds"), (QSet<qint64>{7021}));
    EXPECT_EQ(Err(List(Teacher, Teacher1, 1, Student1, 1)), 403) << "a student's scope";
    EXPECT_EQ(Err(Teacher.Request(Req(1185, Teacher1, {{"studentId", Student1}, {"objectType", 1}, {"isOral", 1}}))), 403);
}

TEST_F(ExamServer, PapersOfVisibleExamsWithTheirPackagesDigest)
{
    TWireClient One, Other;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Other, "student29"));
    const QJsonObject Reply = One.Request(Req(2079, Student1, {{"queryType", "single"}, {"examPaperId", 9004}}));
    ASSERT_EQ(Err(Reply), 0) << Reply.value("errorText").toString().toStdString();
    const QJsonObject Paper = Item(Reply);
    EXPECT_EQ(Paper.value("paperFile").toString(), "examPaper/new-listening.7z");
    EXPECT_EQ(Paper.value("totalScore").toDouble(), 21);

    // The exam module decodes it, and its digest is the stored package's, upper case.
    const TSpokenPaperResult Decoded = DecodeSpokenExamPaper(QJsonDocument(Reply).toJson());
    ASSERT_TRUE(Decoded.Paper) << Decoded.Error.toStdString();
    EXPECT_TRUE(Decoded.Paper->HasItems());
    const QJsonObject Url = One.Request(Req(13, Student1, {{"key", Paper.value("paperFile").toString()}}));
    ASSERT_EQ(Err(Url), 0);
    const QByteArray Package = Download(Url.value("url").toString());
    ASSERT_FALSE(Package.isEmpty());
    EXPECT_EQ(Paper.value("md5Code").toString(), Md5Hex(Package));

    // The listening paper of an exam, as its text.
    const QJsonObject Hear = One.Request(Req(2147, Student1, {{"queryType", "single"}, {"hearPaperId", 9007}, {"examId", 7005}, {"examType", "O"}}));
    ASSERT_EQ(Err(Hear), 0);
    const TListenContentResult Listen = DecodeListenContent(QJsonDocument(Hear).toJson());
    ASSERT_TRUE(Listen.Ok) << Listen.Error.toStdString();
    ASSERT_EQ(Listen.Parts.Count(), 2);
    EXPECT_EQ(Listen.Parts[1]->Getvoice(), "examPaper/hear/9007_part2.mp3");
    EXPECT_FALSE(Download(One.Request(Req(13, Student1, {{"key", Listen.Parts[1]->Getpicture()}})).value("url").toString()).isEmpty());

    struct TCase
    {
        TWireClient* Client;
        qint64 Uid;
        QJsonObject Request;
        int Error;
    };
    const TCase Refusals[] = {
        // Only the papers of exams the student sees.
        {&Other, Student29, Req(2079, Student29, {{"queryType", "single"}, {"examPaperId", 9002}}), 404},
        {&One, Student1, Req(2079, Student1, {{"queryType", "single"}, {"examPaperId", 424242}}), 404},
        // A listening paper is asked with 2147, never 2079.
        {&One, Student1, Req(2079, Student1, {{"queryType", "single"}, {"examPaperId", 9007}}), 404},
        {&One, Student1, Req(2079, Student1, {{"examPaperId", 9001}}), 400},
        // The listening paper of another exam, or of an exam the student does not see.
        {&One, Student1, Req(2147, Student1, {{"queryType", "single"}, {"hearPaperId", 9007}, {"examId", 7004}}), 404},
        {&One, Student1, Req(2147, Student1, {{"queryType", "single"}, {"hearPaperId", 9001}, {"examId", 7051}}), 8502},
    };
    for (const TCase& C : Refusals)
        EXPECT_EQ(Err(C.Client->Request(C.Request)), C.Error) << QJsonDocument(C.Request).toJson().toStdString();
}

TEST_F(ExamServer, AResultIsCheckedStoredOnceAndAnOfficialExamSatOnce)
{
    TWireClient One;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    EXPECT_EQ(One.Request(Req(1135, Student1, {{"userId", Student1}, {"examId", 7003}})).value("examAnswerCount").toInt(), 0);
    // The seeded answer: student1 sat the official mid-term exam.
    EXPECT_EQ(One.Request(Req(1135, Student1, {{"userId", Student1}, {"examId", 7002}})).value("examAnswerCount").toInt(), 1);

    TeduReq_ExamScore First = Result(Student1, 7003, "O", 9001, 28, 8.5);
    QJsonObject Request = Sent(First);
    Request.insert("score", 99); // the server works the percentage out itself
    const QJsonObject Accepted = One.Request(Request);
    ASSERT_EQ(Err(Accepted), 0) << Accepted.value("errorText").toString().toStdString();
    const qint64 Id = static_cast<qint64>(Accepted.value("examAnswerId").toDouble());
    EXPECT_GT(Id, 0);
    EXPECT_EQ(One.Request(Req(1135, Student1, {{"userId", Student1}, {"examId", 7003}})).value("examAnswerCount").toInt(), 1);
    const QJsonObject Stored = AdminItems("examAnswers", Student1).last().toObject();
    EXPECT_EQ(static_cast<qint64>(Stored.value("examAnswerId").toDouble()), Id);
    EXPECT_EQ(Stored.value("score").toDouble(), PaperScore(28, 8.5));
    EXPECT_EQ(Stored.value("trueScore").toDouble(), 8.5);
    EXPECT_EQ(Stored.value("paperFile").toString(), First.GetpaperFile());
    EXPECT_EQ(Stored.value("content").toString(), First.Getcontent());
    EXPECT_EQ(Stored.value("packageState").toString(), "awaited");

    // Sent again: at once, the first reply; later (the re-send), 8501 with the stored id.
    EXPECT_EQ(Err(One.Request(Request)), 0);
    LaterOn();
    const QJsonObject Again = One.Request(Sent(First));
    EXPECT_EQ(Err(Again), 8501);
    EXPECT_EQ(static_cast<qint64>(Again.value("examAnswerId").toDouble()), Id);
    // Another result of the same official exam is refused; of a mock exam, taken.
    const QJsonObject Second = One.Request(Sent(Result(Student1, 7003, "O", 9001, 28, 10)));
    EXPECT_EQ(Err(Second), 8504);
    EXPECT_EQ(Second.value("errorText").toString(), "此考试只能考一次");
    EXPECT_EQ(Err(One.Request(Sent(Result(Student1, 7001, "S", 9001, 28, 3)))), 0);
    EXPECT_EQ(Err(One.Request(Sent(Result(Student1, 7001, "S", 9003, 14, 10, true, "r5-retell")))), 0);
    // Without recordings the content says which result it is.
    const TeduReq_ExamScore Bare = Result(Student1, 7001, "S", 9001, 28, 5, false);
    EXPECT_EQ(Err(One.Request(Sent(Bare))), 0);
    LaterOn();
    EXPECT_EQ(Err(One.Request(Sent(Bare))), 8501);
    EXPECT_EQ(AdminItems("examAnswers", Student1).size(), 5);
}

TEST_F(ExamServer, AResultThatDoesNotAddUpOrIsNotTheStudentsIsRefused)
{
    TWireClient One, Teacher;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", true));
    const QJsonObject Good = Sent(Result(Student1, 7001, "S", 9001, 28, 8.5));
    auto With = [&](const QString& Key, const QJsonValue& Value) {
        QJsonObject R = Good;
        R.insert(Key, Value);
        return R;
    };
    struct TCase
    {
        const char* Why;
        QJsonObject Request;
        int Error;
    };
    const TCase Cases[] = {
        {"a marking (examAnswerId) is not a student's", With("examAnswerId", 5), 400},
        {"another student's result", With("userId", Student2), 403},
        {"not the paper's full marks", With("origiScore", 30), 8505},
        {"more points than full marks", With("trueScore", 29), 8505},
        {"negative points", With("trueScore", -1), 8505},
        {"the content's points add up to 8.5, not 12", With("trueScore", 12), 8505},
        {"content that is no array", With("content", "{\"trueScore\":8.5}"), 8505},
        {"a paper the exam does not draw from", With("examPaperId", 9002), 8503},
        {"an exam of another school's class", With("examId", 7051), 8502},
        {"an exam that does not exist", With("examId", 999999), 8502},
        {"a listening-paper exam", With("examId", 7006), 8502},
        {"another student's package", With("paperFile", "examAnswer/30002/30002-7001_X.dat"), 400},
        {"a package outside the answer folder", With("paperFile", "examPaper/mock-spoken.7z"), 400},
        {"the wrong exam type", With("examType", "O"), 400},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Err(One.Request(C.Request)), C.Error) << C.Why;
    // A teacher's 85 is the marking of a stored sheet: a new result names none.
    EXPECT_EQ(Err(Teacher.Request(Sent(Result(Teacher1, 7001, "S", 9001, 28, 8.5)))), 400);
    EXPECT_TRUE(AdminItems("examAnswers", Student1).size() == 1) << "only the seeded answer";
    EXPECT_EQ(Err(One.Request(Good)), 0);
}

TEST_F(ExamServer, AnswerPackagesAreLinkedToTheirResultAndReadByTheirTeachersOnly)
{
    TWireClient One, Two, Teacher, OtherTeacher;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Two, "student2"));
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", true));
    ASSERT_TRUE(LoggedIn(OtherTeacher, "teacher2", true));

    // The package the result names, uploaded after it: stored, its digest as reported.
    const TeduReq_ExamScore Good = Result(Student1, 7001, "S", 9001, 28, 8.5);
    ASSERT_EQ(Err(One.Request(Sent(Good))), 0);
    const QJsonObject Ticket = One.Request(Req(11, Student1, {{"key", Good.GetpaperFile()}}));
    ASSERT_EQ(Err(Ticket), 0);
    const QString Base = Good.GetpaperFile().section('/', -1).chopped(4);
    ASSERT_EQ(Upload(Ticket, "answers of " + Base.toUtf8()), 204);
    // A package whose bytes are not what its result reported: kept, the difference recorded.
    const TeduReq_ExamScore Odd = Result(Student1, 7001, "S", 9001, 28, 4);
    ASSERT_EQ(Err(One.Request(Sent(Odd))), 0);
    ASSERT_EQ(Upload(One.Request(Req(11, Student1, {{"key", Odd.GetpaperFile()}})), "something else"), 204);
    QMap<QString, QString> States;
    for (const QJsonValue& V : AdminItems("examAnswers", Student1))
        States.insert(V.toObject().value("paperFile").toString(), V.toObject().value("packageState").toString());
    EXPECT_EQ(States.value(Good.GetpaperFile()), "stored");
    EXPECT_EQ(States.value(Odd.GetpaperFile()), "mismatch");
    EXPECT_EQ(States.value(""), "none");

    // A package uploaded before its result (the re-send may go either way) is linked too.
    const TeduReq_ExamScore Early = Result(Student1, 7001, "S", 9001, 28, 6);
    const QString EarlyBase = Early.GetpaperFile().section('/', -1).chopped(4);
    ASSERT_EQ(Upload(One.Request(Req(11, Student1, {{"key", Early.GetpaperFile()}})), "answers of " + EarlyBase.toUtf8()), 204);
    ASSERT_EQ(Err(One.Request(Sent(Early))), 0);
    EXPECT_EQ(AdminItems("examAnswers", Student1).last().toObject().value("packageState").toString(), "stored");

    // Who may fetch it: the student and the teachers of its classes.
    auto Fetch = [&](TWireClient& C, qint64 Uid) { return C.Request(Req(13, Uid, {{"key", Good.GetpaperFile()}})); };
    const QJsonObject Own = Fetch(One, Student1);
    ASSERT_EQ(Err(Own), 0);
    EXPECT_EQ(Download(Own.value("url").toString()), "answers of " + Base.toUtf8());
    EXPECT_EQ(Err(Fetch(Teacher, Teacher1)), 0);
    EXPECT_EQ(Err(Fetch(Two, Student2)), 403);
    EXPECT_EQ(Err(Fetch(OtherTeacher, Teacher2)), 403);
    // Paper packages stay open to everyone logged in.
    EXPECT_EQ(Err(Two.Request(Req(13, Student2, {{"key", "examPaper/mock-spoken.7z"}}))), 0);
}

TEST_F(ExamServer, ListeningResultsAreCheckedAndStoredOnce)
{
    TWireClient One;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    const QJsonObject Accepted = One.Request(ListenResult(Student1, 7005, "O", 1.5, 2));
    ASSERT_EQ(Err(Accepted), 0) << Accepted.value("errorText").toString().toStdString();
    const qint64 Id = static_cast<qint64>(Accepted.value("examAnswerId").toDouble());
    EXPECT_EQ(One.Request(Req(1137, Student1, {{"userId", Student1}, {"examId", 7005}})).value("examAnswerCount").toInt(), 1);
    const QJsonObject Stored = AdminItems("listenAnswers", Student1).first().toObject();
    EXPECT_EQ(Stored.value("trueScore").toDouble(), 3.5);
    EXPECT_EQ(Stored.value("score").toDouble(), 50);
    EXPECT_EQ(Stored.value("hearPaperId").toInt(), 9007);

    // The re-send (without "trueScore", as the .lsn file keeps none): accepted, stored once.
    LaterOn();
    const QJsonObject Again = One.Request(ListenResult(Student1, 7005, "O", 1.5, 2, false));
    EXPECT_EQ(Err(Again), 0);
    EXPECT_EQ(static_cast<qint64>(Again.value("examAnswerId").toDouble()), Id);
    EXPECT_EQ(Err(One.Request(ListenResult(Student1, 7005, "O", 3, 2))), 8504);
    EXPECT_EQ(Err(One.Request(ListenResult(Student1, 7006, "S", 3, 4, false))), 0);

    QJsonObject WrongTotal = ListenResult(Student1, 7006, "S", 0, 2);
    WrongTotal.insert("origiScore", 10);
    QJsonObject WrongPoints = ListenResult(Student1, 7006, "S", 0, 2);
    WrongPoints.insert("trueScore", 5);
    QJsonObject WrongPaper = ListenResult(Student1, 7006, "S", 0, 3);
    WrongPaper.insert("hearPaperId", 9001);
    QJsonObject NoDetail = ListenResult(Student1, 7006, "S", 0, 1);
    NoDetail.insert("answerDetail", "[]");
    EXPECT_EQ(Err(One.Request(WrongTotal)), 8505);
    EXPECT_EQ(Err(One.Request(WrongPoints)), 8505);
    EXPECT_EQ(Err(One.Request(WrongPaper)), 8503);
    EXPECT_EQ(Err(One.Request(NoDetail)), 8505);
    EXPECT_EQ(Err(One.Request(ListenResult(Student1, 7004, "S", 0, 1))), 8503) << "a new-format listening exam";
    EXPECT_EQ(Err(One.Request(ListenResult(Student1, 7051, "S", 0, 1))), 8502);
    EXPECT_EQ(AdminItems("listenAnswers", Student1).size(), 2);
}

TEST_F(ExamServer, TheScoreSheetListsTheStudentsResultsByPeriodKindAndPage)
{
    TWireClient One;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    // Three mock results of one exam, one of another, a listening result.
    for (double Points : {4.0, 9.0, 6.0})
        ASSERT_EQ(Err(One.Request(Sent(Result(Student1, 7001, "S", 9001, 28, Points)))), 0);
    ASSERT_EQ(Err(One.Request(Sent(Result(Student1, 7021, "S", 9001, 28, 7)))), 0);
    ASSERT_EQ(Err(One.Request(ListenResult(Student1, 7006, "S", 1.5, 4))), 0);
    auto Sheet = [&](int IsOral, bool IsMax, int PageSize, int PageNum, const QString& From = "2024-01-01 00:00:00") {
        return One.Request(Req(2085, Student1, {{"queryType", "list"}, {"userId", Student1}, {"startTime", From},
                                                {"endTime", "2099-12-31 23:59:59"}, {"isMax", IsMax ? 1 : 0},
                                                {"pageSize", PageSize}, {"pageNum", PageNum}, {"isOral", IsOral}}));
    };
    const QJsonObject All = Sheet(1, false, 10, 1);
    ASSERT_EQ(Err(All), 0);
    EXPECT_EQ(All.value("total").toInt(), 5) << "four new spoken results and the seeded one";
    const QJsonObject Newest = All.value("items").toArray().first().toObject();
    EXPECT_EQ(Newest.value("title").toString(), "青藤实验中学口语模拟");
    EXPECT_EQ(Newest.value("examType").toString(), "S");
    EXPECT_EQ(Newest.value("score").toDouble(), PaperScore(28, 7));
    EXPECT_EQ(All.value("items").toArray().last().toObject().value("created").toString(), "2024-11-05 10:20:00");

    // Only each exam's best result.
    const QJsonObject Best = Sheet(1, true, 10, 1);
    EXPECT_EQ(Best.value("total").toInt(), 3);
    for (const QJsonValue& V : Best.value("items").toArray())
    {
        if (V.toObject().value("examId").toInt() == 7001)
        {
            EXPECT_EQ(V.toObject().value("score").toDouble(), PaperScore(28, 9));
        }
    }

    // Pages of two: 5 results are 3 pages, the last holding one.
    EXPECT_EQ(Sheet(1, false, 2, 3).value("items").toArray().size(), 1);
    EXPECT_EQ(Sheet(1, false, 2, 4).value("items").toArray().size(), 0);
    EXPECT_EQ(Sheet(1, false, 2, 3).value("total").toInt(), 5);
    // The period and the kind.
    EXPECT_EQ(Sheet(1, false, 10, 1, "2024-11-06 00:00:00").value("total").toInt(), 4);
    EXPECT_EQ(Sheet(2, false, 10, 1).value("total").toInt(), 1) << "old-format listening counts as listening";
    EXPECT_EQ(Sheet(0, false, 10, 1).value("total").toInt(), 0);
    EXPECT_EQ(Err(Sheet(4, false, 10, 1)), 400);
    EXPECT_EQ(Err(Sheet(1, false, 0, 1)), 400);
    EXPECT_EQ(Err(One.Request(Req(2085, Student1, {{"queryType", "list"}, {"userId", Student2}, {"isOral", 1},
                                                   {"pageSize", 10}, {"pageNum", 1}}))),
              403);
}

// A test's own papers and exams beside the demo school, with ids above 2^32.
class ExamServerExtraSeed : public ExamServer
{
protected:
    static constexpr qint64 BigExam = Q_INT64_C(5000000001);
    static constexpr qint64 BigPaper = Q_INT64_C(5000000002);
    static constexpr qint64 BigAnswer = Q_INT64_C(4294967400);

    QStringList ExtraArguments() override
    {
        const QString Folder = Extra.filePath("exam");
        QDir().mkpath(Folder + "/files/examPaper");
        QString Error;
        EXPECT_TRUE(SevenZip::WriteArchive(Folder + "/files/examPaper/fixture.7z", "secret-of-the-test", 0, false,
                                           {{"f_read.mp3", {}, "ID3 fixture audio"}}, &Error))
            << Error.toStdString();
        const QJsonObject Part{{"partType", 1}, {"guid", "f-read"}, {"text", "Hello."}, {"origiscore", 10},
                               {"readTimes", 10}, {"finishTimes", 10}, {"voice", "f_read.mp3"}};
        const QJsonObject Paper{{"title", "Fixture"}, {"totalScore", 10}, {"content", QJsonArray{Part}}};
        const QJsonObject Seed{
            {"papers", QJsonArray{QJsonObject{{"examPaperId", QString::number(BigPaper)}, {"isOral", 1}, {"title", "Fixture"},
                                              {"paperFile", "examPaper/fixture.7z"}, {"totalScore", 10}, {"paper", Paper}}}},
            {"exams", QJsonArray{QJsonObject{{"examId", QString::number(BigExam)}, {"examType", "S"}, {"isOral", 1},
                                             {"title", "大号考试"}, {"objectType", 1}, {"classes", QJsonArray{2001}},
                                             {"papers", QJsonArray{QString::number(BigPaper)}},
                                             {"startTime", "2024-01-01 00:00:00"}, {"endTime", "2099-01-01 00:00:00"}}}},
            // A result of another student with a big id: the next one stored is bigger still.
            {"answers", QJsonArray{QJsonObject{{"examAnswerId", QString::number(BigAnswer)}, {"userId", Student3},
                                               {"examId", QString::number(BigExam)}, {"examPaperId", QString::number(BigPaper)},
                                               {"origiScore", 10}, {"trueScore", 5},
                                               {"content", QJsonArray{QJsonObject{{"partType", 1}, {"trueScore", 5}}}}}}}};
        QFile F(Folder + "/fixture.json");
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QJsonDocument(Seed).toJson());
        F.close();
        return {"--seed-extra", Extra.path()};
    }

    QTemporaryDir Extra;
};

TEST_F(ExamServerExtraSeed, IdsAboveTwoToThe32TravelWholeBesideTheDemoSchool)
{
    TWireClient One;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    const QJsonObject List = ExamServer::List(One, Student1, 1, 0, 1);
    EXPECT_EQ(Ids(List, "simulateds"), (QSet<qint64>{7001, BigExam}));
    const QJsonObject Paper = Item(One.Request(Req(2079, Student1, {{"queryType", "single"}, {"examPaperId", BigPaper}})));
    EXPECT_EQ(static_cast<qint64>(Paper.value("examPaperId").toDouble()), BigPaper);
    EXPECT_EQ(Paper.value("md5Code").toString().size(), 32);
    const QJsonObject Accepted = One.Request(Sent(Result(Student1, BigExam, "S", BigPaper, 10, 7.5, true, "f-read")));
    ASSERT_EQ(Err(Accepted), 0) << Accepted.value("errorText").toString().toStdString();
    EXPECT_GT(static_cast<qint64>(Accepted.value("examAnswerId").toDouble()), BigAnswer);
    const QJsonObject Sheet = One.Request(Req(2085, Student1, {{"queryType", "list"}, {"userId", Student1}, {"isOral", 1},
                                                               {"pageSize", 10}, {"pageNum", 1}}));
    EXPECT_EQ(static_cast<qint64>(Sheet.value("items").toArray().first().toObject().value("examId").toDouble()), BigExam);
}

TEST(ExamServerSeed, AMalformedExamSeedStopsTheServer)
{
    QTemporaryDir Extra;
    QDir().mkpath(Extra.filePath("exam"));
    QFile F(Extra.filePath("exam/bad.json"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(R"({"exams":[{"examId":7999,"examType":"S","isOral":1,"title":"x","objectType":1,"classes":[2001],
                "papers":[123456],"startTime":"2024-01-01 00:00:00","endTime":"2099-01-01 00:00:00"}]})");
    F.close();
    TServerProcess S;
    EXPECT_FALSE(S.Start({"--seed-extra", Extra.path()}));
    EXPECT_TRUE(S.Error().contains("no paper 123456") || S.Output().contains("no paper 123456"))
        << S.Error().toStdString() << S.Output().toStdString();
}
}
