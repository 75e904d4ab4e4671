// The result page of a spoken run on a 60-item paper holding every kind of item (read
// aloud, choice, open answers, topic, retelling, typed answers, listening choice,
// matching, ordering, fill blanks, reading), each answered: the time from the run's
// records to the page shown (the plan, 60 score views with their tables, and the window's
// pending layout and paint events). Printed per run, the first cold, the rest warm, and
// the views' and labels' count. Goal: under 300 ms.
//
//   bench_exam_result_page [--quick] [runs]    (default 6; --quick: 2, one cold and one warm)

#include "BenchRun.h"

#include "ExamFrameKit.h"
#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamScoreViewUnit.h"
#include "ExamUnit.h"
#include "ObjectiveItems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds Count questions whose oid and orderId both start at 1, so items that call this share the
// same question ids and are told apart by guid alone. With Options each question gets answers A, B
// and C; without it the answers array is still there but empty.
QJsonArray Questions(int Count, bool Options)
{
    QJsonArray questions;
    for (int q = 0; q < Count; ++q) {
        QJsonArray answers;
        // The middle answer (a == 1, orderId "B") is the single right one. Answer picks "B" for
        // its choice records, so the two must change together.
        if (Options)
            for (int a = 0; a < 3; ++a)
                answers.append(QJsonObject{{"content", QStringLiteral("Answer %1 of question %2.").arg(a + 1).arg(q + 1)},
                                           {"isRight", a == 1 ? "True" : "False"},
                                           {"orderId", QString(QChar(u'A' + a))}});
        questions.append(QJsonObject{{"content", QStringLiteral("What does the speaker say in the part number %1?").arg(q + 1)},
                                     {"oid", q + 1},
                                     {"orderId", QString::number(q + 1)},
                                     {"answers", answers},
                                     {"rightAnswer", "I like apples|I like pears^^^"},
                                     {"keyWord", "apples|pears^^^"}});
    }
    return questions;
}

// One item of the kind at position Index of the eleven kinds.
QJsonObject Item(int Index)
{
    const QString guid = QStringLiteral("item-%1").arg(Index);
    const QString title = QStringLiteral("第%1题").arg(Index + 1);
    // The paper's 60 items run through the eleven kinds five times with five left over, so cases 0
    // to 4 come up six times and the others five times. Index 57, for example, gives case 2.
    switch (Index % 11) {
    case 0:
        return {{"partType", 1}, {"guid", guid}, {"title", title}, {"origiscore", 10},
                {"text", "Bob lives in Cairo now. My school is not far from my home. Every morning I walk there."}};
    case 1:
        return {{"partType", 2}, {"guid", guid}, {"title", title}, {"eachorigiscore", 2}, {"origiscore", 8},
                {"questions", Questions(4, true)}};
    case 2:
        return {{"partType", 3}, {"guid", guid}, {"title", title}, {"yun", 1}, {"eachorigiscore", 2}, {"origiscore", 6},
                {"questions", Questions(3, false)}};
    case 3:
        return {{"partType", 4}, {"guid", guid}, {"title", title}, {"yun", 1}, {"origiscore", 10},
                {"standard", "Last Sunday I went to the park with my family. We had a picnic and flew a kite."},
                {"rightAnswer", "park^^^picnic|kite^^^"}};
    case 4:
        return {{"partType", 5}, {"guid", guid}, {"title", title}, {"origiscore", 14}, {"eachorigiscore", 1},
                {"repostscore", 10}, {"standard", "Tom likes apples and plays football after school."},
                {"rightAnswer", "Tom^^^apples^^^"}, {"questions", Questions(4, true)}};
    case 5:
        return {{"partType", 10005}, {"guid", guid}, {"title", title}, {"eachorigiscore", 1}, {"origiscore", 4},
                {"questions", Questions(4, true)}};
    // The one kind that comes back already wrapped: the outer object has partType 0 and a title,
    // and the guid sits on the inner object. PaperReply tests for that 0 to avoid wrapping it
    // again.
    case 6: {
        QJsonArray subparts{QJsonObject{{"serialNo", "A"}, {"content", "Dialogue"},
                                        {"questions", QJsonArray{QJsonObject{{"serialNo", "1"}, {"orderNo", 1}, {"content", "Where?"},
                                                                             {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"content", "Home"}, {"isRight", "true"}},
                                                                                                    QJsonObject{{"serialNo", "B."}, {"content", "School"}, {"isRight", "false"}}}}},
                                                                 QJsonObject{{"serialNo", "2"}, {"orderNo", 2}, {"content", "When?"},
                                                                             {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"content", "Now"}, {"isRight", "false"}},
                                                                                                    QJsonObject{{"serialNo", "B."}, {"content", "Later"}, {"isRight", "true"}}}}}}}}};
        return {{"partType", 0}, {"title", title},
                {"content", QJsonArray{QJsonObject{{"partType", 10001}, {"guid", guid}, {"serialNo", "1."}, {"content", "听对话"},
                                                   {"eachScore", 1.5}, {"subparts", subparts}}}}};
    }
    // Three kinds share one builder: remainders 7, 8 and 9 give part types 10002, 10003 and 10004.
    // Index 19 leaves 8, so 10002 + 8 - 7 = 10003.
    case 7:
    case 8:
    case 9:
        return ObjectiveItem(10002 + Index % 11 - 7, guid, title);
    default:
        return {{"partType", 20001}, {"guid", guid}, {"title", title}, {"eachorigiscore", 2}, {"origiscore", 6}, {"isMulti", 0},
                {"content", "Tom and Amy are friends."}, {"questions", Questions(3, true)}};
    }
}

// The paper is turned into reply text rather than handed over as objects, so main can put it
// through the same decoder call as a reply.
QString PaperReply()
{
    QJsonArray content;
    for (int i = 0; i < 60; ++i) {
        // Items in groups of three, so the group titles show once per group.
        QJsonObject item = Item(i);
        // An item that brings its own group goes in unchanged and keeps its own title, as at i =
        // 6. Any other gets a group of its own holding just that item; neighbours share a title
        // through i / 3 + 1, so i = 3, 4 and 5 all give 2.
        if (item.value("partType").toInt() == 0)
            content.append(item);
        else
            content.append(QJsonObject{{"partType", 0}, {"title", QStringLiteral("第%1大题").arg(i / 3 + 1)}, {"content", QJsonArray{item}}});
    }
    // The total of 400 is a literal, not summed from the items, and Answer sets the same number on
    // the score.
    const QJsonObject paper{{"examPaperId", 1}, {"title", "bench"}, {"paperFile", ""}, {"md5Code", ""}, {"totalScore", 400},
                            {"content", content}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"apiCode", 2080}, {"errorCode", 0}, {"items", QJsonArray{paper}}})
                                 .toJson(QJsonDocument::Compact));
}

// Every item answered: its unanswered record (or result) given scores, as the run's.
void Answer(TeduExamPaper& Paper, TeduExamScore& Score)
{
    Score.SetTotolOrigiScore(400);
    Score.GetExamScore_Part1s() = GetPart1NoAnswerResult(Paper);
    for (TeduExamScore_Part1* r : Score.GetExamScore_Part1s()) {
        // The three texts are the sentences of the read-aloud item in Item, and the overall is the
        // mean of their scores: (80 + 85 + 81) / 3 = 82. Keep the sentences in step with that
        // item's text.
        r->Setresult(QStringLiteral(R"({"result":{"overall":82,"details":[{"text":"Bob lives in Cairo now.","score":80},)"
                                    R"({"text":"My school is not far from my home.","score":85},{"text":"Every morning I walk there.","score":81}]}})"));
        r->Setscore(82);
        r->SettrueScore(8);
    }
    Score.GetExamScore_Part2s() = GetPart2NoAnswerResult(Paper);
    for (TeduExamScore_Part2* r : Score.GetExamScore_Part2s())
        for (TeduExamScore_Question* q : r->GetExamScore_Questions())
            q->SetCurrent(QStringLiteral("B"));
    Score.GetExamScore_Part3s() = GetPart3NoAnswerResult(Paper);
    Score.GetExamScore_Part4s() = GetPart4NoAnswerResult(Paper);
    Score.GetExamScore_Part5s() = GetPart5NoAnswerResult(Paper);
    Score.GetExamScore_Part6s() = GetPart6NoAnswerResult(Paper);
    // Unlike the calls around it, this one returns nothing used here and is given Score itself. It
    // must come before the loop, which reads the unanswered records from Score.
    GetListenSelectNoAnswerResult(Paper, Score);
    for (TeduExamScoreListen_Select* r : Score.GetExamNoAnswerScoreListen_Select()) {
        // Each record is copied because the result list takes ownership of what is added; the
        // original stays in the unanswered list, untouched by the new score.
        auto copy = std::make_unique<TeduExamScoreListen_Select>(*r);
        copy->SettrueScore(1.5);
        Score.GetExamScoreListen_Select().Add(std::move(copy));
    }
    Score.GetExamScore_ConnectionLines() = GetPartConnectionLineNoAnswerResult(Paper);
    Score.GetExamScore_FillBlanks() = GetPartFillBlankNoAnswerResult(Paper);
    Score.GetExamScore_ReadUnderstand() = GetPartReadUnderstandNoAnswerResult(Paper);
    for (const TeduExamPart1s* c : Paper.GetExamPart1s())
        for (const TeduExamSort* s : c->GeteduExamSort()) {
            // Every ordering gets the same fixed answer, whatever its right order is. RunSequence
            // is inserted before the append, since the list receives the object as it stands at
            // that moment.
            QJsonObject sorted = s->GetSortedJudgeResult(QJsonObject{{"userAnswer", "A. ## C."}, {"userAnswerOid", "31 ## 33"}});
            sorted.insert(QStringLiteral("RunSequence"), s->GetRunSequence());
            Score.GetExamScore_Sorts().append(sorted);
        }
    // The 8 repeats the trueScore given to each read-aloud record above; change both together.
    Score.SetPart1TrueTotalScore(8 * Score.GetExamScore_Part1s().Count());
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    // A run count that is not a number, zero or negative becomes 1, so times is never empty below.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(6, 2);

    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(PaperReply());
    if (!decoded.Paper) {
        bench.Fail("the paper does not decode: " + decoded.Error.toStdString());
        return bench.Exit();
    }
    // Paper and score must both be in the frame's state before Answer fills them and before the
    // page is built from them.
    frame->State().ExamPaper = std::move(decoded.Paper);
    frame->State().ExamScore = std::make_unique<TeduExamScore>();
    Answer(*frame->State().ExamPaper, *frame->State().ExamScore);
    frame->SetExamPanel(epScore);
    // Drains the events left by switching the panel, so that they are not counted in the cold run.
    QCoreApplication::processEvents();

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        frame->DisplayExamScoreNew();
        // Taken before events are processed, so it covers the building call alone; ms below also
        // includes layout and painting.
        const double built = clock.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
        // repaint paints at once instead of queuing the work, which keeps the painting inside the
        // measured time.
        frame->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        times.push_back(ms);
        int labels = 0;
        // Labels are counted after the clock is read, so the search through the views costs the
        // figure nothing.
        for (TExamScoreView* view : frame->ScoreViews())
            labels += view->findChildren<QLabel*>().size();
        std::printf("run %d%s: %.1f ms to the page shown (%.1f ms built), %zu views, %d labels\n", run + 1,
                    run == 0 ? " (cold)" : "", ms, built, frame->ScoreViews().size(), labels);
        // An empty page would be quick and look like a good time, so it ends the bench as a
        // failure.
        if (!bench.Expect(!frame->ScoreViews().empty() && labels > 0, "the result page shows no score view"))
            return bench.Exit();
    }
    if (!bench.Positive(times, "records to the page shown"))
        return bench.Exit();
    // Sorting starts at the second entry, which keeps the cold run in front and out of the median.
    std::sort(times.begin() + (times.size() > 1 ? 1 : 0), times.end());
    // With 6 runs the warm times are at 1 to 5 and index 1 + 5 / 2 = 3 is their middle; an even
    // number of warm runs takes the upper of the two middle ones. A single run has no warm time,
    // so its cold one is printed.
    const double warm = times.size() > 1 ? times[1 + (times.size() - 1) / 2] : times[0];
    std::printf("median warm: %.1f ms (goal: under 300 ms)\n", warm);
    return bench.Exit();
}
