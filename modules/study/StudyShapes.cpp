/*
 * Paints the study pages' shapes and two special labels. The setters of TStudyShape only store
 * values at design size and ask for a repaint; paintEvent multiplies thickness and radius by the
 * current scale, so a resize needs no new values. One outline path serves as fill area, as clip
 * for the picture and, when every side is wanted, as the line itself. With only some sides, the
 * edges and corner arcs are collected one by one in a second path. The two label classes replace
 * QLabel's painting but keep its text, font and palette colour.
 */
#include "StudyShapes.h"

#include "ScaledLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The outline of a rectangle with some corners rounded.
QPainterPath RoundedPath(const QRectF& R, double Radius, int Corners)
{
    // The radius is capped at half the shorter side so that opposite arcs cannot overlap: 40 x 10
    // with radius 8 gives r = 5.
    const double r = std::min({Radius, R.width() / 2, R.height() / 2});
    // A square corner yields 0, so the edges beside it run right to the corner point.
    auto rad = [&](int Corner) { return (Corners & Corner) ? r : 0.0; };
    QPainterPath path;
    path.moveTo(R.left() + rad(cnTopLeft), R.top());
    path.lineTo(R.right() - rad(cnTopRight), R.top());
    // The path runs clockwise from the top edge. Qt counts angles anticlockwise from three
    // o'clock, hence the negative sweep: this arc goes from 90 degrees (top) to 0 (right).
    if (rad(cnTopRight) > 0)
        path.arcTo(R.right() - 2 * r, R.top(), 2 * r, 2 * r, 90, -90);
    path.lineTo(R.right(), R.bottom() - rad(cnBottomRight));
    if (rad(cnBottomRight) > 0)
        path.arcTo(R.right() - 2 * r, R.bottom() - 2 * r, 2 * r, 2 * r, 0, -90);
    path.lineTo(R.left() + rad(cnBottomLeft), R.bottom());
    if (rad(cnBottomLeft) > 0)
        path.arcTo(R.left(), R.bottom() - 2 * r, 2 * r, 2 * r, 270, -90);
    path.lineTo(R.left(), R.top() + rad(cnTopLeft));
    if (rad(cnTopLeft) > 0)
        path.arcTo(R.left(), R.top(), 2 * r, 2 * r, 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

TStudyShape::TStudyShape(QWidget* Parent) : QWidget(Parent)
{
}

void TStudyShape::SetFill(const QColor& Color)
{
    FFill = Color;
    update();
}

// A null pixmap takes the picture away again, as painting skips it.
void TStudyShape::SetPicture(const QPixmap& Picture)
{
    FPicture = Picture;
    update();
}

void TStudyShape::SetStroke(const QColor& Color)
{
    FStroke = Color;
    update();
}

void TStudyShape::SetThickness(double Thickness)
{
    FThickness = Thickness;
    update();
}

void TStudyShape::SetSides(int Sides)
{
    FSides = Sides;
    update();
}

void TStudyShape::SetCorners(int Corners)
{
    FCorners = Corners;
    update();
}

void TStudyShape::SetRadius(double Radius)
{
    FRadius = Radius;
    update();
}

// Paints in a fixed order, colour, picture, outline, so that each covers the one before.
void TStudyShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = CurrentScale(this);
    const double pen = FThickness * scale;
    // A pen is centred on its path, so the path is moved in by half the pen to keep the whole line
    // inside the control: thickness 2 at scale 1.5 gives a pen of 3 and an inset of 1.5.
    const QRectF area = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    const QPainterPath shape = RoundedPath(area, FRadius * scale, FCorners);
    p.setPen(Qt::NoPen);
    if (FFill.alpha() > 0)
        p.fillPath(shape, FFill);
    if (!FPicture.isNull()) {
        // The clip must be gone before the outline is drawn, or the outer half of the line would
        // be cut off.
        p.save();
        p.setClipPath(shape);
        // The picture is stretched to the whole control; its proportions are not kept.
        p.drawPixmap(rect(), FPicture);
        p.restore();
    }
    if (pen <= 0 || FSides == 0)
        return;
    p.setPen(QPen(FStroke, pen, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (FSides == sdAll) {
        p.drawPath(shape);
        return;
    }
    // Only some sides: each side drawn alone, a rounded corner with the two sides it joins.
    const double r = std::min({FRadius * scale, area.width() / 2, area.height() / 2});
    // The same cap as in RoundedPath, so that the single sides meet the corners of the filled
    // shape.
    auto rad = [&](int Corner) { return (FCorners & Corner) ? r : 0.0; };
    QPainterPath lines;
    if (FSides & sdTop) {
        lines.moveTo(area.left() + rad(cnTopLeft), area.top());
        lines.lineTo(area.right() - rad(cnTopRight), area.top());
    }
    if (FSides & sdBottom) {
        lines.moveTo(area.left() + rad(cnBottomLeft), area.bottom());
        lines.lineTo(area.right() - rad(cnBottomRight), area.bottom());
    }
    if (FSides & sdLeft) {
        lines.moveTo(area.left(), area.top() + rad(cnTopLeft));
        lines.lineTo(area.left(), area.bottom() - rad(cnBottomLeft));
    }
    if (FSides & sdRight) {
        lines.moveTo(area.right(), area.top() + rad(cnTopRight));
        lines.lineTo(area.right(), area.bottom() - rad(cnBottomRight));
    }
    // A rounded corner belongs to the side that reaches it: drawn when either side is.
    if (rad(cnTopLeft) > 0 && (FSides & (sdTop | sdLeft))) {
        // Each arc begins with a move to its own start point; without it arcTo would add a line
        // from wherever the last piece ended.
        lines.moveTo(area.left(), area.top() + r);
        lines.arcTo(area.left(), area.top(), 2 * r, 2 * r, 180, -90);
    }
    if (rad(cnTopRight) > 0 && (FSides & (sdTop | sdRight))) {
        lines.moveTo(area.right() - r, area.top());
        lines.arcTo(area.right() - 2 * r, area.top(), 2 * r, 2 * r, 90, -90);
    }
    if (rad(cnBottomRight) > 0 && (FSides & (sdBottom | sdRight))) {
        lines.moveTo(area.right(), area.bottom() - r);
        lines.arcTo(area.right() - 2 * r, area.bottom() - 2 * r, 2 * r, 2 * r, 0, -90);
    }
    if (rad(cnBottomLeft) > 0 && (FSides & (sdBottom | sdLeft))) {
        lines.moveTo(area.left() + r, area.bottom());
        lines.arcTo(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r, 270, -90);
    }
    p.drawPath(lines);
}

void TTurnedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // The origin goes to the centre first, because rotate turns about the origin.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-45);
    // The turned text runs along the diagonal, so its box is that long: a 60 x 80 control gives
    // 100, from -50 to 50 about the centre.
    const double span = std::hypot(double(width()), double(height()));
    p.drawText(QRectF(-span / 2, -height() / 2.0, span, height()), Qt::AlignCenter, text());
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    const Qt::Alignment a = alignment();
    // The cut is measured with the label's own font, the one the painter uses, and is redone at
    // each paint, so it follows the current width.
    p.drawText(r, int(a), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}
