#pragma once
// What the score reports of the study, exam and contest pages share, so that the three
// read and behave alike: the period ("时间范围" start "至" end) and the pager.

#include "FundoraGlobal.h"

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QPoint>
#include <QRect>

class QDateEdit;
class QLabel;
class QPushButton;
class QWidget;

struct TScoreDateRange
{
    QDateEdit* Start = nullptr;
    QDateEdit* End = nullptr;
};
// The two date edits "DateEdit_Start" and "DateEdit_End" at design rectangles,
// "yyyy-MM-dd" with a calendar, both on today as a report opens. The start never
// lies after the end: a date picked in the calendar (or set) moves the other one at
// once, a date typed in when its typing ends (Enter, or leaving the field), so that the
// digits typed one by one (a year passes through 2, 20, 202) never drag the other along.
FUNDORA_EXPORT TScoreDateRange MakeScoreDateRange(QWidget* Parent, const QRect& StartRect, const QRect& EndRect,
                                                  int FontPx);

// A round button face: a disc (the reports' orange by default) with a white chevron
// pointing left or right; the pagers' buttons and the study pages' return buttons.
FUNDORA_EXPORT QIcon RoundChevronIcon(bool Left, const QColor& Disc = QColor(0xFF, 0x8A, 0x12));

struct TScorePager
{
    QWidget* Box = nullptr;
    QPushButton* Previous = nullptr;
    QLabel* Current = nullptr; // the page ("1"; "0" without results)
    QLabel* Total = nullptr;   // "/" and the number of pages
    QPushButton* Next = nullptr;
};
// "Rectangle_UnitPageControl" (120 x 18 at At) holding "Button_PreviousPage",
// "Label_CurrentPage", "Label_TotalPage" and "Button_NextPage" (round orange chevrons).
FUNDORA_EXPORT TScorePager MakeScorePager(QWidget* Parent, const QPoint& At);

// "Label_EmptyRange": the note a report shows over its list (design rectangle ListRect)
// when a query found nothing in the period, so that an empty list reads as an answer and
// not as a page still loading. Hidden until ShowScoreEmptyNote says otherwise.
FUNDORA_EXPORT QLabel* MakeScoreEmptyNote(QWidget* Parent, const QRect& ListRect);
// Shows the note when the last reply's total is 0, hides it otherwise.
FUNDORA_EXPORT void ShowScoreEmptyNote(QLabel* Note, qint64 Total);
