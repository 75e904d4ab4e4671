/*
 * Builds requests with the code added before the uid, and reads refusals, whose text stays empty
 * when the code is 0, even if the reply carries one.
 */
#include "ServerRequest.h"

#include "JsonValues.h"

TJsonText ServerRequest(int ApiCode, qint64 Uid)
{
    TJsonText json = ServerRequest(ApiCode);
    json.AddInt(ServerKey::Uid, Uid);
    return json;
}

TJsonText ServerRequest(int ApiCode)
{
    TJsonText json;
    json.AddInt(ServerKey::ApiCode, ApiCode);
    return json;
}

TServerRefusal ReadRefusal(const QJsonObject& Reply)
{
    TServerRefusal refusal;
    refusal.Code = JsonInt(Reply, ServerKey::ErrorCode);
    if (refusal.Refused())
        refusal.Text = JsonString(Reply, ServerKey::ErrorText);
    return refusal;
}
