/*
 * Turns the contest server's JSON replies into plain records and ready display texts. The list,
 * page and detail decoders pass each array item through RaceInfoOf and then add or copy what their
 * own record needs, while the rank rows and the user's own score are read directly. A picture or
 * voice key is turned into its local path while the record is built, so the two travel together.
 * Times remain texts in the records, and ContestDateTime and TMyDate parse them when they are
 * needed. Nothing is remembered between calls.
 */
#include "ContestRecords.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "ContestProtocol.h"
#include "ContestRules.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerRequest.h"

#include <QJsonArray>

// The message quotes the text as it was handed to TMyDate, outer blanks included.
EConvertError::EConvertError(const QString& Text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid date and time").arg(Text).toStdString())
{
}

// In the date pattern mm is the month and in the time pattern the minute, unlike Qt's own formats,
// which write the month as MM.
QDateTime ContestDateTime(const QString& Text)
{
    return StrDateTimeToDateTime(Text.trimmed(), QStringLiteral("yyyy-mm-dd"), QStringLiteral("hh:mm:ss"), QLatin1Char('-'),
                                 QLatin1Char(':'));
}

// The whole text has to be valid, but the time of day is then dropped: "2024-05-01 23:59:59"
// leaves 2024, 5 and 1. The narrowing casts come after the validity check, so they see real date
// parts.
TMyDate::TMyDate(const QString& Text)
{
    const QDateTime At = ContestDateTime(Text);
    if (!At.isValid())
        throw EConvertError(Text);
    Year = static_cast<quint16>(At.date().year());
    Month = static_cast<quint16>(At.date().month());
    Day = static_cast<quint16>(At.date().day());
}

// The first part that differs decides: 2024-01-05 is later than 2023-12-31 by its year, although
// its month is smaller. Equal days give false both ways round.
bool TMyDate::operator>(const TMyDate& Other) const
{
    if (Year != Other.Year)
        return Year > Other.Year;
    if (Month != Other.Month)
        return Month > Other.Month;
    return Day > Other.Day;
}

QString DatePart(const QString& Time)
{
    // Nothing is trimmed first, so a text that begins with a blank gives an empty date part.
    const int Blank = Time.indexOf(QLatin1Char(' '));
    return Blank < 0 ? Time : Time.left(Blank);
}

QString TmpFileOfKey(const QString& Key)
{
    if (Key.trimmed().isEmpty())
        return {};
    const QString Name = KeyFileName(Key);
    // A refused name must not be joined to the folder, or the result would be the path of tmp/
    // itself instead of no path.
    return Name.isEmpty() ? QString() : TAppPath::ProgramPath(QStringLiteral("tmp/") + Name);
}

namespace {

QString Text(const QJsonObject& O, QLatin1String Key)
{
    return JsonString(O, Key);
}

QJsonArray ItemsOf(const QJsonObject& Reply, QLatin1String Key = ServerKey::Items)
{
    // A missing key, or a value that is no array, becomes an empty array, so the callers' loops
    // simply do not run.
    return Reply.value(Key).toArray();
}

// A score as the server sends it: a number, a text, or nothing ("" or missing).
bool HasScore(const QJsonObject& Item)
{
    // The number 0 is a score, while null, true and a text of blanks are not. A text is not
    // checked for being numeric.
    const QJsonValue V = Item.value(ContestKey::Score);
    if (V.isDouble())
        return true;
    return V.isString() && !V.toString().trimmed().isEmpty();
}

} // namespace

// The one place where an item's keys are matched to the record's fields. ServerTime is passed in
// because it belongs to the whole reply and not to the item.
TRaceInfo RaceInfoOf(const QJsonObject& Item, const QString& ServerTime)
{
    TRaceInfo R;
    R.BadgeKey = Text(Item, ContestKey::Badge);
    R.BadgeFile = TmpFileOfKey(R.BadgeKey);
    R.BannerKey = Text(Item, ContestKey::Banner);
    R.BannerFile = TmpFileOfKey(R.BannerKey);
    R.ChampionName = Text(Item, ContestKey::Truename);
    R.Content = Text(Item, ContestKey::Content);
    R.Created = Text(Item, ContestKey::Created);
    R.Credential = Text(Item, ContestKey::Credential);
    R.Description = Text(Item, ContestKey::Description);
    R.EndTime = Text(Item, ContestKey::EndTime);
    R.Holder = Text(Item, ContestKey::Holder);
    R.JoinRace = Text(Item, ContestKey::JoinRace);
    R.RaceName = Text(Item, ContestKey::RaceName);
    R.Reward = Text(Item, ContestKey::Reward);
    R.title = Text(Item, ContestKey::Title);
    R.groupLevel = JsonInt(Item, ContestKey::GroupLevel);
    R.ServerTime = ServerTime;
    R.StartTime = Text(Item, ContestKey::StartTime);
    R.RaceID = JsonInt64(Item, ContestKey::RaceId);
    R.RaceType = JsonInt(Item, ContestKey::RaceType);
    R.Status = JsonInt(Item, ContestKey::Status);
    R.TimeLength = JsonInt(Item, ContestKey::TimeLength);
    // -1 marks a contest without a score; PastPageOf replaces it with the real one.
    R.Score = -1;
    return R;
}

TRaceLists RaceListsOf(const QJsonObject& Reply)
{
    TRaceLists L;
    // Read once and copied into each contest of the three lists, so a record can be compared with
    // the server's clock after the reply is gone.
    const QString ServerTime = Text(Reply, ContestKey::ServerTime);
    for (const QJsonValue& V : ItemsOf(Reply, ContestKey::NetRaces))
        L.Net << RaceInfoOf(V.toObject(), ServerTime);
    for (const QJsonValue& V : ItemsOf(Reply, ContestKey::SchoolRaces))
        L.School << RaceInfoOf(V.toObject(), ServerTime);
    for (const QJsonValue& V : ItemsOf(Reply, ContestKey::AreaRaces))
        L.Public << RaceInfoOf(V.toObject(), ServerTime);
    return L;
}

QList<TRaceInfo> JoinedPageOf(const QJsonObject& Reply)
{
    QList<TRaceInfo> Items;
    // An element that is no object still adds a record of default values, so the page has as many
    // records as the array has elements.
    for (const QJsonValue& V : ItemsOf(Reply))
        Items << RaceInfoOf(V.toObject(), QString());
    return Items;
}

TPastPage PastPageOf(const QJsonObject& Reply)
{
    TPastPage Page;
    const QJsonArray Items = ItemsOf(Reply);
    for (const QJsonValue& V : Items) {
        const QJsonObject Item = V.toObject();
        if (!HasScore(Item))
            continue;
        TRaceInfo R = RaceInfoOf(Item, QString());
        R.Score = JsonDouble(Item, ContestKey::Score);
        R.ChampionName = Text(Item, ContestKey::Truename);
        Page.Items << R;
    }
    // Judged by the raw array, not by the filtered items. Scores 80, "", 90 give two items and
    // Show true; 80, "" give one item and Show false.
    Page.Show = !Items.isEmpty() && HasScore(Items.last().toObject());
    return Page;
}

TRaceDetailInfo RaceDetailOf(const QJsonObject& Reply)
{
    TRaceDetailInfo D;
    // Each pass assigns the same full set of fields, so with several items the last one wins whole
    // and two contests are never mixed. With no items the record keeps its defaults, RaceID 0
    // among them.
    for (const QJsonValue& V : ItemsOf(Reply)) {
        const QJsonObject Item = V.toObject();
        const TRaceInfo R = RaceInfoOf(Item, QString());
        D.BadgeKey = R.BadgeKey;
        D.BadgeFile = R.BadgeFile;
        D.BannerKey = R.BannerKey;
        D.BannerFile = R.BannerFile;
        D.Content = R.Content;
        D.Created = R.Created;
        D.Credential = R.Credential;
        D.Description = R.Description;
        D.EndTime = R.EndTime;
        D.Holder = R.Holder;
        D.JoinRace = R.JoinRace;
        // Taken from the item itself because TRaceInfo has no field for it.
        D.OriginVoice = Text(Item, ContestKey::OrigiVoice);
        D.RaceName = R.RaceName;
        D.Reward = R.Reward;
        D.StartTime = R.StartTime;
        D.Title = R.title;
        D.RaceID = R.RaceID;
        D.RaceType = R.RaceType;
        D.Status = R.Status;
        D.TimeLength = R.TimeLength;
    }
    return D;
}

// Nothing is sorted here. Scores handed on to RankPlaces share a place only where the server has
// put equal ones next to each other.
QList<TRaceRankInfo> RankInfosOf(const QJsonObject& Reply)
{
    QList<TRaceRankInfo> Rows;
    for (const QJsonValue& V : ItemsOf(Reply)) {
        const QJsonObject Item = V.toObject();
        TRaceRankInfo R;
        R.ClassName = Text(Item, ContestKey::ClassName);
        R.VoiceKey = Text(Item, ContestKey::Uuid);
        R.VoiceFile = TmpFileOfKey(R.VoiceKey);
        R.SchoolName = Text(Item, ContestKey::SchoolName);
        R.RacerName = Text(Item, ContestKey::Truename);
        R.MaxScore = JsonDouble(Item, ContestKey::MaxScore);
        R.UID = JsonInt64(Item, ContestKey::Uid);
        Rows << R;
    }
    return Rows;
}

TSelfScoreTexts SelfScoreTextsOf(const QJsonObject& Reply, bool Teacher)
{
    TSelfScoreTexts T;
    const QJsonValue Max = Reply.value(ContestKey::MaxScore);
    // Tested apart from the value because JsonDouble alone cannot tell a missing score from one
    // sent as -1. Both end up as "not taken part", and MyMaxScore then stays empty.
    const bool Present = Max.isDouble() || (Max.isString() && !Max.toString().trimmed().isEmpty());
    const double Best = JsonDouble(Reply, ContestKey::MaxScore, -1);
    if (Present && static_cast<qint64>(Best) != -1) {
        T.MyMaxScore = QStringLiteral("最佳成绩：") + ShortestText(PrecisionChange(Best)) + QStringLiteral("分");
        T.MyRank = QStringLiteral("您的当前排名:") + JsonString(Reply, ContestKey::Rank);
    } else {
        T.MyRank = QStringLiteral("您未参加过此比赛");
    }
    // Cleared after the choice above, so a teacher sees neither a rank nor the "not taken part"
    // text, while a best score is kept.
    if (Teacher)
        T.MyRank.clear();
    // One count feeds two texts: 12 gives "参赛人数： 12" and "12人".
    const int Joined = JsonInt(Reply, ContestKey::JoinCount);
    T.JoinedMenCount = QStringLiteral("参赛人数： ") + QString::number(Joined);
    T.PersonCount = QString::number(Joined) + QStringLiteral("人");
    return T;
}
