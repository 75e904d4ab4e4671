// The exam home's list reply 1186 with 300 entries in each column (mock and official, a
// tenth of them whole-network exams): the time from the reply's arrival to its tiles
// shown (decoded, the tiles in view made and placed, and the window's pending layout and
// paint events done). Printed per run, the first run cold (the tile pictures read from the
// skin), the rest warm; then the time to scroll each column to its end, which makes the
// rest of the 600 tiles. Goal: under 300 ms.
//
//   bench_exam_home [--quick] [runs]     (default 6; --quick: 2, one cold and one warm)

#include "BenchRun.h"

#include "BookIcon.h"
#include "ExamFrameKit.h"
#include "ExamUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(6, 2);

    QList<TListEntry> simulateds, officials;
    for (int i = 0; i < 300; ++i) {
        simulateds << TListEntry{8000 + i, QStringLiteral("口语模拟考试 %1").arg(i + 1), QStringLiteral("S"), 1, i % 10 == 0 ? 1 : 0};
        officials << TListEntry{9000 + i, QStringLiteral("八年级口语正式考试 %1").arg(i + 1), QStringLiteral("O"), 1, i % 10 == 0 ? 1 : 0};
    }
    const QString reply = ExamListReply(simulateds, officials);

    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    frame->Text_SimulateSpokenListenClick(frame->KindLabel(false, ecSpoken));
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        frame->QuerySpokenExam(1, 0, 1);
        QElapsedTimer clock;
        clock.start();
        frame->GetMsg(reply);
        const double built = clock.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        times.push_back(ms);
        const size_t tiles = frame->Tiles(false, ecSpoken).size() + frame->Tiles(true, ecSpoken).size();
        std::printf("run %d%s: %zu tiles made and shown in %.1f ms (reply handled in %.1f ms, then layout and paint)\n", run + 1,
                    run == 0 ? " (cold)" : "", tiles, ms, built);
        if (!bench.Expect(tiles > 0, "the reply showed no tile"))
            return bench.Exit();
    }
    // Both columns scrolled to their ends in steps of a row: every tile made.
    QElapsedTimer clock;
    clock.start();
    for (bool official : {false, true}) {
        QScrollBar* bar = frame->ListBox(official, ecSpoken)->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 133)
            bar->setValue(value);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    const size_t all = frame->Tiles(false, ecSpoken).size() + frame->Tiles(true, ecSpoken).size();
    std::printf("scrolling both columns to their ends: %zu tiles made in %.1f ms\n", all, clock.nsecsElapsed() / 1e6);
    bench.Expect(all == 600, "scrolled to their ends, the columns hold " + std::to_string(all) + " tiles, not 600");
    bench.Positive(times, "reply to tiles shown");

    std::vector<double> warm(times.begin() + (times.size() > 1 ? 1 : 0), times.end());
    std::sort(warm.begin(), warm.end());
    std::printf("1186 with 300 entries per column, reply to tiles shown: cold %.1f ms, warm median %.1f ms "
                "(goal under 300 ms)\n",
                times.front(), warm[warm.size() / 2]);
    return bench.Exit();
}
