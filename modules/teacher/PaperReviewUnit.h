#pragma once
// The paper preview (TPaperReviewFrame): a paper read-only before it is assigned, laid
// over the whole teacher frame. The paper's title at the top with the close button, and
// below it, in one scroll box, every part in order with its texts, picture, options,
// questions and play buttons. Two builders fill it from a paper reply: CreatePaperParts
// (spoken and combined papers; pictures come from the local package copy) and
// CreateHearPaperParts (listening papers; pictures are stored files the teacher frame
// fetches after the build into the images HearPaperPics names). The layout is worked
// out headless (PaperReviewCore); this frame makes the controls of it.
//
// One audio plays at a time: a pressed play button shows the stop look and every other
// one hides; pressing it again, or AutoStop (its audio ended), shows them all again. The
// teacher frame plays and stops the audio through the callbacks. Main thread only.

#include "BaseHint.h"
#include "BaseMessage.h"
#include "InterfaceArchive.h"
#include "PaperReviewCore.h"
#include "PaperReviewPartUnit.h"
#include "PreviewDownloads.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class TPaperReviewPartQuestionFrame;
class TPicButtonFrame;
class TRectangle;

// One picture of a listening preview: the image that shows it, its storage key and the
// local file it is downloaded to.
struct TPicRec
{
    QPointer<TRectangle> Img;
    QString Pic;
    QString LocalFile;
};

class TPaperReviewFrame : public QWidget, public IPaperPreview
{
    Q_OBJECT
public:
    using TSenderEvent = std::function<void(QObject* Sender)>;
    using TTextEvent = std::function<void(const QString&)>;
    static QSize DesignSize() { return {1024, 626}; }

    explicit TPaperReviewFrame(QWidget* Parent);
    ~TPaperReviewFrame() override;

    // The builders; each raises the show-finished callback once at its end.
    void CreatePaperParts(const QString& Text);
    void CreateHearPaperParts(const QString& Text);

    // The callbacks (an unset one is skipped) and services.
    void SetCloseClick(TSenderEvent E) { FCloseClick = std::move(E); }
    void SetShowFinish(TSenderEvent E) { FShowFinish = std::move(E); }
    void SetStopPlay(TSenderEvent E) { FStopPlay = std::move(E); }
    void SetScrolling(TSenderEvent E) { FScrolling = std::move(E); }
    void SetPlayFile(TTextEvent E) { FPlayFile = std::move(E); }
    void SetPlayHearFile(TTextEvent E) { FPlayHearFile = std::move(E); }
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetMyCustomMsg(const ICustomMessagePtr& Msg) { FMyCustomMsg = Msg; }
    // The reader of the package copy (an archive object with the package password).
    void SetPackageReader(const IArchivePtr& Reader) { FReader = Reader; }
    // The background, play and stop looks and the picture frame from the skin archive.
    void SetSkin(const IArchivePtr& Archive);
    // The family of every text the builders make.
    void SetFontStr(const QString& Family) { FFontStr = Family; }

    // Reads one package entry into picfile (emptied first).
    void ShowPackagePic(const QString& Name);
    // Every play button with audio shown or hidden.
    void ShowAllPlayButton(bool Visible);
    // The audio ended by itself: the playing button rests and all are shown again.
    void AutoStop();

    // The close button, as the teacher presses it (ignored while a builder runs).
    void CloseButtonClick();

    bool CanClose() const { return FCanClose; }
    const QList<TPaperReviewPartFrame*>& PartLists() const { return FPartLists; }
    const QList<TPaperReviewPartFrame*>& ChildPartLists() const { return FChildPartLists; }
    const QList<TPaperReviewPartQuestionFrame*>& Questions() const { return FQuestion; }
    const QList<TPicButtonFrame*>& PicButtons() const { return FHAPicButtons; }
    QList<TPicRec> HearPaperPics;

    // ---- IPaperPreview ----
    qint64 PaperID() const override { return FPaperID; }
    QString PaperFile() const override { return FPaperFile; }
    QString PaperFileMD5() const override { return FPaperFileMD5; }
    QString PaperLocalFile() const override { return FPaperLocalFile; }
    bool ParseFinish() const override { return FParseFinish; }
    int PaperType() const override { return FPaperType; }
    int HearPicCount() const override { return int(HearPaperPics.size()); }
    THearPicture HearPic(int Index) const override;
    void LoadHearPic(int Index, const QString& File) override;

    TRectangle* Background;
    QLabel* PaperTitle;
    QWidget* CloseButton;
    QWidget* PaperLayout;
    QScrollArea* VertScrollBox1;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TReviewEnv Env() const;
    void Materialize(const QList<TReviewPart>& Parts, bool Listening, int PicBase);
    TPaperReviewPartFrame* MakePart(const TReviewPart& P, QWidget* Parent, bool Child, bool Listening, int PicBase);
    void MakeOption(const TReviewOption& O, QWidget* Parent, bool Listening, int PicBase);
    void MakeQuestion(const TReviewQuestion& Q, QWidget* Parent, bool Listening, int PicBase);
    void LoadPicture(TRectangle* Img);
    void ShowMessage(const QString& Text);
    void SyncButtons();
    void PlayClick(TPaperReviewPartFrame* Part, bool Listening);
    void QPlayClick(TPaperReviewPartQuestionFrame* Question, bool Listening);
    void Pressed(int Slot, const QString& Voice, bool Listening);
    void Finish();

    QWidget* FContent;
    QList<TPaperReviewPartFrame*> FPartLists;
    QList<TPaperReviewPartFrame*> FChildPartLists;
    QList<TPaperReviewPartQuestionFrame*> FQuestion;
    QList<TPicButtonFrame*> FHAPicButtons;
    QByteArray picfile;
    qint64 FPaperID = 0;
    QString FPaperFile, FPaperFileMD5, FPaperLocalFile;
    bool FParseFinish = true;
    int FPaperType = 0;
    bool FCanClose = true;
    ICustomHintPtr FMyHint;
    ICustomMessagePtr FMyCustomMsg;
    IArchivePtr FReader;
    QString FFontStr;
    TReviewSkin FSkin;
    TPlayButtons FPlay;
    QList<TReviewPlayButton*> FButtons; // by slot
    TSenderEvent FCloseClick, FShowFinish, FStopPlay, FScrolling;
    TTextEvent FPlayFile, FPlayHearFile;
};
