// The contest module's rules without widgets: the date of a contest time and the start
// check, the grid order and places, the rank places, the reply decoders and the texts
// of the welcome page, the end-of-playback table, the close and switch handshake with
// the run's state set here, the paging of the lists and of the score query, the tile
// build's request order and its stops, and the requests as they are written.

#include "AppPath.h"
#include "ContestMessages.h"
#include "ContestRecords.h"
#include "ContestRules.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Text that is no JSON object gives an empty object, so a badly written request shows up as
// missing fields in the comparisons instead of stopping the test.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

} // namespace

TEST(ContestDates, CompareDaysAndRefuseTextsThatAreNoTime)
{
    // Greater is what Left > Right must give when just the calendar day counts. One second across
    // midnight into 1 June makes the left date later, while almost a whole day within 31 May
    // leaves the two equal. The last case has a left text without a time of day, which must parse
    // as well.
    struct TCase
    {
        const char* Left;
        const char* Right;
        bool Greater;
    } Cases[] = {
        {"2024-06-01 00:00:00", "2024-05-31 23:59:59", true},
        {"2024-05-31 23:59:59", "2024-05-31 00:00:00", false}, // the same day
        {"2025-01-01 08:00:00", "2024-12-31 08:00:00", true},
        {"2024-12-31 08:00:00", "2025-01-01 08:00:00", false},
        {"2024-02-29", "2024-02-28 10:00:00", true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Left);
        EXPECT_EQ(TMyDate(QString::fromLatin1(C.Left)) > TMyDate(QString::fromLatin1(C.Right)), C.Greater);
    }
    // A text that is no date must throw. A quiet null date would still compare with others and
    // give an answer that looks valid. The list has an empty text, a word, month 13, a day-first
    // order and a day that February does not have.
    for (const char* Bad : {"", "soon", "2024-13-01 08:00:00", "31.05.2024", "2024-02-30 08:00:00"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(TMyDate(QString::fromLatin1(Bad)), EConvertError);
    }
}

TEST(ContestDates, OnlyALaterDayIsNotYetOpen)
{
    // The start is checked against the server time passed in, not against this machine's clock, so
    // the expected answers hold whenever the test runs.
    const QString Server = QStringLiteral("2024-05-20 09:30:00");
    struct TCase
    {
        const char* Start;
        TStartCheck Check;
    } Cases[] = {
        {"2024-05-20 18:00:00", TStartCheck::Open},   // later the same day may be entered
        {"2024-05-19 08:00:00", TStartCheck::Open},
        {"2024-05-21 00:00:00", TStartCheck::NotYet}, // tomorrow, even by minutes
        {"2025-01-01 08:00:00", TStartCheck::NotYet},
        {"morgen", TStartCheck::BadTime},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Start);
        EXPECT_EQ(StartCheck(QString::fromLatin1(C.Start), Server), C.Check);
    }
    // The server's own time can be the unreadable one. The start here is good and lies in the
    // past, yet without a day to compare it with the answer is BadTime, not Open.
    EXPECT_EQ(StartCheck(QStringLiteral("2024-05-20 08:00:00"), QStringLiteral("")), TStartCheck::BadTime);
}

TEST(ContestGrid, SortsByEndThenIdAndPlacesTwoColumns)
{
    // Ids 9, 12, 7 as the lists bring them.
    const QList<TTileOrderKey> Keys = {{ContestDateTime(QStringLiteral("2024-06-30 22:00:00")), 9},
                                       {ContestDateTime(QStringLiteral("2024-05-31 22:00:00")), 12},
                                       {ContestDateTime(QStringLiteral("2024-05-31 22:00:00")), 7}};
    // The result holds indexes into Keys, not ids. Ids 12 and 7 end at the same moment, so the
    // smaller id goes first: index 2 (id 7), index 1 (id 12), then index 0 (id 9), which ends in
    // June.
    const QList<int> Order = SortedTileOrder(Keys);
    ASSERT_EQ(Order, (QList<int>{2, 1, 0}));
    // The places follow from the tile size plus a gap of 30: columns are 448 + 30 = 478 apart and
    // rows 135 + 30 = 165. Place 5 is row 2, column 1, so x = 30 + 478 = 508 and y = 30 + 2 * 165
    // = 360.
    const QSize Tile(448, 135);
    EXPECT_EQ(TileGridPlace(0, Tile), QPoint(30, 30));   // id 7
    EXPECT_EQ(TileGridPlace(1, Tile), QPoint(508, 30));  // id 12
    EXPECT_EQ(TileGridPlace(2, Tile), QPoint(30, 195));  // id 9
    EXPECT_EQ(TileGridPlace(5, Tile), QPoint(508, 360));

    // An end that does not parse sorts last, whatever its id.
    const QList<TTileOrderKey> WithBad = {{QDateTime(), 1}, {ContestDateTime(QStringLiteral("2030-01-01 00:00:00")), 50}};
    // Qt orders an invalid QDateTime before valid ones, so a plain comparison would put this entry
    // first. The smaller id 1 must not help it forward either.
    EXPECT_EQ(SortedTileOrder(WithBad), (QList<int>{1, 0}));
}

TEST(ContestRank, EqualScoresShareTheFirstPlace)
{
    // Cups and Numbers are both derived from the zero-based place. For 95, 90, 90, 88, 80 the
    // places are 0, 1, 1, 3, 4: the two 90s share place 1, and 88 goes on at 3 because the tie
    // uses up two places.
    struct TCase
    {
        QList<double> Scores;
        QList<int> Cups;
        QStringList Numbers;
    } Cases[] = {
        {{95, 90, 90, 88, 80}, {1, 2, 2, 0, 0}, {"1", "2", "2", "4", "5"}},
        {{90, 90, 90, 85}, {1, 1, 1, 0}, {"1", "1", "1", "4"}},
        {{70}, {1}, {"1"}},
        {{}, {}, {}},
    };
    for (const TCase& C : Cases) {
        const QList<int> Places = RankPlaces(C.Scores);
        // This has to be an ASSERT: the loop below indexes Cups and Numbers by the size of Places,
        // so a result that is too long would read past their ends.
        ASSERT_EQ(Places.size(), C.Scores.size());
        for (int I = 0; I < Places.size(); ++I) {
            EXPECT_EQ(CupOfPlace(Places.at(I)), C.Cups.at(I)) << I;
            EXPECT_EQ(QString::number(Places.at(I) + 1), C.Numbers.at(I)) << I;
        }
    }
}

TEST(ContestReplies, OwnScoreTexts)
{
    struct TCase
    {
        const char* Name;
        QJsonObject Reply;
        bool Teacher;
        const char* Rank;
        const char* Max;
    } Cases[] = {
        {"a best", {{"maxScore", 87.3}, {"rank", 2}, {"joinCount", 5}}, false, "您的当前排名:2", "最佳成绩：87.5分"},
        {"none", {{"maxScore", -1}, {"rank", 0}, {"joinCount", 5}}, false, "您未参加过此比赛", ""},
        {"none as text", {{"maxScore", "-1"}, {"joinCount", 5}}, false, "您未参加过此比赛", ""},
        {"missing", {{"joinCount", 5}}, false, "您未参加过此比赛", ""},
        {"a teacher", {{"maxScore", 91}, {"rank", 1}, {"joinCount", 5}}, true, "", "最佳成绩：91分"},
        {"a teacher without one", {{"maxScore", -1}, {"joinCount", 5}}, true, "", ""},
    };
    // A best score is shown in half points, so 87.3 becomes 87.5. A score of -1, the text "-1" and
    // a missing score all mean that there is none. A teacher gets no rank text in either case, but
    // does see a best score.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TSelfScoreTexts T = SelfScoreTextsOf(C.Reply, C.Teacher);
        EXPECT_EQ(T.MyRank, QString::fromUtf8(C.Rank));
        EXPECT_EQ(T.MyMaxScore, QString::fromUtf8(C.Max));
        // The number of participants comes from joinCount and does not depend on the role or on
        // whether there is a score.
        EXPECT_EQ(T.JoinedMenCount, QStringLiteral("参赛人数： 5"));
        EXPECT_EQ(T.PersonCount, QStringLiteral("5人"));
    }
}

TEST(ContestReplies, ListsPagesDetailsAndRanksDecode)
{
    QTemporaryDir Program;
    // The decoders build local paths from the program folder, so it is set before the first
    // decode. The expected paths below start from the same temporary folder.
    TAppPath::SetProgramFolder(Program.path());
    const QJsonObject Reply{
        {"serverTime", "2024-05-20 09:30:00"},
        {"netRaces", QJsonArray{QJsonObject{{"raceId", 701}, {"raceName", "春季"}, {"badge", "pics/contest/701-badge.png"},
                                            {"banner", "pics/contest/701-banner.png"}, {"startTime", "2024-05-01 08:00:00"},
                                            {"raceType", 1}, {"groupLevel", "3"}}}},
        {"schoolRaces", QJsonArray{QJsonObject{{"raceId", "5000000000"}, {"badge", "../../etc/passwd"}}}},
    };
    // The reply mixes types on purpose: groupLevel is the text "3" and the second raceId is a text
    // too, and both must be read as numbers. The server time stands once at the top of the reply
    // and is copied into the entry.
    const TRaceLists Lists = RaceListsOf(Reply);
    ASSERT_EQ(Lists.Net.size(), 1);
    EXPECT_EQ(Lists.Net[0].ServerTime, "2024-05-20 09:30:00");
    EXPECT_EQ(Lists.Net[0].BadgeFile, Program.filePath("tmp/701-badge.png"));
    EXPECT_EQ(Lists.Net[0].BannerFile, Program.filePath("tmp/701-banner.png"));
    EXPECT_EQ(Lists.Net[0].groupLevel, 3);
    // The item carries no score, and -1 marks that, so a real score of 0 stays distinct from none.
    EXPECT_EQ(Lists.Net[0].Score, -1);
    ASSERT_EQ(Lists.School.size(), 1);
    EXPECT_EQ(Lists.School[0].RaceID, Q_INT64_C(5000000000)) << "ids are 64-bit";
    EXPECT_EQ(Lists.School[0].BadgeFile, Program.filePath("tmp/passwd")) << "only the key's last segment";
    // The reply has no list for this group, which decodes as an empty list and not as an error.
    EXPECT_TRUE(Lists.Public.isEmpty());
    EXPECT_TRUE(TmpFileOfKey(QStringLiteral("pics/..")).isEmpty()) << "a refused name: no file";
    EXPECT_TRUE(TmpFileOfKey(QString()).isEmpty());

    // A past page collects the scored items; it shows only when its last item has a score.
    const QJsonObject Past{{"total", 3},
                           {"items", QJsonArray{QJsonObject{{"raceId", 705}, {"truename", "张伟"}, {"score", 92.5}},
                                                QJsonObject{{"raceId", 707}, {"score", ""}},
                                                QJsonObject{{"raceId", 706}, {"truename", "赵雷"}, {"score", "95"}}}}};
    // Item 707 has an empty score and is dropped, so two of the three items remain, and index 1 is
    // contest 706 with its score sent as text. Show is true because 706 is also the last item of
    // the reply.
    TPastPage Page = PastPageOf(Past);
    ASSERT_EQ(Page.Items.size(), 2);
    EXPECT_TRUE(Page.Show);
    EXPECT_EQ(Page.Items[0].ChampionName, "张伟");
    EXPECT_EQ(Page.Items[1].Score, 95);
    // The same page with an unscored item 708 at its end: the two scored items are still
    // collected, but Show turns false. Show therefore looks at the reply's last item, not at the
    // last one collected.
    QJsonArray LastUnscored = Past.value("items").toArray();
    LastUnscored.append(QJsonObject{{"raceId", 708}});
    Page = PastPageOf({{"items", LastUnscored}});
    EXPECT_EQ(Page.Items.size(), 2);
    EXPECT_FALSE(Page.Show) << "a page whose last item has no score adds no row";
    // With no items there is no last one to look at, and the page must not show.
    EXPECT_FALSE(PastPageOf({{"items", QJsonArray()}}).Show);

    // The details: a later item overwrites an earlier one.
    const TRaceDetailInfo D = RaceDetailOf(
        {{"items", QJsonArray{QJsonObject{{"raceId", 1}, {"title", "old"}},
                              QJsonObject{{"raceId", 701}, {"title", "Spring"}, {"origiVoice", "tts/701.mp3"}}}}});
    EXPECT_EQ(D.RaceID, 701);
    EXPECT_EQ(D.Title, "Spring");
    EXPECT_EQ(D.OriginVoice, "tts/701.mp3");

    const QList<TRaceRankInfo> Rows = RankInfosOf(
        {{"items", QJsonArray{QJsonObject{{"uid", 30002}, {"truename", "王芳"}, {"maxScore", 91.5},
                                          {"uuid", "raceVoice/30002/a.mp3"}, {"schoolname", "青藤实验中学"}},
                              QJsonObject{{"uid", 30003}, {"maxScore", 80}, {"uuid", ""}}}}});
    ASSERT_EQ(Rows.size(), 2);
    EXPECT_EQ(Rows[0].VoiceFile, Program.filePath("tmp/a.mp3"));
    // An empty uuid means that the student has no recording. The file name stays empty too,
    // instead of becoming the path of the tmp folder itself.
    EXPECT_TRUE(Rows[1].VoiceFile.isEmpty());
    // The folder setting outlives this test, while the temporary directory is deleted at its end,
    // so the setting is cleared for the tests that follow.
    TAppPath::SetProgramFolder(QString());
}

TEST(ContestPlayback, TheEndOfASoundByStep)
{
    struct TCase
    {
        TPlayStep Step;
        bool Welcome;
        TPlayFinishAction Action;
    } Cases[] = {
        {WelcomeAni, true, TPlayFinishAction::PlayMusic},
        {WelcomeAni, false, TPlayFinishAction::Nothing}, // the page was left: no music
        {BGM, true, TPlayFinishAction::MusicEnded},
        {BGM, false, TPlayFinishAction::MusicEnded},
        {RankVoice, true, TPlayFinishAction::RankVoiceEnded},
        {Idle, true, TPlayFinishAction::Nothing},
        {contesthome, true, TPlayFinishAction::Nothing},
    };
    // The page flag changes the outcome for WelcomeAni, where music may follow just while the
    // welcome page is open. The end of the music is reported either way.
    for (const TCase& C : Cases)
        EXPECT_EQ(PlayFinishAction(C.Step, C.Welcome), C.Action) << int(C.Step) << C.Welcome;
}

TEST(ContestExit, AnswersOnceIdleAndKeepsWhatTheServerHasNotTaken)
{
    // The files are real because the handshake deletes recordings from disk, and the checks below
    // look for what is left there.
    QTemporaryDir Dir;
    auto Touch = [&](const char* Name) {
        QFile F(Dir.filePath(QLatin1String(Name)));
        F.open(QIODevice::WriteOnly);
        F.write("x");
        return F.fileName();
    };

    // A close during a recording: armed at once, answered right after the run.
    TContestExit Recording;
    // WorkState 3 is a run in progress and 2 is the state after it returned. Ask only arms the
    // exit; the answer comes from Tick once the state has left 3: 10004 after Ask(true), a close,
    // and 10006 after Ask(false), a switch.
    Recording.WorkState = 3;
    EXPECT_EQ(Recording.Ask(true), TContestExit::TAsk::Armed);
    // bStop is what tells the running recording to end. Without it an armed exit would wait for
    // the run to finish by itself.
    EXPECT_TRUE(Recording.bStop);
    EXPECT_FALSE(Recording.Tick()) << "the run is still going";
    Recording.WorkState = 2; // the run returned
    EXPECT_EQ(Recording.Tick(), 10004);

    // A switch during a submission: refused, then answered at the second ask.
    TContestExit Sending;
    Sending.WorkState = 3;
    // This text together with WorkState 3 is what refuses the switch. It is not cleared further
    // down, so the second ask shows that a stale "sendscore" alone must not block.
    Sending.curWorkState = QStringLiteral("sendscore");
    EXPECT_EQ(Sending.Ask(false), TContestExit::TAsk::Refused);
    // A refused ask must leave no trace: with bStop set, the submission would be cut off although
    // the page stays open.
    EXPECT_FALSE(Sending.bStop);
    Sending.WorkState = 2;
    EXPECT_EQ(Sending.Ask(false), TContestExit::TAsk::Armed) << "a submission that ended no longer holds the switch";
    EXPECT_EQ(Sending.Tick(), 10006);

    // The session's end during a submission: no reply can come, so nothing holds the page;
    // the score file stays for the home page's re-send after the next login.
    TContestExit Ended;
    Ended.WorkState = 3;
    Ended.curWorkState = QStringLiteral("sendscore");
    Ended.UplaodResultFileName = Touch("30001-0_E.cnts");
    // The second argument reports the end of the session. It overrides the refusal that the same
    // state and the same "sendscore" gave above.
    EXPECT_EQ(Ended.Ask(false, true), TContestExit::TAsk::Armed);
    EXPECT_TRUE(Ended.bStop) << "the submission's wait ends";
    Ended.WorkState = 2;
    EXPECT_EQ(Ended.Tick(), 10006);
    EXPECT_TRUE(QFile::exists(Ended.UplaodResultFileName));

    // After a non-best attempt its recording goes; a score file the server never took stays.
    TContestExit NotBest;
    // isMaxScore is left at its default here, which counts as no new best. The recording is
    // deleted by Ask itself, before any Tick.
    NotBest.UploadFileName = Touch("30001-0_G.mp3");
    NotBest.UplaodResultFileName = Touch("30001-701_G.cnts");
    EXPECT_EQ(NotBest.Ask(false), TContestExit::TAsk::Armed);
    EXPECT_FALSE(QFile::exists(NotBest.UploadFileName));
    EXPECT_TRUE(QFile::exists(NotBest.UplaodResultFileName));

    // A new best keeps its recording.
    TContestExit Best;
    Best.isMaxScore = true;
    Best.UploadFileName = Touch("30001-5_G.mp3");
    Best.Ask(true);
    EXPECT_TRUE(QFile::exists(Best.UploadFileName));
}

TEST(ContestPaging, JoinedPagesOfThirtyAndTheScoreQuery)
{
    // 45 joined contests: page 1 brings 30; the very bottom asks page 2; then nothing.
    EXPECT_TRUE(MayAskNextRacePage(100, 473, 473, 30, 45, true));
    // 30 contests shown fill one page of 30, so the next page is 30 / 30 + 1 = 2.
    EXPECT_EQ(NextRacePage(30), 2);
    // The first three arguments are the old scroll value, the new one and the maximum. The new
    // value has to reach the maximum exactly, so 472 of 473 is not enough.
    EXPECT_FALSE(MayAskNextRacePage(100, 472, 473, 30, 45, true)) << "not yet at the bottom";
    EXPECT_FALSE(MayAskNextRacePage(473, 300, 473, 30, 45, true)) << "upwards";
    EXPECT_FALSE(MayAskNextRacePage(100, 473, 473, 30, 45, false)) << "a page is awaited";
    EXPECT_FALSE(MayAskNextRacePage(600, 900, 900, 45, 45, true)) << "all shown";

    // 23 scores: three pages; the bounds hold.
    EXPECT_EQ(ScorePageCount(23), 3);
    // Pages hold 10 scores and a started page counts: 23 scores give 3 pages, while 0 scores give
    // 0 and not one empty page.
    EXPECT_EQ(ScorePageCount(0), 0);
    // The current page is read from the label's text. At either bound the functions return no
    // value, so the caller has no page to request.
    EXPECT_EQ(NextScorePage(QStringLiteral("2"), 23), 3);
    EXPECT_FALSE(NextScorePage(QStringLiteral("3"), 23));
    EXPECT_FALSE(PreviousScorePage(QStringLiteral("1")));
    EXPECT_EQ(PreviousScorePage(QStringLiteral("3")), 2);
    EXPECT_FALSE(NextScorePage(QStringLiteral("0"), 0)) << "no scores: next does nothing";
    EXPECT_FALSE(PreviousScorePage(QStringLiteral("0")));
    // A label that is still empty counts as page 1.
    EXPECT_EQ(PageOfLabel(QStringLiteral("")), 1);

    QJsonArray Items;
    for (const char* Created : {"2019-01-08 10:20:30.0", "2019-01-09 08:00:00"})
        Items.append(QJsonObject{{"racename", "春季"}, {"score", 87.3}, {"created", Created}});
    // Blanks around the time and a fraction of a second are both cut off, which leaves the text
    // down to the seconds.
    Items.append(QJsonObject{{"racename", "冬季"}, {"score", 87.2}, {"created", " 2019-01-10 09:00:00.123 "}});
    QString Error;
    const QList<TScoreLine> Lines = ScoreLinesOf({{"total", 23}, {"items", Items}}, 3, &Error);
    ASSERT_EQ(Lines.size(), 3);
    EXPECT_TRUE(Error.isEmpty());
    // The order number runs on across the pages: the first line of page 3 is (3 - 1) * 10 + 1 =
    // 21.
    EXPECT_EQ(Lines[0].Order, "21");
    EXPECT_EQ(Lines[2].Order, "23");
    EXPECT_EQ(Lines[0].Time, "2019-01-08 10:20:30");
    EXPECT_EQ(Lines[2].Time, "2019-01-10 09:00:00");
    // Scores are shown in half points here as well: 87.3 goes up to 87.5 and 87.2 goes down to 87,
    // written without a decimal.
    EXPECT_EQ(Lines[0].Score, "87.5");
    EXPECT_EQ(Lines[2].Score, "87");
    // The empty list alone could also mean that there are no scores, so Error is what tells a
    // faulty reply from an empty result.
    EXPECT_TRUE(ScoreLinesOf({{"total", 0}}, 1, &Error).isEmpty());
    EXPECT_FALSE(Error.isEmpty()) << "a reply without items is reported";
}

TEST(ContestRequests, AreWrittenAsTheServerReadsThem)
{
    // The id is larger than 32 bits can hold, so a narrowing on the way into the request would
    // change it.
    const qint64 Uid = Q_INT64_C(5000000001);
    struct TCase
    {
        QString Text;
        QJsonObject Expected;
    } Cases[] = {
        {ContestMessages::AvailableRaces(Uid, 1001), {{"apiCode", 2009}, {"schoolId", 1001}}},
        {ContestMessages::CanRace(Uid, 1, 701), {{"apiCode", 1087}, {"raceType", 1}, {"raceId", 701}}},
        {ContestMessages::JoinedRaces(Uid, 2, 30), {{"apiCode", 1075}, {"pageSize", 30}, {"pageNum", 2}}},
        {ContestMessages::PastRaces(Uid, 1, 30), {{"apiCode", 1075}, {"isValid", 0}, {"pageSize", 30}, {"pageNum", 1}}},
        {ContestMessages::DownloadUrl(Uid, "pics/contest/701-badge.png"), {{"apiCode", 13}, {"key", "pics/contest/701-badge.png"}}},
        {ContestMessages::RaceDetail(Uid, 701),
         {{"apiCode", 2043}, {"queryType", "single"}, {"raceId", 701}, {"pageSize", 9999}, {"pageNum", 1}}},
        {ContestMessages::SelfRaceScore(Uid, 701), {{"apiCode", 2133}, {"raceId", 701}}},
        {ContestMessages::RaceRank(Uid, 701), {{"apiCode", 1089}, {"raceId", 701}, {"pageSize", 20}, {"pageNum", 1}}},
        {ContestMessages::ContestScores(Uid, "2024-05-01 00:00:00", "2024-05-20 23:59:59", 3),
         {{"apiCode", 2047}, {"queryType", "list"}, {"startTime", "2024-05-01 00:00:00"},
          {"endTime", "2024-05-20 23:59:59"}, {"pageSize", 10}, {"pageNum", 3}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        const QJsonObject O = Parse(C.Text);
        // This looks at the raw text because a parsed number would hide how it was written:
        // 5.000000001e9 would compare equal after parsing.
        EXPECT_TRUE(C.Text.contains(QStringLiteral("\"uid\":5000000001"))) << "the id exact";
        // The listed keys are compared and further fields in the request are not noticed. A listed
        // key that is missing gives an undefined value and fails. Joined and past contests share
        // apiCode 1075, and the past request is expected to carry isValid 0 as well.
        for (auto It = C.Expected.begin(); It != C.Expected.end(); ++It)
            EXPECT_EQ(O.value(It.key()), It.value()) << It.key().toStdString();
    }
    EXPECT_TRUE(ContestMessages::JoinedRaces(Uid, 1, 30).contains(QStringLiteral("\"userId\":5000000001")));
    // A bare command carries no user id. 10006 is the number that Tick gives for a switch in the
    // exit test.
    EXPECT_EQ(ContestMessages::Command(10006), QStringLiteral("{\"apiCode\":10006}"));
}

// The tile build over fake ports: the calls it makes, in order.
class TBuildLog
{
public:
    // An entry on disk is coded as list * 100 + index, so 1 means entry 0.1 and 203 would mean
    // entry 2.3. The code is unique as long as a list has fewer than 100 entries.
    explicit TBuildLog(QSet<int> OnDisk = {}) : FOnDisk(std::move(OnDisk))
    {
        // The ports capture this, so a TBuildLog must stay where it was made: a copy's Build would
        // still write to the first object's Calls.
        TTileBuildPorts P;
        P.MakeTile = [this](int L, int I) { Calls << QStringLiteral("tile %1.%2").arg(L).arg(I); };
        P.BadgeOnDisk = [this](int L, int I) { return FOnDisk.contains(L * 100 + I); };
        P.AskBadge = [this](int L, int I) { Calls << QStringLiteral("ask %1.%2").arg(L).arg(I); };
        P.ShowBadge = [this](int L, int I) { Calls << QStringLiteral("show %1.%2").arg(L).arg(I); };
        // Arming and disarming are counted apart from Calls, so the expected lists hold just the
        // tile steps and the end.
        P.ArmWait = [this] { ++Armed; };
        P.DisarmWait = [this] { ++Disarmed; };
        P.Finished = [this] { Calls << QStringLiteral("end"); };
        Build.SetPorts(P);
    }
    TContestTileBuild Build;
    QStringList Calls;
    int Armed = 0, Disarmed = 0;

private:
    QSet<int> FOnDisk;
};

TEST(ContestTileBuild, OneBadgeAtATimeInListOrder)
{
    TBuildLog Log({1}); // entry 0.1 has its badge on disk
    // Each pair is a list number and its count of entries. Start returns as soon as the first
    // badge has to be waited for, so tile 0.1 is not made yet.
    Log.Build.Start({{0, 2}, {1, 0}, {2, 1}});
    EXPECT_EQ(Log.Calls, (QStringList{"tile 0.0", "ask 0.0"}));
    EXPECT_TRUE(Log.Build.Waiting());
    // One reply carries the build on to the next wait: 0.0 is shown, 0.1 is made and shown at once
    // from disk, the empty list 1 is passed over, and 2.0 is asked for.
    Log.Build.Downloaded();
    EXPECT_EQ(Log.Calls, (QStringList{"tile 0.0", "ask 0.0", "show 0.0", "tile 0.1", "show 0.1", "tile 2.0", "ask 2.0"}));
    Log.Build.WaitTimedOut(); // no address within 10 s: the tile stays empty, the build ends
    EXPECT_EQ(Log.Calls.mid(7), (QStringList{"show 2.0", "end"}));
    EXPECT_FALSE(Log.Build.Running());
    // Two waits, for 0.0 and 2.0; the badge on disk needs none. Both are disarmed, one by the
    // download and one by the timeout, so no timer stays behind to fire later.
    EXPECT_EQ(Log.Armed, 2);
    EXPECT_EQ(Log.Disarmed, 2);
    Log.Build.Downloaded(); // a late reply changes nothing
    EXPECT_EQ(Log.Calls.size(), 9);
}

TEST(ContestTileBuild, AStopDuringAWaitEndsTheBuildAfterThatTile)
{
    TBuildLog Log;
    Log.Build.Start({{0, 3}});
    // Stop does not wait for the reply: it ends the wait itself, shows the tile already made and
    // finishes. Tiles 0.1 and 0.2 are never made.
    Log.Build.Stop();
    EXPECT_EQ(Log.Calls, (QStringList{"tile 0.0", "ask 0.0", "show 0.0", "end"}));
    EXPECT_EQ(Log.Disarmed, 1);

    // A port that answers at once (a refused badge name) goes on without recursing.
    TBuildLog Quick;
    TTileBuildPorts P;
    int Tiles = 0;
    P.MakeTile = [&](int, int) { ++Tiles; };
    P.BadgeOnDisk = [](int, int) { return false; };
    // The answer arrives inside the request, while Start is still running. The build must note it
    // and go on in its loop; a nested step for each tile would deepen the stack with the length of
    // the list.
    P.AskBadge = [&](int, int) { Quick.Build.Downloaded(); };
    P.ShowBadge = [](int, int) {};
    P.ArmWait = [] {};
    P.DisarmWait = [] {};
    bool Ended = false;
    P.Finished = [&] { Ended = true; };
    // These ports replace the ones that TBuildLog set, so this part counts tiles and writes
    // nothing to Calls.
    Quick.Build.SetPorts(P);
    Quick.Build.Start({{0, 500}});
    // Nothing outside drives this build, so all 500 tiles and the end must have come before Start
    // returned.
    EXPECT_EQ(Tiles, 500);
    EXPECT_TRUE(Ended);
}
