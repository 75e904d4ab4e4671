#pragma once
// Spoken answers judged by a grade engine, without the engine: the texts each kind of
// engine is given for each part type, reading an engine's result, the points of a
// result on its score record, the pending judgement mark, and which answers are still
// pending. The exam module's runners and its re-judging, and the home module's
// re-judging of stored results, share this one copy.
//
// A pending answer has a recording (RecordVoiceFile: the full path of its MP3) and the
// reference the engine was given (EngineJudgeContent), but no engine result yet.

#include "CommonConst.h"
#include "ExamDataTypeUnit.h"

#include <QString>

#include <functional>

// ---- reading results ------------------------------------------------------------------

// The "overall" of an engine result, whose "result" may hold an object or the JSON text
// of one; 0 when there is none. An unreadable text gives 0 and the log line
// "error:GetPart1TrueScore".
double GetPart1Score(const QString& Result);
// A choice's text as options are matched by it: stripped of trailing characters that
// are not ASCII letters, trimmed and upper-cased ("b." and "B" are one answer).
QString ChoiceKey(const QString& Text);
// The orderId of the first answer of Question whose content equals the recognised text
// by their ChoiceKeys; empty when nothing matches, and for a recognised text whose key is
// empty (nothing said, or no letter in it: it names no option).
QString GetAnswerOrderID(const QString& Recognized, const TeduQuestion& Question);

// ---- what the engines are given -------------------------------------------------------

// A question as the exam page shows it: its label and its text, with ". " between them
// when the label ends in a letter or digit ("1" and "What?" give "1. What?", "2." and
// "Why?" give "2.Why?").
QString QuestionText(const QString& OrderId, const QString& Content);
// Part 1: the passage as the page's memo shows it: eight blanks, then the text with its
// line breaks removed and a blank after punctuation.
QString Part1MemoText(const QString& Text);
// Part 1, the bridge-backed engine: the passage as the page shows it (eight blanks, the
// text with its line breaks removed and a blank after punctuation) with every "..." one
// blank.
QString Part1BridgeReference(const QString& Text);
// Part 1, the cloud evaluator: the passage with every sentence end marked (AddEnter).
QString Part1CloudContent(const QString& Text);
// Part 2: the contents of the question's first five answers, joined by "|" (bridge) or
// by the two characters backslash and "n" (cloud).
QString Part2BridgeReference(const TeduQuestion& Question);
QString Part2CloudContent(const TeduQuestion& Question);
// Part 3, the bridge-backed engine's keywords: the question's keyword groups, or "6"
// when it has none.
QString Part3BridgeKeywords(const TeduQuestion& Question);

// ---- points of a result ---------------------------------------------------------------

// Part 1: result, score (the overall rounded to halves) and trueScore (that share of
// origiscore, rounded to halves).
void ApplyPart1Result(TeduExamScore_Part1& Record, const QString& Result);
// Part 2: the points of a recognised label: Each when Standard and Label are both
// non-empty and equal, else 0.
double Part2Points(const QString& Standard, const QString& Label, double Each);
// Part 2 judged again from its stored recording (at a run's end or by the home page's
// re-send): Each when the label equals Standard, an empty one included (an item without a
// right option is answered rightly by naming none), else 0.
double RejudgedPart2Points(const QString& Standard, const QString& Label, double Each);
// Parts 3, 4 and 5: the points of an open-answer result on FullMarks (its lines score
// rounded to halves as a share of FullMarks).
double OpenAnswerPoints(const QString& Result, double FullMarks);

// ---- pending answers ------------------------------------------------------------------

// Whether the answer still waits for its engine result: both RecordVoiceFile and
// EngineJudgeContent are set and the file exists.
bool IsPendingAnswer(const QString& RecordVoiceFile, const QString& EngineJudgeContent);
// Every pending answer of a run's score record, in the order they are judged again:
// part-1 records, part-2 questions, part-3 questions of machine-scored items, part-4
// records of machine-scored items, part-5 records (part 10005 and the objective parts
// never wait for an engine).
struct TPendingAnswers
{
    QList<TeduExamScore_Part1*> Part1;
    QList<QPair<TeduExamScore_Part2*, TeduExamScore_Question*>> Part2;
    QList<QPair<TeduExamScore_Part3*, TeduExamScore_Question*>> Part3;
    QList<TeduExamScore_Part4*> Part4;
    QList<TeduExamScore_Part5*> Part5;
    int Count() const { return int(Part1.size() + Part2.size() + Part3.size() + Part4.size() + Part5.size()); }
};
TPendingAnswers PendingAnswers(const TeduExamScore& Score);
// Their number (GetCountAgainJudge).
int GetCountAgainJudge(const TeduExamScore& Score);
