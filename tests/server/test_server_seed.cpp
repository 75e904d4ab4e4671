// The demo school's seed: its roster as the client meets it, and a data folder kept from
// an earlier run (or an older server) gaining the seed rows it lacks at the next start,
// without losing what its users changed.

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// Reads one number from a stopped server's database.
qint64 Scalar(const QString& DataDir, const QString& Sql)
{
    // Stays -1 when the file does not open, the query fails or there is no row, so a failure is
    // not mistaken for a count of 0.
    qint64 Value = -1;
    {
        // The inner block ends the lives of Db and the query before removeDatabase: Qt requires
        // that nothing still uses a connection when it is removed. The connection has its own name
        // so that it does not replace the default one.
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "seed-test");
        Db.setDatabaseName(DataDir + "/vocendo.db");
        if (Db.open())
        {
            QSqlQuery Q(Db);
            if (Q.exec(Sql) && Q.next())
                Value = Q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase("seed-test");
    return Value;
}

// Asks for the user's own card, so C must already be logged in as Uid.
QJsonObject CardOf(TWireClient& C, qint64 Uid)
{
    return Item(C.Request(Req(2015, Uid, {{"userId", Uid}})));
}

TEST(ServerSeed, TheRosterOfTheDemoSchools)
{
    TServerProcess S;
    ASSERT_TRUE(S.Start()) << S.Error().toStdString();
    struct TCase
    {
        const char* Login;
        const char* Password;
        int Role;
        qint64 Uid;
        const char* School;
        const char* Class;
        const char* Teacher;
    };
    // The teacher named is the class's own, also on that teacher's own card. 八年级(3)班 names 陈建国,
    // although teacher1 teaches English there.
    const TCase Cases[] = {
        {"teacher1", "teach123", 2, Teacher1, "青藤实验中学", "八年级(2)班", "王丽"},
        {"student1", "study123", 1, Student1, "青藤实验中学", "八年级(2)班", "王丽"},
        {"teacher2", "teach123", 2, Teacher2, "青藤实验中学", "八年级(3)班", "陈建国"},
        {"student6", "study123", 1, Student6, "青藤实验中学", "八年级(3)班", "陈建国"},
        {"student28", "study123", 1, 30028, "青藤实验中学", "八年级(3)班", "陈建国"},
        {"teacher3", "teach123", 2, Teacher3, "明德外国语学校", "七年级(1)班", "林芳"},
        {"student29", "study123", 1, Student29, "明德外国语学校", "七年级(1)班", "林芳"},
    };
    for (const TCase& Case : Cases)
    {
        TWireClient C;
        ASSERT_TRUE(C.Connect(S.Port()));
        const QJsonObject Login = C.Login(Case.Login, Case.Password, Case.Role);
        ASSERT_EQ(Err(Login), 0) << Case.Login;
        EXPECT_EQ(Login.value("uid").toInteger(), Case.Uid) << Case.Login;
        const QJsonObject Card = CardOf(C, Case.Uid);
        EXPECT_EQ(Card.value("schoolName").toString(), QString::fromUtf8(Case.School)) << Case.Login;
        EXPECT_EQ(Card.value("className").toString(), QString::fromUtf8(Case.Class)) << Case.Login;
        EXPECT_EQ(Card.value("teacherName").toString(), QString::fromUtf8(Case.Teacher)) << Case.Login;
        EXPECT_FALSE(Card.value("nickname").toString().isEmpty()) << Case.Login;
    }
    // The counts below read the database file directly, which Scalar does only on a stopped
    // server.
    S.Stop();

    struct TCount
    {
        const char* What;
        const char* Sql;
        qint64 Expected;
    };
    // The group's members are joined to their accounts to count distinct home classes, so 2 means
    // that both classes are represented. The last query yields a comparison, where 1 stands for
    // true: the largest uid is below 2147483648, which is 2^31.
    const TCount Counts[] = {
        {"八年级(3)班 has 24 students", "SELECT COUNT(*) FROM class_members WHERE class_id = 2002", 24},
        {"英语角 is a study group", "SELECT class_type FROM classes WHERE id = 2003", 2},
        {"... of three students", "SELECT COUNT(*) FROM class_members WHERE class_id = 2003", 3},
        {"... from both classes",
         "SELECT COUNT(DISTINCT a.classes_id) FROM class_members m JOIN accounts a ON a.uid = m.uid WHERE m.class_id = 2003", 2},
        {"八年级(2)班 is a class", "SELECT class_type FROM classes WHERE id = 2001", 1},
        {"its delegate is student1", "SELECT uid FROM class_members WHERE class_id = 2001 AND is_delegate = 1", Student1},
        {"one delegate in 八年级(3)班", "SELECT COUNT(*) FROM class_members WHERE class_id = 2002 AND is_delegate = 1", 1},
        {"seed ids stay below 2^31", "SELECT MAX(uid) < 2147483648 FROM accounts", 1},
    };
    for (const TCount& Count : Counts)
        EXPECT_EQ(Scalar(S.DataDir(), Count.Sql), Count.Expected) << Count.What;
}

TEST(ServerSeed, AKeptDataFolderGainsTheRowsOfAnExtraSeedAtTheNextStart)
{
    QTemporaryDir Temp;
    // Both servers of this test are given this same folder; that is what makes the second start a
    // start on kept data.
    const QString Data = Temp.filePath("data");
    {
        // Lives only in this block, so the first server is gone before the second one opens the
        // same folder.
        TServerProcess S;
        ASSERT_TRUE(S.Start({}, Data)) << S.Error().toStdString();
        TWireClient C;
        ASSERT_TRUE(C.Connect(S.Port()));
        // The login is unknown at first, so its success after the restart can only come from the
        // extra seed.
        EXPECT_EQ(Err(C.Login("newcomer", "study123", 1)), 1001);
        ASSERT_EQ(Err(C.Login("student1", "study123", 1)), 0);
        // Changes a seeded row through the server, so that the end of the test can tell whether
        // the second start wrote the seed's nickname back.
        ASSERT_EQ(Err(C.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "改过的"}}))), 0);
    }

    // A fixture seed of the same layout: a new student of 八年级(3)班 with a picture.
    const QString Extra = Temp.filePath("extra");
    // Makes the "account" folder along the way, which the rows file below needs as well.
    ASSERT_TRUE(QDir().mkpath(Extra + "/account/files/avatar"));
    QFile Rows(Extra + "/account/newcomer.json");
    ASSERT_TRUE(Rows.open(QIODevice::WriteOnly));
    // The row names its home class by classesId alone and no class lists it as a member; the class
    // name and the teacher's access checked later have to follow from that.
    Rows.write(R"({"accounts": [{"uid": 39001, "login": "newcomer", "password": "study123", "role": 1,
        "schoolId": 1001, "classesId": 2002, "truename": "新同学", "nickname": "小新",
        "avatar": "avatar/39001_seed.jpg"}]})");
    // Closing writes out what is still buffered, which has to happen before the server, a process
    // of its own, reads the file.
    Rows.close();
    QFile Picture(Extra + "/account/files/avatar/39001_seed.jpg");
    ASSERT_TRUE(Picture.open(QIODevice::WriteOnly));
    // The space after \xd8 is needed: a hex escape takes in every hex digit that follows, so an
    // "a" directly behind it would become part of the escape.
    Picture.write("\xff\xd8 a picture");
    Picture.close();

    TServerProcess S;
    ASSERT_TRUE(S.Start({"--seed-extra", Extra}, Data)) << S.Error().toStdString();
    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port()));
    ASSERT_EQ(Err(C.Login("newcomer", "study123", 1)), 0);
    const QJsonObject Card = CardOf(C, 39001);
    EXPECT_EQ(Card.value("className").toString(), "八年级(3)班");
    EXPECT_FALSE(C.Request(Req(13, 39001, {{"key", "avatar/39001_seed.jpg"}})).value("url").toString().isEmpty())
        << "the extra seed's files are stored";
    // Its home class makes it teacher2's student.
    TWireClient T;
    ASSERT_TRUE(T.Connect(S.Port()));
    ASSERT_EQ(Err(T.Login("teacher2", "teach123", 2)), 0);
    // 2017 for a single student is granted to a teacher of that student, so error 0 shows that the
    // new row also counts when rights are checked.
    EXPECT_EQ(Err(T.Request(Req(2017, Teacher2, {{"studentId", 39001}}))), 0);
    // What a user changed is not seeded over.
    TWireClient A;
    ASSERT_TRUE(A.Connect(S.Port()));
    ASSERT_EQ(Err(A.Login("student1", "study123", 1)), 0);
    EXPECT_EQ(CardOf(A, Student1).value("nickname").toString(), "改过的");
}

// The password hash cost is a setting of the server: a kept data folder's hashes name the
// cost they were made at and still verify after it changed, passwords set from then on
// take the new cost, and the build's settings keep the shipped one.
TEST(ServerSeed, StoredPasswordsVerifyAfterTheHashCostChanged)
{
    QTemporaryDir Temp;
    const QString Data = Temp.filePath("data");
    // Counts the hashes that name a given cost. For 700 the pattern is 'pbkdf2-sha256$700$%': the
    // closing $ keeps 7000 from matching, and the last % is the SQL wildcard, which arg leaves
    // alone because no digit follows it.
    auto HashesAt = [&](int Cost) {
        return Scalar(Data, QStringLiteral("SELECT COUNT(*) FROM accounts WHERE pwd_hash LIKE 'pbkdf2-sha256$%1$%'").arg(Cost));
    };
    {
        TServerProcess S;
        // Set before Start, because the seed's passwords are hashed during the first start.
        S.SetPasswordHashIterations(700);
        ASSERT_TRUE(S.Start({}, Data)) << S.Error().toStdString();
    }
    const qint64 Accounts = Scalar(Data, "SELECT COUNT(*) FROM accounts");
    // Guards the comparison below: if the database could not be read, both sides would be -1 and
    // would look equal.
    ASSERT_GT(Accounts, 20);
    EXPECT_EQ(HashesAt(700), Accounts) << "the seed is hashed at the cost of the settings";

    struct TRun
    {
        int Cost;                  // 0: the build's settings
        const char* Login;         // changes its password from study123 to NewPassword (a bound phone)
        qint64 Uid;
        const char* NewPassword;
        int Expected;              // the cost its new hash names
    };
    // The runs share one data folder and build on each other. Each changes a different user's
    // password, so exactly one hash is expected at each new cost, 1300 and then 60000.
    for (const TRun& Run : {TRun{1300, "student1", Student1, "later123", 1300}, TRun{0, "student4", 30004, "shipped1", 60000}})
    {
        SCOPED_TRACE(Run.Login);
        TServerProcess S;
        S.SetPasswordHashIterations(Run.Cost);
        ASSERT_TRUE(S.Start({}, Data)) << S.Error().toStdString();
        TWireClient C;
        ASSERT_TRUE(C.Connect(S.Port()));
        // A wrong password and an unknown login give the same code, also when the stored hash and
        // the settings name different costs.
        EXPECT_EQ(Err(C.Login("student2", "wrong123", 1)), 1001);
        EXPECT_EQ(Err(C.Login("nobody", "study123", 1)), 1001);
        // student2 never changes its password, so in both runs its hash of cost 700 has to verify
        // under another setting.
        ASSERT_EQ(Err(C.Login("student2", "study123", 1)), 0) << "a hash of the first cost";
        TWireClient Changer;
        ASSERT_TRUE(Changer.Connect(S.Port()));
        ASSERT_EQ(Err(Changer.Login(Run.Login, "study123", 1)), 0);
        ASSERT_EQ(Err(Changer.Request(Req(1077, Run.Uid, {{"userId", Run.Uid}, {"mode", "newPwd"},
                                                          {"newPassword", Run.NewPassword}, {"oldPassword", "study123"}}))),
                  0);
        TWireClient Again;
        ASSERT_TRUE(Again.Connect(S.Port()));
        EXPECT_EQ(Err(Again.Login(Run.Login, Run.NewPassword, 1)), 0);
        // The server has to be stopped before its database is read, and before the next run starts
        // on the same folder.
        S.Stop();
        EXPECT_EQ(HashesAt(Run.Expected), 1) << "the new password's hash";
    }
    // Only the two changed passwords have left the first cost. student2 logged in during both runs
    // and is still counted here, so a successful login does not renew a hash.
    EXPECT_EQ(HashesAt(700), Accounts - 2) << "stored hashes are never worked out again";
}

TEST(ServerSeed, ADataFolderOfTheFirstServerGainsTheGroupsAndTheRoster)
{
    // The tables as the first server made them: classes without type and status, no
    // members table, and the mark it left after seeding.
    QTemporaryDir Temp;
    const QString Data = Temp.filePath("data");
    ASSERT_TRUE(QDir().mkpath(Data));
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "old-server");
        Db.setDatabaseName(Data + "/vocendo.db");
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        // No account is inserted although the "seeded" mark is set, so a server that trusted the
        // mark alone would leave the roster empty. Class 2001 is there without the newer columns,
        // which tests filling in an existing row beside adding missing ones.
        for (const char* Sql :
             {"CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT)",
              "CREATE TABLE schools(id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
              "CREATE TABLE classes(id INTEGER PRIMARY KEY, school_id INTEGER, name TEXT, teacher_uid INTEGER,"
              " monitor_uid INTEGER, class_level INTEGER)",
              "CREATE TABLE accounts(uid INTEGER PRIMARY KEY, login TEXT UNIQUE NOT NULL, role INTEGER NOT NULL,"
              " pwd_hash TEXT NOT NULL, must_change INTEGER NOT NULL DEFAULT 0, school_id INTEGER, classes_id INTEGER,"
              " school_user_id INTEGER, engine_type TEXT, truename TEXT, nickname TEXT, gender INTEGER, address TEXT,"
              " area_id INTEGER, telephone TEXT, email TEXT, cellphone TEXT, avatar TEXT, signature TEXT, status INTEGER,"
              " source INTEGER, stats TEXT)",
              "CREATE TABLE sessions(uid INTEGER PRIMARY KEY, peer TEXT NOT NULL)",
              "INSERT INTO meta VALUES('seeded', '1')",
              "INSERT INTO schools VALUES(1001, '青藤实验中学')",
              "INSERT INTO classes VALUES(2001, 1001, '八年级(2)班', 20001, 30001, 8)"})
            ASSERT_TRUE(Q.exec(QString::fromUtf8(Sql))) << Sql;
    }
    // Comes after the block, when Db and Q are gone, and lets go of the file before the server
    // opens it.
    QSqlDatabase::removeDatabase("old-server");

    TServerProcess S;
    ASSERT_TRUE(S.Start({}, Data)) << S.Error().toStdString();
    TWireClient T;
    ASSERT_TRUE(T.Connect(S.Port()));
    // teacher1 was not in the old tables, so this login already shows that the accounts were
    // added.
    ASSERT_EQ(Err(T.Login("teacher1", "teach123", 2)), 0);
    EXPECT_EQ(Err(T.Request(Req(2017, Teacher1, {{"studentId", Student7}}))), 0) << "a student of its group";
    EXPECT_EQ(Err(T.Request(Req(2017, Teacher1, {{"studentId", Student8}}))), 0) << "a class it teaches English";
    EXPECT_EQ(Err(T.Request(Req(2017, Teacher1, {{"studentId", Student29}}))), 403) << "another school's student";
    S.Stop();
    // Class 2001 was an old row, so its type and status must have been filled in afterwards; 2003
    // is a row the start had to add.
    EXPECT_EQ(Scalar(Data, "SELECT class_type FROM classes WHERE id = 2001"), 1);
    EXPECT_EQ(Scalar(Data, "SELECT status FROM classes WHERE id = 2001"), 1);
    EXPECT_EQ(Scalar(Data, "SELECT class_type FROM classes WHERE id = 2003"), 2);
    // The teacher pages' columns came too, filled from the seed, and the subject teacher.
    EXPECT_EQ(Scalar(Data, "SELECT class_order FROM classes WHERE id = 2001"), 1);
    // This row makes teacher1 the subject teacher of 八年级(3)班, the tie behind its access to
    // Student8 above.
    EXPECT_EQ(Scalar(Data, "SELECT COUNT(*) FROM class_teachers WHERE class_id = 2002 AND uid = 20001"), 1);
}
}
