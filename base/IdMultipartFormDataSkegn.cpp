#include "IdMultipartFormDataSkegn.h"

namespace IdMultipartFormDataSkegn {

TIdMultiPartFormDataStream::TIdMultiPartFormDataStream(QObject* Parent)
    : TIdMultiPartFormDataStreamBase(QStringLiteral("--------"), Parent)
{
}

QByteArray TIdMultiPartFormDataStream::EncodeQuotedPrintable(const QByteArray& Bytes) const
{
    // The storage expects the server-given field values byte for byte.
    return RawLinesEncode(Bytes);
}

} // namespace IdMultipartFormDataSkegn
