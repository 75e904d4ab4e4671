// The exam frame's side of a listen-and-write item: in the first stage one blank line per
// question in the question area with the question picture, and the grid of answer boxes
// below them, each box kept in step with its question's blank; in the second stage the
// lines move under the preview, read-only, showing what was typed. The run itself is
// TExamRunner; the geometry is ExamRetellLayout.h.

#include "ExamUnit.h"

#include "ExamRetellLayout.h"
#include "ExamSpokenScores.h"
#include "ExamStyle.h"
#include "MyBlankFill.h"
#include "MyEdit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The part panels' body (as the preview and the question areas share it).
const QRect Body(24, 54, 908, 420);
// The lines and boxes start here in their area, in line with the preview's texts.
constexpr int Left = 10;
constexpr int LineFontPx = 18;
const QColor Orange(0xF6, 0x81, 0x00);
const QColor TextColour(0x33, 0x33, 0x33);
// A hidden line's mark: its question has no content.
const QString NoContent = QStringLiteral("0");

// A box whose text no longer fits shows its beginning; otherwise the text is centred.
void AlignToFit(QLineEdit* Edit)
{
    if (!Edit)
        return;
    const int room = Edit->width() - 10;
    const bool wide = Edit->fontMetrics().horizontalAdvance(Edit->text()) > room;
    Edit->setAlignment((wide ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}

} // namespace

std::vector<TBlankFill*> TExamFrame::Part5QuestionResults() const
{
    std::vector<TBlankFill*> lines;
    for (const QPointer<QWidget>& w : FPageWidgets[pwPart5QuestionResults])
        if (auto* line = dynamic_cast<TBlankFill*>(w.data()))
            lines.push_back(line);
    return lines;
}

std::vector<TMyBlankEdit*> TExamFrame::Part5QuestionEdit() const
{
    std::vector<TMyBlankEdit*> boxes;
    for (const QPointer<QWidget>& w : FPageWidgets[pwPart5QuestionEdit])
        if (auto* box = dynamic_cast<TMyBlankEdit*>(w.data()))
            boxes.push_back(box);
    return boxes;
}

void TExamFrame::ClearPart5Questions()
{
    ClearQuestionResult();
    ::SetFillBitmap(Rectangle_Part5Question, QPixmap());
    Rectangle_Part5Question->hide();
    // The area's extent follows its content: nothing left, nothing to scroll.
    SetDesignRect(Label_ResizeScrollHeight, {0, 0, 1, 1});
    SetScrollContentHeight(VertScrollBox_Part5Question, 0);
    VertScrollBox_Part5Question->verticalScrollBar()->setValue(0);
}

void TExamFrame::SetPart5QuestionPosition()
{
    // Directly below what the preview shows; the area keeps room for a few lines.
    const int top = std::min(FPreviewBottom, Body.height() - 120);
    FitPreview(top);
    const int offset = top <= 10 ? 0 : top;
    SetDesignRect(VertScrollBox_Part5Question, {Body.x(), Body.y() + offset, Body.width(), Body.height() - offset});
    VertScrollBox_Part5Question->show();
    VertScrollBox_Part5Question->raise();
}

void TExamFrame::ShowPart5Questions(int Index, int ItemIndex)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const TeduExamPart1s* container = FState.ExamPaper->GetExamPart1s()[Index];
    if (ItemIndex < 0 || ItemIndex >= container->GeteduExamPart5().Count())
        return;
    const TeduExamPart5* item = container->GeteduExamPart5()[ItemIndex];
    const auto& questions = item->GeteduQuestions();
    QWidget* content = ScrollContent(VertScrollBox_Part5Question);
    const int areaWidth = DesignRect(VertScrollBox_Part5Question).width() - 2 * Left;

    // The one picture box shows the last question's picture that can be had.
    int pictureOf = -1;
    QPixmap picture;
    for (int q = questions.Count() - 1; q >= 0 && pictureOf < 0; --q) {
        const QString name = questions[q]->Getpicture().trimmed();
        if (name.isEmpty())
            continue;
        picture = PaperPicture(name);
        if (!picture.isNull())
            pictureOf = q;
    }

    // The blank lines, each 5 below the one before (or below the picture under it).
    int y = 0;
    int lastTop = 0, lastBottom = 0, pictureBottom = -1;
    for (int q = 0; q < questions.Count(); ++q) {
        const TeduQuestion* question = questions[q];
        const QString text = question->Getcontent();
        auto* line = new TBlankFill(content);
        line->setObjectName(QStringLiteral("Part5QuestionResult%1").arg(q + 1));
        SetTag(line, q);
        line->SetFontSize(LineFontPx);
        line->SetFontColor(TextColour);
        line->SetDefaultColor(Orange);
        line->SetOnEditChangetracking([this](TBlankFill* Sender, QLineEdit*, const QString& Typed) {
            MyEditChangeTracking(Sender, Typed);
        });
        FPageWidgets[pwPart5QuestionResults].push_back(line);
        const bool hasContent = !text.trimmed().isEmpty();
        SetDesignRect(line, {Left, hasContent ? y : 0, Part5Layout::LineWidth, 1});
        QString shown = QuestionText(question->GetorderId(), text);
        shown.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        line->SetContent(shown);
        if (!hasContent) {
            // Nothing to read or fill: the line stays hidden; the box still takes the answer.
            line->SetHintText(NoContent);
            line->hide();
        } else {
            line->show();
            lastTop = y;
            y += DesignRect(line).height();
            lastBottom = y;
            y += Part5Layout::LineGap;
        }
        if (q == pictureOf) {
            const QRect r = Part5Layout::PictureRect(picture.size(), areaWidth, y, hasContent);
            SetDesignRect(Rectangle_Part5Question, r.translated(Left, 0));
            ::SetFillBitmap(Rectangle_Part5Question, picture);
            Rectangle_Part5Question->show();
            pictureBottom = r.bottom() + 1;
            y = pictureBottom + Part5Layout::LineGap;
        }
    }

    // The answer boxes in rows under the lines and the picture.
    const int perRow = Part5Layout::BoxesPerRow(Part5Layout::LineWidth, TMyBlankEdit::BoxWidth);
    const int top = Part5Layout::GridTop(lastTop, lastBottom, pictureBottom);
    int bottom = y;
    for (int q = 0; q < questions.Count(); ++q) {
        auto* box = new TMyBlankEdit(content);
        box->setObjectName(QStringLiteral("Part5QuestionEdit%1").arg(q + 1));
        SetTag(box, q);
        box->Label1->setText(questions[q]->GetorderId());
        box->SetFontSize(LineFontPx);
        box->SetFontColor(Orange);
        box->SetOnEditChangetracking([this](TMyBlankEdit* Sender, const QString& Typed) { MyEditChangeTracking(Sender, Typed); });
        const QRect r = Part5Layout::BoxRect(q, perRow, TMyBlankEdit::BoxWidth, TMyBlankEdit::BoxHeight, top);
        SetDesignRect(box, r.translated(Left, 0));
        box->show();
        FPageWidgets[pwPart5QuestionEdit].push_back(box);
        bottom = r.bottom() + 1;
    }
    SetDesignRect(Label_ResizeScrollHeight, {0, bottom, 1, 1});
    SetScrollContentHeight(VertScrollBox_Part5Question, bottom + 10);
    VertScrollBox_Part5Question->verticalScrollBar()->setValue(0);
}

void TExamFrame::MyEditChangeTracking(QWidget* Sender, const QString& Text)
{
    const int q = Tag(Sender);
    const std::vector<TBlankFill*> lines = Part5QuestionResults();
    const std::vector<TMyBlankEdit*> boxes = Part5QuestionEdit();
    if (q < 0 || q >= int(boxes.size()))
        return;
    // Both are written without a report, so neither comes back here.
    if (q < int(lines.size())) {
        TBlankFill* line = lines[size_t(q)];
        line->SetBlankContent({Text});
        for (int b = 0; b < line->BlankCount(); ++b)
            AlignToFit(line->BlankEdit(b));
    }
    boxes[size_t(q)]->SetText(Text);
    AlignToFit(boxes[size_t(q)]->Edit1);
}

QStringList TExamFrame::Part5TypedAnswers() const
{
    QStringList typed;
    for (const TMyBlankEdit* box : Part5QuestionEdit())
        typed << box->Text();
    return typed;
}

void TExamFrame::HidePart5Lines()
{
    for (TBlankFill* line : Part5QuestionResults())
        line->hide();
}

void TExamFrame::DisplayQuestionResult(int, int PartType, int)
{
    if (PartType != ExamPartType::Retell)
        return;
    const std::vector<TBlankFill*> lines = Part5QuestionResults();
    QWidget* preview = ScrollContent(VertScrollBox_PartPreView);
    // The rows stand a text gap below the preview's last text or picture.
    Part5Layout::TPreviewBottoms bottoms;
    auto bottomOf = [](const QWidget* W) { return DesignRect(W).bottom() + 1 + 10; };
    if (!GetFillBitmap(Rectangle_PromptImage).isNull())
        bottoms.PictureBottom = bottomOf(Rectangle_PromptImage);
    if (!Text_PartPrompt->text().isEmpty())
        bottoms.PromptBottom = bottomOf(Text_PartPrompt);
    if (!Text_PartDescription->text().isEmpty())
        bottoms.DescriptionBottom = bottomOf(Text_PartDescription);
    const bool firstVisible = !lines.empty() && lines.front()->HintText() != NoContent;
    int y = Part5Layout::FirstRowTop(bottoms, firstVisible);
    // Nothing above the rows: they keep the margin the preview's texts keep.
    if (y == 0)
        y = 10;
    for (TBlankFill* line : lines) {
        const bool shown = line->HintText() != NoContent;
        line->setParent(preview);
        QRect r = DesignRect(line);
        r.moveTo(Left, y);
        SetDesignRect(line, r);
        line->SetAllowEdit(false);
        line->setVisible(shown);
        // A hidden row takes no room.
        if (shown)
            y += r.height() + Part5Layout::LineGap;
    }
    for (TMyBlankEdit* box : Part5QuestionEdit())
        box->setEnabled(false);
    // The preview now takes the whole body: the boxes would show through it, under the
    // rows that hold the same answers.
    VertScrollBox_Part5Question->hide();
    SetScrollContentHeight(VertScrollBox_PartPreView, std::max(FPreviewBottom, y + 10));
}
