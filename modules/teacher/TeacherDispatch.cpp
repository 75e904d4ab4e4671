// GetMsg: every text the host hands the teacher module, one handler per code. A reply's
// refusal is shown as its code, " Error;" and the server's text; the host's commands
// are never refused.

#include "TeacherUnit.h"

#include "JsonValues.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherThreads.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

#include <QJsonDocument>
#include <QTimer>

void TTeacherFrame::GetMsg(const QString& Msg)
{
    QJsonObject message;
    if (!ReadServerMessage(Msg, &message))
        return; // the host's plain texts ("show module", ...) are not for this module
    const int code = JsonInt(message, ServerKey::ApiCode);
    // Once the module is being left, only a further leave command counts.
    if (FReleased && code != TeacherCode::LeaveModule)
        return;
    switch (code) {
    case TeacherCode::ServerLost: ServerLost(QStringLiteral("服务器已经断开连接")); break;
    case TeacherCode::ServerNoAnswer: ServerLost(QStringLiteral("服务器长时间没有响应")); break;
    case TeacherCode::LeaveModule: LeaveModule(message); break;
    case TeacherCode::TeacherClassesReply: TeacherClassesReply(message); break;
    case TeacherCode::ClassMembersReply: ClassMembersReply(message); break;
    case TeacherCode::ExamHistoryReply: ExamHistoryReply(message); break;
    case TeacherCode::HearExamHistoryReply:
    case TeacherCode::OldExamHistoryReply: OtherExamHistoryReply(code, message); break;
    case TeacherCode::TerminateExamReply:
    case TeacherCode::TerminateHearExamReply: TerminateExamReply(code, message); break;
    case TeacherCode::SubmitExamScoreReply: SubmitScoreReply(message); break;
    case TeacherCode::ExamPaperReply:
    case TeacherCode::TeacherPapersReply: PaperReply(code, message); break;
    case TeacherCode::ExamScoreReply: ExamScoreReply(message); break;
    case TeacherCode::ClassExamResultsReply: ClassResultsReply(code, message); break;
    case TeacherCode::DownloadUrlReply: DownloadUrlReply(message); break;
    case TeacherCode::AssignMultiExamReply: AssignMultiExamReply(message); break;
    case TeacherCode::AssignExamReply:
    case TeacherCode::AssignHearExamReply:
    case TeacherCode::AssignOldExamReply: AssignExamReply(code, message); break;
    case TeacherCode::HearPaperReply: HearPaperReply(message); break;
    case ClassPageCode::SaveClassInfoReply: SaveClassInfoReply(message); break;
    case ClassPageCode::ChangeClassStudentsReply: ClassStudentsReply(message); break;
    case ClassPageCode::ScoreCurveReply: ScoreCurveReply(message); break;
    case ClassPageCode::StudyScoreReply: StudyScoreReply(message); break;
    case ClassPageCode::ClassRankReply: ClassRankReply(message); break;
    case ClassPageCode::ChangeUserAccountReply: ResetPasswordReply(message); break;
    case ClassPageCode::CreateStudyGroupReply: CreateGroupReply(message); break;
    case ClassPageCode::ApplyListReply: ApplyListReply(message); break;
    case TeacherCode::ComboItemsReply: ComboItemsReply(message); break;
    case TeacherCode::AssignHomeworkReply: AssignHomeworkReply(message); break;
    case TeacherCode::RemoveHomeworkReply: RemoveHomeworkReply(message); break;
    case TeacherCode::AssignmentsReply: AssignmentsReply(message); break;
    case TeacherCode::HomeworkScoresReply: HomeworkScoresReply(message); break;
    case TeacherCode::ExtendHomeworkReply: ExtendHomeworkReply(message); break;
    case ScoreCode::StudyCountReply: StudyCountReply(message); break;
    case ScoreCode::StudyDetailReply: StudyDetailReply(message); break;
    case ReviewCode::ReviewsReply: ProcReview(message); break;
    case ReviewCode::SaveReviewReply: SaveReviewReply(message); break;
    case NoticeCode::PublishAnnounceReply: PublishAnnounceReply(message); break;
    case NoticeCode::DeleteAnnounceReply: DeleteAnnounceReply(message); break;
    case NoticeCode::ClassMessagesReply: ClassMessagesReply(message); break;
    case ReviewCode::UploadTokenReply:
        // One reply code for every upload address: what was asked last says whose it is.
        if (UpFileType == PersonalNote || UpFileType == ClassNote)
            UploadTokenReply(message, Msg);
        else
            MaterialTokenReply(message, Msg);
        break;
    case NoticeCode::SaveSelfMaterialReply: SaveSelfMaterialReply(message); break;
    case NoticeCode::RemoveSelfMaterialReply: RemoveSelfMaterialReply(message); break;
    case NoticeCode::SelfMaterialReply: SelfMaterialReply(message); break;
    default: break;
    }
}

void TTeacherFrame::ServerLost(const QString& FirstLine)
{
    SetCanClose(true);
    // The cover stays when a request was out: the teacher leaves through the host's menu,
    // as the message asks, and the module starts afresh when shown again.
    WaitAni->SetRunning(false);
    WaitAni->hide();
    if (FLostShown)
        return;
    FLostShown = true;
    ShowText(FirstLine + QStringLiteral("\r\n请点击模块重试或重新登录。"));
}

void TTeacherFrame::LeaveModule(const QJsonObject& Command)
{
    StopListWorkers();
    ReleaseAll();
    ExitJson = QString::fromUtf8(QJsonDocument(Command).toJson(QJsonDocument::Compact));
    ExitTimer->start();
}

void TTeacherFrame::TeacherClassesReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::TeacherClassesReply, Reply)) {
        SetCanChange(true);
        return;
    }
    ClassList = ReadClassList(Reply);
    BuildClassesMenu();
    CreateManageGroupFrame();
    const TClassListStep step = AfterClassList(CurClassInfo.ClassID, bFirstEntering);
    if (step == TClassListStep::UpdateClass)
        UpdateClassInfo();
    SetCanChange(true);
    SetCanClose(true);
    if (step == TClassListStep::OpenHomework)
        if (const TPageEntry* entry = FindPageEntry(QLatin1String(FirstEntry)))
            OpenEntry(*entry);
}

void TTeacherFrame::ClassMembersReply(const QJsonObject& Reply)
{
    const std::optional<TMemberTag> tag = FMemberRequests.Answered(JsonInt64(Reply, TeacherKey::ClassesId));
    if (!tag) {
        procSaveLog(QStringLiteral("info:TTeacherFrame ClassMembersReply: a member list nobody waits for"));
        return;
    }
    const bool shown = !tag->Page.isEmpty() && PageVisible(tag->Page);
    if (Refused(TeacherCode::ClassMembersReply, Reply)) {
        if (shown)
            SetCanChange(true);
        // The score page's chooser waited for the list: it is usable again.
        if (shown && tag->Page == QLatin1String("HomeworkScorePanel"))
            ScorePageMembers();
        return;
    }
    const QList<TStudentInfo> members = ReadStudentList(Reply);
    if (tag->PageNum > 1)
        ClassMemberInfosList.Append(tag->ClassId, members);
    else
        ClassMemberInfosList.Replace(tag->ClassId, members);
    PublishMemberCache();
    // A list for a page no longer on show only fills the cache.
    if (!shown)
        return;
    // By the page on show, in this order: the pages that read members add their rules.
    if (tag->Page == QLatin1String("ClassDeputyPanel")) {
        SetCanChange(true);
        ProcClassMember(tag->ClassId);
    } else if (tag->Page == QLatin1String("StudyGroupPanel")) {
        SetCanChange(true);
        GroupPageMembers(tag->ClassId, int(members.size()));
    } else if (tag->Page == QLatin1String(ClassPageField))
        ClassPageMembers();
    else if (tag->Page == QLatin1String("CheckListenSpeakPanel"))
        CheckPageMembers(tag->ClassId, int(members.size()));
    else if (tag->Page == QLatin1String("CheckHomeworkPanel"))
        CreateTimeLine();
    else if (tag->Page == QLatin1String("HomeworkScorePanel"))
        ScorePageMembers();
}
