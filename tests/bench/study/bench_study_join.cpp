// How fast a whole-text attempt becomes the MP3 it is submitted and shared with: the
// joiner over 11 part recordings of 10 minutes in all (16 kHz mono 16-bit, about 19 MB),
// then the conversion of the joined WAV to MP3 with lame (as the submission runs it).
//   build/bench/bench_study_join [--quick] [rounds]
// Goal: the join under 0.5 s. (--quick: 30 s of recordings, one round.)

#include "BenchRun.h"

#include "StudyKit.h"

#include "AppPath.h"
#include "StudyWholeText.h"
#include "tools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Seconds of a tone with a little noise, so that the encoder has something to do.
QByteArray Recording(double Seconds, int Seed)
{
    const int samples = int(Seconds * 16000);
    QByteArray w("RIFF");
    auto u32 = [&w](quint32 v) { char c[4]; qToLittleEndian(v, c); w.append(c, 4); };
    auto u16 = [&w](quint16 v) { char c[2]; qToLittleEndian(v, c); w.append(c, 2); };
    u32(36 + samples * 2);
    w.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(16000); u32(32000); u16(2); u16(16);
    w.append("data");
    u32(samples * 2);
    quint32 noise = 12345u + Seed;
    for (int i = 0; i < samples; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double v = 6000 * std::sin(i * (0.05 + 0.01 * Seed)) + double(int(noise >> 20) - 2048);
        char c[2];
        qToLittleEndian<qint16>(qint16(std::clamp(v, -32768.0, 32767.0)), c);
        w.append(c, 2);
    }
    return w;
}

void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-52s median %8.1f ms, worst %8.1f ms (%zu runs)   goal %s\n", What, Ms[Ms.size() / 2], Ms.back(),
                Ms.size(), Goal);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(5, 1);
    const double seconds = bench.Pick(600.0, 30.0);
    TStudyKit kit;
    QDir().mkpath(kit.Path("tmp/part"));
    qint64 audioBytes = 0; // the parts' samples, without their headers
    for (int i = 0; i < 11; ++i) {
        QFile f(kit.Path(QStringLiteral("tmp/part/%1.wav").arg(i)));
        const QByteArray part = Recording(seconds / 11, i);
        audioBytes += part.size() - 44;
        if (!f.open(QIODevice::WriteOnly) || f.write(part) != part.size()) {
            bench.Fail("cannot write the recordings");
            return bench.Exit();
        }
    }
    std::vector<double> join, mp3;
    for (int r = 0; r < rounds; ++r) {
        QFile::remove(kit.Path("tmp/temp.wav"));
        QElapsedTimer t;
        t.start();
        if (!MergeWavePart(TAppPath::ProgramFolder())) {
            bench.Fail("the join failed");
            return bench.Exit();
        }
        join.push_back(t.nsecsElapsed() / 1e6);
    }
    const qint64 joined = QFileInfo(kit.Path("tmp/temp.wav")).size();
    std::printf("joined: %.1f MB of recordings\n", joined / 1e6);
    // One header and every sample of the parts.
    const qint64 want = 44 + audioBytes;
    if (!bench.Expect(joined == want, "the joined file holds " + std::to_string(joined) + " bytes, not " + std::to_string(want)))
        return bench.Exit();
    for (int r = 0; r < std::min(rounds, 2); ++r) {
        const QString target = kit.Path(QStringLiteral("Fail/Study/bench-%1.mp3").arg(r));
        QDir().mkpath(QFileInfo(target).absolutePath());
        const bool stop = false;
        QElapsedTimer t;
        t.start();
        if (!waveToMp3(kit.Path("tmp/temp.wav"), target, &stop) || QFileInfo(target).size() == 0) {
            bench.Fail("the conversion failed (is lame installed?)");
            return bench.Exit();
        }
        mp3.push_back(t.nsecsElapsed() / 1e6);
    }
    if (!bench.Positive(join, "the join") || !bench.Positive(mp3, "the conversion"))
        return bench.Exit();
    Print(QStringLiteral("join 11 recordings of %1 s (MergeWavePart)").arg(seconds).toUtf8().constData(), join, "< 500 ms");
    Print("convert the joined WAV to MP3 (waveToMp3, lame)", mp3, "(reported)");
    return bench.Exit();
}
