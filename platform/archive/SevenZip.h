#pragma once
// Password-protected 7z archives, read and written by the 7zz program as a child
// process. The password travels on the child's standard input, never on its command
// line; every name is passed literally (-spd) after "--"; the exit code decides success.
//
// Listings and extracted entries are cached for the whole process, shared by every
// caller, keyed by the archive's path, size, modification time, inode and password:
// many short-lived readers of one archive (a picture loader per picture) cost one
// listing and, from the second entry on, one bulk extraction of a small archive.
//
// Entry names: 7z stores "/" between folders; callers may name entries with "\" or
// "/", which are taken as equal. Matching is either exact or ASCII-case-insensitive.
//
// All functions are safe to call from any thread; they block while 7zz runs.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace SevenZip {

struct TEntry
{
    QString Name; // as 7zz lists it
    qint64 Size = 0;
    bool IsFolder = false;
};

enum class TNameMatch { IgnoreCase, Exact };

enum class TStatus {
    Ok,       // the entry was found and read
    NotFound, // the archive was read and has no such entry
    Failed    // the archive could not be read (missing, damaged, wrong password, 7zz failed)
};

// The entries of one archive in archive order, with name look-up.
class TListing
{
public:
    explicit TListing(QVector<TEntry> Entries);
    const QVector<TEntry>& Entries() const { return FEntries; }
    // Index of the first file entry whose name matches, or -1. Folders never match.
    int Find(const QString& Name, TNameMatch Match) const;
    // Sum of the sizes of all file entries.
    qint64 TotalSize() const { return FTotalSize; }

private:
    QVector<TEntry> FEntries;
    QHash<QString, int> FExact;
    QHash<QString, int> FFolded;
    qint64 FTotalSize = 0;
};

// The name as a look-up key: "\" becomes "/".
QString SeparatorNeutral(const QString& Name);
// The key for ASCII-case-insensitive look-up (non-ASCII letters keep their case).
QString AsciiFolded(const QString& Name);

// The 7zz program: found on PATH unless set (tests, odd installations).
QString ToolPath();
void SetToolPath(const QString& Path);

// Lists an archive (cached). Null, with Error set, when it cannot be read.
std::shared_ptr<const TListing> List(const QString& Archive, const QString& Password, QString* Error = nullptr);

// Reads one entry into Data (the caller's own bytes).
TStatus ReadEntry(const QString& Archive, const QString& Password, const QString& Name, TNameMatch Match,
                  QByteArray* Data, QString* Error = nullptr);

// Reads the named entries not cached yet in one 7zz run and keeps them in the cache, so
// the ReadEntry calls that follow cost no further run (a caller that needs a few entries
// of a large archive at once). Names that are missing are skipped. False when the archive
// could not be read.
bool Prefetch(const QString& Archive, const QString& Password, const QStringList& Names, TNameMatch Match,
              QString* Error = nullptr);

// One entry to write: either a disk file's content or bytes.
struct TNewEntry
{
    QString Name; // "\" or "/" between folders; stored with "/"
    QString SourceFile; // used when not empty
    QByteArray Data;
};

// Writes Archive (7z, AES-encrypted entries and headers when Password is not empty,
// compression level 0..9). With KeepExisting and an existing archive, its entries stay
// unless a new entry of the same name replaces them. The archive is written under a
// temporary name beside it and renamed into place only when 7zz succeeded, so a failed
// write leaves the old archive as it was.
bool WriteArchive(const QString& Archive, const QString& Password, int Level, bool KeepExisting,
                  const QVector<TNewEntry>& Entries, QString* Error = nullptr);

// Forgets every cached listing and entry (benchmarks measure a cold start with it).
void ClearCache();

} // namespace SevenZip
