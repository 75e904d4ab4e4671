#include "ResetPasswordUnit.h"

#include "CommonConst.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const char* const PanelStyle = R"(
TResetPasswordFrame { background: transparent; }
#PanelBody { background: #FFFFFF; border: 1px solid #E2E2E2; border-radius: 10px; }
#TopRect { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFB23F, stop:1 #FF8A12);
           border-top-left-radius: 10px; border-top-right-radius: 10px; }
#TopLabel { color: white; font-size: 17px; font-weight: bold; }
#CloseButton { color: white; background: transparent; border: none; font-size: 22px; }
#CloseButton:hover { color: #FFF1D6; }
#CloseButton:disabled { color: rgba(255, 255, 255, 110); }
QLabel[role="caption"] { color: #555555; font-size: 14px; }
QLineEdit { border: 1px solid #D6D6D6; border-radius: 5px; padding: 0 8px; font-size: 14px; color: #333333;
            background: #FFFFFF; }
QLineEdit:focus { border-color: #FFA417; }
QLineEdit:disabled { background: #F3F3F3; color: #777777; }
QPushButton[role="action"] { background: #FFA417; color: white; border: none; border-radius: 6px; font-size: 16px; }
QPushButton[role="action"]:hover { background: #FF9500; }
QPushButton[role="action"]:disabled { background: #F5D29A; }
#GetIdentifyCodeButton { background: #FFFFFF; color: #FF8A12; border: 1px solid #FFA417; border-radius: 5px;
                         font-size: 14px; }
#GetIdentifyCodeButton:disabled { color: #B5B5B5; border-color: #DDDDDD; }
#ChangePwdNoteLabel { color: #999999; font-size: 12px; }
)";

QLabel* Caption(QWidget* Parent, const QString& Text, int Y)
{
    auto* label = new QLabel(Text, Parent);
    label->setProperty("role", QStringLiteral("caption"));
    label->setGeometry(28, Y, 80, 36);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* Edit(QWidget* Parent, const char* Name, int X, int Y, int W)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setGeometry(X, Y, W, 36);
    return edit;
}

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text, const QRect& Rect)
{
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(QLatin1String(Name));
    button->setGeometry(Rect);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TResetPasswordFrame::TResetPasswordFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ResetPasswordPanel"));
    setFixedSize(410, 310);
    setAttribute(Qt::WA_StyledBackground);
    if (!FontWQYdzStr.isEmpty())
        setFont(QFont(FontWQYdzStr));
    setStyleSheet(QLatin1String(PanelStyle));

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("PanelBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setGeometry(0, 0, 410, 310);

    auto* top = new QWidget(body);
    top->setObjectName(QStringLiteral("TopRect"));
    top->setAttribute(Qt::WA_StyledBackground);
    top->setGeometry(0, 0, 410, 46);
    TopLabel = new QLabel(QStringLiteral("重置密码"), top);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    TopLabel->setGeometry(20, 0, 300, 46);
    CloseButton = Button(top, "CloseButton", QStringLiteral("×"), QRect(364, 4, 38, 38));

    // The phone step.
    PhoneLayout = new QWidget(body);
    PhoneLayout->setObjectName(QStringLiteral("PhoneLayout"));
    PhoneLayout->setGeometry(0, 46, 410, 264);
    Caption(PhoneLayout, QStringLiteral("用户名"), 22);
    UserNameEdit = Edit(PhoneLayout, "UserNameEdit", 118, 22, 262);
    UserNameEdit->setEnabled(false);
    Caption(PhoneLayout, QStringLiteral("手机号"), 72);
    BindPhoneEdit = Edit(PhoneLayout, "BindPhoneEdit", 118, 72, 262);
    BindPhoneEdit->setMaxLength(20);
    BindPhoneEdit->setPlaceholderText(QStringLiteral("账号绑定的手机号"));
    BindPhoneEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), BindPhoneEdit));
    Caption(PhoneLayout, QStringLiteral("验证码"), 122);
    IdentifyCodeEdit = Edit(PhoneLayout, "IdentifyCodeEdit", 118, 122, 142);
    IdentifyCodeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), IdentifyCodeEdit));
    GetIdentifyCodeButton = Button(PhoneLayout, "GetIdentifyCodeButton", QStringLiteral("获取验证码"), QRect(268, 122, 112, 36));
    GetIdentifyCodeButton->setEnabled(false);
    StepButton = Button(PhoneLayout, "StepButton", QStringLiteral("下一步"), QRect(118, 190, 262, 42));
    StepButton->setProperty("role", QStringLiteral("action"));
    StepButton->setEnabled(false);

    // The password step.
    PasswordLayout = new QWidget(body);
    PasswordLayout->setObjectName(QStringLiteral("PasswordLayout"));
    PasswordLayout->setGeometry(0, 46, 410, 264);
    const QRegularExpression passwordChars(QStringLiteral("[A-Za-z0-9]*"));
    Caption(PasswordLayout, QStringLiteral("新密码"), 22);
    NewPasswordEdit = Edit(PasswordLayout, "NewPasswordEdit", 118, 22, 262);
    Caption(PasswordLayout, QStringLiteral("确认密码"), 72);
    NewAgainEdit = Edit(PasswordLayout, "NewAgainEdit", 118, 72, 262);
    for (QLineEdit* e : {NewPasswordEdit, NewAgainEdit}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(16);
        e->setValidator(new QRegularExpressionValidator(passwordChars, e));
    }
    auto* note = new QLabel(QStringLiteral("密码只能使用英文字母、数字或它们的组合"), PasswordLayout);
    note->setObjectName(QStringLiteral("ChangePwdNoteLabel"));
    note->setGeometry(118, 116, 262, 24);
    ConfirmNewButton = Button(PasswordLayout, "ConfirmNewButton", QStringLiteral("确定"), QRect(118, 190, 262, 42));
    ConfirmNewButton->setProperty("role", QStringLiteral("action"));
    ConfirmNewButton->setEnabled(false);
    PasswordLayout->hide();

    connect(BindPhoneEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::BindPhoneEditKeyUp);
    connect(IdentifyCodeEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::IdentifyCodeEditKeyUp);
    connect(NewPasswordEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::NewPasswordEditKeyUp);
    connect(NewAgainEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::NewAgainEditKeyUp);
    connect(GetIdentifyCodeButton, &QPushButton::clicked, this, &TResetPasswordFrame::GetIdentifyCodeButtonClick);
    connect(StepButton, &QPushButton::clicked, this, &TResetPasswordFrame::StepButtonMouseUp);
    connect(ConfirmNewButton, &QPushButton::clicked, this, &TResetPasswordFrame::ConfirmNewButtonMouseUp);
    connect(CloseButton, &QPushButton::clicked, this, &TResetPasswordFrame::CloseButtonMouseUp);
}

QString TResetPasswordFrame::GetCellphone() const
{
    return BindPhoneEdit->text();
}

QString TResetPasswordFrame::GetPhoneCode() const
{
    return IdentifyCodeEdit->text();
}

QString TResetPasswordFrame::GetNewPassword() const
{
    return NewPasswordEdit->text();
}

QString TResetPasswordFrame::GetNewAgain() const
{
    return NewAgainEdit->text();
}

void TResetPasswordFrame::CheckNewPassword()
{
    ConfirmNewButton->setEnabled(!NewPasswordEdit->text().isEmpty() && !NewAgainEdit->text().isEmpty());
}

void TResetPasswordFrame::ClearSteps()
{
    for (QLineEdit* e : {BindPhoneEdit, IdentifyCodeEdit, NewPasswordEdit, NewAgainEdit})
        e->clear();
    StepButton->setEnabled(false);
    ConfirmNewButton->setEnabled(false);
    PasswordLayout->hide();
    PhoneLayout->show();
}

void TResetPasswordFrame::ShowPasswordStep()
{
    PhoneLayout->hide();
    PasswordLayout->show();
    NewPasswordEdit->setFocus();
}

void TResetPasswordFrame::ReleaseButtons(bool CountdownRunning)
{
    if (!CountdownRunning)
        GetIdentifyCodeButton->setEnabled(!BindPhoneEdit->text().isEmpty());
    StepButton->setEnabled(!BindPhoneEdit->text().isEmpty() && !IdentifyCodeEdit->text().isEmpty());
    CheckNewPassword();
}

void TResetPasswordFrame::BindPhoneEditKeyUp()
{
    GetIdentifyCodeButton->setEnabled(!BindPhoneEdit->text().isEmpty());
}

void TResetPasswordFrame::IdentifyCodeEditKeyUp()
{
    StepButton->setEnabled(!IdentifyCodeEdit->text().isEmpty() && !BindPhoneEdit->text().isEmpty());
}

void TResetPasswordFrame::NewPasswordEditKeyUp()
{
    // A key that leaves the field blank changes nothing.
    if (!NewPasswordEdit->text().trimmed().isEmpty())
        CheckNewPassword();
}

void TResetPasswordFrame::NewAgainEditKeyUp()
{
    if (!NewAgainEdit->text().trimmed().isEmpty())
        CheckNewPassword();
}

void TResetPasswordFrame::GetIdentifyCodeButtonClick()
{
    GetIdentifyCodeButton->setEnabled(false);
    if (FGetIdentifyCode)
        FGetIdentifyCode();
}

void TResetPasswordFrame::StepButtonMouseUp()
{
    StepButton->setEnabled(false);
    if (FNextClick)
        FNextClick();
}

void TResetPasswordFrame::ConfirmNewButtonMouseUp()
{
    ConfirmNewButton->setEnabled(false);
    if (FConfirmNewClick)
        FConfirmNewClick();
}

void TResetPasswordFrame::CloseButtonMouseUp()
{
    if (FClickClose)
        FClickClose();
}
