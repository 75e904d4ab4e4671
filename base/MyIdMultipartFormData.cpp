/*
 * Gives the shared multipart writer its boundary prefix and hands text bytes on to the common
 * quoted-printable encoder.
 */
#include "MyIdMultipartFormData.h"

namespace MyIdMultipartFormData {

TIdMultiPartFormDataStream::TIdMultiPartFormDataStream(QObject* Parent)
    : TIdMultiPartFormDataStreamBase(QStringLiteral("---------------------------"), Parent)
{
}

QByteArray TIdMultiPartFormDataStream::EncodeQuotedPrintable(const QByteArray& Bytes) const
{
    return QuotedPrintableEncode(Bytes);
}

} // namespace MyIdMultipartFormData
