#pragma once
// The result page of a run as data: the two headline figures, and for every running
// position the rows (score views) it shows, each with its titles, its total and the
// cells of its table, so the page's rules are tested without widgets and the views only
// lay out what the plan says.
//
// Positions are walked from 0 to TotalCountPart - 1; at each, the kinds in this order:
// part 1, 2, 3, 4, 5, 10005, listening choice, matching, ordering, fill blank, reading.
// The spoken kinds and listening choice walk the unanswered records of the paper at that
// position and show the judged record of the same position when there is one (part 1
// only when its engine result holds a sentence with text); the objective kinds pick the
// last judged and unanswered results of the position. The headline figures are the
// trueScore and score the run sends (ExamHeadline).
//
// Title rule: a row of an item with a group title shows that title only when it differs
// from the title of the row before (so a group's title stands once, above its first
// row) and the item's title as subtitle; a row without a group title shows the item's
// title as its title.

#include "ExamDataTypeUnit.h"

#include <QList>
#include <QString>

enum class TScoreKind {
    Part1,       // TPartADisplayScoreFrame: a sentence table
    Part2,       // the rest: TPartBDisplayScoreChoiceFrame, a question table
    Part3,
    Part4,
    Part5,
    Part6,       // typed answers (10005)
    ListenSelect,
    Matching,
    Ordering,
    FillBlank,
    Reading
};

// One sentence of a part-1 row.
struct TScoreSentence
{
    QString Text;
    QString Score;
};

// One table row of the other kinds.
struct TScoreCell
{
    QString OrderId;
    QString RightAnswer;
    QString MyAnswer;
    QString Score;
    // Matching: an answer shown as "<SplitLeft> → <answer>" beside the row's (then empty)
    // answer cell; an answer that is blank is not shown.
    bool Split = false;
    QString SplitLeft;
    QString SplitRight;
    QString SplitMine;
};

struct TScoreRow
{
    TScoreKind Kind = TScoreKind::Part1;
    int RunSequence = 0;
    // The judged record or result was shown (false: the unanswered one).
    bool Answered = false;
    // The title is set on the view (TitleSet) with this text, and the subtitle.
    bool TitleSet = false;
    QString Title;
    QString SubTitle;
    // The total-score label.
    QString TotalScore;
    // Part 1: its sentences; ReferenceLines when they are the passage's lines (no engine
    // result to show), each scored "0".
    QList<TScoreSentence> Sentences;
    bool ReferenceLines = false;
    // The other kinds: the table rows.
    QList<TScoreCell> Cells;
    // Parts 4 and 5: the model text under the table ("范文"); empty without one.
    QString ReferTitle;
    QString ReferContent;
};

struct TScorePage
{
    double TrueScore = 0; // 卷面得分
    double Score = 0;     // 百分制得分
    // Some rows wait for the teacher's marks: the figures count only the rest so far.
    bool Provisional = false;
    QList<TScoreRow> Rows;
};

// What a row that waits for the teacher's marks shows in place of its total and its
// scores: the teacher's results table says the same of such a sheet.
inline constexpr char16_t AwaitingMarksText[] = u"未阅卷";

// The page of a run. The unanswered records are built from Paper (answer letters that
// options lack are written into it), and Score's unanswered listening records
// (ExamNoAnswerScoreListen_Select) are made afresh. AwaitingMarks: the run's answers to
// questions (part 3) and its talks (part 4) go to the teacher for marking (the
// submission's humanScore -1); their rows show AwaitingMarksText instead of the 0 the
// machine gave them, and the page is provisional.
TScorePage ExamScorePlan(TeduExamPaper& Paper, TeduExamScore& Score, bool AwaitingMarks = false);

// A number as the page shows it: 37.5, 40.
QString ScoreNumberText(double Value);
