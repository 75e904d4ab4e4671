/*
 * Lays an item out from top to bottom, then keeps its two sets of inputs in step and marks them.
 * Display deletes the previous page and builds the new one, carrying the bottom edge from question
 * to question, so the paper's file name and the maximum width must be set before it. FResults,
 * FPictures and FEdits run parallel, and a widget's tag is its index in them, by which
 * MyEditChangeTracking finds what to update. GetResult stores the marks in the inputs and
 * DisplayJudgeResult turns them into colours, so GetResult comes first.
 */
#include "FrameExam10005.h"

#include "ExamJudges.h"
#include "ExamStyle.h"
#include "MyBlankFill.h"
#include "MyEdit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int FontPx = 14;

// A box whose text no longer fits shows its beginning; otherwise the text is centred.
void AlignToFit(QLineEdit* Edit)
{
    if (!Edit)
        return;
    // Ten pixels of the width are kept free: in a box 100 wide a text of 90 is still centred and
    // one of 91 starts at the left.
    const bool wide = Edit->fontMetrics().horizontalAdvance(Edit->text()) > Edit->width() - 10;
    Edit->setAlignment((wide ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}

// A question's label: its orderId, else its number, ending in ".".
QString QuestionLabel(const TeduQuestion& Question, int Index)
{
    // Trimming serves the test only. A blank orderId at index 0 gives "1.", an orderId of "12"
    // becomes "12." and "12." stays as it is.
    QString label = Question.GetorderId().trimmed().isEmpty() ? QString::number(Index + 1) + QLatin1Char('.')
                                                              : Question.GetorderId();
    if (!label.endsWith(QLatin1Char('.')))
        label += QLatin1Char('.');
    return label;
}

} // namespace

TExam10005::TExam10005(QWidget* Parent, const TExamWidgetSources& Sources) : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("Exam10005"));
    SetDesignRect(this, {0, 0, 528, 247});
    Rectangle_Part5Question = new TRectangle(this);
    Rectangle_Part5Question->setObjectName(QStringLiteral("Rectangle_Part5Question"));
    SetDesignRect(Rectangle_Part5Question, {0, 0, 1, 1});
    Rectangle_Part5Question->hide();
    // Takes the focus when editing ends, so no input keeps the caret.
    Button_SetFocus = new QPushButton(this);
    Button_SetFocus->setObjectName(QStringLiteral("Button_SetFocus"));
    Button_SetFocus->setFlat(true);
    Button_SetFocus->setFocusPolicy(Qt::StrongFocus);
    // Zero size keeps the button out of sight without hiding it, because a hidden widget cannot
    // take the focus.
    SetDesignRect(Button_SetFocus, {0, 0, 0, 0});
}

QSize TExam10005::ResetPictureSize(const QSize& Size, int MaxWidth)
{
    // The test for a width of zero or less also guards the division below. At a MaxWidth of 528 a
    // picture of 1000 x 500 becomes 528 x 264; a very flat one keeps a height of at least 1.
    if (Size.width() <= MaxWidth || Size.width() <= 0)
        return Size;
    return {MaxWidth, std::max(1, Size.height() * MaxWidth / Size.width())};
}

QPixmap TExam10005::Picture(const QString& Entry) const
{
    return FSources.PaperPicture(FPaperFileName, Entry);
}

void TExam10005::FreeQuestions()
{
    // The widgets are deleted at once, not later, so this must not run from inside a signal of one
    // of these inputs. Clearing the lists leaves no dangling pointers for the next Display.
    qDeleteAll(FResults);
    FResults.clear();
    qDeleteAll(FPictures);
    FPictures.clear();
    qDeleteAll(FEdits);
    FEdits.clear();
}

void TExam10005::Display(const TeduExamPart5& Item)
{
    FreeQuestions();
    // The item's picture on top, or nothing.
    QRect itemPicture(20, 0, 0, 0);
    const QPixmap picture = Picture(Item.Getpicture());
    if (!picture.isNull()) {
        itemPicture.setSize(ResetPictureSize(picture.size(), FMaxWidth));
        Rectangle_Part5Question->SetFillBitmap(picture);
        Rectangle_Part5Question->show();
    } else {
        Rectangle_Part5Question->SetFillBitmap(QPixmap());
        Rectangle_Part5Question->hide();
    }
    SetDesignRect(Rectangle_Part5Question, itemPicture.height() > 0 ? itemPicture : QRect(20, 0, 1, 0));

    const auto& questions = Item.GeteduQuestions();
    // From here on pictureBottom is the edge the next question is placed against; the item's
    // picture adds a gap of 20 below itself.
    int pictureBottom = itemPicture.height() > 0 ? itemPicture.height() + 20 : 0;
    int lastBottom = 0;
    for (int r = 0; r < questions.Count(); ++r) {
        const TeduQuestion& question = *questions[r];
        auto* line = new TBlankFill(this);
        line->setObjectName(QStringLiteral("Part5QuestionResult%1").arg(r + 1));
        SetTag(line, r);
        line->SetFontSize(FontPx);
        line->SetFontFamily(ServiceFontFamily());
        line->SetFontColor(ExamColour::Text);
        line->SetDefaultColor(ExamColour::Text);
        line->SetOnEditChangetracking([this](TBlankFill* Sender, QLineEdit*, const QString& Typed) {
            MyEditChangeTracking(Sender, Typed);
        });
        const int y = r == 0 ? pictureBottom : pictureBottom + 5;
        // The width has to be in place before SetContent, which wraps the sentence to it and then
        // replaces the height of 1 with the real one.
        SetDesignRect(line, {0, y, FMaxWidth, 1});
        QString content = question.Getcontent();
        // The content may hold line breaks as the four characters \r\n; they become real ones
        // here, since TBlankFill starts a new line only at a real line feed.
        content.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        const QPixmap own = Picture(question.Getpicture());
        const QString label = QuestionLabel(question, r);
        const bool hasContent = !content.trimmed().isEmpty();
        // A question with only a picture still shows its label; one with neither gets an empty
        // line.
        line->SetContent(hasContent ? label + content : !own.isNull() ? label : QString());
        // Laying out an empty sentence leaves a height of 1, so the line is set back to 0 to take
        // no room.
        if (!hasContent && own.isNull())
            SetDesignRect(line, {0, y, FMaxWidth, 0});
        line->setVisible(hasContent || !own.isNull());
        FResults << line;
        const QRect lineRect = DesignRect(line);

        // The question's picture under its sentence (height 0 without one).
        auto* image = new TRectangle(this);
        image->setObjectName(QStringLiteral("Part5QuestionPicture%1").arg(r + 1));
        SetTag(image, r);
        // QRect's bottom() is the last row inside, hence the 1 before the gap of 10. Without
        // content the picture starts at the line's own top, to the right of the label.
        QRect imageRect(20, hasContent ? lineRect.bottom() + 1 + 10 : lineRect.y(), 0, 0);
        if (!own.isNull()) {
            imageRect.setSize(ResetPictureSize(own.size(), FMaxWidth - 30));
            image->SetFillBitmap(own);
            image->show();
        } else {
            image->hide();
        }
        SetDesignRect(image, imageRect);
        FPictures << image;
        // Without a picture the gap of 10 still counts: a line at y 0 with height 20 gives 30
        // here, and the next question starts at 35.
        pictureBottom = imageRect.y() + imageRect.height();
        // A label beside a very low picture can reach further down than the picture, so the lower
        // edge of the two counts.
        lastBottom = std::max(pictureBottom, lineRect.y() + lineRect.height());
    }
    if (questions.Count() == 0)
        lastBottom = pictureBottom;

    // The boxes in rows under the last question.
    const int perRow = std::max(1, FMaxWidth / (TMyBlankEdit::BoxWidth + 10));
    const int top = lastBottom + 30;
    int bottom = top;
    for (int r = 0; r < questions.Count(); ++r) {
        auto* box = new TMyBlankEdit(this);
        box->setObjectName(QStringLiteral("Part5QuestionEdit%1").arg(r + 1));
        SetTag(box, r);
        SetTag(box->Edit1, r);
        box->Label1->setText(questions[r]->GetorderId());
        box->SetFontSize(FontPx);
        box->SetFontColor(ExamColour::Text);
        box->SetOnEditChangetracking([this](TMyBlankEdit* Sender, const QString& Typed) { MyEditChangeTracking(Sender, Typed); });
        // Boxes fill a row from the left before the next begins: with four to a row, index 5 lands
        // in row 1, column 1.
        const int row = r / perRow;
        const QRect rect((TMyBlankEdit::BoxWidth + 10) * (r % perRow), top + TMyBlankEdit::BoxHeight * row,
                         TMyBlankEdit::BoxWidth, TMyBlankEdit::BoxHeight);
        SetDesignRect(box, rect);
        box->show();
        FEdits << box;
        bottom = rect.y() + rect.height();
    }
    QRect r = DesignRect(this);
    r.setHeight(bottom + 20);
    SetDesignRect(this, r);
    // The new inputs do not know the frame's stored state yet, so it is applied again to all of
    // them.
    SetAllowEdit(FAllowEdit);
}

void TExam10005::MyEditChangeTracking(QWidget* Sender, const QString& Text)
{
    const int q = Tag(Sender);
    if (q < 0 || q >= FEdits.size())
        return;
    // Both are written without a report, so neither comes back here.
    if (q < FResults.size()) {
        TBlankFill* line = FResults[q];
        // All blanks of the line take the same text, so a question with two blanks shows its one
        // answer twice.
        line->SetBlankContent({Text});
        for (int b = 0; b < line->BlankCount(); ++b)
            AlignToFit(line->BlankEdit(b));
    }
    FEdits[q]->SetText(Text);
    AlignToFit(FEdits[q]->Edit1);
}

QStringList TExam10005::Typed() const
{
    QStringList typed;
    // The boxes are read rather than the blanks because each question has exactly one box, even
    // when its sentence has no blank.
    for (const TMyBlankEdit* box : FEdits)
        typed << box->Text();
    return typed;
}

std::unique_ptr<TeduExamScore_Part5> TExam10005::GetResult(TeduExamPart5& Item)
{
    QList<bool> right;
    std::unique_ptr<TeduExamScore_Part5> record = ::GetPart6Result(Item, Typed(), &right);
    for (int q = 0; q < FEdits.size(); ++q) {
        // A question the judging returned no mark for counts as wrong. Colours stay as they are
        // until DisplayJudgeResult.
        FEdits[q]->SetisRight(right.value(q, false));
        if (q < FResults.size())
            FResults[q]->SetisRight(right.value(q, false));
    }
    return record;
}

void TExam10005::DisplayJudgeResult(bool Show)
{
    // Lines not judged yet would show as wrong, because their mark starts as false.
    for (TBlankFill* line : FResults)
        line->SetColorItem(Show ? (line->GetisRight() ? ExamColour::Right : ExamColour::Wrong) : ExamColour::Text);
    for (TMyBlankEdit* box : FEdits)
        box->SetFontColor(Show ? (box->GetisRight() ? ExamColour::Right : ExamColour::Wrong) : ExamColour::Text);
}

void TExam10005::SetAllowEdit(bool Value)
{
    FAllowEdit = Value;
    // Only locking moves the focus; allowing typing again leaves it where it is.
    if (!Value)
        Button_SetFocus->setFocus();
    for (TBlankFill* line : FResults)
        line->SetAllowEdit(Value);
    for (TMyBlankEdit* box : FEdits)
        box->SetAllowEdit(Value);
}
