#include "ScrollPager.h"

#include "Rectangle.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

TScrollPager::TScrollPager(TRectangle* Area, QAbstractScrollArea* List, QObject* Parent)
    : QObject(Parent), FArea(Area), FList(List)
{
    QScrollBar* bar = FList->verticalScrollBar();
    FLast = bar->value();
    connect(bar, &QScrollBar::valueChanged, this, [this](int Value) {
        const int old = FLast;
        FLast = Value;
        Moved(old, Value);
    });
}

bool TScrollPager::Loading() const
{
    return FList->isHidden();
}

void TScrollPager::Moved(int Old, int New)
{
    if (New <= Old || Loading() || (FCanAsk && !FCanAsk()))
        return;
    Freeze();
    if (FAsk)
        FAsk();
}

void TScrollPager::Freeze()
{
    // The list as it looks now, painted over the area that holds it, so nothing seems to
    // move while it is away.
    FArea->SetFillBitmap(FArea->grab());
    FList->hide();
}

void TScrollPager::Restore()
{
    FArea->SetFillBitmap(QPixmap());
    FList->show();
}
