#pragma once
// The archive service: IArchive over the 7zz program (platform/archive).
// One object works on one archive file at a time; one thread uses an object at a time.
// Reading many entries from one archive file is cheap across objects: listings and
// entries are cached per process (see platform/archive/SevenZip.h).

#include "InterfaceArchive.h"

#include <memory>

class FUNDORA_EXPORT TJclArchive : public IArchive
{
public:
    TJclArchive();
    ~TJclArchive() override;

    void SetArchiveFile(const QString& FileName) override;
    void SetCompressLevel(int Level) override;
    void SetPassword(const QString& Password) override;
    bool AddDir(const QString& path) override;
    bool AddFile(const QString& name, bool bReplace) override;
    bool AddFileStream(const QString& PackedName, QIODevice* FileStream, bool bReplace) override;
    bool UpdateArchive() override;
    bool ExtractToFile(const QString& ArchiveFile, const QString& DiskFile) override;
    std::unique_ptr<QBuffer> ExtractFileToStream(const QString& filename) override;

    // Why the last operation failed (never holds the password); empty after success.
    QString LastError() const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// A new archive object on a file with a password (the helpers open one per use).
FUNDORA_EXPORT IArchivePtr OpenArchive(const QString& FileName, const QString& Password);
