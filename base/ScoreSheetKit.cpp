/*
 * Builds the date range, the pager and the empty-list note, and paints the chevron that the pager
 * buttons carry. The file-local helpers create one widget each and put it in the service font; the
 * public functions place them at design rectangles and hand back plain pointers, with the Qt
 * parent as owner. Only the two date edits are wired to each other here. Queries, page numbers and
 * button clicks are left to the caller, who passes a reply's total to ShowScoreEmptyNote.
 */
#include "ScoreSheetKit.h"

#include "Clock.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

const QString DateEditSheet = QStringLiteral(
    "QDateEdit { background: #FFFFFF; border: 1px solid #D8D8D8; border-radius: 4px; padding-left: 4px; color: #333333; }");
const QString PageButtonSheet = QStringLiteral("QPushButton { border: none; background: transparent; }");

QDateEdit* DateEdit(const QString& Name, const QDate& Date, QWidget* Parent, const QRect& Rect, int FontPx)
{
    auto* edit = new QDateEdit(Date, Parent);
    edit->setObjectName(Name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // The coupling in MakeScoreDateRange counts on typed digits not being reported one by one, and
    // no other call in this function deals with that.
    MakeTypable(edit);
    edit->setStyleSheet(DateEditSheet);
    // Only the family changes on this copy, so the font's other attributes stay.
    QFont f = edit->font();
    f.setFamily(ServiceFontFamily());
    edit->setFont(f);
    SetDesign(edit, Rect, FontPx);
    return edit;
}

QLabel* PageLabel(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, const char* Colour,
                  Qt::Alignment Align)
{
    QLabel* label = MakeLabel(Name, Text, Parent, Rect, 13, QLatin1String(Colour));
    label->setAlignment(Align | Qt::AlignVCenter);
    QFont f = label->font();
    f.setFamily(ServiceFontFamily());
    label->setFont(f);
    return label;
}

QPushButton* PageButton(const QString& Name, QWidget* Parent, const QRect& Rect, bool Left)
{
    QPushButton* button = MakeButton(Name, QString(), Parent, Rect);
    button->setStyleSheet(PageButtonSheet);
    button->setIcon(RoundChevronIcon(Left));
    button->setIconSize(QSize(16, 16));
    return button;
}

} // namespace

QIcon RoundChevronIcon(bool Left, const QColor& Disc)
{
    // Painted at four times the 16 pixels PageButton shows, so the curve and strokes stay smooth
    // when scaled down.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Disc);
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    // The chevron's two ends sit at x and its point at tip: 38 and 24 for left, mirrored about the
    // centre 32 to 26 and 40 for right.
    const double x = Left ? 38 : 26;
    const double tip = Left ? 24 : 40;
    chevron.moveTo(x, 18);
    chevron.lineTo(tip, 32);
    chevron.lineTo(x, 46);
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    p.end();
    return QIcon(pixmap);
}

TScoreDateRange MakeScoreDateRange(QWidget* Parent, const QRect& StartRect, const QRect& EndRect, int FontPx)
{
    TScoreDateRange range;
    range.Start = DateEdit(QStringLiteral("DateEdit_Start"), TClock::Today(), Parent, StartRect, FontPx);
    range.End = DateEdit(QStringLiteral("DateEdit_End"), TClock::Today(), Parent, EndRect, FontPx);
    QDateEdit* start = range.Start;
    QDateEdit* end = range.End;
    // Without keyboard tracking a typed date counts once its typing ends (Enter, or leaving
    // the field): the digits typed one by one never drag the other date along.
    QObject::connect(start, &QDateEdit::dateChanged, start, [start, end] {
        // With the start on the 10th and the end on the 3rd, the end moves to the 10th; its own
        // handler then finds equal dates and does nothing, so the two handlers cannot keep
        // triggering each other.
        if (start->date() > end->date())
            end->setDate(start->date());
    });
    QObject::connect(end, &QDateEdit::dateChanged, end, [start, end] {
        if (end->date() < start->date())
            start->setDate(end->date());
    });
    return range;
}

TScorePager MakeScorePager(QWidget* Parent, const QPoint& At)
{
    TScorePager pager;
    pager.Box = MakePanel(QStringLiteral("Rectangle_UnitPageControl"), Parent, {At.x(), At.y(), 120, 18});
    pager.Previous = PageButton(QStringLiteral("Button_PreviousPage"), pager.Box, {0, 1, 16, 16}, true);
    // Right-aligned text ending at 58 meets left-aligned text starting at 60, so "3" and "/12"
    // read as one "3/12".
    pager.Current = PageLabel(QStringLiteral("Label_CurrentPage"), QStringLiteral("0"), pager.Box, {20, 0, 38, 18},
                              "#FF8A12", Qt::AlignRight);
    pager.Total = PageLabel(QStringLiteral("Label_TotalPage"), QStringLiteral("/0"), pager.Box, {60, 0, 38, 18},
                            "#666666", Qt::AlignLeft);
    pager.Next = PageButton(QStringLiteral("Button_NextPage"), pager.Box, {104, 1, 16, 16}, false);
    return pager;
}

QLabel* MakeScoreEmptyNote(QWidget* Parent, const QRect& ListRect)
{
    QLabel* note = MakeLabel(QStringLiteral("Label_EmptyRange"), QStringLiteral("所选时间范围内没有成绩，请换一个时间范围查询"),
                             Parent, {ListRect.x(), ListRect.y() + 40, ListRect.width(), 40}, 14,
                             QStringLiteral("#999999"));
    note->setAlignment(Qt::AlignCenter);
    // Mouse input over the note goes to the widget beneath it.
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = note->font();
    f.setFamily(ServiceFontFamily());
    note->setFont(f);
    note->hide();
    return note;
}

void ShowScoreEmptyNote(QLabel* Note, qint64 Total)
{
    if (!Note)
        return;
    Note->setVisible(Total == 0);
    // Siblings created after the note, such as a list, would otherwise cover it.
    if (Total == 0)
        Note->raise();
}
