/*
 * Fetches the files an open paper preview needs, checks them and hands them back through the
 * ports. ReviewShowed and PlayHearVoice send a request through Ask; the address arrives later
 * through Parse, which Register has tied to the three kinds and which picks the handler. Between
 * request and reply the only state kept here is HearPaperPicCount, so the package and picture
 * handlers look up the preview again and accept that it is gone. Download runs the transfer for
 * all three handlers, and two free functions at the end read entries out of a stored package.
 */
#include "PreviewDownloads.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "MaterialDownloads.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString Failed = QStringLiteral("下载试题资源出错");

QString TmpFile(const QString& Name)
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/") + Name);
}

// An empty digest is refused before any hashing, so a paper that names none never accepts a copy.
bool SamePackage(const QString& File, const QString& Md5)
{
    // Exactly the digest the paper names: 32 upper-case hexadecimal digits.
    return !Md5.isEmpty() && QFileInfo::exists(File) && CalFileHash(MD5, File) == Md5;
}

} // namespace

TPreviewDownloads::TPreviewDownloads(TPreviewPorts Ports) : FPorts(std::move(Ports)) {}

void TPreviewDownloads::Register(TMaterialDownloads& Downloads)
{
    // Kind is captured by value, so each handler passes its own. The object itself is captured as
    // a raw pointer and must outlive the use of these handlers.
    for (const int Kind : {PreviewPackage, HearVoice, HearPicture})
        Downloads.SetKindHandler(Kind, [this, Kind](const QString& Url) { Parse(Kind, Url); });
}

void TPreviewDownloads::ReviewShowed()
{
    IPaperPreview* P = FPorts.Preview();
    if (!P)
        return;
    if (P->PaperType() == -1) {
        // Restarts the chain at record 0. Only that picture is asked here; HearPictureArrived asks
        // for each following one once its predecessor is loaded.
        HearPaperPicCount = 0;
        if (P->HearPicCount() > 0)
            FPorts.Ask(HearPicture, P->HearPic(0).Pic);
        return;
    }
    // After every spoken build, also when the copy was there and right.
    if (!P->PaperFile().isEmpty())
        FPorts.Ask(PreviewPackage, P->PaperFile());
}

void TPreviewDownloads::PlayHearVoice(const QString& Key)
{
    FPorts.Ask(HearVoice, Key);
}

void TPreviewDownloads::Parse(int Kind, const QString& Url)
{
    switch (Kind) {
    case PreviewPackage: PackageArrived(Url); break;
    case HearVoice: HearVoiceArrived(Url); break;
    case HearPicture: HearPictureArrived(Url); break;
    default: break;
    }
}

// Uses a matching local copy or fetches one and checks it again. Each failure shows the message,
// closes the preview and returns, so the rebuild below is reached only with a package that
// matched.
void TPreviewDownloads::PackageArrived(const QString& Url)
{
    IPaperPreview* P = FPorts.Preview();
    if (!P)
        return; // the preview was closed meanwhile
    const QString File = P->PaperLocalFile();
    const QString Md5 = P->PaperFileMD5();
    if (File.isEmpty()) {
        procSaveLog(QStringLiteral("error:TTeacherFrame ParsePaperDownload: the package key names no file"));
        FPorts.ShowMessage(Failed);
        FPorts.Close();
        return;
    }
    if (!SamePackage(File, Md5)) {
        // A copy of another version (or a half download) is never previewed against.
        if (QFileInfo::exists(File)) {
            procSaveLog(QStringLiteral("info:TTeacherFrame ParsePaperDownload: the cached ") + QFileInfo(File).fileName() +
                        QStringLiteral(" is not the paper's package; it is fetched again"));
            QFile::remove(File);
        }
        if (!Download(Url, File)) {
            FPorts.ShowMessage(Failed);
            FPorts.Close();
            return;
        }
        if (!SamePackage(File, Md5)) {
            procSaveLog(QStringLiteral("error:TTeacherFrame ParsePaperDownload: the downloaded ") + QFileInfo(File).fileName() +
                        QStringLiteral(" is not the paper's package"));
            // Removed at once, because PackageEntry and ExtractPackageVoice test only that the
            // package exists, not its digest.
            QFile::remove(File);
            FPorts.ShowMessage(Failed);
            FPorts.Close();
            return;
        }
    }
    // The preview may be another by now only through Rebuild; read it again.
    P = FPorts.Preview();
    // A build that already finished is left alone. P is not used after Rebuild, which may put
    // another preview in its place.
    if (P && !P->ParseFinish())
        FPorts.Rebuild();
    FPorts.Repaint();
}

void TPreviewDownloads::HearVoiceArrived(const QString& Url)
{
    // One fixed name serves all listening audio, so the previous recording is removed before the
    // new transfer.
    const QString File = TmpFile(QStringLiteral("qvoice.mp3"));
    QFile::remove(File);
    if (!Download(Url, File)) {
        FPorts.ShowMessage(Failed);
        FPorts.PlayFailed();
        return;
    }
    FPorts.Play(File);
    FPorts.Repaint();
}

void TPreviewDownloads::HearPictureArrived(const QString& Url)
{
    // The reply carries no index: its address is taken to belong to record HearPaperPicCount,
    // which therefore moves only after a load. With three pictures it runs 0, 1, 2 and ends at 3,
    // where the range test drops a further reply.
    IPaperPreview* P = FPorts.Preview();
    if (!P || HearPaperPicCount < 0 || HearPaperPicCount >= P->HearPicCount())
        return;
    // Held by value, so the local path stays usable if the preview closes during the transfer.
    const THearPicture Pic = P->HearPic(HearPaperPicCount);
    if (!Pic.LocalFile.isEmpty())
        QFile::remove(Pic.LocalFile);
    if (Pic.LocalFile.isEmpty() || !Download(Url, Pic.LocalFile)) {
        FPorts.ShowMessage(Failed);
        return; // the chain stops; the other images stay empty
    }
    // The transfer form ran the event loop: the preview may have closed meanwhile.
    P = FPorts.Preview();
    if (!P || HearPaperPicCount >= P->HearPicCount())
        return;
    P->LoadHearPic(HearPaperPicCount, Pic.LocalFile);
    ++HearPaperPicCount;
    if (HearPaperPicCount < P->HearPicCount())
        FPorts.Ask(HearPicture, P->HearPic(HearPaperPicCount).Pic);
    FPorts.Repaint();
}

bool TPreviewDownloads::Download(const QString& Url, const QString& File)
{
    const QUrl Address(Url);
    if (!Address.isValid() || (Address.scheme() != QLatin1String("http") && Address.scheme() != QLatin1String("https"))) {
        procSaveLog(QStringLiteral("error:TTeacherFrame ParsePaperDownload: not an http address"));
        return false;
    }
    QDir().mkpath(QFileInfo(File).absolutePath());
    // The form is owned here and destroyed on return, so its result has to be read before then.
    std::unique_ptr<IExamTransfer> Form = FPorts.Transfers(FPorts.Owner);
    if (!Form)
        return false;
    Form->SetDoSomething(FPorts.DoJob);
    Form->SetDownloadURL(Url);
    Form->SetSaveFile(File);
    Form->SetDescription(QStringLiteral("正在下载试题资源"));
    Form->ShowModal();
    // A reported success counts only if the file is really there; otherwise whatever was written
    // is removed.
    const bool Ok = Form->DownloadResult() && QFileInfo::exists(File);
    if (!Ok)
        QFile::remove(File);
    return Ok;
}

// An empty result does not tell a missing package or entry from an entry that has no bytes.
QByteArray PackageEntry(const IArchivePtr& Reader, const QString& Package, const QString& Entry)
{
    if (!Reader || Package.isEmpty() || Entry.isEmpty() || !QFileInfo::exists(Package))
        return {};
    Reader->SetArchiveFile(Package);
    const std::unique_ptr<QBuffer> Data = Reader->ExtractFileToStream(Entry);
    return Data ? Data->data() : QByteArray();
}

// The old file goes before the checks, so that a false return does not leave an earlier voice
// behind to be played.
bool ExtractPackageVoice(const IArchivePtr& Reader, const QString& Package, const QString& Entry, const QString& File)
{
    QFile::remove(File);
    if (!Reader || Package.isEmpty() || Entry.isEmpty() || !QFileInfo::exists(Package))
        return false;
    QDir().mkpath(QFileInfo(File).absolutePath());
    Reader->SetArchiveFile(Package);
    return Reader->ExtractToFile(Entry, File) && QFileInfo::exists(File);
}
