#pragma once
// The HTTP file store as the message service sees it: upload forms for reply 12,
// download addresses for reply 14, the seed pictures laid in at start, the stored file
// of a key and the uploads it accepted.

#include "HttpFileStore.h"
#include "IFileStorage.h"

#include <QMetaObject>

class THttpStorage : public IFileStorage
{
public:
    explicit THttpStorage(THttpFileStore* Store);
    ~THttpStorage() override;
    THttpStorage(const THttpStorage&) = delete;
    THttpStorage& operator=(const THttpStorage&) = delete;

    QJsonObject IssueUpload(qint64 Uid, const QString& Key) override;
    QString DownloadUrl(const QString& Key) const override;
    bool PutFile(const QString& Key, const QByteArray& Bytes) override;
    void EndTickets(qint64 Uid) override;
    QString StoredFile(const QString& Key) const override;
    void SetUploadListener(TUploadListener Listener) override { FListener = std::move(Listener); }

private:
    THttpFileStore* FStore;
    TUploadListener FListener;
    QMetaObject::Connection FUploaded;
};
