#include "PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

#include <stdexcept>

namespace PasswordHash
{
namespace
{
constexpr int KeyBytes = 32;

QByteArray Derive(const QString& Password, const QByteArray& Salt, int Iterations)
{
    // The hash runs on every login: OpenSSL's, several times faster than Qt's for the
    // same PBKDF2-HMAC-SHA256, so the cost stays and the logins wait less.
    const QByteArray Utf8 = Password.toUtf8();
    QByteArray Key(KeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(Utf8.constData(), int(Utf8.size()), reinterpret_cast<const unsigned char*>(Salt.constData()),
                          int(Salt.size()), Iterations, EVP_sha256(), KeyBytes,
                          reinterpret_cast<unsigned char*>(Key.data()))
        != 1)
        return {};
    return Key;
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
