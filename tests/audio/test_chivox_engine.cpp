// The cloud grade engine: the reply transforms, the post to the evaluator (checked at an
// endpoint of the test), cancel, the bound, failures giving no result, progress in
// re-judging mode, re-entry, and the stop timer of an engine initialised on another thread.

#include "AppPath.h"
#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "EvalEndpoint.h"
#include "FakeSound.h"
#include "IdMultipartFormData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Comparing parsed objects makes key order and spacing irrelevant. Text that is not a JSON object
// comes back as an empty object, so this helper cannot tell garbage or the empty text from "{}".
QJsonObject Obj(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// ---- transforms -----------------------------------------------------------------

struct TTransformCase
{
    const char* Name;
    // A plain function pointer, so it takes only static methods of the engine; the transforms run
    // without an engine instance.
    QString (*Transform)(const QString&);
    const char* Reply;
    const char* Expected; // "" for the empty text
};

const TTransformCase TransformCases[] = {
    {"sentence: scores in halves, word scores x10, sil dropped, details over all lines",
     &TChivoxEngine::Type2Transform_Sentence,
     R"({"lines":[{"sample":"a b","score":84.3,"pronunciation":80.8,"integrity":100,"fluency":70.2,
        "words":[{"text":"sil","score":0},{"text":"a","score":8.37},{"text":"b","score":8.38}]},
        {"sample":"c","score":60,"pronunciation":50.3,"integrity":90,"fluency":65.6,
        "words":[{"text":"c","score":6}]}]})",
     R"({"result":{"accuracy":50.5,"overall":60,"integrity":90,"fluency":{"overall":65.5},
        "details":[{"char":"a","score":83.5},{"char":"b","score":84},{"char":"c","score":60}]}})"},
    {"word: the sample's subwords without stress marks", &TChivoxEngine::Type2Transform_Word,
     R"({"lines":[{"sample":"hello","score":84.3,"pronunciation":80.5,"integrity":100,"fluency":71.5,
        "words":[{"text":"hello","score":8.4,"subwords":[{"subtext":"'","score":0},{"subtext":"h","score":8.37},
        {"subtext":"ˌ","score":0},{"subtext":"ə","score":8.38}]},{"text":"other","score":1,
        "subwords":[{"subtext":"x","score":1}]}]}]})",
     R"({"result":{"accuracy":80,"overall":84.5,"integrity":100,"fluency":72,
        "details":[{"char":"hello","score":84.5,"phone":[{"char":"h","score":83.5},{"char":"ə","score":84}]}]}})"},
    {"word: two lines keep the last word with its own phonemes", &TChivoxEngine::Type2Transform_Word,
     R"({"lines":[{"sample":"one","score":50,"words":[{"text":"one","subwords":[{"subtext":"w","score":5}]}]},
        {"sample":"two","score":70,"words":[{"text":"two","subwords":[{"subtext":"t","score":7}]}]}]})",
     R"({"result":{"accuracy":0,"overall":70,"integrity":0,"fluency":0,
        "details":[{"char":"two","score":70,"phone":[{"char":"t","score":70}]}]}})"},
    {"passage: sums divided, type 7 and sil words dropped, escaped line breaks removed",
     &TChivoxEngine::Type2Transform_Part,
     R"({"lines":[{"sample":"It is.\r\n","score":80.2,"pronunciation":81,"integrity":99,"fluency":70,
        "words":[{"text":"It","score":8,"type":2,"phonetic":"ɪt"},{"text":".","score":0,"type":7},
        {"text":"sil","score":0,"type":2}]},
        {"sample":"Go","score":90,"pronunciation":90,"integrity":100,"fluency":71}]})",
     R"({"result":{"pron":85,"overall":85,"integrity":99,"fluency":70,
        "details":[{"text":"It is.","score":80,"words":[{"phonetic":"ɪt","char":"It","score":80}]},
                   {"text":"Go","score":90,"words":[]}]}})"},
    {"passage: empty lines give no result", &TChivoxEngine::Type2Transform_Part, R"({"lines":[]})", ""},
    {"choice: confidence and recognised text of the last line", &TChivoxEngine::Type2Transform_Choice,
     R"({"lines":[{"sample":"B. a red car","score":87.5}]})", R"({"result":{"conf":88,"rec":"B. a red car"}})"},
    {"no lines gives an empty object", &TChivoxEngine::Type2Transform_Sentence, R"({"error":"x"})", "{}"},
    {"garbage gives the empty text", &TChivoxEngine::Type2Transform_Word, "<html>bad gateway</html>", ""},
    {"garbage gives the empty text (choice)", &TChivoxEngine::Type2Transform_Choice, "oops", ""},
};

TEST(ChivoxTransforms, RawRepliesToResults)
{
    for (const TTransformCase& c : TransformCases) {
        SCOPED_TRACE(c.Name);
        const QString out = c.Transform(QString::fromUtf8(c.Reply));
        // The empty text needs its own branch: parsed through Obj it would equal "{}", and the
        // table keeps those two outcomes apart. A null and an empty QString compare equal here.
        if (QByteArray(c.Expected).isEmpty()) {
            EXPECT_EQ(out, QString());
        } else {
            EXPECT_EQ(Obj(out), Obj(QString::fromUtf8(c.Expected))) << out.toStdString();
        }
    }
}

// ---- the engine against an endpoint ---------------------------------------------

// A sound engine that records until StopRecord.
class TRecordingUntilStopped : public TRecordingSound
{
public:
    // Only a test sets this to true. While it stays false the engine sees a recording that has
    // already ended.
    std::atomic<bool> Recording{false};
    int Stops = 0;
    bool GetisRecording() override { return Recording; }
    // Clearing the flag is what lets an engine waiting on GetisRecording go on; the counter shows
    // how many times the stop was asked for.
    void StopRecord() override
    {
        ++Stops;
        Recording = false;
    }
};

// Two adjacent raw literals that join into one JSON text. Its overall of 84.3 becomes 84.5 as a
// sentence, which tells a normalised result from the raw reply.
const char* const LinesReply = R"({"lines":[{"sample":"Hello, world.","score":84.3,"pronunciation":80,)"
                               R"("integrity":100,"fluency":70,"words":[{"text":"Hello","score":8.5}]}]})";

// Each test gets a fresh folder, endpoint, sound and engine. Members are destroyed in reverse
// order, so the engine goes before the endpoint it posts to and the folder it reads from. Keep
// Engine declared after both.
class ChivoxCloud : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once, and googletest then skips the test body, so
        // no test runs against a half-built folder.
        ASSERT_TRUE(Dir.isValid());
        TAppPath::SetProgramFolder(Dir.path());
        QDir().mkpath(Dir.filePath(QStringLiteral("config")));
        QFile ini(Dir.filePath(QStringLiteral("config/Settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The endpoint is a member and so exists before SetUp, which lets its port go into the
        // settings. The file has to be complete before the engine is initialised below.
        ini.write("[Evaluator]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(Server.Port())
                  + "\r\nAppKey=test-key-123\r\n");
        ini.close();
        Mp3 = Dir.filePath(QStringLiteral("answer.mp3"));
        QFile f(Mp3);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is explicit because the data holds a zero byte, at which a plain C string
        // would end. Ten counts the nine bytes written out plus the literal's own terminating
        // zero. The zero, CR LF and high bytes would reveal any text conversion on the way to the
        // endpoint.
        f.write(QByteArray("ID3\x03\x00\r\n\xff\xfb", 10));
        f.close();
        EngineType = 2; // the cloud path: the login reply named no bridge-backed engine
        Engine.InitializeEngine();
        Engine.SetSndEngine(Sound);
        Engine.SetAccount(QStringLiteral("student1"));
    }
    // The program folder is static state shared by the whole process, so it is reset here, before
    // Dir is destroyed and its folder removed.
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }

    // Call this before each evaluation that should run without the modal window: the engine clears
    // the parameter after every run, so one call does not cover a second Excute_Second.
    void Hidden() { Engine.SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}}); }

    QTemporaryDir Dir;
    TEvalEndpoint Server;
    QString Mp3;
    std::shared_ptr<TRecordingUntilStopped> Sound = std::make_shared<TRecordingUntilStopped>();
    TChivoxEngine Engine;
    bool Flag = false;
};

TEST_F(ChivoxCloud, PostsTheFormByteForByteAndNormalisesTheReply)
{
    Server.Answer(200, LinesReply);
    Hidden();
    // The multipart boundary is built from the time, so a fixed clock is needed for a
    // byte-for-byte comparison. The clock is a global hook and is put back right after the call.
    SetMultipartBoundaryClock([] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 6, 78)); });
    QStringList jobs;
    Engine.SetDoJob([&jobs](const QString& s) { jobs << s; });
    const QString raw = Engine.Excute_Second(stSent, QStringLiteral("Hello，world。\r\nBye"), Mp3, 0, &Flag);
    SetMultipartBoundaryClock(nullptr);

    // The return value is the reply untouched, while GetScore holds the transformed result, here
    // 84.3 turned into 84.5.
    EXPECT_EQ(raw, QString::fromUtf8(LinesReply));
    EXPECT_EQ(jobs, QStringList{QStringLiteral("engine start judge")});
    const QJsonObject result = Obj(Engine.GetScore()).value(QStringLiteral("result")).toObject();
    EXPECT_EQ(result.value(QStringLiteral("overall")).toDouble(), 84.5);
    EXPECT_TRUE(Engine.GetTempParameter().isEmpty()); // cleared after every evaluation

    const QList<TEvalEndpoint::TRequest> requests = Server.Requests();
    // ASSERT rather than EXPECT, since first() on an empty list is not allowed.
    ASSERT_EQ(requests.size(), 1);
    const TEvalEndpoint::TRequest& r = requests.first();
    EXPECT_TRUE(r.Head.startsWith("POST /eval/mp3 HTTP/1.1\r\n")) << r.Head.toStdString();
    EXPECT_EQ(r.Header("appkey"), QByteArray("test-key-123"));
    EXPECT_EQ(r.Header("accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    const QByteArray type = r.Header("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    // With the fixed clock the digits read 03 09 26 14 05 06 078, the milliseconds padded to three
    // places.
    const QByteArray b = QByteArray(27, '-') + "030926140506078"; // month day year hour minute second ms
    EXPECT_EQ(type, "multipart/form-data; boundary=" + b);
    // The full-width comma and full stop become ASCII with a blank; CR LF becomes "\n".
    const QByteArray expected =
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"text\"\r\n"
        "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "Hello, world. \\nBye\r\n"
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"mode\"\r\n"
        "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "A\r\n"
        "--" + b + "\r\n"
        "Content-Disposition: form-data; name=\"voice\"; filename=\"answer.mp3\"\r\n"
        "Content-Type: audio/mpeg\r\n"
        "Content-Transfer-Encoding: binary\r\n"
        "\r\n"
        + QByteArray("ID3\x03\x00\r\n\xff\xfb", 10) + "\r\n"
        "--" + b + "--\r\n";
    // Compared as std::string, which covers the whole length including zero bytes. In the text
    // part the line break is a backslash followed by the letter n, two characters, not a real
    // newline.
    EXPECT_EQ(r.Body.toStdString(), expected.toStdString());
}

TEST_F(ChivoxCloud, ModeLetterPerScoreType)
{
    // An open answer (stNone) shares the letter A with a sentence, so the letter alone does not
    // identify the score type.
    const std::pair<TScoreType, const char*> cases[] = {
        {stWord, "G"}, {stSent, "A"}, {stPred, "E"}, {stChoc, "H"}, {stNone, "A"}};
    for (const auto& [type, letter] : cases)
        EXPECT_EQ(TChivoxEngine::ModeLetter(type), QString::fromLatin1(letter));
}

TEST_F(ChivoxCloud, RepliesWithoutScoredLinesGiveNoResult)
{
    struct TCase
    {
        const char* Name;
        int Status;
        QByteArray Body;
        TScoreType Type;
    };
    // The 500 and 302 cases carry a body that would score, so the status alone must reject them.
    // The stNone cases have valid or invalid JSON but no scored lines, which must not be kept as a
    // raw result.
    const TCase cases[] = {
        {"server error", 500, LinesReply, stSent},
        {"garbage body", 200, "<html>oops</html>", stSent},
        {"garbage body, open answer", 200, "not json", stNone},
        {"empty object, open answer", 200, "{}", stNone},
        {"empty lines, passage", 200, R"({"lines":[]})", stPred},
        {"redirect is not followed", 302, LinesReply, stChoc},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Server.Answer(c.Status, c.Body);
        Hidden();
        Engine.Excute_Second(c.Type, QStringLiteral("text"), Mp3, 0, &Flag);
        EXPECT_EQ(Engine.GetScore(), QString());
    }
    // An open answer with scored lines keeps the raw reply.
    Server.Answer(200, R"({"lines":[{"score":72.5}]})");
    Hidden();
    Engine.Excute_Second(stNone, QStringLiteral("text"), Mp3, 0, &Flag);
    // The raw reply is kept as it came: 72.5 stays 72.5 and no "result" wrapper is added.
    EXPECT_EQ(Obj(Engine.GetScore()), Obj(QStringLiteral(R"({"lines":[{"score":72.5}]})")));
}

TEST_F(ChivoxCloud, FlagSkipsThePostUnlessGradeFlag)
{
    Server.Answer(200, LinesReply);
    Flag = true;
    // No Hidden call here, so this also shows that the modal path returns by itself when the flag
    // skips the post.
    EXPECT_EQ(Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag), QString());
    EXPECT_EQ(Engine.GetScore(), QString());
    EXPECT_TRUE(Server.Requests().isEmpty());

    bool grade = true; // modal: a true flag would end a background wait at once
    Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag, &grade);
    // The count covers both calls: the flagged one added nothing, and the one with the grade flag
    // set posted although Flag is still true.
    EXPECT_EQ(Server.Requests().size(), 1);
    EXPECT_NE(Engine.GetScore(), QString());
}

TEST_F(ChivoxCloud, MissingMp3AndEmptyTextPostNothing)
{
    Server.Answer(200, LinesReply);
    Hidden();
    // This call uses up the HideForm parameter although it posts nothing, which is why the next
    // one runs modal.
    EXPECT_EQ(Engine.Excute_Second(stSent, QStringLiteral("t"), Dir.filePath(QStringLiteral("none.mp3")), 0, &Flag),
              QString());
    EXPECT_EQ(Engine.Excute_Second(stSent, QString(), Mp3, 0, &Flag), QString()); // modal: never left open
    EXPECT_TRUE(Server.Requests().isEmpty());
    EXPECT_EQ(Engine.GetScore(), QString());
}

TEST_F(ChivoxCloud, CancelFromTheModuleAbortsTheHiddenPost)
{
    // With Hold the endpoint keeps its reply back until Release, so only the cancel can end the
    // call below.
    Server.Answer(200, LinesReply, /*Hold*/ true);
    Hidden();
    EXPECT_FALSE(Engine.GetOnReceiveOutsideOperate());
    bool cancelled = false;
    // The timer fires inside Excute_Second, which must therefore process events while it waits.
    // The cancel handler exists only during a run: it is checked as unset before the call, set
    // here, and unset again afterwards.
    QTimer::singleShot(300, [&] {
        TGetStrProc cancel = Engine.GetOnReceiveOutsideOperate();
        ASSERT_TRUE(cancel);
        cancel(QStringLiteral("x"));
        cancelled = true;
    });
    EXPECT_EQ(Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag), QString());
    Server.Release();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Engine.GetScore(), QString());
    EXPECT_FALSE(Engine.GetOnReceiveOutsideOperate());
}

TEST_F(ChivoxCloud, CancelButtonOfTheModalWindow)
{
    Server.Answer(200, LinesReply, /*Hold*/ true);
    auto* parent = new QWidget;
    parent->resize(640, 420);
    Engine.SetParentForm(parent);
    Engine.SetTempParameter(QJsonObject{{QStringLiteral("Title"), QStringLiteral("朗读评分")}});
    QString title;
    QSize size;
    // Title and size are read before the click, because the click ends the judging and the window
    // with it.
    QTimer::singleShot(300, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        title = w->findChild<QLabel*>(QStringLiteral("Label_Title"))->text();
        size = w->size();
        w->grab().save(QStringLiteral(SHOTS_DIR "/engine-second.png"));
        w->findChild<QPushButton*>(QStringLiteral("CornerButton1"))->click();
    });
    // This still happens before the screenshot is saved: the timer was started above but can fire
    // only once Excute_Second runs an event loop.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    EXPECT_EQ(Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag), QString());
    Server.Release();
    EXPECT_EQ(title, QStringLiteral("朗读评分"));
    // The judging window takes the size of the parent form.
    EXPECT_EQ(size, QSize(640, 420));
    EXPECT_EQ(Engine.GetScore(), QString());
    delete parent;
}

TEST_F(ChivoxCloud, TheModuleFormDestroyedDuringAHiddenJudging)
{
    Server.Answer(200, LinesReply, /*Hold*/ true);
    auto* parent = new QWidget;
    Engine.SetParentForm(parent);
    Hidden();
    // Deleting the form must end the wait without a result, as the reply is still held. The engine
    // has to notice the deletion itself, since nobody calls SetParentForm again; the null check
    // below relies on that.
    QTimer::singleShot(200, [parent] { delete parent; });
    EXPECT_EQ(Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag), QString());
    Server.Release();
    EXPECT_EQ(Engine.GetScore(), QString());
    EXPECT_EQ(Engine.GetParentForm(), nullptr);
}

TEST_F(ChivoxCloud, TheBoundEndsALateReply)
{
    Server.Answer(200, LinesReply, /*Hold*/ true);
    // Release comes only after the call returns, so the 300 ms bound is the one thing that can
    // close the modal window here.
    Engine.SetJudgeBoundMs(300);
    EXPECT_EQ(Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag), QString()); // modal
    Server.Release();
    EXPECT_EQ(Engine.GetScore(), QString());
}

TEST_F(ChivoxCloud, ReJudgingReportsTransferProgress)
{
    Server.Answer(200, LinesReply);
    QProgressBar outside;
    // Starting at 50 makes the final reset to 0 visible.
    outside.setValue(50);
    Engine.SetProgressBarOutside(&outside);
    QStringList maxima, values;
    int workEnds = 0;
    Engine.SetOnProgressValueMax([&](const QString& s) { maxima << s; });
    Engine.SetOnProgressValueChange([&](const QString& s) { values << s; });
    Engine.SetOnWorkEnd([&](QObject*) { ++workEnds; });
    Engine.SetTempParameter(QJsonObject{{QStringLiteral("AgainJudge"), 1}});
    Engine.Excute_Second(stPred, QStringLiteral("t"), Mp3, 0, &Flag);

    // The expected maximum is the whole multipart body, boundaries and part headers included, not
    // just the size of the mp3. It must be reported once, and the last progress value must reach
    // it.
    const int bodySize = int(Server.Requests().value(0).Body.size());
    EXPECT_EQ(maxima, QStringList{QString::number(bodySize)});
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last(), QString::number(bodySize));
    EXPECT_EQ(outside.value(), 0);
    EXPECT_EQ(workEnds, 1);
    EXPECT_NE(Engine.GetScore(), QString());
}

TEST_F(ChivoxCloud, ASecondCallWhileOneRunsReturnsAtOnce)
{
    Server.Answer(200, LinesReply, /*Hold*/ true);
    Hidden();
    // A starting value other than the empty text proves that the nested call really returned an
    // empty one.
    QString second = QStringLiteral("unset");
    QJsonObject tempDuring;
    QTimer::singleShot(200, [&] {
        Engine.SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}, {QStringLiteral("Title"), "x"}});
        // Runs from the timer while the first call is still waiting. The refused call must leave
        // the temp parameter alone, unlike a finished evaluation, which clears it.
        second = Engine.Excute_Second(stWord, QStringLiteral("other"), Mp3, 3, &Flag);
        tempDuring = Engine.GetTempParameter();
        // Released only after the nested call, so the first evaluation is certain to be running
        // when the second is tried.
        Server.Release();
    });
    Engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 0, &Flag);
    EXPECT_EQ(second, QString());
    EXPECT_EQ(tempDuring.value(QStringLiteral("Title")).toString(), QStringLiteral("x")); // untouched
    EXPECT_EQ(Server.Requests().size(), 1);
    // The running evaluation's result is its own (a sentence, not a word).
    EXPECT_TRUE(Obj(Engine.GetScore()).value(QStringLiteral("result")).toObject().value(QStringLiteral("fluency")).isObject());
}

TEST_F(ChivoxCloud, EngineInitialisedOnAnotherThreadStopsTheRecordingAfterMinTime)
{
    // A separate engine is needed, because the fixture's own was already initialised on the test's
    // thread in SetUp.
    TChivoxEngine engine;
    std::thread host([&engine] { engine.InitializeEngine(); });
    // The host thread is gone from here on. A timer belonging to it would have no event loop to
    // fire in, so the stop timer must run on the thread that calls Excute_Second.
    host.join();
    EXPECT_TRUE(engine.GetReady());
    engine.SetSndEngine(Sound);
    Server.Answer(200, LinesReply);
    engine.SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}});
    // Set before the call, so the engine finds a recording in progress and has to stop it after
    // the minimum time, passed as 1 below.
    Sound->Recording = true;
    // Without the stop timer firing on the main thread this call would wait forever;
    // ctest's time-out is the guard.
    engine.Excute_Second(stSent, QStringLiteral("t"), Mp3, 1, &Flag);
    EXPECT_EQ(Sound->Stops, 1);
    EXPECT_NE(engine.GetScore(), QString());
}

} // namespace
