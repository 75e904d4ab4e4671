/*
 * Tracks a page number over a row count and turns it into a label and the range of rows to show;
 * page 0 stands for an empty list.
 */
#include "PagerLabel.h"

#include <algorithm>

QString PagerLabelText(int Page, int Pages)
{
    if (Pages <= 0)
        return QStringLiteral("0/0");
    return QString::number(std::clamp(Page, 1, Pages)) + QLatin1Char('/') + QString::number(Pages);
}

int PageCountOf(int Rows, int PerPage)
{
    if (Rows <= 0 || PerPage <= 0)
        return 0;
    // Rounds up in integers: 17 rows at 8 a page give 24 / 8 = 3.
    return (Rows + PerPage - 1) / PerPage;
}

TClientPager::TClientPager(int Rows, int PerPage) : FPerPage(std::max(1, PerPage))
{
    SetRows(Rows);
}

void TClientPager::SetRows(int Rows)
{
    FRows = std::max(0, Rows);
    FPage = FRows > 0 ? 1 : 0;
}

int TClientPager::First() const
{
    return FPage > 0 ? (FPage - 1) * FPerPage : 0;
}

int TClientPager::Count() const
{
    // The last page may be short: page 3 of those 17 rows starts at 16 and holds 1.
    return FPage > 0 ? std::min(FPerPage, FRows - First()) : 0;
}

bool TClientPager::Next()
{
    if (FPage >= Pages())
        return false;
    ++FPage;
    return true;
}

bool TClientPager::Previous()
{
    if (FPage <= 1)
        return false;
    --FPage;
    return true;
}
