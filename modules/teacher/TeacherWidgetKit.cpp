/*
 * Gives the teacher pages their common look: pictures, scaled rectangles and fonts, style rules,
 * click wiring, and small parts that animate or draw themselves. The free functions keep no state
 * beyond one cached style string, and design units become pixels through CurrentScale of the
 * owner, read at each call. The two painted widgets split their work between setters, which store
 * a value and ask for a repaint, and paintEvent, which draws from what is stored. The label
 * animation and the spinner both work from valueChanged, so they move only while the event loop
 * runs.
 */
#include "TeacherWidgetKit.h"

#include "CommonConst.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

QPixmap TeacherPicture(const IArchivePtr& Archive, const QString& Entry)
{
    // No archive, an empty entry name, a failed extraction and data that does not decode all end
    // in a null pixmap, which the paint code here skips.
    QPixmap pixmap;
    if (!Archive || Entry.isEmpty())
        return pixmap;
    if (const std::unique_ptr<QBuffer> stream = Archive->ExtractFileToStream(Entry))
        pixmap.loadFromData(stream->data(), "PNG");
    return pixmap;
}

QRect ScaledPart(const QWidget* Owner, const QRect& Design)
{
    const double S = CurrentScale(Owner);
    if (S == 1.0)
        return Design;
    // The edges are rounded, not the width, so neighbours still meet. At scale 1.5 a part at x 1
    // with width 1 runs from 2 to 3 and the next one, at x 2, starts at 3; a width rounded by
    // itself would be 2 and overlap it.
    const int Left = qRound(Design.x() * S);
    const int Top = qRound(Design.y() * S);
    const int Right = qRound((Design.x() + Design.width()) * S);
    const int Bottom = qRound((Design.y() + Design.height()) * S);
    return QRect(Left, Top, std::max(1, Right - Left), std::max(1, Bottom - Top));
}

QFont ScaledFont(const QWidget* Owner, QFont Base, int DesignPx)
{
    const double S = CurrentScale(Owner);
    // The floor of 6 pixels applies only when scaling: 12 at scale 0.4 gives 5 and is raised to 6,
    // while 14 at 1.25 gives 18.
    Base.setPixelSize(S == 1.0 ? DesignPx : std::max(6, qRound(DesignPx * S)));
    return Base;
}

void SetFamily(QWidget* Control, const QString& Family)
{
    // Starts from the control's present font, so its size and weight survive the change of family.
    QFont f = Control->font();
    f.setFamily(Family);
    Control->setFont(f);
}

QString TeacherFontFamily()
{
    return ServiceFontFamily();
}

int MenuFontSize()
{
    return GlobalUseDirect2D ? 16 : 14;
}

int TextFontSize()
{
    return GlobalUseDirect2D ? 14 : 12;
}

QString ChoiceStyle()
{
    // The pictures are the kit's resources (kit/*.svg); the indicators keep one outer
    // size (14) ticked or not, so a row does not shift when it is ticked.
    static const QString Rules = QLatin1String(R"(
QCheckBox, QRadioButton { color: #333333; background: transparent; spacing: 6px; }
QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid #BDBDBD; background: #FFFFFF; }
QCheckBox::indicator { border-radius: 2px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: #FFA417; }
QCheckBox::indicator:checked { border-color: #FF8A12; background: #FFA417; image: url(:/teacher/kit/tick.svg); }
QRadioButton::indicator:checked { border: 4px solid #FFA417; width: 6px; height: 6px; }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #D6D6D6; background: #F2F2F2; }
QCheckBox:disabled, QRadioButton:disabled { color: #AAAAAA; }
QComboBox { color: #333333; background: #FFFFFF; border: 1px solid #D9D9D9; border-radius: 4px; padding: 0 22px 0 8px; }
QComboBox:hover, QComboBox:on { border-color: #FFA417; }
QComboBox:disabled { color: #999999; background: #F5F5F5; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 20px; border: none; }
QComboBox::down-arrow { image: url(:/teacher/kit/arrow.svg); width: 10px; height: 7px; }
QComboBox QAbstractItemView { color: #333333; background: #FFFFFF; border: 1px solid #E3E3E3; outline: 0;
    selection-color: #333333; selection-background-color: rgba(95, 192, 253, 85); }
)");
    // Qt's parser skips the two markers as style sheet comments. The 14 pixels are 12 + 2 x 1 for
    // a plain indicator and 6 + 2 x 4 for a ticked radio button, so a new border width needs a
    // matching width and height.
    return QLatin1String(ChoiceStyleBegin) + Rules + QLatin1String(ChoiceStyleEnd) + QLatin1Char('\n');
}

void SetLabelColor(QLabel* Label, const QColor& Color)
{
    // The rule selects by object name, so the label must have one before this call. HexArgb keeps
    // the colour's alpha.
    Label->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}")
                             .arg(Label->objectName(), Color.name(QColor::HexArgb)));
}

void OnClicked(QAbstractButton* Button, const std::function<void()>& Event)
{
    // The lambda holds a reference to the caller's function object, not a copy: a handler assigned
    // later is the one that runs, and the object must outlive the connection, which ends with
    // Button.
    QObject::connect(Button, &QAbstractButton::clicked, Button, [&Event] {
        if (Event)
            Event();
    });
}

bool RowClick(QEvent* Event, const std::function<void()>& Click)
{
    // The type is tested before the cast below, because only a mouse event may be read as a
    // QMouseEvent.
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton)
        return false;
    if (Event->type() == QEvent::MouseButtonRelease && Click)
        Click();
    return true;
}

TLabelColorAnimation::TLabelColorAnimation(QLabel* Target, QObject* Parent) : QVariantAnimation(Parent), FTarget(Target)
{
    setDuration(200);
    setStartValue(QColor::fromRgba(Rest));
    setEndValue(QColor::fromRgba(Hot));
    // FTarget is a QPointer and turns null when the label is deleted, so a late tick does nothing.
    connect(this, &QVariantAnimation::valueChanged, this, [this](const QVariant& Value) {
        if (FAttached && FTarget)
            SetLabelColor(FTarget, Value.value<QColor>());
    });
}

void TLabelColorAnimation::Hover(bool In)
{
    if (!FAttached)
        return;
    // Turning round a running animation goes back from the colour reached so far: a pointer that
    // leaves after 80 ms gets an 80 ms fade back, without a jump.
    setDirection(In ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (state() != QAbstractAnimation::Running)
        start();
}

void TLabelColorAnimation::Attach()
{
    FAttached = true;
}

void TLabelColorAnimation::Detach()
{
    // Stops on the last colour set; neither this nor Attach recolours the label.
    stop();
    FAttached = false;
}

TPaintedButton::TPaintedButton(QWidget* Parent) : QPushButton(Parent)
{
    // WA_Hover makes Qt repaint on enter and leave; without it the underMouse() test in paintEvent
    // would show its result late.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    SetColors(QColor(0xFF, 0xA4, 0x17), QColor(0xFF, 0x8A, 0x12), QColor(0xC8, 0xC8, 0xC8), Qt::white);
}

void TPaintedButton::SetColors(const QColor& Rest, const QColor& Hot, const QColor& Disabled, const QColor& Text)
{
    FRest = Rest;
    FHot = Hot;
    FDisabled = Disabled;
    FText = Text;
    update();
}

void TPaintedButton::SetPictures(const QPixmap& Rest, const QPixmap& Hot)
{
    FRestPicture = Rest;
    FHotPicture = Hot;
    update();
}

void TPaintedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool hot = isEnabled() && underMouse();
    const QColor plate = !isEnabled() ? FDisabled : hot ? FHot : FRest;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (plate.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        // The radius grows with the button: 4 at a height of 21, 8 at 42.
        const double radius = std::min(r.height() / 2, 4.0 * height() / 21.0);
        p.drawRoundedRect(r, radius, radius);
    }
    // Without a hot picture the rest picture serves both states. A picture is stretched to the
    // plate and replaces the text.
    const QPixmap& picture = hot && !FHotPicture.isNull() ? FHotPicture : FRestPicture;
    if (!picture.isNull()) {
        p.drawPixmap(r, picture, picture.rect());
        return;
    }
    p.setPen(FText);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

TWaitAni::TWaitAni(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTurn = new QVariantAnimation(this);
    FTurn->setStartValue(0.0);
    FTurn->setEndValue(360.0);
    FTurn->setDuration(1000);
    FTurn->setLoopCount(-1);
    connect(FTurn, &QVariantAnimation::valueChanged, this, [this](const QVariant& Value) {
        // Twelve strokes: turning in steps of one stroke looks like the strokes chase.
        const double step = std::floor(Value.toDouble() / 30.0) * 30.0;
        // Repaints only when the stroke changes, about twelve times a turn rather than at each
        // tick: 95 degrees becomes 90 and stays so until 120.
        if (step != FAngle) {
            FAngle = step;
            update();
        }
    });
}

void TWaitAni::SetPicture(const QPixmap& Picture)
{
    FPicture = Picture;
    update();
}

void TWaitAni::SetRunning(bool Running)
{
    // A second call with true leaves the turn where it is instead of starting it over.
    if (Running && FTurn->state() != QAbstractAnimation::Running)
        FTurn->start();
    else if (!Running)
        FTurn->stop();
}

bool TWaitAni::Running() const
{
    return FTurn->state() == QAbstractAnimation::Running;
}

void TWaitAni::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // A light rounded plate under the spinner, so it reads on the dark cover.
    const double side = std::min(width(), height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side), side / 6, side / 6);
    // The origin moves to the middle first, so the picture turns about its own centre; the plate
    // is already drawn and stays still. At 0.6 of the side the turning corners reach 0.85 of it
    // and stay on the plate.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(FAngle);
    const double spinner = side * 0.6;
    p.drawPixmap(QRectF(-spinner / 2, -spinner / 2, spinner, spinner), FPicture, FPicture.rect());
}

void FillPanel(QWidget* W, const QColor& C)
{
    // Qt fills with the palette's Window colour only when this flag is set, so both halves are
    // needed.
    W->setAutoFillBackground(true);
    QPalette P = W->palette();
    P.setColor(QPalette::Window, C);
    W->setPalette(P);
}
