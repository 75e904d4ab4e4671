#pragma once
// The module contract: every module class implements IFundora, and the host drives it.
// Module objects are not shared: the host creates one per showing and deletes it.

#include "AudioEngine.h"
#include "BaseHint.h"
#include "CommonInterface.h"

class QWidget;

class FUNDORA_EXPORT IFundora
{
public:
    virtual ~IFundora();

    // True when the module may be left or closed now.
    virtual bool GetCanClose() = 0;
    // The skin archive (UI.data).
    virtual void SetArchivePackage(const IArchivePtr& Archive) = 0;
    // Local commands from the module to the host.
    virtual void SetDoJob(const TGetStrProc& Proc) = 0;
    // Server requests (JSON text) from the module to the host.
    virtual void SetSendMsg(const TGetStrProc& Proc) = 0;
    virtual void SetSoundEngine(const ISoundEnginePtr& Engine) = 0;
    // The grade engine; none is given before login.
    virtual void SetGradeEngine(const IAudioEnginePtr& Engine) = 0;
    virtual void SetLoginInfos(const ILoginInfoPtr& Infos) = 0;
    // The user record, once known; several modules send their first requests here.
    virtual void SetUserInfos(const IUserInfoPtr& Infos) = 0;
    // The kind of client: 1 for the desktop client.
    virtual void SetClientType(int ClientType) = 0;
    virtual void SetHintForm(const ICustomHintPtr& Hint) = 0;
    virtual void SetMsgForm(const ICustomMessagePtr& Msg) = 0;
    // The host's outer scaled layout.
    virtual void SetFatherLayout(QWidget* Layout) = 0;
    // Creates the module's screen as a child of Parent.
    virtual void CreateFrame(QWidget* Parent) = 0;
    // Removes and destroys the module's screen.
    virtual void DeleteFrame() = 0;
    // One server reply or local command, as text.
    virtual void ReceiveMsg(const QString& msg) = 0;
};
