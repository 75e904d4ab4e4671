#include "CenterUnit.h"

#include "AppPath.h"
#include "BusyOverlay.h"
#include "CenterItems.h"
#include "CenterProtocol.h"
#include "Clock.h"
#include "CustomClass_Vxk.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "HttpTransForm.h"
#include "MainThreadHop.h"
#include "MyCurveUnit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "UserInfo.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const char* const PageStyle = R"(
QWidget[Tile="true"] { background: #F6F6F6; border: 2px solid transparent; border-radius: 10px; }
QWidget[Tile="true"][Hot="true"] { border-color: #FFA417; }
QPushButton[TileTitle="true"] { border: none; border-radius: 6px; color: #555555; text-align: left; padding-left: 10px;
    background: transparent; }
QPushButton[TileTitle="true"]:checked { color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFB43C, stop:1 #FF8A12); }
QPushButton[Link="true"] { border: none; color: #FF8A12; background: transparent; text-decoration: underline; }
QPushButton[Action="true"] { border: none; border-radius: 14px; color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); }
QPushButton[Action="true"]:hover { background: #FD6100; }
QPushButton[Action="true"]:disabled { background: #CCCCCC; }
QPushButton[Back="true"] { border: 1px solid #DADADA; border-radius: 14px; color: #555555; background: #FFFFFF; }
QPushButton[Back="true"]:hover { border-color: #FFA417; color: #FF8A12; }
QPushButton[StyleLookup="ClassButtonCustom"] { border: 1px solid #DADADA; border-radius: 16px; color: #000000;
    background: #FFFFFF; }
QPushButton[StyleLookup="ClassButtonCustom2"] { border: none; border-radius: 16px; color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); }
QWidget[Page="true"] { background: #FFFFFF; }
QWidget[Panel="true"] { background: #F6F6F6; border: 2px solid transparent; border-radius: 10px; }
QWidget[Panel="true"][Hot="true"] { border-color: #FFA417; }
QLabel { background: transparent; }
QPushButton[Circle="true"] { border: none; border-radius: 6px; background: #12A7F4; }
QPushButton[Circle="true"]:hover { background: #FF6B00; }
#TimeLineInfoPanel { background: #FFFFFF; border: 1px solid #FFA417; border-radius: 8px; }
#TimeLineColorRect { background: transparent; border: 2px solid #FFA417; border-radius: 10px; }
QProgressBar { border: none; border-radius: 5px; background: #E6E6E6; }
QProgressBar::chunk { border-radius: 5px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFD36A,
    stop:1 #FF8A12); }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
#MyGroupBackgroundRect { background: #55000000; }
#MyGroupDialog { background: #FFFFFF; border-radius: 12px; }
QComboBox, QDateEdit, QLineEdit, QPlainTextEdit { border: 1px solid #DADADA; border-radius: 4px; background: #FFFFFF;
    color: #333333; padding-left: 4px; }
)";

const char* const MonthNames[] = {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"};

// The icon of an entry tile, drawn: an orange disc with a white sign of the tile.
class TTileIcon : public QWidget
{
public:
    TTileIcon(QWidget* Parent, int Kind) : QWidget(Parent), FKind(Kind)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetHot(bool On)
    {
        FHot = On;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.setRenderHint(QPainter::Antialiasing);
        const QRectF R = QRectF(rect()).adjusted(3, 3, -3, -3);
        QLinearGradient G(R.topLeft(), R.bottomRight());
        G.setColorAt(0, FHot ? QColor(0xFF, 0x8A, 0x12) : QColor(0xFF, 0xC0, 0x4D));
        G.setColorAt(1, FHot ? QColor(0xFD, 0x61, 0x00) : QColor(0xFF, 0x9A, 0x1A));
        P.setPen(FHot ? QPen(QColor(0xFF, 0xA4, 0x17), 2) : Qt::NoPen);
        P.setBrush(G);
        P.drawEllipse(R);
        const double U = R.width() / 10;
        const QPointF C = R.center();
        P.setPen(QPen(Qt::white, U * 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        switch (FKind) {
        case 0: // the diagnosis: a sheet with lines
            P.drawRoundedRect(QRectF(C.x() - 2.2 * U, C.y() - 3 * U, 4.4 * U, 6 * U), U * 0.6, U * 0.6);
            for (int i = 0; i < 3; ++i)
                P.drawLine(QPointF(C.x() - 1.2 * U, C.y() - 1.4 * U + i * 1.4 * U), QPointF(C.x() + 1.2 * U, C.y() - 1.4 * U + i * 1.4 * U));
            break;
        case 1: // the curve: a rising line over an axis
            P.drawPolyline(QPolygonF({C + QPointF(-3 * U, 2.6 * U), C + QPointF(-3 * U, -2.6 * U)}));
            P.drawPolyline(QPolygonF({C + QPointF(-3 * U, 2.6 * U), C + QPointF(3 * U, 2.6 * U)}));
            P.drawPolyline(QPolygonF({C + QPointF(-2 * U, 1.2 * U), C + QPointF(-0.5 * U, -0.5 * U),
                                      C + QPointF(0.8 * U, 0.6 * U), C + QPointF(2.6 * U, -1.8 * U)}));
            break;
        case 2: // the groups: two heads
            P.drawEllipse(C + QPointF(-1.3 * U, -1.2 * U), 1.1 * U, 1.1 * U);
            P.drawEllipse(C + QPointF(1.5 * U, -1.0 * U), 0.9 * U, 0.9 * U);
            P.drawArc(QRectF(C.x() - 3.2 * U, C.y() + 0.3 * U, 3.8 * U, 3.6 * U), 0, 180 * 16);
            P.drawArc(QRectF(C.x() + 0.1 * U, C.y() + 0.4 * U, 2.8 * U, 3 * U), 0, 180 * 16);
            break;
        default: // the good voices: a microphone
            P.drawRoundedRect(QRectF(C.x() - 1.1 * U, C.y() - 3 * U, 2.2 * U, 3.8 * U), 1.1 * U, 1.1 * U);
            P.drawArc(QRectF(C.x() - 2.1 * U, C.y() - 1.6 * U, 4.2 * U, 3.6 * U), 180 * 16, 180 * 16);
            P.drawLine(C + QPointF(0, 2 * U), C + QPointF(0, 3 * U));
            break;
        }
    }

private:
    int FKind;
    bool FHot = false;
};

// The marker over the progress bar: a small orange pointer.
class TIndicator : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0xFF, 0x8A, 0x12));
        const double W = width(), H = height();
        P.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(W, 0), QPointF(W / 2, H)}));
    }
};

} // namespace

TCenterFrame::TCenterFrame(QWidget* Parent) : QWidget(Parent), FCore(*this)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PageStyle));
    FFontStr = ServiceFontFamily();
    FClicks = new TFrameClicks(this);
    Background = MakePicture(QStringLiteral("Background"), this, {0, 0, FrameWidth, FrameHeight});
    Background->setStyleSheet(QStringLiteral("background:#FFFFFF;"));
    Background->setAttribute(Qt::WA_StyledBackground);
    MainLayout = MakePanel(QStringLiteral("MainLayout"), this, {5, 5, 1010, 626});
    BuildTileView();
    BuildAnalyzePage();
    BuildCurvePage();
    BuildGoodVoicePage();
    BuildHonorDetails();
    BuildGroupDialog();
    BuildPagePanel();
    FBusy = new TBusyOverlay(this, {0, 0, FrameWidth, FrameHeight}, 150);
    FBusy->DisableRect()->setStyleSheet(QStringLiteral("background:#33000000;"));
    FBusy->SetBusy(false);
    FBusy->WaitAni()->hide();

    auto Timer = [this](const char* Name, int Ms) {
        auto* T = new QTimer(this);
        T->setObjectName(QLatin1String(Name));
        T->setInterval(Ms);
        T->setSingleShot(true);
        return T;
    };
    RepainTimer = Timer("RepainTimer", 100);
    ClassmateTimer = Timer("ClassmateTimer", 10);
    ClickTimer = Timer("ClickTimer", 200);
    // The moment the engine takes to let a played file go: the frame's own timer, so a
    // pause still running goes with the frame (its handler is this library's code).
    VoiceStopTimer = Timer("VoiceStopTimer", 100);
    connect(RepainTimer, &QTimer::timeout, this, &TCenterFrame::RepainTimerTimer);
    connect(ClassmateTimer, &QTimer::timeout, this, [this] { FCore.ClassmateTimerTimer(); });
    connect(ClickTimer, &QTimer::timeout, this, [this] { FCore.ClickTimerTimer(); });
    connect(VoiceStopTimer, &QTimer::timeout, this, [this] { FCore.VoiceStop(); });
    SetFonts();
}

TCenterFrame::~TCenterFrame()
{
    // The engine's end-of-playback notice must not outlive the page; nothing plays on.
    if (FServices.SoundEngine) {
        FServices.SoundEngine->SetSndStopProc({});
        FServices.SoundEngine->StopSound(QString());
    }
    delete VoiceAni;
}

// ---- services ---------------------------------------------------------------------------

void TCenterFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    FServices = Services;
    const bool All = Changed == TFrameService::All;
    if ((Changed == TFrameService::Archive || All) && Services.Archive)
        LoadPictures();
    // The user record starts the page once; a later one only replaces the kept record.
    if ((Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos || All) && !FStarted &&
        Services.UserInfos && Services.LoginInfos) {
        FStarted = true;
        ClassmateButton->setText(Services.LoginInfos->GetUserType() == 2 ? QStringLiteral("我的学生")
                                                                         : QStringLiteral("我的同学"));
        LoadUI();
    }
}

void TCenterFrame::LoadUI()
{
    const auto& Login = FServices.LoginInfos;
    const auto& User = FServices.UserInfos;
    FCore.SetUser(Login->GetUID(), Login->GetUserType(), User->GetClassesId(), User->GetclassesName());
    MyHonorButton->setChecked(true);
    FCore.LoadUI();
}

QPixmap TCenterFrame::SkinPicture(const QString& Entry) const
{
    QPixmap Picture;
    if (!FServices.Archive)
        return Picture;
    const std::unique_ptr<QBuffer> Stream = FServices.Archive->ExtractFileToStream(Entry);
    if (Stream)
        Picture.loadFromData(Stream->data());
    return Picture;
}

void TCenterFrame::LoadPictures()
{
    // A picture the skin lacks is skipped.
    auto Load = [this](std::initializer_list<TRectangle*> Targets, const QString& Entry) {
        const QPixmap P = SkinPicture(Entry);
        if (P.isNull())
            return;
        for (TRectangle* T : Targets)
            T->SetFillBitmap(P);
    };
    Load({Background}, QStringLiteral("png\\home\\background.png"));
    Load({LastHGoldRect, HGoldMedalRect}, QStringLiteral("png\\center\\gold.png"));
    Load({LastHCupsRect, HGoldCupRect}, QStringLiteral("png\\center\\goldcup.png"));
    Load({LastHCoinsRect, HCoinRect}, QStringLiteral("png\\center\\coin.png"));
    Load({HSilverCupRect}, QStringLiteral("png\\center\\silvercup.png"));
    Load({HCopperCupRect}, QStringLiteral("png\\center\\coppercup.png"));
    Load({HSilverMedalRect}, QStringLiteral("png\\center\\silver.png"));
    Load({HCopperMedalRect}, QStringLiteral("png\\center\\copper.png"));
    Load({HStarRect}, QStringLiteral("png\\center\\scorecount.png"));
    Load({HOnlineTimeRect}, QStringLiteral("png\\center\\onlinetime.png"));
    for (const char* Medal : {"gold", "silver", "copper", "goldcup", "silvercup", "coppercup"})
        if (auto* R = HonorDetailLayout->findChild<TRectangle*>(QStringLiteral("Detail_") + QLatin1String(Medal)))
            Load({R}, QStringLiteral("png\\center\\%1.png").arg(QLatin1String(Medal)));
    for (int N = 1; N <= 16; ++N)
        if (auto* R = HonorDetailLayout->findChild<TRectangle*>(QStringLiteral("lv%1Rect").arg(N)))
            Load({R}, QStringLiteral("png\\center\\lv%1.png").arg(N));
    static const char Letters[] = "ABCDE";
    for (int i = 0; i < 5; ++i) {
        Load({Paths[i]}, QStringLiteral("png\\center\\level%1.png").arg(QLatin1Char(Letters[i])));
        Load({Stars[i]}, QStringLiteral("png\\center\\star.png"));
    }
}

void TCenterFrame::SetFonts()
{
    const auto Font = [this](std::initializer_list<QWidget*> Controls, int DirectX, int Gdi) {
        SetRowFont(Controls, FFontStr, RenderFontSize(DirectX, Gdi));
    };
    Font({Details, CurLevelName, NextLevelName, ClassLabel, ScoreLabel2, ListPage}, 12, 10);
    Font({MyHonorButton, TimeLineButton, ClassmateButton, AnalyzeButton, ScoreCurveButton, MyGroupButton,
          MyVoiceButton, ScoreDescription, AdviseLabel1, AdviseLabel2, AdviseLabel3, AdviseNote, ConfirmSearch},
         16, 14);
    Font({LastLabel, TimeLineDate, Suggest1, Suggest2, VowelEmpty, ConsonantEmpty, JoinedGroupMemo, SearchEdit, StudyGoodVoiceButton,
          ContestGoodVoiceButton, GoodVoiceSearch, Searching, NoClassLabel},
         14, 12);
    Font({ScoreLabel, StartDate, EndDate, GoodVoiceStartDate, GoodVoiceEndDate, ClassCombo, ProgressInfo,
          HGoldMedal, HSilverMedal, HCopperMedal, HGoldCup, HSilverCup, HCopperCup, HStar, HCoin, HOnlineTime,
          LastHGold, LastHCups, LastHCoins},
         13, 11);
    for (QLabel* L : MonthLabels)
        SetRowFont({L}, FFontStr, RenderFontSize(11, 10));
    for (QLabel* L : MonthCaptions)
        SetRowFont({L}, FFontStr, RenderFontSize(11, 9));
    Font({StudyCount, ExamCount, ListenCount, ListenExamCount, TongBuCount, ContestCount, More}, 11, 9);
}

// ---- tile view --------------------------------------------------------------------------

QWidget* TCenterFrame::MakeTile(const QString& Name, const QString& ButtonName, const QString& Title, const QRect& Rect,
                                QPushButton** Button)
{
    QWidget* Tile = MakePanel(Name, MainLayout, Rect);
    Tile->setAttribute(Qt::WA_StyledBackground);
    Tile->setProperty("Tile", true);
    *Button = MakeButton(ButtonName, Title, Tile, {30, 1, 120, 30});
    (*Button)->setProperty("TileTitle", true);
    (*Button)->setCheckable(true);
    (*Button)->setCursor(Qt::ArrowCursor);
    (*Button)->setAttribute(Qt::WA_TransparentForMouseEvents);
    Tiles.append(Tile);
    TileButtons.append(*Button);
    return Tile;
}

void TCenterFrame::BuildTileView()
{
    BuildTimeLine();
    BuildHonourCard();
    BuildClassmates();
    struct TEntry
    {
        const char* Name;
        const char* Button;
        const char* Title;
        QRect Rect;
        QWidget** Tile;
        QPushButton** TitleButton;
    };
    const TEntry Entries[] = {
        {"AnalyzeRect", "AnalyzeButton", "英语诊断书", {415, 140, 290, 235}, &AnalyzeRect, &AnalyzeButton},
        {"ScoreCurveRect", "ScoreCurveButton", "成绩曲线", {715, 140, 290, 235}, &ScoreCurveRect, &ScoreCurveButton},
        {"MyGroupRect", "MyGroupButton", "我的小组", {415, 385, 290, 235}, &MyGroupRect, &MyGroupButton},
        {"MyVoiceRect", "MyVoiceButton", "我的好声音", {715, 385, 290, 235}, &MyVoiceRect, &MyVoiceButton},
    };
    static const char* const Notes[] = {"看看你的发音强项与弱项", "每月最高分与平均分", "加入学习小组，一起进步",
                                        "你分享过的好声音"};
    static const char* const Paths[] = {"APath", "CPath", "GPath", "VPath"};
    for (int i = 0; i < 4; ++i) {
        const TEntry& E = Entries[i];
        QWidget* Tile = MakeTile(QLatin1String(E.Name), QLatin1String(E.Button), QString::fromUtf8(E.Title), E.Rect,
                                 E.TitleButton);
        *E.Tile = Tile;
        auto* Icon = new TTileIcon(Tile, i);
        Icon->setObjectName(QLatin1String(Paths[i]));
        SetDesignRect(Icon, {95, 55, 100, 100});
        QLabel* Note = MakeLabel(QStringLiteral("Note") + QLatin1String(E.Name), QString::fromUtf8(Notes[i]), Tile,
                                 {10, 170, 270, 30}, 0, QStringLiteral("#888888"));
        Note->setAlignment(Qt::AlignCenter);
        SetRowFont({Note}, FFontStr, RenderFontSize(13, 11));
        FClicks->OnHover(Tile, [this, Tile, Icon](bool In) {
            Icon->SetHot(In);
            if (In)
                TileEnter(Tile);
        });
        FClicks->OnClick(Tile, [this, i] {
            switch (i) {
            case 0:
                FCore.ShowAnalyze();
                break;
            case 1:
                FCore.ShowScoreCurve();
                break;
            case 2:
                FCore.ShowMyGroup();
                break;
            default:
                FCore.ShowGoodVoice();
                break;
            }
        });
        Tile->setCursor(Qt::PointingHandCursor);
    }
}

void TCenterFrame::BuildHonourCard()
{
    MyHonorRect = MakeTile(QStringLiteral("MyHonorRect"), QStringLiteral("MyHonorButton"), QStringLiteral("我的荣誉"),
                           {5, 140, 400, 170}, &MyHonorButton);
    // The honour card's title stays pressed: it is no member of the hover family.
    Tiles.removeLast();
    TileButtons.removeLast();
    Details = MakeButton(QStringLiteral("Details"), QStringLiteral("等级说明"), MyHonorRect, {310, 6, 80, 20});
    Details->setProperty("Link", true);
    connect(Details, &QPushButton::clicked, this, [this] { FCore.OverlayPress(TOverlaySwitch::Details); });
    const QString Ink = QStringLiteral("#333333");
    auto Item = [&](const QString& Name, int X, int Y, TRectangle** Rect, QLabel** Label) {
        *Rect = MakePicture(Name + QStringLiteral("Rect"), MyHonorRect, {X, Y, 22, 22});
        *Label = MakeLabel(Name, QStringLiteral("0"), MyHonorRect, {X + 25, Y, 36, 22}, 0, Ink);
    };
    Item(QStringLiteral("HGoldMedal"), 14, 38, &HGoldMedalRect, &HGoldMedal);
    Item(QStringLiteral("HSilverMedal"), 78, 38, &HSilverMedalRect, &HSilverMedal);
    Item(QStringLiteral("HCopperMedal"), 142, 38, &HCopperMedalRect, &HCopperMedal);
    Item(QStringLiteral("HGoldCup"), 206, 38, &HGoldCupRect, &HGoldCup);
    Item(QStringLiteral("HSilverCup"), 270, 38, &HSilverCupRect, &HSilverCup);
    Item(QStringLiteral("HCopperCup"), 334, 38, &HCopperCupRect, &HCopperCup);
    Item(QStringLiteral("HStar"), 14, 68, &HStarRect, &HStar);
    HStar->resize(60, 22);
    SetDesignRect(HStar, {39, 68, 70, 22});
    Item(QStringLiteral("HCoin"), 120, 68, &HCoinRect, &HCoin);
    SetDesignRect(HCoin, {145, 68, 60, 22});
    Item(QStringLiteral("HOnlineTime"), 216, 68, &HOnlineTimeRect, &HOnlineTime);
    SetDesignRect(HOnlineTime, {241, 68, 90, 22});
    LastLabel = MakeLabel(QStringLiteral("LastLabel"), QStringLiteral("上月新增荣誉"), MyHonorRect, {14, 98, 110, 22}, 0,
                          QStringLiteral("#888888"));
    Item(QStringLiteral("LastHGold"), 130, 98, &LastHGoldRect, &LastHGold);
    Item(QStringLiteral("LastHCups"), 200, 98, &LastHCupsRect, &LastHCups);
    Item(QStringLiteral("LastHCoins"), 270, 98, &LastHCoinsRect, &LastHCoins);
    CurLevel = MakePicture(QStringLiteral("CurLevel"), MyHonorRect, {14, 130, 24, 24});
    CurLevelName = MakeLabel(QStringLiteral("CurLevelName"), QString(), MyHonorRect, {40, 132, 80, 20}, 0,
                             QStringLiteral("#FF8A12"));
    ProgressBar1 = new QProgressBar(MyHonorRect);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    SetDesignRect(ProgressBar1, {122, 138, 160, 10});
    ProgressBar1->hide();
    ProgressIndicator = new TIndicator(MyHonorRect);
    ProgressIndicator->setObjectName(QStringLiteral("ProgressIndicator"));
    SetDesignRect(ProgressIndicator, {122 - 5, 128, 10, 8});
    ProgressIndicator->hide();
    ProgressInfo = MakeLabel(QStringLiteral("ProgressInfo"), QString(), MyHonorRect, {122, 148, 160, 16}, 0,
                             QStringLiteral("#888888"));
    ProgressInfo->setAlignment(Qt::AlignCenter);
    NextLevel = MakePicture(QStringLiteral("NextLevel"), MyHonorRect, {288, 130, 24, 24});
    NextLevelName = MakeLabel(QStringLiteral("NextLevelName"), QString(), MyHonorRect, {314, 126, 84, 32}, 0,
                              QStringLiteral("#FF8A12"));
    NextLevelName->setWordWrap(true);
}

void TCenterFrame::BuildTimeLine()
{
    TimeLineRect = MakeTile(QStringLiteral("TimeLineRect"), QStringLiteral("TimeLineButton"), QStringLiteral("时光轴"),
                            {5, 5, 1000, 130}, &TimeLineButton);
    TimeLineColorRect = MakePanel(QStringLiteral("TimeLineColorRect"), TimeLineRect, {0, 0, 1000, 130});
    TimeLineColorRect->setAttribute(Qt::WA_StyledBackground);
    TimeLineColorRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    TimeLineColorRect->hide();
    TimeLineDate = new QDateEdit(TimeLineRect);
    TimeLineDate->setObjectName(QStringLiteral("TimeLineDate"));
    TimeLineDate->setDisplayFormat(QStringLiteral("yyyy年"));
    TimeLineDate->setCalendarPopup(false);
    MakeTypable(TimeLineDate);
    // Only a click gives it the focus: the page opens without a selected year.
    TimeLineDate->setFocusPolicy(Qt::ClickFocus);
    SetDesignRect(TimeLineDate, {30, 50, 90, 28});
    connect(TimeLineDate, &QDateEdit::dateChanged, this, [this](const QDate& D) { FCore.TimeLineDateChange(D); });
    FClicks->OnHover(TimeLineDate, [this](bool In) {
        if (In)
            TileEnter(TimeLineRect);
    });
    QWidget* Line = MakePanel(QStringLiteral("TimeLineLine"), TimeLineRect, {140, 69, 702, 2},
                              QStringLiteral("background:#BFE6FB;"));
    Line->setAttribute(Qt::WA_StyledBackground);
    for (int m = 1; m <= 12; ++m) {
        const int X = 150 + (m - 1) * 60;
        QPushButton* Dot = MakeButton(QStringLiteral("Circle%1").arg(m), QString(), TimeLineRect, {X, 64, 12, 12});
        Dot->setProperty("Circle", true);
        Dot->setProperty("Month", m);
        Circles.append(Dot);
        FClicks->OnHover(Dot, [this, m](bool In) {
            if (In) {
                MonthHideTimer->stop();
                ShowTimeLabel(m);
            } else {
                // A moment to reach the panel (and its "查看详情") below the dot.
                MonthHideTimer->start();
            }
        });
        QLabel* Name = MakeLabel(QStringLiteral("M%1Label").arg(m), QString::fromUtf8(MonthNames[m - 1]), TimeLineRect,
                                 {X - 24, 84, 60, 18}, 0, QStringLiteral("#666666"));
        Name->setAlignment(Qt::AlignCenter);
        MonthLabels.append(Name);
    }
    FClicks->OnHover(TimeLineRect, [this](bool In) {
        if (In)
            TileEnter(TimeLineRect);
    });
    // The month panel lies over the tiles below the line.
    TimeLineInfoPanel = MakePanel(QStringLiteral("TimeLineInfoPanel"), MainLayout, {0, 112, 330, 100});
    TimeLineInfoPanel->setAttribute(Qt::WA_StyledBackground);
    struct TRow
    {
        const char* Caption;
        const char* Name;
        QLabel** Count;
    };
    const TRow Rows[] = {{"本月完成学习：", "StudyCount", &StudyCount},
                         {"本月完成口语测试：", "ExamCount", &ExamCount},
                         {"本月完成听力测试：", "ListenCount", &ListenCount},
                         {"本月完成听说测试：", "ListenExamCount", &ListenExamCount},
                         {"本月完成同步训练：", "TongBuCount", &TongBuCount}};
    for (int i = 0; i < 5; ++i) {
        const int Col = i % 2, Row = i / 2;
        QLabel* Caption = MakeLabel(QLatin1String(Rows[i].Name) + QStringLiteral("Label"), QString::fromUtf8(Rows[i].Caption),
                                    TimeLineInfoPanel, {10 + Col * 160, 8 + Row * 22, 110, 20}, 0, QStringLiteral("#666666"));
        *Rows[i].Count = MakeLabel(QLatin1String(Rows[i].Name), QStringLiteral("0 次"), TimeLineInfoPanel,
                                   {120 + Col * 160, 8 + Row * 22, 44, 20}, 0, QStringLiteral("#FF8A12"));
        MonthCaptions.append(Caption);
    }
    QLabel* Before = MakeLabel(QStringLiteral("ContestCountLabel"), QStringLiteral("本月参加了："), TimeLineInfoPanel,
                               {170, 52, 80, 20}, 0, QStringLiteral("#666666"));
    ContestCount = MakeLabel(QStringLiteral("ContestCount"), QStringLiteral("0 次"), TimeLineInfoPanel, {248, 52, 40, 20},
                             0, QStringLiteral("#FF8A12"));
    QLabel* After = MakeLabel(QStringLiteral("ContestCountLabel2"), QStringLiteral("比赛"), TimeLineInfoPanel,
                              {288, 52, 36, 20}, 0, QStringLiteral("#666666"));
    MonthCaptions << Before << After;
    More = MakeLabel(QStringLiteral("More"), QStringLiteral("查看详情"), TimeLineInfoPanel, {250, 76, 70, 20}, 0,
                     QStringLiteral("#2A8FD0"));
    // "查看详情": the month's results on the score curve.
    FClicks->OnClick(More, [this] {
        const int Month = More->property("Month").toInt();
        MonthLeave();
        StopSound(QString());
        FCore.ShowMonthCurve(Month);
    });
    MonthHideTimer = new QTimer(this);
    MonthHideTimer->setObjectName(QStringLiteral("MonthHideTimer"));
    MonthHideTimer->setSingleShot(true);
    MonthHideTimer->setInterval(300);
    connect(MonthHideTimer, &QTimer::timeout, this, [this] {
        if (!FMonthPanelHovered)
            MonthLeave();
    });
    FClicks->OnHover(TimeLineInfoPanel, [this](bool In) {
        FMonthPanelHovered = In;
        if (In)
            MonthHideTimer->stop();
        else
            MonthLeave();
    });
    TimeLineInfoPanel->hide();
}

void TCenterFrame::BuildClassmates()
{
    ClassmateRect = MakeTile(QStringLiteral("ClassmateRect"), QStringLiteral("ClassmateButton"), QStringLiteral("我的同学"),
                             {5, 315, 400, 305}, &ClassmateButton);
    ClassLabel = MakeLabel(QStringLiteral("ClassLabel"), QString(), ClassmateRect, {200, 10, 185, 20}, 0,
                           QStringLiteral("#FFA417"));
    ClassLabel->setAlignment(Qt::AlignCenter);
    ClassLabel->hide();
    ClassCombo = new QComboBox(ClassmateRect);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    SetDesignRect(ClassCombo, {200, 10, 185, 22});
    ClassCombo->hide();
    connect(ClassCombo, qOverload<int>(&QComboBox::activated), this, [this](int I) { FCore.ClassComboChange(I); });
    NoClassLabel = MakeLabel(QStringLiteral("NoClassLabel"), QStringLiteral("暂无班级"), ClassmateRect, {100, 140, 200, 24},
                             0, QStringLiteral("#999999"));
    NoClassLabel->setAlignment(Qt::AlignCenter);
    NoClassLabel->hide();
    ClassmateBox = new QScrollArea(ClassmateRect);
    ClassmateBox->setObjectName(QStringLiteral("ClassmateBox"));
    ClassmateBox->setFrameShape(QFrame::NoFrame);
    ClassmateBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClassmateBox->viewport()->setAutoFillBackground(false);
    SetDesignRect(ClassmateBox, {5, 40, 390, 255});
    ClassmateContent = new QWidget;
    ClassmateContent->setObjectName(QStringLiteral("ClassmateContent"));
    ClassmateBox->setWidget(ClassmateContent);
    SetDesignRect(ClassmateContent, {0, 0, TClassmateItemFrame::CardWidth, 10});
    for (QWidget* W : {static_cast<QWidget*>(ClassmateRect), static_cast<QWidget*>(ClassmateBox), static_cast<QWidget*>(ClassCombo)})
        FClicks->OnHover(W, [this](bool In) {
            if (In)
                TileEnter(ClassmateRect);
        });
}

void TCenterFrame::ShowFrameColor(QWidget* Tile)
{
    for (int i = 0; i < Tiles.size(); ++i) {
        const bool Hot = Tiles[i] == Tile;
        if (Tiles[i] == TimeLineRect) {
            TimeLineColorRect->setVisible(Hot);
        } else if (Tiles[i]->property("Hot").toBool() != Hot) {
            Tiles[i]->setProperty("Hot", Hot);
            Tiles[i]->style()->unpolish(Tiles[i]);
            Tiles[i]->style()->polish(Tiles[i]);
        }
        TileButtons[i]->setChecked(Hot);
    }
}

void TCenterFrame::TileEnter(QWidget* Tile)
{
    ShowFrameColor(Tile);
}

// ---- ICenterView ------------------------------------------------------------------------

void TCenterFrame::Send(const QString& Request)
{
    FServices.SendMsg(Request);
}

void TCenterFrame::DoJob(const QString& Command)
{
    FServices.DoJob(Command);
}

void TCenterFrame::ShowMessage(const QString& Text)
{
    if (FServices.Msg)
        FServices.Msg->ShowMessage(Text);
}

void TCenterFrame::SetBusy(bool On)
{
    FBusy->DisableRect()->setVisible(On);
    if (On)
        FBusy->DisableRect()->raise();
}

void TCenterFrame::SetWaitAni(bool Running)
{
    FBusy->WaitAni()->setVisible(Running);
    FBusy->WaitAni()->SetRunning(Running);
}

QDateTime TCenterFrame::Now() const
{
    return FClock ? FClock() : TClock::Now();
}

bool TCenterFrame::FileExists(const QString& File) const
{
    return QFileInfo(File).isFile();
}

bool TCenterFrame::Download(const QString& Url, const QString& File)
{
    QDir().mkpath(QFileInfo(File).absolutePath());
    bool Ok = false;
    if (FDownloader) {
        Ok = FDownloader(Url, File);
    } else {
        THttpTransfer Transfer(this);
        Transfer.SetDownloadURL(Url);
        Transfer.SetSaveFile(File);
        Transfer.DownloadingQuiet();
        Ok = Transfer.DownloadResult();
    }
    if (!Ok)
        QFile::remove(File);
    return Ok;
}

void TCenterFrame::ArmClassmateTimer()
{
    ClassmateTimer->start();
}

void TCenterFrame::ArmClickTimer()
{
    ClickTimer->start();
}

void TCenterFrame::PlaySound(const QString& File)
{
    if (FServices.SoundEngine)
        FServices.SoundEngine->PlaySound(File, false);
}

void TCenterFrame::StopSound(const QString& File)
{
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound(File);
}

void TCenterFrame::FillUserCard(const QJsonObject& Reply)
{
    if (FServices.UserInfos)
        FillUserInfo(*FServices.UserInfos, Reply);
}

void TCenterFrame::AddClassmate(int Index, const TStudentInfo& Member)
{
    auto* Card = new TClassmateItemFrame(ClassmateContent);
    Card->setObjectName(QStringLiteral("classmate%1").arg(Index));
    Card->SetID(Member.StudentID);
    Card->TrueName->setText(QStringLiteral("姓名：") + Member.TrueName);
    Card->SetSigStr(CenterRules::SignatureText(Member.signature));
    SetDesignRect(Card, {0, Index * TClassmateItemFrame::CardHeight, TClassmateItemFrame::CardWidth,
                         TClassmateItemFrame::CardHeight});
    Card->SetMouseEnter([this] { TileEnter(ClassmateRect); });
    Card->SetFontStr(FFontStr);
    Card->SetFontSize(RenderFontSize(14, 12));
    Card->LevelLabel->setText(Member.LevelName);
    const QPixmap Badge = SkinPicture(QStringLiteral("png\\center\\") + Member.UserLevel + QStringLiteral(".png"));
    if (!Badge.isNull())
        Card->LevelRect->SetFillBitmap(Badge);
    Card->CupLabel->setText(QString::number(Member.GoldMedalCount));
    const QPixmap Gold = SkinPicture(QStringLiteral("png\\center\\gold.png"));
    if (!Gold.isNull())
        Card->CupRect->SetFillBitmap(Gold);
    QPixmap Portrait;
    if (!Member.AvatarFile.isEmpty() && QFileInfo(Member.AvatarFile).isFile())
        Portrait.load(Member.AvatarFile);
    if (Portrait.isNull())
        Portrait = SkinPicture(QStringLiteral("png\\center\\DefaultPortrait.png"));
    Card->Portrait->SetFillBitmap(Portrait);
    Card->Portrait->setProperty("Default", Member.AvatarFile.isEmpty() || !QFileInfo(Member.AvatarFile).isFile());
    ClassmateList.append(Card);
    SetDesignRect(ClassmateContent, {0, 0, TClassmateItemFrame::CardWidth,
                                     int(ClassmateList.size()) * TClassmateItemFrame::CardHeight});
    Card->show();
}

void TCenterFrame::Changed(TCenterPart Part)
{
    switch (Part) {
    case TCenterPart::Classmates:
        qDeleteAll(ClassmateList);
        ClassmateList.clear();
        SetDesignRect(ClassmateContent, {0, 0, TClassmateItemFrame::CardWidth, 10});
        break;
    case TCenterPart::ClassChooser:
        ShowChooser();
        break;
    case TCenterPart::TimeLine:
        ShowTimeLine();
        break;
    case TCenterPart::Honour:
        ShowHonorProgress();
        break;
    case TCenterPart::Curve:
        ShowCurve();
        break;
    case TCenterPart::Diagnosis:
        ShowDiagnosis();
        break;
    case TCenterPart::GoodVoices:
        ShowGoodVoices();
        break;
    case TCenterPart::VoiceButtons:
        ShowVoiceButtons();
        break;
    case TCenterPart::Groups:
        ShowSearchedGroup();
        break;
    case TCenterPart::JoinedGroups:
        JoinedGroupMemo->setPlainText(FCore.JoinedGroups.join(QLatin1Char('\n')));
        break;
    case TCenterPart::Layouts:
        ShowLayouts();
        break;
    }
}

// ---- classmates, time line, honour ------------------------------------------------------

void TCenterFrame::ShowChooser()
{
    ClassLabel->setText(FCore.ClassLabel);
    ClassLabel->setVisible(FCore.ClassLabelVisible);
    QStringList Ids;
    for (const TClassInfo& C : FCore.Chooser)
        Ids << QString::number(C.ClassID);
    QStringList Shown;
    for (int i = 0; i < ClassCombo->count(); ++i)
        Shown << ClassCombo->itemData(i).toString();
    if (Shown != Ids) {
        const QSignalBlocker Quiet(ClassCombo);
        ClassCombo->clear();
        for (const TClassInfo& C : FCore.Chooser)
            ClassCombo->addItem(C.ClassName, QString::number(C.ClassID));
        ClassCombo->setCurrentIndex(FCore.Chooser.isEmpty() ? -1 : 0);
    }
    ClassCombo->setVisible(FCore.ClassComboVisible);
    NoClassLabel->setVisible(FCore.NoClassNote);
}

void TCenterFrame::ShowTimeLine()
{
    if (FCore.TimeLineDate.isValid() && TimeLineDate->date() != FCore.TimeLineDate) {
        const QSignalBlocker Quiet(TimeLineDate);
        TimeLineDate->setDate(FCore.TimeLineDate);
    }
    if (!FCore.MonthPanelVisible)
        TimeLineInfoPanel->hide();
    // A score curve panel is freed by the page reset; it is made again when opened.
    if (!FCore.ScoreCurveVisible && ScoreCurvePanel) {
        delete ScoreCurvePanel;
        ScoreCurvePanel = nullptr;
    }
}

void TCenterFrame::ShowTimeLabel(int Month)
{
    TileEnter(TimeLineRect);
    const TTimeLineInfo I = CenterRules::MonthCounts(FCore.TimeLineInfoList, Month);
    StudyCount->setText(CenterRules::CountText(I.ArchivementCount));
    ExamCount->setText(CenterRules::CountText(I.ExamCount));
    ListenCount->setText(CenterRules::CountText(I.HearCount));
    ListenExamCount->setText(CenterRules::CountText(I.ListenExamCount));
    TongBuCount->setText(CenterRules::CountText(I.TongBuCount));
    ContestCount->setText(CenterRules::CountText(I.RaceCount));
    More->setProperty("Month", Month);
    // Centred under the dot (the panel is MainLayout's, the dot the time line's).
    const QRect Dot = DesignRect(Circles[Month - 1]);
    const QRect Tile = DesignRect(TimeLineRect);
    SetDesignRect(TimeLineInfoPanel, {Tile.x() + Dot.x() + Dot.width() / 2 - 165, Tile.y() + Dot.bottom() + 28, 330, 100});
    FCore.MonthPanelVisible = true;
    TimeLineInfoPanel->show();
    TimeLineInfoPanel->raise();
}

void TCenterFrame::MonthLeave()
{
    MonthHideTimer->stop();
    FMonthPanelHovered = false;
    FCore.MonthPanelVisible = false;
    TimeLineInfoPanel->hide();
}

void TCenterFrame::ShowHonorProgress()
{
    const auto& U = FServices.UserInfos;
    if (U) {
        HGoldMedal->setText(QString::number(U->GetgoldMedalCount()));
        HSilverMedal->setText(QString::number(U->GetsilverMedalCount()));
        HCopperMedal->setText(QString::number(U->GetbronzeMedalCount()));
        HStar->setText(QString::number(U->GetTotalPoint()));
        HCoin->setText(QString::number(U->GetTotalMoney()));
        LastHGold->setText(QString::number(U->GetLastGold()));
        LastHCups->setText(QString::number(U->GetLastCups()));
        LastHCoins->setText(QString::number(U->GetLastCoins()));
        const int Points = U->GetTotalPoint();
        const QList<TMyHonorInfo>& Levels = FCore.HonorInfoList;
        const int L = CenterRules::CurrentLevel(Levels, Points);
        if (L >= 0) {
            const TMyHonorInfo& Cur = Levels[L];
            ProgressBar1->setRange(Cur.Min, qMax(Cur.Min, Cur.Max));
            ProgressBar1->setValue(Points);
            CurLevelName->setText(Cur.LevelName);
            const QPixmap P = SkinPicture(QStringLiteral("png\\center\\") + Cur.Level + QStringLiteral(".png"));
            if (!P.isNull())
                CurLevel->SetFillBitmap(P);
            if (L == Levels.size() - 1) {
                NextLevelName->setText(QStringLiteral("您已到达荣誉顶峰"));
            } else {
                NextLevelName->setText(Levels[L + 1].LevelName);
                const QPixmap N = SkinPicture(QStringLiteral("png\\center\\") + Levels[L + 1].Level + QStringLiteral(".png"));
                if (!N.isNull())
                    NextLevel->SetFillBitmap(N);
            }
            ProgressBar1->show();
            const QRect Bar = DesignRect(ProgressBar1);
            const QRect Ind = DesignRect(ProgressIndicator);
            const double X = CenterRules::MarkerX(Bar.width(), Points, Cur.Min, Cur.Max, Ind.width());
            SetDesignRect(ProgressIndicator, {Bar.x() + int(std::lround(X)), Ind.y(), Ind.width(), Ind.height()});
            ProgressIndicator->setProperty("MarkerX", X);
            ProgressIndicator->show();
            ProgressInfo->setText(QString::number(Points));
        }
    }
    ShowUserInfos();
}

void TCenterFrame::ShowUserInfos()
{
    const auto& U = FServices.UserInfos;
    if (!U)
        return;
    HOnlineTime->setText(CenterRules::GetTimeString(U->GetStudyDuration()));
    HGoldCup->setText(QString::number(U->GetGoldCup()));
    HSilverCup->setText(QString::number(U->GetSilverCup()));
    HCopperCup->setText(QString::number(U->GetCopperCup()));
    if (FCore.IsTeacher())
        ClassCombo->show();
}

void TCenterFrame::RepainTimerTimer()
{
    DoJob(QStringLiteral("{\"apiCode\":%1}").arg(CenterCode::RepaintMain));
}

void TCenterFrame::GetMsg(const QString& Msg)
{
    FCore.GetMsg(Msg);
}
