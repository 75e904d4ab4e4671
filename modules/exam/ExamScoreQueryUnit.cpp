/*
 * Lays out the score sheet page and fills it from a JSON reply, one row widget per result.
 * DisplayResult drops the old rows, takes the total and the current page, then stacks the new rows
 * in the scroll box; the page is read back from its label, so that label must hold the right
 * number before the call. Which query is active is kept only in the buttons' style look:
 * SetQueryButtonStatus writes it, MarkedQueryButton reads it back, and IsOralOfButton turns a
 * button into the number of its exam kind.
 */
#include "ExamScoreQueryUnit.h"

#include "CommonConst.h"
#include "ExamHome.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamScoreLineUnit.h"
#include "ExamStyle.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "ScaledLayout.h"
#include "ScoreSheetKit.h"
#include "ServiceFont.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

// The list begins where the heading strip ends (110 + 42 = 152) and is as wide as a row, 862, so
// headings and rows share one horizontal origin.
constexpr QRect DetailsRect(65, 152, 862, 405);

void UseFamily(QWidget* Control)
{
    QFont f = Control->font();
    f.setFamily(ServiceFontFamily());
    Control->setFont(f);
}

} // namespace

TExamScoreQueryFrame::TExamScoreQueryFrame(QWidget* Parent, const QRect& Rect) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ExamScoreQueryFrame"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(ExamStyleSheet());
    SetDesign(this, Rect);
    // The plain renderer draws these texts larger.
    const bool direct = GlobalUseDirect2D;
    const int labelPx = direct ? 14 : 12;
    const int buttonPx = direct ? 12 : 10;

    Rectangle_Background = MakePanel(QStringLiteral("Rectangle_Background"), this, {0, 0, SheetWidth, SheetHeight});
    Rectangle_Background->setAttribute(Qt::WA_StyledBackground);
    AddShadow(Rectangle_Background, QStringLiteral("ShadowEffect_Background"));

    Button_UsuallyBook = MakeButton(QStringLiteral("Button_UsuallyBook"), QStringLiteral("考试场成绩单"), this,
                                    {11, 14, 168, 31}, 14);
    SetStyleLookup(Button_UsuallyBook, ExamLook::TabTitle);
    // The tab title stays pressed and is no button to press.
    Button_UsuallyBook->setCheckable(true);
    // Qt ignores setChecked on a button that is not checkable, so this has to follow setCheckable.
    Button_UsuallyBook->setChecked(true);
    Button_UsuallyBook->setAttribute(Qt::WA_TransparentForMouseEvents);
    Button_UsuallyBook->setCursor(Qt::ArrowCursor);

    Button_Return = MakeButton(QStringLiteral("Button_Return"), QString(), this, {960, 10, 20, 20});
    SetStyleLookup(Button_Return, ExamLook::Return);
    Button_Return->setIcon(ReturnIcon());
    Button_Return->setIconSize(QSize(20, 20));

    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("时间范围"), this, {34, 66, 70, 26}, labelPx);
    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("至"), this, {226, 66, 22, 26}, labelPx);
    Label2->setAlignment(Qt::AlignCenter);
    // The period and the pager are the score reports' shared kit.
    const TScoreDateRange range = MakeScoreDateRange(this, {106, 64, 116, 28}, {252, 64, 116, 28}, 13);
    DateEdit_Start = range.Start;
    DateEdit_End = range.End;

    auto queryButton = [this, buttonPx](const char* Name, const QString& Text, int X) {
        QPushButton* b = MakeButton(QLatin1String(Name), Text, this, {X, 66, 92, 24}, buttonPx);
        SetStyleLookup(b, ExamLook::Released);
        return b;
    };
    CornerButton_QuerySpoken = queryButton("CornerButton_QuerySpoken", QStringLiteral("查询口语成绩"), 386);
    CornerButton_QueryListen = queryButton("CornerButton_QueryListen", QStringLiteral("查询听力成绩"), 483);
    CornerButton_QuerySpokenListen = queryButton("CornerButton_QuerySpokenListen", QStringLiteral("查询听说成绩"), 581);
    CornerButton_QuerySyncTraining = queryButton("CornerButton_QuerySyncTraining", QStringLiteral("查询同步训练"), 678);

    RadioButton_MaxScore = new QRadioButton(QStringLiteral("只显示最高成绩单"), this);
    RadioButton_MaxScore->setObjectName(QStringLiteral("RadioButton_MaxScore"));
    SetDesign(RadioButton_MaxScore, {790, 56, 170, 20}, labelPx);
    RadioButton_AllScore = new QRadioButton(QStringLiteral("显示全部成绩单"), this);
    RadioButton_AllScore->setObjectName(QStringLiteral("RadioButton_AllScore"));
    SetDesign(RadioButton_AllScore, {790, 80, 170, 20}, labelPx);
    // Both radio buttons have this frame as parent, so Qt keeps them exclusive: choosing one
    // clears the other without a button group.
    RadioButton_AllScore->setChecked(true);
    for (QRadioButton* r : {RadioButton_MaxScore, RadioButton_AllScore}) {
        r->setCursor(Qt::PointingHandCursor);
        r->setFocusPolicy(Qt::NoFocus);
    }

    Rectangle1 = MakePanel(QStringLiteral("Rectangle1"), this, {DetailsRect.x(), 110, DetailsRect.width(), 42});
    Rectangle1->setAttribute(Qt::WA_StyledBackground);
    AddShadow(Rectangle1, QStringLiteral("ShadowEffect1"), 8, 24);
    auto heading = [this](const char* Name, const QString& Text, const QRect& R) {
        QLabel* l = MakeLabel(QLatin1String(Name), Text, Rectangle1, R, 14);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // The heading boxes may be wider than the row labels but share their centres: here 46 + 56/2 =
    // 74, as in the row 56 + 36/2 = 74; the score column is centred on 577 in both. Moving a
    // column means changing it here and in TExamScoreLineFrame.
    Label_Order = heading("Label_Order", QStringLiteral("序号"), {46, 0, 56, 42});
    Label_ExamName = heading("Label_ExamName", QStringLiteral("考试名称"), {92, 0, 341, 42});
    Label_ExamType = heading("Label_ExamType", QStringLiteral("考试类型"), {430, 0, 94, 42});
    Label_Score = heading("Label_Score", QStringLiteral("成绩"), {537, 0, 80, 42});
    Label_Time = heading("Label_Time", QStringLiteral("考试时间"), {620, 0, 189, 42});

    VertScrollBox_Details = MakeScrollBox(QStringLiteral("VertScrollBox_Details"), this, DetailsRect);
    VertScrollBox_Details->setAttribute(Qt::WA_StyledBackground);
    FDetails = ScrollContent(VertScrollBox_Details);

    const TScorePager pager = MakeScorePager(this, {436, 566});
    Rectangle_UnitPageControl = pager.Box;
    Button_PreviousPage = pager.Previous;
    Label_CurrentPage = pager.Current;
    Label_TotalPage = pager.Total;
    Button_NextPage = pager.Next;
    Label_EmptyRange = MakeScoreEmptyNote(this, DetailsRect);

    // This runs last because findChildren sees only the controls that already exist, at any depth,
    // so it reaches the headings inside Rectangle1 too. Rows created later are not covered; they
    // set the family in their own constructor.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QRadioButton*>(w))
            UseFamily(w);
}

TExamScoreQueryFrame::~TExamScoreQueryFrame()
{
    // The rows go while their parent FDetails still exists, as Qt destroys the child widgets only
    // after this body. A deleted row leaves its parent's child list, so it is not freed a second
    // time.
    ClearResult();
}

void TExamScoreQueryFrame::ClearResult()
{
    // Rows are deleted at once rather than through deleteLater, so this must not be called from
    // inside an event handler of one of the rows. Clearing the list afterwards leaves no dangling
    // pointers for the next call.
    for (TExamScoreLineFrame* line : FLines)
        delete line;
    FLines.clear();
}

void TExamScoreQueryFrame::DisplayResult(const QString& Reply)
{
    ClearResult();
    QJsonObject reply;
    ParseJsonObject(Reply, &reply);
    FTotalCount = JsonInt(reply, QStringLiteral("total"));
    Label_TotalPage->setText(QLatin1Char('/') + QString::number(ScorePageCount(FTotalCount, FLineCount)));
    // The page label is written only for an empty result; otherwise it keeps the page already
    // shown there, which the row numbers below depend on.
    if (FTotalCount == 0)
        Label_CurrentPage->setText(QStringLiteral("0"));
    const int page = PageOfLabel(Label_CurrentPage->text());
    // A missing or non-array "items" gives an empty array, so no rows are built and the content
    // height becomes 0.
    const QJsonArray items = reply.value(QStringLiteral("items")).toArray();
    int y = 0;
    for (int row = 0; row < items.size(); ++row) {
        const QJsonObject item = items.at(row).toObject();
        auto* line = new TExamScoreLineFrame(FDetails);
        FLines.push_back(line);
        line->SetCustomHint(FCustomHint);
        SetDesignRect(line, {0, y, TExamScoreLineFrame::LineWidth, TExamScoreLineFrame::LineHeight});
        // Set before the row is first shown, since a Qt style sheet selector on a dynamic property
        // is not evaluated again by itself once the widget is polished. Rows count from 0, so the
        // second, fourth and so on are odd.
        line->setProperty("Odd", row % 2 == 1);
        y += TExamScoreLineFrame::LineHeight;
        // The number is worked out from the page, the lines per page and the row's position; the
        // reply does not supply it.
        const QString number = QString::number(ScoreRowNumber(page, FLineCount, row));
        line->SetOrder(number);
        line->Label_Order->setText(number);
        line->SetExamName(JsonString(item, ExamKey::title));
        line->SetExamType(JsonString(item, ExamKey::examType));
        const QString score = ScoreText(item.value(ExamKey::score).toDouble());
        line->SetScore(score);
        line->Label_Score->setText(score);
        const QString time = JsonString(item, ExamKey::created);
        line->SetTime(time);
        line->Label_Time->setText(time);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        line->show();
    }
    // After the loop y is the height of all rows: ten rows make 400 and fit the 405 high box,
    // eleven make 440 and need scrolling.
    SetScrollContentHeight(VertScrollBox_Details, y);
    // The note follows the total of the whole query, not the number of rows on this page.
    ShowScoreEmptyNote(Label_EmptyRange, FTotalCount);
}

void TExamScoreQueryFrame::SetQueryButtonStatus(QObject* Sender)
{
    QPushButton* const buttons[] = {CornerButton_QuerySpoken, CornerButton_QueryListen, CornerButton_QuerySpokenListen,
                                    CornerButton_QuerySyncTraining};
    // All four are reset before one is marked, so exactly one button carries the Chosen look
    // afterwards, whichever was active before.
    for (QPushButton* b : buttons) {
        b->setDown(false);
        b->setChecked(false);
        SetStyleLookup(b, ExamLook::Released);
    }
    // The sync training button is the default: a Sender that is none of the other three, null
    // included, marks it.
    QPushButton* chosen = CornerButton_QuerySyncTraining;
    for (QPushButton* b : {CornerButton_QuerySpoken, CornerButton_QueryListen, CornerButton_QuerySpokenListen})
        if (Sender == b)
            chosen = b;
    SetStyleLookup(chosen, ExamLook::Chosen);
}

QPushButton* TExamScoreQueryFrame::MarkedQueryButton() const
{
    // The constructor gives all four the Released look, so the result is nullptr until
    // SetQueryButtonStatus has run once.
    for (QPushButton* b : {CornerButton_QuerySpoken, CornerButton_QueryListen, CornerButton_QuerySpokenListen,
                           CornerButton_QuerySyncTraining})
        if (StyleLookup(b) == ExamLook::Chosen)
            return b;
    return nullptr;
}

int TExamScoreQueryFrame::IsOralOfButton(const QObject* Button) const
{
    if (Button == CornerButton_QuerySpoken)
        return IsOralOfKind(ecSpoken);
    if (Button == CornerButton_QueryListen)
        return IsOralOfKind(ecListen);
    if (Button == CornerButton_QuerySpokenListen)
        return IsOralOfKind(ecSpokenListen);
    // Anything but the first three buttons counts as sync training, so a null from
    // MarkedQueryButton can be passed in and gives that kind.
    return IsOralOfKind(ecSyncTraining);
}
