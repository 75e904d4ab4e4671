/*
 * Builds one row of the word results: a word box on the left, a score box on the right, and
 * phoneme cells between them. Display reads the evaluation result, fills both boxes, replaces the
 * cells through AddCell and then stretches the row to the bottom of the last cell. A cell takes
 * the archive, sound engine and order index when it is created, so those setters have to run
 * before Display. The animation host and the press handler may change later: SetAnimationHost
 * passes the host on to existing cells, and the handler is looked up at each press.
 */
#include "StudyWordScoreDetailsUnit.h"

#include "CommonConst.h"
#include "EvalResult.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinEntry.h"
#include "StudyDisplayModel.h"
#include "StudyShapes.h"
#include "WordPhonemeUnit.h"
#include "tools.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace {

const QColor BoxFill(0xF6, 0xF6, 0xF6);
const QColor BoxStroke(0xC8, 0xC8, 0xC8);

QString ScoreText(const QJsonValue& Score)
{
    return Score.isString() ? Score.toString() : GeneralNumberText(Score.toDouble());
}

// A missing or unreadable picture leaves the pixmap null, which gives an empty icon; the button
// still works, only without its image.
QIcon PlayIcon(const IArchivePtr& Archive)
{
    QByteArray bytes;
    QPixmap picture;
    if (ExtractSkinEntry(Archive, QStringLiteral("png\\study\\score\\trumpetUp.png"), &bytes))
        picture.loadFromData(bytes);
    return QIcon(picture);
}

} // namespace

TStudyWordScoreDetailsFrame::TStudyWordScoreDetailsFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    const int fontPx = GlobalUseDirect2D ? 15 : 12;
    FRectangle_WordContent = new TStudyShape(this);
    FRectangle_WordContent->setObjectName(QStringLiteral("Rectangle_WordContent"));
    FRectangle_WordContent->SetFill(BoxFill);
    FRectangle_WordContent->SetStroke(BoxStroke);
    FRectangle_WordContent->SetThickness(1);
    FRectangle_WordContent->SetRadius(5);
    // Only the outer corners are rounded, the left pair here and the right pair on the score box,
    // so the two boxes close the row at both ends.
    FRectangle_WordContent->SetCorners(cnTopLeft | cnBottomLeft);
    SetDesign(FRectangle_WordContent, {0, 0, WordBoxWidth, BoxHeight});
    FLabel_WordContent = new QLabel(FRectangle_WordContent);
    FLabel_WordContent->setObjectName(QStringLiteral("Label_WordContent"));
    FLabel_WordContent->setAlignment(Qt::AlignCenter);
    FLabel_WordContent->setStyleSheet(QStringLiteral("color:#000000;background:transparent;"));
    SetDesign(FLabel_WordContent, {0, 0, 130, BoxHeight}, fontPx);
    FButton_Play = new QPushButton(FRectangle_WordContent);
    FButton_Play->setObjectName(QStringLiteral("Button_Play"));
    FButton_Play->setCheckable(true); // stays down while its word plays
    FButton_Play->setCursor(Qt::PointingHandCursor);
    FButton_Play->setFocusPolicy(Qt::NoFocus);
    FButton_Play->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"
                                               "QPushButton:checked{background:rgba(255,164,23,90);border-radius:9px;}"));
    SetDesign(FButton_Play, {136, 8, 18, 18});

    FRectangle_WordScore = new TStudyShape(this);
    FRectangle_WordScore->setObjectName(QStringLiteral("Rectangle_WordScore"));
    FRectangle_WordScore->SetFill(BoxFill);
    FRectangle_WordScore->SetStroke(BoxStroke);
    FRectangle_WordScore->SetThickness(1);
    FRectangle_WordScore->SetRadius(5);
    FRectangle_WordScore->SetCorners(cnTopRight | cnBottomRight);
    // 771 + 89 = 860, the design width, so the box ends flush with the row's right edge; the cells
    // have the space from 160 to 771.
    SetDesign(FRectangle_WordScore, {771, 0, 89, BoxHeight});
    FLabel_WordScore = new QLabel(FRectangle_WordScore);
    FLabel_WordScore->setObjectName(QStringLiteral("Label_WordScore"));
    FLabel_WordScore->setAlignment(Qt::AlignCenter);
    FLabel_WordScore->setStyleSheet(QStringLiteral("color:#FFA417;background:transparent;"));
    SetDesign(FLabel_WordScore, {0, 0, 89, BoxHeight}, fontPx);

    // The row's own host, above the row; the result page lends one shared by every row.
    FRectangle_AnimationBackground = new TRectangle(this);
    FRectangle_AnimationBackground->setObjectName(QStringLiteral("Rectangle_AnimationBackground"));
    // The host lies over the row's middle, where the phoneme cells are, so it must not take mouse
    // presses meant for them. Its design rectangle starts at -59 and is 140 high, ending at 81,
    // the row's initial design height.
    FRectangle_AnimationBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesign(FRectangle_AnimationBackground, {400, -59, 104, 140});
    FRectangle_AnimationBackground->hide();
    FHost = FRectangle_AnimationBackground;
}

TStudyWordScoreDetailsFrame::~TStudyWordScoreDetailsFrame()
{
    // Deletes the cells while the row's own members still exist; a deleted child leaves its
    // parent, so the QWidget destructor doesn't free it again.
    ClearDisplay();
}

void TStudyWordScoreDetailsFrame::SetUIArchive(const IArchivePtr& Archive)
{
    // Sets the icon of the word's own button only. Cells copy the archive in AddCell, so cells
    // that are already there keep the icon they were built with.
    FUIArchive = Archive;
    FButton_Play->setIcon(PlayIcon(Archive));
    FButton_Play->setIconSize(FButton_Play->size());
}

void TStudyWordScoreDetailsFrame::SetPhonemeButtonMouseEvent(const TPhonemeMouseDown& Event)
{
    if (Event)
        FPhonemeButtonMouseEvent = Event;
}

void TStudyWordScoreDetailsFrame::SetAnimationHost(TRectangle* Host)
{
    // Null switches back to the row's own host, so FHost is never null after construction. A lent
    // host isn't owned here and has to outlive its use by the cells.
    FHost = Host ? Host : FRectangle_AnimationBackground;
    for (TWordPhonemeFrame* cell : FWordPhonemes)
        cell->SetAnimationHost(FHost);
}

void TStudyWordScoreDetailsFrame::ClearDisplay()
{
    qDeleteAll(FWordPhonemes);
    FWordPhonemes.clear();
}

// Creates cell N, appends it to the list and shows it. N has to be the list's size before the
// call, so that the place, the object name and "tagFloat" all match the cell's index in
// FWordPhonemes.
TWordPhonemeFrame* TStudyWordScoreDetailsFrame::AddCell(int N)
{
    auto* cell = new TWordPhonemeFrame(this);
    cell->setObjectName(QStringLiteral("WordPhoneme%1").arg(N));
    cell->SetUIArchive(FUIArchive);
    cell->SetSoundEngine(FSoundEngine);
    cell->SetAnimationHost(FHost);
    const QPoint at = StudyDisplay::PhonemeCellPlace(
        N, {TWordPhonemeFrame::DesignWidth, TWordPhonemeFrame::DesignHeight}, WordBoxWidth);
    SetDesignRect(cell, {at, QSize(TWordPhonemeFrame::DesignWidth, TWordPhonemeFrame::DesignHeight)});
    QPushButton* play = cell->Button_PhonemePlay();
    play->setIcon(PlayIcon(FUIArchive));
    play->setIconSize(play->size());
    // The order index is copied now; a later SetOrderIndex doesn't reach this button.
    play->setProperty("tag", FOrderIndex);
    play->setProperty("tagFloat", N);
    // The handler is read at the press, not captured, so one set after Display also serves these
    // cells. The connection ends with the button or the row, whichever goes first.
    QObject::connect(play, &QPushButton::pressed, this, [this, play] {
        if (FPhonemeButtonMouseEvent)
            FPhonemeButtonMouseEvent(play);
    });
    FWordPhonemes.append(cell);
    cell->show();
    return cell;
}

// Stretches both boxes and their labels to Height and centres the play button vertically: at 33
// the 18 high button gets top (33 - 18) / 2 = 7, at 81 it gets 31. Widths and left edges stay as
// the constructor set them.
void TStudyWordScoreDetailsFrame::SetRowHeight(int Height)
{
    QRect r = DesignRect(this);
    r.setHeight(Height);
    SetDesignRect(this, r);
    QRect word = DesignRect(FRectangle_WordContent);
    word.setHeight(Height);
    SetDesignRect(FRectangle_WordContent, word);
    QRect label = DesignRect(FLabel_WordContent);
    label.setHeight(Height);
    SetDesignRect(FLabel_WordContent, label);
    QRect play = DesignRect(FButton_Play);
    play.moveTop((Height - play.height()) / 2);
    SetDesignRect(FButton_Play, play);
    QRect score = DesignRect(FRectangle_WordScore);
    score.setHeight(Height);
    SetDesignRect(FRectangle_WordScore, score);
    // The width 89 repeats that of the score box in the constructor; change them together.
    SetDesignRect(FLabel_WordScore, {0, 0, 89, Height});
}

void TStudyWordScoreDetailsFrame::Display(const QString& Text)
{
    try {
        // A word without phonemes keeps the height of its two boxes (a row of no height
        // would hide under the next one).
        SetRowHeight(BoxHeight);
        const QJsonObject item = QJsonDocument::fromJson(Text.toUtf8()).object();
        // Only "result" is wrapped anew and handed to the reader, so the word item's other fields
        // can't be taken for parts of the evaluation. Text that isn't a JSON object gives an empty
        // item, and the row keeps the height of its boxes.
        const TEvalResult r = ReadEvalResult(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("result"), item.value(QStringLiteral("result"))}})
                                  .toJson(QJsonDocument::Compact)));
        if (!r.HasResult || !r.HasDetails || r.Details.isEmpty())
            return;
        for (const QJsonValue& value : r.Details) {
            const QJsonObject detail = value.toObject();
            const QString word = JsonString(detail, QStringLiteral("char"));
            FButton_Play->setToolTip(word);
            // Carries the word on the button itself, so a press handler can tell from the sender
            // alone what to play.
            FButton_Play->setProperty("tagString", word);
            FLabel_WordContent->setText(word);
            FLabel_WordScore->setText(ScoreText(detail.value(QStringLiteral("score"))));
            const QJsonValue phone = detail.value(QStringLiteral("phone"));
            // A detail without a phoneme array sets just the word and the score; the cells are
            // left alone.
            if (!phone.isArray())
                continue;
            // Old cells go before new ones come, as the index of a new cell is the size of the
            // list and has to start at 0.
            ClearDisplay();
            for (const QJsonValue& p : phone.toArray()) {
                const QJsonObject ph = p.toObject();
                TWordPhonemeFrame* cell = AddCell(FWordPhonemes.size());
                const QString code = JsonString(ph, QStringLiteral("char"));
                cell->Button_PhonemePlay()->setToolTip(code);
                // The tooltip keeps the raw phoneme code, while the label shows its phonetic form.
                cell->Label_Content()->setText(PhonemeToPhonetic(code));
                cell->Label_Score()->setText(ScoreText(ph.value(QStringLiteral("score"))));
            }
            // The padding is computed once, before the loop, because each AddCell makes the list
            // longer. With four cells to a line, 6 phonemes need 2 empty cells. Padding cells are
            // in FWordPhonemes too, so its size isn't the number of phonemes.
            const int pad = StudyDisplay::PhonemePadding(FWordPhonemes.size());
            for (int k = 0; k < pad; ++k)
                AddCell(FWordPhonemes.size())->DisplayVisible(false);
            if (!FWordPhonemes.isEmpty()) {
                // Cells are placed in line order, so the last one reaches lowest, and its bottom
                // edge is the height the whole row needs.
                const QRect last = DesignRect(FWordPhonemes.last());
                SetRowHeight(last.y() + last.height());
            }
        }
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:StudyWordScoreDetails Display:") + QString::fromLocal8Bit(e.what()));
    }
}
