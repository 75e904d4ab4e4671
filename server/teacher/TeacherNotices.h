#pragma once
// What a teacher publishes to classes, on vocendo-server:
//   1011 PublishAnnounce: a class message to classes and groups the caller teaches;
//   1013 DeleteAnnounce: the caller's own messages;
//   2063 QueryClassMessages "list": a teacher's own messages, or a student's messages
//        of its classes, newest first, paged with "total" (the "unread" form is the
//        message centre's);
//   1021 SaveSelfMaterial: a reading text with the caller's own uploaded MP3
//        ("material/<uid>/...", at most 5 MiB) for classes the caller teaches;
//   1023 RemoveSelfMaterial: the caller's own materials;
//   and the teacher's "list" form of 2021, which the study server's handler hands here.
// The tables are the home server's (announcements) and the study server's (materials).
// Every statement is bound; every id a request names is checked against the session's user.

#include <QJsonObject>

#include <memory>

class TRequestRouter;
class TServerContext;
struct TCaller;

class TTeacherNotices
{
public:
    explicit TTeacherNotices(TServerContext& Context);
    ~TTeacherNotices();

    QJsonObject PublishAnnounce(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject DeleteAnnounce(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject QueryClassMessages(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject SaveSelfMaterial(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject RemoveSelfMaterial(const TCaller& Caller, const QJsonObject& Request);
    // 2021 "list" with "queryString" "T": the caller's own materials, newest first.
    QJsonObject QueryOwnMaterials(const TCaller& Caller, const QJsonObject& Request) const;

private:
    struct TData;
    std::unique_ptr<TData> d;
};

void RegisterTeacherNotices(TRequestRouter& Router, TServerContext& Context);
