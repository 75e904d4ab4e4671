// The controls of every screen of the exam frame, in their state before any list or paper
// has come. Each control carries the name the rest of the module (and the tests) know it
// by; positions are at the frame's design size, 1024 x 626. What fills the screens (tiles,
// outline labels, part widgets, result rows) is made by the areas that show it.

#include "ExamUnit.h"

#include "ExamHome.h"
#include "ExamStyle.h"
#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

const QColor KindBlack(0x00, 0x00, 0x00);
const QColor KindOrange(0xFF, 0x96, 0x0D);

// Makes the label through MakeLabel, then sets the alignment: left and vertically centred unless
// the caller passes another. A caller that needs a wrapped text should use WrappedText, since this
// one leaves the text on one line.
QLabel* Text(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, int FontPx,
             Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel* label = MakeLabel(Name, Text, Parent, Rect, FontPx);
    label->setAlignment(Align);
    return label;
}

// The label starts empty and is aligned to the top, so a wrapped text grows downwards from the
// upper edge of its rectangle instead of spreading out from the middle. The rectangle does not
// grow with the text; a longer text needs a taller one.
QLabel* WrappedText(const QString& Name, QWidget* Parent, const QRect& Rect, int FontPx)
{
    QLabel* label = Text(Name, QString(), Parent, Rect, FontPx, Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// The attribute makes Qt paint the style sheet's background and border for the widget. Areas that
// merely hold other controls are made with MakePanel directly and stay without it.
QWidget* Panel(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    QWidget* panel = MakePanel(Name, Parent, Rect);
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

// An empty Look means no style lookup is set at all, so the button keeps whatever MakeButton gave
// it. Callers that want one of the ExamLook styles must name it.
QPushButton* Button(const QString& Name, const QString& Caption, QWidget* Parent, const QRect& Rect, int FontPx,
                    const QString& Look = QString())
{
    QPushButton* button = MakeButton(Name, Caption, Parent, Rect, FontPx);
    if (!Look.isEmpty())
        SetStyleLookup(button, Look);
    return button;
}

// The card behind the listening page's start countdown: white and rounded where the
// countdown shows a text, nothing otherwise (the text alone blinks). Clicks pass through.
class TCountdownBack : public QWidget
{
public:
    explicit TCountdownBack(QWidget* Parent) : QWidget(Parent)
    {
        // Qt applies this attribute to the widget's children too, so the label on the card lets
        // clicks through to the page as well.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The countdown label, a child of this card and so deleted with it. It stays null until
    // BuildListenPage has made the label, and paintEvent draws nothing before that. Inside this
    // class the name hides the helper function Text.
    QLabel* Text = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // isHidden asks about the label's own hide, not about its parents, so the card follows the
        // label alone: hiding the label or clearing its text takes the card away too.
        if (!Text || Text->isHidden() || Text->text().isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF, 0xA4, 0x17), 2));
        p.setBrush(QColor(255, 255, 255, 245));
        // The corner radius follows the real height, so it scales with the frame: at the design
        // height of 96 it is 24. The outline is drawn 1 inside the edge because half of the 2 wide
        // pen falls outside the path and would be cut off.
        const double r = height() / 4.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), r, r);
    }
};

} // namespace

// ---- the home page ------------------------------------------------------------------------

void TExamFrame::BuildHomePage()
{
    // The home page takes no style sheet: the list tiles are made below it by the hundred.
    Panel_Home = MakePanel(QStringLiteral("Panel_Home"), this, {0, 0, FrameWidth, FrameHeight});
    FillBackground(Panel_Home);
    // Qt stacks later siblings above earlier ones. This panel fills the whole page, so it has to
    // be made before the two frames and the score entry, or it would cover them and take their
    // clicks.
    Rectangle_HomeBackground = MakePanel(QStringLiteral("Rectangle_HomeBackground"), Panel_Home,
                                         {0, 0, FrameWidth, FrameHeight});

    // The two frames: mock exams above, official exams below, each with its tab title,
    // its kind texts and its list boxes; the area bars sit in the mock frame's head.
    struct THomeFrame
    {
        // Also serves as the first index of Text_Kind and VertScrollBox_List: 0 for the mock
        // exams, 1 for the official ones.
        bool Official;
        QRect Rect;
        const char* Name;
        const char* Shadow;
        const char* Tab;
        // The one field with Chinese text, so it is read with fromUtf8. The object names are plain
        // ASCII and go through QLatin1String, which would garble this caption.
        const char* TabText;
        const char* TypeSelect;
        const char* Star;
    };
    // The rectangles stack down the page: the mock frame ends at 8 + 300 = 308, the official one
    // runs from 316 to 584, and the score entry follows at 590. Changing one height means moving
    // what lies below it.
    const THomeFrame frames[] = {
        {false, {14, 8, 996, 300}, "Rectangle_Simulated_Frame", "ShadowEffect_SimulatedBackground",
         "Button_SimulatedTabTitle", "模拟考试", "Rectangle_SimulateTypeSelect", "Rectangle_SimulateFiveStar"},
        {true, {14, 316, 996, 268}, "Rectangle_Official_Frame", "ShadowEffect_Official", "Button_OfficialTabTitle",
         "正式考试", "Rectangle_OfficialTypeSelect", "Rectangle_OfficialFiveStar"},
    };
    for (const THomeFrame& home : frames) {
        QWidget* frame = Panel(QLatin1String(home.Name), Panel_Home, home.Rect);
        // Panel_Home has no style sheet to hand down, so each frame gets its own; it reaches the
        // tab title, the kind texts and, in the mock frame, the area bars.
        frame->setStyleSheet(ExamStyleSheet());
        AddShadow(frame, QLatin1String(home.Shadow));
        QPushButton* tab = Button(QLatin1String(home.Tab), QString::fromUtf8(home.TabText), frame, {14, 10, 130, 31},
                                  15, ExamLook::TabTitle);
        tab->setCheckable(true);
        // The tab titles show which frame is highlighted; they are no buttons to press.
        tab->setAttribute(Qt::WA_TransparentForMouseEvents);
        QWidget* types = MakePanel(QLatin1String(home.TypeSelect), frame, {160, 11, 400, 30});
        TRectangle* star = MakePicture(QLatin1String(home.Star), types, {0, 9, 13, 12});
        const QString prefix = home.Official ? QStringLiteral("Text_Official") : QStringLiteral("Text_Simulate");
        for (TExamClassify kind : AllKinds) {
            // The enum value sets the column: kind 0 starts at 16, just right of the star, kind 1
            // at 108 and kind 2 at 200, with gaps of 20. The 400 wide panel has room up to value
            // 3, which ends at 16 + 276 + 72 = 364.
            QLabel* text = Text(prefix + KindName(kind), KindText(kind), types, {16 + 92 * int(kind), 0, 72, 30}, 15,
                                Qt::AlignCenter);
            text->setCursor(Qt::PointingHandCursor);
            SetTextColor(text, KindBlack);
            Text_Kind[home.Official][kind] = text;
        }
        // The list boxes lie over the frame's body as the frame's siblings, so that no style
        // sheet reaches their tiles; only their scroll bars take the screen's look.
        const QRect boxRect(home.Rect.x() + 6, home.Rect.y() + 50, 984, home.Rect.height() - 56);
        const QString boxPrefix =
            home.Official ? QStringLiteral("VertScrollBox_Official") : QStringLiteral("VertScrollBox_Simulated");
        for (TExamClassify kind : AllKinds) {
            // The boxes of one frame share a single rectangle and all start hidden, so showing a
            // kind means hiding the one shown before. For the mock frame the box is at 20, 58 and
            // 244 high; it ends at 302, 6 above the frame's lower edge.
            QScrollArea* box = MakeScrollBox(boxPrefix + KindName(kind), Panel_Home, boxRect);
            box->setProperty("StyleLookup", QStringLiteral("VertScrollBoxCustom"));
            box->verticalScrollBar()->setStyleSheet(ExamScrollBarSheet());
            box->hide();
            VertScrollBox_List[home.Official][kind] = box;
        }
        if (home.Official) {
            Rectangle_Official_Frame = frame;
            Button_OfficialTabTitle = tab;
            Rectangle_OfficialTypeSelect = types;
            Rectangle_OfficialFiveStar = star;
        } else {
            // The area bars made after this loop take Rectangle_Simulated_Frame as their parent,
            // so it must be set by then.
            Rectangle_Simulated_Frame = frame;
            Button_SimulatedTabTitle = tab;
            Rectangle_SimulateTypeSelect = types;
            Rectangle_SimulateFiveStar = star;
        }
    }
    // The effect is on no widget yet and belongs to the frame. Qt lets a graphics effect sit on
    // one widget at a time, which then owns it; giving that widget a different effect deletes this
    // one.
    GlowEffect_TypeSelect = new QGraphicsDropShadowEffect(this);
    GlowEffect_TypeSelect->setObjectName(QStringLiteral("GlowEffect_TypeSelect"));
    GlowEffect_TypeSelect->setColor(QColor(0xFF, 0xC8, 0x3C, 200));
    GlowEffect_TypeSelect->setBlurRadius(12);
    // Without an offset the shadow spreads evenly to all sides and reads as a glow around the
    // text.
    GlowEffect_TypeSelect->setOffset(0, 0);
    GlowEffect_TypeSelect->setEnabled(false);

    // One bar of six area buttons per kind, in the mock frame's head; only the shown
    // kind's bar is visible. The class scope is chosen at the start.
    for (TExamClassify kind : AllKinds) {
        // The bars lie on the same spot, right of the kind texts, which end at 560 in the frame.
        // That is why each is hidden once built and two must not be shown together.
        QWidget* bar = Panel(QStringLiteral("Rectangle_%1_AreaSelect").arg(KindName(kind)), Rectangle_Simulated_Frame,
                             {592, 10, 392, 32});
        Rectangle_AreaSelect[kind] = bar;
        for (TAreaScope scope : AllScopes) {
            // Nothing but the look is set here; the choice itself is not stored. Code that changes
            // the scope has to give the old button Released and the new one Chosen, and the
            // starting scope must agree with asClass.
            const bool chosen = scope == asClass;
            // The scope's value sets the column, 64 apart: scope 0 starts at 6 and scope 5 at 326,
            // ending at 382 within the 392 wide bar. A seventh button would not fit.
            QPushButton* b = Button(QStringLiteral("CornerButton_%1%2").arg(KindName(kind), ScopeName(scope)),
                                    ScopeText(scope), bar, {6 + 64 * int(scope), 4, 56, 24}, 13,
                                    chosen ? ExamLook::Chosen : ExamLook::Released);
            CornerButton_Area[kind][scope] = b;
        }
        bar->hide();
    }

    // The score sheet's entry below the frames.
    Rectangle_ExamQueryScore_Frame =
        Panel(QStringLiteral("Rectangle_ExamQueryScore_Frame"), Panel_Home, {407, 590, 210, 30});
    Rectangle_ExamQueryScore_Frame->setStyleSheet(ExamStyleSheet());
    AddShadow(Rectangle_ExamQueryScore_Frame, QStringLiteral("ShadowEffect_QueryScore"), 10, 30);
    Rectangle_QueryIcon = MakePicture(QStringLiteral("Rectangle_QueryIcon"), Rectangle_ExamQueryScore_Frame,
                                      {52, 6, 15, 18});
    Label_ExamHomeQueryScore = Text(QStringLiteral("Label_ExamHomeQueryScore"), QStringLiteral("考试场成绩单"),
                                    Rectangle_ExamQueryScore_Frame, {74, 0, 100, 30}, 14);
    Label_ExamHomeQueryScore->setCursor(Qt::PointingHandCursor);
}

// ---- the exam panel -----------------------------------------------------------------------

void TExamFrame::BuildExamPanel()
{
    // Unlike on the home page, the sheet sits on the panel itself and so reaches everything built
    // below, including the part panels and the listening and welcome pages.
    Panel_Exam = Panel(QStringLiteral("Panel_Exam"), this, {0, 0, FrameWidth, FrameHeight});
    Panel_Exam->setStyleSheet(ExamStyleSheet());
    Rectangle_ExamLevel1Background =
        Panel(QStringLiteral("Rectangle_ExamLevel1Background"), Panel_Exam, {0, 0, FrameWidth, FrameHeight});
    Rectangle_ExamLevel2Background =
        Panel(QStringLiteral("Rectangle_ExamLevel2Background"), Rectangle_ExamLevel1Background, {14, 10, 996, 606});
    AddShadow(Rectangle_ExamLevel2Background, QStringLiteral("ShadowEffect_Level2Background"));
    Text_PartTitle = Text(QStringLiteral("Text_PartTitle"), QString(), Rectangle_ExamLevel2Background,
                          {24, 10, 760, 34}, 16);
    Rectangle_ExamCenterBack_Frame =
        Panel(QStringLiteral("Rectangle_ExamCenterBack_Frame"), Rectangle_ExamLevel2Background, {20, 50, 956, 490});
    AddShadow(Rectangle_ExamCenterBack_Frame, QStringLiteral("ShadowEffect_ExamCenterBack_Frame"), 8, 24);

    // Must come after Rectangle_ExamCenterBack_Frame is made, because BuildPartPanels uses it as
    // the parent of the parts.
    BuildPartPanels();

    // A child of Panel_Exam, not of the background that holds the part title, yet placed on the
    // same row: the title ends at 14 + 24 + 760 = 798 and the countdown starts at 800.
    Text_PartCountdown = Text(QStringLiteral("Text_PartCountdown"), QString(), Panel_Exam, {800, 20, 196, 30}, 16,
                              Qt::AlignRight | Qt::AlignVCenter);
    // The clock left of the seconds, which stand right-aligned.
    Rectangle_Clock = MakePicture(QStringLiteral("Rectangle_Clock"), Text_PartCountdown, {120, 3, 24, 24});
    // The clock covers 120 to 144 of the 196 wide label, which leaves 52 at the right for the
    // digits. A longer text would run under the picture.
    Rectangle_Clock->SetFillBitmap(ClockPicture(QColor(0xFF, 0xA4, 0x17)));
    // The three buttons are 126 wide and 20 apart, at 566, 712 and 858. None is hidden here, so
    // they show with Panel_Exam unless something covers or hides them.
    CornerButton_ExamEnd = Button(QStringLiteral("CornerButton_ExamEnd"), QStringLiteral("提交试卷"), Panel_Exam,
                                  {566, 566, 126, 36}, 15, ExamLook::HallButton);
    CornerButton_ExamNextPart = Button(QStringLiteral("CornerButton_ExamNextPart"), QStringLiteral("下一大题"),
                                       Panel_Exam, {712, 566, 126, 36}, 15, ExamLook::HallButton);
    CornerButton_ExamNextStep = Button(QStringLiteral("CornerButton_ExamNextStep"), QStringLiteral("下一步"),
                                       Panel_Exam, {858, 566, 126, 36}, 15, ExamLook::HallButton);
    Label_ExamNotice = Text(QStringLiteral("Label_ExamNotice"), QStringLiteral("正在录音中..."), Panel_Exam,
                            {44, 568, 360, 32}, 16);

    // The pages come after the paper's controls and so stack above them. A control made earlier,
    // such as the three buttons, shows over an open page only if it is raised.
    BuildListenPage();
    BuildWelcomePage();

    // The listening result box, over everything of the exam panel.
    Rectangle_ExamListenResultBackLevel1 =
        Panel(QStringLiteral("Rectangle_ExamListenResultBackLevel1"), Panel_Exam, {0, 0, FrameWidth, FrameHeight});
    // Centred across the frame: 302 + 420 / 2 = 512. The full-size panel behind it keeps clicks
    // from reaching the controls below while the result is open.
    Rectangle_ExamListenResultBackLevel2 = MakePicture(QStringLiteral("Rectangle_ExamListenResultBackLevel2"),
                                                       Rectangle_ExamListenResultBackLevel1, {302, 133, 420, 300});
    // Both captions are right-aligned and end at 230 (40 + 190 here, 20 + 210 for Label6), and
    // both values start at 236, so the figures line up in one column.
    Label3 = Text(QStringLiteral("Label3"), QStringLiteral("卷面得分 ："), Rectangle_ExamListenResultBackLevel2,
                  {40, 120, 190, 44}, 30, Qt::AlignRight | Qt::AlignVCenter);
    Label_ListenExamPaperScore = Text(QStringLiteral("Label_ListenExamPaperScore"), QString(),
                                      Rectangle_ExamListenResultBackLevel2, {236, 120, 150, 44}, 30);
    Label6 = Text(QStringLiteral("Label6"), QStringLiteral("百分制得分 ："), Rectangle_ExamListenResultBackLevel2,
                  {20, 180, 210, 44}, 30, Qt::AlignRight | Qt::AlignVCenter);
    Label_ListenPercentScore = Text(QStringLiteral("Label_ListenPercentScore"), QString(),
                                    Rectangle_ExamListenResultBackLevel2, {236, 180, 150, 44}, 30);
    // Placed on the backing panel and made after the box, so it can reach over the box's upper
    // edge: it runs from 60 to 170, while the box starts at 133.
    Rectangle_ListenAnimationBack = MakePanel(QStringLiteral("Rectangle_ListenAnimationBack"),
                                              Rectangle_ExamListenResultBackLevel1, {362, 60, 300, 110});
    // The button lies below the box, which ends at 433, so it cannot be a child of the box: Qt
    // would clip it away there.
    CornerButton_ListenResultBackClose =
        Button(QStringLiteral("CornerButton_ListenResultBackClose"), QStringLiteral("知道啦"),
               Rectangle_ExamListenResultBackLevel1, {440, 450, 144, 40}, 16, ExamLook::CloseButton);
    // The box, the figures, the animation area and the close button are all below this panel, so
    // hiding or showing it switches the whole result at once.
    Rectangle_ExamListenResultBackLevel1->hide();

    // The spoken exam driver's timer lives on the exam panel.
    TimerStartSpokenExam = new QTimer(Panel_Exam);
    TimerStartSpokenExam->setObjectName(QStringLiteral("TimerStartSpokenExam"));
    // The timer is neither started nor connected here. It is not single-shot, so once started it
    // fires every 200 ms until it is stopped.
    TimerStartSpokenExam->setInterval(200);
}

// Fills the centre frame with five part panels and a preview box, all on the same area and all
// hidden. Showing a part means showing its panel and, where it has one, its scroll box.
void TExamFrame::BuildPartPanels()
{
    QWidget* centre = Rectangle_ExamCenterBack_Frame;
    // The index counts from 0 but the names count from 1: Rectangle_ExamPart[0] is
    // "Rectangle_ExamPart1" and holds the Part1 controls.
    for (int i = 0; i < 5; ++i) {
        Rectangle_ExamPart[i] = MakePanel(QStringLiteral("Rectangle_ExamPart%1").arg(i + 1), centre, {0, 0, 956, 490});
        Rectangle_ExamPart[i]->hide();
    }
    // Shared by the parts so that titles and bodies do not jump when the part changes. The body
    // ends at 54 + 420 = 474, inside the 490 high panel.
    const QRect title(24, 14, 908, 30);
    const QRect body(24, 54, 908, 420);
    Text_Part1Title = Text(QStringLiteral("Text_Part1Title"), QString(), Rectangle_ExamPart[0], title, 16);
    // A plain label without a scroll box: text that needs more than the 420 of height is cut off.
    Memo_Part1Content = WrappedText(QStringLiteral("Memo_Part1Content"), Rectangle_ExamPart[0], body, 16);

    Text_Part2Title = Text(QStringLiteral("Text_Part2Title"), QString(), Rectangle_ExamPart[1], title, 16);
    VertScrollBox_Part2Question = MakeScrollBox(QStringLiteral("VertScrollBox_Part2Question"), Rectangle_ExamPart[1], body);
    // The question goes into the box's content widget, since a child of the box itself would not
    // scroll. Its width of 890 leaves 18 of the 908 wide box for the scroll bar.
    Rectangle_Part2Question = MakePanel(QStringLiteral("Rectangle_Part2Question"),
                                        ScrollContent(VertScrollBox_Part2Question), {0, 0, 890, 300});
    Text_Part2Question = WrappedText(QStringLiteral("Text_Part2Question"), Rectangle_Part2Question, {10, 10, 870, 50}, 16);
    Rectangle_Part2QuestionImage = MakePicture(QStringLiteral("Rectangle_Part2QuestionImage"), Rectangle_Part2Question,
                                               {210, 0, 200, 200});
    // At this place the picture covers the question and the first answer lines, so it starts
    // hidden; showing it means moving it or them.
    Rectangle_Part2QuestionImage->hide();
    // The answer lines start at 70, 115, 160, 205 and 250. The last ends at 287, within the 300
    // given to the panel and the scroll content; a sixth line would need both made taller.
    for (int i = 0; i < 5; ++i)
        Text_PartAnswer[i] = WrappedText(QStringLiteral("Text_PartAnswer%1").arg(i + 1), Rectangle_Part2Question,
                                         {30, 70 + 45 * i, 850, 37}, 16);
    SetScrollContentHeight(VertScrollBox_Part2Question, 300);

    Text_Part3Title = Text(QStringLiteral("Text_Part3Title"), QString(), Rectangle_ExamPart[2], title, 16);
    Rectangle_Part3QuestionImage = MakePicture(QStringLiteral("Rectangle_Part3QuestionImage"), Rectangle_ExamPart[2],
                                               {24, 60, 300, 220});
    // Starts 20 right of the picture, which ends at 324, and runs to 932, the right edge of the
    // title above.
    Text_Part3Question = WrappedText(QStringLiteral("Text_Part3Question"), Rectangle_ExamPart[2], {344, 60, 588, 220}, 16);

    Text_Part4Title = Text(QStringLiteral("Text_Part4Title"), QString(), Rectangle_ExamPart[3], title, 16);

    Text_Part5Title = Text(QStringLiteral("Text_Part5Title"), QString(), Rectangle_ExamPart[4], title, 16);
    VertScrollBox_Part5Question = MakeScrollBox(QStringLiteral("VertScrollBox_Part5Question"), Rectangle_ExamPart[4], body);
    QWidget* part5 = ScrollContent(VertScrollBox_Part5Question);
    Label_ResizeScrollHeight = Text(QStringLiteral("Label_ResizeScrollHeight"), QString(), part5, {0, 0, 1, 1}, 0);
    // The question texts of the stored layout stay unused: each question gets a blank
    // line of its own. Rectangle_Part5Question is the one question picture.
    Text_Part5Question1 = WrappedText(QStringLiteral("Text_Part5Question1"), part5, {10, 10, 870, 40}, 16);
    Text_Part5Question1->hide();
    Rectangle_Part5Question = MakePicture(QStringLiteral("Rectangle_Part5Question"), part5, {10, 60, 300, 200});
    Rectangle_Part5Question->hide();
    Text_Part5Question = WrappedText(QStringLiteral("Text_Part5Question"), part5, {10, 10, 850, 40}, 16);
    Text_Part5Question->hide();
    // The controls in here are hidden or show nothing, so there is no height to scroll through.
    // Whatever adds questions must set the content height again.
    SetScrollContentHeight(VertScrollBox_Part5Question, 0);

    // A child of the centre frame and not of a part panel, so it can show while all five parts are
    // hidden. Being made last, it lies above them.
    VertScrollBox_PartPreView = MakeScrollBox(QStringLiteral("VertScrollBox_PartPreView"), centre, body);
    QWidget* preview = ScrollContent(VertScrollBox_PartPreView);
    Text_PartDescription_Reserved =
        WrappedText(QStringLiteral("Text_PartDescription_Reserved"), preview, {10, 10, 870, 40}, 16);
    Text_PartPrompt_Reserved = WrappedText(QStringLiteral("Text_PartPrompt_Reserved"), preview, {10, 60, 870, 40}, 16);
    // The reserved pair starts at the same top left corner as the live description and near the
    // live prompt, so it would overprint them if shown.
    Text_PartDescription_Reserved->hide();
    Text_PartPrompt_Reserved->hide();
    Text_PartDescription = WrappedText(QStringLiteral("Text_PartDescription"), preview, {10, 10, 870, 60}, 16);
    Text_PartPrompt = WrappedText(QStringLiteral("Text_PartPrompt"), preview, {10, 80, 870, 60}, 16);
    Rectangle_PromptImage = MakePicture(QStringLiteral("Rectangle_PromptImage"), preview, {10, 150, 300, 200});
    // Fits the stacked controls: description 10 to 70, prompt 80 to 140, picture 150 to 350, and
    // 10 below. Longer texts need the lower controls moved and this height set anew.
    SetScrollContentHeight(VertScrollBox_PartPreView, 360);
    for (QScrollArea* box : {VertScrollBox_Part2Question, VertScrollBox_Part5Question, VertScrollBox_PartPreView}) {
        SetStyleLookup(box, QStringLiteral("VertScrollBoxCustom2"));
        // Hidden in its own right, not just through its parent: showing Rectangle_ExamPart[1] or
        // [4] leaves the question box invisible until the box is shown too.
        box->hide();
    }
}

void TExamFrame::BuildListenPage()
{
    Rectangle_ExamListen = Panel(QStringLiteral("Rectangle_ExamListen"), Panel_Exam, {14, 10, 996, 606});
    Rectangle_WrittenSign = Panel(QStringLiteral("Rectangle_WrittenSign"), Rectangle_ExamListen, {0, 0, 84, 30});
    Label1 = Text(QStringLiteral("Label1"), QStringLiteral("笔试题"), Rectangle_WrittenSign, {0, 0, 84, 30}, 14,
                  Qt::AlignCenter);
    Text_ListenTotalScore = Text(QStringLiteral("Text_ListenTotalScore"), QString(), Rectangle_ExamListen,
                                 {780, 8, 196, 30}, 16, Qt::AlignRight | Qt::AlignVCenter);
    // Ends at 44 + 496 = 540, exactly where the bar with the score and the repeat buttons begins,
    // so that bar can appear without covering questions.
    VertScrollBox_Listen = MakeScrollBox(QStringLiteral("VertScrollBox_Listen"), Rectangle_ExamListen, {20, 44, 956, 496});
    SetStyleLookup(VertScrollBox_Listen, QStringLiteral("VertScrollBoxCustom2"));
    Label_ListenDescription = WrappedText(QStringLiteral("Label_ListenDescription"), ScrollContent(VertScrollBox_Listen),
                                          {10, 10, 920, 40}, 16);
    Rectangle_RepeatControl_AllDisplay =
        MakePanel(QStringLiteral("Rectangle_RepeatControl_AllDisplay"), Rectangle_ExamListen, {0, 540, 996, 66});
    Rectangle_ListenScoreBack_AllDisplay = MakePicture(QStringLiteral("Rectangle_ListenScoreBack_AllDisplay"),
                                                       Rectangle_RepeatControl_AllDisplay, {30, 6, 220, 54});
    // Lies on the same rectangle as the score picture and is made after it, so the figure is drawn
    // on top of the picture.
    Text_ListenTotalScore_AllDisplay = Text(QStringLiteral("Text_ListenTotalScore_AllDisplay"), QString(),
                                            Rectangle_RepeatControl_AllDisplay, {30, 6, 220, 54}, 20, Qt::AlignCenter);
    CornerButton_Repeat_AllDisplay = Button(QStringLiteral("CornerButton_Repeat_AllDisplay"), QStringLiteral("重新测试"),
                                            Rectangle_RepeatControl_AllDisplay, {620, 12, 160, 40}, 16);
    CornerButton_Other_AllDisplay = Button(QStringLiteral("CornerButton_Other_AllDisplay"), QStringLiteral("选择其它试卷"),
                                           Rectangle_RepeatControl_AllDisplay, {800, 12, 160, 40}, 16);
    Rectangle_RepeatControl_AllDisplay->hide();
    // On a card of its own over the page, wide enough for "10秒钟后开始考试" in one line:
    // drawn straight over the questions it could not be read, nor they.
    auto* countdownBack = new TCountdownBack(Rectangle_ExamListen);
    countdownBack->setObjectName(QStringLiteral("Rectangle_ListenStartDownCountBack"));
    // The card is made with new and not by one of the Make helpers, so it has to be given its
    // design rectangle here. It is centred on the page: 288 + 210 = 498, half of 996.
    SetDesignRect(countdownBack, {288, 226, 420, 96});
    // The label fills the whole card, and that matters for painting: nothing calls update() on the
    // card, but Qt repaints what lies under a label that is not opaque when the label changes.
    // With a smaller label, parts of the card could stay stale.
    Text_ListenStartDownCount = Text(QStringLiteral("Text_ListenStartDownCount"), QString(), countdownBack,
                                     {0, 0, 420, 96}, 40, Qt::AlignCenter);
    Text_ListenStartDownCount->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A sheet set on the label itself takes precedence over the one it inherits from Panel_Exam,
    // so the colour holds whatever that sheet says about labels.
    Text_ListenStartDownCount->setStyleSheet(QStringLiteral("color:#FF7A00;"));
    countdownBack->Text = Text_ListenStartDownCount;
    Rectangle_ExamListen->hide();
}

void TExamFrame::BuildWelcomePage()
{
    Rectangle_ExamWelcome = MakePanel(QStringLiteral("Rectangle_ExamWelcome"), Panel_Exam, {14, 10, 996, 606});
    Rectangle_WelcomeLevel1Back =
        Panel(QStringLiteral("Rectangle_WelcomeLevel1Back"), Rectangle_ExamWelcome, {0, 0, 996, 606});
    AddShadow(Rectangle_WelcomeLevel1Back, QStringLiteral("ShadowEffect1"));
    Rectangle_ExamBackground =
        MakePicture(QStringLiteral("Rectangle_ExamBackground"), Rectangle_WelcomeLevel1Back, {16, 16, 964, 574});
    AddShadow(Rectangle_ExamBackground, QStringLiteral("ShadowEffect2"), 10, 30);
    // A child of the ordinary background and of the same size: shown, it covers that picture
    // completely, and hidden, it reveals it. The ticket's controls are made later on the level
    // above and stay on top of both.
    Rectangle_ExamOfficialBackground =
        MakePicture(QStringLiteral("Rectangle_ExamOfficialBackground"), Rectangle_ExamBackground, {0, 0, 964, 574});
    Rectangle_ExamOfficialBackground->hide();

    // The ticket's stub: the exam's picture, name and greeting, and the start button.
    Rectangle3 = Panel(QStringLiteral("Rectangle3"), Rectangle_WelcomeLevel1Back, {86, 74, 180, 180});
    AddShadow(Rectangle3, QStringLiteral("ShadowEffect_Rectangle3"), 12, 36);
    Rectangle_ExamPicture = MakePicture(QStringLiteral("Rectangle_ExamPicture"), Rectangle3, {15, 15, 150, 150});
    Text_ExamName = Text(QStringLiteral("Text_ExamName"), QString(), Rectangle_WelcomeLevel1Back, {40, 272, 272, 66}, 20,
                         Qt::AlignCenter);
    Text_ExamName->setWordWrap(true);
    // Changes a copy of the font and sets it back, so the size given by the helper is kept.
    // UseFontFamily works the same way and therefore keeps the bold.
    QFont bold = Text_ExamName->font();
    bold.setBold(true);
    Text_ExamName->setFont(bold);
    Label2 = Text(QStringLiteral("Label2"),
                  QStringLiteral("欢迎进入考场！请戴好耳机、调整好麦克风，准备好后点击“开始考试”。"),
                  Rectangle_WelcomeLevel1Back, {52, 346, 248, 80}, 14, Qt::AlignHCenter | Qt::AlignTop);
    Label2->setWordWrap(true);
    CornerButton_ExamStart = Button(QStringLiteral("CornerButton_ExamStart"), QStringLiteral("开始考试"),
                                    Rectangle_WelcomeLevel1Back, {76, 456, 200, 46}, 18);
    AddShadow(CornerButton_ExamStart, QStringLiteral("ShadowEffect_ExamStart"), 12, 60);
    Button_Return = Button(QStringLiteral("Button_Return"), QString(), Rectangle_WelcomeLevel1Back, {952, 26, 24, 24}, 0,
                           ExamLook::Return);
    Button_Return->setIcon(ReturnIcon());
    // The button has no caption, and the icon is set to fill it; without this Qt would draw it at
    // the style's default icon size.
    Button_Return->setIconSize(QSize(24, 24));
    // The outline box below overlaps this area between 781 and 948. Being made later, the box
    // stacks above it.
    Rectangle_WelcomeAnimationBack =
        MakePanel(QStringLiteral("Rectangle_WelcomeAnimationBack"), Rectangle_WelcomeLevel1Back, {781, 420, 180, 108});

    // The paper outline on the ticket's right side.
    VertScrollBox_Title = MakeScrollBox(QStringLiteral("VertScrollBox_Title"), Rectangle_WelcomeLevel1Back,
                                        {392, 104, 556, 440});
    SetStyleLookup(VertScrollBox_Title, QStringLiteral("VertScrollBoxCustom2"));
    Rectangle_ExamWelcome->hide();
}

// ---- the result page and the frame's own pictures -------------------------------------------

void TExamFrame::BuildScorePage()
{
    // The picture and the animation panel share one spot, centred at 462 + 50 = 512. They are
    // children of the frame and not of a page, so hiding a page does not hide them; each must be
    // hidden by itself.
    Rectangle_RecordImage = MakePicture(QStringLiteral("Rectangle_RecordImage"), this, {462, 470, 100, 100});
    Rectangle_RecordImage->hide();
    Rectangle_RecordAnimation = MakePanel(QStringLiteral("Rectangle_RecordAnimation"), this, {462, 470, 100, 100});
    Rectangle_RecordAnimation->hide();

    Rectangle_DisplayScore = Panel(QStringLiteral("Rectangle_DisplayScore"), this, {0, 0, FrameWidth, FrameHeight});
    Rectangle_DisplayScore->setStyleSheet(ExamStyleSheet());
    Rectangle4 = Panel(QStringLiteral("Rectangle4"), Rectangle_DisplayScore, {14, 10, 996, 606});
    AddShadow(Rectangle4, QStringLiteral("ShadowEffect3"));
    Rectangle_ScoreBackground = Panel(QStringLiteral("Rectangle_ScoreBackground"), Rectangle4, {24, 20, 320, 136});
    // DisplayExamScoreNew sets this caption and Text2 anew for each result, adding "(暂计)" when the
    // score is provisional; the text given here stands until then.
    Text1 = Text(QStringLiteral("Text1"), QStringLiteral("卷面得分"), Rectangle_ScoreBackground, {20, 14, 130, 26}, 15,
                 Qt::AlignCenter);
    Text_DisplayTrueScore = Text(QStringLiteral("Text_DisplayTrueScore"), QString(), Rectangle_ScoreBackground,
                                 {20, 46, 130, 70}, 40, Qt::AlignCenter);
    Text2 = Text(QStringLiteral("Text2"), QStringLiteral("百分制得分"), Rectangle_ScoreBackground, {170, 14, 130, 26}, 15,
                 Qt::AlignCenter);
    Text_DisplayTotalScore = Text(QStringLiteral("Text_DisplayTotalScore"), QString(), Rectangle_ScoreBackground,
                                  {170, 46, 130, 70}, 40, Qt::AlignCenter);
    Text_VocendoCoin = Text(QStringLiteral("Text_VocendoCoin"), QString(), Rectangle4, {370, 70, 110, 30}, 18);
    Text_Exp = Text(QStringLiteral("Text_Exp"), QString(), Rectangle4, {490, 70, 110, 30}, 18);
    Text_AwaitingMarks = Text(QStringLiteral("Text_AwaitingMarks"), QStringLiteral("未阅卷部分等待老师评分，以上得分为暂计"),
                              Rectangle4, {370, 112, 320, 30}, 14);
    Text_AwaitingMarks->setStyleSheet(QStringLiteral("color: #FF8A12;"));
    // DisplayExamScoreNew shows this note exactly when the score page is provisional and hides it
    // again otherwise.
    Text_AwaitingMarks->hide();
    // The area PlayScoreAni is given by DisplayExamScoreNew to show the badge for the percentage
    // score.
    Rectangle_DisplayScoreAnimationBack =
        MakePanel(QStringLiteral("Rectangle_DisplayScoreAnimationBack"), Rectangle4, {690, 16, 280, 140});
    // The score views are 948 wide; the column leaves room for their shadows and the scroll
    // bar. It lies over the page as the frame's own child, so that no style sheet reaches
    // the thousand labels of a long paper's views (only its scroll bar takes the look).
    VertScrollBox_DisplayScore = MakeScrollBox(QStringLiteral("VertScrollBox_DisplayScore"), this,
                                               {28, 176, 968, 374});
    // The box is 968 wide; the views start 4 from its left edge and are 948 wide, which leaves 16
    // at the right.
    SetStyleLookup(VertScrollBox_DisplayScore, QStringLiteral("VertScrollBoxCustom2"));
    VertScrollBox_DisplayScore->verticalScrollBar()->setStyleSheet(ExamScrollBarSheet());
    // As a child of the frame, the box does not follow Rectangle_DisplayScore: code that shows or
    // hides the result page must do the same for the box. DisplayExamScoreNew fills it but does
    // not show it.
    VertScrollBox_DisplayScore->hide();
    // In frame coordinates the bar starts at 10 + 544 = 554, just below the score box, which ends
    // at 176 + 374 = 550. The box would cover the buttons if it were made taller.
    Layout_Button = MakePanel(QStringLiteral("Layout_Button"), Rectangle4, {0, 544, 996, 62});
    // In the listening result's order: "重新测试" first, "选择其它试卷" at the right.
    CornerButton_Repeat = Button(QStringLiteral("CornerButton_Repeat"), QStringLiteral("重新测试"), Layout_Button,
                                 {620, 10, 160, 40}, 16);
    CornerButton_Other = Button(QStringLiteral("CornerButton_Other"), QStringLiteral("选择其它试卷"), Layout_Button,
                                {800, 10, 160, 40}, 16);
    Rectangle_DisplayScore->hide();
}

// ---- timers and fonts ---------------------------------------------------------------------

void TExamFrame::MakeTimers()
{
    // The timers belong to the frame and are deleted with it. They are left stopped and repeating,
    // so a handler that should run once has to stop its timer.
    auto make = [this](const char* Name, int Ms) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(Name));
        timer->setInterval(Ms);
        return timer;
    };
    Timer_Close = make("Timer_Close", 100);
    Timer_CountDown = make("Timer_CountDown", 1000);
    Timer_AssignmentSkip = make("Timer_AssignmentSkip", 200);
    Timer_StartListenExam = make("Timer_StartListenExam", 1000);
    Timer_buttonEnabled = make("Timer_buttonEnabled", 1000);
    Timer_AgainFail = make("Timer_AgainFail", 100);
    // The one connection made in this method. Starting another of these timers has no effect until
    // its timeout is connected as well.
    connect(Timer_Close, &QTimer::timeout, this, &TExamFrame::Timer_CloseTimer);
}

// Reaches the labels and buttons that exist when it is called, at any depth, so it must run after
// the pages are built. Controls made later, such as the score views, need the family set on their
// own.
void TExamFrame::UseFontFamily()
{
    // Under style sheets Qt passes no font from parent to child: each text gets the family.
    const QString family = ServiceFontFamily();
    for (QWidget* w : findChildren<QWidget*>()) {
        // The cast also accepts classes derived from QLabel and QPushButton. Panels and scroll
        // boxes are passed over, as they carry no text of their own.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w))
            continue;
        // Only the family is replaced; size and weight stay as the build methods set them.
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    }
}

void TExamFrame::SetRenderFontSizes()
{
    // The plain renderer draws these texts larger; they get the sizes that fit.
    if (!GlobalUseDirect2D) {
        // These labels were built at 16 and drop to 14; the result box's captions and figures go
        // from 30 to 28. The labels must exist already, so this has to follow the build methods.
        for (QWidget* w : std::initializer_list<QWidget*>{Text_PartTitle, Text_Part2Title, Text_Part3Title,
                                                          Label_ExamNotice, Text_PartCountdown})
            SetDesignFont(w, 14);
        for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label_ListenExamPaperScore, Label6,
                                                          Label_ListenPercentScore})
            SetDesignFont(w, 28);
    }
    // Outside the condition on purpose of its effect: the text colours apply with either renderer,
    // while the sizes above depend on it.
    for (QWidget* w : std::initializer_list<QWidget*>{Text_PartTitle, Text_Part2Title, Text_Part3Title})
        SetTextColor(w, QColor(0x00, 0x00, 0x08));
    SetTextColor(Text_ExamName, QColor(0x30, 0x30, 0x30));
}
