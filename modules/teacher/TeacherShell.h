#pragma once
// The rules of the teacher frame's shell, without widgets: which menu clicks are taken,
// which class a class entry chooses, how tall the menu groups are, what a new class list
// leads to, how a server-paged list goes on, and which page a member reply is for.

#include "TeacherRecords.h"

#include <QString>

#include <deque>
#include <optional>

// Menu geometry at design size: entries are 25 high with 5 between them, the first 10
// below the group's 25-high header.
namespace TeacherMenu {
inline constexpr int EntryHeight = 25;
inline constexpr int EntryGap = 5;
inline constexpr int HeaderHeight = 25;
// Y of class entry Index inside its group's content.
int ClassEntryY(int Index);
// Height of the class group with Count entries: 35 with none.
int ClassGroupHeight(int Count);
// The designed (and largest) height of a group; the class group's follows its entries,
// and it has no cap (-1) while it has none.
int GroupCap(TMenuButtonType Group, int ClassCount);
} // namespace TeacherMenu

// Which entry is open and whether input is taken: the ignore rules of the menu.
class TMenuSelection
{
public:
    // A fixed entry's click is taken when the lock is open and it is not the open entry.
    bool TakesEntry(const QString& Entry, bool CanChange) const { return CanChange && Entry != FLastClickEntry; }
    // A class entry's click is taken when the lock is open and it is not the open class.
    bool TakesClass(int Index, bool CanChange) const { return CanChange && Index != FLastidx; }
    void EntryOpened(const QString& Entry)
    {
        FLastClickEntry = Entry;
        FLastidx = -1;
    }
    void ClassOpened(int Index)
    {
        FLastClickEntry.clear();
        FLastidx = Index;
    }
    void SetLastidx(int Index) { FLastidx = Index; }
    void Clear()
    {
        FLastClickEntry.clear();
        FLastidx = -1;
    }
    QString LastClickEntry() const { return FLastClickEntry; }
    int Lastidx() const { return FLastidx; }

private:
    QString FLastClickEntry; // the fixed entry whose page is open (empty: none)
    int FLastidx = -1;       // the class entry whose page is open (-1: none)
};

// The class a class entry (or a new class list) chooses: the first of List with the id,
// with its index; index -1 and ClassID -1 when the list has none.
struct TClassChoice
{
    int Index = -1;
    TClassInfo Info;
};
TClassChoice ChooseClass(const QList<TClassInfo>& List, qint64 ClassId);

// The chosen class's id doubles as a marker for what a new class list is for.
namespace ClassMarker {
inline constexpr qint64 None = -1;       // first list, or a class or group was made or dissolved
inline constexpr qint64 KeepPage = -2;   // a study group was changed: the page stays as it is
} // namespace ClassMarker

// What follows a new class list, by the chosen class's id.
enum class TClassListStep {
    Nothing,      // the lock opens, nothing more
    OpenHomework, // the first list of this showing: the homework page opens
    UpdateClass,  // a class is chosen: it is refreshed from the new list
};
TClassListStep AfterClassList(qint64 CurClassId, bool FirstEntering);

// The paging of the lists the server gives in pages. Each list sets it when it starts.
struct TServerPaging
{
    int PageCount = 1;       // the page to ask for next, from 1
    int PerPageNumbers = 30; // the page size asked
    int CurPageCount = 1;    // the page on show, from 1

    void Start(int PerPage)
    {
        PageCount = 1;
        PerPageNumbers = PerPage;
    }
    // After a reply with Items rows: true (and PageCount raised) when the next page is to
    // be asked; false when the list is complete (a short page).
    bool NextPage(int Items)
    {
        if (Items < PerPageNumbers)
            return false;
        ++PageCount;
        return true;
    }
};

// Member requests in flight, each with the class and the page that asked. Replies come
// in request order; a reply that names its class is matched by it, and one that names a
// class no request is out for answers nothing (a second reply to a request sent again).
struct TMemberTag
{
    qint64 ClassId = 0;
    QString Page;    // the page field that asked ("ManageGroupPanel", ...)
    int PageNum = 1; // a further page of a list loaded in pages adds to the first
};
class TMemberRequests
{
public:
    void Sent(qint64 ClassId, const QString& Page, int PageNum = 1) { FOut.push_back({ClassId, Page, PageNum}); }
    // The request a reply answers; none when nothing is out (a reply to a request sent
    // again by the host after a late reply).
    std::optional<TMemberTag> Answered(qint64 ReplyClassId);
    void Clear() { FOut.clear(); }
    int Pending() const { return int(FOut.size()); }

private:
    std::deque<TMemberTag> FOut;
};
