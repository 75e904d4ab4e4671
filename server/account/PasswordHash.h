#pragma once
// Stored passwords: PBKDF2-HMAC-SHA256 with a random salt per password, written as
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>", never the password itself.

#include <QByteArray>
#include <QString>

namespace PasswordHash
{
// The cost of new hashes. Kept per hash, so it can be changed without breaking old ones:
// vocendo-server takes its cost from its settings, with this as the default.
inline constexpr int DefaultIterations = 60000;
// The costs a hash may name; a stored hash naming more is refused rather than worked out
// for minutes.
inline constexpr int MinIterations = 1;
inline constexpr int MaxIterations = 10000000;

QString Make(const QString& Password, int Iterations);
bool Verify(const QString& Password, const QString& Stored);
// Whether A and B hold the same bytes, in a time that says nothing about where they differ.
bool ConstantTimeEqual(const QByteArray& A, const QByteArray& B);
}
