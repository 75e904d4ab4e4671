#pragma once
// The request router of vocendo-server. Every request code the server answers has one
// registration row: its code, its name, who may call it, and whether it writes; and one
// handler that gets the session's user and the request and returns the reply. The
// message service keeps the transport (connections, sessions, faults, the record of
// what it received) and asks the router for each request. The router refuses a caller
// the row does not admit with the standard refusal, so handlers start from a caller
// who may ask.
//
// A module registers its rows in its Register<Module>Requests (see ServerModules.cpp):
//
//   Router.Add(2017, QStringLiteral("QueryStudentRecord"),
//              TRequestRule::AnyUser().OwnRecord(QStringLiteral("studentId"), Right::TeacherOf, TAbsent::Own),
//              [Module](const TCaller& Caller, const QJsonObject& Request) { return Module->StudentRecord(Caller, Request); });
//
// reads: any logged-in user; the record named by "studentId" (the caller's own when the
// key is absent) must be the caller's, or the caller must teach a class or group that
// student is in. A code belongs to one row: a module that answers another form of a
// code adds a branch to the owner's handler, and a second registration stops the server
// at start-up.

#include "AccountStore.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class TClassStore;

// Who may call a request at all.
enum class TWho
{
    BeforeLogin,  // anyone on any connection, with or without a session (login, password reset)
    AnyUser,      // any logged-in user
    Student,      // a logged-in student
    Teacher       // a logged-in teacher
};

// The rights that let a caller name a record or a class other than its own.
using TRights = unsigned;
namespace Right
{
// Over a record (the user named by the row's record key):
inline constexpr TRights TeacherOf = 1u << 0;   // the caller teaches a class or group the named student is in
inline constexpr TRights TaughtBy = 1u << 1;    // the named teacher teaches a class or group the caller is in
inline constexpr TRights Classmate = 1u << 2;   // the caller and the named user share a class or group
// Over a class (the class or group named by the row's class key):
inline constexpr TRights Teaches = 1u << 3;     // the caller teaches it
inline constexpr TRights MemberOf = 1u << 4;    // the caller is in it
inline constexpr TRights DelegateOf = 1u << 5;  // the caller is its delegate
// Over either:
inline constexpr TRights SameSchool = 1u << 6;  // the named user or class is of the caller's school

inline constexpr TRights OverRecords = TeacherOf | TaughtBy | Classmate | SameSchool;
inline constexpr TRights OverClasses = Teaches | MemberOf | DelegateOf | SameSchool;
}

// What a row's key means when the request leaves it out (or, for a class, gives 0).
enum class TAbsent
{
    Refused,  // the request must name one
    Own,      // the caller's own record, or no class in particular (the handler decides)
    Handler   // a record key left out is the handler's to judge (a form that names no user)
};

// Who may call one request code. Built from one of the four starting points and the
// refinements, e.g. TRequestRule::Student().OwnRecord("studentId").Writes().
struct TRequestRule
{
    TWho Who = TWho::AnyUser;
    // "Own record": the user named by RecordKey ("uid", "userId", "studentId",
    // "teacherId") must be the caller, or the caller must hold one of RecordRights over
    // it. "studentId" names a student and "teacherId" a teacher: any other account is
    // not found.
    QString RecordKey;
    TRights RecordRights = 0;
    TAbsent RecordAbsent = TAbsent::Refused;
    // "Own class": the class or group named by ClassKey ("classesId") must be one the
    // caller holds one of ClassRights over.
    QString ClassKey;
    TRights ClassRights = 0;
    TAbsent ClassAbsent = TAbsent::Refused;
    // A write: a re-send of the same text by the same user within the re-send window is
    // answered with the first reply and not applied again.
    bool Write = false;
    // The text of the refusal of a caller the record or class rule turns away (empty:
    // the standard one).
    QString Refusal;

    static TRequestRule BeforeLogin();
    static TRequestRule AnyUser();
    static TRequestRule Student();
    static TRequestRule Teacher();
    TRequestRule OwnRecord(const QString& Key, TRights Rights = 0, TAbsent Absent = TAbsent::Refused) const;
    TRequestRule OwnClass(const QString& Key, TRights Rights, TAbsent Absent = TAbsent::Refused) const;
    TRequestRule Writes() const;
    TRequestRule RefusedWith(const QString& Text) const;
};

// What the transport offers a handler: the sessions and the connection the request came
// on. Implemented by the message service; tests use a small fake.
struct TCaller;

class IRequestLink
{
public:
    virtual ~IRequestLink() = default;
    // A new session for Uid, held by this connection; the user's earlier session ends.
    // Returns the session's key: the login reply hands it to the client, which presents
    // it on every connection it opens afterwards to go on with the session.
    virtual QString OpenSession(qint64 Uid) = 0;
    // The user's password changed on this connection: the session's key ends and the
    // session goes on with the new key returned (empty when this connection holds no
    // session of Uid).
    virtual QString RenewSessionKey(qint64 Uid) = 0;
    // Ends Uid's session for every connection that held it.
    virtual void CloseSession(qint64 Uid) = 0;
    // The user the password-reset road cleared this connection for (0: none).
    virtual qint64 ResetUid() const = 0;
    virtual void SetResetUid(qint64 Uid) = 0;
    // Where the client reconnects after logging in (the login reply names it).
    virtual QString ReconnectHost() const = 0;
    virtual quint16 ReconnectPort() const = 0;
    // The run's "engineType" for login replies (an account may name its own).
    virtual QString EngineType() const = 0;
    // A phone or reset code was sent: recorded for tests and printed for the demo user.
    virtual void ReportCode(const QJsonObject& Code, const QString& Line) = 0;
    // The address the request came from (the key of the per-address limits).
    virtual QString PeerAddress() const = 0;
    // Slow work that touches nothing shared (a password hash): Work runs on the server's
    // worker threads so that other clients are never held up behind it, then Then runs on
    // the event thread with a caller of the same connection, and its reply answers the
    // request. The connection's later requests wait for it, so replies keep their order.
    // The handler that calls this returns AnswerLater(). Nothing runs Then when the
    // connection has gone meanwhile.
    virtual void Later(std::function<void()> Work, std::function<QJsonObject(const TCaller& Caller)> Then) = 0;
};

// What a handler returns after handing its answer to IRequestLink::Later.
inline QJsonObject AnswerLater()
{
    return {};
}

struct TCaller
{
    TAccount User;                  // the session's user; Uid 0 before login
    IRequestLink* Link = nullptr;
};

using THandler = std::function<QJsonObject(const TCaller& Caller, const QJsonObject& Request)>;

struct TRequestRow
{
    qint64 Code = 0;
    QString Name;
    TRequestRule Rule;
    THandler Handler;
};

// How the router answered one request.
struct TRouted
{
    QJsonObject Reply;    // without "apiCode", which the transport adds
    QString Refusal;      // why the router turned the caller away (empty: the handler answered)
    bool Repeat = false;  // a re-sent write, answered with its first reply
    bool Later = false;   // the handler answers later (IRequestLink::Later)
};

// The re-send guard: the first reply of a write per user and request text, for a window.
class TResendGuard
{
public:
    static constexpr qint64 WindowMs = 20000;

    explicit TResendGuard(std::function<qint64()> NowMs);
    // The reply of the same text by the same user within the window, if there is one.
    const QJsonObject* Find(qint64 Uid, const QByteArray& Text);
    void Keep(qint64 Uid, const QByteArray& Text, const QJsonObject& Reply);

private:
    using TKey = std::pair<qint64, QByteArray>;  // user, digest of the text
    struct TKept
    {
        qint64 AtMs = 0;
        QJsonObject Reply;
    };
    static TKey KeyOf(qint64 Uid, const QByteArray& Text);
    void Forget(qint64 NowMs);

    std::function<qint64()> FNowMs;
    std::map<TKey, TKept> FKept;
    std::deque<std::pair<qint64, TKey>> FOrder;  // oldest first, to forget in order
};

class TRequestRouter
{
public:
    // NowMs: a monotonic clock in milliseconds (tests give their own).
    TRequestRouter(TAccountStore& Accounts, TClassStore& Classes, std::function<qint64()> NowMs);

    // Registers one request code. A mistake (a code registered twice, a right that does
    // not fit its key, no handler) is kept in Errors(); the server refuses to start.
    void Add(qint64 Code, const QString& Name, const TRequestRule& Rule, THandler Handler);
    QStringList Errors() const { return FErrors; }

    const TRequestRow* Find(qint64 Code) const;
    // False for a request anyone may send before logging in; unknown codes need a session.
    bool NeedsSession(qint64 Code) const;

    // Checks the caller against the code's row, then asks its handler (or, for a re-sent
    // write, gives the first reply). Text is the request as it came, for the re-send guard.
    TRouted Route(qint64 Code, const QByteArray& Text, const QJsonObject& Request, const TCaller& Caller);
    // The reply a handler gave later (Route said Later): kept for re-sends like any other.
    void Answered(qint64 Code, const QByteArray& Text, const TCaller& Caller, const QJsonObject& Reply);

    // The rule check alone: an empty object when Caller may send Request under Rule,
    // else the refusal, with Why (for the log) set.
    QJsonObject Check(const TRequestRule& Rule, const TCaller& Caller, const QJsonObject& Request, QString* Why) const;

    // Who is active: the transport tells of each login (Login true) and of each request of
    // a logged-in user (heartbeats included), so that a module can keep how long users stay.
    using TActivity = std::function<void(qint64 Uid, bool Login)>;
    void AddActivity(TActivity Observer) { FActivity.push_back(std::move(Observer)); }
    void Active(qint64 Uid, bool Login) const
    {
        for (const TActivity& Observer : FActivity)
            Observer(Uid, Login);
    }

private:
    QJsonObject CheckRecord(const TRequestRule& Rule, const TAccount& User, const QJsonObject& Request, QString* Why) const;
    QJsonObject CheckClass(const TRequestRule& Rule, const TAccount& User, const QJsonObject& Request, QString* Why) const;

    TAccountStore& FAccounts;
    TClassStore& FClasses;
    TResendGuard FGuard;
    QHash<qint64, TRequestRow> FRows;
    QStringList FErrors;
    std::vector<TActivity> FActivity;
};
