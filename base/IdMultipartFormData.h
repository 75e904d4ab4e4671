#pragma once
// Multipart/form-data bodies (RFC 7578 in RFC 2046 framing) produced as a read-only
// stream, so an HTTP client can send a large file part without holding it in memory.
// The two writers of the system (IdMultipartFormDataSkegn.h for uploads,
// MyIdMultipartFormData.h for the evaluator) share this class and differ only in the
// boundary prefix and in what "quoted-printable" does to text.
//
// Threads: a writer is built on one thread and may then be read by one other thread
// (the uploader's worker) while nothing else touches it.

#include "FundoraGlobal.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <functional>
#include <memory>
#include <stdexcept>

// Raised for a missing stream, an object that is not a stream, and transfer or
// header encodings outside the allowed values.
class FUNDORA_EXPORT EIdMultipartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FUNDORA_EXPORT TIdFormDataField
{
public:
    TIdFormDataField();
    ~TIdFormDataField();
    TIdFormDataField(const TIdFormDataField&) = delete;
    TIdFormDataField& operator=(const TIdFormDataField&) = delete;

    QString FieldName;
    QString HeaderCharSet;   // charset of RFC 2047 encoded-words for non-ASCII names
    QString Charset;

    QString FileName() const { return FFileName; }
    // Keeps only the bare name: any folder part is dropped.
    void SetFileName(const QString& Name);

    QString FieldValue() const { return FFieldValue; }
    // A text value; drops any stream.
    void SetFieldValue(const QString& Value);

    QIODevice* FieldStream() const { return FFieldStream; }
    // The data of a stream field; clears the text value. With Owned the field deletes
    // the stream when it is destroyed or given another one.
    void SetFieldStream(QIODevice* Stream, bool Owned);
    bool CanFreeFieldStream() const { return FOwnsStream; }

    QString ContentType() const { return FContentType; }
    // An empty value becomes the file name's media type (or application/octet-stream);
    // a "charset" parameter moves into Charset; a text type without one gets "us-ascii".
    void SetContentType(const QString& Value);
    // Sets the content type as given, without the rule above.
    void SetContentTypeRaw(const QString& Value) { FContentType = Value; }

    QString ContentTransfer() const { return FContentTransfer; }
    // Empty, "7bit", "8bit", "binary", "quoted-printable" or "base64" (any case);
    // anything else raises EIdMultipartError.
    void SetContentTransfer(const QString& Value);

    QString HeaderEncoding() const { return FHeaderEncoding; }
    // "B" or "Q"; anything else raises EIdMultipartError.
    void SetHeaderEncoding(const QString& Value);

private:
    QString FFileName;
    QString FFieldValue;
    QIODevice* FFieldStream = nullptr;
    bool FOwnsStream = false;
    QString FContentType;
    QString FContentTransfer;
    QString FHeaderEncoding = QStringLiteral("B");
};

class FUNDORA_EXPORT TIdMultiPartFormDataStreamBase : public QIODevice
{
    Q_OBJECT
public:
    ~TIdMultiPartFormDataStreamBase() override;

    QString Boundary() const { return FBoundary; }
    QString RequestContentType() const;

    // A text field: content type "text/plain" unless given (then the content-type rule
    // applies), charset when given, transfer "quoted-printable".
    TIdFormDataField& AddFormField(const QString& FieldName, const QString& FieldValue,
                                   const QString& Charset = {}, const QString& ContentType = {},
                                   const QString& FileName = {});
    // A stream field the writer does not own; transfer "binary".
    TIdFormDataField& AddFormField(const QString& FieldName, const QString& ContentType,
                                   const QString& FileName, QIODevice* Stream,
                                   const QString& Charset = {});
    // Opens the file for reading and adds it as an owned stream field; throws
    // EIdMultipartError when the file cannot be opened.
    TIdFormDataField& AddFile(const QString& FieldName, const QString& FilePath,
                              const QString& ContentType = {});
    // Only a QIODevice is accepted; anything else raises EIdMultipartError.
    TIdFormDataField& AddObject(const QString& FieldName, const QString& ContentType,
                                const QString& FileName, QObject* Object,
                                const QString& Charset = {});
    void Clear();

    int FieldCount() const { return int(FFields.size()); }
    TIdFormDataField& Field(int Index) { return *FFields[size_t(Index)]; }

    // QIODevice: read-only; the size is the whole body; seeking restarts the body.
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 Pos) override;
    bool reset() override { return seek(0); }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

    // The media type registered for a file name's extension, or
    // application/octet-stream.
    static QString MediaTypeOf(const QString& FileName);

protected:
    explicit TIdMultiPartFormDataStreamBase(const QString& BoundaryPrefix, QObject* Parent);
    // What this writer's "quoted-printable" makes of a text's bytes.
    virtual QByteArray EncodeQuotedPrintable(const QByteArray& Bytes) const = 0;

    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct TSegment
    {
        QByteArray Bytes;             // written as they are, or
        QIODevice* Stream = nullptr;  // the stream's bytes from position 0
        qint64 Length = 0;
    };
    QByteArray PartHeader(const TIdFormDataField& Field) const;
    QByteArray EncodeName(const TIdFormDataField& Field, const QString& Name) const;
    QByteArray TextBytes(const TIdFormDataField& Field) const;
    void AppendData(const TIdFormDataField& Field, QList<TSegment>& Segments) const;
    QList<TSegment> Segments() const;
    void Restart();

    QString FBoundary;
    std::vector<std::unique_ptr<TIdFormDataField>> FFields;
    // Read state.
    QList<TSegment> FSegments;
    bool FStarted = false;
    int FSegment = 0;
    qint64 FSegmentPos = 0;
    qint64 FPosition = 0;
};

// The clock the boundaries' time stamps come from (local time); an empty one restores
// the system clock. For tests that check a body byte for byte.
FUNDORA_EXPORT void SetMultipartBoundaryClock(std::function<QDateTime()> Clock);

// Standard quoted-printable (RFC 2045): lines of at most 76 characters, every line
// (hard or soft) ended by CR LF.
FUNDORA_EXPORT QByteArray QuotedPrintableEncode(const QByteArray& Bytes);
// The lines of the bytes (split at CR LF or LF), each followed by CR LF, unchanged.
FUNDORA_EXPORT QByteArray RawLinesEncode(const QByteArray& Bytes);
