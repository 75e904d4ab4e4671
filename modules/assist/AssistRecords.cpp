/*
 * Turns server replies into lists of records, a result record into the texts of its row, and call
 * parameters into request texts. The decoders go through one helper that picks the objects out of
 * the reply's item array, so a reply without items decodes to an empty list. Results carry only a
 * student id, so they are joined with the members decoded earlier for the same class. Nothing is
 * kept between calls.
 */
#include "AssistRecords.h"

#include "AppPath.h"
#include "AssistProtocol.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerRequest.h"

#include <QJsonArray>

namespace {

// A missing or non-array value reads as an empty array, and elements that aren't objects are
// skipped, so the decoders below never meet a malformed element and the result can be shorter than
// the array.
QList<QJsonObject> ItemsOf(const QJsonObject& Reply)
{
    QList<QJsonObject> Out;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray())
        if (V.isObject())
            Out << V.toObject();
    return Out;
}

// Book is the default branch, so a value outside the three kinds is also sent as "book".
QString QueryTypeOf(TQueryBy By)
{
    switch (By) {
    case TQueryBy::Unit:
        return QStringLiteral("unit");
    case TQueryBy::Lesson:
        return QStringLiteral("lesson");
    default:
        return QStringLiteral("book");
    }
}

} // namespace

// The braces fill the fields by position: label first, then value, so the order of the struct's
// fields matters here and in BookInfosOf.
QList<TMyDeputyInfo> DeputiesOf(const QJsonObject& Reply)
{
    QList<TMyDeputyInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply))
        Out << TMyDeputyInfo{JsonString(I, AssistKey::Label), JsonInt64(I, AssistKey::Value)};
    return Out;
}

QList<TBookInfo> BookInfosOf(const QJsonObject& Reply)
{
    QList<TBookInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply))
        Out << TBookInfo{JsonString(I, AssistKey::Label), JsonInt64(I, AssistKey::Value)};
    return Out;
}

QList<THomeworkInfo> HomeworksOf(const QJsonObject& Reply)
{
    QList<THomeworkInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        THomeworkInfo H;
        // The assistant keeps assignment ids in 32 bits, as its rows carry them.
        H.AssignmentID = qint32(JsonInt64(I, AssistKey::AssignmentId));
        H.Content = JsonString(I, AssistKey::Content);
        H.CreateTime = JsonString(I, AssistKey::Created);
        H.Description = JsonString(I, AssistKey::Description);
        H.EndTime = JsonString(I, AssistKey::EndTime);
        H.Status = JsonInt(I, AssistKey::Status);
        H.StartTime = JsonString(I, AssistKey::StartTime);
        H.TeacherID = JsonInt64(I, AssistKey::TeacherId);
        Out << H;
    }
    return Out;
}

QList<TStudentInfo> StudentsOf(const QJsonObject& Reply)
{
    QList<TStudentInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        TStudentInfo S;
        S.Account = JsonString(I, AssistKey::RecognizeCode);
        S.Avatar = JsonString(I, AssistKey::Avatar);
        // The key comes from the network: only its checked last segment names a file.
        const QString File = S.Avatar.isEmpty() ? QString() : KeyFileName(S.Avatar);
        // Without an avatar, or when KeyFileName gives nothing back, AvatarFile stays empty
        // instead of naming the bare folder.
        if (!File.isEmpty())
            S.AvatarFile = TAppPath::ProgramPath(QStringLiteral("pics/photos/") + File);
        S.ClassName = JsonString(I, AssistKey::ClassName);
        S.NickName = JsonString(I, AssistKey::NickName);
        S.TrueName = JsonString(I, AssistKey::TrueName);
        S.ClassID = JsonInt64(I, AssistKey::ClassesId);
        S.Gender = JsonInt(I, AssistKey::Gender);
        S.IsDelegate = JsonInt(I, AssistKey::IsDelegate);
        S.Status = JsonInt(I, AssistKey::Status);
        S.StudentID = JsonInt64(I, AssistKey::StudentId);
        S.TeacherID = JsonInt64(I, AssistKey::TeacherId);
        Out << S;
    }
    return Out;
}

// Joins each result with its member through a hash on the student id, which avoids searching the
// member list for every row. The order of the reply is kept.
QList<THomeworkResultInfo> ResultsOf(const QJsonObject& Reply, const QList<TStudentInfo>& Members)
{
    // Holds pointers into Members, which stays unchanged for the length of this call. If an id
    // occurs twice, the later member wins.
    QHash<qint64, const TStudentInfo*> ById;
    for (const TStudentInfo& M : Members)
        ById.insert(M.StudentID, &M);
    const int TotalLessons = JsonInt(Reply, AssistKey::TotalLessons);
    QList<THomeworkResultInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        THomeworkResultInfo R;
        R.UserID = JsonInt64(I, AssistKey::StudentId);
        if (const TStudentInfo* M = ById.value(R.UserID, nullptr)) {
            R.UserName = M->TrueName;
            R.UserAccount = M->Account;
        }
        R.AvgScore = JsonDouble(I, AssistKey::AvgScore);
        R.MaxScore = JsonDouble(I, AssistKey::MaxScore);
        R.HowMuch = JsonInt(I, AssistKey::HowMuch);
        R.TotalLessons = TotalLessons;
        R.Total = JsonInt(I, AssistKey::Total);
        R.LastTime = JsonString(I, AssistKey::LastTime);
        R.FinishWords = JsonString(I, AssistKey::FinishWords);
        Out << R;
    }
    return Out;
}

QString HomeworkContentText(const QString& Content)
{
    QString Text = Content;
    // This literal is four characters, a backslash, r, a backslash and n, while the next one is a
    // real carriage return and line feed. A six-character text made of a, the escape and b becomes
    // three characters: a, a newline and b.
    Text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Text;
}

// Index counts from 0 over all results, so the numbering runs on from page to page: index 6 shows
// as "7".
TResultTexts ResultTexts(const THomeworkResultInfo& R, int Index)
{
    TResultTexts T;
    T.No = QString::number(Index + 1);
    T.Account = R.UserAccount;
    T.TrueName = R.UserName;
    T.AvgScore = GeneralNumberText(R.AvgScore) + QStringLiteral("分");
    T.MaxScore = GeneralNumberText(R.MaxScore) + QStringLiteral("分");
    // The server's own wording wins. Without it, 3 done of 12 lessons shows as "3/12"; nothing is
    // divided, so a total of 0 is harmless.
    T.FinishRatio = !R.FinishWords.isEmpty() ? R.FinishWords
                                             : QStringLiteral("%1/%2").arg(R.HowMuch).arg(R.TotalLessons);
    T.LearnCount = QString::number(R.Total) + QStringLiteral("次");
    T.FinishTime = R.LastTime.isEmpty() ? QStringLiteral("未完成") : R.LastTime;
    return T;
}

namespace AssistMessages {

// Parameter narrows the list named by ComboName; for the user's own classes the frame passes the
// user id again.
QString QueryComboItems(qint64 Uid, const QString& ComboName, qint64 Parameter)
{
    return ServerRequest(AssistCode::QueryComboItems, Uid)
        .AddString(AssistKey::ComboName, ComboName)
        .AddInt(AssistKey::Parameter, Parameter)
        .Text();
}

// One request for page 1 with 9999 rows stands for the whole class, because the caller stores a
// single reply as the complete member list.
QString QueryClassMembers(qint64 Uid, qint64 ClassId)
{
    return ServerRequest(AssistCode::QueryStudentRecord, Uid)
        .AddString(AssistKey::QueryType, QStringLiteral("list"))
        .AddInt(AssistKey::ClassesId, ClassId)
        .AddInt(AssistKey::PageNum, 1)
        .AddInt(AssistKey::PageSize, 9999)
        .Text();
}

// PageNum counts from 1. PageSize has to stay the same between calls, since the next page number
// is worked out from the number of items already held.
QString QueryHomework(qint64 Uid, qint64 ClassId, int PageNum, int PageSize)
{
    // "teacherId" 0: every teacher's homework of the class, the representative's list.
    return ServerRequest(AssistCode::QueryAssignments, Uid)
        .AddString(AssistKey::QueryType, QStringLiteral("list"))
        .AddInt(AssistKey::TeacherId, 0)
        .AddInt(AssistKey::ClassesId, ClassId)
        .AddInt(AssistKey::PageNum, PageNum)
        .AddInt(AssistKey::PageSize, PageSize)
        .Text();
}

QString QueryHomeworkResult(qint64 Uid, qint64 ClassId, const QString& StartTime, const QString& EndTime,
                            qint64 AssignmentId)
{
    // AddRaw puts the text in as it is, so the brackets are added by hand to make an array of one
    // object.
    TJsonText Id;
    Id.AddInt(AssistKey::Id, AssignmentId);
    return ServerRequest(AssistCode::QueryHomeworkScores, Uid)
        .AddInt(AssistKey::ClassesId, ClassId)
        .AddString(AssistKey::StartTime, StartTime)
        .AddString(AssistKey::EndTime, EndTime)
        .AddString(AssistKey::QueryType, QStringLiteral("assignment"))
        .AddRaw(AssistKey::Ids, QLatin1Char('[') + Id.Text() + QLatin1Char(']'))
        .Text();
}

// Ids 4 and 9 become an array of two objects, and an empty list becomes "[]". The days are widened
// to 00:00:00 and 23:59:59, so the same day given twice still covers that whole day. All results
// are asked for at once; the frame pages them itself.
QString QueryScore(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End, TQueryBy By,
                   const QList<qint64>& Ids)
{
    QStringList Items;
    for (const qint64 I : Ids)
        Items << TJsonText().AddInt(AssistKey::Id, I).Text();
    return ServerRequest(AssistCode::QueryHomeworkScores, Uid)
        .AddInt(AssistKey::ClassesId, ClassId)
        .AddString(AssistKey::StartTime, Start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
        .AddString(AssistKey::EndTime, End.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"))
        .AddString(AssistKey::QueryType, QueryTypeOf(By))
        .AddRaw(AssistKey::Ids, QLatin1Char('[') + Items.join(QLatin1Char(',')) + QLatin1Char(']'))
        .AddInt(AssistKey::PageNum, 1)
        .AddInt(AssistKey::PageSize, 9999)
        .Text();
}

} // namespace AssistMessages
