// The one-page listening exam's layout on a paper of 10 listening parts of 4 questions
// each (every fourth question's options with pictures from the paper package) and 12
// objective items (3 each of matching, ordering, fill blank and typed answers): the time
// from an empty listening page to the whole paper laid out and shown (the layout walk,
// the headers and correct-answer frames, and the window's pending layout and paint), as
// the run lays it out before its start countdown.
// Printed per run, the first cold, the rest warm. Goal: under 500 ms.
//
//   bench_exam_listening_page [--quick] [runs]    (default 6; --quick: 2, one cold and one warm)

#include "BenchRun.h"

#include "ExamFrameKit.h"
#include "ExamPaperDecoder.h"
#include "ExamUnit.h"
#include "ObjectiveItems.h"
#include "ProgramSettings.h"
#include "SevenZip.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Returns a 160 by 160 picture of one colour as PNG bytes in memory, ready to be packed without a
// file on disk.
QByteArray Png(const QColor& Colour)
{
    QImage image(QSize(160, 160), QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    // The buffer writes straight into bytes and must be open before the save. With no file name to
    // go by, the save has to be told the format.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds listening part P, counted from 0, with four questions of three options. Question numbers
// run on across the parts: P = 2, q = 3 gives number 12, and ten parts end at 40.
QJsonObject ListenPart(int P)
{
    QJsonArray questions;
    for (int q = 0; q < 4; ++q) {
        // The last question of each part is the one with pictures, which makes 30 pictured options
        // in the paper. They share three files, pic0.png to pic2.png, so these names must match
        // those main packs.
        const bool pictures = q == 3;
        QJsonArray answers;
        for (int a = 0; a < 3; ++a) {
            // isRight is text here, not a JSON boolean; the second option is the right one in each
            // question.
            QJsonObject answer{{"serialNo", QString(QChar(u'A' + a)) + QLatin1Char('.')},
                               {"content", QStringLiteral("Option %1 of question %2").arg(a + 1).arg(q + 1)},
                               {"isRight", a == 1 ? "true" : "false"}};
            if (pictures)
                answer.insert("picture", QStringLiteral("pic%1.png").arg(a));
            answers.append(answer);
        }
        questions.append(QJsonObject{{"serialNo", QString::number(P * 4 + q + 1)},
                                     {"orderNo", P * 4 + q + 1},
                                     {"content", QStringLiteral("What does the speaker of dialogue %1 want to do?").arg(P + 1)},
                                     {"answers", answers}});
    }
    // The questions sit one level down, in a single subpart without a number or text of its own.
    return {{"partType", 10001},      {"guid", QStringLiteral("l%1").arg(P)}, {"serialNo", QStringLiteral("%1.").arg(P + 1)},
            {"content", "听对话，选择正确的答案。"}, {"eachScore", 1},            {"voice", QStringLiteral("l%1.mp3").arg(P)},
            {"subparts", QJsonArray{QJsonObject{{"serialNo", ""}, {"content", ""}, {"questions", questions}}}}};
}

// Builds item N of an objective type. The type is part of the guid, so items with the same N stay
// distinct (o10002-0, o10003-0), while the titles count from 1 again for each type.
QJsonObject Objective(int Type, int N)
{
    const QString guid = QStringLiteral("o%1-%2").arg(Type).arg(N);
    const QString title = QStringLiteral("第%1题").arg(N + 1);
    switch (Type) {
    case 10002:
    case 10003:
    case 10004:
        return ObjectiveItem(Type, guid, title);
    default:
        // The typed-answer item is written out here: two questions at 1 point each, which add up
        // to its origiscore of 2.
        return {{"partType", 10005}, {"guid", guid}, {"title", title}, {"eachorigiscore", 1}, {"origiscore", 2},
                {"questions", QJsonArray{QJsonObject{{"content", "Name: ____"}, {"oid", 1}, {"orderId", ""},
                                                     {"answers", QJsonArray{QJsonObject{{"content", "Tom Smith"}, {"isRight", "True"}}}}},
                                         QJsonObject{{"content", "Age: ____"}, {"oid", 2}, {"orderId", ""},
                                                     {"answers", QJsonArray{QJsonObject{{"content", "ten|10"}, {"isRight", "True"}}}}}}}};
    }
}

// Builds the whole reply 2080 as text, so that the paper passes through the real decoder and not
// through hand-made structures.
QString PaperReply()
{
    QJsonArray parts;
    for (int p = 0; p < 10; ++p)
        parts.append(ListenPart(p));
    // The ten listening parts go in as a string of JSON inside the JSON, under one entry of
    // partType 0. The objective items below are plain objects beside it, so content holds 13
    // entries.
    QJsonArray content{QJsonObject{{"partType", 0}, {"title", "一、听力"}, {"guid", "g-listen"},
                                   {"description", "听对话，选择正确的答案。"},
                                   {"content", QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact))}}};
    for (int type : {10002, 10003, 10004, 10005})
        for (int n = 0; n < 3; ++n)
            content.append(Objective(type, n));
    // The file name at the end of paperFile is that of the archive main writes to tmp/ExamPaper.
    const QJsonObject paper{{"examPaperId", 39001}, {"title", "听力一页"}, {"paperFile", "examPaper/b/bench.7z"},
                            {"md5Code", ""}, {"totalScore", 100}, {"content", content}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"apiCode", 2080}, {"errorCode", 0}, {"items", QJsonArray{paper}}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    // A count of 1 leaves just the cold run, and the figure printed as the warm median is then
    // that run's time.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(6, 2);

    // The kit is declared before the frame and so outlives it.
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    QString error;
    QDir().mkpath(kit.Path(QStringLiteral("tmp/ExamPaper")));
    // The package has to be on disk before the first layout, because the pictured options take
    // their images from it.
    if (!SevenZip::WriteArchive(kit.Path(QStringLiteral("tmp/ExamPaper/bench.7z")), TProgramSettings::Load().PackagePassword(),
                                0, false,
                                {{QStringLiteral("pic0.png"), {}, Png(QColor(0xD9, 0x34, 0x2B))},
                                 {QStringLiteral("pic1.png"), {}, Png(QColor(0x4C, 0xAF, 0x50))},
                                 {QStringLiteral("pic2.png"), {}, Png(QColor(0x3F, 0x7F, 0xBF))}},
                                &error)) {
        bench.Fail("the package cannot be written: " + error.toStdString());
        return bench.Exit();
    }
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(PaperReply());
    if (!decoded.Paper) {
        bench.Fail("the paper does not decode: " + decoded.Error.toStdString());
        return bench.Exit();
    }
    // The paper moves into the frame's state, so decoded.Paper must not be used after this.
    frame->State().ExamPaper = std::move(decoded.Paper);
    TeduExam exam;
    exam.SetexamId(39101);
    exam.SetexamType(QStringLiteral("S"));
    exam.Settitle(QStringLiteral("听力一页"));
    // The state gets a bare pointer to this local, so exam has to stay alive while the frame lays
    // the paper out.
    frame->State().SelectedExamPaper = &exam;
    frame->State().SelectedExamType = etSListen;
    frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
    frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();
    // Handles the events of the panel switch now, so that they are not counted in the first run.
    QCoreApplication::processEvents();

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        // The run itself, left during its start countdown: the layout walk with its
        // headers and correct-answer frames, nothing played or scored.
        frame->State().bStop = false;
        // The stop has to be set up before the call below, which comes back only once the run is
        // left. The flag is cleared first because the run before left it true.
        kit.Clock->After(100, [&frame] { frame->State().bStop = true; });
        frame->StartListenExam_AllDisplay();
        const double built = clock.nsecsElapsed() / 1e6;
        // Laying out leaves layout and paint events waiting. They are handled here and the frame
        // is painted at once, so ms covers the page as shown, while built stops at the walk.
        QCoreApplication::processEvents();
        frame->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        times.push_back(ms);
        // Counting comes after the time is taken, so it adds nothing to it.
        int questions = 0, radios = 0;
        for (const TDisplayListenPart& part : frame->DisplayListen())
            for (const TDisplayListenSubPart& sub : part.SubParts) {
                questions += int(sub.Questions.size());
                for (const TDisplayListenQuestion& q : sub.Questions)
                    radios += int(q.Answers.size());
            }
        // Four kinds of widget with three items each should give 12.
        int widgets = 0;
        for (auto kind : {TExamFrame::pwConnectionLines, TExamFrame::pwExamPartSorts, TExamFrame::pwExamPartFillBlanks,
                          TExamFrame::pwExamPart6s})
            widgets += int(frame->ObjectiveWidgets(kind).size());
        std::printf("run %d%s: %.1f ms to the page shown (%.1f ms laid out), %d questions, %d options, %d widgets, "
                    "page %d high\n",
                    run + 1, run == 0 ? " (cold)" : "", ms, built, questions, radios, widgets,
                    int(frame->State().curTop_AllDisplay));
        // The paper holds 40 questions of three options and 12 objective items.
        if (!bench.Expect(questions == 40 && radios == 120 && widgets == 12,
                          "the page was not laid out whole: " + std::to_string(questions) + " questions, " +
                              std::to_string(radios) + " options, " + std::to_string(widgets) + " widgets"))
            return bench.Exit();
    }
    if (!bench.Positive(times, "empty page to the paper shown"))
        return bench.Exit();
    // Sorts from the second time on, so the cold run stays at index 0.
    std::sort(times.begin() + (times.size() > 1 ? 1 : 0), times.end());
    // Six runs leave five warm times at indexes 1 to 5, and 1 + 5 / 2 picks index 3, the middle
    // one. An even number of warm times gives the upper of the two middle ones.
    const double warm = times.size() > 1 ? times[1 + (times.size() - 1) / 2] : times[0];
    std::printf("median warm: %.1f ms (goal: under 500 ms)\n", warm);
    // exam is declared after frame and so is destroyed before it; clearing the pointer keeps the
    // frame from holding a dead address while it is torn down.
    frame->State().SelectedExamPaper = nullptr;
    return bench.Exit();
}
