/*
 * Builds a white page with a heading label, a hidden combo box and a scroll area, all placed in
 * design units. The constructor makes the widgets once and leaves the timeline's content at height
 * 0. SetTimelineHeight then gives that content its height, and with it the scroll range, so it has
 * to be called again whenever the content grows or shrinks. The two font setters act on the
 * heading label alone.
 */
#include "CheckPageUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const char* const BarStyle = R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

} // namespace

TCheckPageFrame::TCheckPageFrame(QWidget* Parent, const QString& BackgroundName) : QWidget(Parent)
{
    Background = MakePanel(BackgroundName, this, {0, 0, 845, 626});
    FillPanel(Background, Qt::white);
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("选择班级小组"), Background, {16, 6, 100, 24}, 13);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetLabelColor(Label1, QColor(0x33, 0x33, 0x33));
    ScrollRect = MakePanel(QStringLiteral("ScrollRect"), Background, {10, 40, 825, 578});
    FillPanel(ScrollRect, QColor(0xFA, 0xFA, 0xFA));
    TimeScrollBox = new QScrollArea(ScrollRect);
    TimeScrollBox->setObjectName(QStringLiteral("TimeScrollBox"));
    TimeScrollBox->setFrameShape(QFrame::NoFrame);
    TimeScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TimeScrollBox->verticalScrollBar()->setStyleSheet(QLatin1String(BarStyle));
    TimeScrollBox->setAutoFillBackground(false);
    TimeScrollBox->viewport()->setAutoFillBackground(false);
    SetDesignRect(TimeScrollBox, {2, 2, 821, 574});
    // Made without a parent because setWidget below reparents it into the scroll area, which then
    // owns and deletes it.
    FTimeline = new QWidget;
    FTimeline->setObjectName(QStringLiteral("TimeScrollContent"));
    FTimeline->setAutoFillBackground(false);
    TimeScrollBox->setWidget(FTimeline);
    // The scroll area is not set to resize its content, so the size given here stays in force. The
    // width 805 is 16 less than the box's 821, which leaves room for the bar at the right.
    SetDesignRect(FTimeline, {0, 0, 805, 0});
    ClassCombo = new QComboBox(Background);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    ClassCombo->hide();
    SetFamily(Label1, TeacherFontFamily());
}

void TCheckPageFrame::SetFontStr(const QString& Family)
{
    SetFamily(Label1, Family);
}

void TCheckPageFrame::SetFontSize(int Size)
{
    SetDesignFont(Label1, Size);
}

void TCheckPageFrame::SetTimelineHeight(int Height)
{
    // Adds 20 of space below the last item but keeps at least 570, just under the box's 574, so a
    // short timeline has nothing to scroll. A Height of 300 gives 570, and 900 gives 920.
    SetDesignRect(FTimeline, {0, 0, 805, std::max(Height + 20, 570)});
}
