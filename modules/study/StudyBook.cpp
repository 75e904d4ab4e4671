/*
 * Computes what the book page shows and drives the requests that fetch its progress. The homework
 * reply is stored first, then picks the next query by course type and notes the choice in
 * FLessonQueryType; the lesson reply reads that note to ask for word or lesson progress. A
 * progress reply is then written onto the book's units and summed for the header. Paging and row
 * layout are plain arithmetic without shared state.
 */
#include "StudyBook.h"

#include "CommonFunction.h"
#include "EduPackage.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "StudyAssignments.h"
#include "StudyCourseRequests.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyState.h"
#include "StudyWordTree.h"

#include <algorithm>
#include <cmath>

// ---- paging ------------------------------------------------------------------------------

int UnitPageCount(int Units)
{
    // Rounds up in integers: 11 units give (11 + 4) / 5 = 3 pages.
    return Units <= 0 ? 0 : (Units + UnitsPerPage - 1) / UnitsPerPage;
}

int UnitPageOf(int BookIndex)
{
    // Index 4 is still on page 1 and index 5 opens page 2; a negative index, such as a failed
    // search, lands on page 1.
    return std::max(0, BookIndex) / UnitsPerPage + 1;
}

int FirstUnitOfPage(int Page)
{
    return (std::max(1, Page) - 1) * UnitsPerPage;
}

int UnitsOnPage(int Units, int Page)
{
    // With 12 units page 3 shows 12 - 10 = 2; page 4 would come to -3 and is clamped to 0.
    return std::clamp(Units - FirstUnitOfPage(Page), 0, UnitsPerPage);
}

// ---- progress ----------------------------------------------------------------------------

int RoundHalfEven(double Value)
{
    // The percent of a count is computed as a quotient: 1 of 8 is 12.5 exactly, but a
    // value a hair off a half (from a sum, say) still counts as that half.
    const double nearest = std::round(Value * 1e9) / 1e9;
    const double floor = std::floor(nearest);
    const double fraction = nearest - floor;
    if (fraction < 0.5)
        return static_cast<int>(floor);
    if (fraction > 0.5)
        return static_cast<int>(floor) + 1;
    // Flooring goes downwards for negatives too, so -2.5 has the whole part -3, which is odd, and
    // becomes -2.
    const auto whole = static_cast<long long>(floor);
    return static_cast<int>(whole % 2 == 0 ? whole : whole + 1);
}

int UnitPercent(double Complete, double Count)
{
    // The zero test keeps the division from producing infinity or NaN, which could not be
    // converted to an integer.
    return Count == 0 ? 0 : RoundHalfEven(Complete * 100.0 / Count);
}

void DisplayProgressBar(TeduPack_Book* Book, qint64 UnitId, int Percent, double AvgScore)
{
    if (!Book)
        return;
    for (const auto& unit : Book->Pack_Units())
        if (unit->lessonId() == UnitId) {
            unit->SetFinishPercent(static_cast<float>(Percent));
            unit->SetAverageScore(static_cast<float>(AvgScore));
            return;
        }
}

TBookProgress ApplyUnitProgress(TeduPack_Book* Book, const QJsonObject& Reply, bool WordBook)
{
    const QLatin1String countKey = WordBook ? StudyKey::WordsCount : StudyKey::LessonCount;
    double percents = 0;
    double averages = 0;
    for (const QJsonValue& value : StudyList(Reply, ServerKey::Items)) {
        const QJsonObject item = value.toObject();
        const double count = JsonDouble(item, countKey);
        // Skipped before the unit is touched, so the unit keeps the progress it had.
        if (count == 0)
            continue;
        const int percent = UnitPercent(JsonDouble(item, StudyKey::CompleteCount), count);
        const double average = JsonDouble(item, StudyKey::AvgScore);
        DisplayProgressBar(Book, JsonInt64(item, StudyKey::UnitId), percent, average);
        percents += percent;
        averages += average;
    }
    TBookProgress progress;
    const int units = Book ? static_cast<int>(Book->Pack_Units().size()) : 0;
    if (units > 0) {
        // Divides by the units of the book, not by the items received: items of 50 and 100 percent
        // in a book of four units give 150 / 400, so 37.5, and the bar shows 37.
        progress.Finish = percents / (units * 100.0) * 100.0;
        progress.Average = averages / units;
    }
    // The small addend guards the floor against floating-point loss: 29 / 100.0 * 100.0 comes out
    // just below 29 and would otherwise show as 28.
    progress.Bar = static_cast<int>(std::floor(progress.Finish + 1e-9));
    progress.FinishText = QStringLiteral("完成度") + QString::number(progress.Bar) + QStringLiteral("%");
    progress.AverageText =
        QStringLiteral("平均成绩 : ") + GeneralNumberText(PrecisionChange(progress.Average)) + QStringLiteral("分");
    return progress;
}

QString UnitFinishText(double Percent)
{
    return QStringLiteral("完成度") + QString::number(RoundHalfEven(Percent)) + QStringLiteral("%");
}

QString UnitAverageText(double Average)
{
    return QStringLiteral("平均成绩 : ") + GeneralNumberText(PrecisionChange(Average)) + QStringLiteral(" 分");
}

// ---- lesson rows -------------------------------------------------------------------------

QList<TLessonRowPlace> LessonRowLayout(const QList<int>& TitleHeights)
{
    QList<TLessonRowPlace> rows;
    for (const int title : TitleHeights) {
        TLessonRowPlace row;
        // Each row builds on the real height of the one before: titles of 10, 40 and 10 give Y
        // values of 8, 50 and 110.
        row.Y = rows.isEmpty() ? LessonRowTop : rows.last().Y + rows.last().Height + LessonRowGap;
        if (title > LessonRowHeight) {
            row.Height = title;
            row.Radius = title / 2.0;
        }
        rows.append(row);
    }
    return rows;
}

QString LessonRowText(int Index, const QString& LessonName)
{
    return QStringLiteral("Lesson ") + QString::number(Index + 1) + QStringLiteral(" : ") + LessonName;
}

// ---- the replies -------------------------------------------------------------------------

void TStudyBookRows::AssignmentStateArrived(const TStudyMessage& Message)
{
    // Decoded before the open-book test, so the homework lists are replaced even when no book is
    // open.
    DecodeAssignDetails(Message.Json, FState.AssignDetails, FState.NoFinishWordList);
    // The homework of a book that is no longer open asks for nothing more.
    if (!FState.curSelectBook)
        return;
    const TStudyTileInfo& book = *FState.curSelectBook;
    if (book.courseType == QLatin1String("W")) {
        // Set before the query goes out, because LessonListArrived chooses its follow-up from this
        // value.
        FState.FLessonQueryType = QStringLiteral("unit");
        FRequests.QueryLesson(QStringLiteral("list"), book.LessonID);
    } else {
        FState.FLessonQueryType = QStringLiteral("book");
        FRequests.QueryLesson(QStringLiteral("single"), book.LessonID);
    }
}

void TStudyBookRows::LessonListArrived(const TStudyMessage&)
{
    if (!FState.curSelectBook)
        return;
    const TStudyTileInfo& book = *FState.curSelectBook;
    // A "unit" query leads to word progress whatever the book's type; a "book" query goes on only
    // for type "U", and other types end the chain here.
    if (FState.FLessonQueryType == QLatin1String("unit"))
        CallStrProc(FPorts.SendMsg, QueryWordFinishRequest(FPorts.Uid(), book.LessonID));
    else if (FState.FLessonQueryType == QLatin1String("book") && book.courseType == QLatin1String("U"))
        FRequests.QueryFinishLesson(book.LessonID);
}
