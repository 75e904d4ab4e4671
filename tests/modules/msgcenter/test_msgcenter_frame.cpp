// The message centre offscreen with fakes, as the host drives it: the opening sequence
// through the module class, tiles named and placed by index in two columns across pages,
// the tile texts with their line breaks, paging by scrolling (never upwards, never while
// a page loads), the note when there is no message, refusals shown, the outline over a
// tile, and the repaint request. Rendered with tiles and empty.

#include "MsgCenterKit.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QScrollBar* ListBar(TMsgCenterKit& Kit)
{
    // The frame's list, not a tile's own scroll box of the same name.
    for (QScrollArea* A : Kit.Parent.findChildren<QScrollArea*>("MsgScroll"))
        if (!qobject_cast<TMsgDetailsItemFrame*>(A->parentWidget()))
            return A->verticalScrollBar();
    return nullptr;
}

void OpenWithPage(TMsgCenterKit& Kit, int Rows)
{
    Kit.Start();
    Kit.Reply(NoUnread());
    Kit.Reply(MessagePage(Rows));
}

} // namespace

TEST(MsgCenterFrame, OpeningMarksTheUnreadThenListsTilesInTwoColumns)
{
    TMsgCenterKit Kit;
    EXPECT_TRUE(Kit.Sent.isEmpty()) << "nothing before the user record";
    Kit.Start();
    EXPECT_TRUE(Kit.Frame()->Busy());
    auto* Title = Kit.Find<QPushButton>("TitleButton");
    ASSERT_NE(Title, nullptr);
    EXPECT_TRUE(Title->isChecked());
    EXPECT_TRUE(Title->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 2063);
    EXPECT_EQ(Kit.Last().value("unread").toString(), "read");

    Kit.Reply({{"apiCode", 2064}, {"errorCode", 0}, {"items", QJsonArray{QJsonObject{{"classMessageId", 47001}}}}});
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 293);
    Kit.Reply({{"apiCode", 294}, {"errorCode", 0}});
    Kit.Reply(NoUnread());
    ASSERT_EQ(Kit.Jobs.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(Kit.Jobs.first().toUtf8()).object(), (QJsonObject{{"name", "msgcount"}, {"total", 0}}));
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1);
    Kit.Reply(MessagePage(30));
    EXPECT_FALSE(Kit.Frame()->Busy());

    const auto& Tiles = Kit.Frame()->MsgList();
    ASSERT_EQ(Tiles.size(), 30);
    EXPECT_EQ(Tiles[0]->objectName(), "msglist0");
    EXPECT_EQ(DesignRect(Tiles[0]), QRect(10, 10, 430, 176));
    EXPECT_EQ(DesignRect(Tiles[1]), QRect(490, 10, 430, 176));
    EXPECT_EQ(DesignRect(Tiles[29]), QRect(490, 206 * 14 + 10, 430, 176));
    // "created", a line break, "content" with its escaped breaks as line breaks.
    EXPECT_EQ(Tiles[1]->MsgContent(), "2026-12-16 01:30:00\r\n请大家今晚完成第二课的跟读作业。\r\n注意：每句至少读三遍，录音清晰后再提交。");
    EXPECT_EQ(Tiles[1]->ShownText(), "2026-12-16 01:30:00\n请大家今晚完成第二课的跟读作业。\n注意：每句至少读三遍，录音清晰后再提交。");
    EXPECT_EQ(Tiles[1]->findChild<QLabel*>("MsgLabel")->textFormat(), Qt::PlainText) << "no markup from a message";
    EXPECT_TRUE(Kit.Find("NoMessageNote")->isHidden());
    SaveShot(&Kit.Parent, QStringLiteral("msgcenter-tiles"));

    // The repaint request follows the tiles.
    ASSERT_TRUE(WaitUntil([&] { return Kit.Jobs.size() == 2; }, 2000));
    EXPECT_EQ(QJsonDocument::fromJson(Kit.Jobs.last().toUtf8()).object(), (QJsonObject{{"apiCode", 10007}}));
}

TEST(MsgCenterFrame, ScrollingDownPagesOnUntilAShortPage)
{
    TMsgCenterKit Kit;
    OpenWithPage(Kit, 30);
    QScrollBar* Bar = ListBar(Kit);
    ASSERT_NE(Bar, nullptr);
    ASSERT_GT(Bar->maximum(), 0);
    const int Asked = Kit.Sent.size();

    // Upwards asks nothing.
    Kit.Frame()->MsgScrollViewportPositionChange(200, 100);
    EXPECT_EQ(Kit.Sent.size(), Asked);

    Bar->setValue(Bar->maximum());
    ASSERT_EQ(Kit.Sent.size(), Asked + 1);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 2);
    EXPECT_TRUE(Kit.Frame()->PageLoading());
    // Further moves while the page loads ask nothing more.
    Kit.Frame()->MsgScrollViewportPositionChange(0, 500);
    Kit.Frame()->MsgScrollViewportPositionChange(500, 900);
    EXPECT_EQ(Kit.Sent.size(), Asked + 1);

    Kit.Reply(MessagePage(30, 30));
    EXPECT_FALSE(Kit.Frame()->PageLoading());
    const auto& Tiles = Kit.Frame()->MsgList();
    ASSERT_EQ(Tiles.size(), 60);
    // The first tile of page 2 is row 15, left.
    EXPECT_EQ(Tiles[30]->objectName(), "msglist30");
    EXPECT_EQ(DesignRect(Tiles[30]).topLeft(), QPoint(10, 206 * 15 + 10));

    Bar->setValue(Bar->maximum());
    ASSERT_EQ(Kit.Last().value("pageNum").toInt(), 3);
    Kit.Reply(MessagePage(5, 60));
    ASSERT_EQ(Tiles.size(), 65);
    // Tile 61 is row 30, right.
    EXPECT_EQ(DesignRect(Tiles[61]).topLeft(), QPoint(490, 206 * 30 + 10));
    const int AfterLast = Kit.Sent.size();
    Bar->setValue(0);
    Bar->setValue(Bar->maximum());
    EXPECT_EQ(Kit.Sent.size(), AfterLast) << "a short page was the last";
    EXPECT_TRUE(Kit.Messages->Shown.isEmpty());
}

TEST(MsgCenterFrame, NoMessageShowsANote)
{
    TMsgCenterKit Kit(true);
    Kit.Start();
    EXPECT_EQ(Kit.Last().value("teacherId").toInt(), 20001);
    Kit.Reply(NoUnread());
    EXPECT_TRUE(Kit.Jobs.isEmpty()) << "no unread message: no count";
    Kit.Reply(MessagePage(0));
    auto* Note = Kit.Find<QLabel>("NoMessageNote");
    ASSERT_NE(Note, nullptr);
    EXPECT_FALSE(Note->isHidden());
    EXPECT_EQ(Note->text(), "暂无消息");
    EXPECT_TRUE(Kit.Frame()->MsgList().isEmpty());
    SaveShot(&Kit.Parent, QStringLiteral("msgcenter-empty"));
}

TEST(MsgCenterFrame, RefusalsAreShownThroughTheMessageService)
{
    TMsgCenterKit Kit;
    Kit.Start();
    Kit.Reply({{"apiCode", 2064}, {"errorCode", 0}, {"items", QJsonArray{QJsonObject{{"classMessageId", 5}}}}});
    Kit.Reply({{"apiCode", 294}, {"errorCode", 403}, {"errorText", "只能标记发给自己的消息"}});
    EXPECT_EQ(Kit.Messages->Shown, QStringList{"294 Error;只能标记发给自己的消息"});
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_TRUE(Kit.Jobs.isEmpty());
    // Other replies and host notices are not the centre's.
    const int Asked = Kit.Sent.size();
    Kit.Reply({{"apiCode", 88888}});
    Kit.Reply({{"apiCode", 2018}, {"errorCode", 0}, {"items", QJsonArray()}});
    Kit.Module.ReceiveMsg("not json");
    EXPECT_EQ(Kit.Sent.size(), Asked);
}

TEST(MsgCenterFrame, TheOutlineFollowsThePointerOverATile)
{
    TMsgCenterKit Kit;
    OpenWithPage(Kit, 3);
    TMsgDetailsItemFrame* Tile = Kit.Frame()->MsgList().at(2);
    auto* Inner = Tile->findChild<QScrollArea*>("MsgScroll");
    ASSERT_NE(Inner, nullptr);
    EXPECT_FALSE(Tile->Outlined());
    QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(Inner, &Enter);
    EXPECT_TRUE(Tile->Outlined());
    SaveShot(Tile, QStringLiteral("msgcenter-tile-hover"));
    QEvent Leave(QEvent::Leave);
    QCoreApplication::sendEvent(Inner, &Leave);
    EXPECT_FALSE(Tile->Outlined());
    // A short message fits its box; a long one grows its label beyond the box, so it
    // scrolls inside its card.
    EXPECT_EQ(Inner->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Inner->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "no bar whatever the scale rounds";
    QStringList Long;
    for (int I = 1; I <= 20; ++I)
        Long << QStringLiteral("第%1行：请按时完成朗读作业。").arg(I);
    Tile->SetMsgContent("2026-12-17 08:00:00\r\n" + Long.join("\r\n"));
    QCoreApplication::processEvents();
    EXPECT_GT(Inner->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Inner->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    SaveShot(Tile, QStringLiteral("msgcenter-tile-long"));
}
