#pragma once
// The local file name of a server object: the server names avatars, pictures, sound
// files and packages by keys ("avatar/2026/12/u17.png", "pkg\\L3.7z?v=2", a download
// address), and the program stores them under a name of its own folder. The key comes
// from the network, so nothing in it may lead elsewhere or be an odd name on disk.

#include "FundoraGlobal.h"

// The key's last segment after "/" or "\", without a "?..." or "#..." ending. Refused
// (an empty result, logged as an error) when that is empty, "." or "..", holds a control
// character, or is longer than 200 bytes in UTF-8.
FUNDORA_EXPORT QString KeyFileName(const QString& Key);
