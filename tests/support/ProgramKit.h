#pragma once
// The whole program for one test: a real vocendo-server on port 0 (with the evaluator
// when asked), a private program folder laid from the build outputs (render.cfg,
// audio.cfg, the settings naming that server, the module libraries asked for), the main
// window made as the program makes it, optionally the real sound engine with a WAV file
// as the microphone, and the verbs a test walks a user's road with: log in through the
// login controls, open a module from the menu or the user panel, find controls by
// object name, click, type, wait, read what the server received, set a server fault,
// save a screenshot. The user's own folders and keyring stay out of it.
//
// Runs the window in the test's process on the main thread; one kit at a time (the
// program folder is the process's).

#include "ProgramFolder.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "TestWait.h"

#include "MainUnit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

struct TProgramKitOptions
{
    // Module libraries laid from the build's program folder ("ModPorta", ...).
    QStringList Modules = {QStringLiteral("ModPorta")};
    // Module libraries laid from another folder (the host tests' recording modules).
    QString FixtureFolder;
    QStringList FixtureModules;
    // Starts the server's cloud evaluator and names it in the settings.
    bool Evaluator = false;
    // More switches for the server (--seed-extra DIR, faults, ...).
    QStringList ServerArguments;
    // The server's data folder (one an earlier server left); empty: a fresh one.
    QString ServerDataDir;
    // Settings written before the program starts ("Section/Key" -> value).
    QList<QPair<QString, QString>> Settings;
    // The real sound engine over the sound library, with this WAV (16 kHz mono 16-bit)
    // as the microphone; empty: the program runs without sound.
    QString MicrophoneWav;
    // The real sound engine over the sound library's own devices (no sound card: the
    // output takes audio at its real pace), the microphone playing this WAV, or a
    // playlist (".lst", one WAV a line) of which each recording takes the next file, at
    // a speaker's pace. An exam's answers differ this way.
    QString CapturePlaylist;
    // Faults of the sound devices for the run, in the sound library's form
    // ("output=nodevice;capture=lose:1.5", see BassBackend.h); they take effect when the
    // engine opens the devices (at the start, or ReopenSoundDevices).
    QString SoundFaults;
    // The menu's arrival, fast for tests.
    int AnimationMs = 20;
    // What the program entry hands the window (render mode, render-failure reset).
    TStartOptions StartOptions;
};

class TProgramKit
{
public:
    explicit TProgramKit(TProgramKitOptions Options = {});
    ~TProgramKit();
    TProgramKit(const TProgramKit&) = delete;
    TProgramKit& operator=(const TProgramKit&) = delete;

    // Starts the server, lays the program folder, makes the window and shows it. False
    // with Error() on failure. Hooks() may be changed before.
    bool Start();
    QString Error() const { return FError; }
    TMainFormHooks& Hooks() { return FHooks; }

    // ---- the program ----
    TMainForm* Form() const { return FForm.get(); }
    TProgramFolder& Folder() { return FFolder; }
    QString Path(const QString& Relative) const { return FFolder.Path(Relative); }
    // The user's home folder the run was given (keys, XDG folders).
    QString Home() const { return FHome.path(); }
    // Messages the program showed through its message service.
    QStringList Messages() const { return FMessages->Shown; }
    void ClearMessages() { FMessages->Shown.clear(); }
    const std::shared_ptr<TFakeMessages>& FakeMessages() const { return FMessages; }
    // The program's sound engine, while it runs with one.
    ISoundEnginePtr SoundEngine() const { return FSound.lock(); }
    // Closes the sound devices and opens them again from audio.cfg, as the device form of
    // the settings does: faults laid on meanwhile (SetSoundFaults) take effect.
    bool ReopenSoundDevices();
    void SetSoundFaults(const QString& Faults);
    // Links the program asked to open.
    QStringList OpenedLinks() const { return FOpened; }
    void ClearOpenedLinks() { FOpened.clear(); }
    // Whether the desktop opens the links asked for (false: as with no browser).
    void SetLinksOpen(bool Open) { FLinksOpen = Open; }
    // The answer the exit dialog gets (TFormExit::ResultConfirm to leave).
    void SetExitAnswer(int Answer) { FExitAnswer = Answer; }
    int ExitDialogs() const { return FExitDialogs; }

    // ---- the user's verbs ----
    // Types a name and password into the login controls, picks the role and clicks
    // "登录"; does not wait.
    void TypeLogin(const QString& User, const QString& Password, bool Teacher = false);
    // The same, then waits for the user card and the home module's turn.
    bool LogIn(const QString& User, const QString& Password, bool Teacher = false, int TimeoutMs = 30000);
    // Clicks the module's top-menu item or user-panel entry (the panel opened first) and
    // waits until the module host shows it.
    bool OpenModule(const QString& Key, int TimeoutMs = 10000);
    // A control by object name (of this type); null when there is none.
    template <class T = QWidget> T* Find(const QString& Name) const
    {
        QWidget* window = Window();
        return window ? window->findChild<T*>(Name) : nullptr;
    }
    // A left click in the middle of the named control; false when there is none.
    bool Click(const QString& Name);
    bool Click(QWidget* Control);
    // A left click where the user sees the control: delivered to whatever the window shows
    // at its middle. False when that is not the control (or one of its children): hidden,
    // or covered by another widget that would take the click.
    bool ClickOnScreen(const QString& Name);
    bool ClickOnScreen(QWidget* Control);
    // Replaces the text of the named line edit by typing; false when there is none.
    bool Type(const QString& Name, const QString& Text);
    bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs = 10000) { return WaitUntil(Condition, TimeoutMs); }
    // Leaves through the exit dialog (confirmed) and waits for the window to close.
    bool Leave(int TimeoutMs = 20000);
    // Saves a picture of the window as <shots>/<Name>.png (not in the repository).
    bool Screenshot(const QString& Name) const;

    // ---- the server ----
    TServerProcess& Server() { return FServer; }
    // Every request the server received ({"apiCode","uid","request",...}).
    QJsonArray ReceivedRequests();
    QList<int> ReceivedCodes();
    // The requests received with this code, as sent.
    QList<QJsonObject> Received(int ApiCode);
    // "CODE:KIND[:ARG[:COUNT]]", as the server's fault switch takes it.
    bool SetFault(const QString& Spec);
    bool ClearFaults();

    // ---- the host tests' recording modules ----
    QStringList FixtureEvents(const QString& File);
    void ClearFixtureEvents(const QString& File);
    bool FixtureReceived(const QString& File, const QString& Text) { return FixtureEvents(File).contains("ReceiveMsg " + Text); }
    // Makes the module of File send a job to the host, or a request to the server.
    void FixtureJob(const QString& File, const QString& Text);
    void FixtureSend(const QString& File, const QString& Text);
    QFunctionPointer FixtureFunction(const QString& File, const char* Name) const;

private:
    bool MakeForm();
    QWidget* Window() const;

    TProgramKitOptions FOptions;
    QTemporaryDir FHome;
    TServerProcess FServer;
    TProgramFolder FFolder{TProgramFolder::TLay::Window};
    TMainFormHooks FHooks;
    std::shared_ptr<TFakeMessages> FMessages = std::make_shared<TFakeMessages>();
    QStringList FOpened;
    bool FLinksOpen = true;
    int FExitAnswer = 0;
    int FExitDialogs = 0;
    std::unique_ptr<TMainForm> FForm;
    std::weak_ptr<ISoundEngine> FSound;
    QString FError;
    // The environment as it was before the kit pointed the user's folders at its own.
    QList<QPair<QByteArray, std::optional<QByteArray>>> FSavedEnvironment;
};
