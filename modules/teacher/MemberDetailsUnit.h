#pragma once
// The two dialogs of the class page's member list. The member details dialog
// (TMemberDetailsFrame): one student's study scores of a type over a period, as rows of
// TStudentDetailsFrame, or the student's monthly curve in the list's place. The member
// settings dialog (TEditGroupMembersFrame): reset a student's password, or take students
// out of a study group.

#include "ClassPageKit.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

class TMemberDetailsFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {800, 600}; }
    explicit TMemberDetailsFrame(QWidget* Parent);

    int StudyType() const { return FStudyType; }
    void SetCloseClick(TEvent E) { FCloseClick = std::move(E); }
    void SetSearchClick(TEvent E) { FSearchClick = std::move(E); }
    // The rows' parent inside ItemsListBox, sized for Rows rows of 20.
    QWidget* ItemsContent() const { return FItems; }
    void SetRowCount(int Rows);

    QLabel* ClassName;
    QComboBox* StudentsCombo;
    QComboBox* StudyTypeCombo;
    QRadioButton *SearchScore, *SearchCurve;
    QDateEdit *StartDate, *EndDate;
    QPushButton* SearchButton;
    QWidget* ListRect;
    QWidget* ListRectTopRect;
    QScrollArea* ItemsListBox;
    QPushButton* CloseButton;

private:
    int FStudyType = 3;
    bool FDating = false;
    QWidget* FItems;
    TEvent FCloseClick, FSearchClick;
};

// One study entry: book, lesson (or unit), score, time.
class TStudentDetailsFrame : public TListRow
{
public:
    static QSize DesignSize() { return {750, 20}; }
    explicit TStudentDetailsFrame(QWidget* Parent);
    QLabel *Label1, *Label2, *Label3, *Label4;
};

class TEditGroupMembersFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void(TEditGroupMembersFrame*)>;
    static QSize DesignSize() { return {352, 240}; }
    explicit TEditGroupMembersFrame(QWidget* Parent);

    void SetConfirmClick(TEvent E) { FConfirmClick = std::move(E); }
    void SetCancelClick(TEvent E) { FCancelClick = std::move(E); }
    // "确定" is usable once one of the options is ticked.
    void Checked();

    QLabel* Heading;
    QRadioButton *ResetPasswordRadio, *RemoveGroupRadio;
    QCheckBox *ResetPasswordCheck, *RemoveGroupCheck;
    QPushButton *ConfirmButton, *CancelButton;

private:
    TEvent FConfirmClick, FCancelClick;
};
