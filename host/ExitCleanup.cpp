/*
 * Deletes files the program no longer needs, in two independent passes. CleanObsoleteFiles removes
 * leftovers of an older installation: whole folders if the install marker is present, and single
 * files named in a list, each checked to lie inside the program folder. RunExitCleanup goes
 * through a table of folders with age limits and hands each row to DeleteFileByWriteDate, logging
 * which unsent results disappeared. Paths are built from the program folder through TAppPath, and
 * a missing folder or list is passed over silently.
 */
#include "ExitCleanup.h"

#include "AppPath.h"
#include "tools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The presence of this file in the program folder is what permits deleting whole folders there;
// without it CleanObsoleteFiles removes listed files only.
const char* const InstallMarkerName = ".vocendo-install";

namespace {

// Folders an older version kept its media in; they go with everything inside.
const char* const ObsoleteFolders[] = {"Audio", "Digit", "GIF", "jpg", "res", "Swf", "Temp", "Video"};

// Permissions are changed only after a plain removal was refused. The result is false as well when
// there was nothing to remove.
bool RemoveFile(const QString& Path)
{
    if (QFile::remove(Path))
        return true;
    // The old version marked some files read-only; give them back their write permission.
    QFile::setPermissions(Path, QFile::permissions(Path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return QFile::remove(Path);
}

void RemoveFolder(const QString& Name)
{
    const QString path = TAppPath::ProgramPath(Name);
    QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isDir())
        return; // a link is never followed into someone else's folder
    // A file that cannot be deleted does not stop the removal of the others; the folder may then
    // remain partly filled.
    if (!QDir(path).removeRecursively())
        procSaveLog(QStringLiteral("error:CleanObsoleteFiles could not remove all of ") + Name);
}

// The listed name as a path inside the program folder; empty when it would lead out.
QString InsideProgramFolder(const QString& Listed)
{
    QString name = Listed.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return {};
    // Refuses absolute names and anything with a drive letter, including the drive-relative form
    // "C:name".
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return {};
    // Any ".." part is refused, even in "a/../b", which would stay inside.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String(".."))
            return {};
    const QString path = TAppPath::ProgramPath(name);
    // A folder on the way may be a link to elsewhere: the file's real folder must lie
    // inside the program folder's real path.
    const QString root = QFileInfo(TAppPath::ProgramFolder()).canonicalFilePath();
    // The folder is resolved, not the file, so that an entry which is itself a link can be removed
    // as a link. A folder that does not exist has no canonical path, and the name is then refused
    // too.
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (root.isEmpty() || folder.isEmpty())
        return {};
    // The added slash keeps a neighbour with the same beginning out: with the root /opt/app, the
    // folder /opt/app2 would pass a bare prefix test.
    if (folder != root && !folder.startsWith(root + QLatin1Char('/')))
        return {};
    return path;
}

qint64 WholeDays(const QFileInfo& Info, const QDateTime& Now)
{
    constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
    // Rounds down, so 36 hours count as 1 day. The absolute value gives a file dated in the future
    // a positive age.
    return std::abs(Info.lastModified().msecsTo(Now)) / DayMs;
}

} // namespace

void CleanObsoleteFiles()
{
    const bool ownFolder = QFileInfo::exists(TAppPath::ProgramFolder() + QLatin1String(InstallMarkerName));
    if (ownFolder) {
        for (const char* folder : ObsoleteFolders)
            RemoveFolder(QString::fromLatin1(folder));
    }

    QFile list(TAppPath::ProgramFolder() + QStringLiteral("R9uridozu.txt"));
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            const QString path = InsideProgramFolder(line);
            if (path.isEmpty()) {
                procSaveLog(QStringLiteral("error:CleanObsoleteFiles skipped a name outside the program folder: ") +
                            line.trimmed());
                continue;
            }
            const QFileInfo info(path);
            // Folders in the list are left alone. isFile() looks through a link to its target, so
            // isSymLink() is needed to catch links that are broken or lead to a folder.
            if (info.isFile() || info.isSymLink())
                RemoveFile(path); // a file that stays is not reported
        }
    }

    if (ownFolder)
        RemoveFolder(QStringLiteral("resource2"));
}

const std::vector<TCleanupRow>& ExitCleanupTable()
{
    static const std::vector<TCleanupRow> rows = {
        {QStringLiteral("tmp/"), 1, QStringLiteral(".png")},
        {QStringLiteral("tmp/"), 30, QString()},
        {QStringLiteral("Fail/Exam/"), 30, QString()},
        {QStringLiteral("Fail/Contest/"), 30, QString()},
        {QStringLiteral("Fail/Study/"), 30, QString()},
        {QStringLiteral("tmp/ExamPaper/"), 30, QString()},
        {QStringLiteral("Log/"), 7, QString()},
        {QStringLiteral("pics/photos/"), 1095, QString()},
        {QStringLiteral("pics/book/"), 1095, QString()},
        {QStringLiteral("Data/"), 365, QString()},
        {QStringLiteral("backups/"), 365, QString()},
    };
    return rows;
}

void RunExitCleanup()
{
    // The time is taken once, so all rows are measured against the same moment.
    RunExitCleanup(FileSystemNow(TAppPath::ProgramFolder()));
}

void RunExitCleanup(const QDateTime& now)
{
    for (const TCleanupRow& row : ExitCleanupTable()) {
        const QString folder = TAppPath::ProgramPath(row.Folder);
        if (!QFileInfo(folder).isDir())
            continue;
        // Only these folders hold results that were waiting to be sent, so only their losses are
        // logged by name.
        const bool pending = row.Folder.startsWith(QLatin1String("Fail/"));
        // Names and ages are taken before the deletion, which the log reports after.
        std::vector<std::pair<QString, qint64>> before;
        if (pending) {
            for (const QFileInfo& info :
                 QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
                before.emplace_back(info.fileName(), WholeDays(info, now));
        }
        DeleteFileByWriteDate(folder, row.Days, row.KeepExt, now);
        for (const auto& [name, days] : before) {
            // DeleteFileByWriteDate alone decides what goes; comparing the list with what is left
            // afterwards keeps the log to files that are really gone.
            if (QFileInfo::exists(folder + name))
                continue;
            procSaveLog(QStringLiteral("info:exit clean-up deleted a result never re-sent: %1%2, %3 days old")
                            .arg(row.Folder, name)
                            .arg(days));
        }
    }
}
