/*
 * Turns two dates, a best-or-all choice and a page number into the text of a score query, and the
 * JSON reply into rows of display text. A reply must pass TStudyScoreQuery::Take before
 * ReadStudyScorePage reads it. The paging functions keep no state: the current page comes in as
 * the text of the page label.
 */
#include "StudyScoreReport.h"

#include "CommonFunction.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "ServerRequest.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyState.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace {

namespace Key {
inline constexpr QLatin1String StudentId("studentId");
inline constexpr QLatin1String StartTime("startTime");
inline constexpr QLatin1String EndTime("endTime");
inline constexpr QLatin1String PointCaseType("pointCaseType");
inline constexpr QLatin1String IsMax("isMax");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String Total("total");
inline constexpr QLatin1String BookName("bookName");
inline constexpr QLatin1String UnitName("unitName");
inline constexpr QLatin1String LessonName("lessonName");
inline constexpr QLatin1String Score("score");
inline constexpr QLatin1String LastTime("lastTime");
} // namespace Key

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

// Swaps the dates when they come in reverse: the 9th and then the 3rd of a month give the 3rd to
// the 9th. The same date twice gives that whole day.
TStudyScoreRange StudyScoreRange(const QDate& First, const QDate& Second)
{
    const QDate from = First <= Second ? First : Second;
    const QDate to = First <= Second ? Second : First;
    return {from.toString(DateFormat) + QStringLiteral(" 00:00:00"), to.toString(DateFormat) + QStringLiteral(" 23:59:59")};
}

QString StudyQueryScoreRequest(qint64 Uid, const TStudyScoreRange& Range, bool BestOnly, int PageSize, int PageNum)
{
    return ServerRequest(StudyScoreCode::QueryStudyScore, Uid)
        .AddInt(Key::StudentId, Uid)
        .AddString(Key::StartTime, Range.Start)
        .AddString(Key::EndTime, Range.End)
        .AddInt(Key::PointCaseType, 0)
        .AddInt(Key::IsMax, BestOnly ? 1 : 0)
        .AddInt(Key::PageSize, PageSize)
        .AddInt(Key::PageNum, PageNum)
        .Text();
}

int StudyScorePageOf(const QString& Label)
{
    // "0" is a number and stays 0, while a page count label such as "/3" is none and gives 1.
    bool ok = false;
    const int page = Label.trimmed().toInt(&ok);
    return ok ? page : 1;
}

int StudyScorePageCount(qint64 Total, int LineCount)
{
    if (Total <= 0 || LineCount <= 0)
        return 0;
    // Adding LineCount - 1 rounds up: 21 results at 10 a page give 30 / 10 = 3, 20 give 29 / 10 =
    // 2. The check above also keeps a LineCount of 0 from dividing.
    return int((Total + LineCount - 1) / LineCount);
}

int StudyScorePreviousPage(const QString& Label)
{
    const int page = StudyScorePageOf(Label) - 1;
    return page < 1 ? 0 : page;
}

int StudyScoreNextPage(const QString& Label, qint64 Total, int LineCount)
{
    // With 21 results at 10 a page, "2" leads to 3 and "3" to 0. The "0" of an empty report gives
    // page 1, past its 0 pages, so 0 too.
    const int page = StudyScorePageOf(Label) + 1;
    return page > StudyScorePageCount(Total, LineCount) ? 0 : page;
}

QString StudyScoreKindText(int PointCaseType)
{
    switch (PointCaseType) {
    case 3:
        return QStringLiteral("单词");
    case 5:
        return QStringLiteral("朗读");
    case 6:
        return QStringLiteral("强化");
    case 7:
        return QStringLiteral("复诵");
    case 8:
        return QStringLiteral("扮演");
    default:
        return QString();
    }
}

// CurrentPageLabel must already name the page that was asked for, because no page number is read
// from the reply. A label left at "0" would number the first of ten rows -9.
TStudyScorePage ReadStudyScorePage(const QJsonObject& Reply, const QString& CurrentPageLabel, int LineCount)
{
    TStudyScorePage page;
    page.Total = Reply.value(Key::Total).toVariant().toLongLong();
    page.TotalPageText = QStringLiteral("/") + QString::number(StudyScorePageCount(page.Total, LineCount));
    page.CurrentPageText = page.Total == 0 ? QStringLiteral("0") : CurrentPageLabel;
    const int current = StudyScorePageOf(page.CurrentPageText);
    const QJsonArray items = StudyList(Reply, QLatin1String("items"));
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject e = items[i].toObject();
        TStudyScoreRow row;
        // Page 3 at 10 lines starts at (3 - 1) * 10 + 0 + 1 = 21. The product is taken in qint64
        // so a large page number can't overflow an int.
        row.Order = QString::number(qint64(current - 1) * LineCount + i + 1);
        row.BookName = e.value(Key::BookName).toString();
        // A word unit's result names no lesson: the unit alone, without a trailing blank.
        row.LessonName = QStringList{e.value(Key::UnitName).toString(), e.value(Key::LessonName).toString()}
                             .filter(QRegularExpression(QStringLiteral("\\S")))
                             .join(QLatin1Char(' '));
        row.Score = GeneralNumberText(PrecisionChange(e.value(Key::Score).toVariant().toDouble()));
        row.Time = e.value(Key::LastTime).toString();
        row.Kind = StudyScoreKindText(e.value(Key::PointCaseType).toVariant().toInt());
        page.Rows.append(row);
    }
    return page;
}

void TStudyScoreQuery::Query(const TStudyScoreRange& Range, bool BestOnly, int PageNum, int PageSize)
{
    FWait = FState.Awaited.Await(StudyScoreCode::StudyScore);
    // The request takes PageSize before PageNum, the reverse of Query's own order; both are int,
    // so a swap would compile unnoticed.
    FWait.Send(FPorts.SendMsg, StudyQueryScoreRequest(FPorts.Uid(), Range, BestOnly, PageSize, PageNum));
}

bool TStudyScoreQuery::Take(const QJsonObject& Reply)
{
    return FState.Awaited.Take(StudyScoreCode::StudyScore, Reply);
}
