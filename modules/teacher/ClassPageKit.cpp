/*
 * Supplies the shared style sheet, small widget factories and the base class of list rows for the
 * class pages. The sheet finds its targets through dynamic properties such as Tab, Note or
 * Heading, which the factories here and the pages themselves set. TListRow stacks three coloured
 * panels under its labels and shows or hides them for stripe, hover and mark. Mouse events pass
 * through the panels and ordinary labels to the row, which turns a left click into its Clicked
 * callback.
 */
#include "ClassPageKit.h"

#include "Clock.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

// Property selectors are evaluated when a widget is polished, so a property changed on a widget
// already shown needs a repolish to take effect. Rules with a property outrank the plain QLabel
// rule, so a Note label keeps its grey.
const char* const ClassPageStyle = R"(
QWidget[PageRoot="true"] { background: #FFFFFF; }
QPushButton[Tab="true"] { color: #555555; background: #F3F3F3; border: 1px solid #E2E2E2; border-bottom: none;
    border-top-left-radius: 6px; border-top-right-radius: 6px; }
QPushButton[Tab="true"]:hover { color: #FF8A12; }
QPushButton[Tab="true"]:checked { color: #FFFFFF; background: #FFA417; border-color: #FFA417; }
QWidget[TabBackground="true"] { background: #FFFFFF; border-top: 2px solid #FFA417; }
QWidget[Heading="true"] { background: #FFF1DB; }
QWidget[Heading="true"] QLabel { color: #7A4B00; background: transparent; }
QPushButton[Action="true"] { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
QPushButton[Action="true"]:hover { background: #FF8A12; }
QPushButton[Action="true"]:disabled { color: #F4F4F4; background: #CFCFCF; }
QPushButton[Pager="true"] { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
QPushButton[Pager="true"]:hover { color: #FFFFFF; background: #FFA417; }
QLineEdit, QPlainTextEdit, QDateEdit { color: #333333; background: #FFFFFF; border: 1px solid #D6D6D6; border-radius: 3px; }
QLineEdit:focus, QPlainTextEdit:focus, QDateEdit:focus { border-color: #FFA417; }
QLabel[Note="true"] { color: #B5B5B5; background: transparent; }
QLabel { color: #333333; }
QWidget[Dialog="true"] { background: #FFFFFF; border: 1px solid #FFA417; border-radius: 6px; }
)";

QPushButton* MakeTabButton(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* b = MakeButton(Name, Text, Parent, Rect, 15);
    b->setCheckable(true);
    b->setProperty("Tab", true);
    return b;
}

// A checkable button would uncheck itself on a second click, so the pressed tab stops taking mouse
// events while the others take them again. A Pressed that is not in Tabs leaves them all
// unchecked.
void LatchTab(QPushButton* Pressed, std::initializer_list<QPushButton*> Tabs)
{
    for (QPushButton* b : Tabs) {
        const bool on = b == Pressed;
        b->setChecked(on);
        b->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    }
}

QPlainTextEdit* MakeMemo(const QString& Name, QWidget* Parent, const QRect& Rect, int MaxLength)
{
    auto* memo = new QPlainTextEdit(Parent);
    memo->setObjectName(Name);
    SetDesignRect(memo, Rect);
    SetDesignFont(memo, 14);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, MaxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= MaxLength)
            return;
        // Typing or pasting past the limit keeps the first MaxLength characters.
        QTextCursor cursor = memo->textCursor();
        // Read before setPlainText, which moves the cursor to the start. With a limit of 100, a
        // cursor at 105 ends at 100, and one at 40 stays at 40.
        const int at = std::min(cursor.position(), MaxLength);
        // This raises textChanged again. The nested call finds the text within the limit and
        // returns at once, so the recursion stops there.
        memo->setPlainText(text.left(MaxLength));
        cursor = memo->textCursor();
        cursor.setPosition(at);
        memo->setTextCursor(cursor);
    });
    return memo;
}

// The note is a sibling lying over the memo, not its child, so hiding or moving the memo does not
// carry the note along. It lets the mouse through, so a click on it reaches the memo.
QLabel* MakeMemoNote(const QString& Name, const QString& Text, QPlainTextEdit* Memo)
{
    QLabel* note = MakeLabel(Name, Text, Memo->parentWidget(), DesignRect(Memo).adjusted(8, 6, -8, 0), 13);
    note->setProperty("Note", true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps the left edge and width from above but cuts the height to one line. A memo at x 10, y
    // 20, 300 wide gives a note at 18, 26, 284 wide.
    SetDesignRect(note, {DesignRect(Memo).x() + 8, DesignRect(Memo).y() + 6, DesignRect(Memo).width() - 16, 22});
    note->raise();
    return note;
}

void UpdateMemoNote(QPlainTextEdit* Memo, QLabel* Note)
{
    // Text made of spaces alone counts as empty. Nothing here connects this to the memo, so it has
    // to be called after each change of the text.
    Note->setVisible(Memo->toPlainText().trimmed().isEmpty());
}

QDateEdit* MakeDateEdit(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* edit = new QDateEdit(Parent);
    edit->setObjectName(Name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // The date is set before the caller can connect to the widget, so this first value raises no
    // handler of the page.
    edit->setDate(TClock::Today());
    MakeTypable(edit);
    SetDesignRect(edit, Rect);
    SetDesignFont(edit, 13);
    return edit;
}

void SetFamilyAll(QWidget* Root, const QString& Family)
{
    // Searches all levels below Root but leaves Root itself out. Widgets added later keep their
    // own family until this is called again.
    for (QWidget* w : Root->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w))
            SetFamily(w, Family);
}

namespace {
QWidget* Fill(QWidget* Parent, const QString& Name, const QColor& Colour, const QSize& Design)
{
    QWidget* w = MakePanel(Name, Parent, {0, 0, Design.width(), Design.height()});
    // Colours the panel through its palette, so a row needs no style sheet of its own for its
    // three states.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Colour);
    w->setPalette(p);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}
} // namespace

TListRow::TListRow(QWidget* Parent, const QSize& Design) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, Design.width(), Design.height()});
    // Later children lie above earlier ones, so the mark covers the hover colour and hover covers
    // the stripe. A derived class adds its labels after this constructor, which puts them above
    // all three.
    BKColor = Fill(this, QStringLiteral("BKColor"), QColor(0xF7, 0xF7, 0xF7), Design);
    MouseOverColor = Fill(this, QStringLiteral("MouseOverColor"), QColor(0xFF, 0xF4, 0xE2), Design);
    SelectedColor = Fill(this, QStringLiteral("SelectedColor"), QColor(0xFF, 0xE2, 0xB0), Design);
    BKColor->hide();
    MouseOverColor->hide();
    SelectedColor->hide();
    setCursor(Qt::PointingHandCursor);
}

void TListRow::SetStripe(bool Shown)
{
    BKColor->setVisible(Shown);
}

void TListRow::SetMarked(bool Marked)
{
    SelectedColor->setVisible(Marked);
}

void TListRow::enterEvent(QEnterEvent* Event)
{
    MouseOverColor->show();
    QWidget::enterEvent(Event);
}

void TListRow::leaveEvent(QEvent* Event)
{
    MouseOverColor->hide();
    QWidget::leaveEvent(Event);
}

void TListRow::mouseReleaseEvent(QMouseEvent* Event)
{
    // Releasing the button outside the row cancels the click. The base call follows the callback,
    // so Clicked must not delete the row directly; deleteLater is the way to do that.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && Clicked)
        Clicked();
    QWidget::mouseReleaseEvent(Event);
}

QLabel* TListRow::RowLabel(const QString& Name, int X, int Width, int FontPx)
{
    // Takes its height from the row's design rectangle, which the constructor sets first.
    QLabel* l = MakeLabel(Name, QString(), this, {X, 0, Width, DesignRect(this).height()}, FontPx);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void TListRow::AddHintLabel(QLabel* Label)
{
    // Undoes what RowLabel set, because a label transparent to the mouse gets no Enter or Leave
    // events to show a hint by.
    Label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Label->installEventFilter(this);
    FHintLabels.append(Label);
}

bool TListRow::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* label = qobject_cast<QLabel*>(Watched);
    // Without a hint object the label works as usual. The events are watched and not consumed, so
    // the label still receives them.
    if (label && FMyHint && FHintLabels.contains(label)) {
        if (Event->type() == QEvent::Enter)
            FMyHint->ShowHint(label);
        else if (Event->type() == QEvent::Leave)
            FMyHint->Hide();
    }
    return QWidget::eventFilter(Watched, Event);
}
