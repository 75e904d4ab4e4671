#pragma once
// The layout of a timeline (the exam check page's and the homework check page's): one
// date spot per day, newest first, stacked down the page, and the labels (cards) of each
// day in rows of two under its spot, numbered from the day's count down to 1. Pure
// arithmetic on the days and the sizes of the controls, so a list worker works it out and
// the main thread only places the controls (in design units of the timeline's content).

#include "TeacherRecords.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

struct TTimelineSizes
{
    int SpotHeight = 24;   // a date spot's height
    int LabelWidth = 380;  // a label's size
    int LabelHeight = 180;
    int SpotX = 0;
    int LabelIndent = 25;  // labels start this far right of the spot
    int ColumnGap = 5;
    int RowGap = 6;
};

struct TTimelineDay
{
    TMyDate Date;
    int Index = 0;          // the spot's number ("spot" + Index), newest day 0
    QPoint Spot;            // where its spot goes
    QString Text;           // "2024年9月1日"
    QList<QPoint> Labels;   // where label j of the day goes, in the day's order
    QList<int> Numbers;     // label j's number: count - j
};

struct TTimeline
{
    QList<TTimelineDay> Days; // newest first
    int AxisHeight = 0;       // the axis reaches the last spot
    int Height = 0;           // everything
};

// The date spot's text: year "年" month "月" day "日", no leading zeros ("日期不详" for
// a day that did not read).
QString SpotText(const TMyDate& Date);
// The layout of the days (any order; sorted newest first here) with their label counts.
TTimeline LayoutTimeline(QList<TMyDate> Days, const QHash<TMyDate, int>& LabelCounts, const TTimelineSizes& Sizes);
// A label's text: its number, ". " and its content.
QString NumberedLabel(int Number, const QString& Content);
