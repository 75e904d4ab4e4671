/*
 * Lays three panels over the content area, for the user's profile, a password change and the
 * binding of a phone, and turns what is entered there into JSON requests handed to the dispatcher.
 * Opening the profile or password panel asks for the user's own record; its reply fills FSelf, and
 * until then FRecordArrived keeps saving and password changes disabled. Replies and losses come
 * back through separate methods, which clear the pending flags, enable the controls again and
 * release the link held during phone binding. Changing the avatar is a chain of its own: pick,
 * cut, ask for an upload address, upload, tell the server, reload the record.
 */
#include "AccountDialogs.h"

#include "AppPath.h"
#include "ChangePortraitUnit.h"
#include "Clock.h"
#include "CommonConst.h"
#include "CommonFunction.h"
#include "FileChooser.h"
#include "HostDispatcher.h"
#include "HttpTransForm.h"
#include "JsonValues.h"
#include "tools.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

constexpr int NickNameMaxLength = 10;
// Enforced by hand in LimitSignature, because QPlainTextEdit has no maximum length of its own.
constexpr int SignatureMaxLength = 50;
constexpr int PhoneMaxLength = 20;
// The old password may be longer than a new one is allowed to be, so an existing password of 17 to
// 20 characters can still be typed in.
constexpr int OldPwdMaxLength = 20;
constexpr int NewPwdMaxLength = 16;
// Tested only when the change is confirmed; while typing, a shorter password just counts as
// filled.
constexpr int NewPwdMinLength = 6;
// "发送验证码" takes a number of at least this many digits (a mobile number has 11).
constexpr int PhoneMinLength = 11;
const QString PhoneTooShortText = QStringLiteral("手机号码为11位数字，请输入完整的手机号码");
// Doubles as the mark for "no countdown": CloseDialogs ends a countdown when the count differs
// from it, even if the timer is already stopped.
constexpr int CodeCountRest = 120; // the countdown at rest
// At one step a second, 119 ticks bring the count to 0 and one more tick ends the countdown, so
// the user waits 120 seconds in all.
constexpr int CodeCountStart = 119; // when a code has been asked for
constexpr int BandHeight = 40;
// A control at x 184 in the layer therefore appears at x 134 of the panel.
constexpr int ContentShift = 50; // the profile rows' layer lies this far left

// The phone button's two places on its row.
constexpr int PhoneButtonBoundX = 296;
// Without a number the button takes the place of the hidden PhoneEdit at 184. With one, the field
// covers 184 to 288 and the button follows at 296, after a gap of 8.
constexpr int PhoneButtonUnboundX = 184;

// The literal two-character pairs that end every signature line on the wire.
const QString WireLineEnd = QStringLiteral("\\r\\n");

// The role selectors read a dynamic property that MakeLabel and MakeButton set at creation.
// Changing a role on a widget already styled would not show until its style is polished again.
const char* const PanelStyle =
    "#UserInfoRect, #ChangePwdRect, #BindPhoneRect { background: white; border-radius: 10px; }"
    "#TitleBand { background: #2F2F2F; border-top-left-radius: 10px; border-top-right-radius: 10px; }"
    "QLabel { color: #4E4E4E; }"
    "QLabel[role=\"title\"] { color: white; font-weight: bold; }"
    "QLabel[role=\"value\"] { color: #2F2F2F; }"
    "QLabel[role=\"note\"] { color: #9A9A9A; }"
    "QLabel[role=\"warning\"] { color: #E5484D; }"
    "QLineEdit, QPlainTextEdit { border: 1px solid #CFCFCF; border-radius: 4px; padding: 2px 6px;"
    "  background: white; color: #2F2F2F; selection-background-color: #FFA417; }"
    "QLineEdit:focus, QPlainTextEdit:focus { border-color: #FF6B00; }"
    "QLineEdit:read-only { background: #F5F5F5; }"
    "QLineEdit:disabled { background: #F0F0F0; color: #9A9A9A; }"
    "QRadioButton { color: #2F2F2F; }"
    "QPushButton { border-radius: 4px; padding: 0 6px; }"
    "QPushButton[role=\"primary\"] { background: #FF6B00; color: white; border: none; }"
    "QPushButton[role=\"primary\"]:hover { background: #FFA417; }"
    "QPushButton[role=\"primary\"]:disabled { background: #D5D5D5; color: #F7F7F7; }"
    "QPushButton[role=\"secondary\"] { background: white; color: #FF6B00; border: 1px solid #FF6B00; }"
    "QPushButton[role=\"secondary\"]:hover { color: #FFA417; border-color: #FFA417; }"
    "QPushButton[role=\"secondary\"]:disabled { color: #BDBDBD; border-color: #D5D5D5; }"
    "QPushButton[role=\"close\"] { color: white; background: transparent; border: none; font-size: 20px; padding: 0; }"
    "QPushButton[role=\"close\"]:hover { color: #FFA417; }"
    "QPushButton[role=\"close\"]:disabled { color: #6E6E6E; }";

// The current time as a day count from 1899-12-30 with the point removed: the avatar's
// file names are unique per user and sort by time.
QString TimeStamp()
{
    const QDateTime now = TClock::Now();
    // Noon on 2024-01-01 is day 45292 plus 0.5, which gives "_452925". Fifteen significant digits
    // leave ten decimals after a five-digit day, finer than the millisecond that goes in. Dropped
    // trailing zeros only shorten the text, so the order by name holds while the day count keeps
    // five digits.
    const double days = QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
    return QStringLiteral("_") + QString::number(days, 'g', 15).remove(QLatin1Char('.'));
}

// The label belongs to Parent. Without a Role it gets the plain QLabel colour of PanelStyle.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, const char* Role = nullptr)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    if (Role)
        label->setProperty("role", QString::fromLatin1(Role));
    return label;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const QString& Text, const char* Role)
{
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setProperty("role", QString::fromLatin1(Role));
    button->setCursor(Qt::PointingHandCursor);
    // A click on a button leaves the keyboard focus in the field being edited; in return the
    // buttons cannot be reached with the Tab key.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Pattern has to match the whole text, and typed or pasted input that cannot match is refused by
// the validator, which the edit owns. A null Pattern leaves only the length limit.
QLineEdit* MakeEdit(QWidget* Parent, const char* Name, int MaxLength, const char* Pattern)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setMaxLength(MaxLength);
    if (Pattern)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(Pattern)), edit));
    return edit;
}

// A white panel with a dark title band, a title and a close button.
QWidget* MakePanel(QWidget* Parent, const char* Name, int Width, int Height, QLabel** Title, const char* TitleName,
                   const QString& TitleText, QPushButton** Close, const char* CloseName)
{
    // The caller gets the panel back and the title and close button through the two out pointers;
    // all three are owned through the widget tree, with the panel under Parent.
    auto* panel = new QWidget(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QLatin1String(PanelStyle));
    panel->resize(Width, Height);
    auto* shade = new QGraphicsDropShadowEffect(panel);
    shade->setBlurRadius(18);
    shade->setOffset(0, 2);
    shade->setColor(QColor(0, 0, 0, 150));
    panel->setGraphicsEffect(shade);

    auto* band = new QWidget(panel);
    band->setObjectName(QStringLiteral("TitleBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setGeometry(0, 0, Width, BandHeight);
    *Title = MakeLabel(band, TitleName, TitleText, "title");
    (*Title)->setGeometry(40, 0, Width - 80, BandHeight);
    (*Title)->setAlignment(Qt::AlignCenter);
    *Close = MakeButton(band, CloseName, QStringLiteral("\u00D7"), "close");
    (*Close)->setGeometry(Width - 36, (BandHeight - 26) / 2, 26, 26);
    return panel;
}

// Labels end at x 174, right aligned, and the values start at 184, so the colons line up in front
// of the value column.
void PlaceRow(QLabel* Label, int Y, int Height = 30)
{
    Label->setGeometry(60, Y, 114, Height);
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// The builders come before ApplyFonts, which walks the finished panels, and before the event
// filter, whose handler moves them. BuildProfile already reaches CenterPanels through
// LayoutProfileRows while the other two panels do not exist yet; the null tests there allow for
// that.
TAccountDialogs::TAccountDialogs(THostDispatcher* Dispatcher, ILoginInfoPtr LoginInfos, IUserInfoPtr UserInfos,
                                 ICustomMessagePtr Msg, IAccountDialogsHost* Host, QWidget* ContentArea)
    : QWidget(ContentArea)
    , FDispatcher(Dispatcher)
    , FLoginInfos(std::move(LoginInfos))
    , FUserInfos(std::move(UserInfos))
    , FMsg(std::move(Msg))
    , FHost(Host)
{
    setObjectName(QStringLiteral("EditUserInfoBackground"));
    // Any picture the crop frame can read; the cut is uploaded as a JPEG whatever it came from.
    FPicker = [this] {
        return TFileChooser::OpenFile(window(), QStringLiteral("选择头像图片"),
                                      QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp);;JPEG图像 (*.jpg *.jpeg);;"
                                                     "PNG图像 (*.png);;BMP图像 (*.bmp)"));
    };

    // The order matters only in that all three panels must exist before ApplyFonts looks for their
    // children.
    BuildProfile();
    BuildPassword();
    BuildBindPhone();
    ApplyFonts();

    EditInfosTimer = new QTimer(this);
    EditInfosTimer->setObjectName(QStringLiteral("EditInfosTimer"));
    EditInfosTimer->setSingleShot(true);
    // Buttons only record what is to be done and start this single shot, so the action runs from
    // the event loop after the click handler has returned. A second click within 20 ms restarts it
    // and the later choice wins.
    EditInfosTimer->setInterval(20);
    connect(EditInfosTimer, &QTimer::timeout, this, &TAccountDialogs::EditInfosTimerTimer);
    BindTimer = new QTimer(this);
    BindTimer->setObjectName(QStringLiteral("BindTimer"));
    BindTimer->setInterval(1000);
    connect(BindTimer, &QTimer::timeout, this, &TAccountDialogs::BindTimerTimer);

    if (ContentArea) {
        // The dialog is not in a layout; it follows the size of the content area only through this
        // filter.
        ContentArea->installEventFilter(this);
        setGeometry(ContentArea->rect());
    }
    CenterPanels();
    hide();
}

TAccountDialogs::~TAccountDialogs()
{
    // A running countdown means that the link was taken with HoldLink(true), and nobody else would
    // release it once this object is gone.
    if (BindTimer->isActive() && FDispatcher)
        FDispatcher->HoldLink(false);
    // The phone dialog may lie on the window's cover: it is ours to delete.
    if (BindPhoneRect && BindPhoneRect->parentWidget() != this)
        delete BindPhoneRect.data();
}

void TAccountDialogs::SetCountdownStepMs(int Ms)
{
    // The whole countdown takes 120 steps, so a step of 10 ms shortens it to 1.2 seconds.
    BindTimer->setInterval(Ms);
}

bool TAccountDialogs::DialogOpen() const
{
    // isHidden tells whether this widget itself was hidden. isVisible would also answer false
    // while a parent window is not shown, although the dialog is still open.
    return !isHidden();
}

bool TAccountDialogs::ProfilePanelOpen() const
{
    // An avatar change still counts after the dialog was closed with its button, because its
    // upload and the server's answer are still to come.
    return (!isHidden() && !UserInfoRect->isHidden()) || FAvatarChanging;
}

bool TAccountDialogs::AvatarChangeOpen() const
{
    return !isHidden() || FAvatarChanging;
}

// ---------------------------------------------------------------------------------------
// Building

void TAccountDialogs::BuildProfile()
{
    // The height here and the y of the two bottom buttons are only starting values;
    // LayoutProfileRows sets the final ones from the rows that are shown.
    UserInfoRect = MakePanel(this, "UserInfoRect", 552, 520, &UserInfoTitle, "UserInfoTitle",
                             QStringLiteral("基本信息"), &CloseUserInfo, "CloseUserInfo");

    // The rows sit in a content layer shifted left, so that they keep their own places
    // (the phone button at 184 or 296) and the panel still looks balanced.
    UserInfoContent = new QWidget(UserInfoRect);
    UserInfoContent->setObjectName(QStringLiteral("UserInfoContent"));
    // The layer is wider by the same amount as it is shifted, so its right edge meets the right
    // edge of the panel.
    UserInfoContent->setGeometry(-ContentShift, BandHeight, UserInfoRect->width() + ContentShift,
                                 UserInfoRect->height() - BandHeight);

    MyPortrait = new QLabel(UserInfoContent);
    MyPortrait->setObjectName(QStringLiteral("MyPortrait"));
    // The right edge at 552 is the same as that of the signature field, which leaves 50 free on
    // the right of the panel after the shift.
    MyPortrait->setGeometry(452, 26, 100, 100);
    MyPortrait->setStyleSheet(QStringLiteral("#MyPortrait { border: 1px solid #E0E0E0; background: #F5F5F5; }"));
    SelectImage = MakeButton(UserInfoContent, "SelectImage", QStringLiteral("更换头像"), "secondary");
    SelectImage->setGeometry(452, 136, 100, 28);

    AccountLabel = MakeLabel(UserInfoContent, "AccountLabel", QStringLiteral("账号："));
    AccountValueLabel = MakeLabel(UserInfoContent, "AccountValueLabel", QString(), "value");
    TrueNameLabel = MakeLabel(UserInfoContent, "TrueNameLabel", QStringLiteral("姓名："));
    TrueNameValueLabel = MakeLabel(UserInfoContent, "TrueNameValueLabel", QString(), "value");
    SchoolLabel = MakeLabel(UserInfoContent, "SchoolLabel", QStringLiteral("学校："));
    SchoolValueLabel = MakeLabel(UserInfoContent, "SchoolValueLabel", QString(), "value");
    ClassLabel = MakeLabel(UserInfoContent, "ClassLabel", QStringLiteral("班级："));
    ClassValueLabel = MakeLabel(UserInfoContent, "ClassValueLabel", QString(), "value");
    TeacherLabel = MakeLabel(UserInfoContent, "TeacherLabel", QStringLiteral("老师："));
    TeacherValueLabel = MakeLabel(UserInfoContent, "TeacherValueLabel", QString(), "value");

    NickNameLabel = MakeLabel(UserInfoContent, "NickNameLabel", QStringLiteral("昵称："));
    NickNameEdit = MakeEdit(UserInfoContent, "NickNameEdit", NickNameMaxLength, nullptr);

    GenderLabel = MakeLabel(UserInfoContent, "GenderLabel", QStringLiteral("性别："));
    ManRadioButton = new QRadioButton(QStringLiteral("男"), UserInfoContent);
    ManRadioButton->setObjectName(QStringLiteral("ManRadioButton"));
    WomanRadioButton = new QRadioButton(QStringLiteral("女"), UserInfoContent);
    WomanRadioButton->setObjectName(QStringLiteral("WomanRadioButton"));
    GenderGroup = new QButtonGroup(this);
    GenderGroup->addButton(ManRadioButton);
    GenderGroup->addButton(WomanRadioButton);

    PhoneLabel = MakeLabel(UserInfoContent, "PhoneLabel", QStringLiteral("手机："));
    PhoneEdit = new QLineEdit(UserInfoContent);
    PhoneEdit->setObjectName(QStringLiteral("PhoneEdit"));
    // The number changes only through the binding dialog, so the field takes neither typing nor
    // focus.
    PhoneEdit->setReadOnly(true);
    PhoneEdit->setFocusPolicy(Qt::NoFocus);
    // A bound number is shown, not edited: plain text, so all of it fits before the button.
    PhoneEdit->setStyleSheet(QStringLiteral("#PhoneEdit { border: none; background: transparent; padding: 0; }"));
    EditPhoneButton = MakeButton(UserInfoContent, "EditPhoneButton", QStringLiteral("去绑定"), "secondary");
    EditPhoneNote = MakeLabel(UserInfoContent, "EditPhoneNote", QStringLiteral("绑定手机后，才能修改密码"), "note");

    SignatureLabel = MakeLabel(UserInfoContent, "SignatureLabel", QStringLiteral("签名："));
    SignatureMemo = new QPlainTextEdit(UserInfoContent);
    SignatureMemo->setObjectName(QStringLiteral("SignatureMemo"));
    SignatureHint = MakeLabel(UserInfoContent, "SignatureHint", QStringLiteral("最多输入五十个字符"), "note");

    ConfirmInfos = MakeButton(UserInfoRect, "ConfirmInfos", QStringLiteral("确定修改"), "primary");
    ConfirmInfos->setGeometry(146, 466, 120, 36);
    RestoreInfos = MakeButton(UserInfoRect, "RestoreInfos", QStringLiteral("恢复原始值"), "secondary");
    RestoreInfos->setGeometry(286, 466, 120, 36);

    // Dims the profile while a picture is cut; the crop frame lies on it.
    UserInfoDisable = new QWidget(UserInfoRect);
    UserInfoDisable->setObjectName(QStringLiteral("UserInfoDisable"));
    UserInfoDisable->setAttribute(Qt::WA_StyledBackground);
    UserInfoDisable->setStyleSheet(
        QStringLiteral("#UserInfoDisable { background: rgba(0, 0, 0, 110); border-radius: 10px; }"));
    UserInfoDisable->setGeometry(UserInfoRect->rect());
    UserInfoDisable->hide();

    connect(CloseUserInfo, &QPushButton::clicked, this, &TAccountDialogs::CloseUserInfoMouseUp);
    connect(ConfirmInfos, &QPushButton::clicked, this, &TAccountDialogs::ConfirmInfosMouseUp);
    connect(RestoreInfos, &QPushButton::clicked, this, &TAccountDialogs::RestoreInfosMouseUp);
    // textChanged also reports pasted text and text set by the program, so the test of the
    // nickname does not depend on keys being pressed.
    connect(NickNameEdit, &QLineEdit::textChanged, this, &TAccountDialogs::NickNameEditKeyUp);
    connect(SelectImage, &QPushButton::clicked, this, &TAccountDialogs::SelectImageMouseUp);
    connect(EditPhoneButton, &QPushButton::clicked, this, &TAccountDialogs::EditPhoneButtonMouseUp);
    connect(SignatureMemo, &QPlainTextEdit::textChanged, this, &TAccountDialogs::LimitSignature);
    // buttonClicked reports clicks but not setChecked, so filling the choices from the record does
    // not count as the user's pick.
    connect(GenderGroup, &QButtonGroup::buttonClicked, this, [this] { FGenderPicked = true; });

    // This gives EditPhoneButton its x, which LayoutProfileRows reads back and keeps; it therefore
    // has to come first.
    ShowPhoneBound(false);
    LayoutProfileRows();
}

void TAccountDialogs::BuildPassword()
{
    ChangePwdRect = MakePanel(this, "ChangePwdRect", 460, 320, &ChangePwdTitle, "ChangePwdTitle",
                              QStringLiteral("修改密码"), &CloseChangePwd, "CloseChangePwd");
    const char* const pattern = "[A-Za-z0-9]*";
    OldPwdLabel = MakeLabel(ChangePwdRect, "OldPwdLabel", QStringLiteral("原密码："));
    OldPwdEdit = MakeEdit(ChangePwdRect, "OldPwdEdit", OldPwdMaxLength, pattern);
    NewPwdLabel = MakeLabel(ChangePwdRect, "NewPwdLabel", QStringLiteral("新密码："));
    NewPwdEdit = MakeEdit(ChangePwdRect, "NewPwdEdit", NewPwdMaxLength, pattern);
    NewPwdAgainLabel = MakeLabel(ChangePwdRect, "NewPwdAgainLabel", QStringLiteral("确认新密码："));
    NewPwdAgainEdit = MakeEdit(ChangePwdRect, "NewPwdAgainEdit", NewPwdMaxLength, pattern);
    int y = 70;
    // The rows land at y 70, 116 and 162, and the last one ends at 194, above the note at 206.
    for (const auto& row : {std::pair<QLabel*, QLineEdit*>{OldPwdLabel, OldPwdEdit}, {NewPwdLabel, NewPwdEdit},
                            {NewPwdAgainLabel, NewPwdAgainEdit}}) {
        row.first->setGeometry(30, y, 110, 32);
        row.first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.second->setGeometry(150, y, 240, 32);
        row.second->setEchoMode(QLineEdit::Password);
        // Each edit of one of the fields tests all three again, including the clearing done when
        // the panel opens.
        connect(row.second, &QLineEdit::textChanged, this, &TAccountDialogs::CheckPasswordFields);
        y += 46;
    }
    PwdNoteLabel = MakeLabel(ChangePwdRect, "PwdNoteLabel", QStringLiteral("密码只能使用英文字母、数字或它们的组合"),
                             "note");
    PwdNoteLabel->setGeometry(20, 206, 420, 22);
    PwdNoteLabel->setAlignment(Qt::AlignCenter);
    ConfirmChangePwd = MakeButton(ChangePwdRect, "ConfirmChangePwd", QStringLiteral("确定修改"), "primary");
    ConfirmChangePwd->setGeometry(170, 248, 120, 36);
    // In sight from the start, so the user sees where the dialog ends; it takes a click
    // only once all three fields are filled.
    ConfirmChangePwd->setEnabled(false);
    ChangePwdRect->hide();

    connect(CloseChangePwd, &QPushButton::clicked, this, &TAccountDialogs::CloseChangePwdMouseUp);
    connect(ConfirmChangePwd, &QPushButton::clicked, this, &TAccountDialogs::ConfirmChangePwdMouseUp);
}

void TAccountDialogs::BuildBindPhone()
{
    // The panel starts as a child of this dialog, but EditPhoneButtonMouseUp may move it to the
    // host's cover. It has to be found through BindPhoneRect, not among the children.
    BindPhoneRect = MakePanel(this, "BindPhoneRect", 420, 260, &BindPhoneLabel, "BindPhoneLabel",
                              QStringLiteral("绑定我的手机号"), &CloseBindPhoneButton, "CloseBindPhoneButton");
    EditBindPhone = MakeEdit(BindPhoneRect, "EditBindPhone", PhoneMaxLength, "[0-9]*");
    EditBindPhone->setPlaceholderText(QStringLiteral("请输入手机号"));
    EditBindPhone->setGeometry(50, 72, 320, 34);
    // Why "发送验证码" stays grey: said under the number while it is too short.
    BindPhoneNote = MakeLabel(BindPhoneRect, "BindPhoneNote", PhoneTooShortText, "warning");
    BindPhoneNote->setGeometry(52, 106, 318, 18);
    BindPhoneNote->hide();
    // 32767 is the default limit of QLineEdit, so the length of the code is left open here; only
    // digits are accepted.
    IdentifyCodeEdit = MakeEdit(BindPhoneRect, "IdentifyCodeEdit", 32767, "[0-9]*");
    IdentifyCodeEdit->setPlaceholderText(QStringLiteral("请输入验证码"));
    IdentifyCodeEdit->setGeometry(50, 124, 186, 34);
    GetIdentifyCodeButton = MakeButton(BindPhoneRect, "GetIdentifyCodeButton", QStringLiteral("发送验证码"), "primary");
    GetIdentifyCodeButton->setGeometry(246, 124, 124, 34);
    ConfirmBindButton = MakeButton(BindPhoneRect, "ConfirmBindButton", QStringLiteral("完成"), "primary");
    ConfirmBindButton->setGeometry(150, 196, 120, 36);
    BindPhoneRect->hide();

    connect(EditBindPhone, &QLineEdit::textChanged, this, &TAccountDialogs::EditBindPhoneKeyUp);
    connect(IdentifyCodeEdit, &QLineEdit::textChanged, this, &TAccountDialogs::IdentifyCodeEditKeyUp);
    connect(GetIdentifyCodeButton, &QPushButton::clicked, this, &TAccountDialogs::GetIdentifyCodeButtonMouseUp);
    connect(ConfirmBindButton, &QPushButton::clicked, this, &TAccountDialogs::ConfirmBindButtonMouseUp);
    connect(CloseBindPhoneButton, &QPushButton::clicked, this, &TAccountDialogs::CloseBindPhoneButtonMouseUp);
}

void TAccountDialogs::ApplyFonts()
{
    // Read once during construction: a later change of the flag does not alter the sizes of
    // dialogs that already exist.
    const bool direct = GlobalUseDirect2D.load();
    // An empty family name keeps the font the widget has and changes only its size.
    auto set = [](QWidget* w, int Size) {
        QFont font = w->font();
        if (!FontWQYdzStr.isEmpty())
            font.setFamily(FontWQYdzStr);
        font.setPixelSize(Size);
        w->setFont(font);
    };
    // Every text of the dialogs at the ordinary size, then the few that differ.
    for (QWidget* panel : {UserInfoRect, ChangePwdRect, BindPhoneRect.data()}) {
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // The close buttons are left out because the style sheet gives their cross its own
            // size of 20 pixels.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QRadioButton*>(w)
                || qobject_cast<QPlainTextEdit*>(w)
                || (qobject_cast<QPushButton*>(w) && w->property("role").toString() != QLatin1String("close")))
                set(w, direct ? 13 : 11);
        }
    }
    // These were given the ordinary size by the loop above, so the larger size has to be set after
    // it.
    for (QWidget* w : {static_cast<QWidget*>(ConfirmInfos), static_cast<QWidget*>(RestoreInfos),
                       static_cast<QWidget*>(ConfirmChangePwd)})
        set(w, direct ? 16 : 14);
    set(NickNameEdit, direct ? 12 : 11);
}

void TAccountDialogs::LayoutProfileRows()
{
    // Rows follow one another; the rows a role does not have leave no gap, and the panel
    // ends below the last one.
    int y = 20;
    // Places one optional row and moves y on by 38, 30 for the row and 8 for the gap. A hidden
    // label leaves y as it is, so callers set the visibility of the rows first.
    auto row = [&y](QLabel* Label, QWidget* Value, int Width) {
        // isHidden, because the layout also runs before the dialog is shown, when isVisible would
        // be false for each row and the whole list would collapse.
        const bool shown = !Label->isHidden();
        if (!shown)
            return;
        PlaceRow(Label, y);
        if (Value)
            Value->setGeometry(184, y, Width, 30);
        y += 38;
    };
    row(AccountLabel, AccountValueLabel, 250);
    row(TrueNameLabel, TrueNameValueLabel, 250);
    row(SchoolLabel, SchoolValueLabel, 250);
    row(ClassLabel, ClassValueLabel, 250);
    row(TeacherLabel, TeacherValueLabel, 250);
    row(NickNameLabel, NickNameEdit, 200);
    PlaceRow(GenderLabel, y);
    ManRadioButton->setGeometry(184, y, 60, 30);
    WomanRadioButton->setGeometry(254, y, 60, 30);
    y += 38;
    PlaceRow(PhoneLabel, y);
    PhoneEdit->setGeometry(184, y, 104, 30);
    // Only y changes; x belongs to ShowPhoneBound, which moves the button between its two places.
    EditPhoneButton->setGeometry(EditPhoneButton->x(), y, 72, 30);
    EditPhoneNote->setGeometry(PhoneButtonUnboundX + 80, y, 180, 30);
    y += 38;
    PlaceRow(SignatureLabel, y);
    SignatureMemo->setGeometry(184, y, 368, 64);
    SignatureHint->setGeometry(184, y + 66, 368, 18);
    // With all six optional rows the signature starts at 324, the buttons at 40 + 324 + 66 + 18 +
    // 22 = 470, and the panel is 530 high. With neither class nor teacher the signature starts at
    // 248, the buttons at 394, and the height is 454.
    const int buttonsY = BandHeight + y + 66 + 18 + 22;
    ConfirmInfos->move(ConfirmInfos->x(), buttonsY);
    RestoreInfos->move(RestoreInfos->x(), buttonsY);
    UserInfoRect->resize(UserInfoRect->width(), buttonsY + 36 + 24);
    UserInfoContent->resize(UserInfoContent->width(), UserInfoRect->height() - BandHeight);
    // The new height moves the middle, and the dimming layer must cover the resized panel again;
    // CenterPanels does both.
    CenterPanels();
}

void TAccountDialogs::CenterPanels()
{
    // The lower bound of 0 keeps the title band and its close button in sight when the window is
    // smaller than the panel; the excess runs out at the right and bottom.
    for (QWidget* panel : {UserInfoRect, ChangePwdRect})
        if (panel)
            panel->move(std::max(0, (width() - panel->width()) / 2), std::max(0, (height() - panel->height()) / 2));
    if (!UserInfoDisable)
        return;
    // Comes before the crop frame is placed, because the frame is centred on the size of this
    // layer.
    UserInfoDisable->setGeometry(UserInfoRect->rect());
    if (EditPortrait)
        EditPortrait->move((UserInfoDisable->width() - EditPortrait->width()) / 2,
                           (UserInfoDisable->height() - EditPortrait->height()) / 2);
    // The phone panel is centred in whatever holds it now, the host's cover or this dialog.
    if (QWidget* holder = BindPhoneRect ? BindPhoneRect->parentWidget() : nullptr)
        BindPhoneRect->move(std::max(0, (holder->width() - BindPhoneRect->width()) / 2),
                            std::max(0, (holder->height() - BindPhoneRect->height()) / 2));
}

bool TAccountDialogs::eventFilter(QObject* Watched, QEvent* Event)
{
    // The parent's resize has to change this widget's own size first, as the panels are centred in
    // it. A resize of the cover touches only the phone panel's holder. In both cases the event
    // goes on to its receiver.
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        CenterPanels();
    } else if (Watched == FCover.data() && Event->type() == QEvent::Resize) {
        CenterPanels();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TAccountDialogs::paintEvent(QPaintEvent*)
{
    // The module behind the dialogs stays in sight, dimmed.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 96));
}

void TAccountDialogs::ShowPanel(QWidget* Panel)
{
    // At most one of these two panels is shown. The phone panel is not touched, as it opens on top
    // of the profile.
    UserInfoRect->setVisible(Panel == UserInfoRect);
    ChangePwdRect->setVisible(Panel == ChangePwdRect);
    // The size is taken again at each opening, then the panels are centred in it, and raise puts
    // the dialog above the other children of the content area.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    CenterPanels();
    show();
    raise();
}

void TAccountDialogs::SendRequest(int ApiCode, const QJsonObject& Keys)
{
    QJsonObject o = Keys;
    // Inserted after the caller's keys, so apiCode and uid replace entries of the same name.
    o.insert(QStringLiteral("apiCode"), ApiCode);
    o.insert(QStringLiteral("uid"), FLoginInfos->GetUID());
    if (FDispatcher)
        FDispatcher->SendAccountRequest(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void TAccountDialogs::AskOwnRecord()
{
    const qint64 uid = FLoginInfos->GetUID();
    // User type 1 is a student and any other type is asked for as a teacher. A reply carries the
    // request code plus one, so OwnRecordArrived sees 2018 for a student.
    if (FLoginInfos->GetUserType() == 1)
        SendRequest(2017, {{QStringLiteral("queryType"), QStringLiteral("single")}, {QStringLiteral("studentId"), uid}});
    else
        SendRequest(2025, {{QStringLiteral("queryType"), QStringLiteral("single")}, {QStringLiteral("teacherId"), uid}});
}

void TAccountDialogs::HandLinkBack()
{
    // Also called where this dialog took no hold, as after a password change, so the calls do not
    // pair up with HoldLink(true). The dispatcher's hold must not depend on a balanced count.
    if (FDispatcher)
        FDispatcher->HoldLink(false);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void TAccountDialogs::BaseInfoRectMouseUp()
{
    // The record from an earlier opening counts as out of date until the reply to this request has
    // come.
    FRecordArrived = false;
    AskOwnRecord();
    const bool student = FLoginInfos->GetUserType() == 1;
    TeacherLabel->setVisible(student);
    TeacherValueLabel->setVisible(student);
    // Needs the visibility set just above, because hidden labels get no row.
    LayoutProfileRows();
    if (FHost)
        FHost->HideSettingsMenu();
    ShowPanel(UserInfoRect);
    ShowPortrait(FHost ? FHost->CurrentAvatar() : QPixmap());
    RestoreInfos->setEnabled(true);
    // Nothing is saved before the record it would save has come.
    ConfirmInfos->setEnabled(false);
}

void TAccountDialogs::PasswordRectMouseUp()
{
    // The password panel needs the record too: a change is refused unless a phone number is bound,
    // and that number comes with the record.
    FRecordArrived = false;
    // Clears a change still marked as pending from before, so that opening the panel again allows
    // a new attempt.
    FPwdPending = false;
    AskOwnRecord();
    if (FHost)
        FHost->HideSettingsMenu();
    ShowPanel(ChangePwdRect);
    OldPwdEdit->clear();
    NewPwdEdit->clear();
    NewPwdAgainEdit->clear();
    ConfirmChangePwd->setEnabled(false);
}

void TAccountDialogs::CloseDialogs()
{
    // A click made less than 20 ms ago must not act on the closed dialog.
    EditInfosTimer->stop();
    // Ending the countdown also releases the link and unlocks the phone fields for the next
    // opening.
    if (BindTimer->isActive() || FIdentifyCodeCount != CodeCountRest)
        EndCountdown();
    FBindPending = false;
    FPwdPending = false;
    HideBindPhone();
    // The dimming layer is shown only while a picture is being cut. If it is hidden, an existing
    // frame may hold a picture that was already cut, and it is kept.
    if (EditPortrait && !UserInfoDisable->isHidden())
        FreeCropFrame();
    SetProfileDimmed(false);
    FAvatarChanging = false;
    hide();
}

void TAccountDialogs::CloseUserInfoMouseUp()
{
    UserInfoCloseType = ectClose;
    EditInfosTimer->start();
}

void TAccountDialogs::CloseChangePwdMouseUp()
{
    UserInfoCloseType = ectClose;
    EditInfosTimer->start();
}

void TAccountDialogs::ConfirmInfosMouseUp()
{
    // The save waits for the timer like the closing does; SaveProfile reads the fields at that
    // moment.
    UserInfoCloseType = ectConfirm;
    EditInfosTimer->start();
}

void TAccountDialogs::CloseBindPhoneButtonMouseUp()
{
    // Closes only the phone panel; the profile beneath stays open.
    UserInfoCloseType = ectBind;
    EditInfosTimer->start();
}

void TAccountDialogs::EditInfosTimerTimer()
{
    switch (UserInfoCloseType) {
    case ectClose:
        // Hides the dialog only. Pending requests and a running avatar change go on and their
        // replies are still handled, unlike CloseDialogs, which resets that state.
        hide();
        break;
    case ectConfirm:
        SaveProfile();
        break;
    case ectBind:
        HideBindPhone();
        break;
    case ectPortrait:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Profile

void TAccountDialogs::OwnRecordArrived(int ReplyCode, const QJsonObject& Reply)
{
    const bool student = ReplyCode == 2018;
    const QJsonArray items = Reply.value(QStringLiteral("items")).toArray();
    // The request asks for a single record. If several items come the last one is kept, and if
    // none comes FSelf keeps what it held.
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        // Built from scratch for each item, so fields that only the other role has do not carry
        // over from an earlier record.
        TSelfInfo s;
        s.AreaID = JsonInt64(o, QStringLiteral("areaId"));
        s.Address = JsonString(o, QStringLiteral("address"));
        s.Avatar = JsonString(o, QStringLiteral("avatar"));
        s.Cellphone = JsonString(o, QStringLiteral("cellphone"));
        s.EMail = JsonString(o, QStringLiteral("email"));
        s.NickName = JsonString(o, QStringLiteral("nickname"));
        s.Telephone = JsonString(o, QStringLiteral("telephone"));
        s.TrueName = JsonString(o, QStringLiteral("truename"));
        s.signature = JsonString(o, QStringLiteral("signature"));
        // The code is kept beside the text so that a save can send back exactly what the server
        // had.
        s.GenderCode = JsonInt(o, QStringLiteral("gender"));
        // 1 is a man; an unset gender (0) checks neither choice; any other value a woman.
        s.Gender = s.GenderCode == 1 ? QStringLiteral("男") : s.GenderCode == 0 ? QString() : QStringLiteral("女");
        s.Source = JsonInt(o, QStringLiteral("source"));
        s.Status = JsonInt(o, QStringLiteral("status"));
        if (student) {
            s.StudentID = JsonInt64(o, QStringLiteral("studentId"));
            s.Account = JsonString(o, QStringLiteral("recognizeCode"));
            const QJsonValue teacher = o.value(QStringLiteral("teacher"));
            // The teacher comes either as an object or as a text that holds one. Anything else,
            // such as an absent key or a text that is not JSON, gives an empty object and so an
            // empty name.
            const QJsonObject t = teacher.isObject() ? teacher.toObject()
                                                     : QJsonDocument::fromJson(teacher.toString().toUtf8()).object();
            s.Teacher = JsonString(t, QStringLiteral("truename"));
        } else {
            s.TeacherID = JsonInt64(o, QStringLiteral("teacherId"));
            s.SchoolID = JsonInt64(o, QStringLiteral("schoolId"));
            s.Account = JsonString(o, QStringLiteral("loginNo"));
            // A save sends the teacher's login under loginNo as well as under recognizeCode, so
            // both fields are filled.
            s.LoginNo = s.Account;
        }
        FSelf = s;
    }
    // Must be set before the two calls below, since both end in tests that keep their buttons
    // disabled while it is false.
    FRecordArrived = true;
    FillProfile();
    CheckPasswordFields();
}

// Puts FSelf into the fields, both when the record arrives and when the user restores the original
// values. Edits not yet saved are overwritten.
void TAccountDialogs::FillProfile()
{
    ConfirmInfos->setEnabled(true);
    AccountValueLabel->setText(FSelf.Account);
    TrueNameValueLabel->setText(FSelf.TrueName);
    TeacherValueLabel->setText(FSelf.Teacher);
    SchoolValueLabel->setText(FUserInfos ? FUserInfos->GetSchoolName() : QString());
    ClassValueLabel->setText(FUserInfos ? FUserInfos->GetclassesName() : QString());
    // User type 2 has no class row; the visibility has to be settled before the rows are laid out.
    const bool teacher = FLoginInfos->GetUserType() == 2;
    ClassLabel->setVisible(!teacher);
    ClassValueLabel->setVisible(!teacher);
    LayoutProfileRows();

    ShowPortrait(FHost ? FHost->CurrentAvatar() : QPixmap());
    NickNameEdit->setText(FSelf.NickName);
    SetGenderChecks(FSelf.Gender);
    // From here on a save sends the record's own gender code until the user clicks one of the
    // choices.
    FGenderPicked = false;

    PhoneEdit->setText(FSelf.Cellphone);
    ShowPhoneBound(!FSelf.Cellphone.isEmpty());

    // The wire form ends every line with a literal "\r\n", the last one too; that last one
    // ends the text rather than starting an empty line.
    QString signature = FSelf.signature;
    // A wire text of a, the pair, b, the pair loses its last pair and becomes two lines, a and b.
    // Without the cut the memo would show an empty third line, and each save would add another.
    if (signature.endsWith(WireLineEnd))
        signature.chop(WireLineEnd.size());
    signature.replace(WireLineEnd, QStringLiteral("\n"));
    // Keeps LimitSignature out, so a stored signature longer than 50 characters is shown whole; it
    // is cut only once the user edits it.
    FSettingSignature = true;
    SignatureMemo->setPlainText(signature);
    FSettingSignature = false;

    // While a countdown runs, the link is still needed for the code and must not be released by a
    // record that arrives in between.
    if (!BindTimer->isActive())
        HandLinkBack();
    // Called directly because setText emits no textChanged when the nickname is the same as
    // before; the button enabled at the top would then stay enabled even for a blank name.
    NickNameEditKeyUp();
}

void TAccountDialogs::ShowPortrait(const QPixmap& Picture)
{
    // A null picture empties the portrait. This also covers a file that QPixmap could not read.
    if (Picture.isNull()) {
        MyPortrait->setPixmap(QPixmap());
        return;
    }
    MyPortrait->setPixmap(
        Picture.scaled(MyPortrait->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    MyPortrait->setAlignment(Qt::AlignCenter);
}

void TAccountDialogs::SetGenderChecks(const QString& Gender)
{
    // An exclusive group does not let its checked button be unchecked, so an empty Gender could
    // not clear both choices without this.
    GenderGroup->setExclusive(false);
    ManRadioButton->setChecked(Gender == QStringLiteral("男"));
    WomanRadioButton->setChecked(Gender == QStringLiteral("女"));
    GenderGroup->setExclusive(true);
}

// A name of blanks only counts as empty, in line with the trimmed text that SaveProfile sends.
void TAccountDialogs::NickNameEditKeyUp()
{
    // A gender is not needed: a record without one is saved as it is.
    ConfirmInfos->setEnabled(FRecordArrived && !NickNameEdit->text().trimmed().isEmpty());
}

void TAccountDialogs::LimitSignature()
{
    // setPlainText below emits textChanged again; the flag ends that inner call at once.
    if (FSettingSignature)
        return;
    const QString text = SignatureMemo->toPlainText();
    if (text.size() <= SignatureMaxLength)
        return;
    FSettingSignature = true;
    // Keeps the first 50 characters, line breaks included. When text is inserted in the middle, it
    // is the end of the old text that is cut off. The cursor is moved afterwards because
    // setPlainText puts it at the start.
    SignatureMemo->setPlainText(text.left(SignatureMaxLength));
    SignatureMemo->moveCursor(QTextCursor::End);
    FSettingSignature = false;
}

void TAccountDialogs::RestoreInfosMouseUp()
{
    // Works from the record in memory, without asking the server.
    FillProfile();
}

void TAccountDialogs::SaveProfile()
{
    // Both buttons stay disabled while the save is under way, so it cannot be sent twice and the
    // fields are not reset beneath it. ProfileSaveFailed enables them again.
    RestoreInfos->setEnabled(false);
    ConfirmInfos->setEnabled(false);
    const qint64 uid = FLoginInfos->GetUID();
    const bool student = FLoginInfos->GetUserType() == 1;

    // Every line followed by the literal "\r\n" (an empty memo has no lines).
    QString signature;
    QString text = SignatureMemo->toPlainText();
    // One final line break ends the last line and does not open another: "a" followed by a break
    // is saved as one line, just like "a" alone.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Tests the memo, not the shortened text. A memo holding a single line break is saved as one
    // empty line, whereas an empty memo sends an empty signature; split would return one empty
    // line for both.
    if (!SignatureMemo->toPlainText().isEmpty()) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            signature += line + WireLineEnd;
    }
    // The record's own gender unless the user chose one.
    int gender = FSelf.GenderCode;
    // A click sends 1 or 2. Without one, codes such as 0 or 3 go back unchanged, even though the
    // form shows 3 as a woman.
    if (FGenderPicked && (ManRadioButton->isChecked() || WomanRadioButton->isChecked()))
        gender = ManRadioButton->isChecked() ? 1 : 2;

    // The password is the password change's business: it is not part of a profile save.
    QJsonObject keys{{QStringLiteral("truename"), FSelf.TrueName},
                     {QStringLiteral("nickname"), NickNameEdit->text().trimmed()},
                     {QStringLiteral("gender"), gender},
                     {QStringLiteral("address"), FSelf.Address},
                     {QStringLiteral("areaId"), FSelf.AreaID},
                     {QStringLiteral("recognizeCode"), FSelf.Account},
                     {QStringLiteral("telephone"), FSelf.Telephone},
                     {QStringLiteral("email"), FSelf.EMail},
                     {QStringLiteral("avatar"), FSelf.Avatar},
                     {QStringLiteral("status"), FSelf.Status},
                     {QStringLiteral("source"), FSelf.Source},
                     {QStringLiteral("signature"), signature}};
    // The fields above are common to both roles. A student's record goes out under 17, a teacher's
    // under 25 with the school and login added; the id is that of the logged-in user in both
    // cases.
    if (student) {
        keys.insert(QStringLiteral("studentId"), uid);
        SendRequest(17, keys);
    } else {
        keys.insert(QStringLiteral("schoolId"), FSelf.SchoolID);
        keys.insert(QStringLiteral("teacherId"), uid);
        keys.insert(QStringLiteral("loginNo"), FSelf.LoginNo);
        SendRequest(25, keys);
    }
}

void TAccountDialogs::ProfileSaveFailed()
{
    RestoreInfos->setEnabled(true);
    ConfirmInfos->setEnabled(true);
    // Has the last word on the save button: if the nickname was emptied meanwhile, it is disabled
    // again.
    NickNameEditKeyUp();
}

// ---------------------------------------------------------------------------------------
// Avatar

void TAccountDialogs::SelectImageMouseUp()
{
    ChooseAvatar();
}

void TAccountDialogs::SetProfileDimmed(bool Dimmed)
{
    UserInfoDisable->setVisible(Dimmed);
    // Lifts the layer above the rows and buttons of the panel, so that they take no clicks while a
    // picture is cut.
    if (Dimmed)
        UserInfoDisable->raise();
}

void TAccountDialogs::ChooseAvatar()
{
    // An empty name means that the user chose nothing, and the profile stays as it is.
    const QString file = FPicker ? FPicker() : QString();
    if (file.isEmpty())
        return;
    SetProfileDimmed(true);
    // A frame left over from an earlier change is used again. It is a child of the dimming layer
    // and so appears and disappears with it.
    if (!EditPortrait) {
        EditPortrait = new TChangePortraitFrame(UserInfoDisable);
        EditPortrait->SetButtonFontSize(GlobalUseDirect2D.load() ? 14 : 12);
        EditPortrait->SetButtonStr(FontFashionStr);
        EditPortrait->SetConfirmClick([this] { AvatarCropped(); });
        EditPortrait->SetCancelClick([this] { AvatarCropCancelled(); });
    }
    // On failure the frame goes before the dimming is lifted, so neither stays behind and the
    // profile can be used again.
    if (!EditPortrait->LoadPicture(file)) {
        FreeCropFrame();
        SetProfileDimmed(false);
        if (FMsg)
            FMsg->ShowMessage(QStringLiteral("无法打开这张图片，请选择其他图片。"));
        return;
    }
    CenterPanels();
    EditPortrait->show();
    EditPortrait->raise();

    // The cut picture is written there, and saving into a folder that does not exist would fail.
    QDir().mkpath(TAppPath::ProgramPath(QStringLiteral("tmp/")));
    // One name serves the local file, the upload key and the name reported to the server. User 42
    // at noon on 2024-01-01 gets "42_452925.jpg" and the key "avatar/42_452925.jpg". The time
    // stamp keeps a new avatar from taking the name of the previous one.
    const QString name = QString::number(FLoginInfos->GetUID()) + TimeStamp() + QStringLiteral(".jpg");
    EditPortrait->SetSavedFile(TAppPath::ProgramPath(QStringLiteral("tmp/")) + name);
    EditPortrait->SetUploadKey(QStringLiteral("avatar/") + name);
    EditPortrait->SetUploadName(name);
}

void TAccountDialogs::FreeCropFrame()
{
    if (!EditPortrait)
        return;
    EditPortrait->hide();
    // Deleted later, not at once, because this can be reached from the frame's own cancel
    // callback, and the frame must outlive that call. The pointer is cleared now so that other
    // methods already see no frame.
    EditPortrait->deleteLater();
    EditPortrait = nullptr;
}

void TAccountDialogs::AvatarCropCancelled()
{
    FreeCropFrame();
    SetProfileDimmed(false);
}

void TAccountDialogs::AvatarCropped()
{
    if (!EditPortrait)
        return;
    const QString saved = EditPortrait->SavedFile();
    // Shows the new picture before the server has it. If the change fails later, the portrait is
    // set back to the host's current avatar.
    if (QFileInfo(saved).isFile())
        ShowPortrait(QPixmap(saved));
    SetProfileDimmed(false);
    // Set before the request goes out, so that a loss reported from then on is recognised as part
    // of an avatar change. The frame is kept too, as the upload still needs its file and name.
    FAvatarChanging = true;
    SendRequest(11, {{QStringLiteral("key"), EditPortrait->UploadKey()}});
}

void TAccountDialogs::AvatarUploadAddress(const QJsonObject& Reply, const QString& Text)
{
    UploadAvatar(Reply, Text);
}

void TAccountDialogs::UploadAvatar(const QJsonObject& Reply, const QString& Text)
{
    // The address may arrive after the frame was freed; without a frame there is no file to send.
    if (!EditPortrait) {
        procSaveLog(QStringLiteral("error:TAccountDialogs UploadAvatar: no picture waits for this address"));
        return;
    }
    auto* transfer = new THttpTransfer(window());
    // The callback captures this copy and not the dialog, so it does not reach through the
    // dialog's members.
    IAccountDialogsHost* host = FHost;
    transfer->SetDoSomething([host](const QString& Command) {
        if (host)
            host->DoFormJob(Command);
    });
    transfer->SetUploadServer(JsonString(Reply, QStringLiteral("uploadurl")));
    // The fields as the server gave them, in its order: an object, or a text holding one.
    for (const auto& [name, value] : UploadFormFields(Text))
        transfer->AddField(name, value);
    transfer->SetUploadFile(EditPortrait->SavedFile(), QStringLiteral("image/jpeg"));
    transfer->exec();
    // Read before the transfer object is deleted.
    const bool uploaded = transfer->UploadResult();
    delete transfer;

    // The upload alone does not change the avatar; the server still has to be told the new name.
    // FAvatarChanging therefore stays true until SaveProfileAgain or RequestLost ends the change.
    // The frame is tested again because it may have been freed during the transfer.
    if (uploaded && EditPortrait) {
        SetProfileDimmed(false);
        SendRequest(1077, {{QStringLiteral("userId"), FLoginInfos->GetUID()},
                           {QStringLiteral("mode"), QStringLiteral("newAvatar")},
                           {QStringLiteral("avatar"), EditPortrait->UploadName()}});
        return;
    }
    if (FMsg)
        FMsg->ShowMessage(QStringLiteral("上传文件时出错，请稍后再试。"));
    // Undoes the whole change: the frame, the dimming, the flag and the portrait, and then the
    // link is released.
    FreeCropFrame();
    SetProfileDimmed(false);
    FAvatarChanging = false;
    // The picture was not taken: the portrait shows the avatar the user still has.
    ShowPortrait(FHost ? FHost->CurrentAvatar() : QPixmap());
    HandLinkBack();
}

void TAccountDialogs::SaveProfileAgain()
{
    // The new avatar is in place and shown: the dialog is refreshed from the server, which
    // holds the new avatar key (a save would send the key from before the change).
    if (!FAvatarChanging)
        return;
    // Cleared first, so that a second call for the same change does nothing. The record in memory
    // still names the old avatar and counts as out of date until the new one has come.
    FAvatarChanging = false;
    FRecordArrived = false;
    AskOwnRecord();
}

// ---------------------------------------------------------------------------------------
// Phone binding

void TAccountDialogs::ShowPhoneBound(bool Bound)
{
    // Sets only visibility, caption and x; the row's y comes from LayoutProfileRows.
    PhoneEdit->setVisible(Bound);
    EditPhoneButton->setText(Bound ? QStringLiteral("去更换") : QStringLiteral("去绑定"));
    EditPhoneButton->move(Bound ? PhoneButtonBoundX : PhoneButtonUnboundX, EditPhoneButton->y());
    EditPhoneNote->setVisible(!Bound);
}

void TAccountDialogs::EditPhoneButtonMouseUp()
{
    // The caption set by ShowPhoneBound tells here whether a number is already bound.
    BindPhoneLabel->setText(EditPhoneButton->text() == QStringLiteral("去更换") ? QStringLiteral("更换我的手机号")
                                                                               : QStringLiteral("绑定我的手机号"));
    EditBindPhone->clear();
    IdentifyCodeEdit->clear();
    BindPhoneNote->hide();
    // Disabled directly, because clearing a field that is already empty emits no signal and the
    // tests tied to the signals would not run.
    ConfirmBindButton->setEnabled(false);
    GetIdentifyCodeButton->setEnabled(false);
    FCover = FHost ? FHost->TakeCover() : nullptr;
    // If the host gives no cover, the panel opens on this dialog instead.
    QWidget* holder = FCover ? FCover.data() : static_cast<QWidget*>(this);
    // setParent hides the widget it moves, so the show further down has to come after it.
    if (BindPhoneRect->parentWidget() != holder)
        BindPhoneRect->setParent(holder);
    if (FCover)
        FCover->installEventFilter(this);
    CenterPanels();
    BindPhoneRect->show();
    BindPhoneRect->raise();
    EditBindPhone->setFocus();
}

void TAccountDialogs::HideBindPhone()
{
    BindPhoneRect->hide();
    // The panel is taken back before the cover is released, so it does not depend on what the host
    // does with the cover.
    if (BindPhoneRect->parentWidget() != this)
        BindPhoneRect->setParent(this);
    if (FCover) {
        FCover->removeEventFilter(this);
        // The pointer is cleared before the host is told, so a call that comes back here in the
        // meantime does not release the cover twice.
        FCover = nullptr;
        if (FHost)
            FHost->ReleaseCover();
    }
}

void TAccountDialogs::EditBindPhoneKeyUp()
{
    // The validator admits digits only, so the length is the number of digits. With 0 the button
    // is disabled and no note shows, with 10 the note appears, and from 11 on the button can be
    // clicked.
    const int Digits = int(EditBindPhone->text().size());
    GetIdentifyCodeButton->setEnabled(Digits >= PhoneMinLength);
    BindPhoneNote->setVisible(Digits > 0 && Digits < PhoneMinLength);
}

void TAccountDialogs::GetIdentifyCodeButtonMouseUp()
{
    FIdentifyCodeCount = CodeCountStart;
    // The number is locked while its code is on the way, and the panel cannot be closed with its
    // own button; the end of the countdown or a successful binding unlocks both.
    CloseBindPhoneButton->setEnabled(false);
    EditBindPhone->setEnabled(false);
    GetIdentifyCodeButton->setEnabled(false);
    GetIdentifyCodeButton->setText(QStringLiteral("还剩 %1 秒").arg(FIdentifyCodeCount));
    BindTimer->start();
    // The host keeps the link until the countdown ends or the phone is bound.
    if (FDispatcher)
        FDispatcher->HoldLink(true);
    SendRequest(295, {{QStringLiteral("userId"), FLoginInfos->GetUID()},
                      {QStringLiteral("cellphone"), EditBindPhone->text()}});
}

void TAccountDialogs::BindTimerTimer()
{
    // The step that reaches 0 still shows 0 seconds; only the next tick ends the countdown.
    if (FIdentifyCodeCount != 0) {
        --FIdentifyCodeCount;
        GetIdentifyCodeButton->setText(QStringLiteral("还剩 %1 秒").arg(FIdentifyCodeCount));
        return;
    }
    EndCountdown();
}

void TAccountDialogs::EndCountdown()
{
    // The one way out of a countdown that did not lead to a binding: it ran out, the code was
    // refused, the request was lost or the dialogs were closed. It undoes what
    // GetIdentifyCodeButtonMouseUp locked.
    HandLinkBack();
    BindTimer->stop();
    GetIdentifyCodeButton->setText(QStringLiteral("获取验证码"));
    // Enabled without a new length test, because the number was locked after passing it when the
    // code was asked for.
    GetIdentifyCodeButton->setEnabled(true);
    FIdentifyCodeCount = CodeCountRest;
    EditBindPhone->setEnabled(true);
    CloseBindPhoneButton->setEnabled(true);
}

void TAccountDialogs::IdentifyCodeEditKeyUp()
{
    // Also runs after a failed binding, where it enables the button again if a code is still in
    // the field.
    ConfirmBindButton->setEnabled(!FBindPending && !TrimEx(IdentifyCodeEdit->text()).isEmpty());
}

void TAccountDialogs::ConfirmBindButtonMouseUp()
{
    if (FBindPending)
        return;
    // One binding at a time: a second click would only be refused once the first took the code.
    FBindPending = true;
    ConfirmBindButton->setEnabled(false);
    SendRequest(297, {{QStringLiteral("userId"), FLoginInfos->GetUID()},
                      {QStringLiteral("code"), TrimEx(IdentifyCodeEdit->text())},
                      {QStringLiteral("actionType"), 1}});
}

void TAccountDialogs::PhoneReply(int ReplyCode, const QJsonObject& Reply)
{
    const int errorCode = JsonInt(Reply, QStringLiteral("errorCode"));
    const QString errorText = JsonString(Reply, QStringLiteral("errorText"));
    // 296 answers the request for a code. A refusal ends the countdown so that the user can try
    // again at once; success lets it run on.
    if (ReplyCode == 296) {
        if (errorCode != 0) {
            if (FMsg)
                FMsg->ShowMessage(errorText);
            EndCountdown();
        } else if (FMsg) {
            FMsg->ShowMessage(QStringLiteral("验证码已发送，请留意手机短信"));
        }
        IdentifyCodeEdit->setFocus();
        return;
    }
    if (ReplyCode != 298)
        return;
    // Cleared for success and failure alike, before IdentifyCodeEditKeyUp tests it.
    FBindPending = false;
    if (errorCode != 0) {
        if (FMsg)
            FMsg->ShowMessage(errorText);
        // The panel stays open and a running countdown goes on, so the user can correct the code
        // and confirm again.
        HandLinkBack();
        IdentifyCodeEditKeyUp();
        return;
    }
    HandLinkBack();
    // The same unlocking as in EndCountdown, here together with taking over the new number; the
    // timer must stop or it would go on changing the button's caption.
    CloseBindPhoneButton->setEnabled(true);
    EditBindPhone->setEnabled(true);
    BindTimer->stop();
    FIdentifyCodeCount = CodeCountRest;
    BindPhoneRect->hide();
    // The dialog shows, and the password change checks, the number now bound.
    FSelf.Cellphone = EditBindPhone->text();
    PhoneEdit->setText(FSelf.Cellphone);
    ShowPhoneBound(true);
    GetIdentifyCodeButton->setText(QStringLiteral("获取验证码"));
    GetIdentifyCodeButton->setEnabled(true);
    // Also moves the panel back from the cover and releases the cover, which hiding the panel
    // alone does not do.
    HideBindPhone();
}

// ---------------------------------------------------------------------------------------
// Password

void TAccountDialogs::CheckPasswordFields()
{
    // Until the record has come it is unknown whether a phone is bound.
    const bool filled = !TrimEx(OldPwdEdit->text()).isEmpty() && !TrimEx(NewPwdEdit->text()).isEmpty()
        && !TrimEx(NewPwdAgainEdit->text()).isEmpty();
    ConfirmChangePwd->setEnabled(filled && FRecordArrived);
}

void TAccountDialogs::ConfirmChangePwdMouseUp()
{
    if (FPwdPending)
        return;
    // The three tests come before the pending flag is set, so after a message the user can correct
    // the input and confirm again.
    if (FSelf.Cellphone.isEmpty()) {
        if (FMsg)
            FMsg->ShowMessage(QStringLiteral("绑定手机后，才能修改密码"));
        return;
    }
    if (NewPwdEdit->text() != NewPwdAgainEdit->text()) {
        if (FMsg)
            FMsg->ShowMessage(QStringLiteral("两次输入的新密码不相同，请重新输入"));
        return;
    }
    // Five characters are refused and six pass; the upper limit of 16 is already kept by the edit.
    if (NewPwdEdit->text().size() < NewPwdMinLength) {
        if (FMsg)
            FMsg->ShowMessage(QStringLiteral("新密码长度小于6位，请重新输入"));
        return;
    }
    // Blocks further clicks until PasswordChanged, RequestLost, CloseDialogs or a new opening of
    // the panel clears it.
    FPwdPending = true;
    SendRequest(1077, {{QStringLiteral("userId"), FLoginInfos->GetUID()},
                       {QStringLiteral("mode"), QStringLiteral("newPwd")},
                       {QStringLiteral("newPassword"), NewPwdEdit->text()},
                       {QStringLiteral("oldPassword"), OldPwdEdit->text()}});
}

void TAccountDialogs::PasswordChanged()
{
    FPwdPending = false;
    HandLinkBack();
    // The passwords do not stay in the fields after the change, and a further change has to be
    // typed in full.
    OldPwdEdit->clear();
    NewPwdEdit->clear();
    NewPwdAgainEdit->clear();
    ConfirmChangePwd->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Requests refused or lost

void TAccountDialogs::RequestLost(int RequestCode)
{
    // These are request codes, not the reply codes that PhoneReply and OwnRecordArrived receive.
    switch (RequestCode) {
    case 11:
    case 1077:
        // 1077 serves both the password change and the new avatar, and the code alone does not
        // tell which was lost. The password flag is cleared in any case, the avatar is set back
        // only if a change was under way.
        FPwdPending = false;
        if (FAvatarChanging) {
            // The avatar stays as it was; the portrait shows it again.
            FAvatarChanging = false;
            ShowPortrait(FHost ? FHost->CurrentAvatar() : QPixmap());
        }
        break;
    case 295:
        // No code will come for a lost request, so the user need not wait out the remaining
        // seconds.
        EndCountdown();
        break;
    case 297:
        // The flag must be cleared before the button is tested, or it would stay disabled and the
        // code could not be sent again.
        FBindPending = false;
        HandLinkBack();
        IdentifyCodeEditKeyUp();
        break;
    default:
        break;
    }
}
