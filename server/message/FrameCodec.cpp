#include "FrameCodec.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace FrameCodec
{
TTakeResult TakeFrames(QByteArray& Buffer, QList<QByteArray>& Frames, qsizetype MaxFrameBytes)
{
    qsizetype Start = 0;
    for (;;)
    {
        const qsizetype End = Buffer.indexOf(EndMark, Start);
        if (End < 0)
            break;
        if (End - Start > MaxFrameBytes)
        {
            Buffer.clear();
            return TTakeResult::Oversized;
        }
        Frames.append(Buffer.mid(Start, End - Start));
        Start = End + 2;
    }
    Buffer.remove(0, Start);
    // An unfinished frame may still end with the "$" of its mark, hence the one byte.
    if (Buffer.size() > MaxFrameBytes + 1)
    {
        Buffer.clear();
        return TTakeResult::Oversized;
    }
    return TTakeResult::Ok;
}

QByteArray EncodeFrame(const QJsonObject& Object)
{
    // In compact JSON a "$" can only stand inside a string, where \u0024 means the same.
    QByteArray Text = QJsonDocument(Object).toJson(QJsonDocument::Compact);
    Text.replace("$", "\\u0024");
    Text.append(EndMark);
    return Text;
}

bool DecodeFrame(const QByteArray& Frame, QJsonObject& Object, QString* Error)
{
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(Frame, &Parse);
    if (Parse.error != QJsonParseError::NoError || !Doc.isObject())
    {
        if (Error)
            *Error = Parse.error != QJsonParseError::NoError ? Parse.errorString()
                                                             : QStringLiteral("not a JSON object");
        return false;
    }
    Object = Doc.object();
    return true;
}
}
