// Draws the contest module's skin pictures: the icons of the joined and past contest
// buttons, the welcome page's banner and the header of its rank list, the cups of the
// first three places, the trumpet strip of a rank row (three frames side by side) and
// the score panel's four backgrounds (gold, silver, copper, and one for a weak score).
// Run by draw-skin.sh; the PNG files are kept in the repository and packed into UI.data
// by the build.
//
//   DrawContestSkin <skin folder>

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

const QColor Orange(0xFF, 0x94, 0x1A);
const QColor OrangeLight(0xFF, 0xB1, 0x1A);
const QColor Ink(0x33, 0x33, 0x33);

// A microphone in a circle (the joined contests), 32 x 32 for a 16 x 16 place.
QImage ContestingIcon()
{
    QImage img = Blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(12, 6, 8, 13), 4, 4);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 10, 14, 13), 200 * 16, 140 * 16);
    p.drawLine(QPointF(16, 23), QPointF(16, 26));
    p.drawLine(QPointF(12, 26.5), QPointF(20, 26.5));
    return img;
}

// A clock face (the past contests).
QImage PastContest()
{
    QImage img = Blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x8A, 0x8A));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 9));
    p.drawLine(QPointF(16, 16), QPointF(21, 19));
    return img;
}

// The welcome page's banner (550 x 146, drawn at twice the size): a warm sky with a
// stage, a microphone and stars.
QImage Banner()
{
    QImage img(1100, 292, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 292);
    sky.setColorAt(0, QColor(0xFF, 0xC8, 0x5A));
    sky.setColorAt(1, QColor(0xFF, 0x86, 0x1A));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(255, 255, 255, 40 + i * 8));
        p.drawPath(Star(QPointF(90 + i * 150, 60 + (i % 3) * 40), 18 + (i % 2) * 8, 8 + (i % 2) * 3));
    }
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(550, 380), 520, 170);
    // The microphone on its stand.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(880, 70, 56, 96), 28, 28);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(860, 100, 96, 96), 200 * 16, 140 * 16);
    p.drawLine(QPointF(908, 196), QPointF(908, 250));
    p.drawLine(QPointF(868, 252), QPointF(948, 252));
    p.setPen(QColor(255, 255, 255, 235));
    p.setFont(Font(64, true));
    p.drawText(QRectF(70, 70, 700, 90), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("英语朗读竞赛"));
    p.setFont(Font(30));
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(74, 160, 700, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Read aloud, shine bright"));
    return img;
}

// The rank list's header (446 x 146, twice the size): deep orange with a trophy.
QImage RankTableBackground()
{
    QImage img(892, 292, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 892, 292);
    g.setColorAt(0, QColor(0xFF, 0x9E, 0x2C));
    g.setColorAt(1, QColor(0xF0, 0x6A, 0x0A));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(QPointF(120, 300), 220, 140);
    p.drawEllipse(QPointF(800, -30), 160, 120);
    // A trophy in the middle, under the participants' count.
    p.setBrush(QColor(0xFF, 0xE0, 0x70));
    QPainterPath cup;
    cup.moveTo(386, 120);
    cup.lineTo(506, 120);
    cup.cubicTo(506, 200, 470, 224, 446, 224);
    cup.cubicTo(422, 224, 386, 200, 386, 120);
    p.drawPath(cup);
    p.setPen(QPen(QColor(0xFF, 0xE0, 0x70), 9));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(356, 132, 46, 54), 90 * 16, 180 * 16);
    p.drawArc(QRectF(490, 132, 46, 54), 270 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x70));
    p.drawRect(QRectF(436, 222, 20, 28));
    p.drawRoundedRect(QRectF(408, 248, 76, 18), 6, 6);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(Star(QPointF(446, 166), 20, 9));
    return img;
}

// A cup of the first three places (25 x 25, drawn at 50 x 50) with its number.
QImage Cup(const QColor& Light, const QColor& Dark, int Place)
{
    QImage img = Blank(50, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 4, 0, 40);
    g.setColorAt(0, Light);
    g.setColorAt(1, Dark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath cup;
    cup.moveTo(11, 5);
    cup.lineTo(39, 5);
    cup.cubicTo(39, 26, 31, 32, 25, 32);
    cup.cubicTo(19, 32, 11, 26, 11, 5);
    p.drawPath(cup);
    p.setPen(QPen(Dark, 3.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3, 8, 12, 14), 90 * 16, 180 * 16);
    p.drawArc(QRectF(35, 8, 12, 14), 270 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Dark);
    p.drawRect(QRectF(22, 31, 6, 8));
    p.drawRoundedRect(QRectF(14, 38, 22, 8), 3, 3);
    p.setPen(Qt::white);
    p.setFont(Font(17, true));
    p.drawText(QRectF(11, 4, 28, 26), Qt::AlignCenter, QString::number(Place));
    return img;
}

// The trumpet of a rank row: three frames (22 x 20 each, drawn at 44 x 40) with none,
// one and two sound waves.
QImage TrumpetList()
{
    QImage img = Blank(132, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 3; ++f) {
        const double x = f * 44;
        p.setPen(Qt::NoPen);
        p.setBrush(Orange);
        QPainterPath horn;
        horn.moveTo(x + 4, 15);
        horn.lineTo(x + 11, 15);
        horn.lineTo(x + 22, 6);
        horn.lineTo(x + 22, 34);
        horn.lineTo(x + 11, 25);
        horn.lineTo(x + 4, 25);
        horn.closeSubpath();
        p.drawPath(horn);
        p.setPen(QPen(Orange, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (f >= 1)
            p.drawArc(QRectF(x + 16, 12, 12, 16), -60 * 16, 120 * 16);
        if (f >= 2)
            p.drawArc(QRectF(x + 16, 5, 22, 30), -60 * 16, 120 * 16);
    }
    return img;
}

// The score panel's background (781 x 575): a dark card in the tier's colour that the
// white notices and the orange numbers stand on, a ribbon with the tier's cup at the
// top, and a lighter band where the buttons sit.
QImage ScoreBack(const QColor& Light, const QColor& Dark, const QString& Word, bool Cup)
{
    QImage img = Blank(781, 575);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 40, 0, 575);
    card.setColorAt(0, Dark.darker(160));
    card.setColorAt(1, QColor(0x1E, 0x1E, 0x28));
    p.setPen(QPen(Light, 3));
    p.setBrush(card);
    p.drawRoundedRect(QRectF(20, 40, 741, 525), 24, 24);
    // The ribbon with the tier's word.
    QLinearGradient ribbon(0, 0, 781, 0);
    ribbon.setColorAt(0, Dark);
    ribbon.setColorAt(0.5, Light);
    ribbon.setColorAt(1, Dark);
    QPainterPath band;
    band.moveTo(150, 42);
    band.lineTo(631, 42);
    band.lineTo(611, 70);
    band.lineTo(631, 98);
    band.lineTo(150, 98);
    band.lineTo(170, 70);
    band.closeSubpath();
    p.setBrush(ribbon);
    p.drawPath(band);
    // The medal in the middle of the ribbon.
    QRadialGradient medal(QPointF(378, 34), 56);
    medal.setColorAt(0, Light.lighter(125));
    medal.setColorAt(1, Dark);
    p.setPen(QPen(Dark.darker(130), 4));
    p.setBrush(medal);
    p.drawEllipse(QPointF(390, 46), 40, 40);
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    if (Cup) {
        QPainterPath cup;
        cup.moveTo(374, 26);
        cup.lineTo(406, 26);
        cup.cubicTo(406, 50, 397, 56, 390, 56);
        cup.cubicTo(383, 56, 374, 50, 374, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawPath(cup);
        p.drawRect(QRectF(386, 55, 8, 8));
        p.drawRoundedRect(QRectF(377, 62, 26, 6), 3, 3);
    } else {
        p.drawText(QRectF(350, 6, 80, 80), Qt::AlignCenter, QStringLiteral("!"));
    }
    p.setPen(Dark.darker(170));
    p.setFont(Font(22, true));
    p.drawText(QRectF(180, 52, 150, 36), Qt::AlignCenter, Word);
    p.drawText(QRectF(451, 52, 150, 36), Qt::AlignCenter, Word);
    // Sparkles.
    p.setPen(Qt::NoPen);
    const QPointF Stars[] = {{80, 150}, {700, 170}, {120, 420}, {660, 400}, {60, 300}, {720, 300}};
    for (const QPointF& s : Stars) {
        QColor c = Light;
        c.setAlpha(160);
        p.setBrush(c);
        QPainterPath star;
        star.moveTo(s.x(), s.y() - 9);
        star.lineTo(s.x() + 3, s.y() - 3);
        star.lineTo(s.x() + 9, s.y());
        star.lineTo(s.x() + 3, s.y() + 3);
        star.lineTo(s.x(), s.y() + 9);
        star.lineTo(s.x() - 3, s.y() + 3);
        star.lineTo(s.x() - 9, s.y());
        star.lineTo(s.x() - 3, s.y() - 3);
        star.closeSubpath();
        p.drawPath(star);
    }
    // The band of the buttons.
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawRoundedRect(QRectF(60, 448, 661, 72), 16, 16);
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawContestSkin <skin folder>\n");
        return 2;
    }
    // The skin archive looks names up without regard to case: png\Contest\ and
    // png\contest\ are this one folder.
    const QString contest = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/contest/");
    bool ok = true;
    ok &= Save(ContestingIcon(), contest + QStringLiteral("ContestingIcon.png"));
    ok &= Save(PastContest(), contest + QStringLiteral("PastContest.png"));
    ok &= Save(Banner(), contest + QStringLiteral("ContestIcon.png"));
    ok &= Save(RankTableBackground(), contest + QStringLiteral("RankTableBackground.png"));
    ok &= Save(Cup(QColor(0xFF, 0xE0, 0x5A), QColor(0xE8, 0xA8, 0x00), 1), contest + QStringLiteral("GoldCup.png"));
    ok &= Save(Cup(QColor(0xEE, 0xEE, 0xEE), QColor(0x9C, 0xA4, 0xAE), 2), contest + QStringLiteral("SilverCup.png"));
    ok &= Save(Cup(QColor(0xF0, 0xB0, 0x78), QColor(0xB0, 0x66, 0x2C), 3), contest + QStringLiteral("CopperCup.png"));
    ok &= Save(TrumpetList(), contest + QStringLiteral("TrumpetList.png"));
    const QString score = contest + QStringLiteral("score/");
    ok &= Save(ScoreBack(QColor(0xFF, 0xD8, 0x4A), QColor(0xC8, 0x8A, 0x00), QStringLiteral("优秀"), true),
               score + QStringLiteral("ScoreBackGold.png"));
    ok &= Save(ScoreBack(QColor(0xE8, 0xEC, 0xF0), QColor(0x80, 0x8C, 0x99), QStringLiteral("良好"), true),
               score + QStringLiteral("ScoreBackSilver.png"));
    ok &= Save(ScoreBack(QColor(0xF0, 0xA8, 0x6E), QColor(0xA0, 0x58, 0x24), QStringLiteral("及格"), true),
               score + QStringLiteral("ScoreBackCopper.png"));
    ok &= Save(ScoreBack(QColor(0xA8, 0xB8, 0xC8), QColor(0x50, 0x60, 0x72), QStringLiteral("加油"), false),
               score + QStringLiteral("ScoreBackBad.png"));
    return ok ? 0 : 1;
}
