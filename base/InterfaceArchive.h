#pragma once
// A password-protected 7z archive opened by file name.

#include "FundoraGlobal.h"

#include <memory>

class QIODevice;
class QBuffer;

class FUNDORA_EXPORT IArchive
{
public:
    virtual ~IArchive();

    virtual void SetArchiveFile(const QString& FileName) = 0;
    // Compression level for the next UpdateArchive (7 unless set).
    virtual void SetCompressLevel(int Level) = 0;
    virtual void SetPassword(const QString& Password) = 0;
    virtual void AddDir(const QString& path) = 0;
    // Adds one disk file under its bare file name.
    virtual void AddFile(const QString& name, bool bReplace) = 0;
    virtual void AddFileStream(const QString& PackedName, QIODevice* FileStream, bool bReplace) = 0;
    virtual void UpdateArchive() = 0;
    virtual void ExtractToFile(const QString& ArchiveFile, const QString& DiskFile) = 0;
    // One entry in a buffer that the archive owns and reuses; nullptr when absent.
    virtual QBuffer* ExtractFileToStream(const QString& filename) = 0;
};

using IArchivePtr = std::shared_ptr<IArchive>;
