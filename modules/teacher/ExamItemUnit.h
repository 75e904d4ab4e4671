#pragma once
// A row of the teacher pages' tick lists (classes and papers of the exam assignment page,
// classes of the homework page): a check box with the row's text, an orange hover band,
// a "预览" button shown on hover when the row offers a preview, and a round badge with
// the row's order number.
//
// Each change of the check box becomes one event, guarded against re-entry (a change
// made while the event runs starts none): without single-select every change calls the
// click event; with single-select ticking calls it and unticking calls the single-false
// event.

#include "BaseHint.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class TExamItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(TExamItemFrame*)>;
    static QSize DesignSize() { return {480, 20}; }

    explicit TExamItemFrame(QWidget* Parent);

    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetIsOral(int IsOral) { FIsOral = IsOral; }
    int IsOral() const { return FIsOral; }
    // The order number; a negative one hides the badge.
    void SetSelectedNum(int Number);
    int SelectedNum() const { return FSelectedNum; }
    void SetSingleSelect(bool Single) { FSingleSelect = Single; }
    bool SingleSelect() const { return FSingleSelect; }
    // Whether hovering shows "预览".
    void SetShowReview(bool Show) { FShowReview = Show; }
    bool ShowReview() const { return FShowReview; }
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    // The row text's size; the badge's is two smaller.
    void SetFontSize(int Size);
    void SetItemClicked(TRowEvent Event) { FItemClicked = std::move(Event); }
    void SetSingleFalse(TRowEvent Event) { FSingleFalse = std::move(Event); }
    void SetButtonClick(TRowEvent Event) { FButtonClick = std::move(Event); }
    void SetMouseEnter(TRowEvent Event) { FMouseEnter = std::move(Event); }

    QString Text() const;
    void SetText(const QString& Text);
    bool Checked() const;
    // Ticks or unticks as the user would (the events run).
    void SetChecked(bool Checked);
    bool Hovered() const { return FHovered; }

    QWidget* MouseOvering;
    QCheckBox* Info;
    QPushButton* ReviewButton;
    QWidget* IndexRect;
    QLabel* IndexLabel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void InfoChanged(bool Checked);
    void SetHovered(bool Hovered);

    qint64 FID = 0;
    int FIsOral = 0;
    int FSelectedNum = -1;
    bool FSingleSelect = false;
    bool FShowReview = false;
    ICustomHintPtr FMyHint;
    QString FFontStr;
    int FFontSize = 13;
    TRowEvent FItemClicked, FSingleFalse, FButtonClick, FMouseEnter;
    bool FInEvent = false;
    bool FHovered = false;
};
