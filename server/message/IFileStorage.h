#pragma once
// What the message service needs from the file storage: the upload form (reply 12), the
// download address of a stored key (reply 14), a way to lay the seed pictures in, the
// end of a user's upload tickets at logout, and, for the modules that keep track of
// what was uploaded, the stored file of a key and a call after each upload.
// The HTTP file store implements it; tests use a small fake.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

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

    // Every upload ticket issued to Uid stops working: a key of the user ended (logout, a
    // login elsewhere, a password change or reset, expiry).
    virtual void EndTickets(qint64 Uid) = 0;

    // The local file stored under Key, empty when nothing is (a module that checks what
    // it stores, such as a package's digest, reads it there). None by default.
    virtual QString StoredFile(const QString& Key) const
    {
        Q_UNUSED(Key)
        return {};
    }

    // Called with the key and the user after every upload the storage accepted, on the
    // message service's thread; an empty function stops the calls. None by default.
    using TUploadListener = std::function<void(const QString& Key, qint64 Uid)>;
    virtual void SetUploadListener(TUploadListener Listener) { Q_UNUSED(Listener) }
};
