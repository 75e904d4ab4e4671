// The demo teacher marks a sheet through the whole program (tests/support/ProgramKit.h):
// vocendo-server on port 0 with the demo school and its cloud evaluator, the real
// ModPorta.so and ModDocent.so, the real sound engine playing into nothing, offscreen.
//
// A wire client first hands in student2's sheet of the running official spoken exam as
// the exam module does (learner recordings as its open answers, flite speech of the
// read-aloud sentence scored by the real scorer through the evaluator, the answer package
// packed with the package password and uploaded, then 85). The teacher opens
// "检查口语考试", picks 八年级(2)班, finds the exams under their dates (the running one
// with its stop button), opens its results, marks student2's sheet (packages fetched and
// checked, answer audio played, a refused mark kept out, marks in halves, the part
// totals following them, 85 once the sheet is complete), stops the exam, opens the sheet
// again from the cache, and leaves for the home module while it is open. The student's
// own score list then gives the marked score. The panel shows the paper's reference
// answers: the samples its "answers" mark right and the accepted answers of "rightAnswer",
// each once, and the talk's model text. A second road does the same with the demo's
// midterm paper, whose answered questions carry their references in "rightAnswer" only.
// The screens are rendered to build/artefacts/screens/teacher-examcheck-*.png.

#include "AppPath.h"
#include "ChivoxEngine.h"
#include "Clock.h"
#include "CommonConst.h"
#include "CustomClass_Vxk.h"
#include "EvalResult.h"
#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamProtocol.h"
#include "ExamResults.h"
#include "ExamTransfers.h"
#include "ExitForm.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ProgramSettings.h"
#include "ScaledLayout.h"
#include "SevenZip.h"
#include "TeacherRoadKit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Student2 = 30002, Teacher1 = 20001;
constexpr qint64 Running = 7061, Paper = 9011;
// The demo's official midterm (on 八年级口语期中考试卷), which student2 has not sat yet.
constexpr qint64 Midterm = 7002, MidtermPaper = 9002;
const QString Learner = QStringLiteral(LEARNER_SPEECH_DIR) + QStringLiteral("/wav/");
const QString ReadText = QStringLiteral("Peter has a beautiful hat.");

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

QByteArray ReadAll(const QString& File)
{
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool RunTool(const QString& Program, const QStringList& Arguments)
{
    return QProcess::execute(Program, Arguments) == 0;
}

// A recording as the exam module keeps it: MP3 of a 16 kHz mono WAV.
bool Mp3Of(const QString& Wav, const QString& Mp3)
{
    return RunTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"),
                                         QStringLiteral("-m"), QStringLiteral("m"), Wav, Mp3});
}

class TeacherMarkingRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options = TeacherRoadKit::Options();
        Options.Evaluator = true;
        // The real sound engine: the answers are played (into nothing).
        Options.MicrophoneWav = Learner + QStringLiteral("000050024.wav");
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    bool StudentLogIn(TWireClient& C)
    {
        TWireClient First;
        return First.Connect(Kit->Server().Port()) && First.Login("student2", "study123", 1).value("errorCode").toInt(-1) == 0 &&
               C.Connect(Kit->Server().Port2());
    }

    // The read-aloud sentence spoken by flite and scored by the real scorer.
    bool ReadAloud(TeduExamScore& Score, const QString& Folder)
    {
        const QString Raw = Folder + QStringLiteral("read8k.wav");
        const QString Wav = Folder + QStringLiteral("mk-read.wav");
        EXPECT_TRUE(RunTool(QStringLiteral("flite"), {QStringLiteral("-voice"), QStringLiteral("slt"), QStringLiteral("-t"), ReadText,
                                                  QStringLiteral("-o"), Raw}));
        EXPECT_TRUE(RunTool(QStringLiteral("sox"), {Raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                                QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), Wav}));
        QFile::remove(Raw);
        EngineType = 2;
        TChivoxEngine Engine;
        Engine.InitializeEngine();
        Engine.SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}});
        bool Flag = false;
        Engine.Excute_Second(stSent, ReadText, Wav, 0, &Flag);
        const TEvalResult Judged = ReadEvalResult(Engine.GetScore());
        EngineType = 0;
        EXPECT_TRUE(Judged.HasResult && Judged.Overall) << Engine.GetScore().toStdString();
        if (!Judged.Overall)
            return false;
        EXPECT_GT(*Judged.Overall, 40) << "flite reads the sentence well";
        TeduExamScore_Part1* Read = Score.GetExamScore_Part1s()[0];
        Read->SettrueScore(PointsOfEngineScore(*Judged.Overall, Read->Getorigiscore()));
        Read->Setvoice(Read->Getguid() + QStringLiteral(".mp3"));
        Score.SetPart1TrueTotalScore(Read->GettrueScore());
        EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("mk-read.mp3"))) << "the evaluator's MP3";
        return true;
    }

    // student2's sheet of Exam on PaperId, made and handed in as the exam module does. The
    // read-aloud sentence of the stage test's paper is spoken and scored; another paper's
    // read-aloud part and choices stay unanswered. The machine score.
    double HandInSheet(TWireClient& Wire, qint64 Exam = Running, qint64 PaperId = Paper)
    {
        TExamDispatch Dispatch;
        TExamTransferPorts Ports;
        auto Messages = std::make_shared<TFakeMessages>();
        Ports.Msg = Messages;
        Ports.Uid = [] { return Student2; };
        Ports.SendMsg = [&](const QString& Request) {
            const QJsonObject Reply = Wire.Request(QJsonDocument::fromJson(Request.toUtf8()).object());
            QTimer::singleShot(0, [&Dispatch, Reply] { Dispatch.GetMsg(Text(Reply)); });
        };
        TExamTransfers Files(Dispatch, Ports, TExamTransferEvents{});

        const QJsonObject PaperReply = Wire.Request(Req(2079, Student2, {{"queryType", "single"}, {"examPaperId", PaperId}}));
        TSpokenPaperResult Decoded = DecodeSpokenExamPaper(Text(PaperReply));
        EXPECT_TRUE(Decoded.Paper) << Decoded.Error.toStdString();
        if (!Decoded.Paper)
            return -1;
        TeduExamPaper& P = *Decoded.Paper;
        TeduExamScore Score;
        Score.SetTotolOrigiScore(P.GettotalScore());
        Score.GetExamScore_Part1s() = GetPart1NoAnswerResult(P);
        Score.GetExamScore_Part2s() = GetPart2NoAnswerResult(P);
        Score.GetExamScore_Part3s() = GetPart3NoAnswerResult(P);
        Score.GetExamScore_Part4s() = GetPart4NoAnswerResult(P);

        const QString Folder = TAppPath::ProgramPath(QStringLiteral("tmp/exam/"));
        QDir().mkpath(Folder);
        if (PaperId == Paper && !ReadAloud(Score, Folder))
            return -1;

        // Learner recordings as the open answers.
        TeduExamScore_Part3* Answers = Score.GetExamScore_Part3s()[0];
        const char* Spoken[] = {"000050024", "001040106"}; // BILLY LOVES AMERICA, BILLY CAN SEE THE VAN
        for (int i = 0; i < 2; ++i) {
            TeduExamScore_Question* Q = Answers->GetExamScore_Questions()[i];
            Q->Setvoice(Answers->Getguid() + QStringLiteral("_%1.mp3").arg(Q->Getoid()));
            EXPECT_TRUE(Mp3Of(Learner + QLatin1String(Spoken[i]) + QStringLiteral(".wav"), Folder + Q->Getvoice()));
        }
        TeduExamScore_Part4* Talk = Score.GetExamScore_Part4s()[0];
        Talk->Setvoice(Talk->Getguid() + QStringLiteral(".mp3"));
        EXPECT_TRUE(Mp3Of(Learner + QStringLiteral("001040100.wav"), Folder + Talk->Getvoice())); // JOHN LIKES YOUR BLUE JACKET

        TExamSubmission Sitting;
        Sitting.UserId = Student2;
        Sitting.ExamId = Exam;
        Sitting.ExamType = QStringLiteral("O");
        Sitting.ExamPaperId = PaperId;
        Sitting.HumanEvaluation = true; // its open answers wait for the teacher
        Sitting.BaseName = ExamResultBaseName(Student2, Exam);
        const TAnswerPackage Package = Files.PackAnswers(ExamResultPackName(Sitting.BaseName, false));
        EXPECT_TRUE(Package.Packed);
        Sitting.AnswersRecorded = Package.AnswersRecorded;
        Sitting.PackageMd5 = Package.Md5;
        TeduReq_ExamScore Result;
        FillExamSubmission(Result, Score, Sitting);
        EXPECT_EQ(Result.GethumanScore(), -1);
        PackageEntries = Package.File;

        // The package first (11, 12, the form post answered 204), then the result (85).
        Files.GetUpLoadURLResource(Result.GetpaperFile());
        EXPECT_TRUE(WaitUntil([&] { return Dispatch.iSuccessFlag_SendFile() == 1; }, 5000));
        EXPECT_TRUE(Files.UpLoadDataFile(Dispatch.sUptokenContent(), Package.File));
        const QJsonObject Stored = Wire.Request(QJsonDocument::fromJson(Result.AsString().toUtf8()).object());
        EXPECT_EQ(Stored.value("apiCode").toInt(), 86);
        EXPECT_EQ(Stored.value("errorCode").toInt(-1), 0) << Stored.value("errorText").toString().toStdString();
        const QJsonArray Kept = Kit->Server().Admin({{"cmd", "examAnswers"}, {"uid", Student2}}).value("items").toArray();
        EXPECT_EQ(Kept.last().toObject().value("humanScore").toDouble(), -1);
        EXPECT_EQ(Kept.last().toObject().value("packageState").toString(), "stored");
        return Result.GetmachineScore();
    }

    void OpenTeacher()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherRoadKit::OpenTeacher(*Kit, [this] { return Covered(); }));
    }
    bool Covered() const
    {
        QWidget* Cover = Kit->Find(QStringLiteral("DisableRect"));
        return Cover && Cover->isVisible();
    }
    bool Shown(const QString& Name) const { return TeacherRoadKit::Shown(*Kit, Name); }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        if (auto* Menu = Kit->Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox")); Menu && Menu->isAncestorOf(W))
            Menu->ensureWidgetVisible(W);
        if (auto* Box = Kit->Find<QScrollArea>(QStringLiteral("TimeScrollBox")); Box && Box->isAncestorOf(W))
            Box->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    // The label of an exam by its title.
    QWidget* Label(const QString& Title) const
    {
        for (int i = 0; i < 20; ++i)
            if (QWidget* L = Kit->Find(QStringLiteral("exampaperinfo") + QString::number(i)))
                if (L->property("ShownText").toString().contains(QStringLiteral(". ") + Title + "\n"))
                    return L;
        return nullptr;
    }
    static bool StopShown(QWidget* Label) { return Label && Label->property("StopShown").toBool(); }
    // A click on a label's stop mark, where the teacher sees it.
    void ClickStop(QWidget* Label)
    {
        ASSERT_TRUE(StopShown(Label));
        Kit->Find<QScrollArea>(QStringLiteral("TimeScrollBox"))->ensureWidgetVisible(Label);
        QTest::mouseClick(Label, Qt::LeftButton, {}, Label->property("StopArea").toRect().center());
        QCoreApplication::processEvents();
    }
    QString Cell(const QString& Row, const char* Name) const
    {
        QWidget* R = Kit->Find(Row);
        return R ? R->findChild<QLabel*>(QLatin1String(Name))->text() : QString();
    }
    QTreeWidgetItem* Item(const QString& Text) const
    {
        const QList<QTreeWidgetItem*> Found =
            Kit->Find<QTreeWidget>(QStringLiteral("PaperTreeView"))->findItems(Text, Qt::MatchStartsWith | Qt::MatchRecursive);
        return Found.isEmpty() ? nullptr : Found.first();
    }
    // An item of the part whose text starts with Part, by the start of its own text.
    QTreeWidgetItem* ItemOf(const QString& Part, const QString& Text) const
    {
        QTreeWidgetItem* P = Item(Part);
        for (int i = 0; P && i < P->childCount(); ++i)
            if (P->child(i)->text(0).startsWith(Text))
                return P->child(i);
        return nullptr;
    }
    void Pick(const QString& Text, const QString& Part = QString())
    {
        QTreeWidget* Tree = Kit->Find<QTreeWidget>(QStringLiteral("PaperTreeView"));
        QTreeWidgetItem* I = Part.isEmpty() ? Item(Text) : ItemOf(Part, Text);
        ASSERT_NE(I, nullptr) << Part.toStdString() << " " << Text.toStdString();
        Tree->scrollToItem(I);
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(I).center());
    }
    // The reference memo as the teacher reads it.
    QString Reference() const
    {
        auto* Memo = Kit->Find<QPlainTextEdit>(QStringLiteral("Answer1"));
        return Memo ? Memo->toPlainText() : QString();
    }
    void Mark(const QString& Keys)
    {
        QLineEdit* Box = Kit->Find<QLineEdit>(QStringLiteral("Scoring"));
        ASSERT_TRUE(Box && Box->isVisible());
        Box->setFocus();
        Box->selectAll();
        QTest::keyClick(Box, Qt::Key_Backspace);
        QTest::keyClicks(Box, Keys);
    }
    // Opens student2's sheet from the results table and waits for the chain's end: both
    // packages asked for and the answer package there.
    void OpenSheet()
    {
        QWidget* Row = Kit->Find(QStringLiteral("Result1"));
        ASSERT_NE(Row, nullptr);
        const int Asked = int(Kit->Received(13).size());
        ClickIn(Row->findChild<QPushButton*>(QStringLiteral("ScoringButton")));
        const QString Answers = Kit->Path(QStringLiteral("tmp/") + QFileInfo(PackageEntries).fileName());
        ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(13).size() >= Asked + 2 && !Covered() && QFileInfo::exists(Answers); },
                                 20000))
            << Kit->Messages().join('|').toStdString();
        Pump(100);
    }

    std::unique_ptr<TProgramKit> Kit;
    QString PackageEntries;
};

} // namespace

TEST_F(TeacherMarkingRoad, TheTeacherMarksAStudentsSpokenAnswersAndStopsTheExam)
{
    // 1. student2 hands in its sheet.
    TWireClient Wire;
    ASSERT_TRUE(StudentLogIn(Wire));
    const double Machine = HandInSheet(Wire);
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(Machine, 0);

    // 2. The teacher's spoken exams of 八年级(2)班 as labels under their dates.
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    ASSERT_FALSE(HasFatalFailure());
    ClickIn(Kit->Find(QStringLiteral("CheckSpeakTitle")));
    ASSERT_TRUE(Shown(QStringLiteral("CheckListenSpeakPanel")));
    ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
    ClickIn(Kit->Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(2291).size() == 1 && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(1055).last().value("classesId").toInteger(), 2001);
    EXPECT_EQ(Kit->Received(2291).last().value("isOral").toInt(), 1);
    QWidget* Official = Label(QStringLiteral("八年级口语阶段测试"));
    QWidget* Mock = Label(QStringLiteral("口语阶段测试模拟练习"));
    ASSERT_NE(Official, nullptr);
    ASSERT_NE(Mock, nullptr);
    EXPECT_TRUE(StopShown(Official)) << "it runs for a week";
    EXPECT_FALSE(StopShown(Mock)) << "it ended last month";
    EXPECT_EQ(Kit->Find(QStringLiteral("spot0"))->property("Text").toString(),
              TClock::Today().addDays(-1).toString(QStringLiteral("yyyy年M月d日")));
    EXPECT_GT(DesignRect(Mock).y(), DesignRect(Official).y()) << "newest first";
    Kit->Screenshot(QStringLiteral("teacher-examcheck-timeline"));

    // 3. Its results: two sheets await marking, the two others did not sit it.
    ClickIn(Official);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("Result3")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(2085).last().value("pageSize").toInt(), 4);
    EXPECT_EQ(Cell("Result1", "UserName"), QStringLiteral("张华"));
    EXPECT_EQ(Cell("Result1", "UserCode"), QStringLiteral("5003")) << "the school's number of the student";
    EXPECT_EQ(Cell("Result1", "humanScore"), QStringLiteral("未阅卷"));
    EXPECT_EQ(Cell("Result3", "humanScore"), QStringLiteral("未阅卷"));
    for (const char* Absent : {"Result0", "Result2"}) {
        EXPECT_EQ(Cell(QLatin1String(Absent), "Time"), QStringLiteral("未参加考试")) << Absent;
        EXPECT_EQ(Cell(QLatin1String(Absent), "Level"), QStringLiteral("无")) << Absent;
        EXPECT_FALSE(Kit->Find(QLatin1String(Absent))->findChild<QPushButton*>(QStringLiteral("ScoringButton"))->isEnabled());
    }
    Kit->Screenshot(QStringLiteral("teacher-examcheck-results"));

    // 4. student2's sheet: the paper package over HTTP, checked; the sheet; its package.
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Kit->Messages().isEmpty()) << Kit->Messages().join('|').toStdString();
    const QString PaperPackage = Kit->Path(QStringLiteral("tmp/marking-spoken.7z"));
    const QJsonObject PaperItem = Wire.Request(Req(2079, Student2, {{"queryType", "single"}, {"examPaperId", Paper}}))
                                      .value("items").toArray().first().toObject();
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(ReadAll(PaperPackage), QCryptographicHash::Md5).toHex()),
              PaperItem.value("md5Code").toString().toLower());
    const QString AnswerPackage = Kit->Path(QStringLiteral("tmp/") + QFileInfo(PackageEntries).fileName());
    EXPECT_EQ(ReadAll(AnswerPackage), ReadAll(PackageEntries)) << "the package student2 uploaded";
    ASSERT_NE(Item(QStringLiteral("二、回答问题 得分：0")), nullptr);

    // A question of the type-3 part: its reference answers (the samples its "answers" mark
    // right, then the accepted answers of its "rightAnswer" not already among them); the
    // student's recording out of its package, played until the end of the playback rests
    // the toggle.
    Pick(QStringLiteral("1 得分"));
    EXPECT_EQ(Reference(), QStringLiteral("Billy loves America.\nHe loves America"));
    QByteArray Entry;
    ASSERT_EQ(SevenZip::ReadEntry(AnswerPackage, TProgramSettings::Load().PackagePassword(), QStringLiteral("mk-answer_1.mp3"),
                                  SevenZip::TNameMatch::Exact, &Entry),
              SevenZip::TStatus::Ok);
    EXPECT_EQ(ReadAll(Kit->Path(QStringLiteral("tmp/avoice.mp3"))), Entry);
    auto* Play = Kit->Find<QPushButton>(QStringLiteral("APlay"));
    ASSERT_TRUE(Play && Play->isVisible());
    ASSERT_TRUE(Kit->Click(Play));
    EXPECT_TRUE(Play->isChecked());
    ASSERT_TRUE(Kit->WaitFor([Play] { return !Play->isChecked(); }, 15000)) << "the end of the playback";

    // A mark above the question's 5 points is refused and nothing is kept for it: the
    // question stays unmarked, the box holds what was typed until the teacher mends it.
    Mark(QStringLiteral("6"));
    ASSERT_TRUE(Kit->Click(QStringLiteral("ConfirmScore")));
    EXPECT_EQ(Kit->Messages().last(), QStringLiteral("本题最多打 5 分"));
    EXPECT_EQ(Kit->Find<QLineEdit>(QStringLiteral("Scoring"))->text(), QStringLiteral("6"));
    EXPECT_NE(Item(QStringLiteral("1 得分：0")), nullptr) << "still unmarked";
    // Marks in halves: "3." is 3.5, taken by "确定"; the second question's 4 by moving on.
    // The part's total follows its questions; nothing is asked while the talk waits.
    Mark(QStringLiteral("3."));
    EXPECT_EQ(Kit->Find<QLineEdit>(QStringLiteral("Scoring"))->text(), QStringLiteral("3.5"));
    ASSERT_TRUE(Kit->Click(QStringLiteral("ConfirmScore")));
    EXPECT_NE(Item(QStringLiteral("1 得分 √ 3.5分")), nullptr);
    Pick(QStringLiteral("2 得分"));
    EXPECT_EQ(Reference(), QStringLiteral("Billy can see the van.\nHe can see the van"));
    Mark(QStringLiteral("4"));
    Pick(QStringLiteral("三、话题简述"));
    EXPECT_NE(Item(QStringLiteral("2 得分 √ 4分")), nullptr);
    EXPECT_NE(Item(QStringLiteral("二、回答问题 得分：7.5")), nullptr);
    EXPECT_TRUE(Kit->FakeMessages()->Asked.isEmpty()) << Kit->FakeMessages()->Asked.join('|').toStdString();
    EXPECT_EQ(Reference(), QStringLiteral("My friend is John.\nHe likes my blue jacket, and we can see the game together."))
        << "the talk's model answer";
    Mark(QStringLiteral("8"));
    Kit->Screenshot(QStringLiteral("teacher-examcheck-marking"));

    // "确定" on the last open answer: the sheet is complete and offered; yes sends it.
    ASSERT_TRUE(Kit->Click(QStringLiteral("ConfirmScore")));
    EXPECT_EQ(Kit->FakeMessages()->Asked, QStringList{QStringLiteral("是否提交考卷评分？")});
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("评分提交成功")); }, 10000));
    const QJsonObject Sent = Kit->Received(85).last();
    EXPECT_EQ(Sent.value("humanScore").toDouble(), 15.5);
    const double Score = PercentScore(Machine + 15.5, 25);
    ASSERT_TRUE(Kit->WaitFor([this] { return Cell("Result1", "humanScore") == QStringLiteral("15.5分"); }, 10000));
    EXPECT_EQ(Cell("Result1", "Score"), QString::number(Score) + QStringLiteral("分"));
    EXPECT_FALSE(Shown(QStringLiteral("ScoringPanel")));
    Kit->Screenshot(QStringLiteral("teacher-examcheck-marked"));

    // 5. Stopping the exam: its label comes back noting it, without a stop button.
    ASSERT_TRUE(Kit->Click(QStringLiteral("Back")));
    ClickStop(Label(QStringLiteral("八年级口语阶段测试")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("考试已经终止。")); }, 10000));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(2291).size() == 2 && !Covered() && Kit->Find("exampaperinfo0"); }, 10000));
    EXPECT_TRUE(Kit->Received(83).last().value("title").toString().endsWith(QStringLiteral(" 考试已终止。")));
    QWidget* Stopped = Label(QStringLiteral("八年级口语阶段测试 考试已终止。"));
    ASSERT_NE(Stopped, nullptr);
    EXPECT_FALSE(StopShown(Stopped));

    // 6. The sheet again: both packages come from the cache, unchanged.
    const QDateTime Old = TClock::Now().addDays(-2);
    for (const QString& File : {PaperPackage, AnswerPackage}) {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        ASSERT_TRUE(F.setFileTime(Old, QFileDevice::FileModificationTime));
    }
    ClickIn(Stopped);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("Result3")) && !Covered(); }, 10000));
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    for (const QString& File : {PaperPackage, AnswerPackage})
        EXPECT_EQ(QFileInfo(File).lastModified(), Old) << File.toStdString() << " was downloaded again";
    EXPECT_NE(Item(QStringLiteral("三、话题简述 得分：8")), nullptr) << "the stored marks";
    EXPECT_NE(Item(QStringLiteral("二、回答问题 得分：7.5")), nullptr);

    // With the sheet open the module is not left at once: the host asks (10009), the
    // module answers with the same destination, and the host goes there.
    TModuleHost* Host = Kit->Form()->ModuleHost();
    ASSERT_FALSE(Host->CurrentModule()->GetCanClose());
    ASSERT_TRUE(Kit->Click(QStringLiteral("HomeIcon")));
    EXPECT_EQ(Host->LastModName(), QStringLiteral("Teacher")) << "not yet";
    ASSERT_TRUE(Kit->WaitFor([Host] { return Host->LastModName() == QLatin1String("Home"); }, 5000));
    EXPECT_EQ(Kit->Find(QStringLiteral("TTeacherMod")), nullptr);

    // 7. The teacher logs out (the program is left); the student's own score list gives
    // the marked score.
    Kit->SetExitAnswer(TFormExit::ResultConfirm);
    ASSERT_TRUE(Kit->Click(QStringLiteral("ExitCircle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->FixtureReceived(QStringLiteral("ModDomus.so"), R"({"apiCode":10003})"); }, 5000));
    Kit->FixtureJob(QStringLiteral("ModDomus.so"), R"({"apiCode":10004})");
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Form()->Closed(); }, 10000));
    EXPECT_EQ(Kit->ReceivedCodes().count(9), 1) << "the logout request";
    TWireClient Student;
    ASSERT_TRUE(StudentLogIn(Student));
    const QJsonObject Sheet = Student.Request(Req(2085, Student2, {{"queryType", "list"}, {"userId", Student2}, {"isOral", 1},
                                                                   {"pageSize", 10}, {"pageNum", 1}, {"isMax", 0}}));
    ASSERT_EQ(Sheet.value("errorCode").toInt(-1), 0);
    const QJsonObject Mine = Sheet.value("items").toArray().first().toObject();
    EXPECT_EQ(Mine.value("examId").toInt(), Running);
    EXPECT_EQ(Mine.value("trueScore").toDouble(), Machine + 15.5);
    EXPECT_EQ(Mine.value("score").toDouble(), Score);
}

// The other form of reference answers: the demo's midterm paper (八年级口语期中考试卷) keeps
// its answered questions' references only in each question's "rightAnswer", where the
// stage test's paper above marks samples right in "answers" as well. The teacher marks
// neither blind.
TEST_F(TeacherMarkingRoad, TheMidtermPapersAcceptedAnswersAreTheReferences)
{
    TWireClient Wire;
    ASSERT_TRUE(StudentLogIn(Wire));
    HandInSheet(Wire, Midterm, MidtermPaper);
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    ASSERT_FALSE(HasFatalFailure());
    ClickIn(Kit->Find(QStringLiteral("CheckSpeakTitle")));
    ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
    ClickIn(Kit->Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(2291).size() == 1 && !Covered(); }, 10000));
    QWidget* Exam = Label(QStringLiteral("八年级口语期中考试"));
    ASSERT_NE(Exam, nullptr);
    ClickIn(Exam);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("Result3")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(2085).last().value("examId").toInteger(), Midterm);
    ASSERT_EQ(Cell("Result1", "UserName"), QStringLiteral("张华"));
    EXPECT_EQ(Cell("Result1", "humanScore"), QStringLiteral("未阅卷"));
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Kit->Messages().isEmpty()) << Kit->Messages().join('|').toStdString();

    // Each reference from the form the paper gives it in: the choices marked right, the
    // accepted answers of the questions to answer, the talk's model text.
    struct TCase
    {
        const char* Part;
        const char* Item;
        const char* Shown;
    };
    const TCase Cases[] = {
        {"二、情景问答", "1 ", "A In a library."},
        {"二、情景问答", "2 ", "B It is rainy."},
        {"三、回答问题", "1 ", "I ran a race\nI played basketball"},
        {"三、回答问题", "2 ", "My best friend is Tom\nIt is Lily"},
    };
    for (const TCase& C : Cases) {
        Pick(QString::fromUtf8(C.Item), QString::fromUtf8(C.Part));
        EXPECT_EQ(Reference(), QString::fromUtf8(C.Shown)) << C.Part << " " << C.Item;
    }
    Pick(QStringLiteral("1 "), QStringLiteral("三、回答问题"));
    Kit->Screenshot(QStringLiteral("teacher-examcheck-midterm-reference"));
    Pick(QStringLiteral("四、话题简述"));
    EXPECT_EQ(Reference(), QStringLiteral("I live with my parents and my little sister. In the evening we cook dinner together "
                                          "and talk about our day."));
}
