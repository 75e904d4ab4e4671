// A lost link, on the whole program against the real vocendo-server: the server cuts the
// program's connection under a logged-in user (a reset, no reply), and the program comes
// back on the page it was on, without a login, by the session's key; when the key has
// ended meanwhile (a login elsewhere, the session run out) the program goes back to the
// login screen, from which a login works as ever.

#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ServerLink.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr qint64 Student1 = 30001;

TProgramKitOptions ResumeOptions()
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus")};
    // The link notices the cut at its next beat.
    options.Settings = {{QStringLiteral("Server/HeartbeatMs"), QStringLiteral("300")}};
    return options;
}

// The requests the server received from the program since Since (its record's length).
QList<QJsonObject> ReceivedSince(TProgramKit& Kit, int Since)
{
    QList<QJsonObject> items;
    const QJsonArray all = Kit.ReceivedRequests();
    for (int i = Since; i < all.size(); ++i)
        items.append(all.at(i).toObject());
    return items;
}

bool Cut(TProgramKit& Kit)
{
    return Kit.Server().Admin({{"cmd", "cut"}, {"uid", Student1}}).value("ok").toBool();
}

} // namespace

TEST(LinkResume, ACutLinkResumesOnTheSamePageWithoutALogin)
{
    TProgramKit kit(ResumeOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    TModuleHost* host = kit.Form()->ModuleHost();
    ASSERT_TRUE(kit.WaitFor([host] { return host->HomeLoaded(); }, 20000));
    IFundora* page = host->CurrentModule();
    const QString name = kit.Find<QLabel>(QStringLiteral("UserName"))->text();
    const int before = kit.ReceivedRequests().size();
    const int connBefore = kit.ReceivedRequests().last().toObject().value("conn").toInt();

    ASSERT_TRUE(Cut(kit));
    // The program reconnects and presents its key; the server takes it up.
    ASSERT_TRUE(kit.WaitFor(
        [&kit, before, connBefore] {
            for (const QJsonObject& r : ReceivedSince(kit, before))
                if (r.value("conn").toInt() != connBefore && r.value("request").toObject().contains("sessionKey"))
                    return !r.contains("refused");
            return false;
        },
        20000));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Form()->Link()->Connected(); }, 10000));
    // Its next beats are served on the new connection.
    ASSERT_TRUE(kit.WaitFor(
        [&kit, before] {
            int served = 0;
            for (const QJsonObject& r : ReceivedSince(kit, before))
                served += r.value("apiCode").toInt() == 1 && !r.contains("refused")
                       && !r.value("request").toObject().contains("sessionKey");
            return served >= 2;
        },
        10000));
    kit.Screenshot(QStringLiteral("e2e-link-resumed"));

    // The same page, the same user, no login and nothing refused.
    EXPECT_EQ(host->ModName(), QStringLiteral("Home"));
    EXPECT_EQ(host->CurrentModule(), page);
    EXPECT_EQ(kit.Find<QLabel>(QStringLiteral("UserName"))->text(), name);
    EXPECT_TRUE(kit.Form()->Link()->LoggedIn());
    for (const QJsonObject& r : ReceivedSince(kit, before)) {
        EXPECT_NE(r.value("apiCode").toInt(), 5) << "no login after the cut";
        EXPECT_FALSE(r.contains("refused")) << r.value("apiCode").toInt() << " " << r.value("refused").toString().toStdString();
        EXPECT_NE(r.value("request").toObject().value("sessionKey").toString().size(), 64) << "the key is not recorded";
    }
    EXPECT_TRUE(kit.Messages().isEmpty()) << kit.Messages().join(QLatin1Char('|')).toStdString();
}

TEST(LinkResume, AKeyThatEndedLeadsBackToTheLoginScreen)
{
    struct TCase
    {
        const char* Name;
        // Ends the program's key while its connection holds on.
        std::function<bool(TProgramKit&)> EndKey;
        const char* Refusal; // the server's reason for the resume's refusal
    };
    const TCase cases[] = {
        {"the user logged in elsewhere (the key the program holds is a wrong one now)",
         [](TProgramKit& kit) {
             TWireClient other;
             return other.Connect(kit.Server().Port()) &&
                    other.Login(QStringLiteral("student1"), QStringLiteral("study123"), 1).value("errorCode").toInt(-1) == 0;
         },
         "a wrong session key"},
        {"the session ran out",
         [](TProgramKit& kit) { return kit.Server().Admin({{"cmd", "expire"}, {"uid", Student1}}).value("ok").toBool(); },
         "no session"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramKit kit(ResumeOptions());
        ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
        ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
        TModuleHost* host = kit.Form()->ModuleHost();
        ASSERT_TRUE(kit.WaitFor([host] { return host->HomeLoaded(); }, 20000));
        // The server closes the program's connection as its key ends; should it still be
        // there, it is cut the same way.
        ASSERT_TRUE(c.EndKey(kit));
        kit.Server().Admin({{"cmd", "cut"}, {"uid", Student1}});
        ASSERT_TRUE(kit.WaitFor([host] { return host->ModName() == QLatin1String("Login"); }, 20000));
        kit.Screenshot(QStringLiteral("e2e-link-back-to-login"));

        bool refusedResume = false;
        for (const QJsonObject& r : ReceivedSince(kit, 0))
            refusedResume |= r.value("request").toObject().contains("sessionKey") && r.value("refused").toString() == c.Refusal;
        EXPECT_TRUE(refusedResume);
        EXPECT_FALSE(kit.Form()->Link()->LoggedIn());
        EXPECT_FALSE(kit.Form()->Link()->HasSessionKey());
        EXPECT_TRUE(kit.Find<QLabel>(QStringLiteral("UserName"))->text().isEmpty());
        EXPECT_TRUE(kit.Find(QStringLiteral("LoginPanel"))->isVisible());
        EXPECT_TRUE(kit.Messages().contains(QStringLiteral("未登录或登录已过期，请重新登录")))
            << kit.Messages().join(QLatin1Char('|')).toStdString();

        // A full login from there brings the user back.
        const int before = kit.ReceivedRequests().size();
        ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
        bool loggedIn = false;
        for (const QJsonObject& r : ReceivedSince(kit, before))
            loggedIn |= r.value("apiCode").toInt() == 5;
        EXPECT_TRUE(loggedIn);
        EXPECT_TRUE(kit.WaitFor([host] { return host->HomeLoaded() && host->CurrentModule() != nullptr; }, 20000));
    }
}
