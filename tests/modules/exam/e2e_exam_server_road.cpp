// The exam module's road to the server, without a screen yet: a real vocendo-server on
// port 0 with the demo school, a private program folder with the build's settings, the
// exam core's builders and decoders and the real transfer classes with base's transfer
// form. student1 lists the class's exams, fetches a paper and its package, reads every
// medium from it, submits a result made by the exam core, uploads its answer package and
// finds it on the score sheet; a re-send is stored once, a second sitting of the
// official exam is refused, and only the student's teacher may fetch the package.

#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamProtocol.h"
#include "ExamResults.h"
#include "ExamTransfers.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "CustomClass_Vxk.h"
#include "ProgramFolder.h"
#include "ProgramSettings.h"
#include "RawHttp.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "SevenZip.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Student1 = 30001, Student2 = 30002, Teacher1 = 20001;

QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

QString Text(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// Every media name of a paper object.
void MediaNames(const QJsonValue& V, QStringList& Names)
{
    if (V.isArray())
        for (const QJsonValue& E : V.toArray())
            MediaNames(E, Names);
    if (!V.isObject())
        return;
    const QJsonObject O = V.toObject();
    for (auto It = O.begin(); It != O.end(); ++It) {
        const bool Media = It.key() == "voice" || It.key() == "picture" || It.key() == "descvoice" || It.key().endsWith("NirraVoice");
        if (Media && !It.value().toString().isEmpty())
            Names << It.value().toString();
        else
            MediaNames(It.value(), Names);
    }
}

class ExamServerRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.IsValid()) << Folder.Error().toStdString();
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        TAppPath::SetProgramFolder(Folder.Folder());
        SevenZip::ClearCache();
    }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }

    bool LogIn(TWireClient& C, const QString& User, bool Teacher = false)
    {
        TWireClient First;
        return First.Connect(Server.Port()) &&
               First.Login(User, Teacher ? "teach123" : "study123", Teacher ? 2 : 1).value("errorCode").toInt(-1) == 0 &&
               C.Connect(Server.Port2());
    }

    TProgramFolder Folder{TProgramFolder::TLay::Window};
    TServerProcess Server;
};

TEST_F(ExamServerRoad, AStudentSitsAnOfficialSpokenExamAndItsResultIsStoredOnce)
{
    TWireClient Wire;
    ASSERT_TRUE(LogIn(Wire, "student1"));

    // The module's side: its dispatcher, and its transfers over base's transfer form. The
    // host hands replies to the module from its event loop: so does this link.
    TExamDispatch Dispatch;
    TExamTransferPorts Ports;
    auto Messages = std::make_shared<TFakeMessages>();
    Ports.Msg = Messages;
    Ports.Uid = [] { return Student1; };
    Ports.SendMsg = [&](const QString& Request) {
        const QJsonObject Reply = Wire.Request(QJsonDocument::fromJson(Request.toUtf8()).object());
        QTimer::singleShot(0, [&Dispatch, Reply] { Dispatch.GetMsg(Text(Reply)); });
    };
    int Ready = 0, Home = 0;
    TExamTransferEvents Events;
    Events.SpokenReady = [&] { ++Ready; };
    Events.BackHome = [&] { ++Home; };
    Events.Stopped = [] { return false; };
    TExamTransfers Files(Dispatch, Ports, Events);
    Dispatch.SetHandler(ExamApi::QueryDownloadUrlReply, [&](const QJsonObject& R, const QString&) { Files.Msg_DownloadUrl(R); });
    qint64 AnswerId = 0;
    Dispatch.SetHandler(ExamApi::SubmitExamScoreReply,
                        [&](const QJsonObject& R, const QString&) { AnswerId = static_cast<qint64>(R.value("examAnswerId").toDouble()); });

    // The class's spoken exams, as the list decoders read them.
    const QJsonObject List = Wire.Request(Req(1185, Student1, {{"studentId", Student1}, {"objectType", 1}, {"objectId", 0}, {"isOral", 1}}));
    TExamListResult Officials = Decode_Officials(Text(List));
    ASSERT_TRUE(Officials.Error.isEmpty());
    TeduExam* Exam = nullptr;
    for (TeduExam* E : Officials.Entries)
        if (E->GetexamId() == 7003)
            Exam = E;
    ASSERT_NE(Exam, nullptr) << "the class's unit test";
    EXPECT_EQ(Decode_Simulateds(Text(List)).Entries.Count(), 1);
    const qint64 PaperId = Exam->GetPaperID();
    ASSERT_EQ(PaperId, 9001);

    // Its paper, decoded by the exam core; its package fetched through 13 and 14 and the
    // two-part download, checked against "md5Code".
    const QJsonObject PaperReply = Wire.Request(Req(2079, Student1, {{"queryType", "single"}, {"examPaperId", PaperId}}));
    TSpokenPaperResult Decoded = DecodeSpokenExamPaper(Text(PaperReply));
    ASSERT_TRUE(Decoded.Paper) << Decoded.Error.toStdString();
    TeduExamPaper& Paper = *Decoded.Paper;
    ASSERT_TRUE(Paper.HasItems());
    Files.StartSpokenPaper(Paper, Exam->Gettitle());
    ASSERT_TRUE(WaitUntil([&] { return Ready + Home > 0; }, 20000));
    ASSERT_EQ(Ready, 1) << Messages->Shown.join(";").toStdString();
    const QString Package = TExamTransfers::PackagePath(Paper.GetpaperFile());
    EXPECT_EQ(CalFileHash(MD5, Package), Paper.Getmd5Code());

    // Every medium the paper names opens from the package with the settings' password.
    QStringList Media;
    MediaNames(PaperReply.value("items").toArray().first().toObject().value("content"), Media);
    ASSERT_GE(Media.size(), 6);
    for (const QString& Name : Media) {
        if (Name.endsWith(".mp3"))
            EXPECT_FALSE(Files.AudioForPlaying(Paper.GetpaperFile(), Name).isEmpty()) << Name.toStdString();
        else
            EXPECT_TRUE(Files.GetPictureBytePackage(Paper.GetpaperFile(), Name).startsWith("\x89PNG")) << Name.toStdString();
    }

    // The run's result, made by the exam core: every item unanswered but the read-aloud
    // one, whose recording is in tmp/exam; packed, submitted, uploaded.
    TeduExamScore Score;
    Score.SetTotolOrigiScore(Paper.GettotalScore());
    Score.GetExamScore_Part1s() = GetPart1NoAnswerResult(Paper);
    Score.GetExamScore_Part2s() = GetPart2NoAnswerResult(Paper);
    Score.GetExamScore_Part3s() = GetPart3NoAnswerResult(Paper);
    Score.GetExamScore_Part4s() = GetPart4NoAnswerResult(Paper);
    ASSERT_EQ(Score.GetExamScore_Part1s().Count(), 1);
    TeduExamScore_Part1* Read = Score.GetExamScore_Part1s()[0];
    Read->SettrueScore(8.5);
    Read->Setvoice(Read->Getguid() + ".mp3");
    Score.SetPart1TrueTotalScore(8.5);
    const QString Recording = TAppPath::ProgramPath("tmp/exam/") + Read->Getvoice();
    ASSERT_TRUE(Files.GetAudioFileBytePackage(Paper.GetpaperFile(), "m1_read.mp3", Recording));
    TExamSubmission Run;
    Run.UserId = Student1;
    Run.ExamId = Exam->GetexamId();
    Run.ExamType = Exam->GetexamType();
    Run.ExamPaperId = PaperId;
    Run.BaseName = ExamResultBaseName(Student1, Run.ExamId);
    const TAnswerPackage Answers = Files.PackAnswers(ExamResultPackName(Run.BaseName, false));
    ASSERT_TRUE(Answers.Packed);
    Run.AnswersRecorded = Answers.AnswersRecorded;
    Run.PackageMd5 = Answers.Md5;
    TeduReq_ExamScore Result;
    FillExamSubmission(Result, Score, Run);
    EXPECT_EQ(Result.GettrueScore(), 8.5);

    auto Submit = [&](const TeduReq_ExamScore& R) {
        Dispatch.RequestSent(TExamRequest::SendResult);
        AnswerId = 0;
        Ports.SendMsg(R.AsString());
        WaitUntil([&] { return Dispatch.iSuccessFlag_SendResult() == 1; }, 3000);
        Dispatch.RequestEnded(TExamRequest::SendResult);
        return Dispatch.iSuccessFlag_SendResult() == 1;
    };
    ASSERT_TRUE(Submit(Result));
    const qint64 Stored = AnswerId;
    EXPECT_GT(Stored, 0);

    Files.GetUpLoadURLResource(Result.GetpaperFile());
    ASSERT_TRUE(WaitUntil([&] { return Dispatch.iSuccessFlag_SendFile() == 1; }, 5000));
    ASSERT_TRUE(Files.UpLoadDataFile(Dispatch.sUptokenContent(), Answers.File)) << "the storage answers 204";
    const QJsonObject Kept = Server.Admin({{"cmd", "examAnswers"}, {"uid", Student1}}).value("items").toArray().last().toObject();
    EXPECT_EQ(static_cast<qint64>(Kept.value("examAnswerId").toDouble()), Stored);
    EXPECT_EQ(Kept.value("packageState").toString(), "stored");

    // The score sheet lists it; the exam counts as sat.
    const QJsonObject Sheet = Wire.Request(Req(2085, Student1, {{"queryType", "list"}, {"userId", Student1}, {"startTime", "2024-01-01 00:00:00"},
                                                                {"endTime", "2099-12-31 23:59:59"}, {"isMax", 0}, {"pageSize", 10},
                                                                {"pageNum", 1}, {"isOral", 1}}));
    const QJsonObject Newest = Sheet.value("items").toArray().first().toObject();
    EXPECT_EQ(static_cast<qint64>(Newest.value("examAnswerId").toDouble()), Stored);
    EXPECT_EQ(Newest.value("score").toDouble(), PaperScore(28, 8.5));
    EXPECT_EQ(Wire.Request(Req(1135, Student1, {{"userId", Student1}, {"examId", 7003}})).value("examAnswerCount").toInt(), 1);

    // The home module's re-send later on: accepted as the stored result (8501), not
    // stored twice. Another result of the official exam: refused.
    ASSERT_TRUE(Server.Admin({{"cmd", "advanceClock"}, {"ms", 21000}}).value("ok").toBool());
    const QJsonObject Again = Wire.Request(QJsonDocument::fromJson(Result.AsString().toUtf8()).object());
    EXPECT_EQ(Again.value("errorCode").toInt(), 8501);
    EXPECT_EQ(static_cast<qint64>(Again.value("examAnswerId").toDouble()), Stored);
    EXPECT_TRUE(Submit(Result)) << "the exam module accepts 8501";
    EXPECT_EQ(AnswerId, Stored);
    TeduReq_ExamScore Other = Result;
    Other.SetpaperFile(ExamAnswerKey(Student1, ExamResultPackName(ExamResultBaseName(Student1, 7003), false)));
    const QJsonObject Refused = Wire.Request(QJsonDocument::fromJson(Other.AsString().toUtf8()).object());
    EXPECT_EQ(Refused.value("errorCode").toInt(), 8504);
    EXPECT_EQ(Refused.value("errorText").toString(), "此考试只能考一次");
    EXPECT_EQ(Server.Admin({{"cmd", "examAnswers"}, {"uid", Student1}}).value("items").toArray().size(), 2)
        << "the seeded answer and this one";

    // The answer package: its student's teacher fetches it, a classmate may not.
    TWireClient Teacher, Classmate;
    ASSERT_TRUE(LogIn(Teacher, "teacher1", true));
    ASSERT_TRUE(LogIn(Classmate, "student2"));
    const QJsonObject Url = Teacher.Request(Req(13, Teacher1, {{"key", Result.GetpaperFile()}}));
    ASSERT_EQ(Url.value("errorCode").toInt(), 0);
    const QByteArray Got = Exchange(Server.HttpPort(), "GET " + QUrl(Url.value("url").toString()).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                                                           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QFile Packed(Answers.File);
    ASSERT_TRUE(Packed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Got.endsWith(Packed.readAll()));
    EXPECT_EQ(Classmate.Request(Req(13, Student2, {{"key", Result.GetpaperFile()}})).value("errorCode").toInt(), 403);
}

} // namespace
