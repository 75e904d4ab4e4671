/*
 * Turns a laid-out TReviewPart into controls and reports which of the part's four play buttons was
 * pressed. Apply places the texts and buttons and stores one voice file per button; a press then
 * copies the matching file into FVoiceFile and raises a single callback, whose receiver asks the
 * frame for the button and the file. The play button draws itself from a skin that it shares with
 * the other buttons and does not own.
 */
#include "PaperReviewPartUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QLabel>

using namespace PaperReview;

namespace {

QLabel* TextLabel(const QString& Name, QWidget* Parent, const QRect& Rect, int FontPx)
{
    QLabel* L = MakeLabel(Name, QString(), Parent, Rect, FontPx);
    L->setWordWrap(true);
    L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette P = L->palette();
    P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    L->setPalette(P);
    return L;
}

// A text is shown only when the builder wants it and it is not empty, so an empty label never
// covers what lies beneath it.
void Place(QLabel* L, const TReviewText& T)
{
    SetDesignRect(L, T.Rect);
    L->setText(T.Text);
    L->setVisible(T.Visible && !T.Text.isEmpty());
}

} // namespace

// ---- the play button -----------------------------------------------------------------

TReviewPlayButton::TReviewPlayButton(QWidget* Parent, const QString& Name) : TPaintedButton(Parent)
{
    setObjectName(Name);
    // The plate is the picture's own.
    SetColors(Qt::transparent, Qt::transparent, Qt::transparent, Qt::white);
    // No skin is set yet, so this call only publishes the StyleLookup property; the pictures
    // follow with SetSkin.
    Restyle();
}

void TReviewPlayButton::SetStyle(TPlayStyle Style)
{
    FStyle = Style;
    Restyle();
}

QString TReviewPlayButton::StyleLookup() const
{
    switch (FStyle) {
    case TPlayStyle::Stop: return QStringLiteral("buttonStop");
    case TPlayStyle::NoPlay: return QStringLiteral("noplay");
    // Play leaves the switch for the common return, which gives the function a result on every
    // path.
    case TPlayStyle::Play: break;
    }
    return QStringLiteral("buttonPlay");
}

// Runs after each change of style or skin and reads the skin through the stored pointer, so the
// skin must outlive the button's last restyle. NoPlay takes the play pictures, as Apply hides a
// button with that style.
void TReviewPlayButton::Restyle()
{
    setProperty("StyleLookup", StyleLookup());
    if (!FSkin)
        return;
    if (FStyle == TPlayStyle::Stop)
        SetPictures(FSkin->Stop, FSkin->StopHot);
    else
        SetPictures(FSkin->Play, FSkin->PlayHot);
}

// ---- the part ------------------------------------------------------------------------

TPaperReviewPartFrame::TPaperReviewPartFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, PartWidth, PartHeight});
    Type0Name = TextLabel(QStringLiteral("Type0Name"), this, {0, 0, 950, 35}, TitleFont);
    Type0Name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        QFont F = Type0Name->font();
        F.setBold(true);
        Type0Name->setFont(F);
    }
    TitleDesc = TextLabel(QStringLiteral("TitleDesc"), this, {0, 35, 930, 40}, TextFont);
    TitleHint = TextLabel(QStringLiteral("TitleHint"), this, {0, 75, 930, 40}, TextFont);
    MainPic = new TRectangle(this);
    MainPic->setObjectName(QStringLiteral("MainPic"));
    SetDesignRect(MainPic, {360, 115, 300, 300});
    ChildTitleLayout = MakePanel(QStringLiteral("ChildTitleLayout"), this, {0, 415, PartWidth, 40});
    ContentVertScrollBox = MakePanel(QStringLiteral("ContentVertScrollBox"), ChildTitleLayout, {0, 0, PartWidth, 40});
    SecondDesc = TextLabel(QStringLiteral("SecondDesc"), this, {0, 460, PartWidth, 40}, TextFont);
    PicButton = MakeButton(QStringLiteral("PicButton"), QStringLiteral("点击查看图片"), this, {0, 75, PartWidth, 22}, TextFont);
    PicButton->hide();
    PlayButton = new TReviewPlayButton(this, QStringLiteral("PlayButton"));
    SetDesignRect(PlayButton, {950, 0, 35, 35});
    DescPlayButton = new TReviewPlayButton(this, QStringLiteral("DescPlayButton"));
    SetDesignRect(DescPlayButton, {933, 42, 26, 26});
    PromptPlayButton = new TReviewPlayButton(this, QStringLiteral("PromptPlayButton"));
    SetDesignRect(PromptPlayButton, {933, 82, 26, 26});
    SecondPlay = new TReviewPlayButton(this, QStringLiteral("SecondPlay"));
    SetDesignRect(SecondPlay, {933, 434, 26, 26});

    // The four buttons share one handler and differ only in the value they pass, which selects the
    // voice file in Pressed and the button in Button().
    connect(PlayButton, &QPushButton::clicked, this, [this] { Pressed(TVoiceButton::Question); });
    connect(DescPlayButton, &QPushButton::clicked, this, [this] { Pressed(TVoiceButton::Descript); });
    connect(PromptPlayButton, &QPushButton::clicked, this, [this] { Pressed(TVoiceButton::Prompt); });
    connect(SecondPlay, &QPushButton::clicked, this, [this] { Pressed(TVoiceButton::SecondDescript); });
}

void TPaperReviewPartFrame::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    SetFamily(PicButton, Family);
}

void TPaperReviewPartFrame::SetfontStr(const QString& Family)
{
    FfontStr = Family;
    for (QWidget* W : std::initializer_list<QWidget*>{Type0Name, TitleDesc, TitleHint, SecondDesc})
        SetFamily(W, Family);
}

void TPaperReviewPartFrame::SetSkin(const TReviewSkin* Skin)
{
    for (TReviewPlayButton* B : {PlayButton, DescPlayButton, PromptPlayButton, SecondPlay})
        B->SetSkin(Skin);
}

// Maps the recorded press back to its control. The preview also walks all four values through here
// to give each button its slot.
TReviewPlayButton* TPaperReviewPartFrame::Button(TVoiceButton Which) const
{
    switch (Which) {
    case TVoiceButton::Descript: return DescPlayButton;
    case TVoiceButton::Prompt: return PromptPlayButton;
    case TVoiceButton::SecondDescript: return SecondPlay;
    case TVoiceButton::Question: break;
    }
    return PlayButton;
}

// Can run again on the same frame, since it overwrites each rectangle, text and voice file. The
// preview must call it before it registers the buttons, because their style then tells whether
// they have audio.
void TPaperReviewPartFrame::Apply(const TReviewPart& P)
{
    SetDesignRect(this, P.Rect);
    Place(Type0Name, P.Title);
    // Place hides an empty or unwanted title; the title label is shown again here in either case.
    Type0Name->show();
    SetDesignFont(Type0Name, P.TitleFont);
    Place(TitleDesc, P.Desc);
    Place(TitleHint, P.Hint);
    Place(SecondDesc, P.Second);
    SetDesignRect(MainPic, P.MainPic);
    MainPic->setVisible(P.PictureShown);
    FPicFile = P.Picture;
    SetDesignRect(ChildTitleLayout, P.ChildLayout);
    // Fills its parent from 0, 0, so contents placed in it use coordinates relative to the content
    // layout.
    SetDesignRect(ContentVertScrollBox, {0, 0, P.ChildLayout.width(), P.ChildLayout.height()});
    FQVoice = P.Play.Voice;
    FDescVoice = P.DescPlay.Voice;
    FPromptVoice = P.PromptPlay.Voice;
    FSecondVoice = P.SecondPlay.Voice;
    const std::pair<TReviewPlayButton*, const TReviewPlay*> Buttons[] = {
        {PlayButton, &P.Play}, {DescPlayButton, &P.DescPlay}, {PromptPlayButton, &P.PromptPlay}, {SecondPlay, &P.SecondPlay}};
    for (const auto& [B, Play] : Buttons) {
        SetDesignRect(B, Play->Rect);
        // Style and visibility follow the same test: a button without audio is NoPlay and hidden,
        // but keeps its rectangle.
        B->SetStyle(Play->HasAudio() ? TPlayStyle::Play : TPlayStyle::NoPlay);
        B->setVisible(Play->HasAudio());
    }
}

// The button and its file are stored before the callback, which reads both from the frame. After a
// press on DescPlayButton, VoiceButton() gives Descript and VoiceFile() gives FDescVoice.
void TPaperReviewPartFrame::Pressed(TVoiceButton Which)
{
    FVoiceButton = Which;
    switch (Which) {
    case TVoiceButton::Question: FVoiceFile = FQVoice; break;
    case TVoiceButton::Descript: FVoiceFile = FDescVoice; break;
    case TVoiceButton::Prompt: FVoiceFile = FPromptVoice; break;
    case TVoiceButton::SecondDescript: FVoiceFile = FSecondVoice; break;
    }
    if (FPlayClick)
        FPlayClick(this);
}
