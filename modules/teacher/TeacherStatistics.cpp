// The statistics page ("成绩统计": a class's online time, average, study count and
// finished homework over a period, twenty rows a page, exported as a summary or, after a
// 1157, per lesson), the homework score page ("查询成绩": the class's scores over a book,
// units or lessons chosen in the book chooser, fourteen rows a page), and the spreadsheet
// exports of these pages, of the homework results panel and of the exam results table.
// Every export writes through SheetWriter: a failure shows the failure text and leaves no
// partial file; a cancelled save dialog writes nothing.

#include "Clock.h"
#include "TeacherUnit.h"

#include <QDir>

#include "ComboUnit.h"
#include "ExamResultUnit.h"
#include "HomeworkResultUnit.h"
#include "HomeworkScoreUnit.h"
#include "ScaledLayout.h"
#include "SheetWriter.h"
#include "StudentScoreUnit.h"
#include "TeacherBooksUnit.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherText.h"
#include "TeacherWidgetKit.h"
#include "CheckListenSpeakUnit.h"
#include "CommonConst.h"
#include "tools.h"

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each of these two names serves as the page's object name, its key in FPages and the argument of
// PageVisible, so all three uses must keep the same string.
const QString StatisticsField = QStringLiteral("StudentScorePanel");
const QString ScoreField = QStringLiteral("HomeworkScorePanel");
const QString NoClassExport = QStringLiteral("没有选择班级，\r\n请选择班级后再导出。");
// The first days both pages show: the last week.
constexpr int DefaultDays = 7;

using TeacherPageKit::BySize;

using TeacherPageKit::FreeRows;

} // namespace

// ---- shared --------------------------------------------------------------------------------

QString TTeacherFrame::ChosenClassName() const
{
    // The name is looked up by combo position, which holds because both pages fill their combo
    // from ClassList in list order. Index -1, or an index past the end of a shorter new list,
    // gives an empty name.
    const int Index = MyComboBox ? MyComboBox->ItemIndex() : -1;
    return Index >= 0 && Index < ClassList.size() ? ClassList.at(Index).ClassName : QString();
}

bool TTeacherFrame::WriteSheet(const TCellGrid& Grid, const QString& Path, QWidget* Button)
{
    // The button stays hidden while the sheet is written and comes back on success and failure
    // alike. Button may be null, as it is when a detail reply arrives without a statistics page.
    if (Button)
        Button->hide();
    QString Error;
    const bool Ok = SheetWriter::Write(Grid, Path, &Error);
    if (Button)
        Button->show();
    if (!Ok) {
        // The log gets the writer's own error, while the user sees the fixed failure text.
        procSaveLog(QStringLiteral("error:TTeacherFrame export failed: ") + Error);
        ShowText(SheetWriter::FailedText);
    } else {
        ShowText(SheetWriter::SavedText + QDir::toNativeSeparators(Path));
    }
    return Ok;
}

// ---- the statistics page -------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareStudentScorePanel(const TPageEntry&)
{
    InitStudentScorePanel();
    return StudentScorePanel;
}

// The frame is built and wired once, then kept in StudentScorePanel and FPages. Everything after
// that block runs on each entry and puts the page back to its empty state: no class, the default
// period, no rows and no export.
void TTeacherFrame::InitStudentScorePanel()
{
    if (!StudentScorePanel) {
        auto* Page = new TStudentScoreFrame(Details);
        Page->setObjectName(StatisticsField);
        Page->setGeometry(Details->rect());
        Page->SetFontSize(BySize(16, 14));
        Page->SetSearchClick([this] { ConfirmClicked(); });
        Page->SetExportClick([this] { StudyCountExport(); });
        Page->SetExportName([this] { return QStringList{ChosenClassName(), QStringLiteral("学习统计")}; });
        // Paging sends no request. It moves the shared page number and draws again from
        // StudyCountInfoList, which holds the whole reply.
        Page->SetNextClick([this] {
            ++FPaging.CurPageCount;
            ShowStudyCount();
        });
        Page->SetPreClick([this] {
            --FPaging.CurPageCount;
            ShowStudyCount();
        });
        Page->SetStartChange([this] { StudyCountInputsChanged(); });
        Page->SetEndChange([this] { StudyCountInputsChanged(); });
        Page->hide();
        StudentScorePanel = Page;
        FPages.insert(StatisticsField, Page);
    }
    TStudentScoreFrame* Page = StudentScorePanel;
    TComboFrame* Combo = ClassCombo(Page, {120, 10, 200, 172});
    Combo->SetFontSize(BySize(12, 10));
    // The combo is emptied and refilled on each entry, since ClassList may have changed since the
    // last one. The order must stay that of ClassList because ChosenClassName uses the combo index
    // on it.
    Combo->Clear();
    Combo->SetItemIndex(-1);
    Combo->SetItemSelected([this](TComboFrame*) { StudentClassChange(); });
    for (const TClassInfo& C : std::as_const(ClassList))
        Combo->AddItem(C.ClassName);
    Combo->raise();
    const QDate Today = TClock::Today();
    // Going back DefaultDays from the 15th starts the period on the 8th, so both ends together
    // span eight calendar dates.
    Page->SetDates(Today.addDays(-DefaultDays), Today);
    Page->ConfirmSearch->setEnabled(false);
    Page->ExportExcel->hide();
    FreeStudyCountRows();
    StudyCountInfoList.clear();
    Page->SetPage(PageLabel(0, 0), false, false);
}

// Drops the row widgets but leaves StudyCountInfoList alone, so that turning a page can rebuild
// rows from it. Callers that want the data gone clear the list themselves.
void TTeacherFrame::FreeStudyCountRows()
{
    FreeRows(StudyCountList);
}

void TTeacherFrame::StudentClassChange()
{
    StudyCountInputsChanged();
}

void TTeacherFrame::StudyCountInputsChanged()
{
    // A new class or period needs a new search before anything is exported; the rows of
    // the old one go, and with them their page bar.
    if (!StudentScorePanel)
        return;
    FreeStudyCountRows();
    StudyCountInfoList.clear();
    // A search needs a class, and class id 0 counts as none chosen.
    StudentScorePanel->ConfirmSearch->setEnabled(ChosenClassId() != 0);
    StudentScorePanel->ExportExcel->hide();
    StudentScorePanel->SetPage(PageLabel(0, 0), false, false);
}

void TTeacherFrame::ConfirmClicked()
{
    if (!StudentScorePanel || ChosenClassId() == 0)
        return;
    // Disabled at once so that one search is not sent twice. ShowStudyCount, a refused reply or a
    // changed input enables it again.
    StudentScorePanel->ConfirmSearch->setEnabled(false);
    SendStudentScoreCount();
}

// Expects StudentScorePanel to exist, which ConfirmClicked has checked. The lock closed here is
// opened again by StudyCountReply.
void TTeacherFrame::SendStudentScoreCount()
{
    Send(ScorePages::StudyCountRequest(Uid(), ChosenClassId(), StudentScorePanel->Start(), StudentScorePanel->End()));
    SetCanChange(false);
}

void TTeacherFrame::StudyCountReply(const QJsonObject& Reply)
{
    // The lock opens before anything else, so the early returns below cannot leave the menu
    // blocked.
    SetCanChange(true);
    if (Refused(ScoreCode::StudyCountReply, Reply)) {
        // The same search may be tried again.
        if (StudentScorePanel)
            StudentScorePanel->ConfirmSearch->setEnabled(ChosenClassId() != 0);
        return;
    }
    // A reply that comes after the user has left the page is dropped. Going on would reset
    // FPaging, whose page number the score page also uses.
    if (!StudentScorePanel || !PageVisible(StatisticsField))
        return;
    StudyCountInfoList = StudyStatistics::ReadStudyCount(Reply);
    FPaging.CurPageCount = 1;
    ShowStudyCount();
}

// Draws the page that FPaging.CurPageCount names, replacing the rows on show. ResultPageOf gives
// the first record, the row count, the page label and the states of the two page buttons. A reply
// and both page buttons end here.
void TTeacherFrame::ShowStudyCount()
{
    if (!StudentScorePanel)
        return;
    TStudentScoreFrame* Page = StudentScorePanel;
    FreeStudyCountRows();
    const TResultPage Shown =
        ResultPageOf(int(StudyCountInfoList.size()), FPaging.CurPageCount, StudyStatistics::RowsPerPage);
    for (int n = 0; n < Shown.Count; ++n) {
        const TStudentStudyCountInfo& Info = StudyCountInfoList.at(Shown.First + n);
        auto* Row = new TStudyCountItemFrame(Page->ListRect);
        Row->setObjectName(QStringLiteral("StudyCount") + QString::number(n));
        SetDesignRect(Row, {5, n * TStudentScoreFrame::RowHeight + TStudentScoreFrame::RowTop,
                            TStudyCountItemFrame::DesignSize().width(), TStudentScoreFrame::RowHeight});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(14, 12));
        Row->SetMyHint(FServices.Hint);
        // Numbers run on across pages: when Shown.First is 20, the top row reads 21.
        Row->No->setText(QString::number(Shown.First + n + 1));
        Row->Account->setText(Info.Account);
        Row->TrueName->setText(Info.Name);
        Row->OnlineTime->setText(Info.TotalTime);
        Row->AvgScore->setText(ExportGrids::Number(Info.AvgScore) + QStringLiteral("分"));
        Row->StudyTimes->setText(QString::number(Info.TotalLesson));
        Row->FinishCount->setText(QString::number(Info.FinishCount));
        // Striping follows the position on the page and not the record number, so each page starts
        // with an unstriped row.
        Row->SetStripe(n % 2 == 1);
        Row->show();
        StudyCountList.append(Row);
    }
    Page->SetPage(Shown.Label, Shown.Pre, Shown.Next);
    Page->ConfirmSearch->setEnabled(ChosenClassId() != 0);
    Page->ExportExcel->show();
    StartRepaint();
}

// Writes the summary straight from the rows already loaded, or asks the server for the per-lesson
// data and leaves the writing to StudyDetailReply.
void TTeacherFrame::StudyCountExport()
{
    if (!StudentScorePanel)
        return;
    const QString ClassName = ChosenClassName();
    if (ChosenClassId() == 0) {
        ShowText(QStringLiteral("没有选择班级，\r\n请选择班级后再点击导出。"));
        return;
    }
    // Path and period are read before the question is put, so both kinds of export work from the
    // same values.
    const QString Path = StudentScorePanel->FExcelFile;
    const QDate Start = StudentScorePanel->Start();
    const QDate End = StudentScorePanel->End();
    // Without a message service the question cannot be asked and the summary is written.
    const bool Detail = FServices.Msg
        && FServices.Msg->MessageDialog(
               QStringLiteral("要输出详细统计信息吗？\r\n（详细统计信息每次只能查询起始日期后一个月内的数据）"),
               TMsgDlgButtons(mbYes) | mbNo)
            == mrYes;
    if (Detail) {
        // The sheet is written when the reply comes, for the month the request covers.
        FDetailExport = {ClassName, Path, Start, StudyStatistics::DetailEnd(Start, End)};
        Send(ScorePages::StudyDetailRequest(Uid(), ChosenClassId(), Start, End));
        SetCanChange(false);
        return;
    }
    WriteSheet(ExportGrids::StudySummary(ClassName, Start, End, StudyCountInfoList), Path, StudentScorePanel->ExportExcel);
}

void TTeacherFrame::StudyDetailReply(const QJsonObject& Reply)
{
    SetCanChange(true);
    if (Refused(ScoreCode::StudyDetailReply, Reply))
        return;
    // An empty path means no detail export is waiting, so there is nowhere to write the reply.
    if (FDetailExport.Path.isEmpty())
        return;
    ExportDetailStudyCount(Reply);
}

void TTeacherFrame::ExportDetailStudyCount(const QJsonObject& Reply)
{
    // Taking the record also clears it, so one request writes one sheet: a repeated reply finds an
    // empty path in StudyDetailReply and stops there. Name, path and period are those of the
    // moment of asking, whatever the page shows now.
    const TDetailExport Asked = std::exchange(FDetailExport, {});
    WriteSheet(ExportGrids::StudyDetail(Asked.ClassName, Asked.Start, Asked.End, Reply), Asked.Path,
               StudentScorePanel ? StudentScorePanel->ExportExcel : nullptr);
}

// ---- the homework score page ---------------------------------------------------------------

QWidget* TTeacherFrame::PrepareHomeworkScorePanel(const TPageEntry&)
{
    FreeSelectPanel();
    InitHomeworkScorePanel();
    return HomeworkScorePanel;
}

// Follows the same pattern as the statistics page: the frame is built once, and each entry clears
// the rows, the course, the class and the period. HomeworkResultInfoList is not cleared here, but
// the hidden export button and page bar keep the old results out of reach until a new search.
void TTeacherFrame::InitHomeworkScorePanel()
{
    if (!HomeworkScorePanel) {
        auto* Page = new THomeworkScoreFrame(Details);
        Page->setObjectName(ScoreField);
        Page->setGeometry(Details->rect());
        Page->SetButtonSize(BySize(16, 14));
        Page->SetFontSize(BySize(14, 12));
        Page->SetBookClick([this] { OwnBookClick(); });
        Page->SetQueryChange([this] { ScoreQueryChange(); });
        Page->SetConfirmClick([this] { ConfirmSearchClick(); });
        // The page number is shared with the statistics page. That works because each page's reply
        // handler sets it to 1 before drawing its first page.
        Page->SetNextClick([this] {
            ++FPaging.CurPageCount;
            ShowScoreResult();
        });
        Page->SetPreClick([this] {
            --FPaging.CurPageCount;
            ShowScoreResult();
        });
        Page->SetExportClick([this] { ScoreExportExcel(); });
        Page->SetExportName([this] { return QStringList{ChosenClassName(), QStringLiteral("作业成绩")}; });
        Page->hide();
        HomeworkScorePanel = Page;
        FPages.insert(ScoreField, Page);
    }
    THomeworkScoreFrame* Page = HomeworkScorePanel;
    Page->ExportExcel->hide();
    Page->ConfirmSearch->setEnabled(false);
    const QDate Today = TClock::Today();
    Page->SetDates(Today.addDays(-DefaultDays), Today);
    FreeScoreRows();
    Page->SetPage(PageLabel(0, 0), false, false);
    Page->ListPage->hide();
    Page->ClassCombo->hide();
    Page->ClassCombo->setEnabled(true);
    // The course and the lines that describe it are reset together. ScoreCheckSend tests both, so
    // they must not drift apart.
    FScoreCourse = {};
    Page->SetSelectedLines({});
    Page->SelectedBook->setEnabled(true);
    TComboFrame* Combo = ClassCombo(Page, {104, 6, 200, 172});
    Combo->SetFontSize(BySize(12, 10));
    Combo->Clear();
    Combo->SetItemIndex(-1);
    Combo->SetItemSelected([this](TComboFrame*) { ScoreClassChange(); });
    for (const TClassInfo& C : std::as_const(ClassList))
        Combo->AddItem(C.ClassName);
    Combo->raise();
}

bool TTeacherFrame::ScorePageChoosing() const
{
    return HomeworkScorePanel && PageVisible(ScoreField);
}

bool TTeacherFrame::ScoreByBook() const
{
    // ScorePageChoosing is tested first, which keeps Query from being called on a page not yet
    // built.
    return ScorePageChoosing() && HomeworkScorePanel->Query() == sqBook;
}

void TTeacherFrame::FreeScoreRows()
{
    FreeRows(ScoreResultList);
}

// The search opens when three things are there: a course, the lines that show it and a class. It
// is called after a change of class or course and after a refused reply.
void TTeacherFrame::ScoreCheckSend()
{
    if (!HomeworkScorePanel)
        return;
    HomeworkScorePanel->ConfirmSearch->setEnabled(!FScoreCourse.Empty() && HomeworkScorePanel->HasSelectedLines()
                                                  && ChosenClassId() != 0);
}

// Choosing a class clears the old results, then locks the page and asks for the class's members.
// ScorePageMembers undoes the lock.
void TTeacherFrame::ScoreClassChange()
{
    if (!HomeworkScorePanel || !MyComboBox)
        return;
    ScoreCheckSend();
    CurClassIndex = MyComboBox->ItemIndex();
    // Results of another class would be exported under this class's name: they go.
    FreeScoreRows();
    // Clearing the rows alone would not be enough, since the export reads this list and not the
    // widgets.
    HomeworkResultInfoList.clear();
    HomeworkScorePanel->ExportExcel->hide();
    HomeworkScorePanel->SetPage(PageLabel(0, 0), false, false);
    HomeworkScorePanel->ListPage->hide();
    const qint64 ClassId = ChosenClassId();
    // With no class no request goes out, so no reply would come to open the lock. It is opened
    // here instead.
    if (ClassId == 0) {
        SetCanChange(true);
        return;
    }
    // The members name the result rows; the chooser waits for them.
    HomeworkScorePanel->ClassCombo->setEnabled(false);
    // The combo is disabled as well, so the class cannot change while its members are on their
    // way.
    MyComboBox->setEnabled(false);
    SetCanChange(false);
    SendClassMemberInfos(ClassId);
}

// Reverses the disabling done in ScoreClassChange. It leaves the search button alone, as
// ScoreCheckSend has already set that.
void TTeacherFrame::ScorePageMembers()
{
    if (!HomeworkScorePanel)
        return;
    HomeworkScorePanel->ClassCombo->setEnabled(true);
    if (MyComboBox)
        MyComboBox->setEnabled(true);
    SetCanChange(true);
}

// The ticked ids belong to the kind of query they were chosen under, so a switch between book,
// units and lessons drops the course. Search stays off until the chooser is confirmed again.
void TTeacherFrame::ScoreQueryChange()
{
    if (!HomeworkScorePanel)
        return;
    FScoreCourse = {};
    HomeworkScorePanel->SetSelectedLines({});
    HomeworkScorePanel->ConfirmSearch->setEnabled(false);
}

void TTeacherFrame::ScoreBookConfirmed()
{
    // The chooser's "确定" on the score page: the book, and the ticked units or lessons of
    // the view open, become the course searched.
    if (!HomeworkScorePanel || !HomeworkSelectPanel)
        return;
    THomeworkScoreFrame* Page = HomeworkScorePanel;
    HideChooser();
    FreeScoreRows();
    Page->ExportExcel->hide();
    Page->SelectedBook->setEnabled(true);
    ScorePages::TScoreCourse Course;
    Course.Query = Page->Query();
    Course.Book = {FBooks.BookName(false, FBooks.SelectedBook), FBooks.SelectedBook};
    // A search by book needs just the book. The other kinds also take the open unit, if there is
    // one, and the ticked rows.
    if (Course.Query != sqBook) {
        // A negative SelectedUnit means no unit is open, and Course.Unit then keeps its default
        // value.
        if (FBooks.SelectedUnit >= 0)
            for (const TBookInfo& U : FBooks.Units(false, FBooks.SelectedBook))
                if (U.ID == FBooks.SelectedUnit)
                    Course.Unit = U;
        for (TBookInfoItemFrame* Row : std::as_const(OwnBooksList))
            if (Row->Selected())
                Course.Ticked.append({Row->Text(), Row->ID()});
    }
    // Must be stored before ScoreCheckSend runs, which reads FScoreCourse and the lines set below.
    // An empty course shows no lines, so the search stays off.
    FScoreCourse = Course;
    Page->SetSelectedLines(Course.Empty() ? QStringList() : Course.MemoLines());
    ScoreCheckSend();
}

void TTeacherFrame::ConfirmSearchClick()
{
    // FCanChange is false while a reply is awaited, and clicks in that time are ignored.
    if (!HomeworkScorePanel || !FCanChange)
        return;
    if (MyComboBox)
        MyComboBox->ScrollUp();
    const int Index = MyComboBox ? MyComboBox->ItemIndex() : -1;
    // The index is checked against ClassList before it is used, because the request takes the
    // class id from that list directly.
    if (Index < 0 || Index >= ClassList.size()) {
        ShowText(QStringLiteral("所选班级有错误，请重新选择。"));
        return;
    }
    if (FScoreCourse.Empty())
        return;
    // Off until the reply: a refusal enables it again through ScoreCheckSend, while a success asks
    // for a new course first.
    HomeworkScorePanel->ConfirmSearch->setEnabled(false);
    Send(ScorePages::CourseScoresRequest(Uid(), ClassList.at(Index).ClassID, HomeworkScorePanel->Start(),
                                         HomeworkScorePanel->End(), FScoreCourse.Query, FScoreCourse.Ids()));
    SetCanChange(false);
    FreeSelectPanel();
}

void TTeacherFrame::ScoreResultsReply(const QJsonObject& Reply)
{
    SetCanChange(true);
    if (Refused(TeacherCode::HomeworkScoresReply, Reply)) {
        // The course stays chosen: the same search may be tried again.
        ScoreCheckSend();
        return;
    }
    // The reply is read against the members of the chosen class, which is why ScoreClassChange
    // fetched them beforehand.
    HomeworkResultInfoList = ReadHomeworkResults(Reply, ClassMemberInfosList.Members(ChosenClassId()));
    FPaging.CurPageCount = 1;
    ShowScoreResult();
    // A new search needs a new course choice.
    FScoreCourse = {};
    HomeworkScorePanel->SetSelectedLines({});
    HomeworkScorePanel->ConfirmSearch->setEnabled(false);
    HomeworkScorePanel->ExportExcel->show();
}

// Draws one page of HomeworkResultInfoList in the manner of ShowStudyCount. It serves a new reply
// and both page buttons.
void TTeacherFrame::ShowScoreResult()
{
    if (!HomeworkScorePanel)
        return;
    THomeworkScoreFrame* Page = HomeworkScorePanel;
    FreeScoreRows();
    const TResultPage Shown =
        ResultPageOf(int(HomeworkResultInfoList.size()), FPaging.CurPageCount, ScoreResultRowsPerPage);
    // The first result decides the caption for the whole list. The empty test must come first,
    // because first() may not be called on an empty list.
    Page->SetWordCaption(!HomeworkResultInfoList.isEmpty() && !HomeworkResultInfoList.first().FinishWords.isEmpty());
    for (int n = 0; n < Shown.Count; ++n) {
        const THomeworkResultInfo& Info = HomeworkResultInfoList.at(Shown.First + n);
        auto* Row = new THomeworkResultItemFrame(Page->RowsParent);
        Row->setObjectName(QStringLiteral("ScoreResult") + QString::number(n));
        // The extra 1 in the row step leaves a gap of one design unit between neighbouring rows.
        SetDesignRect(Row, {0, (THomeworkScoreFrame::RowHeight + 1) * n + THomeworkScoreFrame::RowTop,
                            THomeworkResultItemFrame::DesignSize().width(), THomeworkScoreFrame::RowHeight});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(12, 10));
        Row->SetMyHint(FServices.Hint);
        Row->SetID(Info.UserID);
        Row->SetRow(HomeworkResultRow(Info, Shown.First + n + 1, false));
        Row->SetBackgroundShowed(n % 2 == 0);
        Row->SetCanPlay(false);
        Row->show();
        ScoreResultList.append(Row);
    }
    Page->SetPage(Shown.Label, Shown.Pre, Shown.Next);
    // The page bar was hidden on entry and on a change of class, so it has to be shown again with
    // the results.
    Page->ListPage->show();
    StartRepaint();
}

// ---- the exports of the result panels ------------------------------------------------------

void TTeacherFrame::ScoreExportExcel()
{
    if (!HomeworkScorePanel)
        return;
    if (ChosenClassId() == 0) {
        ShowText(NoClassExport);
        return;
    }
    // The sheet holds the whole result list, not just the page on show.
    WriteSheet(ExportGrids::HomeworkResults(ChosenClassName(), HomeworkResultInfoList), HomeworkScorePanel->FExcelFile,
               HomeworkScorePanel->ExportExcel);
}

void TTeacherFrame::HomeworkResultExport()
{
    if (ChosenClassId() == 0) {
        ShowText(NoClassExport);
        return;
    }
    // The score page fills the same HomeworkResultInfoList. With the results panel hidden, the
    // list may hold that page's scores, so nothing is exported under a homework title.
    if (!HomeworkResultPanel || HomeworkResultPanel->isHidden())
        return;
    // The results of one homework: the sheet names it.
    WriteSheet(ExportGrids::HomeworkResults(ChosenClassName(), HomeworkResultInfoList, QLocale::system(), FHomeworkTitle),
               HomeworkResultPanel->FExcelFile, HomeworkResultPanel->ExportExcel);
}

void TTeacherFrame::ExamResultExport()
{
    if (ChosenClassId() == 0) {
        ShowText(QStringLiteral("没有选择班级，\r\n请返回选择班级后再导出"));
        return;
    }
    if (!ExamResultPanel)
        return;
    // The kind of exam comes from the check panel, and a missing panel falls back to cetSpeak.
    const TCheckExamType Kind = CheckListenSpeakPanel ? CheckListenSpeakPanel->CheckExamType() : cetSpeak;
    WriteSheet(ExportGrids::ExamResults(ChosenClassName(), Kind, ClassExamResultList, QLocale::system(), FExamTitle),
               ExamResultPanel->FExcelFile,
               ExamResultPanel->ExportExcel);
}
