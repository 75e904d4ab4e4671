#pragma once
// What the server link's dispatcher needs of the main window, the module host and the
// account dialogs. The main window, the module host and the dialogs implement these;
// tests use fakes.

#include "CommonInterface.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// Texts of the user block in the top bar, worked out from the user card.
struct TUserCardTexts
{
    QString Name;             // "姓名：" + true name
    QString Level;            // the level name
    QString LevelPicture;     // skin entry "png\center\<user level>.png"
    QString Coins;            // six blanks + money + "枚"
    QString RoleLabel;        // "我是课代表" (student) or "教师中心" (teacher)
    QString RolePicture;      // "png\center\VocendoParent.png" or "png\center\VocendoTeacher.png"
    bool Student = true;      // which of the two role paths shows
};

class IHostView
{
public:
    virtual ~IHostView() = default;
    virtual quintptr MainWindowHandle() const = 0;
    // "版本号：" + version number.
    virtual void ShowVersion(const QString& Text) = 0;
    // The "机房" mark, for a school-room login.
    virtual void SetSchoolRoomVisible(bool Visible) = 0;
    // True once the user block shows a name (the first card after login has come).
    virtual bool UserCardShown() const = 0;
    virtual void ShowUserCard(const TUserCardTexts& Texts) = 0;
    virtual void ShowAvatarFile(const QString& File) = 0;
    // The default picture of the role from the skin.
    virtual void ShowDefaultAvatar(bool Teacher) = 0;
    // The avatar-change dialog is open (the download belongs to an avatar change).
    virtual bool AvatarChangeOpen() const = 0;
    // The profile panel is open (a 1078 reply belongs to an avatar change).
    virtual bool ProfilePanelOpen() const = 0;
    // The menu's arrival after login, which ends by opening the home module.
    virtual void StartMenuArrival() = 0;
    // Login could not be completed: back to the login screen.
    virtual void ReturnToLogin() = 0;
};

class IModuleGate
{
public:
    virtual ~IModuleGate() = default;
    virtual bool HasModule() const = 0;
    // Key of the module shown ("Login", "Home", "Study", ...).
    virtual QString ModuleKey() const = 0;
    virtual void DeliverToModule(const QString& Text) = 0;
    // Hands the user record to the module shown (SetUserInfos).
    virtual void GiveUserInfos() = 0;
    // The session ended: the module shown is ended as a switch ends it (asked to leave,
    // its waits ended, what it keeps on a leave kept), and Then runs once it has let go,
    // never from inside one of its waits. Without a module to ask, Then runs at once.
    virtual void LeaveForLogin(std::function<void()> Then)
    {
        if (Then)
            Then();
    }
};

// The account dialogs' side of the host-handled replies.
class IAccountDialogs
{
public:
    virtual ~IAccountDialogs() = default;
    // 18/26 refused, or lost: the dialog's buttons work again.
    virtual void ProfileSaveFailed() = 0;
    // 2018/2026: the own record, to fill the profile dialog.
    virtual void OwnRecordArrived(int ReplyCode, const QJsonObject& Reply) = 0;
    // 296/298 and their loss: the phone binding.
    virtual void PhoneReply(int ReplyCode, const QJsonObject& Reply) = 0;
    // 12: the upload address for the new avatar.
    // Text: the reply as it came (the form posts its fields in that order).
    virtual void AvatarUploadAddress(const QJsonObject& Reply, const QString& Text) = 0;
    // 1078 after a password change.
    virtual void PasswordChanged() = 0;
    // After an avatar change the profile is saved again with the new picture.
    virtual void SaveProfileAgain() = 0;
    // A host request of the dialogs got no answer (99999) or no connection (88888).
    virtual void RequestLost(int RequestCode) = 0;
};
