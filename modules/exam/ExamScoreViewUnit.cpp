/*
 * Builds the result page's score tables out of labels placed by design coordinates, without layout
 * managers. The base constructor makes the shell, and the two subclasses put their headings on its
 * strip. Filling a row makes cells through Cell, evens out their heights and leaves the table's
 * height in FTableHeight, while the title setters size the labels above. ResetControlPosition
 * reads those heights and stacks the parts, so it has to run after the titles and the row are set.
 */
#include "ExamScoreViewUnit.h"

#include "ExamStyle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace {

// Above the header strip's right end: "总分 ：" and the total.
constexpr int TotalAbove = 24;

const QColor TextColour(0x33, 0x33, 0x33);
const QColor TotalColour(0xFF, 0x6B, 0x00);

// A rounded panel painted in one colour (the card behind the table, the header strip):
// the page's column takes no style sheet, so a thousand labels are made without one.
class TRoundPanel : public QWidget
{
public:
    TRoundPanel(QWidget* Parent, const QColor& Fill, const QColor& Border, bool TopOnly)
        : QWidget(Parent), FFill(Fill), FBorder(Border), FTopOnly(TopOnly)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The radius is a design size, so the scale is applied here: at 1.5 the corners are 24
        // pixels.
        const qreal radius = 16 * CurrentScale(this);
        QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        if (FTopOnly) {
            // Only the top corners are round: the table continues below.
            path.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);
            // The rounded rectangle reaches one radius below the widget, so cutting it back to r
            // drops the lower arcs and leaves square bottom corners.
            path = path.intersected([&] {
                QPainterPath clip;
                clip.addRect(r);
                return clip;
            }());
        } else {
            path.addRoundedRect(r, radius, radius);
        }
        p.fillPath(path, FFill);
        if (FBorder.isValid()) {
            p.setPen(QPen(FBorder, 1));
            p.drawPath(path);
        }
    }

private:
    QColor FFill, FBorder;
    bool FTopOnly;
};

// Colours text through the palette, which child widgets inherit unless they set their own. One
// call on the view or on the strip thus reaches the labels inside it.
void SetTextColour(QWidget* Widget, const QColor& Colour)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::WindowText, Colour);
    Widget->setPalette(palette);
}

QFont TextFont(int FontPx, bool Bold = false)
{
    QFont f(ServiceFontFamily());
    f.setPixelSize(FontPx);
    f.setBold(Bold);
    return f;
}

} // namespace

// ---- the shell --------------------------------------------------------------------------------

TExamScoreView::TExamScoreView(QWidget* Parent, const QString& Name) : QWidget(Parent)
{
    setObjectName(Name);
    // The heights of 100 and the tops at 0 are provisional: ResetControlPosition replaces them
    // once the contents are known.
    SetDesignRect(this, {0, 0, ViewWidth, 100});
    Panel_Container = new QWidget(this);
    Panel_Container->setObjectName(QStringLiteral("Panel_Container"));
    SetDesignRect(Panel_Container, {0, 0, ViewWidth, 100});
    // Texts are dark on the white card; every label below takes the view's colour.
    SetTextColour(this, TextColour);
    // Siblings stack in creation order, so the card is made first and lies under the titles, strip
    // and table.
    Rectangle_BackShadowEffect = new TRoundPanel(Panel_Container, Qt::white, QColor(0xEF, 0xE7, 0xDB), false);
    Rectangle_BackShadowEffect->setObjectName(QStringLiteral("Rectangle_BackShadowEffect"));
    SetDesignRect(Rectangle_BackShadowEffect, {0, 0, ViewWidth, 100});
    AddShadow(Rectangle_BackShadowEffect, QStringLiteral("ShadowEffect_Back"), 6, 90);

    Label_Title = new QLabel(Panel_Container);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setWordWrap(true);
    Label_Title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    Label_Title->setFont(TextFont(TitleFontPx, true));
    SetDesign(Label_Title, {0, 0, TitleWidth, 0}, TitleFontPx);
    Label_SubTitle = new QLabel(Panel_Container);
    Label_SubTitle->setObjectName(QStringLiteral("Label_SubTitle"));
    Label_SubTitle->setWordWrap(true);
    Label_SubTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_SubTitle->setFont(TextFont(FontPx));
    SetDesign(Label_SubTitle, {0, 0, TitleWidth, 0}, FontPx);

    Rectangle_TableBack = new TRoundPanel(Panel_Container, QColor(0x31, 0x30, 0x31), QColor(), true);
    Rectangle_TableBack->setObjectName(QStringLiteral("Rectangle_TableBack"));
    SetTextColour(Rectangle_TableBack, Qt::white);
    SetDesignRect(Rectangle_TableBack, {0, 0, ViewWidth, TableBackHeight});
    Label1 = new QLabel(QStringLiteral("总分 ："), Panel_Container);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(TextFont(FontPx));
    SetDesign(Label1, {804, 0, 60, TotalAbove}, FontPx);
    Label_TotalScore = new QLabel(QStringLiteral("0"), Panel_Container);
    Label_TotalScore->setObjectName(QStringLiteral("Label_TotalScore"));
    Label_TotalScore->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_TotalScore->setFont(TextFont(FontPx, true));
    SetTextColour(Label_TotalScore, TotalColour);
    SetDesign(Label_TotalScore, {868, 0, 80, TotalAbove}, FontPx);

    ScrollBox_Part = new QWidget(Panel_Container);
    ScrollBox_Part->setObjectName(QStringLiteral("ScrollBox_Part"));
    SetDesignRect(ScrollBox_Part, {0, 0, ViewWidth, 0});
}

// The strip is the parent, so X counts from its left edge and the white comes from its palette.
// The text centres on X + 60; the cells of a column are placed to share that centre within a few
// units.
QLabel* TExamScoreView::Heading(const QString& Name, const QString& Text, int X)
{
    auto* label = new QLabel(Text, Rectangle_TableBack);
    label->setObjectName(Name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(TextFont(FontPx));
    SetDesign(label, {X, 0, 120, TableBackHeight}, FontPx);
    return label;
}

// Measures at design size, whatever scale is in use. The rectangle is 1 << 20 high so that height
// never limits the wrapping, and a Width below 1 counts as 1. Empty text still gets one line, so a
// blank cell has a normal height.
int TExamScoreView::TextHeight(const QString& Text, int Width, int Px)
{
    // One metrics object per size for the whole page (a page measures a thousand cells);
    // kept for the program's life, so none outlives the application's fonts at exit.
    static auto* metrics = new std::map<int, QFontMetrics>;
    auto it = metrics->find(Px);
    if (it == metrics->end())
        it = metrics->emplace(Px, QFontMetrics(TextFont(Px))).first;
    const QFontMetrics& m = it->second;
    if (Text.isEmpty())
        return m.lineSpacing();
    const int height = m.boundingRect(QRect(0, 0, std::max(1, Width), 1 << 20), Qt::TextWordWrap, Text).height();
    return std::max(m.lineSpacing(), height);
}

void TExamScoreView::SetHeight(QLabel* Label, int Height)
{
    QRect r = DesignRect(Label);
    r.setHeight(Height);
    SetDesignRect(Label, r);
}

// Top alignment keeps a short cell level with the first line of a taller neighbour. The label is
// not shown here: Qt shows it along with a parent shown later, but a child made on a visible
// parent stays hidden, so fill the view before showing it.
QLabel* TExamScoreView::Cell(const QString& Name, const QString& Text, int X, int Y, int Width, Qt::Alignment Align)
{
    auto* label = new QLabel(Text, ScrollBox_Part);
    label->setObjectName(Name);
    label->setWordWrap(true);
    label->setAlignment(Align | Qt::AlignTop);
    label->setFont(TextFont(FontPx));
    SetDesign(label, {X, Y, Width, TextHeight(Text, Width)}, FontPx);
    return label;
}

// Empty text gets height 0 here, unlike in TextHeight, so a missing title takes up no line.
void TExamScoreView::SetTitleLabel(QLabel* Label, const QString& Text, int Px)
{
    Label->setText(Text);
    SetHeight(Label, Text.isEmpty() ? 0 : TextHeight(Text, TitleWidth, Px));
}

void TExamScoreView::SettitleContent(const QString& Text)
{
    FtitleContent = Text;
    SetTitleLabel(Label_Title, Text, TitleFontPx);
}

void TExamScoreView::SetSubTitleContent(const QString& Text)
{
    FSubTitleContent = Text;
    SetTitleLabel(Label_SubTitle, Text, FontPx);
}

// Works downwards from the stored heights. With a title and a subtitle each 20 high, the subtitle
// runs from 27 to 47, the strip starts at 54 and the table at 54 + 32 + 7 = 93. A table 100 high
// then makes the view 200 high.
void TExamScoreView::ResetControlPosition()
{
    const QRect title = DesignRect(Label_Title);
    const int titleBottom = title.height();
    QRect sub = DesignRect(Label_SubTitle);
    sub.moveTo(0, titleBottom + VertDistance);
    SetDesignRect(Label_SubTitle, sub);
    // A title of a group shown before: the subtitle stands alone at the top.
    const bool hasSub = !Label_SubTitle->text().isEmpty();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. Without a subtitle its
    // gap is dropped too.
    int tableY = (hasSub ? sub.bottom() + 1 : titleBottom) + VertDistance;
    // Room for the total above the strip's right end.
    tableY = std::max(tableY, TotalAbove + VertDistance);
    SetDesignRect(Rectangle_TableBack, {0, tableY, ViewWidth, TableBackHeight});
    // The total rests on the strip's top edge and moves with it. The minimum of 24 + 7 = 31 for
    // tableY leaves it 7 below the view's top even without titles.
    QRect l1 = DesignRect(Label1);
    l1.moveTop(tableY - TotalAbove);
    SetDesignRect(Label1, l1);
    QRect total = DesignRect(Label_TotalScore);
    total.moveTop(tableY - TotalAbove);
    SetDesignRect(Label_TotalScore, total);
    const int tableTop = tableY + TableBackHeight + VertDistance;
    SetDesignRect(ScrollBox_Part, {0, tableTop, ViewWidth, FTableHeight});
    FHeight = tableTop + FTableHeight + VertDistance;
    SetDesignRect(Panel_Container, {0, 0, ViewWidth, FHeight});
    SetDesignRect(Rectangle_BackShadowEffect, {0, tableY, ViewWidth, FHeight - tableY});
    QRect own = DesignRect(this);
    own.setHeight(FHeight);
    SetDesignRect(this, own);
}

// ---- a read-aloud item ------------------------------------------------------------------------

TPartADisplayScoreFrame::TPartADisplayScoreFrame(QWidget* Parent)
    : TExamScoreView(Parent, QStringLiteral("TPartADisplayScoreFrame"))
{
    Label_SentenceContentTitle = Heading(QStringLiteral("Label_SentenceContentTitle"), QStringLiteral("句子"), 72);
    Label_ScoreTitle = Heading(QStringLiteral("Label_ScoreTitle"), QStringLiteral("得分"), 754);
}

void TPartADisplayScoreFrame::DisplayResult(const TScoreRow& Row)
{
    int y = 0;
    int bottom = 0;
    // The passage's own lines (no result to show) take a wider score column.
    const int scoreX = Row.ReferenceLines ? 780 : 790;
    // Both variants centre on 815: 780 + 70 / 2 and 790 + 50 / 2. The sentences end at 10 + 770 =
    // 780, so neither overlaps them.
    const int scoreWidth = Row.ReferenceLines ? 70 : 50;
    for (int i = 0; i < Row.Sentences.size(); ++i) {
        const TScoreSentence& s = Row.Sentences[i];
        QLabel* sentence = Cell(QStringLiteral("Label_Sentence%1").arg(i + 1), s.Text, LeftPosition, y, SentenceWidth,
                                Qt::AlignLeft);
        const int height = DesignRect(sentence).height();
        QLabel* score = Cell(QStringLiteral("Label_SentenceScore%1").arg(i + 1), s.Score, scoreX, y, scoreWidth,
                             Qt::AlignHCenter);
        SetHeight(score, height);
        SentenceContent << sentence;
        SentenceScore << score;
        // bottom leaves out the gap that y adds after each row, so the table ends with its last
        // sentence, and a row without sentences gives height 0.
        bottom = y + height;
        y = bottom + VertDistance;
    }
    SetTableHeight(bottom);
}

// ---- the other items --------------------------------------------------------------------------

TPartBDisplayScoreChoiceFrame::TPartBDisplayScoreChoiceFrame(QWidget* Parent)
    : TExamScoreView(Parent, QStringLiteral("TPartBDisplayScoreChoiceFrame"))
{
    Label_OrdIdTitle = Heading(QStringLiteral("Label_OrdIdTitle"), QStringLiteral("试题序号"), 72);
    Label_RightAnswerTitle = Heading(QStringLiteral("Label_RightAnswerTitle"), QStringLiteral("正确答案"), 292);
    Label_MyAnswerTitle = Heading(QStringLiteral("Label_MyAnswerTitle"), QStringLiteral("我的答案"), 534);
    Label_ScoreTitle = Heading(QStringLiteral("Label_ScoreTitle"), QStringLiteral("得分"), 754);
    // These two start hidden because DisplayRow fills and shows them only when the row has
    // reference content.
    Label_ReferTitle = new QLabel(ScrollBox_Part);
    Label_ReferTitle->setObjectName(QStringLiteral("Label_ReferTitle"));
    Label_ReferContent = new QLabel(ScrollBox_Part);
    Label_ReferContent->setObjectName(QStringLiteral("Label_ReferContent"));
    for (QLabel* label : {Label_ReferTitle, Label_ReferContent}) {
        label->setWordWrap(true);
        label->setFont(TextFont(FontPx));
        label->hide();
    }
}

// Uses three labels instead of one text so that the arrows line up down the column whatever the
// words beside them. For X = 337 the parts start at 307, 337 and 367, and the arrow centres on
// 352, like the heading at 292.
void TPartBDisplayScoreChoiceFrame::ContentSplitDisplay(QWidget* Parent, const QString& Left, const QString& Right,
                                                        int X, int Y, int Height)
{
    const int width = 30;
    const QList<QPair<QString, int>> parts = {{QStringLiteral(" → "), X}, {Left, X - width}, {Right, X + width}};
    for (const auto& [text, x] : parts) {
        auto* label = new QLabel(text, Parent);
        label->setObjectName(QStringLiteral("Label_Split"));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(TextFont(FontPx));
        SetDesign(label, {x, Y, width, Height}, FontPx);
    }
}

// Sets the columns by kind, then handles each question in two steps: make and measure four cells,
// then give all of them the tallest height. Heights of 20, 40, 20 and 20 become 40 each, and the
// next question starts 47 lower. The headings are not restored afterwards.
void TPartBDisplayScoreChoiceFrame::DisplayRow(const TScoreRow& Row)
{
    int rightX = 235;
    int rightWidth = 230;
    if (Row.Kind == TScoreKind::Part3) {
        // A reference answer, and nothing of the student's to show.
        Label_MyAnswerTitle->hide();
        Label_RightAnswerTitle->setText(QStringLiteral("参考答案"));
        QRect r = DesignRect(Label_RightAnswerTitle);
        r.moveLeft(413);
        SetDesignRect(Label_RightAnswerTitle, r);
        rightX = 240;
        rightWidth = 470;
    } else if (Row.Kind == TScoreKind::Part4) {
        Label_RightAnswerTitle->hide();
        Label_MyAnswerTitle->hide();
    }
    int y = 0;
    int bottom = 0;
    for (int i = 0; i < Row.Cells.size(); ++i) {
        const TScoreCell& c = Row.Cells[i];
        const QString n = QString::number(i + 1);
        QLabel* order = Cell(QStringLiteral("Label_OrderId") + n, c.OrderId, 69, y, 120, Qt::AlignHCenter);
        QLabel* right = Cell(QStringLiteral("Label_RightAnswer") + n, c.RightAnswer, rightX, y, rightWidth,
                             Qt::AlignHCenter);
        QLabel* mine = Cell(QStringLiteral("Label_MyAnswer") + n, c.MyAnswer, 480, y, 230, Qt::AlignHCenter);
        // A word in place of a mark ("未阅卷") takes a wider cell on the same centre.
        bool number = false;
        c.Score.toDouble(&number);
        QLabel* score = number || c.Score.isEmpty()
                            ? Cell(QStringLiteral("Label_Score") + n, c.Score, 793, y, 39, Qt::AlignHCenter)
                            : Cell(QStringLiteral("Label_Score") + n, c.Score, 773, y, 79, Qt::AlignHCenter);
        int height = 0;
        for (QLabel* label : {order, right, mine, score})
            height = std::max(height, DesignRect(label).height());
        for (QLabel* label : {order, right, mine, score})
            SetHeight(label, height);
        // The Part3 answer column runs from 240 to 710, across the student's column at 480. The
        // hidden cell still joins its list, keeping the four lists in step.
        if (Row.Kind == TScoreKind::Part3)
            mine->hide();
        // Made after the cells, these labels are drawn over them. A blank right part leaves out
        // its whole group, arrow and left part included.
        if (c.Split) {
            if (!c.SplitRight.trimmed().isEmpty())
                ContentSplitDisplay(ScrollBox_Part, c.SplitLeft, c.SplitRight, 337, y, height);
            if (!c.SplitMine.trimmed().isEmpty())
                ContentSplitDisplay(ScrollBox_Part, c.SplitLeft, c.SplitMine, 579, y, height);
        }
        OrderId << order;
        RightAnswer << right;
        MyAnswer << mine;
        Score << score;
        bottom = y + height;
        y = bottom + VertDistance;
    }
    // The content decides: a reference title without content stays hidden. With no questions
    // bottom is 0, so the title starts at 7.
    if (!Row.ReferContent.isEmpty()) {
        const int titleY = bottom + VertDistance;
        Label_ReferTitle->setText(Row.ReferTitle);
        Label_ReferTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetDesign(Label_ReferTitle, {104, titleY, 696, TextHeight(Row.ReferTitle, 696)}, FontPx);
        const int contentY = titleY + DesignRect(Label_ReferTitle).height() + VertDistance;
        Label_ReferContent->setText(Row.ReferContent);
        Label_ReferContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetDesign(Label_ReferContent, {104, contentY, 696, TextHeight(Row.ReferContent, 696)}, FontPx);
        Label_ReferTitle->show();
        Label_ReferContent->show();
        // The reference text counts towards the table's height, or ResetControlPosition would make
        // the card too short for it.
        bottom = contentY + DesignRect(Label_ReferContent).height();
    }
    SetTableHeight(bottom);
}
