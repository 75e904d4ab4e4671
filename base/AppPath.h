#pragma once
// The program folder and every file and folder beside the program, each with one
// spelling on a case-sensitive file system.
//
// Callers name places the way the program always has ("Fail\\Study\\", "log\\x.log",
// "data\\abc"): separators may be "\" or "/", and the folders and files the program
// knows are spelled one way whatever case the caller used ("Log", "Data", "tmp/exam").

#include "FundoraGlobal.h"

namespace TAppPath {

// The program folder, ending in "/": the folder of the running program unless set.
FUNDORA_EXPORT QString ProgramFolder();
// Sets the program folder (tools and tests that are not themselves in it).
FUNDORA_EXPORT void SetProgramFolder(const QString& Folder);

// The absolute path of a place beside the program, in its one spelling.
// A trailing separator is kept. Components "." and ".." are dropped: a relative
// name never leads out of the program folder.
FUNDORA_EXPORT QString ProgramPath(const QString& Relative);

// The one spelling of a relative name (separators "/", known places spelled as known).
FUNDORA_EXPORT QString CanonicalRelative(const QString& Relative);

} // namespace TAppPath
