/*
 * Decides for each request code whether the caller may send it, then hands it to the registered
 * handler or answers a repeated write from memory. Rules are built by chaining small copies and
 * are stored with their handlers by Add. Route looks up the row, checks session, role, named
 * record and named class in that order, then consults the re-send guard and only then runs the
 * handler. An empty JSON object carries meaning along this path: from a check it means admitted,
 * from a handler it means that the answer comes later through Answered.
 */
#include "RequestRouter.h"

#include "ClassStore.h"
#include "ServerJson.h"

#include <QCryptographicHash>

using namespace ServerJson;

namespace
{
// The texts of the router's refusals, in the words the server already uses.
const QString NoSessionText = QStringLiteral("未登录或登录已过期，请重新登录");
const QString StudentsOnlyText = QStringLiteral("该功能仅供学生使用");
const QString TeachersOnlyText = QStringLiteral("该功能仅供教师使用");
// This text and the class one below are defaults that a rule's own Refusal replaces. The not-found
// texts are never replaced.
const QString RecordRefusedText = QStringLiteral("无权查看或修改该用户的信息");
const QString ClassRefusedText = QStringLiteral("无权查看或管理该班级");
const QString NoClassText = QStringLiteral("班级不存在");

// "studentId" names a student and "teacherId" a teacher (0: any account).
int RoleOfKey(const QString& Key)
{
    if (Key == QLatin1String("studentId"))
        return 1;
    if (Key == QLatin1String("teacherId"))
        return 2;
    // Keys such as "uid" or "userId" end here, and CheckRecord then skips its role tests.
    return 0;
}

QString NotFoundText(int Role)
{
    return Role == 1 ? QStringLiteral("学生不存在") : Role == 2 ? QStringLiteral("教师不存在") : QStringLiteral("用户不存在");
}

QString WhoName(TWho Who)
{
    switch (Who)
    {
    case TWho::BeforeLogin:
        return QStringLiteral("anyone");
    case TWho::AnyUser:
        return QStringLiteral("a logged-in user");
    case TWho::Student:
        return QStringLiteral("a student");
    case TWho::Teacher:
        return QStringLiteral("a teacher");
    }
    return {};
}
}

// ---- rules ----------------------------------------------------------------------

TRequestRule TRequestRule::BeforeLogin()
{
    TRequestRule R;
    R.Who = TWho::BeforeLogin;
    return R;
}

TRequestRule TRequestRule::AnyUser()
{
    return TRequestRule();
}

TRequestRule TRequestRule::Student()
{
    TRequestRule R;
    R.Who = TWho::Student;
    return R;
}

TRequestRule TRequestRule::Teacher()
{
    TRequestRule R;
    R.Who = TWho::Teacher;
    return R;
}

// Works on a copy and leaves the rule it is called on unchanged, so the returned value must be
// used. A rule holds one record key: a second call replaces the first. A class key may stand
// beside it, and then both checks must pass.
TRequestRule TRequestRule::OwnRecord(const QString& Key, TRights Rights, TAbsent Absent) const
{
    TRequestRule R = *this;
    R.RecordKey = Key;
    R.RecordRights = Rights;
    R.RecordAbsent = Absent;
    return R;
}

// With Rights 0 every named class is refused, since a class has no counterpart to the caller's own
// record.
TRequestRule TRequestRule::OwnClass(const QString& Key, TRights Rights, TAbsent Absent) const
{
    TRequestRule R = *this;
    R.ClassKey = Key;
    R.ClassRights = Rights;
    R.ClassAbsent = Absent;
    return R;
}

TRequestRule TRequestRule::Writes() const
{
    TRequestRule R = *this;
    R.Write = true;
    return R;
}

TRequestRule TRequestRule::RefusedWith(const QString& Text) const
{
    TRequestRule R = *this;
    R.Refusal = Text;
    return R;
}

// ---- re-send guard --------------------------------------------------------------

TResendGuard::TResendGuard(std::function<qint64()> NowMs) : FNowMs(std::move(NowMs))
{
}

TResendGuard::TKey TResendGuard::KeyOf(qint64 Uid, const QByteArray& Text)
{
    // A digest rather than the text: a kept upload request would otherwise keep its bytes.
    return {Uid, QCryptographicHash::hash(Text, QCryptographicHash::Sha256)};
}

// Entries are queued in clock order, so the loop can stop at the first one still inside the
// window. The comparison is strict: a reply kept at 1000 is still found at 21000 and dropped at
// 21001.
void TResendGuard::Forget(qint64 NowMs)
{
    while (!FOrder.empty() && NowMs - FOrder.front().first > WindowMs)
    {
        // A key kept again later has a newer time; only its own last entry removes it.
        const auto It = FKept.find(FOrder.front().second);
        // If one key was kept at 0 and again at 15000, the queue holds two entries for it but the
        // map only the newer. The entry of 0 fails this comparison and is just popped; the one of
        // 15000 later erases the reply.
        if (It != FKept.end() && It->second.AtMs == FOrder.front().first)
            FKept.erase(It);
        FOrder.pop_front();
    }
}

// Drops expired replies first, so whatever is found is within the window. The pointer leads into
// FKept and may dangle after the next Find, so callers copy the reply at once.
const QJsonObject* TResendGuard::Find(qint64 Uid, const QByteArray& Text)
{
    Forget(FNowMs());
    const auto It = FKept.find(KeyOf(Uid, Text));
    return It == FKept.end() ? nullptr : &It->second.Reply;
}

void TResendGuard::Keep(qint64 Uid, const QByteArray& Text, const QJsonObject& Reply)
{
    // The clock is read once because Forget matches the map's time with the queue's; two readings
    // could differ and the reply would never be erased.
    const qint64 Now = FNowMs();
    const TKey Key = KeyOf(Uid, Text);
    FKept[Key] = TKept{Now, Reply};
    FOrder.emplace_back(Now, Key);
}

// ---- router ---------------------------------------------------------------------

TRequestRouter::TRequestRouter(TAccountStore& Accounts, TClassStore& Classes, std::function<qint64()> NowMs)
    : FAccounts(Accounts), FClasses(Classes), FGuard(std::move(NowMs))
{
}

void TRequestRouter::Add(qint64 Code, const QString& Name, const TRequestRule& Rule, THandler Handler)
{
    const QString Row = QStringLiteral("request %1 (%2)").arg(Code).arg(Name);
    // Looked for before the other mistakes, so the first registration stays in force and the error
    // can name it.
    if (const auto It = FRows.constFind(Code); It != FRows.cend())
    {
        FErrors << QStringLiteral("%1 is registered twice: it is already registered as %2; a second form of a"
                                  " request is a branch of its first handler")
                       .arg(Row, It->Name);
        return;
    }
    // Only the first mistake found is recorded, and the row is then left out. The masks catch a
    // right of the wrong kind: Teaches (8) as a record right lies outside OverRecords (1+2+4+64 =
    // 71) and is rejected, while SameSchool (64) fits both kinds.
    if (Code <= 0 || !Handler)
        FErrors << QStringLiteral("%1 needs a positive code and a handler").arg(Row);
    else if ((Rule.RecordRights & ~Right::OverRecords) || (Rule.ClassRights & ~Right::OverClasses))
        FErrors << QStringLiteral("%1 names a right that does not fit its key").arg(Row);
    else if (Rule.Who == TWho::BeforeLogin && (!Rule.RecordKey.isEmpty() || !Rule.ClassKey.isEmpty()))
        FErrors << QStringLiteral("%1 may be sent before login, so it has no own record or class").arg(Row);
    else
        FRows.insert(Code, TRequestRow{Code, Name, Rule, std::move(Handler)});
}

// The pointer leads into FRows, so don't hold it across a later Add.
const TRequestRow* TRequestRouter::Find(qint64 Code) const
{
    const auto It = FRows.constFind(Code);
    return It == FRows.cend() ? nullptr : &It.value();
}

bool TRequestRouter::NeedsSession(qint64 Code) const
{
    const TRequestRow* Row = Find(Code);
    return !Row || Row->Rule.Who != TWho::BeforeLogin;
}

TRouted TRequestRouter::Route(qint64 Code, const QByteArray& Text, const QJsonObject& Request, const TCaller& Caller)
{
    TRouted Result;
    const TRequestRow* Row = Find(Code);
    if (!Row)
    {
        Result.Refusal = QStringLiteral("unknown request");
        Result.Reply = Refuse(ecNotFound, QStringLiteral("unknown request %1").arg(Code));
        return Result;
    }
    // Comes before the re-send guard, so a user who has lost a right meanwhile is refused instead
    // of being given the earlier reply.
    Result.Reply = Check(Row->Rule, Caller, Request, &Result.Refusal);
    if (!Result.Reply.isEmpty())
        return Result;
    Result.Refusal.clear();

    // Re-sends are told apart per logged-in user; before login there is no one to key them by.
    const bool Guarded = Row->Rule.Write && Caller.User.Uid != 0;
    if (Guarded)
    {
        if (const QJsonObject* First = FGuard.Find(Caller.User.Uid, Text))
        {
            Result.Reply = *First;
            Result.Repeat = true;
            return Result;
        }
    }
    Result.Reply = Row->Handler(Caller, Request);
    // An empty reply is what AnswerLater() returns, so a handler that answers now must return a
    // non-empty object. Nothing is kept for re-sends yet: the transport has to call Answered once
    // the reply exists.
    if (Result.Reply.isEmpty())
    {
        Result.Later = true;
        return Result;
    }
    Answered(Code, Text, Caller, Result.Reply);
    return Result;
}

// Called by Route for immediate replies and by the transport for later ones, so it looks up the
// row and repeats the tests for a write and a logged-in user itself.
void TRequestRouter::Answered(qint64 Code, const QByteArray& Text, const TCaller& Caller, const QJsonObject& Reply)
{
    const TRequestRow* Row = Find(Code);
    // Only what was applied is kept: a refused write changed nothing, and its re-send is
    // looked at afresh (the user may have put right what was wrong meanwhile).
    if (Row && Row->Rule.Write && Caller.User.Uid != 0 && ErrorCodeOf(Reply) <= 0)
        FGuard.Keep(Caller.User.Uid, Text, Reply);
}

// The first refusal wins, and Why is set together with it. The role is tested before the record
// and class checks, so those start from a logged-in user of the right role.
QJsonObject TRequestRouter::Check(const TRequestRule& Rule, const TCaller& Caller, const QJsonObject& Request,
                                  QString* Why) const
{
    const TAccount& User = Caller.User;
    if (Rule.Who == TWho::BeforeLogin)
        return {};
    if (User.Uid == 0)
    {
        *Why = QStringLiteral("no session");
        return Refuse(ecNoSession, NoSessionText);
    }
    if ((Rule.Who == TWho::Student && User.Role != 1) || (Rule.Who == TWho::Teacher && User.Role != 2))
    {
        *Why = QStringLiteral("only %1 may send it").arg(WhoName(Rule.Who));
        return Refuse(ecForbidden, Rule.Who == TWho::Student ? StudentsOnlyText : TeachersOnlyText);
    }
    if (!Rule.RecordKey.isEmpty())
        if (QJsonObject Refusal = CheckRecord(Rule, User, Request, Why); !Refusal.isEmpty())
            return Refusal;
    if (!Rule.ClassKey.isEmpty())
        if (QJsonObject Refusal = CheckClass(Rule, User, Request, Why); !Refusal.isEmpty())
            return Refusal;
    return {};
}

QJsonObject TRequestRouter::CheckRecord(const TRequestRule& Rule, const TAccount& User, const QJsonObject& Request,
                                        QString* Why) const
{
    const QString& Key = Rule.RecordKey;
    // This passes with no right checked at all; the handler must then decide whose data it serves.
    if (!Request.contains(Key) && Rule.RecordAbsent == TAbsent::Handler)
        return {};
    const int Role = RoleOfKey(Key);
    const QString Refusal = Rule.Refusal.isEmpty() ? RecordRefusedText : Rule.Refusal;
    // For caller 7 without the key, Own gives 7 and passes as the caller's own record, while
    // Refused gives 0, which matches no logged-in caller.
    const qint64 Named = Request.contains(Key) ? Int64Of(Request, Key)
                         : Rule.RecordAbsent == TAbsent::Own ? User.Uid
                                                             : 0;
    // The key's role must fit even for the caller's own uid: a teacher who sends its own uid as
    // "studentId" falls through to the lookup below and gets "not found".
    if (Named == User.Uid && (Role == 0 || Role == User.Role))
        return {};
    // Without a right over others, anything but the caller's own is refused as such,
    // whether or not it exists.
    if (Named != User.Uid && Rule.RecordRights == 0)
    {
        *Why = QStringLiteral("own record only: \"%1\" is %2").arg(Key).arg(Named);
        return Refuse(ecForbidden, Refusal);
    }
    // Reached when the rule grants rights over others, or when the caller named itself under a key
    // of the other role. An account of the wrong role is answered just like a missing one.
    TAccount Other;
    if (!FAccounts.FindByUid(Named, Other) || (Role != 0 && Other.Role != Role))
    {
        *Why = QStringLiteral("\"%1\" %2 not found").arg(Key).arg(Named);
        return Refuse(ecNotFound, NotFoundText(Role));
    }
    // One matching right is enough. Each bit is tested before its query, so only rights that the
    // rule grants cost a database call. TaughtBy asks TeacherOf with the two users swapped. School
    // 0 means none; without that test, two accounts without a school would count as the same
    // school.
    const TRights R = Rule.RecordRights;
    const bool Allowed = ((R & Right::TeacherOf) && User.Role == 2 && FClasses.TeacherOf(User.Uid, Other.Uid))
        || ((R & Right::TaughtBy) && Other.Role == 2 && FClasses.TeacherOf(Other.Uid, User.Uid))
        || ((R & Right::Classmate) && FClasses.Classmates(User.Uid, Other.Uid))
        || ((R & Right::SameSchool) && User.SchoolId != 0 && User.SchoolId == Other.SchoolId);
    if (Allowed)
        return {};
    *Why = QStringLiteral("no right over \"%1\" %2").arg(Key).arg(Named);
    return Refuse(ecForbidden, Refusal);
}

QJsonObject TRequestRouter::CheckClass(const TRequestRule& Rule, const TAccount& User, const QJsonObject& Request,
                                       QString* Why) const
{
    const QString& Key = Rule.ClassKey;
    const qint64 Named = Int64Of(Request, Key);
    if (Named == 0)
    {
        // Only Own lets a missing class through, and the handler then has to cope with there being
        // no class. Any other setting, Handler included, is refused here.
        if (Rule.ClassAbsent == TAbsent::Own)
            return {};
        *Why = QStringLiteral("no \"%1\"").arg(Key);
        return Refuse(ecBadRequest, QStringLiteral("请求缺少班级编号（%1）").arg(Key));
    }
    TClassInfo Class;
    // Unlike for records, a missing class is reported before rights are considered, so even a
    // caller without rights learns that it does not exist.
    if (!FClasses.FindClass(Named, Class))
    {
        *Why = QStringLiteral("\"%1\" %2 not found").arg(Key).arg(Named);
        return Refuse(ecNotFound, NoClassText);
    }
    // Tried from left to right until one holds. The caller's role is not looked at here: Teaches
    // goes by the uid alone, so a rule for teachers only has to say so through Who.
    const TRights R = Rule.ClassRights;
    const bool Allowed = ((R & Right::Teaches) && FClasses.Teaches(User.Uid, Class.Id))
        || ((R & Right::MemberOf) && FClasses.MemberOf(User.Uid, Class.Id))
        || ((R & Right::DelegateOf) && FClasses.DelegateOf(User.Uid, Class.Id))
        || ((R & Right::SameSchool) && User.SchoolId != 0 && User.SchoolId == Class.SchoolId);
    if (Allowed)
        return {};
    *Why = QStringLiteral("no right over \"%1\" %2").arg(Key).arg(Named);
    return Refuse(ecForbidden, Rule.Refusal.isEmpty() ? ClassRefusedText : Rule.Refusal);
}
