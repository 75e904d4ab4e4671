// The study group page (create with the student selection panel, change, dissolve), its
// join request tab (choices kept across pages, approved one group per request), and the
// representative page (the chosen class's members, representatives first and ticked;
// "确定" sends the whole new set).

#include "TeacherUnit.h"

#include "ClassDeputyUnit.h"
#include "ManageGroupUnit.h"
#include "ComboUnit.h"
#include "ScaledLayout.h"
#include "StudyGroupUnit.h"
#include "TeacherConst.h"
#include "TeacherRequests.h"
#include "TeacherText.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {
// The selection panel sits on the cover and not on the page, so its left edge is counted from
// there: 179 + 222 = 401.
constexpr int MenuWidth = 179;
// Object name, key in FPages and argument of PageVisible all use this constant, and replies find
// out through it whether the page is still on show.
const QString GroupPageField = QStringLiteral("StudyGroupPanel");
const QString DeputyPageField = QStringLiteral("ClassDeputyPanel");
const QString NameTakenText = QStringLiteral("已经有相同名字的小组，请换一个名字。");
} // namespace

// ---- the study group page ---------------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareStudyGroupPanel(const TPageEntry&)
{
    InitStudyGroupPanel();
    return StudyGroupPanel;
}

// Connects the page once and resets it on each opening. The page buttons of the request list stay
// hidden until ShowApplyList knows how many pages there are.
void TTeacherFrame::InitStudyGroupPanel()
{
    if (!StudyGroupPanel) {
        auto* page = new TStudyGroupFrame(Details);
        page->setObjectName(GroupPageField);
        page->setGeometry(Details->rect());
        page->hide();
        page->SetPanelClicked([this] { StudyGroupPanelChange(); });
        page->SetCreateClick([this] { CreateGroupClick(); });
        page->SetChangeGroupComboChanged([this] { ChangeGroupCombo(); });
        page->SetDeleteComboChange([this] { DeleteGroupCombo(); });
        page->SetChangeClick([this] { ConfirmChangeGroup(); });
        page->SetDeleteClick([this] { ConfirmDeleteGroup(); });
        page->SetApplyNextClick([this] { ApplyListNextPage(); });
        page->SetApplyPreClick([this] { ApplyListPrePage(); });
        page->SetApplyClick([this] { ApplyPass(); });
        page->SetSelectStudentCloseClick([this] { SelectClose(); });
        page->SetSelectStudentConfirmClick([this] { ConfirmSelect(); });
        page->SetSearchStudentChange([this] { SearchingStudent(); });
        StudyGroupPanel = page;
        FPages.insert(GroupPageField, page);
    }
    StudyGroupPanel->ListPre->hide();
    StudyGroupPanel->ListNext->hide();
    StudyGroupPanel->InitSelected();
}

void TTeacherFrame::StudyGroupPanelChange()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    // Only entries of type 2 can be changed or dissolved here. ShowTeacherMembers takes the
    // entries of type 1, so the two lists do not overlap.
    QList<QPair<QString, qint64>> groups;
    for (const TClassInfo& c : std::as_const(ClassList))
        if (c.ClassType == 2)
            groups.append({c.ClassName, c.ClassID});
    // The numbers are the tabs: 1 create, 2 change, 3 join requests, 4 dissolve. Tab 3 asks its
    // list at each visit, while 2 and 4 are filled from ClassList. SaveClassInfoReply and
    // GroupPageMembers use the same numbers.
    switch (page->SelectedPanel()) {
    case 2:
        page->FillGroups(page->ChangeGroupCombo, groups);
        page->ChangeGroupName->clear();
        page->ChangeGroupSummary->clear();
        page->UpdateChangeButton();
        break;
    case 3:
        SendApplyList();
        break;
    case 4:
        page->FillGroups(page->DeleteClassCombo, groups);
        page->GroupMembers->setText(QStringLiteral("0 人"));
        // No group is chosen yet after the refill. DeleteGroupCombo enables the button once there
        // is one.
        page->ConfirmDelete->setEnabled(false);
        break;
    default:
        break;
    }
    StartRepaint();
}

void TTeacherFrame::CreateGroupClick()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    // A taken name is turned down before anything is loaded, so the teacher does not pick students
    // for a group that cannot be created. A negative result means the name is free.
    if (SameNameIndex(ClassList, GroupNameText(page->NewGroupName->text())) >= 0) {
        ShowText(NameTakenText);
        return;
    }
    page->ConfirmCreate->setEnabled(false);
    // Tells GroupPageMembers that the member lists now coming in belong to this creation. It stays
    // set through the loading and is cleared by ShowTeacherMembers.
    FLoadingGroupMembers = true;
    // A negative index means that no list is left to ask, and the panel opens without a request.
    // Otherwise the first request goes out here and LoadGroupMembers sends the later ones, one
    // after each reply.
    const int first = NextUncachedClass(ClassList, ClassMemberInfosList.ClassIds(), 0, false);
    if (first < 0) {
        ShowTeacherMembers();
        return;
    }
    // The members of the teacher's classes come first, one class after the other.
    SetCanChange(false);
    CurClassIndex = first;
    SendClassMemberInfos();
}

void TTeacherFrame::LoadGroupMembers()
{
    // Each member list that comes while the create tab is on show asks the next one.
    const int next = NextUncachedClass(ClassList, ClassMemberInfosList.ClassIds(), CurClassIndex, true);
    // The end of the chain: nothing is left to load, so the panel opens. CurClassIndex is the
    // place where the next search goes on, so it has to be set before each request.
    if (next < 0) {
        ShowTeacherMembers();
        return;
    }
    SetCanChange(false);
    CurClassIndex = next;
    SendClassMemberInfos();
}

void TTeacherFrame::ShowTeacherMembers()
{
    // Cleared first, so that a member list coming later does not set the loading going again and
    // rebuild the panel while students are being ticked.
    FLoadingGroupMembers = false;
    TStudyGroupFrame* page = StudyGroupPanel;
    // The panel sits on the cover, which keeps the menus still while it is open.
    SetCanChange(false);
    // The lock stays closed but no reply is awaited, so the waiting animation is taken off the
    // cover before the panel is put there.
    WaitAni->SetRunning(false);
    WaitAni->hide();
    // A widget is hidden by Qt when its parent changes, so show() and raise() have to come after
    // this. SelectClose, ConfirmSelect and CreateGroupReply put the panel back into the page.
    page->SelectMember->setParent(DisableRect);
    SetDesignRect(page->SelectMember, {MenuWidth + 222, 60, 400, 520});
    page->ConfirmCreate->setEnabled(true);
    page->FastSearch->clear();
    page->SelectedMemo->clear();
    page->SelectedMemo->hide();
    // SelectedStudentID and the lines of SelectedMemo run side by side: line i is the name for id
    // i. They are emptied together and changed together in SearchingStudentSelected.
    SelectedStudentID.clear();
    for (TSelectStudentItemFrame* row : StudentsShowList + StudentsSearchedList)
        delete row;
    StudentsShowList.clear();
    StudentsSearchedList.clear();
    QWidget* content = page->SelectContent();
    content->setUpdatesEnabled(false);
    const int height = TSelectStudentItemFrame::DesignSize().height();
    // index counts headers and students and gives the vertical place, while students counts only
    // the students, for their names. A class with two students fills places 0 to 2, so the next
    // header stands at three times the row height.
    int index = 0, students = 0;
    for (int c = 0; c < ClassList.size(); ++c) {
        const TClassInfo& info = ClassList.at(c);
        const QList<TStudentInfo>* members = ClassMemberInfosList.Members(info.ClassID);
        // Study groups are left out, so students are offered by class. A class whose member list
        // is not in the cache is passed over without a header.
        if (info.ClassType != 1 || !members)
            continue;
        auto* header = new TSelectStudentItemFrame(content);
        header->setObjectName(QStringLiteral("classlist") + QString::number(c));
        header->SetHeader(info.ClassName);
        SetDesignRect(header, {0, height * index++, 300, height});
        StudentsShowList.append(header);
        for (const TStudentInfo& m : *members) {
            auto* row = new TSelectStudentItemFrame(content);
            row->setObjectName(QStringLiteral("studentlist") + QString::number(students++));
            row->SetStudent(m.TrueName, m.ID);
            SetDesignRect(row, {0, height * index++, 300, height});
            row->SetCheckChange([this](TSelectStudentItemFrame* r) { SearchingStudentSelected(r); });
            StudentsShowList.append(row);
        }
    }
    // The rows are shown after all of them are placed, with painting of the content off, so a long
    // list does not build up before the teacher's eyes.
    for (TSelectStudentItemFrame* row : StudentsShowList) {
        SetFamilyAll(row, TeacherFontFamily());
        row->show();
    }
    page->SetSelectHeight(height * index);
    content->setUpdatesEnabled(true);
    page->SelectMember->show();
    page->SelectMember->raise();
    StartRepaint();
}

void TTeacherFrame::SearchingStudentSelected(TSelectStudentItemFrame* Row)
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const qint64 id = Row->StudentID();
    const bool checked = Row->CheckBox->isChecked();
    // The test for the id matters because one student can have several rows, a search copy for
    // one. Whichever row is ticked, id and name are added once.
    if (checked && !SelectedStudentID.contains(id)) {
        SelectedStudentID.append(id);
        page->SelectedMemo->appendPlainText(Row->StudentName->text());
    } else if (!checked && SelectedStudentID.contains(id)) {
        // The position of the id is also the line of the name. With the ids 5, 8, 9, taking away 8
        // gives position 1 and removes the second line, which stays right even when two students
        // share a name.
        const int at = int(SelectedStudentID.indexOf(id));
        SelectedStudentID.removeAt(at);
        QStringList lines = page->SelectedMemo->toPlainText().split(QLatin1Char('\n'));
        if (at < lines.size())
            lines.removeAt(at);
        page->SelectedMemo->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // A copy in the search result and its original show the same tick.
    for (TSelectStudentItemFrame* other : StudentsShowList + StudentsSearchedList)
        if (other != Row && !other->IsHeader() && other->StudentID() == id)
            other->SetCheckedQuietly(checked);
    // The list of names is on show only while somebody is chosen.
    page->SelectedMemo->setVisible(!SelectedStudentID.isEmpty());
}

// Runs at each change of the search text. The full list is kept and only hidden, and the matches
// are shown as copies placed from the top, so clearing the text brings the old list back without
// building it again.
void TTeacherFrame::SearchingStudent()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const QString text = page->FastSearch->text().trimmed();
    for (TSelectStudentItemFrame* row : StudentsSearchedList)
        delete row;
    StudentsSearchedList.clear();
    const int height = TSelectStudentItemFrame::DesignSize().height();
    if (text.isEmpty()) {
        for (TSelectStudentItemFrame* row : StudentsShowList) {
            row->show();
            // SelectedStudentID is what counts, and the ticks are set from it again, so the rows
            // agree with what was chosen during the search.
            if (!row->IsHeader())
                row->SetCheckedQuietly(SelectedStudentID.contains(row->StudentID()));
        }
        page->SetSelectHeight(height * int(StudentsShowList.size()));
        return;
    }
    int k = 0;
    for (TSelectStudentItemFrame* row : StudentsShowList) {
        row->hide();
        if (row->IsHeader() || !SearchMatches(row->StudentName->text(), text))
            continue;
        auto* copy = new TSelectStudentItemFrame(page->SelectContent());
        copy->setObjectName(QStringLiteral("searchedstudent") + QString::number(k));
        copy->SetStudent(row->StudentName->text(), row->StudentID());
        // The tick is set before the handler is connected, so filling in a copy is not taken for a
        // click of the teacher.
        copy->SetCheckedQuietly(SelectedStudentID.contains(row->StudentID()));
        // The copy is moved in by 20 and is 280 wide, so it ends at 300 like the rows of the full
        // list. k counts the matches alone, so no gaps are left for students that do not match.
        SetDesignRect(copy, {20, height * k, 280, height});
        copy->SetCheckChange([this](TSelectStudentItemFrame* r) { SearchingStudentSelected(r); });
        SetFamilyAll(copy, TeacherFontFamily());
        copy->show();
        StudentsSearchedList.append(copy);
        ++k;
    }
    page->SetSelectHeight(height * k);
}

// Drops the choice and the rows, brings the panel back from the cover to the page and opens the
// lock. It also runs after a finished creation and for a group without students, so it has to work
// when the panel is already closed.
void TTeacherFrame::SelectClose()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    SelectedStudentID.clear();
    for (TSelectStudentItemFrame* row : StudentsShowList + StudentsSearchedList)
        delete row;
    StudentsShowList.clear();
    StudentsSearchedList.clear();
    if (page) {
        page->SelectMember->hide();
        page->SelectMember->setParent(page);
    }
    SetCanChange(true);
    StartRepaint();
}

void TTeacherFrame::ConfirmSelect()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const QString name = page->NewGroupName->text();
    const QString note = page->NewGroupNote->toPlainText();
    // A group without students goes out as a save with id 0. Its answer arrives in
    // SaveClassInfoReply at tab 1, not in CreateGroupReply, and the lock is opened before the
    // request is sent.
    if (SelectedStudentID.isEmpty()) {
        SelectClose();
        Send(SaveGroupRequest(Uid(), 0, name, note, false));
        return;
    }
    // The cover stays until the reply.
    Send(CreateGroupRequest(Uid(), name, note, SelectedStudentID));
    page->SelectMember->hide();
    page->SelectMember->setParent(page);
    // The rows and the chosen ids are still there while the reply is awaited. Success clears them
    // through SelectClose, and after a refusal the next ShowTeacherMembers does.
    SetCanChange(false);
}

void TTeacherFrame::CreateGroupReply(const QJsonObject& Reply)
{
    // The lock is opened and the panel put back before the refusal test, so a refused creation
    // leaves a usable page. Name and note are cleared further down, on success, so the teacher can
    // try again without typing them anew.
    SetCanChange(true);
    if (StudyGroupPanel) {
        StudyGroupPanel->SelectMember->hide();
        StudyGroupPanel->SelectMember->setParent(StudyGroupPanel);
    }
    if (Refused(ClassPageCode::CreateStudyGroupReply, Reply))
        return;
    ShowText(QStringLiteral("创建学习小组成功"));
    if (StudyGroupPanel) {
        StudyGroupPanel->NewGroupName->clear();
        StudyGroupPanel->NewGroupNote->clear();
    }
    SelectClose();
    if (StudyGroupPanel)
        StudyGroupPanel->InitSelected();
    AfterGroupChange();
}

void TTeacherFrame::AfterGroupChange()
{
    // Used after a group is created or dissolved. The cached member lists are dropped and the
    // empty cache is passed on first, then the marker is set, and the class list is asked last, so
    // its reply finds both in place.
    ClassMemberInfosList.Clear();
    PublishMemberCache();
    CurClassInfo = TClassInfo();
    CurClassInfo.ClassID = ClassMarker::None;
    SendTeacherClassesFullInfo();
}

// Fills the fields from ClassList without a request. When nothing is chosen no entry matches, and
// the fields keep their text.
void TTeacherFrame::ChangeGroupCombo()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const qint64 id = TStudyGroupFrame::ChosenId(page->ChangeGroupCombo);
    for (const TClassInfo& c : std::as_const(ClassList))
        if (c.ClassID == id) {
            page->ChangeGroupName->setText(c.ClassName);
            page->ChangeGroupSummary->setPlainText(LocalText(c.ClassDescript));
        }
}

void TTeacherFrame::DeleteGroupCombo()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const qint64 id = TStudyGroupFrame::ChosenId(page->DeleteClassCombo);
    if (id == 0)
        return;
    // Dissolving needs only the id, so the button does not wait for the number of members. A
    // cached list gives the number at once, and otherwise GroupPageMembers writes it when the
    // reply comes.
    page->ConfirmDelete->setEnabled(true);
    if (const QList<TStudentInfo>* members = ClassMemberInfosList.Members(id)) {
        page->GroupMembers->setText(QString::number(members->size()) + QStringLiteral(" 人"));
        return;
    }
    // The count comes with the members (no cover: the teacher may go on typing).
    SendClassMemberInfos(id);
}

void TTeacherFrame::ConfirmChangeGroup()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const qint64 id = TStudyGroupFrame::ChosenId(page->ChangeGroupCombo);
    if (id == 0)
        return;
    // The group's own name passes: a change of its introduction alone keeps the name.
    if (SameNameIndex(ClassList, GroupNameText(page->ChangeGroupName->text()), id) >= 0) {
        ShowText(NameTakenText);
        return;
    }
    // Disabled before sending, so a second click cannot send the same change again while the reply
    // is awaited.
    page->ConfirmChange->setEnabled(false);
    Send(SaveGroupRequest(Uid(), id, page->ChangeGroupName->text(), page->ChangeGroupSummary->toPlainText(), false));
}

void TTeacherFrame::ConfirmDeleteGroup()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    const qint64 id = TStudyGroupFrame::ChosenId(page->DeleteClassCombo);
    const TClassChoice group = ChooseClass(ClassList, id);
    // Disabled before the tests, so the button is off even when the chosen group is no longer in
    // ClassList and nothing is sent.
    page->ConfirmDelete->setEnabled(false);
    if (id == 0 || group.Index < 0)
        return;
    // The last argument makes this save a dissolution. The name goes out as it stands in
    // ClassList, and the reason takes the place the introduction has in a change.
    Send(SaveGroupRequest(Uid(), id, group.Info.ClassName, page->DeleteReason->toPlainText(), true));
}

// The same reply answers a creation without students, a change, a dissolution and the class page.
// It does not say which, so the visible page and its chosen tab decide. If the teacher has gone
// elsewhere, nothing is reloaded.
void TTeacherFrame::SaveClassInfoReply(const QJsonObject& Reply)
{
    if (Refused(ClassPageCode::SaveClassInfoReply, Reply)) {
        if (PageVisible(QLatin1String(ClassPageField)))
            ManageGroupPanel->ConfirmChangeInfos->setEnabled(true);
        return;
    }
    if (PageVisible(GroupPageField)) {
        TStudyGroupFrame* page = StudyGroupPanel;
        switch (page->SelectedPanel()) {
        case 1:
            ShowText(QStringLiteral("创建学习小组成功"));
            page->NewGroupName->clear();
            page->NewGroupNote->clear();
            page->InitSelected();
            AfterGroupChange();
            break;
        case 2:
            ShowText(QStringLiteral("修改学习小组信息成功"));
            page->ChangeGroupCombo->setCurrentIndex(-1);
            page->ChangeGroupName->clear();
            page->ChangeGroupSummary->clear();
            page->InitSelected();
            CurClassInfo = TClassInfo();
            // A change of name or introduction leaves the members as they were, so the member
            // cache is kept and the marker is KeepPage, where creating and dissolving use None.
            CurClassInfo.ClassID = ClassMarker::KeepPage;
            SendTeacherClassesFullInfo();
            break;
        case 4:
            ShowText(QStringLiteral("删除学习小组成功"));
            page->DeleteClassCombo->setCurrentIndex(-1);
            page->DeleteReason->clear();
            page->GroupMembers->setText(QStringLiteral("0 人"));
            page->InitSelected();
            AfterGroupChange();
            break;
        default:
            break;
        }
        return;
    }
    if (PageVisible(QLatin1String(ClassPageField))) {
        ShowText(QStringLiteral("修改成功"));
        ManageGroupPanel->ConfirmChangeInfos->setEnabled(true);
        SendTeacherClassesFullInfo();
    }
}

// ---- join requests ------------------------------------------------------------------------------------

void TTeacherFrame::SendApplyList()
{
    Send(ApplyListRequest(Uid()));
    SetCanChange(false);
}

// Opens the lock, stores the requests and goes back to the first page. The rows are built only if
// tab 3 is still on show, since the reply may come after the teacher has moved on.
void TTeacherFrame::ApplyListReply(const QJsonObject& Reply)
{
    SetCanChange(true);
    if (Refused(ClassPageCode::ApplyListReply, Reply))
        return;
    ApplyStudentInfoList = ReadApplyList(Reply);
    FPaging.CurPageCount = 1;
    if (PageVisible(GroupPageField) && StudyGroupPanel->SelectedPanel() == 3)
        ShowApplyList();
}

void TTeacherFrame::ShowApplyList()
{
    TStudyGroupFrame* page = StudyGroupPanel;
    for (TApplyForMemberItemFrame* row : ApplyStudentList)
        delete row;
    ApplyStudentList.clear();
    // Turns the length of the list and the page number into the first entry, the number of rows
    // and the state of the two buttons, so the loop needs no bounds of its own.
    const TListPage p = ListPage(int(ApplyStudentInfoList.size()), FPaging.CurPageCount, ClassPageSize::Requests);
    const int height = TApplyForMemberItemFrame::DesignSize().height();
    for (int i = 0; i < p.Rows; ++i) {
        const TApplyStudentInfo& r = ApplyStudentInfoList.at(p.First + i);
        auto* row = new TApplyForMemberItemFrame(page->ListRect);
        row->setObjectName(QStringLiteral("ApplyStudent") + QString::number(i));
        SetDesignRect(row, {5, height * i + 60, 815, height});
        row->Account->setText(r.Account);
        row->TrueName->setText(r.Name);
        row->ApplyGroupName->setText(r.GroupName);
        row->SetIds(r.GroupID, r.StudentID);
        row->SetStripe(i % 2 == 0);
        // A choice remembered from an earlier visit of this page comes back.
        if (SelectedApplyStudent.Take({r.GroupID, r.StudentID}))
            row->SetSelected(true);
        row->SetItemClick([this](TApplyForMemberItemFrame*) { ApplyListItemCLick(); });
        SetFamilyAll(row, TeacherFontFamily());
        row->show();
        ApplyStudentList.append(row);
    }
    page->ListNext->setVisible(p.Next);
    page->ListPre->setVisible(p.Pre);
    page->ListPage->setText(p.Label);
    ApplyListItemCLick();
    StartRepaint();
}

// A choice lives in one of two places: in the remembered set for pages out of sight, and in the
// row itself for the page on show. Taking it out of the set when the row appears is what lets a
// later untick count.
void TTeacherFrame::RememberApplyRows()
{
    for (TApplyForMemberItemFrame* row : std::as_const(ApplyStudentList))
        if (row->Selected())
            SelectedApplyStudent.Add({row->ClassID(), row->StudentID()});
}

// Both places are asked, so the button stays enabled on a page without ticks when an earlier page
// has some.
void TTeacherFrame::ApplyListItemCLick()
{
    bool any = !SelectedApplyStudent.IsEmpty();
    for (TApplyForMemberItemFrame* row : std::as_const(ApplyStudentList))
        any = any || row->Selected();
    StudyGroupPanel->ConfirmApply->setEnabled(any);
}

void TTeacherFrame::ApplyListNextPage()
{
    // Must come before ShowApplyList, which deletes the rows and their ticks with them.
    RememberApplyRows();
    ++FPaging.CurPageCount;
    ShowApplyList();
}

void TTeacherFrame::ApplyListPrePage()
{
    RememberApplyRows();
    // Never goes below page 1, so a click too many shows the first page again.
    FPaging.CurPageCount = std::max(1, FPaging.CurPageCount - 1);
    ShowApplyList();
}

void TTeacherFrame::ApplyPass()
{
    StudyGroupPanel->ConfirmApply->setEnabled(false);
    // The ticks of the page on show are not in the set yet, so they are added before the run is
    // started from it. With nothing chosen the run does not start and no request is sent.
    RememberApplyRows();
    ApplyRun.Start(SelectedApplyStudent.Items());
    if (!ApplyRun.Running())
        return;
    SendPassApply();
}

// Sends the students of the run's present group. ClassStudentsReply moves the run on and calls
// this again, so one request is under way at a time.
void TTeacherFrame::SendPassApply()
{
    Send(ClassStudentsRequest(Uid(), QStringLiteral("check"), ApplyRun.Group(), ApplyRun.Students()));
    SetCanChange(false);
}

// Answers three requests: students removed on the class page, representatives named, and join
// requests approved. The visible page tells the first two apart, and what is left is taken for a
// step of the approval run.
void TTeacherFrame::ClassStudentsReply(const QJsonObject& Reply)
{
    if (Refused(ClassPageCode::ChangeClassStudentsReply, Reply)) {
        // An approval run ends; the groups approved before stay approved.
        if (ApplyRun.Running()) {
            ApplyRun.Stop();
            SetCanChange(true);
        }
        // The button was disabled when the request was sent. After a refusal the ticks are still
        // there and the teacher can send them again.
        if (PageVisible(DeputyPageField) && ClassDeputyPanel)
            ClassDeputyPanel->ConfirmDeputy->setEnabled(true);
        return;
    }
    if (PageVisible(QLatin1String(ClassPageField))) {
        ShowText(QStringLiteral("所选学生已经移除。"));
        SetCanChange(false);
        SendClassMemberInfos();
        return;
    }
    if (PageVisible(DeputyPageField)) {
        ShowText(QStringLiteral("所选学生已经成为课代表"));
        // The old ticks have to go before the members are read again, because ProcClassMember adds
        // the representatives to this set without emptying it. The empty list is shown in the
        // meantime, with the button off.
        SelectedAskList.Clear();
        for (TClassDeputyItemFrame* row : AskDeputyList)
            delete row;
        AskDeputyList.clear();
        AskDeputyInfoList.clear();
        ShowAskList();
        // The class's members again: their reply ticks the new representatives.
        ClassMemberInfosList.Remove(DeputyClass);
        PublishMemberCache();
        SendClassMemberInfos(DeputyClass);
        return;
    }
    if (!ApplyRun.Running())
        return;
    // True while a group is left. With three groups the first request comes from ApplyPass, the
    // first two replies each send another, and the third falls through to the closing steps.
    if (ApplyRun.Advance()) {
        SendPassApply();
        return;
    }
    SetCanChange(true);
    ShowText(QStringLiteral("申请已经通过"));
    // The choices have been used up. Kept, they would be ticked again or sent again with the next
    // approval.
    SelectedApplyStudent.Clear();
    // The groups have new members: every page reloads its lists.
    ClassMemberInfosList.Clear();
    PublishMemberCache();
    SendApplyList();
}

// ---- the representatives ------------------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareDeputyPanel(const TPageEntry&)
{
    InitClassDeputyPanel();
    return ClassDeputyPanel;
}

// Builds the page once and empties it on each opening, so neither rows nor ticks of the class
// shown last remain and a class has to be chosen anew.
void TTeacherFrame::InitClassDeputyPanel()
{
    if (!ClassDeputyPanel) {
        auto* page = new TClassDeputyFrame(Details);
        page->setObjectName(DeputyPageField);
        page->setGeometry(Details->rect());
        page->hide();
        page->SetPreClick([this] { AskListPrePage(); });
        page->SetNextClick([this] { AskListNextPage(); });
        page->SetConfirmClick([this] { ConfirmAskClick(); });
        ClassDeputyPanel = page;
        FPages.insert(DeputyPageField, page);
    }
    TClassDeputyFrame* page = ClassDeputyPanel;
    page->ListNext->hide();
    page->ListPre->hide();
    page->ListPage->setText(PageLabel(0, 0));
    page->ConfirmDeputy->setEnabled(false);
    page->ClassCombo->hide();
    for (TClassDeputyItemFrame* row : AskDeputyList)
        delete row;
    AskDeputyList.clear();
    AskDeputyInfoList.clear();
    SelectedAskList.Clear();
    // With no class set, ProcClassMember ignores a member list asked on an earlier visit, and
    // ConfirmAskClick refuses to send.
    DeputyClass = 0;
    TComboFrame* combo = ClassCombo(page, {120, 22, 200, 172});
    combo->Clear();
    combo->SetItemIndex(-1);
    combo->SetItemSelected([this](TComboFrame*) { DeputyClassChange(); });
    // One item for each class in the order of ClassList, because DeputyClassId uses the item's
    // index to find the class.
    for (const TClassInfo& c : std::as_const(ClassList))
        combo->AddItem(c.ClassName);
    combo->raise();
}

qint64 TTeacherFrame::DeputyClassId() const
{
    const int index = MyComboBox ? MyComboBox->ItemIndex() : -1;
    return index >= 0 && index < ClassList.size() ? ClassList.at(index).ClassID : 0;
}

// Remembered ticks belong to one class, so they are dropped at a change. DeputyClass is set before
// the list is shown, since ProcClassMember takes only the members of that class. A cached class is
// shown at once, without a request.
void TTeacherFrame::DeputyClassChange()
{
    const qint64 id = DeputyClassId();
    if (id == 0)
        return;
    if (MyComboBox)
        MyComboBox->ScrollUp();
    SelectedAskList.Clear();
    DeputyClass = id;
    if (ClassMemberInfosList.Contains(id)) {
        ProcClassMember(id);
        return;
    }
    CurClassIndex = MyComboBox->ItemIndex();
    SetCanChange(false);
    SendClassMemberInfos(id);
}

void TTeacherFrame::ProcClassMember(qint64 ClassId)
{
    // A reply for a class chosen earlier may come after the teacher has moved on, and would
    // otherwise fill the list with the wrong students.
    if (ClassId != DeputyClass)
        return;
    const QList<TStudentInfo>* members = ClassMemberInfosList.Members(ClassId);
    const QList<TStudentInfo> none;
    // The present representatives enter the remembered set like ticks made by hand, those on later
    // pages too. Sending without turning a page therefore keeps them. A class without a cached
    // list gives an empty page.
    for (const TStudentInfo& m : members ? *members : none)
        if (m.Assistant)
            SelectedAskList.Add(m.ID);
    ClassDeputyPanel->ConfirmDeputy->setEnabled(!SelectedAskList.IsEmpty());
    AskDeputyInfoList = DeputyOrder(members ? *members : none);
    FPaging.CurPageCount = 1;
    ShowAskList();
}

// Draws one page anew from AskDeputyInfoList. Ticks made by hand must have been remembered before,
// because the old rows are deleted first.
void TTeacherFrame::ShowAskList()
{
    TClassDeputyFrame* page = ClassDeputyPanel;
    for (TClassDeputyItemFrame* row : AskDeputyList)
        delete row;
    AskDeputyList.clear();
    const TListPage p = ListPage(int(AskDeputyInfoList.size()), FPaging.CurPageCount, ClassPageSize::Deputies);
    const int height = TClassDeputyItemFrame::DesignSize().height();
    for (int i = 0; i < p.Rows; ++i) {
        const TStudentInfo& m = AskDeputyInfoList.at(p.First + i);
        auto* row = new TClassDeputyItemFrame(page->ListRect);
        row->setObjectName(QStringLiteral("AskDeputy") + QString::number(i));
        SetDesignRect(row, {5, height * i + 30, 815, height});
        row->Account->setText(m.Account);
        row->TrueName->setText(m.TrueName);
        row->SetID(m.ID);
        row->SetStripe(i % 2 == 0);
        // Ticked when remembered (the representatives are, until a page shows them).
        if (SelectedAskList.Take(m.ID))
            row->SetSelected(true);
        row->SetItemClick([this](TClassDeputyItemFrame*) { AskListItemClick(); });
        SetFamilyAll(row, TeacherFontFamily());
        row->show();
        AskDeputyList.append(row);
    }
    page->ListNext->setVisible(p.Next);
    page->ListPre->setVisible(p.Pre);
    page->ListPage->setText(p.Label);
    // An empty list switches the button off without looking at remembered ids. With rows on show,
    // their ticks and the remembered ones decide.
    if (AskDeputyInfoList.isEmpty())
        page->ConfirmDeputy->setEnabled(false);
    else
        AskListItemClick();
    StartRepaint();
}

// Saves the ticks of the page on show before its rows go. Rows without a tick add nothing, and as
// their ids were taken out of the set when they were shown, an untick is kept as well.
void TTeacherFrame::RememberAskRows()
{
    for (TClassDeputyItemFrame* row : std::as_const(AskDeputyList))
        if (row->Selected())
            SelectedAskList.Add(row->ID());
}

void TTeacherFrame::AskListItemClick()
{
    bool any = !SelectedAskList.IsEmpty();
    for (TClassDeputyItemFrame* row : std::as_const(AskDeputyList))
        any = any || row->Selected();
    ClassDeputyPanel->ConfirmDeputy->setEnabled(any);
}

void TTeacherFrame::AskListNextPage()
{
    RememberAskRows();
    ++FPaging.CurPageCount;
    ShowAskList();
}

void TTeacherFrame::AskListPrePage()
{
    RememberAskRows();
    FPaging.CurPageCount = std::max(1, FPaging.CurPageCount - 1);
    ShowAskList();
}

void TTeacherFrame::ConfirmAskClick()
{
    ClassDeputyPanel->ConfirmDeputy->setEnabled(false);
    if (DeputyClass == 0) {
        ShowText(QStringLiteral("没有选择班级，\r\n请选择班级后再指派。"));
        return;
    }
    // Needed here because the set holds only the pages out of sight. Without it the ticks on show
    // would not be sent, and those students would not be among the representatives.
    RememberAskRows();
    // The whole set: a representative left unticked stops being one.
    Send(ClassStudentsRequest(Uid(), QStringLiteral("delegate"), DeputyClass, SelectedAskList.Items()));
}

// Called when a member list has come in while this page is open, and the tab decides what it was
// for: the next step of a creation, a fresh request list, or the number of members of the group to
// dissolve.
void TTeacherFrame::GroupPageMembers(qint64 ClassId, int Count)
{
    TStudyGroupFrame* page = StudyGroupPanel;
    switch (page->SelectedPanel()) {
    case 1:
        // Only a "确定创建" goes on loading (a dissolve tab's count may come late).
        if (FLoadingGroupMembers)
            LoadGroupMembers();
        break;
    case 3:
        SendApplyList();
        break;
    case 4:
        // The teacher may have chosen another group since the request, so a number is written only
        // if it belongs to the group chosen now.
        if (TStudyGroupFrame::ChosenId(page->DeleteClassCombo) == ClassId)
            page->GroupMembers->setText(QString::number(Count) + QStringLiteral(" 人"));
        break;
    default:
        break;
    }
}
