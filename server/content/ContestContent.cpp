/*
 * Builds the contest seed in two passes. The first reads contests.json, draws each named badge and
 * banner, and remembers every contest's passage by its id. The second reads the results, gives
 * each one an engine-style result text, and has the passage spoken for those marked as shared. The
 * second pass depends on the first, since a result may only name a contest already remembered. The
 * first failure ends the run with a message, and results.json is written after everything it
 * refers to.
 */
#include "ContestContent.h"

#include "ContentKit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtMath>

#include <cmath>

namespace
{
// The font is registered once per run, on the first banner, and its family name is kept. If the
// file is not there, the list of families is empty and the usual name of the font is returned,
// which leaves the choice to Qt's font matching.
QString Family()
{
    static const QString Loaded = [] {
        const int Id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
        const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
        return Families.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : Families.first();
    }();
    return Loaded;
}

QByteArray Png(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    Image.save(&Out, "PNG");
    return Bytes;
}

// Walks ten corners, 36 degrees apart, with even ones on the outer radius and odd ones on the
// inner. It starts at -90 degrees, which points up because y grows downwards. With radii 42 and 18
// around (0, 0) the first corner is (0, -42) and the second about (10.6, -14.6).
QPainterPath Star(QPointF Centre, double Outer, double Inner)
{
    QPainterPath Path;
    for (int I = 0; I < 10; ++I)
    {
        const double Angle = -M_PI / 2 + I * M_PI / 5;
        const double R = I % 2 == 0 ? Outer : Inner;
        const QPointF At(Centre.x() + R * std::cos(Angle), Centre.y() + R * std::sin(Angle));
        if (I == 0)
            Path.moveTo(At);
        else
            Path.lineTo(At);
    }
    Path.closeSubpath();
    return Path;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes, QString* Error)
{
    if (!QDir().mkpath(QFileInfo(Path).path()))
    {
        *Error = QStringLiteral("cannot create the folder of %1").arg(Path);
        return false;
    }
    // QSaveFile writes beside the target and puts it in place only on commit(), so a failed write
    // leaves an earlier file as it was.
    QSaveFile F(Path);
    if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size() || !F.commit())
    {
        *Error = QStringLiteral("cannot write %1: %2").arg(Path, F.errorString());
        return false;
    }
    return true;
}

bool ReadJson(const QString& Path, QJsonObject& Out, QString* Error)
{
    QByteArray Bytes;
    if (!ContentKit::ReadFile(Path, Bytes, Error))
        return false;
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(Bytes, &Parse);
    // Covers both broken JSON and valid JSON of another kind, such as an array. Out is touched
    // only on success.
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("%1 is not a JSON object: %2").arg(Path, Parse.errorString());
        return false;
    }
    Out = Doc.object();
    return true;
}

// A key of the storage as a path below files/: plain segments only.
bool SafeKey(const QString& Key)
{
    // At least two segments are needed, and the first may hold no dot: "badge/a.png" passes,
    // "a.png" does not. Later segments may hold dots, which is why ".." is ruled out separately.
    static const QRegularExpression Rule(QStringLiteral("^[A-Za-z0-9_-]+(/[A-Za-z0-9_.-]+)+$"));
    return Rule.match(Key).hasMatch() && !Key.contains(QLatin1String(".."));
}
}

namespace ContestPictures
{
QByteArray Badge(const QColor& Colour, int Index, int Side)
{
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are for a side of 150 and are scaled to Side. At 150 the factor is 1.
    const double S = Side / 150.0;
    P.scale(S, S);
    QLinearGradient Back(0, 0, 150, 150);
    Back.setColorAt(0, Colour.lighter(135));
    Back.setColorAt(1, Colour.darker(115));
    P.setPen(QPen(QColor(255, 255, 255, 230), 6));
    P.setBrush(Back);
    P.drawEllipse(QRectF(5, 5, 140, 140));
    // A ribbon and a star: the motif turns with the contest.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 60));
    P.drawEllipse(QRectF(22, 22, 106, 106));
    P.save();
    P.translate(75, 75);
    // A five-pointed star looks the same after every 72 degrees, so at 24 degrees a step index 3
    // shows the same turn as index 0.
    P.rotate(Index * 24.0);
    P.setBrush(QColor(0xFF, 0xE0, 0x70));
    P.drawPath(Star(QPointF(0, 0), 42, 18));
    P.restore();
    P.setBrush(QColor(255, 255, 255, 220));
    P.drawEllipse(QPointF(75, 75), 12, 12);
    return Png(Image);
}

QByteArray Banner(const QColor& Colour, const QString& Title, int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    QLinearGradient Back(0, 0, Width, Height);
    Back.setColorAt(0, Colour.lighter(125));
    Back.setColorAt(1, Colour.darker(120));
    // The new image holds undefined pixels, so this fill has to cover all of it before anything
    // else is drawn.
    P.fillRect(Image.rect(), Back);
    P.setPen(Qt::NoPen);
    for (int I = 0; I < 6; ++I)
    {
        P.setBrush(QColor(255, 255, 255, 30 + I * 6));
        // Centres run from 10% to 95% of the width and alternate between near the top and near the
        // bottom, so parts of the circles are cut off by the edge.
        P.drawEllipse(QPointF(Width * (0.1 + I * 0.17), Height * (I % 2 ? 0.85 : 0.2)), Height * 0.3, Height * 0.3);
    }
    QFont F(Family());
    F.setPixelSize(Height / 4);
    F.setBold(true);
    P.setFont(F);
    P.setPen(Qt::white);
    P.drawText(QRectF(Width * 0.06, 0, Width * 0.88, Height), Qt::AlignLeft | Qt::AlignVCenter, Title);
    return Png(Image);
}
}

bool BuildContestContent(const TContentRun& Run, QString* Error)
{
    QJsonObject Contests;
    if (!ReadJson(QDir(Run.Source).filePath(QStringLiteral("contests.json")), Contests, Error))
        return false;
    QHash<qint64, QString> Passages;
    int Index = 0;
    for (const QJsonValue& V : Contests.value(QLatin1String("contests")).toArray())
    {
        const QJsonObject C = V.toObject();
        const qint64 Id = C.value(QLatin1String("id")).toInteger();
        // Kept for the second pass, where the passage is the text that gets spoken.
        Passages.insert(Id, C.value(QLatin1String("content")).toString());
        const QColor Colour(C.value(QLatin1String("colour")).toString(QStringLiteral("#FF941A")));
        if (!Colour.isValid())
        {
            *Error = QStringLiteral("contest %1: a colour \"#rrggbb\"").arg(Id);
            return false;
        }
        const QString Badge = C.value(QLatin1String("badge")).toString();
        const QString Banner = C.value(QLatin1String("banner")).toString();
        // Both keys are checked before either picture is written, because a key becomes part of a
        // path below the output folder.
        for (const QString& Key : {Badge, Banner})
            if (!Key.isEmpty() && !SafeKey(Key))
            {
                *Error = QStringLiteral("contest %1: a picture key of plain path segments, got \"%2\"").arg(Id).arg(Key);
                return false;
            }
        const QString Files = QDir(Run.Output).filePath(QStringLiteral("files/"));
        if (!Badge.isEmpty() && !WriteFile(Files + Badge, ContestPictures::Badge(Colour, Index, 150), Error))
            return false;
        if (!Banner.isEmpty() &&
            !WriteFile(Files + Banner,
                       ContestPictures::Banner(Colour, C.value(QLatin1String("name")).toString(), 1100, 292), Error))
            return false;
        // Counts every contest, also those without a badge, so a badge's turn follows from the
        // contest's place in the file.
        ++Index;
    }

    QJsonObject Results;
    if (!ReadJson(QDir(Run.Source).filePath(QStringLiteral("sources/results.json")), Results, Error))
        return false;
    QJsonArray Attempts;
    for (const QJsonValue& V : Results.value(QLatin1String("results")).toArray())
    {
        QJsonObject A = V.toObject();
        const qint64 Id = A.value(QLatin1String("id")).toInteger();
        const qint64 RaceId = A.value(QLatin1String("raceId")).toInteger();
        const qint64 Uid = A.value(QLatin1String("uid")).toInteger();
        if (Id <= 0 || Uid <= 0 || !Passages.contains(RaceId))
        {
            *Error = QStringLiteral("result %1: an id, a user and a contest of contests.json").arg(Id);
            return false;
        }
        const double Score = A.value(QLatin1String("score")).toDouble();
        // The engine's result as the contest run keeps it.
        A.insert(QStringLiteral("content"),
                 QString::fromUtf8(QJsonDocument(QJsonObject{
                                                     {QStringLiteral("result"),
                                                      QJsonObject{{QStringLiteral("overall"), Score},
                                                                  {QStringLiteral("pron"), A.value(QLatin1String("accuracy"))},
                                                                  {QStringLiteral("fluency"), A.value(QLatin1String("fluent"))},
                                                                  {QStringLiteral("integrity"), A.value(QLatin1String("integrity"))}}}})
                                       .toJson(QJsonDocument::Compact)));
        if (A.value(QLatin1String("shared")).toBool())
        {
            // A copy, so that one attempt's voice does not carry over to the next.
            TContentTools Tools = Run.Tools;
            Tools.Voice = A.value(QLatin1String("voice")).toString(Tools.Voice);
            QByteArray Mp3;
            if (!ContentKit::SpeakMp3(Tools, Passages.value(RaceId), Mp3, Error))
                return false;
            // %1 stands twice, so user 12 with attempt 5 gives raceVoice/12/12-5_seed.mp3.
            const QString Key = QStringLiteral("raceVoice/%1/%1-%2_seed.mp3").arg(Uid).arg(Id);
            if (!WriteFile(QDir(Run.Output).filePath(QStringLiteral("files/") + Key), Mp3, Error))
                return false;
            A.insert(QStringLiteral("voiceKey"), Key);
        }
        // These two only steer the build and do not belong in the seed row.
        A.remove(QStringLiteral("voice"));
        A.remove(QStringLiteral("shared"));
        Attempts.append(A);
    }
    return WriteFile(QDir(Run.Output).filePath(QStringLiteral("results.json")),
                     QJsonDocument(QJsonObject{{QStringLiteral("attempts"), Attempts}}).toJson(), Error);
}
