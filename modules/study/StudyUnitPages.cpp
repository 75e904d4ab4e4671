// The controls of the four pages, in their state before any course is opened. Each
// control carries the name the rest of the module (and the tests) know it by; positions
// are at the frame's design size, 1024 x 626. What fills the pages (tiles, unit panels,
// mode pages, results) is made by the areas that show it.

#include "StudyUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ScoreSheetKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

// Builds the fixed controls of the home, book, study and score pages and leaves them in their
// neutral state: placeholder texts, zero counts, optional panels hidden. Four builders each add
// one page to TabControl_Home, so the order they run in decides the page indexes. Small helpers
// make the repeated kinds of control, and the builders hand them design rectangles relative to the
// parent. This one style sheet colours the pages by object name and by the "selected" property, so
// a renamed control silently loses its look.
const char* const FrameStyle = R"(
QStackedWidget#TabControl_Home > QWidget { background: #F3F1EC; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QLabel { color: #333333; background: transparent; }
#Button_UsuallyBook, #Button_MyBook, #Button_MaterialsBook { background: #FFFFFF; color: #000000;
    border: 1px solid #E6DED2; border-radius: 15px; }
#Button_UsuallyBook:hover, #Button_MyBook:hover, #Button_MaterialsBook:hover { border-color: #FFA417; }
#Button_UsuallyBook[selected="true"], #Button_MyBook[selected="true"], #Button_MaterialsBook[selected="true"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF; border: none; }
#Button_ReccommandBook { background: #FFF4E5; color: #FF6B00; border: 1px solid #FFA417; border-radius: 12px; }
#Button_ReccommandBook:hover { background: #FFE8C7; }
#Rectangle_MyBookTypeSelect, #Rectangle_MaterialsTypeSelect { background: transparent; }
#Rectangle_MyBookRootContainer, #Rectangle_MaterialsRootContainer, #VertScrollBox_Usually {
    background: #FFFFFF; border-radius: 12px; }
#Label_StudyHomeQueryScore { color: #FF8A12; }
#Label_StudyHomeQueryScore:hover { color: #FF6B00; text-decoration: underline; }
#Rectangle_RecommandRootBackGground, #Rectangle_RecommandContentBackGground { background: rgba(0, 0, 0, 90); }
#Rectangle_RecommandIconBackGground, #Rectangle_RecommandMessageBackground { background: #FFFFFF; border-radius: 10px; }
#Rectangle_RecommandTitle { background: #FF8A12; border-top-left-radius: 10px; border-top-right-radius: 10px; }
#Label1 { color: #FFFFFF; }
#CornerButton_MessageClose, #CornerButton_SharedAudio { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF; border: none; border-radius: 15px; }
#CornerButton_MessageClose:hover, #CornerButton_SharedAudio:hover { background: #FF8A12; }
#CornerButton_SharedAudio:disabled { background: #F6D7A6; }
#Rectangle_StudyBookBackground, #Rectangle_StudyBackground, #Rectangle_ScoreTop,
#Rectangle_StudyDisplayScoreBackground { background: #FFFFFF; border-radius: 12px; }
#Rectangle_StudyBookTop { background: #FFF7EC; border-radius: 10px; }
#Rectangle_Remind { background: #5FC0FD; border-radius: 13px; }
#Label_Remind { color: #FFFFFF; }
#ProgressBar_FullBookFinishRate { background: #EDE6DC; border: none; border-radius: 4px; }
#ProgressBar_FullBookFinishRate::chunk { background: #FF8A12; border-radius: 4px; }
#Label_FullBookAverageScore, #Label_FullBookFinishRate { color: #555555; }
#Rectangle_UnitPageControl QPushButton, #Button_Return, #Button_Study_LearningReturn, #Button_DisplayReturn,
#Button_CloseRecommandRoot, #Button_CloseRecommandContent { background: transparent; border: none; }
#Rectangle_StudyModeSelectTab { background: transparent; }
#Rectangle_StudyModeSelectTab > QWidget { background: #FFFFFF; border-top-right-radius: 15px;
    border-bottom-right-radius: 15px; }
#Rectangle_StudyModeSelectTab > QWidget[selected="true"] { background: #FFA417; }
#Rectangle_StudyModeSelectTab QLabel { color: #000000; }
#Rectangle_StudyModeSelectTab QWidget[selected="true"] QLabel { color: #FFFFFF; }
#Label_Title { color: #666666; }
#Text_WordContinueTitle { color: #FF8A12; }
#Rectangle_StudyCenterBackground { background: #FBFAF7; border-radius: 10px; }
#Text_DisplayTotalScore { color: #FF6B00; }
#Label2 { color: #888888; }
#Text_Exp, #Text_Q9Coin, #Text_MedalCount { color: #FF8A12; }
#Edit_setFocus { border: none; background: transparent; }
)";

// A close cross for the overlay's panels.
QIcon CrossIcon(const QColor& Colour)
{
    // The cross is drawn large and scaled down by the icon. Its strokes run from 12 to 36 and the
    // round caps add 3, so it covers 9 to 39 of 48; on an 18 pixel button the 6 pixel pen comes
    // out a little over 2 pixels wide.
    QPixmap pixmap(48, 48);
    // A new pixmap holds undefined pixels, so without this fill the cross would stand on garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colour, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(36, 36));
    p.drawLine(QPointF(36, 12), QPointF(12, 36));
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// The caption stays empty, and the icon gets the full design size of the button instead of the
// style's default icon size. The style sheet strips background and border from these buttons by
// name, so the icon is the whole visible control.
QPushButton* IconButton(const QString& Name, QWidget* Parent, const QRect& Rect, const QIcon& Icon)
{
    QPushButton* button = MakeButton(Name, QString(), Parent, Rect);
    button->setIcon(Icon);
    button->setIconSize(Rect.size());
    return button;
}

// Tiles and panels go into the box's content widget, which callers reach through widget(). The
// content is named after the box with "Content" added, so VertScrollBox_Unit holds
// VertScrollBox_UnitContent.
QScrollArea* MakeScrollBox(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* box = new QScrollArea(Parent);
    box->setObjectName(Name);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the size of the viewport. It has no layout here, so whoever fills it
    // must give it a minimum height (or a layout) before anything can scroll.
    box->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(Name + QStringLiteral("Content"));
    // The content is created without a parent; setWidget makes the scroll area its owner.
    box->setWidget(content);
    SetDesign(box, Rect);
    return box;
}

// The alignment is set after MakeLabel, so it holds whatever alignment that helper leaves on the
// label.
QLabel* CentredLabel(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, int FontPx)
{
    QLabel* label = MakeLabel(Name, Text, Parent, Rect, FontPx);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Only the property changes here. A control whose style is already resolved keeps its old colours
// until it is unpolished and polished again, which is what MarkTab does for the mode tabs.
void MarkSelected(QWidget* Control, bool Selected)
{
    Control->setProperty("selected", Selected);
}

} // namespace

// ---- page 0: the course home -------------------------------------------------------------

void TStudyFrame::BuildHomePage()
{
    // The sheet goes on the frame itself and not on the home page, so the book, study and score
    // pages built later take their look from it too.
    setStyleSheet(QLatin1String(FrameStyle));
    TabItem_Home = new QWidget;
    TabItem_Home->setObjectName(QStringLiteral("TabItem_Home"));
    // Lets the widget paint the background the style sheet gives it, even where its class paints
    // nothing of its own. The panels below that have a colour in the sheet set it for the same
    // reason.
    TabItem_Home->setAttribute(Qt::WA_StyledBackground);
    // The stack takes ownership and numbers its pages in the order they are added. The home page
    // has to come first to be page 0, followed by book, study and score as 1, 2 and 3, because
    // SetPageIndex chooses by number.
    TabControl_Home->addWidget(TabItem_Home);
    QWidget* page = TabItem_Home;

    // An alternative picture tab strip, hidden: its pictures are loaded all the same.
    Rectangle_TabMyCourse = MakePicture(QStringLiteral("Rectangle_TabMyCourse"), page, {20, 14, 139, 30});
    Rectangle_TabMaterials = MakePicture(QStringLiteral("Rectangle_TabMaterials"), page, {176, 14, 139, 30});
    Rectangle_TabRecommand = MakePicture(QStringLiteral("Rectangle_TabRecommand"), page, {332, 14, 139, 30});
    for (QWidget* tab : {Rectangle_TabMyCourse, Rectangle_TabMaterials, Rectangle_TabRecommand})
        tab->hide();

    // The section buttons and the filters of a section.
    Rectangle_StudyResourceTypeSelect =
        MakePanel(QStringLiteral("Rectangle_StudyResourceTypeSelect"), page, {27, 10, 968, 38});
    // Positions from here on are relative to this strip at 27, 10: Button_MyBook at 136, 3 stands
    // at 163, 13 on the page. The section buttons are 130 wide and 136 apart, which leaves gaps of
    // 6.
    QWidget* select = Rectangle_StudyResourceTypeSelect;
    Button_UsuallyBook = MakeButton(QStringLiteral("Button_UsuallyBook"), QStringLiteral("常用课程"), select,
                                    {0, 3, 130, 31}, 14);
    Button_MyBook = MakeButton(QStringLiteral("Button_MyBook"), QStringLiteral("我的课程"), select, {136, 3, 130, 31}, 14);
    Button_MaterialsBook = MakeButton(QStringLiteral("Button_MaterialsBook"), QStringLiteral("精选自传"), select,
                                      {272, 3, 130, 31}, 14);
    // This mark, the visible filter strip and the visible list container below must name the same
    // section, or the page opens with one section lit and another one shown.
    MarkSelected(Button_MyBook, true); // my courses open first

    // Shares its corner at 430, 4 with the materials filters below, so only one of the two strips
    // may be visible at a time.
    Rectangle_MyBookTypeSelect = MakePanel(QStringLiteral("Rectangle_MyBookTypeSelect"), select, {430, 4, 273, 30});
    // Orange marks the chosen filter and black the others; it goes with VertScrollBox_MyBookText
    // being the one list of this section left visible.
    Text_MyBookText = MakeLabel(QStringLiteral("Text_MyBookText"), QStringLiteral("课本课文"),
                                Rectangle_MyBookTypeSelect, {15, 0, 63, 29}, 14, QStringLiteral("#FF960D"));
    Text_MyBookWord = MakeLabel(QStringLiteral("Text_MyBookWord"), QStringLiteral("课本单词"), Rectangle_MyBookTypeSelect,
                                {110, 0, 63, 29}, 14, QStringLiteral("#000000"));
    Text_MyBookExtracurricular = MakeLabel(QStringLiteral("Text_MyBookExtracurricular"), QStringLiteral("课外读物"),
                                           Rectangle_MyBookTypeSelect, {203, 0, 63, 29}, 14, QStringLiteral("#000000"));
    // The star stands just left of the chosen filter: it ends at 13 and the caption's label begins
    // at 15.
    Rectangle_MyBookFiveStar = MakePicture(QStringLiteral("Rectangle_MyBookFiveStar"), Rectangle_MyBookTypeSelect,
                                           {0, 8, 13, 12});

    Rectangle_MaterialsTypeSelect =
        MakePanel(QStringLiteral("Rectangle_MaterialsTypeSelect"), select, {430, 4, 169, 30});
    Text_MaterialsQ9 = MakeLabel(QStringLiteral("Text_MaterialsQ9"), QStringLiteral("Q9精选"),
                                 Rectangle_MaterialsTypeSelect, {15, 0, 50, 29}, 14, QStringLiteral("#777777"));
    Text_MaterialsTeacher = MakeLabel(QStringLiteral("Text_MaterialsTeacher"), QStringLiteral("教师自传"),
                                      Rectangle_MaterialsTypeSelect, {98, 0, 63, 29}, 14, QStringLiteral("#FF960D"));
    // Beside the teacher filter this time: 83 plus 13 ends at 96, again 2 short of its label at
    // 98. The orange caption and the visible teacher list make the same choice.
    Rectangle_MaterialsFiveStar = MakePicture(QStringLiteral("Rectangle_MaterialsFiveStar"),
                                              Rectangle_MaterialsTypeSelect, {83, 8, 13, 12});
    // My courses are open at the start, so this strip waits hidden in the same place.
    Rectangle_MaterialsTypeSelect->hide();
    for (QLabel* filter : {Text_MyBookText, Text_MyBookWord, Text_MyBookExtracurricular, Text_MaterialsQ9,
                           Text_MaterialsTeacher}) {
        filter->setAlignment(Qt::AlignCenter);
        filter->setCursor(Qt::PointingHandCursor);
    }

    Button_ReccommandBook = MakeButton(QStringLiteral("Button_ReccommandBook"), QStringLiteral("        课外推荐"),
                                       select, {872, 7, 86, 24}, 12);
    // The caption's leading blanks leave room for the star.
    Rectangle_ReccommandStar =
        MakePicture(QStringLiteral("Rectangle_ReccommandStar"), Button_ReccommandBook, {9, 6, 13, 12});
    // Presses on the star pass through to the button underneath, so the picture leaves no dead
    // spot in it.
    Rectangle_ReccommandStar->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The tile lists, one section at a time in the same place.
    const QRect lists(22, 54, 979, 528);
    // The container carries the white card and the three lists lie on top of each other inside it.
    // Hiding the container hides the section as a whole without losing which of its lists was
    // chosen.
    Rectangle_MyBookRootContainer = MakePanel(QStringLiteral("Rectangle_MyBookRootContainer"), page, lists);
    Rectangle_MyBookRootContainer->setAttribute(Qt::WA_StyledBackground);
    // Children are placed relative to their container, so the lists start at 0, 0; using the page
    // rectangle again would shift them by another 22 and 54.
    const QRect inside(0, 0, lists.width(), lists.height());
    VertScrollBox_MyBookText = MakeScrollBox(QStringLiteral("VertScrollBox_MyBookText"), Rectangle_MyBookRootContainer, inside);
    VertScrollBox_MyBookWord = MakeScrollBox(QStringLiteral("VertScrollBox_MyBookWord"), Rectangle_MyBookRootContainer, inside);
    VertScrollBox_MyBookExtracurricular =
        MakeScrollBox(QStringLiteral("VertScrollBox_MyBookExtracurricular"), Rectangle_MyBookRootContainer, inside);
    // Explicitly hidden lists stay hidden when their container is shown again, so exactly one
    // list, the textbook texts, appears at first.
    VertScrollBox_MyBookWord->hide();
    VertScrollBox_MyBookExtracurricular->hide();

    // This section has a single list and therefore no container: the scroll box sits on the page
    // itself and needs the styled background of its own.
    VertScrollBox_Usually = MakeScrollBox(QStringLiteral("VertScrollBox_Usually"), page, lists);
    VertScrollBox_Usually->setAttribute(Qt::WA_StyledBackground);
    // Centred in the list area: (979 - 554) / 2 is about 212 and (528 - 433) / 2 about 48. It is a
    // child of the content, so it scrolls with it, and code that clears the content must spare it
    // while this pointer is in use.
    Rectangle_NotingUsuallyBook = MakePicture(QStringLiteral("Rectangle_NotingUsuallyBook"),
                                              VertScrollBox_Usually->widget(), {212, 48, 554, 433});
    // The picture is hidden separately from its box, so showing the section does not bring it up;
    // it needs a show of its own.
    Rectangle_NotingUsuallyBook->hide();
    VertScrollBox_Usually->hide();

    Rectangle_MaterialsRootContainer = MakePanel(QStringLiteral("Rectangle_MaterialsRootContainer"), page, lists);
    Rectangle_MaterialsRootContainer->setAttribute(Qt::WA_StyledBackground);
    VertScrollBox_MaterialsQ9 =
        MakeScrollBox(QStringLiteral("VertScrollBox_MaterialsQ9"), Rectangle_MaterialsRootContainer, inside);
    VertScrollBox_MaterialsTeacher =
        MakeScrollBox(QStringLiteral("VertScrollBox_MaterialsTeacher"), Rectangle_MaterialsRootContainer, inside);
    // Hidden inside a container that is hidden as well: when the section is opened, the teacher
    // list comes up, matching the orange filter.
    VertScrollBox_MaterialsQ9->hide();
    Rectangle_MaterialsRootContainer->hide();

    // The study score report link at the bottom.
    Rectangle_StudyHomeQueryScore_Frame =
        MakePanel(QStringLiteral("Rectangle_StudyHomeQueryScore_Frame"), page, {16, 588, 988, 37});
    // The text link is centred in its 988 wide strip to within a few pixels, and the icon ends at
    // 440, 5 before it. The strip starts at 588, below the lists, which end at 582.
    Label_StudyHomeQueryScore = CentredLabel(QStringLiteral("Label_StudyHomeQueryScore"), QStringLiteral("学习场成绩单"),
                                             Rectangle_StudyHomeQueryScore_Frame, {445, 2, 120, 33}, 14);
    Label_StudyHomeQueryScore->setCursor(Qt::PointingHandCursor);
    Rectangle_QueryIcon = MakePicture(QStringLiteral("Rectangle_QueryIcon"), Rectangle_StudyHomeQueryScore_Frame,
                                      {425, 10, 15, 18});

    // The recommended courses' overlay and its message panel, hidden until asked for.
    Rectangle_RecommandRootBackGground =
        MakePanel(QStringLiteral("Rectangle_RecommandRootBackGground"), page, {0, 0, 1024, 626});
    // The root covers the whole page with a translucent black, so the home page shows through
    // dimmed and the overlay also lies over the controls beneath it.
    Rectangle_RecommandRootBackGground->setAttribute(Qt::WA_StyledBackground);
    // Centred on the page: 99 is left on both sides of 826, and 51 above and below 524.
    Rectangle_RecommandIconBackGground = MakePanel(QStringLiteral("Rectangle_RecommandIconBackGground"),
                                                   Rectangle_RecommandRootBackGground, {99, 51, 826, 524});
    Rectangle_RecommandIconBackGground->setAttribute(Qt::WA_StyledBackground);
    // No member is kept for the title bar; its parent owns it, and it can still be found by its
    // object name. Its rounded top corners repeat the panel's radius of 10, so the orange does not
    // stick out of the white card.
    QWidget* title = MakePanel(QStringLiteral("Rectangle_RecommandTitle"), Rectangle_RecommandIconBackGground,
                               {0, 0, 826, 32});
    title->setAttribute(Qt::WA_StyledBackground);
    Label1 = CentredLabel(QStringLiteral("Label1"), QStringLiteral("课外推荐"), title, {0, 0, 826, 32}, 15);
    // White, since it stands on the orange title bar; the message panel's cross is grey because
    // that panel is white.
    Button_CloseRecommandRoot = IconButton(QStringLiteral("Button_CloseRecommandRoot"), title, {795, 7, 18, 18},
                                           CrossIcon(Qt::white));
    // The list ends at 517 of the panel's 524, which keeps it off the rounded bottom corners.
    VertScrollBox_Recommand =
        MakeScrollBox(QStringLiteral("VertScrollBox_Recommand"), Rectangle_RecommandIconBackGground, {0, 32, 826, 485});
    // A child of the root made after the course panel, so it lies above that panel and disappears
    // with the root. It has the same translucent black as the root; with both shown, the area
    // around the message is dimmed twice, to roughly 58 percent.
    Rectangle_RecommandContentBackGground = MakePanel(QStringLiteral("Rectangle_RecommandContentBackGground"),
                                                      Rectangle_RecommandRootBackGground, {0, 0, 1024, 626});
    Rectangle_RecommandContentBackGground->setAttribute(Qt::WA_StyledBackground);
    Rectangle_RecommandMessageBackground = MakePanel(QStringLiteral("Rectangle_RecommandMessageBackground"),
                                                     Rectangle_RecommandContentBackGground, {287, 152, 450, 284});
    Rectangle_RecommandMessageBackground->setAttribute(Qt::WA_StyledBackground);
    VertScrollBox_RecommandMessage = MakeScrollBox(QStringLiteral("VertScrollBox_RecommandMessage"),
                                                   Rectangle_RecommandMessageBackground, {10, 42, 431, 199});
    // The label is a child of the scrolled content and starts exactly as large as the box. Long
    // messages wrap at 431; to scroll further down, both the label and the content have to be made
    // taller.
    Label_RecommandMessageContent = new QLabel(VertScrollBox_RecommandMessage->widget());
    Label_RecommandMessageContent->setObjectName(QStringLiteral("Label_RecommandMessageContent"));
    Label_RecommandMessageContent->setWordWrap(true);
    Label_RecommandMessageContent->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    SetDesign(Label_RecommandMessageContent, {0, 0, 431, 199}, 15);
    // Centred under the message: 162 is left on either side of 126 in the 450 wide panel.
    CornerButton_MessageClose = MakeButton(QStringLiteral("CornerButton_MessageClose"), QStringLiteral("确定"),
                                           Rectangle_RecommandMessageBackground, {162, 240, 126, 34}, 15);
    Button_CloseRecommandContent = IconButton(QStringLiteral("Button_CloseRecommandContent"),
                                              Rectangle_RecommandMessageBackground, {418, 10, 18, 18},
                                              CrossIcon(QColor(0x99, 0x99, 0x99)));
    // The message layer is hidden on its own as well as through the root, so showing the root
    // brings up only the course list and the message waits for its own show.
    Rectangle_RecommandContentBackGground->hide();
    Rectangle_RecommandRootBackGground->hide();
}

// ---- page 1: the book ----------------------------------------------------------------------

void TStudyFrame::BuildBookPage()
{
    // Added second, which makes it page 1. Texts and bar start at values that are valid without a
    // book: 0 percent, 0 points and unit page 1 of 1.
    TabItem_Book = new QWidget;
    TabItem_Book->setObjectName(QStringLiteral("TabItem_Book"));
    TabItem_Book->setAttribute(Qt::WA_StyledBackground);
    TabControl_Home->addWidget(TabItem_Book);

    Rectangle_StudyBookBackground =
        MakePanel(QStringLiteral("Rectangle_StudyBookBackground"), TabItem_Book, {13, 11, 998, 604});
    Rectangle_StudyBookBackground->setAttribute(Qt::WA_StyledBackground);
    QWidget* card = Rectangle_StudyBookBackground;
    // The first argument chooses the direction: true for going back, as here and on the previous
    // page button, false for the next page button.
    Button_Return = IconButton(QStringLiteral("Button_Return"), card, {19, 12, 22, 22}, RoundChevronIcon(true, QColor(0xFF, 0x8A, 0x12)));

    // The rectangles inside the strip are relative to it, and it leaves 18 on both sides of the
    // 998 wide card.
    Rectangle_StudyBookTop = MakePanel(QStringLiteral("Rectangle_StudyBookTop"), card, {18, 43, 962, 102});
    Rectangle_StudyBookTop->setAttribute(Qt::WA_StyledBackground);
    QWidget* top = Rectangle_StudyBookTop;
    Rectangle_BookPicture = MakePicture(QStringLiteral("Rectangle_BookPicture"), top, {13, 13, 75, 75});
    Text_Description = MakeLabel(QStringLiteral("Text_Description"), QString(), top, {108, 13, 400, 44}, 17);
    Text_Description->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long description breaks into a second line; at 17 pixels a character, two lines fit into
    // the height of 44.
    Text_Description->setWordWrap(true);
    Label_FullBookFinishRate =
        MakeLabel(QStringLiteral("Label_FullBookFinishRate"), QStringLiteral("完成度0%"), top, {108, 61, 88, 21}, 15);
    ProgressBar_FullBookFinishRate = new QProgressBar(top);
    ProgressBar_FullBookFinishRate->setObjectName(QStringLiteral("ProgressBar_FullBookFinishRate"));
    // With this range the finish rate can be set as a percentage without conversion.
    ProgressBar_FullBookFinishRate->setRange(0, 100);
    ProgressBar_FullBookFinishRate->setValue(0);
    // The percentage is written in the label to the left; the bar is only 8 high, and its radius
    // of 4 gives it fully round ends.
    ProgressBar_FullBookFinishRate->setTextVisible(false);
    SetDesign(ProgressBar_FullBookFinishRate, {195, 68, 160, 8});
    Label_FullBookAverageScore = MakeLabel(QStringLiteral("Label_FullBookAverageScore"),
                                           QStringLiteral("平均成绩 : 0 分"), top, {372, 61, 148, 21}, 15);
    // The label is a child of this bubble, so showing or hiding the bubble is enough for both.
    Rectangle_Remind = MakePanel(QStringLiteral("Rectangle_Remind"), top, {650, 32, 229, 26});
    Rectangle_Remind->setAttribute(Qt::WA_StyledBackground);
    Label_Remind = CentredLabel(QStringLiteral("Label_Remind"), QStringLiteral("您有作业未完成 , 请尽快完成哦"),
                                Rectangle_Remind, {0, 0, 229, 26}, 15);
    Rectangle_Remind->hide(); // shown for a student's unfinished homework
    // Fills the right end of the strip, 842 to 962. The reminder bubble reaches to 879, so the two
    // overlap by 37, and this picture lies on top because it is made later.
    Rectangle_WelcomeAniBackground =
        MakePicture(QStringLiteral("Rectangle_WelcomeAniBackground"), top, {842, 0, 120, 102});

    // As high as a unit's lesson box (440) and a little more, inside the card.
    VertScrollBox_Unit = MakeScrollBox(QStringLiteral("VertScrollBox_Unit"), card, {0, 160, 998, 442});
    // The pager lives in the scrolled content beside the unit panels, so clearing those panels
    // must not delete it. It is centred: 439 is left on both sides of 120.
    Rectangle_UnitPageControl =
        MakePanel(QStringLiteral("Rectangle_UnitPageControl"), VertScrollBox_Unit->widget(), {439, 418, 120, 18});
    Button_UnitPreviousPage = IconButton(QStringLiteral("Button_UnitPreviousPage"), Rectangle_UnitPageControl,
                                         {0, 1, 16, 16}, RoundChevronIcon(true, QColor(0xFF, 0xA4, 0x17)));
    // Right aligned so that the number ends at 57, where the total's label begins. The two read as
    // one text such as 3/12, and a longer number grows to the left.
    Label_CurrentUnitPage =
        MakeLabel(QStringLiteral("Label_CurrentUnitPage"), QStringLiteral("1"), Rectangle_UnitPageControl, {25, 0, 32, 17}, 13);
    Label_CurrentUnitPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_TotalUnitPage =
        MakeLabel(QStringLiteral("Label_TotalUnitPage"), QStringLiteral("/1"), Rectangle_UnitPageControl, {57, 0, 32, 17}, 13);
    Button_UnitNexPage = IconButton(QStringLiteral("Button_UnitNexPage"), Rectangle_UnitPageControl, {104, 1, 16, 16},
                                    RoundChevronIcon(false, QColor(0xFF, 0xA4, 0x17)));
}

// ---- page 2: the study modes ---------------------------------------------------------------

void TStudyFrame::BuildStudyPage()
{
    // Added third, which makes it PageStudy, the page StudyModeButtonUp turns to. The controls
    // made here stay for good; only the mode pages placed in the centre are built and freed with
    // each switch.
    TabItem_Study = new QWidget;
    TabItem_Study->setObjectName(QStringLiteral("TabItem_Study"));
    TabItem_Study->setAttribute(Qt::WA_StyledBackground);
    TabControl_Home->addWidget(TabItem_Study);

    // Takes the focus away from the mode pages' controls; never seen.
    Edit_setFocus = MakeEdit(QStringLiteral("Edit_setFocus"), TabItem_Study, {0, 0, 0, 20});

    // The mode tabs at the left edge, four characters each, stacked.
    Rectangle_StudyModeSelectTab =
        MakePanel(QStringLiteral("Rectangle_StudyModeSelectTab"), TabItem_Study, {0, 8, 53, 614});
    // Makes one tab and hands back the panel as its result and the label through the pointer. The
    // label must be the panel's direct child, because a press arrives at the label and its handler
    // marks parentWidget(). Both names matter as well: the label's name selects the title, and the
    // panel's name is what StudyModeChangeUp passes to the mode switch.
    auto tab = [this](const char* Rect, const char* Text, const QString& Caption, int Y, QLabel** Label) {
        QWidget* r = MakePanel(QLatin1String(Rect), Rectangle_StudyModeSelectTab, {0, Y, 50, 148});
        // The style sheet paints a tab only as a direct child of the tab strip. Its label turns
        // white through the panel's "selected" property, which is why MarkTab polishes the
        // children again too.
        r->setAttribute(Qt::WA_StyledBackground);
        r->setCursor(Qt::PointingHandCursor);
        *Label = CentredLabel(QLatin1String(Text), Caption, r, {0, 0, 50, 148}, 16);
        return r;
    };
    // The line breaks in the captions stack the characters. Tabs are 148 high and 152 apart, so
    // they start at 0, 152, 304 and 456, and the last one ends at 604 within the strip's 614.
    Rectangle_Sentence = tab("Rectangle_Sentence", "Text_TabSentence", QStringLiteral("单\n句\n练\n习"), 0, &Text_TabSentence);
    Rectangle_Part = tab("Rectangle_Part", "Text_TabPart", QStringLiteral("短\n文\n朗\n读"), 152, &Text_TabPart);
    Rectangle_Repeat = tab("Rectangle_Repeat", "Text_TabRepeat", QStringLiteral("短\n文\n复\n诵"), 304, &Text_TabRepeat);
    Rectangle_Role = tab("Rectangle_Role", "Text_TabRole", QStringLiteral("智\n能\n对\n话"), 456, &Text_TabRole);
    // Word study has a tab of its own, shown for word books in place of the four.
    Rectangle_Word = tab("Rectangle_Word", "Text_TabWord", QStringLiteral("单\n词\n学\n习"), 0, &Text_TabWord);
    // It shares the top place with the sentence tab and would cover it, so the two must not be
    // visible together; StudyModeButtonUp hides it again when a lesson mode is opened.
    Rectangle_Word->hide();
    // The tag is 1 on the chosen tab's label and 0 on the rest. The mouse leave handler reads it
    // to tell whether the tab must go back to the unselected look.
    for (QLabel* text : {Text_TabSentence, Text_TabPart, Text_TabRepeat, Text_TabRole, Text_TabWord})
        text->setProperty("tag", 0);

    Rectangle_StudyBackground = MakePanel(QStringLiteral("Rectangle_StudyBackground"), TabItem_Study, {60, 8, 954, 610});
    Rectangle_StudyBackground->setAttribute(Qt::WA_StyledBackground);
    QWidget* card = Rectangle_StudyBackground;
    // Stands only until a tab is chosen; Text_TabSentenceMouseDown then clears it and sets the
    // title that belongs to the mode.
    Label_Title = MakeLabel(QStringLiteral("Label_Title"),
                            QStringLiteral("请点击短文中的单句然后按下话筒开始录音。（单句练习不计成绩）"), card,
                            {20, 4, 640, 24}, 14);
    // The index is right aligned up to 740, the slash takes 740 to 752 and the total starts at
    // 752, so the counter stays closed around the slash for any number of digits.
    // DisplaySentenceCount shows and hides these three together with Text1.
    Text_SelectSentenceIndex =
        MakeLabel(QStringLiteral("Text_SelectSentenceIndex"), QStringLiteral("0"), card, {700, 4, 40, 24}, 16);
    Text_SelectSentenceIndex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text3 = CentredLabel(QStringLiteral("Text3"), QStringLiteral("/"), card, {740, 4, 12, 24}, 16);
    Text_SentenceTotalCount =
        MakeLabel(QStringLiteral("Text_SentenceTotalCount"), QStringLiteral("0"), card, {752, 4, 30, 24}, 16);
    Text1 = MakeLabel(QStringLiteral("Text1"), QStringLiteral("句子"), card, {784, 4, 50, 24}, 14);
    Text_WordContinueTitle =
        MakeLabel(QStringLiteral("Text_WordContinueTitle"), QStringLiteral("本篇单词可续读"), card, {560, 4, 130, 24}, 14);
    // Left of the counter, which the word mode shows beside it.
    Text_WordContinueTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Meant for word study only, so StudyModeButtonUp hides it again on the way into a lesson
    // mode.
    Text_WordContinueTitle->hide();
    // Stands at the right of the card, clear of the mode pages, which end at 878. Its click is
    // connected in ConnectModes and leads to ModeFrameReturnUp.
    Button_Study_LearningReturn = IconButton(QStringLiteral("Button_Study_LearningReturn"), card, {920, 8, 22, 22},
                                             RoundChevronIcon(true, QColor(0xFF, 0x8A, 0x12)));

    // Where the mode pages go (each 862 x 578), the reading or recording character over
    // the page's right side (placed by the figures as they start) and the microphone.
    Rectangle_StudyCenterBackground =
        MakePanel(QStringLiteral("Rectangle_StudyCenterBackground"), card, {16, 30, 862, 578});
    // The mode pages become children of this panel, as in BuildSentencePage, so they stay within
    // its stacking level and are placed relative to its corner.
    Rectangle_StudyCenterBackground->setAttribute(Qt::WA_StyledBackground);
    // A sibling of the centre panel and not its child, so freeing a mode page leaves it alone. It
    // is made later and therefore lies over the page, overlapping the centre's right edge from 817
    // to 878.
    Rectangle_AnimationBackground_Study =
        MakePicture(QStringLiteral("Rectangle_AnimationBackground_Study"), card, {817, 106, 90, 136});
    // The figure covers part of the mode page, and without this the controls beneath it could not
    // be clicked.
    Rectangle_AnimationBackground_Study->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred on the 954 wide card: 437 plus half of 80 is 477.
    Rectangle_RecordImage = MakePicture(QStringLiteral("Rectangle_RecordImage"), card, {437, 500, 80, 80});
    Rectangle_RecordImage->hide();

    // The recording animation's holder, over everything while it plays.
    Rectangle_RecordAnimation = MakePicture(QStringLiteral("Rectangle_RecordAnimation"), this, {462, 520, 100, 100});
    // The holder belongs to the frame, not to the study page, so turning to another page does not
    // hide it. The way out of a mode therefore has to stop the record animation explicitly, as
    // ModeFrameReturnUp does first.
    Rectangle_RecordAnimation->hide();
}

// ---- page 3: the score ---------------------------------------------------------------------

void TStudyFrame::BuildScorePage()
{
    // Added last, which makes it page 3. It starts with a total of 0 and with the rewards hidden,
    // so nothing is claimed before a result has been accepted.
    TabItem_DisplayScore = new QWidget;
    TabItem_DisplayScore->setObjectName(QStringLiteral("TabItem_DisplayScore"));
    TabItem_DisplayScore->setAttribute(Qt::WA_StyledBackground);
    TabControl_Home->addWidget(TabItem_DisplayScore);
    QWidget* page = TabItem_DisplayScore;

    Rectangle_ScoreTop = MakePanel(QStringLiteral("Rectangle_ScoreTop"), page, {13, 11, 998, 150});
    Rectangle_ScoreTop->setAttribute(Qt::WA_StyledBackground);
    // The picture, the total and the marks are children of the page and not of the white card, so
    // their positions are page coordinates; this one lies within the card's 11 to 161.
    Rectangle_JudgeAnimationBackground =
        MakePicture(QStringLiteral("Rectangle_JudgeAnimationBackground"), page, {37, 16, 200, 140});
    // Caption and number share one axis: 263 plus 30 and 243 plus 50 both give 293, so the number
    // stays centred under the caption whether it has one digit or three.
    Label2 = CentredLabel(QStringLiteral("Label2"), QStringLiteral("总分"), page, {263, 41, 60, 24}, 16);
    Text_DisplayTotalScore = CentredLabel(QStringLiteral("Text_DisplayTotalScore"), QStringLiteral("0"), page,
                                          {243, 67, 100, 60}, 44);
    // The marks of an accepted result, at the places the score reply moves them to (the
    // medal, when there is one, pushes the other two to the right).
    Rectangle_Medal = MakePicture(QStringLiteral("Rectangle_Medal"), page, {778, 81, 26, 26});
    Text_MedalCount = MakeLabel(QStringLiteral("Text_MedalCount"), QString(), page, {808, 81, 28, 26}, 18);
    // Each mark is a 26 pixel picture with its number 30 to the right of the picture's left edge;
    // experience and coins are 84 apart, so moving a pair means moving both of its controls by the
    // same amount.
    Rectangle_Exp = MakePicture(QStringLiteral("Rectangle_Exp"), page, {794, 81, 26, 26});
    Text_Exp = MakeLabel(QStringLiteral("Text_Exp"), QString(), page, {824, 81, 50, 26}, 18);
    Rectangle_Q9Coin = MakePicture(QStringLiteral("Rectangle_Q9Coin"), page, {878, 81, 26, 26});
    Text_Q9Coin = MakeLabel(QStringLiteral("Text_Q9Coin"), QString(), page, {908, 81, 50, 26}, 18);
    // Shown by the accepted score with what it brought.
    for (QWidget* w : std::initializer_list<QWidget*>{Rectangle_Medal, Text_MedalCount, Rectangle_Exp, Text_Exp,
                                                      Rectangle_Q9Coin, Text_Q9Coin})
        w->hide();
    Button_DisplayReturn = IconButton(QStringLiteral("Button_DisplayReturn"), page, {946, 14, 22, 22},
                                      RoundChevronIcon(true, QColor(0xFF, 0x8A, 0x12)));
    // Fits in the lower right of the top card, ending at 155 where the card ends at 161.
    CornerButton_SharedAudio = MakeButton(QStringLiteral("CornerButton_SharedAudio"), QStringLiteral("上传好声音"), page,
                                          {783, 125, 178, 30}, 15);
    CornerButton_SharedAudio->hide(); // offered once a result was accepted

    // Left empty here as the ground for the result. It begins 9 below the top card and ends at
    // 615, leaving the same margin of 11 at the bottom as at the top.
    Rectangle_StudyDisplayScoreBackground =
        MakePanel(QStringLiteral("Rectangle_StudyDisplayScoreBackground"), page, {13, 170, 998, 445});
    Rectangle_StudyDisplayScoreBackground->setAttribute(Qt::WA_StyledBackground);
    // The marks are siblings of this card, so only the stacking order keeps them visible; lowering
    // it holds that even if the controls above are created in another order.
    Rectangle_ScoreTop->lower(); // the card under the marks
}
