// Word study of a unit headless: the run over the kit's fake clock, the scripted grade
// engine and a fake page; the resume question, the pass and send marks, the resume row,
// pause, previous, next and end, the wait for the server and the homework words.

#include "StudyKit.h"

#include "AppPath.h"
#include "JclArchive.h"
#include "StudyResendFiles.h"
#include "StudyWordRun.h"
#include "StudyWordTree.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

class TFakeWordView : public IStudyWordView
{
public:
    bool Auto = true;
    bool Only = false;
    bool OnlyVisible = false;
    int Shown = 0;
    int Total = 0;
    QStringList Words;   // every word shown, in order
    QStringList Records; // the result pages
    QStringList Pictures;
    int Paused = -1;

    bool AutoPlayExample() const override { return Auto; }
    bool OnlyStudyUnread() const override { return Only; }
    bool OnlyStudyUnreadVisible() const override { return OnlyVisible; }
    int ShownIndex() const override { return Shown; }
    int ShownTotal() const override { return Total; }
    void SetShownIndex(int Index) override { Shown = Index; }
    void ShowStartLooks(bool) override {}
    void ShowRunPart() override {}
    void ShowPaused(bool On) override { Paused = On ? 1 : 0; }
    void ShowWord(const QJsonObject& Word) override { Words << Word.value(QStringLiteral("content")).toString(); }
    void ShowPicture(const QByteArray& Data) override { Pictures << QString::fromLatin1(Data); }
    void ShowNoFinish(bool) override {}
    void ShowRecording(bool) override {}
    void PlayFigure(const QString&, bool) override {}
    void DisplayPhonemeScore(const QString&) override {}
    void StopPhonemeAnimation() override {}
    void HidePhonemeAnimation() override {}
    void ShowResult(const QString& Record) override { Records << Record; }
    void ShowHome() override { ++Homes; }
    int Homes = 0; // runs over without a result page
};

QString Scored(double Overall)
{
    return QStringLiteral(R"({"result":{"overall":%1}})").arg(Overall);
}

constexpr qint64 Book = 3001, UnitId = 4001, Assignment = 77;

// The unit of Words words "w1", "w2", ... (ids 101, 102, ...), "Count" as given.
QJsonObject WordUnit(int Words, int Count)
{
    QJsonArray words;
    for (int i = 1; i <= Words; ++i)
        words.append(QJsonObject{{QStringLiteral("wordsId"), 100 + i},
                                 {QStringLiteral("lessonId"), 500 + i},
                                 {QStringLiteral("content"), QStringLiteral("w%1").arg(i)},
                                 {QStringLiteral("phonetic"), QStringLiteral("/w/")},
                                 {QStringLiteral("translate"), QStringLiteral("t")},
                                 {QStringLiteral("picture"), QString()},
                                 {QStringLiteral("example1"), QStringLiteral("An example.")}});
    return QJsonObject{{QStringLiteral("lessonId"), UnitId}, {QStringLiteral("orderId"), 3},
                       {QStringLiteral("Count"), Count}, {QStringLiteral("wordes"), words}};
}

class WordRun : public ::testing::Test
{
protected:
    void Open(int Words, int Count = -1)
    {
        core = kit.MakeCore();
        Run().SetView(&view);
        Run().SetUnit(WordUnit(Words, Count < 0 ? Words : Count), Book, UnitId);
        view.Total = Count < 0 ? Words : Count;
        // The server: every 75 answered 200 ms later, unless silent.
        core->Ports().SendMsg = [this](const QString& Text) {
            kit.Sent->Texts << Text;
            if (!Silent && Text.contains(QLatin1String("\"apiCode\":75")))
                kit.Clock->After(200, [this] {
                    core->GetMsg(QStringLiteral(R"({"apiCode":76,"errorCode":%1})").arg(ErrorCode));
                });
        };
    }
    TStudyWordRun& Run() { return core->WordRun(); }
    // The words the engine was asked to score, in order.
    QStringList Scoring() const
    {
        QStringList out;
        for (const QString& call : kit.Grade->Calls)
            out << call.section(QLatin1Char(' '), 2, 2);
        return out;
    }
    QString StoredRow() { return core->Store().SelectWordResult(Run().ResumeKey()); }
    void StoreRow(int WordIndex, const QStringList& Results)
    {
        ASSERT_TRUE(core->Store().ReplaceWordResult(QString::fromUtf8(
            QJsonDocument(WordResumeRecord(TStudyKit::Uid, Book, UnitId, Run().Count(), 0, WordIndex, Results))
                .toJson(QJsonDocument::Compact))));
    }
    QStringList FailFiles() const
    {
        return QDir(TAppPath::ProgramPath(QStringLiteral("Fail/Study"))).entryList({QStringLiteral("*.sws")}, QDir::Files);
    }
    QList<double> SentScores() const
    {
        QList<double> out;
        for (const QJsonObject& r : kit.Sent->Json(75))
            out << r.value(QStringLiteral("score")).toDouble();
        return out;
    }

    TStudyKit kit;
    std::unique_ptr<TStudyCore> core;
    TFakeWordView view;
    bool Silent = false;
    int ErrorCode = 0;
};

} // namespace

TEST_F(WordRun, ResumeQuestionCases)
{
    struct TCase
    {
        const char* Name;
        bool Row;
        int StoredIndex;
        bool OnlyChecked;
        int Answer;
        bool Asked;
        QString FirstScored;
        bool StoredResultKept;
    };
    const QList<TCase> cases{
        {"no row", false, 0, false, mrYes, false, "w1", false},
        {"only unread ticked", true, 2, true, mrYes, false, "w1", false},
        {"stored index past Count", true, 5, false, mrYes, false, "w1", false},
        {"yes resumes at index + 1", true, 2, false, mrYes, true, "w3", true},
        {"a stored index of Count resumes at the last word", true, 4, false, mrYes, true, "w4", true},
        {"no starts again", true, 2, false, mrCancel, true, "w1", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        kit.Grade->Calls.clear();
        kit.Msg->Asked.clear();
        kit.Grade->Results.clear();
        Open(4);
        core->Store().DeleteWordResult(Run().ResumeKey());
        if (c.Row)
            StoreRow(c.StoredIndex, {Scored(70), QString(), QString(), QString()});
        view.Only = view.OnlyVisible = c.OnlyChecked;
        kit.Msg->DefaultAnswer = c.Answer;
        // Attempts too weak to be stored, then the end.
        kit.Grade->Result = Scored(20);
        kit.Clock->After(9000, [this] { Run().WordEndMouseUp(); });
        Run().WordStudyStartMouseUp();
        EXPECT_EQ(kit.Msg->Asked.contains(WordResumeQuestion()), c.Asked);
        ASSERT_FALSE(Scoring().isEmpty());
        EXPECT_EQ(Scoring().first(), c.FirstScored);
        // The row left: word 1's stored result is there only when the run resumed.
        ASSERT_EQ(view.Records.size(), 1);
        const QJsonObject record = QJsonDocument::fromJson(view.Records.takeLast().toUtf8()).object();
        const QJsonObject first = record.value(QStringLiteral("wordResult")).toArray().at(0).toObject();
        EXPECT_EQ(first.contains(QStringLiteral("result")) && first.value(QStringLiteral("result")).isObject(),
                  c.StoredResultKept);
        EXPECT_EQ(core->State().WorkState, wsIdle);
    }
}

TEST_F(WordRun, PassAndSendMarks)
{
    // 59.74 is 59.5 and fails: the word again, read once; 59.75 is 60 and passes.
    // 30 is neither stored nor sent; 30.5 is sent and stored.
    Open(2);
    kit.Grade->Results = QStringList{Scored(59.74), Scored(59.75), Scored(30), Scored(30.5), Scored(85)};
    Run().WordStudyStartMouseUp();
    EXPECT_EQ(Scoring(), (QStringList{"w1", "w1", "w2", "w2", "w2"}));
    EXPECT_EQ(SentScores(), (QList<double>{59.5, 60, 30.5, 85}));
    // The second reading of w1 after the failure is the word once, without example.
    int example = 0;
    for (const QString& call : kit.Sound->Calls)
        example += call.contains(QLatin1String("example1.mp3")) ? 1 : 0;
    EXPECT_EQ(example, 2) << "w1 fresh and w2 fresh; the repeated readings have no example";
    // Every accepted score's file went; the last word passed: no row, the result page.
    EXPECT_TRUE(FailFiles().isEmpty());
    EXPECT_TRUE(StoredRow().isEmpty());
    ASSERT_EQ(view.Records.size(), 1);
    const QJsonArray results =
        QJsonDocument::fromJson(view.Records[0].toUtf8()).object().value(QStringLiteral("wordResult")).toArray();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].toObject().value(QStringLiteral("result")).toObject().value(QStringLiteral("overall")).toDouble(),
              59.75);
    EXPECT_EQ(results[1].toObject().value(QStringLiteral("result")).toObject().value(QStringLiteral("overall")).toDouble(), 85);
}

TEST_F(WordRun, ResumeRowRules)
{
    // Ending on word 1 leaves no row, an old one included.
    Open(3);
    StoreRow(2, {});
    kit.Msg->DefaultAnswer = mrCancel;
    kit.Grade->Result = Scored(20);
    kit.Clock->After(9000, [this] { Run().WordEndMouseUp(); });
    Run().WordStudyStartMouseUp();
    EXPECT_TRUE(StoredRow().isEmpty());

    // Ending on word 2 leaves one row at index 1 with word 1's result.
    kit.Grade->Results = QStringList{Scored(75)};
    kit.Grade->Result = Scored(20);
    kit.Clock->After(15000, [this] { Run().WordEndMouseUp(); });
    Run().WordStudyStartMouseUp();
    const QJsonObject row = QJsonDocument::fromJson(StoredRow().toUtf8()).object();
    EXPECT_EQ(row.value(QStringLiteral("wordIndex")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("wordId")).toInt(), 102);
    EXPECT_EQ(row.value(QStringLiteral("wordTotalCount")).toInt(), 3);
    EXPECT_EQ(row.value(QStringLiteral("wordResult")).toArray().size(), 3);
}

TEST_F(WordRun, PauseDuringReadingAndDuringRecording)
{
    Open(2);
    kit.Grade->Results = QStringList{Scored(90), Scored(90)};
    // Paused at 500 ms, inside the first reading: no attempt; resumed at 2 s.
    kit.Clock->After(500, [this] { Run().WordPauseMouseUp(); });
    kit.Clock->After(2000, [this] {
        EXPECT_TRUE(kit.Grade->Calls.isEmpty());
        EXPECT_EQ(view.Paused, 1);
        Run().WordPauseMouseUp();
    });
    // Resumed: w1 read once (1 s), 1.1 s lead, then the recording; paused inside it.
    kit.Clock->After(4500, [this] { Run().WordPauseMouseUp(); });
    // The paused attempt was scored 90 and moved to w2; continue, then the run goes on.
    kit.Clock->After(12000, [this] {
        EXPECT_EQ(kit.Grade->Calls.size(), 1);
        EXPECT_EQ(Run().WordIndex(), 2);
        Run().WordPauseMouseUp();
    });
    Run().WordStudyStartMouseUp();
    EXPECT_EQ(Scoring(), (QStringList{"w1", "w2"}));
    EXPECT_EQ(SentScores(), (QList<double>{90, 90}));
}

TEST_F(WordRun, NextAndPreviousAtTheEnds)
{
    Open(3);
    kit.Grade->Result = Scored(20);
    view.Shown = 1;
    // Not paused: only the message.
    kit.Clock->After(100, [this] {
        Run().WordNextMouseUp();
        Run().WordPauseMouseUp();
        Run().WordPreviousMouseUp(); // on word 1
        view.Shown = 3;
        Run().WordNextMouseUp(); // the counter shows the last
        view.Shown = 1;
        Run().WordNextMouseUp(); // to word 2, running again
    });
    kit.Clock->After(200, [this] {
        EXPECT_EQ(Run().WordIndex(), 2);
        EXPECT_FALSE(Run().Paused());
        Run().WordPauseMouseUp();
        view.Shown = 2;
        Run().WordNextMouseUp(); // to word 3
    });
    kit.Clock->After(300, [this] {
        Run().WordPauseMouseUp();
        view.Shown = 2;
        Run().WordNextMouseUp(); // word 3 is the unit's last
        Run().WordPreviousMouseUp(); // back to word 2
        EXPECT_EQ(Run().WordIndex(), 2);
        Run().WordEndMouseUp();
    });
    Run().WordStudyStartMouseUp();
    EXPECT_EQ(kit.Msg->Shown, (QStringList{QStringLiteral("请先暂停,再点下一个单词"), QStringLiteral("已经是第一个单词"),
                                           QStringLiteral("已经是最后一个单词"), QStringLiteral("已经是最后一个单词")}));
    // Nothing was recorded on the way: no result page, back to the page's home.
    EXPECT_TRUE(view.Records.isEmpty());
    EXPECT_EQ(view.Homes, 1);
}

TEST_F(WordRun, OnlyUnreadSkipsWrapsAndEnds)
{
    // Homework lists w2 and w4 of five words; only the unread ones are studied.
    Open(5);
    core->State().curAssignmentid = Assignment;
    TNoFinishWordList entry;
    entry.Setassignmentid(Assignment);
    entry.SetunFinishWords({102, 104});
    core->State().NoFinishWordList = TNoFinishWordLists{entry};
    SignUnFinishedWord(&Run().Unit(), &*core->State().NoFinishWordList, Assignment, true);
    view.Only = view.OnlyVisible = true;
    view.Total = 2;
    kit.Grade->Results = QStringList{Scored(30.5), Scored(88), Scored(92)};
    Run().WordStudyStartMouseUp();
    // w2 failed once (30.5 is sent but below the pass), passed; w4 passed; the wrap finds
    // nothing unfinished and the run ends.
    EXPECT_EQ(Scoring(), (QStringList{"w2", "w2", "w4"}));
    EXPECT_TRUE(core->State().NoFinishWordList->front().GetunFinishWords().isEmpty());
    EXPECT_EQ(view.Records.size(), 1);
}

TEST_F(WordRun, NextWithNoLaterUnfinishedWordEndsTheRun)
{
    Open(4);
    core->State().curAssignmentid = Assignment;
    TNoFinishWordList entry;
    entry.Setassignmentid(Assignment);
    entry.SetunFinishWords({101, 103});
    core->State().NoFinishWordList = TNoFinishWordLists{entry};
    SignUnFinishedWord(&Run().Unit(), &*core->State().NoFinishWordList, Assignment, true);
    view.Only = view.OnlyVisible = true;
    view.Total = 2;
    kit.Grade->Result = Scored(20);
    // On w1 paused, next goes to w3; paused on w3, previous goes back to w1 (the homework's
    // list at the start); on w3 once more the marks are cleared and next ends the run.
    kit.Clock->After(100, [this] {
        Run().WordPauseMouseUp();
        Run().WordNextMouseUp();
        EXPECT_EQ(Run().WordIndex(), 3);
        Run().WordPauseMouseUp();
        view.Shown = 2;
        Run().WordPreviousMouseUp();
        EXPECT_EQ(Run().WordIndex(), 1);
        Run().WordPauseMouseUp();
        view.Shown = 1;
        Run().WordNextMouseUp();
        SignUnFinishedWord(&Run().Unit(), &*core->State().NoFinishWordList, Assignment, false);
        Run().WordPauseMouseUp();
        Run().WordNextMouseUp();
    });
    Run().WordStudyStartMouseUp();
    EXPECT_TRUE(Run().Ended());
    EXPECT_TRUE(view.Records.isEmpty()) << "nothing was recorded";
    EXPECT_EQ(view.Homes, 1);
}

TEST_F(WordRun, CountLargerThanTheWordsEndsTheRun)
{
    Open(2, 5);
    kit.Grade->Result = Scored(80);
    Run().WordStudyStartMouseUp();
    EXPECT_EQ(Scoring(), (QStringList{"w1", "w2"}));
    ASSERT_EQ(view.Records.size(), 1);
    const QJsonObject record = QJsonDocument::fromJson(view.Records[0].toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("wordId")).toInt(), 0);
    EXPECT_EQ(record.value(QStringLiteral("wordResult")).toArray().size(), 5);
    EXPECT_EQ(core->State().WorkState, wsIdle);
}

TEST_F(WordRun, SilentServerWaitsEightSecondsAndKeepsTheFile)
{
    Open(1);
    core->State().curAssignmentid = Assignment;
    TNoFinishWordList entry;
    entry.Setassignmentid(Assignment);
    entry.SetunFinishWords({101});
    core->State().NoFinishWordList = TNoFinishWordLists{entry};
    Silent = true;
    kit.Grade->Result = Scored(75);
    qint64 sentAt = -1;
    core->Ports().SendMsg = [&](const QString& Text) {
        kit.Sent->Texts << Text;
        sentAt = kit.Clock->Elapsed();
    };
    Run().WordStudyStartMouseUp();
    EXPECT_EQ(kit.Clock->Elapsed() - sentAt, 8000);
    ASSERT_EQ(FailFiles().size(), 1);
    TSingleWordScore score;
    QString error;
    EXPECT_TRUE(ReadSingleWordFile(TAppPath::ProgramPath(QStringLiteral("Fail/Study/")) + FailFiles()[0], &score, &error))
        << error.toStdString();
    EXPECT_EQ(score.wordsId, 101);
    EXPECT_EQ(score.score, 75);
    // Not accepted: the word stays unfinished; a late 76 accepts nothing.
    EXPECT_EQ(core->State().NoFinishWordList->front().GetunFinishWords(), (QList<qint64>{101}));
    core->GetMsg(QStringLiteral(R"({"apiCode":76,"errorCode":0})"));
    EXPECT_EQ(core->State().NoFinishWordList->front().GetunFinishWords(), (QList<qint64>{101}));
}

TEST_F(WordRun, RefusedScoreWaitsItsFullTimeAndTheWordStaysUnfinished)
{
    Open(1);
    core->State().curAssignmentid = Assignment;
    TNoFinishWordList entry;
    entry.Setassignmentid(Assignment);
    entry.SetunFinishWords({101});
    core->State().NoFinishWordList = TNoFinishWordLists{entry};
    ErrorCode = 3;
    kit.Grade->Result = Scored(75);
    Run().WordStudyStartMouseUp();
    EXPECT_EQ(FailFiles().size(), 1);
    EXPECT_EQ(core->State().NoFinishWordList->front().GetunFinishWords(), (QList<qint64>{101}));

    // Accepted: the file goes and the word leaves the homework's list.
    QDir(TAppPath::ProgramPath(QStringLiteral("Fail/Study"))).removeRecursively();
    ErrorCode = 0;
    Run().WordStudyStartMouseUp();
    EXPECT_TRUE(FailFiles().isEmpty());
    EXPECT_TRUE(core->State().NoFinishWordList->front().GetunFinishWords().isEmpty());
}

TEST_F(WordRun, MediaComeFromThePackageAndAMissingOneLeavesNothingBehind)
{
    kit.UsePackagePassword();
    QJsonObject unit = WordUnit(2, 2);
    QJsonArray words = unit.value(QStringLiteral("wordes")).toArray();
    QJsonObject w1 = words[0].toObject();
    w1.insert(QStringLiteral("picture"), QStringLiteral("w1.png"));
    words[0] = w1;
    unit.insert(QStringLiteral("wordes"), words);
    const QString package = kit.Path(QStringLiteral("Data/words.7z"));
    QDir().mkpath(kit.Path(QStringLiteral("Data")));
    ASSERT_TRUE(kit.WritePackage(package, QJsonObject{{QStringLiteral("Units"), QJsonArray{unit}}},
                                 {{QStringLiteral("3\\501\\w1.mp3"), "W1AUDIO"},
                                  {QStringLiteral("3\\501\\An example_.mp3"), "EXAMPLE"},
                                  {QStringLiteral("3\\501\\w1.png"), "PNG1"}}));
    Open(2);
    Run().SetUnit(unit, Book, UnitId);
    core->State().WordPackage = OpenArchive(package, QStringLiteral("pkg-test-7"));
    auto read = [](const QString& File) {
        QFile f(File);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    EXPECT_TRUE(Run().ExtractWordAudio(w1, true));
    EXPECT_EQ(read(Run().WordAudioFile()), "W1AUDIO");
    EXPECT_EQ(read(Run().ExampleAudioFile()), "EXAMPLE");
    EXPECT_EQ(Run().WordPicture(w1), "PNG1");
    // w2 has neither audio nor picture: nothing of w1 is left to play.
    EXPECT_FALSE(Run().ExtractWordAudio(words[1].toObject(), true));
    EXPECT_EQ(read(Run().WordAudioFile()), "(none)");
    EXPECT_EQ(read(Run().ExampleAudioFile()), "(none)");
    EXPECT_TRUE(Run().WordPicture(words[1].toObject()).isEmpty());
}

// A sound device that fails pauses the run where it stands, told once: nothing is scored,
// sent or kept for the word. Going on (with the device back) reads the word again and
// scores it; a run that never recorded ends without a result page.
TEST_F(WordRun, AFailingDevicePausesTheRunWithoutAScore)
{
    for (const char* fault : {"recording", "playback"}) {
        SCOPED_TRACE(fault);
        Open(3);
        view = TFakeWordView();
        view.Total = 3;
        kit.Grade->Calls.clear();
        kit.Sound->Told.clear();
        kit.Grade->Result = Scored(80);
        const bool recording = QByteArray(fault) == "recording";
        kit.Sound->RefuseRecording = recording;
        kit.Sound->RefusePlayback = !recording;
        // After the model reading (three playbacks of a second) and the recording's start.
        kit.Clock->After(6000, [this] {
            EXPECT_TRUE(Run().Paused());
            EXPECT_EQ(view.Paused, 1);
            EXPECT_EQ(kit.Sound->Told.size(), 1) << "not again and again";
            Run().WordEndMouseUp();
        });
        Run().WordStudyStartMouseUp();
        EXPECT_TRUE(Scoring().isEmpty());
        EXPECT_TRUE(kit.Sent->Json(75).isEmpty());
        EXPECT_TRUE(FailFiles().isEmpty());
        EXPECT_TRUE(view.Records.isEmpty());
        EXPECT_EQ(view.Homes, 1);
        EXPECT_EQ(core->State().WorkState, wsIdle);
    }

    // Paused by the failure, then on again once the device is back.
    Open(3);
    view = TFakeWordView();
    view.Total = 3;
    kit.Grade->Calls.clear();
    kit.Sound->RefusePlayback = false;
    kit.Sound->RefuseRecording = true;
    kit.Clock->After(6000, [this] {
        ASSERT_TRUE(Run().Paused());
        kit.Sound->RefuseRecording = false;
        Run().WordPauseMouseUp();
    });
    kit.Clock->After(20000, [this] { Run().WordEndMouseUp(); });
    Run().WordStudyStartMouseUp();
    ASSERT_FALSE(Scoring().isEmpty());
    EXPECT_EQ(Scoring().first(), QStringLiteral("w1"));
    EXPECT_EQ(view.Records.size(), 1) << "the words recorded have their result page";
}
