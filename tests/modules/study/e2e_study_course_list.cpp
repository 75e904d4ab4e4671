// The study module's course list in the whole program: a demo student logs in and opens
// Study (the real ModLerna.so, against vocendo-server with the demo school): the server
// receives one course-list request and answers it, the module takes the answer (it never
// asks again) and no failure is shown. Then, with the server not answering the course
// list, Study opened again asks three times, five seconds apart, and tells the student
// "加载课程失败，请检查网络是否正常" about twelve seconds after the first request. The home
// module is the host tests' recording module.

#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Home = QStringLiteral("ModDomus.so");
const QString LoadFailed = QStringLiteral("加载课程失败，请检查网络是否正常");

// Clicks Study in the menu; the home module, asked to let go (10005), agrees (10006);
// true once the study frame shows.
bool OpenStudyFromHome(TProgramKit& Kit)
{
    Kit.ClearFixtureEvents(Home);
    if (!Kit.Click(QStringLiteral("StudyIcon")))
        return false;
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&Kit] {
        QWidget* frame = Kit.Find(QStringLiteral("TStudyMod"));
        return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Study");
    });
}

bool HomeShown(TProgramKit& Kit)
{
    for (const QString& event : Kit.FixtureEvents(Home))
        if (event.startsWith(QStringLiteral("CreateFrame")))
            return true;
    return false;
}

} // namespace

TEST(StudyCourseListRoad, TheCourseListIsAskedOnceAndTakenAndWithoutAnAnswerTheStudentIsTold)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));

    // Study: one request, answered and taken (a module that had not taken it would ask
    // again after 5 s and 10 s), and no failure message within 15 s.
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Received(2003).size() == 1; }));
    const QJsonObject request = kit.Received(2003).first();
    EXPECT_EQ(request.value(QStringLiteral("uid")).toInteger(), 30001);
    EXPECT_EQ(request.value(QStringLiteral("actionType")).toInt(), 2);
    EXPECT_FALSE(kit.WaitFor([&kit] { return kit.Messages().contains(LoadFailed) || kit.Received(2003).size() > 1; },
                             15000));
    EXPECT_EQ(kit.Received(2003).size(), 1);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_course_list")));

    // Home, then Study again with the course list unanswered.
    ASSERT_TRUE(kit.Click(QStringLiteral("HomeIcon")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return HomeShown(kit); }));
    ASSERT_TRUE(kit.SetFault(QStringLiteral("2003:noreply")));
    kit.ClearMessages();
    // The module waits for its answer in a loop of its own, so the road is watched from a
    // timer (timers run inside that loop): when each request reaches the server, and when
    // the student is told.
    const int before = kit.Received(2003).size();
    QElapsedTimer clock;
    QList<qint64> sentAt;
    qint64 shownAt = -1;
    QTimer sampler;
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        for (int n = kit.Received(2003).size() - before; n > sentAt.size();)
            sentAt << clock.elapsed();
        if (shownAt < 0 && kit.Messages().contains(LoadFailed))
            shownAt = clock.elapsed();
    });
    clock.start();
    sampler.start();
    ASSERT_TRUE(OpenStudyFromHome(kit));
    kit.WaitFor([&] { return shownAt >= 0; }, 25000);
    sampler.stop();
    ASSERT_EQ(sentAt.size(), 3) << "three requests";
    EXPECT_NEAR(sentAt[1] - sentAt[0], 5000, 700);
    EXPECT_NEAR(sentAt[2] - sentAt[1], 5000, 700);
    ASSERT_GE(shownAt, 0) << "the student is told";
    EXPECT_NEAR(shownAt - sentAt[0], 12200, 1000);
    EXPECT_EQ(kit.Messages().count(LoadFailed), 1);
    EXPECT_TRUE(kit.ClearFaults());
}
