/*
 * Turns the ranking replies into plain records and builds the request texts, keeping no state
 * between calls. The list decoders take the object items of a reply, copy fields by key and keep
 * the server's order, from which the frame later derives a row's rank and position. Stored keys
 * become local file paths here, so the frame knows where a recording lies or has to be saved. The
 * message builders only return text; sending is left to the caller.
 */
#include "RankRecords.h"

#include "AppPath.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "RankProtocol.h"
#include "ServerRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

namespace {

// An absent or non-array entry yields an empty list, and array elements that are no objects are
// dropped, so the decoders can loop without checks of their own.
QList<QJsonObject> ItemsOf(const QJsonObject& Reply)
{
    QList<QJsonObject> Out;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray())
        if (V.isObject())
            Out << V.toObject();
    return Out;
}

// A stored key's local file under Folder; empty when the key's name is refused.
QString LocalFileOfKey(const QString& Folder, const QString& Key)
{
    if (Key.trimmed().isEmpty())
        return {};
    // Only the name that KeyFileName gives back is joined to the folder, never the key itself. An
    // empty result must stay empty: with the folder added it would look like a usable path, and a
    // voice row would be offered for playing.
    const QString Name = KeyFileName(Key);
    return Name.isEmpty() ? QString() : TAppPath::ProgramPath(Folder + Name);
}

// A number sent as a number or as text.
double NumberOf(const QJsonObject& O, QLatin1String Key)
{
    // Text that is no number converts to 0, as an absent key does: 95.5 and "95.5" give the same
    // value, "abc" gives 0.
    const QJsonValue V = O.value(Key);
    return V.isString() ? V.toString().toDouble() : V.toDouble();
}

} // namespace

int ListTypeOf(TRankType Type)
{
    // The order of the enum is part of the protocol: rtNewGold is 4 and goes out as 5, rtNewStudy
    // as 6. A value inserted before them would ask the server for other rankings.
    return int(Type) + 1;
}

QList<TClassInfo> ClassesOf(const QJsonObject& Reply)
{
    QList<TClassInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        TClassInfo C;
        C.AreaID = JsonInt64(I, RankKey::AreaId);
        C.ClassID = JsonInt64(I, RankKey::ClassesId);
        C.SchoolID = JsonInt64(I, RankKey::SchoolId);
        C.ClassName = JsonString(I, RankKey::ClassName);
        C.ClassDescript = JsonString(I, RankKey::Description);
        C.ClassLevel = JsonInt(I, RankKey::ClassLevel);
        C.ClassOrder = JsonInt(I, RankKey::ClassOrder);
        C.ClassType = JsonInt(I, RankKey::ClassType);
        C.SchoolYear = JsonInt(I, RankKey::SchoolYear);
        Out << C;
    }
    return Out;
}

QList<TClassInfo> ChooserClasses(const QList<TClassInfo>& Classes)
{
    QList<TClassInfo> Out;
    for (const TClassInfo& C : Classes)
        if (C.ClassType == 1)
            Out << C;
    return Out;
}

QList<TStudentInfo> MembersOf(const QJsonObject& Reply)
{
    QList<TStudentInfo> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        TStudentInfo S;
        S.Account = JsonString(I, RankKey::RecognizeCode);
        S.Avatar = JsonString(I, RankKey::Avatar);
        S.AvatarFile = LocalFileOfKey(QStringLiteral("pics/photos/"), S.Avatar);
        S.ClassName = JsonString(I, RankKey::ClassName);
        S.NickName = JsonString(I, RankKey::NickName);
        S.TrueName = JsonString(I, RankKey::TrueName);
        S.ClassID = JsonInt64(I, RankKey::ClassesId);
        S.Gender = JsonInt(I, RankKey::Gender);
        S.IsDelegate = JsonInt(I, RankKey::IsDelegate);
        S.Status = JsonInt(I, RankKey::Status);
        S.StudentID = JsonInt64(I, RankKey::StudentId);
        S.TeacherID = JsonInt64(I, RankKey::TeacherId);
        Out << S;
    }
    return Out;
}

// Found is written on both ways out, so it must not be null. It tells an unknown id from a member
// whose true name is empty.
QString MemberName(const QList<TStudentInfo>& Members, qint64 Uid, bool* Found)
{
    for (const TStudentInfo& S : Members)
        if (S.StudentID == Uid) {
            *Found = true;
            return S.TrueName;
        }
    *Found = false;
    return {};
}

QString VoiceTimeText(const QString& Created)
{
    // The format takes exactly 19 characters, so the cut drops fractions or a zone behind the
    // seconds: a time of 14:07:09.0 still parses and is shown as 14:07. A text without seconds
    // fails here and gets the second form.
    QDateTime Time = QDateTime::fromString(Created.trimmed().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!Time.isValid())
        Time = QDateTime::fromString(Created.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm"));
    // A time of another form is shown as it came.
    return Time.isValid() ? Time.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : Created;
}

QList<TVoiceRankRow> VoiceRowsOf(const QJsonObject& Reply)
{
    QList<TVoiceRankRow> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        TVoiceRankRow R;
        R.Uid = JsonInt64(I, RankKey::Uid);
        R.VoiceKey = JsonString(I, RankKey::Voice);
        R.VoiceFile = LocalFileOfKey(QStringLiteral("tmp/"), R.VoiceKey);
        R.Time = VoiceTimeText(JsonString(I, RankKey::Created));
        R.Book = JsonString(I, RankKey::BookName);
        R.Lesson = JsonString(I, RankKey::UnitName) + QStringLiteral("\r\n   ") + JsonString(I, RankKey::LessonName);
        // The shortest digits that read back to the same number: 95.0 shows as 95 and 95.5 stays
        // 95.5.
        R.Score = QString::number(NumberOf(I, RankKey::Score), 'g', QLocale::FloatingPointShortest);
        Out << R;
    }
    return Out;
}

QList<TCountRankRow> CountRowsOf(const QJsonObject& Reply)
{
    QList<TCountRankRow> Out;
    for (const QJsonObject& I : ItemsOf(Reply)) {
        TCountRankRow R;
        R.Uid = JsonInt64(I, RankKey::Uid);
        R.Count = QString::number(JsonInt64(I, RankKey::NumCount));
        Out << R;
    }
    return Out;
}

namespace RankMessages {

QString TeacherClasses(qint64 Uid)
{
    // One page of 9999 stands for the whole list; the page number is fixed, so this request cannot
    // fetch entries beyond it.
    return ServerRequest(RankCode::QueryTeacherClasses, Uid)
        .AddInt(RankKey::TeacherId, Uid)
        .AddInt(RankKey::PageSize, 9999)
        .AddInt(RankKey::PageNum, 1)
        .AddString(RankKey::QueryType, QStringLiteral("list"))
        .Text();
}

QString ClassMembers(qint64 Uid, qint64 ClassId)
{
    return ServerRequest(RankCode::QueryStudentRecord, Uid)
        .AddString(RankKey::QueryType, QStringLiteral("list"))
        .AddInt(RankKey::ClassesId, ClassId)
        .AddInt(RankKey::PageNum, 1)
        .AddInt(RankKey::PageSize, 9999)
        .Text();
}

QString ClassRank(qint64 Uid, qint64 ClassId, TRankType Type, TRankRange Range, int PageNum, int PageSize)
{
    // Only the good voices page; every other ranking asks its first ten.
    if (Type != rtVoice) {
        // The caller's values are overwritten, so a page size of 40 passed along with rtNewGold
        // still asks for rows 1 to 10.
        PageNum = 1;
        PageSize = 10;
    }
    return ServerRequest(RankCode::QueryClassRank, Uid)
        .AddInt(RankKey::ClassesId, ClassId)
        .AddInt(RankKey::UserId, Uid)
        .AddInt(RankKey::ListType, ListTypeOf(Type))
        .AddInt(RankKey::PageSize, PageSize)
        .AddInt(RankKey::PageNum, PageNum)
        .AddString(RankKey::TimeType, Range == rrWeek ? QStringLiteral("week") : QStringLiteral("month"))
        .Text();
}

QString DownloadUrl(qint64 Uid, const QString& Key)
{
    // The key goes out as the server stored it, not as the local file name. The frame reads only
    // the address from the reply, so the caller has to remember which recording it asked for.
    return ServerRequest(RankCode::QueryDownloadUrl, Uid).AddString(RankKey::Key, Key).Text();
}

} // namespace RankMessages
