// The pictures of the study section: book covers, goods, materials and the words of the
// word book, drawn from shapes alone (no text: the bytes do not depend on the fonts a
// machine has), as PNG.

#include "StudyContent.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace
{
QByteArray Png(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    Image.save(&Out, "PNG");
    return Bytes;
}

QImage Canvas(int Side)
{
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    return Image;
}

// A soft rounded card in the colour, lighter at the top left.
void Background(QPainter& P, const QColor& Colour, int Side)
{
    QLinearGradient Fill(0, 0, Side, Side);
    Fill.setColorAt(0, Colour.lighter(135));
    Fill.setColorAt(1, Colour.darker(110));
    P.setPen(Qt::NoPen);
    P.setBrush(Fill);
    P.drawRoundedRect(QRectF(0, 0, Side, Side), Side * 0.1, Side * 0.1);
}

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
    QPainterPath Path;
    Path.addRoundedRect(Box, Box.height() * 0.4, Box.height() * 0.4);
    Path.moveTo(Box.left() + Box.width() * 0.22, Box.bottom() - 1);
    Path.lineTo(Box.left() + Box.width() * 0.12, Box.bottom() + Box.height() * 0.42);
    Path.lineTo(Box.left() + Box.width() * 0.42, Box.bottom() - 1);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 235));
    P.drawPath(Path.simplified());
    P.setBrush(Dots);
    for (int I = 0; I < 3; ++I)
        P.drawEllipse(QPointF(Box.left() + Box.width() * (0.28 + I * 0.22), Box.center().y()), Box.height() * 0.11,
                      Box.height() * 0.11);
}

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
    const double U = Box.width() / 100.0;
    const double X = Box.x(), Y = Box.y();
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255));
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
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        Background(P, Colour, Side);
        const double U = Side / 100.0;
        Motif(P, MotifKind, QRectF(26 * U, 10 * U, 48 * U, 26 * U), Colour);
        OpenBook(P, QRectF(10 * U, 46 * U, 80 * U, 46 * U), Colour.darker(105));
    }
    return Png(Image);
}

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
        P.drawRoundedRect(QRectF(15 * U, 34 * U, 70 * U, 14 * U), 4 * U, 4 * U);
        P.setBrush(Colour.darker(125));
        P.drawRect(QRectF(46 * U, 34 * U, 8 * U, 54 * U));
        // The bow: two loops of the ribbon's colour tied above the lid.
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(Colour.darker(125), 4.5 * U));
        P.drawEllipse(QRectF(31 * U, 20 * U, 18 * U, 13 * U));
        P.drawEllipse(QRectF(51 * U, 20 * U, 18 * U, 13 * U));
        P.setPen(Qt::NoPen);
        QImage Small = Canvas(static_cast<int>(30 * U));
        {
            QPainter M(&Small);
            M.setRenderHint(QPainter::Antialiasing);
            Motif(M, MotifKind, QRectF(0, 4 * U, 30 * U, 20 * U), Colour);
        }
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
        for (int Line = 0; Line < 6; ++Line)
            P.drawLine(QPointF(25 * U, (36 + Line * 8) * U), QPointF((Line % 3 == 2 ? 48 : 62) * U, (36 + Line * 8) * U));
        P.setPen(QPen(QColor(255, 255, 255), 3.5 * U, Qt::SolidLine, Qt::RoundCap));
        P.setBrush(Qt::NoBrush);
        for (int Wave = 0; Wave < 3; ++Wave)
        {
            const double R = (8 + Wave * 7) * U;
            P.drawArc(QRectF(74 * U - R, 50 * U - R, 2 * R, 2 * R), -40 * 16, 80 * 16);
        }
    }
    return Png(Image);
}

bool Word(const QJsonObject& Recipe, int Side, QByteArray& Out, QString* Error)
{
    const QString Draw = Recipe.value(QLatin1String("draw")).toString();
    const QColor Colour(Recipe.value(QLatin1String("colour")).toString());
    if (!Colour.isValid())
    {
        *Error = QStringLiteral("a word picture needs a colour");
        return false;
    }
    QImage Image = Canvas(Side);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    const double U = Side / 100.0;
    const QPointF C(50 * U, 50 * U);
    // A white card with a light frame: every picture on the same ground.
    P.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1.5 * U));
    P.setBrush(QColor(255, 255, 255));
    P.drawRoundedRect(QRectF(1 * U, 1 * U, 98 * U, 98 * U), 10 * U, 10 * U);
    const QPen Outline(Colour.lightness() > 230 ? QColor(0x99, 0x99, 0x99) : Colour.darker(130), 2 * U);
    P.setPen(Outline);
    P.setBrush(Colour);
    if (Draw == QLatin1String("splash"))
    {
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
        P.setPen(QPen(Colour, 7 * U, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(18 * U, 50 * U), QPointF(82 * U, 50 * U));
    }
    else if (Draw == QLatin1String("dots"))
    {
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
            const int Row = I / 4;
            const int InRow = Row == Rows - 1 ? Count - Row * 4 : 4;
            const double X = 50 + (I % 4 - (InRow - 1) / 2.0) * 19;
            const double Y = 50 + (Row - (Rows - 1) / 2.0) * 22;
            P.drawEllipse(QPointF(X * U, Y * U), 7.5 * U, 7.5 * U);
        }
    }
    else if (Draw == QLatin1String("sun"))
    {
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
        const bool Storm = Draw == QLatin1String("storm");
        P.setBrush(Storm ? Colour : QColor(0x90, 0xa4, 0xae));
        P.setPen(QPen(QColor(0x60, 0x70, 0x78), 1.5 * U));
        P.drawPath(Cloud(C + QPointF(0, -14 * U), 42 * U));
        P.setPen(Qt::NoPen);
        if (Draw == QLatin1String("rain"))
        {
            P.setBrush(Colour);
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
            const double Y = (32 + I * 18) * U;
            QPainterPath Gust;
            Gust.moveTo(14 * U, Y);
            Gust.cubicTo(40 * U, Y - 10 * U, 60 * U, Y + 10 * U, (80 - I * 8) * U, Y);
            Gust.arcTo(QRectF((72 - I * 8) * U, Y - 12 * U, 12 * U, 12 * U), -90, 270);
            P.drawPath(Gust);
        }
    }
    else if (Draw == QLatin1String("rainbow"))
    {
        const QColor Bands[] = {QColor(0xe5, 0x39, 0x35), QColor(0xfb, 0x8c, 0x00), QColor(0xfd, 0xd8, 0x35),
                                QColor(0x43, 0xa0, 0x47), QColor(0x1e, 0x88, 0xe5), QColor(0x5e, 0x35, 0xb1)};
        P.setBrush(Qt::NoBrush);
        for (int I = 0; I < 6; ++I)
        {
            P.setPen(QPen(Bands[I], 6 * U, Qt::SolidLine, Qt::FlatCap));
            const double R = (40 - I * 6) * U;
            P.drawArc(QRectF(50 * U - R, 72 * U - R, 2 * R, 2 * R), 0, 180 * 16);
        }
    }
    else if (Draw == QLatin1String("moon"))
    {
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
    P.end();
    Out = Png(Image);
    return true;
}
}
