// The message centre without widgets: the requests it sends, the unread rounds (mark,
// ask again, the host's count only once none is left), paging 30 at a time, the tile
// texts and places, and the refusals that stop the sequence.

#include "MsgCenterLoad.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Uid = 5000000007LL; // above 2^32

// Text that does not parse gives an empty object, so a malformed request fails the key checks
// instead of stopping the test.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// The ids run on from FirstId, so successive rounds can carry different messages. The rows hold
// nothing else, as marking needs only the ids.
QJsonObject UnreadReply(int Count, qint64 FirstId = 1)
{
    QJsonArray Items;
    for (int i = 0; i < Count; ++i)
        Items.append(QJsonObject{{"classMessageId", double(FirstId + i)}});
    return {{"apiCode", 2064}, {"errorCode", 0}, {"items", Items}};
}

// From counts from zero while ids count from one: PageReply(30, 30) holds ids 31 to 60. The day
// stays between 10 and 18, so it needs no padding.
QJsonObject PageReply(int Count, int From = 0)
{
    QJsonArray Items;
    for (int i = From; i < From + Count; ++i)
        Items.append(QJsonObject{{"classMessageId", i + 1},
                                 {"created", QStringLiteral("2026-12-%1 08:00:00").arg(10 + i % 9)},
                                 {"content", QStringLiteral("消息%1").arg(i)}});
    return {{"apiCode", 2064}, {"errorCode", 0}, {"items", Items}};
}

const QJsonObject MarkedOk{{"apiCode", 294}, {"errorCode", 0}};

// A loader over recording ports.
struct TLoadKit
{
    // The ports are all filled before Start, which sends the unread query at once. A new kit is
    // therefore already busy, with one request in Sent.
    explicit TLoadKit(bool Teacher = false)
    {
        TMsgCenterPorts P;
        P.Send = [this](const QString& T) { Sent << Parse(T); };
        P.DoJob = [this](const QString& T) { Jobs << T; };
        P.Busy = [this](bool On) { Busy = On; };
        P.ShowError = [this](const QString& T) { Errors << T; };
        P.ShowEmpty = [this](bool On) { Empty = On; };
        // First is the index of the batch's first tile, so it must equal the number already held:
        // 0 for page 1, 30 for a page 2 that follows a full page. A gap or a repeat would put
        // tiles in the wrong places.
        P.AppendTiles = [this](const QStringList& T, int First) {
            EXPECT_EQ(First, Tiles.size()) << "tiles are appended in order";
            Tiles << T;
        };
        P.RestoreList = [this] { ++Restores; };
        Load = std::make_unique<TMsgCenterLoad>(P);
        Load->Start(Uid, Teacher);
    }
    QJsonObject Last() const { return Sent.isEmpty() ? QJsonObject() : Sent.last(); }
    int Count(int ApiCode) const
    {
        int N = 0;
        for (const QJsonObject& O : Sent)
            N += O.value("apiCode").toInt() == ApiCode;
        return N;
    }
    // Unread answers and pages both carry 2064 and go to the same method. The loader tells them
    // apart by what it is waiting for, so the order of replies in a test matters.
    void Reply(const QJsonObject& R)
    {
        if (R.value("apiCode").toInt() == 294)
            Load->Marked(R);
        else
            Load->Messages(R);
    }

    std::unique_ptr<TMsgCenterLoad> Load;
    QList<QJsonObject> Sent;
    QStringList Jobs, Errors, Tiles;
    bool Busy = false, Empty = false;
    int Restores = 0;
};

TEST(MsgCenterRequests, KeysOfEachRequest)
{
    // Whole objects are compared, so an extra key fails as surely as a missing one. A page differs
    // from the unread query by having no "unread" key, and a teacher is named by teacherId instead
    // of studentId.
    const QJsonObject Unread = Parse(MsgCenterMessages::UnreadQuery(Uid, false, 999));
    EXPECT_EQ(Unread, (QJsonObject{{"apiCode", 2063}, {"uid", double(Uid)}, {"queryType", "list"}, {"pageSize", 999},
                                   {"pageNum", 1}, {"unread", "read"}, {"studentId", double(Uid)}}));
    const QJsonObject TeacherPage = Parse(MsgCenterMessages::Page(Uid, true, 3, 30));
    EXPECT_EQ(TeacherPage, (QJsonObject{{"apiCode", 2063}, {"uid", double(Uid)}, {"queryType", "list"}, {"pageSize", 30},
                                        {"pageNum", 3}, {"teacherId", double(Uid)}}));
    // Ids are written exact, beyond what a double holds.
    const QString Mark = MsgCenterMessages::MarkRead(Uid, {9007199254740993LL, 7});
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992. The raw text is searched
    // so that the digits themselves are checked.
    EXPECT_TRUE(Mark.contains("\"ids\":[{\"id\":9007199254740993},{\"id\":7}]")) << Mark.toStdString();
    EXPECT_EQ(Parse(Mark).value("infoType").toString(), "classMessage");
    EXPECT_TRUE(Mark.contains("\"uid\":5000000007"));
    EXPECT_EQ(Parse(MsgCenterMessages::UnreadCountZero()), (QJsonObject{{"name", "msgcount"}, {"total", 0}}));
    EXPECT_EQ(Parse(MsgCenterMessages::RepaintMain()), (QJsonObject{{"apiCode", 10007}}));
}

// In the third case ids 1 to 999 are marked, the next query brings id 1000, that is marked too,
// and the empty answer after it releases the single count and page 1.
TEST(MsgCenterLoad, UnreadRoundsEndInOneCountOfZeroThenPageOne)
{
    struct TCase
    {
        const char* Why;
        QList<int> Rounds; // the ids each unread answer holds, the last one 0
        int Marks;
        int Counts;
    };
    const TCase Cases[] = {
        {"no unread message: no 293, no count", {0}, 0, 0},
        {"a few: one round", {3, 0}, 1, 1},
        {"1000: two rounds of 999 and 1", {999, 1, 0}, 2, 1},
    };
    for (const TCase& C : Cases) {
        TLoadKit Kit;
        EXPECT_TRUE(Kit.Busy) << C.Why;
        EXPECT_EQ(Kit.Load->MsgType(), qmtUnread) << C.Why;
        qint64 NextId = 1;
        for (int i = 0; i < C.Rounds.size(); ++i) {
            ASSERT_EQ(Kit.Last().value("unread").toString(), "read") << C.Why << " round " << i;
            // Checked before each answer, so a count sent after the first of two rounds would be
            // caught here.
            EXPECT_TRUE(Kit.Jobs.isEmpty()) << C.Why << ": no count before the server has none left";
            Kit.Reply(UnreadReply(C.Rounds[i], NextId));
            // An empty answer has nothing to mark; the request that follows it is page 1, checked
            // after the loop.
            if (C.Rounds[i] == 0)
                break;
            ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 293) << C.Why;
            const QJsonArray Ids = Kit.Last().value("ids").toArray();
            ASSERT_EQ(Ids.size(), C.Rounds[i]) << C.Why;
            // The first id shows that this round's messages are marked, not those of the round
            // before.
            EXPECT_EQ(Ids.first().toObject().value("id").toInteger(), NextId) << C.Why;
            NextId += C.Rounds[i];
            Kit.Reply(MarkedOk);
        }
        EXPECT_EQ(Kit.Count(293), C.Marks) << C.Why;
        EXPECT_EQ(Kit.Jobs.size(), C.Counts) << C.Why;
        if (C.Counts) {
            EXPECT_EQ(Parse(Kit.Jobs.first()), (QJsonObject{{"name", "msgcount"}, {"total", 0}})) << C.Why;
        }
        // Then page 1 of 30.
        EXPECT_EQ(Kit.Load->MsgType(), qmtAll) << C.Why;
        EXPECT_FALSE(Kit.Last().contains("unread")) << C.Why;
        EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1) << C.Why;
        EXPECT_EQ(Kit.Last().value("pageSize").toInt(), 30) << C.Why;
        EXPECT_EQ(Kit.Last().value("studentId").toInteger(), Uid) << C.Why;
    }
}

TEST(MsgCenterLoad, AServerThatNeverClearsItsMarksIsNotReportedAsCleared)
{
    TLoadKit Kit;
    for (int i = 0; i < TMsgCenterLoad::MaxMarkRounds; ++i) {
        Kit.Reply(UnreadReply(5));
        ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 293);
        Kit.Reply(MarkedOk);
    }
    // One answer more than the permitted marks: the ids are still there, but the loader must go on
    // to page 1 instead of sending another 293.
    Kit.Reply(UnreadReply(5));
    EXPECT_EQ(Kit.Count(293), TMsgCenterLoad::MaxMarkRounds);
    EXPECT_TRUE(Kit.Jobs.isEmpty()) << "messages are still unread: the badges stay";
    EXPECT_EQ(Kit.Load->MsgType(), qmtAll) << "the messages are listed all the same";
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1);
}

TEST(MsgCenterLoad, PagesOfThirtyKeepPagingAShortOneEndsIt)
{
    struct TCase
    {
        int LastPage; // rows of page 2
        bool More;
    };
    // A full page 2 may have a successor, so paging stays open. With exactly 30 messages page 1 is
    // full as well, and only the empty page 2 shows the end.
    for (const TCase C : {TCase{30, true}, TCase{29, false}, TCase{0, false}}) {
        TLoadKit Kit;
        Kit.Reply(UnreadReply(0));
        EXPECT_FALSE(Kit.Load->CanAskNext()) << "page 1 is out";
        Kit.Reply(PageReply(30));
        EXPECT_FALSE(Kit.Busy);
        EXPECT_EQ(Kit.Tiles.size(), 30);
        ASSERT_TRUE(Kit.Load->CanAskNext());
        Kit.Load->AskNext();
        EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 2);
        EXPECT_FALSE(Kit.Load->CanAskNext()) << "nothing more while page 2 loads";
        const int Asked = Kit.Sent.size();
        // AskNext itself ignores a call while a page is out, so repeated scrolling to the bottom
        // cannot request a page twice.
        Kit.Load->AskNext();
        EXPECT_EQ(Kit.Sent.size(), Asked);
        Kit.Reply(PageReply(C.LastPage, 30));
        EXPECT_EQ(Kit.Tiles.size(), 30 + C.LastPage);
        EXPECT_EQ(Kit.Load->CanAskNext(), C.More) << C.LastPage;
        // PageCount holds the last page loaded while more may follow, and becomes -1 once a short
        // page has ended the list.
        EXPECT_EQ(Kit.Load->PageCount(), C.More ? 2 : -1) << C.LastPage;
        EXPECT_EQ(Kit.Restores, 2) << "each page brings the list back";
        // The empty notice belongs to a first page without rows; an empty page 2 must not raise it
        // over 30 tiles.
        EXPECT_FALSE(Kit.Empty);
    }
}

TEST(MsgCenterLoad, NoMessageAtAllSaysSo)
{
    TLoadKit Kit;
    Kit.Reply(UnreadReply(0));
    Kit.Reply(PageReply(0));
    EXPECT_TRUE(Kit.Empty);
    EXPECT_TRUE(Kit.Tiles.isEmpty());
    // No rows is also fewer than 30, so paging ends here too.
    EXPECT_FALSE(Kit.Load->CanAskNext());
}

TEST(MsgCenterLoad, RefusalsAreShownAndStopTheSequence)
{
    const QJsonObject Refused294{{"apiCode", 294}, {"errorCode", 500}, {"errorText", "服务器内部错误"}};
    const QJsonObject Refused2064{{"apiCode", 2064}, {"errorCode", 403}, {"errorText", "只能查看自己的消息"}};
    {
        TLoadKit Kit;
        Kit.Reply(UnreadReply(2));
        // Two requests are out by now, the unread query and the 293; a refusal must add no third.
        const int Asked = Kit.Sent.size();
        Kit.Reply(Refused294);
        EXPECT_EQ(Kit.Errors, QStringList{"294 Error;服务器内部错误"});
        EXPECT_TRUE(Kit.Jobs.isEmpty()) << "nothing was cleared: no count";
        EXPECT_EQ(Kit.Sent.size(), Asked) << "no page is asked";
        EXPECT_FALSE(Kit.Busy);
    }
    {
        TLoadKit Kit;
        // Here the very first query is refused, so neither a mark nor a page follows it.
        Kit.Reply(Refused2064);
        EXPECT_EQ(Kit.Errors, QStringList{"2064 Error;只能查看自己的消息"});
        EXPECT_EQ(Kit.Sent.size(), 1);
        EXPECT_FALSE(Kit.Busy);
    }
    {
        // An error on a next page leaves the list as its still picture.
        TLoadKit Kit;
        Kit.Reply(UnreadReply(0));
        Kit.Reply(PageReply(30));
        Kit.Load->AskNext();
        Kit.Reply(Refused2064);
        // The one restore comes from page 1. The refused page adds none, and the 30 tiles already
        // shown stay.
        EXPECT_EQ(Kit.Restores, 1);
        EXPECT_EQ(Kit.Tiles.size(), 30);
        EXPECT_EQ(Kit.Errors.size(), 1);
    }
}

TEST(MsgCenterLoad, RepliesNobodyWaitsForChangeNothing)
{
    TLoadKit Kit;
    // The loader is waiting for the unread answer, so this reply must neither start a new query
    // nor skip ahead to page 1.
    Kit.Reply(MarkedOk); // no 293 is out
    EXPECT_EQ(Kit.Sent.size(), 1);
    Kit.Reply(UnreadReply(0));
    Kit.Reply(PageReply(4));
    // Page 1 has already been taken, so accepting this copy would list the same four messages
    // twice.
    Kit.Reply(PageReply(4)); // a late copy
    EXPECT_EQ(Kit.Tiles.size(), 4);
    EXPECT_EQ(Kit.Sent.size(), 2);
}

TEST(MsgCenterTiles, TextAndPlace)
{
    EXPECT_EQ(MsgTileText("2026-12-10 08:00:00", "第一行\\r\\n第二行\\r\\n"), "2026-12-10 08:00:00\r\n第一行\r\n第二行\r\n");
    // A lone \r or \n stays as its two characters; the real break after "t" is the one put between
    // time and content.
    EXPECT_EQ(MsgTileText("t", "a\\rb\\nc"), "t\r\na\\rb\\nc") << "only the pair is a line break";
    EXPECT_EQ(MsgTileText("2026/12/10", ""), "2026/12/10\r\n") << "created as sent";

    struct TCase
    {
        int Index;
        int Row;
        int Column;
    };
    // Two columns are filled row by row: row = index / 2, column = index % 2. The steps are the
    // tile size plus a gap, 430 + 50 across and 176 + 30 down, with a margin of 10. Index 29 is
    // row 14, column 1, so its origin is (490, 2894).
    for (const TCase C : {TCase{0, 0, 0}, TCase{1, 0, 1}, TCase{29, 14, 1}, TCase{30, 15, 0}, TCase{61, 30, 1}}) {
        const QPoint P = MsgTileOrigin(C.Index, 430, 176);
        EXPECT_EQ(P, QPoint(480 * C.Column + 10, 206 * C.Row + 10)) << C.Index;
    }
}

} // namespace
