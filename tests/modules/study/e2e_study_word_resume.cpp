// Word study resumed, in the whole program, on unit 1 of the demo word book (the class's
// word homework, which student2 has finished, so "只学未读单词" is off and cannot be
// ticked). flite renderings of the words are the microphone.
// 1. 开 始: "red" is scored; while "blue" is read the learner pauses, goes on with 下一个
//    and ends with 结 束: the result page lists the one studied word, the unit's mean over
//    eight words is 30 or less so no summary is sent, and config/WordDatabase keeps the
//    unit's row.
// 2. Back on the unit (the box unticked: a ticked one would skip the question), 开 始 asks
//    the resume question; yes starts at the stored word, "green".
// 3. With the server silent on word scores, "green" is scored, its score waits out the
//    8 seconds and its .sws (nine lines) stays in Fail/Study/; the run goes on to the next
//    word and 结 束 ends it.

#include "Rectangle.h"
#include "StudyRoad.h"
#include "StudyWordRoad.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;
using namespace WordRoad;

const QString DemoWordBook = QStringLiteral("Vocendo 单词 八年级");
constexpr qint64 Unit1 = 13011;
constexpr qint64 Student2 = 30002;

QString WordShown(TProgramKit& Kit)
{
    auto* label = qobject_cast<QLabel*>(OnWordPage(Kit, QStringLiteral("Text_WordContent")));
    return label ? label->text() : QString();
}

// The rows of the result page.
int ResultRows(TProgramKit& Kit)
{
    QWidget* display = Kit.Find(QStringLiteral("StudyDisplayFrame"));
    int n = 0;
    while (display && display->findChild<QWidget*>(QStringLiteral("WordDetails%1").arg(n)))
        ++n;
    return n;
}

// The unit's rows in the program's resume store.
int ResumeRows(TProgramKit& Kit)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("resume-check"));
        db.setDatabaseName(Kit.Path(QStringLiteral("config/WordDatabase")));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM WordResult WHERE uid = ? AND unitId = ?"));
            q.addBindValue(Student2);
            q.addBindValue(Unit1);
            if (q.exec() && q.next())
                rows = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("resume-check"));
    return rows;
}

QStringList FailFiles(TProgramKit& Kit)
{
    return QDir(Kit.Path(QStringLiteral("Fail/Study"))).entryList({QStringLiteral("*.sws")}, QDir::Files);
}

// Runs Steps on the page every 100 ms while a run started by a click goes on inside it.
class TProbe
{
public:
    explicit TProbe(std::function<void()> Steps)
    {
        QObject::connect(&FTimer, &QTimer::timeout, std::move(Steps));
        FTimer.start(100);
    }

private:
    QTimer FTimer;
};

// Opens unit 1 of the demo word book on its word-study page.
bool OpenDemoWordUnit(TProgramKit& Kit)
{
    if (!Kit.Click(QStringLiteral("Text_MyBookWord")))
        return false;
    TBookIconFrame* tile = Tile(Kit, "VertScrollBox_MyBookWord", DemoWordBook);
    if (!tile || !Kit.Click(tile->IconImg()))
        return false;
    if (!Kit.WaitFor([&Kit] { return PageShown(Kit) == QLatin1String("TabItem_Book"); }, 20000))
        return false;
    if (!Kit.WaitFor([&Kit] { return OnBookPage(Kit, QStringLiteral("CornerButton_Unit")) != nullptr; }) ||
        !Kit.Click(OnBookPage(Kit, QStringLiteral("CornerButton_Unit"))))
        return false;
    if (!Kit.WaitFor([&Kit] { return OnBookPage(Kit, QStringLiteral("Label_Word")) != nullptr; }) ||
        !Kit.Click(OnBookPage(Kit, QStringLiteral("Label_Word"))))
        return false;
    return Kit.WaitFor([&Kit] {
        return PageShown(Kit) == QLatin1String("TabItem_Study") && OnWordPage(Kit, QStringLiteral("CornerButton_StartWord")) &&
               OnWordPage(Kit, QStringLiteral("CornerButton_StartWord"))->isVisible();
    });
}

} // namespace

TEST(StudyWordResumeRoad, PausedEndedResumedAndASilentServer)
{
    QTemporaryDir renderings;
    const QString red = renderings.filePath(QStringLiteral("red.wav"));
    const QString green = renderings.filePath(QStringLiteral("green.wav"));
    ASSERT_TRUE(Render(QStringLiteral("red"), red));
    ASSERT_TRUE(Render(QStringLiteral("green"), green));
    TAudioEnvironment audio({red, green});
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    options.Evaluator = true;
    options.MicrophoneWav = red;
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student2"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(OpenDemoWordUnit(kit)) << PageShown(kit).toStdString();
    ASSERT_EQ(qobject_cast<QLabel*>(OnWordPage(kit, QStringLiteral("Text_ExampleWord")))->text(), "red");

    // 1. One word scored, then pause while "blue" is read, 下一个 and 结 束.
    {
        int step = 0;
        TProbe probe([&] {
            if (step == 0 && WordShown(kit) == QLatin1String("blue")) {
                step = 1;
                kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StudyPause")));
                kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_NextWord")));
            } else if (step == 1 && WordShown(kit) == QLatin1String("green")) {
                step = 2;
                kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StudyEnd")));
            }
        });
        ASSERT_TRUE(kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StartWord"))));
        ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_DisplayScore"); }, 60000))
            << "word " << WordShown(kit).toStdString() << "; step " << step;
    }
    EXPECT_EQ(ResultRows(kit), 1) << "the studied word";
    ASSERT_EQ(kit.Received(75).size(), 1);
    EXPECT_GE(kit.Received(75).first().value(QStringLiteral("score")).toDouble(), 60);
    EXPECT_TRUE(kit.Received(41).isEmpty()) << "the mean over eight words is 30 or less";
    EXPECT_EQ(ResumeRows(kit), 1);
    // (the package's download was asked about; the resume question was not: no row yet)
    const int askedBefore = kit.FakeMessages()->Asked.size();
    EXPECT_TRUE(kit.FakeMessages()->Asked.filter(QStringLiteral("上一次单词未读完")).isEmpty());

    // 2. and 3. Back on the unit; unticked, the question; yes goes on at "green", whose
    //    score the server leaves unanswered.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_DisplayReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }));
    auto* onlyUnread = qobject_cast<QCheckBox*>(OnWordPage(kit, QStringLiteral("CheckBox_OnlyStudyUnread")));
    ASSERT_NE(onlyUnread, nullptr);
    EXPECT_FALSE(onlyUnread->isEnabled()) << "the homework is done";
    ASSERT_FALSE(onlyUnread->isChecked());
    ASSERT_TRUE(kit.SetFault(QStringLiteral("75:noreply")));
    QStringList shown;
    bool ended = false;
    {
        TProbe probe([&] {
            const QString word = WordShown(kit);
            if (!word.isEmpty() && (shown.isEmpty() || shown.last() != word))
                shown << word;
            if (!ended && word == QLatin1String("yellow")) {
                ended = true;
                kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StudyEnd")));
            }
        });
        ASSERT_TRUE(kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StartWord"))));
        ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_DisplayScore"); }, 60000))
            << shown.join(',').toStdString();
    }
    ASSERT_EQ(kit.FakeMessages()->Asked.size(), askedBefore + 1);
    EXPECT_TRUE(kit.FakeMessages()->Asked.last().startsWith(QStringLiteral("上一次单词未读完")));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "green") << shown.join(',').toStdString();
    EXPECT_TRUE(shown.contains("yellow")) << "the run went on";
    const QStringList kept = FailFiles(kit);
    ASSERT_EQ(kept.size(), 1);
    QFile sws(kit.Path(QStringLiteral("Fail/Study/")) + kept.first());
    ASSERT_TRUE(sws.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(sws.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.value(0), QString::number(Student2));
    EXPECT_EQ(lines.value(3), QStringLiteral("1301103"));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_word_resume_result")));
}
