/*
 * Shows a role-play dialogue in two layers: a role selection panel over a page with speech
 * bubbles, the speaker's photo and the microphone. User actions go to the engine, which the page
 * owns, and the page's other methods carry out what is to be shown. SetUIArchive, the sound
 * engine, the picture cache and the avatar file should be set before BuildDialogue, because
 * bubbles take them over when they are made. Bubbles start hidden and are revealed one by one with
 * ShowBubble. A single ReadAni animation runs at a time, and starting another deletes it.
 */
#include "StudyPlayUnit.h"

#include "CommonConst.h"
#include "FrameKit.h"
#include "PNGAni.h"
#include "PlaySentenceUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyScroll.h"
#include "tools.h"

#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Rules match object names. Rectangle_ReselectRole stands in the orange group for its shape and is
// turned blue by the later rule of equal weight, so that rule must stay below the group.
const char* const PageStyle = R"(
#Rectangle_SelectRoleBack { background: #FFFFFF; border-radius: 14px; }
#Button_RoleSelectTabTitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12);
    color: #FFFFFF; border: none; border-top-left-radius: 12px; border-top-right-radius: 12px; }
#CornerButton_Confirm, #Rectangle_EndPlay, #Rectangle_ReselectRole {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF;
    border: none; border-radius: 16px; }
#CornerButton_Confirm:hover, #Rectangle_EndPlay:hover, #Rectangle_ReselectRole:hover { background: #FF8A12; }
#Rectangle_ReselectRole { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6FCBFF, stop:1 #3FA9F0); }
#Rectangle_ReselectRole:hover { background: #3FA9F0; }
#Rectangle_Notice { background: rgba(0, 0, 0, 77); border-radius: 5px; }
#Label_Notice { color: #FFFFFF; }
#Label_PlayRoleName { color: #FF8A12; }
#Text_SelectSentenceCount { color: #FF8000; }
)";

const QString StartText = QStringLiteral("点击话筒 , 开始录音");
const QString StopText = QStringLiteral("点击话筒 , 停止录音");
const QString RobotBig = QStringLiteral("png\\study\\play\\RobotBig.png");
const QString Microphone = QStringLiteral("png\\study\\UnRecorded.png");
constexpr int TileSize = 156;
// Tiles stand four to a row, 208 apart, which leaves gaps of 52. With two rows in TileY and NameY,
// RoleSlotCount must not exceed 8.
const int TileX[4] = {41, 249, 457, 665};
const int TileY[2] = {44, 251};
const int NameY[2] = {200, 423};

// The blur radius is 8 + 30 * Softness: 0.6 gives 26, 0.4 gives 20. The widget takes over the
// effect and deletes the one it had, so an older pointer to that widget's effect is dead after
// this call.
QGraphicsDropShadowEffect* Glow(QWidget* On, const QColor& Colour, double Softness, double Opacity)
{
    auto* glow = new QGraphicsDropShadowEffect(On);
    QColor c = Colour;
    c.setAlphaF(Opacity);
    glow->setColor(c);
    glow->setOffset(0, 0);
    glow->setBlurRadius(8 + 30 * Softness);
    glow->setEnabled(false);
    On->setGraphicsEffect(glow);
    return glow;
}

void ApplyFamily(QWidget* Control)
{
    QFont f = Control->font();
    f.setFamily(ServiceFontFamily());
    Control->setFont(f);
}

} // namespace

TStudyPlayFrame::TStudyPlayFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("StudyPlayFrame"));
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    setStyleSheet(QLatin1String(PageStyle));
    FClicks = new TFrameClicks(this);

    // ---- the dialogue layer ----
    FRectangle_PlayPicture = MakePicture(QStringLiteral("Rectangle_PlayPicture"), this, {22, 20, 632, 242});
    FShadowEffect_Picture = new QGraphicsDropShadowEffect(FRectangle_PlayPicture);
    FShadowEffect_Picture->setOffset(1.4, 1.4);
    FShadowEffect_Picture->setBlurRadius(6);
    FShadowEffect_Picture->setColor(QColor(0, 0, 0, 89));
    // The picture gets its shadow only when the engine accepts the confirmed role, in
    // RectangleConfirmOnClick.
    FShadowEffect_Picture->setEnabled(false);
    FRectangle_PlayPicture->setGraphicsEffect(FShadowEffect_Picture);
    FVertScrollBox_Content = MakeStudyScrollBox(QStringLiteral("VertScrollBox_Content"), this, {22, 275, 632, 294});

    FRectangle_UserPhoto = MakePicture(QStringLiteral("Rectangle_UserPhoto"), this, {679, 48, TileSize, TileSize});
    FLabel_PlayRoleName = MakeLabel(QStringLiteral("Label_PlayRoleName"), QString(), this, {664, 208, 186, 40},
                                    GlobalUseDirect2D ? 30 : 22);
    FLabel_PlayRoleName->setAlignment(Qt::AlignCenter);
    ApplyFamily(FLabel_PlayRoleName);
    FRectangle_PlayResultPicture = MakePicture(QStringLiteral("Rectangle_PlayResultPicture"), this, {672, 48, 170, 239});
    FRectangle_PlayResultPicture->hide();

    FRectangle_Start = MakePicture(QStringLiteral("Rectangle_Start"), this, {718, 322, 63, 63});
    FRectangle_Start->setProperty("tag", 0);
    // Written by SetMicrophoneEnabled and read by the hover handler below; the click handler does
    // not look at it.
    FRectangle_Start->setProperty("microphoneEnabled", true);
    FRectangle_Start->setCursor(Qt::PointingHandCursor);
    FGlowEffect_Button = Glow(FRectangle_Start, QColor(0x87, 0xCE, 0xEB), 0.6, 0.9);
    FGlowEffect_Button->setObjectName(QStringLiteral("GlowEffect_Button"));
    FLabel_Start = MakeLabel(QStringLiteral("Label_Start"), StartText, this, {679, 393, 141, 17}, GlobalUseDirect2D ? 13 : 10,
                             QStringLiteral("#555555"));
    FLabel_Start->setAlignment(Qt::AlignCenter);
    ApplyFamily(FLabel_Start);
    FRectangle_EndPlay = MakeButton(QStringLiteral("Rectangle_EndPlay"), QStringLiteral("结束对话"), this,
                                    {680, 440, 140, 34}, 16);
    FRectangle_ReselectRole = MakeButton(QStringLiteral("Rectangle_ReselectRole"), QStringLiteral("重置角色"), this,
                                         {680, 490, 140, 34}, 16);
    ApplyFamily(FRectangle_EndPlay);
    ApplyFamily(FRectangle_ReselectRole);

    FRectangle_NoticeBackground = MakePanel(QStringLiteral("Rectangle_NoticeBackground"), this, {268, 245, 133, 27});
    QWidget* notice = MakePanel(QStringLiteral("Rectangle_Notice"), FRectangle_NoticeBackground, {0, 0, 133, 27});
    // A panel derived from QWidget paints its style sheet background only with this attribute;
    // otherwise the translucent notice colour could be missing.
    notice->setAttribute(Qt::WA_StyledBackground);
    FLabel_Notice = MakeLabel(QStringLiteral("Label_Notice"), QStringLiteral("Hi , 到你了哦"), notice, {0, 0, 133, 27}, 16);
    FLabel_Notice->setAlignment(Qt::AlignCenter);
    ApplyFamily(FLabel_Notice);
    FRectangle_NoticeBackground->hide();

    // ---- the role selection layer, over the dialogue ----
    FRectangle_SelectRoleBack = MakePanel(QStringLiteral("Rectangle_SelectRoleBack"), this, {1, 1, 860, 576});
    FRectangle_SelectRoleBack->setAttribute(Qt::WA_StyledBackground);
    QWidget* back = FRectangle_SelectRoleBack;
    FButton_RoleSelectTabTitle = MakeButton(QStringLiteral("Button_RoleSelectTabTitle"), QStringLiteral("备选角色"), back,
                                            {20, 0, 120, 30}, 14);
    // It is a button only for its looks: always checked, and mouse events pass through it, so it
    // cannot be toggled.
    FButton_RoleSelectTabTitle->setCheckable(true);
    FButton_RoleSelectTabTitle->setChecked(true);
    FButton_RoleSelectTabTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    FButton_RoleSelectTabTitle->setCursor(Qt::ArrowCursor);
    FText_SelectSentenceCount = MakeLabel(QStringLiteral("Text_SelectSentenceCount"), QString(), back, {309, 12, 240, 22}, 15);
    FText_SelectSentenceCount->setAlignment(Qt::AlignCenter);
    ApplyFamily(FText_SelectSentenceCount);
    for (int i = 0; i < RoleSlotCount; ++i) {
        // The remainder gives the column and the quotient the row: slot 5 is column 1, row 1, so
        // its tile is at (249, 251) and its name at height 423.
        const QRect tile(TileX[i % 4], TileY[i / 4], TileSize, TileSize);
        FRole[i] = MakePicture(QStringLiteral("Rectangle_Role%1").arg(i), back, tile);
        FRole[i]->setCursor(Qt::PointingHandCursor);
        FRoleName[i] = MakeLabel(QStringLiteral("Text_selectedRoleName%1").arg(i), QString(), back,
                                 {tile.x(), NameY[i / 4], TileSize, 42}, 18, QStringLiteral("#000000"));
        FRoleName[i]->setAlignment(Qt::AlignCenter);
        ApplyFamily(FRoleName[i]);
        // The role is chosen on the press already. The click then restores the tile's size before
        // it colours the names.
        FClicks->OnPress(FRole[i], [this, i] { Rectangle_SelectRoleMouseDown(i); });
        FClicks->OnClick(FRole[i], [this, i] {
            Rectangle_Role0MouseUp(i);
            Rectangle_Role0Click(i);
        });
        FClicks->OnHover(FRole[i], [this, i](bool In) { Rectangle_Role0MouseHover(i, In); });
    }
    FText1 = MakeLabel(QStringLiteral("Text1"),
                       QStringLiteral("使用说明：请选择您的角色，按下开始按钮进入智能对话模式。在过程中，您将与其他角色对话，当轮到您的角"
                                      "色时请使用麦克风对答。系统将自动分析您的对话并给出评价。"),
                       back, {41, 470, 780, 60}, 14, QStringLiteral("#666666"));
    FText1->setWordWrap(true);
    ApplyFamily(FText1);
    FCornerButton_Confirm = MakeButton(QStringLiteral("CornerButton_Confirm"), QStringLiteral("开 始"), back,
                                       {353, 536, 126, 32}, 16);
    ApplyFamily(FCornerButton_Confirm);

    // The engine is looked up at the time of the click, so these handlers stay valid when
    // SetEngine replaces it and do nothing without one.
    FClicks->OnClick(FRectangle_Start, [this] {
        if (FEngine)
            FEngine->PlayStartRecordOnClick();
    });
    // Leaving switches the glow off in any case; entering switches it on only while the microphone
    // is enabled.
    FClicks->OnHover(FRectangle_Start, [this](bool In) {
        FGlowEffect_Button->setEnabled(In && FRectangle_Start->property("microphoneEnabled").toBool());
    });
    connect(FCornerButton_Confirm, &QPushButton::clicked, this, &TStudyPlayFrame::RectangleConfirmOnClick);
    connect(FRectangle_EndPlay, &QPushButton::clicked, this, [this] {
        if (FEngine)
            FEngine->RectangleEndPlayMouseUp();
    });
    connect(FRectangle_ReselectRole, &QPushButton::clicked, this, [this] {
        if (FEngine)
            FEngine->RectangleReselectRoleMouseUp();
    });
}

TStudyPlayFrame::~TStudyPlayFrame()
{
    // The engine first: its actions and the end-of-playback handler go before the controls.
    FEngine.reset();
    delete ReadAni;
    ReadAni = nullptr;
    // This must run in the destructor body, while the scroll box still exists; the base destructor
    // deletes the child widgets afterwards.
    ClearContent();
}

// The page takes ownership, and a previous engine is destroyed by the assignment. Passing null
// leaves the buttons without effect.
void TStudyPlayFrame::SetEngine(std::unique_ptr<TStudyRolePlay> Engine)
{
    FEngine = std::move(Engine);
    if (FEngine)
        FEngine->SetView(this);
}

// The fallback picture is read from FUIArchive, so the archive has to be set before this is called
// with a null picture.
void TStudyPlayFrame::SetLessonPicture(const QPixmap& Picture)
{
    if (!Picture.isNull())
        FRectangle_PlayPicture->SetFillBitmap(Picture);
    else
        LoadPicture_UI(FRectangle_PlayPicture, QStringLiteral("png\\study\\LessonPictureDefault.png"), FUIArchive);
}

// ---- role tiles -----------------------------------------------------------------------------

void TStudyPlayFrame::ClearRoleImage()
{
    // The fill bitmap and the "hint" must both go: an empty fill marks a tile as free for
    // LoadRoleImage, and an empty hint makes it ignore press and click.
    for (int i = 0; i < RoleSlotCount; ++i) {
        FRole[i]->SetFillBitmap(QPixmap());
        FRole[i]->setProperty("tagString", QString());
        FRole[i]->setToolTip(QString());
        FRole[i]->setProperty("hint", QString());
        FRoleName[i]->clear();
    }
}

// Takes the first tile without a fill bitmap, so repeated calls fill the slots from left to right
// and top to bottom. When no tile is free, nothing changes.
void TStudyPlayFrame::LoadRoleImage(const QString& Picture, const QString& RoleName)
{
    for (int i = 0; i < RoleSlotCount; ++i) {
        if (!GetFillBitmap(FRole[i]).isNull())
            continue;
        LoadPicture_UI(FRole[i], Picture, FUIArchive);
        FRole[i]->setProperty("tagString", RoleSlotTag(Picture));
        FRole[i]->setProperty("hint", RoleName);
        FRoleName[i]->setText(RoleName);
        return;
    }
}

// Compares with the names on the tiles, ignoring case. Free tiles have an empty name, so an empty
// RoleName is found as long as one of them is left.
bool TStudyPlayFrame::FindRole(const QString& RoleName) const
{
    for (QLabel* name : FRoleName)
        if (name->text().compare(RoleName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Unlike LoadRoleImage, this keeps positions: an empty slot 1 between filled slots 0 and 2 stays
// an empty tile, so tile numbers and slot numbers agree.
void TStudyPlayFrame::ShowRoleSlots(const TRoleSlots& Slots)
{
    ClearRoleImage();
    for (int i = 0; i < RoleSlotCount; ++i) {
        const TRoleSlot& slot = Slots.At(i);
        if (slot.Picture.isEmpty())
            continue;
        LoadPicture_UI(FRole[i], slot.Picture, FUIArchive);
        FRole[i]->setProperty("tagString", slot.Tag);
        FRole[i]->setProperty("hint", slot.RoleName);
        FRoleName[i]->setText(slot.RoleName);
    }
}

void TStudyPlayFrame::ShowRoleSelection(bool Visible)
{
    FRectangle_SelectRoleBack->setVisible(Visible);
    if (Visible)
        FRectangle_SelectRoleBack->raise();
}

void TStudyPlayFrame::ShowRoleCount(const QString& Text)
{
    FText_SelectSentenceCount->setText(Text);
}

// An empty "hint" means an empty tile, which neither shrinks nor reaches the engine.
void TStudyPlayFrame::Rectangle_SelectRoleMouseDown(int Slot)
{
    if (FRole[Slot]->property("hint").toString().isEmpty())
        return;
    // The press effect, undone when the button is released.
    QRect r = DesignRect(FRole[Slot]);
    // 156 / 1.03 is rounded to 151. The top left corner stays put, so the tile shrinks towards it.
    r.setSize(QSize(qRound(TileSize / 1.03), qRound(TileSize / 1.03)));
    SetDesignRect(FRole[Slot], r);
    if (FEngine)
        FEngine->SelectRole(Slot);
}

// All names are coloured anew, so the previous choice goes back to black without being remembered.
void TStudyPlayFrame::Rectangle_Role0Click(int Slot)
{
    if (FRole[Slot]->property("hint").toString().isEmpty())
        return;
    for (int i = 0; i < RoleSlotCount; ++i)
        FRoleName[i]->setStyleSheet(i == Slot ? QStringLiteral("color:#FF8000;") : QStringLiteral("color:#000000;"));
}

// Sets the full size outright instead of scaling back up, so repeated presses cannot add up
// rounding errors.
void TStudyPlayFrame::Rectangle_Role0MouseUp(int Slot)
{
    QRect r = DesignRect(FRole[Slot]);
    r.setSize(QSize(TileSize, TileSize));
    SetDesignRect(FRole[Slot], r);
}

void TStudyPlayFrame::Rectangle_Role0MouseHover(int Slot, bool In)
{
    // One gold glow that moves onto the tile under the pointer.
    if (In) {
        FGlowEffect_RoleSelect = Glow(FRole[Slot], QColor(0xFF, 0xD7, 0x00), 0.4, 0.9);
        FGlowEffect_RoleSelect->setObjectName(QStringLiteral("GlowEffect_RoleSelect"));
        FGlowEffect_RoleSelect->setEnabled(true);
    } else if (FRole[Slot]->graphicsEffect()) {
        // Removing the effect deletes it, therefore the pointer has to be cleared as well.
        FRole[Slot]->setGraphicsEffect(nullptr);
        FGlowEffect_RoleSelect = nullptr;
    }
}

// The shadow depends on the engine's answer; when it returns false the picture stays as it was.
void TStudyPlayFrame::RectangleConfirmOnClick()
{
    if (!FEngine)
        return;
    if (FEngine->RectangleConfirmOnClick())
        FShadowEffect_Picture->setEnabled(true);
}

// ---- the dialogue ---------------------------------------------------------------------------

void TStudyPlayFrame::ClearContent()
{
    qDeleteAll(FSentenceObject);
    FSentenceObject.clear();
    SetStudyScrollHeight(FVertScrollBox_Content, 0);
}

// ShowBubble and BubbleVoice find a bubble by its place in the list, while its handlers report
// line.Index. The two agree only when the lines come in order with Index counting from 0.
void TStudyPlayFrame::BuildDialogue(const QList<TRoleLine>& Lines)
{
    ClearContent();
    QWidget* box = FVertScrollBox_Content->widget();
    for (const TRoleLine& line : Lines) {
        auto* bubble = new TPlaySentenceFrame(box);
        bubble->setObjectName(QStringLiteral("SentenceObject") + QString::number(line.Index));
        bubble->hide();
        bubble->SetUIArchive(FUIArchive);
        bubble->SetPictureCache(FBubblePictures);
        bubble->SetSoundEngine(FSoundEngine);
        bubble->SeteduPack_Sentence(line.Source);
        bubble->SetisReverse(line.Own);
        if (line.Own)
            bubble->DisplayUserPhoto(FAvatarFile);
        else
            bubble->DisplayRolePhoto(RoleBubblePhoto(line.UsedGif));
        for (QObject* o : std::initializer_list<QObject*>{bubble, bubble->Rectangle_Animation()}) {
            o->setProperty("tagString", QString::number(line.Part));
            o->setProperty("tagFloat", line.Index);
        }
        bubble->setProperty("tag", line.Sentence);
        bubble->Rectangle_Animation()->setToolTip(QString::number(line.Sentence));
        bubble->SetRoleName(line.RoleName);
        bubble->SetContentText(line.Text);
        // Copied because the handlers outlive the loop, and line refers to an element of the
        // caller's list.
        const int index = line.Index;
        bubble->SetOnVoicePress([this, index] {
            if (FEngine)
                FEngine->PlayTrumpetOnMouseDown(index);
        });
        bubble->SetOnVoiceClick([this, index] {
            if (FEngine)
                FEngine->PlayTrumpetOnClick(index);
        });
        // A bubble that changes its height moves all shown bubbles below it, so the whole stack is
        // laid out again.
        bubble->SetOnResize([this] { LayoutBubbles(); });
        FSentenceObject.append(bubble);
    }
    LayoutBubbles();
}

void TStudyPlayFrame::LayoutBubbles()
{
    // Shown bubbles stack from the top in dialogue order; hidden ones take no room.
    int y = 0;
    for (TPlaySentenceFrame* bubble : FSentenceObject) {
        // isHidden tells whether the bubble itself was hidden; isVisible would also be false for a
        // shown bubble while the page is not on screen, and the stack would collapse.
        if (bubble->isHidden())
            continue;
        // Shown heights of 60 and 80 with a hidden bubble between them give tops at 0 and 60 and a
        // scroll height of 140.
        SetDesignRect(bubble, {0, y, TPlaySentenceFrame::DesignWidth, bubble->BubbleHeight()});
        y += bubble->BubbleHeight();
    }
    SetStudyScrollHeight(FVertScrollBox_Content, y);
}

// An index outside the dialogue is ignored. The bubble is shown before the layout, since a hidden
// one would get no place in it.
void TStudyPlayFrame::ShowBubble(int Index)
{
    if (Index < 0 || Index >= FSentenceObject.size())
        return;
    TPlaySentenceFrame* bubble = FSentenceObject[Index];
    bubble->show();
    LayoutBubbles();
    // The bubble's top at the top of the view (as far as the content reaches).
    FVertScrollBox_Content->widget()->adjustSize();
    // The scroll bar works in real pixels, hence the widget's own y and not the design position.
    // The content is resized first so that the bar's range can cover the new bubble; a value
    // beyond it is cut to the maximum.
    FVertScrollBox_Content->verticalScrollBar()->setValue(bubble->y());
}

void TStudyPlayFrame::ShowNotice(bool Visible)
{
    FRectangle_NoticeBackground->setVisible(Visible);
    if (Visible)
        FRectangle_NoticeBackground->raise();
}

void TStudyPlayFrame::SetSpeakerName(const QString& Name)
{
    FLabel_PlayRoleName->setText(Name);
}

// The running animation ends first, whatever its host was, so a null Host only stops it.
void TStudyPlayFrame::PlayReadAni(const QString& Name, QWidget* Host)
{
    delete ReadAni;
    ReadAni = nullptr;
    if (!Host)
        return;
    // The still picture is removed so that it does not show behind the frames. Nothing here puts
    // it back when the animation stops; ShowLearnerPhoto or another photo call does.
    SetFillBitmap(Host, QPixmap());
    ReadAni = new TPngAni(Host);
    ReadAni->SetAniArchive(FUIArchive);
    ReadAni->SetAniSnd(FSoundEngine);
    ReadAni->SetAniSpeed(35);
    ReadAni->SetAniStyle(QStringLiteral("ImageStyle"));
    ReadAni->SetAniWidth(Host->width());
    ReadAni->SetAniHeight(Host->height());
    ReadAni->SetAniPosX(0);
    ReadAni->SetAniPosY(0);
    ReadAni->SetAniLoopPlay(true);
    // The name is a folder in the archive path: "talk" leads to "ani\talk\filelist.txt". Size,
    // speed and looping are set before the list is loaded and played.
    ReadAni->LoadAniFile(QStringLiteral("ani\\") + Name + QStringLiteral("\\filelist.txt"));
    ReadAni->PlayAni(true);
}

void TStudyPlayFrame::PlayStopAni()
{
    delete ReadAni;
    ReadAni = nullptr;
}

void TStudyPlayFrame::PlayTalk(const QString& Animation)
{
    if (Animation.isEmpty())
        PlayStopAni();
    else
        PlayReadAni(Animation, FRectangle_UserPhoto);
}

// A file that is missing or cannot be loaded as a picture is replaced by the robot picture. That
// one is loaded into the control and read back, so it passes through RoundPicture like a real
// photo.
void TStudyPlayFrame::DisplayUserPhoto(const QString& FileName)
{
    QPixmap photo;
    if (!(QFileInfo(FileName).isFile() && photo.load(FileName))) {
        LoadPicture_UI(FRectangle_UserPhoto, RobotBig, FUIArchive);
        photo = GetFillBitmap(FRectangle_UserPhoto);
    }
    FRectangle_UserPhoto->SetFillBitmap(RoundPicture(photo));
}

// The animation has to stop first, as PlayTalk runs it on this same control. The control is shown
// again because ClearPhoto may have hidden it.
void TStudyPlayFrame::ShowLearnerPhoto()
{
    PlayStopAni();
    FRectangle_UserPhoto->show();
    DisplayUserPhoto(FAvatarFile);
}

void TStudyPlayFrame::ClearPhoto(bool Visible)
{
    PlayStopAni();
    FRectangle_UserPhoto->SetFillBitmap(QPixmap());
    FRectangle_UserPhoto->setVisible(Visible);
}

// The learner's own bubbles are the reversed ones and use the white voice animation, the other
// roles the gray one. An index outside the dialogue is ignored.
void TStudyPlayFrame::BubbleVoice(int Index, bool Playing)
{
    if (Index < 0 || Index >= FSentenceObject.size())
        return;
    TPlaySentenceFrame* bubble = FSentenceObject[Index];
    if (Playing) {
        bubble->SetTimeCount(0);
        bubble->PlayReadAni(bubble->isReverse() ? QStringLiteral("voicewhite") : QStringLiteral("voicegray"));
    } else {
        bubble->StopAudition();
    }
}

// Shows the recording state only; no recording is started or stopped here. The idle picture is put
// back before the animation callback hears of the stop, and at the start the look is left to that
// callback.
void TStudyPlayFrame::ShowRecording(bool On)
{
    FRectangle_Start->setProperty("tag", On ? 1 : 0);
    FLabel_Start->setText(On ? StopText : StartText);
    if (!On)
        LoadPicture_UI(FRectangle_Start, Microphone, FUIArchive);
    if (FOnRecordAnimation)
        FOnRecordAnimation(On, FRectangle_Start);
}

void TStudyPlayFrame::SetUIArchive(const IArchivePtr& Archive)
{
    FUIArchive = Archive;
    // The microphone is there from the first turn on, not only after a recording.
    LoadPicture_UI(FRectangle_Start, Microphone, FUIArchive);
}

void TStudyPlayFrame::SetMicrophoneEnabled(bool Enabled)
{
    // After the end the microphone takes no recording but still answers a press with
    // "对话已结束，请重选角色", so it stays clickable and only loses its pointer and glow.
    FRectangle_Start->setProperty("microphoneEnabled", Enabled);
    FRectangle_Start->setCursor(Enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The pointer may be resting on the microphone at this moment, and no leave event would come
    // to switch the glow off.
    if (!Enabled)
        FGlowEffect_Button->setEnabled(false);
}

// An empty name hides the result picture but leaves FbFinished unchanged; only showing a result
// sets it.
void TStudyPlayFrame::ShowResult(const QString& Picture)
{
    FRectangle_PlayResultPicture->SetFillBitmap(QPixmap());
    if (Picture.isEmpty()) {
        FRectangle_PlayResultPicture->hide();
        return;
    }
    FbFinished = true;
    FRectangle_PlayResultPicture->show();
    // The picture covers the place of the speaker's photo and name, from 48 down to 287, so it
    // must lie above them; the microphone at 322 stays free.
    FRectangle_PlayResultPicture->raise();
    LoadPicture_UI(FRectangle_PlayResultPicture, Picture, FUIArchive);
}
