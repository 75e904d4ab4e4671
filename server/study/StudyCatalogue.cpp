/*
 * Answers what the course tables hold and who may open a book, by turning rows of the shared
 * database into plain structs. The lookups and lists of books, units, lessons and words hand a
 * SELECT and a row reader to TServerDatabase, which prepares each text once, binds the ids and
 * calls the reader on the rows. Readers take columns by position, so a column list and its reader
 * have to change together. Nothing is cached here: an answer reflects the tables at the moment of
 * the call, and a failed statement reads like an absent row.
 */
#include "StudyCatalogue.h"

#include "AccountStore.h"
#include "ServerDatabase.h"

#include <QSqlQuery>
#include <QVariant>

namespace
{
// The order is fixed by ReadBook, which takes id as column 0 and order_id as column 10. BooksOf
// spells out the same eleven columns under the alias b, so a new column goes into both lists and
// the reader.
const char BookColumns[] =
    "id, title, description, course_type, kind, course_code, package_key, package_pic, version, version_no, order_id";
const char UnitColumns[] = "id, book_id, title, description, course_code, order_id";
// LessonsOfBook repeats this list under the alias l, because its join with units would make bare
// names such as id and title ambiguous.
const char LessonColumns[] = "id, unit_id, book_id, title, description, course_code, order_id";
const char WordColumns[] = "id, unit_id, book_id, content, phonetic, translate, example, picture, order_id";

// Reads just the current row and runs no statement itself: the row belongs to a cached statement
// that First or All is still stepping through.
TStudyBook ReadBook(const QSqlQuery& Q)
{
    TStudyBook B;
    B.Id = Q.value(0).toLongLong();
    B.Title = Q.value(1).toString();
    B.Description = Q.value(2).toString();
    B.CourseType = Q.value(3).toString();
    B.Kind = Q.value(4).toString();
    B.CourseCode = Q.value(5).toString();
    B.PackageKey = Q.value(6).toString();
    B.PackagePic = Q.value(7).toString();
    B.Version = Q.value(8).toString();
    B.VersionNo = Q.value(9).toInt();
    B.OrderId = Q.value(10).toInt();
    return B;
}

TStudyUnit ReadUnit(const QSqlQuery& Q)
{
    TStudyUnit U;
    U.Id = Q.value(0).toLongLong();
    U.BookId = Q.value(1).toLongLong();
    U.Title = Q.value(2).toString();
    U.Description = Q.value(3).toString();
    U.CourseCode = Q.value(4).toString();
    U.OrderId = Q.value(5).toInt();
    return U;
}

TStudyLesson ReadLesson(const QSqlQuery& Q)
{
    TStudyLesson L;
    L.Id = Q.value(0).toLongLong();
    L.UnitId = Q.value(1).toLongLong();
    L.BookId = Q.value(2).toLongLong();
    L.Title = Q.value(3).toString();
    L.Description = Q.value(4).toString();
    L.CourseCode = Q.value(5).toString();
    L.OrderId = Q.value(6).toInt();
    return L;
}

TStudyWord ReadWord(const QSqlQuery& Q)
{
    TStudyWord W;
    W.Id = Q.value(0).toLongLong();
    W.UnitId = Q.value(1).toLongLong();
    W.BookId = Q.value(2).toLongLong();
    W.Content = Q.value(3).toString();
    W.Phonetic = Q.value(4).toString();
    W.Translate = Q.value(5).toString();
    W.Example = Q.value(6).toString();
    W.Picture = Q.value(7).toString();
    W.OrderId = Q.value(8).toInt();
    return W;
}

QString Select(const char* Columns, const char* Rest)
{
    return QStringLiteral("SELECT %1 %2").arg(QLatin1String(Columns), QLatin1String(Rest));
}
}

// Out is written only when a row is found; on false the caller's struct keeps what it held.
bool TStudyCatalogue::Book(qint64 Id, TStudyBook& Out) const
{
    return FDb.First<TStudyBook>(Select(BookColumns, "FROM books WHERE id = ?"), {Id}, ReadBook, Out);
}

// Should several books carry one package key, the lowest id wins, so the answer stays the same
// from call to call.
bool TStudyCatalogue::BookOfPackage(const QString& Key, TStudyBook& Out) const
{
    return FDb.First<TStudyBook>(Select(BookColumns, "FROM books WHERE package_key = ? ORDER BY id"), {Key}, ReadBook,
                                 Out);
}

bool TStudyCatalogue::Unit(qint64 Id, TStudyUnit& Out) const
{
    return FDb.First<TStudyUnit>(Select(UnitColumns, "FROM units WHERE id = ?"), {Id}, ReadUnit, Out);
}

bool TStudyCatalogue::Lesson(qint64 Id, TStudyLesson& Out) const
{
    return FDb.First<TStudyLesson>(Select(LessonColumns, "FROM lessons WHERE id = ?"), {Id}, ReadLesson, Out);
}

bool TStudyCatalogue::Word(qint64 Id, TStudyWord& Out) const
{
    return FDb.First<TStudyWord>(Select(WordColumns, "FROM words WHERE id = ?"), {Id}, ReadWord, Out);
}

// The 0 comes from converting the invalid value that Value returns when there is no row.
qint64 TStudyCatalogue::LessonOfSentence(qint64 SentenceId) const
{
    return FDb.Value(QStringLiteral("SELECT lesson_id FROM sentences WHERE id = ?"), {SentenceId}).toLongLong();
}

QList<TStudyUnit> TStudyCatalogue::Units(qint64 BookId) const
{
    return FDb.All<TStudyUnit>(Select(UnitColumns, "FROM units WHERE book_id = ? ORDER BY order_id, id"), {BookId},
                               ReadUnit);
}

QList<TStudyLesson> TStudyCatalogue::Lessons(qint64 UnitId) const
{
    return FDb.All<TStudyLesson>(Select(LessonColumns, "FROM lessons WHERE unit_id = ? ORDER BY order_id, id"),
                                 {UnitId}, ReadLesson);
}

// A lesson's order_id ranks it within its unit, so the unit's place sorts first: both lessons of
// unit 1 come before lesson 1 of unit 2. The inner join leaves out a lesson whose unit row does
// not exist.
QList<TStudyLesson> TStudyCatalogue::LessonsOfBook(qint64 BookId) const
{
    return FDb.All<TStudyLesson>(
        QStringLiteral("SELECT l.id, l.unit_id, l.book_id, l.title, l.description, l.course_code, l.order_id"
                       " FROM lessons l JOIN units u ON u.id = l.unit_id WHERE l.book_id = ?"
                       " ORDER BY u.order_id, u.id, l.order_id, l.id"),
        {BookId}, ReadLesson);
}

QList<TStudyWord> TStudyCatalogue::Words(qint64 UnitId) const
{
    return FDb.All<TStudyWord>(Select(WordColumns, "FROM words WHERE unit_id = ? ORDER BY order_id, id"), {UnitId},
                               ReadWord);
}

QList<TStudyBook> TStudyCatalogue::BooksOf(qint64 Uid) const
{
    // The comparison with 'outside' yields 0 or 1 in SQLite, which puts the outside books after
    // the others.
    return FDb.All<TStudyBook>(
        QStringLiteral("SELECT b.id, b.title, b.description, b.course_type, b.kind, b.course_code, b.package_key,"
                       " b.package_pic, b.version, b.version_no, b.order_id FROM user_books o"
                       " JOIN books b ON b.id = o.book_id WHERE o.uid = ?"
                       " ORDER BY b.kind = 'outside', b.order_id, b.id"),
        {Uid}, ReadBook);
}

bool TStudyCatalogue::Owns(qint64 Uid, qint64 BookId) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM user_books WHERE uid = ? AND book_id = ?"), {Uid, BookId});
}

// Looks at the assignment's status but not at its start and end times, so homework opens its book
// before it starts and after it has ended.
bool TStudyCatalogue::AssignedTo(qint64 StudentUid, qint64 BookId) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM assignment_details d"
                                     " JOIN assignments a ON a.id = d.assignment_id AND a.status = 1"
                                     " JOIN assignment_classes c ON c.assignment_id = a.id"
                                     " JOIN class_members m ON m.class_id = c.class_id AND m.uid = ?"
                                     " WHERE d.book_id = ? LIMIT 1"),
                      {StudentUid, BookId});
}

bool TStudyCatalogue::MayOpen(const TAccount& User, qint64 BookId) const
{
    if (User.Role == 2)
        return FDb.Exists(QStringLiteral("SELECT 1 FROM books WHERE id = ?"), {BookId});
    // The single-table check runs first; the four-table join is needed only for a book the user
    // does not hold.
    return Owns(User.Uid, BookId) || AssignedTo(User.Uid, BookId);
}
