// The result page of a spoken run: the headline figures (卷面得分, 百分制得分) with the score
// badge, and one score view per row of the page's plan (ExamScorePlan.h) one under
// another, the first at -10 + 10, each 10 below the one before.

#include "ExamUnit.h"

#include "ExamScorePlan.h"
#include "ExamScoreViewUnit.h"
#include "ExamStyle.h"
#include "ScaledLayout.h"
#include "tools.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <exception>

namespace {

// The rows sit this far from the column's left edge, so their shadows show.
constexpr int RowX = 4;

} // namespace

void TExamFrame::FreeScoreViews()
{
    for (const QPointer<TExamScoreView>& view : FScoreViews)
        delete view.data();
    FScoreViews.clear();
}

std::vector<TExamScoreView*> TExamFrame::ScoreViews() const
{
    std::vector<TExamScoreView*> views;
    for (const QPointer<TExamScoreView>& view : FScoreViews)
        if (view)
            views.push_back(view.data());
    return views;
}

void TExamFrame::DisplayExamScoreNew()
{
    try {
        delete Label_IncreaseScrollBoxHeight.data();
        FreeScoreViews();
        FState.curTop = -10;
        if (!FState.ExamPaper || !FState.ExamScore)
            return;
        // Open answers that go to the teacher (the submission's humanScore -1) have no
        // mark yet: their rows say so and the figures are provisional.
        const bool awaiting = FState.bHumanEvaluation && !FState.bHumanTypeMachineScore;
        const TScorePage page = ExamScorePlan(*FState.ExamPaper, *FState.ExamScore, awaiting);
        Text1->setText(page.Provisional ? QStringLiteral("卷面得分(暂计)") : QStringLiteral("卷面得分"));
        Text2->setText(page.Provisional ? QStringLiteral("百分制得分(暂计)") : QStringLiteral("百分制得分"));
        Text_AwaitingMarks->setVisible(page.Provisional);
        Text_DisplayTrueScore->setText(ScoreNumberText(page.TrueScore));
        Text_DisplayTotalScore->setText(ScoreNumberText(page.Score));
        PlayScoreAni(Rectangle_DisplayScoreAnimationBack, page.Score);

        QWidget* content = ScrollContent(VertScrollBox_DisplayScore);
        // The column is laid out hidden: one layout pass when it shows, not one per row.
        content->hide();
        int curTop = -10;
        for (const TScoreRow& row : page.Rows) {
            TExamScoreView* view = nullptr;
            if (row.Kind == TScoreKind::Part1) {
                auto* a = new TPartADisplayScoreFrame(content);
                view = a;
                SetDesignRect(view, {RowX, curTop + 10, TExamScoreView::ViewWidth, 100});
                view->Label_TotalScore->setText(row.TotalScore);
                if (row.TitleSet)
                    view->SettitleContent(row.Title);
                view->SetSubTitleContent(row.SubTitle);
                a->DisplayResult(row);
            } else {
                auto* b = new TPartBDisplayScoreChoiceFrame(content);
                view = b;
                SetDesignRect(view, {RowX, curTop + 10, TExamScoreView::ViewWidth, 100});
                view->Label_TotalScore->setText(row.TotalScore);
                if (row.TitleSet)
                    view->SettitleContent(row.Title);
                view->SetSubTitleContent(row.SubTitle);
                b->DisplayRow(row);
            }
            view->ResetControlPosition();
            FScoreViews.push_back(view);
            curTop = curTop + 10 + view->DesignHeight();
        }
        FState.curTop = curTop;
        // The spacer under the last view: the column scrolls down to it.
        Label_IncreaseScrollBoxHeight = new QLabel(content);
        Label_IncreaseScrollBoxHeight->setObjectName(QStringLiteral("Label_IncreaseScrollBoxHeight"));
        SetDesignRect(Label_IncreaseScrollBoxHeight, {0, curTop, 1, 1});
        SetScrollContentHeight(VertScrollBox_DisplayScore, std::max(1, curTop + 10));
        content->show();
        VertScrollBox_DisplayScore->verticalScrollBar()->setValue(0);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:DisplayExamScoreNew:") + QString::fromLocal8Bit(e.what()));
    }
}
