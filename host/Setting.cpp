/*
 * Builds a frameless, fixed-size dialog with three radio buttons and stores the answer in
 * render.cfg as one of two values, DX or GDI. The constructor creates the widgets, connects their
 * signals and then preselects a mode by system generation; that preselection passes through the
 * same toggled signal as a user's click and so brings up the confirm button. Only that button
 * writes the file, so closing the dialog another way stores no choice.
 */
#include "Setting.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "IniFile.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TSettingForm::TSettingForm(int WindowsMajor, QWidget* Parent)
    : QDialog(Parent, Qt::FramelessWindowHint | Qt::Dialog)
    , FWindowsMajor(WindowsMajor)
{
    setObjectName(QStringLiteral("TSettingForm"));
    setFixedSize(512, 384);
    const QString font = FontWQYdzStr.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : FontWQYdzStr;
    // The Title and Label1 selectors match object names, so the names set on the widgets below
    // must stay in step with this text.
    setStyleSheet(QStringLiteral(
                      "TSettingForm { background: #ffffff; border: 1px solid #d9dde3; border-radius: 10px; }"
                      "QLabel#Title { color: #1f2933; font-size: 20px; font-weight: bold; }"
                      "QRadioButton { color: #1f2933; font-size: 15px; spacing: 10px; padding: 6px 0; }"
                      "QLabel#Label1 { color: #7b8794; font-size: 13px; }"
                      "QPushButton { background: #ff8a04; color: white; border: none; border-radius: 18px;"
                      " font-size: 16px; min-width: 140px; min-height: 36px; }"
                      "QPushButton:hover { background: #ffa417; }"
                      "* { font-family: \"%1\"; }")
                      .arg(font));

    auto* title = new QLabel(QStringLiteral("显示模式"), this);
    title->setObjectName(QStringLiteral("Title"));
    RadioButton3 = new QRadioButton(QStringLiteral("纯软件模式（建议配置较老的XP系统用户选用）"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1 = new QRadioButton(QStringLiteral("高性能模式（不支持低于DX10等级的显卡）"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("兼容模式（支持大部分配置的电脑）"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Label1 = new QLabel(QStringLiteral("删除运行目录下的render.cfg文件后，会再次显示此配置界面"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Hidden explicitly, so showing the dialog does not reveal it; it appears with the first
    // selected mode, and confirming therefore has a choice to store.
    Button1->setVisible(false);

    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {RadioButton3, RadioButton1, RadioButton2})
        group->addButton(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 36, 48, 32);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addWidget(RadioButton3);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addSpacing(8);
    layout->addWidget(Label1);
    layout->addStretch(1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);

    for (QRadioButton* b : {RadioButton3, RadioButton1, RadioButton2})
        connect(b, &QRadioButton::toggled, this, &TSettingForm::RenderChange);
    connect(Button1, &QPushButton::clicked, this, &TSettingForm::Button1Click);

    // Centres by the fixed size set above: on a 1920x1080 screen at the origin, (959,539) minus
    // (255,191) puts the corner at (704,348).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Must come after the toggled connections, or the preselection would leave the confirm button
    // hidden.
    FormShow();
}

// Below generation 5 nothing is preselected, so the confirm button waits for the user's own
// choice.
void TSettingForm::FormShow()
{
    if (FWindowsMajor == 5)
        RadioButton2->setChecked(true);
    else if (FWindowsMajor > 5)
        RadioButton3->setChecked(true);
}

// Switching modes emits toggled twice, from the button released and the one taken; repeating this
// call changes nothing.
void TSettingForm::RenderChange()
{
    Button1->setVisible(true);
}

void TSettingForm::Button1Click()
{
    // Only the compatible mode writes "DX"; the other two write "GDI", as they always have.
    TIniFile ini(TAppPath::ProgramPath(QStringLiteral("render.cfg")));
    ini.WriteString(QStringLiteral("Render"), QStringLiteral("Type"),
                    RadioButton2->isChecked() ? QStringLiteral("DX") : QStringLiteral("GDI"));
    ini.UpdateFile();
    accept();
}
