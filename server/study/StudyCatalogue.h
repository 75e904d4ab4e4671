#pragma once
// The course catalogue as the server's modules read it (StudyTables.h): books, their
// units, lessons, sentences and words, and who may open a book. Reads only; every
// statement bound. One object per module is enough: it holds nothing but the database.

#include "Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TServerDatabase;
struct TAccount;

struct TStudyBook
{
    qint64 Id = 0;
    QString Title;
    QString Description;
    QString CourseType;  // "L" a text book, "W" a word book
    QString Kind;        // "textbook" or "outside"
    QString CourseCode;
    QString PackageKey;  // "package/<name>.7z"
    QString PackagePic;  // the cover's key
    QString Version;
    int VersionNo = 0;
    int OrderId = 0;

    bool IsWordBook() const { return CourseType == QLatin1String("W"); }
};

struct TStudyUnit
{
    qint64 Id = 0;
    qint64 BookId = 0;
    QString Title;
    QString Description;
    QString CourseCode;
    int OrderId = 0;
};

struct TStudyLesson
{
    qint64 Id = 0;
    qint64 UnitId = 0;
    qint64 BookId = 0;
    QString Title;
    QString Description;
    QString CourseCode;
    int OrderId = 0;
};

struct TStudyWord
{
    qint64 Id = 0;
    qint64 UnitId = 0;
    qint64 BookId = 0;
    QString Content;
    QString Phonetic;
    QString Translate;
    QString Example;
    QString Picture;
    int OrderId = 0;
};

// The server's local time as every study table keeps it.
namespace StudyTime
{
inline const QString Format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline QString Text(const QDateTime& At)
{
    return At.toString(Format);
}
inline QString Now()
{
    return Text(TClock::Now());
}
// A time as the requests send it; invalid when Text is not one.
inline QDateTime Parse(const QString& Text)
{
    return QDateTime::fromString(Text.trimmed(), Format);
}
}

class TStudyCatalogue
{
public:
    explicit TStudyCatalogue(const TServerDatabase& Database) : FDb(Database) {}

    bool Book(qint64 Id, TStudyBook& Out) const;
    // The book whose package is stored under Key.
    bool BookOfPackage(const QString& Key, TStudyBook& Out) const;
    bool Unit(qint64 Id, TStudyUnit& Out) const;
    bool Lesson(qint64 Id, TStudyLesson& Out) const;
    bool Word(qint64 Id, TStudyWord& Out) const;
    // The lesson a sentence belongs to (0: no such sentence).
    qint64 LessonOfSentence(qint64 SentenceId) const;

    // In book order.
    QList<TStudyUnit> Units(qint64 BookId) const;
    QList<TStudyLesson> Lessons(qint64 UnitId) const;
    QList<TStudyLesson> LessonsOfBook(qint64 BookId) const;
    QList<TStudyWord> Words(qint64 UnitId) const;

    // The books a user holds (user_books), text and word books first, each group in
    // catalogue order.
    QList<TStudyBook> BooksOf(qint64 Uid) const;
    bool Owns(qint64 Uid, qint64 BookId) const;
    // A book of a lesson or word unit given as homework (not removed) to a class or group
    // the student is in.
    bool AssignedTo(qint64 StudentUid, qint64 BookId) const;
    // A teacher may open every book; anyone else the books it holds or is assigned.
    bool MayOpen(const TAccount& User, qint64 BookId) const;

private:
    const TServerDatabase& FDb;
};
