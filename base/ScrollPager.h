#pragma once
// A list that pages on scrolling: a downward move of the list's view asks for the next
// page, unless a page is loading or the list says there is none to ask for. While the
// page loads, the area that holds the list shows a still picture of itself (so the list
// looks unchanged) and the list is hidden; the reply restores the list, and its rows are
// appended.
//
//   FPager = new TScrollPager(ScrollRect1, RankScroll1, this);
//   FPager->SetCanAsk([this] { return StudyPage <= 10; });
//   FPager->SetAsk([this] { SendPage(++StudyPage); });
//   ... reply: FPager->Restore(); then fill the rows.
//
// Area is a picture rectangle (Rectangle.h) that holds List. Moves upwards, moves while
// the list is hidden, and moves the pager makes itself never ask. Main thread only.

#include "FundoraGlobal.h"

#include <QObject>

#include <functional>

class QAbstractScrollArea;
class TRectangle;

class FUNDORA_EXPORT TScrollPager : public QObject
{
    Q_OBJECT
public:
    TScrollPager(TRectangle* Area, QAbstractScrollArea* List, QObject* Parent);

    // Whether there is a next page to ask for (the list decides: its page count, a short
    // last page); true when none is set.
    void SetCanAsk(std::function<bool()> CanAsk) { FCanAsk = std::move(CanAsk); }
    // Asks for the next page; runs after the list was frozen.
    void SetAsk(std::function<void()> Ask) { FAsk = std::move(Ask); }

    // A page is loading: the list is hidden behind its still picture.
    bool Loading() const;
    // The page arrived (or failed, if the list wants its rows back): the still picture
    // goes and the list shows again.
    void Restore();
    // The list's vertical position moved from Old to New (the list's scroll bar reports
    // it; tests call it directly).
    void Moved(int Old, int New);

private:
    void Freeze();

    TRectangle* FArea;
    QAbstractScrollArea* FList;
    std::function<bool()> FCanAsk;
    std::function<void()> FAsk;
    int FLast = 0;
};
