#pragma once
// The program's modules, one row each: which library holds a module, where the user
// opens it, where its frame goes, and how the host treats it while it is shown. The
// module host, the main window and the server link all read these rows; nothing else
// spells a module's library or its treatment.
//
// Two sets differ on purpose:
// - study, exam and contest run their own waits: the link does not send a request of
//   theirs again after a reply time-out or a reconnect, they are not asked with 10009
//   (they get 10005), and the settings entry is off while they are shown;
// - those three and home are asked before the host leaves them: 10005 before a switch,
//   10003 before the program closes.

#include <QString>

#include <functional>

struct TModuleServices;

// Where the user opens a module.
enum class TModuleEntry {
    Start,     // shown at start, before login (the login module)
    TopMenu,   // an item of the top menu
    UserPanel, // an entry of the user panel
};

// Which of the window's areas a module's frame is created in.
enum class TModuleParent {
    LoginPanel,  // the 512 x 384 panel over the start picture
    ContentArea, // the area under the top bar
};

struct TModuleRow
{
    const char* Key;     // "Study": the name menus, commands and the link use
    const char* Library; // "ModLerna": the library file is this plus ".so"
    TModuleEntry Entry;
    // Top-menu items: the item's index (-1 for the others).
    int MenuIndex;
    // The control the user clicks (a menu item or a user-panel row: its object name)
    // and its label; the top menu's picture entry in UI.data.
    const char* EntryName;
    const char* EntryLabel;
    const char* MenuPicture;
    TModuleParent Parent;
    // Runs its own waits for replies (no re-send by the link, no 10009, no settings entry).
    bool OwnWaits;
    // Asked before a switch (10005) or the program's close (10003).
    bool AskedBeforeLeaving;
    // A failed connect shows no message while it is shown: it tells the user itself.
    bool QuietConnectFailure;
    // Called each time the module is about to be shown (before its frame is created).
    void (*OnOpen)(const TModuleServices& Services);
};

// Every module, the start module first, then the top menu in its order, then the user
// panel's.
const TModuleRow* ModuleRows(int* Count);
// The row of a key (compared without regard to case); null for an unknown key.
const TModuleRow* FindModuleRow(const QString& Key);
// The row of top-menu item Index; null when there is none.
const TModuleRow* TopMenuRow(int Index);
// Number of top-menu items.
int TopMenuCount();

// Column readers that take a key; an unknown or empty key reads as false.
bool ModuleRunsOwnWaits(const QString& Key);
bool ModuleAskedBeforeLeaving(const QString& Key);
bool ModuleQuietOnConnectFailure(const QString& Key);
