/*
 * Sends a recording with its reference text to the evaluator as a multipart HTTP form and keeps
 * the reply for the caller. Start checks the input and fills a worker record, then JudgeMethod
 * posts it on a thread and queues WorkBegin, Work and finally Finished back to the main thread.
 * The cancel button, the corner button, the timer and a plain close all set FCancelled and the
 * worker's abort flag; Finished still runs afterwards and joins the thread. The record stays in
 * place after the end, so one window object makes one post.
 */
#include "AudioEngine_Second.h"

#include "CurlHttp.h"
#include "JsonValues.h"
#include "MyIdMultipartFormData.h"
#include "ProgramSettings.h"
#include "tools.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <thread>

namespace {

// The evaluator listens on its own fixed path; host and port are settings.
const char* const EvalPath = "/eval/mp3";
const int ConnectTimeoutMs = 20000;
const int ReadTimeoutMs = 20000;
const int JudgeBoundMs = 40000;
const char* const AcceptHeader = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char* const UserAgentHeader = "User-Agent: Mozilla/3.0 (compatible; Vocendo)";

} // namespace

// Filled on the main thread before the thread starts, so the post needs none of the window's input
// fields. The atomics are the members both threads use while it runs; Done is a plain bool because
// only main thread code touches it.
struct TfrmAudioEngine_Second::TWorker
{
    std::thread Thread;
    std::atomic<bool> Abort{false};
    std::atomic<bool> ProgressPending{false};
    std::atomic<qint64> Sent{0};
    std::unique_ptr<MyIdMultipartFormData::TIdMultiPartFormDataStream> Form;
    QUrl Url;
    QByteArray AppKey;
    bool Done = false;
};

TfrmAudioEngine_Second::TfrmAudioEngine_Second(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmAudioEngine_Second"));
    setWindowTitle(QStringLiteral("评分"));
    setModal(true);
    setMinimumSize(360, 180);

    FLabel_Title = new QLabel(QStringLiteral("评  分"), this);
    FLabel_Title->setObjectName(QStringLiteral("Label_Title"));
    FLabel_Title->setAlignment(Qt::AlignCenter);
    QFont titleFont = FLabel_Title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    FLabel_Title->setFont(titleFont);

    FLabel_Description = new QLabel(QStringLiteral("正在评分请耐心等待......"), this);
    FLabel_Description->setObjectName(QStringLiteral("Label_Description"));
    FLabel_Description->setAlignment(Qt::AlignCenter);
    FLabel_Description->setWordWrap(true);

    FProgressBar1 = new QProgressBar(this);
    FProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    FProgressBar1->setTextVisible(false);
    FProgressBar1->setFixedHeight(12);
    FProgressBar1->setRange(0, 100);
    FProgressBar1->setValue(0);
    // Rounded ends: corner radius half the bar's height.
    FProgressBar1->setStyleSheet(QStringLiteral(
        "QProgressBar{border:none;border-radius:6px;background:#e4e8ee;}"
        "QProgressBar::chunk{border-radius:6px;background:#3a8ee6;}"));

    FCornerButton1 = new QPushButton(QStringLiteral("取消"), this);
    FCornerButton1->setObjectName(QStringLiteral("CornerButton1"));
    FCornerButton1->setMinimumWidth(120);

    FButton_CloseRecommandContent = new QPushButton(QStringLiteral("×"), this);
    FButton_CloseRecommandContent->setObjectName(QStringLiteral("Button_CloseRecommandContent"));
    FButton_CloseRecommandContent->setFixedSize(28, 28);
    FButton_CloseRecommandContent->setFlat(true);

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(FButton_CloseRecommandContent);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FCornerButton1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 8, 40, 16);
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(FLabel_Title);
    layout->addWidget(FLabel_Description);
    layout->addWidget(FProgressBar1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch();

    FTimer_Close = new QTimer(this);
    FTimer_Close->setObjectName(QStringLiteral("Timer_Close"));
    FTimer_Close->setInterval(JudgeBoundMs);
    FTimer_Close->setSingleShot(true);

    connect(FCornerButton1, &QPushButton::clicked, this, &TfrmAudioEngine_Second::CloseBeforeMethod);
    connect(FButton_CloseRecommandContent, &QPushButton::clicked, this, &TfrmAudioEngine_Second::CloseBeforeMethod);
    connect(FTimer_Close, &QTimer::timeout, this, &TfrmAudioEngine_Second::CloseBeforeMethod);
}

TfrmAudioEngine_Second::~TfrmAudioEngine_Second()
{
    // Must come before the members go, since the thread uses both the window and the worker
    // record. Qt drops calls still queued to a destroyed object, so Finished does not run for a
    // post cut off here.
    StopWorker();
}

void TfrmAudioEngine_Second::SetCloseIntervalMs(int Ms)
{
    FTimer_Close->setInterval(Ms);
}

void TfrmAudioEngine_Second::StopWorker()
{
    if (!FWorker)
        return;
    FWorker->Abort = true;
    // libcurl looks at the abort flag at least once a second, so this join is short.
    if (FWorker->Thread.joinable())
        FWorker->Thread.join();
}

// Also returns false when a post was already made, and then changes nothing. FWorker is assigned
// only after the last check, so a start that failed can be tried again on the same window.
bool TfrmAudioEngine_Second::Start()
{
    if (FWorker)
        return false; // one post per window
    FResponseString.clear();
    FisResponse = false;
    FJudgeEnd = false;
    bContentError = false;
    FCancelled = false;
    // Only the number 1 switches a mode on. When both are set, re-judging wins, because WorkBegin
    // and Work test it first.
    FAgainJudge = JsonInt(FTempParameter, QStringLiteral("AgainJudge")) == 1;
    FHideForm = JsonInt(FTempParameter, QStringLiteral("HideForm")) == 1;

    // The end flag is what a background caller waits for, so it is set here too; the work-end
    // callback runs only from Finished.
    auto fail = [this] {
        FJudgeEnd = true;
        close();
        return false;
    };
    if (FUploadtext.isEmpty() || !QFileInfo(FVoiceFilename).isFile())
        return fail();

    auto worker = std::make_unique<TWorker>();
    try {
        worker->Form = std::make_unique<MyIdMultipartFormData::TIdMultiPartFormDataStream>();
        worker->Form->AddFormField(QStringLiteral("text"), FUploadtext, QStringLiteral("UTF-8"));
        worker->Form->AddFormField(QStringLiteral("mode"), FScoreType, QStringLiteral("UTF-8"));
        worker->Form->AddFile(QStringLiteral("voice"), FVoiceFilename);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:IdThreadComponent1Run:") + QString::fromUtf8(e.what()));
        return fail();
    }
    const TProgramSettings settings = TProgramSettings::Load();
    worker->Url.setScheme(QStringLiteral("http"));
    worker->Url.setHost(settings.EvaluatorHost());
    worker->Url.setPort(settings.EvaluatorPort());
    worker->Url.setPath(QString::fromLatin1(EvalPath));
    worker->AppKey = settings.EvaluatorAppKey().toUtf8();
    if (!CurlHttp::IsAllowedUrl(worker->Url)) {
        procSaveLog(QStringLiteral("error:IdThreadComponent1Run:bad evaluator address"));
        return fail();
    }
    if (!FAgainJudge && !FHideForm) {
        FProgressBar1->setRange(0, 100);
        FProgressBar1->setValue(0);
    }
    // The record must be in place before the thread starts, because JudgeMethod dereferences
    // FWorker in its first line.
    FWorker = std::move(worker);
    FTimer_Close->start();
    FWorker->Thread = std::thread([this] { JudgeMethod(); });
    return true;
}

// Worker thread: touches only the worker record and queues everything else.
void TfrmAudioEngine_Second::JudgeMethod()
{
    TWorker& w = *FWorker;
    // How far the post got: 2 while the request is set up, 3 once the transfer starts, 4 when it
    // has returned, 5 for a 2xx status. A status of 500 therefore ends with step 4, which Finished
    // logs.
    int step = 2;
    CurlHttp::TRequest request;
    request.Url = w.Url;
    request.Method = CurlHttp::TMethod::Post;
    request.ConnectTimeoutMs = ConnectTimeoutMs;
    request.ReadTimeoutMs = ReadTimeoutMs;
    // The application key travels in a header: never follow a redirect with it.
    request.MaxRedirects = 0;
    // The content type comes from the same form object as the body, because a multipart header
    // must name the boundary used between the parts.
    request.Headers << ("appkey: " + w.AppKey) << ("Content-Type: " + w.Form->RequestContentType().toLatin1())
                    << QByteArray(AcceptHeader) << QByteArray(UserAgentHeader);
    request.BodySize = w.Form->size();
    request.ReadBody = [&w](char* Data, qint64 MaxSize) { return w.Form->read(Data, MaxSize); };
    request.RewindBody = [&w] { return w.Form->seek(0); };
    request.Abort = &w.Abort;
    // Chunks are joined as bytes and decoded only after the transfer, so a UTF-8 character split
    // between two chunks comes out whole.
    QByteArray body;
    request.OnBody = [&body](const char* Data, size_t Size) {
        body.append(Data, qsizetype(Size));
        return true;
    };
    const qint64 total = request.BodySize;
    // Queued before the transfer starts, so it reaches the main thread ahead of the first Work
    // call.
    QMetaObject::invokeMethod(this, [this, total] { WorkBegin(total); }, Qt::QueuedConnection);
    request.OnSent = [this, &w](qint64 Sent) {
        // If 1000, 2000 and 3000 bytes are reported while the main thread is busy, one call is
        // queued and it shows 3000.
        w.Sent = Sent;
        if (w.ProgressPending.exchange(true))
            return; // one progress call in the queue at a time
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before Sent is read: a count stored while the flag was still up is then
            // picked up here, and a later one queues its own call.
            FWorker->ProgressPending = false;
            Work(FWorker->Sent);
        }, Qt::QueuedConnection);
    };
    w.Form->seek(0);
    step = 3;
    const CurlHttp::TResult result = CurlHttp::Perform(request);
    step = 4;
    // Redirects are not followed, so a 302 counts as a failure here and its body is dropped.
    const bool ok = result.Completed && result.Status >= 200 && result.Status < 300;
    QString error;
    if (!result.Completed)
        error = result.Error;
    else if (!ok)
        error = QStringLiteral("HTTP status %1").arg(result.Status);
    if (ok)
        step = 5;
    const QString reply = ok ? QString::fromUtf8(body) : QString();
    QMetaObject::invokeMethod(this, [this, reply, ok, error, step] { Finished(reply, ok, error, step); },
                              Qt::QueuedConnection);
}

void TfrmAudioEngine_Second::WorkBegin(qint64 Total)
{
    if (FCancelled)
        return;
    if (FAgainJudge) {
        try {
            FWorkCountMax = Total;
            if (FProgressBarOutside)
                FProgressBarOutside->setValue(0);
            CallStrProc(FOnProgressValueMax, QString::number(Total));
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:WorkBegin_AgainJudge:") + QString::fromUtf8(e.what()));
        }
    } else if (!FHideForm) {
        FProgressBar1->setRange(0, int(qMin<qint64>(Total, INT_MAX)));
        FProgressBar1->setValue(0);
    }
}

void TfrmAudioEngine_Second::Work(qint64 Count)
{
    if (FCancelled)
        return;
    if (FAgainJudge) {
        try {
            FWorkCount = Count;
            CallStrProc(FOnProgressValueChange, QString::number(Count));
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:Work_AgainJudge:") + QString::fromUtf8(e.what()));
        }
    } else if (!FHideForm) {
        // QProgressBar ignores a value outside its range, so a count above the maximum is lowered
        // to it: 5200 with a maximum of 5000 shows 5000.
        FProgressBar1->setValue(int(qMin<qint64>(Count, FProgressBar1->maximum())));
    }
}

void TfrmAudioEngine_Second::Finished(const QString& Reply, bool Ok, const QString& Error, int Step)
{
    if (FWorker->Thread.joinable())
        FWorker->Thread.join();
    if (FWorker->Done)
        return;
    // Set before the close below, so that closeEvent does not take that close for a cancel.
    FWorker->Done = true;
    FTimer_Close->stop();
    if (!Ok && !FCancelled)
        procSaveLog(QStringLiteral("error:IdThreadComponent1Run:") + Error);
    if (Step < 5)
        procSaveLog(QStringLiteral("step:%1").arg(Step));
    if (Ok && !FCancelled) {
        FResponseString = Reply;
        FisResponse = true;
    }
    // Also called after a failure or a cancel; the caller tells them apart by IsResponse, which is
    // true only for an accepted reply.
    if (FOnWorkEnd)
        FOnWorkEnd(this);
    FJudgeEnd = true;
    if (isVisible() && !bContentError)
        close();
}

// Does not wait for the thread: it raises the flags, lets a background waiter go on through
// FJudgeEnd, and leaves the join to Finished or the destructor.
void TfrmAudioEngine_Second::CloseBeforeMethod()
{
    const bool running = FWorker && !FWorker->Done;
    if (running) {
        // The reply of an aborted post is never taken, even if it was already on its way.
        FCancelled = true;
        FWorker->Abort = true;
    }
    FTimer_Close->stop();
    FJudgeEnd = true;
    if (isVisible())
        close();
}

void TfrmAudioEngine_Second::ResponseOutsideOperate(const QString&)
{
    CloseBeforeMethod();
}

void TfrmAudioEngine_Second::closeEvent(QCloseEvent* Event)
{
    // Does its work when the window is closed by other means than the buttons or the timer. After
    // CloseBeforeMethod or Finished one of the two flags is already set and nothing is left to
    // cancel.
    if (FWorker && !FWorker->Done && !FCancelled) {
        FCancelled = true;
        FWorker->Abort = true;
        FTimer_Close->stop();
        FJudgeEnd = true;
    }
    QDialog::closeEvent(Event);
}
