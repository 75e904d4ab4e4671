#pragma once
// TFrameMyConnectionLine: the widget of one objective question on the listening page
// (786 wide at design size): its title, description and prompt on top, then the answer
// area of its kind: matching (two rows of cards linked by lines), ordering (cards and
// numbered slots with arrows between them), fill blanks (sentences with slots and the
// options, or lines with answer boxes) and typed answers (a TExam10005). A hidden replay
// button sits at the top right for the runner to show.
//
// The answer state lives in the models of ExamWidgetModels.h; the widget draws them and
// forwards clicks to them; the answer objects and standards are the exam core's
// (ExamJudges.h) over the paper's records, which must outlive the widget. Once editing
// is off (SetAllowEdit false) every click does nothing. Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamWidgetKit.h"
#include "ExamWidgetModels.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPainter;
class QPushButton;
class TBlankFill_New;
class TExam10005;
class TFrameClicks;
class TFrameExamImage;
class TFrameMultiFillBlank;
class TMySortEditFrame;
class TRectangle;

class TFrameMyConnectionLine : public QWidget
{
public:
    static constexpr int FrameWidth = 786;
    static constexpr int FrameHeight = 270;
    static constexpr int LabelLeft = 30;
    static constexpr int LabelFontPx = 14;

    TFrameMyConnectionLine(QWidget* Parent, const TExamWidgetSources& Sources);
    ~TFrameMyConnectionLine() override;

    // ---- the texts on top ----
    // Each label shows its text and is shown only with one; the answer area starts below.
    void SetTexts(const QString& Title, const QString& Description, const QString& Prompt);
    // The height the texts take above the answer area.
    int GetInitialTop() const;
    void Setguid(const QString& Guid) { Fguid = Guid; }
    QString Getguid() const { return Fguid; }
    // The usable width; the replay button moves to its right end.
    void SetMaxWidth(int Width);
    int MaxWidth() const { return FMaxWidth; }
    void SetisDisplayRepeatButton(bool Value) { FisDisplayRepeatButton = Value; }
    // Off: every click does nothing and the typed inputs take no typing.
    void SetAllowEdit(bool Value);
    bool AllowEdit() const { return FAllowEdit; }
    int GetHeight() const;

    // ---- matching ----
    void SetleftrightItem(const TeduExamConnectionLine& Value);
    void DisplayConnectionLines();
    void ItemMouseUp(TFrameExamImage* Item);
    // The answer object; with the judge signs every left card shows right or wrong.
    QJsonObject GetConnectedResult(bool DisplayJudgeSign);
    QString GetStandardConnectionLineSubPart() const { return sConnectionLineStandard; }

    // ---- ordering ----
    void Setsorttype(int Value) { Fsorttype = Value; }
    void SetSortItem(const TeduExamSort& Value);
    void DisplaySorts_Picture();
    void DisplaySorts_Text();
    void SortPictureItemMouseUp(TFrameExamImage* Item);
    void SortOrderItemMouseUp(int Slot);
    QJsonObject GetSortedResult(bool DisplayJudgeSign);

    // ---- fill blanks (MyConnectionLineFill.cpp) ----
    void DisplayFillBlank_Single(const TeduExamFillBlank& Value);
    void DisplayFillBlank_Multi(const TeduExamFillBlank& Value);
    void SingleFillBlankMouseUp(int Line, int Slot);
    void TextContentMouseUp(int Option);
    void MultiFillBlankFrameClick(int Line);
    void MultiTextContentMouseUp(int Option);
    QJsonObject GetFillBlankResult_Single(const TeduExamFillBlank& Value, bool DisplayJudgeSign);
    QJsonObject GetFillBlankResult_Multi(const TeduExamFillBlank& Value, bool DisplayJudgeSign);
    // The sentence lines of a fill blank's content (escaped and real line breaks).
    static QStringList FillBlankLines(const QString& Content);
    // An option's text: its label, ". " (or " " when the label has a dot) and its text.
    static QString OptionText(const TeduPoint& Option);

    // ---- typed answers ----
    void DisplayExamPart6(const TeduExamPart5& Value);
    // Judges the typed answers (the record: the caller's), shows or hides the marks and
    // freezes the inputs when editing is off.
    std::unique_ptr<TeduExamScore_Part5> GetPart6Result(TeduExamPart5& Value, bool DisplayJudgeSign);

    // ---- what tests and the frame look at ----
    const QList<TFrameExamImage*>& LeftItems() const { return FleftItem; }
    const QList<TFrameExamImage*>& RightItems() const { return FrightItem; }
    const QList<TMySortEditFrame*>& EditSorts() const { return FEditSorts; }
    const QList<TRectangle*>& Arrows() const { return arrowPictures; }
    // The separators between matching rows: their design y.
    const QList<int>& SplitLines() const { return splitLines; }
    int ColumnCount() const { return FcolumnCount; }
    const TConnectionModel& Links() const { return FLinks; }
    const TSortModel& Sorts() const { return FSorts; }
    const QList<TBlankFill_New*>& BlankLines() const { return MyBlankFill_New; }
    const QList<TFrameMultiFillBlank*>& MultiLines() const { return MyMultiFillBlank; }
    const QList<QLabel*>& Options() const { return TextContent; }
    const TSingleBlankModel& SingleBlanks() const { return FSingle; }
    const TMultiLineModel& MultiBlanks() const { return FMulti; }
    TExam10005* Exam10005() const { return eduExam10005; }

    QLabel* Label_top;
    QLabel* Label_title;
    QLabel* Label_Description;
    QLabel* Label_prompt;
    QLabel* Label_bottom;
    QWidget* Image1;
    QPushButton* CornerButton_Replay;

private:
    void PaintLines(QPainter& P);
    void FreeItems();
    void FreeFill();
    TFrameExamImage* MakeCard(const TeduExamItem& Record, const QString& Package);
    int Gap(int ItemWidth) const;
    void SetHeight(int Height);
    void RefreshLinks();
    void RefreshSorts();
    void RefreshSingle();
    void RefreshMulti();
    QPointF Anchor(const TFrameExamImage* Item, bool Bottom) const;

    TExamWidgetSources FSources;
    TFrameClicks* FClicks;
    int FMaxWidth = FrameWidth;
    bool FAllowEdit = true;
    bool FisDisplayRepeatButton = false;
    QString Fguid;
    QString Ftitle;
    int FcolumnCount = 5;
    int FrowDistance = 80;
    int FpictureWidth = 134;
    int FpictureHeight = 100;
    int initialTopDrawLine = 0;
    int Fsorttype = 0;

    // matching
    const TeduExamConnectionLine* FConnection = nullptr;
    QList<TFrameExamImage*> FleftItem, FrightItem;
    QList<int> splitLines;
    TConnectionModel FLinks;
    QString sConnectionLineStandard;
    // ordering
    const TeduExamSort* FSort = nullptr;
    QList<TMySortEditFrame*> FEditSorts;
    QList<TRectangle*> arrowPictures;
    TSortModel FSorts;
    // fill blanks
    const TeduExamFillBlank* FFill = nullptr;
    QList<TBlankFill_New*> MyBlankFill_New;
    QList<TFrameMultiFillBlank*> MyMultiFillBlank;
    QList<QLabel*> TextContent;
    TSingleBlankModel FSingle;
    TMultiLineModel FMulti;
    // The slot of each multi line whose clear mark shows (-1: none).
    QList<int> FMultiClearShown;
    // typed answers
    TExam10005* eduExam10005 = nullptr;
};
