/*
 * Builds the result page's rows and the chooser panel from child widgets placed at design
 * coordinates, and hands clicks on through callbacks; with no callback set, a click does nothing.
 * The hover and shading panels are made before the texts so that they lie beneath them, and are
 * then only shown or hidden. Font family and size arrive through separate setters, so each setter
 * stores its value and applies both, which makes their order unimportant.
 */
#include "AssistItems.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

void UseFont(QWidget* Control, const QString& Family, int Size)
{
    // An empty family keeps the one the control already has, and only the size is applied.
    if (!Family.isEmpty()) {
        QFont F = Control->font();
        F.setFamily(Family);
        Control->setFont(F);
    }
    SetDesignFont(Control, Size);
}

QLabel* RowLabel(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    // Made without text; the row's setters fill it in later.
    QLabel* L = MakeLabel(Name, QString(), Parent, Rect, 0, QStringLiteral("#333333"));
    L->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks pass through the label to the widget beneath, so the text does not leave dead spots
    // in the row.
    L->setAttribute(Qt::WA_TransparentForMouseEvents);
    return L;
}

// The hover rectangle of the rows.
const QString HoverStyle = QStringLiteral("background: rgba(255, 164, 23, 170); border-radius: 3px;");

// The radio button of a homework row is the whole row: a click anywhere on it selects.
class TRowRadio : public QRadioButton
{
public:
    explicit TRowRadio(QWidget* Parent) : QRadioButton(Parent) {}

protected:
    // By default a radio button reacts only on its indicator and its own text. This one has no
    // text, so most of the row would not respond.
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }
};

// The order is shared with the X and W tables in the constructor and with the list given to
// SetTexts; Text looks columns up by these names. A new column needs a change in all of them and
// in the loop's count.
const char* const ResultColumns[] = {"No", "Account", "TrueName", "AvgScore", "MaxScore", "FinishRatio", "LearnCount",
                                     "FinishTime"};

} // namespace

// ---- THomeworkItemFrame ----------------------------------------------------------------

THomeworkItemFrame::THomeworkItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, RowWidth, RowHeight});
    // Made before the radio, so the radio and its labels are drawn over the highlight.
    Mouseovering = MakePanel(QStringLiteral("Mouseovering"), this, {0, 0, RowWidth, RowHeight}, HoverStyle);
    Mouseovering->setAttribute(Qt::WA_StyledBackground);
    Mouseovering->hide();
    ItemRadio = new TRowRadio(this);
    ItemRadio->setObjectName(QStringLiteral("ItemRadio"));
    ItemRadio->setCursor(Qt::PointingHandCursor);
    ItemRadio->setFocusPolicy(Qt::NoFocus);
    // The frame groups the radios (one row selected); a row alone keeps its own state.
    ItemRadio->setAutoExclusive(false);
    SetDesignRect(ItemRadio, {0, 0, RowWidth, RowHeight});
    // The labels are children of the radio, so positions count from its left edge: the start ends
    // at 205, the end time runs from 210 to 395, and the content from 400 to 890, the full row
    // width.
    FStartTime = RowLabel(QStringLiteral("StartTime"), ItemRadio, {20, 0, 185, RowHeight});
    FEndTime = RowLabel(QStringLiteral("EndTime"), ItemRadio, {210, 0, 185, RowHeight});
    FContent = RowLabel(QStringLiteral("Content"), ItemRadio, {400, 0, 490, RowHeight});
    // This also fires when code checks the radio, not just on a click. The row that loses the
    // selection sends false, which is dropped, so a change of row is reported once.
    connect(ItemRadio, &QRadioButton::toggled, this, [this](bool On) {
        if (On && FItemClick)
            FItemClick(this);
    });
}

void THomeworkItemFrame::SetStartTime(const QString& Value)
{
    FStartTime->setText(Value);
}

void THomeworkItemFrame::SetEndTime(const QString& Value)
{
    FEndTime->setText(Value);
}

void THomeworkItemFrame::SetContent(const QString& Value)
{
    // Kept apart because the label's text loses its line breaks; Content returns this unchanged
    // text.
    FContentText = Value;
    // A row is one line high: the requirement's lines are shown side by side, and the
    // whole text with its line breaks when the pointer rests on it.
    FContent->setText(QString(Value).replace(QLatin1Char('\n'), QStringLiteral("  ")));
    FContent->setToolTip(Value);
}

QString THomeworkItemFrame::StartTime() const
{
    return FStartTime->text();
}

QString THomeworkItemFrame::EndTime() const
{
    return FEndTime->text();
}

QString THomeworkItemFrame::Content() const
{
    return FContentText;
}

bool THomeworkItemFrame::Hovered() const
{
    // isHidden gives the panel's own state; isVisible would also be false whenever the row or a
    // parent is not on screen.
    return !Mouseovering->isHidden();
}

void THomeworkItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void THomeworkItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

void THomeworkItemFrame::ApplyFont()
{
    for (QLabel* L : {FStartTime, FEndTime, FContent})
        UseFont(L, FFontStr, FFontSize);
}

void THomeworkItemFrame::enterEvent(QEnterEvent* Event)
{
    Mouseovering->show();
    QWidget::enterEvent(Event);
}

void THomeworkItemFrame::leaveEvent(QEvent* Event)
{
    Mouseovering->hide();
    QWidget::leaveEvent(Event);
}

// ---- TResultItemFrame ------------------------------------------------------------------

TResultItemFrame::TResultItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, RowWidth, RowHeight});
    BKColor = MakePanel(QStringLiteral("BKColor"), this, {0, 0, RowWidth, RowHeight},
                        QStringLiteral("background: rgba(238, 238, 238, 204);"));
    BKColor->setAttribute(Qt::WA_StyledBackground);
    BKColor->hide();
    // Left edges and widths by column: the first spans 10 to 48 and the second starts at 50; the
    // last runs from 730 to 890, the row's right edge.
    const int X[] = {10, 50, 260, 400, 480, 550, 640, 730};
    const int W[] = {38, 205, 135, 78, 68, 88, 88, 160};
    for (int i = 0; i < 8; ++i)
        FLabels << RowLabel(QLatin1String(ResultColumns[i]), this, {X[i], 0, W[i], RowHeight});
}

void TResultItemFrame::SetTexts(const QStringList& Texts)
{
    // A list that is too short clears the remaining columns: three texts fill No, Account and
    // TrueName and empty the other five. Extra texts are ignored.
    for (int i = 0; i < FLabels.size(); ++i)
        FLabels.at(i)->setText(Texts.value(i));
}

QString TResultItemFrame::Text(const char* Column) const
{
    // Compares the characters, not the pointers, and minds upper and lower case. An unknown name
    // gives an empty string, just as an empty cell does.
    for (int i = 0; i < FLabels.size(); ++i)
        if (qstrcmp(ResultColumns[i], Column) == 0)
            return FLabels.at(i)->text();
    return {};
}

void TResultItemFrame::SetShaded(bool Shaded)
{
    BKColor->setVisible(Shaded);
}

bool TResultItemFrame::Shaded() const
{
    // Asks for the panel's own state, so the answer holds before the row is on screen.
    return !BKColor->isHidden();
}

void TResultItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void TResultItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

void TResultItemFrame::ApplyFont()
{
    // The const view keeps the loop from detaching the list and copying it.
    for (QLabel* L : std::as_const(FLabels))
        UseFont(L, FFontStr, FFontSize);
}

// ---- TAssistBookInfoItemFrame ----------------------------------------------------------

TAssistBookInfoItemFrame::TAssistBookInfoItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, RowWidth, RowHeight});
    setCursor(Qt::PointingHandCursor);
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, RowWidth, RowHeight}, HoverStyle);
    MouseOvering->setAttribute(Qt::WA_StyledBackground);
    MouseOvering->hide();
    FTitle = new QCheckBox(this);
    FTitle->setObjectName(QStringLiteral("Title"));
    FTitle->setFocusPolicy(Qt::NoFocus);
    // The row takes the click, so the tick follows the chooser, not the box alone.
    FTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    FTitle->setStyleSheet(QStringLiteral(
        "QCheckBox { color: #333333; background: transparent; spacing: 8px; }"
        "QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid #B8B8B8; border-radius: 2px;"
        " background: #FFFFFF; }"
        "QCheckBox::indicator:checked { border-color: #FFA417; background: #FFA417; }"));
    // The box is indented by 10 and still reaches the row's right edge at 550.
    SetDesignRect(FTitle, {10, 0, RowWidth - 10, RowHeight});
}

void TAssistBookInfoItemFrame::SetTitle(const QString& Value)
{
    FTitle->setText(Value);
}

QString TAssistBookInfoItemFrame::Title() const
{
    return FTitle->text();
}

void TAssistBookInfoItemFrame::SetSelected(bool Value)
{
    // Setting the tick does not call FItemClick, which hangs on Click alone, so the chooser can
    // tick rows without being called back.
    FTitle->setChecked(Value);
}

bool TAssistBookInfoItemFrame::Selected() const
{
    return FTitle->isChecked();
}

void TAssistBookInfoItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    UseFont(FTitle, FFontStr, FFontSize);
}

void TAssistBookInfoItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    UseFont(FTitle, FFontStr, FFontSize);
}

void TAssistBookInfoItemFrame::Click()
{
    // isEnabled is also false when a parent is disabled, so a disabled list stops a Click made
    // from code as well as the mouse.
    if (isEnabled() && FItemClick)
        FItemClick(this);
}

void TAssistBookInfoItemFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    // The release reaches the row that was pressed even if the pointer has moved away; the rect
    // test lets the user cancel by dragging off. The callback must leave this row alive, as the
    // base handler still runs on it.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
    QWidget::mouseReleaseEvent(Event);
}

void TAssistBookInfoItemFrame::enterEvent(QEnterEvent* Event)
{
    MouseOvering->show();
    QWidget::enterEvent(Event);
}

void TAssistBookInfoItemFrame::leaveEvent(QEvent* Event)
{
    MouseOvering->hide();
    QWidget::leaveEvent(Event);
}

// ---- TAssistBooksFrame -----------------------------------------------------------------

TAssistBooksFrame::TAssistBooksFrame(QWidget* Parent, int Width, int Height) : QWidget(Parent)
{
    // The style sheet below selects by object name, so this name and those of the children must
    // match its # selectors.
    setObjectName(QStringLiteral("BooksSelectPanel"));
    // A subclass of QWidget does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#BooksSelectPanel { background: rgba(255, 255, 255, 85); }"
        "#BooksBox { background: #F6F6F6; border: 1px solid #FFA417; }"
        "#BooksTopBar { background: #2F2F2F; }"
        "#BooksClose { color: #FFFFFF; background: transparent; border: none; font-size: 20px; }"
        "#BooksTitle { color: #FFFFFF; background: transparent; }"
        "#BooksClose:hover { color: #FFA417; }"
        "#PreviousStep, #ConfirmSelect { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }"
        "#PreviousStep:hover, #ConfirmSelect:hover { background: #FFB84D; }"
        "#BookInfosScrollBox { background: transparent; border: none; }"
        "#BookInfosRows { background: transparent; }"));
    SetDesignRect(this, {0, 0, Width, Height});
    // Centres the box: on a screen of 1920 x 1080 its corner is at 660, 340.
    QWidget* Box = MakePanel(QStringLiteral("BooksBox"), this,
                             {(Width - BoxWidth) / 2, (Height - BoxHeight) / 2, BoxWidth, BoxHeight});
    Box->setAttribute(Qt::WA_StyledBackground);
    // Inset by 1 on the left, top and right, so the box's border stays visible around the bar.
    QWidget* Bar = MakePanel(QStringLiteral("BooksTopBar"), Box, {1, 1, BoxWidth - 2, 36});
    Bar->setAttribute(Qt::WA_StyledBackground);
    // The title ends at 536, clear of the close button, which starts at 560.
    FTitle = MakeLabel(QStringLiteral("BooksTitle"), QStringLiteral("选择课本"), Bar, {16, 0, BoxWidth - 80, 36}, 0);
    FTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UseFont(FTitle, ServiceFontFamily(), 16);
    FCloseButton = MakeButton(QStringLiteral("BooksClose"), QStringLiteral("×"), Bar, {BoxWidth - 40, 3, 30, 30});
    FScroll = new QScrollArea(Box);
    FScroll->setObjectName(QStringLiteral("BookInfosScrollBox"));
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a fill of its own the viewport lets the box's colour show through.
    FScroll->viewport()->setAutoFillBackground(false);
    // 573 wide for rows 560 wide, which leaves 13 beside them for the vertical scroll bar. The
    // area ends at 346, above the buttons at 354.
    SetDesignRect(FScroll, {14, 46, 573, 300});
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("BookInfosRows"));
    // The scroll area becomes the parent and owner of FRows, which is why it was made without one.
    FScroll->setWidget(FRows);
    SetDesignRect(FRows, {0, 0, 560, 10});
    FPreviousStep = MakeButton(QStringLiteral("PreviousStep"), QStringLiteral("上一步"), Box, {30, 354, 130, 34});
    FConfirmSelect = MakeButton(QStringLiteral("ConfirmSelect"), QStringLiteral("确定"), Box, {440, 354, 130, 34});
    // The callbacks are read at the moment of the click, so they may be set or replaced after
    // construction.
    connect(FCloseButton, &QPushButton::clicked, this, [this] {
        if (FClose)
            FClose();
    });
    connect(FPreviousStep, &QPushButton::clicked, this, [this] {
        if (FPrevious)
            FPrevious();
    });
    connect(FConfirmSelect, &QPushButton::clicked, this, [this] {
        if (FConfirm)
            FConfirm();
    });
}

void TAssistBooksFrame::SetTitle(const QString& Title)
{
    FTitle->setText(Title);
}

QString TAssistBooksFrame::Title() const
{
    return FTitle->text();
}

void TAssistBooksFrame::SetRowCount(int Count)
{
    // The scroll area does not resize its widget, so this height decides how far it scrolls. 12
    // rows make 300 and just fill the area, 13 make 325 and scroll; with none the height stays at
    // 10.
    SetDesignRect(FRows, {0, 0, 560, std::max(10, Count * TAssistBookInfoItemFrame::RowHeight)});
}

void TAssistBooksFrame::SetButtonSize(int Size)
{
    FButtonSize = Size;
    // Only the two step buttons follow this font; the title and the close button keep theirs.
    for (QPushButton* B : {FPreviousStep, FConfirmSelect})
        UseFont(B, FButtonStr, FButtonSize);
}

void TAssistBooksFrame::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    for (QPushButton* B : {FPreviousStep, FConfirmSelect})
        UseFont(B, FButtonStr, FButtonSize);
}
