// Listening exams through the whole program: the real ModPorta.so and ModProva.so in a
// private program folder, vocendo-server on port 0 with the roads' seed
// (tests/fixtures/exam), the real sound engine on the sound library's own devices (no
// sound card: the clips play at their real pace), the home module the host tests'
// recording module.
//
// Roads (one ctest name each):
//   OldFormat   student1, the old-format paper of two parts: the paper and its media
//               fetched into tmp/, the start countdown, options picked, the paper handed
//               in; the result stored with its details, the .lsn written and removed, the
//               page marked, a part played again; then again with the result's reply lost:
//               nothing downloaded, the question after the reply wait, "否" keeps the .lsn;
//   OnePage     student1, the new-format paper of the five listening kinds on one page:
//               every item answered, the page marked with the right answers beside it, the
//               overlay's scores as stored, the stored content of every item;
//   Mixed       student1, a passage read, a listening container answered on its page while
//               its audio plays, then a matching page; the stored content of every item.
// The test presses "下一步" to skip what it need not wait for, so each road takes seconds.

#include "CustomMessage.h"
#include "ExamRoadKit.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ServerProcess.h"
#include "SoundEngine.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace {

const QString Home = QStringLiteral("ModDomus.so");
constexpr qint64 Student1 = 30001;
constexpr qint64 NewFormatExam = 39301;
constexpr qint64 OldFormatExam = 39302;
constexpr qint64 MixedExam = 39303;
const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR "/wav/");
const QString Passage = Learners + QStringLiteral("000010149.wav"); // "Bob lives in Cairo now."

// The program's own sound engine, with the files it is asked to play kept: a replay
// control's part is seen played this way.
class TPlayedSound : public ISoundEngine
{
public:
    explicit TPlayedSound(ISoundEnginePtr Real) : FReal(std::move(Real)) {}
    QStringList Played() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FPlayed;
    }
    void ClearPlayed()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FPlayed.clear();
    }

    void SetSndArchive(const IArchivePtr& Archive) override { FReal->SetSndArchive(Archive); }
    void SetMyMsg(const ICustomMessagePtr& Msg) override { FReal->SetMyMsg(Msg); }
    void SetSndStopProc(const TNotifyEvent& Proc) override { FReal->SetSndStopProc(Proc); }
    void SetisSelectCancelButton(bool Value) override { FReal->SetisSelectCancelButton(Value); }
    bool GetisRecording() override { return FReal->GetisRecording(); }
    bool GetisSelectConfirmButton() override { return FReal->GetisSelectConfirmButton(); }
    bool GetisSelectCancelButton() override { return FReal->GetisSelectCancelButton(); }
    bool GetMicrophoneInit() override { return FReal->GetMicrophoneInit(); }
    ICustomMessagePtr GetMyMsg() override { return FReal->GetMyMsg(); }
    bool GetPlayerInit() override { return FReal->GetPlayerInit(); }
    bool GetRecorderInit() override { return FReal->GetRecorderInit(); }
    double GetRecordFileLength() override { return FReal->GetRecordFileLength(); }
    TNotifyEvent GetSndStopProc() override { return FReal->GetSndStopProc(); }
    double SoundLength(QString FileName) override { return FReal->SoundLength(FileName); }
    double SoundLength(QBuffer* Stream) override { return FReal->SoundLength(Stream); }
    int GetRecordingVol() override { return FReal->GetRecordingVol(); }
    void EngineInit(quintptr Window) override { FReal->EngineInit(Window); }
    void EngineFree() override { FReal->EngineFree(); }
    void PlayPause(QString File) override { FReal->PlayPause(File); }
    void PlayResume(QString File) override { FReal->PlayResume(File); }
    void PlaySound(QString File, bool FromMemory) override
    {
        Keep(File);
        FReal->PlaySound(File, FromMemory);
    }
    void PlaySound(QString File, bool FromMemory, bool Loop) override
    {
        Keep(File);
        FReal->PlaySound(File, FromMemory, Loop);
    }
    void PlaySound(QString File, int Interrupt) override
    {
        Keep(File);
        FReal->PlaySound(File, Interrupt);
    }
    void PlaySound(QString File, int Interrupt, int Speed) override
    {
        Keep(File);
        FReal->PlaySound(File, Interrupt, Speed);
    }
    void PlaySound(double Score, bool Interrupt) override { FReal->PlaySound(Score, Interrupt); }
    void PlaySound(double Score, int Type, bool Interrupt) override { FReal->PlaySound(Score, Type, Interrupt); }
    void PlaySpeed(QString File, int Speed) override { FReal->PlaySpeed(File, Speed); }
    void PlayNetSound(QString Url, bool Interrupt) override { FReal->PlayNetSound(Url, Interrupt); }
    void StopSound(QString File) override { FReal->StopSound(File); }
    void StopSound() override { FReal->StopSound(); }
    void StartRecord(QString File) override { FReal->StartRecord(File); }
    void StartRecord(QString File, bool CheckDevice) override { FReal->StartRecord(File, CheckDevice); }
    void StopRecord() override { FReal->StopRecord(); }

private:
    void Keep(const QString& File)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FPlayed << File;
    }
    ISoundEnginePtr FReal;
    mutable std::mutex FLock;
    QStringList FPlayed;
};

QStringList Texts(const QList<QLabel*>& Labels)
{
    QStringList out;
    for (const QLabel* l : Labels)
        out << l->text();
    return out;
}

class ExamListeningRoad : public ::testing::Test
{
protected:
    void Start(const QString& Microphone = Passage)
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFile::exists(Microphone)) << "no recording " << Microphone.toStdString();
        Kit = std::make_unique<TProgramKit>(ExamRoadOptions(Microphone));
        Kit->Hooks().Msg = Messages;
        Kit->Hooks().MakeSoundEngine = [this, Make = Kit->Hooks().MakeSoundEngine]() -> ISoundEnginePtr {
            if (!Make)
                return nullptr;
            Sound = std::make_shared<TPlayedSound>(Make());
            return Sound;
        };
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    // Logs in, opens the exam module from the menu and chooses the mock exams of a kind.
    void OpenExams(const QString& Kind) { ASSERT_TRUE(OpenExamKind(*Kit, QStringLiteral("student1"), Kind)); }

    // Chooses the exam and waits for its start button.
    void ChooseExam(qint64 ExamId)
    {
        const QString name = QStringLiteral("ExamTile_%1").arg(ExamId);
        ASSERT_TRUE(Kit->WaitFor([this, name] { return Kit->Find(name) != nullptr; }, 15000)) << ExamId;
        ASSERT_TRUE(Kit->Click(Kit->Find(name)->findChild<QWidget*>(QStringLiteral("IconImg"))));
        WaitStartButton();
    }
    void WaitStartButton()
    {
        auto* start = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamStart"));
        ASSERT_TRUE(start);
        ASSERT_TRUE(Kit->WaitFor([start] { return start->isVisible(); }, 15000));
        Kit->WaitFor([] { return false; }, 200);
    }

    // Every control of this name and type in the window.
    template <class T> QList<T*> All(const QString& Name) const { return Kit->Form()->findChildren<T*>(Name); }
    // The listening option of a tag ("part,subpart,question,option,").
    QRadioButton* Option(const QString& Tag) const
    {
        for (QRadioButton* r : All<QRadioButton>(QStringLiteral("RadioButton_ListenAnswer")))
            if (r->property("tag").toString() == Tag)
                return r;
        return nullptr;
    }
    QString Text(const QString& Name) const
    {
        auto* label = Kit->Find<QLabel>(Name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    QStringList FilesUnder(const QString& Relative, const QString& Filter = QStringLiteral("*")) const
    {
        return QDir(Kit->Path(Relative)).entryList({Filter}, QDir::Files);
    }
    QJsonArray Stored(const QString& Command) const
    {
        return Kit->Server().Admin({{"cmd", Command}, {"uid", Student1}}).value("items").toArray();
    }
    // The stored results of one exam (the demo school has results of its own).
    QList<QJsonObject> StoredOf(const QString& Command, qint64 ExamId) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue& v : Stored(Command))
            if (v.toObject().value("examId").toInteger() == ExamId)
                out << v.toObject();
        return out;
    }
    bool Visible(const QString& Name) const
    {
        QWidget* w = Kit->Find(Name);
        return w && w->isVisible();
    }

    // Runs Tick every 50 ms while the road waits.
    void Watch(std::function<void()> Tick)
    {
        Watcher.disconnect();
        Watcher.setInterval(50);
        QObject::connect(&Watcher, &QTimer::timeout, std::move(Tick));
        Watcher.start();
    }

    QTemporaryDir Dir;
    std::shared_ptr<TScriptedMessages> Messages = std::make_shared<TScriptedMessages>();
    std::shared_ptr<TPlayedSound> Sound;
    std::unique_ptr<TProgramKit> Kit;
    QTimer Watcher;
};

} // namespace

TEST_F(ExamListeningRoad, OldFormat)
{
    Start();
    if (IsSkipped() || HasFatalFailure())
        return;
    OpenExams(QStringLiteral("Listen"));
    ChooseExam(OldFormatExam);
    if (HasFatalFailure())
        return;
    const QList<QJsonObject> asked = Kit->Received(2147);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().value("hearPaperId").toInteger(), 39202);

    // The run stands inside the start button's click: the road answers from a timer. It
    // keeps the start countdown as it counts down and the .lsn while the result's reply is
    // held back, picks options once the countdown is over and hands the paper in.
    QStringList counts, fetchedKeys, fetchedFiles;
    QString lsnSeen;
    bool countShot = false, answered = false, handedInOnScreen = false;
    QList<bool> checked;
    Watch([&] {
        auto* count = Kit->Find<QLabel>(QStringLiteral("Text_ListenStartDownCount"));
        const bool counting = count && count->isVisible() && !count->text().isEmpty();
        if (counting && (counts.isEmpty() || counts.last() != count->text())) {
            counts << count->text();
            if (!countShot && count->text().startsWith(QLatin1Char('8')))
                countShot = Kit->Screenshot(QStringLiteral("e2e_exam_listening_old_countdown"));
            if (fetchedKeys.isEmpty()) {
                for (const QJsonObject& r : Kit->Received(13))
                    if (r.value("key").toString().startsWith(QLatin1String("examPaper/")))
                        fetchedKeys << r.value("key").toString();
                fetchedFiles = FilesUnder(QStringLiteral("tmp"), QStringLiteral("39202_*"));
            }
        }
        const QStringList lsn = FilesUnder(QStringLiteral("Fail/Exam"), QStringLiteral("*.lsn"));
        if (lsnSeen.isEmpty() && !lsn.isEmpty()) {
            QFile f(Kit->Path(QStringLiteral("Fail/Exam/") + lsn.first()));
            if (f.open(QIODevice::ReadOnly))
                lsnSeen = QString::fromUtf8(f.readAll());
        }
        QRadioButton* last = Option(QStringLiteral("1,0,0,1,"));
        if (answered || counting || !counts.contains(QStringLiteral("1秒钟后开始考试")) || !last || !last->isEnabled())
            return;
        answered = true;
        for (const char* tag : {"0,0,0,0,", "0,0,1,0,", "1,0,0,1,"}) {
            QRadioButton* option = Option(QLatin1String(tag));
            Kit->Click(option);
            checked << (option && option->isChecked());
        }
        Kit->Screenshot(QStringLiteral("e2e_exam_listening_old_answering"));
        handedInOnScreen = Kit->ClickOnScreen(QStringLiteral("CornerButton_ExamEnd"));
    });
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("153:delay:1500:1")));
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_ExamStart")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Visible(QStringLiteral("CornerButton_PartReplay")); }, 40000));
    Watcher.stop();

    // One key asked for and one file fetched into tmp/ per part, before the countdown.
    EXPECT_EQ(fetchedKeys, (QStringList{"examPaper/hear/39202_part1.mp3", "examPaper/hear/39202_part2.mp3"}));
    EXPECT_EQ(fetchedFiles, (QStringList{"39202_part1.mp3", "39202_part2.mp3"}));
    QStringList expectedCounts;
    for (int n = 10; n >= 1; --n)
        expectedCounts << QStringLiteral("%1秒钟后开始考试").arg(n);
    EXPECT_EQ(counts, expectedCounts);
    EXPECT_TRUE(countShot);
    ASSERT_TRUE(answered);
    EXPECT_EQ(checked, (QList<bool>{true, true, true}));
    EXPECT_TRUE(handedInOnScreen) << "提交试卷 takes the click on the listening page";

    // Handed in: asked once, confirmed; the result stored with its details, the file
    // kept until the server took it, the overlay with the paper's and the percentage score.
    EXPECT_EQ(Messages->Asked, QStringList{QStringLiteral("考试还未完成,是否确认提交?")});
    ASSERT_FALSE(lsnSeen.isEmpty()) << "the result is kept on disk until the server took it";
    EXPECT_TRUE(lsnSeen.contains(QLatin1String("Details")));
    EXPECT_TRUE(FilesUnder(QStringLiteral("Fail/Exam"), QStringLiteral("*.lsn")).isEmpty());
    ASSERT_EQ(StoredOf(QStringLiteral("listenAnswers"), OldFormatExam).size(), 1);
    const QJsonObject stored = StoredOf(QStringLiteral("listenAnswers"), OldFormatExam).first();
    EXPECT_EQ(stored.value("examId").toInteger(), OldFormatExam);
    EXPECT_EQ(stored.value("trueScore").toDouble(), 2);
    EXPECT_EQ(stored.value("origiScore").toDouble(), 3);
    const QJsonArray details =
        QJsonDocument::fromJson(stored.value("answerDetail").toString().toUtf8()).object().value("Details").toArray();
    ASSERT_EQ(details.size(), 2) << stored.value("answerDetail").toString().toStdString();
    EXPECT_EQ(details[0].toObject().value("trueScore").toDouble(), 1);
    EXPECT_EQ(details[1].toObject().value("trueScore").toDouble(), 1);
    EXPECT_TRUE(Visible(QStringLiteral("Rectangle_ExamListenResultBackLevel1")));
    EXPECT_EQ(Text(QStringLiteral("Label_ListenExamPaperScore")), QStringLiteral("2"));
    EXPECT_EQ(Text(QStringLiteral("Label_ListenPercentScore")).toDouble(), stored.value("score").toDouble());
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_old_result")));

    // The page marked: right, wrong, right, in the page's order; locked against clicks.
    EXPECT_EQ(Texts(All<QLabel>(QStringLiteral("Text_ListenJudgeSign"))), (QStringList{"√", "×", "√"}));
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_ListenResultBackClose")));
    QRadioButton* other = Option(QStringLiteral("0,0,0,1,"));
    ASSERT_TRUE(other);
    Kit->Click(other);
    EXPECT_FALSE(other->isChecked());
    EXPECT_TRUE(Option(QStringLiteral("0,0,0,0,"))->isChecked());
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_old_marked")));

    // A replay control plays its part's file from tmp/ (and the click returns once it played).
    QList<QPushButton*> replays = All<QPushButton>(QStringLiteral("CornerButton_PartReplay"));
    ASSERT_EQ(replays.size(), 2);
    std::sort(replays.begin(), replays.end(), [this](QWidget* A, QWidget* B) {
        return A->mapTo(Kit->Form(), QPoint()).y() < B->mapTo(Kit->Form(), QPoint()).y();
    });
    ASSERT_TRUE(Sound);
    Sound->ClearPlayed();
    ASSERT_TRUE(Kit->Click(replays[1]));
    EXPECT_EQ(Sound->Played(), QStringList{Kit->Path(QStringLiteral("tmp/39202_part2.mp3"))});

    // Again with the result's reply lost: nothing fetched this time, the question after
    // the reply wait, and "否" keeps the file for the home page's re-send.
    const int fetched = Kit->Received(13).size();
    ASSERT_TRUE(Visible(QStringLiteral("CornerButton_Repeat_AllDisplay")));
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Repeat_AllDisplay")));
    WaitStartButton();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("153:noreply")));
    Messages->Asked.clear();
    Messages->Answers = {mrYes, mrCancel};
    bool handedIn = false;
    Watch([&] {
        QRadioButton* last = Option(QStringLiteral("1,0,0,1,"));
        if (handedIn || Visible(QStringLiteral("Text_ListenStartDownCount")) || !last || !last->isEnabled())
            return;
        handedIn = true;
        Kit->Click(QStringLiteral("CornerButton_ExamEnd"));
    });
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_ExamStart")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Messages->Asked.size() == 2; }, 30000));
    Watcher.stop();
    EXPECT_TRUE(handedIn);
    EXPECT_EQ(Messages->Asked[1], QStringLiteral("上传考试成绩失败，是否重新上传？"));
    EXPECT_EQ(Kit->Received(13).size(), fetched);
    EXPECT_EQ(Kit->Received(153).size(), 2);
    EXPECT_EQ(FilesUnder(QStringLiteral("Fail/Exam"), QStringLiteral("*.lsn")).size(), 1);
    // The server took it; only its reply was lost (the re-send is stored once).
    EXPECT_EQ(StoredOf(QStringLiteral("listenAnswers"), OldFormatExam).size(), 2);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_old_unsent")));
}

namespace {

// One step of a road's answers, taken from the timer a second and more after the last
// one: the ordering and fill-blank items take no second click within a second.
struct TAnswerStep
{
    QString Name;
    std::function<bool()> Do; // false: not possible yet, tried again on the next tick
};

} // namespace

TEST_F(ExamListeningRoad, OnePage)
{
    Start();
    if (IsSkipped() || HasFatalFailure())
        return;
    OpenExams(QStringLiteral("Listen"));
    ChooseExam(NewFormatExam);
    if (HasFatalFailure())
        return;

    auto clickNamed = [this](const QString& Name) {
        return [this, Name] {
            QWidget* w = Kit->Find(Name);
            return w && w->isVisible() && Kit->Click(w);
        };
    };
    auto pick = [this](const QString& Tag) {
        return [this, Tag] {
            QRadioButton* r = Option(Tag);
            return r && r->isEnabled() && Kit->Click(r) && r->isChecked();
        };
    };
    // Listening: 1 right (A), 2 wrong (A, B is right); matching with the pairs swapped
    // (1-B, 2-A); the ordering B C A as it is; the blank's option B; the typed answer.
    QList<TAnswerStep> steps = {
        {"listen 1", pick(QStringLiteral("0,0,0,0,"))},
        {"listen 2", pick(QStringLiteral("0,0,1,0,"))},
        {"match 1", clickNamed(QStringLiteral("LeftItem1"))},
        {"match B", clickNamed(QStringLiteral("RightItem2"))},
        {"match 2", clickNamed(QStringLiteral("LeftItem2"))},
        {"match A", clickNamed(QStringLiteral("RightItem1"))},
        {"order B", clickNamed(QStringLiteral("SortItem2"))},
        {"order C", clickNamed(QStringLiteral("SortItem3"))},
        {"order A", clickNamed(QStringLiteral("SortItem1"))},
        {"blank B", clickNamed(QStringLiteral("TextContent2"))},
        {"typed", [this] {
             QWidget* box = Kit->Find(QStringLiteral("Part5QuestionEdit1"));
             QLineEdit* edit = box ? box->findChild<QLineEdit*>(QStringLiteral("Edit1")) : nullptr;
             if (!edit || !edit->isVisible() || edit->isReadOnly())
                 return false;
             QTest::keyClicks(edit, QStringLiteral("Friday"));
             return edit->text() == QLatin1String("Friday");
         }},
    };
    int done = 0, nextPresses = 0;
    bool countShot = false, answeringShot = false, handInTried = false;
    QElapsedTimer sinceLast;
    // The first hand-in is taken back: the question comes, "取消" and the exam goes on.
    Messages->Answers = {mrCancel};
    Watch([&] {
        if (!countShot && Visible(QStringLiteral("Text_ListenStartDownCount")) &&
            Text(QStringLiteral("Text_ListenStartDownCount")).startsWith(QLatin1Char('8')))
            countShot = Kit->Screenshot(QStringLiteral("e2e_exam_listening_countdown"));
        // The step buttons show once the start countdown is over.
        if (Visible(QStringLiteral("Text_ListenStartDownCount")) || !Visible(QStringLiteral("CornerButton_ExamNextStep")))
            return;
        if (sinceLast.isValid() && sinceLast.elapsed() < 1100)
            return;
        // The buttons stand on the page where the student sees them and take the click.
        if (!handInTried) {
            handInTried = true;
            EXPECT_TRUE(Kit->ClickOnScreen(QStringLiteral("CornerButton_ExamEnd")));
            return;
        }
        if (done < steps.size()) {
            if (steps[done].Do()) {
                ++done;
                sinceLast.start();
            }
            return;
        }
        if (!answeringShot)
            answeringShot = Kit->Screenshot(QStringLiteral("e2e_exam_listening_answering"));
        // Everything answered: "下一步" skips what is left of the audio and ends the answering.
        if (Kit->ClickOnScreen(QStringLiteral("CornerButton_ExamNextStep")))
            ++nextPresses;
        sinceLast.start();
    });
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_ExamStart")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Visible(QStringLiteral("Rectangle_ExamListenResultBackLevel1")); }, 50000));
    Watcher.stop();
    ASSERT_EQ(done, steps.size()) << "stopped at " << steps.value(done).Name.toStdString();
    EXPECT_TRUE(countShot);
    EXPECT_GE(nextPresses, 1);
    EXPECT_EQ(Messages->Asked.value(0), QStringLiteral("考试还未完成,是否确认提交?"));

    // The overlay's scores are what the server stored.
    ASSERT_TRUE(Kit->WaitFor([this] { return StoredOf(QStringLiteral("examAnswers"), NewFormatExam).size() == 1; }, 10000));
    const QJsonObject stored = StoredOf(QStringLiteral("examAnswers"), NewFormatExam).first();
    EXPECT_EQ(stored.value("examId").toInteger(), NewFormatExam);
    EXPECT_EQ(Text(QStringLiteral("Label_ListenExamPaperScore")).toDouble(), stored.value("trueScore").toDouble());
    EXPECT_EQ(Text(QStringLiteral("Label_ListenPercentScore")).toDouble(), stored.value("score").toDouble());
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_result")));
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_ListenResultBackClose")));

    // The page marked: the options locked, √ and ×, the right answers beside every item
    // but the listening one, the replay controls.
    for (QRadioButton* r : All<QRadioButton>(QStringLiteral("RadioButton_ListenAnswer")))
        EXPECT_FALSE(r->isEnabled()) << r->property("tag").toString().toStdString();
    EXPECT_EQ(Texts(All<QLabel>(QStringLiteral("Text_ListenJudgeSign"))), (QStringList{"√", "×"}));
    int shownStandards = 0, hiddenStandards = 0;
    for (QWidget* w : All<QWidget>(QStringLiteral("StandardDisplay")))
        (w->isVisible() ? shownStandards : hiddenStandards)++;
    EXPECT_EQ(shownStandards, 4);
    EXPECT_EQ(hiddenStandards, 1);
    EXPECT_TRUE(Visible(QStringLiteral("CornerButton_PartReplay")));
    int replays = 0;
    for (QWidget* w : All<QWidget>(QStringLiteral("CornerButton_Replay")))
        replays += w->isVisible() ? 1 : 0;
    EXPECT_GE(replays, 3);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_marked")));
    if (auto* box = Kit->Find<QScrollArea>(QStringLiteral("VertScrollBox_Listen"))) {
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
        EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_marked_middle")));
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_listening_marked_end")));
    }

    // The stored content: an object for every item, with the answers given.
    const QJsonArray content = QJsonDocument::fromJson(stored.value("content").toString().toUtf8()).array();
    QMap<int, QJsonObject> byType;
    for (const QJsonValue& v : content)
        byType.insert(v.toObject().value("partType").toInt(), v.toObject());
    EXPECT_EQ(byType.keys(), (QList<int>{10001, 10002, 10003, 10004, 10005})) << stored.value("content").toString().toStdString();
    QStringList picked;
    for (const QJsonValue& q : byType.value(10001).value("answerDetail").toArray())
        picked << q.toObject().value("userAnswer").toString();
    EXPECT_EQ(picked, (QStringList{"A", "A"}));
    EXPECT_EQ(byType.value(10002).value("trueScore").toDouble(), 0) << "both pairs swapped";
    EXPECT_EQ(byType.value(10003).value("trueScore").toDouble(), 3);
    EXPECT_EQ(byType.value(10004).value("trueScore").toDouble(), 1);
    const QString matching = QJsonDocument(byType.value(10002)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(matching.contains(QLatin1String("1-B 2-A"))) << matching.toStdString();
    const QString typed = QJsonDocument(byType.value(10005)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(typed.contains(QLatin1String("Friday"))) << typed.toStdString();

    // The score sheet's query of listening results lists it.
    TWireClient login, student;
    ASSERT_TRUE(login.Connect(Kit->Server().Port()));
    ASSERT_EQ(login.Login(QStringLiteral("student1"), QStringLiteral("study123"), 1).value("errorCode").toInt(-1), 0);
    ASSERT_TRUE(student.Connect(Kit->Server().Port2()));
    const QJsonObject sheet = student.Request({{"apiCode", 2085}, {"uid", Student1}, {"queryType", "list"}, {"isOral", 2},
                                               {"pageSize", 30}, {"pageNum", 1}});
    ASSERT_EQ(sheet.value("errorCode").toInt(-1), 0) << QJsonDocument(sheet).toJson().toStdString();
    QList<qint64> listed;
    for (const QJsonValue& v : sheet.value("items").toArray())
        listed << v.toObject().value("examId").toInteger();
    EXPECT_TRUE(listed.contains(NewFormatExam)) << QJsonDocument(sheet).toJson().toStdString();
}

TEST_F(ExamListeningRoad, Mixed)
{
    Start();
    if (IsSkipped() || HasFatalFailure())
        return;
    OpenExams(QStringLiteral("SpokenListen"));
    ChooseExam(MixedExam);
    if (HasFatalFailure())
        return;

    // The passage is read from the capture ("下一步" once it was spoken); the listening
    // page is answered while its audio plays and ends with it; the matching page is linked
    // 1-A, 2-B; browsing is skipped.
    bool recording = false, pressed = false, listened = false, listenShot = false, matchShot = false;
    int linked = 0;
    QElapsedTimer recordStart, sinceLink;
    Watch([&] {
        QWidget* animation = Kit->Find(QStringLiteral("Rectangle_RecordAnimation"));
        const bool nowRecording = animation && animation->isVisible();
        if (nowRecording && !recording) {
            recordStart.start();
            pressed = false;
        }
        recording = nowRecording;
        auto* next = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamNextStep"));
        const bool nextShown = next && next->isVisible();
        const QString notice = Text(QStringLiteral("Label_ExamNotice"));
        if (!recording && nextShown &&
            (notice.startsWith(QStringLiteral("浏览考题中")) || notice.startsWith(QStringLiteral("学生阅读")))) {
            Kit->Click(next);
            return;
        }
        if (recording && nextShown && !pressed && recordStart.elapsed() > 2500) {
            pressed = true;
            Kit->Click(next);
            return;
        }
        QRadioButton* first = Option(QStringLiteral("0,0,0,0,"));
        QRadioButton* second = Option(QStringLiteral("0,0,1,1,"));
        if (!listened && first && second && first->isVisible() && first->isEnabled()) {
            listened = Kit->Click(first) && Kit->Click(second) && first->isChecked() && second->isChecked();
            return;
        }
        if (listened && !listenShot && first && first->isVisible()) {
            listenShot = Kit->Screenshot(QStringLiteral("e2e_exam_mixed_listening"));
            return;
        }
        QWidget* left = Kit->Find(QStringLiteral("LeftItem1"));
        if (linked < 4 && left && left->isVisible() && (!sinceLink.isValid() || sinceLink.elapsed() > 300)) {
            static const char* order[] = {"LeftItem1", "RightItem1", "LeftItem2", "RightItem2"};
            if (Kit->Click(QLatin1String(order[linked])))
                ++linked;
            sinceLink.start();
            if (linked == 4)
                matchShot = Kit->Screenshot(QStringLiteral("e2e_exam_mixed_matching"));
        }
    });
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_ExamStart")));
    ASSERT_TRUE(Kit->WaitFor(
        [this] {
            QWidget* page = Kit->Find(QStringLiteral("Rectangle_DisplayScore"));
            QWidget* buttons = Kit->Find(QStringLiteral("Layout_Button"));
            return page && page->isVisible() && buttons && buttons->isVisible();
        },
        50000));
    Watcher.stop();
    EXPECT_TRUE(listened);
    EXPECT_TRUE(listenShot);
    EXPECT_EQ(linked, 4);
    EXPECT_TRUE(matchShot);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_mixed_result")));

    // The stored content holds an object for every item, with what was answered.
    ASSERT_TRUE(Kit->WaitFor([this] { return StoredOf(QStringLiteral("examAnswers"), MixedExam).size() == 1; }, 10000));
    const QJsonObject stored = StoredOf(QStringLiteral("examAnswers"), MixedExam).first();
    QMap<int, QJsonObject> byType;
    for (const QJsonValue& v : QJsonDocument::fromJson(stored.value("content").toString().toUtf8()).array())
        byType.insert(v.toObject().value("partType").toInt(), v.toObject());
    EXPECT_EQ(byType.keys(), (QList<int>{1, 10001, 10002})) << stored.value("content").toString().toStdString();
    EXPECT_GT(byType.value(1).value("trueScore").toDouble(), 0) << "the passage was read";
    QStringList picked;
    for (const QJsonValue& q : byType.value(10001).value("answerDetail").toArray())
        picked << q.toObject().value("userAnswer").toString();
    EXPECT_EQ(picked, (QStringList{"A", "B"}));
    EXPECT_EQ(byType.value(10001).value("trueScore").toDouble(), 2);
    EXPECT_EQ(byType.value(10002).value("trueScore").toDouble(), 2);
    EXPECT_TRUE(QJsonDocument(byType.value(10002)).toJson(QJsonDocument::Compact).contains("1-A 2-B"));
}
