#pragma once
// Playback and recording.

#include "BaseMessage.h"
#include "InterfaceArchive.h"

class QBuffer;

class FUNDORA_EXPORT ISoundEngine
{
public:
    virtual ~ISoundEngine();

    virtual void SetSndArchive(const IArchivePtr& Archive) = 0;
    virtual void SetMyMsg(const ICustomMessagePtr& Msg) = 0;
    virtual void SetSndStopProc(const TNotifyEvent& Proc) = 0;
    virtual void SetisSelectCancelButton(bool Value) = 0;
    virtual bool GetisRecording() = 0;
    virtual bool GetisSelectConfirmButton() = 0;
    virtual bool GetisSelectCancelButton() = 0;
    virtual bool GetMicrophoneInit() = 0;
    virtual ICustomMessagePtr GetMyMsg() = 0;
    virtual bool GetPlayerInit() = 0;
    virtual bool GetRecorderInit() = 0;
    virtual double GetRecordFileLength() = 0;
    virtual TNotifyEvent GetSndStopProc() = 0;
    virtual double SoundLength(QString FileName) = 0;
    virtual double SoundLength(QBuffer* Stream) = 0;
    virtual int GetRecordingVol() = 0;
    virtual void EngineInit(quintptr window) = 0;
    virtual void EngineFree() = 0;
    virtual void PlayPause(QString filename) = 0;
    virtual void PlayResume(QString filename) = 0;
    virtual void PlaySound(QString filename, bool FromMemory) = 0;
    virtual void PlaySound(QString filename, bool FromMemory, bool bloop) = 0;
    virtual void PlaySound(QString filename, int Interrupt) = 0;
    virtual void PlaySound(QString filename, int Interrupt, int Speed) = 0;
    virtual void PlaySound(double Ascore, bool Interrupt) = 0;
    virtual void PlaySound(double Ascore, int itype, bool Interrupt) = 0;
    virtual void PlaySpeed(QString filename, int speed) = 0;
    virtual void PlayNetSound(QString url, bool Interrupt) = 0;
    virtual void StopSound(QString filename) = 0;
    virtual void StopSound() = 0;
    virtual void StartRecord(QString filename) = 0;
    virtual void StartRecord(QString filename, bool bCheckDevice) = 0;
    virtual void StopRecord() = 0;
};

using ISoundEnginePtr = std::shared_ptr<ISoundEngine>;
