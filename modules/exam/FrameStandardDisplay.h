#pragma once
// TStandardDisplayFrame: the green bubble with the teacher beside it that shows an item's
// correct answer once judged ("正确答案：..."). The bubble is as wide as its text, up to
// the most it may take; a longer text wraps and the bubble grows in height, its ends
// staying round. Main thread only.

#include "ExamWidgetKit.h"

#include <QString>
#include <QWidget>

class QLabel;
class TRectangle;

class TStandardDisplayFrame : public QWidget
{
public:
    static constexpr int FrameWidth = 320;
    static constexpr int FrameHeight = 54;
    static constexpr int FontPx = 14;
    static constexpr int LabelX = 56;
    static constexpr int BackgroundY = 18;

    TStandardDisplayFrame(QWidget* Parent, const TExamWidgetSources& Sources);

    // Shows the text and sizes label, bubble and frame around it.
    void Setcontent(const QString& Text);
    QString content() const { return Fcontent; }
    void SetmaxWidth(int Value) { FmaxWidth = Value; }
    int maxWidth() const { return FmaxWidth; }
    void SetpartType(int Value) { FpartType = Value; }
    int partType() const { return FpartType; }
    // Shows or hides the text, the teacher and the bubble together.
    void SetFrameVisible(bool Value);
    // The bubble's rectangle at design size (its ends are half its height round).
    QRect BackgroundRect() const { return FBackground; }

    TRectangle* Rectangle_Teacher;
    QLabel* Label_Content;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString Fcontent;
    int FmaxWidth = 840;
    int FpartType = 0;
    bool FVisible = true;
    QRect FBackground{0, BackgroundY, FrameWidth, 36};
};
