#pragma once
// The one recording of the program: a 16 kHz mono 16-bit WAV (44-byte header, then the
// samples) that the sound engine writes while it records and the live grade engines
// read while it grows.
//
// Each recording is a generation (1, 2, ...). A reader names the generation it follows
// and the offset it has reached, and gets the bytes from there plus the state of that
// generation: live (still growing), finished (stopped; the bytes are complete, header
// sizes patched) or gone (a newer recording has started: the reader missed the rest).
// A finished recording stays readable until the next recording starts, so a live
// engine can take its last bytes after the stop. Reads never cross a generation.
//
// Threads: Append runs on the audio library's capture thread; everything else on any
// thread. One lock guards each append and each read.

#include "FundoraGlobal.h"

#include <QByteArray>
#include <memory>

class FUNDORA_EXPORT TRecordStream
{
public:
    enum TReadState { rsLive, rsFinished, rsGone };

    // The process's one stream.
    static TRecordStream& Shared();

    // 0 before the first recording.
    quint64 Generation() const;
    bool IsLive() const;
    // Bytes of the current generation (header included).
    qint64 Size() const;
    // Appends the bytes of generation Gen from Offset (at most MaxBytes, -1 = all) to *Bytes.
    TReadState Read(quint64 Gen, qint64 Offset, QByteArray* Bytes, qint64 MaxBytes = -1) const;

    // ---- the sound engine's side ----
    // A new live generation holding Header; returns its number.
    quint64 Begin(const QByteArray& Header);
    // Appends to generation Gen while it is live (late blocks of an older one are dropped).
    void Append(quint64 Gen, const char* Data, qint64 Length);
    // Ends the generation: writes size - 8 at offset 4 and size - 44 at offset 40.
    void Finish();
    // Ends the generation with nothing in it (a recording that could not start).
    void Abort();
    // A copy of the current generation's bytes.
    QByteArray Bytes() const;

    TRecordStream();
    ~TRecordStream();
    TRecordStream(const TRecordStream&) = delete;
    TRecordStream& operator=(const TRecordStream&) = delete;

private:
    struct TData;
    std::unique_ptr<TData> d;
};
