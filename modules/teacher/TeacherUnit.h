#pragma once
// The teacher module's one screen, TTeacherFrame: the menu column on the left with its
// five groups (the fixed entries and one entry per class or study group), the detail
// area on the right where every page is made on first use and then only hidden and
// shown, the switch lock (a dark cover with a spinner while a page request is out), the
// dispatcher of server replies and host commands, the leave handshake with the host,
// and the class list and member cache every page reads.
//
// The frame is split over files by area: TeacherUnit.cpp (making, services, start, lock,
// close flag, release), TeacherMenu.cpp (the menu), TeacherPages.cpp (the entry table and
// page switching), TeacherClasses.cpp (classes and members), TeacherDispatch.cpp (GetMsg),
// TeacherExamCheck.cpp (the exam check pages, their timeline and results table, stopping
// an exam), TeacherMarking.cpp (the scoring panel and its loading chain). Each page's own
// area adds its file. Main thread only; the list workers compute data on
// threads of their own and hand it back through their exit timers.
//
// The frame's property "CachedMembers" (class id as text -> number of members) tells, from
// outside the library, what the member cache holds.

#include "ExamAssignCore.h"
#include "ClassPageCore.h"
#include "ExamCheckCore.h"
#include "ExportGrids.h"
#include "FrameModule.h"
#include "HomeworkCore.h"
#include "MarkingCore.h"
#include "MemberCache.h"
#include "ScorePagesCore.h"
#include "NoticeCore.h"
#include "TeacherPages.h"
#include "TeacherRecords.h"
#include "TeacherShell.h"
#include "ReviewUnit.h"

#include <QHash>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QTreeWidgetItem;
class QVariantAnimation;
class TAnnounceItemFrame;
class TAnnouncementFrame;
class TApplyForMemberItemFrame;
class TCheckListenSpeakFrame;
class TExamItemFrame;
class TExamListenSpeakFrame;
class TMultiExamItemFrame;
class TPaperReviewFrame;
class TPreviewDownloads;
class TClassDeputyFrame;
class TClassDeputyItemFrame;
class TCurveFrame;
class TEditGroupMembersFrame;
class TGroupMemberFrame;
class TManageGroupFrame;
class TMemberDetailsFrame;
class TSelectStudentItemFrame;
class TStudentDetailsFrame;
class TStudentScoreFrame;
class TStudyCountItemFrame;
class THomeworkScoreFrame;
class TStudyGroupFrame;
class TTop10ItemFrame;
class TBookInfoItemFrame;
class TCheckHomeworkFrame;
class TCheckListenSpeakFrame;
class TDelayHomeworkFrame;
class TDelayHomeworkItemFrame;
class TExamItemFrame;
class THomeworkFrame;
class THomeworkResultFrame;
class THomeworkResultItemFrame;
class TOldHomeworkItemFrame;
class TTeacherBooksFrame;
class TCloseFlag;
class TComboFrame;
class TExamResultFrame;
class TExamResultItemFrame;
class THomeworkLabelFrame;
class TLabelColorAnimation;
class TListWorker;
class TMaterialDownloads;
class TMenuItemFrame;
class TRectangle;
class TScoringLinePicFrame;
class TScoringPanelFrame;
class TSelfMaterialFrame;
class TSelfMaterialListItemFrame;
class TTimeAxisFrame;
class TTimeSpotFrame;
class TWaitAni;
struct TExamLabels;
struct TTimeline;

class TTeacherFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {1024, 626}; }

    explicit TTeacherFrame(QWidget* Parent);
    ~TTeacherFrame() override;

    // ---- the module contract (FrameModule.h) ----
    // The skin archive loads the screen (LoadUI); the first user record (with the login
    // record) starts it: the class list is asked.
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    // Every text from the host: server replies and the host's commands.
    void GetMsg(const QString& Msg);
    // False from the start until the class list request (then after a 300 ms pause).
    bool GetCanClose() const;

    // ---- the core every page uses ----
    void LoadUI();
    // The switch lock: closed (false) while a page request is out; the cover shows then.
    void SetCanChange(bool Value);
    bool CanChange() const { return FCanChange; }
    // What GetCanClose reports; true takes effect after a 300 ms pause.
    void SetCanClose(bool Value);
    // Asks the host to repaint its window 100 ms from now (once however often asked).
    void StartRepaint();
    // Frees every list, row and page the frame built (leaving the module).
    void ReleaseAll();

    // ---- classes and members ----
    void SendTeacherClassesFullInfo();
    // The members of the class at CurClassIndex, or of a given class, in one page; the
    // request is tagged with the page on show.
    void SendClassMemberInfos();
    void SendClassMemberInfos(qint64 ClassId);
    // One page (PageCount, PerPageNumbers) of a class's members; closes the lock.
    void SendClassMembersInfo(qint64 ClassId);
    void UpdateClassInfo();
    // The drop-down class chooser the class-bound pages place on themselves (made once).
    TComboFrame* ClassCombo(QWidget* PageWidget, const QRect& Rect);

    // ---- pages ----
    // Opens a fixed entry's page as a click on it does (ignored while the lock is closed
    // or when it is the entry open).
    void OpenEntry(const TPageEntry& Entry);
    // The page of a field ("HomeworkPanel"); null until it is made.
    QWidget* Page(const QString& Field) const;
    bool PageVisible(const QString& Field) const;
    // The field of the page on show; empty when none.
    QString ShownPageField() const;

    // An end-of-playback callback of the sound engine that runs Fn on the main thread
    // while this frame lives.
    TNotifyEvent PlaybackEnded(std::function<void()> Fn);

    // ---- page preparers and loaders (the entry table in TeacherPages.cpp names them) ----
    // A page not built yet: an empty page named as its field.
    QWidget* PrepareEmptyPage(const TPageEntry& Entry);
    // The exam check page of an entry's kind (the four check entries share it).
    QWidget* PrepareCheckPanel(const TPageEntry& Entry);
    // The exam assignment page of an entry's kind (the four assignment entries share it),
    // and its first request: the papers of that kind.
    QWidget* PrepareExamPanel(const TPageEntry& Entry);
    void LoadExamPanel(const TPageEntry& Entry);
    // The homework pages: "布置作业" (its list is asked once the page shows), "检查作业",
    // "作业延期" (its list is asked once the page shows).
    QWidget* PrepareHomeworkPanel(const TPageEntry& Entry);
    void LoadHomeworkPanel(const TPageEntry& Entry);
    QWidget* PrepareCheckHomeworkPanel(const TPageEntry& Entry);
    QWidget* PrepareDelayHomeworkPanel(const TPageEntry& Entry);
    void LoadDelayHomeworkPanel(const TPageEntry& Entry);

    // The announcement page (its history asked once the page shows) and the material page
    // (its list asked once the page shows).
    QWidget* PrepareAnnouncePanel(const TPageEntry& Entry);
    void LoadAnnouncePanel(const TPageEntry& Entry);
    QWidget* PrepareSelfMaterialPanel(const TPageEntry& Entry);
    void LoadSelfMaterialPanel(const TPageEntry& Entry);

    // ---- the exam check pages (TeacherExamCheck.cpp) ----
    // The timeline's labels, the results table's rows, the scoring panel (null when none).
    QList<THomeworkLabelFrame*> ExamLabels() const;
    const QList<TExamResultItemFrame*>& ResultRows() const { return ExamResultList; }
    TScoringPanelFrame* Scoring() const;

    // ---- the class page, study groups, join requests, representatives ----
    QWidget* PrepareDeputyPanel(const TPageEntry& Entry);
    QWidget* PrepareStudyGroupPanel(const TPageEntry& Entry);
    TCurveFrame* Curve();

    // ---- the statistics page and the homework score page ----
    QWidget* PrepareStudentScorePanel(const TPageEntry& Entry);
    QWidget* PrepareHomeworkScorePanel(const TPageEntry& Entry);

private:
    struct TEntryControls
    {
        const TPageEntry* Entry = nullptr;
        QWidget* Row = nullptr;
        TRectangle* Img = nullptr;
        QLabel* Label = nullptr;
        TLabelColorAnimation* Ani = nullptr;
    };
    struct TMenuGroup
    {
        TMenuButtonType Type = mbtComprehensiv;
        QWidget* Expander = nullptr;
        QWidget* Content = nullptr;
        QPushButton* Button = nullptr;
        TRectangle* Icon = nullptr;
        TRectangle* Arrow = nullptr;
        QGraphicsDropShadowEffect* Glow = nullptr;
        QVariantAnimation* ColorAni = nullptr; // the header text's hover colour
        bool AniAttached = true;
        bool Expanded = true;
        int Height = 0; // the height it opens to
    };

    // TeacherUnit.cpp
    void BuildFrame();
    void Send(const QString& Request);
    void DoJobs(const QString& Command);
    // A message; with one of the module's windows open the host is asked for its cover
    // again afterwards (the dialog's end took it away).
    void ShowText(const QString& Text);
    // The comment window or the book chooser is on show over the module.
    bool ModuleWindowOpen() const;
    // After a modal form or message: the host's cover again while a window is open.
    void CoverAgain();
    // Shows a refusal ("<code> Error;<text>"); true when the reply refuses.
    bool Refused(int ReplyCode, const QJsonObject& Reply);
    qint64 Uid() const;
    void SetUserInfos();
    void StopListWorkers();
    void RepainTimerTimer();
    void ExitTimerTimer();
    void PublishMemberCache();

    // TeacherMenu.cpp
    void BuildMenu();
    void BuildGroup(TMenuGroup& Group, const char* Name, const char* ButtonName, const char* Caption,
                    const char* Icon, const char* GlowName);
    void BuildEntry(const TPageEntry& Entry, int Index);
    void BuildClassesMenu();
    void ClickMenuItem(TLabelColorAnimation* Ani, QLabel* Label, TRectangle* Img);
    void ChangeLastObj();
    void ShowSelectedStar(TRectangle* Img);
    void MenuButtonEffect(TMenuButtonType Group, bool Expanded);
    void ExpanderButtonEffect(TMenuButtonType Group);
    void HeaderPressed(TMenuButtonType Group);
    void HeaderReleased(TMenuButtonType Group);
    void SetHeaderStyle(TMenuGroup& Group, const QString& Style);
    void SetGroupHeight(TMenuGroup& Group, int Height);
    // Stacks the groups, then ResetMenuTitleImg (the menu's content bounds changed).
    void LayoutMenu();
    void ResetMenuTitleImg();
    void LoadMenuPictures();
    TMenuGroup& Group(TMenuButtonType Type) { return FGroups[size_t(Type)]; }

    // TeacherPages.cpp
    QWidget* MakeEmptyPage(const QString& Field);
    void ShowEmptyPage(QWidget* Page, const QString& Icon, const QString& Caption);
    void ShowPage(QWidget* Page);

    // TeacherClasses.cpp
    void MenuItemClick(TMenuItemFrame* Item);
    void CreateManageGroupFrame();
    void LoadManageGroupUI();
    void ClassPageMembers(); // the class page is on show and its members came
    void SendMembers(qint64 ClassId, int PageNum, int PageSize);

    // TeacherDispatch.cpp: one handler per code.
    void ServerLost(const QString& FirstLine);             // 88888, 99999: the link failed
    void LeaveModule(const QJsonObject& Command);          // 10009: the host wants to switch
    void TeacherClassesReply(const QJsonObject& Reply);    // 2020: the teacher's classes and groups
    void ClassMembersReply(const QJsonObject& Reply);      // 1056: one class's members
    void ExamHistoryReply(const QJsonObject& Reply);       // 2292: a page of the class's exams
    void OtherExamHistoryReply(int Code, const QJsonObject& Reply); // 2152, 2084: older history forms
    void TerminateExamReply(int Code, const QJsonObject& Reply);   // 84, 152: an exam stopped
    void ExamScoreReply(const QJsonObject& Reply);         // 2086: the results table, or the sheet being marked
    void ClassResultsReply(int Code, const QJsonObject& Reply);     // 2154 and 2086's table: the results
    void PaperReply(int Code, const QJsonObject& Reply);   // 2080, 2290: the paper being marked
    void DownloadUrlReply(const QJsonObject& Reply);       // 14: a stored file's address
    void SubmitScoreReply(const QJsonObject& Reply);       // 86: the marks were taken

    // TeacherExamCheck.cpp: the check pages, the timeline, the results table, stopping.
    void InitCheckPanel();
    void CheckClassChanged();
    void CheckPageMembers(qint64 ClassId, int Count);
    void SendHistoryExam(qint64 ClassId);
    qint64 ChosenClassId() const; // the class chosen in MyComboBox; 0 when none
    void SetCheckComboEnabled(bool Enabled);
    void CreateExamTimeline();
    void CheckExamThreadExitTimerTimer(const TExamLabels& Labels);
    void ShowExamTimeLineThreadExitTimerTimer(const TTimeline& Timeline);
    void ClearExamTimeline();
    void ClearTimeLine();
    void ClearTimePart();
    void ExamLabelClick(THomeworkLabelFrame* Label);
    void ExamLableEnter(THomeworkLabelFrame* Label);
    void StopExamClick(THomeworkLabelFrame* Label);
    void SendExamStop(qint64 ExamId);
    void SendSelectedExamResult(qint64 ExamId);
    void ShowExamResult();
    void ResultItemClick(TExamResultItemFrame* Row);
    void ResultCloseClick();
    void ClearResultPanel();
    void LoadCheckPictures();

    // TeacherClassPage.cpp: the class page's tabs, its member dialogs and their replies.
    void ManagePanelClick();
    void CreateMemberList();
    void BuildMemberRows(int Page);
    void FreeMemberRows();
    QList<TGroupMemberFrame*> SelectedMemberRows() const;
    void GroupMemberClick();
    void GroupMemberNextPage();
    void GroupMemberPrePage();
    void SendTeacherClassTop10();
    void ShowClassTop10();
    void SendTeacherClassCurveData();
    void GroupScoreCurveClickSearch();
    void ChangeClassInfoClicked();
    void FillClassInfo();
    void MemberDetailsClicked();
    void MemberDetailsClickSearch();
    void MemberDetailsClickClose();
    void SendSingleScore();
    void ShowSingleScore();
    void MemberResetPassword();
    void EditGroupMemberConfirm();
    void EditGroupMemberCancel();
    void ShowCover(QWidget* Dialog, const QSize& Size); // the cover without its spinner, Dialog on it
    void SaveClassInfoReply(const QJsonObject& Reply);  // 20: a class or group saved
    void ClassStudentsReply(const QJsonObject& Reply);  // 1016: students of a class changed
    void ScoreCurveReply(const QJsonObject& Reply);     // 1060: a curve's months
    void StudyScoreReply(const QJsonObject& Reply);     // 1062: a page of one student's scores
    void ClassRankReply(const QJsonObject& Reply);      // 1066: the class's ranking
    void ResetPasswordReply(const QJsonObject& Reply);  // 1078: a password reset
    void CreateGroupReply(const QJsonObject& Reply);    // 1752: a group with members made
    void ApplyListReply(const QJsonObject& Reply);      // 1118: the join requests

    // TeacherGroups.cpp: the study group page, the join requests, the representatives.
    void InitStudyGroupPanel();
    void StudyGroupPanelChange();
    void CreateGroupClick();
    void LoadGroupMembers();
    void ShowTeacherMembers();
    void SearchingStudent();
    void SearchingStudentSelected(TSelectStudentItemFrame* Row);
    void SelectClose();
    void ConfirmSelect();
    void ChangeGroupCombo();
    void DeleteGroupCombo();
    void ConfirmChangeGroup();
    void ConfirmDeleteGroup();
    void AfterGroupChange(); // the member cache emptied, no class chosen, the class list again
    void SendApplyList();
    void ShowApplyList();
    void RememberApplyRows();
    void ApplyListItemCLick();
    void ApplyListNextPage();
    void ApplyListPrePage();
    void ApplyPass();
    void SendPassApply();
    void InitClassDeputyPanel();
    void DeputyClassChange();
    void ProcClassMember(qint64 ClassId);
    void ShowAskList();
    void RememberAskRows();
    void AskListItemClick();
    void AskListNextPage();
    void AskListPrePage();
    void ConfirmAskClick();
    qint64 DeputyClassId() const;
    void GroupPageMembers(qint64 ClassId, int Count); // a member list for the group page
    // The timeline's cards and layout, shared by the exam and the homework check pages
    // (TeacherExamCheck.cpp).
    void MakeTimelineCards(QWidget* Content, const TExamLabels& Labels, bool Homework);
    // Places the axis, the spots and the cards, numbers the cards; returns the height.
    int PlaceTimeline(QWidget* Content, const TTimeline& Timeline);
    void RevealTimeline();
    void StartTimelineLayout(TListWorker* Worker, std::function<void(const TTimeline&)> Done);

    // TeacherStatistics.cpp: the statistics page, the homework score page and the
    // spreadsheet exports of every page.
    void InitStudentScorePanel();
    void StudentClassChange();
    void StudyCountInputsChanged();
    void ConfirmClicked();
    void SendStudentScoreCount();
    void ShowStudyCount();
    void FreeStudyCountRows();
    void StudyCountExport();
    void ExportDetailStudyCount(const QJsonObject& Reply);
    void StudyCountReply(const QJsonObject& Reply);   // 1058: the class's statistics
    void StudyDetailReply(const QJsonObject& Reply);  // 1158: the statistics per lesson
    void InitHomeworkScorePanel();
    bool ScorePageChoosing() const; // the book chooser serves the score page
    bool ScoreByBook() const;       // ... searching by book
    void ScoreClassChange();
    void ScorePageMembers();
    void ScoreQueryChange();
    void ScoreCheckSend();
    void ScoreBookConfirmed();
    void ConfirmSearchClick();
    void ScoreResultsReply(const QJsonObject& Reply); // 1064 on the score page
    void ShowScoreResult();
    void FreeScoreRows();
    void ScoreExportExcel();
    void HomeworkResultExport();
    void ExamResultExport();
    // The name of the class chosen in MyComboBox; empty when none.
    QString ChosenClassName() const;
    // Writes Grid to Path with Button hidden meanwhile; a failure shows the failure text.
    bool WriteSheet(const TCellGrid& Grid, const QString& Path, QWidget* Button);

    // TeacherHomework.cpp: the homework page and the book chooser.
    void InitHomeworkPanel();
    bool WordMode() const; // the homework page is on show in its "Word" mode
    THomeworkMode HomeworkMode() const;
    void SelectTypeChange();
    void FreeSelectPanel();
    // Hides the chooser; the host's cover goes with it.
    void HideChooser();
    void OwnBookClick();
    void SendOwnBooks();
    TTeacherBooksFrame* ChooserPanel();
    void FillChooser(const QList<TBookInfo>& Items, const QString& Prefix, void (TTeacherFrame::*Click)(TBookInfoItemFrame*),
                     bool SelectSingle);
    void ShowOwnBooks();
    void ShowBookUnits();
    void ShowUnitLessons();
    void BookItemClick(TBookInfoItemFrame* Row);
    void UnitItemClick(TBookInfoItemFrame* Row);
    void LessonItemClick(TBookInfoItemFrame* Row);
    void PreStepClick();
    void SelectPanelClose();
    void ConfirmBook();
    void CheckHomeworkSend();
    void ConfirmHomework();
    void SendOldHomework();
    void ShowOldHomework();
    void OldHomeworkItemClick(TOldHomeworkItemFrame* Row);
    void OldHomeworkSelectAll();
    void NextPageClick();
    void PrePageClick();
    void DeleteHomework();
    void ComboItemsReply(const QJsonObject& Reply);      // 1052: books, units or lessons
    void AssignHomeworkReply(const QJsonObject& Reply);  // 1018: the homework was given
    void RemoveHomeworkReply(const QJsonObject& Reply);  // 1020: the homework was removed
    void AssignmentsReply(const QJsonObject& Reply);     // 2040: a page of homework, or one

    // TeacherHomeworkCheck.cpp: the check page, its timeline and results, the deadline page.
    void InitCheckHomeworkPanel();
    void CheckHomeworkClassChange();
    void SendClassHomework();
    void SetHomeworkComboEnabled(bool Enabled);
    void CreateTimeLine();
    void ClearHomeworkTimeline();
    void HomeworkLableClick(THomeworkLabelFrame* Label);
    void HomeworkLableEnter(THomeworkLabelFrame* Label);
    void HomeworkScoresReply(const QJsonObject& Reply);  // 1064: one homework's results
    void ShowHomeworkResult();
    void HomeworkResultClose();
    void PlayClick(THomeworkResultItemFrame* Row);
    void PlayHomeworkVoice(const QString& Url);
    void PlayStop();
    void HomeVoiceOver();
    void ClickReview();
    void ClickedDelay();
    void InitDelayHomeworkPanel(qint64 Preselect);
    void QueryHomework();
    void ShowDelayHomework();
    void DelayItemSelected(TDelayHomeworkItemFrame* Row);
    void DelayAssignmentsReply(int Count);
    void ShowDelayHomeworkDetails(const QJsonObject& Reply);
    void DelayConfirmed();
    void NextDelayPage();
    void PreDelayPage();
    void ExtendHomeworkReply(const QJsonObject& Reply);  // 40: the deadline was moved

    // TeacherReviews.cpp: the homework comment window.
    QString ReviewFile(const QString& Name) const;
    void DeleteReviewRecord();
    void SendHomeworkReview();
    void ProcReview(const QJsonObject& Reply);      // 2280: the comments of the homework
    void SaveReviewReply(const QJsonObject& Reply); // 280: a comment saved or revoked
    void UploadTokenReply(const QJsonObject& Reply, const QString& Text); // 12: an upload address
    void RefreshStudentMarks();
    bool ReviewClassMode() const;
    void ClassReviewCheckBoxChange();
    void StudentsReviewCheckBoxChange();
    void ReviewSelectedStudent(TReviewStudentItemFrame* Row);
    void SearchName();
    void ClearReviewItems();
    void ClearReviewStudent();
    void ShowClassReviewItems();
    void ShowStudentsReviewItems();
    void ShowReviewItems(const QList<TClassReviewInfo>& List, bool ClassList);
    TReviewTarget ReviewTargetNow() const;
    void ReviewConfirm();
    void SendReview(const QString& Memo);
    void StopReviewPlayback();
    void ReviewRecord();
    void RecVolTimerTimer();
    void CancelRecording();
    void ConfirmRecording();
    bool ReviewToMP3();
    void ReviewInputsBack(); // the two inputs again after a send ended
    void AskReviewToken();
    void UploadReviewVoice(const QJsonObject& Reply, const QString& Text, TUploadType Type);
    void UpdateReview(qint64 CommentId);
    void DelReviewItem(TReviewItemBase* Item);
    void ConfirmDelReviewText(TReviewItemBase* Item);
    void ConfirmDelReviewVoice(TReviewItemBase* Item);
    void AskReviewVoice(TReviewVoiceItemFrame* Item);
    TReviewVoiceItemFrame* PlayingReviewVoice() const;
    void PlayReview(const QJsonObject& Reply);
    void PlayReviewFile(const QString& File);
    // The voice comment's recording did not start, or its device stopped in the middle.
    bool ReviewRecordingFailed() const;
    // The last playback of a file failed: says what failed and what to try, and true.
    bool PlaybackFailed();
    void PlayReviewOver();
    void ReviewClose();

    // TeacherMarking.cpp: the scoring panel and its loading chain.
    void ScoringClick(TExamResultItemFrame* Row);
    void ScoringClose();
    void SendPaperDetail();
    void SendStudentAnswer();
    const TClassExamResultInfo* SelectedResult() const;
    void BuildScoringTree();
    void PaperQuestionClick();
    void CreatePaperLine(const QString& PackageFile, const QString& Items, int QType);
    bool DecompressMaterial(const QString& Archive, const QString& Entry, const QString& Target);
    void QPlayClick();
    void QPlayStop();
    void APlayClick();
    void APlayStop();
    void PlayOver();
    void PlayStopTimerTimer();
    void StopPlaying();
    void TypingScore();
    bool TakeTypedMark(bool Confirmed);
    QTreeWidgetItem* TreeItemOf(int Node) const;
    void ScoringAnswer();
    void ConfirmScore();
    bool AskToSubmit();
    void LeaveScoring();
    void UploadScoringAnswer();
    void FreePaperLines();
    QString TmpPath(const QString& Name) const;

    // TeacherExamAssign.cpp: the exam assignment pages (their rows, ticks, time window,
    // order panel and requests) and their replies.
    void InitExamPanel();
    void ReleaseExamPages();
    void SendPapers(int IsOral);
    void ShowPapers(const QJsonObject& Reply);
    void ShowListPapers(const QList<TPaperTick>& Rows, bool Listening); // 2080, 2148 lists
    TExamItemFrame* MakePaperRow(const TPaperTick& Tick, const QString& Name, int Y, QWidget* Parent);
    void SyncPaperRows();
    void ClearPaperRows();
    void ClearSearchRows();
    void ExamTypeChanged();
    void ExamConfirmClick();
    void FastSearchChange();
    void ExamPaperClick(TExamItemFrame* Row);
    void SingleUnselected(TExamItemFrame* Row);
    void ExamButtonClick(TExamItemFrame* Row);
    void ExamSpeakCheck();
    void ExamSpeakClear();
    void ShowMultiExamOrder();
    void ClearMultiExamList();
    void ConfirmExamButtonMouseUp();
    void ReSelectExamButtonMouseUp();
    void MultiExamConfirm();
    void ConfirmSingleExam();
    void SendPaperDetails(qint64 PaperId);
    TAssignment CurrentAssignment() const;
    void TeacherPapersReply(const QJsonObject& Reply);       // 2290: the paper list or a previewed paper
    void ExamPaperListReply(const QJsonObject& Reply);       // 2080 outside marking
    void HearPaperReply(const QJsonObject& Reply);           // 2148: a listening paper list or preview
    void AssignExamReply(int Code, const QJsonObject& Reply); // 1184, 1050, 1034: one exam assigned
    void AssignMultiExamReply(const QJsonObject& Reply);     // 1762: mock exams assigned
    // TeacherPaperReview.cpp: the preview and its audio and pictures.
    void MakePreviewDownloads();
    void CreatePaperReviewPanel();
    void ExamReviewClose();
    void RebuildPreview();
    void ReviewShowed();
    void PlayVoice(const QString& Entry);
    void StopVoice();
    void VoiceOver();
    void ReviewScroll();

    // TeacherNotices.cpp: the announcement and material pages and their replies.
    void InitAnnouncePanel();
    void CheckAnnounce();
    void AnnounceSectionEnter(int Section);
    void ConfirmAnnounceClick();
    void SendOldAnnounce();
    void ShowOldAnnounce();
    void AnnounceItemClick();
    void SelectAllOldAnnounceClicked();
    void AnnounceDelete();
    void AnnounceNextPage();
    void AnnouncePrePage();
    void InitSelfMaterialPanel();
    void CheckMaterial();
    void SelfMaterialUploadClicked();
    void SendSelfMaterial(const QJsonObject& Reply, const QString& Text);
    void SendOldSelfMaterial();
    void OldSelfMaterialClicked();
    void SelectAllOldMaterialClicked();
    void OldSelfMaterialDeleteClicked();
    void ReleaseNoticePages();
    void PublishAnnounceReply(const QJsonObject& Reply);  // 1012: the announcement went out
    void DeleteAnnounceReply(const QJsonObject& Reply);   // 1014: announcements deleted
    void ClassMessagesReply(const QJsonObject& Reply);    // 2064: a page of the history
    void MaterialTokenReply(const QJsonObject& Reply, const QString& Text);   // 12: where to upload the material's recording
    void SaveSelfMaterialReply(const QJsonObject& Reply); // 1022: the material was published
    void RemoveSelfMaterialReply(const QJsonObject& Reply); // 1024: materials deleted
    void SelfMaterialReply(const QJsonObject& Reply);     // 2022: the teacher's materials

    TFrameServices FServices;
    IArchivePtr decompress; // the module's reader of password-protected packages

    // The layout.
    QWidget* Background;
    QWidget* Details;
    QWidget* Functions;
    QWidget* FunctionBackground;
    QWidget* FuncBackgroundShadow;
    QScrollArea* FunctionsVertScrollBox;
    QWidget* FunctionsContent;
    TRectangle* NoticePath;
    QWidget* MultiExamConfirmRect;
    QWidget* DisableRect;
    TWaitAni* WaitAni;
    QTimer* RepainTimer;
    QTimer* ExitTimer;
    QTimer* RecVolTimer;
    // The pauses after a playback's end: before the homework results' play buttons come
    // back, and before the marking toggle's stop. They are the frame's own timers, so one
    // still running goes with the frame (and with it the handler, code of this library).
    QTimer* VoicePauseTimer;
    QTimer* PlayStopTimer;
    std::array<TMenuGroup, 5> FGroups;
    QHash<QString, TEntryControls> FEntries;

    // The list workers of the pages that build long lists.
    TListWorker* CheckHomeworkThread;
    TListWorker* CheckExamThread;
    TListWorker* ShowExamTimeLineThread;
    TListWorker* ShowHomeworkThread;
    TListWorker* ShowExamPaperThread;
    TListWorker* ShowHearPaperThread;

    // The menu's selection.
    QPointer<TLabelColorAnimation> LastChangedAni;
    QPointer<QLabel> LastChangedLabel;
    QPointer<TRectangle> LastChangedImg;
    QPointer<QWidget> LastShowedFrame;
    TMenuSelection FSelection; // LastClickObj and Lastidx

    // Classes.
    QList<TClassInfo> ClassList;
    QList<TMenuItemFrame*> ClassMenuList;
    TClassInfo CurClassInfo;
    int CurClassIndex = -1;
    QPointer<TComboFrame> MyComboBox;
    TMemberCache ClassMemberInfosList;
    TMemberRequests FMemberRequests;

    // Pages by field.
    QHash<QString, QPointer<QWidget>> FPages;

    // Flags and counters.
    bool FCanChange = false;
    TCloseFlag* FCanClose;
    bool bFirstEntering = false;
    bool FStarted = false;  // the class list of this showing was asked
    bool FReleased = false; // the module is being left: replies change nothing
    bool FLostShown = false;
    QString ExitJson;
    TServerPaging FPaging; // PageCount, PerPageNumbers, CurPageCount
    TUploadType UpFileType = PersonalMaterial;
    TDownloadType DownFileType = NotReview;
    THomeworkPanelType HomeworkQueryType = hptHomework;

    // The exam check pages.
    QPointer<TCheckListenSpeakFrame> CheckListenSpeakPanel;
    QList<TExamInfo> CheckPaperInfos;
    // The timeline (shared with the homework check page): days, their spots and cards.
    QList<TMyDate> TimeList;
    QHash<TMyDate, TTimeSpotFrame*> TimeSpot;
    QHash<TMyDate, QList<THomeworkLabelFrame*>> TimeLabel;
    QPointer<TTimeAxisFrame> TimeAxis;
    QPointer<TExamResultFrame> ExamResultPanel;
    QList<TExamResultItemFrame*> ExamResultList;
    QList<TClassExamResultInfo> ClassExamResultList;
    qint64 SelectExamID = 0;
    int StopPaperType = 0; // the "isOral" of the exam shown or being stopped
    QString FExamTitle;    // the name of the exam whose results are shown
    QPixmap FTimeDot, FTimeAxisPicture, FStopPicture, FStopHotPicture, FPlayPicture, FPlayingPicture;

    // The class page, its dialogs and the curve.
    QPointer<TManageGroupFrame> ManageGroupPanel;
    QList<TGroupMemberFrame*> GroupMemberList;
    int CurPageStart = 1;
    bool FOpeningClassPage = false;
    QPointer<TCurveFrame> CurvePanel;
    QList<TClassTop10Info> ClassTop10InfoList;
    QList<TTop10ItemFrame*> ClassTop10List;
    QPointer<TMemberDetailsFrame> MemberDetailsPanel;
    QList<TStudentDetailInfo> StudentDetailStudyList;
    QList<TStudentDetailsFrame*> StudentDetailsList;
    qint64 DetailStudentId = 0; // the student of the details dialog's search
    QPointer<TEditGroupMembersFrame> EditGroupMemberFrame;
    QList<qint64> EditStudents; // the chosen rows when the settings dialog opened
    // The study group page, the join requests, the representatives.
    QPointer<TStudyGroupFrame> StudyGroupPanel;
    QList<qint64> SelectedStudentID;
    bool FLoadingGroupMembers = false; // "确定创建" is loading the classes' members
    QList<TSelectStudentItemFrame*> StudentsShowList;
    QList<TSelectStudentItemFrame*> StudentsSearchedList;
    QList<TApplyStudentInfo> ApplyStudentInfoList;
    QList<TApplyForMemberItemFrame*> ApplyStudentList;
    TApplyMemory SelectedApplyStudent;
    TApprovalRun ApplyRun;
    QPointer<TClassDeputyFrame> ClassDeputyPanel;
    QList<TStudentInfo> AskDeputyInfoList;
    QList<TClassDeputyItemFrame*> AskDeputyList;
    TDeputyMemory SelectedAskList;
    qint64 DeputyClass = 0; // the class the representatives are chosen for
    // The homework page and the book chooser.
    QPointer<THomeworkFrame> HomeworkPanel;
    QPointer<TTeacherBooksFrame> HomeworkSelectPanel;
    QList<TExamItemFrame*> HomeworkClassList; // the homework page's class rows
    QList<TBookInfoItemFrame*> OwnBooksList;
    QList<TOldHomeworkItemFrame*> OldHomeworkList;
    TBookChooser FBooks;
    // The homework of the page on show, the pages loaded so far, and the server's total.
    QList<THomeworkInfo> OldHomeworkInfoList;
    int TotalOldHomework = 0;
    // The homework check page and its results; the deadline page.
    QPointer<TCheckHomeworkFrame> CheckHomeworkPanel;
    QPointer<THomeworkResultFrame> HomeworkResultPanel;
    QList<THomeworkResultItemFrame*> HomeworkResultList;
    QList<THomeworkResultInfo> HomeworkResultInfoList;
    qint64 SelectedHomeworkID = 0;
    QString FHomeworkTitle;
    QString LastHomeworkVoice;
    QPointer<TDelayHomeworkFrame> DelayHomeworkPanel;
    QList<TDelayHomeworkItemFrame*> DelayHomeworkList;
    qint64 SingleDelayID = -1;

    // The statistics page: its records, the rows on show, and what an export asked.
    QPointer<TStudentScoreFrame> StudentScorePanel;
    QList<TStudentStudyCountInfo> StudyCountInfoList;
    QList<TStudyCountItemFrame*> StudyCountList;
    struct TDetailExport
    {
        QString ClassName, Path;
        QDate Start, End;
    } FDetailExport;
    // The homework score page: the course chosen, the rows on show.
    QPointer<THomeworkScoreFrame> HomeworkScorePanel;
    ScorePages::TScoreCourse FScoreCourse;
    QList<THomeworkResultItemFrame*> ScoreResultList;
    // The homework comment window.
    QPointer<TReviewFrame> HomeworkReviewPanel;
    QList<TClassReviewInfo> ClassReviewInfo;
    QList<TClassReviewInfo> StudentsReviewInfo;
    TClassReviewInfo RecentCommentInfo;
    int RecentVoiceLength = -1;
    qint64 ReviewSelectedID = 0;
    qint64 ReviewClassID = 0; // the class chosen when the window opened
    QList<TReviewStudentItemFrame*> ReviewStudentsList;
    QList<TReviewStudentItemFrame*> ReviewSearchedStudentsList;
    QList<TReviewTextItemFrame*> ReviewTextLists;
    QList<TReviewVoiceItemFrame*> ReviewVoiceLists;
    QList<TReviewTimeLabelItemFrame*> ReviewTimeLists;
    TReviewPictures FReviewPictures;

    // Marking.
    QPointer<TScoringPanelFrame> ScoringPanel;
    TScoringTree QuestionList;          // the tree's model; an item's node is its Qt::UserRole
    QHash<QString, TAnswer> AnswerList; // by answer key
    QList<TPaperMaterial> PaperMaterials;
    QList<TPaperInfos> PaperInfoList;
    QStringList PaperOriginScore;
    QStringList StudentAnswer;
    TSelectedQnA SelectedQA;
    QList<TScoringLinePicFrame*> PaperLineList;
    std::unique_ptr<TMaterialDownloads> FDownloads; // the download step of stored files
    bool FTyping = false;       // the box's text is being set: its changes are no typing
    int FMarkNode = -1;         // the tree item whose mark the box shows
    bool FMarkTyped = false;    // the teacher typed into the box since it was shown
    bool FMarksUnsent = false;  // marks were given since the sheet was opened or sent
    bool FStopQuestion = false;  // PlayStopTimer stops the question's playback, else the answer's

    // The exam assignment pages and the paper preview.
    QPointer<TExamListenSpeakFrame> ExamListenSpeakPanel;
    QList<TExamItemFrame*> ExamCheckClassList;
    QList<TExamItemFrame*> ExamPapersList;
    QList<TExamItemFrame*> ExamPaperSearchedList;
    QList<TMultiExamItemFrame*> MultiExamList;
    QWidget* MultiExamPaperScroll = nullptr; // the order panel's list (in MultiExamConfirmRect)
    TPaperTicks FPaperTicks;  // the rows' ticks and numbers, SelectEmuCount, ReviewPaperType
    int ExamPaperType = 1;    // the "isOral" the paper list asks
    bool bReviewPaper = false; // the next paper reply is for the preview
    bool FSyncingRows = false; // the page ticks rows itself: their events start nothing
    int FMultiSent = 0;       // mock exams in the last 1761
    TPreviewCache FPreviewCache;
    QPointer<TPaperReviewFrame> PaperReviewWindow;
    std::unique_ptr<TPreviewDownloads> FPreviewDownloads;

    // The announcement page and the material page.
    QPointer<TAnnouncementFrame> AnnouncePanel;
    QList<TExamItemFrame*> AnnounceClassList;
    QList<TAnnounceItemFrame*> AnnounceList;
    TAnnounceHistory AnnounceInfoList;
    QPointer<TSelfMaterialFrame> SelfMaterialPanel;
    QList<TExamItemFrame*> MaterialClassList;
    QList<TSelfMaterialListItemFrame*> OldMaterialList;
    QString SelfUploadFileMD5;
    QString SelfUploadFile; // the recording being published
    // The material sent last (1021), put back into the form should the server refuse it.
    QString SentMaterialTitle, SentMaterialText, SentMaterialFile;
};
