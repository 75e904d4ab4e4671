/*
 * Covers a screen with a grey rectangle and a turning indicator while it is busy. SetBusy is the
 * one switch: it shows or hides both widgets and starts or stops the spinner's endless animation.
 * That animation yields a step number, from which paintEvent works out the brightness of each
 * stroke. The widgets and the overlay object belong to the screen through their parents and are
 * destroyed with it.
 */
#include "BusyOverlay.h"

#include "ScaledLayout.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int Strokes = 12;
// One turn a second.
constexpr int TurnMs = 1000;

} // namespace

TBusySpinner::TBusySpinner(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the spinner go to the rectangle beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTurn = new QVariantAnimation(this);
    FTurn->setStartValue(0);
    // Twelve steps in 1000 ms, about 83 ms each. The end value 12 is the same position as 0, hence
    // the modulo in the handler.
    FTurn->setEndValue(Strokes);
    FTurn->setDuration(TurnMs);
    FTurn->setLoopCount(-1);
    connect(FTurn, &QVariantAnimation::valueChanged, this, [this](const QVariant& Value) {
        // Repainted only when the bright stroke moves on.
        const int step = Value.toInt() % Strokes;
        if (step != FStep) {
            FStep = step;
            update();
        }
    });
}

void TBusySpinner::SetRunning(bool Running)
{
    if (Running && FTurn->state() != QAbstractAnimation::Running)
        FTurn->start();
    else if (!Running)
        FTurn->stop();
}

bool TBusySpinner::Running() const
{
    return FTurn->state() == QAbstractAnimation::Running;
}

void TBusySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const double outer = side * 0.36;
    const double inner = side * 0.2;
    const double pen = std::max(2.0, side * 0.055);
    // The bright stroke in the house orange, the ones behind it fading to grey.
    for (int i = 0; i < Strokes; ++i) {
        // Counts how many steps ago the bright stroke was here; adding Strokes keeps it from going
        // negative. At step 3, stroke 3 has age 0, stroke 2 age 1 and stroke 4 age 11.
        const int age = (FStep - i + Strokes) % Strokes;
        QColor colour = age == 0 ? QColor(0xFF, 0xA4, 0x17) : QColor(0x9A, 0x9A, 0x9A);
        // Age 1 gets 0.78 and age 9 gets 0.22; ages 10 and 11 are held at 0.2.
        colour.setAlphaF(age == 0 ? 1.0 : std::max(0.2, 0.85 - age * 0.07));
        p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
        // The quarter turn back puts stroke 0 at the top, and as y grows downwards the strokes
        // follow clockwise.
        const double angle = i * 2 * M_PI / Strokes - M_PI / 2;
        p.drawLine(QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                   QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}

TBusyOverlay::TBusyOverlay(QWidget* Screen, const QRect& Rect, int SpinnerSide) : QObject(Screen)
{
    FDisableRect = new QWidget(Screen);
    FDisableRect->setObjectName(QStringLiteral("DisableRect"));
    FDisableRect->setAttribute(Qt::WA_StyledBackground);
    // Light grey at 40 %: the screen stays readable under it.
    FDisableRect->setStyleSheet(QStringLiteral("#DisableRect{background:rgba(224,224,224,102);}"));
    SetDesign(FDisableRect, Rect);
    FWaitAni = new TBusySpinner(FDisableRect);
    FWaitAni->setObjectName(QStringLiteral("WaitAni"));
    // Relative to the rectangle, not the screen: 1020 x 636 with a side of 150 gives (435, 243).
    SetDesign(FWaitAni, {(Rect.width() - SpinnerSide) / 2, (Rect.height() - SpinnerSide) / 2, SpinnerSide, SpinnerSide});
    FDisableRect->hide();
}

void TBusyOverlay::SetBusy(bool Busy)
{
    FDisableRect->setVisible(Busy);
    FWaitAni->setVisible(Busy);
    FWaitAni->SetRunning(Busy);
    // Children added to the screen after the overlay would otherwise lie above it and still take
    // clicks.
    if (Busy)
        FDisableRect->raise();
}

bool TBusyOverlay::Busy() const
{
    // isVisible() would be false while the screen itself is not shown, even with the overlay
    // switched on.
    return !FDisableRect->isHidden();
}
