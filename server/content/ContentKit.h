#pragma once
// What every section of vocendo-content uses: the programs it runs (flite for speech,
// lame for MP3), pictures drawn with Qt, and one error type for the whole run.
//
// Programs are started with an argument list (never a shell), with a bounded wait and
// their exit code checked. The texts spoken come from the seed sources; they reach flite
// through a file, so no text is ever read as a switch.

#include <QByteArray>
#include <QColor>
#include <QString>

struct TContentTools
{
    QString Flite = QStringLiteral("flite");
    QString Lame = QStringLiteral("lame");
    QString Voice = QStringLiteral("slt");  // a clear female voice of flite's
};

namespace ContentKit
{
// Speaks Text with flite and encodes it as mono MP3 at 32 kbit/s (the sample rate is
// flite's, 16 kHz): small, and clear enough for a model sentence. Both programs give the
// same bytes for the same input, so packages rebuilt from the same sources hold the same
// audio. False with Error when a program fails.
bool SpeakMp3(const TContentTools& Tools, const QString& Text, QByteArray& Mp3, QString* Error);

// Reads a whole file; false with Error when it cannot.
bool ReadFile(const QString& Path, QByteArray& Bytes, QString* Error);
}
