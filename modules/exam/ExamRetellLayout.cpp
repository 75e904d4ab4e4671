/*
 * Computes the places of answer boxes, picture and first answer line from its arguments alone.
 */
#include "ExamRetellLayout.h"

#include <algorithm>

namespace Part5Layout {

int BoxesPerRow(int Width, int BoxWidth)
{
    // A line of 784 and boxes of 186 give 784 / 196 = 4. The inner max prevents a division by
    // zero.
    return std::max(1, Width / std::max(1, BoxWidth + BoxGap));
}

int GridTop(int LastLineTop, int LastLineBottom, int PictureBottom)
{
    int top = std::max(LastLineTop + GridBelowLineTop, LastLineBottom + BoxGap);
    if (PictureBottom >= 0)
        top = std::max(top, PictureBottom + LineGap);
    return top;
}

QRect BoxRect(int I, int PerRow, int BoxWidth, int BoxHeight, int Top)
{
    const int perRow = std::max(1, PerRow);
    // Columns have a gap, rows none: box 5 at four per row, 186 by 40, Top 100, lands at x 196, y
    // 140.
    return {(I % perRow) * (BoxWidth + BoxGap), Top + (I / perRow) * BoxHeight, BoxWidth, BoxHeight};
}

QRect PictureRect(const QSize& Picture, int AreaWidth, int Top, bool HasContent)
{
    QSize size = Picture;
    // A 1200 by 500 picture becomes 600 by 250; a very flat one keeps a height of 1.
    if (size.width() > PictureMaxWidth)
        size = QSize(PictureMaxWidth, std::max(1, Picture.height() * PictureMaxWidth / Picture.width()));
    const int x = HasContent && size.width() < AreaWidth ? (AreaWidth - size.width()) / 2 : 0;
    return {x, Top, size.width(), size.height()};
}

int FirstRowTop(const TPreviewBottoms& Preview, bool FirstRowVisible)
{
    if (Preview.PictureBottom >= 0)
        return Preview.PictureBottom;
    if (Preview.PromptBottom >= 0)
        return Preview.PromptBottom;
    if (Preview.DescriptionBottom < 0)
        return 0;
    return FirstRowVisible ? Preview.DescriptionBottom : 0;
}

} // namespace Part5Layout
