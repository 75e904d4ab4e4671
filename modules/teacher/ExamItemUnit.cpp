/*
 * Builds a 480 by 20 tick-list row and turns check box changes and pointer movement into callbacks
 * that receive the row. A toggle goes from Info through InfoChanged to the click or single-false
 * callback. Enter and Leave reach the row's filter on itself and go through SetHovered, which
 * drives the colours and the preview button. Callbacks that were not set are skipped.
 */
#include "ExamItemUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
const char* const RowStyle = R"(
#MouseOvering { background: transparent; border-radius: 3px; }
#MouseOvering[hot="true"] { background: rgba(255, 164, 23, 170); }
#Info { color: #000000; background: transparent; spacing: 6px; }
#Info[hot="true"] { color: #FFFFFF; }
#ReviewButton { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 8px; }
#ReviewButton:hover { color: #FFFFFF; background: #FF8A12; }
#IndexRect { background: #FF8A12; border-radius: 9px; }
#IndexLabel { color: #FFFFFF; background: transparent; }
)";

// Style sheet rules that test a dynamic property are not re-evaluated when the property changes,
// so the style has to be taken off and put on again.
void Repolish(QWidget* W)
{
    W->style()->unpolish(W);
    W->style()->polish(W);
    W->update();
}
} // namespace

TExamItemFrame::TExamItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setStyleSheet(QLatin1String(RowStyle));
    setAttribute(Qt::WA_Hover);
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, 480, 20});
    MouseOvering->setAttribute(Qt::WA_StyledBackground);
    MouseOvering->setAttribute(Qt::WA_TransparentForMouseEvents);
    Info = new QCheckBox(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setFocusPolicy(Qt::NoFocus);
    Info->setCursor(Qt::PointingHandCursor);
    SetDesign(Info, {6, 0, 380, 20}, FFontSize);
    ReviewButton = MakeButton(QStringLiteral("ReviewButton"), QStringLiteral("预览"), this, {392, 2, 48, 16}, 11);
    ReviewButton->hide();
    IndexRect = MakePanel(QStringLiteral("IndexRect"), this, {452, 1, 18, 18});
    IndexRect->setAttribute(Qt::WA_StyledBackground);
    IndexRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    IndexLabel = MakeLabel(QStringLiteral("IndexLabel"), QString(), IndexRect, {0, 0, 18, 18}, FFontSize - 2);
    IndexLabel->setAlignment(Qt::AlignCenter);
    IndexRect->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Info, ReviewButton, IndexLabel})
        SetFamily(w, TeacherFontFamily());

    // The toggled signal fires on a real change of state, so SetChecked with the value already
    // held raises no callback.
    connect(Info, &QCheckBox::toggled, this, &TExamItemFrame::InfoChanged);
    connect(ReviewButton, &QPushButton::clicked, this, [this] {
        if (FButtonClick)
            FButtonClick(this);
    });
    // Moving onto the check box or the button sends the row no Leave, because they are its
    // children, so the band stays lit across the whole row.
    installEventFilter(this);
}

QString TExamItemFrame::Text() const
{
    return Info->text();
}

void TExamItemFrame::SetText(const QString& Text)
{
    Info->setText(Text);
}

bool TExamItemFrame::Checked() const
{
    return Info->isChecked();
}

void TExamItemFrame::SetChecked(bool Checked)
{
    Info->setChecked(Checked);
}

// Zero is a valid number and shows a badge reading 0; -1, the initial value, hides the badge and
// empties its label.
void TExamItemFrame::SetSelectedNum(int Number)
{
    FSelectedNum = Number;
    IndexRect->setVisible(Number >= 0);
    IndexLabel->setText(Number >= 0 ? QString::number(Number) : QString());
}

void TExamItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    for (QWidget* w : std::initializer_list<QWidget*>{Info, ReviewButton, IndexLabel})
        SetFamily(w, Family);
}

void TExamItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    SetDesignFont(Info, Size);
    // The badge size stops at 6: 13 gives 11, while 7 gives 6 instead of 5.
    SetDesignFont(IndexLabel, std::max(6, Size - 2));
}

void TExamItemFrame::InfoChanged(bool Checked)
{
    // A change made while the event runs (the page ticking rows itself) starts none.
    if (FInEvent)
        return;
    // The flag belongs to this row alone, so other rows changed by the callback still raise their
    // own events. It is cleared after the callback returns, so the callback must not delete the
    // row.
    FInEvent = true;
    if (!FSingleSelect || Checked) {
        if (FItemClicked)
            FItemClicked(this);
    } else if (FSingleFalse) {
        FSingleFalse(this);
    }
    FInEvent = false;
}

void TExamItemFrame::SetHovered(bool Hovered)
{
    FHovered = Hovered;
    MouseOvering->setProperty("hot", Hovered);
    Info->setProperty("hot", Hovered);
    Repolish(MouseOvering);
    Repolish(Info);
    // SetShowReview only stores its flag, so a change made during a hover shows at the next Enter
    // or Leave.
    ReviewButton->setVisible(Hovered && FShowReview);
}

bool TExamItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != this)
        return false;
    if (Event->type() == QEvent::Enter) {
        SetHovered(true);
        if (FMyHint)
            FMyHint->ShowHint(Info);
        if (FMouseEnter)
            FMouseEnter(this);
    } else if (Event->type() == QEvent::Leave) {
        SetHovered(false);
        if (FMyHint)
            FMyHint->Hide();
    }
    return false;
}
