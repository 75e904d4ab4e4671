/*
 * Builds and fills the two kinds of ranking row. The plain row only displays and lets the mouse
 * through, while the voice row adds a play button with a state of its own. FPressed decides that
 * state, and the check mark, the symbol and the glow are set from it. A press is reported to the
 * owner through a callback that receives the row, and the owner puts the button back with
 * ResetPlayButton, which reports nothing.
 */
#include "RankItems.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>

namespace {

// An empty family leaves the label's present one in place, so a row can be sized before it is
// given a family.
void FontOf(QLabel* Label, const QString& Family, int Size)
{
    QFont F = Label->font();
    if (!Family.isEmpty())
        F.setFamily(Family);
    Label->setFont(F);
    SetDesignFont(Label, Size);
}

} // namespace

// ---- TClassRanksItemFrame ----------------------------------------------------------------

TClassRanksItemFrame::TClassRanksItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // Holds for the child widgets too: clicks and wheel turns over the row go to whatever lies
    // beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The medal a little smaller than the row, so that neighbouring rows' medals stay apart.
    IconRect = MakePicture(QStringLiteral("IconRect"), this, {24, 2, 16, 16});
    // A child of the picture, so its position is relative to the medal and the number is drawn on
    // top of it.
    RankLabel = MakeLabel(QStringLiteral("RankLabel"), QString(), IconRect, {0, 0, 16, 16}, 0, QStringLiteral("#666666"));
    RankLabel->setAlignment(Qt::AlignCenter);
    NameLabel = MakeLabel(QStringLiteral("NameLabel"), QString(), this, {52, 0, 160, 20}, 0, QStringLiteral("#333333"));
    NameLabel->setAlignment(Qt::AlignCenter);
    ScoreLabel = MakeLabel(QStringLiteral("ScoreLabel"), QString(), this, {226, 0, 45, 20}, 0, QStringLiteral("#333333"));
    ScoreLabel->setAlignment(Qt::AlignCenter);
    // Gives the labels the default size before any setter has been called.
    ApplyFont();
}

void TClassRanksItemFrame::SetRank(int Value)
{
    FRank = Value;
    RankLabel->setText(QString::number(Value));
}

// Leaves the rank number alone, just as SetRank leaves the picture alone. A null picture makes
// HasIcon false.
void TClassRanksItemFrame::SetIcon(const QPixmap& Picture)
{
    FIcon = Picture;
    IconRect->SetFillBitmap(Picture);
}

void TClassRanksItemFrame::SetTrueName(const QString& Value)
{
    FTrueName = Value;
    NameLabel->setText(Value);
}

void TClassRanksItemFrame::SetScore(const QString& Value)
{
    FScore = Value;
    ScoreLabel->setText(Value);
}

void TClassRanksItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void TClassRanksItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

void TClassRanksItemFrame::ApplyFont()
{
    for (QLabel* L : {RankLabel, NameLabel, ScoreLabel})
        FontOf(L, FFontStr, FFontSize);
}

// ---- TClassVoiceRankItemFrame --------------------------------------------------------------

TClassVoiceRankItemFrame::TClassVoiceRankItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // Must exist before OnHover is called on it further down.
    FClicks = new TFrameClicks(this);
    IconRect = MakePicture(QStringLiteral("IconRect"), this, {8, 10, 24, 24});
    RankLabel = MakeLabel(QStringLiteral("RankLabel"), QString(), IconRect, {0, 0, 24, 24}, 0, QStringLiteral("#666666"));
    RankLabel->setAlignment(Qt::AlignCenter);
    // Makes one centred text column that ignores the mouse, so that the row itself receives the
    // events over it.
    auto Column = [this](const char* Name, const QRect& R, const char* Colour) {
        QLabel* L = MakeLabel(QLatin1String(Name), QString(), this, R, 0, QLatin1String(Colour));
        L->setAlignment(Qt::AlignCenter);
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
        return L;
    };
    // The columns run from left to right with small gaps: Book ends at 262 + 150 = 412 and Lesson
    // starts at 414. The button ends at 640 + 20 = 660, the row's full width, so widening a column
    // means moving those after it.
    NameLabel = Column("NameLabel", {40, 0, 90, 44}, "#333333");
    TimeLabel = Column("TimeLabel", {130, 0, 130, 44}, "#666666");
    BookLabel = Column("BookLabel", {262, 0, 150, 44}, "#333333");
    LessonLabel = Column("LessonLabel", {414, 0, 150, 44}, "#333333");
    LessonLabel->setWordWrap(true);
    ScoreLabel = Column("ScoreLabel", {566, 0, 64, 44}, "#059050");
    FPlayButton = MakeButton(QStringLiteral("PlayButton"), QString(), this, {640, 12, 20, 20});
    FPlayButton->setCheckable(true);
    // A play mark while released, a stop mark while pressed.
    FPlayButton->setText(QString(QChar(0x25B6)));
    SetDesignFont(FPlayButton, 9);
    FPlayButton->setCursor(Qt::PointingHandCursor);
    // The effect stays installed and is only enabled or disabled, which is all SetGlow does. With
    // no offset the shadow spreads evenly and looks like a glow.
    PlayButtonColor = new QGraphicsDropShadowEffect(FPlayButton);
    PlayButtonColor->setObjectName(QStringLiteral("PlayButtonColor"));
    PlayButtonColor->setColor(QColor(0x00, 0xCE, 0x6F));
    PlayButtonColor->setBlurRadius(9);
    PlayButtonColor->setOffset(0, 0);
    PlayButtonColor->setEnabled(false);
    FPlayButton->setGraphicsEffect(PlayButtonColor);
    // The button's two states are kept here: a press toggles them.
    connect(FPlayButton, &QPushButton::clicked, this, [this] { PlayButtonPress(); });
    // Entering a pressed button does not light it, and leaving always puts the glow out.
    FClicks->OnHover(FPlayButton, [this](bool In) { SetGlow(In && !FPressed); });
    ApplyFont();
}

// The first press sets FPressed, shows the stop mark, puts the glow out and calls FPlayClicked.
// The second undoes this, lights the glow again and calls FStopClicked. The callback comes last,
// so an owner that calls ResetPlayButton from inside it has the final word on the button's look.
void TClassVoiceRankItemFrame::PlayButtonPress()
{
    FPressed = !FPressed;
    // Qt has already flipped the checkable button on the click; writing the state again keeps
    // FPressed the one that decides.
    FPlayButton->setChecked(FPressed);
    FPlayButton->setText(QString(QChar(FPressed ? 0x25A0 : 0x25B6)));
    SetGlow(!FPressed);
    if (FPressed) {
        if (FPlayClicked)
            FPlayClicked(this);
    } else if (FStopClicked) {
        FStopClicked(this);
    }
}

// Neither callback runs, since setChecked does not emit clicked. The glow goes out even under the
// pointer and waits for the next hover.
void TClassVoiceRankItemFrame::ResetPlayButton()
{
    FPressed = false;
    FPlayButton->setChecked(false);
    FPlayButton->setText(QString(QChar(0x25B6)));
    SetGlow(false);
}

void TClassVoiceRankItemFrame::SetGlow(bool On)
{
    PlayButtonColor->setEnabled(On);
}

bool TClassVoiceRankItemFrame::Glowing() const
{
    return PlayButtonColor->isEnabled();
}

bool TClassVoiceRankItemFrame::CanPlay() const
{
    // Reads the button's own hidden flag, as set by SetCanPlay; isVisible would also be false
    // while the row or a parent is not shown.
    return !FPlayButton->isHidden();
}

void TClassVoiceRankItemFrame::SetCanPlay(bool Value)
{
    FPlayButton->setVisible(Value);
}

void TClassVoiceRankItemFrame::SetRank(int Value)
{
    FRank = Value;
    RankLabel->setText(QString::number(Value));
}

void TClassVoiceRankItemFrame::SetIcon(const QPixmap& Picture)
{
    FIcon = Picture;
    IconRect->SetFillBitmap(Picture);
}

void TClassVoiceRankItemFrame::SetTrueName(const QString& Value)
{
    FTrueName = Value;
    NameLabel->setText(Value);
}

void TClassVoiceRankItemFrame::SetTime(const QString& Value)
{
    FTime = Value;
    TimeLabel->setText(Value);
}

void TClassVoiceRankItemFrame::SetBook(const QString& Value)
{
    FBook = Value;
    BookLabel->setText(Value);
}

void TClassVoiceRankItemFrame::SetLesson(const QString& Value)
{
    FLesson = Value;
    // replace changes the string in place, so it works on a copy and Lesson() still returns the
    // text as it was given.
    QString Shown = Value;
    LessonLabel->setText(Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TClassVoiceRankItemFrame::SetScore(const QString& Value)
{
    FScore = Value;
    ScoreLabel->setText(Value);
}

void TClassVoiceRankItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void TClassVoiceRankItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

// Covers the six labels only; the play button keeps the size 9 from the constructor.
void TClassVoiceRankItemFrame::ApplyFont()
{
    for (QLabel* L : {RankLabel, NameLabel, TimeLabel, BookLabel, LessonLabel, ScoreLabel})
        FontOf(L, FFontStr, FFontSize);
}
