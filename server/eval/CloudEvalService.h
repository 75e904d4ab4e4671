#pragma once
// vocendo-server's cloud evaluator: "POST /eval/mp3" with a multipart form of
// quoted-printable "text" and "mode" and an MP3 "voice", the "appkey" header checked
// against the evaluator key of the server's settings. The MP3 is decoded to 16 kHz mono
// samples and handed with the mode letter and the text to the scorer, whose "lines"
// reply is the answer.
//
// Threads: the object serves on the thread it lives on; scoring runs on one worker
// thread of its own (the scorer serialises its calls anyway), so a long evaluation never
// stops the listener. SetFault may be called from any thread.

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QThreadPool;

// The scorer's face: mode letter, text, 16 kHz mono samples -> the reply JSON text.
using TEvalScorer =
    std::function<std::string(const std::string& Mode, const std::string& Text, const std::vector<int16_t>& Samples)>;

// Standard quoted-printable decoding (soft line breaks removed, "=XX" decoded); any other
// byte, a malformed escape included, is kept as it is.
QByteArray DecodeQuotedPrintable(const QByteArray& Bytes);
// Decodes an audio file's bytes (MP3, WAV...) to 16 kHz mono 16-bit samples; false with
// Error when libsndfile cannot read them.
bool DecodeTo16kMono(const QByteArray& Bytes, std::vector<int16_t>* Samples, QString* Error);

class TCloudEvalService : public QObject
{
public:
    // AppKey: the only key accepted; an empty key accepts nothing.
    TCloudEvalService(const QByteArray& AppKey, TEvalScorer Scorer, QObject* Parent = nullptr);
    ~TCloudEvalService() override;

    bool Listen(const QHostAddress& Address, quint16 Port, QString* Error);
    quint16 Port() const;

    // Faults for tests of the client: "none", "500" (answer 500), "garbage" (answer 200
    // with a body that is not JSON), "delay:MS" (hold the answer MS milliseconds).
    // False for anything else.
    bool SetFault(const QString& Fault);

    // Largest request accepted (bytes of head and body).
    static constexpr qsizetype MaxRequestBytes = 32 * 1024 * 1024;

private:
    struct TConnection;
    void OnNewConnection();
    void Read(QTcpSocket* Socket);
    void Handle(QTcpSocket* Socket, const QByteArray& Head, const QByteArray& Body);
    void Reply(QTcpSocket* Socket, int Status, const QByteArray& Body);

    QByteArray FAppKey;
    TEvalScorer FScorer;
    QTcpServer* FServer = nullptr;
    QThreadPool* FPool = nullptr;
    mutable QMutex FMutex;
    QString FFault = QStringLiteral("none");
};
