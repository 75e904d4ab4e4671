/*
 * Creates two wrapping labels and, on request, measures their texts to stack them and fit the
 * frame's height. The texts go into the public labels first and GetPartTypeHeight is called after
 * each change, since nothing else here lays them out again.
 */
#include "FramePartTypeContent.h"

#include "ExamWidgetKit.h"
#include "ExamStyle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

QLabel* GroupLabel(const QString& Name, QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetDesign(label, {0, 0, TPartType0Content::FrameWidth, 0}, TPartType0Content::FontPx);
    QFont f = label->font();
    f.setFamily(ServiceFontFamily());
    label->setFont(f);
    SetTextColor(label, ExamColour::Text);
    return label;
}

} // namespace

TPartType0Content::TPartType0Content(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("PartType0Content"));
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    Label_Title = GroupLabel(QStringLiteral("Label_Title"), this);
    Label_Description = GroupLabel(QStringLiteral("Label_Description"), this);
}

int TPartType0Content::GetPartTypeHeight()
{
    QRect frame = DesignRect(this);
    // Measured with the unscaled font, as the rectangles are design sizes. Family and pixel size
    // must match GroupLabel's, or the text would wrap differently from what is measured.
    QFont f(ServiceFontFamily());
    f.setPixelSize(FontPx);
    const QFontMetrics metrics(f);
    int y = 0;
    for (QLabel* label : {Label_Title, Label_Description}) {
        const QString text = label->text();
        // Two pixels are spare: texts measuring 17 and 34 get 19 and 36, the second starts at 19
        // and the result is 55.
        const int height = text.isEmpty()
                               ? 0
                               : metrics.boundingRect(QRect(0, 0, frame.width(), 1 << 20), Qt::TextWordWrap, text).height() + 2;
        SetDesignRect(label, {0, y, frame.width(), height});
        label->setVisible(height > 0);
        y += height;
    }
    frame.setHeight(y);
    SetDesignRect(this, frame);
    return y;
}
