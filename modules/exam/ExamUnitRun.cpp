// The exam frame's side of the spoken run: the part pages the runners fill (titles, the
// passage, the preview with its description, prompt, picture and question list, the
// type-2 question with its answers, the type-3 question), their placement, the hint on
// a part title that does not fit, the repaint requests of scrolled areas, and the result
// page's buttons and the listening result box. The run itself is TExamRunner.

#include "ExamUnit.h"

#include "ExamRunOrder.h"
#include "ExamScoreViewUnit.h"
#include "ExamSpokenScores.h"
#include "ExamStyle.h"
#include "FrameKit.h"
#include "JsonText.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>

namespace {

// The preview area and the question areas share the part panels' body.
const QRect Body(24, 54, 908, 420);
// The texts of the preview and the question areas.
constexpr int TextPx = 16;
// Texts start at x 10, so they end at 880 inside the 908-wide body.
constexpr int TextWidth = 870;
// The width a question is measured at must be the width its label gets, or the wrapping differs
// and the height no longer fits.
constexpr int QuestionWidth = 784;
// A prompt picture higher than this is shown this high.
constexpr int PictureMaxHeight = 200;
// A scroll by more than this asks the host to repaint.
constexpr int ScrollRepaintStep = 10;

// Height a word-wrapped text needs at this width, never less than one line, so an empty text still
// gets a line's height. Pass the size and weight the label is drawn with; a bold text measured as
// plain can wrap to more lines than it was given room for.
int TextHeight(const QString& Text, int Width, int Px, bool Bold = false)
{
    QFont f(ServiceFontFamily());
    f.setPixelSize(Px);
    f.setBold(Bold);
    const QFontMetrics m(f);
    if (Text.isEmpty())
        return m.lineSpacing();
    return std::max(m.lineSpacing(),
                    m.boundingRect(QRect(0, 0, Width, 1 << 20), Qt::TextWordWrap, Text).height() + 2);
}

// A picture at most PictureMaxHeight high, its width scaled alike.
QSize PreviewSize(const QSize& Picture)
{
    // Past this test the height is above PictureMaxHeight, so the division below cannot be by
    // zero. Example: 400 x 300 becomes 266 x 200, while 900 x 150 stays as it is.
    if (Picture.height() <= PictureMaxHeight || Picture.height() <= 0)
        return Picture;
    return {std::max(1, Picture.width() * PictureMaxHeight / Picture.height()), PictureMaxHeight};
}

} // namespace

// FSteps, FJudging and FRejudge are dereferenced here, so they must exist before this call.
void TExamFrame::MakeRunner()
{
    // Made before the runner, which is handed *FSubmit. The transfers are looked up at each use
    // rather than now, so FTransfers need only be set by the time the submit asks for them.
    FSubmit = std::make_unique<TExamSubmit>(FState, FPorts, FDispatch, [this]() -> TExamTransfers& { return *FTransfers; });
    FRunner = std::make_unique<TExamRunner>(FState, FPorts, *FSteps, *FJudging, *FRejudge, *FSubmit,
                                            static_cast<IExamRunnerView&>(*this));
    // The typed part is run by this frame's own method; the runner calls back here for it.
    FRunner->SetTypeRunner(ExamPartType::Typed,
                           [this](int Index, const QList<int>& Items) { StartExam_Part6_NoPreview(Index, Items); });
}

void TExamFrame::WireRunPages()
{
    // A part title too long for its place shows whole in a hint.
    FClicks->OnHover(Text_PartTitle, [this](bool In) {
        // The width is compared at the moment of hovering, so a title changed later needs no new
        // wiring. Leaving hides the hint whether or not one was shown.
        if (!FCustomHint)
            return;
        if (!In) {
            FCustomHint->Hide();
            return;
        }
        if (Text_PartTitle->fontMetrics().horizontalAdvance(Text_PartTitle->text()) > Text_PartTitle->width())
            FCustomHint->ShowHint(Text_PartTitle->text(), 3);
    });
    // The passage can be marked while it is read.
    Memo_Part1Content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QScrollArea* box : {VertScrollBox_PartPreView, VertScrollBox_Part2Question, VertScrollBox_Part5Question})
        WatchScroll(box);
}

// Asks for a repaint once the bar has moved more than ScrollRepaintStep from where it stood at the
// last request, not from its previous value. Small steps therefore add up: from 0, the values 4
// and 8 ask for nothing and 12 does. Setting the bar from code counts as well.
void TExamFrame::WatchScroll(QScrollArea* Box)
{
    connect(Box->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, Box](int Value) {
        // A box not seen before starts at 0, the top.
        int& last = FScrollValues[Box];
        if (std::abs(Value - last) <= ScrollRepaintStep)
            return;
        last = Value;
        SendMainUpdated();
    });
}

// Loads a picture of the current paper. A blank entry, no paper, no bytes and unreadable bytes all
// give a null pixmap, so callers test isNull() and lay out without a picture. Only unreadable
// bytes are logged here.
QPixmap TExamFrame::PaperPicture(const QString& Entry)
{
    QPixmap picture;
    if (Entry.trimmed().isEmpty() || !FTransfers || !FState.ExamPaper)
        return picture;
    const QByteArray bytes = FTransfers->GetPictureBytePackage(FState.ExamPaper->GetpaperFile(), Entry);
    if (!bytes.isEmpty() && !picture.loadFromData(bytes))
        procSaveLog(QStringLiteral("error:exam picture not readable: ") + Entry);
    return picture;
}

// Limits the width as PreviewSize limits the height: 1200 x 900 with a maximum of 600 becomes 600
// x 450. The height stays at least 1 for very flat pictures.
QSize TExamFrame::ResetPictureSize(const QSize& Picture, int MaxWidth)
{
    if (Picture.width() <= MaxWidth || Picture.width() <= 0)
        return Picture;
    return {MaxWidth, std::max(1, Picture.height() * MaxWidth / Picture.width())};
}

// ---- a run's pages -------------------------------------------------------------------------

void TExamFrame::ClearRun()
{
    Rectangle_RepeatControl_AllDisplay->hide();
    ClearPartDescriptionList();
    ClearStandardDisplayList();
}

// The shared title goes for each type; a type without a case below loses nothing else.
void TExamFrame::ClearRunTitles(int PartType)
{
    Text_PartTitle->clear();
    switch (PartType) {
    case ExamPartType::Choice:
        Text_Part2Title->clear();
        break;
    case ExamPartType::Answer:
        Text_Part3Title->clear();
        Text_Part3Question->clear();
        ::SetFillBitmap(Rectangle_Part3QuestionImage, QPixmap());
        Rectangle_Part3QuestionImage->hide();
        break;
    case ExamPartType::Composition:
        Text_Part4Title->clear();
        break;
    case ExamPartType::Retell:
        Text_Part5Title->clear();
        break;
    default:
        break;
    }
}

void TExamFrame::SetNotice(const QString& Text)
{
    Label_ExamNotice->setText(Text);
}

void TExamFrame::SetPartTitle(const QString& Text)
{
    Text_PartTitle->setText(Text);
}

void TExamFrame::SetItemTitle(int PartType, const QString& Text)
{
    QLabel* const titles[] = {Text_Part1Title, Text_Part2Title, Text_Part3Title, Text_Part4Title, Text_Part5Title};
    // Part types count from 1 and the array from 0, so type 3 sets titles[2]. Other types, such as
    // the typed part when it lies outside 1 to 5, have no title here and are ignored.
    if (PartType >= 1 && PartType <= 5)
        titles[PartType - 1]->setText(Text);
}

void TExamFrame::SetMemo(const QString& Text)
{
    Memo_Part1Content->setText(Text);
}

void TExamFrame::ShowContainerDescription(int, const QString& Description)
{
    Text_PartDescription->setText(Description);
    Text_PartPrompt->clear();
    ::SetFillBitmap(Rectangle_PromptImage, QPixmap());
    ClearQuestionPreview();
    // Runs for an empty description too: FPreviewBottom must drop back to 10, or the next question
    // would be placed below texts that are gone.
    LayoutPreview();
    if (Description.isEmpty())
        return;
    SetDesignRect(VertScrollBox_PartPreView, Body);
    VertScrollBox_PartPreView->show();
    VertScrollBox_PartPreView->raise();
}

// ---- the preview -----------------------------------------------------------------------------

int TExamFrame::LayoutPreview()
{
    int y = 10;
    for (QLabel* text : {Text_PartDescription, Text_PartPrompt}) {
        if (text->text().isEmpty()) {
            text->hide();
            continue;
        }
        const int height = TextHeight(text->text(), TextWidth, TextPx);
        SetDesignRect(text, {10, y, TextWidth, height});
        text->show();
        y += height + 10;
    }
    const QPixmap picture = GetFillBitmap(Rectangle_PromptImage);
    if (!picture.isNull()) {
        const QSize size = PreviewSize(picture.size());
        // Only the box's width matters here, and FitPreview changes just its height, so the
        // picture is centred correctly even before the box is set back to the full body.
        const int width = DesignRect(VertScrollBox_PartPreView).width() - 10;
        SetDesignRect(Rectangle_PromptImage, {std::max(0, (width - size.width()) / 2), y, size.width(), size.height()});
        Rectangle_PromptImage->show();
        y += size.height() + 10;
    } else {
        Rectangle_PromptImage->hide();
    }
    FPreviewBottom = y;
    SetScrollContentHeight(VertScrollBox_PartPreView, y);
    return y;
}

void TExamFrame::PartPreview(const QString& Description, const QString& Prompt, const QString& Picture)
{
    // The question list hangs below the old texts, so it goes before they are replaced.
    // QuestionPreview may be called only after this layout, as it starts from the new
    // FPreviewBottom.
    ClearQuestionPreview();
    Text_PartDescription->setText(Description);
    Text_PartPrompt->setText(Prompt);
    ::SetFillBitmap(Rectangle_PromptImage, PaperPicture(Picture));
    LayoutPreview();
    SetDesignRect(VertScrollBox_PartPreView, Body);
    // The bar may still stand where the previous item left it.
    VertScrollBox_PartPreView->verticalScrollBar()->setValue(0);
    VertScrollBox_PartPreView->show();
    VertScrollBox_PartPreView->raise();
}

void TExamFrame::QuestionPreview(int Index, int PartType, int ItemIndex)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const TeduExamPart1s* container = FState.ExamPaper->GetExamPart1s()[Index];
    // Stays null for a part type without a question list here or an item index past the end;
    // nothing is then added.
    const TOwnedList<TeduQuestion>* questions = nullptr;
    if (PartType == ExamPartType::Choice && ItemIndex < container->GeteduExamPart2().Count())
        questions = &container->GeteduExamPart2()[ItemIndex]->GeteduQuestions();
    else if (PartType == ExamPartType::Answer && ItemIndex < container->GeteduExamPart3().Count())
        questions = &container->GeteduExamPart3()[ItemIndex]->GeteduQuestions();
    else if (PartType == ExamPartType::Retell && ItemIndex < container->GeteduExamPart5().Count())
        questions = &container->GeteduExamPart5()[ItemIndex]->GeteduQuestions();
    if (!questions || ItemIndex < 0)
        return;
    QWidget* content = ScrollContent(VertScrollBox_PartPreView);
    // A local copy: FPreviewBottom keeps marking the end of the texts and picture, so the list can
    // be removed again and the question is placed without counting it.
    int y = FPreviewBottom;
    int n = 0;
    for (const TeduQuestion* q : *questions) {
        QString text = QuestionText(q->GetorderId(), q->Getcontent().trimmed());
        // The content can hold a line break spelled out as backslash letters; these become real
        // breaks before the height is measured.
        text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        auto* label = new QLabel(text, content);
        label->setObjectName(QStringLiteral("Label_QuestionPreview%1").arg(++n));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont f(ServiceFontFamily());
        f.setBold(true);
        label->setFont(f);
        SetTextColor(label, QColor(0xF6, 0x81, 0x00));
        // Same size and weight as the label gets. A question 20 high at y 60 puts the next piece
        // at 85.
        const int height = TextHeight(text, QuestionWidth, 14, true);
        SetDesign(label, {10, y, QuestionWidth, height}, 14);
        label->show();
        FPageWidgets[pwQuestionContentPreview].push_back(label);
        y += height + 5;
        if (PartType != ExamPartType::Answer)
            continue;
        const QPixmap picture = PaperPicture(q->Getpicture());
        if (picture.isNull())
            continue;
        // A quarter of its width beside the list.
        const QSize size(std::max(1, picture.width() / 4), std::max(1, picture.height() / 4));
        // Shares its question's number: the picture of question 3 ends in 3 even when questions 1
        // and 2 have none.
        auto* image = MakePicture(QStringLiteral("Rectangle_QuestionPicturePreview%1").arg(n), content,
                                  {10, y, size.width(), size.height()});
        ::SetFillBitmap(image, picture);
        image->show();
        FPageWidgets[pwQuestionPicturePreview].push_back(image);
        y += size.height() + 5;
    }
    SetScrollContentHeight(VertScrollBox_PartPreView, y + 5);
}

// Drops the list and takes back the scroll height it added; description, prompt and picture stay.
void TExamFrame::RemoveQuestionPreview()
{
    ClearQuestionPreview();
    SetScrollContentHeight(VertScrollBox_PartPreView, FPreviewBottom);
}

void TExamFrame::FitPreview(int Bottom)
{
    // Nothing to show above the question: the question has the whole body.
    if (Bottom <= 10) {
        VertScrollBox_PartPreView->hide();
        return;
    }
    QRect r = Body;
    // A preview taller than this keeps its full content height and is scrolled within the box.
    r.setHeight(std::min(Body.height(), Bottom));
    SetDesignRect(VertScrollBox_PartPreView, r);
    VertScrollBox_PartPreView->show();
}

// ---- the questions ---------------------------------------------------------------------------------

void TExamFrame::SetPart2QuestionPosition()
{
    // The preview gets at most 300 of the 420, leaving the question at least 120. FPreviewBottom
    // 200 puts the question area at y 254 with height 220; an empty preview gives it the whole
    // body. LayoutPreview must have run for the current item.
    const int top = std::min(FPreviewBottom, Body.height() - 120);
    FitPreview(top);
    const int offset = top <= 10 ? 0 : top;
    SetDesignRect(VertScrollBox_Part2Question, {Body.x(), Body.y() + offset, Body.width(), Body.height() - offset});
    VertScrollBox_Part2Question->show();
    VertScrollBox_Part2Question->raise();
}

// Pictures are emptied as well as hidden, so an old one cannot come back when the box is next
// shown. Other part types have nothing to clear here.
void TExamFrame::ClearPartQuestion(int PartType)
{
    if (PartType == ExamPartType::Choice) {
        ClearQuestion();
        ::SetFillBitmap(Rectangle_Part2QuestionImage, QPixmap());
        Rectangle_Part2QuestionImage->hide();
    } else if (PartType == ExamPartType::Answer) {
        Text_Part3Question->clear();
        ::SetFillBitmap(Rectangle_Part3QuestionImage, QPixmap());
        Rectangle_Part3QuestionImage->hide();
    }
}

void TExamFrame::ShowPart2Question(const QString& Text, const QString& Picture, const QStringList& Answers)
{
    Text_Part2Question->setText(Text);
    const int textHeight = TextHeight(Text, QuestionWidth, TextPx);
    SetDesignRect(Text_Part2Question, {10, 10, QuestionWidth, textHeight});
    int y = 10 + textHeight + 10;
    const QPixmap picture = PaperPicture(Picture);
    if (!picture.isNull()) {
        // Width first, then height: 1200 x 900 becomes 600 x 450 and then 266 x 200.
        const QSize size = PreviewSize(ResetPictureSize(picture.size(), 600));
        SetDesignRect(Rectangle_Part2QuestionImage, {30, y, size.width(), size.height()});
        ::SetFillBitmap(Rectangle_Part2QuestionImage, picture);
        Rectangle_Part2QuestionImage->show();
        y += size.height() + 10;
    } else {
        SetDesignRect(Rectangle_Part2QuestionImage, {210, 0, 200, 200});
        Rectangle_Part2QuestionImage->hide();
    }
    // There are five answer labels, reused for each question. Those without an answer are emptied
    // and hidden so that the previous question's text does not remain; answers past the fifth are
    // not shown.
    for (int i = 0; i < 5; ++i) {
        QLabel* answer = Text_PartAnswer[i];
        if (i >= Answers.size()) {
            answer->clear();
            answer->hide();
            continue;
        }
        answer->setText(Answers[i]);
        const int height = TextHeight(Answers[i], 850, TextPx);
        SetDesignRect(answer, {30, y, 850, height});
        answer->show();
        y += height + 5;
    }
    // The backing follows the last answer, so it is resized only after all heights are known.
    QRect area = DesignRect(Rectangle_Part2Question);
    area.setHeight(y + 5);
    SetDesignRect(Rectangle_Part2Question, area);
    SetScrollContentHeight(VertScrollBox_Part2Question, y + 10);
    VertScrollBox_Part2Question->verticalScrollBar()->setValue(0);
    VertScrollBox_Part2Question->show();
    VertScrollBox_Part2Question->raise();
}

void TExamFrame::DisplayPart3Question(const QString& Text, const QString& Picture)
{
    // The same split as SetPart2QuestionPosition, but the question is placed straight on the page
    // instead of in a scroll box, hence the Body offsets. A preview bottom of 100 puts the text at
    // 54 + 100 + 10 = 164.
    const int previewBottom = std::min(FPreviewBottom, Body.height() - 120);
    FitPreview(previewBottom);
    // Below the prompt and its picture, or high on the page when there is none.
    const int top = previewBottom <= 10 ? 72 : Body.y() + previewBottom + 10;
    // In line with the preview's texts.
    const int textHeight = TextHeight(Text, Body.width() - 20, TextPx);
    Text_Part3Question->setText(Text);
    SetDesignRect(Text_Part3Question, {Body.x() + 10, top, Body.width() - 20, textHeight});
    Text_Part3Question->show();
    Text_Part3Question->raise();
    const QPixmap picture = PaperPicture(Picture);
    if (picture.isNull()) {
        Rectangle_Part3QuestionImage->hide();
        return;
    }
    QSize size = PreviewSize(picture.size());
    // What is left of the body under the text. With top 364 and a text 30 high, 473 - 404 leaves
    // 69, and a 300 x 200 picture shrinks to 103 x 69. When 40 or less is left the picture keeps
    // its size and runs past the body instead of becoming a sliver.
    const int room = Body.bottom() - (top + textHeight + 10);
    if (size.height() > room && room > 40)
        size = QSize(std::max(1, size.width() * room / size.height()), room);
    SetDesignRect(Rectangle_Part3QuestionImage,
                  {Body.x() + (Body.width() - size.width()) / 2, top + textHeight + 10, size.width(), size.height()});
    ::SetFillBitmap(Rectangle_Part3QuestionImage, picture);
    Rectangle_Part3QuestionImage->show();
    Rectangle_Part3QuestionImage->raise();
}

// ---- the end of a run ----------------------------------------------------------------------------

void TExamFrame::SetRepeatVisible(bool Visible)
{
    CornerButton_Repeat->setVisible(Visible);
}

void TExamFrame::ShowResultButtons()
{
    Layout_Button->show();
    Layout_Button->raise();
}

void TExamFrame::ShowListenResult(double TrueScore, double Score)
{
    Text_ListenTotalScore_AllDisplay->clear();
    Rectangle_ExamListenResultBackLevel1->show();
    Rectangle_ExamListenResultBackLevel1->raise();
    Rectangle_ListenScoreBack_AllDisplay->hide();
    Label_ListenExamPaperScore->setText(GeneralNumberText(TrueScore));
    Label_ListenPercentScore->setText(GeneralNumberText(Score));
    PlayScoreAni(Rectangle_ListenAnimationBack, Score);
    // The bar appears with both buttons hidden; a later call with Buttons set brings them up.
    ShowListenRepeatBar(false, false);
}

void TExamFrame::ShowListenRepeatBar(bool Buttons, bool Repeat)
{
    Rectangle_RepeatControl_AllDisplay->show();
    CornerButton_Other_AllDisplay->setVisible(Buttons);
    // Repeat counts only together with Buttons; alone it shows nothing.
    CornerButton_Repeat_AllDisplay->setVisible(Buttons && Repeat);
}
