#pragma once
// What a user's card shows that follows from stored rows, reckoned one way for every
// request that shows it (the user card, the classmate cards, a class's ranking): the
// honour level of the points, by the levels of honour_levels, and the medals, by the
// study results that won them. The pages that count medals in a week or a month count
// the same rows, so a card never disagrees with a ranking or with the database.

#include <QList>
#include <QString>

class TServerDatabase;

struct THonourLevel
{
    QString Level; // the level's picture name ("lv2" for png/center/lv2.png)
    QString Name;  // "口语上等兵"
};

// The honour levels, read once and kept by the database (their owner tells it when they change).
class THonourLevels
{
public:
    explicit THonourLevels(const TServerDatabase& Db);
    // The first level (in order) whose span holds the points; empty when none does (or
    // the server holds no levels).
    THonourLevel Of(double Points) const;

private:
    struct TSpan
    {
        double Min = 0, Max = 0;
        THonourLevel Level;
    };
    QList<TSpan> FSpans;
};

// A user's medals: the study results of each medal, and the gold ones of last month.
struct TMedals
{
    int Gold = 0, Silver = 0, Bronze = 0;
    int LastMonthGold = 0;
};
TMedals MedalsOf(const TServerDatabase& Db, qint64 Uid);
