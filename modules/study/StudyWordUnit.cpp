/*
 * Builds the word-study page from code and fills its two layers, a home part and a run part, from
 * word objects and evaluation results handed in from outside. Both layers fill the same 862 x 578
 * area and start hidden, so the caller decides which one shows. The skin archive and the sound
 * engine are shared state read at the moment a picture or figure starts, so they should be set
 * before anything is shown or played. A score result becomes one row of widgets per phoneme; a
 * row's button runs through the caller's check to a mouth animation, whose end hides the figure
 * again and releases the buttons.
 */
#include "StudyWordUnit.h"

#include "AppPath.h"
#include "FrameKit.h"
#include "IniFile.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyResults.h"
#include "StudyWordTree.h"
#include "tools.h"

#include <QBuffer>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The selectors match object names given in the constructor, so renaming a widget there silently
// drops its look. The phoneme selector matches a dynamic property that DisplayPhonemeScore puts on
// its row buttons. The indicator of the check boxes is shrunk to nothing because ShowCheckBoxLooks
// draws the box as the check box's icon instead.
const char* const PageStyle = R"(
#Rectangle_WordStudyHome, #Rectangle_WordStudy { background: #FFFFFF; border-radius: 14px; }
#Rectangle6, #Rectangle3 { background: #FFA417; border-top-left-radius: 14px; border-top-right-radius: 14px; }
#Rectangle6 QLabel, #Rectangle3 QLabel { color: #FFFFFF; }
#Rectangle2, #Rectangle1, #Rectangle4 { background: #F6F6F6; border-radius: 6px; }
#Rectangle5 { background: #F6F6F6; border-radius: 14px; }
#Text_WordScore { color: #FF8A12; }
#Label9, #Label10 { color: #5FC0FD; }
#Label6 { color: #FF8A12; }
#Text_WordExampleHint { color: #999999; }
#Memo_WordExample { background: transparent; border: none; selection-background-color: rgba(255, 0, 0, 48);
    selection-color: #000000; }
QPushButton#CornerButton_StartWord, QPushButton#CornerButton_PreviousWord, QPushButton#CornerButton_NextWord,
QPushButton#CornerButton_StudyPause, QPushButton#CornerButton_StudyEnd {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF;
    border: none; border-radius: 16px; }
QPushButton#CornerButton_StartWord:hover, QPushButton#CornerButton_PreviousWord:hover,
QPushButton#CornerButton_NextWord:hover, QPushButton#CornerButton_StudyPause:hover,
QPushButton#CornerButton_StudyEnd:hover { background: #FF8A12; }
QPushButton#CornerButton_ExampleRepeat, QPushButton#CornerButton_WordStudyRepeat,
QPushButton#CornerButton_PlayExample { background: #5FC0FD; color: #FFFFFF; border: none; border-radius: 6px; }
QPushButton[phoneme="true"] { background: transparent; border: none; padding: 0; }
QCheckBox { spacing: 6px; }
QCheckBox::indicator { width: 0; height: 0; border: none; background: transparent; image: none; }
)";

const QString UsageText = QStringLiteral(
    "使用说明 : 系统导读一遍单词和例句 , 然后开始录音 , 系统将自动打分 , 当达到60分时自动进行下一个单词 , "
    "直到本单元学习完成。如果本次不需要自动导读例句 , 请取消勾选再开始学习 ; 例句仍可在单词页面手动播放。");
const QString NoFinishPicture = QStringLiteral("png\\study\\word\\NoFinish.png");
const QString DefaultPicture = QStringLiteral("png\\study\\Word\\Q9.png");
const QString PlayPicture = QStringLiteral("png\\study\\word\\Play.png");
const QString PhonemePlayPicture = QStringLiteral("png\\study\\word\\PhonemePlay.png");
const QString PhonemeDownPicture = QStringLiteral("png\\study\\word\\PhonemePlayDown.png");
const QString CheckOnPicture = QStringLiteral("png\\study\\word\\CheckOn.png");
const QString CheckOffPicture = QStringLiteral("png\\study\\word\\CheckOff.png");
const QString ParamFile = QStringLiteral("config/Param.ini");
const QString ParamSection = QStringLiteral("wordParam");
// Height of one phoneme row in design units; DisplayPhonemeScore multiplies it by the current
// scale to get pixels.
constexpr int RowHeight = 26;

// The band across the top of a layer with a large title and a smaller line under it. The names are
// parameters because the two layers carry different object names, and the style sheet colours the
// bands and their labels by those names.
QWidget* Header(const QString& Name, const QString& Big, const QString& BigName, const QString& Small,
                const QString& SmallName, QWidget* Parent)
{
    QWidget* header = MakePanel(Name, Parent, {0, 0, 862, 72});
    MakeLabel(BigName, Big, header, {24, 4, 600, 40}, 32);
    MakeLabel(SmallName, Small, header, {24, 42, 700, 26}, 20);
    return header;
}

// The limits are tested from the top down and each belongs to the better colour: 85 gives black,
// 84.5 the orange tone, 60 still the violet one and 59.9 red. A score missing from the result
// reads as 0 and is therefore red.
QString ScoreColour(double Score)
{
    return Score >= 85 ? QStringLiteral("#000000")
           : Score >= 70 ? QStringLiteral("#FFB512")
           : Score >= 60 ? QStringLiteral("#C832FA")
                         : QStringLiteral("#FF0202");
}

// A picture of the skin archive; null when it is missing or unreadable.
QPixmap SkinPixmap(const IArchivePtr& Archive, const QString& Name)
{
    QPixmap picture;
    if (!Archive)
        return picture;
    // A failed extraction must not stop the page from being set up: it is logged and the picture
    // stays null, which the callers test with isNull to keep their text or Qt's own look.
    try {
        const std::unique_ptr<QBuffer> data = Archive->ExtractFileToStream(Name);
        if (data)
            picture.loadFromData(data->data());
    } catch (...) {
        procSaveLog(QStringLiteral("error:skin picture ") + Name);
    }
    return picture;
}

// The "result" member may be an object or a string that holds JSON text; {"overall": 80} gives the
// same object either way. Anything else yields an empty string, which does not parse, and so an
// empty object.
QJsonObject ResultMember(const QJsonObject& Evaluation)
{
    const QJsonValue result = Evaluation.value(QStringLiteral("result"));
    if (result.isObject())
        return result.toObject();
    return QJsonDocument::fromJson(result.toString().toUtf8()).object();
}

} // namespace

// Builds the home layer, then the run layer, in design coordinates, and only afterwards applies
// the service font, hides both layers and reads the saved options. Children of a panel are placed
// relative to that panel: in the 305 wide word box a 38 wide button at x 267 ends exactly at the
// right edge.
TStudyWordFrame::TStudyWordFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("StudyWordFrame"));
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    setStyleSheet(QLatin1String(PageStyle));
    const QString title = QStringLiteral("Vocabulary exercises");
    const QString subtitle = QStringLiteral("After the system introduction, please repeat the word");

    // ---- the home part ----
    Rectangle_WordStudyHome = MakePanel(QStringLiteral("Rectangle_WordStudyHome"), this, {0, 0, 862, 578});
    Header(QStringLiteral("Rectangle6"), title, QStringLiteral("Label2"), subtitle, QStringLiteral("Label3"),
           Rectangle_WordStudyHome);
    Rectangle_ExamplePicture = MakePicture(QStringLiteral("Rectangle_ExamplePicture"), Rectangle_WordStudyHome,
                                           {116, 124, 300, 300});
    QWidget* box = MakePanel(QStringLiteral("Rectangle2"), Rectangle_WordStudyHome, {430, 138, 305, 38});
    Text_ExampleWord = MakeLabel(QStringLiteral("Text_ExampleWord"), QString(), box, {10, 0, 250, 38}, 16);
    CornerButton_ExampleRepeat = MakeButton(QStringLiteral("CornerButton_ExampleRepeat"), QStringLiteral("▶"), box,
                                            {267, 0, 38, 38}, 14);
    Text_ExamplePhonetic = MakeLabel(QStringLiteral("Text_ExamplePhonetic"), QString(), Rectangle_WordStudyHome,
                                     {430, 188, 305, 40}, 13);
    Text_ExampleTranslate = MakeLabel(QStringLiteral("Text_ExampleTranslate"), QString(), Rectangle_WordStudyHome,
                                      {430, 240, 305, 80}, 13);
    Text_ExampleTranslate->setWordWrap(true);
    Text_ExampleTranslate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CheckBox_AutoPlayExample = new QCheckBox(QStringLiteral("自动导读例句"), Rectangle_WordStudyHome);
    CheckBox_AutoPlayExample->setObjectName(QStringLiteral("CheckBox_AutoPlayExample"));
    SetDesignRect(CheckBox_AutoPlayExample, {430, 340, 140, 26});
    CheckBox_OnlyStudyUnread = new QCheckBox(QStringLiteral("只学未读单词"), Rectangle_WordStudyHome);
    CheckBox_OnlyStudyUnread->setObjectName(QStringLiteral("CheckBox_OnlyStudyUnread"));
    SetDesignRect(CheckBox_OnlyStudyUnread, {590, 340, 140, 26});
    // Both boxes start checked whatever the options file holds. The saved values read further down
    // go only into FSavedAutoPlay and FSavedOnlyUnread, so the caller has to apply them to the
    // boxes. Checking them here comes before the signals are connected, so it triggers no handler.
    for (QCheckBox* check : {CheckBox_AutoPlayExample, CheckBox_OnlyStudyUnread}) {
        QFont f = check->font();
        f.setPixelSize(14);
        check->setFont(f);
        check->setChecked(true);
        check->setFocusPolicy(Qt::NoFocus);
    }
    Label4 = MakeLabel(QStringLiteral("Label4"), UsageText, Rectangle_WordStudyHome, {116, 440, 630, 70}, 15);
    Label4->setWordWrap(true);
    CornerButton_StartWord = MakeButton(QStringLiteral("CornerButton_StartWord"), QStringLiteral("开 始"),
                                        Rectangle_WordStudyHome, {368, 524, 126, 32}, 15);

    // ---- the run part ----
    Rectangle_WordStudy = MakePanel(QStringLiteral("Rectangle_WordStudy"), this, {0, 0, 862, 578});
    Header(QStringLiteral("Rectangle3"), title, QStringLiteral("Label1"), subtitle, QStringLiteral("Label5"),
           Rectangle_WordStudy);
    Rectangle_WordPicture = MakePicture(QStringLiteral("Rectangle_WordPicture"), Rectangle_WordStudy, {28, 124, 300, 300});
    QWidget* word = MakePanel(QStringLiteral("Rectangle1"), Rectangle_WordStudy, {344, 124, 305, 38});
    Text_WordContent = MakeLabel(QStringLiteral("Text_WordContent"), QString(), word, {10, 0, 250, 38}, 16);
    CornerButton_WordStudyRepeat = MakeButton(QStringLiteral("CornerButton_WordStudyRepeat"), QStringLiteral("▶"),
                                              word, {267, 0, 38, 38}, 14);
    Text_WordPhonetic = MakeLabel(QStringLiteral("Text_WordPhonetic"), QString(), Rectangle_WordStudy,
                                  {344, 172, 305, 40}, 16);
    Text_WordTranslate = MakeLabel(QStringLiteral("Text_WordTranslate"), QString(), Rectangle_WordStudy,
                                   {344, 224, 305, 120}, 16);
    Text_WordTranslate->setWordWrap(true);
    Text_WordTranslate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Above the word box's left end: clear of the word's speaker button at the right end.
    Rectangle_NoFinish = MakePicture(QStringLiteral("Rectangle_NoFinish"), Rectangle_WordStudy, {344, 103, 30, 18});
    // Nothing in this class shows the badge or the example hint again; the caller shows and hides
    // them as the current word and the options require.
    Rectangle_NoFinish->hide();
    CornerButton_PreviousWord = MakeButton(QStringLiteral("CornerButton_PreviousWord"), QStringLiteral("上一个"),
                                           Rectangle_WordStudy, {344, 370, 140, 32}, 15);
    CornerButton_NextWord = MakeButton(QStringLiteral("CornerButton_NextWord"), QStringLiteral("下一个"),
                                       Rectangle_WordStudy, {508, 370, 140, 32}, 15);
    CornerButton_StudyPause = MakeButton(QStringLiteral("CornerButton_StudyPause"), QStringLiteral("暂    停"),
                                         Rectangle_WordStudy, {344, 418, 140, 32}, 15);
    CornerButton_StudyEnd = MakeButton(QStringLiteral("CornerButton_StudyEnd"), QStringLiteral("结    束"),
                                       Rectangle_WordStudy, {508, 418, 140, 32}, 15);
    MakeLabel(QStringLiteral("Label6"), QStringLiteral("例句 :"), Rectangle_WordStudy, {28, 462, 100, 34}, 24);
    Text_WordExampleHint = MakeLabel(QStringLiteral("Text_WordExampleHint"),
                                     QStringLiteral("您已取消自动导读例句，可手动点击播放"), Rectangle_WordStudy,
                                     {355, 469, 305, 25}, 12);
    Text_WordExampleHint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text_WordExampleHint->hide();
    QWidget* example = MakePanel(QStringLiteral("Rectangle4"), Rectangle_WordStudy, {28, 498, 619, 38});
    Memo_WordExample = MakeEdit(QStringLiteral("Memo_WordExample"), example, {10, 0, 560, 38}, 13);
    // Read-only still allows a selection, which SelWord uses to mark the studied word inside the
    // sentence.
    Memo_WordExample->setReadOnly(true);
    CornerButton_PlayExample = MakeButton(QStringLiteral("CornerButton_PlayExample"), QStringLiteral("▶"), example,
                                          {581, 0, 38, 38}, 14);

    QWidget* scoreBox = MakePanel(QStringLiteral("Rectangle5"), Rectangle_WordStudy, {678, 240, 166, 296});
    MakeLabel(QStringLiteral("Label7"), QStringLiteral("总  分 ："), scoreBox, {12, 16, 70, 30}, 14);
    Text_WordScore = MakeLabel(QStringLiteral("Text_WordScore"), QString(), scoreBox, {80, 10, 56, 40}, 25);
    MakeLabel(QStringLiteral("Label8"), QStringLiteral("分"), scoreBox, {136, 16, 24, 30}, 14);
    MakeLabel(QStringLiteral("Label9"), QStringLiteral("音素"), scoreBox, {22, 66, 60, 26}, 14);
    MakeLabel(QStringLiteral("Label10"), QStringLiteral("分数"), scoreBox, {86, 66, 60, 26}, 14);
    VertScrollBox_WordScore = new QScrollArea(scoreBox);
    VertScrollBox_WordScore->setObjectName(QStringLiteral("VertScrollBox_WordScore"));
    VertScrollBox_WordScore->setFrameShape(QFrame::NoFrame);
    VertScrollBox_WordScore->setStyleSheet(QStringLiteral("background: transparent;"));
    VertScrollBox_WordScore->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(VertScrollBox_WordScore, {0, 102, 166, 185});

    // This place is provisional: PlayFigure moves and resizes the area for each figure it starts.
    Rectangle_WordAnimationBackground =
        MakePicture(QStringLiteral("Rectangle_WordAnimationBackground"), Rectangle_WordStudy, {721, 79, 80, 160});
    Rectangle_PhonemeAnimationBackground =
        MakePicture(QStringLiteral("Rectangle_PhonemeAnimationBackground"), Rectangle_WordStudy, {590, 365, 104, 140});
    Rectangle_PhonemeAnimationBackground->hide();

    // The search goes through nested panels too, so it must come after the last label is made.
    // Only the family changes; the pixel sizes given at creation stay. Phoneme rows do not exist
    // yet, so DisplayPhonemeScore sets their font itself.
    for (QLabel* text : findChildren<QLabel*>()) {
        QFont f = text->font();
        f.setFamily(ServiceFontFamily());
        text->setFont(f);
    }
    // The example is a line edit, not a label, so the loop above does not reach it.
    Memo_WordExample->setFont([this] {
        QFont f = Memo_WordExample->font();
        f.setFamily(ServiceFontFamily());
        return f;
    }());

    Rectangle_WordStudyHome->hide();
    Rectangle_WordStudy->hide();

    // The options as last saved (a missing file, section or key counts as on).
    TIniFile ini(TAppPath::ProgramPath(ParamFile));
    // Any stored number other than 0 counts as on.
    if (ini.SectionExists(ParamSection)) {
        FSavedAutoPlay = ini.ReadInteger(ParamSection, QStringLiteral("autoPlayExample"), 1) != 0;
        FSavedOnlyUnread = ini.ReadInteger(ParamSection, QStringLiteral("OnlyUnread"), 1) != 0;
    }
    // The clicked signal comes from a user's click and not from setChecked, so applying the saved
    // options from code does not write the file. The toggled signal comes from both, which keeps
    // the box pictures right in either case.
    connect(CheckBox_AutoPlayExample, &QCheckBox::clicked, this, [this] { CheckBox_AutoPlayExampleClick(); });
    for (QCheckBox* check : {CheckBox_AutoPlayExample, CheckBox_OnlyStudyUnread})
        connect(check, &QCheckBox::toggled, this, [this] { ShowCheckBoxLooks(); });
}

// This body runs before QWidget deletes the child widgets, so the rows and the two players go
// while the areas they belong to still exist. FScoreRows is not deleted here because the scroll
// area owns it.
TStudyWordFrame::~TStudyWordFrame()
{
    FreePhoneScore();
    delete ReadAni;
    delete FPhonemeAni;
}

// Call this before showing words without a picture or starting a figure, since the default picture
// and the animations are read from this archive. A player receives the archive when it is created,
// so one that is already running is not handed the new one here.
void TStudyWordFrame::SetUIArchive(const IArchivePtr& Archive)
{
    FUIArchive = Archive;
    LoadPicture_UI(Rectangle_NoFinish, NoFinishPicture, FUIArchive);
    const QPixmap play = SkinPixmap(FUIArchive, PlayPicture);
    // Without the picture the three speaker buttons keep their "▶" text and the page style.
    if (!play.isNull())
        for (QPushButton* b : {CornerButton_ExampleRepeat, CornerButton_WordStudyRepeat, CornerButton_PlayExample}) {
            b->setText(QString());
            b->setIcon(QIcon(play));
            // The icon takes the button's size at this moment, so the picture fills the button as
            // it is currently scaled.
            b->setIconSize(b->size());
            // A widget's own style sheet takes precedence over that of its parents, so this
            // removes the blue box the page style would paint behind the picture.
            b->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
        }
    FPhonemeUp = SkinPixmap(FUIArchive, PhonemePlayPicture);
    FPhonemeDown = SkinPixmap(FUIArchive, PhonemeDownPicture);
    FCheckOn = SkinPixmap(FUIArchive, CheckOnPicture);
    FCheckOff = SkinPixmap(FUIArchive, CheckOffPicture);
    ShowCheckBoxLooks();
}

// Draws each option's box as an icon for its current state. Both pictures are needed: with only
// one of them, a box could not show one of its two states, so both boxes fall back to the Qt
// indicator. Runs when the archive is set and whenever a box changes.
void TStudyWordFrame::ShowCheckBoxLooks()
{
    // The options' boxes are skin pictures; without them Qt's own indicator stays.
    const bool pictures = !FCheckOn.isNull() && !FCheckOff.isNull();
    for (QCheckBox* check : {CheckBox_AutoPlayExample, CheckBox_OnlyStudyUnread}) {
        if (!pictures) {
            // Gives the indicator a size again, because the page style sets it to 0 and the option
            // would have no visible box.
            check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 13px; height: 13px; }"));
            continue;
        }
        // The picture keeps its share of 16 in a 26 high box as the page scales: a height of 39
        // gives 24. A height of 13 would give 8 and is raised to 12, so the box stays
        // recognisable.
        const int side = qMax(12, check->height() * 16 / 26);
        check->setIconSize(QSize(side, side));
        check->setIcon(QIcon(check->isChecked() ? FCheckOn : FCheckOff));
    }
}

void TStudyWordFrame::LoadDefaultPicture(TRectangle* Target)
{
    LoadPicture_UI(Target, DefaultPicture, FUIArchive);
}

// Empty data and data Qt cannot decode end the same way, with the default picture, so the area
// does not keep the picture of the word before.
void TStudyWordFrame::SetPicture(TRectangle* Target, const QByteArray& Data)
{
    QPixmap picture;
    if (Data.isEmpty() || !picture.loadFromData(Data))
        LoadDefaultPicture(Target);
    else
        Target->SetFillBitmap(picture);
}

// Keys missing from the word give empty texts, which also clears what an earlier word left. The
// phonetic gets its brackets on the way, so "/hæt/" shows as "[ hæt ]".
void TStudyWordFrame::ShowHomeWord(const QJsonObject& Word, const QByteArray& Picture)
{
    Text_ExampleWord->setText(Word.value(QStringLiteral("content")).toString());
    Text_ExamplePhonetic->setText(WordPhoneticText(Word.value(QStringLiteral("phonetic")).toString()));
    Text_ExampleTranslate->setText(Word.value(QStringLiteral("translate")).toString());
    SetPicture(Rectangle_ExamplePicture, Picture);
}

void TStudyWordFrame::ShowWord(const QJsonObject& Word)
{
    // A QLabel shows "&" as it is; the doubling of the original control is not needed here.
    Text_WordContent->setText(Word.value(QStringLiteral("content")).toString());
    // The picture, the score box and the unfinished badge are not touched by ShowWord; they keep
    // the previous word's state until their own calls are made.
    Text_WordPhonetic->setText(WordPhoneticText(Word.value(QStringLiteral("phonetic")).toString()));
    Text_WordTranslate->setText(Word.value(QStringLiteral("translate")).toString());
    Memo_WordExample->setText(Word.value(QStringLiteral("example1")).toString());
    // Must follow setting the example, because SelWord searches the text the line edit holds at
    // that time.
    SelWord(Word.value(QStringLiteral("content")).toString());
}

void TStudyWordFrame::ShowPicture(const QByteArray& Data)
{
    SetPicture(Rectangle_WordPicture, Data);
}

// Compares without regard to case and selects as many characters as the trimmed word has: "cat" in
// "The Cat sat" is found at 4 and selects 3 characters.
void TStudyWordFrame::SelWord(const QString& Word)
{
    const QString word = Word.trimmed();
    // The old selection is dropped first, so an empty word or one that does not occur in the
    // example leaves nothing marked.
    Memo_WordExample->deselect();
    if (word.isEmpty())
        return;
    const int at = Memo_WordExample->text().indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0)
        Memo_WordExample->setSelection(at, word.size());
}

QString TStudyWordFrame::PhonemeToPhonetic(const QString& Phoneme) const
{
    TIniFile ini(TAppPath::ProgramPath(QStringLiteral("config/Phonetic.ini")));
    // The symbol itself is the default value, so a phoneme without an entry in the table is shown
    // as the evaluation names it.
    return ini.ReadString(QStringLiteral("phonetics"), Phoneme, Phoneme);
}

// Deletes the row widgets at once and empties the lists; without the clearing, the next call or
// the destructor would delete the same widgets again. Pointers from PhonemeButtons are invalid
// afterwards. The container FScoreRows stays and is used again for the next result.
void TStudyWordFrame::FreePhoneScore()
{
    qDeleteAll(FWordPhoneme);
    qDeleteAll(FWordPhonemeScore);
    qDeleteAll(FWordPhonemePlayButton);
    FWordPhoneme.clear();
    FWordPhonemeScore.clear();
    FWordPhonemePlayButton.clear();
}

// Replaces the whole score box: the old rows go first, then the total is written and one row is
// made per phoneme, with the symbol, the play button and the coloured score. The three lists grow
// together, so the same index in each belongs to the same row.
void TStudyWordFrame::DisplayPhonemeScore(const QString& Result)
{
    FreePhoneScore();
    Text_WordScore->clear();
    if (Result.trimmed().isEmpty())
        return;
    // Text that is not JSON gives an empty object here, so the total shows 0 and no rows appear;
    // only a blank result leaves the total empty.
    const QJsonObject result = ResultMember(QJsonDocument::fromJson(Result.toUtf8()).object());
    // Fifteen significant digits without trailing zeros: 80 shows as "80" and 82.5 as "82.5".
    Text_WordScore->setText(QString::number(result.value(QStringLiteral("overall")).toDouble(), 'g', 15));
    // Made once, on the first result. setWidget hands the container to the scroll area, and with
    // resizing switched off the explicit size set at the end of this method decides how far it
    // scrolls.
    if (!FScoreRows) {
        FScoreRows = new QWidget;
        FScoreRows->setObjectName(QStringLiteral("WordScoreRows"));
        VertScrollBox_WordScore->setWidget(FScoreRows);
        VertScrollBox_WordScore->setWidgetResizable(false);
    }
    // 166 is the design width of the scroll area, so this is the page's current scale; at a width
    // of 332 it is 2 and a row is 52 pixels high. The rows are placed in pixels for the scale at
    // the time of this call.
    const double scale = VertScrollBox_WordScore->width() / 166.0;
    int n = 0;
    for (const QJsonValue& detail : result.value(QStringLiteral("details")).toArray()) {
        const QJsonObject d = detail.toObject();
        // The first detail without "phone" ends the rows; details after it are not looked at.
        if (!d.contains(QStringLiteral("phone")))
            break;
        for (const QJsonValue& phone : d.value(QStringLiteral("phone")).toArray()) {
            const QJsonObject p = phone.toObject();
            const QString symbol = p.value(QStringLiteral("char")).toString();
            const double score = p.value(QStringLiteral("score")).toDouble();
            // Computed from the row number instead of adding up heights, so cut-off fractions do
            // not accumulate: at scale 1.25 a row is 32 pixels high, but row 4 starts at 130, not
            // 128. The number runs on across details, so rows of different details do not overlap.
            const int y = int(n * RowHeight * scale);
            auto* text = new QLabel(QStringLiteral("[") + PhonemeToPhonetic(symbol) + QStringLiteral("]"), FScoreRows);
            text->setObjectName(QStringLiteral("WordPhoneme%1").arg(n));
            text->setGeometry(int(16 * scale), y, int(59 * scale), int(RowHeight * scale));
            auto* play = new QPushButton(FScoreRows);
            play->setObjectName(QStringLiteral("WordPhonemePlayButton%1").arg(n));
            // Set before the button is first shown, so the page style's phoneme rule already
            // applies when Qt styles it.
            play->setProperty("phoneme", true);
            play->setCheckable(true);
            play->setCursor(Qt::PointingHandCursor);
            play->setFocusPolicy(Qt::NoFocus);
            // More than a hint: PhonemeButtonOnClick takes the animation's name from this tool
            // tip, so it has to stay the raw symbol and not the phonetic spelling shown in the
            // label.
            play->setToolTip(symbol);
            // Centres the 16 unit button in the 26 unit row, 5 units below the row's top.
            play->setGeometry(int(75 * scale), y + int((RowHeight - 16) / 2 * scale), int(16 * scale), int(16 * scale));
            play->setIconSize(play->size());
            if (FPhonemeUp.isNull())
                play->setText(QStringLiteral("\u25B6"));
            else
                play->setIcon(QIcon(FPhonemeUp));
            // The button is the context object, so the connection ends when FreePhoneScore deletes
            // it. The icon follows the checked state, including changes made from code; without a
            // pressed picture the normal one stays.
            connect(play, &QPushButton::toggled, play, [this, play](bool Down) {
                if (!FPhonemeUp.isNull())
                    play->setIcon(QIcon(Down && !FPhonemeDown.isNull() ? FPhonemeDown : FPhonemeUp));
            });
            connect(play, &QPushButton::clicked, this, [this, play] { PhonemeButtonOnClick(play); });
            auto* value = new QLabel(QString::number(score, 'g', 15), FScoreRows);
            value->setObjectName(QStringLiteral("WordPhonemeScore%1").arg(n));
            value->setGeometry(int(98 * scale), y, int(35 * scale), int(RowHeight * scale));
            value->setStyleSheet(QStringLiteral("color:%1;").arg(ScoreColour(score)));
            for (QWidget* w : std::initializer_list<QWidget*>{text, value, play}) {
                QFont f = w->font();
                f.setFamily(ServiceFontFamily());
                f.setPixelSize(int(13 * scale));
                w->setFont(f);
                // Widgets added to a parent that is already visible stay hidden until they are
                // shown explicitly.
                w->show();
            }
            FWordPhoneme << text;
            FWordPhonemeScore << value;
            FWordPhonemePlayButton << play;
            ++n;
        }
    }
    // At scale 1, five rows make 134 pixels and fit the 185 high view, while eight make 212 and
    // can be scrolled. With no rows the height is 4.
    FScoreRows->resize(VertScrollBox_WordScore->width(), int(n * RowHeight * scale) + 4);
}

QStringList TStudyWordFrame::PhonemeTexts() const
{
    QStringList out;
    for (QLabel* l : FWordPhoneme)
        out << l->text();
    return out;
}

QStringList TStudyWordFrame::PhonemeScores() const
{
    QStringList out;
    for (QLabel* l : FWordPhonemeScore)
        out << l->text();
    return out;
}

void TStudyWordFrame::PlayReadAni(const QString& Name)
{
    // As wide as the figure's art is for its height (144 x 217), so it is not stretched.
    PlayFigure(Name, {672, 37, 144, 217}, true);
}

void TStudyWordFrame::PlayRecordAni(const QString& Name)
{
    // Unlike the reading figure, this one is played without stretching, in an area of its own
    // size.
    PlayFigure(Name, {691, 66, 140, 177}, false);
}

// The reading and recording figures share one place and differ in size; the reading
// figure is stretched over it.
void TStudyWordFrame::PlayFigure(const QString& Name, const QRect& Design, bool Stretch)
{
    // The old player goes before its area is moved, and the pointer is cleared so that it does not
    // dangle while the new one is being made.
    delete ReadAni;
    ReadAni = nullptr;
    // Must come before the player is given its size, which is read from the area's current width
    // and height below.
    SetDesignRect(Rectangle_WordAnimationBackground, Design);
    ReadAni = new TPngAni(Rectangle_WordAnimationBackground);
    ReadAni->SetAniArchive(FUIArchive);
    ReadAni->SetAniSnd(FSoundEngine);
    ReadAni->SetAniSpeed(35);
    ReadAni->SetAniStyle(QStringLiteral("ImageStyle"));
    ReadAni->SetAniWidth(Rectangle_WordAnimationBackground->width());
    ReadAni->SetAniHeight(Rectangle_WordAnimationBackground->height());
    ReadAni->SetAniPosX(0);
    ReadAni->SetAniPosY(0);
    ReadAni->SetAniLoopPlay(true);
    // The figure's name is a folder under "ani"; its file list names what is played, and it loops
    // until another figure replaces it.
    ReadAni->LoadAniFile(QStringLiteral("ani\\") + Name + QStringLiteral("\\filelist.txt"));
    ReadAni->PlayAni(Stretch);
}

// Starts the mouth animation for one symbol and drops one that is still running. In contrast to
// the reading figure it plays once, and its end leads to PhonemeAniStop.
void TStudyWordFrame::PlayPhonemeAni(const QString& Phoneme)
{
    delete FPhonemeAni;
    FPhonemeAni = nullptr;
    Rectangle_PhonemeAnimationBackground->show();
    // The area spans x 590 to 694 and y 365 to 505, so it overlaps the next and end buttons, the
    // example box and the edge of the score box; raising it puts the figure above them.
    Rectangle_PhonemeAnimationBackground->raise();
    FPhonemeAni = new TPngAni(Rectangle_PhonemeAnimationBackground);
    FPhonemeAni->SetAniArchive(FUIArchive);
    FPhonemeAni->SetAniSnd(FSoundEngine);
    FPhonemeAni->SetAniSpeed(31);
    FPhonemeAni->SetAniStyle(QStringLiteral("ImageStyle"));
    FPhonemeAni->SetAniWidth(Rectangle_PhonemeAnimationBackground->width());
    FPhonemeAni->SetAniHeight(Rectangle_PhonemeAnimationBackground->height());
    FPhonemeAni->SetAniPosX(0);
    FPhonemeAni->SetAniPosY(0);
    FPhonemeAni->SetAniLoopPlay(false);
    // PhonemeAniStop deletes the player, which must not happen while the player is still inside
    // its own callback. The queued call waits until control is back in the event loop, and it is
    // dropped if the frame is destroyed before that.
    FPhonemeAni->SetAniStop([this](QObject*) { QMetaObject::invokeMethod(this, [this] { PhonemeAniStop(); }, Qt::QueuedConnection); });
    FPhonemeAni->LoadAniFile(QStringLiteral("ani\\") + Phoneme + QStringLiteral("\\filelist.txt"));
    FPhonemeAni->PlayAni(true);
}

// By the time this runs, the click has already changed the button's checked state. The button is
// used again after FBeforePhoneme returns, so that function must not free the phoneme rows.
void TStudyWordFrame::PhonemeButtonOnClick(QPushButton* Button)
{
    // The study frame stops the sound, refuses while recording and pauses the run.
    if (FBeforePhoneme && !FBeforePhoneme()) {
        // Refused: take back the pressed look the click has just given the button.
        Button->setChecked(false);
        return;
    }
    // Leaves just the clicked button pressed. Clicking a button that is already down releases it
    // first, so this presses it again and its animation starts over. setChecked sends toggled but
    // not clicked, so this method is not entered again.
    for (QPushButton* b : FWordPhonemePlayButton)
        b->setChecked(b == Button);
    PlayPhonemeAni(Button->toolTip());
}

// Ends the phoneme display: hides the area, deletes the player and releases the buttons, which
// puts their normal picture back. It may be called with no player, since deleting a null pointer
// does nothing.
void TStudyWordFrame::PhonemeAniStop()
{
    Rectangle_PhonemeAnimationBackground->hide();
    delete FPhonemeAni;
    FPhonemeAni = nullptr;
    for (QPushButton* b : FWordPhonemePlayButton)
        b->setChecked(false);
}

// Only asks a running player to stop; hiding the area and deleting the player are the work of
// PhonemeAniStop. Does nothing when no phoneme animation exists.
void TStudyWordFrame::playPhonemeStopAni()
{
    if (FPhonemeAni)
        FPhonemeAni->StopAni(faLast);
}

// Stores the current state of both boxes, whichever one was clicked. The values behind
// SavedAutoPlayExample and SavedOnlyUnread are not updated: they stay as read when the frame was
// built.
void TStudyWordFrame::CheckBox_AutoPlayExampleClick()
{
    TIniFile ini(TAppPath::ProgramPath(ParamFile));
    ini.WriteInteger(ParamSection, QStringLiteral("autoPlayExample"), CheckBox_AutoPlayExample->isChecked() ? 1 : 0);
    ini.WriteInteger(ParamSection, QStringLiteral("OnlyUnread"), CheckBox_OnlyStudyUnread->isChecked() ? 1 : 0);
    // A failed write is only logged; the boxes keep the state the user chose for as long as the
    // page exists.
    if (!ini.UpdateFile())
        procSaveLog(QStringLiteral("error:Study word options not saved: ") + ParamFile);
}
