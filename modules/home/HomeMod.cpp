// The home module: the module class the host drives, around the home page.

#include "ClassRegistry.h"
#include "FrameModule.h"
#include "HomeUnit.h"

class THomeMod final : public TFrameModule<THomeFrame>
{
public:
    THomeMod() : TFrameModule("THomeMod") {}
};

VOCENDO_REGISTER_MODULE(THomeMod)
