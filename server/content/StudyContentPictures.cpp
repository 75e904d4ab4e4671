// The pictures of the study section, as PNG: book covers, goods, materials and the words
// of the word book, drawn from shapes alone (no text: the bytes do not depend on the fonts
// a machine has); and each lesson's scene with its speakers (the cast as the skin draws
// it, skin/tools/CastFigure.h), their names and the lesson's title, whose words are drawn
// in one font loaded from its file.

#include "StudyContent.h"

#include "CastFigure.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace
{
// The image is encoded through a buffer that writes straight into the byte array. A painter still
// active on the image would hold unfinished work, so the callers end theirs first.
QByteArray Png(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    Image.save(&Out, "PNG");
    return Bytes;
}

// The fill is required: a new QImage holds undefined pixels. What a picture leaves unpainted, such
// as the corners outside the rounded card, stays transparent.
QImage Canvas(int Side)
{
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    return Image;
}

// A soft rounded card in the colour, lighter at the top left.
void Background(QPainter& P, const QColor& Colour, int Side)
{
    // The gradient runs from corner to corner and the card's radius is a tenth of the side, so the
    // look is the same at every size.
    QLinearGradient Fill(0, 0, Side, Side);
    Fill.setColorAt(0, Colour.lighter(135));
    Fill.setColorAt(1, Colour.darker(110));
    P.setPen(Qt::NoPen);
    P.setBrush(Fill);
    P.drawRoundedRect(QRectF(0, 0, Side, Side), Side * 0.1, Side * 0.1);
}

// A closed star whose first tip points straight up, since y grows downwards and the walk begins at
// -90 degrees. Five points give ten corners 36 degrees apart, outer and inner in turn. The lower
// tips of a five-pointed star reach only 0.81 of Outer below the centre, so a star centred by its
// middle looks too high; Word moves its star 3U down for margins of about 17U and 18U.
QPainterPath Star(QPointF Centre, double Outer, double Inner, int Points = 5)
{
    QPainterPath Path;
    for (int I = 0; I < Points * 2; ++I)
    {
        const double Angle = -M_PI / 2 + I * M_PI / Points;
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

// Two mirrored curves run from the bottom tip up to the notch at a quarter of the height and back.
// Their control points lie partly outside Box, but the curves themselves stay within it.
QPainterPath Heart(QRectF Box)
{
    const double W = Box.width(), H = Box.height(), X = Box.x(), Y = Box.y();
    QPainterPath Path;
    Path.moveTo(X + W / 2, Y + H * 0.95);
    Path.cubicTo(X - W * 0.1, Y + H * 0.55, X + W * 0.05, Y - H * 0.05, X + W / 2, Y + H * 0.25);
    Path.cubicTo(X + W * 0.95, Y - H * 0.05, X + W * 1.1, Y + H * 0.55, X + W / 2, Y + H * 0.95);
    return Path;
}

QPainterPath Cloud(QPointF Centre, double Size)
{
    // One outline round the puffs: their union, not the puffs one over the other.
    QPainterPath Left, Middle, Right, Base;
    Left.addEllipse(Centre + QPointF(-Size * 0.45, Size * 0.05), Size * 0.3, Size * 0.28);
    Middle.addEllipse(Centre + QPointF(-Size * 0.05, -Size * 0.12), Size * 0.38, Size * 0.36);
    Right.addEllipse(Centre + QPointF(Size * 0.4, Size * 0.05), Size * 0.3, Size * 0.28);
    Base.addRoundedRect(QRectF(Centre.x() - Size * 0.7, Centre.y(), Size * 1.4, Size * 0.32), Size * 0.16, Size * 0.16);
    return Left.united(Middle).united(Right).united(Base);
}

// Top is the sharp end, and the drop hangs 1.1 of Size below it, so the caller places the tip and
// not the middle.
QPainterPath Drop(QPointF Top, double Size)
{
    QPainterPath Path;
    Path.moveTo(Top);
    Path.cubicTo(Top + QPointF(Size * 0.5, Size * 0.7), Top + QPointF(Size * 0.45, Size * 1.1), Top + QPointF(0, Size * 1.1));
    Path.cubicTo(Top + QPointF(-Size * 0.45, Size * 1.1), Top + QPointF(-Size * 0.5, Size * 0.7), Top);
    return Path;
}

// A speech bubble with three dots: the course is spoken.
void Bubble(QPainter& P, QRectF Box, const QColor& Dots)
{
    // The tail hangs 0.42 of Box's height below Box, so the caller has to leave room there. It
    // starts one pixel inside the bubble, which makes the two outlines cross; simplified() then
    // merges them into one shape without crossing edges.
    QPainterPath Path;
    Path.addRoundedRect(Box, Box.height() * 0.4, Box.height() * 0.4);
    Path.moveTo(Box.left() + Box.width() * 0.22, Box.bottom() - 1);
    Path.lineTo(Box.left() + Box.width() * 0.12, Box.bottom() + Box.height() * 0.42);
    Path.lineTo(Box.left() + Box.width() * 0.42, Box.bottom() - 1);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 235));
    P.drawPath(Path.simplified());
    P.setBrush(Dots);
    // The dots stand at 28, 50 and 72 percent of the width, evenly about the middle.
    for (int I = 0; I < 3; ++I)
        P.drawEllipse(QPointF(Box.left() + Box.width() * (0.28 + I * 0.22), Box.center().y()), Box.height() * 0.11,
                      Box.height() * 0.11);
}

// The leaf grows from a stem at the lower left to a tip at the upper right, Size being half its
// width. The vein stops short of both ends to stay inside the blade. The painter keeps the vein's
// pen afterwards: the drawing helpers restore nothing, so whatever draws next has to set its own
// pen and brush.
void Leaf(QPainter& P, QPointF Centre, double Size, const QColor& Vein)
{
    QPainterPath Path;
    Path.moveTo(Centre + QPointF(-Size, Size * 0.6));
    Path.cubicTo(Centre + QPointF(-Size, -Size * 0.6), Centre + QPointF(Size * 0.2, -Size), Centre + QPointF(Size, -Size));
    Path.cubicTo(Centre + QPointF(Size, Size * 0.2), Centre + QPointF(Size * 0.2, Size * 0.8), Centre + QPointF(-Size, Size * 0.6));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 235));
    P.drawPath(Path);
    P.setPen(QPen(Vein, Size * 0.08, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(Centre + QPointF(-Size * 0.8, Size * 0.45), Centre + QPointF(Size * 0.75, -Size * 0.75));
}

// Picks the drawing by name. A name other than "stars" or "leaf" gives the bubble without an
// error, unlike Word, which refuses a recipe it doesn't know.
void Motif(QPainter& P, const QString& Kind, QRectF Box, const QColor& Colour)
{
    if (Kind == QLatin1String("stars"))
    {
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(255, 255, 255, 235));
        P.drawPath(Star(Box.center() + QPointF(-Box.width() * 0.22, 0), Box.height() * 0.42, Box.height() * 0.18));
        P.drawPath(Star(Box.center() + QPointF(Box.width() * 0.25, -Box.height() * 0.1), Box.height() * 0.3,
                        Box.height() * 0.13));
    }
    else if (Kind == QLatin1String("leaf"))
        Leaf(P, Box.center(), Box.height() * 0.45, Colour.darker(115));
    else
        Bubble(P, Box, Colour.darker(120));
}

// An open book in white, the lower part of a cover.
void OpenBook(QPainter& P, QRectF Box, const QColor& Lines)
{
    // Both directions are measured in hundredths of Box's width, and its height isn't read: the
    // book is 56 such units tall. On a cover Box is 80U wide and starts at 46U, so the pages end
    // at 46 + 56 * 0.8 = 90.8U, just inside the card.
    const double U = Box.width() / 100.0;
    const double X = Box.x(), Y = Box.y();
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255));
    // The two pages mirror each other about 50, and the gap from 49 to 51 lets the card show
    // through as the spine.
    QPainterPath Left, Right;
    Left.moveTo(X + 49 * U, Y + 8 * U);
    Left.cubicTo(X + 38 * U, Y, X + 18 * U, Y, X + 6 * U, Y + 4 * U);
    Left.lineTo(X + 6 * U, Y + 52 * U);
    Left.cubicTo(X + 18 * U, Y + 48 * U, X + 38 * U, Y + 49 * U, X + 49 * U, Y + 56 * U);
    Left.closeSubpath();
    Right.moveTo(X + 51 * U, Y + 8 * U);
    Right.cubicTo(X + 62 * U, Y, X + 82 * U, Y, X + 94 * U, Y + 4 * U);
    Right.lineTo(X + 94 * U, Y + 52 * U);
    Right.cubicTo(X + 82 * U, Y + 48 * U, X + 62 * U, Y + 49 * U, X + 51 * U, Y + 56 * U);
    Right.closeSubpath();
    P.drawPath(Left);
    P.drawPath(Right);
    P.setPen(QPen(Lines, 2.2 * U, Qt::SolidLine, Qt::RoundCap));
    // The written lines dip by 1.5 units towards the spine on both pages, following the bend of
    // the paper. They start at 16 and lie 9 apart, so the last is at 43, above the pages' lower
    // edge.
    for (int Line = 0; Line < 4; ++Line)
    {
        const double LineY = Y + (16 + Line * 9) * U;
        P.drawLine(QPointF(X + 14 * U, LineY), QPointF(X + 42 * U, LineY + 1.5 * U));
        P.drawLine(QPointF(X + 58 * U, LineY + 1.5 * U), QPointF(X + 86 * U, LineY));
    }
}
}

namespace StudyPictures
{
QByteArray Cover(const QColor& Colour, const QString& MotifKind, int Side)
{
    QImage Image = Canvas(Side);
    {
        // The block is there for the painter's lifetime: it ends with the brace, before Png reads
        // the image. Goods and Material do the same.
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        Background(P, Colour, Side);
        // One hundredth of the side: the numbers below are percentages of the picture, so a cover
        // scales to any Side.
        const double U = Side / 100.0;
        Motif(P, MotifKind, QRectF(26 * U, 10 * U, 48 * U, 26 * U), Colour);
        OpenBook(P, QRectF(10 * U, 46 * U, 80 * U, 46 * U), Colour.darker(105));
    }
    return Png(Image);
}

// Paints back to front: card, box and lid, the ribbon over both, the bow, and last the motif as a
// small picture of its own.
QByteArray Goods(const QColor& Colour, const QString& MotifKind, int Side)
{
    QImage Image = Canvas(Side);
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        Background(P, Colour, Side);
        const double U = Side / 100.0;
        // A present: box, lid, ribbon and bow, with the goods' motif on the box.
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(255, 255, 255));
        P.drawRoundedRect(QRectF(20 * U, 46 * U, 60 * U, 42 * U), 4 * U, 4 * U);
        // The lid is 5U wider than the box on each side and overlaps its top by 2U, so no strip of
        // the card shows between them.
        P.drawRoundedRect(QRectF(15 * U, 34 * U, 70 * U, 14 * U), 4 * U, 4 * U);
        P.setBrush(Colour.darker(125));
        // The ribbon runs from the lid's top at 34U to the box's bottom at 88U, centred on 50U.
        P.drawRect(QRectF(46 * U, 34 * U, 8 * U, 54 * U));
        // The bow: two loops of the ribbon's colour tied above the lid.
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(Colour.darker(125), 4.5 * U));
        P.drawEllipse(QRectF(31 * U, 20 * U, 18 * U, 13 * U));
        P.drawEllipse(QRectF(51 * U, 20 * U, 18 * U, 13 * U));
        P.setPen(Qt::NoPen);
        // The motif gets a transparent canvas of its own, cut down to whole pixels: a Side of 200
        // gives U = 2 and a canvas of 60 pixels. Its painter has to end before the canvas is drawn
        // into the picture.
        QImage Small = Canvas(static_cast<int>(30 * U));
        {
            QPainter M(&Small);
            M.setRenderHint(QPainter::Antialiasing);
            Motif(M, MotifKind, QRectF(0, 4 * U, 30 * U, 20 * U), Colour);
        }
        // This places the motif at the upper right of the card, from 62U to 92U across and 2U to
        // 32U down, just above the lid at 34U.
        P.drawImage(QPointF(62 * U, 2 * U), Small);
    }
    return Png(Image);
}

QByteArray Material(const QColor& Colour, int Side)
{
    QImage Image = Canvas(Side);
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        Background(P, Colour, Side);
        const double U = Side / 100.0;
        // A written page with a folded corner, and sound coming from it.
        QPainterPath Sheet;
        Sheet.moveTo(18 * U, 14 * U);
        Sheet.lineTo(56 * U, 14 * U);
        Sheet.lineTo(70 * U, 28 * U);
        Sheet.lineTo(70 * U, 86 * U);
        Sheet.lineTo(18 * U, 86 * U);
        Sheet.closeSubpath();
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(255, 255, 255));
        P.drawPath(Sheet);
        P.setBrush(QColor(220, 220, 220));
        QPainterPath Fold;
        Fold.moveTo(56 * U, 14 * U);
        Fold.lineTo(56 * U, 28 * U);
        Fold.lineTo(70 * U, 28 * U);
        Fold.closeSubpath();
        P.drawPath(Fold);
        P.setPen(QPen(Colour.darker(115), 2.5 * U, Qt::SolidLine, Qt::RoundCap));
        // Every third line is short, ending at 48U instead of 62U, like the end of a paragraph:
        // that's the third and the sixth. The first line, at 36U, lies below the fold.
        for (int Line = 0; Line < 6; ++Line)
            P.drawLine(QPointF(25 * U, (36 + Line * 8) * U), QPointF((Line % 3 == 2 ? 48 : 62) * U, (36 + Line * 8) * U));
        P.setPen(QPen(QColor(255, 255, 255), 3.5 * U, Qt::SolidLine, Qt::RoundCap));
        P.setBrush(Qt::NoBrush);
        for (int Wave = 0; Wave < 3; ++Wave)
        {
            // The radii are 8U, 15U and 22U round one centre at the sheet's right. Qt counts arc
            // angles in sixteenths of a degree, so each arc covers 80 degrees, half above and half
            // below the horizontal. The widest reaches 96U, still on the card.
            const double R = (8 + Wave * 7) * U;
            P.drawArc(QRectF(74 * U - R, 50 * U - R, 2 * R, 2 * R), -40 * 16, 80 * 16);
        }
    }
    return Png(Image);
}

// Paints the card, then the one shape that "draw" names. Out is written only at the very end, so a
// refused recipe leaves it as it was. Error is written without a null check and must point to a
// string.
bool Word(const QJsonObject& Recipe, int Side, QByteArray& Out, QString* Error)
{
    const QString Draw = Recipe.value(QLatin1String("draw")).toString();
    const QColor Colour(Recipe.value(QLatin1String("colour")).toString());
    // A recipe without a colour, or with one Qt cannot read, gives an invalid QColor and stops
    // here, before anything is painted.
    if (!Colour.isValid())
    {
        *Error = QStringLiteral("a word picture needs a colour");
        return false;
    }
    // The image is declared before the painter so that it outlives it, also on the early returns
    // below.
    QImage Image = Canvas(Side);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    const double U = Side / 100.0;
    const QPointF C(50 * U, 50 * U);
    // A white card with a light frame: every picture on the same ground.
    P.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1.5 * U));
    P.setBrush(QColor(255, 255, 255));
    P.drawRoundedRect(QRectF(1 * U, 1 * U, 98 * U, 98 * U), 10 * U, 10 * U);
    // A nearly white shape would hardly show on the white card, so above a lightness of 230 the
    // outline is a fixed grey: white, at 255, gets it. Other colours are outlined in a darker
    // shade of themselves.
    const QPen Outline(Colour.lightness() > 230 ? QColor(0x99, 0x99, 0x99) : Colour.darker(130), 2 * U);
    P.setPen(Outline);
    P.setBrush(Colour);
    if (Draw == QLatin1String("splash"))
    {
        // A circle with a wavy radius: seven large lobes, and a slower wave of three that keeps
        // them uneven. The radius stays between 24.9U and 35.1U. The walk takes steps of 5
        // degrees, and the 73rd point falls on the first again, which closes the outline.
        QPainterPath Blob;
        for (int I = 0; I <= 72; ++I)
        {
            const double Angle = I * 2 * M_PI / 72;
            const double R = 30 * U * (1 + 0.12 * std::sin(Angle * 7) + 0.05 * std::cos(Angle * 3));
            const QPointF At(C.x() + R * std::cos(Angle), C.y() + R * std::sin(Angle));
            if (I == 0)
                Blob.moveTo(At);
            else
                Blob.lineTo(At);
        }
        P.drawPath(Blob);
        P.drawEllipse(C + QPointF(30 * U, 26 * U), 5 * U, 5 * U);
        P.drawEllipse(C + QPointF(-32 * U, -24 * U), 4 * U, 4 * U);
    }
    else if (Draw == QLatin1String("circle"))
    {
        // A ring and not a disc: the pen carries the colour and covers the radii from 25.5U to
        // 34.5U.
        P.setPen(QPen(Colour, 9 * U));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(C, 30 * U, 30 * U);
    }
    else if (Draw == QLatin1String("square"))
        P.drawRect(QRectF(22 * U, 22 * U, 56 * U, 56 * U));
    else if (Draw == QLatin1String("triangle"))
        P.drawPolygon(QPolygonF({QPointF(50 * U, 18 * U), QPointF(84 * U, 78 * U), QPointF(16 * U, 78 * U)}));
    else if (Draw == QLatin1String("star"))
        P.drawPath(Star(C + QPointF(0, 3 * U), 36 * U, 15 * U));
    else if (Draw == QLatin1String("heart"))
        P.drawPath(Heart(QRectF(16 * U, 20 * U, 68 * U, 62 * U)));
    else if (Draw == QLatin1String("diamond"))
        P.drawPolygon(QPolygonF({QPointF(50 * U, 14 * U), QPointF(78 * U, 50 * U), QPointF(50 * U, 86 * U), QPointF(22 * U, 50 * U)}));
    else if (Draw == QLatin1String("oval"))
        P.drawEllipse(C, 36 * U, 24 * U);
    else if (Draw == QLatin1String("line"))
    {
        // A line has no area to fill, so the colour goes into the pen in place of the outline set
        // above.
        P.setPen(QPen(Colour, 7 * U, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(18 * U, 50 * U), QPointF(82 * U, 50 * U));
    }
    else if (Draw == QLatin1String("dots"))
    {
        // A missing "count" reads as 0 and is refused too. The upper limit keeps the dots to three
        // rows, which fit on the card.
        const int Count = Recipe.value(QLatin1String("count")).toInt();
        if (Count < 1 || Count > 12)
        {
            *Error = QStringLiteral("dots need a count from 1 to 12");
            return false;
        }
        // Up to four a row, rows centred.
        const int Rows = (Count + 3) / 4;
        for (int I = 0; I < Count; ++I)
        {
            // The last row holds what is left, and each row is centred by its own number. With 6
            // dots there are two rows, at 39 and 61; the first has its dots at 21.5, 40.5, 59.5
            // and 78.5, the second at 40.5 and 59.5. A full last row comes out right as well: for
            // 8 dots it is 8 - 1 * 4 = 4.
            const int Row = I / 4;
            const int InRow = Row == Rows - 1 ? Count - Row * 4 : 4;
            const double X = 50 + (I % 4 - (InRow - 1) / 2.0) * 19;
            const double Y = 50 + (Row - (Rows - 1) / 2.0) * 22;
            P.drawEllipse(QPointF(X * U, Y * U), 7.5 * U, 7.5 * U);
        }
    }
    else if (Draw == QLatin1String("sun"))
    {
        // Twelve rays, 30 degrees apart, run from 28U to 40U and leave a gap round the disc of
        // 20U. They need a pen in the sun's colour, so the outline pen is set again before the
        // disc.
        P.setPen(QPen(Colour, 4 * U, Qt::SolidLine, Qt::RoundCap));
        for (int I = 0; I < 12; ++I)
        {
            const double Angle = I * M_PI / 6;
            P.drawLine(C + QPointF(28 * U * std::cos(Angle), 28 * U * std::sin(Angle)),
                       C + QPointF(40 * U * std::cos(Angle), 40 * U * std::sin(Angle)));
        }
        P.setPen(Outline);
        P.drawEllipse(C, 20 * U, 20 * U);
    }
    else if (Draw == QLatin1String("cloud"))
        P.drawPath(Cloud(C, 46 * U));
    else if (Draw == QLatin1String("rain") || Draw == QLatin1String("snow") || Draw == QLatin1String("storm"))
    {
        // In a storm the recipe's colour is the cloud's and the bolt is a fixed yellow; for rain
        // and snow the cloud is a fixed grey and the colour goes to the drops or flakes.
        const bool Storm = Draw == QLatin1String("storm");
        P.setBrush(Storm ? Colour : QColor(0x90, 0xa4, 0xae));
        P.setPen(QPen(QColor(0x60, 0x70, 0x78), 1.5 * U));
        // The cloud is raised by 14U so that its lower edge is at about 50U, which leaves the rest
        // of the card to what falls from it. The bolt starts at 52U, the drops at 66U.
        P.drawPath(Cloud(C + QPointF(0, -14 * U), 42 * U));
        P.setPen(Qt::NoPen);
        if (Draw == QLatin1String("rain"))
        {
            P.setBrush(Colour);
            // Three drops at 30U, 50U and 70U, the middle one 6U lower than its neighbours. The
            // snowflakes below are staggered the same way.
            for (int I = 0; I < 3; ++I)
                P.drawPath(Drop(QPointF((30 + I * 20) * U, (66 + (I % 2) * 6) * U), 12 * U));
        }
        else if (Draw == QLatin1String("snow"))
        {
            P.setBrush(Colour);
            for (int I = 0; I < 3; ++I)
                P.drawPath(Star(QPointF((30 + I * 20) * U, (74 + (I % 2) * 6) * U), 8 * U, 3.5 * U, 6));
        }
        else
        {
            P.setBrush(QColor(0xff, 0xc1, 0x07));
            P.drawPolygon(QPolygonF({QPointF(52 * U, 52 * U), QPointF(38 * U, 74 * U), QPointF(49 * U, 74 * U),
                                     QPointF(42 * U, 94 * U), QPointF(64 * U, 66 * U), QPointF(53 * U, 66 * U),
                                     QPointF(60 * U, 52 * U)}));
        }
    }
    else if (Draw == QLatin1String("wind"))
    {
        P.setPen(QPen(Colour, 5 * U, Qt::SolidLine, Qt::RoundCap));
        P.setBrush(Qt::NoBrush);
        for (int I = 0; I < 3; ++I)
        {
            // Each gust lies 18U below the one before and ends 8U further left: at 80U, 72U and
            // 64U.
            const double Y = (32 + I * 18) * U;
            QPainterPath Gust;
            Gust.moveTo(14 * U, Y);
            Gust.cubicTo(40 * U, Y - 10 * U, 60 * U, Y + 10 * U, (80 - I * 8) * U, Y);
            // The curl starts at the bottom of its small circle, which touches the gust's line,
            // and turns three quarters anticlockwise: to the right, over the top and round to the
            // left side.
            Gust.arcTo(QRectF((72 - I * 8) * U, Y - 12 * U, 12 * U, 12 * U), -90, 270);
            P.drawPath(Gust);
        }
    }
    else if (Draw == QLatin1String("rainbow"))
    {
        const QColor Bands[] = {QColor(0xe5, 0x39, 0x35), QColor(0xfb, 0x8c, 0x00), QColor(0xfd, 0xd8, 0x35),
                                QColor(0x43, 0xa0, 0x47), QColor(0x1e, 0x88, 0xe5), QColor(0x5e, 0x35, 0xb1)};
        P.setBrush(Qt::NoBrush);
        // The radii fall from 40U to 10U in steps of 6U, the same as the pen's width, so the bands
        // touch without gaps. If one changes, the other must follow. Flat caps end all the bands
        // level at 72U; round ones would bulge below it.
        for (int I = 0; I < 6; ++I)
        {
            P.setPen(QPen(Bands[I], 6 * U, Qt::SolidLine, Qt::FlatCap));
            const double R = (40 - I * 6) * U;
            P.drawArc(QRectF(50 * U - R, 72 * U - R, 2 * R, 2 * R), 0, 180 * 16);
        }
    }
    else if (Draw == QLatin1String("moon"))
    {
        // The bite is a smaller circle moved up and to the right, so what remains is a crescent
        // that is thickest at the lower left.
        QPainterPath Full, Bite;
        Full.addEllipse(C, 32 * U, 32 * U);
        Bite.addEllipse(C + QPointF(16 * U, -10 * U), 28 * U, 28 * U);
        P.drawPath(Full.subtracted(Bite));
    }
    else
    {
        *Error = QStringLiteral("no such word picture \"%1\"").arg(Draw);
        return false;
    }
    // This painter has no block of its own, so it is ended by hand before the image is encoded.
    P.end();
    Out = Png(Image);
    return true;
}
}

// ---- lesson scenes ----------------------------------------------------------------------

namespace
{
// The lesson scenes' words are drawn in this font, loaded from its file (the package
// fonts-wqy-microhei, which scripts/setup installs), not chosen by the machine's font
// configuration: the same sources give the same pictures.
const char* const SceneFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The font is loaded once, on the first call, and the outcome is kept, a failure included: a font
// installed later isn't seen until the program starts again. The check stands outside the static
// part, so every failing call fills Error and not just the first. Qt needs a QGuiApplication
// before fonts can be loaded.
QString SceneFamily(QString* Error)
{
    static const QString Family = [] {
        // A failed load gives an id with no families, which ends as the empty name tested below. A
        // collection file can hold several families; the first is taken.
        const int Id = QFontDatabase::addApplicationFont(QString::fromLatin1(SceneFontFile));
        const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
        return Families.isEmpty() ? QString() : Families.first();
    }();
    if (Family.isEmpty())
        *Error = QStringLiteral("cannot load the font %1 (package fonts-wqy-microhei, see scripts/setup)")
                     .arg(QString::fromLatin1(SceneFontFile));
    return Family;
}

// The size is in pixels, not points, so it doesn't change with the resolution a machine reports.
// Hinting is declined because it would bend glyphs and their widths to the pixel grid.
QFont SceneFont(const QString& Family, int Px, bool Bold)
{
    QFont F(Family);
    F.setPixelSize(Px);
    F.setBold(Bold);
    F.setHintingPreference(QFont::PreferNoHinting);
    F.setStyleStrategy(QFont::PreferAntialias);
    return F;
}

// Blends each channel in a straight line: T = 0 gives A, T = 1 gives B, and T should stay between
// them. With white as B and T = 0.84, a channel at 0 becomes 0.84. Alpha is dropped, so the result
// is opaque.
QColor Mix(const QColor& A, const QColor& B, double T)
{
    return QColor::fromRgbF(A.redF() + (B.redF() - A.redF()) * T, A.greenF() + (B.greenF() - A.greenF()) * T,
                            A.blueF() + (B.blueF() - A.blueF()) * T);
}

// Foot is where the trunk meets the ground, and all but the trunk's corner radius scales with H.
// The crown covers the heights from 0.32 to 0.92 of H, so it hides the top of the trunk, which is
// why the trunk is drawn first.
void Tree(QPainter& P, QPointF Foot, double H, const QColor& Leaves)
{
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x8B, 0x5E, 0x3C));
    P.drawRoundedRect(QRectF(Foot.x() - H * 0.05, Foot.y() - H * 0.45, H * 0.1, H * 0.45), 3, 3);
    P.setBrush(Leaves);
    P.drawEllipse(QPointF(Foot.x(), Foot.y() - H * 0.62), H * 0.26, H * 0.3);
    P.setBrush(Leaves.lighter(112));
    P.drawEllipse(QPointF(Foot.x() - H * 0.12, Foot.y() - H * 0.7), H * 0.14, H * 0.14);
}

// Fills only down to Horizon, where the gradient also ends; the caller has to paint the ground
// below it.
void Sky(QPainter& P, const QSize& S, const QColor& Top, const QColor& Bottom, double Horizon)
{
    QLinearGradient G(0, 0, 0, Horizon);
    G.setColorAt(0, Top);
    G.setColorAt(1, Bottom);
    P.setPen(Qt::NoPen);
    P.setBrush(G);
    P.drawRect(QRectF(0, 0, S.width(), Horizon));
}

// The places across follow the picture's width, but heights and sizes are in pixels, so the clouds
// stay near the top in a picture of any height.
void Clouds(QPainter& P, const QSize& S)
{
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 230));
    P.drawPath(Cloud(QPointF(S.width() * 0.42, 40), 46));
    P.drawPath(Cloud(QPointF(S.width() * 0.68, 28), 34));
}

// A room's back wall in the lesson's colour and its floor.
double Room(QPainter& P, const QSize& S, const QColor& Colour, const QColor& Floor)
{
    // The wall takes the upper four fifths. This line is returned because the settings place their
    // furniture by it, and it becomes the line the speakers stand on.
    const double FloorY = S.height() * 0.8;
    P.setPen(Qt::NoPen);
    P.setBrush(Mix(Colour, Qt::white, 0.84));
    P.drawRect(QRectF(0, 0, S.width(), FloorY));
    P.setBrush(Mix(Colour, Qt::white, 0.7));
    P.drawRect(QRectF(0, FloorY - 10, S.width(), 10)); // the skirting
    P.setBrush(Floor);
    P.drawRect(QRectF(0, FloorY, S.width(), S.height() - FloorY));
    P.setPen(QPen(Floor.darker(112), 1.5));
    // The joints between the boards start every 80 pixels and lean 30 pixels to the left on their
    // way down, which gives the floor some depth.
    for (int X = 40; X < S.width(); X += 80)
        P.drawLine(QPointF(X, FloorY), QPointF(X - 30, S.height()));
    return FloorY;
}

void Window(QPainter& P, const QRectF& R, bool Curtains)
{
    P.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 5));
    P.setBrush(QColor(0xBF, 0xE3, 0xF7));
    P.drawRect(R);
    P.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 3));
    P.drawLine(QPointF(R.center().x(), R.top()), QPointF(R.center().x(), R.bottom()));
    P.drawLine(QPointF(R.left(), R.center().y()), QPointF(R.right(), R.center().y()));
    if (Curtains) {
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0xE7, 0x6F, 0x51));
        // Each curtain is 20 pixels wide and straddles the frame, 8 pixels over the glass and 12
        // outside it.
        P.drawRoundedRect(QRectF(R.left() - 12, R.top() - 8, 20, R.height() + 16), 6, 6);
        P.drawRoundedRect(QRectF(R.right() - 8, R.top() - 8, 20, R.height() + 16), 6, 6);
    }
}

void Shelf(QPainter& P, const QRectF& R)
{
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x9C, 0x6B, 0x43));
    P.drawRect(R);
    const QColor Spines[] = {QColor(0xE7, 0x6F, 0x51), QColor(0x2A, 0x9D, 0x8F), QColor(0xE9, 0xC4, 0x6A),
                             QColor(0x26, 0x46, 0x53), QColor(0xF4, 0xA2, 0x61), QColor(0x8E, 0x7D, 0xBE)};
    // The widths, heights and colours of the books come from the row and book numbers, not from
    // chance, so the shelf is the same on every run.
    const int Rows = 3;
    const double RowH = (R.height() - 8) / Rows;
    for (int Row = 0; Row < Rows; ++Row) {
        // The lower edge of this row: the board is drawn across it and the books stand on the
        // board.
        const double Base = R.top() + 4 + RowH * (Row + 1);
        P.setBrush(QColor(0x7A, 0x50, 0x30));
        P.drawRect(QRectF(R.left(), Base - 3, R.width(), 4));
        double X = R.left() + 6;
        // A book is at most 13 pixels wide, so stopping 14 pixels before the right edge keeps the
        // last one inside the shelf.
        for (int I = 0; X < R.right() - 14; ++I) {
            // The widths run from 8 to 13 pixels, and the books end 8 to 14 pixels below the row's
            // full height. The second book of the top row, I = 1, is 8 + 7 % 6 = 9 wide and 5
            // shorter than the tallest.
            const double W = 8 + (I * 7 + Row * 3) % 6, H = RowH - 8 - (I * 5 + Row) % 7;
            P.setBrush(Spines[(I + Row * 2) % 6]);
            P.drawRect(QRectF(X, Base - 3 - H, W, H));
            X += W + 2;
        }
    }
}

// The setting behind the speakers; the line their feet stand on.
double Setting(QPainter& P, const QString& Kind, const QSize& S, const QColor& Colour)
{
    // Each known setting paints the whole picture and returns on its own; "park" and any unknown
    // name fall through to the outdoor part at the end. Furniture has fixed pixel sizes and is
    // placed from the left or the right edge, so a wider picture only gains room in the middle. In
    // the indoor settings Room must come first, as it paints over everything.
    const double W = S.width(), H = S.height();
    if (Kind == QLatin1String("classroom")) {
        const double FloorY = Room(P, S, Colour, QColor(0xD9, 0xB3, 0x8C));
        P.setPen(QPen(QColor(0x8B, 0x5E, 0x3C), 6));
        P.setBrush(QColor(0x2F, 0x5D, 0x50));
        P.drawRect(QRectF(26, 62, 150, 90));
        P.setPen(QPen(QColor(255, 255, 255, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(44, 84), QPointF(120, 84));
        P.drawLine(QPointF(44, 102), QPointF(150, 102));
        P.drawLine(QPointF(44, 120), QPointF(100, 120));
        P.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
        P.setBrush(Qt::white);
        P.drawEllipse(QPointF(W - 36, 34), 16, 16); // the clock
        // The long hand points up and the short one about 30 degrees below the right: four
        // o'clock.
        P.drawLine(QPointF(W - 36, 34), QPointF(W - 36, 24));
        P.drawLine(QPointF(W - 36, 34), QPointF(W - 29, 38));
        return FloorY;
    }
    if (Kind == QLatin1String("home")) {
        const double FloorY = Room(P, S, Colour, QColor(0xC9, 0x9E, 0x76));
        Window(P, QRectF(44, 52, 110, 80), true);
        P.setPen(QPen(QColor(0x9C, 0x6B, 0x43), 4));
        P.setBrush(QColor(0xF6, 0xE7, 0xC1));
        P.drawRect(QRectF(W - 110, 40, 70, 50)); // a family photo
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0x2A, 0x9D, 0x8F));
        P.drawEllipse(QPointF(W - 85, 72), 9, 12);
        P.drawEllipse(QPointF(W - 65, 70), 8, 14);
        P.setBrush(QColor(0xB5, 0x65, 0x76));
        P.drawRoundedRect(QRectF(20, FloorY - 52, 150, 46), 14, 14); // a sofa
        // The arms come after the seat because they cover its rounded ends.
        P.drawRoundedRect(QRectF(14, FloorY - 70, 28, 64), 10, 10);
        P.drawRoundedRect(QRectF(148, FloorY - 70, 28, 64), 10, 10);
        return FloorY;
    }
    if (Kind == QLatin1String("canteen")) {
        const double FloorY = Room(P, S, Colour, QColor(0xCF, 0xD8, 0xDC));
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0x26, 0x46, 0x53));
        P.drawRoundedRect(QRectF(24, 30, 150, 70), 6, 6); // the menu
        P.setPen(QPen(QColor(0xE9, 0xC4, 0x6A), 3, Qt::SolidLine, Qt::RoundCap));
        for (int I = 0; I < 3; ++I)
            P.drawLine(QPointF(40, 50 + I * 18), QPointF(120 + (I % 2) * 30, 50 + I * 18));
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0xB0, 0xBE, 0xC5));
        // The counter is built from back to front: its face, its top edge, then the plates and the
        // food on them. The speakers are painted later and so stand before it.
        P.drawRect(QRectF(0, FloorY - 58, W, 44)); // the counter
        P.setBrush(QColor(0x90, 0xA4, 0xAE));
        P.drawRect(QRectF(0, FloorY - 62, W, 6));
        const QColor Food[] = {QColor(0xF4, 0xA2, 0x61), QColor(0x8B, 0xC3, 0x4A), QColor(0xE7, 0x6F, 0x51)};
        for (int I = 0; I < 6; ++I) {
            P.setBrush(Qt::white);
            P.drawEllipse(QPointF(40 + I * 100, FloorY - 66), 22, 7);
            P.setBrush(Food[I % 3]);
            P.drawEllipse(QPointF(40 + I * 100, FloorY - 70), 12, 6);
        }
        return FloorY;
    }
    if (Kind == QLatin1String("library")) {
        const double FloorY = Room(P, S, Colour, QColor(0xA1, 0x88, 0x7F));
        // The shelves stand at the two sides and end 6 pixels above the floor line, within the
        // skirting. The right one is placed from the right edge.
        Shelf(P, QRectF(16, 34, 170, FloorY - 40));
        Shelf(P, QRectF(W - 150, 34, 136, FloorY - 40));
        return FloorY;
    }
    if (Kind == QLatin1String("street")) {
        const double Horizon = H * 0.72;
        Sky(P, S, Mix(Colour, QColor(0x8E, 0xCA, 0xE6), 0.6), QColor(0xE8, 0xF4, 0xFA), Horizon);
        Clouds(P, S);
        const double Heights[] = {110, 80, 130, 95, 120, 70, 105};
        const QColor Walls[] = {QColor(0xE9, 0xC4, 0x6A), QColor(0xF4, 0xA2, 0x61), QColor(0x8E, 0x9A, 0xAF),
                                QColor(0xE7, 0x6F, 0x51), QColor(0x2A, 0x9D, 0x8F)};
        // Seven houses, each 84 pixels wide with a gap of 8, the first starting beyond the left
        // edge. They reach to 626 pixels; a wider picture shows sky after the last one.
        for (int I = 0; I < 7; ++I) {
            const QRectF B(I * 92 - 10, Horizon - Heights[I], 84, Heights[I]);
            P.setPen(Qt::NoPen);
            P.setBrush(Walls[I % 5]);
            P.drawRect(B);
            P.setBrush(QColor(255, 255, 255, 190));
            // Rows of windows every 24 pixels, the last ending at least 10 pixels above the
            // ground. A house 70 high has rows at 12 and 36; the next, at 60, would pass the limit
            // of 48.
            for (double Y = B.top() + 12; Y < B.bottom() - 22; Y += 24)
                for (int C = 0; C < 3; ++C)
                    P.drawRect(QRectF(B.left() + 10 + C * 24, Y, 14, 12));
        }
        P.setBrush(QColor(0x6B, 0x70, 0x75));
        P.drawRect(QRectF(0, Horizon, W, H - Horizon));
        P.setBrush(QColor(0xDD, 0xDD, 0xDD));
        P.drawRect(QRectF(0, Horizon, W, 8)); // the pavement's edge
        for (int X = 20; X < W; X += 70)
            P.drawRect(QRectF(X, H - 12, 36, 4));
        // The speakers stand on the road, above the dashes of its marking at H - 12.
        return H - 30;
    }
    // Outdoors: a park in green, or in autumn colours.
    const bool Autumn = Kind == QLatin1String("autumn");
    const double Horizon = H * 0.66;
    Sky(P, S, Autumn ? QColor(0xF6, 0xD8, 0xAE) : Mix(Colour, QColor(0x8E, 0xCA, 0xE6), 0.6),
        Autumn ? QColor(0xFD, 0xF1, 0xE1) : QColor(0xE8, 0xF4, 0xFA), Horizon);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xFF, 0xD1, 0x66));
    P.drawEllipse(QPointF(W - 60, 40), 20, 20); // the sun
    Clouds(P, S);
    P.setBrush(Autumn ? QColor(0xC9, 0xA2, 0x5B) : QColor(0x8B, 0xC3, 0x4A));
    QPainterPath Hills;
    // The hills are closed along the bottom of the picture, so the ground is covered whatever
    // comes after. The strip painted over them from 0.84 of the height is the nearer grass.
    Hills.moveTo(0, Horizon + 10);
    Hills.cubicTo(W * 0.25, Horizon - 30, W * 0.5, Horizon + 20, W * 0.75, Horizon - 20);
    Hills.cubicTo(W * 0.88, Horizon - 36, W, Horizon, W, Horizon);
    Hills.lineTo(W, H);
    Hills.lineTo(0, H);
    Hills.closeSubpath();
    P.drawPath(Hills);
    P.setBrush(Autumn ? QColor(0xB8, 0x8B, 0x4A) : QColor(0x6F, 0xA8, 0x3C));
    P.drawRect(QRectF(0, H * 0.84, W, H * 0.16));
    const QColor Leaves = Autumn ? QColor(0xE0, 0x7A, 0x2F) : QColor(0x4C, 0x9A, 0x4A);
    // The taller tree has its foot lower in the picture and so looks nearer than the second.
    Tree(P, QPointF(60, H * 0.86), 150, Leaves);
    Tree(P, QPointF(140, H * 0.8), 110, Autumn ? QColor(0xC8, 0x4B, 0x31) : Leaves.lighter(110));
    if (Autumn) {
        // Tree leaves its own brush behind, so the colour is set again for the falling leaves.
        P.setBrush(QColor(0xE0, 0x7A, 0x2F));
        // The multipliers scatter seven leaves in a fixed pattern: the first at (200, 60), the
        // second at (261, 97), the fourth at (383, 81), where 111 % 90 = 21 brings it back up.
        for (int I = 0; I < 7; ++I)
            P.drawEllipse(QPointF(200 + I * 61 % 400, 60 + (I * 37) % 90), 4, 2.5);
    }
    return H * 0.88;
}
}

namespace StudyPictures
{
// These names must match the ones Setting compares with. A name added only here would be drawn as
// the park, without an error.
QStringList SceneSettings()
{
    return {QStringLiteral("classroom"), QStringLiteral("home"),   QStringLiteral("canteen"), QStringLiteral("library"),
            QStringLiteral("street"),    QStringLiteral("park"),   QStringLiteral("autumn")};
}

// Paints the setting, then each speaker with shadow, figure and name, then the title, and encodes
// the result. The only failure it reports is a missing font, found before anything is painted; Out
// is then left alone. An unknown setting isn't an error here and gives the park.
bool LessonScene(const QString& Title, const QList<TSpeaker>& Speakers, const QString& SettingKind,
                 const QColor& Colour, QSize Size, QByteArray& Out, QString* Error)
{
    const QString Family = SceneFamily(Error);
    if (Family.isEmpty())
        return false;
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setRenderHint(QPainter::TextAntialiasing);
    const double W = Size.width(), H = Size.height();
    // The setting comes first because it covers the whole picture and because its ground line
    // decides where the figures stand and how tall they may be.
    const double Ground = Setting(P, SettingKind, Size, Colour);

    // The speakers stand side by side right of the setting's left corner, names below.
    const double FigureH = std::min(H * 0.66, Ground - 44), FigureW = FigureH * 2 / 3;
    const double Left = W * 0.3, Span = W - Left - 16;
    const QFont NameFont = SceneFont(Family, 14, true);
    const QFontMetricsF NameMetrics(NameFont);
    for (int I = 0; I < Speakers.size(); ++I) {
        // Each speaker stands in the middle of an equal share of the span. In a picture 600 wide
        // the span is 404 from 180, so two speakers stand at 281 and 483. With no speakers the
        // loop doesn't run, and nothing is divided by zero.
        const double Cx = Left + Span * (I + 0.5) / Speakers.size();
        CastArt::TPose Pose;
        // Only the first speaker gets a pose other than zero, to go with the speech bubble drawn
        // further down.
        Pose.Mouth = I == 0 ? 0.5 : 0;
        Pose.Lift = I == 0 ? 0.8 : 0;
        const QRectF Box(Cx - FigureW / 2, Ground - FigureH, FigureW, FigureH);
        // A soft shadow under the feet.
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0, 0, 0, 40));
        P.drawEllipse(QPointF(Cx, Ground - 2), FigureW * 0.36, 5);
        CastArt::DrawFigure(P, Box, CastArt::LookOf(Speakers[I].Figure), Pose);
        const QString Name = Speakers[I].Name;
        // Leaving here also skips the bubble below, so a first speaker without a name has none.
        if (Name.isEmpty())
            continue; // a reader without a name tag (a material's)
        const double TagW = NameMetrics.horizontalAdvance(Name) + 18;
        // The tag sits just under the feet, but never lower than 24 pixels from the bottom; being
        // 21 high, it stays whole. In a park 200 high the feet are at 176, and the tag starts at
        // 176 instead of 180.
        const QRectF Tag(Cx - TagW / 2, std::min(Ground + 4, H - 24), TagW, 21);
        P.setBrush(QColor(255, 255, 255, 235));
        P.setPen(QPen(Colour.darker(110), 1.5));
        P.drawRoundedRect(Tag, 10.5, 10.5);
        P.setFont(NameFont);
        P.setPen(QColor(0x33, 0x33, 0x33));
        P.drawText(Tag, Qt::AlignCenter, Name);
        if (I == 0) {
            // The first to speak has a speech bubble by the head.
            const QRectF Bubble(Box.right() - FigureW * 0.18, Box.top() - 2, 46, 26);
            QPainterPath Path;
            Path.addRoundedRect(Bubble, 13, 13);
            Path.moveTo(Bubble.left() + 8, Bubble.bottom() - 4);
            Path.lineTo(Bubble.left() - 4, Bubble.bottom() + 8);
            Path.lineTo(Bubble.left() + 18, Bubble.bottom() - 1);
            P.setPen(QPen(Colour.darker(110), 1.5));
            P.setBrush(Qt::white);
            P.drawPath(Path.simplified());
            P.setPen(Qt::NoPen);
            P.setBrush(Colour.darker(110));
            for (int D = 0; D < 3; ++D)
                P.drawEllipse(QPointF(Bubble.left() + 12 + D * 11, Bubble.center().y()), 2.6, 2.6);
        }
    }

    // The lesson's title on a band of its colour at the top left.
    const QFont TitleFont = SceneFont(Family, 19, true);
    // A long title is cut with an ellipsis at 0.62 of the width, and the band is then measured
    // from the cut text, with 15 pixels free on each side. At a width of 600 the text takes at
    // most 372 pixels and the band 402. The title is painted last, so no figure can cover it.
    const QString Shown = QFontMetricsF(TitleFont).elidedText(Title, Qt::ElideRight, W * 0.62);
    const QRectF Band(14, 12, QFontMetricsF(TitleFont).horizontalAdvance(Shown) + 30, 36);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 0, 0, 40));
    P.drawRoundedRect(Band.translated(0, 2), 18, 18);
    P.setBrush(Colour.darker(115));
    P.drawRoundedRect(Band, 18, 18);
    P.setFont(TitleFont);
    P.setPen(Qt::white);
    P.drawText(Band, Qt::AlignCenter, Shown);
    P.end();
    Out = Png(Image);
    return true;
}
}
