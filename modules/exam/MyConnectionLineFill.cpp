// The fill-blank questions of TFrameMyConnectionLine: single (sentence lines with numbered
// blanks, filled by picking options below them) and multi (options on top, then one answer
// box per sentence line holding a set of options).

#include "MyConnectionLine.h"

#include "ExamJudges.h"
#include "ExamStyle.h"
#include "FrameKit.h"
#include "MyBlankFill_New.h"
#include "MyMultiFillBlank.h"
#include "MySortFrame.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor Hover(0x5F, 0x7F, 0xF6);

// Measures the text wrapped at Width in a rectangle about a million pixels high, so no number of
// lines is cut off, and adds 2 pixels of slack. It uses the label's current font, so the font must
// be set before the call.
int LabelHeight(const QLabel* Label, int Width)
{
    return QFontMetrics(Label->font()).boundingRect(QRect(0, 0, Width, 1 << 20), Qt::TextWordWrap, Label->text()).height() + 2;
}

} // namespace

// Rewrites each break form to one marker and splits on it: a real CR LF pair, the escape letters
// with doubled backslashes, and those with single ones. Content that already holds the marker
// splits there too, while a lone line feed does not split. Empty parts are kept, so empty content
// gives one empty line and a trailing break adds an empty last line.
QStringList TFrameMyConnectionLine::FillBlankLines(const QString& Content)
{
    const QString mark = QStringLiteral("#13#10");
    QString text = Content;
    text.replace(QStringLiteral("\r\n"), mark);
    text.replace(QStringLiteral("\\\\r\\\\n"), mark);
    text.replace(QStringLiteral("\\r\\n"), mark);
    return text.split(mark);
}

// The end point holds the label and the start point the text: "A" with "cat" gives "A. cat", and
// "A." with "cat" gives the same.
QString TFrameMyConnectionLine::OptionText(const TeduPoint& Option)
{
    const QString label = Option.GetendPoint();
    return label.contains(QLatin1Char('.')) ? label + QLatin1Char(' ') + Option.GetstartPoint()
                                            : label + QStringLiteral(". ") + Option.GetstartPoint();
}

// Deletes the widgets at once and empties the lists, so no refresh can reach a freed one.
// TextContent serves both kinds of fill blank, so each display starts here. The models keep their
// old state until the display resets them.
void TFrameMyConnectionLine::FreeFill()
{
    qDeleteAll(MyBlankFill_New);
    MyBlankFill_New.clear();
    qDeleteAll(MyMultiFillBlank);
    MyMultiFillBlank.clear();
    qDeleteAll(TextContent);
    TextContent.clear();
}

// ---- single ----------------------------------------------------------------------------------

void TFrameMyConnectionLine::DisplayFillBlank_Single(const TeduExamFillBlank& Value)
{
    FFill = &Value;
    initialTopDrawLine = GetInitialTop();
    FreeFill();
    // The line starts at LabelLeft (30), so a width of the button's x less 40 ends it 10 short of
    // the replay button. The button must already be in its place.
    const int lineWidth = DesignRect(CornerButton_Replay).x() - 40;
    QList<int> counts;
    int y = initialTopDrawLine;
    int running = 0;
    int bottom = initialTopDrawLine;
    const QStringList lines = FillBlankLines(Value.Getcontent());
    for (int k = 0; k < lines.size(); ++k) {
        auto* line = new TBlankFill_New(this, FSources);
        line->setObjectName(QStringLiteral("BlankFill_New%1").arg(k + 1));
        line->SetFontSize(LabelFontPx);
        line->SetFontFamily(ServiceFontFamily());
        // The height of 1 is a placeholder: the line's real bottom is read back after
        // DisplayContent, and the next line is placed from it. Font and width are set before the
        // content is laid out.
        SetDesignRect(line, {LabelLeft, y, lineWidth, 1});
        line->SetContent(lines[k]);
        line->DisplayContent();
        line->show();
        const auto& blanks = line->BlankArray();
        for (int s = 0; s < blanks.size(); ++s) {
            TMySortEditFrame* slot = blanks[s];
            // Blanks are numbered through all lines, not per line: after a first line with two
            // blanks, the second line's first blank has index 2 and shows tag 3. Right answers are
            // paired by this index, and a blank beyond their count gets an empty standard.
            slot->FarrayIndex = running;
            slot->SetStandard(running < Value.GetrightAnswer().Count() ? Value.GetrightAnswer()[running]->GetendPoint()
                                                                       : QString());
            slot->SetTagText(QString::number(running + 1));
            FClicks->OnClick(slot->Label_Content, [this, k, s] { SingleFillBlankMouseUp(k, s); });
            ++running;
        }
        counts << int(blanks.size());
        MyBlankFill_New << line;
        bottom = DesignRect(line).bottom() + 1;
        y = bottom + 10;
    }
    y = MyBlankFill_New.isEmpty() ? initialTopDrawLine : bottom + 30;
    const auto& options = Value.Getorigiitem();
    for (int i = 0; i < options.Count(); ++i) {
        auto* option = new QLabel(OptionText(*options[i]), this);
        option->setObjectName(QStringLiteral("TextContent%1").arg(i + 1));
        option->setTextFormat(Qt::PlainText);
        option->setWordWrap(true);
        option->setCursor(Qt::PointingHandCursor);
        QFont f(ServiceFontFamily());
        f.setPixelSize(LabelFontPx);
        option->setFont(f);
        option->setToolTip(QString());
        // The click handler passes this label to the model, so an answer is recorded as the
        // option's label and not as the text shown.
        option->setProperty("hint", options[i]->GetendPoint());
        SetTextColor(option, Qt::black);
        const int width = FMaxWidth - LabelLeft;
        const int height = LabelHeight(option, width);
        SetDesign(option, {LabelLeft, y, width, height}, LabelFontPx);
        option->show();
        FClicks->OnClick(option, [this, i] { TextContentMouseUp(i); });
        FClicks->OnHover(option, [this, option](bool In) {
            if (FAllowEdit)
                SetTextColor(option, In ? Hover : QColor(Qt::black));
        });
        TextContent << option;
        y += height + 10;
        // Takes back the gap added after the option, so the height below counts from the last
        // option's real end.
        bottom = y - 10;
    }
    SetHeight(bottom + 20);
    // The model takes its shape from the blanks just built, which lets it turn a line and slot
    // into the running index. It must be reset before the refresh, which asks it about every slot.
    FSingle.Reset(counts);
    RefreshSingle();
}

void TFrameMyConnectionLine::SingleFillBlankMouseUp(int Line, int Slot)
{
    if (!FAllowEdit)
        return;
    FSingle.Select(Line, Slot);
    RefreshSingle();
}

void TFrameMyConnectionLine::TextContentMouseUp(int Option)
{
    if (!FAllowEdit || Option < 0 || Option >= TextContent.size())
        return;
    // The click's time goes to the model along with the label. The slots are redrawn only when the
    // model reports true.
    if (FSingle.ClickOption(TextContent[Option]->property("hint").toString(), FSources.Now()))
        RefreshSingle();
}

// Copies the model's state into every slot, so handlers change only the model and then call this.
// An index without an answer reads as empty, which leaves the slot unfinished.
void TFrameMyConnectionLine::RefreshSingle()
{
    for (int k = 0; k < MyBlankFill_New.size(); ++k) {
        const auto& blanks = MyBlankFill_New[k]->BlankArray();
        for (int s = 0; s < blanks.size(); ++s) {
            TMySortEditFrame* slot = blanks[s];
            const int running = FSingle.Running(k, s);
            slot->SetText(FSingle.Shown(running));
            slot->FuserAnswerOrder = FSingle.Answers().value(running);
            slot->FsortFinish = !slot->FuserAnswerOrder.isEmpty();
            // Selection wins over content: a filled slot that is selected shows the current
            // picture, not the filled one.
            slot->SetSlotPicture(k == FSingle.SelectedLine() && s == FSingle.SelectedSlot() ? TMySortEditFrame::spCurrent
                                 : slot->FsortFinish ? TMySortEditFrame::spFilled
                                                     : TMySortEditFrame::spEmpty);
        }
    }
}

QJsonObject TFrameMyConnectionLine::GetFillBlankResult_Single(const TeduExamFillBlank& Value, bool DisplayJudgeSign)
{
    if (DisplayJudgeSign)
        for (TBlankFill_New* line : MyBlankFill_New)
            for (TMySortEditFrame* slot : line->BlankArray())
                slot->DisplayJudgeSign();
    // The leading :: picks the free judging function; without it the name would find this method
    // instead.
    return ::GetFillBlankResult_Single(Value, FSingle.Answers());
}

// ---- multi -----------------------------------------------------------------------------------

void TFrameMyConnectionLine::DisplayFillBlank_Multi(const TeduExamFillBlank& Value)
{
    FFill = &Value;
    initialTopDrawLine = GetInitialTop();
    FreeFill();
    int y = initialTopDrawLine;
    int bottom = initialTopDrawLine;
    const auto& options = Value.Getorigiitem();
    for (int i = 0; i < options.Count(); ++i) {
        auto* option = new QLabel(OptionText(*options[i]), this);
        option->setObjectName(QStringLiteral("TextContent%1").arg(i + 1));
        option->setTextFormat(Qt::PlainText);
        option->setWordWrap(true);
        option->setCursor(Qt::PointingHandCursor);
        QFont f(ServiceFontFamily());
        f.setPixelSize(LabelFontPx);
        option->setFont(f);
        option->setProperty("hint", options[i]->GetendPoint());
        SetTextColor(option, Qt::black);
        const int width = FMaxWidth - 40;
        const int height = LabelHeight(option, width);
        SetDesign(option, {LabelLeft, y, width, height}, LabelFontPx);
        option->show();
        FClicks->OnClick(option, [this, i] { MultiTextContentMouseUp(i); });
        FClicks->OnHover(option, [this, option](bool In) {
            if (FAllowEdit)
                SetTextColor(option, In ? Hover : QColor(Qt::black));
        });
        TextContent << option;
        bottom = y + height;
        y = bottom + 10;
    }
    // Lines start 30 below the last option, or 10 below the texts when there are no options.
    y = TextContent.isEmpty() ? initialTopDrawLine + 10 : bottom + 30;
    const QStringList lines = FillBlankLines(Value.Getcontent());
    QList<int> capacity;
    for (int k = 0; k < lines.size(); ++k) {
        auto* line = new TFrameMultiFillBlank(this, FSources);
        line->setObjectName(QStringLiteral("FrameMultiFillBlank%1").arg(k + 1));
        line->SetMaxWidth(FMaxWidth - 40);
        line->FArrayIndex = k;
        SetDesignRect(line, {LabelLeft, y, FMaxWidth - 40, 125});
        line->SetContent(lines[k]);
        // Each line is asked for as many slots as there are options. The model's capacity is then
        // read back from the line's own count, so the two agree.
        line->SetCount(int(options.Count()));
        line->SetTagText(QString::number(k + 1));
        line->SetAllowEdit(FAllowEdit);
        line->OnBoxClick = [this, k] { MultiFillBlankFrameClick(k); };
        line->OnLabelClick = [this, k](int Slot) {
            // The mark's slot is stored before the line is selected, because selecting it redraws
            // the lines and that redraw shows the mark.
            FMultiClearShown[k] = Slot;
            MultiFillBlankFrameClick(k);
        };
        line->OnClearClick = [this, k](int Slot) {
            if (!FAllowEdit)
                return;
            FMulti.Clear(k, Slot);
            // Drops the clear mark together with the answer, so the redraw does not leave it on
            // the slot just cleared.
            FMultiClearShown[k] = -1;
            RefreshMulti();
        };
        line->show();
        capacity << line->Count();
        MyMultiFillBlank << line;
        bottom = DesignRect(line).bottom() + 1;
        y = bottom + 27;
    }
    // The click handlers index this list directly, so it needs one entry per line before a click
    // can arrive.
    FMultiClearShown = QList<int>(lines.size(), -1);
    SetHeight(bottom + 40);
    FMulti.Reset(capacity);
    RefreshMulti();
}

void TFrameMyConnectionLine::MultiFillBlankFrameClick(int Line)
{
    if (!FAllowEdit)
        return;
    // Only the selection changes here; a clear mark already showing on a line stays.
    FMulti.SelectLine(Line);
    RefreshMulti();
}

void TFrameMyConnectionLine::MultiTextContentMouseUp(int Option)
{
    if (!FAllowEdit || Option < 0 || Option >= TextContent.size())
        return;
    // No line is passed, because the model itself keeps the selected one.
    if (FMulti.ClickOption(TextContent[Option]->property("hint").toString()))
        RefreshMulti();
}

void TFrameMyConnectionLine::RefreshMulti()
{
    for (int k = 0; k < MyMultiFillBlank.size(); ++k) {
        TFrameMultiFillBlank* line = MyMultiFillBlank[k];
        line->SetSelected(k == FMulti.SelectedLine());
        line->ShowAnswers(FMulti.Answers(k), FMultiClearShown.value(k, -1));
        line->Fcurrent = FMulti.FillResult(k);
    }
}

QJsonObject TFrameMyConnectionLine::GetFillBlankResult_Multi(const TeduExamFillBlank& Value, bool DisplayJudgeSign)
{
    // The result is built even without marks, and it supplies the standards for them: the detail
    // entry at index k belongs to line k. A line without an entry gets an empty standard, since
    // reading past the array's end yields an undefined value.
    const QJsonObject result = ::GetFillBlankResult_Multi(Value, FMulti.LineAnswers());
    if (DisplayJudgeSign) {
        const QJsonArray detail = result.value(QStringLiteral("displayDetail")).toArray();
        for (int k = 0; k < MyMultiFillBlank.size(); ++k)
            MyMultiFillBlank[k]->DisplayJudgeSign(detail.at(k).toObject().value(QStringLiteral("standard")).toString(),
                                                  FMulti.FillResult(k));
    }
    return result;
}
