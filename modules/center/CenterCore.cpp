/*
 * Holds the state and the rules of a page with classmates, a time line, honours, a score curve,
 * diagnosis, shared recordings and study groups, and leaves drawing, files, sound and sending to
 * the view. A click or a reply changes the fields here, then FView.Changed names the part to
 * redraw. Requests go out through FView.Send and their answers return through GetMsg, which
 * handles errors and passes the rest to Dispatch. A load runs as a chain: classes for a teacher,
 * then members one by one with their portraits, then the year's counts, then the honour levels.
 * FCanChange locks the page during long steps. CurDownloadStep tells what a download address is
 * for, PageCount is the page asked of the server, and CurPageCount is the page on display.
 */
#include "CenterCore.h"

#include "CenterProtocol.h"
#include "JsonValues.h"
#include "ServerMessage.h"
#include "ServerRequest.h"

#include <QJsonArray>

namespace C = CenterCode;
namespace K = CenterKey;
using namespace CenterRules;

namespace {
// Joins a date and a fixed time in the form the requests use: 1 May 2024 with "00:00:00" gives
// "2024-05-01 00:00:00". Callers pass "23:59:59" for an end date so that the whole last day
// counts.
QString Day(const QDate& Date, const char* Time)
{
    return Date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + QLatin1String(Time);
}

// A reply with no array under this key gives an empty one, so callers see zero rows and the paging
// loops end on it.
QJsonArray ItemsOf(const QJsonObject& Reply)
{
    return Reply.value(ServerKey::Items).toArray();
}
} // namespace

TCenterCore::TCenterCore(ICenterView& View) : FView(View) {}

// Sends and redraws nothing, so it has to run before LoadUI, which puts the user's id in its
// requests and takes FOwnClass for a user who is not a teacher.
void TCenterCore::SetUser(qint64 Uid, int UserType, qint64 ClassId, const QString& ClassName)
{
    FUid = Uid;
    FUserType = UserType;
    FOwnClass = ClassId;
    FOwnClassName = ClassName;
}

// The overlay is the inverse of FCanChange. Calls are not counted: one true unlocks the page
// however many times false was set before.
void TCenterCore::SetCanChange(bool Value)
{
    FCanChange = Value;
    FView.SetBusy(!Value);
}

// True also turns the wait animation on, which is why ServerGone, which wants it off, writes
// FCanClose directly. False leaves the animation as it is.
void TCenterCore::SetCanClose(bool Value)
{
    FCanClose = Value;
    if (Value)
        FView.SetWaitAni(true);
}

void TCenterCore::SetDefaultVisible()
{
    FView.StopSound(QString());
    MonthPanelVisible = false;
    FView.Changed(TCenterPart::TimeLine);
}

// Locks the page and starts the chain; LoadEnded unlocks it at the far end. A teacher's class list
// has to arrive before there is a class to ask members for, while any other user starts at once
// with the own class.
void TCenterCore::LoadUI()
{
    SetDefaultVisible();
    SetCanClose(true);
    SetCanChange(false);
    if (IsTeacher()) {
        CurClassID = -1;
        ClassComboVisible = false;
        FView.Changed(TCenterPart::ClassChooser);
        // One page of 9999 rows stands for the whole list, so TeacherClassesReply has no further
        // page to ask for.
        FView.Send(ServerRequest(C::QueryTeacherClasses, FUid)
                       .AddInt(K::TeacherId, FUid)
                       .AddString(K::QueryType, QStringLiteral("list"))
                       .AddInt(K::PageNum, 1)
                       .AddInt(K::PageSize, 9999)
                       .Text());
        SetCanClose(true);
    } else {
        // Set before the request goes out, because ClassmatesReply files the members under
        // CurClassID and not under an id from the reply.
        CurClassID = FOwnClass;
        SendClassMemberInfos(FOwnClass);
    }
}

// ---- dispatcher -------------------------------------------------------------------------

void TCenterCore::GetMsg(const QString& Text)
{
    QJsonObject Reply;
    // Text that cannot be read as a server message is dropped without a word to the user.
    if (!ReadServerMessage(Text, &Reply))
        return;
    const int Code = JsonInt(Reply, ServerKey::ApiCode);
    // Codes outside this set are ignored even when they carry an error, so answers meant for
    // others raise no message here. A new reply needs an entry here as well as a case in Dispatch.
    // The two connection codes are not in the set and are therefore tested before it.
    static const QSet<int> Replies{C::TeacherClasses, C::Classmates, C::DownloadUrl, C::TimeAxis, C::HonorLevels,
                                   C::UserCard,       C::ScoreCurve, C::Diagnosis,   C::StudyGoodVoice,
                                   C::ContestGoodVoice, C::GroupInfo, C::JoinClass,  C::JoinedGroup};
    if (Code == C::ServerLost) {
        ServerGone(QStringLiteral("服务器已经断开连接\r\n请点击模块重试或重新登录。"));
        return;
    }
    if (Code == C::ServerNoAnswer) {
        ServerGone(QStringLiteral("服务器长时间没有响应\r\n请点击模块重试或重新登录。"));
        return;
    }
    if (!Replies.contains(Code))
        return;
    if (JsonInt64(Reply, ServerKey::ErrorCode) != 0) {
        const QString Why = JsonString(Reply, ServerKey::ErrorText);
        const bool Lower = Code == C::Classmates || Code == C::UserCard;
        FView.ShowMessage(QString::number(Code) + (Lower ? QStringLiteral(" error: ") : QStringLiteral(" Error;")) + Why);
        // After an error no reply handler runs, so each case releases what its request had locked
        // or hidden. Without that the buttons would wait for an answer that has already come.
        switch (Code) {
        // The request hid the chooser; it comes back so that another class can be picked.
        // ClassComboChange does not ask FCanChange, so the choice works although that flag is
        // still false.
        case C::Classmates:
            ClassComboVisible = true;
            FView.Changed(TCenterPart::ClassChooser);
            FView.SetBusy(false);
            break;
        case C::TeacherClasses:
            // Nothing to choose from: the page stays usable.
            SetCanChange(true);
            break;
        case C::DownloadUrl:
            // A portrait the server will not hand out is a failed download: the default
            // portrait shows and the build goes on.
            if (CurDownloadStep == TDownloadStep::Portrait && CurStudent < Members().size())
                ShowClassmateSingle(CurStudent);
            break;
        case C::ScoreCurve:
            ConfirmSearchEnabled = true;
            FView.Changed(TCenterPart::Curve);
            break;
        // Pages that arrived before the failure stay in the list. SendGoodVoice had locked the
        // whole page, so the lock goes together with the search button.
        case C::StudyGoodVoice:
        case C::ContestGoodVoice:
            GoodVoiceSearchEnabled = true;
            SetCanChange(true);
            FView.Changed(TCenterPart::GoodVoices);
            break;
        case C::GroupInfo:
            SearchingEnabled = CloseMyGroupEnabled = true;
            FView.Changed(TCenterPart::Groups);
            break;
        default:
            break;
        }
        return;
    }
    Dispatch(Code, Reply);
}

// Expects a code from the set in GetMsg and a reply without an error; the handlers do not look at
// the error field again.
void TCenterCore::Dispatch(int Code, const QJsonObject& Reply)
{
    switch (Code) {
    case C::TeacherClasses: // the teacher's classes
        TeacherClassesReply(Reply);
        break;
    case C::Classmates: // a class's members
        ClassmatesReply(Reply);
        break;
    case C::DownloadUrl: // an address for a portrait or a recording
        DownloadUrlReply(Reply);
        break;
    case C::TimeAxis: // the year's counts
        TimeAxisReply(Reply);
        break;
    case C::HonorLevels: // the level table
        HonorLevelsReply(Reply);
        break;
    case C::UserCard: // the user card, sent by the host
        FView.FillUserCard(Reply);
        break;
    case C::ScoreCurve: // the months of the curve
        ScoreCurveReply(Reply);
        break;
    case C::Diagnosis: // phoneme totals and averages
        DiagnosisReply(Reply);
        break;
    // The code of the reply, not the tab now open, decides which list receives the rows.
    case C::StudyGoodVoice: // a page of shared study recordings
        GoodVoiceReply(Reply, false);
        break;
    case C::ContestGoodVoice: // a page of shared contest recordings
        GoodVoiceReply(Reply, true);
        break;
    case C::GroupInfo: // a page of the group search
        GroupInfoReply(Reply);
        break;
    case C::JoinClass: // the join request is stored
        JoinReply();
        break;
    case C::JoinedGroup: // the user's groups
        JoinedGroupReply(Reply);
        break;
    default:
        break;
    }
}

void TCenterCore::ServerGone(const QString& Text)
{
    // The overlay stays as it is: a load under way stays blocked until the module is
    // opened again, as the message asks.
    FCanClose = true;
    FView.SetWaitAni(false);
    FView.ShowMessage(Text);
}

// ---- classmates -------------------------------------------------------------------------

void TCenterCore::TeacherClassesReply(const QJsonObject& Reply)
{
    ClassList.clear();
    for (const QJsonValue& V : ItemsOf(Reply))
        ClassList.append(ReadClassInfo(V.toObject()));
    // MyClassClick returns at once while FCanChange is false, so the lock must be lifted first;
    // MyClassClick sets it again itself.
    SetCanChange(true);
    MyClassClick();
}

// Both a user's click and a step of the load. A teacher goes back to the first class and its
// members are fetched again; another user is shown the members already held, without a request.
void TCenterCore::MyClassClick()
{
    if (!FCanChange)
        return;
    SetCanChange(false);
    SetDefaultVisible();
    CurVoice = -1;
    if (!IsTeacher()) {
        ClassComboVisible = false;
        ClassLabelVisible = true;
        ClassLabel = FOwnClassName;
        CurClassID = FOwnClass;
        FView.Changed(TCenterPart::ClassChooser);
        ShowClassmates();
        return;
    }
    ClassComboVisible = false;
    ClassLabelVisible = false;
    // The position in the combo box is an index into Chooser, not into ClassList. With class types
    // 1, 2, 1 the chooser holds the first and third class, and index 1 means the third.
    Chooser.clear();
    for (const TClassInfo& Class : ClassList)
        if (Class.ClassType == 1)
            Chooser.append(Class);
    NoClassNote = Chooser.isEmpty();
    // No class to show: an empty chooser with its note, and the rest of the page loads.
    ClassComboVisible = NoClassNote;
    FView.Changed(TCenterPart::ClassChooser);
    if (Chooser.isEmpty()) {
        LoadEnded();
        return;
    }
    ClassComboChange(0);
}

void TCenterCore::ClassComboChange(int Index)
{
    SetCanChange(false);
    if (Index < 0 || Index >= Chooser.size())
        return;
    CurClassID = Chooser[Index].ClassID;
    SendClassMemberInfos(CurClassID);
}

// Hides the chooser until the answer is in. A second choice in between would move CurClassID, and
// the first class's members would be stored under the second.
void TCenterCore::SendClassMemberInfos(qint64 ClassId)
{
    ClassComboVisible = false;
    FView.Changed(TCenterPart::ClassChooser);
    FView.Send(ServerRequest(C::QueryClassmates, FUid)
                   .AddInt(K::ClassesId, ClassId)
                   .AddInt(K::PageNum, 1)
                   .AddInt(K::PageSize, 9999)
                   .Text());
}

void TCenterCore::ClassmatesReply(const QJsonObject& Reply)
{
    QList<TStudentInfo> List;
    for (const QJsonValue& V : ItemsOf(Reply))
        List.append(ReadStudentInfo(V.toObject()));
    ClassMemberInfoList.insert(CurClassID, List);
    // A teacher's list is shown directly: MyClassClick would go back to the first class and
    // request its members again, without end. For another user MyClassClick sends no request, so
    // going through it ends the loop.
    if (IsTeacher()) {
        ClassComboVisible = true;
        FView.Changed(TCenterPart::ClassChooser);
        ShowClassmates();
    } else {
        SetCanChange(true);
        MyClassClick();
    }
}

// Starts a walk over the members: MemberStep shows one or fetches the portrait, the timer moves
// CurStudent on, and LoadEnded follows the last. With three members CurStudent takes 0, 1 and 2,
// and 3 ends the walk. An empty class must end here, since no timer would be armed to unlock the
// page.
void TCenterCore::ShowClassmates()
{
    FView.Changed(TCenterPart::Classmates);
    CurStudent = 0;
    if (Members().isEmpty()) {
        LoadEnded();
        return;
    }
    MemberStep();
}

// A portrait is requested when the member has both a key and a local file name and that file is
// not there yet; otherwise the member is shown at once. The walk then pauses until
// DownloadUrlReply, or the error case in GetMsg, shows this member.
void TCenterCore::MemberStep()
{
    const TStudentInfo Member = Members().value(CurStudent);
    if (!Member.Avatar.isEmpty() && !Member.AvatarFile.isEmpty() && !FView.FileExists(Member.AvatarFile)) {
        CurDownloadStep = TDownloadStep::Portrait;
        FView.Send(ServerRequest(C::QueryDownloadUrl, FUid).AddString(K::Key, Member.Avatar).Text());
        return;
    }
    ShowClassmateSingle(CurStudent);
}

// The timer is armed even when the index is out of range, because it is what carries the walk on
// to the next member and finally to LoadEnded.
void TCenterCore::ShowClassmateSingle(int Index)
{
    const QList<TStudentInfo> List = Members();
    if (Index >= 0 && Index < List.size())
        FView.AddClassmate(Index, List[Index]);
    FView.ArmClassmateTimer();
}

void TCenterCore::ClassmateTimerTimer()
{
    ++CurStudent;
    if (CurStudent < Members().size()) {
        MemberStep();
        return;
    }
    LoadEnded();
}

// Every load that gets as far as the members, or finds no class to show, finishes here. The page
// unlocks as soon as the year's request is sent and does not wait for the counts.
void TCenterCore::LoadEnded()
{
    TimeLineDateChange(FView.Now().date());
    SetCanChange(true);
}

void TCenterCore::DownloadUrlReply(const QJsonObject& Reply)
{
    const QString Url = JsonString(Reply, K::Url);
    // Portraits and recordings share one reply code, and the reply is matched to its purpose by
    // the step noted before sending.
    switch (CurDownloadStep) {
    case TDownloadStep::Portrait: {
        // The member list may have become shorter, or the walk may have ended, since the request
        // was sent.
        if (CurStudent >= Members().size())
            return;
        const QString File = Members()[CurStudent].AvatarFile;
        if (!File.isEmpty() && !FView.FileExists(File))
            FView.Download(Url, File);
        ShowClassmateSingle(CurStudent);
        break;
    }
    case TDownloadStep::SelfStudyGoodVoice:
    case TDownloadStep::SelfContestGoodVoice: {
        const QString File = VoiceFile(CurVoice);
        // Empty when the list was cleared meanwhile, for example by a change of tab, which sets
        // CurVoice to -1.
        if (File.isEmpty())
            return;
        if (!FView.FileExists(File))
            FView.Download(Url, File);
        // The file is looked for straight after Download, so Download has to be finished when it
        // returns. If the file is still absent, the button is put back from its playing state.
        if (FView.FileExists(File)) {
            FView.PlaySound(File);
        } else {
            PlayingVoice = -1;
            FView.Changed(TCenterPart::VoiceButtons);
        }
        break;
    }
    default:
        break;
    }
}

// ---- time line and honour ---------------------------------------------------------------

void TCenterCore::TimeLineDateChange(const QDate& Date)
{
    TimeLineDate = Date;
    FView.Changed(TCenterPart::TimeLine);
    // The year is the date's own, whatever the edit shows.
    const int Y = Date.year();
    // For any day in 2024 the request runs from "2024-01-01 00:00:00" to "2024-12-31 23:59:59".
    FView.Send(ServerRequest(C::QueryTimeAxis, FUid)
                   .AddString(K::StartTime, Day(QDate(Y, 1, 1), "00:00:00"))
                   .AddString(K::EndTime, Day(QDate(Y, 12, 31), "23:59:59"))
                   .Text());
}

// The month panel closes because it was opened on the former counts. The honour levels are
// requested from here, so they are fetched again after each change of year as well as at load.
void TCenterCore::TimeAxisReply(const QJsonObject& Reply)
{
    MonthPanelVisible = false;
    TimeLineInfoList.clear();
    for (const QJsonValue& V : ItemsOf(Reply))
        TimeLineInfoList.append(ReadTimeLineInfo(V.toObject()));
    FView.Changed(TCenterPart::TimeLine);
    SendMyHonor();
}

void TCenterCore::SendMyHonor()
{
    FView.Send(ServerRequest(C::QueryHonorLevels, FUid).AddString(K::QueryType, QStringLiteral("list")).Text());
}

void TCenterCore::HonorLevelsReply(const QJsonObject& Reply)
{
    HonorInfoList.clear();
    for (const QJsonValue& V : ItemsOf(Reply))
        HonorInfoList.append(ReadHonorInfo(V.toObject()));
    FView.Changed(TCenterPart::Honour);
}

// ---- score curve ------------------------------------------------------------------------

void TCenterCore::ShowMain(bool Visible)
{
    // Sets the flag without telling the view; callers change their overlay's flag too and then
    // announce both with one Layouts change.
    MainVisible = Visible;
}

void TCenterCore::ShowScoreCurve()
{
    if (!FCanChange)
        return;
    ShowMain(false);
    ScoreCurveVisible = true;
    // The press that last closed this overlay left the tag at -1, and OverlayPress ignores a
    // control whose tag is -1. Without this reset the back button would not work at the second
    // opening.
    FTags[int(TOverlaySwitch::ScoreCurveBack)] = 0;
    const QDateTime Now = FView.Now();
    StartDate = Now.date().addDays(-30);
    EndDate = Now.date();
    // Nothing drawn until the user asks: the empty range, no made-up zero point.
    CurvePointList.clear();
    CurveFrom = StartDate;
    CurveTo = EndDate;
    ConfirmSearchEnabled = true;
    FView.Changed(TCenterPart::Layouts);
    FView.Changed(TCenterPart::Curve);
}

// The two dates never cross: the one just edited wins and pulls the other along. With 5 to 10 May,
// a start of 12 May gives 12 to 12 May; in EndDateChange an end of 3 May gives 3 to 3 May.
void TCenterCore::StartDateChange(const QDate& Date)
{
    StartDate = Date;
    if (EndDate < StartDate)
        EndDate = StartDate;
    FView.Changed(TCenterPart::Curve);
}

void TCenterCore::EndDateChange(const QDate& Date)
{
    EndDate = Date;
    if (StartDate > EndDate)
        StartDate = EndDate;
    FView.Changed(TCenterPart::Curve);
}

void TCenterCore::ConfirmSearchClick()
{
    if (!ConfirmSearchEnabled)
        return;
    ConfirmSearchEnabled = false;
    // The dates can still be edited while the request is out, so the range asked for is kept apart
    // and ScoreCurveReply sets the axis from it.
    FCurveAsked = {StartDate, EndDate};
    FView.Changed(TCenterPart::Curve);
    FView.Send(ServerRequest(C::QueryScoreCurve, FUid)
                   .AddString(K::QueryTarget, QStringLiteral("student"))
                   .AddInt(K::StudentId, FUid)
                   .AddString(K::StartTime, Day(StartDate, "00:00:00"))
                   .AddString(K::EndTime, Day(EndDate, "23:59:59"))
                   .Text());
}

// Opens the curve for one month of the year on the time line, or of the current year when no valid
// date is set. A month outside 1 to 12 makes an invalid date and nothing opens.
void TCenterCore::ShowMonthCurve(int Month)
{
    const int Year = TimeLineDate.isValid() ? TimeLineDate.year() : FView.Now().date().year();
    const QDate First(Year, Month, 1);
    if (!First.isValid())
        return;
    ShowScoreCurve();
    // ShowScoreCurve does nothing while the page is locked, and then no search may follow.
    if (!ScoreCurveVisible)
        return;
    // The dates come after ShowScoreCurve, which sets them to the last 30 days. The last day is
    // found by going one month on and one day back: 1 February 2024 becomes 1 March, then 29
    // February.
    StartDate = First;
    EndDate = First.addMonths(1).addDays(-1);
    ConfirmSearchClick();
}

void TCenterCore::ScoreCurveReply(const QJsonObject& Reply)
{
    const QJsonArray Items = ItemsOf(Reply);
    CurvePointList = CurvePoints(Items);
    CurveFrom = FCurveAsked.first;
    CurveTo = FCurveAsked.second;
    ConfirmSearchEnabled = true;
    FView.Changed(TCenterPart::Curve);
    if (Items.isEmpty())
        FView.ShowMessage(QStringLiteral("搜索时间段内没有查到信息"));
}

// ---- diagnosis --------------------------------------------------------------------------

void TCenterCore::ShowAnalyze()
{
    if (!FCanChange)
        return;
    // The overlay opens without waiting for the answer, so the figures of an earlier visit stay in
    // the fields until DiagnosisReply replaces them.
    FView.Send(ServerRequest(C::QueryDiagnosis, FUid).AddInt(K::UserId, FUid).Text());
    ShowMain(false);
    AnalyzeVisible = true;
    FTags[int(TOverlaySwitch::AnalyzeBack)] = 0;
    FView.Changed(TCenterPart::Layouts);
}

void TCenterCore::DiagnosisReply(const QJsonObject& Reply)
{
    DiagnosisVoiceInfoList.clear();
    for (const QJsonValue& V : ItemsOf(Reply))
        DiagnosisVoiceInfoList.append(ReadDiagnosisVoice(V.toObject()));
    // The averages are read from the reply itself, not from its rows.
    DiagnosisScoreInfo = ReadDiagnosisScore(Reply);
    FView.Changed(TCenterPart::Diagnosis);
}

// ---- own good voices --------------------------------------------------------------------

void TCenterCore::ShowGoodVoice()
{
    if (!FCanChange)
        return;
    FTags[int(TOverlaySwitch::GoodVoiceBack)] = 0;
    SelectVoiceTab(false);
    ShowMain(false);
    GoodVoiceVisible = true;
    const QDate Today = FView.Now().date();
    GoodVoiceStartDate = Today.addDays(-30);
    GoodVoiceEndDate = Today;
    CurPageCount = 1;
    GoodVoiceSearchEnabled = true;
    FView.Changed(TCenterPart::Layouts);
    FView.Changed(TCenterPart::GoodVoices);
}

// Empties both lists, so a tab starts blank and needs a new search, even when going back to one
// already searched.
void TCenterCore::SelectVoiceTab(bool Contest)
{
    FView.StopSound(QString());
    ContestTab = Contest;
    ClearGoodVoiceList();
    FView.Changed(TCenterPart::GoodVoices);
}

// CurVoice and PlayingVoice are positions in these lists and must be reset with them; -1 makes
// VoiceFile return an empty name.
void TCenterCore::ClearGoodVoiceList()
{
    SelfStudyGoodVoiceInfoList.clear();
    SelfContestGoodVoiceInfoList.clear();
    SelfContestRankInfoList.clear();
    CurVoice = PlayingVoice = -1;
    CurPageCount = 1;
}

void TCenterCore::GoodVoiceStartDateChange(const QDate& Date)
{
    GoodVoiceStartDate = Date;
    if (GoodVoiceEndDate < GoodVoiceStartDate)
        GoodVoiceEndDate = GoodVoiceStartDate;
    FView.Changed(TCenterPart::GoodVoices);
}

void TCenterCore::GoodVoiceEndDateChange(const QDate& Date)
{
    GoodVoiceEndDate = Date;
    if (GoodVoiceStartDate > GoodVoiceEndDate)
        GoodVoiceStartDate = GoodVoiceEndDate;
    FView.Changed(TCenterPart::GoodVoices);
}

void TCenterCore::GoodVoiceSearchClick()
{
    if (!GoodVoiceSearchEnabled)
        return;
    FView.StopSound(QString());
    ClearGoodVoiceList();
    GoodVoiceSearchEnabled = false;
    PageCount = 1;
    PerPageNumbers = ServerPageSize;
    FView.Changed(TCenterPart::GoodVoices);
    SendGoodVoice();
}

// Sends the first page and every later one with the dates as they stand now, and locks the page
// each time; GoodVoiceReply unlocks it after the last.
void TCenterCore::SendGoodVoice()
{
    FView.Send(ServerRequest(ContestTab ? C::QueryContestGoodVoice : C::QueryStudyGoodVoice, FUid)
                   .AddInt(K::UserId, FUid)
                   .AddString(K::StartTime, Day(GoodVoiceStartDate, "00:00:00"))
                   .AddString(K::EndTime, Day(GoodVoiceEndDate, "23:59:59"))
                   .AddInt(K::PageSize, PerPageNumbers)
                   .AddInt(K::PageNum, PageCount)
                   .Text());
    SetCanChange(false);
}

void TCenterCore::GoodVoiceReply(const QJsonObject& Reply, bool Contest)
{
    const QJsonArray Items = ItemsOf(Reply);
    for (const QJsonValue& V : Items) {
        if (Contest)
            SelfContestGoodVoiceInfoList.append(ReadContestGoodVoice(V.toObject()));
        else
            SelfStudyGoodVoiceInfoList.append(ReadStudyGoodVoice(V.toObject()));
    }
    if (Contest)
        for (const QJsonValue& V : Reply.value(K::RaceRank).toArray())
            SelfContestRankInfoList.append(ReadContestRank(V.toObject()));
    // A page that is not full is the last. If a page held 10 rows, 23 recordings would come as 10,
    // 10 and 3, while exactly 20 would need a third, empty page to end the loop.
    if (Items.size() < PerPageNumbers) {
        CurPageCount = 1;
        GoodVoiceSearchEnabled = true;
        SetCanChange(true);
        FView.Changed(TCenterPart::GoodVoices);
        return;
    }
    ++PageCount;
    SendGoodVoice();
}

int TCenterCore::VoiceCount() const
{
    return ContestTab ? SelfContestGoodVoiceInfoList.size() : SelfStudyGoodVoiceInfoList.size();
}

QString TCenterCore::VoiceFile(int Index) const
{
    if (Index < 0 || Index >= VoiceCount())
        return {};
    return ContestTab ? SelfContestGoodVoiceInfoList[Index].VoiceFile : SelfStudyGoodVoiceInfoList[Index].VoiceFile;
}

// The first entry for the contest counts, so a ranking repeated on later pages changes nothing. A
// contest without an entry gives the text for no rank.
QString TCenterCore::RankText(qint64 ContestId) const
{
    for (const TSelfContestRankInfo& R : SelfContestRankInfoList)
        if (R.ContestID == ContestId)
            return QString::number(R.Rank) + QStringLiteral("名");
    return QStringLiteral("无排名");
}

CenterRules::TDisplayPage TCenterCore::VoicePage() const
{
    return DisplayPage(VoiceCount(), CurPageCount, VoicesPerPage);
}

// The group dialog and the recordings share CurPageCount. The dialog is tested first, so while it
// is open the recordings neither turn a page nor stop playing.
void TCenterCore::ListNextClick()
{
    if (MyGroupVisible) {
        ++CurPageCount;
        FView.Changed(TCenterPart::Groups);
        return;
    }
    // The recording being played would leave the visible page, so it is stopped before the page
    // turns.
    if (CurVoice >= 0)
        VoiceStop();
    ++CurPageCount;
    FView.Changed(TCenterPart::GoodVoices);
}

void TCenterCore::ListPreClick()
{
    if (MyGroupVisible) {
        CurPageCount = qMax(1, CurPageCount - 1);
        FView.Changed(TCenterPart::Groups);
        return;
    }
    if (CurVoice >= 0)
        VoiceStop();
    CurPageCount = qMax(1, CurPageCount - 1);
    FView.Changed(TCenterPart::GoodVoices);
}

// Index counts through the whole list of the open tab, not from the top of the visible page. A
// recording already on disk plays at once; otherwise its address is requested and DownloadUrlReply
// fetches and plays it.
void TCenterCore::VoicePlay(int Index)
{
    const QString File = VoiceFile(Index);
    if (File.isEmpty())
        return;
    // Set before the file is there, so the button shows the playing state during the download. The
    // two differ later: VoiceStop resets PlayingVoice but leaves CurVoice on the last recording
    // chosen.
    PlayingVoice = CurVoice = Index;
    FView.Changed(TCenterPart::VoiceButtons);
    if (FView.FileExists(File)) {
        FView.PlaySound(File);
        return;
    }
    CurDownloadStep = ContestTab ? TDownloadStep::SelfContestGoodVoice : TDownloadStep::SelfStudyGoodVoice;
    const QString Key = ContestTab ? SelfContestGoodVoiceInfoList[Index].VoiceKey : SelfStudyGoodVoiceInfoList[Index].VoiceKey;
    FView.Send(ServerRequest(C::QueryDownloadUrl, FUid).AddString(K::Key, Key).Text());
}

void TCenterCore::VoiceStop()
{
    const QString File = VoiceFile(CurVoice);
    if (!File.isEmpty())
        FView.StopSound(File);
    PlayingVoice = -1;
    FView.Changed(TCenterPart::VoiceButtons);
}

// ---- study groups -----------------------------------------------------------------------

void TCenterCore::ShowMyGroup()
{
    if (!FCanChange)
        return;
    // The dialog opens with an empty search list. The request below fetches the groups already
    // joined, which JoinedGroupReply keeps in a separate list.
    StudyGroupInfoList.clear();
    CurPageCount = 1;
    SearchingEnabled = CloseMyGroupEnabled = true;
    FView.Changed(TCenterPart::Groups);
    FView.Send(ServerRequest(C::QueryJoinedGroup, FUid)
                   .AddString(K::QueryType, QStringLiteral("single"))
                   .AddInt(K::PageSize, 9999)
                   .AddInt(K::PageNum, 1)
                   .Text());
    MyGroupVisible = true;
    FTags[int(TOverlaySwitch::CloseMyGroup)] = 0;
    FView.Changed(TCenterPart::Layouts);
}

void TCenterCore::SearchingClick(const QString& Text)
{
    if (!SearchingEnabled)
        return;
    StudyGroupInfoList.clear();
    CurPageCount = 1;
    // The dialog's close button is disabled with the search button until the last page or an error
    // arrives; both places enable the two together.
    SearchingEnabled = CloseMyGroupEnabled = false;
    PageCount = 1;
    PerPageNumbers = ServerPageSize;
    // Kept because later pages, and the repeated search after a join request, must ask for the
    // same text whatever the box then shows.
    FLastSearch = Text;
    FView.Changed(TCenterPart::Groups);
    SendGroupInfo();
}

void TCenterCore::SendGroupInfo()
{
    FView.Send(ServerRequest(C::QueryGroupInfo, FUid)
                   .AddString(K::ClassNameSearch, FLastSearch)
                   .AddInt(K::PageSize, PerPageNumbers)
                   .AddInt(K::PageNum, PageCount)
                   .Text());
}

void TCenterCore::GroupInfoReply(const QJsonObject& Reply)
{
    const QJsonArray Items = ItemsOf(Reply);
    for (const QJsonValue& V : Items)
        StudyGroupInfoList.append(ReadStudyGroup(V.toObject()));
    // The same end rule as in GoodVoiceReply: a full page asks for the next one, a shorter or
    // empty one ends the search and goes to the first display page.
    if (Items.size() < PerPageNumbers) {
        CurPageCount = 1;
        SearchingEnabled = CloseMyGroupEnabled = true;
        FView.Changed(TCenterPart::Groups);
        return;
    }
    ++PageCount;
    SendGroupInfo();
}

CenterRules::TDisplayPage TCenterCore::GroupPage() const
{
    return DisplayPage(StudyGroupInfoList.size(), CurPageCount, GroupsPerPage);
}

void TCenterCore::JoinButtonClick(int Index)
{
    if (Index < 0 || Index >= StudyGroupInfoList.size())
        return;
    FView.Send(ServerRequest(C::ApplyJoinClass, FUid)
                   .AddInt(K::UserId, FUid)
                   .AddInt(K::ClassesId, StudyGroupInfoList[Index].GroupID)
                   .Text());
}

void TCenterCore::JoinReply()
{
    // The last search again from its first page: the list shows the group as pending.
    StudyGroupInfoList.clear();
    // The finished search left PageCount at its last page, 3 for a search of three pages, and
    // would otherwise resume there.
    PageCount = 1;
    SendGroupInfo();
    FView.ShowMessage(QStringLiteral("申请成功，等待批准。"));
}

void TCenterCore::JoinedGroupReply(const QJsonObject& Reply)
{
    JoinedGroups.clear();
    for (const QJsonValue& V : ItemsOf(Reply))
        JoinedGroups.append(JsonString(V.toObject(), K::ClassName));
    FView.Changed(TCenterPart::JoinedGroups);
}

// ---- overlay return rule ----------------------------------------------------------------

void TCenterCore::OverlayPress(TOverlaySwitch Control)
{
    const int Own = int(Control);
    // -1 marks a control as pressed, so a second press on it is ignored. The mark outlasts the
    // timer and goes when another control is pressed or the overlay is opened again.
    if (FTags[Own] == -1)
        return;
    if (Control == TOverlaySwitch::Details && !FCanChange)
        return;
    // Clearing all tags first leaves at most one mark for ClickTimerTimer to find. Pressing
    // DetailsBack also frees Details this way, so the details can be opened again.
    for (int& T : FTags)
        T = 0;
    FTags[Own] = -1;
    FView.ArmClickTimer();
}

// Carries out the press that OverlayPress marked. With no mark left Marked stays -1, which matches
// no case, and the view is not told anything.
void TCenterCore::ClickTimerTimer()
{
    int Marked = -1;
    // The limit is the number of tags; a switch added to TOverlaySwitch needs a larger FTags and a
    // larger limit here, or its press would not be found.
    for (int i = 0; i < 6 && Marked < 0; ++i)
        if (FTags[i] == -1)
            Marked = i;
    switch (TOverlaySwitch(Marked)) {
    case TOverlaySwitch::Details:
        ShowMain(false);
        HonorDetailVisible = true;
        FTags[int(TOverlaySwitch::DetailsBack)] = 0;
        break;
    case TOverlaySwitch::DetailsBack:
        HonorDetailVisible = false;
        ShowMain(true);
        break;
    case TOverlaySwitch::AnalyzeBack:
        AnalyzeVisible = false;
        ShowMain(true);
        break;
    case TOverlaySwitch::ScoreCurveBack:
        ScoreCurveVisible = false;
        ShowMain(true);
        break;
    case TOverlaySwitch::CloseMyGroup:
        // The dialog lies over the tile view, which stays.
        MyGroupVisible = false;
        break;
    case TOverlaySwitch::GoodVoiceBack:
        GoodVoiceVisible = false;
        ShowMain(true);
        break;
    default:
        return;
    }
    FView.Changed(TCenterPart::Layouts);
}
