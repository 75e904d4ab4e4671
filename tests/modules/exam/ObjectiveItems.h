/*
 * Builds one self-contained JSON object per call: the caller picks the kind and supplies guid and
 * title, while items, answers and scores are fixed. In each kind the total score is the score per
 * answer times the number of answers, so adding a pair, step or gap means changing origiscore as
 * well.
 */
#pragma once
// Objective items of each kind as a paper's decoder reads them, for tests and benchmarks
// that build papers: a matching item (10002) of three pairs, an ordering item (10003) of
// three steps and a fill-blank item (10004) of two gaps.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

inline QJsonObject ObjectiveItem(int PartType, const QString& Guid, const QString& Title)
{
    switch (PartType) {
    case 10002:
        // Both columns share one list, with numbers as orderId on one side and letters on the
        // other. Answers link them by oid, not orderId: start 11 and end 21 join cat to 猫.
        return {{"partType", 10002}, {"guid", Guid}, {"title", Title}, {"eachorigiscore", 1}, {"origiscore", 3},
                {"origiitem", QJsonArray{QJsonObject{{"orderId", "1"}, {"oid", "11"}, {"content", "cat"}},
                                         QJsonObject{{"orderId", "A"}, {"oid", "21"}, {"content", "猫"}},
                                         QJsonObject{{"orderId", "2"}, {"oid", "12"}, {"content", "dog"}},
                                         QJsonObject{{"orderId", "B"}, {"oid", "22"}, {"content", "狗"}},
                                         QJsonObject{{"orderId", "3"}, {"oid", "13"}, {"content", "pig"}},
                                         QJsonObject{{"orderId", "C"}, {"oid", "23"}, {"content", "猪"}}}},
                {"rightAnswer", QJsonArray{QJsonObject{{"start", "11"}, {"end", "21"}}, QJsonObject{{"start", "12"}, {"end", "22"}},
                                           QJsonObject{{"start", "13"}, {"end", "23"}}}}};
    case 10003:
        // Here origiitem is a real array, whereas RichPaperReply gives its ordering items as a
        // string of JSON.
        return {{"partType", 10003}, {"guid", Guid}, {"title", Title}, {"eachorigiscore", 1}, {"origiscore", 3}, {"sorttype", 2},
                {"origiitem", QJsonArray{QJsonObject{{"orderId", "A."}, {"oid", "31"}, {"content", "get up"}},
                                         QJsonObject{{"orderId", "B."}, {"oid", "32"}, {"content", "eat"}},
                                         QJsonObject{{"orderId", "C."}, {"oid", "33"}, {"content", "sleep"}}}},
                {"rightAnswer", QJsonArray{QJsonObject{{"oid", "31"}, {"orderId", "A."}}, QJsonObject{{"oid", "32"}, {"orderId", "B."}},
                                           QJsonObject{{"oid", "33"}, {"orderId", "C."}}}}};
    // Any other PartType also lands here and yields partType 10004, so a mistyped kind gives a
    // fill-blank item instead of an error.
    default:
        // Each oid is a gap's number counted from 1 and orderId names the word: A puts "have" in
        // the first gap, B "likes" in the second.
        return {{"partType", 10004}, {"guid", Guid}, {"title", Title}, {"isMulti", 0}, {"eachorigiscore", 1}, {"origiscore", 2},
                {"content", "I ___ a cat. It ___ milk."},
                {"origiitem", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", "have"}}, QJsonObject{{"orderId", "B"}, {"content", "likes"}}}},
                {"rightAnswer", QJsonArray{QJsonObject{{"oid", 1}, {"orderId", "A"}}, QJsonObject{{"oid", 2}, {"orderId", "B"}}}}};
    }
}
