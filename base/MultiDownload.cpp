/*
 * Downloads a file over one or two worker threads into a temporary file, which takes the target's
 * name only after a complete transfer. SetDownloadURL and SetLocalFileName come first, then
 * StartDownload builds a fresh TRun and starts the parts. Each part writes at its own offset and
 * counts its bytes; the last one to end queues Join on the owner's thread, which decides between
 * finish and error. Queued calls carry their TRun, so a late call from an earlier run is
 * recognised and ignored.
 */
#include "MultiDownload.h"

#include "CurlHttp.h"
#include "ProgramSettings.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <thread>

namespace {


// "bytes a-b/total" of a 206 answer.
bool ParseContentRange(const QByteArray& Text, qint64* First, qint64* Last, qint64* Total)
{
    QByteArray t = Text.trimmed();
    if (!t.toLower().startsWith("bytes "))
        return false;
    // Worked example: "bytes 6-9/10" leaves "6-9/10", with the dash at 1 and the slash at 3,
    // giving 6, 9 and 10. A total of "*" is accepted and becomes -1, meaning unknown.
    t = t.mid(6).trimmed();
    const int dash = t.indexOf('-');
    const int slash = t.indexOf('/');
    // A dash at position 0 would leave the first number empty, and a slash before the dash would
    // leave no room for the last one.
    if (dash <= 0 || slash <= dash)
        return false;
    bool ok1 = false, ok2 = false, ok3 = true;
    *First = t.left(dash).toLongLong(&ok1);
    *Last = t.mid(dash + 1, slash - dash - 1).toLongLong(&ok2);
    const QByteArray total = t.mid(slash + 1);
    *Total = total == "*" ? -1 : total.toLongLong(&ok3);
    return ok1 && ok2 && ok3;
}

} // namespace

// The state of one download, shared by the main thread and the two part threads.
struct TMultiPartDownload::TRun
{
    QUrl Url;
    QString TempFile;
    long ConnectTimeoutMs = 10000;
    long ReadTimeoutMs = 5000;
    bool Single = false;       // one GET without a range
    qint64 Size = 0;           // from the size query; 0 when unknown (single stream)
    qint64 PartSize = 0;       // last byte of the first range
    std::thread Threads[2];
    // One flag for each part, so that one can be ended while the other goes on.
    std::atomic<bool> Abort[2] = {false, false};
    std::atomic<qint64> Count[2] = {0, 0};
    // Parts that have not ended yet; the one that brings it to 0 queues Join.
    std::atomic<int> Running{0};
    // The part that got the whole body (a server that ignored Range), -1 when none.
    std::atomic<int> WholePart{-1};
    std::atomic<bool> ProgressPending{false};
    std::atomic<bool> Stopped{false};
    // Written by each part's own thread, read on the main thread after it ended.
    bool Error[2] = {false, false};
    QString ErrorText[2];
    // Used on the owner's thread only. Join sets it, and until then StartDownload refuses a new
    // run.
    bool Delivered = false;
};

TMultiPartDownload::TMultiPartDownload(QObject* Parent)
    : QObject(Parent)
{
}

TMultiPartDownload::~TMultiPartDownload()
{
    // The workers use this object's members, so they must be gone before the members are.
    StopThreads();
}

void TMultiPartDownload::SetDownloadURL(const QString& Url)
{
    FDownloadURLError = false;
    FDownloadURL = Url;
    CurlHttp::TRequest request;
    request.Url = QUrl(Url);
    request.Method = CurlHttp::TMethod::Head;
    const TProgramSettings settings = TProgramSettings::Load();
    FConnectTimeoutMs = settings.TransferConnectTimeoutMs();
    FReadTimeoutMs = settings.DownloadReadTimeoutMs();
    request.ConnectTimeoutMs = FConnectTimeoutMs;
    request.ReadTimeoutMs = FReadTimeoutMs;
    const CurlHttp::TResult result = CurlHttp::Perform(request);
    if (result.Completed && result.Status >= 200 && result.Status <= 299 && result.ContentLength >= 0) {
        FDownloadSize = result.ContentLength;
        // Half the size, rounded up: 10 gives 5 and 7 gives 4.
        FDownloadPartSize = result.ContentLength / 2 + result.ContentLength % 2;
    } else if ((result.Completed && result.Status == 403)
               || (result.Completed && result.Status >= 200 && result.Status <= 299)) {
        // Refused size query, or an answer without a length: one plain stream.
        bSingleDownload = true;
        FDownloadSize = 0;
    } else {
        FDownloadSize = -1;
        FDownloadURLError = true;
        procSaveLog(QStringLiteral("error:TMultiPartDownload SetDownloadURL: ")
                    + (result.Completed ? QStringLiteral("status %1").arg(result.Status) : result.Error));
    }
}

void TMultiPartDownload::SetLocalFileName(const QString& Name)
{
    FLocalFileName = Name;
    // The temporary file lies beside the target, so the final rename stays within one folder.
    FLocalFile1 = Name + QStringLiteral("_1");
    FLocalFile2 = Name + QStringLiteral("_2");
    const QString folder = QFileInfo(Name).absolutePath();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

void TMultiPartDownload::ShowPlain(const QString& Text)
{
    if (FMsg)
        FMsg->ShowMessage(Text);
    else
        QMessageBox::information(nullptr, QString(), Text);
}

void TMultiPartDownload::StartDownload()
{
    if (FDownloadURL.isEmpty()) {
        ShowPlain(QStringLiteral("没有设置要下载的网址"));
        return;
    }
    if (FLocalFileName.isEmpty()) {
        ShowPlain(QStringLiteral("没有设置要保存的文件名"));
        return;
    }
    // This also holds after StopDownload until the queued Join has run, because the run is not
    // delivered before that.
    if (FRun && !FRun->Delivered)
        return; // one transfer at a time
    StopThreads();
    auto run = std::make_shared<TRun>();
    FRun = run;
    FDownloadCount = 0;
    if (FDownloadURLError) {
        // The size query failed: nothing is fetched; the caller hears of it once.
        run->Error[0] = true;
        // Queued rather than called directly, so the error event comes after StartDownload has
        // returned, as it does for a failed transfer.
        QMetaObject::invokeMethod(this, [this, run] { Join(run); }, Qt::QueuedConnection);
        return;
    }
    run->Url = QUrl(FDownloadURL);
    run->TempFile = FLocalFile1;
    run->ConnectTimeoutMs = FConnectTimeoutMs;
    run->ReadTimeoutMs = FReadTimeoutMs;
    run->Size = bSingleDownload ? 0 : FDownloadSize.load();
    run->PartSize = FDownloadPartSize;
    // Files too small to give the second range a byte are fetched whole.
    run->Single = bSingleDownload || FDownloadPartSize + 1 >= run->Size;

    // The file is created here, before any worker starts, and for two parts is stretched to its
    // full size so that the second can write at its offset straight away.
    QFile temp(run->TempFile);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || (!run->Single && !temp.resize(run->Size))) {
        procSaveLog(QStringLiteral("error:TMultiPartDownload StartDownload: ") + temp.errorString());
        run->Error[0] = true;
        QMetaObject::invokeMethod(this, [this, run] { Join(run); }, Qt::QueuedConnection);
        return;
    }
    // Each worker opens the file again for itself, which gives it a write position of its own.
    temp.close();

    const int parts = run->Single ? 1 : 2;
    // Set before the first thread starts; otherwise a part that ended at once would count down
    // from 0 and Join would not be queued.
    run->Running = parts;
    for (int p = 0; p < parts; ++p)
        run->Threads[p] = std::thread([this, run, p] { RunPart(run, p); });
}

void TMultiPartDownload::StopDownload()
{
    if (!FRun)
        return;
    // Only flags are raised here, without waiting; Join collects the threads later.
    FRun->Stopped = true;
    FRun->Abort[0] = true;
    FRun->Abort[1] = true;
}

void TMultiPartDownload::StopThreads()
{
    if (!FRun)
        return;
    FRun->Stopped = true;
    FRun->Abort[0] = true;
    FRun->Abort[1] = true;
    // Waits for the workers. A thread still joinable when its std::thread is destroyed would end
    // the program.
    for (std::thread& t : FRun->Threads)
        if (t.joinable())
            t.join();
}

// Worker thread: fetches one part into the temporary file at its offset.
void TMultiPartDownload::RunPart(const std::shared_ptr<TRun>& Run, int Part)
{
    const int other = 1 - Part;
    qint64 first = 0;
    qint64 expected = -1; // bytes this part must receive; -1 unknown
    CurlHttp::TRequest request;
    request.Url = Run->Url;
    request.ConnectTimeoutMs = Run->ConnectTimeoutMs;
    request.ReadTimeoutMs = Run->ReadTimeoutMs;
    request.Abort = &Run->Abort[Part];
    if (!Run->Single) {
        if (Part == 0) {
            // The range includes its last byte, hence the extra 1 in expected. With a size of 10,
            // PartSize is 5: this part asks for "0-5", 6 bytes, and the other for "6-", 4 bytes.
            request.Range = "0-" + QByteArray::number(Run->PartSize);
            expected = Run->PartSize + 1;
        } else {
            first = Run->PartSize + 1;
            request.Range = QByteArray::number(first) + "-";
            expected = Run->Size - first;
        }
    }

    QFile file(Run->TempFile);
    QString error;
    // True when this part receives the complete body, either from the start or after the server
    // ignored the range.
    bool whole = Run->Single;
    if (!file.open(QIODevice::ReadWrite) || !file.seek(first))
        error = QStringLiteral("cannot write ") + Run->TempFile + QStringLiteral(": ") + file.errorString();

    request.OnHeaders = [&](long Status, qint64 Length, const QByteArray& Range) {
        if (Status < 200 || Status > 299)
            return true; // judged below
        if (Run->Single) {
            if (Status != 200 && Status != 206) // nothing else carries a body we can use
                return true;
            // The answer's own length replaces the unknown one, so completeness can be checked and
            // DownloadSize has a total to show.
            if (Length >= 0) {
                expected = Length;
                if (Run->Size <= 0)
                    FDownloadSize = Length;
            }
            return true;
        }
        if (Status == 206) {
            // The answer must match the request exactly. For the second part of 10 bytes, "bytes
            // 6-9/10" passes, while a total of 12 is refused because the file is no longer the one
            // that was measured.
            qint64 a = 0, b = 0, total = 0;
            if (!ParseContentRange(Range, &a, &b, &total) || a != first || b != first + expected - 1
                || (total >= 0 && total != Run->Size)) {
                error = QStringLiteral("range not honoured: ") + QString::fromLatin1(Range);
                return false;
            }
            return true;
        }
        // 200: the server ignored the range and sends the whole file. The first part
        // to see this takes the whole body; the other one stops.
        int none = -1;
        // The exchange succeeds only while the value is still -1, so a single part can win. Join
        // then looks at the winner's error alone, and the loser's does not fail the download.
        if (!Run->WholePart.compare_exchange_strong(none, Part))
            return false;
        Run->Abort[other] = true;
        whole = true;
        first = 0;
        expected = Length >= 0 ? Length : Run->Size;
        if (!file.seek(0)) {
            error = file.errorString();
            return false;
        }
        return true;
    };
    request.OnBody = [&](const char* Data, size_t Size) {
        // Checked before writing, so that the first part cannot run on into the bytes of the
        // second.
        if (expected >= 0 && Run->Count[Part] + qint64(Size) > expected) {
            error = QStringLiteral("more data than asked for");
            return false;
        }
        if (file.write(Data, qint64(Size)) != qint64(Size)) {
            error = QStringLiteral("cannot write ") + Run->TempFile + QStringLiteral(": ") + file.errorString();
            return false;
        }
        Run->Count[Part] += qint64(Size);
        const int wholePart = Run->WholePart.load();
        // Once one part holds the whole body, the other's bytes are left out, as they would be
        // counted twice.
        FDownloadCount = wholePart >= 0 ? Run->Count[wholePart].load()
                                        : Run->Count[0].load() + Run->Count[1].load();
        PostProgress(Run);
        return true;
    };

    CurlHttp::TResult result;
    if (error.isEmpty())
        result = CurlHttp::Perform(request);
    // An error set by a callback names the actual cause, so it is kept and the transfer's result
    // is not consulted.
    if (error.isEmpty()) {
        if (!result.Completed)
            error = result.Error;
        else if (result.Status < 200 || result.Status > 299)
            error = QStringLiteral("status %1").arg(result.Status);
        else if (!Run->Single && !whole && result.Status != 206)
            error = QStringLiteral("status %1 where a range was asked for").arg(result.Status);
        else if (expected >= 0 && Run->Count[Part] != expected)
            error = QStringLiteral("received %1 of %2 bytes").arg(Run->Count[Part].load()).arg(expected);
    }
    // The file may have been stretched to the size from the query; a shorter body would otherwise
    // leave a tail of unwritten bytes.
    if (whole && error.isEmpty() && !file.resize(Run->Count[Part]))
        error = file.errorString();
    file.close();
    if (!error.isEmpty()) {
        Run->Error[Part] = true;
        Run->ErrorText[Part] = error;
        // A failed part ends the other as well, unless that one holds the whole body.
        if (Run->WholePart.load() != other)
            Run->Abort[other] = true;
    }
    // Must stay last: after the final countdown Join reads the errors and renames the file, which
    // has to be closed by then.
    PartEnded(Run);
}

void TMultiPartDownload::PostProgress(const std::shared_ptr<TRun>& Run)
{
    // At most one progress call waits in the queue; it reads the latest counters.
    if (Run->ProgressPending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, [this, Run] {
        // Cleared before the event runs, so that data arriving during the handler can queue
        // another call.
        Run->ProgressPending = false;
        if (Run == FRun && !Run->Delivered && FOnProgress)
            FOnProgress(this);
    }, Qt::QueuedConnection);
}

void TMultiPartDownload::PartEnded(const std::shared_ptr<TRun>& Run)
{
    // fetch_sub returns the value before the subtraction, so 1 marks the last part: of two, the
    // first sees 2 and the second 1.
    if (Run->Running.fetch_sub(1) == 1)
        QMetaObject::invokeMethod(this, [this, Run] { Join(Run); }, Qt::QueuedConnection);
}

// Main thread, after every part has ended.
void TMultiPartDownload::Join(const std::shared_ptr<TRun>& Run)
{
    if (Run != FRun || Run->Delivered)
        return;
    // Joining also makes the error fields written by the workers visible here.
    for (std::thread& t : Run->Threads)
        if (t.joinable())
            t.join();
    // Set before the events, so that a handler may call StartDownload again.
    Run->Delivered = true;
    const int wholePart = Run->WholePart.load();
    bool failed;
    if (wholePart >= 0)
        failed = Run->Error[wholePart];
    else if (Run->Single)
        failed = Run->Error[0];
    else
        failed = Run->Error[0] || Run->Error[1];
    if (!failed) {
        // QFile::rename does not overwrite, so an existing target has to go first.
        QFile::remove(FLocalFileName);
        if (!QFile::rename(Run->TempFile, FLocalFileName)) {
            failed = true;
            Run->ErrorText[0] = QStringLiteral("cannot rename ") + Run->TempFile + QStringLiteral(" to ")
                                + FLocalFileName;
        }
    }
    if (failed) {
        // The address is logged only up to its first question mark, which keeps the query values
        // out of the log.
        for (const QString& text : Run->ErrorText)
            if (!text.isEmpty())
                procSaveLog(QStringLiteral("error:TMultiPartDownload ") + FDownloadURL.section(QLatin1Char('?'), 0, 0)
                            + QStringLiteral(": ") + text);
        // The name is empty when the size query had failed, since no temporary file was made then.
        if (!Run->TempFile.isEmpty())
            QFile::remove(Run->TempFile);
        if (FOnDownloadError)
            FOnDownloadError(this);
        return;
    }
    // With two workers storing the sum, an older value may have been stored last; this sets the
    // exact total before the finish event.
    FDownloadCount = wholePart >= 0 ? Run->Count[wholePart].load() : Run->Count[0].load() + Run->Count[1].load();
    if (FOnFinish)
        FOnFinish(this);
}
