#pragma once
// The scroll boxes of the mode and result pages: a box whose content is laid out at
// design size (ScaledLayout.h) and whose content height follows the design height of what
// it holds at every scale of the screen.

#include <QRect>
#include <QString>

class QScrollArea;
class QWidget;

// A vertical scroll box at its design rectangle; its content widget is box->widget().
QScrollArea* MakeStudyScrollBox(const QString& Name, QWidget* Parent, const QRect& Rect);
// The content of the box is DesignHeight high (at design size), now and after every
// resize of the box.
void SetStudyScrollHeight(QScrollArea* Box, int DesignHeight);
// The design height last given.
int StudyScrollHeight(const QScrollArea* Box);
