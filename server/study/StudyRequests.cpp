/*
 * Answers the study requests of the server: course lists, packages, materials, goods, homework,
 * progress, submitted scores, shared recordings and word audio. RegisterStudyRequests() is the
 * entry: it creates the tables, builds one TStudyRequests shared by the handlers and download
 * rules, and binds request numbers to its methods. A submitted score is checked, tied to its book
 * or material, looked up by digest and stored if new; the progress, homework and score list
 * requests then compute their figures from the stored rows. An empty JSON object from a check
 * means "go on", and a filled one is the refusal to send. The tables must exist before the shared
 * object is built and used.
 */
#include "StudyRequests.h"

#include "AccountStore.h"
#include "ClassStore.h"
#include "Clock.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"
#include "StudyHomework.h"
#include "StudyResultStore.h"
#include "StudySeed.h"
#include "StudyTables.h"
#include "TeacherNotices.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <memory>

using namespace ServerJson;

namespace
{
// The study requests' own refusal: the course to add is in My courses already.
constexpr int ecGoodsOwned = 3501;

// OwnIds() answers with this text when a request key names another user.
const QString NotYoursText = QStringLiteral("无权查看或修改该用户的信息");
// Sent when MayOpen() denies a book, and also when an "S" result names a material the caller may
// not see.
const QString NoCourseText = QStringLiteral("您没有此课程");
const QString NoBookText = QStringLiteral("课程不存在");
// Measured on the UTF-8 form of a result's content, so a Chinese character usually weighs three
// bytes. The limit is 262144 bytes; the refusal texts of both submit requests spell out "256 KB"
// and have to change with it.
constexpr qsizetype MaxContentBytes = 256 * 1024;
// A larger "pageSize" is refused by QueryStudyScore(), not cut down to this.
constexpr int MaxPageSize = 100;

// Reads the name as Latin-1, which suits the plain ASCII keys of the protocol. Text in Chinese
// must go through QStringLiteral, or it would arrive garbled.
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// A number sent as a JSON number or as its text; false when it is neither or not finite.
bool NumberOf(const QJsonObject& O, const char* Name, double& Out, double Default = 0)
{
    // A key that is absent and a key sent as null both give Default and count as success. The
    // caller picks what absence means: "score" passes -1, which then fails its range check, while
    // "accuracy" and the like fall back to 0.
    const QJsonValue V = O.value(QLatin1String(Name));
    if (V.isUndefined() || V.isNull())
    {
        Out = Default;
        return true;
    }
    bool Ok = V.isDouble();
    Out = Ok ? V.toDouble() : V.toString().trimmed().toDouble(&Ok);
    // Text such as "nan" or "inf" parses as a double, so the finite test is needed: a NaN would
    // pass the callers' range checks, because both "< 0" and "> 100" are false for it.
    return Ok && std::isfinite(Out);
}

// The user id a per-user key names after its folder word ("goodVoice/30001/a.mp3"); 0
// when it names none.
qint64 KeyOwner(const QString& StorageKey, const QString& Folder)
{
    // At most 18 digits are taken, which fit a qint64, so toLongLong() cannot overflow; a longer
    // number does not match and names no owner. The last part demands at least one character of a
    // file name: "goodVoice/30001/" alone gives 0.
    static const QRegularExpression Rule(QStringLiteral("^[A-Za-z]+/(\\d{1,18})/[^/]"));
    // The pattern accepts a folder word of any letters, so this test ties the key to the folder
    // asked for: "material/5/a.png" asked about with "goodVoice/" gives 0, not 5.
    if (!StorageKey.startsWith(Folder))
        return 0;
    const QRegularExpressionMatch M = Rule.match(StorageKey);
    // An id written as 0 reads the same as no owner. Callers therefore test for a value above 0 or
    // compare with the uid of a real user.
    return M.hasMatch() ? M.captured(1).toLongLong() : 0;
}

// A word the client asks to hear: letters, with an apostrophe or a hyphen inside, as the
// content tool names its spoken words (tts/<word>.mp3, an apostrophe written "_").
QString SpokenWordKey(const QString& Text)
{
    // Strips whatever is not a letter from both ends, so a word copied with its quotes or full
    // stop is still found: "Don't!" is lowered to "don't!" and then cut to "don't".
    static const QRegularExpression Edges(QStringLiteral("^[^A-Za-z]+|[^A-Za-z]+$"));
    // Applied after lowering and stripping. One apostrophe or hyphen may stand between letters; a
    // space, a digit or a doubled hyphen inside makes the match fail, so a phrase has no key.
    static const QRegularExpression Word(QStringLiteral("^[a-z]+(['-][a-z]+)*$"));
    QString W = Text.trimmed().toLower();
    // The typographic apostrophe becomes the plain one before the match, otherwise a word typed
    // with it would be refused.
    W.replace(QChar(0x2019), QLatin1Char('\''));
    W.remove(Edges);
    // The length is that of the stripped word. Input without letters, such as "123", is empty by
    // now and fails the pattern, which needs at least one letter. The empty key returned here
    // means "no such word" to QueryTTSAudio().
    if (W.size() > 40 || !Word.match(W).hasMatch())
        return {};
    // Hyphens stay as they are. Between the fixed folder and ending the key thus holds just
    // letters, hyphens and underscores: "don't" becomes "tts/don_t.mp3".
    W.replace(QLatin1Char('\''), QLatin1Char('_'));
    return QStringLiteral("tts/") + W + QStringLiteral(".mp3");
}

// Wraps each id in an object with one key: ids 7 and 9 under "wordsid" give
// [{"wordsid":7},{"wordsid":9}]. An empty list gives an empty array, and the order is kept.
QJsonArray IdsArray(const QList<qint64>& Ids, const QString& Name)
{
    QJsonArray Out;
    for (const qint64 Id : Ids)
        Out.append(QJsonObject{{Name, Id}});
    return Out;
}

// One object serves the requests registered below. The database, the account and class stores and
// the file storage belong to the context, which must outlive it; the catalogue, homework rule,
// result store and teacher notices are its own. Its methods keep what they learn of a request in
// local variables, so nothing of one caller stays in the fields for the next.
class TStudyRequests
{
public:
    explicit TStudyRequests(TServerContext& Context)
        : FDb(Context.Database()), FAccounts(Context.Accounts()), FClasses(Context.Classes()), FFiles(Context.Files())
        , FCatalogue(Context.Database()), FHomework(Context.Database()), FResults(Context.Database())
        , FTeacherNotices(Context)
    {
    }

    // The request keys that name a user must name the caller.
    static QJsonObject OwnIds(const TCaller& Caller, const QJsonObject& Req, std::initializer_list<const char*> Keys);

    QJsonObject QueryAllBooks(const TCaller& Caller);
    QJsonObject QueryPackageInfo(const QJsonObject& Req);
    QJsonObject QuerySelfMaterial(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryGoodsContent(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject AddMyCourseGoods(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryAssignmentState(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryLessonList(const QJsonObject& Req);
    QJsonObject QueryLessonProgress(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryWordProgress(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryAssignmentBest(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject SubmitPartScore(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject SubmitWordScore(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject ShareStudyVoice(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryTTSAudio(const QJsonObject& Req);
    QJsonObject QueryStudyScore(const TCaller& Caller, const QJsonObject& Req);

    // Request 13's rules for the study module's keys.
    QJsonObject MayFetchPackage(const TAccount& User, const QString& StorageKey) const;
    QJsonObject MayFetchGoodVoice(const TAccount& User, const QString& StorageKey) const;
    QJsonObject MayFetchMaterial(const TAccount& User, const QString& StorageKey) const;

private:
    QJsonObject BookItem(const TStudyBook& Book, qint64 Uid) const;
    // HasGoods has three states: 0 or 1 is written as "hasGoods", and the default -1 leaves the
    // key out of the item.
    QJsonObject PackageItem(const TStudyBook& Book, int HasGoods = -1) const;
    QJsonArray MaterialsOf(const TAccount& User) const;
    QJsonArray Goods() const;
    QJsonArray RecentBooks(qint64 Uid) const;
    // The material may be read by User: its teacher's own, or published to a class or
    // group User is in or teaches.
    bool MaySeeMaterial(const TAccount& User, qint64 MaterialId) const;

    TServerDatabase& FDb;
    TAccountStore& FAccounts;
    TClassStore& FClasses;
    // May be null, so it is tested before use. Without a storage ShareStudyVoice() skips its check
    // that the recording exists, and QueryTTSAudio() answers that there is no audio.
    IFileStorage* FFiles;
    TStudyCatalogue FCatalogue;
    // Homework progress is asked here and not computed again in the handlers, so this module
    // agrees with the other readers of the rule.
    TStudyHomework FHomework;
    TStudyResultStore FResults;
    // The teacher's own list of materials (2021 "list") is the teacher server's.
    TTeacherNotices FTeacherNotices;
};

// Gives an empty object when the keys are in order and stops at the first that is not. A key that
// is absent passes; one that is present must hold the caller's own uid.
QJsonObject TStudyRequests::OwnIds(const TCaller& Caller, const QJsonObject& Req, std::initializer_list<const char*> Keys)
{
    for (const char* Name : Keys)
        if (Req.contains(QLatin1String(Name)) && Int64Of(Req, QLatin1String(Name)) != Caller.User.Uid)
            return Refuse(ecForbidden, NotYoursText);
    return {};
}

// ---- course lists ---------------------------------------------------------------------

QJsonObject TStudyRequests::BookItem(const TStudyBook& B, qint64 Uid) const
{
    // "lessonId" and "lessonName" carry the id and title of the book, not of a lesson; the client
    // sends the same id back as "lessonId" when it asks for a book. "url" is the package's storage
    // key, the value PackageItem() sends as "packageName".
    return QJsonObject{{Key("uid"), Uid},
                       {Key("lessonId"), B.Id},
                       {Key("lessonName"), B.Title},
                       {Key("description"), B.Description},
                       {Key("courseCode"), B.CourseCode},
                       {Key("courseType"), B.CourseType},
                       {Key("url"), B.PackageKey},
                       {Key("packagePic"), B.PackagePic},
                       {Key("version"), B.Version},
                       {Key("versionNo"), B.VersionNo},
                       {Key("orderId"), B.OrderId},
                       {Key("isRecommend"), QStringLiteral("0")}};
}

// Describes the package of one book for QueryPackageInfo() and QueryGoodsContent(). As in
// BookItem(), "lessonId" is the book's id.
QJsonObject TStudyRequests::PackageItem(const TStudyBook& B, int HasGoods) const
{
    QJsonObject Item{{Key("courseCode"), B.CourseCode},     {Key("courseType"), B.CourseType},
                     {Key("lessonId"), B.Id},               {Key("packageName"), B.PackageKey},
                     {Key("packagePic"), B.PackagePic},     {Key("packageTitle"), B.Title},
                     {Key("version"), B.Version},           {Key("versionNo"), B.VersionNo}};
    // Zero must be written too, since "not owned" is an answer; hence the test against 0 and not
    // for a true value.
    if (HasGoods >= 0)
        Item.insert(Key("hasGoods"), HasGoods);
    return Item;
}

// The role picks the statement: role 2 gets the materials it made, others get those published to
// their classes or groups. DISTINCT is needed in the second, because a student who is in two
// classes given the same material would otherwise see it twice. Rows whose status is not 1 stay
// out of both.
QJsonArray TStudyRequests::MaterialsOf(const TAccount& User) const
{
    // A teacher's own, or those published to a class or group a student is in.
    const QString Sql =
        User.Role == 2
            ? QStringLiteral("SELECT m.id, m.teacher_uid, m.title, m.picture, m.origi_voice, m.is_net_mate, m.created"
                             " FROM materials m WHERE m.teacher_uid = ? AND m.status = 1"
                             " ORDER BY m.created DESC, m.id DESC")
            : QStringLiteral("SELECT DISTINCT m.id, m.teacher_uid, m.title, m.picture, m.origi_voice, m.is_net_mate,"
                             " m.created FROM materials m JOIN material_classes c ON c.material_id = m.id"
                             " JOIN class_members cm ON cm.class_id = c.class_id"
                             " WHERE cm.uid = ? AND m.status = 1 ORDER BY m.created DESC, m.id DESC");
    // Both statements bind one uid and return the same seven columns in the same order, so a
    // single row reader serves them; a column added to one has to be added to the other at the
    // same place.
    QJsonArray Items;
    for (const QJsonObject& M : FDb.All<QJsonObject>(Sql, {User.Uid}, [&User](const QSqlQuery& Q) {
             // "uid" is the reader asking, "teacherId" the maker of the material; for a teacher
             // the two are equal.
             return QJsonObject{{Key("uid"), User.Uid},
                                {Key("materialId"), Q.value(0).toLongLong()},
                                {Key("teacherId"), Q.value(1).toLongLong()},
                                {Key("title"), Q.value(2).toString()},
                                {Key("picture"), Q.value(3).toString()},
                                {Key("origiVoice"), Q.value(4).toString()},
                                {Key("isNetMate"), Q.value(5).toInt()},
                                {Key("created"), Q.value(6).toString()}};
         }))
        Items.append(M);
    return Items;
}

// Lists the goods in shop order, the same for each caller. "lessonId" is the smallest book id in
// the goods, and 0 when it has no books, since MIN over no rows is NULL. "wordCount" adds up the
// words of its books: two books of 100 and 50 words give 150.
QJsonArray TStudyRequests::Goods() const
{
    QJsonArray Items;
    const auto Rows = FDb.All<QJsonObject>(
        QStringLiteral("SELECT g.id, g.name, g.description, g.picture, g.level, g.memo,"
                       " (SELECT MIN(gb.book_id) FROM goods_books gb WHERE gb.goods_id = g.id),"
                       " (SELECT COUNT(*) FROM goods_books gb JOIN words w ON w.book_id = gb.book_id"
                       "  WHERE gb.goods_id = g.id)"
                       " FROM goods g ORDER BY g.order_id, g.id"),
        {}, [](const QSqlQuery& Q) {
            // The reader goes by column position: 6 and 7 are the two subqueries, so a column
            // added to the statement belongs after them.
            return QJsonObject{{Key("goodsId"), Q.value(0).toLongLong()}, {Key("goodsName"), Q.value(1).toString()},
                               {Key("description"), Q.value(2).toString()}, {Key("goodsPic"), Q.value(3).toString()},
                               {Key("goodsLevel"), Q.value(4).toInt()},   {Key("memo"), Q.value(5).toString()},
                               {Key("lessonId"), Q.value(6).toLongLong()}, {Key("wordCount"), Q.value(7).toInt()},
                               {Key("isRecomm"), 1}};
        });
    for (const QJsonObject& G : Rows)
        Items.append(G);
    return Items;
}

QJsonArray TStudyRequests::RecentBooks(qint64 Uid) const
{
    // The books of the six latest results that count (sentence results do not).
    const QList<qint64> Latest = FDb.All<qint64>(
        QStringLiteral("SELECT book_id FROM study_results WHERE uid = ? AND point_case_type IN (3, 5, 7)"
                       " AND book_id > 0 ORDER BY created DESC, id DESC LIMIT 6"),
        {Uid}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    QJsonArray Items;
    // The limit of six counts results, and repeats are dropped afterwards, so the list may be
    // shorter than six. Results on books 4, 4, 9, 4, 9, 2 give 4, 9, 2: the first sight of a book
    // keeps its place, so the latest used comes first.
    QSet<qint64> Seen;
    for (const qint64 Id : Latest)
    {
        // A book the catalogue does not find is passed over, so an old result cannot put an empty
        // tile in the list.
        TStudyBook Book;
        if (Seen.contains(Id) || !FCatalogue.Book(Id, Book))
            continue;
        Seen.insert(Id);
        Items.append(BookItem(Book, Uid));
    }
    return Items;
}

QJsonObject TStudyRequests::QueryAllBooks(const TCaller& Caller)
{
    const qint64 Uid = Caller.User.Uid;
    QJsonArray Own, Outside;
    // Books of kind "outside" go to their own list; any other kind counts as the user's own.
    for (const TStudyBook& Book : FCatalogue.BooksOf(Uid))
        (Book.Kind == QLatin1String("outside") ? Outside : Own).append(BookItem(Book, Uid));
    QJsonObject R = Ok();
    R.insert(Key("userBooks"), Own);
    R.insert(Key("outsideBooks"), Outside);
    R.insert(Key("userBooksRequently"), RecentBooks(Uid));
    // The publisher's selection is not offered by this school's server: an empty list.
    R.insert(Key("userMaterials"),
             QJsonObject{{Key("userOwnMaterialsVocendo"), QJsonArray()}, {Key("userOwnMaterialsSelf"), MaterialsOf(Caller.User)}});
    // Goods() does not look at the caller, so goods whose books the user has already are listed as
    // well. Whether they are owned is told by QueryGoodsContent().
    R.insert(Key("recommBooks"), Goods());
    return R;
}

QJsonObject TStudyRequests::QueryPackageInfo(const QJsonObject& Req)
{
    // A package belongs to a book, so both query types end in one book: "single" gives its id as
    // "lessonId", and "resPackage" gives a unit whose book is looked up. Permission to download
    // the package file is a separate matter, decided by MayFetchPackage().
    const QString Type = TextOf(Req, Key("queryType"));
    TStudyBook Book;
    if (Type == QLatin1String("single"))
    {
        if (!FCatalogue.Book(Int64Of(Req, Key("lessonId")), Book))
            return Refuse(ecNotFound, NoBookText);
    }
    else if (Type == QLatin1String("resPackage"))
    {
        TStudyUnit Unit;
        // The order matters: Unit.BookId has a meaning once the unit is found, and the second
        // lookup is not made when the first fails.
        if (!FCatalogue.Unit(Int64Of(Req, Key("unitId")), Unit) || !FCatalogue.Book(Unit.BookId, Book))
            return Refuse(ecNotFound, NoBookText);
    }
    else
        return Refuse(ecBadRequest, QStringLiteral("queryType 应为 single 或 resPackage"));
    QJsonObject R = Ok();
    R.insert(Key("items"), QJsonArray{PackageItem(Book)});
    return R;
}

// ---- materials ------------------------------------------------------------------------

bool TStudyRequests::MaySeeMaterial(const TAccount& User, qint64 MaterialId) const
{
    // The two LEFT JOINs look for the user as a member and as the teacher of each class the
    // material was published to, and one hit is enough. The uid tests must stay in the ON clauses:
    // in WHERE they would drop classes where just the other join hits. The role is not consulted;
    // the three uids are bound for maker, member and class teacher in that order.
    return FDb.Exists(QStringLiteral("SELECT 1 FROM materials m WHERE m.id = ? AND m.status = 1 AND (m.teacher_uid = ?"
                                     " OR EXISTS(SELECT 1 FROM material_classes c"
                                     "   LEFT JOIN class_members cm ON cm.class_id = c.class_id AND cm.uid = ?"
                                     "   LEFT JOIN classes k ON k.id = c.class_id AND k.teacher_uid = ?"
                                     "   WHERE c.material_id = m.id AND (cm.uid IS NOT NULL OR k.id IS NOT NULL)))"),
                      {MaterialId, User.Uid, User.Uid, User.Uid});
}

// "list" is handed over whole to the teacher notices; "single" is answered here with one material
// and its text; other types are refused.
QJsonObject TStudyRequests::QuerySelfMaterial(const TCaller& Caller, const QJsonObject& Req)
{
    const QString Type = TextOf(Req, Key("queryType"));
    if (Type == QLatin1String("list"))
        return FTeacherNotices.QueryOwnMaterials(Caller, Req);
    if (Type != QLatin1String("single"))
        return Refuse(ecBadRequest, QStringLiteral("不支持的查询类型"));
    const qint64 Id = Int64Of(Req, Key("materialId"));
    // Existence is tested before the right to read, because MaySeeMaterial() says false for both
    // cases and could not tell "not found" from "forbidden".
    if (!FDb.Exists(QStringLiteral("SELECT 1 FROM materials WHERE id = ? AND status = 1"), {Id}))
        return Refuse(ecNotFound, QStringLiteral("资料不存在"));
    if (!MaySeeMaterial(Caller.User, Id))
        return Refuse(ecForbidden, QStringLiteral("无权查看该资料"));
    QJsonObject Item;
    // No status test is needed in this statement: both checks before it have required status 1.
    // Unlike MaterialsOf(), it also reads the content, which the lists leave out.
    FDb.First<QJsonObject>(QStringLiteral("SELECT id, teacher_uid, title, content, picture, origi_voice, is_net_mate,"
                                          " created, content_picture FROM materials WHERE id = ?"),
                           {Id},
                           [](const QSqlQuery& Q) {
                               return QJsonObject{{Key("materialId"), Q.value(0).toLongLong()},
                                                  {Key("teacherId"), Q.value(1).toLongLong()},
                                                  {Key("title"), Q.value(2).toString()},
                                                  {Key("content"), Q.value(3).toString()},
                                                  {Key("picture"), Q.value(4).toString()},
                                                  {Key("origiVoice"), Q.value(5).toString()},
                                                  // The picture the reading page shows: the one
                                                  // drawn for it, else the tile's.
                                                  {Key("contentPicture"), Q.value(8).toString().isEmpty()
                                                                              ? Q.value(4).toString()
                                                                              : Q.value(8).toString()},
                                                  {Key("isNetMate"), Q.value(6).toInt()},
                                                  {Key("created"), Q.value(7).toString()}};
                           },
                           Item);
    QJsonObject R = Ok();
    R.insert(Key("items"), QJsonArray{Item});
    return R;
}

// ---- goods ----------------------------------------------------------------------------

QJsonObject TStudyRequests::QueryGoodsContent(const TCaller& Caller, const QJsonObject& Req)
{
    // Tells for each book of the goods whether the caller owns it, and for the goods as a whole
    // whether nothing is left to add.
    const qint64 GoodsId = Int64Of(Req, Key("goodsId"));
    if (!FDb.Exists(QStringLiteral("SELECT 1 FROM goods WHERE id = ?"), {GoodsId}))
        return Refuse(ecNotFound, QStringLiteral("该课程不存在"));
    // The join gives the catalogue's order and drops entries of goods_books whose book is no
    // longer in books.
    const QList<qint64> Books = FDb.All<qint64>(
        QStringLiteral("SELECT gb.book_id FROM goods_books gb JOIN books b ON b.id = gb.book_id WHERE gb.goods_id = ?"
                       " ORDER BY b.order_id, b.id"),
        {GoodsId}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    QJsonArray Items;
    // Starts false for goods without books; otherwise the loop would not run and "hasGoods" would
    // claim that an empty set is owned.
    bool All = !Books.isEmpty();
    for (const qint64 Id : Books)
    {
        TStudyBook Book;
        if (!FCatalogue.Book(Id, Book))
            continue;
        const bool Owned = FCatalogue.Owns(Caller.User.Uid, Id);
        // One book not owned turns the whole to 0: with the first of two books owned, the items
        // carry 1 and 0 and "hasGoods" is 0.
        All = All && Owned;
        Items.append(PackageItem(Book, Owned ? 1 : 0));
    }
    QJsonObject R = Ok();
    R.insert(Key("hasGoods"), All ? 1 : 0);
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject TStudyRequests::AddMyCourseGoods(const TCaller& Caller, const QJsonObject& Req)
{
    const qint64 GoodsId = Int64Of(Req, Key("goodsId"));
    if (!FDb.Exists(QStringLiteral("SELECT 1 FROM goods WHERE id = ?"), {GoodsId}))
        return Refuse(ecNotFound, QStringLiteral("该课程不存在"));
    // Just the books the user lacks are selected, so goods owned in part can still be added: of
    // books 1, 2 and 3 with 2 owned, 1 and 3 are inserted.
    const QList<qint64> Missing = FDb.All<qint64>(
        QStringLiteral("SELECT gb.book_id FROM goods_books gb JOIN books b ON b.id = gb.book_id"
                       " WHERE gb.goods_id = ? AND NOT EXISTS(SELECT 1 FROM user_books o"
                       "   WHERE o.uid = ? AND o.book_id = gb.book_id) ORDER BY gb.book_id"),
        {GoodsId, Caller.User.Uid}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    if (Missing.isEmpty())
        return Refuse(ecGoodsOwned, QStringLiteral("该课程已在【我的课程】中，无需重复添加"));
    // Taken once before the loop, so the books added by one request carry the same time.
    const QString Now = StudyTime::Now();
    // OR IGNORE makes a row that conflicts with one already there count as success. If an insert
    // fails part-way, sending the request again works out the missing books anew and goes on with
    // what is left.
    for (const qint64 Book : Missing)
        if (!FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO user_books(uid, book_id, source, created) VALUES(?,?,?,?)"),
                      {Caller.User.Uid, Book, QStringLiteral("goods"), Now}))
            return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    return Ok();
}

// ---- a book's homework, lessons and progress ------------------------------------------

QJsonObject TStudyRequests::QueryAssignmentState(const TCaller& Caller, const QJsonObject& Req)
{
    // The request's "lessonId" is the book's id; the "lessonid" in the reply's details is a real
    // lesson, or 0 for a word unit.
    const qint64 BookId = Int64Of(Req, Key("lessonId"));
    TStudyBook Book;
    if (!FCatalogue.Book(BookId, Book))
        return Refuse(ecNotFound, NoBookText);
    const QString Type = TextOf(Req, Key("assignType"));
    const QDateTime Now = TClock::Now();
    // A teacher gets the assignments it gave, others those given to their classes and groups. Both
    // lists hold what is current at the same moment Now and has an item in this book.
    const QList<TAssignment> Assignments =
        Caller.User.Role == 2 ? FHomework.OfTeacher(Caller.User.Uid, TAssignmentWindow::Current, Now, BookId)
                              : FHomework.OfStudent(Caller.User.Uid, TAssignmentWindow::Current, Now, BookId);
    QJsonArray Details, Words;
    for (const TAssignment& A : Assignments)
    {
        // An empty "assignType" takes both kinds of homework.
        if (!Type.isEmpty() && A.AssignType != Type)
            continue;
        // The state is that of the caller's own uid, for a teacher too, so a teacher sees its own
        // readings here and not those of the class.
        const THomeworkState State = FHomework.State(A, Caller.User.Uid);
        QList<qint64> Unpassed;
        for (const THomeworkItem& Item : State.Items)
        {
            const TAssignmentDetail& D = Item.Detail;
            // An assignment comes into the list when one of its items is in the book, and its
            // state covers the items of other books as well. Those are skipped here, for the
            // details and for the unpassed words.
            if (D.BookId != BookId)
                continue;
            // "finishcount" is 1 or 0, as an item is done or not. "finishwords" has a value for
            // word units alone: 12 of 20 words passed gives "12/20", and a lesson sends it empty.
            Details.append(QJsonObject{
                {Key("assignmentid"), A.Id},
                {Key("assigndetailid"), D.Id},
                {Key("assigntype"), D.AssignType},
                {Key("areaid"), 0},
                {Key("lessonid"), D.LessonId},
                {Key("unitid"), D.UnitId},
                {Key("title"), D.IsWordUnit() ? D.UnitName : D.LessonName},
                {Key("finishcount"), Item.Done ? 1 : 0},
                {Key("finishwords"),
                 D.IsWordUnit() ? QStringLiteral("%1/%2").arg(Item.WordsPassed).arg(Item.WordCount) : QString()}});
            Unpassed += Item.UnpassedWords;
        }
        // Word homework gets its entry even when no word is left, with an empty list, so the
        // client can tell "nothing left" from "no word homework". The ids are those of its units
        // in this book together.
        if (A.IsWord())
            Words.append(QJsonObject{{Key("assignmentid"), A.Id}, {Key("unFinishWords"), IdsArray(Unpassed, Key("wordsid"))}});
    }
    QJsonObject R = Ok();
    R.insert(Key("assignDetails"), Details);
    R.insert(Key("assignWordss"), Words);
    return R;
}

QJsonObject TStudyRequests::QueryLessonList(const QJsonObject& Req)
{
    const QString Type = TextOf(Req, Key("queryType"));
    QJsonArray Items;
    TStudyBook Book;
    // Flattens the book: the lessons of its units in one list, each with the unit it belongs to. A
    // unit without lessons adds nothing.
    if (Type == QLatin1String("single"))
    {
        if (!FCatalogue.Book(Int64Of(Req, Key("lessonId")), Book))
            return Refuse(ecNotFound, NoBookText);
        for (const TStudyUnit& Unit : FCatalogue.Units(Book.Id))
            for (const TStudyLesson& Lesson : FCatalogue.Lessons(Unit.Id))
                Items.append(QJsonObject{{Key("lessonId"), Lesson.Id},
                                         {Key("lessonName"), Lesson.Title},
                                         {Key("unitId"), Unit.Id},
                                         {Key("unitName"), Unit.Title},
                                         {Key("orderId"), Lesson.OrderId}});
    }
    else if (Type == QLatin1String("list"))
    {
        // Here the book comes as "parentId", and the items are its units, sent under the names
        // "lessonId" and "lessonName". "wordsCount" is had by loading the words of each unit.
        if (!FCatalogue.Book(Int64Of(Req, Key("parentId")), Book))
            return Refuse(ecNotFound, NoBookText);
        for (const TStudyUnit& Unit : FCatalogue.Units(Book.Id))
            Items.append(QJsonObject{{Key("lessonId"), Unit.Id},
                                     {Key("lessonName"), Unit.Title},
                                     {Key("orderId"), Unit.OrderId},
                                     {Key("wordsCount"), FCatalogue.Words(Unit.Id).size()}});
    }
    else
        return Refuse(ecBadRequest, QStringLiteral("queryType 应为 single 或 list"));
    QJsonObject R = Ok();
    R.insert(Key("items"), Items);
    return R;
}

// Progress over the user's whole history in a book. Unlike the homework rule it has no time
// window, so a reading from before an assignment counts here.
QJsonObject TStudyRequests::QueryLessonProgress(const TCaller& Caller, const QJsonObject& Req)
{
    TStudyBook Book;
    if (!FCatalogue.Book(Int64Of(Req, Key("bookId")), Book))
        return Refuse(ecNotFound, NoBookText);
    // The best whole-text or repeat result of each lesson the user read.
    QHash<qint64, double> Best;
    // One grouped statement fetches the best scores of the whole book and the loop below matches
    // them by lesson id, which spares a statement per lesson. A result on a lesson no longer in
    // the catalogue stays in Best and counts nowhere.
    for (const auto& [Lesson, Score] : FDb.All<std::pair<qint64, double>>(
             QStringLiteral("SELECT lesson_id, MAX(score) FROM study_results WHERE uid = ? AND book_id = ?"
                            " AND achive_type = 'L' AND point_case_type IN (5, 7) GROUP BY lesson_id"),
             {Caller.User.Uid, Book.Id},
             [](const QSqlQuery& Q) { return std::make_pair(Q.value(0).toLongLong(), Q.value(1).toDouble()); }))
        Best.insert(Lesson, Score);
    QJsonArray Items;
    for (const TStudyUnit& Unit : FCatalogue.Units(Book.Id))
    {
        const QList<TStudyLesson> Lessons = FCatalogue.Lessons(Unit.Id);
        int Complete = 0;
        double Sum = 0;
        for (const TStudyLesson& Lesson : Lessons)
            if (const auto It = Best.constFind(Lesson.Id); It != Best.cend())
            {
                // A lesson is complete as soon as it has a counting result, whatever the score;
                // there is no pass mark as there is for words.
                ++Complete;
                Sum += It.value();
            }
        // "lessonCount" covers all lessons of the unit, the mean just those read. Four lessons,
        // two of them read with 80 and 90.6, give 4, 2 and a mean of 85.3, shown as 85.5. A unit
        // not yet read sends 0 and avoids a division by zero.
        Items.append(QJsonObject{{Key("unitId"), Unit.Id},
                                 {Key("lessonCount"), Lessons.size()},
                                 {Key("completeCount"), Complete},
                                 {Key("avgScore"), Complete > 0 ? TStudyHomework::Halves(Sum / Complete) : 0.0}});
    }
    QJsonObject R = Ok();
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject TStudyRequests::QueryWordProgress(const TCaller& Caller, const QJsonObject& Req)
{
    TStudyBook Book;
    if (!FCatalogue.Book(Int64Of(Req, Key("bookId")), Book))
        return Refuse(ecNotFound, NoBookText);
    // The best score of each word the user studied.
    QHash<qint64, double> Best;
    // As in QueryLessonProgress(), one grouped statement serves all units of the book. A word
    // repeated many times counts once, with its best score.
    for (const auto& [Word, Score] : FDb.All<std::pair<qint64, double>>(
             QStringLiteral("SELECT words_id, MAX(score) FROM word_scores WHERE uid = ? AND book_id = ?"
                            " GROUP BY words_id"),
             {Caller.User.Uid, Book.Id},
             [](const QSqlQuery& Q) { return std::make_pair(Q.value(0).toLongLong(), Q.value(1).toDouble()); }))
        Best.insert(Word, Score);
    QJsonArray Items;
    for (const TStudyUnit& Unit : FCatalogue.Units(Book.Id))
    {
        const QList<TStudyWord> Words = FCatalogue.Words(Unit.Id);
        int Scored = 0, Complete = 0;
        double Sum = 0;
        for (const TStudyWord& Word : Words)
            if (const auto It = Best.constFind(Word.Id); It != Best.cend())
            {
                ++Scored;
                Sum += It.value();
                // 60 is the pass mark of the homework rule too; the two must stay equal, or a word
                // could be passed in one view and open in the other.
                Complete += It.value() >= 60 ? 1 : 0;
            }
        // The mean takes in words scored below the pass mark, while "completeCount" does not: five
        // words, two of them scored 90 and 50, give a count of 5, 1 complete and a mean of 70.
        Items.append(QJsonObject{{Key("unitId"), Unit.Id},
                                 {Key("wordsCount"), Words.size()},
                                 {Key("completeCount"), Complete},
                                 {Key("avgScore"), Scored > 0 ? TStudyHomework::Halves(Sum / Scored) : 0.0}});
    }
    QJsonObject R = Ok();
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject TStudyRequests::QueryAssignmentBest(const TCaller& Caller, const QJsonObject& Req)
{
    TAssignment A;
    if (!FHomework.Find(Int64Of(Req, Key("assignmentId")), A))
        return Refuse(ecNotFound, QStringLiteral("作业不存在"));
    // A teacher must have given the assignment itself; another user must be in one of its classes
    // or groups now, since the rosters are read at the time of asking.
    if (!(Caller.User.Role == 2 ? A.TeacherUid == Caller.User.Uid : FHomework.IsAssignee(A, Caller.User.Uid)))
        return Refuse(ecForbidden, QStringLiteral("无权查看该作业"));
    const qint64 LessonId = Int64Of(Req, Key("lessonId"));
    // The point case is left at its default 5, so repeat readings (7) do not count here although
    // they do finish a lesson item.
    const double Best = FHomework.BestLessonScore(A, Caller.User.Uid, LessonId);
    QJsonArray Items;
    // -1 stands for no reading and leaves "items" empty with a good reply. The test is against 0
    // inclusive, so a reading scored 0 is still reported.
    if (Best >= 0)
        Items.append(QJsonObject{{Key("assignmentId"), A.Id}, {Key("lessonId"), LessonId}, {Key("score"), Best}});
    QJsonObject R = Ok();
    R.insert(Key("items"), Items);
    return R;
}

// ---- results --------------------------------------------------------------------------

QJsonObject TStudyRequests::SubmitPartScore(const TCaller& Caller, const QJsonObject& Req)
{
    // Fills the result step by step: the fields sent are checked first, then it gets its place in
    // the catalogue, then the right to it is tested, and last it is stored unless it is there
    // already. The uid comes from the caller and not from the request body.
    TStudyResult R;
    R.Uid = Caller.User.Uid;
    R.AchiveType = TextOf(Req, Key("achiveType"));
    R.PointCaseType = static_cast<int>(Int64Of(Req, Key("pointCaseType")));
    R.ObjectId = Int64Of(Req, Key("objectId"));
    if (R.AchiveType != QLatin1String("L") && R.AchiveType != QLatin1String("S") && R.AchiveType != QLatin1String("W"))
        return Refuse(ecBadRequest, QStringLiteral("achiveType 应为 L、S 或 W"));
    if (R.PointCaseType != 2 && R.PointCaseType != 3 && R.PointCaseType != 5 && R.PointCaseType != 7)
        return Refuse(ecBadRequest, QStringLiteral("pointCaseType 应为 2、3、5 或 7"));
    double Accuracy = 0, Fluent = 0, Integrity = 0;
    // The default -1 turns a missing score into a refusal, where a default of 0 would store a zero
    // the student never got.
    if (!NumberOf(Req, "score", R.Score, -1) || R.Score < 0 || R.Score > 100)
        return Refuse(ecBadRequest, QStringLiteral("成绩应在 0 到 100 之间"));
    // These three may be left out and are then 0; sent but unreadable or out of range, they refuse
    // the whole result.
    if (!NumberOf(Req, "accuracy", Accuracy) || !NumberOf(Req, "fluent", Fluent) || !NumberOf(Req, "integrity", Integrity)
        || Accuracy < 0 || Accuracy > 100 || Fluent < 0 || Fluent > 100 || Integrity < 0 || Integrity > 100)
        return Refuse(ecBadRequest, QStringLiteral("准确度、流利度和完整度应在 0 到 100 之间"));
    // lround() rounds halves away from zero, so 87.5 is stored as 88. The range check above keeps
    // the value within an int. The score itself keeps its fraction.
    R.Accuracy = static_cast<int>(std::lround(Accuracy));
    R.Fluent = static_cast<int>(std::lround(Fluent));
    R.Integrity = static_cast<int>(std::lround(Integrity));
    R.Content = TStudyResultStore::ContentText(Req.value(Key("content")));
    if (R.Content.toUtf8().size() > MaxContentBytes)
        return Refuse(ecBadRequest, QStringLiteral("成绩内容过大（最多 256 KB）"));
    // The recording is optional. If one is named, its key must lie in the caller's own folder, as
    // the upload rule for goodVoice/ demands; a key without an owner gives 0 and is refused too.
    R.Uuid = TextOf(Req, Key("uuid"));
    if (!R.Uuid.isEmpty() && (R.Uuid.size() > 200 || KeyOwner(R.Uuid, QStringLiteral("goodVoice/")) != R.Uid))
        return Refuse(ecBadRequest, QStringLiteral("录音文件名不正确"));
    // Must come before the permission test: R.BookId, which that test reads, has not been set by
    // the lines above. An empty text means the result was placed; otherwise the text is the reason
    // sent back.
    if (const QString Why = FResults.Place(R); !Why.isEmpty())
        return Refuse(ecBadRequest, Why);
    // For "S" the object is a material, so the right to it is asked of MaySeeMaterial(); for "L"
    // and "W" it is the right to open the book.
    if (R.AchiveType == QLatin1String("S") ? !MaySeeMaterial(Caller.User, R.ObjectId)
                                           : !FCatalogue.MayOpen(Caller.User, R.BookId))
        return Refuse(ecForbidden, NoCourseText);

    // The same result again (a retry, a re-send of its file) is the one stored.
    const QString Digest = TStudyResultStore::Digest(R);
    // The digest is taken while Created and Reward are still unset, so the time of a retry cannot
    // make it look like a new result. Id 0 means nothing was found for this user.
    TStudyResult Stored = FResults.FindByDigest(R.Uid, Digest);
    if (Stored.Id == 0)
    {
        // Reward and time are set for a new result alone; a repeated one keeps those it was stored
        // with.
        R.Reward = TStudyResultStore::Reward(R.Score, R.PointCaseType);
        R.Created = StudyTime::Now();
        // The result and the points it earns on the user's card go into one transaction, so
        // neither is kept without the other.
        FDb.Begin();
        // The medal is the stored result's own: the card counts the results (CardFigures.h).
        const QList<QPair<QString, double>> Card{{Key("totalPoint"), R.Reward.Point},
                                                 {Key("totalMoney"), R.Reward.EMoneys}};
        // The calls run in this order and stop at the first failure, a failed commit included, and
        // then everything is rolled back.
        if (!FResults.Insert(R, Digest) || !FAccounts.AddStats(R.Uid, Card) || !FDb.Commit())
        {
            FDb.Rollback();
            return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
        }
        // From here on a new and a repeated result are answered alike. The reply's id comes from
        // R, so Insert() has to set it there.
        Stored = R;
    }
    // A result sent again gets the id and reward of the first time, but the card is not credited a
    // second time, because AddStats() runs in the branch for new results.
    QJsonObject Reply = Ok();
    Reply.insert(Key("achivementId"), Stored.Id);
    Reply.insert(Key("point"), Stored.Reward.Point);
    Reply.insert(Key("eMoneys"), Stored.Reward.EMoneys);
    Reply.insert(Key("medalName"), Stored.Reward.MedalName);
    return Reply;
}

// Stores the score of one spoken word. It follows SubmitPartScore() in its checks and its handling
// of repeats, but gives no reward and leaves the card alone.
QJsonObject TStudyRequests::SubmitWordScore(const TCaller& Caller, const QJsonObject& Req)
{
    TWordScore W;
    W.Uid = Caller.User.Uid;
    W.WordsId = Int64Of(Req, Key("wordsId"));
    W.PointCaseType = static_cast<int>(Int64Of(Req, Key("pointCaseType")));
    if (W.PointCaseType != 1)
        return Refuse(ecBadRequest, QStringLiteral("pointCaseType 应为 1"));
    double Accuracy = 0, Fluent = 0, Integrity = 0;
    // As there, a missing score becomes -1 and is refused, and a score of 0 is accepted.
    if (!NumberOf(Req, "score", W.Score, -1) || W.Score < 0 || W.Score > 100)
        return Refuse(ecBadRequest, QStringLiteral("成绩应在 0 到 100 之间"));
    if (!NumberOf(Req, "accuracy", Accuracy) || !NumberOf(Req, "fluent", Fluent) || !NumberOf(Req, "integrity", Integrity)
        || Accuracy < 0 || Accuracy > 100 || Fluent < 0 || Fluent > 100 || Integrity < 0 || Integrity > 100)
        return Refuse(ecBadRequest, QStringLiteral("准确度、流利度和完整度应在 0 到 100 之间"));
    W.Accuracy = static_cast<int>(std::lround(Accuracy));
    W.Fluent = static_cast<int>(std::lround(Fluent));
    W.Integrity = static_cast<int>(std::lround(Integrity));
    W.Content = TStudyResultStore::ContentText(Req.value(Key("content")));
    if (W.Content.toUtf8().size() > MaxContentBytes)
        return Refuse(ecBadRequest, QStringLiteral("成绩内容过大（最多 256 KB）"));
    // The word decides where the score belongs: its unit and book are taken from the catalogue,
    // and the right to open that book is tested. QueryWordProgress() later selects by this book
    // id.
    TStudyWord Word;
    if (!FCatalogue.Word(W.WordsId, Word))
        return Refuse(ecBadRequest, QStringLiteral("单词不存在"));
    if (!FCatalogue.MayOpen(Caller.User, Word.BookId))
        return Refuse(ecForbidden, NoCourseText);
    // Set before the digest is taken, so that a first sending and a retry are digested from the
    // same fields.
    W.UnitId = Word.UnitId;
    W.BookId = Word.BookId;

    const QString Digest = TStudyResultStore::Digest(W);
    TWordScore Stored = FResults.FindWordByDigest(W.Uid, Digest);
    // A single insert, so no transaction is opened here. The reply's id again comes from the
    // object given to InsertWord().
    if (Stored.Id == 0)
    {
        W.Created = StudyTime::Now();
        if (!FResults.InsertWord(W, Digest))
            return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
        Stored = W;
    }
    QJsonObject Reply = Ok();
    Reply.insert(Key("wordAchiveId"), Stored.Id);
    return Reply;
}

QJsonObject TStudyRequests::ShareStudyVoice(const TCaller& Caller, const QJsonObject& Req)
{
    TStudyResult Result;
    // An unknown result and one of another user get the same answer.
    if (!FResults.Find(Int64Of(Req, Key("achivementId")), Result) || Result.Uid != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能分享自己的成绩"));
    const QString VoiceKey = TextOf(Req, Key("uuid"));
    // Unlike in SubmitPartScore(), the recording is required: an empty key has no owner and is
    // refused.
    if (VoiceKey.size() > 200 || KeyOwner(VoiceKey, QStringLiteral("goodVoice/")) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能分享自己的录音"));
    // Sharing the same recording again succeeds at once, without a look at the storage and without
    // a new sharing time. This reply carries no "achivementId".
    if (Result.VoiceKey == VoiceKey)
        return Ok();
    // The recording must be in the storage: a share names what others will fetch.
    if (FFiles && FFiles->DownloadUrl(VoiceKey).isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("录音文件不存在，请重新上传"));
    // Replaces the recording the result had, if it had another one.
    if (!FResults.SetShared(Result.Id, VoiceKey, StudyTime::Now()))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    QJsonObject R = Ok();
    R.insert(Key("achivementId"), Result.Id);
    return R;
}

QJsonObject TStudyRequests::QueryTTSAudio(const QJsonObject& Req)
{
    const QString Text = TextOf(Req, Key("text"));
    const QString StorageKey = SpokenWordKey(Text);
    // An empty address stands for three cases: the text is not a single word, there is no storage,
    // or the storage has no file under the key. They share one answer.
    const QString Url = StorageKey.isEmpty() || !FFiles ? QString() : FFiles->DownloadUrl(StorageKey);
    if (Url.isEmpty())
        return Refuse(ecNotFound, QStringLiteral("没有“%1”的读音").arg(Text.left(40)));
    QJsonObject R = Ok();
    R.insert(Key("url"), Url);
    // The text goes back as it was sent, not in the lowered and stripped form used for the key.
    R.insert(Key("text"), Text);
    return R;
}

QJsonObject TStudyRequests::QueryStudyScore(const TCaller& Caller, const QJsonObject& Req)
{
    // The router let the caller name this student: its own, or one it teaches.
    const qint64 Student = Req.contains(Key("studentId")) ? Int64Of(Req, Key("studentId")) : Caller.User.Uid;
    // Both times are required. They are parsed and later written again by StudyTime::Text(), so an
    // unreadable time is refused here and the statement gets its bounds in one form; in
    // "yyyy-MM-dd HH:mm:ss" the order of texts is the order of times.
    const QDateTime Start = StudyTime::Parse(TextOf(Req, Key("startTime")));
    const QDateTime End = StudyTime::Parse(TextOf(Req, Key("endTime")));
    if (!Start.isValid() || !End.isValid())
        return Refuse(ecBadRequest, QStringLiteral("时间格式应为 yyyy-MM-dd HH:mm:ss"));
    // 0 asks for the three kinds together. Sentence results (2) cannot be asked for, in line with
    // the filter below.
    const qint64 PointCase = Int64Of(Req, Key("pointCaseType"));
    if (PointCase != 0 && PointCase != 3 && PointCase != 5 && PointCase != 7)
        return Refuse(ecBadRequest, QStringLiteral("pointCaseType 应为 0、3、5 或 7"));
    // Left out, the page is the first one with ten rows. With at most 100 rows a page and a
    // million pages, the offset stays below 100 million.
    const qint64 PageSize = Req.contains(Key("pageSize")) ? Int64Of(Req, Key("pageSize")) : 10;
    const qint64 PageNum = Req.contains(Key("pageNum")) ? Int64Of(Req, Key("pageNum")) : 1;
    if (PageSize < 1 || PageSize > MaxPageSize || PageNum < 1 || PageNum > 1000000)
        return Refuse(ecBadRequest, QStringLiteral("分页参数不正确"));
    const bool BestOnly = Int64Of(Req, Key("isMax")) == 1;

    // The results of the range (sentence results are in no list), newest first; with
    // "isMax" only the best of each object and kind of exercise (of equal scores the
    // newest: the order of the index over objects, which the grouping walks).
    const QString Filter = QStringLiteral(
        "FROM study_results WHERE uid = ? AND point_case_type IN (3, 5, 7) AND (? = 0 OR point_case_type = ?)"
        " AND created >= ? AND created <= ?");
    // The bare id and created next to MAX(score) come from the row that holds the maximum, which
    // is how SQLite treats a query with a single MAX(). A second aggregate, or another database,
    // would lose that link and name the wrong result.
    const QString Rows = BestOnly ? QStringLiteral("SELECT id, created, MAX(score) %1 GROUP BY achive_type, object_id,"
                                                   " point_case_type")
                                        .arg(Filter)
                                  : QStringLiteral("SELECT id, created %1").arg(Filter);
    // The order follows the placeholders of Filter. PointCase is bound twice: once for the test
    // against 0, which switches the kind filter off, and once for the comparison. Both bounds of
    // the time are included.
    const QVariantList Values{Student, PointCase, PointCase, StudyTime::Text(Start), StudyTime::Text(End)};
    // The count statement below runs without the page, so the limit and offset go into a copy.
    // Page 3 of 10 rows skips (3 - 1) * 10 = 20.
    QVariantList PageValues = Values;
    PageValues << PageSize << (PageNum - 1) * PageSize;
    // The best of each object come counted with the page (they are grouped anyway); all
    // results are counted on their own, so that the page stops at its last row.
    qint64 Total = -1;
    // The inner query chooses ids and times, and the outer one adds the names. LEFT JOINs keep a
    // result whose book, unit or lesson has no row, with an empty name. The id as second sort key
    // settles equal times, so a row does not wander between pages. The window count covers the
    // rows before LIMIT cuts them.
    const QList<QJsonObject> Page = FDb.All<QJsonObject>(
        QStringLiteral("WITH chosen AS (%1) SELECT r.id, r.achive_type, r.point_case_type, r.object_id, r.score,"
                       " r.created, b.title, u.title, l.title, m.title, %2 FROM chosen c"
                       " JOIN study_results r ON r.id = c.id"
                       " LEFT JOIN books b ON b.id = r.book_id LEFT JOIN units u ON u.id = r.unit_id"
                       " LEFT JOIN lessons l ON l.id = r.lesson_id"
                       " LEFT JOIN materials m ON r.achive_type = 'S' AND m.id = r.object_id"
                       " ORDER BY c.created DESC, c.id DESC LIMIT ? OFFSET ?")
            .arg(Rows, BestOnly ? QStringLiteral("COUNT(*) OVER ()") : QStringLiteral("-1")),
        PageValues, [&Total](const QSqlQuery& Q) {
            // Column 10 is the full count when just the best are listed and -1 otherwise, which
            // sends the code below to its own count. Each row writes the same value.
            Total = Q.value(10).toLongLong();
            // A result on a material has no book of the catalogue to name, so a fixed text stands
            // for the book and the material's title for the lesson.
            const bool Material = Q.value(1).toString() == QLatin1String("S");
            return QJsonObject{{Key("achivementId"), Q.value(0).toLongLong()},
                               {Key("achiveType"), Q.value(1).toString()},
                               {Key("pointCaseType"), Q.value(2).toInt()},
                               {Key("objectId"), Q.value(3).toLongLong()},
                               {Key("score"), Q.value(4).toDouble()},
                               {Key("lastTime"), Q.value(5).toString()},
                               {Key("bookName"), Material ? QStringLiteral("教师自传") : Q.value(6).toString()},
                               {Key("unitName"), Q.value(7).toString()},
                               {Key("lessonName"), Material ? Q.value(9).toString() : Q.value(8).toString()}};
        });
    // A page past the end has no row to carry the count.
    if (Total < 0 || !BestOnly)
        Total = FDb.Value(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(Rows), Values).toLongLong();
    QJsonArray Items;
    for (const QJsonObject& Item : Page)
        Items.append(Item);
    QJsonObject R = Ok();
    // Counts what the filter chose, not the rows of this page; with "isMax" it counts groups, so
    // five readings of one lesson of one kind make 1.
    R.insert(Key("total"), Total);
    R.insert(Key("items"), Items);
    return R;
}

// ---- request 13 -----------------------------------------------------------------------

QJsonObject TStudyRequests::MayFetchPackage(const TAccount& User, const QString& StorageKey) const
{
    // A teacher may fetch any package, owned or not, and a key that belongs to no book is not
    // looked up for it.
    if (User.Role == 2)
        return {};
    TStudyBook Book;
    // For others the key has to lead to a book, and that book must be open to the user; a key no
    // book uses ends in the refusal.
    if (FCatalogue.BookOfPackage(StorageKey, Book) && FCatalogue.MayOpen(User, Book.Id))
        return {};
    return Refuse(ecForbidden, NoCourseText);
}

QJsonObject TStudyRequests::MayFetchGoodVoice(const TAccount& User, const QString& StorageKey) const
{
    // The owner, its classmates and group mates, and the teachers of its classes.
    const qint64 Owner = KeyOwner(StorageKey, QStringLiteral("goodVoice/"));
    // A key without an owner stops at the first test. The tests run from the cheapest on: the user
    // itself, then a shared class or group, and the teacher's question for role 2 alone.
    if (Owner > 0
        && (Owner == User.Uid || FClasses.Classmates(User.Uid, Owner)
            || (User.Role == 2 && FClasses.TeacherOf(User.Uid, Owner))))
        return {};
    return Refuse(ecForbidden, QStringLiteral("无权获取该录音"));
}

QJsonObject TStudyRequests::MayFetchMaterial(const TAccount& User, const QString& StorageKey) const
{
    // The teacher who made it, and who may read a material that names the file.
    const qint64 Teacher = KeyOwner(StorageKey, QStringLiteral("material/"));
    // Holds even while no material names the file yet, so a teacher can play back what it has just
    // uploaded.
    if (Teacher > 0 && Teacher == User.Uid)
        return {};
    // Several materials may use the same file, and one the user may read is enough. With no such
    // material the loop ends without an answer and the refusal follows.
    for (const qint64 Material : FDb.All<qint64>(
             QStringLiteral("SELECT id FROM materials WHERE status = 1 AND (origi_voice = ? OR picture = ?)"),
             {StorageKey, StorageKey}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); }))
        if (MaySeeMaterial(User, Material))
            return {};
    return Refuse(ecForbidden, QStringLiteral("无权获取该资料"));
}
}

// Called to hook the module into the server. Order counts: without its tables nothing is
// registered, so no handler can run against a database that lacks them.
void RegisterStudyRequests(TRequestRouter& Router, TServerContext& Context)
{
    QString Error;
    if (!StudyTables::Create(Context.Database(), &Error))
    {
        // Reports the cause to the context and leaves; the requests, rules and commands below then
        // do not exist on this server.
        Context.Fail(QStringLiteral("study tables: %1").arg(Error));
        return;
    }
    // The lambdas below copy this pointer, so the object lives as long as one of them is held by
    // the router or the context.
    auto M = std::make_shared<TStudyRequests>(Context);
    // A plain pointer, not an owner: the seed and admin lambdas that capture it rely on the
    // context's database outliving them.
    TServerDatabase* Db = &Context.Database();
    Context.AddSeed(QStringLiteral("study"),
                    [Db](const QString& Folder, QString* Why) { return StudySeed::AddFolder(*Db, Folder, Why); });
    // The three download rules are chosen by folder. Each returns an empty object to let the fetch
    // go on, or the refusal.
    Context.AddDownloadRule(QStringLiteral("package/"),
                            [M](const TAccount& U, const QString& K) { return M->MayFetchPackage(U, K); });
    Context.AddDownloadRule(QStringLiteral("goodVoice/"),
                            [M](const TAccount& U, const QString& K) { return M->MayFetchGoodVoice(U, K); });
    Context.AddDownloadRule(QStringLiteral("material/"),
                            [M](const TAccount& U, const QString& K) { return M->MayFetchMaterial(U, K); });
    // A shared recording is uploaded under goodVoice/<its owner's uid>/ only.
    Context.AddUploadRule(QStringLiteral("goodVoice/"), [](const TAccount& U, const QString& K) {
        // The same test on the key is made by SubmitPartScore() and ShareStudyVoice(), so what may
        // be uploaded and what may be named in a result go together.
        return KeyOwner(K, QStringLiteral("goodVoice/")) == U.Uid ? QJsonObject()
                                                                  : Refuse(ecForbidden, QStringLiteral("只能上传自己的录音"));
    });

    // The admin channel's "studyResults": what a user's results of a point case are, as
    // stored (tests check what a module sent and the server kept).
    Context.AddAdminCommand(QStringLiteral("studyResults"), [Db](const QJsonObject& C) {
        // Reads by the uid and point case given in the command, without the caller checks of the
        // requests; it changes nothing.
        QJsonArray Items;
        const TStudyResultStore Store(*Db);
        for (const TStudyResult& R : Store.Results(Int64Of(C, QStringLiteral("uid")),
                                                   static_cast<int>(Int64Of(C, QStringLiteral("pointCaseType")))))
            Items.append(QJsonObject{{QStringLiteral("achivementId"), R.Id},
                                     {QStringLiteral("uid"), R.Uid},
                                     {QStringLiteral("achiveType"), R.AchiveType},
                                     {QStringLiteral("pointCaseType"), R.PointCaseType},
                                     {QStringLiteral("objectId"), R.ObjectId},
                                     {QStringLiteral("bookId"), R.BookId},
                                     {QStringLiteral("unitId"), R.UnitId},
                                     {QStringLiteral("lessonId"), R.LessonId},
                                     {QStringLiteral("score"), R.Score},
                                     {QStringLiteral("accuracy"), R.Accuracy},
                                     {QStringLiteral("fluent"), R.Fluent},
                                     {QStringLiteral("integrity"), R.Integrity},
                                     {QStringLiteral("point"), R.Reward.Point},
                                     {QStringLiteral("medalName"), R.Reward.MedalName},
                                     {QStringLiteral("voiceKey"), R.VoiceKey},
                                     {QStringLiteral("created"), R.Created},
                                     {QStringLiteral("content"), R.Content}});
        // The admin channel has its own envelope with "ok", not the Ok() of the requests.
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("items"), Items}};
    });

    // "studyWordScores": a user's stored word scores (request 75), for the same checks.
    Context.AddAdminCommand(QStringLiteral("studyWordScores"), [Db](const QJsonObject& C) {
        QJsonArray Items;
        const TStudyResultStore Store(*Db);
        // Takes the user's word scores whole, with no filter by book or kind.
        for (const TWordScore& W : Store.Words(Int64Of(C, QStringLiteral("uid"))))
            Items.append(QJsonObject{{QStringLiteral("wordAchiveId"), W.Id},
                                     {QStringLiteral("wordsId"), W.WordsId},
                                     {QStringLiteral("unitId"), W.UnitId},
                                     {QStringLiteral("bookId"), W.BookId},
                                     {QStringLiteral("score"), W.Score}});
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("items"), Items}};
    });

    using R = TRequestRule;
    // The key given to OwnRecord() in the rules below, with two exceptions: 281 has no owner key,
    // and 1061 goes by "studentId", which may name a student the caller teaches, while a "uid"
    // sent with it must still be the caller's.
    const QString Uid = QStringLiteral("uid");
    // Each handler first checks the other keys that name a user.
    auto Own = [M](std::initializer_list<const char*> Keys, auto Handler) {
        // The names must be copied: the array behind an initializer_list ends with the call to
        // Own, but the returned handler runs much later. The pointers themselves stay good,
        // because they point to string literals.
        const std::vector<const char*> Names(Keys);
        return [M, Names, Handler](const TCaller& C, const QJsonObject& Q) {
            // OwnIds() takes an initializer_list, which cannot be made from a vector, so the names
            // are passed one at a time and the first refusal is returned.
            for (const char* Name : Names)
                if (QJsonObject Refusal = TStudyRequests::OwnIds(C, Q, {Name}); !Refusal.isEmpty())
                    return Refusal;
            // Reached when every name has passed. The wrapped handler must return QJsonObject, as
            // the refusal does, since the lambda's return type is deduced from both.
            return Handler(C, Q);
        };
    };

    // "userBooks", "outsideBooks", "userBooksRequently", "userMaterials", "recommBooks".
    Router.Add(2003, QStringLiteral("QueryAllBooks"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller& C, const QJsonObject&) { return M->QueryAllBooks(C); });
    // "items": the package of a book, or of the book holding a unit.
    Router.Add(2101, QStringLiteral("QueryPackageInfo"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller&, const QJsonObject& Q) { return M->QueryPackageInfo(Q); });
    // "items": one material the caller may read.
    Router.Add(2021, QStringLiteral("QuerySelfMaterial"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QuerySelfMaterial(C, Q); });
    // "hasGoods" and "items": the goods' packages, each owned or not.
    Router.Add(1131, QStringLiteral("QueryGoodsContent"), R::AnyUser().OwnRecord(Uid),
               Own({"userId"}, [M](const TCaller& C, const QJsonObject& Q) { return M->QueryGoodsContent(C, Q); }));
    // The goods' books join My courses; 3501 when they are there already.
    Router.Add(35, QStringLiteral("AddMyCourseGoods"), R::AnyUser().OwnRecord(Uid).Writes(),
               Own({"userId"}, [M](const TCaller& C, const QJsonObject& Q) { return M->AddMyCourseGoods(C, Q); }));
    // "assignDetails" and "assignWordss": the caller's current homework in a book.
    Router.Add(1145, QStringLiteral("QueryAssignmentState"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryAssignmentState(C, Q); });
    // "items": a book's lessons ("single") or word units ("list").
    Router.Add(2029, QStringLiteral("QueryLessonList"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller&, const QJsonObject& Q) { return M->QueryLessonList(Q); });
    // "items": per unit of a text book, lessons, lessons read and the mean best score.
    Router.Add(2129, QStringLiteral("QueryLessonProgress"), R::AnyUser().OwnRecord(Uid),
               Own({"userId"}, [M](const TCaller& C, const QJsonObject& Q) { return M->QueryLessonProgress(C, Q); }));
    // "items": per unit of a word book, words, words passed and the mean best score.
    Router.Add(2127, QStringLiteral("QueryWordProgress"), R::AnyUser().OwnRecord(Uid),
               Own({"userId"}, [M](const TCaller& C, const QJsonObject& Q) { return M->QueryWordProgress(C, Q); }));
    // "items": the best whole-text reading of a homework lesson in its window.
    Router.Add(1155, QStringLiteral("QueryAssignmentBest"), R::AnyUser().OwnRecord(Uid),
               Own({"userId"}, [M](const TCaller& C, const QJsonObject& Q) { return M->QueryAssignmentBest(C, Q); }));
    // "achivementId", "point", "eMoneys", "medalName"; a result sent again answers as before.
    Router.Add(41, QStringLiteral("SubmitPartScore"), R::AnyUser().OwnRecord(Uid).Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SubmitPartScore(C, Q); });
    // "wordAchiveId"; a score sent again answers as before.
    Router.Add(75, QStringLiteral("SubmitWordScore"), R::AnyUser().OwnRecord(Uid).Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SubmitWordScore(C, Q); });
    // The caller's own result shared with its uploaded recording.
    Router.Add(1083, QStringLiteral("ShareStudyVoice"), R::AnyUser().OwnRecord(Uid).Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ShareStudyVoice(C, Q); });
    // "url": where a word's spoken audio is.
    Router.Add(281, QStringLiteral("QueryTTSAudio"), R::AnyUser(),
               [M](const TCaller&, const QJsonObject& Q) { return M->QueryTTSAudio(Q); });
    // "total" and "items": a page of the student's results, its own or its teacher's view.
    Router.Add(1061, QStringLiteral("QueryStudyScore"),
               R::AnyUser()
                   .OwnRecord(QStringLiteral("studentId"), Right::TeacherOf, TAbsent::Own)
                   .RefusedWith(QStringLiteral("无权查看该学生的成绩")),
               Own({"uid"}, [M](const TCaller& C, const QJsonObject& Q) { return M->QueryStudyScore(C, Q); }));
}
