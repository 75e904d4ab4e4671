#pragma once
// TWordPhonemeFrame: one phoneme cell of a word's detail row: the phoneme in phonetic
// form between brackets, its score, and a play button that shows the phoneme's mouth
// animation (with its sound) in the row's one animation host. The button stays down
// while its animation plays. Design size 154 x 33. Main thread.

#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class TPngAni;
class TRectangle;
class TStudyShape;

class TWordPhonemeFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 154;
    static constexpr int DesignHeight = 33;

    explicit TWordPhonemeFrame(QWidget* Parent = nullptr);
    ~TWordPhonemeFrame() override;

    void SetUIArchive(const IArchivePtr& Archive) { FUIArchive = Archive; }
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }
    // The host the animation plays in (the word row's shared one).
    void SetAnimationHost(TRectangle* Host) { FHost = Host; }
    TRectangle* AnimationHost() const { return FHost; }

    // The play button's click: the host shows the animation of the button's hint.
    void Button_PhonemePlayClick();
    // Replaces the running animation by "ani\<Name>\filelist.txt" in Host.
    void PlayReadAni(const QString& Name, TRectangle* Host);
    // The animation ended: the host hides, the button comes up.
    void AniStop();
    // Releases the button and frees the running animation.
    void playStopAni();
    // Shows or hides the cell's texts and button together (the box stays).
    void DisplayVisible(bool Visible);
    bool Playing() const { return FReadAni != nullptr; }

    QLabel* Label_Content() const { return FLabel_Content; }
    QLabel* Label_Score() const { return FLabel_Score; }
    QPushButton* Button_PhonemePlay() const { return FButton_PhonemePlay; }

private:
    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    TStudyShape* FRectangle1;
    QLabel* FLabel1;
    QLabel* FLabel_Content;
    QLabel* FLabel2;
    QLabel* FLabel_Score;
    QPushButton* FButton_PhonemePlay;
    QPointer<TRectangle> FHost;
    TPngAni* FReadAni = nullptr;
    unsigned FRun = 0; // each animation started, so a late end of an earlier one is ignored
};
