// Draws the exam screens' skin pictures: the exam tiles (mock and official, each also for
// whole-network exams), the welcome page's two admission-ticket backgrounds, the
// listening result card and score badge, the recording picture and its animation strip,
// and the four score badges of the result pages. Run by
// draw-skin.sh; the PNG files are kept in the repository and packed into UI.data by the
// build.
//
//   DrawExamSkin <skin folder>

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
const QColor Cream(0xFF, 0xF8, 0xEE);
const QColor Crimson(0xC6, 0x2E, 0x26);
const QColor Gold(0xFF, 0xD1, 0x5C);

// ---- tiles --------------------------------------------------------------------------------

// The tiles are drawn at 150 x 150 like the course tiles (shown at 70 on a tile and at
// 150 on the welcome page).
constexpr int Side = 150;

QImage TileCanvas(const QColor& Top, const QColor& Bottom)
{
    QImage img = Blank(Side, Side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, Side, Side);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawEllipse(QPointF(Side / 2.0, Side / 2.0), 52, 52);
    return img;
}

// A clipboard with its clip and three lines of answers.
void DrawClipboard(QPainter& p, const QColor& Ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(46, 40, 58, 74), 7, 7);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(62, 33, 26, 14), 5, 5);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(66, 36, 18, 8), 3, 3);
    p.setPen(QPen(Ink, 3.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = 62 + i * 13;
        p.drawEllipse(QPointF(56, y), 1.2, 1.2);
        p.drawLine(QPointF(63, y), QPointF(94 - (i == 2 ? 10 : 0), y));
    }
}

// A pencil lying across the lower right corner of the clipboard (practice).
void DrawPencil(QPainter& p)
{
    p.save();
    p.translate(100, 92);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD1, 0x5C));
    p.drawRect(QRectF(-30, -6, 44, 12));
    p.setBrush(QColor(0xFF, 0x9E, 0x9E));
    p.drawRoundedRect(QRectF(-38, -6, 10, 12), 3, 3);
    p.setBrush(QColor(0xF4, 0xE1, 0xC1));
    QPainterPath tip;
    tip.moveTo(14, -6);
    tip.lineTo(26, 0);
    tip.lineTo(14, 6);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    QPainterPath lead;
    lead.moveTo(22, -2);
    lead.lineTo(26, 0);
    lead.lineTo(22, 2);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

// A round seal with a star over the clipboard's corner (the official exam's mark).
void DrawSeal(QPainter& p)
{
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Gold);
    p.drawEllipse(QPointF(102, 100), 17, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x5A, 0x2B));
    p.drawPath(Star(QPointF(102, 100.5), 10, 4.2));
}

// The whole-network mark: a small globe in the top right corner.
void DrawGlobe(QPainter& p)
{
    const QPointF c(124, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(c, 17, 17);
    p.setPen(QPen(QColor(0x2B, 0x8A, 0xE0), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 11, 11);
    p.drawEllipse(c, 5, 11);
    p.drawLine(QPointF(c.x() - 11, c.y()), QPointF(c.x() + 11, c.y()));
    p.drawLine(QPointF(c.x() - 9, c.y() - 5.5), QPointF(c.x() + 9, c.y() - 5.5));
    p.drawLine(QPointF(c.x() - 9, c.y() + 5.5), QPointF(c.x() + 9, c.y() + 5.5));
}

QImage ExamTile(bool Official, bool Net)
{
    QImage img = Official ? TileCanvas(QColor(0xFF, 0x8F, 0x6B), QColor(0xE5, 0x3D, 0x35))
                          : TileCanvas(QColor(0x6F, 0xD8, 0xA8), QColor(0x1F, 0xA9, 0x7A));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawClipboard(p, Official ? QColor(0xE5, 0x3D, 0x35, 150) : QColor(0x1F, 0xA9, 0x7A, 150));
    if (Official)
        DrawSeal(p);
    else
        DrawPencil(p);
    if (Net)
        DrawGlobe(p);
    return img;
}

// ---- the welcome page ---------------------------------------------------------------------

// The welcome page's background: an admission ticket, 964 x 574. A cream stub on the left
// (the exam's picture, name and start button lie on it) and, past a perforation, the
// ticket's coloured body where the paper outline or the exam's rules stand in white.
constexpr int TicketW = 964;
constexpr int TicketH = 574;
constexpr int StubW = 330;

QPainterPath TicketShape()
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, TicketW, TicketH), 16, 16);
    // The notches of the perforation.
    QPainterPath notches;
    notches.addEllipse(QPointF(StubW, 0), 14, 14);
    notches.addEllipse(QPointF(StubW, TicketH), 14, 14);
    return shape.subtracted(notches);
}

void DrawStub(QPainter& p, const QString& Hall, const QColor& Ink)
{
    p.save();
    p.setClipRect(QRectF(0, 0, StubW, TicketH));
    p.fillPath(TicketShape(), Cream);
    // A faint diagonal weave, like security paper.
    p.setPen(QPen(QColor(Ink.red(), Ink.green(), Ink.blue(), 14), 1));
    for (int x = -TicketH; x < StubW; x += 14)
        p.drawLine(QPointF(x, TicketH), QPointF(x + TicketH, 0));
    p.setPen(Ink);
    p.setFont(Font(17, true));
    QFont f = p.font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    p.setFont(f);
    p.drawText(QRectF(0, 14, StubW, 30), Qt::AlignCenter, Hall);
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(StubW / 2.0 - 80, 29), QPointF(StubW / 2.0 - 64, 29));
    p.drawLine(QPointF(StubW / 2.0 + 64, 29), QPointF(StubW / 2.0 + 80, 29));
    p.restore();
}

void DrawPerforation(QPainter& p)
{
    QPen pen(QColor(0xD9, 0xCB, 0xB8), 2, Qt::CustomDashLine, Qt::RoundCap);
    pen.setDashPattern({0.1, 4});
    p.setPen(pen);
    p.drawLine(QPointF(StubW, 20), QPointF(StubW, TicketH - 20));
}

void DrawBody(QPainter& p, const QColor& Top, const QColor& Bottom)
{
    p.save();
    p.setClipRect(QRectF(StubW, 0, TicketW - StubW, TicketH));
    QLinearGradient g(StubW, 0, TicketW, TicketH);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.fillPath(TicketShape(), g);
    p.setPen(Qt::NoPen);
    // Soft light circles.
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawEllipse(QPointF(TicketW - 40, 30), 150, 150);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(StubW + 40, TicketH - 10), 120, 120);
    p.restore();
}

void DrawHeading(QPainter& p, const QString& Text)
{
    p.setPen(Qt::white);
    p.setFont(Font(22, true));
    p.drawText(QRectF(StubW + 46, 26, 400, 36), Qt::AlignLeft | Qt::AlignVCenter, Text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(StubW + 46, 66, 40, 4), 2, 2);
}

// A headset in faint white at the bottom right (the listening part of an exam).
void DrawHeadset(QPainter& p, const QPointF& Centre, double R, int Alpha)
{
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, Alpha), R * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(Centre.x() - R, Centre.y() - R, 2 * R, 2 * R), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, Alpha));
    p.drawRoundedRect(QRectF(Centre.x() - R - R * 0.12, Centre.y() - R * 0.2, R * 0.42, R * 0.7), R * 0.12, R * 0.12);
    p.drawRoundedRect(QRectF(Centre.x() + R - R * 0.3, Centre.y() - R * 0.2, R * 0.42, R * 0.7), R * 0.12, R * 0.12);
    p.restore();
}

QImage WelcomeBack()
{
    QImage img = Blank(TicketW, TicketH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawStub(p, QStringLiteral("模拟考场"), Orange);
    DrawBody(p, QColor(0xFF, 0xB3, 0x47), QColor(0xFF, 0x7A, 0x1A));
    DrawPerforation(p);
    DrawHeading(p, QStringLiteral("试卷结构"));
    DrawHeadset(p, QPointF(TicketW - 110, TicketH - 110), 62, 60);
    return img;
}

QImage WelcomeOfficialBack()
{
    QImage img = Blank(TicketW, TicketH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawStub(p, QStringLiteral("正式考场"), Crimson);
    DrawBody(p, QColor(0xE8, 0x5A, 0x4F), QColor(0xA8, 0x22, 0x1C));
    DrawPerforation(p);
    DrawHeading(p, QStringLiteral("考试须知"));
    const QStringList rules = {
        QStringLiteral("正式考试只有一次机会，开始后请认真作答。"),
        QStringLiteral("考试开始后不能退出考试，也不能切换到其他页面。"),
        QStringLiteral("请在安静的环境中作答，并戴好耳机、调整好麦克风。"),
        QStringLiteral("每道题都有作答时间，时间到后自动进入下一题。"),
        QStringLiteral("交卷后成绩自动上传，可在“考试场成绩单”中查看。"),
    };
    p.setFont(Font(17));
    for (int i = 0; i < rules.size(); ++i) {
        const double y = 100 + i * 48;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QPointF(StubW + 60, y + 14), 12, 12);
        p.setPen(Crimson);
        p.setFont(Font(14, true));
        p.drawText(QRectF(StubW + 48, y + 2, 24, 24), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(Qt::white);
        p.setFont(Font(17));
        p.drawText(QRectF(StubW + 86, y, 520, 28), Qt::AlignLeft | Qt::AlignVCenter, rules[i]);
    }
    // A gold seal at the bottom right.
    const QPointF seal(TicketW - 110, TicketH - 104);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(seal, 64, 64);
    QRadialGradient g(seal, 58);
    g.setColorAt(0, QColor(0xFF, 0xE0, 0x8A));
    g.setColorAt(1, QColor(0xF5, 0xB0, 0x2E));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(seal, 56, 56);
    p.setBrush(QColor(0xC6, 0x2E, 0x26, 220));
    p.drawPath(Star(QPointF(seal.x(), seal.y() - 20), 14, 6));
    p.setPen(Crimson);
    p.setFont(Font(26, true));
    p.drawText(QRectF(seal.x() - 56, seal.y() - 6, 112, 40), Qt::AlignCenter, QStringLiteral("正 式"));
    return img;
}

// ---- listening -----------------------------------------------------------------------------

// The listening result card (420 x 300, drawn at twice the size): a white card with an
// orange head that carries a headset and "听力成绩".
QImage ListenResultBackground()
{
    constexpr int w = 840;
    constexpr int h = 600;
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(4, 4, w - 8, h - 8), 32, 32);
    p.fillPath(card, Qt::white);
    p.save();
    p.setClipPath(card);
    QLinearGradient g(0, 0, w, 180);
    g.setColorAt(0, OrangeLight);
    g.setColorAt(1, Orange);
    p.fillRect(QRectF(0, 0, w, 176), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(QPointF(w - 80, 20), 140, 140);
    p.restore();
    DrawHeadset(p, QPointF(250, 96), 40, 255);
    p.setPen(Qt::white);
    p.setFont(Font(52, true));
    p.drawText(QRectF(320, 50, 400, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("听力成绩"));
    // A dotted rule between the two figures.
    QPen dots(QColor(0xF0, 0xE4, 0xD4), 4, Qt::CustomDashLine, Qt::RoundCap);
    dots.setDashPattern({0.1, 3});
    p.setPen(dots);
    p.drawLine(QPointF(80, 346), QPointF(w - 80, 346));
    return img;
}

// The listening page's score badge (220 x 54, drawn at twice the size): an orange pill.
QImage ListenScoreBack()
{
    constexpr int w = 440;
    constexpr int h = 108;
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, OrangeLight);
    g.setColorAt(1, Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, w - 8, h - 8), (h - 8) / 2.0, (h - 8) / 2.0);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawRoundedRect(QRectF(22, 12, w - 44, 30), 15, 15);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPath(Star(QPointF(60, h / 2.0), 22, 9));
    p.drawPath(Star(QPointF(w - 60, h / 2.0), 22, 9));
    return img;
}

// ---- recording ------------------------------------------------------------------------------

// The recording picture (100 x 100, drawn at twice the size): a microphone on a red disc
// with sound waves.
QImage Recording()
{
    constexpr int s = 200;
    QImage img = Blank(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient halo(QPointF(s / 2.0, s / 2.0), s / 2.0);
    halo.setColorAt(0.7, QColor(0xFF, 0x5A, 0x3C, 90));
    halo.setColorAt(1, QColor(0xFF, 0x5A, 0x3C, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(s / 2.0, s / 2.0), s / 2.0, s / 2.0);
    QLinearGradient disc(0, 20, 0, s - 20);
    disc.setColorAt(0, QColor(0xFF, 0x7A, 0x59));
    disc.setColorAt(1, QColor(0xE5, 0x39, 0x35));
    p.setBrush(disc);
    p.drawEllipse(QPointF(s / 2.0, s / 2.0), 72, 72);
    // The microphone.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(82, 50, 36, 62), 18, 18);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(68, 66, 64, 64), 200 * 16, 140 * 16);
    p.drawLine(QPointF(100, 130), QPointF(100, 146));
    p.drawLine(QPointF(86, 148), QPointF(114, 148));
    // Sound waves on both sides.
    p.setPen(QPen(QColor(255, 255, 255, 170), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(46, 62, 40, 56), 130 * 16, 100 * 16);
    p.drawArc(QRectF(114, 62, 40, 56), -50 * 16, 100 * 16);
    return img;
}

// The recording animation (png/RecordAnimation.png): eight square frames of 100 x 100
// side by side (drawn at twice the size), the microphone on its red disc with a ring of
// sound that swells and fades, and a level bar that rises and falls.
QImage RecordAnimation()
{
    constexpr int s = 200;
    constexpr int frames = 8;
    QImage img = Blank(s * frames, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < frames; ++k) {
        p.save();
        p.translate(k * s, 0);
        const double phase = double(k) / frames;
        // Two rings of sound, half a period apart.
        for (double offset : {0.0, 0.5}) {
            const double t = std::fmod(phase + offset, 1.0);
            const double r = 72 + t * 22;
            p.setPen(QPen(QColor(0xFF, 0x5A, 0x3C, int(150 * (1 - t))), 6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(s / 2.0, s / 2.0), r, r);
        }
        QLinearGradient disc(0, 20, 0, s - 20);
        disc.setColorAt(0, QColor(0xFF, 0x7A, 0x59));
        disc.setColorAt(1, QColor(0xE5, 0x39, 0x35));
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), 72, 72);
        // The microphone, filled from below as loud as the frame's level.
        const QRectF head(82, 50, 36, 62);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawRoundedRect(head, 18, 18);
        const double level = 0.3 + 0.6 * std::fabs(std::sin(phase * 2 * M_PI));
        QPainterPath clip;
        clip.addRect(QRectF(head.left(), head.bottom() - head.height() * level, head.width(), head.height() * level));
        QPainterPath body;
        body.addRoundedRect(head, 18, 18);
        p.setBrush(Qt::white);
        p.drawPath(body.intersected(clip));
        p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(68, 66, 64, 64), 200 * 16, 140 * 16);
        p.drawLine(QPointF(100, 130), QPointF(100, 146));
        p.drawLine(QPointF(86, 148), QPointF(114, 148));
        p.restore();
    }
    return img;
}

// The score badges of the result pages (280 x 140, drawn at twice the size): a medal
// with its grade letter on a ribbon, and the grade's word beside it.
QImage ScoreBadge(const QColor& Light, const QColor& Dark, const QString& Letter, const QString& Word)
{
    constexpr int w = 560;
    constexpr int h = 280;
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(150, 130);
    // The ribbon's two tails under the medal.
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
        QPainterPath tail;
        tail.moveTo(centre.x() + side * 20, centre.y() + 40);
        tail.lineTo(centre.x() + side * 70, centre.y() + 130);
        tail.lineTo(centre.x() + side * 40, centre.y() + 118);
        tail.lineTo(centre.x() + side * 26, centre.y() + 142);
        tail.lineTo(centre.x() - side * 10, centre.y() + 50);
        tail.closeSubpath();
        p.setBrush(side < 0 ? Crimson : Crimson.darker(115));
        p.drawPath(tail);
    }
    QRadialGradient medal(centre - QPointF(30, 30), 120);
    medal.setColorAt(0, Light);
    medal.setColorAt(1, Dark);
    p.setBrush(Dark.darker(115));
    p.drawEllipse(centre, 100, 100);
    p.setBrush(medal);
    p.drawEllipse(centre, 88, 88);
    p.setPen(QPen(QColor(255, 255, 255, 150), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 74, 74);
    p.setPen(Qt::white);
    p.setFont(Font(96, true));
    p.drawText(QRectF(centre.x() - 88, centre.y() - 88, 176, 176), Qt::AlignCenter, Letter);
    // The word on a rounded plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(270, 92, 270, 88), 44, 44);
    p.setPen(Dark.darker(140));
    p.setFont(Font(50, true));
    p.drawText(QRectF(270, 92, 270, 88), Qt::AlignCenter, Word);
    return img;
}

// ---- the objective question widgets ---------------------------------------------------------

// The right and wrong marks of a judged card: a disc with a tick or a cross.
QImage JudgeMark(bool Right)
{
    QImage img = Blank(34, 34);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Right ? QColor(0x3F, 0xB6, 0x38) : QColor(0xF0, 0x4B, 0x48));
    p.drawEllipse(QRectF(1, 1, 32, 32));
    QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (Right) {
        p.drawPolyline(QPolygonF({QPointF(9, 17.5), QPointF(15, 23.5), QPointF(25, 11)}));
    } else {
        p.drawLine(QPointF(11, 11), QPointF(23, 23));
        p.drawLine(QPointF(23, 11), QPointF(11, 23));
    }
    return img;
}

// An answer slot's field (54 x 35): Fill inside, Stroke around (none when invalid).
QImage SlotField(const QColor& Fill, const QColor& Stroke, qreal Width = 1.5)
{
    QImage img = Blank(108, 70);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setBrush(Fill);
    if (Stroke.isValid())
        p.setPen(QPen(Stroke, Width));
    else
        p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 52, 33), 5, 5);
    return img;
}

// The clear mark of a slot: a grey disc with a white cross.
QImage SlotClear()
{
    QImage img = Blank(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x8F, 0x99));
    p.drawEllipse(QRectF(1, 1, 22, 22));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return img;
}

// The arrow between ordering slots (24 x 18).
QImage SortArrow()
{
    QImage img = Blank(24, 18);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x62, 0x82, 0xFA));
    p.drawRect(QRectF(1, 7, 13, 4));
    p.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(23, 9), QPointF(13, 16)}));
    return img;
}

// A choice's check box (50 x 50): an empty rounded square, or a filled one with a tick.
QImage CheckBox(bool Checked)
{
    QImage img = Blank(50, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Checked ? QColor(0x62, 0x82, 0xFA) : QColor(0xB8, 0xBC, 0xC4), 3));
    p.setBrush(Checked ? QColor(0x62, 0x82, 0xFA) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(4, 4, 42, 42), 8, 8);
    if (Checked) {
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(13, 25), QPointF(21, 33), QPointF(37, 16)}));
    }
    return img;
}

// The teacher beside the correct answer (34 x 54): a head, a collar and a pointer.
QImage Teacher()
{
    QImage img = Blank(68, 108);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x4A, 0x6B));
    p.drawRoundedRect(QRectF(5, 28, 24, 25), 8, 8);
    p.setBrush(QColor(0xFF, 0xD8, 0xB5));
    p.drawEllipse(QRectF(8, 6, 18, 20));
    p.setBrush(QColor(0x4B, 0x34, 0x22));
    p.drawChord(QRectF(7, 4, 20, 16), 0, 180 * 16);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(13, 28), QPointF(17, 34), QPointF(21, 28)}));
    p.setPen(QPen(QColor(0xF6, 0x81, 0x00), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(27, 40), QPointF(33, 30));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawExamSkin <skin folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]);
    const QString exam = skin + QStringLiteral("/png/exam/");
    bool ok = true;
    ok &= Save(ExamTile(false, false), exam + QStringLiteral("SimulatedIcon.png"));
    ok &= Save(ExamTile(false, true), exam + QStringLiteral("SimulatedIconNet.png"));
    ok &= Save(ExamTile(true, false), exam + QStringLiteral("OfficialIcon.png"));
    ok &= Save(ExamTile(true, true), exam + QStringLiteral("OfficialIconNet.png"));
    ok &= Save(WelcomeBack(), exam + QStringLiteral("ExamWelcomeBack.png"));
    ok &= Save(WelcomeOfficialBack(), exam + QStringLiteral("ExamWelcomeOfficialBack.png"));
    ok &= Save(ListenResultBackground(), exam + QStringLiteral("ListenResultBackground.png"));
    ok &= Save(ListenScoreBack(), exam + QStringLiteral("ListenScoreBack.png"));
    ok &= Save(Recording(), skin + QStringLiteral("/png/Recording.png"));
    ok &= Save(RecordAnimation(), skin + QStringLiteral("/png/RecordAnimation.png"));
    ok &= Save(ScoreBadge(QColor(0xFF, 0xE0, 0x7A), QColor(0xE0, 0xA1, 0x1B), QStringLiteral("A"), QStringLiteral("优秀")),
               skin + QStringLiteral("/png/ScoreBackGold.png"));
    ok &= Save(ScoreBadge(QColor(0xF1, 0xF4, 0xF7), QColor(0x9A, 0xA6, 0xB2), QStringLiteral("B"), QStringLiteral("良好")),
               skin + QStringLiteral("/png/ScoreBackSilver.png"));
    ok &= Save(ScoreBadge(QColor(0xF3, 0xB0, 0x7E), QColor(0xB0, 0x64, 0x2E), QStringLiteral("C"), QStringLiteral("及格")),
               skin + QStringLiteral("/png/ScoreBackCopper.png"));
    ok &= Save(ScoreBadge(QColor(0xC9, 0xD1, 0xDA), QColor(0x6F, 0x7C, 0x8A), QStringLiteral("D"), QStringLiteral("加油")),
               skin + QStringLiteral("/png/ScoreBackBad.png"));
    ok &= Save(JudgeMark(true), exam + QStringLiteral("Correct.png"));
    ok &= Save(JudgeMark(false), exam + QStringLiteral("Wrong.png"));
    const QColor green(0x3F, 0xB6, 0x38), red(0xF0, 0x4B, 0x48);
    ok &= Save(SlotField(green, QColor()), exam + QStringLiteral("noBorderGreen.png"));
    ok &= Save(SlotField(red, QColor()), exam + QStringLiteral("noBorderRed.png"));
    ok &= Save(SlotField(green, Qt::white, 2.5), exam + QStringLiteral("BorderGreen.png"));
    ok &= Save(SlotField(red, Qt::white, 2.5), exam + QStringLiteral("BorderRed.png"));
    ok &= Save(Teacher(), exam + QStringLiteral("Teacher.png"));
    ok &= Save(SlotField(Qt::white, QColor(0xC1, 0xC1, 0xC1)), exam + QStringLiteral("SlotEmpty.png"));
    ok &= Save(SlotField(QColor(0xEE, 0xF2, 0xFF), QColor(0x62, 0x82, 0xFA), 2.5), exam + QStringLiteral("SlotCurrent.png"));
    ok &= Save(SlotField(QColor(0x62, 0x82, 0xFA), QColor()), exam + QStringLiteral("SlotFilled.png"));
    ok &= Save(SlotClear(), exam + QStringLiteral("SlotClear.png"));
    ok &= Save(CheckBox(false), exam + QStringLiteral("CheckOff.png"));
    ok &= Save(CheckBox(true), exam + QStringLiteral("CheckOn.png"));
    ok &= Save(SortArrow(), exam + QStringLiteral("SortArrow.png"));
    return ok ? 0 : 1;
}
