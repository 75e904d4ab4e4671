#pragma once
// The personal centre without widgets: what the page holds, what each reply and each
// user action does to it, and what goes to the server. The frame (CenterUnit.h) is its
// view: it forwards the user's actions and replies here and redraws a part when told.
//
// Start-up (LoadUI): a teacher's class list (2019) or a student's class members (2307);
// then the members' cards one per 10 ms tick, each missing portrait fetched first
// (13, 14, a quiet download); then the year of the time line is set to now, which loads
// the year's counts (1119) and then the honour levels (2089).
//
// The overlay pages return to the tile view by one rule: each of the six switching
// controls marks itself with the tag -1 (the others 0) and the 200 ms click timer acts
// on the first marked one. Main thread only.

#include "CenterRules.h"
#include "CurvePoints.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QSet>

// What the next reply 14 (a download address) is for.
enum class TDownloadStep : quint8
{
    Portrait = 0,
    MyClassGoodVoice = 1,
    SelfStudyGoodVoice = 2,
    SelfContestGoodVoice = 3,
    MySelfPortrait = 4,
};

// The parts of the page a change is about.
enum class TCenterPart
{
    Classmates,   // the cards were cleared (AddClassmate adds them one by one)
    ClassChooser, // the chooser's items or visibility, the class label, the "暂无班级" note
    TimeLine,     // the year, the counts, the month panel's visibility
    Honour,       // the level table (the card reads the user record)
    Curve,        // the date range, the points, the query button
    Diagnosis,    // the phoneme list and the averages
    GoodVoices,   // the selected tab, its list, its page, the query button
    VoiceButtons, // which recording plays
    Groups,       // the search results, the page, the two buttons
    JoinedGroups, // the user's groups
    Layouts,      // which page shows
};

// The six controls that switch between the tile view and an overlay page, in the order
// the click timer looks at their tags.
enum class TOverlaySwitch
{
    Details,
    DetailsBack,
    AnalyzeBack,
    ScoreCurveBack,
    CloseMyGroup,
    GoodVoiceBack,
};

class ICenterView
{
public:
    virtual ~ICenterView() = default;
    virtual void Send(const QString& Request) = 0;
    virtual void DoJob(const QString& Command) = 0;
    virtual void ShowMessage(const QString& Text) = 0;
    // The busy overlay (DisableRect) on or off; the spinner (WaitAni) running or hidden.
    virtual void SetBusy(bool On) = 0;
    virtual void SetWaitAni(bool Running) = 0;
    virtual QDateTime Now() const = 0;
    virtual bool FileExists(const QString& File) const = 0;
    // A quiet download into File (its folder made first); on failure no file is left.
    virtual bool Download(const QString& Url, const QString& File) = 0;
    virtual void ArmClassmateTimer() = 0;
    virtual void ArmClickTimer() = 0;
    virtual void PlaySound(const QString& File) = 0;
    // Stops File's playback; every playback when File is empty.
    virtual void StopSound(const QString& File) = 0;
    // The user card (2016) into the shared user record.
    virtual void FillUserCard(const QJsonObject& Reply) = 0;
    // One more classmate card, at row Index.
    virtual void AddClassmate(int Index, const TStudentInfo& Member) = 0;
    virtual void Changed(TCenterPart Part) = 0;
};

class TCenterCore
{
public:
    static constexpr int VoicesPerPage = 22;
    static constexpr int GroupsPerPage = 10;
    static constexpr int ServerPageSize = 20;

    explicit TCenterCore(ICenterView& View);

    // ---- the frame's life ----
    // The user: its id, type (2 teacher), own class and that class's name.
    void SetUser(qint64 Uid, int UserType, qint64 ClassId, const QString& ClassName);
    void LoadUI();
    void GetMsg(const QString& Text);
    bool CanClose() const { return FCanClose; }
    bool CanChange() const { return FCanChange; }
    void SetCanChange(bool Value);
    void SetCanClose(bool Value);
    bool IsTeacher() const { return FUserType == 2; }

    // ---- classmates ----
    void MyClassClick();
    void ClassComboChange(int Index);
    void ClassmateTimerTimer();
    qint64 CurClassID = -1;
    int CurStudent = 0;
    QList<TClassInfo> ClassList;
    QList<TClassInfo> Chooser;      // the classes of type 1 offered, in list order
    bool ClassComboVisible = false;
    bool ClassLabelVisible = false;
    bool NoClassNote = false;       // a teacher without a class
    QString ClassLabel;
    QMap<qint64, QList<TStudentInfo>> ClassMemberInfoList;
    QList<TStudentInfo> Members() const { return ClassMemberInfoList.value(CurClassID); }

    // ---- time line and honour card ----
    void TimeLineDateChange(const QDate& Date);
    QDate TimeLineDate;
    bool MonthPanelVisible = false;
    QList<TTimeLineInfo> TimeLineInfoList;
    QList<TMyHonorInfo> HonorInfoList;

    // ---- score curve ----
    void ShowScoreCurve();
    void StartDateChange(const QDate& Date);
    void EndDateChange(const QDate& Date);
    void ConfirmSearchClick();
    // "查看详情" of a month of the time line: the curve of that month of the line's year,
    // asked for at once.
    void ShowMonthCurve(int Month);
    QDate StartDate, EndDate;
    bool ConfirmSearchEnabled = true;
    // The months drawn and the range they were asked for (the bottom axis runs over it).
    QList<TCurvePoint> CurvePointList;
    QDate CurveFrom, CurveTo;

    // ---- diagnosis ----
    void ShowAnalyze();
    TDiagnosisScoreInfo DiagnosisScoreInfo;
    QList<TDiagnosisVoiceInfo> DiagnosisVoiceInfoList;

    // ---- own good voices ----
    void ShowGoodVoice();
    void SelectVoiceTab(bool Contest);
    void GoodVoiceStartDateChange(const QDate& Date);
    void GoodVoiceEndDateChange(const QDate& Date);
    void GoodVoiceSearchClick();
    void ListNextClick();
    void ListPreClick();
    // A row's play and stop actions, by the recording's index in the whole list.
    void VoicePlay(int Index);
    void VoiceStop();
    bool ContestTab = false;
    QDate GoodVoiceStartDate, GoodVoiceEndDate;
    bool GoodVoiceSearchEnabled = true;
    QList<TSelfStudyGoodVoiceInfo> SelfStudyGoodVoiceInfoList;
    QList<TSelfContestGoodVoiceInfo> SelfContestGoodVoiceInfoList;
    QList<TSelfContestRankInfo> SelfContestRankInfoList;
    int VoiceCount() const;
    QString VoiceFile(int Index) const;
    // The place text of a contest row: "3名" or "无排名".
    QString RankText(qint64 ContestId) const;
    int CurVoice = -1;
    int PlayingVoice = -1; // the row whose button stays: -1 when every row may play
    CenterRules::TDisplayPage VoicePage() const;

    // ---- study groups ----
    void ShowMyGroup();
    void SearchingClick(const QString& Text);
    void JoinButtonClick(int Index);
    QList<TStudyGroupInfo> StudyGroupInfoList;
    QStringList JoinedGroups;
    bool SearchingEnabled = true;
    bool CloseMyGroupEnabled = true;
    CenterRules::TDisplayPage GroupPage() const;

    // ---- paging and layouts ----
    int PageCount = 1;
    int PerPageNumbers = ServerPageSize;
    int CurPageCount = 1;
    TDownloadStep CurDownloadStep = TDownloadStep::Portrait;
    bool MainVisible = true;
    bool AnalyzeVisible = false;
    bool ScoreCurveVisible = false;
    bool GoodVoiceVisible = false;
    bool MyGroupVisible = false;
    bool HonorDetailVisible = false;
    // Pressing one of the six switches (the overlay return rule).
    void OverlayPress(TOverlaySwitch Control);
    void ClickTimerTimer();
    int Tag(TOverlaySwitch Control) const { return FTags[int(Control)]; }

private:
    void Dispatch(int Code, const QJsonObject& Reply);
    void ServerGone(const QString& Text);
    void TeacherClassesReply(const QJsonObject& Reply);
    void ClassmatesReply(const QJsonObject& Reply);
    void DownloadUrlReply(const QJsonObject& Reply);
    void TimeAxisReply(const QJsonObject& Reply);
    void HonorLevelsReply(const QJsonObject& Reply);
    void ScoreCurveReply(const QJsonObject& Reply);
    void DiagnosisReply(const QJsonObject& Reply);
    void GoodVoiceReply(const QJsonObject& Reply, bool Contest);
    void GroupInfoReply(const QJsonObject& Reply);
    void JoinReply();
    void JoinedGroupReply(const QJsonObject& Reply);

    void SetDefaultVisible();
    void SendClassMemberInfos(qint64 ClassId);
    void ShowClassmates();
    void MemberStep();
    void ShowClassmateSingle(int Index);
    void LoadEnded();
    void SendMyHonor();
    void SendGoodVoice();
    void SendGroupInfo();
    void ClearGoodVoiceList();
    void ShowMain(bool Visible);

    ICenterView& FView;
    qint64 FUid = 0;
    int FUserType = 1;
    qint64 FOwnClass = 0;
    QString FOwnClassName;
    bool FCanClose = false;
    bool FCanChange = false;
    QString FLastSearch;
    int FTags[6] = {0, 0, 0, 0, 0, 0};
    QPair<QDate, QDate> FCurveAsked; // the range of the curve query under way
};
