// The homework rule (StudyHomework.h) over a database of its own: a small school, one
// text book and one word book, lesson and word homework with a fixed window, and results
// placed at the window's edges. Seeded through the study seed, as the server seeds it.

#include "ClassStore.h"
#include "Clock.h"
#include "ServerDatabase.h"
#include "StudyHomework.h"
#include "StudySeed.h"
#include "StudyTables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Two students in class 10 (and one, 103, in class 11), one teacher.
constexpr qint64 Ann = 101, Ben = 102, Cat = 103, Teacher = 201;
// Lesson1 and Lesson2 are the two lessons of unit 5010 that homework 900 names. OtherLesson is in
// the same book but in unit 5020 and in no homework, so a result on it shows that the rule goes by
// lesson and not by book.
constexpr qint64 Lesson1 = 50101, Lesson2 = 50102, OtherLesson = 50201;
constexpr qint64 WordUnit = 6001;
constexpr qint64 Word1 = 600101, Word2 = 600102, Word3 = 600103;
// Both ends belong to the window: the lesson test puts a result on each of these two seconds,
// which counts, and one a second outside each, which does not.
const QString Start = "2024-03-01 08:00:00", End = "2024-03-10 23:59:59";

// One row for the seed's results list. In these tests PointCase 5 is a whole-text reading, 7 a
// repeat, 2 goes with a sentence id and 3 with a word unit. What Object refers to depends on Type
// and PointCase, so one number can stand for a lesson or for a material.
QJsonObject Result(qint64 Id, qint64 Uid, const char* Type, int PointCase, qint64 Object, double Score, const QString& At)
{
    return {{"id", Id},           {"uid", Uid},         {"achiveType", Type}, {"pointCaseType", PointCase},
            {"objectId", Object}, {"score", Score},     {"created", At}};
}

QJsonObject WordScore(qint64 Id, qint64 Uid, qint64 Word, double Score, const QString& At)
{
    return {{"id", Id}, {"uid", Uid}, {"wordsId", Word}, {"score", Score}, {"created", At}};
}

// googletest builds a new object of this class for each test, so a test starts with its own folder
// and database and only the catalogue in it. It then calls Seed for its results and reads them
// back through TStudyHomework.
class StudyHomework : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assert that fails in SetUp makes googletest skip the test body, so no test runs
        // on a half-built school.
        ASSERT_TRUE(Temp.isValid());
        QString Error;
        ASSERT_TRUE(Db.Open(Temp.filePath("study.db"), &Error)) << Error.toStdString();
        // The store works on the same database the homework rule reads later, so the classes and
        // members outlive this local object. The tables have to exist before the first class or
        // seed row goes in.
        TClassStore Classes(Db);
        ASSERT_TRUE(Classes.CreateTables(&Error)) << Error.toStdString();
        ASSERT_TRUE(StudyTables::Create(Db, &Error)) << Error.toStdString();
        ASSERT_TRUE(Classes.AddClassIfMissing({10, 1, "十班", Teacher, 0, 8, 1, 1}, &Error));
        ASSERT_TRUE(Classes.AddClassIfMissing({11, 1, "十一班", Teacher, 0, 8, 1, 1}, &Error));
        for (const qint64 Uid : {Ann, Ben})
            ASSERT_TRUE(Classes.AddMemberIfMissing(10, Uid, false, &Error));
        ASSERT_TRUE(Classes.AddMemberIfMissing(11, Cat, false, &Error));
        ASSERT_TRUE(Seed(Catalogue()));
    }

    // Both homeworks go to class 10 with the same window: 900 names two lessons of unit 5010, 901
    // names a whole word unit and therefore has lessonId 0. There are no results here, so nothing
    // is done until a test seeds some.
    static QJsonObject Catalogue()
    {
        return QJsonObject{
            {"books", QJsonArray{QJsonObject{{"id", 501}, {"title", "Text"}, {"courseType", "L"}, {"packageKey", "package/t.7z"}},
                                 QJsonObject{{"id", 600}, {"title", "Words"}, {"courseType", "W"}, {"packageKey", "package/word.7z"}}}},
            {"units", QJsonArray{QJsonObject{{"id", 5010}, {"bookId", 501}, {"orderId", 1}},
                                 QJsonObject{{"id", 5020}, {"bookId", 501}, {"orderId", 2}},
                                 QJsonObject{{"id", WordUnit}, {"bookId", 600}, {"orderId", 1}}}},
            {"lessons", QJsonArray{QJsonObject{{"id", Lesson1}, {"unitId", 5010}, {"orderId", 1}},
                                   QJsonObject{{"id", Lesson2}, {"unitId", 5010}, {"orderId", 2}},
                                   QJsonObject{{"id", OtherLesson}, {"unitId", 5020}, {"orderId", 1}}}},
            {"sentences", QJsonArray{QJsonObject{{"id", 5010101}, {"lessonId", Lesson1}}}},
            {"words", QJsonArray{QJsonObject{{"id", Word1}, {"unitId", WordUnit}, {"content", "red"}, {"orderId", 1}},
                                 QJsonObject{{"id", Word2}, {"unitId", WordUnit}, {"content", "blue"}, {"orderId", 2}},
                                 QJsonObject{{"id", Word3}, {"unitId", WordUnit}, {"content", "green"}, {"orderId", 3}}}},
            {"assignments",
             QJsonArray{QJsonObject{{"id", 900}, {"teacherUid", Teacher}, {"assignType", "L"}, {"start", Start}, {"end", End},
                                    {"classes", QJsonArray{10}},
                                    {"details", QJsonArray{QJsonObject{{"id", 9001}, {"unitId", 5010}, {"lessonId", Lesson1}},
                                                           QJsonObject{{"id", 9002}, {"unitId", 5010}, {"lessonId", Lesson2}}}}},
                        QJsonObject{{"id", 901}, {"teacherUid", Teacher}, {"assignType", "W"}, {"start", Start}, {"end", End},
                                    {"classes", QJsonArray{10}},
                                    {"details", QJsonArray{QJsonObject{{"id", 9011}, {"unitId", WordUnit}, {"lessonId", 0}}}}}}}};
    }

    // The counter goes up before it is used, so SetUp writes seed1 and a test's first call seed2.
    // Each load then finds a single rows.json with just the new rows.
    bool Seed(const QJsonObject& Rows)
    {
        const QString Folder = Temp.filePath(QString("seed%1").arg(++Seeds));
        QDir().mkpath(Folder);
        QFile F(Folder + "/rows.json");
        if (!F.open(QIODevice::WriteOnly) || F.write(QJsonDocument(Rows).toJson()) < 0)
            return false;
        // Closing flushes the buffered bytes. AddFolder is given only the path, so anything still
        // in the buffer would be absent from what it reads.
        F.close();
        QString Error;
        const bool Ok = StudySeed::AddFolder(Db, Folder, &Error);
        // A fatal assert cannot stand in a function that returns a value, so the reason is
        // reported here and the result is returned for the caller's ASSERT_TRUE to stop on.
        EXPECT_TRUE(Ok) << Error.toStdString();
        return Ok;
    }

    // Reads the homework afresh from the database. The copy does not follow later changes to the
    // row, so a test that alters the assignment has to call this again. If the id is not found,
    // the failure is recorded and the test goes on.
    TAssignment Assignment(qint64 Id)
    {
        TAssignment A;
        EXPECT_TRUE(TStudyHomework(Db).Find(Id, A));
        return A;
    }

    // Members are destroyed in reverse order, so with Temp declared first the database object goes
    // before the folder that holds its file is removed.
    QTemporaryDir Temp;
    TServerDatabase Db;
    int Seeds = 0;
};

TEST_F(StudyHomework, ALessonIsDoneByAReadingOrRepeatOfItInsideTheWindow)
{
    // Ann: lesson 1 read at the very start of the window, lesson 2 repeated at its very
    // end. Ben: the same lessons a second outside the window, a sentence of lesson 1 and
    // a material result with lesson 1's number inside it: nothing counts.
    ASSERT_TRUE(Seed({{"materials", QJsonArray{QJsonObject{{"id", Lesson1}, {"teacherUid", Teacher}, {"title", "m"}}}},
                      {"results", QJsonArray{Result(1, Ann, "L", 5, Lesson1, 70, Start),
                                             Result(2, Ann, "L", 7, Lesson2, 90, End),
                                             Result(3, Ann, "L", 5, OtherLesson, 99, "2024-03-05 10:00:00"),
                                             Result(4, Ben, "L", 5, Lesson1, 80, "2024-03-01 07:59:59"),
                                             Result(5, Ben, "L", 7, Lesson2, 80, "2024-03-11 00:00:00"),
                                             Result(6, Ben, "L", 2, 5010101, 95, "2024-03-05 10:00:00"),
                                             Result(7, Ben, "S", 5, Lesson1, 95, "2024-03-05 10:00:00")}}}));
    const TStudyHomework Homework(Db);
    const TAssignment A = Assignment(900);
    ASSERT_EQ(A.Details.size(), 2);
    EXPECT_EQ(A.ClassIds, QList<qint64>{10});

    // Results 1 and 2 count and give (70 + 90) / 2 = 80 with 90 as the best. Had result 3 on
    // OtherLesson counted, there would be three tries, a mean of about 86.3 and a best of 99.
    const THomeworkState S = Homework.State(A, Ann);
    EXPECT_TRUE(S.Finished);
    EXPECT_EQ(S.ItemsDone, 2);
    EXPECT_EQ(S.ItemCount, 2);
    EXPECT_EQ(S.FinishTime, End) << "the last item was done at the window's end";
    EXPECT_EQ(S.Tries, 2) << "a result on a lesson the homework does not name does not count";
    EXPECT_EQ(S.AvgScore, 80);
    EXPECT_EQ(S.MaxScore, 90);
    EXPECT_EQ(S.Items[0].DoneAt, Start);

    // Results 4 and 5 fail on their time, result 6 on its object and result 7 on its type. Result
    // 7 lies inside the window with the number 50101, so a match by object id alone would finish
    // lesson 1.
    const THomeworkState Late = Homework.State(A, Ben);
    EXPECT_FALSE(Late.Finished);
    EXPECT_EQ(Late.ItemsDone, 0);
    EXPECT_EQ(Late.Tries, 0);
    EXPECT_TRUE(Late.FinishTime.isEmpty());
    EXPECT_EQ(Homework.BestLessonScore(A, Ben, Lesson1), -1);
    EXPECT_EQ(Homework.BestLessonScore(A, Ann, Lesson1), 70);
    // State takes kinds 5 and 7 alike for finishing an item, but BestLessonScore takes kind 5
    // only, so lesson 2 is done and still gives -1, the value for no reading.
    EXPECT_EQ(Homework.BestLessonScore(A, Ann, Lesson2), -1) << "a repeat is not a whole-text reading";
}

TEST_F(StudyHomework, AWordUnitIsDoneWhenEveryWordHasSixtyInsideTheWindow)
{
    // Ann passes two words, then the third on a second try; Ben's third word stays at
    // 59.5, and one of his passes is before the window.
    ASSERT_TRUE(Seed({{"wordScores", QJsonArray{WordScore(1, Ann, Word1, 60, "2024-03-02 10:00:00"),
                                                WordScore(2, Ann, Word2, 75, "2024-03-02 10:01:00"),
                                                WordScore(3, Ann, Word3, 40, "2024-03-02 10:02:00"),
                                                WordScore(4, Ann, Word3, 61, "2024-03-04 09:00:00"),
                                                WordScore(5, Ben, Word1, 90, "2024-02-28 10:00:00"),
                                                WordScore(6, Ben, Word2, 90, "2024-03-03 10:00:00"),
                                                WordScore(7, Ben, Word3, 59.5, "2024-03-03 10:01:00")}},
                      {"results", QJsonArray{Result(10, Ann, "W", 3, WordUnit, 58.5, "2024-03-02 10:05:00"),
                                             Result(11, Ann, "W", 3, WordUnit, 72, "2024-03-04 09:05:00")}}}));
    const TStudyHomework Homework(Db);
    const TAssignment A = Assignment(901);
    ASSERT_TRUE(A.IsWord());

    const THomeworkState S = Homework.State(A, Ann);
    ASSERT_EQ(S.Items.size(), 1);
    EXPECT_TRUE(S.Finished);
    // One good try is enough: Word3 had 40 and then 61, and the failed first try does not hold it
    // back.
    EXPECT_EQ(S.Items[0].WordsPassed, 3);
    EXPECT_EQ(S.WordCount, 3);
    EXPECT_TRUE(S.Items[0].UnpassedWords.isEmpty());
    // The finish is at 09:00:00, when Word3 reached 61, and not at 09:05:00, when the unit's last
    // W result was made.
    EXPECT_EQ(S.FinishTime, "2024-03-04 09:00:00") << "done when the last word passed";
    EXPECT_EQ(S.Items[0].BestScore, 72) << "scored by the unit's best W result";
    EXPECT_EQ(S.Tries, 2);
    EXPECT_EQ(S.AvgScore, 65.5) << "(58.5 + 72) / 2 = 65.25, in halves";

    // The underscore keeps the constant Ben reachable: a variable named Ben would already hide it
    // inside its own initialiser.
    const THomeworkState Ben_ = Homework.State(A, Ben);
    EXPECT_FALSE(Ben_.Finished);
    // Only Word2 passes. Word1's 90 was earned before the window opened, and Word3's 59.5 is
    // compared as it is and not rounded up to 60.
    EXPECT_EQ(Ben_.WordsPassed, 1);
    EXPECT_EQ(Ben_.Items[0].UnpassedWords, (QList<qint64>{Word1, Word3})) << "in book order";
    EXPECT_EQ(Ben_.Items[0].BestScore, -1);
}

TEST_F(StudyHomework, WhoIsAssignedWhichWindowAndAMovedEnd)
{
    ASSERT_TRUE(Seed({{"results", QJsonArray{Result(20, Ann, "L", 5, Lesson1, 77, "2024-03-12 09:00:00"),
                                             Result(21, Ann, "L", 5, Lesson2, 81, "2024-03-12 09:30:00")}}}));
    TStudyHomework Homework(Db);
    // The moment is passed in rather than read from the clock, so the outcome does not depend on
    // the day the tests run. After is exactly one second past End.
    const QDateTime During = QDateTime::fromString("2024-03-05 12:00:00", "yyyy-MM-dd HH:mm:ss");
    const QDateTime After = QDateTime::fromString("2024-03-11 00:00:00", "yyyy-MM-dd HH:mm:ss");
    const QDateTime Before = QDateTime::fromString("2024-02-01 00:00:00", "yyyy-MM-dd HH:mm:ss");

    // Book 0 means no filter by book. The ids are compared in order, 901 before 900. Started takes
    // in what has ended, Current leaves it out, and All lists homework that has not begun as well.
    const struct
    {
        const char* Why;
        qint64 Student;
        TAssignmentWindow Window;
        QDateTime Now;
        qint64 Book;
        QList<qint64> Ids;
    } Cases[] = {
        {"current, both", Ann, TAssignmentWindow::Current, During, 0, {901, 900}},
        {"current, the text book only", Ann, TAssignmentWindow::Current, During, 501, {900}},
        {"current, the word book only", Ben, TAssignmentWindow::Current, During, 600, {901}},
        {"a student of another class", Cat, TAssignmentWindow::All, During, 0, {}},
        {"not started yet", Ann, TAssignmentWindow::Current, Before, 0, {}},
        {"not started yet, all", Ann, TAssignmentWindow::All, Before, 0, {901, 900}},
        {"ended", Ann, TAssignmentWindow::Ended, After, 0, {901, 900}},
        {"ended is not current", Ann, TAssignmentWindow::Current, After, 0, {}},
        {"started covers ended", Ann, TAssignmentWindow::Started, After, 0, {901, 900}},
    };
    for (const auto& Case : Cases)
    {
        QList<qint64> Ids;
        for (const TAssignment& A : Homework.OfStudent(Case.Student, Case.Window, Case.Now, Case.Book))
            Ids << A.Id;
        EXPECT_EQ(Ids, Case.Ids) << Case.Why;
    }
    EXPECT_EQ(Homework.OfTeacher(Teacher, TAssignmentWindow::All, During).size(), 2);
    EXPECT_TRUE(Homework.OfTeacher(Ann, TAssignmentWindow::All, During).isEmpty());
    TAssignment A = Assignment(900);
    EXPECT_TRUE(Homework.IsAssignee(A, Ben));
    EXPECT_FALSE(Homework.IsAssignee(A, Cat));
    EXPECT_EQ(Homework.Assignees(A), (QList<qint64>{Ann, Ben}));

    // Results two days late count once the teacher moves the end (request 39).
    EXPECT_FALSE(Homework.State(A, Ann).Finished);
    ASSERT_EQ(Db.Change("UPDATE assignments SET end_time = ? WHERE id = 900", {"2024-03-13 23:59:59"}), 1);
    // A was filled before the update and still carries the old end, so it is read again. The new
    // end of 13 March takes in both readings of 12 March.
    A = Assignment(900);
    EXPECT_TRUE(Homework.State(A, Ann).Finished);
    EXPECT_EQ(Homework.State(A, Ann).FinishTime, "2024-03-12 09:30:00");

    // A removed assignment is gone for every reader.
    ASSERT_EQ(Db.Change("UPDATE assignments SET status = 0 WHERE id = 900", {}), 1);
    EXPECT_FALSE(Homework.Find(900, A));
    // Status 0 hides the row without deleting it, and the word homework 901 is what stays on Ann's
    // list.
    EXPECT_EQ(Homework.OfStudent(Ann, TAssignmentWindow::All, During).size(), 1);
}

// Halves is static and needs no database, so this is a plain TEST. googletest does not let TEST
// and TEST_F share a suite name, hence a name of its own.
TEST(StudyHomeworkScores, HalvesRoundAsTheClientShowsScores)
{
    // A quarter is the tipping point and goes up: 84.24 falls to 84, 84.25 rises to 84.5, 84.74
    // falls to 84.5 and 84.75 rises to 85. Halves are exact in binary, so EXPECT_EQ on doubles is
    // enough.
    const struct
    {
        double In, Out;
    } Cases[] = {{84.24, 84}, {84.25, 84.5}, {84.74, 84.5}, {84.75, 85}, {69.8125, 70}, {0, 0}, {100, 100}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TStudyHomework::Halves(Case.In), Case.Out) << Case.In;
}

TEST_F(StudyHomework, SeedTimesAreRelativeToTheDayOfSeedingOrAbsolute)
{
    const QString Today = TClock::Today().toString("yyyy-MM-dd");
    EXPECT_EQ(StudySeed::SeedTime("today 08:00:00"), Today + " 08:00:00");
    EXPECT_EQ(StudySeed::SeedTime("today-6 08:00:00"), TClock::Today().addDays(-6).toString("yyyy-MM-dd") + " 08:00:00");
    EXPECT_EQ(StudySeed::SeedTime("today+8 23:59:59"), TClock::Today().addDays(8).toString("yyyy-MM-dd") + " 23:59:59");
    EXPECT_EQ(StudySeed::SeedTime("2024-03-01 08:00:00"), "2024-03-01 08:00:00");
    // An empty string means the text was not accepted. Day and time are both required, so
    // "today-6" and "2024-03-01" fail, and both must exist, so 25:00:00 and 30 February fail too.
    for (const char* Bad : {"", "yesterday 08:00:00", "today-6", "2024-03-01", "today-6 25:00:00", "2024-02-30 08:00:00"})
        EXPECT_TRUE(StudySeed::SeedTime(Bad).isEmpty()) << Bad;

    // A malformed seed stops with the file and the reason, and adds nothing.
    const QString Folder = Temp.filePath("bad");
    QDir().mkpath(Folder);
    QFile F(Folder + "/rows.json");
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    // The book is in order and comes before the broken row, result 30 with point case 4. If rows
    // were stored one by one, book 777 would be left behind.
    F.write(R"({"books": [{"id": 777, "title": "B", "courseType": "L", "packageKey": "package/b.7z"}],
               "results": [{"id": 30, "uid": 101, "achiveType": "L", "pointCaseType": 4, "objectId": 50101,
                            "score": 80, "created": "today 08:00:00"}]})");
    F.close();
    QString Error;
    EXPECT_FALSE(StudySeed::AddFolder(Db, Folder, &Error));
    EXPECT_TRUE(Error.contains("rows.json") && Error.contains("result 30")) << Error.toStdString();
    EXPECT_FALSE(Db.Exists("SELECT 1 FROM books WHERE id = 777", {})) << "the file's rows go together or not at all";
}
}
