// A result the server does not answer, in the whole program (the whole-text fixture's
// one-sentence lesson, read by student1 with the cloud evaluator).
// With the fault 41:noreply once: after 8 s the question "上传成绩失败，是否重新上传？",
// yes, the result is sent again and stored once. With 41:noreply always and no: the
// .stypt and the .mp3 stay in Fail/Study/; the .stypt, read with base's reader and sent
// over a wire client as that student, is taken by the server (the one it stored).

#include "CustomClass_Vxk.h"
#include "JsonText.h"
#include "StudyRoad.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;

const QString Question = QStringLiteral("上传成绩失败，是否重新上传？");

QWidget* OnPage(TProgramKit& Kit, const QString& Name)
{
    QWidget* page = Kit.Find(QStringLiteral("StudyPartFrame"));
    return page ? page->findChild<QWidget*>(Name) : nullptr;
}

bool Recording(TProgramKit& Kit)
{
    auto* label = qobject_cast<QLabel*>(OnPage(Kit, QStringLiteral("Label_Start")));
    return label && label->text() == QStringLiteral("点击话筒 , 停止录音");
}

void Record(TProgramKit& Kit, int Ms, bool* Stopped)
{
    QTimer::singleShot(Ms, [&Kit, Stopped] { *Stopped = Recording(Kit) && Kit.Click(OnPage(Kit, QStringLiteral("Rectangle_Start"))); });
    Kit.Click(OnPage(Kit, QStringLiteral("Rectangle_Start")));
}

TEST(StudySubmitRetryRoad, AnUnansweredResultIsAskedAboutSentAgainOrKept)
{
    TAudioEnvironment audio({Learner("001030155")});
    TProgramKit kit(Options(QStringLiteral(STUDY_PART_SEED), Learner("001030155")));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(OpenLessonMode(kit, 1, QStringLiteral("Label_Part"))) << kit.Messages().join('\n').toStdString();
    ASSERT_TRUE(kit.WaitFor([&kit] { return OnPage(kit, QStringLiteral("Rectangle_Start")) != nullptr; }));

    // No answer once: the question after 8 s, yes, sent again, stored once.
    ASSERT_TRUE(kit.SetFault(QStringLiteral("41:noreply:0:1")));
    kit.FakeMessages()->Answer = [](const QString&) { return mrYes; };
    bool stopped = false;
    Record(kit, 2800, &stopped);
    ASSERT_TRUE(kit.WaitFor([&] { return kit.Received(41).size() == 2; }, 45000))
        << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(kit.FakeMessages()->Asked.count(Question), 1);
    EXPECT_EQ(kit.Received(41).first(), kit.Received(41).last()) << "the same result again";
    ASSERT_TRUE(kit.WaitFor([&kit] { return FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty(); }, 20000))
        << FilesIn(kit, QStringLiteral("Fail/Study")).join(' ').toStdString();
    EXPECT_EQ(Results(kit, Student1, 5, OneLine).size(), 1) << "stored once";
    // (The lesson is homework: the taken result may share itself; let that end.)
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_DisplayScore"); }));
    Pump(1500);

    // No answer at all, and no: the files stay.
    ASSERT_TRUE(kit.ClearFaults());
    ASSERT_TRUE(kit.SetFault(QStringLiteral("41:noreply:0:0")));
    kit.FakeMessages()->Answer = [](const QString& Text) { return Text == Question ? mrCancel : mrYes; };
    kit.FakeMessages()->Asked.clear();
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_DisplayReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }));
    const int before = kit.Received(41).size();
    bool stoppedAgain = false;
    Record(kit, 2800, &stoppedAgain);
    ASSERT_TRUE(kit.WaitFor([&] { return kit.FakeMessages()->Asked.count(Question) == 1; }, 45000))
        << LogText(kit).toStdString();
    Pump(500);
    EXPECT_EQ(kit.Received(41).size(), before + 1) << "not sent again";
    const QStringList kept = FilesIn(kit, QStringLiteral("Fail/Study"));
    ASSERT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
    EXPECT_TRUE(kept.first().endsWith(QStringLiteral("-193112.mp3")));
    EXPECT_TRUE(kept.last().endsWith(QStringLiteral("-193112.stypt")));
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("30001-")));

    // The kept record, read with base's reader and sent as that student: taken.
    TeduPartScore record;
    ASSERT_TRUE(record.ReadUTF8File(kit.Path(QStringLiteral("Fail/Study/") + kept.last())));
    EXPECT_EQ(record.GetpointCaseType(), 5);
    EXPECT_EQ(record.GetobjectId(), OneLine);
    EXPECT_GT(record.Getscore(), 30);
    ASSERT_TRUE(kit.ClearFaults());
    TWireClient login, wire;
    ASSERT_TRUE(login.Connect(kit.Server().Port()));
    ASSERT_EQ(login.Login(QStringLiteral("student1"), QStringLiteral("study123"), 1).value("errorCode").toInt(-1), 0);
    ASSERT_TRUE(wire.Connect(kit.Server().Port2()));
    const QJsonObject reply = wire.Request(QJsonDocument::fromJson(record.AsString().toUtf8()).object());
    EXPECT_EQ(reply.value("errorCode").toInt(-1), 0) << QJsonDocument(reply).toJson().toStdString();
    // The unanswered result was stored when it came (a reading equal to the first one is
    // that one): the re-send from the file is the stored result, not a new one.
    const QList<QJsonObject> stored = Results(kit, Student1, 5, OneLine);
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_LE(stored.size(), 2);
    EXPECT_EQ(reply.value("achivementId").toInteger(), stored.last().value("achivementId").toInteger());
    EXPECT_DOUBLE_EQ(stored.last().value("score").toDouble(), record.Getscore());
}

} // namespace
