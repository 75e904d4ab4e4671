/*
 * Holds one growing WAV buffer behind a mutex, with a generation number and a live flag. Begin
 * starts a generation, Append adds to it and Finish or Abort ends it, while readers poll Read with
 * their generation and offset.
 */
#include "RecordStream.h"

#include <QMutex>
#include <QtEndian>

struct TRecordStream::TData
{
    mutable QMutex Mutex;
    QByteArray Bytes;
    quint64 Gen = 0;
    bool Live = false;
};

TRecordStream::TRecordStream() : d(new TData) {}
TRecordStream::~TRecordStream() = default;

TRecordStream& TRecordStream::Shared()
{
    static TRecordStream stream;
    return stream;
}

quint64 TRecordStream::Generation() const
{
    QMutexLocker lock(&d->Mutex);
    return d->Gen;
}

bool TRecordStream::IsLive() const
{
    QMutexLocker lock(&d->Mutex);
    return d->Live;
}

qint64 TRecordStream::Size() const
{
    QMutexLocker lock(&d->Mutex);
    return d->Bytes.size();
}

TRecordStream::TReadState TRecordStream::Read(quint64 Gen, qint64 Offset, QByteArray* Bytes, qint64 MaxBytes) const
{
    QMutexLocker lock(&d->Mutex);
    // Before the first Begin the current number is 0 too, so 0 has to be refused separately.
    if (Gen != d->Gen || Gen == 0)
        return rsGone;
    if (Bytes && Offset >= 0 && Offset < d->Bytes.size()) {
        qint64 n = d->Bytes.size() - Offset;
        if (MaxBytes >= 0)
            n = qMin(n, MaxBytes);
        // Adds to what the reader already holds; the reader moves its offset on by the bytes
        // gained.
        Bytes->append(d->Bytes.constData() + Offset, n);
    }
    return d->Live ? rsLive : rsFinished;
}

quint64 TRecordStream::Begin(const QByteArray& Header)
{
    QMutexLocker lock(&d->Mutex);
    // Keeps the capacity: a new recording of similar length needs no new memory.
    d->Bytes.truncate(0);
    d->Bytes.append(Header);
    d->Live = true;
    return ++d->Gen;
}

void TRecordStream::Append(quint64 Gen, const char* Data, qint64 Length)
{
    QMutexLocker lock(&d->Mutex);
    if (Gen == d->Gen && d->Live && Length > 0)
        d->Bytes.append(Data, Length);
}

void TRecordStream::Finish()
{
    QMutexLocker lock(&d->Mutex);
    d->Live = false;
    const qint64 size = d->Bytes.size();
    // A buffer shorter than the header has no size fields to fill. With 32044 bytes the fields
    // become 32036 and 32000, one second of sound.
    if (size >= 44) {
        qToLittleEndian<quint32>(quint32(size - 8), d->Bytes.data() + 4);
        qToLittleEndian<quint32>(quint32(size - 44), d->Bytes.data() + 40);
    }
}

void TRecordStream::Abort()
{
    QMutexLocker lock(&d->Mutex);
    d->Live = false;
    // The generation number stays, so its readers get rsFinished and no bytes.
    d->Bytes.truncate(0);
}

QByteArray TRecordStream::Bytes() const
{
    QMutexLocker lock(&d->Mutex);
    return d->Bytes;
}
