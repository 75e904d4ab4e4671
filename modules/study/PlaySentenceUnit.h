#pragma once
// TPlaySentenceFrame: one bubble of the role-play dialogue: the speaker's small round
// photo and role name, the bubble picture with its voice icon, and the "文" button that
// folds out a box with the sentence's text. Another role's bubble sits on the left in
// white; the learner's own is mirrored to the right in blue, its text prefixed by "You
// can say : ". Its controls lie on Rectangle_Background, which moves to the side.
//
// The bubble keeps its countdown parts (Label_Countdown, Timer_Countdown) but no part of
// the system sets a countdown length, so the countdown is never shown.
//
// Design size 602 x 139; a folded bubble is about 60 high. Main thread.

#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class TFrameClicks;
class TPngAni;
class TRectangle;
class TeduPack_Sentence;

class TPlaySentenceFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 602;
    static constexpr int DesignHeight = 139;

    explicit TPlaySentenceFrame(QWidget* Parent = nullptr);
    ~TPlaySentenceFrame() override;

    void SetUIArchive(const IArchivePtr& Archive) { FUIArchive = Archive; }
    // The skin pictures the page's bubbles share, each read from the archive once.
    using TPictureCache = std::shared_ptr<QHash<QString, QPixmap>>;
    void SetPictureCache(const TPictureCache& Cache) { FPictures = Cache; }
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }
    void SeteduPack_Sentence(const TeduPack_Sentence* Sentence) { FeduPack_Sentence = Sentence; }
    const TeduPack_Sentence* eduPack_Sentence() const { return FeduPack_Sentence; }
    void SetTimeCount(int Value) { FTimeCount = Value; }

    // The side: the learner's bubble (true) or another role's.
    void SetisReverse(bool Reverse);
    bool isReverse() const { return FisReverse; }
    void SetRoleName(const QString& Name);
    QString RoleName() const { return FRoleName; }
    void SetContentText(const QString& Text);
    QString ContentText() const { return FContentText; }
    // The photo from a file, or the robot when it is missing or unreadable.
    void DisplayUserPhoto(const QString& FileName);
    // The photo from the skin archive.
    void DisplayRolePhoto(const QString& Entry);
    // The voice animation ("voicewhite", "voicegray") while the line sounds.
    void PlayReadAni(const QString& Name);
    // The line no longer sounds: the icon's tag 0 and the animation stopped.
    void StopAudition();
    bool Sounding() const;
    // "文": the sentence's box folds out or back.
    void Text_DisplayClick();
    // The design height of the bubble now.
    int BubbleHeight() const { return FHeight; }

    // Runs the voice icon's click (a click on the bubble does the same) and press.
    void SetOnVoiceClick(std::function<void()> Action) { FOnVoiceClick = std::move(Action); }
    void SetOnVoicePress(std::function<void()> Action) { FOnVoicePress = std::move(Action); }
    // Runs when the bubble's height changed by its "文" button.
    void SetOnResize(std::function<void()> Action) { FOnResize = std::move(Action); }

    TRectangle* Rectangle_Animation() const { return FRectangle_Animation; }
    TRectangle* Rectangle_Dialog() const { return FRectangle_Dialog; }
    TRectangle* Rectangle_RobotPhoto() const { return FRectangle_RobotPhoto; }
    QWidget* Rectangle_Content() const { return FRectangle_Content; }
    QWidget* Rectangle_Background() const { return FRectangle_Background; }
    QLabel* Label_RoleName() const { return FLabel_RoleName; }
    QLabel* Label_PersonContent() const { return FLabel_PersonContent; }
    QLabel* Label_Const() const { return FLabel_Const; }
    QWidget* Rectangle_DisplayContent() const { return FRectangle_DisplayContent; }

private:
    void SetBubbleHeight(int Height);
    void Timer_CountdownTimer();
    int LabelHeight(const QLabel* Label, int Width) const;

    // A skin picture onto a control, through the shared pictures when there are some.
    void LoadSkin(QWidget* Control, const QString& Entry);

    IArchivePtr FUIArchive;
    TPictureCache FPictures;
    ISoundEnginePtr FSoundEngine;
    const TeduPack_Sentence* FeduPack_Sentence = nullptr;
    bool FisReverse = false;
    QString FRoleName;
    QString FContentText;
    int FTotalTimeCountdown = 0;
    int FTimeCount = 0;
    int FHeight = 57;
    TPngAni* ReadAni = nullptr;
    TFrameClicks* FClicks;
    std::function<void()> FOnVoiceClick, FOnVoicePress, FOnResize;

    QWidget* FRectangle_Background;
    TRectangle* FRectangle_RobotPhoto;
    QLabel* FLabel_RoleName;
    TRectangle* FRectangle_Dialog;
    TRectangle* FRectangle_Animation;
    QLabel* FLabel_Countdown;
    QWidget* FRectangle_DisplayContent;
    QLabel* FText_Display;
    QWidget* FRectangle_Content;
    QLabel* FLabel_PersonContent;
    QLabel* FLabel_Const;
    QTimer* Timer_Countdown;
};

// A picture cut to a circle (the round photos of the role-play page).
QPixmap RoundPicture(const QPixmap& Picture);
