#pragma once
// The login screen: user name, password, the role (student or teacher), "记住密码" and
// "登录"; the remembered login in Login.cfg; the login request and every branch of its
// reply; and the password-reset panel with its phone code, countdown and new password.
//
// Nothing goes to the server by itself: a click sets the one pending action (a login or
// a reset code), and the host's "Server Connected" carries it out once. A failed
// connect, a lost request (99999) or a refused connect (88888) give the form back.
// Main thread only.

#include "FrameModule.h"

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QRadioButton;
class QTimer;
class QVariantAnimation;
class TFrameClicks;
class TJsonText;
class TResetPasswordFrame;

class TLoginFrame : public QWidget
{
    Q_OBJECT
public:
    // What the next "Server Connected" is for.
    enum class TPendingAction { None, Login, ResetCode };

    explicit TLoginFrame(QWidget* Parent);
    ~TLoginFrame() override;

    // The host's services, from the module (FrameModule.h): the skin archive loads the
    // screen's pictures and the remembered login; the login record takes the focus to
    // the user name.
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    // The remembered login's file (Login.cfg beside the program).
    void SetInfosFile(const QString& File) { infosfile = File; }
    void SetCanClose(bool Value) { FCanClose = Value; }
    bool GetCanClose() const { return FCanClose; }

    void LoadUI();
    void LoadInfo();
    void SaveInfo();
    void SendLoginInfo();
    void ConfirmClick();
    // Every text from the host: its notices and the server's replies.
    void GetMsg(const QString& Msg);

    // The reset panel.
    void ShowResetPanel();
    void UpdateResetPanelUI();
    void CloseResetPanel();
    TResetPasswordFrame* ResetPanel() const { return ResetPasswordPanel; }

    bool ServerConnected() const { return SvrConnected; }
    TPendingAction PendingAction() const { return FPending; }
    int TimeCount() const { return FTimeCount; }
    // The login request built last.
    QString MsgInfo() const { return FMsgInfo; }

private:
    // Replies, one handler each.
    void LoginReply(const QJsonObject& Reply);      // 6: who logged in, or why not
    void ResetCodeReply(const QJsonObject& Reply);  // 302: the code was sent to the phone
    void CodeCheckReply(const QJsonObject& Reply);  // 304: the code was right
    void NewPasswordReply(const QJsonObject& Reply); // 1196: the new password is set
    void ConnectLost(bool ShowText);                // 88888 and 99999
    void ServerCantConnected();
    void ServerConnectedNotice();

    void Release();
    void SetConfirmTag(int Tag);
    void ShowText(const QString& Text);
    void Send(const QString& Request);
    TJsonText ResetRequest(int ApiCode) const;

    void UserNameKeyUp();
    void UserNameReturn();
    void PasswordReturn();
    void RoleChanged();
    void AnimateRole(QVariantAnimation* Ani, bool Checked);
    // How far a role picture has turned from grey (0) to colour (1).
    void SetRoleLevel(QLabel* Rect, double Level);
    void ErrorAniFinish();
    void ResetPasswordLabelClick();
    void ResetPasswordLabelColor2Finish();
    void HideResetPanel();
    // The role pictures are drawn again at the size the screen's scale gives them.
    void resizeEvent(QResizeEvent* Event) override;

    void UpdateTimeCount();
    void BindTimerTimer();
    void GetPhoneIdentifyCode();
    void ClickNext();
    void ConfirmNewPasswordClick();
    void QueryIdentifyCode();
    void QueryIdentifyCorrect();
    void QueryNewPassword();

    QWidget* FormLayout;
    QLabel* TitleLabel;
    QLabel* StudentRect;
    QLabel* TeacherRect;
    QRadioButton* ForStudent;
    QRadioButton* ForTeacher;
    QLineEdit* UserName;
    QLineEdit* Password;
    QCheckBox* Remember;
    QPushButton* ConfirmLogin;
    QLabel* ResetPasswordLabel;
    QLabel* ErrTips;
    QWidget* ResetCover;
    QPropertyAnimation* ErrorAni;
    QPropertyAnimation* LoginFrameAni;
    QGraphicsOpacityEffect* FOpacity;
    QVariantAnimation* StudentRectAni;
    QVariantAnimation* TeacherRectAni;
    QVariantAnimation* ResetPasswordLabelColor2;
    QTimer* BindTimer;
    TFrameClicks* FClicks;
    QPixmap FStudentGray, FStudentColour, FTeacherGray, FTeacherColour;
    QPoint FFormHome;
    double FStudentLevel = 0, FTeacherLevel = 0;

    QString SvrAddress;
    int SvrPort = 9001;
    QString infosfile;
    QString FSettingsPassword;
    QString FMsgInfo;
    int FTimeCount = 0;
    TFrameServices FServices;
    // The user whose login Login.cfg holds (their keyring entry goes when another logs in).
    QString FRememberedUser;
    bool SvrConnected = false;
    bool FCanClose = true;
    TPendingAction FPending = TPendingAction::None;
    // A request of this form is on its way (a lost one is told to the user).
    bool FRequestOut = false;
    TResetPasswordFrame* ResetPasswordPanel = nullptr;
};
