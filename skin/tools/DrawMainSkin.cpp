// Draws the main window's skin pictures: the bars, the logos, the start picture, the
// menu and window-button icons, the level badges, the exit dialog's picture and the
// three picture panels. Run by draw-skin.sh; the PNG files are kept in the repository
// and packed into UI.data by the build.
//
//   DrawMainSkin <skin folder>

#include "SkinPaint.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>

namespace {

// Places that need transparency can't use these constants and spell out the same red, green and
// blue with an alpha: the ends of TopBackground's line, the exit button's disc, the circles in
// StartPicture and ExitBackground. WindowButton's ring and LevelBadge's table repeat the values
// too, so a change of colour here has to be carried to each of them.
const QColor Orange(0xFF, 0x6B, 0x00);
const QColor OrangeLight(0xFF, 0xA4, 0x17);
const QColor Dark(0x26, 0x26, 0x26);
const QColor Ink(0x33, 0x33, 0x33);

// The width is in the painter's current units, so it shrinks with the icon: 7 on the grid becomes
// 2.8 pixels in a 40 pixel icon. The round caps also lengthen every open line by half the width at
// both ends.
QPen Line(const QColor& C, double W)
{
    return QPen(C, W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- icons: drawn on a 100 x 100 grid, scaled to the size asked for ----

using TDraw = void (*)(QPainter&, const QColor&);

// Opens the painter and sets the scale once, so the figure passed in knows nothing of pixels. At
// Side 40 the factor is 0.4 and the grid's middle, 50, lands on pixel 20. A figure must set its
// own pen and brush, as only the antialiasing and scale are prepared.
QImage Icon(int Side, TDraw Draw, const QColor& C)
{
    QImage img = Blank(Side, Side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The divisor has to be a floating-point number: as integers 40 / 100 would be 0 and the
    // figure would vanish.
    p.scale(Side / 100.0, Side / 100.0);
    Draw(p, C);
    return img;
}

// The roof is an open path, so it needs NoBrush: a brush would fill the triangle under it. The
// door is drawn with the pen still on, which widens it from 14 to 21 units.
void Home(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    QPainterPath roof;
    roof.moveTo(12, 50);
    roof.lineTo(50, 16);
    roof.lineTo(88, 50);
    p.drawPath(roof);
    p.drawRoundedRect(QRectF(24, 44, 52, 42), 4, 4);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(43, 60, 14, 26), 2, 2);
}

// The halves mirror each other about x = 50: each x on the left is 100 minus its partner on the
// right, as 12 and 88 or 40 and 60. Change both together. Both paths run from the top of the spine
// to its foot, so the last line closes them.
void Book(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    QPainterPath l, r;
    l.moveTo(50, 26);
    l.cubicTo(40, 18, 24, 18, 12, 22);
    l.lineTo(12, 80);
    l.cubicTo(24, 76, 40, 76, 50, 84);
    r.moveTo(50, 26);
    r.cubicTo(60, 18, 76, 18, 88, 22);
    r.lineTo(88, 80);
    r.cubicTo(76, 76, 60, 76, 50, 84);
    p.drawPath(l);
    p.drawPath(r);
    p.drawLine(QPointF(50, 26), QPointF(50, 84));
}

void Exam(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(20, 18, 60, 72), 6, 6);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(36, 10, 28, 14), 4, 4);
    // The brush is switched off again because drawPath fills open paths too, and the tick would
    // turn into a solid triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(34, 54);
    tick.lineTo(46, 66);
    tick.lineTo(68, 40);
    p.drawPath(tick);
}

void Trophy(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    QPainterPath cup;
    cup.moveTo(28, 16);
    cup.lineTo(72, 16);
    cup.lineTo(72, 38);
    cup.cubicTo(72, 56, 60, 64, 50, 64);
    cup.cubicTo(40, 64, 28, 56, 28, 38);
    cup.closeSubpath();
    p.drawPath(cup);
    // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at
    // 90 and sweeping 180 gives the left half of the ellipse; the next call starts at -90 and
    // gives the right half.
    p.drawArc(QRectF(10, 20, 22, 24), 90 * 16, 180 * 16);
    p.drawArc(QRectF(68, 20, 22, 24), -90 * 16, 180 * 16);
    p.drawLine(QPointF(50, 64), QPointF(50, 78));
    p.drawLine(QPointF(32, 86), QPointF(68, 86));
}

// Walks ten points around the centre in steps of 36 degrees, switching between the outer radius R
// and the inner radius r. With centre (50, 54), R = 40 and r = 17 the first tip is (50, 14) and
// the first notch is about (60, 40).
QPainterPath StarPath(double Cx, double Cy, double R, double r)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // The angle starts a quarter turn back because y grows downwards: at -90 degrees the sine
        // is -1, which puts the first tip straight up.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r : R;
        const QPointF pt(Cx + rr * std::cos(a), Cy + rr * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    // Joins the last notch to the first tip. A filled star would look the same without it, but the
    // outlined one in Star would lack an edge.
    star.closeSubpath();
    return star;
}

void Star(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    // The centre lies below the middle of the grid because a star with one tip up reaches 40 units
    // upwards but only about 32 downwards. At 54 it spans roughly 14 to 86, leaving equal room
    // above and below.
    p.drawPath(StarPath(50, 54, 40, 17));
}

void Chat(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath b;
    b.addRoundedRect(QRectF(8, 14, 84, 58), 22, 22);
    QPainterPath tail;
    tail.moveTo(26, 66);
    tail.lineTo(18, 90);
    tail.lineTo(46, 70);
    // The tail overlaps the bubble, so the two are merged into one outline. Added to a single path
    // as they are, the overlap would be left empty by the default odd-even fill.
    p.drawPath(b.united(tail));
    // The dots keep this fixed dark colour whatever colour is asked for, since they must stand out
    // from the filled bubble.
    p.setBrush(QColor(0x26, 0x26, 0x26));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(30 + 20 * i, 43), 6, 6);
}

void Phone(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(28, 8, 44, 84), 9, 9);
    p.setBrush(c);
    // The pen of width 8 is still on and adds 4 units, so this radius of 3 shows as 7.
    p.drawEllipse(QPointF(50, 78), 3, 3);
}

void Globe(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 38, 38);
    p.drawEllipse(QRectF(32, 12, 36, 76));
    p.drawLine(QPointF(14, 50), QPointF(86, 50));
    // These two lines are shorter than the middle one because the circle is narrower here: 18
    // units from its centre it is about 33.5 wide on each side. With their round caps the lines
    // reach just that far, so they end on the ring.
    p.drawLine(QPointF(20, 32), QPointF(80, 32));
    p.drawLine(QPointF(20, 68), QPointF(80, 68));
}

void Info(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 38, 38);
    p.setPen(Line(c, 9));
    p.drawLine(QPointF(50, 45), QPointF(50, 72));
    // The pen is dropped so that the dot's radius is exactly 6; with the stem's pen it would grow
    // to 10.5.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 30), 6, 6);
}

void Gear(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath gear;
    gear.addEllipse(QPointF(50, 50), 30, 30);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // The tooth is built around the origin, pointing up, so that it can be turned about the
        // gear's centre. It covers the distances 24 to 44 from that centre and so sinks 6 units
        // into the body of radius 30, leaving no gap when they are united.
        tooth.addRoundedRect(QRectF(-9, -44, 18, 20), 3, 3);
        QTransform t;
        // The order matters: Qt applies the last operation to the points first, so the tooth is
        // turned about the origin and then moved to the middle. Swapped, the move itself would be
        // turned and the teeth would be scattered.
        t.translate(50, 50);
        t.rotate(45 * i);
        gear = gear.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 13, 13);
    // The hole is cut out of the path and not painted over, so whatever lies behind the icon shows
    // through it.
    p.drawPath(gear.subtracted(hole));
}

void Speaker(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath s;
    s.moveTo(12, 38);
    s.lineTo(30, 38);
    s.lineTo(52, 18);
    s.lineTo(52, 82);
    s.lineTo(30, 62);
    s.lineTo(12, 62);
    s.closeSubpath();
    p.drawPath(s);
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    // Each arc sweeps 120 degrees from -60, centred on three o'clock, so both waves open away from
    // the speaker.
    p.drawArc(QRectF(50, 32, 24, 36), -60 * 16, 120 * 16);
    p.drawArc(QRectF(48, 18, 40, 64), -60 * 16, 120 * 16);
}

void Person(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 34), 17, 17);
    QPainterPath body;
    body.moveTo(16, 88);
    body.cubicTo(18, 62, 34, 56, 50, 56);
    body.cubicTo(66, 56, 82, 62, 84, 88);
    p.drawPath(body);
}

void Card(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 20, 84, 60), 8, 8);
    p.drawEllipse(QPointF(32, 46), 9, 9);
    p.drawLine(QPointF(20, 68), QPointF(44, 68));
    p.drawLine(QPointF(56, 40), QPointF(80, 40));
    p.drawLine(QPointF(56, 56), QPointF(74, 56));
}

void Lock(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(20, 44, 60, 44), 8, 8);
    p.drawArc(QRectF(30, 12, 40, 52), 0, 180 * 16);
    // The arc is the top half of an ellipse 52 high, so it stops at y = 38. These two short lines
    // carry its ends down to the body at 44.
    p.drawLine(QPointF(30, 38), QPointF(30, 44));
    p.drawLine(QPointF(70, 38), QPointF(70, 44));
    p.drawLine(QPointF(50, 60), QPointF(50, 72));
}

void Flag(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(22, 12), QPointF(22, 90));
    QPainterPath f;
    f.moveTo(22, 16);
    f.cubicTo(40, 8, 54, 26, 80, 16);
    f.lineTo(80, 54);
    f.cubicTo(54, 64, 40, 46, 22, 54);
    // Both ends of the cloth lie on the pole, which serves as its fourth side, so the path stays
    // open.
    p.drawPath(f);
}

void Cap(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    QPainterPath top;
    top.moveTo(6, 40);
    top.lineTo(50, 20);
    top.lineTo(94, 40);
    top.lineTo(50, 60);
    top.closeSubpath();
    p.drawPath(top);
    QPainterPath band;
    // The band starts on the lower edge of the board, which is at about y = 49 where x is 26, so
    // no gap shows between them. The tassel's line at x = 90 starts on that edge in the same way.
    band.moveTo(26, 50);
    band.lineTo(26, 70);
    band.cubicTo(40, 82, 60, 82, 74, 70);
    band.lineTo(74, 50);
    p.drawPath(band);
    p.drawLine(QPointF(90, 42), QPointF(90, 66));
}

void Envelope(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 7));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 22, 80, 56), 7, 7);
    QPainterPath v;
    v.moveTo(14, 28);
    v.lineTo(50, 54);
    v.lineTo(86, 28);
    p.drawPath(v);
}

// The window buttons: a ring with a sign.
QImage WindowButton(int Side, int Kind)
{
    // Repeats the set-up of Icon, since these figures are chosen by number and use several fixed
    // colours. Only Kind 0 gets the orange ring; the others are grey.
    QImage img = Blank(Side, Side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Side / 100.0, Side / 100.0);
    const QColor ring = Kind == 0 ? QColor(0xFF, 0x6B, 0x00) : QColor(0x9E, 0x9E, 0x9E);
    p.setPen(Qt::NoPen);
    p.setBrush(Kind == 0 ? QColor(0xFF, 0x6B, 0x00, 60) : QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(50, 50), 46, 46);
    p.setPen(Line(ring, 5));
    p.setBrush(Qt::NoBrush);
    // A ring of radius 44 and width 5 covers 41.5 to 46.5, which hides the edge of the translucent
    // disc of radius 46.
    p.drawEllipse(QPointF(50, 50), 44, 44);
    const QColor sign(0xF5, 0xF5, 0xF5);
    p.setPen(Line(sign, 8));
    switch (Kind) {
    case 0: // exit
        p.drawLine(QPointF(34, 34), QPointF(66, 66));
        p.drawLine(QPointF(66, 34), QPointF(34, 66));
        break;
    case 1: // back to normal size: two frames
        p.setPen(Line(sign, 6));
        // Only the front frame is a full rectangle. The one behind it is hinted at by its top and
        // right sides, so no lines cross inside the front frame.
        p.drawRect(QRectF(30, 40, 26, 26));
        p.drawLine(QPointF(40, 30), QPointF(70, 30));
        p.drawLine(QPointF(70, 30), QPointF(70, 58));
        break;
    case 2: // full height: one frame
        p.setPen(Line(sign, 6));
        p.drawRect(QRectF(31, 31, 38, 38));
        break;
    case 3: // minimise
        p.drawLine(QPointF(32, 62), QPointF(68, 62));
        break;
    case 4: { // help
        p.setPen(Qt::NoPen);
        p.setBrush(sign);
        p.setFont(Font(60, true));
        p.setPen(sign);
        // The text goes through the painter's scale like the ring does, and the box is the whole
        // grid, so the sign stays centred at any Side.
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    // An unknown Kind still yields a usable picture: the grey ring with no sign in it.
    default:
        break;
    }
    return img;
}

// ---- pictures ----

QImage TopBackground()
{
    QImage img(1024, 106, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 106);
    g.setColorAt(0, QColor(0x33, 0x33, 0x33));
    g.setColorAt(1, QColor(0x1E, 0x1E, 0x1E));
    // A QImage made from a size and format holds undefined pixels, so this opaque fill has to
    // cover the whole picture before anything translucent goes on top.
    p.fillRect(img.rect(), g);
    // Soft diagonal light and a thin orange line along the bottom.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, 1024, 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.5, QColor(255, 255, 255, 14));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, 1024, 52), light);
    QLinearGradient line(0, 0, 1024, 0);
    // The ends use the neighbouring orange with alpha 0, so the line fades without changing hue.
    // It is fully opaque from 0.2 to 0.8 of the width, about x = 205 to 819, and takes up the last
    // three rows, 103 to 105.
    line.setColorAt(0, QColor(0xFF, 0x6B, 0x00, 0));
    line.setColorAt(0.2, Orange);
    line.setColorAt(0.8, OrangeLight);
    line.setColorAt(1, QColor(0xFF, 0xA4, 0x17, 0));
    p.fillRect(QRect(0, 103, 1024, 3), line);
    return img;
}

// All sizes follow the rectangle, so the mark can be drawn at any scale: for the 112 pixel square
// in MainLogo the corners get a radius of about 24.6 and the text size is 51. The painter's pen,
// brush and font are left changed, so callers set their own afterwards.
void DrawMark(QPainter& p, const QRectF& R)
{
    // The program's mark: an orange rounded square with a speech bubble holding "Q9".
    QLinearGradient g(R.topLeft(), R.bottomRight());
    g.setColorAt(0, OrangeLight);
    g.setColorAt(1, Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(R, R.width() * 0.22, R.width() * 0.22);
    p.setPen(Qt::white);
    p.setFont(Font(int(R.height() * 0.46), true));
    p.drawText(R, Qt::AlignCenter, QStringLiteral("Q9"));
}

QImage MainLogo()
{
    QImage img = Blank(400, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMark(p, QRectF(4, 8, 112, 112));
    p.setPen(Qt::white);
    p.setFont(Font(58, true));
    p.drawText(QRectF(134, 4, 266, 76), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Q9口语"));
    p.setPen(QColor(0xBD, 0xBD, 0xBD));
    p.setFont(Font(24));
    p.drawText(QRectF(136, 78, 266, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("英语听说训练"));
    return img;
}

QImage TitleLogo()
{
    QImage img = Blank(640, 140);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(Font(62, true));
    p.setPen(Qt::white);
    // Both text boxes span the full width, so centring puts the two lines on the same axis, x =
    // 320. The second box starts at 90, just where the first ends.
    p.drawText(QRectF(0, 6, 640, 84), Qt::AlignCenter, QStringLiteral("开口说  自信说"));
    p.setFont(Font(26));
    p.setPen(OrangeLight);
    p.drawText(QRectF(0, 90, 640, 44), Qt::AlignCenter, QStringLiteral("Speak English, step by step"));
    return img;
}

// The picture is painted from back to front. Bubbles, wave and caption all stay left of x = 540;
// the right side holds only the gradient and one small circle.
QImage StartPicture()
{
    const int W = 1024, H = 626;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, W, H);
    back.setColorAt(0, QColor(0xFF, 0xF4, 0xE6));
    back.setColorAt(1, QColor(0xFB, 0xE0, 0xC2));
    p.fillRect(img.rect(), back);
    // Large soft circles.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QPointF(260, 320), 250, 250);
    p.setBrush(QColor(0xFF, 0xA4, 0x17, 40));
    p.drawEllipse(QPointF(120, 520), 150, 150);
    p.drawEllipse(QPointF(930, 60), 120, 120);

    // Two speech bubbles: the learner's (orange) and the answer (dark).
    QPainterPath b1;
    b1.addRoundedRect(QRectF(96, 150, 250, 120), 36, 36);
    QPainterPath t1;
    // The tail starts at y = 260, 10 above the bubble's lower edge, so that uniting them gives one
    // shape with no seam.
    t1.moveTo(140, 260);
    t1.lineTo(118, 310);
    t1.lineTo(190, 266);
    // The gradient uses picture coordinates and runs from corner to corner of this bubble. If the
    // bubble moves, these numbers must move with it, and so must the tail and the text box.
    QLinearGradient og(96, 150, 346, 270);
    og.setColorAt(0, OrangeLight);
    og.setColorAt(1, Orange);
    p.setBrush(og);
    p.drawPath(b1.united(t1));
    p.setPen(Qt::white);
    p.setFont(Font(44, true));
    p.drawText(QRectF(96, 150, 250, 120), Qt::AlignCenter, QStringLiteral("Hello!"));

    // The greeting left a white pen behind, which would draw an outline around the second bubble.
    p.setPen(Qt::NoPen);
    QPainterPath b2;
    b2.addRoundedRect(QRectF(230, 300, 250, 110), 34, 34);
    QPainterPath t2;
    t2.moveTo(430, 400);
    t2.lineTo(456, 446);
    t2.lineTo(392, 406);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawPath(b2.united(t2));
    p.setPen(Qt::white);
    p.setFont(Font(34, true));
    p.drawText(QRectF(230, 300, 250, 110), Qt::AlignCenter, QStringLiteral("你好！"));

    // A sound wave under the bubbles.
    p.setPen(Line(Orange, 6));
    for (int i = 0; i < 17; ++i) {
        const double x = 100 + i * 22;
        // The sine makes the bars uneven and the last factor lowers them towards both ends, from 1
        // at bar 8 to 0.2 at bars 0 and 16. Bar 0 has h = 12, bar 7 about 47. As h stays below 52,
        // no bar gets down to the caption's box at y = 556.
        const double h = 12 + 40 * std::abs(std::sin(i * 0.7)) * (1 - std::abs(i - 8) / 10.0);
        p.drawLine(QPointF(x, 500 - h), QPointF(x, 500 + h));
    }
    p.setPen(QColor(0x8D, 0x6E, 0x63));
    p.setFont(Font(22));
    p.drawText(QRectF(80, 556, 460, 40), Qt::AlignCenter, QStringLiteral("听 · 说 · 读 · 评  每天进步一点点"));
    return img;
}

QImage ContactPicture()
{
    QImage img = Blank(600, 56);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Saving and restoring confines the scale to the symbol, so the text below is placed in plain
    // pixels. The 100 unit grid of Chat shrinks to 36 pixels here and ends at x = 40, short of the
    // text at 52.
    p.save();
    p.translate(4, 10);
    p.scale(0.36, 0.36);
    Chat(p, OrangeLight);
    p.restore();
    p.setPen(QColor(0xDD, 0xDD, 0xDD));
    p.setFont(Font(26));
    // One word only: under the pointer the bar's entries take this picture's place, and
    // the chat entry ("在线客服") lies exactly where this word is.
    p.drawText(QRectF(52, 0, 548, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("联系我们"));
    return img;
}

QImage Coin(int Side)
{
    QImage img = Blank(Side, Side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Side / 100.0, Side / 100.0);
    // The gradient's centre lies up and to the left of the coin's middle, so the light seems to
    // fall from that side.
    QRadialGradient g(40, 36, 60);
    g.setColorAt(0, QColor(0xFF, 0xE8, 0x82));
    g.setColorAt(1, QColor(0xF0, 0xA8, 0x00));
    p.setPen(QPen(QColor(0xC8, 0x86, 0x00), 6));
    p.setBrush(g);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.setPen(QPen(QColor(0xC8, 0x86, 0x00), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 30, 30);
    return img;
}

// The colour table is indexed from Level - 1 and repeats after six, so level 7 would be green like
// level 1. Level must be at least 1, as 0 would index before the table.
QImage LevelBadge(int Side, int Level)
{
    static const QColor colours[] = {QColor(0x8B, 0xC3, 0x4A), QColor(0x29, 0xB6, 0xF6), QColor(0x7E, 0x57, 0xC2),
                                     QColor(0xFF, 0xA4, 0x17), QColor(0xFF, 0x6B, 0x00), QColor(0xE5, 0x39, 0x35)};
    QImage img = Blank(Side, Side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Side / 100.0, Side / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[(Level - 1) % 6]);
    p.drawPath(StarPath(50, 54, 48, 24));
    p.setPen(Qt::white);
    p.setFont(Font(38, true));
    // The box is centred on y = 54, the same point as the star, so the number sits in the star's
    // middle and not in the grid's.
    p.drawText(QRectF(0, 14, 100, 80), Qt::AlignCenter, QString::number(Level));
    return img;
}

// A square code pattern (not a readable code): the user panel's picture for parents or teachers.
QImage CodePicture(int Seed)
{
    const int cells = 21, cell = 8, margin = 12;
    // 21 cells of 8 pixels and two margins of 12 make a square of 192.
    const int side = cells * cell + 2 * margin;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    // The generator starts from a fixed number mixed with Seed, so every run gives the same
    // pattern and the stored PNG doesn't change by itself. The state must not be 0, from which the
    // shifts below would never get away; seeds 1 and 2 don't lead there.
    quint32 state = 2463534242u ^ quint32(Seed * 7919);
    // Captures the state by reference, so each call moves it on. The pattern therefore depends on
    // the number and order of calls: one for each cell, row by row.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    p.setPen(Qt::NoPen);
    p.setBrush(Dark);
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
            if (next() % 2)
                p.drawRect(margin + x * cell, margin + y * cell, cell, cell);
    // Paints a corner marker from the outside in: white 9 cells wide, dark 7, white 5 and a centre
    // of 3. It has to run after the random cells, which it covers. The outer white starts one cell
    // early, at pixel 4 for column 0, and so stays inside the margin.
    auto finder = [&](int cx, int cy) {
        p.setBrush(Qt::white);
        p.drawRect(margin + cx * cell - cell, margin + cy * cell - cell, 9 * cell, 9 * cell);
        p.setBrush(Dark);
        p.drawRect(margin + cx * cell, margin + cy * cell, 7 * cell, 7 * cell);
        p.setBrush(Qt::white);
        p.drawRect(margin + (cx + 1) * cell, margin + (cy + 1) * cell, 5 * cell, 5 * cell);
        // The orange centre tells the picture with seed 1 from the other one.
        p.setBrush(Seed == 1 ? Orange : Dark);
        p.drawRect(margin + (cx + 2) * cell, margin + (cy + 2) * cell, 3 * cell, 3 * cell);
    };
    finder(0, 0);
    finder(14, 0);
    finder(0, 14);
    return img;
}

QImage ExitBackground()
{
    const int W = 600, H = 352;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(0xFF, 0xF3, 0xE3));
    g.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xA4, 0x17, 45));
    p.drawEllipse(QPointF(80, 40), 110, 110);
    p.drawEllipse(QPointF(560, 300), 90, 90);
    // A speech bubble saying goodbye.
    QPainterPath b;
    // The bubble spans x = 220 to 380, which centres it on the picture's width of 600. The
    // gradient, tail and text box repeat its position and have to follow it.
    b.addRoundedRect(QRectF(220, 26, 160, 80), 28, 28);
    QPainterPath t;
    t.moveTo(280, 100);
    t.lineTo(272, 132);
    t.lineTo(316, 104);
    QLinearGradient og(220, 26, 380, 106);
    og.setColorAt(0, OrangeLight);
    og.setColorAt(1, Orange);
    p.setBrush(og);
    p.drawPath(b.united(t));
    p.setPen(Qt::white);
    p.setFont(Font(36, true));
    p.drawText(QRectF(220, 26, 160, 80), Qt::AlignCenter, QStringLiteral("Bye!"));
    return img;
}

// A picture panel: a title band and paragraphs on white.
QImage InfoPanel(const QString& Title, const QStringList& Paragraphs, TDraw Symbol)
{
    const int W = 560;
    QFont body = Font(19);
    QFontMetrics fm(body);
    // The image can't grow once it is made, so the text is measured first and drawn in a second
    // pass. Two paragraphs of 50 pixels give 150 + 2 * 68 + 30 = 316; they are then drawn at 140
    // and 208 and end at 258, with 58 pixels free below.
    int height = 150;
    for (const QString& para : Paragraphs)
        height += fm.boundingRect(QRect(0, 0, W - 80, 10000), Qt::TextWordWrap, para).height() + 18;
    height += 30;
    QImage img(W, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, W, 0);
    g.setColorAt(0, Orange);
    g.setColorAt(1, OrangeLight);
    p.fillRect(QRect(0, 0, W, 110), g);
    p.save();
    // The symbol becomes 60 pixels wide and high, which leaves 25 above and below it in the band
    // of 110.
    p.translate(36, 25);
    p.scale(0.6, 0.6);
    Symbol(p, Qt::white);
    p.restore();
    p.setPen(Qt::white);
    p.setFont(Font(34, true));
    p.drawText(QRectF(110, 0, W - 130, 110), Qt::AlignLeft | Qt::AlignVCenter, Title);
    p.setFont(body);
    p.setPen(Ink);
    int y = 140;
    for (const QString& para : Paragraphs) {
        // Uses the same font metrics, width and wrapping as the first pass. If the two loops drift
        // apart, the height worked out above no longer fits and the last paragraph may be cut off.
        const QRect r = fm.boundingRect(QRect(40, y, W - 80, 10000), Qt::TextWordWrap, para);
        p.drawText(QRect(40, y, W - 80, r.height()), Qt::TextWordWrap, para);
        y += r.height() + 18;
    }
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, so it comes ahead of all drawing.
    // It also removes the options it knows from argc and argv, so the check below counts only what
    // is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawMainSkin <skin folder>\n");
        // Exit code 2 means a wrong call, while 1 at the end means that at least one picture
        // wasn't saved.
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/");
    // A slightly greyed white for the icons, not the pure Qt::white used for text on the pictures.
    const QColor white(0xF5, 0xF5, 0xF5);
    const QColor light(0xDD, 0xDD, 0xDD);
    bool ok = true;
    const QString mf = skin + QStringLiteral("mainform/");
    // The &= doesn't short-circuit, so after a failed save the remaining pictures are still drawn
    // and written, and ok stays false to the end.
    ok &= Save(TopBackground(), mf + "topbackground.png");
    ok &= Save(MainLogo(), mf + "mainlogo.png");
    ok &= Save(TitleLogo(), mf + "logo.png");
    ok &= Save(StartPicture(), mf + "background.png");
    ok &= Save(ContactPicture(), mf + "contact.png");
    // The menu items, drawn at twice their size.
    ok &= Save(Icon(104, Home, white), mf + "homepic.png");
    ok &= Save(Icon(104, Book, white), mf + "studypic.png");
    ok &= Save(Icon(104, Exam, white), mf + "exampic.png");
    ok &= Save(Icon(104, Trophy, white), mf + "contestpic.png");
    ok &= Save(Icon(104, Star, white), mf + "centerpic.png");
    // The bottom bar and the panels.
    ok &= Save(Icon(40, Chat, OrangeLight), mf + "qq.png");
    ok &= Save(Icon(40, Phone, light), mf + "tel.png");
    ok &= Save(Icon(40, Globe, light), mf + "internet.png");
    ok &= Save(Icon(40, Info, light), mf + "about.png");
    ok &= Save(Icon(40, Gear, white), mf + "setting.png");
    ok &= Save(Icon(44, Speaker, white), mf + "menuaudio.png");
    ok &= Save(Icon(44, Card, white), mf + "menuinfo.png");
    ok &= Save(Icon(44, Lock, white), mf + "menupassword.png");
    ok &= Save(Icon(44, Person, white), mf + "menucenter.png");
    ok &= Save(Icon(44, Flag, white), mf + "menuassist.png");
    ok &= Save(Icon(44, Cap, white), mf + "menuteacher.png");
    ok &= Save(Icon(44, Envelope, white), mf + "menumessage.png");
    // The window buttons.
    ok &= Save(WindowButton(52, 0), mf + "exitprogram.png");
    ok &= Save(WindowButton(52, 1), mf + "normalform.png");
    ok &= Save(WindowButton(52, 2), mf + "maxform.png");
    ok &= Save(WindowButton(52, 3), mf + "minform.png");
    ok &= Save(WindowButton(52, 4), mf + "help.png");
    // The user block.
    const QString center = skin + QStringLiteral("center/");
    ok &= Save(Coin(32), center + "coin.png");
    // The level is also the file name, 1.png to 6.png, and the six levels use each badge colour
    // once.
    for (int level = 1; level <= 6; ++level)
        ok &= Save(LevelBadge(36, level), center + QString::number(level) + ".png");
    ok &= Save(CodePicture(1), center + "Q9parent.png");
    ok &= Save(CodePicture(2), center + "Q9teacher.png");
    // The exit dialog and the picture panels.
    ok &= Save(ExitBackground(), skin + "ExitBackground.png");
    // The panel's height follows from its text, so editing a paragraph can change the size of the
    // PNG as well as its content.
    ok &= Save(InfoPanel(QStringLiteral("关于我们"),
                         {QStringLiteral("Q9口语是一套面向中小学的英语听说训练系统。学生可以跟读课文、练习单词和句子、"
                                         "参加模拟考试和朗读竞赛，系统会从准确度、完整度和流利度几个方面即时打分。"),
                          QStringLiteral("老师可以布置作业和考试，批阅开放题，查看班级成绩和统计，"
                                         "用文字或语音点评学生的作业。"),
                          QStringLiteral("我们希望每一位同学都敢开口、爱开口，在日积月累的练习中说一口自信的英语。")},
                         Info),
               skin + "AboutQ9.png");
    ok &= Save(InfoPanel(QStringLiteral("电话联系"),
                         {QStringLiteral("使用中遇到问题，请先查看右上角的“帮助”。"),
                          QStringLiteral("学校的账号、班级和课程由学校的管理老师负责开通和调整，"
                                         "请与任课老师或学校管理老师联系。"),
                          QStringLiteral("技术支持：工作日 8:30 – 17:30。"
                                         "联系电话请以学校发放的使用说明为准。")},
                         Phone),
               skin + "ContactQ9.png");
    ok &= Save(InfoPanel(QStringLiteral("青少年上网须知"),
                         {QStringLiteral("一、合理安排上网时间，每次练习之后起身活动，保护视力。"),
                          QStringLiteral("二、保护个人信息，不向陌生人透露自己和家人的姓名、电话、住址和密码。"),
                          QStringLiteral("三、文明交流，尊重他人，不发布和传播不良信息。"),
                          QStringLiteral("四、遇到可疑的链接、文件或让你不安的内容，及时告诉老师或家长。"),
                          QStringLiteral("五、上网是为了学习和成长，善用网络，做网络的主人。")},
                         Globe),
               skin + "InternetNotes.png");
    return ok ? 0 : 1;
}
