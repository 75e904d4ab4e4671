#pragma once
// TStudyWordFrame: the word-study page (design 862 x 578) on the study page. Two layers:
// the home part (the first word to study, its picture, listen, the two options and the
// start button) and the run part (the word, phonetic, translation, example, picture, the
// "未完成" badge, the score box with one row per phoneme, pause, previous, next, end).
// The study frame creates it when a word unit is opened and wires its buttons to the
// word run (StudyWordRun.h). The options are kept in config/Param.ini, [wordParam].
// Main thread.

#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TPngAni;
class TRectangle;

class TStudyWordFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 862;
    static constexpr int DesignHeight = 578;

    explicit TStudyWordFrame(QWidget* Parent = nullptr);
    ~TStudyWordFrame() override;

    void SetUIArchive(const IArchivePtr& Archive);
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }

    // The home part's preview of a word (its picture data, empty for the default one).
    void ShowHomeWord(const QJsonObject& Word, const QByteArray& Picture);
    // The run part's word.
    void ShowWord(const QJsonObject& Word);
    void ShowPicture(const QByteArray& Data);
    // Fills the score box from a word evaluation result ("" empties it).
    void DisplayPhonemeScore(const QString& Result);
    void FreePhoneScore();
    // Selects the first occurrence of Word in the example, any case.
    void SelWord(const QString& Word);
    // The reading or recording figure in Rectangle_WordAnimationBackground.
    void PlayReadAni(const QString& Name);
    void PlayRecordAni(const QString& Name);
    void PlayFigure(const QString& Name, const QRect& Design, bool Stretch);
    // A phoneme's mouth animation.
    void PlayPhonemeAni(const QString& Phoneme);
    void PhonemeAniStop();
    // A phoneme row's play button: its mouth animation, once Before (when set) agrees.
    void PhonemeButtonOnClick(QPushButton* Button);
    void SetBeforePhoneme(std::function<bool()> Before) { FBeforePhoneme = std::move(Before); }
    void playPhonemeStopAni();
    // Writes both options to config/Param.ini.
    void CheckBox_AutoPlayExampleClick();
    // The options as read from config/Param.ini (missing counts as on).
    bool SavedAutoPlayExample() const { return FSavedAutoPlay; }
    bool SavedOnlyUnread() const { return FSavedOnlyUnread; }

    QWidget* Rectangle_WordStudyHome;
    QWidget* Rectangle_WordStudy;
    TRectangle* Rectangle_ExamplePicture;
    QLabel* Text_ExampleWord;
    QPushButton* CornerButton_ExampleRepeat;
    QLabel* Text_ExamplePhonetic;
    QLabel* Text_ExampleTranslate;
    QCheckBox* CheckBox_AutoPlayExample;
    QCheckBox* CheckBox_OnlyStudyUnread;
    QLabel* Label4;
    QPushButton* CornerButton_StartWord;
    TRectangle* Rectangle_WordPicture;
    QLabel* Text_WordContent;
    QPushButton* CornerButton_WordStudyRepeat;
    QLabel* Text_WordPhonetic;
    QLabel* Text_WordTranslate;
    TRectangle* Rectangle_NoFinish;
    QPushButton* CornerButton_PreviousWord;
    QPushButton* CornerButton_NextWord;
    QPushButton* CornerButton_StudyPause;
    QPushButton* CornerButton_StudyEnd;
    QLineEdit* Memo_WordExample;
    QPushButton* CornerButton_PlayExample;
    QLabel* Text_WordExampleHint;
    QLabel* Text_WordScore;
    QScrollArea* VertScrollBox_WordScore;
    TRectangle* Rectangle_WordAnimationBackground;
    TRectangle* Rectangle_PhonemeAnimationBackground;

    // The phoneme rows as shown: "[symbol]" and the score text.
    QStringList PhonemeTexts() const;
    QStringList PhonemeScores() const;
    QList<QPushButton*> PhonemeButtons() const { return FWordPhonemePlayButton; }

private:
    void LoadDefaultPicture(TRectangle* Target);
    void SetPicture(TRectangle* Target, const QByteArray& Data);
    QString PhonemeToPhonetic(const QString& Phoneme) const;
    void ShowCheckBoxLooks();

    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    QList<QLabel*> FWordPhoneme;
    QList<QLabel*> FWordPhonemeScore;
    QList<QPushButton*> FWordPhonemePlayButton;
    QWidget* FScoreRows = nullptr;
    TPngAni* ReadAni = nullptr;
    TPngAni* FPhonemeAni = nullptr;
    QPixmap FPhonemeUp, FPhonemeDown, FCheckOn, FCheckOff;
    std::function<bool()> FBeforePhoneme;
    bool FSavedAutoPlay = true;
    bool FSavedOnlyUnread = true;
};
