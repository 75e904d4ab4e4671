/*
 * Shows a page of homework rows and, below it, the chosen homework with a new end date to confirm.
 * A row reports a choice through its radio's toggled signal; the page holds the details, the old
 * end and the date edit, and passes paging and confirming to its callbacks. Both classes use a
 * quiet flag to tell changes made by code from those made by the user. For a newly chosen homework
 * the old end has to be set before another end date, since SetEndDate checks against it.
 */
#include "DelayHomeworkUnit.h"

#include "Clock.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "HomeworkCore.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const char* const PageStyle = R"(
#Background { background: #FFFFFF; }
#HomeworkListRect, #DetailRect { background: #FFFFFF; border: 1px solid #EFE7DA; border-radius: 6px; }
#HomeworkListRect[hot="true"] { border-color: #FFA417; }
#ListCaption, #DetailCaption { color: #333333; background: transparent; font-weight: bold; }
#ListHeader { background: #FFF1DB; }
#ListHeader QLabel { color: #7A4B00; background: transparent; }
#DetailRect QLabel { color: #555555; background: transparent; }
#DetailsMemo, #OldContentMemo { background: #FAFAFA; border: 1px solid #E6DED2; border-radius: 4px; color: #333333; }
QDateEdit { background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; padding: 0 6px; color: #333333; }
#ConfirmDelayButton { color: #FFFFFF; background: #FFA417; border: none; border-radius: 6px; }
#ConfirmDelayButton:hover { background: #FF8A12; }
#ListPage { color: #555555; background: transparent; }
#ListPre, #ListNext { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#ListPre:hover, #ListNext:hover { color: #FFFFFF; background: #FFA417; }
)";

// Sets the colour through the palette, which works for the row labels because the page's style
// sheet has no rule that colours them.
void Ink(QLabel* L, const QColor& C)
{
    QPalette P = L->palette();
    P.setColor(QPalette::WindowText, C);
    L->setPalette(P);
}
} // namespace

TDelayHomeworkItemFrame::TDelayHomeworkItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    ItemRadio = new QRadioButton(this);
    ItemRadio->setObjectName(QStringLiteral("ItemRadio"));
    // Each radio sits in its own row, so Qt's auto-exclusion, which works among siblings, could
    // not link them. Choosing a row does not clear the others here; SetChecked(false) does that
    // for a row without raising a click.
    ItemRadio->setAutoExclusive(false);
    ItemRadio->setFocusPolicy(Qt::NoFocus);
    SetDesignRect(ItemRadio, {8, 0, 20, 30});
    ClassLabel = MakeLabel(QStringLiteral("ClassLabel"), QString(), this, {34, 0, 200, 30}, 12);
    TimeLabel = MakeLabel(QStringLiteral("TimeLabel"), QString(), this, {240, 0, 210, 30}, 12);
    ContentLabel = MakeLabel(QStringLiteral("ContentLabel"), QString(), this, {456, 0, 345, 30}, 12);
    for (QLabel* L : {ClassLabel, TimeLabel, ContentLabel}) {
        L->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
        Ink(L, QColor(0x44, 0x44, 0x44));
        SetFamily(L, TeacherFontFamily());
    }
    connect(ItemRadio, &QRadioButton::toggled, this, [this](bool Checked) {
        // Only a radio that turns on counts as a choice; turning off raises nothing.
        if (!FQuiet && Checked && FItemClick)
            FItemClick(this);
    });
    installEventFilter(this);
}

void TDelayHomeworkItemFrame::SetTexts(const QString& Classes, const QString& Time, const QString& Content)
{
    // The text is cut to the label's font and width at this moment and is not cut again later, so
    // a change of font or size needs another SetTexts. The tooltip keeps the full text.
    ClassLabel->setText(ClassLabel->fontMetrics().elidedText(Classes, Qt::ElideRight, ClassLabel->width()));
    TimeLabel->setText(Time);
    ContentLabel->setText(ContentLabel->fontMetrics().elidedText(Content, Qt::ElideRight, ContentLabel->width()));
    setToolTip(Classes + QLatin1Char('\n') + Content);
}

void TDelayHomeworkItemFrame::SetChecked(bool Checked)
{
    // toggled is emitted inside setChecked, so the flag needs to be up only for this one call.
    FQuiet = true;
    ItemRadio->setChecked(Checked);
    FQuiet = false;
}

bool TDelayHomeworkItemFrame::Checked() const
{
    return ItemRadio->isChecked();
}

void TDelayHomeworkItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : {ClassLabel, TimeLabel, ContentLabel})
        SetFamily(L, Family);
}

void TDelayHomeworkItemFrame::SetFontSize(int Size)
{
    for (QLabel* L : {ClassLabel, TimeLabel, ContentLabel})
        SetDesignFont(L, Size);
}

bool TDelayHomeworkItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != this)
        return false;
    // Entering is reported first, and the event still goes on to RowClick.
    if (Event->type() == QEvent::Enter && FMouseEnter)
        FMouseEnter(this);
    return RowClick(Event, [this] {
        // The radio is set directly and not through SetChecked, because its toggled signal is what
        // raises the item click. A row already chosen stays as it is and raises nothing.
        if (!ItemRadio->isChecked())
            ItemRadio->setChecked(true);
    });
}

TDelayHomeworkFrame::TDelayHomeworkFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PageStyle));
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Background->setAttribute(Qt::WA_StyledBackground);
    HomeworkListRect = MakePanel(QStringLiteral("HomeworkListRect"), Background, {10, 8, 825, 366});
    HomeworkListRect->setAttribute(Qt::WA_StyledBackground);
    HomeworkListRect->setAttribute(Qt::WA_Hover);
    MakeLabel(QStringLiteral("ListCaption"), QStringLiteral("已布置的作业"), HomeworkListRect, {10, 2, 200, 26}, 14);
    QWidget* Header = MakePanel(QStringLiteral("ListHeader"), HomeworkListRect, {1, 30, 823, 24});
    Header->setAttribute(Qt::WA_StyledBackground);
    // These x values line up with the row labels. The header starts at x 1, so 43 lands on 44, the
    // same as a row at x 10 with its label at 34; likewise 1 + 249 = 10 + 240 and 1 + 465 = 10 +
    // 456. Move a column in both places.
    const std::pair<const char*, QRect> Heads[] = {
        {"布置对象", {43, 0, 200, 24}}, {"作业期限", {249, 0, 210, 24}}, {"作业要求", {465, 0, 340, 24}}};
    for (const auto& [Text, R] : Heads)
        MakeLabel(QStringLiteral("Head") + QString::number(R.x()), QString::fromUtf8(Text), Header, R, 12)
            ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), Background, {300, 378, 70, 22}, 12);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), Background, {380, 378, 84, 22}, 13);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), Background, {474, 378, 70, 22}, 12);
    // Both stay hidden until SetPage says which neighbouring pages there are.
    ListPre->hide();
    ListNext->hide();

    DetailRect = MakePanel(QStringLiteral("DetailRect"), Background, {10, 406, 825, 212});
    DetailRect->setAttribute(Qt::WA_StyledBackground);
    MakeLabel(QStringLiteral("DetailCaption"), QStringLiteral("已选作业信息"), DetailRect, {10, 2, 200, 26}, 14);
    MakeLabel(QStringLiteral("ClassCaption"), QStringLiteral("布置对象"), DetailRect, {12, 32, 120, 22}, 12);
    DetailsMemo = new QPlainTextEdit(DetailRect);
    DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    DetailsMemo->setReadOnly(true);
    SetDesign(DetailsMemo, {12, 56, 240, 146}, 12);
    MakeLabel(QStringLiteral("OldTimeCaption"), QStringLiteral("原作业期限"), DetailRect, {268, 32, 120, 22}, 12);
    OldTimeRangeLabel = MakeLabel(QStringLiteral("OldTimeRangeLabel"), QString(), DetailRect, {268, 56, 300, 22}, 12);
    MakeLabel(QStringLiteral("ContentCaption"), QStringLiteral("作业要求"), DetailRect, {268, 84, 120, 22}, 12);
    OldContentMemo = new QPlainTextEdit(DetailRect);
    OldContentMemo->setObjectName(QStringLiteral("OldContentMemo"));
    OldContentMemo->setReadOnly(true);
    SetDesign(OldContentMemo, {268, 108, 330, 94}, 12);
    DelayToLabel = MakeLabel(QStringLiteral("DelayToLabel"), QStringLiteral("延期至"), DetailRect, {614, 56, 60, 28}, 13);
    EndDate = new QDateEdit(DetailRect);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    EndDate->setCalendarPopup(true);
    EndDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    MakeTypable(EndDate);
    SetDesign(EndDate, {676, 56, 136, 28}, 13);
    ConfirmDelayButton = MakeButton(QStringLiteral("ConfirmDelayButton"), QStringLiteral("确认延期"), DetailRect,
                                    {632, 160, 180, 40}, 15);
    // Runs after the children are made, since it reaches only those that exist by now. Rows made
    // later set the family in their own constructor.
    for (QWidget* W : Background->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(W) || qobject_cast<QPlainTextEdit*>(W) || qobject_cast<QDateEdit*>(W) ||
            qobject_cast<QPushButton*>(W))
            SetFamily(W, TeacherFontFamily());
    // Needs all the widgets it resets to exist, and comes before dateChanged is connected, so the
    // first date is not taken for a user's edit.
    InitAll(TClock::Today());

    connect(EndDate, &QDateEdit::dateChanged, this, &TDelayHomeworkFrame::EndChanged);
    OnClicked(ConfirmDelayButton, FConfirm);
    OnClicked(ListNext, FNext);
    OnClicked(ListPre, FPre);
}

void TDelayHomeworkFrame::SetOldEndDate(const QDate& OldEnd)
{
    // The old end is stored first because SetEndDate checks against it. An old end on the 1st
    // proposes the 8th.
    FOldEndDate = OldEnd;
    SetEndDate(OldEnd.addDays(7));
}

QDate TDelayHomeworkFrame::EndDateValue() const
{
    return EndDate->date();
}

void TDelayHomeworkFrame::SetEndDate(const QDate& Date)
{
    FQuiet = true;
    // Without an old end the date is taken as it is, which InitAll relies on to show today. With
    // one, DelayEnd decides the date that is set.
    EndDate->setDate(FOldEndDate.isValid() ? DelayEnd(Date, FOldEndDate) : Date);
    FQuiet = false;
}

// Handles dates picked or typed by the user. With no homework chosen there is no old end to hold
// the date against, so it is left alone.
void TDelayHomeworkFrame::EndChanged()
{
    if (FQuiet || !FOldEndDate.isValid())
        return;
    const QDate Snapped = DelayEnd(EndDate->date(), FOldEndDate);
    // Writes back only when DelayEnd gave another date. SetEndDate raises the quiet flag, so this
    // correction does not call EndChanged into a second round.
    if (Snapped != EndDate->date())
        SetEndDate(Snapped);
}

void TDelayHomeworkFrame::SetDetails(const QString& Classes, const QString& TimeRange, const QString& Content)
{
    DetailsMemo->setPlainText(Classes);
    OldTimeRangeLabel->setText(TimeRange);
    OldContentMemo->setPlainText(Content);
}

// The same three widgets are hidden by InitAll, so a control added to one list belongs in the
// other too.
void TDelayHomeworkFrame::ShowConfirm()
{
    for (QWidget* W : std::initializer_list<QWidget*>{ConfirmDelayButton, EndDate, DelayToLabel})
        W->show();
}

void TDelayHomeworkFrame::InitAll(const QDate& Today)
{
    ListPage->setText(QStringLiteral("0/0"));
    for (QWidget* W : std::initializer_list<QWidget*>{ConfirmDelayButton, EndDate, DelayToLabel})
        W->hide();
    // Forgotten before the date is set; otherwise today would be held against the end of the
    // homework chosen before. FHomeworkID and the two paging buttons are not reset here.
    FOldEndDate = QDate();
    SetEndDate(Today);
    SetDetails(QString(), QString(), QString());
}

void TDelayHomeworkFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    ListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

void TDelayHomeworkFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : std::initializer_list<QWidget*>{DetailsMemo, OldTimeRangeLabel, OldContentMemo, ListPage})
        SetFamily(W, Family);
}

// ListPage is left out, so it takes a new family from SetFontStr but keeps its size of 13.
void TDelayHomeworkFrame::SetFontSize(int Size)
{
    for (QWidget* W : std::initializer_list<QWidget*>{DetailsMemo, OldTimeRangeLabel, OldContentMemo})
        SetDesignFont(W, Size);
}
