// The end of a session under a page at work, through the whole program against the real
// vocendo-server: the user logs in through the real login module; the pages are the host
// tests' recording modules, which stand inside a wait of their own (processing events, as
// the study, exam and contest pages do) when the session ends, and answer the host's leave
// as the real pages do. However the session ends, the page is never freed inside its wait:
// it is asked to leave ({"apiCode":10005,"sessionEnded":true}), and once it has let go the
// login module comes back with "未登录或登录已过期，请重新登录"; a new login works as ever.

#include "LoginInfo.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ServerLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr qint64 Student1 = 30001;
constexpr int HeartbeatMs = 300;
const QString Ended = QStringLiteral("未登录或登录已过期，请重新登录");

TProgramKitOptions Options()
{
    TProgramKitOptions options;
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus"), QStringLiteral("ModLerna")};
    options.Settings = {{QStringLiteral("Server/HeartbeatMs"), QString::number(HeartbeatMs)}};
    return options;
}

void AnswerLeaves(TProgramKit& Kit, const QString& File)
{
    auto set = reinterpret_cast<void (*)(bool)>(Kit.FixtureFunction(File, "FixtureSetAnswerLeaves"));
    ASSERT_NE(set, nullptr) << File.toStdString();
    set(true);
}

// The open connections the server holds for Uid.
int ConnectionsOf(TProgramKit& Kit, qint64 Uid)
{
    int n = 0;
    for (const QJsonValue& v : Kit.Server().Admin({{"cmd", "connections"}}).value("items").toArray())
        n += v.toObject().value("uid").toInteger() == Uid;
    return n;
}

struct TEnd
{
    const char* Name;
    std::function<bool(TProgramKit&)> End;
};

// Ways a session ends while the program holds its connection.
const TEnd Ends[] = {
    {"a cut link with an ended key",
     [](TProgramKit& kit) {
         return kit.Server().Admin({{"cmd", "cut"}, {"uid", Student1}}).value("ok").toBool() &&
                kit.Server().Admin({{"cmd", "expire"}, {"uid", Student1}}).value("ok").toBool();
     }},
    {"expiry by the admin channel",
     [](TProgramKit& kit) { return kit.Server().Admin({{"cmd", "expire"}, {"uid", Student1}}).value("ok").toBool(); }},
    {"a login elsewhere",
     [](TProgramKit& kit) {
         TWireClient other;
         return other.Connect(kit.Server().Port()) &&
                other.Login(QStringLiteral("student1"), QStringLiteral("study123"), 1).value("errorCode").toInt(-1) == 0;
     }},
};

} // namespace

TEST(SessionEnd, APageInsideItsOwnWaitIsAskedToLeaveNeverFreedThereAndTheLoginFollows)
{
    struct TPage
    {
        const char* Key;
        const char* File;
    };
    const TPage pages[] = {{"Home", "ModDomus.so"}, {"Study", "ModLerna.so"}};
    for (const TPage& page : pages) {
        SCOPED_TRACE(page.Key);
        TProgramKit kit(Options());
        ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
        TModuleHost* host = kit.Form()->ModuleHost();
        const QString file = QString::fromLatin1(page.File);
        for (const TEnd& end : Ends) {
            SCOPED_TRACE(end.Name);
            kit.ClearMessages();
            ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
            AnswerLeaves(kit, QStringLiteral("ModDomus.so"));
            if (QLatin1String(page.Key) != QLatin1String("Home")) {
                ASSERT_TRUE(kit.OpenModule(QString::fromLatin1(page.Key)));
                AnswerLeaves(kit, file);
            }
            ASSERT_EQ(host->LastModName(), QString::fromLatin1(page.Key));
            EXPECT_TRUE(kit.WaitFor([&kit] { return ConnectionsOf(kit, Student1) == 1; }));
            kit.ClearFixtureEvents(file);

            ASSERT_TRUE(end.End(kit));
            // The page's own wait, within which the program's heartbeats find the end.
            auto wait = reinterpret_cast<void (*)(int)>(kit.FixtureFunction(file, "FixtureWaitInside"));
            ASSERT_NE(wait, nullptr);
            wait(10 * HeartbeatMs);

            const QStringList events = kit.FixtureEvents(file);
            EXPECT_FALSE(events.contains(QStringLiteral("freed inside its wait"))) << events.join('|').toStdString();
            EXPECT_TRUE(events.contains(QStringLiteral("ReceiveMsg {\"apiCode\":10005,\"sessionEnded\":true}")))
                << events.join('|').toStdString();
            ASSERT_TRUE(kit.WaitFor([host] { return host->ModName() == QLatin1String("Login"); }, 3000))
                << "no login after the session ended: " << events.join('|').toStdString();
            // Freed once its wait was over, not before.
            const QStringList after = kit.FixtureEvents(file);
            EXPECT_LT(after.indexOf(QStringLiteral("wait ended")), after.indexOf(QStringLiteral("destroyed")));
            EXPECT_GE(after.indexOf(QStringLiteral("wait ended")), 0);
            EXPECT_FALSE(kit.Form()->Link()->LoggedIn());
            EXPECT_FALSE(kit.Form()->Link()->HasSessionKey());
            EXPECT_TRUE(kit.Find(QStringLiteral("LoginPanel"))->isVisible());
            EXPECT_TRUE(kit.Messages().contains(Ended)) << kit.Messages().join('|').toStdString();
            EXPECT_EQ(ConnectionsOf(kit, Student1), 0) << "the server keeps a connection of the ended session";
        }
    }
}
