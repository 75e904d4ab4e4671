#pragma once
// TFrameSelectItem: one choice question of a reading item: its number and text, its
// picture, and its options (TFrameMyCheckBox) flowing in rows as wide as the question.
// The choice lives in a TChoiceModel: a single choice acts as radio buttons that can be
// unchecked, a multi choice toggles. The question record must outlive the frame only
// during Display. Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamWidgetKit.h"
#include "ExamWidgetModels.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class TFrameMyCheckBox;
class TRectangle;

class TFrameSelectItem : public QWidget
{
public:
    static constexpr int FrameWidth = 320;
    static constexpr int FrameHeight = 240;
    static constexpr int FontPx = 16;
    // Room between options of a row, and between rows.
    static constexpr int OptionGap = 40;
    static constexpr int RowGap = 10;

    TFrameSelectItem(QWidget* Parent, const TExamWidgetSources& Sources);

    // Builds the question at the frame's design width; the frame's height follows.
    // HorDisplay is accepted for the callers' sake; the options always flow in rows.
    void Display(const TeduQuestionReadUnderstand& Value, bool HorDisplay = false);
    // The options' click: the choice toggles and the looks follow it.
    void CheckedMouseUp(TFrameMyCheckBox* Option);
    // Told after every change of the choice.
    void SetOnChanged(std::function<void()> Handler) { FOnChanged = std::move(Handler); }

    // The labels of the chosen options in option order.
    QStringList SelectedLabels() const;
    // "Current" (the chosen labels joined by ",") and "Standard" (the right ones').
    QJsonObject GetResult() const;

    const QList<TFrameMyCheckBox*>& CheckBoxes() const { return FMyCheckBoxs; }
    const TChoiceModel& Choice() const { return FChoice; }

    QLabel* Label_title;
    TRectangle* Rectangle_Title;

private:
    TExamWidgetSources FSources;
    QList<TFrameMyCheckBox*> FMyCheckBoxs;
    QStringList FLabels;
    TChoiceModel FChoice;
    std::function<void()> FOnChanged;
};
