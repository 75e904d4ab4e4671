// The personal centre module: the module class the host drives, around the centre page.

#include "CenterUnit.h"
#include "ClassRegistry.h"
#include "FrameModule.h"

class TCenterMod final : public TFrameModule<TCenterFrame>
{
public:
    TCenterMod() : TFrameModule("TCenterMod") {}
};

VOCENDO_REGISTER_MODULE(TCenterMod)
