#pragma once
// The program's one link to its server: connecting, framing, reply time-outs with one
// re-send, the heartbeat, reconnection, and the messages the program makes up itself
// when the server cannot be reached (88888) or does not answer (99999).
//
// Every request is tagged with the party that sent it and the reply code it expects
// (its code + 1). Replies are matched to requests by that code, first in first out,
// and delivered to that party, so a module's reply never reaches the host's handlers
// and the other way round. Everything here runs on the main thread; the TCP client's
// callbacks are queued to it.
//
// The session's key: the login reply (and a password change's) carries "sessionKey",
// which the link takes out of the reply before anyone else sees it and keeps in memory
// only. Every connection it opens while logged in (the move to the server the login
// reply names, every reconnect after a lost link) starts with a heartbeat presenting
// the key; the kept request and the host's "connected" step follow once the server has
// answered it. When the server refuses the key (the session ended: logout elsewhere, a
// password change, expiry, a restart that lost it), or answers any request of a logged-in
// user, a heartbeat included, with 401 (the session ended under a connection the server
// kept open), the link drops the key, the connection and what was waiting, and says so;
// the host then ends the page shown as a switch ends it and goes back to the login screen.

#include "CommonInterface.h"
#include "ServerMessage.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>

namespace hpsocket {
class TTcpClient;
}

// Who a request belongs to, and so who its reply goes to.
enum class TLinkParty {
    Host,    // the host's own requests: only the host sees the reply
    Module,  // a module's request after login: only the module sees the reply
    Neutral, // heartbeat, the user card during login, module requests before login:
             // the module sees the reply first, then the host
};

struct TLinkTimings
{
    int ReplyTimeoutMs = 9000;
    int HeartbeatMs = 13000;
    int ConnectTimeoutMs = 10000;
    int DispatchDelayMs = 10; // from a complete reply to its dispatch
};

class TProgramSettings;
// The link's timings as the settings give them.
TLinkTimings LinkTimingsFromSettings(const TProgramSettings& Settings);

class TServerLink : public QObject
{
    Q_OBJECT
public:
    explicit TServerLink(ILoginInfoPtr LoginInfos, QObject* Parent = nullptr);
    ~TServerLink() override;

    void SetTimings(const TLinkTimings& Timings);
    TLinkTimings Timings() const { return FTimings; }

    // State the host keeps and the link acts on. Logging out forgets the session's key.
    void SetLoggedIn(bool Value);
    bool LoggedIn() const { return FLoggedIn; }
    // Nothing is sent while closing; a disconnect while closing asks for the exit.
    void SetClosing(bool Value) { FClosing = Value; }
    bool Closing() const { return FClosing; }
    // The user confirmed the exit: a failed send then ends the program.
    void SetExitConfirmed(bool Value) { FExitConfirmed = Value; }
    // Key of the module shown ("Home", "Study", ...): inside study, exam and contest
    // the link neither re-sends at the first time-out nor re-sends a kept request
    // after a reconnect; those modules run their own waits.
    void SetModuleName(const QString& Name) { FModuleName = Name; }

    // The single entry for every request. Sends at once when connected; otherwise
    // keeps the text and connects (the kept request goes out once connected).
    void Send(const QString& Text, TLinkParty Party);
    // {"apiCode":1,"uid":...}.
    void SendHeartbeat();

    // Connects to the login record's address and port (in the background).
    void ConnectServer();
    // Drops the connection, logs it, and connects again (or asks for the exit when closing).
    void Reconnect();
    // Ends the connection for good (closing): no callbacks after this.
    void Shutdown();

    void SetHeartbeatEnabled(bool Enabled);
    bool HeartbeatEnabled() const { return FHeartbeat.isActive(); }

    bool Connected() const { return FConnected; }
    // A session key is held (the login reply carried one).
    bool HasSessionKey() const { return !FSessionKey.isEmpty(); }
    bool ConnectFailed() const { return FConnectingErr; }
    // Requests sent whose reply has not come yet.
    int Outstanding() const { return static_cast<int>(FOutstanding.size()); }
    // A request of the host's own is waiting for its reply, or a host dialog holds the
    // link between requests (the phone-code countdown): the menu waits for either.
    bool HostRequestPending() const;
    // Held by a host dialog that keeps the link across several requests; replies are
    // still routed by their code, so modules keep receiving theirs.
    void SetHostHold(bool Held) { FHostHold = Held; }
    bool HostHold() const { return FHostHold; }

signals:
    // A complete message for a party. Text has no frame end, except 88888, which goes
    // out with "$_" attached as modules have always received it. RequestCode is the
    // code of the request the message answers (0 when it answers none).
    void MessageArrived(const QString& Text, TLinkParty Party, int RequestCode);
    // The link is up (after a connect); the kept request has been sent.
    void LinkConnected();
    // A connect failed. FirstOfOutage is true for the first failure of a series, so
    // the user is told once per outage.
    void LinkConnectFailed(bool FirstOfOutage);
    // The link went down while closing, or a send failed after the exit was confirmed.
    void ExitRequested();
    // The session ended: the server refused to go on with it on a new connection, or
    // answered a request of it with 401 (ErrorText: its reason). The link has dropped the
    // key, the connection and what was waiting, and is logged out.
    void SessionRefused(const QString& ErrorText);

private:
    struct TRequest
    {
        quint64 Serial = 0;
        int Code = 0;
        TLinkParty Party = TLinkParty::Neutral;
        QString Text;
        int TimeOuts = 0;     // reply time-outs so far
        qint64 Deadline = 0;  // ms since start of the link clock; 0: does not time out
    };

    class TListener;
    friend class TListener;

    // Queued from the client's thread.
    Q_INVOKABLE void OnLinkUp(quint64 ConnId);
    Q_INVOKABLE void OnLinkReceive(quint64 ConnId, const QByteArray& Bytes);
    Q_INVOKABLE void OnLinkClosed(quint64 ConnId, int Operation, int ErrorCode);

    // The connection is up and (when a session goes on) the server took the key.
    void LinkUp();
    void AfterConnected();
    void StartResume();
    void ResumeAnswered(const QJsonObject& Reply);
    // The server will not go on with the session: everything of it goes, then SessionRefused.
    void SessionEnded(const QJsonObject& Reply);
    void HandleConnectFailure();
    // Puts a request on the wire; a re-send keeps its place among the outstanding.
    void Transmit(const TRequest& Request, bool Resend);
    void DispatchPending();
    void HandleFrame(const QByteArray& Frame);
    void CheckTimeOuts();
    void ArmTimeOutTimer();
    void LogDisconnect();
    bool QuietModule() const;
    void WriteLinkLog(const QString& Prefix, const QString& Line);

    ILoginInfoPtr FLoginInfos;
    TLinkTimings FTimings;
    std::unique_ptr<TListener> FListener;
    std::unique_ptr<hpsocket::TTcpClient> FClient;
    quint64 FConnId = 0;
    bool FConnected = false;
    bool FConnecting = false;
    bool FConnectingErr = false;
    bool FOutage = false; // a series of failed connects is going on
    bool FLoggedIn = false;
    bool FClosing = false;
    bool FExitConfirmed = false;
    bool FHostHold = false;
    bool FResuming = false; // the new connection's heartbeat with the key awaits its answer
    QString FModuleName;
    QString FSessionKey;

    // The last request handed to Send, re-sent after a connect (ConnectingErrMsg).
    std::unique_ptr<TRequest> FKept;
    std::deque<TRequest> FOutstanding;
    // Codes of host requests that ended without a reply (99999 or 88888 delivered):
    // a late reply to them is dropped.
    std::deque<int> FEndedHostCodes;
    quint64 FSerial = 0;

    TFrameSplitter FSplitter;        // bytes of the current connection not yet split
    std::deque<QByteArray> FFrames;  // complete frames waiting for the dispatch delay
    QTimer FDispatch;
    QTimer FTimeOut;
    QTimer FHeartbeat;
    QTimer FResumeTimeOut;
    QElapsedTimer FClock;
};
