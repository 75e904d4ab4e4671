/*
 * Stores and serves a teacher's comments on homework, each made of a text, a recording or both and
 * addressed to a class or to one student. Registration creates the table, then ties one shared
 * object to the seeding, to the upload and download rules for recordings and to the two requests.
 * A recording is uploaded first; the save request then names its key, and the stored row is what
 * opens the file to its addressees. Saving with id 0 creates a comment, while another id can only
 * take parts away. The checks report a refusal as a non-empty JSON object, so an empty one means
 * go on.
 */
#include "TeacherReviews.h"

#include "ClassStore.h"
#include "Clock.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyHomework.h"
#include "StudySeed.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <memory>

using namespace ServerJson;

namespace
{
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// The id travels as a double, which holds whole numbers exactly only up to 2^53.
QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

enum : int
{
    ecNoSuchHomework = 1901,
    ecNoSuchComment = 2791,
    ecEmptyComment = 2792,
};
// These values are stored in to_object, and the SQL in Query and MayFetch spells them out as 1 and
// 2. A change here must reach those statements and the rows already stored.
enum : int
{
    toStudent = 1,
    toClass = 2
};
// The closing slash belongs to the prefix: VoiceOwner reads the uid from right behind it, and the
// upload and download rules are registered under the same text.
const QString VoiceFolder = QStringLiteral("review/");
// 150 characters typed; every line break travels as four characters.
constexpr int MaxDescription = 600;
// A recording is cut before its 60th second.
constexpr int MaxVoiceLength = 60;

// The text columns are NOT NULL: an empty part is stored as an empty text.
QString Stored(const QString& Text)
{
    // A null QString is bound as SQL NULL, which such a column refuses. QString::clear() in Revoke
    // leaves just such a null text.
    return Text.isNull() ? QString::fromLatin1("") : Text;
}

// Fixed width with the largest unit first makes these texts sort as times, which ORDER BY created
// in Query relies on.
QString Now()
{
    return TClock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The uid a "review/<uid>/..." key is filed under; 0 for any other form.
qint64 VoiceOwner(const QString& VoiceKey)
{
    if (!VoiceKey.startsWith(VoiceFolder))
        return 0;
    const int Slash = VoiceKey.indexOf(QLatin1Char('/'), VoiceFolder.size());
    // "review/12/a.mp3" has its second slash at 9, so mid(7, 2) gives 12. "review//a.mp3" has it
    // at 7 and "review/12/" has nothing behind it, so both give 0, as does a key without a second
    // slash, where indexOf returns -1.
    if (Slash <= VoiceFolder.size() || Slash + 1 >= VoiceKey.size())
        return 0;
    bool Ok = false;
    const qint64 Uid = VoiceKey.mid(VoiceFolder.size(), Slash - VoiceFolder.size()).toLongLong(&Ok);
    // Letters, a number too big for 64 bits and a negative number end as 0 too.
    return Ok && Uid > 0 ? Uid : 0;
}

struct TComment
{
    // ObjectId is a student's uid or a class id; only ToObject tells which, so the two must be
    // read together.
    qint64 Id = 0, Assignment = 0, Teacher = 0, ObjectId = 0;
    int ToObject = 0;
    QString Description, Voice, Created;
    // -1 means there is no recording; 0 is a length that Create accepts.
    int VoiceLen = -1;
};

// ReadComment reads these columns by position, 0 to 8, so a column added or moved here must be
// added or moved there as well.
const QString CommentColumns =
    QStringLiteral("id, assignment_id, teacher_uid, to_object, object_id, description, voice, voice_len, created");

TComment ReadComment(const QSqlQuery& Q)
{
    TComment C;
    C.Id = Q.value(0).toLongLong();
    C.Assignment = Q.value(1).toLongLong();
    C.Teacher = Q.value(2).toLongLong();
    C.ToObject = Q.value(3).toInt();
    C.ObjectId = Q.value(4).toLongLong();
    C.Description = Q.value(5).toString();
    C.Voice = Q.value(6).toString();
    C.VoiceLen = Q.value(7).toInt();
    C.Created = Q.value(8).toString();
    return C;
}

class TTeacherReviews
{
public:
    explicit TTeacherReviews(TServerContext& Context)
        : FDb(Context.Database()), FClasses(Context.Classes()), FFiles(Context.Files()), FHomework(Context.Database())
    {
    }

    bool CreateTables(QString* Error)
    {
        // IF NOT EXISTS leaves an existing table as it is, so a column added to this text does not
        // reach a database that already has the table. The index on voice holds only comments with
        // a recording.
        return FDb.Run({QStringLiteral("CREATE TABLE IF NOT EXISTS assignment_comments(id INTEGER PRIMARY KEY,"
                                       " assignment_id INTEGER NOT NULL, teacher_uid INTEGER NOT NULL,"
                                       " to_object INTEGER NOT NULL, object_id INTEGER NOT NULL,"
                                       " description TEXT NOT NULL DEFAULT '', voice TEXT NOT NULL DEFAULT '',"
                                       " voice_len INTEGER NOT NULL DEFAULT -1, created TEXT NOT NULL)"),
                        QStringLiteral("CREATE INDEX IF NOT EXISTS assignment_comments_assignment ON"
                                       " assignment_comments(assignment_id)"),
                        QStringLiteral("CREATE INDEX IF NOT EXISTS assignment_comments_voice ON"
                                       " assignment_comments(voice) WHERE voice <> ''")},
                       Error);
    }

    // Say the homework went to classes 5 and 6 and a student of class 6 got a comment. Asking for
    // class 6 returns it and asking for class 5 does not; a student who is in both classes shows
    // up under both.
    QJsonObject Query(const TCaller& Caller, const QJsonObject& Request) const
    {
        if (TextOf(Request, Key("queryType")) != QLatin1String("list"))
            return Refuse(ecBadRequest, QStringLiteral("queryType \"list\""));
        TAssignment A;
        const qint64 ClassId = Int64Of(Request, Key("classesId"));
        // The request's rule covers the class only; whose homework it is gets settled here. This
        // also fills A, whose class list the next check needs.
        if (QJsonObject Refused = OwnAssignment(Caller, Int64Of(Request, Key("assignmentId")), A); !Refused.isEmpty())
            return Refused;
        if (!A.ClassIds.contains(ClassId))
            return Refuse(ecBadRequest, QStringLiteral("该作业没有布置给这个班级"));
        // The class's own comments and those to its members; a student who left the class
        // takes its comments along.
        const QList<TComment> Rows = FDb.All<TComment>(
            QStringLiteral("SELECT %1 FROM assignment_comments WHERE assignment_id = ? AND"
                           " ((to_object = 2 AND object_id = ?) OR (to_object = 1 AND object_id IN"
                           " (SELECT uid FROM class_members WHERE class_id = ?))) ORDER BY created, id")
                .arg(CommentColumns),
            {A.Id, ClassId, ClassId}, ReadComment);
        QJsonArray Items;
        for (const TComment& C : Rows)
            Items.append(QJsonObject{{Key("assignCommId"), IdValue(C.Id)},
                                     {Key("toObject"), C.ToObject},
                                     {Key("objectId"), IdValue(C.ObjectId)},
                                     {Key("description"), C.Description},
                                     {Key("voice"), C.Voice},
                                     {Key("voiceLen"), C.VoiceLen},
                                     {Key("created"), C.Created}});
        QJsonObject R = Ok();
        R.insert(Key("items"), Items);
        return R;
    }

    QJsonObject Save(const TCaller& Caller, const QJsonObject& Request)
    {
        TAssignment A;
        if (QJsonObject Refused = OwnAssignment(Caller, Int64Of(Request, Key("assignmentId")), A); !Refused.isEmpty())
            return Refused;
        const qint64 Id = Int64Of(Request, Key("assignCommId"));
        // Ownership of the homework is checked before this split, so both ways start from an
        // assignment the caller gave.
        if (Id == 0)
            return Create(Caller, A, Request);
        return Revoke(Caller, A, Id, Request);
    }

    // Uploads under review/ are the caller's own folder only.
    QJsonObject MayUpload(const TAccount& User, const QString& VoiceKey) const
    {
        return VoiceOwner(VoiceKey) == User.Uid ? QJsonObject()
                                                : Refuse(ecForbidden, QStringLiteral("只能上传自己的点评录音"));
    }

    // A voice comment is for its teacher and the students it is addressed to.
    QJsonObject MayFetch(const TAccount& User, const QString& VoiceKey) const
    {
        // The owner passes without a database query, so a teacher can fetch a recording before any
        // comment names it and after the comment is revoked.
        if (VoiceOwner(VoiceKey) == User.Uid)
            return {};
        // Membership is looked up at the time of the download: a student who joins a class later
        // may hear its comments, and one who leaves loses them. Once Revoke has cleared the key or
        // deleted the row, that comment no longer opens the file.
        const bool Addressed = FDb.Exists(
            QStringLiteral("SELECT 1 FROM assignment_comments WHERE voice = ? AND"
                           " ((to_object = 1 AND object_id = ?) OR (to_object = 2 AND object_id IN"
                           " (SELECT class_id FROM class_members WHERE uid = ?)))"),
            {VoiceKey, User.Uid, User.Uid});
        return Addressed ? QJsonObject() : Refuse(ecForbidden, QStringLiteral("无权获取该点评"));
    }

    // Files are read in name order and the first bad file or row ends the seeding with its reason
    // in Error.
    bool Seed(const QString& Folder, QString* Error)
    {
        const QDir Dir(Folder);
        for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        {
            QFile F(Dir.filePath(Name));
            if (!F.open(QIODevice::ReadOnly))
            {
                *Error = QStringLiteral("cannot read the seed %1").arg(F.fileName());
                return false;
            }
            // A file without this array, or one that does not parse as JSON, yields no rows and is
            // passed over without an error.
            const QJsonArray Rows =
                QJsonDocument::fromJson(F.readAll()).object().value(QLatin1String("assignmentComments")).toArray();
            for (const QJsonValue& V : Rows)
            {
                const QJsonObject O = V.toObject();
                TComment C;
                C.Id = Int64Of(O, Key("id"));
                C.Assignment = Int64Of(O, Key("assignmentId"));
                C.Teacher = Int64Of(O, Key("teacherUid"));
                C.ToObject = int(Int64Of(O, Key("toObject")));
                C.ObjectId = Int64Of(O, Key("objectId"));
                C.Description = TextOf(O, Key("description"));
                C.Created = StudySeed::SeedTime(TextOf(O, Key("created")));
                // Seeded comments have no recording, so the text is required here, whereas Create
                // accepts a recording alone.
                if (C.Id <= 0 || C.Assignment <= 0 || C.Created.isEmpty() || C.Description.isEmpty()
                    || (C.ToObject != toClass && C.ToObject != toStudent))
                {
                    *Error = QStringLiteral("%1: comment %2 needs an id, a homework, a time, a text and an addressee")
                                 .arg(Name)
                                 .arg(C.Id);
                    return false;
                }
                // A row whose id is already stored is ignored, so seeding again neither doubles a
                // comment nor overwrites it. An ignored row is no failure; only a negative result
                // is.
                if (FDb.Change(QStringLiteral("INSERT OR IGNORE INTO assignment_comments(id, assignment_id,"
                                              " teacher_uid, to_object, object_id, description, voice, voice_len,"
                                              " created) VALUES(?, ?, ?, ?, ?, ?, '', -1, ?)"),
                               {C.Id, C.Assignment, C.Teacher, C.ToObject, C.ObjectId, C.Description, C.Created})
                    < 0)
                {
                    *Error = FDb.LastStatementError();
                    return false;
                }
            }
        }
        return true;
    }

private:
    // Out may be used only when the result is empty. The id is tested first, so zero and negative
    // ids are answered as homework that does not exist.
    QJsonObject OwnAssignment(const TCaller& Caller, qint64 Id, TAssignment& Out) const
    {
        if (Id <= 0 || !FHomework.Find(Id, Out))
            return Refuse(ecNoSuchHomework, QStringLiteral("作业不存在"));
        if (Out.TeacherUid != Caller.User.Uid)
            return Refuse(ecForbidden, QStringLiteral("只能点评自己布置的作业"));
        return {};
    }

    // The addressee must be a class the homework went to and the caller teaches, or a
    // student of one.
    QJsonObject Addressee(const TCaller& Caller, const TAssignment& A, int ToObject, qint64 ObjectId) const
    {
        if (ToObject == toClass)
        {
            // Teaching is checked as of now: having assigned the homework is not enough for a
            // teacher who no longer teaches the class.
            if (A.ClassIds.contains(ObjectId) && FClasses.Teaches(Caller.User.Uid, ObjectId))
                return {};
        }
        else if (ToObject == toStudent)
        {
            // One and the same class must meet both conditions. If the homework went to classes 5
            // and 6, the student is only in 5 and the caller teaches only 6, the comment is
            // refused.
            for (const qint64 ClassId : A.ClassIds)
                if (FClasses.MemberOf(ObjectId, ClassId) && FClasses.Teaches(Caller.User.Uid, ClassId))
                    return {};
        }
        else
            return Refuse(ecBadRequest, QStringLiteral("toObject 1 or 2"));
        return Refuse(ecForbidden, QStringLiteral("只能点评布置了该作业的班级及其学生"));
    }

    QJsonObject Create(const TCaller& Caller, const TAssignment& A, const QJsonObject& Request)
    {
        const int ToObject = int(Int64Of(Request, Key("toObject")));
        const qint64 ObjectId = Int64Of(Request, Key("objectId"));
        if (QJsonObject Refused = Addressee(Caller, A, ToObject, ObjectId); !Refused.isEmpty())
            return Refused;
        // Trimming comes before both checks, so a text of spaces alone counts as empty and the
        // length limit applies to what is stored.
        const QString Description = TextOf(Request, Key("description")).trimmed();
        const QString Voice = TextOf(Request, Key("voice"));
        if (Description.size() > MaxDescription)
            return Refuse(ecTooLarge, QStringLiteral("点评最多150个字符"));
        if (Description.isEmpty() && Voice.isEmpty())
            return Refuse(ecEmptyComment, QStringLiteral("不能发送空点评"));
        // Stays -1 for a comment without a recording, whatever "voiceLen" the request sends.
        int VoiceLen = -1;
        if (!Voice.isEmpty())
        {
            // Only a recording the caller stored itself.
            if (VoiceOwner(Voice) != Caller.User.Uid || !FFiles || FFiles->StoredFile(Voice).isEmpty())
                return Refuse(ecBadRequest, QStringLiteral("点评录音不存在"));
            VoiceLen = int(Int64Of(Request, Key("voiceLen")));
            if (VoiceLen < 0 || VoiceLen > MaxVoiceLength)
                return Refuse(ecBadRequest, QStringLiteral("voiceLen 0 to 60"));
        }
        if (FDb.Change(QStringLiteral("INSERT INTO assignment_comments(assignment_id, teacher_uid, to_object,"
                                      " object_id, description, voice, voice_len, created) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                       {A.Id, Caller.User.Uid, ToObject, ObjectId, Stored(Description), Stored(Voice), VoiceLen, Now()})
            < 1)
            return Refuse(ecInternal, QStringLiteral("保存点评失败"));
        QJsonObject R = Ok();
        // last_insert_rowid() answers for the latest insert on this connection, so no other insert
        // may come between the one above and this query.
        R.insert(Key("assignCommId"), IdValue(FDb.Value(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong()));
        return R;
    }

    // A part sent empty goes; a part not sent stays; nothing else of a comment changes.
    QJsonObject Revoke(const TCaller& Caller, const TAssignment& A, qint64 Id, const QJsonObject& Request)
    {
        TComment C;
        // A comment on other homework or by another teacher gets the same answer as a missing one.
        if (Id < 0
            || !FDb.First<TComment>(QStringLiteral("SELECT %1 FROM assignment_comments WHERE id = ? AND assignment_id = ?")
                                        .arg(CommentColumns),
                                    {Id, A.Id}, ReadComment, C)
            || C.Teacher != Caller.User.Uid)
            return Refuse(ecNoSuchComment, QStringLiteral("点评不存在"));
        // Presence of the key, not its value, marks a part for removal. With neither key sent, the
        // row is written back unchanged and the request succeeds.
        const bool DropText = Request.contains(Key("description"));
        const bool DropVoice = Request.contains(Key("voice"));
        // The text is not trimmed here, so even a single space counts as an edit and is refused.
        if ((DropText && !TextOf(Request, Key("description")).isEmpty())
            || (DropVoice && !TextOf(Request, Key("voice")).isEmpty()))
            return Refuse(ecBadRequest, QStringLiteral("点评只能撤销，不能修改"));
        if (DropText)
            C.Description.clear();
        if (DropVoice)
        {
            C.Voice.clear();
            C.VoiceLen = -1;
        }
        // For a comment with both parts, "voice": "" leaves the text and updates the row with
        // length -1. A later "description": "" leaves nothing, and the row is deleted, so no empty
        // comment stays in the table.
        const int Changed =
            C.Description.isEmpty() && C.Voice.isEmpty()
                ? FDb.Change(QStringLiteral("DELETE FROM assignment_comments WHERE id = ?"), {C.Id})
                : FDb.Change(QStringLiteral("UPDATE assignment_comments SET description = ?, voice = ?, voice_len = ?"
                                            " WHERE id = ?"),
                             {Stored(C.Description), Stored(C.Voice), C.VoiceLen, C.Id});
        // Zero changed rows pass as success; only a failed statement is refused.
        if (Changed < 0)
            return Refuse(ecInternal, QStringLiteral("撤销点评失败"));
        QJsonObject R = Ok();
        R.insert(Key("assignCommId"), IdValue(C.Id));
        return R;
    }

    TServerDatabase& FDb;
    TClassStore& FClasses;
    // May be null; Create then refuses every comment that names a recording, while comments of
    // text alone still work.
    IFileStorage* FFiles;
    TStudyHomework FHomework;
};
} // namespace

void RegisterTeacherReviewRequests(TRequestRouter& Router, TServerContext& Context)
{
    // The callbacks below each hold a share of this object, which keeps it alive after this
    // function returns. It keeps references to the context's database and class store, so these
    // must outlive the callbacks.
    auto M = std::make_shared<TTeacherReviews>(Context);
    QString Error;
    // The table comes first because the seed, the download rule and both requests use it. If it
    // cannot be made, none of them is registered.
    if (!M->CreateTables(&Error))
    {
        Context.Fail(QStringLiteral("teacher review tables: %1").arg(Error));
        return;
    }
    Context.AddSeed(QStringLiteral("teacher"), [M](const QString& Folder, QString* Why) { return M->Seed(Folder, Why); });
    Context.AddUploadRule(VoiceFolder, [M](const TAccount& U, const QString& K) { return M->MayUpload(U, K); });
    Context.AddDownloadRule(VoiceFolder, [M](const TAccount& U, const QString& K) { return M->MayFetch(U, K); });

    using R = TRequestRule;
    // "items": the comments of the caller's homework for one class it teaches, earliest first.
    Router.Add(2279, QStringLiteral("QueryReviews"),
               R::Teacher().OwnClass(Key("classesId"), Right::Teaches).RefusedWith(QStringLiteral("只能查看自己班级的点评")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->Query(C, Q); });
    // "assignCommId": the new comment's, or the one revoked.
    Router.Add(279, QStringLiteral("SaveReview"),
               R::Teacher().OwnRecord(Key("teacherId")).RefusedWith(QStringLiteral("只能以自己的名义点评")).Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->Save(C, Q); });
}
