#pragma once
// What the class page, its dialogs, the study group page and the representative page are
// made of besides the frame kit: their style sheet, latching tab buttons, memos with a
// length limit and an overlay note, date edits, rows that are lit under the pointer, and
// one call that gives every control of a page the text family.

#include "BaseHint.h"

#include <QDate>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;

// The pages' common look (set on each page frame; rows carry none, so long lists are
// made quickly).
extern const char* const ClassPageStyle;

// A tab button: checkable; the pressed one is latched down and stops taking the pointer.
QPushButton* MakeTabButton(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect);
void LatchTab(QPushButton* Pressed, std::initializer_list<QPushButton*> Tabs);

// A memo that holds at most MaxLength characters, and its note shown over it while it is
// empty (a click on the note goes through to the memo).
QPlainTextEdit* MakeMemo(const QString& Name, QWidget* Parent, const QRect& Rect, int MaxLength);
QLabel* MakeMemoNote(const QString& Name, const QString& Text, QPlainTextEdit* Memo);
// Shows the note while the memo's trimmed text is empty.
void UpdateMemoNote(QPlainTextEdit* Memo, QLabel* Note);

// A date edit shown as "YYYY-MM-DD" with a calendar to pick from.
QDateEdit* MakeDateEdit(const QString& Name, QWidget* Parent, const QRect& Rect);

// Gives every label, button, edit and box under Root the text family.
void SetFamilyAll(QWidget* Root, const QString& Family);

// A row of a list: a stripe, a light under the pointer, a mark when chosen; a click on
// the row (outside a check box) raises Clicked.
class TListRow : public QWidget
{
public:
    TListRow(QWidget* Parent, const QSize& Design);
    QWidget* BKColor;        // the stripe of every other row
    QWidget* MouseOverColor; // while the pointer is over the row
    QWidget* SelectedColor;  // while the row is chosen
    void SetStripe(bool Shown);
    void SetMarked(bool Marked);
    std::function<void()> Clicked;
    // The hint bubble of the labels given (a name cut short by its column).
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void AddHintLabel(QLabel* Label);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    // A label of the row at its design place (the pointer goes through it to the row).
    QLabel* RowLabel(const QString& Name, int X, int Width, int FontPx = 13);

private:
    ICustomHintPtr FMyHint;
    QList<QLabel*> FHintLabels;
};
