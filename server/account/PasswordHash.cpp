#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash
{
namespace
{
constexpr int KeyBytes = 32;

QByteArray Derive(const QString& Password, const QByteArray& Salt, int Iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, Password.toUtf8(), Salt,
                                              Iterations, KeyBytes);
}
}

QString Make(const QString& Password, int Iterations)
{
    QByteArray Salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(Salt.data()), Salt.size() / 4);
    const QByteArray Key = Derive(Password, Salt, Iterations);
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
    if (Expected.size() != Actual.size() || Expected.isEmpty())
        return false;
    // Compare every byte so the time taken says nothing about where they differ.
    unsigned char Diff = 0;
    for (qsizetype i = 0; i < Actual.size(); ++i)
        Diff |= static_cast<unsigned char>(Actual[i] ^ Expected[i]);
    return Diff == 0;
}
}
