/*
 * Builds a clickable picture tile with name labels and animates it under the pointer. The frame
 * filters the events of its picture and its lower name label and sends them to one handler each.
 * The picture's handler runs animations that write the ShadowDistance and BorderColor properties,
 * whose setters update the shadow effect and repaint the border. A press arms a flag, and a left
 * release inside the picture clears it before calling the click handler.
 */
#include "BookIcon.h"

#include "ServiceFont.h"
#include "TrimLabel.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <cmath>

namespace {

constexpr int FrameWidth = 90;
constexpr int FrameHeight = 100;
constexpr QRect IconRect(7, 2, 75, 75);
constexpr QRect IconNameRect(0, 81, 90, 19);
constexpr QRect SideLabelRect(0, 0, 120, 100);
constexpr QSize RightSize(222, 77);
constexpr int RightLabelWidth = 135;
constexpr int RightLabelGap = 5;
constexpr QSize DownSize(120, 127);
constexpr QRect DownIconRect(25, 2, 70, 70);
// Both parts fit DownSize: the picture is centred (25 + 70 + 25 = 120) and the name area runs to
// the bottom edge (75 + 52 = 127).
constexpr QRect DownNameRect(0, 75, 120, 52);
constexpr int AnimationMs = 200;
const QColor HoverBorderColor(0xFF, 0x8A, 0x04);
const QColor NameColor(0x33, 0x33, 0x33);

QLabel* MakeNameLabel(QWidget* Parent, const QString& Name)
{
    auto* label = new TTrimLabel(Parent);
    label->setObjectName(Name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, NameColor);
    label->setPalette(pal);
    return label;
}

} // namespace

TBookIconImage::TBookIconImage(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("IconImg"));
}

void TBookIconImage::SetPicture(const QPixmap& Picture)
{
    FPicture = Picture;
    update();
}

void TBookIconImage::SetBorderColor(const QColor& Color)
{
    FBorderColor = Color;
    update();
}

void TBookIconImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by half a pixel so the outline runs through pixel centres: a picture 75 wide gets a
    // path from 0.5 to 74.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, Radius, Radius);
    if (FPicture.isNull()) {
        // Until the caller has a picture: a quiet placeholder, not a hole.
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0xF4, 0xF5, 0xF7));
        g.setColorAt(1, QColor(0xE6, 0xE8, 0xEC));
        p.fillPath(shape, g);
    } else {
        // The clip is undone before the border is drawn; otherwise the outer half of the pen,
        // which straddles the path, would be cut away.
        p.save();
        p.setClipPath(shape);
        p.drawPixmap(rect(), FPicture);
        p.restore();
    }
    if (FBorderColor.alpha() > 0) {
        p.setPen(QPen(FBorderColor, 2));
        p.drawPath(shape);
    }
}

TBookIconFrame::TBookIconFrame(QWidget* Owner)
    : QWidget(Owner)
{
    setObjectName(QStringLiteral("BookIconFrame"));
    resize(FrameWidth, FrameHeight);

    FIconImg = new TBookIconImage(this);
    FIconImg->setGeometry(IconRect);
    FIconImg->setCursor(Qt::PointingHandCursor);
    FIconImg->setAttribute(Qt::WA_Hover);
    FIconImg->installEventFilter(this);

    ShadowEffect1 = new QGraphicsDropShadowEffect(FIconImg);
    ShadowEffect1->setObjectName(QStringLiteral("ShadowEffect1"));
    ShadowEffect1->setColor(QColor(0, 0, 0, 77)); // opacity 0.3
    FIconImg->setGraphicsEffect(ShadowEffect1);
    // Writes to ShadowEffect1, so it can run only after the effect has been created.
    SetShadowDistance(1);

    // Under the pointer the picture rises (shadow 1 -> 2); pressed it lies flat (-> 0).
    FloatAnimation1 = new QPropertyAnimation(this, "ShadowDistance", this);
    FloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
    FloatAnimation1->setDuration(AnimationMs);
    FloatAnimation1->setStartValue(1.0);
    FloatAnimation1->setEndValue(2.0);
    FloatAnimation2 = new QPropertyAnimation(this, "ShadowDistance", this);
    FloatAnimation2->setObjectName(QStringLiteral("FloatAnimation2"));
    FloatAnimation2->setDuration(AnimationMs);
    FloatAnimation2->setStartValue(2.0);
    FloatAnimation2->setEndValue(0.0);
    // Aimed at the picture, not the frame, because BorderColor is declared there. The property is
    // looked up by name at run time, so the compiler does not catch a rename.
    ColorAnimation1 = new QPropertyAnimation(FIconImg, "BorderColor", this);
    ColorAnimation1->setObjectName(QStringLiteral("ColorAnimation1"));
    ColorAnimation1->setDuration(AnimationMs);
    // The end colour with alpha 0, so only the opacity changes. Starting from plain transparent,
    // which is black with no alpha, would pass through darker tones.
    ColorAnimation1->setStartValue(QColor(0xFF, 0x8A, 0x04, 0));
    ColorAnimation1->setEndValue(HoverBorderColor);

    FIconName = MakeNameLabel(this, QStringLiteral("IconName"));
    FIconName->setGeometry(IconNameRect);
    FIconName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FIconName->setWordWrap(false);
    FIconName->installEventFilter(this);

    FLabel_temp = new QLabel(this);
    FLabel_temp->setObjectName(QStringLiteral("Label_temp"));
    FLabel_temp->setWordWrap(false);
    FLabel_temp->hide();

    FSideLabel = MakeNameLabel(this, QStringLiteral("SideLabel"));
    FSideLabel->setGeometry(SideLabelRect);
    FSideLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FSideLabel->setWordWrap(true);
    FSideLabel->hide();

    // Comes after the labels are made, because both font setters go through FIconName and
    // FSideLabel without a null check.
    SetFontStr(ServiceFontFamily());
    SetFontSize(13);
}

TBookIconFrame::~TBookIconFrame() = default;

void TBookIconFrame::SetGoodsName(const QString& Name)
{
    FGoodsName = Name;
    // The picture's hint: named for assistive tools; the bubble is the hint service's.
    FIconImg->setAccessibleName(Name);
    FLabel_temp->setText(Name);
    // This label does not wrap, so its size now tells how much room the whole name needs on one
    // line.
    FLabel_temp->adjustSize();
    FIconName->setText(Name);
    FSideLabel->setText(Name);
}

void TBookIconFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    for (QLabel* label : {FIconName, FSideLabel}) {
        QFont f = label->font();
        // An empty family falls back to the service font on the labels, while FontStr() still
        // returns the empty value.
        f.setFamily(Family.isEmpty() ? ServiceFontFamily() : Family);
        label->setFont(f);
    }
}

void TBookIconFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    if (Size <= 0)
        return; // a size of nothing keeps the current one
    for (QLabel* label : {FIconName, FSideLabel}) {
        QFont f = label->font();
        f.setPixelSize(Size);
        label->setFont(f);
    }
}

void TBookIconFrame::SetSideShow(TSideShowMode Mode)
{
    FSideShow = Mode;
    switch (Mode) {
    case ssmRight:
        FIconName->hide();
        FSideLabel->show();
        resize(RightSize);
        // right() is the last column inside the picture, hence the + 1. With the picture at x 7
        // and 75 wide this gives 81 + 1 + 5 = 87, and 87 + 135 is exactly the tile's width of 222.
        FSideLabel->setGeometry(FIconImg->geometry().right() + 1 + RightLabelGap, FIconImg->y(), RightLabelWidth,
                                RightSize.height() - FIconImg->y());
        break;
    case ssmDown:
        FIconName->show();
        FSideLabel->hide();
        resize(DownSize);
        FIconImg->setGeometry(DownIconRect);
        // Only the pointer shape changes in this mode; presses and releases are still handled.
        FIconImg->setCursor(Qt::ArrowCursor);
        FIconName->setGeometry(DownNameRect);
        FIconName->setWordWrap(true);
        break;
    case ssmNone:
    case ssmLeft:
        break;
    }
}

void TBookIconFrame::SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }

void TBookIconFrame::SetOnBookMouseUp(const TMouseEvent& Event) { FOnBookMouseUp = Event; }

void TBookIconFrame::SetShadowDistance(qreal Distance)
{
    FShadowDistance = Distance;
    // Direction 45 degrees: down and to the right; a lifted picture casts a softer shadow.
    const qreal step = Distance * std::sqrt(0.5);
    ShadowEffect1->setOffset(step, step);
    // The offset's length equals Distance, split evenly over both axes. At rest (1) the offset is
    // about 0.71 each way with blur 7, under the pointer (2) about 1.41 with blur 10, pressed (0)
    // none with blur 4.
    ShadowEffect1->setBlurRadius(4 + 3 * Distance);
}

void TBookIconFrame::ShowNameHint()
{
    // The lower name label is passed even when the pointer is over the picture, so the hint
    // service judges the fit by that label.
    if (FMyHint)
        FMyHint->ShowHint(FIconName);
}

void TBookIconFrame::HideHint()
{
    if (FMyHint)
        FMyHint->Hide();
}

bool TBookIconFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FIconImg)
        return IconImgEvent(Event);
    if (Watched == FIconName)
        return IconNameEvent(Event);
    return QWidget::eventFilter(Watched, Event);
}

// Returning false lets the picture process the event as well; returning true ends it here.
bool TBookIconFrame::IconImgEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        ShowNameHint();
        FloatAnimation1->stop();
        // A rise cut short after a leave may have left the range at 0 to 1, since finished is not
        // emitted for a run stopped midway. The hover range is therefore set again before each
        // start.
        FloatAnimation1->setStartValue(1.0);
        FloatAnimation1->setEndValue(2.0);
        FloatAnimation1->setDirection(QAbstractAnimation::Forward);
        FloatAnimation1->start();
        ColorAnimation1->setDirection(QAbstractAnimation::Forward);
        ColorAnimation1->start();
        return false;
    case QEvent::Leave:
        HideHint();
        // The distance is zero once the press animation has run its full 200 ms; a leave before
        // that takes the other branch.
        if (qFuzzyIsNull(FShadowDistance)) {
            // Left while pressed: rise from flat to rest, then the hover range again.
            FloatAnimation1->stop();
            FloatAnimation2->stop();
            FloatAnimation1->setStartValue(0.0);
            FloatAnimation1->setEndValue(1.0);
            FloatAnimation1->setDirection(QAbstractAnimation::Forward);
            // One-shot, because a lasting connection would also fire after later hover runs and
            // gain a copy with each such leave.
            connect(
                FloatAnimation1, &QAbstractAnimation::finished, this,
                [this] {
                    FloatAnimation1->setStartValue(1.0);
                    FloatAnimation1->setEndValue(2.0);
                },
                Qt::SingleShotConnection);
            FloatAnimation1->start();
        } else {
            // A hover still running turns round where it is, say at 1.5, and the start() below
            // changes nothing. A finished one runs back from 2 to 1.
            FloatAnimation1->setDirection(QAbstractAnimation::Backward);
            FloatAnimation1->start();
        }
        ColorAnimation1->setDirection(QAbstractAnimation::Backward);
        ColorAnimation1->start();
        return false;
    case QEvent::MouseButtonPress:
        // Both float animations write ShadowDistance, so the hover one must stop before the press
        // one takes over.
        FloatAnimation1->stop();
        FloatAnimation2->setDirection(QAbstractAnimation::Forward);
        FloatAnimation2->start();
        // Any button arms the flag; which button it was is checked at the release.
        isValidMouseUp = true;
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // A release away from the picture is no click on it (the press stays armed).
        if (mouse->button() != Qt::LeftButton || !isValidMouseUp || !FIconImg->rect().contains(mouse->position().toPoint()))
            return true;
        HideHint();
        // Played backwards the press animation goes from 0 to 2, the hover height, as the pointer
        // is still over the picture.
        FloatAnimation2->setDirection(QAbstractAnimation::Backward);
        FloatAnimation2->start();
        // Cleared before the handler runs. In a double click the second press arrives as a
        // different event type and does not arm the flag again, so its release makes no second
        // call.
        isValidMouseUp = false;
        // Last: the handler may free the tile (lists are rebuilt from replies).
        if (const TMouseEvent handler = FOnBookMouseUp)
            handler(this, mouse->button(), mouse->modifiers(), mouse->position().x(), mouse->position().y());
        // The tile may be gone by now, so nothing after the handler call may touch a member.
        return true;
    }
    default:
        return false;
    }
}

bool TBookIconFrame::IconNameEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        ShowNameHint();
        return false;
    case QEvent::Leave:
        HideHint();
        return false;
    case QEvent::MouseButtonPress:
        return true; // taken, so that its release comes here too and closes the bubble
    case QEvent::MouseButtonRelease:
        HideHint();
        return true;
    default:
        return false;
    }
}
