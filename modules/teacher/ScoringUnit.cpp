/*
 * Lays out the scoring panel in design coordinates and turns its widgets' signals into the
 * std::function events set by the owner; an unset event is skipped. The constructor builds the
 * areas, then sets fonts, connects signals and installs the event filter, since the later steps
 * use the widgets made before. The two audio toggles share one path through MakeToggle and Toggle,
 * and ReleaseToggle undoes a press without an event. Highlighting goes through LightArea, which
 * records the lit area in FLitArea.
 */
#include "ScoringUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The Header, Area and lit selectors read dynamic properties set in the code below, and the #
// selectors read object names, so a rename has to be made in both places.
const char* const PanelStyle = R"(
TScoringPanelFrame { background: #FFFFFF; }
#Back { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
#Back:hover { background: #FF8A12; }
QPushButton[Header="true"] { color: #666666; background: #F2F2F2; border: none; text-align: left; padding-left: 12px;
    border-top-left-radius: 6px; border-top-right-radius: 6px; }
QPushButton[Header="true"][lit="true"] { color: #FFFFFF; background: #FFA417; }
QWidget[Area="true"] { background: #FFFFFF; border: 1px solid #E6E6E6; border-top: none; }
QWidget[Area="true"][lit="true"] { border: 1px solid #FFA417; border-top: none; }
QTreeWidget { border: none; background: #FFFFFF; color: #333333; }
QTreeWidget::item { padding: 3px 0; }
QTreeWidget::item:selected { background: #FFE9C7; color: #7A4B00; }
QTreeWidget::item:hover { background: #FFF4E0; }
QPlainTextEdit { border: none; background: #FFFFFF; color: #333333; }
#AnswerText { background: #FAFAFA; border: 1px solid #EEEEEE; border-radius: 4px; }
QLabel { color: #444444; background: transparent; }
#OriginScore { color: #FF6B00; }
#ScoringHint { color: #999999; }
#Scoring { border: 1px solid #D9D9D9; border-radius: 4px; padding: 0 6px; color: #333333; background: #FFFFFF; }
#Scoring:focus { border: 1px solid #FFA417; }
#ConfirmScore { color: #FFFFFF; background: #FFA417; border: none; border-radius: 5px; }
#ConfirmScore:hover { background: #FF8A12; }
#ConfirmScore:disabled { background: #D5D5D5; }
#QPlay, #APlay { border: none; background: transparent; }
#QScrollBox, #QScrollContent { background: transparent; border: none; }
)";

// Qt evaluates property selectors when a widget is polished, so a changed lit value shows only
// after the style is taken off and put on again.
void Repolish(QWidget* W)
{
    W->style()->unpolish(W);
    W->style()->polish(W);
    W->update();
}

QPlainTextEdit* Memo(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* M = new QPlainTextEdit(Parent);
    M->setObjectName(Name);
    M->setReadOnly(true);
    M->setFrameShape(QFrame::NoFrame);
    M->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    M->setFocusPolicy(Qt::NoFocus);
    SetDesign(M, Rect, 13);
    return M;
}

QPushButton* Header(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* B = MakeButton(Name, Text, Parent, Rect, 14);
    B->setProperty("Header", true);
    B->setCursor(Qt::ArrowCursor);
    return B;
}

QWidget* Area(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    QWidget* A = MakePanel(Name, Parent, Rect);
    A->setAttribute(Qt::WA_StyledBackground);
    A->setProperty("Area", true);
    return A;
}

} // namespace

TScoringPanelFrame::TScoringPanelFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PanelStyle));
    Back = MakeButton(QStringLiteral("Back"), QStringLiteral("返回"), this, {10, 8, 64, 26}, 13);

    TreeHeader = Header(QStringLiteral("TreeHeader"), QStringLiteral("选择题目"), this, {10, 40, 230, 30});
    TreeArea = Area(QStringLiteral("TreeArea"), this, {10, 70, 230, 548});
    PaperTreeView = new QTreeWidget(TreeArea);
    PaperTreeView->setObjectName(QStringLiteral("PaperTreeView"));
    PaperTreeView->setHeaderHidden(true);
    PaperTreeView->setWordWrap(true);
    PaperTreeView->setIndentation(14);
    PaperTreeView->setFocusPolicy(Qt::NoFocus);
    SetDesign(PaperTreeView, {4, 4, 222, 540}, 13);

    ContentHeader = Header(QStringLiteral("ContentHeader"), QStringLiteral("题目内容"), this, {250, 40, 330, 30});
    ContentArea = Area(QStringLiteral("ContentArea"), this, {250, 70, 330, 548});
    Content = Memo(QStringLiteral("Content"), ContentArea, {4, 4, 322, 488});
    // The pictures and the item frames lie over the memo's top; the text is pushed below them.
    QPic = new TRectangle(Content->viewport());
    QPic->setObjectName(QStringLiteral("QPic"));
    SetDesignRect(QPic, {8, 6, 170, 170});
    QPic->hide();
    QSPic = new TRectangle(Content->viewport());
    QSPic->setObjectName(QStringLiteral("QSPic"));
    SetDesignRect(QSPic, {8, 6, 150, 150});
    QSPic->hide();
    QScrollBox = new QScrollArea(Content->viewport());
    QScrollBox->setObjectName(QStringLiteral("QScrollBox"));
    QScrollBox->setFrameShape(QFrame::NoFrame);
    QScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(QScrollBox, {0, 0, 318, 186});
    // Made without a parent because setWidget hands it to the scroll area, which then owns it. Its
    // width of 300 leaves 18 of the box's 318 for the vertical scroll bar.
    QScrollContent = new QWidget;
    QScrollContent->setObjectName(QStringLiteral("QScrollContent"));
    QScrollBox->setWidget(QScrollContent);
    SetDesignRect(QScrollContent, {0, 0, 300, 186});
    QScrollBox->hide();
    QPlay = MakeToggle(QStringLiteral("QPlay"), {10, 500, 40, 40}, &QPlayColor);
    QPlayLabel = MakeLabel(QStringLiteral("QPlayLabel"), QStringLiteral("试题音频"), ContentArea, {56, 508, 120, 24}, 13);
    QPlayLabel->hide();

    AnswerHeader = Header(QStringLiteral("AnswerHeader"), QStringLiteral("考生答案音频"), this, {590, 40, 245, 30});
    AnswerArea = Area(QStringLiteral("AnswerArea"), this, {590, 70, 245, 300});
    APlay = MakeToggle(QStringLiteral("APlay"), {10, 8, 40, 40}, &APlayColor);
    // MakeToggle puts its button in ContentArea, so the answer toggle has to be moved to its own
    // area afterwards.
    APlay->setParent(AnswerArea);
    APlayLabel = MakeLabel(QStringLiteral("APlayLabel"), QStringLiteral("考生录音"), AnswerArea, {56, 16, 120, 24}, 13);
    APlayLabel->hide();
    AnswerText = Memo(QStringLiteral("AnswerText"), AnswerArea, {8, 54, 229, 78});
    AnswerText->setPlainText(QStringLiteral("考生答案："));
    OriginScoreLabel = MakeLabel(QStringLiteral("OriginScoreLabel"), QStringLiteral("本题分数："), AnswerArea, {10, 142, 80, 26}, 14);
    OriginScore = MakeLabel(QStringLiteral("OriginScore"), QString(), AnswerArea, {90, 142, 140, 26}, 14);
    ScoringLabel = MakeLabel(QStringLiteral("ScoringLabel"), QStringLiteral("老师评分："), AnswerArea, {10, 176, 80, 28}, 14);
    // The pattern below takes up to three digits, then optionally a point and one digit, so 999.9
    // is the largest mark that can be typed. It also accepts an empty box, a lone point and "3.",
    // so accepted text is not always a finished number.
    Scoring = MakeEdit(QStringLiteral("Scoring"), AnswerArea, {90, 176, 80, 28}, 14);
    // Decimals with at most one digit after the point, never below 0.
    Scoring->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]?)?")), Scoring));
    Scoring->hide();
    ScoringHint = MakeLabel(QStringLiteral("ScoringHint"), QStringLiteral("（评分可细化至0.5）"), AnswerArea, {10, 208, 225, 22}, 12);
    ConfirmScore = MakeButton(QStringLiteral("ConfirmScore"), QStringLiteral("确定"), AnswerArea, {10, 242, 110, 34}, 16);
    // Nothing in this class enables the button again; that is left to the owner of the panel.
    ConfirmScore->setEnabled(false);

    ReferenceHeader = Header(QStringLiteral("ReferenceHeader"), QStringLiteral("参考答案"), this, {590, 378, 245, 30});
    ReferenceArea = Area(QStringLiteral("ReferenceArea"), this, {590, 408, 245, 210});
    Answer1 = Memo(QStringLiteral("Answer1"), ReferenceArea, {4, 4, 237, 202});

    SetFontStr(TeacherFontFamily());
    SetButtonStr(TeacherFontFamily());

    connect(Back, &QPushButton::clicked, this, [this] {
        if (FClose)
            FClose(Back);
    });
    connect(ConfirmScore, &QPushButton::clicked, this, [this] {
        if (FConfirm)
            FConfirm(ConfirmScore);
    });
    // textChanged also fires for a setText from code, so filling the box raises the typed event as
    // well, unless the owner has detached it.
    connect(Scoring, &QLineEdit::textChanged, this, &TScoringPanelFrame::Typed);
    // Enter in the box is "确定".
    connect(Scoring, &QLineEdit::returnPressed, this, [this] {
        // A disabled button sends no clicked signal, but Enter in the box has no such bar, so the
        // state is tested here. returnPressed comes only when the validator accepts the text.
        if (FConfirm && ConfirmScore->isEnabled())
            FConfirm(ConfirmScore);
    });
    connect(PaperTreeView, &QTreeWidget::itemClicked, this, [this] {
        if (FTreeClick)
            FTreeClick(PaperTreeView);
    });
    // The tree is watched on its viewport, where a scroll area receives its wheel events. Headers
    // and areas are both watched because they are siblings: the pointer over a header is not
    // inside the area below it.
    Scoring->installEventFilter(this);
    PaperTreeView->viewport()->installEventFilter(this);
    for (QWidget* A : {TreeArea, ContentArea, AnswerArea, ReferenceArea, static_cast<QWidget*>(TreeHeader),
                       static_cast<QWidget*>(ContentHeader), static_cast<QWidget*>(AnswerHeader),
                       static_cast<QWidget*>(ReferenceHeader)})
        A->installEventFilter(this);
    LightArea(0);
}

// Makes one hidden, checkable play button and gives its glow back through the pointer, because
// Toggle and ReleaseToggle switch it later. The effect starts disabled, so a button at rest draws
// no shadow.
QPushButton* TScoringPanelFrame::MakeToggle(const QString& Name, const QRect& Rect, QGraphicsDropShadowEffect** Glow)
{
    QPushButton* B = MakeButton(Name, QString(), ContentArea, Rect);
    B->setCheckable(true);
    B->hide();
    // The red glow while it plays.
    *Glow = new QGraphicsDropShadowEffect(B);
    (*Glow)->setObjectName(Name + QStringLiteral("Color"));
    (*Glow)->setColor(QColor(0xE5, 0x39, 0x35, 220));
    (*Glow)->setBlurRadius(16);
    (*Glow)->setOffset(0, 0);
    (*Glow)->setEnabled(false);
    B->setGraphicsEffect(*Glow);
    connect(B, &QPushButton::toggled, this, [this, B] { Toggle(B); });
    return B;
}

// Runs on each change of a toggle's checked state. A button that is not QPlay is taken for APlay,
// so a third toggle would need its own branch here and in ReleaseToggle. Glow and icon are set
// before the event, so the owner's handler finds the button already in its new state.
void TScoringPanelFrame::Toggle(QPushButton* Button)
{
    const bool Pressed = Button->isChecked();
    (Button == QPlay ? QPlayColor : APlayColor)->setEnabled(Pressed);
    Button->setIcon(QIcon(Pressed ? FPlaying : FRest));
    const TPanelEvent& E = Button == QPlay ? (Pressed ? FQuestionPlay : FQuestionStop)
                                           : (Pressed ? FAnswerPlay : FAnswerStop);
    if (E)
        E(Button);
}

// With the signals blocked Toggle does not run, so the glow and icon it would have reset are reset
// here by hand. Without the block, the end of a playback would raise the stop event as if the user
// had pressed.
void TScoringPanelFrame::ReleaseToggle(QPushButton* Toggle)
{
    const QSignalBlocker Quiet(Toggle);
    Toggle->setChecked(false);
    (Toggle == QPlay ? QPlayColor : APlayColor)->setEnabled(false);
    Toggle->setIcon(QIcon(FRest));
}

// Until this is called the toggles carry an empty icon. One that is playing gets the playing
// picture at once. The icon size uses the scale of this moment: a scale of 1.5 turns 36 into 54.
void TScoringPanelFrame::SetPlayPictures(const QPixmap& Rest, const QPixmap& Playing)
{
    FRest = Rest;
    FPlaying = Playing;
    for (QPushButton* B : {QPlay, APlay}) {
        B->setIcon(QIcon(B->isChecked() ? Playing : Rest));
        B->setIconSize(QSize(36, 36) * CurrentScale(this));
    }
}

void TScoringPanelFrame::Typed()
{
    if (FTypeScore)
        FTypeScore(Scoring);
}

// The two lists have to keep the same order, since one index serves both. A number outside 0 to 3
// lights nothing but is still stored in FLitArea.
void TScoringPanelFrame::LightArea(int Area)
{
    FLitArea = Area;
    const QList<QWidget*> Headers{TreeHeader, ContentHeader, AnswerHeader, ReferenceHeader};
    const QList<QWidget*> Areas{TreeArea, ContentArea, AnswerArea, ReferenceArea};
    for (int i = 0; i < 4; ++i) {
        Headers[i]->setProperty("lit", i == Area);
        Areas[i]->setProperty("lit", i == Area);
        Repolish(Headers[i]);
        Repolish(Areas[i]);
    }
}

void TScoringPanelFrame::SetButtonStr(const QString& Family)
{
    for (QWidget* W : {Back, TreeHeader, ContentHeader, AnswerHeader, ReferenceHeader, ConfirmScore})
        SetFamily(W, Family);
}

// A size of 14 gives the headers 14 and the confirm button 16, the sizes the constructor uses.
// Back keeps its own size.
void TScoringPanelFrame::SetButtonSize(int Size)
{
    for (QWidget* W : {TreeHeader, ContentHeader, AnswerHeader, ReferenceHeader})
        SetDesignFont(W, Size);
    // "确定" two points larger.
    SetDesignFont(ConfirmScore, Size + 2);
}

void TScoringPanelFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : std::initializer_list<QWidget*>{PaperTreeView, Content, AnswerText, Answer1, OriginScoreLabel,
                                                      OriginScore, ScoringLabel, Scoring, ScoringHint, QPlayLabel,
                                                      APlayLabel})
        SetFamily(W, Family);
}

// Evens out the constructor's 13 and 14 to one size. The hint stays one point smaller but never
// under 6: a size of 13 gives 12, a size of 5 gives 6.
void TScoringPanelFrame::SetFontSize(int Size)
{
    for (QWidget* W : std::initializer_list<QWidget*>{PaperTreeView, Content, AnswerText, Answer1, OriginScoreLabel,
                                                      OriginScore, ScoringLabel, Scoring, QPlayLabel, APlayLabel})
        SetDesignFont(W, Size);
    SetDesignFont(ScoringHint, std::max(6, Size - 1));
}

// Each branch returns false, so the watched widget still handles its own event after the panel has
// seen it.
bool TScoringPanelFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Scoring && Event->type() == QEvent::KeyRelease) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // An accepted point is already in the text by the time its key is released. setText raises
        // textChanged and so Typed, which is why this branch does not call it.
        if (Key->key() == Qt::Key_Period) {
            // "3." becomes "3.5": marks go in halves.
            if (Scoring->text().endsWith(QLatin1Char('.'))) {
                Scoring->setText(Scoring->text() + QLatin1Char('5'));
                Scoring->setCursorPosition(int(Scoring->text().size()));
            }
        } else if (!Key->isAutoRepeat()) {
            // Called even if the key changed nothing, such as an arrow key. The repeated releases
            // of a held key are left out, so it raises this once when let go.
            Typed();
        }
        return false;
    }
    if (Watched == PaperTreeView->viewport() && Event->type() == QEvent::Wheel) {
        // The filter runs before the viewport handles the wheel, so the event comes before the
        // tree has moved.
        if (FScrolled)
            FScrolled(PaperTreeView);
        return false;
    }
    if (Event->type() == QEvent::Enter) {
        const QList<QObject*> Areas{TreeArea, ContentArea, AnswerArea, ReferenceArea};
        const QList<QObject*> Headers{TreeHeader, ContentHeader, AnswerHeader, ReferenceHeader};
        // indexOf gives -1 for a widget in neither list, such as the mark box, and the lit area
        // stays. A header and its area give the same number, so moving between them restyles
        // nothing. Leaving is not handled, so the last area stays lit.
        const int Area = Areas.contains(Watched) ? int(Areas.indexOf(Watched)) : int(Headers.indexOf(Watched));
        if (Area >= 0 && Area != FLitArea)
            LightArea(Area);
    }
    return false;
}
