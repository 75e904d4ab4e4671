#pragma once
// The real HTTP file storage on its own thread and a loopback port, so that tests may
// block the main thread (size queries, quiet downloads) while it serves.

#include "HttpFileStore.h"

#include <QTemporaryDir>
#include <QThread>

class TStoreThread
{
public:
    TStoreThread();
    ~TStoreThread();
    bool IsValid() const { return FStore != nullptr; }
    QString Error() const { return FError; }
    THttpFileStore& Store() { return *FStore; }
    QString DataDir() const { return FDir.path(); }
    // Writes a file under Key; returns its path.
    QString Put(const QString& Key, const QByteArray& Bytes);

private:
    QTemporaryDir FDir;
    QThread FThread;
    THttpFileStore* FStore = nullptr;
    QString FError;
};

// Bytes that differ from position to position, so a misplaced range shows.
QByteArray PatternBytes(qint64 Size, quint32 Seed = 1);
// A loopback port where nothing listens.
quint16 RefusedPort();
