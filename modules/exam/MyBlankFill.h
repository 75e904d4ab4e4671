#pragma once
// TBlankFill: one sentence with typed blanks, as the listen-and-write items show their
// questions. The sentence is cut at every run of three or more "_" into a blank and the
// text around it; the text is cut into pieces (a word, or any other single character)
// that flow over the frame's width, line after line, and every blank is an edit over an
// underline. What the student types into a blank is reported through the change
// tracking handler; texts written into a blank from outside report nothing, so two
// controls that mirror each other never loop.
//
// Everything is placed at design size (ScaledLayout.h): set the frame's design rectangle
// (its width is the flow's width), the font, then SetContent; the frame's design height
// follows its content. Main thread only.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// A piece of a sentence: text as it stands, or a blank (Text: its underscore run).
struct TBlankPiece
{
    QString Text;
    bool Blank = false;
    bool operator==(const TBlankPiece& Other) const { return Text == Other.Text && Blank == Other.Blank; }
};

class TBlankFill : public QWidget
{
public:
    // The blank's edit reports the text typed into it: (the line, the edit, the text).
    using TChangeTracking = std::function<void(TBlankFill* Sender, QLineEdit* Edit, const QString& Text)>;

    explicit TBlankFill(QWidget* Parent);

    // The pieces of a sentence: every run of three or more "_" is a blank, and the text
    // between blanks is cut by SplitString. Joining the pieces' texts gives the sentence.
    static QList<TBlankPiece> Pieces(const QString& Content);
    // A run of letters A-Z, a-z, apostrophes and hyphens is one piece; every other
    // character (blank, digit, punctuation, a Chinese character) is a piece of its own.
    static QStringList SplitString(const QString& Text);

    void SetFontSize(int Px) { FFontSize = Px; }
    void SetFontFamily(const QString& Family) { FFontFamily = Family; }
    // The text pieces' colour.
    void SetFontColor(const QColor& Colour) { FFontColor = Colour; }
    // The blanks' text colour.
    void SetDefaultColor(const QColor& Colour) { FDefaultColor = Colour; }
    void SetisRight(bool Value) { FisRight = Value; }
    bool GetisRight() const { return FisRight; }
    void SetOnEditChangetracking(TChangeTracking Handler) { FOnEditChangetracking = std::move(Handler); }
    // A text kept with the line for its user ("0": a question without content).
    void SetHintText(const QString& Text) { FHint = Text; }
    QString HintText() const { return FHint; }

    // Cuts the sentence and lays it out (DisplayContent).
    void SetContent(const QString& Text);
    QString Content() const { return FContent; }
    // Lays the pieces out over the frame's design width; the frame's design height is
    // the bottom of its last line.
    void DisplayContent();

    // The blanks' texts in order; one empty text when the line has no piece at all.
    QStringList GetBlankConten() const;
    // Every blank shows the list's first text (nothing is reported).
    void SetBlankContent(const QStringList& List);
    // Whether the blanks take typing and clicks.
    void SetAllowEdit(bool Value);
    bool GetAllowEdit() const { return FAllowEdit; }
    void SetEnabledBlank(bool Value);
    // Every blank's text colour.
    void SetColorItem(const QColor& Colour);

    int BlankCount() const { return int(FBlankEdits.size()); }
    QLineEdit* BlankEdit(int Index) const { return FBlankEdits.value(Index); }
    // The pieces shown, in order (blank pieces show their underline).
    const QList<TBlankPiece>& Subsection() const { return FSubsection; }
    const QList<QLabel*>& TextArray() const { return FTextArray; }

private:
    void FreePieces();
    void StyleEdit(QLineEdit* Edit, const QColor& Colour);

    QString FContent;
    QList<TBlankPiece> FSubsection;
    QList<QLabel*> FTextArray;
    QList<QLineEdit*> FBlankEdits;
    int FFontSize = 14;
    QColor FFontColor = QColor(0, 0, 0);
    QString FFontFamily;
    QColor FDefaultColor = QColor(0xF6, 0x81, 0x00);
    bool FisRight = false;
    bool FAllowEdit = true;
    QString FHint;
    TChangeTracking FOnEditChangetracking;
};
