/*
 * Sizes a bubble around a text and paints it behind the label and the teacher's picture.
 * Setcontent measures the text with the unscaled font, derives label, bubble and frame from it in
 * design units and asks for a repaint; paintEvent scales the stored bubble when drawing. The
 * maximum width is read only in Setcontent, so it must be set before the text.
 */
#include "FrameStandardDisplay.h"

#include "ExamStyle.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

QFont ContentFont()
{
    QFont f(ServiceFontFamily());
    f.setPixelSize(TStandardDisplayFrame::FontPx);
    return f;
}

} // namespace

TStandardDisplayFrame::TStandardDisplayFrame(QWidget* Parent, const TExamWidgetSources& Sources) : QWidget(Parent)
{
    setObjectName(QStringLiteral("StandardDisplayFrame"));
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    Rectangle_Teacher = new TRectangle(this);
    Rectangle_Teacher->setObjectName(QStringLiteral("Rectangle_Teacher"));
    SetDesignRect(Rectangle_Teacher, {13, 0, 34, 54});
    Rectangle_Teacher->SetFillBitmap(Sources.SkinPicture(ExamSkin::Teacher));
    Label_Content = new QLabel(this);
    Label_Content->setObjectName(QStringLiteral("Label_Content"));
    Label_Content->setTextFormat(Qt::PlainText);
    Label_Content->setWordWrap(true);
    Label_Content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetDesign(Label_Content, {LabelX, BackgroundY, 100, 20}, FontPx);
    Label_Content->setFont(ContentFont());
    SetTextColor(Label_Content, Qt::white);
}

void TStandardDisplayFrame::Setcontent(const QString& Text)
{
    Fcontent = Text;
    const QFontMetrics metrics(ContentFont());
    const int textWidth = int(std::ceil(metrics.horizontalAdvance(Text)));
    // As wide as the text with room at the ends; a text too wide for the room left of
    // the most the bubble may take wraps inside it.
    const int room = FmaxWidth - LabelX;
    // With a maximum of 840 the room is 784. A text of 200 gets a label of 230; one of 760 would
    // need 790, so its label is 754 and it wraps at 724.
    const bool fits = textWidth + 30 <= room;
    // The floor of 31 leaves at least 1 for the text once 30 is taken off below.
    const int labelWidth = fits ? textWidth + 30 : std::max(31, room - 30);
    // Wrapped lines keep the same room before the bubble's round end as a single line.
    const int textRoom = fits ? labelWidth : labelWidth - 30;
    // Contents margins are real pixels, not design units, so this one is scaled by hand.
    Label_Content->setContentsMargins(0, 0, fits ? 0 : int(30 * CurrentScale(this)), 0);
    const int labelHeight =
        metrics.boundingRect(QRect(0, 0, textRoom, 1 << 20), Qt::TextWordWrap, Text).height() + 2;
    Label_Content->setText(Text);
    FBackground = QRect(0, BackgroundY, LabelX + labelWidth, 36);
    // 36 is the least height. A label 53 high makes the bubble 73, and centring puts the label at
    // y 28, ten below the bubble's top.
    if (FBackground.height() < labelHeight)
        FBackground.setHeight(labelHeight + 20);
    const int labelY = (FBackground.height() - labelHeight) / 2 + FBackground.y();
    SetDesignRect(Label_Content, {LabelX, labelY, labelWidth, labelHeight});
    // The frame must hold the lower of the two: for a single line, bubble and teacher both end at
    // 54.
    const int teacherBottom = DesignRect(Rectangle_Teacher).bottom() + 1;
    QRect frame = DesignRect(this);
    frame.setSize({FBackground.width(), std::max(FBackground.bottom() + 1, teacherBottom)});
    SetDesignRect(this, frame);
    update();
}

void TStandardDisplayFrame::SetFrameVisible(bool Value)
{
    // The bubble is painted and not a child widget, so it needs this flag and a repaint to go away
    // with the other two.
    FVisible = Value;
    Label_Content->setVisible(Value);
    Rectangle_Teacher->setVisible(Value);
    update();
}

void TStandardDisplayFrame::paintEvent(QPaintEvent*)
{
    if (!FVisible)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = CurrentScale(this);
    const QRectF r(FBackground.x() * scale, FBackground.y() * scale, FBackground.width() * scale,
                   FBackground.height() * scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3F, 0xD6, 0x38));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}
