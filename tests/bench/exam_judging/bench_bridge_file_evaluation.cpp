// How long the bridge-backed engine takes to score a stored recording as a whole
// (IFileEvaluator): learner recordings joined into answers of 30 s, 60 s and 2 minutes,
// scored as an open answer (a retelling's three answer lines) and as a passage, from the
// WAV and from its MP3. Prints the wall and CPU time of each and its score; the bridge's
// own wait for a live answer is 5 s. Set [BridgeEngine] FileWaitMs in the program
// folder's settings high enough for the longest answer measured here.
//   build/bench/bench_bridge_file_evaluation [--quick] [--data DIR] [--seconds 30,60,120]
// (--quick: a 10 s answer.) Fails without recordings, without the engine, or when an
// answer gets no score.

#include "BenchRun.h"

#include "AppPath.h"
#include "ProgramSettings.h"
#include "SkegnEngine.h"
#include "SoundFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

struct TLearner
{
    QString Text;
    QVector<int16_t> Samples;
};

QList<TLearner> Learners(const QString& Data)
{
    QList<TLearner> out;
    QFile tsv(Data + QStringLiteral("/text.tsv"));
    if (!tsv.open(QIODevice::ReadOnly))
        return out;
    QTextStream lines(&tsv);
    while (!lines.atEnd()) {
        const QStringList cells = lines.readLine().split(QLatin1Char('\t'));
        if (cells.size() < 2)
            continue;
        QFile wav(Data + QStringLiteral("/wav/") + cells[0] + QStringLiteral(".wav"));
        if (!wav.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = wav.readAll().mid(44);
        TLearner l;
        l.Text = cells[1].toLower();
        l.Samples.resize(bytes.size() / 2);
        std::memcpy(l.Samples.data(), bytes.constData(), size_t(l.Samples.size()) * 2);
        out << l;
    }
    return out;
}

// The process's CPU time so far (every thread: the scorer works on its own).
double CpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The score of a result; -1 when it holds none.
double Score(const QString& Result)
{
    const QJsonObject o = QJsonDocument::fromJson(Result.toUtf8()).object();
    if (o.contains(QStringLiteral("lines"))) {
        const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
        return lines.isEmpty() ? -1 : lines.first().toObject().value(QStringLiteral("score")).toDouble(-1);
    }
    const QJsonObject r = QJsonDocument::fromJson(o.value(QStringLiteral("result")).toString().toUtf8()).object();
    return r.value(QStringLiteral("overall")).toDouble(-1);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    QString data = QStringLiteral(LEARNER_SPEECH_DIR);
    QList<int> lengths = bench.Pick(QList<int>{30, 60, 120}, QList<int>{10});
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--data"))
            data = QString::fromLocal8Bit(argv[i + 1]);
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--seconds")) {
            lengths.clear();
            for (const QString& s : QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(',')))
                lengths << s.toInt();
        }
    }
    const QList<TLearner> learners = Learners(data);
    if (learners.isEmpty()) {
        bench.Fail("no learner recordings in " + data.toStdString());
        return bench.Exit();
    }
    QTemporaryDir dir;
    TAppPath::SetProgramFolder(dir.path());
    const QString bin = qEnvironmentVariable("VOCENDO_BIN_DIR") + QLatin1Char('/');
    for (const char* lib : {"Scorlink.so", "libskegn.so"})
        QFile::copy(bin + QLatin1String(lib), dir.filePath(QLatin1String(lib)));
    // The shipped settings, with a wait long enough for any answer measured here.
    const TProgramSettings shipped = TProgramSettings::LoadFrom(bin + QStringLiteral("config/Settings.ini"));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    QFile ini(dir.filePath(QStringLiteral("config/Settings.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QStringLiteral("[Skegn]\nModelDir=%1\n[BridgeEngine]\nAppKey=%2\nSecretKey=%3\nFileWaitMs=1800000\n")
                      .arg(shipped.SpeechModelDir(), shipped.BridgeAppKey(), shipped.BridgeSecretKey())
                      .toUtf8());
    ini.close();
    TSkegnEngine engine;
    engine.InitializeEngine();
    if (!engine.GetReady()) {
        bench.Fail("the bridge-backed engine is not ready");
        return bench.Exit();
    }
    std::printf("%-8s %-7s %-5s %10s %10s %8s\n", "seconds", "type", "file", "wall ms", "cpu ms", "score");
    for (int seconds : lengths) {
        // Learner sentences joined with half a second of silence until the length is reached.
        QVector<int16_t> all;
        QStringList said;
        for (int i = 0; all.size() < seconds * 16000; i = (i + 1) % learners.size()) {
            all += learners[i].Samples;
            all += QVector<int16_t>(8000, 0);
            said << learners[i].Text;
        }
        // A retelling's reference: three answer lines (as a part's keyword groups give them).
        QStringList lines;
        for (int k = 0; k < 3; ++k)
            lines << said.mid(k * said.size() / 3, said.size() / 3).join(QLatin1Char(' '));
        all.resize(seconds * 16000);
        const QString wav = dir.filePath(QStringLiteral("answer%1.wav").arg(seconds));
        const QString mp3 = dir.filePath(QStringLiteral("answer%1.mp3").arg(seconds));
        if (!bench.Expect(SoundFixtures::WriteWav(wav, 16000, 1, all) && SoundFixtures::MakeMp3(wav, mp3),
                          "cannot write the answer's WAV and MP3 (is lame installed?)"))
            break;
        struct TRun
        {
            const char* Type;
            TScoreType Score;
            QString Content;
        };
        const QList<TRun> runs = {{"open", stNone, lines.join(QLatin1Char('|'))}, {"passage", stPred, said.join(QLatin1Char(' '))}};
        for (const TRun& run : runs)
            for (const QString& file : {wav, mp3}) {
                QElapsedTimer clock;
                clock.start();
                const double cpu = CpuMs();
                const QString result = engine.EvaluateFile(run.Score, run.Content, QString(), file);
                const double used = CpuMs() - cpu;
                if (Score(result) < 0)
                    std::printf("%s\n", qPrintable(result.left(300)));
                std::printf("%-8d %-7s %-5s %10lld %10.0f %8.1f%s\n", seconds, run.Type,
                            file.endsWith("mp3") ? "mp3" : "wav", static_cast<long long>(clock.elapsed()), used,
                            Score(result), result.isEmpty() ? "  (no result)" : "");
                std::fflush(stdout);
                bench.Expect(Score(result) >= 0, QStringLiteral("%1 s %2 answer from the %3: no score")
                                                     .arg(seconds).arg(QLatin1String(run.Type), QFileInfo(file).suffix())
                                                     .toStdString());
                bench.Positive(used, "CPU time of the scoring");
            }
    }
    engine.FinalizeEngine();
    return bench.Exit();
}
