#pragma once
// Lists paged on the client: the module keeps every row the server sent and pages
// through them with previous and next buttons; the page label shows the page, "/" and
// the number of pages ("2/5"), or "0/0" when the list is empty.
//
//   TClientPager pager(Rows.size(), 8);
//   PageLabel->setText(pager.Label());
//   if (pager.Next()) ShowRows(pager.First(), pager.Count());

#include "FundoraGlobal.h"

// The label of page Page (from 1) of Pages; "0/0" when there are no pages.
FUNDORA_EXPORT QString PagerLabelText(int Page, int Pages);
// The pages Rows rows fill at PerPage a page (0 for no rows).
FUNDORA_EXPORT int PageCountOf(int Rows, int PerPage);

class FUNDORA_EXPORT TClientPager
{
public:
    // Starts on page 1 (0 when there are no rows).
    TClientPager(int Rows = 0, int PerPage = 1);

    // New rows: back to page 1.
    void SetRows(int Rows);
    int Rows() const { return FRows; }
    int Page() const { return FPage; }
    int Pages() const { return PageCountOf(FRows, FPerPage); }
    // The index of the page's first row and how many rows it shows.
    int First() const;
    int Count() const;
    // A step to the next or previous page; false (nothing changes) at either end.
    bool Next();
    bool Previous();
    QString Label() const { return PagerLabelText(FPage, Pages()); }

private:
    int FRows = 0;
    int FPerPage = 1;
    int FPage = 0;
};
