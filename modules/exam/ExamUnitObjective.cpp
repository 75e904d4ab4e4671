// The exam frame's side of the objective items: the question widgets made and placed on
// the listening page, one item at a time or all the paper's items stacked on one page,
// with the titles above them; and the run of the typed-answer items (part type 10005).
// The widgets are TFrameMyConnectionLine (MyConnectionLine.h).

#include "ExamUnit.h"

#include "ExamRunOrder.h"
#include "ExamStyle.h"
#include "MyConnectionLine.h"
#include "ScaledLayout.h"
#include "tools.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Paper texts keep line breaks as the four characters \r\n: shown as real ones.
QString Shown(QString Text)
{
    // The search text is a backslash, r, backslash, n, so real line breaks already in the text
    // pass through untouched, as does a lone \n pair without its \r.
    Text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return Text;
}

} // namespace

// Both callbacks capture this frame by pointer, so they may be called only while the frame lives.
// The widget gets its pictures through them and needs no knowledge of the frame.
TExamWidgetSources TExamFrame::WidgetSources()
{
    TExamWidgetSources sources;
    sources.Skin = [this](const QString& Entry) { return SkinPicture(Entry); };
    sources.Paper = [this](const QString& Package, const QString& Entry) {
        // FTransfers is tested at each call, not when the callback is made; without it the result
        // is an empty byte array.
        return FTransfers ? FTransfers->GetPictureBytePackage(Package, Entry) : QByteArray();
    };
    return sources;
}

// Returns the widgets in the order they were made. A widget already destroyed with its parent has
// turned its QPointer null, the cast then gives null too, and the entry is skipped. The returned
// pointers are plain ones, valid only until the next FreeWidgetsOf for this kind.
std::vector<TFrameMyConnectionLine*> TExamFrame::ObjectiveWidgets(TPageWidgets Kind) const
{
    std::vector<TFrameMyConnectionLine*> widgets;
    for (const QPointer<QWidget>& w : FPageWidgets[Kind])
        if (auto* widget = dynamic_cast<TFrameMyConnectionLine*>(w.data()))
            widgets.push_back(widget);
    return widgets;
}

// With Keep false, the earlier widgets of this kind are deleted first and the new one stands
// alone; other kinds are left as they are. The scroll content is the parent and owns the widget,
// while the list only watches it.
TFrameMyConnectionLine* TExamFrame::NewObjectiveWidget(TPageWidgets Kind, bool Keep)
{
    if (!Keep)
        FreeWidgetsOf(Kind);
    auto* widget = new TFrameMyConnectionLine(ScrollContent(VertScrollBox_Listen), WidgetSources());
    FPageWidgets[Kind].push_back(widget);
    return widget;
}

void TExamFrame::FreeWidgetsOf(TPageWidgets Kind)
{
    // Deleting a null pointer does nothing, so entries whose widget is already gone need no test.
    // The deletion is immediate: no pointer obtained from ObjectiveWidgets may be used afterwards.
    for (const QPointer<QWidget>& w : FPageWidgets[Kind])
        delete w.data();
    FPageWidgets[Kind].clear();
}

// Splits the titles between the page heading and the widget. With container title "Part A" and
// item title "Item 1", the page shows "Part A" and the widget "Item 1". With a blank container
// title, the page shows "Item 1" and the widget's title stays empty, so the same words don't
// appear twice. ExamRule lets the paper's own title take precedence over both.
void TExamFrame::ObjectiveTitles(TFrameMyConnectionLine* Widget, const TeduExamPart1s& Container, const QString& ItemTitle,
                                 const QString& Description, const QString& Prompt, bool ExamRule)
{
    QString title;
    if (ExamRule && FState.SelectedExamPaper && FState.SelectedExamPaper->GetisOral() == 999) {
        Text_PartTitle->setText(Shown(FState.SelectedExamPaper->Gettitle()));
        title = ItemTitle;
    } else if (!Container.Gettitle().trimmed().isEmpty()) {
        Text_PartTitle->setText(Shown(Container.Gettitle()));
        title = ItemTitle;
    } else {
        Text_PartTitle->setText(Shown(ItemTitle));
    }
    Widget->SetTexts(Shown(title), Shown(Description), Shown(Prompt));
}

// Moves the widget to the left edge at Y in design coordinates and keeps its size. The explicit
// show is needed because Qt leaves a child hidden when it is added to a parent that is already
// visible.
void TExamFrame::PlaceObjectiveWidget(TFrameMyConnectionLine* Widget, int Y)
{
    QRect r = DesignRect(Widget);
    r.moveTo(0, Y);
    SetDesignRect(Widget, r);
    Widget->show();
}

void TExamFrame::WireReplay(TFrameMyConnectionLine* Widget, const QString& Voice)
{
    // The runner of the one-page listening exam plays the item again from this hint and
    // shows the button when it may.
    Widget->CornerButton_Replay->setProperty("hint", Voice);
    Widget->CornerButton_Replay->hide();
}

void TExamFrame::GrowListenPage(int Bottom)
{
    // QRect::bottom() is top plus height minus one, hence the + 1. For a description at 0 with
    // height 120 and a Bottom of 80, the choice is between 90 and 120, so the page gets 120 and
    // the description isn't cut off.
    SetScrollContentHeight(VertScrollBox_Listen, std::max(Bottom + 10, DesignRect(Label_ListenDescription).bottom() + 1));
}

int TExamFrame::BelowListenDescription() const
{
    // A description 40 high puts the item at 50; an empty one takes no room.
    return Label_ListenDescription->text().isEmpty() ? 0 : DesignRect(Label_ListenDescription).height() + 10;
}

// ---- one item at a time ------------------------------------------------------------------------

void TExamFrame::DisplayConnectionLine(int Index, int ItemIndex)
{
    // A missing item ends the method before NewObjectiveWidget frees anything, so the page keeps
    // what it showed. A found item also vouches for Index, which is used below without another
    // check.
    TeduExamConnectionLine* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduConnectionLine);
    if (!item)
        return;
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwConnectionLines, false);
    ObjectiveTitles(widget, *FState.ExamPaper->GetExamPart1s()[Index], item->Gettitle(), item->Getdescription(),
                    item->Getprompt(), true);
    PlaceObjectiveWidget(widget, BelowListenDescription());
    widget->SetleftrightItem(*item);
    widget->DisplayConnectionLines();
    // Measured after the widget is filled, so that a height changed by its content counts.
    GrowListenPage(DesignRect(widget).bottom() + 1);
}

void TExamFrame::DisplayFillBlank(int Index, int ItemIndex)
{
    TeduExamFillBlank* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamFillBlank);
    if (!item)
        return;
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwExamPartFillBlanks, false);
    ObjectiveTitles(widget, *FState.ExamPaper->GetExamPart1s()[Index], item->Gettitle(), item->Getdescription(),
                    item->Getprompt(), true);
    PlaceObjectiveWidget(widget, BelowListenDescription());
    if (item->GetisMulti() != 0)
        widget->DisplayFillBlank_Multi(*item);
    else
        widget->DisplayFillBlank_Single(*item);
    GrowListenPage(DesignRect(widget).bottom() + 1);
}

void TExamFrame::DisplayExamPart6(int Index, int ItemIndex)
{
    TeduExamPart5* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamPart6);
    if (!item)
        return;
    // Unlike the two methods above, this keeps earlier widgets and places the new one at
    // curTop_AllDisplay. The caller has to clear the old widgets and reset that position to show
    // one item alone.
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwExamPart6s, true);
    widget->Setguid(item->Getguid());
    ObjectiveTitles(widget, *FState.ExamPaper->GetExamPart1s()[Index], item->Gettitle(), item->Getdescription(),
                    item->Getprompt(), false);
    PlaceObjectiveWidget(widget, int(FState.curTop_AllDisplay));
    widget->DisplayExamPart6(*item);
    WireReplay(widget, item->Getvoice());
    // From position 0, a widget 300 high moves the next position to 310, and GrowListenPage then
    // makes the page at least 320 high.
    FState.curTop_AllDisplay += widget->GetHeight() + 10;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

// ---- all on one page ---------------------------------------------------------------------------

namespace {

// The getters are matched by name, so the item classes need no common base. Titles go to the
// widget only; the page heading isn't touched.
template <class TItem>
void AllDisplayTexts(TFrameMyConnectionLine* Widget, const TItem& Item)
{
    Widget->Setguid(Item.Getguid());
    Widget->SetTexts(Shown(Item.Gettitle()), Shown(Item.Getdescription()), Shown(Item.Getprompt()));
}

} // namespace

void TExamFrame::DisplayConnectionLine_AllDisplay(int Index, int ItemIndex)
{
    TeduExamConnectionLine* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduConnectionLine);
    if (!item)
        return;
    // Stacking relies on curTop_AllDisplay being carried from item to item; it must be reset
    // before the first one, which isn't done here.
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwConnectionLines, true);
    AllDisplayTexts(widget, *item);
    PlaceObjectiveWidget(widget, int(FState.curTop_AllDisplay));
    // The display call takes no item, so the item has to be handed over first.
    widget->SetleftrightItem(*item);
    widget->DisplayConnectionLines();
    WireReplay(widget, item->Getvoice());
    FState.curTop_AllDisplay += widget->GetHeight() + 10;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

void TExamFrame::DisplayFillBlank_AllDisplay(int Index, int ItemIndex)
{
    TeduExamFillBlank* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamFillBlank);
    if (!item)
        return;
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwExamPartFillBlanks, true);
    AllDisplayTexts(widget, *item);
    PlaceObjectiveWidget(widget, int(FState.curTop_AllDisplay));
    if (item->GetisMulti() != 0)
        widget->DisplayFillBlank_Multi(*item);
    else
        widget->DisplayFillBlank_Single(*item);
    WireReplay(widget, item->Getvoice());
    // Advanced only after filling, and not at all for a missing item, which therefore leaves no
    // gap in the stack.
    FState.curTop_AllDisplay += widget->GetHeight() + 10;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

void TExamFrame::DisplayExamPart6_AllDisplay(int Index, int ItemIndex)
{
    TeduExamPart5* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamPart6);
    if (!item)
        return;
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwExamPart6s, true);
    AllDisplayTexts(widget, *item);
    PlaceObjectiveWidget(widget, int(FState.curTop_AllDisplay));
    // Set before the widget is filled; the one-at-a-time DisplayExamPart6 doesn't set it.
    widget->SetisDisplayRepeatButton(true);
    widget->DisplayExamPart6(*item);
    WireReplay(widget, item->Getvoice());
    FState.curTop_AllDisplay += widget->GetHeight() + 10;
    GrowListenPage(int(FState.curTop_AllDisplay));
}

// ---- the typed-answer run ----------------------------------------------------------------------

void TExamFrame::StartExam_Part6_NoPreview(int Index, const QList<int>& Items)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    // This pointer and each item below point into the paper and are used again after the item's
    // run, so the paper must stay in place throughout.
    TeduExamPart1s* container = FState.ExamPaper->GetExamPart1s()[Index];
    FState.ListenStartDownCount = 0;
    Text_ListenStartDownCount->show();
    Text_PartTitle->clear();
    Text_ListenTotalScore->clear();
    SetExamingPanel(eipListen);
    // Input stays blocked until the first item is on the page; the loop enables the box again.
    VertScrollBox_Listen->setEnabled(false);
    DisplayExamEndButton(true);
    DisplayPartType0Description(Index);
    for (const int i : Items) {
        // Tested only between items: a stop during an item still passes through the locking and
        // result steps below before the loop ends.
        if (FState.bStop || FState.bNextPart)
            break;
        TeduExamPart5* item = PaperItem(FState.ExamPaper.get(), Index, i, &TeduExamPart1s::GeteduExamPart6);
        if (!item)
            continue;
        // DisplayExamPart6 adds to what is there, so the page is cleared and the position reset
        // for each item. Otherwise the second item would stand below the first, and front() below
        // would read the first item's answer.
        ClearExamPart6();
        FState.curTop_AllDisplay = 0;
        // The previous item may have been left scrolled down.
        VertScrollBox_Listen->verticalScrollBar()->setValue(0);
        DisplayExamPart6(Index, i);
        VertScrollBox_Listen->setEnabled(true);
        SendMainUpdated();
        StartPart6Exam(Index, i);
        // Looked up only after the run, since the widget may have been destroyed meanwhile; then
        // there is no answer to read and the item adds no result.
        const std::vector<TFrameMyConnectionLine*> widgets = ObjectiveWidgets(pwExamPart6s);
        if (widgets.empty())
            continue;
        TFrameMyConnectionLine* widget = widgets.front();
        // Editing is closed before the answer is read, so the text can't change any more.
        widget->SetAllowEdit(false);
        widget->CornerButton_Replay->hide();
        // What was typed counts also when the part control cut the answer time short; a
        // run stopped without handing in keeps nothing.
        if (FJudging->Continues())
            FJudging->AddPart6Result(*container, *item, widget->GetPart6Result(*item, false));
    }
}
