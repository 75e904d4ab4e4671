// How fast the study module's mode and result pages are on large inputs, offscreen with
// the test kit's fakes:
//   - the sentence page of a lesson of 300 sentences: the mode switch's build with the
//     rows, their tags and the lesson picture out of the package (goal 300 ms);
//   - a result display of 200 sentence rows (goal 100 ms), and opening a sentence of 40
//     words into its five word tables (goal 200 ms);
//   - a coloured text label of 1,000 words: SetText (the flow of word labels), then
//     SetColor stepping through the text ten words at a time, as a part's playback
//     highlights its sentences (goal 5 ms a step).
//   build/bench/bench_study_pages [--quick] [rounds] [sentences|display|label]   (--quick: one round)

#include "BenchRun.h"

#include "StudyKit.h"

#include "MyLabelUnit.h"
#include "ScaledLayout.h"
#include "StudyDisplayUnit.h"
#include "StudySentenceUnit.h"
#include "StudyState.h"
#include "StudyUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Ms is taken by value so that sorting leaves the caller's order of rounds alone. It must hold at
// least one time, as back() and the middle index have nothing to read in an empty list; the
// callers see to that with at least one round. For an even count the median is the upper of the
// two middle values: of four runs it is the third fastest.
void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-52s median %8.2f ms, worst %8.2f ms (%zu runs)   goal %s\n", What, Ms[Ms.size() / 2], Ms.back(),
                Ms.size(), Goal);
}

// One pass is not enough, since handling an event can post further ones, such as a layout request
// or a repaint. The benches call this before they read the clock, so that this deferred work
// counts in the time.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QString Compact(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// Packs a book of one unit with one long lesson, decodes it once, then times only the switch to
// the sentence page in each round. Writing and decoding the package stay outside the figure.
// Returns false as soon as a round fails to build the page.
bool BenchSentences(int Rounds, TBenchRun& Bench)
{
    TStudyKit kit;
    kit.UsePackagePassword();
    QJsonArray sentences;
    QHash<QString, QByteArray> entries;
    QImage picture(632, 242, QImage::Format_ARGB32);
    picture.fill(QColor(0x2E, 0x7F, 0xB8));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The folders are the ids of the unit (101) and the lesson (1011) in the tree below, and the
    // file's stem is the lesson's courseCode, so these have to change together.
    entries.insert(QStringLiteral("101/1011/pic.png"), png);
    // The ids run from 1011101 to 1011400, and the two speakers alternate, so neighbouring rows
    // differ in name and picture.
    for (int s = 0; s < 300; ++s)
        sentences.append(QJsonObject{{"sentenceId", 1011100 + s + 1},
                                     {"lessonRoleName", s % 2 ? "Amy" : "Tom"},
                                     {"usedGif", s % 2 ? "girl.gif" : "boy.gif"},
                                     {"content", QStringLiteral("This is sentence number %1 of a long lesson.").arg(s + 1)}});
    const QJsonObject part{{"lessonPartId", 10111}, {"SentenceCount", 300}, {"Sentences", sentences}};
    const QJsonObject lesson{{"lessonId", 1011}, {"lessonName", "Long"}, {"courseCode", "pic"}, {"PartCount", 1},
                             {"Parts", QJsonArray{part}}};
    const QJsonObject unit{{"lessonId", 101}, {"lessonName", "Unit"}, {"LessonCount", 1}, {"Lessons", QJsonArray{lesson}}};
    QDir().mkpath(kit.Path("Data"));
    if (!kit.WritePackage(kit.Path("Data/long.7z"),
                          {{"lessonName", "Book"}, {"version", "1"}, {"UnitCount", 1}, {"Units", QJsonArray{unit}}}, entries)) {
        Bench.Fail("cannot write the package");
        return false;
    }
    auto frame = kit.MakeFrame(false);
    frame->resize(1024, 626);
    frame->show();
    auto book = std::make_unique<TeduPack_Book>();
    book->funcDecodeResourceFile(kit.Path("Data/long.7z"));
    frame->State().PackBook = std::move(book);
    std::vector<double> ms;
    for (int r = 0; r < Rounds; ++r) {
        TStudyModeSwitch& modes = frame->Core().ModeSwitch();
        modes.ChangeUp(QStringLiteral("Rectangle_Sentence"));
        // The switch is stepped by hand: with the timer stopped, the event loop cannot run the
        // tick on its own schedule, and the build falls between the start of the clock and its
        // reading. ChangeUp itself is not timed.
        modes.Timer()->stop();
        QElapsedTimer t;
        t.start();
        modes.Tick();
        Settle();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Checked in every round, so that a switch which quietly built nothing cannot pass as a
        // fast one.
        if (!frame->StudySentenceFrame() || frame->StudySentenceFrame()->SentenceContent().size() != 300) {
            Bench.Fail("the sentence page was not built");
            return false;
        }
    }
    if (!Bench.Positive(ms, "sentence page"))
        return false;
    Print("sentence page of 300 sentences", ms, "300 ms");
    return true;
}

// Feeds one prepared result to the same display in every round and times two steps: laying out all
// the rows, then opening one sentence. From the second round on, the display has to replace the
// rows and word tables it already shows.
bool BenchDisplay(int Rounds, TBenchRun& Bench)
{
    TStudyKit kit;
    // The host owns the display made below. Being declared after the kit, it is destroyed first,
    // so the display goes before the skin archive it was given.
    QWidget host;
    SetDesignFrame(&host, {TStudyDisplayFrame::DesignWidth, TStudyDisplayFrame::DesignHeight});
    auto* display = new TStudyDisplayFrame(&host);
    display->SetUIArchive(kit.Skin);
    host.resize(992, 628);
    host.show();
    QJsonArray parts;
    for (int p = 0; p < 4; ++p) {
        QJsonArray details;
        for (int i = 0; i < 50; ++i) {
            QJsonArray words;
            for (int w = 0; w < 40; ++w)
                words.append(QJsonObject{{"char", QStringLiteral("word%1").arg(w)}, {"score", 50 + w}});
            details.append(QJsonObject{{"text", QStringLiteral("Sentence %1 of part %2, with a few more words to wrap.").arg(i).arg(p)},
                                       {"score", 60 + i % 40},
                                       {"words", words}});
        }
        // Each part's result goes in as a string of JSON text, not as a nested object, so it is
        // escaped again when the whole is written out.
        parts.append(QJsonObject{{"result", Compact({{"overall", 80}, {"details", details}})}});
    }
    const QString result = Compact({{"parts", parts}});
    std::vector<double> shown, opened;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer t;
        t.start();
        display->DisplayPartScore(result);
        Settle();
        shown.push_back(t.nsecsElapsed() / 1e6);
        // Four parts of 50 sentences. An exact count also catches rows left over from the round
        // before, and it makes the index 100 below valid.
        if (display->SentenceContent().size() != 200) {
            Bench.Fail("the rows were not built");
            return false;
        }
        t.restart();
        // Row 100 is the first sentence of the third part, well away from both ends of the list.
        display->SentenceTextClick(display->SentenceContent()[100]->Text());
        Settle();
        opened.push_back(t.nsecsElapsed() / 1e6);
        if (display->WordTablesList().size() != 5) {
            Bench.Fail("the sentence did not open");
            return false;
        }
    }
    if (!Bench.Positive(shown, "result display") || !Bench.Positive(opened, "opening a sentence"))
        return false;
    Print("result display of 200 sentences", shown, "100 ms");
    Print("opening a sentence of 40 words", opened, "200 ms");
    return true;
}

// Times the filling of a fresh label, then 100 highlight steps that each carry on where the last
// one ended. The steps of all rounds go into one list, so the worst figure is that of a single
// step.
bool BenchLabel(int Rounds, TBenchRun& Bench)
{
    QWidget host;
    SetDesignFrame(&host, {900, 600});
    host.resize(900, 600);
    host.show();
    QStringList words;
    // The words repeat every 37 and the full stops every 10, so the text repeats every 370 words:
    // the ten words of step 37 are the same as those of step 0. A search that ignored the
    // selection start would find the first copy again.
    for (int i = 0; i < 1000; ++i)
        words << QStringLiteral("word%1").arg(i % 37) + (i % 10 == 9 ? QStringLiteral(".") : QString());
    const QString text = words.join(QLatin1Char(' '));
    std::vector<double> set, step;
    for (int r = 0; r < Rounds; ++r) {
        auto* label = new TMyLabelFrame(&host);
        SetDesignRect(label, {0, 0, 860, 53});
        QElapsedTimer t;
        t.start();
        label->SetText(text);
        Settle();
        set.push_back(t.nsecsElapsed() / 1e6);
        label->SetSelStart(0);
        int found = 0; // the steps that found their ten words where the last one ended
        for (int s = 0; s < 100; ++s) {
            t.restart();
            // SetColor's result is the position the next step starts from, counted in words: 10
            // after the first step and 1000 after the last.
            const int next = label->SetColor(words.mid(s * 10, 10).join(QLatin1Char(' ')), 0xFFFFA417u);
            label->SetSelStart(next);
            Settle();
            step.push_back(t.nsecsElapsed() / 1e6);
            found += next == (s + 1) * 10 ? 1 : 0;
        }
        // Deleted before the check, so the early return leaves no label on the host and the next
        // round starts with a new one.
        delete label;
        if (!Bench.Expect(found == 100, "only " + std::to_string(found) + " of 100 highlight steps found their words"))
            return false;
    }
    if (!Bench.Positive(set, "coloured label SetText") || !Bench.Positive(step, "coloured label step"))
        return false;
    Print("coloured label of 1,000 words: SetText", set, "300 ms");
    Print("coloured label: one highlight step of ten words", step, "5 ms");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    // The rounds come first on the command line. Text that is not a number reads as 0 and is
    // raised to 1, so a part's name given in this place selects nothing and all parts run for one
    // round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(5, 1);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto wanted = [&only](const char* Part) { return only.isEmpty() || only == QLatin1String(Part); };
    // The results are not looked at here: a part that fails has told bench, and the others still
    // run.
    if (wanted("sentences"))
        BenchSentences(rounds, bench);
    if (wanted("display"))
        BenchDisplay(rounds, bench);
    if (wanted("label"))
        BenchLabel(rounds, bench);
    return bench.Exit();
}
