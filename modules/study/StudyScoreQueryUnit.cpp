/*
 * Builds the score sheet page and fills its table from a server reply. The constructor lays out
 * the period, the choice between best and all scores, the column titles, the scroll box and the
 * pager at fixed design coordinates. DisplayResult then drops the old rows, has the reply read
 * into a page of texts and stacks one row widget per record in the scroll box. Titles and rows
 * take their positions from the same column table, and a row keeps its full names so that hovering
 * over a cut one can show it whole.
 */
#include "StudyScoreQueryUnit.h"

#include "CommonConst.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ScoreSheetKit.h"
#include "ServiceFont.h"
#include "StudyScroll.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

// The rules find their controls by object name, so renaming a control in the constructor silently
// loses its look. Label3 to Label8 are the six column titles.
const char* const PageStyle = R"(
#Rectangle_Background { background: #F6F6F6; border: 1.5px solid #FFA417; border-radius: 10px; }
#Button_UsuallyBook { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12);
    color: #FFFFFF; border: none; border-bottom-left-radius: 12px; border-bottom-right-radius: 12px; }
#Rectangle1 { background: #FFFFFF; border-radius: 15px; }
#CornerButton_Query { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF8A12);
    color: #FFFFFF; border: none; border-radius: 8px; }
#CornerButton_Query:hover { background: #FF8A12; }
#Button_Return { background: transparent; border: none; }
QLabel { color: #333333; background: transparent; }
#Label3, #Label4, #Label5, #Label6, #Label7, #Label8 { color: #888888; }
)";

// Painted at 48 x 48 and scaled down by the button that shows it. The circle starts 1 pixel inside
// the pixmap so that its smoothed edge is not cut off.
QIcon Cross()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x8A, 0x12));
    p.drawEllipse(QRectF(1, 1, 46, 46));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
    p.end();
    return QIcon(pixmap);
}

QPushButton* IconButton(const QString& Name, QWidget* Parent, const QRect& Rect, const QIcon& Icon)
{
    QPushButton* button = MakeButton(Name, QString(), Parent, Rect);
    button->setIcon(Icon);
    button->setIconSize(Rect.size());
    return button;
}

// Works on a copy of the control's present font, so its size and weight stay and the family alone
// changes.
void Family(QWidget* Control)
{
    QFont f = Control->font();
    f.setFamily(ServiceFontFamily());
    Control->setFont(f);
}

// The widget owns the effect and can hold one at a time; setting another deletes this one. Alpha
// 89 of 255 is about 35 % black.
QGraphicsDropShadowEffect* Shadow(QWidget* On)
{
    auto* shadow = new QGraphicsDropShadowEffect(On);
    shadow->setOffset(1.4, 1.4);
    shadow->setBlurRadius(6);
    shadow->setColor(QColor(0, 0, 0, 89));
    On->setGraphicsEffect(shadow);
    return shadow;
}

// The columns of the table and its rows.
struct TColumn
{
    // X counts from the left edge of the table. It serves the rows as well because the table and
    // the scroll box both start at 65 on the page.
    int X, Width;
    const char* Title;
};
const TColumn Columns[6] = {{23, 36, "序号"}, {62, 178, "课本"}, {240, 274, "课程"},
                            {514, 82, "成绩"}, {596, 162, "学习时间"}, {780, 56, "类型"}};
constexpr int RowHeight = 40;

} // namespace

// ---- a row ----------------------------------------------------------------------------------

TStudyScoreLineFrame::TStudyScoreLineFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("StudyScoreLineFrame"));
    FClicks = new TFrameClicks(this);
    const int px = GlobalUseDirect2D ? 14 : 12;
    // Height also selects the layout: 17 gives a single line placed 11 down, about the middle of
    // the 40 high row ((40 - 17) / 2 = 11.5), while another height starts at the top of the row.
    auto label = [this, px](const char* Name, int Column, int Height) {
        QLabel* l = MakeLabel(QLatin1String(Name), QString(), this, {Columns[Column].X, Height == 17 ? 11 : 0,
                                                                      Columns[Column].Width, Height}, px);
        l->setAlignment(Height == 17 ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop);
        Family(l);
        return l;
    };
    Label_Order = label("Label_Order", 0, 17);
    Label_BookName = label("Label_BookName", 1, RowHeight);
    Label_LessonName = label("Label_LessonName", 2, RowHeight);
    Label_Score = label("Label_Score", 3, 17);
    Label_Time = label("Label_Time", 4, 17);
    Label1_StudyType = label("Label1_StudyType", 5, 17);
    // Long names are cut to their column, as one line in its middle.
    for (QLabel* name : {Label_BookName, Label_LessonName}) {
        // Replaces the top alignment the lambda gave these two full-height labels.
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(false);
    }
    // The handlers capture the row, not the text, so they show whichever name is set at the time
    // of hovering.
    FClicks->OnHover(Label_BookName, [this](bool In) { NameHover(FBookName, In); });
    FClicks->OnHover(Label_LessonName, [this](bool In) { NameHover(FLessonName, In); });
}

namespace {

// A name as wide as its column allows at design size, cut with "…"; the hint shows it whole.
QString Fitted(const QLabel* Label, const QString& Text, int Width)
{
    // The pixel size must match the one the constructor gives the labels, or the cut falls in the
    // wrong place. Six pixels stay free: a book name gets 178 - 6 = 172.
    QFont f = Label->font();
    f.setPixelSize(GlobalUseDirect2D ? 14 : 12);
    return QFontMetrics(f).elidedText(Text, Qt::ElideRight, Width - 6);
}

} // namespace

// The whole name is kept apart because the label may hold just its shortened form, which would be
// useless as a hint.
void TStudyScoreLineFrame::SetBookName(const QString& Value)
{
    FBookName = Value;
    Label_BookName->setText(Fitted(Label_BookName, Value, Columns[1].Width));
}

void TStudyScoreLineFrame::SetLessonName(const QString& Value)
{
    FLessonName = Value;
    Label_LessonName->setText(Fitted(Label_LessonName, Value, Columns[2].Width));
}

// A row that was given no hint window simply shows none.
void TStudyScoreLineFrame::NameHover(const QString& Text, bool In)
{
    if (!FCustomHint)
        return;
    if (In)
        FCustomHint->ShowHint(Text, 3);
    else
        FCustomHint->Hide();
}

// ---- the page -------------------------------------------------------------------------------

TStudyScoreQueryFrame::TStudyScoreQueryFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("StudyScoreQueryFrame"));
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    setStyleSheet(QLatin1String(PageStyle));
    const bool gdi = !GlobalUseDirect2D;

    QWidget* back = MakePanel(QStringLiteral("Rectangle_Background"), this, {0, 0, DesignWidth, DesignHeight});
    // A plain QWidget paints the background and border of a style sheet only with this attribute.
    back->setAttribute(Qt::WA_StyledBackground);
    // The table's shadow lies inside the page: a second effect around the whole page
    // would nest one effect in another, which Qt does not paint.
    QPushButton* title = MakeButton(QStringLiteral("Button_UsuallyBook"), QStringLiteral("学习场成绩单"), back,
                                    {11, 0, 168, 31}, 14);
    // The title is a button for its looks alone; mouse events pass through it, so it can't be
    // pressed or hovered.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setCursor(Qt::ArrowCursor);
    Family(title);
    FButton_Return = IconButton(QStringLiteral("Button_Return"), back, {960, 10, 20, 20}, Cross());

    Family(MakeLabel(QStringLiteral("Label1"), QStringLiteral("时间范围"), back, {64, 56, 80, 19}, gdi ? 12 : 14));
    Family(MakeLabel(QStringLiteral("Label2"), QStringLiteral("至"), back, {269, 56, 20, 19}, gdi ? 12 : 14));
    // The period and the pager are the score reports' shared kit.
    const TScoreDateRange range = MakeScoreDateRange(back, {152, 52, 110, 24}, {299, 52, 110, 24}, 13);
    FDateEdit_Start = range.Start;
    FDateEdit_End = range.End;

    FRadioButton_MaxScore = new QRadioButton(QStringLiteral("只显示最高成绩单"), back);
    FRadioButton_MaxScore->setObjectName(QStringLiteral("RadioButton_MaxScore"));
    SetDesign(FRadioButton_MaxScore, {488, 56, 153, 19}, gdi ? 12 : 14);
    FRadioButton_AllScore = new QRadioButton(QStringLiteral("显示全部成绩单"), back);
    FRadioButton_AllScore->setObjectName(QStringLiteral("RadioButton_AllScore"));
    SetDesign(FRadioButton_AllScore, {648, 56, 153, 19}, gdi ? 12 : 14);
    // Radio buttons with the same parent exclude each other, so checking one here means a choice
    // exists from the start and BestOnly needs to look at just the other.
    FRadioButton_AllScore->setChecked(true);
    Family(FRadioButton_MaxScore);
    Family(FRadioButton_AllScore);
    FCornerButton_Query = MakeButton(QStringLiteral("CornerButton_Query"), QStringLiteral("查询"), back,
                                     {816, 52, 110, 27}, gdi ? 12 : 14);
    Family(FCornerButton_Query);

    QWidget* table = MakePanel(QStringLiteral("Rectangle1"), back, {65, 96, 862, 496});
    table->setAttribute(Qt::WA_StyledBackground);
    Shadow(table);
    for (int c = 0; c < 6; ++c) {
        // Each title is 10 wider than its column on both sides and so keeps the column's centre:
        // the first spans 13 to 69 over a column of 23 to 59, both centred on 41. The names run
        // from Label3 to Label8, as the style sheet expects.
        QLabel* head = MakeLabel(QStringLiteral("Label%1").arg(c + 3), QString::fromUtf8(Columns[c].Title), table,
                                 {Columns[c].X - 10, 20, Columns[c].Width + 20, 19}, 14);
        head->setAlignment(Qt::AlignCenter);
        Family(head);
    }
    // A child of the page rather than of the table, which keeps the rows out of the table's shadow
    // effect. It starts 56 below the table's top (152 - 96), leaving room for the titles.
    FVertScrollBox_Details = MakeStudyScrollBox(QStringLiteral("VertScrollBox_Details"), back, {65, 152, 862, 405});

    const TScorePager pager = MakeScorePager(back, {436, 566});
    FButton_PreviousPage = pager.Previous;
    FLabel_CurrentPage = pager.Current;
    FLabel_TotalPage = pager.Total;
    FButton_NextPage = pager.Next;
    // Covers the same area as the scroll box and is created after it, so it lies on top.
    FLabel_EmptyRange = MakeScoreEmptyNote(back, {65, 152, 862, 405});
}

TStudyScoreQueryFrame::~TStudyScoreQueryFrame()
{
    // Runs while the scroll box still exists; a deleted row leaves its parent's child list, so Qt
    // does not delete it a second time.
    ClearResult();
}

void TStudyScoreQueryFrame::ClearResult()
{
    // Rows are deleted at once, and the list must be emptied with them or it would keep dangling
    // pointers.
    qDeleteAll(studyScoreLines);
    studyScoreLines.clear();
}

TStudyScoreRange TStudyScoreQueryFrame::Range() const
{
    return StudyScoreRange(FDateEdit_Start->date(), FDateEdit_End->date());
}

bool TStudyScoreQueryFrame::BestOnly() const
{
    return FRadioButton_MaxScore->isChecked();
}

void TStudyScoreQueryFrame::DisplayResult(const QJsonObject& Reply)
{
    ClearResult();
    // The current page text is an input here and is overwritten below with the text from the
    // result, so this call has to come before the labels are set.
    const TStudyScorePage page = ReadStudyScorePage(Reply, FLabel_CurrentPage->text(), FLineCount);
    FTotalCount = page.Total;
    FLabel_TotalPage->setText(page.TotalPageText);
    FLabel_CurrentPage->setText(page.CurrentPageText);
    QWidget* box = FVertScrollBox_Details->widget();
    int y = 0;
    for (int i = 0; i < page.Rows.size(); ++i) {
        const TStudyScoreRow& r = page.Rows[i];
        auto* line = new TStudyScoreLineFrame(box);
        line->setObjectName(QStringLiteral("StudyScoreLine%1").arg(i));
        // Hands the page's hint window to the row, without which NameHover does nothing.
        line->SetCustomHint(FCustomHint);
        SetDesign(line, {0, y, 862, RowHeight});
        y += RowHeight;
        line->Label_Order->setText(r.Order);
        // Names go through the setters, which cut them and keep the full text; writing to the
        // labels directly would skip both.
        line->SetBookName(r.BookName);
        line->SetLessonName(r.LessonName);
        line->Label_Score->setText(r.Score);
        line->Label_Time->setText(r.Time);
        line->Label1_StudyType->setText(r.Kind);
        // A child widget added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        line->show();
        studyScoreLines.append(line);
    }
    // After the loop y is the height of all rows together: three rows lie at 0, 40 and 80 and give
    // 120; an empty page gives 0.
    SetStudyScrollHeight(FVertScrollBox_Details, y);
    // The note goes by the total of the reply, not by the number of rows on this page.
    ShowScoreEmptyNote(FLabel_EmptyRange, FTotalCount);
}
