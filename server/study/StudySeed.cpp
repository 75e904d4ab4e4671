/*
 * Loads a folder of JSON seed files into the study tables, adding rows that are missing and
 * leaving stored ones as they are. AddFolder takes the files in name order and gives each its own
 * TSeedFile, whose Add runs the sections inside one transaction, so a file goes in whole or not at
 * all. Later sections look up what earlier ones stored, which fixes their order. Catalogue rows go
 * through one shared prepared query, results and word scores through TStudyResultStore. A step
 * that fails records its reason in FError and returns false, which stops the rest.
 */
#include "StudySeed.h"

#include "Clock.h"
#include "ServerDatabase.h"
#include "StudyCatalogue.h"
#include "StudyResultStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace
{
// Ids are JSON numbers below 2^53, or texts for 64-bit ones.
qint64 Id(const QJsonObject& O, const char* Key)
{
    // A missing key or an unreadable text gives 0, which the callers' tests for <= 0 turn into an
    // error where the id is required. The text form matters above 2^53, where a double cannot hold
    // every whole number: 9007199254740993 would become 9007199254740992.
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().trimmed().toLongLong() : static_cast<qint64>(V.toDouble());
}

QList<qint64> Ids(const QJsonObject& O, const char* Key)
{
    // A missing key gives an empty list, so loops over it add nothing. Order and repeats stay as
    // written.
    QList<qint64> Out;
    for (const QJsonValue& V : O.value(QLatin1String(Key)).toArray())
        Out.append(V.isString() ? V.toString().trimmed().toLongLong() : static_cast<qint64>(V.toDouble()));
    return Out;
}

// A text, empty rather than null when missing: a null binds as NULL, and INSERT OR IGNORE
// would quietly drop a row whose NOT NULL column got one.
QString Text(const QJsonObject& O, const char* Key)
{
    // toString gives a null text for a value that is not a string, so a number written where a
    // text belongs also ends up empty.
    const QString Value = O.value(QLatin1String(Key)).toString();
    return Value.isNull() ? QString(QLatin1String("")) : Value;
}

// Loads one seed file. The section methods share FQ, which holds one prepared statement at a time:
// Run belongs to the latest Prepare, and a section that switches between two inserts must prepare
// again at each switch.
class TSeedFile
{
public:
    TSeedFile(TServerDatabase& Db, const QString& File) : FDb(Db), FFile(File), FQ(Db.Query()) {}

    bool Add(const QJsonObject& Seed, QString* Error);

private:
    // Returns false so that a caller can record the reason and give up in one statement. A later
    // call replaces the text of an earlier one.
    bool Fail(const QString& Why)
    {
        FError = QStringLiteral("%1: %2").arg(FFile, Why);
        return false;
    }
    // Runs the prepared statement with Values; false (with the error) when it fails.
    bool Run(const QVariantList& Values)
    {
        // Values fill the ? marks from left to right, so their order must match the column list.
        // exec starts the count again, which lets one Prepare serve many Runs. A row that INSERT
        // OR IGNORE skips still counts as success.
        for (const QVariant& V : Values)
            FQ.addBindValue(V);
        if (FQ.exec())
            return true;
        return Fail(FQ.lastError().text());
    }
    bool Prepare(const QString& Sql)
    {
        return FQ.prepare(Sql) || Fail(FQ.lastError().text());
    }
    QString Time(const QJsonObject& O, const char* Key, bool Required);

    bool Books(const QJsonArray& Rows);
    bool Units(const QJsonArray& Rows);
    bool Lessons(const QJsonArray& Rows);
    bool Sentences(const QJsonArray& Rows);
    bool Words(const QJsonArray& Rows);
    bool Owners(const QJsonArray& Rows);
    bool Goods(const QJsonArray& Rows);
    bool Materials(const QJsonArray& Rows);
    bool Assignments(const QJsonArray& Rows);
    bool Results(const QJsonArray& Rows);
    bool WordScores(const QJsonArray& Rows);

    TServerDatabase& FDb;
    QString FFile;
    QSqlQuery FQ;
    QString FError;
};

// Gives the time in its stored form, or an empty text with the error already recorded, so a caller
// just returns false. An optional key that is missing means now; one that is given but unreadable
// is an error all the same.
QString TSeedFile::Time(const QJsonObject& O, const char* Key, bool Required)
{
    const QString Given = Text(O, Key);
    if (Given.isEmpty() && !Required)
        return StudyTime::Now();
    const QString At = StudySeed::SeedTime(Given);
    if (At.isEmpty())
        Fail(QStringLiteral("\"%1\" is not a time: \"%2\"").arg(QLatin1String(Key), Given));
    return At;
}

bool TSeedFile::Add(const QJsonObject& Seed, QString* Error)
{
    FDb.Begin();
    // The order carries the references: lessons and words need their units, assignments need units
    // and lessons, results need the lesson, sentence, unit or material they name, and word scores
    // need words. The && chain stops at the first section that fails.
    const bool Done = Books(Seed.value(QLatin1String("books")).toArray())
        && Units(Seed.value(QLatin1String("units")).toArray()) && Lessons(Seed.value(QLatin1String("lessons")).toArray())
        && Sentences(Seed.value(QLatin1String("sentences")).toArray())
        && Words(Seed.value(QLatin1String("words")).toArray()) && Owners(Seed.value(QLatin1String("owners")).toArray())
        && Goods(Seed.value(QLatin1String("goods")).toArray())
        && Materials(Seed.value(QLatin1String("materials")).toArray())
        && Assignments(Seed.value(QLatin1String("assignments")).toArray())
        && Results(Seed.value(QLatin1String("results")).toArray())
        && WordScores(Seed.value(QLatin1String("wordScores")).toArray());
    // Ends the last statement before the transaction is closed, since SQLite can refuse to commit
    // while a statement is still running.
    FQ.finish();
    if (!Done)
    {
        // Takes back the sections that had already succeeded, so the file can be corrected and
        // loaded again from the start.
        FDb.Rollback();
        *Error = FError;
        return false;
    }
    if (!FDb.Commit())
    {
        *Error = QStringLiteral("%1: %2").arg(FFile, FDb.LastError());
        return false;
    }
    return true;
}

bool TSeedFile::Books(const QJsonArray& Rows)
{
    // A section left out of the file arrives here as an empty array and is accepted.
    if (Rows.isEmpty())
        return true;
    if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO books(id, title, description, course_type, kind, course_code,"
                                " package_key, package_pic, version, version_no, order_id)"
                                " VALUES(?,?,?,?,?,?,?,?,?,?,?)")))
        return false;
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject B = V.toObject();
        const QString Type = Text(B, "courseType");
        // A missing kind means textbook. A kind that is present must be one of the two, so an
        // empty one is refused below.
        const QString Kind = B.contains(QLatin1String("kind")) ? Text(B, "kind") : QStringLiteral("textbook");
        if (Id(B, "id") <= 0 || Text(B, "title").isEmpty() || (Type != QLatin1String("L") && Type != QLatin1String("W"))
            || Text(B, "packageKey").isEmpty() || (Kind != QLatin1String("textbook") && Kind != QLatin1String("outside")))
            return Fail(QStringLiteral("a book needs an id, a title, a package key, courseType L or W and kind"
                                       " textbook or outside (book %1)")
                            .arg(Id(B, "id")));
        // The teacher's chooser names a book or a unit by its bare id: the two never share one.
        if (FDb.Exists(QStringLiteral("SELECT 1 FROM units WHERE id = ?"), {Id(B, "id")}))
            return Fail(QStringLiteral("book %1: a unit has that id").arg(Id(B, "id")));
        // INSERT OR IGNORE skips a row that breaks a uniqueness rule instead of updating the
        // stored one, so a title changed in the seed does not reach a book that was loaded before.
        if (!Run({Id(B, "id"), Text(B, "title"), Text(B, "description"), Type, Kind, Text(B, "courseCode"),
                  Text(B, "packageKey"), Text(B, "packagePic"), Text(B, "version"), B.value(QLatin1String("versionNo")).toInt(),
                  B.value(QLatin1String("orderId")).toInt()}))
            return false;
    }
    return true;
}

bool TSeedFile::Units(const QJsonArray& Rows)
{
    if (Rows.isEmpty())
        return true;
    if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO units(id, book_id, title, description, course_code, order_id)"
                                " VALUES(?,?,?,?,?,?)")))
        return false;
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject U = V.toObject();
        if (Id(U, "id") <= 0 || Id(U, "bookId") <= 0)
            return Fail(QStringLiteral("a unit needs an id and a bookId"));
        // The other half of the check in Books. That one finds units stored by earlier files; this
        // one also finds the books of the same file, which went in just before.
        if (FDb.Exists(QStringLiteral("SELECT 1 FROM books WHERE id = ?"), {Id(U, "id")}))
            return Fail(QStringLiteral("unit %1: a book has that id").arg(Id(U, "id")));
        if (!Run({Id(U, "id"), Id(U, "bookId"), Text(U, "title"), Text(U, "description"), Text(U, "courseCode"),
                  U.value(QLatin1String("orderId")).toInt()}))
            return false;
    }
    return true;
}

bool TSeedFile::Lessons(const QJsonArray& Rows)
{
    if (Rows.isEmpty())
        return true;
    const TStudyCatalogue Catalogue(FDb);
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject L = V.toObject();
        TStudyUnit Unit;
        // The unit must already be stored, by this file's units or by an earlier file. The
        // lesson's book is then copied from the unit's row, not read from the seed, so the two
        // cannot disagree.
        if (Id(L, "id") <= 0 || !Catalogue.Unit(Id(L, "unitId"), Unit))
            return Fail(QStringLiteral("lesson %1 needs an id and a known unitId").arg(Id(L, "id")));
        if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO lessons(id, unit_id, book_id, title, description,"
                                    " course_code, order_id) VALUES(?,?,?,?,?,?,?)"))
            || !Run({Id(L, "id"), Unit.Id, Unit.BookId, Text(L, "title"), Text(L, "description"), Text(L, "courseCode"),
                     L.value(QLatin1String("orderId")).toInt()}))
            return false;
    }
    return true;
}

bool TSeedFile::Sentences(const QJsonArray& Rows)
{
    if (Rows.isEmpty())
        return true;
    if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO sentences(id, lesson_id, part_id, order_id, content, translate,"
                                " role_name) VALUES(?,?,?,?,?,?,?)")))
        return false;
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject S = V.toObject();
        // These two ids are required; partId and orderId may be missing and are then stored as 0.
        if (Id(S, "id") <= 0 || Id(S, "lessonId") <= 0)
            return Fail(QStringLiteral("a sentence needs an id and a lessonId"));
        if (!Run({Id(S, "id"), Id(S, "lessonId"), Id(S, "partId"), S.value(QLatin1String("orderId")).toInt(),
                  Text(S, "content"), Text(S, "translate"), Text(S, "roleName")}))
            return false;
    }
    return true;
}

bool TSeedFile::Words(const QJsonArray& Rows)
{
    if (Rows.isEmpty())
        return true;
    const TStudyCatalogue Catalogue(FDb);
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject W = V.toObject();
        TStudyUnit Unit;
        // A content of blanks counts as missing, but an accepted one is stored as written, with
        // any blanks at its ends. As for lessons, the book comes from the unit.
        if (Id(W, "id") <= 0 || Text(W, "content").trimmed().isEmpty() || !Catalogue.Unit(Id(W, "unitId"), Unit))
            return Fail(QStringLiteral("word %1 needs an id, a content and a known unitId").arg(Id(W, "id")));
        if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO words(id, unit_id, book_id, content, phonetic, translate,"
                                    " example, picture, order_id) VALUES(?,?,?,?,?,?,?,?,?)"))
            || !Run({Id(W, "id"), Unit.Id, Unit.BookId, Text(W, "content"), Text(W, "phonetic"), Text(W, "translate"),
                     Text(W, "example"), Text(W, "picture"), W.value(QLatin1String("orderId")).toInt()}))
            return false;
    }
    return true;
}

bool TSeedFile::Owners(const QJsonArray& Rows)
{
    // Taken once, so the rows of this section carry the same time.
    const QString Now = StudyTime::Now();
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject O = V.toObject();
        QList<qint64> Users = Ids(O, "users");
        // A class is turned into its members as they stand now. Someone who joins later gets the
        // books only if the seed is loaded again.
        for (const qint64 Class : Ids(O, "classes"))
            Users += FDb.All<qint64>(QStringLiteral("SELECT uid FROM class_members WHERE class_id = ? ORDER BY uid"),
                                     {Class}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
        if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO user_books(uid, book_id, source, created) VALUES(?,?,?,?)")))
            return false;
        // Each listed book goes to each user. With books 7 and 8, user 1 and a class of users 1
        // and 2, Users is 1, 1, 2 and six inserts run; the repeats for user 1 are left to INSERT
        // OR IGNORE.
        for (const qint64 Book : Ids(O, "books"))
            for (const qint64 Uid : Users)
                if (!Run({Uid, Book, QStringLiteral("seed"), Now}))
                    return false;
    }
    return true;
}

bool TSeedFile::Goods(const QJsonArray& Rows)
{
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject G = V.toObject();
        if (Id(G, "id") <= 0 || Text(G, "name").isEmpty())
            return Fail(QStringLiteral("a goods needs an id and a name"));
        // The goods row and its book links take turns in FQ, so both statements are prepared anew
        // for each goods. When the goods row is skipped as already stored, its links are still
        // tried, so a later seed can add books to it.
        if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO goods(id, name, description, picture, level, memo, order_id)"
                                    " VALUES(?,?,?,?,?,?,?)"))
            || !Run({Id(G, "id"), Text(G, "name"), Text(G, "description"), Text(G, "picture"),
                     G.value(QLatin1String("level")).toInt(), Text(G, "memo"), G.value(QLatin1String("orderId")).toInt()})
            || !Prepare(QStringLiteral("INSERT OR IGNORE INTO goods_books(goods_id, book_id) VALUES(?,?)")))
            return false;
        for (const qint64 Book : Ids(G, "books"))
            if (!Run({Id(G, "id"), Book}))
                return false;
    }
    return true;
}

bool TSeedFile::Materials(const QJsonArray& Rows)
{
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject M = V.toObject();
        if (Id(M, "id") <= 0 || Id(M, "teacherUid") <= 0 || Text(M, "title").isEmpty())
            return Fail(QStringLiteral("a material needs an id, a teacherUid and a title"));
        const QString Created = Time(M, "created", false);
        // An optional time is empty only when one was given and could not be read; Time has
        // recorded why.
        if (Created.isEmpty())
            return false;
        // The status is written as 1, the value Place asks for, so a material seeded here can be
        // the object of an "S" result later in the same file.
        if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO materials(id, teacher_uid, title, content, picture,"
                                    " origi_voice, is_net_mate, created, status, content_picture)"
                                    " VALUES(?,?,?,?,?,?,?,?,1,?)"))
            || !Run({Id(M, "id"), Id(M, "teacherUid"), Text(M, "title"), Text(M, "content"), Text(M, "picture"),
                     Text(M, "origiVoice"), M.value(QLatin1String("isNetMate")).toInt(), Created,
                     Text(M, "contentPicture")})
            || !Prepare(QStringLiteral("INSERT OR IGNORE INTO material_classes(material_id, class_id) VALUES(?,?)")))
            return false;
        for (const qint64 Class : Ids(M, "classes"))
            if (!Run({Id(M, "id"), Class}))
                return false;
    }
    return true;
}

bool TSeedFile::Assignments(const QJsonArray& Rows)
{
    const TStudyCatalogue Catalogue(FDb);
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject A = V.toObject();
        const QString Type = Text(A, "assignType");
        if (Id(A, "id") <= 0 || Id(A, "teacherUid") <= 0 || (Type != QLatin1String("L") && Type != QLatin1String("W")))
            return Fail(QStringLiteral("an assignment needs an id, a teacherUid and assignType L or W"));
        // All three are read before the test, and the last failure's text stays: with a bad start
        // and a bad end, the error names the end.
        const QString Start = Time(A, "start", true), End = Time(A, "end", true), Created = Time(A, "created", false);
        if (Start.isEmpty() || End.isEmpty() || Created.isEmpty())
            return false;
        if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO assignments(id, teacher_uid, assign_type, content,"
                                    " start_time, end_time, created, status) VALUES(?,?,?,?,?,?,?,1)"))
            || !Run({Id(A, "id"), Id(A, "teacherUid"), Type, Text(A, "content"), Start, End, Created})
            || !Prepare(QStringLiteral("INSERT OR IGNORE INTO assignment_classes(assignment_id, class_id) VALUES(?,?)")))
            return false;
        for (const qint64 Class : Ids(A, "classes"))
            if (!Run({Id(A, "id"), Class}))
                return false;
        // Details are numbered from 1 in the order they are written, afresh for each assignment;
        // an orderId in the seed is not read.
        int Order = 0;
        for (const QJsonValue& DetailValue : A.value(QLatin1String("details")).toArray())
        {
            const QJsonObject D = DetailValue.toObject();
            TStudyUnit Unit;
            TStudyLesson Lesson;
            const qint64 LessonId = Id(D, "lessonId");
            // The last condition ties the lesson to the kind of homework: "L" refuses a detail
            // with lessonId 0, and "W" refuses one with lessonId 12. A lesson must also lie in the
            // named unit, so lesson 12 of unit 3 is refused under unit 4.
            if (Id(D, "id") <= 0 || !Catalogue.Unit(Id(D, "unitId"), Unit)
                || (LessonId != 0 && (!Catalogue.Lesson(LessonId, Lesson) || Lesson.UnitId != Unit.Id))
                || (LessonId == 0) != (Type == QLatin1String("W")))
                return Fail(QStringLiteral("assignment %1: detail %2 needs an id, a known unit and, for lesson homework,"
                                           " a lesson of that unit (word homework: lessonId 0)")
                                .arg(Id(A, "id"))
                                .arg(Id(D, "id")));
            // When the detail names no assignType, it follows from the lesson: lessonId 0 gives
            // "U", another id gives "L".
            const QString DetailType = D.contains(QLatin1String("assignType")) ? Text(D, "assignType")
                                       : LessonId == 0                         ? QStringLiteral("U")
                                                                               : QStringLiteral("L");
            // Prepared for each detail because FQ still holds the class insert when the first one
            // is reached.
            if (!Prepare(QStringLiteral("INSERT OR IGNORE INTO assignment_details(id, assignment_id, book_id, unit_id,"
                                        " lesson_id, assign_type, order_id) VALUES(?,?,?,?,?,?,?)"))
                || !Run({Id(D, "id"), Id(A, "id"), Unit.BookId, Unit.Id, LessonId, DetailType, ++Order}))
                return false;
        }
    }
    return true;
}

bool TSeedFile::Results(const QJsonArray& Rows)
{
    TStudyResultStore Store(FDb);
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject O = V.toObject();
        TStudyResult R;
        R.Id = Id(O, "id");
        R.Uid = Id(O, "uid");
        if (R.Id <= 0 || R.Uid <= 0)
            return Fail(QStringLiteral("a result needs an id and a uid"));
        // Insert is a plain INSERT, which fails on an id already taken, so without this test a
        // second load of the same file would stop here. It comes before the other fields are read,
        // so a stored result is neither checked nor changed again.
        if (FDb.Exists(QStringLiteral("SELECT 1 FROM study_results WHERE id = ?"), {R.Id}))
            continue;
        R.AchiveType = Text(O, "achiveType");
        R.PointCaseType = O.value(QLatin1String("pointCaseType")).toInt();
        R.ObjectId = Id(O, "objectId");
        R.Score = O.value(QLatin1String("score")).toDouble();
        R.Accuracy = O.value(QLatin1String("accuracy")).toInt();
        R.Fluent = O.value(QLatin1String("fluent")).toInt();
        R.Integrity = O.value(QLatin1String("integrity")).toInt();
        // A result without content gets the text null, as ContentText gives for a missing value.
        R.Content = TStudyResultStore::ContentText(O.value(QLatin1String("content")));
        R.Created = Time(O, "created", true);
        if (R.Created.isEmpty())
            return false;
        // A shared result: its recording is in the seed's files, under this key.
        R.VoiceKey = Text(O, "voiceKey");
        // Place both checks the object and fills the book, unit and lesson that Insert stores, so
        // it must run before Insert. An empty answer means the object was accepted.
        if (const QString Why = Store.Place(R); !Why.isEmpty())
            return Fail(QStringLiteral("result %1: %2").arg(R.Id).arg(Why));
        // The reward is worked out from the score, not read from the seed: score 90 stores 9
        // points, EMoneys 2 and 金奖章.
        R.Reward = TStudyResultStore::Reward(R.Score, R.PointCaseType);
        // A seeded result is its own: its digest is its id, never a submission's.
        if (!Store.Insert(R, QStringLiteral("seed:%1").arg(R.Id)))
            return Fail(QStringLiteral("result %1: %2").arg(R.Id).arg(FDb.LastStatementError()));
    }
    return true;
}

bool TSeedFile::WordScores(const QJsonArray& Rows)
{
    TStudyResultStore Store(FDb);
    const TStudyCatalogue Catalogue(FDb);
    for (const QJsonValue& V : Rows)
    {
        const QJsonObject O = V.toObject();
        TWordScore W;
        W.Id = Id(O, "id");
        W.Uid = Id(O, "uid");
        W.WordsId = Id(O, "wordsId");
        TStudyWord Word;
        // The word is looked up before the test for a stored id, so an unknown wordsId stops the
        // file even when the score itself is already there.
        if (W.Id <= 0 || W.Uid <= 0 || !Catalogue.Word(W.WordsId, Word))
            return Fail(QStringLiteral("a word score needs an id, a uid and a known wordsId"));
        if (FDb.Exists(QStringLiteral("SELECT 1 FROM word_scores WHERE id = ?"), {W.Id}))
            continue;
        // Copied from the word's row rather than the seed, so a score cannot name a unit or book
        // its word is not in.
        W.UnitId = Word.UnitId;
        W.BookId = Word.BookId;
        W.Score = O.value(QLatin1String("score")).toDouble();
        W.Content = TStudyResultStore::ContentText(O.value(QLatin1String("content")));
        W.Created = Time(O, "created", true);
        if (W.Created.isEmpty())
            return false;
        // The digest "seed:7" cannot equal a submission's, which is 64 hex digits, so the user can
        // still send the same score and get a new row. The insert runs in the store and not in FQ,
        // so the error text is asked of the database.
        if (!Store.InsertWord(W, QStringLiteral("seed:%1").arg(W.Id)))
            return Fail(QStringLiteral("word score %1: %2").arg(W.Id).arg(FDb.LastStatementError()));
    }
    return true;
}
}

namespace StudySeed
{
// Turns a seed's time into the stored form, or gives an empty text when it is not one. A relative
// time is settled at loading: "today-3 08:00:00" loaded on 10 March becomes 7 March, 08:00:00.
// Since a later load leaves stored rows alone, they keep the day worked out the first time.
QString SeedTime(const QString& Text)
{
    // The offset follows "today" without a blank, has a sign and one to four digits, and may be
    // left out; one blank then comes before the time.
    static const QRegularExpression Relative(QStringLiteral("^today([+-]\\d{1,4})? (\\d\\d:\\d\\d:\\d\\d)$"));
    const QString Given = Text.trimmed();
    if (const QRegularExpressionMatch M = Relative.match(Given); M.hasMatch())
    {
        const QDate Day = TClock::Today().addDays(M.captured(1).isEmpty() ? 0 : M.captured(1).toInt());
        const QTime At = QTime::fromString(M.captured(2), QStringLiteral("HH:mm:ss"));
        // The pattern tests only for digits, so "today 25:00:00" gets this far and is refused here
        // as no real time.
        return At.isValid() ? StudyTime::Text(QDateTime(Day, At)) : QString();
    }
    // Parsed and written out again, so a fixed time is stored in the same form as a relative one.
    const QDateTime At = StudyTime::Parse(Given);
    return At.isValid() ? StudyTime::Text(At) : QString();
}

// Error must point to a string: it is written without a test on failure and left alone on success.
// Files loaded before the failing one stay in the database, since each was committed by itself.
bool AddFolder(TServerDatabase& Database, const QString& Folder, QString* Error)
{
    const QDir Dir(Folder);
    // Name order decides which file may refer to which: a file with units must sort before one
    // whose lessons use them. Names compare character by character, so 10.json comes before
    // 9.json. A folder that is missing or has no such files gives an empty list and counts as
    // success.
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
        // Broken JSON and valid JSON with an array at the top both stop the load here, before a
        // transaction is opened for the file.
        if (!Doc.isObject())
        {
            *Error = QStringLiteral("the seed %1 is not a JSON object: %2").arg(Path, Parse.errorString());
            return false;
        }
        TSeedFile Seed(Database, Path);
        if (!Seed.Add(Doc.object(), Error))
            return false;
    }
    return true;
}
}
