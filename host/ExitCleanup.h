#pragma once
// What the host cleans in its program folder: an older version's leftovers at start,
// and files past their age at exit.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The file beside the program that marks the folder as this program's own install
// (written by the build into build/bin and by any install script). The leftover folders
// of an older version (Audio, Temp, Video, ...) are deleted with their content only in
// a folder that carries it, never in a folder the user chose for other things.
extern const char* const InstallMarkerName;

// Removes an older version's leftovers from the program folder: the folders it used
// (only where the install marker is), then the files listed in R9uridozu.txt. Listed
// names are taken relative to the program folder: absolute names, names with "..",
// and names that lead out of the folder through a link are skipped and logged. A file
// that cannot be deleted gets its owner's write permission and is deleted once more.
// The list file itself stays.
void CleanObsoleteFiles();

// One row of the exit clean-up: the plain files of one folder (no sub-folders) older
// than Days whole days, except those with the kept extension.
struct TCleanupRow
{
    QString Folder;  // relative to the program folder
    int Days = 0;
    QString KeepExt; // with its dot; empty: none
};

// The rows in the order they run.
const std::vector<TCleanupRow>& ExitCleanupTable();

// Runs the table. Files of the re-send folders (Fail/...) are results that were never
// delivered: each one deleted is logged with its name and age. A missing folder is
// skipped; nothing stops the rest. Ages are measured against Now: by default the time
// the program folder's file system stamps a file written now.
void RunExitCleanup();
void RunExitCleanup(const QDateTime& Now);
