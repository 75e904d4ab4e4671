// Choosing a study mode from the book page: a mode label of a lesson's popup, or the
// word-study label of a word unit. The mode pages are not part of the module yet: a
// choice is noted in the log and the book page stays as it is.

#include "StudyUnit.h"

#include "tools.h"

void TStudyFrame::StudyModeButtonUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal)
{
    procSaveLog(QStringLiteral("info:Study mode chosen: ") + (Sender ? Sender->objectName() : QString()) +
                QStringLiteral(", lesson ") + QString::number(State().curSelectLessonButtonIndex) +
                QStringLiteral(" of unit ") + QString::number(State().curselectUnitButtonIndex));
}

void TStudyFrame::WordStudyModeButtonUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal)
{
    procSaveLog(QStringLiteral("info:Study word study chosen: ") + (Sender ? Sender->objectName() : QString()) +
                QStringLiteral(", unit ") + QString::number(State().curselectUnitButtonIndex));
}
