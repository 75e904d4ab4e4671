#pragma once
// What the two check pages share (TCheckPageFrame): "选择班级小组" with the class chooser
// the teacher frame places at x 120, y 6, and the timeline in TimeScrollBox, whose
// content holds the date spots, the axis and the cards the teacher frame makes. ClassCombo
// is a combo box the page keeps hidden and only enables and disables (the visible chooser
// is the frame's). The timeline's bar alone takes a style sheet: the cards under the
// page take none, so hundreds are made quickly.

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;

class TCheckPageFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {845, 626}; }
    // BackgroundName: the objectName of the page's white background.
    TCheckPageFrame(QWidget* Parent, const QString& BackgroundName);

    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    // The timeline's content, and its height at design size (at least the box's).
    QWidget* Timeline() const { return FTimeline; }
    void SetTimelineHeight(int Height);

    QWidget* Background;
    QLabel* Label1; // "选择班级小组"
    QWidget* ScrollRect;
    QScrollArea* TimeScrollBox;
    QComboBox* ClassCombo;

private:
    QWidget* FTimeline;
};
