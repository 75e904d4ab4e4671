// The exam frame's listening page: the listening parts laid out in their three forms
// (an old-format paper, one item of a paper, everything of a paper on one page) with the
// tags the answer handlers read, the option clicks, the marks, the replay controls, the
// one page's headers, correct-answer frames and objective widgets, and the frame as the
// page of the listening runs (TExamListenRun).

#include "ExamUnit.h"

#include "ExamJudges.h"
#include "ExamKeys.h"
#include "ExamRunOrder.h"
#include "ExamStyle.h"
#include "FramePartTypeContent.h"
#include "FrameKit.h"
#include "FrameStandardDisplay.h"
#include "MyConnectionLine.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QButtonGroup>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QJsonObject>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// The page's content is as wide as its scroll box less the scroll bar.
constexpr int PanelWidth = 938;
// Besides sizing the buttons, these two shape the layout: part titles leave the width free at the
// right, and a sub-part with audio gets a title line at least this high.
constexpr int ReplayWidth = 40;
constexpr int ReplayHeight = 19;
constexpr int SubPartIndent = 36;
// Question pictures fill a square of this side whatever their own proportions, unlike the pictures
// of parts and sub-parts, which go through FitPicture.
constexpr int QuestionPicture = 150;
constexpr int QuestionPictureX = 115;
constexpr int OptionPicture = 100;
const QString ReplayText = QStringLiteral("重听");
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

// Measuring and drawing both use this font. If a label were drawn with another one, its text would
// no longer fit the height computed for it.
QFont ListenFont(int Px, bool Bold = false)
{
    QFont f(ServiceFontFamily());
    f.setPixelSize(Px);
    f.setBold(Bold);
    return f;
}

// Measures the text on one line in regular weight, without wrapping, so the result can be wider
// than the page.
int TextWidth(const QString& Text, int Px)
{
    return QFontMetrics(ListenFont(Px)).horizontalAdvance(Text);
}

// A wrapped label Width wide at (X, Y), as high as its text.
QLabel* WrappedLabel(const QString& Name, const QString& Text, QWidget* Parent, int X, int Y, int Width, int Px,
                     bool Bold = false)
{
    QFontMetrics m(ListenFont(Px, Bold));
    // Empty text gets height 0 and so takes no room. The bound of 1 << 20 leaves the height
    // practically open, so that Width alone decides the wrapping. A measured 16 with 2 to spare
    // gives 18, but with a line spacing of 19 the label is 19 high.
    const int height = Text.isEmpty() ? 0
                                      : std::max(m.lineSpacing(), m.boundingRect(QRect(0, 0, Width, 1 << 20),
                                                                                 Qt::TextWordWrap, Text)
                                                                          .height() +
                                                                      2);
    QLabel* label = MakeLabel(Name, Text, Parent, QRect(X, Y, Width, height), Px);
    label->setFont(ListenFont(Px, Bold));
    SetDesignFont(label, Px);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* SmallLabel(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, int Px, bool Bold)
{
    QLabel* label = MakeLabel(Name, Text, Parent, Rect, Px);
    label->setFont(ListenFont(Px, Bold));
    SetDesignFont(label, Px);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The first row below the widget, one more than QRect::bottom(). A picture frame of height 0 at y
// 35 therefore gives 35, which is how absent pictures take up no space of their own.
int Bottom(const QWidget* W)
{
    const QRect r = DesignRect(W);
    return r.y() + r.height();
}

// The option's text: "A." + content, the dot added when the letter has none.
QString OptionText(const QString& SerialNo, const QString& Content)
{
    // Both "A" and "A." before "apple" give "A.apple".
    return SerialNo.endsWith(QLatin1Char('.')) ? SerialNo + Content : SerialNo + QLatin1Char('.') + Content;
}

// A picture no wider than Width, its height scaled alike.
QSize FitPicture(const QSize& Size, int Width)
{
    // Smaller pictures are never enlarged, and an empty size comes back unchanged before the
    // division below.
    if (Size.width() <= Width || Size.width() <= 0)
        return Size;
    // A picture of 1876 by 600 becomes 938 by 300. The lower limit of 1 matters for very flat
    // ones: 2000 by 1 would otherwise be rounded down to height 0.
    return {Width, std::max(1, Size.height() * Width / Size.width())};
}

// An ordering item's right order: its labels one after the other, without dots.
QString SortStandard(const TeduExamSort& Item)
{
    // End labels "B.", "A.", "C." give "BAC". The dots are removed from the joined string, so one
    // inside a label goes as well.
    QString out;
    for (const TeduPoint* p : Item.GetrightAnswer())
        out += p->GetendPoint();
    return out.remove(QLatin1Char('.'));
}

// A fill-blank item's answers: "1.A、2.C" in blank order (the labels keep their dots).
QString FillBlankStandard(const TeduExamFillBlank& Item)
{
    QStringList out;
    for (const TeduPoint* p : Item.GetrightAnswer())
        out << p->GetstartPoint() + QLatin1Char('.') + p->GetendPoint();
    return out.join(QStringLiteral("、"));
}

// ExamUnitItems.cpp has its own copy of this helper in its unnamed namespace, so a changed rule
// has to be made in both.
QString Shown(QString Text)
{
    Text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return Text;
}

} // namespace

// Joins the frame to its listening run, with the frame itself as the view. FSteps, FRunner and the
// countdown label are used straight away and must exist before this call.
void TExamFrame::MakeListenRun()
{
    FListenRun = std::make_unique<TExamListenRun>(FState, FPorts, *FSteps, FDispatch, static_cast<IExamListenView&>(*this));
    // The lambda holds the bare frame pointer, so the runner must not call it after the frame is
    // gone.
    FRunner->SetListenRunner([this] { StartListenExam_AllDisplay(); });
    Opacity_ListenStartDownCount = new QGraphicsOpacityEffect(Text_ListenStartDownCount);
    Opacity_ListenStartDownCount->setOpacity(1);
    Text_ListenStartDownCount->setGraphicsEffect(Opacity_ListenStartDownCount);
    // Fades the countdown from full to nothing in a second and starts again, without end, until
    // SetStartBlink stops it. The label owns the opacity effect; the animation belongs to the
    // frame.
    FloatAnimation_Listen = new QPropertyAnimation(Opacity_ListenStartDownCount, "opacity", this);
    FloatAnimation_Listen->setObjectName(QStringLiteral("FloatAnimation_Listen"));
    FloatAnimation_Listen->setStartValue(1.0);
    FloatAnimation_Listen->setEndValue(0.0);
    FloatAnimation_Listen->setDuration(1000);
    FloatAnimation_Listen->setLoopCount(-1);
}

// ---- the layout ------------------------------------------------------------------------------

QPixmap TExamFrame::ListenPicture(const QString& Value, TListenLayout Mode)
{
    // A null picture means there is nothing to draw. BuildListenParts tests for that and then
    // leaves the picture frame without a bitmap.
    QPixmap picture;
    if (Value.trimmed().isEmpty())
        return picture;
    if (Mode != TListenLayout::Paper)
        return PaperPicture(Value.trimmed());
    // An old-format paper's pictures are fetched into tmp/ on first use (not once the
    // exam was left).
    const QString cached = TExamListenRun::LocalListenAudio(Value.trimmed());
    // The local copy comes first, under the path LocalListenAudio gives, which serves pictures
    // here too. A fetch happens when that file is missing, the exam has not been stopped and a
    // transfer object exists.
    QString file = QFile::exists(cached) ? cached : QString();
    if (file.isEmpty() && !FState.bStop && FTransfers)
        file = FTransfers->ListenPicture(Value.trimmed());
    // A file that will not load is logged and the picture stays null, so the rest of the page is
    // still built.
    if (!file.isEmpty() && !picture.load(file))
        procSaveLog(QStringLiteral("error:exam listening picture not readable: ") + Value);
    return picture;
}

// Lays the parts out from top to bottom, each in a panel with positions relative to that panel. It
// adds to FDisplayListen without emptying it, so a caller that wants a fresh page clears first,
// while the one-page form calls it container after container.
void TExamFrame::BuildListenParts(const std::vector<const TeduListenPart*>& Parts, TListenLayout Mode, int Top)
{
    QWidget* content = ScrollContent(VertScrollBox_Listen);
    const bool all = Mode == TListenLayout::AllDisplay;
    // Top counts for the two forms other than AllDisplay, which takes its position from the shared
    // cursor in FState instead.
    int nextTop = Top;
    for (int p = 0; p < int(Parts.size()); ++p) {
        const TeduListenPart& part = *Parts[p];
        // The index in the whole page's list, not in Parts. If one container brought parts 0 and
        // 1, the first part of the next one is 2 although p is 0 again, so the tags stay distinct
        // across the page.
        const int shownIndex = int(FDisplayListen.size());
        FDisplayListen.push_back({});
        // References into lists that are still growing, here and in the two inner loops. They hold
        // because nothing is added to the same list until the reference is no longer used; a
        // second push_back in between could leave one dangling.
        TDisplayListenPart& shown = FDisplayListen.back();
        // The address of the paper's part, not a copy. DisplayPartOf compares it later, so the
        // part must stay in place for as long as the page shows it.
        shown.Part = &part;
        // The one page shares its cursor with headers, objective widgets and answer frames, so it
        // is read afresh for each part.
        const int y = all ? int(FState.curTop_AllDisplay) : nextTop;
        shown.Panel = MakePanel(QStringLiteral("Layout_ListenPart%1").arg(shownIndex), content, {0, y, PanelWidth, 0});
        FPageWidgets[pwDisplayListen].push_back(shown.Panel);
        if (all)
            shown.Panel->setProperty("tag", part.Getguid());

        // The part heading: one item per page puts it into the page title while that is
        // empty.
        QString heading = part.GetserialNo() + part.Getcontent();
        if (Mode == TListenLayout::Item && Text_PartTitle->text().isEmpty()) {
            Text_PartTitle->setText(Shown(heading));
            // Emptied so that the same heading does not appear twice; the label made from it then
            // has height 0. A second part finds the page title filled and keeps its heading in its
            // own panel.
            heading.clear();
        }
        shown.Title = WrappedLabel(QStringLiteral("Label_ListenPartTitle"), Shown(heading), shown.Panel, 0, 10,
                                   PanelWidth - ReplayWidth - 10, all ? 14 : 16, !all);
        shown.Replay = MakeButton(QStringLiteral("CornerButton_PartReplay"), ReplayText, shown.Panel,
                                  {PanelWidth - ReplayWidth, 12, ReplayWidth, ReplayHeight}, 12);
        SetStyleLookup(shown.Replay, ExamLook::HallButton);
        // Replays stay hidden during the run; ShowListenReplays brings out those that have audio.
        shown.Replay->hide();
        if (all) {
            // On the one page the button carries the audio itself, in the other forms the part's
            // index in FDisplayListen. The two click handlers read these different values and
            // cannot be exchanged.
            shown.Replay->setProperty("hint", part.Getvoice());
            // The lambda copies the button's pointer, because the shown entry it comes from may
            // move when the list grows.
            QPushButton* replay = shown.Replay;
            connect(replay, &QPushButton::clicked, this, [this, replay] { PartRePlayButtonUp_AllDisplay(replay); });
        } else {
            SetTag(shown.Replay, shownIndex);
            QPushButton* replay = shown.Replay;
            connect(replay, &QPushButton::clicked, this, [this, replay] { PartRePlayButtonUp(replay); });
        }
        int top = Bottom(shown.Title);
        // Starts with no size and gets one when there is a bitmap. With the title ending at 30 the
        // frame sits at 35, and without a picture the content goes on at 45.
        shown.Picture = MakePicture(QStringLiteral("Rectangle_ListenPartPicture"), shown.Panel, {0, top + 5, 0, 0});
        const QPixmap partPicture = ListenPicture(part.Getpicture(), Mode);
        if (!partPicture.isNull()) {
            shown.Picture->SetFillBitmap(partPicture);
            SetDesignRect(shown.Picture, QRect(QPoint(0, top + 5), FitPicture(partPicture.size(), PanelWidth)));
        }
        top = Bottom(shown.Picture) + 10;
        // The height for a part without questions; each question below moves it on to its own end.
        int panelHeight = top;

        for (int s = 0; s < part.GetSubParts().Count(); ++s) {
            const TeduListenSubPart& sub = *part.GetSubParts()[s];
            shown.SubParts.push_back({});
            TDisplayListenSubPart& shownSub = shown.SubParts.back();
            // The title and the replay button carry the same tag, and SubPartRePlayButtonUp passes
            // it on to the run as text.
            const QString subTag = ExamListenTag::SubPart(shownIndex, s);
            shownSub.Title = WrappedLabel(QStringLiteral("Label_ListenSubPartTitle"), Shown(sub.GetserialNo() + sub.Getcontent()),
                                          shown.Panel, SubPartIndent, top, PanelWidth - SubPartIndent, 14);
            shownSub.Title->setProperty("tag", subTag);
            // A sub-part with audio gets its replay control beside the title at the end:
            // the title keeps a line for it even when it has no text.
            if (!sub.Getvoice().trimmed().isEmpty() && DesignRect(shownSub.Title).height() < ReplayHeight) {
                QRect r = DesignRect(shownSub.Title);
                r.setHeight(ReplayHeight);
                SetDesignRect(shownSub.Title, r);
            }
            top = Bottom(shownSub.Title) + 5;
            // A provisional place that takes no room in the layout. ShowListenReplays moves the
            // button next to the title before showing it.
            shownSub.Replay = MakeButton(QStringLiteral("CornerButton_SubPartReplay"), ReplayText, shown.Panel,
                                         {0, top, ReplayWidth, ReplayHeight}, 12);
            SetStyleLookup(shownSub.Replay, ExamLook::HallButton);
            shownSub.Replay->setProperty("tag", subTag);
            shownSub.Replay->hide();
            QPushButton* subReplay = shownSub.Replay;
            connect(subReplay, &QPushButton::clicked, this, [this, subReplay] { SubPartRePlayButtonUp(subReplay); });
            shownSub.Picture = MakePicture(QStringLiteral("Rectangle_ListenSubPartPicture"), shown.Panel, {0, top, 0, 0});
            const QPixmap subPicture = ListenPicture(sub.Getpicture(), Mode);
            if (!subPicture.isNull()) {
                shownSub.Picture->SetFillBitmap(subPicture);
                SetDesignRect(shownSub.Picture, QRect(QPoint(0, top), FitPicture(subPicture.size(), PanelWidth)));
            }
            top = Bottom(shownSub.Picture) + 5;

            for (int q = 0; q < sub.GetQuestions().Count(); ++q) {
                const TeduListenQuestion& question = *sub.GetQuestions()[q];
                shownSub.Questions.push_back({});
                TDisplayListenQuestion& shownQ = shownSub.Questions.back();
                shownQ.Bracket = SmallLabel(QStringLiteral("Text_ListenBracket"), QStringLiteral("（    ）"), shown.Panel,
                                            {20, top - 2, 50, 19}, 12, false);
                // Lies over the bracket at almost the same place, so that the picked letter
                // appears between the two brackets. The judge sign has the 20 units to the left of
                // them.
                shownQ.Answer = SmallLabel(QStringLiteral("QuestionAnswer_Label"), QString(), shown.Panel,
                                           {21, top - 2, 50, 19}, 10, true);
                shownQ.Sign = SmallLabel(QStringLiteral("Text_ListenJudgeSign"), QString(), shown.Panel,
                                         {0, top - 2, 20, 19}, 20, true);
                // 76, which leaves 938 - 76 = 862 for the question's title and for its options, so
                // both start on the same left edge.
                const int titleX = 21 + 50 + 5;
                const QString serial = question.GetserialNo();
                const QString title = serial.endsWith(QLatin1Char('.')) ? serial + question.Getcontent()
                                                                        : serial + QLatin1Char('.') + question.Getcontent();
                shownQ.Title = WrappedLabel(QStringLiteral("Label_ListenQuestionTitle"), Shown(title), shown.Panel, titleX,
                                            top, PanelWidth - titleX, 14);
                shownQ.Title->setProperty("tag", ExamListenTag::Question(shownIndex, s, q));
                int pictureY = Bottom(shownQ.Title) + 5;
                shownQ.Picture = MakePicture(QStringLiteral("Rectangle_ListenQuestionPicture"), shown.Panel,
                                             {0, pictureY, 0, 0});
                const QPixmap questionPicture = ListenPicture(question.Getpicture(), Mode);
                if (!questionPicture.isNull()) {
                    shownQ.Picture->SetFillBitmap(questionPicture);
                    SetDesignRect(shownQ.Picture, {QuestionPictureX, pictureY, QuestionPicture, QuestionPicture});
                }
                top = Bottom(shownQ.Picture) + 5;
                const int panelWidth = PanelWidth - titleX;
                // The height of 19 is provisional. The radio buttons need their parent before the
                // final height is set from the option layout below.
                shownQ.AnswerPanel = MakePanel(QStringLiteral("Layout_ListenAnswers"), shown.Panel, {titleX, top, panelWidth, 19});
                // A button group is exclusive by default, so one option per question can be
                // checked. The panel is its parent and deletes it along with the options.
                shownQ.Group = new QButtonGroup(shownQ.AnswerPanel);
                shownQ.Group->setObjectName(ExamListenTag::Group(shownIndex, s, q));

                // A first pass gathers the size of every option, since LayoutListenOptions places
                // them all together. The loaded pictures are kept in the same order, so the second
                // pass uses index a for answer, place and picture and need not load anything
                // again.
                QList<TListenOption> options;
                QList<QPixmap> pictures;
                for (const TeduListenAnswer* answer : question.GetAnswers()) {
                    const QPixmap picture = ListenPicture(answer->Getpicture(), Mode);
                    pictures << picture;
                    options << TListenOption{TextWidth(OptionText(answer->GetserialNo(), answer->Getcontent()), 14),
                                             !picture.isNull(), QSize(OptionPicture, OptionPicture)};
                }
                const TListenOptionLayout layout = LayoutListenOptions(options, panelWidth);
                for (int a = 0; a < question.GetAnswers().Count(); ++a) {
                    const TeduListenAnswer& answer = *question.GetAnswers()[a];
                    TDisplayListenAnswer shownA;
                    shownA.Radio = new QRadioButton(OptionText(answer.GetserialNo(), answer.Getcontent()), shownQ.AnswerPanel);
                    shownA.Radio->setObjectName(QStringLiteral("RadioButton_ListenAnswer"));
                    shownA.Radio->setFont(ListenFont(14));
                    shownA.Radio->setFocusPolicy(Qt::NoFocus);
                    SetDesign(shownA.Radio, layout.Places[a].Radio, 14);
                    shownA.Radio->setProperty("tag", ExamListenTag::Answer(shownIndex, s, q, a));
                    // Any spelling of "true" in upper or lower case marks the right option;
                    // everything else, an empty value included, gives 0.
                    SetTag(shownA.Radio, answer.GetisRight().toUpper() == QLatin1String("TRUE") ? 1 : 0);
                    // AnswerRadioClick_AllDisplay looks the part up by this guid rather than by
                    // the first index in the tag.
                    if (all)
                        shownA.Radio->setProperty("hint", part.Getguid());
                    shownQ.Group->addButton(shownA.Radio);
                    // shownA is local to this pass of the loop, so the lambda takes a copy of the
                    // button's pointer and not a reference to the entry.
                    QRadioButton* radio = shownA.Radio;
                    connect(radio, &QRadioButton::clicked, this, [this, radio, all] {
                        if (all)
                            AnswerRadioClick_AllDisplay(radio);
                        else
                            AnswerRadioClick(radio);
                    });
                    shownA.Picture = MakePicture(QStringLiteral("Rectangle_ListenAnswerPicture"), shownQ.AnswerPanel,
                                                 layout.Places[a].Picture);
                    if (!pictures[a].isNull())
                        shownA.Picture->SetFillBitmap(pictures[a]);
                    shownQ.Answers.push_back(shownA);
                }
                // Never lower than 19, so a question without options still keeps a line.
                SetDesignRect(shownQ.AnswerPanel, {titleX, top, panelWidth, std::max(layout.Height, 19)});
                // Keeps the index of the right option on the answer label, apart from the label's
                // "tag", which PickListenOption fills with the option picked.
                shownQ.Answer->setProperty(
                    "hint", ExamListenTag::Hint(shownIndex, s, q, GetRightAnswerIndex(question)));
                top = Bottom(shownQ.AnswerPanel) + 10;
                panelHeight = top;
            }
        }
        // The panel was made with height 0, and its real height is known only after the last
        // question has been placed.
        SetDesignRect(shown.Panel, {0, y, PanelWidth, panelHeight});
        shown.Panel->show();
        nextTop = y + panelHeight;
        // Moves the shared cursor past the part, with a gap of 30 between parts but none after the
        // last: two parts 200 and 300 high move it by 530.
        if (all) {
            FState.curTop_AllDisplay += panelHeight;
            if (p + 1 < int(Parts.size()))
                FState.curTop_AllDisplay += 30;
        }
    }
    GrowListenPage(all ? int(FState.curTop_AllDisplay) : nextTop);
}

// The old-format form. Earlier answers are dropped along with the page they belonged to, and the
// parts come from FState.ListenParts instead of a container of the paper.
void TExamFrame::DisplayListenContent()
{
    ClearListenContent();
    FState.bFinishExam = false;
    Label_ListenDescription->clear();
    Rectangle_WrittenSign->hide();
    FListenRun->Picks().Clear();
    if (FState.SelectedExamPaper)
        Text_PartTitle->setText(FState.SelectedExamPaper->Gettitle());
    std::vector<const TeduListenPart*> parts;
    // Plain pointers are collected and kept by the page, so the parts in FState must not be
    // replaced while it is showing.
    for (const TeduListenPart* part : FState.ListenParts)
        parts.push_back(part);
    BuildListenParts(parts, TListenLayout::Paper, 0);
}

void TExamFrame::DisplayListenContentNew(int Index)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const bool official = FState.SelectedExamPaper && FState.SelectedExamPaper->GetexamType() == QLatin1String("O");
    // A paper of exam type "O" gets none of the three buttons for ending or skipping; without a
    // selected paper they are shown.
    CornerButton_ExamEnd->setVisible(!official);
    CornerButton_ExamNextPart->setVisible(!official);
    CornerButton_ExamNextStep->setVisible(!official);
    ClearListenContent();
    FListenRun->Picks().Clear();
    Rectangle_WrittenSign->hide();
    const TeduExamPart1s* container = FState.ExamPaper->GetExamPart1s()[Index];
    Label_ListenDescription->setFont(ListenFont(16, true));
    Label_ListenDescription->setText(Shown(container->Getdescription()));
    int top = 0;
    if (!container->Getdescription().isEmpty()) {
        // Measured with the same font and the same width of 918 that the label gets, otherwise the
        // last lines could be cut off. A measured 40 gives a label 42 high, and the parts start at
        // 8 + 42 + 10 = 60. Without a description they start at 0.
        const QFontMetrics m(ListenFont(16, true));
        const int height = m.boundingRect(QRect(0, 0, PanelWidth - 20, 1 << 20), Qt::TextWordWrap,
                                          Label_ListenDescription->text())
                               .height() +
                           2;
        SetDesignRect(Label_ListenDescription, {10, 8, PanelWidth - 20, height});
        top = 8 + height + 10;
    }
    std::vector<const TeduListenPart*> parts;
    for (const TeduListenPart* part : container->GeteduExamListen())
        parts.push_back(part);
    BuildListenParts(parts, TListenLayout::Item, top);
}

// Adds one container's listening parts to the page at the shared cursor. Nothing is cleared here,
// as the parts, headers and widgets placed before must stay; PreparePage does the resetting.
void TExamFrame::DisplayListenContentNew_AllDisplay(int Index)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    Label_ListenDescription->clear();
    std::vector<const TeduListenPart*> parts;
    for (const TeduListenPart* part : FState.ExamPaper->GetExamPart1s()[Index]->GeteduExamListen())
        parts.push_back(part);
    BuildListenParts(parts, TListenLayout::AllDisplay, int(FState.curTop_AllDisplay));
}

// ---- answers, marks, replays -----------------------------------------------------------------

TDisplayListenPart* TExamFrame::DisplayPartOf(const TeduListenPart& Part)
{
    // Compares addresses, not contents: an equal copy of a part is not found and gives null.
    for (TDisplayListenPart& shown : FDisplayListen)
        if (shown.Part == &Part)
            return &shown;
    return nullptr;
}

// Records the pick first and then shows its letter. The parameter Shown hides the text helper of
// the same name inside this method.
void TExamFrame::PickListenOption(TDisplayListenPart& Shown, QWidget* Sender)
{
    // The tag yields part, sub-part, question and option. For 0, 0, 1, 2 the third option of the
    // second question is picked. The part index is not used here, since the caller has already
    // settled the part; a refused pick leaves the label as it was.
    const QList<int> i = ExamListenTag::Indices(Sender->property("tag").toString());
    if (i.size() < 4 || !FListenRun->Picks().Pick(*Shown.Part, i[1], i[2], i[3]))
        return;
    if (i[1] >= int(Shown.SubParts.size()) || i[2] >= int(Shown.SubParts[i[1]].Questions.size()))
        return;
    QLabel* answer = Shown.SubParts[i[1]].Questions[i[2]].Answer;
    if (!answer)
        return;
    answer->setProperty("tag", Sender->property("tag"));
    // The letter is read back from the stored picks, so the page shows what will be judged and not
    // merely what was clicked.
    answer->setText(FListenRun->Picks().Letter(*Shown.Part, i[1], i[2]));
}

void TExamFrame::AnswerRadioClick(QWidget* Sender)
{
    const QList<int> i = ExamListenTag::Indices(Sender->property("tag").toString());
    if (i.isEmpty() || i[0] >= int(FDisplayListen.size()))
        return;
    PickListenOption(FDisplayListen[i[0]], Sender);
}

void TExamFrame::AnswerRadioClick_AllDisplay(QWidget* Sender)
{
    if (!FState.ExamPaper)
        return;
    // Goes from the guid to the part in the paper and from its address to the shown entry. A guid
    // that leads to no shown part makes the click do nothing.
    const TeduListenPart* part = FindListenPart(*FState.ExamPaper, Sender->property("hint").toString());
    TDisplayListenPart* shown = part ? DisplayPartOf(*part) : nullptr;
    if (shown)
        PickListenOption(*shown, Sender);
}

// Disables the radio buttons alone; the stored picks and the checked state stay for judging and
// marking.
void TExamFrame::LockListenOptions()
{
    for (TDisplayListenPart& part : FDisplayListen)
        for (TDisplayListenSubPart& sub : part.SubParts)
            for (TDisplayListenQuestion& q : sub.Questions)
                for (TDisplayListenAnswer& a : q.Answers)
                    if (a.Radio)
                        // Its text keeps the colour of its own rule, so the marks still read.
                        a.Radio->setEnabled(false);
}

// Paints a mark that was worked out elsewhere and judges nothing itself. A part that is not on the
// page, or an index past its lists, is passed over silently.
void TExamFrame::MarkListenQuestion(const TeduListenPart& Part, int SubPart, int Question, const TListenMark& Mark)
{
    TDisplayListenPart* shown = DisplayPartOf(Part);
    if (!shown || SubPart >= int(shown->SubParts.size()) || Question >= int(shown->SubParts[SubPart].Questions.size()))
        return;
    TDisplayListenQuestion& q = shown->SubParts[SubPart].Questions[Question];
    const QColor colour = Mark.Right ? Green : Red;
    if (q.Sign) {
        q.Sign->setText(Mark.Sign);
        SetTextColor(q.Sign, colour);
    }
    if (q.Answer)
        SetTextColor(q.Answer, colour);
    // With RightOption 1 and WrongPicked 2 the second option turns green and the third red; -1 in
    // either leaves that step out. The upper bound covers an option that has no button on the
    // page.
    if (Mark.RightOption >= 0 && Mark.RightOption < int(q.Answers.size()) && q.Answers[Mark.RightOption].Radio)
        SetTextColor(q.Answers[Mark.RightOption].Radio, Green);
    if (Mark.WrongPicked >= 0 && Mark.WrongPicked < int(q.Answers.size()) && q.Answers[Mark.WrongPicked].Radio)
        SetTextColor(q.Answers[Mark.WrongPicked].Radio, Red);
}

// Shows the replay buttons of parts and sub-parts whose audio name is not blank, placing them by
// the titles as they stand now.
void TExamFrame::ShowListenReplays()
{
    for (TDisplayListenPart& part : FDisplayListen) {
        if (part.Replay && !part.Part->Getvoice().trimmed().isEmpty()) {
            QRect r = DesignRect(part.Replay);
            r.moveTop(DesignRect(part.Title).y());
            SetDesignRect(part.Replay, r);
            part.Replay->show();
            part.Replay->raise();
        }
        for (int s = 0; s < int(part.SubParts.size()); ++s) {
            TDisplayListenSubPart& sub = part.SubParts[s];
            // The same index serves the shown sub-parts and the paper's, because BuildListenParts
            // adds one entry for each in order.
            if (!sub.Replay || part.Part->GetSubParts()[s]->Getvoice().trimmed().isEmpty())
                continue;
            const QRect title = DesignRect(sub.Title);
            // Twenty units after the title's text, but never past the right edge at 898. A text
            // 300 wide puts the button at 36 + 300 + 20 = 356; one 1000 wide is stopped at 898.
            const int x = std::min(title.x() + TextWidth(sub.Title->text(), 14) + 20, PanelWidth - ReplayWidth);
            SetDesignRect(sub.Replay, {x, title.y(), ReplayWidth, ReplayHeight});
            sub.Replay->show();
        }
    }
}

// Marks every question on the page from the stored picks. The free function with the leading ::
// works out the mark and the member of the same name paints it; without the :: the member would
// hide the free one.
void TExamFrame::DisplayListenResult()
{
    try {
        for (TDisplayListenPart& part : FDisplayListen)
            for (int s = 0; s < part.Part->GetSubParts().Count(); ++s)
                for (int q = 0; q < part.Part->GetSubParts()[s]->GetQuestions().Count(); ++q)
                    MarkListenQuestion(*part.Part, s, q,
                                       ::MarkListenQuestion(*part.Part->GetSubParts()[s]->GetQuestions()[q],
                                                            FListenRun->Picks().Picked(*part.Part, s, q)));
        // Inside the try block, so after an exception the replays are not brought out, while the
        // marks already painted remain.
        ShowListenReplays();
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:DisplayListenResult:") + QString::fromLocal8Bit(e.what()));
    }
}

void TExamFrame::PartRePlayButtonUp(QWidget* Sender)
{
    FListenRun->PartRePlay(Tag(Sender));
}

void TExamFrame::SubPartRePlayButtonUp(QWidget* Sender)
{
    FListenRun->SubPartRePlay(Sender->property("tag").toString());
}

void TExamFrame::PartRePlayButtonUp_AllDisplay(QWidget* Sender)
{
    FListenRun->PartRePlay_AllDisplay(Sender->property("hint").toString());
}

// ---- the page of the runs --------------------------------------------------------------------

void TExamFrame::ShowStartCount(const QString& Text)
{
    Text_ListenStartDownCount->setText(Text);
    Text_ListenStartDownCount->setVisible(!Text.isEmpty());
    if (!Text.isEmpty())
        Text_ListenStartDownCount->parentWidget()->raise(); // its card, over the page
}

// Starting is skipped while the animation runs, so repeated calls do not disturb its cycle.
void TExamFrame::SetStartBlink(bool On)
{
    if (!FloatAnimation_Listen)
        return;
    if (On) {
        if (FloatAnimation_Listen->state() != QAbstractAnimation::Running)
            FloatAnimation_Listen->start();
        return;
    }
    FloatAnimation_Listen->stop();
    // Stopping freezes the opacity wherever the fade was, which could leave the countdown faint or
    // unseen, so it is set back to full.
    Opacity_ListenStartDownCount->setOpacity(1);
}

void TExamFrame::SetPageEnabled(bool On)
{
    VertScrollBox_Listen->setEnabled(On);
}

void TExamFrame::ShowListenPercent(const QString& Text)
{
    Text_ListenTotalScore->setText(Text);
}

void TExamFrame::ShowHallButtons()
{
    if (Layout_Button)
        Layout_Button->show();
}

// The bar itself appears whatever the arguments are. The repeat button needs both flags, so Show
// false with ShowRepeat true hides both buttons.
void TExamFrame::SetRepeatOtherButtonStatus_AllDisplay(bool Show, bool ShowRepeat)
{
    Rectangle_RepeatControl_AllDisplay->show();
    Rectangle_RepeatControl_AllDisplay->raise();
    CornerButton_Repeat_AllDisplay->setVisible(Show && ShowRepeat);
    CornerButton_Other_AllDisplay->setVisible(Show);
}

void TExamFrame::StartListenExam_AllDisplay()
{
    // FState.bStop is read right after this call as the outcome of the run, so the call has to
    // last until the run is over.
    FListenRun->StartListenExam_AllDisplay();
    // "结束考试" after a sound error leaves the exam.
    if (FState.bStop && FSoundEngine && FSoundEngine->GetisSelectConfirmButton())
        SetExamPanel(epHome);
}

// Empties the one page and puts the cursor back to 0. It has to come before AddHeader, LayoutItem
// and AddStandardFrame, which all place themselves at that cursor, and clearing FDisplayListen
// makes the part indexes in the tags start at 0 again.
void TExamFrame::PreparePage(const QString& Title)
{
    FState.curTop_AllDisplay = 0;
    Text_ListenStartDownCount->show();
    Text_PartTitle->setText(Title);
    Text_ListenTotalScore->clear();
    ClearPartDescriptionList();
    ClearStandardDisplayList();
    SetExamingPanel(eipListen);
    Rectangle_WrittenSign->hide();
    FDisplayListen.clear();
}

// Puts a container's title and description at the cursor. Container is used without a check, so
// the caller must pass a valid index of a loaded paper.
void TExamFrame::AddHeader(int Container, bool BeforeListen)
{
    const TeduExamPart1s* c = FState.ExamPaper->GetExamPart1s()[Container];
    auto* header = new TPartType0Content(ScrollContent(VertScrollBox_Listen));
    header->setObjectName(QStringLiteral("Text_PartDescription"));
    SetDesignRect(header, {0, int(FState.curTop_AllDisplay), BeforeListen ? 746 : 786, TPartType0Content::FrameHeight});
    header->Label_Title->setText(c->Gettitle() + QLatin1Char(' '));
    header->Label_Description->setText(Shown(c->Getdescription()) + QLatin1Char(' '));
    // Asked for after both texts are set, and this height, not the FrameHeight given above, moves
    // the cursor: 60 moves it by 70.
    const int height = header->GetPartTypeHeight();
    header->show();
    FPageWidgets[pwPartDescriptionList].push_back(header);
    FState.curTop_AllDisplay += height + 10;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

// Each method called here moves the shared cursor itself where it places something. Other types,
// listening and reading among them, place nothing and leave the cursor alone.
void TExamFrame::LayoutItem(int Container, int PartType, int Item)
{
    switch (PartType) {
    case ExamPartType::Matching: DisplayConnectionLine_AllDisplay(Container, Item); return;
    case ExamPartType::Ordering: DisplaySort_AllDisplay(Container, Item); return;
    case ExamPartType::FillBlank: DisplayFillBlank_AllDisplay(Container, Item); return;
    case ExamPartType::Typed: DisplayExamPart6_AllDisplay(Container, Item); return;
    default: return;
    }
}

// The one-page counterpart of DisplaySort: the titles go on the widget itself, the page title is
// left alone, and the widget is placed at the cursor and gets a replay for the item's audio.
void TExamFrame::DisplaySort_AllDisplay(int Index, int ItemIndex)
{
    TeduExamSort* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamSort);
    if (!item)
        return;
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwExamPartSorts, true);
    widget->Setguid(item->Getguid());
    widget->SetTexts(Shown(item->Gettitle()), Shown(item->Getdescription()), Shown(item->Getprompt()));
    PlaceObjectiveWidget(widget, int(FState.curTop_AllDisplay));
    widget->Setsorttype(item->Getsorttype());
    widget->SetSortItem(*item);
    if (item->Getsorttype() == 1)
        widget->DisplaySorts_Picture();
    else
        widget->DisplaySorts_Text();
    WireReplay(widget, item->Getvoice());
    FState.curTop_AllDisplay += widget->GetHeight() + 10;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

// Places the answer frame for the item just laid out. It belongs straight after LayoutItem,
// because it stands at the cursor and, for matching, takes its text from the last widget of that
// kind.
void TExamFrame::AddStandardFrame(int Container, int PartType, int Item)
{
    QString standard;
    const auto last = [this](TPageWidgets Kind) -> TFrameMyConnectionLine* {
        const std::vector<TFrameMyConnectionLine*> widgets = ObjectiveWidgets(Kind);
        return widgets.empty() ? nullptr : widgets.back();
    };
    TeduExamPaper* paper = FState.ExamPaper.get();
    int partType = PartType;
    switch (PartType) {
    case ExamPartType::Listen: {
        // A listening container passes on the type of its first part, which later decides whether
        // ShowStandardFrames shows the frame. No answer text is set for listening; without parts
        // the type stays Listen.
        const auto& parts = paper->GetExamPart1s()[Container]->GeteduExamListen();
        if (!parts.IsEmpty())
            partType = parts[0]->GetParttype();
        break;
    }
    case ExamPartType::Matching:
        if (TFrameMyConnectionLine* w = last(pwConnectionLines))
            standard = w->GetStandardConnectionLineSubPart().remove(QLatin1Char('.'));
        break;
    case ExamPartType::Ordering:
        // The widget only proves that an item of this kind is on the page; the answer itself comes
        // from the paper. The fill-blank and typed cases work alike.
        if (last(pwExamPartSorts))
            if (const TeduExamSort* item = PaperItem(paper, Container, Item, &TeduExamPart1s::GeteduExamSort))
                standard = SortStandard(*item);
        break;
    case ExamPartType::FillBlank:
        if (last(pwExamPartFillBlanks))
            if (const TeduExamFillBlank* item = PaperItem(paper, Container, Item, &TeduExamPart1s::GeteduExamFillBlank))
                standard = FillBlankStandard(*item);
        break;
    case ExamPartType::Typed:
        if (last(pwExamPart6s))
            if (const TeduExamPart5* item = PaperItem(paper, Container, Item, &TeduExamPart1s::GeteduExamPart6))
                standard = item->GetAllStandardString();
        break;
    default:
        break;
    }
    auto* frame = new TStandardDisplayFrame(ScrollContent(VertScrollBox_Listen), WidgetSources());
    frame->setObjectName(QStringLiteral("StandardDisplay"));
    SetDesignRect(frame, {0, int(FState.curTop_AllDisplay), 786, TStandardDisplayFrame::FrameHeight});
    frame->SetmaxWidth(786);
    frame->SetpartType(partType);
    frame->Setcontent(QStringLiteral("正确答案：") + standard);
    frame->hide();
    FPageWidgets[pwStandardDisplayList].push_back(frame);
    // The frame is hidden, yet its room is reserved now. Showing it after the run therefore moves
    // nothing that was placed below it.
    FState.curTop_AllDisplay += DesignRect(frame).height() + 30;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

void TExamFrame::ShowStandardFrames()
{
    // Frames whose type is Listen stay hidden. An entry whose widget has been deleted gives a null
    // pointer, and the cast then skips it.
    for (const QPointer<QWidget>& w : FPageWidgets[pwStandardDisplayList])
        if (auto* frame = dynamic_cast<TStandardDisplayFrame*>(w.data()))
            if (frame->partType() != ExamPartType::Listen) {
                frame->SetFrameVisible(true);
                frame->show();
            }
}

namespace {

// Where an item of a type stands: its container and the item, found by guid.
template <class TItem>
bool FindByGuid(TeduExamPaper& Paper, TOwnedList<TItem>& (TeduExamPart1s::*List)(), const QString& Guid,
                TeduExamPart1s** Container, TItem** Item)
{
    // Searches the containers in paper order, and the first match wins. The member pointer selects
    // the kind of item; when nothing is found, both output pointers keep what the caller had put
    // in them.
    for (TeduExamPart1s* c : Paper.GetExamPart1s())
        for (TItem* i : (c->*List)())
            if (i->Getguid() == Guid) {
                *Container = c;
                *Item = i;
                return true;
            }
    return false;
}

// The judged result of an item with the keys that place it in the paper.
QJsonObject Placed(QJsonObject Result, const TeduExamPart1s& Container, int RunSequence, const QString& Title,
                   const QString& Guid)
{
    // Writes the same five keys as the helper in ExamUnitItems.cpp, with the item's values passed
    // singly, so records of both kinds of run can be read alike.
    Result.insert(ExamKey::RunSequence, RunSequence);
    Result.insert(ExamKey::Level1Title, Container.Gettitle());
    Result.insert(ExamKey::Level2Title, Title);
    Result.insert(ExamKey::Level1guid, Container.Getguid());
    Result.insert(ExamKey::Level2guid, Guid);
    return Result;
}

} // namespace

void TExamFrame::ScoreObjectiveWidgets()
{
    // Judges the matching, ordering, fill-blank and typed widgets after a one-page run. Totals are
    // added to and records appended, so a second call on the same score record would count
    // everything twice.
    if (!FState.ExamPaper || !FState.ExamScore)
        return;
    TeduExamPaper& paper = *FState.ExamPaper;
    TeduExamScore& score = *FState.ExamScore;
    const auto trueScore = [](const QJsonObject& R) { return R.value(ExamKey::trueScore).toDouble(); };
    for (TFrameMyConnectionLine* w : ObjectiveWidgets(pwConnectionLines)) {
        // Locked before the lookup, so a widget whose guid matches no item can no longer be edited
        // either, though it is not scored and its replay button is not brought out here.
        w->SetAllowEdit(false);
        TeduExamPart1s* c = nullptr;
        TeduExamConnectionLine* item = nullptr;
        if (!FindByGuid(paper, &TeduExamPart1s::GeteduConnectionLine, w->Getguid(), &c, &item))
            continue;
        w->CornerButton_Replay->show();
        const QJsonObject r = Placed(item->GetJudgeResult(w->GetConnectedResult(true)), *c, item->GetRunSequence(),
                                     item->Gettitle(), item->Getguid());
        score.SetPartConnectionLineOrigiTotalScore(score.GetPartConnectionLineOrigiTotalScore() + item->Getorigiscore());
        score.SetPartConnectionLineTrueTotalScore(score.GetPartConnectionLineTrueTotalScore() + trueScore(r));
        score.GetExamScore_ConnectionLines().append(r);
    }
    for (TFrameMyConnectionLine* w : ObjectiveWidgets(pwExamPartSorts)) {
        w->SetAllowEdit(false);
        TeduExamPart1s* c = nullptr;
        TeduExamSort* item = nullptr;
        if (!FindByGuid(paper, &TeduExamPart1s::GeteduExamSort, w->Getguid(), &c, &item))
            continue;
        w->CornerButton_Replay->show();
        const QJsonObject r = Placed(item->GetSortedJudgeResult(w->GetSortedResult(true)), *c, item->GetRunSequence(),
                                     item->Gettitle(), item->Getguid());
        score.SetPartSortOrigiTotalScore(score.GetPartSortOrigiTotalScore() + item->Getorigiscore());
        score.SetPartSortTrueTotalScore(score.GetPartSortTrueTotalScore() + trueScore(r));
        score.GetExamScore_Sorts().append(r);
    }
    for (TFrameMyConnectionLine* w : ObjectiveWidgets(pwExamPartFillBlanks)) {
        w->SetAllowEdit(false);
        TeduExamPart1s* c = nullptr;
        TeduExamFillBlank* item = nullptr;
        if (!FindByGuid(paper, &TeduExamPart1s::GeteduExamFillBlank, w->Getguid(), &c, &item))
            continue;
        w->CornerButton_Replay->show();
        // The item, not the widget, decides between the two forms, just as in StartObjectiveGroup,
        // which passes false where this method passes true.
        const QJsonObject judged =
            item->GetisMulti() != 0 ? w->GetFillBlankResult_Multi(*item, true) : w->GetFillBlankResult_Single(*item, true);
        const QJsonObject r = Placed(judged, *c, item->GetRunSequence(), item->Gettitle(), item->Getguid());
        score.SetPartFillBlankOrigiTotalScore(score.GetPartFillBlankOrigiTotalScore() + item->Getorigiscore());
        score.SetPartFillBlankTrueTotalScore(score.GetPartFillBlankTrueTotalScore() + trueScore(r));
        score.GetExamScore_FillBlanks().append(r);
    }
    for (TFrameMyConnectionLine* w : ObjectiveWidgets(pwExamPart6s)) {
        w->SetAllowEdit(false);
        TeduExamPart1s* c = nullptr;
        TeduExamPart5* item = nullptr;
        if (!FindByGuid(paper, &TeduExamPart1s::GeteduExamPart6, w->Getguid(), &c, &item))
            continue;
        w->CornerButton_Replay->show();
        // Typed items give a score object instead of JSON, so the container's title is set on it
        // directly. A null record leaves the item out of both totals.
        std::unique_ptr<TeduExamScore_Part5> record = w->GetPart6Result(*item, true);
        if (!record)
            continue;
        record->Settitle(c->Gettitle());
        score.SetPart6OrigiTotalScore(score.GetPart6OrigiTotalScore() + item->Getorigiscore());
        score.SetPart6TrueTotalScore(score.GetPart6TrueTotalScore() + record->GettrueScore());
        // Hands the record over to the score's list and leaves the local pointer empty, so its
        // true score has to be added before this line.
        score.GetExamScore_Part6s().Add(std::move(record));
    }
}
