#pragma once
// The rows of the ranking screen: TClassRanksItemFrame (the gold and study rankings,
// 280 x 20: medal or rank, name, count) and TClassVoiceRankItemFrame (the good voices,
// 660 x 44: medal or rank, name, time, book, lesson, score and a two-state play button
// that glows while released under the pointer). Each setter keeps its value and shows it.
// Main thread only.

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QGraphicsDropShadowEffect;
class TFrameClicks;
class TRectangle;

class TClassRanksItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 280;
    static constexpr int RowHeight = 20;

    explicit TClassRanksItemFrame(QWidget* Parent);

    void SetRank(int Value);
    void SetIcon(const QPixmap& Picture);
    void SetTrueName(const QString& Value);
    void SetScore(const QString& Value);
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);

    int Rank() const { return FRank; }
    bool HasIcon() const { return !FIcon.isNull(); }
    QString TrueName() const { return FTrueName; }
    QString Score() const { return FScore; }

private:
    void ApplyFont();

    TRectangle* IconRect;
    QLabel* RankLabel;
    QLabel* NameLabel;
    QLabel* ScoreLabel;
    QPixmap FIcon;
    int FRank = 0;
    QString FTrueName, FScore, FFontStr;
    int FFontSize = 10;
};

class TClassVoiceRankItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 660;
    static constexpr int RowHeight = 44;
    using TRowProc = std::function<void(TClassVoiceRankItemFrame*)>;

    explicit TClassVoiceRankItemFrame(QWidget* Parent);

    void SetRank(int Value);
    void SetIcon(const QPixmap& Picture);
    void SetTrueName(const QString& Value);
    void SetTime(const QString& Value);
    void SetBook(const QString& Value);
    void SetLesson(const QString& Value);
    void SetScore(const QString& Value);
    void SetVoiceKey(const QString& Value) { FVoiceKey = Value; }
    void SetVoiceFile(const QString& Value) { FVoiceFile = Value; }
    void SetCanPlay(bool Value);
    void SetPlayClicked(TRowProc Proc) { FPlayClicked = std::move(Proc); }
    void SetStopClicked(TRowProc Proc) { FStopClicked = std::move(Proc); }
    // The button back in its released state, the glow off.
    void ResetPlayButton();
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);

    int Rank() const { return FRank; }
    bool HasIcon() const { return !FIcon.isNull(); }
    QString TrueName() const { return FTrueName; }
    QString Time() const { return FTime; }
    QString Book() const { return FBook; }
    QString Lesson() const { return FLesson; }
    QString Score() const { return FScore; }
    QString VoiceKey() const { return FVoiceKey; }
    QString VoiceFile() const { return FVoiceFile; }
    bool CanPlay() const;
    bool Pressed() const { return FPressed; }
    bool Glowing() const;
    QPushButton* PlayButton() const { return FPlayButton; }

private:
    void PlayButtonPress();
    void SetGlow(bool On);
    void ApplyFont();

    TFrameClicks* FClicks;
    TRectangle* IconRect;
    QLabel* RankLabel;
    QLabel* NameLabel;
    QLabel* TimeLabel;
    QLabel* BookLabel;
    QLabel* LessonLabel;
    QLabel* ScoreLabel;
    QPushButton* FPlayButton;
    QGraphicsDropShadowEffect* PlayButtonColor;
    QPixmap FIcon;
    int FRank = 0;
    QString FTrueName, FTime, FBook, FLesson, FScore, FVoiceKey, FVoiceFile, FFontStr;
    int FFontSize = 10;
    bool FPressed = false;
    TRowProc FPlayClicked, FStopClicked;
};
