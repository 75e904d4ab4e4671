// Word study in the whole program (the real ModLerna.so against vocendo-server with its
// evaluator and the word study fixture: one unit of three words, the class's word
// homework; the host tests' recording module as home; the audio stand-in's device-free
// backend, whose microphone plays flite renderings of the words made by the test).
// student1 scores with the cloud evaluator.
// The unit shows "作业完成量"; 单词学习 opens the home part with the first unfinished word,
// its phonetic, translation and picture, both options ticked and the counter 1 of 3;
// listening plays the word. 开 始: each word is read, recorded and scored (60 or more), its
// phoneme rows show, the server stores its score, nothing is left in Fail/Study/, and the
// next word shows. After the third word the result page lists the three words, the
// server holds the unit's summary (point case 3), and the homework counts every word.

#include "Rectangle.h"
#include "StudyRoad.h"
#include "StudyWordRoad.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;
using namespace WordRoad;

const QString WordBook = QStringLiteral("Word Study 单词练习");
constexpr qint64 WordUnit = 19471;
const QStringList Words{QStringLiteral("morning"), QStringLiteral("happy"), QStringLiteral("water")};

QString WordText(TProgramKit& Kit, const QString& Name)
{
    auto* label = qobject_cast<QLabel*>(OnWordPage(Kit, Name));
    return label ? label->text() : QString();
}

bool Checked(TProgramKit& Kit, const QString& Name)
{
    auto* box = qobject_cast<QCheckBox*>(OnWordPage(Kit, Name));
    return box && box->isChecked();
}

// The phoneme rows of the score box as shown.
QStringList PhonemeRows(TProgramKit& Kit)
{
    QStringList rows;
    for (int n = 0;; ++n) {
        auto* label = qobject_cast<QLabel*>(OnWordPage(Kit, QStringLiteral("WordPhoneme%1").arg(n)));
        if (!label)
            return rows;
        rows << label->text();
    }
}

// What the probe saw of one word while the run went on.
struct TWordSeen
{
    QStringList Phonemes;
    QString Score;
    int FailFiles = -1;
};

} // namespace

TEST(StudyWordRoad, AHomeworkUnitStudiedWordByWord)
{
    QTemporaryDir renderings;
    QStringList wavs;
    for (const QString& word : Words) {
        wavs << renderings.filePath(word + QStringLiteral(".wav"));
        ASSERT_TRUE(Render(word, wavs.last())) << word.toStdString();
    }
    TAudioEnvironment audio(wavs);
    TProgramKit kit(Options(QStringLiteral(STUDY_WORD_SEED), wavs.first()));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));

    // The word book, its unit with the homework's count.
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookWord")));
    TBookIconFrame* tile = Tile(kit, "VertScrollBox_MyBookWord", WordBook);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(kit.Click(tile->IconImg()));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 20000));
    ASSERT_TRUE(kit.WaitFor([&kit] { return OnBookPage(kit, QStringLiteral("Label_WordFinishCount")) != nullptr; }));
    EXPECT_NE(OnBookPage(kit, QStringLiteral("Label1")), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(OnBookPage(kit, QStringLiteral("Label1")))->text(), QStringLiteral("作业完成量"));
    EXPECT_EQ(qobject_cast<QLabel*>(OnBookPage(kit, QStringLiteral("Label_WordFinishCount")))->text(), "0");
    EXPECT_EQ(qobject_cast<QLabel*>(OnBookPage(kit, QStringLiteral("Label_WordTotalCount")))->text(), "/3");
    ASSERT_TRUE(kit.Click(OnBookPage(kit, QStringLiteral("CornerButton_Unit"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return OnBookPage(kit, QStringLiteral("Label_Word")) != nullptr; }));
    ASSERT_TRUE(kit.Click(OnBookPage(kit, QStringLiteral("Label_Word"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }));

    // The home part.
    ASSERT_TRUE(kit.WaitFor([&kit] { return WordText(kit, QStringLiteral("Text_ExampleWord")) == Words[0]; }))
        << WordText(kit, QStringLiteral("Text_ExampleWord")).toStdString();
    EXPECT_TRUE(OnWordPage(kit, QStringLiteral("Rectangle_WordStudyHome"))->isVisible());
    EXPECT_EQ(WordText(kit, QStringLiteral("Text_ExamplePhonetic")), QStringLiteral("[ ˈmɔːnɪŋ ]"));
    EXPECT_EQ(WordText(kit, QStringLiteral("Text_ExampleTranslate")), QStringLiteral("早晨；上午"));
    EXPECT_FALSE(GetFillBitmap(OnWordPage(kit, QStringLiteral("Rectangle_ExamplePicture"))).isNull());
    EXPECT_TRUE(Checked(kit, QStringLiteral("CheckBox_AutoPlayExample")));
    EXPECT_TRUE(Checked(kit, QStringLiteral("CheckBox_OnlyStudyUnread")));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_SelectSentenceIndex")), "1");
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_SentenceTotalCount")), "3");
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_word_home")));
    ASSERT_TRUE(kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_ExampleRepeat"))));
    EXPECT_GT(QFileInfo(kit.Path(QStringLiteral("tmp/word.mp3"))).size(), 0) << "listen plays the word's audio";

    // 开 始: the run goes on inside the click; a probe watches the page meanwhile.
    QHash<QString, TWordSeen> seen;
    bool shot = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QString word = WordText(kit, QStringLiteral("Text_WordContent"));
        const QStringList rows = PhonemeRows(kit);
        if (word.isEmpty() || rows.isEmpty() || !seen.value(word).Phonemes.isEmpty())
            return;
        TWordSeen& s = seen[word];
        s.Phonemes = rows;
        s.Score = WordText(kit, QStringLiteral("Text_WordScore"));
        if (!shot)
            shot = kit.Screenshot(QStringLiteral("e2e_study_word_scored"));
    });
    probe.start(100);
    const int before75 = kit.Received(75).size();
    ASSERT_TRUE(kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StartWord"))));
    const bool ended = kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_DisplayScore"); }, 60000);
    probe.stop();
    ASSERT_TRUE(ended) << "seen " << QStringList(seen.keys()).join(',').toStdString() << "; 75 sent "
                       << kit.Received(75).size() - before75 << "; shown " << PageShown(kit).toStdString() << "; word "
                       << WordText(kit, QStringLiteral("Text_WordContent")).toStdString() << "; messages "
                       << kit.Messages().join('|').toStdString();

    for (const QString& word : Words) {
        EXPECT_FALSE(seen.value(word).Phonemes.isEmpty()) << word.toStdString();
        EXPECT_GE(seen.value(word).Score.toDouble(), 60) << word.toStdString();
    }
    const QList<QJsonObject> scores = kit.Received(75);
    ASSERT_EQ(scores.size() - before75, 3);
    QList<QJsonObject> stored; // the demo's history holds scores of other books
    for (const QJsonValue& s :
         kit.Server().Admin({{"cmd", "studyWordScores"}, {"uid", Student1}}).value(QStringLiteral("items")).toArray())
        if (s.toObject().value(QStringLiteral("unitId")).toInteger() == WordUnit)
            stored << s.toObject();
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].value(QStringLiteral("wordsId")).toInteger(), WordUnit * 100 + i + 1);
        EXPECT_GE(stored[i].value(QStringLiteral("score")).toDouble(), 60);
    }
    EXPECT_TRUE(QDir(kit.Path(QStringLiteral("Fail/Study"))).entryList({QStringLiteral("*.sws")}, QDir::Files).isEmpty());

    // The result page and the unit's summary.
    QWidget* display = kit.Find(QStringLiteral("StudyDisplayFrame"));
    ASSERT_NE(display, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_NE(display->findChild<QWidget*>(QStringLiteral("WordDetails%1").arg(k)), nullptr) << k;
    EXPECT_EQ(display->findChild<QWidget*>(QStringLiteral("WordDetails3")), nullptr);
    ASSERT_TRUE(kit.WaitFor([&kit] { return !Results(kit, Student1, 3, WordUnit).isEmpty(); }));
    const QJsonObject summary = Results(kit, Student1, 3, WordUnit).first();
    EXPECT_EQ(summary.value(QStringLiteral("achiveType")).toString(), "W");
    EXPECT_GE(summary.value(QStringLiteral("score")).toDouble(), 60);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_word_result")));

    // Back to the book: a new homework reply counts every word of the unit done.
    const int homework = kit.Received(1145).size();
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_DisplayReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Study_LearningReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 20000));
    ASSERT_TRUE(kit.WaitFor([&] { return kit.Received(1145).size() > homework; }, 20000));
    ASSERT_TRUE(kit.WaitFor([&kit] {
        auto* count = qobject_cast<QLabel*>(OnBookPage(kit, QStringLiteral("Label_WordFinishCount")));
        return count && count->text() == QLatin1String("3");
    }, 20000));
}
