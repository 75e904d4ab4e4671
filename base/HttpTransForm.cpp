/*
 * Runs one file transfer behind a modal window, or a download with no window through
 * DownloadingQuiet. The first show queues StartTransfer, which downloads when a save path is set
 * and otherwise uploads when a file was given, so addresses, paths and fields have to be in place
 * before the form is shown. The callbacks given to the downloader and uploader record a result
 * flag and start CloseTimer, whose timeout calls done(). done() is the common way out for success,
 * failure and the close button; it deletes both workers, and FClosed keeps that teardown from
 * running twice.
 */
#include "HttpTransForm.h"

#include "CommonConst.h"
#include "CurlHttp.h"
#include "MultiDownload.h"
#include "ProgramSettings.h"
#include "RoundedWindow.h"
#include "Uploader.h"
#include "tools.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <climits>

// The busy indicator of an upload: an arc turning while the post runs.
class TWaitAni : public QWidget
{
public:
    explicit TWaitAni(QWidget* Parent)
        : QWidget(Parent)
    {
        // A step of 12 degrees each 30 ms takes 30 steps, so the arc goes round in about 0.9
        // seconds.
        FTimer.setInterval(30);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            FAngle = (FAngle + 12) % 360;
            update();
        });
    }
    void Start() { FTimer.start(); }
    void Stop() { FTimer.stop(); }
    bool Running() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The circle keeps 20 pixels clear on the tighter side, which leaves room for the 8 pixel
        // pen, half of which falls outside the rectangle. At 162 by 161 the side is 121.
        const int side = std::min(width(), height()) - 40;
        const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        p.setPen(QPen(QColor(0xE6, 0xE6, 0xE6), 8));
        p.drawEllipse(r);
        p.setPen(QPen(QColor(0x2F, 0x2F, 0x2F), 8, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. Negating the start
        // makes the arc turn clockwise; its length stays a quarter circle.
        p.drawArc(r, -FAngle * 16, 90 * 16);
    }

private:
    QTimer FTimer;
    int FAngle = 0;
};

namespace {

const char* const NoticeDownloadFailed = "下载文件时遇到了问题，请稍后再次尝试。";
const char* const NoticeUploadFailed = "上传时遇到了问题，请稍后再次尝试。";

} // namespace

THttpTransfer::THttpTransfer(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HttpTransfer"));
    setWindowTitle(QStringLiteral("正在下载"));
    // Without this the window would paint an opaque rectangle behind the rounded corners and the
    // shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(420, 320);
    setModal(true);

    BackRect = new QFrame(this);
    BackRect->setObjectName(QStringLiteral("BackRect"));
    // The 10 pixels left free on every side (420 by 320 around 400 by 300) are where the shadow,
    // with its blur of 12, is drawn.
    BackRect->setGeometry(10, 10, 400, 300);
    BackRect->setStyleSheet(QStringLiteral("#BackRect { background: white; border-radius: 10px; }"));
    ShapeRoundedWindow(this, BackRect->geometry(), 10);
    auto* shade = new QGraphicsDropShadowEffect(BackRect);
    shade->setBlurRadius(12);
    shade->setOffset(0, 0);
    shade->setColor(QColor(0, 0, 0, 120));
    BackRect->setGraphicsEffect(shade);

    BackRectTop = new QFrame(BackRect);
    BackRectTop->setObjectName(QStringLiteral("BackRectTop"));
    BackRectTop->setGeometry(0, 0, 400, 35);
    BackRectTop->setStyleSheet(QStringLiteral(
        "#BackRectTop { background: #2F2F2F; border-top-left-radius: 10px; border-top-right-radius: 10px; }"));

    const int fontSize = 16;
    BackRectTopLabel = new QLabel(BackRectTop);
    BackRectTopLabel->setObjectName(QStringLiteral("BackRectTopLabel"));
    BackRectTopLabel->setGeometry(0, 0, 400, 35);
    BackRectTopLabel->setAlignment(Qt::AlignCenter);
    BackRectTopLabel->setStyleSheet(QStringLiteral("color: white;"));

    CloseButton = new QPushButton(QStringLiteral("\u00D7"), BackRectTop);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry(360, 7, 20, 20);
    CloseButton->setFocusPolicy(Qt::NoFocus);
    CloseButton->setCursor(Qt::PointingHandCursor);
    CloseButton->setStyleSheet(QStringLiteral(
        "#CloseButton { color: white; background: transparent; border: none; font-size: 18px; }"
        "#CloseButton:hover { color: #FFA417; }"));
    // QDialog::reject calls the virtual done(), so closing by hand ends a running transfer through
    // the same teardown as a normal finish.
    connect(CloseButton, &QPushButton::clicked, this, &THttpTransfer::reject);

    TransferingInfo = new QLabel(BackRect);
    TransferingInfo->setObjectName(QStringLiteral("TransferingInfo"));
    TransferingInfo->setGeometry(10, 80, 380, 120);
    TransferingInfo->setAlignment(Qt::AlignCenter);
    TransferingInfo->setWordWrap(true);
    TransferingInfo->setStyleSheet(QStringLiteral("color: #2F2F2F;"));
    TransferingInfo->hide();

    TransferingProgress = new QProgressBar(BackRect);
    TransferingProgress->setObjectName(QStringLiteral("TransferingProgress"));
    TransferingProgress->setGeometry(17, 240, 366, 22);
    TransferingProgress->setTextVisible(false);
    TransferingProgress->setRange(0, 100);
    TransferingProgress->setValue(0);
    TransferingProgress->setStyleSheet(QStringLiteral(
        "#TransferingProgress { background: #E6E6E6; border: none; border-radius: 4px; }"
        "#TransferingProgress::chunk { background: #FFA417; border-radius: 4px; }"));
    TransferingProgress->hide();

    WaitAni = new TWaitAni(BackRect);
    WaitAni->setObjectName(QStringLiteral("WaitAni"));
    // Centred in the panel, then moved down 17 pixels, about half the 35 pixel title bar, so it
    // looks centred in the space below it: left 119, top 86.
    WaitAni->setGeometry((400 - 162) / 2, (300 - 161) / 2 + 17, 162, 161);
    WaitAni->hide();

    for (QLabel* label : {BackRectTopLabel, TransferingInfo}) {
        QFont font = label->font();
        if (!FontWQYdzStr.isEmpty())
            font.setFamily(FontWQYdzStr);
        font.setPixelSize(fontSize);
        label->setFont(font);
    }

    CloseTimer = new QTimer(this);
    CloseTimer->setInterval(100);
    CloseTimer->setSingleShot(true);
    CloseTimer->stop();
    // The workers' callbacks start this timer instead of calling done() themselves: done() deletes
    // the workers, which would destroy an object while its own callback is still running.
    connect(CloseTimer, &QTimer::timeout, this, [this] {
        CloseTimer->stop();
        done(FDownloadResult || FUploadResult ? QDialog::Accepted : QDialog::Rejected);
    });

    // Made here rather than at the start of a transfer, because AddField and SetUploadFile pass
    // their parts on to the uploader before the form is shown.
    downloader = new TMultiPartDownload(this);
    uploader = new TUploader(this);
}

THttpTransfer::~THttpTransfer()
{
    // Children (downloader, uploader) stop and join their threads as they go.
}

void THttpTransfer::AddField(const QString& FieldName, const QString& Value)
{
    // The pointer is null once done() has run; a field added after that is dropped.
    if (uploader)
        uploader->AddField(FieldName, Value);
}

void THttpTransfer::SetUploadFile(const QString& FileName, const QString& ContentType)
{
    // The name kept here only tells StartTransfer that there is an upload; the part itself goes to
    // the uploader at once, behind the fields added so far.
    FUploadFile = FileName;
    if (uploader)
        uploader->AddFile(QStringLiteral("file"), FileName, ContentType);
}

void THttpTransfer::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A form that is hidden and shown again must not start its transfer a second time.
    if (FStarted)
        return;
    FStarted = true;
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    CallStrProc(FDoSomething, QStringLiteral("show module"));
    // Start once the window has painted, so the user sees it while the size query runs.
    QTimer::singleShot(0, this, &THttpTransfer::StartTransfer);
}

void THttpTransfer::StartTransfer()
{
    // The form may be closed between the queued call and this point. Both workers are null by
    // then, so going on would use a null pointer.
    if (FClosed)
        return;
    // A save path takes precedence: with both a save path and an upload file set, the form
    // downloads.
    if (!FSaveFile.isEmpty())
        StartDownload();
    else if (!FUploadFile.isEmpty())
        StartUpload();
    // With neither, the form stays until the user closes it.
}

void THttpTransfer::StartDownload()
{
    BackRectTopLabel->setText(QStringLiteral("正在下载文件"));
    TransferingInfo->setText(FDescription);
    TransferingInfo->show();
    TransferingProgress->show();
    WaitAni->hide();
    downloader->SetDownloadURL(FDownloadURL);
    // An address the downloader refuses ends the form with a false result before any callback is
    // set or any download started.
    if (downloader->DownloadURLError()) {
        FDownloadResult = false;
        CloseTimer->start();
        return;
    }
    // The callbacks are set before StartDownload, so that an event raised early in the transfer
    // still finds its handler.
    downloader->SetOnProgress([this](QObject*) { DownloadProgress(); });
    downloader->SetOnFinish([this](QObject*) {
        // Brings the bar up to the final count before the form closes.
        DownloadProgress();
        FDownloadResult = true;
        CloseTimer->start();
    });
    downloader->SetOnDownloadError([this](QObject*) {
        TransferingInfo->setText(QString::fromUtf8(NoticeDownloadFailed));
        TransferingInfo->show();
        FDownloadResult = false;
        CloseTimer->start();
    });
    downloader->SetLocalFileName(FSaveFile);
    UpdateProgressRange();
    TransferingProgress->setValue(0);
    downloader->StartDownload();
}

void THttpTransfer::UpdateProgressRange()
{
    // FBarMaximum starts at -1, so a size of -1 leaves the constructor's range of 0 to 100 alone,
    // and an unchanged size costs nothing on later progress events.
    const qint64 size = downloader->DownloadSize();
    if (size == FBarMaximum)
        return;
    FBarMaximum = size;
    FBarShift = 0;
    // The bar counts in int. A size of 5,368,709,120 bytes needs a shift of 2, which gives a
    // maximum of 1,342,177,280, so one step of the bar stands for 4 bytes.
    while ((size >> FBarShift) > INT_MAX)
        ++FBarShift;
    // A size of zero gives the range 0 to 0, which Qt draws as a busy bar without a percentage.
    TransferingProgress->setRange(0, int(std::max<qint64>(0, size >> FBarShift)));
}

void THttpTransfer::DownloadProgress()
{
    if (!downloader)
        return;
    // A single stream learns its size only when the answer begins.
    UpdateProgressRange();
    const qint64 count = downloader->DownloadCount();
    // The count is shifted like the maximum so both use the same unit. The limit matters because
    // QProgressBar ignores a value outside its range.
    if (TransferingProgress->maximum() > 0)
        TransferingProgress->setValue(int(std::min<qint64>(count >> FBarShift, TransferingProgress->maximum())));
}

void THttpTransfer::StartUpload()
{
    BackRectTopLabel->setText(QStringLiteral("正在上传文件"));
    TransferingProgress->hide();
    TransferingInfo->hide();
    WaitAni->show();
    uploader->SetUploadServer(FUploadServer);
    uploader->SetOnUploadEnd([this](QObject*) {
        WaitAni->Stop();
        FUploadResult = true;
        CloseTimer->start();
    });
    uploader->SetOnUploadError([this](QObject*) {
        WaitAni->Stop();
        WaitAni->hide();
        TransferingInfo->setText(QString::fromUtf8(NoticeUploadFailed));
        TransferingInfo->show();
        FUploadResult = false;
        CloseTimer->start();
    });
    WaitAni->Start();
    uploader->StartUpload();
}

void THttpTransfer::done(int Result)
{
    // done() can be reached again, for instance by a close during the closing delay; the teardown
    // runs the first time only, while the base class is called every time.
    if (!FClosed) {
        FClosed = true;
        // A pending timeout would otherwise call done() again after a close by hand.
        CloseTimer->stop();
        WaitAni->Stop();
        // Ends any unfinished work; its events never arrive.
        delete downloader;
        // Cleared because AddField, SetUploadFile and DownloadProgress test these pointers.
        // Deleting a child also takes it off its parent's list, so the form's destructor does not
        // delete it twice.
        downloader = nullptr;
        delete uploader;
        uploader = nullptr;
        // Sent only when "show module" was sent before, so the listener gets the two as a pair.
        if (FStarted)
            CallStrProc(FDoSomething, QStringLiteral("close module"));
    }
    QDialog::done(Result);
}

void THttpTransfer::DownloadingQuiet()
{
    FDownloadResult = false;
    QByteArray body;
    // Stays at -1 when no length was announced, and the length check below is then skipped.
    qint64 announced = -1;
    CurlHttp::TRequest request;
    request.Url = QUrl(FDownloadURL);
    const TProgramSettings settings = TProgramSettings::Load();
    request.ConnectTimeoutMs = settings.TransferConnectTimeoutMs();
    request.ReadTimeoutMs = settings.QuietDownloadReadTimeoutMs();
    request.OnHeaders = [&](long Status, qint64 Length, const QByteArray&) {
        // The headers of a redirect can carry a length of their own, which says nothing about the
        // final body, so only a 2xx answer sets the expected size.
        if (Status >= 200 && Status <= 299)
            announced = Length;
        return true;
    };
    request.OnBody = [&](const char* Data, size_t Size) {
        body.append(Data, qsizetype(Size));
        return true;
    };
    const CurlHttp::TResult result = CurlHttp::Perform(request);
    // A body that differs from its announced length counts as a failure even with a good status:
    // 1000 bytes announced and 900 received writes no file.
    if (!result.Completed || result.Status < 200 || result.Status > 299
        || (announced >= 0 && announced != body.size())) {
        // A completed request is logged by its status, so "status 200" in the log means the length
        // did not match.
        procSaveLog(QStringLiteral("error:THttpTransfer DownloadingQuiet: ")
                    + (result.Completed ? QStringLiteral("status %1").arg(result.Status) : result.Error));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an earlier file of that name as it was.
    QSaveFile file(FSaveFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
        procSaveLog(QStringLiteral("error:THttpTransfer DownloadingQuiet: cannot write ") + FSaveFile);
        return;
    }
    FDownloadResult = true;
}
