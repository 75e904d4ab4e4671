#include "HttpStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.commit();
}

void THttpStorage::EndTickets(qint64 Uid)
{
    FStore->EndTickets(Uid);
}
