#include "CheckListenSpeakUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// The timeline's scroll bar: a thin grey handle that turns orange under the pointer. Set
// on the bar alone: the cards under the page take no style sheet, so hundreds are made
// quickly.
const char* const BarStyle = R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

void Fill(QWidget* W, const QColor& C)
{
    W->setAutoFillBackground(true);
    QPalette P = W->palette();
    P.setColor(QPalette::Window, C);
    W->setPalette(P);
}

void Ink(QLabel* L, const QColor& C)
{
    QPalette P = L->palette();
    P.setColor(QPalette::WindowText, C);
    L->setPalette(P);
}
} // namespace

TCheckListenSpeakFrame::TCheckListenSpeakFrame(QWidget* Parent) : QWidget(Parent)
{
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Fill(Background, Qt::white);
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("选择班级小组"), Background, {16, 6, 100, 24}, 13);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Ink(Label1, QColor(0x33, 0x33, 0x33));
    StopTip = MakeLabel(QStringLiteral("StopTip"), QStringLiteral("要终止考试，请点击标签右上角的 X"), Background,
                        {340, 6, 480, 24}, 13);
    StopTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Ink(StopTip, QColor(0xE5, 0x53, 0x3D));
    StopTip->hide();
    ScrollRect = MakePanel(QStringLiteral("ScrollRect"), Background, {10, 40, 825, 578});
    Fill(ScrollRect, QColor(0xFA, 0xFA, 0xFA));
    TimeScrollBox = new QScrollArea(ScrollRect);
    TimeScrollBox->setObjectName(QStringLiteral("TimeScrollBox"));
    TimeScrollBox->setFrameShape(QFrame::NoFrame);
    TimeScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TimeScrollBox->verticalScrollBar()->setStyleSheet(QLatin1String(BarStyle));
    TimeScrollBox->setAutoFillBackground(false);
    TimeScrollBox->viewport()->setAutoFillBackground(false);
    SetDesignRect(TimeScrollBox, {2, 2, 821, 574});
    FTimeline = new QWidget;
    FTimeline->setObjectName(QStringLiteral("TimeScrollContent"));
    FTimeline->setAutoFillBackground(false);
    TimeScrollBox->setWidget(FTimeline);
    SetDesignRect(FTimeline, {0, 0, 805, 0});
    ClassCombo = new QComboBox(Background);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    ClassCombo->hide();
    for (QWidget* W : std::initializer_list<QWidget*>{Label1, StopTip})
        SetFamily(W, TeacherFontFamily());

    connect(ClassCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (FComboChange)
            FComboChange();
    });
    connect(TimeScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int Value) {
        QScrollBar* Bar = TimeScrollBox->verticalScrollBar();
        if (Bar->maximum() > 0 && Value == Bar->maximum() && FScrollDown)
            FScrollDown();
    });
}

void TCheckListenSpeakFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : std::initializer_list<QWidget*>{Label1, StopTip})
        SetFamily(W, Family);
}

void TCheckListenSpeakFrame::SetFontSize(int Size)
{
    SetDesignFont(Label1, Size);
    SetDesignFont(StopTip, Size);
}

void TCheckListenSpeakFrame::SetTimelineHeight(int Height)
{
    // The content is as tall as the timeline, and at least as tall as the box.
    SetDesignRect(FTimeline, {0, 0, 805, std::max(Height + 20, 570)});
}
