#pragma once
// The working parts behind the main window, made and wired in one place: the login and
// user records, the message, hint and skin-archive services, the sound engine, the
// server link, the dispatcher of server replies and the module host. The window owns
// one and shows what they do; tests that drive the whole program make the window the
// same way, with the hooks below in place of the program's own choices. Main thread only.

#include "AudioEngine.h"
#include "BaseMessage.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class IAccountDialogs;
class IHostView;
class IModuleHostView;
class QWidget;
class TCustomHint;
class TFormExit;
class THostDispatcher;
class TLoginInfo;
class TModuleHost;
class TProgramSettings;
class TServerLink;
class TUserInfo;

// What tests and the program entry may put in place of the window's own choices.
struct TMainFormHooks
{
    ICustomMessagePtr Msg;                          // the message service; the window makes one when empty
    std::function<ISoundEnginePtr()> MakeSoundEngine; // none: the program runs without sound
    std::function<IAudioEnginePtr(bool Bridge)> MakeGradeEngine; // none: no recording is scored
    std::function<bool(const QUrl&)> OpenUrl;       // opens help pages and links; the desktop's when empty
    std::function<int(TFormExit*)> RunExitDialog;   // shows the exit dialog modally; exec() when empty
    int AnimationMs = 1000;                         // the menu's arrival
    int LogoutWaitMs = -1;                          // the settings' value when negative
    QString ModuleFolder;                           // the program folder when empty
};

// The program's own choices: the sound engine over the sound devices, and the grade
// engine the login reply chooses (the bridge-backed one scores while the learner
// speaks, the cloud one posts the saved recording to the evaluator).
TMainFormHooks ProgramHooks();

class TMainParts
{
public:
    // The records, the services, the link and the dispatcher. MainForm is the window the
    // login record names and the message service's parent.
    TMainParts(QWidget* MainForm, const TMainFormHooks& Hooks, const TProgramSettings& Settings);
    ~TMainParts();
    TMainParts(const TMainParts&) = delete;
    TMainParts& operator=(const TMainParts&) = delete;

    // The module host, and the window's views given to the dispatcher and the module
    // host; made once the window's controls exist.
    void Wire(IHostView* View, IModuleHostView* ModuleView, IAccountDialogs* Dialogs);
    // The sound engine, made when the window is first shown and given to the modules
    // shown from then on; initialised with the window's handle once the login module
    // is in place.
    void MakeSoundEngine();
    void InitSoundEngine(quintptr WindowHandle);
    // The sound engine's end: after the module that may still be playing through it.
    void FreeSoundEngine();

    const std::shared_ptr<TLoginInfo>& LoginInfos() const { return FLoginInfos; }
    const std::shared_ptr<TUserInfo>& UserInfos() const { return FUserInfos; }
    const ICustomMessagePtr& MsgForm() const { return FMsgForm; }
    const IArchivePtr& SkinArchive() const { return FSkinArchive; }
    const ISoundEnginePtr& SoundEngine() const { return FSndEngine; }
    TServerLink* Link() const { return FLink.get(); }
    THostDispatcher* Dispatcher() const { return FDispatcher.get(); }
    TModuleHost* ModuleHost() const { return FModHost.get(); }

private:
    TMainFormHooks FHooks;
    QString FDefaultAddress;
    int FDefaultPort = 0;
    QString FSettingsPassword;

    std::shared_ptr<TLoginInfo> FLoginInfos;
    std::shared_ptr<TUserInfo> FUserInfos;
    ICustomMessagePtr FMsgForm;
    std::shared_ptr<TCustomHint> FHintForm;
    IArchivePtr FSkinArchive;
    ISoundEnginePtr FSndEngine;
    // Freed last to first: the module host, the dispatcher, then the link they use.
    std::unique_ptr<TServerLink> FLink;
    std::unique_ptr<THostDispatcher> FDispatcher;
    std::unique_ptr<TModuleHost> FModHost;
};
