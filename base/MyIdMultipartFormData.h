#pragma once
// The evaluator's multipart writer: boundary "---------------------------" + time
// stamp; text fields in standard quoted-printable.

#include "IdMultipartFormData.h"

namespace MyIdMultipartFormData {

class FUNDORA_EXPORT TIdMultiPartFormDataStream : public TIdMultiPartFormDataStreamBase
{
    Q_OBJECT
public:
    explicit TIdMultiPartFormDataStream(QObject* Parent = nullptr);

protected:
    QByteArray EncodeQuotedPrintable(const QByteArray& Bytes) const override;
};

} // namespace MyIdMultipartFormData
