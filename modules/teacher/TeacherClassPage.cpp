// The class page: its four tabs (members paged 20 at a time, the class's score curve,
// its ranking paged 23 at a time, its name and description), the member details dialog
// (one student's scores of a type, all pages fetched before any is shown, or the
// student's curve), and the member settings dialog (a password reset, or students out of
// a study group). The one chart moves between the curve tab and the details dialog.

#include "Clock.h"
#include "TeacherUnit.h"

#include "CurveUnit.h"
#include "JsonValues.h"
#include "ManageGroupUnit.h"
#include "MemberDetailsUnit.h"
#include "ScaledLayout.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherRequests.h"
#include "TeacherText.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {
constexpr int MenuWidth = 179;
// Where the chart goes: the curve tab's area, and the details dialog's list.
const QRect CurveOnPage(5, 50, 805, 470);
const QRect CurveInDialog(5, 5, 770, 360);
} // namespace

// ---- the page -------------------------------------------------------------------------------

void TTeacherFrame::CreateManageGroupFrame()
{
    // Made when a class is first opened (the class list asks for it before that, when
    // there is nothing to show on it yet).
    if (ManageGroupPanel || CurClassIndex < 0)
        return;
    auto* page = new TManageGroupFrame(Details);
    page->setObjectName(QLatin1String(ClassPageField));
    page->setGeometry(Details->rect());
    page->hide();
    page->SetPanelClicked([this] { ManagePanelClick(); });
    page->SetNextPageClick([this] { GroupMemberNextPage(); });
    page->SetPrePageClick([this] { GroupMemberPrePage(); });
    page->SetMemberDetailsClick([this] { MemberDetailsClicked(); });
    page->SetResetPasswordClicked([this] { MemberResetPassword(); });
    page->SetScoreCurveClicked([this] { GroupScoreCurveClickSearch(); });
    page->SetChangeClassInfoClick([this] { ChangeClassInfoClicked(); });
    ManageGroupPanel = page;
    FPages.insert(QLatin1String(ClassPageField), page);
}

void TTeacherFrame::LoadManageGroupUI()
{
    if (!ManageGroupPanel)
        return;
    ManageGroupPanel->MemberDetails->setEnabled(false);
    ManageGroupPanel->ResetPassword->setEnabled(false);
    ManageGroupPanel->SetInfoHeading(CurClassInfo.ClassType);
    // The opening repaints once its members are on the page.
    FOpeningClassPage = true;
    ManageGroupPanel->InitSelected();
    FOpeningClassPage = false;
}

void TTeacherFrame::ClassPageMembers()
{
    if (ManageGroupPanel && ManageGroupPanel->SelectedPanel() == 1)
        CreateMemberList();
    SetCanChange(true);
    StartRepaint();
}

TCurveFrame* TTeacherFrame::Curve()
{
    if (!CurvePanel)
        CurvePanel = new TCurveFrame(nullptr);
    return CurvePanel;
}

void TTeacherFrame::ManagePanelClick()
{
    if (!ManageGroupPanel)
        return;
    TManageGroupFrame* page = ManageGroupPanel;
    page->MemberDetails->setEnabled(false);
    switch (page->SelectedPanel()) {
    case 1:
        Curve()->PlaceOn(nullptr, {});
        CreateMemberList();
        break;
    case 2:
        GroupScoreCurveClickSearch();
        break;
    case 3:
        Curve()->PlaceOn(nullptr, {});
        FreeMemberRows();
        SendTeacherClassTop10();
        break;
    default:
        Curve()->PlaceOn(nullptr, {});
        FillClassInfo();
        break;
    }
    if (!FOpeningClassPage)
        StartRepaint();
}

void TTeacherFrame::FillClassInfo()
{
    if (!ManageGroupPanel)
        return;
    ManageGroupPanel->SetInfoHeading(CurClassInfo.ClassType);
    ManageGroupPanel->ChangeClassName->setText(CurClassInfo.ClassName);
    ManageGroupPanel->ClassSummary->setPlainText(LocalText(CurClassInfo.ClassDescript));
}

// ---- members ------------------------------------------------------------------------------------

void TTeacherFrame::FreeMemberRows()
{
    for (TGroupMemberFrame* row : GroupMemberList)
        delete row;
    GroupMemberList.clear();
    for (TTop10ItemFrame* row : ClassTop10List)
        delete row;
    ClassTop10List.clear();
}

void TTeacherFrame::CreateMemberList()
{
    FreeMemberRows();
    if (!ManageGroupPanel)
        return;
    TManageGroupFrame* page = ManageGroupPanel;
    const QList<TStudentInfo>* members = ClassMemberInfosList.Members(CurClassInfo.ClassID);
    if (!members) {
        page->MemberListPage->setText(PageLabel(0, 0));
        page->MemberListNext->hide();
        page->MemberListPre->hide();
        return;
    }
    FPaging.CurPageCount = 1;
    BuildMemberRows(1);
}

void TTeacherFrame::BuildMemberRows(int Page)
{
    TManageGroupFrame* page = ManageGroupPanel;
    for (TGroupMemberFrame* row : GroupMemberList)
        delete row;
    GroupMemberList.clear();
    const QList<TStudentInfo>* members = ClassMemberInfosList.Members(CurClassInfo.ClassID);
    const QList<TStudentInfo> none;
    const QList<TStudentInfo>& list = members ? *members : none;
    const TListPage p = MemberPage(int(list.size()), Page);
    CurPageStart = p.First + 1;
    FPaging.CurPageCount = Page;
    const int height = TGroupMemberFrame::DesignSize().height();
    for (int i = 0; i < p.Rows; ++i) {
        const TStudentInfo& m = list.at(p.First + i);
        auto* row = new TGroupMemberFrame(page->MemberListRect);
        row->setObjectName(QStringLiteral("MemberList") + QString::number(i));
        SetDesignRect(row, {5, (height + 5) * i + 30, 805, height});
        row->SetOrder(CurPageStart + i);
        row->SetAccountName(m.Account);
        row->SetTrueName(m.TrueName);
        row->SetUID(m.ID);
        row->SetStripe(i % 2 == 0);
        SetFamilyAll(row, TeacherFontFamily());
        row->SetItemClicked([this](TGroupMemberFrame*) { GroupMemberClick(); });
        row->show();
        GroupMemberList.append(row);
    }
    page->MemberListNext->setVisible(p.Next);
    page->MemberListPre->setVisible(p.Pre);
    page->MemberListPage->setText(p.Label);
    // A page change forgets the choice.
    page->MemberDetails->setEnabled(false);
    page->ResetPassword->setEnabled(false);
}

QList<TGroupMemberFrame*> TTeacherFrame::SelectedMemberRows() const
{
    QList<TGroupMemberFrame*> rows;
    for (TGroupMemberFrame* row : GroupMemberList)
        if (row->Selected())
            rows.append(row);
    return rows;
}

void TTeacherFrame::GroupMemberClick()
{
    const TMemberButtons b = MemberButtons(int(SelectedMemberRows().size()));
    ManageGroupPanel->MemberDetails->setEnabled(b.Details);
    ManageGroupPanel->ResetPassword->setEnabled(b.Settings);
}

void TTeacherFrame::GroupMemberNextPage()
{
    if (!ManageGroupPanel)
        return;
    if (ManageGroupPanel->SelectedPanel() == 3) {
        ++FPaging.CurPageCount;
        ShowClassTop10();
        return;
    }
    BuildMemberRows(FPaging.CurPageCount + 1);
    StartRepaint();
}

void TTeacherFrame::GroupMemberPrePage()
{
    if (!ManageGroupPanel)
        return;
    if (ManageGroupPanel->SelectedPanel() == 3) {
        FPaging.CurPageCount = std::max(1, FPaging.CurPageCount - 1);
        ShowClassTop10();
        return;
    }
    BuildMemberRows(std::max(1, FPaging.CurPageCount - 1));
    StartRepaint();
}

// ---- the ranking -------------------------------------------------------------------------------

void TTeacherFrame::SendTeacherClassTop10()
{
    Send(ClassRankRequest(Uid(), CurClassInfo.ClassID));
}

void TTeacherFrame::ClassRankReply(const QJsonObject& Reply)
{
    if (Refused(ClassPageCode::ClassRankReply, Reply))
        return;
    // A ranking of another class, or one come after the teacher left the tab, is not shown.
    if (!PageVisible(QLatin1String(ClassPageField)) || ManageGroupPanel->SelectedPanel() != 3
        || JsonInt64(Reply, TeacherKey::ClassesId, CurClassInfo.ClassID) != CurClassInfo.ClassID)
        return;
    ClassTop10InfoList = ReadRanking(Reply, ClassMemberInfosList.Members(CurClassInfo.ClassID));
    FPaging.CurPageCount = 1;
    ShowClassTop10();
}

void TTeacherFrame::ShowClassTop10()
{
    TManageGroupFrame* page = ManageGroupPanel;
    for (TTop10ItemFrame* row : ClassTop10List)
        delete row;
    ClassTop10List.clear();
    const TListPage p = ListPage(int(ClassTop10InfoList.size()), FPaging.CurPageCount, ClassPageSize::Ranking);
    const int height = TTop10ItemFrame::DesignSize().height();
    for (int i = 0; i < p.Rows; ++i) {
        const TClassTop10Info& r = ClassTop10InfoList.at(p.First + i);
        auto* row = new TTop10ItemFrame(page->Top10Rect);
        row->setObjectName(QStringLiteral("Top10List") + QString::number(i));
        SetDesignRect(row, {5, (height + 2) * i + 30, 805, height});
        row->No->setText(r.No);
        row->Account->setText(r.Account);
        row->StudentName->setText(r.Name);
        row->SetMyHint(FServices.Hint);
        row->Score->setText(r.Score);
        row->Level->setText(r.Level);
        row->Honor->setText(r.Honor);
        row->SetStripe(i % 2 == 0);
        SetFamilyAll(row, TeacherFontFamily());
        row->show();
        ClassTop10List.append(row);
    }
    page->MemberListNext->setVisible(p.Next);
    page->MemberListPre->setVisible(p.Pre);
    page->MemberListPage->setText(p.Label);
    StartRepaint();
}

// ---- the curve -------------------------------------------------------------------------------------

void TTeacherFrame::SendTeacherClassCurveData()
{
    Send(ClassCurveRequest(Uid(), CurClassInfo.ClassID, ManageGroupPanel->StartDate->date(),
                           ManageGroupPanel->EndDate->date()));
}

void TTeacherFrame::GroupScoreCurveClickSearch()
{
    if (!ManageGroupPanel)
        return;
    ManageGroupPanel->SearchButton->setEnabled(false);
    SendTeacherClassCurveData();
}

void TTeacherFrame::ScoreCurveReply(const QJsonObject& Reply)
{
    const bool onTab = PageVisible(QLatin1String(ClassPageField)) && ManageGroupPanel->SelectedPanel() == 2;
    if (Refused(ClassPageCode::ScoreCurveReply, Reply)) {
        if (onTab)
            ManageGroupPanel->SearchButton->setEnabled(true);
        else if (MemberDetailsPanel)
            MemberDetailsPanel->SearchButton->setEnabled(true);
        return;
    }
    const QList<TCurvePoint> points = CurvePoints(Reply.value(ServerKey::Items).toArray());
    // The bottom axis runs over the range asked for, as the page or the dialog holds it.
    if (onTab)
        Curve()->SetPoints(points, ManageGroupPanel->StartDate->date(), ManageGroupPanel->EndDate->date());
    else if (MemberDetailsPanel)
        Curve()->SetPoints(points, MemberDetailsPanel->StartDate->date(), MemberDetailsPanel->EndDate->date());
    else
        Curve()->SetPoints(points);
    if (points.isEmpty())
        ShowText(QStringLiteral("搜索时间段内没有查到信息"));
    if (onTab) {
        Curve()->PlaceOn(ManageGroupPanel->ScoreCurveRect, CurveOnPage);
        ManageGroupPanel->SearchButton->setEnabled(true);
    } else if (MemberDetailsPanel) {
        Curve()->PlaceOn(MemberDetailsPanel->ListRect, CurveInDialog);
        MemberDetailsPanel->SearchButton->setEnabled(true);
    }
    StartRepaint();
}

// ---- the information form -----------------------------------------------------------------------

void TTeacherFrame::ChangeClassInfoClicked()
{
    if (!ManageGroupPanel || CurClassInfo.ClassID <= 0)
        return;
    Send(SaveClassRequest(Uid(), CurClassInfo, ManageGroupPanel->ChangeClassName->text(),
                          ManageGroupPanel->ClassSummary->toPlainText()));
    ManageGroupPanel->ConfirmChangeInfos->setEnabled(false);
    // The menu forgets its highlighted entry: the new class list chooses it again.
    FSelection.SetLastidx(-1);
}

// ---- the member details dialog ----------------------------------------------------------------------

void TTeacherFrame::ShowCover(QWidget* Dialog, const QSize& Size)
{
    SetCanChange(false);
    WaitAni->SetRunning(false);
    WaitAni->hide();
    // Over the middle of the page area.
    SetDesignRect(Dialog, {MenuWidth + (845 - Size.width()) / 2, (DesignSize().height() - Size.height()) / 2,
                           Size.width(), Size.height()});
    Dialog->show();
    Dialog->raise();
}

void TTeacherFrame::MemberDetailsClicked()
{
    if (MemberDetailsPanel || !ManageGroupPanel)
        return;
    auto* dialog = new TMemberDetailsFrame(DisableRect);
    dialog->setObjectName(QStringLiteral("MemberDetailsPanel"));
    dialog->SetCloseClick([this] { MemberDetailsClickClose(); });
    dialog->SetSearchClick([this] { MemberDetailsClickSearch(); });
    dialog->ClassName->setText(CurClassInfo.ClassName);
    int chosen = -1;
    for (int i = 0; i < GroupMemberList.size(); ++i) {
        dialog->StudentsCombo->addItem(GroupMemberList.at(i)->GetTrueName());
        if (chosen < 0 && GroupMemberList.at(i)->Selected())
            chosen = i;
    }
    dialog->StudentsCombo->setCurrentIndex(chosen);
    const QDate today = TClock::Today();
    dialog->StartDate->setDate(today.addYears(-1));
    dialog->EndDate->setDate(today);
    {
        const QSignalBlocker quiet(dialog->StudyTypeCombo);
        dialog->StudyTypeCombo->addItems({QStringLiteral("单词"), QStringLiteral("短文朗读"), QStringLiteral("短文复诵")});
        // The box shows the type the query starts with: 单词.
        dialog->StudyTypeCombo->setCurrentIndex(StudyTypeIndex(dialog->StudyType()));
    }
    StudentDetailStudyList.clear();
    MemberDetailsPanel = dialog;
    ShowCover(dialog, TMemberDetailsFrame::DesignSize());
    StartRepaint();
}

void TTeacherFrame::MemberDetailsClickSearch()
{
    TMemberDetailsFrame* dialog = MemberDetailsPanel;
    if (!dialog)
        return;
    const int index = dialog->StudentsCombo->currentIndex();
    // The student is the member row at the combo's place on the page on show.
    if (index < 0 || index >= GroupMemberList.size()) {
        ShowText(QStringLiteral("没有选择学生，\r\n请选择学生后再查询。"));
        return;
    }
    DetailStudentId = GroupMemberList.at(index)->UID();
    dialog->ListRectTopRect->show();
    dialog->SearchButton->setEnabled(false);
    for (TStudentDetailsFrame* row : StudentDetailsList)
        delete row;
    StudentDetailsList.clear();
    if (dialog->SearchScore->isChecked()) {
        Curve()->PlaceOn(nullptr, {});
        StudentDetailStudyList.clear();
        FPaging.Start(ClassPageSize::Scores);
        SendSingleScore();
    } else {
        dialog->ListRectTopRect->hide();
        Send(StudentCurveRequest(Uid(), DetailStudentId, dialog->StartDate->date(), dialog->EndDate->date()));
    }
}

void TTeacherFrame::SendSingleScore()
{
    TMemberDetailsFrame* dialog = MemberDetailsPanel;
    if (!dialog)
        return;
    Send(StudyScoreRequest(Uid(), DetailStudentId, dialog->StartDate->date(), dialog->EndDate->date(),
                           dialog->StudyType(), FPaging.PageCount, FPaging.PerPageNumbers));
}

void TTeacherFrame::StudyScoreReply(const QJsonObject& Reply)
{
    TMemberDetailsFrame* dialog = MemberDetailsPanel;
    if (Refused(ClassPageCode::StudyScoreReply, Reply)) {
        if (dialog)
            dialog->SearchButton->setEnabled(true);
        return;
    }
    if (!dialog)
        return;
    const QList<TStudentDetailInfo> page = ReadStudyScores(Reply, dialog->StudyType());
    StudentDetailStudyList += page;
    if (StudentDetailStudyList.isEmpty()) {
        ShowText(QStringLiteral("没有查询到记录。"));
        dialog->SearchButton->setEnabled(true);
        return;
    }
    // Every page is fetched before anything is shown.
    if (FPaging.NextPage(int(page.size()))) {
        SendSingleScore();
        return;
    }
    ShowSingleScore();
    dialog->SearchButton->setEnabled(true);
}

void TTeacherFrame::ShowSingleScore()
{
    TMemberDetailsFrame* dialog = MemberDetailsPanel;
    QWidget* content = dialog->ItemsContent();
    content->setUpdatesEnabled(false);
    const int height = TStudentDetailsFrame::DesignSize().height();
    for (int i = 0; i < StudentDetailStudyList.size(); ++i) {
        const TStudentDetailInfo& r = StudentDetailStudyList.at(i);
        auto* row = new TStudentDetailsFrame(content);
        row->setObjectName(QStringLiteral("StudentDetails") + QString::number(i));
        SetDesignRect(row, {0, i * height, 750, height});
        row->Label1->setText(r.BookName);
        row->Label2->setText(r.LessonName);
        row->SetMyHint(FServices.Hint);
        row->Label3->setText(r.Score);
        row->Label4->setText(r.LastStudy);
        row->SetStripe(i % 2 == 0);
        SetFamilyAll(row, TeacherFontFamily());
        row->show();
        StudentDetailsList.append(row);
    }
    dialog->SetRowCount(int(StudentDetailStudyList.size()));
    content->setUpdatesEnabled(true);
    StartRepaint();
}

void TTeacherFrame::MemberDetailsClickClose()
{
    Curve()->PlaceOn(nullptr, {});
    for (TStudentDetailsFrame* row : StudentDetailsList)
        delete row;
    StudentDetailsList.clear();
    StudentDetailStudyList.clear();
    if (MemberDetailsPanel)
        MemberDetailsPanel->deleteLater();
    MemberDetailsPanel = nullptr;
    SetCanChange(true);
    StartRepaint();
}

// ---- the member settings dialog ----------------------------------------------------------------------

void TTeacherFrame::MemberResetPassword()
{
    if (EditGroupMemberFrame || !ManageGroupPanel)
        return;
    const QList<TGroupMemberFrame*> chosen = SelectedMemberRows();
    const TSettingsOptions options = SettingsOptions(int(chosen.size()), CurClassInfo.ClassType);
    if (options.Refused) {
        if (chosen.size() >= 2)
            ShowText(QStringLiteral("不能同时给多个学生重设密码。"));
        return;
    }
    EditStudents.clear();
    for (TGroupMemberFrame* row : chosen)
        EditStudents.append(row->UID());
    auto* dialog = new TEditGroupMembersFrame(DisableRect);
    dialog->setObjectName(QStringLiteral("EditGroupMemberFrame"));
    dialog->ResetPasswordRadio->setVisible(options.Radios);
    dialog->RemoveGroupRadio->setVisible(options.Radios);
    dialog->ResetPasswordCheck->setVisible(options.ResetCheck);
    dialog->RemoveGroupCheck->setVisible(options.RemoveCheck);
    dialog->SetConfirmClick([this](TEditGroupMembersFrame*) { EditGroupMemberConfirm(); });
    dialog->SetCancelClick([this](TEditGroupMembersFrame*) { EditGroupMemberCancel(); });
    EditGroupMemberFrame = dialog;
    ShowCover(dialog, TEditGroupMembersFrame::DesignSize());
    StartRepaint();
}

void TTeacherFrame::EditGroupMemberConfirm()
{
    TEditGroupMembersFrame* dialog = EditGroupMemberFrame;
    if (!dialog || EditStudents.isEmpty())
        return;
    TSettingsState state;
    state.ResetCheckShown = !dialog->ResetPasswordCheck->isHidden();
    state.ResetChecked = dialog->ResetPasswordCheck->isChecked();
    state.RemoveCheckShown = !dialog->RemoveGroupCheck->isHidden();
    state.RemoveChecked = dialog->RemoveGroupCheck->isChecked();
    state.ResetRadioChecked = dialog->ResetPasswordRadio->isChecked();
    if (SettingsAction(state) == TSettingsAction::Reset)
        Send(ResetPasswordRequest(Uid(), EditStudents.first()));
    else
        Send(ClassStudentsRequest(Uid(), QStringLiteral("delete"), CurClassInfo.ClassID, EditStudents));
    EditGroupMemberCancel();
}

void TTeacherFrame::EditGroupMemberCancel()
{
    if (EditGroupMemberFrame) {
        EditGroupMemberFrame->hide();
        EditGroupMemberFrame->deleteLater();
    }
    EditGroupMemberFrame = nullptr;
    SetCanChange(true);
    StartRepaint();
}

void TTeacherFrame::ResetPasswordReply(const QJsonObject& Reply)
{
    if (Refused(ClassPageCode::ChangeUserAccountReply, Reply))
        return;
    ShowText(QStringLiteral("重置指定账户的密码成功"));
}
