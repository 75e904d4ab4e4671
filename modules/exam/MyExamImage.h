#pragma once
// TFrameExamImage: one card of a matching or ordering question (134 x 100 at design
// size): the item's label in a circle at the left and its picture or text in a white
// rounded frame, with a right/wrong mark at the top right once judged. Its look (picked,
// linked) follows the owner's answer state (ExamWidgetModels.h); the card only shows.
// Main thread only.

#include "ExamWidgetKit.h"
#include "ExamWidgetModels.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class TRectangle;

class TFrameExamImage : public QWidget
{
public:
    static constexpr int CardWidth = 134;
    static constexpr int CardHeight = 100;
    // The content frame's centre lies this far right of the card's centre: the lines
    // start and end there.
    static constexpr int LineOffset = 17;

    TFrameExamImage(QWidget* Parent, const TExamWidgetSources& Sources);

    void SetLook(TLinkLook Look);
    TLinkLook Look() const { return FLook; }
    // Both labels' text colour.
    void SetTextColor(const QColor& Colour);
    QColor TextColour() const { return FTextColor; }
    void SetfontName(const QString& Family);
    // The item's picture (null: none) and text.
    void SetPicture(const QPixmap& Picture);
    void SetContent(const QString& Text);
    // The text laid beside the tag instead of in the frame (an ordering question of
    // texts); Available is the room for the text. The card's size follows the text.
    void LayTextBeside(int Available);
    // The right/wrong mark: right when the trimmed standard is not empty and equals what
    // the student gave.
    void DisplayJudgeSign(const QPixmap& Correct, const QPixmap& Wrong);
    bool JudgeSignShown() const;
    bool JudgedRight() const { return FJudgedRight; }

    QString Foid, ForderId, Fcontent, Fpicture, Fstandard, Fcurrent;
    QString FleftRightFlag;
    int FarrayIndex = 0;

    QLabel* Circle_Tag;
    QLabel* Label_TagContent;
    QLabel* Rectangle_ContentBackground;
    TRectangle* Rectangle_Content;
    QLabel* Label_Content;
    TRectangle* Rectangle_JudgeSign;

private:
    void ApplyLook();

    TExamWidgetSources FSources;
    TLinkLook FLook = TLinkLook::Unselected;
    QColor FTextColor = ExamColour::Text;
    bool FTextBeside = false;
    bool FJudgedRight = false;
};
