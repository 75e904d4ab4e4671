// The study score report over the course home: "学习场成绩单" opens a fresh report page
// (an open one goes first), its query button asks for page 1 of the chosen days, its pager
// for the page before or after while there is one, and its return button frees it. The
// reply 1062 fills the page only when it answers the newest query of the open page
// (StudyScoreReport.h); an error is shown as "1062 Error;" with its text.

#include "StudyUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ServerRequest.h"
#include "StudyScoreQueryUnit.h"
#include "StudyScoreReport.h"
#include "tools.h"

#include <QLabel>
#include <QPushButton>

void TStudyFrame::ConnectScoreReport()
{
    FScoreQuery = new TStudyScoreQuery(State(), Ports());
    FClicks->OnClick(Label_StudyHomeQueryScore, [this] { Label_StudyHomeQueryScoreClick(); });
    FCore->Dispatcher().Add(StudyScoreCode::StudyScore, [this](const TStudyMessage& m) { StudyScoreArrived(m); });
}

TStudyScoreQueryFrame* TStudyFrame::StudyQueryFrame() const
{
    return FStudyQueryFrame.data();
}

void TStudyFrame::Label_StudyHomeQueryScoreClick()
{
    QueryScore_ReturnOnClick();
    auto* page = new TStudyScoreQueryFrame(TabItem_Home);
    FStudyQueryFrame = page;
    page->SetCustomHint(FCustomHint);
    QRect place = DesignRect(page);
    place.moveTo(14, 12);
    SetDesignRect(page, place);
    connect(page->CornerButton_Query(), &QPushButton::clicked, this, &TStudyFrame::CornerButton_QueryScoreOnClick);
    connect(page->Button_PreviousPage(), &QPushButton::clicked, this, &TStudyFrame::QueryScore_PreviousOnClick);
    connect(page->Button_NextPage(), &QPushButton::clicked, this, &TStudyFrame::QueryScore_NextOnClick);
    connect(page->Button_Return(), &QPushButton::clicked, this, &TStudyFrame::QueryScore_ReturnOnClick);
    page->show();
    page->raise();
}

void TStudyFrame::CornerButton_QueryScoreOnClick()
{
    TStudyScoreQueryFrame* page = StudyQueryFrame();
    if (!page)
        return;
    FScoreQuery->Query(page->Range(), page->BestOnly(), 1, page->LineCount());
    page->Label_CurrentPage()->setText(QStringLiteral("1"));
}

void TStudyFrame::QueryScore_PreviousOnClick()
{
    TStudyScoreQueryFrame* page = StudyQueryFrame();
    if (!page)
        return;
    const int previous = StudyScorePreviousPage(page->Label_CurrentPage()->text());
    if (previous == 0)
        return;
    page->Label_CurrentPage()->setText(QString::number(previous));
    FScoreQuery->Query(page->Range(), page->BestOnly(), previous, page->LineCount());
}

void TStudyFrame::QueryScore_NextOnClick()
{
    TStudyScoreQueryFrame* page = StudyQueryFrame();
    if (!page)
        return;
    const int next = StudyScoreNextPage(page->Label_CurrentPage()->text(), page->TotalCount(), page->LineCount());
    if (next == 0)
        return;
    page->Label_CurrentPage()->setText(QString::number(next));
    FScoreQuery->Query(page->Range(), page->BestOnly(), next, page->LineCount());
}

void TStudyFrame::QueryScore_ReturnOnClick()
{
    FScoreQuery->Close();
    delete FStudyQueryFrame.data();
    FStudyQueryFrame = nullptr;
}

void TStudyFrame::StudyScoreArrived(const TStudyMessage& Message)
{
    // A reply to a query of a page since closed, or to an older query, is dropped.
    if (!FScoreQuery->Take(Message.Json))
        return;
    const int error = Message.Json.value(ServerKey::ErrorCode).toInt();
    if (error != 0) {
        Ports().ShowMessage(QStringLiteral("1062 Error;") + Message.Json.value(ServerKey::ErrorText).toString());
        procSaveLog(QStringLiteral("error:") + Message.Text);
        return;
    }
    if (TStudyScoreQueryFrame* page = StudyQueryFrame())
        page->DisplayResult(Message.Json);
}
