#pragma once
// An ini file the way the program's settings files are written: "[Section]" lines,
// "Key=Value" lines, comments starting with ";" or "#". Values are taken as written
// (no quoting or escapes, so ";" and "," may appear in a value); sections and keys
// are matched without regard to case. Writing keeps comments and the order of lines.

#include "FundoraGlobal.h"

#include <QStringList>

class FUNDORA_EXPORT TIniFile
{
public:
    TIniFile() = default;
    // Reads the file; a missing file gives an empty ini (Exists() is then false).
    explicit TIniFile(const QString& FileName);
    // An ini held in memory (from an archive entry, say); UpdateFile is not for it.
    static TIniFile FromBytes(const QByteArray& Bytes);
    // The whole ini as UTF-8 text, CR LF line ends.
    QByteArray ToBytes() const;

    bool Exists() const { return FExists; }
    QString FileName() const { return FFileName; }

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default = {}) const;
    int ReadInteger(const QString& Section, const QString& Key, int Default) const;
    // "1", "true" and "yes" are true, "0", "false" and "no" false; anything else the default.
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;

    // Every "Section/Key" of the file, in file order.
    QStringList Keys() const;

    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int Value);
    // Written as "1" or "0".
    void WriteBool(const QString& Section, const QString& Key, bool Value);

    // Removes a section with all its keys.
    void EraseSection(const QString& Section);

    // Writes the file (atomically: a crash never leaves half a file). False on failure.
    bool UpdateFile() const;

private:
    void Parse(const QByteArray& Bytes);
    int FindSection(const QString& Section) const;
    int FindKey(const QString& Section, const QString& Key) const;

    QString FFileName;
    QStringList FLines;
    bool FExists = false;
};
