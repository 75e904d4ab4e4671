// Draws the teacher module's paper preview pictures into skin/png/teacher/: the preview's
// background (reviewbackground.jpg, a sheet of paper on a warm desk), the play and stop
// looks of its play buttons at rest and with the blue glow they show under the pointer
// (review/buttonplay*.png, review/buttonstop*.png), and the light frame behind an answer
// picture (review/picframe.png). The files are kept in the repository and packed into
// UI.data by the build. Pictures are drawn at twice their design size.
//
//   g++ -std=c++17 -fPIC -o DrawReviewSkin DrawReviewSkin.cpp $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen ./DrawReviewSkin <skin folder>

#include "SkinPaint.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

const QColor Orange(0xFF, 0xA4, 0x17);
const QColor OrangeDeep(0xFF, 0x6B, 0x00);
const QColor Glow(0x3A, 0x8E, 0xF0);

// Saved at quality 90, as the pictures in the repository were.
constexpr int Quality = 90;

// A round orange button with a play triangle or a stop square; Hot adds the blue inner
// glow of a button under the pointer. 35 x 35 at design.
QImage PlayButton(bool Stop, bool Hot)
{
    QImage img = Blank(70, 70);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 4, 0, 66);
    g.setColorAt(0, Stop ? QColor(0xF2, 0x6B, 0x5B) : Orange);
    g.setColorAt(1, Stop ? QColor(0xD3, 0x2F, 0x2F) : OrangeDeep);
    p.setBrush(g);
    p.drawEllipse(QPointF(35, 35), 32, 32);
    if (Hot) {
        QRadialGradient r(QPointF(35, 35), 32);
        r.setColorAt(0.55, QColor(Glow.red(), Glow.green(), Glow.blue(), 0));
        r.setColorAt(1.0, QColor(Glow.red(), Glow.green(), Glow.blue(), 200));
        p.setBrush(r);
        p.drawEllipse(QPointF(35, 35), 32, 32);
    }
    p.setBrush(Qt::white);
    if (Stop) {
        p.drawRoundedRect(QRectF(23, 23, 24, 24), 3, 3);
    } else {
        QPainterPath t;
        t.moveTo(27, 19);
        t.lineTo(51, 35);
        t.lineTo(27, 51);
        t.closeSubpath();
        p.drawPath(t);
    }
    return img;
}

// The frame behind an answer picture: a white card with a soft grey edge. 88 x 88.
QImage PicFrame()
{
    QImage img = Blank(176, 176);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10 + 6 * i));
        p.drawRoundedRect(QRectF(4 + i, 6 + i, 168 - 2 * i, 166 - 2 * i), 14, 14);
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 2));
    p.drawRoundedRect(QRectF(6, 6, 164, 164), 12, 12);
    return img;
}

// The preview's background: a warm desk with a light sheet of paper in the middle where
// the parts are read. 1024 x 626.
QImage Background()
{
    QImage img(2048, 1252, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient desk(0, 0, 0, 1252);
    desk.setColorAt(0, QColor(0xEF, 0xE6, 0xD6));
    desk.setColorAt(1, QColor(0xE2, 0xD5, 0xBF));
    p.fillRect(img.rect(), desk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawRoundedRect(QRectF(26, 92, 2004, 1150), 18, 18);
    p.setBrush(QColor(0xFF, 0xFD, 0xF8));
    p.drawRoundedRect(QRectF(20, 84, 2004, 1150), 18, 18);
    // A thin line under the title, as on a printed paper.
    p.setPen(QPen(QColor(0xE3, 0xD6, 0xBF), 3));
    p.drawLine(QPointF(60, 84 + 2), QPointF(1984, 84 + 2));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DrawReviewSkin <skin folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/teacher/");
    bool ok = true;
    ok &= Save(PlayButton(false, false), out + QStringLiteral("review/buttonplay.png"), "PNG", Quality);
    ok &= Save(PlayButton(false, true), out + QStringLiteral("review/buttonplayhot.png"), "PNG", Quality);
    ok &= Save(PlayButton(true, false), out + QStringLiteral("review/buttonstop.png"), "PNG", Quality);
    ok &= Save(PlayButton(true, true), out + QStringLiteral("review/buttonstophot.png"), "PNG", Quality);
    ok &= Save(PicFrame(), out + QStringLiteral("review/picframe.png"), "PNG", Quality);
    ok &= Save(Background(), out + QStringLiteral("reviewbackground.jpg"), "JPG", Quality);
    return ok ? 0 : 1;
}
