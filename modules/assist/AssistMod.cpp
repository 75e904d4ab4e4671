// The class assistant module: the module class the host drives, around the assistant's frame.

#include "AssistUnit.h"
#include "ClassRegistry.h"
#include "FrameModule.h"

class TAssistMod final : public TFrameModule<TAssistFrame>
{
public:
    TAssistMod() : TFrameModule("TAssistMod") {}
};

VOCENDO_REGISTER_MODULE(TAssistMod)
