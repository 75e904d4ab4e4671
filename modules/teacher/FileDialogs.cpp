#include "FileDialogs.h"

#include <QFileDialog>

namespace {
IFileDialogs* ReplacedDialogs = nullptr;
}

IFileDialogs& FileDialogs()
{
    static TQtFileDialogs Real;
    return ReplacedDialogs ? *ReplacedDialogs : Real;
}

void SaveExcelAs(QWidget* Parent, QString& File, const std::function<void()>& Export)
{
    const QString Path = FileDialogs().SaveFile(Parent, ExcelFilter, QStringLiteral("xlsx"));
    if (Path.isEmpty())
        return;
    File = Path;
    if (Export)
        Export();
}

void VocendoSetFileDialogs(IFileDialogs* Dialogs)
{
    ReplacedDialogs = Dialogs;
}

QString TQtFileDialogs::SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix)
{
    QFileDialog Dialog(Parent);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setNameFilter(Filter);
    Dialog.setDefaultSuffix(DefaultSuffix);
    // QFileDialog asks before overwriting unless told not to.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    return Dialog.selectedFiles().constFirst();
}

QString TQtFileDialogs::OpenFile(QWidget* Parent, const QString& Filter)
{
    return QFileDialog::getOpenFileName(Parent, QString(), QString(), Filter);
}
