/*
 * Builds the score query panel with its date range, title row, scrolled list and pager, and turns
 * a server reply into rows. It sends nothing itself: the buttons call handlers the owner has set.
 * The page label carries state, because DisplayResult reads the page number from it, so the owner
 * must put the wanted page there before handing over the reply. FShownPage remembers the page
 * whose rows are on screen, for putting the label back later.
 */
#include "ContestScoreQueryUnit.h"

#include "Clock.h"
#include "ContestRules.h"
#include "ContestScoreLineUnit.h"
#include "FrameKit.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ScoreSheetKit.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The rules find their widgets by object name or by the ScoreTitle property, so a name changed in
// the constructor must be changed here too.
const char* const PanelStyle = R"(
#ContestScoreQueryBackground { background: #F6F6F6; border: 1.5px solid #FFA417; border-radius: 10px; }
#Button_ScoreTab { border: none; border-top-left-radius: 8px; border-top-right-radius: 8px; color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB11A, stop:1 #FF941A); }
#Button_Return { border: none; border-radius: 10px; color: #FFFFFF; background: #B0B0B0; font-weight: bold; }
#Button_Return:hover { background: #FF8A12; }
#CornerButton_Query { border: none; border-radius: 4px; color: #FFFFFF; background: #FF941A; }
#CornerButton_Query:hover { background: #FF7A00; }
#ScoreCard { background: #FFFFFF; border-radius: 6px; }
#ScoreCardHeader { background: #FFF3E0; border-top-left-radius: 6px; border-top-right-radius: 6px; }
QLabel[ScoreTitle="true"] { color: #666666; background: transparent; }
#Button_PreviousPage, #Button_NextPage { border: none; border-radius: 8px; color: #FFFFFF; background: #FFA417; }
#Button_PreviousPage:disabled, #Button_NextPage:disabled { background: #D8D8D8; }
QScrollArea { background: transparent; border: none; }
#ScoreDetails { background: transparent; }
)";

// Changes the family on a copy of the widget's own font, so the size given when the widget was
// made is kept.
void Family(QWidget* W)
{
    QFont F = W->font();
    F.setFamily(ServiceFontFamily());
    W->setFont(F);
}

} // namespace

TContestScoreQueryFrame::TContestScoreQueryFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ContestScoreQueryFrame"));
    SetDesignRect(this, {14, 10, PanelWidth, PanelHeight});
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PanelStyle));
    QWidget* Back = MakePanel(QStringLiteral("ContestScoreQueryBackground"), this, {0, 0, PanelWidth, PanelHeight});
    Back->setAttribute(Qt::WA_StyledBackground);
    QPushButton* Tab = MakeButton(QStringLiteral("Button_ScoreTab"), QStringLiteral("竞赛场成绩单"), this, {65, 10, 140, 32},
                                  RenderFontSize(15, 13));
    // The tab serves as a heading: no click handler is connected and the style sheet has no rule
    // for the checked state. The arrow cursor keeps it from looking like a working button.
    Tab->setCheckable(true);
    Tab->setChecked(true);
    Tab->setCursor(Qt::ArrowCursor);
    Family(Tab);
    Button_Return = MakeButton(QStringLiteral("Button_Return"), QStringLiteral("×"), this, {960, 10, 20, 20}, 14);
    const int Small = RenderFontSize(14, 12);
    QLabel* Range = MakeLabel(QStringLiteral("Label_TimeRange"), QStringLiteral("时间范围"), this, {65, 55, 80, 28}, Small,
                              QStringLiteral("#333333"));
    Family(Range);
    QLabel* To = MakeLabel(QStringLiteral("Label_To"), QStringLiteral("至"), this, {296, 55, 24, 28}, Small,
                           QStringLiteral("#333333"));
    To->setAlignment(Qt::AlignCenter);
    Family(To);
    // The period and the pager are the score reports' shared kit.
    const TScoreDateRange Period = MakeScoreDateRange(this, {150, 55, 140, 28}, {326, 55, 140, 28}, 13);
    DateEdit_Start = Period.Start;
    DateEdit_End = Period.End;
    CornerButton_Query = MakeButton(QStringLiteral("CornerButton_Query"), QStringLiteral("查询"), this, {486, 55, 70, 28},
                                    RenderFontSize(13, 10));
    Family(CornerButton_Query);

    QWidget* Card = MakePanel(QStringLiteral("ScoreCard"), this, {65, 96, 862, 496});
    Card->setAttribute(Qt::WA_StyledBackground);
    QWidget* Header = MakePanel(QStringLiteral("ScoreCardHeader"), Card, {0, 0, 862, 50});
    Header->setAttribute(Qt::WA_StyledBackground);
    static const char* const Titles[] = {"序号", "竞赛名称", "成绩", "参赛时间"};
    // The card and the scroll area both start at x 65, so offsets inside the header line up with
    // the same offsets inside a row.
    static const QRect TitleRects[] = {{26, 0, 60, 50}, {92, 0, 341, 50}, {465, 0, 90, 50}, {605, 0, 189, 50}};
    for (int I = 0; I < 4; ++I) {
        QLabel* T = MakeLabel(QStringLiteral("Label_ScoreTitle%1").arg(I + 1), QString::fromUtf8(Titles[I]), Header,
                              TitleRects[I], Small);
        T->setProperty("ScoreTitle", true);
        T->setAlignment(Qt::AlignCenter);
        Family(T);
    }
    VertScrollBox_Details = new QScrollArea(this);
    VertScrollBox_Details->setObjectName(QStringLiteral("VertScrollBox_Details"));
    VertScrollBox_Details->setFrameShape(QFrame::NoFrame);
    VertScrollBox_Details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(VertScrollBox_Details, {65, 152, 862, 405});
    // Made without a parent because setWidget reparents it; from then on the scroll area owns it
    // and the rows in it.
    FDetails = new QWidget;
    FDetails->setObjectName(QStringLiteral("ScoreDetails"));
    VertScrollBox_Details->setWidget(FDetails);
    SetDesignRect(FDetails, {0, 0, 862, 10});

    const TScorePager Pager = MakeScorePager(this, {436, 566});
    Button_PreviousPage = Pager.Previous;
    Label_CurrentPage = Pager.Current;
    Label_TotalPage = Pager.Total;
    Button_NextPage = Pager.Next;
    // The note has the same rectangle as the list, so it covers the list exactly when shown.
    Label_EmptyRange = MakeScoreEmptyNote(this, {65, 152, 862, 405});

    // The handler is tested at the time of the click, so the owner may set or replace it after
    // construction, and a button without one does nothing.
    connect(CornerButton_Query, &QPushButton::clicked, this, [this] {
        if (FQueryClick)
            FQueryClick();
    });
    connect(Button_NextPage, &QPushButton::clicked, this, [this] {
        if (FNextClick)
            FNextClick();
    });
    connect(Button_PreviousPage, &QPushButton::clicked, this, [this] {
        if (FPreviousClick)
            FPreviousClick();
    });
    connect(Button_Return, &QPushButton::clicked, this, [this] {
        if (FReturnClick)
            FReturnClick();
    });
}

TContestScoreQueryFrame::~TContestScoreQueryFrame()
{
    // The hint may be showing a contest name while the pointer rests on a row; hiding it here
    // keeps it from staying on screen after the panel is gone.
    if (FCustomHint)
        FCustomHint->Hide();
}

QDate TContestScoreQueryFrame::StartDate() const
{
    return DateEdit_Start->date();
}

QDate TContestScoreQueryFrame::EndDate() const
{
    return DateEdit_End->date();
}

void TContestScoreQueryFrame::SetDates(const QDate& Start, const QDate& End)
{
    DateEdit_Start->setDate(Start);
    DateEdit_End->setDate(End);
}

QString TContestScoreQueryFrame::CurrentPage() const
{
    return Label_CurrentPage->text();
}

void TContestScoreQueryFrame::SetCurrentPage(const QString& Text)
{
    Label_CurrentPage->setText(Text);
}

QString TContestScoreQueryFrame::TotalPage() const
{
    return Label_TotalPage->text();
}

void TContestScoreQueryFrame::ClearResult()
{
    // The list must be emptied along with the deletion, or Lines() would hand out dangling
    // pointers. The labels, the total and FShownPage stay as they were.
    qDeleteAll(ContestScoreLines);
    ContestScoreLines.clear();
}

void TContestScoreQueryFrame::KeepShownPage()
{
    Label_CurrentPage->setText(FShownPage);
}

void TContestScoreQueryFrame::DisplayResult(const QJsonObject& Reply)
{
    ClearResult();
    // Going through QVariant accepts both a number and a numeric string, so 25 and "25" both give
    // 25. A missing or unreadable total gives 0 and is treated as an empty range.
    FTotalCount = Reply.value(QStringLiteral("total")).toVariant().toInt();
    // The slash is part of the label text, so TotalPage() returns it too: three pages read "/3".
    Label_TotalPage->setText(QStringLiteral("/") + QString::number(ScorePageCount(FTotalCount, FLineCount)));
    // This has to come before ScoreLinesOf, which takes its page number from this label.
    if (FTotalCount == 0)
        Label_CurrentPage->setText(QStringLiteral("0"));
    QString Error;
    const QList<TScoreLine> Lines = ScoreLinesOf(Reply, PageOfLabel(Label_CurrentPage->text()), &Error);
    int Y = 0;
    for (int I = 0; I < Lines.size(); ++I) {
        auto* Line = new TContestScoreLineFrame(FDetails);
        Line->setObjectName(QStringLiteral("ContestScoreLine%1").arg(I));
        // Y grows by 40 a row, so the rows with I = 0, 1 and 2 stand at 0, 40 and 80.
        SetDesignRect(Line, {0, Y, TContestScoreLineFrame::LineWidth, TContestScoreLineFrame::LineHeight});
        Line->SetCustomHint(FCustomHint);
        Line->SetOrder(Lines.at(I).Order);
        Line->SetContestName(Lines.at(I).ContestName);
        Line->SetScore(Lines.at(I).Score);
        Line->SetTime(Lines.at(I).Time);
        // A child added to a parent that is already visible stays hidden until it is shown.
        Line->show();
        ContestScoreLines << Line;
        Y += TContestScoreLineFrame::LineHeight;
    }
    // Ten rows make the content 400 high, which fits the 405 of the scroll area without scrolling.
    // With no rows the height stays at 10.
    SetDesignRect(FDetails, {0, 0, 862, std::max(10, Y)});
    // Saved after the rows are in place, so that KeepShownPage returns to the page these rows
    // belong to.
    FShownPage = Label_CurrentPage->text();
    ShowScoreEmptyNote(Label_EmptyRange, FTotalCount);
    // A parsing error is logged and does not stop the display: the rows that ScoreLinesOf returned
    // are already shown.
    if (!Error.isEmpty())
        procSaveLog(QStringLiteral("error:ContestScore DisplayResult :") + Error);
}
