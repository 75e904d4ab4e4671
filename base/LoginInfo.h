#pragma once
// The login record: who is logged in, where the server is, the version data and the
// main window. A plain holder; the login reply is read into it by FillLoginInfo.

#include "CommonInterface.h"

class QJsonObject;

class FUNDORA_EXPORT TLoginInfo : public ILoginInfo
{
public:
    TLoginInfo();
    ~TLoginInfo() override;

#define VOCENDO_OVERRIDE_MEMBER(Type, Name)                            \
    void Set##Name(Type const& Value) override { F##Name = Value; }   \
    Type Get##Name() const override { return F##Name; }
    VOCENDO_LOGININFO_MEMBERS(VOCENDO_OVERRIDE_MEMBER)
#undef VOCENDO_OVERRIDE_MEMBER

private:
#define VOCENDO_FIELD(Type, Name) Type F##Name{};
    VOCENDO_LOGININFO_MEMBERS(VOCENDO_FIELD)
#undef VOCENDO_FIELD
};

// Stores a successful login reply (apiCode 6) in the login record: server, port, user
// id, version data, user name, school user id, and the role chosen on the login screen
// (1 student, 2 teacher). Absent keys store zero or empty, as the reply means "none".
FUNDORA_EXPORT void FillLoginInfo(ILoginInfo& Info, const QJsonObject& Reply, bool Student);
