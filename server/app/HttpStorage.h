#pragma once
// The HTTP file store as the message service sees it: upload forms for reply 12,
// download addresses for reply 14, and the seed pictures laid in at start.

#include "HttpFileStore.h"
#include "IFileStorage.h"

class THttpStorage : public IFileStorage
{
public:
    explicit THttpStorage(THttpFileStore* Store) : FStore(Store) {}

    QJsonObject IssueUpload(qint64 Uid, const QString& Key) override;
    QString DownloadUrl(const QString& Key) const override;
    bool PutFile(const QString& Key, const QByteArray& Bytes) override;
    void EndTickets(qint64 Uid) override;

private:
    THttpFileStore* FStore;
};
