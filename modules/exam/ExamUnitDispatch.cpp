// The exam frame's rows of the dispatcher: one handler per reply or host command the
// frame acts on. The exam core's TExamDispatch reads every message, checks "errorCode"
// once (a refusal is only logged), keeps the flags the senders poll (12, 86, 154) and
// hands the frame only what it awaits; a handler that throws is logged there.

#include "ExamUnit.h"

#include "ExamKeys.h"
#include "ExamPaperDecoder.h"
#include "ExamScoreQueryUnit.h"
#include "JsonValues.h"
#include "tools.h"

#include <QPushButton>

void TExamFrame::AddRows()
{
    FDispatch.SetShowError([this](const QString& Text) { FPorts.ShowMessage(Text); });
    // A listening result counts unless the student left without handing in.
    FDispatch.SetListenResultGate([this] { return !FState.bStop || FState.bFinishExam; });
    // 14: the address of the file asked with 13.
    FDispatch.SetHandler(ExamApi::QueryDownloadUrlReply,
                         [this](const QJsonObject& Reply, const QString&) { Msg_DownloadUrl(Reply); });
    // 1136 / 1138: "examAnswerCount" of an official exam.
    FDispatch.SetHandler(ExamApi::QuerySpokenExamDoneReply,
                         [this](const QJsonObject& Reply, const QString&) { Msg_ExamDone(Reply); });
    FDispatch.SetHandler(ExamApi::QueryListenExamDoneReply,
                         [this](const QJsonObject& Reply, const QString&) { Msg_ExamDone(Reply); });
    // 1186: the mock and official exams of the kind last asked for.
    FDispatch.SetHandler(ExamApi::QueryExamListReply,
                         [this](const QJsonObject&, const QString& Text) { Msg_ExamList(Text); });
    // 2080: a spoken, mixed or objective paper.
    FDispatch.SetHandler(ExamApi::QueryExamPaperReply,
                         [this](const QJsonObject&, const QString& Text) { Msg_ExamPaper(Text); });
    // 2086: a page of the score sheet.
    FDispatch.SetHandler(ExamApi::QueryExamScoreReply,
                         [this](const QJsonObject&, const QString& Text) { Msg_ExamScore(Text); });
    // 2148: a listening paper.
    FDispatch.SetHandler(ExamApi::QueryHearPaperReply,
                         [this](const QJsonObject&, const QString& Text) { Msg_HearPaper(Text); });
    // 10000: the home module opens an assigned exam.
    FDispatch.SetHandler(ExamApi::OpenAssignment,
                         [this](const QJsonObject& Reply, const QString&) { Msg_OpenAssignment(Reply); });
    // 10003 / 10005: the host wants to close the program or show another module.
    FDispatch.SetHandler(ExamApi::AskExit, [this](const QJsonObject&, const QString&) { AskLeave(QStringLiteral("close")); });
    FDispatch.SetHandler(ExamApi::AskSwitch, [this](const QJsonObject& Command, const QString&) {
        AskLeave(QStringLiteral("change"), Command.value(QStringLiteral("sessionEnded")).toBool());
    });
}

void TExamFrame::Msg_DownloadUrl(const QJsonObject& Reply)
{
    // A download and its checks must not be cut short by the close answer.
    TExamBusy busy(FState);
    FTransfers->Msg_DownloadUrl(Reply);
}

void TExamFrame::Msg_ExamDone(const QJsonObject& Reply)
{
    TeduExam* exam = FState.SelectedExamPaper;
    if (!exam)
        return;
    if (JsonInt(Reply, ExamKey::examAnswerCount) == 0) {
        SetExamPanel(epExam);
        return;
    }
    FPorts.ShowMessage(OnceOnlyRefusal(exam->Gettitle()));
}

void TExamFrame::Msg_ExamPaper(const QString& Reply)
{
    FState.isOldExamPaper = false;
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(Reply);
    // A paper that cannot be read leaves an empty one; the start button stays hidden.
    FState.ExamPaper = decoded.Paper ? std::move(decoded.Paper) : std::make_unique<TeduExamPaper>();
    FState.isOldExamPaper = decoded.isOldExamPaper;
    if (!decoded.Error.isEmpty() || FState.isOldExamPaper)
        return;
    if (FState.SelectedExamPaper && FState.SelectedExamPaper->GetexamType() == QLatin1String("S"))
        DisplaySyncTrainingTitles(FState.ExamPaper->GetJsonString());
    CornerButton_ExamStart->show();
}

void TExamFrame::Msg_HearPaper(const QString& Reply)
{
    TListenContentResult decoded = DecodeListenContent(Reply);
    if (!decoded.Ok) {
        return;
    }
    FState.ListenParts = std::move(decoded.Parts);
    if (FState.SelectedExamPaper && FState.SelectedExamPaper->GetexamType() == QLatin1String("S"))
        DisplaySyncTrainingTitles(Reply);
    CornerButton_ExamStart->show();
}

void TExamFrame::Msg_ExamScore(const QString& Reply)
{
    // A reply after the sheet was closed is dropped.
    if (FExamScoreQueryFrame)
        FExamScoreQueryFrame->DisplayResult(Reply);
}

void TExamFrame::Msg_OpenAssignment(const QJsonObject& Reply)
{
    FState.isAssignmentSkip = true;
    FState.LastAssignMent = std::make_unique<TeduLastAssignMent>();
    // The home page hands the assignment over as an object.
    FState.LastAssignMent->SetContent(Reply.value(ExamKey::content));
}
