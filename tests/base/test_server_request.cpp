// Requests built from code, uid and members, and the standard refusal of a reply.

#include "ServerMessage.h"
#include "ServerRequest.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(ServerRequest, BeginsWithCodeAndExactUidThenTheMembersInOrder)
{
    // Above 2^32 (cut to 32 bits it would be 1) and above 2^53 (a double would round it).
    for (const qint64 uid : {Q_INT64_C(4294967297), Q_INT64_C(9007199254740993)}) {
        const QString text = ServerRequest(301, uid)
                                 .AddString(QStringLiteral("cellphone"), QStringLiteral("138\"0\\1"))
                                 .AddInt(QStringLiteral("userType"), 1)
                                 .Text();
        EXPECT_EQ(text, QStringLiteral(R"({"apiCode":301,"uid":%1,"cellphone":"138\"0\u005c1","userType":1})")
                            .arg(uid));
        QJsonObject read;
        ASSERT_TRUE(ReadServerMessage(text, &read));
        // Read as an integer on purpose: through a double, 9007199254740993 would come back as
        // 9007199254740992.
        EXPECT_EQ(read.value(ServerKey::Uid).toInteger(), uid);
    }
    // Without a uid the member is left out altogether, not written as 0.
    EXPECT_EQ(ServerRequest(5).AddString(QStringLiteral("username"), QStringLiteral("a")).Text(),
              QStringLiteral(R"({"apiCode":5,"username":"a"})"));
}

TEST(ServerRequest, RefusalIsANonZeroErrorCodeWithItsText)
{
    // A null Shown means that the display text is not checked for that reply.
    struct TCase
    {
        const char* Reply;
        int Code;
        const char* Text;
        const char* Shown;
    };
    // Only the code decides. A missing code counts as 0, a text beside code 0 is dropped, a code
    // sent as the string "7" still counts as 7, and a negative one refuses too. Without a text the
    // display still ends in its semicolon.
    const TCase cases[] = {
        {R"({"apiCode":6,"errorCode":0,"errorText":"ignored"})", 0, "", nullptr},
        {R"({"apiCode":6})", 0, "", nullptr},
        {R"({"apiCode":6,"errorCode":510,"errorText":"首次登录需要修改密码"})", 510, "首次登录需要修改密码",
         "510 Error;首次登录需要修改密码"},
        {R"({"apiCode":302,"errorCode":"7","errorText":"no phone"})", 7, "no phone", "7 Error;no phone"},
        {R"({"apiCode":302,"errorCode":-1})", -1, "", "-1 Error;"},
    };
    for (const TCase& c : cases) {
        const TServerRefusal refusal = ReadRefusal(QJsonDocument::fromJson(c.Reply).object());
        EXPECT_EQ(refusal.Refused(), c.Code != 0) << c.Reply;
        EXPECT_EQ(refusal.Code, c.Code) << c.Reply;
        EXPECT_EQ(refusal.Text, QString::fromUtf8(c.Text)) << c.Reply;
        if (c.Shown)
            EXPECT_EQ(refusal.DisplayText(), QString::fromUtf8(c.Shown)) << c.Reply;
    }
}
