// The study module's requests and transfers on the core with the kit's fakes: the key
// sets of the course and assignment requests, the course-list load (its re-sends, its
// failure message, the first reply taken and kept), reply 1156, the routing of reply 14
// by what it was asked for, the quiet material downloads, and the upload of a share with
// its form's fields (an object or the text of one) through a wait for reply 12.

#include "StudyKit.h"

#include "LoginInfo.h"
#include "StudyCourseRequests.h"
#include "StudyProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// 5000000123 does not fit 32 bits, so the constant is a qint64. The raw-text check on the requests
// and several storage keys below spell the same digits out, so a change of the kit's value has to
// be made there too.
constexpr qint64 Uid = TStudyKit::Uid;

// A parse error is recorded as a non-fatal failure and the caller goes on with an empty object.
// Valid JSON whose top level is not an object also comes back empty, without a failure here, so
// callers compare values as well.
QJsonObject Parsed(const QString& Text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    return doc.object();
}

// Matches a part of a line, so callers give the stable text and not the whole line. The search
// covers all the lines the kit returns, so a hit does not prove that the latest step wrote it.
bool LogHas(const TStudyKit& Kit, const QString& Text)
{
    for (const QString& line : Kit.LogLines())
        if (line.contains(Text))
            return true;
    return false;
}

// A reply 14 for Key with a download address on the stand-in storage.
QString AddressReply(const QString& Key, const QString& Url)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"apiCode", 14}, {"errorCode", 0}, {"key", Key}, {"url", Url}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

// ---- requests -------------------------------------------------------------------------

TEST(StudyRequests, EveryBuilderWritesExactlyItsKeySet)
{
    // uid above 2^32, written exact.
    const struct
    {
        const char* Why;
        // The builders are free functions that get the uid and the ids as arguments, so this table
        // is filled without a core or a login record.
        QString Text;
        // Holds the complete object. The two package cases show why: with false the id goes out as
        // lessonId with courseType "L", though "U" was passed, and with true it goes out as unitId
        // with the "W" that was passed.
        QJsonObject Expected;
    } Cases[] = {
        {"course lists, no school user id", QueryALLBooksRequest(Uid, 0),
         {{"apiCode", 2003}, {"uid", Uid}, {"actionType", 2}}},
        {"course lists with the school user id", QueryALLBooksRequest(Uid, 5001),
         {{"apiCode", 2003}, {"uid", Uid}, {"actionType", 2}, {"schoolUserId", 5001}}},
        {"word units of a word book", QueryLessonRequest(Uid, "list", 17),
         {{"apiCode", 2029}, {"uid", Uid}, {"queryType", "list"}, {"parentId", 17}}},
        {"lessons of a book", QueryLessonRequest(Uid, "single", 17),
         {{"apiCode", 2029}, {"uid", Uid}, {"queryType", "single"}, {"lessonId", 17}}},
        {"lesson progress", QueryFinishLessonRequest(Uid, 1201),
         {{"apiCode", 2129}, {"uid", Uid}, {"userId", Uid}, {"bookId", 1201}}},
        {"goods", QueryFreeGoodsRequest(Uid, 602), {{"apiCode", 1131}, {"uid", Uid}, {"userId", Uid}, {"goodsId", 602}}},
        {"adding goods", AddMyCourseRequest(Uid, 602), {{"apiCode", 35}, {"uid", Uid}, {"userId", Uid}, {"goodsId", 602}}},
        {"a word book's homework", QueryAssignmentStatusRequest(Uid, 1301, "W"),
         {{"apiCode", 1145}, {"uid", Uid}, {"assignment", 1}, {"lessonId", 1301}, {"assignType", "W"}}},
        {"a homework's best reading", QueryAssignmentMaxScoreRequest(Uid, 701, 120111),
         {{"apiCode", 1155}, {"uid", Uid}, {"userId", Uid}, {"assignmentId", 701}, {"lessonId", 120111}}},
        {"a book's package", QueryPackageVersionRequest(Uid, 1201, "U", false),
         {{"apiCode", 2101}, {"uid", Uid}, {"queryType", "single"}, {"lessonId", 1201}, {"courseType", "L"}}},
        {"a unit's package", QueryPackageVersionRequest(Uid, 13011, "W", true),
         {{"apiCode", 2101}, {"uid", Uid}, {"queryType", "resPackage"}, {"unitId", 13011}, {"courseType", "W"}}},
        {"one material", QuerySelfMaterialRequest(Uid, 801),
         {{"apiCode", 2021}, {"uid", Uid}, {"queryType", "single"}, {"materialId", 801}}},
        {"a download address", QueryDownloadUrlRequest(Uid, "package/a b.7z"),
         {{"apiCode", 13}, {"uid", Uid}, {"key", "package/a b.7z"}}},
        {"an upload form", QueryUploadTokenRequest(Uid, "goodVoice/5000000123/x.mp3"),
         {{"apiCode", 11}, {"uid", Uid}, {"key", "goodVoice/5000000123/x.mp3"}}},
    };
    for (const auto& Case : Cases) {
        // Comparing whole objects makes a missing key, an extra key or a number sent as text fail.
        // The order of the keys plays no part.
        EXPECT_EQ(Parsed(Case.Text), Case.Expected) << Case.Why << ": " << Case.Text.toStdString();
        // Parsing would hide how the number was written, since 5.000000123e9 reads back as the
        // same value. The raw text has to hold the plain digits, with no space after the colon.
        EXPECT_TRUE(Case.Text.contains(QStringLiteral("\"uid\":5000000123"))) << Case.Why;
    }
}

TEST(StudyRequests, TheSendersUseTheLoginRecord)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyCourseRequests& requests = core->Requests();
    // Stands for an earlier answer. The request has to clear this flag, because a course-list
    // reply that comes while it is set is dropped as a late copy.
    core->State().bResponse = true;
    requests.QueryALLBooks();
    EXPECT_FALSE(core->State().bResponse) << "only a reply after this request is taken";
    // Set between two equal calls on the same core: the first request has no schoolUserId and the
    // second carries 5001, so the id is read at each call and not once when the core is made.
    kit.Login->SetschoolUserId(5001);
    requests.QueryALLBooks();
    const QList<QJsonObject> lists = kit.Sent->Json(2003);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_FALSE(lists[0].contains("schoolUserId"));
    EXPECT_EQ(lists[1].value("schoolUserId").toInteger(), 5001);

    requests.QueryLesson("list", 1301);
    requests.QueryFinishLesson(1201);
    requests.QueryFreeGoods(Uid, 602);
    requests.AddMyCourse(Uid, 602);
    requests.QueryAssignmentStatus(1201, "L");
    requests.QueryAssignmentMaxScore(701, 120111);
    // Compares the full list in sending order, so a sender that sent twice, or sent something
    // besides its own request, would fail here.
    EXPECT_EQ(kit.Sent->Codes(), (QList<int>{2003, 2003, 2029, 2129, 1131, 35, 1145, 1155}));
    // Most of these calls are given no uid, so the value in their requests has to come from the
    // login record.
    for (const QString& text : kit.Sent->Texts)
        EXPECT_EQ(Parsed(text).value("uid").toInteger(), Uid) << text.toStdString();
}

// ---- the course list --------------------------------------------------------------------

TEST(StudyCourseList, WithoutAnAnswerItAsksThreeTimesFiveSecondsApartThenSaysSo)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    QList<qint64> sentAt;
    // Replaces the core's send port, so the requests end here and nothing answers them. The times
    // come from the kit's clock, which the wait itself moves on, so the test can check exact
    // milliseconds.
    core->Ports().SendMsg = [&](const QString& Text) {
        if (Parsed(Text).value("apiCode").toInt() == 2003)
            sentAt << kit.Clock->Elapsed();
    };
    core->Courses().LoadCourseList();
    EXPECT_EQ(sentAt, (QList<qint64>{0, 5000, 10000}));
    // 61 steps of 200 ms are 12200 ms: the third request goes out at 10000 and gets a little over
    // two more seconds. The comparison is exact, so a changed step length or limit shows up here.
    EXPECT_EQ(kit.Clock->Elapsed(), 61 * 200) << "the message comes about 12 s after the first request";
    // One entry in the list means that the two re-sends stay silent and the message comes once, at
    // the end.
    EXPECT_EQ(kit.Msg->Shown, QStringList{"加载课程失败，请检查网络是否正常"});
    EXPECT_EQ(core->State().WorkState, wsIdle);
}

TEST(StudyCourseList, TheFirstReplyIsTakenAndKeptAndTheWaitEnds)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    QList<QJsonObject> built;
    // Counts how often a list is handed on. The stored list alone would not show a second delivery
    // of the same content.
    core->Courses().OnCourseList = [&](const QJsonObject& Reply) { built << Reply; };
    TStudyState& state = core->State();
    // Has to be scheduled before LoadCourseList, which does its waiting inside the call. The
    // lambda runs in the middle of that wait, the one place where the busy state can be seen.
    kit.Clock->At(3000, [&] {
        EXPECT_EQ(state.WorkState, wsBusy) << "busy while it waits";
        core->GetMsg(R"({"apiCode":2004,"errorCode":0,"userBooks":[{"lessonId":1201}]})");
    });
    core->Courses().LoadCourseList();
    EXPECT_EQ(kit.Sent->Count(2003), 1);
    // The reply comes at 3000 and the wait may need one more 200 ms step to notice it. That is
    // well before the re-send at 5000, hence the single request above.
    EXPECT_LE(kit.Clock->Elapsed(), 3200);
    EXPECT_TRUE(kit.Msg->Shown.isEmpty());
    EXPECT_EQ(state.WorkState, wsIdle);
    // Fatal on purpose: the checks below count on from exactly one delivery.
    ASSERT_EQ(built.size(), 1);
    EXPECT_EQ(core->Courses().CourseList().value("userBooks").toArray().size(), 1);

    // A late copy (the answer of a re-sent request) changes nothing.
    core->GetMsg(R"({"apiCode":2004,"errorCode":0,"userBooks":[]})");
    // The late copy has an empty userBooks, so if it were taken both numbers would change: two
    // deliveries here and no books in the kept list.
    EXPECT_EQ(built.size(), 1);
    EXPECT_EQ(core->Courses().CourseList().value("userBooks").toArray().size(), 1);

    // The next request's answer is taken again.
    core->Requests().QueryALLBooks();
    core->GetMsg(R"({"apiCode":2004,"errorCode":0,"userBooks":[]})");
    EXPECT_EQ(built.size(), 2);
    EXPECT_TRUE(core->Courses().CourseList().value("userBooks").toArray().isEmpty());
}

TEST(StudyCourseList, AReplyAfterTheFirstResendAndAStopEndTheWaitWithoutTheMessage)
{
    {
        TStudyKit kit;
        auto core = kit.MakeCore();
        // 6000 lies between the re-send at 5000 and the one due at 10000, so exactly two requests
        // are expected. The reply has no userBooks at all and still ends the wait.
        kit.Clock->At(6000, [&] { core->GetMsg(R"({"apiCode":2004,"errorCode":0})"); });
        core->Courses().LoadCourseList();
        EXPECT_EQ(kit.Sent->Count(2003), 2);
        EXPECT_TRUE(kit.Msg->Shown.isEmpty());
    }
    {
        // The host asks to leave during the wait: the run ends at once, quietly.
        TStudyKit kit;
        auto core = kit.MakeCore();
        kit.Clock->At(1000, [&] { core->GetMsg(R"({"apiCode":10005})"); });
        core->Courses().LoadCourseList();
        // The stop comes at 1000 and is noticed within one 200 ms step, long before the first
        // re-send.
        EXPECT_LE(kit.Clock->Elapsed(), 1200);
        EXPECT_EQ(kit.Sent->Count(2003), 1);
        EXPECT_TRUE(kit.Msg->Shown.isEmpty());
        EXPECT_EQ(core->State().WorkState, wsIdle);
    }
}

TEST(StudyCourseList, AHomeworksBestReadingIsTheLastItemsScore)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    // The last item counts even when it is lower: 85 followed by 70 gives 70, not the maximum. The
    // table also covers a score sent as text, items sent as JSON text, and empty or refused
    // answers, which all give 0.
    const struct
    {
        const char* Reply;
        double Score;
    } Cases[] = {
        {R"({"apiCode":1156,"errorCode":0,"items":[{"score":70},{"score":85}]})", 85},
        {R"({"apiCode":1156,"errorCode":0,"items":[{"score":85},{"score":70}]})", 70},
        {R"({"apiCode":1156,"errorCode":0,"items":[{"score":"82.5"}]})", 82.5},
        {R"({"apiCode":1156,"errorCode":0,"items":"[{\"score\":64}]"})", 64},
        {R"({"apiCode":1156,"errorCode":0,"items":[]})", 0},
        {R"({"apiCode":1156,"errorCode":0,"items":""})", 0},
        {R"({"apiCode":1156,"errorCode":403,"errorText":"无权查看该作业"})", 0},
    };
    for (const auto& Case : Cases) {
        // 99 is not among the expected scores, so a case that expects 0 proves that the reply
        // wrote the 0 and did not just leave the field untouched.
        core->State().iMaxScore_Assignment = 99;
        core->GetMsg(QString::fromUtf8(Case.Reply));
        EXPECT_EQ(core->State().iMaxScore_Assignment, Case.Score) << Case.Reply;
    }
}

// ---- reply 14 ---------------------------------------------------------------------------

TEST(StudyDownloads, AReplyGoesWhereItsLoadTypeSays)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyState& state = core->State();
    QStringList calls;
    // Taken by reference: the hooks set below have to land in the object the core calls, and a
    // copy would leave them unused.
    TStudyLoadHooks& hooks = core->Files().Hooks();
    hooks.Picture = [&](TLoadType Type, const QString& Url, const QString& Key) {
        // Checked inside the hook because the state is back to idle once GetMsg returns, so the
        // busy phase covers the hook's own work.
        EXPECT_EQ(state.WorkState, wsBusy);
        calls << QStringLiteral("picture %1 %2 %3").arg(Type).arg(Url, Key);
    };
    hooks.Package = [&](TLoadType Type, const QString& Url, const QString& Key) {
        calls << QStringLiteral("package %1 %2 %3").arg(Type).arg(Url, Key);
    };
    const struct
    {
        // The hook prints this value as a number, so the expected texts also fix the numeric
        // values of the enum: 0, 1, 2, 7 and 8 go to the picture hook, 3 and 4 to the package
        // hook.
        TLoadType Type;
        const char* Expected; // empty: no hook
    } Cases[] = {
        {LTRecommPic, "picture 0"},       {LTMaterialsPic, "picture 1"},   {LTMyCoursePic, "picture 2"},
        {LTMyCourse_OutsidePic, "picture 7"}, {LTMyCourse_Usually, "picture 8"}, {LTWordPackage, "package 3"},
        {LTLessonPackage, "package 4"},   {LTShareGoodVoice, ""},
    };
    for (const auto& Case : Cases) {
        calls.clear();
        // Reply 14 carries no load type. The route depends on what this field holds when the reply
        // is handled, so it has to be set before the reply arrives.
        state.NowLoadType = Case.Type;
        const int hidden = kit.Hint->Hidden;
        core->Files().GetDownLoadURLResource("pics/book/a.png");
        EXPECT_EQ(kit.Hint->Hidden, hidden + 1) << "the hint bubble goes first";
        EXPECT_EQ(kit.Sent->Json(13).last().value("key").toString(), "pics/book/a.png");
        core->GetMsg(AddressReply("pics/book/a.png", "http://127.0.0.1:9/f/pics/book/a.png"));
        // Builds the full call text, for example "picture 0" followed by the address and the key.
        // An empty Expected becomes an empty list, which says that neither hook ran, and not that
        // one ran with empty text.
        const QStringList expected = *Case.Expected ? QStringList{QString(Case.Expected) +
                                                                  " http://127.0.0.1:9/f/pics/book/a.png pics/book/a.png"}
                                                    : QStringList{};
        EXPECT_EQ(calls, expected) << Case.Type;
        EXPECT_EQ(state.WorkState, wsIdle) << Case.Type;
        // The flag has to be up again even for the type without a hook, otherwise the next reply
        // would be ignored.
        EXPECT_TRUE(state.bFllowDownload) << Case.Type;
    }
}

TEST(StudyDownloads, ErrorsStopsAndRepliesNobodyWaitsFor)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyState& state = core->State();
    // Runs on through the whole test: 1 after the first good reply, still 1 through the stop and
    // the closed flag, and 2 at the end.
    int pictures = 0;
    core->Files().Hooks().Picture = [&](TLoadType, const QString&, const QString&) { ++pictures; };
    state.NowLoadType = LTMyCoursePic;

    // An error shows its text, leaves the work state alone and allows the next reply.
    state.WorkState = wsRecording;
    core->GetMsg(R"({"apiCode":14,"errorCode":403,"errorText":"您没有此课程"})");
    EXPECT_EQ(kit.Msg->Shown, QStringList{"您没有此课程"});
    EXPECT_EQ(state.WorkState, wsRecording);
    EXPECT_TRUE(state.bFllowDownload);
    state.WorkState = wsIdle;
    core->GetMsg(AddressReply("k", "http://h/k.png"));
    EXPECT_EQ(pictures, 1);

    // While the frame stops nothing is fetched; the work state stays.
    state.bStop = true;
    state.WorkState = wsPlaying;
    core->GetMsg(AddressReply("k", "http://h/k.png"));
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(state.WorkState, wsPlaying);
    state.bStop = false;
    state.WorkState = wsIdle;

    // A reply while none may be handled is ignored; so is a second one that comes while
    // the first is handled (a download dialog lets messages in).
    state.bFllowDownload = false;
    core->GetMsg(AddressReply("k", "http://h/k.png"));
    EXPECT_EQ(pictures, 1);
    // An ignored reply must not raise the flag, since whoever lowered it still relies on it.
    EXPECT_FALSE(state.bFllowDownload);
    state.bFllowDownload = true;
    // Sends a second reply from inside the handling of the first. If the inner one were taken it
    // would call this same hook again, without end. With the guard the count goes from 1 to 2 and
    // stops.
    core->Files().Hooks().Picture = [&](TLoadType, const QString&, const QString&) {
        ++pictures;
        core->GetMsg(AddressReply("k2", "http://h/k2.png"));
    };
    core->GetMsg(AddressReply("k", "http://h/k.png"));
    EXPECT_EQ(pictures, 2);
    EXPECT_TRUE(state.bFllowDownload);
}

TEST(StudyDownloads, MaterialFilesAreFetchedQuietlyIntoData)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyState& state = core->State();
    // The blanks around the name are deliberate: the failure message below has to show it trimmed.
    core->Files().Hooks().MaterialName = [] { return QStringLiteral("  My Morning Routine "); };
    // Scripted under the complete address, query included. The w.mp3 and q.png addresses further
    // down have no script, which is what makes those downloads fail.
    kit.Transfers->ScriptDownload("http://h/a/b/v.mp3?sig=1", QByteArray("ID3 voice"));
    kit.Transfers->ScriptDownload("http://h/pics/p.png", QByteArray("png"));

    // A material's recording: the file name of the address, in Data/.
    state.NowLoadType = LTMaterialVoic;
    core->GetMsg(AddressReply("material/20001/v.mp3", "http://h/a/b/v.mp3?sig=1"));
    ASSERT_EQ(kit.Transfers->Done.size(), 1);
    EXPECT_TRUE(kit.Transfers->Done[0].Quiet);
    EXPECT_FALSE(kit.Transfers->Done[0].Modal);
    // Canonical paths make two spellings of one file compare equal. They are empty for a missing
    // file, so two missing files would match as well, and the existence check that follows rules
    // that out.
    EXPECT_EQ(QFileInfo(kit.Transfers->Done[0].SaveFile).canonicalFilePath(),
              QFileInfo(kit.Path("Data/v.mp3")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(kit.Path("Data/v.mp3")));
    EXPECT_TRUE(kit.Msg->Shown.isEmpty());
    EXPECT_EQ(state.WorkState, wsIdle);

    // A failed one names the material.
    core->GetMsg(AddressReply("material/20001/w.mp3", "http://h/a/b/w.mp3"));
    EXPECT_EQ(kit.Msg->Shown, QStringList{"下载My Morning Routine 的资源包失败,请重试"});

    // A name the key-file-name function refuses is a failed download, logged, and nothing
    // is fetched or written anywhere.
    kit.Msg->Shown.clear();
    core->GetMsg(AddressReply("material/20001/..", "http://h/a/b/.."));
    // Failed transfers are recorded too: v.mp3 and w.mp3 make two. A third record would mean that
    // the refused name had reached the transfer.
    EXPECT_EQ(kit.Transfers->Done.size(), 2) << "no transfer for a refused name";
    EXPECT_EQ(kit.Msg->Shown.size(), 1);
    EXPECT_TRUE(LogHas(kit, "error:study DownLoadMaterialVoice"));

    // A material's content picture: the success flag the waiting page reads.
    state.NowLoadType = LTMaterialContentPic;
    // -1 is neither outcome, so the check sees a value written by this download: 1 for success, 0
    // for failure. It is set again before the second picture for the same reason.
    state.iDownloadSuccess = -1;
    core->GetMsg(AddressReply("pics/p.png", "http://h/pics/p.png"));
    EXPECT_EQ(state.iDownloadSuccess, 1);
    EXPECT_TRUE(QFileInfo::exists(kit.Path("Data/p.png")));
    state.iDownloadSuccess = -1;
    core->GetMsg(AddressReply("pics/q.png", "http://h/pics/q.png"));
    EXPECT_EQ(state.iDownloadSuccess, 0);

    // A data file keeps just the last part of its key and drops the folders, while a picture keeps
    // the key's folders below the root. A picture key that ends in a slash names no file and gives
    // an empty path.
    EXPECT_EQ(TStudyFiles::DataFile("package/vocendo-english-8a.7z"), kit.Path("Data/vocendo-english-8a.7z"));
    EXPECT_EQ(TStudyFiles::PictureFile("pics/book/cover.png"), kit.Path("pics/book/cover.png"));
    EXPECT_TRUE(TStudyFiles::PictureFile("pics/book/").isEmpty());
}

// ---- uploads ----------------------------------------------------------------------------

TEST(StudyUploads, TheFormsFieldsAsAnObjectOrItsTextThenTheFile)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    const QString file = kit.Path("Fail/Study/rec.mp3");
    // QFile creates the file but not its folders, so the path has to exist before the open below.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mp3");
    f.close();

    // In the order the server sent them, not sorted by name.
    const QList<QPair<QString, QString>> fields{
        {"key", "goodVoice/5000000123/rec.mp3"}, {"uid", "5000000123"}, {"expires", "1700000000"}, {"signature", "s1g"}};
    // A QJsonObject keeps its keys sorted, which would give expires, key, signature, uid. The
    // expected order therefore has to come from the reply's text, and a change that reads the
    // fields through a QJsonObject breaks this test.
    const QString asObject = R"({"apiCode":12,"errorCode":0,"uploadurl":"http://h/upload",)"
                             R"("fields":{"key":"goodVoice/5000000123/rec.mp3","uid":"5000000123","expires":"1700000000","signature":"s1g"}})";
    const QString asText = R"({"apiCode":12,"errorCode":0,"uploadurl":"http://h/upload",)"
                           R"("fields":"{\"key\":\"goodVoice/5000000123/rec.mp3\",\"uid\":\"5000000123\",\"expires\":\"1700000000\",\"signature\":\"s1g\"}"})";
    for (const QString& reply : {asObject, asText}) {
        // Both records are emptied in each round, so the count of one transfer and the pair of job
        // texts belong to the current form of the reply.
        kit.Transfers->Done.clear();
        kit.Jobs->Clear();
        EXPECT_TRUE(core->Files().UpLoadDataFile(reply, file));
        ASSERT_EQ(kit.Transfers->Done.size(), 1);
        const TTransferRecord& posted = kit.Transfers->Done[0];
        EXPECT_EQ(posted.UploadServer, "http://h/upload");
        // A list of pairs compares by position, so the right fields in another order fail.
        EXPECT_EQ(posted.Fields, fields);
        EXPECT_EQ(posted.UploadFile, file);
        EXPECT_TRUE(posted.Modal);
        // The pair has to be complete: a missing "close module" would mean that the module shown
        // for the modal upload was not closed again.
        EXPECT_EQ(kit.Jobs->Texts, (QStringList{"show module", "close module"}));
    }

    // No fields: only the file. A refused post: the message, and false.
    kit.Transfers->Done.clear();
    // This reply has no errorCode, and the upload still goes ahead, so a missing code does not
    // count as an error.
    EXPECT_TRUE(core->Files().UpLoadDataFile(R"({"apiCode":12,"uploadurl":"http://h/upload","fields":{}})", file));
    EXPECT_TRUE(kit.Transfers->Done[0].Fields.isEmpty());
    // Stays set for the rest of the kit's life, so the refused post comes last. The single message
    // afterwards also shows that the successful uploads were silent.
    kit.Transfers->UploadSucceeds = false;
    EXPECT_FALSE(core->Files().UpLoadDataFile(asObject, file));
    EXPECT_EQ(kit.Msg->Shown, QStringList{"上传文件时出错，请稍后再试"});
}

TEST(StudyUploads, AShareUploadsOnlyWithTheFormItsOwnRequestBrought)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    const QString file = kit.Path("Fail/Study/share.mp3");
    QDir().mkpath(QFileInfo(file).absolutePath());
    // True when the file opened and all three bytes were taken. The local QFile closes at the end
    // of the lambda, so the content is on disk before an upload reads it.
    auto writeFile = [&] {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write("mp3") == 3;
    };
    ASSERT_TRUE(writeFile());
    const QString key = "goodVoice/5000000123/share.mp3";
    // Here expires is a bare number and not a quoted text. The posted field has to be the plain
    // digits "1700000000", without an exponent.
    const QString form = R"({"apiCode":12,"errorCode":0,"uploadurl":"http://h/upload","fields":)"
                         R"({"key":"goodVoice/5000000123/share.mp3","policy":"cG9s","expires":1700000000}})";

    // The form comes: the file is posted after the fields, in the order the server sent them.
    kit.Clock->After(300, [&] { core->GetMsg(form); });
    EXPECT_TRUE(core->Files().UploadShared(key, file));
    EXPECT_EQ(kit.Sent->Json(11).last().value("key").toString(), key);
    ASSERT_EQ(kit.Transfers->Done.size(), 1);
    EXPECT_EQ(kit.Transfers->Done[0].UploadFile, file);
    EXPECT_EQ(kit.Transfers->Done[0].Fields,
              (QList<QPair<QString, QString>>{{"key", key}, {"policy", "cG9s"}, {"expires", "1700000000"}}));

    // No form within 8 s: false; when it comes later it posts nothing.
    EXPECT_FALSE(core->Files().UploadShared(key, file));
    core->GetMsg(form);
    // Still the one transfer from the first share: the form was valid, but no upload was waiting
    // for it any more.
    EXPECT_EQ(kit.Transfers->Done.size(), 1);
    EXPECT_TRUE(LogHas(kit, "info:Study reply 12 came after its wait ended"));

    // A refusal, or a file that went while the form was on its way: nothing posted.
    kit.Clock->After(300, [&] { core->GetMsg(R"({"apiCode":12,"errorCode":403,"errorText":"文件名不正确"})"); });
    EXPECT_FALSE(core->Files().UploadShared(key, file));
    // The file exists when the form is asked for and is gone when it arrives, so checking it once
    // at the start would not be enough. It has to be looked at again after the wait.
    kit.Clock->After(300, [&] {
        QFile::remove(file);
        core->GetMsg(form);
    });
    EXPECT_FALSE(core->Files().UploadShared(key, file));
    EXPECT_EQ(kit.Transfers->Done.size(), 1);
    // And no file at all asks for no form.
    const int asked = kit.Sent->Count(11);
    // The step above removed the file and nothing wrote it again, so this call starts without one.
    // The unchanged request count shows that the file is checked before the form is asked for.
    EXPECT_FALSE(core->Files().UploadShared(key, file));
    EXPECT_EQ(kit.Sent->Count(11), asked);
}
