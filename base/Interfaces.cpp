// Out-of-line destructors: each interface's type information lives in libFundora once.

#include "BaseUnit.h"

// Gives the interface classes their destructors and ISoundEngine its fallback answers: a
// value-initialised TSoundFault for both fault queries and false for GetisPlaying, whatever the
// engine's state.
IFundora::~IFundora() = default;
IArchive::~IArchive() = default;
ILoginInfo::~ILoginInfo() = default;
IUserInfo::~IUserInfo() = default;
ICustomMessage::~ICustomMessage() = default;
ICustomHint::~ICustomHint() = default;
ISoundEngine::~ISoundEngine() = default;
TSoundFault ISoundEngine::GetPlayFault() { return {}; }
TSoundFault ISoundEngine::GetRecordFault() { return {}; }
bool ISoundEngine::GetisPlaying() { return false; }
IAudioEngine::~IAudioEngine() = default;
IFileEvaluator::~IFileEvaluator() = default;
