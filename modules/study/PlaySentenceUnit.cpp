/*
 * Builds one dialogue bubble and keeps its layout, pictures and sound state in step. SetisReverse
 * picks one of two tables of design places, moves the controls to that side and then runs the
 * stored name and text again, because their layout depends on the side. The archive has to be set
 * before SetisReverse is called, or the side's pictures are not loaded. The height goes through
 * SetBubbleHeight, from the role name or from the "文" button, and only the button reports it
 * through FOnResize. PlayReadAni and StopAudition swap the still voice icon for an animation and
 * back, with the icon's tag as the state Sounding reads.
 */
#include "PlaySentenceUnit.h"

#include "CommonConst.h"
#include "FrameKit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// The controls' places on the background, per side: the learner's (mirrored) and the
// other roles'.
struct TSide
{
    QRect Photo, Name, Animation, Content, Button, Countdown;
    // The x of Rectangle_Background in the frame. The learner's 222 is DesignWidth 602 less
    // BackgroundWidth 380, which puts the background flush with the right edge.
    int Background;
    const char* Dialog;
    const char* Voice;
};
const TSide Own{{339, 2, 40, 40}, {319, 42, 60, 18}, {288, 9, 13, 19}, {51, 48, 265, 43}, {19, 18, 20, 20},
                {65, 9, 46, 17}, 222, "png\\study\\play\\BlueDialog.png", "png\\study\\play\\VoiceWhite.png"};
const TSide Other{{0, 2, 40, 40}, {1, 42, 60, 18}, {79, 9, 13, 19}, {64, 48, 265, 43}, {342, 18, 20, 20},
                  {272, 9, 46, 17}, 0, "png\\study\\play\\WhiteDialog.png", "png\\study\\play\\VoiceGray.png"};
constexpr int BackgroundWidth = 380;
constexpr int PhotoWidth = 40;
// The content box is 265 wide, so with 5 free on either side 255 remain for the text.
// SetContentText wraps and measures at this same width.
constexpr int TextWidth = 255;
constexpr int BoxMinHeight = 43;
const QRect DialogRect(51, 1, 279, 43);
const QString Prefix = QStringLiteral("You can say : ");
const char* const Orange = "#FFA417";
const char* const Grey = "#CECECE";

// Without Direct2D the size is 12 whatever was asked for. LabelHeight and SetRoleName make the
// same 15 or 12 choice when they measure, so a change here has to be made there too.
int FontPx(int Design)
{
    return GlobalUseDirect2D ? Design : 12;
}

void ApplyFamily(QWidget* Control)
{
    QFont f = Control->font();
    f.setFamily(ServiceFontFamily());
    Control->setFont(f);
}

} // namespace

// Takes the largest centred square of the picture and clips it to a circle, leaving the corners
// transparent. A 300 x 200 picture gives side 200, cut from x = 50, y = 0. A null picture comes
// back as it is, since there is nothing to paint on.
QPixmap RoundPicture(const QPixmap& Picture)
{
    if (Picture.isNull())
        return Picture;
    const int side = qMin(Picture.width(), Picture.height());
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    QPainter p(&round);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(circle);
    p.drawPixmap(QRect(0, 0, side, side), Picture,
                 QRect((Picture.width() - side) / 2, (Picture.height() - side) / 2, side, side));
    // Ends the painting before the pixmap is handed back; otherwise the painter would still be
    // active on it at the return.
    p.end();
    return round;
}

TPlaySentenceFrame::TPlaySentenceFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("PlaySentenceFrame"));
    FClicks = new TFrameClicks(this);
    FRectangle_Background = MakePanel(QStringLiteral("Rectangle_Background"), this, {0, 0, BackgroundWidth, 57});
    QWidget* back = FRectangle_Background;
    FRectangle_RobotPhoto = MakePicture(QStringLiteral("Rectangle_RobotPhoto"), back, Other.Photo);
    FLabel_RoleName = MakeLabel(QStringLiteral("Label_RoleName"), QString(), back, Other.Name, FontPx(15),
                                QStringLiteral("#555555"));
    ApplyFamily(FLabel_RoleName);
    FRectangle_Dialog = MakePicture(QStringLiteral("Rectangle_Dialog"), back, DialogRect);
    FRectangle_Dialog->setCursor(Qt::PointingHandCursor);
    FRectangle_Animation = MakePicture(QStringLiteral("Rectangle_Animation"), back, Other.Animation);
    FRectangle_Animation->setCursor(Qt::PointingHandCursor);
    FRectangle_Animation->setProperty("tag", 0);
    FLabel_Countdown = MakeLabel(QStringLiteral("Label_Countdown"), QString(), back, Other.Countdown, FontPx(15));
    FLabel_Countdown->hide();

    FRectangle_DisplayContent = MakePanel(QStringLiteral("Rectangle_DisplayContent"), back, Other.Button,
                                          QStringLiteral("background:%1;border-radius:5px;").arg(QLatin1String(Orange)));
    FRectangle_DisplayContent->setAttribute(Qt::WA_StyledBackground);
    FRectangle_DisplayContent->setCursor(Qt::PointingHandCursor);
    FRectangle_DisplayContent->setProperty("tag", 0);
    FText_Display = MakeLabel(QStringLiteral("Text_Display"), QStringLiteral("文"), FRectangle_DisplayContent,
                              {0, 0, 20, 20}, 13, QStringLiteral("#FFFFFF"));
    FText_Display->setAlignment(Qt::AlignCenter);
    // The label covers the whole 20 x 20 button, so it lets the mouse through; otherwise it would
    // take the clicks and the hover meant for the button.
    FText_Display->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* glow = new QGraphicsDropShadowEffect(FRectangle_DisplayContent);
    glow->setObjectName(QStringLiteral("GlowEffect_Display"));
    QColor gold(0xFF, 0xD7, 0x00);
    gold.setAlphaF(0.6);
    glow->setColor(gold);
    glow->setOffset(0, 0);
    glow->setBlurRadius(14);
    glow->setEnabled(false);
    FRectangle_DisplayContent->setGraphicsEffect(glow);

    FRectangle_Content = MakePanel(QStringLiteral("Rectangle_Content"), back, Other.Content,
                                   QStringLiteral("background:#FFFFFF;border:1px solid #C2C2C2;border-radius:5px;"));
    FRectangle_Content->setAttribute(Qt::WA_StyledBackground);
    FLabel_PersonContent = MakeLabel(QStringLiteral("Label_PersonContent"), QString(), FRectangle_Content,
                                     {5, 0, TextWidth, BoxMinHeight}, FontPx(15));
    FLabel_PersonContent->setWordWrap(true);
    FLabel_PersonContent->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    ApplyFamily(FLabel_PersonContent);
    FLabel_Const = MakeLabel(QStringLiteral("Label_Const"), Prefix, FRectangle_Content, {5, 0, 110, BoxMinHeight},
                             FontPx(15));
    FLabel_Const->setStyleSheet(QStringLiteral("border:none;background:transparent;color:#555555;"));
    ApplyFamily(FLabel_Const);
    FRectangle_Content->hide();

    Timer_Countdown = new QTimer(this);
    Timer_Countdown->setObjectName(QStringLiteral("Timer_Countdown"));
    Timer_Countdown->setInterval(1000);
    connect(Timer_Countdown, &QTimer::timeout, this, &TPlaySentenceFrame::Timer_CountdownTimer);

    FClicks->OnClick(FRectangle_DisplayContent, [this] { Text_DisplayClick(); });
    FClicks->OnHover(FRectangle_DisplayContent, [glow](bool In) { glow->setEnabled(In); });
    // The handlers are looked up at the time of the click, so they can be set or replaced after
    // construction, and an unset one does nothing.
    auto voiceClick = [this] {
        if (FOnVoiceClick)
            FOnVoiceClick();
    };
    auto voicePress = [this] {
        if (FOnVoicePress)
            FOnVoicePress();
    };
    for (QWidget* w : std::initializer_list<QWidget*>{FRectangle_Animation, FRectangle_Dialog}) {
        FClicks->OnPress(w, voicePress);
        FClicks->OnClick(w, voiceClick);
    }
    SetDesign(this, {0, 10000, DesignWidth, FHeight});
    // Comes last because it touches nearly every control made above. No archive is set yet, so
    // this call only lays the bubble out and loads no pictures.
    SetisReverse(false);
}

TPlaySentenceFrame::~TPlaySentenceFrame()
{
    // The animation is deleted here, while the dialog picture it was created on still exists; the
    // child controls go later, in the base class destructor.
    Timer_Countdown->stop();
    delete ReadAni;
    ReadAni = nullptr;
}

void TPlaySentenceFrame::SetisReverse(bool Reverse)
{
    FisReverse = Reverse;
    const TSide& side = Reverse ? Own : Other;
    FLabel_Const->setVisible(Reverse);
    if (FUIArchive) {
        LoadSkin(FRectangle_Dialog, QLatin1String(side.Dialog));
        LoadSkin(FRectangle_Animation, QLatin1String(side.Voice));
    }
    SetDesignRect(FRectangle_RobotPhoto, side.Photo);
    SetDesignRect(FLabel_Countdown, side.Countdown);
    FLabel_Countdown->setAlignment((Reverse ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    FLabel_Countdown->setStyleSheet(Reverse ? QStringLiteral("color:#FFFFFF;") : QStringLiteral("color:#C2C2C2;"));
    SetDesignRect(FRectangle_Animation, side.Animation);
    // Only moved, not resized: SetContentText may have made the box higher than the table's 43.
    QRect content = DesignRect(FRectangle_Content);
    content.moveTo(side.Content.topLeft());
    SetDesignRect(FRectangle_Content, content);
    QRect name = DesignRect(FLabel_RoleName);
    name.moveTo(side.Name.topLeft());
    SetDesignRect(FLabel_RoleName, name);
    SetDesignRect(FRectangle_DisplayContent, side.Button);
    SetDesignRect(FRectangle_Background, {side.Background, 0, BackgroundWidth, FHeight});
    // Run after the photo, box and name have moved, since SetRoleName reads the photo's place and
    // both calls read FisReverse.
    if (!FRoleName.isEmpty())
        SetRoleName(FRoleName);
    if (!FContentText.isEmpty())
        SetContentText(FContentText);
}

// The height of the wrapped text in design units: measured with the unscaled pixel size, not the
// size on screen, so the result can go straight into SetDesignRect. The 10000 only gives the
// wrapped lines room to grow downwards.
int TPlaySentenceFrame::LabelHeight(const QLabel* Label, int Width) const
{
    QFont f = Label->font();
    f.setPixelSize(GlobalUseDirect2D ? 15 : 12);
    const QFontMetrics m(f);
    return m.boundingRect(QRect(0, 0, Width, 10000), Qt::TextWordWrap, Label->text()).height();
}

void TPlaySentenceFrame::SetRoleName(const QString& Name)
{
    FRoleName = Name;
    FLabel_RoleName->setText(Name);
    QFont f = FLabel_RoleName->font();
    f.setPixelSize(GlobalUseDirect2D ? 15 : 12);
    const int width = QFontMetrics(f).horizontalAdvance(Name);
    const int height = QFontMetrics(f).height();
    const QRect photo = DesignRect(FRectangle_RobotPhoto);
    QRect rect = DesignRect(FLabel_RoleName);
    if (PhotoWidth >= width) {
        // Centred under the photo.
        rect = {photo.x(), rect.y(), PhotoWidth, height};
        FLabel_RoleName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    } else {
        // Wider than the photo: 60 wide, on the learner's side from the photo's right edge.
        rect = {FisReverse ? photo.right() + 1 - 60 : rect.x(), rect.y(), 60, height};
        FLabel_RoleName->setAlignment((FisReverse ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    SetDesignRect(FLabel_RoleName, rect);
    // The folded bubble reaches down to the name's lower edge: a name at y 42 that is 18 high
    // gives 60.
    SetBubbleHeight(rect.y() + rect.height());
}

// Fits the text into the box and grows the box when needed. The box never shrinks here, so a
// shorter text set later is centred in the taller box. The bubble's height is left alone;
// Text_DisplayClick reads the box when it unfolds.
void TPlaySentenceFrame::SetContentText(const QString& Text)
{
    FContentText = Text;
    if (FisReverse) {
        // The blanks keep the start of the first line free for Label_Const, which lies over this
        // label and shows the prefix in its own colour.
        FLabel_PersonContent->setText(QString(23, QLatin1Char(' ')) + Text);
        FLabel_PersonContent->setStyleSheet(QStringLiteral("border:none;background:transparent;color:%1;").arg(QLatin1String(Orange)));
    } else {
        FLabel_PersonContent->setText(Text);
        FLabel_PersonContent->setStyleSheet(QStringLiteral("border:none;background:transparent;color:#000000;"));
    }
    const int label = LabelHeight(FLabel_PersonContent, TextWidth);
    QRect box = DesignRect(FRectangle_Content);
    // With the box at 43, a label of 40 fits and sits at y (43 - 40) / 2 = 1, while one of 60
    // makes the box 64 high, with 2 free above and below.
    if (box.height() <= label) {
        box.setHeight(label + 4);
        SetDesignRect(FRectangle_Content, box);
        SetDesignRect(FLabel_PersonContent, {5, 2, TextWidth, label});
    } else {
        SetDesignRect(FLabel_PersonContent, {5, (box.height() - label) / 2, TextWidth, label});
    }
    FLabel_PersonContent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QRect text = DesignRect(FLabel_PersonContent);
    SetDesignRect(FLabel_Const, {5, text.y(), 110, text.height()});
    // Above 30 the text counts as more than one line, and the prefix goes to the top to stay level
    // with the first; a single line is centred like the text.
    FLabel_Const->setAlignment(Qt::AlignLeft | (label > 30 ? Qt::AlignTop : Qt::AlignVCenter));
}

// Background and frame must keep the same height, and BubbleHeight returns the value stored here.
// It does not call FOnResize, so a caller that changes the height outside the button has to
// restack the bubbles itself.
void TPlaySentenceFrame::SetBubbleHeight(int Height)
{
    FHeight = Height;
    QRect back = DesignRect(FRectangle_Background);
    back.setHeight(Height);
    SetDesignRect(FRectangle_Background, back);
    QRect self = DesignRect(this);
    self.setHeight(Height);
    SetDesignRect(this, self);
}

void TPlaySentenceFrame::Text_DisplayClick()
{
    // The button's tag holds the state: 0 folded, 1 open.
    const bool open = FRectangle_DisplayContent->property("tag").toInt() == 0;
    FRectangle_DisplayContent->setProperty("tag", open ? 1 : 0);
    FRectangle_DisplayContent->setStyleSheet(
        QStringLiteral("background:%1;border-radius:5px;").arg(QLatin1String(open ? Grey : Orange)));
    const QRect box = DesignRect(FRectangle_Content);
    // Open with the smallest box this gives 48 + 43 + 20 = 111. Folded it gives 1 + 43 + 14 = 58,
    // and a name ending at 60 then raises it to 60, so that the name is not cut off.
    int height = open ? box.y() + box.height() + 20 : DialogRect.y() + DialogRect.height() + 14;
    FRectangle_Content->setVisible(open);
    const QRect name = DesignRect(FLabel_RoleName);
    if (name.y() + name.height() > height)
        height = name.y() + name.height();
    SetBubbleHeight(height);
    // The page stacks the bubbles by their heights.
    if (FOnResize)
        FOnResize();
}

void TPlaySentenceFrame::DisplayUserPhoto(const QString& FileName)
{
    QPixmap photo;
    if (!(QFileInfo(FileName).isFile() && photo.load(FileName))) {
        LoadPicture_UI(FRectangle_RobotPhoto, QStringLiteral("png\\study\\play\\Robot.png"), FUIArchive);
        photo = GetFillBitmap(FRectangle_RobotPhoto);
    }
    FRectangle_RobotPhoto->SetFillBitmap(RoundPicture(photo));
}

void TPlaySentenceFrame::DisplayRolePhoto(const QString& Entry)
{
    // The cut picture has a key of its own because LoadSkin stores the uncut one under the plain
    // entry name. Sharing one key would mix the two up.
    const QString key = Entry + QStringLiteral("#round");
    if (FPictures && FPictures->contains(key)) {
        FRectangle_RobotPhoto->SetFillBitmap(FPictures->value(key));
        return;
    }
    LoadSkin(FRectangle_RobotPhoto, Entry);
    const QPixmap round = RoundPicture(GetFillBitmap(FRectangle_RobotPhoto));
    FRectangle_RobotPhoto->SetFillBitmap(round);
    if (FPictures)
        FPictures->insert(key, round);
}

void TPlaySentenceFrame::LoadSkin(QWidget* Control, const QString& Entry)
{
    if (FPictures) {
        const auto found = FPictures->constFind(Entry);
        if (found != FPictures->constEnd()) {
            SetFillBitmap(Control, *found);
            return;
        }
    }
    LoadPicture_UI(Control, Entry, FUIArchive);
    // Stores what the control holds after loading, so the next bubble that wants this entry takes
    // it from the shared pictures and does not go to the archive.
    if (FPictures)
        FPictures->insert(Entry, GetFillBitmap(Control));
}

// Replaces a running animation with a new one. Without an archive or a sound engine it returns
// before the tag is set, so Sounding does not change.
void TPlaySentenceFrame::PlayReadAni(const QString& Name)
{
    if (!FUIArchive || !FSoundEngine)
        return;
    delete ReadAni;
    FRectangle_Animation->setProperty("tag", 1);
    // The still icon lies above the dialog picture that carries the animation, so it is emptied to
    // keep it from covering the frames.
    FRectangle_Animation->SetFillBitmap(QPixmap());
    ReadAni = new TPngAni(FRectangle_Dialog);
    ReadAni->SetAniArchive(FUIArchive);
    ReadAni->SetAniSnd(FSoundEngine);
    ReadAni->SetAniSpeed(800);
    ReadAni->SetAniStyle(QStringLiteral("ImageStyle"));
    const double scale = CurrentScale(this);
    ReadAni->SetAniWidth(16 * scale);
    ReadAni->SetAniHeight(23 * scale);
    // Counted from the dialog's corner and one unit before the still icon: 288 - 51 - 1 = 236 for
    // the learner, 79 - 51 - 1 = 27 for the others, and 9 - 1 - 1 = 7 down. These are not design
    // rects, so the scale is multiplied in by hand.
    ReadAni->SetAniPosX((FisReverse ? 236 : 27) * scale);
    ReadAni->SetAniPosY(7 * scale);
    ReadAni->SetAniLoopPlay(true);
    ReadAni->LoadAniFile(QStringLiteral("ani\\") + Name + QStringLiteral("\\filelist.txt"));
    ReadAni->PlayAni();
}

// With no animation running it only resets the tag, the timer and the countdown text. The pointer
// has to be cleared after the delete, because PlayReadAni and the destructor delete it again.
void TPlaySentenceFrame::StopAudition()
{
    FRectangle_Animation->setProperty("tag", 0);
    Timer_Countdown->stop();
    if (ReadAni) {
        // The still icon again in place of the animation's last frame.
        delete ReadAni;
        ReadAni = nullptr;
        LoadSkin(FRectangle_Animation, QLatin1String((FisReverse ? Own : Other).Voice));
    }
    FLabel_Countdown->setText(QString::number(FTotalTimeCountdown) + QStringLiteral("”"));
}

bool TPlaySentenceFrame::Sounding() const
{
    return FRectangle_Animation->property("tag").toInt() != 0;
}

void TPlaySentenceFrame::Timer_CountdownTimer()
{
    ++FTimeCount;
    if (FTimeCount >= FTotalTimeCountdown)
        StopAudition();
    else
        FLabel_Countdown->setText(QString::number(FTotalTimeCountdown - FTimeCount) + QStringLiteral("”"));
}
