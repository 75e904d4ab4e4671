#include "MsgDetailsItemUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The card inside the tile's margin, where the shadow falls.
const QRect CardRect(3, 3, 424, 170);
const QRect ScrollRect(8, 10, 415, 155);
constexpr int LabelX = 27;
constexpr int LabelWidth = 360;

// The outline shown while the pointer is over the text: painted, so that a page of tiles
// needs no style sheet of its own (polishing one per tile made pages slow to append).
class TOutline : public QWidget
{
public:
    explicit TOutline(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.setRenderHint(QPainter::Antialiasing);
        const double Pen = 2 * CurrentScale(this);
        P.setPen(QPen(QColor(0xFF, 0xA4, 0x17), Pen));
        P.setBrush(Qt::NoBrush);
        P.drawRoundedRect(QRectF(rect()).adjusted(Pen / 2, Pen / 2, -Pen / 2, -Pen / 2), 4, 4);
    }
};

} // namespace

TMsgDetailsItemFrame::TMsgDetailsItemFrame(QWidget* Parent) : QWidget(Parent)
{
    MsgScroll = new QScrollArea(this);
    MsgScroll->setObjectName(QStringLiteral("MsgScroll"));
    MsgScroll->setFrameShape(QFrame::NoFrame);
    MsgScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MsgScroll->viewport()->setAutoFillBackground(false);
    SetDesignRect(MsgScroll, ScrollRect);
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("MsgContent"));
    MsgScroll->setWidget(FContent);
    SetDesignRect(FContent, {0, 0, ScrollRect.width() - 8, ScrollRect.height()});
    FContent->setAutoFillBackground(false);
    MsgLabel = MakeLabel(QStringLiteral("MsgLabel"), QString(), FContent, {LabelX, 0, LabelWidth, 20}, 0);
    QPalette Text = MsgLabel->palette();
    Text.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    MsgLabel->setPalette(Text);
    // Teachers' texts are shown as written: no markup, no links.
    MsgLabel->setTextFormat(Qt::PlainText);
    MsgLabel->setWordWrap(true);
    MsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ColorRect = new TOutline(this);
    ColorRect->setObjectName(QStringLiteral("ColorRect"));
    SetDesignRect(ColorRect, CardRect);
    ColorRect->hide();
    MsgScroll->installEventFilter(this);
    ApplyFont();
}

void TMsgDetailsItemFrame::SetMsgContent(const QString& Text)
{
    FMsgContent = Text;
    // The label breaks lines at "\n"; a CR before it would show as a blank.
    QString Shown = Text;
    Shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    MsgLabel->setText(Shown);
    ResetHeight();
}

QString TMsgDetailsItemFrame::ShownText() const
{
    return MsgLabel->text();
}

void TMsgDetailsItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void TMsgDetailsItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

bool TMsgDetailsItemFrame::Outlined() const
{
    return !ColorRect->isHidden();
}

void TMsgDetailsItemFrame::ApplyFont()
{
    QFont F = MsgLabel->font();
    if (!FFontStr.isEmpty())
        F.setFamily(FFontStr);
    MsgLabel->setFont(F);
    SetDesignFont(MsgLabel, FFontSize);
    ResetHeight();
}

void TMsgDetailsItemFrame::ResetHeight()
{
    // The label is as tall as its text (at least the box), at design size.
    const double Scale = CurrentScale(this);
    const int Text = static_cast<int>(std::ceil(MsgLabel->heightForWidth(MsgLabel->width()) / Scale));
    const int Height = std::max(Text + 4, 20);
    SetDesignRect(MsgLabel, {LabelX, 0, LabelWidth, Height});
    SetDesignRect(FContent, {0, 0, ScrollRect.width() - 8, std::max(Height, ScrollRect.height())});
    // A text that fits the box has nothing to scroll: no bar, whatever a rounding of the
    // scaled sizes would make of the content's last pixel.
    MsgScroll->setVerticalScrollBarPolicy(Height > ScrollRect.height() ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
}

bool TMsgDetailsItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == MsgScroll) {
        if (Event->type() == QEvent::Enter)
            ColorRect->show();
        else if (Event->type() == QEvent::Leave)
            ColorRect->hide();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMsgDetailsItemFrame::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.setRenderHint(QPainter::Antialiasing);
    const double Scale = CurrentScale(this);
    const QRectF Card(CardRect.x() * Scale, CardRect.y() * Scale, CardRect.width() * Scale, CardRect.height() * Scale);
    // A faint shadow: a few widening rings of low alpha around the card.
    P.setPen(Qt::NoPen);
    for (int Ring = 3; Ring >= 1; --Ring) {
        P.setBrush(QColor(0, 0, 0, 10));
        P.drawRoundedRect(Card.adjusted(-Ring, -Ring + 1, Ring, Ring + 1), 4 + Ring, 4 + Ring);
    }
    P.setBrush(Qt::white);
    P.drawRoundedRect(Card, 4, 4);
}
