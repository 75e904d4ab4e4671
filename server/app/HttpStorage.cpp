#include "HttpStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <cstdio>

THttpStorage::THttpStorage(THttpFileStore* Store) : FStore(Store)
{
    // The store serves on the thread the message service runs on (the program's main
    // thread), so the listener is called there directly.
    FUploaded = QObject::connect(FStore, &THttpFileStore::Uploaded, FStore, [this](const QString& Key, qint64 Uid) {
        if (FListener)
            FListener(Key, Uid);
    });
}

THttpStorage::~THttpStorage()
{
    QObject::disconnect(FUploaded);
}

QJsonObject THttpStorage::IssueUpload(qint64 Uid, const QString& Key)
{
    return FStore->IssueUpload(Uid, Key);
}

QString THttpStorage::DownloadUrl(const QString& Key) const
{
    return FStore->DownloadUrl(Key);
}

bool THttpStorage::PutFile(const QString& Key, const QByteArray& Bytes)
{
    const QString path = FStore->FilePath(Key); // empty for a key that could leave the store
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    // Seed files, hundreds at a fresh data folder's first start: written whole under a
    // temporary name and renamed, but not forced to the disk one by one (a file lost to a
    // power cut is laid in again at the next start, as every missing seed file is).
    const QString temp = path + QStringLiteral(".seeding");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size() || !f.flush())
    {
        f.remove();
        return false;
    }
    f.close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
    {
        QFile::remove(temp);
        return false;
    }
    return true;
}

void THttpStorage::EndTickets(qint64 Uid)
{
    FStore->EndTickets(Uid);
}

QString THttpStorage::StoredFile(const QString& Key) const
{
    const QString path = FStore->FilePath(Key);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}
