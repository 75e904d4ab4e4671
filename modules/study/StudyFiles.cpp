/*
 * Fetches study files from the server and posts shared files to it. A download takes two steps:
 * GetDownLoadURLResource asks for the address of a key, and DownloadAddress takes the reply and
 * passes it on by FState.NowLoadType, to a hook or to a quiet download into the Data folder. An
 * upload is one call, UploadShared, which asks for a form, waits until UploadAddress hands the
 * reply over, and posts the file. FState links request and reply, so NowLoadType must be set
 * before the address arrives.
 */
#include "StudyFiles.h"

#include "AppPath.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerRequest.h"
#include "StudyCourseRequests.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyRun.h"
#include "StudyState.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <stdexcept>

namespace {

// 80 steps of 100 ms: a share waits up to 8 seconds for its upload form.
constexpr int UploadWaitSteps = 80;
constexpr unsigned UploadWaitStepMs = 100;

const QString UploadFailedText = QStringLiteral("上传文件时出错，请稍后再试");

// The place beside the program for a file of a server's key in Folder ("Data/", "pics/book/").
QString KeptFile(const QString& Folder, const QString& KeyOrUrl, const char* What)
{
    // An empty name means there is nowhere to save; the download methods test for the empty path
    // returned here before they start a transfer.
    const QString name = KeyFileName(KeyOrUrl);
    if (name.isEmpty()) {
        procSaveLog(QStringLiteral("error:study %1: the server's name cannot be a file name here; nothing is downloaded")
                        .arg(QLatin1String(What)));
        return QString();
    }
    return TAppPath::ProgramPath(Folder) + name;
}

// Sets bFllowDownload again on every way out of a reply 14.
class TFollowAgain
{
public:
    explicit TFollowAgain(bool& Flag) : FFlag(Flag) {}
    ~TFollowAgain() { FFlag = true; }
    TFollowAgain(const TFollowAgain&) = delete;
    TFollowAgain& operator=(const TFollowAgain&) = delete;

private:
    // A reference, so the flag has to outlive the guard; early returns and exceptions set it as
    // well.
    bool& FFlag;
};

} // namespace

void TStudyFiles::GetDownLoadURLResource(const QString& Key)
{
    if (FPorts.Hint)
        FPorts.Hint->Hide();
    // Set before sending, so that a reply arriving during the send is already accepted.
    FState.bFllowDownload = true;
    CallStrProc(FPorts.SendMsg, QueryDownloadUrlRequest(FPorts.Uid(), Key));
}

TReplyWait TStudyFiles::GetUpLoadURLResource(const QString& Key)
{
    FState.bFllowUpload = true;
    // The wait is registered before the request goes out; the other way round, a fast reply would
    // find nobody waiting. The caller receives the wait and ends it.
    TReplyWait wait = FState.Awaited.Await(StudyCode::UploadToken);
    wait.Send(FPorts.SendMsg, QueryUploadTokenRequest(FPorts.Uid(), Key));
    return wait;
}

QString TStudyFiles::DataFile(const QString& KeyOrUrl)
{
    return KeptFile(QStringLiteral("Data/"), KeyOrUrl, "DataFile");
}

QString TStudyFiles::PictureFile(const QString& KeyOrUrl)
{
    return KeptFile(QStringLiteral("pics/book/"), KeyOrUrl, "PictureFile");
}

void TStudyFiles::DownloadAddress(const TStudyMessage& Message)
{
    // One reply at a time: a second one that arrives while this one is handled (during a
    // download dialog, say) is not taken.
    if (!FState.bFllowDownload)
        return;
    FState.bFllowDownload = false;
    const TFollowAgain followAgain(FState.bFllowDownload);

    const TServerRefusal refusal = ReadRefusal(Message.Json);
    if (refusal.Refused()) {
        // The download that asked is not retried; the frame's work state stays as it is.
        FPorts.ShowMessage(refusal.Text);
        if (FHooks.Lost)
            FHooks.Lost(FState.NowLoadType);
        return;
    }
    // A stopped study drops the address without a message; the Lost hook still learns which kind
    // of download will not come, as after a refusal.
    if (FState.bStop) {
        if (FHooks.Lost)
            FHooks.Lost(FState.NowLoadType);
        return;
    }
    const QString url = JsonString(Message.Json, StudyKey::Url);
    const QString key = JsonString(Message.Json, StudyKey::Key);
    // Copied, so the hooks get the kind this reply was taken for even if NowLoadType changes
    // during the work.
    const TLoadType type = FState.NowLoadType;
    RunStudyWork(FState, QStringLiteral("study DownloadAddress"), wsBusy, [&] {
        switch (type) {
        case LTRecommPic:
        case LTMaterialsPic:
        case LTMyCoursePic:
        case LTMyCourse_OutsidePic:
        case LTMyCourse_Usually:
            if (FHooks.Picture)
                FHooks.Picture(type, url, key);
            break;
        case LTWordPackage:
        case LTLessonPackage:
            if (FHooks.Package)
                FHooks.Package(type, url, key);
            break;
        case LTMaterialVoic:
            if (!DownLoadMaterialVoice(url, key)) {
                const QString name = FHooks.MaterialName ? FHooks.MaterialName().trimmed() : QString();
                FPorts.ShowMessage(QStringLiteral("下载") + name + QStringLiteral(" 的资源包失败,请重试"));
            }
            break;
        case LTMaterialContentPic:
            // This kind leaves its outcome in FState as 1 or 0 and shows no message here, unlike
            // the material voice above.
            FState.iDownloadSuccess = DownLoadMaterialContentPic(url, key) ? 1 : 0;
            break;
        case LTShareGoodVoice:
            break;
        }
    });
}

void TStudyFiles::UploadAddress(const TStudyMessage& Message)
{
    // Only the share that asked, while it still waits, takes the form; it uploads itself.
    if (!FState.bFllowUpload)
        return;
    FState.Awaited.Take(StudyCode::UploadToken, Message.Json, Message.Text);
}

bool TStudyFiles::DownloadQuiet(const QString& Url, const char* What)
{
    // The file is named after the address; What serves only the log.
    const QString file = KeptFile(QStringLiteral("Data/"), Url, What);
    return !file.isEmpty() && DownloadQuietTo(Url, file);
}

bool TStudyFiles::DownloadQuietTo(const QString& Url, const QString& File)
{
    // mkpath creates the folder and also succeeds when it is already there. Without a file name, a
    // folder or a transfer factory the result is false and no transfer starts.
    if (File.isEmpty() || !QDir().mkpath(QFileInfo(File).absolutePath()) || !FPorts.Transfers) {
        procSaveLog(QStringLiteral("error:study DownloadQuietTo: no folder or no transfer for ") + File);
        return false;
    }
    const std::unique_ptr<IStudyTransfer> transfer = FPorts.Transfers(FOwner);
    transfer->SetDownloadURL(Url);
    transfer->SetSaveFile(File);
    transfer->DownloadingQuiet();
    // Read while the transfer still exists: it is destroyed when this method returns.
    return transfer->DownloadResult();
}

bool TStudyFiles::DownloadWithForm(const QString& Url, const QString& File, const QString& Description)
{
    if (File.isEmpty() || !QDir().mkpath(QFileInfo(File).absolutePath()) || !FPorts.Transfers) {
        procSaveLog(QStringLiteral("error:study DownloadWithForm: no folder or no transfer for ") + File);
        return false;
    }
    const std::unique_ptr<IStudyTransfer> transfer = FPorts.Transfers(FOwner);
    // Unlike the quiet way, this one passes on DoJob and a description and runs the transfer as a
    // modal form.
    transfer->SetDoSomething(FPorts.DoJob);
    transfer->SetDownloadURL(Url);
    transfer->SetSaveFile(File);
    transfer->SetDescription(Description);
    transfer->ShowModal();
    return transfer->DownloadResult();
}

bool TStudyFiles::DownLoadMaterialVoice(const QString& Url, const QString&)
{
    // The key stays unused because DownloadQuiet names the file after the address.
    return DownloadQuiet(Url, "DownLoadMaterialVoice");
}

bool TStudyFiles::DownLoadMaterialContentPic(const QString& Url, const QString&)
{
    return DownloadQuiet(Url, "DownLoadMaterialContentPic");
}

bool TStudyFiles::UpLoadDataFile(const QString& ReplyText, const QString& FileName)
{
    bool result = false;
    try {
        // Thrown to reach the catch below, so a missing factory is logged and gives false. Only a
        // transfer that ran and failed shows the user a message.
        if (!FPorts.Transfers)
            throw std::runtime_error("no transfer form");
        const std::unique_ptr<IStudyTransfer> transfer = FPorts.Transfers(FOwner);
        transfer->SetDoSomething(FPorts.DoJob);
        // Only the server address is read from the parsed object. QJsonObject keeps its keys
        // sorted, so the fields are taken from the text, where their order survives.
        const QJsonObject reply = QJsonDocument::fromJson(ReplyText.toUtf8()).object();
        transfer->SetUploadServer(JsonString(reply, StudyKey::UploadUrl));
        // The fields as the server gave them, in its order: an object, or the text of one.
        for (const auto& [name, value] : UploadFormFields(ReplyText))
            transfer->AddField(name, value);
        // The file part is always the last part of the form.
        transfer->SetUploadFile(FileName);
        transfer->ShowModal();
        result = transfer->UploadResult();
        if (!result)
            FPorts.ShowMessage(UploadFailedText);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:study UpLoadDataFile:") + FileName + QStringLiteral(" e:") +
                    QString::fromLocal8Bit(e.what()));
        result = false;
    } catch (...) {
        procSaveLog(QStringLiteral("error:study UpLoadDataFile:") + FileName);
        result = false;
    }
    return result;
}

bool TStudyFiles::UploadShared(const QString& Key, const QString& File)
{
    // Checked before anything is sent, so a missing file costs no request.
    if (!QFileInfo::exists(File))
        return false;
    TReplyWait wait = GetUpLoadURLResource(Key);
    // Both flags are handed over so that an arrived form or a stopped study can end the wait
    // before the 8 seconds are up.
    FPorts.Waiter->WaitSteps(UploadWaitSteps, UploadWaitStepMs, wait.ArrivedFlag(), &FState.bStop);
    // Whatever comes from now on belongs to no share.
    wait.End();
    // The stop flag counts even when the form did arrive: a stopped study posts nothing.
    if (!wait.Arrived() || FState.bStop)
        return false;
    const QJsonObject reply = wait.Reply();
    const TServerRefusal refusal = ReadRefusal(reply);
    if (refusal.Refused()) {
        procSaveLog(QStringLiteral("error:study UploadShared: no upload form for ") + Key + QStringLiteral(": ") +
                    refusal.Text);
        return false;
    }
    // The recording may have gone meanwhile (a new attempt replaced it): nothing to post.
    if (!QFileInfo::exists(File))
        return false;
    // The form as the server sent it: its fields keep their order.
    const QString text = wait.ReplyText();
    // The object written out again is only the fallback for an empty reply text, since its keys
    // come out sorted and not in the server's order.
    return UpLoadDataFile(text.isEmpty() ? QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)) : text,
                          File);
}
