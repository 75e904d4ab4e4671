// The teacher's statistics (1057, 1157, with the login history they read), announcements
// (1011, 1013, 2063) and materials (1021, 1023, the teacher's 2021 "list") through the
// real vocendo-server with the demo school, with who may ask each.

#include "Clock.h"
#include "DemoServerTest.h"
#include "RawHttp.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonDocument>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace
{
using namespace ServerTestKit;

// Gives a date Offset days from the clock's today in the form the requests take: Day(0) is today,
// Day(-30) thirty days ago. Callers append the time of day themselves.
QString Day(int Offset)
{
    return TClock::Today().addDays(Offset).toString("yyyy-MM-dd");
}

// Walks the reply's items in order and returns the first one whose Key equals Value. The
// comparison is between JSON values, so a numeric id has to be given as a number and a login as a
// string. With no match the result is an empty object, which is why the tests call isEmpty() on it
// to prove that a row is absent.
QJsonObject RowOf(const QJsonObject& Reply, const char* Key, const QJsonValue& Value)
{
    for (const QJsonValue& V : Reply.value("items").toArray())
        if (V.toObject().value(QLatin1String(Key)) == Value)
            return V.toObject();
    return {};
}

// The form post of reply 12: its fields, then the file. The HTTP status.
int Upload(quint16 HttpPort, const QJsonObject& Reply12, const QByteArray& Bytes)
{
    // The multipart body is written by hand with the boundary "B": each part opens with --B and a
    // blank line separates its headers from its content. It has to be complete before the request
    // line is put together, because Content-Length is taken from its size.
    QByteArray Body;
    const QJsonObject Fields = Reply12.value("fields").toObject();
    for (auto It = Fields.begin(); It != Fields.end(); ++It)
        Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n"
            + It.value().toString().toUtf8() + "\r\n";
    Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
            "Content-Type: audio/mpeg\r\n\r\n" + Bytes + "\r\n--B--\r\n";
    // Just the path of uploadurl is used; the request goes to HttpPort on whatever host the URL
    // names.
    const QByteArray Answer = Exchange(HttpPort, "POST " + QUrl(Reply12.value("uploadurl").toString()).path().toUtf8()
                                                     + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                       "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                                                     + QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
    // In a status line such as "HTTP/1.1 204 No Content" the version takes characters 0 to 7 and a
    // space follows, so the code is the three characters from 9. An empty answer gives 0.
    return Answer.mid(9, 3).toInt();
}

class TeacherNoticesServer : public TDemoServerTest
{
protected:
    // Statements on the server's database beside the running server.
    static void Sql(const QStringList& Statements)
    {
        {
            // The connection has a name of its own, so it does not replace the default one. The
            // inner block makes Db and each query go out of scope before removeDatabase, which Qt
            // requires: removing a connection still in use leaves those objects invalid.
            QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "direct");
            Db.setDatabaseName(Temp->filePath("data") + "/vocendo.db");
            ASSERT_TRUE(Db.open());
            for (const QString& S : Statements)
            {
                QSqlQuery Q(Db);
                // ASSERT_TRUE returns from this function alone, so a failed statement marks the
                // test as failed and skips the later statements, but the calling test runs on.
                ASSERT_TRUE(Q.exec(S)) << S.toStdString();
            }
            Db.close();
        }
        QSqlDatabase::removeDatabase("direct");
    }
    // Asks 1057 for whole days: From starts at 00:00:00 and To runs to 23:59:59, so both days are
    // inside. The page size of 9999 brings the class in one page. Login picks the session and Uid
    // the id sent in the request, so a caller who changes one has to change the other.
    static QJsonObject Count(const QString& From, const QString& To, qint64 ClassId = ClassTwo,
                             const QString& Login = "teacher1", qint64 Uid = Teacher1)
    {
        return As(Login).Request(Req(1057, Uid, {{"classesId", ClassId}, {"startTime", From + " 00:00:00"},
                                                 {"endTime", To + " 23:59:59"}, {"pageNum", 1}, {"pageSize", 9999}}));
    }
    // The same whole-day window as Count, for 1157, which is sent without paging and from
    // teacher1's session in every case.
    static QJsonObject Detail(const QString& From, const QString& To, qint64 ClassId = ClassTwo)
    {
        return As("teacher1").Request(Req(1157, Teacher1, {{"classesId", ClassId}, {"startTime", From + " 00:00:00"},
                                                           {"endTime", To + " 23:59:59"}}));
    }
    // Fetches the first page of the announcements that this login may see. A PageSize of 1 is how
    // a test checks which one comes first.
    static QJsonObject Messages(const QString& Login, qint64 Uid, int PageSize = 30)
    {
        return As(Login).Request(Req(2063, Uid, {{"queryType", "list"}, {"pageNum", 1}, {"pageSize", PageSize}}));
    }
};
} // namespace

// Writes logins and results straight into the database, then reads the same rows through 1057,
// 1157 and 1063. The expected numbers all follow from the rows inserted below, so changing one row
// shifts figures in several of the three reports.
TEST_F(TeacherNoticesServer, StudyCountAndDetailOverTheWindow)
{
    // Far back, so the demo seed's own rows do not mix in: a window of two days.
    const QString D1 = TClock::Today().addYears(-3).toString("yyyy-MM-dd");
    const QString D2 = TClock::Today().addYears(-3).addDays(1).toString("yyyy-MM-dd");
    // Before, D1 and D2 are three consecutive days. The window is D1 to D2, and Before holds what
    // must be left out or cut.
    const QString Before = TClock::Today().addYears(-3).addDays(-1).toString("yyyy-MM-dd");
    // Chained arg() calls fill the lowest remaining marker first, so the arguments below follow
    // the column order: uid, type, case type, object, unit, lesson, score. The last call fills
    // created and digest together. The book is fixed at 1201, which the book totals further down
    // rely on.
    const QString Result = QStringLiteral(
        "INSERT INTO study_results(uid, achive_type, point_case_type, object_id, book_id, unit_id, lesson_id, score,"
        " created, digest) VALUES(%1, '%2', %3, %4, 1201, %5, %6, %7, '%8', '%9')");
    Sql({QStringLiteral("INSERT INTO login_history(uid, started, last_seen) VALUES(%1, '%2 10:00:00', '%2 11:00:00')")
             .arg(Student1).arg(D1),
         // Straddles the window's start: the half inside counts.
         QStringLiteral("INSERT INTO login_history(uid, started, last_seen) VALUES(%1, '%2 23:30:00', '%3 00:30:00')")
             .arg(Student1).arg(Before, D1),
         Result.arg(Student1).arg("L").arg(5).arg(120111).arg(12011).arg(120111).arg(80).arg(D1 + " 09:00:00", "s1a"),
         Result.arg(Student1).arg("L").arg(5).arg(120111).arg(12011).arg(120111).arg(91).arg(D2 + " 09:00:00", "s1b"),
         Result.arg(Student1).arg("L").arg(7).arg(120112).arg(12011).arg(120112).arg(70).arg(D2 + " 10:00:00", "s1c"),
         Result.arg(Student1).arg("W").arg(3).arg(13011).arg(13011).arg(0).arg(60).arg(D2 + " 11:00:00", "s1d"),
         Result.arg(Student1).arg("L").arg(5).arg(120111).arg(12011).arg(120111).arg(10).arg(Before + " 09:00:00", "s1e"),
         Result.arg(Student2).arg("L").arg(5).arg(120111).arg(12011).arg(120111).arg(66).arg(D1 + " 09:00:00", "s2a")});

    const QJsonObject R = Count(D1, D2);
    ASSERT_EQ(Err(R), 0) << QJsonDocument(R).toJson().toStdString();
    EXPECT_EQ(R.value("items").toArray().size(), 4) << "one row per member of the class";
    const QJsonObject S1 = RowOf(R, "recognizeCode", "student1");
    // The login on D1 from 10:00 to 11:00 gives 3600 seconds. The one from 23:30 to 00:30 gives
    // just the 1800 seconds after midnight, because its first half lies on the day before the
    // window.
    EXPECT_EQ(S1.value("totalTime").toInteger(), 3600 + 1800);
    // Results are counted, not different lessons: 120111 twice, 120112 once and the word unit
    // once. The result dated Before is outside the window.
    EXPECT_EQ(S1.value("totalLesson").toInt(), 4);
    EXPECT_DOUBLE_EQ(S1.value("avgScore").toDouble(), 75.5);
    EXPECT_FALSE(S1.value("trueName").toString().isEmpty());
    // A member with nothing in the window still has a row, with zeros in it.
    const QJsonObject S3 = RowOf(R, "recognizeCode", "student3");
    EXPECT_EQ(S3.value("totalLesson").toInt(), 0);
    EXPECT_EQ(S3.value("totalTime").toInteger(), 0);

    const QJsonObject D = Detail(D1, D2);
    ASSERT_EQ(Err(D), 0);
    QList<QJsonObject> Mine;
    for (const QJsonValue& V : D.value("items").toArray())
        if (V.toObject().value("studentId").toInteger() == Student1)
            Mine << V.toObject();
    // The detail has one row per lesson or word unit, so the four results fold into three rows:
    // the two of lesson 120111 share one.
    ASSERT_EQ(Mine.size(), 3) << "two lessons and a word unit";
    for (const QJsonObject& O : Mine)
        if (O.value("lessonid").toInteger() == 120111)
        {
            // Here howmuch is the number of results behind the row, 80 and 91. Their average is
            // (80 + 91) / 2 = 85.5 and the best is 91.
            EXPECT_EQ(O.value("howmuch").toInt(), 2);
            EXPECT_DOUBLE_EQ(O.value("avgscore").toDouble(), 85.5);
            EXPECT_DOUBLE_EQ(O.value("maxscore").toDouble(), 91);
            EXPECT_FALSE(O.value("bookname").toString().isEmpty());
        }
    // A word unit has no lesson, so its row carries lessonid 0; exactly one row may do so.
    EXPECT_EQ(std::count_if(Mine.begin(), Mine.end(), [](const QJsonObject& O) { return O.value("lessonid").toInteger() == 0; }), 1);

    // The score page's forms of 1063 over the same results.
    auto Scores = [&](const char* Type, QJsonArray Ids) {
        // The window stays D1 to D2 for each form, so what differs between the calls is the query
        // type and the ids, each wrapped in an object with an "id".
        return As("teacher1").Request(Req(1063, Teacher1, {{"classesId", ClassTwo}, {"startTime", D1 + " 00:00:00"},
                                                           {"endTime", D2 + " 23:59:59"}, {"queryType", Type},
                                                           {"ids", Ids}, {"pageNum", 1}, {"pageSize", 9999}}));
    };
    const QJsonObject ByLesson = Scores("lesson", {QJsonObject{{"id", 120111}}});
    ASSERT_EQ(Err(ByLesson), 0) << QJsonDocument(ByLesson).toJson().toStdString();
    EXPECT_EQ(ByLesson.value("totalLessons").toInt(), 1);
    const QJsonObject L1 = RowOf(ByLesson, "studentId", double(Student1));
    // In 1063 total counts the results and howmuch the different lessons among them: two results
    // of a single lesson give 2 and 1. This differs from howmuch in the 1157 detail.
    EXPECT_EQ(L1.value("total").toInt(), 2);
    EXPECT_EQ(L1.value("howmuch").toInt(), 1);
    EXPECT_DOUBLE_EQ(L1.value("avgScore").toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(L1.value("maxScore").toDouble(), 91);
    EXPECT_EQ(L1.value("lastTime").toString(), D2 + " 09:00:00");
    const QJsonObject U1 = RowOf(Scores("unit", {QJsonObject{{"id", 12011}}}), "studentId", double(Student1));
    // Unit 12011 holds the two results of 120111 and the one of 120112, so 3 results over 2
    // lessons. The word result belongs to unit 13011 and is not counted.
    EXPECT_EQ(U1.value("total").toInt(), 3);
    EXPECT_EQ(U1.value("howmuch").toInt(), 2);
    const QJsonObject B = Scores("book", {QJsonObject{{"id", 1201}}});
    // The book's lesson count comes from the demo content, so just a lower bound is checked. The
    // student's total is exact: all four results in the window carry book 1201, the word unit
    // included.
    EXPECT_GE(B.value("totalLessons").toInt(), 3);
    EXPECT_EQ(RowOf(B, "studentId", double(Student1)).value("total").toInt(), 4);
    // A student without results in the book has an empty lastTime, not a made-up date.
    EXPECT_EQ(RowOf(B, "studentId", double(Student3)).value("lastTime").toString(), "");
    EXPECT_EQ(Err(Scores("book", {QJsonObject{{"id", 999999}}})), 403) << "not one of the teacher's books";
    EXPECT_EQ(Err(Scores("book", {})), 400);
    EXPECT_EQ(Err(Scores("shelf", {QJsonObject{{"id", 1201}}})), 400);

    // The detail spans at most a month from the start day.
    const QDate Start(2026, 1, 31);
    // addMonths(1) from 31 January 2026 stops at the last day of the shorter month, 28 February,
    // and that end day is still accepted. One day more, 1 March, is refused.
    EXPECT_EQ(Err(Detail(Start.toString("yyyy-MM-dd"), Start.addMonths(1).toString("yyyy-MM-dd"))), 0);
    EXPECT_EQ(Err(Detail(Start.toString("yyyy-MM-dd"), Start.addMonths(1).addDays(1).toString("yyyy-MM-dd"))), 400);

    // Refusals: a class of another school, a student, times that are not times or run backwards.
    EXPECT_EQ(Err(Count(D1, D2, OtherSchoolClass)), 403);
    // The student is logged in and sends its own uid, so it is the role that is refused here, not
    // the session.
    EXPECT_EQ(Err(Count(D1, D2, ClassTwo, "student1", Student1)), 403);
    EXPECT_EQ(Err(Count("yesterday", D2)), 400);
    EXPECT_EQ(Err(Count(D2, D1)), 400);
    EXPECT_EQ(Err(Detail(D1, D2, OtherSchoolClass)), 403);
}

TEST_F(TeacherNoticesServer, TheDemoSchoolHasHistory)
{
    // Evenings online over the last months, and the demo teacher's two class messages.
    const QJsonObject R = Count(Day(-30), Day(0));
    ASSERT_EQ(Err(R), 0);
    // Each of these students needs more than an hour online in total, summed over today and the
    // thirty days before.
    for (const char* Login : {"student1", "student2", "student3", "student4"})
        EXPECT_GT(RowOf(R, "recognizeCode", Login).value("totalTime").toInteger(), 3600) << Login;
    const QJsonObject Student = Messages("student2", Student2);
    QStringList Contents;
    for (const QJsonValue& V : Student.value("items").toArray())
        Contents << V.toObject().value("content").toString();
    // The C++ literal "\\r\\n" is four characters, two backslashes and two letters: the text holds
    // the escaped form and no real line break. The contents are joined so that a failure prints
    // all of them.
    EXPECT_TRUE(Contents.join('|').contains("My Favourite Book。\\r\\n")) << Contents.join('|').toStdString();
}

TEST_F(TeacherNoticesServer, LoginsAreKeptWithTheirLastRequest)
{
    TWireClient Client;
    ASSERT_TRUE(Client.Connect(Server->Port()));
    // Logging in with a client of the test's own makes a fresh login happen here, whatever
    // sessions other helpers have opened.
    ASSERT_EQ(Err(Client.Login("student4", "study123", 1)), 0);
    const QJsonObject R = Count(Day(0), Day(0));
    ASSERT_EQ(Err(R), 0);
    // The login is moments old, so its time online may well still be zero seconds.
    EXPECT_GE(RowOf(R, "recognizeCode", "student4").value("totalTime").toInteger(), 0);
    QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "history");
    {
        Db.setDatabaseName(Temp->filePath("data") + "/vocendo.db");
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        // In SQLite a comparison yields 0 or 1, so MIN over the rows is 1 only if started is not
        // after last_seen in each of them. The id 30004 is student4's.
        ASSERT_TRUE(Q.exec(QStringLiteral("SELECT COUNT(*), MIN(started <= last_seen) FROM login_history WHERE uid = 30004")));
        ASSERT_TRUE(Q.next());
        EXPECT_GE(Q.value(0).toInt(), 1);
        EXPECT_EQ(Q.value(1).toInt(), 1);
    }
    // Db was declared outside the block, so it still holds the connection; assigning an empty
    // QSqlDatabase releases it before the connection is removed.
    Db = QSqlDatabase();
    QSqlDatabase::removeDatabase("history");
}

TEST_F(TeacherNoticesServer, AnnouncementsReachTheClassesNamed)
{
    const QString Text = "第一行\\r\\n第二行";
    // teacherId is filled from Uid, so this helper can send only announcements in the caller's own
    // name. The refusal for another's name therefore builds its request by hand.
    auto Publish = [](const QString& Content, const QJsonArray& Classes, const QString& Login = "teacher1",
                      qint64 Uid = Teacher1) {
        return As(Login).Request(Req(1011, Uid, {{"content", Content}, {"teacherId", Uid},
                                                 {"startTime", Day(0) + " 00:00:00"}, {"endTime", Day(0) + " 23:59:59"},
                                                 {"classess", Classes}}));
    };
    const QJsonObject P = Publish(Text, {QJsonObject{{"classesId", ClassTwo}}, QJsonObject{{"classesId", EnglishCorner}}});
    ASSERT_EQ(Err(P), 0);
    // The id stays a QJsonValue, so it can be compared with the rows and sent back for deletion
    // without a conversion.
    const QJsonValue Id = P.value("classMessageId");
    EXPECT_EQ(RowOf(Messages("student1", Student1), "classMessageId", Id).value("content").toString(), Text)
        << "the escaped line break kept as sent";
    EXPECT_FALSE(RowOf(Messages("student7", Student7), "classMessageId", Id).isEmpty()) << "a member of the group";
    EXPECT_TRUE(RowOf(Messages("student8", Student8), "classMessageId", Id).isEmpty()) << "not in either";
    const QJsonObject Own = Messages("teacher1", Teacher1, 1);
    EXPECT_EQ(Own.value("items").toArray().size(), 1);
    // The demo teacher has earlier messages, so a page of one shows the new announcement only if
    // the newest is listed first.
    EXPECT_EQ(Own.value("items").toArray().first().toObject().value("classMessageId"), Id) << "newest first";
    EXPECT_GE(Own.value("total").toInt(), 1);

    // Refusals: a class of another school, no class, an empty text, another's name.
    EXPECT_EQ(Err(Publish("x", {QJsonObject{{"classesId", OtherSchoolClass}}})), 403);
    EXPECT_EQ(Err(Publish("x", {})), 400);
    // A text of nothing but blanks counts as empty.
    EXPECT_EQ(Err(Publish("   ", {QJsonObject{{"classesId", ClassTwo}}})), 400);
    EXPECT_EQ(Err(As("teacher1").Request(Req(1011, Teacher1, {{"content", "x"}, {"teacherId", Teacher2},
                                                              {"classess", QJsonArray{QJsonObject{{"classesId", ClassTwo}}}}}))),
              403);

    // Deleting: not another teacher's; the owner's goes from every list.
    const QJsonObject Delete{{"classMessages", QJsonArray{QJsonObject{{"id", Id}}}}};
    EXPECT_EQ(Err(As("teacher2").Request(Req(1013, Teacher2, Delete))), 403);
    // This success also shows that the refused deletion before it left the announcement in place,
    // since deleting one that is gone gives 403.
    EXPECT_EQ(Err(As("teacher1").Request(Req(1013, Teacher1, Delete))), 0);
    EXPECT_TRUE(RowOf(Messages("student1", Student1), "classMessageId", Id).isEmpty());
    const QJsonObject Other{{"classMessages", QJsonArray{QJsonObject{{"id", Id}}, QJsonObject{{"id", Id}}}}};
    EXPECT_EQ(Err(As("teacher1").Request(Req(1013, Teacher1, Other))), 403) << "gone already";
}

TEST_F(TeacherNoticesServer, MaterialsWithTheTeachersOwnRecording)
{
    const QByteArray Mp3(4096, 'm');
    // The recording is named by the MD5 of its bytes in upper-case hex, inside the folder of the
    // teacher's uid.
    const QString Md5 = QString::fromLatin1(QCryptographicHash::hash(Mp3, QCryptographicHash::Md5).toHex().toUpper());
    const QString Key = QStringLiteral("material/%1/%2.mp3").arg(Teacher1).arg(Md5);
    const QJsonObject Form = As("teacher1").Request(Req(11, Teacher1, {{"key", Key}}));
    ASSERT_EQ(Err(Form), 0) << QJsonDocument(Form).toJson().toStdString();
    ASSERT_EQ(Upload(Server->HttpPort(), Form, Mp3), 204);
    EXPECT_NE(Err(As("teacher2").Request(Req(11, Teacher2, {{"key", Key}}))), 0) << "another teacher's folder";
    // The key lies under the student's own uid and is still refused, so a matching folder is not
    // enough: students may not upload materials.
    EXPECT_NE(Err(As("student1").Request(Req(11, Student1, {{"key", QStringLiteral("material/%1/a.mp3").arg(Student1)}}))), 0);

    // The voice is passed as the key of a file uploaded earlier, not as bytes, so the upload has
    // to come before the first save.
    auto Save = [](const QString& Voice, const QJsonArray& Classes, const QString& Title = "My day") {
        return As("teacher1").Request(Req(1021, Teacher1, {{"teacherId", Teacher1}, {"title", Title},
                                                           {"content", "I get up at six.\\r\\nThen I read."},
                                                           {"picture", ""}, {"origiVoice", Voice}, {"isNetMate", 0},
                                                           {"classess", Classes}}));
    };
    const QJsonArray Two{QJsonObject{{"classesId", ClassTwo}}};
    const QJsonObject S = Save(Key, Two);
    ASSERT_EQ(Err(S), 0) << QJsonDocument(S).toJson().toStdString();
    const QJsonValue Id = S.value("materialId");

    const QJsonObject List = As("teacher1").Request(
        Req(2021, Teacher1, {{"queryType", "list"}, {"queryString", "T"}, {"teacherId", Teacher1}, {"pageNum", 1}, {"pageSize", 9999}}));
    ASSERT_EQ(Err(List), 0);
    EXPECT_EQ(RowOf(List, "materialId", Id).value("title").toString(), "My day");
    const QJsonObject Single = As("student1").Request(Req(2021, Student1, {{"queryType", "single"}, {"materialId", Id}}));
    ASSERT_EQ(Err(Single), 0);
    EXPECT_EQ(Item(Single).value("origiVoice").toString(), Key);
    // A student may read a single material, as above, but this list form is answered with 400.
    EXPECT_EQ(Err(As("student1").Request(Req(2021, Student1, {{"queryType", "list"}, {"queryString", "T"}}))), 400);

    // Refusals: another's folder, nothing stored, another school's class, no title.
    EXPECT_EQ(Err(Save(QStringLiteral("material/%1/%2.mp3").arg(Teacher2).arg(Md5), Two)), 403);
    EXPECT_EQ(Err(Save(QStringLiteral("material/%1/none.mp3").arg(Teacher1), Two)), 404);
    // The key begins with the teacher's own folder but steps out of it with "..", so comparing the
    // start of the key would not be enough.
    EXPECT_EQ(Err(Save(QStringLiteral("material/%1/../x.mp3").arg(Teacher1), Two)), 403);
    EXPECT_EQ(Err(Save(Key, {QJsonObject{{"classesId", OtherSchoolClass}}})), 403);
    EXPECT_EQ(Err(Save(Key, Two, "  ")), 400);

    // Removing: not another teacher's; the owner's leaves the lists.
    const QJsonObject Remove{{"materials", QJsonArray{QJsonObject{{"id", Id}}}}};
    EXPECT_EQ(Err(As("teacher2").Request(Req(1023, Teacher2, Remove))), 403);
    EXPECT_EQ(Err(As("teacher1").Request(Req(1023, Teacher1, Remove))), 0);
    // For a student of the class, a removed material is answered as not found, not as forbidden.
    EXPECT_EQ(Err(As("student1").Request(Req(2021, Student1, {{"queryType", "single"}, {"materialId", Id}}))), 404);
}
