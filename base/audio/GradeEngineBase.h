#pragma once
// What every grade engine keeps for its callers and gives back as it was given: the
// sound engine, the parent form, the temporary parameters, the host-job channel, the
// outside progress bar, the end-of-work and progress callbacks, the outside-operation
// callback, the account and the work count. The two grade engines (ChivoxEngine.h,
// SkegnEngine.h) are built on it and add their scoring.

#include "AudioEngine.h"

#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

class FUNDORA_EXPORT TGradeEngineBase : public IAudioEngine
{
public:
    ISoundEnginePtr GetSndEngine() override;
    void SetSndEngine(const ISoundEnginePtr& Engine) override;
    QWidget* GetParentForm() override;
    void SetParentForm(QWidget* Form) override;
    QJsonObject GetTempParameter() override;
    void SetTempParameter(const QJsonObject& Parameter) override;
    TGetStrProc GetDoJob() override;
    void SetDoJob(const TGetStrProc& Proc) override;
    QProgressBar* GetProgressBarOutside() override;
    void SetProgressBarOutside(QProgressBar* Bar) override;
    qint64 GetWorkCount() override;
    TNotifyEvent GetOnWorkEnd() override;
    void SetOnWorkEnd(const TNotifyEvent& Event) override;
    TGetStrProc GetOnProgressValueChange() override;
    void SetOnProgressValueChange(const TGetStrProc& Proc) override;
    TGetStrProc GetOnProgressValueMax() override;
    void SetOnProgressValueMax(const TGetStrProc& Proc) override;
    TGetStrProc GetOnReceiveOutsideOperate() override;
    void SetOnReceiveOutsideOperate(const TGetStrProc& Proc) override;
    QString GetAccount() override;
    void SetAccount(const QString& Account) override;

protected:
    ISoundEnginePtr FSndEngine;
    QPointer<QWidget> FParentForm;
    QJsonObject FTempParameter;
    TGetStrProc FDoJob;
    QPointer<QProgressBar> FProgressBarOutside;
    qint64 FWorkCount = 0;
    TNotifyEvent FOnWorkEnd;
    TGetStrProc FOnProgressValueChange;
    TGetStrProc FOnProgressValueMax;
    TGetStrProc FOnReceiveOutsideOperate;
    QString FAccount;
};
