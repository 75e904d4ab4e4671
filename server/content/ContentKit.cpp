/*
 * Turns a text into MP3 bytes by running two outside programs in turn, flite for a WAV and lame
 * for the encoding, and offers the whole-file read that collects the result. Each step returns
 * false and puts its message in Error, which must point to a string. The files in between live in
 * a temporary folder that is removed when the call ends.
 */
#include "ContentKit.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace
{
constexpr int ProgramTimeoutMs = 60000;

bool RunProgram(const QString& Program, const QStringList& Arguments, QString* Error)
{
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    P.start(Program, Arguments);
    if (!P.waitForStarted(10000))
    {
        *Error = QStringLiteral("%1 could not be started: %2").arg(Program, P.errorString());
        return false;
    }
    if (!P.waitForFinished(ProgramTimeoutMs))
    {
        // kill() only asks for the end, so the second wait gives the child time to go before P is
        // destroyed.
        P.kill();
        P.waitForFinished(5000);
        *Error = QStringLiteral("%1 did not finish in %2 s").arg(Program).arg(ProgramTimeoutMs / 1000);
        return false;
    }
    // The exit code has a meaning only after a normal exit, so a crash is tested first.
    if (P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    {
        *Error = QStringLiteral("%1 failed (exit code %2): %3")
                     .arg(Program)
                     .arg(P.exitCode())
                     .arg(QString::fromLocal8Bit(P.readAll()).simplified().left(300));
        return false;
    }
    return true;
}
}

namespace ContentKit
{
bool ReadFile(const QString& Path, QByteArray& Bytes, QString* Error)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read %1: %2").arg(Path, F.errorString());
        return false;
    }
    Bytes = F.readAll();
    return true;
}

bool SpeakMp3(const TContentTools& Tools, const QString& Text, QByteArray& Mp3, QString* Error)
{
    QTemporaryDir Work;
    if (!Work.isValid())
    {
        *Error = QStringLiteral("no temporary folder: %1").arg(Work.errorString());
        return false;
    }
    const QString TextFile = Work.filePath(QStringLiteral("text.txt"));
    const QString Wav = Work.filePath(QStringLiteral("speech.wav"));
    const QString Out = Work.filePath(QStringLiteral("speech.mp3"));
    QFile F(TextFile);
    if (!F.open(QIODevice::WriteOnly) || F.write(Text.toUtf8() + '\n') < 0 || !F.flush())
    {
        *Error = QStringLiteral("cannot write %1").arg(TextFile);
        return false;
    }
    // Closed before flite opens the file by its name.
    F.close();
    // The && chain stops at the first failure, so lame never runs without a WAV and Error keeps
    // the message of the step that failed.
    return RunProgram(Tools.Flite, {QStringLiteral("-voice"), Tools.Voice, QStringLiteral("-f"), TextFile,
                                    QStringLiteral("-o"), Wav},
                      Error)
        && RunProgram(Tools.Lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"),
                                   QStringLiteral("-m"), QStringLiteral("m"), Wav, Out},
                      Error)
        && ReadFile(Out, Mp3, Error);
}
}
