#pragma once
// The study group page (TStudyGroupFrame): four tabs, "建立学习小组" (a name, an
// introduction and "确定创建", then the student selection panel SelectMember with its
// quick search), "设定基本资料" (a group's name and introduction), "审核申请加入成员"
// (rows of TApplyForMemberItemFrame with a page bar and "确定") and "解散学习小组" (a
// group, its member count and a reason). Rows of the selection panel are
// TSelectStudentItemFrame. The page's events go to its owner.

#include "ClassPageKit.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

class TStudyGroupFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    explicit TStudyGroupFrame(QWidget* Parent);

    // 1 create, 2 information, 3 join requests, 4 dissolve.
    void SelectPanel(int Panel);
    void InitSelected() { SelectPanel(1); }
    int SelectedPanel() const { return FSelectedPanel; }
    // The selection panel's rows' parent, sized for Height at design size.
    QWidget* SelectContent() const { return FSelectContent; }
    void SetSelectHeight(int Height);
    // The id a group combo's entry carries (0 for none chosen).
    static qint64 ChosenId(const QComboBox* Combo);
    void UpdateChangeButton();

    void SetPanelClicked(TEvent E) { FPanelClicked = std::move(E); }
    void SetCreateClick(TEvent E) { FCreateClick = std::move(E); }
    void SetChangeGroupComboChanged(TEvent E) { FChangeGroupComboChanged = std::move(E); }
    void SetChangeClick(TEvent E) { FChangeClick = std::move(E); }
    void SetApplyPreClick(TEvent E) { FApplyPreClick = std::move(E); }
    void SetApplyNextClick(TEvent E) { FApplyNextClick = std::move(E); }
    void SetApplyClick(TEvent E) { FApplyClick = std::move(E); }
    void SetDeleteComboChange(TEvent E) { FDeleteComboChange = std::move(E); }
    void SetDeleteClick(TEvent E) { FDeleteClick = std::move(E); }
    void SetSelectStudentCloseClick(TEvent E) { FSelectStudentCloseClick = std::move(E); }
    void SetSelectStudentConfirmClick(TEvent E) { FSelectStudentConfirmClick = std::move(E); }
    void SetSearchStudentChange(TEvent E) { FSearchStudentChange = std::move(E); }

    QPushButton *CreateStudyGroupButton, *StudyGroupInfoButton, *ApplyForMemberButton, *DeleteStudyGroupButton;
    QWidget *CreateStudyGroupBackground, *StudyGroupInfoBackground, *ApplyForMemberBackground, *DeleteStudyGroupBackground;
    QWidget* PagePanel;
    QLabel* ListPage;
    QPushButton *ListPre, *ListNext;
    // Create.
    QLineEdit* NewGroupName;
    QPlainTextEdit* NewGroupNote;
    QLabel* NewGroupNoteNote;
    QPushButton* ConfirmCreate;
    // The selection panel.
    QWidget* SelectMember;
    QPushButton* CloseSelectMember;
    QLineEdit* FastSearch;
    QScrollArea* SelectMemberVertScrollBox;
    QPlainTextEdit* SelectedMemo;
    QPushButton *CloseSelect, *ConfirmSelect;
    // Information.
    QComboBox* ChangeGroupCombo;
    QLineEdit* ChangeGroupName;
    QPlainTextEdit* ChangeGroupSummary;
    QLabel* ChangeGroupSummaryNote;
    QPushButton* ConfirmChange;
    // Join requests.
    QWidget* ListRect;
    QPushButton* ConfirmApply;
    // Dissolve.
    QComboBox* DeleteClassCombo;
    QLabel* GroupMembers;
    QPlainTextEdit* DeleteReason;
    QLabel* DeleteReasonNote;
    QPushButton* ConfirmDelete;

private:
    int FSelectedPanel = 1;
    bool FFilling = false; // a combo is being filled: its changes are no choice
    QWidget* FSelectContent;
    TEvent FPanelClicked, FCreateClick, FChangeGroupComboChanged, FChangeClick, FApplyPreClick, FApplyNextClick,
        FApplyClick, FDeleteComboChange, FDeleteClick, FSelectStudentCloseClick, FSelectStudentConfirmClick,
        FSearchStudentChange;

public:
    // Fills a group combo with (name, id) entries, none chosen, without raising its event.
    void FillGroups(QComboBox* Combo, const QList<QPair<QString, qint64>>& Groups);
};

// One row of the selection panel: a class heading (no box, not clickable) or a student.
class TSelectStudentItemFrame : public QWidget
{
public:
    static QSize DesignSize() { return {300, 30}; }
    explicit TSelectStudentItemFrame(QWidget* Parent);
    void SetHeader(const QString& ClassName);
    bool IsHeader() const { return FHeader; }
    void SetStudent(const QString& Name, qint64 Id);
    qint64 StudentID() const { return FStudentID; }
    // Ticks the box without raising the change event.
    void SetCheckedQuietly(bool Checked);
    void SetCheckChange(std::function<void(TSelectStudentItemFrame*)> E) { FCheckChange = std::move(E); }

    QCheckBox* CheckBox;
    QLabel* StudentName;
    QRadioButton* RadioButton1;
    QWidget* MouseOvering;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool FHeader = false;
    bool FQuiet = false;
    qint64 FStudentID = 0;
    std::function<void(TSelectStudentItemFrame*)> FCheckChange;
};

// One join request: a box, account, name, the group asked for.
class TApplyForMemberItemFrame : public TListRow
{
public:
    static QSize DesignSize() { return {815, 25}; }
    explicit TApplyForMemberItemFrame(QWidget* Parent);
    void SetSelected(bool Selected);
    bool Selected() const { return FSelected; }
    void SetIds(qint64 ClassId, qint64 StudentId)
    {
        FClassID = ClassId;
        FStudentID = StudentId;
    }
    qint64 ClassID() const { return FClassID; }
    qint64 StudentID() const { return FStudentID; }
    void SetItemClick(std::function<void(TApplyForMemberItemFrame*)> E) { FItemClick = std::move(E); }

    QCheckBox* CheckBox;
    QLabel *Account, *TrueName, *ApplyGroupName;

private:
    bool FSelected = false;
    qint64 FClassID = 0, FStudentID = 0;
    std::function<void(TApplyForMemberItemFrame*)> FItemClick;
};
