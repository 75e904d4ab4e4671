/*
 * Runs a window with two modes: one lists the chosen class's assignments and the results of a
 * clicked one, the other searches results by book, unit or lesson between two days. Once the user
 * and login records are there, SetServices asks for the user's classes; choosing one starts the
 * requests, and GetMsg hands each reply to a method that stores the records and rebuilds the rows.
 * Both modes share the class, the result list, its pager and its column titles, which SetMode
 * clears and moves. A busy overlay covers the wait for homework and results.
 */
#include "AssistUnit.h"

#include "AssistItems.h"
#include "AssistProtocol.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "CommonConst.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <exception>

namespace {

// The bracketed selectors match dynamic properties that the builders set on each widget. The
// constructor reads this text as Latin-1, so it must not contain other characters.
const char* const FrameStyle = R"(
TAssistFrame { background: #FFFFFF; }
#AssistRect { background: #FFFFFF; border: 2px solid #FFA417; border-radius: 4px; }
#HomeButton, #ScoreButton { color: #666666; background: #F2F2F2; border: 1px solid #E2E2E2; border-bottom: none;
    border-top-left-radius: 6px; border-top-right-radius: 6px; }
#HomeButton:checked, #ScoreButton:checked { color: #FFFFFF; background: #FFA417; border-color: #FFA417; }
#HomeButton:hover:!checked, #ScoreButton:hover:!checked { color: #FFA417; }
QWidget[Box="true"] { background: #FFFFFF; border: 1px solid #E6E6E6; border-radius: 4px; }
QLabel[BoxTitle="true"] { color: #FFA417; background: transparent; border: none; font-weight: bold; }
QLabel[ColumnTitle="true"] { color: #666666; background: #F3F3F3; border: none; }
QLabel[Caption="true"] { color: #333333; background: transparent; border: none; }
#LabelLayout, #BottomPager, #TopPager { background: transparent; border: none; }
QPushButton[Pager="true"] { color: #FFA417; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 3px; }
QPushButton[Pager="true"]:hover { color: #FFFFFF; background: #FFA417; }
QLabel[PagerLabel="true"] { color: #666666; background: transparent; border: none; }
#ClassCombo { color: #333333; border: 1px solid #D8D8D8; border-radius: 3px; padding-left: 6px; background: #FFFFFF; }
QDateEdit { color: #333333; background: #FFFFFF; border: 1px solid #D8D8D8; border-radius: 3px; padding-left: 6px; }
QRadioButton { color: #333333; background: transparent; }
QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid #B8B8B8; border-radius: 7px; background: #FFFFFF; }
QRadioButton::indicator:checked { border-color: #FFA417; background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5,
    fx: 0.5, fy: 0.5, stop: 0 #FFA417, stop: 0.55 #FFA417, stop: 0.65 #FFFFFF, stop: 1 #FFFFFF); }
#SelectedBook { color: #333333; background: #FFFFFF; border: 1px solid #D8D8D8; border-radius: 3px; padding: 4px 6px; }
#SelectedBook:disabled { background: #F6F6F6; }
#SelectedBookNote { color: #AAAAAA; background: transparent; border: none; }
#ConfirmSearch { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
#ConfirmSearch:hover { background: #FFB84D; }
#ConfirmSearch:disabled { background: #D8D8D8; }
)";

// The rows of both boxes begin below the box title and the column titles.
constexpr int RowsTop = 55;

// Works on a copy of the current font so that only the family changes; the sizes are set
// separately in LoadUI.
void UseFamily(QWidget* Control)
{
    QFont F = Control->font();
    F.setFamily(ServiceFontFamily());
    Control->setFont(F);
}

QLabel* Caption(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QLabel* L = MakeLabel(Name, Text, Parent, Rect, 0);
    L->setProperty("Caption", true);
    L->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UseFamily(L);
    return L;
}

QPushButton* PagerButton(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* B = MakeButton(Name, Text, Parent, Rect);
    B->setProperty("Pager", true);
    return B;
}

// Shows "0/0" until the first page of rows gives it a real label.
QLabel* PagerText(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    QLabel* L = MakeLabel(Name, QStringLiteral("0/0"), Parent, Rect, 0);
    L->setProperty("PagerLabel", true);
    L->setAlignment(Qt::AlignCenter);
    UseFamily(L);
    return L;
}

// Starts at today, so a pair of these begins as a valid range; SetMode sets the real default range
// on entering score mode.
QDateEdit* MakeDate(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* Edit = new QDateEdit(TClock::Today(), Parent);
    Edit->setObjectName(Name);
    Edit->setCalendarPopup(true);
    Edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    MakeTypable(Edit);
    SetDesignRect(Edit, Rect);
    UseFamily(Edit);
    return Edit;
}

} // namespace

TAssistFrame::TAssistFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(FrameStyle));
    // The order of the steps matters: BuildScoreLayout registers a click with FClicks, SetMode
    // calls the chooser, and LoadUI sets fonts on widgets the three builders create. The overlay
    // is made after the layouts so that it is stacked above them.
    FClicks = new TFrameClicks(this);
    FChooser = std::make_unique<TAssistChooser>(ChooserPorts());
    FHomeworkGroup = new QButtonGroup(this);
    FHomeworkGroup->setExclusive(true);
    BuildTop();
    BuildHomeworkLayout();
    BuildScoreLayout();
    FBusy = new TBusyOverlay(this, {0, 0, FrameWidth, FrameHeight});
    FBusy->SetBusy(false);
    LoadUI();
    SetMode(false);
}

TAssistFrame::~TAssistFrame()
{
    // The rows call back into the frame; they go first.
    FreeHomeworkRows();
    FreeResultRows();
    // These rows are only scheduled for deletion, but their click handlers are cleared at once,
    // which is what cuts their tie to the frame.
    FreeChooserRows();
}

// ---- building ------------------------------------------------------------------------------

QWidget* TAssistFrame::MakeBox(const QString& Name, QWidget* Parent, const QRect& Rect, const QString& Title,
                               QLabel** TitleLabel)
{
    // Lets a plain widget paint the background and border that the style sheet gives to a Box.
    QWidget* Box = MakePanel(Name, Parent, Rect);
    Box->setAttribute(Qt::WA_StyledBackground);
    Box->setProperty("Box", true);
    QLabel* T = MakeLabel(Name + QStringLiteral("Title"), Title, Box, {15, 4, 300, 24}, 0);
    T->setProperty("BoxTitle", true);
    // A title is a label only: the box under it keeps the pointer.
    T->setAttribute(Qt::WA_TransparentForMouseEvents);
    UseFamily(T);
    // Collected so that LoadUI can set the size of every box title without knowing the boxes.
    FBoxTitles << T;
    if (TitleLabel)
        *TitleLabel = T;
    return Box;
}

void TAssistFrame::BuildTop()
{
    QWidget* Rect = MakePanel(QStringLiteral("AssistRect"), this, {0, 40, FrameWidth, FrameHeight - 40});
    Rect->setAttribute(Qt::WA_StyledBackground);
    HomeButton = MakeButton(QStringLiteral("HomeButton"), QStringLiteral("检查作业"), this, {30, 1, 190, 40});
    ScoreButton = MakeButton(QStringLiteral("ScoreButton"), QStringLiteral("查询成绩"), this, {222, 1, 190, 40});
    for (QPushButton* B : {HomeButton, ScoreButton}) {
        B->setCheckable(true);
        UseFamily(B);
        // The tabs end at y 41 (1 + 40) while the framed panel starts at 40, so they must lie
        // above it to cover its border where they meet.
        B->raise();
    }
    // The clicked signal is used because SetMode itself calls setChecked; a toggled signal would
    // call back into SetMode.
    connect(HomeButton, &QPushButton::clicked, this, [this] { HomeClicked(); });
    connect(ScoreButton, &QPushButton::clicked, this, [this] { ScoreClicked(); });

    ClassLabel = Caption(QStringLiteral("ClassLabel"), QStringLiteral("选择班级小组"), this, {30, 66, 110, 30});
    ClassCombo = new QComboBox(this);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    SetDesignRect(ClassCombo, {145, 66, 280, 30});
    // No class is chosen at first: the box says what to do.
    ClassCombo->setPlaceholderText(QStringLiteral("请选择班级小组"));
    UseFamily(ClassCombo);
    // Fires on changes made by code as well as by the user, which is why ClassesReply blocks the
    // signal while it fills the box.
    connect(ClassCombo, &QComboBox::currentIndexChanged, this, [this] { ClassChanged(); });
}

void TAssistFrame::BuildHomeworkLayout()
{
    HomeworkLayout = MakePanel(QStringLiteral("HomeworkLayout"), this, {20, 120, 980, 500});
    TopRect = MakeBox(QStringLiteral("TopRect"), HomeworkLayout, {0, 0, 976, 240}, QStringLiteral("查询到的作业"), nullptr);
    const QStringList Titles = {QStringLiteral("开始时间"), QStringLiteral("结束时间"), QStringLiteral("作业要求")};
    // Left edges and widths of the three columns, with a gap of 5 between them: 10 + 185 = 195,
    // and the next starts at 200.
    const int X[] = {10, 200, 390};
    const int W[] = {185, 185, 580};
    for (int i = 0; i < Titles.size(); ++i) {
        QLabel* T = MakeLabel(QStringLiteral("HomeworkTitle%1").arg(i), Titles.at(i), TopRect, {X[i], 30, W[i], 22}, 0);
        T->setProperty("ColumnTitle", true);
        T->setIndent(15);
        UseFamily(T);
        FColumnTitles << T;
    }
    TopPre = PagerButton(QStringLiteral("TopPre"), QStringLiteral("<"), TopRect, {400, 206, 28, 26});
    TopPage = PagerText(QStringLiteral("TopPage"), TopRect, {432, 206, 116, 26});
    TopNext = PagerButton(QStringLiteral("TopNext"), QStringLiteral(">"), TopRect, {552, 206, 28, 26});
    connect(TopPre, &QPushButton::clicked, this, [this] { TopPreClick(); });
    connect(TopNext, &QPushButton::clicked, this, [this] { TopNextClick(); });

    BottomRect =
        MakeBox(QStringLiteral("BottomRect"), HomeworkLayout, {0, 250, 976, 250}, QStringLiteral("作业完成情况"), nullptr);

    // The result column titles and pager move into the lower box of the mode shown.
    LabelLayout = MakePanel(QStringLiteral("LabelLayout"), BottomRect, {5, 30, 890, 22});
    const QStringList Columns = {QStringLiteral("序号"),     QStringLiteral("账号"),     QStringLiteral("姓名"),
                                 QStringLiteral("平均分数"), QStringLiteral("最高分数"), QStringLiteral("完成度"),
                                 QStringLiteral("学习次数"), QStringLiteral("完成时间")};
    // Each column starts where the one before ends (45 + 210 = 255), and the last ends at 725 +
    // 165 = 890, the width of LabelLayout. A change to one width has to be carried through the
    // rest.
    const int CX[] = {0, 45, 255, 395, 475, 545, 635, 725};
    const int CW[] = {45, 210, 140, 80, 70, 90, 90, 165};
    for (int i = 0; i < Columns.size(); ++i) {
        QLabel* T = MakeLabel(QStringLiteral("ResultTitle%1").arg(i), Columns.at(i), LabelLayout, {CX[i], 0, CW[i], 22}, 0);
        T->setProperty("ColumnTitle", true);
        T->setIndent(8);
        UseFamily(T);
        FColumnTitles << T;
    }
    // Buttons and text sit in one panel so that MoveResultControls can move and hide them
    // together.
    BottomPager = MakePanel(QStringLiteral("BottomPager"), BottomRect, {400, 216, 180, 26});
    BottomPre = PagerButton(QStringLiteral("BottomPre"), QStringLiteral("<"), BottomPager, {0, 0, 28, 26});
    BottomPage = PagerText(QStringLiteral("BottomPage"), BottomPager, {32, 0, 116, 26});
    BottomNext = PagerButton(QStringLiteral("BottomNext"), QStringLiteral(">"), BottomPager, {152, 0, 28, 26});
    connect(BottomPre, &QPushButton::clicked, this, [this] { BottomPreClick(); });
    connect(BottomNext, &QPushButton::clicked, this, [this] { BottomNextClick(); });
}

void TAssistFrame::BuildScoreLayout()
{
    ScoreLayout = MakePanel(QStringLiteral("ScoreLayout"), this, {20, 120, 980, 500});
    QWidget* Top = MakeBox(QStringLiteral("ScoreTopRect"), ScoreLayout, {0, 0, 976, 150}, QString(), nullptr);
    QueryLabel = Caption(QStringLiteral("QueryLabel"), QStringLiteral("查询方式"), Top, {20, 20, 80, 28});
    BookRadio = new QRadioButton(QStringLiteral("按书本"), Top);
    UnitRadio = new QRadioButton(QStringLiteral("按单元"), Top);
    LessonRadio = new QRadioButton(QStringLiteral("按课程"), Top);
    BookRadio->setObjectName(QStringLiteral("BookRadio"));
    UnitRadio->setObjectName(QStringLiteral("UnitRadio"));
    LessonRadio->setObjectName(QStringLiteral("LessonRadio"));
    // Checked before the toggled signals are connected; otherwise QueryByChanged would run here
    // and use SelectedBook, which doesn't exist yet.
    BookRadio->setChecked(true);
    int X = 105;
    for (QRadioButton* R : {BookRadio, UnitRadio, LessonRadio}) {
        SetDesignRect(R, {X, 20, 90, 28});
        UseFamily(R);
        R->setFocusPolicy(Qt::NoFocus);
        // Switching radios emits toggled twice, once for the one going off and once for the one
        // going on. Acting only on the latter gives one change per switch.
        connect(R, &QRadioButton::toggled, this, [this](bool On) {
            if (On)
                QueryByChanged();
        });
        X += 95;
    }
    TermLabel = Caption(QStringLiteral("TermLabel"), QStringLiteral("作业期限"), Top, {20, 80, 80, 28});
    StartDate = MakeDate(QStringLiteral("StartDate"), Top, {105, 80, 140, 30});
    ToLabel = Caption(QStringLiteral("ToLabel"), QStringLiteral("至"), Top, {250, 80, 24, 28});
    ToLabel->setAlignment(Qt::AlignCenter);
    EndDate = MakeDate(QStringLiteral("EndDate"), Top, {278, 80, 140, 30});
    connect(StartDate, &QDateEdit::dateChanged, this, [this] { DateChanged(); });
    connect(EndDate, &QDateEdit::dateChanged, this, [this] { DateChanged(); });

    SelectedBook = MakeLabel(QStringLiteral("SelectedBook"), QString(), Top, {470, 12, 360, 126}, 0);
    SelectedBook->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SelectedBook->setWordWrap(true);
    SelectedBook->setCursor(Qt::PointingHandCursor);
    UseFamily(SelectedBook);
    SelectedBookNote = MakeLabel(QStringLiteral("SelectedBookNote"), QStringLiteral("点击选择课程"), Top,
                                 {480, 60, 340, 30}, 0);
    SelectedBookNote->setAlignment(Qt::AlignCenter);
    // The hint lies on top of the selection box, so clicks have to pass through it to reach the
    // box.
    SelectedBookNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    UseFamily(SelectedBookNote);
    FClicks->OnClick(SelectedBook, [this] { SelectedBookClick(); });
    ConfirmSearch = MakeButton(QStringLiteral("ConfirmSearch"), QStringLiteral("搜索"), Top, {850, 100, 110, 36});
    UseFamily(ConfirmSearch);
    // CheckConfirm enables it once there is a selection and a class.
    ConfirmSearch->setEnabled(false);
    connect(ConfirmSearch, &QPushButton::clicked, this, [this] { ConfirmSearchClick(); });

    ScoreBottomRect = MakeBox(QStringLiteral("ScoreBottomRect"), ScoreLayout, {0, 160, 976, 340}, QStringLiteral("详情"),
                              nullptr);
}

// Needs all the widgets built, since it goes through the collected titles as well as the named
// controls. It runs from the constructor and again when SetServices reports the archive.
void TAssistFrame::LoadUI()
{
    FPages.Reset();
    SetDesignFont(StartDate, RenderFontSize(13, 11));
    SetDesignFont(EndDate, RenderFontSize(13, 11));
    SetDesignFont(HomeButton, RenderFontSize(16, 14));
    SetDesignFont(ScoreButton, RenderFontSize(16, 14));
    for (QLabel* T : std::as_const(FBoxTitles))
        SetDesignFont(T, RenderFontSize(14, 12));
    SetDesignFont(ConfirmSearch, RenderFontSize(14, 12));
    for (QWidget* W : {static_cast<QWidget*>(TopPage), static_cast<QWidget*>(BottomPage)})
        SetDesignFont(W, RenderFontSize(12, 10));
    for (QLabel* T : std::as_const(FColumnTitles))
        SetDesignFont(T, RenderFontSize(13, 11));
    for (QLabel* T : {ClassLabel, QueryLabel, TermLabel, ToLabel})
        SetDesignFont(T, RenderFontSize(14, 12));
    for (QWidget* W : {static_cast<QWidget*>(SelectedBook), static_cast<QWidget*>(SelectedBookNote),
                       static_cast<QWidget*>(BookRadio), static_cast<QWidget*>(UnitRadio),
                       static_cast<QWidget*>(LessonRadio)})
        SetDesignFont(W, RenderFontSize(13, 11));
    SetDesignFont(ClassCombo, RenderFontSize(12, 10));
}

// ---- services and start ----------------------------------------------------------------------

void TAssistFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    // Stored before anything else, because Uid and Send read the services from here.
    FServices = Services;
    const bool All = Changed == TFrameService::All;
    if (Changed == TFrameService::Archive || (All && Services.Archive))
        LoadUI();
    // The user record starts the module: the classes the user represents.
    if ((Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos || All) && !FStarted &&
        Services.UserInfos && Services.LoginInfos) {
        // Set before the first request so that later changes of the user or login record don't
        // start the module a second time.
        FStarted = true;
        FChooser->SetUid(Uid());
        HomeClicked();
        // Marks the class list as outstanding; ComboItemsReply needs this to know that the reply
        // belongs to the frame and not to the chooser.
        FAskedClasses = true;
        Send(AssistMessages::QueryComboItems(Uid(), AssistCombo::OwnClass, Uid()));
    }
}

// Gives 0 as long as there is no login record.
qint64 TAssistFrame::Uid() const
{
    return FServices.LoginInfos ? FServices.LoginInfos->GetUID() : 0;
}

void TAssistFrame::Send(const QString& Request)
{
    FServices.SendMsg(Request);
}

// Code is the code of the refused reply, so a refused homework page reads "2040 Error;" followed
// by the server's text. Without a message service the text goes to the log.
void TAssistFrame::ShowError(int Code, const QString& Text)
{
    const QString Message = QString::number(Code) + QStringLiteral(" Error;") + Text;
    if (FServices.Msg)
        FServices.Msg->ShowMessage(Message);
    else
        procSaveLog(QStringLiteral("info:TAssistFrame message: ") + Message);
}

TAssistBooksFrame* TAssistFrame::BooksPanel() const
{
    return BooksSelectPanel;
}

bool TAssistFrame::Busy() const
{
    return FBusy->Busy();
}

bool TAssistFrame::ScoreMode() const
{
    // isHidden tells whether this layout itself was hidden. isVisible would also be false while
    // the frame has not been shown yet, and would report the wrong mode.
    return !ScoreLayout->isHidden();
}

// ---- the dispatcher --------------------------------------------------------------------------

void TAssistFrame::GetMsg(const QString& Msg)
{
    QJsonObject Reply;
    // A message that can't be read as a server reply is dropped without a trace; codes not listed
    // below are ignored too.
    if (!ReadServerMessage(Msg, &Reply))
        return;
    const int ApiCode = JsonInt(Reply, ServerKey::ApiCode);
    try {
        switch (ApiCode) {
        case AssistCode::ComboItems: // the represented classes, the own books, a book's units or a unit's lessons
            ComboItemsReply(Reply);
            break;
        case AssistCode::Assignments: // a page of the class's homework
            HomeworkReply(Reply);
            break;
        case AssistCode::StudentRecord: // the class's members, for the result rows' names
            MembersReply(Reply);
            break;
        case AssistCode::HomeworkScores: // one result per member
            ResultsReply(Reply);
            break;
        default:
            break;
        }
    } catch (const std::exception& E) {
        // Ends an exception from any handler here, so one failing reply is logged with its code
        // and doesn't reach the caller.
        procSaveLog(QStringLiteral("error:Assist GetMsg:%1,%2").arg(ApiCode).arg(QString::fromLocal8Bit(E.what())));
    }
}

void TAssistFrame::ComboItemsReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    // A refusal is assigned by what is outstanding, not by its "comboName": if the chooser has
    // asked for a list it is the chooser's, otherwise the request for the classes counts as
    // answered.
    if (Refusal.Refused()) {
        ShowError(AssistCode::ComboItems, Refusal.Text);
        // The chooser's list stays disabled; its close button and "上一步" still work.
        if (!FChooser->Asked().isEmpty())
            FChooser->ComboRefused();
        else
            FAskedClasses = false;
        return;
    }
    // Both the name and the flag must fit. The flag is cleared at once, so just one reply fills
    // the class box for each request; the rest go to the chooser.
    if (JsonString(Reply, AssistKey::ComboName) == AssistCombo::OwnClass && FAskedClasses) {
        FAskedClasses = false;
        ClassesReply(Reply);
        return;
    }
    FChooser->ComboReply(Reply);
}

void TAssistFrame::ClassesReply(const QJsonObject& Reply)
{
    // ClassChanged finds a class by its row in the box, so this list and the box's items must stay
    // in the same order.
    DeputyInfoList = DeputiesOf(Reply);
    if (DeputyInfoList.isEmpty()) {
        SetPagersVisible(false, false);
        if (FServices.Msg)
            FServices.Msg->ShowMessage(QStringLiteral("您不是任何小组或班级的课代表"));
        return;
    }
    // Clearing, adding items and setting the index can each change the current index, and every
    // change would otherwise run ClassChanged and send a request before the user has chosen.
    const QSignalBlocker Quiet(ClassCombo);
    ClassCombo->clear();
    for (const TMyDeputyInfo& D : std::as_const(DeputyInfoList))
        ClassCombo->addItem(D.ClassName, QString::number(D.ClassID));
    // The user chooses.
    ClassCombo->setCurrentIndex(-1);
}

void TAssistFrame::ClassChanged()
{
    const int Index = ClassCombo->currentIndex();
    // An index of -1 means that no class is chosen; the class in force then stays as it is.
    if (Index < 0 || Index >= DeputyInfoList.size())
        return;
    // The two modes part here. Homework mode drops the rows, results and pages of the former class
    // and loads page 1; score mode drops the result rows and the selection and waits for a new
    // search.
    FCurClassID = DeputyInfoList.at(Index).ClassID;
    if (!ScoreMode()) {
        FreeHomeworkRows();
        FreeResultRows();
        HomeworkResultInfoList.clear();
        FPages.Reset();
        QueryHomework();
        return;
    }
    FreeResultRows();
    SetSelection(QString());
    CheckConfirm();
    // Members are kept per class, so going back to a class already loaded sends nothing. In
    // homework mode the same check is made once the homework has arrived.
    if (!ClassMemberInfoList.contains(FCurClassID))
        QueryClassMembers(FCurClassID);
}

void TAssistFrame::QueryClassMembers(qint64 ClassId)
{
    // MembersReply files the list under this id, because it doesn't read the class from the reply.
    // It must be set before the request goes out.
    FMembersFor = ClassId;
    Send(AssistMessages::QueryClassMembers(Uid(), ClassId));
}

// ---- homework mode -------------------------------------------------------------------------

void TAssistFrame::HomeClicked()
{
    SetMode(false);
}

void TAssistFrame::ScoreClicked()
{
    SetMode(true);
}

void TAssistFrame::SetMode(bool Score)
{
    // Everything that belongs to the mode being left goes first: rows, results, chooser panel and
    // selection. What follows can then treat both modes as empty.
    FreeHomeworkRows();
    FreeResultRows();
    HomeworkResultInfoList.clear();
    FreeBooksPanel();
    // Must come before SetSelection, which shows the hint only while the box is enabled.
    SelectedBook->setEnabled(true);
    SetSelection(QString());
    HomeworkLayout->setVisible(!Score);
    ScoreLayout->setVisible(Score);
    SetPagersVisible(false, false);
    // The pressed button is no button to press.
    HomeButton->setChecked(!Score);
    ScoreButton->setChecked(Score);
    HomeButton->setAttribute(Qt::WA_TransparentForMouseEvents, !Score);
    ScoreButton->setAttribute(Qt::WA_TransparentForMouseEvents, Score);
    if (Score) {
        {
            // Without the blockers DateChanged could react to the half-set pair. The default range
            // is the last seven days: on the 20th it runs from the 13th to the 20th.
            const QSignalBlocker QuietEnd(EndDate);
            const QSignalBlocker QuietStart(StartDate);
            EndDate->setDate(TClock::Today());
            StartDate->setDate(TClock::Today().addDays(-7));
        }
        // Emits toggled only if another radio was on, so the chooser is also told directly on the
        // next line.
        BookRadio->setChecked(true);
        FChooser->SetQueryBy(TQueryBy::Book);
        MoveResultControls(ScoreBottomRect);
    } else {
        MoveResultControls(BottomRect);
    }
    // The selection was emptied above, so this leaves the search button disabled until books are
    // confirmed.
    CheckConfirm();
    // The class chosen stays chosen: the mode shown loads it at once.
    if (ClassCombo->currentIndex() >= 0)
        ClassChanged();
}

void TAssistFrame::MoveResultControls(QWidget* Box)
{
    // Taken before the move and applied again afterwards, so the titles have the same place in
    // either box.
    const QRect Titles = DesignRect(LabelLayout);
    LabelLayout->setParent(Box);
    SetDesignRect(LabelLayout, Titles);
    // setParent hides a widget, so the titles must be shown again. The pager stays hidden until
    // there are results.
    LabelLayout->show();
    BottomPager->setParent(Box);
    // The boxes differ in height, and both values leave 8 below the pager: 340 - 306 - 26 and 250
    // - 216 - 26.
    SetDesignRect(BottomPager, {400, Box == ScoreBottomRect ? 306 : 216, 180, 26});
    BottomPager->setVisible(false);
}

void TAssistFrame::SetPagersVisible(bool Top, bool Bottom)
{
    // The top pager has no panel of its own, so its parts are switched one by one; ShowHomework
    // later decides on each arrow separately.
    for (QWidget* W : {static_cast<QWidget*>(TopPre), static_cast<QWidget*>(TopPage), static_cast<QWidget*>(TopNext)})
        W->setVisible(Top);
    BottomPager->setVisible(Bottom);
}

void TAssistFrame::QueryHomework()
{
    // Pages already fetched are drawn straight away, without a request or the overlay.
    if (FPages.Held()) {
        ShowHomework();
        return;
    }
    // The page asked for follows from what is held, while the page to show has already been set by
    // Reset or Next.
    Send(AssistMessages::QueryHomework(Uid(), FCurClassID, FPages.ServerPage(), THomeworkPages::PerPage));
    FBusy->SetBusy(true);
}

void TAssistFrame::HomeworkReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowError(AssistCode::Assignments, Refusal.Text);
        // The page asked for never came: the page shown stays the one in force, so the
        // next step asks for the missing page again.
        if (!FPages.Held() && FPages.Previous())
            ShowHomework();
        FBusy->SetBusy(false);
        return;
    }
    // Must come before ShowHomework, which takes both the rows and the page label from FPages.
    FPages.Append(JsonInt(Reply, AssistKey::Total), HomeworksOf(Reply));
    ShowHomework();
    // Results are named from the member list, so it is fetched once per class, right after the
    // first homework page. On that first load the overlay therefore stays through two replies.
    if (ClassMemberInfoList.contains(FCurClassID))
        FBusy->SetBusy(false);
    else
        QueryClassMembers(FCurClassID); // its reply takes the overlay away
}

void TAssistFrame::ShowHomework()
{
    FreeHomeworkRows();
    // First is an index into all the assignments held and r a row on the page: on page 2, with six
    // to a page, row 0 shows item 6.
    const THomeworkPages::TShown Shown = FPages.Shown();
    const QString Family = ServiceFontFamily();
    const int Size = RenderFontSize(12, 10);
    for (int r = 0; r < Shown.Count; ++r) {
        const THomeworkInfo& H = FPages.Items().at(Shown.First + r);
        auto* Row = new THomeworkItemFrame(TopRect);
        Row->setObjectName(QStringLiteral("Homework%1").arg(r));
        SetDesignRect(Row, {5, THomeworkItemFrame::RowHeight * r + RowsTop, THomeworkItemFrame::RowWidth,
                            THomeworkItemFrame::RowHeight});
        Row->SetFontStr(Family);
        Row->SetFontSize(Size);
        Row->SetStartTime(H.StartTime);
        Row->SetEndTime(H.EndTime);
        Row->SetContent(HomeworkContentText(H.Content));
        Row->SetID(H.AssignmentID);
        Row->SetItemClick([this](THomeworkItemFrame* Item) { HomeworkItemClick(Item); });
        // Each radio sits in its own row widget, and Qt makes radios exclusive by themselves only
        // among siblings; the group keeps one checked across rows.
        FHomeworkGroup->addButton(Row->Radio());
        Row->show();
        HomeworkList << Row;
    }
    // SetMode hides the whole top pager, so the label is shown again here and each arrow only
    // where there is a page to go to.
    TopPage->setText(Shown.Label);
    TopPage->show();
    TopNext->setVisible(Shown.NextShown);
    TopPre->setVisible(Shown.PreviousShown);
}

void TAssistFrame::HomeworkItemClick(THomeworkItemFrame* Row)
{
    // The assignment's own start and end times are the limits of the query. FreeHomeworkRows
    // deletes rows at once, so this handler, which runs inside the row's click, must not lead to
    // it.
    Send(AssistMessages::QueryHomeworkResult(Uid(), FCurClassID, Row->StartTime(), Row->EndTime(), Row->ID()));
    FBusy->SetBusy(true);
}

void TAssistFrame::TopNextClick()
{
    // The results belong to an assignment of the page being left. The next page may have to be
    // fetched, hence QueryHomework below.
    FreeResultRows();
    if (FPages.Next())
        QueryHomework();
}

void TAssistFrame::TopPreClick()
{
    FreeResultRows();
    // Pages arrive in order, so an earlier one is already held and can be drawn without asking.
    if (FPages.Previous())
        ShowHomework();
}

void TAssistFrame::FreeHomeworkRows()
{
    for (THomeworkItemFrame* Row : std::as_const(HomeworkList)) {
        // Takes the radio out of the group while it still exists; the group then holds only radios
        // of live rows.
        FHomeworkGroup->removeButton(Row->Radio());
        delete Row;
    }
    HomeworkList.clear();
}

// ---- results ---------------------------------------------------------------------------------

void TAssistFrame::MembersReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowError(AssistCode::StudentRecord, Refusal.Text);
        FBusy->SetBusy(false);
        return;
    }
    // Even an empty list counts as loaded, so the class isn't asked for again. A refused request
    // stores nothing, so the next check asks once more.
    ClassMemberInfoList.insert(FMembersFor, StudentsOf(Reply));
    FBusy->SetBusy(false);
}

void TAssistFrame::ResultsReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowError(AssistCode::HomeworkScores, Refusal.Text);
        FBusy->SetBusy(false);
        return;
    }
    // The class is taken again from the box, because the names below must come from the members of
    // the class chosen there.
    const int Index = ClassCombo->currentIndex();
    if (Index >= 0 && Index < DeputyInfoList.size())
        FCurClassID = DeputyInfoList.at(Index).ClassID;
    // If no members are stored for the class, value() gives an empty list and the rows appear
    // without names and accounts.
    HomeworkResultInfoList = ResultsOf(Reply, ClassMemberInfoList.value(FCurClassID));
    // The pager must know the number of rows before ShowHomeworkResult asks it for the first row
    // and the count.
    FResultPager.SetRows(int(HomeworkResultInfoList.size()));
    ShowHomeworkResult();
    FBusy->SetBusy(false);
}

void TAssistFrame::ShowHomeworkResult()
{
    // The course searched for stays in the box: the results are its, and a search with
    // other dates needs no new choice.
    CheckConfirm();
    FreeResultRows();
    // The same rows serve both modes; only the box they are placed in differs.
    QWidget* Box = ScoreMode() ? ScoreBottomRect : BottomRect;
    BottomPager->show();
    const int First = FResultPager.First();
    const int Count = FResultPager.Count();
    const QString Family = ServiceFontFamily();
    const int Size = RenderFontSize(12, 10);
    for (int r = 0; r < Count; ++r) {
        // i is the place among all results and gives the number shown; r is the place on this page
        // and gives the position and the shading.
        const int i = First + r;
        const TResultTexts T = ResultTexts(HomeworkResultInfoList.at(i), i);
        auto* Row = new TResultItemFrame(Box);
        Row->setObjectName(QStringLiteral("HomeworkResult%1").arg(r));
        SetDesignRect(Row, {5, TResultItemFrame::RowHeight * r + RowsTop, TResultItemFrame::RowWidth,
                            TResultItemFrame::RowHeight});
        Row->SetFontStr(Family);
        Row->SetFontSize(Size);
        // The order must follow the column titles made in BuildHomeworkLayout, since texts and
        // titles are matched by position only.
        Row->SetTexts({T.No, T.Account, T.TrueName, T.AvgScore, T.MaxScore, T.FinishRatio, T.LearnCount, T.FinishTime});
        Row->SetShaded(r % 2 == 0);
        Row->show();
        HomeworkResultList << Row;
    }
    BottomNext->setVisible(FResultPager.Page() < FResultPager.Pages());
    BottomPre->setVisible(FResultPager.Page() > 1);
    BottomPage->setText(FResultPager.Label());
}

void TAssistFrame::BottomNextClick()
{
    // All results came in one reply, so turning a page only redraws.
    if (FResultPager.Next())
        ShowHomeworkResult();
}

void TAssistFrame::BottomPreClick()
{
    if (FResultPager.Previous())
        ShowHomeworkResult();
}

void TAssistFrame::FreeResultRows()
{
    // Deleted at once, unlike the chooser's rows: these rows are given no click handler, so none
    // of them can be running one now.
    qDeleteAll(HomeworkResultList);
    HomeworkResultList.clear();
}

// ---- score mode: the selection box and the chooser ---------------------------------------

void TAssistFrame::SetSelection(const QString& Text)
{
    // An empty text also drops the ids, so no search can go out for a selection that isn't shown.
    // With a text, the caller has to set the ids afterwards, as ConfirmBooks does.
    if (Text.isEmpty())
        FSearchIds.clear();
    SelectedBook->setText(Text);
    // The hint is for an empty box that can be clicked; while the chooser is open the box is
    // disabled and the hint stays away.
    SelectedBookNote->setVisible(Text.isEmpty() && SelectedBook->isEnabled());
}

void TAssistFrame::CheckConfirm()
{
    // A search needs a text in the box, at least one id and a class. ShowHomeworkResult calls this
    // too, which makes the button usable again after a search.
    ConfirmSearch->setEnabled(!SelectedBook->text().isEmpty() && !FSearchIds.isEmpty() && ClassCombo->currentIndex() >= 0);
}

void TAssistFrame::QueryByChanged()
{
    FChooser->SetQueryBy(UnitRadio->isChecked()     ? TQueryBy::Unit
                         : LessonRadio->isChecked() ? TQueryBy::Lesson
                                                    : TQueryBy::Book);
    // A selection made by book has no meaning as units or lessons, so a new kind starts from
    // nothing.
    SetSelection(QString());
    ConfirmSearch->setEnabled(false);
}

void TAssistFrame::DateChanged()
{
    // The end follows the start, whichever of them was changed: with the start on the 10th, an end
    // set to the 8th becomes the 10th. setDate brings the signal back here once, and the dates are
    // then equal.
    if (StartDate->date() > EndDate->date())
        EndDate->setDate(StartDate->date());
}

void TAssistFrame::SelectedBookClick()
{
    if (!SelectedBook->isEnabled())
        return;
    // Stays disabled until the choice is confirmed or the panel is closed, so a second click can't
    // open the chooser again.
    SelectedBook->setEnabled(false);
    SelectedBookNote->hide();
    FChooser->Open();
}

TChooserPorts TAssistFrame::ChooserPorts()
{
    // The chooser reaches the widgets only through these functions. They capture the frame, which
    // owns the chooser, so the chooser must not be handed to anything that outlives it.
    TChooserPorts P;
    P.Send = [this](const QString& Text) { Send(Text); };
    P.ShowRows = [this](TChooserList List, const QList<TBookInfo>& Rows) { ShowChooserRows(List, Rows); };
    P.Tick = [this](qint64 Id, bool Ticked) {
        for (TAssistBookInfoItemFrame* Row : std::as_const(OwnBooksList))
            if (Row->ID() == Id)
                Row->SetSelected(Ticked);
    };
    // The panel exists only from the first rows shown until it is freed, so this port and the two
    // after it do nothing when there is none.
    P.ListEnabled = [this](bool On) {
        if (BooksSelectPanel)
            BooksSelectPanel->Rows()->setEnabled(On);
    };
    P.ConfirmVisible = [this](bool On) {
        if (BooksSelectPanel)
            BooksSelectPanel->ConfirmSelect()->setVisible(On);
    };
    P.PreviousVisible = [this](bool On) {
        if (BooksSelectPanel)
            BooksSelectPanel->PreviousStep()->setVisible(On);
    };
    P.Log = [](const QString& Line) { procSaveLog(Line); };
    return P;
}

void TAssistFrame::EnsureBooksPanel()
{
    if (BooksSelectPanel)
        return;
    // Created when the first list has to be shown and used again for the lists that follow, until
    // FreeBooksPanel lets it go.
    BooksSelectPanel = new TAssistBooksFrame(this, FrameWidth, FrameHeight);
    BooksSelectPanel->SetCloseClick([this] { BooksPanelClose(); });
    BooksSelectPanel->SetPreviousClick([this] { FChooser->Previous(); });
    BooksSelectPanel->SetConfirmClick([this] { ConfirmBooks(); });
    BooksSelectPanel->SetButtonStr(FontFashionStr.isEmpty() ? ServiceFontFamily() : FontFashionStr);
    BooksSelectPanel->SetButtonSize(RenderFontSize(20, 18));
    // Both buttons start hidden; the chooser shows them through its ports when a step allows them.
    BooksSelectPanel->PreviousStep()->hide();
    BooksSelectPanel->ConfirmSelect()->hide();
}

void TAssistFrame::ShowChooserRows(TChooserList List, const QList<TBookInfo>& Rows)
{
    EnsureBooksPanel();
    // Books, units and lessons share OwnBooksList, so the former list has to go before the new
    // rows are added.
    FreeChooserRows();
    BooksSelectPanel->SetTitle(List == TChooserList::Units     ? QStringLiteral("选择单元")
                               : List == TChooserList::Lessons ? QStringLiteral("选择课程")
                                                               : QStringLiteral("选择课本"));
    BooksSelectPanel->show();
    BooksSelectPanel->raise();
    const QString Prefix = List == TChooserList::Units     ? QStringLiteral("bookunits")
                           : List == TChooserList::Lessons ? QStringLiteral("unitlessons")
                                                           : QStringLiteral("books");
    const QString Family = ServiceFontFamily();
    const int Size = RenderFontSize(13, 11);
    for (int i = 0; i < Rows.size(); ++i) {
        auto* Row = new TAssistBookInfoItemFrame(BooksSelectPanel->Rows());
        Row->setObjectName(Prefix + QString::number(i));
        SetDesignRect(Row, {0, TAssistBookInfoItemFrame::RowHeight * i, TAssistBookInfoItemFrame::RowWidth,
                            TAssistBookInfoItemFrame::RowHeight});
        Row->SetTitle(Rows.at(i).Name);
        Row->SetID(Rows.at(i).ID);
        Row->SetFontStr(Family);
        Row->SetFontSize(Size);
        // List is captured by value, so a row reports to the handler of the list it was made for.
        // The id is read first and the row isn't used after the chooser call, which may replace
        // the rows.
        Row->SetItemClick([this, List](TAssistBookInfoItemFrame* Item) {
            const qint64 Id = Item->ID();
            if (List == TChooserList::Books)
                FChooser->BookClicked(Id);
            else if (List == TChooserList::Units)
                FChooser->UnitClicked(Id);
            else
                FChooser->LessonClicked(Id);
        });
        Row->show();
        OwnBooksList << Row;
    }
    BooksSelectPanel->SetRowCount(int(Rows.size()));
}

void TAssistFrame::FreeChooserRows()
{
    // A row may be the one whose click replaces the rows: it goes once its click is done.
    for (TAssistBookInfoItemFrame* Row : std::as_const(OwnBooksList)) {
        // Until the deferred deletion happens the old row still exists, so it is made deaf to
        // clicks and hidden to keep it from covering the new rows.
        Row->SetItemClick({});
        Row->hide();
        Row->deleteLater();
    }
    OwnBooksList.clear();
}

void TAssistFrame::FreeBooksPanel()
{
    FreeChooserRows();
    // The chooser is told even if no panel was ever made, so its state ends together with the
    // panel's.
    FChooser->Closed();
    if (BooksSelectPanel) {
        BooksSelectPanel->hide();
        // Its own button may be what closes it.
        BooksSelectPanel->deleteLater();
        // Cleared at once, although the panel lives a little longer: the ports then leave the
        // dying panel alone, and EnsureBooksPanel builds a new one.
        BooksSelectPanel = nullptr;
    }
}

void TAssistFrame::BooksPanelClose()
{
    // Closing without confirming gives up the selection. Enabling comes first so that SetSelection
    // brings the hint back.
    SelectedBook->setEnabled(true);
    SetSelection(QString());
    ConfirmSearch->setEnabled(false);
    FreeBooksPanel();
}

void TAssistFrame::ConfirmBooks()
{
    // Only hidden, not freed: the lines and ids below are still read from the chooser, and
    // FreeBooksPanel would close it.
    if (BooksSelectPanel)
        BooksSelectPanel->hide();
    FreeResultRows();
    SelectedBook->setEnabled(true);
    const QString Lines = FChooser->SelectionLines().join(QLatin1Char('\n'));
    SetSelection(Lines);
    // What a search sends, kept with the box's text (the chooser's ticks go with its panel).
    FSearchIds = Lines.isEmpty() ? QList<qint64>() : FChooser->SearchIds();
    // Kept together with the ids, because the server reads the same numbers as books, units or
    // lessons depending on this kind.
    FSearchBy = FChooser->QueryBy();
    CheckConfirm();
}

void TAssistFrame::ConfirmSearchClick()
{
    if (!ConfirmSearch->isEnabled())
        return;
    // Prevents a second search while this one runs; the arrival of the results enables the button
    // again through CheckConfirm.
    ConfirmSearch->setEnabled(false);
    Send(AssistMessages::QueryScore(Uid(), FCurClassID, StartDate->date(), EndDate->date(), FSearchBy, FSearchIds));
    FBusy->SetBusy(true);
    // The request used the frame's own copy of the ids, so the chooser can be closed now and the
    // same selection searched again with other dates.
    FreeBooksPanel();
}
