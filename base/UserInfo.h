#pragma once
// The user record: profile and counters from the user-card reply.

#include "CommonInterface.h"

class QJsonObject;

class FUNDORA_EXPORT TUserInfo : public IUserInfo
{
public:
    TUserInfo();
    ~TUserInfo() override;

#define VOCENDO_OVERRIDE_MEMBER(Type, Name, Getter)                    \
    void Set##Name(Type const& Value) override { F##Name = Value; }   \
    Type Getter() const override { return F##Name; }
    VOCENDO_USERINFO_MEMBERS(VOCENDO_OVERRIDE_MEMBER)
#undef VOCENDO_OVERRIDE_MEMBER

private:
#define VOCENDO_FIELD(Type, Name, Getter) Type F##Name{};
    VOCENDO_USERINFO_MEMBERS(VOCENDO_FIELD)
#undef VOCENDO_FIELD
};

// Where a user's avatar is cached: <program folder>/pics/photos/ + the key's file name
// (KeyFileName); only the folder when there is no key or the key is refused.
FUNDORA_EXPORT QString AvatarLocalPath(const QString& AvatarKey);

// Fills the user record from a user-card reply (apiCode 2016): every element of
// "items" in turn, so the last one wins. A class level of 0 (or none) is stored as 2;
// the class name goes into both class-name members; the local avatar path is derived
// from the avatar key.
FUNDORA_EXPORT void FillUserInfo(IUserInfo& Info, const QJsonObject& Reply);
