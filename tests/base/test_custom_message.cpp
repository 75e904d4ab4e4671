// The message dialog service, driven through its real buttons while the dialogs are modal.

#include "CommonFunction.h"
#include "CustomMessage.h"
#include "RoundedWindow.h"
#include "SkinFolderArchive.h"
#include "SoundEngine.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString ShowModule = QStringLiteral("show module");
const QString CloseModule = QStringLiteral("close module");

QWidget* OpenDialog()
{
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() && w->objectName() == QStringLiteral("MyMessageForm") ? w : nullptr;
}

QList<QWidget*> KeptDialogs()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("MyMessageForm"))
            found << w;
    return found;
}

// Runs Act on the message dialog once a modal call has put one on screen; gives up and
// closes whatever is open after a bound, so a fault fails the test instead of hanging it.
void WhenShown(std::function<void(QWidget*)> Act)
{
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, tries, Act = std::move(Act)] {
        if (QWidget* dialog = OpenDialog()) {
            timer->stop();
            timer->deleteLater();
            Act(dialog);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no message dialog came up";
        }
    });
    timer->start(5);
}

QPushButton* Button(QWidget* Dialog, const char* Name)
{
    return Dialog->findChild<QPushButton*>(QLatin1String(Name));
}

QLabel* Label(QWidget* Dialog, const char* Name)
{
    return Dialog->findChild<QLabel*>(QLatin1String(Name));
}

void Click(QWidget* Dialog, const char* Name)
{
    QPushButton* button = Button(Dialog, Name);
    ASSERT_NE(button, nullptr) << Name;
    ASSERT_TRUE(button->isVisible()) << Name;
    QTest::mouseClick(button, Qt::LeftButton);
}

class CustomMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Owner.resize(800, 600);
        Msg = std::make_unique<TCustomMessage>(&Owner);
        Msg->SetDoSomething([this](const QString& s) { Said << s; });
    }
    void TearDown() override
    {
        Msg.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget Owner;
    std::unique_ptr<TCustomMessage> Msg;
    QStringList Said;
};

} // namespace

// Only the confirm button answers 6; every other way out answers 2. Each dialog says
// "show module" before the user can act and "close module" once it is gone.
TEST_F(CustomMessageTest, QuestionAnswersAndAnnouncements)
{
    struct Case
    {
        const char* name;
        std::function<void(QWidget*)> act;
        int expected;
    } cases[] = {
        {"confirm", [](QWidget* d) { Click(d, "ConfirmButton"); }, mrYes},
        {"cancel", [](QWidget* d) { Click(d, "CancelButton"); }, mrCancel},
        {"escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, mrCancel},
        {"closed", [](QWidget* d) { d->close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        Said.clear();
        QStringList saidWhenShown;
        WhenShown([&](QWidget* d) {
            saidWhenShown = Said;
            c.act(d);
        });
        const QString text = QStringLiteral("确定要删除这条记录吗？ (%1)").arg(QLatin1String(c.name));
        EXPECT_EQ(Msg->MessageDialog(text, mbOK | mbCancel), c.expected) << c.name;
        EXPECT_EQ(saidWhenShown, QStringList{ShowModule}) << c.name;
        EXPECT_EQ(Said, (QStringList{ShowModule, CloseModule})) << c.name;
        EXPECT_EQ(OpenDialog(), nullptr) << c.name;
    }
}

TEST_F(CustomMessageTest, MessageShowsOneButtonAndAnnounces)
{
    for (const bool byButton : {true, false}) {
        Said.clear();
        QStringList saidWhenShown;
        bool oneButton = false;
        WhenShown([&](QWidget* d) {
            saidWhenShown = Said;
            oneButton = Button(d, "MsgButton")->isVisible() && !Button(d, "ConfirmButton")->isVisible() &&
                        !Button(d, "CancelButton")->isVisible();
            if (byButton)
                Click(d, "MsgButton");
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        Msg->ShowMessage(byButton ? QStringLiteral("保存成功") : QStringLiteral("网络连接已断开"));
        EXPECT_TRUE(oneButton);
        EXPECT_EQ(saidWhenShown, QStringList{ShowModule});
        EXPECT_EQ(Said, (QStringList{ShowModule, CloseModule}));
    }
}

// Without a compositor the transparent corners and shadow margin would show black: the
// window takes the rounded card's shape then, and keeps its whole rectangle otherwise.
TEST_F(CustomMessageTest, WithoutACompositorTheWindowIsShapedToItsCard)
{
    for (const bool blend : {false, true}) {
        SetTranslucentWindowsForTest(blend);
        QRegion mask;
        QRect card;
        WhenShown([&](QWidget* d) {
            mask = d->mask();
            card = d->findChild<QWidget*>(QStringLiteral("BackRect"))->geometry();
            Click(d, "MsgButton");
        });
        // Long enough to make the card taller: the shape follows it.
        Msg->ShowMessage(QString(200, QChar(0x5B57)));
        SetTranslucentWindowsForTest(std::nullopt);
        if (blend) {
            EXPECT_TRUE(mask.isEmpty());
            continue;
        }
        ASSERT_FALSE(mask.isEmpty());
        EXPECT_GT(card.height(), 230);
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));           // the shadow margin
        EXPECT_FALSE(mask.contains(card.topLeft()));         // a rounded corner
        EXPECT_FALSE(mask.contains(card.bottomRight()));
        EXPECT_TRUE(mask.contains(card.center()));
        EXPECT_TRUE(mask.contains(QPoint(card.center().x(), card.bottom() - 1)));  // the grown part
        EXPECT_TRUE(mask.contains(QPoint(card.left() + 1, card.center().y())));
    }
}

// A name in "【…】" is never split over two lines of the message.
TEST_F(CustomMessageTest, BracketedNameKeepsToOneLine)
{
    const QString text = QStringLiteral("该课程已在【我的课程】中，无需重复添加");
    QString shown;
    WhenShown([&](QWidget* d) {
        shown = Label(d, "MsgLabel")->text();
        Click(d, "MsgButton");
    });
    Msg->ShowMessage(text);
    EXPECT_EQ(shown, KeepBracketsWhole(text));
    EXPECT_NE(shown, text);
}

TEST_F(CustomMessageTest, WorksWithoutAChannel)
{
    Msg->SetDoSomething(nullptr);
    WhenShown([](QWidget* d) { Click(d, "ConfirmButton"); });
    EXPECT_EQ(Msg->MessageDialog(QStringLiteral("继续吗？"), mbYes | mbNo), mrYes);
}

// Button texts follow the buttons asked for; custom texts apply to recording and
// playback errors only and are used once.
TEST_F(CustomMessageTest, ButtonTexts)
{
    struct Case
    {
        QString msg;
        TMsgDlgButtons buttons;
        QString customConfirm, customCancel;
        QString confirm, cancel;
    } cases[] = {
        {QStringLiteral("是否保存？"), mbYes | mbNo, {}, {}, QStringLiteral("是"), QStringLiteral("否")},
        {QStringLiteral("是否提交？"), mbOK | mbCancel, {}, {}, QStringLiteral("确定"), QStringLiteral("取消")},
        {QStringLiteral("是否退出？"), mbOK, {}, {}, QStringLiteral("确定"), QStringLiteral("取消")},
        {QStringLiteral("是否重试？"), mbYes | mbNo, QStringLiteral("重试"), QStringLiteral("放弃"), QStringLiteral("是"),
         QStringLiteral("否")},
        {QStringLiteral("录音错误：没有找到麦克风"), mbYes | mbNo, QStringLiteral("重试"), QStringLiteral("放弃"),
         QStringLiteral("重试"), QStringLiteral("放弃")},
        {QStringLiteral("播放错误：文件已损坏"), mbOK | mbCancel, QStringLiteral("重新下载"), {},
         QStringLiteral("重新下载"), QStringLiteral("取消")},
    };
    for (const Case& c : cases) {
        Msg->SetConfirmButtonText(c.customConfirm);
        Msg->SetCancelButtonText(c.customCancel);
        QString confirm, cancel;
        WhenShown([&](QWidget* d) {
            confirm = Button(d, "ConfirmButton")->text();
            cancel = Button(d, "CancelButton")->text();
            Click(d, "CancelButton");
        });
        Msg->MessageDialog(c.msg, c.buttons);
        EXPECT_EQ(confirm, c.confirm) << c.msg.toStdString();
        EXPECT_EQ(cancel, c.cancel) << c.msg.toStdString();
        EXPECT_TRUE(Msg->GetConfirmButtonText().isEmpty()) << c.msg.toStdString();
        EXPECT_TRUE(Msg->GetCancelButtonText().isEmpty()) << c.msg.toStdString();
    }

    Msg->SetMsgButtonText(QStringLiteral("知道了"));
    QStringList texts;
    for (const QString& m : {QStringLiteral("已提交"), QStringLiteral("已保存")}) {
        WhenShown([&](QWidget* d) {
            texts << Button(d, "MsgButton")->text();
            Click(d, "MsgButton");
        });
        Msg->ShowMessage(m);
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("知道了"), QStringLiteral("确定")}));
    EXPECT_TRUE(Msg->GetMsgButtonText().isEmpty());
}

// The title and the description show on recording and playback errors only, with the
// message below them; any other question clears them.
TEST_F(CustomMessageTest, RecordingErrorTitleAndDescription)
{
    const QString title = QStringLiteral("录音设备异常");
    const QString description = QStringLiteral("请检查麦克风是否已插好，或在设置中重新选择设备");
    struct Seen
    {
        bool titleShown = false, descriptionShown = false;
        QString titleText, descriptionText;
        bool messageBelow = false;
    };
    auto look = [](QWidget* d, Seen& s, const QString& shot) {
        QLabel* t = Label(d, "Label_Title");
        QLabel* desc = Label(d, "Label_Description");
        QLabel* msg = Label(d, "MsgLabel");
        s.titleShown = t->isVisible();
        s.descriptionShown = desc->isVisible();
        s.titleText = t->text();
        s.descriptionText = desc->text();
        s.messageBelow = msg->geometry().top() >= desc->geometry().bottom() + 10;
        if (!shot.isEmpty()) {
            EXPECT_TRUE(SaveShot(d, shot));
        }
    };

    for (const QString& error : {QStringLiteral("录音错误：无法打开录音设备"), QStringLiteral("播放错误：无法播放示范音")}) {
        Msg->SetMsgTitle(title);
        Msg->SetMsgDescription(description);
        Seen seen;
        WhenShown([&](QWidget* d) {
            look(d, seen, error.startsWith(QStringLiteral("录音")) ? QStringLiteral("message_recording_error") : QString());
            Click(d, "ConfirmButton");
        });
        EXPECT_EQ(Msg->MessageDialog(error, mbOK | mbCancel), mrYes);
        EXPECT_TRUE(seen.titleShown && seen.descriptionShown) << error.toStdString();
        EXPECT_EQ(seen.titleText, title);
        EXPECT_EQ(seen.descriptionText, description);
        EXPECT_TRUE(seen.messageBelow);
        // Kept for the next error until an ordinary question comes.
        EXPECT_EQ(Msg->GetMsgTitle(), title);
        EXPECT_EQ(Msg->GetMsgDescription(), description);
    }

    // A one-button message neither shows nor clears them.
    Seen onMessage;
    WhenShown([&](QWidget* d) {
        look(d, onMessage, QString());
        Click(d, "MsgButton");
    });
    Msg->ShowMessage(QStringLiteral("录音错误：录音时间太短"));
    EXPECT_FALSE(onMessage.titleShown);
    EXPECT_EQ(Msg->GetMsgTitle(), title);

    Seen ordinary;
    WhenShown([&](QWidget* d) {
        look(d, ordinary, QString());
        Click(d, "CancelButton");
    });
    Msg->MessageDialog(QStringLiteral("确定要重新开始吗？"), mbYes | mbNo);
    EXPECT_FALSE(ordinary.titleShown);
    EXPECT_FALSE(ordinary.descriptionShown);
    EXPECT_TRUE(ordinary.titleText.isEmpty());
    EXPECT_TRUE(Msg->GetMsgTitle().isEmpty());
    EXPECT_TRUE(Msg->GetMsgDescription().isEmpty());

    // The same error text asked again after that shows no stale title.
    Seen again;
    WhenShown([&](QWidget* d) {
        look(d, again, QString());
        Click(d, "CancelButton");
    });
    Msg->MessageDialog(QStringLiteral("录音错误：无法打开录音设备"), mbOK | mbCancel);
    EXPECT_FALSE(again.titleShown);
}

// A dialog is shown again for the same text of the same kind, with the texts asked for
// now; a question never brings back a one-button message of the same text.
TEST_F(CustomMessageTest, ReuseByTextAndKind)
{
    const QString text = QStringLiteral("当前课程还没有学完，确定要离开吗？");
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    QWidget* message = nullptr;
    QWidget* afterMessage = nullptr;
    QString secondConfirm;
    bool messageHasOneButton = false;
    bool questionHasTwo = false;

    WhenShown([&](QWidget* d) {
        first = d;
        Click(d, "CancelButton");
    });
    EXPECT_EQ(Msg->MessageDialog(text, mbYes | mbNo), mrCancel);

    WhenShown([&](QWidget* d) {
        second = d;
        secondConfirm = Button(d, "ConfirmButton")->text();
        Click(d, "ConfirmButton");
    });
    EXPECT_EQ(Msg->MessageDialog(text, mbOK | mbCancel), mrYes);
    EXPECT_EQ(second, first);
    EXPECT_EQ(secondConfirm, QStringLiteral("确定"));

    WhenShown([&](QWidget* d) {
        message = d;
        messageHasOneButton = Button(d, "MsgButton")->isVisible() && !Button(d, "ConfirmButton")->isVisible();
        Click(d, "MsgButton");
    });
    Msg->ShowMessage(text);
    EXPECT_NE(message, first);
    EXPECT_TRUE(messageHasOneButton);

    WhenShown([&](QWidget* d) {
        afterMessage = d;
        questionHasTwo = Button(d, "ConfirmButton")->isVisible() && Button(d, "CancelButton")->isVisible();
        Click(d, "ConfirmButton");
    });
    EXPECT_EQ(Msg->MessageDialog(text, mbYes | mbNo), mrYes);
    EXPECT_EQ(afterMessage, first);
    EXPECT_TRUE(questionHasTwo);
}

TEST_F(CustomMessageTest, KeptDialogsAreBounded)
{
    for (int i = 0; i < 3 * TCustomMessage::MaxKeptDialogs; ++i) {
        WhenShown([](QWidget* d) { Click(d, "MsgButton"); });
        Msg->ShowMessage(QStringLiteral("学生 %1 的成绩已提交").arg(i));
    }
    EXPECT_LE(KeptDialogs().size(), TCustomMessage::MaxKeptDialogs);
    EXPECT_GE(KeptDialogs().size(), 1);
    Msg.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(KeptDialogs().isEmpty());
}

// Asked again while it is open (from a timer or a reply), a dialog does not open inside
// itself: the second asker gets the user's one answer.
TEST_F(CustomMessageTest, OpenDialogIsNotReentered)
{
    const QString text = QStringLiteral("网络连接超时，是否重新连接？");
    int inner = -1;
    int visibleDuringInner = 0;
    WhenShown([&](QWidget* outerDialog) {
        QTimer::singleShot(0, outerDialog, [&, outerDialog] {
            for (QWidget* w : KeptDialogs())
                visibleDuringInner += w->isVisible() ? 1 : 0;
            Click(outerDialog, "ConfirmButton");
        });
        inner = Msg->MessageDialog(text, mbYes | mbNo);
    });
    EXPECT_EQ(Msg->MessageDialog(text, mbYes | mbNo), mrYes);
    EXPECT_EQ(inner, mrYes);
    EXPECT_EQ(visibleDuringInner, 1);
    EXPECT_EQ(Said, (QStringList{ShowModule, CloseModule}));

    // The same for a one-button message: the second caller returns once it is closed.
    Said.clear();
    bool innerReturned = false;
    WhenShown([&](QWidget* outerDialog) {
        QTimer::singleShot(0, outerDialog, [outerDialog] { Click(outerDialog, "MsgButton"); });
        Msg->ShowMessage(QStringLiteral("连接已断开"));
        innerReturned = true;
    });
    Msg->ShowMessage(QStringLiteral("连接已断开"));
    EXPECT_TRUE(innerReturned);
    EXPECT_EQ(Said, (QStringList{ShowModule, CloseModule}));
}

// Another text while a dialog is open opens a second dialog just below and right of it.
TEST_F(CustomMessageTest, SecondDialogCascades)
{
    QPoint firstPos, secondPos;
    WhenShown([&](QWidget* first) {
        firstPos = first->pos();
        WhenShown([&](QWidget* second) {
            secondPos = second->pos();
            EXPECT_TRUE(SaveShot(second, QStringLiteral("message_second")));
            Click(second, "MsgButton");
        });
        Msg->ShowMessage(QStringLiteral("作业已下发"));
        Click(first, "ConfirmButton");
    });
    EXPECT_EQ(Msg->MessageDialog(QStringLiteral("确定要下发作业吗？"), mbOK | mbCancel), mrYes);
    EXPECT_EQ(secondPos, firstPos + QPoint(10, 10));
    EXPECT_EQ(Said, (QStringList{ShowModule, ShowModule, CloseModule, CloseModule}));
}

// A long text makes the dialog taller instead of running into the buttons.
TEST_F(CustomMessageTest, LongTextGrowsTheDialog)
{
    QString text;
    for (int i = 0; i < 14; ++i)
        text += QStringLiteral("第%1题的录音没有上传成功，请检查网络后重新提交。").arg(i + 1);
    int height = 0;
    bool clear = false;
    WhenShown([&](QWidget* d) {
        height = d->height();
        const QRect msg = Label(d, "MsgLabel")->geometry();
        const QRect buttons = d->findChild<QWidget*>(QStringLiteral("ButtonLayout"))->geometry();
        clear = msg.bottom() < buttons.top() && msg.height() >= Label(d, "MsgLabel")->heightForWidth(msg.width());
        EXPECT_TRUE(SaveShot(d, QStringLiteral("message_long")));
        Click(d, "MsgButton");
    });
    Msg->ShowMessage(text);
    EXPECT_GT(height, 240);
    EXPECT_TRUE(clear);
}

// The plain look of each kind, for the eye.
TEST_F(CustomMessageTest, RendersEachKind)
{
    WhenShown([](QWidget* d) {
        EXPECT_TRUE(SaveShot(d, QStringLiteral("message_question")));
        Click(d, "ConfirmButton");
    });
    Msg->MessageDialog(QStringLiteral("您确定要离开吗？"), mbYes | mbNo);
    WhenShown([](QWidget* d) {
        EXPECT_TRUE(SaveShot(d, QStringLiteral("message_one_button")));
        Click(d, "MsgButton");
    });
    Msg->ShowMessage(QStringLiteral("提交成功，获得 3 枚金币！"));
}

// The sound engine's errors in their real words: the exam's question under its title and
// a long description, and the one-button message. Every text fits whole inside the card,
// above the buttons, without overlapping another.
TEST_F(CustomMessageTest, SoundErrorsFitTheirTexts)
{
    TSoundFault fault;
    fault.What = TSoundFault::Refused;
    fault.Recording = true;
    fault.Reason = QStringLiteral("设备被占用");
    fault.Device = QStringLiteral("USB Audio Device: USB Audio (hw:1,0)");
    auto fits = [](QWidget* d) {
        const QRect card = d->findChild<QWidget*>(QStringLiteral("BackRect"))->geometry();
        const QRect buttons = d->findChild<QWidget*>(QStringLiteral("ButtonLayout"))->geometry();
        int lastBottom = -1;
        for (const char* name : {"Label_Title", "Label_Description", "MsgLabel"}) {
            QLabel* l = Label(d, name);
            if (!l->isVisible())
                continue;
            const QRect r = l->geometry();
            EXPECT_GE(r.height(), l->heightForWidth(r.width())) << name << " is cut off";
            EXPECT_GT(r.top(), lastBottom) << name << " overlaps the text above it";
            EXPECT_LT(r.bottom(), buttons.top()) << name << " runs into the buttons";
            EXPECT_LE(r.right(), card.width()) << name;
            lastBottom = r.bottom();
        }
        EXPECT_LE(buttons.bottom(), card.height());
        EXPECT_LE(card.bottom(), d->height());
    };
    Msg->SetMsgTitle(QStringLiteral("录音错误"));
    Msg->SetMsgDescription(SoundFaultDescription(fault));
    Msg->SetConfirmButtonText(QStringLiteral("结束考试"));
    Msg->SetCancelButtonText(QStringLiteral("继续考试"));
    WhenShown([&](QWidget* d) {
        fits(d);
        EXPECT_TRUE(SaveShot(d, QStringLiteral("message_recording_error_exam")));
        Click(d, "CancelButton");
    });
    Msg->MessageDialog(QStringLiteral("录音错误将导致您的音频无法采集，如果继续考试，口语作答部分的分数将为0分，"
                                      "试卷内其他题目可正常作答和评分"),
                       mbYes | mbNo);
    WhenShown([&](QWidget* d) {
        fits(d);
        EXPECT_TRUE(SaveShot(d, QStringLiteral("message_recording_error_study")));
        Click(d, "MsgButton");
    });
    Msg->ShowMessage(SoundFaultText(fault));
}
