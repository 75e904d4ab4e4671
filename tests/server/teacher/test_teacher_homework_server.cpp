// The teacher's homework requests through the real vocendo-server with the demo school:
// the book chooser (1051), assigning (1017), removing (1019), extending (39), the teacher's
// forms of 2039 and the results of one homework (1063), with who may ask each.

#include "Clock.h"
#include "DemoServerTest.h"

#include <QDate>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace ServerTestKit;

// In the lesson book each id extends its parent's by a digit: book 1201 has unit 12011, and that
// unit has lesson 120111. Lesson21 is 120121 and so belongs to Unit2, which makes it the wrong
// lesson for Unit1 in the checks below.
constexpr qint64 LessonBook = 1201, WordBook = 1301, OutsideBook = 1401;
constexpr qint64 Unit1 = 12011, Unit2 = 12012, WordUnit1 = 13011, WordUnit2 = 13012;
constexpr qint64 Lesson1 = 120111, Lesson2 = 120112, Lesson21 = 120121;
// Homework the demo school already has, as opposed to what the tests assign themselves.
constexpr qint64 LessonHomework = 701, WordHomework = 702, ExpiredHomework = 44001;

// Counts days forwards from the test clock's today, so Day(-1) is yesterday. It gives the date
// alone, and callers add the time they need.
QString Day(int Offset)
{
    return TClock::Today().addDays(Offset).toString("yyyy-MM-dd");
}

// Collects one number from each row in the reply's order. A row without the key gives 0, and a
// reply without rows an empty list.
QList<qint64> Values(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << V.toObject().value(QLatin1String(Key)).toInteger();
    return Out;
}

// The request helpers are static, so the lambdas in the tests can call As and the others without
// capturing the fixture.
class TeacherHomeworkServer : public TDemoServerTest
{
protected:
    // One request serves every step of the chooser. A userOwn... name takes the user's id and
    // lists books; "Lesson" takes a book's id and lists units, or a unit's id and lists lessons.
    static QJsonObject Combo(const QString& Login, qint64 Uid, const QString& Name, qint64 Parameter)
    {
        return As(Login).Request(Req(1051, Uid, {{"comboName", Name}, {"parameter", Parameter}}));
    }
    // ClassId 0 asks for the homework of all the teacher's classes. With the newest first, an
    // assignment just made is expected on the first page whatever the page size.
    static QJsonObject List(const QString& Login, qint64 Uid, qint64 ClassId, int PageSize = 30)
    {
        return As(Login).Request(Req(2039, Uid, {{"actionType", 2}, {"queryType", "list"}, {"teacherId", Uid},
                                                 {"classesId", ClassId}, {"pageNum", 1}, {"pageSize", PageSize}}));
    }
    // Sends no teacherId: whether the caller may see the assignment is decided from its session.
    static QJsonObject Single(qint64 Id, const QString& Login = "teacher1", qint64 Uid = Teacher1)
    {
        return As(Login).Request(Req(2039, Uid, {{"queryType", "single"}, {"assignmentId", Id}}));
    }
    // The period spans a century so that it excludes nothing; which readings count is then decided
    // by the homework's own window.
    static QJsonObject Scores(qint64 Id, qint64 ClassId = ClassTwo, const QString& Login = "teacher1", qint64 Uid = Teacher1)
    {
        return As(Login).Request(Req(1063, Uid, {{"classesId", ClassId}, {"queryType", "assignment"},
                                                 {"startTime", "2000-01-01 00:00:00"}, {"endTime", "2100-01-01 00:00:00"},
                                                 {"ids", QJsonArray{QJsonObject{{"id", Id}}}}, {"pageNum", 1}, {"pageSize", 9999}}));
    }
    // A valid lesson assignment of unit 1's two lessons to 八年级(2)班; Change edits it.
    static QJsonObject Assignment(const QString& Content)
    {
        // Written in teacher1's name whoever sends it. It runs from today's midnight to the end of
        // the seventh day ahead, and the extension test measures its later and earlier ends
        // against that day 7. Callers pass a Content of their own, which keeps one test's request
        // different from another's.
        return Req(1017, Teacher1,
                   {{"teacherId", Teacher1}, {"content", Content}, {"startTime", Day(0) + " 00:00:00"},
                    {"endTime", Day(7) + " 23:59:59"}, {"assignType", "L"},
                    {"classess", QJsonArray{QJsonObject{{"classesId", ClassTwo}}}},
                    {"lessons", QJsonArray{QJsonObject{{"lessonId", Lesson1}, {"unitId", Unit1}, {"assignType", "U"}},
                                           QJsonObject{{"lessonId", Lesson2}, {"unitId", Unit1}, {"assignType", "U"}}}}});
    }
    // A student without a row gives an empty object, whose numbers read as 0 and texts as empty.
    // Check who has a row before relying on such values.
    static QJsonObject Row(const QJsonObject& Reply, qint64 Student)
    {
        for (const QJsonValue& V : Reply.value("items").toArray())
            if (V.toObject().value("studentId").toInteger() == Student)
                return V.toObject();
        return {};
    }
};

TEST_F(TeacherHomeworkServer, TheChooserWalksTheCallersOwnBooksUnitsAndLessons)
{
    const QJsonObject Lessons = Combo("teacher1", Teacher1, "userOwnLesson", Teacher1);
    ASSERT_EQ(Err(Lessons), 0);
    EXPECT_EQ(Lessons.value("comboName").toString(), "userOwnLesson") << "echoed";
    EXPECT_TRUE(Values(Lessons, "value").contains(LessonBook));
    EXPECT_FALSE(Values(Lessons, "value").contains(WordBook));
    EXPECT_FALSE(Values(Lessons, "value").contains(OutsideBook)) << "outside reading is no homework book";
    // An exact list, not a contains: the word book is the one book this teacher gets here.
    EXPECT_EQ(Values(Combo("teacher1", Teacher1, "userOwnWord", Teacher1), "value"), QList<qint64>{WordBook});

    const QJsonObject Units = Combo("teacher1", Teacher1, "Lesson", LessonBook);
    ASSERT_EQ(Err(Units), 0);
    EXPECT_EQ(Units.value("comboName").toString(), "Lesson");
    // Two units are needed for the order check, which looks at the first two and lets the book
    // have more.
    ASSERT_GE(Values(Units, "value").size(), 2);
    EXPECT_EQ(Values(Units, "value").mid(0, 2), (QList<qint64>{Unit1, Unit2})) << "in book order";
    EXPECT_FALSE(Units.value("items").toArray().first().toObject().value("label").toString().isEmpty());
    // The same list name as before with a unit's id instead of a book's: the id decides whether
    // units or lessons come back.
    EXPECT_EQ(Values(Combo("teacher1", Teacher1, "Lesson", Unit1), "value").mid(0, 2), (QList<qint64>{Lesson1, Lesson2}));

    // Refusals: another user's books, a book the caller does not hold, an unknown id or list.
    EXPECT_EQ(Err(Combo("teacher1", Teacher1, "userOwnLesson", Teacher2)), 403);
    // The book and its unit are both refused, so knowing a unit's id is no way around not holding
    // its book.
    EXPECT_EQ(Err(Combo("teacher3", Teacher3, "Lesson", LessonBook)), 403);
    EXPECT_EQ(Err(Combo("teacher3", Teacher3, "Lesson", Unit1)), 403);
    // An id that exists but is not the caller's gives 403 above; one that does not exist gives
    // 404.
    EXPECT_EQ(Err(Combo("teacher1", Teacher1, "Lesson", 999999)), 404);
    EXPECT_EQ(Err(Combo("teacher1", Teacher1, "noSuchList", 1)), 400);
}

TEST_F(TeacherHomeworkServer, AnAssignmentIsCheckedWhole)
{
    // Each case edits a copy of a valid request in one place, so the error can come from that
    // change alone.
    struct TCase
    {
        const char* What;
        std::function<void(QJsonObject&)> Change;
        int Error;
    };
    // Makes a Change that replaces the lessons. The array is captured by value because the inner
    // lambda is called after A has gone out of scope.
    auto Lessons = [](QJsonArray A) { return [A](QJsonObject& Q) { Q.insert("lessons", A); }; };
    // Reaching for something that is not the caller's, such as a class, a book or a name, gives
    // 403; a request that does not fit together gives 400.
    const TCase Cases[] = {
        {"a class of another teacher",
         [](QJsonObject& Q) { Q.insert("classess", QJsonArray{QJsonObject{{"classesId", OtherSchoolClass}}}); }, 403},
        {"no class", [](QJsonObject& Q) { Q.insert("classess", QJsonArray{}); }, 400},
        {"no lesson", Lessons({}), 400},
        {"a lesson of another unit", Lessons({QJsonObject{{"lessonId", Lesson21}, {"unitId", Unit1}, {"assignType", "L"}}}), 400},
        {"a word unit in lesson homework", Lessons({QJsonObject{{"lessonId", 0}, {"unitId", WordUnit1}, {"assignType", "U"}}}), 400},
        {"its outside reading", Lessons({QJsonObject{{"lessonId", 140111}, {"unitId", 14011}, {"assignType", "L"}}}), 403},
        {"an end before the start", [](QJsonObject& Q) { Q.insert("endTime", Day(-1) + " 23:59:59"); }, 400},
        {"no such kind", [](QJsonObject& Q) { Q.insert("assignType", "X"); }, 400},
        {"in another teacher's name", [](QJsonObject& Q) { Q.insert("teacherId", Teacher2); }, 403},
    };
    // Uses the total and not the number of rows, which would stop growing at the page size and
    // hide a stored assignment.
    const int Before = List("teacher1", Teacher1, 0).value("total").toInt();
    for (const TCase& C : Cases)
    {
        // The case's text becomes the content, so no two requests of the table are the same.
        QJsonObject Q = Assignment(QString::fromUtf8(C.What));
        C.Change(Q);
        EXPECT_EQ(Err(As("teacher1").Request(Q)), C.Error) << C.What;
    }
    EXPECT_EQ(List("teacher1", Teacher1, 0).value("total").toInt(), Before) << "nothing refused was stored";
    EXPECT_EQ(Err(As("student1").Request(Assignment("学生"))), 403) << "teachers only";

    // Word homework: whole word units, lesson 0.
    QJsonObject Word = Assignment("单词");
    Word.insert("assignType", "W");
    // Word homework names whole units: lessonId 0 with assignType "U". The same shape with a word
    // unit is refused above when the homework is of kind "L".
    Word.insert("lessons", QJsonArray{QJsonObject{{"lessonId", 0}, {"unitId", WordUnit1}, {"assignType", "U"}},
                                      QJsonObject{{"lessonId", 0}, {"unitId", WordUnit2}, {"assignType", "U"}}});
    const QJsonObject Made = As("teacher1").Request(Word);
    ASSERT_EQ(Err(Made), 0) << Made.value("errorText").toString().toStdString();
    // The full name is needed because the variable declared here is also called Item and already
    // hides the function in its own initialiser.
    const QJsonObject Item = ::ServerTestKit::Item(Single(Made.value("assignmentId").toInteger()));
    EXPECT_EQ(Item.value("assignType").toString(), "W");
    // One detail for each unit sent; with no lesson behind it, the lesson's name below is empty
    // and not missing from sight.
    EXPECT_EQ(Item.value("assignDetails").toArray().size(), 2);
    EXPECT_EQ(Item.value("assignDetails").toArray().first().toObject().value("lessonName").toString(), "");
}

TEST_F(TeacherHomeworkServer, TheTeachersListsNewestFirstAndTheSingleForm)
{
    // The content holds written-out backslashes and an apostrophe, characters that escaping or a
    // badly built SQL text would alter; it is compared unchanged below.
    const QJsonObject Made = As("teacher1").Request(Assignment("朗读第一单元\\r\\n注意'语调'"));
    ASSERT_EQ(Err(Made), 0) << Made.value("errorText").toString().toStdString();
    const qint64 Id = Made.value("assignmentId").toInteger();

    const QJsonObject All = List("teacher1", Teacher1, 0);
    ASSERT_EQ(Err(All), 0);
    EXPECT_EQ(Values(All, "assignmentId").first(), Id) << "newest first";
    // The teacher's list keeps expired homework, whereas the student's list in the last test
    // leaves it out.
    EXPECT_TRUE(Values(All, "assignmentId").contains(ExpiredHomework));
    // A lower bound, so that assignments made elsewhere in the run do not upset it.
    EXPECT_GE(All.value("total").toInt(), 4);
    const QJsonObject First = ::ServerTestKit::Item(All);
    EXPECT_EQ(First.value("content").toString(), "朗读第一单元\\r\\n注意'语调'");
    EXPECT_EQ(First.value("assignToClass").toArray().first().toObject().value("className").toString(), "八年级(2)班");
    const QJsonArray Details = First.value("assignDetails").toArray();
    ASSERT_EQ(Details.size(), 2);
    // The details keep the order in which the lessons were sent.
    EXPECT_EQ(Details[0].toObject().value("lessonId").toInteger(), Lesson1);
    EXPECT_FALSE(Details[0].toObject().value("bookName").toString().isEmpty());
    EXPECT_FALSE(Details[0].toObject().value("unitName").toString().isEmpty());
    EXPECT_FALSE(Details[0].toObject().value("lessonName").toString().isEmpty());
    EXPECT_EQ(Details[0].toObject().value("assignType").toString(), "U");

    // By class; a page; a class the teacher does not teach; another teacher sees none of it.
    EXPECT_TRUE(Values(List("teacher1", Teacher1, ClassTwo), "assignmentId").contains(Id));
    // EnglishCorner is teacher1's own group, so the request passes and merely lacks this
    // assignment; a class that is not the teacher's is refused two lines below.
    EXPECT_FALSE(Values(List("teacher1", Teacher1, EnglishCorner), "assignmentId").contains(Id));
    EXPECT_EQ(List("teacher1", Teacher1, 0, 2).value("items").toArray().size(), 2);
    EXPECT_EQ(Err(List("teacher1", Teacher1, OtherSchoolClass)), 403);
    EXPECT_FALSE(Values(List("teacher2", Teacher2, 0), "assignmentId").contains(Id));

    EXPECT_EQ(Values(Single(Id), "assignmentId"), QList<qint64>{Id});
    // Someone else's assignment gives 403, one that does not exist gives 1901.
    EXPECT_EQ(Err(Single(Id, "teacher2", Teacher2)), 403);
    EXPECT_EQ(Err(Single(987654321)), 1901);
}

TEST_F(TeacherHomeworkServer, ExtendingTakesOnlyALaterEndOfAnOwnAssignment)
{
    // A refused assignment has no assignmentId and reads as 0, which the next line catches.
    const qint64 Id = As("teacher1").Request(Assignment("延期")).value("assignmentId").toInteger();
    ASSERT_GT(Id, 0);
    auto Extend = [](qint64 Which, const QString& End, const QString& Login = "teacher1", qint64 Uid = Teacher1) {
        return As(Login).Request(Req(39, Uid, {{"assignmentId", Which}, {"endTime", End}}));
    };
    // The very end the assignment already has: the new one must be strictly later, so equal is
    // refused just like the earlier day 3.
    const QJsonObject Same = Extend(Id, Day(7) + " 23:59:59");
    EXPECT_EQ(Err(Same), 3901);
    EXPECT_FALSE(Same.value("errorText").toString().isEmpty()) << "the client shows this text alone";
    EXPECT_EQ(Err(Extend(Id, Day(3) + " 23:59:59")), 3901);
    EXPECT_EQ(Err(Extend(Id, "soon")), 400);
    // Day 10 would be a valid end, as the owner's request below shows, so the refusal is about the
    // caller.
    EXPECT_EQ(Err(Extend(Id, Day(10) + " 23:59:59", "teacher2", Teacher2)), 403);
    const QJsonObject Done = Extend(Id, Day(10) + " 23:59:59");
    ASSERT_EQ(Err(Done), 0);
    // Read back from the stored assignment, because the reply to the extension alone does not show
    // that the end was saved.
    EXPECT_EQ(::ServerTestKit::Item(Single(Id)).value("endTime").toString(), Day(10) + " 23:59:59");
    // A large id never reaches another assignment.
    EXPECT_EQ(Err(Extend(Id + (qint64(1) << 32), Day(20) + " 23:59:59")), 1901);
}

TEST_F(TeacherHomeworkServer, RemovingIsAllOrNothingAndOnlyOwnAssignments)
{
    const qint64 Mine = As("teacher1").Request(Assignment("删除")).value("assignmentId").toInteger();
    ASSERT_GT(Mine, 0);
    // Takes a list so that good and bad ids can be mixed in one request.
    auto Remove = [](QList<qint64> Ids, const QString& Login = "teacher1", qint64 Uid = Teacher1) {
        QJsonArray A;
        for (qint64 Id : Ids)
            A.append(QJsonObject{{"id", Id}});
        return As(Login).Request(Req(1019, Uid, {{"assignments", A}}));
    };
    EXPECT_EQ(Err(Remove({Mine}, "teacher2", Teacher2)), 403);
    // The first id is valid and the second unknown; the check two lines below shows that the valid
    // one was not removed before the refusal.
    EXPECT_EQ(Err(Remove({Mine, 987654321})), 1901);
    EXPECT_EQ(Err(Remove({})), 400);
    EXPECT_EQ(Err(Single(Mine)), 0) << "still there";
    // Comes after the refusals, which need the assignment to exist. From here it is missing from
    // the single form, the list and the results alike.
    ASSERT_EQ(Err(Remove({Mine})), 0);
    EXPECT_EQ(Err(Single(Mine)), 1901);
    EXPECT_FALSE(Values(List("teacher1", Teacher1, 0, 100), "assignmentId").contains(Mine));
    EXPECT_EQ(Err(Scores(Mine)), 1901);
}

TEST_F(TeacherHomeworkServer, TheResultsOfAHomeworkOneRowPerMember)
{
    // The seed: student2 read both lessons of the lesson homework in its window, student1
    // only the first (the second before the window), student3 and student4 nothing.
    const QJsonObject R = Scores(LessonHomework);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    // Counts the items of the homework, the upper limit for howmuch below.
    EXPECT_EQ(R.value("totalLessons").toInt(), 2);
    // A row for every member of the class, including those who read nothing. This also makes sure
    // that the rows picked out below are there.
    EXPECT_EQ(Values(R, "studentId"), (QList<qint64>{Student1, Student2, Student3, 30004}));
    // Three members for three states: everything done, one lesson of two, and nothing.
    const QJsonObject Done = Row(R, Student2), Half = Row(R, Student1), None = Row(R, Student3);
    EXPECT_EQ(Done.value("howmuch").toInt(), 2);
    EXPECT_FALSE(Done.value("lastTime").toString().isEmpty());
    EXPECT_EQ(Done.value("maxScore").toDouble(), 81);
    EXPECT_EQ(Done.value("avgScore").toDouble(), 79.5) << "the mean of each lesson's best (78, 81)";
    EXPECT_EQ(Done.value("finishWords").toString(), "") << "lesson homework";
    // howmuch counts lessons done and total counts readings: student1 read one lesson twice, so it
    // has 1 here and 2 below.
    EXPECT_EQ(Half.value("howmuch").toInt(), 1);
    EXPECT_EQ(Half.value("lastTime").toString(), "") << "empty until the last item is done";
    EXPECT_EQ(Half.value("maxScore").toDouble(), 86);
    EXPECT_EQ(Half.value("total").toInt(), 2) << "its two readings in the window";
    EXPECT_EQ(None.value("howmuch").toInt(), 0);
    EXPECT_EQ(None.value("total").toInt(), 0);
    EXPECT_EQ(None.value("voice").toString(), "");

    // A shared recording: the key of the best one in the window.
    {
        // A connection under its own name to the running server's database file. The block around
        // it matters: Qt wants the database and query objects gone before removeDatabase is called
        // for that name.
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "results");
        Db.setDatabaseName(Temp->filePath("data") + "/vocendo.db");
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        // Prepared once and run three times; the values must be bound in the order of the marks:
        // key, student, lesson, score.
        ASSERT_TRUE(Q.prepare("UPDATE study_results SET voice_key = ? WHERE uid = ? AND lesson_id = ? AND score = ?"));
        // The score helps to pick the row, as a lesson may have several readings. 78, 81 and 65.5
        // are exact in binary, so comparing them with = in SQL holds.
        for (const auto& [Key, Score] : {std::pair<const char*, double>{"goodVoice/30002/a.mp3", 78},
                                         {"goodVoice/30002/b.mp3", 81}, {"goodVoice/30002/old.mp3", 65.5}})
        {
            Q.addBindValue(QString::fromLatin1(Key));
            Q.addBindValue(Student2);
            // a.mp3 with 78 goes to Lesson1; b.mp3 with 81 and old.mp3 with 65.5 both go to
            // Lesson2, one in the window and one before it.
            Q.addBindValue(QString::fromLatin1(Key).endsWith("old.mp3") ? Lesson2 : (Score == 78 ? Lesson1 : Lesson2));
            Q.addBindValue(Score);
            ASSERT_TRUE(Q.exec());
        }
        Db.close();
    }
    // Stands after the block, when Db and Q have been destroyed.
    QSqlDatabase::removeDatabase("results");
    EXPECT_EQ(Row(Scores(LessonHomework), Student2).value("voice").toString(), "goodVoice/30002/b.mp3")
        << "the best in the window; the one before it does not count";

    // Word homework: the words passed of the words of its unit.
    const QJsonObject Word = Row(Scores(WordHomework), Student2);
    // The text has the form passed/all; only the slash is checked, not the two numbers.
    EXPECT_TRUE(Word.value("finishWords").toString().contains('/')) << Word.value("finishWords").toString().toStdString();
    // A word unit counts as one item however many words it has.
    EXPECT_EQ(Scores(WordHomework).value("totalLessons").toInt(), 1);

    // Refusals: a class the homework was not given to, a class the caller does not teach,
    // another teacher's homework, a form the score page owns.
    EXPECT_EQ(Err(Scores(LessonHomework, EnglishCorner)), 400);
    // Here the class itself is out of reach, so the answer is 403; the line above names a group
    // that is teacher1's own but was not given this homework, which is a 400.
    EXPECT_EQ(Err(Scores(LessonHomework, OtherSchoolClass)), 403);
    EXPECT_EQ(Err(Scores(LessonHomework, ClassThree, "teacher2", Teacher2)), 403);
    EXPECT_EQ(Err(As("teacher1").Request(Req(1063, Teacher1, {{"classesId", ClassTwo}, {"queryType", "book"},
                                                               {"ids", QJsonArray{QJsonObject{{"id", LessonBook}}}}}))),
              400);
}

TEST_F(TeacherHomeworkServer, AStudentsHomeListStaysItsOwnForm)
{
    // The student's form sends neither actionType nor teacherId and filters by kind, so the same
    // 2039 has to answer both callers.
    const QJsonObject R = As("student1").Request(Req(2039, Student1, {{"queryType", "list"}, {"assignType", "L"}, {"pageNum", 1}, {"pageSize", 10}}));
    ASSERT_EQ(Err(R), 0);
    EXPECT_TRUE(Values(R, "assignmentId").contains(LessonHomework));
    EXPECT_FALSE(Values(R, "assignmentId").contains(ExpiredHomework)) << "expired homework is not current";
}
} // namespace
