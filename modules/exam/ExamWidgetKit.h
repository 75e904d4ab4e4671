#pragma once
// What the objective question widgets take from their exam frame: the skin's pictures
// (the frame's cache over the skin archive), the pictures of the paper package (the
// exact-name reader of the transfers), and the clock of their double-click guard. Each
// may be empty: a widget then shows no picture, and the guard reads a monotonic clock.

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QString>

#include <functional>

struct TExamWidgetSources
{
    std::function<QPixmap(const QString& Entry)> Skin;
    std::function<QByteArray(const QString& Package, const QString& Entry)> Paper;
    std::function<qint64()> NowMs;

    QPixmap SkinPicture(const QString& Entry) const { return Skin ? Skin(Entry) : QPixmap(); }
    // A picture of the package; empty when it is missing or cannot be read.
    QPixmap PaperPicture(const QString& Package, const QString& Entry) const;
    qint64 Now() const;
};

// The widgets' colours.
namespace ExamColour {
inline const QColor Text(0x46, 0x46, 0x46);
inline const QColor Tag(0x62, 0x82, 0xFA);
inline const QColor Line(0xF5, 0x81, 0x00);
inline const QColor Right(0x00, 0x80, 0x00);
inline const QColor Wrong(0xFF, 0x00, 0x00);
inline const QColor Orange(0xF6, 0x81, 0x00);
} // namespace ExamColour

// The skin's entries of the widgets.
namespace ExamSkin {
inline const QString Correct = QStringLiteral("png\\exam\\Correct.png");
inline const QString Wrong = QStringLiteral("png\\exam\\Wrong.png");
inline const QString NoBorderRed = QStringLiteral("png\\exam\\noBorderRed.png");
inline const QString NoBorderGreen = QStringLiteral("png\\exam\\noBorderGreen.png");
inline const QString BorderRed = QStringLiteral("png\\exam\\BorderRed.png");
inline const QString BorderGreen = QStringLiteral("png\\exam\\BorderGreen.png");
inline const QString Teacher = QStringLiteral("png\\exam\\Teacher.png");
inline const QString Arrow = QStringLiteral("png\\exam\\SortArrow.png");
inline const QString CheckOff = QStringLiteral("png\\exam\\CheckOff.png");
inline const QString CheckOn = QStringLiteral("png\\exam\\CheckOn.png");
} // namespace ExamSkin
