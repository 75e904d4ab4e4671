/*
 * Answers the requests around a teacher's homework: the choices for the form, giving, removing and
 * extending an assignment, and listing assignments and their scores. A handler checks the request
 * step by step and returns a refusal object at the first failure; only after the checks does it
 * write or build its answer on Ok(). The handlers share the stores in TData, whose OwnAssignment
 * decides whether the caller may touch an assignment. The registration at the end ties the
 * handlers to request numbers and to rules on role, record and class, and some handlers rely on
 * what those rules have checked.
 */
#include "TeacherHomework.h"
#include "Clock.h"
#include "TeacherStatistics.h"

#include "AssistRequests.h"

#include "ClassStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"
#include "StudyHomework.h"

#include <QJsonArray>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace ServerJson;

namespace
{
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// A double holds whole numbers exactly up to 2^53, so group ids, which start just above 2^32, pass
// unchanged; an int would cut them.
QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

// The requests' own refusals.
enum : int
{
    ecNoSuchHomework = 1901,
    ecNotLater = 3901,
};
const QString NotOwnHomework = QStringLiteral("只能修改自己布置的作业");
const QString NoSuchHomework = QStringLiteral("作业不存在");
// A requirement is at most 300 characters on the page; its escaped line breaks take more.
constexpr int MaxContentLength = 1200;
// One assignment names at most this many lessons (a book of 30 units of 10 lessons is 300).
constexpr int MaxLessons = 2000;
// Also the default size for homework scores, so a request without a page size gets up to 9999
// members at once.
constexpr int MaxPageSize = 9999;

// A page of a list; nonsense (0, negative, huge) is read as the nearest sense.
template <class T> QList<T> PageOf(const QList<T>& Rows, const QJsonObject& Request, int DefaultSize)
{
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, Key("pageNum")), 1, 1000000);
    qint64 Size = Int64Of(Request, Key("pageSize"));
    Size = Size <= 0 ? DefaultSize : std::min<qint64>(Size, MaxPageSize);
    // The limits above keep this product within 9,998,990,001, which is too big for 32 bits, hence
    // qint64. Page 3 of size 30 starts at row 60; of 70 rows it holds the last 10, since mid()
    // stops at the end, and page 4 is empty.
    const qint64 From = (Num - 1) * Size;
    return From >= Rows.size() ? QList<T>() : Rows.mid(qsizetype(From), qsizetype(Size));
}

// "?,?,?" for Count values.
QString Marks(qsizetype Count)
{
    QString Out;
    for (qsizetype i = 0; i < Count; ++i)
        Out += i ? QStringLiteral(",?") : QStringLiteral("?");
    return Out;
}
} // namespace

// Context, Db and Classes are references, so the server context must outlive this object.
// Catalogue, Homework and Assist are its own, built over the same context or database.
struct TTeacherHomework::TData
{
    explicit TData(TServerContext& Context)
        : Context(Context), Db(Context.Database()), Classes(Context.Classes()), Catalogue(Context.Database())
        , Homework(Context.Database()), Assist(Context)
    {
    }

    // The assignment when it exists, is not removed and the caller gave it.
    QJsonObject OwnAssignment(const TCaller& Caller, qint64 Id, TAssignment& Out) const
    {
        if (Id <= 0 || !Homework.Find(Id, Out))
            return Refuse(ecNoSuchHomework, NoSuchHomework);
        // Tested after the search, so an unknown id and another teacher's assignment get different
        // codes. Out is already filled at this point; callers must not use it after a refusal.
        if (Out.TeacherUid != Caller.User.Uid)
            return Refuse(ecForbidden, NotOwnHomework);
        // An empty object means accepted: callers test isEmpty() and hand back anything else as
        // their answer.
        return {};
    }

    // The one JSON form of an assignment, used by both the list and the single query, so a change
    // here reaches both.
    QJsonObject Item(const TAssignment& A) const
    {
        QJsonArray ToClass;
        for (const qint64 ClassId : A.ClassIds)
        {
            TClassInfo C;
            // A class that is not found is left out, so this list can be shorter than A.ClassIds.
            if (Classes.FindClass(ClassId, C))
                ToClass.append(QJsonObject{{Key("classesId"), IdValue(C.Id)}, {Key("className"), C.Name}});
        }
        QJsonArray Details;
        for (const TAssignmentDetail& D : A.Details)
            Details.append(QJsonObject{{Key("bookId"), IdValue(D.BookId)},
                                       {Key("bookName"), D.BookName},
                                       {Key("unitId"), IdValue(D.UnitId)},
                                       {Key("unitName"), D.UnitName},
                                       {Key("lessonId"), IdValue(D.LessonId)},
                                       {Key("lessonName"), D.LessonName},
                                       {Key("assignType"), D.AssignType}});
        // The description and the status are fixed values here, not read from the assignment.
        return QJsonObject{{Key("assignmentId"), IdValue(A.Id)},
                           {Key("assignType"), A.AssignType},
                           {Key("teacherId"), IdValue(A.TeacherUid)},
                           {Key("content"), A.Content},
                           {Key("description"), QString()},
                           {Key("created"), A.Created},
                           {Key("startTime"), A.StartTime},
                           {Key("endTime"), A.EndTime},
                           {Key("status"), 1},
                           {Key("assignToClass"), ToClass},
                           {Key("assignDetails"), Details}};
    }

    // The key of the student's best shared recording on the assignment's items in its
    // window; empty when none.
    QString BestVoice(const TAssignment& A, qint64 Student) const
    {
        QVariantList Lessons, Units;
        // A word item is stored with lesson 0, so its unit id is what identifies it; other items
        // go by their lesson.
        for (const TAssignmentDetail& D : A.Details)
            (D.IsWordUnit() ? Units : Lessons).append(D.IsWordUnit() ? D.UnitId : D.LessonId);
        // The student's results on the items through the index that holds them by object
        // (the window's "+" keeps the planner off the index by time, which would visit
        // every result of the student), the best shared one picked here.
        struct TVoice
        {
            QString Key;
            // Below any real score, so that a recording with score 0 still beats the empty start
            // value.
            double Score = -1;
            qint64 Id = 0;
        };
        TVoice Best;
        // Called once for each kind of item, with Best carried over, so lesson and word recordings
        // compete for one place. Type and Cases become part of the SQL text and must stay
        // literals; the ids and times are bound.
        auto Read = [&](const char* Type, const QString& Cases, const QVariantList& Objects) {
            // Without ids there is nothing to look for, and the IN list would be empty.
            if (Objects.isEmpty())
                return;
            // The values follow the order of the placeholders: student, one per object, start,
            // end. With 3 objects that makes 6 values.
            QVariantList Values{Student};
            Values += Objects;
            Values << A.StartTime << A.EndTime;
            const QList<TVoice> Found = Db.All<TVoice>(
                QStringLiteral("SELECT voice_key, score, id FROM study_results WHERE uid = ? AND achive_type = '%1'"
                               " AND object_id IN (%2) AND point_case_type IN (%3) AND +created >= ? AND +created <= ?"
                               " AND voice_key <> ''")
                    .arg(QLatin1String(Type), Marks(Objects.size()), Cases),
                Values, [](const QSqlQuery& Q) { return TVoice{Q.value(0).toString(), Q.value(1).toDouble(), Q.value(2).toLongLong()}; });
            // Of equal scores the higher id wins: 80 (id 5), 80 (id 9) and 75 (id 12) give the
            // recording of id 9.
            for (const TVoice& V : Found)
                if (V.Score > Best.Score || (V.Score == Best.Score && V.Id > Best.Id))
                    Best = V;
        };
        Read("L", QStringLiteral("5, 7"), Lessons);
        Read("W", QStringLiteral("3"), Units);
        return Best.Key;
    }

    TServerContext& Context;
    TServerDatabase& Db;
    TClassStore& Classes;
    TStudyCatalogue Catalogue;
    TStudyHomework Homework;
    TAssistRequests Assist;
};

TTeacherHomework::TTeacherHomework(TServerContext& Context) : d(std::make_unique<TData>(Context))
{
}

// Defined here because destroying the unique_ptr needs the full TData, which only this file has.
TTeacherHomework::~TTeacherHomework() = default;

// Fills one drop-down list, chosen by comboName. A list with no entries is still a success; only a
// wrong name, an unknown id or a book that is not the caller's is refused.
QJsonObject TTeacherHomework::QueryComboItems(const TCaller& Caller, const QJsonObject& Request) const
{
    const QString Combo = TextOf(Request, Key("comboName"));
    // The classes a student represents are the class assistant's question.
    if (Combo == QLatin1String("userOwnClass"))
        return d->Assist.RepresentedClasses(Caller, Request);
    // What this means depends on comboName: the caller's own uid for the two book lists, a book or
    // unit id for "Lesson".
    const qint64 Parameter = Int64Of(Request, Key("parameter"));
    QJsonArray Items;
    auto Add = [&Items](qint64 Id, const QString& Label) {
        Items.append(QJsonObject{{Key("value"), IdValue(Id)}, {Key("label"), Label}});
    };
    if (Combo == QLatin1String("userOwnLesson") || Combo == QLatin1String("userOwnWord"))
    {
        if (Parameter != Caller.User.Uid)
            return Refuse(ecForbidden, QStringLiteral("只能查看自己的课本"));
        // One loop serves both lists: word books for "userOwnWord", the others for
        // "userOwnLesson". Outside reading appears in neither, and AssignHomework refuses it too,
        // so the two rules must change together.
        const bool Word = Combo == QLatin1String("userOwnWord");
        for (const TStudyBook& B : d->Catalogue.BooksOf(Caller.User.Uid))
            if (B.Kind != QLatin1String("outside") && B.IsWordBook() == Word)
                Add(B.Id, B.Title);
    }
    else if (Combo == QLatin1String("Lesson"))
    {
        // Book and unit ids never collide (the catalogue refuses a seed where they would),
        // so a bare id names one level.
        TStudyBook Book;
        TStudyUnit Unit;
        // The id is tried as a book first, giving its units, then as a unit, giving its lessons.
        // Ownership is held by the book, so a unit is checked through its BookId.
        if (d->Catalogue.Book(Parameter, Book))
        {
            if (!d->Catalogue.Owns(Caller.User.Uid, Book.Id))
                return Refuse(ecForbidden, QStringLiteral("只能查看自己的课本"));
            for (const TStudyUnit& U : d->Catalogue.Units(Book.Id))
                Add(U.Id, U.Title);
        }
        else if (d->Catalogue.Unit(Parameter, Unit))
        {
            if (!d->Catalogue.Owns(Caller.User.Uid, Unit.BookId))
                return Refuse(ecForbidden, QStringLiteral("只能查看自己的课本"));
            for (const TStudyLesson& L : d->Catalogue.Lessons(Unit.Id))
                Add(L.Id, L.Title);
        }
        else
        {
            return Refuse(ecNotFound, QStringLiteral("课本或单元不存在"));
        }
    }
    else
    {
        return Refuse(ecBadRequest, QStringLiteral("comboName 不正确"));
    }
    QJsonObject R = Ok();
    R.insert(Key("comboName"), Combo);
    R.insert(Key("items"), Items);
    return R;
}

// The whole request is checked before the transaction opens, so a refusal leaves nothing to undo.
// The assignment, its classes and its items are then saved together or not at all.
QJsonObject TTeacherHomework::AssignHomework(const TCaller& Caller, const QJsonObject& Request)
{
    const qint64 Teacher = Caller.User.Uid;
    const QString Type = TextOf(Request, Key("assignType"));
    if (Type != QLatin1String("L") && Type != QLatin1String("W"))
        return Refuse(ecBadRequest, QStringLiteral("assignType 应为 L 或 W"));
    const QString Content = TextOf(Request, Key("content"));
    if (Content.size() > MaxContentLength)
        return Refuse(ecBadRequest, QStringLiteral("作业要求太长"));
    const QDateTime Start = StudyTime::Parse(TextOf(Request, Key("startTime")));
    const QDateTime End = StudyTime::Parse(TextOf(Request, Key("endTime")));
    // An end equal to the start is accepted; only an earlier one is refused.
    if (!Start.isValid() || !End.isValid() || End < Start)
        return Refuse(ecBadRequest, QStringLiteral("作业期限不正确"));

    QList<qint64> ClassIds;
    // A missing or wrongly typed "classess" reads as an empty array and is refused after the loop.
    // One class the caller does not teach refuses the whole request; a class named twice is kept
    // once, so it gets one row.
    for (const QJsonValue& V : Request.value(Key("classess")).toArray())
    {
        const qint64 Id = Int64Of(V.toObject(), Key("classesId"));
        if (!d->Classes.Teaches(Teacher, Id))
            return Refuse(ecForbidden, QStringLiteral("只能给自己的班级布置作业"));
        if (!ClassIds.contains(Id))
            ClassIds.append(Id);
    }
    if (ClassIds.isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("请选择布置对象"));

    // Every item: a unit of one of the caller's books (not its outside reading, which the
    // chooser does not list) of the homework's kind and, for
    // lesson homework, a lesson of that unit; a word item is the whole unit (lesson 0).
    struct TItem
    {
        qint64 Book, Unit, Lesson;
        QString Type;
    };
    QList<TItem> Items;
    const QJsonArray Lessons = Request.value(Key("lessons")).toArray();
    // The size limit comes before the loop because each item costs catalogue lookups and a search
    // through the items kept so far: at most 1,999,000 comparisons for 2000 items.
    if (Lessons.isEmpty() || Lessons.size() > MaxLessons)
        return Refuse(ecBadRequest, QStringLiteral("请选择布置内容"));
    for (const QJsonValue& V : Lessons)
    {
        const QJsonObject O = V.toObject();
        TStudyUnit Unit;
        TStudyBook Book;
        TStudyLesson Lesson;
        const qint64 LessonId = Int64Of(O, Key("lessonId"));
        const QString ItemType = TextOf(O, Key("assignType"));
        // The order matters: Unit() fills the BookId that Book() needs, and Book() fills the id
        // and kind tested after it. An unknown unit gets the same refusal as a book the caller
        // does not own.
        if (!d->Catalogue.Unit(Int64Of(O, Key("unitId")), Unit) || !d->Catalogue.Book(Unit.BookId, Book)
            || !d->Catalogue.Owns(Teacher, Book.Id) || Book.Kind == QLatin1String("outside"))
            return Refuse(ecForbidden, QStringLiteral("只能布置自己课本的内容"));
        const bool Word = Type == QLatin1String("W");
        // Word homework takes a word book, lesson 0 and item type "U". Lesson homework takes
        // another kind of book and a lesson that belongs to the named unit, with item type "L" or
        // "U". Lesson 12 of unit 3 sent with unit 4 is refused, as is a word item with lesson 12.
        if (Book.IsWordBook() != Word || (ItemType != QLatin1String("L") && ItemType != QLatin1String("U"))
            || (Word && (LessonId != 0 || ItemType != QLatin1String("U")))
            || (!Word && (!d->Catalogue.Lesson(LessonId, Lesson) || Lesson.UnitId != Unit.Id)))
            return Refuse(ecBadRequest, QStringLiteral("布置内容不正确"));
        // Unit and lesson alone make a repeat: if the same lesson comes as "L" and then as "U",
        // the first one stays.
        const bool Repeat = std::any_of(Items.cbegin(), Items.cend(),
                                        [&](const TItem& I) { return I.Unit == Unit.Id && I.Lesson == LessonId; });
        if (!Repeat)
            Items.append({Book.Id, Unit.Id, LessonId, ItemType});
    }

    TServerDatabase& Db = d->Db;
    if (!Db.Begin())
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    // The times are parsed and written back through StudyTime::Text, so the stored text does not
    // depend on how the client wrote it. ExtendHomework compares against that text.
    bool Done = Db.Change(QStringLiteral("INSERT INTO assignments(teacher_uid, assign_type, content, start_time, end_time,"
                                         " created, status) VALUES(?,?,?,?,?,?,1)"),
                          {Teacher, Type, Content, StudyTime::Text(Start), StudyTime::Text(End), StudyTime::Now()})
                == 1;
    // Must be read before the next inserts, which would replace it with their own row id. If the
    // insert failed, Id stays 0 and Done keeps the loops below from writing anything.
    const qint64 Id = Done ? Db.Value(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong() : 0;
    for (const qint64 ClassId : ClassIds)
        Done = Done && Db.Change(QStringLiteral("INSERT INTO assignment_classes(assignment_id, class_id) VALUES(?,?)"),
                                 {Id, ClassId}) == 1;
    // Counts from 1 in the order of the request, after repeats are dropped.
    int Order = 0;
    for (const TItem& I : Items)
        Done = Done && Db.Change(QStringLiteral("INSERT INTO assignment_details(assignment_id, book_id, unit_id, lesson_id,"
                                                " assign_type, order_id) VALUES(?,?,?,?,?,?)"),
                                 {Id, I.Book, I.Unit, I.Lesson, I.Type, ++Order}) == 1;
    // Commit is tried only when every insert changed one row; a failed commit is rolled back like
    // a failed insert.
    if (!Done || !Db.Commit())
    {
        Db.Rollback();
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    }
    QJsonObject R = Ok();
    R.insert(Key("assignmentId"), IdValue(Id));
    return R;
}

// Removal sets status to 0 and deletes no row: the assignment's classes and items stay in their
// tables.
QJsonObject TTeacherHomework::RemoveHomework(const TCaller& Caller, const QJsonObject& Request)
{
    // All or nothing: one id that is not the caller's refuses the whole request.
    QList<qint64> Ids;
    for (const QJsonValue& V : Request.value(Key("assignments")).toArray())
    {
        const qint64 Id = Int64Of(V.toObject(), Key("id"));
        TAssignment A;
        // Every id is checked before the transaction opens, so a refusal at the last one finds
        // nothing changed.
        if (QJsonObject Refusal = d->OwnAssignment(Caller, Id, A); !Refusal.isEmpty())
            return Refusal;
        if (!Ids.contains(Id))
            Ids.append(Id);
    }
    if (Ids.isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("请选择要删除的作业"));
    TServerDatabase& Db = d->Db;
    if (!Db.Begin())
        return Refuse(ecInternal, QStringLiteral("删除失败，请稍后再试"));
    bool Done = true;
    // The teacher is part of the condition again, so the update itself cannot reach another
    // teacher's row. Any count other than 1 undoes the removals before it.
    for (const qint64 Id : Ids)
        Done = Done && Db.Change(QStringLiteral("UPDATE assignments SET status = 0 WHERE id = ? AND teacher_uid = ?"),
                                 {Id, Caller.User.Uid}) == 1;
    if (!Done || !Db.Commit())
    {
        Db.Rollback();
        return Refuse(ecInternal, QStringLiteral("删除失败，请稍后再试"));
    }
    return Ok();
}

QJsonObject TTeacherHomework::ExtendHomework(const TCaller& Caller, const QJsonObject& Request)
{
    TAssignment A;
    if (QJsonObject Refusal = d->OwnAssignment(Caller, Int64Of(Request, Key("assignmentId")), A); !Refusal.isEmpty())
        return Refusal;
    const QDateTime End = StudyTime::Parse(TextOf(Request, Key("endTime")));
    if (!End.isValid())
        return Refuse(ecBadRequest, QStringLiteral("截止时间不正确"));
    // Compared as text, which is right only while StudyTime::Text writes times that sort in time
    // order. An equal time is refused as well, so sending the same extension twice fails the
    // second time.
    if (StudyTime::Text(End) <= A.EndTime)
        return Refuse(ecNotLater, QStringLiteral("延期后的截止时间必须晚于原截止时间"));
    // One statement needs no transaction. With status = 1 in the condition, an assignment removed
    // since the check changes no row and the request fails.
    if (d->Db.Change(QStringLiteral("UPDATE assignments SET end_time = ? WHERE id = ? AND teacher_uid = ? AND status = 1"),
                     {StudyTime::Text(End), A.Id, Caller.User.Uid})
        != 1)
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    QJsonObject R = Ok();
    R.insert(Key("assignmentId"), IdValue(A.Id));
    R.insert(Key("endTime"), StudyTime::Text(End));
    return R;
}

QJsonObject TTeacherHomework::QueryAssignments(const TCaller& Caller, const QJsonObject& Request) const
{
    // teacherId may be left out; when it is sent it must be the caller's own.
    if (Request.contains(Key("teacherId")) && Int64Of(Request, Key("teacherId")) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能查看自己布置的作业"));
    const QString Query = TextOf(Request, Key("queryType"));
    QJsonObject R = Ok();
    if (Query == QLatin1String("single"))
    {
        TAssignment A;
        if (QJsonObject Refusal = d->OwnAssignment(Caller, Int64Of(Request, Key("assignmentId")), A); !Refusal.isEmpty())
            return Refusal;
        R.insert(Key("total"), 1);
        R.insert(Key("items"), QJsonArray{d->Item(A)});
        return R;
    }
    if (Query != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("queryType 应为 list 或 single"));
    // 0, or no class id, means all the caller's assignments; any other id must be a class the
    // caller teaches.
    const qint64 ClassId = Int64Of(Request, Key("classesId"));
    if (ClassId != 0 && !d->Classes.Teaches(Caller.User.Uid, ClassId))
        return Refuse(ecForbidden, QStringLiteral("只能查看自己班级的作业"));
    QList<TAssignment> Rows;
    // Filtered by class before the paging, so that the total and the pages count only matching
    // assignments.
    for (const TAssignment& A :
         d->Homework.OfTeacher(Caller.User.Uid, TAssignmentWindow::All, TClock::Now()))
        if (ClassId == 0 || A.ClassIds.contains(ClassId))
            Rows.append(A);
    // Newest first: by when they were given.
    std::stable_sort(Rows.begin(), Rows.end(), [](const TAssignment& A, const TAssignment& B) {
        // The higher id comes first when two were given at the same time, which fixes their order
        // between pages.
        return A.Created != B.Created ? A.Created > B.Created : A.Id > B.Id;
    });
    QJsonArray Items;
    // Only the rows of the page are turned into JSON, while the total below counts every match:
    // page 3 of 70 rows returns 10 items and total 70.
    for (const TAssignment& A : PageOf(Rows, Request, 30))
        Items.append(d->Item(A));
    R.insert(Key("total"), int(Rows.size()));
    R.insert(Key("items"), Items);
    return R;
}

// Gives one row per class member for a single assignment; other query types go to
// QueryCourseScores unchanged.
QJsonObject TTeacherHomework::QueryHomeworkScores(const TCaller& Caller, const QJsonObject& Request) const
{
    // The statistics forms ("book", "unit", "lesson") are the score page's.
    if (TextOf(Request, Key("queryType")) != QLatin1String("assignment"))
        return QueryCourseScores(d->Context, Caller, Request);
    const qint64 ClassId = Int64Of(Request, Key("classesId"));
    const QJsonArray Ids = Request.value(Key("ids")).toArray();
    if (Ids.size() != 1)
        return Refuse(ecBadRequest, QStringLiteral("请选择一份作业"));
    TAssignment A;
    const qint64 Id = Int64Of(Ids.first().toObject(), Key("id"));
    // A teacher must have given the homework: teaching the class is not enough. Other callers come
    // here as the class's representative and only need the assignment to exist.
    if (Caller.User.Role == 2)
    {
        if (QJsonObject Refusal = d->OwnAssignment(Caller, Id, A); !Refusal.isEmpty())
            return Refusal;
    }
    // The class's representative (the router checked it) sees any homework of the class.
    else if (Id <= 0 || !d->Homework.Find(Id, A))
        return Refuse(ecNoSuchHomework, NoSuchHomework);
    // The route's rule covers the class and not the assignment. This test ties the two together;
    // without it a representative could name their own class and read an assignment given to
    // another.
    if (!A.ClassIds.contains(ClassId))
        return Refuse(ecBadRequest, QStringLiteral("该作业没有布置给这个班级"));
    // The fixed order by uid lets the pages follow one another without gaps or repeats while the
    // membership stays the same.
    const QList<qint64> Members = d->Db.All<qint64>(
        QStringLiteral("SELECT uid FROM class_members WHERE class_id = ? ORDER BY uid"), {ClassId},
        [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    QJsonArray Items;
    // State and BestVoice are worked out anew for each student, so the page size sets how much
    // work a request costs.
    for (const qint64 Student : PageOf(Members, Request, MaxPageSize))
    {
        const THomeworkState S = d->Homework.State(A, Student);
        // The average of each done item's best result.
        double Sum = 0;
        // Items not done, or without a score, are left out and not counted as 0: 90 and 80 with a
        // third item open average 85.
        int Done = 0;
        for (const THomeworkItem& I : S.Items)
            if (I.Done && I.BestScore >= 0)
            {
                Sum += I.BestScore;
                ++Done;
            }
        // With no scored item the average is a plain 0.0, which avoids a division by zero. The
        // last time is filled only once the homework is finished, and the word count, such as
        // "12/20", only for word homework.
        Items.append(QJsonObject{
            {Key("studentId"), IdValue(Student)},
            {Key("avgScore"), Done ? TStudyHomework::Halves(Sum / Done) : 0.0},
            {Key("maxScore"), S.MaxScore},
            {Key("howmuch"), S.ItemsDone},
            {Key("total"), S.Tries},
            {Key("lastTime"), S.Finished ? S.FinishTime : QString()},
            {Key("finishWords"), A.IsWord() ? QStringLiteral("%1/%2").arg(S.WordsPassed).arg(S.WordCount) : QString()},
            {Key("voice"), d->BestVoice(A, Student)}});
    }
    QJsonObject R = Ok();
    // Counts the whole class, not the page, so the client can work out the number of pages.
    R.insert(Key("total"), int(Members.size()));
    R.insert(Key("totalLessons"), int(A.Details.size()));
    R.insert(Key("items"), Items);
    return R;
}

// The rules given here run before the handlers, which then check what a rule cannot know, such as
// who gave an assignment.
void RegisterTeacherHomeworkRequests(TRequestRouter& Router, TServerContext& Context)
{
    // One object serves all five requests. Each handler holds a copy of the shared pointer, so the
    // object lives as long as the router keeps any of them.
    auto M = std::make_shared<TTeacherHomework>(Context);
    using R = TRequestRule;
    // "comboName" echoed, "items" of {"value", "label"}: the caller's books, or a book's
    // units, or a unit's lessons.
    Router.Add(1051, QStringLiteral("QueryComboItems"), R::AnyUser().OwnRecord(Key("uid")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryComboItems(C, Q); });
    // "assignmentId" of the new assignment.
    Router.Add(1017, QStringLiteral("AssignHomework"),
               R::Teacher().OwnRecord(Key("teacherId")).RefusedWith(QStringLiteral("只能以自己的名义布置作业")).Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->AssignHomework(C, Q); });
    // Nothing besides the error keys: the caller's assignments are removed.
    Router.Add(1019, QStringLiteral("RemoveHomework"), R::Teacher().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->RemoveHomework(C, Q); });
    // "assignmentId" and its new "endTime".
    Router.Add(39, QStringLiteral("ExtendHomework"), R::Teacher().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ExtendHomework(C, Q); });
    // "totalLessons" and "items": one row per member of the class; for its teachers and
    // its representative.
    Router.Add(1063, QStringLiteral("QueryHomeworkScores"),
               R::AnyUser()
                   .OwnClass(Key("classesId"), Right::Teaches | Right::DelegateOf)
                   .RefusedWith(QStringLiteral("只能查看自己班级的成绩")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryHomeworkScores(C, Q); });
}
