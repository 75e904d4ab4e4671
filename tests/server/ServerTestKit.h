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

// The demo school's roster: 八年级(2)班 (teacher1; student1..4, student1 its delegate),
// 八年级(3)班 (teacher2, and teacher1 for English; student5..28, student6 its delegate),
// the study group 英语角 (teacher1; student2, student7, student12), and a second school's
// 七年级(1)班 (teacher3; student29).
constexpr qint64 Student6 = 30006, Student7 = 30007, Student8 = 30008, Student12 = 30012, Student29 = 31001;
constexpr qint64 Teacher2 = 20002, Teacher3 = 20101;
constexpr qint64 ClassTwo = 2001, ClassThree = 2002, EnglishCorner = 2003, OtherSchoolClass = 2101;
}
