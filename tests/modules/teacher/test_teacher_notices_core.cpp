// The announcement and material pages without widgets: what their requests carry on the
// wire, the replies read into records, and the announcement history's paging over the
// server's pages of thirty.

#include "NoticeCore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject Parse(const QString& Text)
{
    QJsonParseError E;
    const QJsonDocument D = QJsonDocument::fromJson(Text.toUtf8(), &E);
    EXPECT_EQ(E.error, QJsonParseError::NoError) << Text.toStdString();
    return D.object();
}

QJsonArray Ids(const char* Key, std::initializer_list<qint64> Values)
{
    QJsonArray A;
    for (const qint64 V : Values)
        A.append(QJsonObject{{QLatin1String(Key), V}});
    return A;
}

QList<TAnnounceInfo> Announces(int First, int Count)
{
    QList<TAnnounceInfo> L;
    for (int i = First; i < First + Count; ++i)
        L.append({QStringLiteral("公告%1").arg(i), QStringLiteral("2026-12-01 08:00:00"), 9000 + i});
    return L;
}

} // namespace

TEST(TeacherNoticesCore, RequestsCarryTheTextsAsTheServerStoresThem)
{
    // Line breaks go as the four characters \r\n, blanks at the ends go, double quotes
    // become single ones; the day runs from its first to its last second.
    const QJsonObject P = Parse(PublishAnnounceRequest(20001, "  明天 \"口语\" 测试\n请准时  ", {2001, 2003}, QDate(2026, 12, 17)));
    EXPECT_EQ(P.value("apiCode").toInt(), 1011);
    EXPECT_EQ(P.value("uid").toInteger(), 20001);
    EXPECT_EQ(P.value("teacherId").toInteger(), 20001);
    EXPECT_EQ(P.value("content").toString(), "明天 '口语' 测试\\r\\n请准时");
    EXPECT_EQ(P.value("startTime").toString(), "2026-12-17 00:00:00");
    EXPECT_EQ(P.value("endTime").toString(), "2026-12-17 23:59:59");
    EXPECT_EQ(P.value("classess").toArray(), Ids("classesId", {2001, 2003}));

    EXPECT_EQ(Parse(DeleteAnnounceRequest(20001, {9001, 9002})).value("classMessages").toArray(), Ids("id", {9001, 9002}));
    const QJsonObject L = Parse(ClassMessagesRequest(20001, 3, 30));
    EXPECT_EQ(L.value("apiCode").toInt(), 2063);
    EXPECT_EQ(L.value("queryType").toString(), "list");
    EXPECT_EQ(L.value("pageNum").toInt(), 3);
    EXPECT_EQ(L.value("pageSize").toInt(), 30);

    const QJsonObject T = Parse(UploadTokenRequest(20001, "material/20001/0CC175B9C0F1B6A831C399E269772661.mp3"));
    EXPECT_EQ(T.value("apiCode").toInt(), 11);
    EXPECT_EQ(T.value("key").toString(), "material/20001/0CC175B9C0F1B6A831C399E269772661.mp3");

    // A backslash the teacher typed reaches the server as one backslash.
    const QJsonObject S = Parse(SaveMaterialRequest(20001, " \"Spring\" \\ walk ", "Line one.\nLine \"two\".",
                                                    "material/20001/AB.mp3", {2001}));
    EXPECT_EQ(S.value("apiCode").toInt(), 1021);
    EXPECT_EQ(S.value("title").toString(), "'Spring' \\ walk");
    EXPECT_EQ(S.value("content").toString(), "Line one.\\r\\nLine 'two'.");
    EXPECT_EQ(S.value("picture").toString(), "");
    EXPECT_TRUE(S.value("picture").isString());
    EXPECT_EQ(S.value("origiVoice").toString(), "material/20001/AB.mp3");
    EXPECT_EQ(S.value("isNetMate").toInt(-1), 0);
    EXPECT_EQ(S.value("classess").toArray(), Ids("classesId", {2001}));

    const QJsonObject O = Parse(OwnMaterialsRequest(20001));
    EXPECT_EQ(O.value("apiCode").toInt(), 2021);
    EXPECT_EQ(O.value("queryType").toString(), "list");
    EXPECT_EQ(O.value("queryString").toString(), "T");
    EXPECT_EQ(O.value("pageNum").toInt(), 1);
    EXPECT_EQ(O.value("pageSize").toInt(), 9999);
    EXPECT_EQ(Parse(RemoveMaterialRequest(20001, {7, 8})).value("materials").toArray(), Ids("id", {7, 8}));
}

TEST(TeacherNoticesCore, RepliesAreReadInReplyOrderWithIdsSentAsText)
{
    const QJsonObject A{{"total", 2},
                        {"items", QJsonArray{QJsonObject{{"content", "a\\r\\nb"}, {"created", "2026-12-17 08:00:00"},
                                                         {"classMessageId", "5000000001"}},
                                             QJsonObject{{"content", "c"}, {"classMessageId", 3}}}}};
    const QList<TAnnounceInfo> L = ReadAnnounceInfos(A);
    ASSERT_EQ(L.size(), 2);
    EXPECT_EQ(L.at(0).Content, "a\\r\\nb");
    EXPECT_EQ(L.at(0).CreateTime, "2026-12-17 08:00:00");
    EXPECT_EQ(L.at(0).MsgID, 5000000001);
    EXPECT_EQ(L.at(1).MsgID, 3);
    EXPECT_EQ(L.at(1).CreateTime, "");

    const QList<TSelfMaterialInfo> M = ReadSelfMaterials(QJsonObject{
        {"items", QJsonArray{QJsonObject{{"title", "Spring"}, {"created", "2026-12-17 09:00:00"}, {"content", "x"},
                                         {"materialId", 41}}}}});
    ASSERT_EQ(M.size(), 1);
    EXPECT_EQ(M.at(0).Title, "Spring");
    EXPECT_EQ(M.at(0).Created, "2026-12-17 09:00:00");
    EXPECT_EQ(M.at(0).MaterialID, 41);
    EXPECT_TRUE(ReadSelfMaterials(QJsonObject{{"errorCode", 0}}).isEmpty());
}

TEST(TeacherNoticesCore, HistoryPagesFourCardsFromWhatIsLoaded)
{
    struct TCase
    {
        int Total;
        QList<int> Cards; // per page, from page 1
        QStringList Labels;
    };
    const TCase Cases[] = {
        {9, {4, 4, 1}, {"1/3", "2/3", "3/3"}},
        {5, {4, 1}, {"1/2", "2/2"}},
        {4, {4}, {"1/1"}},
        {0, {0}, {"0/0"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Total);
        TAnnounceHistory H;
        H.Restart(30);
        H.Append(Announces(0, C.Total), C.Total);
        for (int Page = 0; Page < C.Cards.size(); ++Page) {
            EXPECT_EQ(H.Shown(), Page + 1);
            EXPECT_EQ(H.Cards().size(), C.Cards.at(Page));
            EXPECT_EQ(H.Label(), C.Labels.at(Page));
            EXPECT_EQ(H.HasPrevious(), Page > 0);
            EXPECT_EQ(H.HasNext(), Page + 1 < C.Cards.size());
            if (H.HasNext()) {
                EXPECT_FALSE(H.Next()) << "everything is loaded";
            }
        }
    }
    // The last card of five is the fifth record, top left of page 2.
    TAnnounceHistory H;
    H.Restart(30);
    H.Append(Announces(0, 5), 5);
    H.Next();
    ASSERT_EQ(H.Cards().size(), 1);
    EXPECT_EQ(H.Cards().at(0).Index, 4);
    EXPECT_EQ(H.Cards().at(0).Info->MsgID, 9004);
}

TEST(TeacherNoticesCore, PagingForwardAsksTheNextServerPageUntilAllAreLoaded)
{
    TAnnounceHistory H;
    H.Restart(30);
    H.Append(Announces(0, 30), 100);
    EXPECT_EQ(H.Label(), "1/25");
    // Each step while records are missing asks the next page of thirty.
    QList<int> Asked;
    for (int Step = 0; Step < 24; ++Step) {
        if (H.Next()) {
            Asked << H.PageCount();
            const int First = int(H.Loaded().size());
            H.Append(Announces(First, std::min(30, 100 - First)), 100);
        }
        ASSERT_EQ(H.Cards().size(), 4) << "page " << H.Shown();
    }
    EXPECT_EQ(Asked, (QList<int>{2, 3, 4}));
    EXPECT_EQ(H.Loaded().size(), 100);
    EXPECT_EQ(H.Shown(), 25);
    EXPECT_FALSE(H.HasNext());
    EXPECT_EQ(H.Cards().at(3).Info->MsgID, 9099);
    // A later page's reply does not move the page on show; going back never asks.
    for (int Step = 0; Step < 24; ++Step)
        H.Previous();
    EXPECT_EQ(H.Shown(), 1);
    H.Previous();
    EXPECT_EQ(H.Shown(), 1);
    EXPECT_EQ(H.PageCount(), 4);
    // A refused later page takes its step back; a refused first page changes nothing.
    TAnnounceHistory Refused;
    Refused.Restart(30);
    Refused.Append(Announces(0, 30), 40);
    EXPECT_TRUE(Refused.Next());
    EXPECT_EQ(Refused.Shown(), 2);
    EXPECT_EQ(Refused.PageCount(), 2);
    EXPECT_TRUE(Refused.FetchFailed());
    EXPECT_EQ(Refused.Shown(), 1);
    EXPECT_EQ(Refused.PageCount(), 1);
    EXPECT_EQ(Refused.Cards().size(), 4);
    EXPECT_FALSE(Refused.FetchFailed());
    EXPECT_EQ(Refused.Shown(), 1);
    EXPECT_TRUE(Refused.Next()) << "asked again";
    EXPECT_EQ(Refused.PageCount(), 2);
    // A total that runs ahead of what came draws only the records there are.
    TAnnounceHistory Short;
    Short.Restart(30);
    Short.Append(Announces(0, 2), 7);
    EXPECT_EQ(Short.Cards().size(), 2);
    EXPECT_TRUE(Short.HasNext());
    // Restarting forgets everything.
    H.Restart(30);
    EXPECT_TRUE(H.Loaded().isEmpty());
    EXPECT_EQ(H.PageCount(), 1);
    EXPECT_EQ(H.Label(), "0/0");
}
