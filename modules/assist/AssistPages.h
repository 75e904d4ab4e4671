#pragma once
// The assignments of the chosen class, paged six at a time: the server sends them a page
// at a time and the pages are kept, so a page once fetched is shown again without a
// request. "total" is unknown (9999999) until the first page arrives. No widgets.

#include "AssistRecords.h"

class THomeworkPages
{
public:
    static constexpr int PerPage = 6;
    static constexpr int UnknownTotal = 9999999;

    // A class chosen: nothing held, page 1.
    void Reset();
    // Whether every assignment of the page shown is held (no request needed).
    bool Held() const;
    // The server page to ask for next: the pages arrive in order, so it is the one after
    // those held.
    int ServerPage() const { return int(FItems.size()) / PerPage + 1; }
    // Reply 2040: "total" and one page of items, appended.
    void Append(int Total, const QList<THomeworkInfo>& Items);

    // The page shown, one step on or back; false (nothing changes) where there is none.
    bool Next();
    bool Previous();

    struct TShown
    {
        int First = 0; // index of the page's first assignment
        int Count = 0; // its rows
        bool NextShown = false;
        bool PreviousShown = false;
        QString Label; // "2/3", "0/0"
    };
    TShown Shown() const;

    int Page() const { return FPage; }
    int Totals() const { return FTotals; }
    const QList<THomeworkInfo>& Items() const { return FItems; }

private:
    QList<THomeworkInfo> FItems;
    int FTotals = UnknownTotal;
    int FPage = 1;
};
