/*
 * Runs modal open and save dialogs that share one remembered folder. OpenFile and SaveFile start
 * in StartFolder and, once the user accepts, pass the chosen path to Remember, which stores its
 * folder in the settings file; a cancelled dialog leaves the stored folder alone. ProposedName
 * stands apart and builds a name that can be handed to SaveFile.
 */
#include "FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString LastFolderKey = QStringLiteral("FileDialogs/LastFolder");
constexpr int PartLength = 40;

// The user's own file of the dialogs' settings (not the program folder's: several users
// may share one program).
QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vocendo/dialogs.ini");
}

QString SafePart(const QString& Part)
{
    // simplified runs first, so tabs and line breaks become single spaces instead of underscores.
    // The cut can leave a space at the end, hence the second trim on return.
    QString Out = Part.simplified().left(PartLength);
    for (QChar& C : Out)
        if (C.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(C))
            C = QLatin1Char('_');
    return Out.trimmed();
}

} // namespace

namespace TFileChooser {

QString StartFolder()
{
    // The stored folder may have been deleted or unplugged since, so it is checked on each call.
    const QString Last = QSettings(SettingsFile(), QSettings::IniFormat).value(LastFolderKey).toString();
    if (!Last.isEmpty() && QFileInfo(Last).isDir())
        return Last;
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!Documents.isEmpty() && QFileInfo(Documents).isDir())
        return Documents;
    return QDir::homePath();
}

void Remember(const QString& ChosenFile)
{
    if (ChosenFile.isEmpty())
        return;
    QSettings Settings(SettingsFile(), QSettings::IniFormat);
    Settings.setValue(LastFolderKey, QFileInfo(ChosenFile).absolutePath());
}

QString ProposedName(const QStringList& Parts, const QDate& Date, const QString& Suffix)
{
    QStringList Kept;
    for (const QString& Part : Parts) {
        const QString Safe = SafePart(Part);
        // Skipped before the join, so "A", "" and "B" give A_B without a doubled underscore.
        if (!Safe.isEmpty())
            Kept << Safe;
    }
    if (Date.isValid())
        Kept << Date.toString(QStringLiteral("yyyy-MM-dd"));
    QString Name = Kept.join(QLatin1Char('_'));
    // Suffix comes without its dot, such as "xlsx".
    if (!Suffix.isEmpty())
        Name += QLatin1Char('.') + Suffix;
    return Name;
}

QString OpenFile(QWidget* Parent, const QString& Title, const QString& Filters)
{
    QFileDialog Dialog(Parent, Title, StartFolder(), Filters);
    Dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    // constFirst needs a non-empty list, so acceptance alone is not enough.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    const QString Chosen = Dialog.selectedFiles().constFirst();
    Remember(Chosen);
    return Chosen;
}

QString SaveFile(QWidget* Parent, const QString& Title, const QString& Filter, const QString& DefaultSuffix,
                 const QString& Proposed)
{
    QFileDialog Dialog(Parent, Title, StartFolder(), Filter);
    Dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setDefaultSuffix(DefaultSuffix);
    // The constructor has already set the folder, so a bare name is proposed inside it.
    if (!Proposed.isEmpty())
        Dialog.selectFile(Proposed);
    // QFileDialog asks before overwriting unless told not to.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    const QString Chosen = Dialog.selectedFiles().constFirst();
    Remember(Chosen);
    return Chosen;
}

} // namespace TFileChooser
