// Draws the teacher module's skin pictures into skin/png/teacher/: the menu entries' icons
// (and their large, faint forms for a page without content), the group headers' icons in
// dark and white, the two arrow looks of the selected group, the selection marker, the
// busy spinner, the drop-down arrow, the timeline's date dot and axis, the stop "X" of an
// exam's label, and the scoring panel's audio toggle at rest and playing. The PNG files are kept in the repository and
// packed into UI.data by the build. Pictures are drawn at twice their design size, so
// they stay sharp when the window is larger than its design.
//
//   g++ -std=c++17 -fPIC -o DrawTeacherSkin DrawTeacherSkin.cpp $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen ./DrawTeacherSkin <skin folder>

#include "SkinPaint.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace {

const QColor Orange(0xFF, 0xA4, 0x17);
const QColor OrangeDeep(0xFF, 0x6B, 0x00);
const QColor MenuInk(0x5A, 0x5A, 0x5A);
const QColor HeaderInk(0x44, 0x44, 0x44);
const QColor PageInk(0xDC, 0xDC, 0xDC);

QPen Line(const QColor& C, double W)
{
    return QPen(C, W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- glyphs on a 100 x 100 grid ---------------------------------------------------

using TDraw = void (*)(QPainter&, const QColor&);

void Megaphone(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath horn;
    horn.moveTo(14, 40);
    horn.lineTo(34, 40);
    horn.lineTo(76, 16);
    horn.lineTo(76, 80);
    horn.lineTo(34, 58);
    horn.lineTo(14, 58);
    horn.closeSubpath();
    p.drawPath(horn);
    p.drawLine(QPointF(30, 60), QPointF(38, 86));
    p.drawArc(QRectF(74, 34, 18, 28), -70 * 16, 140 * 16);
}

void Person(QPainter& p, const QColor& c, double Cx, double Cy, double S)
{
    p.setPen(Line(c, 8 * S));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(Cx, Cy - 20 * S), 14 * S, 14 * S);
    QPainterPath body;
    body.moveTo(Cx - 28 * S, Cy + 34 * S);
    body.cubicTo(Cx - 28 * S, Cy + 6 * S, Cx - 14 * S, Cy + 2 * S, Cx, Cy + 2 * S);
    body.cubicTo(Cx + 14 * S, Cy + 2 * S, Cx + 28 * S, Cy + 6 * S, Cx + 28 * S, Cy + 34 * S);
    p.drawPath(body);
}

void Assistant(QPainter& p, const QColor& c)
{
    Person(p, c, 42, 48, 1.0);
    // the representative's badge
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 6 : 14;
        const QPointF pt(78 + r * std::cos(a), 62 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void People(QPainter& p, const QColor& c)
{
    Person(p, c, 36, 50, 0.85);
    Person(p, c, 68, 44, 0.85);
}

void Bars(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12, 86), QPointF(88, 86));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(18, 52, 14, 28), 3, 3);
    p.drawRoundedRect(QRectF(43, 30, 14, 50), 3, 3);
    p.drawRoundedRect(QRectF(68, 14, 14, 66), 3, 3);
}

void Paper(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath sheet;
    sheet.moveTo(22, 10);
    sheet.lineTo(62, 10);
    sheet.lineTo(80, 28);
    sheet.lineTo(80, 90);
    sheet.lineTo(22, 90);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(34, 42), QPointF(66, 42));
    p.drawLine(QPointF(34, 58), QPointF(66, 58));
    p.drawLine(QPointF(34, 74), QPointF(52, 74));
}

void Pencil(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(14, 12, 50, 76), 6, 6);
    p.drawLine(QPointF(26, 32), QPointF(52, 32));
    p.drawLine(QPointF(26, 48), QPointF(46, 48));
    QPainterPath pen;
    pen.moveTo(86, 30);
    pen.lineTo(94, 38);
    pen.lineTo(62, 82);
    pen.lineTo(50, 88);
    pen.lineTo(54, 74);
    pen.closeSubpath();
    p.setBrush(c);
    p.drawPath(pen);
}

void Magnifier(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(42, 42), 26, 26);
    p.drawLine(QPointF(62, 62), QPointF(86, 86));
}

void Clock(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 52), 36, 36);
    p.drawLine(QPointF(50, 52), QPointF(50, 30));
    p.drawLine(QPointF(50, 52), QPointF(66, 62));
    p.drawLine(QPointF(30, 10), QPointF(18, 20));
    p.drawLine(QPointF(70, 10), QPointF(82, 20));
}

void Folder(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath f;
    f.moveTo(10, 82);
    f.lineTo(10, 20);
    f.lineTo(38, 20);
    f.lineTo(46, 30);
    f.lineTo(90, 30);
    f.lineTo(90, 82);
    f.closeSubpath();
    p.drawPath(f);
    p.drawLine(QPointF(50, 72), QPointF(50, 44));
    p.drawLine(QPointF(38, 54), QPointF(50, 42));
    p.drawLine(QPointF(62, 54), QPointF(50, 42));
}

void Microphone(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(36, 8, 28, 50), 14, 14);
    p.drawArc(QRectF(22, 26, 56, 48), 180 * 16, 180 * 16);
    p.drawLine(QPointF(50, 74), QPointF(50, 90));
    p.drawLine(QPointF(34, 90), QPointF(66, 90));
}

void Headphones(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(14, 14, 72, 72), 0, 180 * 16);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(12, 50, 16, 32), 6, 6);
    p.drawRoundedRect(QRectF(72, 50, 16, 32), 6, 6);
}

void Bubbles(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath a;
    a.addRoundedRect(QRectF(8, 12, 58, 40), 14, 14);
    a.moveTo(22, 52);
    a.lineTo(16, 66);
    a.lineTo(34, 52);
    p.drawPath(a);
    QPainterPath b;
    b.addRoundedRect(QRectF(40, 44, 52, 36), 14, 14);
    p.drawPath(b);
    p.drawLine(QPointF(78, 80), QPointF(84, 92));
}

void SyncBook(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(14, 10, 52, 70), 5, 5);
    p.drawLine(QPointF(26, 10), QPointF(26, 80));
    p.drawArc(QRectF(50, 46, 40, 40), 20 * 16, 250 * 16);
    QPainterPath head;
    head.moveTo(90, 52);
    head.lineTo(88, 66);
    head.lineTo(76, 58);
    p.setBrush(c);
    p.drawPath(head);
}

void Blackboard(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 14, 80, 54), 5, 5);
    p.drawLine(QPointF(34, 68), QPointF(24, 90));
    p.drawLine(QPointF(66, 68), QPointF(76, 90));
    p.drawLine(QPointF(26, 34), QPointF(56, 34));
    p.drawLine(QPointF(26, 50), QPointF(46, 50));
}

void Grid(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 12, 32, 32), 7, 7);
    p.drawRoundedRect(QRectF(56, 12, 32, 32), 7, 7);
    p.drawRoundedRect(QRectF(12, 56, 32, 32), 7, 7);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(56, 56, 32, 32), 7, 7);
}

void OpenBook(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath l, r;
    l.moveTo(50, 26);
    l.cubicTo(40, 18, 24, 18, 10, 22);
    l.lineTo(10, 80);
    l.cubicTo(24, 76, 40, 76, 50, 84);
    r.moveTo(50, 26);
    r.cubicTo(60, 18, 76, 18, 90, 22);
    r.lineTo(90, 80);
    r.cubicTo(76, 76, 60, 76, 50, 84);
    p.drawPath(l);
    p.drawPath(r);
    p.drawLine(QPointF(50, 26), QPointF(50, 84));
}

void Clipboard(QPainter& p, const QColor& c)
{
    p.setPen(Line(c, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(20, 16, 60, 76), 6, 6);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(36, 8, 28, 16), 4, 4);
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(34, 56);
    tick.lineTo(46, 68);
    tick.lineTo(68, 42);
    p.drawPath(tick);
}

// The same glyph checked: a tick badge at the lower right.
template <TDraw Draw> void Checked(QPainter& p, const QColor& c)
{
    p.save();
    p.translate(2, 2);
    p.scale(0.8, 0.8);
    Draw(p, c);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(76, 76), 22, 22);
    p.setPen(Line(Qt::white, 7));
    QPainterPath tick;
    tick.moveTo(65, 77);
    tick.lineTo(73, 85);
    tick.lineTo(87, 68);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// ---- pictures ----------------------------------------------------------------------

// A menu entry's icon: 25 x 25 at design size; the glyph fills its right 18 points, so
// the selection marker at the left edge never covers it.
QImage MenuIcon(TDraw Draw)
{
    const int side = 50;
    QImage img = Blank(side, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(14, 7);
    p.scale(36 / 100.0, 36 / 100.0);
    Draw(p, MenuInk);
    return img;
}

// The same glyph large and faint: the picture of a page that shows nothing yet.
QImage PageIcon(TDraw Draw)
{
    const int side = 240;
    QImage img = Blank(side, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 100.0, side / 100.0);
    Draw(p, PageInk);
    return img;
}

// A group header's icon: 18 x 18 at design size.
QImage HeaderIcon(TDraw Draw, const QColor& C)
{
    const int side = 36;
    QImage img = Blank(side, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 100.0, side / 100.0);
    Draw(p, C);
    return img;
}

// The arrow of the selected group: down while open, left while closed. 12 x 12.
QImage Arrow(bool Down)
{
    QImage img = Blank(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Line(Qt::white, 3.2));
    QPainterPath chevron;
    if (Down) {
        chevron.moveTo(5, 9);
        chevron.lineTo(12, 16);
        chevron.lineTo(19, 9);
    } else {
        chevron.moveTo(15, 5);
        chevron.lineTo(8, 12);
        chevron.lineTo(15, 19);
    }
    p.drawPath(chevron);
    return img;
}

// The selection marker: an orange bar at the left edge of the open entry's icon. 25 x 25.
QImage Marker()
{
    QImage img = Blank(50, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 8, 0, 42);
    g.setColorAt(0, Orange);
    g.setColorAt(1, OrangeDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 8, 7, 34), 3.5, 3.5);
    return img;
}

// The busy spinner: twelve strokes fading round the circle. 48 x 48.
QImage Spinner()
{
    QImage img = Blank(96, 96);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(48, 48);
    for (int i = 0; i < 12; ++i) {
        QColor c = Orange;
        c.setAlphaF(0.15 + 0.85 * (i + 1) / 12.0);
        p.setPen(Line(c, 8));
        p.drawLine(QPointF(0, -22), QPointF(0, -40));
        p.rotate(30);
    }
    return img;
}

// The drop-down list's arrow. 12 x 12.
QImage ComboArrow()
{
    QImage img = Blank(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x66, 0x66, 0x66));
    QPainterPath t;
    t.moveTo(5, 8);
    t.lineTo(19, 8);
    t.lineTo(12, 17);
    t.closeSubpath();
    p.drawPath(t);
    return img;
}

// ---- the exam check pages and the scoring panel -----------------------------------

// A date spot of a timeline: an orange ring with a white middle on the axis. 16 x 16.
QImage TimeDot()
{
    QImage img = Blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xA4, 0x17, 70));
    p.drawEllipse(QPointF(16, 16), 15, 15);
    p.setBrush(Orange);
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    return img;
}

// The timeline's axis: a soft orange bar, stretched to the axis's height. 4 x 32.
QImage TimeAxis()
{
    QImage img = Blank(8, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, 8, 0);
    g.setColorAt(0, QColor(0xFF, 0xC8, 0x6E));
    g.setColorAt(0.5, QColor(0xFF, 0xB2, 0x3E));
    g.setColorAt(1, QColor(0xFF, 0xC8, 0x6E));
    p.setBrush(g);
    p.drawRect(QRectF(1, 0, 6, 64));
    return img;
}

// The "X" of a running exam's label, which stops it: a red disc with a white cross. 18 x 18.
QImage StopExam(bool Hot)
{
    QImage img = Blank(36, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Hot ? QColor(0xE5, 0x39, 0x35) : QColor(0xF2, 0x6B, 0x5B));
    p.drawEllipse(QPointF(18, 18), 16, 16);
    p.setPen(Line(Qt::white, 4));
    p.drawLine(QPointF(12, 12), QPointF(24, 24));
    p.drawLine(QPointF(24, 12), QPointF(12, 24));
    return img;
}

// The scoring panel's two audio toggles: a speaker with a play mark at rest, with sound
// waves and a stop mark while it plays (pressed). 32 x 32.
QImage PlayToggle(bool Playing)
{
    QImage img = Blank(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 4, 0, 60);
    g.setColorAt(0, Playing ? QColor(0xF2, 0x6B, 0x5B) : Orange);
    g.setColorAt(1, Playing ? QColor(0xD3, 0x2F, 0x2F) : OrangeDeep);
    p.setBrush(g);
    p.drawEllipse(QPointF(32, 32), 29, 29);
    p.setBrush(Qt::white);
    if (Playing) {
        p.drawRoundedRect(QRectF(21, 21, 22, 22), 3, 3);
    } else {
        QPainterPath t;
        t.moveTo(25, 18);
        t.lineTo(47, 32);
        t.lineTo(25, 46);
        t.closeSubpath();
        p.drawPath(t);
    }
    return img;
}

struct TGlyph
{
    const char* Name;
    TDraw Draw;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DrawTeacherSkin <skin folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/teacher/");
    bool ok = true;

    const TGlyph entries[] = {
        {"notice", Megaphone},
        {"assistant", Assistant},
        {"manage", People},
        {"score", Bars},
        {"homework", Pencil},
        {"checkhomework", Checked<Paper>},
        {"inquiry", Magnifier},
        {"delay", Clock},
        {"material", Folder},
        {"examspeak", Microphone},
        {"checkspeak", Checked<Microphone>},
        {"examlisten", Headphones},
        {"checklisten", Checked<Headphones>},
        {"examspeaklisten", Bubbles},
        {"checkspeaklisten", Checked<Bubbles>},
        {"examtongbu", SyncBook},
        {"checktongbu", Checked<SyncBook>},
        {"class", Blackboard},
        {"group", People},
    };
    for (const TGlyph& g : entries) {
        ok &= Save(MenuIcon(g.Draw), out + QStringLiteral("menu/") + QLatin1String(g.Name) + QStringLiteral(".png"));
        ok &= Save(PageIcon(g.Draw), out + QStringLiteral("page/") + QLatin1String(g.Name) + QStringLiteral(".png"));
    }
    const TGlyph headers[] = {
        {"comprehensive", Grid}, {"study", OpenBook}, {"material", Folder}, {"exam", Clipboard}, {"group", People},
    };
    for (const TGlyph& g : headers) {
        ok &= Save(HeaderIcon(g.Draw, HeaderInk), out + QStringLiteral("header/") + QLatin1String(g.Name) +
                                                      QStringLiteral(".png"));
        ok &= Save(HeaderIcon(g.Draw, Qt::white), out + QStringLiteral("header/") + QLatin1String(g.Name) +
                                                      QStringLiteral("white.png"));
    }
    ok &= Save(Arrow(true), out + QStringLiteral("arrowdown.png"));
    ok &= Save(Arrow(false), out + QStringLiteral("arrowleft.png"));
    ok &= Save(Marker(), out + QStringLiteral("marker.png"));
    ok &= Save(Spinner(), out + QStringLiteral("spinner.png"));
    ok &= Save(ComboArrow(), out + QStringLiteral("comboarrow.png"));
    ok &= Save(TimeDot(), out + QStringLiteral("timeline/timedot.png"));
    ok &= Save(TimeAxis(), out + QStringLiteral("timeline/timeaxis.png"));
    ok &= Save(StopExam(false), out + QStringLiteral("timeline/stopexam.png"));
    ok &= Save(StopExam(true), out + QStringLiteral("timeline/stopexamhot.png"));
    ok &= Save(PlayToggle(false), out + QStringLiteral("scoring/play.png"));
    ok &= Save(PlayToggle(true), out + QStringLiteral("scoring/playing.png"));
    return ok ? 0 : 1;
}
