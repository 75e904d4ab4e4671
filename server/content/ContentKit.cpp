#include "ContentKit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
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
        P.kill();
        P.waitForFinished(5000);
        *Error = QStringLiteral("%1 did not finish in %2 s").arg(Program).arg(ProgramTimeoutMs / 1000);
        return false;
    }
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
    F.close();
    return RunProgram(Tools.Flite, {QStringLiteral("-voice"), Tools.Voice, QStringLiteral("-f"), TextFile,
                                    QStringLiteral("-o"), Wav},
                      Error)
        && RunProgram(Tools.Lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"),
                                   QStringLiteral("-m"), QStringLiteral("m"), Wav, Out},
                      Error)
        && ReadFile(Out, Mp3, Error);
}

QByteArray LessonPicture(const QColor& Colour, int Side)
{
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        QLinearGradient Back(0, 0, Side, Side);
        Back.setColorAt(0, Colour.lighter(130));
        Back.setColorAt(1, Colour.darker(115));
        P.setPen(Qt::NoPen);
        P.setBrush(Back);
        P.drawRoundedRect(QRectF(0, 0, Side, Side), Side * 0.12, Side * 0.12);

        // An open book in the lower half.
        const double U = Side / 100.0;
        P.setBrush(QColor(255, 255, 255));
        QPainterPath Left, Right;
        Left.moveTo(49 * U, 52 * U);
        Left.cubicTo(40 * U, 46 * U, 26 * U, 45 * U, 18 * U, 48 * U);
        Left.lineTo(18 * U, 84 * U);
        Left.cubicTo(26 * U, 81 * U, 40 * U, 82 * U, 49 * U, 88 * U);
        Left.closeSubpath();
        Right.moveTo(51 * U, 52 * U);
        Right.cubicTo(60 * U, 46 * U, 74 * U, 45 * U, 82 * U, 48 * U);
        Right.lineTo(82 * U, 84 * U);
        Right.cubicTo(74 * U, 81 * U, 60 * U, 82 * U, 51 * U, 88 * U);
        Right.closeSubpath();
        P.drawPath(Left);
        P.drawPath(Right);
        P.setPen(QPen(Colour.darker(110), 2 * U, Qt::SolidLine, Qt::RoundCap));
        for (int Line = 0; Line < 3; ++Line)
        {
            const double Y = (60 + Line * 8) * U;
            P.drawLine(QPointF(24 * U, Y), QPointF(44 * U, Y + 1 * U));
            P.drawLine(QPointF(56 * U, Y + 1 * U), QPointF(76 * U, Y));
        }

        // A speech bubble above it: the lesson is spoken.
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(255, 255, 255, 230));
        QPainterPath Bubble;
        Bubble.addRoundedRect(QRectF(30 * U, 10 * U, 44 * U, 26 * U), 10 * U, 10 * U);
        Bubble.moveTo(40 * U, 34 * U);
        Bubble.lineTo(36 * U, 44 * U);
        Bubble.lineTo(48 * U, 35 * U);
        Bubble.closeSubpath();
        P.drawPath(Bubble.simplified());
        P.setBrush(Colour.darker(120));
        for (int Dot = 0; Dot < 3; ++Dot)
            P.drawEllipse(QPointF((42 + Dot * 10) * U, 23 * U), 3 * U, 3 * U);
    }
    QByteArray Png;
    QBuffer Out(&Png);
    Out.open(QIODevice::WriteOnly);
    Image.save(&Out, "PNG");
    return Png;
}
}
