#pragma once
// What every request handler of vocendo-server reads and writes: ids and texts from a
// request, success and refusal replies, and the error codes all modules share.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

namespace ServerJson
{
// Error codes every module uses; a module's own codes start at 1001.
enum : int
{
    ecBadRequest = 400,
    ecNoSession = 401,
    ecForbidden = 403,
    ecNotFound = 404,
    ecTooLarge = 413,
    ecInternal = 500,
    ecBusy = 503,
};

inline QJsonObject Ok()
{
    return QJsonObject{{QStringLiteral("errorCode"), 0}};
}

// A refusal: the message service adds "apiCode" (request code + 1) as to every reply.
inline QJsonObject Refuse(int Code, const QString& Text)
{
    return QJsonObject{{QStringLiteral("errorCode"), Code}, {QStringLiteral("errorText"), Text}};
}

// Ids are 64-bit: they arrive as JSON numbers or as text; anything else reads as 0.
inline qint64 Int64Of(const QJsonObject& O, const QString& Key)
{
    const QJsonValue V = O.value(Key);
    if (V.isString())
        return V.toString().trimmed().toLongLong();
    // Beyond 2^53 a JSON number is no longer an exact integer (and beyond 2^63 the cast
    // would be undefined): such ids and codes read as 0, which nothing accepts.
    if (V.isDouble() && std::abs(V.toDouble()) < 9.0e15)
        return static_cast<qint64>(V.toDouble());
    return 0;
}

// A text value; a number reads as its decimal digits.
inline QString TextOf(const QJsonObject& O, const QString& Key)
{
    const QJsonValue V = O.value(Key);
    if (V.isDouble())
        return QString::number(static_cast<qint64>(V.toDouble()));
    return V.toString();
}

inline int ErrorCodeOf(const QJsonObject& Reply)
{
    return static_cast<int>(Int64Of(Reply, QStringLiteral("errorCode")));
}
}
