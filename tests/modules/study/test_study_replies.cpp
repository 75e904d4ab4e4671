// Replies matched to the wait that asked for them: a reply completes only the wait whose
// request it answers; a second reply to one wait, and a reply to a wait that has ended,
// are dropped, so a late acceptance never accepts the next result.

#include "StudyKit.h"

#include "StudyProtocol.h"
#include "StudyReplies.h"

#include <gtest/gtest.h>

namespace {

QJsonObject Reply(int Code, qint64 Id = 0)
{
    return QJsonObject{{QStringLiteral("apiCode"), Code}, {QStringLiteral("achivementId"), Id}};
}

} // namespace

TEST(StudyReplies, AReplyCompletesItsWaitAndACopyIsIgnored)
{
    TAwaitedReplies replies;
    QStringList channel;
    TGetStrProc send = [&](const QString& Text) { channel << Text; };
    TReplyWait wait = replies.Await(2004);
    EXPECT_FALSE(wait.Arrived());
    // Sent, and sent again after no answer came for a while.
    wait.Send(send, QStringLiteral("{\"apiCode\":2003}"));
    wait.Send(send, QStringLiteral("{\"apiCode\":2003}"));
    EXPECT_EQ(channel.size(), 2);

    EXPECT_TRUE(replies.Take(2004, Reply(2004, 1)));
    EXPECT_TRUE(wait.Arrived());
    EXPECT_TRUE(*wait.ArrivedFlag());
    // The re-sent request's answer is a copy: dropped, the first reply stays.
    EXPECT_FALSE(replies.Take(2004, Reply(2004, 2)));
    EXPECT_EQ(wait.Reply().value(QStringLiteral("achivementId")).toInteger(), 1);
    EXPECT_FALSE(replies.InFlight(2004));
}

TEST(StudyReplies, ALateReplyNeverAcceptsTheNextResult)
{
    TAwaitedReplies replies;
    TGetStrProc send = [](const QString&) {};
    {
        // The first result's wait runs out without its reply.
        TReplyWait first = replies.Await(42);
        first.Send(send, QStringLiteral("first result"));
    }
    TReplyWait second = replies.Await(42);
    second.Send(send, QStringLiteral("second result"));

    // The first result's reply comes now: it answers the first request, not the second.
    EXPECT_FALSE(replies.Take(42, Reply(42, 101)));
    EXPECT_FALSE(second.Arrived());
    // The second's own reply is accepted.
    EXPECT_TRUE(replies.Take(42, Reply(42, 102)));
    EXPECT_TRUE(second.Arrived());
    EXPECT_EQ(second.Reply().value(QStringLiteral("achivementId")).toInteger(), 102);
}

TEST(StudyReplies, ANewWaitEndsTheOldOneAndAReplyNobodyAskedForIsDropped)
{
    TAwaitedReplies replies;
    TGetStrProc send = [](const QString&) {};
    EXPECT_FALSE(replies.Take(76, Reply(76))) << "no request was sent";

    TReplyWait old = replies.Await(76);
    old.Send(send, QStringLiteral("word 1"));
    TReplyWait current = replies.Await(76);
    EXPECT_FALSE(old.IsOpen());
    EXPECT_TRUE(current.IsOpen());
    current.Send(send, QStringLiteral("word 2"));
    EXPECT_FALSE(replies.Take(76, Reply(76))); // word 1's
    EXPECT_FALSE(old.Arrived());
    EXPECT_TRUE(replies.Take(76, Reply(76))); // word 2's
    EXPECT_TRUE(current.Arrived());

    // An ended wait takes nothing, even its own reply.
    TReplyWait ended = replies.Await(76);
    ended.Send(send, QStringLiteral("word 3"));
    ended.End();
    EXPECT_FALSE(replies.Take(76, Reply(76)));
    EXPECT_FALSE(ended.Arrived());
}

TEST(StudyReplies, NothingInFlightIsAnsweredOnceTheLinkGaveUp)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TAwaitedReplies& replies = core->State().Awaited;
    TGetStrProc send = [](const QString&) {};
    {
        TReplyWait lost = replies.Await(42);
        lost.Send(send, QStringLiteral("lost"));
    }
    // The host gives up on the request and reconnects: its reply will never come.
    core->GetMsg(R"({"apiCode":99999,"errorCode":0})");
    EXPECT_FALSE(replies.InFlight(42));
    TReplyWait next = replies.Await(42);
    next.Send(send, QStringLiteral("next"));
    EXPECT_TRUE(replies.Take(42, Reply(42, 7)));
    EXPECT_TRUE(next.Arrived());

    // The same after a lost connection.
    TReplyWait again = replies.Await(76);
    again.Send(send, QStringLiteral("word"));
    core->GetMsg(QStringLiteral("{\"apiCode\":88888,\"errorCode\":0}$_"));
    EXPECT_FALSE(replies.InFlight(76));
}

TEST(StudyReplies, ARowOfTheDispatcherAcceptsOnlyWhatItsRunWaitsFor)
{
    // How an area uses it: the run waits for its reply in the waiter, the dispatcher's row
    // (the submission's, for 42) takes the reply.
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyState& state = core->State();
    QList<qint64> accepted;
    core->Submission().Hooks().Accepted = [&](const QJsonObject& Reply) {
        accepted << Reply.value(QStringLiteral("achivementId")).toInteger();
    };

    {
        TReplyWait wait = state.Awaited.Await(42);
        wait.Send(core->Ports().SendMsg, QStringLiteral(R"({"apiCode":41})"));
        // No reply within 80 steps of 100 ms.
        EXPECT_FALSE(core->Ports().Waiter->WaitSteps(80, 100, wait.ArrivedFlag(), &state.bStop));
    }
    TReplyWait wait = state.Awaited.Await(42);
    wait.Send(core->Ports().SendMsg, QStringLiteral(R"({"apiCode":41})"));
    kit.Clock->After(300, [&] { core->GetMsg(R"({"apiCode":42,"errorCode":0,"achivementId":501})"); });
    kit.Clock->After(500, [&] { core->GetMsg(R"({"apiCode":42,"errorCode":0,"achivementId":502})"); });
    EXPECT_TRUE(core->Ports().Waiter->WaitSteps(80, 100, wait.ArrivedFlag(), &state.bStop));
    EXPECT_EQ(accepted, QList<qint64>{502}) << "the late 501 belonged to the first result";
    EXPECT_EQ(kit.Sent->Count(41), 2);
}
