// The demo course's pictures in the whole program (the real ModLerna.so against
// vocendo-server with the demo school): every lesson of "Vocendo 英语 八年级上册" comes with
// a picture of its own, drawn at the size the study pages show it (632 x 242), not a
// small icon blown up; the pages with the lesson picture and the figures are saved as
// screenshots to be looked at.

#include "ProgramKit.h"
#include "Rectangle.h"
#include "StudyRoad.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;

const QString EnglishBook = QStringLiteral("Vocendo 英语 八年级上册");
const QSize PagePicture(632, 242);

TProgramKitOptions PictureOptions()
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    return options;
}

QImage Shown(TProgramKit& Kit, const QString& Name)
{
    auto* picture = qobject_cast<TRectangle*>(Visible(Kit, Name));
    return picture ? picture->FillBitmap().toImage() : QImage();
}

// From the study page back to the book page, then lesson Lesson's mode ModeLabel.
bool OpenAnotherLesson(TProgramKit& Kit, int Lesson, const QString& ModeLabel)
{
    if (!Kit.WaitFor([&] { return Visible(Kit, QStringLiteral("Button_Study_LearningReturn")) != nullptr; }) ||
        !Kit.Click(Visible(Kit, QStringLiteral("Button_Study_LearningReturn"))) ||
        !Kit.WaitFor([&Kit] { return PageShown(Kit) == QLatin1String("TabItem_Book"); }))
        return false;
    return OpenLessonOnBookPage(Kit, Lesson, ModeLabel);
}

} // namespace

TEST(StudyPictures, EveryLessonShowsItsOwnPictureAtThePagesSize)
{
    TProgramKit kit(PictureOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));

    // Lesson 1, 单句练习: the lesson's scene over the sentences.
    ASSERT_TRUE(OpenLessonMode(kit, 0, QStringLiteral("Label_Sentence"), EnglishBook)) << LogText(kit).toStdString();
    QImage first;
    ASSERT_TRUE(kit.WaitFor([&] { return !(first = Shown(kit, QStringLiteral("Rectangle_SentencePicture"))).isNull(); }));
    EXPECT_EQ(first.size(), PagePicture) << "drawn at the size the page shows, not stretched";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_pictures_sentence")));

    // 短文朗读 shows the same scene, and the narrator reads beside it.
    ASSERT_TRUE(kit.WaitFor([&] { return Visible(kit, QStringLiteral("Text_TabPart")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("Text_TabPart"))));
    QImage part;
    ASSERT_TRUE(kit.WaitFor([&] { return !(part = Shown(kit, QStringLiteral("Rectangle_PartPicture"))).isNull(); }));
    EXPECT_EQ(part, first);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_pictures_part")));

    // 智能对话: the cast to choose from, each a portrait (to be looked at).
    ASSERT_TRUE(kit.WaitFor([&] { return Visible(kit, QStringLiteral("Text_TabRole")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("Text_TabRole"))));
    ASSERT_TRUE(kit.WaitFor([&] { return Visible(kit, QStringLiteral("Button_RoleSelectTabTitle")) != nullptr; }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_pictures_role")));

    // Lesson 2 has a picture of its own.
    ASSERT_TRUE(OpenAnotherLesson(kit, 1, QStringLiteral("Label_Sentence"))) << PageShown(kit).toStdString();
    QImage second;
    ASSERT_TRUE(kit.WaitFor([&] {
        second = Shown(kit, QStringLiteral("Rectangle_SentencePicture"));
        return !second.isNull() && second != first;
    })) << "lesson 2 shows lesson 1's picture";
    EXPECT_EQ(second.size(), PagePicture);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_pictures_sentence2")));
}
