#pragma once
// TBlankFill_New: one sentence line of a single fill-blank question: the words flow over
// the line's width, line after line 10 apart, and every blank is an answer slot
// (TMySortEditFrame) the student fills by picking an option. A run of three or more "_"
// and a run of five or more "*" are blanks; shorter runs stay text. The line only
// shows; its owner numbers the slots and keeps the answers. Main thread only.

#include "ExamWidgetKit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class TMySortEditFrame;

class TBlankFill_New : public QWidget
{
public:
    TBlankFill_New(QWidget* Parent, const TExamWidgetSources& Sources);

    void SetFontSize(int Px) { FFontSize = Px; }
    void SetFontFamily(const QString& Family) { FFontFamily = Family; }
    void SetPlaceSign(const QString& Sign) { FPlaceSign = Sign; }

    // The pieces of a line: underscore runs become the place sign, the text is cut at
    // runs of three or more "*" and at runs of blanks, keeping them; joined they give the
    // line with its underscores replaced.
    static QStringList Pieces(const QString& Line, const QString& PlaceSign = QStringLiteral("*****"));
    void SetContent(const QString& Line);
    // Lays the pieces out over the design width; the design height follows.
    void DisplayContent();

    const QStringList& Subsection() const { return FSubsection; }
    const QList<TMySortEditFrame*>& BlankArray() const { return FBlankArray; }
    int FillBlankCount() const { return int(FBlankArray.size()); }

private:
    TExamWidgetSources FSources;
    QString FContent;
    QStringList FSubsection;
    QList<QWidget*> FPieces;
    QList<TMySortEditFrame*> FBlankArray;
    int FFontSize = 14;
    QString FFontFamily;
    QString FPlaceSign = QStringLiteral("*****");
};
