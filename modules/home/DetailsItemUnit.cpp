/*
 * Builds a clickable entry from child widgets placed in design coordinates and keeps its text,
 * captions and frame line in step with the values set. The constructor creates the widgets with
 * badge, caption, state and counter hidden, and the setters bring them up as values arrive. Font
 * changes run through ApplyFont, which ends in SetText, so the scrolled height follows both text
 * and font. Mouse events drive the frame line and, through FPressed, decide whether a release
 * counts as a click. The finished word count has to be set before the total, which is compared
 * with it.
 */
#include "DetailsItemUnit.h"

#include "FrameKit.h"
#include "HomeItemUnit.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr QRgb LinePressed = 0xFFFC4300;
constexpr QRgb LineHot = 0xFFFF930B;
// Both the label's width and the wrapping width used to measure it, so the two must stay equal.
// The scroll box is 410 - 20 = 390 wide, which leaves 20 beside the text for the 6 wide scroll
// bar.
constexpr int TextWidth = 370;

// Selects the label by its object name, so the name must be set first. The call replaces the
// label's whole style sheet, not just its colour.
void SetColour(QLabel* Label, QRgb Colour)
{
    Label->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}")
                             .arg(Label->objectName(), QColor::fromRgba(Colour).name(QColor::HexArgb)));
}

const char* const ScrollStyle = R"(
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D8D8D8; border-radius: 3px; min-height: 20px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

} // namespace

TDetailsItemFrame::TDetailsItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    DetailsItemBackground = MakePanel(QStringLiteral("DetailsItemBackground"), this, {0, 0, EntryWidth, EntryHeight},
                                      QStringLiteral("background:#FFFFFF;border:1px solid #E3E3E3;border-radius:8px;"));
    DetailsItemScroll = new QScrollArea(this);
    DetailsItemScroll->setObjectName(QStringLiteral("DetailsItemScroll"));
    DetailsItemScroll->setFrameShape(QFrame::NoFrame);
    DetailsItemScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DetailsItemScroll->setStyleSheet(QLatin1String(ScrollStyle));
    DetailsItemScroll->viewport()->setAutoFillBackground(false);
    SetDesignRect(DetailsItemScroll, {12, 32, EntryWidth - 20, EntryHeight - 40});
    // Created without a parent because setWidget below hands its ownership to the scroll area.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("DetailsItemContent"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    DetailsItemScroll->setWidget(content);
    ContentDetailsLabel = MakeLabel(QStringLiteral("ContentDetailsLabel"), QString(), content, {0, 0, TextWidth, 20}, 0,
                                    QStringLiteral("#333333"));
    ContentDetailsLabel->setWordWrap(true);
    ContentDetailsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetDesignRect(content, {0, 0, TextWidth, 20});

    WarnRect = MakePanel(QStringLiteral("WarnRect"), this, {12, 9, 44, 17}, QStringLiteral("background:#F04A3E;border-radius:3px;"));
    WarnLabel = MakeLabel(QStringLiteral("WarnLabel"), QStringLiteral("快过期"), WarnRect, {0, 0, 44, 17}, 0,
                          QStringLiteral("#FFFFFF"));
    WarnLabel->setAlignment(Qt::AlignCenter);
    WarnRect->hide();
    OldLabel = MakeLabel(QStringLiteral("OldLabel"), QString(), this, {176, 7, 150, 20}, 0, QStringLiteral("#FF8A12"));
    OldLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OldLabel->hide();
    FinishLabel = MakeLabel(QStringLiteral("FinishLabel"), QString(), this, {334, 7, 64, 20}, 0);
    FinishLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FinishLabel->hide();
    // Occupies the same rectangle as FinishLabel. Showing one does not hide the other, so an entry
    // is meant to use either the state or the counter.
    WordLayout = MakePanel(QStringLiteral("WordLayout"), this, {334, 7, 64, 20});
    WordLeftLabel = MakeLabel(QStringLiteral("WordLeftLabel"), QString(), WordLayout, {0, 0, 30, 20}, 0);
    SlashLabel = MakeLabel(QStringLiteral("SlashLabel"), QStringLiteral("/"), WordLayout, {30, 0, 8, 20}, 0);
    WordRightLabel = MakeLabel(QStringLiteral("WordRightLabel"), QString(), WordLayout, {38, 0, 26, 20}, 0);
    WordLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SlashLabel->setAlignment(Qt::AlignCenter);
    WordRightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetColour(WordLeftLabel, HomeColour::Finished);
    SetColour(SlashLabel, HomeColour::CounterRest);
    SetColour(WordRightLabel, HomeColour::CounterRest);
    WordLayout->hide();
    LineRect = MakePanel(QStringLiteral("LineRect"), this, {0, 0, EntryWidth, EntryHeight});
    // The frame covers the whole entry; without this it would take the presses and wheel turns
    // meant for what lies beneath.
    LineRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    LineRect->setAttribute(Qt::WA_StyledBackground);
    LineRect->hide();
    FFontStr = ServiceFontFamily();
    // Needs every label and the scroll content to exist already, since it sets their fonts and
    // measures the text.
    ApplyFont();
    SetDesignRect(this, {0, 0, EntryWidth, EntryHeight});
}

void TDetailsItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

void TDetailsItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void TDetailsItemFrame::ApplyFont()
{
    auto font = [this](QLabel* Label, int Px) {
        QFont f = Label->font();
        f.setFamily(FFontStr);
        Label->setFont(f);
        SetDesignFont(Label, Px);
    };
    for (QLabel* l : {ContentDetailsLabel, FinishLabel, WordLeftLabel, SlashLabel, WordRightLabel, OldLabel})
        font(l, FFontSize);
    font(WarnLabel, FFontSize - 1);
    // A new family or size changes where lines wrap, so the same text is measured again.
    SetText(ContentDetailsLabel->text());
}

void TDetailsItemFrame::SetText(const QString& Value)
{
    ContentDetailsLabel->setText(Value);
    // The text's height at design size: the scroll box scrolls what does not fit.
    QFont f = ContentDetailsLabel->font();
    // Measured at the unscaled size because the rectangles below are in design units. The height
    // of 100000 is only a limit that long text should not reach. A measured 50 gives 54, while an
    // empty text gets the minimum of 20.
    f.setPixelSize(FFontSize);
    const int height = std::max(
        20, QFontMetrics(f).boundingRect(QRect(0, 0, TextWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft, Value).height() + 4);
    SetDesignRect(ContentDetailsLabel, {0, 0, TextWidth, height});
    SetDesignRect(DetailsItemScroll->widget(), {0, 0, TextWidth, height});
}

QString TDetailsItemFrame::Text() const
{
    return ContentDetailsLabel->text();
}

void TDetailsItemFrame::SetWarnStr(const QString& Value)
{
    FWarnStr = Value;
    WarnLabel->setText(Value);
    WarnRect->setVisible(!Value.isEmpty());
}

void TDetailsItemFrame::SetOldType(const QString& Value)
{
    FOldType = Value;
    OldLabel->setText(Value);
    OldLabel->setVisible(!Value.isEmpty());
}

void TDetailsItemFrame::SetFinished(bool Value)
{
    FFinished = Value;
    FinishLabel->setText(Value ? QStringLiteral("已完成") : QStringLiteral("未完成"));
    SetColour(FinishLabel, Value ? HomeColour::Finished : HomeColour::Unfinished);
    FinishLabel->show();
}

void TDetailsItemFrame::SetFinishWord(int Value)
{
    FFinishWord = Value;
    WordLeftLabel->setText(QString::number(Value));
    WordLayout->show();
}

// Compares with the finished count already stored: 20 after a finished count of 20 puts slash and
// total in the finished colour, 20 after 12 leaves them in the rest colour. It does not show the
// counter; SetFinishWord does.
void TDetailsItemFrame::SetTotalWord(int Value)
{
    FTotalWord = Value;
    WordRightLabel->setText(QString::number(Value));
    const QRgb rest = FTotalWord == FFinishWord ? HomeColour::Finished : HomeColour::CounterRest;
    SetColour(SlashLabel, rest);
    SetColour(WordRightLabel, rest);
}

bool TDetailsItemFrame::LineShown() const
{
    // Asks for the line's own hidden flag; isVisible would also be false while a parent is not
    // shown.
    return !LineRect->isHidden();
}

void TDetailsItemFrame::ShowLine(QRgb Colour)
{
    LineRect->setStyleSheet(QStringLiteral("#LineRect{background:transparent;border:2px solid %1;border-radius:8px;}")
                                .arg(QColor::fromRgba(Colour).name()));
    LineRect->show();
    // Keeps the line above its sibling widgets, so the background and scroll box cannot cover it.
    LineRect->raise();
}

void TDetailsItemFrame::DetailsItemScrollMouseDown()
{
    FPressed = true;
    ShowLine(LinePressed);
}

void TDetailsItemFrame::DetailsItemScrollMouseEnter()
{
    ShowLine(LineHot);
}

void TDetailsItemFrame::DetailsItemScrollMouseLeave()
{
    LineRect->hide();
}

void TDetailsItemFrame::DetailsItemScrollMouseUp()
{
    // Goes back from the pressed to the hover colour before the page is called. The callback comes
    // last, and no member is used after it returns.
    ShowLine(LineHot);
    if (FMouseUp)
        FMouseUp(this);
}

void TDetailsItemFrame::enterEvent(QEnterEvent*)
{
    DetailsItemScrollMouseEnter();
}

void TDetailsItemFrame::leaveEvent(QEvent*)
{
    // Leaving drops a pending press, so a later release needs a new press to count.
    FPressed = false;
    DetailsItemScrollMouseLeave();
}

void TDetailsItemFrame::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        DetailsItemScrollMouseDown();
    // Other buttons are accepted too, without arming a click, so they do not travel on to the
    // parent widget.
    Event->accept();
}

void TDetailsItemFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    // A click needs a left press begun here and a left release inside the entry. At design size, a
    // release at x = 420 falls outside the 410 width and calls nothing.
    const bool click = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    // Cleared before the callback runs, so one press gives at most one click.
    FPressed = false;
    Event->accept();
    if (click)
        DetailsItemScrollMouseUp();
}
