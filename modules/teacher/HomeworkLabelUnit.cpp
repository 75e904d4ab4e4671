#include "HomeworkLabelUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QColor Border(0xE3, 0xE3, 0xE3);
const QColor Hot(0xFF, 0xA4, 0x17);
const QColor Tag(0xFF, 0x8A, 0x12);
const QColor MockTag(0x4A, 0x90, 0xD9);

void Colour(QLabel* Label, const QColor& Text)
{
    QPalette P = Label->palette();
    P.setColor(QPalette::WindowText, Text);
    Label->setPalette(P);
}

} // namespace

THomeworkLabelFrame::THomeworkLabelFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_Hover);
    Panel = MakePanel(QStringLiteral("Panel"), this, {0, 0, 380, 180});
    Panel->setCursor(Qt::PointingHandCursor);
    OldLabel = MakeLabel(QStringLiteral("OldLabel"), QString(), Panel, {12, 10, 84, 22}, 13);
    OldLabel->setAlignment(Qt::AlignCenter);
    OldLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colour(OldLabel, Qt::white);
    ContentRect = MakePanel(QStringLiteral("ContentRect"), Panel, {12, 38, 356, 112});
    ContentDetailsLabel = new QLabel(ContentRect);
    ContentDetailsLabel->setObjectName(QStringLiteral("ContentDetailsLabel"));
    ContentDetailsLabel->setWordWrap(true);
    ContentDetailsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ContentDetailsLabel->setTextFormat(Qt::PlainText);
    ContentDetailsLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colour(ContentDetailsLabel, QColor(0x44, 0x44, 0x44));
    SetDesignFont(ContentDetailsLabel, 12);
    CheckResult = MakeLabel(QStringLiteral("CheckResult"), QStringLiteral("点击查看完成情况"), Panel, {12, 154, 356, 20}, 11);
    CheckResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CheckResult->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colour(CheckResult, QColor(0xFF, 0x8A, 0x12));
    auto* Stop = new TPaintedButton(Panel);
    Stop->setObjectName(QStringLiteral("StopExam"));
    Stop->SetColors(Qt::transparent, Qt::transparent, Qt::transparent, Qt::white);
    SetDesignRect(Stop, {350, 8, 20, 20});
    Stop->hide();
    StopExam = Stop;
    for (QWidget* W : std::initializer_list<QWidget*>{OldLabel, ContentDetailsLabel, CheckResult})
        SetFamily(W, TeacherFontFamily());

    connect(StopExam, &QPushButton::clicked, this, [this] {
        if (FStopClick)
            FStopClick(this);
    });
    for (QObject* O : std::initializer_list<QObject*>{this, Panel, ContentRect, StopExam})
        O->installEventFilter(this);
}

void THomeworkLabelFrame::PlaceContent()
{
    // The text as wide as its area and as tall as it needs; scrolled within the area.
    const int Width = ContentRect->width();
    const int Height = std::max(ContentRect->height(), ContentDetailsLabel->heightForWidth(Width));
    FScroll = std::clamp(FScroll, 0, Height - ContentRect->height());
    ContentDetailsLabel->setGeometry(0, -FScroll, Width, Height);
    update();
}

void THomeworkLabelFrame::SetContent(const QString& Content)
{
    FContent = Content;
    // Shown with plain line breaks; the text keeps its CR LF.
    QString Shown = Content;
    Shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ContentDetailsLabel->setText(Shown);
    FScroll = 0;
    PlaceContent();
}

void THomeworkLabelFrame::SetHomeworksType(const QString& Type)
{
    FHomeworksType = Type;
    OldLabel->setText(Type);
    update();
}

void THomeworkLabelFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    update();
}

void THomeworkLabelFrame::SetEdgeColored(bool Colored)
{
    if (FEdgeColored == Colored)
        return;
    FEdgeColored = Colored;
    update();
}

void THomeworkLabelFrame::SetStopShown(bool Shown)
{
    StopExam->setVisible(Shown);
}

void THomeworkLabelFrame::SetStopPictures(const QPixmap& Rest, const QPixmap& Hot)
{
    static_cast<TPaintedButton*>(StopExam)->SetPictures(Rest, Hot);
}

void THomeworkLabelFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : std::initializer_list<QWidget*>{OldLabel, ContentDetailsLabel, CheckResult})
        SetFamily(W, Family);
}

void THomeworkLabelFrame::SetFontSize(int Size)
{
    SetDesignFont(ContentDetailsLabel, Size);
    SetDesignFont(OldLabel, Size + 1);
    SetDesignFont(CheckResult, std::max(6, Size - 1));
    PlaceContent();
}

bool THomeworkLabelFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        if (Watched == StopExam) {
            if (FMyHint)
                FMyHint->ShowHint(QStringLiteral("终止考试"), 2);
        } else if (FLabelEnter) {
            FLabelEnter(this);
        }
        break;
    case QEvent::Leave:
        if (Watched == StopExam && FMyHint)
            FMyHint->Hide();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The press is taken, so the release comes back to the part pressed.
        if (Watched != StopExam && Watched != this)
            return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonRelease:
        if (Watched != StopExam && Watched != this && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
            FLabelClick) {
            FLabelClick(this);
            return true;
        }
        break;
    case QEvent::Wheel:
        if (Watched == ContentRect) {
            const int Before = FScroll;
            FScroll -= static_cast<QWheelEvent*>(Event)->angleDelta().y() / 4;
            PlaceContent();
            // A text at its end lets the timeline scroll on.
            if (FScroll != Before)
                return true;
        }
        break;
    case QEvent::Resize:
        if (Watched == ContentRect)
            PlaceContent();
        break;
    default:
        break;
    }
    return false;
}

void THomeworkLabelFrame::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.setRenderHint(QPainter::Antialiasing);
    const double S = CurrentScale(this);
    const QRectF Card = QRectF(rect()).adjusted(1, 1, -1, -1);
    P.setPen(QPen(FEdgeColored || FSelected ? Hot : Border, FEdgeColored || FSelected ? 2 : 1));
    P.setBrush(FSelected ? QColor(0xFF, 0xF7, 0xEA) : QColor(Qt::white));
    P.drawRoundedRect(Card, 6 * S, 6 * S);
    // The kind's tag behind OldLabel; a mock exam's tag is blue.
    P.setPen(Qt::NoPen);
    P.setBrush(FHomeworksType == QStringLiteral("模拟考试") ? MockTag : Tag);
    P.drawRoundedRect(QRectF(OldLabel->geometry()), 11 * S, 11 * S);
    // Where a long text is scrolled to: a thin bar at the text's right.
    const int Full = ContentDetailsLabel->height();
    const QRect Area = ContentRect->geometry();
    if (Full > Area.height() && Area.height() > 0) {
        const double Bar = std::max(12.0 * S, Area.height() * double(Area.height()) / Full);
        const double Top = Area.top() + (Area.height() - Bar) * FScroll / double(Full - Area.height());
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0xD0, 0xD0, 0xD0));
        P.drawRoundedRect(QRectF(Area.right() + 3 * S, Top, 3 * S, Bar), 1.5 * S, 1.5 * S);
    }
    // A thin rule above the caption.
    P.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 1));
    const int RuleY = CheckResult->geometry().top() - int(2 * S);
    P.drawLine(QPointF(12 * S, RuleY), QPointF(width() - 12 * S, RuleY));
}
