// How fast word study reaches a large word package, on the study core with the test
// kit's fakes:
//   - opening a unit of 300 words from a 60 MB word package written as the content tool
//     writes them: the package opened, its word tree read and the unit found, as the
//     word-study page does when a word unit is opened (goal under 1 s), cold;
//   - the media of one word: its picture, its audio and its example's audio taken from
//     the open package into tmp/, as the run does before each word (goal under 100 ms).
//   build/bench/bench_study_word [--quick] [rounds]
// (--quick: one round, media a tenth of the size: a 6 MB package.)

#include "BenchRun.h"

#include "StudyKit.h"

#include "JclArchive.h"
#include "PackageWriter.h"
#include "ProgramSettings.h"
#include "StudyState.h"
#include "StudyWordRun.h"
#include "StudyWordTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Words = 300;
constexpr qint64 UnitId = 130111;

void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-44s median %8.1f ms, worst %8.1f ms (%zu runs)   goal %s\n", What, Ms[Ms.size() / 2], Ms.back(),
                Ms.size(), Goal);
}

// Bytes that do not compress, like MP3 and PNG data.
QByteArray Noise(QRandomGenerator& Random, int Size)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    Random.fillRange(reinterpret_cast<quint32*>(bytes.data()), Size / 4);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(5, 1);
    const int scale = bench.Pick(1, 10);
    const int pictureBytes = 60 * 1024 / scale, audioBytes = 40 * 1024 / scale, exampleBytes = 100 * 1024 / scale;

    TStudyKit kit;
    kit.UsePackagePassword();
    // A book of three units; the studied one holds 300 words, each with a picture, its
    // audio and its example's audio (about 200 KB a word).
    TPackageWriter writer;
    QRandomGenerator random(300);
    QJsonArray units;
    for (int u = 0; u < 3; ++u) {
        const qint64 unitId = UnitId + u;
        const int count = u == 1 ? Words : 20;
        QJsonArray wordes;
        for (int w = 0; w < count; ++w) {
            const qint64 wordId = unitId * 1000 + w + 1;
            const QString content = QStringLiteral("word%1").arg(w + 1);
            const QString example = QStringLiteral("This is word%1 in a sentence").arg(w + 1);
            wordes.append(QJsonObject{{"wordsId", wordId}, {"lessonId", wordId}, {"content", content},
                                      {"phonetic", "/wɜːd/"}, {"translate", "单词"}, {"picture", content + ".png"},
                                      {"example1", example + "."}});
            const QString folder = QStringLiteral("%1/%2/").arg(u + 1).arg(wordId);
            writer.Add(folder + content + QStringLiteral(".png"), Noise(random, pictureBytes));
            writer.Add(folder + content + QStringLiteral(".mp3"), Noise(random, audioBytes));
            writer.Add(folder + TeduPack_Sentence::CleanContent(example + ".") + QStringLiteral(".mp3"),
                       Noise(random, exampleBytes));
        }
        units.append(QJsonObject{{"lessonId", unitId}, {"lessonName", QStringLiteral("Unit %1").arg(u + 1)},
                                 {"orderId", u + 1}, {"Count", count}, {"LessonCount", 0}, {"Lessons", QJsonArray()},
                                 {"wordes", wordes}});
    }
    const QJsonObject tree{{"lessonName", "A big word book"}, {"version", "1.0.0"}, {"UnitCount", 3}, {"Units", units}};
    writer.Add(QStringLiteral("data.json"), QJsonDocument(tree).toJson(QJsonDocument::Compact));
    const QString file = kit.Path(QStringLiteral("Data/big-word-book.7z"));
    QString error;
    if (!writer.Write(file, TProgramSettings::Load().PackagePassword(), &error)) {
        bench.Fail("cannot write the package: " + error.toStdString());
        return bench.Exit();
    }
    std::printf("package: %.1f MB, %lld entries\n", QFileInfo(file).size() / 1048576.0, static_cast<long long>(writer.Count()));

    std::unique_ptr<TStudyCore> core = kit.MakeCore();
    TStudyWordRun& run = core->WordRun();
    std::vector<double> open, media;
    for (int r = 0; r < rounds; ++r) {
        // Cold: a copy of its own each round, so nothing of an earlier read is kept.
        const QString copy = kit.Path(QStringLiteral("Data/big-word-book-%1.7z").arg(r));
        if (!QFile::copy(file, copy)) {
            bench.Fail("cannot copy the package");
            return bench.Exit();
        }
        QElapsedTimer clock;
        clock.start();
        const QJsonObject unit = reachToWordUnit(copy, UnitId + 1);
        core->State().WordPackage = OpenArchive(copy, TProgramSettings::Load().PackagePassword());
        run.SetUnit(unit, 1301, UnitId + 1);
        run.SetPackageFile(copy, TProgramSettings::Load().PackagePassword());
        if (run.Count() != Words || !core->State().WordPackage) {
            bench.Fail("cannot open the unit");
            return bench.Exit();
        }
        open.push_back(clock.nsecsElapsed() / 1e6);

        // Words spread over the unit, each once.
        for (int w = r * 37 % Words; media.size() < size_t((r + 1) * 10); w = (w + 29) % Words) {
            const QJsonObject word = reachToWord(run.Unit(), w);
            clock.restart();
            const QByteArray picture = run.WordPicture(word);
            const bool audio = run.ExtractWordAudio(word, true);
            media.push_back(clock.nsecsElapsed() / 1e6);
            if (picture.size() != pictureBytes || !audio || QFileInfo(run.ExampleAudioFile()).size() != exampleBytes) {
                bench.Fail("the media of " + word.value("content").toString().toStdString() + " are missing");
                return bench.Exit();
            }
        }
        core->State().WordPackage.reset();
        QFile::remove(copy);
    }
    if (!bench.Positive(open, "opening the unit") || !bench.Positive(media, "the media of one word"))
        return bench.Exit();
    Print(QStringLiteral("opening a 300-word unit of a %1 MB package:").arg(QFileInfo(file).size() >> 20).toUtf8().constData(),
          open, "1 s");
    Print("the media of one word:", media, "100 ms");
    return bench.Exit();
}
