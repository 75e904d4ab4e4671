// How long the exam module takes to get one audio entry out of a large paper package:
// a 20 MB package written the way vocendo-content writes papers (7z, compressed, solid,
// encrypted headers, the package password), one entry read by exact name through the
// exam transfers' reader into a file, cold (first use in the process) and warm (the
// package read before). Goal: under 300 ms each.
//   build/bench/bench_exam_package [--quick] [megabytes] [rounds]   (--quick: 2 MB, one round)

#include "BenchRun.h"

#include "ExamTransfers.h"

#include "AppPath.h"
#include "ExamProtocol.h"
#include "PackageWriter.h"
#include "SevenZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void Print(const char* What, std::vector<double> Ms)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-34s median %7.1f ms, worst %7.1f ms (%zu reads)\n", What, Ms[Ms.size() / 2], Ms.back(), Ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(20, 2);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : bench.Pick(5, 1);
    const QString password = QStringLiteral("Bench7PackageQ2");

    QTemporaryDir dir;
    TAppPath::SetProgramFolder(dir.path());
    QDir().mkpath(dir.path() + "/config");
    QFile settings(dir.path() + "/config/Settings.ini");
    if (!bench.Expect(settings.open(QIODevice::WriteOnly), "cannot write the settings"))
        return bench.Exit();
    settings.write("[Archives]\nPackagePassword=" + password.toUtf8() + "\n");
    settings.close();

    // The package: recordings of half a megabyte (they do not compress, like MP3) and a
    // few pictures.
    QElapsedTimer clock;
    clock.start();
    TPackageWriter writer;
    QRandomGenerator random(28);
    const int entries = megabytes * 2;
    for (int i = 0; i < entries; ++i) {
        QByteArray audio(512 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(audio.data()), audio.size() / 4);
        writer.Add(QStringLiteral("part%1.mp3").arg(i, 3, 10, QLatin1Char('0')), audio);
    }
    const QString package = TAppPath::ProgramPath("tmp/ExamPaper/big.7z");
    QString error;
    if (!writer.Write(package, password, &error)) {
        bench.Fail("cannot write the package: " + error.toStdString());
        return bench.Exit();
    }
    std::printf("package: %d entries, %.1f MB, written in %lld ms\n", entries, QFileInfo(package).size() / 1048576.0,
                static_cast<long long>(clock.elapsed()));

    TExamDispatch dispatch;
    TExamTransfers files(dispatch, TExamTransferPorts(), TExamTransferEvents());
    const QString target = TAppPath::ProgramPath("tmp/temp.mp3");
    const QString first = QStringLiteral("part000.mp3");
    const QString middle = QStringLiteral("part%1.mp3").arg(entries / 2, 3, 10, QLatin1Char('0'));
    const QString last = QStringLiteral("part%1.mp3").arg(entries - 1, 3, 10, QLatin1Char('0'));

    // One read into a fresh target, timed; -1 unless it wrote the whole entry.
    auto timedRead = [&](const QString& name) {
        QFile::remove(target);
        clock.restart();
        const bool ok = files.GetAudioFileBytePackage("examPaper/big.7z", name, target);
        const double ms = clock.nsecsElapsed() / 1e6;
        return bench.Expect(ok && QFileInfo(target).size() == 512 * 1024, "cannot read " + name.toStdString()) ? ms : -1;
    };
    std::vector<double> coldFirst, coldLast, warm;
    for (int r = 0; r < rounds; ++r) {
        for (const QString& name : {first, last}) {
            SevenZip::ClearCache();
            const double ms = timedRead(name);
            if (ms < 0)
                return bench.Exit();
            (name == first ? coldFirst : coldLast).push_back(ms);
        }
        // Warm: the package was read just before (listing and entries cached as the
        // archive layer keeps them).
        for (const QString& name : {middle, first, last}) {
            const double ms = timedRead(name);
            if (ms < 0)
                return bench.Exit();
            warm.push_back(ms);
        }
    }
    if (!bench.Positive(coldFirst, "cold, first entry") || !bench.Positive(coldLast, "cold, last entry") ||
        !bench.Positive(warm, "warm"))
        return bench.Exit();
    Print("cold, first entry:", coldFirst);
    Print("cold, last entry:", coldLast);
    Print("warm, any entry:", warm);
    std::printf("goal: under 300 ms cold and warm\n");
    TAppPath::SetProgramFolder(QString());
    return bench.Exit();
}
