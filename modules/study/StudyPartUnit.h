#pragma once
// The pages of whole-text reading (TStudyPartFrame, "短文朗读") and of repeat
// (TStudyRepeatFrame, "短文复诵"). Both have the same controls at the right: the
// microphone (Rectangle_Start, a toggle whose "tag" is 1 while recording) with its prompt,
// the loop switch and the speed label, and the buttons "短文播放" (the model reading) and
// "录音回放" (the learner's recording). The whole-text page shows the lesson's picture and
// its passage as a coloured word flow (TMyLabelFrame), or a teacher's material as a
// label; the repeat page a fixed centre picture instead of the text. The study frame
// wires the buttons and the speed label to its runs. Creating either page empties
// tmp/part/ of an earlier reading's recordings. Design size 862 x 578. Main thread.

#include "BaseHint.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class TFrameClicks;
class TMyLabelFrame;
class TRectangle;
class TeduPack_Lesson;

// What the two pages share.
class TStudyReadingPage : public QWidget
{
public:
    static constexpr int DesignWidth = 862;
    static constexpr int DesignHeight = 578;

    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }
    // The skin archive: the page's pictures come from it.
    virtual void SetUIArchive(const IArchivePtr& Archive);
    // The reference text of the page (the passage, the material).
    QString FCurRecordContent;

    void Rectangle_StartMouseEnter();
    void Rectangle_StartMouseLeave();
    void Rectangle_LoopPlayClick();
    void Rectangle_LoopPlayMouseEnter();
    void Label_SpeedPlayMouseEnter();
    void HintMouseLeave();

    TRectangle* Rectangle_PartPicture() const { return FRectangle_PartPicture; }
    TRectangle* Rectangle_Start() const { return FRectangle_Start; }
    QLabel* Label_Start() const { return FLabel_Start; }
    TRectangle* Rectangle_LoopPlay() const { return FRectangle_LoopPlay; }
    QLabel* Label_SpeedPlay() const { return FLabel_SpeedPlay; }
    QPushButton* Rectangle_Read() const { return FRectangle_Read; }
    QPushButton* Rectangle_Replay() const { return FRectangle_Replay; }
    QGraphicsDropShadowEffect* GlowEffect_Button() const { return FGlowEffect_Button; }

protected:
    TStudyReadingPage(const QString& Name, const QRect& Picture, QWidget* Parent);
    void LoadSkin(TRectangle* Target, const QString& Entry);

    ICustomHintPtr FCustomHint;
    ISoundEnginePtr FSoundEngine;
    IArchivePtr FUIArchive;
    TFrameClicks* FClicks;
    TRectangle* FRectangle_PartPicture;
    TRectangle* FRectangle_Start;
    QGraphicsDropShadowEffect* FGlowEffect_Button;
    QLabel* FLabel_Start;
    TRectangle* FRectangle_LoopPlay;
    QLabel* FLabel_SpeedPlay;
    QPushButton* FRectangle_Read;
    QPushButton* FRectangle_Replay;
};

class TStudyPartFrame : public TStudyReadingPage
{
public:
    explicit TStudyPartFrame(QWidget* Parent = nullptr);
    ~TStudyPartFrame() override;

    // A lesson's passage, in the coloured word flow (the material label emptied).
    void CreatePartContent(const TeduPack_Lesson& Lesson, bool AsLabel = true);
    // A material's text, in the label with a first-line indent.
    void CreateMaterial(const QString& Text, bool AsLabel = true);

    TMyLabelFrame* FMyLabel() const { return FLabel; }
    QScrollArea* VertScrollBox_Content() const { return FVertScrollBox_Content; }
    QLabel* Label_PartContent() const { return FLabel_PartContent; }
    QLabel* Text_HintContinue() const { return FText_HintContinue; }
    // Paints the material label's text (ARGB).
    void PaintMaterial(quint32 Argb);

private:
    QScrollArea* FVertScrollBox_Content;
    QLabel* FLabel_PartContent;
    QLabel* FText_HintContinue;
    TMyLabelFrame* FLabel = nullptr;
};

class TStudyRepeatFrame : public TStudyReadingPage
{
public:
    explicit TStudyRepeatFrame(QWidget* Parent = nullptr);
    void SetUIArchive(const IArchivePtr& Archive) override;
};
