/*
 * Stores the point where a lesson reading or a word study stopped in a two-table SQLite file, and
 * deletes kept recordings from a folder. One TTable record describes each table; the SQL text, the
 * bindings and the JSON of a row are all built from it, so the same Select, Insert, Delete and
 * Replace serve both. The constructor registers a named connection and makes the tables. Each
 * operation then parses its JSON argument, opens that connection, runs its statements, closes it
 * and reports failure through its return value.
 */
#include "StudyResumeStore.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "tools.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// One table: its name, its key columns, its other integer columns and its JSON-text
// columns, each in the order of its column list.
struct TStudyResumeStore::TTable
{
    // The table and column names are put into the SQL text itself, since SQL can bind values but
    // not names. They therefore have to stay constants of this file.
    const char* Name;
    QStringList Keys;
    QStringList Integers; // beyond the keys
    QStringList Texts;    // JSON text
    const char* SelectError;
    const char* InsertError;
    const char* DeleteError;

    // PrepareInsert builds both its column list and its placeholders from this order, which keeps
    // the two in step.
    QStringList Columns() const { return Keys + Integers + Texts; }
};

namespace {

const TStudyResumeStore::TTable* PartTable();
const TStudyResumeStore::TTable* WordTable();

// Gives each store object its own connection name. Qt keeps connections in one registry by name,
// and adding a second one under a used name would replace the first.
QAtomicInt ConnectionSerial;

// A JSON-text column's value: an array or object as its compact JSON text, a text as it
// is, anything missing as NULL (which reads back as []).
QVariant JsonColumnValue(const QJsonValue& Value)
{
    if (Value.isArray())
        return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
    if (Value.isObject())
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    // Stored without a check: a text that is not JSON goes into the table here and is noticed
    // later by Select, which then refuses the whole row.
    if (Value.isString())
        return Value.toString();
    // Booleans and numbers are written as JSON literals, so the column still parses when it is
    // read back.
    if (Value.isBool())
        return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (Value.isDouble())
        return GeneralNumberText(Value.toDouble());
    return QVariant(QMetaType(QMetaType::QString)); // NULL
}

// Accepts one complete JSON object; an array, a bare value or broken text gives false and leaves
// the target untouched.
bool ParseObject(const QString& Text, QJsonObject* Object)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *Object = doc.object();
    return true;
}

// For the keys uid, bookId and unitId this gives "uid=:uid and bookId=:bookId and unitId=:unitId".
// The placeholder names are the column names, which is what the bindValue calls rely on.
QString WhereClause(const QStringList& Keys)
{
    QStringList parts;
    for (const QString& key : Keys)
        parts << key + QStringLiteral("=:") + key;
    return parts.join(QStringLiteral(" and "));
}

// The delete of the key's rows, every value bound.
void PrepareDelete(QSqlQuery& Query, const TStudyResumeStore::TTable& Table, const QJsonObject& Key)
{
    // Only names are pasted into the text; the key values are bound below. The statement is
    // prepared but not run, so the caller checks the result of exec.
    Query.prepare(QStringLiteral("delete from %1 where %2").arg(QLatin1String(Table.Name), WhereClause(Table.Keys)));
    for (const QString& k : Table.Keys)
        Query.bindValue(QLatin1Char(':') + k, JsonInt64(Key, k));
}

// The insert of one row, every value bound.
void PrepareInsert(QSqlQuery& Query, const TStudyResumeStore::TTable& Table, const QJsonObject& Row)
{
    // With the columns uid and bookId the text becomes "insert into T (uid,bookId) values
    // (:uid,:bookId)". Members of the row object that are not columns are ignored.
    const QStringList columns = Table.Columns();
    QStringList names;
    for (const QString& c : columns)
        names << QLatin1Char(':') + c;
    Query.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(QLatin1String(Table.Name), columns.join(QLatin1Char(',')), names.join(QLatin1Char(','))));
    // Keys and other integers are read as 64-bit values, so large ids are not cut to 32 bits.
    for (const QString& c : Table.Keys + Table.Integers)
        Query.bindValue(QLatin1Char(':') + c, JsonInt64(Row, c));
    for (const QString& c : Table.Texts)
        Query.bindValue(QLatin1Char(':') + c, JsonColumnValue(Row.value(c)));
}

} // namespace

TStudyResumeStore::TStudyResumeStore(const QString& FileName)
    : FFileName(FileName),
      FConnection(QStringLiteral("StudyResumeStore%1").arg(ConnectionSerial.fetchAndAddRelaxed(1)))
{
    // Without the driver no connection is registered. Later operations then get an invalid
    // database object from Qt and fail at their isValid test, while FReady stays false.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        procSaveLog(QStringLiteral("error:Study resume store: no SQLite driver"));
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    db.setDatabaseName(FFileName);
    // SQLite makes a missing file but not a missing folder, so the folder has to exist before
    // MakeTables opens the file.
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    FReady = MakeTables();
}

TStudyResumeStore::~TStudyResumeStore()
{
    // The connection is absent when the constructor gave up for want of a driver.
    if (QSqlDatabase::contains(FConnection)) {
        {
            // The inner block lets this handle go out of scope before removeDatabase; Qt warns
            // that the connection is still in use when a handle is alive at that moment.
            QSqlDatabase db = QSqlDatabase::database(FConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FConnection);
    }
}

bool TStudyResumeStore::MakeTables()
{
    // The false argument keeps Qt from opening the connection by itself, so the open below is the
    // one whose error is reported.
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    if (!db.open()) {
        procSaveLog(QStringLiteral("error:Study resume store: cannot open ") + FFileName + QStringLiteral(": ") +
                    db.lastError().text());
        return false;
    }
    bool ok = true;
    // A table that cannot be made is logged and the loop goes on to the other one, but the store
    // then does not count as ready.
    for (const TTable* table : {PartTable(), WordTable()}) {
        QStringList columns;
        for (const QString& c : table->Keys + table->Integers)
            columns << c + QStringLiteral(" INTEGER");
        for (const QString& c : table->Texts)
            columns << c + QStringLiteral(" TEXT");
        QSqlQuery query(db);
        // The columns carry no key or unique constraint, so the table itself accepts several rows
        // of one identity; it is Replace that leaves a single one. A table that already exists is
        // left as it is, so a column added to TTable does not reach an older file.
        if (!query.exec(QStringLiteral("create table if not exists %1 (%2)")
                            .arg(QLatin1String(table->Name), columns.join(QLatin1Char(','))))) {
            procSaveLog(QStringLiteral("error:Study resume store: cannot make table ") + QLatin1String(table->Name) +
                        QStringLiteral(": ") + query.lastError().text());
            ok = false;
        }
    }
    db.close();
    return ok;
}

QString TStudyResumeStore::Select(const TTable& Table, const QString& Key)
{
    const QString error = QLatin1String(Table.SelectError);
    // The key may hold more members than needed; just the table's key columns are read from it.
    QJsonObject key;
    if (!ParseObject(Key, &key)) {
        procSaveLog(error + QStringLiteral(": the key is no JSON object"));
        return QString();
    }
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    if (!db.isValid() || !db.open()) {
        procSaveLog(error + QStringLiteral(": ") + db.lastError().text());
        return QString();
    }
    QString result;
    {
        // The query lives in its own block so that it is destroyed, and its statement released,
        // before the connection is closed. The other operations follow the same pattern.
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select * from %1 where %2").arg(QLatin1String(Table.Name), WhereClause(Table.Keys)));
        for (const QString& k : Table.Keys)
            query.bindValue(QLatin1Char(':') + k, JsonInt64(key, k));
        if (!query.exec()) {
            procSaveLog(error + QStringLiteral(": ") + query.lastError().text());
        } else if (query.next()) {
            // Only the first row is read.
            TJsonText row;
            bool ok = true;
            // Values are fetched by column name, so the order in which "select *" delivers the
            // columns does not matter.
            for (const QString& c : Table.Keys + Table.Integers)
                row.AddInt(c, query.value(c).toLongLong());
            for (const QString& c : Table.Texts) {
                const QVariant value = query.value(c);
                if (value.isNull()) {
                    row.AddRaw(c, QStringLiteral("[]"));
                    continue;
                }
                bool isJson = false;
                const QString json = JsonCompactText(value.toString(), &isJson);
                // One unreadable column drops the whole row: ok turns false, the result stays
                // empty and the caller sees the same "" as for no row, with the log line telling
                // the two apart.
                if (!isJson) {
                    procSaveLog(error + QStringLiteral(": the column ") + c + QStringLiteral(" holds no JSON"));
                    ok = false;
                    break;
                }
                row.AddRaw(c, json);
            }
            if (ok)
                result = row.Text();
        }
    }
    db.close();
    return result;
}

bool TStudyResumeStore::Insert(const TTable& Table, const QString& Row)
{
    const QString error = QLatin1String(Table.InsertError);
    QJsonObject row;
    if (!ParseObject(Row, &row)) {
        procSaveLog(error + QStringLiteral(": the row is no JSON object"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    if (!db.isValid() || !db.open()) {
        procSaveLog(error + QStringLiteral(": ") + db.lastError().text());
        return false;
    }
    bool ok = false;
    {
        QSqlQuery query(db);
        // This is a plain insert: a row with the same identity may already be there and stays. Use
        // Replace where the identity must remain single.
        PrepareInsert(query, Table, row);
        ok = query.exec();
        if (!ok)
            procSaveLog(error + QStringLiteral(": ") + query.lastError().text());
    }
    db.close();
    return ok;
}

bool TStudyResumeStore::Delete(const TTable& Table, const QString& Identity)
{
    const QString error = QLatin1String(Table.DeleteError);
    QJsonObject key;
    if (!ParseObject(Identity, &key)) {
        procSaveLog(error + QStringLiteral(": the key is no JSON object"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    if (!db.isValid() || !db.open()) {
        procSaveLog(error + QStringLiteral(": ") + db.lastError().text());
        return false;
    }
    bool ok = false;
    {
        QSqlQuery query(db);
        PrepareDelete(query, Table, key);
        // A delete that matches no row still executes successfully, so true does not mean that
        // something was removed.
        ok = query.exec();
        if (!ok)
            procSaveLog(error + QStringLiteral(": ") + query.lastError().text());
    }
    db.close();
    return ok;
}

bool TStudyResumeStore::Replace(const TTable& Table, const QString& Row)
{
    // The one object serves both statements: its key columns select the rows to delete, and all
    // its columns are inserted. It must therefore carry the full identity.
    QJsonObject row;
    if (!ParseObject(Row, &row)) {
        procSaveLog(QLatin1String(Table.InsertError) + QStringLiteral(": the row is no JSON object"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    if (!db.isValid() || !db.open()) {
        procSaveLog(QLatin1String(Table.InsertError) + QStringLiteral(": ") + db.lastError().text());
        return false;
    }
    // One transaction over both statements: a failed insert rolls the delete back.
    if (!db.transaction()) {
        // Nothing has been changed yet, so closing is enough here and no rollback is needed.
        procSaveLog(QLatin1String(Table.InsertError) + QStringLiteral(": ") + db.lastError().text());
        db.close();
        return false;
    }
    bool ok = false;
    {
        QSqlQuery del(db);
        PrepareDelete(del, Table, row);
        // A failed delete skips the insert, leaving ok false, so the transaction is rolled back
        // below.
        if (!del.exec()) {
            procSaveLog(QLatin1String(Table.DeleteError) + QStringLiteral(": ") + del.lastError().text());
        } else {
            QSqlQuery ins(db);
            PrepareInsert(ins, Table, row);
            ok = ins.exec();
            if (!ok)
                procSaveLog(QLatin1String(Table.InsertError) + QStringLiteral(": ") + ins.lastError().text());
        }
    }
    // The commit can fail as well; its result replaces ok, so that case also reaches the rollback
    // and is returned as false. Both queries are already destroyed at this point.
    if (ok)
        ok = db.commit();
    if (!ok)
        db.rollback();
    db.close();
    return ok;
}

// This and the following public methods just choose the table; the shared private methods do the
// work.
QString TStudyResumeStore::SelectPartResult(const QString& Key)
{
    return Select(*PartTable(), Key);
}

QString TStudyResumeStore::SelectWordResult(const QString& Key)
{
    return Select(*WordTable(), Key);
}

bool TStudyResumeStore::InsertPartResult(const QString& Row)
{
    return Insert(*PartTable(), Row);
}

bool TStudyResumeStore::InsertWordResult(const QString& Row)
{
    return Insert(*WordTable(), Row);
}

bool TStudyResumeStore::DeletePartResult(const QString& Identity)
{
    return Delete(*PartTable(), Identity);
}

bool TStudyResumeStore::DeleteWordResult(const QString& Identity)
{
    return Delete(*WordTable(), Identity);
}

bool TStudyResumeStore::ReplacePartResult(const QString& Row)
{
    return Replace(*PartTable(), Row);
}

bool TStudyResumeStore::ReplaceWordResult(const QString& Row)
{
    return Replace(*WordTable(), Row);
}

namespace {

const TStudyResumeStore::TTable* PartTable()
{
    // The values follow the field order of TTable. The three error texts share one type, so
    // swapping them would compile and merely log the wrong message. Four keys, three integers and
    // two texts make nine columns.
    static const TStudyResumeStore::TTable table{
        "PartResult",
        {QStringLiteral("uid"), QStringLiteral("bookId"), QStringLiteral("unitId"), QStringLiteral("lessonId")},
        {QStringLiteral("partTotalCount"), QStringLiteral("partId"), QStringLiteral("partIndex")},
        {QStringLiteral("partResult"), QStringLiteral("partAudio")},
        "error:select part result",
        "error:insert part result",
        "error:Delete part result",
    };
    return &table;
}

const TStudyResumeStore::TTable* WordTable()
{
    // Three keys, three integers and one text make seven columns. There is no lessonId, so a unit
    // has one resume point for its words.
    static const TStudyResumeStore::TTable table{
        "WordResult",
        {QStringLiteral("uid"), QStringLiteral("bookId"), QStringLiteral("unitId")},
        {QStringLiteral("wordTotalCount"), QStringLiteral("wordId"), QStringLiteral("wordIndex")},
        {QStringLiteral("wordResult")},
        "error:select word result",
        "error:insert word result",
        "error:Delete word result",
    };
    return &table;
}

} // namespace

void DeleteBackupsFile(const QString& Backups, const QString& AudiosJson)
{
    // An empty text is the normal case of no recordings and returns without a log line, unlike
    // text that fails to parse.
    if (AudiosJson.trimmed().isEmpty())
        return;
    QJsonObject json;
    if (!ParseObject(AudiosJson, &json)) {
        procSaveLog(QStringLiteral("error:DeleteBackupsFile: no JSON object"));
        return;
    }
    const QDir folder(Backups);
    // A missing or non-array "audios" gives an empty array, so the loop does not run.
    for (const QJsonValue& entry : json.value(QStringLiteral("audios")).toArray()) {
        const QString audio = JsonString(entry.toObject(), QStringLiteral("audio"));
        // Only the name: a recording is kept in the folder itself, never elsewhere.
        QString name = audio;
        // Both separators are treated alike before the last segment is cut: "a\b/x.wav" becomes
        // "x.wav". A path ending in a separator leaves an empty name, which is skipped below.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        name = name.section(QLatin1Char('/'), -1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            procSaveLog(QStringLiteral("info:DeleteBackupsFile: skipped \"") + audio + QLatin1Char('"'));
            continue;
        }
        const QFileInfo file(folder.filePath(name));
        // exists() follows links and is false for a link whose target is gone, so the link test is
        // needed to send such an entry to the logged skip instead of the silent one.
        if (!file.exists() && !file.isSymLink())
            continue; // gone already
        // isFile() also follows links and would accept a link to a file, so links are ruled out
        // first.
        if (file.isSymLink() || !file.isFile()) {
            procSaveLog(QStringLiteral("info:DeleteBackupsFile: not a recording file, skipped: ") + name);
            continue;
        }
        // A failed removal is logged and the loop goes on with the remaining recordings.
        if (!QFile::remove(file.filePath()))
            procSaveLog(QStringLiteral("info:DeleteBackupsFile: could not delete ") + name);
    }
}
