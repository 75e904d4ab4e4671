/*
 * Gives a drawing program its canvas, its text font, a star outline and the last step to disk. A
 * picture starts in Blank, is painted with Font's text, and goes to Save, whose false lets the
 * caller fail its exit code.
 */
#pragma once
// What every skin drawing program needs: the Chinese font, a clear picture, saving a PNG
// with its path printed, and a five-pointed star.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QtMath>
#include <cmath>
#include <cstdio>

inline QString Family()
{
    // Loaded once, on the first call, which needs a QGuiApplication to exist; a failed load lists
    // no families and falls back to the name.
    static QString family = [] {
        const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        const QStringList f = QFontDatabase::applicationFontFamilies(id);
        return f.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : f.first();
    }();
    return family;
}

inline QFont Font(int Px, bool Bold = false)
{
    QFont f(Family());
    f.setPixelSize(Px);
    f.setBold(Bold);
    return f;
}

inline QImage Blank(int W, int H)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(Qt::transparent);
    return img;
}

// Quality as QImage::save takes it (-1: the format's default).
inline bool Save(const QImage& Img, const QString& File, const char* Format = "PNG", int Quality = -1)
{
    QDir().mkpath(QFileInfo(File).path());
    if (!Img.save(File, Format, Quality)) {
        std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(File));
        return false;
    }
    std::printf("%s\n", qPrintable(File));
    return true;
}

inline QPainterPath Star(const QPointF& Centre, double Outer, double Inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? Outer : Inner;
        // Ten corners 36 degrees apart; y grows downward, so -90 puts corner 0, an outer one, at
        // the top.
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
