// Draws the project's own simple skin pictures. Not part of the build: run it by hand
// when a picture changes and commit the PNGs it writes.
//   g++ -std=c++17 -fPIC DrawSkin.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/DrawSkin
//   QT_QPA_PLATFORM=offscreen /tmp/DrawSkin <skin folder>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QString ChineseFamily()
{
    const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : families.first();
}

// The picture a lesson or material shows when it has none of its own: an open book
// on a soft blue card with "暂无图片" (no picture yet).
void LessonPictureDefault(const QString& file)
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
    image.save(file, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString skin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(skin + "/png/study");
    LessonPictureDefault(skin + "/png/study/LessonPictureDefault.png");
    return 0;
}
