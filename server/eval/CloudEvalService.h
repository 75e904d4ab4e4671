#pragma once
// vocendo-server's cloud evaluator: "POST /eval/mp3" with a multipart form of
// quoted-printable "text" and "mode" and an MP3 "voice", the "appkey" header checked
// against the evaluator key of the server's settings. The MP3 is decoded to 16 kHz mono
// samples and handed with the mode letter and the text to the scorer, whose "lines"
// reply is the answer.
//
// What it takes is bounded (TEvalLimits): connections in all and per address, the time a
// request may take to arrive, its size, MP3 only (what the client sends), the text's
// length, its longest word, its options and the recording's length. Input over a limit
// is answered 413 (too much) or 400 (malformed) before it reaches the scorer.
//
// Threads: the object serves on the thread it lives on; scoring runs on a few worker
// threads of its own, so a long evaluation never stops the listener nor the evaluations
// of others. A request waits for a worker in a bounded queue (503 when it is full), and
// one whose client has gone by the time a worker takes it is dropped. Nothing a request
// brings makes anything throw out of the service: every failure is an answer. SetFault
// may be called from any thread.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QThreadPool;
class QTimer;

// The bounds of the cloud evaluator; the defaults are the program's.
struct TEvalLimits
{
    int MaxConnections = 128;
    int MaxConnectionsPerAddress = 32;   // a school's pupils share one address
    qint64 RequestMs = 60 * 1000;        // from the connection to the last byte of the request
    qint64 IdleMs = 15 * 1000;           // no byte of an unfinished request
    qsizetype MaxRequestBytes = 8 * 1024 * 1024;
    int MaxTextChars = 20000;            // the longest passage, with room to spare
    int MaxWordChars = 64;               // letters, digits and apostrophes in a row
    int MaxPieces = 200;                 // lines of a passage, alternatives of an answer
    int MaxOptions = 26;                 // a choice's options
    int MaxAudioSeconds = 190;           // the longest recording (180 s) with a margin
    int Workers = 3;
    int MaxWaiting = 12;                 // requests waiting for a worker
};

// The scorer's face: mode letter, text, 16 kHz mono samples -> the reply JSON text.
using TEvalScorer =
    std::function<std::string(const std::string& Mode, const std::string& Text, const std::vector<int16_t>& Samples)>;

// Standard quoted-printable decoding (soft line breaks removed, "=XX" decoded); any other
// byte, a malformed escape included, is kept as it is.
QByteArray DecodeQuotedPrintable(const QByteArray& Bytes);
// What DecodeMp3 found.
enum class TDecodeResult
{
    Ok,
    NotMp3,     // not an MP3 stream, or one libsndfile cannot read
    TooLong,    // longer than the limit
    Cancelled   // Cancel said so
};
// Decodes an MP3 file's bytes to 16 kHz mono 16-bit samples, at most MaxSeconds of them.
// Cancel (may be empty) is asked now and then whether to go on.
TDecodeResult DecodeMp3(const QByteArray& Bytes, int MaxSeconds, std::vector<int16_t>* Samples, QString* Error,
                        const std::function<bool()>& Cancel = {});
// Whether a posted text (decoded) is within the limits for Mode; false with the HTTP
// status (413 or 400) and the reason.
bool CheckEvalText(const QByteArray& Mode, const QByteArray& Text, const TEvalLimits& Limits, int* Status,
                   QString* Why);

class TCloudEvalService : public QObject
{
public:
    // AppKey: the only key accepted; an empty key accepts nothing.
    TCloudEvalService(const QByteArray& AppKey, TEvalScorer Scorer, QObject* Parent = nullptr);
    ~TCloudEvalService() override;

    // Before Listen.
    void SetLimits(const TEvalLimits& Limits);
    bool Listen(const QHostAddress& Address, quint16 Port, QString* Error);
    quint16 Port() const;

    // Faults for tests of the client: "none", "500" (answer 500), "garbage" (answer 200
    // with a body that is not JSON), "delay:MS" (hold the answer MS milliseconds).
    // False for anything else.
    bool SetFault(const QString& Fault);

private:
    struct TConnection;
    void OnNewConnection();
    void Read(TConnection* C);
    void Handle(TConnection* C, const QByteArray& Head, const QByteArray& Body);
    void Reply(TConnection* C, int Status, const QByteArray& Body);
    void Sweep();

    QByteArray FAppKey;
    TEvalScorer FScorer;
    TEvalLimits FLimits;
    QTcpServer* FServer = nullptr;
    QThreadPool* FPool = nullptr;
    QTimer* FSweep = nullptr;
    QList<TConnection*> FConnections;
    QHash<QString, int> FPerAddress;
    int FWaiting = 0;  // requests queued and not yet taken by a worker
    mutable QMutex FMutex;
    QString FFault = QStringLiteral("none");
};
