// Draws the study screen's skin pictures: the score report icon, the experience and coin
// badges, the filter marker star, the course home's picture tabs (each in its three
// looks), the picture of an empty frequently-used list, the book page's pictures: the
// corner ribbons of a unit with homework and the two mode popups; and the study page's:
// the microphone at rest and its recording strip, the loop switch, the score badges, the
// speakers, the popup's close button, the result rows' arrow and the medal pictures. Run by
// draw-skin.sh; the PNG files are kept in the repository and packed into UI.data by the
// build.
//
//   DrawStudySkin <skin folder>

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
#include <cmath>
#include <cstdio>

namespace {

const QColor Orange(0xFF, 0x8A, 0x12);
const QColor OrangeLight(0xFF, 0xB4, 0x3C);
const QColor Ink(0x33, 0x33, 0x33);

// The score report link's icon (15 x 18 at twice the size): a sheet with a ticked line
// and two lines of text.
QImage QueryIcon()
{
    QImage img = Blank(30, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Orange, 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 3, 24, 30), 4, 4);
    p.setPen(QPen(Orange, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(8, 12);
    tick.lineTo(11, 15);
    tick.lineTo(16, 9);
    p.drawPath(tick);
    p.drawLine(QPointF(19, 12), QPointF(22, 12));
    p.drawLine(QPointF(8, 20), QPointF(22, 20));
    p.drawLine(QPointF(8, 26), QPointF(18, 26));
    return img;
}

// A round badge with a bold word on it (the experience and coin marks of the score page).
QImage Badge(const QColor& Top, const QColor& Bottom, const QString& Text, int TextPx)
{
    QImage img = Blank(52, 52);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 52);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 48, 48));
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(7, 7, 38, 38));
    p.setPen(Qt::white);
    p.setFont(Font(TextPx, true));
    p.drawText(QRectF(2, 2, 48, 48), Qt::AlignCenter, Text);
    return img;
}

// The marker of the chosen filter (13 x 12 at twice the size).
QImage FiveStar()
{
    QImage img = Blank(26, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, OrangeLight);
    g.setColorAt(1, Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(Star(QPointF(13, 13), 12, 5));
    return img;
}

enum class TTabLook { Up, Down, Enter };

// A picture tab of the course home (139 x 30 at twice the size): rounded at the top,
// orange with white text when chosen ("Down"), white with dark text otherwise ("Up"),
// and white with an orange edge and text under the pointer ("Enter").
QImage HomeTab(const QString& Text, TTabLook Look)
{
    const bool Down = Look == TTabLook::Down;
    QImage img = Blank(278, 60);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tab;
    tab.moveTo(0, 60);
    tab.lineTo(0, 18);
    tab.quadTo(0, 0, 18, 0);
    tab.lineTo(260, 0);
    tab.quadTo(278, 0, 278, 18);
    tab.lineTo(278, 60);
    tab.closeSubpath();
    if (Down) {
        QLinearGradient g(0, 0, 0, 60);
        g.setColorAt(0, OrangeLight);
        g.setColorAt(1, Orange);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
    } else if (Look == TTabLook::Enter) {
        p.setPen(QPen(Orange, 2));
        p.setBrush(QColor(0xFF, 0xF6, 0xEA));
    } else {
        p.setPen(QPen(QColor(0xE6, 0xDE, 0xD2), 2));
        p.setBrush(Qt::white);
    }
    p.drawPath(tab);
    p.setPen(Down ? QColor(Qt::white) : Look == TTabLook::Enter ? Orange : Ink);
    p.setFont(Font(28, Down));
    p.drawText(QRectF(0, 0, 278, 60), Qt::AlignCenter, Text);
    return img;
}

// The frequently-used list while it is empty: an empty bookshelf with a sleepy clock
// beside it and a line saying that the courses studied lately will show here.
QImage NotingUsuallyBook()
{
    QImage img = Blank(554, 433);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // A soft round backdrop.
    QRadialGradient glow(QPointF(277, 170), 170);
    glow.setColorAt(0, QColor(0xFF, 0xE9, 0xC9));
    glow.setColorAt(1, QColor(0xFF, 0xF6, 0xEA, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(277, 170), 170, 150);

    // The shelf: a frame with two boards, empty but for one leaning book.
    const QColor wood(0xE0, 0x9A, 0x4E);
    const QColor woodDark(0xB8, 0x74, 0x30);
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(167, 80, 220, 190), 10, 10);
    p.setBrush(QColor(0xFF, 0xF8, 0xEE));
    p.drawRect(QRectF(181, 94, 192, 76));
    p.drawRect(QRectF(181, 180, 192, 76));
    p.setBrush(woodDark);
    p.drawRect(QRectF(181, 166, 192, 8));
    p.drawRect(QRectF(181, 252, 192, 8));
    // One book leaning in the lower board, another lying flat.
    p.save();
    p.translate(215, 252);
    p.rotate(-18);
    p.setBrush(QColor(0x5C, 0xA8, 0xF0));
    p.drawRoundedRect(QRectF(0, -62, 18, 62), 3, 3);
    p.setBrush(QColor(255, 255, 255, 180));
    p.drawRect(QRectF(4, -50, 10, 4));
    p.restore();
    p.setBrush(QColor(0xFF, 0xB4, 0x3C));
    p.drawRoundedRect(QRectF(300, 150, 60, 16), 3, 3);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRect(QRectF(306, 156, 40, 3));

    // A clock beside the shelf: nothing studied lately.
    const QPointF centre(432, 222);
    p.setBrush(Qt::white);
    p.setPen(QPen(Orange, 5));
    p.drawEllipse(centre, 30, 30);
    p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -18));
    p.drawLine(centre, centre + QPointF(13, 6));
    p.setPen(QPen(QColor(0xFF, 0xB4, 0x3C), 3, Qt::SolidLine, Qt::RoundCap));
    p.setFont(Font(20, true));
    p.drawText(QPointF(460, 184), QStringLiteral("z"));
    p.setFont(Font(15, true));
    p.drawText(QPointF(476, 170), QStringLiteral("z"));

    p.setPen(Ink);
    p.setFont(Font(24, true));
    p.drawText(QRectF(0, 310, 554, 40), Qt::AlignCenter, QString::fromUtf8("还没有常用课程"));
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.setFont(Font(17));
    p.drawText(QRectF(0, 352, 554, 30), Qt::AlignCenter, QString::fromUtf8("最近学习过的课程会出现在这里"));
    return img;
}

// The corner ribbon of a unit with homework (39 x 37 at twice the size): a band across
// the unit button's top-left corner, green when the homework is done and red when not;
// the unit panel writes "已完成" or "未完成" along it.
QImage UnitRibbon(const QColor& Colour)
{
    QImage img = Blank(78, 74);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The band lies between the lines x + y = 26 and x + y = 62.
    QPainterPath band;
    band.moveTo(0, 26);
    band.lineTo(26, 0);
    band.lineTo(62, 0);
    band.lineTo(0, 62);
    band.closeSubpath();
    // Its ends fold behind the button: two small darker triangles.
    p.setPen(Qt::NoPen);
    p.setBrush(Colour.darker(150));
    p.drawPolygon(QPolygonF({QPointF(62, 0), QPointF(70, 0), QPointF(62, 8)}));
    p.drawPolygon(QPolygonF({QPointF(0, 62), QPointF(0, 70), QPointF(8, 62)}));
    QLinearGradient g(0, 0, 44, 44);
    g.setColorAt(0, Colour.lighter(115));
    g.setColorAt(1, Colour);
    p.setBrush(g);
    p.drawPath(band);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    p.drawLine(QPointF(3, 26), QPointF(26, 3));
    p.drawLine(QPointF(3, 59), QPointF(59, 3));
    return img;
}

// A popup bubble: white with a soft shadow, its pointer at the top near the left.
QPainterPath Bubble(double W, double H, double PointerX)
{
    const double top = 20;
    QPainterPath path;
    path.addRoundedRect(QRectF(4, top, W - 8, H - top - 6), 16, 16);
    QPainterPath pointer;
    pointer.moveTo(PointerX - 16, top + 1);
    pointer.lineTo(PointerX, 3);
    pointer.lineTo(PointerX + 16, top + 1);
    pointer.closeSubpath();
    return path.united(pointer);
}

QImage Popup(int W, int H, double PointerX, const QList<double>& Separators)
{
    QImage img = Blank(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath bubble = Bubble(W, H, PointerX);
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawPath(bubble.translated(0, i));
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xFF, 0xD2, 0x8A), 2));
    p.drawPath(bubble);
    p.setPen(QPen(QColor(0xF0, 0xEA, 0xE0), 2));
    for (const double y : Separators)
        p.drawLine(QPointF(34, y), QPointF(W - 34, y));
    return img;
}


// ---- the study page's pictures (drawn at twice their size) ----------------------------

// A microphone (capsule, cradle, stand) in a colour, centred at C, Unit pixels a step.
void Microphone(QPainter& p, const QPointF& C, double Unit, const QColor& Colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawRoundedRect(QRectF(C.x() - 4 * Unit, C.y() - 9 * Unit, 8 * Unit, 13 * Unit), 4 * Unit, 4 * Unit);
    p.setPen(QPen(Colour, 1.6 * Unit, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(C.x() - 6.5 * Unit, C.y() - 4 * Unit, 13 * Unit, 11 * Unit), 180 * 16, 180 * 16);
    p.drawLine(QPointF(C.x(), C.y() + 7 * Unit), QPointF(C.x(), C.y() + 10 * Unit));
    p.drawLine(QPointF(C.x() - 3.5 * Unit, C.y() + 10 * Unit), QPointF(C.x() + 3.5 * Unit, C.y() + 10 * Unit));
}

// The microphone button at rest (63 x 63): an orange disc with a white microphone.
QImage UnRecorded()
{
    QImage img = Blank(126, 126);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(50, 40), 80);
    g.setColorAt(0, OrangeLight);
    g.setColorAt(1, Orange);
    p.setPen(QPen(QColor(255, 255, 255, 200), 4));
    p.setBrush(g);
    p.drawEllipse(QRectF(5, 5, 116, 116));
    Microphone(p, QPointF(63, 58), 3.4, Qt::white);
    return img;
}

// The microphone while recording: 12 frames of 152 x 76 in a row, rings pulsing out of a
// red disc.
QImage RecordAnimation()
{
    const int frames = 12, w = 304, h = 152;
    QImage img = Blank(w * frames, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < frames; ++i) {
        const QPointF c(w * i + w / 2.0, h / 2.0);
        for (int k = 0; k < 3; ++k) {
            const double t = std::fmod(double(i) / frames + k / 3.0, 1.0);
            QColor ring(0xFF, 0x5A, 0x3C);
            ring.setAlphaF(0.55 * (1 - t));
            p.setPen(QPen(ring, 5));
            p.setBrush(Qt::NoBrush);
            const double r = 62 + 70 * t;
            p.drawEllipse(c, r, std::min(r, 72.0));
        }
        QRadialGradient g(c - QPointF(12, 14), 80);
        g.setColorAt(0, QColor(0xFF, 0x7A, 0x5A));
        g.setColorAt(1, QColor(0xE8, 0x3A, 0x2A));
        p.setPen(QPen(QColor(255, 255, 255, 200), 4));
        p.setBrush(g);
        p.drawEllipse(c, 58, 58);
        Microphone(p, c - QPointF(0, 5), 3.4, Qt::white);
    }
    return img;
}

// The loop switch (18 x 18): two arrows chasing round; grey when off, orange when on.
QImage LoopPlay(bool On)
{
    QImage img = Blank(36, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = On ? Orange : QColor(0x99, 0x99, 0x99);
    if (On) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xE9, 0xCC));
        p.drawEllipse(QRectF(0, 0, 36, 36));
    }
    p.setPen(QPen(c, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(7, 7, 22, 22);
    p.drawArc(ring, 30 * 16, 130 * 16);
    p.drawArc(ring, 210 * 16, 130 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath a1;
    a1.moveTo(29, 9);
    a1.lineTo(31, 18);
    a1.lineTo(23, 15);
    a1.closeSubpath();
    QPainterPath a2;
    a2.moveTo(7, 27);
    a2.lineTo(5, 18);
    a2.lineTo(13, 21);
    a2.closeSubpath();
    p.drawPath(a1);
    p.drawPath(a2);
    return img;
}

// A score badge (48 x 50): a shield in the score's colour with a small mark on top.
QImage ScoreBadge(const QColor& Colour, const QString& Mark)
{
    QImage img = Blank(96, 100);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(48, 4);
    shield.lineTo(88, 16);
    shield.lineTo(86, 56);
    shield.quadTo(80, 84, 48, 96);
    shield.quadTo(16, 84, 10, 56);
    shield.lineTo(8, 16);
    shield.closeSubpath();
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, Colour.lighter(125));
    g.setColorAt(1, Colour);
    p.setPen(QPen(Colour.darker(120), 2));
    p.setBrush(g);
    p.drawPath(shield);
    p.setPen(QColor(255, 255, 255, 210));
    p.setFont(Font(14, true));
    p.drawText(QRectF(0, 8, 96, 18), Qt::AlignCenter, Mark);
    return img;
}

// A small speaker (19 x 17) with two waves, as on the sentence rows.
QImage Trumpet(const QColor& Colour, int W, int H)
{
    QImage img = Blank(W * 2, H * 2);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(W * 2 / 38.0, H * 2 / 34.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    QPainterPath body;
    body.moveTo(3, 12);
    body.lineTo(10, 12);
    body.lineTo(18, 5);
    body.lineTo(18, 29);
    body.lineTo(10, 22);
    body.lineTo(3, 22);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(Colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(14, 9, 10, 16), -55 * 16, 110 * 16);
    p.drawArc(QRectF(14, 3, 20, 28), -55 * 16, 110 * 16);
    return img;
}

// The play button of a word (18 x 18): a speaker on an orange disc.
QImage TrumpetUp()
{
    QImage img = Blank(36, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    p.drawEllipse(QRectF(1, 1, 34, 34));
    const QImage speaker = Trumpet(Qt::white, 11, 10);
    p.drawImage(QRectF(7, 8, 22, 20), speaker);
    return img;
}

// The close button of the details popup (27 x 27) in its three looks.
QImage Exit(const QColor& Disc, const QColor& Cross)
{
    QImage img = Blank(54, 54);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Disc);
    p.drawEllipse(QRectF(5, 5, 44, 44));
    p.setPen(QPen(Cross, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(35, 35));
    p.drawLine(QPointF(35, 19), QPointF(19, 35));
    return img;
}

// The arrow of a result row (13 x 12), pointing up: the open position (turned over when
// closed).
QImage Triangle()
{
    QImage img = Blank(26, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    QPainterPath t;
    t.moveTo(13, 4);
    t.lineTo(24, 20);
    t.lineTo(2, 20);
    t.closeSubpath();
    p.drawPath(t);
    return img;
}

// A medal (52 x 52, shown at 26 x 26): a ribbon of two tails above a round disc in the
// medal's metal, with a star.
QImage Medal(const QColor& Light, const QColor& Dark)
{
    QImage img = Blank(52, 52);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE6, 0x3B, 0x2E));
    p.drawPolygon(QPolygonF({{14, 0}, {24, 0}, {30, 22}, {20, 22}}));
    p.setBrush(QColor(0x2E, 0x7F, 0xE6));
    p.drawPolygon(QPolygonF({{28, 0}, {38, 0}, {32, 22}, {22, 22}}));
    QRadialGradient metal(QPointF(22, 28), 22);
    metal.setColorAt(0, Light);
    metal.setColorAt(1, Dark);
    p.setBrush(metal);
    p.setPen(QPen(Dark.darker(130), 2));
    p.drawEllipse(QPointF(26, 33), 17, 17);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 10 : 4.2;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(26 + r * std::cos(a), 33 + r * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawPath(star);
    return img;
}

// The repeat page's centre picture (543 x 525 at design size, drawn at that size): a
// listening character with headphones, sound waves and a speech bubble, on a soft card.
QImage RepeatCenterPicture()
{
    QImage img = Blank(543, 525);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 0, 525);
    card.setColorAt(0, QColor(0xFF, 0xF7, 0xEC));
    card.setColorAt(1, QColor(0xFF, 0xE8, 0xC7));
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(QRectF(0, 0, 543, 525), 24, 24);
    // The face.
    p.setBrush(QColor(0xFF, 0xD9, 0xB3));
    p.drawEllipse(QPointF(230, 290), 110, 120);
    p.setBrush(QColor(0x5A, 0x3A, 0x22));
    QPainterPath hair;
    hair.moveTo(120, 270);
    hair.cubicTo(120, 150, 340, 150, 340, 270);
    hair.cubicTo(300, 220, 170, 220, 120, 270);
    p.drawPath(hair);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(195, 290), 9, 11);
    p.drawEllipse(QPointF(265, 290), 9, 11);
    p.setPen(QPen(QColor(0xD2, 0x5B, 0x3B), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(195, 320, 70, 40), 200 * 16, 140 * 16);
    // The headphones.
    p.setPen(QPen(Orange, 16, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(105, 150, 250, 260), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    p.drawRoundedRect(QRectF(95, 255, 40, 80), 14, 14);
    p.drawRoundedRect(QRectF(325, 255, 40, 80), 14, 14);
    // Sound waves coming in.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(0x3F, 0xA9, 0xF0, 220 - 60 * i), 8, Qt::SolidLine, Qt::RoundCap));
        const double r = 40 + 28 * i;
        p.drawArc(QRectF(395 - r, 295 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
    // The speech bubble: say it again.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(300, 60, 200, 90), 30, 30);
    p.drawPolygon(QPolygonF({{340, 140}, {370, 140}, {320, 180}}));
    p.setPen(Orange);
    p.setFont(Font(30, true));
    p.drawText(QRectF(300, 60, 200, 90), Qt::AlignCenter, QString::fromUtf8("跟我说"));
    p.setPen(QColor(0x88, 0x77, 0x66));
    p.setFont(Font(22));
    p.drawText(QRectF(0, 440, 543, 50), Qt::AlignCenter, QString::fromUtf8("先听一遍 , 再复述全文"));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawStudySkin <skin folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/");
    bool ok = true;
    ok &= Save(QueryIcon(), skin + QStringLiteral("QueryIcon.png"));
    ok &= Save(Badge(QColor(0x8F, 0x9C, 0xFF), QColor(0x5A, 0x5F, 0xE0), QStringLiteral("EXP"), 14),
               skin + QStringLiteral("Exp.png"));
    ok &= Save(Badge(QColor(0xFF, 0xD7, 0x4A), QColor(0xF0, 0x9A, 0x10), QString::fromUtf8("币"), 22),
               skin + QStringLiteral("VocendoCoin.png"));
    ok &= Save(FiveStar(), skin + QStringLiteral("fiveStar.png"));
    const struct
    {
        const char* Name;
        const char* Text;
    } tabs[] = {{"MyCourse", "我的课程"}, {"Materials", "精选自传"}, {"Recommend", "课外推荐"}};
    const struct
    {
        const char* Name;
        TTabLook Look;
    } looks[] = {{"Up", TTabLook::Up}, {"Down", TTabLook::Down}, {"Enter", TTabLook::Enter}};
    for (const auto& tab : tabs)
        for (const auto& look : looks)
            ok &= Save(HomeTab(QString::fromUtf8(tab.Text), look.Look),
                       skin + QStringLiteral("study/home/%1%2.png").arg(QLatin1String(tab.Name), QLatin1String(look.Name)));
    ok &= Save(NotingUsuallyBook(), skin + QStringLiteral("study/home/NotingUsuallyBook.png"));
    ok &= Save(UnitRibbon(QColor(0x52, 0xB6, 0x5E)), skin + QStringLiteral("study/book/UnitFinished.png"));
    ok &= Save(UnitRibbon(QColor(0xE6, 0x00, 0x12)), skin + QStringLiteral("study/book/UnitUnFinished.png"));
    // The study modes' popup (154 x 137): four rows of 30 below the pointer; the word
    // study's (154 x 50): one row.
    ok &= Save(Popup(308, 274, 60, {89, 149, 209}), skin + QStringLiteral("study/book/StudyMode.png"));
    ok &= Save(Popup(308, 100, 48, {}), skin + QStringLiteral("study/book/WordStudyMode.png"));
    // The sentence page and the result pages.
    ok &= Save(UnRecorded(), skin + QStringLiteral("study/UnRecorded.png"));
    ok &= Save(LoopPlay(false), skin + QStringLiteral("study/LoopPlayUp.png"));
    ok &= Save(LoopPlay(true), skin + QStringLiteral("study/LoopPlayDown.png"));
    ok &= Save(ScoreBadge(QColor(0x3F, 0xA9, 0xF0), QString::fromUtf8("准")), skin + QStringLiteral("study/sentence/Accuracy.png"));
    ok &= Save(ScoreBadge(QColor(0x52, 0xB6, 0x5E), QString::fromUtf8("流")), skin + QStringLiteral("study/sentence/Fluency.png"));
    ok &= Save(ScoreBadge(QColor(0xA0, 0x6B, 0xE6), QString::fromUtf8("整")), skin + QStringLiteral("study/sentence/Integrity.png"));
    ok &= Save(Trumpet(Orange, 19, 17), skin + QStringLiteral("study/trumpet.png"));
    ok &= Save(Exit(QColor(0x55, 0x55, 0x55), Qt::white), skin + QStringLiteral("study/sentence/ExitUp.png"));
    ok &= Save(Exit(Orange, Qt::white), skin + QStringLiteral("study/sentence/ExitEnter.png"));
    ok &= Save(Exit(QColor(0xC8, 0x62, 0x00), QColor(0xFF, 0xE0, 0xC0)), skin + QStringLiteral("study/sentence/ExitDown.png"));
    ok &= Save(Triangle(), skin + QStringLiteral("study/score/triangle.png"));
    ok &= Save(TrumpetUp(), skin + QStringLiteral("study/score/trumpetUp.png"));
    ok &= Save(RecordAnimation(), skin + QStringLiteral("study/RecordStrip.png"));
    ok &= Save(Medal(QColor(0xFF, 0xE6, 0x6B), QColor(0xE0, 0xA0, 0x10)), skin + QStringLiteral("GoldMedal.png"));
    ok &= Save(Medal(QColor(0xF4, 0xF6, 0xF8), QColor(0x9A, 0xA4, 0xAE)), skin + QStringLiteral("SilverMedal.png"));
    ok &= Save(Medal(QColor(0xF2, 0xB8, 0x8A), QColor(0xB0, 0x62, 0x2E)), skin + QStringLiteral("CopperMedal.png"));
    ok &= Save(RepeatCenterPicture(), skin + QStringLiteral("study/repeat/RepeatCenterPicture.png"));
    return ok ? 0 : 1;
}
