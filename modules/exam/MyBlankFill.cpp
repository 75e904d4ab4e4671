/*
 * Turns a sentence into pieces and flows them as labels and edits over the frame's width.
 * SetContent cuts the text with Pieces and calls DisplayContent, which deletes the old widgets,
 * places the new ones and sets the height. Fonts, colours and width are read during that layout,
 * so they are set beforehand. Typing goes out through the handler, while SetBlankContent writes in
 * the other direction without calling it.
 */
#include "MyBlankFill.h"

#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// A blank is as wide as twenty "a" and shows its underline as fifty "_" cut at that width.
const QString Placeholder(20, QLatin1Char('a'));
const QString Underline(50, QLatin1Char('_'));
// The shortest underscore run that is a blank.
constexpr int BlankRun = 3;

bool WordCharacter(QChar C)
{
    const char16_t u = C.unicode();
    // Words stay whole when lines wrap, as in "don't" or "well-known". Digits are not included, so
    // "25" is two pieces and may be parted at a line's end.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'\'' || u == u'-';
}

} // namespace

TBlankFill::TBlankFill(QWidget* Parent) : QWidget(Parent), FFontFamily(ServiceFontFamily())
{
    setObjectName(QStringLiteral("TBlankFill"));
    setAttribute(Qt::WA_TranslucentBackground);
}

QStringList TBlankFill::SplitString(const QString& Text)
{
    QStringList pieces;
    QString word;
    for (const QChar c : Text) {
        if (WordCharacter(c)) {
            word += c;
            continue;
        }
        if (!word.isEmpty()) {
            pieces << word;
            word.clear();
        }
        pieces << QString(c);
    }
    // A word at the very end has no character after it to close it, so it is added here.
    if (!word.isEmpty())
        pieces << word;
    return pieces;
}

QList<TBlankPiece> TBlankFill::Pieces(const QString& Content)
{
    QList<TBlankPiece> pieces;
    qsizetype from = 0;
    while (from < Content.size()) {
        // "I ____ it." gives "I", " ", the blank "____", " ", "it" and ".". A run of two
        // underscores is too short and stays text.
        const qsizetype start = Content.indexOf(QString(BlankRun, QLatin1Char('_')), from);
        const qsizetype textEnd = start < 0 ? Content.size() : start;
        for (const QString& piece : SplitString(Content.mid(from, textEnd - from)))
            pieces.append({piece, false});
        if (start < 0)
            break;
        qsizetype end = start + BlankRun;
        // Taking the run to its end makes "____" one blank instead of a blank followed by a stray
        // "_".
        while (end < Content.size() && Content.at(end) == QLatin1Char('_'))
            ++end;
        pieces.append({Content.mid(start, end - start), true});
        from = end;
    }
    return pieces;
}

void TBlankFill::FreePieces()
{
    // Texts typed into the blanks go with the edits. Laying out again from inside the change
    // handler would delete the edit that is still reporting.
    qDeleteAll(FTextArray);
    FTextArray.clear();
    qDeleteAll(FBlankEdits);
    FBlankEdits.clear();
}

void TBlankFill::SetContent(const QString& Text)
{
    FContent = Text;
    FSubsection = Pieces(Text);
    DisplayContent();
}

// The one arg() call fills both places marked %1, so typed and selected text have the same colour.
void TBlankFill::StyleEdit(QLineEdit* Edit, const QColor& Colour)
{
    // The underline shows through; a selection is a light red.
    Edit->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:transparent;border:none;padding:0;"
                                       "selection-background-color:rgba(255,0,0,48);selection-color:%1;}")
                            .arg(Colour.name(QColor::HexRgb)));
}

void TBlankFill::DisplayContent()
{
    FreePieces();
    QFont font(FFontFamily);
    font.setPixelSize(FFontSize);
    const QFontMetrics metrics(font);
    const int width = HasDesign(this) ? DesignRect(this).width() : this->width();
    const int textHeight = metrics.height();
    const int blankHeight = textHeight + 2;
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const QString textSheet = QStringLiteral("QLabel{color:%1;background:transparent;}").arg(FFontColor.name(QColor::HexRgb));

    int x = 0, y = 0, rowHeight = 0;
    // Gives a piece its rectangle and moves the pen on. At width 100 with x at 90, a piece 20 wide
    // goes to x 0 below the tallest piece of the row; rowHeight keeps that maximum because blanks
    // are 2 higher than text.
    auto place = [&](int W, int H) {
        // A piece that does not fit starts the next line (a line holds at least one piece).
        if (x > 0 && x + W > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        const QRect r(x, y, W, H);
        x += W;
        rowHeight = std::max(rowHeight, H);
        return r;
    };
    for (int i = 0; i < FSubsection.size(); ++i) {
        const TBlankPiece& piece = FSubsection[i];
        // Dropping the carriage return makes "\r\n" a single line break.
        if (piece.Text == QLatin1String("\r"))
            continue;
        if (piece.Text == QLatin1String("\n")) {
            // An empty line has no row height yet and takes the height of text instead.
            y += std::max(rowHeight, textHeight);
            x = 0;
            rowHeight = 0;
            continue;
        }
        if (!piece.Blank) {
            const int w = int(std::ceil(metrics.horizontalAdvance(piece.Text)));
            // A blank that a wrap put first on a line is not shown there.
            if (x > 0 && x + w > width && piece.Text.trimmed().isEmpty())
                continue;
            const QRect r = place(w, textHeight);
            auto* text = new QLabel(piece.Text, this);
            text->setObjectName(QStringLiteral("Text%1").arg(i + 1));
            text->setStyleSheet(textSheet);
            text->setFont(font);
            SetDesign(text, r, FFontSize);
            text->show();
            FTextArray << text;
            continue;
        }
        // A blank stands a space apart from a word or a sign right beside it.
        const bool gapBefore = i > 0 && !FSubsection[i - 1].Text.trimmed().isEmpty();
        // A space, a line break or the sentence's edge already separates, so no gap is added
        // there; in "(___)" both sides get one.
        const bool gapAfter = i + 1 < FSubsection.size() && !FSubsection[i + 1].Text.trimmed().isEmpty();
        const int slot = int(std::ceil(metrics.horizontalAdvance(Placeholder)));
        // The gaps are part of the placed width, so they wrap together with the blank: a slot of
        // 150 with two gaps of 4 takes 158 and starts 4 in.
        const QRect box = place(slot + (gapBefore ? space : 0) + (gapAfter ? space : 0), blankHeight);
        const QRect r(box.x() + (gapBefore ? space : 0), box.y(), slot, blankHeight);
        auto* line = new QLabel(Underline, this);
        line->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        line->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        line->setStyleSheet(textSheet);
        line->setFont(font);
        SetDesign(line, r, FFontSize);
        line->show();
        FTextArray << line;
        // Created after the underline's label, so it lies above it and receives the clicks.
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("BlankEdit%1").arg(FBlankEdits.size() + 1));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        edit->setFont(font);
        StyleEdit(edit, FDefaultColor);
        // Over the underline, the text just above it.
        SetDesign(edit, r.adjusted(0, 0, 0, -2), FFontSize);
        // Read-only stops the typing and mouse transparency stops a click from setting the caret.
        // New edits take both from the stored state.
        edit->setReadOnly(!FAllowEdit);
        edit->setAttribute(Qt::WA_TransparentForMouseEvents, !FAllowEdit);
        edit->show();
        // textEdited is emitted for the user's typing but not for setText, which is what keeps
        // mirrored controls from looping.
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& Text) {
            if (FOnEditChangetracking)
                FOnEditChangetracking(this, edit, Text);
        });
        FBlankEdits << edit;
    }
    // After a closing line break rowHeight is 0 and y already holds the full height.
    const int height = y + rowHeight;
    QRect r = HasDesign(this) ? DesignRect(this) : geometry();
    r.setHeight(std::max(1, height));
    SetDesignRect(this, r);
}

QStringList TBlankFill::GetBlankConten() const
{
    // A sentence with text but no blank gives an empty list instead.
    if (FSubsection.isEmpty())
        return {QString()};
    QStringList texts;
    for (const QLineEdit* edit : FBlankEdits)
        texts << edit->text();
    return texts;
}

void TBlankFill::SetBlankContent(const QStringList& List)
{
    // An empty list clears the blanks. An edit that already has the text is left alone, since
    // setText would move the caret of the one being typed into.
    const QString text = List.value(0);
    for (QLineEdit* edit : FBlankEdits)
        if (edit->text() != text)
            edit->setText(text);
}

void TBlankFill::SetAllowEdit(bool Value)
{
    FAllowEdit = Value;
    for (QLineEdit* edit : FBlankEdits) {
        edit->setReadOnly(!Value);
        edit->setAttribute(Qt::WA_TransparentForMouseEvents, !Value);
        if (!Value)
            edit->clearFocus();
    }
}

void TBlankFill::SetEnabledBlank(bool Value)
{
    // The value is not stored, so edits built by a later DisplayContent are enabled again.
    for (QLineEdit* edit : FBlankEdits)
        edit->setEnabled(Value);
}

void TBlankFill::SetColorItem(const QColor& Colour)
{
    // The underline keeps the text colour. The colour is not stored either: the next layout goes
    // back to FDefaultColor.
    for (QLineEdit* edit : FBlankEdits)
        StyleEdit(edit, Colour);
}
