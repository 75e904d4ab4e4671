// Spoken exams through the whole program: the real ModPorta.so and ModProva.so in a
// private program folder, vocendo-server on port 0 with its evaluator and the roads'
// seed (tests/fixtures/exam), the real sound engine on the sound library's own devices
// with the microphone playing a playlist: a learner reading the passage, a learner
// reading option B, flite answering the open question and speaking the topic's keyword
// line. The home module is the host tests' recording module.
//
// Roads (one ctest name each):
//   CloudEngine    student1, the cloud evaluator: the mock paper of the four part types,
//                  its result page against what the server stored, the answer package
//                  as the teacher fetches it, nothing left in Fail/Exam or tmp/exam;
//   BridgeEngine   the same as student4 (the bridge-backed engine);
//   Rejudging      the one open question with the evaluator failing: judged again once
//                  the fault is lifted; then left failing (kept on disk, nothing stored);
//                  then 86 never coming (asked after 8 s, "否" keeps the record);
//   Official       the official paper: no buttons, no leaving, run by its timers, stored,
//                  and refused when chosen again;
//   Retelling      the listen-and-write item: answers typed into the boxes and mirrored in
//                  the sentences, shown read-only in the second stage, the retelling
//                  spoken by flite; the result rows, the stored content and the package;
//   TypedAnswers   a passage read, then the typed-answer item on the listening page:
//                  answers typed into two sentences' blanks and one box, mirrored in
//                  the other, read-only once the answer time is over; the result row
//                  and the stored content;
//   MarkingLoop    (e2e_exam_marking_loop) an official exam with open parts: the result
//                  page shows them waiting for the teacher (未阅卷, not 0) with provisional
//                  figures, the server holds humanScore -1; teacher1 marks the sheet
//                  (85); the student's score sheet (考试场成绩单) gives the marked score.
//                  Its rows open no sheet: the score sheet is a list of scores.
// The test presses "下一步" as soon as a clip is over, so each road takes seconds.

#include "Clock.h"
#include "CommonFunction.h"
#include "CustomClass_Vxk.h"
#include "CustomMessage.h"
#include "ExamRoadKit.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ProgramSettings.h"
#include "RawHttp.h"
#include "SevenZip.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>

namespace {

const QString Home = QStringLiteral("ModDomus.so");
constexpr qint64 Student1 = 30001;
constexpr qint64 Student4 = 30004;
constexpr qint64 Teacher1 = 20001;
constexpr qint64 MockExam = 33101;
constexpr qint64 OfficialExam = 33102;
constexpr qint64 AnswerExam = 33103;
constexpr qint64 MarkedExam = 33104; // official, the four part types' paper
const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR "/wav/");
const QString Passage = Learners + QStringLiteral("000010149.wav"); // "Bob lives in Cairo now."
const QString OptionB = Learners + QStringLiteral("001030155.wav"); // "Shall we go home."
const QString OpenAnswer = QStringLiteral(EXAM_ROAD_ANSWERS "/part3.wav");   // "I like red apples."
const QString TopicAnswer = QStringLiteral(EXAM_ROAD_ANSWERS "/part4.wav");  // "We love red apples."
const QString RetellAnswer = QStringLiteral(EXAM_ROAD_ANSWERS "/retell.wav"); // "Tom plays football on Sunday."
constexpr qint64 RetellExam = 37101;
constexpr qint64 TypedExam = 38101;

// The seconds of a 16 kHz mono 16-bit WAV.
double WavSeconds(const QString& File)
{
    return std::max<qint64>(0, QFileInfo(File).size() - 44) / 32000.0;
}

QJsonArray StoredAnswers(TProgramKit& Kit, qint64 Uid)
{
    return Kit.Server().Admin({{"cmd", "examAnswers"}, {"uid", Uid}}).value("items").toArray();
}

class ExamSpokenRoad : public ::testing::Test
{
protected:
    // The program with the roads' seed, the evaluator and the playlist as the microphone.
    void Start(const QStringList& Answers)
    {
        ASSERT_TRUE(Dir.isValid());
        for (const QString& answer : Answers)
            ASSERT_TRUE(QFile::exists(answer)) << "no recording " << answer.toStdString();
        QFile list(Dir.filePath(QStringLiteral("answers.lst")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(Answers.join(QLatin1Char('\n')).toUtf8());
        list.close();
        for (const QString& answer : Answers)
            Clips << WavSeconds(answer);
        Kit = std::make_unique<TProgramKit>(ExamRoadOptions(list.fileName()));
        Kit->Hooks().Msg = Messages;
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    // Logs in and opens the exam module from the menu, the spoken kind.
    void OpenExams(const QString& User) { ASSERT_TRUE(OpenExamKind(*Kit, User, QStringLiteral("Spoken"))); }
    // Leaves the exam module for the home page (the exam frame agrees once idle).
    void LeaveExams()
    {
        ASSERT_TRUE(Kit->Click(QStringLiteral("HomeIcon")));
        ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Form()->ModuleHost()->LastModName() != QLatin1String("Exam"); },
                                 20000));
    }
    // Opens the exam module from the menu again, the spoken kind shown.
    void EnterExams() { ASSERT_TRUE(EnterExamKind(*Kit, QStringLiteral("Spoken"))); }

    QWidget* Tile(qint64 ExamId) { return Kit->Find(QStringLiteral("ExamTile_%1").arg(ExamId)); }

    // Chooses the exam, starts it and answers it: "下一步" when a browsing or reading
    // countdown runs, and when the clip of a recording is over (mock exams only). Returns
    // when the result page stands with its buttons.
    void SitExam(qint64 ExamId, bool Official, int TimeoutMs = 100000)
    {
        ASSERT_TRUE(Kit->WaitFor([this, ExamId] { return Tile(ExamId) != nullptr; }, 15000)) << ExamId;
        QWidget* tile = Tile(ExamId);
        ASSERT_TRUE(Kit->Click(tile->findChild<QWidget*>(QStringLiteral("IconImg"))));
        auto* start = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamStart"));
        ASSERT_TRUE(Kit->WaitFor([start] { return start->isVisible(); }, 15000));
        Kit->WaitFor([] { return false; }, 200);
        Drive(Official);
        ASSERT_TRUE(Kit->Click(start));
        ASSERT_TRUE(WaitResult(TimeoutMs));
        Driver.stop();
    }
    // Starts the driver without choosing an exam (the repeat button started it).
    void Drive(bool Official)
    {
        Driver.disconnect();
        Recording = false;
        Driver.setInterval(50);
        QObject::connect(&Driver, &QTimer::timeout, [this, Official] {
            QWidget* animation = Kit->Find(QStringLiteral("Rectangle_RecordAnimation"));
            const bool recording = animation && animation->isVisible();
            if (recording && !Recording) {
                RecordStart.start();
                Clip = Clips.isEmpty() ? 3 : Clips[Recordings % Clips.size()];
                ++Recordings;
                Pressed = false;
                ButtonsSeen = ButtonsSeen || Kit->Find(QStringLiteral("CornerButton_ExamNextStep"))->isVisible();
            }
            Recording = recording;
            if (OnTick)
                OnTick();
            if (Official)
                return;
            auto* next = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamNextStep"));
            auto* notice = Kit->Find<QLabel>(QStringLiteral("Label_ExamNotice"));
            if (!next || !next->isVisible() || !notice)
                return;
            const QString text = notice->text();
            if (!recording && (text.startsWith(QStringLiteral("浏览考题中")) || text.startsWith(QStringLiteral("学生阅读"))))
                Kit->Click(next);
            else if (recording && !Pressed && RecordStart.elapsed() > Clip * 1000 + 400) {
                Pressed = true;
                Kit->Click(next);
            }
        });
        Driver.start();
    }
    bool WaitResult(int TimeoutMs)
    {
        return Kit->WaitFor(
            [this] {
                QWidget* page = Kit->Find(QStringLiteral("Rectangle_DisplayScore"));
                QWidget* buttons = Kit->Find(QStringLiteral("Layout_Button"));
                return page && page->isVisible() && buttons && buttons->isVisible();
            },
            TimeoutMs);
    }
    QString Text(const QString& Name) const
    {
        auto* label = Kit->Find<QLabel>(Name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The score views of the result page, top down.
    QList<QWidget*> Rows() const
    {
        QList<QWidget*> rows;
        QWidget* column = Kit->Find(QStringLiteral("VertScrollBox_DisplayScore"));
        for (QWidget* w : column->findChildren<QWidget*>())
            if (w->objectName() == QLatin1String("TPartADisplayScoreFrame") ||
                w->objectName() == QLatin1String("TPartBDisplayScoreChoiceFrame"))
                rows << w;
        std::sort(rows.begin(), rows.end(), [](QWidget* A, QWidget* B) { return A->y() < B->y(); });
        return rows;
    }
    static QString Cell(QWidget* Row, const QString& Name)
    {
        auto* label = Row->findChild<QLabel*>(Name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    QStringList FilesUnder(const QString& Relative) const
    {
        QStringList out;
        const QDir dir(Kit->Path(Relative));
        for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            out << name;
        return out;
    }

    // The road of the mock paper of the four part types for one user and engine.
    void FourTypesRoad(const QString& User, qint64 Uid);
    QStringList FetchedEntries(const QJsonObject& Mine);
    // The stored answer of an exam of the user (empty when none).
    QJsonObject StoredAnswer(qint64 Uid, qint64 ExamId)
    {
        QJsonObject mine;
        for (const QJsonValue& v : StoredAnswers(*Kit, Uid))
            if (v.toObject().value("examId").toInteger() == ExamId)
                mine = v.toObject();
        return mine;
    }

    QTemporaryDir Dir;
    std::shared_ptr<TScriptedMessages> Messages = std::make_shared<TScriptedMessages>();
    std::unique_ptr<TProgramKit> Kit;
    QList<double> Clips;
    QTimer Driver;
    QElapsedTimer RecordStart;
    double Clip = 0;
    int Recordings = 0;
    bool Recording = false;
    bool Pressed = false;
    bool ButtonsSeen = false;
    std::function<void()> OnTick;
};

// The entries of an exam's answer package as the teacher fetches it (13 and the file
// storage), after checking that it matches its md5Code and opens with the package password.
QStringList ExamSpokenRoad::FetchedEntries(const QJsonObject& Mine)
{
    TWireClient login, teacher;
    if (!login.Connect(Kit->Server().Port()) ||
        login.Login(QStringLiteral("teacher1"), QStringLiteral("teach123"), 2).value("errorCode").toInt(-1) != 0 ||
        !teacher.Connect(Kit->Server().Port2())) {
        ADD_FAILURE() << "teacher1 not logged in";
        return {};
    }
    const QJsonObject url = teacher.Request({{"apiCode", 13}, {"uid", Teacher1}, {"key", Mine.value("paperFile").toString()}});
    if (url.value("errorCode").toInt(-1) != 0) {
        ADD_FAILURE() << QJsonDocument(url).toJson().toStdString();
        return {};
    }
    const QByteArray reply = Exchange(Kit->Server().HttpPort(),
                                      "GET " + QUrl(url.value("url").toString()).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                                          " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const qsizetype body = reply.indexOf("\r\n\r\n");
    if (body <= 0) {
        ADD_FAILURE() << "no package";
        return {};
    }
    const QString fetched = Dir.filePath(QStringLiteral("fetched.dat"));
    QFile out(fetched);
    if (!out.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "not written";
        return {};
    }
    out.write(reply.mid(body + 4));
    out.close();
    EXPECT_EQ(CalFileHash(MD5, fetched), Mine.value("md5Code").toString());
    const TProgramSettings settings = TProgramSettings::LoadFrom(Kit->Path(QStringLiteral("config/Settings.ini")));
    QString error;
    const auto listing = SevenZip::List(fetched, settings.PackagePassword(), &error);
    if (!listing) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    QStringList entries;
    for (const SevenZip::TEntry& e : listing->Entries())
        if (!e.IsFolder)
            entries << e.Name;
    entries.sort();
    return entries;
}

void ExamSpokenRoad::FourTypesRoad(const QString& User, qint64 Uid)
{
    Start({Passage, OptionB, OpenAnswer, TopicAnswer});
    if (IsSkipped())
        return;
    OpenExams(User);
    SitExam(MockExam, false);
    EXPECT_EQ(Recordings, 4);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_spoken_result_") + User));

    // The result page: the passage earns more than a quarter of its 10 marks, option B is
    // the right answer and the student's with full marks, the open answers score.
    const QList<QWidget*> rows = Rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_GT(Cell(rows[0], QStringLiteral("Label_TotalScore")).toDouble(), 2.5);
    EXPECT_EQ(Cell(rows[1], QStringLiteral("Label_RightAnswer1")), QStringLiteral("B"));
    EXPECT_EQ(Cell(rows[1], QStringLiteral("Label_MyAnswer1")), QStringLiteral("B"));
    EXPECT_EQ(Cell(rows[1], QStringLiteral("Label_TotalScore")), QStringLiteral("4"));
    EXPECT_GT(Cell(rows[2], QStringLiteral("Label_TotalScore")).toDouble(), 0);
    EXPECT_GT(Cell(rows[3], QStringLiteral("Label_TotalScore")).toDouble(), 0);

    // What the server stored: the figures the page shows, the answers by their names.
    const QJsonArray stored = StoredAnswers(*Kit, Uid);
    QJsonObject mine;
    for (const QJsonValue& v : stored)
        if (v.toObject().value("examId").toInteger() == MockExam)
            mine = v.toObject();
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_EQ(Text(QStringLiteral("Text_DisplayTrueScore")).toDouble(), mine.value("trueScore").toDouble());
    EXPECT_EQ(Text(QStringLiteral("Text_DisplayTotalScore")).toDouble(), mine.value("score").toDouble());
    EXPECT_EQ(mine.value("packageState").toString(), QStringLiteral("stored"));
    const QString content = mine.value("content").toString();
    EXPECT_FALSE(content.contains(QStringLiteral("engineJudgeContent"))) << content.toStdString();
    QStringList voices;
    QSet<int> types;
    for (const QJsonValue& v : QJsonDocument::fromJson(content.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        types << o.value("partType").toInt();
        if (!o.value("voice").toString().isEmpty())
            voices << o.value("voice").toString();
        for (const QJsonValue& q : o.value("Question").toArray())
            if (!q.toObject().value("voice").toString().isEmpty())
                voices << q.toObject().value("voice").toString();
    }
    EXPECT_EQ(types, (QSet<int>{1, 2, 3, 4}));
    voices.sort();
    EXPECT_EQ(voices, (QStringList{QStringLiteral("t33-answer_1.mp3"), QStringLiteral("t33-choice_1.mp3"),
                                   QStringLiteral("t33-read.mp3"), QStringLiteral("t33-talk.mp3")}));

    // The package as the teacher fetches it: it opens with the package password, holds
    // exactly those answers and matches its md5Code.
    EXPECT_EQ(FetchedEntries(mine), voices);

    // Nothing waits on disk.
    EXPECT_TRUE(FilesUnder(QStringLiteral("Fail/Exam")).isEmpty()) << FilesUnder(QStringLiteral("Fail/Exam")).join(' ').toStdString();
    EXPECT_TRUE(FilesUnder(QStringLiteral("tmp/exam")).isEmpty()) << FilesUnder(QStringLiteral("tmp/exam")).join(' ').toStdString();
    EXPECT_TRUE(Messages->Asked.isEmpty()) << Messages->Asked.join('\n').toStdString();
}

} // namespace

TEST_F(ExamSpokenRoad, CloudEngine)
{
    FourTypesRoad(QStringLiteral("student1"), Student1);
}

TEST_F(ExamSpokenRoad, BridgeEngine)
{
    FourTypesRoad(QStringLiteral("student4"), Student4);
}

TEST_F(ExamSpokenRoad, RejudgingWithTheEvaluatorFailing)
{
    Start({OpenAnswer});
    if (IsSkipped())
        return;
    OpenExams(QStringLiteral("student1"));
    const int storedBefore = StoredAnswers(*Kit, Student1).size();

    // The evaluator fails while the answer is judged; the fault is lifted as soon as the
    // answer waits to be judged again (the re-judging dialog shows).
    ASSERT_TRUE(Kit->Server().Admin({{"cmd", "evalFault"}, {"value", "500"}}).value("ok").toBool());
    bool dialogSeen = false;
    OnTick = [this, &dialogSeen] {
        QWidget* dialog = Kit->Find(QStringLiteral("AgainJudgeFrame"));
        if (dialogSeen || !dialog || !dialog->isVisible())
            return;
        dialogSeen = true;
        Kit->Server().Admin({{"cmd", "evalFault"}, {"value", "none"}});
        QTimer::singleShot(0, [this] { Kit->Screenshot(QStringLiteral("e2e_exam_rejudge_dialog")); });
    };
    SitExam(AnswerExam, false);
    EXPECT_TRUE(dialogSeen);
    ASSERT_TRUE(Kit->WaitFor([&] { return StoredAnswers(*Kit, Student1).size() == storedBefore + 1; }, 10000));
    const QJsonObject judged = StoredAnswers(*Kit, Student1).last().toObject();
    EXPECT_GT(judged.value("trueScore").toDouble(), 0);
    for (const char* pending : {"engineJudgeContent", "answerString", "keywordString", "RecordVoiceFile"})
        EXPECT_FALSE(judged.value("content").toString().contains(QLatin1String(pending))) << pending;
    EXPECT_TRUE(Messages->Shown.isEmpty()) << Messages->Shown.join('\n').toStdString();

    // Once more with the fault left on: kept on disk with the comma, nothing stored.
    OnTick = {};
    ASSERT_TRUE(Kit->Server().Admin({{"cmd", "evalFault"}, {"value", "500"}}).value("ok").toBool());
    Drive(false);
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Repeat")));
    auto* start = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamStart"));
    ASSERT_TRUE(Kit->WaitFor([start] { return start->isVisible(); }, 15000));
    ASSERT_TRUE(Kit->Click(start));
    ASSERT_TRUE(WaitResult(60000));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Messages->Shown.isEmpty(); }, 5000));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("本次有部分成绩上传失败，可切换到首页进行补传")});
    const QStringList kept = FilesUnder(QStringLiteral("Fail/Exam"));
    ASSERT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
    const QString spn = kept.filter(QStringLiteral(".spn")).value(0);
    ASSERT_FALSE(spn.isEmpty());
    EXPECT_TRUE(spn.startsWith(QStringLiteral("30001-33103_")));
    EXPECT_TRUE(kept.contains(QLatin1Char(',') + spn.chopped(4) + QStringLiteral(".dat"))) << kept.join(' ').toStdString();
    EXPECT_EQ(StoredAnswers(*Kit, Student1).size(), storedBefore + 1);

    // Once more with the evaluator well and 86 never coming: asked 8 seconds after the
    // record went out (the page stands a second before), "否" keeps the record. The server
    // took it; only its answer was lost, so the home page's re-send will get 8501.
    Driver.stop();
    QElapsedTimer pageShown;
    OnTick = [this, &pageShown] {
        QWidget* page = Kit->Find(QStringLiteral("Rectangle_DisplayScore"));
        if (!pageShown.isValid() && page && page->isVisible())
            pageShown.start();
    };
    ASSERT_TRUE(Kit->Server().Admin({{"cmd", "evalFault"}, {"value", "none"}}).value("ok").toBool());
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("85:noreply")));
    Messages->Answers = {7};
    QFile::remove(Kit->Path(QStringLiteral("Fail/Exam/") + spn));
    Drive(false);
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Repeat")));
    ASSERT_TRUE(Kit->WaitFor([start] { return start->isVisible(); }, 15000));
    ASSERT_TRUE(Kit->Click(start));
    ASSERT_TRUE(WaitResult(60000));
    Driver.stop();
    ASSERT_EQ(Messages->Asked, QStringList{QStringLiteral("上传考试成绩失败，是否重新上传？")});
    ASSERT_TRUE(pageShown.isValid());
    EXPECT_GE(Messages->Clock.elapsed() - Messages->AskedAt.first(), 0);
    EXPECT_GE(pageShown.elapsed() - (Messages->Clock.elapsed() - Messages->AskedAt.first()), 8000);
    const QStringList left = FilesUnder(QStringLiteral("Fail/Exam")).filter(QStringLiteral(".spn"));
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_NE(left.first(), spn);
    EXPECT_EQ(StoredAnswers(*Kit, Student1).size(), storedBefore + 2);
}

// e2e_exam_repack: a run whose answers cannot be packed (7zz fails on an answer it cannot
// read) keeps them in a folder and sends nothing; the exam module's next opening packs
// and sends them, so the server holds the answer and its package without another exam.
// Then a run whose record the server fails to store (reply 86 with errorCode -1): the
// record is not taken for stored, the student is asked, and sending it again stores it.
TEST_F(ExamSpokenRoad, RepackAtTheNextOpeningAndANegativeReplyKeepsTheRecord)
{
    Start({OpenAnswer});
    if (IsSkipped())
        return;
    OpenExams(QStringLiteral("student1"));
    const int storedBefore = StoredAnswers(*Kit, Student1).size();
    const QString unreadable = Kit->Path(QStringLiteral("tmp/exam/zz-unreadable.mp3"));
    OnTick = [this, &unreadable] {
        if (Recording && !QFileInfo(unreadable).isSymLink())
            QFile::link(QStringLiteral("/nonexistent/answer.mp3"), unreadable);
    };
    SitExam(AnswerExam, false);
    OnTick = {};
    ASSERT_TRUE(QFileInfo(unreadable).isSymLink());
    // Kept whole: the record and the recording in the package's folder, nothing sent.
    Kit->WaitFor([] { return false; }, 1500);
    const QStringList kept = FilesUnder(QStringLiteral("Fail/Exam"));
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    const QString base = kept.first();
    EXPECT_TRUE(base.startsWith(QStringLiteral("30001-33103_"))) << base.toStdString();
    const QStringList inside = FilesUnder(QStringLiteral("Fail/Exam/") + base);
    EXPECT_TRUE(inside.contains(base + QStringLiteral(".spn"))) << inside.join(' ').toStdString();
    EXPECT_FALSE(inside.filter(QStringLiteral(".mp3")).isEmpty()) << inside.join(' ').toStdString();
    EXPECT_TRUE(Kit->Received(85).isEmpty());
    EXPECT_EQ(StoredAnswers(*Kit, Student1).size(), storedBefore);

    // The module opened again packs and sends them: the server holds the answer with its
    // package, and nothing is left behind.
    QFile::remove(unreadable);
    LeaveExams();
    EnterExams();
    ASSERT_TRUE(Kit->WaitFor([&] { return FilesUnder(QStringLiteral("Fail/Exam")).isEmpty(); }, 30000))
        << FilesUnder(QStringLiteral("Fail/Exam")).join(' ').toStdString();
    ASSERT_EQ(StoredAnswers(*Kit, Student1).size(), storedBefore + 1);
    const QJsonObject mine = StoredAnswer(Student1, AnswerExam);
    EXPECT_EQ(mine.value("paperFile").toString(), QStringLiteral("examAnswer/30001/") + base + QStringLiteral(".dat"));
    EXPECT_EQ(mine.value("packageState").toString(), QStringLiteral("stored"));
    ASSERT_EQ(Kit->Received(85).size(), 1);
    EXPECT_EQ(Kit->Received(85).first().value("md5Code").toString().size(), 32);
    EXPECT_FALSE(FetchedEntries(mine).isEmpty());

    // The server fails to store the next run's record (-1): asked, "是" sends it again.
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("85:error:-1:1")));
    Messages->Asked.clear();
    Messages->Answers = {6};
    SitExam(AnswerExam, false);
    ASSERT_TRUE(Kit->WaitFor([&] { return StoredAnswers(*Kit, Student1).size() == storedBefore + 2; }, 20000));
    EXPECT_EQ(Messages->Asked, QStringList{QStringLiteral("上传考试成绩失败，是否重新上传？")});
    EXPECT_EQ(Kit->Received(85).size(), 3);
    EXPECT_TRUE(Kit->WaitFor([&] { return FilesUnder(QStringLiteral("Fail/Exam")).isEmpty(); }, 20000))
        << FilesUnder(QStringLiteral("Fail/Exam")).join(' ').toStdString();
}

TEST_F(ExamSpokenRoad, OfficialExamRunsByItsTimersAndIsSatOnce)
{
    Start({Passage, OptionB});
    if (IsSkipped())
        return;
    OpenExams(QStringLiteral("student1"));
    // Clicking home during the run is refused, and no 10006 goes out.
    bool refused = false;
    OnTick = [this, &refused] {
        if (refused || !Recording)
            return;
        refused = true;
        Kit->ClearFixtureEvents(Home);
        Kit->Click(QStringLiteral("HomeIcon"));
    };
    SitExam(OfficialExam, true, 60000);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ButtonsSeen) << "an official exam shows no 提交试卷 / 下一大题 / 下一步";
    EXPECT_EQ(Recordings, 2);
    EXPECT_TRUE(Messages->Shown.contains(QStringLiteral("正式考试，不允许离开，请先完成考试")));
    EXPECT_FALSE(Kit->FixtureReceived(Home, QStringLiteral("{\"apiCode\":10006}")));
    EXPECT_EQ(Kit->Form()->ModuleHost()->LastModName(), QStringLiteral("Exam"));
    EXPECT_TRUE(Kit->Find(QStringLiteral("CornerButton_Repeat"))->isHidden());
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_official_result")));
    ASSERT_TRUE(Kit->WaitFor([this] {
        for (const QJsonValue& v : StoredAnswers(*Kit, Student1))
            if (v.toObject().value("examId").toInteger() == OfficialExam)
                return true;
        return false;
    }, 10000));

    // Chosen again: the server knows it was sat.
    Messages->Shown.clear();
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Other")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("Panel_Home"))->isVisible(); }));
    ASSERT_TRUE(Kit->WaitFor([this] { return Tile(OfficialExam) != nullptr; }, 10000));
    QWidget* tile = Tile(OfficialExam);
    ASSERT_TRUE(Kit->Click(tile->findChild<QWidget*>(QStringLiteral("IconImg"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Messages->Shown.isEmpty(); }, 10000));
    EXPECT_EQ(Messages->Shown.first(), QStringLiteral("您已经完成了\"测试口语正式考试\",此考试只能考一次,请选择别的考试"));
}

TEST_F(ExamSpokenRoad, Retelling)
{
    Start({RetellAnswer});
    if (IsSkipped())
        return;
    OpenExams(QStringLiteral("student1"));
    // One answer right in another case and with extra signs, one the second alternative,
    // one wrong.
    const QStringList typed = {QStringLiteral("  FOOTBALL!! "), QStringLiteral("Sunday"), QStringLiteral("mother")};
    auto edit = [this](const QString& Control, int Question, const char* Edit) -> QLineEdit* {
        QWidget* w = Kit->Find(Control + QString::number(Question + 1));
        return w ? w->findChild<QLineEdit*>(QLatin1String(Edit)) : nullptr;
    };
    QStringList blanks, secondStage;
    bool typedDone = false, secondSeen = false, readOnly = true, underPreview = true;
    OnTick = [&] {
        auto* notice = Kit->Find<QLabel>(QStringLiteral("Label_ExamNotice"));
        auto* next = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamNextStep"));
        if (!notice || !next || !next->isVisible())
            return;
        const QString text = notice->text();
        if (text.startsWith(QStringLiteral("答题时间")) && !typedDone) {
            typedDone = true;
            for (int q = 0; q < typed.size(); ++q) {
                QLineEdit* box = edit(QStringLiteral("Part5QuestionEdit"), q, "Edit1");
                if (!box) {
                    ADD_FAILURE() << "no answer box " << q + 1;
                    continue;
                }
                QTest::keyClicks(box, typed[q]);
                QLineEdit* blank = edit(QStringLiteral("Part5QuestionResult"), q, "BlankEdit1");
                blanks << (blank ? blank->text() : QStringLiteral("<none>"));
            }
            Kit->Screenshot(QStringLiteral("e2e_exam_retell_first"));
            Kit->Click(next);
        } else if (text.startsWith(QStringLiteral("听后转述")) && !secondSeen) {
            secondSeen = true;
            QWidget* preview = Kit->Find(QStringLiteral("VertScrollBox_PartPreView"));
            for (int q = 0; q < typed.size(); ++q) {
                QWidget* line = Kit->Find(QStringLiteral("Part5QuestionResult%1").arg(q + 1));
                QLineEdit* blank = edit(QStringLiteral("Part5QuestionResult"), q, "BlankEdit1");
                secondStage << (blank ? blank->text() : QStringLiteral("<none>"));
                readOnly = readOnly && blank && blank->isReadOnly();
                underPreview = underPreview && line && line->isVisible() && preview && preview->isAncestorOf(line);
            }
            Kit->Screenshot(QStringLiteral("e2e_exam_retell_second"));
            Kit->Click(next);
        } else if (text.startsWith(QStringLiteral("第")) || text.startsWith(QStringLiteral("转述准备"))) {
            Kit->Click(next);
        }
    };
    SitExam(RetellExam, false, 60000);
    EXPECT_TRUE(typedDone);
    EXPECT_EQ(blanks, typed) << "each sentence's blank shows what was typed";
    EXPECT_TRUE(secondSeen);
    EXPECT_EQ(secondStage, typed);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(underPreview);
    EXPECT_EQ(Recordings, 1);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_retell_result")));

    // The result page's row: each question's standard and typed answer; the retelling scored.
    const QList<QWidget*> rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    const QStringList standards = {QStringLiteral("football"), QStringLiteral("Saturday|Sunday"), QStringLiteral("father")};
    const QStringList scores = {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0")};
    for (int q = 0; q < 3; ++q) {
        const QString n = QString::number(q + 1);
        EXPECT_EQ(Cell(rows[0], QStringLiteral("Label_RightAnswer") + n), standards[q]) << q;
        EXPECT_EQ(Cell(rows[0], QStringLiteral("Label_MyAnswer") + n), typed[q].trimmed()) << q;
        EXPECT_EQ(Cell(rows[0], QStringLiteral("Label_Score") + n), scores[q]) << q;
    }
    EXPECT_EQ(Cell(rows[0], QStringLiteral("Label_OrderId4")), QStringLiteral("转述得分"));
    const double retold = Cell(rows[0], QStringLiteral("Label_Score4")).toDouble();
    EXPECT_GT(retold, 0);

    // What the server stored: the typed answers trimmed, each question's score, both stages.
    ASSERT_TRUE(Kit->WaitFor([this] { return !StoredAnswer(Student1, RetellExam).isEmpty(); }, 10000));
    const QJsonObject mine = StoredAnswer(Student1, RetellExam);
    QJsonObject part5;
    for (const QJsonValue& v : QJsonDocument::fromJson(mine.value("content").toString().toUtf8()).array())
        if (v.toObject().value("partType").toInt() == 5)
            part5 = v.toObject();
    ASSERT_FALSE(part5.isEmpty()) << mine.value("content").toString().toStdString();
    QStringList current;
    QList<double> points;
    for (const QJsonValue& q : part5.value("Question").toArray()) {
        current << q.toObject().value("Current").toString();
        points << q.toObject().value("trueScore").toDouble();
    }
    EXPECT_EQ(current, (QStringList{QStringLiteral("FOOTBALL!!"), QStringLiteral("Sunday"), QStringLiteral("mother")}));
    EXPECT_EQ(points, (QList<double>{2, 2, 0}));
    EXPECT_EQ(part5.value("secondScore").toDouble(), retold);
    EXPECT_EQ(part5.value("repostscore").toDouble(), 10);
    EXPECT_EQ(mine.value("trueScore").toDouble(), 4 + retold);
    EXPECT_EQ(FetchedEntries(mine), QStringList{QStringLiteral("t37-retell.mp3")});
    EXPECT_TRUE(FilesUnder(QStringLiteral("Fail/Exam")).isEmpty());
    EXPECT_TRUE(Messages->Asked.isEmpty()) << Messages->Asked.join('\n').toStdString();
}

TEST_F(ExamSpokenRoad, TypedAnswers)
{
    Start({Passage});
    if (IsSkipped())
        return;
    OpenExams(QStringLiteral("student1"));
    auto lineEdit = [this](const QString& Control, int Question, const char* Edit) -> QLineEdit* {
        QWidget* w = Kit->Find(Control + QString::number(Question + 1));
        return w ? w->findChild<QLineEdit*>(QLatin1String(Edit)) : nullptr;
    };
    // Right in another case with signs between the words, wrong, and the second alternative.
    const QStringList typed = {QStringLiteral("Ice-Cream!"), QStringLiteral("Tuesday"), QStringLiteral("nurse")};
    QStringList boxes, blanks;
    bool descriptionPassed = false, typedDone = false, afterShot = false;
    OnTick = [&] {
        auto* notice = Kit->Find<QLabel>(QStringLiteral("Label_ExamNotice"));
        auto* next = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamNextStep"));
        auto* description = Kit->Find<QLabel>(QStringLiteral("Text_PartDescription"));
        if (!notice || !next || !next->isVisible())
            return;
        if (!descriptionPassed && description && description->isVisible() &&
            description->text() == QStringLiteral("听录音，在横线上填写单词。")) {
            descriptionPassed = true;
            Kit->Click(next);
            return;
        }
        if (!typedDone && notice->text().startsWith(QStringLiteral("答题时间")) && Kit->Find(QStringLiteral("Part5QuestionEdit3"))) {
            typedDone = true;
            QLineEdit* first = lineEdit(QStringLiteral("Part5QuestionResult"), 0, "BlankEdit1");
            QLineEdit* second = lineEdit(QStringLiteral("Part5QuestionResult"), 1, "BlankEdit1");
            QLineEdit* third = lineEdit(QStringLiteral("Part5QuestionEdit"), 2, "Edit1");
            if (!first || !second || !third) {
                ADD_FAILURE() << "the typed-answer item's inputs are missing";
                return;
            }
            QTest::keyClicks(first, typed[0]);
            QTest::keyClicks(second, typed[1]);
            QTest::keyClicks(third, typed[2]);
            for (int q = 0; q < 3; ++q) {
                QLineEdit* box = lineEdit(QStringLiteral("Part5QuestionEdit"), q, "Edit1");
                QLineEdit* blank = lineEdit(QStringLiteral("Part5QuestionResult"), q, "BlankEdit1");
                boxes << (box ? box->text() : QStringLiteral("<none>"));
                blanks << (blank ? blank->text() : QStringLiteral("<none>"));
            }
            Kit->Screenshot(QStringLiteral("e2e_exam_typed_answering"));
            Kit->Click(next);
            return;
        }
        QLineEdit* box = lineEdit(QStringLiteral("Part5QuestionEdit"), 0, "Edit1");
        QWidget* page = Kit->Find(QStringLiteral("Rectangle_ExamListen"));
        if (typedDone && !afterShot && box && box->isReadOnly() && page && page->isVisible()) {
            afterShot = true;
            Kit->Screenshot(QStringLiteral("e2e_exam_typed_after"));
        }
    };
    SitExam(TypedExam, false, 60000);
    EXPECT_TRUE(descriptionPassed);
    ASSERT_TRUE(typedDone);
    EXPECT_EQ(boxes, typed) << "each box shows what was typed into its sentence, and back";
    EXPECT_EQ(blanks, typed);
    EXPECT_EQ(Recordings, 1);
    // Once the answer time is over the widget takes no typing and its replay control hides.
    QLineEdit* box = lineEdit(QStringLiteral("Part5QuestionEdit"), 0, "Edit1");
    QLineEdit* blank = lineEdit(QStringLiteral("Part5QuestionResult"), 1, "BlankEdit1");
    ASSERT_TRUE(box && blank);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(blank->isReadOnly());
    QWidget* replay = Kit->Find(QStringLiteral("CornerButton_Replay"));
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replay->isHidden());
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_typed_result")));

    // The result page's row of the typed answers: standard and answer per question.
    const QList<QWidget*> rows = Rows();
    ASSERT_EQ(rows.size(), 2);
    QWidget* row = rows[1];
    const QStringList standards = {QStringLiteral("ice cream"), QStringLiteral("Monday"), QStringLiteral("doctor|nurse")};
    const QStringList scores = {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2")};
    for (int q = 0; q < 3; ++q) {
        const QString n = QString::number(q + 1);
        EXPECT_EQ(Cell(row, QStringLiteral("Label_RightAnswer") + n), standards[q]) << q;
        EXPECT_EQ(Cell(row, QStringLiteral("Label_MyAnswer") + n), typed[q]) << q;
        EXPECT_EQ(Cell(row, QStringLiteral("Label_Score") + n), scores[q]) << q;
    }
    EXPECT_EQ(Cell(row, QStringLiteral("Label_TotalScore")), QStringLiteral("4"));

    // What the server stored: the 10005 object with each question's answer, standard and
    // score, counted in the stored true score.
    ASSERT_TRUE(Kit->WaitFor([this] { return !StoredAnswer(Student1, TypedExam).isEmpty(); }, 10000));
    const QJsonObject mine = StoredAnswer(Student1, TypedExam);
    QJsonObject part6;
    for (const QJsonValue& v : QJsonDocument::fromJson(mine.value("content").toString().toUtf8()).array()) {
        if (v.toObject().value("partType").toInt() == 10005)
            part6 = v.toObject();
    }
    ASSERT_FALSE(part6.isEmpty()) << mine.value("content").toString().toStdString();
    QStringList current, standard;
    QList<double> points;
    for (const QJsonValue& q : part6.value("Question").toArray()) {
        current << q.toObject().value("Current").toString();
        standard << q.toObject().value("Standard").toString();
        points << q.toObject().value("trueScore").toDouble();
    }
    EXPECT_EQ(current, typed);
    EXPECT_EQ(standard, standards);
    EXPECT_EQ(points, (QList<double>{2, 0, 2}));
    EXPECT_EQ(part6.value("trueScore").toDouble(), 4);
    EXPECT_GE(mine.value("trueScore").toDouble(), 4);
    EXPECT_TRUE(FilesUnder(QStringLiteral("Fail/Exam")).isEmpty());
}

TEST_F(ExamSpokenRoad, MarkingLoopOpenAnswersWaitForTheTeacherAndTheMarkedScoreFollows)
{
    Start({Passage, OptionB, OpenAnswer, TopicAnswer});
    if (IsSkipped())
        return;
    OpenExams(QStringLiteral("student1"));
    SitExam(MarkedExam, true, 100000);
    EXPECT_EQ(Recordings, 4);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_marking_loop_result")));

    // The open parts have no mark yet: they say so, and the figures are provisional.
    const QList<QWidget*> rows = Rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(Cell(rows[2], QStringLiteral("Label_TotalScore")), QStringLiteral("未阅卷"));
    EXPECT_EQ(Cell(rows[2], QStringLiteral("Label_Score1")), QStringLiteral("未阅卷"));
    EXPECT_EQ(Cell(rows[3], QStringLiteral("Label_TotalScore")), QStringLiteral("未阅卷"));
    EXPECT_EQ(Cell(rows[3], QStringLiteral("Label_Score1")), QStringLiteral("未阅卷"));
    EXPECT_EQ(Cell(rows[1], QStringLiteral("Label_TotalScore")), QStringLiteral("4")) << "the choice keeps its mark";
    EXPECT_EQ(Text(QStringLiteral("Text1")), QStringLiteral("卷面得分(暂计)"));
    EXPECT_EQ(Text(QStringLiteral("Text2")), QStringLiteral("百分制得分(暂计)"));
    EXPECT_TRUE(Kit->Find(QStringLiteral("Text_AwaitingMarks"))->isVisible());

    // The server holds the sheet unmarked, with the figures the page shows.
    ASSERT_TRUE(Kit->WaitFor([this] { return !StoredAnswer(Student1, MarkedExam).isEmpty(); }, 10000));
    const QJsonObject mine = StoredAnswer(Student1, MarkedExam);
    EXPECT_EQ(mine.value("humanScore").toDouble(), -1);
    const double machine = mine.value("machineScore").toDouble();
    EXPECT_EQ(Text(QStringLiteral("Text_DisplayTrueScore")).toDouble(), mine.value("trueScore").toDouble());
    EXPECT_EQ(Text(QStringLiteral("Text_DisplayTotalScore")).toDouble(), mine.value("score").toDouble());

    // teacher1 marks the answer (3 of 4) and the talk (7 of 10).
    QJsonArray content = QJsonDocument::fromJson(mine.value("content").toString().toUtf8()).array();
    for (int i = 0; i < content.size(); ++i) {
        QJsonObject part = content[i].toObject();
        if (part.value("partType").toInt() == 3) {
            QJsonArray questions = part.value("Question").toArray();
            QJsonObject q = questions[0].toObject();
            q.insert("trueScore", 3);
            questions[0] = q;
            part.insert("Question", questions);
            part.insert("trueScore", 3);
        } else if (part.value("partType").toInt() == 4) {
            part.insert("trueScore", 7);
        }
        content[i] = part;
    }
    TWireClient login, teacher;
    ASSERT_TRUE(login.Connect(Kit->Server().Port()));
    ASSERT_EQ(login.Login(QStringLiteral("teacher1"), QStringLiteral("teach123"), 2).value("errorCode").toInt(-1), 0);
    ASSERT_TRUE(teacher.Connect(Kit->Server().Port2()));
    const QJsonObject marked = teacher.Request(
        {{"apiCode", 85}, {"uid", Teacher1}, {"userId", Student1}, {"examId", MarkedExam},
         {"examAnswerId", mine.value("examAnswerId")}, {"examPaperId", mine.value("examPaperId")}, {"examType", "O"},
         {"origiScore", mine.value("origiScore")}, {"machineScore", machine}, {"paperFile", mine.value("paperFile")},
         {"md5Code", mine.value("md5Code")}, {"humanScore", 10}, {"trueScore", machine + 10},
         {"score", 0}, {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}});
    ASSERT_EQ(marked.value("errorCode").toInt(-1), 0) << QJsonDocument(marked).toJson().toStdString();
    const double markedScore = marked.value("score").toDouble();
    EXPECT_GT(markedScore, mine.value("score").toDouble());

    // The student's score sheet gives the marked score.
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_Other")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("Panel_Home"))->isVisible(); }));
    ASSERT_TRUE(Kit->Click(QStringLiteral("Label_ExamHomeQueryScore")));
    auto* from = Kit->Find<QDateEdit>(QStringLiteral("DateEdit_Start"));
    ASSERT_NE(from, nullptr);
    from->setDate(TClock::Today().addDays(-1));
    ASSERT_TRUE(Kit->Click(QStringLiteral("CornerButton_QuerySpoken")));
    QLabel* score = nullptr;
    ASSERT_TRUE(Kit->WaitFor([&] {
        QWidget* details = Kit->Find(QStringLiteral("VertScrollBox_Details"));
        score = nullptr;
        if (details)
            for (QLabel* name : details->findChildren<QLabel*>(QStringLiteral("Label_ExamName")))
                if (name->text() == QStringLiteral("测试口语正式考试含开放题"))
                    score = name->parentWidget()->findChild<QLabel*>(QStringLiteral("Label_Score"));
        return score != nullptr;
    }, 10000));
    EXPECT_EQ(score->text().toDouble(), markedScore);
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_exam_marking_loop_sheet")));
}
