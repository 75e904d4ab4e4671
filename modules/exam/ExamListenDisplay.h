#pragma once
// The controls of the listening parts shown on the listening page, part by part: what the
// answer handlers, the marking and the replay controls reach again. The controls belong
// to the page (the clear operations free them); the records only point at them.

#include "ExamDataTypeUnit.h"

#include <QPointer>

#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TRectangle;

struct TDisplayListenAnswer
{
    QPointer<QRadioButton> Radio;
    QPointer<TRectangle> Picture;
};

struct TDisplayListenQuestion
{
    QPointer<QLabel> Bracket;
    QPointer<QLabel> Answer; // the picked option's letter
    QPointer<QLabel> Sign;   // "√" or "×" once marked
    QPointer<QLabel> Title;
    QPointer<TRectangle> Picture;
    QPointer<QWidget> AnswerPanel;
    QPointer<QButtonGroup> Group;
    std::vector<TDisplayListenAnswer> Answers;
};

struct TDisplayListenSubPart
{
    QPointer<QLabel> Title;
    QPointer<QPushButton> Replay;
    QPointer<TRectangle> Picture;
    std::vector<TDisplayListenQuestion> Questions;
};

struct TDisplayListenPart
{
    const TeduListenPart* Part = nullptr; // the record shown (the paper or ListenParts owns it)
    QPointer<QWidget> Panel;
    QPointer<QLabel> Title;
    QPointer<QPushButton> Replay;
    QPointer<TRectangle> Picture;
    std::vector<TDisplayListenSubPart> SubParts;
};

using TDisplayListen = std::vector<TDisplayListenPart>;
