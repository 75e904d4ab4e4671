#pragma once
// A module's screen on its own, offscreen, as the host drives it: the module class over
// the frame (base's TFrameModule) in a shown parent of the frame's size, the host's
// services injected in the host's order (the skin from the skin/ source folder, fakes of
// the message, hint and sound services, no grade engine), every request and local
// command recorded, replies handed in as text, and a program folder of the test's own.
// A module's kit derives from it and adds what its screen needs; the user record, which
// starts most screens, is handed over by GiveUser.

#include "AppPath.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

template <class TFrame, class TMessages = TFakeMessages>
class TModuleKit
{
public:
    // ClassName becomes the frame's objectName, as the module class names it.
    TModuleKit(const char* ClassName, qint64 Uid, int UserType) : Module(ClassName)
    {
        TAppPath::SetProgramFolder(FProgram.path());
        Parent.resize(TFrame::FrameWidth, TFrame::FrameHeight);
        SetFillsChildren(&Parent);
        Login->SetUID(Uid);
        Login->SetUserType(UserType);
        Module.SetClientType(1);
        Module.CreateFrame(&Parent);
        Module.SetDoJob([this](const QString& T) { Jobs << T; });
        Module.SetFatherLayout(&Parent);
        Module.SetSendMsg([this](const QString& T) { Sent << T; });
        Module.SetSoundEngine(Sound);
        Module.SetGradeEngine(nullptr);
        Module.SetArchivePackage(Skin);
        Module.SetHintForm(Hint);
        Module.SetMsgForm(Messages);
        Module.SetLoginInfos(Login);
        Parent.show();
    }
    ~TModuleKit()
    {
        Module.DeleteFrame();
        TAppPath::SetProgramFolder(QString());
    }
    TModuleKit(const TModuleKit&) = delete;
    TModuleKit& operator=(const TModuleKit&) = delete;

    TFrame* Frame() const { return Module.Frame(); }
    template <class T = QWidget> T* Find(const QString& Name) const { return Parent.findChild<T*>(Name); }

    // The user record: the screen starts.
    void GiveUser() { Module.SetUserInfos(User); }
    // A text as the host hands it over (a notice of the host, a raw frame).
    void ReplyText(const QString& Text) { Module.ReceiveMsg(Text); }
    void Reply(const QJsonObject& Reply) { Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact))); }
    // A reply of Code with Members; "errorCode" 0 unless Members say otherwise.
    void Reply(int Code, QJsonObject Members = {})
    {
        Members.insert("apiCode", Code);
        if (!Members.contains("errorCode"))
            Members.insert("errorCode", 0);
        Reply(Members);
    }
    void Items(int Code, const QJsonArray& Items, QJsonObject Members = {})
    {
        Members.insert("items", Items);
        Reply(Code, Members);
    }

    // The requests sent with this code, as objects, oldest first.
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
    int SentCount(int Code) const { return SentWith(Code).size(); }
    QList<int> SentCodes() const
    {
        QList<int> Out;
        for (const QString& T : Sent)
            Out << QJsonDocument::fromJson(T.toUtf8()).object().value("apiCode").toInt();
        return Out;
    }
    QJsonObject Last() const { return Sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(Sent.last().toUtf8()).object(); }
    QStringList JobsWith(const QString& Part) const { return Jobs.filter(Part); }

    // A file of the program folder.
    QString Path(const QString& Relative) const { return TAppPath::ProgramPath(Relative); }
    // A picture file of the program folder (its folders made).
    void PutPicture(const QString& Relative, const QColor& Color = QColor(0x55, 0x22, 0x99), QSize Size = {64, 64}) const
    {
        const QString File = Path(Relative);
        QDir().mkpath(QFileInfo(File).path());
        QImage Picture(Size, QImage::Format_RGB32);
        Picture.fill(Color);
        Picture.save(File, "PNG");
    }
    // The screen as it looks, for the eye (build/artefacts/screens).
    void Shot(const QString& Name)
    {
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        Parent.grab().save(QStringLiteral(SHOTS_DIR "/") + Name + QStringLiteral(".png"));
    }

    QWidget Parent;
    TFrameModule<TFrame> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TMessages> Messages = std::make_shared<TMessages>();
    std::shared_ptr<TFakeHint> Hint = std::make_shared<TFakeHint>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    std::shared_ptr<TSkinFolderArchive> Skin = std::make_shared<TSkinFolderArchive>();
    QStringList Sent, Jobs;

private:
    QTemporaryDir FProgram;
};
