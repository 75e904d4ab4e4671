#pragma once
// The one SQLite file of vocendo-server (<data>/vocendo.db), shared by every store of
// every module through one connection: several connections to one file in one thread
// would lock each other out while a read statement is still open. Every statement is
// prepared with placeholders and bound; statement texts are the code's own, never built
// from what a client sent. Everything runs on the thread that opened it.

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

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
    // A fresh statement on the connection, for one-off work such as seeding.
    QSqlQuery Query() const;

    bool Begin();
    bool Commit();
    void Rollback();
    QString LastError() const;

private:
    QString FConnection;
    mutable QHash<QString, QSqlQuery> FQueries;
};
