// The score sheet of the exam home page: opened over the home page, its four query
// buttons ask for the first page of a kind in the sheet's period (2085), its page buttons
// ask for the next or previous page of the marked kind, and its return button closes it.
// Replies 2086 reach the open sheet through the dispatcher (ExamUnitDispatch.cpp).

#include "ExamUnit.h"

#include "ExamHome.h"
#include "ExamScoreQueryUnit.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The sheet lies over the home page here.
constexpr QRect SheetRect(14, 8, TExamScoreQueryFrame::SheetWidth, TExamScoreQueryFrame::SheetHeight);

} // namespace

void TExamFrame::Label_ExamHomeQueryScoreClick()
{
    delete FExamScoreQueryFrame.data();
    auto* sheet = new TExamScoreQueryFrame(Panel_Home, SheetRect);
    FExamScoreQueryFrame = sheet;
    sheet->SetCustomHint(FCustomHint);
    sheet->raise();
    sheet->show();
    for (QPushButton* b : {sheet->CornerButton_QuerySpoken, sheet->CornerButton_QueryListen,
                           sheet->CornerButton_QuerySpokenListen, sheet->CornerButton_QuerySyncTraining})
        connect(b, &QPushButton::clicked, this, [this, b] { CornerButton_QueryScoreOnClick(b); });
    connect(sheet->Button_PreviousPage, &QPushButton::clicked, this, &TExamFrame::QueryScore_PreviousOnClick);
    connect(sheet->Button_NextPage, &QPushButton::clicked, this, &TExamFrame::QueryScore_NextOnClick);
    connect(sheet->Button_Return, &QPushButton::clicked, this, &TExamFrame::QueryScore_ReturnOnClick);
}

void TExamFrame::CornerButton_QueryScoreOnClick(QObject* Sender)
{
    TExamScoreQueryFrame* sheet = FExamScoreQueryFrame;
    if (!sheet)
        return;
    const TScoreRange range = ScoreQueryRange(sheet->DateEdit_Start->date(), sheet->DateEdit_End->date());
    sheet->SetQueryButtonStatus(Sender);
    // The page label first: the reply numbers its rows by it, whenever it comes.
    sheet->Label_CurrentPage->setText(QStringLiteral("1"));
    ExamQueryScore(range.Start, range.End, sheet->IsOralOfButton(sheet->MarkedQueryButton()), 1);
}

void TExamFrame::ExamQueryScore(const QString& StartTime, const QString& EndTime, int IsOral, int PageNum)
{
    TExamScoreQueryFrame* sheet = FExamScoreQueryFrame;
    if (!sheet)
        return;
    FPorts.SendMsg(ExamQueryScoreRequest(FPorts.Uid(), StartTime, EndTime, sheet->RadioButton_MaxScore->isChecked(),
                                         sheet->LineCount(), PageNum, IsOral));
}

void TExamFrame::QueryScore_NextOnClick()
{
    TExamScoreQueryFrame* sheet = FExamScoreQueryFrame;
    if (!sheet || !sheet->MarkedQueryButton())
        return;
    const int pages = ScorePageCount(sheet->TotalCount(), ScoreLinesPerPage);
    const int current = PageOfLabel(sheet->Label_CurrentPage->text());
    if (current + 1 > pages)
        return;
    sheet->Label_CurrentPage->setText(QString::number(current + 1));
    const TScoreRange range = ScoreQueryRange(sheet->DateEdit_Start->date(), sheet->DateEdit_End->date());
    ExamQueryScore(range.Start, range.End, sheet->IsOralOfButton(sheet->MarkedQueryButton()), current + 1);
}

void TExamFrame::QueryScore_PreviousOnClick()
{
    TExamScoreQueryFrame* sheet = FExamScoreQueryFrame;
    if (!sheet || !sheet->MarkedQueryButton())
        return;
    const int current = PageOfLabel(sheet->Label_CurrentPage->text());
    if (current - 1 <= 0)
        return;
    sheet->Label_CurrentPage->setText(QString::number(current - 1));
    const TScoreRange range = ScoreQueryRange(sheet->DateEdit_Start->date(), sheet->DateEdit_End->date());
    ExamQueryScore(range.Start, range.End, sheet->IsOralOfButton(sheet->MarkedQueryButton()), current - 1);
}

void TExamFrame::QueryScore_ReturnOnClick()
{
    TExamScoreQueryFrame* sheet = FExamScoreQueryFrame;
    if (!sheet)
        return;
    // Closed now (a late reply is dropped) and freed once its button's click is over.
    FExamScoreQueryFrame = nullptr;
    sheet->hide();
    sheet->deleteLater();
}
