// Lesson packages on the core with the kit's fakes and real 7z packages: the cache rule
// as a table, what a look into a package file finds, and the road from a tile (or a
// homework) through the version query, the questions, the download and the opening.

#include "StudyKit.h"

#include "StudyHomeFixtures.h"
#include "StudyPackages.h"
#include "StudyProtocol.h"
#include "StudyState.h"
#include "TestWait.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each road runs the same course: a click on a tile sends the version query (2101) and waits on
// the kit's clock, which delivers the reply scheduled beforehand. The accepted reply starts a
// short Qt timer, and when that fires the package file is checked against the server's version.
// The outcome is an opening, a question, or a request for the address (13). The address reply then
// runs the download and the opening inside GetMsg. So replies and downloads must be set up before
// the call that needs them, and what the timer does must be waited for in real time.
const QString Book = QStringLiteral("Vocendo 英语 八年级上册");
// The last part of the key names the cached file: package/vocendo-english-8a.7z is kept as
// Data/vocendo-english-8a.7z, the path File() gives. The signed address ends in a query string,
// which must not get into that name.
const QString Key = QStringLiteral("package/vocendo-english-8a.7z");
const QString Url = QStringLiteral("http://127.0.0.1:9/f/package/vocendo-english-8a.7z?e=1&s=x");

// The defaults describe the book of tile 0, so a test for that tile passes just the version.
// versionNo stays 3 whatever Version says, so differing outcomes come from the version text and
// not from the number.
QString InfoReply(const QString& Version, qint64 LessonId = 1201, const QString& Title = Book,
                  const QString& Type = QStringLiteral("L"), const QString& Package = Key)
{
    return JsonText(QJsonObject{{"apiCode", 2102},
                                {"errorCode", 0},
                                {"items", QJsonArray{QJsonObject{{"lessonId", LessonId},
                                                                 {"packageTitle", Title},
                                                                 {"packageName", Package},
                                                                 {"courseType", Type},
                                                                 {"courseCode", "VE8A"},
                                                                 {"packagePic", "pics/book/x.png"},
                                                                 {"version", Version},
                                                                 {"versionNo", 3}}}}});
}

QString AddressReply(const QString& StorageKey, const QString& Address)
{
    return JsonText(QJsonObject{{"apiCode", 14}, {"errorCode", 0}, {"key", StorageKey}, {"url", Address}});
}

// A core with its course list loaded, ready for a click. Kit is declared before Core because the
// core is built from it; members are destroyed in reverse, so the kit outlives the core.
struct TRoad
{
    TStudyKit Kit;
    std::unique_ptr<TStudyCore> Core;
    TRecordingHomeView View;
    int Opened = 0;

    TRoad()
    {
        Kit.UsePackagePassword();
        Core = Kit.MakeCore();
        Core->Home().SetView(&View);
        // The callback captures this, so the object must stay where it was made. Tests read Opened
        // to tell an opening from a road that ended in a question or a message.
        Core->Packages().OnBookOpened = [this] { ++Opened; };
        TCourseList list;
        // The order here gives the tile numbers: tile 0 is text book 1201 and tile 1 is word book
        // 1301. The list must reach the core before a click, since a click carries just the index.
        list.UserBooks = QJsonArray{BookItem(1201, Book, "L", QString(), Key),
                                    BookItem(1301, "Vocendo 单词 八年级", "W", QString(), "package/vocendo-word-book-8.7z")};
        list.Outside = QJsonArray{BookItem(1401, "Story Time 故事时间", "L", QString(), "package/story-time.7z")};
        Core->GetMsg(list.Text());
    }
    // View is declared after Core and is therefore destroyed first. Detaching it here keeps the
    // core from holding a pointer to a dead view while it is torn down itself.
    ~TRoad() { Core->Home().SetView(nullptr); }

    QString File() const { return Kit.Path("Data/vocendo-english-8a.7z"); }
    // The fake message box finds its answer by the exact text, so this string is both the key in
    // Answers and the expected entry in Asked. The line break belongs to it; the question for an
    // outdated package has none.
    QString Missing() const { return "'" + Book + "'\r\n的资源包不存在,是否下载？"; }
    QString Outdated() const { return "'" + Book + "'的资源包不是最新版本,是否下载？"; }

    // Clicks the first book of My courses; the server answers the version query with Reply.
    void Click(const QString& Reply, int Tile = 0)
    {
        // Scheduled before the click because StudyMyCourseMouseUp does not return until the query
        // is answered or given up. At 300 ms the reply comes well before the first repeat of the
        // query, at about 2000 ms, so one 2101 is sent per click.
        Kit.Clock->After(300, [this, Reply] { Core->GetMsg(Reply); });
        Core->Home().StudyMyCourseMouseUp(Tile);
    }
    // Waits until the package is looked at (50 ms after the reply, on a timer).
    bool Looked()
    {
        // This timer runs on the Qt event loop, not on the kit's clock, hence a wait in real time.
        // An idle timer also satisfies the condition when it was never started, so a test still
        // has to check what the look led to.
        return WaitUntil([this] { return !Core->Packages().MyCourseTimer()->isActive(); }, 5000);
    }
};

} // namespace

// ---- the cache rule -------------------------------------------------------------------------

TEST(StudyPackageRule, IsCurrentOnlyForTheSameVersionTextAndDeletesNothingItself)
{
    // Version keeps two cases apart: nullopt means the package gave no version, while an empty
    // QString means it gave an empty one. Both end as Outdated, but by different routes.
    const auto check = [](bool Exists, bool Readable, std::optional<QString> Version) {
        TPackageCheck c;
        c.Exists = Exists;
        c.Readable = Readable;
        c.Version = std::move(Version);
        return c;
    };
    // The rows fix the order of the rule. A missing file is decided first, then an unreadable one:
    // the last row has no version either, yet yields Unreadable, not Outdated. Just then are the
    // texts compared, and two equal but empty texts still do not count as current. A server at 1.9
    // makes a cached 1.10 outdated, because any difference counts, not just a higher number.
    const struct
    {
        const char* Why;
        TPackageCheck Check;
        QString Server;
        TPackageState Expected;
    } cases[] = {
        {"no file", check(false, false, std::nullopt), "1.2", TPackageState::Missing},
        {"same version", check(true, true, QString("1.2")), "1.2", TPackageState::Current},
        {"a blank after the server's", check(true, true, QString("1.2")), "1.2 ", TPackageState::Outdated},
        {"no ordering: 1.10 against 1.9", check(true, true, QString("1.10")), "1.9", TPackageState::Outdated},
        {"no data.json", check(true, true, std::nullopt), "1.2", TPackageState::Outdated},
        {"an empty version on both sides", check(true, true, QString()), "", TPackageState::Outdated},
        {"no server version (an error reply)", check(true, true, QString("1.2")), "", TPackageState::Outdated},
        {"case counts", check(true, true, QString("1.2a")), "1.2A", TPackageState::Outdated},
        {"cannot be read", check(true, false, std::nullopt), "1.2", TPackageState::Unreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageDecision(c.Check, c.Server), c.Expected) << c.Why;
}

TEST(StudyPackageRule, LooksIntoRealPackages)
{
    TStudyKit kit;
    kit.UsePackagePassword();
    const QString good = kit.Path("Data/good.7z");
    ASSERT_TRUE(kit.WritePackage(good, TStudyKit::BookTree(2, 1, "1.2")));
    const QString bare = kit.Path("Data/bare.7z");
    // The capital D is the point of this package: the archive opens, but no entry is called
    // data.json, so it counts as readable without a version.
    ASSERT_TRUE(kit.WritePackage(bare, {}, {{"Data.json", QByteArray("{\"version\":\"1.2\"}")}}));
    const QString notJson = kit.Path("Data/text.7z");
    // Here the entry has the right name but does not parse as JSON. That makes the whole package
    // unreadable, unlike a package that lacks the entry, and on the road the difference decides
    // whether the file is deleted before the question.
    ASSERT_TRUE(kit.WritePackage(notJson, {}, {{"data.json", QByteArray("version 1.2")}}));
    const QString corrupt = kit.Path("Data/corrupt.7z");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    }
    const QString otherPassword = kit.Path("Data/other.7z");
    // The other password is set just for writing this one package. It must be switched back before
    // the checks below, or this package would open and the good one would not.
    kit.UsePackagePassword("another-password");
    ASSERT_TRUE(kit.WritePackage(otherPassword, TStudyKit::BookTree(1, 1, "1.2")));
    kit.UsePackagePassword();

    const TPackageCheck g = CheckPackageFile(good);
    EXPECT_TRUE(g.Exists && g.Readable);
    EXPECT_EQ(g.Version.value_or("none"), "1.2");
    const TPackageCheck b = CheckPackageFile(bare);
    EXPECT_TRUE(b.Exists && b.Readable);
    EXPECT_FALSE(b.Version) << "the entry's name is exact";
    for (const QString& unreadable : {notJson, corrupt, otherPassword}) {
        const TPackageCheck u = CheckPackageFile(unreadable);
        EXPECT_TRUE(u.Exists) << unreadable.toStdString();
        EXPECT_FALSE(u.Readable) << unreadable.toStdString();
    }
    EXPECT_FALSE(CheckPackageFile(kit.Path("Data/none.7z")).Exists);
    EXPECT_FALSE(CheckPackageFile(QString()).Exists);
}

TEST(StudyPackageRule, TheLastItemOfAVersionReplyStays)
{
    // The ids and types are chosen to catch a careless decoder: 5000000123 does not fit in 32
    // bits, and versionNo comes as the text "7" but must be read as the number 7.
    const TResourcePackageInfo info = DecodePackageInfo(QJsonDocument::fromJson(R"({"items":[
        {"lessonId":1,"packageTitle":"first","version":"1.0"},
        {"lessonId":5000000123,"packageTitle":"last","packageName":"package/l.7z","courseType":"W","version":"2.0",
         "versionNo":"7","courseCode":"C","packagePic":"p"}]})").object());
    EXPECT_EQ(info.FlessonId, Q_INT64_C(5000000123));
    EXPECT_EQ(info.FpackageTitle, "last");
    EXPECT_EQ(info.FpackageName, "package/l.7z");
    EXPECT_EQ(info.FcourseType, "W");
    EXPECT_EQ(info.Fversion, "2.0");
    EXPECT_EQ(info.FversionNo, 7);
    // A reply without items leaves the fields at their defaults. The empty version then falls
    // under the cache rule's row for an error reply, so it cannot make a cached package current.
    const TResourcePackageInfo none = DecodePackageInfo(QJsonDocument::fromJson(R"({"errorCode":4})").object());
    EXPECT_TRUE(none.Fversion.isEmpty());
    EXPECT_EQ(none.FlessonId, 0);
}

// ---- the road from a tile -----------------------------------------------------------------------

TEST(StudyPackageRoad, AMissingPackageIsOfferedThenDownloadedInTheFormAndOpened)
{
    TRoad r;
    // The answer is stored before the click because the question is asked from the timer, while
    // Looked() is waiting, and there is no later moment to give it.
    r.Kit.Msg->Answers.insert(r.Missing(), mrYes);
    r.Click(InfoReply("1.0.0"));
    const QJsonObject query = r.Kit.Sent->Json(2101).first();
    EXPECT_EQ(query.value("queryType").toString(), "single");
    EXPECT_EQ(query.value("lessonId").toInteger(), 1201);
    EXPECT_EQ(query.value("courseType").toString(), "L");
    // The version query is over once the click returns, so the state is idle again although the
    // package has not been looked at yet.
    EXPECT_EQ(r.Core->State().WorkState, wsIdle);
    ASSERT_TRUE(r.Looked());
    EXPECT_EQ(r.Kit.Msg->Asked, QStringList{r.Missing()});
    ASSERT_EQ(r.Kit.Sent->Count(13), 1);
    EXPECT_EQ(r.Kit.Sent->Json(13)[0].value("key").toString(), Key);
    EXPECT_EQ(r.Core->State().NowLoadType, LTLessonPackage);
    EXPECT_TRUE(r.Core->State().isAllowOperate);

    // The server's signed address: the form downloads it under the key's file name.
    QByteArray package;
    {
        // The package is built under tmp and handed over as bytes. Data has no such file at this
        // point, so the one that is opened later can only have come through the download.
        ASSERT_TRUE(r.Kit.WritePackage(r.Kit.Path("tmp/source.7z"), TStudyKit::BookTree(6, 2, "1.0.0")));
        QFile source(r.Kit.Path("tmp/source.7z"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        package = source.readAll();
    }
    // The script must be in place before the address reply, since GetMsg runs the transfer and the
    // opening before it returns; the checks below follow without a wait.
    r.Kit.Transfers->ScriptDownload(Url, package);
    r.Core->GetMsg(AddressReply(Key, Url));
    ASSERT_EQ(r.Kit.Transfers->Done.size(), 1);
    const TTransferRecord& form = r.Kit.Transfers->Done[0];
    EXPECT_TRUE(form.Modal);
    EXPECT_EQ(form.SaveFile, r.File());
    EXPECT_EQ(form.Description, Book);
    EXPECT_EQ(r.Kit.Jobs->Texts, (QStringList{"show module", "close module"}));
    EXPECT_EQ(r.Opened, 1);
    // Six units match the 6 given to BookTree, which shows that the downloaded tree was parsed and
    // not merely saved.
    EXPECT_EQ(r.Core->State().PackBook->Pack_Units().size(), 6u);
    EXPECT_FALSE(r.Core->State().PackBook->bWordStudy());
    EXPECT_EQ(r.Core->State().WorkState, wsIdle);
}

TEST(StudyPackageRoad, ACurrentPackageOpensWithoutAQuestion)
{
    TRoad r;
    ASSERT_TRUE(r.Kit.WritePackage(r.File(), TStudyKit::BookTree(2, 1, "1.0.0")));
    r.Click(InfoReply("1.0.0"));
    ASSERT_TRUE(r.Looked());
    EXPECT_TRUE(r.Kit.Msg->Asked.isEmpty());
    EXPECT_EQ(r.Opened, 1);
    EXPECT_EQ(r.Kit.Sent->Count(13), 0);
}

TEST(StudyPackageRoad, AnOutdatedPackageStaysWhenTheStudentSaysNoAndGoesWhenYes)
{
    TRoad r;
    ASSERT_TRUE(r.Kit.WritePackage(r.File(), TStudyKit::BookTree(2, 1, "1.9")));
    r.Click(InfoReply("1.10"));
    ASSERT_TRUE(r.Looked());
    // No answer was stored for this question, and the fake does not take that as yes. The first
    // half of the test relies on this to play the student's no.
    EXPECT_EQ(r.Kit.Msg->Asked, QStringList{r.Outdated()});
    EXPECT_TRUE(QFileInfo::exists(r.File())) << "no: the old package stays";
    EXPECT_EQ(r.Opened, 0);
    EXPECT_EQ(r.Kit.Sent->Count(13), 0);
    EXPECT_FALSE(r.Core->State().isAssignmentSkip);

    r.Kit.Msg->Answers.insert(r.Outdated(), mrYes);
    r.Click(InfoReply("1.10"));
    ASSERT_TRUE(r.Looked());
    // No address reply has come yet, so the old package is deleted before its successor is there.
    // If the download then fails, the student is left without a package and the next click asks
    // about a missing one.
    EXPECT_FALSE(QFileInfo::exists(r.File())) << "yes: deleted, then fetched";
    EXPECT_EQ(r.Kit.Sent->Count(13), 1);
}

TEST(StudyPackageRoad, APackageWithoutItsTreeIsOutdatedAndAnUnreadableOneIsDeletedBeforeTheQuestion)
{
    TRoad r;
    ASSERT_TRUE(r.Kit.WritePackage(r.File(), {}, {{"other.txt", QByteArray("x")}}));
    r.Click(InfoReply("1.0.0"));
    ASSERT_TRUE(r.Looked());
    EXPECT_EQ(r.Kit.Msg->Asked, QStringList{r.Outdated()});
    EXPECT_TRUE(QFileInfo::exists(r.File())) << "readable: not deleted";

    {
        QFile file(r.File());
        // Opening for writing empties the old archive first, and the inner scope closes the file
        // before the click, so the check sees the full 2048 bytes of junk.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, '\x01'));
    }
    r.Kit.Msg->Asked.clear();
    r.Click(InfoReply("1.0.0"));
    ASSERT_TRUE(r.Looked());
    EXPECT_EQ(r.Kit.Msg->Asked, QStringList{r.Outdated()});
    // The question got no yes here either, yet the file is gone: for an unreadable package the
    // deletion does not depend on the answer. The text asked is still the one for an outdated
    // package, not for a missing one.
    EXPECT_FALSE(QFileInfo::exists(r.File())) << "unreadable: gone before the question";
}

TEST(StudyPackageRoad, ADownloadThatDoesNotOpenOrFailsIsReportedAndLeavesNoFile)
{
    TRoad r;
    r.Kit.Msg->Answers.insert(r.Missing(), mrYes);
    r.Click(InfoReply("1.0.0"));
    ASSERT_TRUE(r.Looked());
    // The transfer itself succeeds and the opening fails, which is the harder case: a saved file
    // exists by then and has to be removed again, or the next click would find it in the cache.
    r.Kit.Transfers->ScriptDownload(Url, QByteArray("not a package"));
    r.Core->GetMsg(AddressReply(Key, Url));
    const QString failed = "下载" + Book + " 的资源包失败,请重试";
    EXPECT_EQ(r.Kit.Msg->Shown, QStringList{failed});
    EXPECT_FALSE(QFileInfo::exists(r.File()));
    EXPECT_EQ(r.Opened, 0);

    // A word package that fails the same way goes the same way.
    const QString wordQuestion = QStringLiteral("'Vocendo 单词 八年级'\r\n的资源包不存在,是否下载？");
    r.Kit.Msg->Answers.insert(wordQuestion, mrYes);
    r.Click(InfoReply("1.0.0", 1301, "Vocendo 单词 八年级", "W", "package/vocendo-word-book-8.7z"), 1);
    EXPECT_EQ(r.Kit.Sent->Json(2101).last().value("courseType").toString(), "W");
    ASSERT_TRUE(r.Looked());
    EXPECT_EQ(r.Core->State().NowLoadType, LTWordPackage);
    const QString wordUrl = "http://127.0.0.1:9/f/package/vocendo-word-book-8.7z";
    r.Kit.Transfers->ScriptDownload(wordUrl, QByteArray(100, 'x'));
    r.Core->GetMsg(AddressReply("package/vocendo-word-book-8.7z", wordUrl));
    EXPECT_TRUE(r.Kit.Msg->Shown.contains(QStringLiteral("下载Vocendo 单词 八年级 的资源包失败,请重试")));
    EXPECT_FALSE(QFileInfo::exists(r.Kit.Path("Data/vocendo-word-book-8.7z")));

    // A transfer that fails: the same message.
    r.Kit.Msg->Shown.clear();
    // The yes stored at the start still holds, and the failed download left no file, so the same
    // question about a missing package comes again. The address below has no script, which makes
    // the transfer itself fail.
    r.Click(InfoReply("1.0.0"));
    ASSERT_TRUE(r.Looked());
    r.Core->GetMsg(AddressReply(Key, "http://127.0.0.1:9/nothing-here"));
    EXPECT_EQ(r.Kit.Msg->Shown, QStringList{failed});
}

TEST(StudyPackageRoad, AnErrorReplyShowsItsTextOpensNothingAndKeepsTheCachedPackage)
{
    TRoad r;
    ASSERT_TRUE(r.Kit.WritePackage(r.File(), TStudyKit::BookTree(2, 1, "1.0.0")));
    r.Click(R"({"apiCode":2102,"errorCode":404,"errorText":"课程不存在"})");
    EXPECT_EQ(r.Kit.Msg->Shown, QStringList{"课程不存在"});
    EXPECT_FALSE(r.Core->Packages().MyCourseTimer()->isActive());
    // The look would come 50 ms after a reply, so 120 ms leaves room for a wrongly started timer
    // to fire and show itself in the checks below.
    Pump(120);
    EXPECT_TRUE(r.Kit.Msg->Asked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(r.File()));
    EXPECT_EQ(r.Opened, 0);
}

TEST(StudyPackageRoad, TheQueryIsSentAgainEveryTenthStepAndUnansweredTheStudentIsTold)
{
    TRoad r;
    const qint64 start = r.Kit.Clock->Elapsed();
    r.Core->Home().StudyMyCourseMouseUp(0);
    // The wait has 61 steps of 200 ms, 12200 ms on the kit's clock. The query goes out at the
    // start and again at steps 10, 20, 30, 40, 50 and 60, which makes seven.
    EXPECT_EQ(r.Kit.Sent->Count(2101), 7) << "the first and six more";
    EXPECT_EQ(r.Kit.Clock->Elapsed() - start, 61 * 200);
    EXPECT_EQ(r.Kit.Msg->Shown, QStringList{"网络异常，请重试"});
    EXPECT_EQ(r.Core->State().WorkState, wsIdle);

    // Stopped meanwhile: nothing is said.
    r.Kit.Msg->Shown.clear();
    // One second is five steps, so the stop falls before the first repeat. The stop ends the wait
    // without the network message, which is kept for a query that ran out.
    r.Kit.Clock->After(1000, [&] { r.Core->State().bStop = true; });
    r.Core->Packages().QueryPackageVersion(1201, "U", false);
    EXPECT_TRUE(r.Kit.Msg->Shown.isEmpty());
}

TEST(StudyPackageRoad, OnlyTheFirstReplyToAQueryIsTaken)
{
    TRoad r;
    // By 2100 ms the query has gone out twice, so two answers are plausible and a third is one too
    // many. The first to come must stay, whatever the later ones say.
    r.Kit.Clock->After(2100, [&] { r.Core->GetMsg(InfoReply("first")); });
    r.Kit.Clock->After(2200, [&] { r.Core->GetMsg(InfoReply("second")); });
    r.Kit.Clock->After(2300, [&] { r.Core->GetMsg(InfoReply("third")); });
    r.Core->Home().StudyMyCourseMouseUp(0);
    EXPECT_EQ(r.Core->State().FResourcePackageInfo.Fversion, "first");
    // A reply after the query ended belongs to none.
    r.Core->GetMsg(InfoReply("late"));
    EXPECT_EQ(r.Core->State().FResourcePackageInfo.Fversion, "first");
}

// ---- the road from a homework -------------------------------------------------------------------

TEST(StudyPackageRoad, AHomeworkOpensItsBookWhenTheBookIsTheStudents)
{
    // TRoad does not fit here, since it loads the course list at once. A homework has to arrive
    // before the list: the list is what sets off the search for its book.
    TStudyKit kit;
    kit.UsePackagePassword();
    auto core = kit.MakeCore();
    TRecordingHomeView view;
    core->Home().SetView(&view);
    int opened = 0;
    core->Packages().OnBookOpened = [&] { ++opened; };
    ASSERT_TRUE(kit.WritePackage(kit.Path("Data/vocendo-english-8a.7z"), TStudyKit::BookTree(6, 2, "1.0.0")));

    // The content is JSON stored as text inside the outer JSON, so it is parsed a second time. Its
    // unit id, 12011, is what the version query sends later in place of a tile's book.
    core->GetMsg(JsonText(QJsonObject{
        {"apiCode", 10000},
        {"content", JsonText(QJsonObject{{"assignmentId", 701},
                                         {"assignType", "L"},
                                         {"assignDetails", QJsonArray{QJsonObject{{"unitId", 12011}, {"lessonId", 120111}}}}})}}));
    EXPECT_TRUE(core->State().isAssignmentSkip);
    EXPECT_EQ(core->State().AssignmentUnitId, 12011);
    TCourseList list;
    // The word book stands first on purpose: the homework's book is then at index 1, so an index
    // left at 0 would be noticed.
    list.UserBooks = QJsonArray{BookItem(1301, "Vocendo 单词 八年级", "W"), BookItem(1201, Book, "L", QString(), Key)};
    // Scheduled before the list is delivered, because GetMsg sends the query and waits for its
    // reply before it returns.
    kit.Clock->After(400, [&] { core->GetMsg(InfoReply("1.0.0")); });
    core->GetMsg(list.Text());
    const QJsonObject query = kit.Sent->Json(2101).first();
    EXPECT_EQ(query.value("queryType").toString(), "resPackage");
    EXPECT_EQ(query.value("unitId").toInteger(), 12011);
    ASSERT_TRUE(WaitUntil([&] { return opened == 1; }, 5000));
    EXPECT_EQ(core->State().curSelectBook->LessonID, 1201);
    EXPECT_EQ(core->State().curSelectMyCourseIndex, 1);
    EXPECT_EQ(core->State().curSelectBookType, "mycourse");
    EXPECT_TRUE(view.Calls.contains("section 0"));
    EXPECT_TRUE(view.Calls.contains("filter 0")) << "the text books";
    core->Home().SetView(nullptr);
}

TEST(StudyPackageRoad, AHomeworkWhoseBookIsNotTheStudentsIsRefusedWithItsMessage)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TRecordingHomeView view;
    core->Home().SetView(&view);
    // Word homework matches only a word book: the text book of the same id does not count.
    core->GetMsg(JsonText(QJsonObject{
        {"apiCode", 10000},
        {"content", JsonText(QJsonObject{{"assignmentId", 702},
                                         {"assignType", "W"},
                                         {"assignDetails", QJsonArray{QJsonObject{{"unitId", 13011}, {"lessonId", 0}}}}})}}));
    TCourseList list;
    // The id 1301 matches the server's reply but the type is L where the reply says W. A search by
    // id alone would find this book and open it for word homework.
    list.UserBooks = QJsonArray{BookItem(1301, "Vocendo 单词 八年级", "L")};
    kit.Clock->After(400, [&] { core->GetMsg(InfoReply("1.0.0", 1301, "Vocendo 单词 八年级", "W")); });
    core->GetMsg(list.Text());
    EXPECT_EQ(kit.Msg->Shown, QStringList{"您没有此课程，请前往课外推荐添加课程或联系客服授权课程"});
    Pump(120);
    EXPECT_FALSE(core->Packages().AssignmentTimer()->isActive());
    // The student's message does not name the book, so the log line is where the missing title can
    // be found. The title comes from the server's reply.
    bool logged = false;
    for (const QString& line : kit.LogLines())
        logged |= line.contains(QStringLiteral("我的课程中没有'Vocendo 单词 八年级'这本书"));
    EXPECT_TRUE(logged);
    core->Home().SetView(nullptr);
}
