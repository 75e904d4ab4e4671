// The teacher's exam assignment through the real vocendo-server with the demo school: the
// paper list of each kind (2289 "list", paged, the school's store only), one paper
// whole (2289 "single": spoken with its package's digest, listening with its parts as
// text), an official exam of several papers (1183) and mock exams in the order sent
// (1761), with who may ask, what is refused, the re-send guard, and what the others read
// of the exams given: the exam check history (2291) and a student's exam list (1185). A
// seed of the test's own puts an exam id beyond 32 bits before the new ones.

#include "Clock.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

constexpr qint64 PaperA = 46001, PaperB = 46002, PaperC = 46003, Combined = 46004, SyncPaper = 46005, PictureListening = 46006,
                 Listening = 46007;
constexpr qint64 BigExam = 4294967306LL;

QList<qint64> Ids(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << static_cast<qint64>(V.toObject().value(QLatin1String(Key)).toDouble());
    return Out;
}

QString Stamp(const QDateTime& T)
{
    return T.toString("yyyy-MM-dd HH:mm:ss");
}

class TeacherExamAssignServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(Extra.filePath("exam"));
        QFile F(Extra.filePath("exam/big.json"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        const QJsonObject Big{{"examId", QString::number(BigExam)}, {"examType", "S"}, {"isOral", 1}, {"title", "旧的模拟考试"},
                              {"objectType", 1}, {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2024-09-02 08:00:00"},
                              {"papers", QJsonArray{9001}}, {"classes", QJsonArray{ClassThree}}, {"creator", Teacher2}};
        F.write(QJsonDocument(QJsonObject{{"exams", QJsonArray{Big}}}).toJson());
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
    QJsonObject Papers(const QString& Login, qint64 Uid, int IsOral, int PageNum = 1, int PageSize = 30)
    {
        return As(Login).Request(Req(2289, Uid, {{"queryType", "list"}, {"teacherId", Uid}, {"auth", 1}, {"pageNum", PageNum},
                                                 {"pageSize", PageSize}, {"isOral", IsOral}}));
    }
    QJsonObject Single(const QString& Login, qint64 Uid, qint64 Paper, int IsOral)
    {
        return As(Login).Request(Req(2289, Uid, {{"queryType", "single"}, {"examPaperId", Paper}, {"isOral", IsOral}}));
    }
    // What both assignments share: a window from a minute ago to a week from now.
    static QJsonObject Base(const QString& Title, QJsonArray Classes = {QJsonObject{{"classesId", ClassTwo}}})
    {
        const QDateTime Now = TClock::Now();
        return {{"teacherId", Teacher1}, {"title", Title}, {"description", "按时完成\\r\\n认真作答"},
                {"startTime", Stamp(Now.addSecs(-60))}, {"endTime", Stamp(Now.addDays(7))}, {"isRecommend", 0},
                {"classess", Classes}};
    }
    static QJsonObject Official(const QString& Title, int IsOral, const QList<qint64>& Papers)
    {
        QJsonObject R = Base(Title);
        QJsonArray List;
        for (const qint64 P : Papers)
            List.append(QJsonObject{{"paperId", P}});
        R.insert("isOral", IsOral);
        R.insert("examType", "O");
        R.insert("examPapers", List);
        R.insert("examPaperCount", List.size());
        return R;
    }
    static QJsonObject Mock(const QString& Title, const QList<std::pair<qint64, int>>& Exams)
    {
        QJsonObject R = Base(Title);
        QJsonArray List;
        for (const auto& [Paper, IsOral] : Exams)
            List.append(QJsonObject{{"paperId", Paper}, {"isOral", IsOral}});
        R.insert("examType", "S");
        R.insert("exams", List);
        return R;
    }
    QJsonObject History(int IsOral)
    {
        return As("teacher1").Request(Req(2291, Teacher1, {{"classesId", ClassTwo}, {"queryType", "list"}, {"isOral", IsOral},
                                                          {"pageNum", 1}, {"pageSize", 100}}));
    }
    QJsonObject StudentList(int IsOral)
    {
        return As("student1").Request(Req(1185, Student1, {{"studentId", Student1}, {"objectType", 1}, {"objectId", 0}, {"isOral", IsOral}}));
    }
    static QJsonObject Find(const QJsonArray& Items, qint64 ExamId)
    {
        for (const QJsonValue& V : Items)
            if (static_cast<qint64>(V.toObject().value("examId").toDouble()) == ExamId)
                return V.toObject();
        return {};
    }

    QTemporaryDir Extra;
    TServerProcess S;
    std::map<QString, std::unique_ptr<TWireClient>> Clients;
};

TEST_F(TeacherExamAssignServer, PaperListsByKindAndSchoolInPages)
{
    // Each kind lists its papers by id; the listening list also the old-format listening
    // papers, marked -1; another school's papers never show.
    const struct
    {
        int IsOral;
        QList<qint64> Holds;
        QList<qint64> Lacks;
    } Cases[] = {
        {1, {9001, 9002, 9011, PaperA, PaperB, PaperC}, {Combined, SyncPaper, Listening}},
        {2, {9004, 9007, PictureListening, Listening}, {PaperA}},
        {0, {9006, Combined}, {PaperA}},
        {3, {9005, SyncPaper}, {Combined}},
    };
    for (const auto& C : Cases)
    {
        const QJsonObject R = Papers("teacher1", Teacher1, C.IsOral);
        ASSERT_EQ(Err(R), 0) << C.IsOral;
        const QList<qint64> Got = Ids(R, "examPaperId");
        QList<qint64> Sorted = Got;
        std::sort(Sorted.begin(), Sorted.end());
        EXPECT_EQ(Got, Sorted) << "by id, kind " << C.IsOral;
        for (const qint64 Id : C.Holds)
            EXPECT_TRUE(Got.contains(Id)) << "kind " << C.IsOral << " holds " << Id;
        for (const qint64 Id : C.Lacks)
            EXPECT_FALSE(Got.contains(Id)) << "kind " << C.IsOral << " lacks " << Id;
        for (const QJsonValue& V : R.value("items").toArray())
        {
            const QJsonObject O = V.toObject();
            const int Kind = O.value("isOral").toInt();
            EXPECT_TRUE(Kind == C.IsOral || (C.IsOral == 2 && Kind == -1)) << O.value("title").toString().toStdString();
            EXPECT_FALSE(O.value("title").toString().isEmpty());
        }
    }
    // Pages: the second page of two holds the third and fourth papers.
    const QList<qint64> All = Ids(Papers("teacher1", Teacher1, 1), "examPaperId");
    ASSERT_GE(All.size(), 4);
    EXPECT_EQ(Ids(Papers("teacher1", Teacher1, 1, 2, 2), "examPaperId"), All.mid(2, 2));
    EXPECT_TRUE(Ids(Papers("teacher1", Teacher1, 1, 100, 30), "examPaperId").isEmpty());

    // The second school's teacher sees the papers of every school, not the demo school's.
    const QList<qint64> Other = Ids(Papers("teacher3", Teacher3, 1), "examPaperId");
    EXPECT_TRUE(Other.contains(9001));
    EXPECT_FALSE(Other.contains(PaperA));
    EXPECT_FALSE(Other.contains(9011));

    // Refused: another kind, another teacher's name, a student.
    EXPECT_NE(Err(Papers("teacher1", Teacher1, 4)), 0);
    EXPECT_NE(Err(As("teacher1").Request(Req(2289, Teacher1, {{"queryType", "list"}, {"teacherId", Teacher2}, {"isOral", 1}}))), 0);
    EXPECT_NE(Err(As("student1").Request(Req(2289, Student1, {{"queryType", "list"}, {"isOral", 1}}))), 0);
    EXPECT_NE(Err(As("teacher1").Request(Req(2289, Teacher1, {{"queryType", "all"}}))), 0);
}

TEST_F(TeacherExamAssignServer, OnePaperWholeInItsFormat)
{
    // A spoken paper: its parts, its package key and the digest of the stored package.
    const QJsonObject Spoken = Single("teacher1", Teacher1, PaperA, 1);
    ASSERT_EQ(Err(Spoken), 0) << Spoken.value("errorText").toString().toStdString();
    const QJsonObject P = Item(Spoken);
    EXPECT_EQ(static_cast<qint64>(P.value("examPaperId").toDouble()), PaperA);
    EXPECT_EQ(P.value("content").toArray().size(), 2);
    EXPECT_EQ(P.value("paperFile").toString(), "examPaper/assign-spoken-a.7z");
    QFile Package(QFileInfo(TServerProcess::ProgramPath()).absolutePath() + "/server-seed/exam/files/examPaper/assign-spoken-a.7z");
    ASSERT_TRUE(Package.open(QIODevice::ReadOnly));
    EXPECT_EQ(P.value("md5Code").toString(),
              QString::fromLatin1(QCryptographicHash::hash(Package.readAll(), QCryptographicHash::Md5).toHex().toUpper()));

    // An old-format listening paper: "isOral" -1 and its parts as the text of {"parts"}.
    const QJsonObject Hear = Item(Single("teacher1", Teacher1, PictureListening, -1));
    EXPECT_EQ(Hear.value("isOral").toInt(), -1);
    EXPECT_EQ(static_cast<qint64>(Hear.value("examPaperId").toDouble()), PictureListening);
    const QJsonObject Content = QJsonDocument::fromJson(Hear.value("content").toString().toUtf8()).object();
    ASSERT_EQ(Content.value("parts").toArray().size(), 1);
    EXPECT_EQ(Content.value("parts").toArray().first().toObject().value("picture").toString(), "examPaper/hear/46006_map.png");

    // A synchronous-training paper has no package.
    EXPECT_TRUE(Item(Single("teacher1", Teacher1, SyncPaper, 3)).value("paperFile").toString().isEmpty());

    // Not in the caller's store, or not there at all.
    EXPECT_NE(Err(Single("teacher3", Teacher3, PaperA, 1)), 0);
    EXPECT_NE(Err(Single("teacher1", Teacher1, 999999, 1)), 0);
}

TEST_F(TeacherExamAssignServer, OfficialExamOfSeveralPapers)
{
    const QJsonObject Request = Req(1183, Teacher1, Official("Unit 3 口语期末", 1, {PaperA, PaperB, PaperC}));
    const QJsonObject R = As("teacher1").Request(Request);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    const qint64 ExamId = static_cast<qint64>(R.value("examId").toDouble());
    EXPECT_GT(ExamId, BigExam) << "ids are 64-bit: the new exam follows the largest";

    // Sent again at once: the first reply, and no second exam.
    const QJsonObject Again = As("teacher1").Request(Request);
    EXPECT_EQ(static_cast<qint64>(Again.value("examId").toDouble()), ExamId);

    const QJsonObject Given = Find(History(1).value("items").toArray(), ExamId);
    ASSERT_FALSE(Given.isEmpty());
    EXPECT_EQ(Given.value("examType").toString(), "O");
    EXPECT_EQ(Given.value("examPaperCount").toInt(), 3);
    EXPECT_EQ(Given.value("title").toString(), "Unit 3 口语期末");
    EXPECT_EQ(Given.value("description").toString(), "按时完成\\r\\n认真作答");
    int Copies = 0;
    for (const QJsonValue& V : History(1).value("items").toArray())
        Copies += V.toObject().value("title").toString() == "Unit 3 口语期末" ? 1 : 0;
    EXPECT_EQ(Copies, 1);

    // The class's student finds it among the officials of its class; another class's does not.
    EXPECT_FALSE(Find(StudentList(1).value("officials").toArray(), ExamId).isEmpty());
    const QJsonObject Other = As("student5").Request(Req(1185, 30005, {{"studentId", 30005}, {"objectType", 1}, {"isOral", 1}}));
    EXPECT_TRUE(Find(Other.value("officials").toArray(), ExamId).isEmpty());

    // An old-format listening exam holds its paper as the listening paper.
    const QJsonObject Hear = As("teacher1").Request(Req(1183, Teacher1, Official("看图听力", -1, {PictureListening})));
    ASSERT_EQ(Err(Hear), 0) << Hear.value("errorText").toString().toStdString();
    const QJsonObject Listed = Find(StudentList(2).value("officials").toArray(), static_cast<qint64>(Hear.value("examId").toDouble()));
    ASSERT_FALSE(Listed.isEmpty());
    EXPECT_EQ(static_cast<qint64>(Listed.value("hearPaperId").toDouble()), PictureListening);
}

TEST_F(TeacherExamAssignServer, AssignmentsThatAreRefused)
{
    auto Refused = [&](QJsonObject Keys, int Code = 1183) {
        const QJsonObject R = As("teacher1").Request(Req(Code, Teacher1, Keys));
        return Err(R) != 0;
    };
    QJsonObject K = Official("错卷", 1, {Combined});
    EXPECT_TRUE(Refused(K)) << "a paper of another kind";
    K = Official("不存在", 1, {999999});
    EXPECT_TRUE(Refused(K)) << "no such paper";
    K = Official("两张听力", -1, {PictureListening, Listening});
    EXPECT_TRUE(Refused(K)) << "a listening exam holds one paper";
    K = Official("   ", 1, {PaperA});
    EXPECT_TRUE(Refused(K)) << "a blank title";
    K = Official(QString(51, QChar(u'题')), 1, {PaperA});
    EXPECT_TRUE(Refused(K)) << "a title over 50 characters";
    K = Official("反了", 1, {PaperA});
    K.insert("endTime", K.value("startTime"));
    EXPECT_TRUE(Refused(K)) << "an end that is not after the start";
    K = Official("格式", 1, {PaperA});
    K.insert("startTime", "tomorrow");
    EXPECT_TRUE(Refused(K)) << "a start that does not read";
    K = Official("别的学校", 1, {PaperA});
    K.insert("classess", QJsonArray{QJsonObject{{"classesId", OtherSchoolClass}}});
    EXPECT_TRUE(Refused(K)) << "a class the teacher does not teach";
    K = Official("数目", 1, {PaperA, PaperB});
    K.insert("examPaperCount", 3);
    EXPECT_TRUE(Refused(K)) << "a count that is not the papers'";
    K = Official("代人", 1, {PaperA});
    K.insert("teacherId", Teacher2);
    EXPECT_TRUE(Refused(K)) << "in another teacher's name";
    K = Mock("错类", {{PaperA, 2}});
    EXPECT_TRUE(Refused(K, 1761)) << "a mock paper sent with another kind";
    K = Mock("没有", {});
    EXPECT_TRUE(Refused(K, 1761)) << "no papers";
    EXPECT_NE(Err(As("student1").Request(Req(1761, Student1, Mock("学生", {{PaperA, 1}})))), 0) << "a student";
    // Nothing of them was stored.
    for (const QString& Title : {"错卷", "反了", "别的学校", "错类"})
        for (const QJsonValue& V : History(1).value("items").toArray())
            EXPECT_NE(V.toObject().value("title").toString(), Title);
}

TEST_F(TeacherExamAssignServer, MockExamsOnePerPaperInTheOrderSent)
{
    const QJsonObject R =
        As("teacher1").Request(Req(1761, Teacher1, Mock("Unit 3 speaking check", {{PaperC, 1}, {PaperA, 1}, {PaperB, 1}})));
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    const QList<qint64> Exams = Ids(R, "examId");
    ASSERT_EQ(Exams.size(), 3);
    EXPECT_LT(Exams[0], Exams[1]);
    EXPECT_LT(Exams[1], Exams[2]);
    const QJsonArray Given = History(1).value("items").toArray();
    const qint64 Expected[] = {PaperC, PaperA, PaperB};
    for (int i = 0; i < 3; ++i)
    {
        const QJsonObject E = Find(Given, Exams[i]);
        ASSERT_FALSE(E.isEmpty()) << i;
        EXPECT_EQ(E.value("examType").toString(), "S");
        EXPECT_EQ(E.value("title").toString(), "Unit 3 speaking check");
        const QJsonArray Papers = QJsonDocument::fromJson(E.value("examPapers").toString().toUtf8()).array();
        ASSERT_EQ(Papers.size(), 1);
        EXPECT_EQ(static_cast<qint64>(Papers.first().toObject().value("paperId").toDouble()), Expected[i]);
        // The class's student finds each among the mock exams of its class.
        EXPECT_FALSE(Find(StudentList(1).value("simulateds").toArray(), Exams[i]).isEmpty()) << i;
    }
    // A mock listening exam of an old-format paper is of kind -1.
    const QJsonObject Hear = As("teacher1").Request(Req(1761, Teacher1, Mock("听力练习", {{Listening, -1}})));
    ASSERT_EQ(Err(Hear), 0);
    const QJsonObject Listed = Find(StudentList(2).value("simulateds").toArray(), Ids(Hear, "examId").value(0));
    ASSERT_FALSE(Listed.isEmpty());
    EXPECT_EQ(Listed.value("isOral").toInt(), -1);
}
} // namespace
