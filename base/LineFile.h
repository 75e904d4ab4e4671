#pragma once
// Files of one value a line, as the pending-upload files are kept: UTF-8 with a byte-order
// mark (a few formats have none), every line (the last one included) ended by CR LF.
//
// Writing is atomic: the lines go to a temporary file beside the target, which then
// replaces it, so a crash leaves either the old file or the new one, never half of one.
// Reading is all or nothing: a file whose line count differs, whose last line lacks its
// end (cut off while written by an older copy or damaged on disk) or that is not UTF-8
// is refused as a whole. Neither function ever deletes a file it could not read.

#include "FundoraGlobal.h"

#include <QStringList>

// Writes Lines to FileName, replacing an existing file. The folder must exist. A line
// holding CR or LF is refused (it would shift every following line). ByteOrderMark false
// writes the file without the mark.
FUNDORA_EXPORT bool SaveLineFile(const QString& FileName, const QStringList& Lines, QString* Error = nullptr,
                                 bool ByteOrderMark = true);

// Reads exactly LineCount lines from FileName into Lines (a byte-order mark is skipped;
// a line end of LF alone is accepted). Lines is left untouched on failure.
FUNDORA_EXPORT bool ReadLineFile(const QString& FileName, int LineCount, QStringList& Lines,
                                 QString* Error = nullptr);

// Text for a one-line field: each raw line break (CR LF, CR or LF) becomes one blank.
FUNDORA_EXPORT QString OneLineText(const QString& Text);

// A JSON field for a one-line file: its compact form when it is a JSON object or array
// (escapes such as \n inside strings are kept as they are), otherwise OneLineText.
FUNDORA_EXPORT QString OneLineJson(const QString& Text);
