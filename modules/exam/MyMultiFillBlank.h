#pragma once
// TFrameMultiFillBlank: one sentence line of a multi fill-blank question: the numbered
// sentence and below it the answer box holding the labels picked for this line, each in
// a slot with a clear mark. The line only shows; its owner keeps the answers
// (TMultiLineModel) and handles the clicks. Main thread only.

#include "ExamWidgetKit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class TMySortEditFrame;

class TFrameMultiFillBlank : public QWidget
{
public:
    TFrameMultiFillBlank(QWidget* Parent, const TExamWidgetSources& Sources);

    void SetMaxWidth(int Width) { FMaxWidth = Width; }
    void SetContent(const QString& Line);
    // Makes up to N slots, as many as the width holds; the frame's size follows.
    void SetCount(int N);
    int Count() const { return int(FFillBlank.size()); }
    void SetTagText(const QString& Text);
    // The selected line's box has a blue frame; an unselected one hides its clear marks.
    void SetSelected(bool Value);
    bool Selected() const { return FSelected; }
    // Shows the labels in its slots (dots removed), the others hidden; ClearShown: the
    // slot whose clear mark shows (-1: none).
    void ShowAnswers(const QStringList& Labels, int ClearShown);
    // Green box and pictures when the trimmed standard is not empty and equals the answer
    // without dots, else red.
    void DisplayJudgeSign(const QString& Standard, const QString& Current);
    void SetAllowEdit(bool Value) { FAllowEdit = Value; }
    bool AllowEdit() const { return FAllowEdit; }

    // The clicks: a slot's label (shows its clear mark, selects the line), a clear mark,
    // the box.
    std::function<void(int Slot)> OnLabelClick;
    std::function<void(int Slot)> OnClearClick;
    std::function<void()> OnBoxClick;

    int FArrayIndex = 0;
    QString Fstandard, Fcurrent;
    const QList<TMySortEditFrame*>& FillBlank() const { return FFillBlank; }

    QLabel* Label_title;
    QLabel* Circle_Tag;
    QLabel* Label_TagContent;
    QLabel* Rectangle_Blackground;

private:
    void BoxLook(const QColor& Fill, const QColor& Stroke);

    TExamWidgetSources FSources;
    QList<TMySortEditFrame*> FFillBlank;
    int FMaxWidth = 900;
    bool FSelected = false;
    bool FAllowEdit = true;
};
