#include "HomeworkLabelUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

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
    ContentRect = new QScrollArea(Panel);
    ContentRect->setObjectName(QStringLiteral("ContentRect"));
    ContentRect->setFrameShape(QFrame::NoFrame);
    ContentRect->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ContentRect->setWidgetResizable(true);
    ContentRect->viewport()->setAutoFillBackground(false);
    ContentRect->setAutoFillBackground(false);
    SetDesignRect(ContentRect, {12, 38, 358, 112});
    ContentDetailsLabel = new QLabel;
    ContentDetailsLabel->setObjectName(QStringLiteral("ContentDetailsLabel"));
    ContentDetailsLabel->setWordWrap(true);
    ContentDetailsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ContentDetailsLabel->setTextFormat(Qt::PlainText);
    ContentDetailsLabel->setAutoFillBackground(false);
    Colour(ContentDetailsLabel, QColor(0x44, 0x44, 0x44));
    ContentRect->setWidget(ContentDetailsLabel);
    SetDesignFont(ContentDetailsLabel, 12);
    CheckResult = MakeLabel(QStringLiteral("CheckResult"), QStringLiteral("点击查看完成情况"), Panel, {12, 154, 356, 20}, 11);
    CheckResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CheckResult->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colour(CheckResult, QColor(0xFF, 0x8A, 0x12));
    StopExam = MakeButton(QStringLiteral("StopExam"), QString(), Panel, {350, 8, 20, 20});
    StopExam->setFlat(true);
    StopExam->setStyleSheet(QStringLiteral("#StopExam{border:none;background:transparent;}"));
    StopExam->hide();
    for (QWidget* W : std::initializer_list<QWidget*>{OldLabel, ContentDetailsLabel, CheckResult})
        SetFamily(W, TeacherFontFamily());

    connect(StopExam, &QPushButton::clicked, this, [this] {
        if (FStopClick)
            FStopClick(this);
    });
    for (QObject* O : std::initializer_list<QObject*>{this, Panel, ContentRect->viewport(), ContentDetailsLabel, StopExam})
        O->installEventFilter(this);
}

void THomeworkLabelFrame::SetContent(const QString& Content)
{
    FContent = Content;
    // Shown with plain line breaks; the text keeps its CR LF.
    QString Shown = Content;
    Shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ContentDetailsLabel->setText(Shown);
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
    FStopRest = Rest;
    FStopHot = Hot;
    StopExam->setIcon(QIcon(Rest));
    StopExam->setIconSize(QSize(18, 18) * CurrentScale(this));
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
}

bool THomeworkLabelFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        if (Watched == StopExam) {
            StopExam->setIcon(QIcon(FStopHot.isNull() ? FStopRest : FStopHot));
            if (FMyHint)
                FMyHint->ShowHint(QStringLiteral("终止考试"), 2);
        } else if (FLabelEnter) {
            FLabelEnter(this);
        }
        break;
    case QEvent::Leave:
        if (Watched == StopExam) {
            StopExam->setIcon(QIcon(FStopRest));
            if (FMyHint)
                FMyHint->Hide();
        }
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
    case QEvent::Resize:
        if (Watched == this)
            StopExam->setIconSize(QSize(18, 18) * CurrentScale(this));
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
    // A thin rule above the caption.
    P.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 1));
    const int RuleY = CheckResult->geometry().top() - int(2 * S);
    P.drawLine(QPointF(12 * S, RuleY), QPointF(width() - 12 * S, RuleY));
}
