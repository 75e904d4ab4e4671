// The statistics exports: the detail sheet of a class of 40 over 60 lessons each (2,400
// rows, 40 merged name runs) and a summary of 500 students, built as cell grids and
// written as .xlsx files. Goal: the detail under 1 s.
//   build/bench/bench_teacher_exports [--quick] [rounds]    (--quick: one round)

#include "BenchRun.h"

#include "ExportGrids.h"
#include "SheetWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Both data sets are made once, before the timing, so a round measures only building a grid and
// writing its file. Each round overwrites the same two files in a temporary folder, which is
// deleted when main returns. A failed write ends the run at once through the bench's exit code.
// The times are sorted at the end to read off median and maximum, and the goal is printed, not
// compared here.
int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(5, 1);
    QTemporaryDir dir;
    QJsonArray items;
    // The student is the outer loop, so the 60 rows of one name stay adjacent and form one run to
    // merge. Every tenth lesson, from l = 0, gets lessonid 0, which makes six such rows per
    // student.
    for (int s = 0; s < 40; ++s)
        for (int l = 0; l < 60; ++l)
            items.append(QJsonObject{{"truename", QStringLiteral("学生%1").arg(s)}, {"bookname", "英语八年级上"},
                                     {"unitname", QStringLiteral("Unit %1").arg(l / 6 + 1)},
                                     {"lessonname", QStringLiteral("Lesson %1").arg(l + 1)}, {"lessonid", l % 10 ? l + 1 : 0},
                                     {"howmuch", 1 + l % 7}, {"avgscore", 60 + (s * 7 + l) % 40 + 0.5}, {"maxscore", 99}});
    const QJsonObject reply{{"items", items}};
    QList<TStudentStudyCountInfo> rows;
    for (int s = 0; s < 500; ++s)
        rows << TStudentStudyCountInfo{QStringLiteral("student%1").arg(s), QStringLiteral("学生%1").arg(s),
                                       StudyStatistics::TimeString(s * 137), 70.5, s % 40, s % 9};
    std::vector<double> detailMs, summaryMs;
    qint64 detailBytes = 0, summaryBytes = 0;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        clock.start();
        const TCellGrid detail = ExportGrids::StudyDetail("八年级(2)班", {2026, 3, 1}, {2026, 4, 1}, reply);
        if (!bench.Expect(SheetWriter::Write(detail, dir.filePath("detail.xlsx")), "cannot write the detail"))
            return bench.Exit();
        detailMs.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const TCellGrid summary = ExportGrids::StudySummary("八年级(2)班", {2026, 3, 1}, {2026, 4, 1}, rows);
        if (!bench.Expect(SheetWriter::Write(summary, dir.filePath("summary.xlsx")), "cannot write the summary"))
            return bench.Exit();
        summaryMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    // The sizes are those of the last round's files, since each round replaced the ones before.
    detailBytes = QFileInfo(dir.filePath("detail.xlsx")).size();
    summaryBytes = QFileInfo(dir.filePath("summary.xlsx")).size();
    if (!bench.Positive(double(detailBytes), "the detail's size") || !bench.Positive(double(summaryBytes), "the summary's size"))
        return bench.Exit();
    // The median is the element at size / 2 of the sorted times: index 2 of 5 rounds, index 0 of a
    // single one. With an even count it is the upper of the two middle values.
    std::sort(detailMs.begin(), detailMs.end());
    std::sort(summaryMs.begin(), summaryMs.end());
    std::printf("detail 40 x 60 rows with merges: median %.1f ms, max %.1f ms, %lld bytes (%d rounds)\n",
                detailMs[detailMs.size() / 2], detailMs.back(), static_cast<long long>(detailBytes), rounds);
    std::printf("summary of 500 students:         median %.1f ms, max %.1f ms, %lld bytes\n",
                summaryMs[summaryMs.size() / 2], summaryMs.back(), static_cast<long long>(summaryBytes));
    std::printf("goal: the detail under 1000 ms\n");
    return bench.Exit();
}
