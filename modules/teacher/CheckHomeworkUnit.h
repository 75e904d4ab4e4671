#pragma once
// The homework check page ("检查作业", TCheckHomeworkFrame): "选择班级小组" with the class
// chooser the teacher frame places at x 120, y 6, and the timeline of the class's
// homework in TimeScrollBox (date spots and THomeworkLabelFrame cards, which the frame
// makes). ClassCombo is a combo box the page keeps hidden and only enables and disables
// (the visible chooser is the frame's).

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;

class TCheckHomeworkFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {845, 626}; }
    explicit TCheckHomeworkFrame(QWidget* Parent);

    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    // The timeline's content, and its height at design size.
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
