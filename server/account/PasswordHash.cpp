#include "PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>

// SHA-256's own context functions, which OpenSSL 3 marks as deprecated in favour of its
// provider calls: those cost more than the hash itself at 32 bytes a call.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>
#include <stdexcept>

namespace PasswordHash
{
namespace
{
constexpr int KeyBytes = 32;
constexpr int BlockBytes = 64;

// PBKDF2-HMAC-SHA256 (RFC 8018) for a key of one hash's length, the only one stored.
// The hash runs on every login, 60000 rounds of two hashes: HMAC's inner and outer
// states after the padded password are worked out once and copied for every round, so a
// round costs two SHA-256 blocks and nothing else (OpenSSL's PKCS5_PBKDF2_HMAC goes
// through its provider layer on every call and takes three to four times as long for
// the same bytes). The cost stays; the logins wait less.
QByteArray Derive(const QString& Password, const QByteArray& Salt, int Iterations)
{
    static_assert(KeyBytes == SHA256_DIGEST_LENGTH, "one block of PBKDF2's output");
    if (Iterations < 1)
        return {};
    const QByteArray Utf8 = Password.toUtf8();
    unsigned char Key[BlockBytes] = {};
    if (Utf8.size() > BlockBytes)
        SHA256(reinterpret_cast<const unsigned char*>(Utf8.constData()), size_t(Utf8.size()), Key);
    else
        std::memcpy(Key, Utf8.constData(), size_t(Utf8.size()));
    unsigned char Pad[BlockBytes];
    SHA256_CTX Inner, Outer, Ctx;
    for (int i = 0; i < BlockBytes; ++i)
        Pad[i] = Key[i] ^ 0x36;
    SHA256_Init(&Inner);
    SHA256_Update(&Inner, Pad, BlockBytes);
    for (int i = 0; i < BlockBytes; ++i)
        Pad[i] = Key[i] ^ 0x5c;
    SHA256_Init(&Outer);
    SHA256_Update(&Outer, Pad, BlockBytes);
    OPENSSL_cleanse(Key, sizeof Key);
    OPENSSL_cleanse(Pad, sizeof Pad);

    // U1 = HMAC(P, S || INT(1)); Ui = HMAC(P, Ui-1); the key is U1 ^ U2 ^ ... ^ Uc.
    unsigned char U[KeyBytes];
    const unsigned char BlockIndex[4] = {0, 0, 0, 1};
    Ctx = Inner;
    SHA256_Update(&Ctx, Salt.constData(), size_t(Salt.size()));
    SHA256_Update(&Ctx, BlockIndex, sizeof BlockIndex);
    SHA256_Final(U, &Ctx);
    Ctx = Outer;
    SHA256_Update(&Ctx, U, KeyBytes);
    SHA256_Final(U, &Ctx);
    QByteArray Result(reinterpret_cast<const char*>(U), KeyBytes);
    unsigned char* Out = reinterpret_cast<unsigned char*>(Result.data());
    for (int Round = 1; Round < Iterations; ++Round)
    {
        Ctx = Inner;
        SHA256_Update(&Ctx, U, KeyBytes);
        SHA256_Final(U, &Ctx);
        Ctx = Outer;
        SHA256_Update(&Ctx, U, KeyBytes);
        SHA256_Final(U, &Ctx);
        for (int i = 0; i < KeyBytes; ++i)
            Out[i] ^= U[i];
    }
    OPENSSL_cleanse(&Inner, sizeof Inner);
    OPENSSL_cleanse(&Outer, sizeof Outer);
    OPENSSL_cleanse(&Ctx, sizeof Ctx);
    OPENSSL_cleanse(U, sizeof U);
    return Result;
}
}

QString Make(const QString& Password, int Iterations)
{
    QByteArray Salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(Salt.data()), Salt.size() / 4);
    const QByteArray Key = Derive(Password, Salt, Iterations);
    if (Key.isEmpty())
        throw std::runtime_error("PBKDF2 failed"); // the slow-work runner answers it as an internal error
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(Iterations)
        .arg(QString::fromLatin1(Salt.toBase64()), QString::fromLatin1(Key.toBase64()));
}

bool Verify(const QString& Password, const QString& Stored)
{
    const QStringList Parts = Stored.split(QLatin1Char('$'));
    if (Parts.size() != 4 || Parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool Ok = false;
    const int Iterations = Parts[1].toInt(&Ok);
    if (!Ok || Iterations < MinIterations || Iterations > MaxIterations)
        return false;
    const QByteArray Salt = QByteArray::fromBase64(Parts[2].toLatin1());
    const QByteArray Expected = QByteArray::fromBase64(Parts[3].toLatin1());
    const QByteArray Actual = Derive(Password, Salt, Iterations);
    return !Expected.isEmpty() && ConstantTimeEqual(Actual, Expected);
}

bool ConstantTimeEqual(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    unsigned char Diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        Diff |= static_cast<unsigned char>(A[i] ^ B[i]);
    return Diff == 0;
}
}
