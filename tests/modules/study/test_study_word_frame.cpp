// The word-study page on the study frame offscreen with the kit's fakes and a real word
// package: opened from a word unit's 单词学习 label (the first unfinished word of the
// homework, its picture or the default one, the options), the run part with a scored
// word and its phoneme rows, a phoneme's mouth animation, and the result page. The
// screens are rendered to build/artefacts/screens.

#include "StudyKit.h"

#include "AppPath.h"
#include "IniFile.h"
#include "StudyHomeFixtures.h"
#include "LessonFrame.h"
#include "Rectangle.h"
#include "SkinFolderArchive.h"
#include "StudyDisplayUnit.h"
#include "StudyUnit.h"
#include "StudyWordRun.h"
#include "StudyWordUnit.h"
#include "TestWait.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The word ids are built from Unit as Unit * 100 + position, so "cat" is 1301101, "dog" 1301102
// and "sun" 1301103. The package, the homework reply and the expectations all repeat this formula
// and have to stay in step.
constexpr qint64 Book = 1301, Unit = 13011, Assignment = 702;

// One flat colour fills the whole image and PNG is lossless, so a test can recognise a picture by
// reading a single pixel from its middle.
QByteArray Png(const QColor& Colour)
{
    QImage img(300, 300, QImage::Format_ARGB32);
    img.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// An evaluation of a word with its phonemes.
QString Scored(const QString& Word, double Overall, const QList<QPair<QString, double>>& Phones)
{
    QJsonArray phones;
    for (const auto& p : Phones)
        phones.append(QJsonObject{{"char", p.first}, {"score", p.second}});
    // Overall is written twice, as the total and as the score of the single entry in details; the
    // phonemes hang under that entry in the order given.
    return JsonText(QJsonObject{
        {"result", QJsonObject{{"overall", Overall}, {"details", QJsonArray{QJsonObject{{"char", Word}, {"score", Overall}, {"phone", phones}}}}}}});
}

// A word book of one unit (orderId 1) of three words; "cat" and "dog" have pictures, "sun" none.
struct TWordPage
{
    // Kit is declared before Frame so that it is destroyed after it: the frame's SendMsg hook
    // reaches into Kit through this.
    TStudyKit Kit;
    std::unique_ptr<TStudyFrame> Frame;
    int Answered = 0;

    TWordPage()
    {
        Kit.UsePackagePassword();
        const QStringList words{"cat", "dog", "sun"};
        const QStringList translations{"n. 猫", "n. 狗", "n. 太阳"};
        const QStringList examples{"The cat is on the mat.", "My dog can run.", "The sun is hot."};
        QJsonArray wordes;
        QHash<QString, QByteArray> entries;
        for (int i = 0; i < words.size(); ++i) {
            const qint64 folder = 700 + i;
            // "sun" gets an empty picture name and no image entry in the package, which is the
            // case the default picture is tested with.
            const QString picture = i < 2 ? words[i] + QStringLiteral(".png") : QString();
            wordes.append(QJsonObject{{"wordsId", Unit * 100 + i + 1}, {"lessonId", folder}, {"content", words[i]},
                                      {"phonetic", QStringLiteral("kæt")}, {"translate", translations[i]},
                                      {"picture", picture}, {"example1", examples[i]}});
            // The entry path is unit order, word folder, file name: "dog" is stored as
            // 1\701\dog.png. The leading 1 has to match the orderId given to the unit below, and
            // the folder has to match the word's lessonId.
            if (!picture.isEmpty())
                entries.insert(QStringLiteral("1\\%1\\%2").arg(folder).arg(picture),
                               Png(i == 0 ? QColor(0xF2, 0x9E, 0x4C) : QColor(0x4C, 0x9E, 0xF2)));
            entries.insert(QStringLiteral("1\\%1\\%2.mp3").arg(folder).arg(words[i]), QByteArray("ID3 word"));
        }
        QJsonObject data = TStudyKit::BookTree(1, 0, "1.0.0", Book);
        QJsonArray units = data.value("Units").toArray();
        QJsonObject unit = units.first().toObject();
        unit.insert("orderId", 1);
        unit.insert("Count", words.size());
        unit.insert("wordes", wordes);
        // Qt's JSON containers hand out values, not references, so the changed unit must be put
        // back into the array and the array back into data; otherwise the package would be written
        // without the words.
        units[0] = unit;
        data.insert("Units", units);
        const QString file = Kit.Path("Data/vocendo-word-book-8.7z");
        QDir().mkpath(Kit.Path("Data"));
        // EXPECT is used here because a constructor cannot contain ASSERT, which returns from the
        // function on failure. Construction therefore goes on after a failed check.
        EXPECT_TRUE(Kit.WritePackage(file, data, entries));

        Frame = Kit.MakeFrame(false);
        Frame->resize(1024, 626);
        Frame->show();
        // The server: every word score taken at once.
        Frame->Core().Ports().SendMsg = [this](const QString& Text) {
            // The text is recorded before any reply is scheduled, so the tests can count and read
            // messages whether or not they get an answer.
            Kit.Sent->Texts << Text;
            // The match is on the raw text, so it depends on the message being compact JSON with
            // no space after the colon. The reply is scheduled on the kit's clock rather than
            // delivered from inside the send call.
            if (Text.contains(QLatin1String("\"apiCode\":75")))
                Kit.Clock->After(100, [this] {
                    ++Answered;
                    Frame->GetMsg(R"({"apiCode":76,"errorCode":0})");
                });
            if (Text.contains(QLatin1String("\"apiCode\":41")))
                Kit.Clock->After(100, [this] { Frame->GetMsg(R"({"apiCode":42,"errorCode":0,"achivementId":9001})"); });
        };
        EXPECT_TRUE(Frame->Core().Packages().OpenPackage(file));
        TStudyTileInfo tile;
        tile.LessonID = Book;
        tile.lessonName = QStringLiteral("Vocendo 单词 八年级");
        tile.courseType = "W";
        tile.LocalIcon = "default";
        State().curSelectBook = tile;
        State().curSelectBookType = "mycourse";
        // This is the file name of the package opened above, without its Data folder; the two have
        // to name the same package.
        State().FResourcePackageInfo.FpackageName = QStringLiteral("vocendo-word-book-8.7z");

        // The book page with homework of the unit: "dog" and "sun" still to study.
        Frame->SetPageIndex(TStudyFrame::PageBook);
        // The reply is consistent with itself: "1/3" finished leaves two of three words, and the
        // list names exactly 1301102 and 1301103. "cat" is thereby the one word already studied.
        Frame->GetMsg(JsonText(QJsonObject{
            {"apiCode", 1146},
            {"errorCode", 0},
            {"assignDetails", QJsonArray{QJsonObject{{"assignmentid", Assignment}, {"unitid", Unit}, {"lessonid", 0},
                                                     {"finishcount", 0}, {"finishwords", "1/3"}, {"assigntype", "W"}}}},
            {"assignWordss", QJsonArray{QJsonObject{{"assignmentid", Assignment},
                                                    {"unFinishWords", QJsonArray{QJsonObject{{"wordsid", Unit * 100 + 2}},
                                                                                 QJsonObject{{"wordsid", Unit * 100 + 3}}}}}}}}));
        Frame->GetMsg(R"({"apiCode":2030,"errorCode":0,"items":[]})");
        Frame->GetMsg(JsonText(QJsonObject{{"apiCode", 2128}, {"errorCode", 0}, {"items", QJsonArray()}}));
    }
    TStudyState& State() { return Frame->State(); }
    // value(0) gives a null pointer when there are no tiles, which lets OpenUnit report the
    // failure instead of indexing out of range.
    TLessonDisplayFrame* Tile() const { return Frame->LessonDisplays().value(0); }
    TStudyWordFrame* Page() const { return Frame->StudyWordFrame(); }

    // Replays the two mouse events in order, first on the unit's button and then on the word
    // label. A failed ASSERT leaves only this helper, not the test that called it.
    void OpenUnit()
    {
        ASSERT_NE(Tile(), nullptr);
        Frame->UnitButtonMouseDown(Tile()->CornerButton_Unit(), Qt::LeftButton, Qt::NoModifier, 5, 5);
        Frame->WordStudyModeButtonUp(Tile()->Label_Word(), Qt::LeftButton, Qt::NoModifier, 5, 5);
        ASSERT_NE(Page(), nullptr);
    }
};

} // namespace

TEST(StudyWordPage, TheHomePartShowsTheFirstUnfinishedWordWithItsPictureAndOptions)
{
    TWordPage w;
    w.OpenUnit();
    TStudyWordFrame* p = w.Page();
    EXPECT_EQ(w.Frame->PageIndex(), TStudyFrame::PageStudy);
    EXPECT_TRUE(w.State().isAssignmentWordUnit);
    EXPECT_TRUE(p->Rectangle_WordStudyHome->isVisibleTo(p));
    EXPECT_FALSE(p->Rectangle_WordStudy->isVisibleTo(p));
    EXPECT_EQ(p->Text_ExampleWord->text(), "dog") << "the first word the homework still lists";
    EXPECT_EQ(p->Text_ExampleTranslate->text(), "n. 狗");
    EXPECT_TRUE(p->Text_ExamplePhonetic->text().contains("kæt"));
    EXPECT_FALSE(GetFillBitmap(p->Rectangle_ExamplePicture).isNull());
    // This blue belongs to "dog" alone: "cat" is orange, so a picture taken from the wrong word
    // would fail here.
    EXPECT_EQ(GetFillBitmap(p->Rectangle_ExamplePicture).toImage().pixelColor(150, 150), QColor(0x4C, 0x9E, 0xF2));
    EXPECT_TRUE(p->CheckBox_AutoPlayExample->isChecked());
    EXPECT_TRUE(p->CheckBox_OnlyStudyUnread->isChecked());
    EXPECT_TRUE(p->CheckBox_OnlyStudyUnread->isVisibleTo(p));
    EXPECT_TRUE(p->CornerButton_StartWord->isVisibleTo(p));
    // The counter runs over the unfinished words, not the unit: word 1 of 2, although the unit has
    // three.
    EXPECT_EQ(w.Frame->findChild<QLabel*>("Text_SelectSentenceIndex")->text(), "1");
    EXPECT_EQ(w.Frame->findChild<QLabel*>("Text_SentenceTotalCount")->text(), "2");
    EXPECT_FALSE(GetFillBitmap(p->Rectangle_NoFinish).isNull()) << "the badge's skin picture";
    SaveShot(w.Frame.get(), QStringLiteral("study-word-home"));

    // Listen: the word's audio from the package.
    w.Kit.Sound->Calls.clear();
    p->CornerButton_ExampleRepeat->click();
    EXPECT_TRUE(w.Kit.Sound->Calls.filter("PlaySound").join(' ').contains("word.mp3"));
    EXPECT_TRUE(QFile::exists(w.Kit.Path("tmp/word.mp3")));

    // Unticking shows the unit's first word; the options go to config/Param.ini.
    p->CheckBox_OnlyStudyUnread->click();
    EXPECT_EQ(p->Text_ExampleWord->text(), "cat");
    p->CheckBox_AutoPlayExample->click();
    // Read after both clicks. The fallback of -1 tells a key that was never written from a stored
    // 0.
    TIniFile ini(w.Kit.Path("config/Param.ini"));
    EXPECT_EQ(ini.ReadInteger("wordParam", "autoPlayExample", -1), 0);
    EXPECT_EQ(ini.ReadInteger("wordParam", "OnlyUnread", -1), 0);
}

TEST(StudyWordPage, AWordWithoutPictureShowsTheDefaultOne)
{
    TWordPage w;
    // Every homework word studied but "sun": the home part shows it, without a picture.
    w.State().NoFinishWordList->front().SetunFinishWords({Unit * 100 + 3});
    // The page is opened only after the homework list was cut down to 1301103, so "sun" is the
    // first unfinished word it can find.
    w.OpenUnit();
    TStudyWordFrame* p = w.Page();
    EXPECT_EQ(p->Text_ExampleWord->text(), "sun");
    const QImage shown = GetFillBitmap(p->Rectangle_ExamplePicture).toImage();
    ASSERT_FALSE(shown.isNull()) << "the default picture";
    // Rules out the picture of "dog", the word this page would otherwise open with.
    EXPECT_NE(shown.pixelColor(150, 150), QColor(0x4C, 0x9E, 0xF2));
}

TEST(StudyWordPage, TheRunScoresAWordShowsItsPhonemesAndEndsOnTheResultPage)
{
    TWordPage w;
    w.OpenUnit();
    TStudyWordFrame* p = w.Page();
    const QString dog = Scored("dog", 86, {{"d", 90}, {"ao", 72}, {"g", 55}});
    const QString sun = Scored("sun", 92.5, {{"s", 95}, {"ah", 88}, {"n", 93}});
    // The results are listed in study order, "dog" before "sun", because the run takes the words
    // in that order.
    w.Kit.Grade->Results = {dog, sun};

    // While "sun" is read: "dog" is scored and its rows are on the page.
    QStringList phonemes, scores;
    // The flags start at false and are only set inside the callback, so a run that never reaches
    // the awaited moment fails the expectations below instead of passing unnoticed.
    bool runPart = false, badge = false, heldDown = false, paused = false, mouth = false;
    QString word;
    w.Kit.Sound->Calls.clear();
    int shots = 0;
    std::function<void()> look;
    // A probe that reschedules itself every 50 on the kit's clock and looks at the page while the
    // run is under way. It stops when "sun" appears, by returning before the rescheduling line.
    look = [&] {
        if (p->Text_WordContent->text() == "sun" && shots == 0) {
            ++shots;
            runPart = p->Rectangle_WordStudy->isVisibleTo(p) && !p->Rectangle_WordStudyHome->isVisibleTo(p);
            badge = p->Rectangle_NoFinish->isVisibleTo(p);
            word = p->Memo_WordExample->selectedText();
            return;
        }
        // Filled phoneme rows mean the score of "dog" has arrived, and the empty local list makes
        // this branch run once only.
        if (p->Text_WordContent->text() == "dog" && !p->PhonemeTexts().isEmpty() && phonemes.isEmpty()) {
            phonemes = p->PhonemeTexts();
            scores = p->PhonemeScores();
            // A phoneme's mouth animation pauses the run; the pause button goes on with it.
            QPushButton* ao = p->PhonemeButtons().value(1);
            ao->click();
            // Pressing "ao" must hold down that button and leave the one for "d" up.
            heldDown = ao->isChecked() && !p->PhonemeButtons().value(0)->isChecked();
            paused = w.Frame->Core().WordRun().Paused() && p->CornerButton_StudyPause->text() == "继    续";
            mouth = p->Rectangle_PhonemeAnimationBackground->isVisibleTo(p);
            SaveShot(w.Frame.get(), QStringLiteral("study-word-run"));
            // Without this second click the run would stay paused and "sun" would never come up.
            p->CornerButton_StudyPause->click();
        }
        w.Kit.Clock->After(50, look);
    };
    // The probe has to be scheduled before the start click, since the expectations directly after
    // that click rely on the whole run having finished by the time it returns.
    w.Kit.Clock->After(50, look);
    p->CornerButton_StartWord->click();

    EXPECT_EQ(phonemes.size(), 3);
    EXPECT_EQ(scores, (QStringList{"90", "72", "55"}));
    EXPECT_TRUE(heldDown);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(mouth);
    EXPECT_TRUE(runPart);
    EXPECT_TRUE(badge) << "sun is still unfinished";
    EXPECT_EQ(word, "sun") << "the word selected in its example";
    // Two gradings for three words: "cat" is skipped because the homework no longer lists it.
    EXPECT_EQ(w.Kit.Grade->Calls.size(), 2);
    // ASSERT rather than EXPECT, because the next lines index both messages.
    ASSERT_EQ(w.Kit.Sent->Count(75), 2);
    EXPECT_EQ(w.Kit.Sent->Json(75)[0].value("wordsId").toInteger(), Unit * 100 + 2);
    EXPECT_EQ(w.Kit.Sent->Json(75)[1].value("wordsId").toInteger(), Unit * 100 + 3);
    // Both scores were answered with errorCode 0, so no .sws file may remain in the folder.
    EXPECT_TRUE(QDir(w.Kit.Path("Fail/Study")).entryList({"*.sws"}, QDir::Files).isEmpty());

    // The result page: the word view, then the unit's summary as a word result.
    EXPECT_EQ(w.Frame->PageIndex(), TStudyFrame::PageScore);
    // The mean over the unit's three words, (0 + 86 + 92.5) / 3, is above 30: sent.
    ASSERT_EQ(w.Kit.Sent->Count(41), 1);
    // With the numbers above the mean is 178.5 / 3 = 59.5; the unstudied "cat" counts as 0 instead
    // of being left out.
    const QJsonObject summary = w.Kit.Sent->Json(41).first();
    EXPECT_EQ(summary.value("achiveType").toString(), "W");
    EXPECT_EQ(summary.value("pointCaseType").toInt(), 3);
    EXPECT_EQ(summary.value("objectId").toInteger(), Unit);
    SaveShot(w.Frame.get(), QStringLiteral("study-word-result"));
    // Behind it the page is back at its home part.
    EXPECT_TRUE(p->Rectangle_WordStudyHome->isVisibleTo(p));
    EXPECT_EQ(w.State().WorkState, wsIdle);
}
