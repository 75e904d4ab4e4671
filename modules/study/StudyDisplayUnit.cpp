/*
 * Builds the result rows from evaluation JSON as children of one scroll box, places them at design
 * size and fits the scroll height to them. DisplayPartScore fills three parallel lists in which
 * index n means the same sentence. For a sentence with words, the text label's hint carries that
 * index, and SentenceTextClick uses it to find the row, open or close it and move the rows after
 * it. DisplayWordScore_New makes one row per evaluated word and links its buttons to handlers that
 * work across all rows. FitContent has to come after any change of rows or tables, because it
 * measures what stands in the box.
 */
#include "StudyDisplayUnit.h"

#include "CommonConst.h"
#include "EvalResult.h"
#include "FrameKit.h"
#include "JsonText.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "SkinEntry.h"
#include "StudyColourLabel.h"
#include "StudyDisplayModel.h"
#include "StudyScroll.h"
#include "StudyWordScoreDetailsUnit.h"
#include "WordPhonemeUnit.h"
#include "WordTableUnit.h"
#include "tools.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTransform>

#include <exception>

namespace {

const QColor CellFill(0xE8, 0xF3, 0xF2);
constexpr quint32 TextColour = 0xFF000008u;
// DisplayPartScore both measures and shows a sentence at this width; the cell's 788 leaves 38 free
// before the score.
constexpr int TextWidth = 750;
constexpr int CellWidth = 788;
// The score cell starts where the text cell ends, so the two read as one box: 788 + 34 gives 822,
// and the arrow at 830 leaves a gap of 8.
constexpr int ScoreX = 788;
constexpr int ScoreWidth = 34;
constexpr int ArrowX = 830;
constexpr int PanelX = 16;
constexpr int PanelY = 172;
constexpr int ScrollX = 40;
// The box begins 8 below the title bar, which is 32 high, and ends at 40 + 396 = 436, inside the
// panel's 440.
constexpr int ScrollY = 40;
constexpr int ScrollWidth = 914;
constexpr int ScrollHeight = 396;

QWidget* TitleBar(const QString& Name, QWidget* Parent)
{
    // Only the upper corners are rounded, by the same 15px as the panel's, so the bar follows the
    // panel's outline at the top.
    QWidget* bar = MakePanel(Name, Parent, {0, 0, 959, 32},
                             QStringLiteral("background:#313031;border-top-left-radius:15px;"
                                            "border-top-right-radius:15px;"));
    bar->setAttribute(Qt::WA_StyledBackground);
    return bar;
}

QLabel* TitleText(const QString& Name, const QString& Text, QWidget* Bar, const QRect& Rect)
{
    QLabel* label = MakeLabel(Name, Text, Bar, Rect, 15, QStringLiteral("#FFFFFF"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QJsonObject Parsed(const QString& Text)
{
    // Text that is not JSON, or whose root is not an object, gives an empty object; the callers
    // then find an empty array and add no rows.
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

} // namespace

// ---- TMyRectangle --------------------------------------------------------------------------

TMyRectangle::TMyRectangle(QWidget* Parent) : TStudyShape(Parent)
{
    SetFill(CellFill);
    SetSides(0);
    SetThickness(0);
    SetRadius(5);
    // The label is a child of the cell, so deleting a cell deletes its label too.
    FText = new TColourLabel(QString(), this);
    // These are defaults: DisplayPartScore turns wrapping on for sentences and changes alignment
    // and cursor for scores.
    FText->setWordWrap(false);
    FText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FText->setCursor(Qt::PointingHandCursor);
    FText->SetColour(TextColour);
    QFont f = FText->font();
    f.setFamily(ServiceFontFamily());
    FText->setFont(f);
}

// ---- the page ------------------------------------------------------------------------------

TStudyDisplayFrame::TStudyDisplayFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    FClicks = new TFrameClicks(this);
    FRectangle_DisplayScoreContentBackground =
        MakePanel(QStringLiteral("Rectangle_DisplayScoreContentBackground"), this, {PanelX, PanelY, 959, 440},
                  QStringLiteral("background:#FFFFFF;border-radius:15px;"));
    FRectangle_DisplayScoreContentBackground->setAttribute(Qt::WA_StyledBackground);
    QWidget* panel = FRectangle_DisplayScoreContentBackground;

    FRectangle_PartScoreDetailsTitle = TitleBar(QStringLiteral("Rectangle_PartScoreDetailsTitle"), panel);
    TitleText(QStringLiteral("Label2"), QStringLiteral("句子"), FRectangle_PartScoreDetailsTitle, {0, 0, 830, 32});
    TitleText(QStringLiteral("Label5"), QStringLiteral("得分"), FRectangle_PartScoreDetailsTitle, {830, 0, 129, 32});
    // Both title bars take the same place at the top of the panel, so each Display method shows
    // its own and hides the other.
    FRectangle_FullWordScoreDetailsTitle = TitleBar(QStringLiteral("Rectangle_FullWordScoreDetailsTitle"), panel);
    TitleText(QStringLiteral("Label1"), QStringLiteral("单词"), FRectangle_FullWordScoreDetailsTitle, {0, 0, 238, 32});
    TitleText(QStringLiteral("Label3"), QStringLiteral("音素分数"), FRectangle_FullWordScoreDetailsTitle,
              {196, 0, 613, 32});
    TitleText(QStringLiteral("Label4"), QStringLiteral("单词得分"), FRectangle_FullWordScoreDetailsTitle,
              {755, 0, 204, 32});
    FRectangle_FullWordScoreDetailsTitle->hide();

    FVertScrollBox_DisplayScore = MakeStudyScrollBox(QStringLiteral("VertScrollBox_DisplayScore"), panel,
                                                     {ScrollX, ScrollY, ScrollWidth, ScrollHeight});
    // A child of the panel, not of the scrolled content, so it does not move with the rows;
    // PhonemeButtonPlayMouseDown has to convert places from the one to the other.
    FRectangle_AnimationBackground = new TRectangle(panel);
    FRectangle_AnimationBackground->setObjectName(QStringLiteral("Rectangle_AnimationBackground"));
    // Rows underneath still get the mouse while the area covers them.
    FRectangle_AnimationBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    FRectangle_AnimationBackground->setStyleSheet(QStringLiteral("border-radius:5px;"));
    SetDesign(FRectangle_AnimationBackground, {464, 152, 104, 140});
    FRectangle_AnimationBackground->hide();
}

TStudyDisplayFrame::~TStudyDisplayFrame()
{
    // The rows go first, while the animation area they were given as host still exists; Qt deletes
    // the panel and its children only after this body. A deleted widget leaves its parent's child
    // list, so nothing is deleted twice.
    FreeWordDetails();
    FreeWordTables();
    FreeSentences();
}

int TStudyDisplayFrame::FontPx() const
{
    // DisplayPartScore measures and shows its texts with this one size; two different sizes would
    // give rows that do not fit their text.
    return GlobalUseDirect2D ? 16 : 13;
}

void TStudyDisplayFrame::SetwordTextClick(const TNotifyEvent& Event)
{
    if (Event)
        FwordTextClick = Event;
}

void TStudyDisplayFrame::FreeSentences()
{
    // The three lists are indexed alike, so they must be emptied together. Deleting a content cell
    // also drops the word JSON it keeps.
    qDeleteAll(FSentenceScore);
    qDeleteAll(FSentenceContent);
    qDeleteAll(FSentenceDetailbtn);
    FSentenceScore.clear();
    FSentenceContent.clear();
    FSentenceDetailbtn.clear();
}

void TStudyDisplayFrame::FreeWordTables()
{
    qDeleteAll(WordTables);
    WordTables.clear();
}

void TStudyDisplayFrame::FreeWordDetails()
{
    qDeleteAll(WordDetails);
    WordDetails.clear();
}

int TStudyDisplayFrame::ArrowRotation(const TRectangle* Arrow)
{
    // A null arrow and one whose angle was never set both give 0. The angle is set only when the
    // arrow picture was loaded, so it is the tag that tells whether a sentence is open.
    return Arrow ? Arrow->property("rotationAngle").toInt() : 0;
}

void TStudyDisplayFrame::SetArrow(TRectangle* Arrow, int Rotation, int Tag)
{
    // The tag is 1 for an open sentence and 0 for a closed one. It is set before the picture is
    // checked because SentenceTextClick decides by it, with or without arrow pictures.
    Arrow->setProperty("tag", Tag);
    if (FArrow.isNull())
        return; // blank arrows: only the texts open their sentences
    Arrow->setProperty("rotationAngle", Rotation);
    if (Rotation == 0)
        Arrow->SetFillBitmap(FArrow);
    else if (Rotation == 180)
        Arrow->SetFillBitmap(FArrowTurned);
    else
        Arrow->SetFillBitmap(FArrow.transformed(QTransform().rotate(Rotation)));
}

void TStudyDisplayFrame::FitContent()
{
    // The content ends at the lowest edge among the box's direct children that have a design
    // rectangle. QRect::bottom() is y + height - 1, hence the + 1: a row at 34 with height 20 has
    // bottom() 53 and ends at 54. Without such children the height is 0.
    int bottom = 0;
    for (const QWidget* w : FVertScrollBox_DisplayScore->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (HasDesign(w))
            bottom = std::max(bottom, DesignRect(w).bottom() + 1);
    SetStudyScrollHeight(FVertScrollBox_DisplayScore, bottom);
}

// ---- the passage view ---------------------------------------------------------------------

void TStudyDisplayFrame::DisplayPartScore(const QString& ScoreString)
{
    FRectangle_FullWordScoreDetailsTitle->hide();
    FRectangle_PartScoreDetailsTitle->show();
    // The old list goes before the new result is looked at, so a result without parts leaves no
    // old sentences standing. The word tables belong to a sentence of that list and go with it.
    FreeWordTables();
    FreeSentences();
    const QJsonObject json = Parsed(ScoreString);
    const QJsonArray parts = json.value(QStringLiteral("parts")).toArray();
    if (parts.isEmpty()) {
        FitContent();
        return;
    }
    QByteArray arrow;
    // Emptied first, so that a missing or unreadable picture leaves both pixmaps null; SetArrow
    // then draws nothing and the arrows below get no click handler.
    FArrow = QPixmap();
    FArrowTurned = QPixmap();
    if (ExtractSkinEntry(FUIArchive, QStringLiteral("png\\study\\score\\triangle.png"), &arrow) && FArrow.loadFromData(arrow))
        FArrowTurned = FArrow.transformed(QTransform().rotate(180));

    QWidget* content = FVertScrollBox_DisplayScore->widget();
    // One repaint for the whole list, not one per row.
    content->setUpdatesEnabled(false);
    const int fontPx = FontPx();
    QFont font(ServiceFontFamily());
    font.setPixelSize(fontPx);
    const QFontMetrics metrics(font);
    // The row number n runs on across the parts: if the first part gives 3 sentences, the second
    // starts at row 3 and continues the shading and spacing. A part without a result or details
    // adds no rows.
    for (const QJsonValue& part : parts) {
        const QJsonObject p = part.toObject();
        // The part's result is wrapped again under the name "result", and the part's other fields
        // are left out.
        const TEvalResult result = ReadEvalResult(QJsonObject{{QStringLiteral("result"), p.value(QStringLiteral("result"))}});
        if (!result.HasResult || !result.HasDetails)
            continue;
        for (const QJsonValue& value : result.Details) {
            const QJsonObject d = value.toObject();
            const int n = FSentenceContent.size();
            auto* cell = new TMyRectangle(content);
            cell->setObjectName(QStringLiteral("FSentenceContent") + QString::number(n));
            FSentenceContent.append(cell);
            QLabel* text = cell->Text();
            text->setWordWrap(true);
            cell->SetCorners(cnTopLeft | cnBottomLeft);
            if (n % 2 == 0)
                cell->SetFill(Qt::transparent); // every second row is shaded
            // Each row starts where the previous one ends plus the gap: after heights 20 and 40
            // the rows stand at 0, 34 and 88. This must agree with StudyDisplay::RowYs, by which
            // InitialPosition puts the rows back.
            const int y = n == 0 ? 0
                                 : DesignRect(FSentenceContent[n - 1]).y() + DesignRect(FSentenceContent[n - 1]).height() +
                                       StudyDisplay::RowGap;
            // The hint holds the row number only when the sentence has words; without it
            // SentenceTextClick returns at once.
            if (d.contains(QStringLiteral("words"))) {
                cell->SetWordJson(d);
                text->setProperty("hint", QString::number(n));
            }
            const QString sentence = d.value(QStringLiteral("text")).toString().trimmed();
            text->setText(sentence);
            // The tall rectangle lets the text wrap downwards freely. The font's line height is
            // the least a row can have, even for an empty sentence.
            const int height =
                std::max(metrics.height(), metrics.boundingRect(QRect(0, 0, TextWidth, 100000), Qt::TextWordWrap, sentence).height());
            SetDesign(cell, {0, y, CellWidth, height});
            SetDesign(text, {0, 0, TextWidth, height}, fontPx);
            cell->setProperty("tag", n);
            FClicks->OnClick(text, [this, text] { SentenceTextClick(text); });
            cell->show();

            auto* score = new TMyRectangle(content);
            score->setObjectName(QStringLiteral("FSentenceScore") + QString::number(n));
            FSentenceScore.append(score);
            score->SetCorners(cnTopRight | cnBottomRight);
            if (n % 2 == 0)
                score->SetFill(Qt::transparent);
            QLabel* scoreText = score->Text();
            scoreText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            scoreText->setCursor(Qt::ArrowCursor);
            const QJsonValue s = d.value(QStringLiteral("score"));
            // The score may come as a number or as text; text that is not a number counts as 0.
            scoreText->setText(GeneralNumberText(s.isString() ? s.toString().toDouble() : s.toDouble()));
            SetDesign(score, {ScoreX, y, ScoreWidth, height});
            SetDesign(scoreText, {0, 0, ScoreWidth, height}, fontPx);
            score->show();

            auto* arrowBox = new TRectangle(content);
            arrowBox->setObjectName(QStringLiteral("FSentenceDetailbtn") + QString::number(n));
            FSentenceDetailbtn.append(arrowBox);
            SetDesign(arrowBox, {ArrowX, y + 5, 13, 12});
            // Every row starts closed: arrow at 180, tag 0.
            SetArrow(arrowBox, 180, 0);
            if (!FArrow.isNull()) {
                arrowBox->setCursor(Qt::PointingHandCursor);
                FClicks->OnClick(arrowBox, [this, arrowBox] { SentenctDetailClick(arrowBox); });
            }
            arrowBox->show();
        }
    }
    content->setUpdatesEnabled(true);
    FitContent();
}

void TStudyDisplayFrame::SentenctDetailClick(QObject* Sender)
{
    // The sender is only looked up among the listed arrows, so null or another object gives -1 and
    // nothing happens.
    const int n = FSentenceDetailbtn.indexOf(static_cast<TRectangle*>(Sender));
    if (n < 0)
        return;
    // The arrow takes the text's path, so both open and close a sentence by the same rules.
    SentenceTextClick(FSentenceContent[n]->Text());
}

void TStudyDisplayFrame::SentenceTextClick(QObject* Sender)
{
    // A sentence without words cannot be opened: the page stays as it is (the open one
    // too), rather than losing the open sentence's tables under rows left pushed down.
    const QString hint = Sender ? Sender->property("hint").toString() : QString();
    // An absent hint reads as an empty string, for which toInt reports failure through this flag;
    // the 0 it returns would otherwise pass for the first row.
    bool number = false;
    const int n = hint.toInt(&number);
    if (!number || n < 0 || n >= FSentenceContent.size())
        return;
    // Back to the closed layout first: the row's y is read further down, and with an earlier
    // sentence still open it would include the push of that sentence's tables.
    FreeWordTables();
    InitialPosition();
    // The clicked row is left out because its tag still has to say whether it was open before the
    // click.
    for (int i = 0; i < FSentenceDetailbtn.size(); ++i)
        if (i != n)
            SetArrow(FSentenceDetailbtn[i], 180, 0);
    TRectangle* arrow = FSentenceDetailbtn[n];
    if (arrow->property("tag").toInt() == 1) {
        SetArrow(arrow, 180, 0); // an open sentence closes
        FitContent();
        return;
    }
    SetArrow(arrow, 0, 1);

    const QJsonArray words = FSentenceContent[n]->WordJson().value(QStringLiteral("words")).toArray();
    const QRect row = DesignRect(FSentenceContent[n]);
    QWidget* content = FVertScrollBox_DisplayScore->widget();
    // Read once per opening and shared by all its tables; without the archive entry the icon stays
    // empty and the buttons are connected all the same.
    QIcon play;
    QByteArray bytes;
    if (ExtractSkinEntry(FUIArchive, QStringLiteral("png\\study\\score\\trumpetUp.png"), &bytes)) {
        QPixmap picture;
        picture.loadFromData(bytes);
        play = QIcon(picture);
    }
    // The tables start right under the row, each next one overlapping the previous by a pixel. Ten
    // words make two tables, with 8 and 2 words. The step has to match StudyDisplay::TablesHeight,
    // which counts the first table in full and each next one less one.
    int y = row.y() + row.height();
    for (const QStringList& group : StudyDisplay::WordGroups(words)) {
        auto* table = new TWordTable(content);
        table->setObjectName(QStringLiteral("WordTable") + QString::number(WordTables.size()));
        WordTables.append(table);
        table->SetFontName(ServiceFontFamily());
        table->SetFontSize(13);
        table->SetPlayIcon(play);
        SetDesignRect(table, {0, y, TWordTable::DesignWidth, TWordTable::DesignHeight});
        table->SetWordContent(group);
        // Buttons are numbered from 1. FwordTextClick is looked up at the click, so a handler set
        // after the tables were made is used too.
        for (int i = 1; i <= 8; ++i) {
            QPushButton* button = table->PlayButton(i);
            QObject::connect(button, &QPushButton::clicked, this, [this, button] {
                if (FwordTextClick)
                    FwordTextClick(button);
            });
        }
        table->show();
        y += TWordTable::DesignHeight - 1;
    }
    // Comes after the loop because the push is worked out from the heights of the complete
    // WordTables list.
    InsertSentenceDetails(n);
    FitContent();
}

void TStudyDisplayFrame::InitialPosition()
{
    // The places come from the heights alone, not from where the rows stand now, so a second call
    // changes nothing.
    QList<int> heights;
    for (const TMyRectangle* cell : FSentenceContent)
        heights.append(DesignRect(cell).height());
    const QList<int> ys = StudyDisplay::RowYs(heights);
    // Row 0 stands at 0 in either layout and needs no move. A row's text, arrow and score move
    // together, the arrow 5 lower, as when it was made.
    for (int i = 1; i < FSentenceContent.size(); ++i) {
        QRect r = DesignRect(FSentenceContent[i]);
        r.moveTop(ys[i]);
        SetDesignRect(FSentenceContent[i], r);
        QRect a = DesignRect(FSentenceDetailbtn[i]);
        a.moveTop(ys[i] + 5);
        SetDesignRect(FSentenceDetailbtn[i], a);
        QRect s = DesignRect(FSentenceScore[i]);
        s.moveTop(ys[i]);
        SetDesignRect(FSentenceScore[i], s);
    }
}

void TStudyDisplayFrame::InsertSentenceDetails(int iIndex)
{
    // Without tables there is nothing to make room for, and the rows keep the places
    // InitialPosition gave them.
    if (WordTables.isEmpty())
        return;
    QList<int> tableHeights;
    for (const TWordTable* table : WordTables)
        tableHeights.append(DesignRect(table).height());
    QList<int> heights;
    for (const TMyRectangle* cell : FSentenceContent)
        heights.append(DesignRect(cell).height());
    // With three rows 20 high, sentence 0 open and two tables of 100, the push is 100 + 99 = 199:
    // row 1 goes from 34 to 233 and row 2 from 68 to 267.
    const QList<int> ys = StudyDisplay::RowYsOpened(heights, iIndex, StudyDisplay::TablesHeight(tableHeights));
    for (int i = 1; i < FSentenceContent.size(); ++i) {
        QRect r = DesignRect(FSentenceContent[i]);
        r.moveTop(ys[i]);
        SetDesignRect(FSentenceContent[i], r);
        QRect a = DesignRect(FSentenceDetailbtn[i]);
        a.moveTop(ys[i] + 5);
        SetDesignRect(FSentenceDetailbtn[i], a);
        QRect s = DesignRect(FSentenceScore[i]);
        s.moveTop(ys[i]);
        SetDesignRect(FSentenceScore[i], s);
    }
}

// ---- the word view ------------------------------------------------------------------------

void TStudyDisplayFrame::DisplayWordScore_New(const QString& sjson)
{
    FRectangle_FullWordScoreDetailsTitle->show();
    FRectangle_PartScoreDetailsTitle->hide();
    FreeWordDetails();
    const QJsonArray words = Parsed(sjson).value(QStringLiteral("wordResult")).toArray();
    QWidget* content = FVertScrollBox_DisplayScore->widget();
    for (const QJsonValue& value : words) {
        const QJsonObject w = value.toObject();
        const QJsonValue result = w.value(QStringLiteral("result"));
        // A word without an evaluation may have null, no field, an empty text or an empty object
        // here; it gets no row.
        if (result.isNull() || result.isUndefined() || (result.isString() && result.toString().isEmpty()) ||
            (result.isObject() && result.toObject().isEmpty()))
            continue;
        // Counted by rows made, not by words read, so a skipped word leaves no gap and k is the
        // row's index in WordDetails.
        const int k = WordDetails.size();
        auto* row = new TStudyWordScoreDetailsFrame(content);
        row->setObjectName(QStringLiteral("WordDetails") + QString::number(k));
        WordDetails.append(row);
        row->SetUIArchive(FUIArchive);
        row->SetSoundEngine(FSoundEngine);
        QPushButton* play = row->Button_Play();
        QObject::connect(play, &QPushButton::clicked, this, [this, play] {
            if (FwordTextClick)
                FwordTextClick(play);
        });
        // Qt emits pressed before clicked, so the play buttons of all rows come up before the word
        // handler is called.
        QObject::connect(play, &QPushButton::pressed, this, [this] { WordButtonPlayMouseDown(); });
        row->SetPhonemeButtonMouseEvent([this](QPushButton* Button) { PhonemeButtonPlayMouseDown(Button); });
        row->SetAnimationHost(FRectangle_AnimationBackground);
        // Each row overlaps the previous one by a pixel: after a row of height 50 at 0, the next
        // stands at 49.
        const int y = k == 0 ? 0 : DesignRect(WordDetails[k - 1]).y() + DesignRect(WordDetails[k - 1]).height() - 1;
        SetDesignRect(row, {0, y, TStudyWordScoreDetailsFrame::DesignWidth, TStudyWordScoreDetailsFrame::DesignHeight});
        row->SetOrderIndex(k);
        row->Display(QString::fromUtf8(QJsonDocument(w).toJson(QJsonDocument::Compact)));
        row->show();
    }
    FitContent();
}

void TStudyDisplayFrame::WordButtonPlayMouseDown()
{
    for (TStudyWordScoreDetailsFrame* row : WordDetails)
        row->Button_Play()->setChecked(false);
}

void TStudyDisplayFrame::PhonemeButtonPlayMouseDown(QPushButton* Button)
{
    try {
        // Every cell is stopped, the pressed button's own included. This comes before the null
        // check, so a call without a button just stops the animations.
        for (TStudyWordScoreDetailsFrame* row : WordDetails)
            for (TWordPhonemeFrame* cell : row->WordPhonemes())
                cell->playStopAni();
        if (!Button)
            return;
        const int k = Button->property("tag").toInt();
        // The tag is the word row's index and tagFloat the cell's index within it, rounded to a
        // whole number. Indexes outside the lists end in the catch below: they are logged and the
        // area stays where it was.
        const int p = qRound(Button->property("tagFloat").toDouble());
        if (k < 0 || k >= WordDetails.size() || p < 0 || p >= WordDetails[k]->WordPhonemes().size())
            throw std::out_of_range("no such phoneme cell");
        const QRect d = DesignRect(WordDetails[k]);
        const QRect cell = DesignRect(WordDetails[k]->WordPhonemes()[p]);
        const QRect b = DesignRect(Button);
        const QRect v = DesignRect(FVertScrollBox_DisplayScore);
        QRect g = DesignRect(FRectangle_AnimationBackground);
        const double scale = CurrentScale(FVertScrollBox_DisplayScore);
        // The scroll bar counts screen pixels while the rectangles are at design size: at scale
        // 1.5 a value of 150 is an offset of 100. A scale of 0 or less is taken as 1.
        const int offset = qRound(FVertScrollBox_DisplayScore->verticalScrollBar()->value() / (scale > 0 ? scale : 1));
        // The 40 equals the scroll box's x in the panel and the rows stand at x 0, so the area
        // begins at the button's right edge.
        g.moveLeft(cell.x() + b.x() + b.width() + 40);
        // The button's place adds up through its cell and row to a place in the scrolled content;
        // less the offset it is a place in the view, and v.y() leads on to the panel.
        const int bottom = d.y() + cell.y() + b.y() + b.height();
        const int visible = bottom - offset;
        // The view is 396 high and the area 140. A button ending at 200 in the view needs 340, so
        // the area goes to 200 + 40 = 240. One ending at 300 would need 440; if it is 20 high, its
        // top is at 280 and the area goes to 280 - 140 + 40 = 180, ending at the button's top.
        if (g.height() + visible <= v.height())
            g.moveTop(visible + v.y()); // below the button
        else
            g.moveTop(d.y() + cell.y() + b.y() - g.height() + v.y() - offset); // above it
        SetDesignRect(FRectangle_AnimationBackground, g);
        FRectangle_AnimationBackground->raise();
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:") + QString::fromLocal8Bit(e.what()));
    }
}
