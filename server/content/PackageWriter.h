#pragma once
// Writes a package (a 7z archive with AES-encrypted entries and headers) so that the
// same entries give the same package contents: entries in name order, every entry with
// one fixed modification time and the same permissions, no creation or access times.
//
// Only the contents repeat, not the bytes: 7z's AES encryption draws a fresh random salt
// and IV for every archive, so two builds of one package differ byte for byte. Compare
// packages by their listing and their entries, never by their bytes.
//
// The client's archive code (SevenZip::WriteArchive) stamps entries with the time it
// stages them and takes no switches for times, so packages are written here, by the same
// rules: 7zz as a child process, the password on its standard input (never on its
// command line), -spd and "--" before names, the exit code checked, the archive written
// under a temporary name and renamed into place. The result is read back with the
// client's SevenZip::List and the password before it counts as written.

#include <QByteArray>
#include <QMap>
#include <QString>

class TPackageWriter
{
public:
    // Name: "/" between folders; a name given twice keeps the last bytes.
    void Add(const QString& Name, const QByteArray& Bytes) { FEntries.insert(Name, Bytes); }
    qsizetype Count() const { return FEntries.size(); }

    // Writes Archive. False with Error (never holding the password) on failure; an
    // existing archive then stays as it was.
    bool Write(const QString& Archive, const QString& Password, QString* Error) const;

    // The time every entry carries (UTC).
    static constexpr qint64 EntryTimeSecs = 1725148800;  // 2024-09-01 00:00:00, a school year's first day

private:
    QMap<QString, QByteArray> FEntries;  // in name order
};
