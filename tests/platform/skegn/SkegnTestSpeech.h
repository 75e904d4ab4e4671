#pragma once
// Test speech and a blocking driver for libskegn sessions.

#include "skegn.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Speech made with flite (voice slt) and sox as a 16 kHz mono 16-bit WAV file.
// Empty on failure.
QByteArray Synthesize(const QTemporaryDir& dir, const QString& text);
// Audio made by sox: "silence" or "noise" of the given seconds.
QByteArray Generated(const QTemporaryDir& dir, const QString& kind, double seconds);
// The bytes of a file; a headerless 16 kHz raw file gets a WAV header.
QByteArray ReadWav(const QString& path);
QByteArray WavFromRaw(const QByteArray& pcm);
// Samples of a WAV file's data (after the 44-byte header).
QByteArray Pcm(const QByteArray& wav);
// WAV files read one after another with `pause` seconds of silence between them.
QByteArray Joined(const QList<QByteArray>& wavs, double pause);

// Collects the callbacks of one engine.
struct TCallbacks {
  std::mutex M;
  std::condition_variable C;
  struct TMessage { std::string Id; int Type; std::string Text; };
  std::vector<TMessage> Messages;
  static int Receive(const void* usrdata, const char* id, int type, const void* message, int size);
  // Waits (bounded) until `count` messages arrived.
  bool WaitFor(size_t count, int seconds = 60);
};

QByteArray Request(const QString& core, const QString& text, const QString& keywords = QString(), int qType = 0);

// start + feed in chunks + stop, then the final message parsed (empty object when none).
QJsonObject Score(skegn* engine, const QString& core, const QString& text, const QByteArray& wav, size_t chunk = 1024,
                  const QString& keywords = QString(), int qType = 0, std::string* rawText = nullptr);
