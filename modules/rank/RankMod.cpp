// The ranking module: the module class the host drives, around the ranking frame.

#include "ClassRegistry.h"
#include "FrameModule.h"
#include "RankUnit.h"

class TRankMod final : public TFrameModule<TRankFrame>
{
public:
    TRankMod() : TFrameModule("TRankMod") {}
};

VOCENDO_REGISTER_MODULE(TRankMod)
