#include "TeacherText.h"

#include "JsonText.h"
#include "TeacherConst.h"

QString GetTimeString(int Seconds)
{
    const int minutes = Seconds / 60;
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
    out.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    return out;
}

QString LocalTextCrlf(const QString& Text)
{
    QString out = Text;
    out.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    return out;
}

QString RefusalText(int ReplyCode, const QString& ErrorText)
{
    if (ReplyCode == TeacherCode::ExtendHomeworkReply)
        return ErrorText;
    return QString::number(ReplyCode) + QLatin1String(" Error;") + ErrorText;
}
