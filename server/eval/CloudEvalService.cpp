/*
 * Answers POSTed forms of text, mode and MP3 voice over plain HTTP, one request per connection.
 * Read gathers bytes until the announced body is in, Handle checks the request in the service's
 * thread and queues the evaluation, and a pool worker decodes the voice to 16 kHz mono and runs
 * the scorer. The worker touches no socket: its result is posted back to the service's thread,
 * which looks the connection up again and calls Reply. Connection list, counters and limits belong
 * to that thread and carry no lock; the shared Gone flag tells a worker that its client has left.
 * A periodic sweep ends requests that arrive too slowly.
 */
#include "CloudEvalService.h"

#include "FormDataReader.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

// ---- decoding ---------------------------------------------------------------------

QByteArray DecodeQuotedPrintable(const QByteArray& Bytes)
{
    // Gives -1 for a character that is no hex digit, so one sign test serves both as check and as
    // conversion.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    QByteArray out;
    out.reserve(Bytes.size());
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const char c = Bytes[i];
        if (c != '=') {
            out.append(c);
            continue;
        }
        // mid() clips at the end of the data, so a trailing "=" needs no range check here. Adding
        // 2 plus the loop's own step passes all three characters.
        if (Bytes.mid(i + 1, 2) == "\r\n") { // soft line break
            i += 2;
            continue;
        }
        if (i + 1 < Bytes.size() && Bytes[i + 1] == '\n') {
            i += 1;
            continue;
        }
        // Both digits must be present and valid: "=E4" gives 14 * 16 + 4 = 228, one byte. UTF-8
        // text is put together from such bytes, so the result is turned into a string only after
        // the whole decoding.
        if (i + 2 < Bytes.size() && hex(Bytes[i + 1]) >= 0 && hex(Bytes[i + 2]) >= 0) {
            out.append(char(hex(Bytes[i + 1]) * 16 + hex(Bytes[i + 2])));
            i += 2;
            continue;
        }
        // An "=" that begins no valid escape stays as it is, so "a = b" passes unchanged.
        out.append(c);
    }
    return out;
}

namespace {

// libsndfile reads from memory through these.
struct TMemory
{
    // Borrowed, not owned: the bytes must outlive the libsndfile handle that reads through this.
    const QByteArray* Bytes;
    sf_count_t Pos = 0;
};

sf_count_t MemLength(void* User) { return static_cast<TMemory*>(User)->Bytes->size(); }
sf_count_t MemSeek(sf_count_t Offset, int Whence, void* User)
{
    auto* m = static_cast<TMemory*>(User);
    // For SEEK_END the offset counts from the end, so it is normally zero or negative.
    sf_count_t pos = Whence == SEEK_SET ? Offset : Whence == SEEK_CUR ? m->Pos + Offset : m->Bytes->size() + Offset;
    // Pos stays within 0 and the size whatever the decoder asks for. MemRead relies on this when
    // it subtracts Pos from the size and adds it to the data pointer.
    m->Pos = std::clamp<sf_count_t>(pos, 0, sf_count_t(m->Bytes->size()));
    return m->Pos;
}
sf_count_t MemRead(void* Ptr, sf_count_t Count, void* User)
{
    auto* m = static_cast<TMemory*>(User);
    // A read near the end is cut to what is left: with 100 bytes, Pos 90 and Count 64 it gives 10,
    // and the next one gives 0, the end of the stream.
    const sf_count_t n = std::min<sf_count_t>(Count, sf_count_t(m->Bytes->size()) - m->Pos);
    if (n <= 0)
        return 0;
    std::memcpy(Ptr, m->Bytes->constData() + m->Pos, size_t(n));
    m->Pos += n;
    return n;
}
// The callback table has a place for writing, but the stream is opened for reading, so this takes
// nothing.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* User) { return static_cast<TMemory*>(User)->Pos; }

} // namespace

// Samples are complete only on Ok; after any other result they are empty and Error says why.
// Cancel may be empty. It is called from the decoding thread, so what it reads must be fit for
// that.
TDecodeResult DecodeMp3(const QByteArray& Bytes, int MaxSeconds, std::vector<int16_t>* Samples, QString* Error,
                        const std::function<bool()>& Cancel)
{
    Samples->clear();
    // An MP3 stream starts with an ID3 tag or a frame sync; nothing else is handed to
    // libsndfile, whose other formats' headers may claim anything.
    const auto byte = [&Bytes](int i) { return i < Bytes.size() ? uchar(Bytes[i]) : 0; };
    // The sync is eleven set bits: all of the first byte and the top three of the second, as in FF
    // FB. byte() gives 0 past the end, so empty or one-byte input fails here without a read out of
    // range.
    if (!Bytes.startsWith("ID3") && !(byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0)) {
        *Error = QStringLiteral("not an MP3 stream");
        return TDecodeResult::NotMp3;
    }
    TMemory memory{&Bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        *Error = QString::fromUtf8(sf_strerror(nullptr));
        return TDecodeResult::NotMp3;
    }
    // Closes the file on each return below and on an exception from a vector. Declared after
    // memory and io, it is destroyed before them, while the callbacks' data still exists.
    struct TCloser
    {
        SNDFILE* F;
        ~TCloser() { sf_close(F); }
    } closer{file};
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG) {
        *Error = QStringLiteral("not an MP3 stream");
        return TDecodeResult::NotMp3;
    }
    // MP3 has these rates only (MPEG 1, 2 and 2.5).
    if (info.samplerate < 8000 || info.samplerate > 48000 || info.channels < 1 || info.channels > 2) {
        *Error = QStringLiteral("sample rate %1, %2 channels").arg(info.samplerate).arg(info.channels);
        return TDecodeResult::NotMp3;
    }
    // Widened before multiplying, so the product is 64-bit: 60 s at 44100 Hz is 2646000 frames.
    const sf_count_t maxFrames = sf_count_t(MaxSeconds) * info.samplerate;
    // A length the header gives can be refused before decoding. SF_COUNT_MAX stands for an unknown
    // length, which passes here and is held to the limit by the count in the loop.
    if (info.frames > maxFrames && info.frames != SF_COUNT_MAX) {
        *Error = QStringLiteral("longer than %1 s").arg(MaxSeconds);
        return TDecodeResult::TooLong;
    }
    const int channels = info.channels;
    std::vector<float> mono;
    // The reservation is kept between 0 and maxFrames, so an unknown or wrong length cannot ask
    // for more memory than the longest permitted recording needs.
    mono.reserve(size_t(std::min<sf_count_t>(std::max<sf_count_t>(info.frames, 0), maxFrames)));
    std::vector<float> block(size_t(4096 * channels));
    for (int round = 0;; ++round) {
        // Asked before the first block and then every 64 blocks, that is 262144 frames or about 6
        // s of sound at 44100 Hz, so a departed client frees its worker soon.
        if (Cancel && round % 64 == 0 && Cancel()) {
            *Error = QStringLiteral("cancelled");
            return TDecodeResult::Cancelled;
        }
        const sf_count_t frames = sf_readf_float(file, block.data(), 4096);
        if (frames <= 0)
            break;
        // Checked before the block is added: mono never grows past maxFrames, whatever length the
        // header gave.
        if (sf_count_t(mono.size()) + frames > maxFrames) {
            *Error = QStringLiteral("longer than %1 s").arg(MaxSeconds);
            return TDecodeResult::TooLong;
        }
        for (sf_count_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += block[size_t(f * channels + c)];
            // The mean, not the sum, keeps two full-scale channels within the range of one.
            mono.push_back(sum / float(channels));
        }
    }
    // Linear interpolation to 16 kHz (the recorder already writes 16 kHz, so this is
    // normally a copy).
    const double step = double(info.samplerate) / 16000.0;
    // At 44100 Hz step is 2.75625, so 44100 frames become 16000 samples; at 8000 Hz it is 0.5 and
    // 8000 frames become 16000. Without frames the count is 0 and the loop, which needs a last
    // frame, is not entered.
    const size_t outCount = mono.empty() ? 0 : size_t(double(mono.size()) / step);
    Samples->reserve(outCount);
    for (size_t i = 0; i < outCount; ++i) {
        const double pos = double(i) * step;
        const size_t a = size_t(pos);
        // The last position can lie beyond the last frame: 8000 frames at 8000 Hz end at position
        // 7999.5, where a and b are both 7999.
        const size_t b = qMin(a + 1, mono.size() - 1);
        const double frac = pos - double(a);
        const double v = mono[a] * (1 - frac) + mono[b] * frac;
        // Decoded MP3 can overshoot full scale. Clamping comes before the cast because a double
        // outside int16_t's range has no defined conversion: 1.2 becomes 32767.
        Samples->push_back(int16_t(qBound(-32768.0, v * 32767.0, 32767.0)));
    }
    return TDecodeResult::Ok;
}

// Bounds what a text may cost the scorer before it is queued. Status and Why are written only on
// refusal, ready for the error reply.
bool CheckEvalText(const QByteArray& Mode, const QByteArray& Text, const TEvalLimits& Limits, int* Status,
                   QString* Why)
{
    const QString text = QString::fromUtf8(Text);
    if (text.size() > Limits.MaxTextChars) {
        *Status = 413;
        *Why = QStringLiteral("text longer than %1 characters").arg(Limits.MaxTextChars);
        return false;
    }
    // The longest word: letters (of any script), digits and apostrophes in a row.
    int run = 0;
    for (const QChar c : text) {
        // Marks count too, so a combining accent does not split a word. Any other character starts
        // again from 0: "don't stop" has runs of 5 and 4.
        run = c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('\'') || c == QChar(0x2019) ? run + 1 : 0;
        if (run > Limits.MaxWordChars) {
            *Status = 400;
            *Why = QStringLiteral("a word longer than %1 letters").arg(Limits.MaxWordChars);
            return false;
        }
    }
    // Pieces: the lines of a passage or a choice (between the two characters backslash
    // and n), the alternatives of an open answer's grammar or reference.
    const qsizetype lines = Text.count("\\n") + 1;
    // Three lines with one "|" among them make 4 pieces, and an empty text counts as one. Counting
    // in the raw bytes works because UTF-8 has no ASCII byte inside a longer character.
    const qsizetype pieces = lines + Text.count('|');
    if (pieces > Limits.MaxPieces) {
        *Status = 413;
        *Why = QStringLiteral("more than %1 pieces").arg(Limits.MaxPieces);
        return false;
    }
    // In this mode each line is an option, so the lines have a limit of their own besides that for
    // pieces.
    if (Mode == "H" && lines > Limits.MaxOptions) {
        *Status = 413;
        *Why = QStringLiteral("more than %1 options").arg(Limits.MaxOptions);
        return false;
    }
    return true;
}

// ---- the service ----------------------------------------------------------------

namespace {

QByteArray ErrorBody(int Id, const QString& Text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("errId"), Id}, {QStringLiteral("error"), Text}})
        .toJson(QJsonDocument::Compact);
}

// Name must be given in lower case, since only the line's own name is lowered. The first match
// wins, trimming drops the "\r" left by the split, and a missing header gives an empty value,
// which callers treat as a failed check.
QByteArray HeaderValue(const QByteArray& Head, const QByteArray& Name)
{
    for (const QByteArray& line : Head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == Name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Constant-time comparison of the key.
bool SameKey(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    // Differences are collected over the whole key instead of stopping at the first, so the time
    // taken does not tell where two keys part.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= static_cast<unsigned char>(A[i] ^ B[i]);
    return diff == 0;
}

const char* ReasonOf(int Status)
{
    switch (Status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Internal Server Error";
    }
}

// An IPv4 client seen through an IPv6 socket has a mapped address; it gets the same key as over
// IPv4, so both count towards one limit per address.
QString AddressKey(const QHostAddress& Address)
{
    bool V4 = false;
    const quint32 Ip4 = Address.toIPv4Address(&V4);
    return V4 ? QHostAddress(Ip4).toString() : Address.toString();
}

// Bounds what is held for a client that never sends the blank line ending its header.
constexpr qsizetype MaxHeadBytes = 16 * 1024;
constexpr int SweepMs = 1000;

} // namespace

// Made in OnNewConnection and freed when its socket is destroyed. Code that runs later must not
// keep a pointer to it; workers hold a copy of Gone instead, which lives on by itself.
struct TCloudEvalService::TConnection
{
    QTcpSocket* Socket = nullptr;
    QString PeerKey;
    QByteArray Data;
    // Opened runs from the start and bounds the whole request; LastRead restarts with each arrival
    // and bounds a silence.
    QElapsedTimer Opened;
    QElapsedTimer LastRead;
    bool Taken = false;  // the whole request is in; now it is answered
    // Set when the client goes: a worker that has not started its evaluation drops it.
    std::shared_ptr<std::atomic<bool>> Gone = std::make_shared<std::atomic<bool>>(false);
};

TCloudEvalService::TCloudEvalService(const QByteArray& AppKey, TEvalScorer Scorer, QObject* Parent)
    : QObject(Parent), FAppKey(AppKey), FScorer(std::move(Scorer))
{
    FPool = new QThreadPool(this);
    FPool->setMaxThreadCount(FLimits.Workers);
}

TCloudEvalService::~TCloudEvalService()
{
    // Order matters: the flags make running decodes stop at their next check, clear() drops what
    // has not started, and waitForDone() then waits for the rest, because workers post their
    // answers through this object.
    for (TConnection* c : FConnections)
        c->Gone->store(true);
    FPool->clear();
    FPool->waitForDone();
}

void TCloudEvalService::SetLimits(const TEvalLimits& Limits)
{
    FLimits = Limits;
    // At least one worker, as a pool without threads would leave requests queued for good. Running
    // evaluations keep the audio limit copied when they were queued.
    FPool->setMaxThreadCount(qMax(1, Limits.Workers));
}

bool TCloudEvalService::Listen(const QHostAddress& Address, quint16 Port, QString* Error)
{
    // With port 0 the system picks a free one, which Port() then tells. The sweep starts only once
    // listening has succeeded.
    FServer = new QTcpServer(this);
    if (!FServer->listen(Address, Port)) {
        if (Error)
            *Error = FServer->errorString();
        return false;
    }
    connect(FServer, &QTcpServer::newConnection, this, &TCloudEvalService::OnNewConnection);
    FSweep = new QTimer(this);
    FSweep->setInterval(SweepMs);
    connect(FSweep, &QTimer::timeout, this, &TCloudEvalService::Sweep);
    FSweep->start();
    return true;
}

quint16 TCloudEvalService::Port() const
{
    return FServer ? FServer->serverPort() : 0;
}

bool TCloudEvalService::SetFault(const QString& Fault)
{
    bool ok = Fault == QLatin1String("none") || Fault == QLatin1String("500") || Fault == QLatin1String("garbage");
    // "delay:500" passes with its number of milliseconds, "delay:" or "delay:x" does not. An
    // unknown fault returns false and leaves the current one in force.
    if (Fault.startsWith(QLatin1String("delay:")))
        Fault.mid(6).toInt(&ok);
    if (ok) {
        QMutexLocker lock(&FMutex);
        FFault = Fault;
    }
    return ok;
}

void TCloudEvalService::OnNewConnection()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        const QString key = AddressKey(socket->peerAddress());
        // Beyond either limit the socket is dropped without a reply and gets no TConnection, so
        // the counts stay untouched.
        if (FConnections.size() >= FLimits.MaxConnections || FPerAddress.value(key) >= FLimits.MaxConnectionsPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* c = new TConnection;
        c->Socket = socket;
        c->PeerKey = key;
        c->Opened.start();
        c->LastRead.start();
        FConnections.append(c);
        ++FPerAddress[key];
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { Read(c); });
        connect(socket, &QTcpSocket::disconnected, this, [c] { c->Gone->store(true); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The one place where a connection leaves the list and is freed. By now the socket is
        // being destroyed, so c->Socket must not be used here. Addresses whose count reaches 0 are
        // removed, or the table would grow with each new client.
        connect(socket, &QObject::destroyed, this, [this, c] {
            c->Gone->store(true);
            FConnections.removeOne(c);
            if (--FPerAddress[c->PeerKey] <= 0)
                FPerAddress.remove(c->PeerKey);
            delete c;
        });
    }
}

void TCloudEvalService::Sweep()
{
    const QList<TConnection*> all = FConnections;
    for (TConnection* c : all) {
        // A taken request is waiting for its evaluation, not for its client, so neither clock
        // applies.
        if (c->Taken || c->Socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // The idle limit alone would let a client that sends a byte now and then stay; the limit
        // on the whole request ends that.
        if (c->Opened.elapsed() > FLimits.RequestMs || c->LastRead.elapsed() > FLimits.IdleMs)
            Reply(c, 408, ErrorBody(408, QStringLiteral("request not finished in time")));
    }
}

void TCloudEvalService::Read(TConnection* C)
{
    if (C->Taken) {
        C->Socket->readAll(); // one request per connection
        return;
    }
    C->LastRead.restart();
    try {
        C->Data.append(C->Socket->readAll());
        const qsizetype end = C->Data.indexOf("\r\n\r\n");
        // Two cases: no end of header yet though too much has come, or an end found beyond the
        // limit.
        if ((end < 0 && C->Data.size() > MaxHeadBytes) || end > MaxHeadBytes)
            return Reply(C, 431, ErrorBody(431, QStringLiteral("header too large")));
        if (end < 0)
            return;
        const QByteArray head = C->Data.left(end);
        bool ok = false;
        const qint64 length = HeaderValue(head, "content-length").toLongLong(&ok);
        if (!ok || length < 0)
            return Reply(C, 400, ErrorBody(400, QStringLiteral("Content-Length required")));
        // Too large a request is refused from its header, before its body is taken in.
        if (length > FLimits.MaxRequestBytes)
            return Reply(C, 413, ErrorBody(413, QStringLiteral("request too large")));
        // The 4 is the blank line's "\r\n\r\n": with the header ending at 200 and a length of
        // 1000, the request is complete at 1204 bytes. Until then the next readyRead comes back
        // here.
        if (C->Data.size() - end - 4 < length)
            return;
        // Set before Handle, so that the sweep leaves the request alone while it is queued and
        // later bytes are discarded.
        C->Taken = true;
        const QByteArray body = C->Data.mid(end + 4, length);
        C->Data.clear();
        Handle(C, head, body);
    } catch (const std::exception& e) {
        // Out of memory or the like: this request fails, the service goes on.
        C->Data.clear();
        Reply(C, 500, ErrorBody(500, QString::fromUtf8(e.what())));
    }
}

// Runs in the service's thread and ends either in an error reply or in one queued evaluation. The
// checks go from cheap to costly; decoding the voice is left to the worker.
void TCloudEvalService::Handle(TConnection* C, const QByteArray& Head, const QByteArray& Body)
{
    const QList<QByteArray> requestLine = Head.left(Head.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2 || requestLine[0] != "POST" || requestLine[1] != "/eval/mp3")
        return Reply(C, 404, ErrorBody(404, QStringLiteral("not found")));
    // Without a configured key every request is refused, rather than an empty key being accepted.
    if (FAppKey.isEmpty() || !SameKey(HeaderValue(Head, "appkey"), FAppKey))
        return Reply(C, 401, ErrorBody(401, QStringLiteral("bad appkey")));
    QList<TFormPart> parts;
    const QByteArray boundary = FormDataBoundary(HeaderValue(Head, "content-type"));
    if (boundary.isEmpty() || !ParseFormData(Body, boundary, &parts))
        return Reply(C, 400, ErrorBody(400, QStringLiteral("not a form")));
    QByteArray text, mode, voice;
    bool hasText = false, hasVoice = false;
    // Unknown parts are ignored, and of parts with the same name the last one counts. The voice is
    // taken as raw bytes, while text and mode are decoded from quoted-printable.
    for (const TFormPart& part : parts) {
        if (part.Name == "text") {
            text = DecodeQuotedPrintable(part.Data);
            hasText = true;
        } else if (part.Name == "mode") {
            mode = DecodeQuotedPrintable(part.Data).trimmed();
        } else if (part.Name == "voice") {
            voice = part.Data;
            hasVoice = true;
        }
    }
    if (!hasText || !hasVoice)
        return Reply(C, 400, ErrorBody(400, QStringLiteral("text and voice are required")));
    int status = 0;
    QString why;
    if (!CheckEvalText(mode, text, FLimits, &status, &why))
        return Reply(C, status, ErrorBody(status, why));

    QString fault;
    {
        // Copied once under the lock, so the request keeps one fault from here to its answer even
        // if SetFault is called meanwhile.
        QMutexLocker lock(&FMutex);
        fault = FFault;
    }
    if (fault == QLatin1String("500"))
        return Reply(C, 500, ErrorBody(500, QStringLiteral("server error")));
    // Counts evaluations queued but not yet begun; those being worked on are bounded by the pool's
    // thread count.
    if (FWaiting >= FLimits.MaxWaiting)
        return Reply(C, 503, ErrorBody(503, QStringLiteral("too many evaluations waiting; try again")));

    ++FWaiting;
    // Becomes null when the socket is destroyed, which tells a late answer that nobody is left to
    // receive it.
    QPointer<QTcpSocket> guard(C->Socket);
    const std::shared_ptr<std::atomic<bool>> gone = C->Gone;
    const int maxSeconds = FLimits.MaxAudioSeconds;
    // Each task has its own copy, yet with more than one worker the copies run at the same time,
    // so whatever they share must stand that.
    TEvalScorer scorer = FScorer;
    // Told from the worker; the service waits for its workers before it goes.
    auto answer = [this, guard, fault](int status, const QByteArray& reply, bool taken) {
        // Queued into the service's thread, where FWaiting, the list and the sockets may be
        // touched. A call with taken false lowers the count, and status 0 means there is nothing
        // to send.
        QMetaObject::invokeMethod(this, [this, guard, status, reply, fault, taken] {
            if (!taken)
                --FWaiting;
            if (!guard || status == 0)
                return;
            TConnection* c = nullptr;
            // Found again by its socket instead of captured, since the connection may have been
            // freed during the evaluation.
            for (TConnection* x : FConnections)
                if (x->Socket == guard.data())
                    c = x;
            if (!c)
                return;
            const int delay = fault.startsWith(QLatin1String("delay:")) ? fault.mid(6).toInt() : 0;
            // The socket is the timer's context, so the delayed reply is dropped if the socket
            // goes first. The connection is looked up anew once the delay is over.
            if (delay > 0)
                QTimer::singleShot(delay, guard.data(), [this, guard, status, reply] {
                    for (TConnection* x : FConnections)
                        if (guard && x->Socket == guard.data())
                            return Reply(x, status, reply);
                });
            else
                Reply(c, status, reply);
        }, Qt::QueuedConnection);
    };
    FPool->start([answer, gone, scorer, text, mode, voice, fault, maxSeconds] {
        // Taken by a worker: it no longer waits.
        answer(0, {}, false);
        int status = 200;
        QByteArray reply;
        try {
            // Returning without an answer is fine here: the count was already lowered by the call
            // above.
            if (gone->load())
                return; // the client gave up while it waited: nobody to answer
            std::vector<int16_t> samples;
            QString error;
            switch (DecodeMp3(voice, maxSeconds, &samples, &error, [gone] { return gone->load(); })) {
            case TDecodeResult::Ok:
                // The scorer's string is the reply body as it stands, sent with status 200.
                reply = QByteArray::fromStdString(scorer(mode.toStdString(), text.toStdString(), samples));
                break;
            case TDecodeResult::NotMp3:
                status = 400;
                reply = ErrorBody(400, QStringLiteral("voice: ") + error);
                break;
            case TDecodeResult::TooLong:
                status = 413;
                reply = ErrorBody(413, QStringLiteral("voice: ") + error);
                break;
            case TDecodeResult::Cancelled:
                return;
            }
        } catch (const std::bad_alloc&) {
            // 503 rather than 500: memory may be free again later, so the client can try again.
            status = 503;
            reply = ErrorBody(503, QStringLiteral("out of memory"));
        } catch (const std::exception& e) {
            status = 500;
            reply = ErrorBody(500, QString::fromUtf8(e.what()));
        } catch (...) {
            // Catches whatever else the scorer throws, because an exception leaving a pool thread
            // would end the program.
            status = 500;
            reply = ErrorBody(500, QStringLiteral("evaluation failed"));
        }
        if (status == 200 && fault == QLatin1String("garbage"))
            reply = "<html><body>upstream error</body></html>";
        answer(status, reply, true);
    });
}

void TCloudEvalService::Reply(TConnection* C, int Status, const QByteArray& Body)
{
    // Stops further reading and keeps the sweep from answering a second time while the socket is
    // closing.
    C->Taken = true;
    if (C->Socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(Status) + ' ' + ReasonOf(Status)
                            + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                            + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n";
    C->Socket->write(head + Body);
    // Closes only after the pending bytes are written. The disconnected signal then sets Gone and
    // has the socket deleted, which frees the connection.
    C->Socket->disconnectFromHost();
}
