/*
 * Draws a card from nested labels and rectangles that are built once in the constructor and then
 * only restyled, moved, shown or hidden. The look is the shared state: SetLook stores it, and
 * ApplyLook derives the frame, tag and text colours from it. The owner sets the text before
 * LayTextBeside, which measures it and resizes the card. The judge mark is placed from the card's
 * width, so it comes after that layout.
 */
#include "MyExamImage.h"

#include "ExamStyle.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QFontMetrics>
#include <QLabel>

#include <cmath>

namespace {

constexpr int TagX = 6, TagY = 10, TagSide = 25;
constexpr int ContentX = 34, ContentSide = 100;
constexpr int FontPx = 14;

// The colours of one look: the content frame's border and fill, the same for the tag's circle, and
// the two text colours.
struct TLookColours
{
    QColor Stroke, Fill, TagStroke, TagFill, TagText, ContentText;
};

TLookColours ColoursOf(TLinkLook Look)
{
    switch (Look) {
    case TLinkLook::Selected:
        return {QColor(0x1D, 0xC2, 0xF7), QColor(0xAB, 0xC7, 0xFF), QColor(0x1D, 0xC2, 0xF7), QColor(0xAB, 0xC7, 0xFF),
                ExamColour::Text, ExamColour::Text};
    case TLinkLook::Connected:
        return {QColor(0x2B, 0x56, 0xA8), QColor(0x70, 0x8C, 0xFB), QColor(0x2B, 0x56, 0xA8), QColor(0x63, 0x81, 0xFB),
                Qt::white, Qt::white};
    case TLinkLook::Unselected:
    default:
        return {QColor(0xCE, 0xCE, 0xCF), Qt::white, QColor(0xCE, 0xCE, 0xCF), Qt::white, ExamColour::Text,
                ExamColour::Text};
    }
}

} // namespace

TFrameExamImage::TFrameExamImage(QWidget* Parent, const TExamWidgetSources& Sources) : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("FrameExamImage"));
    setCursor(Qt::PointingHandCursor);
    SetDesignRect(this, {0, 0, CardWidth, CardHeight});
    Rectangle_ContentBackground = new QLabel(this);
    Rectangle_ContentBackground->setObjectName(QStringLiteral("Rectangle_ContentBackground"));
    // The parts let mouse events through, so a click anywhere on the card reaches the card itself.
    // For the tag this also covers the label inside it.
    Rectangle_ContentBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesignRect(Rectangle_ContentBackground, {ContentX, 0, ContentSide, ContentSide});
    Rectangle_Content = new TRectangle(Rectangle_ContentBackground);
    Rectangle_Content->setObjectName(QStringLiteral("Rectangle_Content"));
    Rectangle_Content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside the frame's margin of 10 and the picture background's margin of 5.
    SetDesignRect(Rectangle_Content, {15, 15, ContentSide - 30, ContentSide - 30});
    Label_Content = new QLabel(Rectangle_ContentBackground);
    Label_Content->setObjectName(QStringLiteral("Label_Content"));
    Label_Content->setAlignment(Qt::AlignCenter);
    Label_Content->setWordWrap(true);
    Label_Content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Plain text: "&" shows as typed.
    Label_Content->setTextFormat(Qt::PlainText);
    SetDesign(Label_Content, {10, 10, ContentSide - 20, ContentSide - 20}, FontPx);
    Circle_Tag = new QLabel(this);
    Circle_Tag->setObjectName(QStringLiteral("Circle_Tag"));
    Circle_Tag->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesignRect(Circle_Tag, {TagX, TagY, TagSide, TagSide});
    Label_TagContent = new QLabel(Circle_Tag);
    Label_TagContent->setObjectName(QStringLiteral("Label_TagContent"));
    Label_TagContent->setAlignment(Qt::AlignCenter);
    Label_TagContent->setTextFormat(Qt::PlainText);
    SetDesign(Label_TagContent, {0, 0, TagSide, TagSide}, 13);
    Rectangle_JudgeSign = new TRectangle(this);
    Rectangle_JudgeSign->setObjectName(QStringLiteral("Rectangle_JudgeSign"));
    Rectangle_JudgeSign->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesignRect(Rectangle_JudgeSign, {114, 3, 17, 17});
    Rectangle_JudgeSign->hide();
    // The style touches the labels made above, so it is applied once they all exist.
    ApplyLook();
}

void TFrameExamImage::SetLook(TLinkLook Look)
{
    FLook = Look;
    ApplyLook();
}

void TFrameExamImage::ApplyLook()
{
    const TLookColours c = ColoursOf(FLook);
    Rectangle_ContentBackground->setStyleSheet(
        QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:4px;}").arg(c.Fill.name(), c.Stroke.name()));
    // The first call fills %1 and %2 together and the second fills %3. The radius is 25 / 2 = 12
    // in whole numbers, which rounds the tag to nearly a circle.
    Circle_Tag->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:%3px;}")
                                  .arg(c.TagFill.name(), c.TagStroke.name())
                                  .arg(TagSide / 2));
    ::SetTextColor(Label_TagContent, c.TagText);
    // Text beside the tag stands on the page: linked, it takes the link's blue.
    FTextColor = FTextBeside && FLook == TLinkLook::Connected ? QColor(0x63, 0x81, 0xFB) : c.ContentText;
    ::SetTextColor(Label_Content, FTextColor);
}

// The colour lasts until the look is next applied: SetLook and LayTextBeside both replace it with
// the look's own.
void TFrameExamImage::SetTextColor(const QColor& Colour)
{
    FTextColor = Colour;
    ::SetTextColor(Label_TagContent, Colour);
    ::SetTextColor(Label_Content, Colour);
}

void TFrameExamImage::SetfontName(const QString& Family)
{
    for (QLabel* label : {Label_Content, Label_TagContent}) {
        // Changes a copy of the label's font, so its size and other settings stay.
        QFont f = label->font();
        f.setFamily(Family);
        label->setFont(f);
    }
}

void TFrameExamImage::SetPicture(const QPixmap& Picture)
{
    Rectangle_Content->SetFillBitmap(Picture);
    Rectangle_Content->setVisible(!Picture.isNull());
}

void TFrameExamImage::SetContent(const QString& Text)
{
    Label_Content->setText(Text);
}

// Turns the card into a tag with text to its right. The text starts at 6 + 25 + 10 = 41, so with
// 300 available it gets at most 259 and wraps beyond that.
void TFrameExamImage::LayTextBeside(int Available)
{
    FTextBeside = true;
    Rectangle_ContentBackground->hide();
    // The label leaves the frame, since a child of a hidden widget would be hidden too. Changing
    // the parent also hides the label, hence the show() further down.
    Label_Content->setParent(this);
    Label_Content->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_Content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int labelX = TagX + TagSide + 10;
    QFont f = Label_Content->font();
    // The width is measured one pixel larger than the text is drawn, which leaves spare room so
    // that a short text does not wrap. The height is then measured at the drawn size.
    f.setPixelSize(FontPx + 1);
    const int textWidth = int(std::ceil(QFontMetrics(f).horizontalAdvance(Label_Content->text())));
    // At least 1, for an empty text or when the room is smaller than the text's start.
    const int width = std::max(1, std::min(textWidth, Available - labelX));
    f.setPixelSize(FontPx);
    const int height = QFontMetrics(f)
                           .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, Label_Content->text())
                           .height() +
                       2;
    // Centred on the tag; the card as tall as the taller of the two.
    const int labelY = (TagSide - height) / 2 + TagY;
    SetDesign(Label_Content, {labelX, std::max(0, labelY), width, height}, FontPx);
    Label_Content->show();
    // A text 19 high lies at y 13 and the card is 45 high, the tag with 10 above and below. One 61
    // high would start at -8, so it is moved to 0 and the card is 61 high.
    const int cardHeight = TagSide > height ? 2 * TagY + TagSide : std::max(0, labelY) + height;
    QRect r = DesignRect(this);
    r.setSize({labelX + width, cardHeight});
    SetDesignRect(this, r);
    ApplyLook();
}

void TFrameExamImage::DisplayJudgeSign(const QPixmap& Correct, const QPixmap& Wrong)
{
    // Only the emptiness test trims; the comparison is exact, so stray spaces count as a
    // difference. An empty standard is wrong even when the answer is empty too.
    FJudgedRight = !Fstandard.trimmed().isEmpty() && Fstandard == Fcurrent;
    Rectangle_JudgeSign->SetFillBitmap(FJudgedRight ? Correct : Wrong);
    QRect r = DesignRect(Rectangle_JudgeSign);
    // On a card 134 wide this gives 114, the place set in the constructor; on a resized card the
    // mark follows the right edge.
    r.moveLeft(DesignRect(this).width() - 20);
    SetDesignRect(Rectangle_JudgeSign, r);
    Rectangle_JudgeSign->show();
    // A label moved onto the card by LayTextBeside lies above the older children, so the mark is
    // brought to the front.
    Rectangle_JudgeSign->raise();
}

bool TFrameExamImage::JudgeSignShown() const
{
    // Asks whether the mark itself was hidden, so the answer holds even while the card or its
    // window is not on screen.
    return !Rectangle_JudgeSign->isHidden();
}
