/*
 * Packs the collected entries into an encrypted 7z archive by way of a staging folder and the 7zz
 * program. Write checks the password and the names, stages every entry with fixed permissions and
 * time, and runs 7zz on a temporary archive beside the target. It then lists that archive with the
 * same password and counts its files. Only a matching count lets the archive be renamed over the
 * target, so the steps must keep this order.
 */
#include "PackageWriter.h"

#include "SevenZip.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
// Five minutes for one archive, after which the child is killed.
constexpr int WriteTimeoutMs = 300000;

// Entry names stay below the staging folder: relative, no "." or ".." parts.
bool IsSafeName(const QString& Name)
{
    if (Name.isEmpty() || Name.startsWith(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')))
        return false;
    // split() keeps empty pieces, so "a//b" and "a/" are refused along with "." and "..".
    for (const QString& Piece : Name.split(QLatin1Char('/')))
        if (Piece.isEmpty() || Piece == QLatin1String(".") || Piece == QLatin1String(".."))
            return false;
    return true;
}
}

bool TPackageWriter::Write(const QString& Archive, const QString& Password, QString* Error) const
{
    // The password is sent to 7zz as one line of standard input; a line break inside it would end
    // it too early.
    if (Password.isEmpty() || Password.contains(QLatin1Char('\n')) || Password.contains(QLatin1Char('\r')))
    {
        *Error = QStringLiteral("the package password is empty or has a line break");
        return false;
    }
    const QFileInfo Target(Archive);
    if (!QDir().mkpath(Target.absolutePath()))
    {
        *Error = QStringLiteral("cannot create %1").arg(Target.absolutePath());
        return false;
    }
    // The folder and the unencrypted entries in it are removed when this object goes out of scope,
    // on every return path.
    QTemporaryDir Stage;
    if (!Stage.isValid())
    {
        *Error = QStringLiteral("no staging folder: %1").arg(Stage.errorString());
        return false;
    }
    const QDateTime EntryTime = QDateTime::fromSecsSinceEpoch(EntryTimeSecs, Qt::UTC);
    QStringList Names;
    for (auto It = FEntries.cbegin(); It != FEntries.cend(); ++It)
    {
        if (!IsSafeName(It.key()))
        {
            *Error = QStringLiteral("bad entry name \"%1\"").arg(It.key());
            return false;
        }
        const QString Path = Stage.filePath(It.key());
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile F(Path);
        // The time is set after the bytes are flushed: a later write would stamp it anew.
        if (!F.open(QIODevice::WriteOnly) || F.write(It.value()) != It.value().size() || !F.flush()
            || !F.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther)
            || !F.setFileTime(EntryTime, QFileDevice::FileModificationTime))
        {
            *Error = QStringLiteral("cannot stage entry \"%1\"").arg(It.key());
            return false;
        }
        // The map is sorted by key, so the names reach 7zz in the same order whatever the order of
        // the Add calls.
        Names << It.key();
    }

    // The temporary archive lies in the target's own folder because a rename works only within one
    // file system.
    const QString Temp = Target.absolutePath() + QStringLiteral("/.") + Target.fileName() + QStringLiteral(".tmp");
    // The command "a" adds to an archive that exists, so a leftover from a broken run would mix
    // its entries into this one.
    QFile::remove(Temp);
    QProcess P;
    P.setProgram(SevenZip::ToolPath());
    // -mtm=on -mtc=off -mta=off: the one fixed modification time, nothing else; -ms=off:
    // not solid, so one entry (a sentence's recording) is read without unpacking the
    // entries before it; a bare -p makes 7zz read the password from standard input.
    P.setArguments(QStringList{QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-mx=7"),
                               QStringLiteral("-ms=off"),
                               QStringLiteral("-mhc=on"), QStringLiteral("-mhe=on"), QStringLiteral("-mtm=on"),
                               QStringLiteral("-mtc=off"), QStringLiteral("-mta=off"), QStringLiteral("-p"),
                               QStringLiteral("-bd"), QStringLiteral("-sccUTF-8"), QStringLiteral("-spd"),
                               QStringLiteral("--"), Temp}
                   + Names);
    // The names are relative to the staging folder, and 7zz stores them as given.
    P.setWorkingDirectory(Stage.path());
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    P.setProcessEnvironment(Env);
    P.setProcessChannelMode(QProcess::MergedChannels);
    P.start();
    if (!P.waitForStarted(10000))
    {
        *Error = QStringLiteral("7zz could not be started: %1").arg(P.errorString());
        return false;
    }
    // Closing the channel after the line gives 7zz an end of input, so it cannot wait for more.
    P.write(Password.toUtf8() + '\n');
    P.closeWriteChannel();
    if (!P.waitForFinished(WriteTimeoutMs) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    {
        // Still running here means that the wait timed out; the child must be gone before its
        // temporary archive is removed.
        if (P.state() != QProcess::NotRunning)
        {
            P.kill();
            P.waitForFinished(5000);
        }
        QFile::remove(Temp);
        *Error = QStringLiteral("7zz could not write %1 (exit code %2): %3")
                     .arg(Archive)
                     .arg(P.exitCode())
                     .arg(QString::fromLocal8Bit(P.readAll()).simplified().right(300));
        return false;
    }

    // Read back with the client's code and the password: every entry is there.
    QString ListError;
    const auto Listing = SevenZip::List(Temp, Password, &ListError);
    // Folders can be listed as entries of their own, but Names holds files only, so they are left
    // out of the count.
    qsizetype Files = 0;
    if (Listing)
        for (const SevenZip::TEntry& Entry : Listing->Entries())
            Files += Entry.IsFolder ? 0 : 1;
    if (!Listing || Files != Names.size())
    {
        QFile::remove(Temp);
        *Error = QStringLiteral("%1 does not read back: %2").arg(Archive, Listing ? QStringLiteral("entries missing") : ListError);
        return false;
    }
    // On POSIX systems std::rename replaces an existing target in one step, whereas QFile::rename
    // refuses when the target exists.
    if (std::rename(QFile::encodeName(Temp).constData(), QFile::encodeName(Target.absoluteFilePath()).constData()) != 0)
    {
        QFile::remove(Temp);
        *Error = QStringLiteral("cannot replace %1").arg(Target.absoluteFilePath());
        return false;
    }
    return true;
}
