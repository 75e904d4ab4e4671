/*
 * Routes each incoming message to the one handler registered for its code, and masks messages
 * before they reach the log. GetMsg parses the text, records the code in the shared state, logs a
 * refusal and then runs the row. MaskedForLog serves the failure paths: it walks the parsed JSON
 * when the text can be read and otherwise applies patterns to the raw text.
 */
#include "StudyDispatcher.h"

#include "JsonValues.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <exception>

namespace {

const QString Masked = QStringLiteral("***");

// "pass" counts only as the whole key, so "passage" stays readable, while the other words match
// anywhere in it, as in "uploadToken". Case is ignored except for "fields".
bool SecretKey(const QString& Key)
{
    static const QRegularExpression secret(QStringLiteral("^pass$|password|passwd|pwd|secret|token|signature|policy|credential"),
                                           QRegularExpression::CaseInsensitiveOption);
    return Key == QLatin1String("fields") || secret.match(Key).hasMatch();
}

// An address keeps its place and path; its query (and fragment) goes.
QString MaskedAddresses(QString Text)
{
    // Group 1 runs up to the first ? or #, and the rest up to a blank or quote is replaced: a path
    // ending in a.mp3?x=1#t becomes a.mp3?***.
    static const QRegularExpression query(QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.-]*://[^\s"'?#]*)[?#][^\s"']*)"));
    Text.replace(query, QStringLiteral("\\1?") + Masked);
    return Text;
}

// Declared ahead because objects and values call each other to reach any depth.
QJsonValue MaskedValue(const QJsonValue& Value);

QJsonObject MaskedObject(const QJsonObject& Object)
{
    QJsonObject out;
    // A secret key's value is replaced whole, whatever its type, without looking inside.
    for (auto it = Object.begin(); it != Object.end(); ++it)
        out.insert(it.key(), SecretKey(it.key()) ? QJsonValue(Masked) : MaskedValue(it.value()));
    return out;
}

QJsonValue MaskedValue(const QJsonValue& Value)
{
    if (Value.isObject())
        return MaskedObject(Value.toObject());
    if (Value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : Value.toArray())
            out.append(MaskedValue(item));
        return out;
    }
    if (Value.isString())
        return MaskedAddresses(Value.toString());
    return Value;
}

} // namespace

QString MaskedForLog(const QString& Msg)
{
    QJsonObject json;
    if (ReadServerMessage(Msg, &json))
        return QString::fromUtf8(QJsonDocument(MaskedObject(json)).toJson(QJsonDocument::Compact));
    // Not JSON: mask what looks like the same members in the text.
    QString text = MaskedAddresses(Msg);
    static const QRegularExpression fields(QStringLiteral(R"("fields"\s*:\s*(\{[^{}]*\}|"[^"]*"))"));
    text.replace(fields, QStringLiteral("\"fields\":\"") + Masked + QLatin1Char('"'));
    // The # delimiter is needed because the pattern itself contains )", which would end a plain
    // raw string. Group 1 puts the member's name back, so "pwd":"x" is logged as "pwd":"***".
    static const QRegularExpression secret(
        QStringLiteral(R"#("((pass)|[^"]*(password|passwd|pwd|secret|token|signature|policy|credential)[^"]*)"\s*:\s*"[^"]*")#"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(secret, QStringLiteral("\"\\1\":\"") + Masked + QLatin1Char('"'));
    return text;
}

void TStudyDispatcher::Add(int ApiCode, TStudyHandler Handler)
{
    // Checked before the handler is moved, so the first row stays as it was.
    if (FRows.count(ApiCode)) {
        procSaveLog(QStringLiteral("error:Study dispatcher: a second row for %1 is ignored").arg(ApiCode));
        return;
    }
    FRows.emplace(ApiCode, std::move(Handler));
}

void TStudyDispatcher::GetMsg(const QString& Msg)
{
    try {
        TStudyMessage message;
        message.Text = Msg;
        if (!ReadServerMessage(Msg, &message.Json)) {
            procSaveLog(QStringLiteral("error:Study Getmsg: not a JSON message: ") + MaskedForLog(Msg));
            return;
        }
        message.ApiCode = JsonInt(message.Json, ServerKey::ApiCode);
        // A handler that waits lets further messages in, and each overwrites this; after a wait it
        // holds the code of the latest message.
        FState.curMsgCode = message.ApiCode;
        const TServerRefusal refusal = ReadRefusal(message.Json);
        // A refusal is logged but not stopped here: the row still runs and must cope with an error
        // reply.
        if (refusal.Code > 0)
            procSaveLog(refusal.Text);
        const auto row = FRows.find(message.ApiCode);
        // An empty std::function would throw when called, so such a row is passed over.
        if (row != FRows.end() && row->second)
            row->second(message);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Study Getmsg:") + MaskedForLog(Msg) + QStringLiteral("e:") +
                    QString::fromLocal8Bit(e.what()));
    } catch (...) {
        procSaveLog(QStringLiteral("error:Study Getmsg:") + MaskedForLog(Msg) + QStringLiteral("e:unknown"));
    }
}
