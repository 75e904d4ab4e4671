#include "JsonValues.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

qint64 JsonInt64(const QJsonObject& Object, const QString& Key, qint64 Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::Double: {
        // Integers parsed from the text keep all 64 bits; fractions are truncated.
        const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
        if (exact != std::numeric_limits<qint64>::min())
            return exact;
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return Default;
        return static_cast<qint64>(d);
    }
    case QJsonValue::String: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        return ok && std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<qint64>(d) : Default;
    }
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return Default;
    }
}

int JsonInt(const QJsonObject& Object, const QString& Key, int Default)
{
    if (!Object.contains(Key))
        return Default;
    const qint64 n = JsonInt64(Object, Key, Default);
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        return Default;
    return static_cast<int>(n);
}

double JsonDouble(const QJsonObject& Object, const QString& Key, double Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : Default;
    }
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return Default;
    }
}

QString JsonString(const QJsonObject& Object, const QString& Key, const QString& Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
        if (exact != std::numeric_limits<qint64>::min())
            return QString::number(exact);
        return QString::number(v.toDouble(), 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return Default;
    }
}

bool JsonBool(const QJsonObject& Object, const QString& Key, bool Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0;
    case QJsonValue::String: {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return Default;
    }
    default:
        return Default;
    }
}
