// Reading and framing server messages.

#include "ServerMessage.h"

#include <QJsonArray>
#include <gtest/gtest.h>

TEST(ServerMessage, ReadsTheFirstObjectAndIgnoresWhatFollows)
{
    // The fourth case holds "$_" inside a string, so a reader that cut the text at the first one
    // would be left with a broken object; apiCode 14 must still come out, and not the 2 that
    // follows. Bare words, an array, an unclosed object and empty text all read as no message.
    const struct
    {
        const char* text;
        bool ok;
        int apiCode;
    } cases[] = {
        {R"({"apiCode":6,"errorCode":0})", true, 6},
        {R"({"apiCode":88888,"errorCode":0}$_)", true, 88888},
        {"  {\"apiCode\":2}\r\n", true, 2},
        {R"({"apiCode":14,"url":"http://h/$_x"}$_{"apiCode":2})", true, 14},
        {"resize", false, 0},
        {"Server Connected", false, 0},
        {R"([1,2])", false, 0},
        {R"({"apiCode":6)", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        QJsonObject o;
        EXPECT_EQ(ReadServerMessage(QString::fromUtf8(c.text), &o), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(o.value(QStringLiteral("apiCode")).toInt(), c.apiCode) << c.text;
        }
    }
}

TEST(ServerMessage, FramesEscapeDollarsSoTheEndIsUnique)
{
    // A backslash right before "$" stays an escaped backslash.
    const QString text = QStringLiteral(R"({"apiCode":41,"content":"price $_5 a\\$b 学"})");
    const QByteArray frame = EncodeServerFrame(text);
    EXPECT_TRUE(frame.endsWith("$_"));
    EXPECT_EQ(frame.count("$_"), 1);
    // The text holds two dollars of its own. A single one left in the frame means that both were
    // escaped and the last belongs to the end mark.
    EXPECT_EQ(frame.count('$'), 1);
    QJsonObject o;
    ASSERT_TRUE(ReadServerMessage(QString::fromUtf8(frame), &o));
    EXPECT_EQ(o.value(QStringLiteral("content")).toString(), QStringLiteral(R"(price $_5 a\$b 学)"));
}

TEST(FrameSplitter, DeliversWholeMessagesWhateverTheChunking)
{
    const QByteArray stream = QByteArray(R"({"a":1}$_{"b":"学生"}$_{"c":3}$_)");
    const QList<QByteArray> expected = {R"({"a":1})", R"({"b":"学生"})", R"({"c":3})"};
    // every split size, from one byte at a time to the whole stream at once,
    // including splits between "$" and "_" and inside a UTF-8 character
    for (int step = 1; step <= stream.size(); ++step) {
        TFrameSplitter s;
        QList<QByteArray> got;
        for (int i = 0; i < stream.size(); i += step) {
            // One chunk may complete several messages (at step 34 all three arrive together), so
            // Next is called until it has no more.
            ASSERT_TRUE(s.Append(stream.mid(i, step)));
            QByteArray f;
            while (s.Next(&f))
                got << f;
        }
        EXPECT_EQ(got, expected) << "step " << step;
        EXPECT_EQ(s.Pending(), 0);
    }
}

TEST(FrameSplitter, KeepsAPartialMessageAndRefusesAnEndlessOne)
{
    TFrameSplitter s(16);
    QByteArray f;
    ASSERT_TRUE(s.Append("{\"a\":1}$_{\"b\""));
    ASSERT_TRUE(s.Next(&f));
    EXPECT_EQ(f, "{\"a\":1}");
    EXPECT_FALSE(s.Next(&f));
    // The four bytes of {"b" stay behind, and the next chunk completes them.
    EXPECT_EQ(s.Pending(), 4);
    ASSERT_TRUE(s.Append(":2}$_"));
    ASSERT_TRUE(s.Next(&f));
    EXPECT_EQ(f, "{\"b\":2}");

    // 17 bytes pass the limit of 16. The append fails and drops what was held, after which the
    // splitter takes new messages again.
    EXPECT_FALSE(s.Append(QByteArray(17, 'x'))); // no end within the limit
    EXPECT_EQ(s.Pending(), 0);
    ASSERT_TRUE(s.Append("{}$_"));
    ASSERT_TRUE(s.Next(&f));
    EXPECT_EQ(f, "{}");
}
