// The end of a session under a busy page, as a table, through the whole program against the
// real vocendo-server: the real login, home, study, exam and contest modules, the evaluator,
// the roads' fixtures (the sentence practice book, the exam papers, the open contest), a
// learner's recording as the microphone, the heartbeat at 300 ms.
//
// Rows: how the session ends. Columns: what the page is doing then. Each column is one
// program walking its rows (one ctest name each): for every row the user logs in, brings
// the page to that moment, the session ends, and then
//   - the program survives, and the page is never freed while it runs on: it is asked to
//     leave (10005 marked "sessionEnded"), and goes once its work has ended;
//   - the login comes back within a few heartbeats with "未登录或登录已过期，请重新登录";
//   - the server holds no connection of the ended session any more;
//   - whatever the page kept on leaving (result files under Fail/) reaches the server after
//     the next login, by the home page's re-send: Fail/ is empty again and the server's
//     results grew by what was kept; nothing the page did not keep was stored.
// A page stopped in the middle of a recording or a playback keeps nothing (as when a pupil
// leaves it), so a road beside the table ends the session while a contest's submission
// waits for its reply: its score file is kept and must reach the server.

#include "BookIcon.h"
#include "LoginInfo.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ServerLink.h"
#include "SoundEngine.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>

namespace {

constexpr qint64 Student1 = 30001;
constexpr int HeartbeatMs = 300;
const QString Ended = QStringLiteral("未登录或登录已过期，请重新登录");
const QString Passage = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav"); // "Bob lives in Cairo now."
const QString ShallWe = QStringLiteral(LEARNER_SPEECH_DIR "/wav/001030155.wav"); // "SHALL WE GO HOME"
constexpr qint64 SpokenMock = 33101;
constexpr qint64 ListeningOnePage = 39301;
const QString ContestName = QStringLiteral("课堂朗读快赛");
const QString SentenceBook = QStringLiteral("Sentence Practice 单句练习");

// ---- the rows: how a session ends while the program holds its connection ----

bool WireLogin(TWireClient& C, TProgramKit& Kit, const QString& User, const QString& Password, int Type)
{
    return C.Connect(Kit.Server().Port()) && C.Login(User, Password, Type).value("errorCode").toInt(-1) == 0;
}

// Sets student1's password back to "study123" after a reset: the forced change of a 510
// login, on the same connection.
bool RestorePassword(TProgramKit& Kit, const QString& Current)
{
    TWireClient C;
    if (!C.Connect(Kit.Server().Port()) || C.Login(QStringLiteral("student1"), Current, 1).value("errorCode").toInt() != 510)
        return false;
    return C.Request({{"apiCode", 1195}, {"uid", 0}, {"username", "student1"}, {"password", "study123"}, {"userType", 1}})
               .value("errorCode")
               .toInt(-1) == 0;
}

struct TRow
{
    const char* Name;
    std::function<bool(TProgramKit&)> End;
};

const TRow Rows[] = {
    {"logout elsewhere",
     [](TProgramKit& kit) {
         TWireClient other;
         return WireLogin(other, kit, QStringLiteral("student1"), QStringLiteral("study123"), 1) &&
                other.Request({{"apiCode", 9}, {"uid", Student1}}).value("errorCode").toInt(-1) == 0;
     }},
    {"login elsewhere",
     [](TProgramKit& kit) {
         TWireClient other;
         return WireLogin(other, kit, QStringLiteral("student1"), QStringLiteral("study123"), 1);
     }},
    {"teacher's reset",
     [](TProgramKit& kit) {
         TWireClient teacher;
         return WireLogin(teacher, kit, QStringLiteral("teacher1"), QStringLiteral("teach123"), 2) &&
                teacher.Request({{"apiCode", 1077}, {"uid", 20001}, {"userId", Student1}, {"mode", "reset"}})
                        .value("errorCode")
                        .toInt(-1) == 0 &&
                RestorePassword(kit, QStringLiteral("reset123"));
     }},
    {"reset road",
     [](TProgramKit& kit) {
         TWireClient road;
         if (!road.Connect(kit.Server().Port()) ||
             road.Request({{"apiCode", 301}, {"uid", 0}, {"username", "student1"}, {"cellphone", "13800000001"}})
                     .value("errorCode")
                     .toInt(-1) != 0)
             return false;
         const QString code = kit.Server().LastCode(QStringLiteral("reset"), QStringLiteral("student1"));
         return road.Request({{"apiCode", 303}, {"uid", 0}, {"username", "student1"}, {"code", code}})
                        .value("errorCode")
                        .toInt(-1) == 0 &&
                road.Request({{"apiCode", 1195}, {"uid", 0}, {"username", "student1"}, {"password", "study123"}})
                        .value("errorCode")
                        .toInt(-1) == 0;
     }},
    {"expiry by the admin channel",
     [](TProgramKit& kit) { return kit.Server().Admin({{"cmd", "expire"}, {"uid", Student1}}).value("ok").toBool(); }},
    {"a cut link with an ended key",
     [](TProgramKit& kit) {
         return kit.Server().Admin({{"cmd", "cut"}, {"uid", Student1}}).value("ok").toBool() &&
                kit.Server().Admin({{"cmd", "expire"}, {"uid", Student1}}).value("ok").toBool();
     }},
};

// ---- what the server holds and what the program keeps ----

struct TStored
{
    int Study = 0, Exam = 0, Listen = 0, Contest = 0;
    bool operator==(const TStored& O) const
    {
        return Study == O.Study && Exam == O.Exam && Listen == O.Listen && Contest == O.Contest;
    }
};

TStored StoredOf(TProgramKit& Kit)
{
    auto count = [&Kit](const char* Cmd) {
        return int(Kit.Server().Admin({{"cmd", Cmd}, {"uid", Student1}}).value("items").toArray().size());
    };
    return {count("studyResults"), count("examAnswers"), count("listenAnswers"), count("contestAttempts")};
}

// The result files under Fail/, by their path below it.
QStringList Kept(TProgramKit& Kit)
{
    QStringList files;
    const QString root = Kit.Path(QStringLiteral("Fail"));
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What the kept files add to the server once sent.
TStored KeptResults(const QStringList& Files)
{
    TStored s;
    for (const QString& f : Files) {
        s.Study += f.endsWith(QLatin1String(".stypt")); // a part's result (41)
        s.Exam += f.endsWith(QLatin1String(".spn"));
        s.Listen += f.endsWith(QLatin1String(".lsn"));
        s.Contest += f.endsWith(QLatin1String(".cnts"));
    }
    return s;
}

QList<int> ConnectionsOf(TProgramKit& Kit, qint64 Uid)
{
    QList<int> ids;
    for (const QJsonValue& v : Kit.Server().Admin({{"cmd", "connections"}}).value("items").toArray())
        if (v.toObject().value("uid").toInteger() == Uid)
            ids << v.toObject().value("conn").toInt();
    return ids;
}

QWidget* Visible(TProgramKit& Kit, const QString& Name)
{
    for (QWidget* w : Kit.Form()->findChildren<QWidget*>(Name))
        if (w->isVisible())
            return w;
    return nullptr;
}

QString Text(TProgramKit& Kit, const QString& Name)
{
    auto* l = Kit.Find<QLabel>(Name);
    return l ? l->text() : QString();
}

// ---- the columns: a page brought to its busy moment ----

// A column: Prepare brings the page up after login; Busy starts its work and calls End at
// the column's moment, from inside the work (it returns once the work has unwound).
struct TColumn
{
    const char* Name;
    const char* Module;
    // What the sound engine does when the session ends: nothing, recording or playing (Any:
    // not the point of the column).
    enum TMoment { Idle, Recording, Playing, Any } Moment;
    std::function<bool(TProgramKit&)> Prepare;
    std::function<void(TProgramKit&, const std::function<void()>& End)> Busy;
};

// Runs Tick every 20 ms until stopped.
struct TWatch
{
    QTimer Timer;
    explicit TWatch(std::function<void()> Tick)
    {
        Timer.setInterval(20);
        QObject::connect(&Timer, &QTimer::timeout, std::move(Tick));
        Timer.start();
    }
};

bool OpenExamTile(TProgramKit& Kit, const QString& Kind, qint64 ExamId)
{
    if (!Kit.OpenModule(QStringLiteral("Exam"), 20000))
        return false;
    const QString kind = QStringLiteral("Text_Simulate") + Kind;
    if (!Kit.WaitFor([&] { return Kit.Find(kind) != nullptr; }))
        return false;
    Kit.WaitFor([] { return false; }, 300);
    if (!Kit.Click(kind))
        return false;
    const QString tile = QStringLiteral("ExamTile_%1").arg(ExamId);
    if (!Kit.WaitFor([&] { return Kit.Find(tile) != nullptr; }, 15000) ||
        !Kit.Click(Kit.Find(tile)->findChild<QWidget*>(QStringLiteral("IconImg"))))
        return false;
    auto* start = Kit.Find<QPushButton>(QStringLiteral("CornerButton_ExamStart"));
    const bool shown = start && Kit.WaitFor([start] { return start->isVisible(); }, 15000);
    Kit.WaitFor([] { return false; }, 200);
    return shown;
}

// Presses "下一步" while the exam only browses, reads, puts a question or counts down before
// listening.
void SkipWaits(TProgramKit& Kit, bool Recording)
{

    auto* next = Kit.Find<QPushButton>(QStringLiteral("CornerButton_ExamNextStep"));
    if (!next || !next->isVisible() || Recording)
        return;
    const QString notice = Text(Kit, QStringLiteral("Label_ExamNotice"));
    auto* count = Kit.Find<QLabel>(QStringLiteral("Text_ListenStartDownCount"));
    const bool counting = count && count->isVisible() && count->text().endsWith(QStringLiteral("秒钟后开始考试"));
    if (counting || notice.startsWith(QStringLiteral("浏览考题中")) || notice.startsWith(QStringLiteral("学生阅读")) ||
        notice.startsWith(QStringLiteral("请看问题")))
        Kit.Click(next);
}

// The fixture's open contest, on its welcome page.
bool OpenContest(TProgramKit& Kit)
{
    if (!Kit.OpenModule(QStringLiteral("Contest"), 20000) ||
        !Kit.WaitFor([&] {
            QWidget* f = Kit.Find(QStringLiteral("TContestMod"));
            return f && Kit.Find(QStringLiteral("RaceIcon0")) && !f->property("Building").toBool();
        }, 20000))
        return false;
    for (int i = 0; i < 10; ++i) {
        QWidget* t = Kit.Find(QStringLiteral("RaceIcon%1").arg(i));
        if (t && t->findChild<QLabel*>(QStringLiteral("IconName"))->text() == ContestName) {
            Kit.Click(t->findChild<QWidget*>(QStringLiteral("IconImg")));
            return Kit.WaitFor([&] { return Visible(Kit, QStringLiteral("StartRace")) != nullptr; }, 10000);
        }
    }
    return false;
}

const TColumn Columns[] = {
    {"idle home page", "Home", TColumn::Idle, [](TProgramKit&) { return true; },
     [](TProgramKit&, const std::function<void()>& End) { End(); }},

    {"listening exam mid-playback", "Exam", TColumn::Playing,
     [](TProgramKit& kit) { return OpenExamTile(kit, QStringLiteral("Listen"), ListeningOnePage); },
     [](TProgramKit& kit, const std::function<void()>& End) {
         // The start countdown is skipped; half a second into the first clip, the end.
         bool ended = false;
         QElapsedTimer playing;
         TWatch watch([&] {
             SkipWaits(kit, false);
             const ISoundEnginePtr sound = kit.SoundEngine();
             if (ended || !sound || !sound->GetisPlaying())
                 return;
             if (!playing.isValid())
                 playing.start();
             if (playing.elapsed() > 500) {
                 ended = true;
                 End();
             }
         });
         kit.Click(QStringLiteral("CornerButton_ExamStart"));
         kit.WaitFor([&] { return ended; }, 30000);
     }},

    {"spoken exam mid-recording, two answers recorded", "Exam", TColumn::Recording,
     [](TProgramKit& kit) { return OpenExamTile(kit, QStringLiteral("Spoken"), SpokenMock); },
     [](TProgramKit& kit, const std::function<void()>& End) {
         bool recording = false, pressed = false, ended = false;
         int recordings = 0;
         QElapsedTimer since;
         TWatch watch([&] {
             QWidget* animation = kit.Find(QStringLiteral("Rectangle_RecordAnimation"));
             const bool now = animation && animation->isVisible();
             if (now && !recording) {
                 ++recordings;
                 since.start();
                 pressed = false;
             }
             recording = now;
             SkipWaits(kit, recording);
             if (ended || !recording)
                 return;
             if (recordings == 3 && since.elapsed() > 800) {
                 // The third answer is being recorded: two are in.
                 ended = true;
                 End();
             } else if (recordings < 3 && !pressed && since.elapsed() > 1200) {
                 pressed = true; // an answer is in: on to the next one
                 kit.Click(QStringLiteral("CornerButton_ExamNextStep"));
             }
         });
         kit.Click(QStringLiteral("CornerButton_ExamStart"));
         kit.WaitFor([&] { return ended; }, 60000);
     }},

    {"study sentence mid-recording", "Study", TColumn::Recording,
     [](TProgramKit& kit) {
         if (!kit.OpenModule(QStringLiteral("Study"), 20000))
             return false;
         QWidget* icon = nullptr;
         kit.WaitFor([&] {
             auto* box = kit.Find<QScrollArea>(QStringLiteral("VertScrollBox_MyBookText"));
             for (TBookIconFrame* t : box ? box->widget()->findChildren<TBookIconFrame*>() : QList<TBookIconFrame*>())
                 if (t->lessonName() == SentenceBook)
                     icon = t->IconImg();
             return icon != nullptr;
         }, 20000);
         auto page = [&kit] {
             auto* tabs = kit.Find<QStackedWidget>(QStringLiteral("TabControl_Home"));
             return tabs && tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
         };
         int step = 0;
         const bool up = icon && ++step && kit.Click(icon) && ++step &&
                         kit.WaitFor([&] { return page() == QLatin1String("TabItem_Book"); }, 20000) && ++step &&
                         kit.WaitFor([&] { return Visible(kit, QStringLiteral("CornerButton_Unit")) != nullptr; }) &&
                         ++step && kit.Click(Visible(kit, QStringLiteral("CornerButton_Unit"))) && ++step &&
                         kit.WaitFor([&] { return Visible(kit, QStringLiteral("TextLesson0")) != nullptr; }) && ++step &&
                         kit.Click(Visible(kit, QStringLiteral("TextLesson0"))) && ++step &&
                         kit.WaitFor([&] { return Visible(kit, QStringLiteral("Label_Sentence")) != nullptr; }) &&
                         ++step && kit.Click(Visible(kit, QStringLiteral("Label_Sentence"))) && ++step &&
                         kit.WaitFor([&] { return Visible(kit, QStringLiteral("SentenceContent2")) != nullptr; }, 5000);
         if (!up)
             std::printf("  the sentence page stopped at step %d of 9 (page %s)\n", step, qPrintable(page()));
         return up;
     },
     [](TProgramKit& kit, const std::function<void()>& End) {
         // The sentence's recording runs inside the press; half a second into it, the end.
         bool ended = false;
         QElapsedTimer recording;
         TWatch watch([&] {
             const ISoundEnginePtr sound = kit.SoundEngine();
             if (ended || !sound || !sound->GetisRecording())
                 return;
             if (!recording.isValid())
                 recording.start();
             if (recording.elapsed() > 500) {
                 ended = true;
                 End();
             }
         });
         kit.Click(QStringLiteral("Rectangle_Start"));
         kit.WaitFor([&] { return ended; }, 10000);
     }},

    {"contest mid-recording", "Contest", TColumn::Recording, OpenContest,
     [](TProgramKit& kit, const std::function<void()>& End) {
         bool ended = false;
         QElapsedTimer since;
         TWatch watch([&] {
             QWidget* race = kit.Find(QStringLiteral("Rectangle_Race"));
             if (ended || !race || !race->isVisible() || Text(kit, QStringLiteral("Text_PartCountdown")).isEmpty())
                 return;
             if (!since.isValid())
                 since.start();
             if (since.elapsed() > 1000) {
                 ended = true;
                 End();
             }
         });
         kit.Click(QStringLiteral("StartRace"));
         kit.WaitFor([&] { return ended; }, 20000);
     }},

    // Beside the table: a page that keeps something when it leaves. The contest's attempt is
    // read and scored; its submission goes out (the server drops that connection instead of
    // answering, so it waits); then the session ends. The score file stays under Fail/ and
    // the next login's re-send delivers it.
    {"contest submission under way", "Contest", TColumn::Any,
     [](TProgramKit& kit) { return OpenContest(kit) && kit.SetFault(QStringLiteral("47:close:0:1")); },
     [](TProgramKit& kit, const std::function<void()>& End) {
         bool finished = false, ended = false;
         QElapsedTimer reading;
         TWatch watch([&] {
             QWidget* race = kit.Find(QStringLiteral("Rectangle_Race"));
             if (!finished && race && race->isVisible() && !Text(kit, QStringLiteral("Text_PartCountdown")).isEmpty()) {
                 if (!reading.isValid())
                     reading.start();
                 if (reading.elapsed() > 3700) { // the learner's sentence is read
                     finished = true;
                     kit.Click(QStringLiteral("CornerButton_ExamEnd"));
                 }
             }
             if (finished && !ended && !kit.Received(47).isEmpty()) {
                 ended = true;
                 End();
             }
         });
         kit.Click(QStringLiteral("StartRace"));
         kit.WaitFor([&] { return ended; }, 40000);
     }},
};

// The audio stand-in for the study column: the device-free backend with the learner's
// reading as the microphone.
class TFakeAudio
{
public:
    explicit TFakeAudio(const QString& Wav)
    {
        for (const char* name : {"VOCENDO_AUDIO_BACKEND", "VOCENDO_CAPTURE_FILE"})
            FSaved.append({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        QFile list(FDir.filePath(QStringLiteral("microphone.lst")));
        if (list.open(QIODevice::WriteOnly))
            list.write(Wav.toUtf8() + '\n');
        qputenv("VOCENDO_AUDIO_BACKEND", "fake");
        qputenv("VOCENDO_CAPTURE_FILE", list.fileName().toLocal8Bit());
    }
    ~TFakeAudio()
    {
        for (const auto& [name, value] : FSaved)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    QTemporaryDir FDir;
    QList<QPair<const char*, std::optional<QByteArray>>> FSaved;
};

TProgramKitOptions Options(bool Study)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus"), QStringLiteral("ModLerna"),
                       QStringLiteral("ModProva"), QStringLiteral("ModAgon")};
    options.Evaluator = true;
    options.ServerArguments = {QStringLiteral("--seed-extra"), QStringLiteral(EXAM_FIXTURE_SEED),
                               QStringLiteral("--seed-extra"), QStringLiteral(CONTEST_RUN_SEED),
                               QStringLiteral("--seed-extra"), QStringLiteral(STUDY_SENTENCE_SEED)};
    options.Settings = {{QStringLiteral("Server/HeartbeatMs"), QString::number(HeartbeatMs)}};
    if (Study)
        options.MicrophoneWav = ShallWe;
    else
        options.CapturePlaylist = Passage;
    return options;
}

bool LogInAndSettle(TProgramKit& Kit)
{
    TModuleHost* host = Kit.Form()->ModuleHost();
    return Kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")) &&
           Kit.WaitFor([host] { return host->HomeLoaded() && host->LastModName() == QLatin1String("Home"); }, 20000);
}

// Waits until Fail/ is empty and the home page's re-send run has nothing more to do.
bool ResendDone(TProgramKit& Kit, int TimeoutMs)
{
    return Kit.WaitFor([&Kit] { return Kept(Kit).isEmpty(); }, TimeoutMs);
}

// Walks rows First..Last (of Rows) for the column.
void RunColumn(int Index, int First = 0, int Last = int(std::size(Rows)) - 1)
{
    const TColumn& column = Columns[Index];
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as it comes, should the road be stopped
    ASSERT_TRUE(QFile::exists(Passage)) << "the learner recordings are missing";
    const bool study = QLatin1String(column.Module) == QLatin1String("Study");
    std::optional<TFakeAudio> audio;
    if (study)
        audio.emplace(ShallWe);
    TProgramKit kit(Options(study));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    // A failed upload or scoring is not tried again (what fails is kept for later); any
    // other question (a course to download) is answered yes.
    kit.FakeMessages()->Answer = std::function<int(const QString&)>([](const QString& Question) {
        return Question.contains(QStringLiteral("重新上传")) || Question.contains(QStringLiteral("再来一次")) ? mrCancel
                                                                                                             : mrYes;
    });
    TModuleHost* host = kit.Form()->ModuleHost();
    ASSERT_TRUE(LogInAndSettle(kit));

    for (int r = First; r <= Last; ++r) {
        const TRow& row = Rows[r];
        SCOPED_TRACE(row.Name);
        std::printf("[ %s | %s ]\n", column.Name, row.Name);
        QElapsedTimer phase;
        phase.start();
        const bool prepared = column.Prepare(kit);
        if (!prepared)
            kit.Screenshot(QStringLiteral("e2e_session_end_not_prepared"));
        ASSERT_TRUE(prepared) << "the page was not brought up";
        std::printf("  page up in %lld ms\n", phase.restart());
        ASSERT_EQ(host->LastModName(), QLatin1String(column.Module));
        const QPointer<QWidget> page = kit.Find(QStringLiteral("T%1Mod").arg(QLatin1String(column.Module)));
        ASSERT_FALSE(page.isNull());
        const TStored before = StoredOf(kit);
        const QStringList keptBefore = Kept(kit);
        ASSERT_TRUE(keptBefore.isEmpty()) << keptBefore.join(' ').toStdString();
        QList<int> connections;
        kit.WaitFor([&] { return !(connections = ConnectionsOf(kit, Student1)).isEmpty(); });
        ASSERT_FALSE(connections.isEmpty());
        kit.ClearMessages();

        QElapsedTimer sinceEnd;
        bool endedOk = false;
        TColumn::TMoment moment = TColumn::Idle;
        column.Busy(kit, [&] {
            sinceEnd.start();
            if (const ISoundEnginePtr sound = kit.SoundEngine())
                moment = sound->GetisRecording() ? TColumn::Recording
                         : sound->GetisPlaying() ? TColumn::Playing
                                                 : TColumn::Idle;
            endedOk = row.End(kit);
        });
        ASSERT_TRUE(endedOk) << "the session could not be ended";
        if (column.Moment != TColumn::Any)
            EXPECT_EQ(moment, column.Moment) << "the page was not at its moment (0 idle, 1 recording, 2 playing)";
        std::printf("  busy for %lld ms before the end\n", phase.restart() - sinceEnd.elapsed());

        // Back to the login, within a few heartbeats of the end.
        ASSERT_TRUE(kit.WaitFor([host] { return host->ModName() == QLatin1String("Login") && host->CurrentModule(); },
                                30 * HeartbeatMs))
            << "still on " << host->ModName().toStdString() << " after " << sinceEnd.elapsed() << " ms";
        std::printf("  login after %lld ms\n", sinceEnd.elapsed());
        EXPECT_TRUE(page.isNull()) << "the page lives on";
        EXPECT_FALSE(kit.Form()->Link()->LoggedIn());
        EXPECT_FALSE(kit.Form()->Link()->HasSessionKey());
        EXPECT_TRUE(kit.Find(QStringLiteral("LoginPanel"))->isVisible());
        EXPECT_TRUE(kit.Messages().contains(Ended)) << kit.Messages().join('|').toStdString();
        const QList<int> open = ConnectionsOf(kit, Student1);
        for (int id : connections)
            EXPECT_FALSE(open.contains(id)) << "the server keeps connection " << id << " of the ended session";
        const QStringList kept = Kept(kit);
        std::printf("  kept: %s\n", kept.isEmpty() ? "nothing" : qPrintable(kept.join(' ')));

        // The next login sends what was kept; the server holds it, and nothing else.
        ASSERT_TRUE(LogInAndSettle(kit));
        EXPECT_TRUE(ResendDone(kit, 20000)) << Kept(kit).join(' ').toStdString();
        std::printf("  logged in again in %lld ms\n", phase.restart());
        const TStored sent = KeptResults(kept);
        TStored expected = before;
        expected.Study += sent.Study;
        expected.Exam += sent.Exam;
        expected.Listen += sent.Listen;
        expected.Contest += sent.Contest;
        const TStored after = StoredOf(kit);
        EXPECT_TRUE(after == expected) << "study " << after.Study << "/" << expected.Study << " exam " << after.Exam
                                       << "/" << expected.Exam << " listen " << after.Listen << "/" << expected.Listen
                                       << " contest " << after.Contest << "/" << expected.Contest;
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_TRUE(kit.Leave());
}

} // namespace

// One ctest name each (tests/host/CMakeLists.txt); a column whose page takes long to bring
// to its moment (the exams: about 15 s a row) walks its rows two at a time, so that each
// road stays well under a minute.
TEST(SessionEndTable, IdleHomePage) { RunColumn(0); }
TEST(SessionEndTable, ListeningExamMidPlaybackRows1And2) { RunColumn(1, 0, 1); }
TEST(SessionEndTable, ListeningExamMidPlaybackRows3And4) { RunColumn(1, 2, 3); }
TEST(SessionEndTable, ListeningExamMidPlaybackRows5And6) { RunColumn(1, 4, 5); }
TEST(SessionEndTable, SpokenExamMidRecordingRows1And2) { RunColumn(2, 0, 1); }
TEST(SessionEndTable, SpokenExamMidRecordingRows3And4) { RunColumn(2, 2, 3); }
TEST(SessionEndTable, SpokenExamMidRecordingRows5And6) { RunColumn(2, 4, 5); }
TEST(SessionEndTable, StudySentenceMidRecording) { RunColumn(3); }
TEST(SessionEndTable, ContestMidRecording) { RunColumn(4); }
TEST(SessionEndTable, ContestSubmissionUnderWay) { RunColumn(5, 1, 1); }
