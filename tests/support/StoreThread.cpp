/*
 * Runs a THttpFileStore on a thread of its own and provides test bytes and a port nobody listens
 * on. The store listens and is deleted on its thread through blocking calls, which need that
 * thread's event loop running; FStore is set only when listening succeeded, and Put needs it.
 */
#include "StoreThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>

TStoreThread::TStoreThread()
{
    auto* store = new THttpFileStore(FDir.path(), QByteArray("test signing key"));
    store->moveToThread(&FThread);
    FThread.start();
    bool ok = false;
    QMetaObject::invokeMethod(store, [&] { ok = store->Listen(QHostAddress::LocalHost, 0, &FError); },
                              Qt::BlockingQueuedConnection);
    if (ok)
        FStore = store;
    else
        QMetaObject::invokeMethod(store, [store] { delete store; }, Qt::BlockingQueuedConnection);
}

TStoreThread::~TStoreThread()
{
    // Delete before quit: once the event loop has ended, the blocking call would never return.
    if (FStore)
        QMetaObject::invokeMethod(FStore, [this] { delete FStore; }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
}

QString TStoreThread::Put(const QString& Key, const QByteArray& Bytes)
{
    const QString path = FStore->FilePath(Key);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(Bytes);
    return path;
}

// The same Size and Seed give the same bytes, so a test can rebuild what it expects.
QByteArray PatternBytes(qint64 Size, quint32 Seed)
{
    QByteArray out(Size, Qt::Uninitialized);
    QRandomGenerator gen(Seed);
    for (qint64 i = 0; i < Size; ++i)
        out[i] = char(gen.generate() & 0xFF);
    return out;
}

quint16 RefusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
