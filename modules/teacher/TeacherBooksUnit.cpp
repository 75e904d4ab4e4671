/*
 * Shows a sheet with a scrollable list of books to tick, and provides the row widget for that
 * list. A row turns clicks into changes of its check box, whose toggled signal stores the state
 * and raises the row's event. The frame supplies the container for the rows, sized through
 * SetRowCount, and hands its close, back and confirm buttons to the owner's events. SetDisabled
 * lays a translucent cover over the whole sheet.
 */
#include "TeacherBooksUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {
// The selectors match the object names set in the constructor, so a renamed widget loses its look
// unless its rule is renamed too. DisableRect has an alpha of 160 out of 255, so the list stays
// visible through it.
const char* const PanelStyle = R"(
#Sheet { background: #FFFFFF; border-radius: 10px; }
#Caption { color: #333333; background: transparent; font-weight: bold; }
#BookInfosScrollBox, #BookRows { background: #FFFFFF; border: none; }
#ConfirmSelect, #PreviousStep { color: #FFFFFF; background: #FFA417; border: none; border-radius: 6px; }
#ConfirmSelect:hover, #PreviousStep:hover { background: #FF8A12; }
#CloseButton { color: #999999; background: transparent; border: none; }
#CloseButton:hover { color: #FF8A12; }
#DisableRect { background: rgba(255, 255, 255, 160); border-radius: 10px; }
)";
} // namespace

TBookInfoItemFrame::TBookInfoItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    Title = new QCheckBox(this);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setFocusPolicy(Qt::NoFocus);
    SetDesign(Title, {20, 0, 730, 30}, 13);
    SetFamily(Title, TeacherFontFamily());
    // FSelected is updated even when FQuiet is set; only the event is held back. It is stored
    // first, so the handler sees the new state.
    connect(Title, &QCheckBox::toggled, this, [this](bool Checked) {
        FSelected = Checked;
        if (!FQuiet && FItemClick)
            FItemClick(this);
    });
    // The row filters its own events, which handles clicks beside the check box without overriding
    // the mouse handlers.
    installEventFilter(this);
}

void TBookInfoItemFrame::SetText(const QString& Text)
{
    Title->setText(Text);
}

QString TBookInfoItemFrame::Text() const
{
    return Title->text();
}

// Ticks or clears the box without raising FItemClick.
void TBookInfoItemFrame::SetSelected(bool Selected)
{
    FQuiet = true;
    Title->setChecked(Selected);
    FSelected = Selected;
    FQuiet = false;
}

void TBookInfoItemFrame::SetFontStr(const QString& Family)
{
    SetFamily(Title, Family);
}

void TBookInfoItemFrame::SetFontSize(int Size)
{
    SetDesignFont(Title, Size);
}

bool TBookInfoItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != this)
        return false;
    // Eats the left press so that it does not travel on to the parent; other buttons keep their
    // normal handling.
    if (Event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        // Goes through the check box and not through FSelected, so the toggled handler does the
        // rest: on a ticked row it clears FSelected and raises the event once.
        Title->setChecked(!Title->isChecked());
        return true;
    }
    return false;
}

TTeacherBooksFrame::TTeacherBooksFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // A module window, outside the teacher frame: it takes the controls' look itself.
    setStyleSheet(QLatin1String(PanelStyle) + ChoiceStyle());
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 1024, 626});
    Background->setAttribute(Qt::WA_StyledBackground);
    QWidget* Sheet = MakePanel(QStringLiteral("Sheet"), Background, {112, 40, 800, 546});
    Sheet->setAttribute(Qt::WA_StyledBackground);
    Caption = MakeLabel(QStringLiteral("Caption"), QStringLiteral("选择课本"), Sheet, {20, 10, 500, 30}, 16);
    CloseButton = MakeButton(QStringLiteral("CloseButton"), QStringLiteral("✕"), Sheet, {760, 8, 32, 32}, 18);
    BookInfosScrollBox = new QScrollArea(Sheet);
    BookInfosScrollBox->setObjectName(QStringLiteral("BookInfosScrollBox"));
    BookInfosScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(BookInfosScrollBox, {10, 50, 780, 430});
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("BookRows"));
    BookInfosScrollBox->setWidget(FRows);
    SetDesignRect(FRows, {0, 0, 770, 0});
    PreviousStep = MakeButton(QStringLiteral("PreviousStep"), QStringLiteral("上一步"), Sheet, {470, 496, 140, 38}, 18);
    ConfirmSelect = MakeButton(QStringLiteral("ConfirmSelect"), QStringLiteral("确定"), Sheet, {630, 496, 140, 38}, 18);
    // Both buttons start hidden, and it is up to the owner to show the ones a step needs.
    PreviousStep->hide();
    ConfirmSelect->hide();
    DisableRect = MakePanel(QStringLiteral("DisableRect"), Sheet, {0, 0, 800, 546});
    DisableRect->setAttribute(Qt::WA_StyledBackground);
    DisableRect->hide();
    SetFamily(Caption, TeacherFontFamily());
    SetButtonStr(TeacherFontFamily());
    OnClicked(CloseButton, FClose);
    OnClicked(PreviousStep, FBack);
    OnClicked(ConfirmSelect, FConfirm);
}

// The cover spans the full 800 x 546 sheet, so it also keeps clicks from CloseButton. Raising it
// puts it above siblings stacked later.
void TTeacherBooksFrame::SetDisabled(bool Disabled)
{
    FDisabled = Disabled;
    DisableRect->setVisible(Disabled);
    if (Disabled)
        DisableRect->raise();
}

void TTeacherBooksFrame::SetCaption(const QString& Text)
{
    Caption->setText(Text);
}

// Sizes the container only; it creates no rows. The lower bound of 10 applies when Count is 0, so
// an empty list still has some height.
void TTeacherBooksFrame::SetRowCount(int Count)
{
    SetDesignRect(FRows, {0, 0, 770, std::max(Count * RowHeight, 10)});
}

// Covers the two step buttons; CloseButton keeps its own font, here and in SetButtonSize.
void TTeacherBooksFrame::SetButtonStr(const QString& Family)
{
    for (QWidget* W : std::initializer_list<QWidget*>{ConfirmSelect, PreviousStep})
        SetFamily(W, Family);
}

void TTeacherBooksFrame::SetButtonSize(int Size)
{
    for (QWidget* W : std::initializer_list<QWidget*>{ConfirmSelect, PreviousStep})
        SetDesignFont(W, Size);
}
