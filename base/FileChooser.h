#pragma once
// The program's open and save dialogs: they open in the folder the user last chose a
// file in (kept for this user across runs), or else in the user's documents folder,
// never in the program's working folder; a save dialog proposes a file name.

#include "FundoraGlobal.h"

#include <QDate>
#include <QStringList>

class QWidget;

namespace TFileChooser {

// The folder a dialog opens in: the last chosen one while it still exists, else the
// user's documents folder when there is one, else the home folder.
FUNDORA_EXPORT QString StartFolder();
// Keeps the folder of a chosen file for the next dialog.
FUNDORA_EXPORT void Remember(const QString& ChosenFile);

// A file name from what the file holds, the date and the suffix ("八年级(2)班_期中考试_
// 2026-03-18.xlsx"): empty parts left out, each cut to 40 characters, characters no
// file name may hold (on this or another desktop: / \ : * ? " < > | and controls)
// made "_".
FUNDORA_EXPORT QString ProposedName(const QStringList& Parts, const QDate& Date, const QString& Suffix);

// The file chosen to open (Filters as QFileDialog takes them, ";;" between them);
// empty when the user cancelled.
FUNDORA_EXPORT QString OpenFile(QWidget* Parent, const QString& Title, const QString& Filters);
// The file to save to, starting from Proposed in the start folder; the dialog asks
// before overwriting and adds DefaultSuffix to a name without one. Empty when the user
// cancelled.
FUNDORA_EXPORT QString SaveFile(QWidget* Parent, const QString& Title, const QString& Filter,
                                const QString& DefaultSuffix, const QString& Proposed);

} // namespace TFileChooser
