#pragma once
// The host's side of every message from the server: passes replies to the module
// shown, acts on the replies that belong to the host (login, logout, user card,
// avatar, the account dialogs' requests), and starts the grade engine after login.
// Main thread only, except the engine start-up thread described below.

#include "AudioEngine.h"
#include "BaseMessage.h"
#include "HostView.h"
#include "ServerLink.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class THostDispatcher : public QObject
{
    Q_OBJECT
public:
    // Creates the grade engine: the bridge-backed one when Bridge, else the cloud one.
    using TEngineFactory = std::function<IAudioEnginePtr(bool Bridge)>;
    // Downloads an address to a file quietly; true on success.
    using TDownloader = std::function<bool(const QString& Url, const QString& File)>;

    THostDispatcher(TServerLink* Link, ILoginInfoPtr LoginInfos, IUserInfoPtr UserInfos, QObject* Parent = nullptr);
    ~THostDispatcher() override;

    void SetView(IHostView* View) { FView = View; }
    void SetModuleGate(IModuleGate* Gate) { FGate = Gate; }
    void SetAccountDialogs(IAccountDialogs* Dialogs) { FDialogs = Dialogs; }
    void SetMessageService(ICustomMessagePtr Msg) { FMsg = std::move(Msg); }
    void SetSoundEngine(ISoundEnginePtr Engine) { FSoundEngine = std::move(Engine); }
    void SetEngineFactory(TEngineFactory Factory) { FEngineFactory = std::move(Factory); }
    void SetDownloader(TDownloader Downloader) { FDownloader = std::move(Downloader); }
    // The host's job channel, handed to the grade engine.
    void SetHostJob(TGetStrProc Job) { FHostJob = std::move(Job); }
    // How long the engine thread waits for the home module before checking the engine.
    void SetHomeWaitMs(int Ms) { FHomeWaitMs = Ms; }
    // How often a failed user card is asked again before going back to the login screen.
    void SetUserCardAttempts(int Attempts) { FUserCardAttempts = Attempts; }

    bool LoggedIn() const { return FLink->LoggedIn(); }

    // Requests of the host.
    void RequestUserCard();
    void SendLogout();
    // A request of one of the account dialogs (host-only).
    void SendAccountRequest(const QString& Text);
    // An account dialog keeps the link between its requests (the phone-code countdown):
    // the menu does not switch modules meanwhile.
    void HoldLink(bool Held) { FLink->SetHostHold(Held); }

    // The home module reported "HomeOK".
    void SetHomeLoaded();
    // The engine made after login (none before); safe from any thread.
    IAudioEnginePtr GradeEngine() const;
    // The engine thread has finished its start-up check (for tests and closing).
    bool EngineCheckDone() const { return FEngineCheckDone; }

    // Messages from the link.
    void HandleServerMessage(const QString& Text, TLinkParty Party, int RequestCode);
    void HandleLinkConnected();
    void HandleLinkConnectFailed(bool FirstOfOutage);
    // The server would not go on with the session on a new connection: a full login.
    void HandleSessionRefused(const QString& ErrorText);

    // The avatar steps after the user card.
    void FetchAvatar();
    void DownloadAvatar(const QString& Url, const QString& Key);
    void ShowDefaultAvatar();
    void AvatarReady();

signals:
    // The login reply was accepted (after the engine choice).
    void LoggedInChanged(bool LoggedIn);

private:
    void HandleLogin(const QJsonObject& Reply, const QString& PreviousAddress, int PreviousPort);
    void HandleUserCard(const QJsonObject& Reply);
    void HandleRequestLost(int RequestCode, const QJsonObject& Message);
    void UserCardFailed(const QString& ErrorText);
    void ShowText(const QString& Text);
    void StartEngine();
    void EngineThreadBody(IAudioEnginePtr Engine);

    TServerLink* FLink;
    ILoginInfoPtr FLoginInfos;
    IUserInfoPtr FUserInfos;
    IHostView* FView = nullptr;
    IModuleGate* FGate = nullptr;
    IAccountDialogs* FDialogs = nullptr;
    ICustomMessagePtr FMsg;
    ISoundEnginePtr FSoundEngine;
    TEngineFactory FEngineFactory;
    TDownloader FDownloader;
    TGetStrProc FHostJob;
    int FHomeWaitMs = 120000;
    int FUserCardAttempts = 3;
    int FUserCardFailures = 0;
    // The next user card refreshes the record after an avatar change: the module keeps
    // the record it has (the same object) and is not started again.
    bool FCardRefresh = false;

    mutable std::mutex FEngineLock; // guards FGradeEngine, FHomeLoaded, FStopping
    std::condition_variable FHomeWake;
    IAudioEnginePtr FGradeEngine;
    bool FHomeLoaded = false;
    bool FStopping = false;
    bool FEngineStarted = false;
    std::atomic<bool> FEngineCheckDone{false};
    std::thread FEngineThread;
};
