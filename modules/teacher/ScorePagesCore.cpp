/*
 * Builds the request texts for study statistics and homework scores, with the date rule and the
 * course choice behind them. Days pass through StartText and EndText, so each request covers whole
 * days, and each builder returns the text of one ServerRequest. TScoreCourse turns the same choice
 * into ids through Ids and into readable lines through MemoLines. Nothing here keeps state between
 * calls.
 */
#include "ScorePagesCore.h"

#include "JsonText.h"
#include "ServerRequest.h"
#include "TeacherConst.h"

#include <algorithm>

namespace ScorePages {

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
}

QString StartText(const QDate& Start)
{
    return Start.toString(DateFormat) + QStringLiteral(" 00:00:00");
}

QString EndText(const QDate& End)
{
    return End.toString(DateFormat) + QStringLiteral(" 23:59:59");
}

QString StudyCountRequest(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End)
{
    return ServerRequest(ScoreCode::QueryStudyCount, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddString(TeacherKey::StartTime, StartText(Start))
        .AddString(TeacherKey::EndTime, EndText(End))
        .AddInt(TeacherKey::PageNum, 1)
        .AddInt(TeacherKey::PageSize, TeacherValue::WholeList)
        .Text();
}

QString StudyDetailRequest(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End)
{
    // A start of 31 January with an end of 20 March sends the last day of February, because
    // addMonths falls back to the last valid day of the month.
    return ServerRequest(ScoreCode::QueryStudyDetail, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddString(TeacherKey::StartTime, StartText(Start))
        .AddString(TeacherKey::EndTime, EndText(std::min(End, Start.addMonths(1))))
        .Text();
}

QString CourseScoresRequest(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End, TScoreQuery Query,
                            const QList<qint64>& Ids)
{
    QString Array;
    // The comma goes in front of each object but the first, so two ids give two objects with one
    // comma, and an empty list still sends [].
    for (const qint64 Id : Ids)
        Array += (Array.isEmpty() ? QString() : QStringLiteral(",")) + TJsonText().AddInt(QStringLiteral("id"), Id).Text();
    const char* Type = Query == sqBook ? "book" : Query == sqUnit ? "unit" : "lesson";
    return ServerRequest(TeacherCode::QueryHomeworkScores, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddString(TeacherKey::StartTime, StartText(Start))
        .AddString(TeacherKey::EndTime, EndText(End))
        .AddString(TeacherKey::QueryType, QLatin1String(Type))
        .AddRaw(QStringLiteral("ids"), QLatin1Char('[') + Array + QLatin1Char(']'))
        .AddInt(TeacherKey::PageNum, 1)
        .AddInt(TeacherKey::PageSize, TeacherValue::WholeList)
        .Text();
}

QDate KeptEnd(const QDate& Start, const QDate& End)
{
    return End < Start ? Start : End;
}

QList<qint64> TScoreCourse::Ids() const
{
    if (Query == sqBook)
        return {Book.ID};
    // Repeated ids are sent once, at the place where they first occur: 5, 8, 5 gives 5, 8.
    QList<qint64> Out;
    for (const TBookInfo& T : Ticked)
        if (!Out.contains(T.ID))
            Out << T.ID;
    return Out;
}

QStringList TScoreCourse::MemoLines() const
{
    if (Book.ID <= 0)
        return {};
    QStringList Lines{Book.Name};
    if (Query == sqBook)
        return Lines;
    if (Unit.ID > 0)
        Lines << Unit.Name;
    for (const TBookInfo& T : Ticked)
        Lines << T.Name;
    return Lines;
}

} // namespace ScorePages
