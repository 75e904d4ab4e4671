// The message centre module: the module class the host drives, around the centre's frame.

#include "ClassRegistry.h"
#include "FrameModule.h"
#include "MsgCenterUnit.h"

class TMsgCenterMod final : public TFrameModule<TMsgCenterFrame>
{
public:
    TMsgCenterMod() : TFrameModule("TMsgCenterMod") {}
};

VOCENDO_REGISTER_MODULE(TMsgCenterMod)
