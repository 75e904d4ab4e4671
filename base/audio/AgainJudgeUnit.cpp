/*
 * Builds a fixed-size panel with a title, a waiting text, two progress bars and two ways to close
 * it. The second bar is driven by numbers sent as text: Progress2ValueMax sets its end,
 * ChangeProgress2Value moves it and Progress2WorkEnd empties it. Both buttons lead to one close
 * handler; the panel does not hide itself.
 */
#include "AgainJudgeUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

namespace {

// Reads a count and never fails: " 42 " gives 42, while "", "abc" and "-5" give 0. A value above
// the int range is capped, so 3000000000 gives 2147483647; one too large even for 64 bits cannot
// be parsed and gives 0.
int NumberIn(const QString& s)
{
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return 0;
    return int(qMin<qint64>(n, INT_MAX));
}

QProgressBar* RoundedBar(QWidget* Parent, const QString& Name)
{
    auto* bar = new QProgressBar(Parent);
    bar->setObjectName(Name);
    bar->setTextVisible(false);
    // The 5px radius in the style below is half of this height, so the two must change together.
    bar->setFixedHeight(10);
    bar->setRange(0, 100);
    bar->setValue(0);
    // Rounded ends: corner radius half the bar's height.
    bar->setStyleSheet(QStringLiteral("QProgressBar{border:none;border-radius:5px;background:#e4e8ee;}"
                                      "QProgressBar::chunk{border-radius:5px;background:#3a8ee6;}"));
    return bar;
}

} // namespace

TAgainJudgeFrame::TAgainJudgeFrame(QWidget* Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("AgainJudgeFrame"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(420, 210);

    auto* back = new QFrame(this);
    // The style sheet below selects by object name, so renaming this frame or Rectangle2 would
    // lose their look.
    back->setObjectName(QStringLiteral("Rectangle_Back"));
    // The panel keeps its own look whatever the module's style sheet says.
    back->setStyleSheet(QStringLiteral("#Rectangle_Back{background:white;border:1px solid #d0d6de;border-radius:10px;}"
                                       "#Rectangle_Back QLabel,#Rectangle2{background:transparent;color:black;}"));
    auto* outer = new QVBoxLayout(this);
    // No margins, so the white panel fills the whole frame.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(back);

    auto* title = new QLabel(QStringLiteral("评  分"), back);
    title->setObjectName(QStringLiteral("Label_Title"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(15);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* description = new QLabel(QStringLiteral("正在补传评分，请稍候"), back);
    description->setObjectName(QStringLiteral("Label_Description"));
    description->setAlignment(Qt::AlignCenter);

    FProgressBar1 = RoundedBar(back, QStringLiteral("ProgressBar1"));
    FProgressBar2 = RoundedBar(back, QStringLiteral("ProgressBar2"));

    auto* cancel = new QPushButton(QStringLiteral("取消"), back);
    cancel->setObjectName(QStringLiteral("CornerButton1"));
    cancel->setMinimumWidth(120);
    auto* closeButton = new QPushButton(QStringLiteral("×"), back);
    closeButton->setObjectName(QStringLiteral("Button_CloseRecommandContent"));
    closeButton->setFixedSize(26, 26);
    closeButton->setFlat(true);

    // Holds both bars so that they share side margins of 24. Adding them to its layout makes this
    // frame their parent in place of the panel.
    auto* bars = new QFrame(back);
    bars->setObjectName(QStringLiteral("Rectangle2"));
    auto* barLayout = new QVBoxLayout(bars);
    barLayout->setContentsMargins(24, 0, 24, 0);
    barLayout->setSpacing(10);
    barLayout->addWidget(FProgressBar1);
    barLayout->addWidget(FProgressBar2);

    auto* top = new QHBoxLayout;
    // The stretch pushes the close button to the right edge; the two stretches around the cancel
    // button centre it.
    top->addStretch();
    top->addWidget(closeButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(back);
    layout->setContentsMargins(8, 6, 8, 14);
    layout->addLayout(top);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addSpacing(6);
    layout->addWidget(bars);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &TAgainJudgeFrame::CloseClick);
    connect(closeButton, &QPushButton::clicked, this, &TAgainJudgeFrame::CloseClick);
}

void TAgainJudgeFrame::CloseClick()
{
    // The handler may be unset, and then a click does nothing. It receives this frame as the
    // sender.
    if (FOnClose)
        FOnClose(this);
}

void TAgainJudgeFrame::Progress2ValueMax(const QString& s)
{
    // The value goes to 0 first, so it cannot lie outside a smaller new range. A text that reads
    // as 0 makes both ends 0, which Qt shows as a busy bar.
    FProgressBar2->setValue(0);
    FProgressBar2->setMaximum(NumberIn(s));
}

void TAgainJudgeFrame::ChangeProgress2Value(const QString& s)
{
    // QProgressBar ignores a value beyond its range, so the cap is what lets the bar fill: with a
    // maximum of 10, "12" shows 10 instead of leaving the old value.
    FProgressBar2->setValue(qMin(NumberIn(s), FProgressBar2->maximum()));
}

void TAgainJudgeFrame::Progress2WorkEnd(QObject*)
{
    // Only the value is reset; the maximum stays until the next Progress2ValueMax.
    FProgressBar2->setValue(0);
}
