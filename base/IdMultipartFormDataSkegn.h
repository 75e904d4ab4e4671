#pragma once
// The uploader's multipart writer: boundary "--------" + time stamp; text fields are
// marked quoted-printable but written raw, line by line (the storage reads them raw).

#include "IdMultipartFormData.h"

namespace IdMultipartFormDataSkegn {

class FUNDORA_EXPORT TIdMultiPartFormDataStream : public TIdMultiPartFormDataStreamBase
{
    Q_OBJECT
public:
    explicit TIdMultiPartFormDataStream(QObject* Parent = nullptr);

protected:
    QByteArray EncodeQuotedPrintable(const QByteArray& Bytes) const override;
};

} // namespace IdMultipartFormDataSkegn
