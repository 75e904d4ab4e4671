#pragma once
// TFrameReadUnderstand: a reading item (806 x 488 at design size). With a passage the
// passage scrolls on the left under the item's texts and the questions on the right,
// an orange line between them; without one the questions stand under the texts across
// the whole width. The answers are judged by the exam core (GetReadUnderstandResult).
// Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamWidgetKit.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class TFrameSelectItem;

class TFrameReadUnderstand : public QWidget
{
public:
    static constexpr int FrameWidth = 806;
    static constexpr int FrameHeight = 488;
    static constexpr int LeftWidth = 450;
    static constexpr int RightX = 466;
    static constexpr int RightWidth = 340;
    static constexpr int BoxHeight = 485;
    // Room kept for a box's scroll bar.
    static constexpr int ScrollBarRoom = 16;

    TFrameReadUnderstand(QWidget* Parent, const TExamWidgetSources& Sources);

    // The item's texts above the passage or the questions; each shows only with text.
    void SetTexts(const QString& Title, const QString& Description, const QString& Prompt);
    // Lays out the passage (the item's content) and the questions anew.
    void DisplayQuestion(const TeduExamReadUnderstand& Value);
    // The judged answers: the exam core's object over the chosen options' labels.
    QJsonObject GetReadUnderstandResult(const TeduExamReadUnderstand& Value) const;
    // The height the texts take on top (and the height of the texts' panel).
    int GetInitialTop();

    const QList<TFrameSelectItem*>& SelectItems() const { return FSelectItems; }
    QLabel* PassageLabel() const { return FLabel_Passage; }
    bool LineShown() const { return FLineShown; }

    QScrollArea* VertScrollBox_Left;
    QScrollArea* VertScrollBox_Right;
    QWidget* Rectangle1;
    QLabel* Label_top;
    QLabel* Label_title;
    QLabel* Label_Description;
    QLabel* Label_prompt;
    QLabel* Label_bottom;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void LayTexts();

    TExamWidgetSources FSources;
    QLabel* FLabel_Passage = nullptr;
    int FinitialTop = 0;
    bool FLineShown = true;
    QList<TFrameSelectItem*> FSelectItems;
};
