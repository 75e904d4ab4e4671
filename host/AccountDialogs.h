#pragma once
// The account dialogs inside the main window's content area, opened from the settings
// menu: the profile ("基本信息", with the avatar change and the phone binding) and the
// password change ("修改密码"). Their requests are the host's own and go out through the
// dispatcher, which hands their replies back here (IAccountDialogs).
//
// The main window creates one TAccountDialogs over its content area (it follows the
// area's size and stays hidden until a dialog opens), calls OpenProfile/OpenPassword
// from its settings menu and CloseDialogs when a module is switched, and answers the
// dispatcher's ProfilePanelOpen/AvatarChangeOpen (IHostView) with the methods of the same
// names here.
// Main thread only.

#include "BaseMessage.h"
#include "CommonInterface.h"
#include "HostView.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TChangePortraitFrame;
class THostDispatcher;

// What the account dialogs need of the main window.
class IAccountDialogsHost
{
public:
    virtual ~IAccountDialogsHost() = default;
    // The dialogs open from the settings menu, which then goes away.
    virtual void HideSettingsMenu() = 0;
    // The picture the window shows as the user's avatar: the cached file, or the role's
    // default picture from the skin when there is none.
    virtual QPixmap CurrentAvatar() const = 0;
    // Covers the whole window with its darkened picture for the phone binding and marks
    // the cover as a host dialog's (tag 13), so module announcements leave it alone.
    // Returns the cover, on which the phone dialog is laid; null when there is none.
    virtual QWidget* TakeCover() = 0;
    // Hides the cover and clears its tag.
    virtual void ReleaseCover() = 0;
    // The host's job channel: the upload window announces "show module"/"close module".
    virtual void DoFormJob(const QString& Command) = 0;
};

// The own record as the record replies 2018/2026 give it. The password a reply may
// carry is not kept.
struct TSelfInfo
{
    qint64 AreaID = 0;
    qint64 TeacherID = 0;
    qint64 SchoolID = 0;
    qint64 StudentID = 0;
    QString Teacher;
    QString Account;
    QString Address;
    QString Avatar;
    QString Cellphone;
    QString EMail;
    QString Gender; // "男", "女", or empty when the record has no gender
    int GenderCode = 0; // the record's own value (1 man, 2 woman, 0 unset)
    QString LoginNo;
    QString NickName;
    QString Telephone;
    QString TrueName;
    QString signature;
    int Source = 0;
    int Status = 0;
};

class TAccountDialogs : public QWidget, public IAccountDialogs
{
    Q_OBJECT
public:
    // What the 20 ms timer does when it fires.
    enum TEditInfoCloseType { ectClose, ectConfirm, ectPortrait, ectBind };
    // Chooses a picture file; empty when the user cancelled.
    using TPicturePicker = std::function<QString()>;

    TAccountDialogs(THostDispatcher* Dispatcher, ILoginInfoPtr LoginInfos, IUserInfoPtr UserInfos,
                    ICustomMessagePtr Msg, IAccountDialogsHost* Host, QWidget* ContentArea);
    ~TAccountDialogs() override;

    // The settings menu's rows.
    void BaseInfoRectMouseUp(); // the profile
    void PasswordRectMouseUp(); // the password change
    void OpenProfile() { BaseInfoRectMouseUp(); }
    void OpenPassword() { PasswordRectMouseUp(); }
    // A module switch: every dialog closes, a running phone binding ends.
    void CloseDialogs();

    // Some dialog is shown (EditUserInfoBackground).
    bool DialogOpen() const;
    // For the dispatcher: a 1078 belongs to an avatar change (the profile is shown, or
    // its avatar change is under way though the dialog was closed meanwhile).
    bool ProfilePanelOpen() const;
    // For the dispatcher: the avatar download after a user card belongs to an avatar
    // change, which the dialog finishes (SaveProfileAgain).
    bool AvatarChangeOpen() const;

    const TSelfInfo& UserSelfInfos() const { return FSelf; }
    int IdentifyCodeCount() const { return FIdentifyCodeCount; }

    // The file picker ("选择头像图片"); tests give their own.
    void SetPicturePicker(TPicturePicker Picker) { FPicker = std::move(Picker); }
    // One step of the phone-code countdown (1000 ms); tests shorten it.
    void SetCountdownStepMs(int Ms);

    // IAccountDialogs (replies the dispatcher hands over)
    void ProfileSaveFailed() override;
    void OwnRecordArrived(int ReplyCode, const QJsonObject& Reply) override;
    void PhoneReply(int ReplyCode, const QJsonObject& Reply) override;
    void AvatarUploadAddress(const QJsonObject& Reply, const QString& Text) override;
    void PasswordChanged() override;
    void SaveProfileAgain() override;
    void RequestLost(int RequestCode) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void BuildProfile();
    void BuildPassword();
    void BuildBindPhone();
    void ApplyFonts();
    void LayoutProfileRows();
    void CenterPanels();
    void ShowPanel(QWidget* Panel);
    void AskOwnRecord();
    void SendRequest(int ApiCode, const QJsonObject& Keys);

    // Profile
    void FillProfile();
    void SaveProfile();
    void ShowPortrait(const QPixmap& Picture);
    void SetGenderChecks(const QString& Gender);
    void NickNameEditKeyUp();
    void ConfirmInfosMouseUp();
    void RestoreInfosMouseUp();
    void CloseUserInfoMouseUp();
    void EditInfosTimerTimer();
    void LimitSignature();

    // Avatar
    void SelectImageMouseUp();
    void ChooseAvatar();
    void AvatarCropped();
    void AvatarCropCancelled();
    void UploadAvatar(const QJsonObject& Reply, const QString& Text);
    void FreeCropFrame();
    void SetProfileDimmed(bool Dimmed);

    // Phone binding
    void EditPhoneButtonMouseUp();
    void EditBindPhoneKeyUp();
    void GetIdentifyCodeButtonMouseUp();
    void IdentifyCodeEditKeyUp();
    void ConfirmBindButtonMouseUp();
    void CloseBindPhoneButtonMouseUp();
    void BindTimerTimer();
    void ShowPhoneBound(bool Bound);
    void EndCountdown();
    void HideBindPhone();
    void HandLinkBack();

    // Password
    void CheckPasswordFields();
    void ConfirmChangePwdMouseUp();
    void CloseChangePwdMouseUp();

    THostDispatcher* FDispatcher;
    ILoginInfoPtr FLoginInfos;
    IUserInfoPtr FUserInfos;
    ICustomMessagePtr FMsg;
    IAccountDialogsHost* FHost;
    TPicturePicker FPicker;

    TSelfInfo FSelf;
    TEditInfoCloseType UserInfoCloseType = ectClose;
    int FIdentifyCodeCount = 120;
    bool FRecordArrived = false;  // the record of this opening has come
    bool FGenderPicked = false;   // the user chose a gender since the last fill
    bool FAvatarChanging = false; // an avatar change runs from the upload to the refresh
    bool FBindPending = false;    // a 297 waits for its reply
    bool FPwdPending = false;     // a password change waits for its reply
    bool FSettingSignature = false;

    // Profile
    QWidget* UserInfoRect = nullptr;
    QLabel* UserInfoTitle = nullptr;
    QWidget* UserInfoContent = nullptr;
    QPushButton* CloseUserInfo = nullptr;
    QLabel* MyPortrait = nullptr;
    QPushButton* SelectImage = nullptr;
    QLabel* AccountLabel = nullptr;
    QLabel* AccountValueLabel = nullptr;
    QLabel* TrueNameLabel = nullptr;
    QLabel* TrueNameValueLabel = nullptr;
    QLabel* SchoolLabel = nullptr;
    QLabel* SchoolValueLabel = nullptr;
    QLabel* ClassLabel = nullptr;
    QLabel* ClassValueLabel = nullptr;
    QLabel* TeacherLabel = nullptr;
    QLabel* TeacherValueLabel = nullptr;
    QLabel* NickNameLabel = nullptr;
    QLineEdit* NickNameEdit = nullptr;
    QLabel* GenderLabel = nullptr;
    QRadioButton* ManRadioButton = nullptr;
    QRadioButton* WomanRadioButton = nullptr;
    QButtonGroup* GenderGroup = nullptr;
    QLabel* PhoneLabel = nullptr;
    QLineEdit* PhoneEdit = nullptr;
    QPushButton* EditPhoneButton = nullptr;
    QLabel* EditPhoneNote = nullptr;
    QLabel* BindPhoneNote = nullptr; // under the number while it is too short for a code
    QLabel* SignatureLabel = nullptr;
    QPlainTextEdit* SignatureMemo = nullptr;
    QLabel* SignatureHint = nullptr;
    QPushButton* ConfirmInfos = nullptr;
    QPushButton* RestoreInfos = nullptr;
    QWidget* UserInfoDisable = nullptr;
    TChangePortraitFrame* EditPortrait = nullptr;

    // Password
    QWidget* ChangePwdRect = nullptr;
    QLabel* ChangePwdTitle = nullptr;
    QPushButton* CloseChangePwd = nullptr;
    QLabel* OldPwdLabel = nullptr;
    QLineEdit* OldPwdEdit = nullptr;
    QLabel* NewPwdLabel = nullptr;
    QLineEdit* NewPwdEdit = nullptr;
    QLabel* NewPwdAgainLabel = nullptr;
    QLineEdit* NewPwdAgainEdit = nullptr;
    QLabel* PwdNoteLabel = nullptr;
    QPushButton* ConfirmChangePwd = nullptr;

    // Phone binding
    QPointer<QWidget> BindPhoneRect; // may lie on the window's cover, which may go first
    QLabel* BindPhoneLabel = nullptr;
    QPushButton* CloseBindPhoneButton = nullptr;
    QLineEdit* EditBindPhone = nullptr;
    QLineEdit* IdentifyCodeEdit = nullptr;
    QPushButton* GetIdentifyCodeButton = nullptr;
    QPushButton* ConfirmBindButton = nullptr;
    QPointer<QWidget> FCover; // the cover the phone dialog lies on while shown

    QTimer* EditInfosTimer = nullptr;
    QTimer* BindTimer = nullptr;
};
