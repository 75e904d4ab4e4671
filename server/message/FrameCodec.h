#pragma once
// The wire framing of the message service: a UTF-8 JSON text followed by "$_", nothing
// else. Pure functions, so they are tested with tables and fed random bytes.

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace FrameCodec
{
inline constexpr char EndMark[] = "$_";

enum class TTakeResult
{
    Ok,        // zero or more frames taken; any rest waits for more bytes
    Oversized  // a frame (finished or not) is longer than the cap; the stream is unusable
};

// Takes every complete frame (without its "$_") off the front of Buffer and appends it to
// Frames. Bytes after the last "$_" stay in Buffer. Chunking does not matter: the end mark
// is searched in the accumulated bytes, so "$" and "_" may arrive in different reads.
TTakeResult TakeFrames(QByteArray& Buffer, QList<QByteArray>& Frames, qsizetype MaxFrameBytes);

// Compact JSON of Object with every "$" written as \u0024 (so "$_" can never appear
// inside a message), followed by "$_".
QByteArray EncodeFrame(const QJsonObject& Object);

// Parses one frame as a JSON object. False (and Error set) when it is not one.
bool DecodeFrame(const QByteArray& Frame, QJsonObject& Object, QString* Error = nullptr);
}
