/*
 * Turns durations, page counts, free texts, server times and refusals into the strings the pages
 * show or send, and reads server times back. WireText and the two LocalText functions convert line
 * breaks in opposite directions. The time readers share ReadUsual, which checks one fixed layout
 * by position, and hand what it turns down to Qt's format parser. Nothing here keeps state between
 * calls.
 */
#include "TeacherText.h"

#include "JsonText.h"
#include "TeacherConst.h"

QString GetTimeString(int Seconds)
{
    const int minutes = Seconds / 60;
    // Hours do not roll over into days and zero parts are still written: 90000 gives "25h0m0s".
    return QString::number(minutes / 60) + QLatin1Char('h') + QString::number(minutes % 60) + QLatin1Char('m') +
           QString::number(Seconds % 60) + QLatin1Char('s');
}

QString ShortestNumber(double Value)
{
    return GeneralNumberText(Value);
}

int PageCountOf(int Count, int PerPage)
{
    if (Count <= 0 || PerPage <= 0)
        return 0;
    // Rounds up in whole numbers: 21 rows at 10 a page give 30 / 10 = 3, while 20 rows give 29 /
    // 10 = 2.
    return (Count + PerPage - 1) / PerPage;
}

QString PageLabel(int Page, int Pages)
{
    if (Pages <= 0)
        return QStringLiteral("0/0");
    return QString::number(Page) + QLatin1Char('/') + QString::number(Pages);
}

QString WireText(const QString& Text)
{
    QString out = Text;
    // The pair goes first; otherwise the lone CR step below would make two breaks out of one CR
    // LF.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Replaced first, then trimmed, as the pages send it: a break at either end stays.
    out.replace(QLatin1Char('\n'), QLatin1String("\\r\\n"));
    return out.trimmed();
}

QString WireTextSingleQuoted(const QString& Text)
{
    QString out = WireText(Text);
    out.replace(QLatin1Char('"'), QLatin1Char('\''));
    return out;
}

QString LocalText(const QString& Text)
{
    QString out = Text;
    // The kind of break the text had before WireText is not recovered: CR LF, LF and CR all come
    // back as LF.
    out.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    return out;
}

QString LocalTextCrlf(const QString& Text)
{
    QString out = Text;
    out.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    return out;
}

namespace {

const QString ServerTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The digits of Text at [From, From + Count); -1 when one of them is no digit.
int Digits(const QString& Text, int From, int Count)
{
    int Value = 0;
    for (int i = From; i < From + Count; ++i) {
        const QChar C = Text.at(i);
        if (C < QLatin1Char('0') || C > QLatin1Char('9'))
            return -1;
        Value = Value * 10 + (C.unicode() - '0');
    }
    return Value;
}

// The usual form, exactly: "yyyy-MM-dd" and, when WithTime, " HH:mm:ss" after it.
bool ReadUsual(const QString& Text, bool WithTime, QDate* Date, QTime* Time)
{
    // The length is tested first, so every fixed position read below lies inside the text.
    if (Text.size() != (WithTime ? 19 : 10) || Text.at(4) != QLatin1Char('-') || Text.at(7) != QLatin1Char('-'))
        return false;
    *Date = QDate(Digits(Text, 0, 4), Digits(Text, 5, 2), Digits(Text, 8, 2));
    if (!Date->isValid())
        return false;
    if (!WithTime)
        return true;
    if (Text.at(10) != QLatin1Char(' ') || Text.at(13) != QLatin1Char(':') || Text.at(16) != QLatin1Char(':'))
        return false;
    const int H = Digits(Text, 11, 2), M = Digits(Text, 14, 2), S = Digits(Text, 17, 2);
    // Catches both a non-digit (-1) and a value out of range, such as hour 24.
    if (H < 0 || M < 0 || S < 0 || !QTime::isValid(H, M, S))
        return false;
    *Time = QTime(H, M, S);
    return true;
}

} // namespace

QDateTime ReadServerTime(const QString& Text)
{
    QDate D;
    QTime T;
    if (ReadUsual(Text, true, &D, &T))
        return QDateTime(D, T);
    // Any other spelling is left to Qt's parser, which decides as before.
    return QDateTime::fromString(Text, ServerTimeFormat);
}

QDate ReadServerDate(const QString& Text)
{
    QDate D;
    QTime T;
    // A text shorter than ten characters is kept whole, fails the length test in ReadUsual and
    // goes to Qt's parser.
    const QString Day = Text.left(10);
    if (ReadUsual(Day, false, &D, &T))
        return D;
    return QDate::fromString(Day, QStringLiteral("yyyy-MM-dd"));
}

QString CardTime(const QString& Text)
{
    QDate D;
    QTime T;
    // Builds the text straight from the parts, dropping the seconds: "2024-03-05 09:07:30" becomes
    // "2024/03/05 09:07".
    if (ReadUsual(Text, true, &D, &T))
        return QString::asprintf("%04d/%02d/%02d %02d:%02d", D.year(), D.month(), D.day(), T.hour(), T.minute());
    const QDateTime Read = QDateTime::fromString(Text, ServerTimeFormat);
    return Read.isValid() ? Read.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : Text;
}

QString RefusalText(int ReplyCode, const QString& ErrorText)
{
    if (ReplyCode == TeacherCode::ExtendHomeworkReply)
        return ErrorText;
    return QString::number(ReplyCode) + QLatin1String(" Error;") + ErrorText;
}
