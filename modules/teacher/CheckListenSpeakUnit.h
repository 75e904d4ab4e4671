#pragma once
// The exam check page (the four entries "检查口语考试", "检查听力考试", "检查听说考试",
// "检查同步训练" share it): the check page (CheckPageUnit.h) with the tip "要终止考试，请点击
// 标签右上角的 X" while a class is chosen, and the timeline of the class's exams. The whole
// history is fetched page by page before the timeline is laid out, so scrolling to its
// end has nothing more to load.

#include "CheckPageUnit.h"
#include "ExamCheckCore.h"

class TCheckListenSpeakFrame : public TCheckPageFrame
{
    Q_OBJECT
public:
    explicit TCheckListenSpeakFrame(QWidget* Parent);

    void SetCheckExamType(TCheckExamType Type) { FCheckExamType = Type; }
    TCheckExamType CheckExamType() const { return FCheckExamType; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    QLabel* StopTip; // "要终止考试，请点击标签右上角的 X"

private:
    TCheckExamType FCheckExamType = cetSpeak;
};
