/*
 * Copies a user-card reply into a user record through the IUserInfo setters, so it works with any
 * implementation of that interface. FillUserInfo walks the reply's items and hands each object to
 * FillFromCardItem, which reads typed values by key and derives the avatar's local path from the
 * avatar key.
 */
#include "UserInfo.h"

#include "AppPath.h"
#include "JsonValues.h"
#include "KeyFileName.h"

#include <QJsonArray>

// The members begin at zero or empty through the braces in the header's field macro, so nothing is
// set here.
TUserInfo::TUserInfo() = default;
TUserInfo::~TUserInfo() = default;

QString AvatarLocalPath(const QString& AvatarKey)
{
    // A user without an avatar is no refusal worth a log line.
    const QString name = AvatarKey.isEmpty() ? QString() : KeyFileName(AvatarKey);
    // The name is appended directly, so the slash that ends the folder text is needed.
    return TAppPath::ProgramPath(QStringLiteral("pics/photos/")) + name;
}

namespace {

void FillFromCardItem(IUserInfo& Info, const QJsonObject& Item)
{
    // These three readers fix the type of a key at the place of use: i for int, i64 for 64-bit
    // ids, s for text. They hold Item by reference and are valid only within this call.
    const auto i = [&Item](const char* key) { return JsonInt(Item, QString::fromLatin1(key)); };
    const auto i64 = [&Item](const char* key) { return JsonInt64(Item, QString::fromLatin1(key)); };
    const auto s = [&Item](const char* key) { return JsonString(Item, QString::fromLatin1(key)); };

    Info.SetbronzeMedalCount(i("bronzeMedalCount"));
    Info.SetCupCount(i("cupCount"));
    Info.SetGoldCup(i("goldCup"));
    Info.SetSilverCup(i("silverCup"));
    // The reply says bronze where the record says copper; the medal counter above keeps the word
    // bronze on both sides.
    Info.SetCopperCup(i("bronzeCup"));
    Info.SetFlowerCount(i("flowerCount"));
    Info.SetbeFollowCount(i("beFollowCount"));
    Info.SetgoldMedalCount(i("goldMedalCount"));
    Info.SetHowmuch(i("howmuch"));
    Info.SetLevelName(s("levelName"));
    const int classLevel = i("classLevel");
    // A sent 3 stays 3, while 0 becomes 2, so the stored level is never 0.
    Info.SetclassLevel(classLevel == 0 ? 2 : classLevel);
    Info.SetNickname(s("nickname"));
    Info.SetSchoolId(i64("schoolId"));
    Info.SetSchoolName(s("schoolName"));
    Info.SetsilverMedalCount(i("silverMedalCount"));
    Info.SetStudyDuration(i("studyDuration"));
    Info.SetStudyNum(i("studyNum"));
    Info.SetTotalMoney(i("totalMoney"));
    Info.SetTotalPoint(i("totalPoint"));
    // The server sends a whole number; a fraction is kept if one ever comes.
    Info.SetTotalScore(JsonDouble(Item, QStringLiteral("totalScore")));
    Info.SetTruename(s("truename"));
    Info.SetUserLevel(s("userLevel"));
    Info.SetClassesId(i64("classesId"));
    // Read once, so both class-name members get the same text.
    const QString className = s("className");
    Info.SetEduclassName(className);
    Info.SetClassesName(className);
    Info.SetTeacherId(i64("teacherId"));
    Info.SetTeacherName(s("teacherName"));
    const QString avatar = s("avatar");
    Info.SetAvatar(avatar);
    Info.SetEmail(s("email"));
    Info.SetAreaID(i64("areaid"));
    Info.SetLastGold(i("lastMonthGold"));
    Info.SetLastCups(i("lastMonthCup"));
    Info.SetLastCoins(i("lastMonthEmoney"));
    // Set from the same key as the avatar above, so the two always change together.
    Info.SetAvatarLocal(AvatarLocalPath(avatar));
}

} // namespace

void FillUserInfo(IUserInfo& Info, const QJsonObject& Reply)
{
    // A reply without an "items" array gives an empty array here; the loop then does nothing and
    // the record keeps its old values.
    const QJsonArray items = Reply.value(QStringLiteral("items")).toArray();
    for (const QJsonValue& item : items) {
        // Elements that are not objects are skipped, so they do not overwrite the record with
        // defaults.
        if (item.isObject())
            FillFromCardItem(Info, item.toObject());
    }
}
