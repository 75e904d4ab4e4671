// The re-send run on the home page, offscreen (HomeKit.h): the question once the page
// has loaded ("HomeOK"), asked through the real message dialog; the replies through the
// page's dispatcher; the host's close request during a wait; the re-judging frame over
// the module area with a real answer package. The question and the frame are rendered
// to build/artefacts/screens to be looked at.

#include "HomeKit.h"
#include "ResendKit.h"

#include "CustomClass_Vxk.h"
#include "CustomMessage.h"
#include "ExamJsonText.h"
#include "JclArchive.h"
#include "ProgramSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs Act on the modal message dialog once it is on screen (bounded).
void WhenDialogShown(std::function<void(QWidget*)> Act)
{
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, tries, Act = std::move(Act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("MyMessageForm")) {
            timer->stop();
            timer->deleteLater();
            Act(dialog);
        } else if (++*tries > 600) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no message dialog came up";
        }
    });
    timer->start(5);
}

void LoadPage(THomeKit& Kit)
{
    Kit.GiveUser();
    Kit.Reply(UserCardReply());
    Kit.Reply(HomePageReply(0, 0));
}

} // namespace

TEST(HomeResendPage, AsksOnceLoadedSendsAndLeavesOnTheHostsRequest)
{
    THomeKit kit;
    const QString Stypt = QStringLiteral("Fail/Study/30001-240315093012-120111.stypt");
    TeduPartScore score;
    score.Setuid(THomeKit::StudentUid);
    score.SetachiveType("L");
    score.SetpointCaseType(5);
    score.SetobjectId(120111);
    score.Setscore(88);
    QDir().mkpath(kit.Path("Fail/Study"));
    ASSERT_TRUE(score.SaveToUTF8File(kit.Path(Stypt)));
    auto messages = std::make_shared<TCustomMessage>(&kit.Parent);
    kit.Module.SetMsgForm(messages);

    bool shot = false;
    QString asked;
    WhenDialogShown([&](QWidget* Dialog) {
        asked = Dialog->findChild<QLabel*>("MsgLabel") ? Dialog->findChild<QLabel*>("MsgLabel")->text() : QString();
        // The page has loaded before the question: "HomeOK" went out.
        EXPECT_EQ(kit.JobsWith("HomeOK").size(), 1);
        shot = SaveShot(Dialog, QStringLiteral("home-resend-question"));
        Dialog->findChild<QPushButton*>("ConfirmButton")->click();
    });
    LoadPage(kit);
    ASSERT_TRUE(WaitUntil([&] { return kit.SentCount(41) == 1; }, 5000));
    EXPECT_TRUE(shot);
    EXPECT_EQ(asked, QStringLiteral("有未上传的成绩或音频，是否上传？"));
    EXPECT_EQ(kit.Frame()->Exit().WorkState, 1);
    EXPECT_EQ(kit.SentWith(41).at(0).value("objectId").toInt(), 120111);

    // Taken: the file goes.
    kit.Reply(QJsonObject{{"apiCode", 42}, {"errorCode", 0}, {"achivementId", 4294967301LL}});
    EXPECT_FALSE(QFileInfo::exists(kit.Path(Stypt)));
    EXPECT_EQ(kit.Frame()->Exit().WorkState, 2);

    // A second result, a silent server, and the host's close request during the wait:
    // the page answers at once, and nothing more goes out.
    THomeKit again;
    QDir().mkpath(again.Path("Fail/Study"));
    ASSERT_TRUE(score.SaveToUTF8File(again.Path(Stypt)));
    score.SetobjectId(120112);
    ASSERT_TRUE(score.SaveToUTF8File(again.Path("Fail/Study/30001-240315093013-120112.stypt")));
    LoadPage(again);
    ASSERT_TRUE(WaitUntil([&] { return again.SentCount(41) == 1; }, 5000));
    again.Reply(QJsonObject{{"apiCode", 10003}});
    ASSERT_TRUE(WaitUntil([&] { return !again.JobsWith("10004").isEmpty(); }, 3000));
    EXPECT_EQ(again.SentCount(41), 1);
    EXPECT_TRUE(QFileInfo::exists(again.Path(Stypt)));
}

TEST(HomeResendPage, ReJudgesOverTheModuleAreaWithARealPackage)
{
    THomeKit kit;
    const QString Base = QStringLiteral("30001-9001_0f8fad5b-d9cb-469f-a165-70867728950e");
    // The answer package ",<base>.dat" as the exam module leaves it: a 7z with the
    // package password holding the answer's recording.
    QDir().mkpath(kit.Path("Fail/Exam"));
    {
        const IArchivePtr package = OpenArchive(kit.Path("Fail/Exam/," + Base + ".dat"), TProgramSettings::Load().PackagePassword());
        QBuffer recording;
        recording.setData("ID3 the answer");
        recording.open(QIODevice::ReadOnly);
        ASSERT_TRUE(package->AddFileStream("g.mp3", &recording, false));
        ASSERT_TRUE(package->UpdateArchive());
    }
    TeduReq_ExamScore exam;
    exam.SetuserId(THomeKit::StudentUid);
    exam.SetexamId(9001);
    exam.SetexamPaperId(9101);
    exam.SetexamType("S");
    exam.SetorigiScore(10);
    exam.SethumanScore(-2);
    exam.SetpaperFile("examAnswer/30001/" + Base + ".dat");
    exam.Setcontent(ExamJsonText(QJsonArray{QJsonObject{{"partType", 1},
                                                        {"guid", "g"},
                                                        {"origiScore", 10},
                                                        {"trueScore", 0},
                                                        {"voice", "g.mp3"},
                                                        {"engineJudgeContent", "I like reading."}}}));
    ASSERT_TRUE(exam.SaveToFile(kit.Path("Fail/Exam/" + Base + ".spn")));

    auto engine = std::make_shared<TRejudgeEngine>();
    engine->Results = {QStringLiteral("{\"result\":{\"overall\":78}}")};
    bool framed = false;
    engine->During = [&](int) {
        auto* frame = kit.Parent.findChild<TAgainJudgeFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_LE((frame->geometry().center() - kit.Parent.rect().center()).manhattanLength(), 2) << "centred";
        EXPECT_EQ(frame->ProgressBar1()->maximum(), 1);
        EXPECT_EQ(frame->ProgressBar2()->maximum(), 100) << "the engine's progress reaches the frame";
        EXPECT_TRUE(engine->FileExisted) << "the recording came out of the real package";
        framed = SaveShot(&kit.Parent, QStringLiteral("home-rejudge-frame"));
    };
    const int engineType = EngineType.load();
    EngineType = 2;
    kit.Module.SetGradeEngine(engine);
    LoadPage(kit);
    ASSERT_TRUE(WaitUntil([&] { return kit.SentCount(85) == 1; }, 10000));
    EngineType = engineType;
    EXPECT_TRUE(framed);
    EXPECT_EQ(kit.Parent.findChild<TAgainJudgeFrame*>(), nullptr) << "gone once done";
    EXPECT_EQ(kit.JobsWith("show module").size(), 1);
    EXPECT_EQ(kit.JobsWith("close module").size(), 1);
    const QJsonObject sent = kit.SentWith(85).at(0);
    EXPECT_FALSE(sent.value("content").toString().contains("engineJudgeContent"));
    EXPECT_EQ(sent.value("trueScore").toDouble(), 8);
    EXPECT_EQ(sent.value("score").toDouble(), 80);
    // The package lost its "," before the result went out.
    EXPECT_TRUE(QFileInfo::exists(kit.Path("Fail/Exam/" + Base + ".dat")));
    EXPECT_EQ(kit.SentWith(11).size(), 0) << "its form is asked for once the result is taken";
}
