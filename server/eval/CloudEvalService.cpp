#include "CloudEvalService.h"

#include "FormDataReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

// ---- decoding ---------------------------------------------------------------------

QByteArray DecodeQuotedPrintable(const QByteArray& Bytes)
{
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
        if (Bytes.mid(i + 1, 2) == "\r\n") { // soft line break
            i += 2;
            continue;
        }
        if (i + 1 < Bytes.size() && Bytes[i + 1] == '\n') {
            i += 1;
            continue;
        }
        if (i + 2 < Bytes.size() && hex(Bytes[i + 1]) >= 0 && hex(Bytes[i + 2]) >= 0) {
            out.append(char(hex(Bytes[i + 1]) * 16 + hex(Bytes[i + 2])));
            i += 2;
            continue;
        }
        out.append(c);
    }
    return out;
}

namespace {

// libsndfile reads from memory through these.
struct TMemory
{
    const QByteArray* Bytes;
    sf_count_t Pos = 0;
};

sf_count_t MemLength(void* User) { return static_cast<TMemory*>(User)->Bytes->size(); }
sf_count_t MemSeek(sf_count_t Offset, int Whence, void* User)
{
    auto* m = static_cast<TMemory*>(User);
    sf_count_t pos = Whence == SEEK_SET ? Offset : Whence == SEEK_CUR ? m->Pos + Offset : m->Bytes->size() + Offset;
    m->Pos = std::clamp<sf_count_t>(pos, 0, sf_count_t(m->Bytes->size()));
    return m->Pos;
}
sf_count_t MemRead(void* Ptr, sf_count_t Count, void* User)
{
    auto* m = static_cast<TMemory*>(User);
    const sf_count_t n = std::min<sf_count_t>(Count, sf_count_t(m->Bytes->size()) - m->Pos);
    if (n <= 0)
        return 0;
    std::memcpy(Ptr, m->Bytes->constData() + m->Pos, size_t(n));
    m->Pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* User) { return static_cast<TMemory*>(User)->Pos; }

} // namespace

bool DecodeTo16kMono(const QByteArray& Bytes, std::vector<int16_t>* Samples, QString* Error)
{
    Samples->clear();
    TMemory memory{&Bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        *Error = QString::fromUtf8(sf_strerror(nullptr));
        return false;
    }
    const int channels = qMax(1, info.channels);
    std::vector<float> mono;
    std::vector<float> block(size_t(4096 * channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(file, block.data(), 4096);
        if (frames <= 0)
            break;
        for (sf_count_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += block[size_t(f * channels + c)];
            mono.push_back(sum / float(channels));
        }
    }
    sf_close(file);
    if (info.samplerate <= 0) {
        *Error = QStringLiteral("no sample rate");
        return false;
    }
    // Linear interpolation to 16 kHz (the recorder already writes 16 kHz, so this is
    // normally a copy).
    const double step = double(info.samplerate) / 16000.0;
    const size_t outCount = mono.empty() ? 0 : size_t(double(mono.size()) / step);
    Samples->reserve(outCount);
    for (size_t i = 0; i < outCount; ++i) {
        const double pos = double(i) * step;
        const size_t a = size_t(pos);
        const size_t b = qMin(a + 1, mono.size() - 1);
        const double frac = pos - double(a);
        const double v = mono[a] * (1 - frac) + mono[b] * frac;
        Samples->push_back(int16_t(qBound(-32768.0, v * 32767.0, 32767.0)));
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
    case 413: return "Payload Too Large";
    default: return "Internal Server Error";
    }
}

} // namespace

struct TCloudEvalService::TConnection
{
    QByteArray Data;
};

TCloudEvalService::TCloudEvalService(const QByteArray& AppKey, TEvalScorer Scorer, QObject* Parent)
    : QObject(Parent), FAppKey(AppKey), FScorer(std::move(Scorer))
{
    FPool = new QThreadPool(this);
    FPool->setMaxThreadCount(1);
}

TCloudEvalService::~TCloudEvalService()
{
    FPool->waitForDone();
}

bool TCloudEvalService::Listen(const QHostAddress& Address, quint16 Port, QString* Error)
{
    FServer = new QTcpServer(this);
    if (!FServer->listen(Address, Port)) {
        if (Error)
            *Error = FServer->errorString();
        return false;
    }
    connect(FServer, &QTcpServer::newConnection, this, &TCloudEvalService::OnNewConnection);
    return true;
}

quint16 TCloudEvalService::Port() const
{
    return FServer ? FServer->serverPort() : 0;
}

bool TCloudEvalService::SetFault(const QString& Fault)
{
    bool ok = Fault == QLatin1String("none") || Fault == QLatin1String("500") || Fault == QLatin1String("garbage");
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
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        auto* data = new QByteArray;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, data] {
            data->append(socket->readAll());
            const qsizetype end = data->indexOf("\r\n\r\n");
            if (data->size() > MaxRequestBytes) {
                socket->disconnect(this);
                Reply(socket, 413, ErrorBody(413, QStringLiteral("request too large")));
                return;
            }
            if (end < 0)
                return;
            const QByteArray head = data->left(end);
            bool ok = false;
            const qint64 length = HeaderValue(head, "content-length").toLongLong(&ok);
            if (!ok || length < 0 || length > MaxRequestBytes) {
                socket->disconnect(this);
                Reply(socket, 400, ErrorBody(400, QStringLiteral("Content-Length required")));
                return;
            }
            if (data->size() - end - 4 < length)
                return;
            socket->disconnect(this);
            const QByteArray body = data->mid(end + 4, length);
            data->clear();
            Handle(socket, head, body);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [data] { delete data; });
    }
}

void TCloudEvalService::Handle(QTcpSocket* Socket, const QByteArray& Head, const QByteArray& Body)
{
    const QList<QByteArray> requestLine = Head.left(Head.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2 || requestLine[0] != "POST" || requestLine[1] != "/eval/mp3")
        return Reply(Socket, 404, ErrorBody(404, QStringLiteral("not found")));
    if (FAppKey.isEmpty() || !SameKey(HeaderValue(Head, "appkey"), FAppKey))
        return Reply(Socket, 401, ErrorBody(401, QStringLiteral("bad appkey")));
    QList<TFormPart> parts;
    const QByteArray boundary = FormDataBoundary(HeaderValue(Head, "content-type"));
    if (boundary.isEmpty() || !ParseFormData(Body, boundary, &parts))
        return Reply(Socket, 400, ErrorBody(400, QStringLiteral("not a form")));
    QByteArray text, mode, voice;
    bool hasText = false, hasVoice = false;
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
        return Reply(Socket, 400, ErrorBody(400, QStringLiteral("text and voice are required")));

    QString fault;
    {
        QMutexLocker lock(&FMutex);
        fault = FFault;
    }
    if (fault == QLatin1String("500"))
        return Reply(Socket, 500, ErrorBody(500, QStringLiteral("server error")));

    QPointer<QTcpSocket> guard(Socket);
    QPointer<TCloudEvalService> self(this);
    TEvalScorer scorer = FScorer;
    FPool->start([self, guard, scorer, text, mode, voice, fault] {
        std::vector<int16_t> samples;
        QString error;
        int status = 200;
        QByteArray reply;
        if (!DecodeTo16kMono(voice, &samples, &error)) {
            status = 400;
            reply = ErrorBody(400, QStringLiteral("voice: ") + error);
        } else {
            try {
                reply = QByteArray::fromStdString(scorer(mode.toStdString(), text.toStdString(), samples));
            } catch (const std::exception& e) {
                status = 500;
                reply = ErrorBody(500, QString::fromUtf8(e.what()));
            }
        }
        if (status == 200 && fault == QLatin1String("garbage"))
            reply = "<html><body>upstream error</body></html>";
        const int delay = fault.startsWith(QLatin1String("delay:")) ? fault.mid(6).toInt() : 0;
        QMetaObject::invokeMethod(self.data(), [self, guard, status, reply, delay] {
            if (!self || !guard)
                return;
            if (delay > 0)
                QTimer::singleShot(delay, guard.data(), [self, guard, status, reply] {
                    if (self && guard)
                        self->Reply(guard, status, reply);
                });
            else
                self->Reply(guard, status, reply);
        }, Qt::QueuedConnection);
    });
}

void TCloudEvalService::Reply(QTcpSocket* Socket, int Status, const QByteArray& Body)
{
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(Status) + ' ' + ReasonOf(Status)
                            + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                            + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n";
    Socket->write(head + Body);
    Socket->disconnectFromHost();
}
