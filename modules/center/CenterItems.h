#pragma once
// The item frames of the personal centre: a classmate card (ClassmateItemUnit), a row
// of the diagnosis columns, the two rows of the good-voice lists, and a row of the study
// group search. Each is laid out at its design size (ScaledLayout.h) and names its
// controls as the page's tests find them. Main thread only.

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TRectangle;

// Applies a family and a pixel size to the controls.
void SetRowFont(std::initializer_list<QWidget*> Controls, const QString& Family, int Size);

// A classmate card, 380 x 88: portrait, name, signature, level badge and level name,
// gold medal and count.
class TClassmateItemFrame : public QWidget
{
public:
    static constexpr int CardWidth = 380;
    static constexpr int CardHeight = 88;
    explicit TClassmateItemFrame(QWidget* Parent);
    void SetID(qint64 Id) { FID = Id; }
    qint64 ID() const { return FID; }
    void SetSigStr(const QString& Text);
    void SetMouseEnter(std::function<void()> Event) { FMouseEnter = std::move(Event); }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    TRectangle* Portrait;
    QLabel* TrueName;
    QLabel* SigLabel;
    QLabel* LevelLabel;
    TRectangle* LevelRect;
    QLabel* CupLabel;
    TRectangle* CupRect;
    QPushButton* ButtonFollow;

protected:
    void enterEvent(QEnterEvent* Event) override;

private:
    qint64 FID = 0;
    std::function<void()> FMouseEnter;
    QString FFontStr, FSigStr;
    int FFontSize = 12;
};

// A toggle play button with its glow: pressed while its recording or animation plays.
class TPlayToggle : public QWidget
{
public:
    TPlayToggle(const QString& Name, QWidget* Parent, const QRect& Rect);
    void SetPlayClick(std::function<void()> Play) { FPlay = std::move(Play); }
    void SetStopClick(std::function<void()> Stop) { FStop = std::move(Stop); }
    void SetCanPlay(bool Value);
    bool CanPlay() const { return FCanPlay; }
    bool Pressed() const;
    // Released, glow off, without calling anything.
    void ResetPlayButton();

    QPushButton* PlayButton;

private:
    void PlayButtonMouseDown();
    std::function<void()> FPlay, FStop;
    bool FCanPlay = true;
};

// One row of a diagnosis column, 160 x 16.
class TDiagnosisItemFrame : public QWidget
{
public:
    explicit TDiagnosisItemFrame(QWidget* Parent);
    void SetVoiceKey(const QString& Code) { FVoiceKey = Code; }
    QString VoiceKey() const { return FVoiceKey; }
    void SetFontStr(const QString& Family) { FFontStr = Family; Apply(); }
    void SetFontSize(int Size) { FFontSize = Size; Apply(); }

    QLabel* VoiceName;
    QLabel* Score;
    TPlayToggle* Play;

private:
    void Apply();
    QString FVoiceKey, FFontStr;
    int FFontSize = 10;
};

// One row of a good-voice list, 960 x 20: number, book (study) or contest name with its
// place (contest), score, time and the play toggle; every second row striped.
class TGoodVoiceItemFrame : public QWidget
{
public:
    TGoodVoiceItemFrame(QWidget* Parent, bool Contest);
    void SetStripe(bool On);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    QLabel* No;
    QLabel* Book;        // the study row's book, unit and lesson; the contest row's name
    QLabel* Rank;        // contest rows only
    QLabel* Score;
    QLabel* Time;
    TPlayToggle* Play;
    QWidget* BKColor;

private:
    void Apply();
    bool FContest;
    QString FFontStr;
    int FFontSize = 10;
};

// One row of the study group search, 750 x 22.
class TJoinGroupItemFrame : public QWidget
{
public:
    explicit TJoinGroupItemFrame(QWidget* Parent);
    void SetID(qint64 Id) { FID = Id; }
    qint64 ID() const { return FID; }
    void SetItemClick(std::function<void(TJoinGroupItemFrame*)> Click) { FItemClick = std::move(Click); }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void ShowJoined();
    void ShowWaitingJoin();

    QLabel* NoLabel;
    QLabel* GroupName;
    QLabel* MemberCount;
    QLabel* Teacher;
    QLabel* JoinLabel;
    QPushButton* JoinButton;
    QWidget* MouseOvering;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void Apply();
    qint64 FID = 0;
    std::function<void(TJoinGroupItemFrame*)> FItemClick;
    QString FFontStr;
    int FFontSize = 11;
};
