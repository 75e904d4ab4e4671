#pragma once
// The one SQLite file of vocendo-server (<data>/vocendo.db), shared by every store of
// every module through one connection: several connections to one file in one thread
// would lock each other out while a read statement is still open. Every statement is
// prepared with placeholders and bound; statement texts are the code's own, never built
// from what a client sent. Everything runs on the thread that opened it.

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <any>
#include <functional>

class TServerDatabase
{
public:
    TServerDatabase();
    ~TServerDatabase();
    TServerDatabase(const TServerDatabase&) = delete;
    TServerDatabase& operator=(const TServerDatabase&) = delete;

    // Opens (creating) the database file. False with Error on failure.
    bool Open(const QString& DatabaseFile, QString* Error);

    // Runs fixed statements in order (CREATE TABLE IF NOT EXISTS ...). False with Error at
    // the first that fails.
    bool Run(const QStringList& Statements, QString* Error);

    // Adds a column to a table that lacks it: a data folder kept from an older server
    // gains the columns later modules add. Declaration: "INTEGER NOT NULL DEFAULT 1".
    bool AddColumn(const QString& Table, const QString& Column, const QString& Declaration, QString* Error);
    bool HasColumn(const QString& Table, const QString& Column) const;

    // A statement prepared once per text and reused (lookups run on every request); it
    // comes back finished, ready for its values to be bound.
    QSqlQuery& Prepared(const QString& Sql) const;
    // Sql, prepared once, with Values bound in order and run: the statement, before its
    // first row, or null when it failed (why: LastStatementError()).
    QSqlQuery* Exec(const QString& Sql, const QVariantList& Values = {}) const;
    // Whether Sql with Values yields a row.
    bool Exists(const QString& Sql, const QVariantList& Values) const;
    // The first column of the first row; an invalid value when there is none.
    QVariant Value(const QString& Sql, const QVariantList& Values) const;
    // The first row read through Read into Out; false when there is none.
    template <class T> bool First(const QString& Sql, const QVariantList& Values,
                                  const std::function<T(const QSqlQuery&)>& Read, T& Out) const
    {
        QSqlQuery* Q = Exec(Sql, Values);
        if (!Q || !Q->next())
            return false;
        Out = Read(*Q);
        Q->finish();
        return true;
    }
    // Every row read through Read.
    template <class T> QList<T> All(const QString& Sql, const QVariantList& Values,
                                    const std::function<T(const QSqlQuery&)>& Read) const
    {
        QList<T> Rows;
        if (QSqlQuery* Q = Exec(Sql, Values))
            while (Q->next())
                Rows.append(Read(*Q));
        return Rows;
    }
    // The rows an update or delete changed; -1 when it failed.
    int Change(const QString& Sql, const QVariantList& Values) const;
    // Why the last Exec failed.
    QString LastStatementError() const { return FLastStatementError; }

    // A fresh statement on the connection, for one-off work such as seeding.
    QSqlQuery Query() const;

    // Whether the table is there. A table once there stays (the server drops none), so
    // the answer is looked up once per table; a missing one is asked again.
    bool HasTable(const QString& Name) const;

    // A value worked out from a table that only its owner changes, and seldom (the honour
    // levels every user card shows): worked out once and kept until the owner says that
    // the table changed. Nothing read inside a transaction is kept.
    template <class T> T Kept(const QString& Table, const std::function<T()>& Make) const
    {
        if (const auto It = FKept.constFind(Table); It != FKept.cend())
            return std::any_cast<const T&>(*It);
        T Value = Make();
        if (!FInTransaction)
            FKept.insert(Table, Value);
        return Value;
    }
    void Changed(const QString& Table) { FKept.remove(Table); }

    bool Begin();
    bool Commit();
    void Rollback();
    // Between a Begin and its Commit or Rollback: what is read may still be undone, so a
    // cache keeps nothing it reads meanwhile.
    bool InTransaction() const { return FInTransaction; }
    QString LastError() const;

private:
    QString FConnection;
    mutable QHash<QString, QSqlQuery> FQueries;
    mutable QString FLastStatementError;
    mutable QSet<QString> FTables;
    mutable QHash<QString, std::any> FKept;
    bool FInTransaction = false;
};
