/*
 * Pairs incoming replies with waits through one first-in, first-out queue per reply code. Await
 * creates a slot owned by the wait, Sent queues a weak reference to it for each request, and Take
 * pops the front reference and fills the slot, which the waiting run sees through its flag. The
 * pairing holds only while the queue has exactly one entry per unanswered request, so ended waits
 * keep their entries.
 */
#include "StudyReplies.h"

#include "tools.h"

struct TReplyWait::TSlot
{
    int Code = 0;
    bool Open = true;
    bool Arrived = false;
    QJsonObject Reply;
    QString ReplyText;
    // Weak, so a wait that outlives the registry can still be used; Sent then queues nothing.
    std::weak_ptr<std::map<int, TAwaitedReplies::TCodeQueue>> Queues;
};

struct TAwaitedReplies::TCodeQueue
{
    // The waits of the requests sent and not yet answered, oldest first.
    std::deque<std::weak_ptr<TReplyWait::TSlot>> InFlight;
    std::weak_ptr<TReplyWait::TSlot> Current;
};

// ---- one wait -------------------------------------------------------------------------

TReplyWait& TReplyWait::operator=(TReplyWait&& Other) noexcept
{
    // The slot held until now is ended first, since its queued entries may still receive replies;
    // self-assignment must not end the live wait.
    if (this != &Other) {
        End();
        FSlot = std::move(Other.FSlot);
    }
    return *this;
}

TReplyWait::~TReplyWait()
{
    End();
}

void TReplyWait::Sent()
{
    if (!FSlot)
        return;
    if (const auto queues = FSlot->Queues.lock())
        (*queues)[FSlot->Code].InFlight.push_back(FSlot);
}

void TReplyWait::Send(const TGetStrProc& Channel, const QString& Request)
{
    // Noted before it goes out: whatever the channel does, its reply finds its wait.
    Sent();
    CallStrProc(Channel, Request);
}

bool TReplyWait::Arrived() const
{
    return FSlot && FSlot->Arrived;
}

const bool* TReplyWait::ArrivedFlag() const
{
    // A wait without a slot still yields a valid pointer, to a flag that stays false.
    static const bool never = false;
    return FSlot ? &FSlot->Arrived : &never;
}

QJsonObject TReplyWait::Reply() const
{
    return FSlot ? FSlot->Reply : QJsonObject();
}

QString TReplyWait::ReplyText() const
{
    return FSlot ? FSlot->ReplyText : QString();
}

void TReplyWait::End()
{
    if (FSlot)
        FSlot->Open = false;
}

bool TReplyWait::IsOpen() const
{
    return FSlot && FSlot->Open;
}

int TReplyWait::Code() const
{
    return FSlot ? FSlot->Code : 0;
}

// ---- the registry ---------------------------------------------------------------------

TAwaitedReplies::TAwaitedReplies() : FQueues(std::make_shared<std::map<int, TCodeQueue>>())
{
}

TAwaitedReplies::~TAwaitedReplies() = default;

std::map<int, TAwaitedReplies::TCodeQueue>& TAwaitedReplies::Queues()
{
    return *FQueues;
}

TReplyWait TAwaitedReplies::Await(int ReplyCode)
{
    TCodeQueue& queue = Queues()[ReplyCode];
    // Ending the previous wait leaves its queue entries in place, so its late replies are still
    // counted off.
    if (const auto previous = queue.Current.lock())
        previous->Open = false;
    TReplyWait wait;
    wait.FSlot = std::make_shared<TReplyWait::TSlot>();
    wait.FSlot->Code = ReplyCode;
    wait.FSlot->Queues = FQueues;
    queue.Current = wait.FSlot;
    return wait;
}

bool TAwaitedReplies::Take(int ReplyCode, const QJsonObject& Reply, const QString& Text)
{
    auto found = Queues().find(ReplyCode);
    if (found == Queues().end() || found->second.InFlight.empty()) {
        procSaveLog(QStringLiteral("info:Study reply %1 answers no request waiting for it; dropped").arg(ReplyCode));
        return false;
    }
    const std::shared_ptr<TReplyWait::TSlot> owner = found->second.InFlight.front().lock();
    // Popped before the checks, because a dropped reply also uses up its request. With A sent
    // twice and then B, the queue is A, A, B: two replies go to A, accepted or not, and the third
    // reaches B.
    found->second.InFlight.pop_front();
    if (!owner || !owner->Open) {
        procSaveLog(QStringLiteral("info:Study reply %1 came after its wait ended; dropped").arg(ReplyCode));
        return false;
    }
    if (owner->Arrived) {
        procSaveLog(QStringLiteral("info:Study reply %1 came again for one wait; dropped").arg(ReplyCode));
        return false;
    }
    owner->Arrived = true;
    owner->Reply = Reply;
    owner->ReplyText = Text;
    return true;
}

void TAwaitedReplies::SentUnawaited(int ReplyCode)
{
    // An empty reference holds the place in the queue; Take fails to lock it and drops that reply.
    Queues()[ReplyCode].InFlight.push_back({});
}

bool TAwaitedReplies::InFlight(int ReplyCode) const
{
    const auto found = FQueues->find(ReplyCode);
    return found != FQueues->end() && !found->second.InFlight.empty();
}

void TAwaitedReplies::Forget()
{
    // Only the queues are emptied: open waits stay open and can send again after a reconnect.
    for (auto& [code, queue] : Queues())
        queue.InFlight.clear();
}
