/*
 * Runs the login form and the password reset panel over it, as a conversation with the host and
 * the server. A click builds a request; if there is no connection yet, the wish is kept in
 * FPending, the host is asked to connect, and its notice in GetMsg sends the request. Server
 * replies also arrive in GetMsg, which hands each to its handler, and the handler moves the form
 * on or unlocks it. SetServices must have brought the services before a request can go out, and
 * LoadUI reads the settings password that reading and writing the login file need.
 */
#include "LoginUnit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "LoginConfig.h"
#include "LoginInfo.h"
#include "PasswordVault.h"
#include "ProgramSettings.h"
#include "ResetPasswordUnit.h"
#include "ScaledLayout.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// The host's notices and job.
const QString LoginClickedJob = QStringLiteral("Login Clicked");
// GetMsg looks for these two inside the host's message. Neither contains the other, so one notice
// cannot be taken for the other.
const QString ServerConnectedText = QStringLiteral("Server Connected");
const QString ServerCantConnectedText = QStringLiteral("Server Cant Connected");

// Request and reply keys beside the envelope's (ServerRequest.h).
const QString KeyUserName = QStringLiteral("username");
const QString KeyPassword = QStringLiteral("password");
const QString KeyUserType = QStringLiteral("userType");
const QString KeyClientType = QStringLiteral("clientType");
const QString KeyCellphone = QStringLiteral("cellphone");
const QString KeyCode = QStringLiteral("code");

// Request codes: the login, the reset code to the phone, its check, the new password.
constexpr int LoginCode = 5;
constexpr int ResetCodeCode = 301;
constexpr int CodeCheckCode = 303;
constexpr int NewPasswordCode = 1195;

// The refusal code of a login whose password has to be changed first: LoginReply answers it by
// opening the reset panel at its password step.
constexpr int MustChangePassword = 510;
// The countdown of the code button starts here and ticks once a second.
constexpr int CodeWaitSeconds = 119;
constexpr int MinPasswordLength = 6;
// The screen's design size: it fills the host's login panel, scaled with the window.
constexpr int FrameWidth = 512;
constexpr int FrameHeight = 384;

const QString CheckedCaption = QStringLiteral("#FFA417");
const QString UncheckedCaption = QStringLiteral("#D3D3D3");

const char* const FrameStyle = R"(
#TitleLabel { color: #FF8A12; font-weight: bold; }
QLineEdit { border: 1px solid #D9D9D9; border-radius: 6px; padding: 0 12px; color: #333333; background: #FFFFFF; }
QLineEdit:focus { border-color: #FFA417; }
QLineEdit:disabled { background: #F5F5F5; color: #999999; }
#ConfirmLogin { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF9406);
                color: white; border: none; border-radius: 8px; font-weight: bold; }
#ConfirmLogin:hover { background: #FF9A14; }
#ConfirmLogin:disabled { background: #F6D7A6; }
#Remember { color: #666666; }
#ResetPasswordLabel { color: #3A8EE6; }
QRadioButton { background: transparent; spacing: 6px; }
QRadioButton::indicator { width: 10px; height: 10px; border-radius: 6px; border: 1px solid #CFCFCF; background: #FFFFFF; }
QRadioButton::indicator:checked { border: 1px solid #FFA417; background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,
                                  fx:0.5, fy:0.5, stop:0 #FFA417, stop:0.55 #FFA417, stop:0.65 #FFFFFF); }
#ResetCover { background: rgba(40, 40, 40, 90); border-radius: 12px; }
)";

// "\r\n" written out in a server text is a line break on screen.
QString WithLineBreaks(QString Text)
{
    // The first replacement takes the four written characters backslash, r, backslash, n; the
    // second takes a real carriage return and line feed. A lone line feed is left as it is.
    Text.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return Text;
}

// Gives a null pixmap when there is no archive, when the entry is missing or when its data is not
// a PNG. Blend skips null pictures, so the form works without a skin.
QPixmap SkinPicture(const IArchivePtr& Archive, const QString& Name)
{
    QPixmap pixmap;
    if (!Archive)
        return pixmap;
    if (const std::unique_ptr<QBuffer> stream = Archive->ExtractFileToStream(Name))
        pixmap.loadFromData(stream->data(), "PNG");
    return pixmap;
}

// The grey picture faded into the colour one by Amount (0 grey, 1 colour).
QPixmap Blend(const QPixmap& Grey, const QPixmap& Colour, double Amount, const QSize& Size)
{
    // Drawn with twice the pixels in each direction to stay sharp on a scaled screen: a 72 x 72
    // label gets 144 x 144 pixels. With the pixel ratio set to 2, the painter still works in label
    // coordinates, so the target is plain Size.
    QPixmap out(Size * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target(QPoint(0, 0), Size);
    // At 0.25 the grey picture is drawn at opacity 0.75 and the colour one over it at 0.25. At
    // either end just one of the two is drawn.
    if (!Grey.isNull() && Amount < 1) {
        p.setOpacity(1 - Amount);
        p.drawPixmap(target, Grey);
    }
    if (!Colour.isNull() && Amount > 0) {
        p.setOpacity(Amount);
        p.drawPixmap(target, Colour);
    }
    return out;
}

} // namespace

TLoginFrame::TLoginFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(FrameStyle));
    FClicks = new TFrameClicks(this);

    FormLayout = MakePanel(QStringLiteral("FormLayout"), this, {0, 0, FrameWidth, FrameHeight},
                           QStringLiteral("background: #FFFFFF; border-radius: 12px;"));
    // The rest position of the form: the shake's key values are offsets from it, and
    // ErrorAniFinish puts the form back on it.
    FFormHome = FormLayout->pos();

    TitleLabel = MakeLabel(QStringLiteral("TitleLabel"), QStringLiteral("欢迎登录"), FormLayout, {0, 14, 512, 36}, 22);
    TitleLabel->setAlignment(Qt::AlignCenter);
    QFont title = TitleLabel->font();
    title.setBold(true);
    TitleLabel->setFont(title);

    // The role pictures: a click picks the role as its radio button does.
    StudentRect = MakeLabel(QStringLiteral("StudentRect"), QString(), FormLayout, {140, 58, 72, 72}, 0);
    TeacherRect = MakeLabel(QStringLiteral("TeacherRect"), QString(), FormLayout, {300, 58, 72, 72}, 0);

    auto makeRole = [this](const char* Name, const QString& Text, int X) {
        auto* radio = new QRadioButton(Text, FormLayout);
        radio->setObjectName(QLatin1String(Name));
        SetDesign(radio, {X, 134, 112, 26}, 14);
        radio->setCursor(Qt::PointingHandCursor);
        // Without focus of its own, a click on a role leaves the cursor in the field the user was
        // typing in.
        radio->setFocusPolicy(Qt::NoFocus);
        radio->setStyleSheet(QStringLiteral("color: %1;").arg(UncheckedCaption));
        return radio;
    };
    ForStudent = makeRole("ForStudent", QStringLiteral("学生使用"), 130);
    ForTeacher = makeRole("ForTeacher", QStringLiteral("老师使用"), 290);
    // The group makes the two roles exclude each other. Neither is checked until LoadInfo finds a
    // remembered role or the user picks one.
    auto* roles = new QButtonGroup(this);
    roles->addButton(ForStudent);
    roles->addButton(ForTeacher);

    UserName = MakeEdit(QStringLiteral("UserName"), FormLayout, {96, 172, 320, 42}, 16);
    UserName->setPlaceholderText(QStringLiteral("用户名"));

    Password = MakeEdit(QStringLiteral("Password"), FormLayout, {96, 224, 320, 42}, 16);
    Password->setEchoMode(QLineEdit::Password);
    Password->setPlaceholderText(QStringLiteral("密码"));

    Remember = new QCheckBox(QStringLiteral("记住密码"), FormLayout);
    Remember->setObjectName(QStringLiteral("Remember"));
    SetDesign(Remember, {96, 274, 140, 26}, 16);
    Remember->setFocusPolicy(Qt::NoFocus);

    ResetPasswordLabel = MakeLabel(QStringLiteral("ResetPasswordLabel"), QStringLiteral("重置密码"), FormLayout,
                                   {316, 274, 100, 26}, 16);
    ResetPasswordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ConfirmLogin = MakeButton(QStringLiteral("ConfirmLogin"), QStringLiteral("登录"), FormLayout, {96, 312, 320, 46}, 16);
    // The tag is 1 while a login is under way and 0 otherwise. ConfirmClick uses it to refuse a
    // second login, UserNameKeyUp to keep the button off.
    SetConfirmTag(0);

    // The texts in the family the program ships for Chinese. A style sheet stops fonts
    // passing from parent to child, so each control is given it.
    for (QWidget* w : std::initializer_list<QWidget*>{TitleLabel, ForStudent, ForTeacher, UserName, Password, Remember,
                                                      ResetPasswordLabel, ConfirmLogin}) {
        QFont f = w->font();
        f.setFamily(ServiceFontFamily());
        w->setFont(f);
    }

    for (QLabel* picture : {StudentRect, TeacherRect, ResetPasswordLabel})
        picture->setCursor(Qt::PointingHandCursor);
    // Checking the radio button is enough, as its toggled signal does the rest. A click on the
    // role already chosen changes nothing and so starts no fade.
    FClicks->OnClick(StudentRect, [this] { ForStudent->setChecked(true); });
    FClicks->OnClick(TeacherRect, [this] { ForTeacher->setChecked(true); });
    FClicks->OnClick(ResetPasswordLabel, [this] { ResetPasswordLabelClick(); });
    // A press in a field ends the wait for a refused login's text.
    for (QLineEdit* field : {UserName, Password})
        FClicks->OnPress(field, [this] { ErrTips->clear(); });

    // Over the form while the reset panel is up, so the two are not mixed.
    ResetCover = MakePanel(QStringLiteral("ResetCover"), this, {0, 0, FrameWidth, FrameHeight});
    ResetCover->setAttribute(Qt::WA_StyledBackground);
    ResetCover->hide();

    // Holds a refused login's text until the shake ends; never shown itself.
    ErrTips = new QLabel(FormLayout);
    ErrTips->setObjectName(QStringLiteral("ErrTips"));
    ErrTips->hide();

    // A shake that dies down: every 40 ms the form reaches the next offset, 9, -9, 6, -3 and then
    // 0 pixels from its rest position.
    ErrorAni = new QPropertyAnimation(FormLayout, "pos", this);
    ErrorAni->setObjectName(QStringLiteral("ErrorAni"));
    ErrorAni->setDuration(200);
    ErrorAni->setStartValue(FFormHome);
    ErrorAni->setKeyValueAt(0.2, FFormHome + QPoint(9, 0));
    ErrorAni->setKeyValueAt(0.4, FFormHome + QPoint(-9, 0));
    ErrorAni->setKeyValueAt(0.6, FFormHome + QPoint(6, 0));
    ErrorAni->setKeyValueAt(0.8, FFormHome + QPoint(-3, 0));
    ErrorAni->setEndValue(FFormHome);

    FOpacity = new QGraphicsOpacityEffect(this);
    FOpacity->setOpacity(1);
    FOpacity->setEnabled(false); // only while fading: an effect renders the frame through a buffer
    setGraphicsEffect(FOpacity);
    LoginFrameAni = new QPropertyAnimation(FOpacity, "opacity", this);
    LoginFrameAni->setObjectName(QStringLiteral("LoginFrameAni"));
    LoginFrameAni->setDuration(1000);
    LoginFrameAni->setStartValue(1.0);
    LoginFrameAni->setEndValue(0.0);

    // Start and end are placeholders here; AnimateRole sets the real ones before each run. Each
    // step goes through SetRoleLevel, which redraws the picture.
    auto makeRoleAni = [this](const char* Name, QLabel* Rect) {
        auto* ani = new QVariantAnimation(this);
        ani->setObjectName(QLatin1String(Name));
        ani->setDuration(200);
        ani->setStartValue(0.0);
        ani->setEndValue(0.0);
        connect(ani, &QVariantAnimation::valueChanged, this,
                [this, Rect](const QVariant& Value) { SetRoleLevel(Rect, Value.toDouble()); });
        return ani;
    };
    StudentRectAni = makeRoleAni("StudentRectAni", StudentRect);
    TeacherRectAni = makeRoleAni("TeacherRectAni", TeacherRect);

    // The press of "重置密码": its colour darkens and comes back, then the panel opens.
    ResetPasswordLabelColor2 = new QVariantAnimation(this);
    ResetPasswordLabelColor2->setDuration(150);
    ResetPasswordLabelColor2->setStartValue(QColor(0x1F, 0x5F, 0xA8));
    // The same colour the frame's style sheet gives the label, so nothing jumps when
    // ResetPasswordLabelColor2Finish removes the label's own sheet.
    ResetPasswordLabelColor2->setEndValue(QColor(0x3A, 0x8E, 0xE6));
    connect(ResetPasswordLabelColor2, &QVariantAnimation::valueChanged, this, [this](const QVariant& Value) {
        ResetPasswordLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Value.value<QColor>().name()));
    });

    BindTimer = new QTimer(this);
    BindTimer->setObjectName(QStringLiteral("BindTimer"));
    BindTimer->setInterval(1000);

    connect(ConfirmLogin, &QPushButton::clicked, this, &TLoginFrame::ConfirmClick);
    // textChanged also fires when the program sets the name, so the name LoadInfo fills in updates
    // the button and the reset link too.
    connect(UserName, &QLineEdit::textChanged, this, &TLoginFrame::UserNameKeyUp);
    connect(UserName, &QLineEdit::returnPressed, this, &TLoginFrame::UserNameReturn);
    connect(Password, &QLineEdit::returnPressed, this, &TLoginFrame::PasswordReturn);
    for (QRadioButton* role : {ForStudent, ForTeacher})
        connect(role, &QRadioButton::toggled, this, [this](bool Checked) {
            // A change of role toggles both buttons, one off and one on. Reacting to the one
            // turned on runs RoleChanged once per change.
            if (Checked)
                RoleChanged();
        });
    connect(ErrorAni, &QPropertyAnimation::finished, this, &TLoginFrame::ErrorAniFinish);
    connect(ResetPasswordLabelColor2, &QVariantAnimation::finished, this, &TLoginFrame::ResetPasswordLabelColor2Finish);
    connect(BindTimer, &QTimer::timeout, this, &TLoginFrame::BindTimerTimer);

    infosfile = LoginConfigFile();
    // Brings the empty form to its first state: with no name typed, the login button is off and
    // the reset link hidden.
    UserNameKeyUp();
}

TLoginFrame::~TLoginFrame()
{
    // The panel's callbacks and the timer's slot use this object's members, so both are put out of
    // action while the members still exist. CloseResetPanel nulls the pointer, so a closed panel
    // is not deleted a second time.
    BindTimer->stop();
    delete ResetPasswordPanel;
}

// Called with one changed service or with All. A change of the archive loads the screen even when
// the archive is null, because LoadUI also reads the settings and the remembered login; under All
// a null archive does not load it.
void TLoginFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    FServices = Services;
    const bool all = Changed == TFrameService::All;
    // The host gives the archive (possibly none) once after making the screen; a screen
    // made when the services are all there loads at once.
    if (Changed == TFrameService::Archive || (all && Services.Archive))
        LoadUI();
    if (Changed == TFrameService::LoginInfos || (all && Services.LoginInfos))
        UserName->setFocus();
}

void TLoginFrame::SetConfirmTag(int Tag)
{
    ConfirmLogin->setProperty("tag", Tag);
}

void TLoginFrame::LoadUI()
{
    SetConfirmTag(0);
    SvrConnected = false;
    // The pictures must be there before SetRoleLevel below, which mixes them at the levels the
    // roles have now.
    FStudentGray = SkinPicture(FServices.Archive, QStringLiteral("png\\login\\sgray.png"));
    FStudentColour = SkinPicture(FServices.Archive, QStringLiteral("png\\login\\scolor.png"));
    FTeacherGray = SkinPicture(FServices.Archive, QStringLiteral("png\\login\\tgray.png"));
    FTeacherColour = SkinPicture(FServices.Archive, QStringLiteral("png\\login\\tcolor.png"));
    SetRoleLevel(StudentRect, FStudentLevel);
    SetRoleLevel(TeacherRect, FTeacherLevel);

    const TProgramSettings settings = TProgramSettings::Load();
    // Must come before LoadInfo, which opens the login file with this password; SaveInfo uses it
    // again for writing. The address and port set next are the defaults that LoadInfo may replace.
    FSettingsPassword = settings.SettingsPassword();
    SvrAddress = settings.DefaultServerAddress();
    SvrPort = settings.DefaultServerPort();
    LoadInfo();
}

// Fills the form from the login file. When the file cannot be read, the fields stay as they are
// and the server address and port come from the settings.
void TLoginFrame::LoadInfo()
{
    const TProgramSettings settings = TProgramSettings::Load();
    TLoginConfig config;
    if (ReadLoginConfig(infosfile, FSettingsPassword, &config)) {
        Remember->setChecked(config.RememberLoginInfo);
        (config.Student ? ForStudent : ForTeacher)->setChecked(true);
        // The remembered role shows at once, without the fade.
        StudentRectAni->stop();
        // Checking the role above has already started both fades through RoleChanged. They are
        // stopped before the levels are set, or their next step would overwrite them.
        TeacherRectAni->stop();
        SetRoleLevel(StudentRect, config.Student ? 1.0 : 0.0);
        SetRoleLevel(TeacherRect, config.Student ? 0.0 : 1.0);
        UserName->setText(config.UserID);
        // Three cases follow: a protected password is decoded into the field if it is to be
        // remembered, a plain one is converted or dropped, and an empty one leaves the field
        // alone. A protected password that cannot be decoded is logged and the user has to type
        // it.
        if (!config.Password.isEmpty()) {
            TPasswordVault vault(TAppPath::ProgramFolder());
            if (TPasswordVault::IsProtected(config.Password)) {
                QString password;
                if (config.RememberLoginInfo && vault.Unprotect(config.UserID, config.Password, &password))
                    Password->setText(password);
                else if (config.RememberLoginInfo)
                    procSaveLog(QStringLiteral("error:TLoginFrame LoadInfo: the remembered password could not be read"));
            } else {
                // A plain password left by an older file: kept protected from now on when
                // it is to be remembered, dropped when it is not.
                if (config.RememberLoginInfo) {
                    Password->setText(config.Password);
                    // The field gets the plain text first, since config.Password is replaced by
                    // the protected form that goes into the file.
                    config.Password = vault.Protect(config.UserID, config.Password);
                } else {
                    config.Password.clear();
                }
                // Written back in both plain cases, so that the readable password is replaced or
                // removed in the file now and not just at the next login.
                if (!WriteLoginConfig(infosfile, FSettingsPassword, config))
                    procSaveLog(QStringLiteral("error:TLoginFrame LoadInfo: Login.cfg could not be written again"));
            }
        }
        // A blank address or a port outside 1 to 65535 falls back to the settings: a stored port
        // of 0 or 70000 gives the default port, while the stored address is still used.
        SvrAddress = config.Address.trimmed().isEmpty() ? settings.DefaultServerAddress() : config.Address.trimmed();
        SvrPort = config.Port > 0 && config.Port <= 65535 ? config.Port : settings.DefaultServerPort();
        // Kept so that SaveInfo can tell when a different user logs in and remove this one's entry
        // from the vault.
        FRememberedUser = config.UserID;
    } else {
        SvrAddress = settings.DefaultServerAddress();
        SvrPort = settings.DefaultServerPort();
    }
    UserNameKeyUp();
}

// Runs after the server has accepted a login, so the file holds a name and password that worked.
// The address and port are written back as LoadInfo settled them.
void TLoginFrame::SaveInfo()
{
    TLoginConfig config;
    config.RememberLoginInfo = Remember->isChecked();
    config.Student = ForStudent->isChecked();
    config.UserID = UserName->text().trimmed();
    config.Address = SvrAddress;
    config.Port = SvrPort;
    TPasswordVault vault(TAppPath::ProgramFolder());
    if (config.RememberLoginInfo) {
        // An empty result means protecting failed: the file is still written, with the name and
        // role but without a password.
        config.Password = vault.Protect(config.UserID, Password->text());
        if (config.Password.isEmpty())
            procSaveLog(QStringLiteral("error:TLoginFrame SaveInfo: the password could not be kept protected; it is not remembered"));
    } else {
        vault.Forget(config.UserID);
    }
    // The entry of a user remembered before stays nowhere once another one logs in.
    if (!FRememberedUser.isEmpty() && FRememberedUser != config.UserID)
        vault.Forget(FRememberedUser);
    // FRememberedUser moves on only after a successful write. After a failed one it still names
    // the earlier user, whose entry the next save then tries to remove again.
    if (!WriteLoginConfig(infosfile, FSettingsPassword, config))
        procSaveLog(QStringLiteral("error:TLoginFrame SaveInfo: Login.cfg could not be written"));
    else
        FRememberedUser = config.UserID;
}

// Builds the login request into FMsgInfo and does not send it; both callers pass FMsgInfo to Send
// right after.
void TLoginFrame::SendLoginInfo()
{
    // Sent before there is a user: no "uid". A password may hold any character, a
    // backslash before a quote too; the kit's writer keeps it whole through the host.
    FMsgInfo = ServerRequest(LoginCode)
                   .AddString(KeyUserName, UserName->text())
                   .AddString(KeyPassword, Password->text())
                   .AddInt(KeyClientType, FServices.ClientType)
                   .AddInt(KeyUserType, ForStudent->isChecked() ? 1 : 2)
                   .Text();
}

// Every request of this form goes through here, so FRequestOut tells ConnectLost whether an answer
// was being waited for. The reply handlers and the connection notices clear it.
void TLoginFrame::Send(const QString& Request)
{
    FRequestOut = true;
    FServices.SendMsg(Request);
}

void TLoginFrame::ConfirmClick()
{
    // Enter in the password field also leads here, past the disabled state of the button, so the
    // tag has to stop a second login.
    if (ConfirmLogin->property("tag").toInt() == 1)
        return;
    SetConfirmTag(1);
    // From here the form is locked until Release. A refusal, a lost connection or a failed connect
    // leads there; after an accepted login it stays locked while the form fades out.
    ErrTips->clear();
    ConfirmLogin->setEnabled(false);
    Password->setEnabled(false);
    if (!SvrConnected) {
        // The host connects first; its "Server Connected" sends the login.
        FPending = TPendingAction::Login;
        FServices.DoJob(LoginClickedJob);
        return;
    }
    SendLoginInfo();
    Send(FMsgInfo);
}

// Undoes the lock of ConfirmClick. The tag goes back first, and the button comes on again only if
// a name is typed. An open reset panel is released too and is told whether the code countdown is
// still running.
void TLoginFrame::Release()
{
    SetConfirmTag(0);
    Password->setEnabled(true);
    ConfirmLogin->setEnabled(!UserName->text().trimmed().isEmpty());
    if (ResetPasswordPanel)
        ResetPasswordPanel->ReleaseButtons(BindTimer->isActive());
}

// Without a message service the text goes to the log, so it is not lost.
void TLoginFrame::ShowText(const QString& Text)
{
    if (FServices.Msg)
        FServices.Msg->ShowMessage(Text);
    else
        procSaveLog(QStringLiteral("info:TLoginFrame message: ") + Text);
}

void TLoginFrame::GetMsg(const QString& Msg)
{
    // The host's notices are plain text and not JSON, so they are looked for before the message is
    // read as a server reply.
    if (Msg.contains(ServerCantConnectedText)) {
        ServerCantConnected();
        return;
    }
    if (Msg.contains(ServerConnectedText)) {
        ServerConnectedNotice();
        return;
    }
    QJsonObject reply;
    if (!ReadServerMessage(Msg, &reply))
        return; // the host's own texts, such as "resize"
    // Each reply code is its request's code plus one: 5 gives 6, 301 gives 302, 303 gives 304 and
    // 1195 gives 1196. 88888 and 99999 report the connection. Codes of other modules are ignored.
    switch (JsonInt(reply, ServerKey::ApiCode)) {
    case 88888: ConnectLost(true); break;
    case 99999: ConnectLost(false); break;
    case 6: LoginReply(reply); break;
    case 302: ResetCodeReply(reply); break;
    case 304: CodeCheckReply(reply); break;
    case 1196: NewPasswordReply(reply); break;
    default: break;
    }
}

void TLoginFrame::ServerCantConnected()
{
    SvrConnected = false;
    // The waiting action is dropped with the failed connect; otherwise a connection made later for
    // another reason would send this old login or code request.
    FPending = TPendingAction::None;
    FRequestOut = false;
    ShowText(QStringLiteral("无法连接服务器\n请稍后重试"));
    Release();
}

void TLoginFrame::ServerConnectedNotice()
{
    SvrConnected = true;
    // Taken out and cleared before it is carried out, so one wish is sent once even if another
    // notice follows.
    const TPendingAction action = FPending;
    FPending = TPendingAction::None;
    switch (action) {
    case TPendingAction::Login:
        SendLoginInfo();
        Send(FMsgInfo);
        break;
    case TPendingAction::ResetCode:
        // The user may have put the panel away while the host was connecting; then no code is
        // asked for.
        if (ResetPasswordPanel && !ResetPasswordPanel->isHidden())
            QueryIdentifyCode();
        break;
    case TPendingAction::None:
        // A reconnect nobody asked for here sends nothing.
        break;
    }
}

// Both connection codes drop the pending action and unlock the form. Only 88888 marks the server
// as not connected and may show a text. Example: a login waiting for its first connection has sent
// nothing, so FRequestOut is false and the user reads one message, from ServerCantConnected, not
// two.
void TLoginFrame::ConnectLost(bool ConnectFailed)
{
    // A refused connect comes just before the host's "Server Cant Connected", which
    // tells the user; it is told here only when one of this form's requests was out.
    if (ConnectFailed) {
        if (FRequestOut)
            ShowText(QStringLiteral("连接服务器出错\n请稍后重试"));
        SvrConnected = false;
    }
    FRequestOut = false;
    FPending = TPendingAction::None;
    Release();
}

// Three outcomes: accepted, where the form fades out and the login is stored; refused with 510,
// where the panel for a new password opens; and any other refusal, where the form shakes and shows
// the text afterwards.
void TLoginFrame::LoginReply(const QJsonObject& Reply)
{
    FRequestOut = false;
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (!refusal.Refused()) {
        // The effect is off in normal use, and without it the opacity animation would change
        // nothing on screen.
        FOpacity->setEnabled(true);
        LoginFrameAni->start();
        if (FServices.LoginInfos)
            FillLoginInfo(*FServices.LoginInfos, Reply, ForStudent->isChecked());
        SaveInfo();
        return;
    }
    if (refusal.Code == MustChangePassword) {
        ShowText(WithLineBreaks(refusal.Text));
        ShowResetPanel();
        UpdateResetPanelUI();
        // This title is also a mark: NewPasswordReply compares it to tell a forced change from a
        // reset the user asked for. A change of the wording has to be made in both places.
        ResetPasswordPanel->TopLabel->setText(QStringLiteral("修改密码"));
        Release();
        return;
    }
    // The text waits in the hidden label until ErrorAniFinish shows it. The form is not released
    // here, so no new login can start during the 200 ms shake.
    ErrTips->setText(refusal.Text);
    ErrorAni->start();
}

void TLoginFrame::ErrorAniFinish()
{
    FormLayout->move(FFormHome);
    ShowText(ErrTips->text());
    Release();
}

// Runs on each change of the name. A name of spaces alone counts as empty. The tag is checked as
// well, so typing while a login is under way does not turn the button on again.
void TLoginFrame::UserNameKeyUp()
{
    const bool named = !UserName->text().trimmed().isEmpty();
    ResetPasswordLabel->setVisible(named);
    ConfirmLogin->setEnabled(named && ConfirmLogin->property("tag").toInt() == 0);
}

void TLoginFrame::UserNameReturn()
{
    if (!UserName->text().trimmed().isEmpty())
        Password->setFocus();
}

void TLoginFrame::PasswordReturn()
{
    // Enter works under the same condition as the button: without a name no login starts.
    if (!UserName->text().trimmed().isEmpty())
        ConfirmClick();
}

void TLoginFrame::RoleChanged()
{
    // One flag serves both roles, which is enough because this runs when a role has just been
    // checked, so exactly one of them is on.
    const bool student = ForStudent->isChecked();
    ForStudent->setStyleSheet(QStringLiteral("color: %1;").arg(student ? CheckedCaption : UncheckedCaption));
    ForTeacher->setStyleSheet(QStringLiteral("color: %1;").arg(student ? UncheckedCaption : CheckedCaption));
    AnimateRole(StudentRectAni, student);
    AnimateRole(TeacherRectAni, !student);
}

void TLoginFrame::SetRoleLevel(QLabel* Rect, double Level)
{
    // Any label other than StudentRect is taken as the teacher's. The level is stored so that a
    // resize can redraw the picture and AnimateRole can start from what is on screen.
    const bool student = Rect == StudentRect;
    (student ? FStudentLevel : FTeacherLevel) = Level;
    Rect->setPixmap(student ? Blend(FStudentGray, FStudentColour, Level, Rect->size())
                            : Blend(FTeacherGray, FTeacherColour, Level, Rect->size()));
}

void TLoginFrame::AnimateRole(QVariantAnimation* Ani, bool Checked)
{
    // Starts from the level shown now and not from 0 or 1. If the user changes the role back when
    // a picture is at 0.4, it fades from 0.4 to 0 without a jump.
    const double from = Ani == StudentRectAni ? FStudentLevel : FTeacherLevel;
    const double to = Checked ? 1.0 : 0.0;
    Ani->stop();
    Ani->setStartValue(from);
    Ani->setEndValue(to);
    Ani->start();
}

void TLoginFrame::ResetPasswordLabelClick()
{
    // A second click during the colour change is ignored, as a restart would put off the opening
    // of the panel, which happens when the animation ends.
    if (ResetPasswordLabelColor2->state() != QAbstractAnimation::Running)
        ResetPasswordLabelColor2->start();
}

void TLoginFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The pictures were mixed for the labels' earlier size and have to be drawn again, at the
    // levels they already have.
    SetRoleLevel(StudentRect, FStudentLevel);
    SetRoleLevel(TeacherRect, FTeacherLevel);
}

void TLoginFrame::ResetPasswordLabelColor2Finish()
{
    ResetPasswordLabel->setStyleSheet(QString());
    ShowResetPanel();
}

// ---- the reset panel ----

void TLoginFrame::ShowResetPanel()
{
    // The panel is made at first need and centred in the design area. CloseResetPanel deletes it,
    // while a successful password change just hides it, so the other branch has to bring a used
    // panel back to its first state.
    if (!ResetPasswordPanel) {
        ResetPasswordPanel = new TResetPasswordFrame(this);
        const QSize panel = TResetPasswordFrame::DesignSize();
        SetDesignRect(ResetPasswordPanel, {(FrameWidth - panel.width()) / 2, (FrameHeight - panel.height()) / 2,
                                           panel.width(), panel.height()});
        ResetPasswordPanel->SetClickClose([this] { CloseResetPanel(); });
        ResetPasswordPanel->SetGetIdentifyCode([this] { GetPhoneIdentifyCode(); });
        ResetPasswordPanel->SetNextClick([this] { ClickNext(); });
        ResetPasswordPanel->SetConfirmNewClick([this] { ConfirmNewPasswordClick(); });
    } else {
        ResetPasswordPanel->ClearSteps();
        // A countdown may still be running from the last showing; its next tick would overwrite
        // the button text set below. It had also turned the close button off, which is why that is
        // enabled again.
        BindTimer->stop();
        ResetPasswordPanel->GetIdentifyCodeButton->setText(QStringLiteral("获取验证码"));
        // Enabled as on the first showing: only once a phone number is typed.
        ResetPasswordPanel->GetIdentifyCodeButton->setEnabled(false);
        ResetPasswordPanel->CloseButton->setEnabled(true);
    }
    // The requests carry the login form's name: the panel shows that one.
    ResetPasswordPanel->UserNameEdit->setText(UserName->text());
    ResetCover->show();
    // The cover is raised first and the panel after it, so the cover lies over the form and the
    // panel over the cover.
    ResetCover->raise();
    ResetPasswordPanel->show();
    ResetPasswordPanel->raise();
    ResetPasswordPanel->BindPhoneEdit->setFocus();
}

// Goes straight to the step for the new password. A correct phone code leads here, and so does a
// login refused with 510, which skips the code.
void TLoginFrame::UpdateResetPanelUI()
{
    if (ResetPasswordPanel)
        ResetPasswordPanel->ShowPasswordStep();
}

void TLoginFrame::CloseResetPanel()
{
    BindTimer->stop();
    // A connection still being made for a code request would otherwise send it after the user has
    // closed the panel.
    if (FPending == TPendingAction::ResetCode)
        FPending = TPendingAction::None;
    if (ResetPasswordPanel) {
        HideResetPanel();
        ResetPasswordPanel->deleteLater(); // its own button's click is still running
        ResetPasswordPanel = nullptr;
    }
}

// Needs an existing panel, which both callers check. The panel object stays and can be shown
// again.
void TLoginFrame::HideResetPanel()
{
    ResetPasswordPanel->hide();
    ResetCover->hide();
}

TJsonText TLoginFrame::ResetRequest(int ApiCode) const
{
    // The common part of the three reset requests; each caller adds its own field to the returned
    // object. The user id is 0 when there is no login record to ask.
    TJsonText request = ServerRequest(ApiCode, FServices.LoginInfos ? FServices.LoginInfos->GetUID() : 0);
    request.AddString(KeyUserName, UserName->text());
    // Without a chosen role the server finds the account by its name alone.
    if (ForStudent->isChecked())
        request.AddInt(KeyUserType, 1);
    else if (ForTeacher->isChecked())
        request.AddInt(KeyUserType, 2);
    return request;
}

void TLoginFrame::GetPhoneIdentifyCode()
{
    if (SvrConnected) {
        QueryIdentifyCode();
        return;
    }
    // The host has one job for connecting, the same as for a login; FPending decides what is sent
    // once the connection stands.
    FPending = TPendingAction::ResetCode;
    FServices.DoJob(LoginClickedJob);
}

void TLoginFrame::QueryIdentifyCode()
{
    if (!ResetPasswordPanel)
        return;
    Send(ResetRequest(ResetCodeCode).AddString(KeyCellphone, ResetPasswordPanel->GetCellphone()).Text());
}

void TLoginFrame::ResetCodeReply(const QJsonObject& Reply)
{
    FRequestOut = false;
    // The panel may have been closed while the request was on its way. The reply is then dropped,
    // as in the other two reset handlers.
    if (!ResetPasswordPanel)
        return;
    if (const TServerRefusal refusal = ReadRefusal(Reply); refusal.Refused()) {
        ShowText(refusal.Text);
        // After a refusal the user can ask again at once. After a success the button stays off for
        // the countdown.
        ResetPasswordPanel->GetIdentifyCodeButton->setEnabled(true);
        return;
    }
    UpdateTimeCount();
    ShowText(QStringLiteral("验证码已发送，请留意手机短信"));
}

// Starts the wait before another code can be asked for. The close button is off meanwhile, so the
// panel cannot be closed and reopened to get round the wait. The panel must exist.
void TLoginFrame::UpdateTimeCount()
{
    FTimeCount = CodeWaitSeconds;
    ResetPasswordPanel->CloseButton->setEnabled(false);
    ResetPasswordPanel->GetIdentifyCodeButton->setEnabled(false);
    BindTimer->start();
}

void TLoginFrame::BindTimerTimer()
{
    // The count drops before it is shown: from 119 the first tick shows 118 and the 119th shows 0.
    // The 120th tick makes it -1 and frees the buttons, so the wait lasts 120 seconds.
    --FTimeCount;
    if (!ResetPasswordPanel) {
        BindTimer->stop();
        return;
    }
    QPushButton* button = ResetPasswordPanel->GetIdentifyCodeButton;
    if (FTimeCount >= 0) {
        button->setText(QStringLiteral("还剩 ") + QString::number(FTimeCount) + QStringLiteral(" 秒"));
        return;
    }
    BindTimer->stop();
    button->setText(QStringLiteral("获取验证码"));
    button->setEnabled(true);
    ResetPasswordPanel->CloseButton->setEnabled(true);
}

void TLoginFrame::ClickNext()
{
    QueryIdentifyCorrect();
}

void TLoginFrame::QueryIdentifyCorrect()
{
    if (!ResetPasswordPanel)
        return;
    // Sends the code the user typed. The server does the check, and its reply opens the password
    // step or gives the step button back for another try.
    Send(ResetRequest(CodeCheckCode).AddString(KeyCode, ResetPasswordPanel->GetPhoneCode()).Text());
}

void TLoginFrame::CodeCheckReply(const QJsonObject& Reply)
{
    FRequestOut = false;
    if (!ResetPasswordPanel)
        return;
    if (const TServerRefusal refusal = ReadRefusal(Reply); refusal.Refused()) {
        ShowText(WithLineBreaks(refusal.Text));
        ResetPasswordPanel->StepButton->setEnabled(true);
        return;
    }
    UpdateResetPanelUI();
}

void TLoginFrame::ConfirmNewPasswordClick()
{
    if (!ResetPasswordPanel)
        return;
    // Equality is checked before length: "abc" and "abd" are reported as different, "abc" twice as
    // too short, and "abcdef" twice is sent, as 6 is enough.
    if (ResetPasswordPanel->GetNewPassword() != ResetPasswordPanel->GetNewAgain()) {
        ShowText(QStringLiteral("两次输入的新密码不相同，请重新输入"));
        return; // "确定" stays off until a field changes
    }
    if (ResetPasswordPanel->GetNewPassword().size() >= MinPasswordLength) {
        QueryNewPassword();
        return;
    }
    ShowText(QStringLiteral("新密码长度小于6位，请重新输入"));
    ResetPasswordPanel->ConfirmNewButton->setEnabled(true);
}

void TLoginFrame::QueryNewPassword()
{
    // The panel's existence and the new password's length have been checked by
    // ConfirmNewPasswordClick, the one caller.
    Send(ResetRequest(NewPasswordCode).AddString(KeyPassword, ResetPasswordPanel->GetNewPassword()).Text());
}

void TLoginFrame::NewPasswordReply(const QJsonObject& Reply)
{
    FRequestOut = false;
    if (!ResetPasswordPanel)
        return;
    if (const TServerRefusal refusal = ReadRefusal(Reply); refusal.Refused()) {
        ShowText(WithLineBreaks(refusal.Text));
        ResetPasswordPanel->ConfirmNewButton->setEnabled(true);
        return;
    }
    // The title and the new password are read before the message is shown, because the panel could
    // be closed while the message is up. For the same reason the pointer is tested again
    // afterwards.
    const bool forced = ResetPasswordPanel->TopLabel->text() == QStringLiteral("修改密码");
    const QString password = ResetPasswordPanel->GetNewPassword();
    ShowText(forced ? QStringLiteral("修改密码成功\n请用新密码登录") : QStringLiteral("重置密码成功\n请用新密码登录"));
    if (ResetPasswordPanel)
        HideResetPanel();
    // The name is still in the login form, so with the new password filled in the user just has to
    // confirm the login.
    Password->setText(password);
}
