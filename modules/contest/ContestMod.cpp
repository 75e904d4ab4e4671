// The contest module: the module class the host drives, around the contest frame.

#include "ClassRegistry.h"
#include "ContestUnit.h"
#include "FrameModule.h"

class TContestMod final : public TFrameModule<TContestFrame>
{
public:
    TContestMod() : TFrameModule("TContestMod") {}
};

VOCENDO_REGISTER_MODULE(TContestMod)
