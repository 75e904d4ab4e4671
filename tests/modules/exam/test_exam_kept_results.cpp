// The one road a kept spoken exam result is sent by (ExamKeptResults.h), on its own with
// ports that answer in place: which files of Fail/Exam/ it sends, judges, releases,
// uploads, deletes and keeps, one table of kept results; and a long folder of results
// sent without the road calling itself.

#include "ExamTestKit.h"

#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamKeptResults.h"
#include "ExamResults.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Drives the road over real files in Fail/Exam/, with lambdas as ports that answer before they
// return. Start has therefore worked through its whole list by the time it returns, and the tests
// can compare call counts and the files left straight away. Results are written to the folder
// first, KeptResults picks the names to work on, and Start takes them through judging, sending and
// uploading as their content and package require. The folder is the state shared by the fixture,
// the road and the checks.
constexpr qint64 Me = Q_INT64_C(5000000001);
// Me is above 4294967295, the largest unsigned 32-bit number, so an id cut short on its way into a
// file name or upload key would show as a mismatch. This one fits in 32 bits.
constexpr qint64 Other = 30002;

const QString Judged = QStringLiteral(R"([{"partType":1,"guid":"a","origiScore":10,"trueScore":8,"voice":"a.mp3"}])");
// Unlike Judged, this answer carries engineJudgeContent and a true score of 0. The table expects
// such a record to be sent only after a judge has replaced its content.
const QString Pending =
    QStringLiteral(R"([{"partType":1,"guid":"a","origiScore":10,"trueScore":0,"voice":"a.mp3","engineJudgeContent":"Hi."}])");

class KeptExamRoad : public TExamCoreTest
{
protected:
    void SetUp() override
    {
        TExamCoreTest::SetUp();
        // The closing slash matters: file names are appended to Folder directly.
        Folder = TAppPath::ProgramPath(QStringLiteral("Fail/Exam/"));
        QDir().mkpath(Folder);
    }

    // A kept result: its record (Content, of user RecordUid) and, unless Package is
    // empty, its package under that name.
    QString Keep(qint64 NameUid, const QString& Guid, const QString& Content, const QString& Package,
                 qint64 RecordUid = 0)
    {
        // For user 30002 and guid "c" the base is "30002-7001_c"; record and package share it.
        const QString base = ExamResultBaseName(NameUid, 7001, Guid);
        TeduReq_ExamScore r;
        // A RecordUid of 0 means the user in the file name. Another value makes a record that
        // disagrees with its own name.
        r.SetuserId(RecordUid ? RecordUid : NameUid);
        r.SetexamId(7001);
        r.Setcontent(Content);
        r.SetorigiScore(10);
        r.SettrueScore(8);
        if (!Package.isEmpty()) {
            // The record names the package without a comma even when the file on disk still has
            // one, because the package is uploaded under the plain name.
            r.SetpaperFile(ExamAnswerKey(NameUid, base + QStringLiteral(".dat")));
            // Package is a pattern: ",%1.dat" with base "5000000001-7001_b" gives
            // ",5000000001-7001_b.dat".
            QFile f(Folder + Package.arg(base));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("7z");
        }
        EXPECT_TRUE(r.SaveToFile(Folder + base + QStringLiteral(".spn")));
        return base;
    }
    QStringList Files() const
    {
        QStringList files = QDir(Folder).entryList(QDir::Files);
        // Sorted by character code, so a name with a leading comma comes before one that starts
        // with a digit. Expected lists must follow the same order.
        files.sort();
        return files;
    }

    QString Folder;
};

} // namespace

TEST_F(KeptExamRoad, WhatItSendsJudgesUploadsDeletesAndKeeps)
{
    // The rows fill these fields by position, so a field added or moved here means changing every
    // row.
    struct TCase
    {
        const char* Name;
        QString Content;
        QString Package;         // "%1.dat", ",%1.dat" or none
        qint64 NameUid = Me, RecordUid = Me;
        bool CanJudge = false;   // the road has a judge
        bool AllJudged = true;   // what the judge says
        // Once these run out, the send port answers NotTaken.
        QList<TKeptReply> Replies = {TKeptReply::Taken}; // to request 85, in turn
        QList<bool> Again = {};  // answers to "send it again?"
        TKeptReply Upload = TKeptReply::Taken;
        // expected
        int Sent = 0;
        int Uploads = 0;
        int Judgings = 0;
        int NotJudged = 0;
        QStringList Left;        // "%1.spn", "%1.dat", ",%1.dat"
    };
    // In the row that is sent again, the replies NotTaken then Taken, with one "yes" between them,
    // give 2 sends but 1 judging and 1 upload: sending again does not judge again.
    const TCase cases[] = {
        {"a judged result is sent, then its package", Judged, "%1.dat", Me, Me, false, true, {TKeptReply::Taken}, {},
         TKeptReply::Taken, 1, 1, 0, 0, {}},
        {"a judged result whose package still has its comma loses it", Judged, ",%1.dat", Me, Me, false, true,
         {TKeptReply::Taken}, {}, TKeptReply::Taken, 1, 1, 0, 0, {}},
        {"a result without a package", Judged, "", Me, Me, false, true, {TKeptReply::Taken}, {}, TKeptReply::Taken, 1, 0,
         0, 0, {}},
        {"answers awaiting judging, no judge on this road: kept for one", Pending, ",%1.dat", Me, Me, false, true, {}, {},
         TKeptReply::Taken, 0, 0, 0, 0, {"%1.spn", ",%1.dat"}},
        {"answers judged now: sent", Pending, ",%1.dat", Me, Me, true, true, {TKeptReply::Taken}, {}, TKeptReply::Taken, 1,
         1, 1, 0, {}},
        {"answers still not judged: saved back, the comma stays", Pending, ",%1.dat", Me, Me, true, false, {}, {},
         TKeptReply::Taken, 0, 0, 1, 1, {"%1.spn", ",%1.dat"}},
        {"another user's by its name", Judged, "%1.dat", Other, Other, false, true, {}, {}, TKeptReply::Taken, 0, 0, 0, 0,
         {"%1.dat", "%1.spn"}},
        {"another user's by its record", Judged, "%1.dat", Me, Other, false, true, {}, {}, TKeptReply::Taken, 0, 0, 0, 0,
         {"%1.dat", "%1.spn"}},
        {"not taken and not sent again: kept whole", Judged, "%1.dat", Me, Me, false, true, {TKeptReply::NotTaken},
         {false}, TKeptReply::Taken, 1, 0, 0, 0, {"%1.dat", "%1.spn"}},
        {"not taken, sent again and taken", Pending, ",%1.dat", Me, Me, true, true,
         {TKeptReply::NotTaken, TKeptReply::Taken}, {true}, TKeptReply::Taken, 2, 1, 1, 0, {}},
        {"the road stopped while the record went: kept, nothing more", Judged, "%1.dat", Me, Me, false, true,
         {TKeptReply::Stopped}, {}, TKeptReply::Taken, 1, 0, 0, 0, {"%1.dat", "%1.spn"}},
        {"taken, the upload failed: the package stays for later", Judged, ",%1.dat", Me, Me, false, true,
         {TKeptReply::Taken}, {}, TKeptReply::NotTaken, 1, 1, 0, 0, {"%1.dat"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp runs once for the whole table, so each row has to empty the folder itself, or
        // files kept by the row before would appear among its own.
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        const QString base = Keep(c.NameUid, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), c.Content,
                                  c.Package, c.RecordUid);
        // Copies, because the ports take answers off the front and the table is const.
        QList<TKeptReply> replies = c.Replies;
        QList<bool> again = c.Again;
        int sent = 0, judgings = 0, notJudged = 0;
        QStringList keys;
        TKeptExamPorts ports;
        ports.Uid = [] { return Me; };
        // Without a judge the port stays an empty function, which is how the road is told that it
        // cannot judge.
        if (c.CanJudge)
            ports.Judge = [&](TeduReq_ExamScore& Record, std::function<void(bool)> Done) {
                ++judgings;
                // The judge changes the record in place. When it fails, the content stays pending,
                // and the row expects both files to remain.
                if (c.AllJudged)
                    Record.Setcontent(Judged);
                Done(c.AllJudged);
            };
        ports.SendRecord = [&](const QString& Text, std::function<void(TKeptReply)> Then) {
            ++sent;
            EXPECT_EQ(ParseObject(Text).value("apiCode").toInt(), 85);
            // The package goes under its plain name before its record is sent.
            EXPECT_FALSE(QFileInfo::exists(Folder + QLatin1Char(',') + base + QStringLiteral(".dat")));
            Then(replies.isEmpty() ? TKeptReply::NotTaken : replies.takeFirst());
        };
        ports.Upload = [&](const QString& Key, const QString& File, std::function<void(TKeptReply)> Then) {
            keys << Key;
            // The upload is given the plain name even in rows whose package began with a comma,
            // since the renaming came before the send.
            EXPECT_EQ(File, Folder + base + QStringLiteral(".dat"));
            EXPECT_FALSE(QFileInfo::exists(Folder + base + QStringLiteral(".spn"))) << "its record went first";
            Then(c.Upload);
        };
        ports.NotJudged = [&] { ++notJudged; };
        ports.SendAgain = [&] { return again.isEmpty() ? false : again.takeFirst(); };
        TKeptExamRoad road(ports);
        // Counted rather than flagged, so that a second call of the finish callback fails the row
        // as surely as a missing one.
        int done = 0;
        // Another user's result is given too: the road itself passes it over.
        QStringList work = TKeptExamRoad::KeptResults(Folder, Me);
        // KeptResults selects by the user id in the file name, so this name has to be added by
        // hand. The row with a foreign record under Me's name needs no such help.
        if (c.NameUid == Other)
            work << base + QStringLiteral(".spn");
        // The ports hold references to this row's local variables, which is sound because they are
        // called before Start returns.
        road.Start(Folder, work, [&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(road.Running());
        EXPECT_EQ(sent, c.Sent);
        EXPECT_EQ(keys.size(), c.Uploads);
        if (!keys.isEmpty()) {
            EXPECT_EQ(keys.first(), QStringLiteral("examAnswer/5000000001/") + base + QStringLiteral(".dat"));
        }
        EXPECT_EQ(judgings, c.Judgings);
        EXPECT_EQ(notJudged, c.NotJudged);
        QStringList left;
        for (const QString& l : c.Left)
            left << l.arg(base);
        // The table lists "%1.spn" before ",%1.dat", but the comma sorts first, so the expected
        // names need the same sorting as Files().
        left.sort();
        EXPECT_EQ(Files(), left);
    }
}

TEST_F(KeptExamRoad, OnlyTheUsersResultsAreItsWorkAndANameWithoutAnUnderscoreGoes)
{
    const QString mine = Keep(Me, QStringLiteral("b"), Judged, QString());
    Keep(Other, QStringLiteral("c"), Judged, QString());
    // Begins with Me's id but has no underscore and so no guid part; the file is left empty.
    QFile odd(Folder + QStringLiteral("5000000001-7001.spn"));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.close();
    QFile broken(Folder + QStringLiteral("5000000001-7001_zz.spn"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Well named, but its content cannot be loaded as a record.
    broken.write("short\r\n");
    broken.close();
    const QStringList work = TKeptExamRoad::KeptResults(Folder, Me);
    // Names alone decide here: the unreadable file is listed too. The order follows the characters
    // after "7001", where "." comes before "_", and then "b" before "zz".
    EXPECT_EQ(work, (QStringList{"5000000001-7001.spn", mine + ".spn", "5000000001-7001_zz.spn"}));
    int sent = 0;
    TKeptExamPorts ports;
    ports.Uid = [] { return Me; };
    ports.SendRecord = [&](const QString&, std::function<void(TKeptReply)> Then) {
        ++sent;
        Then(TKeptReply::Taken);
    };
    TKeptExamRoad road(ports);
    // The other ports can stay unset, since the one sendable result is already judged and has no
    // package. The finish callback may be empty too.
    road.Start(Folder, work, {});
    EXPECT_EQ(sent, 1);
    // The odd name is gone, the unreadable record and the other user's stay.
    EXPECT_EQ(Files(), (QStringList{"30002-7001_c.spn", "5000000001-7001_zz.spn"}));
}

// The exam module's ports answer in place: a folder of many kept results is sent without
// one port call inside another.
TEST_F(KeptExamRoad, PortsThatAnswerInPlaceNeverNest)
{
    // Pending content with a comma package takes each result through all three counted ports. The
    // padded guids run from g000 to g199, so no two results share a file.
    for (int i = 0; i < 200; ++i)
        Keep(Me, QStringLiteral("g%1").arg(i, 3, 10, QLatin1Char('0')), Pending, QStringLiteral(",%1.dat"));
    int depth = 0, deepest = 0, sent = 0, uploads = 0;
    // Depth goes up on entering a port and down only after its callback has returned, so a port
    // called from inside another's callback would raise deepest to 2.
    auto enter = [&] { deepest = std::max(deepest, ++depth); };
    TKeptExamPorts ports;
    ports.Uid = [] { return Me; };
    ports.Judge = [&](TeduReq_ExamScore& Record, std::function<void(bool)> Done) {
        enter();
        Record.Setcontent(Judged);
        // If the road sent the record from within this call, SendRecord would be entered while
        // depth is still 1.
        Done(true);
        --depth;
    };
    ports.SendRecord = [&](const QString&, std::function<void(TKeptReply)> Then) {
        enter();
        ++sent;
        Then(TKeptReply::Taken);
        --depth;
    };
    ports.Upload = [&](const QString&, const QString&, std::function<void(TKeptReply)> Then) {
        enter();
        ++uploads;
        Then(TKeptReply::Taken);
        --depth;
    };
    TKeptExamRoad road(ports);
    road.Start(Folder, TKeptExamRoad::KeptResults(Folder, Me), {});
    EXPECT_EQ(sent, 200);
    EXPECT_EQ(uploads, 200);
    // A road that went on from inside the callbacks could reach 200 x 3 = 600 nested port calls
    // here; 1 means each port returned before the next was called.
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(Files().isEmpty());
}
