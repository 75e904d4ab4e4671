#include "CustomHint.h"

#include "RoundedWindow.h"
#include "ServiceFont.h"

#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <climits>

namespace {

constexpr int HintFontPixels = 14;
constexpr int HintPaddingX = 10;
constexpr int HintPaddingY = 4;
// The bubble opens below right of the pointer, clear of the cursor picture.
constexpr int PointerOffset = 10;
// A check box's text starts right of its box.
constexpr int CheckBoxIndicatorWidth = 20;

const char* const HintStyle = R"(
#Rectangle1 { background: rgba(255, 255, 255, 221); border: 1px solid rgba(0, 0, 0, 28); }
#HintContent { color: #FFA417; background: transparent; }
)";

// Width of a control's text in its own font, with the control's text margins.
int TextWidthIn(const QWidget* Control, const QString& Text)
{
    const QMargins m = Control->contentsMargins();
    return QFontMetrics(Control->font()).horizontalAdvance(Text) + m.left() + m.right();
}

} // namespace

// The bubble window: never takes the focus or the mouse, so the control under it keeps
// its enter and leave events.
class THintForm : public QWidget
{
public:
    explicit THintForm(const QString& Text)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowTransparentForInput)
    {
        setObjectName(QStringLiteral("HintForm"));
        // Half see-through where windows blend; opaque where they cannot, or the desktop's
        // black would show through it: in the bubble, and at the edge of its rounded box,
        // where the box's smoothed corners would blend into that black.
        const bool blend = TranslucentWindowsWork();
        setAttribute(Qt::WA_TranslucentBackground, blend);
        if (!blend) {
            QPalette white = palette();
            white.setColor(QPalette::Window, Qt::white);
            setPalette(white);
            setAutoFillBackground(true);
        }
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setStyleSheet(QLatin1String(HintStyle));

        Rectangle1 = new QFrame(this);
        Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
        HintContent = new QLabel(Rectangle1);
        HintContent->setObjectName(QStringLiteral("HintContent"));
        HintContent->setTextFormat(Qt::PlainText);
        HintContent->setFont(ServiceFont(HintFontPixels));
        HintContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        HintContent->setText(Text + QLatin1Char(' '));

        const QFontMetrics fm(HintContent->font());
        const QSize text(fm.horizontalAdvance(HintContent->text()), fm.height());
        const QSize size(text.width() + 2 * HintPaddingX, text.height() + 2 * HintPaddingY);
        resize(size);
        Rectangle1->setGeometry(rect());
        const int radius = qMin(10, size.height() / 2);
        Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { border-radius: %1px; background: rgba(255, 255, 255, %2); }")
                                      .arg(radius)
                                      .arg(blend ? 221 : 255));
        ShapeRoundedWindow(this, rect(), radius);
        HintContent->setGeometry(HintPaddingX, HintPaddingY, text.width(), text.height());
    }

    QFrame* Rectangle1 = nullptr;
    QLabel* HintContent = nullptr;
};

struct TCustomHint::TPrivate
{
    QTimer* ShowTimer = nullptr;
    QTimer* EndTimer = nullptr;
    QString HintString;
    QPointer<THintForm> FMyHint;
    QPointer<QLabel> FMyLabel;
    QPointer<QCheckBox> FMyCheckBox;
};

TCustomHint::TCustomHint(QObject* Parent)
    : QObject(Parent)
    , d(std::make_unique<TPrivate>())
{
    d->ShowTimer = new QTimer(this);
    d->ShowTimer->setObjectName(QStringLiteral("ShowTimer"));
    d->ShowTimer->setInterval(ShowDelayMs);
    d->ShowTimer->setSingleShot(true);
    d->EndTimer = new QTimer(this);
    d->EndTimer->setObjectName(QStringLiteral("EndTimer"));
    d->EndTimer->setInterval(DefaultStayMs);
    d->EndTimer->setSingleShot(true);
    connect(d->ShowTimer, &QTimer::timeout, this, &TCustomHint::ShowTimerTimer);
    connect(d->EndTimer, &QTimer::timeout, this, &TCustomHint::EndTimerTimer);
}

TCustomHint::~TCustomHint()
{
    delete d->FMyHint.data();
}

void TCustomHint::ShowHint(QLabel* ALabel)
{
    Hide();
    if (!ALabel)
        return;
    d->FMyLabel = ALabel;
    d->HintString = ALabel->text();
    if (TextWidthIn(ALabel, d->HintString) >= ALabel->width())
        Schedule();
}

void TCustomHint::ShowHint(QCheckBox* ALabel)
{
    Hide();
    if (!ALabel)
        return;
    d->FMyCheckBox = ALabel;
    d->HintString = ALabel->text();
    if (TextWidthIn(ALabel, d->HintString) >= ALabel->width() - CheckBoxIndicatorWidth)
        Schedule();
}

void TCustomHint::ShowHint(const QString& Value, int ShowingSecond)
{
    Hide();
    d->HintString = Value;
    // The time stays in force for every later bubble until the next timed request.
    d->EndTimer->setInterval(qBound(0, ShowingSecond, INT_MAX / 1000) * 1000);
    Schedule();
}

void TCustomHint::Hide()
{
    d->ShowTimer->stop();
    d->EndTimer->stop();
    delete d->FMyHint.data();
}

void TCustomHint::Schedule()
{
    d->EndTimer->stop();
    d->ShowTimer->start();
}

void TCustomHint::ShowTimerTimer()
{
    d->ShowTimer->stop();
    delete d->FMyHint.data();
    auto* hint = new THintForm(d->HintString);
    d->FMyHint = hint;
    // Placed once: the bubble does not follow the pointer.
    hint->move(QCursor::pos() + QPoint(PointerOffset, PointerOffset));
    hint->show();
    d->EndTimer->start();
}

void TCustomHint::EndTimerTimer()
{
    d->EndTimer->stop();
    Hide();
}
