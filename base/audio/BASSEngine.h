#pragma once
// The sound engine: plays sounds from files, the skin archive and http/https addresses
// (always through a tempo stream, so the speed can change while playing), plays the
// score sounds, records the microphone into the shared recording stream
// (RecordStream.h) and measures the input level. Owns audio.cfg beside the program.
//
// Threads: every operation runs on the main thread. End events of the audio library
// arrive on its event thread and are handed to the main thread, where a sound that
// ended by itself is dropped from the lists and the end-of-playback handler runs.

#include "SoundEngine.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <array>

class TSndConfig;

// The 44-byte header of the recording WAV.
#pragma pack(push, 1)
struct WAVHDR
{
    char riff[4];
    quint32 len;
    char cWavFmt[8];
    quint32 dwHdrLen;
    quint16 wFormat;
    quint16 wNumChannels;
    quint32 dwSampleRate;
    quint32 dwBytesPerSec;
    quint16 wBlockAlign;
    quint16 wBitsPerSample;
    char cData[4];
    quint32 dwDataLen;
};
#pragma pack(pop)
static_assert(sizeof(WAVHDR) == 44, "the WAV header is 44 bytes");

struct TSndDeviceInfo
{
    QString name;
    QString driver;
    quint32 flags = 0;
};

class FUNDORA_EXPORT TBASSEngine : public ISoundEngine
{
public:
    TBASSEngine();
    ~TBASSEngine() override;

    void SetSndArchive(const IArchivePtr& Archive) override;
    void SetMyMsg(const ICustomMessagePtr& Msg) override;
    void SetSndStopProc(const TNotifyEvent& Proc) override;
    void SetisSelectCancelButton(bool Value) override;
    bool GetisRecording() override;
    bool GetisSelectConfirmButton() override;
    bool GetisSelectCancelButton() override;
    bool GetMicrophoneInit() override;
    ICustomMessagePtr GetMyMsg() override;
    bool GetPlayerInit() override;
    bool GetRecorderInit() override;
    double GetRecordFileLength() override;
    TNotifyEvent GetSndStopProc() override;
    double SoundLength(QString FileName) override;
    double SoundLength(QBuffer* Stream) override;
    int GetRecordingVol() override;
    void EngineInit(quintptr window) override;
    void EngineFree() override;
    void PlayPause(QString filename) override;
    void PlayResume(QString filename) override;
    void PlaySound(QString filename, bool FromMemory) override;
    void PlaySound(QString filename, bool FromMemory, bool bloop) override;
    void PlaySound(QString filename, int Interrupt) override;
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
    TSoundFault GetPlayFault() override;
    TSoundFault GetRecordFault() override;
    bool GetisPlaying() override;

    // The archive entry of a score sound (thresholds 85 / 70, or 85 / 60 for itype 0).
    static QString ScoreSoundEntry(double Ascore, int itype);
    // The text of an audio library error code ("未知错误" for codes not in the table).
    QString ErrorText(int Code) const;
    // The device form while it exists (tests drive it).
    TSndConfig* GetConfigForm() const;

private:
    struct TLife;

    void BuildErrorTable();
    // How a playback tells its failure: the exam's question (#23), a message, only by its
    // fault for the caller to tell (#21 and #22 of a file), or not at all (the skin's
    // animation and score sounds, which leave the fault as it was).
    enum class TTell { Question, Message, Note, Quiet };

    // Keeps the code of the failed open; Tell: and shows the message.
    void ShowDeviceError(const QString& Prefix, bool Recording, bool Tell = true);
    // Whether the library lists any device of that kind.
    static bool AnyDevice(bool Recording);
    TSoundFault MakeFault(bool Recording, int Code, bool Lost) const;
    QString DeviceName(bool Recording) const;
    void AskAboutPlayFault(const QString& Description);
    void TellPlayFault(TTell Tell);
    bool RecordingDeviceFailed();
    void RecordLost();
    void PostMessage(const QString& Text);
    bool OpenPlayback(int Device);
    void OpenRecorderFromConfig(class TIniFile& Ini);
    void ShowConfigForm(bool Preselect);
    quint32 CreateTempoStream(const QString& Name, const QByteArray* Memory, bool Loop);
    bool StartStream(const QString& Name, quint32 Handle, bool Looping, TTell Tell);
    // Waits while the stream plays; false when its output failed meanwhile.
    bool WaitWhilePlaying(quint32 Handle);
    void PlayMemory(const QString& filename, bool FromMemory, bool bloop);
    void PlayScore(const QString& Entry, bool Interrupt);
    void FreeSound(const QString& Name);
    void OnStreamEnd(const QString& Name, quint32 Handle, bool Looping);
    // The output of a playing stream failed: the stream leaves the lists, the fault is
    // noted, the end-of-playback handler runs and the user is told. Once per stream.
    void StreamLost(const QString& Name, quint32 Handle);
    void StartRecording(const QString& filename, bool bCheckDevice);
    QString AudioCfg() const;

    // Device form handlers.
    void PlayDevChange();
    void PlayVolumeChange();
    void RecDeviceChange();
    void DeviceInputChange();
    void RecVolChange();
    void RecordTesting();
    void PlayTesting();
    void TestPlaybackEnded();
    void EnableFormDevices(bool Enabled);

    IArchivePtr FSndArchive;
    ICustomMessagePtr FMyMsg;
    bool FMicrophoneInit = false;
    bool FPlayerInit = false;
    bool FRecorderInit = false;
    WAVHDR WaveHDR{};
    bool IsStopPlay = false;
    quint32 rchan = 0;
    QString FRecordFile;
    int PlayDevice = -1;
    int RecDevice = -1;
    int mic = 0;
    float PlayVol = 1.0f;
    float RecVol = 1.0f;
    QStringList PlayList;
    QHash<QString, quint32> SndList;
    QHash<QString, QByteArray> SndMemList;
    QList<TSndDeviceInfo> PlayDeviceLists;
    QList<TSndDeviceInfo> RecordDeviceLists;
    bool FisRecording = false;
    QPointer<TSndConfig> ConfigForm;
    double FRecordFileLength = -1;
    std::array<float, 1024> FFTArray{};
    QMap<int, QString> BassErrStr;
    bool FisSelectConfirmButton = false;
    bool FisSelectCancelButton = false;
    // Streams that loop (their end event is not an end).
    QHash<quint32, bool> FLooping;
    // How each playing stream tells a failure of its output.
    QHash<quint32, TTell> FTell;
    TSoundFault FPlayFault;
    quint32 FLostHandle = 0;
    TSoundFault FRecordFault;
    // Why a device did not open (its error code), for the faults of later starts.
    int FPlayInitCode = 8;
    int FRecInitCode = 8;
    // The recording running was started with the exam's question (#32).
    bool FRecordAsks = false;
    // Lets end events queued for the main thread find out whether the engine still exists.
    std::shared_ptr<TLife> FLife;
};
