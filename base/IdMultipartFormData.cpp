/*
 * Presents a multipart/form-data body as a readable QIODevice without building it whole in memory.
 * The Add methods store fields; Segments turns them into a list of ready byte blocks and
 * references to streams, and readData copies from that list piece by piece. The list is built at
 * the first read and kept until Restart, which adding a field, Clear and seek call. A field
 * changed through a returned reference after reading has begun therefore does not show until the
 * next restart. RequestContentType gives the header value with the boundary that the body uses.
 */
#include "IdMultipartFormData.h"

#include "Clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringEncoder>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

const QByteArray CRLF("\r\n");

bool IsAscii(const QString& Text)
{
    for (QChar c : Text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// An empty charset, or one Qt has no encoder for, falls back to UTF-8 instead of failing.
QByteArray ToCharset(const QString& Text, const QString& Charset)
{
    if (Charset.isEmpty())
        return Text.toUtf8();
    QStringEncoder encoder(Charset.toLatin1().constData());
    if (!encoder.isValid())
        return Text.toUtf8();
    return encoder.encode(Text);
}

QByteArray ToAscii(const QString& Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (QChar c : Text)
        out.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return out;
}

// Each line holds 76 characters, which is 57 bytes of input, and ends with CRLF. 100 bytes encode
// to 136 characters, hence one line of 76 and one of 60; empty input gives no line at all.
QByteArray Base64Lines(const QByteArray& Bytes)
{
    const QByteArray all = Bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < all.size(); i += 76)
        out += all.mid(i, 76) + CRLF;
    return out;
}

} // namespace

// Works line by line: an LF or CRLF in the input becomes a CRLF in the output, and what lies
// between is escaped where needed. "a=b " followed by a newline becomes "a=3Db=20" and CRLF.
QByteArray QuotedPrintableEncode(const QByteArray& Bytes)
{
    static const char Hex[] = "0123456789ABCDEF";
    QByteArray out;
    qsizetype start = 0;
    const qsizetype n = Bytes.size();
    // The test for zero lets the loop run once for empty input, which then gives a single CRLF.
    while (start < n || start == 0) {
        qsizetype end = Bytes.indexOf('\n', start);
        const bool hasEnd = end >= 0;
        if (!hasEnd)
            end = n;
        qsizetype lineEnd = end;
        // Only a CR directly before the LF belongs to the line break; a CR elsewhere is data and
        // is written as =0D.
        if (hasEnd && lineEnd > start && Bytes[lineEnd - 1] == '\r')
            --lineEnd;
        // Encode one hard line, breaking softly before 76 characters.
        QByteArray line;
        for (qsizetype i = start; i < lineEnd; ++i) {
            const uchar c = uchar(Bytes[i]);
            // A space or tab at the end of a line has to be escaped, because mail and text
            // transports may strip trailing white space.
            const bool last = i == lineEnd - 1;
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else {
                piece = "=";
                piece += Hex[c >> 4];
                piece += Hex[c & 15];
            }
            // The limit is 75 because the "=" of the soft break takes the 76th place. An escape is
            // added as one piece, so it is never split over two lines. Eighty letters give 75 and
            // "=", then the other 5.
            if (line.size() + piece.size() > 75) {
                out += line + "=" + CRLF;
                line.clear();
            }
            line += piece;
        }
        out += line + CRLF;
        // A newline at the very end closes the last line and opens no empty one, so "a" with and
        // without it encode alike.
        if (!hasEnd || end + 1 >= n)
            break;
        start = end + 1;
    }
    return out;
}

// Puts CRLF after every line and changes nothing else: no escapes and no limit on length. "a", LF,
// "b" becomes "a", CRLF, "b", CRLF. The body of the loop runs once for empty input too, giving a
// lone CRLF.
QByteArray RawLinesEncode(const QByteArray& Bytes)
{
    QByteArray out;
    qsizetype start = 0;
    const qsizetype n = Bytes.size();
    do {
        qsizetype end = Bytes.indexOf('\n', start);
        const bool hasEnd = end >= 0;
        if (!hasEnd)
            end = n;
        qsizetype lineEnd = end;
        if (hasEnd && lineEnd > start && Bytes[lineEnd - 1] == '\r')
            --lineEnd;
        out += Bytes.mid(start, lineEnd - start) + CRLF;
        if (!hasEnd)
            break;
        start = end + 1;
    } while (start < n);
    return out;
}

// ---- TIdFormDataField ----

TIdFormDataField::TIdFormDataField() = default;

TIdFormDataField::~TIdFormDataField()
{
    // A stream added without ownership stays the caller's and is left alone here.
    if (FOwnsStream)
        delete FFieldStream;
}

void TIdFormDataField::SetFileName(const QString& Name)
{
    QString bare = Name;
    // Cuts at the last separator of either style, whatever the platform, so the part header
    // carries the bare name and no local folder.
    const int cut = std::max(bare.lastIndexOf(QLatin1Char('/')), bare.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        bare = bare.mid(cut + 1);
    FFileName = bare;
}

void TIdFormDataField::SetFieldValue(const QString& Value)
{
    // A field holds either a value or a stream. Dropping the stream first, which deletes an owned
    // one, makes TextBytes the source of the part again.
    SetFieldStream(nullptr, false);
    FFieldValue = Value;
}

void TIdFormDataField::SetFieldStream(QIODevice* Stream, bool Owned)
{
    // Setting the same stream again must not delete it; that call only changes who owns it.
    if (FOwnsStream && FFieldStream != Stream)
        delete FFieldStream;
    FFieldStream = Stream;
    FOwnsStream = Stream && Owned;
    if (Stream)
        FFieldValue.clear();
}

// Splits the parameters off the type: text/plain; charset="gbk"; format=flowed leaves "text/plain;
// format=flowed" as the type and gbk in Charset. PartHeader writes the charset back, so leaving it
// in the type would send it twice.
void TIdFormDataField::SetContentType(const QString& Value)
{
    QString type = Value.trimmed();
    // With no type given it is taken from the file name, which is why the Add methods call
    // SetFileName before this.
    if (type.isEmpty())
        type = FFileName.isEmpty() ? QStringLiteral("application/octet-stream")
                                   : TIdMultiPartFormDataStreamBase::MediaTypeOf(FFileName);
    // A charset parameter belongs to the field's Charset, not to its type.
    QStringList params = type.split(QLatin1Char(';'));
    QString media = params.takeFirst().trimmed();
    QStringList kept;
    for (const QString& p : params) {
        const QString t = p.trimmed();
        if (t.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString cs = t.mid(8).trimmed();
            // The length test keeps a value made of one lone quote from counting as a quoted pair.
            if (cs.size() >= 2 && cs.startsWith(QLatin1Char('"')) && cs.endsWith(QLatin1Char('"')))
                cs = cs.mid(1, cs.size() - 2);
            Charset = cs;
        } else if (!t.isEmpty()) {
            kept << t;
        }
    }
    FContentType = kept.isEmpty() ? media : media + QStringLiteral("; ") + kept.join(QStringLiteral("; "));
    // Applies only when neither the type nor an earlier setting named a charset. The Add methods
    // set their own Charset argument afterwards, so it overrides this default.
    if (media.startsWith(QLatin1String("text/"), Qt::CaseInsensitive) && Charset.isEmpty())
        Charset = QStringLiteral("us-ascii");
}

void TIdFormDataField::SetContentTransfer(const QString& Value)
{
    static const char* const Allowed[] = {"", "7bit", "8bit", "binary", "quoted-printable", "base64"};
    for (const char* a : Allowed)
        if (Value.compare(QLatin1String(a), Qt::CaseInsensitive) == 0) {
            // Stored in the caller's spelling, so TextBytes and AppendData put it in lower case
            // before they compare.
            FContentTransfer = Value;
            return;
        }
    throw EIdMultipartError("Unsupported content transfer: " + Value.toStdString());
}

void TIdFormDataField::SetHeaderEncoding(const QString& Value)
{
    if (Value.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0
        && Value.compare(QLatin1String("Q"), Qt::CaseInsensitive) != 0)
        throw EIdMultipartError("Unsupported header encoding: " + Value.toStdString());
    // EncodeName compares with a capital "Q", so the letter has to be stored in upper case.
    FHeaderEncoding = Value.toUpper();
}

// ---- TIdMultiPartFormDataStreamBase ----

namespace {

std::function<QDateTime()>& BoundaryClock()
{
    // A local static exists from its first use, so the clock can be set from other static
    // initialisers. While it is empty the constructor takes the time from TClock.
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

void SetMultipartBoundaryClock(std::function<QDateTime()> Clock)
{
    // Affects only streams made afterwards, since a stream fixes its boundary in the constructor.
    // An empty function brings TClock back.
    BoundaryClock() = std::move(Clock);
}

TIdMultiPartFormDataStreamBase::TIdMultiPartFormDataStreamBase(const QString& BoundaryPrefix, QObject* Parent)
    : QIODevice(Parent)
{
    // Month, day, two-digit year, hour, minute, second, milliseconds: 15 digits.
    const QDateTime now = BoundaryClock() ? BoundaryClock()() : TClock::Now();
    FBoundary = BoundaryPrefix + now.toString(QStringLiteral("MMddyyhhmmsszzz"));
    // Unbuffered, so that QIODevice reads nothing ahead: FPosition then matches what the caller
    // was given, and no bytes of an old body survive a restart.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TIdMultiPartFormDataStreamBase::~TIdMultiPartFormDataStreamBase() = default;

QString TIdMultiPartFormDataStreamBase::RequestContentType() const
{
    return QStringLiteral("multipart/form-data; boundary=") + FBoundary;
}

QString TIdMultiPartFormDataStreamBase::MediaTypeOf(const QString& FileName)
{
    static const QMimeDatabase Db;
    // Goes by the name alone and does not open the file; the first match is taken when there are
    // several.
    const QList<QMimeType> types = Db.mimeTypesForFileName(FileName);
    if (types.isEmpty() || !types.first().isValid())
        return QStringLiteral("application/octet-stream");
    return types.first().name();
}

// Adds a text part. The reference returned stays valid while more fields are added, because the
// list holds pointers to the fields; Clear ends it.
TIdFormDataField& TIdMultiPartFormDataStreamBase::AddFormField(const QString& FieldName, const QString& FieldValue,
                                                              const QString& Charset, const QString& ContentType,
                                                              const QString& FileName)
{
    auto field = std::make_unique<TIdFormDataField>();
    field->FieldName = FieldName;
    field->SetFileName(FileName);
    field->SetFieldValue(FieldValue);
    if (!ContentType.isEmpty())
        field->SetContentType(ContentType);
    else
        field->SetContentTypeRaw(QStringLiteral("text/plain"));
    // Comes after the content type, so an explicit charset wins over one named in the type.
    if (!Charset.isEmpty())
        field->Charset = Charset;
    field->SetContentTransfer(QStringLiteral("quoted-printable"));
    FFields.push_back(std::move(field));
    Restart();
    return *FFields.back();
}

TIdFormDataField& TIdMultiPartFormDataStreamBase::AddFormField(const QString& FieldName, const QString& ContentType,
                                                              const QString& FileName, QIODevice* Stream,
                                                              const QString& Charset)
{
    if (!Stream)
        throw EIdMultipartError("Invalid object: no stream for field " + FieldName.toStdString());
    auto field = std::make_unique<TIdFormDataField>();
    field->FieldName = FieldName;
    field->SetFileName(FileName);
    // The field does not own this stream: the caller has to keep it alive for as long as the body
    // may be read.
    field->SetFieldStream(Stream, false);
    field->SetContentType(ContentType);
    if (!Charset.isEmpty())
        field->Charset = Charset;
    field->SetContentTransfer(QStringLiteral("binary"));
    FFields.push_back(std::move(field));
    Restart();
    return *FFields.back();
}

TIdFormDataField& TIdMultiPartFormDataStreamBase::AddFile(const QString& FieldName, const QString& FilePath,
                                                         const QString& ContentType)
{
    // The file is opened here, so one that is missing or unreadable throws while the form is being
    // filled and not in the middle of sending. Until release() below, the smart pointer closes the
    // file if something throws.
    auto file = std::make_unique<QFile>(FilePath);
    if (!file->open(QIODevice::ReadOnly))
        throw EIdMultipartError("Cannot open " + FilePath.toStdString() + ": " + file->errorString().toStdString());
    auto field = std::make_unique<TIdFormDataField>();
    field->FieldName = FieldName;
    field->SetFileName(QFileInfo(FilePath).fileName());
    // Ownership passes to the field, whose destructor deletes the file object and so closes it.
    field->SetFieldStream(file.release(), true);
    field->SetContentType(ContentType);
    field->SetContentTransfer(QStringLiteral("binary"));
    FFields.push_back(std::move(field));
    Restart();
    return *FFields.back();
}

TIdFormDataField& TIdMultiPartFormDataStreamBase::AddObject(const QString& FieldName, const QString& ContentType,
                                                           const QString& FileName, QObject* Object,
                                                           const QString& Charset)
{
    // The cast gives null for a null object as well as for one that is no QIODevice, so both end
    // in the exception.
    auto* stream = qobject_cast<QIODevice*>(Object);
    if (!stream)
        throw EIdMultipartError("Invalid object: field " + FieldName.toStdString() + " needs a stream");
    return AddFormField(FieldName, ContentType, FileName, stream, Charset);
}

void TIdMultiPartFormDataStreamBase::Clear()
{
    // Deletes the fields with the streams they own. The restart that follows is needed because the
    // cached segments still point to those streams.
    FFields.clear();
    Restart();
}

QByteArray TIdMultiPartFormDataStreamBase::EncodeName(const TIdFormDataField& Field, const QString& Name) const
{
    // Plain names go out unchanged; only a name with other characters is turned into an
    // encoded-word.
    if (IsAscii(Name))
        return Name.toLatin1();
    // RFC 2047 encoded-word in the field's header charset.
    const QString charset = Field.HeaderCharSet.isEmpty() ? QStringLiteral("UTF-8") : Field.HeaderCharSet;
    const QByteArray bytes = ToCharset(Name, charset);
    QByteArray text;
    // For "é" in UTF-8 (bytes C3 A9), Q gives =?UTF-8?Q?=C3=A9?= and B gives =?UTF-8?B?w6k=?=. In
    // Q a space becomes "_", and whatever is not a letter or digit is escaped.
    if (Field.HeaderEncoding() == QLatin1String("Q")) {
        static const char Hex[] = "0123456789ABCDEF";
        for (char ch : bytes) {
            const uchar c = uchar(ch);
            if (c == ' ')
                text += '_';
            else if (std::isalnum(c))
                text += char(c);
            else {
                text += '=';
                text += Hex[c >> 4];
                text += Hex[c & 15];
            }
        }
    } else {
        text = bytes.toBase64();
    }
    return "=?" + charset.toLatin1() + "?" + Field.HeaderEncoding().toLatin1() + "?" + text + "?=";
}

QByteArray TIdMultiPartFormDataStreamBase::PartHeader(const TIdFormDataField& Field) const
{
    // A delimiter has to stand at the start of a line. The line break before it is not written
    // here but comes from the end of the previous part's data.
    QByteArray h = "--" + FBoundary.toLatin1() + CRLF;
    h += "Content-Disposition: form-data; name=\"" + EncodeName(Field, Field.FieldName) + "\"";
    if (!Field.FileName().isEmpty())
        h += "; filename=\"" + EncodeName(Field, Field.FileName()) + "\"";
    h += CRLF;
    if (!Field.ContentType().isEmpty()) {
        h += "Content-Type: " + Field.ContentType().toLatin1();
        if (!Field.Charset.isEmpty())
            h += "; charset=\"" + Field.Charset.toLatin1() + "\"";
        h += CRLF;
    }
    if (!Field.ContentTransfer().isEmpty())
        h += "Content-Transfer-Encoding: " + Field.ContentTransfer().toLatin1() + CRLF;
    // The empty line ends the part's headers; without it the data would be read as more headers.
    h += CRLF;
    return h;
}

QByteArray TIdMultiPartFormDataStreamBase::TextBytes(const TIdFormDataField& Field) const
{
    const QString transfer = Field.ContentTransfer().toLower();
    const QString& value = Field.FieldValue();
    // An empty value still needs its line break, or the next delimiter would not start a line.
    if (value.isEmpty())
        return CRLF;
    // Without a transfer encoding, or with 7bit, the field's Charset is not used for the bytes,
    // and characters outside ASCII are sent as '?'.
    if (transfer.isEmpty() || transfer == QLatin1String("7bit"))
        return ToAscii(value) + CRLF;
    const QByteArray bytes = ToCharset(value, Field.Charset);
    // No CRLF is added here, so the encoder has to end its output with one, as
    // QuotedPrintableEncode and RawLinesEncode both do.
    if (transfer == QLatin1String("quoted-printable"))
        return EncodeQuotedPrintable(bytes);
    // The encoded lines already end with CRLF; the extra one belongs to the delimiter that
    // follows.
    if (transfer == QLatin1String("base64"))
        return Base64Lines(bytes) + CRLF;
    return bytes + CRLF; // 8bit, binary
}

void TIdMultiPartFormDataStreamBase::AppendData(const TIdFormDataField& Field, QList<TSegment>& Out) const
{
    QIODevice* stream = Field.FieldStream();
    if (!stream) {
        Out.append({TextBytes(Field), nullptr, 0});
        return;
    }
    const QString transfer = Field.ContentTransfer().toLower();
    if (transfer == QLatin1String("quoted-printable") || transfer == QLatin1String("base64")) {
        // Encoded stream parts are small (never a file upload): encode them whole.
        stream->seek(0);
        const QByteArray all = stream->readAll();
        // Leaves the stream at its start, since size() builds the segments too and so may read the
        // same stream before the sending does.
        stream->seek(0);
        Out.append({transfer == QLatin1String("base64") ? Base64Lines(all) + CRLF : EncodeQuotedPrintable(all),
                    nullptr, 0});
        return;
    }
    TSegment data;
    data.Stream = stream;
    // The length is fixed at this point. Bytes added to the stream later are not sent, and a
    // stream that has become shorter makes readData fail.
    data.Length = stream->size();
    Out.append(data);
    Out.append({CRLF, nullptr, 0});
}

// One text field and one file give six segments: header, text, header, file data, CRLF and the
// closing delimiter.
QList<TIdMultiPartFormDataStreamBase::TSegment> TIdMultiPartFormDataStreamBase::Segments() const
{
    QList<TSegment> out;
    // Without fields the body is empty, with no closing delimiter either.
    if (FFields.empty())
        return out;
    for (const auto& field : FFields) {
        out.append({PartHeader(*field), nullptr, 0});
        AppendData(*field, out);
    }
    out.append({"--" + FBoundary.toLatin1() + "--" + CRLF, nullptr, 0});
    return out;
}

void TIdMultiPartFormDataStreamBase::Restart()
{
    // Clearing this flag is what makes the next read build the segments anew from the fields as
    // they are then.
    FStarted = false;
    FSegments.clear();
    FSegment = 0;
    FSegmentPos = 0;
    FPosition = 0;
}

qint64 TIdMultiPartFormDataStreamBase::size() const
{
    qint64 total = 0;
    // Before the first read the list is built just for this sum, so encoded parts are encoded each
    // time. After it the kept list is used, and the size agrees with what is being sent.
    for (const TSegment& s : FStarted ? FSegments : Segments())
        total += s.Stream ? s.Length : s.Bytes.size();
    return total;
}

bool TIdMultiPartFormDataStreamBase::seek(qint64 Pos)
{
    if (Pos < 0)
        return false;
    Restart();
    // Sets the base class's own position to zero; FPosition is a separate count that Restart has
    // reset.
    QIODevice::seek(0);
    // Any other position: restart and skip to it.
    char buf[16384];
    // Skipping calls readData directly and throws the bytes away, so the cost grows with Pos.
    // Position 40000 takes blocks of up to 16384 bytes, the last one 7232 if the others come back
    // full.
    while (FPosition < Pos) {
        const qint64 got = readData(buf, std::min<qint64>(sizeof buf, Pos - FPosition));
        // Zero means the body ended before Pos, so seeking beyond the end fails.
        if (got <= 0)
            return false;
    }
    return QIODevice::seek(Pos);
}

bool TIdMultiPartFormDataStreamBase::atEnd() const
{
    return FPosition >= size();
}

qint64 TIdMultiPartFormDataStreamBase::bytesAvailable() const
{
    return size() - FPosition + QIODevice::bytesAvailable();
}

// Fills Data across segment borders, so one call can return the end of a header, some file data
// and the start of the next part. FSegment and FSegmentPos keep the place between calls.
qint64 TIdMultiPartFormDataStreamBase::readData(char* Data, qint64 MaxSize)
{
    if (!FStarted) {
        FSegments = Segments();
        FStarted = true;
        FSegment = 0;
        FSegmentPos = 0;
    }
    qint64 done = 0;
    while (done < MaxSize && FSegment < FSegments.size()) {
        TSegment& s = FSegments[FSegment];
        if (s.Stream) {
            // The stream may stand anywhere when its turn comes, for instance when its owner has
            // read from it.
            if (FSegmentPos == 0)
                s.Stream->seek(0);
            const qint64 want = std::min(MaxSize - done, s.Length - FSegmentPos);
            // An empty stream gives a want of zero; nothing is read, and the test on the length
            // below moves on to the next segment.
            const qint64 got = want > 0 ? s.Stream->read(Data + done, want) : 0;
            // Bytes already copied are returned first, so the caller loses none of them; a call
            // that has copied nothing reports the error as -1.
            if (got < 0)
                return done > 0 ? done : -1;
            if (got == 0 && want > 0) {
                // The stream ended before its announced size: the body cannot be sent.
                setErrorString(QStringLiteral("stream of a form field ended early"));
                return done > 0 ? done : -1;
            }
            done += got;
            FSegmentPos += got;
            FPosition += got;
            // Tested against the fixed length rather than the end of the stream, so the body keeps
            // the size that size() gives.
            if (FSegmentPos >= s.Length) {
                // Rewound so the same stream can be read from its start again.
                s.Stream->seek(0);
                ++FSegment;
                FSegmentPos = 0;
            }
        } else {
            // A block larger than the space left is sent in turns: 30 bytes into a buffer of 20
            // gives 20 now and 10 on the next call, continued from FSegmentPos.
            const qint64 n = std::min(MaxSize - done, qint64(s.Bytes.size()) - FSegmentPos);
            memcpy(Data + done, s.Bytes.constData() + FSegmentPos, size_t(n));
            done += n;
            FSegmentPos += n;
            FPosition += n;
            if (FSegmentPos >= s.Bytes.size()) {
                ++FSegment;
                FSegmentPos = 0;
            }
        }
    }
    // Zero here, for a MaxSize above zero, means that all segments have been used up.
    return done;
}
