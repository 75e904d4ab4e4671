// The two multipart writers: the exact bytes they produce, the size they report, and
// what they refuse.

#include "IdMultipartFormDataSkegn.h"
#include "MyIdMultipartFormData.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the whole body in small pieces, as an HTTP client does.
QByteArray ReadInPieces(QIODevice& Stream, int Piece)
{
    QByteArray out;
    QByteArray buf(Piece, '\0');
    for (;;) {
        // A read may return fewer bytes than asked for, so just the n bytes received are appended.
        // Zero or a negative count ends the loop.
        const qint64 n = Stream.read(buf.data(), Piece);
        if (n <= 0)
            break;
        out.append(buf.constData(), n);
    }
    return out;
}

QString WriteFile(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    // The file is closed and flushed as f leaves scope, so the caller can open the returned path
    // at once.
    return path;
}

} // namespace

TEST(MultipartWriters, BoundaryIsPrefixAndFifteenDigitTimeStamp)
{
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream upload;
    MyIdMultipartFormData::TIdMultiPartFormDataStream evaluation;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-{8}\\d{15}$")).match(upload.Boundary()).hasMatch())
        << upload.Boundary().toStdString();
    // The two writers differ in the number of leading hyphens: 8 + 15 gives 23 characters for the
    // uploader, 27 + 15 gives 42 for the other.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-{27}\\d{15}$")).match(evaluation.Boundary()).hasMatch())
        << evaluation.Boundary().toStdString();
    EXPECT_EQ(upload.RequestContentType(), QStringLiteral("multipart/form-data; boundary=") + upload.Boundary());
}

TEST(MultipartWriters, UploaderBodyIsByteForByte)
{
    QTemporaryDir dir;
    // The length is given because the data holds a zero byte that would otherwise end it early.
    // Ten counts the nine bytes spelled out and the literal's closing zero.
    const QByteArray mp3("ID3\x03\x00\r\n\xff\xfb", 10);
    const QString path = WriteFile(dir, QStringLiteral("voice.mp3"), mp3);

    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream w;
    // A text field, a file and another text field: the body must keep the order in which they were
    // added.
    w.AddFormField(QStringLiteral("key"), QStringLiteral("goodVoice/7_a.mp3"));
    w.AddFile(QStringLiteral("file"), path, QStringLiteral("audio/mpeg"));
    w.AddFormField(QStringLiteral("late"), QStringLiteral("a=b\r\nc"));

    // The boundary holds a time stamp and differs between writers, so the expected body is built
    // from the writer's own.
    const QByteArray b = w.Boundary().toLatin1();
    const QByteArray expected =
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"key\"\r\n"
        "Content-Type: text/plain\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "goodVoice/7_a.mp3\r\n"
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"voice.mp3\"\r\n"
        "Content-Type: audio/mpeg\r\n"
        "Content-Transfer-Encoding: binary\r\n"
        "\r\n"
        + mp3 + "\r\n"
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"late\"\r\n"
        "Content-Type: text/plain\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "a=b\r\nc\r\n"   // raw: the equals sign and the line break stay as they are
        "--" + b + "--\r\n";

    // The size is asked for before anything is read, as a client needs it for the length header.
    EXPECT_EQ(w.size(), expected.size());
    // Pieces of 7 bytes end in the middle of headers, boundaries and data, so the writer has to
    // resume at any offset. The later read of 4096 takes the whole body at once.
    const QByteArray body = ReadInPieces(w, 7);
    EXPECT_EQ(body, expected);
    // Seeking to the start gives the same body again.
    ASSERT_TRUE(w.seek(0));
    EXPECT_EQ(ReadInPieces(w, 4096), expected);
}

TEST(MultipartWriters, EvaluationWriterEncodesQuotedPrintable)
{
    // The buffer is declared before the writer and so outlives it; the writer works on it through
    // a pointer.
    QBuffer voice;
    voice.setData(QByteArray("\x01\x02", 2));
    voice.open(QIODevice::ReadOnly);
    voice.seek(1); // the writer sends from position 0 whatever the position

    MyIdMultipartFormData::TIdMultiPartFormDataStream w;
    w.AddFormField(QStringLiteral("text"), QStringLiteral("a=b\r\nc"));
    w.AddFormField(QStringLiteral("voice"), QString(), QStringLiteral("x.mp3"), &voice);

    const QByteArray b = w.Boundary().toLatin1();
    // Unlike the uploader, this writer does encode the text: "a=b" becomes "a=3Db", while the line
    // break stays. No content type was passed for the voice field, so audio/mpeg follows from the
    // name x.mp3.
    const QByteArray expected =
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"text\"\r\n"
        "Content-Type: text/plain\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "a=3Db\r\nc\r\n"
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"voice\"; filename=\"x.mp3\"\r\n"
        "Content-Type: audio/mpeg\r\n"
        "Content-Transfer-Encoding: binary\r\n"
        "\r\n"
        "\x01\x02\r\n"
        "--" + b + "--\r\n";
    EXPECT_EQ(w.size(), expected.size());
    EXPECT_EQ(ReadInPieces(w, 3), expected);
    // Reading the body leaves the caller's stream at its start, not at its end.
    EXPECT_EQ(voice.pos(), 0);
}

TEST(MultipartWriters, QuotedPrintableCases)
{
    struct TCase
    {
        QByteArray In;
        // Standard is what QuotedPrintableEncode must give, Raw what RawLinesEncode must give for
        // the same input.
        QByteArray Standard;
        QByteArray Raw;
    };
    // Eighty characters pass the 76 allowed on a quoted-printable line: 75 of them and the soft
    // break "=" fill the first line, and the other 5 follow on the next. The raw form does not
    // wrap.
    const QByteArray longLine(80, 'x');
    // Both encoders turn a lone line feed into CR LF and end the text with one line end, without
    // doubling one that is already there. Only the standard form escapes a trailing blank and
    // bytes above 127.
    const TCase cases[] = {
        {"plain", "plain\r\n", "plain\r\n"},
        {"a\nb", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"line\r\n", "line\r\n", "line\r\n"},
        {"trail ", "trail=20\r\n", "trail \r\n"},
        {"\xc3\xa9", "=C3=A9\r\n", "\xc3\xa9\r\n"},
        {longLine, QByteArray(75, 'x') + "=\r\n" + QByteArray(5, 'x') + "\r\n", longLine + "\r\n"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(QuotedPrintableEncode(c.In), c.Standard) << c.In.constData();
        EXPECT_EQ(RawLinesEncode(c.In), c.Raw) << c.In.constData();
    }
}

TEST(MultipartWriters, ContentTypeRule)
{
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream w;
    TIdFormDataField& xml = w.AddFormField(QStringLiteral("a"), QStringLiteral("v"), QString(), QStringLiteral("text/xml"));
    EXPECT_EQ(xml.ContentType(), QStringLiteral("text/xml"));
    // A text type without a charset gets us-ascii. In the next case the charset is split off the
    // type and kept in its own member.
    EXPECT_EQ(xml.Charset, QStringLiteral("us-ascii"));
    TIdFormDataField& utf = w.AddFormField(QStringLiteral("b"), QStringLiteral("v"), QString(),
                                           QStringLiteral("text/plain; charset=utf-8"));
    EXPECT_EQ(utf.ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(utf.Charset, QStringLiteral("utf-8"));
    QBuffer data;
    data.open(QIODevice::ReadOnly);
    // A stream with neither type nor file name falls back to the general binary type.
    TIdFormDataField& bin = w.AddFormField(QStringLiteral("c"), QString(), QString(), &data);
    EXPECT_EQ(bin.ContentType(), QStringLiteral("application/octet-stream"));
    TIdFormDataField& named = w.AddFormField(QStringLiteral("d"), QString(), QStringLiteral("C:\\dir\\x.mp3"), &data);
    // The folder part of a Windows path is dropped, and the extension then decides the type.
    EXPECT_EQ(named.FileName(), QStringLiteral("x.mp3"));
    EXPECT_EQ(named.ContentType(), QStringLiteral("audio/mpeg"));
}

TEST(MultipartWriters, EmptyWriterHasNoBody)
{
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream w;
    // Without fields there is not even a closing boundary. Clear has to bring a used writer back
    // to that state.
    EXPECT_EQ(w.size(), 0);
    EXPECT_TRUE(w.readAll().isEmpty());
    w.AddFormField(QStringLiteral("a"), QString());
    w.Clear();
    EXPECT_EQ(w.size(), 0);
}

TEST(MultipartWriters, EmptyTextValueIsOnlyLineEnd)
{
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream w;
    w.AddFormField(QStringLiteral("a"), QString());
    const QByteArray body = w.readAll();
    // The three line ends close the last header, form the blank line after the headers and end the
    // empty value.
    EXPECT_TRUE(body.contains("quoted-printable\r\n\r\n\r\n--")) << body.constData();
    EXPECT_EQ(body.size(), w.size());
}

TEST(MultipartWriters, RefusesWhatItCannotWrite)
{
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream w;
    QObject notAStream;
    // The cast selects the stream overload, so the null pointer reaches the check under test.
    EXPECT_THROW(w.AddFormField(QStringLiteral("a"), QString(), QString(), static_cast<QIODevice*>(nullptr)),
                 EIdMultipartError);
    EXPECT_THROW(w.AddObject(QStringLiteral("a"), QString(), QString(), &notAStream), EIdMultipartError);
    EXPECT_THROW(w.AddFile(QStringLiteral("a"), QStringLiteral("/nonexistent/x.mp3")), EIdMultipartError);
    TIdFormDataField& f = w.AddFormField(QStringLiteral("a"), QStringLiteral("v"));
    EXPECT_THROW(f.SetContentTransfer(QStringLiteral("gzip")), EIdMultipartError);
    // Transfer names are matched without regard to case.
    EXPECT_NO_THROW(f.SetContentTransfer(QStringLiteral("BASE64")));
    EXPECT_THROW(f.SetHeaderEncoding(QStringLiteral("X")), EIdMultipartError);
    // The three refused additions left no half-made field behind; the one counted is f.
    EXPECT_EQ(w.FieldCount(), 1);
}

TEST(MultipartWriters, Base64AndNonAsciiNames)
{
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream w;
    TIdFormDataField& f = w.AddFormField(QStringLiteral("名"), QStringLiteral("hi"));
    f.SetContentTransfer(QStringLiteral("base64"));
    const QByteArray body = w.readAll();
    // A name outside ASCII is sent as an encoded word: its UTF-8 bytes E5 90 8D are 5ZCN in
    // Base64.
    EXPECT_TRUE(body.contains("name=\"=?UTF-8?B?5ZCN?=\"")) << body.constData();
    // "hi" encodes to aGk=, and two line ends follow it before the next boundary.
    EXPECT_TRUE(body.contains("\r\n\r\naGk=\r\n\r\n--")) << body.constData();
    EXPECT_EQ(body.size(), w.size());
}
