#pragma once
// Stored passwords: PBKDF2-HMAC-SHA256 with a random salt per password, written as
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>", never the password itself.

#include <QByteArray>
#include <QString>

namespace PasswordHash
{
// The cost of new hashes. Kept per hash, so it can be raised without breaking old ones.
inline constexpr int DefaultIterations = 60000;

QString Make(const QString& Password, int Iterations = DefaultIterations);
bool Verify(const QString& Password, const QString& Stored);
// Whether A and B hold the same bytes, in a time that says nothing about where they differ.
bool ConstantTimeEqual(const QByteArray& A, const QByteArray& B);
}
