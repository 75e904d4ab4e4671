// Draws the ranking screen's skin pictures: the headers of its three panels (the good
// voices, the gold medals and the study counts, each with its title and emblem) and the
// medals of the first three good voices (png/home/voice1..3.png, a microphone on the
// medal). Run by draw-skin.sh; the PNG files are kept in the repository and packed into
// UI.data by the build.
//
//   DrawRankSkin <skin folder>

#include "SkinPaint.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace {

void Microphone(QPainter& p, const QPointF& C, double S, const QColor& Colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawRoundedRect(QRectF(C.x() - S * 0.22, C.y() - S * 0.5, S * 0.44, S * 0.62), S * 0.22, S * 0.22);
    p.setPen(QPen(Colour, S * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(C.x() - S * 0.36, C.y() - S * 0.22, S * 0.72, S * 0.56), 200 * 16, 140 * 16);
    p.drawLine(QPointF(C.x(), C.y() + S * 0.34), QPointF(C.x(), C.y() + S * 0.5));
    p.drawLine(QPointF(C.x() - S * 0.18, C.y() + S * 0.5), QPointF(C.x() + S * 0.18, C.y() + S * 0.5));
}

// A panel header: a band in the panel's colour, its emblem in a circle and its title;
// the right end stays light for the week/month toggle.
enum class TEmblem { Voice, Gold, Study };

QImage Header(int Width, const QColor& Dark, const QColor& Light, const QString& Title, TEmblem Emblem)
{
    QImage img = Blank(Width, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, Width, 0);
    band.setColorAt(0, Dark);
    band.setColorAt(0.7, Light);
    band.setColorAt(1, Light.lighter(125));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, Width, 50), 6, 6);
    p.fillPath(shape, band);
    // Soft circles for depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(QPointF(Width * 0.55, -10), 60, 40);
    p.drawEllipse(QPointF(Width * 0.78, 56), 50, 30);
    // The emblem.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(27, 25), 17, 17);
    if (Emblem == TEmblem::Voice) {
        Microphone(p, QPointF(27, 25), 22, Dark);
    } else if (Emblem == TEmblem::Gold) {
        p.setBrush(Dark);
        p.drawPath(Star(QPointF(27, 26), 11, 4.8));
    } else {
        p.setBrush(Dark);
        p.drawRoundedRect(QRectF(17, 17, 9, 15), 1.5, 1.5);
        p.drawRoundedRect(QRectF(28, 17, 9, 15), 1.5, 1.5);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRect(QRectF(26, 17, 2, 15));
    }
    p.setPen(Qt::white);
    p.setFont(Font(19, true));
    p.drawText(QRectF(52, 0, Width - 120, 50), Qt::AlignLeft | Qt::AlignVCenter, Title);
    return img;
}

// The medal of the first three good voices (40 x 40): green ribbon, a medal face in
// gold, silver or copper with a microphone and the place.
QImage VoiceMedal(int Rank)
{
    static const QColor Faces[3][2] = {{QColor(0xFF, 0xDC, 0x55), QColor(0xF0, 0xA0, 0x10)},
                                       {QColor(0xF0, 0xF3, 0xF6), QColor(0xA8, 0xB2, 0xBC)},
                                       {QColor(0xF6, 0xC0, 0x8A), QColor(0xC0, 0x70, 0x30)}};
    QImage img = Blank(40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ribbon(0x05, 0x90, 0x50);
    p.setPen(Qt::NoPen);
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
    p.setBrush(ribbon);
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
    const QColor ink = Rank == 2 ? QColor(0x5A, 0x64, 0x70) : QColor(0x8A, 0x4A, 0x00);
    Microphone(p, QPointF(16, 26), 12, QColor(255, 255, 255, 200));
    p.setPen(ink);
    p.setFont(Font(13, true));
    p.drawText(QRectF(17, 15, 14, 22), Qt::AlignCenter, QString::number(Rank));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawRankSkin <skin folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]);
    const QString rank = skin + QStringLiteral("/png/rank/");
    bool ok = true;
    ok &= Save(Header(684, QColor(0x04, 0x7A, 0x44), QColor(0x00, 0xCE, 0x6F), QStringLiteral("班级好声音"), TEmblem::Voice),
               rank + QStringLiteral("voicetopbackground.png"));
    ok &= Save(Header(296, QColor(0xE0, 0x9A, 0x00), QColor(0xFF, 0xCC, 0x40), QStringLiteral("金牌榜"), TEmblem::Gold),
               rank + QStringLiteral("goldtopbackground.png"));
    ok &= Save(Header(296, QColor(0x10, 0x74, 0xB0), QColor(0x5C, 0xBB, 0xF0), QStringLiteral("学习榜"), TEmblem::Study),
               rank + QStringLiteral("studytopbackground.png"));
    for (int place = 1; place <= 3; ++place)
        ok &= Save(VoiceMedal(place), skin + QStringLiteral("/png/home/voice%1.png").arg(place));
    return ok ? 0 : 1;
}
