// vocendo-server as a program: its command line, bad and oversized frames and random
// bytes on the wire, and what survives a restart.

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// Runs the server with switches and data directories chosen by each test, and judges it by exit
// codes, its error output and its answers on the wire. TServerProcess starts a server that is to
// stay up and TWireClient talks to it, while a bare QProcess is used for runs that are to end by
// themselves. The restart test starts two servers one after the other on one directory; the first
// has to be gone before the second begins. As the client keeps session keys outside its objects, a
// new client there can present the key from before the restart.
TEST(ServerFrames, BadAndOversizedFramesNeverStopTheServer)
{
    TServerProcess S;
    ASSERT_TRUE(S.Start({"--max-frame", "1024"})) << S.Error().toStdString();
    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port()));
    for (const QByteArray& Bad : {QByteArray("nonsense"), QByteArray("[1]"), QByteArray("{}"), QByteArray("{\"apiCode\":\"x\"}"),
                                 QByteArray("\xff\xfe{\"apiCode\":1}"), QByteArray(""),
                                  QByteArray("{\"apiCode\":1e300}"), QByteArray("{\"apiCode\":-5}")})
    {
        ASSERT_TRUE(C.SendRaw(Bad + "$_"));
        const QJsonObject Reply = C.Next().value_or(QJsonObject{});
        // With no usable request code there is nothing to add one to, so the reply carries 0. The
        // default of -1 keeps a reply without the member from passing as 0. The last two frames
        // are good JSON with numbers that cannot be a request code.
        EXPECT_EQ(Reply.value("apiCode").toInt(-1), 0) << Bad.toStdString();
        EXPECT_EQ(Err(Reply), 400) << Bad.toStdString();
    }
    EXPECT_EQ(Err(C.Request(Req(1, 0))), 0) << "still usable after bad frames";

    // A "$" inside a string travels as \u0024, so the frame is not cut short.
    TWireClient Login;
    ASSERT_TRUE(Login.Connect(S.Port()));
    ASSERT_EQ(Err(Login.Login("student1", "study123", 1)), 0);
    ASSERT_EQ(Err(Login.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "a$_b"}}))), 0);
    ASSERT_TRUE(Login.Send(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Student1}})));
    const QByteArray Raw = Login.NextRaw().value_or(QByteArray());
    EXPECT_FALSE(Raw.contains('$'));
    EXPECT_EQ(Item(QJsonDocument::fromJson(Raw).object()).value("nickname").toString(), "a$_b");

    // Over the cap, finished or not: a clear error, then the connection is closed.
    for (const QByteArray& Big : {QByteArray(2000, 'x'), QByteArray(1500, 'x') + "$_"})
    {
        // A new client for each size, as the server closes the link after the error. Both exceed
        // the cap of 1024: 2000 bytes with no frame end in sight, and 1500 bytes with one.
        TWireClient B;
        ASSERT_TRUE(B.Connect(S.Port()));
        ASSERT_TRUE(B.SendRaw(Big));
        EXPECT_EQ(Err(B.Next().value_or(QJsonObject{})), 413);
        EXPECT_TRUE(B.WaitClosed());
    }

    // Random bytes in random chunks on many connections; the server keeps serving.
    QRandomGenerator Random(6);
    // The generator has a fixed seed, so each run sends the same bytes and a failure can be
    // repeated. Odd rounds go to the first port, even ones to the second.
    for (int Round = 0; Round < 40; ++Round)
    {
        TWireClient F;
        ASSERT_TRUE(F.Connect(Round % 2 ? S.Port() : S.Port2()));
        for (int Writes = Random.bounded(1, 6); Writes > 0; --Writes)
        {
            // bounded() leaves out its upper end: 1 to 5 writes of 1 to 699 bytes each.
            QByteArray Chunk(Random.bounded(1, 700), '\0');
            // About one byte in five comes from the characters that frames and JSON are made of.
            // Purely random bytes would seldom form a frame end and would hardly reach the parser.
            for (char& Ch : Chunk)
                Ch = static_cast<char>(Random.bounded(0, 5) == 0 ? "$_{}\""[Random.bounded(0, 5)] : Random.bounded(0, 256));
            // A failed write is no error here. Two chunks of 600 bytes without a frame end already
            // pass the cap, and the server may close the link on that.
            if (!F.SendRaw(Chunk))
                break;
        }
    }
    TWireClient After;
    ASSERT_TRUE(After.Connect(S.Port()));
    EXPECT_EQ(Err(After.Request(Req(1, 0))), 0);
}

TEST(ServerCommandLine, HelpErrorsAndSwitches)
{
    QProcess P;
    P.start(TServerProcess::ProgramPath(), {"--help"});
    ASSERT_TRUE(P.waitForFinished(10000));
    EXPECT_EQ(P.exitCode(), 0);
    const QString Help = QString::fromUtf8(P.readAllStandardOutput());
    for (const char* Switch : {"--listen", "--listen2", "--http", "--data", "--seed", "--seed-extra", "--admin", "--engine",
                               "--fault", "--refuse", "--session-idle", "--max-frame", "--address-allowance", "--clock",
                               "--settings"})
        EXPECT_TRUE(Help.contains(Switch)) << Switch;

    QTemporaryDir Temp;
    // Only a path so far. The rows share it, as each of them is to be refused for its arguments.
    const QString Data = Temp.filePath("d");
    // Settings files with a password hash cost the server cannot use.
    auto SettingsWith = [&](const char* Name, const char* Cost) {
        const QString File = Temp.filePath(Name);
        QFile F(File);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray("[StandInServer]\nPasswordHashIterations=") + Cost + "\n");
        return File;
    };
    const QList<QStringList> Bad = {
        {"--listen", "nowhere", "--data", Data},
        {"--listen", "127.0.0.1:70000", "--data", Data},
        {"--listen", "127.0.0.1:0"},
        {"--data", Data, "--engine", "fast"},
        {"--data", Data, "--fault", "1:explode"},
        {"--data", Data, "--address-allowance", "1000,300"},
        {"--data", Data, "--address-allowance", "1000,0,300"},
        {"--data", Data, "--admin", "0.0.0.0:0", "--listen", "127.0.0.1:0"},
        {"--data", Data, "--http", "127.0.0.1:70000", "--listen", "127.0.0.1:0"},
        {"--data", Data, "stray"},
        {"--data", Data, "--seed", Temp.filePath("no-seed")},
        {"--data", Data, "--seed-extra", Temp.filePath("no-seed")},
        {"--data", Data, "--clock", "yesterday"},
        {"--data", Data, "--clock", "2026-02-30T10:00:00"},
        {"--data", Data, "--settings", Temp.filePath("no-settings.ini")},
        {"--data", Data, "--settings", SettingsWith("zero.ini", "0")},
        {"--data", Data, "--settings", SettingsWith("words.ini", "many")},
        {"--data", Data, "--settings", SettingsWith("huge.ini", "20000000")},
    };
    for (const QStringList& Args : Bad)
    {
        P.start(TServerProcess::ProgramPath(), Args);
        // A server that took the arguments would go on running, so an accepted row shows up here
        // as a timeout.
        ASSERT_TRUE(P.waitForFinished(10000)) << Args.join(' ').toStdString();
        EXPECT_NE(P.exitCode(), 0) << Args.join(' ').toStdString();
        EXPECT_FALSE(P.readAllStandardError().isEmpty()) << Args.join(' ').toStdString();
    }

    // Switches from the command line: refused connections, a fault and the engine.
    TServerProcess S;
    // Start succeeds although connections are refused, and the admin channel is open to lift that.
    ASSERT_TRUE(S.Start({"--refuse", "--fault", "1:splitdollar:0:1", "--engine", "skegn"})) << S.Error().toStdString();
    TWireClient C;
    EXPECT_FALSE(C.Connect(S.Port()));
    ASSERT_TRUE(S.Admin({{"cmd", "refuse"}, {"on", false}}).value("ok").toBool());
    ASSERT_TRUE(C.Connect(S.Port()));
    // The refused connection sent no request, so the single use of the fault is still there for
    // this heartbeat.
    EXPECT_EQ(C.Request(Req(1, 0)).value("apiCode").toInt(), 2);
    EXPECT_TRUE(C.Chunks().first().endsWith("$"));
    EXPECT_EQ(C.Login("student1", "study123", 1).value("engineType").toString(), "skegn");
}

TEST(ServerCommandLine, TheClockStartsWhereItIsSetAndRunsOn)
{
    // A year's last minutes: the server's time runs into the next year, as the seed's
    // and the stamps' dates do.
    TServerProcess S;
    // Two seconds before midnight: late enough for a short wait, early enough for the first
    // reading to fall in the old year or just after it.
    ASSERT_TRUE(S.Start({"--clock", "2026-12-31T23:59:58"})) << S.Error().toStdString();
    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port()));
    ASSERT_EQ(Err(C.Login("student1", "study123", 1)), 0);
    // Asks anew at each call. The request is the same each time, yet the answer has to move on
    // with the clock.
    auto ServerTime = [&] {
        return QDateTime::fromString(C.Request(Req(1129, Student1)).value("nowTime").toString(), "yyyy-MM-dd HH:mm:ss");
    };
    const QDateTime First = ServerTime();
    ASSERT_TRUE(First.isValid());
    EXPECT_GE(First, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    // The bound leaves 62 seconds for start and login. A server running on the machine's own date
    // would miss this window.
    EXPECT_LT(First, QDateTime(QDate(2027, 1, 1), QTime(0, 1)));
    QDeadlineTimer Wait(10000);
    QDateTime Later = First;
    // Ends when the date changes or after 10 seconds. A reply without a valid time also ends the
    // loop and then fails the check on the date.
    while (Later.date() == QDate(2026, 12, 31) && !Wait.hasExpired()) {
        QThread::msleep(200);
        Later = ServerTime();
    }
    EXPECT_EQ(Later.date(), QDate(2027, 1, 1));
}

TEST(ServerRestart, AccountsAndSessionsOutliveARestart)
{
    QTemporaryDir Temp;
    const QString Data = Temp.filePath("school/data");  // does not exist yet
    {
        // The block ends this server before the next one starts on the same directory. Its client,
        // declared later, is destroyed first.
        TServerProcess S;
        ASSERT_TRUE(S.Start({}, Data)) << S.Error().toStdString();
        QFile Ports(Data + "/ports.json");
        ASSERT_TRUE(Ports.open(QIODevice::ReadOnly));
        // The ports are picked at start, so the file in the data directory has to name the real
        // ones.
        const QJsonObject P = QJsonDocument::fromJson(Ports.readAll()).object();
        EXPECT_EQ(P.value("listen").toInt(), S.Port());
        EXPECT_EQ(P.value("listen2").toInt(), S.Port2());
        EXPECT_EQ(P.value("admin").toInt(), S.AdminPort());

        TWireClient A;
        ASSERT_TRUE(A.Connect(S.Port()));
        ASSERT_EQ(Err(A.Login("student1", "study123", 1)), 0);
        ASSERT_EQ(Err(A.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "持久"}}))), 0);
        // The password change also gives the session a new key, so the key that has to survive the
        // restart is this one and not the login's.
        ASSERT_EQ(Err(A.Request(Req(1077, Student1, {{"userId", Student1}, {"mode", "newPwd"}, {"newPassword", "after123"},
                                                       {"oldPassword", "study123"}}))),
                  0);
    }
    TServerProcess S;
    ASSERT_TRUE(S.Start({}, Data)) << S.Error().toStdString();
    // The client that was logged in reconnects and carries on without logging in.
    TWireClient Again;
    // The port is asked from the new process, as it may differ from the one before. No login comes
    // first: the kept key has to be enough.
    ASSERT_TRUE(Again.Connect(S.Port2()));
    const QJsonObject Record = Again.Request(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Student1}}));
    ASSERT_EQ(Err(Record), 0);
    EXPECT_EQ(Item(Record).value("nickname").toString(), "持久");
    TWireClient Check;
    ASSERT_TRUE(Check.Connect(S.Port()));
    EXPECT_EQ(Err(Check.Login("student1", "study123", 1)), 1001) << "the seed is not laid again";
    EXPECT_EQ(Err(Check.Login("student1", "after123", 1)), 0);
}
}
