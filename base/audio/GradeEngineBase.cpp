/*
 * Keeps what a host hands to a grade engine (sound engine, parent window, parameters, callbacks,
 * account) in plain fields that derived engines share. Setters overwrite the old value without
 * checking it, calling a callback or starting work, so their order among themselves does not
 * matter.
 */
#include "GradeEngineBase.h"

ISoundEnginePtr TGradeEngineBase::GetSndEngine() { return FSndEngine; }
void TGradeEngineBase::SetSndEngine(const ISoundEnginePtr& Engine) { FSndEngine = Engine; }
QWidget* TGradeEngineBase::GetParentForm() { return FParentForm; }
// Only stores the pointer; the engine is not made a child of the form.
void TGradeEngineBase::SetParentForm(QWidget* Form) { FParentForm = Form; }
QJsonObject TGradeEngineBase::GetTempParameter() { return FTempParameter; }
// Replaces the whole object rather than merging keys. The getter returns a copy, so an edited copy
// must be set back here.
void TGradeEngineBase::SetTempParameter(const QJsonObject& Parameter) { FTempParameter = Parameter; }
TGetStrProc TGradeEngineBase::GetDoJob() { return FDoJob; }
void TGradeEngineBase::SetDoJob(const TGetStrProc& Proc) { FDoJob = Proc; }
QProgressBar* TGradeEngineBase::GetProgressBarOutside() { return FProgressBarOutside; }
void TGradeEngineBase::SetProgressBarOutside(QProgressBar* Bar) { FProgressBarOutside = Bar; }
// Has no setter beside it, so callers only read the count.
qint64 TGradeEngineBase::GetWorkCount() { return FWorkCount; }
TNotifyEvent TGradeEngineBase::GetOnWorkEnd() { return FOnWorkEnd; }
// Holds one handler: a second call displaces the first.
void TGradeEngineBase::SetOnWorkEnd(const TNotifyEvent& Event) { FOnWorkEnd = Event; }
TGetStrProc TGradeEngineBase::GetOnProgressValueChange() { return FOnProgressValueChange; }
void TGradeEngineBase::SetOnProgressValueChange(const TGetStrProc& Proc) { FOnProgressValueChange = Proc; }
TGetStrProc TGradeEngineBase::GetOnProgressValueMax() { return FOnProgressValueMax; }
void TGradeEngineBase::SetOnProgressValueMax(const TGetStrProc& Proc) { FOnProgressValueMax = Proc; }
TGetStrProc TGradeEngineBase::GetOnReceiveOutsideOperate() { return FOnReceiveOutsideOperate; }
void TGradeEngineBase::SetOnReceiveOutsideOperate(const TGetStrProc& Proc) { FOnReceiveOutsideOperate = Proc; }
QString TGradeEngineBase::GetAccount() { return FAccount; }
void TGradeEngineBase::SetAccount(const QString& Account) { FAccount = Account; }
