#pragma once
// Fakes of the main window's faces, for tests that run the host's parts without it: the
// window as the dispatcher sees it, as the module host sees it, the module shown as the
// dispatcher sees it (a login module that keeps the login reply), and the account
// dialogs. Each records what it was asked. Tests linking the host's library only.

#include "HostView.h"
#include "LoginInfo.h"
#include "ModuleHost.h"
#include "ModuleTable.h"
#include "ServerMessage.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

// The window's user block and menu, as the dispatcher drives them.
class TFakeHostView : public IHostView
{
public:
    quintptr MainWindowHandle() const override { return 4711; }
    void ShowVersion(const QString& Text) override { Version = Text; }
    void SetSchoolRoomVisible(bool Visible) override { SchoolRoom = Visible; }
    bool UserCardShown() const override { return !Card.Name.isEmpty(); }
    void ShowUserCard(const TUserCardTexts& Texts) override { Card = Texts; }
    void ShowAvatarFile(const QString& File) override { Avatar = File; }
    void ShowDefaultAvatar(bool Teacher) override { Avatar = Teacher ? "default-teacher" : "default-student"; }
    bool AvatarChangeOpen() const override { return false; }
    bool ProfilePanelOpen() const override { return false; }
    void StartMenuArrival() override { ++MenuArrivals; }
    void ReturnToLogin() override { ++BackToLogin; }

    QString Version;
    bool SchoolRoom = false;
    TUserCardTexts Card;
    QString Avatar;
    int MenuArrivals = 0;
    int BackToLogin = 0;
};

// The window's areas and menu, as the module host drives them; the top menu's keys are
// the module table's.
class TFakeModuleHostView : public IModuleHostView
{
public:
    TFakeModuleHostView()
    {
        Login.setObjectName(QStringLiteral("LoginPanel"));
        Login.resize(900, 560);
        Content.setObjectName(QStringLiteral("ContentImage"));
        Layout.setObjectName(QStringLiteral("MainLayout"));
    }
    QWidget* LoginPanel() override { return &Login; }
    QWidget* ContentArea() override { return &Content; }
    QWidget* MainLayout() override { return &Layout; }
    void PrepareContentArea() override {}
    void ClearContentPicture() override {}
    QString MenuItemKey(int Index) const override
    {
        const TModuleRow* row = TopMenuRow(Index);
        return row ? QString::fromLatin1(row->Key) : QString();
    }
    void CheckMenuItem(const QString& Key) override { Calls << "check " + Key; }
    void UncheckMenuItem(int Index) override { Calls << QStringLiteral("uncheck %1").arg(Index); }
    void UncheckAllMenuItems() override { Calls << "uncheck all"; }
    void SetAccountSettingsShown(bool Shown) override { Calls << QStringLiteral("account settings %1").arg(Shown); }
    void HidePanels() override {}
    void HideAccountDialog() override {}
    bool CoverOwnedByDialog() const override { return CoverTag13; }
    void ShowCover() override { Calls << "cover shown"; }
    void HideCover() override { Calls << "cover hidden"; }
    void ShowUnread(int Count) override { Calls << QStringLiteral("unread %1").arg(Count); }
    void RepaintSoon() override { Calls << "repaint"; }
    void CloseMainWindow() override { Calls << "close"; }

    QWidget Login, Content, Layout;
    bool CoverTag13 = false;
    QStringList Calls;
};

// The module shown, as the dispatcher sees it: a login module that stores a successful
// login reply in the login record, and keeps every text it is handed.
class TFakeLoginGate : public IModuleGate
{
public:
    explicit TFakeLoginGate(ILoginInfoPtr LoginInfos) : Login(std::move(LoginInfos)) {}
    bool HasModule() const override { return true; }
    QString ModuleKey() const override { return Key; }
    void DeliverToModule(const QString& Text) override
    {
        Received << Text;
        QJsonObject o;
        if (!ReadServerMessage(Text, &o))
            return;
        Codes << o.value(QStringLiteral("apiCode")).toInt();
        if (o.value(QStringLiteral("apiCode")).toInt() == 6 && o.value(QStringLiteral("errorCode")).toInt() == 0)
            FillLoginInfo(*Login, o, Student);
    }
    void GiveUserInfos() override { ++UserInfosGiven; }

    ILoginInfoPtr Login;
    QString Key = QStringLiteral("Login");
    bool Student = true;
    QStringList Received;
    QList<int> Codes;
    int UserInfosGiven = 0;
};

// The account dialogs' side of the host-handled replies.
class TFakeAccountDialogs : public IAccountDialogs
{
public:
    void ProfileSaveFailed() override { Calls << "ProfileSaveFailed"; }
    void OwnRecordArrived(int Code, const QJsonObject&) override { Calls << QStringLiteral("OwnRecord %1").arg(Code); }
    void PhoneReply(int Code, const QJsonObject&) override { Calls << QStringLiteral("Phone %1").arg(Code); }
    void AvatarUploadAddress(const QJsonObject&, const QString&) override { Calls << "Upload"; }
    void PasswordChanged() override { Calls << "PasswordChanged"; }
    void SaveProfileAgain() override { Calls << "SaveAgain"; }
    void RequestLost(int Code) override { Calls << QStringLiteral("Lost %1").arg(Code); }
    QStringList Calls;
};
