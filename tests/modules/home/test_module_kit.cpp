// The module kit's parts every feature module shares, first used by the home page: the
// busy overlay, the scroll pager, the pager label of lists paged on the client, the font
// sizes by render mode, and the end-of-playback notice's hop to the main thread.

#include "BusyOverlay.h"
#include "CommonConst.h"
#include "MainThreadHop.h"
#include "ModuleWindow.h"
#include "PagerLabel.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ScrollPager.h"
#include "TestWait.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

TEST(BusyOverlay, CoversTheScreenTakesItsClicksAndSpinsOnlyWhileBusy)
{
    QWidget screen;
    SetDesignFrame(&screen, {400, 300});
    int clicks = 0;
    auto* button = new QLabel(QStringLiteral("under"), &screen);
    SetDesignRect(button, {150, 130, 100, 40});
    struct TCounter : QObject
    {
        int* Count;
        explicit TCounter(int* C) : Count(C) {}
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::MouseButtonPress)
                ++*Count;
            return false;
        }
    } counter(&clicks);
    button->installEventFilter(&counter);
    TBusyOverlay overlay(&screen, {0, 0, 400, 300}, 60);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    EXPECT_FALSE(overlay.Busy());
    EXPECT_EQ(overlay.DisableRect()->objectName(), QStringLiteral("DisableRect"));
    EXPECT_EQ(overlay.WaitAni()->objectName(), QStringLiteral("WaitAni"));
    EXPECT_EQ(overlay.DisableRect()->geometry(), screen.rect());
    EXPECT_EQ(overlay.WaitAni()->geometry(), QRect(170, 120, 60, 60)) << "in the middle";

    // Made after the overlay, the label would lie above it: showing raises the overlay.
    auto* later = new QLabel(QStringLiteral("later"), &screen);
    SetDesignRect(later, {0, 0, 400, 300});
    later->show();
    overlay.SetBusy(true);
    EXPECT_TRUE(overlay.Busy());
    EXPECT_TRUE(overlay.WaitAni()->Running());
    later->hide();
    QTest::mouseClick(screen.childAt(200, 150), Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "the control under the overlay gets no click";
    EXPECT_EQ(screen.childAt(200, 150), overlay.DisableRect()) << "the overlay takes it, spinner or not";

    overlay.SetBusy(false);
    EXPECT_FALSE(overlay.Busy());
    EXPECT_FALSE(overlay.WaitAni()->Running());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

struct TPagedList
{
    TPagedList()
    {
        SetDesignFrame(&Screen, {300, 200});
        Area = new TRectangle(&Screen);
        SetDesignRect(Area, {0, 0, 300, 200});
        List = new QScrollArea(Area);
        SetDesignRect(List, {0, 0, 300, 200});
        auto* rows = new QWidget;
        rows->setStyleSheet(QStringLiteral("background:#3366CC;"));
        rows->resize(280, 2000);
        List->setWidget(rows);
        Pager = new TScrollPager(Area, List, &Screen);
        Pager->SetCanAsk([this] { return Page <= 10; });
        Pager->SetAsk([this] { Asked << ++Page; });
        Screen.show();
    }
    QWidget Screen;
    TRectangle* Area;
    QScrollArea* List;
    TScrollPager* Pager;
    int Page = 1;
    QList<int> Asked;
};

TEST(ScrollPager, AskedOnceADownwardMoveWhileNoPageLoadsAndTheListShowsItsStillPicture)
{
    TPagedList list;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list.Screen));
    QScrollBar* bar = list.List->verticalScrollBar();

    bar->setValue(40);
    EXPECT_EQ(list.Asked, QList<int>{2});
    EXPECT_TRUE(list.Pager->Loading());
    EXPECT_TRUE(list.List->isHidden());
    const QImage still = list.Area->FillBitmap().toImage();
    ASSERT_FALSE(still.isNull()) << "the area shows the list as it was";
    EXPECT_EQ(still.pixelColor(still.width() / 3, still.height() / 2), QColor(0x33, 0x66, 0xCC));

    // While the page loads, nothing more is asked; upward moves never ask.
    list.Pager->Moved(40, 80);
    EXPECT_EQ(list.Asked.size(), 1);
    list.Pager->Restore();
    EXPECT_FALSE(list.Pager->Loading());
    EXPECT_TRUE(list.Area->FillBitmap().isNull());
    EXPECT_TRUE(list.List->isVisible());
    bar->setValue(20);
    EXPECT_EQ(list.Asked.size(), 1) << "upwards";

    // Down to the list's last page: page 11 is still asked for, then nothing.
    for (int i = 0; i < 12; ++i) {
        list.Pager->Moved(i, i + 1);
        list.Pager->Restore();
    }
    EXPECT_EQ(list.Asked.last(), 11);
    EXPECT_EQ(list.Asked.size(), 10);
}

TEST(PagerLabel, ShowsThePageOfThePagesOrNothingForAnEmptyList)
{
    const struct
    {
        int Page, Pages;
        const char* Label;
    } Labels[] = {{1, 1, "1/1"}, {2, 5, "2/5"}, {0, 0, "0/0"}, {3, 0, "0/0"}, {9, 4, "4/4"}};
    for (const auto& c : Labels)
        EXPECT_EQ(PagerLabelText(c.Page, c.Pages), QString::fromLatin1(c.Label)) << c.Page << "/" << c.Pages;
    EXPECT_EQ(PageCountOf(0, 8), 0);
    EXPECT_EQ(PageCountOf(8, 8), 1);
    EXPECT_EQ(PageCountOf(9, 8), 2);

    TClientPager empty(0, 8);
    EXPECT_EQ(empty.Label(), QStringLiteral("0/0"));
    EXPECT_FALSE(empty.Next());
    EXPECT_FALSE(empty.Previous());
    EXPECT_EQ(empty.Count(), 0);

    TClientPager pager(17, 8);
    EXPECT_EQ(pager.Label(), QStringLiteral("1/3"));
    EXPECT_FALSE(pager.Previous());
    EXPECT_TRUE(pager.Next());
    EXPECT_TRUE(pager.Next());
    EXPECT_FALSE(pager.Next()) << "at the last page";
    EXPECT_EQ(pager.Label(), QStringLiteral("3/3"));
    EXPECT_EQ(pager.First(), 16);
    EXPECT_EQ(pager.Count(), 1);
    pager.SetRows(5);
    EXPECT_EQ(pager.Label(), QStringLiteral("1/1"));
}

TEST(RenderFont, TheSizeFollowsTheRenderMode)
{
    const bool kept = GlobalUseDirect2D.load();
    GlobalUseDirect2D = true;
    EXPECT_EQ(RenderFontSize(16, 14), 16);
    GlobalUseDirect2D = false;
    EXPECT_EQ(RenderFontSize(16, 14), 14);
    GlobalUseDirect2D = kept;
}

TEST(MainThreadHop, ANoticeFromAnotherThreadRunsOnTheMainThreadAndIsDroppedOnceTheGuardIsGone)
{
    auto guard = std::make_unique<QObject>();
    QList<Qt::HANDLE> ranOn;
    TNotifyEvent notice = HopToMainThread(guard.get(), [&ranOn] { ranOn << QThread::currentThreadId(); });

    std::thread([&notice] { notice(nullptr); }).join();
    EXPECT_TRUE(ranOn.isEmpty()) << "later, never inside the call";
    ASSERT_TRUE(WaitUntil([&ranOn] { return !ranOn.isEmpty(); }, 5000));
    EXPECT_EQ(ranOn.first(), QThread::currentThreadId());

    // A notice on its way when the guard goes, and one after, do nothing.
    std::thread([&notice] { notice(nullptr); }).join();
    guard.reset();
    std::thread([&notice] { notice(nullptr); }).join();
    Pump(50);
    EXPECT_EQ(ranOn.size(), 1);
}

// The module's library is unloaded once its frame is gone: a call still waiting then must
// not be held anywhere else (the application's queue would run or free the call's code
// after the library has gone).
TEST(MainThreadHop, CallsStillWaitingGoWithTheirGuard)
{
    const struct
    {
        const char* Caller;
        bool OtherThread;
    } Cases[] = {{"the main thread (the sound engine's end of playback)", false}, {"another thread", true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Caller);
        auto guard = std::make_unique<QObject>();
        auto token = std::make_shared<int>(0);
        TNotifyEvent ended = HopToMainThread(guard.get(), [token] { ++*token; });
        if (C.OtherThread)
            std::thread([&] { ended(nullptr); }).join();
        else
            ended(nullptr);
        ended = nullptr; // the engine forgets the handler, as the host does when the module goes
        EXPECT_GT(token.use_count(), 1) << "the call waits";
        guard.reset();
        EXPECT_EQ(token.use_count(), 1) << "nothing of the call is left once its guard is gone";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(*token, 0);
    }
}


// A module's window lies on the host's outer layout over the module's screen, above the
// host's cover once the host raises the module's windows, and goes with its screen.
TEST(ModuleWindow, LiesOverTheScreenOnTheOuterLayoutAboveTheCoverAndGoesWithTheScreen)
{
    QWidget Layout;
    Layout.resize(1024, 768);
    auto* Content = new QWidget(&Layout);
    Content->setGeometry(0, 106, 1024, 626);
    auto* Frame = new QWidget(Content);
    Frame->setGeometry(Content->rect());
    Layout.show();

    auto* Window = new QWidget(ModuleWindowLayer(Frame, &Layout));
    PlaceModuleWindow(Window, Frame);
    Window->show();
    EXPECT_EQ(Window->parentWidget(), &Layout);
    EXPECT_EQ(Window->geometry(), QRect(0, 106, 1024, 626));
    EXPECT_TRUE(IsModuleWindow(Window));
    EXPECT_FALSE(IsModuleWindow(Frame));

    // The host's cover over everything, then the module's windows over it.
    auto* Cover = new QWidget(&Layout);
    Cover->setGeometry(Layout.rect());
    Cover->show();
    Cover->raise();
    EXPECT_EQ(Layout.childAt(512, 400), Cover);
    RaiseModuleWindows(&Layout);
    EXPECT_EQ(Layout.childAt(512, 400), Window);
    EXPECT_EQ(Layout.childAt(512, 50), Cover) << "the menus stay covered";

    // A window closed first leaves nothing; one still open goes with its screen.
    QPointer<QWidget> Closed = Window;
    delete Window;
    auto* Open = new QWidget(ModuleWindowLayer(Frame, &Layout));
    PlaceModuleWindow(Open, Frame);
    QPointer<QWidget> Kept = Open;
    delete Frame;
    EXPECT_TRUE(Closed.isNull());
    EXPECT_TRUE(Kept.isNull());

    // A screen without an outer layout keeps its windows on itself.
    QWidget Alone;
    Alone.resize(845, 626);
    auto* Own = new QWidget(ModuleWindowLayer(&Alone, nullptr));
    PlaceModuleWindow(Own, &Alone);
    EXPECT_EQ(Own->parentWidget(), &Alone);
    EXPECT_EQ(Own->geometry(), QRect(0, 0, 845, 626));
}

} // namespace
