#include "FileDialogs.h"

#include <QFileDialog>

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

namespace {
IFileDialogs* Replaced = nullptr;
}

IFileDialogs& TeacherFileDialogs()
{
    static TQtFileDialogs Real;
    return Replaced ? *Replaced : static_cast<IFileDialogs&>(Real);
}

void SetTeacherFileDialogs(IFileDialogs* Dialogs)
{
    Replaced = Dialogs;
}
