/*
 * Converts between JSON texts and wire bytes, and cuts received bytes into frames. In
 * TFrameSplitter, Next advances FScan past a frame instead of shifting the buffer, and the
 * following Append removes the taken part. Call Next until it returns false before appending
 * again, since exceeding the limit discards complete frames not yet taken as well.
 */
#include "ServerMessage.h"

#include <QJsonDocument>
#include <QJsonParseError>

bool ReadServerMessage(const QString& Text, QJsonObject* Message)
{
    const QByteArray bytes = Text.trimmed().toUtf8();
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // For {"a":1}$_ the first parse stops at offset 7; the second sees only the object and
    // overwrites error.
    if (error.error == QJsonParseError::GarbageAtEnd && error.offset > 0)
        doc = QJsonDocument::fromJson(bytes.left(error.offset), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    if (Message)
        *Message = doc.object();
    return true;
}

QByteArray EncodeServerFrame(const QString& Text)
{
    QString text = Text;
    // Outside strings a valid JSON text has no "$", so this escapes only string content.
    text.replace(QLatin1Char('$'), QLatin1String("\\u0024"));
    return text.toUtf8() + SERVER_FRAME_END;
}

TFrameSplitter::TFrameSplitter(int MaxFrameBytes)
    : FMax(MaxFrameBytes)
{
}

bool TFrameSplitter::Append(const QByteArray& Bytes)
{
    // Drop what was taken before growing the buffer.
    if (FScan > 0) {
        FBuffer.remove(0, FScan);
        FScan = 0;
    }
    FBuffer += Bytes;
    // Only an unfinished message counts against the limit.
    const qsizetype lastEnd = FBuffer.lastIndexOf(SERVER_FRAME_END);
    // For "ab$_cde" the end is at 2 of 7 bytes, which leaves 3 open.
    const qsizetype open = lastEnd < 0 ? FBuffer.size() : FBuffer.size() - lastEnd - 2;
    if (open > FMax) {
        Clear();
        return false;
    }
    return true;
}

bool TFrameSplitter::Next(QByteArray* Frame)
{
    const qsizetype end = FBuffer.indexOf(SERVER_FRAME_END, FScan);
    if (end < 0)
        return false;
    *Frame = FBuffer.mid(FScan, end - FScan);
    FScan = end + 2;
    if (FScan == FBuffer.size()) {
        FBuffer.clear();
        FScan = 0;
    }
    return true;
}

void TFrameSplitter::Clear()
{
    FBuffer.clear();
    FScan = 0;
}
