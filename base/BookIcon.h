#pragma once
// The course tile.

#include "FundoraGlobal.h"

// Where a course tile shows its name.
enum TSideShowMode { ssmNone, ssmLeft, ssmRight, ssmDown };
