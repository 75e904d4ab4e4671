#include "KeyFileName.h"

#include "tools.h"

namespace {

// File systems here take 255 bytes a name; the rest leaves room for a suffix a caller
// adds (".tmp", ".download") and is more than any key the server makes.
constexpr int MaxNameBytes = 200;

QString Refused(const QString& Key, const char* Why)
{
    // The key is shown with its control characters made visible and cut short, so a key
    // cannot write lines of its own into the log.
    QString shown = Key.left(300);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    procSaveLog(QStringLiteral("error:KeyFileName: ") + QLatin1String(Why) + QStringLiteral(";key ") + shown);
    return QString();
}

} // namespace

QString KeyFileName(const QString& Key)
{
    // A download address's query and fragment do not belong to the object's name.
    qsizetype end = 0;
    while (end < Key.size() && Key.at(end) != QLatin1Char('?') && Key.at(end) != QLatin1Char('#'))
        ++end;
    qsizetype begin = end;
    while (begin > 0 && Key.at(begin - 1) != QLatin1Char('/') && Key.at(begin - 1) != QLatin1Char('\\'))
        --begin;
    const QString name = Key.mid(begin, end - begin);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return Refused(Key, "no file name");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return Refused(Key, "control character");
    if (name.toUtf8().size() > MaxNameBytes)
        return Refused(Key, "name too long");
    return name;
}
