// The frame splitter and writer of the message service, and the stored password form.

#include "FrameCodec.h"
#include "PasswordHash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <openssl/evp.h>

using FrameCodec::TTakeResult;

namespace
{
// Feeds bytes to the frame splitter in pieces, as reads from a socket might bring them, and checks
// that whole frames come out while an unfinished tail stays in the buffer. TakeFrames adds
// finished frames to a list and removes them, with their "$_" mark, from a buffer that the caller
// keeps between reads. EncodeFrame and DecodeFrame turn a JSON object into such a frame and back.
// The PasswordHash tests cover a stored text of four fields parted by "$": scheme, cost, salt and
// key, the last two in base64.
struct TSplitCase
{
    const char* Name;
    QList<QByteArray> Chunks;
    QList<QByteArray> Frames;
    QByteArray Rest;
};

TEST(FrameCodec, SplitsWhateverTheChunking)
{
    // In "ab$$_" the mark is found at index 3, so the frame is the three bytes before it, "ab$".
    const TSplitCase Cases[] = {
        {"one frame", {"{\"a\":1}$_"}, {"{\"a\":1}"}, ""},
        {"two frames in one read", {"{\"a\":1}$_{\"b\":2}$_"}, {"{\"a\":1}", "{\"b\":2}"}, ""},
        {"mark split between $ and _", {"{\"a\":1}$", "_"}, {"{\"a\":1}"}, ""},
        {"byte by byte", {"{", "}", "$", "_"}, {"{}"}, ""},
        {"frame and a half", {"{\"a\":1}$_{\"b\""}, {"{\"a\":1}"}, "{\"b\""},
        {"a lone $ inside", {"{\"a\":\"x$y\"}$_"}, {"{\"a\":\"x$y\"}"}, ""},
        {"$$_ ends at the second $", {"ab$$_"}, {"ab$"}, ""},
        {"empty frame", {"$_"}, {""}, ""},
        {"no mark yet", {"{\"a\":1}"}, {}, "{\"a\":1}"},
    };
    for (const TSplitCase& Case : Cases)
    {
        // Buffer and Frames live through all chunks of a case, which is how a mark whose two bytes
        // arrive apart is still found.
        QByteArray Buffer;
        QList<QByteArray> Frames;
        for (const QByteArray& Chunk : Case.Chunks)
        {
            Buffer.append(Chunk);
            ASSERT_EQ(FrameCodec::TakeFrames(Buffer, Frames, 1024), TTakeResult::Ok) << Case.Name;
        }
        // An empty frame counts as a frame: "$_" alone must give a list with one empty entry, not
        // an empty list.
        EXPECT_EQ(Frames, Case.Frames) << Case.Name;
        EXPECT_EQ(Buffer, Case.Rest) << Case.Name;
    }
}

TEST(FrameCodec, RefusesFramesOverTheCap)
{
    // Shared by all the calls below, so the last comparison also shows that the oversized frames
    // added nothing.
    QList<QByteArray> Frames;
    // The mark is there, but the 11 bytes before it exceed the cap of 10.
    QByteArray Finished = QByteArray(11, 'x') + "$_";
    EXPECT_EQ(FrameCodec::TakeFrames(Finished, Frames, 10), TTakeResult::Oversized);
    // With a cap of 10, at most 11 bytes can wait without a mark: 10 of the frame and a first "$".
    // Twelve can no longer become a frame that fits.
    QByteArray Unfinished(12, 'x');
    EXPECT_EQ(FrameCodec::TakeFrames(Unfinished, Frames, 10), TTakeResult::Oversized);
    // A frame of exactly the cap, still waiting for its "_", is fine.
    QByteArray AtCap = QByteArray(10, 'x') + "$";
    EXPECT_EQ(FrameCodec::TakeFrames(AtCap, Frames, 10), TTakeResult::Ok);
    AtCap.append('_');
    EXPECT_EQ(FrameCodec::TakeFrames(AtCap, Frames, 10), TTakeResult::Ok);
    EXPECT_EQ(Frames, QList<QByteArray>{QByteArray(10, 'x')});
}

TEST(FrameCodec, DollarInsideAStringNeverEndsTheFrame)
{
    // The mark stands in a value and in a key, so both have to be escaped.
    const QJsonObject Message{{"apiCode", 18}, {"signature", "cost $_5 and $$__"}, {"$_key", "v"}};
    const QByteArray Wire = FrameCodec::EncodeFrame(Message);
    ASSERT_TRUE(Wire.endsWith("$_"));
    EXPECT_EQ(Wire.indexOf("$_"), Wire.size() - 2);
    // The one "$" left belongs to the closing mark; those of the message are written in another
    // form that DecodeFrame turns back.
    EXPECT_EQ(Wire.count('$'), 1);

    QByteArray Buffer = Wire;
    QList<QByteArray> Frames;
    ASSERT_EQ(FrameCodec::TakeFrames(Buffer, Frames, 1024), TTakeResult::Ok);
    ASSERT_EQ(Frames.size(), 1);
    QJsonObject Back;
    ASSERT_TRUE(FrameCodec::DecodeFrame(Frames[0], Back));
    EXPECT_EQ(Back, Message);
}

TEST(FrameCodec, DecodeRefusesWhatIsNotAnObject)
{
    // In turn: valid JSON that is an array, plain text, no bytes, an object cut short, and bytes
    // that are not UTF-8.
    for (const QByteArray& Text : {QByteArray("[1,2]"), QByteArray("nonsense"), QByteArray(""), QByteArray("{\"a\":"),
                                  QByteArray("\xff\xfe{}")})
    {
        QJsonObject O;
        QString Error;
        EXPECT_FALSE(FrameCodec::DecodeFrame(Text, O, &Error)) << Text.toStdString();
        EXPECT_FALSE(Error.isEmpty());
    }
}

// Random frames cut at random places give back exactly the frames; random bytes never
// break the splitter (it either keeps them or reports an oversized frame).
TEST(FrameCodec, RandomChunkingAndRandomBytes)
{
    // The fixed seed makes every run use the same data, so a failure can be repeated.
    QRandomGenerator Random(20261217);
    for (int Round = 0; Round < 300; ++Round)
    {
        QList<QByteArray> Sent;
        QByteArray Stream;
        // The upper bound is excluded, so this gives 1 to 7 frames.
        const int Count = Random.bounded(1, 8);
        for (int i = 0; i < Count; ++i)
        {
            QString Text;
            for (int n = Random.bounded(0, 40); n > 0; --n)
                Text.append(QChar(u"ab$_\\\"{}中文 "[Random.bounded(0, 13)]));
            const QByteArray Wire = FrameCodec::EncodeFrame({{"apiCode", i + 1}, {"text", Text}});
            // Cuts off the two bytes of the mark, since TakeFrames returns frames without it.
            Sent.append(Wire.left(Wire.size() - 2));
            Stream.append(Wire);
        }
        QByteArray Buffer;
        QList<QByteArray> Frames;
        for (qsizetype At = 0; At < Stream.size();)
        {
            // Pieces of 1 to 8 bytes often cut a mark in two. The last piece may reach past the
            // end: mid() shortens it, and At then ends the loop.
            const qsizetype Take = Random.bounded(1, 9);
            Buffer.append(Stream.mid(At, Take));
            At += Take;
            ASSERT_EQ(FrameCodec::TakeFrames(Buffer, Frames, 4096), TTakeResult::Ok);
        }
        EXPECT_EQ(Frames, Sent);
        EXPECT_TRUE(Buffer.isEmpty());
    }

    for (int Round = 0; Round < 2000; ++Round)
    {
        QByteArray Buffer;
        QList<QByteArray> Frames;
        for (int Reads = Random.bounded(1, 6); Reads > 0; --Reads)
        {
            QByteArray Chunk(Random.bounded(0, 200), '\0');
            // About one byte in four is drawn from "$_{" so that marks turn up often; the others
            // can be any value from 0 to 255.
            for (char& C : Chunk)
                C = static_cast<char>(Random.bounded(0, 4) == 0 ? "$_{"[Random.bounded(0, 3)] : Random.bounded(0, 256));
            Buffer.append(Chunk);
            // An oversized result leaves the buffer empty, so the next read starts anew.
            if (FrameCodec::TakeFrames(Buffer, Frames, 128) == TTakeResult::Oversized)
                EXPECT_TRUE(Buffer.isEmpty());
            else
                EXPECT_LE(Buffer.size(), 129);
            for (const QByteArray& F : Frames)
            {
                EXPECT_FALSE(F.contains("$_"));
                QJsonObject O;
                // The result does not matter here; decoding random bytes just has to return.
                FrameCodec::DecodeFrame(F, O);
            }
            Frames.clear();
        }
    }
}

TEST(PasswordHash, SaltedAndVerified)
{
    // Verify takes the salt from the stored text, so both texts fit the password although they
    // differ.
    const QString A = PasswordHash::Make("study123", 1000);
    const QString B = PasswordHash::Make("study123", 1000);
    EXPECT_NE(A, B) << "each hash has its own salt";
    EXPECT_FALSE(A.contains("study123"));
    EXPECT_TRUE(PasswordHash::Verify("study123", A));
    EXPECT_FALSE(PasswordHash::Verify("study124", A));
    EXPECT_FALSE(PasswordHash::Verify("", A));
    // A stored text without fields, with a cost that is no number, with another scheme or with
    // empty salt and key is refused like a wrong password.
    for (const char* Broken : {"", "study123", "pbkdf2-sha256$x$aa$bb", "md5$1$a$b", "pbkdf2-sha256$1000$$"})
        EXPECT_FALSE(PasswordHash::Verify("study123", Broken)) << Broken;
}

// A hash names the cost it was made at, so hashes of every cost verify side by side; the
// cost written is the one that was worked: the same key under another cost does not pass.
TEST(PasswordHash, EachHashCarriesItsOwnCost)
{
    for (int Cost : {1, 7, 1000, 4321})
    {
        const QString Hash = PasswordHash::Make("study123", Cost);
        EXPECT_TRUE(Hash.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(Cost))) << Hash.toStdString();
        EXPECT_TRUE(PasswordHash::Verify("study123", Hash)) << Cost;
        QStringList Parts = Hash.split('$');
        // Field 1 is the cost. A key worked out at cost 7 is offered as cost 8, gives another
        // result and is refused.
        Parts[1] = QString::number(Cost + 1);
        EXPECT_FALSE(PasswordHash::Verify("study123", Parts.join('$'))) << Cost;
    }
    // section('$', 2) keeps the salt and key of a valid hash, so the cost is the one field out of
    // range.
    const QString Huge = QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::MaxIterations + 1)
                         + PasswordHash::Make("study123", 1).section('$', 2);
    EXPECT_FALSE(PasswordHash::Verify("study123", Huge)) << "a cost beyond the cap is refused, not worked out";
}

// The key a stored hash holds is PBKDF2-HMAC-SHA256 as everyone computes it: the
// published vectors, and OpenSSL's own PBKDF2 for passwords on both sides of the 64
// bytes where HMAC hashes the key first, Chinese ones and an empty one.
TEST(PasswordHash, KeysAreStandardPbkdf2)
{
    // Base64 contains no "$", so neither salt nor key can upset the split into fields.
    auto Stored = [](int Cost, const QByteArray& Salt, const QByteArray& Key) {
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(Cost)
            .arg(QString::fromLatin1(Salt.toBase64()), QString::fromLatin1(Key.toBase64()));
    };
    // RFC 7914, section 11 (the first 32 bytes of each key).
    EXPECT_TRUE(PasswordHash::Verify(
        "passwd", Stored(1, "salt", QByteArray::fromHex("55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"))));
    EXPECT_TRUE(PasswordHash::Verify(
        "Password",
        Stored(80000, "NaCl", QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"))));

    // The sizes that count are UTF-8 bytes: the six Chinese characters take 18, and the 30
    // characters of the last entry take 90, which is over 64.
    const QString Passwords[] = {"", "study123", QString(63, 'p'), QString(64, 'p'), QString(65, 'p'),
                                 QString(200, 'q'), QStringLiteral("口语练习密码"), QString(30, QChar(0x53e3))};
    for (const QString& Password : Passwords)
        for (int Cost : {1, 2, 1000})
        {
            const QByteArray Utf8 = Password.toUtf8();
            const QByteArray Salt = QByteArray::number(Cost) + "-salt-of-sixteen";
            QByteArray Key(32, '\0');
            ASSERT_EQ(PKCS5_PBKDF2_HMAC(Utf8.constData(), int(Utf8.size()),
                                        reinterpret_cast<const unsigned char*>(Salt.constData()), int(Salt.size()), Cost,
                                        EVP_sha256(), int(Key.size()), reinterpret_cast<unsigned char*>(Key.data())),
                      1);
            EXPECT_TRUE(PasswordHash::Verify(Password, Stored(Cost, Salt, Key)))
                << Utf8.size() << " bytes, cost " << Cost;
            // One flipped bit in the key must be enough to refuse the password.
            Key[0] = char(Key[0] ^ 1);
            EXPECT_FALSE(PasswordHash::Verify(Password, Stored(Cost, Salt, Key)));
        }
}
}
