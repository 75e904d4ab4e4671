#pragma once
// Replies matched to the wait that asked for them.
//
// A run that sends a request and waits for its reply first takes a wait for the reply's
// code (Await: a fresh token), then sends through it (TReplyWait::Send), once or again.
// The server answers one request after the other, in order, over the one connection, so
// the replies of one code arrive in the order their requests went out: the dispatcher
// hands each reply to Take, which gives it to the wait that sent the oldest request still
// unanswered. A reply is accepted only when that wait is still open and has no reply
// yet. A reply to a wait that has ended (its run gave up, was stopped, or moved on to the
// next result) is logged and dropped, and so is a second reply to one wait (a re-sent
// request answered twice): a late acceptance never accepts the next result.
//
// When the link loses its connection (the host's 88888, or 99999 after which it
// reconnects), nothing in flight will be answered: Forget clears what was in flight.
// Main thread only.

#include <QJsonObject>

#include <deque>
#include <map>
#include <memory>

#include "FundoraGlobal.h"

class TAwaitedReplies;

// One run's wait for a reply. Ends when destroyed or End()ed; a reply that comes later
// is dropped. Movable, not copyable.
class TReplyWait
{
public:
    TReplyWait() = default;
    TReplyWait(TReplyWait&& Other) noexcept = default;
    TReplyWait& operator=(TReplyWait&& Other) noexcept;
    TReplyWait(const TReplyWait&) = delete;
    TReplyWait& operator=(const TReplyWait&) = delete;
    ~TReplyWait();

    // Sends Request through Channel as one request of this wait (the first or a re-send).
    void Send(const TGetStrProc& Channel, const QString& Request);
    // Notes a request of this wait that was sent some other way.
    void Sent();

    // The reply has come (and was accepted for this wait).
    bool Arrived() const;
    // The same as a flag the waits can watch; valid while this object lives.
    const bool* ArrivedFlag() const;
    // The accepted reply; empty until it came.
    QJsonObject Reply() const;
    // The accepted reply's text as it came (empty when it was taken without it).
    QString ReplyText() const;
    // No further reply is accepted for this wait.
    void End();
    bool IsOpen() const;
    int Code() const;

private:
    friend class TAwaitedReplies;
    struct TSlot;
    std::shared_ptr<TSlot> FSlot;
};

class TAwaitedReplies
{
public:
    TAwaitedReplies();
    ~TAwaitedReplies();
    TAwaitedReplies(const TAwaitedReplies&) = delete;
    TAwaitedReplies& operator=(const TAwaitedReplies&) = delete;

    // A fresh wait for replies of ReplyCode (the request's code + 1). A wait of that code
    // still open ends now: only the newest one is current.
    TReplyWait Await(int ReplyCode);
    // A reply of ReplyCode arrived. True when it was accepted for its wait; false when it
    // answered a wait that has ended, a wait that had its reply already, or no request
    // sent through a wait at all (each logged as an "info:" line, the reply dropped).
    // Text: the reply as it came, where its member order matters (an upload form's fields).
    bool Take(int ReplyCode, const QJsonObject& Reply, const QString& Text = QString());
    // A request of ReplyCode sent without waiting for its reply (sentence practice's 41):
    // its reply is taken by no wait, so it never answers one that waits behind it.
    void SentUnawaited(int ReplyCode);
    // True while some request of ReplyCode sent through a wait is unanswered.
    bool InFlight(int ReplyCode) const;
    // The connection was lost: nothing in flight will be answered.
    void Forget();

private:
    friend class TReplyWait;
    struct TCodeQueue;
    std::map<int, TCodeQueue>& Queues();
    std::shared_ptr<std::map<int, TCodeQueue>> FQueues;
};
