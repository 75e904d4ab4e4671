// The class assistant in the whole program: the real ModPorta.so, ModDomus.so and
// ModAdjuva.so against vocendo-server on port 0. Before the login, wire clients speak the
// other modules' own forms: the demo teacher gives 八年级(2)班 lesson homework on unit 1's
// two lessons (1017), student2 and student4 read both (41; student3 of the demo school
// must first set a new password, so it cannot log in over a wire). student1, the class's
// representative, opens "我是课代表": checking homework lists the new assignment (2039,
// then 2017 for the names) and every member's result (1063); querying scores by lesson
// goes book -> units -> lessons in the chooser, then "确定" and "搜索". student2, who
// represents nobody, is told so, and the server refuses its requests for the class.

#include "Clock.h"
#include "ProgramKit.h"

#include "CustomClass_Vxk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Teacher1 = 20001, Student2 = 30002, Student4 = 30004, ClassTwo = 2001,
                 ClassThree = 2002;
constexpr qint64 Unit1 = 12011, Lesson1 = 120111, Lesson2 = 120112;
const QString Requirement = QStringLiteral("课代表检查：朗读第一单元两课");

QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

bool LoggedIn(TWireClient& C, TProgramKit& Kit, const QString& User, bool Teacher = false)
{
    return C.Connect(Kit.Server().Port()) &&
           C.Login(User, Teacher ? "teach123" : "study123", Teacher ? 2 : 1).value("errorCode").toInt(-1) == 0;
}

// One whole-text reading, as the study module sends it.
bool Reading(TWireClient& C, qint64 Uid, qint64 Lesson, double Score)
{
    TeduPartScore R;
    R.Setuid(Uid);
    R.SetachiveType(QStringLiteral("L"));
    R.SetpointCaseType(5);
    R.SetobjectId(Lesson);
    R.Setscore(Score);
    R.Setaccuracy(int(Score));
    R.Setfluent(int(Score));
    R.Setintegrity(100);
    R.Setcontent(QStringLiteral("{\"result\":{\"overall\":%1}}").arg(Score));
    return C.Request(Parse(R.AsString()), 10000).value("errorCode").toInt(-1) == 0;
}

// The teacher's homework and the two students' readings; the new assignment's id.
qint64 Prepare(TProgramKit& Kit)
{
    TWireClient Teacher, Two, Four;
    if (!LoggedIn(Teacher, Kit, "teacher1", true) || !LoggedIn(Two, Kit, "student2") || !LoggedIn(Four, Kit, "student4"))
        return 0;
    const QString Format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime Now = TClock::Now();
    QJsonArray Lessons;
    for (const qint64 L : {Lesson1, Lesson2})
        Lessons.append(QJsonObject{{"unitId", Unit1}, {"lessonId", L}, {"assignType", "L"}});
    const QJsonObject Assigned = Teacher.Request(
        {{"apiCode", 1017}, {"uid", Teacher1}, {"teacherId", Teacher1}, {"assignType", "L"}, {"content", Requirement},
         {"startTime", Now.addSecs(-3600).toString(Format)}, {"endTime", Now.addDays(7).toString(Format)},
         {"classess", QJsonArray{QJsonObject{{"classesId", ClassTwo}}}}, {"lessons", Lessons}});
    const qint64 Id = Assigned.value("assignmentId").toInteger();
    const bool Read = Reading(Two, Student2, Lesson1, 88) && Reading(Two, Student2, Lesson2, 76) &&
                      Reading(Four, Student4, Lesson1, 70) && Reading(Four, Student4, Lesson2, 91);
    return Read ? Id : 0;
}

TProgramKitOptions Options()
{
    TProgramKitOptions O;
    O.Modules = {"ModPorta", "ModDomus", "ModAdjuva"};
    return O;
}

QString Column(TProgramKit& Kit, int Row, const char* Name)
{
    QWidget* R = Kit.Find(QStringLiteral("HomeworkResult%1").arg(Row));
    auto* L = R ? R->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
    return L ? L->text() : QString();
}

bool Idle(TProgramKit& Kit)
{
    QWidget* Busy = Kit.Find("DisableRect");
    return Busy && Busy->isHidden();
}

// The chooser's row titled Title among Prefix0.., or null.
QWidget* ChooserRow(TProgramKit& Kit, const QString& Prefix, const QString& Title)
{
    for (int I = 0; I < 50; ++I) {
        QWidget* Row = Kit.Find(Prefix + QString::number(I));
        if (!Row)
            return nullptr;
        auto* Box = Row->findChild<QCheckBox*>("Title");
        if (Row->isVisible() && Box && Box->text() == Title)
            return Row;
    }
    return nullptr;
}

} // namespace

TEST(AssistRoad, TheRepresentativeChecksHomeworkAndQueriesScores)
{
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    const qint64 Assignment = Prepare(Kit);
    ASSERT_GT(Assignment, 0) << "the homework or the readings were not taken";

    ASSERT_TRUE(Kit.LogIn("student1", "study123"));
    ASSERT_TRUE(Kit.OpenModule("Assist"));
    auto* Classes = Kit.Find<QComboBox>("ClassCombo");
    ASSERT_TRUE(Kit.WaitFor([&] { return Classes && Classes->count() == 1; }, 10000));
    EXPECT_EQ(Classes->itemText(0), "八年级(2)班");
    EXPECT_EQ(Classes->currentIndex(), -1);

    // Check homework: the newest assignment first, then its results.
    Classes->setCurrentIndex(0);
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("Homework0") && Idle(Kit); }, 10000));
    const QList<int> Order = Kit.ReceivedCodes();
    ASSERT_GE(Order.lastIndexOf(2039), 0);
    EXPECT_GT(Order.lastIndexOf(2017), Order.lastIndexOf(2039)) << "the names after the list";
    EXPECT_EQ(Kit.Received(2039).last().value("teacherId").toInt(-1), 0);
    QWidget* Row = Kit.Find("Homework0");
    EXPECT_EQ(Row->findChild<QLabel*>("Content")->text(), Requirement);
    Kit.Screenshot("e2e_assist_homework");
    QTest::mouseClick(Row->findChild<QRadioButton*>("ItemRadio"), Qt::LeftButton, {}, QPoint(600, 10));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("HomeworkResult3") && Idle(Kit); }, 10000));
    const QJsonObject Asked = Kit.Received(1063).last();
    EXPECT_EQ(Asked.value("ids").toArray().first().toObject().value("id").toInteger(), Assignment);
    // Members in the server's order: student1..student4.
    const QStringList Names = {"李明", "张华", "陈静", "赵强"};
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(Column(Kit, I, "TrueName"), Names[I]) << I;
    EXPECT_EQ(Column(Kit, 1, "AvgScore"), "82分") << "the mean of each lesson's best";
    EXPECT_EQ(Column(Kit, 1, "MaxScore"), "88分");
    EXPECT_EQ(Column(Kit, 1, "FinishRatio"), "2/2");
    EXPECT_EQ(Column(Kit, 3, "MaxScore"), "91分");
    EXPECT_NE(Column(Kit, 1, "FinishTime"), "未完成");
    EXPECT_NE(Column(Kit, 3, "FinishTime"), "未完成");
    EXPECT_EQ(Column(Kit, 0, "FinishTime"), "未完成");
    EXPECT_EQ(Column(Kit, 2, "FinishTime"), "未完成");
    EXPECT_EQ(Column(Kit, 0, "FinishRatio"), "0/2");
    Kit.Screenshot("e2e_assist_results");

    // Query scores by lesson: book -> units -> lessons, "确定", "搜索".
    ASSERT_TRUE(Kit.Click("ScoreButton"));
    ASSERT_EQ(Classes->currentIndex(), 0) << "the class stays chosen";
    ASSERT_TRUE(Kit.Click("LessonRadio"));
    ASSERT_TRUE(Kit.Click("SelectedBook"));
    QWidget* Book = nullptr;
    ASSERT_TRUE(Kit.WaitFor([&] { return (Book = ChooserRow(Kit, "books", "Vocendo 英语 八年级上册")) != nullptr; }, 10000));
    ASSERT_TRUE(Kit.Click(Book));
    QWidget* Unit = nullptr;
    ASSERT_TRUE(Kit.WaitFor([&] { return (Unit = Kit.Find("bookunits0")) != nullptr && Unit->isVisible(); }, 15000));
    ASSERT_TRUE(Kit.Click(Unit));
    QWidget* First = nullptr;
    QWidget* Second = nullptr;
    ASSERT_TRUE(Kit.WaitFor([&] {
        First = Kit.Find("unitlessons0");
        Second = Kit.Find("unitlessons1");
        return First && Second && First->isVisible();
    }));
    ASSERT_TRUE(Kit.Click(First));
    ASSERT_TRUE(Kit.Click(Second));
    Kit.Screenshot("e2e_assist_chooser");
    ASSERT_TRUE(Kit.Click("ConfirmSelect"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("ConfirmSearch")->isEnabled(); }));
    ASSERT_TRUE(Kit.Click("ConfirmSearch"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("HomeworkResult3") && Idle(Kit); }, 10000));
    const QJsonObject Search = Kit.Received(1063).last();
    EXPECT_EQ(Search.value("queryType").toString(), "lesson");
    EXPECT_TRUE(Kit.Find<QLabel>("SelectedBook")->text().startsWith("Vocendo 英语 八年级上册")) << "the course searched stays";
    EXPECT_EQ(Search.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", Lesson1}}, QJsonObject{{"id", Lesson2}}}));
    EXPECT_EQ(Column(Kit, 1, "TrueName"), "张华");
    EXPECT_EQ(Column(Kit, 1, "FinishRatio"), "2/2");
    // The counts are the server's (the demo school's own readings of these lessons count
    // too): the class's teacher asks the same question.
    TWireClient Teacher;
    ASSERT_TRUE(LoggedIn(Teacher, Kit, "teacher1", true));
    QJsonObject Same = Search;
    Same.insert("uid", Teacher1);
    const QJsonArray Rows = Teacher.Request(Same).value("items").toArray();
    ASSERT_EQ(Rows.size(), 4);
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(Column(Kit, I, "LearnCount"), QString::number(Rows[I].toObject().value("total").toInt()) + "次") << I;
    EXPECT_GE(Rows[1].toObject().value("total").toInt(), 2);
    Kit.Screenshot("e2e_assist_scores");
    EXPECT_TRUE(Kit.Messages().isEmpty()) << Kit.Messages().join("; ").toStdString();
}

TEST(AssistRoad, AStudentWhoRepresentsNoClassIsToldSoAndRefused)
{
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    ASSERT_TRUE(Kit.LogIn("student2", "study123"));
    ASSERT_TRUE(Kit.OpenModule("Assist"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Messages().contains("您不是任何小组或班级的课代表"); }, 10000))
        << Kit.Messages().join("; ").toStdString();
    EXPECT_EQ(Kit.Find<QComboBox>("ClassCombo")->count(), 0);

    // Over a wire: the class's homework and results are refused; its member list, a
    // member's right, is answered.
    TWireClient Two;
    ASSERT_TRUE(LoggedIn(Two, Kit, "student2"));
    const QJsonObject List = Two.Request({{"apiCode", 2039}, {"uid", Student2}, {"queryType", "list"}, {"teacherId", 0},
                                          {"classesId", ClassTwo}, {"pageNum", 1}, {"pageSize", 6}});
    EXPECT_EQ(List.value("errorCode").toInt(), 403);
    const QJsonObject Scores =
        Two.Request({{"apiCode", 1063}, {"uid", Student2}, {"classesId", ClassTwo}, {"queryType", "assignment"},
                     {"startTime", "2000-01-01 00:00:00"}, {"endTime", "2100-01-01 00:00:00"},
                     {"ids", QJsonArray{QJsonObject{{"id", 701}}}}});
    EXPECT_EQ(Scores.value("errorCode").toInt(), 403);
    const QJsonObject Members = Two.Request({{"apiCode", 2017}, {"uid", Student2}, {"queryType", "list"},
                                             {"classesId", ClassTwo}, {"pageNum", 1}, {"pageSize", 9999}});
    EXPECT_EQ(Members.value("errorCode").toInt(), 0);
    EXPECT_EQ(Members.value("items").toArray().size(), 4);
    const QJsonObject Other = Two.Request({{"apiCode", 2017}, {"uid", Student2}, {"queryType", "list"},
                                           {"classesId", ClassThree}, {"pageNum", 1}, {"pageSize", 9999}});
    EXPECT_NE(Other.value("errorCode").toInt(), 0);
}
