#include "AccountRequests.h"

#include "AccountStore.h"
#include "AttemptLimits.h"
#include "CardFigures.h"
#include "ClassStore.h"
#include "IFileStorage.h"
#include "PasswordHash.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <memory>
#include <mutex>

using namespace ServerJson;

namespace
{
// The account requests' own refusals. 510 is the client's "password must be changed".
enum : int
{
    ecMustChangePassword = 510,
    ecWrongLogin = 1001,
    ecWrongUserType = 1002,
    ecWrongCode = 1003,
    ecCodeFirst = 1004,
    ecWrongPhone = 1005,
    ecWrongOldPassword = 1006,
    ecNoBoundPhone = 1007,
    ecBadPassword = 1008,
    ecNoStorage = 1009,
    ecNoAvatarFile = 1010,
    ecTooManyCodes = 1011,
    ecTooManyWrongCodes = 1012,
    ecTooManyWrongPasswords = 1013,
};

const QString WrongLoginText = QStringLiteral("用户名或密码错误");
const QString WrongPhoneText = QStringLiteral("手机号与账号绑定的手机号不一致");
const QString TooManyCodesText = QStringLiteral("获取验证码过于频繁，请稍后再试");
const QString TooManyWrongCodesText = QStringLiteral("验证码错误次数过多，请1小时后再试");
const QString TooManyWrongPasswordsText = QStringLiteral("密码错误次数过多，请15分钟后再试");
const QString SaveFailedText = QStringLiteral("保存失败，请稍后再试");
const QString BadNewPasswordText = QStringLiteral("新密码须为6到16位英文字母或数字");

// What a name that is no account is checked against, so that it costs the same hash as
// one that is: a random password's hash at the server's cost, made once, on the worker
// thread that first needs it.
class TStandInHash
{
public:
    const QString& Get(int Iterations)
    {
        std::call_once(FMade, [this, Iterations] {
            FHash = PasswordHash::Make(QString::number(QRandomGenerator::system()->generate64(), 36)
                                           + QString::number(QRandomGenerator::system()->generate64(), 36),
                                       Iterations);
        });
        return FHash;
    }

private:
    std::once_flag FMade;
    QString FHash;
};

constexpr qint64 CodeLifetimeMs = 10 * 60 * 1000;
constexpr int MaxWrongCodeTries = 5;

// The counters the card shows as stored; the medals and the level are reckoned (CardFigures.h).
const char* const CardCounters[] = {"cupCount", "goldCup", "silverCup", "bronzeCup", "flowerCount",
                                    "beFollowCount", "howmuch", "studyDuration", "studyNum", "totalMoney",
                                    "totalPoint", "totalScore", "lastMonthCup", "lastMonthEmoney"};

// The passwords the client may set: 6 to 16 ASCII letters and digits.
bool IsValidNewPassword(const QString& Password)
{
    static const QRegularExpression Rule(QStringLiteral("^[A-Za-z0-9]{6,16}$"));
    return Rule.match(Password).hasMatch();
}

// Object keys handed to the file storage: relative, no "..", a small character set.
bool IsValidKey(const QString& Key)
{
    static const QRegularExpression Rule(QStringLiteral("^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*$"));
    return Key.size() <= 200 && Rule.match(Key).hasMatch() && !Key.split(QLatin1Char('/')).contains(QStringLiteral(".."))
        && !Key.split(QLatin1Char('/')).contains(QStringLiteral("."));
}

// Seed ids are JSON numbers below 2^31, or text for 64-bit ones.
qint64 SeedId(const QJsonObject& O, const char* Key)
{
    return Int64Of(O, QLatin1String(Key));
}

class TAccountRequests
{
public:
    explicit TAccountRequests(TServerContext& Context)
        : FContext(Context), FAccounts(Context.Accounts()), FClasses(Context.Classes()), FFiles(Context.Files()), FNowMs(Context.Clock())
        , FLimits(Context.AddressAllowance().Codes, Context.AddressAllowance().WrongCodes,
                  Context.AddressAllowance().WrongPasswords)
    {
    }

    QJsonObject UserLogin(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject LoggedIn(const TCaller& Caller, const TAccount& Account, qint64 UserType);
    QJsonObject UserLogout(const TCaller& Caller);
    QJsonObject QueryUploadToken(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryDownloadUrl(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject ChangeProfile(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject AskPhoneCode(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject BindPhone(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject AskResetCode(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject CheckResetCode(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject SetNewPassword(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject ChangeUserAccount(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryUserCard(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryRecord(const TCaller& Caller, const QJsonObject& Req, const QString& Key);
    // "list": the student members of a class, for its teachers and its members.
    QJsonObject ClassMemberRecords(const TCaller& Caller, qint64 ClassesId) const;

    bool Seed(const QString& Folder, QString* Error);

private:
    struct TPendingCode
    {
        QString Code;
        QString Cellphone;
        qint64 ExpiresMs = 0;
        int WrongTries = 0;
    };

    void IssueCode(const TCaller& Caller, const QString& Kind, const TAccount& Account, const QString& Cellphone,
                   QHash<qint64, TPendingCode>& Codes);
    QJsonObject CheckCode(QHash<qint64, TPendingCode>& Codes, qint64 Uid, const QString& Code);
    bool FindResetAccount(const QJsonObject& Req, TAccount& Account) const;
    QJsonObject ResetPassword(const TCaller& Caller, qint64 StudentUid);
    QJsonObject CodeLimits(const QString& AccountKey, const QString& Address);
    void CountCode(const QString& AccountKey, const QString& Address);
    QJsonObject WrongCodeLimits(const QString& AccountKey, const QString& Address);
    void CountWrongCode(const QString& AccountKey, const QString& Address);
    QJsonObject UserCard(const TAccount& Account) const;
    QJsonObject OwnRecord(const TAccount& Account) const;
    bool SeedFile(const QString& File, QString* Error);

    const TServerContext& FContext;
    TAccountStore& FAccounts;
    TClassStore& FClasses;
    IFileStorage* FFiles;
    std::function<qint64()> FNowMs;
    QHash<qint64, TPendingCode> FPhoneCodes;
    QHash<qint64, TPendingCode> FResetCodes;
    TAccountLimits FLimits;
    // Shared with the hashing work, which may outlive a request's connection.
    std::shared_ptr<TStandInHash> FStandIn = std::make_shared<TStandInHash>();
};

QJsonObject TAccountRequests::UserLogin(const TCaller& Caller, const QJsonObject& Req)
{
    const QString Login = TextOf(Req, QStringLiteral("username")).trimmed();
    const QString Address = Caller.Link->PeerAddress();
    if (FLimits.WrongPasswords.Full(Login, FNowMs()) || FLimits.WrongPasswordsPerAddress.Full(Address, FNowMs()))
        return Refuse(ecTooManyWrongPasswords, TooManyWrongPasswordsText);
    TAccount A;
    const bool Known = !Login.isEmpty() && FAccounts.FindByLogin(Login, A);
    // The hash runs on a worker thread: a login never holds up other clients. A name that
    // is no account costs the same hash and gets the same reply as a wrong password.
    auto Matches = std::make_shared<bool>(false);
    const QString Password = TextOf(Req, QStringLiteral("password"));
    const QString Stored = Known ? A.PasswordHash : QString();
    Caller.Link->Later(
        [Matches, Password, Stored, StandIn = FStandIn, Iterations = FContext.Passwords().HashIterations] {
            const bool Same = PasswordHash::Verify(Password, Stored.isEmpty() ? StandIn->Get(Iterations) : Stored);
            *Matches = Same && !Stored.isEmpty();
        },
        [this, Matches, Login, Address, Uid = A.Uid, UserType = Int64Of(Req, QStringLiteral("userType"))](
            const TCaller& Caller) {
            TAccount A;
            if (!*Matches || !FAccounts.FindByUid(Uid, A))
            {
                FLimits.WrongPasswords.Add(Login, FNowMs());
                FLimits.WrongPasswordsPerAddress.Add(Address, FNowMs());
                return Refuse(ecWrongLogin, WrongLoginText);
            }
            FLimits.WrongPasswords.Clear(Login);
            return LoggedIn(Caller, A, UserType);
        });
    return AnswerLater();
}

QJsonObject TAccountRequests::LoggedIn(const TCaller& Caller, const TAccount& A, qint64 UserType)
{
    if (UserType != A.Role)
        return Refuse(ecWrongUserType, A.Role == 1 ? QStringLiteral("这是学生账号，请选择“学生使用”后登录")
                                                   : QStringLiteral("这是教师账号，请选择“老师使用”后登录"));
    if (A.MustChange)
    {
        Caller.Link->SetResetUid(A.Uid);
        return Refuse(ecMustChangePassword, QStringLiteral("首次登录需要修改密码\\r\\n请设置新密码"));
    }

    // One session per user: a new login replaces the old one and its connections.
    const QString SessionKey = Caller.Link->OpenSession(A.Uid);
    QJsonObject R = Ok();
    R.insert(QStringLiteral("sessionKey"), SessionKey);
    R.insert(QStringLiteral("server"), Caller.Link->ReconnectHost());
    R.insert(QStringLiteral("port"), Caller.Link->ReconnectPort());
    R.insert(QStringLiteral("uid"), A.Uid);
    R.insert(QStringLiteral("version"), FAccounts.Meta(QStringLiteral("version")));
    R.insert(QStringLiteral("versionType"), FAccounts.Meta(QStringLiteral("versionType")).toInt());
    R.insert(QStringLiteral("versionId"), FAccounts.Meta(QStringLiteral("versionId")).toInt());
    R.insert(QStringLiteral("username"), A.Login);
    R.insert(QStringLiteral("schoolUserId"), A.SchoolUserId);
    R.insert(QStringLiteral("engineType"), A.EngineType.isEmpty() ? Caller.Link->EngineType() : A.EngineType);
    return R;
}

QJsonObject TAccountRequests::UserLogout(const TCaller& Caller)
{
    // The transport ends the session's tickets and closes its connection after this reply.
    Caller.Link->CloseSession(Caller.User.Uid);
    return Ok();
}
QJsonObject TAccountRequests::UserCard(const TAccount& A) const
{
    QJsonObject Card;
    for (const char* Key : CardCounters)
        Card.insert(QLatin1String(Key), A.Stats.value(QLatin1String(Key)).toDouble(0));
    // The medals are the results that won them, the level that of the points: as the
    // classmate cards, the rankings and the honour card reckon them.
    const TMedals Medals = MedalsOf(FContext.Database(), A.Uid);
    Card.insert(QStringLiteral("goldMedalCount"), Medals.Gold);
    Card.insert(QStringLiteral("silverMedalCount"), Medals.Silver);
    Card.insert(QStringLiteral("bronzeMedalCount"), Medals.Bronze);
    Card.insert(QStringLiteral("lastMonthGold"), Medals.LastMonthGold);
    const THonourLevel Level = THonourLevels(FContext.Database()).Of(A.Stats.value(QLatin1String("totalPoint")).toDouble(0));
    Card.insert(QStringLiteral("levelName"), Level.Name);
    Card.insert(QStringLiteral("userLevel"), Level.Level);
    Card.insert(QStringLiteral("nickname"), A.Nickname);
    Card.insert(QStringLiteral("truename"), A.Truename);
    Card.insert(QStringLiteral("schoolId"), A.SchoolId);
    Card.insert(QStringLiteral("schoolName"), FAccounts.SchoolName(A.SchoolId));
    Card.insert(QStringLiteral("avatar"), A.Avatar);
    Card.insert(QStringLiteral("email"), A.Email);
    Card.insert(QStringLiteral("areaid"), A.AreaId);

    TClassInfo Class;
    bool HasClass = false;
    if (A.Role == 1)
        HasClass = FClasses.FindClass(A.ClassesId, Class);
    else if (const QList<TClassInfo> Taught = FClasses.ClassesOfTeacher(A.Uid); !Taught.isEmpty())
    {
        Class = Taught.first();
        HasClass = true;
    }
    TAccount Teacher;
    if (HasClass && A.Role == 1)
        FAccounts.FindByUid(Class.TeacherUid, Teacher);
    else if (A.Role == 2)
        Teacher = A;
    Card.insert(QStringLiteral("classesId"), HasClass ? Class.Id : 0);
    Card.insert(QStringLiteral("className"), HasClass ? Class.Name : QString());
    Card.insert(QStringLiteral("classLevel"), HasClass ? Class.ClassLevel : 0);
    Card.insert(QStringLiteral("teacherId"), Teacher.Uid);
    Card.insert(QStringLiteral("teacherName"), Teacher.Truename);
    return Card;
}

QJsonObject TAccountRequests::OwnRecord(const TAccount& A) const
{
    // The password never leaves the server; the key stays for clients that echo it back.
    QJsonObject R{{QStringLiteral("areaId"), A.AreaId},
                  {QStringLiteral("address"), A.Address},
                  {QStringLiteral("avatar"), A.Avatar},
                  {QStringLiteral("cellphone"), A.Cellphone},
                  {QStringLiteral("email"), A.Email},
                  {QStringLiteral("nickname"), A.Nickname},
                  {QStringLiteral("password"), QString()},
                  {QStringLiteral("telephone"), A.Telephone},
                  {QStringLiteral("truename"), A.Truename},
                  {QStringLiteral("signature"), A.Signature},
                  {QStringLiteral("gender"), A.Gender},
                  {QStringLiteral("source"), A.Source},
                  {QStringLiteral("status"), A.Status}};
    if (A.Role == 1)
    {
        R.insert(QStringLiteral("studentId"), A.Uid);
        R.insert(QStringLiteral("recognizeCode"), A.Login);
        TClassInfo Class;
        TAccount Teacher;
        if (FClasses.FindClass(A.ClassesId, Class) && FAccounts.FindByUid(Class.TeacherUid, Teacher))
        {
            const QJsonObject T{{QStringLiteral("teacherId"), Teacher.Uid}, {QStringLiteral("truename"), Teacher.Truename}};
            R.insert(QStringLiteral("teacher"), QString::fromUtf8(QJsonDocument(T).toJson(QJsonDocument::Compact)));
        }
    }
    else
    {
        R.insert(QStringLiteral("teacherId"), A.Uid);
        R.insert(QStringLiteral("schoolId"), A.SchoolId);
        R.insert(QStringLiteral("loginNo"), A.Login);
    }
    return R;
}

QJsonObject TAccountRequests::QueryUserCard(const TCaller& Caller, const QJsonObject& Req)
{
    // The router let the caller name this user (its own, or one of its school).
    const qint64 Wanted = Req.contains(QStringLiteral("userId")) ? Int64Of(Req, QStringLiteral("userId")) : Caller.User.Uid;
    TAccount A;
    if (!FAccounts.FindByUid(Wanted, A))
        return Refuse(ecNotFound, QStringLiteral("用户不存在"));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{UserCard(A)});
    return R;
}

QJsonObject TAccountRequests::QueryRecord(const TCaller& Caller, const QJsonObject& Req, const QString& Key)
{
    if (Key == QLatin1String("studentId") && !Req.contains(Key))
    {
        if (TextOf(Req, QStringLiteral("queryType")) == QLatin1String("list"))
            return ClassMemberRecords(Caller, Int64Of(Req, QStringLiteral("classesId")));
        // The own record is a student's.
        if (Caller.User.Role != 1)
            return Refuse(ecNotFound, QStringLiteral("学生不存在"));
    }
    // The router let the caller name this student (teacher): its own, or one it may see.
    const qint64 Wanted = Req.contains(Key) ? Int64Of(Req, Key) : Caller.User.Uid;
    TAccount A;
    if (!FAccounts.FindByUid(Wanted, A))
        return Refuse(ecNotFound, QStringLiteral("用户不存在"));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{OwnRecord(A)});
    return R;
}

QJsonObject TAccountRequests::ClassMemberRecords(const TCaller& Caller, qint64 ClassesId) const
{
    const TAccount& U = Caller.User;
    const bool Allowed = ClassesId > 0 && (U.Role == 2 ? FClasses.Teaches(U.Uid, ClassesId) : FClasses.MemberOf(U.Uid, ClassesId));
    if (!Allowed)
        return Refuse(ecForbidden, QStringLiteral("无权查看该班级的成员"));
    TClassInfo Class;
    FClasses.FindClass(ClassesId, Class);
    QJsonArray Items;
    const QList<qint64> Uids = FContext.Database().All<qint64>(
        QStringLiteral("SELECT a.uid FROM class_members m JOIN accounts a ON a.uid = m.uid"
                       " WHERE m.class_id = ? AND a.role = 1 ORDER BY a.uid"),
        {ClassesId}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    for (const qint64 Uid : Uids)
    {
        TAccount A;
        if (!FAccounts.FindByUid(Uid, A))
            continue;
        Items.append(QJsonObject{{QStringLiteral("studentId"), A.Uid},
                                 {QStringLiteral("recognizeCode"), A.Login},
                                 {QStringLiteral("truename"), A.Truename},
                                 {QStringLiteral("nickname"), A.Nickname},
                                 {QStringLiteral("avatar"), A.Avatar},
                                 {QStringLiteral("gender"), A.Gender},
                                 {QStringLiteral("status"), A.Status},
                                 {QStringLiteral("classesId"), ClassesId},
                                 {QStringLiteral("className"), Class.Name},
                                 {QStringLiteral("teacherId"), Class.TeacherUid},
                                 {QStringLiteral("isDelegate"), FClasses.DelegateOf(A.Uid, ClassesId) ? 1 : 0}});
    }
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    return R;
}

QJsonObject TAccountRequests::ChangeProfile(const TCaller& Caller, const QJsonObject& Req)
{
    // The router let only the user itself through, with the request's role.
    TAccount A = Caller.User;
    // Only the profile: password, avatar, account and role stay whatever the request carries
    // (the client re-saves the record it was given, with the avatar key it had then).
    auto Take = [&Req](const char* Key, QString& Field) {
        if (Req.contains(QLatin1String(Key)))
            Field = TextOf(Req, QLatin1String(Key));
    };
    Take("truename", A.Truename);
    Take("address", A.Address);
    Take("telephone", A.Telephone);
    Take("email", A.Email);
    Take("signature", A.Signature);
    if (Req.contains(QStringLiteral("nickname")))
        A.Nickname = TextOf(Req, QStringLiteral("nickname")).trimmed();
    if (Req.contains(QStringLiteral("gender")))
    {
        // 0 is "not given" and stays so; the client sends it back when the user chose none.
        const qint64 Gender = Int64Of(Req, QStringLiteral("gender"));
        A.Gender = Gender == 1 ? 1 : Gender == 0 ? 0 : 2;
    }
    if (Req.contains(QStringLiteral("areaId")))
        A.AreaId = Int64Of(Req, QStringLiteral("areaId"));
    if (A.Nickname.isEmpty() || A.Nickname.size() > 10)
        return Refuse(ecBadRequest, QStringLiteral("昵称不能为空，最多10个字"));
    if (A.Signature.size() > 400 || A.Truename.size() > 50 || A.Address.size() > 200 || A.Email.size() > 100
        || A.Telephone.size() > 30)
        return Refuse(ecBadRequest, QStringLiteral("信息过长"));
    if (!FAccounts.UpdateProfile(A))
        return Refuse(ecInternal, SaveFailedText);
    return Ok();
}

void TAccountRequests::IssueCode(const TCaller& Caller, const QString& Kind, const TAccount& A,
                                 const QString& Cellphone, QHash<qint64, TPendingCode>& Codes)
{
    const QString Code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    Codes.insert(A.Uid, TPendingCode{Code, Cellphone, FNowMs() + CodeLifetimeMs, 0});
    Caller.Link->ReportCode(QJsonObject{{QStringLiteral("kind"), Kind},
                                        {QStringLiteral("uid"), A.Uid},
                                        {QStringLiteral("login"), A.Login},
                                        {QStringLiteral("cellphone"), Cellphone},
                                        {QStringLiteral("code"), Code}},
                            QStringLiteral("%1 code for %2 (phone %3): %4").arg(Kind, A.Login, Cellphone, Code));
}

QJsonObject TAccountRequests::CheckCode(QHash<qint64, TPendingCode>& Codes, qint64 Uid, const QString& Code)
{
    auto It = Codes.find(Uid);
    if (It == Codes.end())
        return Refuse(ecCodeFirst, QStringLiteral("请先获取验证码"));
    if (FNowMs() > It->ExpiresMs)
    {
        Codes.erase(It);
        return Refuse(ecWrongCode, QStringLiteral("验证码已过期，请重新获取"));
    }
    if (Code.trimmed() != It->Code)
    {
        // A few tries only, so six digits cannot be walked through.
        if (++It->WrongTries >= MaxWrongCodeTries)
            Codes.erase(It);
        return Refuse(ecWrongCode, QStringLiteral("验证码错误"));
    }
    return {};
}

QJsonObject TAccountRequests::CodeLimits(const QString& AccountKey, const QString& Address)
{
    const qint64 Now = FNowMs();
    if (FLimits.CodesPerMinute.Full(AccountKey, Now) || FLimits.CodesPerHour.Full(AccountKey, Now)
        || FLimits.CodesPerAddress.Full(Address, Now))
        return Refuse(ecTooManyCodes, TooManyCodesText);
    return {};
}

void TAccountRequests::CountCode(const QString& AccountKey, const QString& Address)
{
    const qint64 Now = FNowMs();
    FLimits.CodesPerMinute.Add(AccountKey, Now);
    FLimits.CodesPerHour.Add(AccountKey, Now);
    FLimits.CodesPerAddress.Add(Address, Now);
}

QJsonObject TAccountRequests::WrongCodeLimits(const QString& AccountKey, const QString& Address)
{
    const qint64 Now = FNowMs();
    if (FLimits.WrongCodes.Full(AccountKey, Now) || FLimits.WrongCodesPerAddress.Full(Address, Now))
        return Refuse(ecTooManyWrongCodes, TooManyWrongCodesText);
    return {};
}

void TAccountRequests::CountWrongCode(const QString& AccountKey, const QString& Address)
{
    FLimits.WrongCodes.Add(AccountKey, FNowMs());
    FLimits.WrongCodesPerAddress.Add(Address, FNowMs());
}

QJsonObject TAccountRequests::AskPhoneCode(const TCaller& Caller, const QJsonObject& Req)
{
    static const QRegularExpression Digits(QStringLiteral("^[0-9]{6,20}$"));
    const QString Cellphone = TextOf(Req, QStringLiteral("cellphone")).trimmed();
    if (!Digits.match(Cellphone).hasMatch())
        return Refuse(ecBadRequest, QStringLiteral("手机号格式不正确"));
    const QString Key = QStringLiteral("phone:%1").arg(Caller.User.Uid);
    if (QJsonObject Refusal = CodeLimits(Key, Caller.Link->PeerAddress()); !Refusal.isEmpty())
        return Refusal;
    CountCode(Key, Caller.Link->PeerAddress());
    IssueCode(Caller, QStringLiteral("phone"), Caller.User, Cellphone, FPhoneCodes);
    return Ok();
}

QJsonObject TAccountRequests::BindPhone(const TCaller& Caller, const QJsonObject& Req)
{
    const qint64 Uid = Caller.User.Uid;
    const QString Key = QStringLiteral("phone:%1").arg(Uid);
    const QString Address = Caller.Link->PeerAddress();
    if (QJsonObject Refusal = WrongCodeLimits(Key, Address); !Refusal.isEmpty())
        return Refusal;
    QJsonObject Refusal = CheckCode(FPhoneCodes, Uid, TextOf(Req, QStringLiteral("code")));
    if (!Refusal.isEmpty())
    {
        if (ErrorCodeOf(Refusal) == ecWrongCode)
            CountWrongCode(Key, Address);
        return Refusal;
    }
    const QString Cellphone = FPhoneCodes.take(Uid).Cellphone;
    if (!FAccounts.SetCellphone(Uid, Cellphone))
        return Refuse(ecInternal, SaveFailedText);
    return Ok();
}

QJsonObject TAccountRequests::ChangeUserAccount(const TCaller& Caller, const QJsonObject& Req)
{
    const TAccount& A = Caller.User;
    const QString Mode = TextOf(Req, QStringLiteral("mode"));
    if (Mode == QLatin1String("reset"))
        return ResetPassword(Caller, Int64Of(Req, QStringLiteral("userId")));
    // The router let a teacher name its students for the reset; every other form is the
    // caller's own account.
    if (Int64Of(Req, QStringLiteral("userId")) != A.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能修改自己的账号"));
    if (Mode == QLatin1String("newAvatar"))
    {
        // The client names the bare upload; the stored key is the one 2016 returns.
        static const QRegularExpression Name(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,99}$"));
        const QString Upload = TextOf(Req, QStringLiteral("avatar"));
        if (!Name.match(Upload).hasMatch())
            return Refuse(ecBadRequest, QStringLiteral("头像文件名不正确"));
        const QString Key = QStringLiteral("avatar/") + Upload;
        if (!FFiles || FFiles->DownloadUrl(Key).isEmpty())
            return Refuse(ecNoAvatarFile, QStringLiteral("头像文件不存在，请重新上传"));
        if (!FAccounts.SetAvatar(A.Uid, Key))
            return Refuse(ecInternal, SaveFailedText);
        return Ok();
    }
    if (Mode == QLatin1String("newPwd"))
    {
        if (A.Cellphone.isEmpty())
            return Refuse(ecNoBoundPhone, QStringLiteral("绑定手机后，才能修改密码"));
        // The old password is a password guess like a login's, and counted with them.
        const QString Address = Caller.Link->PeerAddress();
        if (FLimits.WrongPasswords.Full(A.Login, FNowMs()) || FLimits.WrongPasswordsPerAddress.Full(Address, FNowMs()))
            return Refuse(ecTooManyWrongPasswords, TooManyWrongPasswordsText);
        const QString NewPassword = TextOf(Req, QStringLiteral("newPassword"));
        const bool ValidNew = IsValidNewPassword(NewPassword);
        struct TResult
        {
            bool Matches = false;
            QString NewHash;
        };
        auto Result = std::make_shared<TResult>();
        Caller.Link->Later(
            [Result, Old = TextOf(Req, QStringLiteral("oldPassword")), Stored = A.PasswordHash, NewPassword, ValidNew,
             Iterations = FContext.Passwords().HashIterations] {
                Result->Matches = PasswordHash::Verify(Old, Stored);
                if (Result->Matches && ValidNew)
                    Result->NewHash = PasswordHash::Make(NewPassword, Iterations);
            },
            [this, Result, Uid = A.Uid, Login = A.Login, Address, ValidNew](const TCaller& Caller) {
                if (!Result->Matches)
                {
                    FLimits.WrongPasswords.Add(Login, FNowMs());
                    FLimits.WrongPasswordsPerAddress.Add(Address, FNowMs());
                    return Refuse(ecWrongOldPassword, QStringLiteral("原密码错误"));
                }
                if (!ValidNew)
                    return Refuse(ecBadPassword, BadNewPasswordText);
                if (!FAccounts.SetPasswordHash(Uid, Result->NewHash))
                    return Refuse(ecInternal, SaveFailedText);
                // Whoever held the session's key with the old password holds nothing now;
                // this connection goes on with a new key.
                QJsonObject R = Ok();
                const QString SessionKey = Caller.Link->RenewSessionKey(Uid);
                if (!SessionKey.isEmpty())
                    R.insert(QStringLiteral("sessionKey"), SessionKey);
                return R;
            });
        return AnswerLater();
    }
    return Refuse(ecBadRequest, QStringLiteral("unknown mode \"%1\"").arg(Mode));
}

QJsonObject TAccountRequests::ResetPassword(const TCaller& Caller, qint64 StudentUid)
{
    // A teacher gives a student of its class the reset password of the server's settings;
    // the student must choose a new one at its next login (510).
    TAccount Student;
    if (Caller.User.Role != 2 || StudentUid == Caller.User.Uid || !FAccounts.FindByUid(StudentUid, Student)
        || Student.Role != 1 || !FClasses.TeacherOf(Caller.User.Uid, StudentUid))
        return Refuse(ecForbidden, QStringLiteral("只能重置自己学生的密码"));
    const QString Password = FContext.Passwords().ResetPassword;
    if (!IsValidNewPassword(Password))
        return Refuse(ecInternal, QStringLiteral("服务器的重置密码设置不正确"));
    auto Hash = std::make_shared<QString>();
    Caller.Link->Later([Hash, Password, Iterations = FContext.Passwords().HashIterations] {
                           *Hash = PasswordHash::Make(Password, Iterations);
                       },
                       [this, Hash, Student, Password](const TCaller& Again) {
                           if (!FAccounts.ResetPasswordHash(Student.Uid, *Hash))
                               return Refuse(ecInternal, SaveFailedText);
                           // The student's session ended with its password.
                           Again.Link->CloseSession(Student.Uid);
                           // Told to whoever runs the server, as the codes it sends are.
                           Again.Link->ReportCode(QJsonObject{{QStringLiteral("kind"), QStringLiteral("resetPassword")},
                                                              {QStringLiteral("uid"), Student.Uid},
                                                              {QStringLiteral("login"), Student.Login},
                                                              {QStringLiteral("code"), Password}},
                                                  QStringLiteral("password of %1 reset to: %2").arg(Student.Login, Password));
                           return Ok();
                       });
    return AnswerLater();
}

bool TAccountRequests::FindResetAccount(const QJsonObject& Req, TAccount& A) const
{
    const QString Login = TextOf(Req, QStringLiteral("username")).trimmed();
    if (Login.isEmpty() || !FAccounts.FindByLogin(Login, A))
        return false;
    // "userType" is left out when the login form has no role chosen.
    return !Req.contains(QStringLiteral("userType")) || Int64Of(Req, QStringLiteral("userType")) == A.Role;
}

// The reset road is walked before login, by anyone who types a name: its replies are the
// same for a name that is no account (or not of the role chosen) as for an account whose
// bound phone is not the one typed, and its limits count the name typed.
QJsonObject TAccountRequests::AskResetCode(const TCaller& Caller, const QJsonObject& Req)
{
    const QString Key = QStringLiteral("reset:") + TextOf(Req, QStringLiteral("username")).trimmed();
    const QString Address = Caller.Link->PeerAddress();
    if (QJsonObject Refusal = CodeLimits(Key, Address); !Refusal.isEmpty())
        return Refusal;
    TAccount A;
    if (!FindResetAccount(Req, A) || A.Cellphone.isEmpty()
        || TextOf(Req, QStringLiteral("cellphone")).trimmed() != A.Cellphone)
        return Refuse(ecWrongPhone, WrongPhoneText);
    CountCode(Key, Address);
    IssueCode(Caller, QStringLiteral("reset"), A, A.Cellphone, FResetCodes);
    return Ok();
}

QJsonObject TAccountRequests::CheckResetCode(const TCaller& Caller, const QJsonObject& Req)
{
    const QString Key = QStringLiteral("reset:") + TextOf(Req, QStringLiteral("username")).trimmed();
    const QString Address = Caller.Link->PeerAddress();
    if (QJsonObject Refusal = WrongCodeLimits(Key, Address); !Refusal.isEmpty())
        return Refusal;
    TAccount A;
    if (!FindResetAccount(Req, A))
    {
        // As for an account that has no code waiting; a guess all the same.
        CountWrongCode(Key, Address);
        return Refuse(ecCodeFirst, QStringLiteral("请先获取验证码"));
    }
    QJsonObject Refusal = CheckCode(FResetCodes, A.Uid, TextOf(Req, QStringLiteral("code")));
    if (!Refusal.isEmpty())
    {
        CountWrongCode(Key, Address);
        return Refusal;
    }
    FResetCodes.remove(A.Uid);
    Caller.Link->SetResetUid(A.Uid);
    return Ok();
}

QJsonObject TAccountRequests::SetNewPassword(const TCaller& Caller, const QJsonObject& Req)
{
    TAccount A;
    if (!FindResetAccount(Req, A) || Caller.Link->ResetUid() != A.Uid)
        return Refuse(ecCodeFirst, QStringLiteral("请先验证手机验证码"));
    const QString NewPassword = TextOf(Req, QStringLiteral("password"));
    if (!IsValidNewPassword(NewPassword))
        return Refuse(ecBadPassword, BadNewPasswordText);
    auto Hash = std::make_shared<QString>();
    Caller.Link->Later([Hash, NewPassword, Iterations = FContext.Passwords().HashIterations] {
                           *Hash = PasswordHash::Make(NewPassword, Iterations);
                       },
                       [this, Hash, Uid = A.Uid](const TCaller& Caller) {
                           // Cleared on this connection for this user still (nothing ran between).
                           if (Caller.Link->ResetUid() != Uid)
                               return Refuse(ecCodeFirst, QStringLiteral("请先验证手机验证码"));
                           if (!FAccounts.SetPasswordHash(Uid, *Hash))
                               return Refuse(ecInternal, SaveFailedText);
                           Caller.Link->SetResetUid(0);
                           // A session opened with the old password ends with it.
                           Caller.Link->CloseSession(Uid);
                           return Ok();
                       });
    return AnswerLater();
}

QJsonObject TAccountRequests::QueryUploadToken(const TCaller& Caller, const QJsonObject& Req)
{
    const qint64 Uid = Caller.User.Uid;
    const QString Key = TextOf(Req, QStringLiteral("key"));
    if (!IsValidKey(Key))
        return Refuse(ecBadRequest, QStringLiteral("文件名不正确"));
    // Avatars are named after their owner; nobody replaces another user's picture.
    if (Key.startsWith(QLatin1String("avatar/")) && !Key.startsWith(QStringLiteral("avatar/%1_").arg(Uid)))
        return Refuse(ecForbidden, QStringLiteral("文件名不正确"));
    // The module whose files live under the key's folder may ask for its own form of key.
    if (QJsonObject Refusal = FContext.CheckUpload(Caller.User, Key); !Refusal.isEmpty())
        return Refusal;
    if (!FFiles)
        return Refuse(ecNoStorage, QStringLiteral("文件服务不可用"));
    QJsonObject R = FFiles->IssueUpload(Uid, Key);
    // The storage writes only keys named after their user under its known folders.
    if (R.isEmpty())
        return Refuse(ecForbidden, QStringLiteral("文件名不正确"));
    R.insert(QStringLiteral("errorCode"), 0);
    R.insert(QStringLiteral("key"), Key);
    return R;
}

QJsonObject TAccountRequests::QueryDownloadUrl(const TCaller& Caller, const QJsonObject& Req)
{
    const QString Key = TextOf(Req, QStringLiteral("key"));
    if (!IsValidKey(Key))
        return Refuse(ecBadRequest, QStringLiteral("文件名不正确"));
    // The module whose files live under the key's folder decides who may fetch them.
    if (QJsonObject Refusal = FContext.CheckDownload(Caller.User, Key); !Refusal.isEmpty())
        return Refusal;
    // Without storage every key is simply not stored: the client falls back to its default.
    QJsonObject R = Ok();
    R.insert(QStringLiteral("url"), FFiles ? FFiles->DownloadUrl(Key) : QString());
    R.insert(QStringLiteral("key"), Key);
    return R;
}

bool TAccountRequests::Seed(const QString& Folder, QString* Error)
{
    // Every JSON file of the folder, in name order: the demo school, and in a test's
    // extra seed whatever rows it adds.
    const QDir Dir(Folder);
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        if (!SeedFile(Dir.filePath(Name), Error))
            return false;
    return true;
}

bool TAccountRequests::SeedFile(const QString& File, QString* Error)
{
    QFile F(File);
    if (!F.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read the seed %1: %2").arg(File, F.errorString());
        return false;
    }
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(F.readAll(), &Parse);
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("the seed %1 is not a JSON object: %2").arg(File, Parse.errorString());
        return false;
    }
    const QJsonObject Seed = Doc.object();
    QString Why;
    if (!FAccounts.AddSeedRows(Seed, FContext.Passwords().HashIterations, &Why))
    {
        *Error = QStringLiteral("%1: %2").arg(File, Why);
        return false;
    }
    // Classes and groups, then who is in them: each student in its home class, the
    // members a class or group lists, and the class's monitor as its delegate.
    for (const QJsonValue& V : Seed.value(QLatin1String("classes")).toArray())
    {
        const QJsonObject O = V.toObject();
        TClassInfo C;
        C.Id = SeedId(O, "id");
        C.SchoolId = SeedId(O, "schoolId");
        C.Name = O.value(QLatin1String("name")).toString();
        C.TeacherUid = SeedId(O, "teacherUid");
        C.MonitorUid = SeedId(O, "monitorUid");
        C.ClassLevel = O.value(QLatin1String("classLevel")).toInt();
        C.ClassType = O.value(QLatin1String("classType")).toInt(1);
        C.Status = O.value(QLatin1String("status")).toInt(1);
        if (C.Id <= 0 || C.Name.isEmpty() || (C.ClassType != 1 && C.ClassType != 2))
        {
            *Error = QStringLiteral("%1: a class needs an id, a name and class type 1 or 2").arg(File);
            return false;
        }
        if (!FClasses.AddClassIfMissing(C, Error))
            return false;
        if (C.MonitorUid > 0 && !FClasses.AddMemberIfMissing(C.Id, C.MonitorUid, true, Error))
            return false;
        for (const QJsonValue& Member : O.value(QLatin1String("members")).toArray())
        {
            const qint64 Uid = Member.isString() ? Member.toString().toLongLong() : static_cast<qint64>(Member.toDouble());
            if (!FClasses.AddMemberIfMissing(C.Id, Uid, Uid == C.MonitorUid, Error))
                return false;
        }
    }
    for (const QJsonValue& V : Seed.value(QLatin1String("accounts")).toArray())
    {
        const QJsonObject A = V.toObject();
        if (A.value(QLatin1String("role")).toInt() == 1 && SeedId(A, "classesId") > 0
            && !FClasses.AddMemberIfMissing(SeedId(A, "classesId"), SeedId(A, "uid"), false, Error))
            return false;
    }
    return true;
}
}

void RegisterAccountRequests(TRequestRouter& Router, TServerContext& Context)
{
    auto M = std::make_shared<TAccountRequests>(Context);
    Context.AddSeed(QStringLiteral("account"), [M](const QString& Folder, QString* Error) { return M->Seed(Folder, Error); });

    using R = TRequestRule;
    const QString UserId = QStringLiteral("userId");
    // The server and port to reconnect to, the user id, version data, the engine.
    Router.Add(5, QStringLiteral("UserLogin"), R::BeforeLogin(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->UserLogin(C, Q); });
    // Ends the session on every connection of the user.
    Router.Add(9, QStringLiteral("UserLogout"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject&) { return M->UserLogout(C); });
    // The upload address and form fields of one key.
    Router.Add(11, QStringLiteral("QueryUploadToken"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryUploadToken(C, Q); });
    // The download address of a key, empty when nothing is stored under it; a key folder
    // a module owns is read by whom its rule admits.
    Router.Add(13, QStringLiteral("QueryDownloadUrl"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryDownloadUrl(C, Q); });
    Router.Add(17, QStringLiteral("ChangeStudentInfo"),
               R::Student().OwnRecord(QStringLiteral("studentId")).Writes().RefusedWith(QStringLiteral("只能修改自己的信息")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ChangeProfile(C, Q); });
    Router.Add(25, QStringLiteral("ChangeTeacherInfo"),
               R::Teacher().OwnRecord(QStringLiteral("teacherId")).Writes().RefusedWith(QStringLiteral("只能修改自己的信息")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ChangeProfile(C, Q); });
    // A code to the phone about to be bound.
    Router.Add(295, QStringLiteral("AskPhoneCode"),
               R::AnyUser().OwnRecord(UserId).Writes().RefusedWith(QStringLiteral("只能绑定自己的手机")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->AskPhoneCode(C, Q); });
    Router.Add(297, QStringLiteral("BindPhone"),
               R::AnyUser().OwnRecord(UserId).Writes().RefusedWith(QStringLiteral("只能绑定自己的手机")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->BindPhone(C, Q); });
    // The password-reset road, on one connection: a code to the bound phone, the code
    // checked, the new password (also the end of a forced change after a 510 login).
    Router.Add(301, QStringLiteral("AskResetCode"), R::BeforeLogin().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->AskResetCode(C, Q); });
    Router.Add(303, QStringLiteral("CheckResetCode"), R::BeforeLogin(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->CheckResetCode(C, Q); });
    Router.Add(1195, QStringLiteral("SetNewPassword"), R::BeforeLogin().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SetNewPassword(C, Q); });
    // A new avatar or a new password of the caller's own; "reset": a teacher resets a
    // student's password.
    Router.Add(1077, QStringLiteral("ChangeUserAccount"),
               R::AnyUser().OwnRecord(UserId, Right::TeacherOf).Writes().RefusedWith(QStringLiteral("只能修改自己的账号")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ChangeUserAccount(C, Q); });
    // "items" with one card: the caller's own or one of its school's.
    Router.Add(2015, QStringLiteral("QueryUserCard"),
               R::AnyUser().OwnRecord(UserId, Right::SameSchool, TAbsent::Own).RefusedWith(QStringLiteral("无权查看该用户")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryUserCard(C, Q); });
    // "items" with one record: the student's own, or its teacher's view of it; "list"
    // (no "studentId"): the members of a class, for its teachers and its members.
    Router.Add(2017, QStringLiteral("QueryStudentRecord"),
               R::AnyUser()
                   .OwnRecord(QStringLiteral("studentId"), Right::TeacherOf, TAbsent::Handler)
                   .RefusedWith(QStringLiteral("无权查看该学生")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryRecord(C, Q, QStringLiteral("studentId")); });
    // "items" with one record: the teacher's own, or its students' view of it.
    Router.Add(2025, QStringLiteral("QueryTeacherRecord"),
               R::AnyUser()
                   .OwnRecord(QStringLiteral("teacherId"), Right::TaughtBy, TAbsent::Own)
                   .RefusedWith(QStringLiteral("无权查看该教师")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryRecord(C, Q, QStringLiteral("teacherId")); });
}
