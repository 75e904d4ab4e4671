// The JSON text writer: number form, string escapes, compact form of a JSON text.

#include "JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(JsonText, NumbersInGeneralFormWithAtMost15Digits)
{
    struct Case
    {
        double Value;
        const char* Text;
    };
    const Case cases[] = {
        {85.5, "85.5"},
        {90.0, "90"},
        {0.0, "0"},
        {-1.0, "-1"}, // "human marking pending"
        {0.1 + 0.2, "0.3"}, // 17 digits would give 0.30000000000000004
        {72.45, "72.45"},
        {123456789.123456789, "123456789.123457"},
        {100000000000000.0, "100000000000000"},
        {1e15, "1e+15"},
        {0.00001, "1e-05"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    // The user's locale (a decimal comma, group separators) must not show.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases)
        EXPECT_EQ(GeneralNumberText(c.Value), QLatin1String(c.Text)) << c.Text;
    QLocale::setDefault(saved);
}

TEST(JsonText, QuotedStringsEscapeOnlyWhatJsonNeeds)
{
    EXPECT_EQ(JsonQuoted(QStringLiteral("说 \"hi\"\\ \n\r\t\x01")),
              QStringLiteral(R"("说 \"hi\"\u005c \n\r\t\u0001")"));
    EXPECT_EQ(JsonQuoted(QString()), QStringLiteral("\"\""));
}

// The host turns every run of three backslashes in a module's request into one. Text
// from this writer holds no two backslashes in a row, so nothing in it is touched, and
// every value reads back as it was: strings with a backslash before a quote, JSON text
// held in a string, and JSON from Qt's writer added raw.
TEST(JsonText, NoBackslashRunsWhateverTheStringsHold)
{
    const QString awkward[] = {
        QStringLiteral("a\\\"b"),     // a backslash before a quote
        QStringLiteral("ends with \\"), // a backslash last
        QStringLiteral("\\\\\\"),   // three backslashes
        QStringLiteral("C:\\tmp\\n.wav"),
        QStringLiteral("$_ \\u0041 \\\"$"),
    };
    for (const QString& text : awkward) {
        // The same string as JSON text in a string, and once more nested.
        const QString inner = QString::fromUtf8(QJsonDocument(QJsonObject{{"t", text}}).toJson(QJsonDocument::Compact));
        const QString twice = QString::fromUtf8(QJsonDocument(QJsonObject{{"c", inner}}).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(twice.contains(QLatin1String("\\\\\\"))) << "Qt's writer makes the runs this is about";
        TJsonText json;
        json.AddString(QStringLiteral("s"), text)
            .AddString(QStringLiteral("inner"), inner)
            .AddRaw(QStringLiteral("raw"), twice);
        const QString written = json.Text();
        EXPECT_FALSE(written.contains(QLatin1String("\\\\"))) << written.toStdString();
        const QJsonObject back = QJsonDocument::fromJson(written.toUtf8()).object();
        EXPECT_EQ(back.value("s").toString(), text);
        EXPECT_EQ(back.value("inner").toString(), inner);
        EXPECT_EQ(back.value("raw").toObject(), QJsonDocument::fromJson(twice.toUtf8()).object());
    }
}

TEST(JsonText, ObjectKeepsKeyOrderAndExactIntegers)
{
    TJsonText json;
    json.AddInt(QStringLiteral("z"), Q_INT64_C(9007199254740993))
        .AddDouble(QStringLiteral("a"), 85.5)
        .AddString(QStringLiteral("s"), QStringLiteral("a\"b"))
        .AddBool(QStringLiteral("b"), true)
        .AddNull(QStringLiteral("n"))
        .AddRaw(QStringLiteral("r"), QStringLiteral("[1,{\"x\":2}]"));
    EXPECT_EQ(json.Text(),
              QStringLiteral(R"({"z":9007199254740993,"a":85.5,"s":"a\"b","b":true,"n":null,"r":[1,{"x":2}]})"));
    EXPECT_EQ(TJsonText().Text(), QStringLiteral("{}"));
}

TEST(JsonText, CompactFormKeepsStringsAndNumbersAsWritten)
{
    struct Case
    {
        QString In;
        bool Ok;
        QString Out;
    };
    const Case cases[] = {
        {QStringLiteral("{ \"a\" : 1.50,\r\n  \"b\" : [ 1 , 2 ] }"), true, QStringLiteral("{\"a\":1.50,\"b\":[1,2]}")},
        // escapes inside strings stay exactly as they were, blanks inside strings too
        {QStringLiteral(R"({"t":"line\nnext \"q\" \\n end\\", "u":"\u4e2d"})"), true,
         QStringLiteral(R"({"t":"line\nnext \"q\" \\n end\\","u":"\u4e2d"})")},
        // a raw line break inside a string (Qt's reader accepts it) becomes its escape
        {QStringLiteral("{\"t\":\"a\nb\"}"), true, QStringLiteral("{\"t\":\"a\\nb\"}")},
        {QStringLiteral("[ ]"), true, QStringLiteral("[]")},
        {QStringLiteral("中文 {"), false, QString()},
        {QString(), false, QString()},
        {QStringLiteral("123"), false, QString()},
        {QStringLiteral("{\"a\":1} x"), false, QString()},
    };
    for (const Case& c : cases) {
        bool ok = !c.Ok;
        EXPECT_EQ(JsonCompactText(c.In, &ok), c.Out) << c.In.toStdString();
        EXPECT_EQ(ok, c.Ok) << c.In.toStdString();
        if (c.Ok) {
            EXPECT_FALSE(c.Out.contains(QLatin1Char('\n')));
            EXPECT_EQ(QJsonDocument::fromJson(c.Out.toUtf8()), QJsonDocument::fromJson(c.In.toUtf8()));
        }
    }
}
