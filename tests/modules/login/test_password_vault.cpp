// The remembered password's protection where no keyring runs: the per-user key file and
// the encrypted value Login.cfg holds.

#include "PasswordVault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test gets its own empty data folder, so no key file exists until the vault makes one. Vault
// is constructed before SetUp changes the environment, so it has to look up the data folder when
// it is used, not in its constructor.
class PasswordVaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        qputenv("XDG_DATA_HOME", Home.path().toUtf8());
        // Without a session bus address no keyring can be reached, which leaves the key file.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    QString KeyFile() const { return Home.path() + "/Vocendo/login.key"; }

    QTemporaryDir Home;
    TPasswordVault Vault{QStringLiteral("/opt/vocendo")};
};

} // namespace

TEST_F(PasswordVaultTest, AProtectedValueComesBackOnlyForItsUserAndKey)
{
    const QString stored = Vault.Protect(QStringLiteral("student1"), QStringLiteral("study123"));
    ASSERT_TRUE(TPasswordVault::IsProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("study123")));
    EXPECT_NE(stored, Vault.Protect(QStringLiteral("student1"), QStringLiteral("study123"))); // fresh nonce each time
    EXPECT_EQ(QFileInfo(KeyFile()).path(), QDir::cleanPath(Home.path() + "/Vocendo"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(KeyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    QString password;
    ASSERT_TRUE(Vault.Unprotect(QStringLiteral("student1"), stored, &password));
    EXPECT_EQ(password, QStringLiteral("study123"));

    // Copied to another user, altered, or under another key: nothing comes back.
    QString altered = stored;
    // The condition guarantees a real change: an 'A' becomes 'B', and whatever else stands there
    // becomes 'A'.
    altered[altered.size() - 3] = altered[altered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    struct TCase
    {
        const char* Name;
        QString User, Stored;
    };
    // The right key file is still in place here, so each refusal comes from the user or the value
    // alone.
    const QList<TCase> refused = {
        {"another user", "student2", stored},
        {"altered", "student1", altered},
        {"cut short", "student1", stored.left(30)},
        {"plain value", "student1", "study123"},
        {"unknown form", "student1", TPasswordVault::ProtectedPrefix + "other:abc"},
    };
    for (const TCase& c : refused) {
        // The preset text shows that a refused call leaves the output as it was.
        QString out = QStringLiteral("unchanged");
        EXPECT_FALSE(Vault.Unprotect(c.User, c.Stored, &out)) << c.Name;
        EXPECT_EQ(out, QStringLiteral("unchanged")) << c.Name;
    }
    ASSERT_TRUE(QFile::remove(KeyFile()));
    EXPECT_FALSE(Vault.Unprotect(QStringLiteral("student1"), stored, &password));
    EXPECT_FALSE(QFile::exists(KeyFile())); // reading never makes a key
}

TEST_F(PasswordVaultTest, AKeyFileOthersCanReadIsNotUsed)
{
    const QString stored = Vault.Protect(QStringLiteral("student1"), QStringLiteral("study123"));
    ASSERT_FALSE(stored.isEmpty());
    // The key's bytes stay the same, so the mode alone causes the refusals below.
    ASSERT_EQ(::chmod(QFile::encodeName(KeyFile()).constData(), 0644), 0);
    QString password;
    EXPECT_FALSE(Vault.Unprotect(QStringLiteral("student1"), stored, &password));
    // Protect gives an empty string instead of encrypting under this key or replacing it, so a
    // caller must treat empty as failure.
    EXPECT_TRUE(Vault.Protect(QStringLiteral("student1"), QStringLiteral("study123")).isEmpty());
}
