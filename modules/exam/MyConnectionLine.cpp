/*
 * Shows a matching, an ordering or a typed-answer question below up to three texts. For the first
 * two, SetleftrightItem or SetSortItem builds the cards and resets the model (FLinks or FSorts),
 * and a Display method then places them; DisplayExamPart6 makes an inner TExam10005 instead. A
 * click changes only the model, and a Refresh method copies its state to the widgets; the result
 * methods read the model, not the looks. SetMaxWidth and SetTexts belong before the Display
 * methods, which take their width and top edge from them. The question is kept by pointer in
 * FConnection or FSort, so it has to outlive its use here.
 */
#include "MyConnectionLine.h"

#include "ExamJudges.h"
#include "ExamStyle.h"
#include "FrameExam10005.h"
#include "FrameKit.h"
#include "MyBlankFill_New.h"
#include "MyExamImage.h"
#include "MyMultiFillBlank.h"
#include "MySortFrame.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <exception>

namespace {

constexpr int ReplayWidth = 40;
constexpr int ReplayHeight = 19;
constexpr int ArrowWidth = 24;
constexpr int ArrowHeight = 18;

// The canvas of the matching lines: its owner paints them (the canvas lies under the
// cards and keeps no background of its own, whatever the page's style sheet says).
class TLineCanvas : public QWidget
{
public:
    TLineCanvas(QWidget* Parent, std::function<void(QPainter&)> Paint) : QWidget(Parent), FPaint(std::move(Paint))
    {
        // Clicks on the canvas go through to the frame beneath it, so the drawing area never takes
        // a click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setStyleSheet(QStringLiteral("background:transparent;"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // FPaint is called unchecked and has to hold a function: an empty std::function would
        // throw from inside the paint event.
        FPaint(p);
    }

private:
    std::function<void(QPainter&)> FPaint;
};

QLabel* TextLabel(const QString& Name, QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text: "&" and "<" show as typed.
    label->setTextFormat(Qt::PlainText);
    QFont f(ServiceFontFamily());
    f.setPixelSize(TFrameMyConnectionLine::LabelFontPx);
    label->setFont(f);
    SetTextColor(label, ExamColour::Text);
    return label;
}

// Measures at the design font size, whatever size the label's font has at the moment, so the
// result is in design units like the rectangles it goes into. Weight and family come from the
// label, which is why the title has to be bold before it is measured. The 2 added leave a little
// room below the last line.
int TextHeight(const QLabel* Label, int Width)
{
    QFont f = Label->font();
    f.setPixelSize(TFrameMyConnectionLine::LabelFontPx);
    return QFontMetrics(f).boundingRect(QRect(0, 0, Width, 1 << 20), Qt::TextWordWrap, Label->text()).height() + 2;
}

} // namespace

TFrameMyConnectionLine::TFrameMyConnectionLine(QWidget* Parent, const TExamWidgetSources& Sources)
    : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("FrameMyConnectionLine"));
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    FClicks = new TFrameClicks(this);
    Label_top = TextLabel(QStringLiteral("Label_top"), this);
    Label_title = TextLabel(QStringLiteral("Label_title"), this);
    Label_Description = TextLabel(QStringLiteral("Label_Description"), this);
    Label_prompt = TextLabel(QStringLiteral("Label_prompt"), this);
    Label_bottom = TextLabel(QStringLiteral("Label_bottom"), this);
    QFont bold = Label_title->font();
    bold.setBold(true);
    Label_title->setFont(bold);
    // The canvas of the lines, under the cards made later.
    Image1 = new TLineCanvas(this, [this](QPainter& P) { PaintLines(P); });
    Image1->setObjectName(QStringLiteral("Image1"));
    CornerButton_Replay = MakeButton(QStringLiteral("CornerButton_Replay"), QStringLiteral("重听"), this,
                                     {FMaxWidth - ReplayWidth, 0, ReplayWidth, ReplayHeight}, 12);
    CornerButton_Replay->setStyleSheet(
        QStringLiteral("QPushButton{color:white;background:#F68100;border:none;border-radius:3px;}"));
    CornerButton_Replay->hide();
    // Empty texts hide the labels and give the canvas its first rectangle; this needs Image1, so
    // it runs after the canvas is made.
    SetTexts(QString(), QString(), QString());
}

TFrameMyConnectionLine::~TFrameMyConnectionLine() = default;

// ---- the texts on top ----------------------------------------------------------------------

void TFrameMyConnectionLine::SetTexts(const QString& Title, const QString& Description, const QString& Prompt)
{
    Label_title->setText(Title);
    Label_Description->setText(Description);
    Label_prompt->setText(Prompt);
    // The 15 of top space counts only when at least one text is there; Label_top and Label_bottom
    // are never shown and only mark out the space. An empty text takes neither height nor margin,
    // so the next one moves up.
    const bool any = !Title.isEmpty() || !Description.isEmpty() || !Prompt.isEmpty();
    const int width = FMaxWidth - 2 * LabelLeft;
    int y = 0;
    SetDesignRect(Label_top, {LabelLeft, 0, width, 15});
    Label_top->setVisible(false);
    if (any)
        y += 15;
    const struct
    {
        QLabel* Label;
        int TopMargin;
    } labels[] = {{Label_title, 0}, {Label_Description, 5}, {Label_prompt, 5}};
    for (const auto& l : labels) {
        if (l.Label->text().isEmpty()) {
            l.Label->hide();
            continue;
        }
        const int height = TextHeight(l.Label, width);
        SetDesign(l.Label, {LabelLeft, y + l.TopMargin, width, height}, LabelFontPx);
        l.Label->show();
        y += l.TopMargin + height;
    }
    SetDesignRect(Label_bottom, {LabelLeft, y, width, 20});
    Label_bottom->setVisible(false);
    // The canvas begins below Label_bottom, at y + 20, which is what GetInitialTop works out again
    // from the labels. The height is kept at 1 or more for a frame shorter than its texts.
    SetDesignRect(Image1, {0, GetInitialTop(), FMaxWidth, std::max(1, DesignRect(this).height() - GetInitialTop())});
}

// Gives the first free y under the texts, from the label heights SetTexts has set; the margins in
// the table must match the ones there. A lone title 24 high gives 20 + 24 + 15 = 59, and no text
// at all gives 20. It asks for the text and not for visibility, since a child of a hidden parent
// counts as not visible.
int TFrameMyConnectionLine::GetInitialTop() const
{
    int top = 20; // Label_bottom always
    bool any = false;
    const struct
    {
        const QLabel* Label;
        int TopMargin;
    } labels[] = {{Label_title, 0}, {Label_Description, 5}, {Label_prompt, 5}};
    for (const auto& l : labels)
        if (!l.Label->text().isEmpty()) {
            any = true;
            top += DesignRect(l.Label).height() + l.TopMargin;
        }
    return any ? top + 15 : top;
}

// Moves only the replay button to the new right edge. Texts and cards keep their old widths and
// places until SetTexts and a Display method run again.
void TFrameMyConnectionLine::SetMaxWidth(int Width)
{
    FMaxWidth = Width;
    QRect r = DesignRect(CornerButton_Replay);
    r.moveLeft(FMaxWidth - r.width());
    SetDesignRect(CornerButton_Replay, r);
}

int TFrameMyConnectionLine::GetHeight() const
{
    return DesignRect(this).height();
}

// Resizes the frame and stretches the canvas from initialTopDrawLine to the new bottom. The
// Display methods therefore set initialTopDrawLine before they call this.
void TFrameMyConnectionLine::SetHeight(int Height)
{
    QRect r = DesignRect(this);
    r.setHeight(std::max(1, Height));
    SetDesignRect(this, r);
    SetDesignRect(Image1, {0, initialTopDrawLine, FMaxWidth, std::max(1, Height - initialTopDrawLine)});
}

// FAllowEdit is what stops clicks on cards and slots, as their handlers test it; the cursor change
// below only shows it. Lines and the inner question get the value passed on.
void TFrameMyConnectionLine::SetAllowEdit(bool Value)
{
    FAllowEdit = Value;
    for (TFrameMultiFillBlank* line : MyMultiFillBlank)
        line->SetAllowEdit(Value);
    if (eduExam10005)
        eduExam10005->SetAllowEdit(Value);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->cursor().shape() == Qt::PointingHandCursor && w != CornerButton_Replay)
            w->setCursor(Value ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Shares the free width among the gaps between the columns and the two outer margins, hence the +
// 1. With FMaxWidth 700 and three columns 100 wide, 400 / 4 gives 100. A result of 2.5 becomes 2
// and 3.5 becomes 4.
int TFrameMyConnectionLine::Gap(int ItemWidth) const
{
    // Rounded to the nearest, halves to even.
    return int(std::nearbyint(double(FMaxWidth - FcolumnCount * ItemWidth) / (FcolumnCount + 1)));
}

// Both setters start with this, so cards of an earlier question never mix with the new ones. The
// widgets are deleted at once and not later by the event loop, so it must not run from a click
// handler of one of them.
void TFrameMyConnectionLine::FreeItems()
{
    qDeleteAll(FleftItem);
    FleftItem.clear();
    qDeleteAll(FrightItem);
    FrightItem.clear();
    qDeleteAll(FEditSorts);
    FEditSorts.clear();
    qDeleteAll(arrowPictures);
    arrowPictures.clear();
    splitLines.clear();
}

TFrameExamImage* TFrameMyConnectionLine::MakeCard(const TeduExamItem& Record, const QString& Package)
{
    auto* card = new TFrameExamImage(this, FSources);
    // Hidden explicitly, because otherwise the card would appear unplaced as soon as the frame is
    // shown; a Display method shows it once it has a position.
    card->hide();
    card->Label_TagContent->setText(Record.GetorderId());
    card->SetContent(Record.Getcontent());
    card->SetfontName(ServiceFontFamily());
    // A picture name of nothing but spaces counts as no picture, and the card then gets a null
    // pixmap.
    if (!Record.Getpicture().trimmed().isEmpty())
        card->SetPicture(FSources.PaperPicture(Package, Record.Getpicture()));
    else
        card->SetPicture(QPixmap());
    card->ForderId = Record.GetorderId();
    card->Foid = Record.Getoid();
    card->Fcontent = Record.Getcontent();
    card->Fpicture = Record.Getpicture();
    return card;
}

// Gives the end of a link in the frame's design units: the card's middle moved by LineOffset, on
// its lower or upper edge. Adding y and height gives the true edge, where QRect::bottom() would be
// 1 less.
QPointF TFrameMyConnectionLine::Anchor(const TFrameExamImage* Item, bool Bottom) const
{
    const QRect r = DesignRect(Item);
    return {r.x() + r.width() / 2.0 + TFrameExamImage::LineOffset, double(Bottom ? r.y() + r.height() : r.y())};
}

void TFrameMyConnectionLine::PaintLines(QPainter& p)
{
    if (splitLines.isEmpty() && FleftItem.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = CurrentScale(this);
    // Scaling first lets everything after it, the shift included, use design units. With the
    // canvas starting at 20, a separator at 290 is drawn at 270, which is pixel 405 at a scale of
    // 1.5.
    p.scale(scale, scale);
    // The canvas starts below the texts.
    p.translate(0, -initialTopDrawLine);
    // The separators between matching rows.
    QPen dashed(QColor(0xC1, 0xC1, 0xC1), 2, Qt::DashDotLine);
    p.setPen(dashed);
    for (const int y : splitLines)
        p.drawLine(QPointF(LabelLeft, y), QPointF(FMaxWidth - LabelLeft, y));
    // The links, left card's bottom to right card's top.
    if (!FConnection)
        return;
    p.setPen(QPen(ExamColour::Line, 4));
    for (int i = 0; i < FleftItem.size(); ++i) {
        const int partner = FLinks.Item(true, i).Partner;
        // A negative partner means the card has no link; the upper bound keeps the index inside
        // the right cards.
        if (partner >= 0 && partner < FrightItem.size())
            p.drawLine(Anchor(FleftItem[i], true), Anchor(FrightItem[partner], false));
    }
}

// ---- matching ------------------------------------------------------------------------------

void TFrameMyConnectionLine::SetleftrightItem(const TeduExamConnectionLine& Value)
{
    FreeItems();
    FConnection = &Value;
    FSort = nullptr;
    Ftitle = Value.Gettitle();
    sConnectionLineStandard.clear();
    // Reading the question may throw. The error is logged and the cards finished so far stay in
    // the lists, so the frame remains usable.
    try {
        const auto& left = Value.GetleftItem();
        const auto& right = Value.GetrightItem();
        QStringList standards;
        for (int i = 0; i < left.Count(); ++i) {
            TFrameExamImage* card = MakeCard(*left[i], Value.GetexamPaperFileName());
            card->setObjectName(QStringLiteral("LeftItem%1").arg(i + 1));
            // Pairs hold oids, while the standard shows labels, so each end point is looked up. A
            // left card "1" paired with "A" and "C" gets the standard "A,C" and adds "1-A,C" to
            // the line; a card without a pair adds its label and a bare "-".
            QStringList partners;
            for (const TeduPoint* pair : Value.GetrightAnswer())
                if (pair->GetstartPoint() == card->Foid)
                    partners << Value.GetOrderIdByOid(pair->GetendPoint());
            card->Fstandard = partners.join(QLatin1Char(','));
            standards << card->ForderId + QLatin1Char('-') + card->Fstandard;
            card->FleftRightFlag = QStringLiteral("left");
            card->FarrayIndex = i;
            FClicks->OnClick(card, [this, card] { ItemMouseUp(card); });
            FleftItem << card;
        }
        sConnectionLineStandard = standards.join(QStringLiteral("、"));
        for (int j = 0; j < right.Count(); ++j) {
            TFrameExamImage* card = MakeCard(*right[j], Value.GetexamPaperFileName());
            card->setObjectName(QStringLiteral("RightItem%1").arg(j + 1));
            card->Fstandard = right[j]->Getstandard();
            card->FleftRightFlag = QStringLiteral("right");
            card->FarrayIndex = j;
            FClicks->OnClick(card, [this, card] { ItemMouseUp(card); });
            FrightItem << card;
        }
        // One column per left card up to five, and at least one because the column count is a
        // divisor. Seven cards make a row of five and a row of two.
        FcolumnCount = left.Count() < 6 ? std::max(1, int(left.Count())) : 5;
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:FrameMyConnectionLine.SetLeftRightItem ") + QString::fromLocal8Bit(e.what()));
    }
    // Done after the catch and with the real list sizes, so the model's indexes fit the cards even
    // when building stopped halfway.
    FLinks.Reset(FleftItem.size(), FrightItem.size());
}

// Places each left card with the right card of the same index below it, FrowDistance apart. The
// model's links play no part in the positions, so cards stay put while the student links them.
void TFrameMyConnectionLine::DisplayConnectionLines()
{
    initialTopDrawLine = GetInitialTop();
    const int gap = Gap(FpictureWidth);
    splitLines.clear();
    int height = DesignRect(this).height();
    int rowTop = initialTopDrawLine;
    for (int i = 0; i < FleftItem.size(); ++i) {
        const int r = i / FcolumnCount;
        const int c = i % FcolumnCount;
        if (r > 0 && c == 0) {
            // With FpictureHeight 100, FrowDistance 40 and the top at 20, the second row's
            // separator is at 20 + 240 + 20 + 10 = 290 and its cards start at 290 + 10 + 20 = 320.
            const int separator = FrowDistance / 2 + (2 * FpictureHeight + FrowDistance) * r + initialTopDrawLine + 10;
            splitLines << separator;
            rowTop = separator + 10 + FrowDistance / 2;
        }
        TFrameExamImage* left = FleftItem[i];
        const QRect lr(gap + c * (gap + FpictureWidth), rowTop, TFrameExamImage::CardWidth, TFrameExamImage::CardHeight);
        SetDesignRect(left, lr);
        left->show();
        if (i < FrightItem.size()) {
            SetDesignRect(FrightItem[i], lr.translated(0, lr.height() + FrowDistance));
            FrightItem[i]->show();
        }
        // Counts the space of a right card even where there is none, so the height depends on the
        // left cards alone.
        height = lr.y() + lr.height() + FrowDistance + lr.height();
    }
    SetHeight(height);
    RefreshLinks();
}

// The model decides what the click means, a choice or a link; it needs only the side and the index
// stored in the card.
void TFrameMyConnectionLine::ItemMouseUp(TFrameExamImage* Item)
{
    if (!FAllowEdit || !Item)
        return;
    FLinks.Click(Item->FleftRightFlag == QLatin1String("left"), Item->FarrayIndex);
    RefreshLinks();
}

// The cards take their looks from the model here, but the lines are no widgets: PaintLines reads
// FLinks itself, so the canvas has to be told to repaint.
void TFrameMyConnectionLine::RefreshLinks()
{
    for (int i = 0; i < FleftItem.size(); ++i)
        FleftItem[i]->SetLook(FLinks.Item(true, i).Look);
    for (int j = 0; j < FrightItem.size(); ++j)
        FrightItem[j]->SetLook(FLinks.Item(false, j).Look);
    Image1->update();
}

QJsonObject TFrameMyConnectionLine::GetConnectedResult(bool DisplayJudgeSign)
{
    if (!FConnection)
        return {};
    // The :: picks the free judging function; without it the name would mean this method.
    const QJsonObject result = ::GetConnectedResult(*FConnection, FLinks.LeftLinks());
    if (DisplayJudgeSign) {
        const QPixmap correct = FSources.SkinPicture(ExamSkin::Correct);
        const QPixmap wrong = FSources.SkinPicture(ExamSkin::Wrong);
        const QJsonArray left = result.value(QStringLiteral("left")).toArray();
        for (int i = 0; i < FleftItem.size(); ++i) {
            // Fcurrent is filled before the sign is asked for. Entry i of "left" is taken for left
            // card i, and an index past the array's end gives an empty string.
            FleftItem[i]->Fcurrent = left.at(i).toObject().value(QStringLiteral("ItemString")).toString();
            FleftItem[i]->DisplayJudgeSign(correct, wrong);
        }
    }
    return result;
}

// ---- ordering ------------------------------------------------------------------------------

void TFrameMyConnectionLine::SetSortItem(const TeduExamSort& Value)
{
    FreeItems();
    FSort = &Value;
    FConnection = nullptr;
    Ftitle = Value.Gettitle();
    QStringList orderIds;
    // Each item adds a card, a slot and an arrow, so the three lists run in step and one index
    // serves them all. Slot i takes its expected answer from pair i, not from item i.
    try {
        const auto& items = Value.GetsortExamItems();
        const auto& pairs = Value.GetrightAnswer();
        // Every item gets its slot; a slot without a pair expects nothing and scores 0.
        for (int i = 0; i < items.Count(); ++i) {
            TFrameExamImage* card = MakeCard(*items[i], Value.GetexamPaperFileName());
            card->setObjectName(QStringLiteral("SortItem%1").arg(i + 1));
            card->Fcontent = items[i]->Getcontent() + QLatin1Char(' ');
            card->Fstandard = items[i]->Getstandard();
            card->FleftRightFlag = QStringLiteral("left");
            card->FarrayIndex = i;
            FClicks->OnClick(card, [this, card] { SortPictureItemMouseUp(card); });
            FleftItem << card;
            orderIds << items[i]->GetorderId();

            auto* slot = new TMySortEditFrame(this, FSources);
            slot->setObjectName(QStringLiteral("SortSlot%1").arg(i + 1));
            slot->hide();
            slot->SetTagText(QString::number(i + 1));
            slot->FarrayIndex = i;
            slot->SetStandard(i < pairs.Count() ? pairs[i]->GetendPoint() : QString());
            // The handler keeps the slot's number and not its pointer, as the model knows slots by
            // index.
            FClicks->OnClick(slot->Label_Content, [this, i] { SortOrderItemMouseUp(i); });
            FEditSorts << slot;

            auto* arrow = new TRectangle(this);
            arrow->setObjectName(QStringLiteral("SortArrow%1").arg(i + 1));
            arrow->SetFillBitmap(FSources.SkinPicture(ExamSkin::Arrow));
            arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
            SetDesignRect(arrow, {0, 0, ArrowWidth, ArrowHeight});
            arrow->hide();
            arrowPictures << arrow;
        }
        FcolumnCount = items.Count() < 6 ? std::max(1, int(items.Count())) : 5;
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:FrameMyConnectionLine.SetSortItem ") + QString::fromLocal8Bit(e.what()));
    }
    FSorts.Reset(orderIds);
}

// Lays out rows of cards, then rows of slots with arrows between them. With FpictureHeight 100,
// FrowDistance 40 and the top at 20, the second card row starts at 120 + 20 + 10 = 150.
void TFrameMyConnectionLine::DisplaySorts_Picture()
{
    initialTopDrawLine = GetInitialTop();
    if (FleftItem.isEmpty())
        return;
    const int gap = Gap(FpictureWidth);
    for (int i = 0; i < FleftItem.size(); ++i) {
        const int r = i / FcolumnCount, c = i % FcolumnCount;
        const int y = r == 0 ? initialTopDrawLine : (FrowDistance / 2 + FpictureHeight) * r + initialTopDrawLine + 10;
        SetDesignRect(FleftItem[i], {gap + c * (gap + FpictureWidth), y, TFrameExamImage::CardWidth, TFrameExamImage::CardHeight});
        FleftItem[i]->show();
    }
    const QRect last = DesignRect(FleftItem.last());
    const int slotTop = last.y() + last.height() + FrowDistance;
    const int w = TMySortEditFrame::FrameWidth;
    // Slots have their own width, so their gap is worked out apart from that of the cards, with
    // the same number of columns.
    const int slotGap = Gap(w);
    for (int j = 0; j < FEditSorts.size(); ++j) {
        const int r = j / FcolumnCount, c = j % FcolumnCount;
        const int y = r == 0 ? slotTop + 10 : (FpictureHeight + FrowDistance / 2) * r + slotTop + 20;
        SetDesignRect(FEditSorts[j], {slotGap + (w + slotGap) * c, y, w, TMySortEditFrame::FrameHeight});
        FEditSorts[j]->show();
    }
    // Stops one short, since nothing follows the last slot and its arrow stays hidden. A gap of 60
    // leaves (60 - 24) / 2 = 18 on each side of the arrow; after the last column it stands in the
    // right margin, which is as wide as a gap.
    for (int j = 0; j + 1 < FEditSorts.size(); ++j) {
        const QRect s = DesignRect(FEditSorts[j]);
        SetDesignRect(arrowPictures[j], {(slotGap - ArrowWidth) / 2 + s.x() + s.width(), (s.height() - ArrowHeight) / 2 + s.y(),
                                         ArrowWidth, ArrowHeight});
        arrowPictures[j]->show();
    }
    const QRect lastSlot = DesignRect(FEditSorts.last());
    SetHeight(lastSlot.y() + lastSlot.height());
    RefreshSorts();
}

void TFrameMyConnectionLine::DisplaySorts_Text()
{
    initialTopDrawLine = GetInitialTop();
    if (FleftItem.isEmpty())
        return;
    int y = initialTopDrawLine;
    // Keeps the texts 16 clear of the replay button, whose space is left free even while it is
    // hidden.
    const int available = DesignRect(CornerButton_Replay).x() - 16 - LabelLeft;
    for (TFrameExamImage* card : FleftItem) {
        QRect r = DesignRect(card);
        r.moveTo(LabelLeft, y);
        SetDesignRect(card, r);
        // The text layout may change the card's height, so the next y is read from the card
        // afterwards. QRect::bottom() is the last row inside, hence the + 1 before the gap of 10:
        // a card at 20 with height 30 puts the next one at 60.
        card->LayTextBeside(available);
        card->show();
        y = DesignRect(card).bottom() + 1 + 10;
    }
    const QRect last = DesignRect(FleftItem.last());
    const int slotTop = last.y() + last.height() + FrowDistance;
    const int w = TMySortEditFrame::FrameWidth;
    const int slotGap = Gap(w);
    for (int j = 0; j < FEditSorts.size(); ++j) {
        const int r = j / FcolumnCount, c = j % FcolumnCount;
        const int sy = r == 0 ? slotTop : (TMySortEditFrame::FrameHeight + 10) * r + slotTop;
        SetDesignRect(FEditSorts[j], {slotGap + (w + slotGap) * c, sy, w, TMySortEditFrame::FrameHeight});
        FEditSorts[j]->show();
    }
    for (int j = 0; j + 1 < FEditSorts.size(); ++j) {
        const QRect s = DesignRect(FEditSorts[j]);
        SetDesignRect(arrowPictures[j], {(slotGap - ArrowWidth) / 2 + s.x() + s.width(), (s.height() - ArrowHeight) / 2 + s.y(),
                                         ArrowWidth, ArrowHeight});
        arrowPictures[j]->show();
    }
    const QRect lastSlot = DesignRect(FEditSorts.last());
    SetHeight(lastSlot.y() + lastSlot.height() + FrowDistance);
    RefreshSorts();
}

void TFrameMyConnectionLine::SortPictureItemMouseUp(TFrameExamImage* Item)
{
    if (!FAllowEdit || !Item)
        return;
    // The time goes in with the click, and the widgets are refreshed only when the model returns
    // true.
    if (FSorts.ClickItem(Item->FarrayIndex, FSources.Now()))
        RefreshSorts();
}

void TFrameMyConnectionLine::SortOrderItemMouseUp(int Slot)
{
    if (!FAllowEdit)
        return;
    FSorts.ClickSlot(Slot);
    RefreshSorts();
}

void TFrameMyConnectionLine::RefreshSorts()
{
    for (int k = 0; k < FEditSorts.size(); ++k) {
        TMySortEditFrame* slot = FEditSorts[k];
        // -1 stands for an empty slot, and also for a slot beyond the end of the model's list.
        const int item = FSorts.SlotItems().value(k, -1);
        slot->SetText(FSorts.Shown(k));
        slot->FsortFinish = item >= 0;
        slot->FuserAnswerOrder = item >= 0 ? FleftItem[item]->ForderId : QString();
        slot->FuserAnswerOid = item >= 0 ? FleftItem[item]->Foid : QString();
        // Being current comes before being filled, so a filled slot that is current shows the
        // current look.
        slot->SetSlotPicture(k == FSorts.Current()  ? TMySortEditFrame::spCurrent
                             : slot->FsortFinish   ? TMySortEditFrame::spFilled
                                                   : TMySortEditFrame::spEmpty);
    }
    for (int i = 0; i < FleftItem.size(); ++i)
        FleftItem[i]->SetLook(FSorts.Placed(i) ? TLinkLook::Connected : TLinkLook::Unselected);
}

// The signs are drawn by the slots and do not affect the result, which comes from the item index
// in each slot. Without an ordering question the result is an empty object.
QJsonObject TFrameMyConnectionLine::GetSortedResult(bool DisplayJudgeSign)
{
    if (!FSort)
        return {};
    if (DisplayJudgeSign)
        for (TMySortEditFrame* slot : FEditSorts)
            slot->DisplayJudgeSign();
    return ::GetSortedResult(*FSort, FSorts.SlotItems());
}

// ---- typed answers -------------------------------------------------------------------------

void TFrameMyConnectionLine::DisplayExamPart6(const TeduExamPart5& Value)
{
    initialTopDrawLine = GetInitialTop();
    // The inner question is made anew each time; the old one goes with its typed answers, so
    // results have to be fetched before the next call.
    delete eduExam10005;
    eduExam10005 = new TExam10005(this, FSources);
    eduExam10005->SetPaperFileName(Value.GetPaperFile());
    // Room for the replay button when the runner shows it.
    const int width = FisDisplayRepeatButton ? DesignRect(CornerButton_Replay).x() - 40 : FMaxWidth - 30;
    eduExam10005->SetMaxWidth(width);
    eduExam10005->SetPictureMaxWidth(width);
    QRect r = DesignRect(eduExam10005);
    r.moveTo(30, initialTopDrawLine);
    r.setWidth(width);
    SetDesignRect(eduExam10005, r);
    eduExam10005->Display(Value);
    eduExam10005->SetAllowEdit(FAllowEdit);
    eduExam10005->show();
    // Reads the rectangle again after Display, so the height set here includes any change the
    // content made to it.
    const QRect placed = DesignRect(eduExam10005);
    SetHeight(placed.y() + placed.height());
    // The inner frame is newer than the button and would lie over it where they meet.
    CornerButton_Replay->raise();
}

std::unique_ptr<TeduExamScore_Part5> TFrameMyConnectionLine::GetPart6Result(TeduExamPart5& Value, bool DisplayJudgeSign)
{
    // With nothing displayed the question is judged on an empty answer list, so the caller still
    // gets a record, which it owns.
    if (!eduExam10005)
        return ::GetPart6Result(Value, QStringList());
    std::unique_ptr<TeduExamScore_Part5> record = eduExam10005->GetResult(Value);
    eduExam10005->DisplayJudgeResult(DisplayJudgeSign);
    // Applies the lock once more as the last step, after the signs have been handled.
    if (!FAllowEdit)
        eduExam10005->SetAllowEdit(false);
    return record;
}
