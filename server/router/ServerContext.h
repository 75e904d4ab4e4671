#pragma once
// What a module gets when it registers (Register<Module>Requests): the one database and
// the stores every module reads, the file storage, the clock, and a place to say how it
// seeds its tables and that it could not set itself up.

#include "PasswordHash.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class IFileStorage;
struct TAccount;
class TAccountStore;
class TClassStore;
class TServerDatabase;

// Who may fetch a stored key (request 13), or be handed an upload form for one (request
// 11): the module whose files live under a key folder says so. An empty object lets User
// have Key; otherwise the refusal to answer.
using TKeyRule = std::function<QJsonObject(const TAccount& User, const QString& Key)>;

// Adds a module's seed rows from its folder of one seed ("<seed>/<module>/"), only where
// they are missing. False with Error on a malformed seed.
using TSeeder = std::function<bool(const QString& Folder, QString* Error)>;

// One command of the admin channel a module adds ({"cmd": name, ...}); the answer's
// "ok" and "items" are the module's.
using TAdminCommand = std::function<QJsonObject(const QJsonObject& Command)>;

// Called after an upload the file storage accepted (key, uploading user).
using TUploadHook = std::function<void(const QString& Key, qint64 Uid)>;

// How much one network address may try before it is held off. A whole school's pupils
// usually reach the server from one address, so these are sized for a school (a class
// mistyping at the start of a lesson must not lock everyone out); each account has its
// own, much smaller allowance.
struct TAddressAllowance
{
    int WrongPasswords = 1000; // in 15 minutes
    int Codes = 300;           // codes sent, in an hour
    int WrongCodes = 300;      // wrong codes, in an hour
};

// The passwords the server makes: the cost of new hashes (stored hashes name their own,
// so a kept data folder verifies whatever the cost is now) and the password a teacher's
// reset gives a student. Both come from the server's settings ([StandInServer]).
struct TPasswordSettings
{
    int HashIterations = PasswordHash::DefaultIterations;
    QString ResetPassword = QStringLiteral("reset123");
};

class TServerContext
{
public:
    TServerContext(TServerDatabase& Database, TAccountStore& Accounts, TClassStore& Classes, IFileStorage* Files,
                   std::function<qint64()> NowMs)
        : FDatabase(Database), FAccounts(Accounts), FClasses(Classes), FFiles(Files), FNowMs(std::move(NowMs))
    {
    }

    TServerDatabase& Database() const { return FDatabase; }
    TAccountStore& Accounts() const { return FAccounts; }
    TClassStore& Classes() const { return FClasses; }
    // Null when the server runs without file storage.
    IFileStorage* Files() const { return FFiles; }
    // A monotonic clock in milliseconds, the router's.
    qint64 NowMs() const { return FNowMs(); }
    std::function<qint64()> Clock() const { return FNowMs; }
    const TAddressAllowance& AddressAllowance() const { return FAllowance; }
    void SetAddressAllowance(const TAddressAllowance& Allowance) { FAllowance = Allowance; }
    const TPasswordSettings& Passwords() const { return FPasswords; }
    void SetPasswords(const TPasswordSettings& Passwords) { FPasswords = Passwords; }

    // The module's seed folder name (server/seed/<Folder>/ in the sources, <seed>/<Folder>/
    // in a seed folder) and what adds its rows. Seeds run in registration order, at every
    // start, for the main seed and then for each extra seed that has the folder.
    void AddSeed(const QString& Folder, TSeeder Seeder) { FSeeds.emplace_back(Folder, std::move(Seeder)); }
    const std::vector<std::pair<QString, TSeeder>>& Seeds() const { return FSeeds; }

    // The rule of the keys that begin with Prefix ("package/", "goodVoice/"). Keys no
    // rule names may be fetched by any logged-in user (pictures, spoken words, avatars).
    void AddDownloadRule(const QString& Prefix, TKeyRule Rule) { FDownloadRules.emplace_back(Prefix, std::move(Rule)); }
    // The refusal of the first rule whose prefix Key begins with; empty when User may fetch it.
    QJsonObject CheckDownload(const TAccount& User, const QString& Key) const { return Check(FDownloadRules, User, Key); }
    // The same for uploads: a module narrows what the file storage would hand out for its
    // folder (a key of the user's own) to the form it keeps its files in.
    void AddUploadRule(const QString& Prefix, TKeyRule Rule) { FUploadRules.emplace_back(Prefix, std::move(Rule)); }
    QJsonObject CheckUpload(const TAccount& User, const QString& Key) const { return Check(FUploadRules, User, Key); }

    // A command of the test's admin channel that lists what the module stored.
    void AddAdminCommand(const QString& Name, TAdminCommand Command) { FAdminCommands.emplace_back(Name, std::move(Command)); }
    const std::vector<std::pair<QString, TAdminCommand>>& AdminCommands() const { return FAdminCommands; }

    // What a module does after each accepted upload (links a package to its record).
    void AddUploadHook(TUploadHook Hook) { FUploadHooks.push_back(std::move(Hook)); }
    void Uploaded(const QString& Key, qint64 Uid) const
    {
        for (const TUploadHook& Hook : FUploadHooks)
            Hook(Key, Uid);
    }

    // A module that cannot set itself up (its tables) says why; the server does not start.
    void Fail(const QString& Why) { FErrors << Why; }
    QStringList Errors() const { return FErrors; }

private:
    TServerDatabase& FDatabase;
    TAccountStore& FAccounts;
    TClassStore& FClasses;
    IFileStorage* FFiles;
    std::function<qint64()> FNowMs;
    TAddressAllowance FAllowance;
    TPasswordSettings FPasswords;
    std::vector<std::pair<QString, TSeeder>> FSeeds;
    using TKeyRules = std::vector<std::pair<QString, TKeyRule>>;
    static QJsonObject Check(const TKeyRules& Rules, const TAccount& User, const QString& Key)
    {
        for (const auto& [Prefix, Rule] : Rules)
            if (Key.startsWith(Prefix))
                return Rule(User, Key);
        return {};
    }
    TKeyRules FDownloadRules;
    TKeyRules FUploadRules;
    std::vector<std::pair<QString, TAdminCommand>> FAdminCommands;
    std::vector<TUploadHook> FUploadHooks;
    QStringList FErrors;
};
