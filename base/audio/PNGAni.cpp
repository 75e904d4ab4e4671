/*
 * Turns a frame list from the archive into pictures on one of two labels that share the same
 * rectangle. LoadAniFile reads the names and the undecoded frames, Start shows frame 0 and
 * launches a worker, and the worker posts Advance to the main thread once a period until the run
 * ends or StopThread wakes it. Serial numbers let the main thread drop events queued by an earlier
 * run. The worker reads atomic counters and never the lists or pixmaps, which belong to the main
 * thread.
 */
#include "PNGAni.h"

#include "SkinEntry.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <chrono>

TPngAni::TPngAni(QWidget* Parent) : QObject(Parent)
{
    FAniImage = new QLabel(Parent);
    FAniImage->setObjectName("AniImage");
    FAniImage->setAlignment(Qt::AlignCenter);
    FAniRectangle = new QLabel(Parent);
    FAniRectangle->setObjectName("AniRectangle");
    FAniRectangle->setScaledContents(true);
    for (QLabel* l : {FAniImage, FAniRectangle}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setStyleSheet("background: transparent; border: none;");
        l->setGeometry(0, 0, 100, 100);
        l->show();
    }
    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] {
        if (FAniStop)
            FAniStop(this);
    });
}

TPngAni::~TPngAni()
{
    // The worker posts to this object, so it has to be joined before the members go. The labels
    // belong to Parent as well; if Parent has already deleted them, the QPointers are null and the
    // deletes do nothing.
    FTimer->stop();
    const QString sound = SoundName();
    if (!sound.isEmpty() && FAniSnd)
        FAniSnd->StopSound(sound);
    StopThread();
    FActiveSerial = 0;
    delete FAniImage.data();
    delete FAniRectangle.data();
}

void TPngAni::SetAniStyle(const QString& Style)
{
    FAniStyle = Style;
    FAniImage->setProperty("styleLookup", Style);
}

void TPngAni::SetAniVisible(bool Visible)
{
    FAniVisible = Visible;
    FAniImage->setVisible(Visible);
    FAniRectangle->setVisible(Visible);
}

void TPngAni::SetAniHeight(double Height)
{
    FAniHeight = Height;
    Place();
}

void TPngAni::SetAniWidth(double Width)
{
    FAniWidth = Width;
    Place();
}

void TPngAni::SetAniPosX(double X)
{
    FAniPosX = X;
    Place();
}

void TPngAni::SetAniPosY(double Y)
{
    FAniPosY = Y;
    Place();
}

void TPngAni::Place()
{
    const QRect r(qRound(FAniPosX), qRound(FAniPosY), qRound(FAniWidth), qRound(FAniHeight));
    FAniImage->setGeometry(r);
    FAniRectangle->setGeometry(r);
}

// The test looks at the whole path of the last line, folder included. An empty result means there
// is no sound to start or stop.
QString TPngAni::SoundName() const
{
    if (FAniFileList.isEmpty() || FAniFileList.last().contains("nosound"))
        return QString();
    return FAniFileList.last();
}

void TPngAni::LoadAniFile(const QString& AniFile)
{
    if (!Enabled)
        return;
    // The list's folder with its separator goes before each line: ani\cat\filelist.txt gives
    // ani\cat\. Without a separator the index is -1, so left(0) gives an empty prefix.
    const int slash = qMax(AniFile.lastIndexOf('\\'), AniFile.lastIndexOf('/'));
    const QString folder = AniFile.left(slash + 1);
    QByteArray list;
    if (!ExtractSkinEntry(FAniArchive, AniFile, &list))
        return;  // the list stays as it was
    FAniFileList.clear();
    FAniStreamList.clear();
    FFrames.clear();
    for (QString line : QString::fromUtf8(list).split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty())
            FAniFileList << folder + line;
    }
    // The last line is the sound, so it is not loaded as a frame: 4 lines give 3 frames. An entry
    // is appended even when extraction fails, which keeps the stream index equal to the line
    // index.
    for (int i = 0; i + 1 < FAniFileList.size(); ++i) {
        QByteArray frame;
        ExtractSkinEntry(FAniArchive, FAniFileList[i], &frame);
        FAniStreamList << frame;
    }
    FFrames.resize(FAniStreamList.size());
    FFrameTotal = FAniStreamList.size();
    FLineTotal = FAniFileList.size();
}

void TPngAni::PlayAni(bool bStretch)
{
    FStretch = bStretch;
    Start(bStretch);
}

void TPngAni::PlayAni()
{
    Start(false);
}

void TPngAni::Start(bool Stretch)
{
    if (!Enabled || FAniFileList.isEmpty())
        return;
    // The old worker must be joined before FAniThread is assigned, since assigning to a joinable
    // std::thread terminates the program. Stopping the timer also drops a stop event still due
    // from the previous run.
    StopThread();
    FTimer->stop();
    FAniIndex = 0;
    FShowStretched = Stretch;
    (Stretch ? FAniImage : FAniRectangle)->clear();
    ShowFrame(0);
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStopRequested = false;
    }
    const unsigned serial = ++FRunSerial;
    FActiveSerial = serial;
    FRunning = true;
    FAniThread = std::thread([this, serial] { ThreadRun(serial); });
    const QString sound = SoundName();
    if (!sound.isEmpty() && FAniSnd) {
        FAniSnd->StopSound(sound);
        FAniSnd->PlaySound(sound, true, false);
    }
}

void TPngAni::ShowFrame(int Index)
{
    if (Index < 0 || Index >= FFrames.size())
        return;
    if (FFrames[Index].isNull() && !FFrames[Index].loadFromData(FAniStreamList[Index], "PNG"))
        return;  // a frame that does not decode is skipped
    QLabel* target = FShowStretched ? FAniRectangle : FAniImage;
    if (target)
        target->setPixmap(FFrames[Index]);
}

void TPngAni::Advance(unsigned Serial)
{
    // A change queued by a run that has since been stopped or replaced is dropped.
    if (Serial != FActiveSerial)
        return;
    // In a run of 3 frames, index 3 draws nothing and only tells the worker that the run is over;
    // when looping it wraps to 0.
    const unsigned index = ++FAniIndex;
    if (int(index) < FFrames.size()) {
        ShowFrame(int(index));
    } else if (FAniLoopPlay) {
        FAniIndex = 0;
        ShowFrame(0);
    }
}

void TPngAni::ThreadRun(unsigned Serial)
{
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStopRequested) {
        const auto start = std::chrono::steady_clock::now();
        // With 3 frames and 4 lines the run ends at index 3, one step after the last frame. The
        // zero test comes first because a list holding only a sound line has nothing to advance.
        if (FFrameTotal == 0 || (FAniIndex >= unsigned(FLineTotal - 1) && !FAniLoopPlay))
            break;
        QMetaObject::invokeMethod(this, [this, Serial] { Advance(Serial); }, Qt::QueuedConnection);
        // The wait is measured from the start of the pass, so the time spent posting does not
        // lengthen the period. It also releases FMutex, which lets StopThread in.
        FWake.wait_until(lock, start + std::chrono::milliseconds(FAniSpeed.load()), [this] { return FStopRequested; });
    }
    FRunning = false;
    lock.unlock();
    QMetaObject::invokeMethod(this, [this, Serial] { ThreadEnded(Serial); }, Qt::QueuedConnection);
}

void TPngAni::ThreadEnded(unsigned Serial)
{
    // The end of a run that a new start replaced is not an end of the animation.
    if (Serial != FRunSerial)
        return;
    if (FAniThread.joinable() && !FRunning)
        FAniThread.join();
    FTimer->start();
}

void TPngAni::StopThread()
{
    if (!FAniThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStopRequested = true;
        FWake.notify_all();
    }
    // Joining on the main thread cannot deadlock, because the worker's calls are queued and never
    // wait for the main thread.
    FAniThread.join();
}

void TPngAni::StopAni(TAnimationFinalAlign FinalAlign)
{
    if (!Enabled)
        return;
    const QString sound = SoundName();
    if (!sound.isEmpty() && FAniSnd)
        FAniSnd->StopSound(sound);
    StopThread();
    FActiveSerial = 0;
    int index = 0;
    // After a run that played to its end, the index lies past the last frame; ShowFrame then
    // ignores it and the picture stays.
    if (FinalAlign == faCurrent)
        index = int(FAniIndex);
    else if (FinalAlign == faLast)
        index = FFrames.size() - 1;
    FShowStretched = FStretch;
    ShowFrame(index);
}
