/*
 * Opens one module at a time from a shared library, hands it the host's services, and passes text
 * between it, the window and the server link. A switch unloads the open module and loads the next,
 * and libraries stay loaded in between. FModName names the wanted module and FLastModName the one
 * opened last by a switch, so they differ while a module is being asked to leave. The module's
 * answer arrives through DoFormJob, is queued to RunSwitchCommand, and repeats the held-back
 * switch or finishes the way back to the login. ScanModules must run before a load, since library
 * files are looked up in its list.
 */
#include "ModuleHost.h"

#include "AppPath.h"
#include "ClassRegistry.h"
#include "HostDispatcher.h"
#include "JsonValues.h"
#include "ModuleTable.h"
#include "ServerLink.h"
#include "ServerMessage.h"
#include "tools.h"

#include <QDir>
#include <QJsonDocument>
#include <QLibrary>
#include <QPointer>
#include <QThread>

namespace {

const char* const ModuleSuffix = ".so";

// The code goes in last and replaces an apiCode already in Extra. KeyText(10009, DstMod 2) gives
// {"DstMod":2,"apiCode":10009}.
QString KeyText(int Code, const QJsonObject& Extra = {})
{
    QJsonObject o = Extra;
    o.insert(QStringLiteral("apiCode"), Code);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

TModuleHost::TModuleHost(TServerLink* Link, IModuleHostView* View, TModuleServices Services, QObject* Parent)
    : QObject(Parent)
    , FLink(Link)
    , FView(View)
    , FServices(std::move(Services))
    , FModuleFolder(TAppPath::ProgramFolder())
{
    connect(FLink, &TServerLink::LinkConnected, this, [this] { FLoginClickPending = false; });
    // A failed connection is told to the module only if a login click started it. The flag is
    // cleared before the delivery, so a new click made while the module handles the text keeps its
    // own flag.
    connect(FLink, &TServerLink::LinkConnectFailed, this, [this](bool) {
        if (!FLoginClickPending)
            return;
        FLoginClickPending = false;
        DeliverToModule(QStringLiteral("Server Cant Connected"));
    });
}

// The module object runs code from its library, so it must be destroyed before the libraries are
// unloaded.
TModuleHost::~TModuleHost()
{
    UnloadModule();
    UnloadLibraries();
}

void TModuleHost::SetDefaultServer(const QString& Address, int Port)
{
    FDefaultAddress = Address;
    FDefaultPort = Port;
}

QString TModuleHost::LibraryName(const QString& Key)
{
    const TModuleRow* row = FindModuleRow(Key);
    return row ? QString::fromLatin1(row->Library) : QString();
}

// Builds the list that LibraryFileFor searches and makes Login the wanted module; nothing is
// loaded yet. The sorted order decides which file wins when several fit one name.
void TModuleHost::ScanModules()
{
    // Only the program folder, never the working folder: a library dropped where the
    // program happens to be started must not be loaded.
    QDir dir(FModuleFolder);
    QStringList found;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*") + QLatin1String(ModuleSuffix)}, QDir::Files)) {
        if (f.fileName().startsWith(QLatin1String("mod"), Qt::CaseInsensitive))
            found << f.fileName();
    }
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FModList = found;
    FModName = QStringLiteral("Login");
}

// An exact file name wins; otherwise the first listed file containing the name is taken. For a
// library modX, modX_2.so is used only when modX.so is absent. An empty result means the key is
// unknown or has no file.
QString TModuleHost::LibraryFileFor(const QString& Key) const
{
    const QString name = LibraryName(Key);
    if (name.isEmpty())
        return {};
    const QString exact = name + QLatin1String(ModuleSuffix);
    if (FModList.contains(exact))
        return exact;
    for (const QString& file : FModList)
        if (file.contains(name))
            return file;
    return {};
}

// Null means no load of this file was ever tried. A failed load still has a record, with its
// reason in Error.
const TModuleHost::TLibraryRecord* TModuleHost::Record(const QString& FileName) const
{
    const auto it = FLibraries.find(FileName);
    return it == FLibraries.end() ? nullptr : it->second.get();
}

// The result is never null. An empty Library means the load failed; a library that loads but gives
// no class name keeps Library set with an empty ClassName, and LoadModule refuses it at the class
// lookup.
TModuleHost::TLibraryRecord* TModuleHost::LoadLibrary(const QString& FileName)
{
    auto& slot = FLibraries[FileName];
    if (!slot) {
        slot = std::make_unique<TLibraryRecord>();
        slot->FileName = FileName;
    }
    TLibraryRecord* rec = slot.get();
    if (rec->Library && rec->Library->isLoaded())
        return rec;
    // Every symbol resolved now: a broken library fails here, not in the middle of a switch.
    rec->Library = std::make_unique<QLibrary>(QDir(FModuleFolder).filePath(FileName));
    rec->Library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!rec->Library->load()) {
        rec->Error = rec->Library->errorString();
        rec->Library.reset(); // tried again at the next switch
        return rec;
    }
    auto className = reinterpret_cast<TModuleClassNameFunction>(rec->Library->resolve(VOCENDO_MODULE_CLASS_NAME_FUNCTION));
    rec->ClassName = className ? QString::fromUtf8(className()) : QString();
    rec->Error = rec->ClassName.isEmpty() ? QStringLiteral("the library names no module class") : QString();
    return rec;
}

// Opens the module named by FModName. The callers unload the previous module first, so a false
// result leaves no module open, with the content area already prepared for a new one.
bool TModuleHost::LoadModule()
{
    if (FView)
        FView->PrepareContentArea();
    const QString file = LibraryFileFor(FModName);
    if (file.isEmpty()) {
        procSaveLog(QStringLiteral("error:TModuleHost LoadModule: no library for ") + FModName);
        return false;
    }
    TLibraryRecord* rec = LoadLibrary(file);
    if (!rec->Library) {
        procSaveLog(QStringLiteral("error:TModuleHost LoadModule: ") + file + QStringLiteral(" ") + rec->Error);
        if (FServices.Msg)
            FServices.Msg->ShowMessage(QStringLiteral("模块加载失败：") + file);
        return false;
    }
    const TModuleFactory create = rec->ClassName.isEmpty() ? TModuleFactory() : FindModuleClass(rec->ClassName);
    if (!create) {
        rec->Error = QStringLiteral("class not registered: ") + rec->ClassName;
        procSaveLog(QStringLiteral("error:TModuleHost LoadModule: ") + file + QStringLiteral(" ") + rec->Error);
        return false;
    }
    FModule.reset(create());
    if (!FModule) {
        procSaveLog(QStringLiteral("error:TModuleHost LoadModule: ") + file + QStringLiteral(" made no module"));
        return false;
    }

    // The row's OnOpen hook runs once the object exists but before its frame is created. A key
    // without a row skips the hook and goes to the content area.
    const TModuleRow* row = FindModuleRow(FModName);
    if (row && row->OnOpen)
        row->OnOpen(FServices);
    QWidget* parent = nullptr;
    if (FView) {
        if (row && row->Parent == TModuleParent::LoginPanel) {
            parent = FView->LoginPanel();
        } else {
            FView->ClearContentPicture();
            parent = FView->ContentArea();
        }
    }
    // The link treats requests by the module shown (who runs its own waits).
    FLink->SetModuleName(FModName);
    // The frame comes first and the services follow, so CreateFrame cannot count on any of the
    // services set below.
    FModule->CreateFrame(parent);
    FModule->SetClientType(1);
    FModule->SetDoJob(DoJobChannel());
    FModule->SetFatherLayout(FView ? FView->MainLayout() : nullptr);
    FModule->SetSendMsg(SendChannel());
    FModule->SetSoundEngine(FServices.SoundEngine);
    FModule->SetGradeEngine(FServices.GradeEngine ? FServices.GradeEngine() : IAudioEnginePtr());
    FModule->SetArchivePackage(FServices.SkinArchive);
    FModule->SetHintForm(FServices.Hint);
    FModule->SetMsgForm(FServices.Msg);
    FModule->SetLoginInfos(FServices.LoginInfos);
    // Before login the true name is empty and the record is held back; GiveUserInfos hands it to a
    // module that is already open.
    if (FServices.UserInfos && !FServices.UserInfos->GetTruename().isEmpty())
        FModule->SetUserInfos(FServices.UserInfos);
    return true;
}

// The frame is deleted while the module object still lives, then the callbacks are detached, and
// the object goes last. The library stays loaded for the next opening.
void TModuleHost::UnloadModule()
{
    if (!FModule)
        return;
    FModule->DeleteFrame();
    // Nothing the module handed out may be called once its object is gone.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
    if (const IAudioEnginePtr engine = FServices.GradeEngine ? FServices.GradeEngine() : IAudioEnginePtr()) {
        engine->SetOnWorkEnd({});
        engine->SetOnProgressValueChange({});
        engine->SetOnProgressValueMax({});
        engine->SetOnReceiveOutsideOperate({});
        engine->SetProgressBarOutside(nullptr);
        // The job channel is pointed back at the host instead of being emptied, so commands from
        // the shared engine still reach DoFormJob with no module open.
        engine->SetDoJob(DoJobChannel());
    }
    if (FServices.Msg)
        FServices.Msg->SetDoSomething(DoJobChannel());
    FModule.reset();
    FLink->SetModuleName(QString());
}

// Call this only after UnloadModule. The records stay with an empty Library, so a later
// LoadLibrary loads the file afresh.
void TModuleHost::UnloadLibraries()
{
    for (auto& [name, rec] : FLibraries) {
        if (rec->Library && rec->Library->isLoaded())
            rec->Library->unload();
        rec->Library.reset();
    }
}

// Switches to the module of a menu item, possibly in two passes: a module that must be asked gets
// a message and the call returns, and its answer calls this again. Consent is true when that
// answer was 10009, which skips the first question.
void TModuleHost::ModimgClick(int Index, bool Consent)
{
    if (!FLink->LoggedIn() || FLink->HostRequestPending())
        return;
    FSuccessLoadMod = false;
    const QString key = FView ? FView->MenuItemKey(Index) : QString();
    // A module that may not be left yet is asked; it answers 10009 itself when it lets go,
    // and that answer is its consent.
    if (!Consent && FModule && !FModule->GetCanClose() && !ModuleRunsOwnWaits(FLastModName)) {
        // The old module stays for now, so the clicked item loses its mark, unless it is the item
        // of the wanted module itself. FModName has not been changed yet at this point.
        if (key != FModName && FView)
            FView->UncheckMenuItem(Index);
        DeliverToModule(KeyText(10009, {{QStringLiteral("DstMod"), Index}}));
        return;
    }
    // The target is stored before the question, because the 10006 answer carries no index. Click
    // item 2: 10005 goes out and the call returns; 10006 sets FCanChangeMod and calls this with 2
    // again, which now passes.
    FCurSelectMod = Index;
    FModName = key;
    if (ModuleAskedBeforeLeaving(FLastModName) && !FCanChangeMod) {
        DeliverToModule(KeyText(10005));
        return;
    }
    if (FView) {
        FView->SetAccountSettingsShown(!ModuleRunsOwnWaits(FModName));
        FView->HidePanels();
        FView->CheckMenuItem(FModName);
    }
    // Without a library file the open module stays and FLastModName keeps its name.
    if (!LibraryFileFor(FModName).isEmpty()) {
        if (FView)
            FView->HideAccountDialog();
        UnloadModule();
        FSuccessLoadMod = LoadModule();
        // The permission counts for one switch; the next one has to ask again.
        FCanChangeMod = false;
        FLastModName = FModName;
    }
}

// Opens a module that has no menu mark, by key instead of index. The panels close even when nobody
// is logged in.
void TModuleHost::ShowMoreModule(const QString& Key)
{
    if (FView)
        FView->HidePanels();
    if (!FLink->LoggedIn())
        return;
    // Tells the 10006 answer to come back here with FModName, not to ModimgClick.
    FMoreClicked = true;
    FSuccessLoadMod = false;
    FModName = Key;
    if (ModuleAskedBeforeLeaving(FLastModName) && !FCanChangeMod) {
        DeliverToModule(KeyText(10005));
        return;
    }
    if (FView) {
        FView->SetAccountSettingsShown(true);
        FView->UncheckAllMenuItems();
    }
    if (!LibraryFileFor(FModName).isEmpty()) {
        UnloadModule();
        FSuccessLoadMod = LoadModule();
        FCanChangeMod = false;
        FLastModName = FModName;
    }
}

// Goes to the login without asking the open module, and drops permissions and waiting commands so
// none of them leaks into the next session. Nothing happens if the login is already open.
void TModuleHost::ShowLogin()
{
    if (FModName == QLatin1String("Login") && FModule)
        return;
    UnloadModule();
    FModName = QStringLiteral("Login");
    FLastModName.clear();
    FCanChangeMod = false;
    FMoreClicked = false;
    FLastMsg.clear();
    FSuccessLoadMod = LoadModule();
}

// Ends the session: the open page is asked to let go if it needs that, then Then runs, or
// ShowLogin when Then is empty. A second call while the page is leaving only replaces Then.
void TModuleHost::LeaveForLogin(std::function<void()> Then)
{
    const bool asked = FSessionEnding;
    FSessionEnding = true;
    FSessionLeft = std::move(Then);
    FLastMsg.clear(); // a command waiting for a switch goes nowhere now
    if (asked)
        return; // the page is leaving already; its answer runs the newest Then
    // During a held-back switch FModName already names the target, so FLastModName is preferred.
    // It is empty while the login is open, and FModName serves then.
    const QString shown = FModule ? (FLastModName.isEmpty() ? FModName : FLastModName) : QString();
    if (FModule && ModuleAskedBeforeLeaving(shown)) {
        DeliverToModule(KeyText(10005, {{QStringLiteral("sessionEnded"), true}}));
        return;
    }
    if (FModule && shown != QLatin1String("Login") && !FModule->GetCanClose()) {
        // The index 0 is never opened: while the session is ending, RunSwitchCommand takes the
        // 10009 answer as leave for the login before it reads DstMod.
        DeliverToModule(KeyText(10009, {{QStringLiteral("DstMod"), 0}}));
        return;
    }
    // Nothing to ask: the login follows the event that ended the session.
    QPointer<TModuleHost> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // An answer from the page may have finished the leave before this queued call runs;
            // the flag keeps Then from running twice.
            if (self && self->FSessionEnding)
                self->FinishSessionLeave();
        },
        Qt::QueuedConnection);
}

// The state is cleared and Then moved out before it runs. Otherwise FromModMsg would drop the
// requests of a login module opened by Then, and a new LeaveForLogin made inside it would be lost.
void TModuleHost::FinishSessionLeave()
{
    FSessionEnding = false;
    FCanChangeMod = false;
    FMoreClicked = false;
    FLastMsg.clear();
    const std::function<void()> then = std::move(FSessionLeft);
    FSessionLeft = nullptr;
    if (then)
        then();
    else
        ShowLogin();
}

// The module handles the text inside this call and may call back into the host before it returns.
// Without a module the text is dropped.
void TModuleHost::DeliverToModule(const QString& Text)
{
    if (FModule)
        FModule->ReceiveMsg(Text);
}

void TModuleHost::GiveUserInfos()
{
    if (FModule && FServices.UserInfos)
        FModule->SetUserInfos(FServices.UserInfos);
}

// The channel may be kept by an engine or a message form longer than the host lives; the guarded
// pointer then turns a call into nothing.
TGetStrProc TModuleHost::DoJobChannel()
{
    QPointer<TModuleHost> self(this);
    return [self](const QString& command) {
        if (self)
            self->DoFormJob(command);
    };
}

TGetStrProc TModuleHost::SendChannel()
{
    QPointer<TModuleHost> self(this);
    return [self](const QString& request) {
        if (self)
            self->FromModMsg(request);
    };
}

void TModuleHost::FromModMsg(const QString& Request)
{
    // The session has ended: the server takes nothing more from the page on its way out.
    if (FSessionEnding) {
        procSaveLog(QStringLiteral("info:TModuleHost: the session ended; a request of the leaving page is dropped: ") +
                    Request.left(200));
        return;
    }
    QString text = Request;
    // Three backslashes in a row become one, so \\\" turns into \" before the request is sent.
    text.replace(QLatin1String("\\\\\\"), QLatin1String("\\"));
    FLink->Send(text, FLink->LoggedIn() ? TLinkParty::Module : TLinkParty::Neutral);
}

// Values from the reader win, with the default filling each gap: an address with port 0 keeps the
// address and takes the default port. If the reader is absent or fails, an address already in the
// record stays together with its port.
void TModuleHost::ReadServerAddress()
{
    if (!FServices.LoginInfos)
        return;
    QString address;
    int port = 0;
    if (FServerReader && FServerReader(&address, &port)) {
        FServices.LoginInfos->SetServerAddress(address.isEmpty() ? FDefaultAddress : address);
        FServices.LoginInfos->SetServerPort(port > 0 ? port : FDefaultPort);
    } else if (FServices.LoginInfos->GetServerAddress().isEmpty()) {
        // No remembered server: the first connection goes to the settings' server.
        FServices.LoginInfos->SetServerAddress(FDefaultAddress);
        FServices.LoginInfos->SetServerPort(FDefaultPort);
    }
}

void TModuleHost::LoginClicked()
{
    if (FLink->Connected() && !FLink->ConnectFailed()) {
        DeliverToModule(QStringLiteral("Server Connected"));
        return;
    }
    ReadServerAddress();
    // Set before connecting, so that a failure signalled during the call is still reported to the
    // module.
    FLoginClickPending = true;
    FLink->ConnectServer(); // the answer comes as "Server Connected" or "Server Cant Connected"
}

// Opens the module for an assignment and hands it the command. L, W or isUsually 1 means item 1,
// and this is tested first, so type E with isUsually 1 also opens item 1; a plain E opens item 2.
void TModuleHost::HandleAssignment(const QString& Command, const QJsonObject& Json)
{
    FLastMsg.clear();
    const QString type = JsonString(Json, QStringLiteral("assignType"));
    if (type == QLatin1String("L") || type == QLatin1String("W") || JsonInt(Json, QStringLiteral("isUsually")) == 1)
        ModimgClick(1);
    else if (type == QLatin1String("E"))
        ModimgClick(2);
    if (FSuccessLoadMod)
        DeliverToModule(Command);
    else
        FLastMsg = Command; // waits for the busy module's 10006
}

// Takes commands from modules and engines. Fixed texts are matched first, and whatever is left
// must parse as a server message or it is ignored.
void TModuleHost::DoFormJob(const QString& Command)
{
    if (QThread::currentThread() != thread()) {
        // "engine start judge" comes from the evaluator's thread.
        QPointer<TModuleHost> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, Command] {
                if (self)
                    self->DoFormJob(Command);
            },
            Qt::QueuedConnection);
        return;
    }
    if (Command == QLatin1String("engine start judge")) {
        DeliverToModule(KeyText(10010));
        return;
    }
    if (Command == QLatin1String("show module")) {
        // While a dialog owns the cover, modules can neither show nor hide it.
        if (FView && !FView->CoverOwnedByDialog())
            FView->ShowCover();
        return;
    }
    if (Command == QLatin1String("close module")) {
        if (FView && !FView->CoverOwnedByDialog())
            FView->HideCover();
        return;
    }
    if (Command == QLatin1String("Center Home Loaded"))
        return;
    if (Command == QLatin1String("HomeOK")) {
        FHomeLoaded = true;
        if (FDispatcher)
            FDispatcher->SetHomeLoaded();
        if (FView)
            FView->RepaintSoon();
        return;
    }
    if (Command.contains(QLatin1String("Login Clicked"))) {
        LoginClicked();
        return;
    }
    QJsonObject json;
    if (!ReadServerMessage(Command, &json))
        return;
    if (json.value(QStringLiteral("name")).toString() == QLatin1String("msgcount")) {
        const int total = JsonInt(json, QStringLiteral("total"));
        if (FView)
            FView->ShowUnread(std::clamp(total, 0, 99));
        // The count is kept within 0 to 99, so 120 shows as 99 and -3 as 0.
        return;
    }
    const int apiCode = JsonInt(json, QStringLiteral("apiCode"));
    switch (apiCode) {
    case 10009:
    case 10000:
    case 10002:
    case 10004:
    case 10006: {
        // These remove the module that sent them: they run once its call has returned.
        QPointer<TModuleHost> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, Command, json, apiCode] {
                if (self)
                    self->RunSwitchCommand(apiCode, Command, json);
            },
            Qt::QueuedConnection);
        break;
    }
    case 10007:
        if (FView)
            FView->RepaintSoon();
        break;
    default:
        break;
    }
}

// Runs from the event queue, after the module's own call has ended, so the module may be deleted
// here.
void TModuleHost::RunSwitchCommand(int ApiCode, const QString& Command, const QJsonObject& Json)
{
    // The page let go after its session ended: the login comes instead of the switch.
    if (FSessionEnding && (ApiCode == 10006 || ApiCode == 10009)) {
        FinishSessionLeave();
        return;
    }
    switch (ApiCode) {
    case 10009:
        // Without the consent, a module whose GetCanClose is still false would be sent 10009 again
        // and never be left.
        ModimgClick(JsonInt(Json, QStringLiteral("DstMod")), true);
        break;
    case 10000:
    case 10002:
        HandleAssignment(Command, Json);
        break;
    case 10004:
        // Set before the close is requested, so code run by the close already finds the
        // permission.
        FCanCloseApp = true;
        if (FView)
            FView->CloseMainWindow();
        break;
    case 10006:
        // The permission must stand before the switch is repeated, or the module would be asked
        // with 10005 once more.
        FCanChangeMod = true;
        if (FMoreClicked)
            ShowMoreModule(FModName);
        else
            ModimgClick(FCurSelectMod);
        // A command kept by HandleAssignment goes to the module just opened, after the switch has
        // set FSuccessLoadMod.
        if (!FLastMsg.isEmpty()) {
            if (FSuccessLoadMod)
                DeliverToModule(FLastMsg);
            else // never handed to some other module later
                procSaveLog(QStringLiteral("error:TModuleHost: dropped a command for a module that did not open: ") +
                            FLastMsg);
        }
        FLastMsg.clear();
        FMoreClicked = false;
        break;
    default:
        break;
    }
}
