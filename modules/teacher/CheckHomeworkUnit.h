#pragma once
// The homework check page ("检查作业", TCheckHomeworkFrame): the check page (CheckPageUnit.h)
// with the timeline of the class's homework (date spots and THomeworkLabelFrame cards).

#include "CheckPageUnit.h"

class TCheckHomeworkFrame : public TCheckPageFrame
{
    Q_OBJECT
public:
    explicit TCheckHomeworkFrame(QWidget* Parent);
};
