#pragma once
// Messages between the program and its server: UTF-8 JSON texts, each followed by the
// frame end "$_". A "$" inside a text goes out as \u0024, so "$_" never appears inside
// a message.

#include "FundoraGlobal.h"

#include <QByteArray>
#include <QJsonObject>

// The frame end.
#define SERVER_FRAME_END "$_"

// Reads a server reply or a host command as text: the first complete JSON object of
// the text; whatever follows it (such as a frame end left attached) is ignored.
// False when the text does not begin with a JSON object.
FUNDORA_EXPORT bool ReadServerMessage(const QString& Text, QJsonObject* Message);

// One message as it goes on the wire: "$" escaped, the frame end appended, UTF-8.
FUNDORA_EXPORT QByteArray EncodeServerFrame(const QString& Text);

// Cuts a byte stream into messages at every frame end, whatever the chunking: an end
// split across reads, several messages in one read, a message followed by the start
// of the next. A message that grows beyond the size limit without an end is an error.
class FUNDORA_EXPORT TFrameSplitter
{
public:
    explicit TFrameSplitter(int MaxFrameBytes = 16 * 1024 * 1024);

    // Adds received bytes. False when a message grew beyond the limit: the buffer is
    // then dropped (the stream cannot be trusted any more).
    bool Append(const QByteArray& Bytes);
    // Takes the next complete message (without its frame end). False when none.
    bool Next(QByteArray* Frame);
    // Bytes received after the last complete message.
    int Pending() const { return static_cast<int>(FBuffer.size() - FScan); }
    void Clear();

private:
    QByteArray FBuffer;
    qsizetype FScan = 0; // start of the first message not yet taken
    int FMax;
};
