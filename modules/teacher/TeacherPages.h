#pragma once
// The teacher menu's fixed entries and the pages they open: one row per entry, in menu
// order. An entry opens its page through the row's preparer (which makes the page on
// first use and readies it) and then, once the switch lock is open again, runs the row's
// loader (the page's first request), when it has one. A page that is not built yet is an
// empty frame named as its page field, so every entry opens.

#include "TeacherRecords.h"

class QWidget;
class TTeacherFrame;

struct TPageEntry
{
    const char* Entry;     // the entry label's name ("NoticeContent")
    const char* Caption;   // its text ("发布公告")
    TMenuButtonType Group; // the menu group it is in
    const char* Icon;      // its picture's name under png\teacher\menu\ and png\teacher\page\ (no ".png")
    const char* PageField; // the page it opens ("AnnouncePanel")
    QWidget* (TTeacherFrame::*Prepare)(const TPageEntry& Entry);
    void (TTeacherFrame::*Load)(const TPageEntry& Entry); // null: the page asks nothing at once
};

// Every fixed entry, group by group, top to bottom.
const TPageEntry* PageEntries(int* Count);
// The row of an entry label's name; null for none.
const TPageEntry* FindPageEntry(const QString& Entry);

// The class page (a class or group entry of the menu opens it).
inline constexpr const char* ClassPageField = "ManageGroupPanel";
// The entry the first class list of a showing opens.
inline constexpr const char* FirstEntry = "HomeworkTitle";
