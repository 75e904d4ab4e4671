#pragma once
// THttpTransfer: the small modal window through which every file moves over HTTP. Shown
// modally it downloads (two-part download) or uploads (multipart post), shows the
// progress and closes itself; the caller then reads DownloadResult or UploadResult.
// DownloadingQuiet downloads without a window.
//
// Each transfer uses a fresh form: create, configure, exec() (or DownloadingQuiet),
// read the result, delete. Main thread only.

#include "FundoraGlobal.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TMultiPartDownload;
class TUploader;
class TWaitAni;

class FUNDORA_EXPORT THttpTransfer : public QDialog
{
    Q_OBJECT
public:
    explicit THttpTransfer(QWidget* Owner = nullptr);
    ~THttpTransfer() override;

    // Told "show module" when the form shows and "close module" when it closes.
    void SetDoSomething(const TGetStrProc& Proc) { FDoSomething = Proc; }
    void SetDownloadURL(const QString& Url) { FDownloadURL = Url; }
    void SetSaveFile(const QString& Path) { FSaveFile = Path; }
    void SetDescription(const QString& Text) { FDescription = Text; }
    void SetUploadServer(const QString& Url) { FUploadServer = Url; }
    // A text part of the upload, in call order.
    void AddField(const QString& FieldName, const QString& Value);
    // The file part "file", of the given content type (recordings are audio/mpeg, the
    // default; pictures say their own); call it after the fields so it is the last part.
    void SetUploadFile(const QString& FileName, const QString& ContentType = QStringLiteral("audio/mpeg"));

    // GET the address into memory on the calling thread (10 s connect and read
    // time-outs, redirects followed) and write the save file only when the whole body
    // arrived. Blocks the caller; every failure leaves DownloadResult false.
    void DownloadingQuiet();

    bool DownloadResult() const { return FDownloadResult; }
    bool UploadResult() const { return FUploadResult; }

    // Ends the transfer (its result stays false unless it already succeeded), announces
    // "close module" and closes.
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void StartTransfer();
    void StartDownload();
    void StartUpload();
    void DownloadProgress();
    void UpdateProgressRange();

    TMultiPartDownload* downloader = nullptr;
    TUploader* uploader = nullptr;
    QFrame* BackRect = nullptr;
    QFrame* BackRectTop = nullptr;
    QLabel* BackRectTopLabel = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* TransferingInfo = nullptr;
    QProgressBar* TransferingProgress = nullptr;
    TWaitAni* WaitAni = nullptr;
    QTimer* CloseTimer = nullptr;

    QString FDownloadURL;
    QString FSaveFile;
    QString FUploadServer;
    QString FUploadFile;
    QString FDescription;
    bool FDownloadResult = false;
    bool FUploadResult = false;
    TGetStrProc FDoSomething;
    bool FStarted = false;
    bool FClosed = false;
    qint64 FBarMaximum = -1;
    int FBarShift = 0; // sizes beyond an int are shown in coarser steps
};
