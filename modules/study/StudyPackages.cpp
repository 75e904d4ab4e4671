/*
 * Takes a chosen book from the question for its server version to an opened package.
 * QueryPackageVersion sends and waits; PackageInfoArrived takes the reply and starts one of two
 * timers, whose handlers choose the target and hand it to CheckAndOpen. That weighs the cached
 * file against the server's version and either opens it or, after the user's yes, requests a new
 * one. The address comes back through PackageAddress, which downloads the file and opens it.
 * FPending carries the target from the request to its address, and isAllowOperate keeps a second
 * opening from starting inside the first.
 */
#include "StudyPackages.h"

#include "AppPath.h"
#include "EduPackage.h"
#include "JclArchive.h"
#include "JsonValues.h"
#include "ProgramSettings.h"
#include "SevenZip.h"
#include "ServerRequest.h"
#include "StudyAssignments.h"
#include "StudyCourseRequests.h"
#include "StudyFiles.h"
#include "StudyHome.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyRun.h"
#include "StudyState.h"
#include "tools.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

#include <exception>

namespace {

// With full steps the wait lasts 61 x 200 ms, about 12.2 s, and the request is repeated every 10
// steps, about every 2 s.
constexpr int VersionWaitSteps = 61;
constexpr unsigned VersionWaitStepMs = 200;
constexpr int VersionResendEverySteps = 10;
// The opening starts from a timer, so the reply's handler has returned before a question or a
// download form can appear.
constexpr int OpenDelayMs = 50;

const QString NetworkErrorText = QStringLiteral("网络异常，请重试");
const QString NotYourCourseText = QStringLiteral("您没有此课程，请前往课外推荐添加课程或联系客服授权课程");

QString PackagePassword()
{
    return TProgramSettings::Load().PackagePassword();
}

QString FailedText(const QString& Title)
{
    return QStringLiteral("下载") + Title + QStringLiteral(" 的资源包失败,请重试");
}

// The timer is left repeating, so its handler has to stop it first; an opening that runs an event
// loop could otherwise be started again after 50 ms.
QTimer* MakeTimer(QObject* Owner, const char* Name)
{
    auto* timer = new QTimer(Owner);
    timer->setObjectName(QLatin1String(Name));
    timer->setInterval(OpenDelayMs);
    return timer;
}

// Sets isAllowOperate again on every way out of an opening.
class TAllowAgain
{
public:
    // The destructor sets true instead of restoring the former value, so callers test the flag
    // before making one; a nested guard would lift the outer one's lock too early.
    explicit TAllowAgain(bool& Flag) : FFlag(Flag) { FFlag = false; }
    ~TAllowAgain() { FFlag = true; }
    TAllowAgain(const TAllowAgain&) = delete;
    TAllowAgain& operator=(const TAllowAgain&) = delete;

private:
    bool& FFlag;
};

} // namespace

// ---- the cache rule -----------------------------------------------------------------------

TPackageCheck CheckPackageFile(const QString& File)
{
    // The early returns leave the remaining fields at their defaults: Readable is set only when
    // data.json held a JSON object or the archive had no such entry.
    TPackageCheck check;
    check.Exists = !File.isEmpty() && QFileInfo(File).isFile();
    if (!check.Exists)
        return check;
    QByteArray data;
    QString error;
    switch (SevenZip::ReadEntry(File, PackagePassword(), QStringLiteral("data.json"), SevenZip::TNameMatch::Exact, &data,
                                &error)) {
    case SevenZip::TStatus::Ok: {
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
        if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
            procSaveLog(QStringLiteral("error:Study package ") + QFileInfo(File).fileName() +
                        QStringLiteral(": data.json is no JSON object"));
            return check;
        }
        check.Readable = true;
        check.Version = JsonString(doc.object(), StudyKey::Version);
        return check;
    }
    // A package without data.json is readable but has no version: PackageDecision calls it
    // outdated, and OpenDownloaded refuses it.
    case SevenZip::TStatus::NotFound:
        check.Readable = true;
        return check;
    case SevenZip::TStatus::Failed:
        procSaveLog(QStringLiteral("error:Study package ") + QFileInfo(File).fileName() + QStringLiteral(": ") + error);
        return check;
    }
    return check;
}

TPackageState PackageDecision(const TPackageCheck& Check, const QString& ServerVersion)
{
    if (!Check.Exists)
        return TPackageState::Missing;
    if (!Check.Readable)
        return TPackageState::Unreadable;
    // Versions are compared as text for equality, not by order: cached "1.2" against server "1.2"
    // is current, against "1.3" or "1.1" it is outdated. An empty server version matches nothing,
    // so the cached file then counts as outdated.
    if (Check.Version && !ServerVersion.isEmpty() && *Check.Version == ServerVersion)
        return TPackageState::Current;
    return TPackageState::Outdated;
}

TResourcePackageInfo DecodePackageInfo(const QJsonObject& Reply)
{
    // With no items the record keeps its defaults; its version is then empty and no cached file
    // can count as current.
    TResourcePackageInfo info;
    // Every item overwrites the one before: the last one stays.
    for (const QJsonValue& value : StudyList(Reply, ServerKey::Items)) {
        const QJsonObject item = value.toObject();
        info.FcourseCode = JsonString(item, StudyKey::CourseCode);
        info.FcourseType = JsonString(item, StudyKey::CourseType);
        info.FlessonId = JsonInt64(item, StudyKey::LessonId);
        info.FpackageName = JsonString(item, StudyKey::PackageName);
        info.FpackagePic = JsonString(item, StudyKey::PackagePic);
        info.FpackageTitle = JsonString(item, StudyKey::PackageTitle);
        info.Fversion = JsonString(item, StudyKey::Version);
        info.FversionNo = JsonInt(item, StudyKey::VersionNo);
    }
    return info;
}

// ---- the road -----------------------------------------------------------------------------

TStudyPackages::TStudyPackages(TStudyState& State, TStudyPorts& Ports, TStudyFiles& Files, QObject* Parent)
    : QObject(Parent), FState(State), FPorts(Ports), FFiles(Files)
{
    Timer_MyCourse = MakeTimer(this, "Timer_MyCourse");
    Timer_Assignment = MakeTimer(this, "Timer_Assignment");
    connect(Timer_MyCourse, &QTimer::timeout, this, &TStudyPackages::Timer_MyCourseTimer);
    connect(Timer_Assignment, &QTimer::timeout, this, &TStudyPackages::Timer_AssignmentTimer);
}

void TStudyPackages::QueryPackageVersion(qint64 Id, const QString& CourseType, bool Unit)
{
    // A pending jump to a frequently used course gives way to this one.
    FState.UsuallyLessonId_Skip = 0;
    FState.isUsually_Skip = false;
    const QString request = QueryPackageVersionRequest(FPorts.Uid(), Id, CourseType, Unit);
    FState.bResponse = false;
    // The wait is registered before the first send, so that even an immediate reply finds its
    // query. Repeats go through the same wait, so a reply to any of them ends it.
    TReplyWait wait = FState.Awaited.Await(StudyCode::PackageInfo);
    wait.Send(FPorts.SendMsg, request);
    RunStudyWork(FState, QStringLiteral("Study QueryPackageVersion"), wsBusy, [&] {
        const bool arrived = FPorts.Waiter->WaitSteps(
            VersionWaitSteps, VersionWaitStepMs, wait.ArrivedFlag(), &FState.bStop, [&](int Step) {
                if (Step % VersionResendEverySteps == 0)
                    wait.Send(FPorts.SendMsg, request);
            });
        // A wait ended by bStop was given up on purpose, so only a real timeout shows the network
        // message.
        if (!arrived && !FState.bStop)
            FPorts.ShowMessage(NetworkErrorText);
    });
    // A reply that comes later (to a re-send) belongs to no query.
    wait.End();
}

void TStudyPackages::PackageInfoArrived(const TStudyMessage& Message)
{
    // Only the first reply to the query that waits is taken.
    if (!FState.Awaited.Take(StudyCode::PackageInfo, Message.Json))
        return;
    FState.bResponse = true;
    const TServerRefusal refusal = ReadRefusal(Message.Json);
    if (refusal.Refused()) {
        // Without a version the cached package would count as outdated: nothing opens.
        FPorts.ShowMessage(refusal.Text);
        return;
    }
    FState.FResourcePackageInfo = DecodePackageInfo(Message.Json);
    const TResourcePackageInfo& info = FState.FResourcePackageInfo;
    // A plain click opens curSelectBook as it stands; a homework must first find its book among
    // the user's courses.
    if (!FState.isAssignmentSkip) {
        Timer_MyCourse->start();
        return;
    }
    const QString assignType = FState.LastAssignMent ? FState.LastAssignMent->GetassignType() : QString();
    // Without a course home there are no lists to search, and the homework ends in the same
    // message as a book the user does not have.
    if (FHome && FindMyCourse(FHome->Tiles(tlMyCourse), FHome->Tiles(tlOutside), assignType, info.FlessonId)) {
        Timer_Assignment->start();
        return;
    }
    procSaveLog(QStringLiteral("info：Msg_ResPackageQueryResponse:我的课程中没有'") + info.FpackageTitle +
                QStringLiteral("'这本书,请先在推荐课程里添加该课程至我的课程后在继续使用") +
                QStringLiteral(",ResourcePackageInfo.lessonId:") + QString::number(info.FlessonId));
    FPorts.ShowMessage(NotYourCourseText);
}

void TStudyPackages::Timer_MyCourseTimer()
{
    Timer_MyCourse->stop();
    EnterMyCourse();
}

void TStudyPackages::Timer_AssignmentTimer()
{
    Timer_Assignment->stop();
    // A stop raised during the 50 ms delay cancels the homework here, before any section is
    // switched.
    if (!FState.bStop)
        StartAssignment();
}

void TStudyPackages::EnterMyCourse()
{
    if (!FState.curSelectBook || !FState.isAllowOperate)
        return;
    const TAllowAgain allow(FState.isAllowOperate);
    const TStudyTileInfo tile = *FState.curSelectBook;
    TTarget target;
    // Key and file come from the tile here, but from the server's reply in StartAssignment; the
    // version compared in CheckAndOpen is the reply's in both cases.
    target.Key = tile.url;
    target.File = tile.url.isEmpty() ? QString() : TStudyFiles::DataFile(tile.url);
    target.Title = tile.lessonName.trimmed();
    target.Type = tile.courseType == QLatin1String("W") ? LTWordPackage : LTLessonPackage;
    // This runs from a timer's slot, and Qt does not support exceptions that leave a slot into its
    // event loop, so they end here in the log.
    try {
        CheckAndOpen(target);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Study EnterMyCourse:") + target.Title + QStringLiteral(" e:") +
                    QString::fromLocal8Bit(e.what()));
    }
}

void TStudyPackages::StartAssignment()
{
    if (!FState.isAllowOperate || !FHome)
        return;
    const TAllowAgain allow(FState.isAllowOperate);
    FState.curSelectBookType = QStringLiteral("mycourse");
    // A copy, so that a later reply that overwrites the shared record cannot change the target
    // halfway through.
    const TResourcePackageInfo info = FState.FResourcePackageInfo;
    const QString title = info.FpackageTitle;

    // My courses are searched first, the outside books only after a miss. The index counts within
    // the list that was searched, so the tile is taken from that same list.
    int index = FindBook(FHome->Tiles(tlMyCourse), title, info.FlessonId);
    if (FHome->View())
        FHome->View()->OpenSection(ctMyCourse);
    std::optional<TStudyTileInfo> tile;
    if (index >= 0) {
        tile = FHome->Tiles(tlMyCourse)[index];
        if (FHome->View())
            FHome->View()->ChooseMyBookFilter(info.FcourseType == QLatin1String("W") ? btMyBookWd : btMyBookTT);
    } else {
        index = FindBook(FHome->Tiles(tlOutside), title, info.FlessonId);
        if (index >= 0) {
            tile = FHome->Tiles(tlOutside)[index];
            if (FHome->View())
                FHome->View()->ChooseMyBookFilter(btMyBookEx);
        }
    }
    // A miss is still possible after PackageInfoArrived found the book: that search was given the
    // homework's type and the lesson id, this one the title and the id. The earlier selection
    // stays untouched.
    if (!tile) {
        procSaveLog(QStringLiteral("info：StartAssignment:我的课程中没有'") + title +
                    QStringLiteral("'这本书,请先在推荐课程里添加该课程至我的课程后在继续使用！") +
                    QStringLiteral(",ResourcePackageInfo.packageTitle:") + title +
                    QStringLiteral(",ResourcePackageInfo.lessonId:") + QString::number(info.FlessonId));
        FPorts.ShowMessage(QStringLiteral("我的课程中没有'") + title +
                           QStringLiteral("'这本书,请先在课外推荐里添加该课程至我的课程后在继续使用"));
        return;
    }
    FState.curSelectBook = tile;
    FState.curSelectMyCourseIndex = index;

    TTarget target;
    target.Key = info.FpackageName;
    target.File = info.FpackageName.isEmpty() ? QString() : TStudyFiles::DataFile(info.FpackageName);
    target.Title = title.trimmed();
    target.Type = info.FcourseType == QLatin1String("W") ? LTWordPackage : LTLessonPackage;
    try {
        CheckAndOpen(target);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Study StartAssignment:") + target.Title + QStringLiteral(" e:") +
                    QString::fromLocal8Bit(e.what()));
    }
}

// Only an explicit yes counts. Without a message service the answer is no, so no download starts
// unasked.
bool TStudyPackages::Ask(const QString& Question) const
{
    if (!FPorts.Msg) {
        procSaveLog(QStringLiteral("info:Study no message service to ask: ") + Question);
        return false;
    }
    return FPorts.Msg->MessageDialog(Question, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
}

void TStudyPackages::CheckAndOpen(const TTarget& Target)
{
    if (Target.File.isEmpty()) {
        // The server named no package, or one whose name cannot be a file here.
        FPorts.ShowMessage(FailedText(Target.Title));
        return;
    }
    const QString quoted = QLatin1Char('\'') + Target.Title + QLatin1Char('\'');
    switch (PackageDecision(CheckPackageFile(Target.File), FState.FResourcePackageInfo.Fversion)) {
    case TPackageState::Missing:
        if (Ask(quoted + QStringLiteral("\r\n的资源包不存在,是否下载？")))
            RequestPackage(Target);
        else
            Declined();
        return;
    case TPackageState::Unreadable:
        // A package that cannot be read is fetched again, if the user wants it.
        QFile::remove(Target.File);
        // The removal stands even if the user now declines; the next opening then finds the
        // package missing.
        [[fallthrough]];
    case TPackageState::Outdated:
        if (Ask(quoted + QStringLiteral("的资源包不是最新版本,是否下载？"))) {
            // An outdated file goes only after the yes; when the user declines it stays on disk
            // but is not opened.
            QFile::remove(Target.File);
            RequestPackage(Target);
        } else {
            Declined();
        }
        return;
    case TPackageState::Current:
        if (OpenPackage(Target.File) && OnBookOpened)
            OnBookOpened();
        return;
    }
}

void TStudyPackages::Declined()
{
    // Declining also ends a homework's road, so the next version reply is handled as a plain
    // click. The cursor is reset before the pictures are asked for, so they start at the first
    // tile.
    FState.isAssignmentSkip = false;
    FState.MyCourseIndex = 0;
    if (FHome)
        FHome->DisplayPictures(tlMyCourse);
}

void TStudyPackages::RequestPackage(const TTarget& Target)
{
    // Target and load type are stored before the request goes out, so that the address finds them
    // however soon it comes. There is one slot: a new request replaces the one before.
    FPending = Target;
    FState.NowLoadType = Target.Type;
    FFiles.GetDownLoadURLResource(Target.Key);
}

void TStudyPackages::PackageAddress(TLoadType, const QString& Url, const QString& Key)
{
    // An address without a key is taken for the pending package. If "b.zip" comes while "a.zip" is
    // pending, it is logged and dropped, and "a.zip" goes on waiting.
    if (!FPending || (!Key.isEmpty() && Key != FPending->Key)) {
        procSaveLog(QStringLiteral("info:Study a package's address that nothing waits for: ") + Key);
        return;
    }
    // The slot is emptied before the download, so a second address for the same package cannot
    // start another one meanwhile.
    const TTarget target = *FPending;
    FPending.reset();
    if (FFiles.DownloadWithForm(Url, target.File, target.Title))
        OpenDownloaded(target);
    else
        FPorts.ShowMessage(FailedText(target.Title));
}

void TStudyPackages::PackageAddressLost()
{
    // An address that still comes later finds no target and is only logged.
    FPending.reset();
}

void TStudyPackages::OpenDownloaded(const TTarget& Target)
{
    // The version is not compared again after a download; a package that does not open
    // goes, so that it is fetched afresh next time.
    const TPackageCheck check = CheckPackageFile(Target.File);
    // Being readable is not enough, since an archive without data.json is readable too; the
    // version must be there. OpenPackage comes last, so only a file that passed both tests can
    // replace the open book.
    if (!check.Readable || !check.Version || !OpenPackage(Target.File)) {
        QFile::remove(Target.File);
        FPorts.ShowMessage(FailedText(Target.Title));
        return;
    }
    if (OnBookOpened)
        OnBookOpened();
}

bool TStudyPackages::OpenPackage(const QString& File)
{
    // The book is read into an object of its own first; when that fails, FState keeps the book it
    // had.
    auto book = std::make_unique<TeduPack_Book>();
    if (!book->getJBookFromFile(File)) {
        procSaveLog(QStringLiteral("error:Study OpenPackage: cannot read ") + QFileInfo(File).fileName());
        return false;
    }
    book->funcDecodeResourceFile(File);
    FState.PackBook = std::move(book);
    // A word book's entries (pictures, audio) are read from the package while it is open.
    FState.WordPackage = FState.PackBook->bWordStudy() ? OpenArchive(File, PackagePassword()) : IArchivePtr();
    return true;
}
