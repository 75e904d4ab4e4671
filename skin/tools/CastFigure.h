#pragma once
// The cast of the demo courses drawn with QPainter alone: the narrator, Tom (a boy), Amy
// (a girl), Mr Green (the teacher) and the learner with a microphone. The skin's
// animations (scripts/skin/MakeSkinArt.cpp) and the lesson pictures of the demo content
// (server/content) draw them from this one header, so a character looks the same in
// both. Header only: MakeSkinArt is built by a script without the project's build.
//
// A figure is drawn in a box of 100 x 150 units, scaled to the box given; a portrait
// (head and shoulders, for the square tiles) in a square.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <algorithm>

namespace CastArt {

enum class TStyle
{
    Boy,      // short dark hair
    Girl,     // long hair with a bow, a dress
    Teacher,  // grey hair, glasses, a tie
    Narrator, // hair in a bun, a cardigan, an open book in the hands
    Learner   // short hair, a microphone in the hand
};

struct TLook
{
    TStyle Style = TStyle::Boy;
    QColor Shirt, Hair, Trousers;
};

// What moves between the frames of an animation.
struct TPose
{
    double Sway = 0;      // sideways, in units
    double Mouth = 0;     // 0 closed .. 1 wide open
    double Lift = 0;      // the right arm raised, 0 .. 1 (talking)
    bool Blink = false;
    int Waves = 0;        // 0..3 sound waves by the mouth (reading aloud)
};

inline TLook LookOf(const QString& Who)
{
    if (Who == QLatin1String("girl"))
        return {TStyle::Girl, QColor(0xE8, 0x6A, 0x92), QColor(0x6B, 0x3A, 0x1E), QColor(0xC9, 0x4F, 0x78)};
    if (Who == QLatin1String("teacher"))
        return {TStyle::Teacher, QColor(0x4E, 0x9A, 0x6A), QColor(0x9A, 0x9A, 0x9A), QColor(0x4A, 0x4F, 0x5A)};
    if (Who == QLatin1String("learner"))
        return {TStyle::Learner, QColor(0x3D, 0x9B, 0xD8), QColor(0x3A, 0x2A, 0x20), QColor(0x3B, 0x4A, 0x6B)};
    if (Who == QLatin1String("narrator") || Who == QLatin1String("cartoon"))
        return {TStyle::Narrator, QColor(0xF2, 0x8C, 0x28), QColor(0x4A, 0x30, 0x22), QColor(0x5A, 0x4A, 0x6A)};
    return {TStyle::Boy, QColor(0x3D, 0x7D, 0xD8), QColor(0x4A, 0x34, 0x26), QColor(0x35, 0x3F, 0x58)};
}

namespace Detail {

inline const QColor Skin(0xFF, 0xDF, 0xC4);
inline const QColor SkinShade(0xE9, 0xB8, 0x98);
inline const QColor Ink(0x33, 0x2B, 0x28);

inline QPen Line(const QColor& Colour, double Width)
{
    return QPen(Colour, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

inline void Head(QPainter& P, const TLook& L, const TPose& Pose, double Cx)
{
    const double Cy = 36, R = 20;
    // Hair behind the head.
    P.setPen(Qt::NoPen);
    P.setBrush(L.Hair);
    if (L.Style == TStyle::Girl)
        P.drawRoundedRect(QRectF(Cx - R - 3, Cy - R + 2, 2 * R + 6, 2 * R + 12), 14, 14);
    if (L.Style == TStyle::Narrator)
        P.drawEllipse(QPointF(Cx, Cy - R - 2), 9, 8); // the bun
    // Ears, face.
    P.setBrush(Skin);
    P.drawEllipse(QPointF(Cx - R + 1, Cy + 3), 4, 5);
    P.drawEllipse(QPointF(Cx + R - 1, Cy + 3), 4, 5);
    P.drawEllipse(QPointF(Cx, Cy), R - 1, R);
    // Hair on top.
    P.setBrush(L.Hair);
    QPainterPath Top;
    switch (L.Style) {
    case TStyle::Girl:
    case TStyle::Narrator:
        Top.moveTo(Cx - R, Cy + 2);
        Top.cubicTo(Cx - R, Cy - R - 6, Cx + R, Cy - R - 6, Cx + R, Cy + 2);
        Top.cubicTo(Cx + R - 6, Cy - 10, Cx - 4, Cy - 12, Cx - 8, Cy - 8);
        Top.cubicTo(Cx - 12, Cy - 6, Cx - 16, Cy - 2, Cx - R, Cy + 2);
        break;
    case TStyle::Teacher:
        Top.moveTo(Cx - R, Cy);
        Top.cubicTo(Cx - R, Cy - R - 2, Cx + R, Cy - R - 2, Cx + R, Cy);
        Top.cubicTo(Cx + R - 4, Cy - 10, Cx - R + 4, Cy - 10, Cx - R, Cy);
        break;
    default:
        Top.moveTo(Cx - R, Cy + 1);
        Top.cubicTo(Cx - R - 1, Cy - R - 4, Cx + R + 1, Cy - R - 4, Cx + R, Cy + 1);
        Top.lineTo(Cx + R - 3, Cy - 8);
        Top.lineTo(Cx + 6, Cy - 11);
        Top.lineTo(Cx + 2, Cy - 7);
        Top.lineTo(Cx - 6, Cy - 11);
        Top.lineTo(Cx - R + 3, Cy - 7);
        Top.closeSubpath();
        break;
    }
    P.drawPath(Top);
    if (L.Style == TStyle::Girl) {
        P.setBrush(QColor(0xE6, 0x4A, 0x6E));
        P.drawEllipse(QPointF(Cx + 12, Cy - R + 2), 5, 4);
        P.drawEllipse(QPointF(Cx + 19, Cy - R + 5), 4, 3.5);
    }
    // Eyes with a glint, brows.
    const double EyeY = Cy + 1;
    P.setBrush(Ink);
    if (Pose.Blink) {
        P.setPen(Line(Ink, 1.6));
        P.drawLine(QPointF(Cx - 10, EyeY), QPointF(Cx - 4, EyeY));
        P.drawLine(QPointF(Cx + 4, EyeY), QPointF(Cx + 10, EyeY));
        P.setPen(Qt::NoPen);
    } else {
        P.drawEllipse(QPointF(Cx - 7, EyeY), 2.6, 3.2);
        P.drawEllipse(QPointF(Cx + 7, EyeY), 2.6, 3.2);
        P.setBrush(Qt::white);
        P.drawEllipse(QPointF(Cx - 6.2, EyeY - 1.2), 0.9, 0.9);
        P.drawEllipse(QPointF(Cx + 7.8, EyeY - 1.2), 0.9, 0.9);
    }
    P.setPen(Line(L.Style == TStyle::Teacher ? QColor(0x80, 0x80, 0x80) : L.Hair.darker(110), 1.4));
    P.setBrush(Qt::NoBrush);
    P.drawArc(QRectF(Cx - 11, EyeY - 8, 8, 5), 20 * 16, 140 * 16);
    P.drawArc(QRectF(Cx + 3, EyeY - 8, 8, 5), 20 * 16, 140 * 16);
    if (L.Style == TStyle::Teacher) {
        P.setPen(Line(QColor(0x44, 0x44, 0x44), 1.3));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QPointF(Cx - 7, EyeY), 5.2, 4.6);
        P.drawEllipse(QPointF(Cx + 7, EyeY), 5.2, 4.6);
        P.drawLine(QPointF(Cx - 1.8, EyeY), QPointF(Cx + 1.8, EyeY));
    }
    // Cheeks, nose, mouth.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xF4, 0x8F, 0x8F, 90));
    P.drawEllipse(QPointF(Cx - 12, Cy + 9), 3.5, 2.2);
    P.drawEllipse(QPointF(Cx + 12, Cy + 9), 3.5, 2.2);
    P.setPen(Line(SkinShade, 1.3));
    P.drawLine(QPointF(Cx, Cy + 4), QPointF(Cx - 1, Cy + 7));
    const double MouthY = Cy + 12;
    if (Pose.Mouth < 0.08) {
        P.setPen(Line(QColor(0xB5, 0x48, 0x5A), 1.6));
        P.setBrush(Qt::NoBrush);
        P.drawArc(QRectF(Cx - 5, MouthY - 4, 10, 6), 200 * 16, 140 * 16);
    } else {
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0x8E, 0x2B, 0x3B));
        const double H = 1.5 + 6 * Pose.Mouth;
        P.drawRoundedRect(QRectF(Cx - 4.5, MouthY - 1, 9, H), 4.5, std::min(4.5, H / 2));
    }
}

} // namespace Detail

// A whole figure standing in Box (drawn at 100 x 150 units scaled to the box's width).
inline void DrawFigure(QPainter& P, const QRectF& Box, const TLook& L, const TPose& Pose = {})
{
    using namespace Detail;
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.translate(Box.topLeft());
    P.scale(Box.width() / 100.0, Box.height() / 150.0);
    const double Cx = 50 + Pose.Sway;
    // Legs and shoes.
    P.setPen(Qt::NoPen);
    if (L.Style == TStyle::Girl) {
        P.setBrush(Skin);
        P.drawRoundedRect(QRectF(Cx - 12, 110, 8, 30), 3, 3);
        P.drawRoundedRect(QRectF(Cx + 4, 110, 8, 30), 3, 3);
    } else {
        P.setBrush(L.Trousers);
        P.drawRoundedRect(QRectF(Cx - 15, 104, 13, 38), 4, 4);
        P.drawRoundedRect(QRectF(Cx + 2, 104, 13, 38), 4, 4);
    }
    P.setBrush(QColor(0x3A, 0x33, 0x30));
    P.drawRoundedRect(QRectF(Cx - 18, 139, 16, 7), 3.5, 3.5);
    P.drawRoundedRect(QRectF(Cx + 2, 139, 16, 7), 3.5, 3.5);
    // Body: a dress flares, a shirt does not.
    P.setBrush(L.Shirt);
    QPainterPath Body;
    if (L.Style == TStyle::Girl) {
        Body.moveTo(Cx - 15, 62);
        Body.lineTo(Cx + 15, 62);
        Body.lineTo(Cx + 25, 116);
        Body.quadTo(Cx, 121, Cx - 25, 116);
        Body.closeSubpath();
    } else {
        Body.addRoundedRect(QRectF(Cx - 21, 60, 42, 50), 12, 12);
    }
    P.drawPath(Body);
    // Neck and collar.
    P.setBrush(Skin);
    P.drawRoundedRect(QRectF(Cx - 5, 53, 10, 10), 3, 3);
    P.setBrush(L.Shirt.lighter(125));
    QPainterPath Collar;
    Collar.moveTo(Cx - 9, 60);
    Collar.lineTo(Cx, 67);
    Collar.lineTo(Cx + 9, 60);
    Collar.closeSubpath();
    P.drawPath(Collar);
    if (L.Style == TStyle::Teacher) {
        P.setBrush(QColor(0xC0, 0x39, 0x2B));
        QPainterPath Tie;
        Tie.moveTo(Cx - 2.5, 64);
        Tie.lineTo(Cx + 2.5, 64);
        Tie.lineTo(Cx + 4, 86);
        Tie.lineTo(Cx, 91);
        Tie.lineTo(Cx - 4, 86);
        Tie.closeSubpath();
        P.drawPath(Tie);
    }
    if (L.Style == TStyle::Narrator) {
        // The cardigan's opening over a light top.
        P.setBrush(QColor(0xFF, 0xF3, 0xE2));
        P.drawRect(QRectF(Cx - 5, 62, 10, 46));
        P.setBrush(L.Shirt.darker(115));
        for (int I = 0; I < 3; ++I)
            P.drawEllipse(QPointF(Cx + 7, 74 + I * 11), 1.6, 1.6);
    }
    // Arms: the left down, the right raised while talking, or holding what the figure holds.
    const QColor Sleeve = L.Shirt.darker(108);
    P.setPen(Line(Sleeve, 9));
    const double Lift = Pose.Lift;
    if (L.Style == TStyle::Narrator) {
        // Both hands hold an open book in front of the body.
        P.drawLine(QPointF(Cx - 18, 66), QPointF(Cx - 16, 88));
        P.drawLine(QPointF(Cx + 18, 66), QPointF(Cx + 16, 88));
        P.setPen(Line(QColor(0xB9, 0x5C, 0x1A), 1.2));
        P.setBrush(QColor(0xB9, 0x5C, 0x1A));
        P.drawRoundedRect(QRectF(Cx - 22, 80, 44, 20), 2, 2);
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        P.drawRoundedRect(QRectF(Cx - 20, 79, 19, 18), 1.5, 1.5);
        P.drawRoundedRect(QRectF(Cx + 1, 79, 19, 18), 1.5, 1.5);
        P.setPen(Line(QColor(0xC8, 0xC8, 0xC8), 1.1));
        for (int I = 0; I < 3; ++I) {
            P.drawLine(QPointF(Cx - 17, 84 + I * 4), QPointF(Cx - 4, 84 + I * 4));
            P.drawLine(QPointF(Cx + 4, 84 + I * 4), QPointF(Cx + 17, 84 + I * 4));
        }
        P.setPen(Qt::NoPen);
        P.setBrush(Skin);
        P.drawEllipse(QPointF(Cx - 21, 90), 4, 4);
        P.drawEllipse(QPointF(Cx + 21, 90), 4, 4);
    } else if (L.Style == TStyle::Learner) {
        P.drawLine(QPointF(Cx - 19, 66), QPointF(Cx - 24, 98));
        P.drawLine(QPointF(Cx + 18, 66), QPointF(Cx + 22, 80));
        P.drawLine(QPointF(Cx + 22, 80), QPointF(Cx + 12, 62));
        P.setPen(Qt::NoPen);
        P.setBrush(Skin);
        P.drawEllipse(QPointF(Cx - 24, 100), 4.5, 4.5);
        // The microphone before the mouth, held in the right hand.
        P.setBrush(QColor(0x55, 0x55, 0x5C));
        P.drawRoundedRect(QRectF(Cx + 9, 52, 5, 14), 2, 2);
        P.setBrush(QColor(0x8A, 0x8F, 0x99));
        P.drawEllipse(QPointF(Cx + 11.5, 50), 5, 5);
        P.setBrush(Skin);
        P.drawEllipse(QPointF(Cx + 12, 63), 4.5, 4.5);
    } else {
        P.drawLine(QPointF(Cx - 19, 66), QPointF(Cx - 25, 100));
        const QPointF Elbow(Cx + 22, 84 - 10 * Lift), Hand(Cx + 26 + 4 * Lift, 100 - 34 * Lift);
        P.drawLine(QPointF(Cx + 19, 66), Elbow);
        P.drawLine(Elbow, Hand);
        P.setPen(Qt::NoPen);
        P.setBrush(Skin);
        P.drawEllipse(QPointF(Cx - 25, 102), 4.5, 4.5);
        P.drawEllipse(Hand + QPointF(0, 2), 4.5, 4.5);
    }
    Detail::Head(P, L, Pose, Cx);
    // Sound waves going out from the mouth, clear of the face, while reading aloud.
    if (Pose.Waves > 0) {
        P.setBrush(Qt::NoBrush);
        P.setPen(Line(L.Shirt, 2.2));
        const QPointF From(Cx + 12, 48);
        for (int K = 1; K <= Pose.Waves; ++K) {
            const double R = 9 + 5 * K;
            P.drawArc(QRectF(From.x() - R, From.y() - R, 2 * R, 2 * R), -25 * 16, 50 * 16);
        }
    }
    P.restore();
}

// Head and shoulders in a square of Side, on a soft disc of the shirt's colour.
inline void DrawPortrait(QPainter& P, const QRectF& Square, const TLook& L, const TPose& Pose = {})
{
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    // A pastel of the shirt: a fifth of its colour on white.
    const QColor Back(255 - (255 - L.Shirt.red()) / 5, 255 - (255 - L.Shirt.green()) / 5, 255 - (255 - L.Shirt.blue()) / 5);
    P.setBrush(Back);
    P.drawEllipse(Square.adjusted(2, 2, -2, -2));
    QPainterPath Clip;
    Clip.addEllipse(Square.adjusted(2, 2, -2, -2));
    P.setClipPath(Clip);
    // The figure's head (at unit 36 of 150) a little above the middle, shoulders below.
    const double Scale = Square.width() / 86.0;
    const QRectF Figure(Square.center().x() - 50 * Scale, Square.top() + Square.height() * 0.42 - 36 * Scale,
                        100 * Scale, 150 * Scale);
    DrawFigure(P, Figure, L, Pose);
    P.restore();
}

} // namespace CastArt
