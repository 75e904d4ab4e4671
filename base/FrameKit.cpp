/*
 * Builds named child widgets from design rectangles and routes mouse events of controls to stored
 * callbacks. TFrameClicks is an event filter that belongs to its frame: each registering method
 * goes through Watch, which makes one map entry per control, and eventFilter looks that entry up
 * when an event arrives. Object names tie the two halves together, since the style sheets select
 * by #name; a widget therefore needs its name before it is styled.
 */
#include "FrameKit.h"

#include "Rectangle.h"
#include "ScaledLayout.h"
#include "tools.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <map>

QWidget* MakePanel(const QString& Name, QWidget* Parent, const QRect& Rect, const QString& Style)
{
    auto* w = new QWidget(Parent);
    w->setObjectName(Name);
    if (!Style.isEmpty()) {
        w->setAttribute(Qt::WA_StyledBackground);
        // Style holds bare declarations. The #name selector keeps them off the children of the
        // panel, which a sheet without a selector would reach too.
        w->setStyleSheet(QStringLiteral("#%1{%2}").arg(Name, Style));
    }
    SetDesign(w, Rect);
    return w;
}

TRectangle* MakePicture(const QString& Name, QWidget* Parent, const QRect& Rect, const IArchivePtr& Archive,
                        const QString& Entry)
{
    auto* r = new TRectangle(Parent);
    r->setObjectName(Name);
    SetDesign(r, Rect);
    // With an empty Entry the rectangle is placed without a picture and Archive is not used.
    if (!Entry.isEmpty())
        LoadPicture_UI(r, Entry, Archive);
    return r;
}

QPixmap ClockPicture(const QColor& Color)
{
    // Drawn at twice the size it is shown at, so it stays sharp on a larger window.
    QPixmap P(48, 48);
    // The pixels of a new QPixmap are undefined until it is filled.
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.setRenderHint(QPainter::Antialiasing);
    G.setPen(QPen(Color, 4));
    G.setBrush(Qt::NoBrush);
    G.drawEllipse(QRectF(5, 7, 38, 38));
    G.setPen(QPen(Color, 4, Qt::SolidLine, Qt::RoundCap));
    // Both hands start at the centre of the circle: 5 + 38 / 2 = 24 across and 7 + 38 / 2 = 26
    // down.
    G.drawLine(QPointF(24, 26), QPointF(24, 14));
    G.drawLine(QPointF(24, 26), QPointF(32, 31));
    // The two bells on top.
    G.drawLine(QPointF(8, 8), QPointF(14, 3));
    G.drawLine(QPointF(40, 8), QPointF(34, 3));
    return P;
}

QLabel* MakeLabel(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, int FontPx,
                  const QString& Color)
{
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    if (!Color.isEmpty())
        l->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}").arg(Name, Color));
    SetDesign(l, Rect, FontPx);
    return l;
}

QPushButton* MakeButton(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, int FontPx)
{
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(Name);
    b->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, for example in an edit, and Tab passes the
    // button over.
    b->setFocusPolicy(Qt::NoFocus);
    SetDesign(b, Rect, FontPx);
    return b;
}

QLineEdit* MakeEdit(const QString& Name, QWidget* Parent, const QRect& Rect, int FontPx)
{
    auto* e = new QLineEdit(Parent);
    e->setObjectName(Name);
    SetDesign(e, Rect, FontPx);
    return e;
}

// ---- the click and hover dispatch -----------------------------------------------------

struct TFrameClicks::TPrivate
{
    // What a control answers to.
    struct TEntry
    {
        // Also decides whether presses are consumed: without a Click they go on to the control.
        std::function<void()> Click;
        std::function<void()> Press;
        std::function<void(bool)> Hover;
        bool HoverRow = false;
        // Not owned. Only the row is watched for destruction, so these widgets must live as long
        // as the row can change its look.
        std::vector<QWidget*> Tinted;
        THoverLook Look;
    };
    std::map<const QObject*, TEntry> Entries;
};

TFrameClicks::TFrameClicks(QWidget* Frame) : QObject(Frame), d(std::make_unique<TPrivate>())
{
}

TFrameClicks::~TFrameClicks() = default;

void TFrameClicks::Watch(QWidget* Control)
{
    // A control with several actions, say OnClick and then OnPress, keeps one entry, one filter
    // and one connection.
    if (d->Entries.count(Control))
        return;
    d->Entries[Control];
    Control->installEventFilter(this);
    // A control that goes first takes its entry along: a new control made later at the
    // same address must not inherit its actions.
    connect(Control, &QObject::destroyed, this, [this](QObject* Gone) { d->Entries.erase(Gone); });
}

void TFrameClicks::OnClick(QWidget* Control, std::function<void()> Action)
{
    Watch(Control);
    // A later call for the same control replaces the earlier action.
    d->Entries[Control].Click = std::move(Action);
}

void TFrameClicks::OnPress(QWidget* Control, std::function<void()> Action)
{
    Watch(Control);
    d->Entries[Control].Press = std::move(Action);
}

void TFrameClicks::OnHover(QWidget* Control, std::function<void(bool In)> Action)
{
    Watch(Control);
    d->Entries[Control].Hover = std::move(Action);
}

void TFrameClicks::AddHover(QWidget* Row, std::vector<QWidget*> Tinted, const THoverLook& Look)
{
    Watch(Row);
    Row->setAttribute(Qt::WA_StyledBackground);
    Row->setAttribute(Qt::WA_Hover);
    TPrivate::TEntry& entry = d->Entries[Row];
    entry.HoverRow = true;
    entry.Tinted = std::move(Tinted);
    entry.Look = Look;
    // Gives the row its resting look at once. The entry must be filled by now, as SetHover checks
    // HoverRow and reads Look.
    SetHover(Row, false);
}

void TFrameClicks::SetHover(QWidget* Row, bool On)
{
    // find, not [], so that asking about an unknown row does not create an entry for it.
    const auto it = d->Entries.find(Row);
    if (it == d->Entries.end() || !it->second.HoverRow)
        return;
    const TPrivate::TEntry& entry = it->second;
    // RowOn and RowOff are templates whose %1 takes the object name of the row.
    Row->setStyleSheet((On ? entry.Look.RowOn : entry.Look.RowOff).arg(Row->objectName()));
    for (QWidget* w : entry.Tinted)
        w->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}")
                             .arg(w->objectName(), On ? entry.Look.TintOn : entry.Look.TintOff));
}

bool TFrameClicks::eventFilter(QObject* Watched, QEvent* Event)
{
    const auto it = d->Entries.find(Watched);
    if (it == d->Entries.end())
        return false;
    // Copies: an action may add or remove controls, or close the screen.
    switch (Event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        const bool in = Event->type() == QEvent::Enter;
        if (it->second.HoverRow)
            SetHover(static_cast<QWidget*>(Watched), in);
        if (const std::function<void(bool)> hover = it->second.Hover)
            hover(in);
        // Not consumed, so the control still gets its own enter and leave handling.
        return false;
    }
    case QEvent::MouseButtonPress: {
        // Read before the press action runs: the action may destroy the control, which erases the
        // entry and makes the iterator invalid.
        const bool clickable = bool(it->second.Click);
        if (const std::function<void()> press = it->second.Press)
            press();
        // Taken, so that the release comes back to this control.
        return clickable;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: its release is a click of its own.
        return bool(it->second.Click);
    case QEvent::MouseButtonRelease: {
        auto* control = static_cast<QWidget*>(Watched);
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // The filter sees the event before the widget does, and it is the widget's own handling
        // that ignores the mouse while disabled, so that state is tested here.
        if (!it->second.Click || mouse->button() != Qt::LeftButton || !control->isEnabled())
            return false;
        // The position is relative to the control. On one of 80 by 30, a release at (90, 10) is
        // consumed but does not click.
        if (!control->rect().contains(mouse->position().toPoint()))
            return true; // let go elsewhere: no click
        // The copy keeps the function alive while it runs, even if it erases its own entry;
        // neither the iterator nor the control may be used after the call.
        const std::function<void()> click = it->second.Click;
        click();
        return true;
    }
    default:
        return false;
    }
}
