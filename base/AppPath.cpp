/*
 * Turns loosely spelled relative names into absolute paths beside the program. A name is cut into
 * components, loses its dot components and is respelled through a lower-case lookup built once
 * from a fixed list, then joined to the program folder. That folder is an override guarded by a
 * mutex or, without one, the executable's own folder, worked out on each call. The disk is not
 * asked whether the resulting path exists.
 */
#include "AppPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace {

QMutex FolderLock;
QString FolderOverride;

// The places beside the program, in their one spelling. A caller's name is matched
// without regard to case, component by component from the start.
const QStringList& KnownPlaces()
{
    static const QStringList places = {
        "Log", "Data", "Fail", "Fail/Study", "Fail/Exam", "Fail/Contest", "backups", "upgrade", "help",
        "pics", "pics/book", "pics/photos",
        "tmp", "tmp/part", "tmp/exam", "tmp/ExamPaper", "tmp/WillConvert", "tmp/study", "tmp/study/Role",
        "tmp/review", "tmp/word",
        "config", "config/Settings.ini", "config/Phonetic.ini", "config/Param.ini", "config/WordDatabase",
        "Login.cfg", "LoginInfo.ini", "Click.cfg", "ClickInfo.ini", "UI.data", "render.cfg", "audio.cfg",
        "Upgrader.db",
    };
    return places;
}

const QHash<QString, QString>& KnownByLowerCase()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const QString& p : KnownPlaces())
            m.insert(p.toLower(), p);
        return m;
    }();
    return map;
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object the running binary's link is resolved and its last component
    // cut off: "/opt/x/run" gives "/opt/x".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

namespace TAppPath {

QString ProgramFolder()
{
    QString folder;
    {
        QMutexLocker lock(&FolderLock);
        folder = FolderOverride;
    }
    if (folder.isEmpty())
        folder = ExecutableFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetProgramFolder(const QString& Folder)
{
    QMutexLocker lock(&FolderLock);
    // An empty Folder clears the override. A relative one is made absolute now, so a later change
    // of the working directory does not move it.
    FolderOverride = Folder.isEmpty() ? QString() : QDir(Folder).absolutePath();
}

QString CanonicalRelative(const QString& Relative)
{
    QString text = Relative;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailing = text.endsWith(QLatin1Char('/'));

    QStringList parts;
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Dropped, not resolved: "data/../log" becomes "Data/log", not "Log".
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        parts << part;
    }

    // Respell the longest known prefix at every depth.
    const auto& known = KnownByLowerCase();
    QString prefix;
    for (int i = 0; i < parts.size(); ++i) {
        prefix += (i ? QStringLiteral("/") : QString()) + parts[i].toLower();
        const auto it = known.constFind(prefix);
        // Deeper entries are reached only through listed parents, so "config" must be listed for
        // "config/Param.ini" to match. Components past the first miss keep the caller's case:
        // "LOG\X.Log" gives "Log/X.Log".
        if (it == known.constEnd())
            break;
        const QStringList spelled = it.value().split(QLatin1Char('/'));
        for (int j = 0; j <= i; ++j)
            parts[j] = spelled[j];
    }

    QString result = parts.join(QLatin1Char('/'));
    // A name reduced to nothing, such as "/" or "..", stays empty, so ProgramPath returns the
    // folder with a single slash at its end.
    if (trailing && !result.isEmpty())
        result += QLatin1Char('/');
    return result;
}

QString ProgramPath(const QString& Relative)
{
    return ProgramFolder() + CanonicalRelative(Relative);
}

} // namespace TAppPath
