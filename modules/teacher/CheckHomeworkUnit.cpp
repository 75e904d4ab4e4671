/*
 * Adds nothing to TCheckPageFrame beyond the constructor argument "BackgroundColor".
 */
#include "CheckHomeworkUnit.h"

TCheckHomeworkFrame::TCheckHomeworkFrame(QWidget* Parent) : TCheckPageFrame(Parent, QStringLiteral("BackgroundColor")) {}
