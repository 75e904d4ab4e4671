#pragma once
// Playback and recording.

#include "BaseMessage.h"
#include "InterfaceArchive.h"

#include <QString>

class QBuffer;

// Why a playback or a recording did not happen, or did not last.
struct TSoundFault
{
    enum TWhat {
        None,
        NoDevice,  // no device of that kind is there
        Refused,   // the device is there but did not open or start (taken, unplugged, ...)
        Lost,      // it worked, then stopped in the middle
    };
    TWhat What = None;
    bool Recording = false;  // the recording device; else the playback device
    int Code = 0;            // the audio library's error code
    QString Reason;          // the text of the code ("设备被占用", ...)
    QString Device;          // the device's name; empty when it is not known
    explicit operator bool() const { return What != None; }
};

// What failed and what to try, in one line for a dialog's description: which device,
// and the way to another one (设置 → 声音设置).
FUNDORA_EXPORT QString SoundFaultDescription(const TSoundFault& Fault);
// The whole message: "录音错误：" or "播放错误：" followed by the description.
FUNDORA_EXPORT QString SoundFaultText(const TSoundFault& Fault);

// The exam's question about a device that failed: titled "录音错误" or "播放错误" with the
// description, whether to end the exam ("结束考试", true) or go on without the recording
// or the audio ("继续考试", false).
FUNDORA_EXPORT bool AskToEndExam(ICustomMessage& Msg, bool Recording, const QString& Description);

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

    // What kept the last playback of a file (or address) from playing, or stopped it in
    // the middle; none while it plays or after it played. A new playback clears it.
    virtual TSoundFault GetPlayFault();
    // What kept the last recording from starting, or stopped it in the middle (nothing of
    // it is saved then); none while it records or after it recorded. A new start clears it.
    virtual TSoundFault GetRecordFault();
    // Whether a sound is playing or paused in the middle (not one that has ended).
    virtual bool GetisPlaying();
};

using ISoundEnginePtr = std::shared_ptr<ISoundEngine>;
