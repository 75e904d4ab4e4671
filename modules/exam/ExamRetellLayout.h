#pragma once
// Where the controls of a listen-and-write item go, as plain geometry (design units), so
// the rules are tested without widgets: the blank lines one below the other with the one
// question picture, the grid of answer boxes under them, and in the second stage the
// first answer line under the preview.
//
// The grid starts under whatever stands lowest, the last blank line or the question
// picture, so a box never covers a line or the picture, and its rows are a box high.
// Pure.

#include <QList>
#include <QRect>

namespace Part5Layout {

// The blank lines' width and the gaps between the page's parts.
inline constexpr int LineWidth = 784;
inline constexpr int LineGap = 5;
inline constexpr int BoxGap = 10;
// The grid's top below the last line's top (a line of one row and the space under it).
inline constexpr int GridBelowLineTop = 50;
inline constexpr int PictureMaxWidth = 600;

// How many answer boxes a row holds: the line width over the box width and its gap,
// rounded down; at least one.
int BoxesPerRow(int LineWidth, int BoxWidth);

// The top of the answer grid: 50 below the last line's top, but at least a gap below
// its bottom (a line that wrapped) and below the picture (PictureBottom < 0: none).
int GridTop(int LastLineTop, int LastLineBottom, int PictureBottom);

// Answer box I of a grid starting at Top.
QRect BoxRect(int I, int PerRow, int BoxWidth, int BoxHeight, int Top);

// The question picture under its line: no wider than PictureMaxWidth (its height scaled
// alike), centred in the area when narrower and the question has content, else at the
// left.
QRect PictureRect(const QSize& Picture, int AreaWidth, int Top, bool HasContent);

// What the preview shows above the answer lines in the second stage.
struct TPreviewBottoms
{
    int PictureBottom = -1;     // the prompt picture's bottom; < 0: no picture
    int PromptBottom = -1;      // the prompt's bottom; < 0: no prompt text
    int DescriptionBottom = -1; // the description's bottom; < 0: no description text
};
// The first answer line's top: below the prompt picture, else below the prompt, else 0
// without a description, else below the description when the first line is shown and 0
// when it is a hidden one.
int FirstRowTop(const TPreviewBottoms& Preview, bool FirstRowVisible);

} // namespace Part5Layout
