#pragma once
// TStudyPlayFrame: the role-play page ("智能对话"). A role selection layer (eight role
// tiles with their names, the chosen role's sentence count, the usage text and "开 始")
// lies over the dialogue layer: the lesson picture, the dialogue as a column of bubbles
// (PlaySentenceUnit.h), the speaker's large round photo or talking animation with its
// role name, the microphone, "结束对话", "重置角色", the result picture and the notice
// "Hi , 到你了哦" of the learner's turn.
//
// The page owns the dialogue's engine (StudyRole.h) and shows what it decides; its
// buttons call the engine. Design size 862 x 578. Main thread.

#include "BaseHint.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"
#include "StudyRole.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class TFrameClicks;
class TPlaySentenceFrame;
class TPngAni;
class TRectangle;

class TStudyPlayFrame : public QWidget, public IStudyRoleView
{
public:
    static constexpr int DesignWidth = 862;
    static constexpr int DesignHeight = 578;

    explicit TStudyPlayFrame(QWidget* Parent = nullptr);
    ~TStudyPlayFrame() override;

    // The skin; the microphone's picture comes from it at once.
    void SetUIArchive(const IArchivePtr& Archive);
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }
    // The learner's photo file (the user record's local avatar).
    void SetAvatarFile(const QString& File) { FAvatarFile = File; }
    void SetLessonPicture(const QPixmap& Picture);
    // The pulsing microphone of the study frame, on or off over Rectangle_Start.
    void SetOnRecordAnimation(std::function<void(bool On, QWidget* Over)> Proc) { FOnRecordAnimation = std::move(Proc); }
    // The engine the page shows and whose actions its buttons ask for (owned).
    void SetEngine(std::unique_ptr<TStudyRolePlay> Engine);
    TStudyRolePlay* Engine() const { return FEngine.get(); }

    // ---- the page's own operations ----
    void ClearRoleImage();
    void LoadRoleImage(const QString& Picture, const QString& RoleName);
    bool FindRole(const QString& RoleName) const;
    void DisplayUserPhoto(const QString& FileName);
    void PlayReadAni(const QString& Name, QWidget* Host);
    void PlayStopAni();
    void ClearContent();
    void SetbFinished(bool Value) { FbFinished = Value; }

    // ---- the handlers ----
    void Rectangle_SelectRoleMouseDown(int Slot);
    void Rectangle_Role0Click(int Slot);
    void Rectangle_Role0MouseUp(int Slot);
    void Rectangle_Role0MouseHover(int Slot, bool In);
    void RectangleConfirmOnClick();

    // ---- IStudyRoleView ----
    void ShowRoleSlots(const TRoleSlots& Slots) override;
    void ShowRoleSelection(bool Visible) override;
    void ShowRoleCount(const QString& Text) override;
    void BuildDialogue(const QList<TRoleLine>& Lines) override;
    void ShowBubble(int Index) override;
    void ShowNotice(bool Visible) override;
    void SetSpeakerName(const QString& Name) override;
    void PlayTalk(const QString& Animation) override;
    void ShowLearnerPhoto() override;
    void ClearPhoto(bool Visible) override;
    void BubbleVoice(int Index, bool Playing) override;
    void ShowRecording(bool On) override;
    void SetMicrophoneEnabled(bool Enabled) override;
    void ShowResult(const QString& Picture) override;

    // ---- controls ----
    const QList<TPlaySentenceFrame*>& SentenceObject() const { return FSentenceObject; }
    TRectangle* Rectangle_Role(int Slot) const { return FRole[Slot]; }
    QLabel* Text_selectedRoleName(int Slot) const { return FRoleName[Slot]; }
    QWidget* Rectangle_SelectRoleBack() const { return FRectangle_SelectRoleBack; }
    QLabel* Text_SelectSentenceCount() const { return FText_SelectSentenceCount; }
    QPushButton* CornerButton_Confirm() const { return FCornerButton_Confirm; }
    TRectangle* Rectangle_PlayPicture() const { return FRectangle_PlayPicture; }
    QScrollArea* VertScrollBox_Content() const { return FVertScrollBox_Content; }
    TRectangle* Rectangle_UserPhoto() const { return FRectangle_UserPhoto; }
    QLabel* Label_PlayRoleName() const { return FLabel_PlayRoleName; }
    TRectangle* Rectangle_PlayResultPicture() const { return FRectangle_PlayResultPicture; }
    TRectangle* Rectangle_Start() const { return FRectangle_Start; }
    QLabel* Label_Start() const { return FLabel_Start; }
    QPushButton* Rectangle_EndPlay() const { return FRectangle_EndPlay; }
    QPushButton* Rectangle_ReselectRole() const { return FRectangle_ReselectRole; }
    QWidget* Rectangle_NoticeBackground() const { return FRectangle_NoticeBackground; }
    TPngAni* ReadAniNow() const { return ReadAni; }

private:
    void LayoutBubbles();
    int SlotOf(const QObject* Tile) const;

    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    QString FAvatarFile;
    std::function<void(bool, QWidget*)> FOnRecordAnimation;
    std::unique_ptr<TStudyRolePlay> FEngine;
    QList<TPlaySentenceFrame*> FSentenceObject;
    // The bubbles' skin pictures, read once for the page.
    std::shared_ptr<QHash<QString, QPixmap>> FBubblePictures = std::make_shared<QHash<QString, QPixmap>>();
    TPngAni* ReadAni = nullptr;
    bool FbFinished = false;
    TFrameClicks* FClicks;

    QWidget* FRectangle_SelectRoleBack;
    TRectangle* FRole[RoleSlotCount];
    QLabel* FRoleName[RoleSlotCount];
    QLabel* FText_SelectSentenceCount;
    QPushButton* FButton_RoleSelectTabTitle;
    QLabel* FText1;
    QGraphicsDropShadowEffect* FGlowEffect_RoleSelect = nullptr;
    QPushButton* FCornerButton_Confirm;
    TRectangle* FRectangle_PlayPicture;
    QGraphicsDropShadowEffect* FShadowEffect_Picture;
    QScrollArea* FVertScrollBox_Content;
    TRectangle* FRectangle_UserPhoto;
    QLabel* FLabel_PlayRoleName;
    TRectangle* FRectangle_PlayResultPicture;
    TRectangle* FRectangle_Start;
    QGraphicsDropShadowEffect* FGlowEffect_Button;
    QLabel* FLabel_Start;
    QPushButton* FRectangle_EndPlay;
    QPushButton* FRectangle_ReselectRole;
    QWidget* FRectangle_NoticeBackground;
    QLabel* FLabel_Notice;
};
