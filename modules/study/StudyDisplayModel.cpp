/*
 * Computes the layout of the display lists and finds word runs in a text, using only its
 * arguments, with no widgets or stored state. Positions build up from the previous element, so one
 * changed height moves everything after it. Tables and phoneme cells overlap by one pixel, and
 * TableYs and TablesHeight must keep the same overlap to agree.
 */
#include "StudyDisplayModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace StudyDisplay {

QList<int> RowYs(const QList<int>& Heights)
{
    // No row has index -1, so nothing is shifted.
    return RowYsOpened(Heights, -1, 0);
}

QList<int> RowYsOpened(const QList<int>& Heights, int Opened, int Shift)
{
    QList<int> ys;
    ys.reserve(Heights.size());
    for (int i = 0; i < Heights.size(); ++i) {
        if (i == 0) {
            ys.append(0);
            continue;
        }
        // Heights 20, 30, 40 with row 0 opened and a shift of 50 give 0, 70 + RowGap and 100 + 2 *
        // RowGap. Opening the last row moves nothing.
        int y = ys[i - 1] + Heights[i - 1] + RowGap;
        // Only the row right after the opened one takes the shift; the later ones follow it.
        if (Opened >= 0 && i == Opened + 1)
            y += Shift;
        ys.append(y);
    }
    return ys;
}

QList<QStringList> WordGroups(const QJsonArray& Words)
{
    QList<QStringList> groups;
    for (int i = 0; i < Words.size(); ++i) {
        // Index 0 opens the first group, so last() below has a group to add to; an empty array
        // gives no groups.
        if (i % WordsPerTable == 0)
            groups.append(QStringList());
        const QJsonValue word = Words[i];
        groups.last().append(word.isObject()
                                 ? QString::fromUtf8(QJsonDocument(word.toObject()).toJson(QJsonDocument::Compact))
                                 : word.toString());
    }
    return groups;
}

QList<int> TableYs(int RowY, int RowHeight, const QList<int>& TableHeights)
{
    // A row at 100 of height 30 with tables of 50 and 40 gives 130 and 179. The last table ends at
    // 219, which is 130 plus the 89 of TablesHeight.
    QList<int> ys;
    for (int i = 0; i < TableHeights.size(); ++i)
        ys.append(i == 0 ? RowY + RowHeight : ys[i - 1] + TableHeights[i - 1] - 1);
    return ys;
}

int TablesHeight(const QList<int>& TableHeights)
{
    int h = 0;
    for (int i = 0; i < TableHeights.size(); ++i)
        h += i == 0 ? TableHeights[i] : TableHeights[i] - 1;
    return h;
}

QPoint PhonemeCellPlace(int N, QSize Cell, int WordBoxWidth)
{
    // N counts from 0, left to right and then down. The first column also overlaps the word box by
    // one pixel.
    return {(Cell.width() - 1) * (N % PhonemesPerLine) + (WordBoxWidth - 1),
            (Cell.height() - 1) * (N / PhonemesPerLine)};
}

int PhonemePadding(int Count)
{
    // The number of cells the last line lacks; a count that fills its lines gives PhonemesPerLine
    // itself. Only a lack of 1 to 3 is padded.
    const int k = PhonemesPerLine - Count % PhonemesPerLine;
    return k >= 1 && k <= 3 ? k : 0;
}

QStringList SplitWords(const QString& Text)
{
    static const QRegularExpression blanks(QStringLiteral(" +"));
    // A run of blanks separates once, but a leading or trailing blank leaves an empty piece that
    // counts as a word.
    QStringList words = Text.split(blanks);
    // A text of nothing gives no piece at all (the label has no words then).
    if (words.size() == 1 && words.first().isEmpty())
        words.clear();
    return words;
}

QList<QPoint> FlowWords(const QList<QSize>& Sizes, int Width, int* Height)
{
    QList<QPoint> places;
    for (int i = 0; i < Sizes.size(); ++i) {
        if (i == 0) {
            places.append({0, 0});
            continue;
        }
        const QPoint p = places[i - 1];
        const QSize ps = Sizes[i - 1];
        // An exact fit stays on the line. At width 100, words 40, 60 and 30 wide and 20 high go to
        // (0,0), (40,0) and (0,20), with a Height of 50. A word wider than Width still gets a line
        // of its own.
        if (Width >= p.x() + ps.width() + Sizes[i].width())
            places.append({p.x() + ps.width(), p.y()});
        else
            places.append({0, p.y() + ps.height()});
    }
    if (Height)
        *Height = places.isEmpty() ? 0 : places.last().y() + Sizes.last().height() + 10;
    return places;
}

// Finds the next run of Content's words at or after SelStart, ignoring case. Result is the index
// just past the run, ready to be the next SelStart: in "a b a b", searching "A B" from 1 gives
// First 2, Count 2, Result 4. In "a b a" the same search runs out of words at the last "a" and
// reports PastEnd with Result 0. A negative start, empty content or more words than the text has
// returns the match untouched.
TRunMatch FindWordRun(const QStringList& Words, const QString& Content, int SelStart)
{
    TRunMatch match;
    if (SelStart < 0)
        return match;
    QStringList target = SplitWords(Content);
    for (QString& t : target)
        t = t.trimmed().toLower();
    const int m = target.size();
    const int n = Words.size();
    if (n < m || m == 0)
        return match;
    for (int s = SelStart; s < n; ++s) {
        int k = 0;
        for (; k < m; ++k) {
            if (s + k >= n) {
                // The run matched up to the last word and needs one more: the search
                // ends here, and the next one starts from the first word.
                match.Result = 0;
                match.PastEnd = true;
                return match;
            }
            if (Words[s + k].trimmed().toLower() != target[k])
                break;
        }
        if (k == m) {
            match.Result = s + m;
            match.First = s;
            match.Count = m;
            return match;
        }
    }
    return match;
}

} // namespace StudyDisplay
