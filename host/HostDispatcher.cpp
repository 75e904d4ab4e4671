/*
 * Routes server messages to the module shown and to the host, and drives the steps from login to
 * menu. A login reply leads to a user card request, the card to the avatar, and AvatarReady() then
 * opens the menu; lost or failed avatar steps fall back to the default picture so that the chain
 * still ends there. The grade engine starts beside this on its own thread, which shares the
 * lock-guarded state and an atomic flag with the main thread. View, gate and dialogs are optional
 * and tested before use, while the link must be there from construction.
 */
#include "HostDispatcher.h"

#include "ModuleTable.h"

#include "CommonConst.h"
#include "HttpTransForm.h"
#include "JsonValues.h"
#include "ServerMessage.h"
#include "UserInfo.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>

namespace {

const char* const EngineNotReadyText =
    "语音引擎没有完成初始化，请关闭程序，重新启动后再次登录。\r\n如果多次尝试后，引擎都无法完成初始化，请联系技术支持。";

// Builds one compact JSON request. The code and uid go in after Extra, so they win over fields of
// the same name: code 9 with uid 7 and no extras gives {"apiCode":9,"uid":7}.
QString RequestText(int Code, qint64 Uid, const QJsonObject& Extra = {})
{
    QJsonObject o = Extra;
    o.insert(QStringLiteral("apiCode"), Code);
    o.insert(QStringLiteral("uid"), Uid);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

THostDispatcher::THostDispatcher(TServerLink* Link, ILoginInfoPtr LoginInfos, IUserInfoPtr UserInfos, QObject* Parent)
    : QObject(Parent)
    , FLink(Link)
    , FLoginInfos(std::move(LoginInfos))
    , FUserInfos(std::move(UserInfos))
{
    // The avatar is fetched quietly by the transfer form unless a test gives its own.
    FDownloader = [](const QString& Url, const QString& File) {
        THttpTransfer transfer;
        transfer.SetDownloadURL(Url);
        transfer.SetSaveFile(File);
        transfer.DownloadingQuiet();
        return transfer.DownloadResult();
    };
    connect(FLink, &TServerLink::MessageArrived, this, &THostDispatcher::HandleServerMessage);
    connect(FLink, &TServerLink::LinkConnected, this, &THostDispatcher::HandleLinkConnected);
    connect(FLink, &TServerLink::LinkConnectFailed, this, &THostDispatcher::HandleLinkConnectFailed);
    connect(FLink, &TServerLink::SessionRefused, this, &THostDispatcher::HandleSessionRefused);
}

THostDispatcher::~THostDispatcher()
{
    {
        // Set under the lock so that the engine thread cannot miss it between testing its
        // condition and going to sleep. The join must finish before the members are destroyed, and
        // it lasts as long as InitializeEngine() still runs.
        std::lock_guard<std::mutex> g(FEngineLock);
        FStopping = true;
    }
    FHomeWake.notify_all();
    if (FEngineThread.joinable())
        FEngineThread.join();
}

void THostDispatcher::ShowText(const QString& Text)
{
    // Without a message service the text goes to the log instead of being lost.
    if (FMsg)
        FMsg->ShowMessage(Text);
    else
        procSaveLog(QStringLiteral("info:THostDispatcher message: ") + Text);
}

void THostDispatcher::RequestUserCard()
{
    const qint64 uid = FLoginInfos->GetUID();
    // HandleServerMessage() gives a Neutral message to both the module and the host, while Host
    // and Module each keep it to one side.
    FLink->Send(RequestText(2015, uid, {{QStringLiteral("userId"), uid}}), TLinkParty::Neutral);
}

void THostDispatcher::SendLogout()
{
    FLink->Send(RequestText(9, FLoginInfos->GetUID()), TLinkParty::Host);
}

void THostDispatcher::SendAccountRequest(const QString& Text)
{
    FLink->Send(Text, TLinkParty::Host);
}

void THostDispatcher::HandleServerMessage(const QString& Text, TLinkParty Party, int RequestCode)
{
    QJsonObject message;
    if (!ReadServerMessage(Text, &message)) {
        procSaveLog(QStringLiteral("error:THostDispatcher HandleServerMessage: ") + Text.left(500));
        return;
    }
    const int apiCode = JsonInt(message, QStringLiteral("apiCode"));
    // Neither the module nor the host sees this code.
    if (apiCode == 2)
        return;

    // The login module stores the address the login reply names before the host acts.
    const QString previousAddress = FLoginInfos->GetServerAddress();
    const int previousPort = FLoginInfos->GetServerPort();

    // The module comes first, so FLoginInfos may already hold the new server when HandleLogin()
    // reads it below.
    if (Party != TLinkParty::Host && FGate && FGate->HasModule())
        FGate->DeliverToModule(Text);
    if (Party == TLinkParty::Module)
        return;

    if (apiCode == 99999 || apiCode == 88888) {
        // With a request code, either of these two codes counts as the loss of that request;
        // without one there is nothing to undo.
        if (RequestCode != 0)
            HandleRequestLost(RequestCode, message);
        return;
    }

    const int errorCode = JsonInt(message, QStringLiteral("errorCode"));
    const QString errorText = JsonString(message, QStringLiteral("errorText"));
    const bool hostParty = Party == TLinkParty::Host;
    // A reply's code is its request's code plus one: 5 is answered by 6, 2015 by 2016. That is why
    // failures of 12 and 1078 are passed to the dialogs as requests 11 and 1077.
    switch (apiCode) {
    case 6: // login: who logged in, where to reconnect, which engine
        // A login reply while already logged in is ignored here, so the engine choice and the
        // server move run once per login.
        if (RequestCode == 5 && !FLink->LoggedIn() && errorCode == 0)
            HandleLogin(message, previousAddress, previousPort);
        break;
    case 10: // logout: the link closes, then the window
        // Both flags are in place before Reconnect() is called. HandleRequestLost() takes the same
        // three steps when request 9 gets no reply.
        FLink->SetLoggedIn(false);
        FLink->SetClosing(true);
        FLink->Reconnect();
        break;
    case 2016: // user card
        // Once a card is shown, a further one counts only if it belongs to the host or answers
        // request 2015.
        if (!(FView && FView->UserCardShown()) || hostParty || RequestCode == 2015)
            HandleUserCard(message);
        break;
    case 14: // avatar download address
        if (errorCode != 0) {
            ShowText(errorText);
            // Only the host's own request is a step of the login, so only then must the chain be
            // carried on with the default picture.
            if (hostParty) {
                ShowDefaultAvatar();
                AvatarReady();
            }
        } else if (hostParty) {
            DownloadAvatar(JsonString(message, QStringLiteral("url")), JsonString(message, QStringLiteral("key")));
        }
        break;
    case 12: // avatar upload address
        if (errorCode != 0) {
            ShowText(QStringLiteral("12 Error;") + errorText);
            if (FDialogs)
                FDialogs->RequestLost(11);
        } else if (hostParty && FDialogs)
            FDialogs->AvatarUploadAddress(message, Text);
        break;
    case 18:
    case 26: // profile saved
        if (errorCode != 0) {
            ShowText(QString::number(apiCode) + QStringLiteral(" Error;") + errorText);
            if (FDialogs)
                FDialogs->ProfileSaveFailed();
        } else {
            ShowText(QStringLiteral("个人信息修改成功"));
            const qint64 uid = FLoginInfos->GetUID();
            // The saved record is asked for again, by studentId after 18 and by teacherId after
            // 26; the answer comes back as 2018 or 2026 and goes to the dialogs.
            if (apiCode == 18)
                SendAccountRequest(RequestText(2017, uid, {{QStringLiteral("queryType"), QStringLiteral("single")},
                                                          {QStringLiteral("studentId"), uid}}));
            else
                SendAccountRequest(RequestText(2025, uid, {{QStringLiteral("queryType"), QStringLiteral("single")},
                                                          {QStringLiteral("teacherId"), uid}}));
        }
        break;
    case 2018:
    case 2026: // own record
        if (errorCode != 0)
            ShowText(QString::number(apiCode) + QStringLiteral(" Error;") + errorText);
        else if (FDialogs)
            FDialogs->OwnRecordArrived(apiCode, message);
        break;
    case 296:
    case 298: // phone code and binding
        if (FDialogs)
            FDialogs->PhoneReply(apiCode, message);
        break;
    case 1078: // avatar or password changed
        if (errorCode != 0) {
            ShowText(errorText);
            if (FDialogs)
                FDialogs->RequestLost(1077);
        } else if (FView && FView->ProfilePanelOpen()) {
            // 1078 confirms both kinds of change, and the open profile panel is what tells them
            // apart: open means a new avatar, closed a new password.
            ShowText(QStringLiteral("用户头像上传成功。"));
            // Must be set before the card arrives, or HandleUserCard() would hand the record to
            // the module again.
            FCardRefresh = true;
            RequestUserCard();
        } else {
            ShowText(QStringLiteral("密码修改成功"));
            if (FDialogs)
                FDialogs->PasswordChanged();
        }
        break;
    default:
        break;
    }
}

void THostDispatcher::HandleLogin(const QJsonObject& Reply, const QString& PreviousAddress, int PreviousPort)
{
    // Set before any Reconnect(), because HandleLinkConnected() asks for the user card only on a
    // logged-in link.
    FLink->SetLoggedIn(true);
    FLoginInfos->SetMainHWND(FView ? FView->MainWindowHandle() : 0);
    if (FView) {
        FView->ShowVersion(QStringLiteral("版本号：") + FLoginInfos->GetVersionNo());
        FView->SetSchoolRoomVisible(FLoginInfos->GetschoolUserId() > 0);
    }

    const QString engineType = JsonString(Reply, QStringLiteral("engineType"));
    const bool bridge = engineType == QLatin1String("skegn"); // exact: "SKEGN" is the cloud evaluator
    // Settled before the signal and StartEngine(), so both work with the final choice. "skegn"
    // gives true and 1; any other text gives false and 2.
    UseSkegnEngine = bridge;
    EngineType = bridge ? 1 : 2;
    emit LoggedInChanged(true);

    // Move to the server the reply names; a reply naming no usable server keeps the
    // current one, and the login goes on over the current connection.
    const QString address = FLoginInfos->GetServerAddress().trimmed();
    const int port = FLoginInfos->GetServerPort();
    if (address.isEmpty() || port < 1 || port > 65535) {
        procSaveLog(QStringLiteral("error:THostDispatcher login reply names no usable server: \"%1\" %2")
                        .arg(address)
                        .arg(port));
        // The stored values were overwritten by the reply, so the earlier ones are put back before
        // a reconnect can use them.
        FLoginInfos->SetServerAddress(PreviousAddress);
        FLoginInfos->SetServerPort(PreviousPort);
        // On a live connection no connect event will follow, so the card is requested directly.
        // Otherwise HandleLinkConnected() requests it once the link is up.
        if (FLink->Connected())
            RequestUserCard();
        else
            FLink->Reconnect();
    } else {
        FLink->Reconnect();
    }
    StartEngine();
}

void THostDispatcher::HandleLinkConnected()
{
    if (FLink->LoggedIn()) {
        // An empty name means that no card has arrived in this session; later reconnects with a
        // name kept do not ask again.
        if (FUserInfos->GetTruename().isEmpty())
            RequestUserCard();
    } else if (FGate && FGate->HasModule()) {
        FGate->DeliverToModule(QStringLiteral("Server Connected"));
    }
}

void THostDispatcher::HandleLinkConnectFailed(bool FirstOfOutage)
{
    // One message per outage; none inside the exam module, which runs its own waits,
    // and none over the login screen, which tells the user itself.
    const QString key = FGate && FGate->HasModule() ? FGate->ModuleKey() : QString();
    if (FirstOfOutage && !ModuleQuietOnConnectFailure(key))
        ShowText(QStringLiteral("连接服务器时出错"));
}

void THostDispatcher::HandleSessionRefused(const QString& ErrorText)
{
    // Clears what belongs to the ended session, so the next login starts with all its card
    // attempts and no pending refresh.
    FLink->SetLoggedIn(false);
    FUserCardFailures = 0;
    FCardRefresh = false;
    // The next login's card is the first again (the host asks for it when no name is kept).
    FUserInfos->SetTruename(QString());
    const QString text = ErrorText.isEmpty() ? QStringLiteral("未登录或登录已过期，请重新登录") : ErrorText;
    // This runs inside the link's dispatch, which may fire inside a wait of the page shown:
    // the page is asked to leave, as a switch asks it, and the login comes once it has let
    // go. The message follows the login screen (a dialog opened here would itself wait
    // inside the page's wait).
    QPointer<THostDispatcher> self(this);
    auto back = [self, text] {
        // The gate may run this later, when the dispatcher could be gone.
        if (!self)
            return;
        if (self->FView)
            self->FView->ReturnToLogin();
        self->ShowText(text);
    };
    if (FGate)
        FGate->LeaveForLogin(back);
    else
        back();
}

void THostDispatcher::HandleUserCard(const QJsonObject& Reply)
{
    // Taken and cleared before the error check, so a failed refresh cannot mark the next card as
    // one.
    const bool refresh = FCardRefresh;
    FCardRefresh = false;
    if (JsonInt(Reply, QStringLiteral("errorCode")) != 0) {
        UserCardFailed(JsonString(Reply, QStringLiteral("errorText")));
        return;
    }
    FUserCardFailures = 0;
    FillUserInfo(*FUserInfos, Reply);
    if (FGate && FGate->HasModule() && !refresh)
        FGate->GiveUserInfos();
    if (FView) {
        // Type 1 gets the student texts and picture; every other type gets the teacher's.
        const bool student = FLoginInfos->GetUserType() == 1;
        TUserCardTexts t;
        t.Name = QStringLiteral("姓名：") + FUserInfos->GetTruename();
        t.Level = FUserInfos->GetLevelName();
        // A level of "3" gives png\center\3.png.
        t.LevelPicture = QStringLiteral("png\\center\\") + FUserInfos->GetUserLevel() + QStringLiteral(".png");
        t.Coins = QStringLiteral("      ") + QString::number(FUserInfos->GetTotalMoney()) + QStringLiteral("枚");
        t.RoleLabel = student ? QStringLiteral("我是课代表") : QStringLiteral("教师中心");
        t.RolePicture = student ? QStringLiteral("png\\center\\VocendoParent.png") : QStringLiteral("png\\center\\VocendoTeacher.png");
        t.Student = student;
        FView->ShowUserCard(t);
    }
    FetchAvatar();
}

void THostDispatcher::UserCardFailed(const QString& ErrorText)
{
    // Modules start only with the user record: ask again a few times, then give up
    // and go back to the login screen, never on to the menu without a name.
    if (!FLink->LoggedIn() || (FView && FView->UserCardShown()))
        return;
    // With the default limit of 3, the first and second failures ask again and the third goes back
    // to the login. Failures after logout, or while a card is already shown, were dropped above
    // and are not counted.
    ++FUserCardFailures;
    if (FUserCardFailures < FUserCardAttempts) {
        procSaveLog(QStringLiteral("error:THostDispatcher user card failed (%1), asking again").arg(ErrorText));
        RequestUserCard();
        return;
    }
    // Reset here so that the next login has its full number of attempts.
    FUserCardFailures = 0;
    ShowText(ErrorText.isEmpty() ? QStringLiteral("无法获取用户信息，请重新登录") : ErrorText);
    FLink->SetLoggedIn(false);
    if (FView)
        FView->ReturnToLogin();
}

void THostDispatcher::HandleRequestLost(int RequestCode, const QJsonObject& Message)
{
    (void)Message;
    switch (RequestCode) {
    case 2015:
        // No card will come to use up the refresh mark, so it is cleared here. The empty text
        // makes UserCardFailed() show its general message if it gives up.
        FCardRefresh = false;
        UserCardFailed(QString());
        break;
    case 13: // the avatar is shown as the default picture and the login goes on
        ShowDefaultAvatar();
        AvatarReady();
        break;
    case 17:
    case 25:
        if (FDialogs)
            FDialogs->ProfileSaveFailed();
        break;
    case 9: // logout lost: close all the same
        FLink->SetLoggedIn(false);
        FLink->SetClosing(true);
        FLink->Reconnect();
        break;
    default:
        if (FDialogs)
            FDialogs->RequestLost(RequestCode);
        break;
    }
}

void THostDispatcher::FetchAvatar()
{
    const QString local = FUserInfos->GetAvatarLocal();
    // A picture already on disk saves the round trip to the server; a record that names no avatar
    // goes straight to the default picture.
    if (QFileInfo(local).isFile()) {
        if (FView)
            FView->ShowAvatarFile(local);
        AvatarReady();
        return;
    }
    if (FUserInfos->GetAvatar().isEmpty()) {
        ShowDefaultAvatar();
        AvatarReady();
        return;
    }
    const qint64 uid = FLoginInfos->GetUID();
    // Sent as Host because the answer, 14, starts a download only for that party.
    FLink->Send(RequestText(13, uid, {{QStringLiteral("key"), FUserInfos->GetAvatar()}}), TLinkParty::Host);
}

void THostDispatcher::DownloadAvatar(const QString& Url, const QString& Key)
{
    (void)Key;
    const QString local = FUserInfos->GetAvatarLocal();
    // The folder is made first so that the downloader has a place to write.
    QDir().mkpath(QFileInfo(local).path());
    bool shown = false;
    // The file name is empty when the local path is empty or ends in a slash, and then there is
    // nothing to write to.
    if (!Url.isEmpty() && FDownloader && QFileInfo(local).fileName().size() > 0) {
        try {
            // Success needs both the downloader's word and a file on disk. An exception is logged
            // below and ends in the default picture, so the steps after it still run.
            if (FDownloader(Url, local) && QFileInfo(local).isFile()) {
                if (FView)
                    FView->ShowAvatarFile(local);
                shown = true;
            }
        } catch (...) {
            procSaveLog(QStringLiteral("error:THostDispatcher DownloadAvatar: ") + Url);
        }
    }
    if (!shown)
        ShowDefaultAvatar();
    // During an avatar change the profile save is resumed; otherwise this was a login step and the
    // menu may follow.
    if (FView && FView->AvatarChangeOpen() && FDialogs)
        FDialogs->SaveProfileAgain();
    else
        AvatarReady();
}

void THostDispatcher::ShowDefaultAvatar()
{
    if (FView)
        FView->ShowDefaultAvatar(FLoginInfos->GetUserType() == 2);
}

void THostDispatcher::AvatarReady()
{
    // Acts only while the login module is shown, so an avatar fetched later by a card refresh does
    // not start the menu again.
    if (FGate && FGate->ModuleKey() == QLatin1String("Login") && FView)
        FView->StartMenuArrival();
}

void THostDispatcher::SetHomeLoaded()
{
    {
        // The flag changes under the lock and is kept, so the engine thread sees it even if the
        // home module loads before the wait begins.
        std::lock_guard<std::mutex> g(FEngineLock);
        FHomeLoaded = true;
    }
    FHomeWake.notify_all();
}

IAudioEnginePtr THostDispatcher::GradeEngine() const
{
    // The engine is stored before its start-up runs, so the one returned may not be ready yet.
    std::lock_guard<std::mutex> g(FEngineLock);
    return FGradeEngine;
}

void THostDispatcher::StartEngine()
{
    // One engine per dispatcher: a later login keeps the first, whatever type its reply names.
    // Without a factory the start mark stays unset, so a later login can try again.
    if (FEngineStarted || !FEngineFactory)
        return;
    FEngineStarted = true;
    // The object is made here, on the main thread; its start-up runs on its own thread.
    IAudioEnginePtr engine = FEngineFactory(UseSkegnEngine.load());
    if (!engine) {
        procSaveLog(QStringLiteral("error:THostDispatcher StartEngine: no engine was made"));
        // No thread will run to set this, and anyone waiting for the check must still see it end.
        FEngineCheckDone = true;
        return;
    }
    // All settings are made before the thread starts, so none of them changes during
    // InitializeEngine().
    engine->SetAccount(FLoginInfos->GetUserName());
    engine->SetParentForm(FLoginInfos->GetMainForm());
    engine->SetSndEngine(FSoundEngine);
    engine->SetDoJob(FHostJob);
    {
        std::lock_guard<std::mutex> g(FEngineLock);
        FGradeEngine = engine;
    }
    // The thread gets its own copy of the pointer and needs no lock to use the engine.
    FEngineThread = std::thread(&THostDispatcher::EngineThreadBody, this, engine);
}

void THostDispatcher::EngineThreadBody(IAudioEnginePtr Engine)
{
    try {
        // An exception leaving a thread's function would end the whole program. After a caught one
        // the ready check below still runs and can tell the user.
        Engine->InitializeEngine();
    } catch (...) {
        procSaveLog(QStringLiteral("error:THostDispatcher InitializeEngine failed"));
    }
    bool stopping;
    {
        std::unique_lock<std::mutex> g(FEngineLock);
        // Ends on home loaded, on closing or after FHomeWaitMs, by default 120000 ms or two
        // minutes. The condition is tested before sleeping and after each wake, so early
        // notifications and spurious wakes do no harm.
        FHomeWake.wait_for(g, std::chrono::milliseconds(FHomeWaitMs), [this] { return FHomeLoaded || FStopping; });
        stopping = FStopping;
    }
    // Tested after the wait, so an engine that becomes ready meanwhile gives no message. When
    // closing, the test is skipped.
    if (!stopping && !Engine->GetReady()) {
        procSaveLog(QStringLiteral("error:THostDispatcher the grade engine is not ready"));
        QPointer<THostDispatcher> self(this);
        // ShowText() belongs to the main thread, so the call is queued there. The destructor joins
        // this thread, which keeps the object alive here, and the guarded pointer covers the time
        // until the queued call runs.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->ShowText(QString::fromUtf8(EngineNotReadyText));
            },
            Qt::QueuedConnection);
    }
    // Set last and on every path, closing included, so true means this thread has no more work to
    // do.
    FEngineCheckDone = true;
}
