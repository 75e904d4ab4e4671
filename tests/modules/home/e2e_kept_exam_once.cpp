// A kept spoken exam result goes to the server once, whichever of its two roads runs
// first, and never twice when both run: the real program (login, home, exam and contest
// modules) against vocendo-server on port 0, with an exam result the exam module could
// not pack (its judged record and its recording in Fail/Exam/<base>/). The exam module
// sends it when it opens; the home page's re-send sends it after its question. Checked in
// the server's data: one stored answer for the result, its package stored once in the
// file storage.

#include "ProgramKit.h"

#include "AppPath.h"
#include "CustomClass_Vxk.h"
#include "ExamRecordFixture.h"
#include "ExamResults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString Question = QStringLiteral("有未上传的成绩或音频，是否上传？");
constexpr qint64 Student1 = 30001;
constexpr qint64 MockExam = 7001;

bool MakeMp3(const QString& WavFile, const QString& Mp3File)
{
    QDir().mkpath(QFileInfo(Mp3File).path());
    QProcess lame;
    lame.start(QStandardPaths::findExecutable(QStringLiteral("lame")), {"--quiet", "-m", "m", WavFile, Mp3File});
    return lame.waitForFinished(30000) && lame.exitCode() == 0 && QFileInfo(Mp3File).size() > 0;
}

class KeptExamOnce : public ::testing::Test
{
protected:
    void Start()
    {
        ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
        TProgramKitOptions options;
        options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus"), QStringLiteral("ModProva"),
                           QStringLiteral("ModAgon")};
        options.Evaluator = true;
        Kit = std::make_unique<TProgramKit>(options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    // What the exam module keeps of a run it could not pack: the judged record and the
    // recording in the folder Fail/Exam/<base>/.
    void KeepUnpackedRun()
    {
        Base = ExamResultBaseName(Student1, MockExam);
        const QString folder = Kit->Path("Fail/Exam/" + Base + "/");
        ASSERT_TRUE(MakeMp3(Learner, folder + "read-1.mp3"));
        ASSERT_TRUE(ReadAloudRecord(Student1, Base, 8, QString()).SaveToFile(folder + Base + ".spn"));
    }

    QStringList FailExam() const
    {
        QStringList files;
        QDirIterator it(Kit->Path("Fail/Exam"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Kit->Path("Fail/Exam")).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // The server's stored answers of this result.
    QJsonArray Stored()
    {
        QJsonArray mine;
        const QJsonObject reply = Kit->Server().Admin({{"cmd", "examAnswers"}, {"uid", Student1}});
        for (const QJsonValue& v : reply.value("items").toArray())
            if (v.toObject().value("paperFile").toString() == "examAnswer/30001/" + Base + ".dat")
                mine.append(v);
        return mine;
    }
    // The packages of this result in the server's file storage.
    QStringList StoredPackages() const
    {
        QStringList found;
        QDirIterator it(Kit->Server().DataDir() + "/files", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(Base))
                found << file;
        }
        return found;
    }
    bool Delivered()
    {
        const QJsonArray stored = Stored();
        return FailExam().isEmpty() && stored.size() == 1 &&
               stored.first().toObject().value("packageState").toString() == "stored";
    }
    // The server holds the result once, with its package once.
    void ExpectOnce()
    {
        ASSERT_EQ(Stored().size(), 1);
        EXPECT_EQ(Stored().first().toObject().value("packageState").toString(), "stored");
        EXPECT_EQ(Stored().first().toObject().value("trueScore").toDouble(), 8);
        EXPECT_EQ(StoredPackages().size(), 1) << StoredPackages().join(", ").toStdString();
        EXPECT_EQ(Kit->Received(11).size(), 1) << "one upload";
        EXPECT_TRUE(FailExam().isEmpty()) << FailExam().join(", ").toStdString();
    }
    // Opens the exam module and waits for its opening to end: it asks for its first list
    // (1185) once it has packed and sent what it found.
    bool OpenExams()
    {
        const int lists = Kit->Received(1185).size();
        return Kit->OpenModule("Exam") &&
               Kit->WaitFor([this, lists] { return Kit->Received(1185).size() > lists; }, 30000);
    }
    // The exam module opened again (through the contest module, not the home page): its
    // opening sends what it packs.
    bool ReopenExams() { return Kit->OpenModule("Contest") && OpenExams(); }
    // A while for a road that might still send something.
    void Settle() { Kit->WaitFor([] { return false; }, 3000); }

    const QString Learner = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav"); // "Bob lives in Cairo now."
    std::unique_ptr<TProgramKit> Kit;
    QString Base;
};

} // namespace

TEST_F(KeptExamOnce, TheExamModuleFirstThenTheHomePageFindsNothingToSend)
{
    Start();
    ASSERT_TRUE(Kit->LogIn("student1", "study123"));
    ASSERT_TRUE(OpenExams());
    // A run of this session could not pack its answers.
    KeepUnpackedRun();
    ASSERT_TRUE(ReopenExams());
    ASSERT_TRUE(Kit->WaitFor([this] { return Delivered(); }, 40000)) << FailExam().join(", ").toStdString();
    EXPECT_EQ(Kit->Received(85).size(), 1);

    ASSERT_TRUE(Kit->OpenModule("Home"));
    Settle();
    EXPECT_FALSE(Kit->FakeMessages()->Asked.contains(Question)) << "nothing is left to ask about";
    EXPECT_EQ(Kit->Received(85).size(), 1);
    ExpectOnce();
}

TEST_F(KeptExamOnce, TheHomePageFirstThenTheExamModuleFindsNothingToSend)
{
    Start();
    KeepUnpackedRun();
    ASSERT_TRUE(Kit->LogIn("student1", "study123"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Delivered(); }, 40000)) << FailExam().join(", ").toStdString();
    EXPECT_EQ(Kit->FakeMessages()->Asked, QStringList{Question});
    EXPECT_EQ(Kit->Received(85).size(), 1);

    ASSERT_TRUE(OpenExams());
    Settle();
    EXPECT_EQ(Kit->Received(85).size(), 1);
    ExpectOnce();
}

// The exam module's record goes unanswered (the server stores it, its reply is lost): the
// exam module keeps the pair quietly; the home page's re-send sends the record again,
// which the server already holds (8501, taken), and uploads the package.
TEST_F(KeptExamOnce, BothRoadsRunAndTheServerHoldsItOnce)
{
    Start();
    ASSERT_TRUE(Kit->LogIn("student1", "study123"));
    ASSERT_TRUE(OpenExams());
    KeepUnpackedRun();
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("85:noreply:0:1")));
    // The exam module's opening waited for the reply (8 s) and went on: the record and
    // the package stay, though the server holds the record.
    ASSERT_TRUE(ReopenExams());
    EXPECT_EQ(Kit->Received(85).size(), 1);
    EXPECT_EQ(Stored().size(), 1);
    EXPECT_EQ(FailExam(), (QStringList{Base + ".dat", Base + ".spn"}));
    EXPECT_TRUE(Kit->Received(11).isEmpty()) << "no package before its record was taken";

    ASSERT_TRUE(Kit->OpenModule("Home", 20000));
    ASSERT_TRUE(Kit->WaitFor([this] { return Delivered(); }, 40000)) << FailExam().join(", ").toStdString();
    EXPECT_EQ(Kit->FakeMessages()->Asked, QStringList{Question});
    EXPECT_EQ(Kit->Received(85).size(), 2) << "sent again by the home page, held once by the server";
    ExpectOnce();
}
