#pragma once
// Frame animation with sound.

#include "FundoraGlobal.h"

// Which frame a stopped animation shows.
enum TAnimationFinalAlign { faFirst, faCurrent, faLast };
