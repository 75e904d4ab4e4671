// The study module: the module class the host drives, around the study frame.

#include "ClassRegistry.h"
#include "FrameModule.h"
#include "StudyUnit.h"

class TStudyMod final : public TFrameModule<TStudyFrame>
{
public:
    TStudyMod() : TFrameModule("TStudyMod") {}
};

VOCENDO_REGISTER_MODULE(TStudyMod)
