// bench_rank_voices: the ranking screen's good-voice list paged by scrolling: the member
// list and page 1 of 40 rows, then nine more pages, each asked by a downward scroll and
// answered at once (as the link delivers a reply, queued). Prints the time of each page
// from its reply to its rows shown, and the median. Goal: under 100 ms a page.
//   bench_rank_voices [--quick] [runs]   (default 3; --quick: one)

#include "BenchRun.h"

#include "RankKit.h"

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
    constexpr int PageRows = 40;
    QList<double> All;
    for (int Run = 0; Run < Runs; ++Run) {
        TRankKit Kit;
        Kit.Start();
        Kit.Reply(Members());
        QList<double> Times;
        for (int Page = 0; Page < Pages; ++Page) {
            if (Page > 0) {
                // A downward scroll asks the next page.
                QScrollBar* Bar = Kit.Find<QScrollArea>("RankScroll1")->verticalScrollBar();
                Bar->setValue(Bar->maximum());
                QApplication::processEvents();
                if (Kit.Last().value("pageNum").toInt() != Page + 1) {
                    Bench.Fail("page " + std::to_string(Page + 1) + " was not asked");
                    return Bench.Exit();
                }
            }
            QElapsedTimer Clock;
            Clock.start();
            Kit.Reply(Voices(PageRows, Page * PageRows));
            QApplication::processEvents(); // the rows laid out and painted
            Kit.Parent.repaint();
            Times << Clock.nsecsElapsed() / 1e6;
            if (Page == 0) {
                Kit.Reply(Counts(5, 10));
                Kit.Reply(Counts(6, 10));
            }
        }
        if (Kit.Frame()->VoiceRows().size() != Pages * PageRows) {
            Bench.Fail(std::to_string(Kit.Frame()->VoiceRows().size()) + " rows instead of " + std::to_string(Pages * PageRows));
            return Bench.Exit();
        }
        std::printf("run %d:", Run + 1);
        for (double T : Times)
            std::printf(" %.1f", T);
        std::printf(" ms\n");
        All << Times;
    }
    if (!Bench.Positive(std::vector<double>(All.begin(), All.end()), "reply to rows shown"))
        return Bench.Exit();
    std::sort(All.begin(), All.end());
    std::printf("good-voice page of %d rows: median %.1f ms, worst %.1f ms (goal: under 100 ms)\n", PageRows,
                All.at(All.size() / 2), All.last());
    return Bench.Exit();
}
