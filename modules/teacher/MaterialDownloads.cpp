/*
 * Turns stored-file keys into checked local files in two halves: one sends a request for the
 * address, the other runs when the reply comes. Between them only PaperMaterialType and PaperIndex
 * remember what was asked, so a second request before the first reply would change how that reply
 * is read. For the two marking packages the index moves on after a verified file, and the reply
 * step itself starts the next request. Other kinds go straight to the handler set for them.
 */
#include "MaterialDownloads.h"

#include "CommonFunction.h"
#include "JsonValues.h"
#include "TeacherRequests.h"
#include "TeacherConst.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString PaperFailed = QStringLiteral("下载试题资源出错");
const QString AnswerFailed = QStringLiteral("下载答卷资源出错");

// An empty expected digest never matches, so a package without one is refused even after a good
// download.
bool SameDigest(const QString& File, const QString& Md5)
{
    return !Md5.isEmpty() && CalFileHash(MD5, File).compare(Md5, Qt::CaseInsensitive) == 0;
}

} // namespace

TMaterialDownloads::TMaterialDownloads(TMaterialPorts Ports) : FPorts(std::move(Ports)) {}

void TMaterialDownloads::SetLists(const QList<TPaperMaterial>* Materials, const QList<TPaperInfos>* Infos)
{
    // The lists are borrowed, not copied: they must stay alive until ClearLists or the next
    // SetLists.
    FMaterials = Materials;
    FInfos = Infos;
}

void TMaterialDownloads::ClearLists()
{
    FMaterials = nullptr;
    FInfos = nullptr;
}

void TMaterialDownloads::Ask(int Kind, const QString& Key)
{
    // Set before sending, so that the kind is in place however soon the reply comes.
    PaperMaterialType = Kind;
    FPorts.Asking(Kind);
    FPorts.Send(DownloadUrlRequest(FPorts.Uid(), Key));
}

void TMaterialDownloads::SendPaperMaterial()
{
    if (!FMaterials)
        return;
    // Papers without a package (synchronous training) count as fetched, one after another.
    while (PaperIndex >= 0 && PaperIndex < FMaterials->size()) {
        const TPaperMaterial& M = FMaterials->at(PaperIndex);
        if (!M.SvrURL.isEmpty()) {
            Ask(PaperPackage, M.SvrURL);
            return;
        }
        // A missing package stops the chain unless the paper's IsOral is 3. The index stays on
        // this paper.
        if (M.IsOral != 3) {
            FPorts.ShowMessage(QStringLiteral("没有可下载的试卷"));
            return;
        }
        PaperDownloadOK = true;
        ++PaperIndex;
    }
    // Reached when the index is past the last paper, which for an empty list is at once.
    FPorts.SheetWanted();
}

void TMaterialDownloads::SendAnswerMaterial()
{
    if (!FInfos || !FMaterials || PaperIndex < 0 || PaperIndex >= FInfos->size())
        return;
    const TPaperInfos& I = FInfos->at(PaperIndex);
    if (!I.paperFile.isEmpty()) {
        Ask(AnswerPackage, I.paperFile);
        return;
    }
    // Either way nothing is sent and the index stays; a sheet whose paper has IsOral 3 merely gets
    // no message.
    const bool Written = PaperIndex < FMaterials->size() && FMaterials->at(PaperIndex).IsOral == 3;
    if (!Written)
        FPorts.ShowMessage(QStringLiteral("没有可下载的答卷"));
}

void TMaterialDownloads::ParsePaperDownload(const QJsonObject& Reply)
{
    const QString Url = JsonString(Reply, TeacherKey::Url);
    if (PaperMaterialType == PaperPackage || PaperMaterialType == AnswerPackage) {
        if (!FMaterials || !FInfos)
            return; // the scoring panel was closed meanwhile
        const bool Paper = PaperMaterialType == PaperPackage;
        const int Count = int(Paper ? FMaterials->size() : FInfos->size());
        // The index is public and may have changed since the request, so it is checked again
        // before the lists are read.
        if (PaperIndex < 0 || PaperIndex >= Count)
            return;
        const QString File = Paper ? FMaterials->at(PaperIndex).LocalFile : FInfos->at(PaperIndex).LocalFile;
        const QString Md5 = Paper ? FMaterials->at(PaperIndex).MD5 : FInfos->at(PaperIndex).md5Code;
        if (!FetchChecked(Url, File, Md5, Paper ? QStringLiteral("正在下载试题资源") : QStringLiteral("正在下载答卷资源"))) {
            // The index is not moved, so sending again asks for the same package.
            PaperDownloadOK = false;
            FPorts.ShowMessage(Paper ? PaperFailed : AnswerFailed);
            return;
        }
        PaperDownloadOK = true;
        ++PaperIndex;
        if (Paper) {
            if (PaperIndex >= FMaterials->size())
                FPorts.SheetWanted();
            else
                SendPaperMaterial();
        } else if (PaperIndex < FMaterials->size() && PaperIndex < FInfos->size()) {
            SendAnswerMaterial();
        }
        FPorts.Repaint();
        return;
    }
    // A kind outside the marking chain needs a handler set beforehand; without one the address is
    // only logged as having no step and dropped.
    const auto It = FHandlers.constFind(PaperMaterialType);
    if (It == FHandlers.constEnd()) {
        procSaveLog(QStringLiteral("info:TTeacherFrame ParsePaperDownload: no step for kind ") +
                    QString::number(PaperMaterialType));
        return;
    }
    It.value()(Url);
}

// A matching cached file saves the download. Otherwise there is one download and one check, with
// no further try.
bool TMaterialDownloads::FetchChecked(const QString& Url, const QString& File, const QString& Md5,
                                      const QString& Description)
{
    if (File.isEmpty()) {
        procSaveLog(QStringLiteral("error:TTeacherFrame ParsePaperDownload: no cache name for the package"));
        return false;
    }
    // A cached package counts only when it is the one expected.
    if (QFileInfo::exists(File)) {
        if (SameDigest(File, Md5))
            return true;
        procSaveLog(QStringLiteral("info:TTeacherFrame ParsePaperDownload: the cached ") + QFileInfo(File).fileName() +
                    QStringLiteral(" is not the expected package; it is fetched again"));
        // The old file must go first: Download takes the file's existence as part of its success,
        // and a stale one could pass for the new.
        QFile::remove(File);
    }
    if (!Download(Url, File, Description))
        return false;
    if (SameDigest(File, Md5))
        return true;
    procSaveLog(QStringLiteral("error:TTeacherFrame ParsePaperDownload: the downloaded ") + QFileInfo(File).fileName() +
                QStringLiteral(" is not the expected package"));
    QFile::remove(File);
    return false;
}

bool TMaterialDownloads::Download(const QString& Url, const QString& File, const QString& Description)
{
    const QUrl Address(Url);
    // Other schemes, such as file, are refused before a folder or a form is made.
    if (!Address.isValid() || (Address.scheme() != QLatin1String("http") && Address.scheme() != QLatin1String("https"))) {
        procSaveLog(QStringLiteral("error:TTeacherFrame ParsePaperDownload: not an http address"));
        return false;
    }
    QDir().mkpath(QFileInfo(File).absolutePath());
    std::unique_ptr<IExamTransfer> Form = FPorts.Transfers(FPorts.Owner);
    if (!Form)
        return false;
    // The form gets all its settings before ShowModal, which returns when the transfer form is
    // done; only then is the result read.
    Form->SetDoSomething(FPorts.DoJob);
    Form->SetDownloadURL(Url);
    Form->SetSaveFile(File);
    Form->SetDescription(Description);
    Form->ShowModal();
    const bool Ok = Form->DownloadResult() && QFileInfo::exists(File);
    // Removes a partly written file, so that a failed transfer leaves nothing that could be taken
    // for a package.
    if (!Ok)
        QFile::remove(File);
    return Ok;
}
