#pragma once
// Fakes of the shared services for tests.

#include "AudioEngine.h"
#include "BaseHint.h"
#include "BaseMessage.h"
#include "SoundEngine.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringList>

#include <atomic>
#include <functional>

class TFakeMessages : public ICustomMessage
{
public:
    // Questions are recorded and answered with Answer: the confirm button unless a test
    // sets a button, or a function of the question.
    int MessageDialog(const QString& msg, TMsgDlgButtons) override
    {
        Asked << msg;
        return Answer(msg);
    }
    void SetConfirmButtonText(const QString&) override {}
    void SetCancelButtonText(const QString&) override {}
    void SetDoSomething(const TGetStrProc&) override {}
    void SetMsgButtonText(const QString&) override {}
    void SetMsgTitle(const QString&) override {}
    void SetMsgDescription(const QString&) override {}
    QString GetConfirmButtonText() const override { return {}; }
    QString GetCancelButtonText() const override { return {}; }
    QString GetMsgButtonText() const override { return {}; }
    QString GetMsgTitle() const override { return {}; }
    QString GetMsgDescription() const override { return {}; }
    void ShowMessage(const QString& msg) override { Shown << msg; }
    QStringList Shown;
    QStringList Asked;
    struct TAnswer
    {
        std::function<int(const QString&)> Choose;
        TAnswer& operator=(int Button)
        {
            Choose = [Button](const QString&) { return Button; };
            return *this;
        }
        TAnswer& operator=(std::function<int(const QString&)> F)
        {
            Choose = std::move(F);
            return *this;
        }
        int operator()(const QString& Question) const { return Choose ? Choose(Question) : mrYes; }
        // Whether a test set a rule (otherwise every question is answered yes).
        explicit operator bool() const { return bool(Choose); }
    } Answer;
};

// A grade engine that records how it was set up and whether it was started.
class TFakeEngine : public IAudioEngine
{
public:
    QString GetScore() override { return {}; }
    void InitializeEngine() override { Initialized = true; }
    bool FinalizeEngine() override { return true; }
    bool GetReady() override { return Ready; }
    ISoundEnginePtr GetSndEngine() override { return {}; }
    void SetSndEngine(const ISoundEnginePtr&) override {}
    QWidget* GetParentForm() override { return nullptr; }
    void SetParentForm(QWidget*) override {}
    QJsonObject GetTempParameter() override { return {}; }
    void SetTempParameter(const QJsonObject&) override {}
    TGetStrProc GetDoJob() override { return {}; }
    void SetDoJob(const TGetStrProc&) override {}
    QProgressBar* GetProgressBarOutside() override { return nullptr; }
    void SetProgressBarOutside(QProgressBar*) override {}
    qint64 GetWorkCount() override { return 0; }
    TNotifyEvent GetOnWorkEnd() override { return {}; }
    void SetOnWorkEnd(const TNotifyEvent&) override {}
    TGetStrProc GetOnProgressValueChange() override { return {}; }
    void SetOnProgressValueChange(const TGetStrProc&) override {}
    TGetStrProc GetOnProgressValueMax() override { return {}; }
    void SetOnProgressValueMax(const TGetStrProc&) override {}
    TGetStrProc GetOnReceiveOutsideOperate() override { return {}; }
    void SetOnReceiveOutsideOperate(const TGetStrProc&) override {}
    QString GetAccount() override { return Account; }
    void SetAccount(const QString& a) override { Account = a; }
    int Excute(TScoreType, QString, QString, int) override { return 0; }
    QString Excute_Second(TScoreType, QString, QString, int, bool*) override { return {}; }
    QString Excute_Second(TScoreType, QString, QString, int, bool*, bool*) override { return {}; }
    void StartExecute(TScoreType, QString) override {}
    void StartExecute(TScoreType, QString, QString, int) override {}
    void FeedExecute() override {}
    void FinishExecute() override {}
    std::atomic<bool> Initialized{false};
    bool Ready = false;
    QString Account;
};



// A hint bubble that records what it was asked: Calls ("show <text>", "hide"), and the
// texts shown for a time ("<text>|<seconds>") with the count of hides.
class TFakeHint : public ICustomHint
{
public:
    void ShowHint(QLabel* Label) override { Calls << QStringLiteral("show ") + Label->text(); }
    void ShowHint(QCheckBox* Box) override { Calls << QStringLiteral("show ") + Box->text(); }
    void ShowHint(const QString& Value, int Seconds) override
    {
        Calls << QStringLiteral("show ") + Value;
        Shown << QStringLiteral("%1|%2").arg(Value).arg(Seconds);
    }
    void Hide() override
    {
        Calls << QStringLiteral("hide");
        ++Hidden;
    }
    QStringList Calls;
    QStringList Shown;
    int Hidden = 0;
};

// A sound engine without sound. It keeps the end-of-playback handler a screen sets (a
// test calls StopProc as the sound library's thread would) and records in Calls:
// "SetSndStopProc set" / "SetSndStopProc none", "PlaySound <file>", "StopSound <file>",
// "StopSound", "StartRecord <file>", "StopRecord"; files played from memory (the skin
// archive) are also listed in FromMemory.
class TFakeSound : public ISoundEngine
{
public:
    QStringList Calls;
    QStringList FromMemory;
    TNotifyEvent StopProc;

    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent& Proc) override
    {
        StopProc = Proc;
        Calls << (Proc ? QStringLiteral("SetSndStopProc set") : QStringLiteral("SetSndStopProc none"));
    }
    void SetisSelectCancelButton(bool) override {}
    bool GetisRecording() override { return false; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return false; }
    bool GetMicrophoneInit() override { return false; }
    ICustomMessagePtr GetMyMsg() override { return nullptr; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return -1; }
    TNotifyEvent GetSndStopProc() override { return StopProc; }
    double SoundLength(QString) override { return -1; }
    double SoundLength(QBuffer*) override { return -1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    void PlaySound(QString f, bool Memory) override { Played(f, Memory); }
    void PlaySound(QString f, bool Memory, bool) override { Played(f, Memory); }
    void PlaySound(QString f, int) override { Played(f, false); }
    void PlaySound(QString f, int, int) override { Played(f, false); }
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString f) override { Calls << QStringLiteral("StopSound ") + f; }
    void StopSound() override { Calls << QStringLiteral("StopSound"); }
    void StartRecord(QString f) override { Calls << QStringLiteral("StartRecord ") + f; }
    void StartRecord(QString f, bool) override { Calls << QStringLiteral("StartRecord ") + f; }
    void StopRecord() override { Calls << QStringLiteral("StopRecord"); }
    // The end of a playback, as the sound library's thread reports it.
    void Finish()
    {
        if (StopProc)
            StopProc(nullptr);
    }

private:
    void Played(const QString& File, bool Memory)
    {
        Calls << QStringLiteral("PlaySound ") + File;
        if (Memory)
            FromMemory << File;
    }
};
