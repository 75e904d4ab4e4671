/*
 * Fetches the paper package, listening audio and pictures, reads entries out of the package, and
 * packs and uploads the recorded answers. A download has two steps: a request for an address goes
 * out, and Msg_DownloadUrl takes the reply, handing it to a waiting AwaitAddress or carrying on
 * the spoken or listening flow. Members hold what was asked for between the steps, so they must be
 * set before the request. Files already on disk are used again, the package only if PackageUsable
 * accepts it. Waits run the event loop, so Stopped is asked again after them.
 */
#include "ExamTransfers.h"

#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamProtocol.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "JsonValues.h"
#include "ProgramSettings.h"
#include "SevenZip.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace {

const QString DownloadFailedText = QStringLiteral("下载考题失败,程序将回到上一级目录");
const QString ListenRetryText = QStringLiteral("下载考卷失败，是否重新下载？");
const QString UploadFailedText = QStringLiteral("上传文件时出错，请稍后再试。");

// The wait for an address asked here: 50 rounds of 100 ms.
constexpr int AddressRounds = 50;
// Together about five seconds at most; the short round is what lets AwaitAddress notice within a
// tenth of a second that the student has left.
constexpr unsigned AddressRoundMs = 100;

QString PackagePassword()
{
    return TProgramSettings::Load().PackagePassword();
}

// Addresses from the server are fetched only over http or https, from a named host.
bool IsWebAddress(const QString& Url)
{
    // Strict mode makes a malformed address invalid instead of repairing it. An empty address
    // fails here as well, which is how a wait that brought no address turns into a failed
    // download.
    const QUrl u(Url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

// What the log may say of an address: its scheme and host, never its path or query
// (a signed address carries its ticket there).
QString AddressForLog(const QString& Url)
{
    const QUrl u(Url);
    return u.scheme() + QStringLiteral("://") + u.host();
}

// The last segment of a key after "/" or "\".
QString LastSegment(const QString& Key)
{
    // With neither separator in the key both searches give -1, so the cut starts at 0 and the
    // whole key is returned. "a/b\c.mp3" gives "c.mp3", and a key that ends in a separator gives
    // an empty name.
    const qsizetype cut = std::max(Key.lastIndexOf(QLatin1Char('/')), Key.lastIndexOf(QLatin1Char('\\')));
    return Key.mid(cut + 1);
}

} // namespace

// ---- ports --------------------------------------------------------------------------

namespace {

// The ticker on a QTimer of the owner's: the owner's own timer of that name (a frame
// keeps the timers of its stored layout), else a new one.
class TTimerTicker : public IExamTicker
{
public:
    TTimerTicker(QObject* Owner, const QString& Name, int IntervalMs, std::function<void()> OnTick)
    {
        // Only direct children are searched, so a timer of the same name deeper in the owner's
        // tree is not taken over.
        if (Owner)
            FTimer = Owner->findChild<QTimer*>(Name, Qt::FindDirectChildrenOnly);
        if (!FTimer) {
            FTimer = new QTimer(Owner);
            FTimer->setObjectName(Name);
            // Marks the timer as made here. The destructor deletes such a timer, but merely stops
            // and disconnects one that belongs to the owner.
            FOwned = true;
        }
        FTimer->setInterval(IntervalMs);
        // The connection is kept so that the destructor can undo this one alone and leave other
        // handlers on an adopted timer in place.
        FConnection = QObject::connect(FTimer, &QTimer::timeout, FTimer, std::move(OnTick));
    }
    ~TTimerTicker() override
    {
        // The owner may have been destroyed first and its timer with it; the QPointer is then null
        // and nothing is left to stop or delete.
        if (!FTimer)
            return;
        FTimer->stop();
        QObject::disconnect(FConnection);
        if (FOwned)
            delete FTimer.data();
    }
    void Start() override
    {
        if (FTimer)
            FTimer->start();
    }
    void Stop() override
    {
        if (FTimer)
            FTimer->stop();
    }
    bool IsActive() const override { return FTimer && FTimer->isActive(); }

private:
    // A guarded pointer, because the timer can be a child of the owner and go away before the
    // ticker. Start and Stop then do nothing and IsActive gives false.
    QPointer<QTimer> FTimer;
    QMetaObject::Connection FConnection;
    bool FOwned = false;
};

} // namespace

void IExamClock::PassAny(unsigned Ms, const bool* A, const bool* B, const bool* C)
{
    // Null flags count as not set. The flags are read between slices, so 50 ms pass as 20, 20 and
    // 10, and a flag raised inside a slice is noticed when that slice ends. A flag already true on
    // entry means no wait at all.
    auto any = [&] { return (A && *A) || (B && *B) || (C && *C); };
    unsigned left = Ms;
    while (left > 0 && !any()) {
        const unsigned slice = std::min(left, 20u);
        Pass(slice, nullptr);
        left -= slice;
    }
}

std::unique_ptr<IExamTicker> IExamClock::MakeTicker(QObject* Owner, const QString& Name, int IntervalMs,
                                                    std::function<void()> OnTick)
{
    return std::make_unique<TTimerTicker>(Owner, Name, IntervalMs, std::move(OnTick));
}

void TSystemExamClock::Pass(unsigned Ms, const bool* Stop)
{
    WaitTime(Ms, Stop);
}

void TSystemExamClock::PassAny(unsigned Ms, const bool* A, const bool* B, const bool* C)
{
    // Hands the flags straight to the wait, in place of the slices of the default.
    WaitTime(Ms, A, B, C);
}

void TExamTransferPorts::ShowMessage(const QString& Text) const
{
    procSaveLog(QStringLiteral("info:exam message:") + Text);
    if (Msg)
        Msg->ShowMessage(Text);
}

bool TExamTransferPorts::Ask(const QString& Text) const
{
    // Without a message service, or with an answer other than yes, this is a no. The retry loop in
    // ListenUrl relies on it to end when there is nobody to ask.
    return Msg && Msg->MessageDialog(Text, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
}

// ---- names --------------------------------------------------------------------------

TExamTransfers::TExamTransfers(TExamDispatch& Dispatch, TExamTransferPorts Ports, TExamTransferEvents Events)
    : FDispatch(Dispatch), FPorts(std::move(Ports)), FEvents(std::move(Events))
{
}

// Turns a key sent by the server into a bare file name for a local folder, or into an empty string
// when the name is refused. Callers must test for empty before they build on it.
QString TExamTransfers::LocalName(const QString& Key)
{
    const QString name = LastSegment(Key);
    // The length is counted in UTF-8 bytes, not characters: 70 Chinese characters of three bytes
    // each make 210 bytes and are refused.
    bool refused = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
                   name.toUtf8().size() > 200;
    for (const QChar c : name)
        refused = refused || c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\');
    if (refused) {
        // The key is cut to 300 characters, so that an overlong one does not flood the log.
        procSaveLog(QStringLiteral("error:exam refused a file name from the server:") + ExamJsonQuoted(Key.left(300)));
        return QString();
    }
    return name;
}

QString TExamTransfers::PackagePath(const QString& PaperFile)
{
    const QString name = LocalName(PaperFile);
    // The empty result is passed on alone; joined to the folder it would look like a usable path
    // that names the folder itself.
    return name.isEmpty() ? QString() : TAppPath::ProgramPath(QStringLiteral("tmp/ExamPaper/")) + name;
}

QString TExamTransfers::ListenPath(const QString& Key)
{
    const QString name = LocalName(Key);
    return name.isEmpty() ? QString() : TAppPath::ProgramPath(QStringLiteral("tmp/")) + name;
}

// ---- requests -----------------------------------------------------------------------

void TExamTransfers::GetDownLoadURLResource(const QString& Key, TDownLoadType Purpose)
{
    // Before the request goes out: a reply delivered at once still finds it expected.
    FDispatch.DownloadAsked(Purpose);
    FPorts.SendMsg(QueryDownloadUrlRequest(FPorts.Uid(), Key));
}

void TExamTransfers::GetUpLoadURLResource(const QString& Key)
{
    // Noted before sending, as for a download, so that a reply delivered at once is already
    // expected.
    FDispatch.RequestSent(TExamRequest::SendFile);
    FPorts.SendMsg(QueryUploadTokenRequest(FPorts.Uid(), Key));
}

void TExamTransfers::SetWorkState(int State) const
{
    if (FEvents.SetWorkState)
        FEvents.SetWorkState(State);
}

void TExamTransfers::FailToHome(const QString& Why)
{
    // The reason goes to the log, while the student sees one fixed text. BackHome leaves the page,
    // so callers return without starting further steps.
    procSaveLog(QStringLiteral("error:exam download:") + Why);
    FPorts.ShowMessage(DownloadFailedText);
    if (FEvents.BackHome)
        FEvents.BackHome();
}

// ---- downloads ----------------------------------------------------------------------

bool TExamTransfers::Download(const QString& Url, const QString& Target, const QString& Description, bool Dialog)
{
    // Checked before the transfer form is made, so a refused address touches neither the disk nor
    // the network, and a file already at Target stays.
    if (!IsWebAddress(Url)) {
        procSaveLog(QStringLiteral("error:DownLoadResource") + Description + QStringLiteral(": not an http or https address"));
        return false;
    }
    bool ok = false;
    // A form that throws counts as a failed transfer; the exception ends here so that the clean-up
    // below still runs.
    try {
        QDir().mkpath(QFileInfo(Target).absolutePath());
        std::unique_ptr<IExamTransfer> form = FPorts.Transfers(FPorts.Owner);
        form->SetDoSomething(FPorts.DoJob);
        form->SetDownloadURL(Url);
        form->SetSaveFile(Target);
        form->SetDescription(Description);
        if (Dialog)
            form->ShowModal();
        else
            form->DownloadingQuiet();
        // Read after ShowModal or DownloadingQuiet has returned, when the transfer has come to its
        // end.
        ok = form->DownloadResult();
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:DownLoadResource") + Description + QLatin1Char(':') + QString::fromLocal8Bit(e.what()));
        ok = false;
    }
    // Nothing half there, and nothing empty that the cache would take for the file.
    if (!ok || QFileInfo(Target).size() <= 0) {
        QFile::remove(Target);
        if (ok)
            procSaveLog(QStringLiteral("error:DownLoadResource") + Description + QStringLiteral(": empty file from ") +
                        AddressForLog(Url));
        return false;
    }
    return true;
}

bool TExamTransfers::DownLoadResource(const QString& Url, const QString& Description)
{
    const QString path = PackagePath(FPaperFile);
    // The target comes from FPaperFile, so StartSpokenPaper must have run before.
    return !path.isEmpty() && Download(Url, path, Description, true);
}

bool TExamTransfers::DownLoadListenResource(const QString& Url, const QString& Key, const QString& Description, bool ShowDialog)
{
    const QString path = ListenPath(Key.trimmed());
    return !path.isEmpty() && Download(Url, path, Description, ShowDialog);
}

QString TExamTransfers::AwaitAddress(const QString& Key, TDownLoadType Purpose)
{
    // The old address is cleared and the wait announced before the request goes out, because the
    // reply may arrive inside the call. Msg_DownloadUrl sees FAwaitingAddress and stores the
    // address here instead of starting a flow.
    FListenPictureUrl.clear();
    FAwaitingAddress = true;
    FAddressArrived = false;
    GetDownLoadURLResource(Key, Purpose);
    bool stopped = false;
    // The pointer to FAddressArrived ends a round early when the reply comes; leaving the exam is
    // noticed between rounds. An address that has arrived ends the loop before Stopped is asked,
    // which is why the return asks it once more.
    for (int round = 0; round < AddressRounds && !FAddressArrived && !(stopped = Stopped()); ++round)
        FPorts.Clock->Pass(AddressRoundMs, &FAddressArrived);
    FAwaitingAddress = false;
    // A reply that comes later belongs to no one.
    if (FListenPictureUrl.isEmpty())
        FDispatch.DownloadEnded();
    return stopped || Stopped() ? QString() : FListenPictureUrl;
}

// The reply takes one of two roads. A running AwaitAddress is still on the call stack and just
// needs the address; otherwise the flow returned to the event loop after its request, and it
// resumes from here by the purpose noted in the dispatch.
void TExamTransfers::Msg_DownloadUrl(const QJsonObject& Reply)
{
    const QString url = JsonString(Reply, ExamKey::url);
    if (FAwaitingAddress) {
        // Asked by a wait of this class (a picture, a retried listening part): it takes it.
        FListenPictureUrl = url;
        FAddressArrived = true;
        return;
    }
    // A reply that arrives after the student left starts nothing.
    if (Stopped())
        return;
    switch (FDispatch.DownLoadType()) {
    case DTNewSpoken:
        SpokenUrl(url);
        return;
    case DTListen:
        ListenUrl(url);
        return;
    case DTListenPicture:
        if (!url.isEmpty())
            FListenPictureUrl = url;
        return;
    }
}

// ---- the spoken paper package -------------------------------------------------------

bool TExamTransfers::PackageUsable(const QString& Path) const
{
    // The tests run from cheap to costly: the file exists, its MD5 is the paper's, and the archive
    // can be listed with the password.
    if (!QFileInfo(Path).isFile())
        return false;
    const QString md5 = CalFileHash(MD5, Path);
    // A paper without an MD5 accepts no package. Letter case and blanks around the paper's value
    // do not matter.
    if (FMd5Code.isEmpty() || md5.compare(FMd5Code.trimmed(), Qt::CaseInsensitive) != 0) {
        procSaveLog(QStringLiteral("error:exam paper package ") + FPaperFile + QStringLiteral(": its MD5 ") + md5 +
                    QStringLiteral(" is not the paper's ") + FMd5Code);
        return false;
    }
    QString error;
    if (!SevenZip::List(Path, PackagePassword(), &error)) {
        procSaveLog(QStringLiteral("error:exam paper package ") + FPaperFile + QStringLiteral(" does not open:") + error);
        return false;
    }
    return true;
}

void TExamTransfers::StartSpokenPaper(const TeduExamPaper& Paper, const QString& ExamName)
{
    // Kept in members because SpokenUrl runs later, from the reply, and has no paper at hand.
    FPaperFile = Paper.GetpaperFile();
    FMd5Code = Paper.Getmd5Code();
    FExamName = ExamName;
    const QString path = PackagePath(FPaperFile);
    if (path.isEmpty()) {
        FailToHome(QStringLiteral("no usable package name"));
        return;
    }
    // A package from an earlier run is used without asking the server, provided it passes the same
    // checks as a fresh one.
    if (QFileInfo::exists(path)) {
        if (PackageUsable(path)) {
            if (FEvents.SpokenReady)
                FEvents.SpokenReady();
            return;
        }
        // A stale or damaged package would run without its audio and pictures: fetched anew.
        QFile::remove(path);
    }
    // The flow ends here for now and goes on in SpokenUrl when the address arrives.
    GetDownLoadURLResource(FPaperFile, DTNewSpoken);
}

void TExamTransfers::SpokenUrl(const QString& Url)
{
    // State 1 lasts for the download and its check; state 2 is set on both ways out, before
    // SpokenReady or FailToHome passes control on.
    SetWorkState(1);
    const QString path = PackagePath(FPaperFile);
    if (DownLoadResource(Url, FExamName) && PackageUsable(path)) {
        SetWorkState(2);
        if (FEvents.SpokenReady)
            FEvents.SpokenReady();
        return;
    }
    // Download has already removed what it failed to fetch; this removes a package that arrived
    // but did not pass PackageUsable.
    if (!path.isEmpty())
        QFile::remove(path);
    SetWorkState(2);
    FailToHome(QStringLiteral("the paper package ") + FPaperFile + QStringLiteral(" could not be had"));
}

// ---- listening media ----------------------------------------------------------------

void TExamTransfers::StartListenDownloads(const TOwnedList<TeduListenPart>& Parts)
{
    // The keys are copied, so the replies that come later work from this list and not from the
    // paper's parts.
    FListenVoices.clear();
    for (const TeduListenPart* part : Parts)
        FListenVoices << part->Getvoice();
    FListenDownLoadCount = 0;
    DownLoadListen(0);
}

void TExamTransfers::DownLoadListen(int Index)
{
    if (FListenVoices.isEmpty())
        return;
    // Parts are fetched one at a time. The loop passes over those already on disk, asks for the
    // first missing one and returns; ListenUrl calls again once that file is there.
    for (int i = std::max(0, Index); i < FListenVoices.size() && !Stopped(); ++i) {
        const QString key = FListenVoices[i].trimmed();
        // A part without audio needs no file and is counted as done.
        if (!key.isEmpty()) {
            const QString path = ListenPath(key);
            if (path.isEmpty()) {
                FailToHome(QStringLiteral("the audio of listening part %1 has no usable name").arg(i + 1));
                return;
            }
            if (!QFileInfo::exists(path)) {
                // Set before the request, since ListenUrl finds its part by this index and the
                // reply may come at once.
                FDownloadListenIndex = i;
                GetDownLoadURLResource(FListenVoices[i], DTListen);
                return;
            }
        }
        // The count doubles as the index to resume at. With three parts and the first on disk it
        // is 1 when part two is requested; after that download DownLoadListen(1) finds the file,
        // counts 2 and goes on to part three.
        ++FListenDownLoadCount;
    }
    // Reached with a full count when no part is missing. A student who left gets no ListenReady,
    // and neither does an empty list, which returned above.
    if (FListenDownLoadCount >= FListenVoices.size() && !Stopped() && FEvents.ListenReady)
        FEvents.ListenReady();
}

// Taken by value because each retry replaces the address with a fresh one.
void TExamTransfers::ListenUrl(QString Url)
{
    // The index is checked against the present list, as StartListenDownloads may have filled it
    // anew since the request.
    if (FDownloadListenIndex < 0 || FDownloadListenIndex >= FListenVoices.size())
        return;
    const QString key = FListenVoices[FDownloadListenIndex];
    const QString path = ListenPath(key.trimmed());
    const QString description = QStringLiteral("正在下载考卷的第%1大题").arg(FDownloadListenIndex + 1);
    SetWorkState(1);
    // Each retry is the student's choice and asks for a fresh address; the loop, not a
    // chain of calls, carries on until the audio is there or the student says no.
    while (!path.isEmpty()) {
        if (DownLoadListenResource(Url, key, description, true)) {
            SetWorkState(2);
            // The count still points at the part just fetched; it is now found on disk, counted,
            // and the next missing one requested.
            DownLoadListen(FListenDownLoadCount);
            return;
        }
        // A student who left (before or while the question was shown) is asked nothing more.
        const bool again = !Stopped() && FPorts.Ask(ListenRetryText);
        if (Stopped())
            break;
        if (!again) {
            SetWorkState(2);
            if (FEvents.BackHome)
                FEvents.BackHome();
            return;
        }
        // If no address comes in time this is empty; the next round's download then fails at once
        // and the student is asked again.
        Url = AwaitAddress(key, DTListen);
        if (Stopped())
            break;
    }
    // Reached by a student who has left, so the work state is reset without calling BackHome a
    // second time.
    SetWorkState(2);
}

bool TExamTransfers::DownLoadListenPicture(const QString& Key)
{
    const QString path = ListenPath(Key);
    if (path.isEmpty() || Stopped())
        return false;
    // Unlike audio, a picture is waited for on the spot and fetched quietly, with no question and
    // no retry: a failure simply gives false.
    const QString url = AwaitAddress(Key, DTListenPicture);
    if (url.isEmpty() || Stopped())
        return false;
    return DownLoadListenResource(url, Key, QString(), false);
}

QString TExamTransfers::ListenPicture(const QString& Key)
{
    const QString path = ListenPath(Key);
    if (path.isEmpty())
        return QString();
    // A picture already on disk costs no request. Otherwise the call blocks until the wait and the
    // download are over, and since the wait runs the event loop, the caller's state can change
    // meanwhile.
    if (QFileInfo::exists(path))
        return path;
    return DownLoadListenPicture(Key) ? path : QString();
}

// ---- package entries ----------------------------------------------------------------

bool TExamTransfers::GetAudioFileBytePackage(const QString& PackageKey, const QString& EntryName, const QString& TargetFile)
{
    // Audio is looked up by the last segment of its name, so a folder in front of it is ignored;
    // GetPictureBytePackage passes the name whole.
    const QString entry = LastSegment(EntryName);
    const QString package = PackagePath(PackageKey);
    QByteArray data;
    QString error;
    const SevenZip::TStatus status = package.isEmpty() || entry.isEmpty()
                                         ? SevenZip::TStatus::Failed
                                         : SevenZip::ReadEntry(package, PackagePassword(), entry, SevenZip::TNameMatch::Exact,
                                                               &data, &error);
    bool ok = status == SevenZip::TStatus::Ok;
    if (ok) {
        QDir().mkpath(QFileInfo(TargetFile).absolutePath());
        // QSaveFile writes to a temporary file and replaces the target at commit, so a failed or
        // short write leaves an earlier target as it was.
        QSaveFile out(TargetFile);
        ok = out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
        if (!ok)
            error = QStringLiteral("cannot write ") + TargetFile;
    }
    if (!ok)
        procSaveLog(QStringLiteral("error:GetAudioFileBytePackage(packageFileName:") + PackageKey + QStringLiteral("filename:") +
                    entry + QStringLiteral(")") + (status == SevenZip::TStatus::NotFound ? QStringLiteral(" no such entry") : error));
    return ok;
}

QByteArray TExamTransfers::GetPictureBytePackage(const QString& PackageKey, const QString& EntryName)
{
    const QString package = PackagePath(PackageKey);
    QByteArray data;
    QString error;
    // An empty package or entry name counts as failed without opening an archive. The caller gets
    // an empty array for every failure; the log tells a missing entry from other errors.
    const SevenZip::TStatus status = package.isEmpty() || EntryName.isEmpty()
                                         ? SevenZip::TStatus::Failed
                                         : SevenZip::ReadEntry(package, PackagePassword(), EntryName,
                                                               SevenZip::TNameMatch::Exact, &data, &error);
    if (status != SevenZip::TStatus::Ok) {
        procSaveLog(QStringLiteral("error:GetPictureBytePackage(packageFileName:") + PackageKey + QStringLiteral("filename:") +
                    EntryName + QStringLiteral(")") + (status == SevenZip::TStatus::NotFound ? QStringLiteral(" no such entry") : error));
        return QByteArray();
    }
    return data;
}

QString TExamTransfers::AudioForPlaying(const QString& PackageKey, const QString& EntryName)
{
    // One fixed file serves each playback, so the returned path holds this entry only until the
    // next call writes over it.
    const QString target = TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3"));
    return GetAudioFileBytePackage(PackageKey, EntryName, target) ? target : QString();
}

// ---- the answer package and its upload ----------------------------------------------

TAnswerPackage TExamTransfers::PackAnswers(const QString& PackName)
{
    TAnswerPackage result;
    const QString folder = TAppPath::ProgramPath(QStringLiteral("tmp/exam/"));
    if (!QFileInfo(folder).isDir())
        return result;
    // The recordings kept are the MP3s; their WAVs go first. A folder left with nothing
    // promises no package that could never come.
    DeleteFileByExtension(folder, QStringLiteral("wav"));
    if (QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        return result;
    // Set before the name is checked, so the caller can tell recordings that could not be packed
    // from a run that has none.
    result.AnswersRecorded = true;
    const QString name = LocalName(PackName);
    if (name.isEmpty())
        return result;
    result.File = TAppPath::ProgramPath(QStringLiteral("Fail/Exam/")) + name;
    result.Packed = CompressFolder_7z(result.File, folder);
    // The recordings are deleted only after the package was made; when packing fails they stay in
    // the folder. Md5 is left empty if the package file cannot be found.
    if (result.Packed) {
        DeleteAllFile(folder);
        if (QFileInfo::exists(result.File))
            result.Md5 = CalFileHash(MD5, result.File);
    }
    return result;
}

// Sends the package to the address named in the reply and gives true only when the form reports
// success. FileName is not removed here whatever the outcome; that is left to the caller.
bool TExamTransfers::UpLoadDataFile(const QString& Reply12, const QString& FileName)
{
    try {
        QJsonObject reply;
        ParseJsonObject(Reply12, &reply);
        const QString url = JsonString(reply, ExamKey::uploadurl);
        if (!IsWebAddress(url)) {
            procSaveLog(QStringLiteral("error:exam UpLoadDataFile:") + FileName + QStringLiteral(": no http or https address"));
            FPorts.ShowMessage(UploadFailedText);
            return false;
        }
        procSaveLog(QStringLiteral("info:exam UpLoadDataFile:") + QFileInfo(FileName).fileName() + QStringLiteral(" to ") +
                    AddressForLog(url));
        std::unique_ptr<IExamTransfer> form = FPorts.Transfers(FPorts.Owner);
        form->SetDoSomething(FPorts.DoJob);
        form->SetUploadServer(url);
        // The fields in the reply's order (an object, or the JSON text of one), the file last.
        for (const auto& [name, value] : UploadFormFields(Reply12))
            form->AddField(name, value);
        form->SetUploadFile(FileName, QStringLiteral("application/x-7z-compressed"));
        form->ShowModal();
        // Asked once the modal form has closed, which is when the outcome is known.
        if (!form->UploadResult()) {
            FPorts.ShowMessage(UploadFailedText);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:exam UpLoadDataFile:") + FileName + QLatin1Char(':') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}
