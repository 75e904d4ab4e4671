// How fast the study module's course home and book page are on large inputs, on the study
// frame offscreen with the test kit's fakes:
//   - a course list (reply 2004) of 300 tiles whose pictures are all cached: the lists
//     built, the tiles in view made and laid out, and the picture chain over all of them
//     (goal 300 ms); then every section opened and scrolled to its end, which makes the
//     rest of the tiles with their pictures;
//   - paging a book of 60 units: one page of five unit panels built and shown (goal
//     50 ms a page; the whole book's 12 pages well under 1 s);
//   - opening a 40 MB lesson package written as the content tool writes them: its
//     data.json read and the book's tree built (goal 2 s).
//   build/bench/bench_study_home [--quick] [rounds] [home|pages|package|shots]
// ("shots" saves the course home of 300 tiles, each section, to artefacts/screens;
// --quick: one round, a 4 MB package.)

#include "BenchRun.h"

#include "StudyKit.h"

#include "PackageWriter.h"
#include "ProgramSettings.h"
#include "StudyHomeFixtures.h"
#include "StudyPackages.h"
#include "StudyState.h"
#include "StudyUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-44s median %8.1f ms, worst %8.1f ms (%zu runs)   goal %s\n", What, Ms[Ms.size() / 2], Ms.back(),
                Ms.size(), Goal);
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A cover as the content tool draws them: 140 x 140.
QByteArray Cover(int Seed)
{
    QImage image(140, 140, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(Seed * 37 % 360, 160, 220));
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(30, 30, 80, 80);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 300 tiles over the five lists, every picture key cached under pics/book/.
QString BigCourseList(const TStudyKit& Kit)
{
    QDir().mkpath(Kit.Path(QStringLiteral("pics/book")));
    // A few covers, each kept under many names (one file per tile, as the cache holds them).
    QList<QByteArray> covers;
    for (int i = 0; i < 8; ++i)
        covers << Cover(i);
    int n = 0;
    auto picture = [&Kit, &n, &covers]() {
        const QString name = QStringLiteral("bench-%1.png").arg(n);
        QFile file(Kit.Path(QStringLiteral("pics/book/") + name));
        if (file.open(QIODevice::WriteOnly))
            file.write(covers[n % covers.size()]);
        ++n;
        return QStringLiteral("pics/book/") + name;
    };
    TCourseList list;
    for (int i = 0; i < 100; ++i)
        list.UserBooks.append(BookItem(10000 + i, QStringLiteral("Text book %1").arg(i), "L", picture()));
    for (int i = 0; i < 40; ++i)
        list.UserBooks.append(BookItem(20000 + i, QStringLiteral("Word book %1").arg(i), "W", picture()));
    for (int i = 0; i < 40; ++i)
        list.UserBooks.append(BookItem(30000 + i, QStringLiteral("Reader %1").arg(i), "R", picture()));
    for (int i = 0; i < 20; ++i)
        list.Outside.append(BookItem(40000 + i, QStringLiteral("Outside %1").arg(i), "L", picture()));
    for (int i = 0; i < 30; ++i)
        list.Usually.append(BookItem(10000 + i, QStringLiteral("Text book %1").arg(i), "L", picture()));
    for (int i = 0; i < 20; ++i) {
        list.Vocendo.append(MaterialItem(50000 + i, QStringLiteral("Selected %1").arg(i), picture()));
        list.Self.append(MaterialItem(60000 + i, QStringLiteral("Material %1").arg(i), picture()));
    }
    for (int i = 0; i < 30; ++i)
        list.Recommended.append(GoodsItem(70000 + i, QStringLiteral("Goods %1").arg(i), picture(), 40000 + i));
    return list.Text();
}

// The tiles made so far, and how many of them show a picture.
std::pair<int, int> TilesWithPictures(TStudyFrame& Frame)
{
    int made = 0, shown = 0;
    for (const TTileList list : {tlMyCourse, tlOutside, tlUsually, tlMaterials, tlRecommand})
        for (TBookIconFrame* tile : Frame.Tiles(list)) {
            ++made;
            shown += !tile->IconImg()->Picture().isNull();
        }
    return {made, shown};
}

// Every section and filter opened and each box scrolled to its end a row at a time, as a
// student would to see every tile.
void SeeEveryTile(TStudyFrame& Frame)
{
    auto scroll = [&Frame](const char* Box) {
        QScrollBar* bar = Frame.findChild<QScrollArea*>(QLatin1String(Box))->verticalScrollBar();
        for (int value = 0; value < bar->maximum(); value += 133)
            bar->setValue(value);
        bar->setValue(bar->maximum());
        Settle();
    };
    auto click = [&Frame](const char* Button) {
        Frame.Button_UsuallyBookClick(Frame.findChild<QPushButton*>(QLatin1String(Button)));
    };
    scroll("VertScrollBox_MyBookText");
    Frame.Text_MyBookWordClick();
    scroll("VertScrollBox_MyBookWord");
    Frame.Text_MyBookExtracurricularClick();
    scroll("VertScrollBox_MyBookExtracurricular");
    click("Button_UsuallyBook");
    scroll("VertScrollBox_Usually");
    click("Button_MaterialsBook");
    scroll("VertScrollBox_MaterialsTeacher");
    // The publisher's selection is not open yet ("暂未开通"): its box is shown as code would.
    Frame.SetMaterialsPanel(mtMaterialsVocendo);
    scroll("VertScrollBox_MaterialsVocendo");
    click("Button_ReccommandBook");
    scroll("VertScrollBox_Recommand");
}

bool BenchCourseList(int Rounds, TBenchRun& Bench)
{
    std::vector<double> ms, every;
    for (int r = 0; r < Rounds; ++r) {
        TStudyKit kit;
        const QString reply = BigCourseList(kit);
        std::unique_ptr<TStudyFrame> frame = kit.MakeFrame(false);
        frame->resize(1024, 640);
        frame->show();
        Settle();
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpu = std::clock();
        frame->GetMsg(reply);
        const double taken = clock.nsecsElapsed() / 1e6;
        Settle();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        const auto [made, shown] = TilesWithPictures(*frame);
        if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
            std::printf("  reply handled %.1f ms, laid out and painted %.1f ms, processor %.1f ms, %d tiles made\n",
                        taken, ms.back() - taken, (std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC, made);
        if (made == 0 || shown != made) {
            Bench.Fail(std::to_string(shown) + " of the " + std::to_string(made) + " tiles made show their picture");
            return false;
        }
        // The rest of the tiles as they come into view, each with the picture the chain gave it.
        QElapsedTimer all;
        all.start();
        SeeEveryTile(*frame);
        every.push_back(all.nsecsElapsed() / 1e6);
        const auto [total, pictures] = TilesWithPictures(*frame);
        if (total != 300 || pictures != 300) {
            Bench.Fail("every section seen: " + std::to_string(total) + " tiles made, " + std::to_string(pictures) +
                       " with their picture, of 300");
            return false;
        }
    }
    if (!Bench.Positive(ms, "course list of 300 tiles") || !Bench.Positive(every, "every section scrolled"))
        return false;
    Print("course list of 300 tiles, pictures cached:", ms, "300 ms");
    Print("  then every section scrolled to its end:", every, "-");
    return true;
}

// The course home with the 300 tiles, each section and filter, saved as pictures to look
// at (and to compare the tiles' look before and after a change to how they are made).
void ShotCourseList()
{
    TStudyKit kit;
    const QString reply = BigCourseList(kit);
    std::unique_ptr<TStudyFrame> frame = kit.MakeFrame(false);
    frame->resize(1024, 640);
    frame->show();
    Settle();
    frame->GetMsg(reply);
    Settle();
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    auto shot = [&frame](const char* Name) {
        Settle();
        frame->grab().save(QStringLiteral(SHOTS_DIR "/bench_study_home_%1.png").arg(QLatin1String(Name)));
    };
    shot("texts");
    QScrollBar* texts = frame->findChild<QScrollArea*>(QStringLiteral("VertScrollBox_MyBookText"))->verticalScrollBar();
    texts->setValue(texts->maximum());
    shot("texts_end");
    texts->setValue(0);
    frame->Text_MyBookWordClick();
    shot("words");
    frame->Text_MyBookExtracurricularClick();
    shot("outside");
    frame->Button_UsuallyBookClick(frame->findChild<QPushButton*>(QStringLiteral("Button_UsuallyBook")));
    shot("usually");
    frame->Button_UsuallyBookClick(frame->findChild<QPushButton*>(QStringLiteral("Button_MaterialsBook")));
    shot("materials");
    frame->Button_UsuallyBookClick(frame->findChild<QPushButton*>(QStringLiteral("Button_ReccommandBook")));
    shot("recommended");
}

bool BenchPaging(int Rounds, TBenchRun& Bench)
{
    constexpr int Units = 60;
    std::vector<double> pages, books;
    for (int r = 0; r < Rounds; ++r) {
        TStudyKit kit;
        kit.UsePackagePassword();
        std::unique_ptr<TStudyFrame> frame = kit.MakeFrame(false);
        frame->resize(1024, 640);
        frame->show();
        const QString file = kit.Path(QStringLiteral("Data/vocendo-english-8a.7z"));
        if (!kit.WritePackage(file, TStudyKit::BookTree(Units, 4, QStringLiteral("1.0.0"))) ||
            !frame->Core().Packages().OpenPackage(file)) {
            Bench.Fail("cannot write or open the 60-unit book");
            return false;
        }
        TStudyTileInfo tile;
        tile.LessonID = 1201;
        tile.lessonName = QStringLiteral("A book of sixty units");
        tile.courseType = QStringLiteral("U");
        tile.LocalIcon = QStringLiteral("default");
        frame->State().curSelectBook = tile;
        frame->State().curSelectBookType = QStringLiteral("mycourse");
        frame->SetPageIndex(TStudyFrame::PageBook);
        QJsonArray progress, details;
        for (int u = 0; u < Units; ++u) {
            const qint64 unit = 12011 + u;
            progress.append(QJsonObject{{"unitId", unit}, {"lessonCount", 4}, {"completeCount", u % 5}, {"avgScore", 60 + u % 40}});
            if (u % 7 == 0)
                details.append(QJsonObject{{"assignmentid", 700 + u}, {"unitid", unit}, {"lessonid", unit * 10 + 1},
                                           {"finishcount", u % 2}, {"assigntype", "L"}});
        }
        frame->GetMsg(JsonText(QJsonObject{{"apiCode", 1146}, {"errorCode", 0}, {"assignDetails", details}}));
        frame->GetMsg(R"({"apiCode":2030,"errorCode":0,"items":[]})");
        QElapsedTimer clock;
        clock.start();
        frame->GetMsg(JsonText(QJsonObject{{"apiCode", 2130}, {"errorCode", 0}, {"items", progress}}));
        Settle();
        pages.push_back(clock.nsecsElapsed() / 1e6);
        QElapsedTimer whole;
        whole.start();
        for (int p = 2; p <= (Units + 4) / 5; ++p) {
            clock.restart();
            frame->Button_UnitNexPageClick();
            Settle();
            pages.push_back(clock.nsecsElapsed() / 1e6);
        }
        books.push_back(whole.nsecsElapsed() / 1e6);
        if (frame->LessonDisplays().size() != 5) {
            Bench.Fail("the last page holds " + std::to_string(frame->LessonDisplays().size()) + " units");
            return false;
        }
    }
    if (!Bench.Positive(pages, "one page of a book") || !Bench.Positive(books, "all pages of a book"))
        return false;
    Print("one page of a 60-unit book:", pages, "50 ms");
    Print("all 12 pages of a 60-unit book:", books, "1 s");
    return true;
}

bool BenchPackage(int Rounds, int Recordings, TBenchRun& Bench)
{
    TStudyKit kit;
    kit.UsePackagePassword();
    // The tree of a large book, and its recordings: pieces of half a megabyte that do not
    // compress, like MP3 (80 of them: 40 MB).
    TPackageWriter writer;
    writer.Add(QStringLiteral("data.json"),
               QJsonDocument(TStudyKit::BookTree(40, 8, QStringLiteral("2.3.1"))).toJson(QJsonDocument::Compact));
    QRandomGenerator random(40);
    for (int i = 0; i < Recordings; ++i) {
        QByteArray audio(512 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(audio.data()), audio.size() / 4);
        writer.Add(QStringLiteral("%1/%2.mp3").arg(i / 8).arg(i), audio);
    }
    const QString file = kit.Path(QStringLiteral("Data/big-book.7z"));
    QString error;
    if (!writer.Write(file, TProgramSettings::Load().PackagePassword(), &error)) {
        Bench.Fail("cannot write the package: " + error.toStdString());
        return false;
    }
    std::printf("package: %.1f MB\n", QFileInfo(file).size() / 1048576.0);
    std::unique_ptr<TStudyCore> core = kit.MakeCore();
    std::vector<double> ms;
    for (int r = 0; r < Rounds; ++r) {
        // Cold: a copy of its own each round, so nothing of an earlier read is kept.
        const QString copy = kit.Path(QStringLiteral("Data/big-book-%1.7z").arg(r));
        if (!QFile::copy(file, copy)) {
            Bench.Fail("cannot copy the package");
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        if (!core->Packages().OpenPackage(copy) || core->State().PackBook->Pack_Units().size() != 40) {
            Bench.Fail("cannot open the package");
            return false;
        }
        ms.push_back(clock.nsecsElapsed() / 1e6);
        QFile::remove(copy);
    }
    if (!Bench.Positive(ms, "opening a package"))
        return false;
    Print(QStringLiteral("opening a %1 MB package, cold:").arg(Recordings / 2).toUtf8().constData(), ms, "2 s");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(5, 1);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto wanted = [&only](const char* Part) { return only.isEmpty() || only == QLatin1String(Part); };
    if (only == QLatin1String("shots")) {
        ShotCourseList();
        return 0;
    }
    if (wanted("home"))
        BenchCourseList(rounds, bench);
    if (wanted("pages"))
        BenchPaging(rounds, bench);
    if (wanted("package"))
        BenchPackage(rounds, bench.Pick(80, 8), bench);
    return bench.Exit();
}
