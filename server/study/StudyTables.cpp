/*
 * Holds the SQL that lays out the study data in the SQLite file and runs it on request. Create is
 * the one entry point: it hands the whole Schema list to the database and, once that has
 * succeeded, adds a column the list lacks. The tables are tied by ids: a unit names its book, a
 * lesson its unit, a sentence its lesson, and homework details, results and word scores point back
 * into that catalogue. No statement declares a foreign key, so SQLite does not check these links;
 * the code that writes or removes rows has to keep them true.
 */
#include "StudyTables.h"

#include "ServerDatabase.h"

#include <QStringList>

namespace
{
// Order matters: each table stands before its indexes, since CREATE INDEX fails on a missing
// table. IF NOT EXISTS compares names only, so editing the columns of a CREATE TABLE here changes
// new files and leaves existing ones as they are; a later column has to go through AddColumn, as
// in Create. lessons and words repeat the book_id that their unit already implies, which finds a
// book's rows without a join but obliges writers to keep both in step. The unique digest indexes
// include uid: two users may hold the same digest, while a second row with it for one user is
// rejected.
const QStringList Schema = {
    // The catalogue.
    QStringLiteral("CREATE TABLE IF NOT EXISTS books(id INTEGER PRIMARY KEY, title TEXT NOT NULL, description TEXT,"
                   " course_type TEXT NOT NULL, kind TEXT NOT NULL DEFAULT 'textbook', course_code TEXT,"
                   " package_key TEXT NOT NULL, package_pic TEXT, version TEXT NOT NULL, version_no INTEGER,"
                   " order_id INTEGER)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS books_package ON books(package_key)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS units(id INTEGER PRIMARY KEY, book_id INTEGER NOT NULL, title TEXT,"
                   " description TEXT, course_code TEXT, order_id INTEGER)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS units_book ON units(book_id, order_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS lessons(id INTEGER PRIMARY KEY, unit_id INTEGER NOT NULL,"
                   " book_id INTEGER NOT NULL, title TEXT, description TEXT, course_code TEXT, order_id INTEGER)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS lessons_unit ON lessons(unit_id, order_id)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS lessons_book ON lessons(book_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sentences(id INTEGER PRIMARY KEY, lesson_id INTEGER NOT NULL,"
                   " part_id INTEGER, order_id INTEGER, content TEXT, translate TEXT, role_name TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS words(id INTEGER PRIMARY KEY, unit_id INTEGER NOT NULL,"
                   " book_id INTEGER NOT NULL, content TEXT NOT NULL, phonetic TEXT, translate TEXT, example TEXT,"
                   " picture TEXT, order_id INTEGER)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS words_unit ON words(unit_id, order_id)"),

    // Who may open a book.
    QStringLiteral("CREATE TABLE IF NOT EXISTS user_books(uid INTEGER NOT NULL, book_id INTEGER NOT NULL,"
                   " source TEXT, created TEXT, PRIMARY KEY(uid, book_id))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS goods(id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT,"
                   " picture TEXT, level INTEGER, memo TEXT, order_id INTEGER)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS goods_books(goods_id INTEGER NOT NULL, book_id INTEGER NOT NULL,"
                   " PRIMARY KEY(goods_id, book_id))"),

    // Teachers' materials.
    QStringLiteral("CREATE TABLE IF NOT EXISTS materials(id INTEGER PRIMARY KEY, teacher_uid INTEGER NOT NULL,"
                   " title TEXT, content TEXT, picture TEXT, origi_voice TEXT, is_net_mate INTEGER NOT NULL DEFAULT 0,"
                   " created TEXT, status INTEGER NOT NULL DEFAULT 1)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS materials_teacher ON materials(teacher_uid)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS material_classes(material_id INTEGER NOT NULL,"
                   " class_id INTEGER NOT NULL, PRIMARY KEY(material_id, class_id))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS material_classes_class ON material_classes(class_id)"),

    // Homework.
    QStringLiteral("CREATE TABLE IF NOT EXISTS assignments(id INTEGER PRIMARY KEY, teacher_uid INTEGER NOT NULL,"
                   " assign_type TEXT NOT NULL, content TEXT, start_time TEXT NOT NULL, end_time TEXT NOT NULL,"
                   " created TEXT, status INTEGER NOT NULL DEFAULT 1)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS assignments_teacher ON assignments(teacher_uid)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS assignment_classes(assignment_id INTEGER NOT NULL,"
                   " class_id INTEGER NOT NULL, PRIMARY KEY(assignment_id, class_id))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS assignment_classes_class ON assignment_classes(class_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS assignment_details(id INTEGER PRIMARY KEY,"
                   " assignment_id INTEGER NOT NULL, book_id INTEGER NOT NULL, unit_id INTEGER NOT NULL,"
                   " lesson_id INTEGER NOT NULL DEFAULT 0, assign_type TEXT, order_id INTEGER)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS assignment_details_assignment ON assignment_details(assignment_id)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS assignment_details_book ON assignment_details(book_id)"),

    // Results.
    QStringLiteral("CREATE TABLE IF NOT EXISTS study_results(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL,"
                   " achive_type TEXT NOT NULL, point_case_type INTEGER NOT NULL, object_id INTEGER NOT NULL,"
                   " book_id INTEGER NOT NULL DEFAULT 0, unit_id INTEGER NOT NULL DEFAULT 0,"
                   " lesson_id INTEGER NOT NULL DEFAULT 0, score REAL NOT NULL, accuracy INTEGER, fluent INTEGER,"
                   " integrity INTEGER, content TEXT, uuid TEXT, medal TEXT, point INTEGER, e_moneys INTEGER,"
                   " created TEXT NOT NULL, digest TEXT NOT NULL, voice_key TEXT, shared_at TEXT)"),
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS study_results_digest ON study_results(uid, digest)"),
    // A user's results by time (the latest, a range, the homework windows), by object
    // with the best score first and the newest of equal scores first (the best per
    // object), and by book (progress).
    QStringLiteral("CREATE INDEX IF NOT EXISTS study_results_user_time ON study_results(uid, created, point_case_type)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS study_results_user_best ON study_results(uid, achive_type, object_id,"
                   " point_case_type, score, created DESC)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS study_results_user_book ON study_results(uid, book_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS word_scores(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL,"
                   " words_id INTEGER NOT NULL, unit_id INTEGER NOT NULL, book_id INTEGER NOT NULL,"
                   " point_case_type INTEGER, score REAL NOT NULL, accuracy INTEGER, fluent INTEGER,"
                   " integrity INTEGER, content TEXT, created TEXT NOT NULL, digest TEXT NOT NULL)"),
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS word_scores_digest ON word_scores(uid, digest)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS word_scores_user_book ON word_scores(uid, book_id, words_id)"),
};
}

namespace StudyTables
{
// Runs in two steps, the second only when the first returned true, because the column can be added
// only to a materials table that exists. content_picture is deliberately absent from the CREATE
// TABLE text: that statement does nothing on a file that already has the table, so new and old
// files both get the column here. It is declared as plain TEXT without NOT NULL or a default, so
// rows written earlier read as NULL and readers must treat that as no picture. A false from either
// step is returned as it is, with Error passed on to both calls.
bool Create(TServerDatabase& Database, QString* Error)
{
    // A material's reading page shows a picture of its own when the seed drew one (an
    // older data folder gains the column, empty: the page shows the tile's picture).
    return Database.Run(Schema, Error)
        && Database.AddColumn(QStringLiteral("materials"), QStringLiteral("content_picture"), QStringLiteral("TEXT"), Error);
}
}
