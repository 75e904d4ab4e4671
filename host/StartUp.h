#pragma once
// What happens before any window exists: one running copy per program folder, the
// updater hand-over (only when the settings switch it on: there is no updater program
// on this platform), and the render mode from render.cfg (asking once when it is missing).
//
// The decisions are pure functions over the command line and the files beside the
// program, so they are tested without starting anything.

#include "IniFile.h"

#include <QString>
#include <QStringList>

class TProgramSettings;

// render.cfg's rules. WindowsMajor stands for the system generation the file was made
// for: 5 the oldest (XP), above 5 later ones. This platform counts as a later one.
constexpr int CurrentSystemGeneration = 10;

// Chooses "DX" or "GDI" (empty for WindowsMajor < 5), updating the failure count in Ini.
QString ChooseRenderMode(TIniFile& Ini, int WindowsMajor);
// Erases the failure count once the main window has shown (more than 3 failures in a row
// on a later system keep it, so "GDI" stays).
void ClearRenderFailure(TIniFile& Ini, int WindowsMajor);

// The updater's settings.
struct TUpdaterSetup
{
    bool Enabled = false;
    QString Program;        // file name in the program folder
    QString Sha256;         // the program's expected digest; it is never started without a match
    QString Token;
    QString RuntimeMarker;  // a file in upgrade/ that marks a pending runtime update
};
TUpdaterSetup UpdaterSetupFrom(const TProgramSettings& Settings);

// What the files beside the program say.
struct TStartFacts
{
    QStringList Arguments;        // without the program name
    bool OtherCopyRunning = false;
    int UpdaterProcesses = 0;
    int InstalledVersion = 0;     // Upgrader.db [UPGRADER] VER
    bool RuntimeUpdatePending = false;
    QString RememberedServer;     // Login.cfg's server; empty when there is no Login.cfg
    QString DefaultServerAddress;
    bool RenderConfigExists = false;
};

struct TStartDecision
{
    enum TAction { Refuse, StartUpdater, AskRenderMode, Run } Action = Run;
    QString Message;              // for Refuse
    QStringList UpdaterArguments; // for StartUpdater
};

TStartDecision DecideStart(const TStartFacts& Facts, const TUpdaterSetup& Updater);

// The run's single-instance lock and the other start-up steps that touch the system.
class TStartUp
{
public:
    explicit TStartUp(const TProgramSettings& Settings);
    ~TStartUp();

    // Gathers the facts (taking the lock), decides, and carries out the hand-over or
    // the render dialog. Returns the decision; for Run the render mode is chosen and
    // GlobalUseDirect2D set.
    TStartDecision Run(const QStringList& Arguments);
    QString RenderMode() const { return FRenderMode; }
    // Lets the lock go (before a restart, so the new copy is not refused).
    void ReleaseLock();

private:
    bool StartUpdaterProgram(const QStringList& Arguments);
    struct TPrivate;
    TPrivate* d;
    QString FRenderMode;
};
