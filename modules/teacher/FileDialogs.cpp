/*
 * Lets pages ask for a path through one replaceable object: FileDialogs() returns the replacement
 * while one is set, else a static real one that forwards to TFileChooser. SaveExcelAs builds on it
 * and runs the export only once a path came back.
 */
#include "FileDialogs.h"

#include "Clock.h"
#include "FileChooser.h"

namespace {
IFileDialogs* ReplacedDialogs = nullptr;
}

IFileDialogs& FileDialogs()
{
    static TQtFileDialogs Real;
    return ReplacedDialogs ? *ReplacedDialogs : Real;
}

void SaveExcelAs(QWidget* Parent, QString& File, const std::function<void()>& Export, const TExportName& Name)
{
    const QString Suffix = QStringLiteral("xlsx");
    const QString Proposed = TFileChooser::ProposedName(Name ? Name() : QStringList(), TClock::Today(), Suffix);
    const QString Path = FileDialogs().SaveFile(Parent, ExcelFilter, Suffix, Proposed);
    if (Path.isEmpty())
        return;
    // Set before Export runs, so a callback that reads File sees the new path; a cancel leaves the
    // old value.
    File = Path;
    if (Export)
        Export();
}

void VocendoSetFileDialogs(IFileDialogs* Dialogs)
{
    ReplacedDialogs = Dialogs;
}

QString TQtFileDialogs::SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix,
                                 const QString& Proposed)
{
    return TFileChooser::SaveFile(Parent, QString(), Filter, DefaultSuffix, Proposed);
}

QString TQtFileDialogs::OpenFile(QWidget* Parent, const QString& Filter)
{
    return TFileChooser::OpenFile(Parent, QString(), Filter);
}
