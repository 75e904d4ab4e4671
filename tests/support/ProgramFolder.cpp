/*
 * Lays out a private folder for one test from the built program's folder and can then run the
 * program there. The constructor checks the build and the temporary folder, copies everything or a
 * fixed list of items, then writes render.cfg and audio.cfg. The first step that fails leaves its
 * text in FError and ends the work. AddLibrary reports into the same FError, so a library that
 * fails to arrive later also turns IsValid() false.
 */
#include "ProgramFolder.h"

#include "IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool CopyFile(const QString& Source, const QString& Target, QString* Error)
{
    QDir().mkpath(QFileInfo(Target).path());
    // QFile::copy refuses to overwrite; removing the old file lets a library added twice replace
    // the earlier one.
    QFile::remove(Target);
    if (!QFile::copy(Source, Target)) {
        *Error = QStringLiteral("cannot copy %1 to %2").arg(Source, Target);
        return false;
    }
    // A read-only build file would give a read-only copy, and settings could not be written into
    // it. The other bits stay, among them the execute bit that Run needs.
    QFile::setPermissions(Target, QFileInfo(Source).permissions() | QFile::WriteOwner);
    return true;
}

bool CopyTree(const QString& From, const QString& To, QString* Error)
{
    QDirIterator it(From, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (!CopyFile(source, To + QLatin1Char('/') + QDir(From).relativeFilePath(source), Error))
            return false;
    }
    return true;
}

} // namespace

QString TProgramFolder::BuiltProgramFolder()
{
    return qEnvironmentVariable("VOCENDO_BIN_DIR");
}

TProgramFolder::TProgramFolder(TLay Lay)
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
    if (Lay == TLay::Whole) {
        if (!CopyTree(built, FDir.path(), &FError))
            return;
    } else {
        // The program's own library and the tools are the test's; the module libraries
        // come one by one.
        for (const QString& item : {QStringLiteral("UI.data"), QStringLiteral("help"), QStringLiteral("config"),
                                    QStringLiteral("Scorlink.so"),
                                    QStringLiteral("libskegn.so"), QStringLiteral("libaiengine.so")})
            if (!Copy(item))
                return;
    }
    // A render mode is chosen, so the program starts without asking for one.
    TIniFile render(Path(QStringLiteral("render.cfg")));
    render.WriteString(QStringLiteral("Render"), QStringLiteral("Type"), QStringLiteral("DX"));
    if (!render.UpdateFile()) {
        FError = QStringLiteral("cannot write render.cfg");
        return;
    }
    // The sound engine's device choice: without it the program opens the modal device
    // form at its first start. A test of that start removes this file.
    TIniFile audio(Path(QStringLiteral("audio.cfg")));
    audio.WriteInteger(QStringLiteral("Sound Output"), QStringLiteral("Device"), -1);
    audio.WriteInteger(QStringLiteral("Sound Output"), QStringLiteral("Volume"), 1);
    audio.WriteInteger(QStringLiteral("Sound Input"), QStringLiteral("Device"), -1);
    audio.WriteInteger(QStringLiteral("Sound Input"), QStringLiteral("Microphone"), 0);
    audio.WriteInteger(QStringLiteral("Sound Input"), QStringLiteral("Volume"), 1);
    if (!audio.UpdateFile())
        FError = QStringLiteral("cannot write audio.cfg");
}

bool TProgramFolder::Copy(const QString& Relative)
{
    const QString source = BuiltProgramFolder() + QLatin1Char('/') + Relative;
    const QFileInfo info(source);
    if (info.isDir())
        return CopyTree(source, Path(Relative), &FError);
    if (!info.exists()) {
        FError = QStringLiteral("the build has no %1").arg(source);
        return false;
    }
    return CopyFile(source, Path(Relative), &FError);
}

QString TProgramFolder::Folder() const
{
    return FDir.path() + QLatin1Char('/');
}

bool TProgramFolder::AddLibrary(const QString& FileName, const QString& From)
{
    if (From.isEmpty())
        return Copy(FileName);
    return CopyFile(From + QLatin1Char('/') + FileName, Path(FileName), &FError);
}

bool TProgramFolder::SetSetting(const QString& Key, const QString& Value)
{
    TIniFile ini(Path(QStringLiteral("config/Settings.ini")));
    // Splits at the first slash only: "Server/Port" gives section "Server" and key "Port", while
    // "A/B/C" gives "A" and "B/C".
    ini.WriteString(Key.section(QLatin1Char('/'), 0, 0), Key.section(QLatin1Char('/'), 1), Value);
    // Failure shows only in the result; FError stays as it was.
    return ini.UpdateFile();
}

TProgramFolder::TRun TProgramFolder::Run(const QStringList& Arguments, int TimeoutMs) const
{
    TRun run;
    QProcess p;
    p.setWorkingDirectory(Folder());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Path(QStringLiteral("Vocendo")), Arguments);
    // A program that could not start lands here as well as one that ran too long; both keep
    // Finished false and ExitCode -1.
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        run.Output = QString::fromUtf8(p.readAll());
        return run;
    }
    // A crash within the time limit leaves Finished false too, though ExitCode is then filled in.
    run.Finished = p.exitStatus() == QProcess::NormalExit;
    run.ExitCode = p.exitCode();
    run.Output = QString::fromUtf8(p.readAll());
    return run;
}
