/*
 * Shows one result row as nine text columns with a marking button, and reports clicks on the row
 * and on the button through separate callbacks. One table gives the columns their names and
 * positions, and the constructor, Labels and SetListening rely on its order. Two coloured bands
 * behind the text show hover and selection independently. A filter on the row and its button
 * handles hovering and turns a left release on the row into the row callback.
 */
#include "ExamResultItemUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QGraphicsColorizeEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Columns of the common header (x, width) and their places in the listening kind.
struct TColumn
{
    const char* Name;
    // ListenX is the left edge in the listening kind; a negative value means that the column is
    // hidden there.
    int X, Width, ListenX;
};
// The order must match Targets in the constructor and the list in Labels, because they are paired
// by index. Entry 5, for example, is machineScore in each of them.
const TColumn Columns[] = {
    {"No", 0, 40, 0},          {"UserCode", 40, 90, 42},      {"UserName", 130, 80, 141},
    {"Score", 210, 80, 220},   {"TrueScore", 300, 80, 300},   {"machineScore", 380, 80, -1},
    {"humanScore", 460, 80, -1}, {"Time", 540, 150, 450},      {"Level", 690, 80, 690},
};
} // namespace

TExamResultItemFrame::TExamResultItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // The bands are made before the labels so that the text lies above them. Checking comes
    // second, so on a selected row it covers the hover band.
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, 835, 25});
    FillPanel(MouseOvering, QColor(0xFF, 0xF4, 0xE0));
    MouseOvering->setAttribute(Qt::WA_TransparentForMouseEvents);
    MouseOvering->hide();
    Checking = MakePanel(QStringLiteral("Checking"), this, {0, 0, 835, 25});
    FillPanel(Checking, QColor(0xFF, 0xE9, 0xC7));
    Checking->setAttribute(Qt::WA_TransparentForMouseEvents);
    Checking->hide();
    QLabel** Targets[] = {&No, &UserCode, &UserName, &Score, &TrueScore, &machineScore, &humanScore, &Time, &Level};
    for (size_t i = 0; i < std::size(Columns); ++i) {
        QLabel* L = MakeLabel(QLatin1String(Columns[i].Name), QString(), this, {Columns[i].X, 0, Columns[i].Width, 25}, 12);
        QPalette P = L->palette();
        P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        L->setPalette(P);
        L->setAlignment(Qt::AlignCenter);
        // Presses on the text pass through to the row, which matters because eventFilter accepts
        // clicks only when the row itself is watched.
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
        SetFamily(L, TeacherFontFamily());
        *Targets[i] = L;
    }
    ScoringButton = new TPaintedButton(this);
    ScoringButton->setObjectName(QStringLiteral("ScoringButton"));
    ScoringButton->setText(QStringLiteral("阅卷"));
    SetDesign(ScoringButton, {776, 2, 52, 21}, 12);
    SetFamily(ScoringButton, TeacherFontFamily());
    // The grey look of a row that cannot be marked.
    FGrey = new QGraphicsColorizeEffect(ScoringButton);
    FGrey->setColor(QColor(0x90, 0x90, 0x90));
    FGrey->setEnabled(false);
    // The button takes ownership of the effect, so FGrey stays valid as long as the button keeps
    // it.
    ScoringButton->setGraphicsEffect(FGrey);
    connect(ScoringButton, &QPushButton::clicked, this, [this] {
        if (FScoringClick)
            FScoringClick(this);
    });
    setCursor(Qt::PointingHandCursor);
    installEventFilter(this);
    ScoringButton->installEventFilter(this);
}

QList<QLabel*> TExamResultItemFrame::Labels() const
{
    return {No, UserCode, UserName, Score, TrueScore, machineScore, humanScore, Time, Level};
}

// Ends by setting the marking state, so a call made after SetListening(true) replaces the false
// set there, though the button stays hidden.
void TExamResultItemFrame::SetRow(const TExamResultRowText& Row)
{
    No->setText(Row.No);
    UserCode->setText(Row.UserCode);
    UserName->setText(Row.UserName);
    Score->setText(Row.Score);
    TrueScore->setText(Row.TrueScore);
    machineScore->setText(Row.MachineScore);
    humanScore->setText(Row.HumanScore);
    Time->setText(Row.Time);
    Level->setText(Row.Level);
    SetCanScoring(Row.CanScoring);
}

void TExamResultItemFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    Checking->setVisible(Selected);
}

// Keeps the flag, the button's enabled state and the grey effect in step, so change the state only
// through here.
void TExamResultItemFrame::SetCanScoring(bool Can)
{
    FCanScoring = Can;
    ScoringButton->setEnabled(Can);
    FGrey->setEnabled(!Can);
}

// Switching to listening moves Time from 540 to 450 and hides machineScore and humanScore;
// switching back restores both. The marking state is not restored, so SetRow or SetCanScoring has
// to follow a switch back.
void TExamResultItemFrame::SetListening(bool Listening)
{
    const QList<QLabel*> All = Labels();
    for (int i = 0; i < All.size(); ++i) {
        const TColumn& C = Columns[i];
        // Zero is a valid position, used by the No column, so only negative values hide a label.
        const bool Hidden = Listening && C.ListenX < 0;
        All[i]->setVisible(!Hidden);
        if (!Hidden)
            SetDesignRect(All[i], {Listening ? C.ListenX : C.X, 0, C.Width, 25});
    }
    ScoringButton->setVisible(!Listening);
    if (Listening)
        SetCanScoring(false);
}

void TExamResultItemFrame::SetButtonStr(const QString& Family)
{
    SetFamily(ScoringButton, Family);
}

void TExamResultItemFrame::SetButtonSize(int Size)
{
    SetDesignFont(ScoringButton, Size);
}

void TExamResultItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : Labels())
        SetFamily(L, Family);
}

void TExamResultItemFrame::SetFontSize(int Size)
{
    for (QLabel* L : Labels())
        SetDesignFont(L, Size);
}

bool TExamResultItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        MouseOvering->show();
        break;
    case QEvent::Leave:
        // Leaving the button usually means the pointer is still on the row, so only the row's own
        // Leave hides the band.
        if (Watched == this)
            MouseOvering->hide();
        break;
    case QEvent::MouseButtonPress:
        // Consuming the left press makes the row the receiver of the matching release and keeps
        // the press from going on to the parent. Events of the button return false, so it works as
        // usual.
        if (Watched == this)
            return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonRelease:
        if (Watched == this && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            if (FItemClick)
                FItemClick(this);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
