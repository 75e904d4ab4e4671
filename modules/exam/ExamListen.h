#pragma once
// The listening page's rules without widgets: the tags its controls carry, the options
// the student picked, the placement of a question's options, the marking of a finished
// question, the answer times, and the walk of the one-page listening exam over a paper.
//
// Tags (p part, s sub-part, q question, a option, r right option; indices from 0 within
// the listening parts shown):
//   radio group of a question          "p,s,q"
//   an option's radio                  "p,s,q,a,"
//   a question's answer text (hint)    "p,s,q,r,"
//   a sub-part's title and replay      "p,s,"
//   a question's title                 "p,s,q,"
// The answer handlers and the marking read these back; a tag that does not name an
// existing option is ignored, never trusted as an index.
//
// Pure: nothing here touches a widget, a file or the clock.

#include "ExamDataTypeUnit.h"
#include "ExamResults.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <tuple>

namespace ExamListenTag {
QString Group(int Part, int SubPart, int Question);
QString Answer(int Part, int SubPart, int Question, int Option);
QString Hint(int Part, int SubPart, int Question, int Right);
QString SubPart(int Part, int SubPart);
QString Question(int Part, int SubPart, int Question);
// The comma-ended decimal indices of a tag ("2,0,1," gives 2, 0, 1); empty when any
// field is not a number of 0 or more.
QList<int> Indices(const QString& Tag);
} // namespace ExamListenTag

// ---- the picked options ------------------------------------------------------------------

// The option picked for each listening question, by part record: a page may hold the
// parts of several containers, and a part is the same record wherever it is shown.
class TListenPicks
{
public:
    // Picks option Option of question (SubPart, Question) of Part; false, and nothing
    // changes, when no such option exists.
    bool Pick(const TeduListenPart& Part, int SubPart, int Question, int Option);
    // The option picked, or -1.
    int Picked(const TeduListenPart& Part, int SubPart, int Question) const;
    // The letter shown beside the question: the first character of the picked option's
    // serialNo; empty before a pick.
    QString Letter(const TeduListenPart& Part, int SubPart, int Question) const;
    // For the exam core's scorers.
    TPickedOption Reader() const;
    void Clear() { FPicks.clear(); }
    bool IsEmpty() const { return FPicks.isEmpty(); }

    // A click on an option's radio of one container's parts (its tag "p,s,q,a,"): the part
    // is Parts[p]. The part picked, or null when the tag names no option.
    const TeduListenPart* AnswerRadioClick(const QString& Tag, const TOwnedList<TeduListenPart>& Parts);
    // The same on the one page, where the radio also names its part by guid: the part is
    // the first of that guid in the paper's containers, in order.
    const TeduListenPart* AnswerRadioClick_AllDisplay(const QString& Tag, const QString& PartGuid,
                                                      const TeduExamPaper& Paper);

private:
    using TKey = std::tuple<const TeduListenPart*, int, int>;
    QMap<TKey, int> FPicks;
};

// The listening part of the paper with that guid (containers in order, first match).
const TeduListenPart* FindListenPart(const TeduExamPaper& Paper, const QString& Guid);

// ---- the options of a question -----------------------------------------------------------

struct TListenOption
{
    int TextWidth = 0;    // the option text as the radio's font measures it
    bool HasPicture = false;
    QSize Picture;        // the picture's size when it has one
};

struct TListenOptionPlace
{
    QRect Radio;
    QRect Picture; // 0 x 0 when no option of the question has a picture
};

struct TListenOptionLayout
{
    QList<TListenOptionPlace> Places;
    int Height = 0; // the answer panel's height: the last picture box's bottom
};

namespace ExamListenGeometry {
inline constexpr int RadioHeight = 19;
inline constexpr int RadioExtra = 26;    // the radio's mark and spacing beside its text
inline constexpr int OptionGap = 50;     // between options on one line
inline constexpr int FitReserve = 22;    // what a following option needs besides its text
inline constexpr int BlankBox = 100;     // a pictureless option's box beside pictured ones
inline constexpr int LineGap = 5;        // between lines of radios without pictures
inline constexpr int PictureGap = 10;    // between a radio and its picture, and below it
} // namespace ExamListenGeometry

// Places the options of one question in an answer panel PanelWidth wide: the first at
// (0, 0); each next one on the same line, OptionGap after the one before, when its text
// still fits, else at the start of a new line below the one before. A radio is as wide
// as its text + RadioExtra, or as its picture when that is wider. When some option of the
// question has a picture every option gets a box under its radio (a pictureless one a
// blank BlankBox square, so the rows stay aligned), and a new line starts below the
// boxes; otherwise the boxes are 0 x 0.
TListenOptionLayout LayoutListenOptions(const QList<TListenOption>& Options, int PanelWidth);

// ---- marking -----------------------------------------------------------------------------

struct TListenMark
{
    bool Right = false;  // the picked option is the right one
    QString Sign;        // "√" or "×"
    int RightOption = -1; // shown green when >= 0
    int WrongPicked = -1; // a picked option that is not the right one: shown red
};
// A question that has no right option, or was not answered, is wrong.
TListenMark MarkListenQuestion(const TeduListenQuestion& Question, int Picked);

// ---- answer times ------------------------------------------------------------------------

// Whole seconds of an audio length, rounded up (12.2 gives 13, 30.0 gives 30); a length
// that cannot be measured (below 0) counts 0.
int CeilSeconds(double Seconds);
// The old-format paper's answer time: every part's audio rounded up, plus the reserve.
inline constexpr int ListenAnswerReserve = 60;
int OldListenAnswerSeconds(const QList<double>& PartSeconds);

// ---- the one-page walk -------------------------------------------------------------------

// One thing the one page lays out and plays, in running order.
struct TListenPageStep
{
    int Container = 0;
    int PartType = 0; // ExamPartType: Listen, Matching, Ordering, FillBlank or Typed
    int Item = -1;    // the item's index in its list; -1 for a container's listening list
    int RunSequence = 0;
    // The container's visit of this pass begins here (its instruction audio plays, its
    // time counts).
    bool VisitStart = false;
    // The first of this type in the visit: the container's header goes before it.
    bool TypeStart = false;

    bool operator==(const TListenPageStep& Other) const
    {
        return Container == Other.Container && PartType == Other.PartType && Item == Other.Item &&
               RunSequence == Other.RunSequence && VisitStart == Other.VisitStart && TypeStart == Other.TypeStart;
    }
};

// The walk over the paper's running positions: passes over the containers in order, in
// each the listening list (taken whole when its first part stands at the position), then
// the matching, ordering, fill-blank and typed-answer items (each taken when it stands at
// the position; several of one type in one container each in turn). A pass that takes
// nothing moves the position to the lowest one an item not yet taken holds, or ends the
// walk, so the walk always ends and takes every item once, whatever its numbering. Items this page does not run (reading,
// spoken) are passed over; PassedOver gets a line for each.
QList<TListenPageStep> ListenPageWalk(const TeduExamPaper& Paper, QStringList* PassedOver = nullptr);
