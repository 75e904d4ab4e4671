// The exam module's transfers, headless: the paper package and listening media roads
// through the dispatcher with scripted transfer forms and a scripted clock, the caches
// and their names, the package entries and the answer package on real 7zz packages with
// the settings' password, and the upload of an answer package.

#include "ExamJsonText.h"
#include "ExamProtocol.h"
#include "ExamTestKit.h"
#include "ExamTransfers.h"
#include "ScriptedTransfers.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "ServiceFakes.h"
#include "SevenZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// SetUp writes this same value into Settings.ini, so packages that MakePackage builds by default
// open in the code under test, and those built with another password do not.
const QString Password = QStringLiteral("Pk7wQ2rT9xYb4Zm");

// Gives the digest in upper-case hex. The first case of the package table lowers it again, which
// shows that the comparison with the paper's code must ignore case.
QString Md5Of(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// A file that cannot be opened gives an empty array, just as an empty file does. A test that must
// tell the two apart has to check for existence as well.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Has to return void, because ASSERT_TRUE leaves the function with a bare return. A failed open
// ends only this helper, and the calling test runs on with the failure recorded.
void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// A real package: a 7z with encrypted headers and the settings' password.
QByteArray MakePackage(const QVector<SevenZip::TNewEntry>& Entries, const QString& WithPassword = Password)
{
    // The folder and the archive in it vanish when the function returns, so the package is handed
    // back as bytes. Tests then place them in a cache folder or serve them as a download.
    QTemporaryDir dir;
    const QString file = dir.filePath("p.7z");
    QString error;
    // EXPECT and not ASSERT, since a function that returns a value cannot use the latter. After a
    // failed write the caller gets whatever ReadAll finds, possibly nothing.
    EXPECT_TRUE(SevenZip::WriteArchive(file, WithPassword, 0, false, Entries, &error)) << error.toStdString();
    return ReadAll(file);
}


// A clock whose passing time is counted; a hook may deliver replies in a given round.
class TScriptedClock : public IExamClock
{
public:
    // Returns at once, so a wait of 50 rounds of 100 ms costs no real time and only adds 5000 to
    // Elapsed. Stop is ignored here; the tests signal a leave through Events.Stopped instead.
    void Pass(unsigned Ms, const bool* Stop) override
    {
        ++Rounds;
        Elapsed += Ms;
        // Runs after the counters have risen, so the first round is 1. A reply sent from the hook
        // arrives while the waiting method is still on the stack, as a real one would during a
        // wait.
        if (OnRound)
            OnRound(Rounds);
        (void)Stop;
    }
    int Rounds = 0;
    qint64 Elapsed = 0;
    std::function<void(int Round)> OnRound;
};

// A message service whose answers are scripted.
class TScriptedMessages : public TFakeMessages
{
public:
    int MessageDialog(const QString& Msg, TMsgDlgButtons) override
    {
        Asked << Msg;
        // Answers are used up in order, and an empty list means no. A retry loop therefore ends by
        // itself once the scripted answers run out.
        const bool yes = !Answers.isEmpty() && Answers.takeFirst();
        // The answer is already taken when the hook runs. A hook that sets bStop thus models a
        // student who leaves although the dialog still returns yes.
        if (OnAsk)
            OnAsk();
        return yes ? mrYes : mrCancel;
    }
    QStringList Asked;
    QList<bool> Answers;
    std::function<void()> OnAsk;
};

// Joins the transfers to scripted neighbours. A request lands parsed in Sent, Reply14 sends the
// answer through Dispatch to Files, the download runs on Transfers, and the outcome shows in the
// three event counters.
class ExamTransfers : public TExamCoreTest
{
protected:
    void SetUp() override
    {
        TExamCoreTest::SetUp();
        WriteAll(TAppPath::ProgramPath("config/Settings.ini"), "[Archives]\nPackagePassword=" + Password.toUtf8() + "\n");
        Ports.SendMsg = [this](const QString& Text) { Sent << ParseObject(Text); };
        // The factory is taken once, but the package table later assigns a fresh
        // TScriptedTransfers to the member and still reads its calls. The factory must therefore
        // keep working through that member and not through a copy of its state.
        Ports.Transfers = Transfers.Factory();
        Ports.Clock = Clock;
        Ports.Msg = Messages;
        Ports.Uid = [] { return qint64(30001); };
        Events.SpokenReady = [this] { ++SpokenReady; };
        Events.ListenReady = [this] { ++ListenReady; };
        Events.BackHome = [this] { ++BackHome; };
        // Read anew at each call, so a test can set bStop in the middle of a request, a question
        // or a wait.
        Events.Stopped = [this] { return bStop; };
        // The handler looks up Files only when a reply comes. Files is created just below, so no
        // reply 14 may be dispatched before SetUp has ended.
        Dispatch.SetHandler(ExamApi::QueryDownloadUrlReply,
                            [this](const QJsonObject& Reply, const QString&) { Files->Msg_DownloadUrl(Reply); });
        Files = std::make_unique<TExamTransfers>(Dispatch, Ports, Events);
    }

    // Reply 14 as the host hands it to the frame.
    void Reply14(const QString& Url, int ErrorCode = 0)
    {
        Dispatch.GetMsg(QString::fromUtf8(QJsonDocument(QJsonObject{{"apiCode", 14}, {"errorCode", ErrorCode}, {"url", Url}})
                                              .toJson(QJsonDocument::Compact)));
    }
    // Lists the keys in sending order and keeps repeats, so a retry shows up as the same key
    // twice.
    QStringList AskedKeys(int ApiCode = 13) const
    {
        QStringList keys;
        for (const QJsonObject& o : Sent)
            if (o.value("apiCode").toInt() == ApiCode)
                keys << o.value("key").toString();
        return keys;
    }
    // Callers pass *Paper(...) from a temporary that dies at the end of the statement, before the
    // reply is sent. Whatever the transfer needs later must be taken from the paper during the
    // start call.
    static std::unique_ptr<TeduExamPaper> Paper(const QString& PaperFile, const QString& Md5)
    {
        auto paper = std::make_unique<TeduExamPaper>();
        paper->SetpaperFile(PaperFile);
        paper->Setmd5Code(Md5);
        return paper;
    }
    // Makes one part for each voice, in order, with nothing else set. An empty string gives a part
    // without audio.
    static TOwnedList<TeduListenPart> Parts(const QStringList& Voices)
    {
        TOwnedList<TeduListenPart> parts;
        for (const QString& v : Voices)
            parts.Add()->Setvoice(v);
        return parts;
    }

    TExamDispatch Dispatch;
    TExamTransferPorts Ports;
    TExamTransferEvents Events;
    TScriptedTransfers Transfers;
    std::shared_ptr<TScriptedClock> Clock = std::make_shared<TScriptedClock>();
    std::shared_ptr<TScriptedMessages> Messages = std::make_shared<TScriptedMessages>();
    // Declared after Dispatch, Ports and Events, and so destroyed before them.
    std::unique_ptr<TExamTransfers> Files;
    QList<QJsonObject> Sent;
    int SpokenReady = 0, ListenReady = 0, BackHome = 0;
    bool bStop = false;
};

const QString Failed = QStringLiteral("下载考题失败,程序将回到上一级目录");

// Each case ends in exactly one of two ways: the run starts and the package stays, or the notice
// shows, the home page is called and the cache folder is left empty.
TEST_F(ExamTransfers, ASpokenPackageIsUsedOnlyWhenItsDigestMatchesAndItOpens)
{
    const QByteArray good = MakePackage({{"p1.mp3", {}, "ID3 audio"}, {"q1.png", {}, "PNG picture"}});
    // Has the same entry name as the good package but other content, so only the digest can tell
    // them apart.
    const QByteArray other = MakePackage({{"p1.mp3", {}, "ID3 older audio"}});
    // Its digest is given as the paper's own in the table, so it passes the digest check and fails
    // only when it is opened.
    const QByteArray foreign = MakePackage({{"p1.mp3", {}, "ID3 audio"}}, "another-password");
    const QString cached = TAppPath::ProgramPath("tmp/ExamPaper/paper1.7z");
    struct TCase
    {
        const char* Name;
        QByteArray Cached;      // empty: nothing cached
        QString Md5;            // the paper's "md5Code"
        QByteArray Served;      // empty: the download fails
        QString Url;
        bool Ready;             // the run starts
        bool Asked;             // an address was asked for
    };
    const QString url = "http://files.example:8080/files/examPaper/paper1.7z";
    // Take the stale case: the cached bytes do not match the digest of the good package, so key 13
    // is asked for once, the good bytes replace the file and the run starts. In the foreign case
    // the new download is just as unreadable, so the run ends at the home page.
    const TCase cases[] = {
        {"cached, its digest in lower case", good, Md5Of(good).toLower(), {}, url, true, false},
        {"missing, downloaded", {}, Md5Of(good), good, url, true, true},
        {"saved under the key's name, whatever the address names", {}, Md5Of(good), good,
         "http://files.example/cdn/other-name.bin?ticket=abc", true, true},
        {"stale cache, downloaded once more", other, Md5Of(good), good, url, true, true},
        {"cached with the digest but not opening, downloaded once more", foreign, Md5Of(foreign), foreign, url, false, true},
        {"downloaded but not the paper's", {}, Md5Of(good), other, url, false, true},
        {"a download that fails", {}, Md5Of(good), {}, url, false, true},
        {"an address that is not http or https", {}, Md5Of(good), good, "file:///etc/passwd", false, true},
        {"no digest to check against", {}, "", good, url, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, a package left by an earlier case would answer the next one from the
        // cache.
        QDir(TAppPath::ProgramPath("tmp/ExamPaper")).removeRecursively();
        if (!c.Cached.isEmpty())
            WriteAll(cached, c.Cached);
        Sent.clear();
        // Drops the addresses served and the calls recorded for the case before. An address with
        // nothing served is what makes a download fail.
        Transfers = TScriptedTransfers();
        Messages->Shown.clear();
        SpokenReady = BackHome = 0;
        if (!c.Served.isEmpty())
            Transfers.Served.insert(c.Url, c.Served);

        Files->StartSpokenPaper(*Paper("examPaper/paper1.7z", c.Md5), "期中考试");
        if (c.Asked) {
            ASSERT_EQ(AskedKeys(), QStringList{"examPaper/paper1.7z"});
            EXPECT_EQ(Dispatch.DownLoadType(), DTNewSpoken);
            Reply14(c.Url);
        }
        // Counted again after the reply: a download that failed or did not match must not lead to
        // a second request.
        EXPECT_EQ(AskedKeys().size(), c.Asked ? 1 : 0);
        EXPECT_EQ(SpokenReady, c.Ready ? 1 : 0);
        EXPECT_EQ(BackHome, c.Ready ? 0 : 1);
        EXPECT_EQ(Messages->Shown, c.Ready ? QStringList() : QStringList{Failed});
        // Only a usable package stays; nothing half written, nothing refused.
        EXPECT_EQ(QFileInfo::exists(cached), c.Ready);
        EXPECT_EQ(QDir(TAppPath::ProgramPath("tmp/ExamPaper")).entryList(QDir::Files).size(), c.Ready ? 1 : 0);
        // The case with a file address is left out, as a transfer is expected only for a web
        // address.
        if (c.Asked && c.Url.startsWith("http")) {
            ASSERT_EQ(Transfers.Calls.size(), 1);
            // Holds also for the address that ends in other-name.bin, so the local name comes from
            // the key alone.
            EXPECT_EQ(Transfers.Calls[0].SaveFile, cached);
            EXPECT_EQ(Transfers.Calls[0].Description, "期中考试");
            EXPECT_TRUE(Transfers.Calls[0].Modal);
        }
    }
    EXPECT_FALSE(Log().contains(Password)) << "the package password never reaches the log";
    // This text is the query of one of the addresses above. Checking after the loop covers the log
    // of all cases together.
    EXPECT_FALSE(Log().contains("ticket=abc"));
}

TEST_F(ExamTransfers, NamesFromTheServerStayInTheirCache)
{
    // These give, in turn, an empty last segment, the parent folder, the folder itself, no key at
    // all, a control character, and a name of 201 characters.
    const QStringList refused = {"examPaper/", "examPaper/..", "examPaper/.", "", "examPaper/a\tb.7z",
                                 "examPaper/" + QString(201, 'x')};
    for (const QString& key : refused) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(TExamTransfers::LocalName(key).isEmpty());
        Sent.clear();
        BackHome = 0;
        // The digest plays no part here, since the name is refused before anything is looked up or
        // requested.
        Files->StartSpokenPaper(*Paper(key, "00"), "x");
        EXPECT_TRUE(Sent.isEmpty()) << "nothing is fetched under a refused name";
        EXPECT_EQ(BackHome, 1);
    }
    EXPECT_TRUE(Log().contains("error:exam refused a file name from the server"));
    // Both separators count; the name is the last segment.
    EXPECT_EQ(TExamTransfers::LocalName("a/b\\c.mp3"), "c.mp3");
    // Only x.mp3 is kept, so the parent steps before it have no effect and the path stays in tmp.
    EXPECT_EQ(TExamTransfers::ListenPath("examPaper/hear/../../x.mp3"), TAppPath::ProgramPath("tmp/") + "x.mp3");
    EXPECT_EQ(TExamTransfers::PackagePath("..\\..\\evil.7z"), TAppPath::ProgramPath("tmp/ExamPaper/") + "evil.7z");
    EXPECT_TRUE(TExamTransfers::ListenPath("examPaper/hear/..").isEmpty());

    // A listening part whose audio has no usable name stops the walk.
    Sent.clear();
    BackHome = 0;
    // The second part has a good name but is not asked for either: the walk ends at the first
    // refused one and goes back home.
    Files->StartListenDownloads(Parts({"l/..", "l/ok.mp3"}));
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(BackHome, 1);
    EXPECT_EQ(ListenReady, 0);
}

// Follows one walk over the parts: it passes those already in tmp, halts at the first missing one,
// and goes on from there once its download is saved.
TEST_F(ExamTransfers, ThreeListeningPartsWithTheSecondMissing)
{
    WriteAll(TAppPath::ProgramPath("tmp/part1.mp3"), "one");
    WriteAll(TAppPath::ProgramPath("tmp/part3.mp3"), "three");
    // The address names another file: the download is still saved where the cache looks.
    Transfers.Served.insert("https://cdn.example/x/renamed.mp3", "two");
    // The second voice has spaces around it. They stay in the key that is sent, but the file is
    // saved and looked for as part2.mp3.
    Files->StartListenDownloads(Parts({"examPaper/hear/part1.mp3", " examPaper/hear/part2.mp3 ", "examPaper/hear/part3.mp3"}));
    ASSERT_EQ(AskedKeys(), QStringList{" examPaper/hear/part2.mp3 "}) << "the key as the paper gives it";
    // The index counts from zero, so 1 is the second part, while the text shown during the
    // download counts from one and says 2. The count of 1 is the first part, found in the cache.
    EXPECT_EQ(Files->DownloadListenIndex(), 1);
    EXPECT_EQ(Files->ListenDownLoadCount(), 1);
    EXPECT_EQ(ListenReady, 0);
    Reply14("https://cdn.example/x/renamed.mp3");
    ASSERT_EQ(Transfers.Calls.size(), 1);
    EXPECT_EQ(Transfers.Calls[0].Description, "正在下载考卷的第2大题");
    EXPECT_EQ(ReadAll(TAppPath::ProgramPath("tmp/part2.mp3")), "two");
    EXPECT_EQ(AskedKeys().size(), 1) << "no second request: the walk finds the part present";
    EXPECT_EQ(Files->ListenDownLoadCount(), 3);
    EXPECT_EQ(ListenReady, 1);

    // Every part present, or without audio: the page starts without a request.
    Sent.clear();
    Files->StartListenDownloads(Parts({"examPaper/hear/part1.mp3", "", "examPaper/hear/part3.mp3"}));
    EXPECT_TRUE(Sent.isEmpty());
    // The counter was not reset, so 2 means one more start after the one above.
    EXPECT_EQ(ListenReady, 2);
}

TEST_F(ExamTransfers, AFailedListeningDownloadIsRetriedInALoopWithAFreshAddress)
{
    // The first address fails; the student says yes; the fresh address arrives while the
    // retry waits (third round), and works.
    Transfers.Served.insert("http://s/second.mp3", "audio");
    Messages->Answers = {true};
    // The reply is sent from inside the wait. Three rounds at the end show that the wait stops as
    // soon as the address is there and does not use up its full time.
    Clock->OnRound = [this](int Round) {
        if (Round == 3)
            Reply14("http://s/second.mp3");
    };
    Files->StartListenDownloads(Parts({"k/a.mp3"}));
    Reply14("http://s/first.mp3");
    EXPECT_EQ(Messages->Asked, QStringList{"下载考卷失败，是否重新下载？"});
    EXPECT_EQ(AskedKeys(), (QStringList{"k/a.mp3", "k/a.mp3"}));
    EXPECT_EQ(Clock->Rounds, 3);
    EXPECT_EQ(ListenReady, 1);
    EXPECT_EQ(BackHome, 0);

    // Yes without an address coming (50 rounds of 100 ms), then no: the home page. A
    // reply after the wait belongs to no one.
    QFile::remove(TAppPath::ProgramPath("tmp/a.mp3"));
    Sent.clear();
    Clock->Rounds = 0;
    Clock->Elapsed = 0;
    Clock->OnRound = {};
    Messages->Asked.clear();
    Messages->Answers = {true, false};
    Files->StartListenDownloads(Parts({"k/a.mp3"}));
    Reply14("http://s/first.mp3");
    EXPECT_EQ(Messages->Asked.size(), 2);
    // One full wait only: yes starts 50 rounds of 100 ms, no address comes, the question is asked
    // again, and no ends the loop without a further wait.
    EXPECT_EQ(Clock->Elapsed, 5000);
    EXPECT_EQ(BackHome, 1);
    // The address below is still served, so a download wrongly started by the late reply would
    // succeed and be seen in the emptied list.
    Transfers.Calls.clear();
    Reply14("http://s/second.mp3");
    EXPECT_TRUE(Transfers.Calls.isEmpty());

    // The student leaves while the question is asked: nothing more, not even the home page.
    Sent.clear();
    Messages->Answers = {true};
    Messages->OnAsk = [this] { bStop = true; };
    Files->StartListenDownloads(Parts({"k/a.mp3"}));
    Reply14("http://s/first.mp3");
    EXPECT_EQ(AskedKeys().size(), 1);
    // Still the 1 from the part before, so leaving has not called the home page again.
    EXPECT_EQ(BackHome, 1);
}

TEST_F(ExamTransfers, ALateAddressStartsNoDownload)
{
    Transfers.Served.insert("http://s/p.7z", MakePackage({{"a.mp3", {}, "x"}}));
    Files->StartSpokenPaper(*Paper("examPaper/p.7z", "00"), "x");
    // Set between the request and its reply, so the request is a real one and only the leave can
    // keep the download from starting.
    bStop = true; // the student left the exam
    Reply14("http://s/p.7z");
    EXPECT_TRUE(Transfers.Calls.isEmpty());
    // Nor does a 14 nobody asked for, or a second one.
    bStop = false;
    // The student counts as present again, but the reply above has already used up the request, so
    // this one finds nothing waiting for it.
    Reply14("http://s/p.7z");
    EXPECT_TRUE(Transfers.Calls.isEmpty());
    EXPECT_EQ(BackHome, 0);
}

TEST_F(ExamTransfers, AListeningPictureWaitsFiftyRoundsForItsAddress)
{
    // Cached: no request.
    WriteAll(TAppPath::ProgramPath("tmp/map.png"), "png");
    EXPECT_EQ(Files->ListenPicture("examPaper/hear/map.png"), TAppPath::ProgramPath("tmp/map.png"));
    EXPECT_TRUE(Sent.isEmpty());

    // Missing: the address comes in the fourth round, the picture quietly.
    Transfers.Served.insert("http://s/pic.png", "picture");
    // ListenPicture does not return until it has the picture or gives up, so the reply can only
    // come from within its wait.
    Clock->OnRound = [this](int Round) {
        if (Round == 4)
            Reply14("http://s/pic.png");
    };
    EXPECT_EQ(Files->ListenPicture("examPaper/hear/pic.png"), TAppPath::ProgramPath("tmp/pic.png"));
    EXPECT_EQ(Files->ListenPictureUrl(), "http://s/pic.png");
    EXPECT_EQ(Clock->Rounds, 4);
    ASSERT_EQ(Transfers.Calls.size(), 1);
    // Not modal, unlike the package download, so the picture is fetched without holding up the
    // page.
    EXPECT_FALSE(Transfers.Calls[0].Modal);

    // Never: 50 rounds of 100 ms, then skipped; stopped: at once.
    Clock->Rounds = 0;
    Clock->OnRound = {};
    EXPECT_TRUE(Files->ListenPicture("examPaper/hear/none.png").isEmpty());
    EXPECT_EQ(Clock->Rounds, 50);
    bStop = true;
    Clock->Rounds = 0;
    EXPECT_TRUE(Files->ListenPicture("examPaper/hear/none.png").isEmpty());
    // The stop is seen before the first round, so a student who leaves does not sit through the
    // five seconds.
    EXPECT_EQ(Clock->Rounds, 0);
}

TEST_F(ExamTransfers, PackageEntriesAreReadByTheirExactNames)
{
    // Put straight into the cache folder: reading entries works on the file found there and asks
    // for no digest.
    WriteAll(TAppPath::ProgramPath("tmp/ExamPaper/p.7z"),
             MakePackage({{"Part1.mp3", {}, "ID3 part one"}, {"q1.png", {}, "PNG one"}}));
    const QString target = TAppPath::ProgramPath("tmp/out/played.mp3");
    // Audio by the last segment of the value; pictures by the whole value.
    EXPECT_TRUE(Files->GetAudioFileBytePackage("examPaper/p.7z", "media/Part1.mp3", target));
    EXPECT_EQ(ReadAll(target), "ID3 part one");
    // Audio for playing goes to one fixed file, whatever the entry is called.
    EXPECT_EQ(Files->AudioForPlaying("examPaper/p.7z", "Part1.mp3"), TAppPath::ProgramPath("tmp/temp.mp3"));
    EXPECT_EQ(Files->GetPictureBytePackage("examPaper/p.7z", "q1.png"), "PNG one");
    EXPECT_TRUE(Files->GetPictureBytePackage("examPaper/p.7z", "media/q1.png").isEmpty());
    // A name that differs only in case is another name.
    QFile::remove(target);
    // The target was removed first, so its absence afterwards proves that a failed read writes no
    // file.
    EXPECT_FALSE(Files->GetAudioFileBytePackage("examPaper/p.7z", "part1.mp3", target));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(Files->GetPictureBytePackage("examPaper/p.7z", "Q1.PNG").isEmpty());
    EXPECT_TRUE(Log().contains("error:GetAudioFileBytePackage(packageFileName:examPaper/p.7zfilename:part1.mp3)"));

    // A package of another password, a cut-off one, none at all.
    WriteAll(TAppPath::ProgramPath("tmp/ExamPaper/other.7z"), MakePackage({{"Part1.mp3", {}, "x"}}, "not-the-one"));
    const QByteArray whole = MakePackage({{"Part1.mp3", {}, QByteArray(20000, 'a')}});
    // A 7z keeps its header at the end of the file, so the first half alone can no longer be
    // listed or read.
    WriteAll(TAppPath::ProgramPath("tmp/ExamPaper/cut.7z"), whole.left(whole.size() / 2));
    for (const char* key : {"examPaper/other.7z", "examPaper/cut.7z", "examPaper/none.7z"}) {
        EXPECT_FALSE(Files->GetAudioFileBytePackage(key, "Part1.mp3", target)) << key;
        EXPECT_TRUE(Files->GetPictureBytePackage(key, "Part1.mp3").isEmpty()) << key;
    }
    EXPECT_FALSE(Log().contains(Password));
}

TEST_F(ExamTransfers, TheAnswerPackageHoldsTheRecordingsWithoutTheirWaves)
{
    const QString folder = TAppPath::ProgramPath("tmp/exam/");
    // No folder, or only waves: no package is promised.
    EXPECT_FALSE(Files->PackAnswers("30001-9_A.dat").AnswersRecorded);
    WriteAll(folder + "m1-read.wav", "RIFF");
    EXPECT_FALSE(Files->PackAnswers("30001-9_A.dat").AnswersRecorded);

    // Written again so that this part does not depend on what the call above did with the wave.
    WriteAll(folder + "m1-read.wav", "RIFF");
    WriteAll(folder + "m1-read.mp3", "ID3 read");
    WriteAll(folder + "m1-choice_1.mp3", "ID3 choice");
    const TAnswerPackage p = Files->PackAnswers("30001-9_B.dat");
    EXPECT_TRUE(p.AnswersRecorded);
    ASSERT_TRUE(p.Packed);
    EXPECT_EQ(p.File, TAppPath::ProgramPath("Fail/Exam/30001-9_B.dat"));
    EXPECT_EQ(p.Md5, CalFileHash(MD5, p.File));
    // The wave is gone from the folder too, although the list of names below shows that it was not
    // packed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "the recordings moved into the package";
    QString error;
    const auto listing = SevenZip::List(p.File, Password, &error);
    ASSERT_TRUE(listing) << error.toStdString();
    QStringList names;
    for (const SevenZip::TEntry& e : listing->Entries())
        names << e.Name;
    // Sorted because the order of entries in the archive is not part of what is promised.
    names.sort();
    EXPECT_EQ(names, (QStringList{"m1-choice_1.mp3", "m1-read.mp3"}));
    // With encrypted headers a wrong password hides even the names, not only the contents.
    EXPECT_FALSE(SevenZip::List(p.File, "wrong", &error)) << "its headers are encrypted";
    QByteArray data;
    EXPECT_EQ(SevenZip::ReadEntry(p.File, Password, "m1-read.mp3", SevenZip::TNameMatch::Exact, &data), SevenZip::TStatus::Ok);
    EXPECT_EQ(data, "ID3 read");
}

TEST_F(ExamTransfers, AnUploadTakesTheFieldsAsObjectOrTextAndSucceedsOnlyWhenStored)
{
    const QString file = TAppPath::ProgramPath("Fail/Exam/30001-9_C.dat");
    WriteAll(file, "7z");
    // The expiry is a JSON number on purpose. It must reach the form as the plain digits
    // 1999999999, not in exponent form or with a decimal part.
    const QJsonObject fields{{"key", "examAnswer/30001/30001-9_C.dat"}, {"uid", "30001"}, {"expires", 1999999999},
                             {"signature", "s3cr3t-sig"}};
    const QString asObject = ExamJsonText(QJsonObject{{"apiCode", 12}, {"uploadurl", "http://up.example:9/upload"}, {"fields", fields}});
    // Here the fields are JSON text inside the JSON reply, so they have to be parsed a second
    // time.
    const QString asText = ExamJsonText(
        QJsonObject{{"apiCode", 12}, {"uploadurl", "http://up.example:9/upload"}, {"fields", ExamJsonText(fields)}});
    EXPECT_TRUE(Files->UpLoadDataFile(asObject, file));
    EXPECT_TRUE(Files->UpLoadDataFile(asText, file));
    ASSERT_EQ(Transfers.Calls.size(), 2);
    // Compares order as well as content: both shapes of the reply must give the same form.
    EXPECT_EQ(Transfers.Calls[0].Fields, Transfers.Calls[1].Fields);
    EXPECT_EQ(Transfers.Calls[0].Fields.size(), 4);
    EXPECT_TRUE(Transfers.Calls[0].Fields.contains(qMakePair(QString("expires"), QString("1999999999"))));
    EXPECT_EQ(Transfers.Calls[0].UploadServer, "http://up.example:9/upload");
    EXPECT_EQ(Transfers.Calls[0].UploadFile, file);
    EXPECT_TRUE(Transfers.Calls[0].Modal);
    EXPECT_TRUE(Messages->Shown.isEmpty());
    // The log names the host, never the fields.
    EXPECT_TRUE(Log().contains("up.example"));
    EXPECT_FALSE(Log().contains("s3cr3t-sig"));

    // Not stored (no 204), or no web address: the student is told.
    Transfers.UploadAnswer = false;
    EXPECT_FALSE(Files->UpLoadDataFile(asObject, file));
    EXPECT_FALSE(Files->UpLoadDataFile(
        ExamJsonText(QJsonObject{{"uploadurl", "ftp://up.example/upload"}, {"fields", fields}}), file));
    // Two good uploads and the one that was not stored make three. The ftp address was refused
    // before a transfer began, yet it brings the same message.
    EXPECT_EQ(Transfers.Calls.size(), 3);
    EXPECT_EQ(Messages->Shown, (QStringList{"上传文件时出错，请稍后再试。", "上传文件时出错，请稍后再试。"}));
}

} // namespace
