#pragma once
// The module class over one screen. TFrameModule<TFrame> implements IFundora for a
// frame (a QWidget), so that a module's Mod.cpp is its class and its registration:
//
//   class TLoginMod final : public TFrameModule<TLoginFrame>
//   {
//   public:
//       TLoginMod() : TFrameModule("TLoginMod") {}
//   };
//   VOCENDO_REGISTER_MODULE(TLoginMod)
//
// It keeps every service the host gives, in whatever order, and hands them all to the
// frame when the frame is made and again, naming the one that changed, whenever the
// host sets one while the frame exists. What TFrame offers it:
//
//   explicit TFrame(QWidget* Parent);
//   void SetServices(const TFrameServices& Services, TFrameService Changed);
//   void GetMsg(const QString& Msg);  // a server reply or a notice of the host
//   bool GetCanClose() const;         // whether the module may be left now
//
// A frame laid out at a design size (SetDesignFrame) fills a panel that fills its
// children, scaled with it; in any other parent it keeps its size and is centred.
// Header only: each module library builds it in, needing nothing from Fundora for it
// beyond the interfaces and layout functions Fundora exports.

#include "BaseUnit.h"
#include "ScaledLayout.h"

#include <QPointer>
#include <QWidget>

// The service a call of SetServices is about: All when the frame has just been made.
enum class TFrameService
{
    All,
    Archive,
    DoJob,
    SendMsg,
    SoundEngine,
    GradeEngine,
    LoginInfos,
    UserInfos,
    ClientType,
    Hint,
    Msg,
    FatherLayout,
};

// Everything the host gives a module, as the frame sees it.
struct TFrameServices
{
    IArchivePtr Archive;
    // The module's channels to the host: never empty; what is sent while the host has
    // given no channel is dropped.
    TGetStrProc DoJob = [](const QString&) {};
    TGetStrProc SendMsg = [](const QString&) {};
    ISoundEnginePtr SoundEngine;
    IAudioEnginePtr GradeEngine; // none before login
    ILoginInfoPtr LoginInfos;
    IUserInfoPtr UserInfos; // once the user's true name is known; set again when it changes
    int ClientType = 1;
    ICustomHintPtr Hint;
    ICustomMessagePtr Msg;
    QPointer<QWidget> FatherLayout;
};

template <class TFrame>
class TFrameModule : public IFundora
{
public:
    // FrameName becomes the frame's objectName (tests find the screen by it).
    explicit TFrameModule(const char* FrameName = "") : FFrameName(QString::fromLatin1(FrameName))
    {
        FServices.DoJob = [this](const QString& Text) { DoJob(Text); };
        FServices.SendMsg = [this](const QString& Text) { SendMsg(Text); };
    }
    ~TFrameModule() override { DeleteFrame(); }
    // The channels handed out hold this object.
    TFrameModule(const TFrameModule&) = delete;
    TFrameModule& operator=(const TFrameModule&) = delete;

    bool GetCanClose() override { return FFrame ? FFrame->GetCanClose() : true; }
    void SetArchivePackage(const IArchivePtr& Archive) override
    {
        FServices.Archive = Archive;
        Hand(TFrameService::Archive);
    }
    void SetDoJob(const TGetStrProc& Proc) override
    {
        FDoJob = Proc;
        Hand(TFrameService::DoJob);
    }
    void SetSendMsg(const TGetStrProc& Proc) override
    {
        FSendMsg = Proc;
        Hand(TFrameService::SendMsg);
    }
    void SetSoundEngine(const ISoundEnginePtr& Engine) override
    {
        FServices.SoundEngine = Engine;
        Hand(TFrameService::SoundEngine);
    }
    void SetGradeEngine(const IAudioEnginePtr& Engine) override
    {
        FServices.GradeEngine = Engine;
        Hand(TFrameService::GradeEngine);
    }
    void SetLoginInfos(const ILoginInfoPtr& Infos) override
    {
        FServices.LoginInfos = Infos;
        Hand(TFrameService::LoginInfos);
    }
    void SetUserInfos(const IUserInfoPtr& Infos) override
    {
        FServices.UserInfos = Infos;
        Hand(TFrameService::UserInfos);
    }
    void SetClientType(int ClientType) override
    {
        FServices.ClientType = ClientType;
        Hand(TFrameService::ClientType);
    }
    void SetHintForm(const ICustomHintPtr& Hint) override
    {
        FServices.Hint = Hint;
        Hand(TFrameService::Hint);
    }
    void SetMsgForm(const ICustomMessagePtr& Msg) override
    {
        FServices.Msg = Msg;
        Hand(TFrameService::Msg);
    }
    void SetFatherLayout(QWidget* Layout) override
    {
        FServices.FatherLayout = Layout;
        Hand(TFrameService::FatherLayout);
    }

    void CreateFrame(QWidget* Parent) override
    {
        DeleteFrame();
        FFrame = new TFrame(Parent);
        if (!FFrameName.isEmpty())
            FFrame->setObjectName(FFrameName);
        if (Parent && FillsChildren(Parent))
            FFrame->setGeometry(Parent->rect());
        else if (Parent)
            FFrame->move((Parent->width() - FFrame->width()) / 2, (Parent->height() - FFrame->height()) / 2);
        FFrame->SetServices(FServices, TFrameService::All);
        // The services may have closed the screen already (a frame may delete itself).
        if (FFrame)
            FFrame->show();
    }
    void DeleteFrame() override
    {
        if (!FFrame)
            return;
        TFrame* frame = FFrame;
        FFrame = nullptr;
        // Out of the host's panel first, so the panel never holds a half-destroyed child.
        frame->setParent(nullptr);
        delete frame;
    }
    void ReceiveMsg(const QString& Msg) override
    {
        if (FFrame)
            FFrame->GetMsg(Msg);
    }

    // The host's channels; nothing happens while the host has given none.
    void DoJob(const QString& Text) { CallStrProc(FDoJob, Text); }
    void SendMsg(const QString& Text) { CallStrProc(FSendMsg, Text); }

    TFrame* Frame() const { return FFrame; }
    const TFrameServices& Services() const { return FServices; }

private:
    void Hand(TFrameService Changed)
    {
        if (FFrame)
            FFrame->SetServices(FServices, Changed);
    }

    QString FFrameName;
    QPointer<TFrame> FFrame;
    TFrameServices FServices;
    TGetStrProc FDoJob;
    TGetStrProc FSendMsg;
};
