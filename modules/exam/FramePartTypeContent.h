#pragma once
// TPartType0Content: the title and description of a group of items, one above the other,
// on the page that shows a paper's items together. Main thread only.

#include <QWidget>

class QLabel;

class TPartType0Content : public QWidget
{
public:
    static constexpr int FrameWidth = 320;
    static constexpr int FrameHeight = 240;
    static constexpr int FontPx = 14;

    explicit TPartType0Content(QWidget* Parent);

    // Lays the two labels out at the frame's width (an empty one takes no room), sets the
    // frame's height to theirs and returns it.
    int GetPartTypeHeight();

    QLabel* Label_Title;
    QLabel* Label_Description;
};
