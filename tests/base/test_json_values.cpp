// Reading members of server JSON.

#include "JsonValues.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Runs small JSON texts through the value readers and compares each result with the expected value
// or the fallback. Obj parses a text into the object that the number, text and boolean readers
// take. UploadFormFields is given the reply as raw text instead, because a QJsonObject sorts its
// members by name and the order of the form fields would be lost.
QJsonObject Obj(const char* json)
{
    // Text that does not parse gives an empty object here, so a typo in a case would look like a
    // missing member.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(JsonValues, Numbers)
{
    struct Case
    {
        const char* json;
        qint64 asInt64;
        int asInt;
        double asDouble;
    };
    // The number 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so the
    // qint64 column proves that the value did not pass through a double. Fractions are cut, not
    // rounded: 87.9 gives 87.
    const Case cases[] = {
        {R"({"v":12})", 12, 12, 12},
        {R"({"v":"34"})", 34, 34, 34},
        {R"({"v":" 56 "})", 56, 56, 56},
        {R"({"v":9007199254740993})", Q_INT64_C(9007199254740993), -1, 9007199254740992.0},
        {R"({"v":"9007199254740993"})", Q_INT64_C(9007199254740993), -1, 9007199254740993.0},
        {R"({"v":4000000000})", Q_INT64_C(4000000000), -1, 4000000000.0}, // out of int range: default
        {R"({"v":87.9})", 87, 87, 87.9},
        {R"({"v":"12.5"})", 12, 12, 12.5},
        {R"({"v":true})", 1, 1, 1},
        {R"({"v":"abc"})", -1, -1, -1},
        {R"({"v":null})", -1, -1, -1},
        {R"({"v":[1]})", -1, -1, -1},
        {R"({"w":1})", -1, -1, -1},
    };
    for (const Case& c : cases) {
        const QJsonObject o = Obj(c.json);
        // The fallback -1 appears in no input, so a result of -1 means that the reader gave up.
        EXPECT_EQ(JsonInt64(o, QStringLiteral("v"), -1), c.asInt64) << c.json;
        EXPECT_EQ(JsonInt(o, QStringLiteral("v"), -1), c.asInt) << c.json;
        EXPECT_DOUBLE_EQ(JsonDouble(o, QStringLiteral("v"), -1), c.asDouble) << c.json;
    }
}

TEST(JsonValues, TextsAndBooleans)
{
    EXPECT_EQ(JsonString(Obj(R"({"v":"学生"})"), QStringLiteral("v")), QStringLiteral("学生"));
    // A number read as text keeps all 16 digits, which a detour through a double would change.
    EXPECT_EQ(JsonString(Obj(R"({"v":9007199254740993})"), QStringLiteral("v")), QStringLiteral("9007199254740993"));
    EXPECT_EQ(JsonString(Obj(R"({"v":72.5})"), QStringLiteral("v")), QStringLiteral("72.5"));
    EXPECT_EQ(JsonString(Obj(R"({})"), QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(JsonBool(Obj(R"({"v":"true"})"), QStringLiteral("v")));
    EXPECT_TRUE(JsonBool(Obj(R"({"v":1})"), QStringLiteral("v")));
    // The fallback is true here, so false can only come from the text "0". The next check is the
    // reverse: "maybe" is neither value, so the fallback is returned.
    EXPECT_FALSE(JsonBool(Obj(R"({"v":"0"})"), QStringLiteral("v"), true));
    EXPECT_TRUE(JsonBool(Obj(R"({"v":"maybe"})"), QStringLiteral("v"), true));
}

TEST(JsonValues, UploadFormFieldsKeepTheRepliesOrder)
{
    using TFields = QList<QPair<QString, QString>>;
    // Values are expected as plain text: the number 1700000000 becomes its digits, and the escaped
    // quote in the signature becomes a bare one.
    const TFields signedForm{{"key", "goodVoice/5000000123/r.mp3"}, {"policy", "eyJ9"}, {"expires", "1700000000"},
                             {"Signature", "s\"1"}, {"acl", "private"}};
    const struct
    {
        const char* Name;
        QString Reply;
        TFields Fields;
    } cases[] = {
        {"an object, not in name order",
         R"({"apiCode":12,"errorCode":0,"fields":{"key":"goodVoice/5000000123/r.mp3","policy":"eyJ9",)"
         R"("expires":1700000000,"Signature":"s\"1","acl":"private"},"uploadurl":"http://h/u"})",
         signedForm},
        {"the JSON text of one, with blanks",
         R"({ "fields" : "{ \"key\" : \"goodVoice/5000000123/r.mp3\", \"policy\":\"eyJ9\", )"
         R"(\"expires\": 1700000000, \"Signature\":\"s\\\"1\",\"acl\":\"private\" }" })",
         signedForm},
        {"values of every kind, a nested brace inside a text",
         R"({"fields":{"z":{"b":[1,"}"]},"y":true,"x":null,"w":-0.5,"v":"a}b","u":[]}})",
         {{"z", R"({"b":[1,"}"]})"}, {"y", "true"}, {"x", "null"}, {"w", "-0.5"}, {"v", "a}b"}, {"u", "[]"}}},
        {"a name given twice keeps its first place and last value", R"({"fields":{"a":"1","b":"2","a":"3"}})",
         {{"a", "3"}, {"b", "2"}}},
        {"no fields", R"({"apiCode":12,"uploadurl":"http://h/u"})", {}},
        {"fields not an object", R"({"fields":"not json"})", {}},
        {"a reply that is no JSON", R"({"fields":{"a":"1")", {}},
    };
    // List equality compares position by position, so a right set of fields in the wrong order
    // fails too.
    for (const auto& c : cases)
        EXPECT_EQ(UploadFormFields(c.Reply), c.Fields) << c.Name;
}
