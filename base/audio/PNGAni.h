#pragma once
// Frame animation with sound: a list of PNG frames from the skin archive, shown at a
// fixed period, optionally with a sound from the same archive, optionally looping.
//
// The frame list (entry ani\<name>\filelist.txt) is plain text, one entry name a line,
// relative to its folder: every line but the last names a frame, in playing order; the
// last names the sound or holds "nosound".
//
// Threads: a worker thread keeps the period and only hands each frame change to the
// main thread; every control and picture change happens on the main thread.

#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QTimer;
class QWidget;

// Which frame a stopped animation shows.
enum TAnimationFinalAlign { faFirst, faCurrent, faLast };

class FUNDORA_EXPORT TPngAni : public QObject
{
    Q_OBJECT
public:
    // Both controls are created on Parent, 100 x 100 at 0,0, not hit-testable.
    explicit TPngAni(QWidget* Parent);
    ~TPngAni() override;

    void SetAniArchive(const IArchivePtr& Archive) { FAniArchive = Archive; }
    void SetAniSnd(const ISoundEnginePtr& Snd) { FAniSnd = Snd; }
    void SetAniSpeed(unsigned Ms) { FAniSpeed = Ms; }
    void SetAniLoopPlay(bool Loop) { FAniLoopPlay = Loop; }
    void SetAniStop(const TNotifyEvent& Event) { FAniStop = Event; }
    void SetAniStyle(const QString& Style);
    void SetAniVisible(bool Visible);
    void SetAniHeight(double Height);
    void SetAniWidth(double Width);
    void SetAniPosX(double X);
    void SetAniPosY(double Y);
    void SetEnabled(bool Value) { Enabled = Value; }
    bool GetEnabled() const { return Enabled; }

    void LoadAniFile(const QString& AniFile);
    // Starts from the first frame, stretched over the area when bStretch.
    void PlayAni(bool bStretch);
    // Starts from the first frame unstretched, leaving the stretch choice as it was.
    void PlayAni();
    void StopAni(TAnimationFinalAlign FinalAlign);

    // For pages and tests.
    int FrameCount() const { return FAniStreamList.size(); }
    unsigned Index() const { return FAniIndex; }
    bool IsPlaying() const { return FAniThread.joinable() && FRunning; }
    QLabel* AniImage() const { return FAniImage; }
    QLabel* AniRectangle() const { return FAniRectangle; }

private:
    void Start(bool Stretch);
    void ShowFrame(int Index);
    void Advance(unsigned Serial);
    void StopThread();
    void ThreadRun(unsigned Serial);
    void ThreadEnded(unsigned Serial);
    QString SoundName() const;
    void Place();

    IArchivePtr FAniArchive;
    ISoundEnginePtr FAniSnd;
    QPointer<QLabel> FAniImage;
    QPointer<QLabel> FAniRectangle;
    std::thread FAniThread;
    QStringList FAniFileList;
    std::atomic<unsigned> FAniIndex{0};
    std::atomic<unsigned> FAniSpeed{42};
    QString FAniStyle;
    double FAniHeight = 100, FAniPosX = 0, FAniPosY = 0, FAniWidth = 100;
    std::atomic<bool> FAniLoopPlay{false};
    QVector<QByteArray> FAniStreamList;
    QVector<QPixmap> FFrames;  // decoded once, on first show
    QTimer* FTimer;
    TNotifyEvent FAniStop;
    bool FAniVisible = true;
    bool FStretch = false;
    bool FShowStretched = false;  // the control the running animation draws into
    unsigned FRunSerial = 0;      // each start of the thread
    unsigned FActiveSerial = 0;   // the run whose frame changes are still wanted (0: none)
    bool Enabled = true;

    // Worker thread state.
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStopRequested = false;
    std::atomic<bool> FRunning{false};
    std::atomic<int> FFrameTotal{0};
    std::atomic<int> FLineTotal{0};
};
