#include "JclArchive.h"

#include "SevenZip.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

struct TJclArchive::TPrivate
{
    QString ArchiveFile;
    int CompressLevel = 7;
    QString Password;
    // The writer: whether the existing archive's entries are kept, and what was added.
    bool KeepExisting = false;
    QVector<SevenZip::TNewEntry> Added;
    QString LastError;

    // Before the first add: with bList and an existing archive, its entries are kept,
    // which requires that it can be read with the password.
    bool PrepareAdd(bool bList)
    {
        LastError.clear();
        if (!bList || KeepExisting || !Added.isEmpty() || !QFileInfo::exists(ArchiveFile))
            return true;
        if (!SevenZip::List(ArchiveFile, Password, &LastError))
            return false;
        KeepExisting = true;
        return true;
    }
};

TJclArchive::TJclArchive() : d(std::make_unique<TPrivate>()) {}

TJclArchive::~TJclArchive() = default;

void TJclArchive::SetArchiveFile(const QString& FileName)
{
    d->ArchiveFile = FileName;
    d->KeepExisting = false;
    d->Added.clear();
}

void TJclArchive::SetCompressLevel(int Level)
{
    d->CompressLevel = Level;
}

void TJclArchive::SetPassword(const QString& Password)
{
    d->Password = Password;
}

bool TJclArchive::AddDir(const QString& path)
{
    if (!d->PrepareAdd(true))
        return false;
    QVector<SevenZip::TNewEntry> found;
    const QDir root(path);
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        found.append({root.relativeFilePath(file), file, {}});
    }
    // A folder that cannot be listed or holds nothing gives an archive without the
    // caller's files: say so rather than write an empty package.
    if (found.isEmpty()) {
        d->LastError = QStringLiteral("no files in ") + path;
        return false;
    }
    d->Added += found;
    return true;
}

bool TJclArchive::AddFile(const QString& name, bool bReplace)
{
    if (!d->PrepareAdd(bReplace))
        return false;
    const QFileInfo info(name);
    if (!info.isFile()) {
        d->LastError = QStringLiteral("no such file: ") + name;
        return false;
    }
    d->Added.append({info.fileName(), info.absoluteFilePath(), {}});
    return true;
}

bool TJclArchive::AddFileStream(const QString& PackedName, QIODevice* FileStream, bool bReplace)
{
    if (!FileStream || !d->PrepareAdd(bReplace))
        return false;
    // The content is copied now, so the caller's stream need not outlive this call.
    if (!FileStream->isOpen() && !FileStream->open(QIODevice::ReadOnly)) {
        d->LastError = QStringLiteral("stream cannot be read");
        return false;
    }
    FileStream->seek(0);
    d->Added.append({PackedName, QString(), FileStream->readAll()});
    return true;
}

bool TJclArchive::UpdateArchive()
{
    d->LastError.clear();
    return SevenZip::WriteArchive(d->ArchiveFile, d->Password, d->CompressLevel, d->KeepExisting, d->Added,
                                  &d->LastError);
}

bool TJclArchive::ExtractToFile(const QString& ArchiveFile, const QString& DiskFile)
{
    d->LastError.clear();
    QByteArray data;
    if (SevenZip::ReadEntry(d->ArchiveFile, d->Password, ArchiveFile, SevenZip::TNameMatch::IgnoreCase, &data,
                            &d->LastError) != SevenZip::TStatus::Ok)
        return false;
    // Written under a temporary name and renamed: a reader never sees half a file.
    QSaveFile out(DiskFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        d->LastError = QStringLiteral("cannot write ") + DiskFile;
        return false;
    }
    return true;
}

std::unique_ptr<QBuffer> TJclArchive::ExtractFileToStream(const QString& filename)
{
    d->LastError.clear();
    QByteArray data;
    if (SevenZip::ReadEntry(d->ArchiveFile, d->Password, filename, SevenZip::TNameMatch::IgnoreCase, &data,
                            &d->LastError) != SevenZip::TStatus::Ok)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadWrite);
    return buffer;
}

QString TJclArchive::LastError() const
{
    return d->LastError;
}

IArchivePtr OpenArchive(const QString& FileName, const QString& Password)
{
    auto archive = std::make_shared<TJclArchive>();
    archive->SetArchiveFile(FileName);
    archive->SetPassword(Password);
    return archive;
}
