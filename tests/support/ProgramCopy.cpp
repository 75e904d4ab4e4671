/*
 * Gives a test its own copy of the built program, set up to start without asking questions, and
 * runs it there. The constructor checks the folders, copies the tree and then writes the
 * configuration files; a failure up to the copy leaves its text in FError and skips the rest.
 * SetSetting and Run work on the copy, so a setting has to be written before the run that should
 * read it.
 */
#include "ProgramCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "IniFile.h"

namespace {

// Visits files only, so empty folders are not recreated. It stops at the first failure and leaves
// the files copied so far.
bool CopyTree(const QString& From, const QString& To, QString* Error)
{
    QDirIterator it(From, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // With From "/b" and To "/t", "/b/config/x.ini" becomes "/t/config/x.ini".
        const QString target = To + QLatin1Char('/') + QDir(From).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target)) {
            *Error = QStringLiteral("cannot copy %1 to %2").arg(source, target);
            return false;
        }
        QFile::setPermissions(target, QFileInfo(source).permissions());
    }
    return true;
}

} // namespace

QString TProgramCopy::BuiltProgramFolder()
{
    return qEnvironmentVariable("VOCENDO_BIN_DIR");
}

TProgramCopy::TProgramCopy()
{
    const QString built = BuiltProgramFolder();
    if (built.isEmpty() || !QFileInfo(built).isDir()) {
        FError = QStringLiteral("VOCENDO_BIN_DIR does not name the built program folder");
        return;
    }
    if (!FDir.isValid()) {
        FError = QStringLiteral("cannot create a temporary folder");
        return;
    }
    if (!CopyTree(built, FDir.path(), &FError))
        return;
    // A render mode is chosen, so the program starts without asking for one.
    TIniFile render(Path(QStringLiteral("render.cfg")));
    render.WriteString(QStringLiteral("Render"), QStringLiteral("Type"), QStringLiteral("DX"));
    if (!render.UpdateFile())
        FError = QStringLiteral("cannot write render.cfg");

    // The sound engine's device choice: without it the program opens the modal device
    // form at its first start. A test of that start removes this file.
    QFile audio(Path(QStringLiteral("audio.cfg")));
    // An audio.cfg that came with the copy is kept as it is.
    if (!audio.exists() && audio.open(QIODevice::WriteOnly))
        audio.write("[Sound Output]\r\nDevice=-1\r\nVolume=1\r\n[Sound Input]\r\nDevice=-1\r\nMicrophone=0\r\nVolume=1\r\n");
}

QString TProgramCopy::Folder() const
{
    return FDir.path() + QLatin1Char('/');
}

void TProgramCopy::SetSetting(const QString& Key, const QString& Value)
{
    TIniFile ini(Path(QStringLiteral("config/Settings.ini")));
    // The key is split at its first slash: "A/B/C" gives section "A" and name "B/C".
    ini.WriteString(Key.section(QLatin1Char('/'), 0, 0), Key.section(QLatin1Char('/'), 1), Value);
    ini.UpdateFile();
}

TProgramCopy::TRun TProgramCopy::Run(const QStringList& Arguments, int TimeoutMs) const
{
    TRun run;
    QProcess p;
    p.setWorkingDirectory(Folder());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Path(QStringLiteral("Vocendo")), Arguments);
    // Also false when the program could not be started. After a timeout the kill may add up to 5
    // s, and the output read so far is still returned.
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        run.Output = QString::fromUtf8(p.readAll());
        return run;
    }
    // A crash ends the process too, but leaves Finished false; ExitCode has meaning only after a
    // normal exit.
    run.Finished = p.exitStatus() == QProcess::NormalExit;
    run.ExitCode = p.exitCode();
    run.Output = QString::fromUtf8(p.readAll());
    return run;
}
