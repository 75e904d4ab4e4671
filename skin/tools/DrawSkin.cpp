// Draws the skin pictures of the course tiles, the default avatars, the default lesson picture and the login screen's role pictures. Run once by draw-skin.sh; the PNG files it
// writes are kept in the repository and packed into UI.data by the build.
//
//   DrawSkin <skin folder>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Pictures are drawn at twice the tile's size so they stay sharp on dense screens.
constexpr int Side = 150;

QImage Canvas(const QColor& Top, const QColor& Bottom)
{
    QImage img(Side, Side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QLinearGradient g(0, 0, Side, Side);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.fillRect(img.rect(), g);
    // A soft light circle behind the symbol.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawEllipse(QPointF(Side / 2.0, Side / 2.0), 52, 52);
    return img;
}

// An open book: two pages bent towards the spine.
void DrawBook(QPainter& p)
{
    const QColor page(255, 255, 255);
    p.setPen(Qt::NoPen);
    p.setBrush(page);
    QPainterPath left;
    left.moveTo(73, 52);
    left.cubicTo(62, 45, 45, 44, 35, 47);
    left.lineTo(35, 101);
    left.cubicTo(45, 98, 62, 99, 73, 106);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(77, 52);
    right.cubicTo(88, 45, 105, 44, 115, 47);
    right.lineTo(115, 101);
    right.cubicTo(105, 98, 88, 99, 77, 106);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    // Lines of text on the pages, in the background colour.
    p.setPen(QPen(QColor(255, 138, 4, 110), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const int y = 60 + i * 10;
        p.drawLine(43, y, 64, y + 2);
        p.drawLine(86, y + 2, 107, y);
    }
}

// A stack of two sheets with a folded corner and a play mark: listening and reading
// material.
void DrawMaterial(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(54, 38, 54, 70), 6, 6);
    QPainterPath sheet;
    sheet.moveTo(48, 50);
    sheet.lineTo(82, 50);
    sheet.lineTo(98, 66);
    sheet.lineTo(98, 114);
    sheet.quadTo(98, 118, 94, 118);
    sheet.lineTo(48, 118);
    sheet.quadTo(44, 118, 44, 114);
    sheet.lineTo(44, 54);
    sheet.quadTo(44, 50, 48, 50);
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(82, 50);
    fold.lineTo(82, 62);
    fold.quadTo(82, 66, 86, 66);
    fold.lineTo(98, 66);
    fold.closeSubpath();
    p.setBrush(QColor(0xCF, 0xE6, 0xFB));
    p.drawPath(fold);
    QPainterPath play;
    play.moveTo(64, 76);
    play.lineTo(82, 87);
    play.lineTo(64, 98);
    play.closeSubpath();
    p.setBrush(QColor(0x1E, 0x88, 0xE5));
    p.drawPath(play);
}

// A default avatar: a person's outline on a round background (blue for students,
// orange for teachers).
QImage Avatar(const QColor& Top, const QColor& Bottom)
{
    constexpr int side = 120;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    QPainterPath round;
    round.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(round);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(side / 2.0, 46), 22, 22);          // head
    p.drawEllipse(QRectF(side / 2.0 - 42, 76, 84, 80));       // shoulders
    return img;
}

QString ChineseFamily()
{
    const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : families.first();
}

// The picture a lesson or material shows when it has none of its own: an open book
// on a soft blue card with "暂无图片" (no picture yet).
QImage LessonPictureDefault()
{
    QImage image(320, 240, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 240);
    back.setColorAt(0, QColor(0xE8, 0xF2, 0xFC));
    back.setColorAt(1, QColor(0xC9, 0xDF, 0xF5));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0, 0, 320, 240), 16, 16);

    // An open book: two pages meeting at a spine.
    p.setPen(QPen(QColor(0x4A, 0x7F, 0xB5), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    QPainterPath left, right;
    left.moveTo(160, 70);
    left.cubicTo(130, 55, 100, 55, 80, 62);
    left.lineTo(80, 150);
    left.cubicTo(100, 143, 130, 143, 160, 158);
    left.closeSubpath();
    right.moveTo(160, 70);
    right.cubicTo(190, 55, 220, 55, 240, 62);
    right.lineTo(240, 150);
    right.cubicTo(220, 143, 190, 143, 160, 158);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0x9D, 0xBF, 0xE0), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(96, 84 + 20 * i), QPointF(146, 88 + 20 * i));
        p.drawLine(QPointF(174, 88 + 20 * i), QPointF(224, 84 + 20 * i));
    }

    QFont font(ChineseFamily());
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(QColor(0x3A, 0x68, 0x99));
    p.drawText(QRectF(0, 170, 320, 40), Qt::AlignCenter, QString::fromUtf8("暂无图片"));
    p.end();
    return image;
}

// A role picture of the login screen: a round badge with a person in it, a mortarboard
// for the student and a pointer at a little board for the teacher. Drawn in colour for
// the chosen role and in grey for the other; the login screen fades between the two.
QImage RolePicture(bool Teacher, bool Colour)
{
    constexpr int side = 96;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor top = !Colour ? QColor(0xE4, 0xE4, 0xE4) : Teacher ? QColor(0x7E, 0xC8, 0xF7) : QColor(0xFF, 0xCB, 0x6B);
    const QColor bottom = !Colour ? QColor(0xBD, 0xBD, 0xBD) : Teacher ? QColor(0x2A, 0x86, 0xDA) : QColor(0xFF, 0x8A, 0x12);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, side - 4, side - 4));

    QPainterPath round;
    round.addEllipse(QRectF(2, 2, side - 4, side - 4));
    p.setClipPath(round);
    const QColor body(255, 255, 255, Colour ? 240 : 220);
    p.setBrush(body);
    const double cx = Teacher ? 40 : side / 2.0;
    p.drawEllipse(QPointF(cx, 42), 15, 15);                 // head
    p.drawEllipse(QRectF(cx - 28, 62, 56, 60));             // shoulders
    if (Teacher) {
        // A small board at the right with a pointer reaching to it.
        p.setBrush(QColor(255, 255, 255, Colour ? 250 : 230));
        p.drawRoundedRect(QRectF(58, 26, 28, 22), 3, 3);
        p.setPen(QPen(bottom, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(63, 33), QPointF(80, 33));
        p.drawLine(QPointF(63, 40), QPointF(75, 40));
        p.setPen(QPen(QColor(255, 255, 255, 240), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(52, 70), QPointF(66, 50));
    } else {
        // A mortarboard on the head: the flat top and its tassel.
        QPolygonF board;
        board << QPointF(cx, 16) << QPointF(cx + 26, 25) << QPointF(cx, 34) << QPointF(cx - 26, 25);
        p.setBrush(Colour ? QColor(0x5A, 0x3A, 0x12) : QColor(0x70, 0x70, 0x70));
        p.drawPolygon(board);
        p.drawRect(QRectF(cx - 12, 28, 24, 8));
        p.setPen(QPen(Colour ? QColor(0xFF, 0xE0, 0x66) : QColor(0xF0, 0xF0, 0xF0), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx + 20, 27), QPointF(cx + 22, 40));
    }
    p.end();
    return img;
}

bool Save(const QImage& img, const QString& file)
{
    QDir().mkpath(QFileInfo(file).path());
    if (!img.save(file, "PNG")) {
        std::fprintf(stderr, "DrawSkin: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawSkin <skin folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    QImage book = Canvas(QColor(0xFF, 0xB6, 0x4A), QColor(0xFF, 0x7A, 0x00));
    {
        QPainter p(&book);
        p.setRenderHint(QPainter::Antialiasing);
        DrawBook(p);
    }
    ok &= Save(book, skin + QStringLiteral("/png/study/home/BookIcon.png"));

    QImage material = Canvas(QColor(0x5C, 0xC6, 0xF7), QColor(0x1E, 0x7F, 0xD8));
    {
        QPainter p(&material);
        p.setRenderHint(QPainter::Antialiasing);
        DrawMaterial(p);
    }
    ok &= Save(material, skin + QStringLiteral("/png/study/home/MateriaIcon.png"));

    ok &= Save(Avatar(QColor(0x7E, 0xD3, 0xF7), QColor(0x29, 0x8C, 0xE0)),
               skin + QStringLiteral("/png/home/defaultStudent.png"));
    ok &= Save(Avatar(QColor(0xFF, 0xC9, 0x7A), QColor(0xF0, 0x8A, 0x1C)),
               skin + QStringLiteral("/png/home/defaultTeacher.png"));
    ok &= Save(LessonPictureDefault(), skin + QStringLiteral("/png/study/LessonPictureDefault.png"));
    ok &= Save(RolePicture(false, true), skin + QStringLiteral("/png/login/scolor.png"));
    ok &= Save(RolePicture(false, false), skin + QStringLiteral("/png/login/sgray.png"));
    ok &= Save(RolePicture(true, true), skin + QStringLiteral("/png/login/tcolor.png"));
    ok &= Save(RolePicture(true, false), skin + QStringLiteral("/png/login/tgray.png"));
    return ok ? 0 : 1;
}
