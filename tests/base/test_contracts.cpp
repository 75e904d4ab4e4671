// The module contract across library boundaries: registry, class names, shared globals.

#include "ClassRegistry.h"
#include "CommonConst.h"

#include <QLibrary>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks what the host and its modules share: the start values of globals, the optional text
// channel and the registry of module classes. The main test loads two fixture libraries, creates
// modules by class name, lets them answer through a callback and unloads them. Globals and
// registry outlive a single test, so each change is undone before the test ends.
QString FixturePath(const char* name)
{
    return QStringLiteral(FIXTURE_MODULE_DIR "/") + QLatin1String(name) + QStringLiteral(".so");
}

} // namespace

TEST(CommonConst, LoadValues)
{
    EXPECT_EQ(EngineType.load(), 0);
    EXPECT_FALSE(UseSkegnEngine.load());
    EXPECT_TRUE(FontFashionStr.isEmpty());
    const char* expected[] = {"en.word.score", "en.sent.score", "en.pred.exam", "en.sent.rec", ""};
    // The enum values index both tables, so stWord must be 0 and a type added up to stNone needs
    // its entry in expected at the same position.
    for (int t = stWord; t <= stNone; ++t)
        EXPECT_STREQ(ScoreTypeAsString[t], expected[t]) << "score type " << t;
}

TEST(CommonConst, EmptyChannelIsSkipped)
{
    TGetStrProc none;
    CallStrProc(none, QStringLiteral("show module")); // must not throw
    QString got;
    TGetStrProc set = [&got](const QString& s) { got = s; };
    CallStrProc(set, QStringLiteral("close module"));
    EXPECT_EQ(got, QStringLiteral("close module"));
}

TEST(ClassRegistry, ModulesRegisterWhileLoadedAndSeeTheHostsGlobals)
{
    QLibrary alpha(FixturePath("ModAlphaFixture"));
    QLibrary beta(FixturePath("ModBetaFixture"));
    // Resolving all symbols at load makes a missing one fail at load(), with its name in
    // errorString, instead of at a later call.
    alpha.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    beta.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    ASSERT_TRUE(alpha.load()) << alpha.errorString().toStdString();
    ASSERT_TRUE(beta.load()) << beta.errorString().toStdString();

    // Each library names its own class; the same exported name resolves per library.
    auto alphaName = reinterpret_cast<TModuleClassNameFunction>(alpha.resolve(VOCENDO_MODULE_CLASS_NAME_FUNCTION));
    auto betaName = reinterpret_cast<TModuleClassNameFunction>(beta.resolve(VOCENDO_MODULE_CLASS_NAME_FUNCTION));
    ASSERT_NE(alphaName, nullptr);
    ASSERT_NE(betaName, nullptr);
    EXPECT_STREQ(alphaName(), "TAlphaMod");
    EXPECT_STREQ(betaName(), "TBetaMod");
    // Nothing here registers the classes explicitly; loading the libraries has to do it.
    EXPECT_TRUE(RegisteredModuleClasses().contains(QStringLiteral("TAlphaMod")));
    EXPECT_TRUE(RegisteredModuleClasses().contains(QStringLiteral("TBetaMod")));

    // The host sets a process-wide value; both modules read the same instance.
    EngineType = 1;
    QStringList jobs;
    for (const char* name : {alphaName(), betaName()}) {
        TModuleFactory create = FindModuleClass(QString::fromLatin1(name));
        ASSERT_TRUE(create) << name;
        // The test owns what the factory returns. Both objects die at the end of each pass, which
        // must come before unload because their code lives in the library.
        std::unique_ptr<IFundora> module(create());
        // The callback is set first, since the answer to ReceiveMsg arrives through it.
        module->SetDoJob([&jobs](const QString& s) { jobs << s; });
        module->ReceiveMsg(QStringLiteral("engine type?"));
        // A module object is a fresh object per creation.
        std::unique_ptr<IFundora> second(create());
        EXPECT_NE(module.get(), second.get());
    }
    // Back to the start value, which LoadValues expects if it runs later in this process.
    EngineType = 0;
    EXPECT_EQ(jobs, (QStringList{QStringLiteral("1 alpha"), QStringLiteral("1 beta")}));

    // Unloading a library takes its class out of the registry.
    ASSERT_TRUE(alpha.unload());
    // The name is written out because alphaName points into the library just unloaded.
    EXPECT_FALSE(FindModuleClass(QStringLiteral("TAlphaMod")));
    EXPECT_TRUE(FindModuleClass(QStringLiteral("TBetaMod")));
    ASSERT_TRUE(beta.unload());
    EXPECT_FALSE(RegisteredModuleClasses().contains(QStringLiteral("TBetaMod")));
    EXPECT_TRUE(RegisteredModuleClasses().isEmpty());
}

TEST(ClassRegistry, UnknownNameFindsNothing)
{
    EXPECT_FALSE(FindModuleClass(QStringLiteral("TNoSuchMod")));
    UnRegisterModuleClass(QStringLiteral("TNoSuchMod")); // harmless
}
