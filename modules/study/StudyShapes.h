#pragma once
// Small painted controls of the study pages: a rectangle whose outline may run along some
// of its sides only and whose corners are rounded one by one (the unit bars, the lesson
// box and its rows), a text turned by -45 degrees (the corner ribbon of a unit), and a
// one-line text cut with an ellipsis (a unit's title). Sizes are at design size and
// scale with the screen (ScaledLayout.h).

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

enum TShapeSide { sdTop = 0x1, sdLeft = 0x2, sdBottom = 0x4, sdRight = 0x8, sdAll = 0xF };
enum TShapeCorner {
    cnTopLeft = 0x1,
    cnTopRight = 0x2,
    cnBottomLeft = 0x4,
    cnBottomRight = 0x8,
    cnAll = 0xF
};

class TStudyShape : public QWidget
{
public:
    explicit TStudyShape(QWidget* Parent = nullptr);

    // No fill colour (transparent) shows only the outline.
    void SetFill(const QColor& Color);
    QColor Fill() const { return FFill; }
    // A picture fills the shape (over the colour), clipped to its corners.
    void SetPicture(const QPixmap& Picture);
    QPixmap Picture() const { return FPicture; }
    void SetStroke(const QColor& Color);
    QColor Stroke() const { return FStroke; }
    // 0: no outline.
    void SetThickness(double Thickness);
    double Thickness() const { return FThickness; }
    void SetSides(int Sides);
    int Sides() const { return FSides; }
    void SetCorners(int Corners);
    int Corners() const { return FCorners; }
    void SetRadius(double Radius);
    double Radius() const { return FRadius; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor FFill{Qt::transparent};
    QPixmap FPicture;
    QColor FStroke{Qt::black};
    double FThickness = 0;
    int FSides = sdAll;
    int FCorners = cnAll;
    double FRadius = 0;
};

// A text drawn turned by -45 degrees about the control's centre.
class TTurnedLabel : public QLabel
{
public:
    explicit TTurnedLabel(QWidget* Parent = nullptr) : QLabel(Parent) {}

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A one-line text that is cut at a character with an ellipsis when it is too long;
// text() stays whole.
class TElidedLabel : public QLabel
{
public:
    explicit TElidedLabel(QWidget* Parent = nullptr) : QLabel(Parent) {}

protected:
    void paintEvent(QPaintEvent* Event) override;
};
