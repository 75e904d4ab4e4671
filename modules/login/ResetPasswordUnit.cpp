/*
 * Builds a two-step password reset form and keeps its buttons in line with what has been typed.
 * The phone step and the password step are two panels on the same rectangle, of which one is shown
 * at a time. Edits by the user enable buttons; a click on one of the three request buttons
 * disables it and then runs the owner's callback. The owner reads the input through the getters,
 * moves on with ShowPasswordStep, starts over with ClearSteps, or hands the buttons back with
 * ReleaseButtons.
 */
#include "ResetPasswordUnit.h"

#include "CommonConst.h"
#include "FrameKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Font sizes are not in here: they are the controls' design sizes, scaled with the screen.
const char* const PanelStyle = R"(
TResetPasswordFrame { background: transparent; }
#TopLabel { color: white; font-weight: bold; }
#CloseButton { color: white; background: transparent; border: none; }
#CloseButton:hover { color: #FFF1D6; }
#CloseButton:disabled { color: rgba(255, 255, 255, 110); }
QLabel[role="caption"] { color: #555555; }
QLineEdit { border: 1px solid #D6D6D6; border-radius: 5px; padding: 0 8px; color: #333333; background: #FFFFFF; }
QLineEdit:focus { border-color: #FFA417; }
QLineEdit:disabled { background: #F3F3F3; color: #777777; }
QPushButton[role="action"] { background: #FFA417; color: white; border: none; border-radius: 6px; }
QPushButton[role="action"]:hover { background: #FF9500; }
QPushButton[role="action"]:disabled { background: #F5D29A; }
#GetIdentifyCodeButton { background: #FFFFFF; color: #FF8A12; border: 1px solid #FFA417; border-radius: 5px; }
#GetIdentifyCodeButton:disabled { color: #B5B5B5; border-color: #DDDDDD; }
#ChangePwdNoteLabel { color: #999999; }
)";

// The caption ends at x = 28 + 80 = 108, 10 short of the edits at 118. It has no object name; the
// style sheet finds it by its "role" property.
QLabel* Caption(QWidget* Parent, const QString& Text, int Y)
{
    QLabel* label = MakeLabel(QString(), Text, Parent, {28, Y, 80, 36}, 14);
    // Style rules on a property are matched when the widget is polished, so the role is set at
    // creation; a later change would need the style applied again.
    label->setProperty("role", QStringLiteral("caption"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* Edit(QWidget* Parent, const char* Name, int X, int Y, int W)
{
    return MakeEdit(QLatin1String(Name), Parent, {X, Y, W, 36}, 14);
}

// Both steps use this one rectangle, so the button stays in place when the step changes. Its right
// edge, 118 + 262 = 380, is that of the edits.
QPushButton* ActionButton(QWidget* Parent, const char* Name, const QString& Text)
{
    QPushButton* button = MakeButton(QLatin1String(Name), Text, Parent, {118, 190, 262, 42}, 16);
    button->setProperty("role", QStringLiteral("action"));
    // The fields start empty, so there is nothing to submit yet.
    button->setEnabled(false);
    return button;
}

} // namespace

TResetPasswordFrame::TResetPasswordFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ResetPasswordPanel"));
    resize(DesignSize());
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    if (!FontWQYdzStr.isEmpty())
        setFont(QFont(FontWQYdzStr));
    // The sheet picks controls by object name, so the names passed to the helpers below must match
    // its # selectors.
    setStyleSheet(QLatin1String(PanelStyle));

    // The 46-high title bar and the 264-high step panels fill the body's 310 exactly; change one
    // and the others have to follow.
    QWidget* body = MakePanel(QStringLiteral("PanelBody"), this, {0, 0, 410, 310},
                              QStringLiteral("background: #FFFFFF; border: 1px solid #E2E2E2; border-radius: 10px;"));
    QWidget* top = MakePanel(QStringLiteral("TopRect"), body, {0, 0, 410, 46},
                             QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFB23F, "
                                            "stop:1 #FF8A12); border-top-left-radius: 10px; "
                                            "border-top-right-radius: 10px;"));
    TopLabel = MakeLabel(QStringLiteral("TopLabel"), QStringLiteral("重置密码"), top, {20, 0, 300, 46}, 17);
    CloseButton = MakeButton(QStringLiteral("CloseButton"), QStringLiteral("×"), top, {364, 4, 38, 38}, 22);

    // The phone step.
    PhoneLayout = MakePanel(QStringLiteral("PhoneLayout"), body, {0, 46, 410, 264});
    Caption(PhoneLayout, QStringLiteral("用户名"), 22);
    UserNameEdit = Edit(PhoneLayout, "UserNameEdit", 118, 22, 262);
    // For display only: the user cannot type here, and ClearSteps leaves its text alone.
    UserNameEdit->setEnabled(false);
    Caption(PhoneLayout, QStringLiteral("手机号"), 72);
    BindPhoneEdit = Edit(PhoneLayout, "BindPhoneEdit", 118, 72, 262);
    BindPhoneEdit->setMaxLength(20);
    BindPhoneEdit->setPlaceholderText(QStringLiteral("账号绑定的手机号"));
    // Digits only; text with any other character is refused as a whole, so pasting "138-0013"
    // changes nothing. An empty field is valid, and the edit owns the validator.
    BindPhoneEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), BindPhoneEdit));
    Caption(PhoneLayout, QStringLiteral("验证码"), 122);
    // Narrower than the other edits to leave room for the code button: 118 + 142 = 260, a gap of
    // 8, then 268 + 112 = 380.
    IdentifyCodeEdit = Edit(PhoneLayout, "IdentifyCodeEdit", 118, 122, 142);
    IdentifyCodeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), IdentifyCodeEdit));
    GetIdentifyCodeButton = MakeButton(QStringLiteral("GetIdentifyCodeButton"), QStringLiteral("获取验证码"), PhoneLayout,
                                       {268, 122, 112, 36}, 14);
    GetIdentifyCodeButton->setEnabled(false);
    StepButton = ActionButton(PhoneLayout, "StepButton", QStringLiteral("下一步"));

    // The password step.
    PasswordLayout = MakePanel(QStringLiteral("PasswordLayout"), body, {0, 46, 410, 264});
    // ASCII letters and digits alone, the same rule the note under the fields tells the user.
    const QRegularExpression passwordChars(QStringLiteral("[A-Za-z0-9]*"));
    Caption(PasswordLayout, QStringLiteral("新密码"), 22);
    NewPasswordEdit = Edit(PasswordLayout, "NewPasswordEdit", 118, 22, 262);
    Caption(PasswordLayout, QStringLiteral("确认密码"), 72);
    NewAgainEdit = Edit(PasswordLayout, "NewAgainEdit", 118, 72, 262);
    for (QLineEdit* e : {NewPasswordEdit, NewAgainEdit}) {
        e->setEchoMode(QLineEdit::Password);
        // 16 is an upper bound only; this panel sets no minimum length.
        e->setMaxLength(16);
        e->setValidator(new QRegularExpressionValidator(passwordChars, e));
    }
    MakeLabel(QStringLiteral("ChangePwdNoteLabel"), QStringLiteral("密码只能使用英文字母、数字或它们的组合"), PasswordLayout,
              {118, 116, 262, 24}, 12);
    ConfirmNewButton = ActionButton(PasswordLayout, "ConfirmNewButton", QStringLiteral("确定"));
    // This panel was created last and would cover the phone step, so it starts hidden.
    PasswordLayout->hide();

    // textEdited fires for the user's own edits, not for setText() or clear(). Code that changes
    // these fields must therefore set the buttons itself, as ClearSteps does.
    connect(BindPhoneEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::BindPhoneEditKeyUp);
    connect(IdentifyCodeEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::IdentifyCodeEditKeyUp);
    connect(NewPasswordEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::NewPasswordEditKeyUp);
    connect(NewAgainEdit, &QLineEdit::textEdited, this, &TResetPasswordFrame::NewAgainEditKeyUp);
    connect(GetIdentifyCodeButton, &QPushButton::clicked, this, &TResetPasswordFrame::GetIdentifyCodeButtonClick);
    connect(StepButton, &QPushButton::clicked, this, &TResetPasswordFrame::StepButtonMouseUp);
    connect(ConfirmNewButton, &QPushButton::clicked, this, &TResetPasswordFrame::ConfirmNewButtonMouseUp);
    connect(CloseButton, &QPushButton::clicked, this, &TResetPasswordFrame::CloseButtonMouseUp);
}

// The getters read the fields live, so after ClearSteps they return empty text; read them before
// going back to the first step.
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
    // Tests only that both fields are filled; whether the two entries are equal is not looked at
    // here.
    ConfirmNewButton->setEnabled(!NewPasswordEdit->text().isEmpty() && !NewAgainEdit->text().isEmpty());
}

void TResetPasswordFrame::ClearSteps()
{
    for (QLineEdit* e : {BindPhoneEdit, IdentifyCodeEdit, NewPasswordEdit, NewAgainEdit})
        e->clear();
    // Clearing the fields from code runs none of the edit handlers, so these two buttons are
    // switched off by hand.
    StepButton->setEnabled(false);
    ConfirmNewButton->setEnabled(false);
    PasswordLayout->hide();
    PhoneLayout->show();
}

void TResetPasswordFrame::ShowPasswordStep()
{
    // The phone fields are hidden, not cleared, so GetCellphone and GetPhoneCode still answer
    // during the password step.
    PhoneLayout->hide();
    PasswordLayout->show();
    NewPasswordEdit->setFocus();
}

void TResetPasswordFrame::ReleaseButtons(bool CountdownRunning)
{
    // While a countdown runs the code button is left as it is, so a lost request does not cut the
    // wait short.
    if (!CountdownRunning)
        GetIdentifyCodeButton->setEnabled(!BindPhoneEdit->text().isEmpty());
    // With a phone number but no code, the code button may come back while this one stays off.
    StepButton->setEnabled(!BindPhoneEdit->text().isEmpty() && !IdentifyCodeEdit->text().isEmpty());
    CheckNewPassword();
}

void TResetPasswordFrame::BindPhoneEditKeyUp()
{
    GetIdentifyCodeButton->setEnabled(!BindPhoneEdit->text().isEmpty());
}

void TResetPasswordFrame::IdentifyCodeEditKeyUp()
{
    // The code alone is not enough: the next step needs the phone number as well.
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
    // Disabled before the callback, so a second click cannot send the request twice and the
    // callback may still enable the button again.
    GetIdentifyCodeButton->setEnabled(false);
    // Calling an empty std::function throws, so a callback that was never set is skipped.
    if (FGetIdentifyCode)
        FGetIdentifyCode();
}

void TResetPasswordFrame::StepButtonMouseUp()
{
    // Comes back through ReleaseButtons, or when the user edits the code with a phone number
    // present.
    StepButton->setEnabled(false);
    if (FNextClick)
        FNextClick();
}

void TResetPasswordFrame::ConfirmNewButtonMouseUp()
{
    // Same order as above: off first, then the callback, which may call ReleaseButtons straight
    // away.
    ConfirmNewButton->setEnabled(false);
    if (FConfirmNewClick)
        FConfirmNewClick();
}

void TResetPasswordFrame::CloseButtonMouseUp()
{
    // The panel neither hides nor clears itself on close; here it just passes the click on.
    if (FClickClose)
        FClickClose();
}
