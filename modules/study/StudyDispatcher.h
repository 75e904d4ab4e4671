#pragma once
// The study frame's message dispatcher: every server reply and local command the host
// hands the module arrives here as text. The common steps run for every message: a
// guard (nothing thrown by a handler reaches the host; it is logged as
// "error:Study Getmsg:<message>e:<reason>"), the JSON read (a text that is no JSON
// object is logged and dropped), curMsgCode, and the log line of a reply whose
// "errorCode" is above 0 (its "errorText" alone). Then the row of its "apiCode" runs;
// a code without a row changes nothing more. Each area of the module adds the rows of
// the replies it handles. Main thread only; re-entered while a run waits.

#include "StudyState.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>

// One message as a row gets it.
struct TStudyMessage
{
    int ApiCode = 0;
    QJsonObject Json;
    QString Text; // as it came
};

using TStudyHandler = std::function<void(const TStudyMessage& Message)>;

class TStudyDispatcher
{
public:
    explicit TStudyDispatcher(TStudyState& State) : FState(State) {}

    // The row of one code. A code has one row: a second one is a mistake of the caller,
    // logged, and the first row stays.
    void Add(int ApiCode, TStudyHandler Handler);
    bool Has(int ApiCode) const { return FRows.count(ApiCode) > 0; }

    void GetMsg(const QString& Msg);

private:
    TStudyState& FState;
    std::map<int, TStudyHandler> FRows;
};

// A message as it may be written to the log: the upload form's "fields" (its policy and
// signature), the query strings of addresses (their tokens) and anything named like a
// password or secret are replaced by "***".
QString MaskedForLog(const QString& Msg);
