// The login module: the module class the host drives, around the login screen.

#include "ClassRegistry.h"
#include "FrameModule.h"
#include "LoginUnit.h"

class TLoginMod final : public TFrameModule<TLoginFrame>
{
public:
    TLoginMod() : TFrameModule("TLoginMod") {}
};

VOCENDO_REGISTER_MODULE(TLoginMod)
