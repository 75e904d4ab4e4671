#pragma once
// The account requests' limits on guessing: how many codes are sent and how many wrong
// codes and passwords are taken, per account and per address, within sliding windows.
// A key over its limit stays refused until its oldest counted event leaves the window,
// so a lock-out ends by itself. Keys are forgotten once their window is empty, and the
// table never holds more than a bounded number of keys.

#include <QHash>
#include <QString>

#include <deque>

class TAttemptWindow
{
public:
    TAttemptWindow(qint64 WindowMs, int Limit, int MaxKeys = 100000);

    // Limit events counted for Key within the window ending at NowMs.
    bool Full(const QString& Key, qint64 NowMs);
    void Add(const QString& Key, qint64 NowMs);
    void Clear(const QString& Key) { FEvents.remove(Key); }

private:
    void Forget(std::deque<qint64>& Events, qint64 NowMs) const;
    void Prune(qint64 NowMs);

    qint64 FWindowMs;
    int FLimit;
    int FMaxKeys;
    QHash<QString, std::deque<qint64>> FEvents;
};

// Every limit of the account requests, with the numbers the server runs with.
struct TAccountLimits
{
    static constexpr qint64 Minute = 60 * 1000;
    static constexpr qint64 Hour = 60 * Minute;

    // The per-address allowances come from the server's options (sized for a school
    // behind one address).
    TAccountLimits(int CodesPerAddressHour, int WrongCodesPerAddressHour, int WrongPasswordsPerAddress15Min)
        : CodesPerAddress{Hour, CodesPerAddressHour}
        , WrongCodesPerAddress{Hour, WrongCodesPerAddressHour}
        , WrongPasswordsPerAddress{15 * Minute, WrongPasswordsPerAddress15Min}
    {
    }

    // Codes sent (295 to a phone being bound, 301 to the bound phone for a reset): one a
    // minute and five an hour per account.
    TAttemptWindow CodesPerMinute{Minute, 1};
    TAttemptWindow CodesPerHour{Hour, 5};
    TAttemptWindow CodesPerAddress;
    // Wrong codes (297, 303): each code takes five tries; ten wrong in an hour lock the
    // account's codes for that hour.
    TAttemptWindow WrongCodes{Hour, 10};
    TAttemptWindow WrongCodesPerAddress;
    // Wrong passwords (logins, and the old password of a change): ten in fifteen minutes
    // lock the account name.
    TAttemptWindow WrongPasswords{15 * Minute, 10};
    TAttemptWindow WrongPasswordsPerAddress;
};
