/*
 * Lays out a page with a heading row, an empty list area, a page bar and a confirm button, and
 * defines the tickable row that goes into the list. The page holds no list data: its signals are
 * passed to four replaceable callbacks, and whoever sets them fills the rows and the page label. A
 * row keeps its ticked state both in FSelected and in its check box. A user's change travels from
 * the check box to FSelected to the callback, while SetSelected changes both silently.
 */
#include "ClassDeputyUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TClassDeputyFrame::TClassDeputyFrame(QWidget* Parent) : QWidget(Parent)
{
    // Without this attribute a plain QWidget subclass does not paint a background from a style
    // sheet. The PageRoot property is what the sheet's first rule matches.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("PageRoot", true);
    setStyleSheet(QLatin1String(ClassPageStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("选择班级小组"), this, {16, 22, 100, 24}, 14);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClassCombo = new QComboBox(this);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    ClassCombo->hide();
    // The rows: 24 of 20 from y 30 under the heading.
    ListRect = MakePanel(QStringLiteral("ListRect"), this, {5, 56, 835, 512});
    ListRect->setAttribute(Qt::WA_StyledBackground);
    ListRect->setProperty("TabBackground", true);
    QWidget* heading = MakePanel(QStringLiteral("DeputyHeading"), ListRect, {5, 4, 815, 22});
    heading->setAttribute(Qt::WA_StyledBackground);
    heading->setProperty("Heading", true);
    // The account and name columns use the same x and width as the labels of TClassDeputyItemFrame
    // (80 and 380, 300 wide), so the two places must be changed together.
    const struct
    {
        const char* Text;
        int X, Width;
    } columns[] = {{"是否指派", 0, 80}, {"账号", 80, 300}, {"姓名", 380, 300}};
    for (const auto& c : columns)
        MakeLabel(QString(), QString::fromUtf8(c.Text), heading, {c.X, 0, c.Width, 22}, 14)->setAlignment(Qt::AlignCenter);
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), this, {250, 576, 70, 26}, 13);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), this, {330, 576, 140, 26}, 14);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), this, {480, 576, 70, 26}, 13);
    ListPre->setProperty("Pager", true);
    ListNext->setProperty("Pager", true);
    ListPre->hide();
    ListNext->hide();
    ConfirmDeputy = MakeButton(QStringLiteral("ConfirmDeputy"), QStringLiteral("确定"), this, {730, 574, 100, 28}, 14);
    ConfirmDeputy->setProperty("Action", true);
    ConfirmDeputy->setEnabled(false);
    // Runs after the labels and buttons exist, since it reaches just the children present at the
    // time of the call.
    SetFamilyAll(this, TeacherFontFamily());

    // An unset callback is skipped. The lambdas below read the member when the signal comes, so a
    // callback set or replaced after construction takes effect.
    auto raise = [](const TEvent& E) {
        if (E)
            E();
    };
    connect(ListPre, &QPushButton::clicked, this, [this, raise] { raise(FPreClick); });
    connect(ListNext, &QPushButton::clicked, this, [this, raise] { raise(FNextClick); });
    connect(ConfirmDeputy, &QPushButton::clicked, this, [this, raise] { raise(FConfirmClick); });
    // This signal also comes when code changes the index, such as when the first item enters an
    // empty combo box, so filling ClassCombo can raise FComboChange.
    connect(ClassCombo, &QComboBox::currentIndexChanged, this, [this, raise] { raise(FComboChange); });
}

TClassDeputyItemFrame::TClassDeputyItemFrame(QWidget* Parent) : TListRow(Parent, DesignSize())
{
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    SetDesignRect(CheckBox, {30, 1, 20, 18});
    Account = RowLabel(QStringLiteral("Account"), 80, 300);
    TrueName = RowLabel(QStringLiteral("TrueName"), 380, 300);
    // FSelected is updated before the callback runs, so the callback can rely on Selected() for
    // the new state.
    connect(CheckBox, &QCheckBox::toggled, this, [this](bool On) {
        FSelected = On;
        if (FItemClick)
            FItemClick(this);
    });
    // A click on the row beside the box takes the same path as a click on the box itself, through
    // toggled.
    Clicked = [this] { CheckBox->toggle(); };
}

void TClassDeputyItemFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    // With signals blocked, toggled does not run, so FItemClick is not called for a state set by
    // code. That is also why FSelected is assigned by hand above.
    const QSignalBlocker quiet(CheckBox);
    CheckBox->setChecked(Selected);
}
