/*
 * Asks whether to quit in a modal dialog built wholly in code, with each child placed in 600 x 400
 * design coordinates and rescaled to the real size. The constructor creates the children, the font
 * setters store a value and go through ApplyFonts(), and resizeEvent() rescales and rebuilds the
 * button styles. Both buttons and Escape end in done(), whose code is the answer the caller gets.
 */
#include "ExitForm.h"

#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// %1 is the corner radius, %2 the text colour, then come the normal, hover and pressed
// backgrounds. The numbering matters: resizeEvent() fills %1 first, then the other four in one
// arg() call.
const QString ButtonStyle = QStringLiteral(
    "QPushButton{border:none;border-radius:%1px;color:%2;background:%3;}"
    "QPushButton:hover{background:%4;}QPushButton:pressed{background:%5;}");

} // namespace

TFormExit::TFormExit(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormExit"));
    setWindowTitle(QStringLiteral("退出程序"));
    setModal(true);
    setAttribute(Qt::WA_StyledBackground);
    // The #FormExit selector matches the object name set above and keeps the border off the
    // children; with another object name the dialog would lose this style.
    setStyleSheet(QStringLiteral("#FormExit{background:#FFFFFF;border:1px solid #3A3A3A;}"));

    TitleBar = new QWidget(this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    TitleBar->setAttribute(Qt::WA_StyledBackground);
    TitleBar->setStyleSheet(QStringLiteral("background:#2E2E2E;"));
    SetDesign(TitleBar, {0, 0, 600, 48});
    TitleLabel = new QLabel(QStringLiteral("退出程序"), TitleBar);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setStyleSheet(QStringLiteral("color:#FFFFFF;background:transparent;"));
    SetDesign(TitleLabel, {20, 0, 400, 48}, 16);

    // Made before the question and the buttons so that it lies beneath them: later siblings stack
    // on top. With the bar, 48 + 352 fills the height of 400.
    Rectangle1 = new TRectangle(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    SetDesign(Rectangle1, {0, 48, 600, 352});

    Label1 = new QLabel(QStringLiteral("您确定要离开吗？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color:#333333;background:transparent;"));
    SetDesign(Label1, {0, 200, 600, 50}, 22);

    ConfirmExit = new QPushButton(QStringLiteral("确定"), this);
    ConfirmExit->setObjectName(QStringLiteral("ConfirmExit"));
    ConfirmExit->setCursor(Qt::PointingHandCursor);
    SetDesign(ConfirmExit, {110, 300, 170, 52}, 20);
    CancelButton = new QPushButton(QStringLiteral("继续使用"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCursor(Qt::PointingHandCursor);
    // Enter means staying, unless another button has the focus.
    CancelButton->setDefault(true);
    SetDesign(CancelButton, {320, 300, 170, 52}, 20);

    connect(ConfirmExit, &QPushButton::clicked, this, &TFormExit::ConfirmExitClick);
    connect(CancelButton, &QPushButton::clicked, this, &TFormExit::CancelButtonClick);
    // ApplyFonts() measures this size and touches both buttons and both labels, so it runs last,
    // once they all exist.
    resize(600, 400);
    ApplyFonts();
}

void TFormExit::SetUIArchive(const IArchivePtr& Archive)
{
    FUIArchive = Archive;
    if (FUIArchive)
        LoadPicture_UI(Rectangle1, QStringLiteral("png\\ExitBackground.png"), FUIArchive);
}

void TFormExit::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    ApplyFonts();
}

void TFormExit::SetButtonSize(int Size)
{
    FButtonSize = Size;
    ApplyFonts();
}

void TFormExit::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFonts();
}

void TFormExit::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFonts();
}

// Sets the families and design sizes again, then rescales, so that a setter called on an enlarged
// dialog takes effect at its current size. An empty family falls back to ServiceFontFamily().
void TFormExit::ApplyFonts()
{
    const QString buttonFamily = FButtonStr.isEmpty() ? ServiceFontFamily() : FButtonStr;
    const QString textFamily = FFontStr.isEmpty() ? ServiceFontFamily() : FFontStr;
    for (QPushButton* b : {ConfirmExit, CancelButton}) {
        QFont f(buttonFamily);
        b->setFont(f);
        SetDesignFont(b, FButtonSize);
    }
    Label1->setFont(QFont(textFamily));
    SetDesignFont(Label1, FFontSize);
    TitleLabel->setFont(QFont(textFamily));
    // A size of 22 gives the title 16; a size of 12 would give 6, which the floor raises to 8.
    SetDesignFont(TitleLabel, std::max(8, FFontSize - 6));
    ScaleChildren(this, DesignScale(size(), {600, 400}));
}

void TFormExit::showEvent(QShowEvent* Event)
{
    // Laid out for 96 dpi at the design size, then scaled to the size it was given.
    ScaleChildren(this, DesignScale(size(), {600, 400}));
    QDialog::showEvent(Event);
}

void TFormExit::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    const double s = DesignScale(size(), {600, 400});
    ScaleChildren(this, s);
    // A factor of 1.5 gives 9 pixels; 0.2 gives 1, raised to 2. The radius is plain text inside
    // the style sheet, so the sheets are rebuilt on each resize.
    const int radius = std::max(2, qRound(6 * s));
    ConfirmExit->setStyleSheet(ButtonStyle.arg(radius).arg(QStringLiteral("#FFFFFF"), QStringLiteral("#FF6B00"),
                                                           QStringLiteral("#FF8A33"), QStringLiteral("#E05A00")));
    CancelButton->setStyleSheet(ButtonStyle.arg(radius).arg(QStringLiteral("#FFFFFF"), QStringLiteral("#4E4E4E"),
                                                            QStringLiteral("#666666"), QStringLiteral("#2E2E2E")));
}

void TFormExit::keyPressEvent(QKeyEvent* Event)
{
    // Escape keeps the program running, as "继续使用" does.
    if (Event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would end with 0, which is neither of this dialog's
        // results.
        CancelButtonClick();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFormExit::ConfirmExitClick()
{
    done(ResultConfirm);
}

void TFormExit::CancelButtonClick()
{
    // Callers must compare with ResultConfirm: this result is 2, so a test for non-zero would take
    // staying for leaving.
    done(ResultCancel);
}
