/*
 * Holds an ini file as a plain list of text lines and rescans that list on each lookup, with no
 * separate index of sections or keys. Parse fills the list from disk or from memory; FindSection
 * and FindKey turn names into line numbers, and the readers and writers work on those lines. Such
 * a number holds only until a line is inserted or erased. Edits stay in memory until UpdateFile
 * writes the list out.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool IsComment(const QString& line)
{
    return line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
}

// Expects a trimmed line. The name is set only on a match, which lets Keys carry the current
// section across other lines.
bool IsSectionLine(const QString& line, QString* name = nullptr)
{
    if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = line.mid(1, line.size() - 2).trimmed();
    return true;
}

// Splits "Key=Value"; false for lines that are not key lines.
bool SplitKeyLine(const QString& line, QString* key, QString* value)
{
    if (line.isEmpty() || IsComment(line))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    // A line without "=" or with nothing before it is no key line. Only the first "=" splits:
    // "Url=a=b" gives key "Url" and value "a=b".
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

TIniFile::TIniFile(const QString& FileName)
    : FFileName(FileName)
{
    QFile f(FileName);
    // A file that exists but can't be opened counts as missing too.
    if (!f.open(QIODevice::ReadOnly))
        return;
    FExists = true;
    Parse(f.readAll());
}

TIniFile TIniFile::FromBytes(const QByteArray& Bytes)
{
    TIniFile ini;
    ini.FExists = true;
    ini.Parse(Bytes);
    return ini;
}

void TIniFile::Parse(const QByteArray& Bytes)
{
    QString text = QString::fromUtf8(Bytes);
    // A byte order mark left here would keep a first "[Section]" line from starting with "[".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FLines = text.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one extra empty item; kept, it would add a blank
    // line with every load and save.
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
}

QByteArray TIniFile::ToBytes() const
{
    return (FLines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

int TIniFile::FindSection(const QString& Section) const
{
    QString name;
    for (int i = 0; i < FLines.size(); ++i) {
        // The first match wins, so keys under a repeated header of the same name are not found.
        if (IsSectionLine(FLines[i].trimmed(), &name) && name.compare(Section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TIniFile::FindKey(const QString& Section, const QString& Key) const
{
    const int start = FindSection(Section);
    if (start < 0)
        return -1;
    QString key;
    for (int i = start + 1; i < FLines.size(); ++i) {
        const QString line = FLines[i].trimmed();
        // The next header ends the search, so an equal key in a later section is never returned.
        if (IsSectionLine(line))
            break;
        if (SplitKeyLine(line, &key, nullptr) && key.compare(Key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return FindSection(Section) >= 0;
}

void TIniFile::EraseSection(const QString& Section)
{
    const int start = FindSection(Section);
    if (start < 0)
        return;
    int end = start + 1;
    // Comments and blank lines up to the next header go too, even those meant for that header.
    while (end < FLines.size() && !IsSectionLine(FLines[end].trimmed()))
        ++end;
    FLines.erase(FLines.begin() + start, FLines.begin() + end);
}

bool TIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    return FindKey(Section, Key) >= 0;
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const int i = FindKey(Section, Key);
    // The default stands in only for an absent key; "Key=" reads as an empty string.
    if (i < 0)
        return Default;
    QString key, value;
    SplitKeyLine(FLines[i].trimmed(), &key, &value);
    return value;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const
{
    bool ok = false;
    const int n = ReadString(Section, Key).toInt(&ok);
    // Empty text, "12abc" and numbers outside the int range all give the default.
    return ok ? n : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    const QString v = ReadString(Section, Key).toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no"))
        return false;
    return Default;
}

QStringList TIniFile::Keys() const
{
    QStringList keys;
    QString section, key;
    for (const QString& raw : FLines) {
        const QString line = raw.trimmed();
        if (IsSectionLine(line, &section))
            continue;
        if (SplitKeyLine(line, &key, nullptr))
            keys << section + QLatin1Char('/') + key;
    }
    return keys;
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    // A value is one line.
    QString value = Value;
    // A line break left in the value would become a separate line at the next Parse. CR LF turns
    // into two spaces.
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = Key + QLatin1Char('=') + value;

    const int existing = FindKey(Section, Key);
    if (existing >= 0) {
        FLines[existing] = line;
        return;
    }
    int section = FindSection(Section);
    if (section < 0) {
        if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
            FLines << QString();
        FLines << QLatin1Char('[') + Section + QLatin1Char(']') << line;
        return;
    }
    // After the last key line of the section.
    int at = section + 1;
    QString key;
    for (int i = section + 1; i < FLines.size(); ++i) {
        const QString l = FLines[i].trimmed();
        if (IsSectionLine(l))
            break;
        // With the header at 3, keys at 4 and 5 and a blank line at 6, the new line goes in at 6,
        // above the blank. A section without keys gets it right below its header.
        if (SplitKeyLine(l, &key, nullptr))
            at = i + 1;
    }
    FLines.insert(at, line);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::UpdateFile() const
{
    if (FFileName.isEmpty())
        return false;
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A failed write needs no check here, since QSaveFile remembers it and commit then returns
    // false, leaving the old file in place. Lines end in LF, even if the file was read with CR LF.
    f.write((FLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return f.commit();
}
