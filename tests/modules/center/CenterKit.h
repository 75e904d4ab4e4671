#pragma once
// The personal centre on its own, offscreen, as the host drives it: the module class over
// the page (base's TFrameModule), the host's services injected in the host's order (the
// skin from the skin/ source folder), every request and local command recorded, replies
// handed in as text, fakes of the message and hint services and the sound engine, a
// fixed clock. Quiet downloads are the test's: each writes a small PNG or fails.

#include "AppPath.h"
#include "CenterUnit.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"
#include "SoundEngine.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

class TCenterTestMessages : public ICustomMessage
{
public:
    int MessageDialog(const QString& Msg, TMsgDlgButtons) override
    {
        Shown << Msg;
        return mrYes;
    }
    void SetConfirmButtonText(const QString&) override {}
    void SetCancelButtonText(const QString&) override {}
    void SetDoSomething(const TGetStrProc&) override {}
    void SetMsgButtonText(const QString&) override {}
    void SetMsgTitle(const QString&) override {}
    void SetMsgDescription(const QString&) override {}
    QString GetConfirmButtonText() const override { return {}; }
    QString GetCancelButtonText() const override { return {}; }
    QString GetMsgButtonText() const override { return {}; }
    QString GetMsgTitle() const override { return {}; }
    QString GetMsgDescription() const override { return {}; }
    void ShowMessage(const QString& Msg) override { Shown << Msg; }
    QStringList Shown;
};

class TCenterTestHint : public ICustomHint
{
public:
    void ShowHint(QLabel*) override {}
    void ShowHint(QCheckBox*) override {}
    void ShowHint(const QString&, int) override {}
    void Hide() override {}
};

class TCenterTestSound : public ISoundEngine
{
public:
    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent& P) override { StopProc = P; }
    void SetisSelectCancelButton(bool) override {}
    bool GetisRecording() override { return false; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return false; }
    bool GetMicrophoneInit() override { return false; }
    ICustomMessagePtr GetMyMsg() override { return nullptr; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return -1; }
    TNotifyEvent GetSndStopProc() override { return StopProc; }
    double SoundLength(QString) override { return -1; }
    double SoundLength(QBuffer*) override { return -1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    void PlaySound(QString F, bool) override { Calls << QStringLiteral("play ") + F; }
    void PlaySound(QString, bool, bool) override {}
    void PlaySound(QString, int) override {}
    void PlaySound(QString, int, int) override {}
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString F) override { Calls << QStringLiteral("stop ") + F; }
    void StopSound() override {}
    void StartRecord(QString) override {}
    void StartRecord(QString, bool) override {}
    void StopRecord() override {}

    TNotifyEvent StopProc;
    QStringList Calls;
};

class TCenterKit
{
public:
    explicit TCenterKit(int UserType = 1)
    {
        TAppPath::SetProgramFolder(FProgram.path());
        Parent.resize(TCenterFrame::FrameWidth, TCenterFrame::FrameHeight);
        SetFillsChildren(&Parent);
        Login->SetUID(UserType == 2 ? 20001 : 30001);
        Login->SetUserType(UserType);
        User->SetClassesId(UserType == 2 ? 0 : 2001);
        User->SetClassesName(UserType == 2 ? QString() : QStringLiteral("八年级(2)班"));
        User->SetTotalPoint(920);
        User->SetTotalMoney(150);
        User->SetgoldMedalCount(3);
        User->SetsilverMedalCount(2);
        User->SetbronzeMedalCount(1);
        User->SetGoldCup(1);
        User->SetSilverCup(1);
        User->SetStudyDuration(5400);
        User->SetLastGold(1);
        User->SetLastCups(1);
        User->SetLastCoins(30);
        Module.CreateFrame(&Parent);
        Frame()->SetClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); });
        Frame()->SetDownloader([this](const QString& Url, const QString& File) {
            Downloads << Url;
            if (!DownloadWorks)
                return false;
            QImage Picture(64, 64, QImage::Format_RGB32);
            Picture.fill(QColor(0x22, 0x99, 0x55));
            return Picture.save(File, "PNG");
        });
        Module.SetDoJob([this](const QString& T) { Jobs << T; });
        Module.SetFatherLayout(&Parent);
        Module.SetSendMsg([this](const QString& T) { Sent << T; });
        Module.SetSoundEngine(Sound);
        Module.SetArchivePackage(Skin);
        Module.SetHintForm(Hint);
        Module.SetMsgForm(Messages);
        Module.SetLoginInfos(Login);
        Parent.show();
    }
    ~TCenterKit()
    {
        Module.DeleteFrame();
        TAppPath::SetProgramFolder(QString());
    }

    TCenterFrame* Frame() const { return Module.Frame(); }
    template <class T = QWidget> T* Find(const QString& Name) const { return Parent.findChild<T*>(Name); }
    void GiveUser() { Module.SetUserInfos(User); }
    void Reply(int Code, QJsonObject Members = {})
    {
        Members.insert("apiCode", Code);
        if (!Members.contains("errorCode"))
            Members.insert("errorCode", 0);
        Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(Members).toJson(QJsonDocument::Compact)));
    }
    void Items(int Code, const QJsonArray& Items, QJsonObject Members = {})
    {
        Members.insert("items", Items);
        Reply(Code, Members);
    }
    QList<QJsonObject> SentWith(int Code) const
    {
        QList<QJsonObject> Out;
        for (const QString& T : Sent) {
            const QJsonObject O = QJsonDocument::fromJson(T.toUtf8()).object();
            if (O.value("apiCode").toInt() == Code)
                Out << O;
        }
        return Out;
    }
    QString Path(const QString& Relative) const { return TAppPath::ProgramPath(Relative); }
    void PutPicture(const QString& Relative)
    {
        const QString File = Path(Relative);
        QDir().mkpath(QFileInfo(File).path());
        QImage Picture(64, 64, QImage::Format_RGB32);
        Picture.fill(QColor(0xE0, 0x90, 0x40));
        Picture.save(File, "PNG");
    }
    // The page as it looks, for the eye (build/artefacts/screens).
    void Shot(const QString& Name)
    {
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        Parent.grab().save(QStringLiteral(SHOTS_DIR "/") + Name + QStringLiteral(".png"));
    }

    QWidget Parent;
    TFrameModule<TCenterFrame> Module{"TCenterMod"};
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TCenterTestMessages> Messages = std::make_shared<TCenterTestMessages>();
    std::shared_ptr<TCenterTestHint> Hint = std::make_shared<TCenterTestHint>();
    std::shared_ptr<TCenterTestSound> Sound = std::make_shared<TCenterTestSound>();
    std::shared_ptr<TSkinFolderArchive> Skin = std::make_shared<TSkinFolderArchive>();
    QStringList Sent, Jobs, Downloads;
    bool DownloadWorks = true;

private:
    QTemporaryDir FProgram;
};
