/*
 * Turns a handful of arguments into finished JSON text, without sending anything or keeping state
 * between calls. Server requests start from ServerRequest with a code and the user's id, then gain
 * their own members; commands for the host start from an empty TJsonText whose first member is
 * "apiCode". Members appear in call order, so moving an Add call changes the text. Going the other
 * way, the last function parses received text and writes it out again under a new name.
 */
#include "HomeMessages.h"

#include "HomeProtocol.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "ServerRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace HomeMessages {

namespace {

// The home page's first pages are of ten rows.
constexpr int HomePageSize = 10;

// A JSON value as compact text for TJsonText::AddRaw.
QString Compact(const QJsonObject& Object)
{
    // toJson yields UTF-8 bytes, so fromUtf8 is what keeps Chinese names and titles intact.
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

} // namespace

QString UserCard(qint64 Uid)
{
    return ServerRequest(HomeCode::QueryUserCard, Uid).AddInt(HomeKey::UserId, Uid).Text();
}

QString HomePage(qint64 Uid, qint64 SchoolUserId)
{
    TJsonText request = ServerRequest(HomeCode::QueryHomePage, Uid);
    request.AddInt(HomeKey::UserId, Uid);
    // With id 0 the member is left out altogether rather than sent as 0.
    if (SchoolUserId != 0)
        request.AddInt(HomeKey::SchoolUserId, SchoolUserId);
    return request.AddInt(HomeKey::ActionType, 2)
        .AddInt(HomeKey::PageNum, 1)
        .AddInt(HomeKey::PageSize, HomePageSize)
        .Text();
}

QString RankPage(qint64 Uid, bool Study, int Page)
{
    return ServerRequest(HomeCode::QueryClassRank, Uid)
        .AddInt(HomeKey::UserId, Uid)
        .AddInt(HomeKey::ClassesId, 0)
        .AddInt(HomeKey::PageSize, HomePageSize)
        .AddInt(HomeKey::PageNum, Page)
        .AddInt(HomeKey::ListType, Study ? 1 : 3)
        .Text();
}

QString DownloadUrl(qint64 Uid, const QString& Key)
{
    return ServerRequest(HomeCode::QueryDownloadUrl, Uid).AddString(HomeKey::Key, Key).Text();
}

QString DetailsPage(qint64 Uid, int UserType, int Kind, int PageNum, int PageSize)
{
    static const char* const Types[] = {"L", "W", "E"};
    const bool old = Kind == 3;
    TJsonText request = ServerRequest(old ? HomeCode::QueryOldAssignments : HomeCode::QueryAssignments, Uid);
    // Kind 3 skips both members. Otherwise the bound keeps the index inside the table: 1 gives
    // "W", -1 gives "L" and 7 gives "E".
    if (!old)
        request.AddString(HomeKey::QueryType, QStringLiteral("list"))
            .AddString(HomeKey::AssignType, QLatin1String(Types[qBound(0, Kind, 2)]));
    request.AddInt(UserType == 1 ? HomeKey::StudentId : HomeKey::TeacherId, Uid);
    return request.AddInt(HomeKey::PageNum, PageNum).AddInt(HomeKey::PageSize, PageSize).Text();
}

QString ServerTime(qint64 Uid)
{
    return ServerRequest(HomeCode::QueryServerTime, Uid).Text();
}

QString UploadToken(qint64 Uid, const QString& Key)
{
    return ServerRequest(HomeCode::QueryUploadToken, Uid).AddString(HomeKey::Key, Key).Text();
}

QString Command(int Code)
{
    return TJsonText().AddInt(QStringLiteral("apiCode"), Code).Text();
}

QString OpenLesson(qint64 LessonId, const QString& LessonName)
{
    return TJsonText()
        .AddInt(QStringLiteral("apiCode"), HomeCode::OpenLesson)
        .AddInt(HomeKey::LessonId, LessonId)
        .AddString(HomeKey::LessonName, LessonName)
        .AddInt(HomeKey::IsUsually, 1)
        .Text();
}

QString OpenCourses()
{
    return TJsonText().AddInt(QStringLiteral("apiCode"), HomeCode::OpenLesson).AddInt(HomeKey::IsUsually, 1).Text();
}

QString OpenAssignment(const QJsonObject& Assignment)
{
    const QString type = JsonString(Assignment, HomeKey::AssignType);
    TJsonText command;
    command.AddInt(QStringLiteral("apiCode"), HomeCode::OpenAssignment).AddString(HomeKey::AssignType, type);
    // Any other type, such as "E", goes out with no "unitId" member at all.
    if (type == QLatin1String("L") || type == QLatin1String("W")) {
        const QJsonArray details = Assignment.value(HomeKey::AssignDetails).toArray();
        // Only the first detail counts; an empty or absent array still writes "unitId", as 0.
        command.AddInt(HomeKey::UnitId, details.isEmpty() ? 0 : JsonInt64(details.first().toObject(), HomeKey::UnitId));
    }
    return command.AddRaw(HomeKey::Content, Compact(Assignment)).Text();
}

std::optional<QString> UnreadCount(const QString& ClassMessageText)
{
    // Text that is not a JSON object parses to an empty one, so no error surfaces here.
    QJsonObject count = QJsonDocument::fromJson(ClassMessageText.toUtf8()).object();
    if (JsonInt(count, HomeKey::Total) <= 0)
        return std::nullopt;
    // insert replaces a "name" already in the object; the other members pass through unchanged.
    count.insert(HomeKey::Name, QStringLiteral("msgcount"));
    return Compact(count);
}

} // namespace HomeMessages
