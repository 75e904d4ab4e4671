/*
 * Lays out a reading item in one or two scroll boxes and collects the options chosen in it.
 * LayTexts stacks the item's texts in a panel and leaves the panel's height in FinitialTop, which
 * is where DisplayQuestion starts both the passage and the questions. Whether there is a passage
 * decides the box widths, the box that holds the questions and, through FLineShown, whether
 * paintEvent draws the dividing line. The question frames are rebuilt for each item, and the
 * result is read from them in that same order.
 */
#include "ReadUnderstand.h"

#include "ExamJudges.h"
#include "ExamSelectItem.h"
#include "ExamStyle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int TextLeft = 14;
constexpr int TextFontPx = 14;
constexpr int PassageFontPx = 16;
constexpr int TopSpacer = 13;
constexpr int BottomSpacer = 20;
constexpr int TextTopMargin = 5;
const QColor PassageColour(0x30, 0x30, 0x30);

QLabel* TextLabel(const QString& Name, QWidget* Parent, int FontPx)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetDesign(label, {TextLeft, 0, 1, 1}, FontPx);
    // The font is read back after SetDesign, which was given the size, so that only the family
    // changes here.
    QFont f = label->font();
    f.setFamily(ServiceFontFamily());
    label->setFont(f);
    SetTextColor(label, PassageColour);
    return label;
}

// Font size and width are both design values, so the result is in design units too and fits
// SetDesignRect. An empty text takes 0, without the 2 added to the others.
int TextHeight(const QString& Text, int FontPx, int Width)
{
    if (Text.isEmpty())
        return 0;
    QFont f(ServiceFontFamily());
    f.setPixelSize(FontPx);
    return QFontMetrics(f).boundingRect(QRect(0, 0, Width, 1 << 20), Qt::TextWordWrap, Text).height() + 2;
}

} // namespace

TFrameReadUnderstand::TFrameReadUnderstand(QWidget* Parent, const TExamWidgetSources& Sources)
    : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("FrameReadUnderstand"));
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    VertScrollBox_Left = MakeScrollBox(QStringLiteral("VertScrollBox_Left"), this, {0, 3, LeftWidth, BoxHeight});
    SetStyleLookup(VertScrollBox_Left, QStringLiteral("VertScrollBoxCustom2"));
    VertScrollBox_Right =
        MakeScrollBox(QStringLiteral("VertScrollBox_Right"), this, {RightX, 3, RightWidth, BoxHeight});
    SetStyleLookup(VertScrollBox_Right, QStringLiteral("VertScrollBoxCustom2"));
    Rectangle1 = new QWidget(ScrollContent(VertScrollBox_Left));
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    SetDesignRect(Rectangle1, {0, 0, 430, TopSpacer + BottomSpacer});
    Label_top = TextLabel(QStringLiteral("Label_top"), Rectangle1, TextFontPx);
    Label_title = TextLabel(QStringLiteral("Label_title"), Rectangle1, TextFontPx);
    Label_Description = TextLabel(QStringLiteral("Label_Description"), Rectangle1, TextFontPx);
    Label_prompt = TextLabel(QStringLiteral("Label_prompt"), Rectangle1, TextFontPx);
    Label_bottom = TextLabel(QStringLiteral("Label_bottom"), Rectangle1, TextFontPx);
    // Gives the panel its height and FinitialTop a value even if no texts are ever set.
    LayTexts();
}

void TFrameReadUnderstand::SetTexts(const QString& Title, const QString& Description, const QString& Prompt)
{
    Label_title->setText(Title);
    Label_Description->setText(Description);
    Label_prompt->setText(Prompt);
    LayTexts();
}

void TFrameReadUnderstand::LayTexts()
{
    // The texts stack from the top: spacer, title, description, prompt, spacer.
    const int width = DesignRect(Rectangle1).width() - TextLeft;
    // Goes by the texts and not by isVisible(), which stays false for child widgets as long as the
    // frame itself is not shown.
    const bool anyText =
        !Label_title->text().isEmpty() || !Label_Description->text().isEmpty() || !Label_prompt->text().isEmpty();
    int y = 0;
    Label_top->setVisible(anyText);
    if (anyText) {
        SetDesignRect(Label_top, {TextLeft, y, width, TopSpacer});
        y += TopSpacer;
    }
    const struct
    {
        QLabel* Label;
        int TopMargin;
    } texts[] = {{Label_title, 0}, {Label_Description, TextTopMargin}, {Label_prompt, TextTopMargin}};
    // An empty text takes neither height nor margin. A title and a description 20 high each give
    // 13 + 20 + 5 + 20 + 20 = 78; with no text at all just the bottom spacer's 20 remains.
    for (const auto& t : texts) {
        const bool shown = !t.Label->text().isEmpty();
        t.Label->setVisible(shown);
        if (!shown)
            continue;
        const int height = TextHeight(t.Label->text(), TextFontPx, width);
        SetDesignRect(t.Label, {TextLeft, y + t.TopMargin, width, height});
        y += t.TopMargin + height;
    }
    SetDesignRect(Label_bottom, {TextLeft, y, width, BottomSpacer});
    y += BottomSpacer;
    QRect r = DesignRect(Rectangle1);
    r.setHeight(y);
    SetDesignRect(Rectangle1, r);
    FinitialTop = y;
}

int TFrameReadUnderstand::GetInitialTop()
{
    LayTexts();
    return FinitialTop;
}

// SetTexts has to come first: the passage and the questions are placed by the FinitialTop found
// here, and a later SetTexts resizes the panel without moving them.
void TFrameReadUnderstand::DisplayQuestion(const TeduExamReadUnderstand& Value)
{
    FinitialTop = GetInitialTop();
    // The chosen options go with the deleted items, so the result has to be fetched before the
    // next item is displayed.
    qDeleteAll(FSelectItems);
    FSelectItems.clear();
    const bool passage = !Value.Getcontent().isEmpty();
    FLineShown = passage;
    // Without a passage the left box widens to 806 - 16 = 790, and its questions are 790 - 30 - 16
    // = 744 wide, against 340 - 16 = 324 beside a passage.
    const int leftWidth = passage ? LeftWidth : FrameWidth - ScrollBarRoom;
    SetDesignRect(VertScrollBox_Left, {0, 3, leftWidth, BoxHeight});
    VertScrollBox_Right->setVisible(passage);
    int leftBottom = FinitialTop;
    if (passage) {
        // Made for the first passage and then reused; an item without a passage just hides it.
        if (!FLabel_Passage)
            FLabel_Passage = TextLabel(QStringLiteral("Label_Passage"), ScrollContent(VertScrollBox_Left), PassageFontPx);
        // Plain text: an ampersand shows as typed.
        FLabel_Passage->setText(Value.Getcontent());
        const int width = leftWidth - ScrollBarRoom - TextLeft;
        const int height = TextHeight(Value.Getcontent(), PassageFontPx, width);
        SetDesignRect(FLabel_Passage, {TextLeft, FinitialTop, width, height});
        FLabel_Passage->show();
        leftBottom = FinitialTop + height;
    } else if (FLabel_Passage) {
        FLabel_Passage->hide();
    }
    QScrollArea* box = passage ? VertScrollBox_Right : VertScrollBox_Left;
    const int x = passage ? 0 : 30;
    const int width = passage ? RightWidth - ScrollBarRoom : leftWidth - 30 - ScrollBarRoom;
    // The right box starts its questions at this height too, level with the passage, although the
    // texts stand in the left box.
    int y = FinitialTop;
    for (TeduQuestionReadUnderstand* question : Value.GeteduQuestions()) {
        auto* item = new TFrameSelectItem(ScrollContent(box), FSources);
        // FrameHeight is a starting value; y advances by the height read back after Display, so a
        // size set there counts.
        SetDesignRect(item, {x, y, width, TFrameSelectItem::FrameHeight});
        item->Display(*question, false);
        // Qt keeps a child hidden when it is added to a parent already on screen, until it is
        // shown explicitly.
        item->show();
        FSelectItems << item;
        // Beside a passage the questions follow on closely; alone they stand 10 apart.
        y += DesignRect(item).height() + (passage ? 0 : 10);
    }
    if (passage) {
        SetScrollContentHeight(VertScrollBox_Left, leftBottom);
        SetScrollContentHeight(VertScrollBox_Right, y);
    } else {
        SetScrollContentHeight(VertScrollBox_Left, std::max(leftBottom, y));
    }
    // The line is painted by the frame itself, so a change of FLineShown needs a repaint of the
    // frame.
    update();
}

QJsonObject TFrameReadUnderstand::GetReadUnderstandResult(const TeduExamReadUnderstand& Value) const
{
    QList<QStringList> chosen;
    // The lists go by position, the first for the first question, so Value has to be the item last
    // given to DisplayQuestion.
    for (const TFrameSelectItem* item : FSelectItems)
        chosen << item->SelectedLabels();
    // Without the :: the name would find this member, which hides the free function.
    return ::GetReadUnderstandResult(Value, chosen);
}

void TFrameReadUnderstand::paintEvent(QPaintEvent*)
{
    if (!FLineShown)
        return;
    QPainter p(this);
    const double scale = CurrentScale(this);
    p.setPen(QPen(QColor(0xFF, 0xA4, 0x17), 2 * scale));
    // Painting works in widget pixels, so design values are scaled by hand. Centred on 451 and 2
    // wide, the line covers 450 to 452, inside the gap between the boxes (450 to 466), where
    // neither box paints over it.
    const double x = (LeftWidth + 1) * scale;
    p.drawLine(QPointF(x, 3 * scale), QPointF(x, (3 + BoxHeight) * scale));
}
