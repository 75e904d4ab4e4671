/*
 * Turns a list of system messages into seed rows for the home page and draws a picture for those
 * that carry a recipe. BuildHomeContent reads and checks the messages one by one. It hands each
 * recipe to HomePictures::Message, which picks a motif function, paints background, motif and text
 * in that order and gives back PNG bytes. The picture is written under a key built from the
 * message's name, and the row stores that key. The seed is written after the loop, so a message
 * that fails leaves an earlier home.json as it was.
 */
#include "HomeContent.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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

namespace
{
// The motifs and text boxes below use absolute pixel positions on this canvas, so a change of size
// means moving them too.
constexpr int PictureWidth = 650;
constexpr int PictureHeight = 360;
// Serves twice: as the start of the key stored in a row and, after "files/", as the path of the
// file. It must keep its closing slash, because the name is appended directly.
const QString PictureFolder = QStringLiteral("pics/sysmsg/");

// The program's Chinese font, from its file, so the captions look the same on every
// machine that has the package; another family only when it is missing.
QString Family()
{
    // The font is registered on the first call and its family name kept for later ones.
    // QFontDatabase needs a running QGuiApplication, so one must exist before any picture is
    // drawn.
    static const QString Loaded = [] {
        const int Id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
        // A font that could not be loaded has the id -1, which gives an empty list here; the fixed
        // family name below then takes over.
        const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
        return Families.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : Families.first();
    }();
    return Loaded;
}

// The size is in pixels, not points, so the text fills the same space whatever the screen's
// resolution setting is.
QFont Font(int Px, bool Bold)
{
    QFont F(Family());
    F.setPixelSize(Px);
    F.setBold(Bold);
    return F;
}

// Goes round ten corners 36 degrees apart, alternating the two radii. The start at -90 degrees
// puts the first tip straight above the centre: for I = 0 it is (x, y - Outer), and I = 1 lies at
// -54 degrees on the inner radius.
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

// A speech bubble with its tail at the bottom, left or right.
QPainterPath Bubble(const QRectF& Box, bool TailLeft)
{
    // The tail begins 4 pixels inside the box so that the two shapes overlap, and united() makes
    // one outline of them; filled separately, a translucent brush would darken the overlap. For
    // the box (420, 70, 170, 80) with a left tail, X is 457.4 and the tip lies at (439.4, 176).
    QPainterPath Path;
    Path.addRoundedRect(Box, Box.height() * 0.3, Box.height() * 0.3);
    QPainterPath Tail;
    const double X = TailLeft ? Box.left() + Box.width() * 0.22 : Box.right() - Box.width() * 0.22;
    const double Dir = TailLeft ? -1 : 1;
    Tail.moveTo(X - 14, Box.bottom() - 4);
    Tail.lineTo(X + Dir * 18, Box.bottom() + 26);
    Tail.lineTo(X + 14, Box.bottom() - 4);
    Tail.closeSubpath();
    return Path.united(Tail);
}

void DrawSpeaking(QPainter& P, const QColor& Colour)
{
    // Two bubbles talking and a sound wave under them.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 235));
    P.drawPath(Bubble(QRectF(420, 70, 170, 80), true));
    P.setBrush(QColor(0x33, 0x33, 0x33, 220));
    P.drawPath(Bubble(QRectF(470, 170, 140, 66), false));
    // A point drawn with a wide round-capped pen is a filled dot, here 8 pixels across.
    P.setPen(QPen(Colour.darker(115), 8, Qt::SolidLine, Qt::RoundCap));
    for (int I = 0; I < 3; ++I)
        P.drawPoint(QPointF(470 + I * 36, 110));
    P.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    for (int I = 0; I < 3; ++I)
        P.drawPoint(QPointF(512 + I * 28, 203));
    P.setPen(QPen(QColor(255, 255, 255, 210), 7, Qt::SolidLine, Qt::RoundCap));
    // Bar lengths of the wave, each centred on y = 300: the 48 reaches from 276 to 324. The loop
    // below counts to 10 and must follow the length of this array.
    const int Heights[] = {14, 26, 40, 22, 48, 30, 18, 36, 24, 12};
    for (int I = 0; I < 10; ++I)
        P.drawLine(QPointF(420 + I * 20, 300 - Heights[I] / 2.0), QPointF(420 + I * 20, 300 + Heights[I] / 2.0));
}

void DrawReading(QPainter& P, const QColor& Colour)
{
    // An open book with lines of text and a bookmark.
    P.setPen(Qt::NoPen);
    // The shadow goes first so that the white pages cover all but its edge.
    P.setBrush(QColor(0, 0, 0, 40));
    P.drawRoundedRect(QRectF(412, 122, 200, 150), 14, 14);
    P.setBrush(Qt::white);
    // Both pages share the spine at x = 510 and mirror each other about it: their outer edges, 404
    // and 616, are 106 pixels away. Move a point of one page and its twin has to move as well.
    QPainterPath Left, Right;
    Left.moveTo(510, 118);
    Left.cubicTo(470, 96, 430, 100, 404, 112);
    Left.lineTo(404, 262);
    Left.cubicTo(430, 250, 470, 248, 510, 268);
    Left.closeSubpath();
    Right.moveTo(510, 118);
    Right.cubicTo(550, 96, 590, 100, 616, 112);
    Right.lineTo(616, 262);
    Right.cubicTo(590, 250, 550, 248, 510, 268);
    Right.closeSubpath();
    P.drawPath(Left);
    P.drawPath(Right);
    P.setPen(QPen(Colour.lighter(120), 5, Qt::SolidLine, Qt::RoundCap));
    for (int I = 0; I < 4; ++I)
    {
        P.drawLine(QPointF(424, 138 + I * 28), QPointF(492, 132 + I * 28 + 4));
        P.drawLine(QPointF(528, 136 + I * 28 + 4), QPointF(596, 138 + I * 28));
    }
    // The pen of the text lines must be switched off here, or the bookmark would get an outline.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xE8, 0x4A, 0x3C));
    QPainterPath Mark;
    Mark.moveTo(570, 104);
    Mark.lineTo(590, 104);
    Mark.lineTo(590, 160);
    Mark.lineTo(580, 150);
    Mark.lineTo(570, 160);
    Mark.closeSubpath();
    P.drawPath(Mark);
}

void DrawStars(QPainter& P, const QColor& Colour)
{
    // A trophy of stars: one large, two small, and sparkles.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xFF, 0xD5, 0x4A));
    P.drawPath(Star(QPointF(510, 170), 82, 36));
    P.setBrush(QColor(255, 255, 255, 230));
    P.drawPath(Star(QPointF(420, 92), 30, 13));
    P.drawPath(Star(QPointF(608, 262), 26, 11));
    P.setBrush(Colour.darker(120));
    P.drawEllipse(QPointF(492, 162), 7, 9);
    P.drawEllipse(QPointF(528, 162), 7, 9);
    P.setPen(QPen(Colour.darker(120), 6, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
    // degrees over 140 the arc ends at 340 and passes the lowest point at 270, which makes a
    // smile.
    P.drawArc(QRectF(492, 170, 36, 24), 200 * 16, 140 * 16);
    P.setPen(QPen(QColor(255, 255, 255, 200), 4, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& At : {QPointF(612, 90), QPointF(400, 250), QPointF(450, 300)})
    {
        P.drawLine(At + QPointF(-9, 0), At + QPointF(9, 0));
        P.drawLine(At + QPointF(0, -9), At + QPointF(0, 9));
    }
}

QByteArray Png(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    Image.save(&Out, "PNG");
    return Bytes;
}

// QSaveFile collects the bytes in a temporary file and puts it in place at commit(), so a failed
// write leaves an existing file unchanged. Comparing the written count with the size catches a
// short write.
bool WriteFile(const QString& Path, const QByteArray& Bytes, QString* Error)
{
    if (!QDir().mkpath(QFileInfo(Path).path()))
    {
        *Error = QStringLiteral("cannot create the folder of %1").arg(Path);
        return false;
    }
    QSaveFile F(Path);
    if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size() || !F.commit())
    {
        *Error = QStringLiteral("cannot write %1: %2").arg(Path, F.errorString());
        return false;
    }
    return true;
}
}

namespace HomePictures
{
// Colour and motif are checked before anything is drawn, and Bytes is set only on success.
bool Message(const QJsonObject& Recipe, QByteArray& Bytes, QString* Error)
{
    const QString Motif = Recipe.value(QLatin1String("motif")).toString();
    // A missing or malformed colour gives an invalid QColor, which the next test turns into an
    // error.
    const QColor Colour(Recipe.value(QLatin1String("colour")).toString());
    if (!Colour.isValid())
    {
        *Error = QStringLiteral("a picture needs a colour \"#rrggbb\"");
        return false;
    }
    // The three motif functions share one signature, so a new motif needs a function and a branch
    // here. An unknown name leaves a null pointer.
    void (*Draw)(QPainter&, const QColor&) = Motif == QLatin1String("speaking") ? DrawSpeaking
                                           : Motif == QLatin1String("reading")  ? DrawReading
                                           : Motif == QLatin1String("stars")    ? DrawStars
                                                                                : nullptr;
    if (!Draw)
    {
        *Error = QStringLiteral("no such picture motif \"%1\"").arg(Motif);
        return false;
    }
    QImage Image(PictureWidth, PictureHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    Image.fill(Qt::white);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient Fill(0, 0, PictureWidth, PictureHeight);
    Fill.setColorAt(0, Colour.lighter(125));
    Fill.setColorAt(1, Colour.darker(108));
    P.setPen(Qt::NoPen);
    P.setBrush(Fill);
    P.drawRect(Image.rect());
    // Soft circles behind everything.
    P.setBrush(QColor(255, 255, 255, 36));
    P.drawEllipse(QPointF(560, 40), 150, 150);
    P.drawEllipse(QPointF(40, 360), 120, 120);
    P.setBrush(QColor(255, 255, 255, 22));
    P.drawEllipse(QPointF(300, 0), 70, 70);
    // The motif covers the background circles and leaves its own pen and brush set, so the text
    // below chooses its pen again.
    Draw(P, Colour);

    P.setPen(Qt::white);
    P.setFont(Font(46, true));
    // The caption sits on the bottom of its box at y = 216 and the subtitle hangs from y = 226. A
    // caption of one line therefore stays as close to the subtitle as one of two.
    P.drawText(QRectF(40, 96, 360, 120), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
               Recipe.value(QLatin1String("caption")).toString());
    P.setPen(QColor(255, 255, 255, 225));
    P.setFont(Font(24, false));
    P.drawText(QRectF(42, 226, 360, 70), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Recipe.value(QLatin1String("subtitle")).toString());
    // Painting has to be finished before the image is encoded.
    P.end();
    Bytes = Png(Image);
    return true;
}
}

bool BuildHomeContent(const TContentRun& Run, QString* Error)
{
    const QString SourcePath = QDir(Run.Source).filePath(QStringLiteral("sources/messages.json"));
    QFile Source(SourcePath);
    if (!Source.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read %1: %2").arg(SourcePath, Source.errorString());
        return false;
    }
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(Source.readAll(), &Parse);
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("%1 is not a JSON object: %2").arg(SourcePath, Parse.errorString());
        return false;
    }
    // The name becomes part of a file path. With neither slash nor dot allowed, it cannot lead to
    // another folder; its length is 1 to 61 characters.
    static const QRegularExpression SafeName(QStringLiteral("^[a-z0-9][a-z0-9-]{0,60}$"));
    QJsonArray Rows;
    for (const QJsonValue& V : Doc.object().value(QLatin1String("systemMessages")).toArray())
    {
        QJsonObject Row = V.toObject();
        const QString Name = Row.value(QLatin1String("name")).toString();
        if (!SafeName.match(Name).hasMatch())
        {
            *Error = QStringLiteral("%1: a message's \"name\" is lower-case letters, digits and \"-\"").arg(SourcePath);
            return false;
        }
        const QJsonObject Recipe = Row.value(QLatin1String("picture")).toObject();
        // The recipe and the name only steer this build, so they are dropped from the row once
        // both have been read.
        Row.remove(QStringLiteral("picture"));
        Row.remove(QStringLiteral("name"));
        // Every row gets this key, empty for a message without a picture; the insert further down
        // replaces the value.
        Row.insert(QStringLiteral("sysMessPic"), QString(QLatin1String("")));
        if (!Recipe.isEmpty())
        {
            QByteArray Bytes;
            QString Why;
            if (!HomePictures::Message(Recipe, Bytes, &Why))
            {
                *Error = QStringLiteral("%1: message %2: %3").arg(SourcePath, Name, Why);
                return false;
            }
            // A message named "spring" gets the key "pics/sysmsg/spring.png" and its file is
            // files/pics/sysmsg/spring.png.
            const QString Key = PictureFolder + Name + QStringLiteral(".png");
            if (!WriteFile(QDir(Run.Output).filePath(QStringLiteral("files/") + Key), Bytes, Error))
                return false;
            Row.insert(QStringLiteral("sysMessPic"), Key);
        }
        Rows.append(Row);
    }
    const QJsonObject Seed{{QStringLiteral("systemMessages"), Rows}};
    return WriteFile(QDir(Run.Output).filePath(QStringLiteral("home.json")), QJsonDocument(Seed).toJson(), Error);
}
