// Draws the role-play page's skin pictures: the robot (the large photo of a learner
// without one, the small photo of a bubble), the three result pictures (the robot with
// its verdict), the two bubble pictures (blue for the learner, white for the other roles)
// and their still voice icons. Run by draw-skin.sh; the PNG files are kept in the
// repository and packed into UI.data by the build.
//
//   DrawRoleSkin <skin folder>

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

// A friendly robot's head in a square of side S at the origin: a rounded head with an
// antenna, two eyes and a smile, on a disc of Back (none when transparent).
void Robot(QPainter& p, double S, const QColor& Back)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (Back.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Back);
        p.drawEllipse(QRectF(0, 0, S, S));
    }
    const double u = S / 100.0;
    QLinearGradient metal(0, 25 * u, 0, 85 * u);
    metal.setColorAt(0, QColor(0x9E, 0xD8, 0xFF));
    metal.setColorAt(1, QColor(0x3F, 0xA9, 0xF0));
    p.setPen(QPen(QColor(0x25, 0x6F, 0xA8), 2 * u));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(22 * u, 30 * u, 56 * u, 48 * u), 14 * u, 14 * u);
    // antenna
    p.drawLine(QPointF(50 * u, 30 * u), QPointF(50 * u, 18 * u));
    p.setBrush(QColor(0xFF, 0x8A, 0x12));
    p.drawEllipse(QPointF(50 * u, 15 * u), 5 * u, 5 * u);
    // ears
    p.setBrush(QColor(0x25, 0x6F, 0xA8));
    p.drawRoundedRect(QRectF(15 * u, 46 * u, 8 * u, 16 * u), 3 * u, 3 * u);
    p.drawRoundedRect(QRectF(77 * u, 46 * u, 8 * u, 16 * u), 3 * u, 3 * u);
    // eyes
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(39 * u, 49 * u), 8 * u, 8 * u);
    p.drawEllipse(QPointF(61 * u, 49 * u), 8 * u, 8 * u);
    p.setBrush(QColor(0x22, 0x33, 0x44));
    p.drawEllipse(QPointF(40 * u, 50 * u), 4 * u, 4 * u);
    p.drawEllipse(QPointF(62 * u, 50 * u), 4 * u, 4 * u);
    // smile
    p.setPen(QPen(Qt::white, 3 * u, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(38 * u, 56 * u, 24 * u, 14 * u), 200 * 16, 140 * 16);
}

QImage RobotPhoto(int S)
{
    QImage img = Blank(S, S);
    QPainter p(&img);
    Robot(p, S, QColor(0xE8, 0xF5, 0xFF));
    p.end();
    return img;
}

// The result: the robot above a ribbon with its verdict and a row of stars.
QImage Result(const QString& Verdict, int Stars, const QColor& Ribbon)
{
    QImage img = Blank(170, 239);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.translate(15, 8);
    Robot(p, 140, QColor(0xFF, 0xF4, 0xE5));
    p.restore();
    QPainterPath ribbon;
    ribbon.addRoundedRect(QRectF(6, 156, 158, 40), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Ribbon);
    p.drawPath(ribbon);
    QFont f(Family());
    f.setPixelSize(Verdict.size() > 8 ? 15 : 20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 156, 158, 40), Qt::AlignCenter, Verdict);
    for (int i = 0; i < 3; ++i) {
        QPainterPath star;
        const QPointF c(55 + i * 30, 216);
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 == 0 ? 11 : 4.5;
            const double a = qDegreesToRadians(-90.0 + k * 36.0);
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            k == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        p.setBrush(i < Stars ? QColor(0xFF, 0xC1, 0x07) : QColor(0xDD, 0xDD, 0xDD));
        p.drawPath(star);
    }
    p.end();
    return img;
}

// A speech bubble 279 x 43 with its pointer on the photo's side.
QImage Dialog(bool Learner)
{
    QImage img = Blank(279, 43);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(8, 1, 262, 40), 12, 12);
    QPainterPath pointer;
    if (Learner) {
        pointer.moveTo(266, 12);
        pointer.lineTo(278, 18);
        pointer.lineTo(266, 24);
    } else {
        pointer.moveTo(12, 12);
        pointer.lineTo(1, 18);
        pointer.lineTo(12, 24);
    }
    pointer.closeSubpath();
    bubble = bubble.united(pointer);
    p.setPen(QPen(Learner ? QColor(0x2F, 0x93, 0xE0) : QColor(0xD6, 0xD6, 0xD6), 1));
    p.setBrush(Learner ? QColor(0x4A, 0xAE, 0xF5) : QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(bubble);
    p.end();
    return img;
}

// A still voice icon 13 x 19: a dot and two arcs.
QImage Voice(const QColor& Colour)
{
    QImage img = Blank(13, 19);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawEllipse(QPointF(2.5, 9.5), 2.2, 2.2);
    p.setPen(QPen(Colour, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-3, 4, 12, 11), -50 * 16, 100 * 16);
    p.drawArc(QRectF(-6, 0.5, 18, 18), -50 * 16, 100 * 16);
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DrawRoleSkin <skin folder>\n");
        return 2;
    }
    const QString play = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/study/play/");
    bool ok = Save(RobotPhoto(156), play + "RobotBig.png");
    ok = Save(RobotPhoto(40), play + "Robot.png") && ok;
    ok = Save(Result(QStringLiteral("Excellent!"), 3, QColor(0xFF, 0x8A, 0x12)), play + "RobotExcellent.png") && ok;
    ok = Save(Result(QStringLiteral("Good!"), 2, QColor(0x3F, 0xA9, 0xF0)), play + "RoBotGood.png") && ok;
    ok = Save(Result(QStringLiteral("You can do better"), 1, QColor(0x8E, 0x8E, 0x8E)), play + "RobotYouCanDoBetter.png") && ok;
    ok = Save(Dialog(true), play + "BlueDialog.png") && ok;
    ok = Save(Dialog(false), play + "WhiteDialog.png") && ok;
    ok = Save(Voice(Qt::white), play + "VoiceWhite.png") && ok;
    ok = Save(Voice(QColor(0x88, 0x88, 0x88)), play + "VoiceGray.png") && ok;
    return ok ? 0 : 1;
}
