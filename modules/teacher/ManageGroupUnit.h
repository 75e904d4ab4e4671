#pragma once
// The class page (TManageGroupFrame): four tabs, "成员列表" (rows of TGroupMemberFrame,
// "详细情况" and "成员设置"), "成绩曲线" (two dates and "查询" over the chart's place),
// "学霸榜" (rows of TTop10ItemFrame) and "信息设置" (the name and description of the
// class or group and "确定更改"); one page bar for the member list and the ranking. The
// page's events go to its owner; a tab selected raises the panel event.

#include "ClassPageKit.h"

#include <QWidget>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TManageGroupFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    explicit TManageGroupFrame(QWidget* Parent);

    // Selects a tab (1 member list, 2 score curve, 3 ranking, 4 information) as its
    // button does; the member tab is the one a class opens on.
    void SelectPanel(int Panel);
    void InitSelected() { SelectPanel(1); }
    int SelectedPanel() const { return FSelectedPanel; }
    void SetInfoHeading(int ClassType);

    void SetPanelClicked(TEvent E) { FPanelClicked = std::move(E); }
    void SetNextPageClick(TEvent E) { FNextPageClick = std::move(E); }
    void SetPrePageClick(TEvent E) { FPrePageClick = std::move(E); }
    void SetMemberDetailsClick(TEvent E) { FMemberDetailsClick = std::move(E); }
    void SetScoreCurveClicked(TEvent E) { FScoreCurveClicked = std::move(E); }
    void SetChangeClassInfoClick(TEvent E) { FChangeClassInfoClick = std::move(E); }
    void SetResetPasswordClicked(TEvent E) { FResetPasswordClicked = std::move(E); }
    void SetFontStr(const QString& Family);

    QPushButton *MembersListButton, *ScoreCurveButton, *Top10Button, *InfosButton;
    QWidget *MemberListBackground, *ScoreCurveBackground, *Top10Background, *InfosBackground;
    QWidget* PagePanel;
    QLabel* MemberListPage;
    QPushButton *MemberListPre, *MemberListNext;
    QWidget* MemberListRect; // the member rows' parent
    QPushButton *MemberDetails, *ResetPassword;
    QDateEdit *StartDate, *EndDate;
    QPushButton* SearchButton;
    QWidget* ScoreCurveRect;
    QWidget* Top10Rect;
    QLabel* Label1;
    QLineEdit* ChangeClassName;
    QPlainTextEdit* ClassSummary;
    QLabel* ClassSummaryNote;
    QPushButton* ConfirmChangeInfos;

private:
    int FSelectedPanel = 1;
    bool FDating = false; // the date pair rule is moving the other date
    TEvent FPanelClicked, FNextPageClick, FPrePageClick, FMemberDetailsClick, FScoreCurveClicked,
        FChangeClassInfoClick, FResetPasswordClicked;
};

// One member row: number, account, true name; a click toggles its choice.
class TGroupMemberFrame : public TListRow
{
public:
    static QSize DesignSize() { return {805, 20}; }
    explicit TGroupMemberFrame(QWidget* Parent);
    void SetOrder(int Order);
    int GetOrder() const;
    void SetAccountName(const QString& Text);
    QString GetAccountName() const;
    void SetTrueName(const QString& Text);
    QString GetTrueName() const;
    void SetUID(qint64 Uid) { FUID = Uid; }
    qint64 UID() const { return FUID; }
    void SetSelected(bool Selected);
    bool Selected() const { return FSelected; }
    void SetItemClicked(std::function<void(TGroupMemberFrame*)> E) { FItemClicked = std::move(E); }

    QLabel *Label1, *Label2, *Label3;

private:
    bool FSelected = false;
    qint64 FUID = 0;
    std::function<void(TGroupMemberFrame*)> FItemClicked;
};

// One ranking row: place, account, name, average, level, honour.
class TTop10ItemFrame : public TListRow
{
public:
    static QSize DesignSize() { return {805, 20}; }
    explicit TTop10ItemFrame(QWidget* Parent);
    QLabel *No, *Account, *StudentName, *Score, *Level, *Honor;
};
