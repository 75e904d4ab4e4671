/*
 * Decides how a start goes on and carries it out: refuse, hand over to the updater, ask for a
 * render mode and restart, or run. TStartUp::Run takes the lock, gathers facts from files and
 * processes, passes them to DecideStart, which touches nothing itself, and acts on the answer. The
 * render mode rests on a failure count in render.cfg that each ChooseRenderMode call raises and
 * ClearRenderFailure erases, so starts that never reach the clearing add up until GDI is chosen.
 */
#include "StartUp.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "LoginConfig.h"
#include "ProgramSettings.h"
#include "Setting.h"
#include "tools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>

namespace {

const char* const RenderFile = "render.cfg";

// Counts by comparing names without regard to case, so programs sharing their first 15 characters
// count as one name. A process that ends between the listing and the read fails to open and is
// left out.
int CountProcesses(const QString& Name)
{
    // /proc/<pid>/comm holds at most 15 characters of the program's name.
    const QString want = Name.left(15).toLower();
    int n = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        // /proc also holds folders that are not processes, such as sys; only numeric names are
        // process ids.
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed().toLower() == want)
            ++n;
    }
    return n;
}

} // namespace

QString ChooseRenderMode(TIniFile& Ini, int WindowsMajor)
{
    // A "Default" section decides where the mode is kept: there, under XP or Win7, or otherwise in
    // Render/Type.
    const bool hasDefault = Ini.SectionExists(QStringLiteral("Default"));
    QString mode;
    if (WindowsMajor == 5)
        mode = hasDefault ? Ini.ReadString(QStringLiteral("Default"), QStringLiteral("XP"), QStringLiteral("GDI"))
                          : Ini.ReadString(QStringLiteral("Render"), QStringLiteral("Type"), QStringLiteral("GDI"));
    else if (WindowsMajor > 5)
        mode = QStringLiteral("DX");

    if (Ini.SectionExists(QStringLiteral("Failure"))) {
        const int n = Ini.ReadInteger(QStringLiteral("Failure"), QStringLiteral("Count"), 0);
        // With no clearing in between, the first start stores 1, the second and third read 1 and 2
        // and keep their mode, and the fourth reads 3 and falls back to GDI.
        if (n > 2) {
            mode = QStringLiteral("GDI");
            if (hasDefault) {
                if (WindowsMajor == 5)
                    Ini.WriteString(QStringLiteral("Default"), QStringLiteral("XP"), mode);
                else if (WindowsMajor > 5)
                    Ini.WriteString(QStringLiteral("Default"), QStringLiteral("Win7"), mode);
            } else {
                Ini.WriteString(QStringLiteral("Render"), QStringLiteral("Type"), mode);
            }
        }
        // The count rises even after the fallback: the fourth start stores 4, which is what lets
        // ClearRenderFailure tell a fallback from a start that still used DX.
        Ini.WriteInteger(QStringLiteral("Failure"), QStringLiteral("Count"), n + 1);
    } else {
        Ini.WriteString(QStringLiteral("Failure"), QStringLiteral("Type"), mode);
        Ini.WriteInteger(QStringLiteral("Failure"), QStringLiteral("Count"), 1);
    }
    return mode;
}

void ClearRenderFailure(TIniFile& Ini, int WindowsMajor)
{
    if (!Ini.SectionExists(QStringLiteral("Failure")))
        return;
    // A later system takes DX without reading a stored mode, so its count is the only memory of
    // the fallback and must survive above 3. Generation 5 reads back the GDI written to the file,
    // so its count can go.
    if (WindowsMajor < 6 || Ini.ReadInteger(QStringLiteral("Failure"), QStringLiteral("Count"), 0) <= 3)
        Ini.EraseSection(QStringLiteral("Failure"));
}

TUpdaterSetup UpdaterSetupFrom(const TProgramSettings& Settings)
{
    TUpdaterSetup u;
    u.Enabled = Settings.UpdaterEnabled();
    u.Program = Settings.Value(QStringLiteral("Updater/Program"), QStringLiteral("nuvolift"));
    // Lower case to match the hex text that StartUpdaterProgram computes; a missing setting gives
    // an empty digest, which stops the updater from being started.
    u.Sha256 = Settings.Value(QStringLiteral("Updater/Sha256")).trimmed().toLower();
    u.Token = Settings.UpdaterToken();
    u.RuntimeMarker = Settings.Value(QStringLiteral("Updater/RuntimeMarker"), QStringLiteral("libQt6Widgets.so.6"));
    return u;
}

// The order of the tests is the priority: a second copy is refused before anything else, and a
// pending runtime update starts the updater even when the first argument is "noupgrade". With the
// updater disabled, only the lock and render.cfg matter.
TStartDecision DecideStart(const TStartFacts& Facts, const TUpdaterSetup& Updater)
{
    TStartDecision d;
    if (Facts.OtherCopyRunning) {
        d.Action = TStartDecision::Refuse;
        d.Message = QStringLiteral("程序已经运行了");
        return d;
    }
    const QString first = Facts.Arguments.value(0);
    if (Updater.Enabled) {
        if (Facts.UpdaterProcesses >= 2) {
            d.Action = TStartDecision::Refuse;
            d.Message = QStringLiteral("自动更新正在运行");
            return d;
        }
        bool numeric = false;
        first.toInt(&numeric);
        // A numeric first argument replaces the version given here: with "150" on the command line
        // and 184 passed in, the updater receives 150. An empty command line gives an empty first
        // argument, which is not numeric.
        auto updaterArguments = [&](int version) {
            return QStringList{QStringLiteral("autoupgrade"), numeric ? first : QString::number(version), Updater.Token};
        };
        if (Facts.RuntimeUpdatePending) {
            d.Action = TStartDecision::StartUpdater;
            d.UpdaterArguments = updaterArguments(Facts.RememberedServer == Facts.DefaultServerAddress ? 184 : 145);
            return d;
        }
        if (first != QLatin1String("noupgrade")) {
            d.Action = TStartDecision::StartUpdater;
            d.UpdaterArguments = updaterArguments(Facts.InstalledVersion);
            return d;
        }
    }
    d.Action = Facts.RenderConfigExists ? TStartDecision::Run : TStartDecision::AskRenderMode;
    return d;
}

struct TStartUp::TPrivate
{
    // Borrowed, not owned: the settings passed to the constructor must outlive this object.
    const TProgramSettings* Settings = nullptr;
    std::unique_ptr<QLockFile> Lock;
};

TStartUp::TStartUp(const TProgramSettings& Settings)
    : d(new TPrivate)
{
    d->Settings = &Settings;
}

TStartUp::~TStartUp()
{
    // Destroying the QLockFile also releases a lock still held, so the lock lasts as long as the
    // TStartUp object unless ReleaseLock is called first.
    delete d;
}

void TStartUp::ReleaseLock()
{
    if (d->Lock)
        d->Lock->unlock();
    d->Lock.reset();
}

// Starts the updater only if the file's SHA-256 equals the configured one; an empty digest, an
// unreadable file or a mismatch is logged and returns false.
bool TStartUp::StartUpdaterProgram(const QStringList& Arguments)
{
    const TUpdaterSetup u = UpdaterSetupFrom(*d->Settings);
    const QString program = TAppPath::ProgramPath(u.Program);
    QFile f(program);
    if (u.Sha256.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        procSaveLog(QStringLiteral("error:StartUpdater: no checked updater at ") + program);
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    if (QString::fromLatin1(hash.result().toHex()) != u.Sha256) {
        procSaveLog(QStringLiteral("error:StartUpdater: the updater's digest does not match: ") + program);
        return false;
    }
    return QProcess::startDetached(program, Arguments, TAppPath::ProgramFolder());
}

TStartDecision TStartUp::Run(const QStringList& Arguments)
{
    const TUpdaterSetup updater = UpdaterSetupFrom(*d->Settings);

    // One running copy per program folder (separate installs never collide). A restarted
    // copy may find the old one still ending: it tries for a few seconds.
    d->Lock = std::make_unique<QLockFile>(TAppPath::ProgramPath(QStringLiteral("Vocendo.lock")));
    // Zero turns off expiry by age. The lock is held for the whole run, and with QLockFile's
    // default of 30 seconds a long-running copy's lock could be taken for a leftover.
    d->Lock->setStaleLockTime(0);
    TStartFacts facts;
    facts.Arguments = Arguments;
    facts.OtherCopyRunning = !d->Lock->tryLock(3000);

    // These facts are read only for an enabled updater; otherwise they keep their defaults, which
    // DecideStart then ignores.
    if (updater.Enabled) {
        facts.UpdaterProcesses = CountProcesses(updater.Program);
        facts.InstalledVersion =
            TIniFile(TAppPath::ProgramPath(QStringLiteral("Upgrader.db"))).ReadInteger(QStringLiteral("UPGRADER"), QStringLiteral("VER"), 0);
        // An updater left waiting by an earlier update takes the old one's place.
        const QString waiting = TAppPath::ProgramPath(QStringLiteral("upgrade/")) + updater.Program;
        if (QFileInfo(waiting).isFile()) {
            QThread::msleep(2000);
            const QString target = TAppPath::ProgramPath(updater.Program);
            // QFile::rename does not overwrite, so the old file has to go first. The swap precedes
            // the hand-over, so the digest check applies to the new file.
            QFile::remove(target);
            QFile::rename(waiting, target);
        }
        facts.RuntimeUpdatePending =
            QFileInfo(TAppPath::ProgramPath(QStringLiteral("upgrade/")) + updater.RuntimeMarker).isFile();
        TLoginConfig login;
        // A login file without an address counts as the default server, so DecideStart picks 184
        // for a runtime update; if the file cannot be read, the field stays empty.
        if (ReadLoginConfig(LoginConfigFile(), d->Settings->SettingsPassword(), &login))
            facts.RememberedServer = login.Address.isEmpty() ? d->Settings->DefaultServerAddress() : login.Address;
        facts.DefaultServerAddress = d->Settings->DefaultServerAddress();
    }
    facts.RenderConfigExists = QFileInfo(TAppPath::ProgramPath(QString::fromLatin1(RenderFile))).isFile();

    const TStartDecision decision = DecideStart(facts, updater);
    switch (decision.Action) {
    case TStartDecision::Refuse:
    case TStartDecision::StartUpdater:
        if (decision.Action == TStartDecision::StartUpdater)
            StartUpdaterProgram(decision.UpdaterArguments);
        break;
    case TStartDecision::AskRenderMode: {
        TSettingForm form(CurrentSystemGeneration);
        form.exec();
        // Start again; the new copy finds render.cfg.
        ReleaseLock();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, TAppPath::ProgramFolder());
        break;
    }
    case TStartDecision::Run: {
        TIniFile ini(TAppPath::ProgramPath(QString::fromLatin1(RenderFile)));
        FRenderMode = ChooseRenderMode(ini, CurrentSystemGeneration);
        // Saved before the chosen mode is put to use, so a start that dies later still counts as a
        // failure next time.
        ini.UpdateFile();
        GlobalUseDirect2D = FRenderMode != QLatin1String("GDI");
        break;
    }
    }
    return decision;
}
