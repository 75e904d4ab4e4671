#pragma once
// TMySortEditFrame: one answer slot (79 x 35 at design size): a numbered tag circle at the
// left and the answer field, whose picture tells empty, current and filled apart, with a
// clear mark at its top right corner that a multi fill blank shows. The slot only shows;
// its owner keeps the answer state (ExamWidgetModels.h) and handles the clicks on
// Label_Content and Rectangle_Clear. Main thread only.

#include "ExamWidgetKit.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class TRectangle;

class TMySortEditFrame : public QWidget
{
public:
    static constexpr int FrameWidth = 79;
    static constexpr int FrameHeight = 35;
    // The slot pictures of the skin, by state.
    enum TSlotPicture { spEmpty = 0, spCurrent = 1, spFilled = 2, spClear = 3 };
    static QString PictureEntry(TSlotPicture Picture);

    TMySortEditFrame(QWidget* Parent, const TExamWidgetSources& Sources);

    // The slot's look: empty and current with dark text, filled with white text.
    void SetSlotPicture(TSlotPicture Picture);
    TSlotPicture SlotPicture() const { return FPicture; }
    void SetText(const QString& Text);
    QString Text() const;
    void SetTagText(const QString& Text);
    void SetTagVisible(bool Visible);
    // The tag circle's colour (blank slots of a sentence use a lighter blue).
    void SetTagColour(const QColor& Colour);
    void SetClearVisible(bool Visible);

    // The expected answer; the judge sign compares it, without one trailing ".", with
    // what the slot shows: the green picture when equal and not blank, else the red.
    void SetStandard(const QString& Standard) { Fstandard = Standard; }
    QString Standard() const { return Fstandard; }
    void DisplayJudgeSign();
    // The judged picture in place of the slot picture ("png\exam\BorderGreen.png" ...).
    void SetJudgePicture(const QString& Entry);

    int FarrayIndex = 0;
    bool FsortFinish = false;
    QString FuserAnswerOid;
    QString FuserAnswerOrder;

    TRectangle* Rectangle_Content;
    QLabel* Label_Content;
    QLabel* Circle_Tag;
    QLabel* Label_TagContent;
    TRectangle* Rectangle_Clear;

private:
    TExamWidgetSources FSources;
    TSlotPicture FPicture = spEmpty;
    QString Fstandard;
};
