/*
 * Finds homework for a student or a teacher and works out how far a student has got with it. Find,
 * OfStudent and OfTeacher select assignments that are not removed and pass them through Fill,
 * which applies the time window and book filter and adds details and class ids. State needs such a
 * filled assignment, since it walks the details: it reads the student's results inside the
 * assignment's time span in a few grouped queries, then builds one item per detail and the totals.
 * Progress is not stored; it is computed from the result tables on each call.
 */
#include "StudyHomework.h"

#include "ServerDatabase.h"
#include "StudyCatalogue.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace
{
// ReadAssignment takes these by position. The alias a is part of the list, so a query using it
// must name assignments a.
const char AssignmentColumns[] = "a.id, a.teacher_uid, a.assign_type, a.content, a.start_time, a.end_time, a.created";

TAssignment ReadAssignment(const QSqlQuery& Q)
{
    TAssignment A;
    A.Id = Q.value(0).toLongLong();
    A.TeacherUid = Q.value(1).toLongLong();
    A.AssignType = Q.value(2).toString();
    A.Content = Q.value(3).toString();
    A.StartTime = Q.value(4).toString();
    A.EndTime = Q.value(5).toString();
    A.Created = Q.value(6).toString();
    return A;
}

// Matches the SELECT in Fill, where the three titles come from outer joins: a detail whose book,
// unit or lesson is not found has an empty name there.
TAssignmentDetail ReadDetail(const QSqlQuery& Q)
{
    TAssignmentDetail D;
    D.Id = Q.value(0).toLongLong();
    D.BookId = Q.value(1).toLongLong();
    D.UnitId = Q.value(2).toLongLong();
    D.LessonId = Q.value(3).toLongLong();
    D.AssignType = Q.value(4).toString();
    D.BookName = Q.value(5).toString();
    D.UnitName = Q.value(6).toString();
    D.LessonName = Q.value(7).toString();
    return D;
}

// Compares times as text, which works because the format runs from year down to second with fixed
// widths. Both ends belong to the window: homework ending at 08:00:00 is still Current in that
// second and Ended from 08:00:01. Started also takes in homework that has already ended.
bool InWindow(const TAssignment& A, TAssignmentWindow Window, const QString& Now)
{
    switch (Window)
    {
    case TAssignmentWindow::All:
        return true;
    case TAssignmentWindow::Current:
        return A.StartTime <= Now && Now <= A.EndTime;
    case TAssignmentWindow::Started:
        return A.StartTime <= Now;
    case TAssignmentWindow::Ended:
        return A.EndTime < Now;
    }
    return false;
}

// What the counting results say about one lesson or word unit.
struct TResultSum
{
    QString First;  // the earliest
    double Best = -1;
    int Count = 0;
    double Sum = 0;
};
}

double TStudyHomework::Halves(double Score)
{
    const double Whole = std::floor(Score);
    const double Fraction = Score - Whole;
    return Fraction < 0.25 ? Whole : Fraction < 0.75 ? Whole + 0.5 : Whole + 1;
}

bool TStudyHomework::Find(qint64 AssignmentId, TAssignment& Out) const
{
    // With window All and book 0 both filters in Fill are off, so the invalid QDateTime is never
    // compared.
    const QList<TAssignment> Found = Fill(
        FDb.All<TAssignment>(QStringLiteral("SELECT %1 FROM assignments a WHERE a.id = ? AND a.status = 1")
                                 .arg(QLatin1String(AssignmentColumns)),
                             {AssignmentId}, ReadAssignment),
        TAssignmentWindow::All, QDateTime(), 0);
    if (Found.isEmpty())
        return false;
    Out = Found.first();
    return true;
}

QList<TAssignment> TStudyHomework::OfStudent(qint64 StudentUid, TAssignmentWindow Window, const QDateTime& Now,
                                             qint64 BookId) const
{
    // DISTINCT matters for a student who is in two classes given the same homework: the joins
    // yield the assignment once per class.
    return Fill(FDb.All<TAssignment>(QStringLiteral("SELECT DISTINCT %1 FROM assignments a"
                                                    " JOIN assignment_classes c ON c.assignment_id = a.id"
                                                    " JOIN class_members m ON m.class_id = c.class_id"
                                                    " WHERE m.uid = ? AND a.status = 1"
                                                    " ORDER BY a.start_time DESC, a.id DESC")
                                         .arg(QLatin1String(AssignmentColumns)),
                                     {StudentUid}, ReadAssignment),
                Window, Now, BookId);
}

QList<TAssignment> TStudyHomework::OfTeacher(qint64 TeacherUid, TAssignmentWindow Window, const QDateTime& Now,
                                             qint64 BookId) const
{
    return Fill(FDb.All<TAssignment>(QStringLiteral("SELECT %1 FROM assignments a WHERE a.teacher_uid = ?"
                                                    " AND a.status = 1 ORDER BY a.start_time DESC, a.id DESC")
                                         .arg(QLatin1String(AssignmentColumns)),
                                     {TeacherUid}, ReadAssignment),
                Window, Now, BookId);
}

// Keeps the order the assignments came in. The window is tested first because it needs no query,
// while each assignment that passes costs one for its details and, if it stays, one for its
// classes.
QList<TAssignment> TStudyHomework::Fill(QList<TAssignment> Assignments, TAssignmentWindow Window,
                                        const QDateTime& Now, qint64 BookId) const
{
    const QString NowText = StudyTime::Text(Now);
    QList<TAssignment> Kept;
    for (TAssignment& A : Assignments)
    {
        if (!InWindow(A, Window, NowText))
            continue;
        A.Details = FDb.All<TAssignmentDetail>(
            QStringLiteral("SELECT d.id, d.book_id, d.unit_id, d.lesson_id, d.assign_type, b.title, u.title, l.title"
                           " FROM assignment_details d LEFT JOIN books b ON b.id = d.book_id"
                           " LEFT JOIN units u ON u.id = d.unit_id LEFT JOIN lessons l ON l.id = d.lesson_id"
                           " WHERE d.assignment_id = ? ORDER BY d.order_id, d.id"),
            {A.Id}, ReadDetail);
        // The book filter picks whole assignments: one matching detail keeps all the others too.
        // An assignment without details is dropped whenever a book is asked for.
        if (BookId > 0 && std::none_of(A.Details.cbegin(), A.Details.cend(),
                                       [BookId](const TAssignmentDetail& D) { return D.BookId == BookId; }))
            continue;
        A.ClassIds = FDb.All<qint64>(
            QStringLiteral("SELECT class_id FROM assignment_classes WHERE assignment_id = ? ORDER BY class_id"), {A.Id},
            [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
        Kept.append(A);
    }
    return Kept;
}

// Membership is read as it stands now, so a student who joins a class later becomes an assignee of
// its earlier homework.
bool TStudyHomework::IsAssignee(const TAssignment& Assignment, qint64 StudentUid) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM assignment_classes c JOIN class_members m ON m.class_id = c.class_id"
                                     " WHERE c.assignment_id = ? AND m.uid = ? LIMIT 1"),
                      {Assignment.Id, StudentUid});
}

// DISTINCT lists a student once even when several of the assigned classes include them.
QList<qint64> TStudyHomework::Assignees(const TAssignment& Assignment) const
{
    return FDb.All<qint64>(QStringLiteral("SELECT DISTINCT m.uid FROM assignment_classes c"
                                          " JOIN class_members m ON m.class_id = c.class_id"
                                          " WHERE c.assignment_id = ? ORDER BY m.uid"),
                           {Assignment.Id}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
}

// Covers one point case only, whereas State pools the cases it counts.
double TStudyHomework::BestLessonScore(const TAssignment& Assignment, qint64 StudentUid, qint64 LessonId,
                                       int PointCase) const
{
    const QVariant Best = FDb.Value(QStringLiteral("SELECT MAX(score) FROM study_results WHERE uid = ?"
                                                   " AND achive_type = 'L' AND point_case_type = ? AND lesson_id = ?"
                                                   " AND created >= ? AND created <= ?"),
                                    {StudentUid, PointCase, LessonId, Assignment.StartTime, Assignment.EndTime});
    // MAX over no rows still returns a row, holding NULL; -1 therefore means no result, and a real
    // score of 0 stays distinct from it.
    return Best.isNull() ? -1 : Best.toDouble();
}

THomeworkState TStudyHomework::State(const TAssignment& Assignment, qint64 StudentUid) const
{
    THomeworkState S;
    S.AssignmentId = Assignment.Id;
    S.StudentUid = StudentUid;
    // Bound in this order by both word unit queries: student, start, end. Results outside the
    // span, ends included, do not count.
    const QVariantList Window{StudentUid, Assignment.StartTime, Assignment.EndTime};
    // Column order shared by the lesson and unit queries: key, earliest time, best score, count,
    // sum.
    auto ReadSum = [](const QSqlQuery& Q) {
        TResultSum R;
        R.First = Q.value(1).toString();
        R.Best = Q.value(2).toDouble();
        R.Count = Q.value(3).toInt();
        R.Sum = Q.value(4).toDouble();
        return std::make_pair(Q.value(0).toLongLong(), R);
    };

    // The counting results, grouped by lesson and by word unit.
    QHash<qint64, TResultSum> ByLesson, ByUnit;
    QHash<qint64, QString> PassedWords;  // word -> first passing score's time
    const bool HasLessons = std::any_of(Assignment.Details.cbegin(), Assignment.Details.cend(),
                                        [](const TAssignmentDetail& D) { return !D.IsWordUnit(); });
    const bool HasUnits = std::any_of(Assignment.Details.cbegin(), Assignment.Details.cend(),
                                      [](const TAssignmentDetail& D) { return D.IsWordUnit(); });
    if (HasLessons)
    {
        // Only the assignment's lessons are read (the object of a whole-text or repeat
        // result is its lesson), through the index that holds every column asked: a class
        // of students with thousands of results each is answered without a table visit.
        QVariantList Values{StudentUid};
        QString Marks;
        for (const TAssignmentDetail& D : Assignment.Details)
            if (!D.IsWordUnit() && !Values.contains(D.LessonId))
            {
                Values.append(D.LessonId);
                Marks += Marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            }
        // The start and end follow the lesson ids because the placeholders stand in that order.
        // With two ids appended, Marks is "?,?" and Values holds five entries. The statement text
        // varies only with the number of marks, so the database caches one statement per count.
        Values << Assignment.StartTime << Assignment.EndTime;
        for (const auto& [Lesson, Result] : FDb.All<std::pair<qint64, TResultSum>>(
                 QStringLiteral("SELECT object_id, MIN(created), MAX(score), COUNT(*), SUM(score) FROM study_results"
                                " WHERE uid = ? AND achive_type = 'L' AND object_id IN (%1) AND point_case_type IN (5, 7)"
                                " AND created >= ? AND created <= ? GROUP BY object_id")
                     .arg(Marks),
                 Values, ReadSum))
            ByLesson.insert(Lesson, Result);
    }
    if (HasUnits)
    {
        // Reads every unit the student has results in, not only the assigned ones; the extra
        // entries are simply never looked up below.
        for (const auto& [Unit, Result] : FDb.All<std::pair<qint64, TResultSum>>(
                 QStringLiteral("SELECT unit_id, MIN(created), MAX(score), COUNT(*), SUM(score) FROM study_results"
                                " WHERE uid = ? AND achive_type = 'W' AND point_case_type = 3"
                                " AND created >= ? AND created <= ? GROUP BY unit_id"),
                 Window, ReadSum))
            ByUnit.insert(Unit, Result);
        // The score limit is applied before MIN, so the time is that of the first pass, not of the
        // first attempt.
        for (const auto& [Word, At] : FDb.All<std::pair<qint64, QString>>(
                 QStringLiteral("SELECT words_id, MIN(created) FROM word_scores WHERE uid = ? AND score >= 60"
                                " AND created >= ? AND created <= ? GROUP BY words_id"),
                 Window, [](const QSqlQuery& Q) { return std::make_pair(Q.value(0).toLongLong(), Q.value(1).toString()); }))
            PassedWords.insert(Word, At);
    }

    const TStudyCatalogue Catalogue(FDb);
    // A lesson or unit may appear in several details. Each gets its own item, but its results
    // enter the totals once: a lesson listed twice with 3 tries adds 3 to Tries, not 6.
    QSet<qint64> CountedLessons, CountedUnits;
    double Sum = 0;
    for (const TAssignmentDetail& D : Assignment.Details)
    {
        THomeworkItem Item;
        Item.Detail = D;
        if (D.IsWordUnit())
        {
            // Uses the unit's words as they are now, so a word added later reopens a unit that was
            // done.
            const QList<TStudyWord> Words = Catalogue.Words(D.UnitId);
            Item.WordCount = Words.size();
            QString Last;
            for (const TStudyWord& W : Words)
            {
                const auto Passed = PassedWords.constFind(W.Id);
                if (Passed == PassedWords.cend())
                {
                    Item.UnpassedWords.append(W.Id);
                    continue;
                }
                ++Item.WordsPassed;
                // A unit is done when its last missing word is first passed: words passed at 08:05
                // and 08:20 make it done at 08:20.
                Last = std::max(Last, Passed.value());
            }
            // A unit without words is never done, which also keeps the whole homework unfinished.
            Item.Done = Item.WordCount > 0 && Item.WordsPassed == Item.WordCount;
            if (Item.Done)
                Item.DoneAt = Last;
            // Unit scores come from study_results and do not affect Done, which rests on
            // word_scores alone; a unit can have a best score while words are still open.
            if (const auto R = ByUnit.constFind(D.UnitId); R != ByUnit.cend())
            {
                Item.BestScore = R->Best;
                if (!CountedUnits.contains(D.UnitId))
                {
                    CountedUnits.insert(D.UnitId);
                    S.Tries += R->Count;
                    Sum += R->Sum;
                    S.MaxScore = std::max(S.MaxScore, R->Best);
                }
            }
            S.WordCount += Item.WordCount;
            S.WordsPassed += Item.WordsPassed;
        }
        else if (const auto R = ByLesson.constFind(D.LessonId); R != ByLesson.cend())
        {
            // One counting result completes a lesson, whatever its score, and the earliest one
            // sets the time; later tries can only raise BestScore.
            Item.Done = true;
            Item.DoneAt = R->First;
            Item.BestScore = R->Best;
            if (!CountedLessons.contains(D.LessonId))
            {
                CountedLessons.insert(D.LessonId);
                S.Tries += R->Count;
                Sum += R->Sum;
                S.MaxScore = std::max(S.MaxScore, R->Best);
            }
        }
        ++S.ItemCount;
        if (Item.Done)
        {
            ++S.ItemsDone;
            // Holds the latest completion among the done items so far; it is a finish time only if
            // every item turns out done, hence the clearing below.
            S.FinishTime = std::max(S.FinishTime, Item.DoneAt);
        }
        S.Items.append(Item);
    }
    S.Finished = S.ItemCount > 0 && S.ItemsDone == S.ItemCount;
    if (!S.Finished)
        S.FinishTime.clear();
    // Averages over tries, not over items, so a lesson tried often weighs more. Two lesson tries
    // of 70 and 81 and one unit try of 90 give 241 / 3 = 80.33, shown as 80.5.
    S.AvgScore = S.Tries > 0 ? Halves(Sum / S.Tries) : 0;
    return S;
}
