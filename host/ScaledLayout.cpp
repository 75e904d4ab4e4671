/*
 * Stores each control's design rectangle and font size as dynamic properties on the control
 * itself, and works out the real geometry from them at every scaling, so rounding errors never add
 * up. A scaling pass walks the widget tree from parent to child; between passes, an event filter
 * keeps undesigned children of filling controls at full size.
 */
#include "ScaledLayout.h"

#include <QChildEvent>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const char* const RectProperty = "vocendoDesignRect";
const char* const FontProperty = "vocendoDesignFont";
const char* const FillProperty = "vocendoFillsChildren";

// Keeps the children of a filling control (module screens made later) as large as it.
class TFillFilter : public QObject
{
public:
    // Returns false throughout, so the parent still handles its own events. The geometry
    // comparison skips children that already fit.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* parent = qobject_cast<QWidget*>(Watched);
        if (!parent)
            return false;
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::ChildPolished ||
            Event->type() == QEvent::ChildAdded) {
            for (QObject* o : parent->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                if (w && !w->isWindow() && !HasDesign(w) && w->geometry() != parent->rect())
                    w->setGeometry(parent->rect());
            }
        }
        return false;
    }
};

// The same Scale goes down the whole tree, because each design rectangle is relative to its
// parent. Separate windows are skipped with everything inside them.
void ScaleOne(QWidget* Parent, double Scale)
{
    const bool fills = Parent->property(FillProperty).toBool();
    for (QObject* o : Parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (HasDesign(w)) {
            // At scale 1.5, x 5 and width 5 give edges 8 and 15; a rounded width of 8 would
            // overlap a neighbour starting at 15.
            const QRect r = DesignRect(w);
            // Edges are rounded, not sizes, so neighbours stay flush at any scale.
            const int left = qRound(r.x() * Scale);
            const int top = qRound(r.y() * Scale);
            const int right = qRound((r.x() + r.width()) * Scale);
            const int bottom = qRound((r.y() + r.height()) * Scale);
            w->setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
        } else if (fills) {
            w->setGeometry(Parent->rect());
        }
        // An unset property reads as 0, which leaves the font alone.
        const int px = w->property(FontProperty).toInt();
        if (px > 0) {
            QFont f = w->font();
            f.setPixelSize(std::max(6, qRound(px * Scale)));
            w->setFont(f);
        }
        ScaleOne(w, Scale);
    }
}

} // namespace

void SetDesign(QWidget* Control, const QRect& Rect, int FontPx)
{
    SetDesignRect(Control, Rect);
    if (FontPx > 0)
        SetDesignFont(Control, FontPx);
}

void SetDesignRect(QWidget* Control, const QRect& Rect)
{
    Control->setProperty(RectProperty, Rect);
    Control->setGeometry(Rect);
}

void SetDesignFont(QWidget* Control, int FontPx)
{
    Control->setProperty(FontProperty, FontPx);
    QFont f = Control->font();
    f.setPixelSize(FontPx);
    Control->setFont(f);
}

QRect DesignRect(const QWidget* Control)
{
    // Gives a null rectangle when none was set; HasDesign tells the two cases apart.
    return Control->property(RectProperty).toRect();
}

bool HasDesign(const QWidget* Control)
{
    return Control->property(RectProperty).isValid();
}

void SetFillsChildren(QWidget* Control)
{
    // One filter serves all controls, as it holds no state of its own.
    static TFillFilter filter;
    Control->setProperty(FillProperty, true);
    Control->installEventFilter(&filter);
}

double DesignScale(const QSize& Size, const QSize& Design)
{
    if (Design.isEmpty() || Size.isEmpty())
        return 1.0;
    // The smaller ratio wins: 1280 x 720 against 1024 x 768 gives min(1.25, 0.9375) = 0.9375.
    return std::min(double(Size.width()) / Design.width(), double(Size.height()) / Design.height());
}

void ScaleChildren(QWidget* Root, double Scale)
{
    if (Root && Scale > 0)
        ScaleOne(Root, Scale);
}
