/*
 * Builds one homework card from child labels and keeps its height in step with its text. Setters
 * store a value and pass it to its label; those that can alter the title, the date line or the
 * fonts end in HomeworkNoteLabelResize, which measures the text and places the title, date line
 * and badge again. ApplyFont feeds the same path, so a font change also changes the card's height.
 * Mouse events arrive through the Qt handlers, which recolour the text first and then call the
 * page's callback, if one is set.
 */
#include "HomeItemUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "TrimLabel.h"

#include <QFontMetrics>

#include <algorithm>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The title column covers 6 to 144 and the state column 146 to 192, so they stay apart within the
// card's 196.
constexpr int TitleX = 6;
constexpr int TitleWidth = 138;
constexpr int StateX = 146;
constexpr int StateWidth = 46;
// A title grows its card up to this many lines; a longer one ends in "…" (the details
// panel shows it whole).
constexpr int MaxTitleLines = 3;

// The alpha byte is kept: 0xFF06C7F4 becomes "#ff06c7f4", which a Qt style sheet reads as ARGB.
QString ColourName(QRgb Colour)
{
    return QColor::fromRgba(Colour).name(QColor::HexArgb);
}

void SetColour(QLabel* Label, QRgb Colour)
{
    // The rule selects by object name, so the label must be named before this runs. The new sheet
    // replaces the label's earlier one whole.
    Label->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}").arg(Label->objectName(), ColourName(Colour)));
}

} // namespace

THomeItemFrame::THomeItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    // A title longer than the card's lines ends in "…" rather than being cut off.
    HomeworkNoteLabel = new TTrimLabel(this);
    HomeworkNoteLabel->setObjectName(QStringLiteral("HomeworkNoteLabel"));
    SetDesignRect(HomeworkNoteLabel, {TitleX, 3, TitleWidth, 17});
    HomeworkNoteLabel->setWordWrap(true);
    HomeworkNoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HomeworkTimeLabel = MakeLabel(QStringLiteral("HomeworkTimeLabel"), QString(), this, {TitleX, 20, 150, 18}, 0);
    HomeworkTimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The badge's text is a child of WarnRect, so hiding or moving the panel takes the text with
    // it.
    WarnRect = MakePanel(QStringLiteral("WarnRect"), this, {StateX + 4, 22, 42, 15},
                         QStringLiteral("background:#F04A3E;border-radius:3px;"));
    WarnLabel = MakeLabel(QStringLiteral("WarnLabel"), QStringLiteral("快过期"), WarnRect, {0, 0, 42, 15}, 0,
                          QStringLiteral("#FFFFFF"));
    WarnLabel->setAlignment(Qt::AlignCenter);
    WarnRect->hide();
    // The counter and FinishLabel share the same place. Both start hidden, and each appears only
    // when its own setter is called. The parts 20 + 6 + 20 fill the 46 of the state column.
    WordLayout = MakePanel(QStringLiteral("WordLayout"), this, {StateX, 3, StateWidth, 17});
    WordLeftLabel = MakeLabel(QStringLiteral("WordLeftLabel"), QString(), WordLayout, {0, 0, 20, 17}, 0);
    SlashLabel = MakeLabel(QStringLiteral("SlashLabel"), QStringLiteral("/"), WordLayout, {20, 0, 6, 17}, 0);
    WordRightLabel = MakeLabel(QStringLiteral("WordRightLabel"), QString(), WordLayout, {26, 0, 20, 17}, 0);
    WordLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SlashLabel->setAlignment(Qt::AlignCenter);
    WordRightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    WordLayout->hide();
    FinishLabel = MakeLabel(QStringLiteral("FinishLabel"), QString(), this, {StateX, 3, StateWidth, 17}, 0);
    FinishLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FinishLabel->hide();
    SetColour(WordLeftLabel, HomeColour::Finished);
    SetColour(SlashLabel, HomeColour::CounterRest);
    SetColour(WordRightLabel, HomeColour::CounterRest);
    FFontStr = ServiceFontFamily();
    SetTextColor(HomeColour::Normal);
    ApplyFont();
    SetDesignRect(this, {0, 0, CardWidth, MinHeight});
}

void THomeItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

void THomeItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

// With FFontSize 12 the title gets 12, the date and badge 9, and the state labels 11. The resize
// comes last because it measures with the fonts set here.
void THomeItemFrame::ApplyFont()
{
    auto font = [this](QLabel* Label, int Px) {
        QFont f = Label->font();
        f.setFamily(FFontStr);
        Label->setFont(f);
        SetDesignFont(Label, Px);
    };
    font(HomeworkNoteLabel, FFontSize);
    for (QLabel* l : {HomeworkTimeLabel, WarnLabel})
        font(l, FFontSize - 3);
    for (QLabel* l : {FinishLabel, WordLeftLabel, SlashLabel, WordRightLabel})
        font(l, FFontSize - 1);
    HomeworkNoteLabelResize();
}

void THomeItemFrame::SetWarnStr(const QString& Value)
{
    FWarnStr = Value;
    WarnLabel->setText(Value);
}

// The badge takes room from the date line, so the layout has to be worked out again.
void THomeItemFrame::SetShowWarn(bool Value)
{
    FShowWarn = Value;
    WarnRect->setVisible(Value);
    HomeworkNoteLabelResize();
}

void THomeItemFrame::SetDescription(const QString& Value)
{
    FDescription = Value;
    HomeworkNoteLabel->setText(Value);
    HomeworkNoteLabelResize();
}

void THomeItemFrame::SetDateRange(const QString& Value)
{
    FDateRange = Value;
    // The resize below sets this text once more, with a line break if the range has to wrap.
    HomeworkTimeLabel->setText(Value);
    HomeworkNoteLabelResize();
}

void THomeItemFrame::SetFinished(bool Value)
{
    FFinished = Value;
    FinishLabel->setText(Value ? QStringLiteral("已完成") : QStringLiteral("未完成"));
    SetColour(FinishLabel, Value ? HomeColour::Finished : HomeColour::Unfinished);
    FinishLabel->show();
}

// Call this before SetTotalWord, which compares the total with the count stored here to choose the
// colours.
void THomeItemFrame::SetFinishWord(int Value)
{
    FFinishWord = Value;
    WordLeftLabel->setText(QString::number(Value));
    WordLayout->show();
}

void THomeItemFrame::SetTotalWord(int Value)
{
    FTotalWord = Value;
    WordRightLabel->setText(QString::number(Value));
    // A counter at its end is all in the finished colour.
    const QRgb rest = FTotalWord == FFinishWord ? HomeColour::Finished : HomeColour::CounterRest;
    SetColour(SlashLabel, rest);
    SetColour(WordRightLabel, rest);
}

void THomeItemFrame::HomeworkNoteLabelResize()
{
    // The title's height at design size, at its width with its font: the card grows with
    // it, the date line staying 20 above the bottom.
    QFont f = HomeworkNoteLabel->font();
    // Measured at the design size, not at the label's current pixel size, so the result stays in
    // the same units as the rectangles set below.
    f.setPixelSize(FFontSize);
    const QFontMetrics metrics(f);
    // The very tall rectangle lets the text wrap freely at 138 wide. The cap then limits the
    // result: with a line spacing of 16, a title of five lines counts as 48, not 80.
    const int label = std::min(
        metrics.boundingRect(QRect(0, 0, TitleWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft, FDescription).height(),
        MaxTitleLines * metrics.lineSpacing());
    // A label height of up to 20 fits the minimum card of 40; a height of 32 gives a card of 52.
    FHeight = label > 20 ? label + 20 : MinHeight;
    // The badge sits at the date line's right end: the line stops short of it, and a date
    // range longer than the room left breaks after its "~" onto a second line (the card
    // grows by it) instead of running under the badge.
    int timeWidth = 150;
    int timeHeight = 18;
    if (FShowWarn) {
        // 150 - 6 - 2 = 142, which leaves a gap of 2 before the badge at 150.
        timeWidth = StateX + 4 - TitleX - 2;
        QFont t = HomeworkTimeLabel->font();
        t.setPixelSize(FFontSize - 3);
        const QFontMetrics time(t);
        if (time.horizontalAdvance(FDateRange) > timeWidth) {
            timeHeight = 18 + time.lineSpacing();
            FHeight += time.lineSpacing();
        }
    }
    HomeworkTimeLabel->setWordWrap(timeHeight > 18);
    // The break goes into a copy, so FDateRange stays unbroken and can be measured again on the
    // next call.
    HomeworkTimeLabel->setText(timeHeight > 18 ? QString(FDateRange).replace(QLatin1Char('~'), QStringLiteral("~\n")) : FDateRange);
    SetDesignRect(HomeworkNoteLabel, {TitleX, 3, TitleWidth, std::max(17, label)});
    // The extra line grows the label upwards from the card's bottom. With a spacing of 11 and a
    // short title, FHeight is 51 and the label is 29 high, so it starts at 20 and ends at 49.
    SetDesignRect(HomeworkTimeLabel, {TitleX, FHeight - 20 - (timeHeight - 18), timeWidth, timeHeight});
    SetDesignRect(WarnRect, {StateX + 4, FHeight - 19, 42, 15});
    // Only the height changes; the position and width given to the card are kept.
    QRect own = DesignRect(this);
    own.setHeight(FHeight);
    SetDesignRect(this, own);
}

void THomeItemFrame::SetTextColor(QRgb Colour)
{
    SetColour(HomeworkNoteLabel, Colour);
    // The date is grey only in the normal state; in the other states it takes the title's colour.
    SetColour(HomeworkTimeLabel, Colour == HomeColour::Normal ? 0xFF7A7A7A : Colour);
}

void THomeItemFrame::FrameMouseDown()
{
    FPressed = true;
    SetTextColor(HomeColour::Pressed);
}

void THomeItemFrame::FrameMouseEnter()
{
    SetTextColor(HomeColour::Hot);
    if (FMouseEnter)
        FMouseEnter(this);
}

void THomeItemFrame::FrameMouseLeave()
{
    SetTextColor(HomeColour::Normal);
    if (FMouseLeave)
        FMouseLeave(this);
}

void THomeItemFrame::FrameMouseUp()
{
    SetTextColor(HomeColour::Hot);
    if (FMouseUp)
        FMouseUp(this);
}

void THomeItemFrame::enterEvent(QEnterEvent*)
{
    FrameMouseEnter();
}

void THomeItemFrame::leaveEvent(QEvent*)
{
    // A press is forgotten once the pointer leaves, so a later release is no click.
    FPressed = false;
    FrameMouseLeave();
}

void THomeItemFrame::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FrameMouseDown();
    // Accepted for every button, so the press does not go on to the parent widget.
    Event->accept();
}

void THomeItemFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    // A click needs a left press on this card and a left release inside it. Releasing another
    // button clears the press too.
    const bool click = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    FPressed = false;
    Event->accept();
    // The handler may rebuild the list this card belongs to: nothing after it.
    if (click)
        FrameMouseUp();
}
