#pragma once
// The study module's test kit: a fake of every port of the study frame (StudyPorts.h), so
// each area of the module runs headless, on the core alone or on a frame shown offscreen.
//
//   TStudyKit kit;                        // a private program folder and every fake
//   auto frame = kit.MakeFrame();         // the frame with the fakes (or kit.MakeCore())
//   kit.Clock->At(1000, [&] { frame->GetMsg(R"({"apiCode":10005})"); });
//   ... a run waits in the kit's waiter: fake time passes at once, the events at their time
//   kit.Jobs.Count(10006), kit.Sent.Json(2127), kit.Msg->Shown, kit.Sound->Calls ...
//
// Time: the runs wait in a waiter on the kit's fake clock. Its time moves only while a run
// waits (Pass): each wait runs the event loop once and then jumps to the next event
// scheduled with At, or to the wait's end; so a 60-second recording takes no real time,
// and a test puts a reply, a click or a close request at the moment it wants. The frame's
// QTimers (Timer_Close and the like) run on real time.
//
// The fakes: a sound engine that records every call and whose blocking playback ends at
// StopSound (or after PlayMs); a scripted grade engine whose Excute and Excute_Second
// block in the waiter until the recording is stopped (StopRecord) or MinTime has passed,
// then give the scripted result; a message service with an answer per question text; a
// hint service; scripted file transfers; the send and job channels captured; the skin
// archive served from skin/; a login record (uid above 2^32) and a user record.

#include "FrameModule.h"
#include "SkinFolderArchive.h"
#include "StudyCore.h"
#include "StudyPorts.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class TStudyFrame;
class TLoginInfo;
class TUserInfo;

// ---- time ----------------------------------------------------------------------------------

class TFakeClock : public IStudyClock
{
public:
    explicit TFakeClock(QDateTime Start = QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12)));

    QDateTime Now() const override { return FStart.addMSecs(FElapsed); }
    qint64 Elapsed() const override { return FElapsed; }
    // Runs the event loop once, then moves time to the next scheduled event (running it)
    // or to the end of the wait, until the wait is over or *Stop is true.
    void Pass(unsigned Ms, const bool* Stop) override;

    // Runs Action when the clock reaches AtMs (from its start) during a wait.
    void At(qint64 AtMs, std::function<void()> Action);
    // The same, Ms from now.
    void After(qint64 Ms, std::function<void()> Action) { At(FElapsed + Ms, std::move(Action)); }
    // Moves time on (running the events it passes) without a wait.
    void Advance(qint64 Ms);
    // Sets the wall clock's reading now.
    void SetNow(const QDateTime& Now) { FStart = Now.addMSecs(-FElapsed); }
    // How many waits passed.
    int Waits() const { return FWaits; }

private:
    void RunDue();

    struct TEvent
    {
        qint64 At;
        std::function<void()> Action;
    };
    QDateTime FStart;
    qint64 FElapsed = 0;
    std::vector<TEvent> FEvents;
    int FWaits = 0;
};

// ---- the engines ---------------------------------------------------------------------------

class TFakeSoundEngine : public ISoundEngine
{
public:
    explicit TFakeSoundEngine(std::shared_ptr<TStudyWaiter> Waiter) : FWaiter(std::move(Waiter)) {}

    // Every call, in order: "StartRecord <file>", "StopRecord", "StopSound",
    // "PlaySound <file> <interrupt> <speed>", "PlayNetSound <url> <interrupt>", ...
    QStringList Calls;
    // How long a blocking playback lasts unless StopSound ends it.
    unsigned PlayMs = 1000;
    // When set, a playback that does not block ends by itself PlayMs later (during a wait)
    // and raises the end-of-playback handler, as the real engine does; StopSound ends it
    // first without raising it.
    bool EndEvents = false;
    // Copied to the recording's file when a recording stops; empty: a short silent WAV.
    QString RecordWav;
    // The device's faults, as the real engine meets them: every recording refused at its
    // start, or lost LoseRecordAfterMs into it (0: never), every playback of a file
    // refused. Each is told (in Told) with the real engine's text and kept as its fault.
    bool RefuseRecording = false;
    unsigned LoseRecordAfterMs = 0;
    bool RefusePlayback = false;
    QStringList Told;
    bool Recording() const { return !FRecordStopped; }
    // True while no recording runs: what the grade engine waits for.
    const bool* RecordStoppedFlag() const { return &FRecordStopped; }
    bool Playing() const { return FPlaying; }
    int Count(const QString& Call) const;

    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr& Msg) override { FMsg = Msg; }
    void SetSndStopProc(const TNotifyEvent& Proc) override;
    void SetisSelectCancelButton(bool Value) override { FCancel = Value; }
    bool GetisRecording() override { return Recording(); }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return FCancel; }
    bool GetMicrophoneInit() override { return true; }
    ICustomMessagePtr GetMyMsg() override { return FMsg; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return 0; }
    TNotifyEvent GetSndStopProc() override { return FStopProc; }
    double SoundLength(QString) override { return PlayMs / 1000.0; }
    double SoundLength(QBuffer*) override { return PlayMs / 1000.0; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override { Calls << QStringLiteral("EngineInit"); }
    void EngineFree() override { Calls << QStringLiteral("EngineFree"); }
    void PlayPause(QString filename) override { Calls << QStringLiteral("PlayPause ") + filename; }
    void PlayResume(QString filename) override { Calls << QStringLiteral("PlayResume ") + filename; }
    void PlaySound(QString filename, bool FromMemory) override;
    void PlaySound(QString filename, bool FromMemory, bool bloop) override;
    void PlaySound(QString filename, int Interrupt) override { PlaySound(filename, Interrupt, 0); }
    void PlaySound(QString filename, int Interrupt, int Speed) override;
    void PlaySound(double Ascore, bool Interrupt) override;
    void PlaySound(double Ascore, int itype, bool Interrupt) override;
    void PlaySpeed(QString filename, int speed) override;
    void PlayNetSound(QString url, bool Interrupt) override;
    void StopSound(QString filename) override;
    void StopSound() override;
    void StartRecord(QString filename) override;
    void StartRecord(QString filename, bool bCheckDevice) override;
    void StopRecord() override;
    TSoundFault GetPlayFault() override { return FPlayFault; }
    TSoundFault GetRecordFault() override { return FRecordFault; }

private:
    void Block(); // a blocking playback: until StopSound or PlayMs
    bool Refused(bool Recording);

    std::shared_ptr<TStudyWaiter> FWaiter;
    ICustomMessagePtr FMsg;
    TNotifyEvent FStopProc;
    QString FRecordFile;
    bool FRecordStopped = true;
    bool FPlaying = false;
    bool FPlayStopped = true;
    bool FCancel = false;
    unsigned FPlaySerial = 0;
    unsigned FRecordSerial = 0;
    TSoundFault FPlayFault;
    TSoundFault FRecordFault;
};

class TScriptedGradeEngine : public IAudioEngine
{
public:
    TScriptedGradeEngine(std::shared_ptr<TStudyWaiter> Waiter, std::shared_ptr<TFakeSoundEngine> Sound)
        : FWaiter(std::move(Waiter)), FSound(std::move(Sound))
    {
    }

    // The results of the next evaluations, in order; when none is left, Result.
    QStringList Results;
    QString Result;
    bool Ready = true;
    // "Excute <type> <content> <min time>", "Excute_Second <type> <content> <file> <min time>".
    QStringList Calls;

    QString GetScore() override { return FScore; }
    void InitializeEngine() override {}
    bool FinalizeEngine() override { return true; }
    bool GetReady() override { return Ready; }
    ISoundEnginePtr GetSndEngine() override { return FSound; }
    void SetSndEngine(const ISoundEnginePtr&) override {}
    QWidget* GetParentForm() override { return nullptr; }
    void SetParentForm(QWidget*) override {}
    QJsonObject GetTempParameter() override { return FTemp; }
    void SetTempParameter(const QJsonObject& Parameter) override { FTemp = Parameter; }
    TGetStrProc GetDoJob() override { return FDoJob; }
    void SetDoJob(const TGetStrProc& Proc) override { FDoJob = Proc; }
    QProgressBar* GetProgressBarOutside() override { return nullptr; }
    void SetProgressBarOutside(QProgressBar*) override {}
    qint64 GetWorkCount() override { return Calls.size(); }
    TNotifyEvent GetOnWorkEnd() override { return FWorkEnd; }
    void SetOnWorkEnd(const TNotifyEvent& Event) override { FWorkEnd = Event; }
    TGetStrProc GetOnProgressValueChange() override { return FChange; }
    void SetOnProgressValueChange(const TGetStrProc& Proc) override { FChange = Proc; }
    TGetStrProc GetOnProgressValueMax() override { return FMax; }
    void SetOnProgressValueMax(const TGetStrProc& Proc) override { FMax = Proc; }
    TGetStrProc GetOnReceiveOutsideOperate() override { return FOutside; }
    void SetOnReceiveOutsideOperate(const TGetStrProc& Proc) override { FOutside = Proc; }
    QString GetAccount() override { return FAccount; }
    void SetAccount(const QString& Account) override { FAccount = Account; }
    // Blocks until the recording stops or MinTime seconds have passed (then stops it),
    // and has the next scripted result. 0.
    int Excute(TScoreType AScoreType, QString AVedioName, QString AVedioContent, int MinTime) override;
    // The same; returns the result, or "" (and no result) when *flag was set by then.
    // Announces "engine start judge" through its job channel before judging.
    QString Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                          bool* flag) override;
    QString Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime, bool* flag,
                          bool* gradeFlag) override;
    void StartExecute(TScoreType, QString) override {}
    void StartExecute(TScoreType, QString, QString, int) override {}
    void FeedExecute() override {}
    void FinishExecute() override {}

private:
    void AwaitRecording(int MinTime);
    QString NextResult();

    std::shared_ptr<TStudyWaiter> FWaiter;
    std::shared_ptr<TFakeSoundEngine> FSound;
    QString FScore;
    QJsonObject FTemp;
    TGetStrProc FDoJob, FChange, FMax, FOutside;
    TNotifyEvent FWorkEnd;
    QString FAccount;
};

// ---- the dialogs ---------------------------------------------------------------------------

class TScriptedMessages : public ICustomMessage
{
public:
    // The answer to a question, by its text; questions not named get DefaultAnswer.
    QHash<QString, int> Answers;
    int DefaultAnswer = mrCancel;
    QStringList Shown; // ShowMessage, in order
    QStringList Asked; // MessageDialog, in order

    int MessageDialog(const QString& Msg, TMsgDlgButtons AButtons) override;
    void SetConfirmButtonText(const QString& Text) override { FConfirm = Text; }
    void SetCancelButtonText(const QString& Text) override { FCancel = Text; }
    void SetDoSomething(const TGetStrProc& Proc) override { FDoSomething = Proc; }
    void SetMsgButtonText(const QString& Text) override { FButton = Text; }
    void SetMsgTitle(const QString& Text) override { FTitle = Text; }
    void SetMsgDescription(const QString& Text) override { FDescription = Text; }
    QString GetConfirmButtonText() const override { return FConfirm; }
    QString GetCancelButtonText() const override { return FCancel; }
    QString GetMsgButtonText() const override { return FButton; }
    QString GetMsgTitle() const override { return FTitle; }
    QString GetMsgDescription() const override { return FDescription; }
    void ShowMessage(const QString& Msg) override;

private:
    QString FConfirm, FCancel, FButton, FTitle, FDescription;
    TGetStrProc FDoSomething;
};

class TFakeHint : public ICustomHint
{
public:
    QStringList Shown;
    int Hidden = 0;
    void ShowHint(QLabel*) override {}
    void ShowHint(QCheckBox*) override {}
    void ShowHint(const QString& Value, int) override { Shown << Value; }
    void Hide() override { ++Hidden; }
};

// ---- transfers -----------------------------------------------------------------------------

struct TTransferRecord
{
    QString Url;
    QString SaveFile;
    QString Description;
    QString UploadServer;
    QString UploadFile;
    QList<QPair<QString, QString>> Fields;
    bool Modal = false;
    bool Quiet = false;
};

class TFakeTransfers
{
public:
    // A download of Url writes Body to its save file and succeeds; an address not
    // scripted fails.
    void ScriptDownload(const QString& Url, const QByteArray& Body) { FBodies.insert(Url, Body); }
    bool UploadSucceeds = true;
    // Every transfer carried out, in order.
    QList<TTransferRecord> Done;

    TStudyTransferFactory Factory();

private:
    friend class TFakeTransfer;
    QHash<QString, QByteArray> FBodies;
};

// ---- the channels --------------------------------------------------------------------------

class TCapturedChannel
{
public:
    QStringList Texts;
    TGetStrProc Proc();
    // The texts that are JSON objects with this "apiCode", parsed.
    QList<QJsonObject> Json(int ApiCode) const;
    int Count(int ApiCode) const { return Json(ApiCode).size(); }
    QList<int> Codes() const;
    void Clear() { Texts.clear(); }
};

// ---- the kit -------------------------------------------------------------------------------

class TStudyKit
{
public:
    // A private program folder (TAppPath's, for the kit's lifetime) and every fake.
    TStudyKit();
    ~TStudyKit();
    TStudyKit(const TStudyKit&) = delete;
    TStudyKit& operator=(const TStudyKit&) = delete;

    // A place in the program folder.
    QString Path(const QString& Relative) const;
    // Names the package password in the program folder's settings.
    void UsePackagePassword(const QString& Password = QStringLiteral("pkg-test-7")) const;
    // Writes a package (7z with the settings' package password) holding data.json = Data
    // (none when Data is empty) and the given further entries.
    bool WritePackage(const QString& File, const QJsonObject& Data, const QHash<QString, QByteArray>& Entries = {}) const;
    // A book's data.json: Units units of Lessons lessons each, with ids FirstId + 11, ...
    // (unit u: FirstId*10 + u + 1; its lesson l: unit id * 10 + l + 1), "version" Version.
    static QJsonObject BookTree(int Units, int Lessons, const QString& Version, qint64 FirstId = 1201);
    // The lines of today's log in the program folder.
    QStringList LogLines() const;

    // Every fake as the host hands them to a module.
    TFrameServices Services() const;
    // The fakes into the ports of a core or a frame, the clock and transfers included.
    void Fill(TStudyPorts& Ports) const;
    // A core with the fakes: an area without the frame.
    std::unique_ptr<TStudyCore> MakeCore() const;
    // A frame with the fakes, given its services as the host gives them (the user record
    // too, unless WithUser is false).
    std::unique_ptr<TStudyFrame> MakeFrame(bool WithUser = true) const;

    std::shared_ptr<TFakeClock> Clock;
    std::shared_ptr<TStudyWaiter> Waiter;
    std::shared_ptr<TFakeSoundEngine> Sound;
    std::shared_ptr<TScriptedGradeEngine> Grade;
    std::shared_ptr<TScriptedMessages> Msg;
    std::shared_ptr<TFakeHint> Hint;
    std::shared_ptr<TSkinFolderArchive> Skin;
    std::shared_ptr<TFakeTransfers> Transfers;
    std::shared_ptr<TLoginInfo> Login;
    std::shared_ptr<TUserInfo> User;
    // What the module sent to the server and to the host.
    std::shared_ptr<TCapturedChannel> Sent;
    std::shared_ptr<TCapturedChannel> Jobs;

    // The login record's user id: above 2^32, so nothing may keep only 32 bits of it.
    static constexpr qint64 Uid = Q_INT64_C(5000000123);

private:
    QTemporaryDir FFolder;
    QString FPreviousFolder;
};
