#pragma once
// Small helpers shared by the tests that talk to vocendo-server.

#include <QJsonArray>
#include <QJsonObject>

namespace ServerTestKit
{
inline QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

inline int Err(const QJsonObject& Reply)
{
    return Reply.value("errorCode").toInt(-1);
}

inline QJsonObject Item(const QJsonObject& Reply)
{
    return Reply.value("items").toArray().first().toObject();
}

constexpr qint64 Student1 = 30001, Student2 = 30002, Student3 = 30003, Teacher1 = 20001;
}
