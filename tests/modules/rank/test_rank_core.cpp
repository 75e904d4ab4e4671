// The ranking module without widgets: the decoders of the classes, members and rows, the
// texts of a row, the requests, and the loading: a student's own class, a teacher's
// chooser, the member list before the rankings, the first load's order, paging the good
// voices 40 at a time, names from the member list only, and the toggles.

#include "AppPath.h"
#include "RankLoad.h"
#include "RankRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// Cut to 32 bits this would become 705032711, so a decoder or request that narrows the id fails
// the comparisons below.
constexpr qint64 Uid = 5000000007LL;
constexpr qint64 ClassId = 4294970001LL; // above 2^32

// A successful 2018 reply. The rows keep the order of People and all carry the same Class, so a
// test sets exactly which uids have a name.
QJsonObject Members(qint64 Class, const QList<QPair<qint64, QString>>& People)
{
    QJsonArray Items;
    for (const auto& P : People)
        Items.append(QJsonObject{{"studentId", P.first}, {"truename", P.second}, {"classesId", Class}});
    return {{"apiCode", 2018}, {"errorCode", 0}, {"items", Items}};
}

// A successful 1066 reply for the good voices with Count rows of rising uid. With Count 40 and
// FirstUid 100 the uids are 100 to 139 and the keys run from goodVoice/100/v0.mp3 to
// goodVoice/139/v39.mp3. Count 0 gives an empty list, not a refusal.
QJsonObject VoicePage(qint64 Class, int Count, qint64 FirstUid = 1)
{
    QJsonArray Items;
    for (int i = 0; i < Count; ++i)
        Items.append(QJsonObject{{"uid", FirstUid + i},
                                 {"voice", QStringLiteral("goodVoice/%1/v%2.mp3").arg(FirstUid + i).arg(i)},
                                 {"created", "2026-12-14 08:05:09"},
                                 {"bookName", "八年级上册"},
                                 {"unitName", "Unit 1"},
                                 {"lessonName", "Lesson 2"},
                                 {"score", 85.5}});
    return {{"apiCode", 1066}, {"errorCode", 0}, {"classesId", Class}, {"listType", 2}, {"items", Items}};
}

// A successful 1066 reply for a gold (5) or study (6) list. Each row also carries a truename that
// no member list here contains, so a name taken from the reply instead of the members would show
// up in CountNames.
QJsonObject CountPage(qint64 Class, int ListType, const QList<QPair<qint64, int>>& Rows)
{
    QJsonArray Items;
    for (const auto& R : Rows)
        Items.append(QJsonObject{{"uid", R.first}, {"numCount", R.second}, {"truename", "服务器给的名字"}});
    return {{"apiCode", 1066}, {"errorCode", 0}, {"classesId", Class}, {"listType", ListType}, {"items", Items}};
}

// A loader over recording ports.
struct TLoadKit
{
    // The ports capture this, so a kit has to stay where it was built: the callbacks write into
    // this object's own fields.
    TLoadKit()
    {
        TRankLoadPorts P;
        // Requests are kept parsed, so the tests compare fields and do not depend on the order or
        // spacing of the text.
        P.Send = [this](const QString& T) { Sent << Parse(T); };
        P.Busy = [this](bool On) { Busy = On; };
        P.ShowError = [this](const QString& T) { Errors << T; };
        P.ShowNote = [this](const QString& T) { Note = T; };
        P.ClearRows = [this](TRankType T) { Cleared << T; };
        // Recorded as "voice First+Count", First counting from 0: a second page of 40 reads "voice
        // 40+40". Names and rows pile up over the pages, so a later check reads last().
        P.ShowVoice = [this](const QList<TVoiceRankRow>& Rows, int First, const QStringList& Names) {
            Shown << QStringLiteral("voice %1+%2").arg(First).arg(Rows.size());
            VoiceNames << Names;
            VoiceRows << Rows;
        };
        P.ShowCount = [this](TRankType T, const QList<TCountRankRow>& Rows, int First, const QStringList& Names) {
            // Only rtNewGold is told apart here; whatever else arrives is written down as "study".
            Shown << QStringLiteral("%1 %2+%3").arg(T == rtNewGold ? "gold" : "study").arg(First).arg(Rows.size());
            CountNames << Names;
        };
        P.FreezeVoiceList = [this] { ++Freezes; };
        P.RestoreVoiceList = [this] { ++Restores; };
        Load = std::make_unique<TRankLoad>(P);
    }
    // With nothing sent this gives an empty object, whose apiCode reads as 0, so a missing request
    // fails its check instead of reading the end of an empty list.
    QJsonObject Last() const { return Sent.isEmpty() ? QJsonObject() : Sent.last(); }
    // A student of ClassId whose three lists have loaded (voice page of Voices rows).
    void LoadedStudent(int Voices)
    {
        // The replies come in the order the loader asks for them, since each one sets off the next
        // request: members, voices, gold, study. Voices decides whether paging stays open
        // afterwards: 40 is a full page, fewer ends it.
        Load->Start(Uid, false, ClassId);
        Load->Members(Members(ClassId, {{1, "李雷"}, {2, "韩梅梅"}}));
        Load->Rank(VoicePage(ClassId, Voices));
        Load->Rank(CountPage(ClassId, 5, {{2, 3}}));
        Load->Rank(CountPage(ClassId, 6, {{1, 9}}));
    }

    std::unique_ptr<TRankLoad> Load;
    QList<QJsonObject> Sent;
    bool Busy = false;
    QStringList Errors, Shown, VoiceNames, CountNames;
    QString Note;
    QList<TRankType> Cleared;
    QList<TVoiceRankRow> VoiceRows;
    int Freezes = 0, Restores = 0;
};

} // namespace

TEST(RankRecords, DecodersAndRowTexts)
{
    QTemporaryDir Folder;
    // The local path of a recording is built from the program folder, which is shared by the whole
    // process, so it has to be set before any voice row is decoded.
    TAppPath::SetProgramFolder(Folder.path());
    // The study group (classType 2) stands between two real classes, so the chooser has to drop an
    // entry from the middle and still keep the order of the others.
    const QJsonObject Classes{{"items", QJsonArray{QJsonObject{{"classesId", ClassId}, {"className", "八年级(2)班"},
                                                               {"classType", 1}, {"schoolId", 1001}},
                                                   QJsonObject{{"classesId", 7}, {"className", "英语角"}, {"classType", 2}},
                                                   QJsonObject{{"classesId", 8}, {"className", "九年级(1)班"},
                                                               {"classType", 1}}}}};
    const QList<TClassInfo> All = ClassesOf(Classes);
    ASSERT_EQ(All.size(), 3);
    EXPECT_EQ(All[0].ClassID, ClassId);
    const QList<TClassInfo> Chooser = ChooserClasses(All);
    ASSERT_EQ(Chooser.size(), 2);
    EXPECT_EQ(Chooser[0].ClassName, "八年级(2)班");
    EXPECT_EQ(Chooser[1].ClassName, "九年级(1)班");

    const QList<TVoiceRankRow> Rows = VoiceRowsOf(VoicePage(ClassId, 1, 6000000001LL));
    ASSERT_EQ(Rows.size(), 1);
    EXPECT_EQ(Rows[0].Uid, 6000000001LL);
    EXPECT_EQ(Rows[0].Time, "2026/12/14 08:05");
    // Unit and lesson share one text: the line break and three spaces put the lesson on its own
    // indented line.
    EXPECT_EQ(Rows[0].Lesson, "Unit 1\r\n   Lesson 2");
    EXPECT_EQ(Rows[0].Score, "85.5");
    // Only the last part of the key names the local file: goodVoice/6000000001/v0.mp3 becomes
    // tmp/v0.mp3, without the uid folder.
    EXPECT_EQ(Rows[0].VoiceFile, TAppPath::ProgramPath("tmp/v0.mp3"));

    // Seconds and any fraction are dropped for display. A text that cannot be read as a time
    // passes through unchanged, and an empty one stays empty.
    const struct { const char* Created; const char* Shown; } Times[] = {
        {"2026-12-14 08:05:09", "2026/12/14 08:05"},
        {"2026-12-14 08:05:09.0", "2026/12/14 08:05"},
        {"yesterday", "yesterday"}, // not a time: shown as it came
        {"", ""}};
    for (const auto& T : Times)
        EXPECT_EQ(VoiceTimeText(QString::fromUtf8(T.Created)), QString::fromUtf8(T.Shown)) << T.Created;
    // A whole score is shown without decimals, while 85.5 above keeps its one. This row has no
    // other field, so decoding must also cope with missing values.
    EXPECT_EQ(VoiceRowsOf(QJsonObject{{"items", QJsonArray{QJsonObject{{"score", 90.0}}}}})[0].Score, "90");
    // A recording whose name the key rule refuses has no local file.
    EXPECT_TRUE(VoiceRowsOf(QJsonObject{{"items", QJsonArray{QJsonObject{{"voice", "goodVoice/1/.."}}}}})[0].VoiceFile.isEmpty());

    bool Found = true;
    const QList<TStudentInfo> People = MembersOf(Members(ClassId, {{5, "王芳"}}));
    EXPECT_EQ(MemberName(People, 5, &Found), "王芳");
    EXPECT_TRUE(Found);
    // Found is still true from the lookup before, so the false checked next must have been written
    // by this call. It is what separates an unknown uid from a member with an empty name.
    EXPECT_TRUE(MemberName(People, 6, &Found).isEmpty());
    EXPECT_FALSE(Found);

    // The requests, as the server reads them.
    const QJsonObject Voice = Parse(RankMessages::ClassRank(Uid, ClassId, rtVoice, rrMonth, 3, 40));
    EXPECT_EQ(Voice.value("apiCode").toInt(), 1065);
    EXPECT_EQ(Voice.value("classesId").toInteger(), ClassId);
    EXPECT_EQ(Voice.value("userId").toInteger(), Uid);
    EXPECT_EQ(Voice.value("listType").toInt(), 2);
    EXPECT_EQ(Voice.value("pageNum").toInt(), 3);
    EXPECT_EQ(Voice.value("pageSize").toInt(), 40);
    EXPECT_EQ(Voice.value("timeType").toString(), "month");
    // Page 3 and size 40 are passed on purpose: a count list is a single page of ten, so the
    // request must say page 1 and size 10 whatever the caller gives.
    const QJsonObject Gold = Parse(RankMessages::ClassRank(Uid, ClassId, rtNewGold, rrWeek, 3, 40));
    EXPECT_EQ(Gold.value("listType").toInt(), 5);
    EXPECT_EQ(Gold.value("pageNum").toInt(), 1);
    EXPECT_EQ(Gold.value("pageSize").toInt(), 10);
    EXPECT_EQ(Gold.value("timeType").toString(), "week");
    EXPECT_EQ(Parse(RankMessages::ClassRank(Uid, ClassId, rtNewStudy, rrWeek)).value("listType").toInt(), 6);
    const QJsonObject Members2017 = Parse(RankMessages::ClassMembers(Uid, ClassId));
    EXPECT_EQ(Members2017.value("apiCode").toInt(), 2017);
    EXPECT_EQ(Members2017.value("queryType").toString(), "list");
    EXPECT_EQ(Members2017.value("classesId").toInteger(), ClassId);
    const QJsonObject Teacher = Parse(RankMessages::TeacherClasses(Uid));
    EXPECT_EQ(Teacher.value("apiCode").toInt(), 2019);
    EXPECT_EQ(Teacher.value("teacherId").toInteger(), Uid);
    // Clears the shared folder again, so that later tests in this process do not build paths in a
    // temporary folder that is gone.
    TAppPath::SetProgramFolder(QString());
}

TEST(RankLoad, AClassLoadsMembersThenVoicesGoldAndStudyInOrder)
{
    TLoadKit K;
    K.Load->Start(Uid, false, ClassId);
    EXPECT_TRUE(K.Busy);
    // The rankings wait for the member reply, because the rows get their names from it.
    ASSERT_EQ(K.Sent.size(), 1);
    EXPECT_EQ(K.Last().value("apiCode").toInt(), 2017);

    K.Load->Members(Members(ClassId, {{1, "李雷"}, {2, "韩梅梅"}}));
    EXPECT_EQ(K.Last().value("listType").toInt(), 2);
    EXPECT_EQ(K.Last().value("pageSize").toInt(), 40);
    EXPECT_EQ(K.Last().value("pageNum").toInt(), 1);
    K.Load->Rank(VoicePage(ClassId, 2));
    EXPECT_EQ(K.Last().value("listType").toInt(), 5);
    EXPECT_TRUE(K.Busy);
    // Uid 99 is not among the members, which gives the empty name in the middle of CountNames
    // below.
    K.Load->Rank(CountPage(ClassId, 5, {{2, 3}, {99, 1}}));
    EXPECT_EQ(K.Last().value("listType").toInt(), 6);
    K.Load->Rank(CountPage(ClassId, 6, {{1, 9}}));
    // The overlay stays over the whole chain and goes only with the third list, not after each
    // reply.
    EXPECT_FALSE(K.Busy);
    EXPECT_FALSE(K.Load->FirstLoad());
    // One member request and three rankings.
    EXPECT_EQ(K.Sent.size(), 4);
    EXPECT_EQ(K.Shown, (QStringList{"voice 0+2", "gold 0+2", "study 0+1"}));
    // Names come only from the member list; a uid it lacks gets none (not the server's).
    EXPECT_EQ(K.VoiceNames, (QStringList{"李雷", "韩梅梅"}));
    EXPECT_EQ(K.CountNames, (QStringList{"韩梅梅", "", "李雷"}));

    // Outside a first load a reply only takes the overlay away.
    K.Busy = true;
    K.Load->Rank(CountPage(ClassId, 5, {{1, 1}}));
    EXPECT_FALSE(K.Busy);
    EXPECT_EQ(K.Sent.size(), 4);
}

TEST(RankLoad, VoicesPageFortyAtATimeAndAShortPageEndsIt)
{
    const struct
    {
        int FirstPage;
        // Whether a downward scroll should ask for another page. Exactly 40 rows counts as full,
        // so more may follow; 39 or none means the end.
        bool Pages;
    } Cases[] = {{40, true}, {39, false}, {0, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.FirstPage);
        TLoadKit K;
        K.LoadedStudent(C.FirstPage);
        const int Before = K.Sent.size();
        K.Load->VoiceScrolled(0, 30, true);
        EXPECT_EQ(K.Sent.size(), Before + (C.Pages ? 1 : 0));
        if (!C.Pages) {
            // A page count of -1 marks that the last page has been reached, and scrolling then
            // asks nothing.
            EXPECT_EQ(K.Load->PageCount(), -1);
            continue;
        }
        EXPECT_EQ(K.Freezes, 1);
        EXPECT_EQ(K.Last().value("pageNum").toInt(), 2);
        EXPECT_EQ(K.Last().value("listType").toInt(), 2);
        // While the page loads the list is hidden: no second request.
        K.Load->VoiceScrolled(30, 60, false);
        EXPECT_EQ(K.Sent.size(), Before + 1);
        // Page 2 numbers on from 41.
        K.Load->Rank(VoicePage(ClassId, 40, 100));
        // The first row index counts from 0, so the row numbered 41 is index 40.
        EXPECT_EQ(K.Shown.last(), "voice 40+40");
        EXPECT_EQ(K.Restores, 2); // every voice page restores the list
        // Upward moves ask nothing; the next downward one asks page 3, whose empty reply ends it.
        K.Load->VoiceScrolled(60, 10, true);
        EXPECT_EQ(K.Sent.size(), Before + 1);
        // One step down is enough; the request does not wait for the end of the list.
        K.Load->VoiceScrolled(10, 11, true);
        EXPECT_EQ(K.Last().value("pageNum").toInt(), 3);
        K.Load->Rank(VoicePage(ClassId, 0));
        EXPECT_EQ(K.Load->PageCount(), -1);
        // 40 + 40 + 0 rows. When the total is a multiple of 40, only an empty page can show that
        // the list has ended.
        EXPECT_EQ(K.Load->RowCount(rtVoice), 80);
        K.Load->VoiceScrolled(11, 50, true);
        // The two requests are pages 2 and 3; the scroll after the empty page added none.
        EXPECT_EQ(K.Sent.size(), Before + 2);
    }
}

TEST(RankLoad, TogglesReloadTheirOwnListWithTheirRange)
{
    TLoadKit K;
    K.LoadedStudent(40);
    K.Load->VoiceScrolled(0, 5, true);
    K.Load->Rank(VoicePage(ClassId, 40, 100)); // two pages held
    // Drops what the first load recorded, so that only the toggle's own clearing is checked.
    K.Cleared.clear();

    K.Load->Toggle(rtVoice, rrMonth);
    EXPECT_EQ(K.Cleared, QList<TRankType>{rtVoice});
    EXPECT_TRUE(K.Busy);
    EXPECT_EQ(K.Last().value("listType").toInt(), 2);
    // Two pages were held, yet the toggle starts again at page 1, and the reply's rows are
    // numbered from 0 again.
    EXPECT_EQ(K.Last().value("pageNum").toInt(), 1);
    EXPECT_EQ(K.Last().value("pageSize").toInt(), 40);
    EXPECT_EQ(K.Last().value("timeType").toString(), "month");
    K.Load->Rank(VoicePage(ClassId, 40));
    EXPECT_EQ(K.Shown.last(), "voice 0+40");
    EXPECT_FALSE(K.Busy);

    K.Load->Toggle(rtNewGold, rrMonth);
    EXPECT_EQ(K.Last().value("listType").toInt(), 5);
    EXPECT_EQ(K.Last().value("timeType").toString(), "month");
    // The gold reply has not been given yet; the study request goes out all the same, since a
    // toggle does not wait for another list.
    K.Load->Toggle(rtNewStudy, rrWeek);
    EXPECT_EQ(K.Last().value("listType").toInt(), 6);
    EXPECT_EQ(K.Last().value("timeType").toString(), "week");

    // A class change reloads voices, then gold, then study, each with its own range.
    K.Sent.clear();
    // From here the replies must carry ClassId + 1: one for the old class would be ignored and the
    // chain would stop there.
    K.Load->ClassChosen(ClassId + 1);
    K.Load->Members(Members(ClassId + 1, {{7, "张伟"}}));
    K.Load->Rank(VoicePage(ClassId + 1, 1, 7));
    // A list without rows still counts as answered and leads on to the study request.
    K.Load->Rank(CountPage(ClassId + 1, 5, {}));
    K.Load->Rank(CountPage(ClassId + 1, 6, {}));
    QStringList Order;
    for (const QJsonObject& R : K.Sent)
        Order << QStringLiteral("%1:%2:%3")
                     .arg(R.value("apiCode").toInt())
                     .arg(R.value("listType").toInt())
                     .arg(R.value("timeType").toString());
    // The member request has neither listType nor timeType, hence 0 and an empty text. The ranges
    // are those last toggled: month for voices and gold, week for study.
    EXPECT_EQ(Order, (QStringList{"2017:0:", "1065:2:month", "1065:5:month", "1065:6:week"}));
    EXPECT_EQ(K.VoiceNames.last(), "张伟");
}

TEST(RankLoad, RefusalsNoClassAndStrayReplies)
{
    {
        // A student without a class asks nothing and says so.
        TLoadKit K;
        // Class id 0 stands for no class, and the overlay must not be left up when no reply is
        // going to take it away.
        K.Load->Start(Uid, false, 0);
        EXPECT_TRUE(K.Sent.isEmpty());
        EXPECT_FALSE(K.Busy);
        EXPECT_EQ(K.Note, "暂无班级");
    }
    {
        // A teacher: 2019 first; only study groups: nothing to choose.
        TLoadKit K;
        K.Load->Start(Uid, true, 0);
        EXPECT_EQ(K.Last().value("apiCode").toInt(), 2019);
        // Classes returns what the chooser should offer. The only entry is a study group, so the
        // result is empty and the load ends here with the note.
        const QList<TClassInfo> None =
            K.Load->Classes(QJsonObject{{"errorCode", 0}, {"items", QJsonArray{QJsonObject{{"classesId", 7}, {"classType", 2}}}}});
        EXPECT_TRUE(None.isEmpty());
        EXPECT_FALSE(K.Busy);
        EXPECT_EQ(K.Note, "暂无班级");
    }
    {
        TLoadKit K;
        K.LoadedStudent(3);
        const int Rows = K.Shown.size();
        // Another class's late page, a class id 0 and an unknown list change nothing.
        K.Load->Rank(VoicePage(ClassId + 5, 3));
        K.Load->Rank(VoicePage(0, 3));
        K.Load->Rank(CountPage(ClassId, 3, {{1, 1}}));
        // Shown is compared by size: none of the three replies may have reached a ShowVoice or
        // ShowCount port.
        EXPECT_EQ(K.Shown.size(), Rows);
        // A refusal takes the overlay away and is shown with its code.
        K.Busy = true;
        // The refusal has no classesId, so it has to be recognised by its error code before the
        // class is compared; otherwise it would be dropped like the stray replies above.
        K.Load->Rank(QJsonObject{{"apiCode", 1066}, {"errorCode", 403}, {"errorText", "只能查看自己班级的排行"}});
        EXPECT_FALSE(K.Busy);
        EXPECT_EQ(K.Errors, QStringList{"1066 Error;只能查看自己班级的排行"});
        // A refused member list is reported in the same form, with the code of its own reply in
        // front.
        K.Load->Members(QJsonObject{{"apiCode", 2018}, {"errorCode", 1}, {"errorText", "x"}});
        EXPECT_EQ(K.Errors.last(), "2018 Error;x");
    }
}
