/*
 * Builds one clickable option from a mark, a label and either a picture or wrapped text, and fits
 * the frame's design size to the text. Clicks on any of the four parts go through FClicks to
 * Rectangle_CheckMouseUp, which passes them to FOnMouseUp or, without a handler, flips the option
 * itself. The size limits and the picture have to be set before SetTextContent, because that
 * method reads them once and no setter lays the frame out again.
 */
#include "MyCheckBox.h"

#include "ExamStyle.h"
#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>

#include <cmath>

namespace {

constexpr int CheckSide = 25;
constexpr int LabelX = 56;
const QColor OptionText(0x30, 0x30, 0x30);

QFont OptionFont()
{
    QFont f(ServiceFontFamily());
    f.setPixelSize(TFrameMyCheckBox::FontPx);
    return f;
}

} // namespace

TFrameMyCheckBox::TFrameMyCheckBox(QWidget* Parent, const TExamWidgetSources& Sources)
    : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("FrameMyCheckBox"));
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    // The two looks of the check mark; the mark shows the one of the option's state.
    Image1 = new QWidget(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    Rectangle_Check = new TRectangle(this);
    Rectangle_Check->setObjectName(QStringLiteral("Rectangle_Check"));
    Rectangle_Check->setCursor(Qt::PointingHandCursor);
    SetDesignRect(Rectangle_Check, {0, 38, CheckSide, CheckSide});
    Label_OrderId = new QLabel(this);
    Label_OrderId->setObjectName(QStringLiteral("Label_OrderId"));
    Label_OrderId->setAlignment(Qt::AlignCenter);
    Label_OrderId->setTextFormat(Qt::PlainText);
    Label_OrderId->setCursor(Qt::PointingHandCursor);
    SetDesign(Label_OrderId, {24, 38, 40, 22}, FontPx);
    Rectangle_ContentPicture = new TRectangle(this);
    Rectangle_ContentPicture->setObjectName(QStringLiteral("Rectangle_ContentPicture"));
    Rectangle_ContentPicture->setCursor(Qt::PointingHandCursor);
    SetDesignRect(Rectangle_ContentPicture, {LabelX, 0, 100, 100});
    Rectangle_ContentPicture->hide();
    Label_Content = new QLabel(this);
    Label_Content->setObjectName(QStringLiteral("Label_Content"));
    Label_Content->setTextFormat(Qt::PlainText);
    Label_Content->setWordWrap(true);
    Label_Content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_Content->setCursor(Qt::PointingHandCursor);
    SetDesign(Label_Content, {LabelX, 40, 100, 22}, FontPx);
    for (QLabel* label : {Label_OrderId, Label_Content}) {
        label->setFont(OptionFont());
        SetTextColor(label, OptionText);
    }
    FClicks = new TFrameClicks(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Rectangle_Check, Label_OrderId, Rectangle_ContentPicture, Label_Content})
        FClicks->OnClick(w, [this] { Rectangle_CheckMouseUp(); });
    SetSelected(false);
}

// Changes the state and the mark's picture without calling FOnMouseUp, so a click handler can call
// it on any option without starting another click.
void TFrameMyCheckBox::SetSelected(bool Value)
{
    FSelected = Value;
    Rectangle_Check->SetFillBitmap(FSources.SkinPicture(Value ? ExamSkin::CheckOn : ExamSkin::CheckOff));
}

// With a handler set, FSelected stays as it was: the mark changes only if the handler calls
// SetSelected.
void TFrameMyCheckBox::Rectangle_CheckMouseUp()
{
    if (FOnMouseUp)
        FOnMouseUp(this);
    else
        SetSelected(!FSelected);
}

// A null picture empties and hides the rectangle but leaves Label_Content as it is; the text comes
// back with the next SetTextContent.
void TFrameMyCheckBox::SetContentPicture(const QPixmap& Picture)
{
    Rectangle_ContentPicture->SetFillBitmap(Picture);
    Rectangle_ContentPicture->setVisible(!Picture.isNull());
    if (!Picture.isNull())
        Label_Content->hide();
}

bool TFrameMyCheckBox::HasPicture() const
{
    return !Rectangle_ContentPicture->FillBitmap().isNull();
}

void TFrameMyCheckBox::SetTextContent(const QString& Text)
{
    FTextContent = Text;
    if (Text.isEmpty() || HasPicture())
        return;
    const QFontMetrics metrics(OptionFont());
    const int textWidth = int(std::ceil(metrics.horizontalAdvance(Text)));
    // Starts from the present rectangle so that the option keeps its position; only width and
    // height change below.
    QRect frame = DesignRect(this);
    int labelWidth;
    // With the default limit of 156 there is room for 100: a text 80 wide gets a label of 90 and a
    // frame of 146.
    if (FMaxWidth - LabelX > textWidth) {
        labelWidth = textWidth + 10;
        frame.setWidth(LabelX + labelWidth);
    } else {
        // Too wide for one line: the label takes the room left and wraps.
        labelWidth = std::max(1, FMaxWidth - LabelX);
        frame.setWidth(FMaxWidth);
    }
    // The height of 1 << 20 stands for no limit, so the wrapped text is measured in full.
    const int labelHeight =
        metrics.boundingRect(QRect(0, 0, labelWidth, 1 << 20), Qt::TextWordWrap, Text).height() + 2;
    Label_Content->setText(Text);
    const int orderHeight = metrics.height() + 2;
    // Zero offsets put mark, label and text at the top, level with the first line of a wrapped
    // text. A text 22 high is less than the mark's 25 and moves down by (25 - 22) / 2 = 1.
    int labelY = 0, checkY = 0, orderY = 0;
    if (labelHeight > FMaxHeight) {
        frame.setHeight(labelHeight);
    } else if (CheckSide > labelHeight) {
        // A one-line text stands centred on the mark.
        labelY = (CheckSide - labelHeight) / 2;
        orderY = (CheckSide - orderHeight) / 2;
        frame.setHeight(CheckSide);
    } else {
        frame.setHeight(labelHeight);
    }
    SetDesignRect(Rectangle_Check, {0, checkY, CheckSide, CheckSide});
    SetDesignRect(Label_OrderId, {24, orderY, 40, orderHeight});
    SetDesignRect(Label_Content, {LabelX, labelY, labelWidth, labelHeight});
    Label_Content->show();
    SetDesignRect(this, frame);
}
