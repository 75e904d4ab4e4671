#pragma once
// Sounds made at test time: PCM WAV files written here, MP3 files made by lame.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

namespace SoundFixtures {

// A sine of amplitude amp (0..1) as 16-bit samples, channels interleaved (same on each).
QVector<int16_t> Tone(int rate, double seconds, double freq, double amp, int channels = 1);
// The bytes of a canonical 44-byte-header PCM WAV.
QByteArray WavBytes(int rate, int channels, const QVector<int16_t>& samples);
bool WriteWav(const QString& path, int rate, int channels, const QVector<int16_t>& samples);
// Encodes a WAV into an MP3 with the lame program; false when lame failed.
bool MakeMp3(const QString& wav, const QString& mp3);

// Points ALSA (through ALSA_CONFIG_PATH) at devices made in Folder: playback into
// nothing, and a capture device that delivers Samples (16 kHz mono raw s16le), then
// 5 s of silence (past its end the file device repeats its last period). False when
// the files cannot be written.
bool UseFileCaptureAlsa(const QString& Folder, const QVector<int16_t>& Samples);

} // namespace SoundFixtures
