#pragma once
// A private copy of the program folder (build/bin) for one test, with a render mode
// chosen (render.cfg): whatever the program writes there (Login.cfg, logs, Fail/, the
// single-instance lock) stays in the copy.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TProgramCopy
{
public:
    TProgramCopy();

    // False when build/bin could not be found or copied; Error() says why.
    bool IsValid() const { return FError.isEmpty(); }
    QString Error() const { return FError; }

    // The copy's folder, ending in "/".
    QString Folder() const;
    QString Path(const QString& Relative) const { return Folder() + Relative; }

    // Writes one value into the copy's config/Settings.ini ("Section/Key").
    void SetSetting(const QString& Key, const QString& Value);

    // Runs the copy's program to its end, at most TimeoutMs.
    struct TRun
    {
        bool Finished = false;
        int ExitCode = -1;
        QString Output;
    };
    TRun Run(const QStringList& Arguments = {}, int TimeoutMs = 30000) const;

    // The folder of the built program: $VOCENDO_BIN_DIR.
    static QString BuiltProgramFolder();

private:
    QTemporaryDir FDir;
    QString FError;
};
