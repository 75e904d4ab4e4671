// The paper preview of the assignment pages: made once per opening over the whole frame,
// filled by one of its builders from the paper text kept for its paper, its package or
// listening pictures fetched after the build (request 13, reply 14 by material kind),
// its audio extracted from the package or downloaded, and played one at a time. The end
// of a playback reaches the preview through the frame's queue to the main thread.

#include "TeacherUnit.h"

#include "AppPath.h"
#include "MaterialDownloads.h"
#include "PaperReviewUnit.h"
#include "PreviewDownloads.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SoundEngine.h"
#include "TeacherConst.h"
#include "TeacherRequests.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

namespace {
const QString QVoiceName = QStringLiteral("qvoice.mp3");
} // namespace

void TTeacherFrame::MakePreviewDownloads()
{
    TPreviewPorts Ports;
    Ports.DoJob = [this](const QString& Command) { DoJobs(Command); };
    Ports.Owner = this;
    Ports.ShowMessage = [this](const QString& Text) { ShowText(Text); };
    Ports.Ask = [this](int Kind, const QString& Key) {
        FDownloads->PaperMaterialType = Kind;
        DownFileType = NotReview;
        Send(DownloadUrlRequest(Uid(), Key));
    };
    Ports.Preview = [this]() -> IPaperPreview* { return PaperReviewWindow.data(); };
    Ports.Close = [this] { ExamReviewClose(); };
    Ports.Rebuild = [this] { RebuildPreview(); };
    Ports.Play = [this](const QString& File) {
        if (FServices.SoundEngine) {
            FServices.SoundEngine->StopSound(File);
            FServices.SoundEngine->PlaySound(File, false);
        }
        // Nothing plays (said why): the pressed button rests again.
        if (PlaybackFailed() && PaperReviewWindow)
            PaperReviewWindow->AutoStop();
    };
    Ports.PlayFailed = [this] {
        if (PaperReviewWindow)
            PaperReviewWindow->AutoStop();
    };
    Ports.Repaint = [this] { StartRepaint(); };
    FPreviewDownloads = std::make_unique<TPreviewDownloads>(Ports);
    FPreviewDownloads->Register(*FDownloads);
}

void TTeacherFrame::CreatePaperReviewPanel()
{
    if (!PaperReviewWindow) {
        auto* Preview = new TPaperReviewFrame(this);
        Preview->setObjectName(QStringLiteral("PaperReviewWindow"));
        SetDesignRect(Preview, {0, 0, DesignSize().width(), DesignSize().height()});
        Preview->SetCloseClick([this](QObject*) { ExamReviewClose(); });
        Preview->SetMyHint(FServices.Hint);
        Preview->SetShowFinish([this](QObject*) { ReviewShowed(); });
        Preview->SetPlayFile([this](const QString& Entry) { PlayVoice(Entry); });
        Preview->SetStopPlay([this](QObject*) { StopVoice(); });
        Preview->SetPlayHearFile([this](const QString& Key) { FPreviewDownloads->PlayHearVoice(Key); });
        Preview->SetScrolling([this](QObject*) { ReviewScroll(); });
        Preview->SetMyCustomMsg(FServices.Msg);
        Preview->SetPackageReader(decompress);
        Preview->SetFontStr(TeacherFontFamily());
        Preview->SetSkin(FServices.Archive);
        Preview->show();
        Preview->raise();
        PaperReviewWindow = Preview;
    }
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc(PlaybackEnded([this] { VoiceOver(); }));
}

void TTeacherFrame::ExamReviewClose()
{
    StopVoice();
    if (!PaperReviewWindow)
        return;
    // The close button's own click may be running: the preview goes once it returned.
    TPaperReviewFrame* Preview = PaperReviewWindow;
    PaperReviewWindow = nullptr;
    Preview->hide();
    Preview->setObjectName(QString());
    Preview->deleteLater();
}

void TTeacherFrame::RebuildPreview()
{
    if (!PaperReviewWindow)
        return;
    // The package is there now: the same paper again, in a new preview.
    const int Type = PaperReviewWindow->PaperType();
    const qint64 Id = PaperReviewWindow->PaperID();
    ExamReviewClose();
    const QHash<qint64, QString>& Kept = Type == -1 ? FPreviewCache.ReviewOldPapers : FPreviewCache.ReviewPapers;
    const auto It = Kept.constFind(Id);
    if (It == Kept.constEnd())
        return;
    CreatePaperReviewPanel();
    if (Type == -1)
        PaperReviewWindow->CreateHearPaperParts(It.value());
    else
        PaperReviewWindow->CreatePaperParts(It.value());
    StartRepaint();
}

void TTeacherFrame::ReviewShowed()
{
    FPreviewDownloads->ReviewShowed();
}

void TTeacherFrame::PlayVoice(const QString& Entry)
{
    const QString File = TmpPath(QVoiceName);
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound(File);
    const QString Package = PaperReviewWindow ? PaperReviewWindow->PaperLocalFile() : QString();
    if (!ExtractPackageVoice(decompress, Package, Entry, File)) {
        // Nothing to play: the pressed button rests again (no end of playback will come).
        procSaveLog(QStringLiteral("info:TTeacherFrame PlayVoice: no such audio in the package: ") + Entry);
        if (PaperReviewWindow)
            PaperReviewWindow->AutoStop();
        return;
    }
    if (FServices.SoundEngine)
        FServices.SoundEngine->PlaySound(File, false);
    if (PlaybackFailed() && PaperReviewWindow)
        PaperReviewWindow->AutoStop();
}

void TTeacherFrame::StopVoice()
{
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound(TmpPath(QVoiceName));
}

void TTeacherFrame::VoiceOver()
{
    // On the main thread (PlaybackEnded); a preview closed meanwhile changes nothing.
    StopVoice();
    if (PaperReviewWindow)
        PaperReviewWindow->AutoStop();
}

void TTeacherFrame::ReviewScroll()
{
    StartRepaint();
}

