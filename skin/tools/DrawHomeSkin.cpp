// Draws the home page's skin pictures: the page background, the course strip, the
// headers of the study and gold rank lists (at rest and under the pointer), the built-in
// system message and course icon, and the medals of the first three ranks of each list.
// Run by draw-skin.sh; the PNG files are kept in the repository and packed into UI.data
// by the build.
//
//   DrawHomeSkin <skin folder>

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

const QColor Orange(0xFF, 0x8A, 0x12);
const QColor OrangeLight(0xFF, 0xB4, 0x3C);
const QColor Blue(0x2A, 0x8F, 0xD0);
const QColor BlueLight(0x4D, 0xB3, 0xEE);
const QColor Ink(0x33, 0x33, 0x33);

// A speech bubble with its tail at the lower left or right.
QPainterPath Bubble(const QRectF& Box, bool TailLeft)
{
    QPainterPath path;
    path.addRoundedRect(Box, Box.height() * 0.3, Box.height() * 0.3);
    QPainterPath tail;
    const double x = TailLeft ? Box.left() + Box.width() * 0.22 : Box.right() - Box.width() * 0.22;
    const double dir = TailLeft ? -1 : 1;
    tail.moveTo(x - Box.height() * 0.18, Box.bottom() - 2);
    tail.lineTo(x + dir * Box.height() * 0.25, Box.bottom() + Box.height() * 0.3);
    tail.lineTo(x + Box.height() * 0.18, Box.bottom() - 2);
    tail.closeSubpath();
    return path.united(tail);
}

// The page (1024 x 626): white, warm at the top edge, two faint circles in the corners.
QImage Background()
{
    QImage img(1024, 626, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient top(0, 0, 0, 220);
    top.setColorAt(0, QColor(0xFF, 0xF3, 0xE4));
    top.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(QRect(0, 0, 1024, 220), top);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE4, 0xC2, 90));
    p.drawEllipse(QPointF(1010, 600), 130, 130);
    p.setBrush(QColor(0xFF, 0xE4, 0xC2, 60));
    p.drawEllipse(QPointF(0, 430), 90, 90);
    return img;
}

// The course strip (1000 x 100, drawn at twice the size): a light warm panel with an
// orange band on the left for the vertical title.
QImage Recommend()
{
    QImage img = Blank(2000, 200);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 200);
    fill.setColorAt(0, QColor(0xFF, 0xFA, 0xF2));
    fill.setColorAt(1, QColor(0xFF, 0xF0, 0xDD));
    p.setPen(QPen(QColor(0xF6, 0xDE, 0xBC), 2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 1998, 198), 20, 20);
    QPainterPath rounded, square;
    rounded.addRoundedRect(QRectF(0, 0, 84, 200), 20, 20);
    square.addRect(QRectF(40, 0, 44, 200));
    const QPainterPath band = rounded.united(square);
    QLinearGradient orange(0, 0, 0, 200);
    orange.setColorAt(0, OrangeLight);
    orange.setColorAt(1, Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(orange);
    p.drawPath(band);
    // Small books along the band's foot.
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(18, 160, 14, 26), 3, 3);
    p.drawRoundedRect(QRectF(36, 166, 14, 20), 3, 3);
    p.drawRoundedRect(QRectF(54, 156, 14, 30), 3, 3);
    return img;
}

// A rank list's header (494 x 65, at twice the size): a band in the list's colours with
// its emblem and title; under the pointer ("hot") brighter, with a glow line below.
QImage ListHeader(const QString& Title, const QString& Subtitle, const QColor& Light, const QColor& Dark, bool Gold,
                  bool Hot)
{
    QImage img = Blank(988, 130);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.moveTo(0, 130);
    band.lineTo(0, 24);
    band.quadTo(0, 0, 24, 0);
    band.lineTo(964, 0);
    band.quadTo(988, 0, 988, 24);
    band.lineTo(988, 130);
    band.closeSubpath();
    QLinearGradient fill(0, 0, 988, 130);
    fill.setColorAt(0, Hot ? Light.lighter(108) : Light);
    fill.setColorAt(1, Hot ? Dark.lighter(108) : Dark);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(band);
    // Soft circles at the right end.
    p.setBrush(QColor(255, 255, 255, Hot ? 46 : 30));
    p.drawEllipse(QPointF(900, 20), 90, 90);
    p.drawEllipse(QPointF(780, 130), 60, 60);
    // The emblem: a medal with a star (gold list) or an open book (study list).
    const QPointF c(70, 65);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(c, 40, 40);
    if (Gold) {
        QLinearGradient g(0, 30, 0, 100);
        g.setColorAt(0, QColor(0xFF, 0xD5, 0x4A));
        g.setColorAt(1, QColor(0xF5, 0xA0, 0x10));
        p.setBrush(g);
        p.drawPath(Star(c, 28, 12));
    } else {
        p.setBrush(Dark);
        QPainterPath left, right;
        left.moveTo(c.x(), c.y() - 14);
        left.cubicTo(c.x() - 10, c.y() - 22, c.x() - 22, c.y() - 22, c.x() - 28, c.y() - 18);
        left.lineTo(c.x() - 28, c.y() + 20);
        left.cubicTo(c.x() - 22, c.y() + 16, c.x() - 10, c.y() + 16, c.x(), c.y() + 24);
        left.closeSubpath();
        right.moveTo(c.x(), c.y() - 14);
        right.cubicTo(c.x() + 10, c.y() - 22, c.x() + 22, c.y() - 22, c.x() + 28, c.y() - 18);
        right.lineTo(c.x() + 28, c.y() + 20);
        right.cubicTo(c.x() + 22, c.y() + 16, c.x() + 10, c.y() + 16, c.x(), c.y() + 24);
        right.closeSubpath();
        p.drawPath(left);
        p.drawPath(right);
    }
    p.setPen(Qt::white);
    p.setFont(Font(40, true));
    p.drawText(QRectF(130, 14, 600, 60), Qt::AlignLeft | Qt::AlignVCenter, Title);
    p.setPen(QColor(255, 255, 255, 215));
    p.setFont(Font(24));
    p.drawText(QRectF(132, 70, 600, 40), Qt::AlignLeft | Qt::AlignVCenter, Subtitle);
    if (Hot) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(132, 112, 120, 6), 3, 3);
    }
    return img;
}

// The carousel's built-in picture (325 x 180, at twice the size).
QImage DefaultSysMsg()
{
    QImage img(650, 360, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 650, 360);
    fill.setColorAt(0, QColor(0xFF, 0xC0, 0x5C));
    fill.setColorAt(1, QColor(0xFF, 0x84, 0x10));
    p.fillRect(img.rect(), fill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(580, 40), 140, 140);
    p.drawEllipse(QPointF(40, 360), 110, 110);
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawPath(Bubble(QRectF(420, 92, 170, 80), true));
    p.setBrush(QColor(0x33, 0x33, 0x33, 230));
    p.drawPath(Bubble(QRectF(460, 196, 150, 68), false));
    p.setPen(Orange);
    p.setFont(Font(34, true));
    p.drawText(QRectF(420, 92, 170, 80), Qt::AlignCenter, QStringLiteral("Hello!"));
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    p.drawText(QRectF(460, 196, 150, 68), Qt::AlignCenter, QString::fromUtf8("你好！"));
    p.setFont(Font(46, true));
    p.drawText(QRectF(40, 100, 380, 70), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("开口说英语"));
    p.setPen(QColor(255, 255, 255, 225));
    p.setFont(Font(24));
    p.drawText(QRectF(42, 180, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("听 · 说 · 读 · 评  每天进步一点点"));
    p.setPen(QPen(QColor(255, 255, 255, 210), 7, Qt::SolidLine, Qt::RoundCap));
    const int heights[] = {12, 24, 38, 20, 46, 28, 16, 34, 22, 12};
    for (int i = 0; i < 10; ++i)
        p.drawLine(QPointF(46 + i * 20, 290 - heights[i] / 2.0), QPointF(46 + i * 20, 290 + heights[i] / 2.0));
    return img;
}

// The built-in course icon (150 x 150): a closed book with a speech bubble on its cover.
QImage DefaultIcon()
{
    QImage img = Blank(150, 150);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 150, 150);
    fill.setColorAt(0, QColor(0xFF, 0xE2, 0xB8));
    fill.setColorAt(1, QColor(0xFF, 0xC8, 0x80));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 150, 150), 16, 16);
    p.setBrush(QColor(0xE0, 0x6A, 0x10));
    p.drawRoundedRect(QRectF(38, 26, 80, 100), 8, 8);
    p.setBrush(Orange);
    p.drawRoundedRect(QRectF(32, 22, 80, 100), 8, 8);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(42, 22, 6, 100));
    p.setBrush(Qt::white);
    p.drawPath(Bubble(QRectF(56, 48, 44, 26), true));
    p.setBrush(Orange);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(68 + i * 10, 61), 3, 3);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(56, 90, 40, 5), 2, 2);
    p.drawRoundedRect(QRectF(56, 100, 28, 5), 2, 2);
    return img;
}

// A medal of the first three ranks (20 x 20, at twice the size): gold, silver, bronze,
// with the rank on it; the study list's carries a ribbon in blue, the gold list's in red.
QImage Medal(int Rank, bool GoldList)
{
    static const QColor Faces[3][2] = {{QColor(0xFF, 0xDC, 0x55), QColor(0xF0, 0xA0, 0x10)},
                                       {QColor(0xF0, 0xF3, 0xF6), QColor(0xA8, 0xB2, 0xBC)},
                                       {QColor(0xF6, 0xC0, 0x8A), QColor(0xC0, 0x70, 0x30)}};
    QImage img = Blank(40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ribbon = GoldList ? QColor(0xE8, 0x4A, 0x3C) : QColor(0x2A, 0x8F, 0xD0);
    p.setPen(Qt::NoPen);
    p.setBrush(ribbon);
    QPainterPath left, right;
    left.moveTo(10, 0);
    left.lineTo(18, 0);
    left.lineTo(22, 16);
    left.lineTo(14, 16);
    left.closeSubpath();
    right.moveTo(22, 0);
    right.lineTo(30, 0);
    right.lineTo(26, 16);
    right.lineTo(18, 16);
    right.closeSubpath();
    p.drawPath(left);
    p.setBrush(ribbon.darker(115));
    p.drawPath(right);
    QLinearGradient face(0, 12, 0, 40);
    face.setColorAt(0, Faces[Rank - 1][0]);
    face.setColorAt(1, Faces[Rank - 1][1]);
    p.setBrush(face);
    p.drawEllipse(QPointF(20, 26), 13, 13);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(20, 26), 9.5, 9.5);
    if (GoldList) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawPath(Star(QPointF(20, 26), 9, 4));
    }
    p.setPen(Rank == 2 ? QColor(0x5A, 0x64, 0x70) : QColor(0x8A, 0x4A, 0x00));
    p.setFont(Font(15, true));
    p.drawText(QRectF(7, 13, 26, 26), Qt::AlignCenter, QString::number(Rank));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawHomeSkin <skin folder>\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/home/");
    bool ok = true;
    ok &= Save(Background(), home + QStringLiteral("background.png"));
    ok &= Save(Recommend(), home + QStringLiteral("recommend.png"));
    const QString study = QString::fromUtf8("学习之星");
    const QString studySub = QString::fromUtf8("全校同学学习次数排行");
    const QString gold = QString::fromUtf8("金牌达人");
    const QString goldSub = QString::fromUtf8("全校同学金牌数量排行");
    ok &= Save(ListHeader(study, studySub, BlueLight, Blue, false, false), home + QStringLiteral("studylist1.png"));
    ok &= Save(ListHeader(study, studySub, BlueLight, Blue, false, true), home + QStringLiteral("studylist2.png"));
    ok &= Save(ListHeader(gold, goldSub, OrangeLight, Orange, true, false), home + QStringLiteral("goldlist1.png"));
    ok &= Save(ListHeader(gold, goldSub, OrangeLight, Orange, true, true), home + QStringLiteral("goldlist2.png"));
    ok &= Save(DefaultSysMsg(), home + QStringLiteral("DefaultSysMsg.png"));
    ok &= Save(DefaultIcon(), home + QStringLiteral("defaulticon.png"));
    for (int rank = 1; rank <= 3; ++rank) {
        ok &= Save(Medal(rank, false), home + QStringLiteral("study%1.png").arg(rank));
        ok &= Save(Medal(rank, true), home + QStringLiteral("gold%1.png").arg(rank));
    }
    return ok ? 0 : 1;
}
