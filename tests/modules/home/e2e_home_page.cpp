// The home page in the whole program: the real login and home modules, the host tests'
// recording modules as study and exam, vocendo-server on port 0. The server gets a small
// extra seed first (a lesson homework of teacher1 for 八年级(2)班 starting today, an
// official class exam starting tomorrow, an announcement to the class), and student2
// stores three study results (readings of the homework's second lesson) through a wire
// client as the study module sends them, with the scorer's results on learner recordings. Then student2 logs in through the login
// screen and walks the page: the load to "HomeOK", the cards, the carousel, the rank
// lists against the server's own, a course tile, a homework card, the exam card and the
// details panel. A teacher's page shows its own assignments without state labels.

#include "Clock.h"
#include "ProgramKit.h"

#include "CustomClass_Vxk.h"
#include "HostDispatcher.h"
#include "MainUnit.h"
#include "ModuleHost.h"

#include <QDate>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Study = QStringLiteral("ModLerna.so");
const QString Exam = QStringLiteral("ModProva.so");
constexpr qint64 ClassTwo = 2001, Teacher1 = 20001, Unit1 = 12011, Lesson1 = 120111, Lesson2 = 120112;
constexpr qint64 NewHomework = 4301, TomorrowExam = 4401;
const QString HomeworkText = QStringLiteral("朗读第一课，注意连读");

QString Day(int Offset, const char* Time)
{
    return TClock::Today().addDays(Offset).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QLatin1String(Time);
}

bool Write(const QString& Path, const QJsonObject& Object)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(Object).toJson()) > 0;
}

// The rows the teacher's requests will write later, as a seed folder of the server's layout.
QString WriteExtraSeed(const QString& Root)
{
    const QJsonObject homework{{"id", NewHomework},
                               {"teacherUid", Teacher1},
                               {"assignType", "L"},
                               {"content", HomeworkText},
                               {"start", "today+0 00:00:01"},
                               {"end", "today+3 23:59:59"},
                               {"created", "today+0 00:00:01"},
                               {"classes", QJsonArray{ClassTwo}},
                               {"details", QJsonArray{QJsonObject{{"id", 43011}, {"unitId", Unit1},
                                                                  {"lessonId", Lesson1}, {"assignType", "L"}},
                                                      QJsonObject{{"id", 43012}, {"unitId", Unit1},
                                                                  {"lessonId", Lesson2}, {"assignType", "L"}}}}};
    const QJsonObject exam{{"examId", TomorrowExam},      {"examType", "O"},
                           {"isOral", 1},                 {"title", "八年级口语月考"},
                           {"description", "认真作答"},   {"objectType", 1},
                           {"objectId", 0},               {"startTime", Day(1, "08:00:00")},
                           {"endTime", Day(2, "18:00:00")}, {"papers", QJsonArray{9001}},
                           {"classes", QJsonArray{ClassTwo}}, {"creator", Teacher1},
                           {"created", Day(0, "00:00:02")}};
    const QJsonObject announcement{{"id", 5101},         {"teacherUid", Teacher1}, {"title", "明天早读"},
                                   {"content", "明天七点半早读。"}, {"created", "today+0 07:00:00"},
                                   {"classes", QJsonArray{ClassTwo}}};
    const bool written =
        Write(Root + "/study/e2e-homework.json", {{"assignments", QJsonArray{homework}}}) &&
        Write(Root + "/exam/e2e-exams.json", {{"exams", QJsonArray{exam}}}) &&
        Write(Root + "/home/e2e-announcements.json", {{"announcements", QJsonArray{announcement}}});
    return written ? Root : QString();
}

// The scorer's result on a learner recording, as the grade engine hands it to the study module.
QJsonObject Score(const QString& Wav, const QString& Text)
{
    QProcess tool;
    tool.start(QStringLiteral(SKEGN_SCORE_TOOL), {"--core", "sent.eval", "--text", Text, Wav});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
}

// Three readings of lesson 2 by student2 (half the new homework: it stays undone), each in request 41's form of the study module.
bool StoreThreeReadings(TServerProcess& Server, QString* Why)
{
    TWireClient client;
    if (!client.Connect(Server.Port())) {
        *Why = QStringLiteral("no connection");
        return false;
    }
    const QJsonObject login = client.Login(QStringLiteral("student2"), QStringLiteral("study123"), 1);
    const qint64 uid = login.value("uid").toInteger();
    const QList<QPair<const char*, const char*>> recordings{
        {"000010149", "BOB LIVES IN CAIRO NOW"}, {"000050024", "BILLY LOVES AMERICA"}, {"000050047", "SIX FIVE THREE"}};
    for (const auto& [name, text] : recordings) {
        const QJsonObject result =
            Score(QStringLiteral(LEARNER_SPEECH_DIR "/wav/%1.wav").arg(QLatin1String(name)), QLatin1String(text));
        const QJsonObject scores = result.value("result").toObject();
        if (scores.isEmpty()) {
            *Why = QStringLiteral("the scorer gave no result for ") + QLatin1String(name);
            return false;
        }
        TeduPartScore part;
        part.Setuid(uid);
        part.SetachiveType(QStringLiteral("L"));
        part.SetpointCaseType(5);
        part.SetobjectId(Lesson2);
        part.Setscore(scores.value("overall").toDouble());
        part.Setaccuracy(scores.value("pronunciation").toInt());
        part.Setfluent(scores.value("fluency").toInt());
        part.Setintegrity(scores.value("integrity").toInt());
        const QJsonObject content{{"achiveType", "L"}, {"partcount", 1}, {"parts", QJsonArray{result}}};
        part.Setcontent(QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
        if (!client.SendRaw(part.AsString().toUtf8() + "$_")) {
            *Why = QStringLiteral("not sent");
            return false;
        }
        const auto reply = client.Next(10000);
        if (!reply || reply->value("apiCode").toInt() != 42 || reply->value("errorCode").toInt() != 0) {
            *Why = QStringLiteral("refused: ") + QString::fromUtf8(QJsonDocument(reply.value_or(QJsonObject())).toJson());
            return false;
        }
    }
    return true;
}

// The school's study list as the server ranks it (page 1), asked by student4 (student3 must first change the password).
QJsonArray ServerStudyList(TServerProcess& Server)
{
    TWireClient client;
    if (!client.Connect(Server.Port()))
        return {};
    const QJsonObject login = client.Login(QStringLiteral("student4"), QStringLiteral("study123"), 1);
    const qint64 uid = login.value("uid").toInteger();
    const QJsonObject reply = client.Request({{"apiCode", 1065}, {"uid", uid}, {"userId", uid}, {"classesId", 0},
                                              {"listType", 1}, {"pageNum", 1}, {"pageSize", 10}});
    return reply.value("items").toArray();
}

int CountOf(const QJsonArray& Items, const QString& Name)
{
    for (const QJsonValue& v : Items)
        if (v.toObject().value("truename").toString() == Name)
            return v.toObject().value("numCount").toInt();
    return 0;
}

QString LabelText(QWidget* Parent, const char* Name)
{
    auto* label = Parent ? Parent->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
    return label ? label->text() : QString();
}

void Hover(QWidget* W)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(W, &enter);
}

bool HomeLoaded(TProgramKit& Kit)
{
    return Kit.Form()->ModuleHost()->HomeLoaded() && Kit.Find(QStringLiteral("HLesson0")) != nullptr;
}

// The first event of the recording module File that holds Part, as JSON; empty when none.
QJsonObject FixtureMessage(TProgramKit& Kit, const QString& File, const QString& Part)
{
    for (const QString& event : Kit.FixtureEvents(File))
        if (event.startsWith(QStringLiteral("ReceiveMsg ")) && event.contains(Part))
            return QJsonDocument::fromJson(event.mid(11).toUtf8()).object();
    return {};
}

// Home from a recording module: the host asks it (10005) and it agrees (10006).
bool GoHome(TProgramKit& Kit, const QString& From)
{
    Kit.ClearFixtureEvents(From);
    if (!Kit.Click(QStringLiteral("HomeIcon")))
        return false;
    if (!Kit.WaitFor([&] { return Kit.FixtureReceived(From, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(From, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&] { return Kit.Form()->ModuleHost()->ModName() == QLatin1String("Home") && HomeLoaded(Kit); }, 20000);
}

TProgramKitOptions Options(const QString& Seed)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModLerna"), QStringLiteral("ModProva")};
    options.ServerArguments = {QStringLiteral("--seed-extra"), Seed};
    return options;
}

} // namespace

TEST(HomeRoad, AStudentsPageLoadsShowsTheSchoolAndOpensWhatItOffers)
{
    QTemporaryDir seedFolder;
    const QString seed = WriteExtraSeed(seedFolder.path());
    ASSERT_FALSE(seed.isEmpty());
    TProgramKit kit(Options(seed));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();

    const int before = CountOf(ServerStudyList(kit.Server()), QStringLiteral("张华"));
    QString why;
    ASSERT_TRUE(StoreThreeReadings(kit.Server(), &why)) << why.toStdString();
    const QJsonArray ranking = ServerStudyList(kit.Server());
    ASSERT_FALSE(ranking.isEmpty());

    // The login: the page loads, the overlay leaves, the host hears "HomeOK" and its
    // engine check, which waits for it, is done well inside its bound.
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student2"), QStringLiteral("study123")));
    ASSERT_TRUE(kit.WaitFor([&] { return HomeLoaded(kit); }, 20000));
    EXPECT_FALSE(kit.Find(QStringLiteral("DisableRect"))->isVisible()) << "the overlay left";
    ASSERT_TRUE(kit.WaitFor([&] { return kit.Form()->Dispatcher()->EngineCheckDone(); }, 20000));
    EXPECT_FALSE(kit.Messages().contains(QStringLiteral("2002 Error;"), Qt::CaseSensitive));

    // Column 1's first card: the new homework, its dates, not done.
    QWidget* card = kit.Find(QStringLiteral("HLesson0"));
    EXPECT_EQ(LabelText(card, "HomeworkNoteLabel"), QStringLiteral("1. ") + HomeworkText);
    const QString today = TClock::Today().toString(QStringLiteral("yyyy/MM/dd"));
    const QString end = TClock::Today().addDays(3).toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(LabelText(card, "HomeworkTimeLabel"), today + QStringLiteral(" 00:00~") + end + QStringLiteral(" 23:59"));
    EXPECT_EQ(LabelText(card, "FinishLabel"), QStringLiteral("未完成"));

    // The carousel shows message 0's picture, fetched through a 13 into tmp/.
    EXPECT_FALSE(kit.Received(13).isEmpty());
    EXPECT_FALSE(QDir(kit.Path(QStringLiteral("tmp"))).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());

    // The study list is the server's, student2's count up by three; the unread circle
    // counts the class's announcement and the demo teacher's two.
    EXPECT_EQ(CountOf(ranking, QStringLiteral("张华")), before + 3);
    for (int i = 0; i < ranking.size(); ++i) {
        QWidget* row = kit.Find(QStringLiteral("StudyRank%1").arg(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_TRUE(row->isVisible()) << i;
        EXPECT_EQ(LabelText(row, "NameLabel"), ranking[i].toObject().value("truename").toString()) << i;
        EXPECT_EQ(LabelText(row, "CountLabel"), QString::number(ranking[i].toObject().value("numCount").toInt())) << i;
    }
    EXPECT_TRUE(kit.Find(QStringLiteral("Circle1"))->isVisible());
    EXPECT_EQ(kit.Find<QLabel>(QStringLiteral("CircleLabel1"))->text(), QStringLiteral("3"));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_home_page")));

    // A downward scroll asks the list's page 2.
    kit.Find<QScrollArea>(QStringLiteral("RankScroll1"))->verticalScrollBar()->setValue(30);
    ASSERT_TRUE(kit.WaitFor([&] {
        for (const QJsonObject& r : kit.Received(1065))
            if (r.value("pageNum").toInt() == 2 && r.value("listType").toInt() == 1)
                return true;
        return false;
    }));

    // Course tile 0: the host asks the page to let go, it agrees, and the study module gets
    // the course.
    QWidget* tile = kit.Find(QStringLiteral("RecommandIcon0"));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->isVisible()) << "student2's class holds a course";
    QWidget* icon = tile->findChild<QWidget*>(QStringLiteral("IconImg"));
    ASSERT_NE(icon, nullptr);
    QTest::mousePress(icon, Qt::LeftButton);
    QTest::mouseRelease(icon, Qt::LeftButton);
    ASSERT_TRUE(kit.WaitFor([&] { return !FixtureMessage(kit, Study, QStringLiteral("10002")).isEmpty(); }));
    const QJsonObject course = FixtureMessage(kit, Study, QStringLiteral("10002"));
    EXPECT_GT(course.value("lessonId").toInteger(), 0);
    EXPECT_EQ(course.value("isUsually").toInt(), 1);
    EXPECT_EQ(kit.Form()->ModuleHost()->ModName(), QStringLiteral("Study")) << "the page let go (10006)";
    EXPECT_TRUE(kit.FixtureEvents(Study).join('\n').contains(QStringLiteral("CreateFrame")));

    // Home again: the lesson card asks the server's time, then opens the homework in study.
    ASSERT_TRUE(GoHome(kit, Study));
    const int timeChecks = kit.Received(1129).size();
    ASSERT_TRUE(kit.Click(kit.Find(QStringLiteral("HLesson0"))));
    ASSERT_TRUE(kit.WaitFor([&] { return kit.Received(1129).size() > timeChecks; }));
    ASSERT_TRUE(kit.WaitFor([&] { return !FixtureMessage(kit, Study, QStringLiteral("10000")).isEmpty(); }));
    const QJsonObject open = FixtureMessage(kit, Study, QStringLiteral("10000"));
    EXPECT_EQ(open.value("assignType").toString(), QStringLiteral("L"));
    EXPECT_EQ(open.value("unitId").toInteger(), Unit1);
    EXPECT_EQ(open.value("content").toObject().value("assignmentId").toInteger(), NewHomework);

    // The exam starts tomorrow: its card says so and opens nothing.
    ASSERT_TRUE(GoHome(kit, Study));
    QWidget* examCard = nullptr;
    for (int i = 0; i < 20 && !examCard; ++i) {
        QWidget* c = kit.Find(QStringLiteral("HExam%1").arg(i));
        if (c && LabelText(c, "HomeworkNoteLabel").contains(QStringLiteral("八年级口语月考")))
            examCard = c;
    }
    ASSERT_NE(examCard, nullptr);
    kit.ClearMessages();
    kit.ClearFixtureEvents(Exam);
    const int checks = kit.Received(1129).size();
    ASSERT_TRUE(kit.Click(examCard));
    ASSERT_TRUE(kit.WaitFor([&] { return !kit.Messages().isEmpty(); }));
    EXPECT_EQ(kit.Received(1129).size(), checks + 1);
    EXPECT_TRUE(kit.Messages().first().startsWith(QStringLiteral("此正式考试还未开始哦，"))) << kit.Messages().first().toStdString();
    Pump(200);
    EXPECT_TRUE(kit.FixtureEvents(Exam).isEmpty());
    EXPECT_EQ(kit.Form()->ModuleHost()->ModName(), QStringLiteral("Home"));

    // "详情" of the lesson column: the assignment with its score line.
    Hover(kit.Find(QStringLiteral("HomeworkRect1")));
    ASSERT_TRUE(kit.Click(QStringLiteral("HomeworkDetailButton")));
    ASSERT_TRUE(kit.WaitFor([&] {
        for (int i = 0; i < 12; ++i) {
            const QString text = LabelText(kit.Find(QStringLiteral("htDetails%1").arg(i)), "ContentDetailsLabel");
            if (text.contains(HomeworkText) && text.contains(QStringLiteral("平均分：")) &&
                text.contains(QStringLiteral("完成度：1/2")))
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_home_details")));
}

TEST(HomeRoad, ATeachersPageListsItsOwnAssignmentsWithoutStates)
{
    QTemporaryDir seedFolder;
    const QString seed = WriteExtraSeed(seedFolder.path());
    ASSERT_FALSE(seed.isEmpty());
    TProgramKit kit(Options(seed));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    ASSERT_TRUE(kit.WaitFor([&] { return HomeLoaded(kit); }, 20000));
    QWidget* card = kit.Find(QStringLiteral("HLesson0"));
    EXPECT_EQ(LabelText(card, "HomeworkNoteLabel"), QStringLiteral("1. ") + HomeworkText);
    EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("FinishLabel"))->isHidden());
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_home_teacher")));
}

// The real exam module behind the home page: an exam homework card opens that exam's
// welcome page, not the exam area's first tab.
TEST(HomeRoad, AnExamHomeworkOpensItsExam)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus"), QStringLiteral("ModProva")};
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(kit.WaitFor([&] { return HomeLoaded(kit); }, 20000));

    // The demo's mock listening exam for the class, open since long.
    const QString title = QStringLiteral("听力专项练习");
    QWidget* card = nullptr;
    for (int i = 0; i < 30 && !card; ++i) {
        QWidget* c = kit.Find(QStringLiteral("HExam%1").arg(i));
        if (c && LabelText(c, "HomeworkNoteLabel").endsWith(QStringLiteral(". ") + title))
            card = c;
    }
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(kit.Click(card));
    ASSERT_TRUE(kit.WaitFor(
        [&] {
            QWidget* welcome = kit.Find(QStringLiteral("Rectangle_ExamWelcome"));
            return kit.Form()->ModuleHost()->ModName() == QLatin1String("Exam") && welcome && welcome->isVisible();
        },
        20000));
    EXPECT_EQ(kit.Find<QLabel>(QStringLiteral("Text_ExamName"))->text(), title);
    EXPECT_TRUE(kit.WaitFor([&] {
        auto* start = kit.Find(QStringLiteral("CornerButton_ExamStart"));
        return start && start->isVisible();
    }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_home_exam_jump")));
    const QStringList log = QDir(kit.Path(QStringLiteral("Log"))).entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& name : log) {
        QFile f(kit.Path(QStringLiteral("Log/") + name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("TeduLastAssignMent.SetJson")) << name.toStdString();
    }
}
