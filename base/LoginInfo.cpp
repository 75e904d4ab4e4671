/*
 * Copies the fields of a parsed login reply into the login record through the record's setters.
 */
#include "LoginInfo.h"

#include "JsonValues.h"

TLoginInfo::TLoginInfo() = default;
TLoginInfo::~TLoginInfo() = default;

void FillLoginInfo(ILoginInfo& Info, const QJsonObject& Reply, bool Student)
{
    Info.SetServerAddress(JsonString(Reply, QStringLiteral("server")));
    Info.SetServerPort(JsonInt(Reply, QStringLiteral("port")));
    Info.SetUID(JsonInt64(Reply, QStringLiteral("uid")));
    Info.SetVersionNo(JsonString(Reply, QStringLiteral("version")));
    Info.SetVersionType(JsonInt(Reply, QStringLiteral("versionType")));
    Info.SetVersionID(JsonInt(Reply, QStringLiteral("versionId")));
    Info.SetUserName(JsonString(Reply, QStringLiteral("username")));
    Info.SetschoolUserId(JsonInt64(Reply, QStringLiteral("schoolUserId")));
    // The role comes from the caller and is not compared with anything in the reply.
    Info.SetUserType(Student ? 1 : 2);
}
