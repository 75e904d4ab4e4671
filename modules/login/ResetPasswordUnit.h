#pragma once
// The password-reset panel of the login screen: the phone step (user name, bound phone,
// code, "获取验证码", "下一步") and the password step (new password twice, "确定").
// The panel only gathers input and enables its buttons; the login frame talks to the
// server and drives the steps through the four callbacks.

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TResetPasswordFrame : public QWidget
{
    Q_OBJECT
public:
    using TClick = std::function<void()>;

    explicit TResetPasswordFrame(QWidget* Parent);
    // Its size at the login screen's design size; the login screen places it.
    static QSize DesignSize() { return {410, 310}; }

    void SetClickClose(TClick Proc) { FClickClose = std::move(Proc); }
    void SetGetIdentifyCode(TClick Proc) { FGetIdentifyCode = std::move(Proc); }
    void SetNextClick(TClick Proc) { FNextClick = std::move(Proc); }
    void SetConfirmNewClick(TClick Proc) { FConfirmNewClick = std::move(Proc); }

    QString GetCellphone() const;
    QString GetPhoneCode() const;
    QString GetNewPassword() const;
    QString GetNewAgain() const;
    // "确定" works exactly when both password fields hold something.
    void CheckNewPassword();

    // Back to the phone step with every field empty (the user name stays).
    void ClearSteps();
    // The password step instead of the phone step.
    void ShowPasswordStep();
    // Buttons given back after a lost request: each works again if its fields allow.
    void ReleaseButtons(bool CountdownRunning);

    QLabel* TopLabel;
    QPushButton* CloseButton;
    QLineEdit* UserNameEdit;
    QLineEdit* BindPhoneEdit;
    QLineEdit* IdentifyCodeEdit;
    QPushButton* GetIdentifyCodeButton;
    QPushButton* StepButton;
    QLineEdit* NewPasswordEdit;
    QLineEdit* NewAgainEdit;
    QPushButton* ConfirmNewButton;

private:
    void BindPhoneEditKeyUp();
    void IdentifyCodeEditKeyUp();
    void NewPasswordEditKeyUp();
    void NewAgainEditKeyUp();
    void GetIdentifyCodeButtonClick();
    void StepButtonMouseUp();
    void ConfirmNewButtonMouseUp();
    void CloseButtonMouseUp();

    QWidget* PhoneLayout;
    QWidget* PasswordLayout;
    TClick FClickClose, FGetIdentifyCode, FNextClick, FConfirmNewClick;
};
