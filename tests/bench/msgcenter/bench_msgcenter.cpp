// bench_msgcenter: the message centre's list paged by scrolling: the opening (no unread
// message) and page 1 of 30 tiles, then nine more pages, each asked by a downward scroll
// and answered at once (as the link delivers a reply). Prints the time of each page from
// its reply to its tiles shown, and the median. Goal: under 100 ms a page.
//   bench_msgcenter [--quick] [runs]   (default 3; --quick: one)

#include "BenchRun.h"

#include "MsgCenterKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QApplication App(argc, argv);
    const int Runs = argc > 1 ? std::max(1, atoi(argv[1])) : Bench.Pick(3, 1);
    constexpr int Pages = 10;
    constexpr int PageRows = 30;
    QList<double> All;
    for (int Run = 0; Run < Runs; ++Run) {
        TMsgCenterKit Kit;
        Kit.Start();
        Kit.Reply(NoUnread());
        QScrollBar* Bar = nullptr;
        for (QScrollArea* A : Kit.Parent.findChildren<QScrollArea*>("MsgScroll"))
            if (!qobject_cast<TMsgDetailsItemFrame*>(A->parentWidget()))
                Bar = A->verticalScrollBar();
        if (!Bench.Expect(Bar != nullptr, "no message list to scroll"))
            return Bench.Exit();
        QList<double> Times;
        for (int Page = 0; Page < Pages; ++Page) {
            if (Page > 0) {
                // A downward scroll asks the next page.
                Bar->setValue(Bar->maximum());
                QApplication::processEvents();
                if (Kit.Last().value("pageNum").toInt() != Page + 1) {
                    Bench.Fail("page " + std::to_string(Page + 1) + " was not asked");
                    return Bench.Exit();
                }
            }
            QElapsedTimer Clock;
            Clock.start();
            Kit.Reply(MessagePage(PageRows, Page * PageRows));
            QApplication::processEvents(); // the tiles laid out and painted
            Kit.Parent.repaint();
            Times << Clock.nsecsElapsed() / 1e6;
        }
        if (Kit.Frame()->MsgList().size() != Pages * PageRows) {
            Bench.Fail(std::to_string(Kit.Frame()->MsgList().size()) + " tiles instead of " + std::to_string(Pages * PageRows));
            return Bench.Exit();
        }
        std::printf("run %d:", Run + 1);
        for (double T : Times)
            std::printf(" %.1f", T);
        std::printf(" ms\n");
        All << Times;
    }
    if (!Bench.Positive(std::vector<double>(All.begin(), All.end()), "reply to tiles shown"))
        return Bench.Exit();
    std::sort(All.begin(), All.end());
    std::printf("message page of %d tiles: median %.1f ms, worst %.1f ms (goal: under 100 ms)\n", PageRows,
                All.at(All.size() / 2), All.last());
    return Bench.Exit();
}
