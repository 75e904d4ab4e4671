// The login module: the module class the host drives, around the login screen.

#include "BaseUnit.h"
#include "ClassRegistry.h"
#include "LoginConfig.h"
#include "LoginUnit.h"

#include <QPointer>

class TLoginMod : public IFundora
{
public:
    ~TLoginMod() override { DeleteFrame(); }

    bool GetCanClose() override { return FLoginFrame ? FLoginFrame->GetCanClose() : true; }
    void SetArchivePackage(const IArchivePtr& Archive) override
    {
        if (FLoginFrame)
            FLoginFrame->SetArchive(Archive);
    }
    void SetDoJob(const TGetStrProc& Proc) override { FDoJob = Proc; }
    void SetSendMsg(const TGetStrProc& Proc) override { FSendMsg = Proc; }
    void SetSoundEngine(const ISoundEnginePtr& Engine) override
    {
        if (FLoginFrame)
            FLoginFrame->SetSoundEngine(Engine);
    }
    void SetGradeEngine(const IAudioEnginePtr& Engine) override
    {
        if (FLoginFrame)
            FLoginFrame->SetGradeEngine(Engine);
    }
    void SetLoginInfos(const ILoginInfoPtr& Infos) override
    {
        if (FLoginFrame)
            FLoginFrame->SetLoginInfos(Infos);
    }
    void SetUserInfos(const IUserInfoPtr&) override {}
    void SetClientType(int ClientType) override
    {
        if (FLoginFrame)
            FLoginFrame->SetClientType(ClientType);
    }
    void SetHintForm(const ICustomHintPtr& Hint) override
    {
        if (FLoginFrame)
            FLoginFrame->SetCustonHint(Hint);
    }
    void SetMsgForm(const ICustomMessagePtr& Msg) override
    {
        if (FLoginFrame)
            FLoginFrame->SetCustomMsg(Msg);
    }
    void SetFatherLayout(QWidget*) override {}

    void CreateFrame(QWidget* Parent) override
    {
        DeleteFrame();
        FLoginFrame = new TLoginFrame(Parent);
        FLoginFrame->setObjectName(QStringLiteral("TLoginMod"));
        if (Parent)
            FLoginFrame->move((Parent->width() - FLoginFrame->width()) / 2, (Parent->height() - FLoginFrame->height()) / 2);
        FLoginFrame->SetDoJobs([this](const QString& Text) { DoJob(Text); });
        FLoginFrame->SetSendInfo([this](const QString& Text) { SendMessage(Text); });
        FLoginFrame->SetInfosFile(LoginConfigFile());
        FLoginFrame->SetCanClose(true);
        FLoginFrame->show();
    }
    void DeleteFrame() override
    {
        if (!FLoginFrame)
            return;
        TLoginFrame* frame = FLoginFrame;
        FLoginFrame = nullptr;
        frame->setParent(nullptr);
        delete frame;
    }
    void ReceiveMsg(const QString& Msg) override
    {
        if (FLoginFrame)
            FLoginFrame->GetMsg(Msg);
    }

    void DoJob(const QString& Text)
    {
        if (FDoJob)
            FDoJob(Text);
    }
    void SendMessage(const QString& Text)
    {
        if (FSendMsg)
            FSendMsg(Text);
    }

private:
    QPointer<TLoginFrame> FLoginFrame;
    TGetStrProc FDoJob;
    TGetStrProc FSendMsg;
};

VOCENDO_REGISTER_MODULE(TLoginMod)
