/*
 * Builds the announcement card and the page around it, and turns Qt signals and pointer events
 * into optional handlers; loading, sending and deleting are left to the owner. On a card, a click
 * goes through eventFilter to SetSelected, then to the check box, whose toggled signal stores the
 * state and calls the item handler. On the page, hovering an area calls its enter handler, and a
 * heading is latched when LatchSection is called. Both classes set FQuiet around changes made by
 * code, so that these are not reported as user clicks.
 */
#include "AnnouncementUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// The selectors match object names, so a name given in the constructor below and its rule here
// have to change together. The :checked rules are what make a latched heading visible.
const char* const PageStyle = R"(
#Background { background: #FFFFFF; }
#ClassListButton, #ContentButton, #OldButton { color: #333333; background: transparent; border: none; font-weight: bold; text-align: left; padding-left: 4px; }
#ClassListButton:checked, #ContentButton:checked, #OldButton:checked { color: #FF8A12; }
#ClassBox, #AnnounceSummary { background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; }
#ClassContent { background: #FFFFFF; }
#SummaryNote { color: #B0B0B0; background: transparent; }
#OldRect { background: #FFFFFF; border: 1px solid #EFE7DA; border-radius: 6px; }
#ConfirmAnnounce { color: #FFFFFF; background: #FFA417; border: none; border-radius: 6px; }
#ConfirmAnnounce:hover { background: #FF8A12; }
#ConfirmAnnounce:disabled { background: #D6D6D6; }
#ConfirmDelete { color: #E5533D; background: transparent; border: none; }
#ConfirmDelete:disabled { color: #C8C8C8; }
#ListPre, #ListNext { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#ListPre:hover, #ListNext:hover { color: #FFFFFF; background: #FFA417; }
#ListPage { color: #555555; background: transparent; }
)";

} // namespace

// ---- a card -------------------------------------------------------------------------------

TAnnounceItemFrame::TAnnounceItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    // The orange frame is the card's edge: a panel 2 px larger than the white card, shown
    // behind it while the pointer is over the card.
    ColorRect = MakePanel(QStringLiteral("ColorRect"), this, {0, 0, 410, 150});
    FillPanel(ColorRect, QColor(0xFF, 0xA4, 0x17));
    ColorRect->hide();
    // Created after ColorRect so that it lies above it; siblings stack in order of creation, and
    // only the 2 px rim of the orange panel stays visible.
    BackColorRect = MakePanel(QStringLiteral("BackColorRect"), this, {2, 2, 406, 146});
    FillPanel(BackColorRect, QColor(0xFF, 0xF8, 0xEE));
    CheckBox = new QCheckBox(BackColorRect);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setFocusPolicy(Qt::NoFocus);
    // The card toggles it; the box itself takes no click.
    CheckBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesignRect(CheckBox, {8, 6, 20, 20});
    CreatedTime = MakeLabel(QStringLiteral("CreatedTime"), QString(), BackColorRect, {32, 4, 360, 24}, 12);
    CreatedTime->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetLabelColor(CreatedTime, QColor(0x99, 0x70, 0x3A));
    Content = new QPlainTextEdit(BackColorRect);
    Content->setObjectName(QStringLiteral("Content"));
    Content->setReadOnly(true);
    Content->setFrameShape(QFrame::NoFrame);
    Content->setTextInteractionFlags(Qt::NoTextInteraction);
    // The text area's cursor belongs to the viewport, so setting it on the card alone would not
    // reach it.
    Content->viewport()->setCursor(Qt::PointingHandCursor);
    Content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        // The base colour equals the fill of BackColorRect, so the text field blends into the
        // card.
        QPalette P = Content->palette();
        P.setColor(QPalette::Base, QColor(0xFF, 0xF8, 0xEE));
        P.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
        Content->setPalette(P);
    }
    SetDesign(Content, {10, 30, 390, 110}, 12);
    SetFamily(CreatedTime, TeacherFontFamily());
    SetFamily(Content, TeacherFontFamily());
    // The one place where a selection is reported. toggled fires only on a real change, so setting
    // the state a card already has calls no handler.
    connect(CheckBox, &QCheckBox::toggled, this, [this](bool Checked) {
        FSelected = Checked;
        if (!FQuiet && FItemClick)
            FItemClick(this);
    });
    // The card filters its own events as well as those of the text's viewport, because mouse
    // events over the text are delivered to the viewport and not to the card.
    installEventFilter(this);
    Content->viewport()->installEventFilter(this);
}

void TAnnounceItemFrame::SetTexts(const QString& Created, const QString& Text)
{
    CreatedTime->setText(Created);
    Content->setPlainText(Text);
}

void TAnnounceItemFrame::SetSelected(bool Selected, bool Quiet)
{
    // toggled is emitted inside setChecked, so the flag has to be set before it and cleared after
    // it. With Quiet true, an unselected card still updates FSelected, but FItemClick is skipped.
    FQuiet = Quiet;
    CheckBox->setChecked(Selected);
    FSelected = Selected;
    FQuiet = false;
}

void TAnnounceItemFrame::SetFontStr(const QString& Family)
{
    SetFamily(CreatedTime, Family);
    SetFamily(Content, Family);
}

void TAnnounceItemFrame::SetFontSize(int Size)
{
    SetDesignFont(CreatedTime, Size);
    SetDesignFont(Content, Size);
}

bool TAnnounceItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != this && Watched != Content->viewport())
        return false;
    switch (Event->type()) {
    case QEvent::Enter:
        ColorRect->show();
        // Entering the card and then its text are two events, so the handler can run more than
        // once during one visit.
        if (FMouseEnter)
            FMouseEnter(this);
        break;
    case QEvent::Leave:
        // Leaving the text for the card keeps the frame; leaving the card drops it.
        if (Watched == this)
            ColorRect->hide();
        break;
    default:
        break;
    }
    // The toggle uses the default Quiet = false, so a user's click reaches FItemClick.
    return RowClick(Event, [this] { SetSelected(!FSelected); });
}

// ---- the page -----------------------------------------------------------------------------

TAnnouncementFrame::TAnnouncementFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PageStyle));
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Background->setAttribute(Qt::WA_StyledBackground);

    auto Heading = [this](const char* Name, const char* Text, QWidget* Parent, const QRect& R) {
        QPushButton* B = MakeButton(QLatin1String(Name), QString::fromUtf8(Text), Parent, R, 14);
        // Checkable so that LatchSection can show the state; the user cannot toggle it.
        B->setCheckable(true);
        // A heading, not a control: the pointer passes through to its area.
        B->setAttribute(Qt::WA_TransparentForMouseEvents);
        B->setCursor(Qt::ArrowCursor);
        return B;
    };
    ClassListButton = Heading("ClassListButton", "发布对象", Background, {16, 8, 120, 26});
    ClassBox = new QScrollArea(Background);
    ClassBox->setObjectName(QStringLiteral("ClassBox"));
    ClassBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(ClassBox, {20, 38, 290, 172});
    FClassContent = new QWidget;
    FClassContent->setObjectName(QStringLiteral("ClassContent"));
    // The scroll area takes ownership of the parentless content widget. It does not resize the
    // content, so the size set below and in SetClassRows decides how far it scrolls.
    ClassBox->setWidget(FClassContent);
    SetDesignRect(FClassContent, {0, 0, 280, 168});

    ContentButton = Heading("ContentButton", "公告信息", Background, {326, 8, 120, 26});
    AnnounceSummary = new QPlainTextEdit(Background);
    AnnounceSummary->setObjectName(QStringLiteral("AnnounceSummary"));
    SetDesign(AnnounceSummary, {330, 38, 390, 172}, 12);
    // Lies over the editor as a later sibling, which is why it must let clicks through to the text
    // below.
    SummaryNote = MakeLabel(QStringLiteral("SummaryNote"), QStringLiteral("最多输入300个字符"), Background,
                            {340, 44, 300, 22}, 12);
    SummaryNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    ConfirmAnnounce = MakeButton(QStringLiteral("ConfirmAnnounce"), QStringLiteral("发布"), Background, {735, 150, 90, 60}, 16);
    // Starts disabled, as ConfirmDelete does; the owner enables them when there is something to
    // send or delete.
    ConfirmAnnounce->setEnabled(false);

    OldRect = MakePanel(QStringLiteral("OldRect"), Background, {4, 220, 837, 340});
    OldRect->setAttribute(Qt::WA_StyledBackground);
    OldButton = Heading("OldButton", "历史公告", OldRect, {8, 2, 120, 26});
    SelectedAll = new QCheckBox(QStringLiteral("全选"), OldRect);
    SelectedAll->setObjectName(QStringLiteral("SelectedAll"));
    SelectedAll->setFocusPolicy(Qt::NoFocus);
    SelectedAll->setCursor(Qt::PointingHandCursor);
    SetDesign(SelectedAll, {672, 3, 70, 24}, 13);
    ConfirmDelete = MakeButton(QStringLiteral("ConfirmDelete"), QStringLiteral("删除"), OldRect, {752, 3, 70, 24}, 13);
    ConfirmDelete->setEnabled(false);

    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), Background, {300, 574, 70, 26}, 12);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), Background, {380, 574, 84, 26}, 13);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), Background, {474, 574, 70, 26}, 12);
    // Both page buttons stay hidden until SetPage says that there is a page in that direction.
    ListPre->hide();
    ListNext->hide();

    // Has to come after all the widgets are created, since it finds them by searching the children
    // of Background.
    SetFontStr(TeacherFontFamily());
    // The areas latch their heading while the pointer is in them.
    for (QWidget* W : std::initializer_list<QWidget*>{ClassBox, AnnounceSummary, OldRect}) {
        // Qt sends HoverEnter only to widgets with this attribute; without it eventFilter would
        // have nothing to react to.
        W->setAttribute(Qt::WA_Hover);
        W->installEventFilter(this);
    }

    connect(AnnounceSummary, &QPlainTextEdit::textChanged, this, &TAnnouncementFrame::SummaryChanged);
    connect(SelectedAll, &QCheckBox::toggled, this, [this] {
        if (!FQuiet && FSelectedAllClick)
            FSelectedAllClick();
    });
    // The handler is looked up at the time of the click, so it may be set or replaced after
    // construction, and an empty one is ignored.
    auto Raise = [](const TPageEvent& E) {
        if (E)
            E();
    };
    connect(ConfirmDelete, &QPushButton::clicked, this, [this, Raise] { Raise(FDelete); });
    connect(ConfirmAnnounce, &QPushButton::clicked, this, [this, Raise] { Raise(FAnnounce); });
    connect(ListNext, &QPushButton::clicked, this, [this, Raise] { Raise(FNext); });
    connect(ListPre, &QPushButton::clicked, this, [this, Raise] { Raise(FPre); });
}

// Runs on every text change: first enforces the length, then updates the note, then tells the
// owner, so the handler reads text that is already cut.
void TAnnouncementFrame::SummaryChanged()
{
    const QString Text = AnnounceSummary->toPlainText();
    // size counts UTF-16 units, so a character outside the basic plane, such as many emoji, counts
    // as two.
    if (Text.size() > MaxSummary) {
        // Typed or pasted beyond the limit: the end is cut, the cursor stays at the end.
        const QSignalBlocker Block(AnnounceSummary);
        // Without the blocker, this call would emit textChanged and enter the method again, and
        // the owner would be told twice. A paste that makes 310 units leaves the first 300.
        AnnounceSummary->setPlainText(Text.left(MaxSummary));
        AnnounceSummary->moveCursor(QTextCursor::End);
    }
    // Reads the editor again because the text may just have been cut. Spaces and line breaks alone
    // count as blank, so the note stays visible over them.
    SummaryNote->setVisible(AnnounceSummary->toPlainText().trimmed().isEmpty());
    if (FContentChange)
        FContentChange();
}

void TAnnouncementFrame::SetFontStr(const QString& Family)
{
    // The search is recursive, so matching widgets inside cards and class rows placed under
    // Background change family too.
    for (QWidget* W : Background->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(W) || qobject_cast<QPushButton*>(W) || qobject_cast<QCheckBox*>(W) ||
            qobject_cast<QPlainTextEdit*>(W))
            SetFamily(W, Family);
}

void TAnnouncementFrame::SetFontSize(int Size)
{
    SetDesignFont(AnnounceSummary, Size);
    SetDesignFont(SummaryNote, Size);
}

void TAnnouncementFrame::SetButtonSize(int Size)
{
    SetDesignFont(ConfirmAnnounce, Size);
}

void TAnnouncementFrame::SetClassRows(int Count, int RowHeight)
{
    // The height never drops below 168. With rows of 30, four need 126 and get 168, while ten need
    // 306 and make the area scroll.
    SetDesignRect(FClassContent, {0, 0, 280, std::max(168, RowHeight * Count + 6)});
}

void TAnnouncementFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    ListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

void TAnnouncementFrame::SetSelectedAll(bool Checked)
{
    // Keeps the toggled handler from treating this as the user's click on the box.
    FQuiet = true;
    SelectedAll->setChecked(Checked);
    FQuiet = false;
}

// Sets all three headings on each call, so at most one stays down; a value outside 0 to 2, such as
// -1, releases them all.
void TAnnouncementFrame::LatchSection(int Section)
{
    QPushButton* const Buttons[] = {ClassListButton, ContentButton, OldButton};
    for (int i = 0; i < 3; ++i)
        Buttons[i]->setChecked(i == Section);
}

// The buttons themselves hold the state; -1 means that none is latched, as before the first
// LatchSection.
int TAnnouncementFrame::LatchedSection() const
{
    if (ClassListButton->isChecked())
        return 0;
    if (ContentButton->isChecked())
        return 1;
    return OldButton->isChecked() ? 2 : -1;
}

bool TAnnouncementFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // Watches without consuming: both returns are false, so the area still handles its own events.
    if (Event->type() != QEvent::HoverEnter)
        return false;
    if (Watched == ClassBox && FClassBoxEnter)
        FClassBoxEnter();
    else if (Watched == AnnounceSummary && FContentEnter)
        FContentEnter();
    else if (Watched == OldRect && FOldContentEnter)
        FOldContentEnter();
    return false;
}
