// The exam home in the whole program: student1 logs in through the real login module,
// opens Exam from the menu (the real ModProva.so against vocendo-server with the demo
// school), sees the lists of every kind, the whole network's spoken exams, is refused the
// official exam already sat and the one whose result waits to be re-sent, opens a mock
// exam's welcome page with its outline, fetches its package and skips through it to
// its result page, reads the score sheet, and goes home (the host asks to switch, the
// module answers 10006). The home module is the host tests' recording module. Every screen is rendered to the test artefacts,
// refusals with the program's real message dialog over the window.

#include "BookIcon.h"
#include "CommonFunction.h"
#include "CustomMessage.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "Rectangle.h"
#include "ServiceFakes.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString Home = QStringLiteral("ModDomus.so");
constexpr qint64 Student1 = 30001;

// The program's message dialog, shown for real: each message is recorded, and while it is
// up the window is rendered with the dialog over it (under the name given for the next
// message), then the dialog is closed.
class TRenderingMessages : public ICustomMessage
{
public:
    QStringList Shown;
    QString NextShot;
    TMainForm* Form = nullptr;

    int MessageDialog(const QString& Msg, TMsgDlgButtons Buttons) override { return Real()->MessageDialog(Msg, Buttons); }
    void SetConfirmButtonText(const QString& Text) override { Real()->SetConfirmButtonText(Text); }
    void SetCancelButtonText(const QString& Text) override { Real()->SetCancelButtonText(Text); }
    void SetDoSomething(const TGetStrProc& Proc) override { Real()->SetDoSomething(Proc); }
    void SetMsgButtonText(const QString& Text) override { Real()->SetMsgButtonText(Text); }
    void SetMsgTitle(const QString& Text) override { Real()->SetMsgTitle(Text); }
    void SetMsgDescription(const QString& Text) override { Real()->SetMsgDescription(Text); }
    QString GetConfirmButtonText() const override { return {}; }
    QString GetCancelButtonText() const override { return {}; }
    QString GetMsgButtonText() const override { return {}; }
    QString GetMsgTitle() const override { return {}; }
    QString GetMsgDescription() const override { return {}; }
    void ShowMessage(const QString& Msg) override
    {
        Shown << Msg;
        const QString shot = NextShot;
        NextShot.clear();
        QTimer::singleShot(150, [this, shot] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (!shot.isEmpty() && Form) {
                QPixmap page = Form->grab();
                QPainter p(&page);
                p.fillRect(page.rect(), QColor(0, 0, 0, 90));
                const QPixmap box = dialog->grab();
                p.drawPixmap((page.width() - box.width()) / 2, (page.height() - box.height()) / 2, box);
                p.end();
                QDir().mkpath(QStringLiteral(SHOTS_DIR));
                page.save(QStringLiteral(SHOTS_DIR "/") + shot + QStringLiteral(".png"));
            }
            dialog->close();
        });
        Real()->ShowMessage(Msg);
    }

private:
    ICustomMessage* Real()
    {
        if (!FReal)
            FReal = std::make_unique<TCustomMessage>(Form);
        return FReal.get();
    }
    std::unique_ptr<TCustomMessage> FReal;
};

bool HomeShown(TProgramKit& Kit)
{
    for (const QString& event : Kit.FixtureEvents(Home))
        if (event.startsWith(QStringLiteral("CreateFrame")))
            return true;
    return false;
}

// The titles of the tiles in a list box.
QStringList Titles(TProgramKit& Kit, const QString& Box)
{
    QStringList titles;
    if (auto* box = Kit.Find<QScrollArea>(Box))
        for (TBookIconFrame* tile : box->findChildren<TBookIconFrame*>())
            titles << tile->GoodsName();
    titles.sort();
    return titles;
}

TBookIconFrame* Tile(TProgramKit& Kit, qint64 ExamId)
{
    return Kit.Find<TBookIconFrame>(QStringLiteral("ExamTile_%1").arg(ExamId));
}

// The requests the server received since Before of a code.
QList<QJsonObject> Since(TProgramKit& Kit, int Before, int Code)
{
    QList<QJsonObject> out;
    const QJsonArray all = Kit.ReceivedRequests();
    for (int i = Before; i < all.size(); ++i) {
        const QJsonObject r = all.at(i).toObject();
        if (r.value("apiCode").toInt() == Code)
            out << r.value("request").toObject();
    }
    return out;
}

// The outline titles of a demo paper, read from its source.
QStringList PaperTitles(qint64 PaperId)
{
    const QDir papers(QStringLiteral(EXAM_SEED_DIR "/papers"));
    for (const QString& name : papers.entryList({QStringLiteral("*.json")})) {
        QFile f(papers.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject source = QJsonDocument::fromJson(f.readAll()).object();
        if (source.value("examPaperId").toInteger() != PaperId)
            continue;
        QStringList titles;
        for (const QJsonValue& part : source.value("paper").toObject().value("content").toArray()) {
            const QJsonObject o = part.toObject();
            titles << (o.value("partType").toInt() == 10001 ? o.value("content") : o.value("title")).toString();
        }
        return titles;
    }
    return {};
}

} // namespace

TEST(ExamHomeRoad, ListsRefusalsWelcomePackageScoreSheetAndHome)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModProva")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    TProgramKit kit(options);
    auto messages = std::make_shared<TRenderingMessages>();
    kit.Hooks().Msg = messages;
    // A grade engine that is ready at once: this road starts no recording.
    kit.Hooks().MakeGradeEngine = [](bool) -> IAudioEnginePtr {
        auto engine = std::make_shared<TFakeEngine>();
        engine->Ready = true;
        return engine;
    };
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    messages->Form = kit.Form();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));

    // Exam from the menu; the home module is asked first and agrees.
    const int before = kit.ReceivedRequests().size();
    kit.ClearFixtureEvents(Home);
    ASSERT_TRUE(kit.Click(QStringLiteral("ExamIcon")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }));
    kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    ASSERT_TRUE(kit.WaitFor([&kit] {
        QWidget* frame = kit.Find(QStringLiteral("TExamMod"));
        return frame && frame->isVisible() && kit.Form()->ModuleHost()->LastModName() == QLatin1String("Exam");
    }));

    // The first request: the class scope of spoken and listening; both columns filled.
    ASSERT_TRUE(kit.WaitFor([&kit] {
        return Titles(kit, QStringLiteral("VertScrollBox_OfficialSpokenListen")).contains(QStringLiteral("听说综合考试"));
    }));
    QList<int> codes;
    const QJsonArray all = kit.ReceivedRequests();
    for (int i = before; i < all.size(); ++i)
        if (all.at(i).toObject().value("apiCode").toInt() != 1) // not the heartbeat
            codes << all.at(i).toObject().value("apiCode").toInt();
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(codes.first(), 1185);
    const QJsonObject first = Since(kit, before, 1185).first();
    EXPECT_EQ(first.value("objectType").toInt(), 1);
    EXPECT_EQ(first.value("objectId").toInt(-1), 0);
    EXPECT_EQ(first.value("isOral").toInt(-1), 0);
    EXPECT_EQ(Titles(kit, QStringLiteral("VertScrollBox_SimulatedSpokenListen")), QStringList{QStringLiteral("听说综合模拟")});
    EXPECT_TRUE(kit.Find(QStringLiteral("VertScrollBox_SimulatedSpokenListen"))->isVisible());
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_exam_home_SpokenListen")));

    // The other kinds, each asked for once, by their class scope.
    const QList<QPair<const char*, QString>> kinds = {
        {"Listen", QStringLiteral("新题型听力模拟")},
        {"SyncTraining", QStringLiteral("Unit 3 同步训练")},
        {"Spoken", QStringLiteral("口语模拟考试（一）")},
    };
    for (const auto& [kind, title] : kinds) {
        const int mark = kit.ReceivedRequests().size();
        ASSERT_TRUE(kit.Click(QStringLiteral("Text_Simulate") + QLatin1String(kind)));
        ASSERT_TRUE(kit.WaitFor([&kit, kind = kind, title = title] {
            return Titles(kit, QStringLiteral("VertScrollBox_Simulated") + QLatin1String(kind)).contains(title);
        })) << kind;
        ASSERT_EQ(Since(kit, mark, 1185).size(), 1) << kind;
        EXPECT_EQ(Since(kit, mark, 1185).first().value("objectType").toInt(), 1) << kind;
        EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_exam_home_") + QLatin1String(kind)));
    }
    EXPECT_EQ(Titles(kit, QStringLiteral("VertScrollBox_OfficialSpoken")),
              (QStringList{QStringLiteral("八年级口语单元测验"), QStringLiteral("八年级口语期中考试"),
                           QStringLiteral("八年级口语阶段测试")}));

    // The whole network's spoken exams.
    int mark = kit.ReceivedRequests().size();
    ASSERT_TRUE(kit.Click(QStringLiteral("CornerButton_SpokenNet")));
    ASSERT_TRUE(kit.WaitFor([&kit] {
        return Titles(kit, QStringLiteral("VertScrollBox_SimulatedSpoken")) == QStringList{QStringLiteral("全国口语模拟")};
    }));
    ASSERT_EQ(Since(kit, mark, 1185).size(), 1);
    EXPECT_EQ(Since(kit, mark, 1185).first().value("objectType").toInt(-1), 0);
    EXPECT_EQ(Since(kit, mark, 1185).first().value("isOral").toInt(), 1);
    EXPECT_TRUE(Titles(kit, QStringLiteral("VertScrollBox_OfficialSpoken")).isEmpty());
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_exam_home_SpokenNet")));

    // Back to the class (the bar is usable again a second after a click): the user's id.
    auto* classButton = kit.Find<QPushButton>(QStringLiteral("CornerButton_SpokenClass"));
    ASSERT_TRUE(kit.WaitFor([classButton] { return classButton->isEnabled(); }));
    mark = kit.ReceivedRequests().size();
    ASSERT_TRUE(kit.Click(classButton));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Tile(kit, 7002) != nullptr; }));
    EXPECT_EQ(Since(kit, mark, 1185).first().value("objectId").toInteger(), Student1);

    // The official exam student1 has sat: the server is asked, and refuses it.
    mark = kit.ReceivedRequests().size();
    messages->NextShot = QStringLiteral("e2e_exam_refused_sat");
    ASSERT_TRUE(kit.Click(Tile(kit, 7002)->IconImg()));
    ASSERT_TRUE(kit.WaitFor([&messages] { return !messages->Shown.isEmpty(); }));
    ASSERT_EQ(Since(kit, mark, 1135).size(), 1);
    EXPECT_EQ(Since(kit, mark, 1135).first().value("examId").toInt(), 7002);
    EXPECT_EQ(messages->Shown.takeFirst(),
              QStringLiteral("您已经完成了\"八年级口语期中考试\",此考试只能考一次,请选择别的考试"));
    EXPECT_TRUE(kit.Find(QStringLiteral("Panel_Home"))->isVisible());

    // Another official exam whose result waits to be re-sent: refused without asking.
    QDir().mkpath(kit.Path(QStringLiteral("Fail/Exam")));
    {
        QFile pending(kit.Path(QStringLiteral("Fail/Exam/%1-7003_x.spn").arg(Student1)));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write("pending\n");
    }
    mark = kit.ReceivedRequests().size();
    messages->NextShot = QStringLiteral("e2e_exam_refused_pending");
    ASSERT_TRUE(kit.Click(Tile(kit, 7003)->IconImg()));
    ASSERT_TRUE(kit.WaitFor([&messages] { return !messages->Shown.isEmpty(); }));
    EXPECT_EQ(messages->Shown.takeFirst(),
              QStringLiteral("您已经完成了\"八年级口语单元测验\",但您的考试成绩没有上传成功,可切换至首页进行补传"));
    kit.WaitFor([] { return false; }, 300);
    EXPECT_TRUE(Since(kit, mark, 1135).isEmpty()) << "nothing reaches the server";

    // A mock spoken exam: its paper is asked for and its welcome page shows the outline.
    mark = kit.ReceivedRequests().size();
    ASSERT_TRUE(kit.Click(Tile(kit, 7001)->IconImg()));
    auto* start = kit.Find<QPushButton>(QStringLiteral("CornerButton_ExamStart"));
    ASSERT_TRUE(kit.WaitFor([start] { return start->isVisible(); }));
    ASSERT_EQ(Since(kit, mark, 2079).size(), 1);
    const qint64 paperId = Since(kit, mark, 2079).first().value("examPaperId").toInteger();
    EXPECT_TRUE(paperId == 9001 || paperId == 9003) << paperId;
    EXPECT_EQ(kit.Find<QLabel>(QStringLiteral("Text_ExamName"))->text(), QStringLiteral("口语模拟考试（一）"));
    QList<QLabel*> outline = kit.Find(QStringLiteral("VertScrollBox_Title"))->findChildren<QLabel*>();
    std::sort(outline.begin(), outline.end(), [](QLabel* A, QLabel* B) { return A->y() < B->y(); });
    QStringList shown;
    for (QLabel* label : outline)
        shown << label->text();
    EXPECT_EQ(shown, PaperTitles(paperId) + QStringList{QString()});
    EXPECT_FALSE(kit.Find(QStringLiteral("Rectangle_ExamOfficialBackground"))->isVisible());
    kit.WaitFor([] { return false; }, 100);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_exam_welcome_mock")));

    // Start: the package comes through the transfer form into tmp/ExamPaper/, checked
    // against the paper's md5Code before the run starts. The student skips every part
    // ("下一大题" whenever it shows), so the run ends at once on its result page.
    QTimer skipper;
    skipper.setInterval(50);
    QObject::connect(&skipper, &QTimer::timeout, [&kit] {
        auto* next = kit.Find<QPushButton>(QStringLiteral("CornerButton_ExamNextPart"));
        if (next && next->isVisible())
            kit.Click(next);
    });
    skipper.start();
    ASSERT_TRUE(kit.Click(start));
    const QDir cache(kit.Path(QStringLiteral("tmp/ExamPaper")));
    ASSERT_TRUE(kit.WaitFor([&cache] { return !cache.entryList(QDir::Files).isEmpty(); }, 20000));
    ASSERT_EQ(cache.entryList(QDir::Files).size(), 1);
    const QString package = cache.filePath(cache.entryList(QDir::Files).first());
    ASSERT_EQ(Since(kit, mark, 13).size(), 1);
    EXPECT_EQ(QFileInfo(Since(kit, mark, 13).first().value("key").toString()).fileName(), QFileInfo(package).fileName());
    // The paper's md5Code, as a classmate's client gets it.
    TWireClient login, wire;
    ASSERT_TRUE(login.Connect(kit.Server().Port()));
    ASSERT_EQ(login.Login(QStringLiteral("student2"), QStringLiteral("study123"), 1).value("errorCode").toInt(-1), 0);
    ASSERT_TRUE(wire.Connect(kit.Server().Port2()));
    const QJsonObject paper = wire.Request({{"apiCode", 2079}, {"uid", 30002}, {"queryType", "single"}, {"examPaperId", paperId}});
    const QString md5Code = paper.value("items").toArray().first().toObject().value("md5Code").toString();
    ASSERT_FALSE(md5Code.isEmpty());
    ASSERT_TRUE(kit.WaitFor([&package, &md5Code] { return CalFileHash(MD5, package) == md5Code; }, 20000));
    EXPECT_EQ(CalFileHash(MD5, package), md5Code);

    // The result page's other-paper button, and the score sheet of spoken exams in
    // November 2024.
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find(QStringLiteral("Layout_Button"))->isVisible(); }, 30000));
    skipper.stop();
    ASSERT_TRUE(kit.Click(QStringLiteral("CornerButton_Other")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find(QStringLiteral("Panel_Home"))->isVisible(); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Label_ExamHomeQueryScore")));
    auto* from = kit.Find<QDateEdit>(QStringLiteral("DateEdit_Start"));
    auto* to = kit.Find<QDateEdit>(QStringLiteral("DateEdit_End"));
    ASSERT_TRUE(from && to);
    from->setDate(QDate(2024, 11, 1));
    to->setDate(QDate(2024, 11, 30));
    mark = kit.ReceivedRequests().size();
    ASSERT_TRUE(kit.Click(QStringLiteral("CornerButton_QuerySpoken")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find<QLabel>(QStringLiteral("Label_TotalPage"))->text() == "/1"; }));
    ASSERT_EQ(Since(kit, mark, 2085).size(), 1);
    const QJsonObject query = Since(kit, mark, 2085).first();
    EXPECT_EQ(query.value("startTime").toString(), QStringLiteral("2024-11-01 00:00:00"));
    EXPECT_EQ(query.value("endTime").toString(), QStringLiteral("2024-11-30 23:59:59"));
    EXPECT_EQ(query.value("isOral").toInt(), 1);
    EXPECT_EQ(kit.Find<QLabel>(QStringLiteral("Label_CurrentPage"))->text(), QStringLiteral("1"));
    QWidget* details = kit.Find(QStringLiteral("VertScrollBox_Details"));
    QList<QLabel*> orders = details->findChildren<QLabel*>(QStringLiteral("Label_Order"));
    ASSERT_EQ(orders.size(), 1);
    QWidget* row = orders.first()->parentWidget();
    EXPECT_EQ(orders.first()->text(), QStringLiteral("1"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("Label_ExamName"))->text(), QStringLiteral("八年级口语期中考试"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("Label_ExamType"))->text(), QStringLiteral("正式考试"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("Label_Score"))->text(), QStringLiteral("37.5"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("Label_Time"))->text(), QStringLiteral("2024-11-05 10:20:00"));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_exam_score_sheet")));

    // Home from the menu: the host asks, the idle module answers 10006, the host switches.
    kit.ClearFixtureEvents(Home);
    ASSERT_TRUE(kit.Click(QStringLiteral("HomeIcon")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return HomeShown(kit); }));
    EXPECT_EQ(kit.Find(QStringLiteral("TExamMod")), nullptr);
    EXPECT_EQ(kit.Form()->ModuleHost()->LastModName(), QStringLiteral("Home"));
    EXPECT_TRUE(messages->Shown.isEmpty()) << messages->Shown.join('\n').toStdString();

    // The road left no error of the exam module in the program's log.
    const QDir logs(kit.Path(QStringLiteral("Log")));
    ASSERT_FALSE(logs.entryList(QDir::Files).isEmpty()) << "the refusals were logged";
    for (const QString& name : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            for (const char* mark : {"error:TExamFrame", "error:Decode", "error:Exam.GetMsg", "error:exam",
                                     "error:Msg_HearPaper", "error:DownLoadResource"})
                EXPECT_FALSE(line.contains(QLatin1String(mark))) << line.toStdString();
    }
}
