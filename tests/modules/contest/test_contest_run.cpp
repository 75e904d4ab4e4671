// One contest attempt headless, on a fake clock, a scripted engine and a sound fake: the
// recording time and the countdown, the engines' reference texts, request 47 from the
// engine's result and the attempt's files, the decision after reply 48, sharing, and the
// questions after failures.

#include "AppPath.h"
#include "CommonConst.h"
#include "ContestResendFiles.h"
#include "ContestRun.h"
#include "ServiceFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Text that is not JSON, or whose top level is an array, gives an empty object, so later lookups
// fall back to 0 or an empty string instead of failing.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// Time that passes only while the run waits; timers and scheduled replies fire in order.
class TFakeClock
{
public:
    qint64 Now = 0;
    // Due time of the next countdown tick in fake milliseconds; a negative value means the timer
    // is off. Once started it repeats each 1000 ms.
    qint64 CountdownAt = -1;
    // Due time of the share tick, negative when off. Unlike the countdown it fires once per start.
    qint64 ShareAt = -1;
    std::function<void()> CountdownTick;
    std::function<void()> ShareTick;

    // Ms is an absolute time on this clock, not a delay, so callers write Now + delay. Events with
    // the same time fire in the order they were added, and one set in the past fires on the next
    // step without turning the clock back.
    void At(qint64 Ms, std::function<void()> Event) { FEvents.emplace(Ms, std::move(Event)); }

    // Jumps from one due event to the next until Ms have passed or one of the flags is set. Each
    // pass fires at most one event; on a tie the countdown goes first, then the share tick, then
    // scheduled events. Events may call Advance themselves: if a nested wait moves Now beyond this
    // Target, the outer loop simply ends. With a Ms of 0 nothing fires.
    void Advance(unsigned Ms, const bool* A = nullptr, const bool* B = nullptr, const bool* C = nullptr)
    {
        const qint64 Target = Now + Ms;
        // Read again on each pass, so an event that sets a flag ends the wait at that event's time
        // and not at Target. Null pointers count as unset.
        auto Set = [&] { return (A && *A) || (B && *B) || (C && *C); };
        while (Now < Target && !Set()) {
            qint64 Next = Target;
            if (CountdownAt >= 0)
                Next = std::min(Next, CountdownAt);
            if (ShareAt >= 0)
                Next = std::min(Next, ShareAt);
            if (!FEvents.empty())
                Next = std::min(Next, FEvents.begin()->first);
            // An overdue event has a time below Now; the maximum keeps the clock from running
            // backwards.
            Now = std::max(Now, Next);
            if (CountdownAt >= 0 && CountdownAt <= Now) {
                // Moved on before the call, because the tick may switch the timer off by setting
                // CountdownAt to -1; adding 1000 afterwards would turn that into 999 and start it
                // again. Counting from the due time also keeps the ticks exactly a second apart.
                CountdownAt += 1000;
                CountdownTick();
            } else if (ShareAt >= 0 && ShareAt <= Now) {
                // Cleared first, so that a tick which starts the timer again keeps its new due
                // time.
                ShareAt = -1;
                ShareTick();
            } else if (!FEvents.empty() && FEvents.begin()->first <= Now) {
                // Taken out of the map before it runs: the event may add others or wait in a
                // nested Advance, which would otherwise find it still due and run it a second
                // time.
                auto Event = std::move(FEvents.begin()->second);
                FEvents.erase(FEvents.begin());
                Event();
            }
        }
    }

private:
    std::multimap<qint64, std::function<void()>> FEvents;
};

// Models only the recorder: a flag, a small file on disk and the fault left by the last recording.
// The playback calls do nothing and the lengths are reported as -1.
class TRunSound : public ISoundEngine
{
public:
    explicit TRunSound(TFakeClock& Clock) : FClock(Clock) {}
    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent&) override {}
    void SetisSelectCancelButton(bool) override {}
    bool GetisRecording() override { return Recording; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return false; }
    bool GetMicrophoneInit() override { return true; }
    ICustomMessagePtr GetMyMsg() override { return nullptr; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return -1; }
    TNotifyEvent GetSndStopProc() override { return {}; }
    double SoundLength(QString) override { return -1; }
    double SoundLength(QBuffer*) override { return -1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    void PlaySound(QString, bool) override {}
    void PlaySound(QString, bool, bool) override {}
    void PlaySound(QString, int) override {}
    void PlaySound(QString, int, int) override {}
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString) override {}
    void StopSound() override {}
    void StartRecord(QString File) override { StartRecord(File, false); }
    void StartRecord(QString File, bool) override
    {
        // A fault belongs to the latest start, so one left from an earlier recording must not be
        // reported for this one.
        Fault = {};
        // A refused start leaves no file, does not set Recording and is not counted in Recordings.
        if (RefuseStart) {
            Fault.What = TSoundFault::Refused;
            Fault.Recording = true;
            return;
        }
        Recording = true;
        ++Recordings;
        // Four bytes are enough: the fakes only check that the file exists and copy it. The file
        // is closed when F goes out of scope.
        QFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write("RIFF");
        if (LoseAfterMs >= 0)
            FClock.At(FClock.Now + LoseAfterMs, [this, File] {
                // The recording was ended in the normal way before the device was due to fail, so
                // no fault is raised.
                if (!Recording)
                    return;
                // The device stopped: the recording ends with nothing kept.
                Recording = false;
                QFile::remove(File);
                Fault.What = TSoundFault::Lost;
                Fault.Recording = true;
            });
    }
    TSoundFault GetRecordFault() override { return Fault; }
    // Notes the time only if a recording was running, so a second stop, or one after a lost
    // device, does not change StoppedAt.
    void StopRecord() override
    {
        if (Recording)
            StoppedAt = FClock.Now;
        Recording = false;
    }
    bool Recording = false;
    // Counts successful starts, which tells a repeated attempt from a single one.
    int Recordings = 0;
    qint64 StoppedAt = -1;
    // The microphone will not start, or stops this long into each recording (-1: never).
    bool RefuseStart = false;
    qint64 LoseAfterMs = -1;
    TSoundFault Fault;

private:
    TFakeClock& FClock;
};

// Scores whatever was recorded once the recording ends, with the next scripted result.
class TScriptedEngine : public TFakeEngine
{
public:
    // The engine holds references to the clock and the sound, so both must outlive it.
    TScriptedEngine(TFakeClock& Clock, TRunSound& Sound) : FClock(Clock), FSound(Sound) { Ready = true; }
    QString GetScore() override { return Last; }
    // Returns only after the recording has ended; the result is then fetched through GetScore. The
    // call is logged with the prefix Excute, which lets a test tell it from the cloud call.
    int Excute(TScoreType Type, QString Wav, QString Text, int Seconds) override
    {
        Calls << QStringLiteral("Excute %1|%2|%3").arg(int(Type)).arg(Text).arg(Seconds);
        Score(Wav, nullptr);
        return 0;
    }
    // Hands the result back directly and can be cut short through Stop. Text comes before Wav
    // here, the reverse of Excute.
    QString Excute_Second(TScoreType Type, QString Text, QString Wav, int Seconds, bool* Stop) override
    {
        Calls << QStringLiteral("Cloud %1|%2|%3").arg(int(Type)).arg(Text).arg(Seconds);
        Score(Wav, Stop);
        return Last;
    }
    // This loop is what makes time pass during a recording: each 100 ms step lets countdown ticks
    // and scheduled clicks fire, and one of them must end the recording or set Stop, or the loop
    // would not finish. If the microphone refused to start, Recording is false and the loop is
    // skipped.
    void Score(const QString& Wav, bool* Stop)
    {
        while (FSound.Recording && !(Stop && *Stop))
            FClock.Advance(100, Stop);
        // When the script has run out the result is an empty string, the same as a failed scoring.
        Last = Results.isEmpty() ? QString() : Results.takeFirst();
        Scored << QFileInfo::exists(Wav);
    }
    QStringList Results;
    QStringList Calls;
    QList<bool> Scored;
    QString Last;

private:
    TFakeClock& FClock;
    TRunSound& FSound;
};

// Builds the engine's JSON with the four marks under "result". Equal arguments give equal text, so
// a test can call it again to compare the content that was sent.
QString EngineResult(double Overall, double Pron = 81, double Fluency = 90.5, double Integrity = 100)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"result", QJsonObject{{"overall", Overall},
                                                                               {"pron", Pron},
                                                                               {"fluency", Fluency},
                                                                               {"integrity", Integrity}}}})
                                 .toJson(QJsonDocument::Compact));
}

constexpr qint64 Uid = 5000000123LL; // above 2^32: ids are 64-bit end to end
constexpr qint64 RaceId = 49100;
// Fixed, because the names of the score file and the recording are built from it and the tests
// compute the same names.
const QString Guid = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD");

// A run over the fakes; the server answers by the test's responder.
class TRunKit
{
public:
    // Engine goes into the global EngineType: with 2 the run calls Excute_Second, with 1 it calls
    // Excute. The program folder is pointed at a temporary directory before the run is built, so
    // the attempt's files land there.
    explicit TRunKit(int Engine = 2)
    {
        EngineType = Engine;
        TAppPath::SetProgramFolder(FFolder.path());
        QDir().mkpath(Path("tmp"));
        TContestRunPorts P;
        // The run's waits move the fake clock, so StartContest plays the whole attempt, replies
        // included, before it returns and takes no real time.
        P.Wait = [this](unsigned Ms, const bool* A, const bool* B, const bool* C) { Clock.Advance(Ms, A, B, C); };
        // The text is stored before the responder sees it, so a request still counts in Sent when
        // no responder is set or it stays silent.
        P.Send = [this](const QString& T) {
            Sent << T;
            const QJsonObject R = Parse(T);
            if (Server)
                Server(R.value("apiCode").toInt(), R);
        };
        P.Show = [this](const QString& T) { Shown << T; };
        // A question without a scripted answer gets no, which keeps a retry loop from going on for
        // ever.
        P.Ask = [this](const QString& Q) {
            Asked << Q;
            return Answers.isEmpty() ? false : Answers.takeFirst();
        };
        P.ShowPanel = [this](TContestPanel Panel) { Panels << Panel; };
        // The first tick comes a full second after the start, so a countdown from T shows T at 1 s
        // and reaches 0 at T + 1 s.
        P.CountdownTimer = [this](bool On) { Clock.CountdownAt = On ? Clock.Now + 1000 : -1; };
        P.ShowCountdown = [this](const TCountdownView& V) { Views << V; };
        P.ShowScoreBack = [this](const QString& Name) { Back = Name; };
        P.ShowTotalScore = [this](const QString& S) { TotalText = S; };
        P.ShowTaken = [this](const QString& Point, const QString& Coins, const QString& Rank, bool IsMax) {
            Taken = QStringList{Point, Coins, Rank, IsMax ? "max" : "-"}.join('|');
        };
        P.EnableShare = [this](bool On) { ShareEnabled = On; };
        P.AutoShareTimer = [this](bool On) { Clock.ShareAt = On ? Clock.Now + 1000 : -1; };
        P.ShowWelcome = [this] { ++Welcomes; };
        // Logged before the outcome is known, so Uploads counts failed tries as well. Each entry
        // is the file, a bar and the address from reply 12.
        P.Upload = [this](const QString& Reply12, const QString& File) {
            Uploads << File + QLatin1Char('|') + Parse(Reply12).value("uploadurl").toString();
            return UploadWorks && QFileInfo::exists(File);
        };
        // A plain copy stands for the conversion. The target is removed first because QFile::copy
        // refuses to overwrite an existing file.
        P.ToMp3 = [](const QString& Wav, const QString& Mp3, const bool*) {
            QFile::remove(Mp3);
            return QFile::copy(Wav, Mp3);
        };
        P.FileInUse = [](const QString&) { return false; };
        P.NewGuid = [] { return Guid; };
        Run = std::make_unique<TContestRun>(State, P);
        // The clock's ticks call into Run, so they are connected only once it exists.
        Clock.CountdownTick = [this] { Run->CountDownTick(); };
        Clock.ShareTick = [this] { Run->AutoShareTick(); };
        Run->SetEngines(Sound, Engine_);
        Run->SetUser(Uid);
        TRaceDetailInfo Contest;
        Contest.RaceID = RaceId;
        Contest.Title = QStringLiteral("Spring");
        Contest.Content = QStringLiteral("Spring comes quietly. Birds sing!");
        Run->SetContest(Contest);
    }
    // The program folder and EngineType are global; they are reset here so that the next kit does
    // not start with this one's values. For the same reason two kits should not live at the same
    // time.
    ~TRunKit()
    {
        TAppPath::SetProgramFolder(QString());
        EngineType = 0;
    }

    QString Path(const QString& Relative) const { return FFolder.path() + QLatin1Char('/') + Relative; }
    // Sorted by name, so tests can compare whole lists. A folder that was never created gives an
    // empty list.
    QStringList FailFiles() const
    {
        return QDir(Path("Fail/Contest")).entryList(QDir::Files, QDir::Name);
    }
    // The requests with this apiCode, in the order they were sent.
    QList<QJsonObject> SentWith(int Code) const
    {
        QList<QJsonObject> Out;
        for (const QString& T : Sent)
            if (Parse(T).value("apiCode").toInt() == Code)
                Out << Parse(T);
        return Out;
    }
    // A server that takes everything: 48 with the given answer, 12 with an address, 1110.
    void AcceptAll(int IsMax, qint64 RaceScoreId, qint64 Delay = 300)
    {
        // The closures copy their arguments, since they run long after AcceptAll has returned.
        // Replies are put on the clock and not given inside Send, so the run receives them while
        // it is waiting, as it would from a network.
        Server = [=](int Code, const QJsonObject&) {
            if (Code == 47)
                Clock.At(Clock.Now + Delay, [=] {
                    const QJsonObject R{{"apiCode", 48}, {"errorCode", 0}, {"raceScoreId", RaceScoreId}, {"isMax", IsMax},
                                        {"rank", 1}, {"point", 12}, {"eMoneys", 3}};
                    Run->ScoreTaken(R, QString::fromUtf8(QJsonDocument(R).toJson(QJsonDocument::Compact)));
                });
            if (Code == 11)
                Clock.At(Clock.Now + Delay, [=] {
                    const QJsonObject R{{"apiCode", 12}, {"errorCode", 0}, {"uploadurl", "http://127.0.0.1:9/upload"},
                                        {"fields", QJsonObject{{"key", "k"}}}};
                    Run->UploadToken(R, QString::fromUtf8(QJsonDocument(R).toJson(QJsonDocument::Compact)));
                });
            if (Code == 1109)
                Clock.At(Clock.Now + Delay, [=] { Run->VoiceShared(QJsonObject{{"apiCode", 1110}, {"errorCode", 0}}); });
        };
    }
    // "完成竞赛" Ms into the recording.
    void FinishAt(qint64 Ms)
    {
        // The time is absolute, so it equals the time into the recording only when the run starts
        // at 0. A later attempt has to add Clock.Now.
        Clock.At(Ms, [this] { Run->FinishClick(); });
    }

    // Declared before Sound and Engine_, whose initialisers take references to it; members are
    // built in this order and destroyed in the reverse one.
    TFakeClock Clock;
    TContestExit State;
    std::shared_ptr<TRunSound> Sound = std::make_shared<TRunSound>(Clock);
    std::shared_ptr<TScriptedEngine> Engine_ = std::make_shared<TScriptedEngine>(Clock, *Sound);
    std::unique_ptr<TContestRun> Run;
    // May be left empty, in which case no request is ever answered.
    std::function<void(int, const QJsonObject&)> Server;
    QStringList Sent, Shown, Asked, Uploads;
    // Answers to the run's questions, used up from the front.
    QList<bool> Answers;
    QList<TContestPanel> Panels;
    QList<TCountdownView> Views;
    QString Back, TotalText, Taken;
    bool ShareEnabled = false;
    bool UploadWorks = true;
    int Welcomes = 0;

private:
    QTemporaryDir FFolder;
};

} // namespace

// ---- the rules ---------------------------------------------------------------------------

TEST(ContestRunRules, RecordingTimeAndReferenceTexts)
{
    const QString Twenty = QStringLiteral("one two three four five six seven eight nine ten "
                                          "eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty");
    // Each word counts 0.6 s, rounded to whole seconds, on top of a fixed 5: 20 words give 12 + 5
    // = 17.
    EXPECT_EQ(ContestRecordSeconds(Twenty), 17);
    // Digits and punctuation are not words, so only the fixed 5 seconds remain, as for an empty
    // text.
    EXPECT_EQ(ContestRecordSeconds(QStringLiteral("123 ... 456 ！")), 5);
    EXPECT_EQ(ContestRecordSeconds(QString()), 5);
    EXPECT_EQ(ContestRecordSeconds(QStringLiteral("Hi there you")), 7); // 1.8 rounds to 2

    // The cloud evaluator reads "Hi... you." as six lines.
    const QStringList Lines = ContestCloudText(QStringLiteral("Hi... you.")).split(QStringLiteral("\r\n"));
    // The text ends with a line break, hence the empty last item.
    EXPECT_EQ(Lines, (QStringList{"Hi.", ".", ".", "", " you.", ""}));
    // The doubled backslashes put the four characters \r\n into the passage as plain text, not a
    // line break. The cloud text turns this mark into a space, the bridge text drops it, and the
    // passage text makes it a new line with each paragraph indented by eight spaces.
    EXPECT_EQ(ContestCloudText(QStringLiteral("Why?\\r\\nGo!")), QStringLiteral("Why?\r\n Go!\r\n"));
    EXPECT_EQ(ContestBridgeText(QStringLiteral("Wait... now.\\r\\nGo!")), QStringLiteral("Wait  now.Go!"));
    EXPECT_EQ(ContestPassageText(QStringLiteral("A.\\r\\nB.")), QStringLiteral("        A.\n        B."));
}

TEST(ContestRunRules, SubmissionFromTheEngineResult)
{
    const std::optional<TContestSubmission> S = ContestSubmissionOf(EngineResult(86.3, 81, 90.5, 99), Uid, RaceId);
    ASSERT_TRUE(S);
    EXPECT_DOUBLE_EQ(S->Overall, 86.3);
    // The score is rounded to the nearest half: 86.3 doubled is 172.6, which rounds to 173 and
    // halves to 86.5. Overall keeps the engine's own value.
    EXPECT_DOUBLE_EQ(S->Score, 86.5);
    const QJsonObject R = Parse(S->Request);
    EXPECT_EQ(R.value("apiCode").toInt(), 47);
    EXPECT_EQ(R.value("uid").toInteger(), Uid);
    EXPECT_EQ(R.value("raceId").toInteger(), RaceId);
    EXPECT_EQ(R.value("accuracy").toDouble(), 81);
    EXPECT_EQ(R.value("fluent").toDouble(), 90.5);
    EXPECT_EQ(R.value("integrity").toDouble(), 99);
    // The client sends 0 for both of these; the actual values come back in reply 48.
    EXPECT_EQ(R.value("isMax").toInt(), 0);
    EXPECT_EQ(R.value("raceScoreId").toInt(), 0);
    EXPECT_EQ(R.value("score").toDouble(), 86.5);
    EXPECT_EQ(R.value("content").toString(), EngineResult(86.3, 81, 90.5, 99));

    // "result" as JSON text holding the object is read the same way.
    const QString Nested = QStringLiteral(R"({"result":"{\"overall\":70,\"pron\":60}"})");
    // This text has no fluency or integrity, and is still accepted.
    ASSERT_TRUE(ContestSubmissionOf(Nested, Uid, RaceId));
    EXPECT_EQ(ContestSubmissionOf(Nested, Uid, RaceId)->Score, 70);
    // No submission is made from an empty text, text that is not JSON, an object without "result",
    // a "result" that holds no object, or an array at the top level.
    for (const char* None : {"", "not json", R"({"error":"x"})", R"({"result":"oops"})", "[1,2]"})
        EXPECT_FALSE(ContestSubmissionOf(QString::fromUtf8(None), Uid, RaceId)) << None;

    // The limits 85, 75 and 65 belong to the better band: 85 is gold while 84.9 is silver.
    const struct { double Score; const char* Back; } Backs[] = {
        {100, "ScoreBackGold"}, {85, "ScoreBackGold"}, {84.9, "ScoreBackSilver"}, {75, "ScoreBackSilver"},
        {65, "ScoreBackCopper"}, {64.5, "ScoreBackBad"}, {0, "ScoreBackBad"}};
    for (const auto& C : Backs)
        EXPECT_EQ(ScoreBackName(C.Score), QString::fromLatin1(C.Back)) << C.Score;

    // A missing attempt id, 0 or below, outweighs everything else, even a new best of 95. With an
    // id, a new best is shared whatever its score, and any other attempt is offered from 80 and
    // deleted below that.
    const struct { bool IsMax; double Score; qint64 Id; TRecordingFate Fate; } Fates[] = {
        {true, 40, 7, TRecordingFate::Share},   {false, 80, 7, TRecordingFate::Offer},
        {false, 79.5, 7, TRecordingFate::Delete}, {true, 95, 0, TRecordingFate::NoAttempt},
        {false, 95, -1, TRecordingFate::NoAttempt}};
    for (const auto& C : Fates)
        EXPECT_EQ(RecordingFate(C.IsMax, C.Score, C.Id), C.Fate) << C.Score << " " << C.Id;
}

TEST(ContestRunRules, CountdownBlinksFromTenAndEndsOnTheTickShowingZero)
{
    TContestCountdown C;
    C.Start(12, QStringLiteral("正在录音中... "));
    QStringList Numbers;
    int Ticks = 0;
    bool Ended = false;
    // The limit of 100 makes a countdown that never ends fail the test instead of hanging it.
    while (!Ended && Ticks < 100) {
        const TCountdownView V = C.Tick(&Ended);
        ++Ticks;
        if (Ended) {
            EXPECT_FALSE(V.Visible);
            break;
        }
        Numbers << V.Number;
        EXPECT_EQ(V.Notice, QStringLiteral("正在录音中... "));
        EXPECT_EQ(V.Blink, V.Number.toInt() <= 10) << V.Number.toStdString();
    }
    // 12, 11, ..., 1 shown, and the tick that shows 0 ends it: 13 ticks.
    EXPECT_EQ(Ticks, 13);
    EXPECT_EQ(Numbers.first(), "12");
    EXPECT_EQ(Numbers.last(), "1");
    EXPECT_EQ(Numbers.size(), 12);
}

// ---- a whole attempt ---------------------------------------------------------------------

TEST(ContestRun, ANewBestIsSubmittedWithItsCopyThenSharedWithoutAQuestion)
{
    TRunKit K;
    K.Engine_->Results << EngineResult(88.2);
    QStringList CopiesWhenSent;
    K.AcceptAll(1, 6000000001LL);
    // A copy taken before K.Server is replaced; calling K.Server from the wrapper would make it
    // call itself.
    auto Accept = K.Server;
    K.Server = [&](int Code, const QJsonObject& R) {
        // The folder is listed while the request is being sent, which proves that the files were
        // written before it and not merely by the end of the attempt.
        if (Code == 47)
            CopiesWhenSent = K.FailFiles();
        Accept(Code, R);
    };
    // Must be scheduled before StartContest, which does not return until the attempt is over.
    K.FinishAt(3000);
    K.Run->StartContest();
    K.Clock.Advance(20000); // the share tick and its replies

    // The cloud evaluator scored the passage with the recording time as its limit.
    ASSERT_EQ(K.Engine_->Calls.size(), 1);
    EXPECT_EQ(K.Engine_->Calls[0], QStringLiteral("Cloud %1|%2|%3")
                                       .arg(int(stPred))
                                       .arg(ContestCloudText(QStringLiteral("Spring comes quietly. Birds sing!")))
                                       .arg(ContestRecordSeconds(QStringLiteral("Spring comes quietly. Birds sing!"))));
    EXPECT_EQ(K.Sound->StoppedAt, 3000);
    EXPECT_TRUE(K.Panels.contains(cpScore));
    EXPECT_EQ(K.TotalText, "88");
    EXPECT_EQ(K.Back, "ScoreBackGold");
    // Points, coins and rank from reply 48, joined in that order.
    EXPECT_EQ(K.Taken, "12|3|1|max");

    // The score file and the recording existed when request 47 went out.
    const QString Cnts = ContestScoreFileName(Uid, RaceId, Guid);
    // The recording carries 0 in its name until the server has given the attempt an id; reply 48
    // then leads to the final name checked below.
    const QString Mp3 = ContestRecordingFileName(Uid, 0, Guid);
    EXPECT_EQ(CopiesWhenSent, (QStringList{Mp3, Cnts}));
    ASSERT_EQ(K.SentWith(47).size(), 1);
    EXPECT_EQ(K.SentWith(47)[0].value("score").toDouble(), 88);

    // Shared at once under its final name, then told to the server.
    const QString Final = ContestRecordingFileName(Uid, 6000000001LL, Guid);
    ASSERT_EQ(K.SentWith(11).size(), 1);
    EXPECT_EQ(K.SentWith(11)[0].value("key").toString(), ContestVoiceKey(Uid, Final));
    ASSERT_EQ(K.Uploads.size(), 1);
    EXPECT_TRUE(K.Uploads[0].startsWith(K.Path("Fail/Contest/") + Final));
    ASSERT_EQ(K.SentWith(1109).size(), 1);
    EXPECT_EQ(K.SentWith(1109)[0].value("racescoreId").toInteger(), 6000000001LL);
    // Spelled out by hand, so the form of the path sent to the server is fixed here independently
    // of the helper functions.
    EXPECT_EQ(K.SentWith(1109)[0].value("uuid").toString(), QStringLiteral("raceVoice/%1/%2").arg(Uid).arg(Final));
    EXPECT_TRUE(K.Asked.isEmpty());
    EXPECT_EQ(K.Shown, QStringList{"上传成功"});
    // Everything delivered: nothing is left for the re-send.
    EXPECT_TRUE(K.FailFiles().isEmpty());
    EXPECT_EQ(K.State.WorkState, 2);
    EXPECT_EQ(K.State.curWorkState, "sendscore");
}

TEST(ContestRun, TheDecisionAfterAnAcceptedScore)
{
    const struct
    {
        double Overall;
        qint64 RaceScoreId;
        bool Offered;
        bool RecordingKept;
    } Cases[] = {
        {80, 41, true, true},     // not a new best, 80: offered for sharing
        {79.6, 42, false, false}, // 79.5: deleted about a second after reply 48
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Overall);
        TRunKit K;
        K.Engine_->Results << EngineResult(C.Overall);
        K.AcceptAll(0, C.RaceScoreId);
        K.FinishAt(2000);
        K.Run->StartContest();
        // Long enough for the deletion that follows reply 48 by about a second, so the files below
        // show the final decision.
        K.Clock.Advance(1500);
        EXPECT_EQ(K.SentWith(47).size(), 1);
        EXPECT_EQ(K.ShareEnabled, C.Offered);
        const QString Final = QStringLiteral("Fail/Contest/") + ContestRecordingFileName(Uid, C.RaceScoreId, Guid);
        EXPECT_EQ(QFileInfo::exists(K.Path(Final)), C.RecordingKept);
        EXPECT_EQ(K.FailFiles().size(), C.RecordingKept ? 1 : 0);
        EXPECT_TRUE(K.SentWith(11).isEmpty());
        // More time passes to show that neither the reply nor the timers cause another submission.
        K.Clock.Advance(10000);
        EXPECT_EQ(K.SentWith(47).size(), 1); // no loop
        EXPECT_EQ(K.State.WorkState, 2);
        if (C.Offered) {
            // "上传好声音" shares it.
            K.Run->SharedAudioClick();
            // The click waits for the upload address and the upload itself, so request 1109 has
            // already gone when it returns.
            EXPECT_EQ(K.SentWith(1109).size(), 1);
            EXPECT_TRUE(K.FailFiles().isEmpty());
        }
    }
}

TEST(ContestRun, AnAttemptTakenWithoutAnIdIsAskedForAgainThenShared)
{
    const QString ScoreFile = ContestScoreFileName(Uid, RaceId, Guid);
    const QString Waiting = ContestRecordingFileName(Uid, 0, Guid);
    struct
    {
        const char* Name;
        int IdAt; // the send of 47 whose reply names the attempt; 0: none does
    } Cases[] = {{"the third send brings the id", 3}, {"no id ever", 0}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRunKit K;
        K.Engine_->Results << EngineResult(92);
        K.AcceptAll(1, 88);
        const auto Accept = K.Server;
        // Counts the sends of 47, starting at 1. With IdAt 3 the first two replies carry no id and
        // the third does; with IdAt 0 the comparison never holds.
        int Sends = 0;
        QList<QStringList> FilesAtSend;
        K.Server = [&](int Code, const QJsonObject& R) {
            if (Code != 47) {
                Accept(Code, R);
                return;
            }
            FilesAtSend << K.FailFiles();
            // Taken each time; the id comes with the chosen send only.
            const qint64 Id = ++Sends == C.IdAt ? 88 : 0;
            K.Clock.At(K.Clock.Now + 300, [&K, Id] {
                QJsonObject Reply{{"apiCode", 48}, {"errorCode", 0}, {"isMax", 1}, {"rank", 1}, {"point", 12}, {"eMoneys", 3}};
                // The field is left out altogether when there is no id, instead of being sent as
                // 0.
                if (Id > 0)
                    Reply.insert("raceScoreId", Id);
                K.Run->ScoreTaken(Reply, QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact)));
            });
        };
        K.FinishAt(2000);
        K.Run->StartContest();
        K.Clock.Advance(30000);
        const QList<QJsonObject> Sent = K.SentWith(47);
        // The same attempt each time, its score file and recording kept while it has no id.
        ASSERT_EQ(Sent.size(), C.IdAt > 0 ? C.IdAt : 1 + TContestRun::MaxIdRequests);
        // Repeating the identical request marks it as the same attempt. Without an id the run
        // stops after the first send plus MaxIdRequests repeats.
        for (const QJsonObject& Again : Sent)
            EXPECT_EQ(Again, Sent.first());
        // Starts at the second send: these listings show that a reply without an id did not make
        // the run drop or rename either file.
        for (int I = 1; I < FilesAtSend.size(); ++I)
            EXPECT_EQ(FilesAtSend[I], (QStringList{Waiting, ScoreFile})) << I;
        EXPECT_TRUE(K.Asked.isEmpty());
        EXPECT_EQ(K.State.WorkState, 2);
        if (C.IdAt > 0) {
            // The new best is shared under its attempt: nothing is left behind.
            ASSERT_EQ(K.SentWith(1109).size(), 1);
            EXPECT_EQ(K.SentWith(1109).first().value("racescoreId").toInteger(), 88);
            EXPECT_TRUE(K.FailFiles().isEmpty()) << K.FailFiles().join(", ").toStdString();
        } else {
            // Still without an id: both wait for the home page's re-send.
            EXPECT_TRUE(K.SentWith(11).isEmpty());
            EXPECT_EQ(K.FailFiles(), (QStringList{Waiting, ScoreFile}));
        }
    }
}

TEST(ContestRun, ARefusedScoreAnsweredNoKeepsItsScoreFileOnTheWayHome)
{
    TRunKit K;
    K.Engine_->Results << EngineResult(70);
    K.Server = [&](int Code, const QJsonObject&) {
        if (Code == 47)
            K.Clock.At(K.Clock.Now + 200, [&] {
                K.Run->ScoreTaken(QJsonObject{{"apiCode", 48}, {"errorCode", 500}, {"errorText", "busy"}}, QString());
            });
    };
    // One no: the run must not send 47 again, but must keep what is needed to deliver the score
    // later.
    K.Answers << false;
    K.FinishAt(1000);
    K.Run->StartContest();
    EXPECT_EQ(K.Asked, QStringList{"上传比赛成绩失败，是否重新上传？"});
    EXPECT_EQ(K.State.WorkState, 2);
    EXPECT_EQ(K.FailFiles(), (QStringList{ContestRecordingFileName(Uid, 0, Guid), ContestScoreFileName(Uid, RaceId, Guid)}));

    // "返回竞赛场": only the recording of the non-best attempt goes.
    EXPECT_TRUE(K.Run->ReturnHomeClick());
    EXPECT_EQ(K.Panels.last(), cpHome);
    EXPECT_EQ(K.FailFiles(), QStringList{ContestScoreFileName(Uid, RaceId, Guid)});
    TContestScore Kept;
    // The file is read back to check that it still holds a usable score and its user, not just
    // that it exists.
    ASSERT_TRUE(ReadContestResultFile(K.Path("Fail/Contest/") + ContestScoreFileName(Uid, RaceId, Guid), &Kept));
    EXPECT_EQ(Kept.score, 70);
    EXPECT_EQ(Kept.uid, Uid);
}

TEST(ContestRun, NoReplyWithinEightSecondsAsksAndYesSendsTheSameRequestAgain)
{
    TRunKit K;
    K.Engine_->Results << EngineResult(60);
    int Sends = 0;
    K.Server = [&](int Code, const QJsonObject&) {
        // Only requests 47 are counted, because the first half of the condition stops other codes
        // before the increment.
        if (Code != 47 || ++Sends == 1)
            return; // the first one is lost
        K.Clock.At(K.Clock.Now + 100, [&] {
            K.Run->ScoreTaken(QJsonObject{{"apiCode", 48}, {"errorCode", 0}, {"raceScoreId", 9}, {"isMax", 0}}, "{}");
        });
    };
    K.Answers << true;
    K.FinishAt(1000);
    K.Run->StartContest();
    ASSERT_EQ(K.SentWith(47).size(), 2);
    // The last two messages are compared as text, which also shows that nothing else was sent
    // after the repeat.
    EXPECT_EQ(K.Sent[K.Sent.size() - 1], K.Sent[K.Sent.size() - 2]);
    EXPECT_EQ(K.Asked.size(), 1);
    // Taken: the score file is gone; below 80 the recording follows a second later.
    K.Clock.Advance(1500);
    EXPECT_TRUE(K.FailFiles().isEmpty());
}

TEST(ContestRun, AnEmptyResultAsksAndNoWritesNothingWhileYesRecordsAgain)
{
    {
        // Each half has its own block, so the first kit restores the global settings before the
        // second one changes them.
        TRunKit K;
        K.Engine_->Results << QString();
        K.FinishAt(1000);
        K.Run->StartContest();
        EXPECT_EQ(K.Asked, QStringList{"评分失败，是否再来一次？"});
        // The score panel is the only one shown, although no total is written to it.
        EXPECT_EQ(K.Panels, QList<TContestPanel>{cpScore});
        EXPECT_TRUE(K.TotalText.isEmpty());
        EXPECT_TRUE(K.Sent.isEmpty());
        EXPECT_TRUE(K.FailFiles().isEmpty());
        EXPECT_EQ(K.State.WorkState, 2);
    }
    {
        TRunKit K;
        // The first recording gets the empty result and the second one 77.
        K.Engine_->Results << QString() << EngineResult(77);
        K.AcceptAll(0, 5);
        K.Answers << true;
        K.FinishAt(1000);
        // Both times are absolute: the click at 1000 ends the first recording, and the one at 3000
        // falls within the second.
        K.FinishAt(3000);
        K.Run->StartContest();
        EXPECT_EQ(K.Sound->Recordings, 2);
        EXPECT_EQ(K.SentWith(47).size(), 1);
        EXPECT_EQ(K.TotalText, "77");
    }
}

TEST(ContestRun, TheCountdownEndsTheRecordingAndTheBridgeGetsItsOwnText)
{
    TRunKit K(1);
    // Replaces the kit's default contest with a passage that has dots and a line mark, so the
    // bridge's text differs visibly from the original. No finish click is scheduled, which leaves
    // the countdown to end the recording.
    K.Run->SetContest([] {
        TRaceDetailInfo C;
        C.RaceID = RaceId;
        C.Content = QStringLiteral("Well... we try.\\r\\nAgain!");
        return C;
    }());
    K.Engine_->Results << EngineResult(50);
    K.AcceptAll(0, 3);
    K.Run->StartContest();
    // Five words are counted, since the letters r and n of the mark begin words: 5 × 0.6 = 3, plus
    // 5 is 8. Without the mark there would be four words, 2.4 rounded to 2, and a time of 7.
    const int T = ContestRecordSeconds(QStringLiteral("Well... we try.\\r\\nAgain!"));
    // The passage's line marks count as they stand (their letters begin words).
    EXPECT_EQ(T, 8);
    ASSERT_EQ(K.Engine_->Calls.size(), 1);
    EXPECT_EQ(K.Engine_->Calls[0], QStringLiteral("Excute %1|Well  we try.Again!|8").arg(int(stPred)));
    // Stopped on the tick that shows 0: T + 1 seconds after the start.
    EXPECT_EQ(K.Sound->StoppedAt, (T + 1) * 1000);
    ASSERT_GE(K.Views.size(), T);
    EXPECT_EQ(K.Views[0].Number, "8");
    EXPECT_FALSE(K.Views.last().Visible);
}

TEST(ContestRun, ACloseDuringTheRecordingEndsTheRunWithoutAScore)
{
    TRunKit K;
    K.Engine_->Results << EngineResult(90);
    // Fires inside the engine's wait. The close is armed before the recording is stopped, so by
    // the time the engine returns its result the run can see that it is leaving and drops it.
    K.Clock.At(2000, [&] {
        ASSERT_EQ(K.State.Ask(true), TContestExit::TAsk::Armed);
        K.Sound->StopRecord();
    });
    K.Run->StartContest();
    EXPECT_TRUE(K.Sent.isEmpty());
    EXPECT_FALSE(K.Panels.contains(cpScore));
    EXPECT_TRUE(K.FailFiles().isEmpty());
    EXPECT_EQ(K.State.WorkState, 2);
    // The armed close outlasts the run: it is picked up by a Tick after StartContest has returned.
    EXPECT_EQ(K.State.Tick(), std::optional<int>(10004));
}

TEST(ContestRun, AFailedUploadAsksAndNoLeavesTheRecordingForLater)
{
    TRunKit K;
    K.Engine_->Results << EngineResult(95);
    K.AcceptAll(1, 77);
    // The server still hands out an address; only the upload itself fails.
    K.UploadWorks = false;
    K.Answers << true << false; // try again once, then give up
    K.FinishAt(1000);
    K.Run->StartContest();
    K.Clock.Advance(20000);
    EXPECT_EQ(K.Asked, (QStringList{"上传失败，是否重新上传？", "上传失败，是否重新上传？"}));
    EXPECT_EQ(K.Uploads.size(), 2);
    EXPECT_TRUE(K.SentWith(1109).isEmpty());
    // The file already has its final name with the id 77, so the rename does not depend on the
    // upload's success.
    EXPECT_EQ(K.FailFiles(), QStringList{ContestRecordingFileName(Uid, 77, Guid)});
    EXPECT_EQ(K.State.WorkState, 2);
    // Leaving keeps a new best's recording.
    K.Run->AgainClick();
    EXPECT_EQ(K.Welcomes, 1);
    EXPECT_EQ(K.FailFiles(), QStringList{ContestRecordingFileName(Uid, 77, Guid)});
    // So does an attempt after it that gives no score, when it is left.
    K.Engine_->Results << QString();
    K.Answers << false;
    // The clock has moved far beyond 1000 by now, so the click is set relative to it.
    K.FinishAt(K.Clock.Now + 1000);
    K.Run->StartContest();
    EXPECT_TRUE(K.Run->ReturnHomeClick());
    EXPECT_TRUE(K.State.Ask(true) == TContestExit::TAsk::Armed);
    // The second attempt uses the same Guid but never got an id, so what is checked is that
    // leaving it does not clean up the earlier attempt's file.
    EXPECT_EQ(K.FailFiles(), QStringList{ContestRecordingFileName(Uid, 77, Guid)});
}

// A microphone that will not start, or that stops in the middle: no engine result is
// scored, nothing is sent or kept, "评分失败" is not asked, and the run goes back to the
// contest's page, from which it starts again or is left.
TEST(ContestRun, AFailingMicrophoneEndsTheAttemptWithoutAScore)
{
    for (const bool Refused : {true, false}) {
        SCOPED_TRACE(Refused ? "refused" : "lost");
        TRunKit K;
        // The server would accept a score, so an empty list of requests can only come from the run
        // itself.
        K.AcceptAll(1, 77);
        // A good result is ready on purpose: a run that ignored the fault would submit 80 and fail
        // the checks below.
        K.Engine_->Results = {EngineResult(80)};
        K.Sound->RefuseStart = Refused;
        // The device stops after 1.5 s, well within the recording time.
        K.Sound->LoseAfterMs = Refused ? -1 : 1500;
        K.Run->StartContest();
        EXPECT_TRUE(K.SentWith(47).isEmpty()) << "no score submitted";
        EXPECT_TRUE(K.Asked.isEmpty());
        EXPECT_TRUE(K.FailFiles().isEmpty());
        EXPECT_TRUE(K.TotalText.isEmpty()) << "no score shown";
        ASSERT_FALSE(K.Panels.isEmpty());
        EXPECT_EQ(K.Panels.last(), cpRaceWelcome);
        EXPECT_FALSE(K.Run->Recording());
        EXPECT_EQ(K.State.WorkState, 2);
        // The default passage has five words, so its time is 8 s and the countdown would stop it
        // at 9 s. An end before 3 s can therefore only come from the device stopping at 1.5 s.
        if (Refused)
            EXPECT_TRUE(K.Engine_->Calls.isEmpty()) << "nothing to score";
        else
            EXPECT_LT(K.Clock.Now, 3000) << "ended where the device stopped, not by the countdown";
    }
}
