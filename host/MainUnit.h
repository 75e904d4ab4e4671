#pragma once
// TMainForm: the program's one visible window. A borderless window laid out at
// 1024 x 768 and scaled as a whole, kept in a 4:3 shape that fits the screen. It
// creates and owns the services modules are given, the server link, the dispatcher of
// server replies and the module host; shows the login module, then after login the
// menu (which fades in) and the modules; and closes in order: a busy module is asked
// first (10003/10004), a logged-in user is logged out (with a bounded wait), the link
// is closed, and the window frees modules, libraries and old files.
//
// The back window of older systems stands behind nothing here: this window carries
// the caption, a close from the window manager opens the exit dialog, and the run ends
// when this window has closed. Main thread only.

#include "AccountDialogs.h"
#include "HostView.h"
#include "MainParts.h"
#include "ModuleHost.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QLabel;
class QScrollArea;
class QTimer;
class TCloseSequence;
class TFormExit;
class THostDispatcher;
class TLoginInfo;
class TMainMenuFrame;
class TRectangle;
class TRoundPicture;
class TServerLink;
class TUserInfo;

struct TStartOptions
{
    // The render mode the program entry chose: "DX" (the default) or "GDI" (smaller
    // fonts for a plain software renderer).
    QString RenderMode = QStringLiteral("DX");
    // Called each time the window is first shown: the entry's render-failure count is
    // cleared once a start has reached the window. May be empty.
    std::function<void()> ClearRenderFailure;
};

// Creates the main window, shows it and runs the event loop until it has closed.
int RunMainWindow(QApplication& App, const TStartOptions& Options);

class TMainForm : public QWidget, public IHostView, public IModuleHostView, public IAccountDialogsHost
{
    Q_OBJECT
public:
    using THooks = TMainFormHooks;

    explicit TMainForm(const TStartOptions& Options, THooks Hooks = {}, QWidget* Parent = nullptr);
    ~TMainForm() override;

    // ---- sizing (pure: the window's rectangle for a screen) ----
    // Full height of the available area (the task bar left out), 4:3, centred.
    static QRect FitRect(const QRect& Screen, const QRect& Available);
    // The 4:3 shape for a height, centred on the screen.
    static QRect KeepAspectRect(int Height, const QRect& Screen, const QRect& Available);

    void FitToScreen();
    void NormalWindowSize();
    void KeepAspect();

    // ---- closing ----
    void ShowExitDialog();
    // A close asked for from outside (the window manager): the exit dialog opens 100 ms later.
    void CloseForm();
    bool Closed() const { return FClosed; }
    bool ClickedClose() const;

    // ---- panels ----
    void ShowPicturePanel(const QString& Entry);
    void HidePicturePanel();
    void OpenServiceChat(const QString& Account);
    void OpenHelpPage();
    void OpenHelpFile();

    TServerLink* Link() const { return FParts->Link(); }
    THostDispatcher* Dispatcher() const { return FParts->Dispatcher(); }
    TModuleHost* ModuleHost() const { return FParts->ModuleHost(); }
    std::shared_ptr<TLoginInfo> LoginRecord() const { return FParts->LoginInfos(); }
    std::shared_ptr<TUserInfo> UserRecord() const { return FParts->UserInfos(); }
    TCloseSequence* CloseSequence() const { return FClose; }
    const std::vector<TMainMenuFrame*>& MainModMenu() const { return FMenu; }

    // IHostView
    quintptr MainWindowHandle() const override;
    void ShowVersion(const QString& Text) override;
    void SetSchoolRoomVisible(bool Visible) override;
    bool UserCardShown() const override;
    void ShowUserCard(const TUserCardTexts& Texts) override;
    void ShowAvatarFile(const QString& File) override;
    void ShowDefaultAvatar(bool Teacher) override;
    bool AvatarChangeOpen() const override;
    bool ProfilePanelOpen() const override;
    void StartMenuArrival() override;
    void ReturnToLogin() override;

    // IModuleHostView
    QWidget* LoginPanel() override { return FLoginPanel; }
    QWidget* ContentArea() override;
    QWidget* MainLayout() override { return FMainLayout; }
    void PrepareContentArea() override;
    void ClearContentPicture() override;
    QString MenuItemKey(int Index) const override;
    void CheckMenuItem(const QString& Key) override;
    void UncheckMenuItem(int Index) override;
    void UncheckAllMenuItems() override;
    void SetAccountSettingsShown(bool Shown) override;
    void HidePanels() override;
    void HideAccountDialog() override;
    bool CoverOwnedByDialog() const override;
    void ShowCover() override;
    void HideCover() override;
    void ShowUnread(int Count) override;
    void RepaintSoon() override;
    void CloseMainWindow() override;

    // IAccountDialogsHost
    void HideSettingsMenu() override;
    QPixmap CurrentAvatar() const override;
    QWidget* TakeCover() override;
    void ReleaseCover() override;
    void DoFormJob(const QString& Command) override;
    TAccountDialogs* AccountDialogs() const { return FAccountDialogs; }

signals:
    // The window has finished closing (everything freed).
    void FormClosed();

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();

    void BuildWindow();
    void BuildTopBar();
    void BuildPanels();
    void BuildBottomBar();
    void BuildCover();
    void BuildMenu();
    void LoadSkin();
    void ApplyFonts();
    void ArrangeMenu();
    void LogoimgAniFinish();
    void LayoutMainLayout();
    void CreateFolders();

    void ModimgClick(TMainMenuFrame* Item);
    void ShowMoreModule(const QString& Key);
    void NormalSizeTimer();
    void CloseTimerTimer();
    void SettingLabelClick();
    void AduioRectClick();
    void UpdateSettingRows();
    void CoverWindow();
    bool OpenUrl(const QUrl& Url);
    // Tells the user that a page (What, at Where) could not be handed to a browser.
    void TellLinkNotOpened(const QString& What, const QString& Where);
    void SetBottomLabelsShown(bool Shown);

    // Controls that act on a release of the left button, and rows that light up.
    void OnClick(QWidget* Control, std::function<void()> Action);
    void AddHover(QWidget* Row, std::vector<QWidget*> Tinted = {});
    void SetHover(QWidget* Row, bool On);

    int Fs(int On, int Off) const { return FDirect2D ? On : Off; }

    TStartOptions FOptions;
    THooks FHooks;
    bool FDirect2D = true;

    // The records, services, link, dispatcher and module host behind the window.
    std::unique_ptr<TMainParts> FParts;
    TCloseSequence* FClose = nullptr;
    // Shorthands for the services the window itself uses.
    ICustomMessagePtr MsgForm;
    IArchivePtr MaterialArchive;

    // Timers of the window.
    QTimer* CloseTimer = nullptr;
    QTimer* NormalSize = nullptr;
    QTimer* TimerUpdate = nullptr;

    // Flags of the run.
    bool FShown = false;
    bool FClosed = false;
    bool FArrived = false;
    QSize FShapedSize;
    QPointer<TFormExit> FExitDialog;

    // Controls (their object names are the ones given in the comments of MainUnit.cpp).
    QWidget* FMainLayout = nullptr;
    QWidget* FTopImage = nullptr;
    TRectangle* FImgRect = nullptr;
    TRectangle* FLogoImg = nullptr;
    TRectangle* FLogoRect = nullptr;
    QWidget* FUserLayout = nullptr;
    TRectangle* FUserAvatar = nullptr;
    QLabel* FUserName = nullptr;
    QLabel* FLevelLabel = nullptr;
    TRectangle* FLevelRect = nullptr;
    QLabel* FCoinLabel = nullptr;
    TRectangle* FCoinRect = nullptr;
    QWidget* FCircle1 = nullptr;
    QLabel* FCircleLabel1 = nullptr;
    QWidget* FExitCircle = nullptr;
    QWidget* FMaxCircle = nullptr;
    QWidget* FMinCircle = nullptr;
    QWidget* FHelpCircle = nullptr;
    TRectangle* FExitInnerRect = nullptr;
    TRectangle* FMaxInnerRect = nullptr;
    TRectangle* FMinInnerRect = nullptr;
    TRectangle* FHelpInnerRect = nullptr;
    QLabel* FSettingLabel = nullptr;
    bool FAccountSettingsShown = true;  // the settings menu's profile and password rows
    TRectangle* FSettingRect = nullptr;
    QLabel* FRectangleHelp = nullptr;
    QWidget* FSettingMenuRect = nullptr;
    QWidget* FAduioRect = nullptr;
    QWidget* FBaseInfoRect = nullptr;
    QWidget* FPasswordRect = nullptr;
    QWidget* FMoreRect = nullptr;
    QWidget* FMyCenterRect = nullptr;
    QWidget* FDoubleRect = nullptr;
    QWidget* FMessageRect = nullptr;
    QLabel* FDoubleLabel = nullptr;
    TRectangle* FDoublePath1 = nullptr;
    TRectangle* FDoublePath2 = nullptr;
    TRectangle* FImage2DCode = nullptr;
    QWidget* FCircle2 = nullptr;
    QLabel* FCircleLabel2 = nullptr;
    TRectangle* FContentImage = nullptr;
    TRectangle* FIconsRect = nullptr;
    QWidget* FLoginPanel = nullptr;
    TAccountDialogs* FAccountDialogs = nullptr; // EditUserInfoBackground
    QWidget* FBottomImage = nullptr;
    TRectangle* FContactRect = nullptr;
    QWidget* FBottomBlackLayer = nullptr;
    QLabel* FQQLabel = nullptr;
    QLabel* FTelLabel = nullptr;
    QLabel* FInternetLabel = nullptr;
    QLabel* FAboutLabel = nullptr;
    TRectangle* FQQRect = nullptr;
    TRectangle* FTelRect = nullptr;
    TRectangle* FInternetRect = nullptr;
    TRectangle* FAboutRect = nullptr;
    QWidget* FQQsRect = nullptr;
    QLabel* FTextVersionNo = nullptr;
    QLabel* FLabelPosition = nullptr;
    QWidget* FSizeGrip1 = nullptr;
    TRectangle* FBlackFrame = nullptr;
    QWidget* FLayout1 = nullptr;
    QScrollArea* FPictureScroll = nullptr;
    TRectangle* FPictureRect = nullptr;
    QWidget* FButton1 = nullptr;

    std::vector<TMainMenuFrame*> FMenu;
    struct TServiceAccount
    {
        QString Account;
        QString Text;
    };
    std::vector<TServiceAccount> FServiceAccounts;
    QString FChatLink;

    std::vector<std::pair<QObject*, std::function<void()>>> FClicks;
    std::vector<std::pair<QWidget*, std::vector<QWidget*>>> FHoverRows;
};
