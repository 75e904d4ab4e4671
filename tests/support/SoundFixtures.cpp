/*
 * Makes sound data for tests: Tone computes samples, WavBytes puts a header before them, WriteWav
 * saves the result and MakeMp3 has lame encode such a file. UseFileCaptureAlsa instead writes
 * samples without a header and changes this process's environment, which programs started later
 * inherit.
 */
#include "SoundFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cmath>

namespace SoundFixtures {

QVector<int16_t> Tone(int rate, double seconds, double freq, double amp, int channels)
{
    const int frames = int(std::lround(rate * seconds));
    QVector<int16_t> s;
    s.reserve(frames * channels);
    for (int i = 0; i < frames; ++i) {
        // At rate 16000, freq 1000 and amp 0.5, sample 4 is the peak: 0.5 * 32767 rounds to 16384.
        // An amp above 1 would not fit 16 bits.
        const auto v = int16_t(std::lround(std::sin(2.0 * M_PI * freq * i / rate) * amp * 32767.0));
        for (int c = 0; c < channels; ++c)
            s.push_back(v);
    }
    return s;
}

QByteArray WavBytes(int rate, int channels, const QVector<int16_t>& samples)
{
    auto u32 = [](QByteArray& b, quint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
    };
    auto u16 = [](QByteArray& b, quint16 v) {
        char x[2];
        qToLittleEndian(v, x);
        b.append(x, 2);
    };
    const quint32 data = quint32(samples.size() * 2);
    QByteArray b;
    b.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data: 8000
    // samples give 16036.
    u32(b, 36 + data);
    b.append("WAVEfmt ");
    u32(b, 16);
    u16(b, 1);
    u16(b, quint16(channels));
    u32(b, quint32(rate));
    u32(b, quint32(rate * channels * 2));
    u16(b, quint16(channels * 2));
    u16(b, 16);
    b.append("data");
    u32(b, data);
    for (int16_t v : samples)
        u16(b, quint16(v));
    return b;
}

bool WriteWav(const QString& path, int rate, int channels, const QVector<int16_t>& samples)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(WavBytes(rate, channels, samples)) >= 44;
}

bool MakeMp3(const QString& wav, const QString& mp3)
{
    QProcess p;
    p.start("lame", {"--quiet", "-b", "64", wav, mp3});
    // The exit code means something only after a normal exit, so that is checked first.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool UseFileCaptureAlsa(const QString& Folder, const QVector<int16_t>& Samples)
{
    QVector<int16_t> raw = Samples;
    // The new elements are zero: 80000 samples, 5 s at 16 kHz.
    raw.resize(Samples.size() + 16000 * 5);
    QFile f(QDir(Folder).filePath(QStringLiteral("capture.raw")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(reinterpret_cast<const char*>(raw.constData()), raw.size() * 2);
    f.close();
    QFile conf(QDir(Folder).filePath(QStringLiteral("asound.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write(QString("pcm.nullout { type null }\n"
                       "pcm.filein { type file slave.pcm \"nullout\" file \"/dev/null\" infile \"%1\" format \"raw\" }\n"
                       "pcm.!default { type asym playback.pcm \"nullout\" capture.pcm \"filein\" }\n")
                   .arg(f.fileName())
                   .toUtf8());
    conf.close();
    // The system file is loaded first, so that pcm.!default in ours replaces its default device.
    qputenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf.fileName()).toUtf8());
    return true;
}

} // namespace SoundFixtures
