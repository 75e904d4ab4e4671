#pragma once
// The re-send run and the re-judging headless: a fake clock whose time moves only when a
// test runs it (an 8 s wait costs nothing), a scripted server that answers what the run
// sends after a few fake milliseconds (or not at all), a grade engine with scripted
// results that records how it was called (the cloud evaluator's and the bridge's ways),
// answer packages served from memory, the message service's questions answered from a
// script, and uploads that record what they posted. The program folder is a private one.
//
//   TResendKit kit;                              // Fail/ under a temporary program folder
//   kit.Write("Study/30001-240315093012-7.stypt", ...);
//   kit.Server = [](const QJsonObject& R) -> std::optional<QJsonObject> { ... };
//   kit.Run().RepairUpload();
//   kit.RunClock();                              // until nothing waits any more
//   kit.SentCodes(), kit.Asked, kit.Uploads, kit.Exists("Study/...") ...

#include "AgainJudgeUnit.h"
#include "AppPath.h"
#include "AudioEngine.h"
#include "HomeProtocol.h"
#include "HomeResend.h"
#include "HomeState.h"
#include "InterfaceArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// ---- time ---------------------------------------------------------------------------------

class TFakeHomeClock : public IHomeClock
{
public:
    quint64 After(unsigned Ms, std::function<void()> Tick) override
    {
        const quint64 id = ++FNext;
        FTimers[id] = {FNow + Ms, id, std::move(Tick)};
        return id;
    }
    void Cancel(quint64 Id) override { FTimers.erase(Id); }

    qint64 Now() const { return FNow; }
    bool Idle() const { return FTimers.empty(); }
    // Runs the timers due by Now + Ms in time order (those they start too), then sets
    // the time to Now + Ms.
    void Advance(qint64 Ms)
    {
        const qint64 end = FNow + Ms;
        while (RunNext(end)) {
        }
        FNow = end;
    }
    // Runs every timer until none is left (bounded: a run that never settles fails).
    void RunUntilIdle(qint64 LimitMs = 10 * 60 * 1000)
    {
        const qint64 limit = FNow + LimitMs;
        while (!FTimers.empty() && FNow <= limit)
            RunNext(limit);
        EXPECT_TRUE(FTimers.empty()) << "timers still waiting after " << LimitMs << " ms";
    }

private:
    struct TTimer
    {
        qint64 At = 0;
        quint64 Id = 0;
        std::function<void()> Tick;
    };
    bool RunNext(qint64 End)
    {
        auto next = FTimers.end();
        for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
            if (next == FTimers.end() || it->second.At < next->second.At)
                next = it;
        if (next == FTimers.end() || next->second.At > End)
            return false;
        FNow = std::max(FNow, next->second.At);
        const std::function<void()> tick = std::move(next->second.Tick);
        FTimers.erase(next);
        tick();
        return true;
    }

    qint64 FNow = 0;
    quint64 FNext = 0;
    std::map<quint64, TTimer> FTimers; // by id: the order they were started in
};

// ---- the grade engine -----------------------------------------------------------------------

class TRejudgeEngine : public IAudioEngine, public IFileEvaluator
{
public:
    // Each evaluation takes the next result; none left: an empty one.
    QStringList Results;
    // Every call: "<call> <score type> <content> | <keywords or file>".
    QStringList Calls;
    QList<QJsonObject> TempParameters; // the temporary parameter at each cloud call
    // Runs inside each evaluation (a test closes the frame, or the host stops, there).
    std::function<void(int Call)> During;
    int Evaluations = 0;
    bool Ready = true;
    // Every call is refused as while another evaluation runs: nothing happens, and the
    // last result stays in GetScore.
    bool Refuse = false;
    QStringList Outside; // what the outside-operation callback was told

    QString GetScore() override { return FLast; }
    void InitializeEngine() override {}
    bool FinalizeEngine() override { return true; }
    bool GetReady() override { return Ready; }
    ISoundEnginePtr GetSndEngine() override { return {}; }
    void SetSndEngine(const ISoundEnginePtr&) override {}
    QWidget* GetParentForm() override { return nullptr; }
    void SetParentForm(QWidget*) override {}
    QJsonObject GetTempParameter() override { return FTemp; }
    void SetTempParameter(const QJsonObject& P) override { FTemp = P; }
    TGetStrProc GetDoJob() override { return {}; }
    void SetDoJob(const TGetStrProc&) override {}
    QProgressBar* GetProgressBarOutside() override { return nullptr; }
    void SetProgressBarOutside(QProgressBar*) override {}
    qint64 GetWorkCount() override { return 0; }
    TNotifyEvent GetOnWorkEnd() override { return {}; }
    void SetOnWorkEnd(const TNotifyEvent&) override {}
    TGetStrProc GetOnProgressValueChange() override { return FChange; }
    void SetOnProgressValueChange(const TGetStrProc& P) override { FChange = P; }
    TGetStrProc GetOnProgressValueMax() override { return FMax; }
    void SetOnProgressValueMax(const TGetStrProc& P) override { FMax = P; }
    TGetStrProc GetOnReceiveOutsideOperate() override
    {
        return [this](const QString& Text) { Outside << Text; };
    }
    void SetOnReceiveOutsideOperate(const TGetStrProc&) override {}
    QString GetAccount() override { return {}; }
    void SetAccount(const QString&) override {}
    int Excute(TScoreType T, QString File, QString Content, int) override
    {
        if (Refuse)
            return -1;
        Evaluate(QStringLiteral("Excute %1 %2 | %3").arg(T).arg(Content, File), nullptr);
        return 0;
    }
    QString Excute_Second(TScoreType T, QString Content, QString Keywords, int, bool* Flag) override
    {
        if (Refuse)
            return {};
        return Evaluate(QStringLiteral("Excute_Second1 %1 %2 | %3").arg(T).arg(Content, Keywords), Flag);
    }
    QString Excute_Second(TScoreType T, QString Content, QString File, int, bool* Flag, bool* Grade) override
    {
        if (Refuse)
            return {};
        TempParameters << FTemp;
        // The cloud evaluator skips a call whose stop flag is set (unless grading).
        if (Flag && *Flag && !(Grade && *Grade)) {
            FLast.clear();
            return {};
        }
        FileOfLastCall = File;
        FileExisted = QFileInfo::exists(File);
        // Like the cloud evaluator, the call gives the evaluator's reply as it came; the
        // result made of it is GetScore's.
        const QString result =
            Evaluate(QStringLiteral("Excute_Second2 %1 %2 | %3").arg(T).arg(Content, QFileInfo(File).fileName()), Flag);
        return result.isEmpty() ? QString() : QStringLiteral(R"({"lines":[{"sample":"as it came"}]})");
    }
    QString EvaluateFile(TScoreType T, const QString& Content, const QString& Keywords, const QString& File) override
    {
        if (Refuse)
            return {};
        FileOfLastCall = File;
        FileExisted = QFileInfo::exists(File);
        return Evaluate(QStringLiteral("EvaluateFile %1 %2 | %3 | %4").arg(T).arg(Content, Keywords, QFileInfo(File).fileName()),
                        nullptr);
    }
    void StartExecute(TScoreType, QString) override {}
    void StartExecute(TScoreType, QString, QString, int) override {}
    void FeedExecute() override {}
    void FinishExecute() override {}

    QString FileOfLastCall;
    bool FileExisted = false;

private:
    QString Evaluate(const QString& Call, const bool* Flag)
    {
        Calls << Call;
        const int n = Evaluations++;
        if (FMax)
            FMax(QStringLiteral("100"));
        if (During)
            During(n);
        FLast = Results.isEmpty() ? QString() : Results.takeFirst();
        // A cancel during the evaluation: nothing judged.
        if (Flag && *Flag)
            FLast.clear();
        return FLast;
    }

    QString FLast;
    QJsonObject FTemp;
    TGetStrProc FChange, FMax;
};

// ---- answer packages from memory --------------------------------------------------------------

class TMemoryArchive : public IArchive
{
public:
    explicit TMemoryArchive(QMap<QString, QByteArray> Entries, QStringList* Extracted)
        : FEntries(std::move(Entries)), FExtracted(Extracted)
    {
    }
    void SetArchiveFile(const QString&) override {}
    void SetCompressLevel(int) override {}
    void SetPassword(const QString&) override {}
    bool AddDir(const QString&) override { return false; }
    bool AddFile(const QString&, bool) override { return false; }
    bool AddFileStream(const QString&, QIODevice*, bool) override { return false; }
    bool UpdateArchive() override { return false; }
    bool ExtractToFile(const QString&, const QString&) override { return false; }
    std::unique_ptr<QBuffer> ExtractFileToStream(const QString& Name) override
    {
        if (FExtracted)
            *FExtracted << Name;
        if (!FEntries.contains(Name))
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(FEntries.value(Name));
        buffer->open(QIODevice::ReadWrite);
        return buffer;
    }

private:
    QMap<QString, QByteArray> FEntries;
    QStringList* FExtracted;
};

// ---- the kit ------------------------------------------------------------------------------

struct TUpload
{
    QString Url;
    QList<QPair<QString, QString>> Fields;
    QString File;
    QString ContentType;
};

class TResendKit
{
public:
    static constexpr qint64 Me = Q_INT64_C(5000000001); // above 2^32
    static constexpr qint64 Other = 30002;

    // What the server answers a request: a reply (its "apiCode" added) after ReplyMs,
    // or nothing.
    using TServer = std::function<std::optional<QJsonObject>(const QJsonObject& Request)>;

    explicit TResendKit(int EngineKind = 2)
    {
        TAppPath::SetProgramFolder(FFolder.path());
        for (const char* kind : {"Study", "Exam", "Contest"})
            QDir().mkpath(Path(QStringLiteral("Fail/") + QLatin1String(kind)));
        Engine = std::make_shared<TRejudgeEngine>();
        Clock = std::make_shared<TFakeHomeClock>();
        FEngineKind = EngineKind;
        NewRun();
    }
    ~TResendKit()
    {
        FRun.reset();
        TAppPath::SetProgramFolder(QString());
    }

    // The run of the next home page: a new run over the same folder, user and fakes.
    void NewRun()
    {
        FRun.reset();
        Exit = THomeExit();
        Exit.UserArrived();
        FRun = std::make_unique<THomeResend>(Exit);
        const int EngineKind = FEngineKind;

        THomeResendPorts ports;
        ports.SendMsg = [this](const QString& Text) { Sent(Text); };
        ports.Ask = [this](const QString& Text) {
            Asked << Text;
            if (OnAsk)
                OnAsk(Text);
            return Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
        };
        ports.ShowMessage = [this](const QString& Text) { Shown << Text; };
        ports.SetMsgButtonText = [this](const QString& Text) { ButtonTexts << Text; };
        ports.Upload = [this](const QString& Url, const QList<QPair<QString, QString>>& Fields, const QString& File,
                              const QString& Type) {
            Uploads << TUpload{Url, Fields, File, Type};
            UploadedBytes << [&File] {
                QFile f(File);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            if (DuringUpload)
                DuringUpload();
            return UploadResults.isEmpty() ? true : UploadResults.takeFirst();
        };
        ports.Clock = Clock;
        ports.Uid = [] { return Me; };
        FRun->SetPorts(ports);

        THomeJudgePorts judge;
        judge.Engine = Engine;
        judge.EngineType = [EngineKind] { return EngineKind; };
        judge.Clock = Clock;
        judge.OpenPackage = [this](const QString& Package) -> IArchivePtr {
            Opened << QFileInfo(Package).fileName();
            return std::make_shared<TMemoryArchive>(Packages.value(QFileInfo(Package).fileName()), &Extracted);
        };
        judge.MakeFrame = [this] {
            ++FramesMade;
            auto* frame = new TAgainJudgeFrame;
            Frame = frame;
            return frame;
        };
        judge.DoJob = [this](const QString& Job) { Jobs << Job; };
        FRun->Judge().SetPorts(judge);
    }
    THomeResend& Run() { return *FRun; }

    // Every line the program logged so far.
    QString Log() const
    {
        QString text;
        const QDir dir(Path(QStringLiteral("Log")));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    QString Path(const QString& Relative) const { return FFolder.path() + QLatin1Char('/') + Relative; }
    void Write(const QString& Relative, const QByteArray& Bytes)
    {
        QDir().mkpath(QFileInfo(Path(Relative)).path());
        QFile f(Path(Relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    bool Exists(const QString& Relative) const { return QFileInfo::exists(Path(Relative)); }
    QStringList Files(const QString& Kind) const
    {
        return QDir(Path(QStringLiteral("Fail/") + Kind)).entryList(QDir::Files, QDir::Name);
    }
    // An answer package ",<base>.dat" as the run finds it (its entries served from memory).
    void AddPackage(const QString& Name, const QMap<QString, QByteArray>& Entries)
    {
        Write(QStringLiteral("Fail/Exam/") + Name, "7z stand-in");
        Packages.insert(Name, Entries);
    }

    // Runs the clock until nothing waits.
    void RunClock() { Clock->RunUntilIdle(); }

    QList<QJsonObject> Requests;
    QList<int> SentCodes() const
    {
        QList<int> codes;
        for (const QJsonObject& r : Requests)
            codes << r.value(QStringLiteral("apiCode")).toInt();
        return codes;
    }
    QList<QJsonObject> SentWith(int Code) const
    {
        QList<QJsonObject> list;
        for (const QJsonObject& r : Requests)
            if (r.value(QStringLiteral("apiCode")).toInt() == Code)
                list << r;
        return list;
    }
    QStringList SentTexts;

    THomeExit Exit;
    std::shared_ptr<TRejudgeEngine> Engine;
    std::shared_ptr<TFakeHomeClock> Clock;
    TServer Server; // none: nothing is answered
    int ReplyMs = 20;
    QStringList Asked, Shown, ButtonTexts, Jobs;
    QList<bool> Answers; // answers to the questions in turn; then DefaultAnswer
    bool DefaultAnswer = true;
    std::function<void(const QString&)> OnAsk;
    QList<TUpload> Uploads;
    QList<QByteArray> UploadedBytes;
    QList<bool> UploadResults; // in turn; then success
    std::function<void()> DuringUpload;
    QMap<QString, QMap<QString, QByteArray>> Packages;
    QStringList Opened, Extracted;
    int FramesMade = 0;
    QPointer<TAgainJudgeFrame> Frame;

    // The form of reply 12 the stand-in server gives for a key.
    static QJsonObject UploadForm(const QString& Key)
    {
        return QJsonObject{{"errorCode", 0},
                           {"key", Key},
                           {"uploadurl", "http://127.0.0.1:1/upload"},
                           {"fields", QJsonObject{{"key", Key}, {"signature", "s3cr3t"}, {"expires", 99}}}};
    }

private:
    void Sent(const QString& Text)
    {
        SentTexts << Text;
        const QJsonObject request = QJsonDocument::fromJson(Text.toUtf8()).object();
        EXPECT_FALSE(request.isEmpty()) << Text.toStdString();
        Requests << request;
        if (!Server)
            return;
        std::optional<QJsonObject> reply = Server(request);
        if (!reply)
            return;
        const int code = request.value(QStringLiteral("apiCode")).toInt() + 1;
        reply->insert(QStringLiteral("apiCode"), code);
        const QJsonObject answer = *reply;
        Clock->After(unsigned(ReplyMs), [this, code, answer] { Run().GetMsg(code, answer); });
    }

    QTemporaryDir FFolder;
    std::unique_ptr<THomeResend> FRun;
    int FEngineKind = 2;
};
