#pragma once
// The exam frame's test kit: a fake of every port of the frame (ExamPorts.h), so its
// screens run headless on a frame made offscreen, and the module's later areas test on it
// too.
//
//   TExamFrameKit kit;                    // a private program folder and every fake
//   auto frame = kit.MakeFrame();         // the frame with the fakes, the user given
//   kit.Clock->After(300, [&] { frame->GetMsg(kit.PaperReply()); });
//   frame->... a handler that waits runs on the fake clock: time passes at once
//   kit.Sent->Json(1185), kit.Jobs->Count(10006), kit.Msg->Shown, kit.Sound->Calls ...
//
// Time: the frame's waits and ticks run on the kit's fake clock, whose time moves only
// while a wait passes: each wait runs the event loop once and jumps to the next event
// scheduled with At/After, to the next tick of a running ticker (the countdown), or to
// the wait's end; a test puts a reply, a click or a close request at the moment it wants.
// The frame's other QTimers run on real time.

#include "AudioEngine.h"
#include "BaseHint.h"
#include "BaseMessage.h"
#include "ExamTransferPorts.h"
#include "FrameModule.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class TExamFrame;
class TLoginInfo;
class TUserInfo;

// ---- time ----------------------------------------------------------------------------------

class TFakeExamClock : public IExamClock
{
public:
    void Pass(unsigned Ms, const bool* Stop) override { PassAny(Ms, Stop, nullptr, nullptr); }
    void PassAny(unsigned Ms, const bool* A, const bool* B, const bool* C) override;
    std::unique_ptr<IExamTicker> MakeTicker(QObject* Owner, const QString& Name, int IntervalMs,
                                            std::function<void()> OnTick) override;
    // Runs Action when the clock reaches AtMs during a wait.
    void At(qint64 AtMs, std::function<void()> Action);
    void After(qint64 Ms, std::function<void()> Action) { At(FElapsed + Ms, std::move(Action)); }
    qint64 Elapsed() const { return FElapsed; }
    int Waits() const { return FWaits; }
    // The ticks of the ticker named Name so far.
    int Ticks(const QString& Name) const;
    // Whether a ticker of that name runs.
    bool TickerActive(const QString& Name) const;
    // A test whose waits run longer than this on the fake clock stops the program
    // (nothing in it ends a wait): it never hangs.
    qint64 LimitMs = 6 * 3600 * 1000;

    struct TTickerState
    {
        QString Name;
        int Interval = 1000;
        std::function<void()> OnTick;
        bool Active = false;
        bool Alive = true;
        qint64 Next = 0;
        int Ticks = 0;
    };

private:
    void RunDue();
    void SetElapsed(qint64 Ms);
    struct TEvent
    {
        qint64 At;
        std::function<void()> Action;
    };
    qint64 FElapsed = 0;
    std::shared_ptr<qint64> FNow = std::make_shared<qint64>(0);
    std::vector<TEvent> FEvents;
    std::vector<std::shared_ptr<TTickerState>> FTickers;
    int FWaits = 0;
};

// ---- the engines ---------------------------------------------------------------------------

// Records every call ("StopSound", "StopRecord", "SetSndStopProc none", ...).
class TRecordingSound : public ISoundEngine
{
public:
    QStringList Calls;
    TNotifyEvent StopProc;
    bool CancelChosen = true;

    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent& Proc) override
    {
        StopProc = Proc;
        Calls << (Proc ? QStringLiteral("SetSndStopProc set") : QStringLiteral("SetSndStopProc none"));
    }
    void SetisSelectCancelButton(bool Value) override
    {
        CancelChosen = Value;
        Calls << QStringLiteral("SetisSelectCancelButton %1").arg(Value ? 1 : 0);
    }
    bool GetisRecording() override { return false; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return CancelChosen; }
    bool GetMicrophoneInit() override { return true; }
    ICustomMessagePtr GetMyMsg() override { return {}; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return 0; }
    TNotifyEvent GetSndStopProc() override { return StopProc; }
    double SoundLength(QString) override { return 1; }
    double SoundLength(QBuffer*) override { return 1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    void PlaySound(QString f, bool) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(QString f, bool, bool) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(QString f, int) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(QString f, int, int) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString) override { Calls << QStringLiteral("StopSound"); }
    void StopSound() override { Calls << QStringLiteral("StopSound"); }
    void StartRecord(QString f) override { Calls << QStringLiteral("StartRecord ") + f; }
    void StartRecord(QString f, bool) override { Calls << QStringLiteral("StartRecord ") + f; }
    void StopRecord() override { Calls << QStringLiteral("StopRecord"); }
};

// ---- the dialogs ---------------------------------------------------------------------------

class TScriptedExamMessages : public ICustomMessage
{
public:
    int Answer = mrYes;
    // The answers of the next questions, in order; Answer once they are used up.
    QList<int> Answers;
    QStringList Shown; // ShowMessage, in order
    QStringList Asked; // MessageDialog, in order
    QString Title = QStringLiteral("title");
    QString Confirm, Cancel;

    int MessageDialog(const QString& Msg, TMsgDlgButtons) override
    {
        Asked << Msg;
        return Answers.isEmpty() ? Answer : Answers.takeFirst();
    }
    void SetConfirmButtonText(const QString& Text) override { Confirm = Text; }
    void SetCancelButtonText(const QString& Text) override { Cancel = Text; }
    void SetDoSomething(const TGetStrProc&) override {}
    void SetMsgButtonText(const QString&) override {}
    void SetMsgTitle(const QString& Text) override { Title = Text; }
    void SetMsgDescription(const QString&) override {}
    QString GetConfirmButtonText() const override { return Confirm; }
    QString GetCancelButtonText() const override { return Cancel; }
    QString GetMsgButtonText() const override { return {}; }
    QString GetMsgTitle() const override { return Title; }
    QString GetMsgDescription() const override { return {}; }
    void ShowMessage(const QString& Msg) override { Shown << Msg; }
};

class TFakeExamHint : public ICustomHint
{
public:
    QStringList Shown;
    QList<int> Seconds;
    int Hidden = 0;
    void ShowHint(QLabel*) override {}
    void ShowHint(QCheckBox*) override {}
    void ShowHint(const QString& Value, int ShowingSecond) override
    {
        Shown << Value;
        Seconds << ShowingSecond;
    }
    void Hide() override { ++Hidden; }
};

// ---- transfers -----------------------------------------------------------------------------

// Scripted transfer forms: a download of a served address writes its bytes to the save
// file; any other address fails. An upload is noted and answered with UploadAnswer.
class TFakeExamTransfers
{
public:
    QMap<QString, QByteArray> Served;
    QStringList Downloads; // "url -> save file", in order
    QStringList Uploads;   // "url <- file name", in order
    QStringList Fields;    // "name=value" of the uploads' form fields, in order
    bool UploadAnswer = true; // the storage answers 204
    // Runs while a download is under way (as the modal form's event loop would run it).
    std::function<void()> During;
    TExamTransferFactory Factory();
};

// ---- the channels --------------------------------------------------------------------------

class TExamChannel
{
public:
    QStringList Texts;
    TGetStrProc Proc();
    // The texts that are JSON objects with this "apiCode", parsed.
    QList<QJsonObject> Json(int ApiCode) const;
    int Count(int ApiCode) const { return Json(ApiCode).size(); }
    QList<int> Codes() const;
    void Clear() { Texts.clear(); }
    // Called with each text after it was recorded (a test answers a request at once).
    std::function<void(const QString&)> OnText;
};

// ---- the kit -------------------------------------------------------------------------------

class TExamFrameKit
{
public:
    TExamFrameKit();
    ~TExamFrameKit();
    TExamFrameKit(const TExamFrameKit&) = delete;
    TExamFrameKit& operator=(const TExamFrameKit&) = delete;

    // A place in the program folder.
    QString Path(const QString& Relative) const;
    // What was logged in the program folder.
    QString Log() const;

    TFrameServices Services() const;
    // A frame with the fakes in its ports and its services given as the host gives them
    // (the user record too, unless WithUser is false); shown offscreen at its design size.
    std::unique_ptr<TExamFrame> MakeFrame(bool WithUser = true) const;

    std::shared_ptr<TFakeExamClock> Clock;
    std::shared_ptr<TRecordingSound> Sound;
    std::shared_ptr<TFakeEngine> Grade;
    std::shared_ptr<TScriptedExamMessages> Msg;
    std::shared_ptr<TFakeExamHint> Hint;
    std::shared_ptr<TSkinFolderArchive> Skin;
    std::shared_ptr<TFakeExamTransfers> Transfers;
    std::shared_ptr<TLoginInfo> Login;
    std::shared_ptr<TUserInfo> User;
    std::shared_ptr<TExamChannel> Sent;
    std::shared_ptr<TExamChannel> Jobs;

    // The user's id: above 2^32, so nothing may keep only 32 bits of it.
    static constexpr qint64 Uid = Q_INT64_C(5000000123);
    static constexpr qint64 AreaId = 110105;
    static constexpr qint64 SchoolId = 1001;

private:
    QTemporaryDir FFolder;
};

// ---- replies -------------------------------------------------------------------------------

// A list entry of reply 1186.
struct TListEntry
{
    qint64 ExamId = 0;
    QString Title;
    QString ExamType = QStringLiteral("S");
    int IsOral = 1;
    int IsNetExam = 0;
    QList<qint64> Papers = {900};
    qint64 HearPaperId = 0;
};
QString ExamListReply(const QList<TListEntry>& Simulateds, const QList<TListEntry>& Officials);
// A spoken paper reply 2080 with the given items' titles (one read-aloud part each) and
// package.
QString SpokenPaperReply(const QStringList& Titles, const QString& PaperFile, const QString& Md5);
// A listening paper reply 2148 with parts "serialNo" + "content" and their voices.
QString ListenPaperReply(const QList<QPair<QString, QString>>& Parts, const QStringList& Voices);
// A score sheet reply 2086 with Rows rows from the given one on (numbered titles).
QString ScoreReply(int Total, int Rows, int First = 1);
