/*
 * Lays out the result panel of a homework and the rows that fill it, and turns clicks on them into
 * callbacks set from outside. One column table places both the captions and each row's labels, so
 * the two stay aligned. The code that owns the panel creates the rows, pushes texts and page state
 * in through setters, and decides what paging, review or playback means. Review, delay, export and
 * the page buttons start hidden until ShowButtons or SetPage is called. In a row, the checked
 * state of the play button is the only record of whether it is playing.
 */
#include "HomeworkResultUnit.h"

#include "FileDialogs.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// The selectors match object names, so the names given to the widgets in the constructor below
// must stay as spelled here; a renamed widget silently loses its look.
const char* const PanelStyle = R"(
#Background { background: #FFFFFF; }
#HomeworkTitle { color: #333333; background: transparent; }
#Back, #Review, #DelayButton { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
#Back:hover, #Review:hover, #DelayButton:hover { background: #FF8A12; }
#ExportExcel { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#ResultTopButton { color: #FFFFFF; background: #FF8A12; border: none; border-top-left-radius: 6px; border-top-right-radius: 6px; }
#ListContentRect { background: #FFFFFF; }
#TitleRow { background: #FFF1DB; border-bottom: 2px solid #FFA417; }
#TitleRow QLabel { color: #7A4B00; background: transparent; }
#ListPage { color: #555555; background: transparent; }
#ListPre, #ListNext { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#ListPre:hover, #ListNext:hover { color: #FFFFFF; background: #FFA417; }
)";

// Name becomes the object name of a row's label, Caption the heading above it; X and Width are
// design units, before scaling.
struct TColumn
{
    const char* Name;
    const char* Caption;
    int X, Width;
};
// The order matters twice: the row constructor pairs entries with its label pointers by index, and
// the panel numbers its captions by position. Each column starts where the previous one ends, e.g.
// 150 + 100 = 250 for AvgScore; the last ends at 780, which leaves room for the play button at
// 792.
const TColumn Columns[] = {
    {"No", "序号", 0, 50},           {"Account", "账号", 50, 100},     {"UserName", "姓名", 150, 100},
    {"AvgScore", "平均分", 250, 90},  {"MaxScore", "最高分", 340, 90},   {"FinishCount", "完成度", 430, 100},
    {"StudyCount", "学习次数", 530, 80}, {"FinishTime", "完成时间", 610, 170},
};

} // namespace

// ---- a row ---------------------------------------------------------------------------------

THomeworkResultItemFrame::THomeworkResultItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // Must list the labels in the order of Columns and be as long: entry i receives the label
    // built from Columns[i]. FinishWords is left out because it has no column of its own.
    QLabel** Targets[] = {&No, &Account, &UserName, &AvgScore, &MaxScore, &FinishCount, &StudyCount, &FinishTime};
    for (size_t i = 0; i < std::size(Columns); ++i) {
        QLabel* L = MakeLabel(QLatin1String(Columns[i].Name), QString(), this, {Columns[i].X, 0, Columns[i].Width, 21}, 12);
        L->setAlignment(Qt::AlignCenter);
        QPalette P = L->palette();
        P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        L->setPalette(P);
        SetFamily(L, TeacherFontFamily());
        *Targets[i] = L;
    }
    // Lies exactly over FinishCount (x 430, width 100); SetRow shows one of the two. It takes its
    // palette from No, so it has to be made after the loop.
    FinishWords = MakeLabel(QStringLiteral("FinishWords"), QString(), this, {430, 0, 100, 21}, 12);
    FinishWords->setAlignment(Qt::AlignCenter);
    FinishWords->setPalette(No->palette());
    SetFamily(FinishWords, TeacherFontFamily());
    FinishWords->hide();
    auto* Play = new TPaintedButton(this);
    Play->setObjectName(QStringLiteral("PlayButton"));
    Play->setCheckable(true);
    Play->SetColors(Qt::transparent, Qt::transparent, Qt::transparent, QColor(0xFF, 0x8A, 0x12));
    SetDesignRect(Play, {792, 1, 19, 19});
    Play->hide();
    PlayButton = Play;
    // The picture follows every change of state, even a quiet one; only the events are held back
    // by FQuiet. A play handler that cannot start may therefore call ResetPlay without getting a
    // stop event in return.
    connect(PlayButton, &QPushButton::toggled, this, [this](bool Pressed) {
        ShowPicture();
        if (FQuiet)
            return;
        if (Pressed && FPlay)
            FPlay(this);
        else if (!Pressed && FStop)
            FStop(this);
    });
    for (QLabel* L : {Account, UserName}) {
        L->setAttribute(Qt::WA_Hover);
        L->installEventFilter(this);
    }
}

// Includes the hidden one of FinishCount and FinishWords, so a font change holds when a later
// SetRow swaps them.
QList<QLabel*> THomeworkResultItemFrame::Labels() const
{
    return {No, Account, UserName, AvgScore, MaxScore, FinishCount, FinishWords, StudyCount, FinishTime};
}

// Sets texts only: the ID, the voice file, the band and the play button keep their earlier values,
// so a reused row needs those set as well.
void THomeworkResultItemFrame::SetRow(const THomeworkResultRowText& Row)
{
    No->setText(Row.No);
    Account->setText(Row.Account);
    UserName->setText(Row.UserName);
    AvgScore->setText(Row.AvgScore);
    MaxScore->setText(Row.MaxScore);
    FinishCount->setText(Row.FinishCount);
    FinishWords->setText(Row.FinishWords);
    FinishCount->setVisible(!Row.Words);
    FinishWords->setVisible(Row.Words);
    StudyCount->setText(Row.StudyCount);
    FinishTime->setText(Row.FinishTime);
}

// Releases the button first, so a row given to another student never starts out as playing. No
// stop event is raised, so a caller whose recording is still running has to end it itself.
void THomeworkResultItemFrame::SetCanPlay(bool Can)
{
    FCanPlay = Can;
    ResetPlay();
    PlayButton->setVisible(Can);
}

bool THomeworkResultItemFrame::Playing() const
{
    return PlayButton->isChecked();
}

void THomeworkResultItemFrame::ResetPlay()
{
    // setChecked emits toggled before it returns, so the flag covers just this one change. On a
    // button already released nothing is emitted, hence the direct ShowPicture call after it.
    FQuiet = true;
    PlayButton->setChecked(false);
    FQuiet = false;
    ShowPicture();
}

void THomeworkResultItemFrame::SetBackgroundShowed(bool Showed)
{
    FBackgroundShowed = Showed;
    // Without its own fill the row lets the parent's background show through.
    if (Showed)
        FillPanel(this, QColor(0xFA, 0xF6, 0xEF));
    else
        setAutoFillBackground(false);
}

void THomeworkResultItemFrame::SetPlayPictures(const QPixmap& Play, const QPixmap& Playing)
{
    FPlayPicture = Play;
    FPlayingPicture = Playing;
    ShowPicture();
}

void THomeworkResultItemFrame::ShowPicture()
{
    // The cast is unchecked and relies on the constructor having made PlayButton a TPaintedButton.
    auto* Button = static_cast<TPaintedButton*>(PlayButton);
    const QPixmap& Picture = PlayButton->isChecked() ? FPlayingPicture : FPlayPicture;
    Button->SetPictures(Picture, Picture);
    // Without the skin's pictures the button reads as text.
    Button->setText(Picture.isNull() ? (PlayButton->isChecked() ? QStringLiteral("■") : QStringLiteral("▶")) : QString());
}

void THomeworkResultItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : Labels())
        SetFamily(L, Family);
}

void THomeworkResultItemFrame::SetFontSize(int Size)
{
    for (QLabel* L : Labels())
        SetDesignFont(L, Size);
}

bool THomeworkResultItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The account and the name may be cut short: the hint shows them whole.
    if (FMyHint && (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave))
        if (auto* L = qobject_cast<QLabel*>(Watched); L && !L->text().isEmpty()) {
            if (Event->type() == QEvent::Enter)
                FMyHint->ShowHint(L->text(), 2);
            else
                FMyHint->Hide();
        }
    // Returning false passes the event on, so the label still handles it itself.
    return false;
}

// ---- the panel -------------------------------------------------------------------------------

THomeworkResultFrame::THomeworkResultFrame(QWidget* Parent) : QWidget(Parent)
{
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PanelStyle));
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Background->setAttribute(Qt::WA_StyledBackground);
    Back = MakeButton(QStringLiteral("Back"), QStringLiteral("返回"), Background, {10, 6, 60, 24}, 13);
    HomeworkTitle = MakeLabel(QStringLiteral("HomeworkTitle"), QString(), Background, {80, 4, 470, 28}, 14);
    Review = MakeButton(QStringLiteral("Review"), QStringLiteral("点评"), Background, {560, 6, 80, 24}, 13);
    DelayButton = MakeButton(QStringLiteral("DelayButton"), QStringLiteral("作业延期"), Background, {650, 6, 90, 24}, 13);
    ExportExcel = MakeButton(QStringLiteral("ExportExcel"), QStringLiteral("导出Excel"), Background, {750, 6, 85, 24}, 13);
    for (QPushButton* B : {Review, DelayButton, ExportExcel})
        B->hide();
    ResultTopButton = MakeButton(QStringLiteral("ResultTopButton"), QStringLiteral("作业完成情况"), Background,
                                 {5, 36, 110, 20}, 12);
    ResultTopButton->setCheckable(true);
    ResultTopButton->setChecked(true);
    ResultTopButton->setCursor(Qt::ArrowCursor);
    // The height of 536 ends the list at 592, 4 above the page bar. With rows of 21 placed every
    // 22 from RowTop, 23 fit: 26 + 23 x 22 = 532.
    ListContentRect = MakePanel(QStringLiteral("ListContentRect"), Background, {5, 56, 835, 556 - 20});
    ListContentRect->setAttribute(Qt::WA_StyledBackground);
    QWidget* TitleRow = MakePanel(QStringLiteral("TitleRow"), ListContentRect, {0, 0, 835, 24});
    TitleRow->setAttribute(Qt::WA_StyledBackground);
    // Captions are named Label1 to Label8 in column order. They are 22 high in a row of 24, which
    // leaves the 2 pixel bottom border free.
    int n = 1;
    for (const TColumn& C : Columns) {
        QLabel* L = MakeLabel(QStringLiteral("Label") + QString::number(n++), QString::fromUtf8(C.Caption), TitleRow,
                              {C.X, 0, C.Width, 22}, 12);
        L->setAlignment(Qt::AlignCenter);
        SetFamily(L, TeacherFontFamily());
    }
    // The sixth column is FinishCount. A column inserted before it would make this pointer, and so
    // ShowWordCaption, change the wrong caption.
    Label6 = TitleRow->findChild<QLabel*>(QStringLiteral("Label6"));
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), Background, {300, 596, 70, 24}, 12);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), Background, {380, 596, 84, 24}, 13);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), Background, {474, 596, 70, 24}, 12);
    ListPre->hide();
    ListNext->hide();
    for (QWidget* W : std::initializer_list<QWidget*>{HomeworkTitle, ListPage})
        SetFamily(W, TeacherFontFamily());
    // Touches all seven buttons, so it can run only after the last of them exists.
    SetButtonStr(TeacherFontFamily());

    // Each button is tied to a member, not to its present value: the callback is looked up at the
    // click. Handlers can thus be set or replaced after construction, and a click with none set
    // does nothing.
    const std::pair<QPushButton*, TPanelEvent THomeworkResultFrame::*> Wires[] = {
        {Back, &THomeworkResultFrame::FClose},     {ListNext, &THomeworkResultFrame::FNext},
        {ListPre, &THomeworkResultFrame::FPre},    {Review, &THomeworkResultFrame::FReview},
        {DelayButton, &THomeworkResultFrame::FDelay}};
    for (const auto& [Button, Event] : Wires)
        connect(Button, &QPushButton::clicked, this, [this, Event = Event] {
            if (this->*Event)
                (this->*Event)();
        });
    connect(ExportExcel, &QPushButton::clicked, this, &THomeworkResultFrame::ExportExcelClick);
}

void THomeworkResultFrame::SetTitle(const QString& Title)
{
    // Cut to the font and width the label has at this moment; the tooltip carries the whole title.
    HomeworkTitle->setText(HomeworkTitle->fontMetrics().elidedText(Title, Qt::ElideRight, HomeworkTitle->width()));
    HomeworkTitle->setToolTip(Title);
}

void THomeworkResultFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    ListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

void THomeworkResultFrame::ShowWordCaption()
{
    Label6->setText(QStringLiteral("单词完成量"));
}

void THomeworkResultFrame::ShowButtons()
{
    Review->show();
    DelayButton->show();
    // Looks at the export event now, so SetExportClick has to come before this call for the button
    // to appear.
    ExportExcel->setVisible(bool(FExport));
}

void THomeworkResultFrame::ExportExcelClick()
{
    SaveExcelAs(this, FExcelFile, FExport, FExportName);
}

void THomeworkResultFrame::SetButtonStr(const QString& Family)
{
    for (QPushButton* B : {Back, Review, DelayButton, ExportExcel, ResultTopButton, ListPre, ListNext})
        SetFamily(B, Family);
}

void THomeworkResultFrame::SetButtonSize(int Size)
{
    // Only the three action buttons change size, while SetButtonStr changes the family of all
    // seven.
    for (QPushButton* B : {Review, DelayButton, ExportExcel})
        SetDesignFont(B, Size);
}
