/*
 * Creates the shared records, services, server link, dispatcher and module host, and connects them
 * to one another. The constructor makes what needs no window controls; Wire then makes the module
 * host and hands the dispatcher its views, so it has to run before the host is used. The sound
 * engine comes later in two steps, made first and initialised with a window handle afterwards. The
 * hooks replace single choices, such as the message service or the engines.
 */
#include "MainParts.h"

#include "BASSEngine.h"
#include "ChivoxEngine.h"
#include "SkegnEngine.h"

#include "AppPath.h"
#include "CustomHint.h"
#include "CustomMessage.h"
#include "HostDispatcher.h"
#include "HttpTransForm.h"
#include "JclArchive.h"
#include "LoginConfig.h"
#include "LoginInfo.h"
#include "ModuleHost.h"
#include "ProgramSettings.h"
#include "ServerLink.h"
#include "UserInfo.h"

TMainFormHooks ProgramHooks()
{
    TMainFormHooks hooks;
    hooks.MakeSoundEngine = [] { return std::make_shared<TBASSEngine>(); };
    hooks.MakeGradeEngine = [](bool Bridge) -> IAudioEnginePtr {
        if (Bridge)
            return std::make_shared<TSkegnEngine>();
        return std::make_shared<TChivoxEngine>();
    };
    return hooks;
}

TMainParts::TMainParts(QWidget* MainForm, const TMainFormHooks& Hooks, const TProgramSettings& Settings)
    : FHooks(Hooks)
    , FDefaultAddress(Settings.DefaultServerAddress())
    , FDefaultPort(Settings.DefaultServerPort())
    , FSettingsPassword(Settings.SettingsPassword())
{
    FLoginInfos = std::make_shared<TLoginInfo>();
    FLoginInfos->SetMainForm(MainForm);
    // The system's version numbers are those of Windows in the records; there is none here.
    FLoginInfos->SetOSMajorVer(0);
    FLoginInfos->SetOSMinorVer(0);
    FMsgForm = FHooks.Msg ? FHooks.Msg : std::make_shared<TCustomMessage>(MainForm);
    FUserInfos = std::make_shared<TUserInfo>();

    FLink = std::make_unique<TServerLink>(FLoginInfos);
    FLink->SetTimings(LinkTimingsFromSettings(Settings));
    // The dispatcher takes the link as a plain pointer, so the link has to exist first and be
    // freed after it.
    FDispatcher = std::make_unique<THostDispatcher>(FLink.get(), FLoginInfos, FUserInfos);

    FHintForm = std::make_shared<TCustomHint>();
    FSkinArchive = OpenArchive(TAppPath::ProgramPath(QStringLiteral("UI.data")), Settings.SkinPassword());
}

TMainParts::~TMainParts() = default;

void TMainParts::Wire(IHostView* View, IModuleHostView* ModuleView, IAccountDialogs* Dialogs)
{
    THostDispatcher* dispatcher = FDispatcher.get();
    TModuleServices services;
    services.LoginInfos = FLoginInfos;
    services.UserInfos = FUserInfos;
    services.Msg = FMsgForm;
    services.Hint = FHintForm;
    services.SkinArchive = FSkinArchive;
    // The engine is asked for at the time of use, so a module gets whichever one the dispatcher
    // holds then. The captured plain pointer holds because FDispatcher is declared before FModHost
    // and so is destroyed after it.
    services.GradeEngine = [dispatcher] { return dispatcher->GradeEngine(); };
    FModHost = std::make_unique<TModuleHost>(FLink.get(), ModuleView, services);
    if (!FHooks.ModuleFolder.isEmpty())
        FModHost->SetModuleFolder(FHooks.ModuleFolder);
    FModHost->SetDispatcher(dispatcher);
    FModHost->SetDefaultServer(FDefaultAddress, FDefaultPort);
    const QString settingsPassword = FSettingsPassword;
    FModHost->SetServerReader([settingsPassword](QString* Address, int* Port) {
        TLoginConfig config;
        // Address and Port are written only after a successful read; on failure the caller's
        // values stay as they were.
        if (!ReadLoginConfig(LoginConfigFile(), settingsPassword, &config))
            return false;
        *Address = config.Address;
        *Port = config.Port;
        return true;
    });
    // The job channel belongs to the module host, so the message service can be given it only now.
    FMsgForm->SetDoSomething(FModHost->DoJobChannel());

    FDispatcher->SetAccountDialogs(Dialogs);
    FDispatcher->SetView(View);
    FDispatcher->SetModuleGate(FModHost.get());
    FDispatcher->SetMessageService(FMsgForm);
    FDispatcher->SetHostJob(FModHost->DoJobChannel());
    if (FHooks.MakeGradeEngine)
        FDispatcher->SetEngineFactory(FHooks.MakeGradeEngine);
    FDispatcher->SetDownloader([](const QString& Url, const QString& File) {
        THttpTransfer transfer;
        transfer.SetDownloadURL(Url);
        transfer.SetSaveFile(File);
        transfer.DownloadingQuiet();
        return transfer.DownloadResult();
    });
}

void TMainParts::MakeSoundEngine()
{
    if (FHooks.MakeSoundEngine)
        FSndEngine = FHooks.MakeSoundEngine();
    if (!FSndEngine)
        return;
    FSndEngine->SetMyMsg(FMsgForm);
    FSndEngine->SetSndArchive(FSkinArchive);
    FDispatcher->SetSoundEngine(FSndEngine);
    // The module host exists only after Wire; before that the engine goes to the dispatcher alone.
    if (FModHost)
        FModHost->SetSoundEngine(FSndEngine);
}

void TMainParts::InitSoundEngine(quintptr WindowHandle)
{
    // The engine takes the handle 1 as "show the device form" (the settings menu's sound
    // entry); a window system that numbers its first window 1 (the offscreen one does)
    // must not open that form at every start. The engine keeps no other use of it.
    if (FSndEngine)
        FSndEngine->EngineInit(WindowHandle == 1 ? 0 : WindowHandle);
}

void TMainParts::FreeSoundEngine()
{
    if (!FSndEngine)
        return;
    // The stop handler is cleared before the engine is freed, so that ending the playback cannot
    // call back into a module that set it.
    FSndEngine->SetSndStopProc({});
    FSndEngine->EngineFree();
}
