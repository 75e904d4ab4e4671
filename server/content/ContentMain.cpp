// vocendo-content: builds one module's seed content from its sources.
//
//   vocendo-content --module study --source server/seed/study
//                   --output build/bin/server-seed/study --settings build/bin/config/Settings.ini
//                   [--flite PATH] [--lame PATH]
//
// The package password is read from the settings file the build wrote (the build's one
// value); it is never given on the command line. Each module has a section below; a
// module with content to build adds one line to the table.

#include "ContentKit.h"
#include "ContestContent.h"
#include "ExamContent.h"
#include "HomeContent.h"
#include "ProgramSettings.h"
#include "StudyContent.h"
#include "TeacherContent.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace
{
using TSection = bool (*)(const TContentRun&, QString*);

// One row ties a --module name to the function that builds it. The function gets the folders,
// password and tools in a TContentRun, and returns false with a message when it fails.
struct TSectionRow
{
    const char* Module;
    TSection Build;
};

// Both the help text and the lookup in main read this table, so a new row is enough to make a
// module known to either. The names must differ, since the lookup keeps the last row that matches.
const TSectionRow Sections[] = {
    {"study", BuildStudyContent},
    {"exam", BuildExamContent},
    {"home", BuildHomeContent},
    {"teacher", BuildTeacherContent},
    {"contest", BuildContestContent},
};

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const QString& Message)
{
    std::fprintf(stderr, "vocendo-content: %s\n", qPrintable(Message));
    return 1;
}
}

int main(int argc, char** argv)
{
    // Pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform is chosen above, because Qt reads QT_QPA_PLATFORM while this
    // object is constructed. The sections need it for fonts.
    QGuiApplication App(argc, argv);

    QStringList Modules;
    for (const TSectionRow& Row : Sections)
        Modules << QString::fromLatin1(Row.Module);
    QCommandLineParser P;
    P.setApplicationDescription(QStringLiteral("vocendo-content: builds a module's seed content (packages, model audio, "
                                               "pictures) for the seed folder beside vocendo-server. Modules: %1.")
                                    .arg(Modules.join(QStringLiteral(", "))));
    P.addHelpOption();
    const QCommandLineOption Module(QStringLiteral("module"), QStringLiteral("The module whose content to build."), QStringLiteral("NAME"));
    const QCommandLineOption Source(QStringLiteral("source"), QStringLiteral("The module's seed sources (server/seed/NAME)."), QStringLiteral("DIR"));
    const QCommandLineOption Output(QStringLiteral("output"), QStringLiteral("The module's seed folder to write (server-seed/NAME)."), QStringLiteral("DIR"));
    const QCommandLineOption Settings(QStringLiteral("settings"), QStringLiteral("The build's Settings.ini, with the package password."), QStringLiteral("FILE"));
    const QCommandLineOption Flite(QStringLiteral("flite"), QStringLiteral("The flite program (default: flite on PATH)."), QStringLiteral("PATH"));
    const QCommandLineOption Lame(QStringLiteral("lame"), QStringLiteral("The lame program (default: lame on PATH)."), QStringLiteral("PATH"));
    P.addOptions({Module, Source, Output, Settings, Flite, Lame});
    // For --help or an unknown option, process() prints its text and ends the program itself, so
    // the code below sees only options that were parsed.
    P.process(App);

    // Stays null when --module is absent or unknown, which the next check turns into an error
    // listing the valid names.
    const TSectionRow* Section = nullptr;
    for (const TSectionRow& Row : Sections)
        if (P.value(Module) == QLatin1String(Row.Module))
            Section = &Row;
    if (!Section)
        return Fail(QStringLiteral("--module: one of %1, got \"%2\"").arg(Modules.join(QStringLiteral(", ")), P.value(Module)));
    if (!QFileInfo(P.value(Source)).isDir())
        return Fail(QStringLiteral("--source: no such folder \"%1\"").arg(P.value(Source)));
    if (P.value(Output).isEmpty())
        return Fail(QStringLiteral("--output DIR is required"));
    // A file that was not read and an empty password give the same error, before any content is
    // built.
    const TProgramSettings Values = TProgramSettings::LoadFrom(P.value(Settings));
    if (!Values.FileRead() || Values.PackagePassword().isEmpty())
        return Fail(QStringLiteral("--settings: no package password in \"%1\"").arg(P.value(Settings)));

    // The folders are made absolute here, so the sections do not depend on how the paths were
    // typed.
    TContentRun Run;
    Run.Source = QDir(P.value(Source)).absolutePath();
    Run.Output = QDir(P.value(Output)).absolutePath();
    Run.Password = Values.PackagePassword();
    // Only an option that was given replaces the tool's default; without it the plain program name
    // from TContentTools stays.
    if (P.isSet(Flite))
        Run.Tools.Flite = P.value(Flite);
    if (P.isSet(Lame))
        Run.Tools.Lame = P.value(Lame);
    QString Error;
    // The section's own message is printed as it is, so it has to name the contest, paper or file
    // concerned.
    if (!Section->Build(Run, &Error))
        return Fail(Error);
    return 0;
}
