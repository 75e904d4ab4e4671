// The home page's homework: the three columns of cards, the details panel with its four
// tabs and its pages, and opening an assignment in the study or exam module after the
// start-time check.

#include "HomeUnit.h"

#include "CustomClass_Vxk.h"
#include "DetailsItemUnit.h"
#include "HomeItemUnit.h"
#include "HomeMessages.h"
#include "HomeProtocol.h"
#include "JsonValues.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ScrollPager.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int CardFontSize = 12;

// Cards and details entries keep their assignment as this one-line JSON text; a click hands the
// text to OpenAssignmentOf, which reads it back.
QString Compact(const QJsonObject& Object)
{
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

// Qt does not re-evaluate property selectors of a style sheet when a dynamic property changes.
// Taking the style off and putting it on again forces that, so each setProperty that affects the
// look is followed by this call.
void Restyle(QWidget* W)
{
    W->style()->unpolish(W);
    W->style()->polish(W);
    W->update();
}

} // namespace

// ---- the columns ------------------------------------------------------------------------

void THomeFrame::DisplayHomework(THomeworkType Kind, const QJsonObject& Value)
{
    // Any kind other than htLesson and htWord lands in the exam column.
    QList<THomeItemFrame*>& list = Kind == htLesson ? HomeworkLessonList : Kind == htWord ? HomeworkWordList : HomeworkExamList;
    const int column = Kind == htLesson ? 0 : Kind == htWord ? 1 : 2;
    static const char* const Prefixes[] = {"HLesson", "HWord", "HExam"};
    // The cards are deleted at once, so this must not run from inside a callback of one of them.
    // The list is cleared right after because its pointers no longer point to anything.
    qDeleteAll(list);
    list.clear();
    QWidget* content = RectContents[column];
    int y = 0;
    int n = 0;
    for (const QJsonValue& value : Value.value(ServerKey::Items).toArray()) {
        const QJsonObject item = value.toObject();
        // The title number counts from 1, the object name from 0: the first lesson card is named
        // HLesson0 and is titled with number 1.
        ++n;
        auto* card = new THomeItemFrame(content);
        card->setObjectName(QLatin1String(Prefixes[column]) + QString::number(list.size()));
        card->SetFontStr(FFontStr);
        card->SetFontSize(CardFontSize);
        card->SetJsonContent(Compact(item));
        const QString notice = JsonString(item, HomeKey::Notice);
        card->SetWarnStr(notice);
        card->SetShowWarn(!notice.isEmpty());
        card->SetDescription(HomeTexts::CardTitle(n, item, Kind));
        card->SetDateRange(HomeTexts::DateRange(item));
        // Progress decides by kind and user type which figures apply; a figure whose flag is off
        // is not set on the card.
        const HomeTexts::TProgress progress = HomeTexts::Progress(item, Kind, UserType());
        if (progress.ShowFinished)
            card->SetFinished(progress.Finished);
        if (progress.ShowCounter) {
            card->SetFinishWord(progress.Done);
            card->SetTotalWord(progress.Total);
        }
        card->SetDetails(HomeTexts::CardHint(item, Kind));
        SetDesignRect(card, {0, y, THomeItemFrame::CardWidth, card->DesignHeight()});
        // Cards may differ in height, so positions add up: heights 60 and 80 put the first three
        // cards at 0, 62 and 144.
        y += card->DesignHeight() + 2;
        // Columns are handed on counted from 1, because 0 in FSelectedColumn means that none is
        // selected.
        card->SetMouseEnter([this, column](THomeItemFrame* Card) { HomeworkEnter(column + 1, Card); });
        card->SetMouseUp([this](THomeItemFrame* Card) { HomeworkPress(Card); });
        card->SetMouseLeave([this](THomeItemFrame*) { HomeworksMouseLeave(); });
        card->show();
        list << card;
    }
    // An empty list still gets a content height of 10.
    SetDesignRect(content, {0, 0, THomeItemFrame::CardWidth + 2, std::max(y, 10)});
}

void THomeFrame::HomeworkEnter(int Column, THomeItemFrame* Card)
{
    HomeworkRectEnter(Column);
    if (FServices.Hint)
        FServices.Hint->ShowHint(Card->Details(), 3);
}

// Only the hint goes. The column stays selected, so its details button is still there when the
// mouse moves from the card to it.
void THomeFrame::HomeworksMouseLeave()
{
    if (FServices.Hint)
        FServices.Hint->Hide();
}

void THomeFrame::HomeworkPress(THomeItemFrame* Card)
{
    OpenAssignmentOf(Card->JsonContent());
}

// Column must be 1 to 3: it is used, less one, as an index when the details button is placed.
// Exactly one column ends up selected, since the loop also clears the other two.
void THomeFrame::HomeworkRectEnter(int Column)
{
    // The rank lists lose their highlight; one column takes it.
    for (QWidget* panel : {StudyListRect, GoldListRect}) {
        panel->setProperty("Hot", QString());
        Restyle(panel);
    }
    FSelectedColumn = Column;
    for (int k = 0; k < 3; ++k) {
        HomeworkRects[k]->setProperty("Selected", k + 1 == Column);
        Restyle(HomeworkRects[k]);
        HomeworkButtonPress(HomeworkButtons[k], k + 1 == Column);
    }
    HomeworkDetailButtonShow(Column);
}

void THomeFrame::HomeworkButtonPress(QPushButton* Button, bool Pressed)
{
    Button->setChecked(Pressed);
}

// Centres the button on the column and keeps its height on the page: a column at x 300, 260 wide,
// puts a button 100 wide at 380.
void THomeFrame::HomeworkDetailButtonShow(int Column)
{
    QRect place = DesignRect(HomeworkDetailButton);
    const QRect column = DesignRect(HomeworkRects[Column - 1]);
    place.moveLeft(column.x() + (column.width() - place.width()) / 2);
    SetDesignRect(HomeworkDetailButton, place);
    HomeworkDetailButton->show();
    HomeworkDetailButton->raise();
}

// Undoes HomeworkRectEnter for all columns. With the selection at 0, HomeworkDetailButtonMouseUp
// does nothing.
void THomeFrame::HomeworkUnSelected()
{
    FSelectedColumn = 0;
    for (int k = 0; k < 3; ++k) {
        HomeworkRects[k]->setProperty("Selected", false);
        Restyle(HomeworkRects[k]);
        HomeworkButtonPress(HomeworkButtons[k], false);
    }
    HomeworkDetailButton->hide();
}

// ---- the details panel ------------------------------------------------------------------

void THomeFrame::HomeworkDetailButtonMouseUp()
{
    if (FSelectedColumn < 1)
        return;
    // Columns 1 to 3 become kinds 0 to 2. This number is also the tab index and is later cast to
    // THomeworkType, so the enum values must keep the column order.
    const int kind = FSelectedColumn - 1;
    HomeworkDetailsBackground->show();
    HomeworkDetailsBackground->raise();
    DetailsButtonDown(kind);
}

// Starts a tab from an empty list. FDetails.Reset must come before the query and before
// EnableDetailsTabs, which read the page number and the kind from it.
void THomeFrame::DetailsButtonDown(int Kind)
{
    qDeleteAll(DetailsList);
    DetailsList.clear();
    SetDesignRect(DetailsContent, {0, 0, 890, 10});
    DetailsScroll->verticalScrollBar()->setValue(0);
    // Whether the list is empty is known only once the reply is in; DetailsReply then shows or
    // hides this.
    CalloutContent->hide();
    FDetails.Reset(Kind);
    QueryHomeworkDetails(Kind);
    for (int i = 0; i < 4; ++i) {
        const bool chosen = i == Kind;
        DetailsButtons[i]->setProperty("StyleLookup", chosen ? QStringLiteral("ClassButtonCustom2")
                                                             : QStringLiteral("ClassButtonCustom"));
        Restyle(DetailsButtons[i]);
    }
    // Until the page is shown, no tab reacts.
    EnableDetailsTabs(false);
}

void THomeFrame::EnableDetailsTabs(bool Enabled)
{
    for (int i = 0; i < 4; ++i)
        // The chosen tab never reacts: it is the list shown.
        DetailsButtons[i]->setEnabled(Enabled && i != FDetails.Kind);
}

void THomeFrame::QueryHomeworkDetails(int Kind)
{
    Send(HomeMessages::DetailsPage(Uid(), UserType(), Kind, FDetails.PageNum, THomeDetailsPaging::PerPage));
}

// Ends the wait that DetailsButtonDown began: both the refusal and the normal path restore the
// pager and free the tabs.
void THomeFrame::DetailsReply(const QJsonObject& Reply, int Code)
{
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        ShowText(QString::number(Code) + QStringLiteral(" error: ") + refusal.Text);
        // The tabs and the list come back, so the panel is never left frozen.
        FDetails.Failed();
        FDetailsPager->Restore();
        EnableDetailsTabs(true);
        // A refused later page leaves the entries already shown, so the callout appears only when
        // there are none at all.
        CalloutContent->setVisible(DetailsList.isEmpty());
        return;
    }
    const int items = Reply.value(ServerKey::Items).toArray().size();
    if (Code == HomeCode::Assignments) {
        const int kind = DetailsKind(Reply);
        // A negative kind adds no entries, but the paging below still receives the item count.
        if (kind >= 0)
            ShowDetailsHomework(Reply, kind);
    } else if (items > 0) {
        ShowDetailsHomework(Reply, htOld);
    }
    FDetailsPager->Restore();
    FDetails.Received(items);
    EnableDetailsTabs(true);
    CalloutContent->setVisible(DetailsList.isEmpty());
}

// Appends a page to the entries already there; only DetailsButtonDown empties the list.
void THomeFrame::ShowDetailsHomework(const QJsonObject& Reply, int Kind)
{
    // Painting is held back while entries are added one by one, and must be switched on again
    // below or the panel stays frozen.
    DetailsContent->setUpdatesEnabled(false);
    const QSize entrySize(TDetailsItemFrame::EntryWidth, TDetailsItemFrame::EntryHeight);
    for (const QJsonValue& value : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject item = value.toObject();
        // Numbering runs on across pages: with 10 entries shown, the next has index 10 and is
        // numbered 11 in its text.
        const int index = DetailsList.size();
        auto* entry = new TDetailsItemFrame(DetailsContent);
        entry->setObjectName(QStringLiteral("htDetails") + QString::number(index));
        entry->SetFontStr(FFontStr);
        entry->SetFontSize(CardFontSize);
        entry->SetJsonContent(Compact(item));
        entry->SetWarnStr(JsonString(item, HomeKey::Notice));
        // An expired entry shows as its own kind, with its kind as caption, and opens nothing.
        const int own = Kind == htOld ? HomeTexts::KindOfType(JsonString(item, HomeKey::AssignType)) : Kind;
        // The entry keeps the list's kind, not its own, so HomeworkDetailClick can recognise an
        // expired one.
        entry->SetHomeworkType(static_cast<THomeworkType>(Kind));
        if (Kind == htOld)
            entry->SetOldType(HomeTexts::OldCaption(item));
        else if (Kind == htExam)
            entry->SetOldType(HomeTexts::ExamKind(item));
        // An expired item of unknown type has a negative kind and gets neither progress nor text.
        if (own >= 0) {
            const HomeTexts::TProgress progress = HomeTexts::Progress(item, static_cast<THomeworkType>(own), UserType());
            if (progress.ShowFinished)
                entry->SetFinished(progress.Finished);
            if (progress.ShowCounter) {
                entry->SetFinishWord(progress.Done);
                entry->SetTotalWord(progress.Total);
            }
            entry->SetText(HomeTexts::DetailsText(index + 1, item, static_cast<THomeworkType>(own), UserType()));
        }
        if (Kind != htOld)
            entry->SetMouseUp([this](TDetailsItemFrame* Entry) { HomeworkDetailClick(Entry); });
        const QPoint at = THomeDetailsPaging::EntryPos(index, entrySize);
        SetDesignRect(entry, {at, entrySize});
        entry->show();
        DetailsList << entry;
    }
    if (!DetailsList.isEmpty()) {
        const QRect last = DesignRect(DetailsList.last());
        // QRect::bottom() is one less than top plus height, hence the 1; the 10 is a margin. A
        // last entry at 200, 90 high, has bottom 289 and gives a height of 300.
        SetDesignRect(DetailsContent, {0, 0, 890, last.bottom() + 1 + 10});
    }
    DetailsContent->setUpdatesEnabled(true);
    RepainTimer->start();
}

void THomeFrame::HomeworkDetailClick(TDetailsItemFrame* Entry)
{
    if (Entry->HomeworkType() == htOld)
        return;
    OpenAssignmentOf(Entry->JsonContent());
}

// ---- opening an assignment ----------------------------------------------------------------

void THomeFrame::OpenAssignmentOf(const QString& JsonContent)
{
    if (!FLastAssignMent)
        FLastAssignMent = std::make_unique<TeduLastAssignMent>();
    // Kept until ServerTimeReply decides on it; another click before the reply replaces it, so the
    // latest choice is the one opened.
    FOpening = HomeTexts::AssignmentOf(JsonContent);
    // Recorded before the start-time check, so an assignment that then does not open is recorded
    // too.
    FLastAssignMent->SetJson(Compact(FOpening));
    Send(HomeMessages::ServerTime(Uid()));
}

// Decides by the server's time from the reply, not by this computer's clock, whether the
// assignment in FOpening opens.
void THomeFrame::ServerTimeReply(const QJsonObject& Reply)
{
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        ShowText(refusal.DisplayText());
        return;
    }
    if (FOpening.isEmpty())
        return;
    const HomeTexts::TOpenDecision decision = HomeTexts::DecideOpen(FOpening, JsonString(Reply, HomeKey::NowTime));
    switch (decision.Step) {
    case HomeTexts::TOpenStep::Nothing:
        break;
    case HomeTexts::TOpenStep::ExamNotStarted:
        ShowText(decision.Text);
        break;
    case HomeTexts::TOpenStep::AskEarly: {
        // Without a message service the user cannot be asked, so the assignment stays closed.
        if (!FServices.Msg)
            break;
        FServices.Msg->SetConfirmButtonText(QStringLiteral("继续"));
        FServices.Msg->SetCancelButtonText(QStringLiteral("取消"));
        if (FServices.Msg->MessageDialog(decision.Text, mbYes | mbNo) != mrYes)
            break;
        // After a yes, an assignment without any details is still not opened.
        if (!FOpening.value(HomeKey::AssignDetails).toArray().isEmpty())
            DoJobs(HomeMessages::OpenAssignment(FOpening));
        break;
    }
    case HomeTexts::TOpenStep::Open:
        DoJobs(HomeMessages::OpenAssignment(FOpening));
        break;
    }
}

void THomeFrame::MoreBookLabelMouseUp()
{
    DoJobs(HomeMessages::OpenCourses());
}
