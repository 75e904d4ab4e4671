// The home panel of the contest frame: the category buttons and the tile grid, the
// overlays of the joined and past contests with their paging, the score query link.

#include "ContestUnit.h"

#include "BusyOverlay.h"
#include "ContestItems.h"
#include "ContestMessages.h"
#include "ContestProtocol.h"
#include "ContestScoreQueryUnit.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServerRequest.h"
#include "ServiceFont.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

// Makes a scroll area that scrolls vertically and hands its content widget back through Content.
// The content starts 10 high and 8 narrower than the area, so widths of 985, 826 and 816 give 977,
// 818 and 808. The code that later resizes the contents uses these same three widths, so a changed
// Rect needs a change there too.
QScrollArea* MakeScroll(const QString& Name, QWidget* Parent, const QRect& Rect, QWidget** Content)
{
    auto* S = new QScrollArea(Parent);
    S->setObjectName(Name);
    S->setFrameShape(QFrame::NoFrame);
    S->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    S->viewport()->setAutoFillBackground(false);
    SetDesignRect(S, Rect);
    *Content = new QWidget;
    (*Content)->setObjectName(Name + QStringLiteral("Content"));
    (*Content)->setProperty("ListContent", true);
    // The scroll area takes ownership of the content widget here. It does not resize the widget
    // itself, so the scroll range follows the design rectangle the list code sets as items are
    // added.
    S->setWidget(*Content);
    SetDesignRect(*Content, {0, 0, Rect.width() - 8, 10});
    return S;
}

// A style sheet rule that selects on a property is not evaluated again when the property changes;
// taking the style off and putting it on again makes the new value show.
void Restyle(QWidget* W, const char* Property, bool On)
{
    W->setProperty(Property, On);
    W->style()->unpolish(W);
    W->style()->polish(W);
}

} // namespace

// Builds the home panel's children from back to front. The overlays are created after the tile
// grid and the score link, so they cover both when shown, and the spinner is created last. FClicks
// must exist before this runs.
void TContestFrame::BuildHomePanel()
{
    HomeBackground = MakePanel(QStringLiteral("HomeBackground"), this, {2, 0, 1020, FrameHeight});
    HomeBackground->setAttribute(Qt::WA_StyledBackground);
    Rectangle_ContestHome_Frame = MakePanel(QStringLiteral("Rectangle_ContestHome_Frame"), HomeBackground, {15, 10, 990, 580});
    Rectangle_ContestHome_Frame->setAttribute(Qt::WA_StyledBackground);
    QWidget* Bar = MakePanel(QStringLiteral("Rectangle_ContestSelectArea"), Rectangle_ContestHome_Frame, {12, 3, 968, 38});
    const int Px = RenderFontSize(15, 13);
    int X = 0;
    // The loop runs over the addresses of the members, so each new button is stored in its own
    // member. X steps by the button width: 0, 137, 274; the last one ends at 411, short of the
    // group selector at 424.
    for (QPushButton** B : {&Button_AllContest, &Button_RegionContest, &Button_SchoolContest}) {
        const bool All = B == &Button_AllContest, Region = B == &Button_RegionContest;
        *B = MakeButton(All ? QStringLiteral("Button_AllContest") : Region ? QStringLiteral("Button_RegionContest")
                                                                           : QStringLiteral("Button_SchoolContest"),
                        All ? QStringLiteral("全部竞赛") : Region ? QStringLiteral("区域竞赛") : QStringLiteral("校园竞赛"), Bar,
                        {X, 4, 137, 31});
        (*B)->setProperty("Category", true);
        (*B)->setCheckable(true);
        SetFont(*B, Px);
        QPushButton* Button = *B;
        // A checkable button has already toggled itself when clicked arrives. Setting the state
        // back first means that a click turned away during a tile build leaves the old category
        // marked.
        connect(Button, &QPushButton::clicked, this, [this, Button] {
            // The pressed look follows the category shown, not the click.
            Button->setChecked(Button == FPressedCategory);
            Button_AllContestClick(Button);
        });
        X += 137;
    }
    Rectangle_GroupTypeSelect = MakePanel(QStringLiteral("Rectangle_GroupTypeSelect"), Bar, {424, 4, 200, 31});
    Rectangle_ContestHomeFiveStar = MakePicture(QStringLiteral("Rectangle_ContestHomeFiveStar"), Rectangle_GroupTypeSelect,
                                                {0, 7, 16, 16});
    Text_PrimarySchoolGroup = MakeLabel(QStringLiteral("Text_PrimarySchoolGroup"), QStringLiteral("小学组"),
                                        Rectangle_GroupTypeSelect, {20, 0, 70, 31}, 0, QStringLiteral("#000000"));
    Text_MiddleSchoolGroup = MakeLabel(QStringLiteral("Text_MiddleSchoolGroup"), QStringLiteral("中学组"),
                                       Rectangle_GroupTypeSelect, {110, 0, 70, 31}, 0, QStringLiteral("#000000"));
    for (QLabel* T : {Text_PrimarySchoolGroup, Text_MiddleSchoolGroup}) {
        SetFont(T, RenderFontSize(13, 11));
        // 2 and 3 lie on either side of the Level > 2 test in SetGroupButton, so each label marks
        // itself.
        const int Level = T == Text_PrimarySchoolGroup ? 2 : 3;
        FClicks->OnClick(T, [this, Level] {
            SetGroupButton(Level);
            FClassLevel = Level;
            // Before a first category has been chosen there is nothing to show again; the level is
            // just remembered for SetContestType.
            if (FPressedCategory)
                Button_AllContestClick(FPressedCategory);
        });
    }
    // The group does not filter the tiles: its selector stays hidden.
    Rectangle_GroupTypeSelect->hide();
    CornerButton_Contesting = MakeButton(QStringLiteral("CornerButton_Contesting"), QStringLiteral("       正在参加"), Bar,
                                         {790, 7, 86, 24});
    CornerButton_PastContest = MakeButton(QStringLiteral("CornerButton_PastContest"), QStringLiteral("       过往竞赛"), Bar,
                                          {881, 7, 86, 24});
    for (QPushButton* B : {CornerButton_Contesting, CornerButton_PastContest}) {
        B->setProperty("Corner", true);
        SetFont(B, RenderFontSize(12, 11));
    }
    Rectangle_ContestIcon = MakePicture(QStringLiteral("Rectangle_ContestIcon"), CornerButton_Contesting, {8, 4, 16, 16});
    Rectangle_PastIcon = MakePicture(QStringLiteral("Rectangle_PastIcon"), CornerButton_PastContest, {8, 4, 16, 16});
    // The icons lie on top of the corner buttons; without this they would take the mouse and a
    // click on the icon would not reach the button.
    for (QWidget* W : {static_cast<QWidget*>(Rectangle_ContestIcon), static_cast<QWidget*>(Rectangle_PastIcon)})
        W->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(CornerButton_Contesting, &QPushButton::clicked, this, &TContestFrame::CornerButton_ContestingClick);
    connect(CornerButton_PastContest, &QPushButton::clicked, this, &TContestFrame::CornerButton_PastContestClick);

    RaceIconBox_PrimarySchool = MakeScroll(QStringLiteral("RaceIconBox_PrimarySchool"), HomeBackground, {18, 52, 985, 536},
                                           &FRaceIconContent);

    Rectangle_ContestQueryScore_Frame =
        MakePanel(QStringLiteral("Rectangle_ContestQueryScore_Frame"), HomeBackground, {15, 596, 990, 37});
    Rectangle_ContestQueryScore_Frame->setAttribute(Qt::WA_StyledBackground);
    Rectangle_QueryIcon = MakePicture(QStringLiteral("Rectangle_QueryIcon"), Rectangle_ContestQueryScore_Frame, {20, 9, 20, 20});
    Label_ContestHomeQueryScore = MakeLabel(QStringLiteral("Label_ContestHomeQueryScore"), QStringLiteral("竞赛场成绩单"),
                                            Rectangle_ContestQueryScore_Frame, {46, 4, 120, 29}, 0);
    SetFont(Label_ContestHomeQueryScore, RenderFontSize(15, 13));
    Label_ContestHomeQueryScore->setCursor(Qt::PointingHandCursor);
    FClicks->OnClick(Label_ContestHomeQueryScore, [this] { Label_ContestHomeQueryScoreClick(); });
    FClicks->OnHover(Label_ContestHomeQueryScore,
                     [this](bool In) { Restyle(Label_ContestHomeQueryScore, "Hot", In); });
    for (QWidget* F : {Rectangle_ContestHome_Frame, Rectangle_ContestQueryScore_Frame})
        FClicks->OnHover(F, [this, F](bool In) {
            // Leaving a frame changes nothing, so the frame entered last stays highlighted until
            // the mouse enters the other one.
            if (In)
                HomeFrameHover(F);
        });

    BuildOverlay(true);
    BuildOverlay(false);
    RoundRect_LoadScrollAnimation = new TBusySpinner(HomeBackground);
    RoundRect_LoadScrollAnimation->setObjectName(QStringLiteral("RoundRect_LoadScrollAnimation"));
    SetDesignRect(RoundRect_LoadScrollAnimation, {500, 548, 20, 20});
    RoundRect_LoadScrollAnimation->hide();
}

// Builds one of the two list overlays and stores its widgets in the members for that list: Joined
// true gives the joined contests, false the past ones with their column titles. The overlay starts
// hidden; the corner button's handler shows it and asks for the first page.
void TContestFrame::BuildOverlay(bool Joined)
{
    QWidget* Overlay = MakePanel(Joined ? QStringLiteral("Rectangle_ContestingBackground") : QStringLiteral("Rectangle_PastBackground"),
                                 HomeBackground, {0, 0, 1020, FrameHeight});
    Overlay->setAttribute(Qt::WA_StyledBackground);
    QWidget* Card = MakePanel(Joined ? QStringLiteral("Rectangle_ContestingCard") : QStringLiteral("Rectangle_PastCard"), Overlay,
                              {97, 48, 826, 522});
    Card->setAttribute(Qt::WA_StyledBackground);
    Card->setProperty("OverlayCard", true);
    QLabel* Title = MakeLabel(Joined ? QStringLiteral("Label_ContestingTitle") : QStringLiteral("Label_PastTitle"),
                              Joined ? QStringLiteral("正在参加") : QStringLiteral("过往竞赛"), Card, {0, 0, 826, 37}, 0);
    Title->setProperty("OverlayTitle", true);
    SetFont(Title, 15);
    QPushButton* Close = MakeButton(Joined ? QStringLiteral("Button_ContestingClose") : QStringLiteral("Button_PastClose"),
                                    QStringLiteral("×"), Card, {796, 9, 20, 20}, 14);
    Close->setProperty("Close", true);
    // Closing just hides the overlay. Its items stay until the corner button is clicked again,
    // which clears them before it asks for page 1.
    connect(Close, &QPushButton::clicked, Overlay, &QWidget::hide);
    if (Joined) {
        JoinedRaceBox = MakeScroll(QStringLiteral("JoinedRaceBox"), Card, {0, 37, 826, 473}, &FJoinedContent);
        // valueChanged gives the new position alone, but the paging check needs the old one as
        // well. The mutable lambda keeps it in Last, which is updated after the handler has used
        // it.
        connect(JoinedRaceBox->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, Last = 0](int Value) mutable {
                    JoinedRaceBoxViewportPositionChange(Last, Value);
                    Last = Value;
                });
        Rectangle_ContestingBackground = Overlay;
    } else {
        static const char* const Titles[] = {"比赛名称", "比赛成绩", "结束日期", "查看情况"};
        static const QRect Rects[] = {{33, 44, 300, 30}, {349, 44, 240, 30}, {600, 44, 110, 30}, {718, 44, 80, 30}};
        QWidget* Band = MakePanel(QStringLiteral("PastColumnBand"), Card, {10, 44, 806, 30});
        // Puts the band behind its siblings on the card, so the column titles drawn over the same
        // strip stay visible.
        Band->lower();
        // Titles and Rects are read in step; a further column needs an entry in both arrays and a
        // higher limit here.
        for (int I = 0; I < 4; ++I) {
            QLabel* T = MakeLabel(QStringLiteral("Label_PastColumn%1").arg(I + 1), QString::fromUtf8(Titles[I]), Card, Rects[I], 0);
            T->setAlignment(Qt::AlignCenter);
            T->setProperty("ColumnTitle", true);
            SetFont(T, 14);
        }
        PastRaceBox = MakeScroll(QStringLiteral("PastRaceBox"), Card, {10, 79, 816, 430}, &FPastContent);
        connect(PastRaceBox->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, Last = 0](int Value) mutable {
            PastRaceBoxViewportPositionChange(Last, Value);
            Last = Value;
        });
        Rectangle_PastBackground = Overlay;
    }
    // Said when the list came back empty, instead of a blank card.
    QLabel* Empty = MakeLabel(Joined ? QStringLiteral("Label_ContestingEmpty") : QStringLiteral("Label_PastEmpty"),
                              Joined ? QStringLiteral("暂无正在参加的竞赛") : QStringLiteral("暂无过往竞赛"), Card,
                              {0, 220, 826, 40}, 0, QStringLiteral("#999999"));
    Empty->setAlignment(Qt::AlignCenter);
    SetFont(Empty, 16);
    Empty->hide();
    (Joined ? Label_ContestingEmpty : Label_PastEmpty) = Empty;
    Overlay->hide();
}

// Gives the stored list itself, not a copy. A value other than RaceSchool or RacePublic falls
// through to the net list. Tiles keep an index into these lists, so the order of the entries must
// not change while their tiles are shown.
QList<TRaceInfo>& TContestFrame::RaceInfoList(int List)
{
    return List == RaceSchool ? SchoolRaceInfoList : List == RacePublic ? PublicRaceInfoList : NetRaceInfoList;
}

// ---- the three lists ---------------------------------------------------------------------

void TContestFrame::AvailableRaceReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    // A refusal leaves the stored lists and the tiles on show as they were.
    if (Refusal.Refused()) {
        ShowRefusal(ContestCode::AvailableRace, Refusal);
        return;
    }
    // A new reply replaces the lists: a build still running over them ends first.
    FBuild.Stop();
    const TRaceLists Lists = RaceListsOf(Reply);
    NetRaceInfoList = Lists.Net;
    SchoolRaceInfoList = Lists.School;
    PublicRaceInfoList = Lists.Public;
    // Calls SetContestType directly instead of the click handler, because the handler turns a
    // request away unless WorkState is 2, and a build stopped just above may have left it at 1.
    // With bStop set the lists are stored but no tiles are started.
    if (!FExit.bStop)
        SetContestType(Button_AllContest);
}

// Serves the three category buttons and the two group labels. StartTileBuild sets WorkState to 1,
// so a click during a build gets a message and the current build goes on undisturbed.
void TContestFrame::Button_AllContestClick(QPushButton* Button)
{
    if (FExit.WorkState != 2) {
        ShowText(QStringLiteral("正在加载比赛，请稍后再试"));
        return;
    }
    SetContestType(Button);
}

// Marks the category and starts its tiles. A class level already chosen (above 0) wins over the
// one in the user's data, and without user data the level is 0. For example, with FClassLevel 0
// and a user level of 3, ShowAllRace gets 3 and stores it, and the middle school label is marked.
void TContestFrame::SetContestType(QPushButton* Button)
{
    FPressedCategory = Button;
    for (QPushButton* B : {Button_AllContest, Button_RegionContest, Button_SchoolContest})
        B->setChecked(B == Button);
    const int Level = FServices.UserInfos ? FServices.UserInfos->GetclassLevel() : 0;
    if (Button == Button_RegionContest)
        ShowPublicRace();
    else if (Button == Button_SchoolContest)
        ShowSchoolRace();
    else
        ShowAllRace(FClassLevel > 0 ? FClassLevel : Level);
    SetGroupButton(FClassLevel > 0 ? FClassLevel : Level);
}

// Empties the grid and starts a new build. FBuild gets one pair of list and size for each list, in
// the order given: 3 net, 2 school and no public contests give sizes 3, 2, 0. The sizes are taken
// now, so a list must not be replaced while its build runs; AvailableRaceReply stops the build
// first for that reason.
void TContestFrame::StartTileBuild(const QList<int>& Lists, bool Sort)
{
    // qDeleteAll deletes the tiles but leaves their pointers in the list, so the clear has to
    // follow before anything reads RaceList.
    qDeleteAll(RaceList);
    RaceList.clear();
    SetDesignRect(FRaceIconContent, {0, 0, 977, 10});
    FExit.WorkState = 1;
    FSortAfterBuild = Sort;
    QList<QPair<int, int>> Counts;
    for (int List : Lists)
        Counts << qMakePair(List, static_cast<int>(RaceInfoList(List).size()));
    FBuild.Start(Counts);
}

// Shows the three lists together, sorted once built; the single-list views below pass false and
// keep the order of their list. The class level is remembered here but does not choose which
// contests are shown.
void TContestFrame::ShowAllRace(int ClassLevel)
{
    bStopDownload = false;
    FClassLevel = ClassLevel;
    StartTileBuild({RaceNet, RaceSchool, RacePublic}, true);
}

void TContestFrame::ShowSchoolRace()
{
    StartTileBuild({RaceSchool}, false);
}

void TContestFrame::ShowPublicRace()
{
    StartTileBuild({RacePublic}, false);
}

// Makes the tile for one entry of one list and puts it in the next free grid place. The tile
// carries its list, as a type text, and its index in that list, from which RaceIconClikc finds the
// entry again.
void TContestFrame::MakeGridTile(int List, int Index)
{
    const TRaceInfo& Info = RaceInfoList(List).at(Index);
    auto* Tile = new TRaceIconItemFrame(FRaceIconContent);
    // Read before the tile is appended, so the first tile gets place 0.
    const int N = RaceList.size();
    RaceList << Tile;
    Tile->setObjectName(QStringLiteral("RaceIcon%1").arg(N));
    const QPoint At = TileGridPlace(N, {TRaceIconItemFrame::TileWidth, TRaceIconItemFrame::TileHeight});
    SetDesignRect(Tile, {At.x(), At.y(), TRaceIconItemFrame::TileWidth, TRaceIconItemFrame::TileHeight});
    // Keeps the content ending 30 below the newest tile, so the scroll range grows along with the
    // build.
    SetDesignRect(FRaceIconContent, {0, 0, 977, At.y() + TRaceIconItemFrame::TileHeight + 30});
    Tile->SetFontStr(ServiceFontFamily());
    Tile->SetRaceName(Info.RaceName);
    Tile->SetRaceDate(DatePart(Info.StartTime) + QStringLiteral("至") + DatePart(Info.EndTime));
    Tile->SetSponsor(Info.Holder);
    Tile->SetCredential(Info.Credential);
    Tile->SetTheme(Info.title);
    Tile->SetRaceType(List == RaceSchool ? QStringLiteral("School") : List == RacePublic ? QStringLiteral("Public")
                                                                                          : QStringLiteral("Net"));
    // This is the index in the source list, not the place in the grid. SortAllRace moves tiles
    // without touching it, so a click after sorting still finds the right contest.
    Tile->SetRaceIndex(Index);
    Tile->SetRaceID(Info.RaceID);
    Tile->SetgroupLevel(Info.groupLevel);
    Tile->SetBadgeKey(Info.BadgeKey);
    Tile->SetBadgeFile(Info.BadgeFile);
    // An end that does not parse stays invalid: the tile sorts last and shows its text.
    Tile->SetRaceEndDate(ContestDateTime(Info.EndTime));
    Tile->SetIconClick([this](TRaceIconItemFrame* T) { RaceIconClikc(T); });
    Tile->SetMyHint(FServices.Hint);
    Tile->show();
}

// Puts the finished tiles in the order SortedTileOrder gives for their end dates and contest ids.
// The order holds old positions: 2, 0, 1 would move the third tile to the front. Tiles are moved,
// not made again, and take the same set of places, so the content height stays right.
void TContestFrame::SortAllRace()
{
    QList<TTileOrderKey> Keys;
    for (TRaceIconItemFrame* Tile : RaceList)
        Keys << TTileOrderKey{Tile->RaceEndDate(), Tile->RaceID()};
    const QList<int> Order = SortedTileOrder(Keys);
    QList<TRaceIconItemFrame*> Sorted;
    for (int I : Order)
        Sorted << RaceList.at(I);
    RaceList = Sorted;
    for (int N = 0; N < RaceList.size(); ++N) {
        const QPoint At = TileGridPlace(N, {TRaceIconItemFrame::TileWidth, TRaceIconItemFrame::TileHeight});
        SetDesignRect(RaceList.at(N), {At.x(), At.y(), TRaceIconItemFrame::TileWidth, TRaceIconItemFrame::TileHeight});
        // The object names follow the place in the grid, so they are numbered again after the
        // move.
        RaceList.at(N)->setObjectName(QStringLiteral("RaceIcon%1").arg(N));
    }
}

// Marks the group a level belongs to: 3 and above is middle school, and anything lower, including
// 0 for an unknown level, is primary school.
void TContestFrame::SetGroupButton(int Level)
{
    const bool Middle = Level > 2;
    QLabel* Marked = Middle ? Text_MiddleSchoolGroup : Text_PrimarySchoolGroup;
    QLabel* Other = Middle ? Text_PrimarySchoolGroup : Text_MiddleSchoolGroup;
    Marked->setStyleSheet(QStringLiteral("color:#FFA417;background:transparent;"));
    Other->setStyleSheet(QStringLiteral("color:#000000;background:transparent;"));
    // The star goes 18 left of the marked label, which leaves a gap of 2 after its width of 16: at
    // x 2 for the primary label at 20, at x 92 for the middle school label at 110.
    const QRect M = DesignRect(Marked);
    SetDesignRect(Rectangle_ContestHomeFiveStar, {M.x() - 18, 7, 16, 16});
}

// ---- a tile's click ----------------------------------------------------------------------

void TContestFrame::RaceIconClikc(TRaceIconItemFrame* Tile)
{
    // One handler serves the grid and the joined list, and the tile's type text picks the path. A
    // joined contest asks for its details at once; a grid contest must first pass the start time
    // check and then the server's answer in CanRaceReply.
    FCurPlayingStep = contesthome;
    const QString Type = Tile->RaceType();
    if (Type == QLatin1String("Joined")) {
        // A contest the user has entered: no date or eligibility check; the server
        // refuses an attempt once it has closed.
        StartRace->show();
        SendRaceDetails(Tile->RaceID());
    } else {
        // Turns the type text set by MakeGridTile back into the list number; the two mappings must
        // stay in step.
        const int List = Type == QLatin1String("School") ? RaceSchool : Type == QLatin1String("Public") ? RacePublic : RaceNet;
        // value() gives a default entry when the index lies outside the list, where at() would not
        // allow it. The entry is copied, so it does not depend on the list afterwards.
        const TRaceInfo Info = RaceInfoList(List).value(Tile->RaceIndex());
        switch (StartCheck(Info.StartTime, Info.ServerTime)) {
        case TStartCheck::NotYet:
            ShowText(QStringLiteral("未到开赛时间，敬请关注"));
            break;
        case TStartCheck::BadTime:
            ShowText(QStringLiteral("比赛时间有误，请稍后再试"));
            break;
        case TStartCheck::Open:
            // Remembers which contest was asked about: CanRaceReply takes the contest from these
            // two fields, not from the reply.
            CurRaceType = static_cast<TRaceType>(List);
            CurRaceIndex = Tile->RaceIndex();
            SendCanRace(Info.RaceType, Info.RaceID);
            break;
        }
    }
    // Reached on each path, also when the contest was turned away with a message.
    FreeRankRows();
}

void TContestFrame::SendCanRace(int RaceType, qint64 RaceId)
{
    Send(ContestMessages::CanRace(Uid(), RaceType, RaceId));
}

void TContestFrame::CanRaceReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowRefusal(ContestCode::CanRace, Refusal);
        return;
    }
    // A value other than 0 lets the user in. The details request uses the contest remembered by
    // the click; otherwise a message is shown and the home panel stays.
    if (JsonInt(Reply, ContestKey::IsVaild) != 0) {
        StartRace->show();
        SendRaceDetails(RaceInfoList(CurRaceType).value(CurRaceIndex).RaceID);
    } else {
        ShowText(QStringLiteral("您不在本竞赛范围内哦，请选择其他竞赛试试看吧~"));
    }
}

// ---- joined contests ---------------------------------------------------------------------

void TContestFrame::CornerButton_ContestingClick()
{
    // Each opening starts the list afresh: old tiles go, the content shrinks back to 10 and page 1
    // is requested. The empty note is hidden until the reply shows whether it applies.
    Rectangle_ContestingBackground->show();
    // The two overlays and the score query share one parent, so the one just opened has to be
    // lifted above the others.
    Rectangle_ContestingBackground->raise();
    FJoinedPending.clear();
    // The build has to stop before the tiles are deleted and SendJoinedContest empties the entries
    // it reads; left running, it would go on with a size counted from the old list.
    FJoinedBuild.Stop();
    qDeleteAll(JoinedRaceList);
    JoinedRaceList.clear();
    Label_ContestingEmpty->hide();
    SetDesignRect(FJoinedContent, {0, 0, 818, 10});
    SendJoinedContest(1, RacePageSize);
}

// Page 1 means starting over, so the entries collected so far are dropped; later pages are added
// to what is there.
void TContestFrame::SendJoinedContest(int Page, int Size)
{
    if (Page == 1)
        JoinedRaceInfoList.clear();
    // Both lists get their answers in JoinedRaceReply, which goes by this text to tell them apart.
    // It must therefore name the list of the latest request.
    curQueryType = QStringLiteral("Contesting");
    Send(ContestMessages::JoinedRaces(Uid(), Page, Size));
}

void TContestFrame::JoinedRaceReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        // The spinner and the page flag wait for the list's time-out.
        ShowRefusal(ContestCode::JoinedRace, Refusal);
        return;
    }
    // The reply ends the wait in the same way for both lists: spinner off, time-out stopped, and
    // the flag set so that scrolling may ask for the next page.
    if (curQueryType == QLatin1String("Contesting")) {
        LoadScrollAnimation(false);
        Timer_JoinedRaceTimeOut->stop();
        bResponseJoinedRace = true;
        JoinedRaceTotalCount = JsonInt(Reply, ContestKey::Total);
        if (!FExit.bStop && Reply.contains(ServerKey::Items)) {
            // A running build works to the size it was started with, so a page that arrives
            // meanwhile is parked in FJoinedPending instead of being added to the list under it.
            if (FJoinedBuild.Running()) {
                FJoinedPending << JoinedPageOf(Reply);
            } else {
                JoinedRaceInfoList << JoinedPageOf(Reply);
                ShowJoinedRace(true);
            }
        }
        // The three places a contest can be in must all be empty: entries, parked pages and tiles.
        // An empty later page therefore does not bring up the note over tiles already shown.
        Label_ContestingEmpty->setVisible(JoinedRaceInfoList.isEmpty() && FJoinedPending.isEmpty() &&
                                          JoinedRaceList.isEmpty());
        if (bFirstQuery)
            RepaintTimer->start();
    } else if (curQueryType == QLatin1String("Contested")) {
        LoadScrollAnimation(false);
        Timer_PastRaceTimeOut->stop();
        bResponsePastRace = true;
        PastRaceTotalCount = JsonInt(Reply, ContestKey::Total);
        if (!FExit.bStop && Reply.contains(ServerKey::Items)) {
            const TPastPage Page = PastPageOf(Reply);
            // The entries are stored even when Show is false; the next call of ShowPastRace then
            // makes their rows too.
            PastRaceInfoList << Page.Items;
            if (Page.Show)
                ShowPastRace(true);
        }
        // ShowPastRace empties PastRaceInfoList once the rows are made, so the rows have to be
        // checked as well, or the note would appear over a filled list.
        Label_PastEmpty->setVisible(PastRaceInfoList.isEmpty() && PastRaceList.isEmpty());
        if (bFirstQuery)
            RepaintTimer->start();
    }
}

// With Append the tiles already made stay and new ones go below them; without it the list starts
// empty. The tiles are not made here but by the build started on the current number of entries.
void TContestFrame::ShowJoinedRace(bool Append)
{
    if (!Append) {
        qDeleteAll(JoinedRaceList);
        JoinedRaceList.clear();
    }
    FJoinedBuild.Start({qMakePair(0, static_cast<int>(JoinedRaceInfoList.size()))});
}

// Adds one tile to the single column of joined contests. N counts the tiles already there, not the
// entries, so a later page continues below the earlier one.
void TContestFrame::MakeJoinedTile(int Index)
{
    const TRaceInfo& Info = JoinedRaceInfoList.at(Index);
    auto* Tile = new TRaceIconItemFrame(FJoinedContent);
    const int N = JoinedRaceList.size();
    JoinedRaceList << Tile;
    Tile->setObjectName(QStringLiteral("JoinedRace%1").arg(N));
    // Each tile takes its height plus a gap of 30, with 30 above the first: tile 0 starts at 30
    // and tile 1 at the tile height plus 60.
    const int Y = (TRaceIconItemFrame::TileHeight + 30) * N + 30;
    SetDesignRect(Tile, {189, Y, TRaceIconItemFrame::TileWidth, TRaceIconItemFrame::TileHeight});
    SetDesignRect(FJoinedContent, {0, 0, 818, Y + TRaceIconItemFrame::TileHeight + 30});
    Tile->SetRaceName(Info.RaceName);
    Tile->SetSponsor(Info.Holder);
    Tile->SetRaceDate(DatePart(Info.StartTime) + QStringLiteral("至") + DatePart(Info.EndTime));
    Tile->SetCredential(Info.Credential);
    Tile->SetgroupLevel(Info.groupLevel);
    Tile->SetBadgeKey(Info.BadgeKey);
    Tile->SetBadgeFile(Info.BadgeFile);
    Tile->SetRaceID(Info.RaceID);
    Tile->SetRaceType(QStringLiteral("Joined"));
    // This is the tile's place in the column, unlike the list index of a grid tile; the click on a
    // joined tile goes by the contest id instead.
    Tile->SetRaceIndex(N);
    Tile->SetTheme(Info.title);
    Tile->SetIconClick([this](TRaceIconItemFrame* T) { RaceIconClikc(T); });
    Tile->show();
}

// Asks for the next page when the scroll position, the total and the response flag allow it. The
// flag goes false before the request is sent, which tells the check that an answer is still due;
// the reply or the time-out sets it true again.
void TContestFrame::JoinedRaceBoxViewportPositionChange(int Old, int New)
{
    if (!MayAskNextRacePage(Old, New, JoinedRaceBox->verticalScrollBar()->maximum(), JoinedRaceList.size(),
                            JoinedRaceTotalCount, bResponseJoinedRace))
        return;
    LoadScrollAnimation(true);
    bResponseJoinedRace = false;
    // The page number is worked out from the number of tiles shown, so there is no page counter to
    // keep in step.
    SendJoinedContest(NextRacePage(JoinedRaceList.size()), RacePageSize);
    Timer_JoinedRaceTimeOut->start();
}

// Gives up waiting for a page: the spinner goes and the flag is set again, so that further
// scrolling can repeat the request. The timer is stopped here so that it does not fire again.
void TContestFrame::Timer_JoinedRaceTimeOutTimer()
{
    Timer_JoinedRaceTimeOut->stop();
    LoadScrollAnimation(false);
    bResponseJoinedRace = true;
}

// ---- past contests -----------------------------------------------------------------------

void TContestFrame::CornerButton_PastContestClick()
{
    // Opens the past list afresh like the joined one, but with no build to stop: ShowPastRace
    // makes its rows in one go.
    Rectangle_PastBackground->show();
    Rectangle_PastBackground->raise();
    qDeleteAll(PastRaceList);
    PastRaceList.clear();
    Label_PastEmpty->hide();
    SetDesignRect(FPastContent, {0, 0, 808, 10});
    SendPastContest(1, RacePageSize);
}

void TContestFrame::SendPastContest(int Page, int Size)
{
    if (Page == 1)
        PastRaceInfoList.clear();
    curQueryType = QStringLiteral("Contested");
    Send(ContestMessages::PastRaces(Uid(), Page, Size));
}

// Makes a row for each waiting entry and then empties the waiting list. Unlike the grid and the
// joined tiles, the rows are finished when the call returns.
void TContestFrame::ShowPastRace(bool Append)
{
    if (!Append) {
        qDeleteAll(PastRaceList);
        PastRaceList.clear();
    }
    for (const TRaceInfo& Info : std::as_const(PastRaceInfoList)) {
        auto* Row = new TPastRaceItemFrame(FPastContent);
        const int N = PastRaceList.size();
        Row->setObjectName(QStringLiteral("PastRace%1").arg(N));
        Row->SetFontStr(ServiceFontFamily());
        Row->SetTexts(Info.RaceName,
                      QStringLiteral("冠军：") + Info.ChampionName + QStringLiteral(" 得分：") + ShortestText(Info.Score),
                      DatePart(Info.EndTime));
        // Rows can differ in height, so the place comes from the last row's rectangle and not from
        // a row count. A last row at y 100 with a height of 50 puts the next one at 160.
        const QRect Last = PastRaceList.isEmpty() ? QRect() : DesignRect(PastRaceList.last());
        const int Y = PastRaceList.isEmpty() ? 0 : Last.y() + Last.height() + 10;
        SetDesignRect(Row, {0, Y, TPastRaceItemFrame::RowWidth, TPastRaceItemFrame::RowHeight});
        Row->show();
        // The height is asked for after the texts are set, and the content's end is reckoned from
        // it, not from RowHeight.
        const int H = Row->ResetHeight();
        Row->SetID(Info.RaceID);
        Row->SetItemClick([this](TPastRaceItemFrame* R) { PastRaceClick(R); });
        Row->SetMyHint(FServices.Hint);
        PastRaceList << Row;
        SetDesignRect(FPastContent, {0, 0, 808, Y + H + 10});
    }
    // The rows now hold what they need; entries left here would be made into rows a second time
    // when the next page arrives.
    PastRaceInfoList.clear();
}

// Works as for the joined list, with this list's own flag, total and timer.
void TContestFrame::PastRaceBoxViewportPositionChange(int Old, int New)
{
    if (!MayAskNextRacePage(Old, New, PastRaceBox->verticalScrollBar()->maximum(), PastRaceList.size(),
                            PastRaceTotalCount, bResponsePastRace))
        return;
    LoadScrollAnimation(true);
    bResponsePastRace = false;
    SendPastContest(NextRacePage(PastRaceList.size()), RacePageSize);
    Timer_PastRaceTimeOut->start();
}

void TContestFrame::Timer_PastRaceTimeOutTimer()
{
    Timer_PastRaceTimeOut->stop();
    LoadScrollAnimation(false);
    bResponsePastRace = true;
}

void TContestFrame::PastRaceClick(TPastRaceItemFrame* Row)
{
    // Opening a past contest ends a tile build still running.
    bStopDownload = true;
    FBuild.Stop();
    FJoinedBuild.Stop();
    FreeWelcomeAni();
    // StartRace is hidden for a past contest, while a joined or open one shows it before asking
    // for the same details.
    StartRace->hide();
    FCurPlayingStep = WelcomeAni;
    OldRaceID = Row->ID();
    SendRaceDetails(Row->ID());
    FreeRankRows();
}

// Both overlays share this spinner. It is a sibling of the overlays, which are raised when opened,
// so it must be raised above them each time it is shown.
void TContestFrame::LoadScrollAnimation(bool On)
{
    RoundRect_LoadScrollAnimation->setVisible(On);
    RoundRect_LoadScrollAnimation->SetRunning(On);
    if (On)
        RoundRect_LoadScrollAnimation->raise();
}

// Sets the property on both frames in one pass, so entering one also clears the other.
void TContestFrame::HomeFrameHover(QWidget* Entered)
{
    for (QWidget* F : {Rectangle_ContestHome_Frame, Rectangle_ContestQueryScore_Frame})
        Restyle(F, "Hot", F == Entered);
}

// ---- the score query ---------------------------------------------------------------------

TContestScoreQueryFrame* TContestFrame::ScoreQuery() const
{
    return ContestScoreQueryFrame.data();
}

void TContestFrame::Label_ContestHomeQueryScoreClick()
{
    // A query frame still open is deleted first, so each opening starts with a new one and no two
    // lie on top of each other. Deleting a null pointer does nothing.
    delete ContestScoreQueryFrame.data();
    ContestScoreQueryFrame = new TContestScoreQueryFrame(HomeBackground);
    ContestScoreQueryFrame->SetCustomHint(FServices.Hint);
    ContestScoreQueryFrame->SetQueryClick([this] { CornerButton_QueryScoreOnClick(); });
    ContestScoreQueryFrame->SetNextClick([this] { QueryScore_NextOnClick(); });
    ContestScoreQueryFrame->SetPreviousClick([this] { QueryScore_PreviousOnClick(); });
    ContestScoreQueryFrame->SetReturnClick([this] { QueryScore_ReturnOnClick(); });
    ContestScoreQueryFrame->show();
    ContestScoreQueryFrame->raise();
}

// A new search starts at page 1, whatever page was shown before.
void TContestFrame::CornerButton_QueryScoreOnClick()
{
    ContestScoreQueryFrame->SetCurrentPage(QStringLiteral("1"));
    ContestQueryScore(ContestScoreQueryFrame->StartDate(), ContestScoreQueryFrame->EndDate(), 1);
}

void TContestFrame::QueryScore_NextOnClick()
{
    // No value means there is no page to go to, and then neither the number nor the server is
    // touched.
    const std::optional<int> Page =
        NextScorePage(ContestScoreQueryFrame->CurrentPage(), ContestScoreQueryFrame->TotalCount());
    if (!Page)
        return;
    // The number changes before the answer is in; if the server refuses, ContestScoreReply calls
    // KeepShownPage. The dates are read from the frame again for each page.
    ContestScoreQueryFrame->SetCurrentPage(QString::number(*Page));
    ContestQueryScore(ContestScoreQueryFrame->StartDate(), ContestScoreQueryFrame->EndDate(), *Page);
}

void TContestFrame::QueryScore_PreviousOnClick()
{
    const std::optional<int> Page = PreviousScorePage(ContestScoreQueryFrame->CurrentPage());
    if (!Page)
        return;
    ContestScoreQueryFrame->SetCurrentPage(QString::number(*Page));
    ContestQueryScore(ContestScoreQueryFrame->StartDate(), ContestScoreQueryFrame->EndDate(), *Page);
}

void TContestFrame::QueryScore_ReturnOnClick()
{
    // Later: the return button's own click is still on the stack.
    ContestScoreQueryFrame->hide();
    ContestScoreQueryFrame->deleteLater();
    // Cleared at once, though the frame lives on until the event loop deletes it; opening the
    // query again in between then does not delete a frame already due for deletion.
    ContestScoreQueryFrame = nullptr;
}

void TContestFrame::ContestQueryScore(const QDate& Start, const QDate& End, int Page)
{
    Send(ContestMessages::ContestScores(Uid(), QueryStartTime(Start), QueryEndTime(End), Page));
}

void TContestFrame::ContestScoreReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        // The page shown stays, and its number with it.
        ShowRefusal(ContestCode::ContestScore, Refusal);
        ContestScoreQueryFrame->KeepShownPage();
        return;
    }
    // Just the reply is passed on: the page number was set on the frame when the request went out.
    ContestScoreQueryFrame->DisplayResult(Reply);
}
