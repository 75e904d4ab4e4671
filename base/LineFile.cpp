/*
 * Saves and loads lists of text lines, where a line's position is its meaning, and flattens values
 * so that they fit on one line. SaveLineFile refuses a line with a break in it, so callers pass
 * free text through OneLineText or OneLineJson first. ReadLineFile checks size, final line end,
 * encoding and line count in turn before handing anything over.
 */
#include "LineFile.h"

#include "JsonText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Far above any score file; a bigger file is not one of ours and is not read into memory.
constexpr qint64 MaxLineFileSize = 64 * 1024 * 1024;

void SetError(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
}

bool HasLineBreak(const QString& Text)
{
    return Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('\r'));
}

} // namespace

bool SaveLineFile(const QString& FileName, const QStringList& Lines, QString* Error, bool ByteOrderMark)
{
    // Checked before the file is opened, so a refused list leaves the existing file as it was. The
    // reported line number counts from 1.
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (HasLineBreak(Lines.at(i))) {
            SetError(Error, QStringLiteral("line %1 holds a line break").arg(i + 1));
            return false;
        }
    }
    QByteArray data = ByteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& line : Lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(Error, file.errorString() + QStringLiteral(": ") + FileName);
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        SetError(Error, file.errorString() + QStringLiteral(": ") + FileName);
        file.cancelWriting();
        return false;
    }
    return true;
}

bool ReadLineFile(const QString& FileName, int LineCount, QStringList& Lines, QString* Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(Error, file.errorString() + QStringLiteral(": ") + FileName);
        return false;
    }
    if (file.size() > MaxLineFileSize) {
        SetError(Error, QStringLiteral("file too large: ") + FileName);
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetError(Error, file.errorString() + QStringLiteral(": ") + FileName);
        return false;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // An empty file, or one holding only the mark, is refused here as well.
    if (!data.endsWith('\n')) {
        SetError(Error, QStringLiteral("last line has no end (file cut off): ") + FileName);
        return false;
    }
    // Without the last LF, split gives one piece a line: "a\r\nb\r\n" yields "a\r" and "b\r", not
    // a third, empty piece.
    data.chop(1);

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() has to be asked
    // after this line.
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        SetError(Error, QStringLiteral("not UTF-8: ") + FileName);
        return false;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() != LineCount) {
        SetError(Error, QStringLiteral("%1 lines instead of %2: ").arg(lines.size()).arg(LineCount) + FileName);
        return false;
    }
    for (QString& line : lines) {
        // Just one CR belongs to the line end; another one left in the line makes the whole file
        // refused.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.contains(QLatin1Char('\r'))) {
            SetError(Error, QStringLiteral("stray line break: ") + FileName);
            return false;
        }
    }
    // Assigned only after every check, which keeps the caller's list unchanged on failure.
    Lines = lines;
    return true;
}

QString OneLineText(const QString& Text)
{
    if (!HasLineBreak(Text))
        return Text;
    QString out = Text;
    // The pair goes first; otherwise "a\r\nb" would get two blanks instead of one.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QString OneLineJson(const QString& Text)
{
    bool ok = false;
    const QString compact = JsonCompactText(Text, &ok);
    return ok ? compact : OneLineText(Text);
}
