/*
 * Stateless helpers for rounding, dates, digests, label measuring and text clean-up. Both public
 * text-to-date functions share one regular-expression parser, and DateOrder turns a format into
 * the order of parts that parser expects. They differ on failure: one logs and gives a default
 * date, the other passes the invalid QDateTime on.
 */
#include "CommonFunction.h"

#include "tools.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <climits>
#include <cmath>

double PrecisionChange(double x)
{
    const double i = std::trunc(x);
    const double f = x - i;
    // 2.25 gives 2.5 and 2.75 gives 3. For -1.75 the fraction is -0.75, which is below 0.25, so
    // the result is -1.
    if (f < 0.25)
        return i;
    if (f < 0.75)
        return i + 0.5;
    return i + 1;
}

double RoundExFloat(double x)
{
    return PrecisionChange(x);
}

namespace {

// Parses "<a>S<b>S<c>[ <h>T<m>[T<s>[.<zzz>]]]" with the date parts in the given order.
QDateTime ParseDateTime(const QString& text, const QString& order, QChar dateSep, QChar timeSep)
{
    // Escaped because a separator such as "." would otherwise match any character.
    const QString ds = QRegularExpression::escape(QString(dateSep));
    const QString ts = QRegularExpression::escape(QString(timeSep));
    // Groups 1 to 3 are the date parts in the caller's order; 4 to 7 are hours, minutes, seconds
    // and fraction.
    const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,4})%1(\\d{1,4})%1(\\d{1,4})"
                                                  "(?:\\s+(\\d{1,2})%2(\\d{1,2})(?:%2(\\d{1,2})(?:\\.(\\d{1,3}))?)?)?\\s*$")
                                       .arg(ds, ts));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch() || order.size() != 3)
        return QDateTime();
    int y = 0, mo = 0, d = 0;
    for (int i = 0; i < 3; ++i) {
        const int v = m.captured(i + 1).toInt();
        switch (order[i].toLatin1()) {
        case 'y': y = v; break;
        case 'm': mo = v; break;
        case 'd': d = v; break;
        default: return QDateTime();
        }
    }
    const QDate date(y, mo, d);
    // A fraction is filled with zeros on the right, so ".5" means 500 ms. Parts left out are
    // captured as empty text and count as 0.
    QString ms = m.captured(7);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     ms.isEmpty() ? 0 : ms.leftJustified(3, QLatin1Char('0')).toInt());
    // The pattern checks digits, not ranges: 2023-02-30 matches it and is refused here.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// "yyyy-mm-dd" -> "ymd".
QString DateOrder(const QString& format)
{
    // "dd/mm/yyyy" gives "dmy". A format lacking one of the letters gives a shorter order, which
    // ParseDateTime refuses.
    QString order;
    for (const QChar c : format.toLower())
        if ((c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d')) && !order.contains(c))
            order += c;
    return order;
}

} // namespace

QDateTime StandardDateTime(const QString& text)
{
    const QDateTime result = ParseDateTime(text, QStringLiteral("ymd"), QLatin1Char('-'), QLatin1Char(':'));
    if (result.isValid())
        return result;
    procSaveLog(QStringLiteral("error:StandardDateTime ") + text);
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

QDateTime StrDateTimeToDateTime(const QString& text, const QString& dateFormat, const QString&, QChar dateSeparator,
                                QChar timeSeparator)
{
    return ParseDateTime(text, DateOrder(dateFormat), dateSeparator, timeSeparator);
}

QString SystemDateToStr(const QDate& date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString CalFileHash(THASHType kind, const QString& file)
{
    if (kind != MD5)
        return QString();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read error midway gives an empty result, not the digest of the part read so far.
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

float CalTextHeight(const QLabel* label)
{
    if (!label)
        return 0;
    const QMargins margins = label->contentsMargins();
    const int width = std::max(1, label->width() - margins.left() - margins.right() - 2 * label->margin());
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // The text is laid out in a rectangle of the label's inner width and a huge height, so the
    // label's present height does not limit the result.
    const QRect bounds = label->fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 2), flags, label->text());
    return float(bounds.height() + margins.top() + margins.bottom() + 2 * label->margin());
}

QString TrimEx(const QString& text)
{
    int begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    // Inside the text, characters outside 32..126 are dropped with nothing in their place, so a
    // tab between two words joins them.
    QString result;
    result.reserve(end - begin);
    for (int i = begin; i < end; ++i)
        if (text[i].unicode() >= 32 && text[i].unicode() <= 126)
            result += text[i];
    return result;
}

QString KeepBracketsWhole(const QString& text)
{
    constexpr char16_t Open = u'\u3010', Close = u'\u3011', Joiner = u'\u2060';
    QString result;
    result.reserve(text.size() + 8);
    int from = 0;
    while (from < text.size()) {
        const int open = text.indexOf(QChar(Open), from);
        const int close = open < 0 ? -1 : text.indexOf(QChar(Close), open + 1);
        if (close < 0) {
            result += QStringView(text).mid(from);
            break;
        }
        result += QStringView(text).mid(from, open - from + 1);
        for (int i = open + 1; i < close; ++i) {
            // A three-letter name gets two joiners, none beside the brackets. A low surrogate gets
            // none before it, since that would split the pair that forms one character.
            if (i > open + 1 && !text[i].isLowSurrogate())
                result += QChar(Joiner);
            result += text[i];
        }
        // The closing bracket is left for the next round, which copies it with the text that
        // follows.
        from = close;
    }
    return result;
}
