/*
 * Builds the three item widgets, lays out their children in design coordinates and turns mouse
 * events into shadow, highlight, hint and callback effects. The constructors make the children and
 * wire the handlers through TFrameClicks or Qt signals; the setters then push texts and pictures
 * into those children. A click ends in the std::function the owner gave, called with the frame
 * itself, so one handler can serve many items. Hint and callback are tested when the event
 * arrives, so they may be set after construction or left out. Measured pixel heights are divided
 * by CurrentScale before they enter a design rectangle.
 */
#include "ContestItems.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "tools.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The result is a null pixmap when Archive is null, the stream is null or the bytes do not decode.
// The picture is decoded out of the stream's bytes, so the stream can be freed on return.
QPixmap SkinPicture(const IArchivePtr& Archive, const QString& Entry)
{
    QPixmap Picture;
    if (!Archive)
        return Picture;
    const std::unique_ptr<QBuffer> Stream = Archive->ExtractFileToStream(Entry);
    if (Stream)
        Picture.loadFromData(Stream->data());
    return Picture;
}

// Copies the widget's font and replaces only the family, so the size the label already has is
// kept.
void FamilyOf(QWidget* W, const QString& Family)
{
    QFont F = W->font();
    F.setFamily(Family);
    W->setFont(F);
}

QLabel* Centred(const QString& Name, QWidget* Parent, const QRect& Rect, int Px, const QString& Colour)
{
    QLabel* L = MakeLabel(Name, QString(), Parent, Rect, Px, Colour);
    L->setAlignment(Qt::AlignCenter);
    return L;
}

} // namespace

// ---- the contest tile ---------------------------------------------------------------------

TRaceIconItemFrame::TRaceIconItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, TileWidth, TileHeight});
    FClicks = new TFrameClicks(this);
    // Made before the badge and the labels because Qt stacks siblings in order of creation, which
    // keeps the background beneath them.
    Rectangle_Background = MakePanel(QStringLiteral("Rectangle_Background"), this, {1, 1, TileWidth - 2, TileHeight - 2},
                                      QStringLiteral("background:#FFFFFF;border:1.5px solid #FFA417;border-radius:15px;"));
    Rectangle_Background->setAttribute(Qt::WA_StyledBackground);
    IconImg = MakePicture(QStringLiteral("IconImg"), this, {22, 30, 75, 75});
    FShadow = new QGraphicsDropShadowEffect(IconImg);
    // Offset 3 is the resting state: hover lifts it to 8, a press drops it to 0, and a click or
    // leaving brings it back to 3.
    FShadow->setOffset(3, 3);
    FShadow->setBlurRadius(6);
    FShadow->setColor(QColor(0, 0, 0, 77));
    // IconImg now owns the effect. Installing another one on it would delete FShadow, which the
    // animation handler below still writes to.
    IconImg->setGraphicsEffect(FShadow);
    FShadowAni = new QVariantAnimation(this);
    FShadowAni->setDuration(200);
    connect(FShadowAni, &QVariantAnimation::valueChanged, this, [this](const QVariant& V) {
        const double D = V.toDouble();
        FShadow->setOffset(D, D);
    });
    IconName = MakeLabel(QStringLiteral("IconName"), QString(), this, {115, 6, 326, 38}, RenderFontSize(14, 12),
                         QStringLiteral("#333333"));
    IconName->setWordWrap(true);
    IconName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    static const char* const Titles[] = {"主办单位 ：", "竞赛日期 ：", "参赛资格 ：", "竞赛主题 ："};
    static const int Rows[] = {47, 67, 88, 108};
    // The four arrays run in parallel with Titles, and the loop fills the label members through
    // these pointers. For I = 1 it makes Label_Title2 at y 67 and stores the value label beside it
    // in Label_DateContent. A new line needs an entry in each array and a higher loop bound.
    QLabel** Values[] = {&Label_SponsorContent, &Label_DateContent, &Label_CredentialContent, &Label_ThemeContent};
    static const char* const Names[] = {"Label_SponsorContent", "Label_DateContent", "Label_CredentialContent",
                                        "Label_ThemeContent"};
    for (int I = 0; I < 4; ++I) {
        FTitles << MakeLabel(QStringLiteral("Label_Title%1").arg(I + 1), QString::fromUtf8(Titles[I]), this,
                             {115, Rows[I], 66, 18}, 12, QStringLiteral("#888888"));
        *Values[I] = MakeLabel(QLatin1String(Names[I]), QString(), this, {179, Rows[I], 262, 18}, 12,
                               QStringLiteral("#333333"));
    }
    FClicks->OnHover(IconImg, [this](bool In) { BadgeHover(In); });
    // FPressed remembers that the shadow went down to 0, so that BadgeHover knows where to start
    // if the pointer leaves before a click.
    FClicks->OnPress(IconImg, [this] {
        FPressed = true;
        AnimateShadow(8, 0);
    });
    // The shadow, the flag and the hint are settled before Clicked() hands control to the owner's
    // callback.
    FClicks->OnClick(IconImg, [this] {
        AnimateShadow(0, 3);
        FPressed = false;
        if (FMyHint)
            FMyHint->Hide();
        Clicked();
    });
    // The whole card opens its contest: a click on the name or the texts lands on the card
    // itself (the labels pass it up), as one on its background does.
    FClicks->OnClick(this, [this] { Clicked(); });
    setCursor(Qt::PointingHandCursor);
}

// Only the name and the date take the family; the titles and the other values keep theirs.
// SetRaceName measures the name's font, so set the family before the name.
void TRaceIconItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    FamilyOf(IconName, Family);
    FamilyOf(Label_DateContent, Family);
}

void TRaceIconItemFrame::SetRaceName(const QString& Value)
{
    FRaceName = Value;
    IconName->setText(Value);
    // Two lines of the name's font.
    const QRect R = DesignRect(IconName);
    // The font height is in real pixels and the rectangle in design units. With a line of 30
    // pixels at scale 1.5 the height becomes 2 * 30 / 1.5 = 40; rounding up keeps the second line
    // from losing a fraction of a pixel.
    const int Line = QFontMetrics(IconName->font()).height();
    SetDesignRect(IconName, {R.x(), R.y(), R.width(), static_cast<int>(std::ceil(2.0 * Line / CurrentScale(this)))});
}

void TRaceIconItemFrame::SetRaceDate(const QString& Value)
{
    Label_DateContent->setText(Value);
}

void TRaceIconItemFrame::SetSponsor(const QString& Value)
{
    Label_SponsorContent->setText(Value);
}

void TRaceIconItemFrame::SetCredential(const QString& Value)
{
    Label_CredentialContent->setText(Value);
}

void TRaceIconItemFrame::SetTheme(const QString& Value)
{
    Label_ThemeContent->setText(Value);
}

// SetBadgeFile only stores the path, so this has to be called after it. The old picture is cleared
// first, so a tile whose path is now empty does not keep its former badge.
void TRaceIconItemFrame::LoadBadge()
{
    IconImg->SetFillBitmap(QPixmap());
    if (!FBadgeFile.isEmpty())
        LoadPicture(IconImg, FBadgeFile);
}

QPixmap TRaceIconItemFrame::Badge() const
{
    return IconImg->FillBitmap();
}

void TRaceIconItemFrame::BadgeHover(bool In)
{
    if (In) {
        AnimateShadow(3, 8);
        if (FMyHint)
            FMyHint->ShowHint(FRaceName, 3);
        return;
    }
    // Leaving starts from where the last animation ended: 0 if the badge was pressed without a
    // finished click, otherwise the hover offset 8. The flag is then cleared so that the next
    // leave starts from 8 again.
    AnimateShadow(FPressed ? 0 : 8, 3);
    FPressed = false;
    if (FMyHint)
        FMyHint->Hide();
}

void TRaceIconItemFrame::AnimateShadow(double From, double To)
{
    // Starting a running animation does nothing in Qt, so it is stopped first; otherwise a quick
    // enter and leave would not restart it with the new values.
    FShadowAni->stop();
    FShadowAni->setStartValue(From);
    FShadowAni->setEndValue(To);
    FShadowAni->start();
}

// Calling an empty std::function throws, hence the test.
void TRaceIconItemFrame::Clicked()
{
    if (FIconClick)
        FIconClick(this);
}

// ---- the past contest row -----------------------------------------------------------------

TPastRaceItemFrame::TPastRaceItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, RowWidth, RowHeight});
    FClicks = new TFrameClicks(this);
    // Both translucent overlays are made before the labels, so they tint the row from beneath the
    // texts. They start hidden and are switched independently: this one by hover, SelectedNotice
    // by SetSelected.
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, RowWidth, RowHeight},
                             QStringLiteral("background:rgba(165,202,243,170);"));
    MouseOvering->setAttribute(Qt::WA_StyledBackground);
    MouseOvering->hide();
    SelectedNotice = MakePanel(QStringLiteral("SelectedNotice"), this, {0, 0, RowWidth, RowHeight},
                               QStringLiteral("background:rgba(255,255,0,136);"));
    SelectedNotice->setAttribute(Qt::WA_StyledBackground);
    SelectedNotice->hide();
    const int Px = RenderFontSize(14, 12);
    RaceName = Centred(QStringLiteral("RaceName"), this, {33, 0, 300, RowHeight}, Px, QStringLiteral("#333333"));
    Score = Centred(QStringLiteral("Score"), this, {349, 0, 240, RowHeight}, Px, QStringLiteral("#333333"));
    EndTime = Centred(QStringLiteral("EndTime"), this, {600, 0, 110, RowHeight}, Px, QStringLiteral("#333333"));
    for (QLabel* L : {RaceName, Score})
        L->setWordWrap(true);
    More = MakeButton(QStringLiteral("More"), QStringLiteral("查看"), this, {728, 3, 60, 19}, 12);
    More->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #FFA417;border-radius:9px;color:#FF8A12;"
                                       "background:#FFFFFF;} QPushButton:hover{background:#FFF3E0;}"));
    // The button is the row's one source of FItemClick; the row and its labels are wired for hover
    // only.
    connect(More, &QPushButton::clicked, this, [this] {
        if (FItemClick)
            FItemClick(this);
    });
    FClicks->OnHover(this, [this](bool In) { MouseOvering->setVisible(In); });
    // The handlers outlive the loop, so they capture the label pointer L by value.
    for (QLabel* L : {RaceName, Score})
        FClicks->OnHover(L, [this, L](bool In) {
            if (!FMyHint)
                return;
            if (In)
                FMyHint->ShowHint(L);
            else
                FMyHint->Hide();
        });
}

void TPastRaceItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : {RaceName, Score, EndTime})
        FamilyOf(L, Family);
}

void TPastRaceItemFrame::SetTexts(const QString& Name, const QString& ScoreText, const QString& End)
{
    RaceName->setText(Name);
    Score->setText(ScoreText);
    EndTime->setText(End);
}

// Measures the texts and fonts as they are now, so call it after SetTexts and SetFontStr. The
// returned height lets the caller place the next row.
int TPastRaceItemFrame::ResetHeight()
{
    const double Scale = CurrentScale(this);
    // Starting from RowHeight keeps short or empty texts from shrinking the row below 25.
    int Tallest = RowHeight;
    for (QLabel* L : {RaceName, Score, EndTime}) {
        // heightForWidth takes and gives real pixels: a wrapped name 57 pixels high at scale 1.5
        // counts as 38 design units.
        const int H = static_cast<int>(std::ceil(L->heightForWidth(L->width()) / Scale));
        Tallest = std::max(Tallest, H);
    }
    const QRect R = DesignRect(this);
    SetDesignRect(this, {R.x(), R.y(), RowWidth, Tallest});
    // Overlays and labels all get the full height, so the tint covers the whole row and the
    // centred texts stay on its middle line.
    for (QWidget* W : {static_cast<QWidget*>(MouseOvering), static_cast<QWidget*>(SelectedNotice),
                       static_cast<QWidget*>(RaceName), static_cast<QWidget*>(Score), static_cast<QWidget*>(EndTime)}) {
        const QRect C = DesignRect(W);
        SetDesignRect(W, {C.x(), C.y(), C.width(), Tallest});
    }
    const QRect M = DesignRect(More);
    // The button keeps its size and is only centred: y is (25 - 19) / 2 = 3 in a plain row and (38
    // - 19) / 2 = 9 in one 38 high.
    SetDesignRect(More, {M.x(), (Tallest - M.height()) / 2, M.width(), M.height()});
    return Tallest;
}

void TPastRaceItemFrame::SetSelected(bool On)
{
    SelectedNotice->setVisible(On);
}

bool TPastRaceItemFrame::Selected() const
{
    // isHidden() reports the overlay's own state; isVisible() would also be false while a parent
    // is hidden.
    return !SelectedNotice->isHidden();
}

// ---- the rank row -------------------------------------------------------------------------

TRaceRankItemFrame::TRaceRankItemFrame(QWidget* Parent, const IArchivePtr& Archive) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, RowWidth, RowHeight});
    FClicks = new TFrameClicks(this);
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, RowWidth, RowHeight},
                             QStringLiteral("background:rgba(165,202,243,170);"));
    MouseOvering->setAttribute(Qt::WA_StyledBackground);
    MouseOvering->hide();
    CupPicture = MakePicture(QStringLiteral("Cup"), this, {0, 0, 25, 25});
    const int Px = RenderFontSize(14, 12);
    NoLabel = Centred(QStringLiteral("No"), this, {21, 0, 37, RowHeight}, Px, QStringLiteral("#333333"));
    Racer = Centred(QStringLiteral("Racer"), this, {59, 0, 95, RowHeight}, Px, QStringLiteral("#333333"));
    Score = Centred(QStringLiteral("Score"), this, {151, 0, 40, RowHeight}, Px, QStringLiteral("#FF8A12"));
    School = Centred(QStringLiteral("School"), this, {192, 0, 190, RowHeight}, Px, QStringLiteral("#333333"));
    Rectangle_Play = MakePicture(QStringLiteral("Rectangle_Play"), this, {395, 2, 22, 20});
    Rectangle_Play->setCursor(Qt::PointingHandCursor);
    // The strip of three trumpet pictures, side by side.
    const QPixmap Strip = SkinPicture(Archive, QStringLiteral("png\\contest\\TrumpetList.png"));
    // Each frame is a third of the strip: a width of 66 gives frames 22 wide at x 0, 22 and 44.
    // Without a strip FTrumpet stays empty and ShowFrame leaves the picture alone.
    if (!Strip.isNull())
        for (int I = 0; I < 3; ++I)
            FTrumpet << Strip.copy(I * Strip.width() / 3, 0, Strip.width() / 3, Strip.height());
    BitmapListAnimation_Play = new QTimer(this);
    BitmapListAnimation_Play->setObjectName(QStringLiteral("BitmapListAnimation_Play"));
    // Integer division gives 666 ms a frame, so three frames take 1998 ms.
    BitmapListAnimation_Play->setInterval(2000 / 3);
    connect(BitmapListAnimation_Play, &QTimer::timeout, this, [this] { ShowFrame((FFrame + 1) % 3); });
    // Comes after the strip is cut and Rectangle_Play exists, since ShowFrame uses both.
    ShowFrame(0);
    FClicks->OnHover(this, [this](bool In) { MouseOvering->setVisible(In); });
    for (QLabel* L : {Racer, School})
        FClicks->OnHover(L, [this, L](bool In) {
            if (!FMyHint)
                return;
            if (In)
                FMyHint->ShowHint(L);
            else
                FMyHint->Hide();
        });
    FClicks->OnClick(Rectangle_Play, [this] { PlayClick(); });
}

void TRaceRankItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : {Racer, Score, NoLabel, School})
        FamilyOf(L, Family);
}

void TRaceRankItemFrame::SetTexts(const QString& RacerText, const QString& ScoreText, const QString& SchoolText)
{
    Racer->setText(RacerText);
    Score->setText(ScoreText);
    School->setText(SchoolText);
}

// Works in both directions, so a row can change from a cup to a number and back. FCup keeps
// CupKind as given, even outside 1 to 3, where the number is shown.
void TRaceRankItemFrame::SetPlace(int CupKind, const QString& NoText, const IArchivePtr& Archive)
{
    FCup = CupKind;
    static const char* const Cups[] = {"png\\contest\\GoldCup.png", "png\\contest\\SilverCup.png",
                                       "png\\contest\\CopperCup.png"};
    if (CupKind >= 1 && CupKind <= 3) {
        NoLabel->clear();
        // Centres the cup on the number's column: 27 + 25 / 2 and 21 + 37 / 2 both give 39.5.
        SetDesignRect(CupPicture, {27, 0, 25, 25});
        CupPicture->SetFillBitmap(SkinPicture(Archive, QLatin1String(Cups[CupKind - 1])));
        CupPicture->show();
    } else {
        NoLabel->setText(NoText);
        CupPicture->hide();
    }
}

// Empty while a cup is shown, because SetPlace clears the label then.
QString TRaceRankItemFrame::No() const
{
    return NoLabel->text();
}

void TRaceRankItemFrame::ShowFrame(int Index)
{
    FFrame = Index;
    if (Index < FTrumpet.size())
        Rectangle_Play->SetFillBitmap(FTrumpet.at(Index));
}

void TRaceRankItemFrame::SetPlayVisible(bool Visible)
{
    Rectangle_Play->setVisible(Visible);
}

bool TRaceRankItemFrame::PlayVisible() const
{
    return !Rectangle_Play->isHidden();
}

// Stopping goes back to frame 0, so the next start begins there. FItemClick is not called, so an
// owner can stop other rows from within its click handler without setting off further callbacks.
void TRaceRankItemFrame::SetPlaying(bool Playing)
{
    if (Playing) {
        BitmapListAnimation_Play->start();
    } else {
        BitmapListAnimation_Play->stop();
        ShowFrame(0);
    }
}

bool TRaceRankItemFrame::Playing() const
{
    // The timer itself holds the playing state; there is no separate flag to keep in step.
    return BitmapListAnimation_Play->isActive();
}

void TRaceRankItemFrame::PlayClick()
{
    // Toggled before the callback, so Playing() already tells the owner the new state: true means
    // the click asked to start.
    SetPlaying(!Playing());
    if (FItemClick)
        FItemClick(this);
}
