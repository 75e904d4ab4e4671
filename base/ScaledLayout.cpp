/*
 * Keeps each control's design rectangle, font size and role in dynamic properties and computes the
 * real geometry from them. The SetDesign functions store and place at the current scale;
 * ScaleChildren records a scale on a root and walks its descendants to place them anew. One shared
 * event filter repeats this for design frames when they are resized, and stretches children
 * without a design inside filling controls. Since geometry comes from the stored values and not
 * from the present size, repeated scaling does not add up rounding errors.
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
const char* const FrameProperty = "vocendoDesignFrame";
// The scale the children of a window or screen were last laid out at.
const char* const ScaleProperty = "vocendoScale";

int ScaledFontPx(int Px, double Scale)
{
    // Text does not go below 6 pixels: 12 at scale 0.4 rounds to 5 and becomes 6.
    return std::max(6, qRound(Px * Scale));
}

// For two controls at x 0 and 5, both 5 wide, at scale 0.5, the shared edge 2.5 rounds to 3 for
// both, so the widths are 3 and 2 with no gap.
void Place(QWidget* W, const QRect& R, double Scale)
{
    // Edges are rounded, not sizes, so neighbours stay flush at any scale.
    const int left = qRound(R.x() * Scale);
    const int top = qRound(R.y() * Scale);
    const int right = qRound((R.x() + R.width()) * Scale);
    const int bottom = qRound((R.y() + R.height()) * Scale);
    W->setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

// Keeps the children of a filling control (module screens made later) as large as it,
// and lays a design frame out again whenever its size changes.
class TLayoutFilter : public QObject
{
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* parent = qobject_cast<QWidget*>(Watched);
        if (!parent)
            return false;
        const QEvent::Type type = Event->type();
        if (type == QEvent::Resize && !DesignFrameSize(parent).isEmpty())
            ScaleChildren(parent, DesignScale(parent->size(), DesignFrameSize(parent)));
        // ChildAdded can arrive while the child is still being constructed; ChildPolished comes
        // later, when it is complete.
        if (FillsChildren(parent) &&
            (type == QEvent::Resize || type == QEvent::ChildPolished || type == QEvent::ChildAdded)) {
            for (QObject* o : parent->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                if (w && !w->isWindow() && !HasDesign(w) && w->geometry() != parent->rect())
                    w->setGeometry(parent->rect());
            }
        }
        return false;
    }
};

TLayoutFilter* LayoutFilter()
{
    // The filter holds no state, so one object serves all widgets, and a control that is both a
    // frame and filling still gets its events once.
    static TLayoutFilter filter;
    return &filter;
}

void ScaleOne(QWidget* Parent, double Scale)
{
    const bool fills = FillsChildren(Parent);
    for (QObject* o : Parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (HasDesign(w))
            Place(w, DesignRect(w), Scale);
        else if (fills)
            w->setGeometry(Parent->rect());
        const int px = w->property(FontProperty).toInt();
        if (px > 0) {
            QFont f = w->font();
            f.setPixelSize(ScaledFontPx(px, Scale));
            w->setFont(f);
        }
        // A design frame lays out its own inside when the size given above reaches it.
        if (DesignFrameSize(w).isEmpty())
            ScaleOne(w, Scale);
    }
}

} // namespace

namespace {

void PlaceFont(QWidget* Control, int FontPx, double Scale)
{
    Control->setProperty(FontProperty, FontPx);
    QFont f = Control->font();
    // At scale 1 the size is taken as given, without the minimum of 6.
    f.setPixelSize(Scale == 1.0 ? FontPx : ScaledFontPx(FontPx, Scale));
    Control->setFont(f);
}

} // namespace

void SetDesign(QWidget* Control, const QRect& Rect, int FontPx)
{
    // The scale is looked up once: the walk up the parents is most of a placing's cost
    // when a page makes hundreds of rows.
    const double scale = CurrentScale(Control->parentWidget());
    Control->setProperty(RectProperty, Rect);
    Place(Control, Rect, scale);
    if (FontPx > 0)
        PlaceFont(Control, FontPx, scale);
}

void SetDesignRect(QWidget* Control, const QRect& Rect)
{
    Control->setProperty(RectProperty, Rect);
    Place(Control, Rect, CurrentScale(Control->parentWidget()));
}

void SetDesignFont(QWidget* Control, int FontPx)
{
    // The search starts at the parent, since a scale stored on Control itself is meant for its
    // children.
    PlaceFont(Control, FontPx, CurrentScale(Control->parentWidget()));
}

QRect DesignRect(const QWidget* Control)
{
    return Control->property(RectProperty).toRect();
}

bool HasDesign(const QWidget* Control)
{
    return Control->property(RectProperty).isValid();
}

void SetFillsChildren(QWidget* Control)
{
    Control->setProperty(FillProperty, true);
    Control->installEventFilter(LayoutFilter());
}

bool FillsChildren(const QWidget* Control)
{
    return Control && Control->property(FillProperty).toBool();
}

double DesignScale(const QSize& Size, const QSize& Design)
{
    if (Design.isEmpty() || Size.isEmpty())
        return 1.0;
    // The smaller ratio wins so that both sides fit: 1536 x 960 over 1024 x 768 gives min(1.5,
    // 1.25) = 1.25.
    return std::min(double(Size.width()) / Design.width(), double(Size.height()) / Design.height());
}

void ScaleChildren(QWidget* Root, double Scale)
{
    if (!Root || Scale <= 0)
        return;
    // Stored as well as applied, so that controls created later find it through CurrentScale.
    Root->setProperty(ScaleProperty, Scale);
    ScaleOne(Root, Scale);
}

void SetDesignFrame(QWidget* Frame, const QSize& Design)
{
    // The design size and the filter must be in place before the resize, so that its event finds
    // both.
    Frame->setProperty(FrameProperty, Design);
    Frame->installEventFilter(LayoutFilter());
    Frame->resize(Design);
}

QSize DesignFrameSize(const QWidget* Frame)
{
    return Frame ? Frame->property(FrameProperty).toSize() : QSize();
}

double CurrentScale(const QWidget* Control)
{
    // The walk ends at the first window, even one with a parent widget, so a dialog does not take
    // over its owner's scale.
    for (const QWidget* w = Control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant scale = w->property(ScaleProperty);
        if (scale.isValid())
            return scale.toDouble();
    }
    return 1.0;
}
