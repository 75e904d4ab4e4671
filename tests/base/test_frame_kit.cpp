// The module kit's widgets: the design-rectangle layout with screens that scale
// themselves inside the host's panels, the makers of named controls, and the one click
// and hover dispatch of a screen.

#include "FrameKit.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "Rectangle.h"
#include "ServiceFakes.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"
#include "UserInfo.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window at design size 1024 x 768 with a filling panel, as the host has them.
struct TWindow
{
    // Root comes before Panel among the members, so it is built when this body runs, and the panel
    // becomes its child.
    TWindow(const QRect& PanelRect)
    {
        Root.resize(1024, 768);
        Panel = new QWidget(&Root);
        SetDesign(Panel, PanelRect);
        SetFillsChildren(Panel);
        Root.show();
    }
    // S counts from the design size and not from the present size: Scale(1.5) gives a root of 1536
    // x 1152, and a later Scale(1.0) leads back to 1024 x 768. Resizing the root does not stand in
    // for ScaleChildren; the tests run both steps together, as a host would.
    void Scale(double S)
    {
        Root.resize(qRound(1024 * S), qRound(768 * S));
        ScaleChildren(&Root, S);
    }
    QWidget Root;
    // Owned by Root through Qt's parent link, so nothing here deletes it.
    QWidget* Panel;
};

// A module screen of 512 x 384 with one control, made inside the panel.
QLabel* MakeScreen(QWidget* Panel, QWidget** Screen)
{
    *Screen = new QWidget(Panel);
    // The frame size is what the screen's own scale is measured against; the label's rectangle
    // below is given in these 512 x 384 units.
    SetDesignFrame(*Screen, {512, 384});
    auto* label = new QLabel(*Screen);
    SetDesign(label, {96, 172, 320, 42}, 16);
    (*Screen)->show();
    return label;
}

} // namespace

TEST(ScaledLayout, AScreenFollowsThePanelItFillsAtItsOwnScale)
{
    struct TCase
    {
        const char* Name;
        QRect PanelDesign;
        double WindowScale;
        QRect Expected; // the control inside the screen
        int FontPx;
    };
    // At 1.5 the label's 96, 172, 320, 42 become 144, 258, 480, 63. The flatter panel grows to
    // 1024 x 600, so the screen takes the smaller of 1024 / 512 = 2 and 600 / 384 = 1.5625. The
    // edges are rounded, not the size: top 268.75 gives 269, bottom 214 * 1.5625 = 334.375 gives
    // 334, hence a height of 65 where 42 * 1.5625 alone would round to 66.
    const TCase cases[] = {
        // laid out at twice the size first, so the control has to come back
        {"design size", {500, 118, 512, 384}, 1.0, {96, 172, 320, 42}, 16},
        {"window half as large again", {500, 118, 512, 384}, 1.5, {144, 258, 480, 63}, 24},
        // a panel flatter than the screen: the screen fits its height (600 / 384), not
        // the window's scale of 2
        {"flatter panel", {0, 0, 512, 300}, 2.0, {150, 269, 500, 65}, 25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWindow window(c.PanelDesign);
        QWidget* screen = nullptr;
        QLabel* label = MakeScreen(window.Panel, &screen);
        // The design size case goes through 2.0 first; otherwise the label would already stand at
        // its expected place and the second call would prove nothing.
        window.Scale(c.WindowScale == 1.0 ? 2.0 : c.WindowScale);
        window.Scale(c.WindowScale);
        // The screen covers the whole panel even where its contents scale by the height alone, as
        // in the flatter case; only the contents keep their proportions.
        EXPECT_EQ(screen->geometry(), window.Panel->rect());
        EXPECT_EQ(label->geometry(), c.Expected);
        EXPECT_EQ(label->font().pixelSize(), c.FontPx);
    }
}

TEST(ScaledLayout, AControlMadeAfterTheScreenWasScaledIsPlacedAtThatScale)
{
    TWindow window({500, 118, 512, 384});
    QWidget* screen = nullptr;
    MakeScreen(window.Panel, &screen);
    // This is the last scaling before the new controls are made, so their placing below has to
    // come from SetDesign itself.
    window.Scale(1.5);
    // A panel the screen opens later, with a control of its own.
    auto* later = new QWidget(screen);
    // Placed by its edges: left 76.5 rounds to 77 and right 461 * 1.5 = 691.5 to 692, which gives
    // the width of 615 expected below.
    SetDesign(later, {51, 37, 410, 310});
    auto* inner = new QLabel(later);
    SetDesign(inner, {20, 0, 300, 46}, 17);
    // The label was never scaled itself; the value comes from the screen it was made under. Its
    // font shows the rounding: 17 * 1.5 = 25.5 becomes 26 pixels.
    EXPECT_DOUBLE_EQ(CurrentScale(inner), 1.5);
    EXPECT_EQ(later->geometry(), QRect(77, 56, 615, 465));
    EXPECT_EQ(inner->geometry(), QRect(30, 0, 450, 69));
    EXPECT_EQ(inner->font().pixelSize(), 26);
    // Without any scaling above it a control stays at its design rectangle.
    QWidget alone;
    auto* plain = new QLabel(&alone);
    SetDesign(plain, {3, 4, 50, 20}, 9);
    EXPECT_EQ(plain->geometry(), QRect(3, 4, 50, 20));
    EXPECT_EQ(plain->font().pixelSize(), 9);
}

// ---- the makers --------------------------------------------------------------------

TEST(FrameKit, MakersNameAndPlaceTheirControlsAtTheScreensScale)
{
    // The window is scaled before any maker runs, so each control must be placed at 1.5 when it is
    // made, without another pass over the children.
    TWindow window({500, 118, 512, 384});
    QWidget* screen = nullptr;
    MakeScreen(window.Panel, &screen);
    window.Scale(1.5);
    const auto archive = std::make_shared<TSkinFolderArchive>();

    QWidget* panel = MakePanel("FormLayout", screen, {0, 0, 512, 384}, "background:#FFFFFF;");
    TRectangle* picture = MakePicture("StudentRect", panel, {140, 58, 72, 72}, archive, "png\\login\\scolor.png");
    // A picture the archive does not have still gives a control; only its bitmap stays null, as
    // checked below.
    TRectangle* missing = MakePicture("Nothing", panel, {0, 0, 10, 10}, archive, "png\\login\\none.png");
    QLabel* title = MakeLabel("TitleLabel", "欢迎登录", panel, {0, 14, 512, 36}, 22, "#FF8A12");
    // Font size 0 and no colour mean that the maker sets no style of its own.
    QLabel* plain = MakeLabel("Plain", "x", panel, {0, 0, 10, 10}, 0);
    QPushButton* button = MakeButton("ConfirmLogin", "登录", panel, {96, 312, 320, 46}, 16);
    QLineEdit* edit = MakeEdit("UserName", panel, {96, 172, 320, 42});

    struct TCase
    {
        QWidget* Control;
        const char* Name;
        QRect Placed; // the design rectangle at 1.5
    };
    // Rectangles are relative to the direct parent, here the panel at 0, 0. For the picture, 140,
    // 58, 72, 72 times 1.5 is 210, 87, 108, 108.
    const TCase cases[] = {
        {panel, "FormLayout", {0, 0, 768, 576}},     {picture, "StudentRect", {210, 87, 108, 108}},
        {title, "TitleLabel", {0, 21, 768, 54}},     {button, "ConfirmLogin", {144, 468, 480, 69}},
        {edit, "UserName", {144, 258, 480, 63}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Control->objectName(), QLatin1String(c.Name));
        // The controls are children of the panel, not of the screen; findChild searches the whole
        // tree, so a screen can reach them by name from its top.
        EXPECT_EQ(screen->findChild<QWidget*>(QLatin1String(c.Name)), c.Control) << c.Name;
        EXPECT_EQ(c.Control->geometry(), c.Placed) << c.Name;
    }
    // The maker wraps the bare declarations in a selector on the object name. Without it the
    // background would also pass down to the controls inside the panel.
    EXPECT_TRUE(panel->styleSheet().contains("#FormLayout{background:#FFFFFF;}"));
    EXPECT_FALSE(picture->FillBitmap().isNull());
    EXPECT_TRUE(missing->FillBitmap().isNull());
    EXPECT_EQ(title->text(), QStringLiteral("欢迎登录"));
    EXPECT_EQ(title->font().pixelSize(), 33);
    EXPECT_TRUE(title->styleSheet().contains("color:#FF8A12"));
    EXPECT_TRUE(plain->styleSheet().isEmpty()); // left to the screen's style sheet
    EXPECT_EQ(button->font().pixelSize(), 24);
    // A click on the button therefore leaves the keyboard focus where it was, for instance in an
    // edit.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    // Back at design size everything is where it was drawn.
    window.Scale(1.0);
    // The way back starts from the stored design rectangle, so rounding at 1.5 leaves no trace in
    // the geometry or the font.
    EXPECT_EQ(button->geometry(), QRect(96, 312, 320, 46));
    EXPECT_EQ(title->font().pixelSize(), 22);
}

// ---- the click and hover dispatch --------------------------------------------------

TEST(FrameClicks, AClickIsALeftPressAndReleaseOnTheSameEnabledControl)
{
    QWidget screen;
    screen.resize(300, 200);
    auto* clicks = new TFrameClicks(&screen);
    QLabel* label = MakeLabel("ResetPasswordLabel", "重置密码", &screen, {10, 10, 100, 26}, 14);
    int clicked = 0;
    // The action counts into a local by reference, so one registration serves all the cases below.
    clicks->OnClick(label, [&clicked] { ++clicked; });
    screen.show();

    struct TCase
    {
        const char* Name;
        std::function<void()> Gesture;
        int Clicks;
    };
    const QPoint inside(50, 13);
    // The gestures are stored as functions and run only in the loop, after the counter was set
    // back; building the table clicks nothing.
    const TCase cases[] = {
        {"left click", [&] { QTest::mouseClick(label, Qt::LeftButton, {}, inside); }, 1},
        {"right click", [&] { QTest::mouseClick(label, Qt::RightButton, {}, inside); }, 0},
        {"let go outside", [&] {
             QTest::mousePress(label, Qt::LeftButton, {}, inside);
             // The point is in the label's own coordinates: x = 150 lies beyond its width of 100.
             // The release still goes to the label, as the mouse grab after a press would have it,
             // so the position has to be checked to refuse the click.
             QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 13));
         }, 0},
        {"disabled", [&] {
             label->setEnabled(false);
             QTest::mouseClick(label, Qt::LeftButton, {}, inside);
             // The cases share one label, so it is enabled again for whatever case is added after
             // this one.
             label->setEnabled(true);
         }, 0},
    };
    for (const TCase& c : cases) {
        clicked = 0;
        c.Gesture();
        EXPECT_EQ(clicked, c.Clicks) << c.Name;
    }
}

TEST(FrameClicks, APressActionLetsThePressReachTheControl)
{
    QWidget screen;
    screen.resize(300, 200);
    auto* clicks = new TFrameClicks(&screen);
    QLineEdit* edit = MakeEdit("UserName", &screen, {10, 10, 200, 30});
    edit->setText(QStringLiteral("student1"));
    // Starting at 0 makes a move of the cursor visible; setText alone leaves it at the end, where
    // the last check would hold without any press.
    edit->setCursorPosition(0);
    int pressed = 0;
    clicks->OnPress(edit, [&pressed] { ++pressed; });
    screen.show();
    // x = 190 lies to the right of the short text, so an edit that receives the press puts its
    // cursor after the 8th character.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(190, 15));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(edit->cursorPosition(), 8); // the edit had the press too: the cursor went to the end
}

TEST(FrameClicks, HoverLightsTheRowAndTintsItsTexts)
{
    QWidget screen;
    auto* clicks = new TFrameClicks(&screen);
    QWidget* row = MakePanel("MyCenterRect", &screen, {0, 0, 200, 42});
    QLabel* text = MakeLabel("MyCenterLabel", "个人中心", row, {44, 0, 150, 42}, 14);
    QLabel* icon = MakeLabel("Icon", QString(), &screen, {0, 50, 20, 20}, 0);
    THoverLook look;
    // %1 stands for the row's object name: for this row the sheet becomes
    // #MyCenterRect{background:#EEEEEE;}.
    look.RowOn = "#%1{background:#EEEEEE;}";
    look.RowOff = "#%1{background:transparent;}";
    look.TintOn = "#FF6B00";
    look.TintOff = "#333333";
    clicks->AddHover(row, {text}, look);
    QList<bool> seen;
    clicks->OnHover(icon, [&seen](bool In) { seen << In; });

    // No event was sent yet, so AddHover itself must have put on the look for a row without the
    // pointer.
    EXPECT_EQ(row->styleSheet(), QStringLiteral("#MyCenterRect{background:transparent;}"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once and needs neither a shown window nor a real pointer, so the style
    // can be read on the next line.
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_EQ(row->styleSheet(), QStringLiteral("#MyCenterRect{background:#EEEEEE;}"));
    EXPECT_TRUE(text->styleSheet().contains("color:#FF6B00"));
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_EQ(row->styleSheet(), QStringLiteral("#MyCenterRect{background:transparent;}"));
    EXPECT_TRUE(text->styleSheet().contains("color:#333333"));

    QCoreApplication::sendEvent(icon, &enter);
    QCoreApplication::sendEvent(icon, &leave);
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST(FrameClicks, AControlThatGoesTakesItsActionsAlong)
{
    // A control made where a deleted one was (as the allocator may well arrange) starts
    // without the old one's actions.
    QWidget screen;
    screen.resize(300, 200);
    auto* clicks = new TFrameClicks(&screen);
    // A buffer for one label, used twice, forces the equal address that the heap gives only by
    // chance.
    alignas(QLabel) unsigned char place[sizeof(QLabel)];
    auto* first = new (place) QLabel(&screen);
    SetDesign(first, {0, 0, 100, 30});
    int firstClicks = 0;
    clicks->OnClick(first, [&firstClicks] { ++firstClicks; });
    // Runs the destructor without freeing the memory, which is not from the heap. It also takes
    // the label out of the screen's children.
    first->~QLabel();

    // Same address as the first label: actions still kept under that pointer would now fire for
    // this one.
    auto* second = new (place) QLabel(&screen);
    SetDesign(second, {0, 0, 100, 30});
    int secondClicks = 0;
    clicks->OnClick(second, [&secondClicks] { ++secondClicks; });
    screen.show();
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(firstClicks, 0);
    EXPECT_EQ(secondClicks, 1);
    // Must run before the screen goes: the screen deletes its remaining children, and delete on
    // this buffer would be undefined. For that reason the checks above are EXPECT and not ASSERT,
    // which would return early.
    second->~QLabel();
}

// ---- the module over a frame -------------------------------------------------------

namespace {

// A screen that records what its module hands it.
class TRecordingFrame : public QWidget
{
public:
    explicit TRecordingFrame(QWidget* Parent) : QWidget(Parent)
    {
        SetDesignFrame(this, {512, 384});
        Inside = MakeLabel("Inside", "x", this, {96, 172, 320, 42}, 16);
    }
    // Called once with All for a new frame and then with the one service that changed; Services is
    // the full set each time, so keeping the last one is enough.
    void SetServices(const TFrameServices& Services, TFrameService Changed)
    {
        Last = Services;
        Calls << Changed;
    }
    void GetMsg(const QString& Msg) { Messages << Msg; }
    bool GetCanClose() const { return CanClose; }

    TFrameServices Last;
    QList<TFrameService> Calls;
    QStringList Messages;
    // False at first, while a module without a frame answers true, so the tests can tell whether
    // the frame was really asked.
    bool CanClose = false;
    QLabel* Inside;
};

class TRecordingMod final : public TFrameModule<TRecordingFrame>
{
public:
    // The name given here becomes the object name of the frame, by which a panel can find it.
    TRecordingMod() : TFrameModule("TRecordingMod") {}
};

// What the host hands a module after CreateFrame, in its order.
struct THostServices
{
    QStringList Jobs, Sent;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Msg = std::make_shared<TFakeMessages>();
    std::shared_ptr<TSkinFolderArchive> Archive = std::make_shared<TSkinFolderArchive>();
    std::shared_ptr<TFakeEngine> Engine = std::make_shared<TFakeEngine>();
    QWidget Layout;

    // The order is part of the test: the frame's recorded calls are compared with it one by one.
    // The user record is left out, since it comes later by itself. The two channels capture this
    // object, so it must outlive their use; the tests declare it before the module.
    void Give(IFundora& Mod)
    {
        Mod.SetClientType(1);
        Mod.SetDoJob([this](const QString& t) { Jobs << t; });
        Mod.SetFatherLayout(&Layout);
        Mod.SetSendMsg([this](const QString& t) { Sent << t; });
        Mod.SetSoundEngine(nullptr);
        Mod.SetGradeEngine(Engine);
        Mod.SetArchivePackage(Archive);
        Mod.SetHintForm(nullptr);
        Mod.SetMsgForm(Msg);
        Mod.SetLoginInfos(Login);
    }
};

} // namespace

TEST(FrameModule, TheFrameGetsEveryServiceWhenMadeAndEachOneThatChanges)
{
    QWidget panel;
    THostServices host;
    TRecordingMod mod;
    mod.CreateFrame(&panel);
    TRecordingFrame* frame = mod.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("TRecordingMod"));
    EXPECT_EQ(panel.findChild<QWidget*>("TRecordingMod"), frame);
    host.Give(mod);
    using S = TFrameService;
    // All comes from CreateFrame, before the host gave anything; then follows one entry per setter
    // of Give. Those that hand over a null pointer, SoundEngine and Hint, are reported too.
    EXPECT_EQ(frame->Calls, (QList<S>{S::All, S::ClientType, S::DoJob, S::FatherLayout, S::SendMsg, S::SoundEngine,
                                      S::GradeEngine, S::Archive, S::Hint, S::Msg, S::LoginInfos}));
    EXPECT_EQ(frame->Last.Archive, host.Archive);
    EXPECT_EQ(frame->Last.GradeEngine, host.Engine);
    EXPECT_EQ(frame->Last.LoginInfos, host.Login);
    EXPECT_EQ(frame->Last.Msg, host.Msg);
    EXPECT_EQ(frame->Last.FatherLayout, &host.Layout);
    EXPECT_EQ(frame->Last.ClientType, 1);
    EXPECT_EQ(frame->Last.UserInfos, nullptr);

    // The user record once the true name is known, and again when it changes.
    frame->Calls.clear();
    mod.SetUserInfos(host.User);
    mod.SetUserInfos(host.User);
    // Giving the same pointer again is still reported. The record may have changed inside, which
    // comparing pointers would not show.
    EXPECT_EQ(frame->Calls, (QList<S>{S::UserInfos, S::UserInfos}));
    EXPECT_EQ(frame->Last.UserInfos, host.User);

    // Replies and the question whether the module may be left.
    mod.ReceiveMsg(QStringLiteral("{\"apiCode\":6}"));
    EXPECT_EQ(frame->Messages, QStringList{"{\"apiCode\":6}"});
    EXPECT_FALSE(mod.GetCanClose());
    frame->CanClose = true;
    EXPECT_TRUE(mod.GetCanClose());

    // A frame made again, once the services are there, has them all at once.
    const QPointer<TRecordingFrame> first = frame;
    mod.CreateFrame(&panel);
    EXPECT_TRUE(first.isNull());
    // No event loop runs in between, so the old screen has to be gone at once and not by a delayed
    // delete.
    EXPECT_EQ(panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // A single All is enough because the module keeps the services itself and hands the whole set
    // to the new frame.
    EXPECT_EQ(mod.Frame()->Calls, QList<S>{S::All});
    EXPECT_EQ(mod.Frame()->Last.UserInfos, host.User);
    EXPECT_EQ(mod.Frame()->Last.Archive, host.Archive);
}

TEST(FrameModule, TheFramesChannelsReachTheHostsChannelsOfTheMoment)
{
    QWidget panel;
    THostServices host;
    TRecordingMod mod;
    mod.CreateFrame(&panel);
    const TFrameServices& services = mod.Frame()->Last;
    // Before the host gives channels, and after it takes them away, nothing goes and
    // nothing throws.
    services.SendMsg(QStringLiteral("early"));
    services.DoJob(QStringLiteral("early"));
    host.Give(mod);
    mod.Frame()->Last.SendMsg(QStringLiteral("{\"apiCode\":5}"));
    mod.Frame()->Last.DoJob(QStringLiteral("Login Clicked"));
    // An empty function takes the channel away. Both ways to send, through the module and through
    // the frame's services, must then stay silent.
    mod.SetSendMsg(TGetStrProc());
    mod.SendMsg(QStringLiteral("late"));
    mod.Frame()->Last.SendMsg(QStringLiteral("late"));
    EXPECT_EQ(host.Sent, QStringList{"{\"apiCode\":5}"});
    EXPECT_EQ(host.Jobs, QStringList{"Login Clicked"});
}

TEST(FrameModule, DeleteFrameTakesTheScreenOutOfThePanelAndDestroysIt)
{
    QWidget panel;
    QPointer<TRecordingFrame> frame;
    {
        // The module lives in an inner block, so that its end can be watched while the panel and
        // the QPointer are still there.
        TRecordingMod mod;
        mod.CreateFrame(&panel);
        frame = mod.Frame();
        mod.DeleteFrame();
        EXPECT_TRUE(frame.isNull());
        EXPECT_TRUE(panel.findChildren<QWidget*>().isEmpty());
        // Without a frame: nothing to hand, nothing to ask.
        mod.SetArchivePackage(nullptr);
        mod.ReceiveMsg(QStringLiteral("resize"));
        EXPECT_TRUE(mod.GetCanClose());

        // A frame whose panel went first is not deleted twice.
        auto* other = new QWidget;
        mod.CreateFrame(other);
        frame = mod.Frame();
        // Qt deletes the frame as a child of this panel, without the module being called; the
        // calls below need the module to have noticed.
        delete other;
        EXPECT_TRUE(frame.isNull());
        mod.ReceiveMsg(QStringLiteral("resize"));
        mod.DeleteFrame();
        // Left in place on purpose: the module's destructor has to remove this one.
        mod.CreateFrame(&panel);
        frame = mod.Frame();
    }
    // The module's end takes its screen along.
    EXPECT_TRUE(frame.isNull());
}

TEST(FrameModule, TheFrameFillsAFillingPanelScaledAndIsCentredElsewhere)
{
    TWindow window({500, 118, 512, 384});
    // Scaled before the frame exists, so CreateFrame must take over the panel's scale; the step
    // back to 1.0 then checks that the frame also follows later changes.
    window.Scale(1.5);
    TRecordingMod filling;
    filling.CreateFrame(window.Panel);
    EXPECT_EQ(filling.Frame()->geometry(), QRect(0, 0, 768, 576));
    EXPECT_EQ(filling.Frame()->Inside->geometry(), QRect(144, 258, 480, 63));
    window.Scale(1.0);
    EXPECT_EQ(filling.Frame()->Inside->geometry(), QRect(96, 172, 320, 42));

    QWidget plain;
    plain.resize(900, 560);
    TRecordingMod centred;
    centred.CreateFrame(&plain);
    // Centred at design size: (900 - 512) / 2 = 194 and (560 - 384) / 2 = 88.
    EXPECT_EQ(centred.Frame()->geometry(), QRect(194, 88, 512, 384));
    // The panel itself is never shown, so isVisible would be false; isVisibleTo asks only whether
    // the frame would appear with it.
    EXPECT_TRUE(centred.Frame()->isVisibleTo(&plain));
}
