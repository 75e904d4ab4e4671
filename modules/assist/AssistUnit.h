#pragma once
// The class assistant: a class representative's screen with two modes, switched by the
// two buttons at the top. "检查作业": the homework of a chosen class, six a page as the
// server sends them, and for a chosen assignment every member's result. "查询成绩": every
// member's results on a book, units or lessons chosen in the chooser panel, between two
// days. The classes offered are those the user represents (1051 "userOwnClass"); the box
// asks for one until it is chosen, and the class chosen stays chosen in both modes.
// Results are paged here, six rows a page; the course searched for stays in its box.
//
// The paging of assignments is THomeworkPages' and the chooser's steps TAssistChooser's
// (both without widgets); this frame builds the rows and dispatches the replies. GetMsg
// is a short switch. Main thread only.

#include "AssistChooser.h"
#include "AssistPages.h"
#include "FrameModule.h"
#include "PagerLabel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class TAssistBookInfoItemFrame;
class TAssistBooksFrame;
class TBusyOverlay;
class TFrameClicks;
class THomeworkItemFrame;
class TResultItemFrame;

class TAssistFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 1020;
    static constexpr int FrameHeight = 636;
    static constexpr int ResultsPerPage = 6;

    explicit TAssistFrame(QWidget* Parent);
    ~TAssistFrame() override;

    // ---- the module kit (FrameModule.h) ----
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return FCanClose; }
    void LoadUI();

    // ---- what tests look at and drive ----
    const THomeworkPages& HomeworkPages() const { return FPages; }
    const TAssistChooser& Chooser() const { return *FChooser; }
    QList<THomeworkItemFrame*> HomeworkRows() const { return HomeworkList; }
    QList<TResultItemFrame*> ResultRows() const { return HomeworkResultList; }
    QList<TAssistBookInfoItemFrame*> BookRows() const { return OwnBooksList; }
    TAssistBooksFrame* BooksPanel() const;
    qint64 CurClassID() const { return FCurClassID; }
    bool ScoreMode() const;
    bool Busy() const;

    void HomeClicked();
    void ScoreClicked();
    void TopNextClick();
    void TopPreClick();
    void BottomNextClick();
    void BottomPreClick();
    void SelectedBookClick();
    void ConfirmSearchClick();

private:
    void BuildTop();
    void BuildHomeworkLayout();
    void BuildScoreLayout();
    QWidget* MakeBox(const QString& Name, QWidget* Parent, const QRect& Rect, const QString& Title,
                     QLabel** TitleLabel);
    void Send(const QString& Request);
    void ShowError(int Code, const QString& Text);
    qint64 Uid() const;
    TChooserPorts ChooserPorts();

    // Replies.
    void ComboItemsReply(const QJsonObject& Reply); // 1052
    void ClassesReply(const QJsonObject& Reply);    // 1052 "userOwnClass"
    void HomeworkReply(const QJsonObject& Reply);   // 2040
    void MembersReply(const QJsonObject& Reply);    // 2018
    void ResultsReply(const QJsonObject& Reply);    // 1064

    void ClassChanged();
    void QueryHomework();
    void QueryClassMembers(qint64 ClassId);
    void ShowHomework();
    void HomeworkItemClick(THomeworkItemFrame* Row);
    void ShowHomeworkResult();
    void FreeHomeworkRows();
    void FreeResultRows();
    void SetPagersVisible(bool Top, bool Bottom);
    void MoveResultControls(QWidget* Box);
    void SetMode(bool Score);

    // The selection box and the chooser panel.
    void SetSelection(const QString& Text);
    void CheckConfirm();
    void QueryByChanged();
    void EnsureBooksPanel();
    void ShowChooserRows(TChooserList List, const QList<TBookInfo>& Rows);
    void FreeChooserRows();
    void FreeBooksPanel();
    void BooksPanelClose();
    void ConfirmBooks();
    void DateChanged();

    TFrameServices FServices;
    TFrameClicks* FClicks;
    TBusyOverlay* FBusy;
    std::unique_ptr<TAssistChooser> FChooser;
    bool FCanClose = true;
    bool FStarted = false;
    bool FAskedClasses = false;
    qint64 FCurClassID = 0;
    // What "搜索" sends: taken from the chooser with "确定", kept while the box shows it.
    QList<qint64> FSearchIds;
    TQueryBy FSearchBy = TQueryBy::Book;
    qint64 FMembersFor = 0; // the class of the 2017 that is out

    QList<TMyDeputyInfo> DeputyInfoList;
    THomeworkPages FPages;
    QList<THomeworkItemFrame*> HomeworkList;
    QButtonGroup* FHomeworkGroup;
    QList<THomeworkResultInfo> HomeworkResultInfoList;
    TClientPager FResultPager{0, ResultsPerPage};
    QList<TResultItemFrame*> HomeworkResultList;
    QHash<qint64, QList<TStudentInfo>> ClassMemberInfoList;
    QList<TAssistBookInfoItemFrame*> OwnBooksList;
    QPointer<TAssistBooksFrame> BooksSelectPanel;

    QPushButton* HomeButton;
    QPushButton* ScoreButton;
    QLabel* ClassLabel;
    QComboBox* ClassCombo;
    QWidget* HomeworkLayout;
    QWidget* TopRect;
    QWidget* BottomRect;
    QList<QLabel*> FBoxTitles;
    QList<QLabel*> FColumnTitles;
    QPushButton* TopPre;
    QLabel* TopPage;
    QPushButton* TopNext;
    QWidget* LabelLayout;
    QWidget* BottomPager;
    QPushButton* BottomPre;
    QLabel* BottomPage;
    QPushButton* BottomNext;
    QWidget* ScoreLayout;
    QWidget* ScoreBottomRect;
    QLabel* QueryLabel;
    QLabel* TermLabel;
    QLabel* ToLabel;
    QRadioButton* BookRadio;
    QRadioButton* UnitRadio;
    QRadioButton* LessonRadio;
    QDateEdit* StartDate;
    QDateEdit* EndDate;
    QLabel* SelectedBook;
    QLabel* SelectedBookNote;
    QPushButton* ConfirmSearch;
};
