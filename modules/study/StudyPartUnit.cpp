/*
 * Builds two reading pages on one base that lays out the picture, microphone, loop switch, speed
 * label and buttons, and fills the whole-text page with either a lesson passage or a teacher's
 * material. Construction only places controls and wires hover and the loop click; the skins are
 * loaded once SetUIArchive hands over the archive. The loop state lives in the switch's "tag"
 * property, so a later change of archive can redraw it correctly. On the whole-text page the word
 * flow and the label share one place in the scroll box, and whichever Create method runs empties
 * the other one first.
 */
#include "StudyPartUnit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "EduPackage.h"
#include "FrameKit.h"
#include "MyLabelUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyScroll.h"
#include "StudyWholeText.h"
#include "tools.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The rules find controls by object name, so renaming a control in a constructor silently loses
// its look. The scroll box rule matters on the whole-text page alone, since the repeat page makes
// no such box.
const char* const PageStyle = R"(
#Rectangle_Read, #Rectangle_Replay { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6FCBFF, stop:1 #3FA9F0);
    color: #FFFFFF; border: none; border-radius: 8px; }
#Rectangle_Read:hover, #Rectangle_Replay:hover { background: #3FA9F0; }
#VertScrollBox_Content { background: #FFFFFF; border: 1px solid #F1E4CF; border-radius: 10px; }
)";

constexpr int TextWidth = 612;
constexpr int TextPx = 15;

// Only the family of the label's font is replaced; the font is copied from the label first, so the
// size MakeLabel gave it stays.
QLabel* Text(const QString& Name, const QString& Caption, QWidget* Parent, const QRect& Rect, int Px,
             const QString& Colour = QStringLiteral("#333333"))
{
    QLabel* label = MakeLabel(Name, Caption, Parent, Rect, Px, Colour);
    QFont f = label->font();
    f.setFamily(ServiceFontFamily());
    label->setFont(f);
    return label;
}

// Eight digits, padded with zeros, keep the alpha in front as "#AARRGGBB": 0x80FF0000 gives
// "color: #80ff0000;". Without the padding 0x00112233 would shrink to six digits and be read as an
// opaque colour.
QString Argb(quint32 Value)
{
    return QStringLiteral("color: #%1;").arg(Value, 8, 16, QLatin1Char('0'));
}

} // namespace

// ---- what both pages have ---------------------------------------------------------------------

TStudyReadingPage::TStudyReadingPage(const QString& Name, const QRect& Picture, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(Name);
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    setStyleSheet(QLatin1String(PageStyle));
    FClicks = new TFrameClicks(this);

    FRectangle_PartPicture = MakePicture(QStringLiteral("Rectangle_PartPicture"), this, Picture);
    auto* shadow = new QGraphicsDropShadowEffect(FRectangle_PartPicture);
    shadow->setObjectName(QStringLiteral("ShadowEffect_PartPicture"));
    // A distance of 2 along the diagonal: 2 * 0.7071 is about 1.41 to the right and as much down.
    shadow->setOffset(2 * 0.7071, 2 * 0.7071);
    shadow->setBlurRadius(6);
    shadow->setColor(QColor(0, 0, 0, 89));
    FRectangle_PartPicture->setGraphicsEffect(shadow);

    FRectangle_Start = MakePicture(QStringLiteral("Rectangle_Start"), this, {718, 300, 63, 63});
    FRectangle_Start->setProperty("tag", 0);
    FRectangle_Start->setCursor(Qt::PointingHandCursor);
    FGlowEffect_Button = new QGraphicsDropShadowEffect(FRectangle_Start);
    FGlowEffect_Button->setObjectName(QStringLiteral("GlowEffect_Button"));
    QColor sky(0x87, 0xCE, 0xEB);
    sky.setAlphaF(0.9);
    FGlowEffect_Button->setColor(sky);
    FGlowEffect_Button->setOffset(0, 0);
    // The blur radius comes to 26. The effect stays attached but disabled, and the hover handlers
    // merely switch it on and off.
    FGlowEffect_Button->setBlurRadius(8 + 30 * 0.6);
    FGlowEffect_Button->setEnabled(false);
    FRectangle_Start->setGraphicsEffect(FGlowEffect_Button);
    FLabel_Start = Text(QStringLiteral("Label_Start"), QStringLiteral("点击话筒 , 开始录音"), this, {689, 373, 122, 17},
                        GlobalUseDirect2D ? 13 : 10);
    FLabel_Start->setAlignment(Qt::AlignCenter);
    FRectangle_LoopPlay = MakePicture(QStringLiteral("Rectangle_LoopPlay"), this, {704, 400, 18, 18});
    FRectangle_LoopPlay->setProperty("tag", 0);
    FRectangle_LoopPlay->setCursor(Qt::PointingHandCursor);
    FLabel_SpeedPlay = Text(QStringLiteral("Label_SpeedPlay"), QStringLiteral("x1.0"), this, {760, 400, 65, 17}, 16,
                            QStringLiteral("#FF8A12"));
    FLabel_SpeedPlay->setCursor(Qt::PointingHandCursor);
    FRectangle_Read = MakeButton(QStringLiteral("Rectangle_Read"), QStringLiteral("短文播放"), this, {680, 428, 140, 34}, 16);
    FRectangle_Replay =
        MakeButton(QStringLiteral("Rectangle_Replay"), QStringLiteral("录音回放"), this, {680, 484, 140, 34}, 16);
    for (QPushButton* b : {FRectangle_Read, FRectangle_Replay}) {
        QFont f = b->font();
        f.setFamily(ServiceFontFamily());
        b->setFont(f);
    }

    // The microphone gets hover handling only; this class connects no click to it, nor to the
    // speed label or the two buttons.
    FClicks->OnHover(FRectangle_Start, [this](bool In) { In ? Rectangle_StartMouseEnter() : Rectangle_StartMouseLeave(); });
    FClicks->OnClick(FRectangle_LoopPlay, [this] { Rectangle_LoopPlayClick(); });
    FClicks->OnHover(FRectangle_LoopPlay, [this](bool In) { In ? Rectangle_LoopPlayMouseEnter() : HintMouseLeave(); });
    FClicks->OnHover(FLabel_SpeedPlay, [this](bool In) { In ? Label_SpeedPlayMouseEnter() : HintMouseLeave(); });

    // The part recordings of an earlier reading go with the old page.
    DeleteAllFile(TAppPath::ProgramPath(QStringLiteral("tmp/part")));
}

void TStudyReadingPage::LoadSkin(TRectangle* Target, const QString& Entry)
{
    LoadPicture_UI(Target, Entry, FUIArchive);
}

// The archive is stored before the pictures are loaded, because LoadSkin reads the member. The
// microphone gets its idle picture, whatever its "tag" says.
void TStudyReadingPage::SetUIArchive(const IArchivePtr& Archive)
{
    FUIArchive = Archive;
    // The loop picture follows the current "tag", so a new archive does not make a switched-on
    // loop look switched off.
    LoadSkin(FRectangle_Start, QStringLiteral("png\\study\\UnRecorded.png"));
    LoadSkin(FRectangle_LoopPlay, FRectangle_LoopPlay->property("tag").toInt() != 0
                                      ? QStringLiteral("png\\study\\LoopPlayDown.png")
                                      : QStringLiteral("png\\study\\LoopPlayUp.png"));
}

void TStudyReadingPage::Rectangle_StartMouseEnter()
{
    FGlowEffect_Button->setEnabled(true);
}

void TStudyReadingPage::Rectangle_StartMouseLeave()
{
    FGlowEffect_Button->setEnabled(false);
}

void TStudyReadingPage::Rectangle_LoopPlayClick()
{
    // The new state is the opposite of the old "tag": 0 gives 1 and the pressed picture, 1 gives 0
    // and the raised one. Tag and picture must change together, since SetUIArchive picks the
    // picture from the tag.
    const bool on = FRectangle_LoopPlay->property("tag").toInt() == 0;
    FRectangle_LoopPlay->setProperty("tag", on ? 1 : 0);
    LoadSkin(FRectangle_LoopPlay, on ? QStringLiteral("png\\study\\LoopPlayDown.png") : QStringLiteral("png\\study\\LoopPlayUp.png"));
}

void TStudyReadingPage::Rectangle_LoopPlayMouseEnter()
{
    // The hint object is set from outside after construction, so the pointer may go over the
    // control while there is none.
    if (FCustomHint)
        FCustomHint->ShowHint(QStringLiteral("循环播放"), 3);
}

void TStudyReadingPage::Label_SpeedPlayMouseEnter()
{
    if (FCustomHint)
        FCustomHint->ShowHint(QStringLiteral("播放速度"), 3);
}

void TStudyReadingPage::HintMouseLeave()
{
    if (FCustomHint)
        FCustomHint->Hide();
}

// ---- whole-text reading -----------------------------------------------------------------------

TStudyPartFrame::TStudyPartFrame(QWidget* Parent)
    : TStudyReadingPage(QStringLiteral("StudyPartFrame"), {22, 20, 632, 242}, Parent)
{
    FVertScrollBox_Content = MakeStudyScrollBox(QStringLiteral("VertScrollBox_Content"), this, {22, 275, 632, 294});
    FLabel_PartContent = Text(QStringLiteral("Label_PartContent"), QString(), FVertScrollBox_Content->widget(),
                              {10, 8, TextWidth, 0}, TextPx, QStringLiteral("#000000"));
    FLabel_PartContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabel_PartContent->setWordWrap(true);
    FText_HintContinue = Text(QStringLiteral("Text_HintContinue"), QStringLiteral("本篇可分段续读"), this,
                              {726, 524, 110, 18}, 13, QStringLiteral("#FF8A12"));
    FText_HintContinue->hide();
}

TStudyPartFrame::~TStudyPartFrame()
{
    // Deleting the word flow here, while the scroll box still lives, takes it out of its parent's
    // children, so the base destructor does not delete it again.
    delete FLabel;
    FLabel = nullptr;
}

// The old word flow is deleted and a new one made for each passage, so pointers got from
// FMyLabel() do not outlive this call. The unnamed flag has no effect.
void TStudyPartFrame::CreatePartContent(const TeduPack_Lesson& Lesson, bool)
{
    FLabel_PartContent->clear();
    SetDesignRect(FLabel_PartContent, {10, 8, TextWidth, 0});
    FCurRecordContent = PartPassage(Lesson);
    delete FLabel;
    FLabel = new TMyLabelFrame(FVertScrollBox_Content->widget());
    FLabel->setObjectName(QStringLiteral("FMyLabel"));
    // The width of 612 equals TextWidth, so passage and material wrap at the same column.
    SetDesignRect(FLabel, {10, 8, 632 - 20, TMyLabelFrame::DesignHeight});
    FLabel->SetText(FCurRecordContent);
    FLabel->show();
    // The height is read after SetText, so that the flow has its text by then; the 16 extra are
    // the 8 above it and 8 below.
    SetStudyScrollHeight(FVertScrollBox_Content, DesignRect(FLabel).height() + 16);
}

// FLabel is null afterwards, so FMyLabel() returns null while a material is shown. The indent goes
// into the displayed text only; FCurRecordContent stays without it as the reference text.
void TStudyPartFrame::CreateMaterial(const QString& Text, bool)
{
    delete FLabel;
    FLabel = nullptr;
    FCurRecordContent = MaterialPageText(Text);
    // Eight blanks: the first line's indent.
    const QString shown = QString(8, QLatin1Char(' ')) + FCurRecordContent;
    FLabel_PartContent->setText(shown);
    // The measuring font is a copy set to the unscaled 15 pixels, because the label's rectangle is
    // given in design units. The height of 100000 only leaves room for wrapping at 612.
    QFont font = FLabel_PartContent->font();
    font.setPixelSize(TextPx);
    const int height = QFontMetrics(font).boundingRect(QRect(0, 0, TextWidth, 100000), Qt::TextWordWrap, shown).height() + 6;
    // A text measured at 200 has 6 to spare added, giving a label of 206 and a scroll height of
    // 222.
    SetDesignRect(FLabel_PartContent, {10, 8, TextWidth, height});
    SetStudyScrollHeight(FVertScrollBox_Content, height + 16);
}

void TStudyPartFrame::PaintMaterial(quint32 ArgbValue)
{
    FLabel_PartContent->setStyleSheet(Argb(ArgbValue));
}

// ---- repeat -----------------------------------------------------------------------------------

TStudyRepeatFrame::TStudyRepeatFrame(QWidget* Parent)
    : TStudyReadingPage(QStringLiteral("StudyRepeatFrame"), {22, 27, 543, 525}, Parent)
{
}

void TStudyRepeatFrame::SetUIArchive(const IArchivePtr& Archive)
{
    // The base call comes first because it stores the archive that LoadSkin then reads; the other
    // way round the centre picture would come from the previous one.
    TStudyReadingPage::SetUIArchive(Archive);
    LoadSkin(FRectangle_PartPicture, QStringLiteral("png\\study\\repeat\\RepeatCenterPicture.png"));
}
