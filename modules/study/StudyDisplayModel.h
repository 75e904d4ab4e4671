#pragma once
// The arithmetic of the result pages, without widgets: where the sentence rows of the
// passage view stand, how a sentence's words split into tables of eight and where the
// tables go, how the rows below an opened sentence move down, where a word's phoneme
// cells stand and how many empty cells close its last line; and the coloured text
// label's word flow and its search for a run of words. The widgets (StudyDisplayUnit,
// WordTableUnit, StudyWordScoreDetailsUnit, MyLabelUnit) place what this computes.
// All sizes are at design size.

#include <QJsonArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

namespace StudyDisplay {

// Rows of the passage view stand 14 apart.
inline constexpr int RowGap = 14;
// Words of one table.
inline constexpr int WordsPerTable = 8;
// Phoneme cells on one line of a word row.
inline constexpr int PhonemesPerLine = 4;

// The y of every sentence row, from their heights: 0, then the previous y + its height + 14.
QList<int> RowYs(const QList<int>& Heights);
// The same with the rows after Opened moved down by Shift (the opened sentence's tables).
QList<int> RowYsOpened(const QList<int>& Heights, int Opened, int Shift);
// A sentence's words in groups of eight, in order, each word kept as its JSON text.
QList<QStringList> WordGroups(const QJsonArray& Words);
// The y of each word table under a row: the first right under it, each next one
// overlapping the previous one by a pixel.
QList<int> TableYs(int RowY, int RowHeight, const QList<int>& TableHeights);
// How far the tables push the rows below: the first table's height, each next one's
// less one.
int TablesHeight(const QList<int>& TableHeights);

// Phoneme cell n of a word row: four to a line, each overlapping its neighbours by a
// pixel, right of the word box (which they overlap by one too).
QPoint PhonemeCellPlace(int N, QSize Cell, int WordBoxWidth);
// The empty cells that complete the last line of Count cells (0 when it is full).
int PhonemePadding(int Count);

// ---- the coloured text label ----

// The words of a text: the pieces between runs of blanks (" +"), as the label shows them.
QStringList SplitWords(const QString& Text);
// Places labels of these sizes one after the other, wrapping to the next line (at x 0,
// below the previous label) when one does not fit in Width. *Height gets the last
// label's bottom + 10 (0 without labels).
QList<QPoint> FlowWords(const QList<QSize>& Sizes, int Width, int* Height);

// The outcome of a search for a run of words.
struct TRunMatch
{
    int Result = -1;  // the index after the run, -1 when nothing matched, 0 when the
                      // search ran past the last word
    int First = -1;   // the run's first word when one matched
    int Count = 0;    // its length
    bool PastEnd = false;
};
// Looks for the words of Content (trimmed, without regard to letter case) as a run of
// Words from SelStart on. A negative SelStart, or fewer words than the run, finds nothing.
TRunMatch FindWordRun(const QStringList& Words, const QString& Content, int SelStart);

} // namespace StudyDisplay
