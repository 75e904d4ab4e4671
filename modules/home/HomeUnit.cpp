/*
 * Builds the home page's widgets in code and fills them from server replies. Once the user and
 * login records are both present, the page asks for the user card, then for the home data, then
 * starts the load chain that fetches pictures; a busy overlay covers the page meanwhile. Incoming
 * messages pass through GetMsg to Dispatch, which picks a handler by code. The load chain and the
 * re-send run reach the page only through ports, sets of callbacks installed here. Leaving takes
 * two steps: AskLeave stops the work, and a timer answers the host once the exit state allows it.
 */
#include "HomeUnit.h"

#include "BookIcon.h"
#include "BusyOverlay.h"
#include "CustomClass_Vxk.h"
#include "DetailsItemUnit.h"
#include "FrameKit.h"
#include "HttpTransForm.h"
#include "HomeItemUnit.h"
#include "HomeMessages.h"
#include "HomeProtocol.h"
#include "JsonValues.h"
#include "MainThreadHop.h"
#include "RankListItemUnit.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ScrollPager.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "SystemMsgUnit.h"
#include "UserInfo.h"
#include "tools.h"

#include <QBuffer>
#include <QPointer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <exception>

namespace {

// The page's panels and their parts, as the style sheet draws them.
const char* const PageStyle = R"(
#HomeworkRect { background: #FFFFFF; border: 1px solid #ECECEC; border-radius: 10px; }
QWidget[HomeworkColumn="true"] { background: transparent; border-radius: 8px; }
QWidget[HomeworkColumn="true"][Selected="true"] { background: #FFA417; }
QScrollArea[HomeworkScroll="true"] { background: #FFFFFF; border: none; border-radius: 6px; }
QWidget[HomeworkContent="true"] { background: #FFFFFF; }
QPushButton[HomeworkHeader="true"] { border: none; border-radius: 6px; color: #555555;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FAFAFA, stop:1 #EDEDED); }
QPushButton[HomeworkHeader="true"]:checked { color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); }
#HomeworkDetailButton { border: none; border-radius: 11px; color: #FFFFFF; background: #FF8A12; }
#HomeworkDetailButton:hover { background: #FF7A00; }
QWidget[RankPanel="true"] { background: #F6F6F6; border-radius: 10px; border-style: solid;
    border-width: 0 2px 2px 2px; border-color: transparent; }
QWidget[RankPanel="true"][Hot="study"] { border-color: #138DD2; }
QWidget[RankPanel="true"][Hot="gold"] { border-color: #FFA417; }
QLabel[RankTitle="study"] { color: #FFFFFF; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #4DB3EE, stop:1 #2A8FD0); }
QLabel[RankTitle="gold"] { color: #FFFFFF; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #FFC04D, stop:1 #FF9A1A); }
QScrollArea[RankScroll="true"] { background: transparent; border: none; }
QWidget[RankContent="true"] { background: transparent; }
#RecommandLabel { color: #FFFFFF; background: transparent; }
#MoreBookLabel { color: #FF8A12; background: transparent; }
#MoreBookLabel:hover { color: #FD6100; }
#HomeworkDetailsBackground { background: #FFFFFF; border: 1px solid #E2E2E2; border-radius: 12px; }
QPushButton[StyleLookup="ClassButtonCustom"] { border: 1px solid #DADADA; border-radius: 18px; color: #000000;
    background: #FFFFFF; }
QPushButton[StyleLookup="ClassButtonCustom"]:hover { border-color: #FFA417; color: #FF8A12; }
QPushButton[StyleLookup="ClassButtonCustom2"] { border: none; border-radius: 18px; color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); }
QScrollArea[DetailsScroll="true"] { background: transparent; border: none; }
#DetailsContent { background: transparent; }
#CalloutContent { color: #999999; background: transparent; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 24px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

// Columns of the homework panel and their place.
constexpr int ColumnWidth = 212;
constexpr int ColumnHeight = 166;
// A column's width plus a gap of 6. The three columns start at 6, 224 and 442, and the last ends
// at 654, leaving 6 of the panel's 660.
constexpr int ColumnPitch = 218;
constexpr int DetailButtonWidth = 60;

// Makes an empty scroll box. Marker is the name of a property set to true, which the selectors in
// PageStyle match. The caller supplies the content and its size, because a QScrollArea does not
// resize its widget unless told to.
QScrollArea* MakeScroll(const QString& Name, QWidget* Parent, const QRect& Rect, const char* Marker)
{
    auto* s = new QScrollArea(Parent);
    s->setObjectName(Name);
    s->setProperty(Marker, true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->viewport()->setAutoFillBackground(false);
    SetDesignRect(s, Rect);
    return s;
}

} // namespace

// The order matters: BuildPage registers handlers through FClicks, and WireResend needs both the
// clock and FResend. The service pointers are tested where they are used, since services arrive
// later through SetServices.
THomeFrame::THomeFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PageStyle));
    FFontStr = ServiceFontFamily();
    FClicks = new TFrameClicks(this);
    BuildPage();
    MakeTimers();
    // The chain's whole view of the page. Uid() and the services are read when a port is called,
    // not now, so the chain follows a later change of services.
    THomeChainPorts ports;
    ports.FileExists = [](const QString& File) { return QFileInfo::exists(File); };
    ports.AskUrl = [this](const QString& Key) { Send(HomeMessages::DownloadUrl(Uid(), Key)); };
    ports.Download = [this](const QString& Url, const QString& File) { return DownloadFile(Url, File); };
    ports.ShowIcon = [this](int Index, const QString& File) { ShowIcon(Index, File); };
    ports.ArmTimer = [this] { RecommandIconTimer->start(); };
    ports.ShowMessage = [this](const QString& Text) { ShowText(Text); };
    ports.End = [this] { LoadChainEnded(); };
    FChain.SetPorts(ports);
    FResendClock = std::make_shared<THomeTimerClock>();
    // FExit is also fed by SetUserInfos and AskLeave and read by the close timer, which ties
    // leaving the page to the state of this run.
    FResend = std::make_unique<THomeResend>(FExit);
    WireResend();
}

// Child widgets and timers are still alive in this body, because Qt deletes children only in the
// base class destructor. Whatever could call back into the page is therefore shut off here first.
THomeFrame::~THomeFrame()
{
    // The run's waits and its re-judging frame go before the page's controls.
    FResend.reset();
    CycleShowTimer->stop();
    // The engine's end-of-playback notice must not outlive the page.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
}

// ---- the page ---------------------------------------------------------------------------

void THomeFrame::BuildPage()
{
    // Siblings made later lie on top of earlier ones, so the order here is the stacking order:
    // background at the bottom, the details panel over the page's other panels, the busy overlay
    // over everything.
    BackgroundRect = MakePicture(QStringLiteral("BackgroundRect"), this, {0, 0, FrameWidth, FrameHeight});
    BuildHomeworkPanel();
    BuildCarousel();
    BuildRankListPanels();
    BuildCourseStrip();
    BuildDetailsPanel();
    FBusy = new TBusyOverlay(this, {0, 0, FrameWidth, FrameHeight}, 150);
}

void THomeFrame::BuildHomeworkPanel()
{
    HomeworkRect = MakePanel(QStringLiteral("HomeworkRect"), this, {12, 8, 660, 180});
    HomeworkRect->setAttribute(Qt::WA_StyledBackground);
    static const char* const Titles[] = {"课程作业", "单词作业", "考试作业"};
    // Arrays are indexed from 0, but object names, HomeworkRectEnter and FSelectedColumn count
    // from 1, hence the k + 1.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        QWidget* column = MakePanel(QStringLiteral("HomeworkRect") + n, HomeworkRect,
                                    {6 + k * ColumnPitch, 7, ColumnWidth, ColumnHeight});
        column->setAttribute(Qt::WA_StyledBackground);
        column->setProperty("HomeworkColumn", true);
        HomeworkRects[k] = column;
        QPushButton* header = MakeButton(QStringLiteral("HomeworkButton") + n, QString::fromUtf8(Titles[k]), column,
                                         {2, 2, ColumnWidth - 4, 34});
        header->setProperty("HomeworkHeader", true);
        // Checkable so that the :checked style applies. A click toggles the mark by itself, so the
        // clicked handler below passes HomeworkButtonPress whether this column is really the
        // selected one.
        header->setCheckable(true);
        header->setCursor(Qt::ArrowCursor);
        HomeworkButtons[k] = header;
        QScrollArea* scroll = MakeScroll(QStringLiteral("RectScroll") + n, column, {2, 38, ColumnWidth - 4, ColumnHeight - 40},
                                         "HomeworkScroll");
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("RectContent") + n);
        content->setProperty("HomeworkContent", true);
        content->setAttribute(Qt::WA_StyledBackground);
        // The scroll box takes ownership of the parentless content here. The content's place is
        // set afterwards, with a height of 10 as long as it holds no cards.
        scroll->setWidget(content);
        SetDesignRect(content, {0, 0, THomeItemFrame::CardWidth + 2, 10});
        RectScrolls[k] = scroll;
        RectContents[k] = content;
        // Entering a column (its scroll box and cards included) selects it.
        FClicks->OnHover(column, [this, k](bool In) {
            if (In)
                HomeworkRectEnter(k + 1);
        });
        // The header only shows the column's state.
        connect(header, &QPushButton::clicked, this, [this, k] { HomeworkButtonPress(HomeworkButtons[k], FSelectedColumn == k + 1); });
    }
    // Centred at the foot of the first column: x is 6 + (212 - 60) / 2 = 82 and y is 7 + 166 - 28
    // = 145. Its parent is the panel, not the column, so it can lie over any of the three.
    HomeworkDetailButton = MakeButton(QStringLiteral("HomeworkDetailButton"), QStringLiteral("详情"), HomeworkRect,
                                      {6 + (ColumnWidth - DetailButtonWidth) / 2, 7 + ColumnHeight - 28, DetailButtonWidth, 22});
    HomeworkDetailButton->hide();
    connect(HomeworkDetailButton, &QPushButton::clicked, this, &THomeFrame::HomeworkDetailButtonMouseUp);
}

void THomeFrame::BuildCarousel()
{
    SystemMessage = new TSysMsgArea(this);
    SystemMessage->setObjectName(QStringLiteral("SystemMessage"));
    SetDesignRect(SystemMessage, {687, 8, 325, 180});
    FClicks->OnClick(SystemMessage, [this] { SystemMessageMouseUp(); });
    // Both entering and leaving are passed on, whereas the columns and rank lists react to
    // entering only.
    FClicks->OnHover(SystemMessage, [this](bool In) { SystemMessageHover(In); });
}

// Builds both rank lists in one loop: the first pass is the study list, the second the gold list.
// They share one layout and differ in names, titles, the members that keep the widgets and the
// page counter.
void THomeFrame::BuildRankListPanels()
{
    static const char* const StudyTitles[] = {"排名", "姓名", "学校", "学习次数"};
    static const char* const GoldTitles[] = {"排名", "姓名", "学校", "金牌数量"};
    // The titles stand over the row's columns (RankListItemUnit.h).
    static const QRect TitleRects[] = {{3, 65, 40, 26}, {43, 65, 114, 26}, {157, 65, 260, 26}, {417, 65, 74, 26}};
    for (int list = 0; list < 2; ++list) {
        const bool study = list == 0;
        const QString kind = study ? QStringLiteral("study") : QStringLiteral("gold");
        // The panels stand side by side: 12 + 494 = 506, then a gap of 12 before 518. Inside, the
        // header takes 65 and the titles 26, so the rows start at 91.
        QWidget* panel = MakePanel(study ? QStringLiteral("StudyListRect") : QStringLiteral("GoldListRect"), this,
                                   {study ? 12 : 518, 194, 494, 320});
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setProperty("RankPanel", true);
        TRectangle* header = MakePicture(study ? QStringLiteral("StudyListLabelRect") : QStringLiteral("GoldListLabelRect"),
                                         panel, {0, 0, 494, 65});
        // Points at the member array of the list being built, so the loop below fills StudyLabels
        // or GoldLabels directly.
        QLabel** labels = study ? StudyLabels : GoldLabels;
        for (int c = 0; c < 4; ++c) {
            labels[c] = MakeLabel((study ? QStringLiteral("StudyLabel") : QStringLiteral("GoldLabel")) + QString::number(c + 1),
                                  QString::fromUtf8(study ? StudyTitles[c] : GoldTitles[c]), panel, TitleRects[c], 0);
            labels[c]->setAlignment(Qt::AlignCenter);
            labels[c]->setProperty("RankTitle", kind);
        }
        TRectangle* area = MakePicture(study ? QStringLiteral("ScrollRect1") : QStringLiteral("ScrollRect2"), panel,
                                       {3, 91, 488, 220});
        QScrollArea* scroll = MakeScroll(study ? QStringLiteral("RankScroll1") : QStringLiteral("RankScroll2"), area,
                                         {0, 0, 488, 220}, "RankScroll");
        auto* content = new QWidget;
        content->setObjectName(study ? QStringLiteral("RankContent1") : QStringLiteral("RankContent2"));
        content->setProperty("RankContent", true);
        scroll->setWidget(content);
        // The height is set in advance for RankRows rows, each followed by a gap of 2, plus 8 at
        // the end.
        SetDesignRect(content, {0, 0, TRankListItemFrame::RowWidth, (TRankListItemFrame::RowHeight + 2) * RankRows + 8});
        FClicks->OnHover(scroll, [this, study](bool In) {
            if (In)
                RankScrollMouseEnter(study);
        });
        auto* pager = new TScrollPager(area, scroll, this);
        if (study) {
            StudyListRect = panel;
            StudyListLabelRect = header;
            ScrollRect1 = area;
            RankScroll1 = scroll;
            FStudyPager = pager;
            // This test sees the counter before the ask raises it. An ask made while the counter
            // equals RankLastAskedPage therefore requests the page after it.
            pager->SetCanAsk([this] { return TopStudyCurPage <= RankLastAskedPage; });
            pager->SetAsk([this] {
                // The counter is raised before the request goes out. HomePageReply puts it back to
                // 1 when it shows a fresh first page.
                ++TopStudyCurPage;
                SendTop10Info(true);
            });
        } else {
            GoldListRect = panel;
            GoldListLabelRect = header;
            ScrollRect2 = area;
            RankScroll2 = scroll;
            FGoldPager = pager;
            // The gold list counts its pages separately, so scrolling one list does not advance
            // the other.
            pager->SetCanAsk([this] { return GoldRankCurPage <= RankLastAskedPage; });
            pager->SetAsk([this] {
                ++GoldRankCurPage;
                SendTop10Info(false);
            });
        }
    }
}

void THomeFrame::BuildCourseStrip()
{
    Recommand = MakePicture(QStringLiteral("Recommand"), this, {12, 520, 1000, 100});
    // One character to a line, because the label is only 42 wide and 100 high.
    RecommandLabel = MakeLabel(QStringLiteral("RecommandLabel"), QStringLiteral("常\n用\n课\n程"), Recommand,
                               {0, 0, 42, 100}, 0);
    RecommandLabel->setAlignment(Qt::AlignCenter);
    RecommandVScrollBox = MakePanel(QStringLiteral("RecommandVScrollBox"), Recommand, {44, 0, 956, 100});
    // Sits at the right end of the strip: 892 + 60 = 952 of 956. It stays hidden at first.
    MoreBookLabel = MakeLabel(QStringLiteral("MoreBookLabel"), QStringLiteral("更多…"), RecommandVScrollBox,
                              {892, 40, 60, 22}, 0);
    MoreBookLabel->setCursor(Qt::PointingHandCursor);
    MoreBookLabel->hide();
    FClicks->OnClick(MoreBookLabel, [this] { MoreBookLabelMouseUp(); });
}

void THomeFrame::BuildDetailsPanel()
{
    // Reaches from 6 to 1018 across and from 4 to 622 down, so it covers all the panels built
    // before it, the course strip included. Hidden until the details are wanted.
    HomeworkDetailsBackground = MakePanel(QStringLiteral("HomeworkDetailsBackground"), this, {6, 4, 1012, 618});
    HomeworkDetailsBackground->setAttribute(Qt::WA_StyledBackground);
    static const char* const Tabs[] = {"课程作业", "单词作业", "考试作业", "过期作业"};
    // The index i matches the values of THomeworkType, from htLesson at 0 to htOld at 3, so the
    // order of Tabs must follow that enum. The tabs start at 56, 192, 328 and 464, with gaps of
    // 12.
    for (int i = 0; i < 4; ++i) {
        QPushButton* tab = MakeButton(QStringLiteral("DetailsButton") + QString::number(i + 1), QString::fromUtf8(Tabs[i]),
                                      HomeworkDetailsBackground, {56 + i * 136, 16, 124, 36});
        tab->setProperty("StyleLookup", QStringLiteral("ClassButtonCustom"));
        DetailsButtons[i] = tab;
        connect(tab, &QPushButton::clicked, this, [this, i] { DetailsButtonDown(i); });
    }
    DetailsScrollRect = MakePicture(QStringLiteral("DetailsScrollRect"), HomeworkDetailsBackground, {56, 66, 900, 540});
    DetailsScroll = MakeScroll(QStringLiteral("DetailsScroll"), DetailsScrollRect, {0, 0, 900, 540}, "DetailsScroll");
    DetailsContent = new QWidget;
    DetailsContent->setObjectName(QStringLiteral("DetailsContent"));
    DetailsScroll->setWidget(DetailsContent);
    SetDesignRect(DetailsContent, {0, 0, 890, 10});
    // Made after the scroll area, so it lies above the list. It is centred in the panel: 306 + 200
    // = 506, half of 1012.
    CalloutContent = MakeLabel(QStringLiteral("CalloutContent"), QStringLiteral("暂时没有作业哦~"), HomeworkDetailsBackground,
                               {306, 280, 400, 40}, 0);
    CalloutContent->setAlignment(Qt::AlignCenter);
    CalloutContent->hide();
    // The details list passes its pointer on as the lesson column does.
    FClicks->OnHover(DetailsScroll, [this](bool In) {
        if (In)
            HomeworkRectEnter(1);
    });
    FDetailsPager = new TScrollPager(DetailsScrollRect, DetailsScroll, this);
    FDetailsPager->SetCanAsk([this] { return FDetails.MayAsk(); });
    FDetailsPager->SetAsk([this] {
        // The tabs are switched off and the ask is noted in FDetails before the query goes out for
        // the kind FDetails holds.
        EnableDetailsTabs(false);
        FDetails.Asked();
        QueryHomeworkDetails(FDetails.Kind);
    });
    HomeworkDetailsBackground->hide();
}

// Creates the timers without starting any. Timer_Close repeats because an exit may need several
// ticks; RepainTimer and RecommandIconTimer fire once per start. Starting RepainTimer again before
// it fires restarts its 100 ms, so requests close together end in one repaint.
void THomeFrame::MakeTimers()
{
    auto timer = [this](const char* Name, int Ms, bool Single) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(Name));
        t->setInterval(Ms);
        t->setSingleShot(Single);
        return t;
    };
    Timer_Close = timer("Timer_Close", 100, false);
    RepainTimer = timer("RepainTimer", 100, true);
    CycleShowTimer = timer("CycleShowTimer", 5000, false);
    RecommandIconTimer = timer("RecommandIconTimer", 10, true);
    connect(Timer_Close, &QTimer::timeout, this, &THomeFrame::Timer_CloseTimer);
    connect(RepainTimer, &QTimer::timeout, this, &THomeFrame::RepainTimerTimer);
    connect(CycleShowTimer, &QTimer::timeout, this, &THomeFrame::CycleShowTimerTimer);
    connect(RecommandIconTimer, &QTimer::timeout, this, [this] { FChain.TimerTick(); });
}

// ---- services ---------------------------------------------------------------------------

void THomeFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    // The whole set is replaced on each call. Callbacks that read FServices see the new set at
    // once, but pointers copied into ports stay old until WireResend runs again.
    FServices = Services;
    const bool all = Changed == TFrameService::All;
    // A named change of the archive reloads the look even if the archive is now null; SkinPicture
    // then returns null pictures and the old ones stay. For All, a null archive is skipped.
    if (Changed == TFrameService::Archive || (all && Services.Archive))
        LoadUI();
    // The notice is wrapped so that TopVoicePlayStop runs on the main thread, where it may touch a
    // timer. The destructor takes it back.
    if ((Changed == TFrameService::SoundEngine || all) && Services.SoundEngine) {
        Services.SoundEngine->SetSndStopProc(HopToMainThread(this, [this] { TopVoicePlayStop(); }));
    }
    // The first user record starts the page; a later one only replaces the kept record.
    if ((Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos || all) && !FStarted &&
        Services.UserInfos && Services.LoginInfos)
        SetUserInfos();
}

// Returns a null pixmap if there is no archive, no such entry or no readable picture data; callers
// test isNull() before using it.
QPixmap THomeFrame::SkinPicture(const QString& Entry) const
{
    QPixmap picture;
    if (!FServices.Archive)
        return picture;
    const std::unique_ptr<QBuffer> stream = FServices.Archive->ExtractFileToStream(Entry);
    if (stream)
        picture.loadFromData(stream->data());
    return picture;
}

void THomeFrame::LoadUI()
{
    // A picture missing from the skin is skipped.
    auto load = [this](TRectangle* Target, const char* Entry) {
        const QPixmap picture = SkinPicture(QString::fromLatin1(Entry));
        if (!picture.isNull())
            Target->SetFillBitmap(picture);
    };
    load(BackgroundRect, "png\\home\\background.png");
    load(Recommand, "png\\home\\recommend.png");
    load(StudyListLabelRect, "png\\home\\studylist1.png");
    load(GoldListLabelRect, "png\\home\\goldlist1.png");
    const QPixmap message = SkinPicture(QStringLiteral("png\\home\\DefaultSysMsg.png"));
    if (!message.isNull())
        SystemMessage->SetPicture(message);
    // Rows are built only while the list is empty, so loading another skin later keeps those
    // already there.
    if (StudyRankList.isEmpty())
        BuildRankLisk();
    SetFontStr(ServiceFontFamily());
    // Also raises the busy overlay, so the page is covered from the moment its look is loaded.
    SetCanClose(true);
}

// Sets the family and size on the listed widgets only; it does not walk the whole page, so a new
// label or button with text has to be added here.
void THomeFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    auto font = [&Family](QWidget* W, int Px) {
        // Starts from the widget's own font, so attributes other than the family, such as weight,
        // are kept.
        QFont f = W->font();
        f.setFamily(Family);
        W->setFont(f);
        SetDesignFont(W, Px);
    };
    for (QPushButton* b : HomeworkButtons)
        font(b, RenderFontSize(16, 14));
    for (int c = 0; c < 4; ++c) {
        font(StudyLabels[c], RenderFontSize(12, 10));
        font(GoldLabels[c], RenderFontSize(12, 10));
    }
    font(RecommandLabel, RenderFontSize(14, 12));
    font(MoreBookLabel, RenderFontSize(14, 12));
    font(CalloutContent, RenderFontSize(13, 11));
    font(HomeworkDetailButton, 12);
    for (QPushButton* tab : DetailsButtons)
        font(tab, RenderFontSize(15, 13));
}

// The flag and the overlay move together here. To uncover the page without changing FCanClose,
// callers use FBusy->SetBusy(false) directly.
void THomeFrame::SetCanClose(bool Value)
{
    FCanClose = Value;
    FBusy->SetBusy(Value);
}

bool THomeFrame::Busy() const
{
    return FBusy->Busy();
}

void THomeFrame::RepairUpload()
{
    // The grade engine chosen at login may have come after the page was made.
    WireResend();
    FResend->RepairUpload();
}

void THomeFrame::SetResendClock(std::shared_ptr<IHomeClock> Clock)
{
    // Rewiring hands the new clock to both the re-send run and its judge, so the two keep the same
    // one.
    FResendClock = std::move(Clock);
    WireResend();
}

// Builds both port sets anew and installs them, so it can be called repeatedly. It runs in the
// constructor, on a change of clock and at the start of each RepairUpload.
void THomeFrame::WireResend()
{
    THomeResendPorts ports;
    ports.SendMsg = [this](const QString& Request) { Send(Request); };
    ports.Ask = [this](const QString& Question) { return AskYesNo(Question); };
    ports.ShowMessage = [this](const QString& Text) { ShowText(Text); };
    ports.SetMsgButtonText = [this](const QString& Text) {
        // The message service is looked up at the time of the call, so one that arrives after the
        // wiring is used as well.
        if (FServices.Msg)
            FServices.Msg->SetMsgButtonText(Text);
    };
    ports.Upload = [this](const QString& Url, const QList<QPair<QString, QString>>& Fields, const QString& File,
                          const QString& ContentType) { return UploadFile(Url, Fields, File, ContentType); };
    ports.Clock = FResendClock;
    ports.Uid = [this] { return Uid(); };
    FResend->SetPorts(ports);

    THomeJudgePorts judge;
    // A copy of the pointer as it is now, not a lookup per call. An engine set later reaches the
    // judge only through another WireResend. EngineType, by contrast, is read each time.
    judge.Engine = FServices.GradeEngine;
    judge.EngineType = [] { return EngineType.load(); };
    judge.Clock = FResendClock;
    judge.MakeFrame = [this] { return MakeAgainJudgeFrame(); };
    judge.DoJob = [this](const QString& Job) { DoJobs(Job); };
    FResend->Judge().SetPorts(judge);
}

// Asks a question and waits for the answer. Without a message service the answer is no and the
// question goes to the log, so nothing that needs consent goes ahead unasked.
bool THomeFrame::AskYesNo(const QString& Question)
{
    if (!FServices.Msg) {
        procSaveLog(QStringLiteral("info:THomeFrame question without the message service: ") + Question);
        return false;
    }
    // Anything other than the yes button counts as no.
    return FServices.Msg->MessageDialog(Question, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
}

bool THomeFrame::UploadFile(const QString& Url, const QList<QPair<QString, QString>>& Fields, const QString& File,
                            const QString& ContentType)
{
    // An installed uploader takes over completely and its result is returned as it is; the form is
    // never made.
    if (FUploader)
        return FUploader(Url, Fields, File, ContentType);
    // The transfer form, modal; the host covers the module while it shows.
    QPointer<THttpTransfer> form = new THttpTransfer(this);
    form->SetDoSomething(FServices.DoJob);
    form->SetUploadServer(Url);
    for (const auto& field : Fields)
        form->AddField(field.first, field.second);
    form->SetUploadFile(File, ContentType);
    form->exec();
    // exec() runs its own event loop, during which the form may be destroyed, for instance along
    // with its parent. The QPointer is then null, the result is false, and the delete below does
    // nothing.
    const bool uploaded = form && form->UploadResult();
    delete form.data();
    return uploaded;
}

TAgainJudgeFrame* THomeFrame::MakeAgainJudgeFrame()
{
    // Over the host's window (the parent of its outer layout), centred over this page;
    // a parent that makes its children fill it would stretch the frame: then the page.
    QWidget* area = FServices.FatherLayout ? FServices.FatherLayout->parentWidget() : nullptr;
    // All three tests must pass to use the host's window. The last one matters for the position
    // too, because mapTo is only valid towards an ancestor of this page.
    if (!area || FillsChildren(area) || !area->isAncestorOf(this))
        area = this;
    auto* frame = new TAgainJudgeFrame(area);
    const QPoint centre = area == this ? rect().center() : mapTo(area, rect().center());
    // move() sets the top left corner, so half the size is taken off: a frame of 400 by 200
    // centred on (500, 300) goes to (300, 200).
    frame->move(centre - QPoint(frame->width() / 2, frame->height() / 2));
    frame->show();
    // A new child is not sure to stay above its siblings once others are raised, so it is brought
    // to the front explicitly.
    frame->raise();
    return frame;
}

qint64 THomeFrame::Uid() const
{
    // Without a login record the id is 0, and a request built with it carries 0.
    return FServices.LoginInfos ? FServices.LoginInfos->GetUID() : 0;
}

int THomeFrame::UserType() const
{
    // Without a login record the user is treated as type 1, a student.
    return FServices.LoginInfos ? FServices.LoginInfos->GetUserType() : 1;
}

// SendMsg is called without a test, so the services must be set before anything on the page sends.
void THomeFrame::Send(const QString& Request)
{
    FServices.SendMsg(Request);
}

void THomeFrame::DoJobs(const QString& Command)
{
    FServices.DoJob(Command);
}

void THomeFrame::ShowText(const QString& Text)
{
    if (FServices.Msg)
        FServices.Msg->ShowMessage(Text);
    else
        procSaveLog(QStringLiteral("info:THomeFrame message: ") + Text);
}

// ---- start-up ---------------------------------------------------------------------------

void THomeFrame::SetUserInfos()
{
    // Set before the request goes out, so a later SetServices call cannot start the page a second
    // time.
    FStarted = true;
    FExit.UserArrived();
    SendUserInfo();
}

void THomeFrame::SendUserInfo()
{
    // First link of the start-up: the reply arrives in UserCardReply, which sends the home page
    // request.
    Send(HomeMessages::UserCard(Uid()));
}

void THomeFrame::SendHomeInfos()
{
    // Without a login record the school user id goes out as 0.
    Send(HomeMessages::HomePage(Uid(), FServices.LoginInfos ? FServices.LoginInfos->GetschoolUserId() : 0));
    // The course strip's box is hidden while the home data is awaited; the refusal branch of
    // HomePageReply shows it again.
    RecommandVScrollBox->hide();
    SetCanClose(true);
}

void THomeFrame::UserCardReply(const QJsonObject& Reply)
{
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        // The page stays covered and asks for nothing more.
        ShowText(QStringLiteral("2016 error: ") + refusal.Text);
        return;
    }
    // The shared record is filled before the next request, so it is up to date by the time the
    // home data arrives.
    if (FServices.UserInfos)
        FillUserInfo(*FServices.UserInfos, Reply);
    SendHomeInfos();
}

void THomeFrame::HomePageReply(const QJsonObject& Reply)
{
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        // Nothing to show, but the page is loaded as far as it goes: the overlay leaves,
        // the host hears "HomeOK" and the re-send hook runs.
        ShowText(QStringLiteral("2002 Error;") + refusal.Text);
        // Lifts the overlay directly, which leaves FCanClose as it was.
        FBusy->SetBusy(false);
        RecommandVScrollBox->show();
        DoJobs(QStringLiteral("HomeOK"));
        RepainTimer->start();
        RepairUpload();
        return;
    }
    // Reused for each part of the reply. The parts are independent: one that is absent leaves its
    // panel as it is and does not stop the others.
    bool present = false;
    QJsonObject value = JsonTextObject(Reply, HomeKey::ScoreRank, &present);
    if (present) {
        // The list starts over with its first page, so the pager's next ask is for page 2.
        TopStudyCurPage = 1;
        DisplayStudyRank(value);
    }
    value = JsonTextObject(Reply, HomeKey::GoldRank, &present);
    if (present) {
        GoldRankCurPage = 1;
        DisplayGoldRank(value);
    }
    // The unread count comes as plain text, not as an object, so it is tested for being a
    // non-empty string instead of going through JsonTextObject.
    if (Reply.value(HomeKey::ClassMessage).isString() && !JsonString(Reply, HomeKey::ClassMessage).isEmpty())
        DisplayMessageNum(JsonString(Reply, HomeKey::ClassMessage));
    value = JsonTextObject(Reply, HomeKey::AssignOfLesson, &present);
    if (present)
        DisplayHomework(htLesson, value);
    value = JsonTextObject(Reply, HomeKey::AssignOfWord, &present);
    if (present)
        DisplayHomework(htWord, value);
    value = JsonTextObject(Reply, HomeKey::AssignOfExam, &present);
    if (present)
        DisplayHomework(htExam, value);
    value = JsonTextObject(Reply, HomeKey::SystemMessage, &present);
    if (present)
        BuildSysMsgList(value);
    value = JsonTextObject(Reply, HomeKey::UserOwnGoods, &present);
    if (present)
        BuildRecommandIcons(value);
    // Comes last because the chain delivers pictures to the course icons by index, and those are
    // made just above. The overlay is not lifted here, unlike after a refusal; the chain reports
    // its end through LoadChainEnded.
    StartLoadChain();
}

void THomeFrame::DownloadUrlReply(const QJsonObject& Reply)
{
    FChain.UrlReply(Reply);
}

void THomeFrame::ServerGone(const QString& Text)
{
    // The order matters: SetCanClose(true) raises the overlay, and the next line takes it away
    // again. The other way round, the page would stay covered behind the message.
    SetCanClose(true);
    FBusy->SetBusy(false);
    ShowText(Text + QStringLiteral("\r\n请点击模块重试或重新登录。"));
}

// ---- the dispatcher ---------------------------------------------------------------------

void THomeFrame::GetMsg(const QString& Msg)
{
    QJsonObject reply;
    if (!ReadServerMessage(Msg, &reply))
        return; // the host's plain notices concern the login screen, not this page
    // Read outside the try block, because both handlers put it in the log.
    const int apiCode = JsonInt(reply, ServerKey::ApiCode);
    // One message's failure ends that message only. The log keeps the code and the
    // error, never the text: an upload form's reply carries signed fields.
    try {
        Dispatch(apiCode, reply, Msg);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Home GetMsg:%1,%2").arg(apiCode).arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        procSaveLog(QStringLiteral("error:Home GetMsg:%1,unknown error").arg(apiCode));
    }
}

// Routes a reply by its code alone and leaves the details to the handler. Runs inside GetMsg's try
// block, so a handler may throw without harming later messages.
void THomeFrame::Dispatch(int ApiCode, const QJsonObject& Reply, const QString& Text)
{
    switch (ApiCode) {
    case HomeCode::ServerLost: // the connection could not be made
        ServerGone(QStringLiteral("服务器已经断开连接"));
        break;
    case HomeCode::ServerNoAnswer: // the second reply time-out
        ServerGone(QStringLiteral("服务器长时间没有响应"));
        break;
    case HomeCode::UserCard: // the user card: the shared record, then the home page
        UserCardReply(Reply);
        break;
    case HomeCode::HomePage: // rank lists, unread count, homework, messages, courses
        HomePageReply(Reply);
        break;
    case HomeCode::DownloadUrl: // an address for the load chain
        DownloadUrlReply(Reply);
        break;
    case HomeCode::ClassRank: // a page of a school rank list
        // A reply with a class id belongs to a class's own list and is ignored here.
        if (JsonInt64(Reply, HomeKey::ClassesId) == 0)
            RankReply(Reply);
        break;
    case HomeCode::Assignments: // a page of current assignments of one kind
    case HomeCode::OldAssignments: // a page of expired assignments
        // Both kinds of page share one handler, which gets the code to tell current from expired.
        DetailsReply(Reply, ApiCode);
        break;
    case HomeCode::ServerTime: // the start-time check of the assignment clicked
        ServerTimeReply(Reply);
        break;
    case HomeCode::AskExit: // the program closes
        AskLeave(true);
        break;
    case HomeCode::AskSwitch: // another module was chosen
        AskLeave(false);
        break;
    case HomeCode::PartScore: // the re-send run's replies: results taken, upload forms
    case HomeCode::WordScore:
    case HomeCode::ExamScore:
    case HomeCode::ListenScore:
    case HomeCode::ContestScore:
    case HomeCode::StudyVoice:
    case HomeCode::RaceVoice:
    case HomeCode::UploadToken:
        // The run gets the message text as well as the parsed object.
        FResend->GetMsg(ApiCode, Reply, Text);
        break;
    // Codes the page does not handle are dropped without a log entry.
    default:
        break;
    }
}

// ---- leaving ----------------------------------------------------------------------------

void THomeFrame::AskLeave(bool Close)
{
    // The exit is noted before the run is stopped, so the wish to leave is already on record when
    // the run's waits end.
    FExit.Ask(Close);
    // Every wait of the re-send run ends now; it sends nothing more.
    FResend->Stop();
    if (FServices.SoundEngine) {
        // Recording and playback both end now, without waiting for the host's answer.
        FServices.SoundEngine->StopRecord();
        FServices.SoundEngine->StopSound();
    }
    CycleShowTimer->stop();
    // The answer is left to the timer, never given from here, because a step of the re-send run
    // may still be under way. The earliest answer comes after 100 ms, and asking again restarts
    // that interval.
    Timer_Close->start();
}

void THomeFrame::Timer_CloseTimer()
{
    // Holds the command code to send to the host, or nothing while leaving has to wait.
    const std::optional<int> answer = FExit.Tick();
    if (!answer)
        return; // a step of the re-send run is working: the next tick tests again
    // Stopped before the host is told, so one request gets one answer. Nothing of the page is
    // touched after DoJobs, which hands control to the host.
    Timer_Close->stop();
    DoJobs(HomeMessages::Command(*answer));
}

void THomeFrame::RepainTimerTimer()
{
    RepainTimer->stop();
    // Asks the host to repaint. The request comes through the timer, so it reaches the host a
    // moment after the event that caused it and outside that event's handler.
    DoJobs(HomeMessages::Command(HomeCode::RepaintMain));
}

void THomeFrame::TopVoicePlayStop()
{
    // On the main thread already (HopToMainThread): only the repaint.
    RepainTimer->start();
}
