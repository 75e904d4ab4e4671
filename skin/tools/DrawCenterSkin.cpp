// Draws the personal centre's skin pictures: the medals (gold, silver, copper), the cups
// (goldcup, silvercup, coppercup), the experience star (scorecount), the study clock
// (onlinetime), the default portrait, the sixteen level badges lv1 to lv16, the level
// letters levelA to levelE of the diagnosis and its star. Run by draw-skin.sh; the PNG
// files are kept in the repository and packed into UI.data by the build.
//
//   DrawCenterSkin <skin folder>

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

// The palette that Medal and Cup share, so that one drawing routine serves all three metals.
// Ribbon is read by Medal only; Cup works from Light and Dark alone.
struct TMetal
{
    // The order matters, because the constants below fill these fields by position.
    QColor Light, Dark, Ribbon;
};
const TMetal Gold{QColor(0xFF, 0xE0, 0x6A), QColor(0xE8, 0x9A, 0x0C), QColor(0xE5, 0x39, 0x35)};
const TMetal Silver{QColor(0xF2, 0xF4, 0xF7), QColor(0x9A, 0xA3, 0xAE), QColor(0x1E, 0x88, 0xE5)};
const TMetal Copper{QColor(0xF4, 0xB3, 0x80), QColor(0xB0, 0x5A, 0x1E), QColor(0x43, 0xA0, 0x47)};

// A medal (68 x 88, drawn for boxes about 17 x 22): two ribbon tails and a disc with a star.
QImage Medal(const TMetal& M)
{
    // The painter is declared after the image it paints on, so it is destroyed first, while the
    // image object still exists. The other drawing functions keep the same order.
    QImage img = Blank(68, 88);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(M.Ribbon);
    // The tails mirror each other about x = 34 and cross there; the second is darker so that it
    // reads as lying over the first. Both come before the disc, which hides their lower ends.
    p.drawPolygon(QPolygonF({QPointF(14, 0), QPointF(30, 0), QPointF(40, 36), QPointF(26, 40)}));
    p.setBrush(M.Ribbon.darker(125));
    p.drawPolygon(QPolygonF({QPointF(54, 0), QPointF(38, 0), QPointF(28, 36), QPointF(42, 40)}));
    // The gradient's centre lies up and to the left of the disc's centre (34, 58), which puts the
    // highlight off centre. The far rim is about 37 units away, beyond the radius of 34, and so
    // stays plain Dark.
    QRadialGradient g(QPointF(28, 50), 34);
    g.setColorAt(0, M.Light);
    g.setColorAt(1, M.Dark);
    p.setBrush(g);
    p.setPen(QPen(M.Dark.darker(115), 2));
    p.drawEllipse(QPointF(34, 58), 27, 27);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(Star(QPointF(34, 59), 14, 6));
    return img;
}

// A cup (80 x 80): bowl, handles, stem and foot.
QImage Cup(const TMetal& M)
{
    QImage img = Blank(80, 80);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs in picture coordinates, so bowl, stem and foot share one vertical
    // highlight at x = 36 instead of each having its own.
    QLinearGradient g(0, 0, 80, 0);
    g.setColorAt(0, M.Dark);
    g.setColorAt(0.45, M.Light);
    g.setColorAt(1, M.Dark);
    p.setPen(QPen(M.Dark.darker(120), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arc angles are sixteenths of a degree, counter-clockwise from three o'clock: this one runs
    // from the top through the left side to the bottom, the next from the bottom through the right
    // side to the top.
    p.drawArc(QRectF(4, 12, 22, 26), 90 * 16, 180 * 16);
    p.drawArc(QRectF(54, 12, 22, 26), -90 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath bowl;
    bowl.moveTo(14, 8);
    bowl.lineTo(66, 8);
    bowl.cubicTo(66, 40, 54, 50, 40, 50);
    bowl.cubicTo(26, 50, 14, 40, 14, 8);
    p.drawPath(bowl);
    // The stem starts at 48, two units inside the bowl that ends at 50, so no gap shows at the
    // joint.
    p.drawRect(QRectF(35, 48, 10, 14));
    p.drawRoundedRect(QRectF(22, 62, 36, 12), 3, 3);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawPath(Star(QPointF(40, 27), 10, 4.5));
    return img;
}

// The experience star (80 x 80).
QImage ScoreCount()
{
    QImage img = Blank(80, 80);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 80);
    g.setColorAt(0, QColor(0xFF, 0xD5, 0x4A));
    g.setColorAt(1, QColor(0xF5, 0x8A, 0x10));
    p.setPen(QPen(QColor(0xE0, 0x7A, 0x00), 2));
    p.setBrush(g);
    p.drawPath(Star(QPointF(40, 43), 36, 16));
    return img;
}

// The study clock (80 x 80).
QImage OnlineTime()
{
    QImage img = Blank(80, 80);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 80);
    g.setColorAt(0, QColor(0x6C, 0xC8, 0xFA));
    g.setColorAt(1, QColor(0x1E, 0x88, 0xE5));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(40, 40), 36, 36);
    // Painted over the blue disc, the white one leaves a ring 8 units wide (36 - 28).
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(40, 40), 28, 28);
    p.setPen(QPen(QColor(0x1E, 0x88, 0xE5), 5, Qt::SolidLine, Qt::RoundCap));
    // The long hand points to twelve and the short one to about four.
    p.drawLine(QPointF(40, 40), QPointF(40, 20));
    p.drawLine(QPointF(40, 40), QPointF(54, 48));
    return img;
}

// The default portrait (160 x 160): a light head and shoulders on a soft blue.
QImage DefaultPortrait()
{
    QImage img(160, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 160);
    g.setColorAt(0, QColor(0xD9, 0xEE, 0xFB));
    g.setColorAt(1, QColor(0xB5, 0xDB, 0xF5));
    // The image constructor leaves the pixels uninitialised, so this opaque fill has to cover the
    // whole picture before anything else is drawn.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(80, 62), 30, 32);
    QPainterPath body;
    // The shoulders start and end on the bottom edge, so the body looks cut off by the frame. Its
    // top at y = 100 stays clear of the head, which ends at 94; an overlap of the two translucent
    // shapes would show.
    body.moveTo(22, 160);
    body.cubicTo(26, 112, 52, 100, 80, 100);
    body.cubicTo(108, 100, 134, 112, 138, 160);
    body.closeSubpath();
    p.drawPath(body);
    return img;
}

// A level badge (104 x 104): a shield whose colour climbs from bronze to red gold, with
// chevrons for the first eight levels and stars above them.
QImage LevelBadge(int N)
{
    // N must be 1 to 16, since it selects the row of Bands without a check; 17 would read past the
    // end.
    QImage img = Blank(104, 104);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor Bands[][2] = {{QColor(0xD9, 0x9A, 0x6C), QColor(0x9C, 0x5B, 0x2E)},
                                      {QColor(0xC9, 0xD1, 0xDA), QColor(0x7D, 0x8A, 0x98)},
                                      {QColor(0xFF, 0xD8, 0x5A), QColor(0xE0, 0x96, 0x10)},
                                      {QColor(0xFF, 0x8A, 0x5A), QColor(0xC6, 0x28, 0x28)}};
    // Four levels share a colour band, and the number of marks starts again at one in each. Level
    // 7 gives band 6 / 4 = 1 and 6 % 4 + 1 = 3 marks, so three chevrons on silver.
    const auto& B = Bands[(N - 1) / 4];
    QLinearGradient g(0, 0, 0, 104);
    g.setColorAt(0, B[0]);
    g.setColorAt(1, B[1]);
    QPainterPath shield;
    shield.moveTo(52, 4);
    shield.lineTo(96, 18);
    shield.lineTo(92, 60);
    shield.cubicTo(88, 82, 70, 94, 52, 100);
    shield.cubicTo(34, 94, 16, 82, 12, 60);
    shield.lineTo(8, 18);
    shield.closeSubpath();
    p.setPen(QPen(B[1].darker(130), 3));
    p.setBrush(g);
    p.drawPath(shield);
    const int Marks = (N - 1) % 4 + 1;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    if (N <= 8) {
        for (int i = 0; i < Marks; ++i) {
            // The chevrons stack upwards from y = 70; the lowest ends at 76, just where the box of
            // the number begins.
            const double y = 70 - i * 12;
            p.drawPolygon(QPolygonF({QPointF(30, y), QPointF(52, y - 10), QPointF(74, y), QPointF(74, y + 6),
                                     QPointF(52, y - 4), QPointF(30, y + 6)}));
        }
    } else {
        // Keeps the row centred on x = 52 for any count: four stars start at 52 - 30 = 22 and end
        // at 82, a single one sits at 52.
        const double step = 20, x0 = 52 - (Marks - 1) * step / 2;
        for (int i = 0; i < Marks; ++i)
            p.drawPath(Star(QPointF(x0 + i * step, 52), 10, 4.2));
    }
    // Text is drawn with the pen, which was switched off for the marks.
    p.setPen(QColor(255, 255, 255, 240));
    p.setFont(Font(16, true));
    p.drawText(QRectF(0, 76, 104, 22), Qt::AlignCenter, QString::number(N));
    return img;
}

// A level letter of the diagnosis (192 x 192): a large letter in a ring.
QImage LevelLetter(QChar Letter, const QColor& Colour)
{
    QImage img = Blank(192, 192);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // As on the medal, the light comes from the upper left of the disc's centre.
    QRadialGradient g(QPointF(80, 70), 110);
    g.setColorAt(0, Colour.lighter(140));
    g.setColorAt(1, Colour);
    p.setPen(QPen(Colour.darker(120), 6));
    p.setBrush(g);
    p.drawEllipse(QPointF(96, 96), 88, 88);
    p.setPen(Qt::white);
    p.setFont(Font(120, true));
    p.drawText(QRectF(0, 0, 192, 192), Qt::AlignCenter, QString(Letter));
    return img;
}

// Starts from the same yellow as ScoreCount but has no outline.
QImage DiagnosisStar()
{
    QImage img = Blank(56, 56);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 56);
    g.setColorAt(0, QColor(0xFF, 0xD5, 0x4A));
    g.setColorAt(1, QColor(0xFF, 0x9A, 0x1A));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(Star(QPointF(28, 30), 26, 11));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the badges and letters are drawn, because text needs the application's
    // fonts. It also removes Qt's own options from argc and argv, so the check below sees only
    // what is left.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DrawCenterSkin <skin folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/center/");
    // The chain stops at the first failed save: later pictures are not even drawn, while files
    // already written stay. The loops below carry on only while ok holds.
    bool ok = Save(Medal(Gold), dir + "gold.png") && Save(Medal(Silver), dir + "silver.png") &&
              Save(Medal(Copper), dir + "copper.png") && Save(Cup(Gold), dir + "goldcup.png") &&
              Save(Cup(Silver), dir + "silvercup.png") && Save(Cup(Copper), dir + "coppercup.png") &&
              Save(ScoreCount(), dir + "scorecount.png") && Save(OnlineTime(), dir + "onlinetime.png") &&
              Save(DefaultPortrait(), dir + "DefaultPortrait.png") && Save(DiagnosisStar(), dir + "star.png");
    for (int n = 1; ok && n <= 16; ++n)
        ok = Save(LevelBadge(n), dir + QStringLiteral("lv%1.png").arg(n));
    // One colour per letter, in the order A to E; the loop's limit of 5 must match this array.
    const QColor Colours[] = {QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5), QColor(0xFF, 0xA4, 0x17),
                              QColor(0xFB, 0x8C, 0x00), QColor(0xE5, 0x39, 0x35)};
    // The same index picks letter, colour and file name: i = 2 draws C in the third colour into
    // levelC.png.
    for (int i = 0; ok && i < 5; ++i)
        ok = Save(LevelLetter(QChar('A' + i), Colours[i]), dir + QStringLiteral("level%1.png").arg(QChar('A' + i)));
    return ok ? 0 : 1;
}
