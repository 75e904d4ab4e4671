#include "HomeworkLabelUnit.h"

#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor Border(0xE3, 0xE3, 0xE3);
const QColor Hot(0xFF, 0xA4, 0x17);
const QColor Tag(0xFF, 0x8A, 0x12);
const QColor MockTag(0x4A, 0x90, 0xD9);
const QColor TextColour(0x44, 0x44, 0x44);
const QColor CaptionColour(0xFF, 0x8A, 0x12);

} // namespace

THomeworkLabelFrame::THomeworkLabelFrame(QWidget* Parent) : QWidget(Parent), FFamily(TeacherFontFamily())
{
    setCursor(Qt::PointingHandCursor);
}

QRect THomeworkLabelFrame::Scaled(const QRect& Design) const
{
    return ScaledPart(this, Design);
}

QFont THomeworkLabelFrame::FontOf(int DesignPx) const
{
    QFont F = font();
    F.setFamily(FFamily);
    return ScaledFont(this, F, DesignPx);
}

namespace {
// The card's text laid out in lines of Width; the lines' tops, then the text's end.
QList<int> LayOut(QTextLayout& Layout, const QString& Shown, int Width)
{
    QString Text = Shown;
    Text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    Layout.setText(Text);
    QTextOption Option;
    Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Layout.setTextOption(Option);
    QList<int> Tops;
    Layout.beginLayout();
    qreal Y = 0;
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
        Line.setLineWidth(Width);
        Line.setPosition(QPointF(0, Y));
        Tops << qRound(Y);
        Y += Line.height();
    }
    Layout.endLayout();
    Tops << int(std::ceil(Y));
    return Tops;
}
} // namespace

QList<int> THomeworkLabelFrame::LineTops() const
{
    // The lines as they are drawn: a Chinese line may be taller than the text font's own
    // line (its glyphs come from another font), so no fixed line height is assumed.
    if (FLineTops.isEmpty()) {
        QTextLayout Layout(QString(), FontOf(FFontSize));
        FLineTops = LayOut(Layout, FShown, Scaled(TextRect()).width());
    }
    return FLineTops;
}

int THomeworkLabelFrame::TextHeight() const
{
    if (FTextHeight < 0)
        FTextHeight = std::max(Scaled(TextRect()).height(), LineTops().last());
    return FTextHeight;
}

QRect THomeworkLabelFrame::ShownTextArea() const
{
    // Whole lines only: a line cut in half at the bottom reads as a fault.
    QRect Area = Scaled(TextRect());
    const QList<int> Tops = LineTops();
    int Shown = 0;
    for (int i = 1; i < Tops.size(); ++i)
        if (Tops.at(i) - FScroll <= Area.height())
            Shown = Tops.at(i) - FScroll;
    if (Shown > 0)
        Area.setHeight(Shown);
    return Area;
}

int THomeworkLabelFrame::MaxScroll() const
{
    // The first line from which the rest fits: the last line then ends inside too.
    const int Room = Scaled(TextRect()).height();
    const QList<int> Tops = LineTops();
    for (int i = 0; i + 1 < Tops.size(); ++i)
        if (Tops.last() - Tops.at(i) <= Room)
            return Tops.at(i);
    return Tops.size() > 1 ? Tops.at(Tops.size() - 2) : 0;
}

void THomeworkLabelFrame::ForgetLayout()
{
    FTextHeight = -1;
    FLineTops.clear();
    update();
}

void THomeworkLabelFrame::SetContent(const QString& Content)
{
    FContent = Content;
    // Shown with plain line breaks; the text keeps its CR LF.
    FShown = Content;
    FShown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FScroll = 0;
    ForgetLayout();
}

void THomeworkLabelFrame::SetHomeworksType(const QString& Type)
{
    FHomeworksType = Type;
    update();
}

QString THomeworkLabelFrame::CaptionText() const
{
    return QStringLiteral("点击查看完成情况");
}

void THomeworkLabelFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    update();
}

void THomeworkLabelFrame::SetEdgeColored(bool Colored)
{
    if (FEdgeColored == Colored)
        return;
    FEdgeColored = Colored;
    update();
}

void THomeworkLabelFrame::SetStopShown(bool Shown)
{
    if (FStopShown == Shown)
        return;
    FStopShown = Shown;
    // The pointer is followed only where there is an "X" to light up.
    setMouseTracking(Shown);
    if (!Shown)
        SetStopHot(false);
    update();
}

QRect THomeworkLabelFrame::StopArea() const
{
    return FStopShown ? Scaled(StopRect()) : QRect();
}

void THomeworkLabelFrame::SetStopHot(bool Hot)
{
    if (FStopHot == Hot)
        return;
    FStopHot = Hot;
    if (FMyHint) {
        if (Hot)
            FMyHint->ShowHint(QStringLiteral("终止考试"), 2);
        else
            FMyHint->Hide();
    }
    update(StopArea());
}

void THomeworkLabelFrame::SetStopPictures(const QPixmap& Rest, const QPixmap& Hot)
{
    FStopRestPicture = Rest;
    FStopHotPicture = Hot;
    update();
}

void THomeworkLabelFrame::SetFontStr(const QString& Family)
{
    FFamily = Family;
    ForgetLayout();
}

void THomeworkLabelFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ForgetLayout();
}

void THomeworkLabelFrame::enterEvent(QEnterEvent*)
{
    // Whether the pointer is over the "X" comes with the move that follows.
    if (FLabelEnter)
        FLabelEnter(this);
}

void THomeworkLabelFrame::leaveEvent(QEvent*)
{
    SetStopHot(false);
}

void THomeworkLabelFrame::mouseMoveEvent(QMouseEvent* Event)
{
    SetStopHot(StopArea().contains(Event->position().toPoint()));
    QWidget::mouseMoveEvent(Event);
}

void THomeworkLabelFrame::mousePressEvent(QMouseEvent* Event)
{
    const bool Left = Event->button() == Qt::LeftButton;
    FStopPressed = Left && StopArea().contains(Event->position().toPoint());
    FPressed = Left && !FStopPressed;
    Event->setAccepted(Left);
}

void THomeworkLabelFrame::mouseDoubleClickEvent(QMouseEvent* Event)
{
    mousePressEvent(Event);
}

void THomeworkLabelFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint At = Event->position().toPoint();
    const bool Left = Event->button() == Qt::LeftButton;
    const bool Stop = FStopPressed && Left && StopArea().contains(At);
    const bool Click = FPressed && Left && rect().contains(At) && !StopArea().contains(At);
    if (Left) {
        FPressed = false;
        FStopPressed = false;
    }
    if (!Stop && !Click) {
        Event->ignore();
        return;
    }
    Event->accept();
    // The handlers may clear the timeline: this card goes later, never under them.
    if (Stop && FStopClick)
        FStopClick(this);
    else if (Click && FLabelClick)
        FLabelClick(this);
}

void THomeworkLabelFrame::wheelEvent(QWheelEvent* Event)
{
    const QRect Area = ShownTextArea();
    if (Area.contains(Event->position().toPoint())) {
        const int Before = FScroll;
        // A notch moves a line; the text stays on whole lines.
        const int Delta = Event->angleDelta().y();
        const int Notches = Delta / 120 != 0 ? Delta / 120 : (Delta > 0) - (Delta < 0);
        const QList<int> Tops = LineTops();
        int At = int(std::lower_bound(Tops.begin(), Tops.end(), FScroll) - Tops.begin());
        At = std::clamp(At - Notches, 0, int(Tops.size()) - 1);
        FScroll = std::clamp(Tops.at(At), 0, MaxScroll());
        if (FScroll != Before) {
            update();
            Event->accept();
            return;
        }
    }
    // A text at its end (or the pointer outside it) lets the timeline scroll on.
    Event->ignore();
}

void THomeworkLabelFrame::resizeEvent(QResizeEvent*)
{
    FTextHeight = -1;
    FLineTops.clear();
    FScroll = std::clamp(FScroll, 0, MaxScroll());
}

void THomeworkLabelFrame::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.setRenderHint(QPainter::Antialiasing);
    const double S = CurrentScale(this);
    const QRectF Card = QRectF(rect()).adjusted(1, 1, -1, -1);
    P.setPen(QPen(FEdgeColored || FSelected ? Hot : Border, FEdgeColored || FSelected ? 2 : 1));
    P.setBrush(FSelected ? QColor(0xFF, 0xF7, 0xEA) : QColor(Qt::white));
    P.drawRoundedRect(Card, 6 * S, 6 * S);

    // The "X" of a running exam, lit under the pointer.
    if (FStopShown) {
        const QPixmap& Picture = FStopHot && !FStopHotPicture.isNull() ? FStopHotPicture : FStopRestPicture;
        if (!Picture.isNull()) {
            P.save();
            P.setRenderHint(QPainter::SmoothPixmapTransform);
            P.drawPixmap(QRectF(StopArea()).adjusted(0.5, 0.5, -0.5, -0.5), Picture, QRectF(Picture.rect()));
            P.restore();
        }
    }

    // The kind in its tag; a mock exam's tag is blue.
    const QRect TagArea = Scaled(TagRect());
    P.setPen(Qt::NoPen);
    P.setBrush(FHomeworksType == QStringLiteral("模拟考试") ? MockTag : Tag);
    P.drawRoundedRect(QRectF(TagArea), 11 * S, 11 * S);
    P.setFont(FontOf(FFontSize + 1));
    P.setPen(Qt::white);
    P.drawText(TagArea, Qt::AlignCenter, FHomeworksType);

    // The text, clipped to its area and moved up by the scroll.
    const QRect Area = ShownTextArea();
    P.save();
    P.setClipRect(Area);
    P.setFont(FontOf(FFontSize));
    P.setPen(TextColour);
    QTextLayout Layout(QString(), FontOf(FFontSize));
    LayOut(Layout, FShown, Area.width());
    Layout.draw(&P, QPointF(Area.left(), Area.top() - FScroll));
    P.restore();

    // Where a long text is scrolled to: a thin bar at the text's right.
    const int Full = Area.height() + MaxScroll();
    if (Full > Area.height() && Area.height() > 0) {
        const double Bar = std::max(12.0 * S, Area.height() * double(Area.height()) / Full);
        const double Top = Area.top() + (Area.height() - Bar) * FScroll / double(Full - Area.height());
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0xD0, 0xD0, 0xD0));
        P.drawRoundedRect(QRectF(Area.right() + 3 * S, Top, 3 * S, Bar), 1.5 * S, 1.5 * S);
    }

    // A thin rule above the caption, and the caption.
    const QRect CaptionArea = Scaled(CaptionRect());
    P.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 1));
    const int RuleY = CaptionArea.top() - int(2 * S);
    P.drawLine(QPointF(12 * S, RuleY), QPointF(width() - 12 * S, RuleY));
    P.setFont(FontOf(std::max(6, FFontSize - 1)));
    P.setPen(CaptionColour);
    P.drawText(CaptionArea, Qt::AlignRight | Qt::AlignVCenter, CaptionText());
}
