/*
 * Looks up the honour level for a number of points and counts a user's medals from the stored
 * study results. The level spans come from a list the database object keeps, while the medals are
 * queried at each call. Where the table behind a figure does not exist, the result is empty and no
 * error is raised.
 */
#include "CardFigures.h"

#include "Clock.h"
#include "ServerDatabase.h"

#include <QDate>

THonourLevels::THonourLevels(const TServerDatabase& Db)
{
    // Read once and kept: the levels are seeded by their owner, who tells of any change.
    FSpans = Db.Kept<QList<TSpan>>(QStringLiteral("honour_levels"), [&Db] {
        if (!Db.HasTable(QStringLiteral("honour_levels")))
            return QList<TSpan>();
        return Db.All<TSpan>(QStringLiteral("SELECT min_points, max_points, level, level_name FROM honour_levels"
                                            " WHERE status = 1 ORDER BY order_id, id"),
                             {}, [](const QSqlQuery& Q) {
                                 TSpan S;
                                 S.Min = Q.value(0).toDouble();
                                 S.Max = Q.value(1).toDouble();
                                 S.Level = {Q.value(2).toString(), Q.value(3).toString()};
                                 return S;
                             });
    });
}

// Both ends of a span belong to it, and the first match in order_id order wins: with spans 0 to
// 100 and 100 to 200, 100 points give the first. Points in no span give an empty level.
THonourLevel THonourLevels::Of(double Points) const
{
    for (const TSpan& S : FSpans)
        if (S.Min <= Points && Points <= S.Max)
            return S.Level;
    return {};
}

TMedals MedalsOf(const TServerDatabase& Db, qint64 Uid)
{
    TMedals M;
    if (!Db.HasTable(QStringLiteral("study_results")))
        return M;
    // Going back day - 1 days gives the first of the month: on 18 March that is 1 March, so last
    // month runs from 1 February 00:00:00 up to, but not including, 1 March 00:00:00. Year-first
    // text sorts like the dates, so the query can compare strings.
    const QDate ThisMonth = TClock::Today().addDays(1 - TClock::Today().day());
    const QString From = ThisMonth.addMonths(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString To = ThisMonth.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    // Sentence readings (point case 2) win no medal; their medal column stays empty.
    if (QSqlQuery* Q = Db.Exec(QStringLiteral("SELECT medal, COUNT(*), SUM(CASE WHEN created >= ? AND created < ?"
                                              " THEN 1 ELSE 0 END) FROM study_results"
                                              " WHERE uid = ? AND point_case_type <> 2 GROUP BY medal"),
                               {From, To, Uid}))
        while (Q->next()) {
            // One row per medal: column 1 counts all time, column 2 only last month and is used
            // for gold alone. Other medal texts, the empty one included, are skipped.
            const QString Medal = Q->value(0).toString();
            const int Count = Q->value(1).toInt();
            if (Medal == QStringLiteral("金奖章")) {
                M.Gold = Count;
                M.LastMonthGold = Q->value(2).toInt();
            } else if (Medal == QStringLiteral("银奖章")) {
                M.Silver = Count;
            } else if (Medal == QStringLiteral("铜奖章")) {
                M.Bronze = Count;
            }
        }
    return M;
}
