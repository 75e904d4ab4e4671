/*
 * Keeps the home page's tables and answers its queries through the shared TServerDatabase.
 * CreateTables has to run before the other methods use those tables, and AddSeedFolder then fills
 * them from JSON files, one transaction per file. The announcement methods share one SQL condition
 * for what a user may read, so the count, the id list and the check before marking agree with each
 * other. The rank and exam methods only read tables that are not created here. Values are bound in
 * the order of the question marks, so a change to a statement means a change to its list of
 * values.
 */
#include "HomeStore.h"

#include "ServerDatabase.h"
#include "StudySeed.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace
{
// Every statement is IF NOT EXISTS, so running the list on a filled database changes nothing; by
// the same token, a column added here does not reach a table that already exists. The two-column
// primary keys allow one row per announcement and class, and one per announcement and reader,
// which the INSERT OR IGNORE statements below rely on.
const QStringList Schema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS system_messages(id INTEGER PRIMARY KEY, title TEXT NOT NULL,"
                   " content TEXT NOT NULL DEFAULT '', picture TEXT NOT NULL DEFAULT '', url TEXT NOT NULL DEFAULT '',"
                   " teacher_id INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 1,"
                   " order_id INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS announcements(id INTEGER PRIMARY KEY, teacher_uid INTEGER NOT NULL,"
                   " title TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', created TEXT NOT NULL,"
                   " status INTEGER NOT NULL DEFAULT 1)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS announcements_teacher ON announcements(teacher_uid)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS announcement_classes(announcement_id INTEGER NOT NULL,"
                   " class_id INTEGER NOT NULL, PRIMARY KEY(announcement_id, class_id))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS announcement_classes_class ON announcement_classes(class_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS announcement_reads(announcement_id INTEGER NOT NULL,"
                   " uid INTEGER NOT NULL, read_at TEXT, PRIMARY KEY(announcement_id, uid))"),
};

// Ids are JSON numbers below 2^53, or texts for 64-bit ones.
qint64 Id(const QJsonObject& O, const char* Key)
{
    // A missing key, a wrong type or an unreadable text all come out as 0, which is why callers
    // that need an id test for <= 0. A double holds whole numbers exactly only up to 2^53, so a
    // larger id written as a JSON number could arrive as its neighbour.
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().trimmed().toLongLong() : static_cast<qint64>(V.toDouble());
}

// A text, empty rather than null when missing (a null would bind as NULL).
QString Text(const QJsonObject& O, const char* Key)
{
    // A value that is not a JSON string also comes out empty: "title": 5 counts as no title and is
    // refused by the check in AddSeedFolder.
    const QString Value = O.value(QLatin1String(Key)).toString();
    return Value.isNull() ? QString(QLatin1String("")) : Value;
}

// The scope value of an exam given to classes and groups.
constexpr int ClassScope = 1;
}

bool THomeStore::CreateTables(QString* Error)
{
    return FDb.Run(Schema, Error);
}

// Error is written without a null check, so callers must pass one. Files already committed stay
// stored when a later file fails; running the folder again skips their rows by id.
bool THomeStore::AddSeedFolder(const QString& Folder, QString* Error)
{
    const QDir Dir(Folder);
    // Files are taken in name order, so when two files hold the same id the first by name wins. A
    // folder with no matching file is a success.
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        const QString Path = Dir.filePath(Name);
        QFile F(Path);
        if (!F.open(QIODevice::ReadOnly))
        {
            *Error = QStringLiteral("cannot read the seed %1: %2").arg(Path, F.errorString());
            return false;
        }
        QJsonParseError Parse{};
        const QJsonDocument Doc = QJsonDocument::fromJson(F.readAll(), &Parse);
        if (!Doc.isObject())
        {
            *Error = QStringLiteral("the seed %1 is not a JSON object: %2").arg(Path, Parse.errorString());
            return false;
        }
        const QJsonObject Seed = Doc.object();
        // Ends the file's transaction and returns false, so that a caller can write return
        // Fail(...). The argument is evaluated before the body runs, so the database's error text
        // is read before the rollback.
        auto Fail = [&](const QString& Why) {
            FDb.Rollback();
            *Error = QStringLiteral("%1: %2").arg(Path, Why);
            return false;
        };
        FDb.Begin();
        // A missing "systemMessages" key gives an empty array, and the loop is skipped; the same
        // holds for "announcements" below.
        for (const QJsonValue& V : Seed.value(QLatin1String("systemMessages")).toArray())
        {
            const QJsonObject M = V.toObject();
            const qint64 MessageId = Id(M, "id");
            const QString Created = StudySeed::SeedTime(Text(M, "created"));
            // Created is empty when SeedTime gives no time for the text, so a missing or
            // unreadable time fails the whole file instead of storing an undated row.
            if (MessageId <= 0 || Text(M, "title").isEmpty() || Created.isEmpty())
                return Fail(QStringLiteral("a system message needs an id, a title and a time"));
            const QString Url = Text(M, "url");
            if (!Url.isEmpty() && !Url.startsWith(QLatin1String("https://")) && !Url.startsWith(QLatin1String("http://")))
                return Fail(QStringLiteral("system message %1: a link is an http or https address").arg(MessageId));
            // A row whose id is already stored is left as it is, so editing a seed does not change
            // it. In SQLite, OR IGNORE also drops a row that breaks NOT NULL without an error, so
            // a null text would lose the message silently; Text prevents that. A missing status
            // becomes 1 (shown), a missing orderId 0.
            if (!FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO system_messages(id, title, content, picture, url,"
                                         " teacher_id, status, order_id, created) VALUES(?,?,?,?,?,?,?,?,?)"),
                          {MessageId, Text(M, "title"), Text(M, "content"), Text(M, "sysMessPic"), Url,
                           Id(M, "teacherId"), M.value(QLatin1String("status")).toInt(1),
                           M.value(QLatin1String("orderId")).toInt(), Created}))
                return Fail(FDb.LastStatementError());
        }
        for (const QJsonValue& V : Seed.value(QLatin1String("announcements")).toArray())
        {
            const QJsonObject A = V.toObject();
            const qint64 AnnouncementId = Id(A, "id");
            const QString Created = StudySeed::SeedTime(Text(A, "created"));
            const QJsonArray Classes = A.value(QLatin1String("classes")).toArray();
            if (AnnouncementId <= 0 || Id(A, "teacherUid") <= 0 || Created.isEmpty() || Classes.isEmpty())
                return Fail(QStringLiteral("an announcement needs an id, a teacher, a time and classes"));
            // A stored announcement is skipped together with its class list, so classes added to a
            // seed later are not linked to it.
            if (FDb.Exists(QStringLiteral("SELECT 1 FROM announcements WHERE id = ?"), {AnnouncementId}))
                continue;
            if (!FDb.Exec(QStringLiteral("INSERT INTO announcements(id, teacher_uid, title, content, created)"
                                         " VALUES(?,?,?,?,?)"),
                          {AnnouncementId, Id(A, "teacherUid"), Text(A, "title"), Text(A, "content"), Created}))
                return Fail(FDb.LastStatementError());
            for (const QJsonValue& C : Classes)
            {
                const qint64 ClassId = C.isString() ? C.toString().toLongLong() : static_cast<qint64>(C.toDouble());
                // The classes must be stored before this folder is read. One unknown class undoes
                // everything this file has added so far, including its system messages.
                if (!FDb.Exists(QStringLiteral("SELECT 1 FROM classes WHERE id = ?"), {ClassId}))
                    return Fail(QStringLiteral("announcement %1 names class %2, which does not exist")
                                    .arg(AnnouncementId)
                                    .arg(ClassId));
                // A class named twice in the list is linked once.
                if (!FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO announcement_classes(announcement_id, class_id)"
                                             " VALUES(?,?)"),
                              {AnnouncementId, ClassId}))
                    return Fail(FDb.LastStatementError());
            }
        }
        if (!FDb.Commit())
            return Fail(FDb.LastError());
    }
    return true;
}

QList<TSystemMessage> THomeStore::SystemMessages() const
{
    // Messages with the same order_id fall back to their id, which keeps the order stable between
    // calls. The lambda reads columns by position, so it must follow the SELECT list.
    return FDb.All<TSystemMessage>(
        QStringLiteral("SELECT id, title, content, picture, url, teacher_id, status, created FROM system_messages"
                       " WHERE status = 1 ORDER BY order_id, id"),
        {}, [](const QSqlQuery& Q) {
            TSystemMessage M;
            M.Id = Q.value(0).toLongLong();
            M.Title = Q.value(1).toString();
            M.Content = Q.value(2).toString();
            M.Picture = Q.value(3).toString();
            M.Url = Q.value(4).toString();
            M.TeacherId = Q.value(5).toLongLong();
            M.Status = Q.value(6).toInt();
            M.Created = Q.value(7).toString();
            return M;
        });
}

QString THomeStore::ReadableAnnouncements()
{
    // The first bind is the author, the second the account looked up for role 2, the third the
    // class member. Say uid 9 has role 2 and is a member of class 3: another teacher's
    // announcement to class 3 is still not readable for 9, as the NOT EXISTS fails. For uid 7
    // without role 2 in the same class it is. Status 1 is required of the author too. The query
    // around it must name the table a.
    return QStringLiteral(
        "a.status = 1 AND (a.teacher_uid = ?"
        " OR (NOT EXISTS(SELECT 1 FROM accounts u WHERE u.uid = ? AND u.role = 2)"
        "   AND EXISTS(SELECT 1 FROM announcement_classes c JOIN class_members m ON m.class_id = c.class_id"
        "     WHERE c.announcement_id = a.id AND m.uid = ?)))");
}

namespace
{
// Of the announcements the user may read, the ones it did not write and has not read.
// Binds the uid five times.
const QString UnreadBy = QStringLiteral("a.teacher_uid <> ? AND ") + THomeStore::ReadableAnnouncements()
    + QStringLiteral(" AND NOT EXISTS(SELECT 1 FROM announcement_reads r WHERE r.announcement_id = a.id"
                     "   AND r.uid = ?)");
}

int THomeStore::UnreadAnnouncements(qint64 Uid) const
{
    // The five binds are the author to leave out, the three of the readable condition, and the
    // reader. A role 2 account can read only what it wrote, and that is left out, so its count is
    // 0.
    return FDb.Value(QStringLiteral("SELECT COUNT(*) FROM announcements a WHERE ") + UnreadBy, {Uid, Uid, Uid, Uid, Uid})
        .toInt();
}

QList<qint64> THomeStore::UnreadAnnouncementIds(qint64 Uid, int Limit) const
{
    // Takes the same five binds and then the limit. The id settles the order of announcements
    // created at the same time, so a limited list is repeatable.
    return FDb.All<qint64>(QStringLiteral("SELECT a.id FROM announcements a WHERE ") + UnreadBy
                               + QStringLiteral(" ORDER BY a.created, a.id LIMIT ?"),
                           {Uid, Uid, Uid, Uid, Uid, Limit}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
}

// One query per id, stopping at the first that fails; an unknown id fails too. An empty list gives
// true. Own and already read announcements pass, since only readability is tested.
bool THomeStore::AnnouncementsAddressedTo(qint64 Uid, const QList<qint64>& Ids) const
{
    const QString Sql = QStringLiteral("SELECT 1 FROM announcements a WHERE a.id = ? AND ") + ReadableAnnouncements();
    for (const qint64 Id : Ids)
        if (!FDb.Exists(Sql, {Id, Uid, Uid, Uid}))
            return false;
    return true;
}

// Does not test whether the user may read the ids, so AnnouncementsAddressedTo has to be asked
// first. All ids are marked or none.
bool THomeStore::MarkAnnouncementsRead(qint64 Uid, const QList<qint64>& Ids, const QString& Now)
{
    if (!FDb.Begin())
        return false;
    // An announcement read earlier keeps its first read_at, because the second insert is ignored.
    for (const qint64 Id : Ids)
        if (!FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO announcement_reads(announcement_id, uid, read_at)"
                                     " VALUES(?, ?, ?)"),
                      {Id, Uid, Now}))
        {
            FDb.Rollback();
            return false;
        }
    return FDb.Commit();
}

QList<TRankRow> THomeStore::SchoolRank(qint64 SchoolId, TRankKind Kind, int PageNum, int PageSize) const
{
    // Sentence results (point case 2) count in no list.
    const QString Counted = Kind == TRankKind::Studies
                                ? QStringLiteral("r.point_case_type <> 2")
                                : QStringLiteral("r.point_case_type <> 2 AND r.medal = '金奖章'");
    // The count is a subquery per student and not a join, so students without results stay on the
    // list with 0. The %1 is filled from the two fixed texts above, not from input. PageNum starts
    // at 1: page 3 of 20 skips 40 rows. The widening to qint64 comes before the multiplication, so
    // a large page number does not overflow int. An account with a NULL status counts as active.
    return FDb.All<TRankRow>(
        QStringLiteral("SELECT a.uid, a.truename, (SELECT COUNT(*) FROM study_results r WHERE r.uid = a.uid AND %1) n"
                       " FROM accounts a WHERE a.role = 1 AND a.school_id = ? AND COALESCE(a.status, 1) = 1"
                       " ORDER BY n DESC, a.uid LIMIT ? OFFSET ?")
            .arg(Counted),
        {SchoolId, PageSize, qint64(PageNum - 1) * PageSize}, [](const QSqlQuery& Q) {
            TRankRow R;
            R.Uid = Q.value(0).toLongLong();
            R.Truename = Q.value(1).toString();
            R.Count = Q.value(2).toInt();
            return R;
        });
}

QList<qint64> THomeStore::ExamsOfStudent(qint64 StudentUid, const QString& Now, bool EndedOnly) const
{
    // DISTINCT is needed because a student in two classes given the same exam would get it twice.
    // EndedOnly picks the branch of the CASE, and Now is bound for both. An exam whose end equals
    // Now still counts as not ended. Now must be in the same form as the stored end_time for the
    // comparison to hold.
    return FDb.All<qint64>(
        QStringLiteral("SELECT DISTINCT e.id, e.start_time FROM exams e JOIN exam_classes c ON c.exam_id = e.id"
                       " JOIN class_members m ON m.class_id = c.class_id"
                       " WHERE m.uid = ? AND e.scope = ? AND (CASE WHEN ? THEN e.end_time < ? ELSE e.end_time >= ? END)"
                       " ORDER BY e.start_time DESC, e.id DESC"),
        {StudentUid, ClassScope, EndedOnly, Now, Now}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
}

QList<qint64> THomeStore::ExamsOfTeacher(qint64 TeacherUid, const QString& Now, bool EndedOnly) const
{
    // No join to the classes here, so each exam comes once without DISTINCT, even one given to no
    // class.
    return FDb.All<qint64>(
        QStringLiteral("SELECT e.id FROM exams e WHERE e.creator = ? AND e.scope = ?"
                       " AND (CASE WHEN ? THEN e.end_time < ? ELSE e.end_time >= ? END)"
                       " ORDER BY e.start_time DESC, e.id DESC"),
        {TeacherUid, ClassScope, EndedOnly, Now, Now}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
}

QList<qint64> THomeStore::ExamClasses(qint64 ExamId) const
{
    // The scope is not tested; an exam without class rows gives an empty list.
    return FDb.All<qint64>(QStringLiteral("SELECT class_id FROM exam_classes WHERE exam_id = ? ORDER BY class_id"),
                           {ExamId}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
}
