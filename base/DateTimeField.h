#pragma once
// Typing into a date or time field as people type dates and times.
//
// A stock date or time edit takes a digit only where it has room: a click leaves the
// caret inside a full section ("2025", "11"), where every digit is refused, so only the
// arrow keys and the calendar change the value. A separator typed right after a section
// that its digits completed ("2026" then "-") skips the section the caret just moved to.
// And a value taken digit by digit ("1" of "17") reaches every handler that corrects the
// value, whose correction then overwrites what is being typed.

#include "FundoraGlobal.h"

class QDateTimeEdit;

// Makes Edit typable: a click selects the section under the caret, so that digits typed
// replace it; a separator typed after digits that moved the caret on is taken as already
// passed; the value typed counts once the typing ends (Enter, or leaving the field), as
// the calendar's and the arrow keys' values count at once.
FUNDORA_EXPORT void MakeTypable(QDateTimeEdit* Edit);
