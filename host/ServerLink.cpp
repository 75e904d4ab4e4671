#include "ServerLink.h"

#include "Clock.h"
#include "ModuleTable.h"

#include "AppPath.h"
#include "JsonValues.h"
#include "ProgramSettings.h"
#include "TcpClient.h"
#include "tools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const char* const NoAnswerText = "{\"apiCode\":99999,\"errorCode\":0}";
const char* const ConnectFailedText = "{\"apiCode\":88888,\"errorCode\":0}$_";
constexpr int HeartbeatCode = 1;
// The server's answer to a request its session does not cover (ended, replaced, run out).
constexpr int NoSessionCode = 401;
const QString SessionKeyName = QStringLiteral("sessionKey");

// The reply's text without its "sessionKey" member: the key stays with the link, and
// the text handed on stays the server's own otherwise.
QString WithoutSessionKey(const QString& Text)
{
    static const QString Member = QStringLiteral("\"sessionKey\"\\s*:\\s*\"[^\"\\\\]*\"");
    static const QRegularExpression Forms[] = {
        QRegularExpression(Member + QStringLiteral("\\s*,\\s*")), // a member follows
        QRegularExpression(QStringLiteral("\\s*,\\s*") + Member), // the last member
        QRegularExpression(Member),                                // the only member
    };
    for (const QRegularExpression& Form : Forms) {
        const QRegularExpressionMatch m = Form.match(Text);
        if (m.hasMatch())
            return Text.left(m.capturedStart()) + Text.mid(m.capturedEnd());
    }
    return Text;
}

} // namespace

TLinkTimings LinkTimingsFromSettings(const TProgramSettings& Settings)
{
    TLinkTimings t;
    t.ReplyTimeoutMs = Settings.ReplyTimeoutMs();
    t.HeartbeatMs = Settings.HeartbeatMs();
    t.ConnectTimeoutMs = Settings.ConnectTimeoutMs();
    return t;
}

// Runs on the client's thread: hands every event to the main thread.
class TServerLink::TListener : public hpsocket::ITcpClientListener
{
public:
    explicit TListener(TServerLink* Link)
        : FLink(Link)
    {
    }
    void OnHandShake(quint64 ConnId) override
    {
        QMetaObject::invokeMethod(FLink, "OnLinkUp", Qt::QueuedConnection, Q_ARG(quint64, ConnId));
    }
    void OnReceive(quint64 ConnId, const QByteArray& Data) override
    {
        QMetaObject::invokeMethod(FLink, "OnLinkReceive", Qt::QueuedConnection, Q_ARG(quint64, ConnId),
                                  Q_ARG(QByteArray, Data));
    }
    void OnClose(quint64 ConnId, hpsocket::TSocketOperation Operation, int ErrorCode) override
    {
        QMetaObject::invokeMethod(FLink, "OnLinkClosed", Qt::QueuedConnection, Q_ARG(quint64, ConnId),
                                  Q_ARG(int, static_cast<int>(Operation)), Q_ARG(int, ErrorCode));
    }

private:
    TServerLink* FLink;
};

TServerLink::TServerLink(ILoginInfoPtr LoginInfos, QObject* Parent)
    : QObject(Parent)
    , FLoginInfos(std::move(LoginInfos))
    , FListener(new TListener(this))
    , FClient(new hpsocket::TTcpClient(FListener.get()))
{
    FClock.start();
    FDispatch.setSingleShot(true);
    FTimeOut.setSingleShot(true);
    connect(&FDispatch, &QTimer::timeout, this, &TServerLink::DispatchPending);
    connect(&FTimeOut, &QTimer::timeout, this, &TServerLink::CheckTimeOuts);
    connect(&FHeartbeat, &QTimer::timeout, this, [this] {
        if (FConnectingErr)
            ConnectServer();
        else if (FConnected && FOutstanding.empty())
            SendHeartbeat();
    });
    FResumeTimeOut.setSingleShot(true);
    connect(&FResumeTimeOut, &QTimer::timeout, this, [this] {
        procSaveLog(QStringLiteral("error:TServerLink: no answer to the session's resume; connecting again"));
        Reconnect();
    });
    SetTimings(FTimings);
}

TServerLink::~TServerLink()
{
    Shutdown();
}

void TServerLink::SetTimings(const TLinkTimings& Timings)
{
    FTimings = Timings;
    FDispatch.setInterval(FTimings.DispatchDelayMs);
    FHeartbeat.setInterval(FTimings.HeartbeatMs);
}

bool TServerLink::HostRequestPending() const
{
    return FHostHold || std::any_of(FOutstanding.begin(), FOutstanding.end(),
                       [](const TRequest& r) { return r.Party == TLinkParty::Host; });
}

void TServerLink::SetLoggedIn(bool Value)
{
    FLoggedIn = Value;
    if (!Value)
        FSessionKey.clear();
}

void TServerLink::SetHeartbeatEnabled(bool Enabled)
{
    if (Enabled && !FHeartbeat.isActive())
        FHeartbeat.start();
    else if (!Enabled)
        FHeartbeat.stop();
}

bool TServerLink::QuietModule() const
{
    return ModuleRunsOwnWaits(FModuleName);
}

void TServerLink::Send(const QString& Text, TLinkParty Party)
{
    QJsonObject message;
    ReadServerMessage(Text, &message);
    auto request = std::make_unique<TRequest>();
    request->Serial = ++FSerial;
    request->Code = JsonInt(message, QStringLiteral("apiCode"));
    request->Party = Party;
    request->Text = Text;
    FKept = std::move(request);

    if (FClosing)
        return;
    if (!FConnected || FConnectingErr) {
        ConnectServer();
        return;
    }
    Transmit(*FKept, false);
}

void TServerLink::SendHeartbeat()
{
    const qint64 uid = FLoginInfos ? FLoginInfos->GetUID() : 0;
    Send(QStringLiteral("{\"apiCode\":%1,\"uid\":%2}").arg(HeartbeatCode).arg(uid), TLinkParty::Neutral);
}

void TServerLink::Transmit(const TRequest& Request, bool Resend)
{
    if (!FClient->Send(EncodeServerFrame(Request.Text))) {
        if (FExitConfirmed) {
            FLoggedIn = false;
            FClosing = true;
            emit ExitRequested();
        } else {
            Reconnect();
        }
        return;
    }
    const qint64 deadline = FClock.elapsed() + FTimings.ReplyTimeoutMs;
    auto same = std::find_if(FOutstanding.begin(), FOutstanding.end(),
                             [&](const TRequest& r) { return r.Serial == Request.Serial; });
    if (same != FOutstanding.end()) {
        same->Deadline = deadline;
    } else {
        // A module's new request replaces its older one for time-out purposes (its own
        // waits re-send); the older one still takes its reply if it comes.
        if (Request.Party != TLinkParty::Host) {
            for (TRequest& r : FOutstanding)
                if (r.Party == Request.Party && r.Code != HeartbeatCode)
                    r.Deadline = 0;
        }
        TRequest sent = Request;
        sent.Deadline = deadline;
        FOutstanding.push_back(sent);
    }
    (void)Resend;
    ArmTimeOutTimer();
}

void TServerLink::ArmTimeOutTimer()
{
    qint64 earliest = 0;
    for (const TRequest& r : FOutstanding)
        if (r.Deadline > 0 && (earliest == 0 || r.Deadline < earliest))
            earliest = r.Deadline;
    if (earliest == 0) {
        FTimeOut.stop();
        return;
    }
    FTimeOut.start(static_cast<int>(std::max<qint64>(0, earliest - FClock.elapsed())));
}

void TServerLink::CheckTimeOuts()
{
    const qint64 now = FClock.elapsed();
    bool reconnect = false;
    for (auto it = FOutstanding.begin(); it != FOutstanding.end();) {
        if (it->Deadline == 0 || it->Deadline > now) {
            ++it;
            continue;
        }
        it->TimeOuts += 1;
        if (it->TimeOuts == 1) {
            // First time-out: one re-send, except inside the modules that run their own waits
            // and while a new connection is being made (the kept request goes out on it).
            if ((QuietModule() && it->Party != TLinkParty::Host) || FConnecting) {
                it->Deadline = now + FTimings.ReplyTimeoutMs;
                ++it;
            } else {
                procSaveLog(QStringLiteral("info:TServerLink: no reply to request %1, sending it again").arg(it->Code));
                const TRequest again = *it;
                Transmit(again, true);
                return; // Transmit may have reconnected and changed the list
            }
            continue;
        }
        // Second time-out: the request ends without an answer.
        const TRequest ended = *it;
        it = FOutstanding.erase(it);
        if (FKept && FKept->Serial == ended.Serial)
            FKept.reset(); // never sent a third time after the reconnect
        procSaveLog(QStringLiteral("error:TServerLink: no reply to request %1").arg(ended.Code));
        reconnect = true;
        if (ended.Code == HeartbeatCode)
            continue;
        if (ended.Party == TLinkParty::Host)
            FEndedHostCodes.push_back(ended.Code + 1);
        emit MessageArrived(QString::fromLatin1(NoAnswerText), ended.Party, ended.Code);
    }
    if (reconnect && !FClosing && !FConnecting)
        Reconnect();
    else
        ArmTimeOutTimer();
}

void TServerLink::ConnectServer()
{
    if (FConnecting || FClosing)
        return;
    if (!FOutage)
        WriteLinkLog(QStringLiteral("connect_"), QStringLiteral("start to connect server"));
    FConnectingErr = false;
    FConnecting = true;
    FConnected = false;
    FResuming = false;
    FResumeTimeOut.stop();
    FSplitter.Clear();
    FFrames.clear();
    const QString host = FLoginInfos ? FLoginInfos->GetServerAddress() : QString();
    const int port = FLoginInfos ? FLoginInfos->GetServerPort() : 0;
    if (host.isEmpty() || port <= 0 || port > 65535) {
        FConnecting = false;
        procSaveLog(QStringLiteral("error:TServerLink: no server address (%1:%2)").arg(host).arg(port));
        // Reported like a refused connect, after the caller's own step.
        QMetaObject::invokeMethod(this, &TServerLink::HandleConnectFailure, Qt::QueuedConnection);
        return;
    }
    FConnId = FClient->Start(host, static_cast<quint16>(port), FTimings.ConnectTimeoutMs);
}

void TServerLink::OnLinkUp(quint64 ConnId)
{
    if (ConnId != FConnId || !FConnecting || FResuming)
        return;
    // A session goes on on this connection only once the server has taken its key.
    if (FLoggedIn && !FSessionKey.isEmpty()) {
        StartResume();
        return;
    }
    LinkUp();
}

void TServerLink::StartResume()
{
    const qint64 uid = FLoginInfos ? FLoginInfos->GetUID() : 0;
    QJsonObject beat{{QStringLiteral("apiCode"), HeartbeatCode}, {QStringLiteral("uid"), uid}};
    beat.insert(SessionKeyName, FSessionKey);
    if (!FClient->Send(EncodeServerFrame(QString::fromUtf8(QJsonDocument(beat).toJson(QJsonDocument::Compact))))) {
        procSaveLog(QStringLiteral("error:TServerLink: the session's resume could not be sent; connecting again"));
        Reconnect();
        return;
    }
    FResuming = true;
    FResumeTimeOut.start(FTimings.ReplyTimeoutMs);
}

void TServerLink::ResumeAnswered(const QJsonObject& Reply)
{
    FResuming = false;
    FResumeTimeOut.stop();
    const int errorCode = JsonInt(Reply, QStringLiteral("errorCode"));
    if (JsonInt(Reply, QStringLiteral("apiCode")) == HeartbeatCode + 1 && errorCode == 0) {
        LinkUp();
        return;
    }
    procSaveLog(QStringLiteral("error:TServerLink: the server did not go on with the session (%1); back to the login")
                    .arg(errorCode));
    SessionEnded(Reply);
}

void TServerLink::SessionEnded(const QJsonObject& Reply)
{
    // The session is over on the server: nothing waiting belongs to anyone any more, and
    // the next login starts from a fresh connection.
    FResuming = false;
    FResumeTimeOut.stop();
    FSessionKey.clear();
    FLoggedIn = false;
    FConnecting = false;
    FConnected = false;
    FClient->Stop();
    FKept.reset();
    FOutstanding.clear();
    FEndedHostCodes.clear();
    FFrames.clear();
    FSplitter.Clear();
    ArmTimeOutTimer();
    SetHeartbeatEnabled(false);
    emit SessionRefused(JsonString(Reply, QStringLiteral("errorText")));
}

void TServerLink::LinkUp()
{
    FConnecting = false;
    FConnected = true;
    FOutage = false;
    WriteLinkLog(QStringLiteral("connect_"), QStringLiteral("connected server"));
    AfterConnected();
}

void TServerLink::AfterConnected()
{
    FConnectingErr = false;
    // Requests still waiting belonged to the old connection: their replies will not come.
    // Keep them for routing and time-outs; the kept one goes out again here.
    if (FKept && !QuietModule())
        Transmit(*FKept, true);
    emit LinkConnected();
}

void TServerLink::HandleConnectFailure()
{
    FConnecting = false;
    FConnected = false;
    FConnectingErr = true;
    const bool first = !FOutage;
    FOutage = true;
    procSaveLog(QStringLiteral("error:连接服务器时出错"));
    // A host request kept for the connect ends here: the host recovers as from an error.
    if (FKept && FKept->Party == TLinkParty::Host) {
        const TRequest kept = *FKept;
        FKept.reset();
        FOutstanding.erase(std::remove_if(FOutstanding.begin(), FOutstanding.end(),
                                          [&](const TRequest& r) { return r.Serial == kept.Serial; }),
                           FOutstanding.end());
        FEndedHostCodes.push_back(kept.Code + 1);
        emit MessageArrived(QString::fromLatin1(ConnectFailedText), TLinkParty::Host, kept.Code);
    }
    emit MessageArrived(QString::fromLatin1(ConnectFailedText), FLoggedIn ? TLinkParty::Module : TLinkParty::Neutral,
                        0);
    SetHeartbeatEnabled(true); // the next attempt comes with the next beat
    emit LinkConnectFailed(first);
}

void TServerLink::OnLinkReceive(quint64 ConnId, const QByteArray& Bytes)
{
    if (ConnId != FConnId || (!FConnected && !FResuming))
        return;
    if (!FSplitter.Append(Bytes)) {
        procSaveLog(QStringLiteral("error:TServerLink: a message without end grew too large; reconnecting"));
        Reconnect();
        return;
    }
    QByteArray frame;
    bool any = false;
    while (FSplitter.Next(&frame)) {
        FFrames.push_back(frame);
        any = true;
    }
    if (any && !FDispatch.isActive())
        FDispatch.start();
}

void TServerLink::OnLinkClosed(quint64 ConnId, int Operation, int ErrorCode)
{
    if (ConnId != FConnId)
        return; // a late event of an earlier connection
    if (Operation == static_cast<int>(hpsocket::TSocketOperation::soConnect)) {
        procSaveLog(QStringLiteral("error:TServerLink: connect failed (%1)").arg(ErrorCode));
        HandleConnectFailure();
        return;
    }
    FConnected = false;
    if (FResuming) {
        // Closed before the server answered the key: tried again with the next beat.
        FResuming = false;
        FResumeTimeOut.stop();
        FConnecting = false;
        FConnectingErr = true;
        SetHeartbeatEnabled(true);
        return;
    }
    if (FLoggedIn)
        FConnectingErr = true; // the next beat repairs the link
}

void TServerLink::DispatchPending()
{
    while (!FFrames.empty()) {
        const QByteArray frame = FFrames.front();
        FFrames.pop_front();
        HandleFrame(frame);
    }
}

void TServerLink::HandleFrame(const QByteArray& Frame)
{
    QString text = QString::fromUtf8(Frame);
    QJsonObject message;
    if (!ReadServerMessage(text, &message)) {
        procSaveLog(QStringLiteral("error:TServerLink HandleFrame: not a message: ") + text.left(500));
        return;
    }
    if (message.contains(SessionKeyName)) {
        const QString key = message.value(SessionKeyName).toString();
        if (!key.isEmpty())
            FSessionKey = key;
        message.remove(SessionKeyName);
        text = WithoutSessionKey(text);
    }
    if (FResuming) {
        ResumeAnswered(message);
        return;
    }
    // A logged-in user's request refused for want of a session: the session ended while
    // this connection stayed open. Whoever waits for the reply learns it from the end of
    // the session (the page is asked to leave), not from a refusal of its own.
    if (FLoggedIn && JsonInt(message, QStringLiteral("errorCode")) == NoSessionCode) {
        procSaveLog(QStringLiteral("error:TServerLink: the server answered %1 without a session; back to the login")
                        .arg(JsonInt(message, QStringLiteral("apiCode"))));
        SessionEnded(message);
        return;
    }
    const int replyCode = JsonInt(message, QStringLiteral("apiCode"));
    auto match = std::find_if(FOutstanding.begin(), FOutstanding.end(),
                              [&](const TRequest& r) { return r.Code + 1 == replyCode; });
    if (match != FOutstanding.end()) {
        const TRequest answered = *match;
        FOutstanding.erase(match);
        if (FKept && FKept->Serial == answered.Serial)
            FKept.reset();
        ArmTimeOutTimer();
        if (answered.Code == HeartbeatCode)
            return; // the heartbeat's reply only tells that the link lives
        emit MessageArrived(text, answered.Party, answered.Code);
        return;
    }
    const auto ended = std::find(FEndedHostCodes.begin(), FEndedHostCodes.end(), replyCode);
    if (ended != FEndedHostCodes.end()) {
        FEndedHostCodes.erase(ended);
        return; // the host already gave this request up
    }
    if (replyCode == HeartbeatCode + 1)
        return;
    emit MessageArrived(text, FLoggedIn ? TLinkParty::Module : TLinkParty::Neutral, 0);
}

void TServerLink::Reconnect()
{
    FConnected = false;
    FConnecting = false;
    FResuming = false;
    FResumeTimeOut.stop();
    FClient->Stop();
    LogDisconnect();
}

void TServerLink::LogDisconnect()
{
    WriteLinkLog(QStringLiteral("disconnect_"), QStringLiteral("Disconnected server"));
    if (FClosing)
        emit ExitRequested();
    else
        ConnectServer();
}

void TServerLink::Shutdown()
{
    FHeartbeat.stop();
    FResumeTimeOut.stop();
    FResuming = false;
    FTimeOut.stop();
    FDispatch.stop();
    if (FClient)
        FClient->Stop();
    FConnected = false;
    FConnecting = false;
}

void TServerLink::WriteLinkLog(const QString& Prefix, const QString& Line)
{
    const QString folder = TAppPath::ProgramPath(QStringLiteral("Log/"));
    QDir().mkpath(folder);
    QFile f(folder + Prefix + TClock::Now().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz")) +
            QStringLiteral(".log"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Line.toUtf8());
}
