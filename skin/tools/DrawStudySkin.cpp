// Draws the study screen's skin pictures: the score report icon, the experience and coin
// badges, the filter marker star, the course home's picture tabs (each in its three
// looks), the picture of an empty frequently-used list, and the book page's pictures:
// the corner ribbons of a unit with homework and the two mode popups. Run by
// draw-skin.sh; the PNG files are kept in the repository and packed into UI.data by the
// build.
//
//   DrawStudySkin <skin folder>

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
const QColor Ink(0x33, 0x33, 0x33);

QString Family()
{
    static QString family = [] {
        const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        const QStringList f = QFontDatabase::applicationFontFamilies(id);
        return f.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : f.first();
    }();
    return family;
}

QFont Font(int Px, bool Bold = false)
{
    QFont f(Family());
    f.setPixelSize(Px);
    f.setBold(Bold);
    return f;
}

QImage Blank(int W, int H)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

bool Save(const QImage& Img, const QString& File)
{
    QDir().mkpath(QFileInfo(File).path());
    if (!Img.save(File, "PNG")) {
        std::fprintf(stderr, "DrawStudySkin: cannot write %s\n", qPrintable(File));
        return false;
    }
    std::printf("%s\n", qPrintable(File));
    return true;
}

QPainterPath Star(const QPointF& Centre, double Outer, double Inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? Outer : Inner;
        const double a = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF p(Centre.x() + r * std::cos(a), Centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// The score report link's icon (15 x 18 at twice the size): a sheet with a ticked line
// and two lines of text.
QImage QueryIcon()
{
    QImage img = Blank(30, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Orange, 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 3, 24, 30), 4, 4);
    p.setPen(QPen(Orange, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(8, 12);
    tick.lineTo(11, 15);
    tick.lineTo(16, 9);
    p.drawPath(tick);
    p.drawLine(QPointF(19, 12), QPointF(22, 12));
    p.drawLine(QPointF(8, 20), QPointF(22, 20));
    p.drawLine(QPointF(8, 26), QPointF(18, 26));
    return img;
}

// A round badge with a bold word on it (the experience and coin marks of the score page).
QImage Badge(const QColor& Top, const QColor& Bottom, const QString& Text, int TextPx)
{
    QImage img = Blank(52, 52);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 52);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 48, 48));
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(7, 7, 38, 38));
    p.setPen(Qt::white);
    p.setFont(Font(TextPx, true));
    p.drawText(QRectF(2, 2, 48, 48), Qt::AlignCenter, Text);
    return img;
}

// The marker of the chosen filter (13 x 12 at twice the size).
QImage FiveStar()
{
    QImage img = Blank(26, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, OrangeLight);
    g.setColorAt(1, Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(Star(QPointF(13, 13), 12, 5));
    return img;
}

enum class TTabLook { Up, Down, Enter };

// A picture tab of the course home (139 x 30 at twice the size): rounded at the top,
// orange with white text when chosen ("Down"), white with dark text otherwise ("Up"),
// and white with an orange edge and text under the pointer ("Enter").
QImage HomeTab(const QString& Text, TTabLook Look)
{
    const bool Down = Look == TTabLook::Down;
    QImage img = Blank(278, 60);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tab;
    tab.moveTo(0, 60);
    tab.lineTo(0, 18);
    tab.quadTo(0, 0, 18, 0);
    tab.lineTo(260, 0);
    tab.quadTo(278, 0, 278, 18);
    tab.lineTo(278, 60);
    tab.closeSubpath();
    if (Down) {
        QLinearGradient g(0, 0, 0, 60);
        g.setColorAt(0, OrangeLight);
        g.setColorAt(1, Orange);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
    } else if (Look == TTabLook::Enter) {
        p.setPen(QPen(Orange, 2));
        p.setBrush(QColor(0xFF, 0xF6, 0xEA));
    } else {
        p.setPen(QPen(QColor(0xE6, 0xDE, 0xD2), 2));
        p.setBrush(Qt::white);
    }
    p.drawPath(tab);
    p.setPen(Down ? QColor(Qt::white) : Look == TTabLook::Enter ? Orange : Ink);
    p.setFont(Font(28, Down));
    p.drawText(QRectF(0, 0, 278, 60), Qt::AlignCenter, Text);
    return img;
}

// The frequently-used list while it is empty: an empty bookshelf with a sleepy clock
// beside it and a line saying that the courses studied lately will show here.
QImage NotingUsuallyBook()
{
    QImage img = Blank(554, 433);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // A soft round backdrop.
    QRadialGradient glow(QPointF(277, 170), 170);
    glow.setColorAt(0, QColor(0xFF, 0xE9, 0xC9));
    glow.setColorAt(1, QColor(0xFF, 0xF6, 0xEA, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(277, 170), 170, 150);

    // The shelf: a frame with two boards, empty but for one leaning book.
    const QColor wood(0xE0, 0x9A, 0x4E);
    const QColor woodDark(0xB8, 0x74, 0x30);
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(167, 80, 220, 190), 10, 10);
    p.setBrush(QColor(0xFF, 0xF8, 0xEE));
    p.drawRect(QRectF(181, 94, 192, 76));
    p.drawRect(QRectF(181, 180, 192, 76));
    p.setBrush(woodDark);
    p.drawRect(QRectF(181, 166, 192, 8));
    p.drawRect(QRectF(181, 252, 192, 8));
    // One book leaning in the lower board, another lying flat.
    p.save();
    p.translate(215, 252);
    p.rotate(-18);
    p.setBrush(QColor(0x5C, 0xA8, 0xF0));
    p.drawRoundedRect(QRectF(0, -62, 18, 62), 3, 3);
    p.setBrush(QColor(255, 255, 255, 180));
    p.drawRect(QRectF(4, -50, 10, 4));
    p.restore();
    p.setBrush(QColor(0xFF, 0xB4, 0x3C));
    p.drawRoundedRect(QRectF(300, 150, 60, 16), 3, 3);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRect(QRectF(306, 156, 40, 3));

    // A clock beside the shelf: nothing studied lately.
    const QPointF centre(432, 222);
    p.setBrush(Qt::white);
    p.setPen(QPen(Orange, 5));
    p.drawEllipse(centre, 30, 30);
    p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -18));
    p.drawLine(centre, centre + QPointF(13, 6));
    p.setPen(QPen(QColor(0xFF, 0xB4, 0x3C), 3, Qt::SolidLine, Qt::RoundCap));
    p.setFont(Font(20, true));
    p.drawText(QPointF(460, 184), QStringLiteral("z"));
    p.setFont(Font(15, true));
    p.drawText(QPointF(476, 170), QStringLiteral("z"));

    p.setPen(Ink);
    p.setFont(Font(24, true));
    p.drawText(QRectF(0, 310, 554, 40), Qt::AlignCenter, QString::fromUtf8("还没有常用课程"));
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.setFont(Font(17));
    p.drawText(QRectF(0, 352, 554, 30), Qt::AlignCenter, QString::fromUtf8("最近学习过的课程会出现在这里"));
    return img;
}

// The corner ribbon of a unit with homework (39 x 37 at twice the size): a band across
// the unit button's top-left corner, green when the homework is done and red when not;
// the unit panel writes "已完成" or "未完成" along it.
QImage UnitRibbon(const QColor& Colour)
{
    QImage img = Blank(78, 74);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The band lies between the lines x + y = 26 and x + y = 62.
    QPainterPath band;
    band.moveTo(0, 26);
    band.lineTo(26, 0);
    band.lineTo(62, 0);
    band.lineTo(0, 62);
    band.closeSubpath();
    // Its ends fold behind the button: two small darker triangles.
    p.setPen(Qt::NoPen);
    p.setBrush(Colour.darker(150));
    p.drawPolygon(QPolygonF({QPointF(62, 0), QPointF(70, 0), QPointF(62, 8)}));
    p.drawPolygon(QPolygonF({QPointF(0, 62), QPointF(0, 70), QPointF(8, 62)}));
    QLinearGradient g(0, 0, 44, 44);
    g.setColorAt(0, Colour.lighter(115));
    g.setColorAt(1, Colour);
    p.setBrush(g);
    p.drawPath(band);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    p.drawLine(QPointF(3, 26), QPointF(26, 3));
    p.drawLine(QPointF(3, 59), QPointF(59, 3));
    return img;
}

// A popup bubble: white with a soft shadow, its pointer at the top near the left.
QPainterPath Bubble(double W, double H, double PointerX)
{
    const double top = 20;
    QPainterPath path;
    path.addRoundedRect(QRectF(4, top, W - 8, H - top - 6), 16, 16);
    QPainterPath pointer;
    pointer.moveTo(PointerX - 16, top + 1);
    pointer.lineTo(PointerX, 3);
    pointer.lineTo(PointerX + 16, top + 1);
    pointer.closeSubpath();
    return path.united(pointer);
}

QImage Popup(int W, int H, double PointerX, const QList<double>& Separators)
{
    QImage img = Blank(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath bubble = Bubble(W, H, PointerX);
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawPath(bubble.translated(0, i));
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xFF, 0xD2, 0x8A), 2));
    p.drawPath(bubble);
    p.setPen(QPen(QColor(0xF0, 0xEA, 0xE0), 2));
    for (const double y : Separators)
        p.drawLine(QPointF(34, y), QPointF(W - 34, y));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawStudySkin <skin folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/png/");
    bool ok = true;
    ok &= Save(QueryIcon(), skin + QStringLiteral("QueryIcon.png"));
    ok &= Save(Badge(QColor(0x8F, 0x9C, 0xFF), QColor(0x5A, 0x5F, 0xE0), QStringLiteral("EXP"), 14),
               skin + QStringLiteral("Exp.png"));
    ok &= Save(Badge(QColor(0xFF, 0xD7, 0x4A), QColor(0xF0, 0x9A, 0x10), QString::fromUtf8("币"), 22),
               skin + QStringLiteral("Q9Coin.png"));
    ok &= Save(FiveStar(), skin + QStringLiteral("fiveStar.png"));
    const struct
    {
        const char* Name;
        const char* Text;
    } tabs[] = {{"MyCourse", "我的课程"}, {"Materials", "精选自传"}, {"Recommend", "课外推荐"}};
    const struct
    {
        const char* Name;
        TTabLook Look;
    } looks[] = {{"Up", TTabLook::Up}, {"Down", TTabLook::Down}, {"Enter", TTabLook::Enter}};
    for (const auto& tab : tabs)
        for (const auto& look : looks)
            ok &= Save(HomeTab(QString::fromUtf8(tab.Text), look.Look),
                       skin + QStringLiteral("study/home/%1%2.png").arg(QLatin1String(tab.Name), QLatin1String(look.Name)));
    ok &= Save(NotingUsuallyBook(), skin + QStringLiteral("study/home/NotingUsuallyBook.png"));
    ok &= Save(UnitRibbon(QColor(0x52, 0xB6, 0x5E)), skin + QStringLiteral("study/book/UnitFinished.png"));
    ok &= Save(UnitRibbon(QColor(0xE6, 0x00, 0x12)), skin + QStringLiteral("study/book/UnitUnFinished.png"));
    // The study modes' popup (154 x 137): four rows of 30 below the pointer; the word
    // study's (154 x 50): one row.
    ok &= Save(Popup(308, 274, 60, {89, 149, 209}), skin + QStringLiteral("study/book/StudyMode.png"));
    ok &= Save(Popup(308, 100, 48, {}), skin + QStringLiteral("study/book/WordStudyMode.png"));
    return ok ? 0 : 1;
}
