#pragma once
// A password-protected 7z archive opened by file name (the skin archive UI.data,
// lesson, paper and answer packages, Login.cfg).
//
// Entry names compare without regard to the case of ASCII letters, and "\" and "/"
// between folders are the same ("png\login\scolor.png" finds "png/login/scolor.png").

#include "FundoraGlobal.h"

#include <memory>

class QIODevice;
class QBuffer;

class FUNDORA_EXPORT IArchive
{
public:
    virtual ~IArchive();

    // Names the archive file; a file that appears later is read when it is there.
    virtual void SetArchiveFile(const QString& FileName) = 0;
    // Compression level for the next UpdateArchive (0 stores only; 7 unless set).
    virtual void SetCompressLevel(int Level) = 0;
    virtual void SetPassword(const QString& Password) = 0;
    // Adds every file under path, named relative to it. False (nothing added) when the
    // existing archive cannot be read, or the folder cannot be listed or holds no files.
    virtual bool AddDir(const QString& path) = 0;
    // Adds one disk file under its bare file name. With bReplace the entries of an
    // existing archive stay; without it the archive written holds only what was added.
    virtual bool AddFile(const QString& name, bool bReplace) = 0;
    // Adds the whole content of the stream (read at once) as entry PackedName.
    virtual bool AddFileStream(const QString& PackedName, QIODevice* FileStream, bool bReplace) = 0;
    // Writes the archive with everything added; false when it could not be written
    // (the previous archive file then stays as it was).
    virtual bool UpdateArchive() = 0;
    // Writes one entry to a disk file; false (nothing written) when absent or unreadable.
    virtual bool ExtractToFile(const QString& ArchiveFile, const QString& DiskFile) = 0;
    // One entry in a buffer of the caller's own (open for reading and writing, at 0);
    // nullptr when the entry is absent or the archive cannot be read. Every call gives
    // a new buffer, so callers sharing one archive object never overwrite each other.
    virtual std::unique_ptr<QBuffer> ExtractFileToStream(const QString& filename) = 0;
};

using IArchivePtr = std::shared_ptr<IArchive>;
