/*
 * The constructor fills a temporary program folder and the hooks, Make then builds the window from
 * them, and the remaining helpers reach into the loaded module libraries through functions these
 * export for tests. A test therefore makes the kit first, adjusts Hooks if needed, calls Make, and
 * uses the module helpers once the library in question is loaded.
 */
#pragma once
// A main window for tests: its own program folder (the skin archive and settings of the
// build, the recording module libraries), fakes for the message service, the links it
// opens and the exit dialog's answer, and helpers to steer the modules.

#include "AppPath.h"
#include "ServiceFakes.h"
#include "TestWait.h"
#include "MainUnit.h"
#include "ModuleHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <functional>
#include <memory>


class TMainFormKit
{
public:
    // Lays out the program folder; Port is the server the settings name.
    explicit TMainFormKit(quint16 Port, const QStringList& Modules = {"ModPorta", "ModDomus", "ModLerna", "ModProva"})
    {
        TAppPath::SetProgramFolder(Program.path());
        const QString bin = qEnvironmentVariable("VOCENDO_BIN_DIR");
        QDir().mkpath(Program.filePath("config"));
        QFile::copy(bin + "/UI.data", Program.filePath("UI.data"));
        // Goes through Path, which creates the help folder; QFile::copy would fail without it.
        QFile::copy(bin + "/help/velmora.html", Path("help/velmora.html"));
        QFile in(bin + "/config/Settings.ini");
        QFile out(Program.filePath("config/Settings.ini"));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
            QByteArray text = in.readAll();
            // An exact text match: a settings file without "Port=9001" is copied unchanged.
            text.replace("Port=9001", "Port=" + QByteArray::number(Port));
            out.write(text);
        }
        for (const QString& lib : Modules)
            QFile::copy(QStringLiteral(HOST_FIXTURE_DIR "/") + lib + ".so", Program.filePath(lib + ".so"));
        Hooks.Msg = Messages;
        Hooks.OpenUrl = [this](const QUrl& Url) {
            Opened << Url;
            return true;
        };
        // Reads ExitAnswer when the dialog is due, so a test can change the answer after Make.
        Hooks.RunExitDialog = [this](TFormExit*) {
            ++ExitDialogs;
            return ExitAnswer;
        };
        Hooks.AnimationMs = 20;
    }
    ~TMainFormKit()
    {
        // The window goes first, while its program folder, hooks and messages still exist.
        Form.reset();
        TAppPath::SetProgramFolder(QString());
    }

    QString Path(const QString& Relative)
    {
        QDir().mkpath(QFileInfo(Program.filePath(Relative)).path());
        return Program.filePath(Relative);
    }

    TMainForm* Make(const TStartOptions& Options = {})
    {
        // On a second call the new window is built before the old one is destroyed.
        Form = std::make_unique<TMainForm>(Options, Hooks);
        return Form.get();
    }

    // The recording module library of a file, through its test functions.
    QFunctionPointer Fn(const QString& File, const char* Name)
    {
        // Needs a window from Make. The result is null when the library is not loaded or lacks the
        // function.
        const TModuleHost::TLibraryRecord* rec = Form->ModuleHost()->Record(File);
        return rec && rec->Library ? rec->Library->resolve(Name) : nullptr;
    }
    QStringList Events(const QString& File)
    {
        auto get = reinterpret_cast<QStringList* (*)()>(Fn(File, "FixtureEvents"));
        return get ? *get() : QStringList();
    }
    void ClearEvents(const QString& File)
    {
        if (auto get = reinterpret_cast<QStringList* (*)()>(Fn(File, "FixtureEvents")))
            get()->clear();
    }
    void Job(const QString& File, const QString& Text)
    {
        // The function is called without a null check, so the library must be loaded. Send has the
        // same condition, but leaves pending events to the caller.
        reinterpret_cast<void (*)(const QString*)>(Fn(File, "FixtureJob"))(&Text);
        QCoreApplication::processEvents();
    }
    void Send(const QString& File, const QString& Text)
    {
        reinterpret_cast<void (*)(const QString*)>(Fn(File, "FixtureSend"))(&Text);
    }
    bool Received(const QString& File, const QString& Text) { return Events(File).contains("ReceiveMsg " + Text); }

    QTemporaryDir Program;
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    QList<QUrl> Opened;
    int ExitDialogs = 0;
    int ExitAnswer = 2;
    TMainFormHooks Hooks;
    // Declared last and so destroyed first, before the members its hooks refer to.
    std::unique_ptr<TMainForm> Form;
};
