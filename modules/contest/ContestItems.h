#pragma once
// The contest module's item frames: the contest tile of the grid and of the joined
// list (TRaceIconItemFrame), the row of the past contests (TPastRaceItemFrame) and the
// row of a contest's rank list with its trumpet (TRaceRankItemFrame). Views with setters
// that keep a value and show it; clicks go to the procedure the frame gives.
// Main thread only.

#include "BaseHint.h"
#include "InterfaceArchive.h"

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;
class TFrameClicks;
class TRectangle;

class TRaceIconItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TileWidth = 448;
    static constexpr int TileHeight = 135;

    explicit TRaceIconItemFrame(QWidget* Parent);

    void SetRaceType(const QString& Value) { FRaceType = Value; }
    void SetRaceIndex(int Value) { FRaceIndex = Value; }
    void SetIconClick(std::function<void(TRaceIconItemFrame*)> Click) { FIconClick = std::move(Click); }
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    void SetRaceName(const QString& Value);
    void SetRaceDate(const QString& Value);
    void SetSponsor(const QString& Value);
    void SetCredential(const QString& Value);
    void SetTheme(const QString& Value);
    void SetRaceEndDate(const QDateTime& Value) { FRaceEndDate = Value; }
    void SetRaceID(qint64 Value) { FRaceID = Value; }
    void SetgroupLevel(int Value) { FgroupLevel = Value; }
    void SetBadgeKey(const QString& Value) { FBadgeKey = Value; }
    void SetBadgeFile(const QString& Value) { FBadgeFile = Value; }
    // Shows the badge file (an empty picture when it does not load).
    void LoadBadge();

    QString RaceType() const { return FRaceType; }
    int RaceIndex() const { return FRaceIndex; }
    QString RaceName() const { return FRaceName; }
    QDateTime RaceEndDate() const { return FRaceEndDate; }
    qint64 RaceID() const { return FRaceID; }
    int groupLevel() const { return FgroupLevel; }
    QString BadgeKey() const { return FBadgeKey; }
    QString BadgeFile() const { return FBadgeFile; }
    QPixmap Badge() const;

private:
    void BadgeHover(bool In);
    void AnimateShadow(double From, double To);
    void Clicked();

    QString FRaceType;
    int FRaceIndex = 0;
    std::function<void(TRaceIconItemFrame*)> FIconClick;
    ICustomHintPtr FMyHint;
    QString FFontStr;
    QString FRaceName;
    QDateTime FRaceEndDate;
    qint64 FRaceID = 0;
    int FgroupLevel = 0;
    QString FBadgeKey, FBadgeFile;
    bool FPressed = false;

    TFrameClicks* FClicks;
    QWidget* Rectangle_Background;
    TRectangle* IconImg;
    QGraphicsDropShadowEffect* FShadow;
    QVariantAnimation* FShadowAni;
    QLabel* IconName;
    QLabel* Label_SponsorContent;
    QLabel* Label_DateContent;
    QLabel* Label_CredentialContent;
    QLabel* Label_ThemeContent;
    QList<QLabel*> FTitles;
};

class TPastRaceItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 806;
    static constexpr int RowHeight = 25;

    explicit TPastRaceItemFrame(QWidget* Parent);

    void SetID(qint64 Value) { FID = Value; }
    qint64 ID() const { return FID; }
    void SetItemClick(std::function<void(TPastRaceItemFrame*)> Click) { FItemClick = std::move(Click); }
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    void SetTexts(const QString& Name, const QString& Score, const QString& EndTime);
    // As tall as the tallest of its three labels (design height).
    int ResetHeight();
    void SetSelected(bool On);
    bool Selected() const;

private:
    qint64 FID = 0;
    std::function<void(TPastRaceItemFrame*)> FItemClick;
    ICustomHintPtr FMyHint;
    TFrameClicks* FClicks;
    QWidget* MouseOvering;
    QWidget* SelectedNotice;
    QLabel* RaceName;
    QLabel* Score;
    QLabel* EndTime;
    QPushButton* More;
};

class TRaceRankItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 420;
    static constexpr int RowHeight = 25;

    TRaceRankItemFrame(QWidget* Parent, const IArchivePtr& Archive);

    void SetItemClick(std::function<void(TRaceRankItemFrame*)> Click) { FItemClick = std::move(Click); }
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    void SetTexts(const QString& Racer, const QString& Score, const QString& School);
    // The place: a cup (1 gold, 2 silver, 3 copper) or, for 0, the number No.
    void SetPlace(int Cup, const QString& No, const IArchivePtr& Archive);
    int Cup() const { return FCup; }
    QString No() const;
    void SetTag(int Value) { FTag = Value; }
    int Tag() const { return FTag; }

    // The trumpet: its icon and its three-frame animation (2 s a turn).
    void SetPlayVisible(bool Visible);
    bool PlayVisible() const;
    void SetPlaying(bool Playing);
    bool Playing() const;
    // A click on the trumpet: the animation toggles, then the frame hears of it.
    void PlayClick();

private:
    void ShowFrame(int Index);

    int FTag = 0;
    int FCup = 0;
    int FFrame = 0;
    std::function<void(TRaceRankItemFrame*)> FItemClick;
    ICustomHintPtr FMyHint;
    QList<QPixmap> FTrumpet;
    TFrameClicks* FClicks;
    QWidget* MouseOvering;
    TRectangle* CupPicture;
    QLabel* NoLabel;
    QLabel* Racer;
    QLabel* Score;
    QLabel* School;
    TRectangle* Rectangle_Play;
    QTimer* BitmapListAnimation_Play;
};
