/*
 * Keeps one constant row per module and answers lookups by walking the rows from first to last.
 * The yes/no readers go through the key lookup, so they share its case handling and its null for
 * an unknown key, while the top-menu functions select by entry kind. Row pointers lead into this
 * static table: they stay valid while the program runs and must not be freed.
 */
#include "ModuleTable.h"

#include "ModuleHost.h"

#include <iterator>

namespace {

// The study module counts its openings of this run in the user record.
void CountStudyOpening(const TModuleServices& Services)
{
    // Without a user record the opening goes uncounted.
    if (Services.UserInfos)
        Services.UserInfos->SetStudyLoginCount(Services.UserInfos->GetStudyLoginCount() + 1);
}

using E = TModuleEntry;
using P = TModuleParent;

// key, library, entry, menu index, entry name, entry label, menu picture, parent,
// own waits, asked before leaving, quiet on connect failure, open hook
const TModuleRow Rows[] = {
    {"Login", "ModPorta", E::Start, -1, "", "", "", P::LoginPanel, false, false, true, nullptr},
    {"Home", "ModDomus", E::TopMenu, 0, "HomeIcon", "首  页", "png\\mainform\\homepic.png", P::ContentArea, false,
     true, false, nullptr},
    {"Study", "ModLerna", E::TopMenu, 1, "StudyIcon", "学习场", "png\\mainform\\studypic.png", P::ContentArea, true,
     true, false, CountStudyOpening},
    {"Exam", "ModProva", E::TopMenu, 2, "ExamIcon", "考试场", "png\\mainform\\exampic.png", P::ContentArea, true, true,
     true, nullptr},
    {"Contest", "ModAgon", E::TopMenu, 3, "ContestIcon", "竞赛场", "png\\mainform\\contestpic.png", P::ContentArea,
     true, true, false, nullptr},
    {"Rank", "ModGradus", E::TopMenu, 4, "RankIcon", "星锐榜", "png\\mainform\\centerpic.png", P::ContentArea, false,
     false, false, nullptr},
    {"Center", "ModAtrium", E::UserPanel, -1, "MyCenterRect", "我的空间", "", P::ContentArea, false, false, false,
     nullptr},
    // The user panel's second row: the class assistant for students, the teacher
    // module for every other user type.
    {"Assist", "ModAdjuva", E::UserPanel, -1, "DoubleRect", "我是课代表", "", P::ContentArea, false, false, false,
     nullptr},
    {"Teacher", "ModDocent", E::UserPanel, -1, "DoubleRect", "教师中心", "", P::ContentArea, false, false, false,
     nullptr},
    {"MsgCenter", "ModNuntia", E::UserPanel, -1, "MessageRect", "消息中心", "", P::ContentArea, false, false, false,
     nullptr},
};

} // namespace

const TModuleRow* ModuleRows(int* Count)
{
    // The rows have no end marker, so a caller that walks them needs Count; null suits one that
    // wants only the pointer.
    if (Count)
        *Count = int(std::size(Rows));
    return Rows;
}

// "study" finds the "Study" row; if a key were repeated, the first row would win.
const TModuleRow* FindModuleRow(const QString& Key)
{
    if (Key.isEmpty())
        return nullptr;
    for (const TModuleRow& row : Rows)
        if (Key.compare(QLatin1String(row.Key), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

const TModuleRow* TopMenuRow(int Index)
{
    // Rows outside the top menu hold index -1, so without the Entry test an Index of -1 would
    // return the login row.
    for (const TModuleRow& row : Rows)
        if (row.Entry == TModuleEntry::TopMenu && row.MenuIndex == Index)
            return &row;
    return nullptr;
}

// Gives 5 for the present rows, whose indexes run from 0 to 4 without a gap.
int TopMenuCount()
{
    int n = 0;
    for (const TModuleRow& row : Rows)
        n += row.Entry == TModuleEntry::TopMenu ? 1 : 0;
    return n;
}

bool ModuleRunsOwnWaits(const QString& Key)
{
    const TModuleRow* row = FindModuleRow(Key);
    return row && row->OwnWaits;
}

bool ModuleAskedBeforeLeaving(const QString& Key)
{
    const TModuleRow* row = FindModuleRow(Key);
    return row && row->AskedBeforeLeaving;
}

bool ModuleQuietOnConnectFailure(const QString& Key)
{
    const TModuleRow* row = FindModuleRow(Key);
    return row && row->QuietConnectFailure;
}
