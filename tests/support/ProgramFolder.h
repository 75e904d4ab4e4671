#pragma once
// A private program folder for one test, laid from the build's program folder (build/bin)
// with a render mode chosen (render.cfg) and a sound-device choice (audio.cfg):
// whatever the program writes there (Login.cfg, logs, Fail/, the single-instance lock)
// stays in the test's folder. Settings are written through the ini writer the program
// reads them with.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TProgramFolder
{
public:
    enum class TLay {
        Whole,  // a copy of the whole program folder, for running the program itself
        Window, // what a window made in the test's process needs: the skin, help, config
                // and the scorer libraries; module libraries are added one by one
    };
    explicit TProgramFolder(TLay Lay = TLay::Whole);

    // False when build/bin could not be found or copied; Error() says why.
    bool IsValid() const { return FError.isEmpty(); }
    QString Error() const { return FError; }

    // The folder, ending in "/".
    QString Folder() const;
    QString Path(const QString& Relative) const { return Folder() + Relative; }

    // Copies a library into the folder: from the build's program folder, or from From.
    bool AddLibrary(const QString& FileName, const QString& From = {});

    // Writes one value into the folder's config/Settings.ini ("Section/Key").
    bool SetSetting(const QString& Key, const QString& Value);

    // Runs the folder's program to its end, at most TimeoutMs.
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
    bool Copy(const QString& Relative);
    QTemporaryDir FDir;
    QString FError;
};
