#pragma once
// The judges of objective answers and the results that stand for unanswered items, as
// pure functions over the paper records: the question widgets keep only the student's
// answer state and call these, and the runners, the result page, vocendo-server's checks
// and the home module's re-judging share this one copy.
//
// Result objects carry "trueScore" (points earned) and "score" (the percentage of the
// item's full marks, rounded to halves; 0 when the full marks are 0 or less). A question
// whose standard is empty never scores: an empty answer must not equal an empty
// standard.

#include "ExamDataTypeUnit.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// ---- matching and ordering ----------------------------------------------------------

// The matching answer object: LeftLinks[i] is the index of the right item linked to left
// item i, or -1 (missing entries: unlinked). {"left": [{"oid", "ItemString",
// "ItemStringOid", "lineItems": [{"index"}]}], "right": [{"oid", "lineItems"}]}.
QJsonObject GetConnectedResult(const TeduExamConnectionLine& Item, const QList<int>& LeftLinks);
// The ordering answer object: SlotItems[k] is the index of the item put into slot k, or
// -1 for an empty slot. {"userAnswer": orderIds, "userAnswerOid": oids}, each joined by
// one blank, "##" standing for an empty slot.
QJsonObject GetSortedResult(const TeduExamSort& Item, const QList<int>& SlotItems);

// The correct matching as text: "1-B、2-A" (a left item with several partners: "1-A,B").
QString GetStandardConnectionLineSubPart(const TeduExamConnectionLine& Item);
// The correct order as text: the labels joined by "→".
QString GetStandardSortSubPart(const TeduExamSort& Item);

// ---- fill blanks --------------------------------------------------------------------

// A single fill blank judged from the label in each slot (SlotAnswers[i]: the label of
// blank i + 1 as the option gives it, empty when unanswered): "answerDetail",
// "displayDetail", "trueScore", "partType", "origiScore", "score", "guid".
QJsonObject GetFillBlankResult_Single(const TeduExamFillBlank& Item, const QStringList& SlotAnswers);
// A multi fill blank judged from the set of labels on each line (LineAnswers[k]: the
// labels put on line k + 1, each at most once; they are ordered as the widget shows them:
// by their text without dots). The same keys.
QJsonObject GetFillBlankResult_Multi(const TeduExamFillBlank& Item, const QList<QStringList>& LineAnswers);
// The correct answers as text: "1.A、2.B" (single), "1.AC、2.B" (multi, stopping at the
// first blank number without an answer).
QString GetStandardSingleFillBlankSubPart(const TeduExamFillBlank& Item);
QString GetStandardMultiFillBlankSubPart(const TeduExamFillBlank& Item);

// ---- reading ------------------------------------------------------------------------

// The label an option of a reading question shows: its orderId, or "A.", "B." ... by
// position when it has none.
QString ReadUnderstandLabel(const TeduQuestionReadUnderstand& Question, int OptionIndex);
// A reading item judged from the labels of the options chosen per question
// (SelectedLabels[q], in option order; missing entries: none chosen): "partType",
// "guid", "origiScore", "eachorigiScore", "trueScore", "Question": [{"oid",
// "origiScore", "Current", "Standard", "trueScore"}].
QJsonObject GetReadUnderstandResult(const TeduExamReadUnderstand& Item, const QList<QStringList>& SelectedLabels);

// ---- typed answers ------------------------------------------------------------------

// Whether a typed answer is right for one answer text: both are cut into words (runs of
// ASCII letters and digits; everything else only separates), the answer text into
// alternatives at "|"; some alternative must have exactly the answer's words, compared
// without regard to case. False when either text is empty or the answer has no word.
bool CompareAnswerWhole(const QString& Answer, const QString& Standard);

// The typed answers of an item of part 5 (first stage) or 10005 (Typed[q]: what the
// student typed for question q). Fills Record's questions (Current, oid, orderId,
// origiscore, Standard, trueScore, empty voice, QuestionContent), FirstTotalTruescore,
// FirstEachorigiscore, FirstTotalorigiscore, guid, partType and eduExamPart5; Right[q]
// tells whether question q was right. Answer options without an orderId get the letters
// "A", "B" ... in the paper.
void JudgeTypedAnswers(TeduExamPart5& Item, const QStringList& Typed, TeduExamScore_Part5& Record,
                       QList<bool>* Right = nullptr);
// The record of a typed-answer item (10005): the typed answers judged, subtitle, origiscore,
// trueScore and RunSequence set, no second stage.
std::unique_ptr<TeduExamScore_Part5> GetPart6Result(TeduExamPart5& Item, const QStringList& Typed,
                                                    QList<bool>* Right = nullptr);

// ---- standards of the spoken parts ---------------------------------------------------

// Part 2: the orderId of the last of the first five options marked "True" (exactly);
// options among them without an orderId get their letters in the paper first.
QString Part2Standard(TeduQuestion& Question);
// Part 3: the first accepted answer, cut before its first "|".
QString Part3Standard(const TeduQuestion& Question);
// Parts 5 and 10005: every option's text, trimmed, joined by "|"; options without an
// orderId get their letters in the paper first.
QString TypedStandard(TeduQuestion& Question);

// ---- listening and tags -------------------------------------------------------------

// The n-th (from 1) comma-ended number of a tag such as "2,0,1,"; -1 and *Ok false when
// that field is missing or no integer.
int GetArrayIndex(const QString& Text, int N, bool* Ok = nullptr);
// The position of the right option (isRight "TRUE" in any case) of a listening question;
// -1 when it has none or the position does not exist.
int GetRightAnswerIndex(int PartIndex, int SubPartIndex, int QuestionIndex, const TOwnedList<TeduListenPart>& Parts);
int GetRightAnswerIndex(const TeduListenQuestion& Question);

// ---- results of unanswered items -----------------------------------------------------
// One record per item of the type in the whole paper (container order, then item
// order), with the standard answers, empty answers, zero scores and the item's
// RunSequence and titles. Letters given to options without orderId are written back.

TOwnedList<TeduExamScore_Part1> GetPart1NoAnswerResult(TeduExamPaper& Paper);
TOwnedList<TeduExamScore_Part2> GetPart2NoAnswerResult(TeduExamPaper& Paper);
TOwnedList<TeduExamScore_Part3> GetPart3NoAnswerResult(TeduExamPaper& Paper);
TOwnedList<TeduExamScore_Part4> GetPart4NoAnswerResult(TeduExamPaper& Paper);
TOwnedList<TeduExamScore_Part5> GetPart5NoAnswerResult(TeduExamPaper& Paper);
TOwnedList<TeduExamScore_Part5> GetPart6NoAnswerResult(TeduExamPaper& Paper);
// JSON objects with "RunSequence", "Level1Title" (container), "Level2Title" (item),
// "Level1guid", "Level2guid" (and "eachorigiscore" but for matching).
QList<QJsonObject> GetPartConnectionLineNoAnswerResult(const TeduExamPaper& Paper);
QList<QJsonObject> GetPartSortNoAnswerResult(const TeduExamPaper& Paper);
QList<QJsonObject> GetPartFillBlankNoAnswerResult(const TeduExamPaper& Paper);
QList<QJsonObject> GetPartReadUnderstandNoAnswerResult(const TeduExamPaper& Paper);
// Appends one record per listening item to Score's ExamNoAnswerScoreListen_Select.
void GetListenSelectNoAnswerResult(const TeduExamPaper& Paper, TeduExamScore& Score);
