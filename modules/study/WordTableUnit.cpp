/*
 * Shows up to eight words with their scores in sixteen cells kept in one index range: words at 0
 * to 7, scores at 8 to 15, so i and i + 8 form a column. The constructor creates every cell, label
 * and button once, and the setters only restyle or fill them. SetWordContent parses each item,
 * writes both cells of the column and reveals the word's button.
 */
#include "WordTableUnit.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "ScaledLayout.h"
#include "StudySentence.h"
#include "StudyShapes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

// Steps are 105 px, then 104 px from the sixth column on, while cells are 105 or 106 px wide, so
// neighbours overlap and their borders merge. The last cell ends at 732 + 106 = 838, the design
// width.
constexpr int WordXs[8] = {0, 105, 210, 315, 420, 524, 628, 732};
const QColor CellFill(0xF6, 0xF6, 0xF6);

QString Colour(quint32 Argb)
{
    // HexArgb puts alpha first, the order Qt style sheets expect: 0xFF000000 becomes "#ff000000".
    return QStringLiteral("color:%1;background:transparent;").arg(QColor::fromRgba(Argb).name(QColor::HexArgb));
}

} // namespace

TWordTable::TWordTable(QWidget* Parent) : QWidget(Parent)
{
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    for (int i = 0; i < 16; ++i) {
        const bool word = i < 8;
        const int col = i % 8;
        auto* cell = new TStudyShape(this);
        cell->setObjectName(QStringLiteral("Rectangle%1").arg(i + 1));
        cell->SetFill(CellFill);
        cell->SetStroke(word ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xC1, 0xC1, 0xC1));
        cell->SetThickness(1);
        cell->SetRadius(5);
        // Only the four outer corners of the grid are named; i = 15 is column 7 of the score row
        // and gets cnBottomRight. Inner cells keep 0.
        int corners = 0;
        if (col == 0)
            corners = word ? cnTopLeft : cnBottomLeft;
        else if (col == 7)
            corners = word ? cnTopRight : cnBottomRight;
        cell->SetCorners(corners);
        const int width = !word && col == 5 ? 105 : 106;
        // The score row starts at 59, one pixel inside the 60 px word row, so the two share a
        // border line; 59 + 40 gives the design height of 99.
        SetDesign(cell, {WordXs[col], word ? 0 : 59, width, word ? 60 : 40});
        auto* text = new QLabel(cell);
        text->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setStyleSheet(Colour(0xFF000000u));
        SetDesign(text, {0, 0, width, word ? 60 : 40}, FFontSize);
        FCells[i] = cell;
        FTexts[i] = text;
        if (word) {
            auto* play = new QPushButton(cell);
            play->setObjectName(QStringLiteral("Button_Play%1").arg(i + 1));
            play->setCursor(Qt::PointingHandCursor);
            play->setFocusPolicy(Qt::NoFocus);
            play->setFlat(true);
            play->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
            SetDesign(play, {col == 7 ? 84 : 82, 38, 18, 18});
            play->hide();
            FButtons[i] = play;
        }
    }
}

void TWordTable::SetFontName(const QString& Name)
{
    FFontName = Name;
    for (QLabel* text : FTexts) {
        QFont f = text->font();
        f.setFamily(Name);
        text->setFont(f);
    }
    for (TStudyShape* cell : FCells)
        cell->SetStroke(QColor(0xC1, 0xC1, 0xC1));
}

void TWordTable::SetFontSize(int Size)
{
    FFontSize = Size;
    for (QLabel* text : FTexts)
        SetDesignFont(text, Size);
}

void TWordTable::SetPlayIcon(const QIcon& Icon)
{
    for (QPushButton* play : FButtons) {
        play->setIcon(Icon);
        // Uses the button's size at the time of the call.
        play->setIconSize(play->size());
    }
}

void TWordTable::SetWordContent(const QStringList& Words)
{
    FWordContent = Words;
    for (int i = 0; i < Words.size() && i < FcolCount; ++i) {
        // Text that is not a JSON object gives an empty object rather than an error, and its
        // missing score then counts as 0.
        const QJsonObject word = QJsonDocument::fromJson(Words[i].toUtf8()).object();
        const QString ch = JsonString(word, QStringLiteral("char"));
        const QJsonValue score = word.value(QStringLiteral("score"));
        // A score may arrive as a string or a number: a string is shown unchanged, a number is
        // formatted first.
        FTexts[i + 8]->setText(score.isString() ? score.toString() : GeneralNumberText(score.toDouble()));
        FTexts[i]->setText(ch);
        FTexts[i]->setStyleSheet(Colour(StudyScoreArgb(JsonDouble(word, QStringLiteral("score")))));
        FButtons[i]->setToolTip(ch);
        FButtons[i]->setProperty("tagString", ch);
        FButtons[i]->show();
    }
}
