/*
 * Builds the frameless main window on a 1024 x 768 design and carries out what the dispatcher, the
 * module host and the account dialogs ask of it. FormCreate makes the parts, then the controls,
 * then wires them together; the first show event makes the sound engine and loads the login
 * module. Clicks and hovering run through one event filter that looks controls up in lists filled
 * by OnClick and AddHover. ArrangeMenu leads from the login screen to the menu and ReturnToLogin
 * leads back. Closing passes the exit dialog and the closing sequence before FormClose tears
 * things down.
 */
#include "MainUnit.h"


#include "AppPath.h"
#include "CommonConst.h"
#include "CustomMessage.h"
#include "ExitCleanup.h"
#include "ExitForm.h"
#include "FrameKit.h"
#include "HostDispatcher.h"
#include "LoginInfo.h"
#include "CloseSequence.h"
#include "MainMenuUnit.h"
#include "ModuleWindow.h"
#include "ModuleTable.h"
#include "ProgramSettings.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServerLink.h"
#include "UserInfo.h"
#include "tools.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <iterator>

namespace {

constexpr int DesignWidth = 1024;
constexpr int DesignHeight = 768;
constexpr int TopHeight = 106;
constexpr int BottomHeight = 36;
constexpr int CoverTagDialog = 13; // a host dialog owns the cover

const char* const Caption = "Q9口语";
// The property serves two controls with separate meanings. On FMaxCircle 1 means fitted to the
// screen and 0 normal size; on FBlackFrame CoverTagDialog means that a dialog owns the cover and 0
// that none does.
const char* const TagProperty = "vocendoTag";

// Labels of the dark bars are white unless they say otherwise.
const QString White = QStringLiteral("#FFFFFF");
// The selector names the row itself, so the border and background do not spread to the labels and
// icons inside it.
const QString RowStyleOff = QStringLiteral("#%1{border:none;background:transparent;}");
const QString RowStyleOn = QStringLiteral("#%1{border:3px solid #FF6B00;background:#4E4E4E;border-radius:4px;}");

} // namespace

// The avatar: the picture cut to a circle.
class TRoundPicture : public TRectangle
{
public:
    using TRectangle::TRectangle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap pic = FillBitmap();
        if (pic.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath round;
        round.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setClipPath(round);
        p.drawPixmap(rect(), pic);
        // The clip is lifted before the ring is drawn, or it would cut off the outer half of the
        // 2-pixel pen. On a 60-pixel avatar the ellipse runs from 1 to 59, so the pen covers 0 to
        // 2 and 58 to 60.
        p.setClipping(false);
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// A picture of a widget tree, drawn at an opacity: the start picture fades as this copy.
// An opacity effect on the start picture itself would render every child through it,
// and the login frame in it fades under an effect of its own: nested effects paint one
// device with two painters (Qt's "A paint device can only be painted by one painter at a
// time", "Painter not active", "Unbalanced save/restore").
class TFadeCopy : public QWidget
{
public:
    TFadeCopy(QWidget* Parent, const QPixmap& Picture) : QWidget(Parent), FPicture(Picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double Opacity() const { return FOpacity; }
    void SetOpacity(double Value)
    {
        FOpacity = Value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(FOpacity);
        p.drawPixmap(rect(), FPicture);
    }

private:
    QPixmap FPicture;
    double FOpacity = 1;
};

namespace {

// Falls back to the primary screen, and can still return null when there is no screen; the callers
// then work with the design size.
QScreen* ScreenOf(const QWidget* Widget)
{
    QScreen* s = Widget->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

} // namespace

// ---- start -------------------------------------------------------------------------

int RunMainWindow(QApplication& App, const TStartOptions& Options)
{
    App.setQuitOnLastWindowClosed(false); // hidden message dialogs must not end the run
    auto* form = new TMainForm(Options, ProgramHooks());
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // FormClosed is emitted from inside closeEvent. The queued connection lets that handler return
    // before the event loop is told to quit.
    QObject::connect(form, &TMainForm::FormClosed, &App, &QCoreApplication::quit, Qt::QueuedConnection);
    form->show();
    const int result = App.exec();
    // The window is deleted here after the loop has ended, which is why deleting on close is
    // switched off above.
    delete form;
    return result;
}

TMainForm::TMainForm(const TStartOptions& Options, THooks Hooks, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint)
    , FOptions(Options)
    , FHooks(std::move(Hooks))
{
    FormCreate();
}

TMainForm::~TMainForm()
{
    // A window destroyed without having been closed still gets its teardown; after a normal close
    // FClosed keeps it from running twice.
    if (!FClosed)
        FormClose();
}

// The order of the steps matters. The parts come before the controls, which use their message
// service and skin archive; the account dialogs need FContentImage from BuildWindow; Wire needs
// the dialogs; and ModuleHost() can be used only after Wire. LoadSkin and ApplyFonts come after
// BuildMenu because they go through the menu items.
void TMainForm::FormCreate()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(Caption));
    setMinimumSize(160, 120);
    // Any mode other than exactly "GDI" sets the flag, an empty one included.
    FDirect2D = FOptions.RenderMode != QLatin1String("GDI");
    const TProgramSettings settings = TProgramSettings::Load();

    // Fonts of the shared base: the Chinese family Debian ships for both.
    FontFashionStr = QStringLiteral("WenQuanYi Micro Hei");
    FontWQYdzStr = QStringLiteral("WenQuanYi Micro Hei");
    setFont(QFont(FontWQYdzStr));

    CreateFolders();
    FParts = std::make_unique<TMainParts>(this, FHooks, settings);
    MsgForm = FParts->MsgForm();
    MaterialArchive = FParts->SkinArchive();
    CleanObsoleteFiles();

    // Before the window is built: the contact panel's rows read their texts from here.
    for (int i = 1; i <= 3; ++i)
        FServiceAccounts.push_back({settings.ContactAccount(i), settings.ContactText(i)});
    FChatLink = settings.ContactChatLink();
    BuildWindow();
    // The account dialogs lie over the content area (EditUserInfoBackground).
    FAccountDialogs = new TAccountDialogs(FParts->Dispatcher(), FParts->LoginInfos(), FParts->UserInfos(), MsgForm,
                                          this, FContentImage);
    FAccountDialogs->hide();
    FParts->Wire(this, this, FAccountDialogs);
    connect(Dispatcher(), &THostDispatcher::LoggedInChanged, this, [this](bool) { UpdateSettingRows(); });

    // Timers of the window (the link and the closing sequence keep their own).
    auto makeTimer = [this](const char* Name, int Ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(Name));
        t->setInterval(Ms);
        t->setSingleShot(true);
        return t;
    };
    // Starting a running timer starts its interval again, so repeated requests end in one timeout.
    // For NormalSize this means that the shape is corrected half a second after the last resize,
    // not during the drag.
    CloseTimer = makeTimer("CloseTimer", 100);
    NormalSize = makeTimer("NormalSize", 500);
    TimerUpdate = makeTimer("TimerUpdate", 50);
    connect(CloseTimer, &QTimer::timeout, this, &TMainForm::CloseTimerTimer);
    connect(NormalSize, &QTimer::timeout, this, &TMainForm::NormalSizeTimer);
    connect(TimerUpdate, &QTimer::timeout, this, [this] { update(); });
    // A hook value of 0 is a real choice and counts; only a negative one falls back to the
    // settings. The callback closes the window again when the sequence is ready, which leads back
    // into closeEvent.
    FClose = new TCloseSequence(*FParts, FHooks.LogoutWaitMs >= 0 ? FHooks.LogoutWaitMs : settings.LogoutWaitMs(),
                                [this] { close(); }, this);

    ModuleHost()->ScanModules();
    BuildMenu();
    LoadSkin();
    resize(DesignWidth, DesignHeight);
    ApplyFonts();
}

void TMainForm::CreateFolders()
{
    for (const char* folder : {"Fail/Exam/", "Fail/Contest/", "Fail/Study/", "Log/", "tmp/exam/", "tmp/ExamPaper/",
                               "tmp/part/", "tmp/WillConvert/", "Data/", "pics/book", "pics/photos"}) {
        const QString path = TAppPath::ProgramPath(QString::fromLatin1(folder));
        // An existing folder counts as success and missing parents are made as well. A failure is
        // logged and the loop goes on, so one bad path does not stop the start.
        if (!QDir().mkpath(path))
            procSaveLog(QStringLiteral("error:TMainForm FormCreate: cannot create ") + path);
    }
}

// ---- building the window -------------------------------------------------------------

void TMainForm::BuildWindow()
{
    setAttribute(Qt::WA_StyledBackground);
    // The window style: a style sheet beside the program, when there is one, on top of
    // the window's own look.
    QString style = QStringLiteral("#MainForm{background:#1E1E1E;}");
    QFile styleFile(TAppPath::ProgramPath(QStringLiteral("Style-Use-10_1.style")));
    // The file's text is added after the built-in rule, so a #MainForm rule in it wins over the
    // dark background. Without the file the built-in rule stands alone.
    if (styleFile.open(QIODevice::ReadOnly | QIODevice::Text))
        style += QLatin1Char('\n') + QString::fromUtf8(styleFile.readAll());
    setStyleSheet(style);
    FMainLayout = new QWidget(this);
    FMainLayout->setObjectName(QStringLiteral("MainLayout"));
    FMainLayout->setAttribute(Qt::WA_StyledBackground);
    FMainLayout->setStyleSheet(QStringLiteral("#MainLayout{background:#F3F1EC;}"));
    FMainLayout->setGeometry(0, 0, DesignWidth, DesignHeight);

    // The content area: the start picture with the login panel, later the modules.
    FContentImage = MakePicture(QStringLiteral("ContentImage"), FMainLayout, {0, TopHeight, DesignWidth, 626});
    SetFillsChildren(FContentImage);
    // The login panel is a child of this picture. Hiding or grabbing FIconsRect therefore takes
    // the login frame along, which ArrangeMenu relies on.
    FIconsRect = MakePicture(QStringLiteral("IconsRect"), FContentImage, {0, 0, DesignWidth, 626});
    // The login screen is a 512 x 384 frame; right of the start picture.
    FLoginPanel = MakePanel(QStringLiteral("LoginPanel"), FIconsRect, {500, 118, 512, 384});
    SetFillsChildren(FLoginPanel);

    // Siblings made later lie above earlier ones. The panels therefore come after the two bars,
    // and the cover comes last so that it can lie over everything in the layout.
    BuildTopBar();
    BuildBottomBar();
    BuildPanels();
    BuildCover();
}

void TMainForm::BuildTopBar()
{
    FTopImage = MakePanel(QStringLiteral("TopImage"), FMainLayout, {0, 0, DesignWidth, TopHeight},
                          QStringLiteral("background:#262626;"));
    FTopImage->installEventFilter(this);
    FImgRect = MakePicture(QStringLiteral("ImgRect"), FTopImage, {0, 0, DesignWidth, TopHeight});
    // The picture covers the whole bar and receives its presses, so it is filtered as well as the
    // bar. The two logos let the mouse through, and the window can be dragged by them too.
    FImgRect->installEventFilter(this);
    FLogoRect = MakePicture(QStringLiteral("LogoRect"), FTopImage, {18, 21, 200, 64});
    FLogoRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    FLogoImg = MakePicture(QStringLiteral("LogoImg"), FTopImage, {352, 18, 320, 70});
    FLogoImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    // ReturnToLogin casts this effect without a check and ArrangeMenu fades through it, so it must
    // stay installed on the logo.
    auto* logoOpacity = new QGraphicsOpacityEffect(FLogoImg);
    logoOpacity->setOpacity(1.0); // the effect starts at 0.7 otherwise
    FLogoImg->setGraphicsEffect(logoOpacity);

    // The user block: avatar with the unread mark, name, level and coins.
    // Wide enough for the longest honour level's name ("口语五星上将") beside its badge.
    FUserLayout = MakePanel(QStringLiteral("UserLayout"), FTopImage, {760, 14, 160, 86});
    FUserLayout->hide();
    FUserAvatar = new TRoundPicture(FUserLayout);
    FUserAvatar->setObjectName(QStringLiteral("UserAvatar"));
    SetDesign(FUserAvatar, {0, 14, 60, 60});
    FUserAvatar->setCursor(Qt::PointingHandCursor);
    FCircle1 = MakePanel(QStringLiteral("Circle1"), FUserLayout, {44, 8, 22, 22},
                         QStringLiteral("background:#E53935;border-radius:11px;border:2px solid #262626;"));
    FCircleLabel1 = MakeLabel(QStringLiteral("CircleLabel1"), QString(), FCircle1, {0, 0, 22, 22}, 10, White);
    FCircleLabel1->setAlignment(Qt::AlignCenter);
    // The mark overlaps the avatar's right edge (44 to 60 of its width); letting the mouse through
    // keeps that part of the avatar clickable.
    FCircle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    FCircle1->hide();
    // The three rows start below the window buttons, whose "?" lies over the block's
    // right end: a name such as "姓名：李明" would run into it on the top row.
    FUserName = MakeLabel(QStringLiteral("UserName"), QString(), FUserLayout, {68, 22, 92, 20}, 14, White);
    FLevelRect = MakePicture(QStringLiteral("LevelRect"), FUserLayout, {68, 46, 18, 18});
    FLevelLabel = MakeLabel(QStringLiteral("LevelLabel"), QString(), FUserLayout, {90, 45, 70, 20}, 11,
                            QStringLiteral("#FFC870"));
    FCoinRect = MakePicture(QStringLiteral("CoinRect"), FUserLayout, {68, 68, 16, 16});
    FCoinLabel = MakeLabel(QStringLiteral("CoinLabel"), QString(), FUserLayout, {68, 66, 72, 20}, 11,
                           QStringLiteral("#FFD54A"));
    // Opening or closing the user panel also hides the settings menu and the contact panel, so
    // that they do not lie open together.
    OnClick(FUserAvatar, [this] {
        FMoreRect->setVisible(!FMoreRect->isVisible());
        FMoreRect->raise();
        FSettingMenuRect->hide();
        FQQsRect->hide();
    });

    // The window buttons, right to left: exit, full height / normal size, minimise, help.
    auto circle = [this](const QString& Name, const QString& Inner, int X, TRectangle** InnerRect) {
        QWidget* c = MakePanel(Name, FTopImage, {X, 8, 26, 26});
        c->setAttribute(Qt::WA_StyledBackground);
        c->setAttribute(Qt::WA_Hover);
        // The radius of 13 is half of the 26-unit button, which makes it a circle at design size.
        // Both %1 marks take the same name, so hovering changes this button alone.
        c->setStyleSheet(QStringLiteral("#%1{background:transparent;border-radius:13px;}"
                                        "#%1:hover{background:rgba(255,255,255,50);}")
                             .arg(Name));
        c->setCursor(Qt::PointingHandCursor);
        *InnerRect = MakePicture(Inner, c, {0, 0, 26, 26});
        (*InnerRect)->setAttribute(Qt::WA_TransparentForMouseEvents);
        return c;
    };
    FExitCircle = circle(QStringLiteral("ExitCircle"), QStringLiteral("ExitInnerRect"), 990, &FExitInnerRect);
    FMaxCircle = circle(QStringLiteral("MaxCircle"), QStringLiteral("MaxInnerRect"), 958, &FMaxInnerRect);
    FMinCircle = circle(QStringLiteral("MinCircle"), QStringLiteral("MinInnerRect"), 926, &FMinInnerRect);
    FHelpCircle = circle(QStringLiteral("HelpCircle"), QStringLiteral("HelpInnerRect"), 894, &FHelpInnerRect);
    FMaxCircle->setProperty(TagProperty, 0);
    OnClick(FExitCircle, [this] { ShowExitDialog(); });
    // The picture shows what the next click will do: the enlarge sign at normal size, the
    // normal-size sign when fitted. It is changed here and not in FitToScreen; LoadSkin starts
    // with the normal-size sign because FormShow fits the window.
    OnClick(FMaxCircle, [this] {
        if (FMaxCircle->property(TagProperty).toInt() == 1) {
            NormalWindowSize();
            LoadPicture_UI(FMaxInnerRect, QStringLiteral("png\\mainform\\maxform.png"), MaterialArchive);
        } else {
            FitToScreen();
            LoadPicture_UI(FMaxInnerRect, QStringLiteral("png\\mainform\\normalform.png"), MaterialArchive);
        }
    });
    OnClick(FMinCircle, [this] { showMinimized(); });
    OnClick(FHelpCircle, [this] { OpenHelpPage(); });

    // The settings entry, and the user's help beside it once logged in.
    FSettingRect = MakePicture(QStringLiteral("SettingRect"), FTopImage, {928, 48, 20, 20});
    FSettingRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    FSettingLabel = MakeLabel(QStringLiteral("SettingLabel"), QStringLiteral("设置"), FTopImage, {922, 44, 94, 28}, 16, White);
    FSettingLabel->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    FSettingLabel->setContentsMargins(0, 0, 18, 0);
    FSettingLabel->setCursor(Qt::PointingHandCursor);
    OnClick(FSettingLabel, [this] { SettingLabelClick(); });
    FRectangleHelp = MakeLabel(QStringLiteral("Rectangle_Help"), QStringLiteral("使用帮助"), FTopImage,
                               {922, 74, 94, 24}, 13, QStringLiteral("#BDBDBD"));
    FRectangleHelp->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    FRectangleHelp->setContentsMargins(0, 0, 18, 0);
    FRectangleHelp->setCursor(Qt::PointingHandCursor);
    FRectangleHelp->hide();
    OnClick(FRectangleHelp, [this] { OpenHelpFile(); });
}

void TMainForm::BuildPanels()
{
    const QString panelStyle = QStringLiteral("background:#333333;border:1px solid #4A4A4A;border-radius:6px;");
    auto row = [this](const QString& Name, QWidget* Parent, const QRect& Rect, const QString& LabelName,
                      const QString& Text, QLabel** Label) {
        QWidget* r = MakePanel(Name, Parent, Rect, QStringLiteral("border:none;background:transparent;"));
        r->setCursor(Qt::PointingHandCursor);
        // The text starts at 44, leaving room for the icon, and ends 6 units before the right
        // edge: in a 130-unit row it runs from 44 to 124. The label lets the mouse through, so
        // presses and hovering reach the row.
        QLabel* l = MakeLabel(LabelName, Text, r, {44, 0, Rect.width() - 50, Rect.height()}, 14, White);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (Label)
            *Label = l;
        return r;
    };

    // The settings menu.
    FSettingMenuRect = MakePanel(QStringLiteral("SettingMenuRect"), FMainLayout, {876, 74, 142, 130}, panelStyle);
    FSettingMenuRect->hide();
    QLabel* l = nullptr;
    FAduioRect = row(QStringLiteral("AduioRect"), FSettingMenuRect, {6, 6, 130, 38}, QStringLiteral("AduioLabel"),
                     QStringLiteral("声音设置"), &l);
    FBaseInfoRect = row(QStringLiteral("BaseInfoRect"), FSettingMenuRect, {6, 46, 130, 38},
                        QStringLiteral("BaseInfoLabel"), QStringLiteral("基本信息"), &l);
    FPasswordRect = row(QStringLiteral("PasswordRect"), FSettingMenuRect, {6, 86, 130, 38},
                        QStringLiteral("PasswordLabel"), QStringLiteral("修改密码"), &l);
    const char* settingIcons[] = {"AduioPath", "BaseInfoPath", "PasswordPath"};
    QWidget* settingRows[] = {FAduioRect, FBaseInfoRect, FPasswordRect};
    // The two arrays run in step, and the icon names must match those in LoadSkin, which finds the
    // icons by object name.
    for (int i = 0; i < 3; ++i) {
        TRectangle* icon = MakePicture(QString::fromLatin1(settingIcons[i]), settingRows[i], {12, 9, 20, 20});
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        AddHover(settingRows[i]);
    }
    OnClick(FAduioRect, [this] { AduioRectClick(); });
    // The profile and password dialogs come with the account dialogs; until then the
    // rows only close the menu.
    OnClick(FBaseInfoRect, [this] { FAccountDialogs->OpenProfile(); });
    OnClick(FPasswordRect, [this] { FAccountDialogs->OpenPassword(); });

    // The user panel.
    FMoreRect = MakePanel(QStringLiteral("MoreRect"), FMainLayout, {730, 100, 200, 268}, panelStyle);
    FMoreRect->hide();
    QLabel* myCenter = nullptr;
    QLabel* message = nullptr;
    FMyCenterRect = row(QStringLiteral("MyCenterRect"), FMoreRect, {6, 6, 188, 42}, QStringLiteral("MyCenterLabel"),
                        QStringLiteral("我的空间"), &myCenter);
    FDoubleRect = row(QStringLiteral("DoubleRect"), FMoreRect, {6, 50, 188, 42}, QStringLiteral("DoubleLabel"),
                      QStringLiteral("我是课代表"), &FDoubleLabel);
    FMessageRect = row(QStringLiteral("MessageRect"), FMoreRect, {6, 94, 188, 42}, QStringLiteral("MessageLabel"),
                       QStringLiteral("消息中心"), &message);
    TRectangle* centerIcon = MakePicture(QStringLiteral("MyCenterPath"), FMyCenterRect, {12, 10, 22, 22});
    // Both role pictures take the same place; ShowUserCard shows the first for a student and the
    // second for a teacher.
    FDoublePath1 = MakePicture(QStringLiteral("DoublePath1"), FDoubleRect, {12, 10, 22, 22});
    FDoublePath2 = MakePicture(QStringLiteral("DoublePath2"), FDoubleRect, {12, 10, 22, 22});
    FDoublePath2->hide();
    TRectangle* messageIcon = MakePicture(QStringLiteral("MessagePath"), FMessageRect, {12, 10, 22, 22});
    for (QWidget* w : std::initializer_list<QWidget*>{centerIcon, FDoublePath1, FDoublePath2, messageIcon})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    FCircle2 = MakePanel(QStringLiteral("Circle2"), FMessageRect, {150, 11, 22, 20},
                         QStringLiteral("background:#E53935;border-radius:10px;"));
    FCircleLabel2 = MakeLabel(QStringLiteral("CircleLabel2"), QString(), FCircle2, {0, 0, 22, 20}, 10, White);
    FCircleLabel2->setAlignment(Qt::AlignCenter);
    FCircle2->setAttribute(Qt::WA_TransparentForMouseEvents);
    FCircle2->hide();
    AddHover(FMyCenterRect, {myCenter});
    AddHover(FDoubleRect, {FDoubleLabel});
    AddHover(FMessageRect, {message});
    // The modules of this panel are opened by key and not through a menu item, so the orange frame
    // is taken off the top menu afterwards.
    OnClick(FMyCenterRect, [this] {
        ShowMoreModule(QStringLiteral("Center"));
        UncheckAllMenuItems();
    });
    OnClick(FDoubleRect, [this] {
        // The user type is read at the click and not when the panel is built, because nobody has
        // logged in by then. Type 1 opens the assistant's module, any other value the teacher's.
        ShowMoreModule(LoginRecord()->GetUserType() == 1 ? QStringLiteral("Assist") : QStringLiteral("Teacher"));
        UncheckAllMenuItems();
    });
    OnClick(FMessageRect, [this] {
        ShowMoreModule(QStringLiteral("MsgCenter"));
        UncheckAllMenuItems();
    });
    QWidget* line = MakePanel(QStringLiteral("MoreLine"), FMoreRect, {12, 142, 176, 1},
                              QStringLiteral("background:#4A4A4A;"));
    Q_UNUSED(line);
    FImage2DCode = MakePicture(QStringLiteral("Image2DCode"), FMoreRect, {52, 150, 96, 96});
    MakeLabel(QStringLiteral("NoteLabel2"), QStringLiteral("扫码关注学习动态"), FMoreRect, {0, 246, 200, 18}, 11,
              QStringLiteral("#BDBDBD"))
        ->setAlignment(Qt::AlignCenter);

    // The contact panel: three service accounts.
    FQQsRect = MakePanel(QStringLiteral("QQsRect"), FMainLayout, {14, 768 - BottomHeight - 124, 220, 120}, panelStyle);
    FQQsRect->hide();
    // Filtered so that entering the panel counts as staying with the bottom bar: eventFilter keeps
    // the label layer shown for it.
    FQQsRect->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        QLabel* label = nullptr;
        const QString text = i < int(FServiceAccounts.size()) ? FServiceAccounts[i].Text : QString();
        // The rows start at 4, 42 and 80, so the last one ends at 116 inside the panel's 120
        // units.
        QWidget* r = row(QStringLiteral("QQRect") + n, FQQsRect, {6, 4 + 38 * i, 208, 36}, QStringLiteral("QQLabel") + n,
                         text, &label);
        TRectangle* icon = MakePicture(QStringLiteral("QQPath") + n, r, {12, 7, 22, 22});
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        AddHover(r, {label});
        // The click keeps the index and looks the account up when it runs, with the range checked
        // again there.
        OnClick(r, [this, i] {
            if (i < int(FServiceAccounts.size()))
                OpenServiceChat(FServiceAccounts[i].Account);
            FQQsRect->hide();
            if (Link()->LoggedIn()) {
                FBottomBlackLayer->hide();
                FContactRect->show();
            }
        });
    }
}

void TMainForm::BuildBottomBar()
{
    // One shade for the whole bar: the label layer that lies over its left part is of
    // the bar's own colour, so the bar does not show two shades before the login.
    const QString barStyle = QStringLiteral("background:#262626;");
    FBottomImage = MakePanel(QStringLiteral("BottomImage"), FMainLayout,
                             {0, DesignHeight - BottomHeight, DesignWidth, BottomHeight}, barStyle);
    // The left part of the bar has two faces: this contact picture, and the label layer made after
    // it, which lies above. Before login the label layer is shown; after login the picture is, and
    // it gives way to the labels while the pointer is over it.
    FContactRect = MakePicture(QStringLiteral("ContactRect"), FBottomImage, {12, 4, 300, 28});
    FContactRect->installEventFilter(this);
    FContactRect->hide();
    FBottomBlackLayer = MakePanel(QStringLiteral("BottomBlackLayer"), FBottomImage, {0, 0, 560, BottomHeight}, barStyle);
    FBottomBlackLayer->installEventFilter(this);

    // Makes one picture and its label and stores both through the given pointers. The label starts
    // 24 units after the picture's left edge: for X = 14 the picture covers 14 to 34 and the text
    // starts at 38.
    auto entry = [this](const QString& Picture, const QString& Label, const QString& Text, int X, int Width,
                        TRectangle** Rect, QLabel** L) {
        *Rect = MakePicture(Picture, FBottomBlackLayer, {X, 8, 20, 20});
        (*Rect)->setAttribute(Qt::WA_TransparentForMouseEvents);
        *L = MakeLabel(Label, Text, FBottomBlackLayer, {X + 24, 0, Width, BottomHeight}, 14,
                       QStringLiteral("#DDDDDD"));
        (*L)->setCursor(Qt::PointingHandCursor);
        (*L)->installEventFilter(this);
    };
    entry(QStringLiteral("QQRect"), QStringLiteral("QQLabel"), QStringLiteral("在线客服"), 14, 76, &FQQRect, &FQQLabel);
    entry(QStringLiteral("TelRect"), QStringLiteral("TelLabel"), QStringLiteral("电话联系"), 124, 76, &FTelRect,
          &FTelLabel);
    entry(QStringLiteral("InternetRect"), QStringLiteral("InternetLabel"), QStringLiteral("青少年上网须知"), 234, 124,
          &FInternetRect, &FInternetLabel);
    entry(QStringLiteral("AboutRect"), QStringLiteral("AboutLabel"), QStringLiteral("关于我们"), 392, 76, &FAboutRect,
          &FAboutLabel);

    auto pictureEntry = [this](QLabel* Label, const QString& Entry) {
        OnClick(Label, [this, Entry] {
            // The bar goes back to the contact picture before the panel opens, because the cover
            // is a still picture of the window and would otherwise keep showing the labels.
            if (Link()->LoggedIn()) {
                FBottomBlackLayer->hide();
                FContactRect->show();
            }
            ShowPicturePanel(Entry);
        });
    };
    pictureEntry(FAboutLabel, QStringLiteral("png\\AboutQ9.png"));
    pictureEntry(FTelLabel, QStringLiteral("png\\ContactQ9.png"));
    pictureEntry(FInternetLabel, QStringLiteral("png\\InternetNotes.png"));
    OnClick(FQQLabel, [this] {
        FQQsRect->setVisible(!FQQsRect->isVisible());
        FQQsRect->raise();
        if (Link()->LoggedIn() && !FQQsRect->isVisible())
            FContactRect->show();
    });

    FLabelPosition = MakeLabel(QStringLiteral("Label_Position"), QStringLiteral("机房"), FBottomImage,
                               {744, 0, 60, BottomHeight}, 14, QStringLiteral("#FFB74D"));
    FLabelPosition->setAlignment(Qt::AlignCenter);
    FLabelPosition->hide();
    FTextVersionNo = MakeLabel(QStringLiteral("Text_VersionNo"), QString(), FBottomImage,
                               {804, 0, 196, BottomHeight}, 17, QStringLiteral("#9E9E9E"));
    FTextVersionNo->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    auto* grip = new QSizeGrip(FBottomImage);
    grip->setObjectName(QStringLiteral("SizeGrip1"));
    SetDesign(grip, {1006, 18, 16, 16});
    // The filter sees the release that ends a resize and corrects the shape at once. The grip
    // stays hidden until PrepareContentArea shows it.
    grip->installEventFilter(this);
    grip->hide();
    FSizeGrip1 = grip;
}

void TMainForm::BuildCover()
{
    FBlackFrame = MakePicture(QStringLiteral("BlackFrame"), FMainLayout, {0, 0, DesignWidth, DesignHeight});
    // 0 means that no dialog owns the cover; TakeCover and ReleaseCover change the mark.
    FBlackFrame->setProperty(TagProperty, 0);
    FBlackFrame->hide();
    // The picture panel: a picture in a scroll box with a close button.
    FLayout1 = MakePanel(QStringLiteral("Layout1"), FBlackFrame, {192, 64, 640, 640},
                         QStringLiteral("background:#FFFFFF;border-radius:6px;"));
    FLayout1->hide();
    FPictureScroll = new QScrollArea(FLayout1);
    FPictureScroll->setObjectName(QStringLiteral("PictureScroll"));
    FPictureScroll->setFrameShape(QFrame::NoFrame);
    FPictureScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FPictureScroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:#FFFFFF;}"));
    SetDesignRect(FPictureScroll, {0, 40, 640, 600});
    // Made without a parent because setWidget hands it to the scroll area, which then deletes it.
    FPictureRect = new TRectangle;
    FPictureRect->setObjectName(QStringLiteral("Rectangle1"));
    FPictureScroll->setWidget(FPictureRect);
    auto* close = new QPushButton(QStringLiteral("关闭"), FLayout1);
    close->setObjectName(QStringLiteral("Button1"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:4px;color:#FFFFFF;background:#FF6B00;}"
                                        "QPushButton:hover{background:#FF8A33;}"));
    SetDesign(close, {556, 6, 76, 28}, 14);
    connect(close, &QPushButton::clicked, this, &TMainForm::HidePicturePanel);
    FButton1 = close;
}

void TMainForm::BuildMenu()
{
    for (int i = 0; i < TopMenuCount(); ++i) {
        const TModuleRow* row = TopMenuRow(i);
        auto* item = new TMainMenuFrame(FTopImage);
        item->setObjectName(QString::fromLatin1(row->EntryName));
        // The tag is the index in both FMenu and the table of top menu rows. ModimgClick passes it
        // on to the module host, so the two orders must stay the same.
        item->SetTag(i);
        item->AssignItemType(QString::fromLatin1(row->Key));
        item->AssignClickHandler([this](TMainMenuFrame* Item) { ModimgClick(Item); });
        // A step of 108 is the item's 80 units and a gap of 28: the items start at 240, 348, 456
        // and so on. ArrangeMenu works out the same places.
        SetDesignRect(item, {240 + 108 * i, 14, 80, 92});
        item->SetOpacity(0);
        item->hide(); // nothing to click before login
        FMenu.push_back(item);
    }
}

void TMainForm::LoadSkin()
{
    // Without the skin file the window still opens, with no pictures and no menu texts, and the
    // log says why.
    if (!QFileInfo::exists(TAppPath::ProgramPath(QStringLiteral("UI.data")))) {
        procSaveLog(QStringLiteral("error:TMainForm LoadSkin: UI.data is missing"));
        return;
    }
    const IArchivePtr& a = MaterialArchive;
    LoadPicture_UI(FIconsRect, QStringLiteral("png\\mainform\\background.png"), a);
    LoadPicture_UI(FImgRect, QStringLiteral("png\\mainform\\topbackground.png"), a);
    LoadPicture_UI(FLogoImg, QStringLiteral("png\\mainform\\logo.png"), a);
    for (int i = 0; i < int(FMenu.size()); ++i) {
        const TModuleRow* row = TopMenuRow(i);
        std::unique_ptr<QBuffer> picture = a->ExtractFileToStream(QString::fromLatin1(row->MenuPicture));
        if (!picture)
            continue; // no picture, no label
        // The bytes are read during the call, so the buffer may go at the end of this turn of the
        // loop.
        FMenu[i]->LoadImg(picture.get());
        FMenu[i]->SetText(QString::fromUtf8(row->EntryLabel));
    }
    const struct
    {
        QWidget* Target;
        const char* Entry;
    } pictures[] = {
        {FContactRect, "png\\mainform\\contact.png"},   {FQQRect, "png\\mainform\\qq.png"},
        {FTelRect, "png\\mainform\\tel.png"},           {FInternetRect, "png\\mainform\\internet.png"},
        {FAboutRect, "png\\mainform\\about.png"},       {FLogoRect, "png\\mainform\\mainlogo.png"},
        {FExitInnerRect, "png\\mainform\\exitprogram.png"}, {FMaxInnerRect, "png\\mainform\\normalform.png"},
        {FMinInnerRect, "png\\mainform\\minform.png"},  {FHelpInnerRect, "png\\mainform\\help.png"},
        {FSettingRect, "png\\mainform\\setting.png"},   {FCoinRect, "png\\center\\coin.png"},
    };
    for (const auto& p : pictures)
        LoadPicture_UI(p.Target, QString::fromLatin1(p.Entry), a);
    // Icons of the menus and panels (the same look as the bar's).
    const struct
    {
        const char* Name;
        const char* Entry;
    } icons[] = {
        {"AduioPath", "png\\mainform\\menuaudio.png"},     {"BaseInfoPath", "png\\mainform\\menuinfo.png"},
        {"PasswordPath", "png\\mainform\\menupassword.png"}, {"MyCenterPath", "png\\mainform\\menucenter.png"},
        {"DoublePath1", "png\\mainform\\menuassist.png"},  {"DoublePath2", "png\\mainform\\menuteacher.png"},
        {"MessagePath", "png\\mainform\\menumessage.png"}, {"QQPath1", "png\\mainform\\qq.png"},
        {"QQPath2", "png\\mainform\\qq.png"},              {"QQPath3", "png\\mainform\\qq.png"},
    };
    // The icons are found by the object names given in BuildPanels. A name that matches nothing is
    // passed over without a message, so a renamed control simply loses its picture.
    for (const auto& i : icons)
        if (QWidget* w = FMainLayout->findChild<QWidget*>(QString::fromLatin1(i.Name)))
            LoadPicture_UI(w, QString::fromLatin1(i.Entry), a);
}

void TMainForm::ApplyFonts()
{
    // The window's font family is inherited by every text; sizes by the render mode.
    FMainLayout->setFont(QFont(FontWQYdzStr));
    // The names are object names and the two numbers go to Fs as a pair, such as 14 and 12 for
    // UserName. A label that is renamed or added has to be entered here too, or it keeps the size
    // it was built with.
    const struct
    {
        const char* Name;
        int On, Off;
    } sizes[] = {
        {"UserName", 14, 12},      {"Text_VersionNo", 17, 15}, {"Label_Position", 14, 12}, {"QQLabel", 14, 12},
        {"TelLabel", 14, 12},      {"InternetLabel", 14, 12},  {"AboutLabel", 14, 12},     {"MyCenterLabel", 14, 12},
        {"DoubleLabel", 14, 12},   {"MessageLabel", 14, 12},   {"LevelLabel", 11, 9},      {"CoinLabel", 11, 9},
        {"NoteLabel2", 11, 9},     {"CircleLabel1", 10, 9},    {"CircleLabel2", 10, 9},    {"SettingLabel", 16, 14},
        {"AduioLabel", 14, 12},    {"BaseInfoLabel", 14, 12},  {"PasswordLabel", 14, 12},  {"Rectangle_Help", 13, 11},
        {"QQLabel1", 14, 12},      {"QQLabel2", 14, 12},       {"QQLabel3", 14, 12},
    };
    for (const auto& s : sizes)
        for (QWidget* w : FMainLayout->findChildren<QWidget*>(QString::fromLatin1(s.Name)))
            SetDesignFont(w, Fs(s.On, s.Off));
    for (TMainMenuFrame* item : FMenu)
        SetDesignFont(item->TextLabel(), Fs(16, 14));
    // The sizes above are design sizes; this pass lays the window out again with them.
    LayoutMainLayout();
}

// ---- showing and sizing -----------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // FormShow is meant for the first show only; coming back from the minimised state must not
    // load the login module again. The flag is set before the call because FormShow can itself
    // cause another show event.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    // A link that is already closing means the program is on its way out, so no engine is made and
    // no module is loaded.
    if (Link()->Closing()) {
        showMinimized();
        close();
        return;
    }
    // The engine is made before the login module is loaded, so that this module is given it too;
    // it is initialised with the window handle after the module is in place. The window is fitted
    // in between, so the login panel already has its size.
    FParts->MakeSoundEngine();
    FitToScreen();
    ModuleHost()->LoadModule(); // the login module, into the login panel
    // Called only after the window has been sized and the login module loaded; a start that breaks
    // off earlier does not reach it.
    if (FOptions.ClearRenderFailure)
        FOptions.ClearRenderFailure();
    FParts->InitSoundEngine(quintptr(winId()));
    raise();
    activateWindow();
}

QRect TMainForm::FitRect(const QRect& Screen, const QRect& Available)
{
    // The task bar's room is what the screen has and the available area has not; the
    // window takes the full height beside it, at -2 so no line of the desktop shows.
    int height = Screen.height();
    int top = Screen.top() - 2;
    if (Available.height() < Screen.height()) {
        height = Available.height();
        top = Available.top() - 2;
    }
    // The width follows from the height at 4:3, with the fraction cut off. On a 1920 x 1080 screen
    // with 1040 available the height is 1040, the width 1386, the left edge 267 and the top -2.
    const int width = int(std::trunc(height * 4.0 / 3.0));
    const int left = Screen.left() + (Screen.width() - width) / 2;
    return {left, top, width, height};
}

// Keeps the given height, derives the width and centres the window across the screen. When the
// task bar is at least as high as the room left over, the window goes to the top of the available
// area; otherwise it is centred. On 1920 x 1080 with a 40-pixel bar, a height of 900 gives 1200 x
// 900 at 360, 88, while 1050 leaves only 30 and goes to the top at -2.
QRect TMainForm::KeepAspectRect(int Height, const QRect& Screen, const QRect& Available)
{
    const int width = int(std::trunc(Height * 4.0 / 3.0));
    const int left = Screen.left() + (Screen.width() - width) / 2;
    const int taskbar = Screen.height() - Available.height();
    int top;
    if (taskbar > 0 && taskbar >= Screen.height() - Height)
        top = Available.top() - 2;
    else
        top = Screen.top() + (Screen.height() - Height) / 2 - 2;
    return {left, top, width, Height};
}

void TMainForm::FitToScreen()
{
    const QScreen* s = ScreenOf(this);
    const QRect r = s ? FitRect(s->geometry(), s->availableGeometry()) : QRect(0, 0, DesignWidth, DesignHeight);
    // Noted before setGeometry, because the resize event this causes compares the new size with
    // it. Otherwise FormResize would take the window's own change for one by the user and start
    // the correction timer.
    FShapedSize = r.size();
    setGeometry(r);
    FMaxCircle->setProperty(TagProperty, 1);
}

void TMainForm::NormalWindowSize()
{
    const QScreen* s = ScreenOf(this);
    const QRect screen = s ? s->geometry() : QRect(0, 0, DesignWidth, DesignHeight);
    // As in FitToScreen, the size is noted first. On a 1920 x 1080 screen the window then lies at
    // 448, 156.
    FShapedSize = QSize(DesignWidth, DesignHeight);
    setGeometry(screen.left() + (screen.width() - DesignWidth) / 2, screen.top() + (screen.height() - DesignHeight) / 2,
                DesignWidth, DesignHeight);
    FMaxCircle->setProperty(TagProperty, 0);
}

void TMainForm::KeepAspect()
{
    const QScreen* s = ScreenOf(this);
    const QRect screen = s ? s->geometry() : QRect(0, 0, DesignWidth, DesignHeight);
    // Without a screen the same rectangle is passed twice, so there is no task bar height and the
    // window is centred on the design area.
    const QRect r = KeepAspectRect(height(), screen, s ? s->availableGeometry() : screen);
    FShapedSize = r.size();
    setGeometry(r);
}

void TMainForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The contents are scaled at every resize, so they follow a drag at once; the 4:3 shape of the
    // window itself is restored later through FormResize.
    LayoutMainLayout();
    FormResize();
}

void TMainForm::LayoutMainLayout()
{
    if (!FMainLayout)
        return;
    // The design keeps its shape: centred when the window is not exactly 4:3.
    const double s = DesignScale(size(), {DesignWidth, DesignHeight});
    // With a scale of 1.25 the layout is 1280 x 960; in a window 1400 wide it starts 60 pixels
    // from the left, and the window's own background shows on both sides.
    const int w = qRound(DesignWidth * s);
    const int h = qRound(DesignHeight * s);
    FMainLayout->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    ScaleChildren(FMainLayout, s);
}

void TMainForm::FormResize()
{
    // Nothing is to be corrected while the window is minimised, before its first show, or when the
    // size is one the window has just given itself.
    if (isMinimized() || !FShown || size() == FShapedSize)
        return;
    NormalSize->start();
}

void TMainForm::NormalSizeTimer()
{
    NormalSize->stop();
    // Either side being too small sets the height to 480, and KeepAspect then derives the width. A
    // window of 400 x 700 becomes 400 x 480 and then 640 x 480.
    if (width() < 480 || height() < 480)
        resize(width(), 480);
    KeepAspect();
    activateWindow();
    // The module hears of the change only after the final geometry is set, so it does not lay
    // itself out for a shape that is about to be corrected.
    ModuleHost()->DeliverToModule(QStringLiteral("resize"));
}

// ---- the user block and the menu --------------------------------------------------------

quintptr TMainForm::MainWindowHandle() const
{
    // winId is not const because it creates the native window if there is none yet, hence the
    // cast.
    return quintptr(const_cast<TMainForm*>(this)->winId());
}

void TMainForm::ShowVersion(const QString& Text)
{
    FTextVersionNo->setText(Text);
}

void TMainForm::SetSchoolRoomVisible(bool Visible)
{
    FLabelPosition->setVisible(Visible);
}

bool TMainForm::UserCardShown() const
{
    // The name label is the only record of whether a card has come; ReturnToLogin clears it so
    // that the next login starts again from false.
    return !FUserName->text().isEmpty();
}

void TMainForm::ShowUserCard(const TUserCardTexts& Texts)
{
    FUserName->setText(Texts.Name);
    // The label is only 92 units wide, so the tool tip carries the whole name.
    FUserName->setToolTip(Texts.Name);
    FLevelLabel->setText(Texts.Level);
    LoadPicture_UI(FLevelRect, Texts.LevelPicture, MaterialArchive);
    FCoinLabel->setText(Texts.Coins);
    LoadPicture_UI(FImage2DCode, Texts.RolePicture, MaterialArchive);
    FDoubleLabel->setText(Texts.RoleLabel);
    FDoublePath1->setVisible(Texts.Student);
    FDoublePath2->setVisible(!Texts.Student);
}

void TMainForm::ShowAvatarFile(const QString& File)
{
    LoadPicture(FUserAvatar, File);
}

void TMainForm::ShowDefaultAvatar(bool Teacher)
{
    LoadPicture_UI(FUserAvatar, Teacher ? QStringLiteral("png\\home\\defaultTeacher.png")
                                        : QStringLiteral("png\\home\\defaultStudent.png"),
                   MaterialArchive);
}

bool TMainForm::AvatarChangeOpen() const
{
    return FAccountDialogs->AvatarChangeOpen();
}

bool TMainForm::ProfilePanelOpen() const
{
    // The profile panel belongs to the account dialogs; none is shown without them.
    return FAccountDialogs->ProfilePanelOpen();
}

void TMainForm::StartMenuArrival()
{
    // The arrival belongs to the step from the login screen; with another module shown the call
    // does nothing.
    if (ModuleHost()->ModName() == QLatin1String("Login"))
        ArrangeMenu();
}

void TMainForm::ReturnToLogin()
{
    // From a module in use (the session ended under it) as well as from the login's own
    // steps: the next login starts with an empty user block, so its card fills it again.
    HidePanels();
    HideAccountDialog();
    // The login module is shown first; the lines after it undo what ArrangeMenu and
    // LogoimgAniFinish changed, one by one. A control newly shown on arrival has to be hidden here
    // as well.
    ModuleHost()->ShowLogin();
    FUserName->clear();
    FUserName->setToolTip(QString());
    for (TMainMenuFrame* item : FMenu)
        item->hide();
    FUserLayout->hide();
    FRectangleHelp->hide();
    FLogoImg->show();
    // The fade leaves the logo at opacity 0, so showing it again is not enough. The cast relies on
    // the effect installed in BuildTopBar.
    static_cast<QGraphicsOpacityEffect*>(FLogoImg->graphicsEffect())->setOpacity(1);
    FIconsRect->show();
    FContactRect->hide();
    FBottomBlackLayer->show();
    // Without this the next login would stop at the guard in ArrangeMenu and the menu would not
    // come up.
    FArrived = false;
    UpdateSettingRows();
}

void TMainForm::ArrangeMenu()
{
    // A second request during or after the arrival is ignored, so the fades are not started twice
    // and the first module is not opened again.
    if (FArrived)
        return;
    FArrived = true;
    const int w0 = DesignRect(FMenu.front()).width();
    auto* group = new QParallelAnimationGroup(this);
    for (int i = 0; i < int(FMenu.size()); ++i) {
        TMainMenuFrame* item = FMenu[i];
        // With w0 = 80 the items lie at 240, 348, 456 and so on. Each is made fully transparent
        // before it is shown, so it does not flash up before its fade begins.
        SetDesignRect(item, {(w0 + 28) * i + 240, 14, w0, 92});
        item->SetOpacity(0);
        item->show();
        item->FadeAni()->setDuration(FHooks.AnimationMs);
        // Adding the fade to the group also gives the group ownership of it; the finished handler
        // below takes it back.
        group->addAnimation(item->FadeAni());
    }
    LayoutMainLayout();
    // The title logo and the start picture fade out while the items fade in.
    auto fadeOut = [this, group](QWidget* W, const char* Name) {
        // An effect already on the widget is reused, because installing a new one would delete it.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(W->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(W);
            W->setGraphicsEffect(effect);
        }
        auto* a = new QPropertyAnimation(effect, "opacity", group);
        a->setObjectName(QString::fromLatin1(Name));
        a->setStartValue(1.0);
        a->setEndValue(0.0);
        a->setDuration(FHooks.AnimationMs);
        group->addAnimation(a);
    };
    fadeOut(FLogoImg, "LogoimgAni");
    // The start picture with the login panel: its copy fades in its place.
    auto* copy = new TFadeCopy(FIconsRect->parentWidget(), FIconsRect->grab());
    copy->setObjectName(QStringLiteral("IconsRectFade"));
    copy->setGeometry(FIconsRect->geometry());
    copy->show();
    copy->raise();
    // The real picture is hidden only once the copy lies in its place. It has to be grabbed before
    // that, while the login panel can still be seen in it.
    FIconsRect->hide();
    auto* icons = new QVariantAnimation(group);
    icons->setObjectName(QStringLiteral("IconsAni"));
    icons->setStartValue(1.0);
    icons->setEndValue(0.0);
    icons->setDuration(FHooks.AnimationMs);
    connect(icons, &QVariantAnimation::valueChanged, copy,
            [copy](const QVariant& Value) { copy->SetOpacity(Value.toDouble()); });
    group->addAnimation(icons);
    // The copy is removed together with the group, whichever way the group ends.
    connect(group, &QObject::destroyed, copy, &QObject::deleteLater);
    connect(group, &QAbstractAnimation::finished, this, [this, group] {
        // The menu items keep their fades; the group that ran them goes.
        for (TMainMenuFrame* item : FMenu) {
            // The fades must leave the group before it is deleted, or they would be deleted with
            // it and FadeAni() would point to nothing at the next arrival. Each one goes back to
            // its item as parent.
            group->removeAnimation(item->FadeAni());
            item->FadeAni()->setParent(item);
        }
        group->deleteLater();
        LogoimgAniFinish();
    });
    group->start();
}

void TMainForm::LogoimgAniFinish()
{
    FLogoImg->hide();
    FUserLayout->show();
    FRectangleHelp->show();
    FIconsRect->hide();
    UpdateSettingRows();
    // Index 0 is the first item of the menu, so its module opens as if the item had been clicked.
    // This comes after the user block is shown and the login picture is hidden.
    ModuleHost()->ModimgClick(0);
    FBottomBlackLayer->hide();
    FContactRect->show();
    // The heartbeat is switched on last, once the arrival is complete.
    Link()->SetHeartbeatEnabled(true);
}

void TMainForm::ModimgClick(TMainMenuFrame* Item)
{
    ModuleHost()->ModimgClick(Item->Tag());
}

void TMainForm::ShowMoreModule(const QString& Key)
{
    ModuleHost()->ShowMoreModule(Key);
}

QString TMainForm::MenuItemKey(int Index) const
{
    // An index outside the menu gives an empty key instead of an error, and the same holds for
    // every index once FormClose has emptied the menu.
    return Index >= 0 && Index < int(FMenu.size()) ? FMenu[Index]->ItemType() : QString();
}

void TMainForm::CheckMenuItem(const QString& Key)
{
    if (FMenu.empty())
        return;
    // A key that no item carries ends with the first item checked. The others lose their mark
    // before the chosen one gets it, so one frame at most is left.
    TMainMenuFrame* chosen = FMenu.front();
    for (TMainMenuFrame* item : FMenu)
        if (item->ItemType() == Key)
            chosen = item;
    for (TMainMenuFrame* item : FMenu)
        if (item != chosen && item->IsChecked())
            item->MarkChecked(false);
    chosen->MarkChecked(true);
}

void TMainForm::UncheckMenuItem(int Index)
{
    if (Index >= 0 && Index < int(FMenu.size()))
        FMenu[Index]->MarkChecked(false);
}

void TMainForm::UncheckAllMenuItems()
{
    for (TMainMenuFrame* item : FMenu)
        item->MarkChecked(false);
}

void TMainForm::SetAccountSettingsShown(bool Shown)
{
    // The flag is stored first because UpdateSettingRows reads it; the menu is closed so that it
    // does not change height while open.
    FAccountSettingsShown = Shown;
    FSettingMenuRect->hide();
    UpdateSettingRows();
}

void TMainForm::HidePanels()
{
    FSettingMenuRect->hide();
    FMoreRect->hide();
    FQQsRect->hide();
}

void TMainForm::HideAccountDialog()
{
    FAccountDialogs->CloseDialogs();
}

void TMainForm::ShowUnread(int Count)
{
    const bool show = Count > 0;
    // The marks have room for two digits, so 150 unread messages show as 99. At 0 or below, both
    // marks are hidden and the text does not matter.
    const QString text = QString::number(std::min(Count, 99));
    FCircleLabel1->setText(text);
    FCircleLabel2->setText(text);
    FCircle1->setVisible(show);
    FCircle2->setVisible(show);
}

void TMainForm::RepaintSoon()
{
    // Requests within 50 ms of one another start the wait again and end in a single repaint.
    TimerUpdate->start();
}

QWidget* TMainForm::ContentArea()
{
    return FContentImage;
}

void TMainForm::PrepareContentArea()
{
    // The start picture would show behind the module, so it gives way to a plain background. From
    // here on the size grip is shown as well.
    FContentImage->SetFillBitmap({});
    FContentImage->setAttribute(Qt::WA_StyledBackground);
    FContentImage->setStyleSheet(QStringLiteral("#ContentImage{background:#F3F1EC;}"));
    FSizeGrip1->show();
}

void TMainForm::ClearContentPicture()
{
    FContentImage->SetFillBitmap({});
}

// ---- settings, the cover, panels ----------------------------------------------------------

void TMainForm::SettingLabelClick()
{
    // The click arrives through the event filter, which runs before the widget drops mouse events
    // for being disabled; without this check a disabled label would still open the menu.
    if (!FSettingLabel->isEnabled())
        return;
    // The rows and the height of the menu are brought up to date before it is shown, since the
    // login state may have changed since the last time.
    UpdateSettingRows();
    FSettingMenuRect->setVisible(!FSettingMenuRect->isVisible());
    FSettingMenuRect->raise();
    FMoreRect->hide();
    FQQsRect->hide();
}

void TMainForm::UpdateSettingRows()
{
    // The profile and password rows only mean something for a logged-in user, and are
    // kept out of the modules that run their own waits.
    const bool in = Link()->LoggedIn() && FAccountSettingsShown;
    FBaseInfoRect->setVisible(in);
    FPasswordRect->setVisible(in);
    // The heights fit the rows: the sound row alone needs 6 + 38 + 6 = 50 units, and with all
    // three the last row ends at 124, which gives 130.
    SetDesignRect(FSettingMenuRect, {876, 74, 142, in ? 130 : 50});
    LayoutMainLayout();
}

void TMainForm::AduioRectClick()
{
    FSettingMenuRect->hide();
    const ISoundEnginePtr& SndEngine = FParts->SoundEngine();
    if (!SndEngine) {
        procSaveLog(QStringLiteral("info:TMainForm AduioRect: there is no sound engine to set up"));
        return;
    }
    // Setting the devices up closes them: a page that is playing or recording would lose
    // its sound (and the end it waits for) under it.
    if (SndEngine->GetisRecording() || SndEngine->GetisPlaying()) {
        if (MsgForm)
            MsgForm->ShowMessage(QStringLiteral("正在播放或录音，请等它结束或先停止，再打开声音设置。"));
        return;
    }
    // The device form comes up from EngineInit(1); the end-of-playback handler a module
    // set stays in place around it.
    const TNotifyEvent keep = SndEngine->GetSndStopProc();
    SndEngine->EngineFree();
    SndEngine->EngineInit(1);
    SndEngine->SetSndStopProc(keep);
}

void TMainForm::HideSettingsMenu()
{
    FSettingMenuRect->hide();
}

QPixmap TMainForm::CurrentAvatar() const
{
    return FUserAvatar->FillBitmap();
}

QWidget* TMainForm::TakeCover()
{
    CoverWindow();
    // The mark makes CoverOwnedByDialog true until ReleaseCover sets it back to 0. The frame
    // returned still belongs to the window.
    FBlackFrame->setProperty(TagProperty, CoverTagDialog);
    return FBlackFrame;
}

void TMainForm::ReleaseCover()
{
    FBlackFrame->hide();
    FBlackFrame->setProperty(TagProperty, 0);
}

void TMainForm::DoFormJob(const QString& Command)
{
    ModuleHost()->DoFormJob(Command);
}

bool TMainForm::CoverOwnedByDialog() const
{
    return FBlackFrame->property(TagProperty).toInt() == CoverTagDialog;
}

void TMainForm::CoverWindow()
{
    // A picture of the window, darkened, under whatever opens on top of it.
    FBlackFrame->hide();
    // The cover is hidden before this grab; otherwise a second call would take the dark cover into
    // the picture and darken it once more.
    QPixmap shot = FMainLayout->grab();
    {
        // The painter has its own block so that it has finished with the pixmap before the pixmap
        // is handed on. Black at 140 of 255 leaves 115 of a full white.
        QPainter p(&shot);
        p.fillRect(shot.rect(), QColor(0, 0, 0, 140));
    }
    FBlackFrame->SetFillBitmap(shot);
    FBlackFrame->raise();
    FBlackFrame->show();
}

void TMainForm::ShowCover()
{
    // Asked for around a module's window or a dialog: the module's own windows (those it
    // lays on this layout) stay above the cover and keep their clicks.
    CoverWindow();
    RaiseModuleWindows(FMainLayout);
}

void TMainForm::HideCover()
{
    FBlackFrame->hide();
    // The panel is a child of the cover and would come back with the next cover if it were not
    // hidden itself.
    FLayout1->hide();
}

void TMainForm::ShowPicturePanel(const QString& Entry)
{
    QPixmap picture;
    if (MaterialArchive) {
        // An entry that cannot be extracted leaves the picture null. The sizes below then fall to
        // their lower bounds: a 1 x 1 picture in a 320 x 200 panel.
        if (std::unique_ptr<QBuffer> b = MaterialArchive->ExtractFileToStream(Entry))
            picture.loadFromData(b->data());
    }
    FPictureRect->SetFillBitmap(picture);
    FQQsRect->hide();
    CoverWindow();
    // The picture keeps its own size inside the scaled panel, scaled with the window.
    const double s = DesignScale(FMainLayout->size(), {DesignWidth, DesignHeight});
    FPictureRect->setFixedSize(std::max(1, qRound(picture.width() * s)), std::max(1, qRound(picture.height() * s)));
    // The panel fits the picture (a scroll bar's room beside it), at most the window's height.
    const int w = std::clamp(picture.width() + 24, 320, DesignWidth - 80);
    // A picture of 800 x 2000 gives a panel of 824 x 688 at 100, 40; the scroll area takes the 648
    // units below the button strip and scrolls the rest.
    const int h = std::clamp(picture.height() + 48, 200, DesignHeight - 80);
    SetDesignRect(FLayout1, {(DesignWidth - w) / 2, (DesignHeight - h) / 2, w, h});
    SetDesignRect(FPictureScroll, {0, 40, w, h - 40});
    SetDesignRect(FButton1, {w - 84, 6, 76, 28});
    LayoutMainLayout();
    FLayout1->show();
    FLayout1->raise();
}

void TMainForm::HidePicturePanel()
{
    FLayout1->hide();
    FBlackFrame->hide();
}

void TMainForm::SetBottomLabelsShown(bool Shown)
{
    // The two faces of the bar are switched together, so that one of them is shown and not both.
    FContactRect->setVisible(!Shown);
    FBottomBlackLayer->setVisible(Shown);
    if (Shown)
        FBottomBlackLayer->raise();
}

bool TMainForm::OpenUrl(const QUrl& Url)
{
    // A hook takes the place of the desktop entirely, and its answer is returned as it is; the
    // callers read false as "nothing opened" and tell the user.
    if (FHooks.OpenUrl)
        return FHooks.OpenUrl(Url);
    return QDesktopServices::openUrl(Url);
}

void TMainForm::OpenServiceChat(const QString& Account)
{
    // A blank account or a link without the {account} mark means that no chat is set up, and the
    // click then does nothing.
    if (Account.trimmed().isEmpty() || !FChatLink.contains(QLatin1String("{account}")))
        return;
    QString link = FChatLink;
    // The account is percent-encoded so that its characters cannot change the structure of the
    // link: "a b&c" goes in as "a%20b%26c".
    link.replace(QLatin1String("{account}"), QString::fromLatin1(QUrl::toPercentEncoding(Account.trimmed())));
    // Strict parsing leaves a malformed link invalid instead of repairing it, so the check below
    // turns it away.
    const QUrl url(link, QUrl::StrictMode);
    // Only web links: a setting must not be able to start some other program.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        procSaveLog(QStringLiteral("error:TMainForm OpenServiceChat: not a web link: ") + link);
        return;
    }
    if (!OpenUrl(url)) {
        procSaveLog(QStringLiteral("error:TMainForm OpenServiceChat: the link did not open"));
        TellLinkNotOpened(QStringLiteral("在线客服"), link);
    }
}

void TMainForm::OpenHelpPage()
{
    // Built from the program folder only.
    const QString page = TAppPath::ProgramPath(QStringLiteral("help/velmora.html"));
    // A folder of that name does not count. The page is checked before it is opened, so that a
    // missing page and a missing browser give the user different messages.
    if (!QFileInfo(page).isFile()) {
        procSaveLog(QStringLiteral("error:TMainForm OpenHelpPage: no help page at ") + page);
        if (MsgForm)
            MsgForm->ShowMessage(QStringLiteral("没有找到帮助页面，请重新安装程序。"));
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(page))) {
        procSaveLog(QStringLiteral("error:TMainForm OpenHelpPage: the page did not open"));
        TellLinkNotOpened(QStringLiteral("使用帮助"), QDir::toNativeSeparators(page));
    }
}

void TMainForm::TellLinkNotOpened(const QString& What, const QString& Where)
{
    // The desktop has no browser to hand the page to: say so, and where the page is, so
    // that the user can open it some other way.
    if (MsgForm)
        MsgForm->ShowMessage(QStringLiteral("无法打开%1：没有找到可以打开网页的浏览器。请安装浏览器后再试，"
                                            "或自行打开：%2")
                                 .arg(What, Where));
}

void TMainForm::OpenHelpFile()
{
    // The user's help (for a logged-in user) is the same page: there is no viewer for
    // the older compiled help format here.
    if (Link()->LoggedIn())
        OpenHelpPage();
}

// ---- mouse handling ------------------------------------------------------------------------

void TMainForm::OnClick(QWidget* Control, std::function<void()> Action)
{
    // Rows that also go through AddHover get this filter installed twice. Qt then moves the filter
    // instead of adding it again, so an event is still handled once.
    Control->installEventFilter(this);
    FClicks.emplace_back(Control, std::move(Action));
}

void TMainForm::AddHover(QWidget* Row, std::vector<QWidget*> Tinted)
{
    Row->setAttribute(Qt::WA_StyledBackground);
    Row->setAttribute(Qt::WA_Hover);
    Row->installEventFilter(this);
    // The row has to be in the list before SetHover is called, because SetHover finds the labels
    // to colour there.
    FHoverRows.emplace_back(Row, std::move(Tinted));
    SetHover(Row, false);
}

void TMainForm::SetHover(QWidget* Row, bool On)
{
    // This replaces the whole style sheet of the row, so a style given to MakePanel for a hover
    // row lasts only until AddHover.
    Row->setStyleSheet((On ? RowStyleOn : RowStyleOff).arg(Row->objectName()));
    for (auto& [row, tinted] : FHoverRows) {
        if (row != Row)
            continue;
        for (QWidget* w : tinted)
            w->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}")
                                 .arg(w->objectName(), On ? QStringLiteral("#FF6B00") : QStringLiteral("#FFFFFF")));
    }
}

// Serves the controls registered with OnClick and AddHover, the bottom bar, the dragging of the
// top bar and the size grip. Returning true ends the event here; whatever is not handled goes on
// to the base class, and enter and leave events do so even when they were used.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        const bool in = type == QEvent::Enter;
        for (auto& [row, tinted] : FHoverRows)
            if (row == Watched)
                SetHover(row, in);
        // The bottom bar: the contact picture gives way to the label layer under the pointer.
        if (in && (Watched == FContactRect || Watched == FQQLabel || Watched == FTelLabel ||
                   Watched == FInternetLabel || Watched == FAboutLabel || Watched == FQQsRect))
            SetBottomLabelsShown(true);
        // Leaving the label layer brings the contact picture back only for a logged-in user, and
        // not while the contact panel is open, since the pointer is then probably on its way
        // there. Before login the labels stay.
        if (!in && Watched == FBottomBlackLayer && Link()->LoggedIn() && !FQQsRect->isVisible())
            SetBottomLabelsShown(false);
        if (auto* label = qobject_cast<QLabel*>(Watched);
            label && (label == FQQLabel || label == FTelLabel || label == FInternetLabel || label == FAboutLabel))
            label->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}")
                                     .arg(label->objectName(), in ? QStringLiteral("#FF6B00") : QStringLiteral("#DDDDDD")));
    } else if (type == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(Event);
        // A press on a clickable control stays with it, so its release comes back to it.
        for (auto& click : FClicks)
            if (click.first == Watched)
                return true;
        // The native window must exist for this; the window system then moves the window itself,
        // so no move events are followed here.
        if ((Watched == FTopImage || Watched == FImgRect) && me->button() == Qt::LeftButton && windowHandle()) {
            windowHandle()->startSystemMove(); // TopImageMouseDown: the bar drags the window
            return true;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(Event);
        if (Watched == FSizeGrip1) {
            NormalSize->stop(); // SizeGrip1MouseUp: the shape is kept at once
            // The correction waits for the next turn of the event loop, and false lets the grip
            // see its own release first; otherwise the grip would still be resizing while the
            // geometry changes.
            QTimer::singleShot(0, this, [this] { KeepAspect(); });
            return false;
        }
        auto* w = qobject_cast<QWidget*>(Watched);
        // A release outside the control is no click, so the user can cancel by sliding off before
        // letting go.
        if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint())) {
            for (auto& [control, action] : FClicks) {
                if (control == Watched) {
                    const std::function<void()> run = action; // the action may rebuild the list
                    run();
                    // The loop must end here: after the action has run, its references into
                    // FClicks may no longer be valid.
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- closing ---------------------------------------------------------------------------------

void TMainForm::CloseForm()
{
    // The exit dialog opens from the timer and not from here, so the caller, such as closeEvent,
    // has returned before the modal dialog starts.
    CloseTimer->start();
}

void TMainForm::CloseTimerTimer()
{
    CloseTimer->stop();
    ShowExitDialog();
}

void TMainForm::ShowExitDialog()
{
    // The modal dialog runs its own event loop, so another close request can arrive while it is
    // open; it is ignored, as is one after the window has closed.
    if (FExitDialog || FClosed)
        return;
    auto* dlg = new TFormExit(this);
    FExitDialog = dlg;
    dlg->SetUIArchive(MaterialArchive);
    dlg->SetButtonStr(FontWQYdzStr);
    dlg->SetFontStr(FontWQYdzStr);
    dlg->SetButtonSize(Fs(20, 18));
    dlg->SetFontSize(Fs(22, 20));
    // Sized to the window: 600 x 400 on a 1080-pixel-high window.
    const double k = height() / 1080.0;
    // A window 810 high gives k = 0.75 and a dialog of 450 x 300. Below a height of 432 the lower
    // bounds of 240 x 160 take over.
    dlg->resize(std::max(240, qRound(600 * k)), std::max(160, qRound(400 * k)));
    const QPoint centre = mapToGlobal(rect().center());
    dlg->move(centre.x() - dlg->width() / 2, centre.y() - dlg->height() / 2);
    CoverWindow();
    const int result = FHooks.RunExitDialog ? FHooks.RunExitDialog(dlg) : dlg->exec();
    // The dialog is gone and the cover lifted before the result is acted on, so the closing
    // sequence starts with a plain window. Any result but the confirmation leaves the program
    // running.
    delete dlg;
    HideCover();
    if (result == TFormExit::ResultConfirm)
        FClose->ExitConfirmed();
}

bool TMainForm::ClickedClose() const
{
    return FClose->ClickedClose();
}

void TMainForm::CloseMainWindow()
{
    // A close asked for by the program is not spontaneous, so closeEvent skips the exit dialog and
    // asks the closing sequence directly.
    close();
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    if (FClosed) {
        Event->accept();
        return;
    }
    // A close from the window manager or the task bar opens the exit dialog.
    if (Event->spontaneous()) {
        Event->ignore();
        CloseForm();
        return;
    }
    // The sequence may still have work to do, such as the logout. The close is then refused, and
    // the sequence calls close() again through the callback given in FormCreate.
    if (!FClose->MayClose()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

void TMainForm::FormClose()
{
    // The timers stop first, so that none of them can reach the module host or open the exit
    // dialog while the parts are being taken down.
    for (QTimer* t : {CloseTimer, NormalSize, TimerUpdate})
        t->stop();
    // The window's own pieces are deleted in the callback, at the point the sequence sets for
    // them. FMenu is emptied with them, so the loops over the menu find no deleted items
    // afterwards.
    FClose->TearDown([this] {
        delete FExitDialog.data();
        for (TMainMenuFrame* item : FMenu)
            delete item;
        FMenu.clear();
    });
    // Set before the signal goes out, so that a further close is simply accepted and the
    // destructor does not repeat the teardown.
    FClosed = true;
    emit FormClosed();
}
