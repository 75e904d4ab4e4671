#pragma once
// Requests to the server and the standard form of its refusals. A request is one JSON
// object that begins with its code ("apiCode") and, from a module, the user's id
// ("uid", 64-bit, written exact); a reply that refuses carries a non-zero "errorCode"
// and the reason in "errorText"; lists come in "items".

#include "JsonText.h"

#include <QLatin1String>

class QJsonObject;

// The envelope's keys, for writing and for reading replies.
namespace ServerKey {
inline constexpr QLatin1String ApiCode("apiCode");
inline constexpr QLatin1String Uid("uid");
inline constexpr QLatin1String ErrorCode("errorCode");
inline constexpr QLatin1String ErrorText("errorText");
inline constexpr QLatin1String Items("items");
} // namespace ServerKey

// A request with its code and the user's id; members follow in the order added:
//   SendMsg(ServerRequest(301, Uid).AddString(KeyCellphone, Phone).Text());
// The text is written by TJsonText, so it passes the host's backslash rewrite intact.
FUNDORA_EXPORT TJsonText ServerRequest(int ApiCode, qint64 Uid);
// A request without "uid": the login, sent before there is a user.
FUNDORA_EXPORT TJsonText ServerRequest(int ApiCode);

// What a reply says about refusing.
struct TServerRefusal
{
    int Code = 0; // "errorCode": 0 when the reply accepts
    QString Text; // "errorText"

    bool Refused() const { return Code != 0; }
    // As the modules show a refusal: "<code> Error;<errorText>".
    QString DisplayText() const { return QString::number(Code) + QLatin1String(" Error;") + Text; }
};

// The refusal of a reply; a missing "errorCode" (or one of 0) accepts, a code sent as
// text is read as its number.
FUNDORA_EXPORT TServerRefusal ReadRefusal(const QJsonObject& Reply);
