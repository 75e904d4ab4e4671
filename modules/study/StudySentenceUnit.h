#pragma once
// TStudySentenceFrame: the page of single-sentence practice: the lesson's picture, the
// list of its sentences (role, text, speaker icon: rows the study frame builds into the
// page's lists, DoUpdateLV_Sentences), the buttons to play the chosen sentence
// (Rectangle_Read), to record (the microphone Rectangle_Start, a toggle whose "tag" is 1
// while recording) and to play the recording back (Rectangle_Replay), the loop switch and
// the speed label, a score panel with the overall, accuracy, fluency and integrity scores
// of the last attempt, and a details popup with one score per word in its colour band.
//
// The page holds controls with a little behaviour of its own (hover looks, the loop
// switch, the popup, filling the score panel); the study frame wires the rest. Design
// size 862 x 578. Main thread.

#include "BaseHint.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class TFrameClicks;
class TRectangle;

class TStudySentenceFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 862;
    static constexpr int DesignHeight = 578;

    explicit TStudySentenceFrame(QWidget* Parent = nullptr);
    ~TStudySentenceFrame() override;

    void SetSndSound(const ISoundEnginePtr& Engine) { FSndSound = Engine; }
    // The skin archive: the page's pictures come from it.
    void SetUIArchive(const IArchivePtr& Archive);
    void SetSentenceScoreHint(const ICustomHintPtr& Hint) { FSentenceScoreHint = Hint; }
    void SetSentenceScoreContent(const QString& Value) { FSentenceScoreContent = Value; }
    QString SentenceScoreContent() const { return FSentenceScoreContent; }
    void SetSelectSentenceContent(const QString& Value) { FSelectSentenceContent = Value; }
    QString SelectSentenceContent() const { return FSelectSentenceContent; }

    // Every sentence text (a TColourLabel) takes the colour (ARGB).
    void ClearColorSentence(quint32 ColorCode);
    // Fills the score panel from a sentence result and plays the score's sound; false
    // (the panel unchanged) when the result has no "overall".
    bool DecodeScoreSentence(const QString& sScore);
    // Fills the details popup with a row per word of the result.
    void DisplayScore(const QString& sScore);

    // The rows the study frame builds (the page owns and frees them).
    QList<QLabel*>& SentenceRoleName() { return FSentenceRoleName; }
    QList<QLabel*>& SentenceContent() { return FSentenceContent; }
    QList<TRectangle*>& SentenceTrumpet() { return FSentenceTrumpet; }
    QList<QGraphicsDropShadowEffect*>& TrumpetGlowEffect() { return FTrumpetGlowEffect; }
    const QByteArray& MemoryPictureTrumpet() const { return FMemoryPictureTrumpet; }
    const QList<QLabel*>& DisplayScoreContent() const { return DisplayScore_Content; }
    const QList<QLabel*>& DisplayScoreScore() const { return Displayscore_Score; }

    // ---- the page's own controls' handlers ----
    void Rectangle_StartMouseEnter();
    void Rectangle_StartMouseLeave();
    void Rectangle_LoopPlayClick();
    void Rectangle_LoopPlayMouseEnter();
    void Label_SpeedPlayMouseEnter();
    void HintMouseLeave();
    void Label_DetailMouseEnter();
    void Label_DetailMouseLeave();
    void Label_DetailMouseUp();
    void Label_DetailClick();
    void Rectangle_SentenceScoreExitMouseEnter();
    void Rectangle_SentenceScoreExitMouseDown();
    void Rectangle_SentenceScoreExitMouseLeave();
    void Rectangle_SentenceScoreExitMouseUp();

    // ---- controls ----
    QScrollArea* VertScrollBox_Content() const { return FVertScrollBox_Content; }
    TRectangle* Rectangle_SentencePicture() const { return FRectangle_SentencePicture; }
    TRectangle* Rectangle_Start() const { return FRectangle_Start; }
    QLabel* Label_Start() const { return FLabel_Start; }
    TRectangle* Rectangle_LoopPlay() const { return FRectangle_LoopPlay; }
    QLabel* Label_SpeedPlay() const { return FLabel_SpeedPlay; }
    QPushButton* Rectangle_Read() const { return FRectangle_Read; }
    QPushButton* Rectangle_Replay() const { return FRectangle_Replay; }
    QWidget* Rectangle_Score() const { return FRectangle_Score; }
    QLabel* Text_SentenceScore() const { return FText_SentenceScore; }
    QLabel* Label_AccuracyScore() const { return FLabel_AccuracyScore; }
    QLabel* Label_FluencyScore() const { return FLabel_FluencyScore; }
    QLabel* Label_IntegrityScore() const { return FLabel_IntegrityScore; }
    QLabel* Label_Detail() const { return FLabel_Detail; }
    QWidget* Rectangle_SentenceScore() const { return FRectangle_SentenceScore; }
    QScrollArea* VertScrollBox_SentenceScore() const { return FVertScrollBox_SentenceScore; }
    TRectangle* Rectangle_SentenceScoreExit() const { return FRectangle_SentenceScoreExit; }

private:
    void LoadSkin(TRectangle* Target, const QString& Entry);
    void ClearScoreRows();

    ISoundEnginePtr FSndSound;
    ICustomHintPtr FSentenceScoreHint;
    IArchivePtr FUIArchive;
    QString FSentenceScoreContent;
    QString FSelectSentenceContent;
    QByteArray FMemoryPictureTrumpet;
    TFrameClicks* FClicks;

    QList<QLabel*> FSentenceRoleName;
    QList<QLabel*> FSentenceContent;
    QList<QLabel*> DisplayScore_Content;
    QList<QLabel*> Displayscore_Score;
    QList<TRectangle*> FSentenceTrumpet;
    QList<QGraphicsDropShadowEffect*> FTrumpetGlowEffect;

    TRectangle* FRectangle_SentencePicture;
    QScrollArea* FVertScrollBox_Content;
    TRectangle* FRectangle_Start;
    QGraphicsDropShadowEffect* FGlowEffect_Button;
    QLabel* FLabel_Start;
    TRectangle* FRectangle_LoopPlay;
    QLabel* FLabel_SpeedPlay;
    QPushButton* FRectangle_Read;
    QPushButton* FRectangle_Replay;
    QWidget* FRectangle_Score;
    QLabel* FText_SentenceScore;
    QLabel* FLabel_Detail;
    QGraphicsDropShadowEffect* FGlowEffect_Detail;
    TRectangle* FRectangle_Accuracy;
    TRectangle* FRectangle_Fluency;
    TRectangle* FRectangle_Integrity;
    QLabel* FLabel_AccuracyScore;
    QLabel* FLabel_FluencyScore;
    QLabel* FLabel_IntegrityScore;
    QWidget* FRectangle_SentenceScore;
    QScrollArea* FVertScrollBox_SentenceScore;
    TRectangle* FRectangle_SentenceScoreExit;
};
