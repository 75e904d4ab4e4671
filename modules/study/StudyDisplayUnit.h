#pragma once
// TStudyDisplayFrame: the result page shown after a whole text was read aloud, after the
// repeat mode and after a word-study run, with two views on one white panel:
// - the passage view (DisplayPartScore): a row per sentence of every part with its text,
//   its score and an arrow; a click on a sentence (or its arrow) opens its words right
//   below it, eight to a table (TWordTable), and pushes the following rows down; at
//   most one sentence is open;
// - the word view (DisplayWordScore_New): a row per studied word
//   (TStudyWordScoreDetailsFrame) with its phonemes, all sharing the page's one
//   animation area.
// The page only lays out what it is given (the places come from StudyDisplayModel.h); a
// click on a word anywhere calls the study frame's word-click handler with the clicked
// control, which carries the word in its hint and in its "tagString". Design size
// 992 x 628. Main thread.

#include "FundoraGlobal.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"
#include "StudyColourLabel.h"
#include "StudyShapes.h"

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class TFrameClicks;
class TRectangle;
class TStudyWordScoreDetailsFrame;
class TWordTable;

// One cell of a sentence row: a shaded rounded box with a text.
class TMyRectangle : public TStudyShape
{
public:
    explicit TMyRectangle(QWidget* Parent = nullptr);
    TColourLabel* Text() const { return FText; }
    // The sentence's evaluation detail with its "words", kept for its word tables.
    void SetWordJson(const QJsonObject& Value) { FWordJson = Value; }
    const QJsonObject& WordJson() const { return FWordJson; }

private:
    TColourLabel* FText;
    QJsonObject FWordJson;
};

class TStudyDisplayFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 992;
    static constexpr int DesignHeight = 628;

    explicit TStudyDisplayFrame(QWidget* Parent = nullptr);
    ~TStudyDisplayFrame() override;

    void SetUIArchive(const IArchivePtr& Archive) { FUIArchive = Archive; }
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }
    // An empty handler leaves the previous one.
    void SetwordTextClick(const TNotifyEvent& Event);

    // The passage view of a lesson result {"parts": [...]}.
    void DisplayPartScore(const QString& ScoreString);
    // The word view of a word-study result {"wordResult": [...]}.
    void DisplayWordScore_New(const QString& sjson);

    // A sentence's text label clicked: opens its words, or closes them when open.
    void SentenceTextClick(QObject* Sender);
    // A sentence's arrow clicked: as its text.
    void SentenctDetailClick(QObject* Sender);
    // Every sentence row at its normal place.
    void InitialPosition();
    // The rows after sentence iIndex below its word tables.
    void InsertSentenceDetails(int iIndex);
    // A word row's play button pressed: every row's play button comes up.
    void WordButtonPlayMouseDown();
    // A phoneme cell's play button pressed: the other cells stop, the animation area goes
    // beside the button (below it, or above it near the bottom of the view).
    void PhonemeButtonPlayMouseDown(QPushButton* Button);

    const QList<TMyRectangle*>& SentenceScore() const { return FSentenceScore; }
    const QList<TMyRectangle*>& SentenceContent() const { return FSentenceContent; }
    const QList<TRectangle*>& SentenceDetailbtn() const { return FSentenceDetailbtn; }
    const QList<TWordTable*>& WordTablesList() const { return WordTables; }
    const QList<TStudyWordScoreDetailsFrame*>& WordDetailsList() const { return WordDetails; }
    QScrollArea* VertScrollBox_DisplayScore() const { return FVertScrollBox_DisplayScore; }
    TRectangle* Rectangle_AnimationBackground() const { return FRectangle_AnimationBackground; }
    QWidget* Rectangle_PartScoreDetailsTitle() const { return FRectangle_PartScoreDetailsTitle; }
    QWidget* Rectangle_FullWordScoreDetailsTitle() const { return FRectangle_FullWordScoreDetailsTitle; }
    // An arrow's turn: 180 closed, 0 open.
    static int ArrowRotation(const TRectangle* Arrow);

private:
    void FreeSentences();
    void FreeWordTables();
    void FreeWordDetails();
    void SetArrow(TRectangle* Arrow, int Rotation, int Tag);
    void FitContent();
    int FontPx() const;

    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    TNotifyEvent FwordTextClick;
    TFrameClicks* FClicks;
    QPixmap FArrow;
    QPixmap FArrowTurned; // FArrow turned half round: every closed row shows it

    QWidget* FRectangle_DisplayScoreContentBackground;
    QScrollArea* FVertScrollBox_DisplayScore;
    QWidget* FRectangle_PartScoreDetailsTitle;
    QWidget* FRectangle_FullWordScoreDetailsTitle;
    TRectangle* FRectangle_AnimationBackground;

    QList<TMyRectangle*> FSentenceScore;
    QList<TMyRectangle*> FSentenceContent;
    QList<TRectangle*> FSentenceDetailbtn;
    QList<TStudyWordScoreDetailsFrame*> WordDetails;
    QList<TWordTable*> WordTables;
};
