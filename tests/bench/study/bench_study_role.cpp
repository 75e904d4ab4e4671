// How fast the role-play page builds a long dialogue, offscreen with the test kit's fakes:
// a lesson of 80 lines among 10 roles, from its package; each round fills the role tiles
// and builds the dialogue's bubbles (with their photos, sides and texts) as "开 始" does,
// then shows every bubble in turn as the turns do (goal under 300 ms for the build).
//   build/bench/bench_study_role [--quick] [rounds]    (--quick: one round)

#include "BenchRun.h"

#include "StudyKit.h"

#include "StudyPlayUnit.h"
#include "StudyRole.h"
#include "StudySentence.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts its own copy of the times. There must be at least one, which the minimum of one round
// guarantees.
void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-52s median %8.2f ms, worst %8.2f ms (%zu runs)   goal %s\n", What, Ms[Ms.size() / 2], Ms.back(),
                Ms.size(), Goal);
}

} // namespace

// The package is written and decoded once; each round then works on a page of its own and takes
// two times, one for the build and one for showing all the bubbles. The first failure ends the
// run.
int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(10, 1);

    TStudyKit kit;
    kit.UsePackagePassword();
    const char* gifs[] = {"boy.gif", "girl.gif", "teacher.gif", "cartoon"};
    QJsonArray sentences;
    for (int i = 0; i < 80; ++i)
        sentences.append(QJsonObject{{"sentenceId", 1011100 + i}, {"lessonRoleName", QStringLiteral("Role %1").arg(i % 10)},
                                     {"usedGif", gifs[i % 4]},
                                     {"content", QStringLiteral("Line %1 of a long dialogue that wraps in its box when it is unfolded.").arg(i)},
                                     {"lessonPartId", 10111}});
    const QJsonArray parts{QJsonObject{{"lessonPartId", 10111}, {"SentenceCount", 80}, {"Sentences", sentences}}};
    const QJsonObject lesson{{"lessonId", 1011}, {"lessonName", "Lesson 1"}, {"PartCount", 1}, {"Parts", parts}};
    const QJsonObject unit{{"lessonId", 101}, {"lessonName", "Unit 1"}, {"LessonCount", 1}, {"Lessons", QJsonArray{lesson}}};
    const QJsonObject data{{"lessonName", "Book"}, {"version", "1"}, {"UnitCount", 1}, {"Units", QJsonArray{unit}}};
    QDir().mkpath(kit.Path("Data"));
    if (!kit.WritePackage(kit.Path("Data/role.7z"), data)) {
        bench.Fail("cannot write the package");
        return bench.Exit();
    }
    auto core = kit.MakeCore();
    auto book = std::make_unique<TeduPack_Book>();
    book->funcDecodeResourceFile(kit.Path("Data/role.7z"));
    core->State().PackBook = std::move(book);
    // A plain pointer into the book that the core's state now owns, so PackBook must stay in place
    // for as long as the rounds use it.
    const TeduPack_Lesson* played = StudyLessonAt(core->State().PackBook.get(), 0, 0);
    // The dialogue for Role 3 has to hold the lines of all roles, not just that role's eight. The
    // null test comes first because the lesson may not have been found.
    if (!bench.Expect(played && RoleDialogue(played, QStringLiteral("Role 3")).size() == 80,
                      "the package's lesson does not hold the 80 lines"))
        return bench.Exit();
    // Anchored at both ends, so that a child whose name only begins like a bubble's is not
    // counted.
    const QRegularExpression bubbleName(QStringLiteral("^SentenceObject\\d+$"));

    QWidget host;
    host.resize(862, 578);
    host.show();
    std::vector<double> build, reveal;
    for (int r = 0; r < rounds; ++r) {
        auto* page = new TStudyPlayFrame(&host);
        page->SetUIArchive(kit.Skin);
        page->SetSoundEngine(kit.Sound);
        page->resize(862, 578);
        page->show();
        // Handles the events of the new page before the clock starts, so that its first showing is
        // not charged to the build.
        QCoreApplication::processEvents();
        TRoleSlots tiles;
        QElapsedTimer t;
        t.start();
        FillRoleSlots(tiles, played);
        page->ShowRoleSlots(tiles);
        page->BuildDialogue(RoleDialogue(played, QStringLiteral("Role 3")));
        QCoreApplication::processEvents();
        build.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // No events are handled between the bubbles, so the time is for all 80 together with one
        // pass at the end, not for a single bubble.
        for (int i = 0; i < 80; ++i)
            page->ShowBubble(i);
        QCoreApplication::processEvents();
        reveal.push_back(t.nsecsElapsed() / 1e6);
        int shown = 0;
        // isVisible() is true only when the parents are visible too, which is why the host and the
        // page are shown first. The count must be taken before the page is deleted with its
        // bubbles.
        for (const QWidget* bubble : page->findChildren<QWidget*>(bubbleName))
            shown += bubble->isVisible() ? 1 : 0;
        delete page;
        if (!bench.Expect(shown == 80, std::to_string(shown) + " of 80 bubbles on show"))
            return bench.Exit();
    }
    if (!bench.Positive(build, "the dialogue's build") || !bench.Positive(reveal, "every bubble shown"))
        return bench.Exit();
    Print("80-line dialogue: tiles and bubbles built", build, "< 300 ms");
    Print("80-line dialogue: every bubble shown in turn", reveal, "-");
    return bench.Exit();
}
