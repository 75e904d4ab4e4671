#pragma once
// The module host: finds the module libraries in the program folder, loads a library
// the first time its module is wanted (it then stays loaded), creates a fresh module
// object for every showing, gives it the host's services, removes the previous one,
// decides when a switch may happen (asking a busy module first), and carries out the
// local commands that modules and services send to the host. Main thread only;
// DoFormJob may be called from any thread and is carried over to the main thread.

#include "BaseUnit.h"
#include "HostView.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QLibrary;
class TServerLink;
class THostDispatcher;

// What the module host needs of the main window.
class IModuleHostView
{
public:
    virtual ~IModuleHostView() = default;
    virtual QWidget* LoginPanel() = 0;
    virtual QWidget* ContentArea() = 0;
    virtual QWidget* MainLayout() = 0;
    // The content area gets its plain fill and the size grip shows.
    virtual void PrepareContentArea() = 0;
    // The content area's picture is cleared (for the study module).
    virtual void ClearContentPicture() = 0;
    // Key of top-menu item Index ("Home", "Study", ...); empty when there is none.
    virtual QString MenuItemKey(int Index) const = 0;
    // Checks the item with this key (item 0 when none has it) and unchecks the others.
    virtual void CheckMenuItem(const QString& Key) = 0;
    // Undoes the checked look of a clicked item that will not open yet.
    virtual void UncheckMenuItem(int Index) = 0;
    virtual void UncheckAllMenuItems() = 0;
    // The settings menu's account rows (profile, password): not inside a module that runs
    // its own waits (a password change ends the session under it). The sound settings
    // stay in reach everywhere.
    virtual void SetAccountSettingsShown(bool Shown) = 0;
    // Hides the settings menu, the user panel and the contact panel.
    virtual void HidePanels() = 0;
    virtual void HideAccountDialog() = 0;
    // The cover over the module area: a host dialog may own it, and then module
    // announcements leave it alone.
    virtual bool CoverOwnedByDialog() const = 0;
    // Covers the window with a darkened picture of itself; the module's own windows
    // (ModuleWindow.h) stay above it.
    virtual void ShowCover() = 0;
    virtual void HideCover() = 0;
    // The unread marks: 0 hides them.
    virtual void ShowUnread(int Count) = 0;
    virtual void RepaintSoon() = 0;
    virtual void CloseMainWindow() = 0;
};

// The services every module is given.
struct TModuleServices
{
    ISoundEnginePtr SoundEngine;
    std::function<IAudioEnginePtr()> GradeEngine; // none before login
    IArchivePtr SkinArchive;
    ICustomHintPtr Hint;
    ICustomMessagePtr Msg;
    ILoginInfoPtr LoginInfos;
    IUserInfoPtr UserInfos;
};

class TModuleHost : public QObject, public IModuleGate
{
    Q_OBJECT
public:
    // Reads the remembered server (Login.cfg) into address and port; false when none.
    using TServerReader = std::function<bool(QString* Address, int* Port)>;

    // One module library found in the module folder.
    struct TLibraryRecord
    {
        QString FileName;
        std::unique_ptr<QLibrary> Library;
        QString ClassName;
        QString Error; // why it could not be used; empty when it works or was not tried
    };

    TModuleHost(TServerLink* Link, IModuleHostView* View, TModuleServices Services, QObject* Parent = nullptr);
    ~TModuleHost() override;

    // Where the module libraries are; the program folder unless set.
    void SetModuleFolder(const QString& Folder) { FModuleFolder = Folder; }
    void SetDispatcher(THostDispatcher* Dispatcher) { FDispatcher = Dispatcher; }
    void SetServerReader(TServerReader Reader) { FServerReader = std::move(Reader); }
    // Server of the first connection when Login.cfg names none.
    void SetDefaultServer(const QString& Address, int Port);
    // The sound engine, made when the window is first shown; modules shown from then
    // on are given it.
    void SetSoundEngine(ISoundEnginePtr Engine) { FServices.SoundEngine = std::move(Engine); }

    // The library name a module key stands for ("Study" -> "ModLerna"); empty for none.
    static QString LibraryName(const QString& Key);

    // Lists the module libraries ("mod*" of the module folder), sorted; ModName := "Login".
    void ScanModules();
    QStringList ModList() const { return FModList; }
    // The library file of a key: the exact name wins over a name that contains it.
    QString LibraryFileFor(const QString& Key) const;

    // Loads and shows the module of ModName. False when no module could be shown.
    bool LoadModule();
    // Removes the module shown: DeleteFrame, its callbacks cleared, the object freed.
    void UnloadModule();
    // Unloads every library (at exit, after the module object is gone).
    void UnloadLibraries();

    // A click on top-menu item Index. Consent: the module itself asked for this switch.
    void ModimgClick(int Index, bool Consent = false);
    // A switch from the user panel.
    void ShowMoreModule(const QString& Key);
    // Removes the module shown and brings the login module back (the session ended and
    // the module shown has let go, see LeaveForLogin).
    void ShowLogin();
    // True from the end of a session until its page has let go.
    bool SessionEnding() const { return FSessionEnding; }

    // The host-job channel given to modules, services and the grade engine.
    void DoFormJob(const QString& Command);
    // The server-send channel given to modules.
    void FromModMsg(const QString& Request);

    TGetStrProc DoJobChannel();
    TGetStrProc SendChannel();

    QString ModName() const { return FModName; }
    QString LastModName() const { return FLastModName; }
    bool CanCloseApp() const { return FCanCloseApp; }
    bool HomeLoaded() const { return FHomeLoaded; }
    bool SuccessLoadMod() const { return FSuccessLoadMod; }
    IFundora* CurrentModule() const { return FModule.get(); }
    const TLibraryRecord* Record(const QString& FileName) const;

    // IModuleGate (the dispatcher's view of the module shown)
    bool HasModule() const override { return FModule != nullptr; }
    QString ModuleKey() const override { return FModName; }
    void DeliverToModule(const QString& Text) override;
    void GiveUserInfos() override;
    // The session ended under the module shown. A module that may be inside its own waits
    // is never freed there: it is asked to leave as a switch asks it (10005 marked
    // "sessionEnded", so that no rule of its own holds the page; 10009 to a module that
    // says it cannot close yet), its requests from then on go nowhere, and its answer
    // (10006, or 10009 back) runs Then, once its call has returned. A module that may go
    // at once goes after the current event.
    void LeaveForLogin(std::function<void()> Then) override;

private:
    TLibraryRecord* LoadLibrary(const QString& FileName);
    void ReadServerAddress();
    void HandleAssignment(const QString& Command, const QJsonObject& Json);
    void RunSwitchCommand(int ApiCode, const QString& Command, const QJsonObject& Json);
    void LoginClicked();
    void FinishSessionLeave();

    TServerLink* FLink;
    IModuleHostView* FView;
    TModuleServices FServices;
    THostDispatcher* FDispatcher = nullptr;
    TServerReader FServerReader;
    QString FDefaultAddress = QStringLiteral("127.0.0.1");
    int FDefaultPort = 9001;
    QString FModuleFolder;

    QStringList FModList;
    std::map<QString, std::unique_ptr<TLibraryRecord>> FLibraries; // by file name
    std::unique_ptr<IFundora> FModule;

    QString FModName = QStringLiteral("Login");
    QString FLastModName;
    int FCurSelectMod = 0;
    QString FLastMsg;
    bool FSuccessLoadMod = false;
    bool FCanChangeMod = false;
    bool FMoreClicked = false;
    bool FCanCloseApp = false;
    bool FHomeLoaded = false;
    bool FLoginClickPending = false;
    bool FSessionEnding = false;
    std::function<void()> FSessionLeft; // what follows the page's leave at a session's end
};
