// The message centre in the whole program: the real ModPorta.so, ModDomus.so and
// ModNuntia.so against vocendo-server on port 0. The demo teacher publishes two
// announcements to the demo class over a wire client, in the teacher module's form
// (1011). student4 logs in: the home page's count is two more than before, and the
// host's unread circles show it. "消息中心" in the user panel asks the unread ids, marks
// them read (293), the circles go, and the tiles show each message's time and text. With
// 35 messages, scrolling to the bottom fetches page 2. The server keeps the marks: the
// next login reports no unread message.

#include "ProgramKit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Student4 = 30004, Teacher1 = 20001, ClassTwo = 2001;

TProgramKitOptions Options()
{
    TProgramKitOptions O;
    O.Modules = {"ModPorta", "ModDomus", "ModNuntia"};
    return O;
}

// What the server tells student4 over a wire client: the home page's unread count, and
// how many class messages the list holds. A wire login takes over the student's session,
// so it is done only while the program is not logged in as student4.
struct TCounts
{
    int Unread = -1;
    int Listed = -1;
};

TCounts ServerCounts(TProgramKit& Kit)
{
    TWireClient C;
    TCounts Out;
    if (!C.Connect(Kit.Server().Port()) || C.Login("student4", "study123", 1).value("errorCode").toInt() != 0)
        return Out;
    const QJsonObject Home = C.Request({{"apiCode", 2001}, {"uid", Student4}, {"userId", Student4}, {"actionType", 2},
                                        {"pageNum", 1}, {"pageSize", 10}});
    Out.Unread = QJsonDocument::fromJson(Home.value("classmessage").toString().toUtf8()).object().value("total").toInt(-1);
    const QJsonObject List = C.Request({{"apiCode", 2063}, {"uid", Student4}, {"queryType", "list"}, {"pageSize", 1},
                                        {"pageNum", 1}, {"studentId", Student4}});
    Out.Listed = List.value("total").toInt(-1);
    return Out;
}

// The teacher module's announcement, as its page publishes it; the new message's id.
qint64 Publish(TWireClient& Teacher, const QString& Content)
{
    return Teacher
        .Request({{"apiCode", 1011}, {"uid", Teacher1}, {"teacherId", Teacher1}, {"content", Content},
                  {"classess", QJsonArray{QJsonObject{{"classesId", ClassTwo}}}}})
        .value("classMessageId")
        .toInteger();
}

int ReadMarks(TProgramKit& Kit, qint64 Uid)
{
    int Count = -1;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "marks");
        Db.setDatabaseName(Kit.Server().DataDir() + "/vocendo.db");
        if (Db.open()) {
            QSqlQuery Q(Db);
            Q.prepare("SELECT COUNT(*) FROM announcement_reads WHERE uid = ?");
            Q.addBindValue(Uid);
            if (Q.exec() && Q.next())
                Count = Q.value(0).toInt();
        }
        Db.close();
    }
    QSqlDatabase::removeDatabase("marks");
    return Count;
}

// The tiles by name (the module library's classes are its own: found as widgets).
QList<QWidget*> Tiles(TProgramKit& Kit)
{
    QList<QWidget*> Out;
    for (int I = 0;; ++I) {
        QWidget* T = Kit.Find(QStringLiteral("msglist%1").arg(I));
        if (!T)
            return Out;
        Out << T;
    }
}

bool CirclesShow(TProgramKit& Kit, int Count)
{
    QWidget* C1 = Kit.Find("Circle1");
    QWidget* C2 = Kit.Find("Circle2");
    auto* L1 = Kit.Find<QLabel>("CircleLabel1");
    return C1 && C2 && L1 && !C1->isHidden() && !C2->isHidden() && L1->text() == QString::number(Count);
}

bool CirclesHidden(TProgramKit& Kit)
{
    QWidget* C1 = Kit.Find("Circle1");
    QWidget* C2 = Kit.Find("Circle2");
    return C1 && C2 && C1->isHidden() && C2->isHidden();
}

} // namespace

TEST(MsgCenterRoad, OpeningTheCentreClearsTheUnreadAndListsTheMessages)
{
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    const TCounts Before = ServerCounts(Kit);
    ASSERT_GE(Before.Unread, 0);

    // 1. Two announcements to the demo class.
    TWireClient Teacher;
    ASSERT_TRUE(Teacher.Connect(Kit.Server().Port()));
    ASSERT_EQ(Teacher.Login("teacher1", "teach123", 2).value("errorCode").toInt(), 0);
    ASSERT_GT(Publish(Teacher, QStringLiteral("周五口语小测验，请练习第一单元。")), 0);
    const QString Second = QStringLiteral("作业要求：\\r\\n1. 朗读第二课三遍；\\r\\n2. 录音后提交。");
    ASSERT_GT(Publish(Teacher, Second), 0);

    // 2. The home page's count, on the host's circles.
    ASSERT_TRUE(Kit.LogIn("student4", "study123"));
    const int Expected = Before.Unread + 2;
    ASSERT_TRUE(Kit.WaitFor([&] { return CirclesShow(Kit, Expected); }, 10000))
        << "the circles should show " << Expected;

    // 3. The centre: the unread ids, then 293 with all of them; the circles go.
    ASSERT_TRUE(Kit.OpenModule("MsgCenter"));
    ASSERT_TRUE(Kit.WaitFor([&] { return !Tiles(Kit).isEmpty() && Kit.Find("DisableRect")->isHidden(); }, 10000));
    QList<QJsonObject> Queries;
    for (const QJsonObject& Q : Kit.Received(2063))
        if (Q.value("pageSize").toInt() != 1) // not the wire client's count
            Queries << Q;
    ASSERT_EQ(Queries.size(), 3) << "unread, unread again, page 1";
    EXPECT_EQ(Queries.at(0).value("unread").toString(), "read");
    EXPECT_EQ(Queries.at(1).value("unread").toString(), "read");
    EXPECT_EQ(Queries.at(2).value("pageNum").toInt(), 1);
    EXPECT_FALSE(Queries.at(2).contains("unread"));
    const QList<QJsonObject> Marks = Kit.Received(293);
    ASSERT_EQ(Marks.size(), 1);
    EXPECT_EQ(Marks.first().value("ids").toArray().size(), Expected);
    EXPECT_TRUE(CirclesHidden(Kit));
    // The newest message first: its time, a line break, its text with its breaks.
    const QList<QWidget*> Shown = Tiles(Kit);
    ASSERT_EQ(Shown.size(), Before.Listed + 2);
    auto* Label = Shown.first()->findChild<QLabel*>("MsgLabel");
    ASSERT_NE(Label, nullptr);
    const QString Text = Label->text();
    const QStringList Lines = Text.split("\n");
    ASSERT_EQ(Lines.size(), 4) << Text.toStdString();
    EXPECT_EQ(Lines.at(0).size(), QStringLiteral("yyyy-MM-dd HH:mm:ss").size());
    EXPECT_EQ(Lines.mid(1).join("\n"), QString(Second).replace("\\r\\n", "\n"));
    Kit.Screenshot("e2e_msgcenter");
    EXPECT_TRUE(Kit.Messages().isEmpty()) << Kit.Messages().join("; ").toStdString();

    // 4. The server holds the marks.
    EXPECT_GE(ReadMarks(Kit, Student4), Expected);

    // 5. 35 messages: the teacher publishes the rest; the centre opened again lists 30,
    // and scrolling to the bottom fetches page 2.
    const int Rest = 35 - (Before.Listed + 2);
    ASSERT_GE(Rest, 0);
    for (int I = 0; I < Rest; ++I)
        ASSERT_GT(Publish(Teacher, QStringLiteral("第%1条通知。").arg(I + 1)), 0);
    ASSERT_TRUE(Kit.OpenModule("Home"));
    ASSERT_TRUE(Kit.OpenModule("MsgCenter"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Tiles(Kit).size() == 30 && Kit.Find("DisableRect")->isHidden(); }, 10000));
    EXPECT_EQ(Kit.Received(293).last().value("ids").toArray().size(), Rest);
    QScrollArea* List = nullptr;
    for (QScrollArea* A : Kit.Find("TMsgCenterMod")->findChildren<QScrollArea*>("MsgScroll"))
        if (!A->parentWidget()->objectName().startsWith("msglist"))
            List = A;
    ASSERT_NE(List, nullptr);
    List->verticalScrollBar()->setValue(List->verticalScrollBar()->maximum());
    ASSERT_TRUE(Kit.WaitFor([&] { return Tiles(Kit).size() == 35; }, 10000));
    EXPECT_EQ(Kit.Received(2063).last().value("pageNum").toInt(), 2);
    EXPECT_TRUE(CirclesHidden(Kit));

    // The next login reports no unread message.
    EXPECT_EQ(ServerCounts(Kit).Unread, 0);
}
