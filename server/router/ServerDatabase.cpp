#include "ServerDatabase.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

namespace
{
QAtomicInt ConnectionCounter;

// Table and column names reach PRAGMA and ALTER TABLE, which take no placeholders: they
// come from the code, and this keeps anything else out.
bool IsPlainName(const QString& Name)
{
    static const QRegularExpression Rule(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return Rule.match(Name).hasMatch();
}
}

TServerDatabase::TServerDatabase()
    : FConnection(QStringLiteral("vocendo-server-%1").arg(ConnectionCounter.fetchAndAddRelaxed(1)))
{
}

TServerDatabase::~TServerDatabase()
{
    FQueries.clear();
    if (QSqlDatabase::contains(FConnection))
    {
        QSqlDatabase::database(FConnection, false).close();
        QSqlDatabase::removeDatabase(FConnection);
    }
}

bool TServerDatabase::Open(const QString& DatabaseFile, QString* Error)
{
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    Db.setDatabaseName(DatabaseFile);
    if (!Db.open())
    {
        if (Error)
            *Error = QStringLiteral("cannot open %1: %2").arg(DatabaseFile, Db.lastError().text());
        return false;
    }
    // Every request reads and many write, on the thread that serves all clients: with a
    // write-ahead log a commit is one append and reads take no file locks. Each commit is
    // synced before it is answered (FULL): a reply that says a result or an answer is
    // stored is what lets the client delete its copy under Fail/, so a stored row must
    // outlive a power cut as well as a crash of the server. (NORMAL would sync only at
    // checkpoints and could lose acknowledged commits to a power cut.) Tests may open the
    // file beside the server; they wait a little for its writes instead of failing at once.
    QSqlQuery Q(Db);
    for (const char* Pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=5000"})
        if (!Q.exec(QLatin1String(Pragma)))
        {
            if (Error)
                *Error = QStringLiteral("%1 on %2: %3").arg(QLatin1String(Pragma), DatabaseFile, Q.lastError().text());
            return false;
        }
    return true;
}

bool TServerDatabase::Run(const QStringList& Statements, QString* Error)
{
    QSqlQuery Q = Query();
    for (const QString& Statement : Statements)
    {
        if (!Q.exec(Statement))
        {
            if (Error)
                *Error = QStringLiteral("%1: %2").arg(Statement.left(60), Q.lastError().text());
            return false;
        }
    }
    return true;
}

bool TServerDatabase::HasColumn(const QString& Table, const QString& Column) const
{
    if (!IsPlainName(Table))
        return false;
    QSqlQuery Q = Query();
    if (!Q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Table)))
        return false;
    while (Q.next())
        if (Q.value(1).toString() == Column)
            return true;
    return false;
}

bool TServerDatabase::AddColumn(const QString& Table, const QString& Column, const QString& Declaration,
                                QString* Error)
{
    if (!IsPlainName(Table) || !IsPlainName(Column))
    {
        if (Error)
            *Error = QStringLiteral("bad table or column name %1.%2").arg(Table, Column);
        return false;
    }
    if (HasColumn(Table, Column))
        return true;
    return Run({QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(Table, Column, Declaration)}, Error);
}

QSqlQuery& TServerDatabase::Prepared(const QString& Sql) const
{
    auto It = FQueries.find(Sql);
    if (It == FQueries.end())
    {
        QSqlQuery Q(QSqlDatabase::database(FConnection));
        Q.setForwardOnly(true);
        Q.prepare(Sql);
        It = FQueries.insert(Sql, Q);
    }
    It->finish();
    return *It;
}

QSqlQuery* TServerDatabase::Exec(const QString& Sql, const QVariantList& Values) const
{
    QSqlQuery& Q = Prepared(Sql);
    for (const QVariant& V : Values)
        Q.addBindValue(V);
    if (Q.exec())
        return &Q;
    FLastStatementError = Q.lastError().text();
    return nullptr;
}

bool TServerDatabase::Exists(const QString& Sql, const QVariantList& Values) const
{
    QSqlQuery* Q = Exec(Sql, Values);
    const bool Found = Q && Q->next();
    if (Q)
        Q->finish();
    return Found;
}

QVariant TServerDatabase::Value(const QString& Sql, const QVariantList& Values) const
{
    QSqlQuery* Q = Exec(Sql, Values);
    const QVariant V = Q && Q->next() ? Q->value(0) : QVariant();
    if (Q)
        Q->finish();
    return V;
}

int TServerDatabase::Change(const QString& Sql, const QVariantList& Values) const
{
    QSqlQuery* Q = Exec(Sql, Values);
    return Q ? Q->numRowsAffected() : -1;
}

QSqlQuery TServerDatabase::Query() const
{
    QSqlQuery Q(QSqlDatabase::database(FConnection));
    Q.setForwardOnly(true);
    return Q;
}

bool TServerDatabase::HasTable(const QString& Name) const
{
    if (FTables.contains(Name))
        return true;
    if (!Exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {Name}))
        return false;
    FTables.insert(Name);
    return true;
}

bool TServerDatabase::Begin()
{
    FInTransaction = QSqlDatabase::database(FConnection).transaction();
    return FInTransaction;
}

bool TServerDatabase::Commit()
{
    // A failed commit leaves the transaction open for the caller's rollback.
    if (!QSqlDatabase::database(FConnection).commit())
        return false;
    FInTransaction = false;
    return true;
}

void TServerDatabase::Rollback()
{
    QSqlDatabase::database(FConnection).rollback();
    FInTransaction = false;
    FKept.clear();
}

QString TServerDatabase::LastError() const
{
    return QSqlDatabase::database(FConnection).lastError().text();
}
