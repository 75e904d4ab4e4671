/*
 * Builds the single-sentence practice page in code and runs its hover glows, hints, loop switch
 * and score details popup. The constructor makes the widgets and ties them to the handlers through
 * FClicks; SetUIArchive then loads the skin pictures. DecodeScoreSentence fills the score panel
 * from the result text it is given, while the popup is filled from FSentenceScoreContent at each
 * click on the detail label. The score rows are rebuilt each time, and the destructor deletes them
 * together with the sentence labels and trumpets.
 */
#include "StudySentenceUnit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "EvalResult.h"
#include "FrameKit.h"
#include "JsonText.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "SkinEntry.h"
#include "StudyColourLabel.h"
#include "StudyScroll.h"
#include "StudySentence.h"
#include "tools.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <exception>

namespace {

// The selectors are object names, so a widget renamed in the constructor loses its look without
// any error. The top corners of #Rectangle1 repeat the popup's 16px radius so that the title bar
// follows its rounding.
const char* const PageStyle = R"(
#Rectangle_Read, #Rectangle_Replay { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6FCBFF, stop:1 #3FA9F0);
    color: #FFFFFF; border: none; border-radius: 8px; }
#Rectangle_Read:hover, #Rectangle_Replay:hover { background: #3FA9F0; }
#Rectangle_Score { background: #FFFFFF; border: 1px solid #F1E4CF; border-radius: 12px; }
#Rectangle_SentenceScore { background: #F2F2F1; border-radius: 16px; }
#Rectangle1 { background: #313031; border-top-left-radius: 16px; border-top-right-radius: 16px; }
)";

// MakeLabel is given no font family, so the service font is set afterwards on a copy of the
// label's font, which keeps the size already chosen.
QLabel* Text(const QString& Name, const QString& Caption, QWidget* Parent, const QRect& Rect, int Px,
             const QString& Colour = QStringLiteral("#333333"))
{
    QLabel* label = MakeLabel(Name, Caption, Parent, Rect, Px, Colour);
    QFont f = label->font();
    f.setFamily(ServiceFontFamily());
    label->setFont(f);
    return label;
}

// A drop shadow with no offset spreads evenly and looks like a glow. It starts disabled and the
// hover handlers switch it on. The blur grows with Softness: 0.6 gives 8 + 18 = 26, 0.2 gives 8 +
// 6 = 14. A widget holds one graphics effect at a time and owns it, so a second call on the same
// widget would delete the first glow.
QGraphicsDropShadowEffect* Glow(QWidget* On, const QColor& Colour, double Softness, double Opacity)
{
    auto* glow = new QGraphicsDropShadowEffect(On);
    QColor c = Colour;
    c.setAlphaF(Opacity);
    glow->setColor(c);
    glow->setOffset(0, 0);
    glow->setBlurRadius(8 + 30 * Softness);
    glow->setEnabled(false);
    On->setGraphicsEffect(glow);
    return glow;
}

QString ScoreText(double Value)
{
    return GeneralNumberText(Value);
}

} // namespace

TStudySentenceFrame::TStudySentenceFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("StudySentenceFrame"));
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    setStyleSheet(QLatin1String(PageStyle));
    FClicks = new TFrameClicks(this);

    FRectangle_SentencePicture = MakePicture(QStringLiteral("Rectangle_SentencePicture"), this, {22, 20, 632, 242});
    auto* shadow = new QGraphicsDropShadowEffect(FRectangle_SentencePicture);
    shadow->setObjectName(QStringLiteral("ShadowEffect_SentencePicture"));
    // 0.7071 is the sine of 45 degrees: about 1.41 right and 1.41 down put the shadow 2 px away on
    // the diagonal. The alpha of 89 out of 255 below is about 35 % black.
    shadow->setOffset(2 * 0.7071, 2 * 0.7071);
    shadow->setBlurRadius(6);
    shadow->setColor(QColor(0, 0, 0, 89));
    FRectangle_SentencePicture->setGraphicsEffect(shadow);
    FVertScrollBox_Content = MakeStudyScrollBox(QStringLiteral("VertScrollBox_Content"), this, {22, 275, 632, 294});

    FRectangle_Start = MakePicture(QStringLiteral("Rectangle_Start"), this, {718, 300, 63, 63});
    FRectangle_Start->setProperty("tag", 0);
    FRectangle_Start->setCursor(Qt::PointingHandCursor);
    FGlowEffect_Button = Glow(FRectangle_Start, QColor(0x87, 0xCE, 0xEB), 0.6, 0.9);
    FGlowEffect_Button->setObjectName(QStringLiteral("GlowEffect_Button"));
    // GlobalUseDirect2D is read while the page is built, here and for the score panel; a later
    // change does not reach these text sizes.
    FLabel_Start = Text(QStringLiteral("Label_Start"), QStringLiteral("点击话筒 , 开始录音"), this, {689, 373, 122, 17},
                        GlobalUseDirect2D ? 13 : 10);
    FLabel_Start->setAlignment(Qt::AlignCenter);
    FRectangle_LoopPlay = MakePicture(QStringLiteral("Rectangle_LoopPlay"), this, {704, 400, 18, 18});
    FRectangle_LoopPlay->setProperty("tag", 0);
    FRectangle_LoopPlay->setCursor(Qt::PointingHandCursor);
    FLabel_SpeedPlay = Text(QStringLiteral("Label_SpeedPlay"), QStringLiteral("x1.0"), this, {760, 400, 65, 17}, 16,
                            QStringLiteral("#FF8A12"));
    FLabel_SpeedPlay->setCursor(Qt::PointingHandCursor);
    FRectangle_Read = MakeButton(QStringLiteral("Rectangle_Read"), QStringLiteral("句子播放"), this, {680, 428, 140, 34}, 16);
    FRectangle_Replay =
        MakeButton(QStringLiteral("Rectangle_Replay"), QStringLiteral("录音回放"), this, {680, 484, 140, 34}, 16);
    // Gives the two buttons the font family that Text gives the labels.
    for (QPushButton* b : {FRectangle_Read, FRectangle_Replay}) {
        QFont f = b->font();
        f.setFamily(ServiceFontFamily());
        b->setFont(f);
    }

    // The score panel, shown after each scored attempt.
    FRectangle_Score = MakePanel(QStringLiteral("Rectangle_Score"), this, {670, 0, 187, 300});
    // Lets the panel paint the background, border and radius that PageStyle sets for it.
    FRectangle_Score->setAttribute(Qt::WA_StyledBackground);
    QWidget* score = FRectangle_Score;
    const int small = GlobalUseDirect2D ? 14 : 12;
    Text(QStringLiteral("Label1"), QStringLiteral("总   分："), score, {12, 54, 60, 20}, small);
    FText_SentenceScore = Text(QStringLiteral("Text_SentenceScore"), QStringLiteral("0"), score, {62, 36, 67, 41},
                               GlobalUseDirect2D ? 32 : 25, QStringLiteral("#FFA417"));
    FText_SentenceScore->setAlignment(Qt::AlignCenter);
    Text(QStringLiteral("Label3"), QStringLiteral("分"), score, {128, 54, 20, 20}, GlobalUseDirect2D ? 15 : 12);
    FLabel_Detail = Text(QStringLiteral("Label_Detail"), QStringLiteral("详情"), score, {152, 55, 33, 17}, 14,
                         QStringLiteral("#FFA417"));
    FLabel_Detail->setCursor(Qt::PointingHandCursor);
    FGlowEffect_Detail = Glow(FLabel_Detail, QColor(0xFF, 0xD7, 0x00), 0.2, 0.5);
    FGlowEffect_Detail->setObjectName(QStringLiteral("GlowEffect_Detail"));
    // Tops of the three caption rows, 59 apart. The badge pictures start 16 higher (109 - 16 = 93,
    // 168 - 16 = 152, 227 - 16 = 211), with their numbers written out, so moving a row here means
    // moving its picture too.
    const int rows[3] = {109, 168, 227};
    Text(QStringLiteral("Label2"), QStringLiteral("准确度："), score, {12, rows[0], 64, 20}, small);
    Text(QStringLiteral("Label5"), QStringLiteral("流利度："), score, {12, rows[1], 64, 20}, small);
    Text(QStringLiteral("Label6"), QStringLiteral("完整度："), score, {12, rows[2], 64, 20}, small);
    FRectangle_Accuracy = MakePicture(QStringLiteral("Rectangle_Accuracy"), score, {77, 93, 48, 50});
    FRectangle_Fluency = MakePicture(QStringLiteral("Rectangle_Fluency"), score, {77, 152, 48, 50});
    FRectangle_Integrity = MakePicture(QStringLiteral("Rectangle_Integrity"), score, {77, 211, 48, 50});
    // Puts a white number over a badge. Later siblings are stacked on top, so the badge pictures
    // must be made before these labels or they would cover the numbers.
    auto badgeText = [score](const char* Name, int Y) {
        QLabel* l = Text(QLatin1String(Name), QStringLiteral("0"), score, {79, Y, 42, 17}, 15, QStringLiteral("#FFFFFF"));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    FLabel_AccuracyScore = badgeText("Label_AccuracyScore", rows[0]);
    FLabel_FluencyScore = badgeText("Label_FluencyScore", rows[1]);
    FLabel_IntegrityScore = badgeText("Label_IntegrityScore", rows[2]);

    // The details popup, hidden until "详情" is clicked.
    FRectangle_SentenceScore = MakePanel(QStringLiteral("Rectangle_SentenceScore"), this, {255, 137, 352, 236});
    FRectangle_SentenceScore->setAttribute(Qt::WA_StyledBackground);
    QWidget* popup = FRectangle_SentenceScore;
    QWidget* bar = MakePanel(QStringLiteral("Rectangle1"), popup, {0, 0, 352, 32});
    bar->setAttribute(Qt::WA_StyledBackground);
    QLabel* title = Text(QStringLiteral("Label4"), QStringLiteral("详  情"), bar, {0, 0, 352, 32}, 14, QStringLiteral("#FFFFFF"));
    title->setAlignment(Qt::AlignCenter);
    QLabel* words = Text(QStringLiteral("Label7"), QStringLiteral("单词"), popup, {0, 37, 222, 20}, 14, QStringLiteral("#444444"));
    words->setAlignment(Qt::AlignCenter);
    QLabel* scores = Text(QStringLiteral("Label8"), QStringLiteral("分数"), popup, {222, 37, 44, 20}, 14, QStringLiteral("#444444"));
    scores->setAlignment(Qt::AlignCenter);
    FVertScrollBox_SentenceScore = MakeStudyScrollBox(QStringLiteral("VertScrollBox_SentenceScore"), popup, {0, 60, 350, 167});
    // A child of the popup and not of the bar, made after the bar so that it lies above it and
    // gets the mouse.
    FRectangle_SentenceScoreExit = MakePicture(QStringLiteral("Rectangle_SentenceScoreExit"), popup, {316, 3, 27, 27});
    FRectangle_SentenceScoreExit->setCursor(Qt::PointingHandCursor);
    FRectangle_SentenceScore->hide();

    // The page's own behaviour.
    FClicks->OnHover(FRectangle_Start, [this](bool In) { In ? Rectangle_StartMouseEnter() : Rectangle_StartMouseLeave(); });
    FClicks->OnClick(FRectangle_LoopPlay, [this] { Rectangle_LoopPlayClick(); });
    FClicks->OnHover(FRectangle_LoopPlay, [this](bool In) { In ? Rectangle_LoopPlayMouseEnter() : HintMouseLeave(); });
    FClicks->OnHover(FLabel_SpeedPlay, [this](bool In) { In ? Label_SpeedPlayMouseEnter() : HintMouseLeave(); });
    FClicks->OnHover(FLabel_Detail, [this](bool In) { In ? Label_DetailMouseEnter() : Label_DetailMouseLeave(); });
    // The rows are built before the popup is shown, so it opens with the current result and not
    // with the one shown last.
    FClicks->OnClick(FLabel_Detail, [this] {
        Label_DetailMouseUp();
        Label_DetailClick();
    });
    FClicks->OnHover(FRectangle_SentenceScoreExit, [this](bool In) {
        In ? Rectangle_SentenceScoreExitMouseEnter() : Rectangle_SentenceScoreExitMouseLeave();
    });
    FClicks->OnPress(FRectangle_SentenceScoreExit, [this] { Rectangle_SentenceScoreExitMouseDown(); });
    FClicks->OnClick(FRectangle_SentenceScoreExit, [this] { Rectangle_SentenceScoreExitMouseUp(); });

    // The recording and the model audio of the previous attempt go with the old page.
    QFile::remove(TAppPath::ProgramPath(QStringLiteral("tmp/temp.wav")));
    // For a file that isn't there remove just returns false, so neither call needs a check.
    QFile::remove(TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3")));
}

// Deletes the listed widgets before the QWidget destructor runs. A deleted child leaves its
// parent, so none is deleted twice. FTrumpetGlowEffect is only cleared: deleting its entries too
// would free them a second time.
TStudySentenceFrame::~TStudySentenceFrame()
{
    ClearScoreRows();
    qDeleteAll(FSentenceTrumpet); // their glow effects go with them
    qDeleteAll(FSentenceContent);
    qDeleteAll(FSentenceRoleName);
    FSentenceTrumpet.clear();
    FSentenceContent.clear();
    FSentenceRoleName.clear();
    FTrumpetGlowEffect.clear();
}

void TStudySentenceFrame::LoadSkin(TRectangle* Target, const QString& Entry)
{
    LoadPicture_UI(Target, Entry, FUIArchive);
}

void TStudySentenceFrame::SetUIArchive(const IArchivePtr& Archive)
{
    // Stored first, because LoadSkin takes the archive from this field and not as a parameter; set
    // later, the pictures below would come from the previous archive.
    FUIArchive = Archive;
    LoadSkin(FRectangle_Start, QStringLiteral("png\\study\\UnRecorded.png"));
    LoadSkin(FRectangle_LoopPlay, QStringLiteral("png\\study\\LoopPlayUp.png"));
    LoadSkin(FRectangle_Accuracy, QStringLiteral("png\\study\\sentence\\Accuracy.png"));
    LoadSkin(FRectangle_Fluency, QStringLiteral("png\\study\\sentence\\Fluency.png"));
    LoadSkin(FRectangle_Integrity, QStringLiteral("png\\study\\sentence\\Integrity.png"));
    LoadSkin(FRectangle_SentenceScoreExit, QStringLiteral("png\\study\\Sentence\\ExitUp.png"));
    // Emptied first, so that nothing of an earlier skin can stay in the buffer if the entry is not
    // extracted. Unlike the pictures above, this one is kept in memory and not put on a widget
    // here.
    FMemoryPictureTrumpet.clear();
    ExtractSkinEntry(Archive, QStringLiteral("png\\study\\trumpet.png"), &FMemoryPictureTrumpet);
}

// Gives the whole sentence list one colour. Labels in it that are not a TColourLabel are passed
// over and keep theirs.
void TStudySentenceFrame::ClearColorSentence(quint32 ColorCode)
{
    for (QLabel* text : FSentenceContent)
        if (auto* coloured = dynamic_cast<TColourLabel*>(text))
            coloured->SetColour(ColorCode);
}

// Fills the score panel and plays the score's sound. A result without an overall score returns
// false before any label is touched, so the previous numbers stay. FSentenceScoreContent, which
// feeds the details popup, is not changed here.
bool TStudySentenceFrame::DecodeScoreSentence(const QString& sScore)
{
    const TSentenceScore score = ReadSentenceScore(sScore);
    if (!score.Valid)
        return false;
    FText_SentenceScore->setText(ScoreText(score.Overall));
    FLabel_AccuracyScore->setText(ScoreText(score.Accuracy));
    FLabel_IntegrityScore->setText(ScoreText(score.Integrity));
    FLabel_FluencyScore->setText(ScoreText(score.Fluency));
    // The score's word, without cutting a sound that plays.
    if (FSndSound)
        FSndSound->PlaySound(score.Overall, false);
    return true;
}

// The two lists run in parallel, a word label and a score label for each row, so they are emptied
// together. DisplayScore counts its rows from 0 and needs both lists empty when it starts.
void TStudySentenceFrame::ClearScoreRows()
{
    qDeleteAll(DisplayScore_Content);
    qDeleteAll(Displayscore_Score);
    DisplayScore_Content.clear();
    Displayscore_Score.clear();
}

// Rebuilds the popup's rows from a result text, one for each entry of its details. The old rows go
// first, so an empty or unreadable result leaves an empty list and not the words of an earlier
// attempt. An exception is logged and not passed on; the rows made before it stay.
void TStudySentenceFrame::DisplayScore(const QString& sScore)
{
    ClearScoreRows();
    // Declared outside the try so that the rows finished before an exception still get their
    // height at the end.
    int rows = 0;
    try {
        const TEvalResult r = ReadEvalResult(sScore);
        if (sScore.isEmpty() || !r.HasResult) {
            // The early return skips the height set at the end, so the box is set to 0 here or it
            // would still scroll over the old length.
            SetStudyScrollHeight(FVertScrollBox_SentenceScore, 0);
            return;
        }
        QWidget* box = FVertScrollBox_SentenceScore->widget();
        for (const QJsonValue& value : r.Details) {
            const QJsonObject d = value.toObject();
            // Row 0 lies at 0 and row 2 at 60, in design units. The box is 167 high, so five rows
            // (150) fit and a sixth (180) makes it scroll.
            const int y = rows * 30;
            auto* word = Text(QStringLiteral("DisplayScore_Content") + QString::number(rows), d.value(QStringLiteral("char")).toString(),
                              box, {0, y, 222, 30}, 14);
            word->setAlignment(Qt::AlignCenter);
            const QJsonValue s = d.value(QStringLiteral("score"));
            // The score may come as a number or as text. Text that is no number, or a missing
            // score, counts as 0 and gets the colour of the lowest band.
            const double number = s.isString() ? s.toString().toDouble() : s.toDouble();
            // HexArgb writes #AARRGGBB, the order Qt style sheets expect: a score of 72 gives
            // #ffffb512.
            word->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                    .arg(QColor::fromRgba(StudyScoreArgb(number)).name(QColor::HexArgb)));
            DisplayScore_Content.append(word);
            // The score exactly as the result holds it.
            const QString shown = s.isString() ? s.toString() : GeneralNumberText(s.toDouble());
            auto* score = Text(QStringLiteral("DisplayScore_Score") + QString::number(rows), shown, box, {222, y, 44, 30}, 14);
            score->setAlignment(Qt::AlignCenter);
            Displayscore_Score.append(score);
            // Children added to a parent that is already visible stay hidden until they are shown,
            // which matters when the rows are rebuilt with the popup open.
            word->show();
            score->show();
            ++rows;
        }
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Sentence DisplayScore ") + QString::fromLocal8Bit(e.what()));
    }
    SetStudyScrollHeight(FVertScrollBox_SentenceScore, rows * 30);
}

// ---- the page's own handlers -------------------------------------------------------------

void TStudySentenceFrame::Rectangle_StartMouseEnter()
{
    FGlowEffect_Button->setEnabled(true);
}

void TStudySentenceFrame::Rectangle_StartMouseLeave()
{
    FGlowEffect_Button->setEnabled(false);
}

// The "tag" property holds the loop state, 0 for off and 1 for on. The picture is chosen from the
// new value, so a click changes both together.
void TStudySentenceFrame::Rectangle_LoopPlayClick()
{
    const bool on = FRectangle_LoopPlay->property("tag").toInt() == 0;
    FRectangle_LoopPlay->setProperty("tag", on ? 1 : 0);
    LoadSkin(FRectangle_LoopPlay, on ? QStringLiteral("png\\study\\LoopPlayDown.png") : QStringLiteral("png\\study\\LoopPlayUp.png"));
}

void TStudySentenceFrame::Rectangle_LoopPlayMouseEnter()
{
    // The hint may be unset, so the handlers that use it check it for null first.
    if (FSentenceScoreHint)
        FSentenceScoreHint->ShowHint(QStringLiteral("循环播放"), 3);
}

void TStudySentenceFrame::Label_SpeedPlayMouseEnter()
{
    if (FSentenceScoreHint)
        FSentenceScoreHint->ShowHint(QStringLiteral("播放速度"), 3);
}

// Serves the loop switch, the speed label and the detail label alike, since they share one hint
// object.
void TStudySentenceFrame::HintMouseLeave()
{
    if (FSentenceScoreHint)
        FSentenceScoreHint->Hide();
}

void TStudySentenceFrame::Label_DetailMouseEnter()
{
    FGlowEffect_Detail->setEnabled(true);
}

void TStudySentenceFrame::Label_DetailMouseLeave()
{
    FGlowEffect_Detail->setEnabled(false);
    HintMouseLeave();
}

// First half of a click on the detail label; Label_DetailClick follows and shows the popup. The
// glow goes off although the pointer is still over the label, and returns the next time it enters.
// The rows are read afresh from FSentenceScoreContent, so a new result only has to be stored there
// to appear at the next click.
void TStudySentenceFrame::Label_DetailMouseUp()
{
    FGlowEffect_Detail->setEnabled(false);
    DisplayScore(FSentenceScoreContent);
}

void TStudySentenceFrame::Label_DetailClick()
{
    LoadSkin(FRectangle_SentenceScoreExit, QStringLiteral("png\\study\\Sentence\\ExitUp.png"));
    // Brings the popup above its siblings, which closing it had put it below. Without this the
    // page's other widgets could cover it.
    FRectangle_SentenceScore->raise();
    FRectangle_SentenceScore->show();
}

// The exit picture follows the pointer through this handler and the three after it: ExitEnter on
// entering, ExitDown while pressed, ExitUp on leaving or release. No state is kept, so the last
// event decides what shows.
void TStudySentenceFrame::Rectangle_SentenceScoreExitMouseEnter()
{
    LoadSkin(FRectangle_SentenceScoreExit, QStringLiteral("png\\study\\Sentence\\ExitEnter.png"));
}

void TStudySentenceFrame::Rectangle_SentenceScoreExitMouseDown()
{
    LoadSkin(FRectangle_SentenceScoreExit, QStringLiteral("png\\study\\Sentence\\ExitDown.png"));
}

void TStudySentenceFrame::Rectangle_SentenceScoreExitMouseLeave()
{
    LoadSkin(FRectangle_SentenceScoreExit, QStringLiteral("png\\study\\Sentence\\ExitUp.png"));
}

// Closes the popup on release, not on press. The picture is reset in the same step, so the popup
// doesn't reopen with the button still pressed. The rows are kept while it is hidden; the next
// DisplayScore or the destructor deletes them.
void TStudySentenceFrame::Rectangle_SentenceScoreExitMouseUp()
{
    LoadSkin(FRectangle_SentenceScoreExit, QStringLiteral("png\\study\\Sentence\\ExitUp.png"));
    FRectangle_SentenceScore->lower();
    FRectangle_SentenceScore->hide();
}
