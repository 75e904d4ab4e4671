// The study module's course home and book page in the whole program (the real ModLerna.so
// against vocendo-server with the demo school and the study fixture's book; the host
// tests' recording module as home; every question answered yes):
// - a student's course home: the text books with their pictures fetched into pics/book/
//   (one book has none and shows the default), the word book under its filter; the
//   six-unit book: its package asked for, downloaded with the transfer form into Data/ and
//   opened; the book page with the completion and average of the seeded history, five
//   units a page, the homework flags of unit 1 and the reminder, the mode popup of a
//   lesson; home and in again without a question;
// - the word book: wide unit bars with the homework's word count, its progress, the
//   word-study popup;
// - the recommended goods: one not owned is added and shows in My courses after the
//   overlay closes; asked again it says it is there;
// - a homework of one lesson sent by the home module: the host switches to Study, and
//   the book, its unit and the lesson open by themselves;
// - the demo teacher opens the same book: no homework flags, no reminder.
// Every screen is saved under the build's screens folder.

#include "BookIcon.h"
#include "CommonFunction.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "Rectangle.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

const QString Home = QStringLiteral("ModDomus.so");
const QString EnglishBook = QStringLiteral("Vocendo 英语 八年级上册");
const QString WordBook = QStringLiteral("Vocendo 单词 八年级");

TProgramKitOptions StudyOptions()
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    options.ServerArguments = {QStringLiteral("--seed-extra"), QStringLiteral(STUDY_FIXTURE_SEED)};
    return options;
}

bool HomeShown(TProgramKit& Kit)
{
    for (const QString& event : Kit.FixtureEvents(Home))
        if (event.startsWith(QStringLiteral("CreateFrame")))
            return true;
    return false;
}

bool StudyShown(TProgramKit& Kit)
{
    QWidget* frame = Kit.Find(QStringLiteral("TStudyMod"));
    return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Study");
}

// Clicks Study in the menu; the home module, asked to let go (10005), agrees (10006).
bool OpenStudyFromHome(TProgramKit& Kit)
{
    Kit.ClearFixtureEvents(Home);
    if (!Kit.Click(QStringLiteral("StudyIcon")))
        return false;
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&Kit] { return StudyShown(Kit); });
}

QString PageShown(TProgramKit& Kit)
{
    auto* tabs = Kit.Find<QStackedWidget>(QStringLiteral("TabControl_Home"));
    return tabs && tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
}

// The tiles of a tile box, in their lists' order.
QList<TBookIconFrame*> TilesIn(TProgramKit& Kit, const char* Box)
{
    auto* box = Kit.Find<QScrollArea>(QLatin1String(Box));
    return box ? box->widget()->findChildren<TBookIconFrame*>(QString(), Qt::FindDirectChildrenOnly)
               : QList<TBookIconFrame*>();
}

TBookIconFrame* TileNamed(TProgramKit& Kit, const char* Box, const QString& Name)
{
    for (TBookIconFrame* tile : TilesIn(Kit, Box))
        if (tile->lessonName() == Name || tile->GoodsName() == Name)
            return tile;
    return nullptr;
}

// A tile opens on a press and release on its picture.
bool ClickTile(TProgramKit& Kit, TBookIconFrame* Tile)
{
    return Tile && Kit.Click(Tile->IconImg());
}

QString TextOf(TProgramKit& Kit, const QString& Name)
{
    auto* label = Kit.Find<QLabel>(Name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(Name);
}

// The unit panels of the page shown, in their places.
QList<QWidget*> UnitPanels(TProgramKit& Kit)
{
    QList<QWidget*> panels;
    for (int k = 0;; ++k) {
        QWidget* panel = Kit.Find(QStringLiteral("LessonDisplays%1").arg(k));
        if (!panel)
            return panels;
        panels << panel;
    }
}

QStringList UnitButtons(TProgramKit& Kit)
{
    QStringList texts;
    for (QWidget* panel : UnitPanels(Kit))
        texts << panel->findChild<QPushButton*>(QStringLiteral("CornerButton_Unit"))->text();
    return texts;
}

template <class T = QWidget>
T* Part(QWidget* Panel, const QString& Name)
{
    return Panel ? Panel->findChild<T*>(Name) : nullptr;
}

bool Shown(QWidget* Control)
{
    return Control && Control->isVisible();
}

// Whether a control of this name shows on the book page (a unit's lesson box, its rows
// and popups belong to the unit column, not to the unit's panel).
bool ShownOnBookPage(TProgramKit& Kit, const QString& Name)
{
    QWidget* page = Kit.Find(QStringLiteral("TabItem_Book"));
    if (!page)
        return false;
    for (QWidget* control : page->findChildren<QWidget*>(Name))
        if (control->isVisible())
            return true;
    return false;
}

// Presses a unit's button and waits for its lesson rows.
bool OpenUnit(TProgramKit& Kit, int Pos)
{
    const QList<QWidget*> panels = UnitPanels(Kit);
    if (Pos >= panels.size())
        return false;
    if (!Kit.Click(Part(panels[Pos], QStringLiteral("CornerButton_Unit"))))
        return false;
    return Kit.WaitFor([&Kit] { return ShownOnBookPage(Kit, QStringLiteral("TextLesson0")); }, 3000);
}

// The requests of these codes the server received since Before of them.
int CountSince(TProgramKit& Kit, int Code, int Before)
{
    return Kit.Received(Code).size() - Before;
}

} // namespace

TEST(StudyBookRoad, AStudentsHomeBookPageWordBookAndRecommendedGoods)
{
    TProgramKit kit(StudyOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));

    // ---- My courses: the text books, every picture fetched but the one without ----
    ASSERT_TRUE(kit.WaitFor([&kit] { return TileNamed(kit, "VertScrollBox_MyBookText", EnglishBook) != nullptr; }));
    const QList<TBookIconFrame*> texts = TilesIn(kit, "VertScrollBox_MyBookText");
    ASSERT_GE(texts.size(), 3);
    const QDir pictures(kit.Path(QStringLiteral("pics/book")));
    int withKey = 0, defaults = 0;
    for (TBookIconFrame* tile : texts) {
        if (tile->LocalIcon() == QLatin1String("default")) {
            ++defaults;
            continue;
        }
        ++withKey;
        EXPECT_TRUE(kit.WaitFor([tile] { return QFileInfo::exists(tile->LocalIcon()); }))
            << tile->lessonName().toStdString() << " " << tile->LocalIcon().toStdString();
        EXPECT_EQ(QFileInfo(tile->LocalIcon()).absolutePath(), pictures.absolutePath());
    }
    EXPECT_EQ(defaults, 1) << "one book has no picture of its own";
    EXPECT_GE(withKey, 2);
    for (TBookIconFrame* tile : texts)
        EXPECT_TRUE(kit.WaitFor([tile] { return !tile->IconImg()->Picture().isNull(); }))
            << tile->lessonName().toStdString();
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_home")));

    // The word filter shows the word book.
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookWord")));
    EXPECT_TRUE(kit.Find(QStringLiteral("VertScrollBox_MyBookWord"))->isVisible());
    EXPECT_FALSE(kit.Find(QStringLiteral("VertScrollBox_MyBookText"))->isVisible());
    ASSERT_NE(TileNamed(kit, "VertScrollBox_MyBookWord", WordBook), nullptr);
    EXPECT_TRUE(kit.WaitFor(
        [&kit] { return !TileNamed(kit, "VertScrollBox_MyBookWord", WordBook)->IconImg()->Picture().isNull(); }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_home_words")));
    // The other sections: the frequently used books and the teacher's materials, each
    // with its pictures.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_UsuallyBook")));
    EXPECT_TRUE(kit.Find(QStringLiteral("VertScrollBox_Usually"))->isVisible());
    for (TBookIconFrame* tile : TilesIn(kit, "VertScrollBox_Usually"))
        EXPECT_TRUE(kit.WaitFor([tile] { return !tile->IconImg()->Picture().isNull(); }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_home_usually")));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_MaterialsBook")));
    EXPECT_TRUE(kit.Find(QStringLiteral("VertScrollBox_MaterialsTeacher"))->isVisible());
    const QList<TBookIconFrame*> materials = TilesIn(kit, "VertScrollBox_MaterialsTeacher");
    EXPECT_EQ(materials.size(), 2);
    for (TBookIconFrame* tile : materials)
        EXPECT_TRUE(kit.WaitFor([tile] { return !tile->IconImg()->Picture().isNull(); }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_home_materials")));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_MyBook")));
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookText")));

    // ---- the six-unit book: asked for, downloaded, opened ----
    kit.FakeMessages()->Asked.clear();
    const int pictureAddresses = kit.Received(13).size();
    ASSERT_TRUE(ClickTile(kit, TileNamed(kit, "VertScrollBox_MyBookText", EnglishBook)));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 15000))
        << kit.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kit.FakeMessages()->Asked,
              QStringList{QStringLiteral("'") + EnglishBook + QStringLiteral("'\r\n的资源包不存在,是否下载？")});
    EXPECT_TRUE(QFileInfo::exists(kit.Path(QStringLiteral("Data/vocendo-english-8a.7z"))));
    EXPECT_EQ(CountSince(kit, 13, pictureAddresses), 1) << "the package's address";
    ASSERT_TRUE(kit.WaitFor([&kit] { return UnitPanels(kit).size() == 5; }));
    EXPECT_EQ(UnitButtons(kit), (QStringList{"No.1", "No.2", "No.3", "No.4", "No.5"}));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_CurrentUnitPage")), QStringLiteral("1"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_TotalUnitPage")), QStringLiteral("/2"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_Description")), EnglishBook);
    // student1 read seven of the twelve lessons (41 % ... of the book) with an average.
    const QString rate = TextOf(kit, QStringLiteral("Label_FullBookFinishRate"));
    const QString average = TextOf(kit, QStringLiteral("Label_FullBookAverageScore"));
    EXPECT_TRUE(rate.startsWith(QStringLiteral("完成度"))) << rate.toStdString();
    EXPECT_NE(rate, QStringLiteral("完成度0%")) << "the seeded history counts";
    EXPECT_TRUE(average.startsWith(QStringLiteral("平均成绩"))) << average.toStdString();
    EXPECT_GT(kit.Find<QProgressBar>(QStringLiteral("ProgressBar_FullBookFinishRate"))->value(), 0);
    // Unit 1 holds the demo homework: its count (lesson 1 read in the homework's time,
    // lesson 2 only before it), and the reminder for a student.
    QWidget* first = UnitPanels(kit).first();
    EXPECT_TRUE(Shown(Part(first, QStringLiteral("Rectangle_WordFinishInfo"))));
    EXPECT_EQ(Part<QLabel>(first, QStringLiteral("Label_WordFinishCount"))->text(), QStringLiteral("1"));
    EXPECT_EQ(Part<QLabel>(first, QStringLiteral("Label_WordTotalCount"))->text(), QStringLiteral("/2"));
    EXPECT_TRUE(kit.WaitFor([&kit] { return Shown(kit.Find(QStringLiteral("Rectangle_Remind"))); }));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_Remind")), QStringLiteral("您有作业未完成 , 请尽快完成哦"));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_page")));

    // The next page holds unit 6 alone.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_UnitNexPage")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return UnitButtons(kit) == QStringList{QStringLiteral("No.6")}; }));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_CurrentUnitPage")), QStringLiteral("2"));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_page2")));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_UnitPreviousPage")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return UnitButtons(kit).size() == 5; }));

    // Unit 1: lesson 1 read within the homework's days, lesson 2 not.
    ASSERT_TRUE(OpenUnit(kit, 0)) << kit.Messages().join(QLatin1Char('\n')).toStdString();
    auto* lesson1 = kit.Find<QLabel>(QStringLiteral("TextLesson0"));
    auto* lesson2 = kit.Find<QLabel>(QStringLiteral("TextLesson1"));
    ASSERT_TRUE(lesson1 && lesson2);
    EXPECT_TRUE(lesson1->text().startsWith(QStringLiteral("Lesson 1 : "))) << lesson1->text().toStdString();
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_LessonFinishFlag0")), QStringLiteral("已完成"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_LessonFinishFlag1")), QStringLiteral("未完成"));
    EXPECT_TRUE(Shown(kit.Find(QStringLiteral("Rectangle_Remind"))));
    ASSERT_TRUE(kit.Click(lesson2));
    EXPECT_TRUE(kit.WaitFor([&kit] { return ShownOnBookPage(kit, QStringLiteral("Rectangle_StudyMode")); }, 3000));
    for (const char* mode : {"Label_Sentence", "Label_Part", "Label_Repeat", "Label_Role"})
        EXPECT_TRUE(ShownOnBookPage(kit, QLatin1String(mode))) << mode;
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_unit")));

    // Home and in again: the package is current, no question, nothing downloaded.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Return")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Home"); }));
    kit.FakeMessages()->Asked.clear();
    const int addresses = kit.Received(13).size();
    ASSERT_TRUE(ClickTile(kit, TileNamed(kit, "VertScrollBox_MyBookText", EnglishBook)));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 15000));
    ASSERT_TRUE(kit.WaitFor([&kit] { return UnitPanels(kit).size() == 5; }));
    EXPECT_TRUE(kit.FakeMessages()->Asked.isEmpty()) << kit.FakeMessages()->Asked.join('|').toStdString();
    EXPECT_EQ(kit.Received(13).size(), addresses);
    const QList<int> codes = kit.ReceivedCodes();
    for (const int code : {2003, 13, 2101, 1145, 2029, 2129})
        EXPECT_TRUE(codes.contains(code)) << code;

    // ---- the word book ----
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Return")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Home"); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookWord")));
    const int wordProgress = kit.Received(2127).size();
    ASSERT_TRUE(ClickTile(kit, TileNamed(kit, "VertScrollBox_MyBookWord", WordBook)));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 15000));
    ASSERT_TRUE(kit.WaitFor([&kit] { return UnitPanels(kit).size() == 4; }));
    EXPECT_TRUE(QFileInfo::exists(kit.Path(QStringLiteral("Data/vocendo-word-book-8.7z"))));
    EXPECT_EQ(CountSince(kit, 2127, wordProgress), 1);
    EXPECT_EQ(kit.Received(1145).last().value(QStringLiteral("assignType")).toString(), QStringLiteral("W"));
    QWidget* wordUnit = UnitPanels(kit).first();
    EXPECT_GT(Part(wordUnit, QStringLiteral("Rectangle_Back"))->width(), kit.Find(QStringLiteral("VertScrollBox_Unit"))->width() * 9 / 10)
        << "a word unit's bar spans the page";
    // Unit 1 of the word book is the demo's word homework: five of its eight words done.
    EXPECT_TRUE(Shown(Part(wordUnit, QStringLiteral("Rectangle_WordFinishInfo"))));
    EXPECT_EQ(Part<QLabel>(wordUnit, QStringLiteral("Label_WordFinishCount"))->text(), QStringLiteral("5"));
    EXPECT_EQ(Part<QLabel>(wordUnit, QStringLiteral("Label_WordTotalCount"))->text(), QStringLiteral("/8"));
    EXPECT_FALSE(Shown(kit.Find(QStringLiteral("Rectangle_Remind")))) << "no reminder on a word book";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_words")));
    ASSERT_TRUE(kit.Click(Part(wordUnit, QStringLiteral("CornerButton_Unit"))));
    EXPECT_TRUE(kit.WaitFor([&kit] { return ShownOnBookPage(kit, QStringLiteral("Rectangle_WordStudyMode")); }, 3000));
    EXPECT_TRUE(ShownOnBookPage(kit, QStringLiteral("Label_Word")));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_words_popup")));

    // ---- the recommended goods ----
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Return")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Home"); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_ReccommandBook")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Shown(kit.Find(QStringLiteral("Rectangle_RecommandRootBackGground"))); }));
    const QList<TBookIconFrame*> goods = TilesIn(kit, "VertScrollBox_Recommand");
    ASSERT_EQ(goods.size(), 2);
    TBookIconFrame* science = nullptr;
    for (TBookIconFrame* tile : goods)
        if (tile->GoodsID() == 602)
            science = tile;
    ASSERT_NE(science, nullptr);
    EXPECT_TRUE(kit.WaitFor([science] { return !science->IconImg()->Picture().isNull(); }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_recommended")));
    kit.FakeMessages()->Asked.clear();
    ASSERT_TRUE(ClickTile(kit, science));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Received(35).size() == 1; }));
    EXPECT_EQ(kit.FakeMessages()->Asked.size(), 1) << "the offer to add the goods";
    EXPECT_EQ(kit.Received(35).first().value(QStringLiteral("goodsId")).toInteger(), 602);
    // The same goods again: it is there now (its reply comes after the one to the add).
    kit.FakeMessages()->Asked.clear();
    ASSERT_TRUE(ClickTile(kit, science));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Shown(kit.Find(QStringLiteral("Rectangle_RecommandContentBackGground"))); }));
    // The course list's name keeps to one line.
    EXPECT_TRUE(TextOf(kit, QStringLiteral("Label_RecommandMessageContent"))
                    .contains(KeepBracketsWhole(QStringLiteral("已添加至【我的课程】"))))
        << TextOf(kit, QStringLiteral("Label_RecommandMessageContent")).toStdString();
    EXPECT_TRUE(kit.FakeMessages()->Asked.isEmpty());
    EXPECT_EQ(kit.Received(35).size(), 1);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_recommended_owned")));
    ASSERT_TRUE(kit.Click(QStringLiteral("CornerButton_MessageClose")));
    EXPECT_FALSE(Shown(kit.Find(QStringLiteral("Rectangle_RecommandContentBackGground"))));
    // Closing the overlay asks for the course list again; the new book is an outside one.
    const int lists = kit.Received(2003).size();
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_CloseRecommandRoot")));
    ASSERT_TRUE(kit.WaitFor([&kit, lists] { return kit.Received(2003).size() == lists + 1; }));
    // (A box's tiles are made once it is shown.)
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookExtracurricular")));
    ASSERT_TRUE(kit.WaitFor([&kit] {
        return TileNamed(kit, "VertScrollBox_MyBookExtracurricular", QStringLiteral("Science Readers 科普读物")) != nullptr;
    }));
    EXPECT_TRUE(kit.Find(QStringLiteral("VertScrollBox_MyBookExtracurricular"))->isVisible());
    // The picture chain runs again over the new list and fetches the new book's picture.
    EXPECT_TRUE(kit.WaitFor([&kit] {
        TBookIconFrame* added =
            TileNamed(kit, "VertScrollBox_MyBookExtracurricular", QStringLiteral("Science Readers 科普读物"));
        return added && !added->IconImg()->Picture().isNull();
    }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_outside")));
}

TEST(StudyBookRoad, AHomeworkOfOneLessonOpensItsBookUnitAndLessonByThemselves)
{
    TProgramKit kit(StudyOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));

    // The home module's homework list sends the fixture's homework of one lesson.
    kit.ClearFixtureEvents(Home);
    const QJsonObject content{{"assignmentId", 791},
                              {"assignType", "L"},
                              {"assignDetails", QJsonArray{QJsonObject{{"unitId", 19011}, {"lessonId", 190111}}}}};
    const QJsonObject command{{"apiCode", 10000},
                              {"assignType", "L"},
                              {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
    kit.FixtureJob(Home, QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    // The host asks the home module to let go, then switches to Study and hands it on.
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }));
    kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    ASSERT_TRUE(kit.WaitFor([&kit] { return StudyShown(kit); }));

    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 20000))
        << kit.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_Description")), QStringLiteral("Learner Readings 测试读本"));
    EXPECT_EQ(kit.Received(2101).last().value(QStringLiteral("unitId")).toInteger(), 19011);
    // Its only unit opens, its only unfinished lesson is selected, and its whole-text
    // reading is chosen by itself: the study page with that tab.
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }, 10000));
    QWidget* book = kit.Find(QStringLiteral("TabItem_Book"));
    QWidget* lesson = kit.Find(QStringLiteral("TextLesson0"));
    ASSERT_TRUE(book && lesson);
    EXPECT_TRUE(lesson->isVisibleTo(book));
    EXPECT_EQ(kit.Find(QStringLiteral("Text_TabPart"))->property("tag").toInt(), 1);
    EXPECT_EQ(kit.Find(QStringLiteral("TabItem_Study"))->findChild<QLabel*>(QStringLiteral("Label_Title"))->text(),
              QStringLiteral("先全文试听 , 然后点击话筒进行全文朗读。"));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_homework")));
}

TEST(StudyBookRoad, ATeacherSeesTheBookWithoutHomeworkFlags)
{
    TProgramKit kit(StudyOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(kit.WaitFor([&kit] { return TileNamed(kit, "VertScrollBox_MyBookText", EnglishBook) != nullptr; }));
    ASSERT_TRUE(ClickTile(kit, TileNamed(kit, "VertScrollBox_MyBookText", EnglishBook)));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 15000));
    ASSERT_TRUE(kit.WaitFor([&kit] { return UnitPanels(kit).size() == 5; }));
    for (QWidget* panel : UnitPanels(kit))
        EXPECT_FALSE(Shown(Part(panel, QStringLiteral("Rectangle_WordFinishInfo"))));
    ASSERT_TRUE(OpenUnit(kit, 0));
    EXPECT_FALSE(ShownOnBookPage(kit, QStringLiteral("Rectangle_LessonFinishFlag0")));
    EXPECT_FALSE(ShownOnBookPage(kit, QStringLiteral("Rectangle_LessonFinishFlag1")));
    EXPECT_FALSE(Shown(kit.Find(QStringLiteral("Rectangle_Remind"))));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_book_teacher")));
}
