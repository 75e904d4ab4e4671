// The exam frame's objective items one per page, as the spoken exam driver runs them: the
// group runners of the listening parts, matching, ordering, fill-blank and reading items,
// the ordering and reading pages, and each item's judged result in the run's score
// record with the keys that place it in the paper.

#include "ExamUnit.h"

#include "ExamKeys.h"
#include "ExamStyle.h"
#include "ExamRunOrder.h"
#include "MyConnectionLine.h"
#include "ReadUnderstand.h"
#include "ScaledLayout.h"
#include "tools.h"

#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Replaces the four typed characters backslash, r, backslash, n by a real line break. The text is
// a copy, so the paper's own string keeps its raw form: a, \r\n typed out, b goes in as six
// characters and comes back as four.
QString Shown(QString Text)
{
    Text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return Text;
}

// A judged result with the keys that place it in the paper.
template <class TItem>
QJsonObject Placed(QJsonObject Result, const TeduExamPart1s& Container, const TItem& Item)
{
    // Insert overwrites a key of the same name, so whatever the judge had put under these five
    // keys gives way. Level 1 is the container and level 2 the item within it.
    Result.insert(ExamKey::RunSequence, Item.GetRunSequence());
    Result.insert(ExamKey::Level1Title, Container.Gettitle());
    Result.insert(ExamKey::Level2Title, Item.Gettitle());
    Result.insert(ExamKey::Level1guid, Container.Getguid());
    Result.insert(ExamKey::Level2guid, Item.Getguid());
    return Result;
}

// Gives 0 when the key is missing or its value is not a JSON number, so such a result adds nothing
// to the run's total.
double TrueScoreOf(const QJsonObject& Result)
{
    return Result.value(ExamKey::trueScore).toDouble();
}

} // namespace

// ---- pages -----------------------------------------------------------------------------------

void TExamFrame::DisplaySort(int Index, int ItemIndex)
{
    // The member pointer picks the list of this kind in the container at Index. Without an item
    // the method leaves before it touches the page.
    TeduExamSort* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamSort);
    if (!item)
        return;
    TFrameMyConnectionLine* widget = NewObjectiveWidget(pwExamPartSorts, false);
    widget->Setguid(item->Getguid());
    ObjectiveTitles(widget, *FState.ExamPaper->GetExamPart1s()[Index], item->Gettitle(), item->Getdescription(),
                    item->Getprompt(), true);
    // Ten lower still than the other kinds under a description.
    const int below = BelowListenDescription();
    // With no description the widget starts at the very top instead of at 10: a value of 50
    // becomes 60, while 0 stays 0.
    PlaceObjectiveWidget(widget, below > 0 ? below + 10 : 0);
    // The two display calls below take no arguments, so the sort type and the item have to be on
    // the widget before either runs.
    widget->Setsorttype(item->Getsorttype());
    widget->SetSortItem(*item);
    if (item->Getsorttype() == 1)
        widget->DisplaySorts_Picture();
    else
        widget->DisplaySorts_Text();
    // QRect::bottom() is the last row inside the rectangle, hence the one added: a widget at 60
    // that is 200 high has its bottom at 259 and the page must reach 260.
    GrowListenPage(DesignRect(widget).bottom() + 1);
}

// Builds a fresh widget for one reading item. StartObjectiveGroup later takes the front entry of
// this widget list for judging, so the former widget has to be cleared before the new one is
// added.
void TExamFrame::DisplayReadUnderstand(int Index, int ItemIndex)
{
    TeduExamReadUnderstand* item = PaperItem(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduReadUnderstand);
    if (!item)
        return;
    ClearReadUnderstand();
    auto* widget = new TFrameReadUnderstand(ScrollContent(VertScrollBox_Listen), WidgetSources());
    FPageWidgets[pwFrameReadUnderstand].push_back(widget);
    const TeduExamPart1s& container = *FState.ExamPaper->GetExamPart1s()[Index];
    // The same title rule as the other kinds: the exam's or the group's title above, the
    // item's title on the widget; else the item's title above.
    QString title;
    if (FState.SelectedExamPaper && FState.SelectedExamPaper->GetisOral() == 999) {
        Text_PartTitle->setText(Shown(FState.SelectedExamPaper->Gettitle()));
        title = item->Gettitle();
    } else if (!container.Gettitle().trimmed().isEmpty()) {
        // The trimmed title serves the test alone; what is shown keeps its own spaces.
        Text_PartTitle->setText(Shown(container.Gettitle()));
        title = item->Gettitle();
    } else {
        // The local title stays empty here, so the item's title does not appear a second time on
        // the widget.
        Text_PartTitle->setText(Shown(item->Gettitle()));
    }
    widget->SetTexts(Shown(title), Shown(item->Getdescription()), Shown(item->Getprompt()));
    // Moving the rectangle keeps the widget's size and changes its place alone. The rectangle is
    // read again after DisplayQuestion, so the page grows by the height the widget has with its
    // question on it.
    QRect r = DesignRect(widget);
    r.moveTo(0, BelowListenDescription());
    SetDesignRect(widget, r);
    widget->show();
    widget->DisplayQuestion(*item);
    GrowListenPage(DesignRect(widget).bottom() + 1);
}

// ---- the group runners -----------------------------------------------------------------------

void TExamFrame::StartObjectiveGroup(int Index, const QList<int>& Items, int PartType)
{
    // Runs the items one after the other: lay out the page, let the learner answer, then judge the
    // widget and add the result to the score record. An Index outside the paper ends the call
    // before anything on the page changes.
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    TeduExamPart1s& container = *FState.ExamPaper->GetExamPart1s()[Index];
    const bool reading = PartType == ExamPartType::Reading;
    FState.ListenStartDownCount = 0;
    Text_ListenStartDownCount->clear();
    Text_PartTitle->clear();
    Text_ListenTotalScore->clear();
    SetExamingPanel(eipListen);
    VertScrollBox_Listen->setEnabled(false);
    DisplayExamEndButton(true);
    Rectangle_WrittenSign->setVisible(reading);
    // The item pages place themselves by BelowListenDescription, so the description has to be laid
    // out before the first of them.
    DisplayPartType0Description(Index);
    for (const int i : Items) {
        // Looked at before each item, so a stop or a skip to the next part raised while one item
        // runs keeps the following one from being laid out. The break still reaches the hiding of
        // the written sign at the end.
        if (FState.bStop || FState.bNextPart)
            break;
        // All items share one scroll box; without this the next one would open at the position the
        // last was scrolled to.
        VertScrollBox_Listen->verticalScrollBar()->setValue(0);
        switch (PartType) {
        case ExamPartType::Matching: DisplayConnectionLine(Index, i); break;
        case ExamPartType::Ordering: DisplaySort(Index, i); break;
        case ExamPartType::FillBlank: DisplayFillBlank(Index, i); break;
        case ExamPartType::Reading: DisplayReadUnderstand(Index, i); break;
        default: return;
        }
        VertScrollBox_Listen->setEnabled(true);
        SendMainUpdated();
        // The widget is read as soon as the call returns, so these methods must not return before
        // the answering is over. The default can stand for reading because the first switch has
        // already left for unknown types.
        switch (PartType) {
        case ExamPartType::Matching: StartConnectionLineExam(Index, i); break;
        case ExamPartType::Ordering: StartSortExam(Index, i); break;
        case ExamPartType::FillBlank: StartFillBlankExam(Index, i); break;
        default: StartReadUnderstand(Index, i); break;
        }
        // What was answered counts also when the part control cut the time short; a run
        // left without handing in keeps nothing.
        if (!FJudging->Continues() || !FState.ExamScore)
            continue;
        TeduExamScore& score = *FState.ExamScore;
        if (PartType == ExamPartType::Reading) {
            TeduExamReadUnderstand* item = PaperItem(FState.ExamPaper.get(), Index, i, &TeduExamPart1s::GeteduReadUnderstand);
            // The list may be empty and its entry may have lost its widget during the run. Both
            // cases end as a null pointer, and the item is then left out of the totals and the
            // records alike.
            auto* widget = FPageWidgets[pwFrameReadUnderstand].empty()
                               ? nullptr
                               : dynamic_cast<TFrameReadUnderstand*>(FPageWidgets[pwFrameReadUnderstand].front().data());
            if (!item || !widget)
                continue;
            // The item is judged once, and this one object feeds both the true total and the
            // appended record, so the two agree. Totals of 10 possible and 7 earned become 15 and
            // 10 after an item worth 5 that earned 3.
            const QJsonObject r = Placed(widget->GetReadUnderstandResult(*item), container, *item);
            score.SetPartReadUnderstandOrigiTotalScore(score.GetPartReadUnderstandOrigiTotalScore() + item->Getorigiscore());
            score.SetPartReadUnderstandTrueTotalScore(score.GetPartReadUnderstandTrueTotalScore() + TrueScoreOf(r));
            score.GetExamScore_ReadUnderstand().append(r);
            continue;
        }
        const TPageWidgets kind = PartType == ExamPartType::Matching ? pwConnectionLines
                                  : PartType == ExamPartType::Ordering ? pwExamPartSorts
                                                                       : pwExamPartFillBlanks;
        const std::vector<TFrameMyConnectionLine*> widgets = ObjectiveWidgets(kind);
        if (widgets.empty())
            continue;
        // There is one item on the page, so the first widget is the one just answered.
        // ScoreObjectiveWidgets, with many on a page, finds the item by guid instead.
        TFrameMyConnectionLine* widget = widgets.front();
        if (PartType == ExamPartType::Matching) {
            TeduExamConnectionLine* item = PaperItem(FState.ExamPaper.get(), Index, i, &TeduExamPart1s::GeteduConnectionLine);
            if (!item)
                continue;
            const QJsonObject r = Placed(item->GetJudgeResult(widget->GetConnectedResult(false)), container, *item);
            score.SetPartConnectionLineOrigiTotalScore(score.GetPartConnectionLineOrigiTotalScore() + item->Getorigiscore());
            score.SetPartConnectionLineTrueTotalScore(score.GetPartConnectionLineTrueTotalScore() + TrueScoreOf(r));
            score.GetExamScore_ConnectionLines().append(r);
        } else if (PartType == ExamPartType::Ordering) {
            TeduExamSort* item = PaperItem(FState.ExamPaper.get(), Index, i, &TeduExamPart1s::GeteduExamSort);
            if (!item)
                continue;
            const QJsonObject r = Placed(item->GetSortedJudgeResult(widget->GetSortedResult(false)), container, *item);
            score.SetPartSortOrigiTotalScore(score.GetPartSortOrigiTotalScore() + item->Getorigiscore());
            score.SetPartSortTrueTotalScore(score.GetPartSortTrueTotalScore() + TrueScoreOf(r));
            score.GetExamScore_Sorts().append(r);
        } else {
            TeduExamFillBlank* item = PaperItem(FState.ExamPaper.get(), Index, i, &TeduExamPart1s::GeteduExamFillBlank);
            if (!item)
                continue;
            // Any value other than 0 selects the multi form. Both forms give the same kind of
            // object, so the keys and totals below need no second distinction.
            const QJsonObject judged = item->GetisMulti() != 0 ? widget->GetFillBlankResult_Multi(*item, false)
                                                               : widget->GetFillBlankResult_Single(*item, false);
            const QJsonObject r = Placed(judged, container, *item);
            score.SetPartFillBlankOrigiTotalScore(score.GetPartFillBlankOrigiTotalScore() + item->Getorigiscore());
            score.SetPartFillBlankTrueTotalScore(score.GetPartFillBlankTrueTotalScore() + TrueScoreOf(r));
            score.GetExamScore_FillBlanks().append(r);
        }
    }
    if (reading)
        Rectangle_WrittenSign->hide();
}

// Items holds positions in the container's list of this kind, run in the order given; Index is the
// container's position in the paper.
void TExamFrame::StartExam_ConnectionLine(int Index, const QList<int>& Items)
{
    StartObjectiveGroup(Index, Items, ExamPartType::Matching);
}

void TExamFrame::StartExam_Sort(int Index, const QList<int>& Items)
{
    StartObjectiveGroup(Index, Items, ExamPartType::Ordering);
}

void TExamFrame::StartExam_FillBlank(int Index, const QList<int>& Items)
{
    StartObjectiveGroup(Index, Items, ExamPartType::FillBlank);
}

void TExamFrame::StartExam_ReadUnderstand(int Index, const QList<int>& Items)
{
    StartObjectiveGroup(Index, Items, ExamPartType::Reading);
}

// The list of items goes unused: the container's listening parts are laid out together and run and
// scored as one.
void TExamFrame::StartExam_Listen_Select(int Index, const QList<int>&)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const TeduExamPart1s& container = *FState.ExamPaper->GetExamPart1s()[Index];
    FState.ListenStartDownCount = 0;
    Text_ListenStartDownCount->clear();
    Text_PartTitle->clear();
    Text_ListenTotalScore->clear();
    SetExamingPanel(eipListen);
    Text_PartTitle->setText(container.Gettitle().trimmed().isEmpty() ? QString() : Shown(container.Gettitle()));
    VertScrollBox_Listen->setEnabled(false);
    DisplayListenContentNew(Index);
    VertScrollBox_Listen->setEnabled(true);
    SendMainUpdated();
    FListenRun->StartListenExamNew(Index);
    // A run that was left adds no listening scores, the same rule the group runner follows.
    if (FJudging->Continues())
        FListenRun->ScoreListenParts(Index);
}
