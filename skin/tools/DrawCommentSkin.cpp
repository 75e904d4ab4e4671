// Draws the pictures of the teacher's homework comment window into skin/png/teacher/: a
// voice comment's play glyph (ReviewPlay.png) and its playing animation, three frames of
// growing sound waves side by side (ReviewPlaying.png), and in comment/ the comment list's
// paper (background.png), the voice bubble (bubble.png), the microphone
// (microphone.png) and the four steps of the recording level (volume1.png .. volume4.png:
// a quarter, half, three quarters, full). Pictures are drawn at twice their design size.
//
//   g++ -std=c++17 -fPIC -o DrawCommentSkin DrawCommentSkin.cpp $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen ./DrawCommentSkin <skin folder>

#include "SkinPaint.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {

const QColor Orange(0xFF, 0xA4, 0x17);
const QColor OrangeDeep(0xFF, 0x6B, 0x00);
const QColor Ink(0x7A, 0x4B, 0x00);

// The speaker's waves: Waves of three arcs drawn (0 draws the speaker's dot alone).
void Waves(QPainter& P, const QRectF& Box, int Waves, const QColor& Color)
{
    P.setRenderHint(QPainter::Antialiasing);
    const double S = Box.width();
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    P.drawEllipse(QPointF(Box.left() + S * 0.22, Box.center().y()), S * 0.09, S * 0.09);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Color, S * 0.085, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < Waves; ++i) {
        const double R = S * (0.22 + 0.2 * i);
        const QRectF Arc(Box.left() + S * 0.22 - R, Box.center().y() - R, 2 * R, 2 * R);
        P.drawArc(Arc, -45 * 16, 90 * 16);
    }
}

QImage Play()
{
    QImage Img = Blank(56, 56);
    QPainter P(&Img);
    Waves(P, QRectF(4, 4, 48, 48), 3, Ink);
    return Img;
}

QImage Playing()
{
    QImage Img = Blank(56 * 3, 56);
    QPainter P(&Img);
    for (int f = 0; f < 3; ++f)
        Waves(P, QRectF(56 * f + 4, 4, 48, 48), f + 1, OrangeDeep);
    return Img;
}

QImage Paper()
{
    QImage Img(1104, 680, QImage::Format_ARGB32_Premultiplied);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    QLinearGradient G(0, 0, 0, 680);
    G.setColorAt(0, QColor(0xFF, 0xFC, 0xF4));
    G.setColorAt(1, QColor(0xFF, 0xF5, 0xE2));
    P.fillRect(Img.rect(), G);
    // Faint ruled lines, as on a note pad, and a margin line.
    P.setPen(QPen(QColor(0xF3, 0xE4, 0xC8), 2));
    for (int y = 60; y < 680; y += 56)
        P.drawLine(0, y, 1104, y);
    P.setPen(QPen(QColor(0xFF, 0xD6, 0xA0, 160), 2));
    P.drawLine(14, 0, 14, 680);
    return Img;
}

QImage Bubble()
{
    // Stretched to the bubble's width: round ends and a small tail on the left.
    QImage Img = Blank(360, 80);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    QPainterPath Path;
    Path.addRoundedRect(QRectF(10, 4, 346, 72), 18, 18);
    QPainterPath Tail;
    Tail.moveTo(12, 30);
    Tail.lineTo(0, 40);
    Tail.lineTo(12, 50);
    Path = Path.united(Tail);
    QLinearGradient G(0, 0, 0, 80);
    G.setColorAt(0, QColor(0xFF, 0xD0, 0x80));
    G.setColorAt(1, QColor(0xFF, 0xB8, 0x4A));
    P.setPen(QPen(QColor(0xF0, 0x9A, 0x20), 2));
    P.setBrush(G);
    P.drawPath(Path);
    return Img;
}

QImage Microphone()
{
    QImage Img = Blank(88, 88);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(Orange);
    P.drawEllipse(QRectF(2, 2, 84, 84));
    P.setBrush(Qt::white);
    P.drawRoundedRect(QRectF(34, 16, 20, 36), 10, 10);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    P.drawArc(QRectF(26, 24, 36, 36), 200 * 16, 140 * 16);
    P.drawLine(QPointF(44, 60), QPointF(44, 70));
    P.drawLine(QPointF(34, 71), QPointF(54, 71));
    return Img;
}

// The level glyph: a microphone with Lit of four bars beside it lit.
QImage Volume(int Lit)
{
    QImage Img = Blank(64, 64);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(Ink);
    P.drawRoundedRect(QRectF(6, 10, 16, 30), 8, 8);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
    P.drawArc(QRectF(2, 18, 24, 28), 200 * 16, 140 * 16);
    P.drawLine(QPointF(14, 46), QPointF(14, 54));
    P.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        const double H = 10 + i * 9;
        P.setBrush(i < Lit ? OrangeDeep : QColor(0xE8, 0xD8, 0xC0));
        P.drawRoundedRect(QRectF(32 + i * 8, 54 - H, 6, H), 2, 2);
    }
    return Img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication App(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DrawCommentSkin <skin folder>\n");
        return 2;
    }
    const QString Out = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("png/teacher/"));
    bool Ok = true;
    Ok &= Save(Play(), Out + QStringLiteral("ReviewPlay.png"));
    Ok &= Save(Playing(), Out + QStringLiteral("ReviewPlaying.png"));
    Ok &= Save(Paper(), Out + QStringLiteral("comment/background.png"));
    Ok &= Save(Bubble(), Out + QStringLiteral("comment/bubble.png"));
    Ok &= Save(Microphone(), Out + QStringLiteral("comment/microphone.png"));
    for (int i = 1; i <= 4; ++i)
        Ok &= Save(Volume(i), Out + QStringLiteral("comment/volume%1.png").arg(i));
    return Ok ? 0 : 1;
}
