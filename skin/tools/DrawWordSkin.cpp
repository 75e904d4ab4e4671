// Draws the word-study page's skin pictures: the "未完成" badge of a word the homework
// still lists, the default picture of a word without its own, the play buttons of the
// word and its example, the phoneme rows' play button (at rest and held down) and the
// two options' boxes. Run by draw-skin.sh; the PNG files are kept in the repository and
// packed into UI.data by the build.
//
//   DrawWordSkin <skin folder>

#include "SkinPaint.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor Orange(0xFF, 0x8A, 0x12);
const QColor OrangeLight(0xFF, 0xB4, 0x3C);
const QColor Blue(0x5F, 0xC0, 0xFD);
const QColor BlueDark(0x2E, 0x9B, 0xE6);

// A speaker of the given colour inside Box.
void Speaker(QPainter& p, const QRectF& Box, const QColor& Colour)
{
    p.save();
    p.translate(Box.topLeft());
    p.scale(Box.width() / 38.0, Box.height() / 34.0);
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
    p.restore();
}

// The badge (30 x 18): a red tag with "未完成".
QImage NoFinish()
{
    QImage img = Blank(60, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 36);
    g.setColorAt(0, QColor(0xFF, 0x5A, 0x4A));
    g.setColorAt(1, QColor(0xE8, 0x2A, 0x1E));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 60, 36), 8, 8);
    p.setPen(Qt::white);
    p.setFont(Font(17, true));
    p.drawText(QRectF(0, 0, 60, 36), Qt::AlignCenter, QString::fromUtf8("未完成"));
    return img;
}

// The default word picture (300 x 300): an open book with "ABC" on a light card.
QImage DefaultWordPicture()
{
    QImage img = Blank(600, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(0, 0, 0, 600);
    back.setColorAt(0, QColor(0xFF, 0xF6, 0xE8));
    back.setColorAt(1, QColor(0xFF, 0xE4, 0xC0));
    p.setPen(QPen(QColor(0xD6, 0xD6, 0xD6), 2));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1, 1, 598, 598), 28, 28);

    // The book: two pages meeting at the spine.
    const QColor cover(0xFF, 0x8A, 0x12);
    p.setPen(Qt::NoPen);
    p.setBrush(cover);
    QPainterPath coverPath;
    coverPath.moveTo(100, 360);
    coverPath.quadTo(200, 330, 300, 372);
    coverPath.quadTo(400, 330, 500, 360);
    coverPath.lineTo(500, 392);
    coverPath.quadTo(400, 362, 300, 404);
    coverPath.quadTo(200, 362, 100, 392);
    coverPath.closeSubpath();
    p.drawPath(coverPath);
    p.setPen(QPen(QColor(0xE0, 0xC8, 0xA8), 3));
    p.setBrush(Qt::white);
    QPainterPath left;
    left.moveTo(300, 372);
    left.quadTo(200, 330, 112, 356);
    left.lineTo(112, 196);
    left.quadTo(200, 170, 300, 212);
    left.closeSubpath();
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(300, 372);
    right.quadTo(400, 330, 488, 356);
    right.lineTo(488, 196);
    right.quadTo(400, 170, 300, 212);
    right.closeSubpath();
    p.drawPath(right);
    // Lines of text on the pages.
    p.setPen(QPen(QColor(0xD8, 0xDE, 0xE6), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double y = 236 + i * 28;
        p.drawLine(QPointF(140, y), QPointF(270, y + 8));
        p.drawLine(QPointF(330, y + 8), QPointF(460, y));
    }
    // The letters above the book.
    const struct
    {
        const char* Letter;
        QColor Colour;
        double X, Y, Angle;
    } letters[] = {{"A", QColor(0xFF, 0x8A, 0x12), 176, 150, -12},
                   {"B", QColor(0x2E, 0x9B, 0xE6), 300, 122, 0},
                   {"C", QColor(0x52, 0xB6, 0x5E), 424, 150, 12}};
    for (const auto& l : letters) {
        p.save();
        p.translate(l.X, l.Y);
        p.rotate(l.Angle);
        p.setPen(Qt::NoPen);
        p.setBrush(l.Colour);
        p.drawEllipse(QRectF(-50, -50, 100, 100));
        p.setPen(Qt::white);
        p.setFont(Font(64, true));
        p.drawText(QRectF(-50, -52, 100, 100), Qt::AlignCenter, QString::fromLatin1(l.Letter));
        p.restore();
    }
    p.setPen(QColor(0xB0, 0x6A, 0x20));
    p.setFont(Font(40, true));
    p.drawText(QRectF(0, 440, 600, 80), Qt::AlignCenter, QStringLiteral("Words"));
    return img;
}

// The play button of the word and of its example (38 x 38): a speaker on a blue tile.
QImage PlayTile(const QColor& Top, const QColor& Bottom)
{
    QImage img = Blank(76, 76);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 76);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 76, 76), 12, 12);
    Speaker(p, QRectF(19, 20, 40, 36), Qt::white);
    return img;
}

// A phoneme row's play button (16 x 16): a speaker on a disc.
QImage PhonemePlay(const QColor& Disc)
{
    QImage img = Blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Disc);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    Speaker(p, QRectF(7, 8, 19, 17), Qt::white);
    return img;
}

// An option's box (16 x 16): empty, or orange with a white tick.
QImage CheckBox(bool Checked)
{
    QImage img = Blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (Checked) {
        p.setPen(Qt::NoPen);
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, OrangeLight);
        g.setColorAt(1, Orange);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(8, 16);
        tick.lineTo(14, 22);
        tick.lineTo(24, 10);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    }
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawWordSkin <skin folder>\n");
        return 2;
    }
    const QString word = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/study/word/");
    bool ok = true;
    ok &= Save(NoFinish(), word + QStringLiteral("NoFinish.png"));
    ok &= Save(DefaultWordPicture(), word + QStringLiteral("Vocendo.png"));
    ok &= Save(PlayTile(Blue, BlueDark), word + QStringLiteral("Play.png"));
    ok &= Save(PhonemePlay(Blue), word + QStringLiteral("PhonemePlay.png"));
    ok &= Save(PhonemePlay(Orange), word + QStringLiteral("PhonemePlayDown.png"));
    ok &= Save(CheckBox(false), word + QStringLiteral("CheckOff.png"));
    ok &= Save(CheckBox(true), word + QStringLiteral("CheckOn.png"));
    return ok ? 0 : 1;
}
