/*
 * Builds the personal centre's cards and rows as fixed sets of child controls placed at design
 * coordinates. An owner fills the public controls directly and passes in callbacks; user actions
 * come back through those, and an unset callback is skipped. Each card or row keeps its font
 * family and size and applies both again whenever either changes, so the two setters can be called
 * in any order. The diagnosis and good-voice rows share one play toggle, whose button's checked
 * state is the only record of whether it is pressed.
 */
#include "CenterItems.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QLabel>
#include <QPushButton>

// The family goes onto a copy of each control's current font, so its other attributes, such as
// weight, survive. The size is handed on separately as a design size.
void SetRowFont(std::initializer_list<QWidget*> Controls, const QString& Family, int Size)
{
    for (QWidget* W : Controls) {
        QFont F = W->font();
        F.setFamily(Family);
        W->setFont(F);
        SetDesignFont(W, Size);
    }
}

// ---- classmate card ---------------------------------------------------------------------

TClassmateItemFrame::TClassmateItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TClassmateItemFrame{background:transparent;}"));
    Portrait = MakePicture(QStringLiteral("Portrait"), this, {4, 4, 80, 80});
    // Mouse events over the picture pass through to the card.
    Portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    TrueName = MakeLabel(QStringLiteral("TrueName"), QString(), this, {88, 4, 290, 16}, 0, QStringLiteral("#333333"));
    SigLabel = MakeLabel(QStringLiteral("SigLabel"), QString(), this, {88, 20, 290, 35}, 0, QStringLiteral("#888888"));
    // The text wraps from the top of a box that ends at y 55 (20 + 35), just above the badge row
    // at 59.
    SigLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SigLabel->setWordWrap(true);
    LevelLabel = MakeLabel(QStringLiteral("LevelLabel"), QString(), this, {118, 60, 80, 20}, 0, QStringLiteral("#FF8A12"));
    LevelRect = MakePicture(QStringLiteral("LevelRect"), this, {97, 59, 18, 22});
    CupLabel = MakeLabel(QStringLiteral("CupLabel"), QString(), this, {266, 60, 80, 20}, 0, QStringLiteral("#333333"));
    CupRect = MakePicture(QStringLiteral("CupRect"), this, {246, 59, 17, 22});
    ButtonFollow = MakeButton(QStringLiteral("ButtonFollow"), QStringLiteral("关注"), this, {310, 30, 60, 22});
    ButtonFollow->hide();
    // Must come after the labels are created, because it dereferences four of them.
    SetFontSize(FFontSize);
}

void TClassmateItemFrame::SetSigStr(const QString& Text)
{
    FSigStr = Text;
    SigLabel->setText(Text);
}

// Goes through SetFontSize with the stored size, so the labels keep their graded sizes under the
// new family.
void TClassmateItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFontSize(FFontSize);
}

// One size drives three: the default 12 gives the name 12, the signature 11, and the level and
// medal texts 10.
void TClassmateItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    SetRowFont({TrueName}, FFontStr, Size);
    SetRowFont({SigLabel}, FFontStr, Size - 1);
    SetRowFont({LevelLabel, CupLabel}, FFontStr, Size - 2);
}

// Runs once per entry into the card; moving between the card and its children does not repeat it.
void TClassmateItemFrame::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    if (FMouseEnter)
        FMouseEnter();
}

// ---- play toggle ------------------------------------------------------------------------

TPlayToggle::TPlayToggle(const QString& Name, QWidget* Parent, const QRect& Rect) : QWidget(Parent)
{
    SetDesignRect(this, Rect);
    // The holder takes Rect's position, so the button starts at 0, 0 inside it and fills it.
    PlayButton = MakeButton(Name, QString(), this, {0, 0, Rect.width(), Rect.height()});
    PlayButton->setCheckable(true);
    PlayButton->setProperty("PlayToggle", true);
    // A play sign at rest, a stop sign while pressed.
    PlayButton->setText(QStringLiteral("\u25B6"));
    // Follows toggled rather than clicked, so the sign also changes back when ResetPlayButton
    // releases the button from code.
    connect(PlayButton, &QPushButton::toggled, this,
            [this](bool On) { PlayButton->setText(On ? QStringLiteral("\u25A0") : QStringLiteral("\u25B6")); });
    QFont Sign = PlayButton->font();
    // The sign is half the button's height but at least 6 pixels: 14 gives 7, 16 gives 8, and 10
    // would give 6 instead of 5.
    Sign.setPixelSize(qMax(6, Rect.height() / 2));
    PlayButton->setFont(Sign);
    // The glow (PlayButtonColor) is the style's hover and checked look.
    PlayButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;padding:0;color:#FFFFFF;border-radius:%1px;background:qradialgradient(cx:0.5,cy:0.5,radius:0.5,"
        "fx:0.5,fy:0.5,stop:0 #FFB43C,stop:1 #FF8A12);}"
        "QPushButton:hover{background:#FD6100;}QPushButton:checked{background:#2A8FD0;}")
                                  .arg(Rect.height() / 2));
    // clicked comes from a press, not from setChecked. Connecting this to toggled would make
    // ResetPlayButton call the stop callback.
    connect(PlayButton, &QPushButton::clicked, this, [this] { PlayButtonMouseDown(); });
}

// Hides the whole toggle but neither releases a pressed button nor calls the stop callback.
void TPlayToggle::SetCanPlay(bool Value)
{
    FCanPlay = Value;
    setVisible(Value);
}

bool TPlayToggle::Pressed() const
{
    return PlayButton->isChecked();
}

void TPlayToggle::ResetPlayButton()
{
    PlayButton->setChecked(false);
}

void TPlayToggle::PlayButtonMouseDown()
{
    // The button's own toggle has happened: pressed plays, released stops.
    if (PlayButton->isChecked()) {
        // The button is already checked here, so Pressed() returns true inside the callback.
        if (FPlay)
            FPlay();
    } else if (FStop) {
        FStop();
    }
}

// ---- diagnosis row ----------------------------------------------------------------------

TDiagnosisItemFrame::TDiagnosisItemFrame(QWidget* Parent) : QWidget(Parent)
{
    VoiceName = MakeLabel(QStringLiteral("VoiceName"), QString(), this, {0, 0, 56, 16}, 0, QStringLiteral("#333333"));
    Score = MakeLabel(QStringLiteral("Score"), QString(), this, {58, 0, 70, 16}, 0, QStringLiteral("#FF8A12"));
    Play = new TPlayToggle(QStringLiteral("PlayButton"), this, {134, 1, 14, 14});
    Apply();
}

void TDiagnosisItemFrame::Apply()
{
    // The toggle is left out: its sign is sized from its own height, not from the row's font.
    SetRowFont({VoiceName, Score}, FFontStr, FFontSize);
}

// ---- good-voice row ---------------------------------------------------------------------

TGoodVoiceItemFrame::TGoodVoiceItemFrame(QWidget* Parent, bool Contest) : QWidget(Parent), FContest(Contest)
{
    // Created first so that it lies beneath the labels and the toggle made after it.
    BKColor = MakePanel(QStringLiteral("BKColor"), this, {0, 0, 960, 20}, QStringLiteral("background:#CCEEEEEE;"));
    BKColor->setAttribute(Qt::WA_StyledBackground);
    BKColor->hide();
    const QString Ink = QStringLiteral("#333333");
    No = MakeLabel(QStringLiteral("No"), QString(), this, {0, 0, 60, 20}, 0, Ink);
    // A contest name ends at 450 (70 + 380), leaving room for the place at 460. A study row shows
    // no place, so its text may run to 550, just short of the score at 560.
    Book = MakeLabel(Contest ? QStringLiteral("ContestName") : QStringLiteral("Book"), QString(), this,
                     {70, 0, Contest ? 380 : 480, 20}, 0, Ink);
    // Made for both kinds of row and merely hidden in study rows, so the alignment loop and Apply
    // need no null check.
    Rank = MakeLabel(QStringLiteral("Rank"), QString(), this, {460, 0, 90, 20}, 0, QStringLiteral("#FF8A12"));
    Rank->setVisible(Contest);
    Score = MakeLabel(QStringLiteral("Score"), QString(), this, {560, 0, 90, 20}, 0, QStringLiteral("#FF8A12"));
    Time = MakeLabel(QStringLiteral("Time"), QString(), this, {660, 0, 200, 20}, 0, Ink);
    for (QLabel* L : {No, Rank, Score, Time})
        L->setAlignment(Qt::AlignCenter);
    Play = new TPlayToggle(QStringLiteral("PlayButton"), this, {892, 2, 16, 16});
    Apply();
}

void TGoodVoiceItemFrame::SetStripe(bool On)
{
    BKColor->setVisible(On);
}

void TGoodVoiceItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    Apply();
}

void TGoodVoiceItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    Apply();
}

void TGoodVoiceItemFrame::Apply()
{
    SetRowFont({No, Book, Rank, Score, Time}, FFontStr, FFontSize);
}

// ---- group row --------------------------------------------------------------------------

TJoinGroupItemFrame::TJoinGroupItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // The hover band is created first to stay under the row's texts and button.
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, 750, 22}, QStringLiteral("background:#AAFFA417;"));
    MouseOvering->setAttribute(Qt::WA_StyledBackground);
    MouseOvering->hide();
    const QString Ink = QStringLiteral("#333333");
    NoLabel = MakeLabel(QStringLiteral("NoLabel"), QString(), this, {0, 0, 50, 22}, 0, Ink);
    GroupName = MakeLabel(QStringLiteral("GroupName"), QString(), this, {60, 0, 280, 22}, 0, Ink);
    MemberCount = MakeLabel(QStringLiteral("MemberCount"), QString(), this, {350, 0, 90, 22}, 0, Ink);
    Teacher = MakeLabel(QStringLiteral("Teacher"), QString(), this, {450, 0, 150, 22}, 0, Ink);
    JoinLabel = MakeLabel(QStringLiteral("JoinLabel"), QString(), this, {630, 0, 90, 22}, 0);
    JoinLabel->hide();
    for (QLabel* L : {NoLabel, MemberCount, Teacher, JoinLabel})
        L->setAlignment(Qt::AlignCenter);
    JoinButton = MakeButton(QStringLiteral("JoinButton"), QStringLiteral("申请"), this, {640, 1, 70, 20});
    JoinButton->setProperty("StyleLookup", QStringLiteral("cornerbuttonCustom1"));
    JoinButton->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:10px;color:#FFFFFF;background:#FF8A12;}"
                                             "QPushButton:hover{background:#FD6100;}"
                                             "QPushButton:disabled{background:#CCCCCC;}"));
    // The row passes itself, so one handler can serve many rows and tell them apart by ID().
    connect(JoinButton, &QPushButton::clicked, this, [this] {
        if (FItemClick)
            FItemClick(this);
    });
    // Last in the constructor, since Apply dereferences the button as well as the labels.
    Apply();
}

void TJoinGroupItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    Apply();
}

void TJoinGroupItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    Apply();
}

void TJoinGroupItemFrame::Apply()
{
    SetRowFont({NoLabel, GroupName, MemberCount, Teacher, JoinButton, JoinLabel}, FFontStr, FFontSize);
}

// Changes the label only. JoinButton overlaps the same place (640 to 710 within 630 to 720) and
// keeps its own visibility and enabled state.
void TJoinGroupItemFrame::ShowJoined()
{
    JoinLabel->setText(QStringLiteral("已加入"));
    JoinLabel->setStyleSheet(QStringLiteral("color:#5FC0FD;background:transparent;"));
    JoinLabel->show();
}

// Shares JoinLabel with ShowJoined, so the later call decides both text and colour.
void TJoinGroupItemFrame::ShowWaitingJoin()
{
    JoinLabel->setText(QStringLiteral("审核中"));
    JoinLabel->setStyleSheet(QStringLiteral("color:#FFA417;background:transparent;"));
    JoinLabel->show();
}

// The band stays while the pointer is over the button or a label, because moving onto a child
// sends the row no leave event.
void TJoinGroupItemFrame::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    MouseOvering->show();
}

void TJoinGroupItemFrame::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    MouseOvering->hide();
}
