/*
 * Shows one choice question as a title, an optional picture and options that flow from left to
 * right and wrap, then tracks what is picked. Display has to come first: it rebuilds FMyCheckBoxs
 * and FLabels and resets FChoice, and all three share the option's index. A click goes through
 * CheckedMouseUp into FChoice, from there back to the options, and then to the FOnChanged
 * callback. The answers are read from FChoice and the labels.
 */
#include "ExamSelectItem.h"

#include "ExamJudges.h"
#include "ExamStyle.h"
#include "MyCheckBox.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>

TFrameSelectItem::TFrameSelectItem(QWidget* Parent, const TExamWidgetSources& Sources)
    : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("FrameSelectItem"));
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    Label_title = new QLabel(this);
    Label_title->setObjectName(QStringLiteral("Label_title"));
    Label_title->setTextFormat(Qt::PlainText);
    Label_title->setWordWrap(true);
    Label_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetDesign(Label_title, {0, 0, FrameWidth, 22}, FontPx);
    QFont f = Label_title->font();
    f.setFamily(ServiceFontFamily());
    Label_title->setFont(f);
    SetTextColor(Label_title, QColor(0x30, 0x30, 0x30));
    Rectangle_Title = new TRectangle(this);
    Rectangle_Title->setObjectName(QStringLiteral("Rectangle_Title"));
    Rectangle_Title->hide();
}

void TFrameSelectItem::Display(const TeduQuestionReadUnderstand& Value, bool HorDisplay)
{
    Q_UNUSED(HorDisplay);
    qDeleteAll(FMyCheckBoxs);
    FMyCheckBoxs.clear();
    FLabels.clear();
    QRect frame = DesignRect(this);
    // The width is the frame's current one and is kept, so it must be set before Display; only the
    // height is recomputed at the end.
    const int width = frame.width();

    const QString title = Value.GetorderId() + QLatin1Char(' ') + Value.Getcontent();
    QFont f(ServiceFontFamily());
    f.setPixelSize(FontPx);
    const int titleHeight =
        QFontMetrics(f).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, title).height() + 2;
    Label_title->setText(title);
    const QRect titleRect(0, 0, width, titleHeight);
    SetDesignRect(Label_title, titleRect);
    int nextY = titleRect.bottom() + 1 + 10;

    const QPixmap picture = FSources.PaperPicture(Value.GetpaperFile(), Value.Getpicture());
    Rectangle_Title->SetFillBitmap(picture);
    Rectangle_Title->setVisible(!picture.isNull());
    if (!picture.isNull()) {
        // A wide picture is scaled to the question's width; a narrower one keeps its size.
        QSize size = picture.size();
        // For example, a 1200 by 600 picture in a question 600 wide becomes 600 by 300.
        if (size.width() >= width)
            size = QSize(width, int(double(size.height()) * width / size.width()));
        SetDesignRect(Rectangle_Title, {0, nextY, size.width(), size.height()});
        nextY += size.height();
    }

    const int count = Value.GeteduAnswers().Count();
    FChoice.Reset(count, Value.GetMultiSelect());
    int x = titleRect.x(), y = nextY, rowBottom = nextY;
    int height = nextY;
    for (int i = 0; i < count; ++i) {
        const TeduAnswerReadUnderstand* answer = Value.GeteduAnswers()[i];
        auto* option = new TFrameMyCheckBox(this, FSources);
        option->SetMaxWidth(width);
        option->SetisCheckBox(Value.GetMultiSelect());
        option->SetOnMouseUp([this](TFrameMyCheckBox* Option) { CheckedMouseUp(Option); });
        option->Rectangle_Check->setProperty("Tag", i);
        option->SetisRight(answer->GetisRight().toUpper() == QLatin1String("TRUE"));
        if (!answer->Getpicture().isEmpty())
            option->SetContentPicture(FSources.PaperPicture(Value.GetpaperFile(), answer->Getpicture()));
        option->SetTextContent(answer->Getcontent());
        FLabels << ReadUnderstandLabel(Value, i);
        option->Label_OrderId->setText(FLabels.last());
        // Read only after the picture, text and label are set, so the wrapping below uses the size
        // those calls leave.
        QRect r = DesignRect(option);
        bool newRow = true;
        if (i > 0) {
            const QRect previous = DesignRect(FMyCheckBoxs.last());
            // An option that exactly fills the remaining width still fits. Otherwise it starts at
            // the left, RowGap below the tallest option of the row before.
            if (previous.x() + previous.width() + OptionGap + r.width() <= width) {
                x = previous.x() + previous.width() + OptionGap;
                y = previous.y();
                newRow = false;
            } else {
                x = titleRect.x();
                y = rowBottom + RowGap;
            }
        }
        r.moveTo(x, y);
        SetDesignRect(option, r);
        option->show();
        FMyCheckBoxs << option;
        // The row's bottom: its tallest option's (a new row starts from its own).
        rowBottom = newRow ? y + r.height() : std::max(rowBottom, y + r.height());
        height = y + r.height() + 20;
    }
    frame.setHeight(height);
    SetDesignRect(this, frame);
}

void TFrameSelectItem::CheckedMouseUp(TFrameMyCheckBox* Option)
{
    // An option that is not in the current list gives -1 and is ignored.
    const int index = int(FMyCheckBoxs.indexOf(Option));
    if (index < 0)
        return;
    // FChoice holds the selection, so every option is set from it, not just the clicked one. The
    // callback runs last, when the options already show the new state.
    FChoice.Toggle(index);
    for (int i = 0; i < FMyCheckBoxs.size(); ++i)
        FMyCheckBoxs[i]->SetSelected(FChoice.Selected(i));
    if (FOnChanged)
        FOnChanged();
}

QStringList TFrameSelectItem::SelectedLabels() const
{
    return FChoice.SelectedLabels(FLabels);
}

// Both values are labels joined by commas in display order for the right ones: if options A and C
// are right, Standard is "A,C". With no option marked right it is an empty string.
QJsonObject TFrameSelectItem::GetResult() const
{
    QStringList right;
    for (int i = 0; i < FMyCheckBoxs.size(); ++i)
        if (FMyCheckBoxs[i]->IsRight())
            right << FLabels[i];
    return QJsonObject{{QStringLiteral("Current"), SelectedLabels().join(QLatin1Char(','))},
                       {QStringLiteral("Standard"), right.join(QLatin1Char(','))}};
}
