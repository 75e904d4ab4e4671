#pragma once
// The exam check page (the four entries "检查口语考试", "检查听力考试", "检查听说考试",
// "检查同步训练" share it): "选择班级小组" with the class chooser the teacher frame places
// at x 120, y 6, the tip "要终止考试，请点击标签右上角的 X" while a class is chosen, and the
// timeline in TimeScrollBox. ClassCombo is a combo box the page keeps hidden and only
// enables and disables (the visible chooser is the frame's). The page's search, paging,
// result, stop and combo-change events are kept for its owner, and none of them is
// raised by anything shown; the scroll-down event is raised when the timeline is
// scrolled to its end.

#include "ExamCheckCore.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;

class TCheckListenSpeakFrame : public QWidget
{
    Q_OBJECT
public:
    using TPageEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }

    explicit TCheckListenSpeakFrame(QWidget* Parent);

    void SetCheckExamType(TCheckExamType Type) { FCheckExamType = Type; }
    TCheckExamType CheckExamType() const { return FCheckExamType; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    // The timeline's content (the spots, the axis and the cards are its children), and its
    // height at design size.
    QWidget* Timeline() const { return FTimeline; }
    void SetTimelineHeight(int Height);

    void SetSearchClick(TPageEvent E) { FSearch = std::move(E); }
    void SetNextClick(TPageEvent E) { FNext = std::move(E); }
    void SetPreClick(TPageEvent E) { FPre = std::move(E); }
    void SetResultClick(TPageEvent E) { FResult = std::move(E); }
    void SetStopClick(TPageEvent E) { FStop = std::move(E); }
    void SetComboChange(TPageEvent E) { FComboChange = std::move(E); }
    void SetScrollDown(TPageEvent E) { FScrollDown = std::move(E); }

    QWidget* Background;
    QLabel* Label1;   // "选择班级小组"
    QLabel* StopTip;  // "要终止考试，请点击标签右上角的 X"
    QWidget* ScrollRect;
    QScrollArea* TimeScrollBox;
    QComboBox* ClassCombo;

private:
    TCheckExamType FCheckExamType = cetSpeak;
    QWidget* FTimeline;
    TPageEvent FSearch, FNext, FPre, FResult, FStop, FComboChange, FScrollDown;
};
