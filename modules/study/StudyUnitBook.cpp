// The book page: what each page of the frame prepares when it is shown, the header with
// the book's completion and average, the homework reminder, the unit panels five a page,
// the unit click, the lesson rows of a unit and the lesson click. The arithmetic is the
// core's (StudyBook.h, StudyAssignments.h).

#include "StudyUnit.h"

#include "FrameKit.h"
#include "LessonFrame.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyAssignments.h"
#include "StudyBook.h"
#include "StudyShapes.h"
#include "tools.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <cmath>
#include <exception>

namespace {

const QColor RowOutline(0x5F, 0xC0, 0xFD);
const QColor RowSelected(0xFF, 0xA4, 0x17);
const QColor FlagFinished(0x52, 0xB6, 0x5E);
const QColor FlagUnfinished(0xE6, 0x00, 0x12);
const QString RemindText = QStringLiteral("您有作业未完成 , 请尽快完成哦");
const QString EngineNotReadyText =
    QStringLiteral("初始化引擎中，请等几秒再试！如果等待多时仍然不行，请检查网络是否正常，并重启程序");
constexpr int UnitX = 18;
constexpr int TextBarWidth = 466;
constexpr int TextTitleWidth = 337;
constexpr int WordBarWidth = 950;
// The title starts at x 118 in the bar, so a word book's title ends at 118 + 660 = 778 of 950 and
// a text book's at 118 + 337 = 455 of 466. A wider title has to stay inside its bar.
constexpr int WordTitleWidth = 660;
constexpr int RowWidth = 404;
constexpr int RowTitleX = 20;
// The title runs from 20 to 354 and the homework flag starts at 404 - 46 = 358, so text and flag
// stay 4 units apart. TitleHeight measures with this same width: if the label's width changes
// alone, wrapped titles no longer fit the row heights.
constexpr int RowTitleWidth = 334;
constexpr int FlagWidth = 46;
constexpr int RowFontPx = 13;

void SetStyleLookup(QWidget* Control, const QString& Name)
{
    // Qt does not restyle a widget when a dynamic property changes, so the unpolish and polish
    // that follow make style sheet rules on styleLookup apply again. Without them the button would
    // keep its earlier look.
    Control->setProperty("styleLookup", Name);
    Control->style()->unpolish(Control);
    Control->style()->polish(Control);
}

QString TextColour(const QColor& Colour)
{
    // QColor::name() gives #rrggbb and drops the alpha, so this suits opaque colours only.
    return QStringLiteral("color:%1;background:transparent;").arg(Colour.name());
}

QPixmap SkinPicture(const IArchivePtr& Skin, const QString& Entry)
{
    QPixmap pixmap;
    if (!Skin)
        return pixmap;
    if (const std::unique_ptr<QBuffer> data = Skin->ExtractFileToStream(Entry))
        pixmap.loadFromData(data->data());
    return pixmap;
}

// The height a lesson title needs at the row's text width, at design size.
int TitleHeight(const QString& Text)
{
    QFont font(ServiceFontFamily());
    font.setPixelSize(RowFontPx);
    // The 100000 leaves the height practically unlimited, so the wrap at RowTitleWidth alone
    // decides the result. Font family and pixel size must match those DisplayLesson gives the
    // label, or the measured height is that of another text.
    return QFontMetrics(font).boundingRect(QRect(0, 0, RowTitleWidth, 100000), Qt::TextWordWrap, Text).height();
}

} // namespace

// ---- wiring -------------------------------------------------------------------------------------

void TStudyFrame::ConnectBook()
{
    // To be called once per frame: a second call would connect the same slots again, and one click
    // on the next button would then move two pages.
    connect(Button_UnitNexPage, &QPushButton::clicked, this, &TStudyFrame::Button_UnitNexPageClick);
    connect(Button_UnitPreviousPage, &QPushButton::clicked, this, &TStudyFrame::Button_UnitPreviousPageClick);
    connect(Button_Return, &QPushButton::clicked, this, &TStudyFrame::Button_ReturnMouseUp);
    connect(Timer_Remind, &QTimer::timeout, this, &TStudyFrame::Timer_RemindTimer);
}

bool TStudyFrame::IsStudent() const
{
    // False as well while there is no login information. Homework marks, counts and the reminder
    // all depend on this test, so for any other user type the page looks as if no homework
    // existed.
    return FLoginInfos && FLoginInfos->GetUserType() == 1;
}

// ---- the pages ----------------------------------------------------------------------------------

void TStudyFrame::TabControl_HomeChange(int Index)
{
    TStudyState& state = State();
    delete RecordAni;
    RecordAni = nullptr;
    // Each page change silences the reminder. On the book page it comes back only when the unit
    // progress arrives and unfinished homework is counted.
    NotDisplayRemind();
    switch (Index) {
    case PageHome:
        // Back at home the choice of book, unit and lesson is forgotten, so the next book opens at
        // its first unit and not at the position left in the previous one.
        state.curSelectBook.reset();
        state.isAssignmentSkip = false;
        state.isStudyModeChange = false;
        state.isStudyModeReturn = false;
        state.bStopDownloadBookPicture = false;
        state.curselectUnitButtonIndex = 0;
        state.curSelectLessonButtonIndex = 0;
        break;
    case PageBook: {
        // The old tiles go at once, because they show the units of the book opened before;
        // UnitProgressArrived builds the new ones.
        ClearUnitDisplay();
        // Until the progress comes: an empty column and a header of nothing done yet.
        Label_FullBookFinishRate->setText(QStringLiteral("完成度0%"));
        Label_FullBookAverageScore->setText(QStringLiteral("平均成绩 : 0分"));
        ProgressBar_FullBookFinishRate->setValue(0);
        Label_CurrentUnitPage->setText(QStringLiteral("1"));
        // The unit count is read straight from PackBook, so a book must be loaded before this page
        // is shown.
        Label_TotalUnitPage->setText(QStringLiteral("/") + QString::number(UnitPageCount(
                                                              static_cast<int>(state.PackBook->Pack_Units().size()))));
        const std::optional<TStudyTileInfo>& book = state.curSelectBook;
        // The book's own icon is used only when its file really exists on disk; with no book, no
        // path or a missing file the skin's general picture takes its place.
        const QString picture = book ? book->LocalIcon : QString();
        if (!picture.isEmpty() && QFileInfo::exists(picture))
            LoadPicture(Rectangle_BookPicture, picture);
        else
            LoadPicture_UI(Rectangle_BookPicture, QStringLiteral("png\\study\\home\\BookIcon.png"), FUIArchive);
        Text_Description->setText(book ? book->lessonName : QString());
        // The query's type is not simply the book's: a "W" book asks with "W", a "U" book asks
        // with "L", and a book of another type sends no query.
        if (book && book->courseType == QLatin1String("W"))
            FCore->Requests().QueryAssignmentStatus(book->LessonID, QStringLiteral("W"));
        else if (book && book->courseType == QLatin1String("U"))
            FCore->Requests().QueryAssignmentStatus(book->LessonID, QStringLiteral("L"));
        // Coming back from studying plays no greeting. The flag is cleared just after, so it holds
        // for one return and the next opening of a book greets again.
        if (!state.isStudyModeReturn)
            PlayWelcomeAni();
        state.isStudyModeReturn = false;
        state.isStudyModeChange = false;
        break;
    }
    case PageStudy:
        Rectangle_StudyModeSelectTab->setVisible(state.curSelectBookType != QLatin1String("materials"));
        // The picture is taken from the skin only while the rectangle has none, so later visits to
        // the page do not load it again.
        if (GetFillBitmap(Rectangle_RecordImage).isNull())
            LoadPicture_UI(Rectangle_RecordImage, QStringLiteral("png\\Recording.png"), FUIArchive);
        break;
    case PageScore:
        state.isStudyModeChange = false;
        CornerButton_SharedAudio->setEnabled(false);
        CornerButton_SharedAudio->hide();
        break;
    default:
        break;
    }
}

void TStudyFrame::PlayWelcomeAni()
{
    // A greeting still playing is removed first, so two never run on the same background.
    delete WelcomeAni;
    WelcomeAni = new TPngAni(Rectangle_WelcomeAniBackground);
    WelcomeAni->SetAniArchive(FUIArchive);
    WelcomeAni->SetAniSnd(FSoundEngine);
    WelcomeAni->SetAniSpeed(50);
    WelcomeAni->SetAniLoopPlay(false);
    // A greeting over the units that goes once it has played.
    WelcomeAni->SetAniStop([this](QObject*) { Rectangle_WelcomeAniBackground->hide(); });
    WelcomeAni->LoadAniFile(QStringLiteral("ani\\WelcomeToStudy\\filelist.txt"));
    WelcomeAni->SetAniWidth(Rectangle_WelcomeAniBackground->width());
    WelcomeAni->SetAniHeight(Rectangle_WelcomeAniBackground->height());
    Rectangle_WelcomeAniBackground->raise();
    Rectangle_WelcomeAniBackground->show();
    WelcomeAni->PlayAni(true);
}

void TStudyFrame::Button_ReturnMouseUp()
{
    SetPageIndex(PageHome);
    // A stop flag left set would keep the reading and recording figures from starting and would
    // cut short the automatic opening of homework in the next book.
    State().bStop = false;
    State().MyCourse_UsuallyIndex = 0;
    delete WelcomeAni;
    WelcomeAni = nullptr;
    // The animation's own stop handler hides the background only when the greeting ends; here it
    // may be deleted halfway, so the background is hidden by hand.
    Rectangle_WelcomeAniBackground->hide();
    FCore->Home().DisplayPictures(tlUsually);
}

// ---- the reminder -------------------------------------------------------------------------------

void TStudyFrame::DisplayRemind(const QString&)
{
    // Only a student with a text book gets the reminder. With no book, a word book or another kind
    // of user the call turns into NotDisplayRemind, so an older reminder does not stay on the
    // screen.
    const TeduPack_Book* book = State().PackBook.get();
    if (!book || book->bWordStudy() || !IsStudent()) {
        NotDisplayRemind();
        return;
    }
    Label_Remind->setText(RemindText);
    // Shown explicitly, because the blinking may have left the label hidden when the reminder was
    // last stopped.
    Label_Remind->show();
    Rectangle_Remind->show();
    Timer_Remind->start();
}

void TStudyFrame::NotDisplayRemind()
{
    // With the timer stopped, no later tick can switch the label's visibility while the reminder
    // is off.
    Timer_Remind->stop();
    Rectangle_Remind->hide();
    Label_Remind->clear();
}

void TStudyFrame::Timer_RemindTimer()
{
    // The text blinks on its badge.
    Label_Remind->setVisible(!Label_Remind->isVisible());
}

// ---- the unit pages -----------------------------------------------------------------------------

void TStudyFrame::FreeUnitComponent()
{
    // The tiles are deleted at once, together with the buttons and lesson rows inside them. Code
    // that waits while holding a tile must keep it in a QPointer, which turns null here; a plain
    // pointer would dangle.
    qDeleteAll(FLessonDisplays);
    FLessonDisplays.clear();
}

void TStudyFrame::ClearUnitDisplay()
{
    FreeUnitComponent();
}

void TStudyFrame::DoUpdateLV_Units(int Page)
{
    // Both kinds of book share one builder; the flag chooses the bar widths, the homework box's
    // content and whether the word mode handler is connected.
    BuildUnitPage(Page, false);
}

void TStudyFrame::DoUpdateLv_WordUnits(int Page)
{
    BuildUnitPage(Page, true);
}

void TStudyFrame::BuildUnitPage(int Page, bool WordBook)
{
    const TStudyState& state = State();
    const TeduPack_Book* book = state.PackBook.get();
    const int units = static_cast<int>(book->Pack_Units().size());
    // Pages count from 1. The page is not checked here: one past the end leaves an empty column,
    // while the two page buttons test the range before they call.
    const int first = FirstUnitOfPage(Page);
    Label_CurrentUnitPage->setText(QString::number(Page));
    // The old tiles must go before new ones are appended, since a tile's place in FLessonDisplays
    // has to equal its position k on the page.
    FreeUnitComponent();
    QWidget* column = VertScrollBox_Unit->widget();
    // The second condition ends a last page early: with 12 units and five a page, the third page
    // starts at 10 and gets two tiles.
    for (int k = 0; k < UnitsPerPage && first + k < units; ++k) {
        const TeduPack_Unit& unit = *book->Pack_Units()[first + k];
        auto* tile = new TLessonDisplayFrame(column);
        tile->setObjectName(QStringLiteral("LessonDisplays") + QString::number(k));
        tile->SetUIArchive(FUIArchive);
        FLessonDisplays.append(tile);
        // The lesson area stays closed until the unit is clicked; UnitButtonMouseDown shows it for
        // the chosen tile alone.
        tile->Rectangle_LessonBack()->hide();
        tile->SetOnButtonMouseDown([this](QObject* S, Qt::MouseButton B, Qt::KeyboardModifiers M, qreal X, qreal Y) {
            UnitButtonMouseDown(S, B, M, X, Y);
        });
        tile->SetOnStudyModeUp([this](QObject* S, Qt::MouseButton B, Qt::KeyboardModifiers M, qreal X, qreal Y) {
            StudyModeButtonUp(S, B, M, X, Y);
        });
        const int barWidth = WordBook ? WordBarWidth : TextBarWidth;
        SetDesignRect(tile->Rectangle_Back(), {0, 0, barWidth, 42});
        SetDesignRect(tile->Label_Title(), {118, 0, WordBook ? WordTitleWidth : TextTitleWidth, 41});
        tile->Rectangle_WordFinishInfo()->hide();
        tile->Rectangle_UnitFinishFlag()->hide();
        tile->SetPosition(UnitX, TLessonDisplayFrame::DesignHeight * k);

        QPushButton* button = tile->CornerButton_Unit();
        button->setText(QStringLiteral("No.") + QString::number(first + k + 1));
        tile->Label_Title()->setText(unit.lessonName());
        tile->setToolTip(unit.lessonName());
        tile->SetLessonID(unit.lessonId());
        // Two numbers travel with the button: tag is the place on this page, tagFloat the place in
        // the book. When first is 5, the third tile has tag 2, tagFloat 7 and the caption No.8.
        // UnitButtonMouseDown reads both back.
        button->setProperty("tag", k);
        button->setProperty("tagFloat", first + k);
        QString hint = QStringLiteral("点击打开'") + button->text() + QStringLiteral("'");

        bool finished = true;
        QString words;
        // For anyone but a student the homework lookup is not made at all, so words stays empty
        // and no homework mark appears.
        const bool homework = IsStudent() && IsAssignmentUnit(state.AssignDetails, unit.lessonId(), &finished, &words);
        if (WordBook) {
            tile->SetOnWordModeUp([this](QObject* S, Qt::MouseButton B, Qt::KeyboardModifiers M, qreal X, qreal Y) {
                WordStudyModeButtonUp(S, B, M, X, Y);
            });
            // The word label carries the same two numbers as the button, because it is itself
            // passed as the sender when word study is opened automatically.
            tile->Label_Word()->setProperty("tag", k);
            tile->Label_Word()->setProperty("tagFloat", first + k);
            if (homework) {
                tile->Rectangle_WordFinishInfo()->show();
                tile->SetWordFinishContent(words);
                // The homework's id goes along as text. UnitButtonMouseDown turns it into
                // curAssignmentid; a button without this property, such as a text book's, yields 0
                // there.
                button->setProperty("tagString",
                                    QString::number(GetAssignmentIdBy(state.AssignDetails, unit.lessonId())));
            }
        } else if (homework) {
            // A text book unit counts its homework lessons in the same box as a word book
            // its words: a corner flag reading "未完成" beside "完成度100%" (the unit read
            // before the homework began) told the student two things at once.
            tile->Rectangle_WordFinishInfo()->show();
            tile->SetWordFinishContent(UnitHomeworkCount(state.AssignDetails, unit.lessonId()));
        }
        if (homework)
            hint += QStringLiteral("（有作业）");
        button->setToolTip(hint);
        tile->SetProgress(RoundHalfEven(unit.FinishPercent()), UnitFinishText(unit.FinishPercent()),
                          UnitAverageText(unit.AverageScore()));
        // Qt keeps a child hidden when it is created under a parent that is already visible, so
        // each tile has to be shown explicitly.
        tile->show();
    }
    Rectangle_UnitPageControl->raise();
}

void TStudyFrame::Button_UnitNexPageClick()
{
    const int pages = UnitPageCount(static_cast<int>(State().PackBook->Pack_Units().size()));
    bool number = false;
    const int current = Label_CurrentUnitPage->text().toInt(&number);
    // The current page is kept in the label's text alone. Text that is not a number counts as page
    // 1, so this button then goes to page 2; on the last page it does nothing.
    const int page = (number ? current : 1) + 1;
    if (page <= pages)
        BuildUnitPage(page, State().PackBook->bWordStudy());
}

void TStudyFrame::Button_UnitPreviousPageClick()
{
    bool number = false;
    const int current = Label_CurrentUnitPage->text().toInt(&number);
    // An unreadable label counts as page 1 here too, which gives 0 and leaves the page as it is.
    const int page = (number ? current : 1) - 1;
    if (page >= 1)
        BuildUnitPage(page, State().PackBook->bWordStudy());
}

void TStudyFrame::UnitProgressArrived(const TStudyMessage& Message, bool WordBook)
{
    TStudyState& state = State();
    TeduPack_Book* book = state.PackBook.get();
    const int units = static_cast<int>(book->Pack_Units().size());
    Label_TotalUnitPage->setText(QStringLiteral("/") + QString::number(UnitPageCount(units)));
    // Centred on the page for either kind of book: under a text book's narrower tiles it
    // stood left of the middle, while their homework counts reach the page's right side.
    QRect control = DesignRect(Rectangle_UnitPageControl);
    control.moveLeft(448);
    SetDesignRect(Rectangle_UnitPageControl, control);

    // Must come before BuildUnitPage in each branch below, because the tiles take their
    // percentages and averages from this same book.
    const TBookProgress progress = ApplyUnitProgress(book, Message.Json, WordBook);
    Label_FullBookFinishRate->setText(progress.FinishText);
    Label_FullBookAverageScore->setText(progress.AverageText);
    // QProgressBar ignores a value outside its range, so the number is brought into 0 to 100
    // first: 104 fills the bar where it would otherwise leave the old value standing.
    ProgressBar_FullBookFinishRate->setValue(std::clamp(progress.Bar, 0, 100));

    // When the student came here by jumping to a homework, the count is made for that one
    // assignment; otherwise it covers the whole of AssignDetails.
    const TUnFinished info = state.isAssignmentSkip
                                 ? GetUnFinishedInfo_Single(state.AssignDetails, state.LastAssignMent.get())
                                 : GetUnFinishedInfo(state.AssignDetails);
    // A word book shows no reminder.
    if (WordBook)
        NotDisplayRemind();
    // The index is the unit last clicked, so after studying the user lands on the page that holds
    // it. The home page sets it back to 0.
    const int lastPage = UnitPageOf(state.curselectUnitButtonIndex);
    // Without a homework jump nothing opens by itself: the reminder is set if needed and the page
    // is built.
    if (!state.isAssignmentSkip) {
        if (!WordBook && info.Count > 0)
            DisplayRemind(QStringLiteral("您有作业没有完成，请尽快完成"));
        BuildUnitPage(lastPage, WordBook);
        return;
    }
    if (state.bStop)
        return;
    // With several units left the page of the reported one is shown, but the choice of unit stays
    // with the student.
    if (info.Count > 1) {
        if (!WordBook)
            DisplayRemind(QStringLiteral("您有作业没有完成，请尽快完成"));
        BuildUnitPage(UnitPageOf(GetUnitLabelIndex(book, info.Id)), WordBook);
    } else if (info.Count == 1) {
        if (!WordBook)
            DisplayRemind(QStringLiteral("您有作业没有完成，请尽快完成"));
        // The stop flag may be set during this pause, so it is tested again before the page is
        // touched.
        Ports().Waiter->WaitTime(300, &state.bStop);
        if (state.bStop)
            return;
        // The book is fetched from State() again after the wait, not through the pointer taken
        // before it, since the loaded book may have changed in between.
        const int index = GetUnitLabelIndex(State().PackBook.get(), info.Id);
        BuildUnitPage(UnitPageOf(index), WordBook);
        // The one unit with homework opens by itself.
        const int pos = index % UnitsPerPage;
        if (pos < FLessonDisplays.size())
            UnitButtonMouseDown(FLessonDisplays[pos]->CornerButton_Unit(), Qt::LeftButton, Qt::NoModifier, 5, 5);
    } else {
        if (!WordBook)
            NotDisplayRemind();
        BuildUnitPage(lastPage, WordBook);
    }
}

void TStudyFrame::NotDisplayLesson(int UnitIndex)
{
    // UnitIndex is a position among the tiles on the page here, not a unit of the book; one
    // outside the page is ignored.
    if (UnitIndex >= 0 && UnitIndex < FLessonDisplays.size())
        FLessonDisplays[UnitIndex]->CloseLessonDisplay();
}

void TStudyFrame::UnitButtonMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal)
{
    TStudyState& state = State();
    // Cleared before any early return, so a click that fails does not leave the mark of a word
    // unit opened earlier.
    state.isAssignmentWordUnit = false;
    // No unit opens before the grading engine is ready; the user is asked to wait, and the
    // selection stays as it was.
    if (!FGradeEngine || !FGradeEngine->GetReady()) {
        Ports().ShowMessage(EngineNotReadyText);
        return;
    }
    if (!Sender)
        return;
    const int pos = Sender->property("tag").toInt();
    const int unitIndex = qRound(Sender->property("tagFloat").toDouble());
    try {
        const TeduPack_Book* book = state.PackBook.get();
        // Both numbers are checked, as they index different lists: pos the tiles of this page,
        // unitIndex the units of the book. The exception leads to the log entry and message below.
        if (pos < 0 || pos >= FLessonDisplays.size() || unitIndex < 0 ||
            unitIndex >= static_cast<int>(book->Pack_Units().size()))
            throw std::out_of_range("no such unit on the page");
        // The loop goes over the whole page, not just the clicked tile, so the previously chosen
        // unit loses its style, sides and lesson area in the same pass.
        for (int j = 0; j < FLessonDisplays.size(); ++j) {
            TLessonDisplayFrame* tile = FLessonDisplays[j];
            tile->SetArrayIndex(j);
            tile->SetisWordUnit(book->bWordStudy());
            SetStyleLookup(tile->CornerButton_Unit(),
                           j == pos ? QStringLiteral("CornerButtonCustom1_vxk") : QStringLiteral("CornerButtonCustom11_vxk"));
            tile->Rectangle_LessonBack()->setVisible(j == pos);
            tile->DisplaySides(j == pos);
        }
        bool number = false;
        // An absent tagString converts to an empty string, toLongLong fails and the id becomes 0,
        // so the id of an earlier homework does not stick to this unit.
        const qint64 assignment = Sender->property("tagString").toString().toLongLong(&number);
        state.curAssignmentid = number ? assignment : 0;
        const TeduPack_Unit& unit = *book->Pack_Units()[unitIndex];
        bool finished = true;
        QString words;
        if (IsStudent() && IsAssignmentUnit(state.AssignDetails, unit.lessonId(), &finished, &words) &&
            book->bWordStudy()) {
            FLessonDisplays[pos]->SetWordFinishContent(words);
            state.isAssignmentWordUnit = true;
        }
        // The clicked tile is closed as well; its lesson list or word modes are then opened afresh
        // just below.
        for (int j = 0; j < FLessonDisplays.size(); ++j)
            NotDisplayLesson(j);
        if (!book->bWordStudy())
            DisplayLesson(pos, unitIndex);
        else
            FLessonDisplays[pos]->DisplayWordStudyMode();
        // Stored as the place in the book, because UnitProgressArrived works out from it which
        // page to show again.
        state.curselectUnitButtonIndex = unitIndex;

        // The rest is the automatic path of a homework jump; an ordinary visit ends with the unit
        // open.
        if (!state.isAssignmentSkip)
            return;
        const TUnFinished info = GetLessonUnFinishedInfo_Single(state.AssignDetails, state.LastAssignMent.get(),
                                                                unit.lessonId());
        if (state.bStop)
            return;
        if (info.Count > 1) {
            DisplayRemind(QStringLiteral("您有作业没有完成，请尽快完成"));
        } else if (info.Count == 1) {
            DisplayRemind(QStringLiteral("只有一课没有完成作业，自动打开该作业"));
            const int lessonPos = GetLessonLabelIndex(book, unitIndex, info.Id);
            // A rebuilt page deletes its tiles during the wait, and the QPointer is what lets the
            // check below notice it.
            const QPointer<TLessonDisplayFrame> tile = FLessonDisplays[pos];
            Ports().Waiter->WaitTime(100, &state.bStop);
            // The page may have changed meanwhile: the lesson opens only where it still is.
            if (state.bStop || !tile)
                return;
            if (!book->bWordStudy()) {
                // A lesson position beyond the rows opens nothing and leaves just the unit open.
                if (lessonPos < tile->TextLesson().size())
                    LessonButtonMouseDown(tile->TextLesson()[lessonPos], Qt::LeftButton, Qt::NoModifier, 5, 5);
            } else {
                WordStudyModeButtonUp(tile->Label_Word(), Qt::LeftButton, Qt::NoModifier, 5, 5);
            }
        } else {
            NotDisplayRemind();
        }
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:UnitButtonMouseDown:UnitIndex:") + QString::number(unitIndex) +
                    QStringLiteral(" ") + QString::fromLocal8Bit(e.what()));
        Ports().ShowMessage(QStringLiteral("打开单元失败，请重试"));
    }
}

// ---- the lesson rows ----------------------------------------------------------------------------

void TStudyFrame::SetLessonFlag(TLessonDisplayFrame* Tile, int Index, qint64 LessonId)
{
    // The row's widgets must already be in the tile's lists at this index, so DisplayLesson
    // appends them before it calls this.
    QLabel* label = Tile->TextLesson()[Index];
    TStudyShape* flag = Tile->Rectangle_LessonFinishFlag()[Index];
    QLabel* flagText = Tile->Label_LessonFinishFlag()[Index];
    bool finished = true;
    const bool homework = IsStudent() && IsAssignmentLesson(State().AssignDetails, LessonId, &finished);
    // The row knows whether it carries homework; its hint says so to the user.
    label->setProperty("hasHomework", homework);
    label->setToolTip(homework ? QStringLiteral("（有作业）") : QString());
    flag->setVisible(homework);
    // The flag's text is left as it was when there is no homework, so a reader of the text must
    // also check that the flag is visible.
    if (!homework)
        return;
    flag->SetFill(finished ? FlagFinished : FlagUnfinished);
    flagText->setText(finished ? QStringLiteral("已完成") : QStringLiteral("未完成"));
}

void TStudyFrame::DisplayLesson(int Pos, int UnitIndex)
{
    if (Pos < 0 || Pos >= FLessonDisplays.size())
        return;
    TLessonDisplayFrame* tile = FLessonDisplays[Pos];
    tile->ShowLessonDisplay();
    tile->ClearLessonDisplay();
    // Declared outside the try so that the log in the catch can name the row that was being built
    // when it failed.
    int i = 0;
    try {
        const TeduPack_Book* book = State().PackBook.get();
        if (UnitIndex < 0 || UnitIndex >= static_cast<int>(book->Pack_Units().size()))
            throw std::out_of_range("no such unit");
        const auto& lessons = book->Pack_Units()[UnitIndex]->Pack_Lessons();
        QList<int> heights;
        // The size of heights before each append is the current lesson's index, so the measured
        // text has the same number as the text shown later. Heights are gathered first because the
        // layout takes the whole list at once.
        for (const auto& lesson : lessons)
            heights.append(TitleHeight(LessonRowText(static_cast<int>(heights.size()), lesson->lessonName())));
        const QList<TLessonRowPlace> places = LessonRowLayout(heights);
        QWidget* list = tile->LessonList();
        for (i = 0; i < static_cast<int>(lessons.size()); ++i) {
            const TeduPack_Lesson& lesson = *lessons[i];
            const TLessonRowPlace& place = places[i];
            // The row belongs to the list, and the label and flag belong to the row; deleting or
            // moving the row takes them along.
            auto* row = new TStudyShape(list);
            row->setObjectName(QStringLiteral("RectangleLesson") + QString::number(i));
            row->SetRadius(place.Radius);
            row->SetStroke(RowOutline);
            row->SetThickness(1);
            row->SetSides(sdAll);
            // The lesson's id is kept on the row so that LessonButtonMouseDown can refresh the
            // flags without going back to the book.
            row->setProperty("tag", lesson.lessonId());
            SetDesign(row, {0, place.Y, RowWidth, place.Height});
            auto* label = new QLabel(row);
            label->setObjectName(QStringLiteral("TextLesson") + QString::number(i));
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setStyleSheet(TextColour(Qt::black));
            QFont font = label->font();
            font.setFamily(ServiceFontFamily());
            label->setFont(font);
            label->setText(LessonRowText(i, lesson.lessonName()));
            label->setCursor(Qt::PointingHandCursor);
            SetDesign(label, {RowTitleX, 0, RowTitleWidth, place.Height}, RowFontPx);
            // These differ from the row's tag: the label holds the tile's position, the unit's
            // place in the book and, as text, the row number. LessonButtonMouseDown finds its
            // lesson from the first and the last.
            label->setProperty("tag", Pos);
            label->setProperty("tagFloat", UnitIndex);
            label->setProperty("tagString", QString::number(i));
            FClicks->OnPress(label, [this, label] { LessonButtonMouseDown(label, Qt::LeftButton, Qt::NoModifier, 5, 5); });
            FClicks->OnHover(label, [this, label](bool In) {
                if (In)
                    LessonButtonMouseEnter(label);
                else
                    LessonButtonMouseLeave(label);
            });
            auto* flag = new TStudyShape(row);
            flag->setObjectName(QStringLiteral("Rectangle_LessonFinishFlag") + QString::number(i));
            flag->SetRadius(place.Radius);
            flag->SetThickness(0);
            flag->SetSides(0);
            SetDesign(flag, {RowWidth - FlagWidth, 0, FlagWidth, place.Height});
            auto* flagText = new QLabel(flag);
            flagText->setObjectName(QStringLiteral("Label_LessonFinishFlag") + QString::number(i));
            flagText->setAlignment(Qt::AlignCenter);
            flagText->setStyleSheet(TextColour(Qt::white));
            QFont small = flagText->font();
            small.setFamily(ServiceFontFamily());
            flagText->setFont(small);
            SetDesign(flagText, {0, 0, FlagWidth, place.Height}, GlobalUseDirect2D ? 12 : 10);
            // The four lists grow together, one entry a row, so the same index finds the row, its
            // title, its flag and the flag's text.
            tile->RectangleLesson().append(row);
            tile->TextLesson().append(label);
            tile->Rectangle_LessonFinishFlag().append(flag);
            tile->Label_LessonFinishFlag().append(flagText);
            SetLessonFlag(tile, i, lesson.lessonId());
            label->raise();
            row->show();
        }
        // Called after the loop, when the rows have their places and the list's contents are
        // complete.
        tile->FitLessonList();
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error: DisplayLesson:UnitIndex:") + QString::number(UnitIndex) +
                    QStringLiteral(":LessonIndex:") + QString::number(i) + QStringLiteral(" ") +
                    QString::fromLocal8Bit(e.what()));
        Ports().ShowMessage(QStringLiteral("打开课失败，请重试"));
    }
}

void TStudyFrame::LessonButtonMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal)
{
    if (!Sender)
        return;
    TStudyState& state = State();
    const int pos = Sender->property("tag").toInt();
    bool number = false;
    // A missing or unreadable row number means the first lesson; a readable one outside the list
    // is refused below.
    int sel = Sender->property("tagString").toString().toInt(&number);
    if (!number)
        sel = 0;
    try {
        if (pos < 0 || pos >= FLessonDisplays.size())
            throw std::out_of_range("no such unit on the page");
        const QPointer<TLessonDisplayFrame> tile = FLessonDisplays[pos];
        if (sel < 0 || sel >= tile->TextLesson().size())
            throw std::out_of_range("no such lesson in the unit");
        state.isAssignment = Sender->property("hasHomework").toBool();
        // Every row first returns to the plain look, which clears the previous choice without
        // having to remember it. The flags are worked out again too, so homework finished
        // meanwhile shows as finished.
        for (int j = 0; j < tile->RectangleLesson().size(); ++j) {
            TStudyShape* row = tile->RectangleLesson()[j];
            row->SetSides(sdAll);
            row->SetThickness(1);
            row->SetFill(Qt::transparent);
            tile->TextLesson()[j]->setStyleSheet(TextColour(Qt::black));
            SetLessonFlag(tile, j, row->property("tag").toLongLong());
        }
        TStudyShape* chosen = tile->RectangleLesson()[sel];
        chosen->SetSides(0);
        chosen->SetThickness(0);
        chosen->SetFill(RowSelected);
        tile->SetShadowOn(chosen);
        tile->TextLesson()[sel]->setStyleSheet(TextColour(Qt::white));
        const QRect place = DesignRect(chosen);
        // The study modes start 2 units above the row's lower edge, so that they overlap it: a row
        // at y 50 with height 30 puts them at 78.
        tile->DisplayStudyMode(place.y() + place.height() - 2);
        state.curSelectLessonButtonIndex = sel;

        // A homework lesson not read yet starts whole-text reading by itself.
        const QString flag = tile->Label_LessonFinishFlag()[sel]->text();
        if (!state.isAssignmentSkip || !tile->Rectangle_LessonFinishFlag()[sel]->isVisibleTo(chosen) ||
            flag != QStringLiteral("未完成"))
            return;
        QLabel* part = tile->Label_Part();
        part->setStyleSheet(TextColour(RowSelected));
        // The highlighted mode stays visible for a moment before it starts. The page may be
        // rebuilt during the pause, hence the test of tile right after it.
        Ports().Waiter->WaitTime(300, &state.bStop);
        if (!tile)
            return;
        // A stop during the pause prevents the start, but the label still gets its black colour
        // back below.
        if (!state.bStop)
            StudyModeButtonUp(tile->Label_Part(), Qt::LeftButton, Qt::NoModifier, 5, 5);
        // Tested a second time, because starting the study mode may itself remove the tile.
        if (tile)
            tile->Label_Part()->setStyleSheet(TextColour(Qt::black));
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error: LessonButtonMouseDown:UnitIndex:") + QString::number(pos) +
                    QStringLiteral(":LessonIndex:") + QString::number(sel) + QStringLiteral("。") +
                    QString::fromLocal8Bit(e.what()));
        Ports().ShowMessage(QStringLiteral("打开课失败，请重试"));
    }
}

void TStudyFrame::LessonButtonMouseEnter(QObject* Sender)
{
    if (auto* label = qobject_cast<QWidget*>(Sender); label && label->parentWidget()) {
        QWidget* row = label->parentWidget();
        // The whole row slides, so the flag moves with the title. The shift is relative: x 0
        // becomes 10 and the leave handler brings it back to 0, so both must use the same distance
        // and come in pairs.
        SetDesignRect(row, DesignRect(row).translated(10, 0));
    }
}

void TStudyFrame::LessonButtonMouseLeave(QObject* Sender)
{
    if (auto* label = qobject_cast<QWidget*>(Sender); label && label->parentWidget()) {
        QWidget* row = label->parentWidget();
        SetDesignRect(row, DesignRect(row).translated(-10, 0));
    }
}
