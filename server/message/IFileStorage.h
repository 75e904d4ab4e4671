#pragma once
// What the message service needs from the file storage: the upload form (reply 12), the
// download address of a stored key (reply 14), a way to lay the seed pictures in, and
// the end of a user's upload tickets at logout.
// The HTTP file store implements it; tests use a small fake.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class IFileStorage
{
public:
    virtual ~IFileStorage() = default;

    // {"uploadurl": ..., "fields": {...}} for one form-POST upload of Key by user Uid.
    virtual QJsonObject IssueUpload(qint64 Uid, const QString& Key) = 0;

    // The download address of Key, empty when nothing is stored under it.
    virtual QString DownloadUrl(const QString& Key) const = 0;

    // Stores Bytes under Key (seeding the demo school's pictures). False on failure.
    virtual bool PutFile(const QString& Key, const QByteArray& Bytes) = 0;

    // Every upload ticket issued to Uid stops working (the user logged out).
    virtual void EndTickets(qint64 Uid) = 0;
};
