/*
 * Builds the rows of a score page from a paper and the score record of its run. TPlanner makes the
 * unanswered records of the paper, walks the running positions and, at each one, lets the judged
 * record replace or complete the unanswered one before turning it into a row with cells or
 * sentences. Rows are therefore made in running order, which the title grouping in NewRow relies
 * on. ExamScorePlan runs the planner and then, while marks are awaited, overwrites the scores of
 * the part 3 and part 4 rows. The unanswered listening records are kept in the score object
 * itself, so building a page changes it.
 */
#include "ExamScorePlan.h"

#include "ExamJsonText.h"
#include "ExamJudges.h"
#include "ExamKeys.h"
#include "ExamResults.h"

#include "JsonText.h"
#include "JsonValues.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <type_traits>

QString ScoreNumberText(double Value)
{
    return GeneralNumberText(Value);
}

namespace {

// One final "." dropped.
QString DropTrailingDot(const QString& Text)
{
    return Text.endsWith(QLatin1Char('.')) ? Text.chopped(1) : Text;
}

// Takes out every dot, not just a final one: "a.m." becomes "am". The text is passed by value, so
// the caller's string stays as it was.
QString RemoveDots(QString Text)
{
    return Text.remove(QLatin1Char('.'));
}

TScoreCell Cell(const QString& OrderId, const QString& Right, const QString& Mine, const QString& Score)
{
    TScoreCell cell;
    cell.OrderId = OrderId;
    cell.RightAnswer = Right;
    cell.MyAnswer = Mine;
    cell.Score = Score;
    return cell;
}

// A member read as text (a number in its decimal form).
QString Text(const QJsonObject& Object, QLatin1String Key)
{
    return JsonValueText(Object.value(Key));
}

// Good for one Build: the rows are moved out at its end and the last title is carried from row to
// row. It holds references, so the paper and the score must outlive it.
class TPlanner
{
public:
    TPlanner(TeduExamPaper& Paper, TeduExamScore& Score) : FPaper(Paper), FScore(Score) {}

    TScorePage Build()
    {
        TScorePage page;
        const TExamHeadline headline = ExamHeadline(FScore);
        page.TrueScore = headline.TrueScore;
        page.Score = headline.Score;

        // The unanswered records stand for every item of the paper.
        const auto none1 = GetPart1NoAnswerResult(FPaper);
        const auto none2 = GetPart2NoAnswerResult(FPaper);
        const auto none3 = GetPart3NoAnswerResult(FPaper);
        const auto none4 = GetPart4NoAnswerResult(FPaper);
        const auto none5 = GetPart5NoAnswerResult(FPaper);
        const auto none6 = GetPart6NoAnswerResult(FPaper);
        // Cleared first so that records left by an earlier build cannot come up again as rows.
        FScore.GetExamNoAnswerScoreListen_Select().Clear();
        GetListenSelectNoAnswerResult(FPaper, FScore);
        const QList<QJsonObject> noneMatching = GetPartConnectionLineNoAnswerResult(FPaper);
        const QList<QJsonObject> noneSort = GetPartSortNoAnswerResult(FPaper);
        const QList<QJsonObject> noneFill = GetPartFillBlankNoAnswerResult(FPaper);
        const QList<QJsonObject> noneReading = GetPartReadUnderstandNoAnswerResult(FPaper);

        // Each position is offered to every kind in turn, so the order of the blocks below matters
        // only when two kinds claim the same position. In the record-based kinds the unanswered
        // record opens the row: a judged record without an unanswered one at its position is not
        // shown.
        for (int q = 0; q < FPaper.GetTotalCountPart(); ++q) {
            for (const TeduExamScore_Part1* none : none1)
                if (none->GetRunSequence() == q)
                    Part1(*none, Judged(FScore.GetExamScore_Part1s(), q));
            for (const TeduExamScore_Part2* none : none2)
                if (none->GetRunSequence() == q)
                    Questions(TScoreKind::Part2, Judged(FScore.GetExamScore_Part2s(), q), *none);
            for (const TeduExamScore_Part3* none : none3)
                if (none->GetRunSequence() == q)
                    Questions(TScoreKind::Part3, Judged(FScore.GetExamScore_Part3s(), q), *none);
            for (const TeduExamScore_Part4* none : none4)
                if (none->GetRunSequence() == q)
                    Part4(Judged(FScore.GetExamScore_Part4s(), q), *none);
            for (const TeduExamScore_Part5* none : none5)
                if (none->GetRunSequence() == q)
                    Questions(TScoreKind::Part5, Judged(FScore.GetExamScore_Part5s(), q), *none);
            // Part 6 uses the part 5 record type, so only the kind passed on tells the two apart
            // in Questions.
            for (const TeduExamScore_Part5* none : none6)
                if (none->GetRunSequence() == q)
                    Questions(TScoreKind::Part6, Judged(FScore.GetExamScore_Part6s(), q), *none);
            for (const TeduExamScoreListen_Select* none : FScore.GetExamNoAnswerScoreListen_Select())
                if (none->GetRunSequence() == q)
                    ListenSelect(Judged(FScore.GetExamScoreListen_Select(), q), *none);
            Matching(FScore.GetExamScore_ConnectionLines(), noneMatching, q);
            Ordering(FScore.GetExamScore_Sorts(), noneSort, q);
            FillBlank(FScore.GetExamScore_FillBlanks(), noneFill, q);
            Reading(FScore.GetExamScore_ReadUnderstand(), noneReading, q);
        }
        page.Rows = std::move(FRows);
        return page;
    }

private:
    // The first record at the position wins, unlike LastAt, where the last one does. Null means
    // that the position has no judged record.
    template <class TRecord>
    static const TRecord* Judged(const TOwnedList<TRecord>& Records, int RunSequence)
    {
        for (const TRecord* r : Records)
            if (r->GetRunSequence() == RunSequence)
                return r;
        return nullptr;
    }

    // The last result object of a position, or an empty object.
    static QJsonObject LastAt(const QList<QJsonObject>& Results, int RunSequence)
    {
        QJsonObject found;
        // An object without a position reads as -1 and matches nothing, since positions start at
        // 0. The loop runs on after a match so that a later result replaces an earlier one.
        for (const QJsonObject& o : Results)
            if (JsonInt(o, ExamKey::RunSequence, -1) == RunSequence)
                found = o;
        return found;
    }

    // Shows a first-level title once per group: two rows in a row with Level1 "A" get the title
    // "A" on the first only, and each has its own subtitle. Without a Level1 the second-level
    // title moves up and the remembered title is emptied, so a following "A" row shows its title
    // again. The returned reference points into FRows and must not be used after the next NewRow,
    // whose append may move the rows.
    TScoreRow& NewRow(TScoreKind Kind, int RunSequence, bool Answered, const QString& Level1, const QString& Level2)
    {
        TScoreRow row;
        row.Kind = Kind;
        row.RunSequence = RunSequence;
        row.Answered = Answered;
        if (!Level1.isEmpty()) {
            if (Level1 != FLastTitle) {
                row.TitleSet = true;
                row.Title = Level1;
            }
            row.SubTitle = Level2;
        } else {
            row.TitleSet = true;
            row.Title = Level2;
        }
        FLastTitle = Level1;
        FRows.append(row);
        return FRows.last();
    }

    // ---- part 1 ----

    // The engine result's sentences: "result" (an object or its JSON text) with a
    // "details" array. Absent: Ok false.
    static QJsonArray ResultDetails(const QString& Result, bool* HasResult)
    {
        *HasResult = false;
        QJsonObject outer, inner;
        // Text that is not JSON, a missing "result" and a "result" that is not an object all end
        // here with HasResult false, which tells Part1 to treat the text as a plain passage.
        if (!ParseJsonObject(Result, &outer) || Text(outer, ExamKey::result).isEmpty() ||
            !ReadJsonObject(outer.value(ExamKey::result), &inner))
            return {};
        *HasResult = true;
        // Missing details leave the array empty while HasResult is already true, so the caller can
        // tell an engine result without sentences from no engine result.
        QJsonArray details;
        ReadJsonArray(inner.value(ExamKey::details), &details);
        return details;
    }

    // One sentence with text is enough. Part1 uses this to decide whether a judged record counts
    // as an answer at all.
    static bool HasSentenceText(const QString& Result)
    {
        bool hasResult = false;
        for (const QJsonValue& v : ResultDetails(Result, &hasResult))
            if (!JsonString(v.toObject(), ExamKey::text).isEmpty())
                return true;
        return false;
    }

    // A judged record whose engine result has no sentence text is passed over for the unanswered
    // one, so the row then shows the unanswered titles and content and counts as not answered.
    void Part1(const TeduExamScore_Part1& None, const TeduExamScore_Part1* Judged)
    {
        const bool answered = Judged && HasSentenceText(Judged->Getresult());
        const TeduExamScore_Part1& value = answered ? *Judged : None;
        TScoreRow& row = NewRow(TScoreKind::Part1, None.GetRunSequence(), answered, value.Gettitle(), value.Getsubtitle());
        row.TotalScore = QStringLiteral("0");
        const QString result = value.Getresult();
        if (result.trimmed().isEmpty())
            return; // "0" without details
        // The engine score is out of 100 and is scaled to the item's full marks: 83 on an item
        // worth 10 is 8.3, shown as 8.5.
        row.TotalScore = ScoreNumberText(RoundToHalves(value.Getorigiscore() * value.Getscore() / 100));
        bool hasResult = false;
        const QJsonArray details = ResultDetails(result, &hasResult);
        if (hasResult) {
            // A result without sentences shows none.
            for (const QJsonValue& v : details) {
                const QJsonObject o = v.toObject();
                row.Sentences.append({JsonString(o, ExamKey::text).trimmed(), Text(o, ExamKey::score)});
            }
            return;
        }
        // No engine result to show: the passage line by line, scored 0.
        row.ReferenceLines = true;
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        // Blank lines are skipped below, so "One.", an empty line and "Two." give two sentences.
        for (const QString& line : result.split(lineBreak)) {
            const QString shown = line.trimmed();
            if (!shown.isEmpty())
                row.Sentences.append({shown, QStringLiteral("0")});
        }
    }

    // ---- parts 2, 3, 5 and 10005: the questions of the judged record, then those of
    // the unanswered record it lacks ----

    template <class TRecord>
    void Questions(TScoreKind Kind, const TRecord* Judged, const TRecord& None)
    {
        // The titles, the total and the first questions come from the judged record when there is
        // one; the position comes from the unanswered record in either case.
        const TRecord& value = Judged ? *Judged : None;
        const auto& answered = value.GetExamScore_Questions();
        const auto& all = None.GetExamScore_Questions();
        // Only part 3 drops a row without questions; the other kinds still show their titles and
        // total.
        if (Kind == TScoreKind::Part3 && answered.IsEmpty() && all.IsEmpty())
            return;
        TScoreRow& row = NewRow(Kind, None.GetRunSequence(), Judged != nullptr, value.Gettitle(), value.Getsubtitle());
        row.TotalScore = ScoreNumberText(value.GettrueScore());
        QList<const TeduExamScore_Question*> questions;
        for (const TeduExamScore_Question* q : answered)
            questions << q;
        // Questions are matched by place, not by id: with 2 judged of 5, the unanswered ones at
        // indices 2, 3 and 4 are added. This relies on the judged record holding the leading
        // questions in the paper's order. With as many judged as there are questions, nothing is
        // added.
        for (int i = answered.Count(); i < all.Count(); ++i)
            questions << all[i];
        for (const TeduExamScore_Question* q : questions) {
            TScoreCell cell;
            cell.OrderId = q->GetorderId();
            // For part 3 the standard answer keeps its final dot and the student's answer is left
            // unset; the other kinds lose one final dot on both sides.
            if (Kind == TScoreKind::Part3) {
                cell.RightAnswer = q->GetStandard();
            } else {
                cell.RightAnswer = DropTrailingDot(q->GetStandard());
                cell.MyAnswer = DropTrailingDot(q->GetCurrent());
            }
            cell.Score = ScoreNumberText(q->GettrueScore());
            row.Cells.append(cell);
        }
        // The compile-time test keeps the part 5 getters out of the instances for other record
        // types. The kind is tested again inside because part 6 shares the type and gets neither
        // the extra cell nor the model answer.
        if constexpr (std::is_same_v<TRecord, TeduExamScore_Part5>) {
            if (Kind == TScoreKind::Part5) {
                TScoreCell retell;
                retell.OrderId = QStringLiteral("转述得分");
                retell.Score = ScoreNumberText(value.GetSecondTotalTruescore());
                row.Cells.append(retell);
                Refer(row, value.Getstandard());
            }
        }
    }

    // Without a standard text both fields stay unset, so no heading appears above nothing.
    static void Refer(TScoreRow& Row, const QString& Standard)
    {
        if (Standard.isEmpty())
            return;
        Row.ReferTitle = QStringLiteral("范文");
        Row.ReferContent = Standard;
    }

    // This record is not split into questions, so the row has a single cell that repeats the
    // total.
    void Part4(const TeduExamScore_Part4* Judged, const TeduExamScore_Part4& None)
    {
        const TeduExamScore_Part4& value = Judged ? *Judged : None;
        TScoreRow& row = NewRow(TScoreKind::Part4, None.GetRunSequence(), Judged != nullptr, value.Gettitle(),
                                value.Getsubtitle());
        row.TotalScore = ScoreNumberText(value.GettrueScore());
        TScoreCell cell;
        cell.OrderId = QStringLiteral("此部分");
        cell.Score = ScoreNumberText(value.GettrueScore());
        row.Cells.append(cell);
        Refer(row, value.Getstandard());
    }

    // ---- listening choice ----

    void ListenSelect(const TeduExamScoreListen_Select* Judged, const TeduExamScoreListen_Select& None)
    {
        const TeduExamScoreListen_Select& value = Judged ? *Judged : None;
        // The serial number is put in front of the subtitle to make the second-level title; if the
        // first level is empty, NewRow shows this joined text as the title.
        TScoreRow& row = NewRow(TScoreKind::ListenSelect, None.GetRunSequence(), Judged != nullptr, value.Gettitle(),
                                value.GetserialNo() + value.Getsubtitle());
        row.TotalScore = ScoreNumberText(value.GettrueScore());
        QJsonObject detail;
        QJsonArray questions;
        // A detail that does not parse leaves the questions empty, and the row then has its titles
        // and total but no cells.
        if (ParseJsonObject(value.GetanswerDetail(), &detail))
            ReadJsonArray(detail.value(ExamKey::answerDetail), &questions);
        for (const QJsonValue& v : questions) {
            const QJsonObject o = v.toObject();
            row.Cells.append(Cell(JsonString(o, ExamKey::serialNo), DropTrailingDot(JsonString(o, ExamKey::rightAnswer)),
                              DropTrailingDot(JsonString(o, ExamKey::userAnswer)), Text(o, ExamKey::score)));
        }
    }

    // ---- the objective kinds ----

    void Matching(const QList<QJsonObject>& Judged, const QList<QJsonObject>& None, int Q)
    {
        QJsonObject chosen = LastAt(Judged, Q);
        bool answered = !chosen.isEmpty();
        // A judged result counts only if it has an answer detail. Otherwise the unanswered result
        // takes over completely, with its titles and total, and the row is marked unanswered.
        if (Text(chosen, ExamKey::answerDetail).isEmpty()) {
            chosen = LastAt(None, Q);
            answered = false;
        }
        // Neither result has a detail, so this position belongs to another kind or has nothing to
        // show. Leaving before NewRow matters, as that would already add a row and change the
        // remembered title.
        if (Text(chosen, ExamKey::answerDetail).isEmpty())
            return;
        TScoreRow& row = NewRow(TScoreKind::Matching, Q, answered, JsonString(chosen, ExamKey::Level1Title),
                                JsonString(chosen, ExamKey::Level2Title));
        row.TotalScore = ScoreNumberText(JsonDouble(chosen, ExamKey::trueScore));
        QJsonArray lines;
        ReadJsonArray(chosen.value(ExamKey::answerDetail), &lines);
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject o = lines.at(i).toObject();
            const QString orderNo = JsonString(o, ExamKey::orderNo);
            TScoreCell cell;
            // Lines without an order number are numbered from 1 by their place.
            cell.OrderId = orderNo.isEmpty() ? QString::number(i + 1) : orderNo;
            cell.Score = ScoreNumberText(JsonDouble(o, ExamKey::score));
            const QString right = DropTrailingDot(JsonString(o, ExamKey::rightAnswer));
            const QString mine = DropTrailingDot(JsonString(o, ExamKey::userAnswer));
            // A line with a right answer is shown as a pair: order number "1." with right answer
            // "B." gives "1" on the left and "B" on the right, while OrderId keeps "1.". A line
            // without one falls back to the ordinary answer fields.
            if (!right.trimmed().isEmpty()) {
                cell.Split = true;
                cell.SplitLeft = DropTrailingDot(orderNo);
                cell.SplitRight = right;
                cell.SplitMine = mine.trimmed().isEmpty() ? QString() : mine;
            } else {
                cell.RightAnswer = right;
                cell.MyAnswer = mine;
            }
            row.Cells.append(cell);
        }
    }

    void FillBlank(const QList<QJsonObject>& Judged, const QList<QJsonObject>& None, int Q)
    {
        QJsonObject chosen = LastAt(Judged, Q);
        bool answered = true;
        // Works as in Matching but on the display detail: a judged result without it, or no judged
        // result, gives way to the unanswered one.
        if (Text(chosen, ExamKey::displayDetail).isEmpty()) {
            chosen = LastAt(None, Q);
            answered = false;
        }
        if (Text(chosen, ExamKey::displayDetail).isEmpty())
            return;
        TScoreRow& row = NewRow(TScoreKind::FillBlank, Q, answered, JsonString(chosen, ExamKey::Level1Title),
                                JsonString(chosen, ExamKey::Level2Title));
        row.TotalScore = ScoreNumberText(JsonDouble(chosen, ExamKey::trueScore));
        QJsonArray lines;
        ReadJsonArray(chosen.value(ExamKey::displayDetail), &lines);
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject o = lines.at(i).toObject();
            row.Cells.append(Cell(QString::number(i + 1), RemoveDots(JsonString(o, ExamKey::standard)),
                              RemoveDots(JsonString(o, ExamKey::userAnswer)), Text(o, ExamKey::score)));
        }
    }

    void Ordering(const QList<QJsonObject>& Judged, const QList<QJsonObject>& None, int Q)
    {
        // The unanswered result holds the right order and the titles, so it decides whether there
        // is a row and how many cells it has. The judged result adds only the given order and the
        // total.
        const QJsonObject standard = LastAt(None, Q);
        const QJsonObject answered = LastAt(Judged, Q);
        if (!standard.contains(ExamKey::rightAnswer))
            return;
        TScoreRow& row = NewRow(TScoreKind::Ordering, Q, !answered.isEmpty(), JsonString(standard, ExamKey::Level1Title),
                                JsonString(standard, ExamKey::Level2Title));
        row.TotalScore = ScoreNumberText(JsonDouble(answered, ExamKey::trueScore));
        QJsonObject given;
        ReadJsonObject(answered.value(ExamKey::answerDetail), &given);
        // Split at every single blank, as the answer was written.
        const QStringList tokens = JsonString(given, ExamKey::userAnswer).split(QLatin1Char(' '));
        QJsonArray order;
        ReadJsonArray(standard.value(ExamKey::rightAnswer), &order);
        const QString each = Text(standard, ExamKey::eachorigiscore);
        // Runs over the right order: tokens beyond it are ignored, and places beyond the tokens
        // get an empty answer.
        for (int i = 0; i < order.size(); ++i) {
            TScoreCell cell;
            cell.OrderId = QString::number(i + 1);
            cell.RightAnswer = DropTrailingDot(JsonString(order.at(i).toObject(), ExamKey::orderId));
            const QString token = i < tokens.size() ? tokens.at(i) : QString();
            // "##" marks a place left open and is shown as empty; it still takes up its place, so
            // the tokens after it stay lined up.
            cell.MyAnswer = token == QLatin1String("##") ? QString() : DropTrailingDot(token);
            // The cell score is worked out here by comparison. With right order B, C, A, the
            // answer "B ## A" and 1 point each, the cells get 1, 0 and 1. An empty right answer
            // never scores, or it would match an open place.
            cell.Score = !cell.RightAnswer.isEmpty() && cell.RightAnswer == cell.MyAnswer ? each : QStringLiteral("0");
            row.Cells.append(cell);
        }
    }

    void Reading(const QList<QJsonObject>& Judged, const QList<QJsonObject>& None, int Q)
    {
        const QJsonObject standard = LastAt(None, Q);
        const QJsonObject answered = LastAt(Judged, Q);
        // Questions are taken from the judged result only if it has some; otherwise the paper's
        // own are shown and the row counts as unanswered.
        const bool useAnswered = !Text(answered, ExamKey::Question).isEmpty();
        const QJsonObject& shown = useAnswered ? answered : standard;
        if (Text(shown, ExamKey::Question).isEmpty())
            return;
        // The paper's titles are preferred even for an answered item; the judged ones serve only
        // when the paper has no result at this position.
        const QJsonObject& titles = standard.isEmpty() ? answered : standard;
        TScoreRow& row = NewRow(TScoreKind::Reading, Q, useAnswered, JsonString(titles, ExamKey::Level1Title),
                                JsonString(titles, ExamKey::Level2Title));
        row.TotalScore = ScoreNumberText(JsonDouble(answered, ExamKey::trueScore));
        QJsonArray questions;
        ReadJsonArray(shown.value(ExamKey::Question), &questions);
        for (const QJsonValue& v : questions) {
            const QJsonObject o = v.toObject();
            row.Cells.append(Cell(QString::number(JsonInt64(o, ExamKey::oid)), RemoveDots(JsonString(o, ExamKey::Standard)),
                              RemoveDots(JsonString(o, ExamKey::Current)), ScoreNumberText(JsonDouble(o, ExamKey::trueScore))));
        }
    }

    TeduExamPaper& FPaper;
    TeduExamScore& FScore;
    // The first-level title of the row made last; empty at the start and after a row without one.
    QString FLastTitle;
    QList<TScoreRow> FRows;
};

} // namespace

// Only the rows of parts 3 and 4 are touched when marks are awaited; the page's two headline
// figures stay as ExamHeadline gave them.
TScorePage ExamScorePlan(TeduExamPaper& Paper, TeduExamScore& Score, bool AwaitingMarks)
{
    TScorePage page = TPlanner(Paper, Score).Build();
    if (!AwaitingMarks)
        return page;
    const QString waiting = QString::fromUtf16(AwaitingMarksText);
    for (TScoreRow& row : page.Rows) {
        if (row.Kind != TScoreKind::Part3 && row.Kind != TScoreKind::Part4)
            continue;
        // No mark exists yet: a 0 here would read as the answer's mark.
        row.TotalScore = waiting;
        for (TScoreCell& cell : row.Cells)
            cell.Score = waiting;
        // Set only when such a row exists, so a paper without parts 3 and 4 is not marked
        // provisional here even if AwaitingMarks is true.
        page.Provisional = true;
    }
    return page;
}
