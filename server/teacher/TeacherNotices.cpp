/*
 * Lets a teacher publish and withdraw announcements and voice materials for its classes, and lists
 * them back page by page, with a caller's unread announcements as a second form of the message
 * query. RegisterTeacherNotices creates one TTeacherNotices and binds its methods to request
 * numbers. Each method checks the request first and touches the tables last; writes go through
 * TData, which checks that the caller teaches the classes or owns the rows and then works inside
 * one transaction. Removal only sets status to 0, and the lists of a teacher's own materials skip
 * such rows. The form material/<uid>/<name> ties a recording to its owner both at upload and when
 * a material is saved.
 */
#include "TeacherNotices.h"

#include "ClassStore.h"
#include "HomeStore.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace ServerJson;

namespace
{
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// The page allows 300 characters; each line break is sent as four.
constexpr int MaxAnnounceLength = 1200;
constexpr int MaxTitleLength = 50;
// The page allows 1000 characters; each line break is sent as four.
constexpr int MaxMaterialLength = 4000;
// 5242880 bytes; a file of exactly this size still passes, since only a larger one is refused.
constexpr qint64 MaxVoiceBytes = 5 * 1024 * 1024;
// Counts the entries as sent, before duplicates are dropped: 1001 copies of one id are refused.
constexpr int MaxIds = 1000;
constexpr qint64 MaxPageSize = 9999;
const QString MaterialFolder = QStringLiteral("material/");

// The ids of an array of {Field}; false when it is empty, too long or holds a bad id.
bool IdsOf(const QJsonObject& Request, const char* ArrayKey, const char* Field, QList<qint64>& Out)
{
    // A missing key or a value that is not an array reads as an empty array, so it is refused like
    // an empty one.
    const QJsonArray A = Request.value(Key(ArrayKey)).toArray();
    if (A.isEmpty() || A.size() > MaxIds)
        return false;
    QSet<qint64> Seen;
    for (const QJsonValue& V : A)
    {
        // An entry that is not an object reads as an empty object here.
        const qint64 Id = Int64Of(V.toObject(), Key(Field));
        // Out keeps the ids added before the bad one, so callers may use it only after true.
        if (Id <= 0)
            return false;
        // Duplicates are dropped and the first order kept: 5, 3, 5 gives 5, 3. Insert writes one
        // link row per class id, so a repeat would otherwise be written twice.
        if (!Seen.contains(Id))
            Out << Id;
        Seen.insert(Id);
    }
    return true;
}

// Offset counts rows, not pages; both values are bound straight to LIMIT and OFFSET.
struct TPage
{
    qint64 Offset = 0;
    qint64 Size = 30;
};

TPage PageOf(const QJsonObject& Request)
{
    // Pages start at 1, and lower numbers read as page 1. The upper bound keeps the product below
    // small: at most 999999 * 9999 = 9998990001, which needs 64 bits but is far from overflowing
    // them.
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, Key("pageNum")), 1, 1000000);
    qint64 Size = Int64Of(Request, Key("pageSize"));
    // Zero or a negative size means the default of 30; a larger one than allowed is cut, not
    // refused. Page 3 of size 20 gives offset 40.
    Size = Size <= 0 ? 30 : std::min(Size, MaxPageSize);
    return {(Num - 1) * Size, Size};
}

// The owner uid of "material/<uid>/<name>"; 0 when the key is not of that form.
qint64 MaterialOwner(const QString& Key)
{
    // Two dots are refused anywhere, even inside a name such as "a..mp3", so a key cannot climb
    // out of its owner's folder; the backslash is refused because Windows takes it as a separator.
    if (!Key.startsWith(MaterialFolder) || Key.contains(QLatin1String("..")) || Key.contains(QLatin1Char('\\')))
        return 0;
    const QStringList Parts = Key.mid(MaterialFolder.size()).split(QLatin1Char('/'));
    // Exactly one folder and one name: "material/12/a.mp3" splits into "12" and "a.mp3", while
    // "material/12/x/a.mp3" has three parts and gives 0.
    if (Parts.size() != 2 || Parts.at(1).isEmpty())
        return 0;
    bool Ok = false;
    // Text that is not a number, or one too large for 64 bits, leaves Ok false. Callers compare
    // the result with a uid, so 0 means "nobody" as long as uids are positive.
    const qint64 Uid = Parts.at(0).toLongLong(&Ok);
    return Ok ? Uid : 0;
}
} // namespace

// Holds references and a plain pointer into the server context and owns none of them, so the
// context must outlive it.
struct TTeacherNotices::TData
{
    explicit TData(TServerContext& Context) : Db(Context.Database()), Classes(Context.Classes()), Files(Context.Files()) {}

    // The classes named, each taught by the caller; a refusal otherwise.
    QJsonObject TaughtClasses(const TCaller& Caller, const QJsonObject& Request, QList<qint64>& Out) const
    {
        // Success is an empty object, which callers test with isEmpty; Out is filled even when the
        // caller is then refused.
        if (!IdsOf(Request, "classess", "classesId", Out))
            return Refuse(ecBadRequest, QStringLiteral("请选择发布对象"));
        // One class the caller does not teach refuses the whole request; nothing has been written
        // yet.
        for (const qint64 Id : Out)
            if (!Classes.Teaches(Caller.User.Uid, Id))
                return Refuse(ecForbidden, QStringLiteral("只能发布给自己的班级"));
        return {};
    }

    // Sets status 0 on the caller's own rows of Table; nothing when one is not the caller's.
    QJsonObject Remove(const TCaller& Caller, const QString& Table, const QList<qint64>& Ids, const QString& NotOwn)
    {
        // All rows are checked before the transaction starts, so a refusal changes nothing. A row
        // already removed has status 0 and is refused too. A table name cannot be bound, so Table
        // goes into the text and must stay a literal from this code, never request input.
        for (const qint64 Id : Ids)
            if (!Db.Exists(QStringLiteral("SELECT 1 FROM %1 WHERE id = ? AND teacher_uid = ? AND status = 1").arg(Table),
                           {Id, Caller.User.Uid}))
                return Refuse(ecForbidden, NotOwn);
        if (!Db.Begin())
            return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
        // A negative count is a failed statement and undoes the rows changed so far; zero changed
        // rows is not treated as an error.
        for (const qint64 Id : Ids)
            if (Db.Change(QStringLiteral("UPDATE %1 SET status = 0 WHERE id = ? AND teacher_uid = ?").arg(Table),
                          {Id, Caller.User.Uid}) < 0)
            {
                Db.Rollback();
                return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
            }
        if (!Db.Commit())
            return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
        return Ok();
    }

    // Inserts a row and its classes in one transaction; the new id or 0.
    qint64 Insert(const QString& Sql, const QVariantList& Values, const QString& ClassSql, const QList<qint64>& ClassIds)
    {
        // ClassSql must take the new row's id first and the class id second.
        if (!Db.Begin())
            return 0;
        if (!Db.Exec(Sql, Values))
        {
            Db.Rollback();
            return 0;
        }
        // Must be read before the class rows go in, because each further insert on the connection
        // can change the value.
        const qint64 Id = Db.Value(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong();
        for (const qint64 Class : ClassIds)
            if (!Db.Exec(ClassSql, {Id, Class}))
            {
                Db.Rollback();
                return 0;
            }
        return Db.Commit() ? Id : 0;
    }

    TServerDatabase& Db;
    TClassStore& Classes;
    // May be null; SaveSelfMaterial tests it before use.
    IFileStorage* Files;
};

TTeacherNotices::TTeacherNotices(TServerContext& Context) : d(std::make_unique<TData>(Context)) {}
// Defined here because destroying the unique_ptr needs the complete TData.
TTeacherNotices::~TTeacherNotices() = default;

QJsonObject TTeacherNotices::PublishAnnounce(const TCaller& Caller, const QJsonObject& Request)
{
    // Trimmed first, so a text of spaces and line breaks alone counts as empty.
    const QString Content = TextOf(Request, Key("content")).trimmed();
    if (Content.isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("公告内容不能为空"));
    if (Content.size() > MaxAnnounceLength)
        return Refuse(ecBadRequest, QStringLiteral("公告内容过长"));
    QList<qint64> ClassIds;
    if (QJsonObject Refusal = d->TaughtClasses(Caller, Request, ClassIds); !Refusal.isEmpty())
        return Refusal;
    // The title is fixed as empty and status 1 marks the row as live; the three bound values fill
    // the remaining places in order.
    const qint64 Id = d->Insert(
        QStringLiteral("INSERT INTO announcements(teacher_uid, title, content, created, status) VALUES(?, '', ?, ?, 1)"),
        {Caller.User.Uid, Content, StudyTime::Now()},
        QStringLiteral("INSERT INTO announcement_classes(announcement_id, class_id) VALUES(?, ?)"), ClassIds);
    if (Id <= 0)
        return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
    QJsonObject R = Ok();
    // JSON numbers are doubles, which hold whole ids exactly up to 2^53.
    R.insert(Key("classMessageId"), double(Id));
    return R;
}

QJsonObject TTeacherNotices::DeleteAnnounce(const TCaller& Caller, const QJsonObject& Request)
{
    QList<qint64> Ids;
    if (!IdsOf(Request, "classMessages", "id", Ids))
        return Refuse(ecBadRequest, QStringLiteral("请选择要删除的公告"));
    // One id that is not the caller's own live announcement refuses the whole list.
    return d->Remove(Caller, QStringLiteral("announcements"), Ids, QStringLiteral("只能删除自己发布的公告"));
}

QJsonObject TTeacherNotices::QueryClassMessages(const TCaller& Caller, const QJsonObject& Request) const
{
    if (TextOf(Request, Key("queryType")) != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("暂不提供该查询"));
    // Read before the unread branch, which takes its limit from pageSize and ignores pageNum.
    const TPage Page = PageOf(Request);
    if (Request.contains(Key("unread")))
        return UnreadMessages(Caller, Request, Page.Size);
    // For other roles teacherId is not compared and has no effect, as the rows depend on the
    // caller's uid alone.
    const bool Teacher = Caller.User.Role == 2;
    if (Teacher && Request.contains(Key("teacherId")) && Int64Of(Request, Key("teacherId")) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能查看自己发布的公告"));
    // A teacher's own; a student's, through the classes and groups it is in: what the
    // unread count and the marks keep to.
    const QString From = QStringLiteral(" FROM announcements a WHERE ") + THomeStore::ReadableAnnouncements();
    const qint64 Uid = Caller.User.Uid;
    // The uid is bound three times for the places in the shared condition, so a change in that
    // condition's placeholders must be matched here and in the row query below. The count covers
    // all pages.
    const qint64 Total = d->Db.Value(QStringLiteral("SELECT COUNT(*)") + From, {Uid, Uid, Uid}).toLongLong();
    QJsonArray Rows;
    // The id breaks ties between equal times, so a row does not jump between pages. The lambda
    // reads columns by position, so the SELECT order must match it.
    for (const QJsonObject& O : d->Db.All<QJsonObject>(
             QStringLiteral("SELECT a.id, a.content, a.created, a.teacher_uid") + From
                 + QStringLiteral(" ORDER BY a.created DESC, a.id DESC LIMIT ? OFFSET ?"),
             {Uid, Uid, Uid, Page.Size, Page.Offset}, [](const QSqlQuery& Q) {
                 return QJsonObject{{Key("classMessageId"), double(Q.value(0).toLongLong())},
                                    {Key("content"), Q.value(1).toString()},
                                    {Key("created"), Q.value(2).toString()},
                                    {Key("teacherId"), double(Q.value(3).toLongLong())}};
             }))
        Rows.append(O);
    QJsonObject R = Ok();
    R.insert(Key("total"), double(Total));
    R.insert(Key("items"), Rows);
    return R;
}

QJsonObject TTeacherNotices::UnreadMessages(const TCaller& Caller, const QJsonObject& Request, qint64 Limit) const
{
    // The message centre names its owner by role; either key must be the caller.
    for (const char* Owner : {"teacherId", "studentId"})
        if (Request.contains(Key(Owner)) && Int64Of(Request, Key(Owner)) != Caller.User.Uid)
            return Refuse(ecForbidden, QStringLiteral("只能查看自己的消息"));
    // The home page's count reads the same rows, so clearing these clears the count.
    const THomeStore Store(d->Db);
    // Limit is a page size of at most 9999, so narrowing it to int loses nothing.
    QJsonArray Rows;
    for (const qint64 Id : Store.UnreadAnnouncementIds(Caller.User.Uid, int(Limit)))
        Rows.append(QJsonObject{{Key("classMessageId"), double(Id)}});
    QJsonObject R = Ok();
    // Asked for without Limit, so the total may exceed the number of items returned.
    R.insert(Key("total"), Store.UnreadAnnouncements(Caller.User.Uid));
    R.insert(Key("items"), Rows);
    return R;
}

QJsonObject TTeacherNotices::SaveSelfMaterial(const TCaller& Caller, const QJsonObject& Request)
{
    const QString Title = TextOf(Request, Key("title")).trimmed();
    const QString Content = TextOf(Request, Key("content")).trimmed();
    const QString Voice = TextOf(Request, Key("origiVoice")).trimmed();
    if (Title.isEmpty() || Title.size() > MaxTitleLength)
        return Refuse(ecBadRequest, QStringLiteral("资料题目应为1到50个字符"));
    if (Content.isEmpty() || Content.size() > MaxMaterialLength)
        return Refuse(ecBadRequest, QStringLiteral("资料内容为空或过长"));
    // A key of the wrong form has owner 0 and fails here as well; ".MP3" is accepted like ".mp3".
    if (MaterialOwner(Voice) != Caller.User.Uid || !Voice.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return Refuse(ecForbidden, QStringLiteral("只能使用自己上传的MP3音频"));
    // The recording must be stored; its size is checked where the storage has the file.
    if (!d->Files || d->Files->DownloadUrl(Voice).isEmpty())
        return Refuse(ecNotFound, QStringLiteral("音频文件不存在，请重新上传"));
    const QString Stored = d->Files->StoredFile(Voice);
    if (!Stored.isEmpty() && QFileInfo(Stored).size() > MaxVoiceBytes)
        return Refuse(ecTooLarge, QStringLiteral("上传的音频文件不能大于5MB"));
    QList<qint64> ClassIds;
    if (QJsonObject Refusal = d->TaughtClasses(Caller, Request, ClassIds); !Refusal.isEmpty())
        return Refusal;
    // An overlong picture value is cut to 500 characters, unlike title and content, which are
    // refused.
    const qint64 Id = d->Insert(
        QStringLiteral("INSERT INTO materials(teacher_uid, title, content, picture, origi_voice, is_net_mate, created,"
                       " status) VALUES(?, ?, ?, ?, ?, 0, ?, 1)"),
        {Caller.User.Uid, Title, Content, TextOf(Request, Key("picture")).left(500), Voice, StudyTime::Now()},
        QStringLiteral("INSERT INTO material_classes(material_id, class_id) VALUES(?, ?)"), ClassIds);
    if (Id <= 0)
        return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
    QJsonObject R = Ok();
    R.insert(Key("materialId"), double(Id));
    return R;
}

QJsonObject TTeacherNotices::RemoveSelfMaterial(const TCaller& Caller, const QJsonObject& Request)
{
    QList<qint64> Ids;
    if (!IdsOf(Request, "materials", "id", Ids))
        return Refuse(ecBadRequest, QStringLiteral("请选择要删除的资料"));
    // Marks the rows only; the stored recordings are left alone.
    return d->Remove(Caller, QStringLiteral("materials"), Ids, QStringLiteral("只能删除自己发布的资料"));
}

QJsonObject TTeacherNotices::QueryOwnMaterials(const TCaller& Caller, const QJsonObject& Request) const
{
    if (Caller.User.Role != 2 || TextOf(Request, Key("queryString")) != QLatin1String("T"))
        return Refuse(ecBadRequest, QStringLiteral("不支持的查询类型"));
    // teacherId may be left out; the queries filter by the caller's uid either way.
    if (Request.contains(Key("teacherId")) && Int64Of(Request, Key("teacherId")) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能查看自己发布的资料"));
    const TPage Page = PageOf(Request);
    // Uses the same condition as the row query, so the total matches what paging through the list
    // yields.
    const qint64 Total = d->Db.Value(QStringLiteral("SELECT COUNT(*) FROM materials WHERE teacher_uid = ? AND status = 1"),
                                     {Caller.User.Uid})
                             .toLongLong();
    QJsonArray Rows;
    for (const QJsonObject& O : d->Db.All<QJsonObject>(
             QStringLiteral("SELECT id, title, content, created, origi_voice, picture FROM materials"
                            " WHERE teacher_uid = ? AND status = 1 ORDER BY created DESC, id DESC LIMIT ? OFFSET ?"),
             {Caller.User.Uid, Page.Size, Page.Offset}, [](const QSqlQuery& Q) {
                 return QJsonObject{{Key("materialId"), double(Q.value(0).toLongLong())},
                                    {Key("title"), Q.value(1).toString()},
                                    {Key("content"), Q.value(2).toString()},
                                    {Key("created"), Q.value(3).toString()},
                                    {Key("origiVoice"), Q.value(4).toString()},
                                    {Key("picture"), Q.value(5).toString()}};
             }))
        Rows.append(O);
    QJsonObject R = Ok();
    R.insert(Key("total"), double(Total));
    R.insert(Key("items"), Rows);
    return R;
}

void RegisterTeacherNotices(TRequestRouter& Router, TServerContext& Context)
{
    // Each handler captures the shared pointer by value, which keeps the object alive as long as
    // the router holds any of them.
    auto M = std::make_shared<TTeacherNotices>(Context);
    using R = TRequestRule;
    // Shared by the two publishing requests, 1011 and 1021. The removals name rows by id instead,
    // and Remove checks the owner of each.
    const R Self = R::Teacher().OwnRecord(Key("teacherId")).RefusedWith(QStringLiteral("只能以自己的名义发布"));
    // "classMessageId" of the new message.
    Router.Add(1011, QStringLiteral("PublishAnnounce"), Self.Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->PublishAnnounce(C, Q); });
    Router.Add(1013, QStringLiteral("DeleteAnnounce"), R::Teacher().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->DeleteAnnounce(C, Q); });
    // "total" and "items" of "classMessageId", "content", "created", "teacherId"; with
    // "unread", the caller's unread messages: "total" and "items" of "classMessageId".
    Router.Add(2063, QStringLiteral("QueryClassMessages"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryClassMessages(C, Q); });
    // "materialId" of the new material.
    Router.Add(1021, QStringLiteral("SaveSelfMaterial"), Self.Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SaveSelfMaterial(C, Q); });
    Router.Add(1023, QStringLiteral("RemoveSelfMaterial"), R::Teacher().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->RemoveSelfMaterial(C, Q); });
    // A teacher's recordings are uploaded under material/<its own uid>/ only.
    Context.AddUploadRule(MaterialFolder, [](const TAccount& U, const QString& K) {
        // An empty object lets the upload through. SaveSelfMaterial applies the same owner test to
        // the key it is given.
        return U.Role == 2 && MaterialOwner(K) == U.Uid ? QJsonObject()
                                                        : Refuse(ecForbidden, QStringLiteral("只能上传自己的资料"));
    });
}
