// The submission of a spoken run on the fake clock: request 85 and its reply 86 (late,
// refused, already stored), request 11 and its reply 12 (missing), the upload (failing),
// replies of the other request that must not end a wait, a leave during a wait, the
// questions in a loop; and the answer package that cannot be made: the answers and the
// record kept in a folder of their own and nothing sent, then packed at the next run's
// end into the usual pair, which the home page finds.

#include "ExamHome.h"
#include "ExamResults.h"
#include "ExamRunnerFakes.h"
#include "JclArchive.h"
#include "ProgramSettings.h"

namespace {

// Any answer but yes (6).
constexpr int NoAnswer = 7;

const QString OneRead = QStringLiteral(
    R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":33001,"title":"t","paperFile":"","md5Code":"","totalScore":10,)"
    R"("content":[{"partType":1,"guid":"r1","title":"read","text":"Bob lives in Cairo now.","origiscore":10,"readTimes":1,"finishTimes":2}]}]})");
const QString Overall80 = QStringLiteral(
    R"({"result":"{\"overall\":80,\"details\":[{\"text\":\"Bob lives in Cairo now.\",\"score\":80}]}"})");

class ExamSubmission : public TRunnerTest
{
protected:
    ExamSubmission()
    {
        UsePaper(OneRead);
        // A finished run's files: its record and its package, as the end of the run
        // leaves them.
        State.ExamScore = std::make_unique<TeduExamScore>();
        State.ExamScore->SetExamId(33101);
        State.ExamScore->SetexamType(QStringLiteral("S"));
        State.ExamScore->SetexamPaperId(33001);
        State.ExamScore->SetTotolOrigiScore(10);
        State.ExamScore->SetPart1TrueTotalScore(8);
        NewFiles();
    }
    // A finished run's files anew: one answer in tmp/exam, packed, the record written.
    void NewFiles()
    {
        WriteAnswer(QStringLiteral("r1.mp3"));
        Files = Submit->MakeResultFiles(true);
        State.WorkState = wsBusy;
    }
    void WriteAnswer(const QString& Name)
    {
        const QString file = TAppPath::ProgramPath(QStringLiteral("tmp/exam/") + Name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3 the answer " + Name.toUtf8());
    }
    QString Package() const { return Fail(Files.PackName); }
    void Send() { Submit->SendSpokenExamResult(Files.SpnFile); }

    TExamSubmit::TResultFiles Files;
};

} // namespace

TEST_F(ExamSubmission, TheResultFilesNameTheRunAndItsPackage)
{
    EXPECT_TRUE(Files.BaseName.startsWith(QStringLiteral("5000000123-33101_")));
    EXPECT_EQ(Files.BaseName.size(), QStringLiteral("5000000123-33101_").size() + 36);
    EXPECT_EQ(Files.PackName, Files.BaseName + ".dat");
    EXPECT_FALSE(Files.PackFailed);
    EXPECT_TRUE(Files.Saved);
    EXPECT_EQ(FailFiles(), (QStringList{Files.BaseName + ".dat", Files.BaseName + ".spn"}));
    TeduReq_ExamScore kept;
    ASSERT_TRUE(kept.ReadFromFile(Files.SpnFile));
    EXPECT_EQ(kept.GetpaperFile(), QStringLiteral("examAnswer/5000000123/") + Files.PackName);
    EXPECT_EQ(kept.Getmd5Code(), CalFileHash(MD5, Package()));
    EXPECT_EQ(kept.GettrueScore(), 8);
    EXPECT_EQ(kept.Getscore(), 80);
    EXPECT_EQ(kept.GethumanScore(), -2) << "nothing for a teacher to mark";
    EXPECT_TRUE(QDir(TAppPath::ProgramPath(QStringLiteral("tmp/exam"))).isEmpty());
}

TEST_F(ExamSubmission, AnAcceptedRecordIsDeletedAndItsPackageUploaded)
{
    struct TCase
    {
        const char* Name;
        int ErrorCode;
    };
    for (const TCase& c : {TCase{"accepted", 0}, TCase{"already stored", 8501}}) {
        Sent.Clear();
        Forms.Uploads.clear();
        Error86 = c.ErrorCode;
        NewFiles();
        Send();
        EXPECT_FALSE(QFile::exists(Files.SpnFile)) << c.Name;
        EXPECT_FALSE(QFile::exists(Package())) << c.Name;
        EXPECT_EQ(Sent.Codes(), (QList<int>{85, 11})) << c.Name;
        EXPECT_EQ(Forms.Uploads.size(), 1) << c.Name;
        EXPECT_TRUE(Msg->Asked.isEmpty()) << c.Name;
        EXPECT_EQ(State.WorkState, wsIdle) << c.Name;
    }
}

TEST_F(ExamSubmission, ALateReplyIsAskedAboutAndTheRecordSentAgain)
{
    // The first 86 comes after the 8 seconds; the second at once.
    Reply86Delays = {9000};
    const qint64 start = Clock->Elapsed();
    Send();
    EXPECT_EQ(Msg->Asked, QStringList{TExamSubmit::ResultRetryQuestion});
    EXPECT_EQ(Msg->Confirm, QStringLiteral("是"));
    EXPECT_EQ(Msg->Cancel, QStringLiteral("否"));
    EXPECT_EQ(Sent.Count(85), 2);
    EXPECT_EQ(Sent.Json(85)[0], Sent.Json(85)[1]) << "the same record";
    EXPECT_GE(Clock->Elapsed() - start, 8000);
    EXPECT_FALSE(QFile::exists(Files.SpnFile));
    EXPECT_EQ(Sent.Count(11), 1);
    EXPECT_FALSE(QFile::exists(Package()));
}

TEST_F(ExamSubmission, ARefusedRecordStaysWhenTheStudentSaysNo)
{
    Error86 = 8504; // refused: only logged, the wait runs out
    Msg->Answers = {NoAnswer};
    Send();
    EXPECT_EQ(Msg->Asked, QStringList{TExamSubmit::ResultRetryQuestion});
    EXPECT_EQ(Sent.Codes(), QList<int>{85});
    EXPECT_TRUE(QFile::exists(Files.SpnFile));
    EXPECT_TRUE(QFile::exists(Package()));
    EXPECT_EQ(State.WorkState, wsIdle);
    EXPECT_FALSE(State.isInTheExam);
}

TEST_F(ExamSubmission, AMissingAddressOrAFailedUploadIsAskedAboutInALoop)
{
    struct TCase
    {
        const char* Name;
        bool Answer12;
        bool Stored;          // the storage answers 204
        QStringList Shown;    // the transfer's own message
    };
    const TCase cases[] = {
        {"no reply 12", false, true, {}},
        {"the upload fails", true, false, {QStringLiteral("上传文件时出错，请稍后再试。")}},
    };
    for (const TCase& c : cases) {
        Sent.Clear();
        Msg->Asked.clear();
        Msg->Shown.clear();
        Forms.Uploads.clear();
        NewFiles();
        Answer12 = c.Answer12;
        Forms.UploadAnswer = c.Stored;
        // Once more, then give up: the package stays for the home page.
        Msg->Answers = {mrYes, NoAnswer};
        Send();
        EXPECT_EQ(Msg->Asked, (QStringList{TExamSubmit::FileRetryQuestion, TExamSubmit::FileRetryQuestion})) << c.Name;
        EXPECT_EQ(Sent.Codes(), (QList<int>{85, 11, 11})) << c.Name;
        EXPECT_EQ(Forms.Uploads.size(), c.Answer12 ? 2 : 0) << c.Name;
        for (const QString& shown : c.Shown)
            EXPECT_TRUE(Msg->Shown.contains(shown)) << c.Name;
        EXPECT_FALSE(QFile::exists(Files.SpnFile)) << c.Name << ": the record was accepted";
        EXPECT_TRUE(QFile::exists(Package())) << c.Name;
        EXPECT_EQ(State.WorkState, wsIdle) << c.Name;
    }
}

TEST_F(ExamSubmission, AReplyOfTheOtherRequestEndsNoWait)
{
    // A 12 while 86 is awaited, then an 86 while 12 is awaited.
    Answer86 = false;
    Msg->Answers = {NoAnswer, NoAnswer};
    Clock->After(1000, [this] {
        Dispatch.GetMsg(QStringLiteral(R"({"apiCode":12,"errorCode":0,"uploadurl":"http://127.0.0.1/upload","fields":{}})"));
    });
    Send();
    EXPECT_EQ(Msg->Asked, QStringList{TExamSubmit::ResultRetryQuestion});
    EXPECT_TRUE(QFile::exists(Files.SpnFile));

    Msg->Asked.clear();
    Answer12 = false;
    Clock->After(1000, [this] { Dispatch.GetMsg(QStringLiteral(R"({"apiCode":86,"errorCode":0})")); });
    Submit->SendSpokenExamAudioFile(Files.PackName);
    EXPECT_EQ(Msg->Asked, QStringList{TExamSubmit::FileRetryQuestion});
    EXPECT_TRUE(Forms.Uploads.isEmpty());
}

TEST_F(ExamSubmission, ALeaveDuringAWaitAsksNothingAndKeepsTheFiles)
{
    Answer86 = false;
    Clock->After(2000, [this] { State.bStop = true; });
    Send();
    EXPECT_TRUE(Msg->Asked.isEmpty());
    EXPECT_TRUE(QFile::exists(Files.SpnFile));
    EXPECT_TRUE(QFile::exists(Package()));
    EXPECT_EQ(State.WorkState, wsIdle);
}

// ---- a package that cannot be made -------------------------------------------------------------

TEST_F(ExamSubmission, AFailedPackKeepsTheAnswersAndTheNextRunPacksThem)
{
    // A run whose answers cannot be packed: nothing is sent, the answers and the record
    // wait in their own folder, the notice shows.
    QDir(Fail(QString())).removeRecursively();
    Sent.Clear();
    UsePaper(OneRead);
    Grade->Results = {Overall80};
    Submit->SetPacker([](const QString&) {
        TAnswerPackage failed;
        failed.AnswersRecorded = true;
        return failed;
    });
    Run();
    const QString first = State.ExamScore->GetExamResultPackName().chopped(4);
    EXPECT_TRUE(Sent.Texts.isEmpty());
    EXPECT_EQ(FailFiles(), (QStringList{first, first + "/" + first + ".spn", first + "/r1.mp3"}));
    TeduReq_ExamScore waiting;
    ASSERT_TRUE(waiting.ReadFromFile(Fail(first + "/" + first + ".spn")));
    EXPECT_EQ(waiting.GetpaperFile(), QStringLiteral("examAnswer/5000000123/") + first + ".dat");
    EXPECT_TRUE(waiting.Getmd5Code().isEmpty());
    Ports.Waiter->WaitTime(300, nullptr);
    EXPECT_EQ(Msg->Shown, QStringList{TExamRejudge::FailNotice});
    // The exam counts as sat while its record waits in the folder.
    EXPECT_EQ(PendingResultFile(Uid, 33101).section(QLatin1Char('/'), -2), first + "/" + first + ".spn");

    // The next run's end packs it first into the usual pair, then sends its own.
    Sent.Clear();
    Submit->SetPacker([this](const QString& Name) { return Transfers->PackAnswers(Name); });
    Grade->Results = {Overall80};
    Run();
    EXPECT_EQ(Sent.Count(85), 1) << "only the new run's record is sent here";
    EXPECT_FALSE(QFileInfo(Fail(first)).exists());
    TeduReq_ExamScore packed;
    ASSERT_TRUE(packed.ReadFromFile(Fail(first + ".spn")));
    EXPECT_EQ(packed.Getmd5Code(), CalFileHash(MD5, Fail(first + ".dat")));
    EXPECT_EQ(packed.GetpaperFile(), waiting.GetpaperFile());
    EXPECT_EQ(packed.GettrueScore(), waiting.GettrueScore());
    TJclArchive archive;
    archive.SetArchiveFile(Fail(first + ".dat"));
    archive.SetPassword(TProgramSettings::Load().PackagePassword());
    const std::unique_ptr<QBuffer> answer = archive.ExtractFileToStream(QStringLiteral("r1.mp3"));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->data().startsWith("ID3") || answer->size() > 0);
    EXPECT_FALSE(archive.ExtractFileToStream(first + ".spn")) << "the record is no entry of the package";
}
