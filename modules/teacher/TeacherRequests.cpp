/*
 * Builds the text of the requests the teacher module sends, one function per request, without
 * sending anything or keeping state. A function starts a ServerRequest with its code and, except
 * for the two messages to the host, the user's id, then chains the keys on and ends with Text().
 * Where keys depend on a condition, the writer is held in a variable first. Stopping an exam also
 * rewrites line breaks, and scoring first works out the marks.
 */
#include "TeacherRequests.h"

#include "ExamCheckCore.h"
#include "MarkingCore.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherText.h"

QString TeacherClassesRequest(qint64 Uid)
{
    // The page number stays 1 because the page size asks for the whole list, so no second page has
    // to follow.
    return ServerRequest(TeacherCode::QueryTeacherClasses, Uid)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::PageSize, TeacherValue::WholeList)
        .AddInt(TeacherKey::PageNum, 1)
        .AddString(TeacherKey::QueryType, TeacherValue::ListQuery)
        .Text();
}

QString ClassMembersRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize)
{
    return ServerRequest(TeacherCode::QueryClassMembers, Uid)
        .AddString(TeacherKey::ListName, TeacherValue::MemberList)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddInt(TeacherKey::PageNum, PageNum)
        .AddInt(TeacherKey::PageSize, PageSize)
        .Text();
}

QString ExamHistoryRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize, int IsOral)
{
    return ServerRequest(TeacherCode::QueryExamHistory, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddString(TeacherKey::QueryType, TeacherValue::ListQuery)
        .AddInt(TeacherKey::PageNum, PageNum)
        .AddInt(TeacherKey::PageSize, PageSize)
        .AddInt(TeacherKey::IsOral, IsOral)
        .Text();
}

QString ExamResultRequest(qint64 Uid, qint64 ExamId, qint64 ClassId, int PageSize, int IsOral)
{
    // Shares its code with StudentAnswerRequest; the query type tells the two apart, list here and
    // single there. Page 1 is fixed, so PageSize has to cover all the results wanted.
    return ServerRequest(TeacherCode::QueryExamScore, Uid)
        .AddString(TeacherKey::QueryType, TeacherValue::ListQuery)
        .AddInt(TeacherKey::ExamId, ExamId)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddInt(TeacherKey::PageSize, PageSize)
        .AddInt(TeacherKey::IsMax, 1)
        .AddInt(TeacherKey::PageNum, 1)
        .AddInt(TeacherKey::IsOral, IsOral)
        .Text();
}

QString ExamStopRequest(qint64 Uid, qint64 ExamId, int IsOral, const TExamInfo* Exam, const QDateTime& Now)
{
    TJsonText R = ServerRequest(TeacherCode::TerminateExam, Uid);
    R.AddInt(TeacherKey::ExamId, ExamId).AddInt(TeacherKey::IsOral, IsOral);
    if (Exam) {
        // Every line break (CR LF, CR or LF) goes as the four characters \r\n; the ones
        // the history already wrote so stay as they are.
        QString Description = Exam->description;
        // CR LF has to be folded first: were lone CRs replaced before it, one CR LF would end up
        // as two breaks. For example "a", CR LF, "b", CR, "c" has one LF after "a" here, one LF
        // after "b" in the next step, and two breaks in all.
        Description.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Description.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // LF is the only break left by now. The doubled backslashes are C++ escapes, so four
        // visible characters are put in its place.
        Description.replace(QLatin1Char('\n'), QLatin1String("\\r\\n"));
        R.AddString(TeacherKey::Description, Description)
            .AddString(TeacherKey::ExamPapers, Exam->examPapers)
            .AddString(TeacherKey::ExamType, Exam->examType)
            .AddString(TeacherKey::Created, Exam->created)
            .AddString(TeacherKey::StartTime, Exam->startTime)
            .AddInt(TeacherKey::ExamPaperCount, Exam->examPaperCount)
            .AddInt(TeacherKey::IsNetExam, Exam->isNetExam)
            .AddInt(TeacherKey::IsRecommend, Exam->isRecommend)
            .AddString(TeacherKey::Title, Exam->title + QStringLiteral(" 考试已终止。"));
    }
    // The end is the caller's Now to the second, in whatever time zone Now carries; the zone
    // itself is not written.
    R.AddString(TeacherKey::EndTime, Now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return R.Text();
}

QString PaperDetailRequest(qint64 Uid, std::optional<qint64> PaperId)
{
    TJsonText R = ServerRequest(TeacherCode::QueryExamPaper, Uid);
    R.AddString(TeacherKey::QueryType, TeacherValue::SingleQuery);
    // Only an absent id drops the key; an id of 0 is still sent as a number.
    if (PaperId)
        R.AddInt(TeacherKey::ExamPaperId, *PaperId);
    return R.Text();
}

QString StudentAnswerRequest(qint64 Uid, std::optional<qint64> AnswerId)
{
    TJsonText R = ServerRequest(TeacherCode::QueryExamScore, Uid);
    R.AddString(TeacherKey::QueryType, TeacherValue::SingleQuery);
    if (AnswerId)
        R.AddInt(TeacherKey::ExamAnswerId, *AnswerId);
    return R.Text();
}

QString DownloadUrlRequest(qint64 Uid, const QString& Key)
{
    return ServerRequest(TeacherCode::QueryDownloadUrl, Uid).AddString(TeacherKey::Key, Key).Text();
}

QString ScoringRequest(qint64 Uid, const TPaperInfos& Sheet, double HumanScore, const QString& Content)
{
    // Worked out once, so the human, true and percentage scores below come from one calculation.
    // The human score sent is the one in this result, while the original and machine scores go
    // back as the sheet holds them.
    const TSheetScores S = SheetScores(Sheet, HumanScore);
    return ServerRequest(TeacherCode::SubmitExamScore, Uid)
        .AddInt(TeacherKey::UserId, Sheet.userID)
        .AddInt(TeacherKey::ExamId, Sheet.examID)
        .AddInt(TeacherKey::ExamAnswerId, Sheet.examAnswerID)
        .AddInt(TeacherKey::ExamPaperId, Sheet.examPaperID)
        .AddString(TeacherKey::ExamType, Sheet.examType)
        .AddDouble(TeacherKey::OrigiScore, Sheet.originScore)
        .AddDouble(TeacherKey::MachineScore, Sheet.machineScore)
        .AddString(TeacherKey::PaperFile, Sheet.paperFile)
        .AddString(TeacherKey::Md5Code, Sheet.md5Code)
        .AddDouble(TeacherKey::HumanScore, S.Human)
        .AddDouble(TeacherKey::TrueScore, S.True)
        .AddDouble(TeacherKey::Score, S.Score)
        .AddString(TeacherKey::Content, Content)
        .Text();
}

QString LeaveAnswer(int DstMod)
{
    return ServerRequest(TeacherCode::LeaveModule).AddInt(TeacherKey::DstMod, DstMod).Text();
}

QString RepaintRequest()
{
    return ServerRequest(TeacherCode::RepaintMain).Text();
}
