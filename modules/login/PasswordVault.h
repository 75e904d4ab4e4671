#pragma once
// The remembered login password. It never lies plain in Login.cfg: it is kept in the
// user's keyring (Secret Service), in an entry named after the program folder and the
// user, and where no keyring runs it is encrypted with a key of this user's own, kept in
// a file only this user can read. Login.cfg then holds only a marker or the encrypted
// value, each with a prefix that tells it from a plain value left by an older file.
// Main thread only (keyring jobs run in a bounded local event loop).

#include <QString>

class TPasswordVault
{
public:
    // The prefix of every protected value.
    static const QString ProtectedPrefix;

    // ProgramFolder names the keyring entry, so two installations never share one.
    explicit TPasswordVault(const QString& ProgramFolder);

    // True when Stored is a protected value (otherwise it is a plain one, or empty).
    static bool IsProtected(const QString& Stored);

    // The value to store for User's password; empty when it could be protected nowhere.
    QString Protect(const QString& User, const QString& Password);
    // The password behind a protected value; false when it cannot be recovered (the
    // keyring entry is gone, the key changed, the value was altered).
    bool Unprotect(const QString& User, const QString& Stored, QString* Password);
    // Removes User's keyring entry (after "记住密码" was unticked).
    void Forget(const QString& User);

    // Whether the keyring is tried at all: only with a session bus to reach it.
    static bool KeyringReachable();
    // The file holding this user's key: <user data folder>/Vocendo/login.key.
    static QString KeyFile();

private:
    QString EntryName(const QString& User) const;

    QString FProgramFolder;
};
