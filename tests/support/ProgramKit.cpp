/*
 * Runs the program's main window inside the test process against a server of its own. Start()
 * redirects the environment, starts the server, fills the program folder, writes settings that
 * need the server's port, and only then makes the window. The verbs find controls by object name,
 * send them Qt test events and poll the window's state, while the request and fault methods talk
 * to the server through its admin commands. Hooks set in the constructor feed messages, links and
 * exit answers back into the kit's fields. The destructor undoes the process-wide changes.
 */
#include "ProgramKit.h"

#include "AppPath.h"
#include "ExitForm.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ModuleTable.h"
#include "SoundFixtures.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtEndian>

namespace {

// The samples of a 16 kHz mono 16-bit PCM WAV; empty (with Error) for anything else.
QVector<int16_t> ReadMicrophoneWav(const QString& File, QString* Error)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) {
        *Error = QStringLiteral("cannot read %1").arg(File);
        return {};
    }
    const QByteArray bytes = f.readAll();
    // The shortest accepted header is 12 bytes: "RIFF", a four-byte length that is not checked,
    // and "WAVE".
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *Error = QStringLiteral("%1 is not a WAV file").arg(File);
        return {};
    }
    bool formatOk = false;
    // Walks the chunks, each an 8-byte header (id and little-endian size) followed by its body;
    // unknown chunks are stepped over.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + body);
            // Offsets within the format chunk: 0 is the coding (1 for PCM), 2 the channels, 4 the
            // sample rate, 14 the bits per sample.
            formatOk = qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 1 &&
                       qFromLittleEndian<quint32>(p + 4) == 16000 && qFromLittleEndian<quint16>(p + 14) == 16;
        } else if (id == "data") {
            // The format chunk has to come before the data; a file with them the other way round
            // is refused as the wrong format.
            if (!formatOk) {
                *Error = QStringLiteral("%1 is not 16 kHz mono 16-bit PCM").arg(File);
                return {};
            }
            // The stated size is capped by the bytes really there, and an odd last byte is
            // dropped: a size of 1000 with 601 bytes left gives 300 samples.
            const qsizetype n = std::min<qsizetype>(size, bytes.size() - body) / 2;
            QVector<int16_t> samples(n);
            for (qsizetype i = 0; i < n; ++i)
                samples[i] = qFromLittleEndian<qint16>(bytes.constData() + body + 2 * i);
            return samples;
        }
        // Chunks are padded to an even length, so a body of 5 bytes moves on by 6. Without this
        // the next id would be read one byte off.
        at = body + size + (size & 1);
    }
    *Error = QStringLiteral("%1 holds no audio").arg(File);
    return {};
}

} // namespace

TProgramKit::TProgramKit(TProgramKitOptions Options)
    : FOptions(std::move(Options))
{
    FHooks.Msg = FMessages;
    // The hooks capture this, so the kit has to stay where it was made and outlive the form;
    // copying it is deleted for that reason.
    FHooks.OpenUrl = [this](const QUrl& Url) {
        FOpened << Url.toString();
        return FLinksOpen;
    };
    FHooks.RunExitDialog = [this](TFormExit*) {
        ++FExitDialogs;
        return FExitAnswer;
    };
    FHooks.AnimationMs = FOptions.AnimationMs;
    // The grade engines the program makes; the sound engine only when a microphone is given.
    const TMainFormHooks program = ProgramHooks();
    FHooks.MakeGradeEngine = program.MakeGradeEngine;
    // Any one of the three sound options brings in the real engine; with none of them
    // MakeSoundEngine is left as TMainFormHooks sets it.
    if (!FOptions.MicrophoneWav.isEmpty() || !FOptions.CapturePlaylist.isEmpty() || !FOptions.SoundFaults.isEmpty()) {
        const auto make = program.MakeSoundEngine;
        FHooks.MakeSoundEngine = [this, make] {
            ISoundEnginePtr engine = make();
            // Only a weak reference is kept, so the kit does not prolong the engine's life and
            // SoundEngine() gives null once its owners have let go.
            FSound = engine;
            return engine;
        };
    }
}

TProgramKit::~TProgramKit()
{
    // The window goes first, while its program folder, server and environment still stand.
    FForm.reset();
    TAppPath::SetProgramFolder(QString());
    FServer.Stop();
    // A variable that was not set before is removed again rather than left as an empty string.
    for (const auto& [name, value] : FSavedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

bool TProgramKit::Start()
{
    if (!FFolder.IsValid() || !FHome.isValid()) {
        FError = FFolder.IsValid() ? QStringLiteral("cannot create a home folder") : FFolder.Error();
        return false;
    }
    // The user's own folders and keyring stay out of the run.
    QList<QPair<QByteArray, QString>> environment = {
        {"HOME", FHome.path()},
        {"XDG_DATA_HOME", FHome.filePath(QStringLiteral("data"))},
        {"XDG_CONFIG_HOME", FHome.filePath(QStringLiteral("config"))},
        {"DBUS_SESSION_BUS_ADDRESS", QString()},
        {"ALSA_CONFIG_PATH", qEnvironmentVariable("ALSA_CONFIG_PATH")}, // kept; the microphone may change it
        {"VOCENDO_AUDIO_FAULTS", FOptions.SoundFaults},
    };
    // A playlist switches the sound library to its fake backend through the environment, so both
    // variables have to be set before the engine is made.
    if (!FOptions.CapturePlaylist.isEmpty()) {
        environment.append({"VOCENDO_AUDIO_BACKEND", QStringLiteral("fake")});
        environment.append({"VOCENDO_CAPTURE_FILE", FOptions.CapturePlaylist});
    }
    for (const auto& [name, value] : environment) {
        // The old value is saved before the change; nullopt marks a variable that did not exist,
        // which differs from one set to nothing.
        FSavedEnvironment.append({name, qEnvironmentVariableIsSet(name.constData())
                                            ? std::optional<QByteArray>(qgetenv(name.constData()))
                                            : std::nullopt});
        // An empty value means "remove": this is how the session bus address, and with it the
        // keyring, is taken from the run.
        if (value.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value.toUtf8());
    }

    QStringList arguments = FOptions.ServerArguments;
    // Port 0 lets the system pick a free port; EvalPort() tells which one when the settings are
    // written below.
    if (FOptions.Evaluator)
        arguments << QStringLiteral("--eval") << QStringLiteral("127.0.0.1:0");
    // The server has to run before the settings are written, because its port is known only from
    // then on.
    if (!FServer.Start(arguments, FOptions.ServerDataDir)) {
        FError = FServer.Error();
        return false;
    }

    for (const QString& lib : FOptions.Modules)
        if (!FFolder.AddLibrary(lib + QStringLiteral(".so"))) {
            FError = FFolder.Error();
            return false;
        }
    for (const QString& lib : FOptions.FixtureModules)
        if (!FFolder.AddLibrary(lib + QStringLiteral(".so"), FOptions.FixtureFolder)) {
            FError = FFolder.Error();
            return false;
        }
    QList<QPair<QString, QString>> settings = {
        {QStringLiteral("Server/Address"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("Server/Port"), QString::number(FServer.Port())},
    };
    if (FOptions.Evaluator) {
        settings.append({QStringLiteral("Evaluator/Host"), QStringLiteral("127.0.0.1")});
        settings.append({QStringLiteral("Evaluator/Port"), QString::number(FServer.EvalPort())});
    }
    // The test's settings come after the kit's own and are written in that order, so a test that
    // names Server/Port itself has the last word.
    settings += FOptions.Settings;
    for (const auto& [key, value] : settings)
        if (!FFolder.SetSetting(key, value)) {
            FError = QStringLiteral("cannot write the setting ") + key;
            return false;
        }

    // Comes after the environment was saved, since laying the file microphone may change
    // ALSA_CONFIG_PATH and the destructor must restore the earlier value.
    if (!FOptions.MicrophoneWav.isEmpty()) {
        const QVector<int16_t> samples = ReadMicrophoneWav(FOptions.MicrophoneWav, &FError);
        if (samples.isEmpty())
            return false;
        const QString alsa = FHome.filePath(QStringLiteral("alsa"));
        if (!QDir().mkpath(alsa) || !SoundFixtures::UseFileCaptureAlsa(alsa, samples)) {
            FError = QStringLiteral("cannot lay the file microphone");
            return false;
        }
    }
    // Has to precede the window, which looks for its files in this folder from its construction
    // on.
    TAppPath::SetProgramFolder(FFolder.Folder());
    return MakeForm();
}

bool TProgramKit::MakeForm()
{
    FForm = std::make_unique<TMainForm>(FOptions.StartOptions, FHooks);
    FForm->show();
    // Showing the window is not enough: the verbs need the login controls, so Start() succeeds
    // only once the host has a current module.
    if (!WaitUntil([this] { return FForm->ModuleHost()->CurrentModule() != nullptr; })) {
        FError = QStringLiteral("the login module did not come up");
        return false;
    }
    return true;
}

QWidget* TProgramKit::Window() const
{
    return FForm.get();
}

// Results of the single steps are dropped; a missing control shows up in LogIn as a timeout, not
// as an error here.
void TProgramKit::TypeLogin(const QString& User, const QString& Password, bool Teacher)
{
    Type(QStringLiteral("UserName"), User);
    Type(QStringLiteral("Password"), Password);
    Click(Find<QRadioButton>(Teacher ? QStringLiteral("ForTeacher") : QStringLiteral("ForStudent")));
    Click(Find<QPushButton>(QStringLiteral("ConfirmLogin")));
}

bool TProgramKit::LogIn(const QString& User, const QString& Password, bool Teacher, int TimeoutMs)
{
    if (!FForm)
        return false;
    TypeLogin(User, Password, Teacher);
    // The card shows the user's name; the menu's arrival then turns to the home module.
    return WaitUntil([this] { return FForm->UserCardShown() && FForm->ModuleHost()->ModName() == QLatin1String("Home"); },
                     TimeoutMs);
}

bool TProgramKit::OpenModule(const QString& Key, int TimeoutMs)
{
    const TModuleRow* row = FindModuleRow(Key);
    // Refuses an unknown key, and a module whose row is marked Start, before anything is clicked.
    if (!FForm || !row || row->Entry == TModuleEntry::Start)
        return false;
    // Entries of the user panel can be clicked only once the panel is open, so the avatar is
    // clicked if it is hidden and the panel gets up to two seconds to appear.
    if (row->Entry == TModuleEntry::UserPanel) {
        QWidget* panel = Find(QStringLiteral("MoreRect"));
        if (!panel)
            return false;
        if (!panel->isVisible())
            Click(QStringLiteral("UserAvatar"));
        if (!WaitUntil([panel] { return panel->isVisible(); }, 2000))
            return false;
    }
    if (!Click(QString::fromLatin1(row->EntryName)))
        return false;
    return WaitUntil(
        [this, Key] {
            // Both are asked for: the host's last module name has to be the key, and a module has
            // to be current.
            return FForm->ModuleHost()->LastModName() == Key && FForm->ModuleHost()->CurrentModule() != nullptr;
        },
        TimeoutMs);
}

// Changes the environment only; devices already open keep working as before until
// ReopenSoundDevices(). Start() writes the variable from the options, so a call made earlier is
// overridden.
void TProgramKit::SetSoundFaults(const QString& Faults)
{
    // The variable is among those the kit restores at its end.
    if (Faults.isEmpty())
        qunsetenv("VOCENDO_AUDIO_FAULTS");
    else
        qputenv("VOCENDO_AUDIO_FAULTS", Faults.toUtf8());
}

bool TProgramKit::ReopenSoundDevices()
{
    const ISoundEnginePtr engine = SoundEngine();
    if (!engine)
        return false;
    // As the settings' device form does it, without the form: the handler a module set
    // stays in place.
    const TNotifyEvent keep = engine->GetSndStopProc();
    // The order matters: the handler is read before the engine is freed and set again only after
    // the new start.
    engine->EngineFree();
    engine->EngineInit(0);
    engine->SetSndStopProc(keep);
    return true;
}

bool TProgramKit::Click(const QString& Name)
{
    return Click(Find(Name));
}

bool TProgramKit::Click(QWidget* Control)
{
    if (!Control)
        return false;
    // The event goes straight to the control, so one covered by another widget still gets it. Use
    // ClickOnScreen when that matters.
    QTest::mouseClick(Control, Qt::LeftButton, {}, Control->rect().center());
    QCoreApplication::processEvents();
    return true;
}

bool TProgramKit::ClickOnScreen(const QString& Name)
{
    return ClickOnScreen(Find(Name));
}

bool TProgramKit::ClickOnScreen(QWidget* Control)
{
    if (!Control || !Control->isVisible())
        return false;
    QWidget* window = Control->window();
    // The middle of the control in window coordinates: a 100x40 control at (200, 50) has its
    // centre at (49, 19) and gives (249, 69).
    const QPoint at = Control->mapTo(window, Control->rect().center());
    QWidget* shown = window->childAt(at);
    // childAt returns the innermost widget at the point, so a label inside the button counts as
    // the button, and anything else there means the control is covered.
    if (!shown || (shown != Control && !Control->isAncestorOf(shown)))
        return false;
    // The click goes to the widget found, with the point turned back into that widget's own
    // coordinates.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->mapFrom(window, at));
    QCoreApplication::processEvents();
    return true;
}

bool TProgramKit::Type(const QString& Name, const QString& Text)
{
    auto* edit = Find<QLineEdit>(Name);
    if (!edit)
        return false;
    // keyClicks adds to what is there, so the old text is cleared first; an empty Text just leaves
    // the field empty.
    edit->clear();
    QTest::keyClicks(edit, Text);
    return true;
}

bool TProgramKit::Leave(int TimeoutMs)
{
    if (!FForm)
        return false;
    // Set before the dialog is asked for, because the exit hook returns this answer at once. It
    // stays set afterwards, so a later exit dialog is confirmed too unless SetExitAnswer changes
    // it.
    FExitAnswer = TFormExit::ResultConfirm;
    FForm->ShowExitDialog();
    return WaitUntil([this] { return FForm->Closed(); }, TimeoutMs);
}

bool TProgramKit::Screenshot(const QString& Name) const
{
    if (!FForm)
        return false;
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    // SHOTS_DIR has to be a string literal, since it is joined to the slash at compile time.
    return FForm->grab().save(QStringLiteral(SHOTS_DIR "/") + Name + QStringLiteral(".png"));
}

QJsonArray TProgramKit::ReceivedRequests()
{
    // An answer without "items" gives an empty array, so a failed admin command looks the same as
    // no requests.
    return FServer.Admin({{QStringLiteral("cmd"), QStringLiteral("requests")}}).value(QLatin1String("items")).toArray();
}

QList<int> TProgramKit::ReceivedCodes()
{
    QList<int> codes;
    // Codes keep the order of the server's list and repeat when a request does; an entry without a
    // code counts as 0.
    for (const QJsonValue& v : ReceivedRequests())
        codes << v.toObject().value(QLatin1String("apiCode")).toInt();
    return codes;
}

QList<QJsonObject> TProgramKit::Received(int ApiCode)
{
    QList<QJsonObject> out;
    // Only the inner "request" object is returned; the uid and the other outer fields are left to
    // ReceivedRequests().
    for (const QJsonValue& v : ReceivedRequests())
        if (v.toObject().value(QLatin1String("apiCode")).toInt() == ApiCode)
            out << v.toObject().value(QLatin1String("request")).toObject();
    return out;
}

bool TProgramKit::SetFault(const QString& Spec)
{
    return FServer.Admin({{QStringLiteral("cmd"), QStringLiteral("fault")}, {QStringLiteral("fault"), Spec}})
        .value(QLatin1String("ok"))
        .toBool();
}

bool TProgramKit::ClearFaults()
{
    return FServer.Admin({{QStringLiteral("cmd"), QStringLiteral("clearFaults")}}).value(QLatin1String("ok")).toBool();
}

QFunctionPointer TProgramKit::FixtureFunction(const QString& File, const char* Name) const
{
    if (!FForm)
        return nullptr;
    const TModuleHost::TLibraryRecord* rec = FForm->ModuleHost()->Record(File);
    // Null when the host has no record of the file, its library is not held, or the library does
    // not export the name; the callers below then do nothing or return an empty list.
    return rec && rec->Library ? rec->Library->resolve(Name) : nullptr;
}

QStringList TProgramKit::FixtureEvents(const QString& File)
{
    // The cast is unchecked, so the module's exported function has to have exactly this signature.
    // The list belongs to the module and the caller gets a copy.
    auto get = reinterpret_cast<QStringList* (*)()>(FixtureFunction(File, "FixtureEvents"));
    return get ? *get() : QStringList();
}

void TProgramKit::ClearFixtureEvents(const QString& File)
{
    if (auto get = reinterpret_cast<QStringList* (*)()>(FixtureFunction(File, "FixtureEvents")))
        get()->clear();
}

void TProgramKit::FixtureJob(const QString& File, const QString& Text)
{
    // The module gets the address of Text, which is good only during the call; it has to copy what
    // it wants to keep.
    if (auto job = reinterpret_cast<void (*)(const QString*)>(FixtureFunction(File, "FixtureJob")))
        job(&Text);
    // Lets events the job has queued run before the test goes on.
    QCoreApplication::processEvents();
}

void TProgramKit::FixtureSend(const QString& File, const QString& Text)
{
    // Unlike FixtureJob, no events are processed here; a test that expects the server's answer has
    // to wait for it, for example with WaitFor and FixtureReceived.
    if (auto send = reinterpret_cast<void (*)(const QString*)>(FixtureFunction(File, "FixtureSend")))
        send(&Text);
}
