/*
 * Runs a drop-down list made of a read-only edit, an arrow button and a scrolled column of item
 * frames. A click on the edit or arrow reaches the event filter, which opens or closes the list; a
 * click on an item passes its tag to SetItemIndex, where the model decides on the text and on
 * whether the choice handler is called. FItems and the model are filled and emptied together, so a
 * tag is also the model's index. Each change between open and closed must be followed by
 * UpdateMask.
 */
#include "ComboUnit.h"

#include "ComboItemUnit.h"

#include <QLabel>
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>

namespace {
const char* const ComboStyle = R"(
#Edit1 { border: 1px solid #D9D9D9; border-radius: 4px; padding: 0 26px 0 8px; color: #333333; background: #FFFFFF; }
#Edit1:disabled { background: #F5F5F5; color: #999999; }
#CornerButton1 { border: none; border-radius: 4px; background: transparent; }
#CornerButton1:hover { background: #FFF1DC; }
#Rectangle1 { background: #FFFFFF; border: 1px solid #E3E3E3; border-radius: 4px; }
#ComboBox, #ComboContent { background: transparent; border: none; }
)";
} // namespace

TComboFrame::TComboFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setStyleSheet(QLatin1String(ComboStyle));
    Edit1 = MakeEdit(QStringLiteral("Edit1"), this, {0, 0, 200, 22}, FFontSize);
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setCursor(Qt::PointingHandCursor);
    Layout1 = MakePanel(QStringLiteral("Layout1"), this, {178, 0, 22, 22});
    CornerButton1 = MakeButton(QStringLiteral("CornerButton1"), QString(), Layout1, {2, 2, 18, 18});
    Rectangle1 = MakePanel(QStringLiteral("Rectangle1"), this, {0, 23, 200, 150});
    Rectangle1->setAttribute(Qt::WA_StyledBackground);
    // The list starts closed, and the UpdateMask call at the end of the constructor depends on
    // this state.
    Rectangle1->hide();
    ComboBox = new QScrollArea(Rectangle1);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setFrameShape(QFrame::NoFrame);
    ComboBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesign(ComboBox, {0, 2, 200, 146});
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("ComboContent"));
    ComboBox->setWidget(FContent);
    SetDesignRect(FContent, {0, 0, 200, 0});
    Edit1->installEventFilter(this);
    CornerButton1->installEventFilter(this);
    UpdateMask();
}

TComboFrame::~TComboFrame()
{
    FItems.clear(); // the items go with their parent
}

void TComboFrame::SetArrowPicture(const QPixmap& Picture)
{
    CornerButton1->setIcon(QIcon(Picture));
}

void TComboFrame::AddItem(const QString& Text)
{
    const int i = int(FItems.size());
    auto* item = new TComboItemFrame(FContent);
    item->setObjectName(QStringLiteral("ComboItems") + QString::number(i));
    // The column has no layout, so places are computed: the third item (i = 2) goes to y 40, and
    // the content then grows to 20 × 3 = 60.
    SetDesignRect(item, {0, 20 * i, TComboItemFrame::DesignSize().width(), TComboItemFrame::DesignSize().height()});
    item->SetContent(Text);
    item->SetTag(i);
    item->SetChecked([this](TComboItemFrame* Item) { ItemCheck(Item); });
    SetDesignFont(item->Label1, FFontSize);
    if (!FFontStr.isEmpty())
        SetFamily(item->Label1, FFontStr);
    item->show();
    FItems.append(item);
    FModel.AddItem(Text);
    SetDesignRect(FContent, {0, 0, 200, 20 * int(FItems.size())});
}

void TComboFrame::Clear()
{
    // An item may be the one whose click is running: it goes once that has returned.
    for (TComboItemFrame* item : FItems) {
        item->hide();
        // The name is given up at once, because a refill may make a new "ComboItems0" while the
        // old item still waits for its deletion.
        item->setObjectName(QString());
        item->SetChecked({});
        item->deleteLater();
    }
    FItems.clear();
    FModel.Clear();
    SetDesignRect(FContent, {0, 0, 200, 0});
}

void TComboFrame::SetItemIndex(int Index)
{
    const bool notify = FModel.SetItemIndex(Index);
    // The edit is updated before the handler runs, so a handler that reads it finds the new text.
    Edit1->setText(FModel.Text());
    if (notify && FItemSelected)
        FItemSelected(this);
}

// The choice handler runs while the list is still open, and the list closes after it returns. This
// also happens when the item was already chosen.
void TComboFrame::ItemCheck(TComboItemFrame* Item)
{
    SetItemIndex(Item->Tag());
    ScrollUp();
}

void TComboFrame::ScrollUp()
{
    Rectangle1->hide();
    UpdateMask();
}

void TComboFrame::Toggle()
{
    Rectangle1->setVisible(Rectangle1->isHidden());
    if (!Rectangle1->isHidden())
        raise();
    UpdateMask();
}

bool TComboFrame::ListOpen() const
{
    // isHidden reads the list's own flag. isVisible would also be false while the page around it
    // is hidden, and a list left open would then count as closed.
    return !Rectangle1->isHidden();
}

void TComboFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    SetDesignFont(Edit1, Size);
}

void TComboFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFamily(Edit1, Family);
}

bool TComboFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != Edit1 && Watched != CornerButton1)
        return false;
    if (Event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    if (Event->type() == QEvent::MouseButtonRelease) {
        // An event filter sees mouse events before the watched widget can refuse them for being
        // disabled, so the frame's own state has to be asked here.
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && isEnabled())
            Toggle();
        return true;
    }
    return false;
}

void TComboFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The mask is a fixed region in pixels, so it has to be rebuilt from the children's geometry.
    UpdateMask();
}

void TComboFrame::UpdateMask()
{
    // Closed, the frame is only its edit: the page below takes the pointer elsewhere.
    if (ListOpen())
        clearMask();
    else
        setMask(QRegion(Edit1->geometry().united(Layout1->geometry())));
}
