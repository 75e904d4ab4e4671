// The student pages that show one figure in several places, in the whole program: the
// real login, home, personal centre, ranking and study modules against vocendo-server
// with the demo school. student1 logs in, and every page must show what the server
// stores:
// - the gold medals: the home page's school list, the honour card, the classmate card
//   (all time) and the class ranking of this month, counted from the stored results;
// - the honour level: the header, the honour card and the classmate card, the level of
//   the stored points in the server's level table;
// - the score curve, for the last month and for a year: the server's months, over the
//   range asked for;
// - the word book against the study report: every unit's completion is the server's
//   word progress, and a unit the report lists a word result of is not at 0%;
// - the class's good voices of this week: the class members' shared recordings the server
//   stores (the demo holds some).
// Every page is rendered to build/artefacts/screens/e2e_student_pages_*.png.

#include "Clock.h"
#include "ProgramKit.h"

#include "BookIcon.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint64 Student1 = 30001, Teacher1 = 20001, WordBook = 1301, Class1 = 2001;
const QString Name1 = QStringLiteral("李明");

QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

QString LabelIn(QWidget* Parent, const char* Name)
{
    auto* L = Parent ? Parent->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
    return L ? L->text() : QStringLiteral("<no %1>").arg(QLatin1String(Name));
}

// What the server stores for student1, read before the program logs in.
struct TTruth
{
    int Gold = 0;          // gold medals of all time
    int GoldThisMonth = 0; // of this month
    QString Level;         // the honour level of the points
    QHash<qint64, int> WordUnitPercent; // the word book's units, by the server's progress
    QStringList VoicesThisWeek;         // the class's shared recordings of this week, by key
};

class StudentPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options;
        Options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus"), QStringLiteral("ModAtrium"),
                           QStringLiteral("ModGradus"), QStringLiteral("ModLerna")};
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    bool WireLogIn(TWireClient& C, const char* User, const char* Password, int Type)
    {
        TWireClient First;
        return First.Connect(Kit->Server().Port()) &&
               First.Login(QLatin1String(User), QLatin1String(Password), Type).value("errorCode").toInt(-1) == 0 &&
               C.Connect(Kit->Server().Port2());
    }

    TTruth Truth()
    {
        TTruth T;
        // The medals, from the stored results of every point case that wins one.
        const QString Month = TClock::Today().toString(QStringLiteral("yyyy-MM"));
        for (const int Case : {3, 5, 7})
            for (const QJsonValue& V : Kit->Server()
                                           .Admin({{"cmd", "studyResults"}, {"uid", Student1}, {"pointCaseType", Case}})
                                           .value("items")
                                           .toArray())
                if (V.toObject().value("medalName").toString() == QStringLiteral("金奖章")) {
                    ++T.Gold;
                    T.GoldThisMonth += V.toObject().value("created").toString().startsWith(Month) ? 1 : 0;
                }
        TWireClient Pupil;
        if (!WireLogIn(Pupil, "student1", "study123", 1))
            return T;
        const double Points = Pupil.Request(Req(2015, Student1, {{"userId", Student1}}))
                                  .value("items").toArray().at(0).toObject().value("totalPoint").toDouble();
        for (const QJsonValue& V : Pupil.Request(Req(2089, Student1, {{"queryType", "list"}})).value("items").toArray()) {
            const QJsonObject L = V.toObject();
            if (T.Level.isEmpty() && L.value("min").toDouble() <= Points && Points <= L.value("max").toDouble())
                T.Level = L.value("levelName").toString();
        }
        const QJsonObject Progress = Pupil.Request(Req(2127, Student1, {{"userId", Student1}, {"bookId", WordBook}}));
        for (const QJsonValue& V : Progress.value("items").toArray()) {
            const QJsonObject U = V.toObject();
            const double Words = U.value("wordsCount").toDouble();
            if (Words > 0)
                T.WordUnitPercent.insert(U.value("unitId").toInteger(),
                                         int(std::nearbyint(U.value("completeCount").toDouble() / Words * 100)));
        }
        // The class's good voices: every member's shared lesson recordings of this week
        // (from Monday).
        const QDate Monday = TClock::Today().addDays(1 - TClock::Today().dayOfWeek());
        const QString WeekStart = Monday.toString(QStringLiteral("yyyy-MM-dd"));
        for (const QJsonValue& M : Pupil.Request(Req(2017, Student1, {{"queryType", "list"}, {"classesId", Class1},
                                                                      {"pageNum", 1}, {"pageSize", 9999}}))
                                       .value("items").toArray())
            for (const int Case : {5, 7})
                for (const QJsonValue& V : Kit->Server()
                                               .Admin({{"cmd", "studyResults"}, {"uid", M.toObject().value("studentId")},
                                                       {"pointCaseType", Case}})
                                               .value("items").toArray())
                    if (const QJsonObject R = V.toObject();
                        !R.value("voiceKey").toString().isEmpty() && R.value("created").toString() >= WeekStart)
                        T.VoicesThisWeek << R.value("voiceKey").toString();
        T.VoicesThisWeek.sort();
        // The program's login that follows takes the session over.
        Pupil.Close();
        return T;
    }

    // The server's months of student1's curve for a range, asked by the class's teacher.
    QStringList ServerMonths(const QString& Start, const QString& End)
    {
        TWireClient Teacher;
        if (!WireLogIn(Teacher, "teacher1", "teach123", 2))
            return {QStringLiteral("<no login>")};
        QStringList Out;
        for (const QJsonValue& V : Teacher.Request(Req(1059, Teacher1, {{"queryTarget", "student"}, {"studentId", Student1},
                                                                        {"startTime", Start}, {"endTime", End}}))
                                       .value("items").toArray()) {
            const QJsonObject M = V.toObject();
            Out << QStringLiteral("%1-%2-01 %3 %4")
                       .arg(M.value("myYear").toInt())
                       .arg(M.value("myMonth").toInt(), 2, 10, QLatin1Char('0'))
                       .arg(M.value("maxScore").toDouble())
                       .arg(M.value("avgScore").toDouble());
        }
        return Out;
    }

    template <class T = QWidget> T* In(const char* Page, const QString& Name) const
    {
        QWidget* P = Kit->Find(QLatin1String(Page));
        return P ? P->findChild<T*>(Name) : nullptr;
    }
    bool Shown(QWidget* W) const { return W && W->isVisible(); }

    // The row of a list (rows named Prefix0, Prefix1, ...) whose NameLabel is Name.
    QWidget* RowOf(const QString& Prefix, const QString& Name) const
    {
        for (int i = 0; i < 40; ++i)
            if (QWidget* R = Kit->Find(Prefix + QString::number(i)); R && LabelIn(R, "NameLabel") == Name)
                return R;
        return nullptr;
    }

    // The curve page's query for a range: what the chart shows then.
    QStringList CurveFor(const QDate& Start, const QDate& End)
    {
        In<QDateEdit>("TCenterMod", QStringLiteral("EndDate"))->setDate(End);
        In<QDateEdit>("TCenterMod", QStringLiteral("StartDate"))->setDate(Start);
        const int Asked = Kit->Received(1059).size();
        Kit->Click(In("TCenterMod", QStringLiteral("ConfirmSearch")));
        Kit->WaitFor([&] {
            return Kit->Received(1059).size() > Asked && In("TCenterMod", QStringLiteral("ConfirmSearch"))->isEnabled();
        });
        Kit->ClearMessages();
        return In("TCenterMod", QStringLiteral("ScoreCurvePanel"))->property("Values").toStringList();
    }

    std::unique_ptr<TProgramKit> Kit;
};

} // namespace

TEST_F(StudentPages, FiguresThatShowInSeveralPlacesAgreeWithTheServer)
{
    const TTruth T = Truth();
    ASSERT_GT(T.Gold, 0) << "the demo's results hold gold medals";
    ASSERT_FALSE(T.Level.isEmpty());
    ASSERT_FALSE(T.WordUnitPercent.isEmpty());

    // ---- home: the header's level, the school's gold list ----
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(Kit->WaitFor([&] { return RowOf(QStringLiteral("GoldRank"), Name1) != nullptr; }, 20000));
    QWidget* User = Kit->Find(QStringLiteral("UserLayout"));
    EXPECT_EQ(LabelIn(User, "LevelLabel"), T.Level) << "the header";
    EXPECT_EQ(LabelIn(RowOf(QStringLiteral("GoldRank"), Name1), "CountLabel"), QString::number(T.Gold)) << "home";
    Kit->Screenshot(QStringLiteral("e2e_student_pages_home"));

    // ---- the personal centre: honour card, classmate card, curve ----
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Center")));
    ASSERT_TRUE(Kit->WaitFor(
        [&] { return Shown(In("TCenterMod", QStringLiteral("ProgressBar1"))) && In("TCenterMod", QStringLiteral("classmate0")); },
        20000));
    QWidget* Card = In("TCenterMod", QStringLiteral("classmate0"));
    ASSERT_EQ(LabelIn(Card, "TrueName"), QStringLiteral("姓名：") + Name1);
    EXPECT_EQ(LabelIn(Card, "CupLabel"), QString::number(T.Gold)) << "the classmate card";
    EXPECT_EQ(LabelIn(Card, "LevelLabel"), T.Level) << "the classmate card";
    QWidget* Centre = Kit->Find(QStringLiteral("TCenterMod"));
    EXPECT_EQ(LabelIn(Centre, "HGoldMedal"), QString::number(T.Gold)) << "the honour card";
    EXPECT_EQ(LabelIn(Centre, "CurLevelName"), T.Level) << "the honour card";
    Kit->Screenshot(QStringLiteral("e2e_student_pages_centre"));

    ASSERT_TRUE(Kit->Click(In("TCenterMod", QStringLiteral("ScoreCurveRect"))));
    ASSERT_TRUE(Kit->WaitFor([&] { return Shown(In("TCenterMod", QStringLiteral("ScoreCurveLayout"))); }));
    const QDate Today = TClock::Today();
    const auto Day = [](const QDate& D, const char* Time) {
        return D.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + QLatin1String(Time);
    };
    for (const QDate& Start : {Today.addDays(-30), Today.addYears(-1)}) {
        const QStringList Shown = CurveFor(Start, Today);
        EXPECT_EQ(Shown, ServerMonths(Day(Start, "00:00:00"), Day(Today, "23:59:59"))) << Start.toString().toStdString();
        EXPECT_FALSE(Shown.isEmpty()) << "the demo's results lie in the last month";
        QWidget* Curve = In("TCenterMod", QStringLiteral("ScoreCurvePanel"));
        EXPECT_EQ(Curve->property("FirstMonth").toString(), Start.toString(QStringLiteral("yyyy-MM")));
        EXPECT_EQ(Curve->property("LastMonth").toString(), Today.toString(QStringLiteral("yyyy-MM")));
        Kit->Screenshot(QStringLiteral("e2e_student_pages_curve_%1").arg(Start.daysTo(Today)));
    }
    ASSERT_TRUE(Kit->Click(In("TCenterMod", QStringLiteral("ScoreCurveBackButton"))));

    // ---- the class's good voices of this week, the class ranking of this month ----
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Rank")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Find(QStringLiteral("CGRank0")) && Kit->Find(QStringLiteral("DisableRect"))->isHidden(); },
                             15000));
    ASSERT_FALSE(T.VoicesThisWeek.isEmpty()) << "the demo's class shares recordings";
    Kit->WaitFor([&] { return Kit->Find(QStringLiteral("CVRank%1").arg(T.VoicesThisWeek.size() - 1)) != nullptr; }, 5000);
    int VoiceRows = 0;
    while (Kit->Find(QStringLiteral("CVRank%1").arg(VoiceRows)))
        ++VoiceRows;
    EXPECT_EQ(VoiceRows, T.VoicesThisWeek.size()) << "the week's good voices";
    const int Asked = Kit->Received(1065).size();
    QTest::mousePress(Kit->Find(QStringLiteral("GoldToggleRect")), Qt::LeftButton);
    ASSERT_TRUE(Kit->WaitFor([&] {
        return Kit->Received(1065).size() > Asked && Kit->Received(1065).last().value("timeType").toString() == "month" &&
               Kit->Find(QStringLiteral("DisableRect"))->isHidden();
    }, 10000));
    Kit->WaitFor([&] { return RowOf(QStringLiteral("CGRank"), Name1) != nullptr; }, 3000);
    const QString Ranked = T.GoldThisMonth > 0 ? LabelIn(RowOf(QStringLiteral("CGRank"), Name1), "ScoreLabel") : QString();
    EXPECT_EQ(Ranked, T.GoldThisMonth > 0 ? QString::number(T.GoldThisMonth) : QString()) << "the month's ranking";
    Kit->Screenshot(QStringLiteral("e2e_student_pages_rank"));

    // ---- the word book against the study report ----
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Study")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Find(QStringLiteral("Text_MyBookWord")) != nullptr; }, 15000));
    ASSERT_TRUE(Kit->Click(QStringLiteral("Text_MyBookWord")));
    TBookIconFrame* Tile = nullptr;
    ASSERT_TRUE(Kit->WaitFor([&] {
        if (auto* Box = Kit->Find<QScrollArea>(QStringLiteral("VertScrollBox_MyBookWord")))
            for (TBookIconFrame* F : Box->widget()->findChildren<TBookIconFrame*>())
                if (F->lessonName() == QStringLiteral("Vocendo 单词 八年级") || F->GoodsName() == QStringLiteral("Vocendo 单词 八年级"))
                    Tile = F;
        return Tile != nullptr;
    }, 15000));
    ASSERT_TRUE(Kit->Click(Tile->IconImg()));
    QHash<QString, int> Percent; // unit title -> completion shown
    ASSERT_TRUE(Kit->WaitFor([&] {
        Percent.clear();
        for (int k = 0; k < 5; ++k)
            if (QWidget* P = Kit->Find(QStringLiteral("LessonDisplays%1").arg(k)))
                Percent.insert(LabelIn(P, "Label_Title"),
                               LabelIn(P, "Text_Percent").remove(QStringLiteral("完成度")).remove(QLatin1Char('%')).toInt());
        return Percent.size() == T.WordUnitPercent.size() && Kit->Received(2127).size() > 0;
    }, 20000));
    QList<int> ServerPercents = T.WordUnitPercent.values(), ShownPercents = Percent.values();
    std::sort(ServerPercents.begin(), ServerPercents.end());
    std::sort(ShownPercents.begin(), ShownPercents.end());
    EXPECT_EQ(ShownPercents, ServerPercents) << "the word book is the server's progress";
    Kit->Screenshot(QStringLiteral("e2e_student_pages_word_book"));

    ASSERT_TRUE(Kit->Click(QStringLiteral("Button_Return")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Shown(Kit->Find(QStringLiteral("Label_StudyHomeQueryScore"))); }));
    ASSERT_TRUE(Kit->Click(QStringLiteral("Label_StudyHomeQueryScore")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Find(QStringLiteral("StudyScoreQueryFrame")) != nullptr; }));
    // It opens on today, which holds no result of the demo: the page says so.
    EXPECT_EQ(Kit->Find<QDateEdit>(QStringLiteral("DateEdit_Start"))->date(), Today);
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Query")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Shown(Kit->Find(QStringLiteral("Label_EmptyRange"))); }, 10000));
    EXPECT_EQ(LabelIn(Kit->Find(QStringLiteral("StudyScoreQueryFrame")), "Label_TotalPage"), QStringLiteral("/0"));
    Kit->Screenshot(QStringLiteral("e2e_student_pages_report_empty"));
    Kit->Find<QDateEdit>(QStringLiteral("DateEdit_Start"))->setDate(Today.addYears(-1));
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Query")));
    QStringList WordUnits;
    for (int Page = 0; Page < 10; ++Page) {
        const int Before = Kit->Received(1061).size();
        ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Find(QStringLiteral("StudyScoreLine0")) != nullptr; }, 10000));
        QWidget* Report = Kit->Find(QStringLiteral("StudyScoreQueryFrame"));
        for (int i = 0; i < 10; ++i)
            if (QWidget* Line = Report->findChild<QWidget*>(QStringLiteral("StudyScoreLine%1").arg(i));
                Line && LabelIn(Line, "Label1_StudyType") == QStringLiteral("单词"))
                WordUnits << LabelIn(Line, "Label_LessonName");
        if (Page == 0) {
            EXPECT_FALSE(Shown(Kit->Find(QStringLiteral("Label_EmptyRange"))));
            Kit->Screenshot(QStringLiteral("e2e_student_pages_report"));
        }
        const QString Current = LabelIn(Report, "Label_CurrentPage");
        if (LabelIn(Report, "Label_TotalPage") == QLatin1Char('/') + Current)
            break;
        ASSERT_TRUE(Kit->Click(QStringLiteral("Button_NextPage")));
        ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(1061).size() > Before; }));
        Kit->WaitFor([&] { return LabelIn(Report, "Label_CurrentPage") != Current; }, 10000);
    }
    ASSERT_FALSE(WordUnits.isEmpty()) << "the demo holds word results";
    for (const QString& Unit : WordUnits) {
        ASSERT_TRUE(Percent.contains(Unit)) << Unit.toStdString();
        EXPECT_GT(Percent.value(Unit), 0) << Unit.toStdString() << ": a word result, yet no word done";
    }
}
