// The exam module: the module class the host drives, around the exam frame.

#include "ClassRegistry.h"
#include "ExamUnit.h"
#include "FrameModule.h"

class TExamMod final : public TFrameModule<TExamFrame>
{
public:
    TExamMod() : TFrameModule("TExamMod") {}

    // Never left without asking, not even before its frame exists: the host asks with
    // 10003 or 10005, which the frame answers once it is idle.
    bool GetCanClose() override { return false; }
};

VOCENDO_REGISTER_MODULE(TExamMod)
