// The teacher module: the module class the host drives, around the teacher frame. The
// client type and the grade engine are not used: the module scores no recordings.

#include "ClassRegistry.h"
#include "FrameModule.h"
#include "TeacherUnit.h"

class TTeacherMod final : public TFrameModule<TTeacherFrame>
{
public:
    TTeacherMod() : TFrameModule("TTeacherMod") {}
};

VOCENDO_REGISTER_MODULE(TTeacherMod)
