#pragma once
// File and text helpers.

#include "FundoraGlobal.h"

// Kind of file digest; only MD5 produces a value.
enum THASHType { CRC32, MD5, SHA1 };
