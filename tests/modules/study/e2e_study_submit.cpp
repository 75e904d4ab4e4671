// The submission in the whole program (the real ModLerna.so against vocendo-server with
// its evaluator and the whole-text fixture; the audio stand-in's microphone plays learner
// recordings). student1 scores with the cloud evaluator.
// The home module hands Study the fixture's homework of the one-sentence lesson: its
// whole-text reading opens by itself; the microphone asks for the homework's best
// (1155); the accepted result, better than before, is shared by itself: its MP3 is in the
// store under goodVoice/<uid>/ and the result is marked shared. Then the demo teacher's
// material from "精选自传": its text, picture and recording come down into Data/, and a
// reading of it is stored as a material result ("S").

#include "JsonText.h"
#include "Rectangle.h"
#include "StudyRoad.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;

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

// Presses the microphone, and again after Ms (from a timer: the recording waits in the
// engine with the event loop running). *Stopped: the second press found it recording.
void Record(TProgramKit& Kit, int Ms, bool* Stopped)
{
    QTimer::singleShot(Ms, [&Kit, Stopped] { *Stopped = Recording(Kit) && Kit.Click(OnPage(Kit, QStringLiteral("Rectangle_Start"))); });
    Kit.Click(OnPage(Kit, QStringLiteral("Rectangle_Start")));
}

TEST(StudySubmitRoad, AHomeworkReadingSharesItselfAndAMaterialComesDown)
{
    TAudioEnvironment audio({Learner("001030155"), Learner("001040100")});
    TProgramKit kit(Options(QStringLiteral(STUDY_PART_SEED), Learner("001030155")));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));

    // The home module's homework list sends the fixture's homework of one lesson.
    kit.ClearFixtureEvents(Home);
    const QJsonObject content{{"assignmentId", 793},
                              {"assignType", "L"},
                              {"assignDetails", QJsonArray{QJsonObject{{"unitId", 19311}, {"lessonId", OneLine}}}}};
    const QJsonObject command{{"apiCode", 10000},
                              {"assignType", "L"},
                              {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
    kit.FixtureJob(Home, QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }));
    kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    ASSERT_TRUE(kit.WaitFor([&kit] { return StudyShown(kit); }));
    // Its book, unit and lesson open, and whole-text reading starts by itself.
    ASSERT_TRUE(kit.WaitFor([&kit] { return OnPage(kit, QStringLiteral("Rectangle_Start")) && PageShown(kit) == QLatin1String("TabItem_Study"); }, 30000))
        << kit.Messages().join('\n').toStdString();
    EXPECT_EQ(kit.Find(QStringLiteral("Text_TabPart"))->property("tag").toInt(), 1);
    QWidget* flow = kit.Find(QStringLiteral("FMyLabel"));
    ASSERT_TRUE(flow);
    QStringList words;
    for (QLabel* w : flow->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->text().trimmed().isEmpty())
            words << w->text().trimmed();
    EXPECT_EQ(words.join(' '), QStringLiteral("Shall we go home?"));

    // The microphone: the homework's best is asked for; the reading is scored and taken.
    const int bestAsked = kit.Received(1155).size();
    bool stopped = false;
    Record(kit, 3000, &stopped);
    ASSERT_TRUE(kit.WaitFor([&kit] { return !Results(kit, Student1, 5, OneLine).isEmpty(); }, 45000))
        << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    EXPECT_TRUE(stopped);
    // Asked at each press (the second, stopping press asks again).
    ASSERT_GE(kit.Received(1155).size(), bestAsked + 1);
    EXPECT_EQ(kit.Received(1155).last().value("assignmentId").toInteger(), 793);
    EXPECT_EQ(kit.Received(1155).last().value("lessonId").toInteger(), OneLine);
    const QJsonObject result = Results(kit, Student1, 5, OneLine).first();
    EXPECT_GT(result.value("score").toDouble(), 30);
    EXPECT_EQ(result.value("achiveType").toString(), QStringLiteral("L"));
    // Better than before (there was no reading): shared by itself.
    ASSERT_TRUE(kit.WaitFor([&] { return !Results(kit, Student1, 5, OneLine).first().value("voiceKey").toString().isEmpty(); }, 20000))
        << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    const QStringList voices = GoodVoices(kit, Student1);
    ASSERT_EQ(voices.size(), 1);
    EXPECT_EQ(Results(kit, Student1, 5, OneLine).first().value("voiceKey").toString(),
              QStringLiteral("goodVoice/%1/").arg(Student1) + voices.first());
    EXPECT_TRUE(voices.first().startsWith(QString::number(result.value("achivementId").toInteger()) + QLatin1Char('_')));
    EXPECT_TRUE(kit.WaitFor([&kit] { return kit.Messages().contains(QStringLiteral("上传成功，可以继续使用")); }));
    EXPECT_TRUE(kit.WaitFor([&kit] { return FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty(); }));
    EXPECT_EQ(GeneralNumberText(result.value("score").toDouble()), TextOf(kit, QStringLiteral("Text_DisplayTotalScore")));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_submit_homework")));

    // Back to the course home, and the teacher's material from "精选自传".
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_DisplayReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Study_LearningReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 10000));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Return")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Home"); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_MaterialsBook")));
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MaterialsTeacher")));
    TBookIconFrame* tile = Tile(kit, "VertScrollBox_MaterialsTeacher", QStringLiteral("Blue Jacket"));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(kit.Click(tile->IconImg()));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study") && OnPage(kit, QStringLiteral("Label_PartContent")); }, 20000));
    ASSERT_TRUE(kit.WaitFor([&kit] {
        // The reading page's own picture comes down with the recording.
        return QFile::exists(kit.Path("Data/material-831.mp3")) && QFile::exists(kit.Path("Data/material-831-page.png"));
    }, 20000)) << FilesIn(kit, QStringLiteral("Data")).join(' ').toStdString();
    EXPECT_TRUE(qobject_cast<QLabel*>(OnPage(kit, QStringLiteral("Label_PartContent")))->text().contains(QStringLiteral("John likes your blue jacket.")));
    EXPECT_TRUE(kit.WaitFor([&kit] {
        return GetFillBitmap(OnPage(kit, QStringLiteral("Rectangle_PartPicture"))).size() == QSize(632, 242);
    })) << "the page's picture at the page's size";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_submit_material")));

    // Reading it: a material result.
    bool materialStopped = false;
    Record(kit, 3600, &materialStopped);
    ASSERT_TRUE(kit.WaitFor([&kit] { return !Results(kit, Student1, 5, Material).isEmpty(); }, 45000))
        << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    EXPECT_TRUE(materialStopped);
    const QJsonObject material = Results(kit, Student1, 5, Material).first();
    EXPECT_EQ(material.value("achiveType").toString(), QStringLiteral("S"));
    EXPECT_GT(material.value("score").toDouble(), 30);
    EXPECT_TRUE(kit.WaitFor([&kit] { return FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty(); }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_submit_material_score")));
}

} // namespace
