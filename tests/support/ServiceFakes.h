#pragma once
// Fakes of the shared services for tests.

#include "AudioEngine.h"
#include "BaseMessage.h"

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


