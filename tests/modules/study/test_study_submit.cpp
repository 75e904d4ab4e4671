// Whole-text reading, repeat and the submission of their results:
// - headless: joining the part recordings (sizes, headers of other lengths, gaps, other
//   formats), the recording time, the reference texts each engine gets for a lesson and
//   for a material, the score of an attempt;
// - the submission on the core with the kit's fakes: what is written, sent, kept and
//   deleted for each way a result can end (accepted, refused, unanswered, stopped, too
//   low), the homework share, the share chain with its own pending file;
// - on a frame offscreen with a real lesson package: the whole-text page's recording,
//   listening with the highlight and the score page; the repeat page with a result that is
//   no JSON; a word clicked on the result page; the pages rendered to
//   build/artefacts/screens.

#include "StudyKit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "CommonFunction.h"
#include "MyLabelUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "JsonText.h"
#include "StudyDisplayUnit.h"
#include "StudyPartUnit.h"
#include "StudyProtocol.h"
#include "StudyResendFiles.h"
#include "StudySentence.h"
#include "StudySubmission.h"
#include "StudyUnit.h"
#include "StudyWholeText.h"
#include "TestWait.h"
#include "tools.h"
#include "WordTableUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Compact form has no line breaks or blanks between the tokens, so the text can be compared or
// embedded in another JSON text as it is.
QString Compact(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// A WAV of Samples 16-bit samples, with a "fmt " chunk of FmtSize bytes (16 or 18) and
// the given format values.
QByteArray Wave(int Samples, int FmtSize = 16, quint16 Channels = 1, quint32 Rate = 16000)
{
    // Writes the chunks one after another in little-endian order, as WAV requires on any machine.
    // With FmtSize 16 the samples start at byte 44, with 18 at byte 46, which is the difference a
    // join with fixed offsets would get wrong.
    QByteArray w;
    auto u32 = [&w](quint32 v) { char b[4]; qToLittleEndian(v, b); w.append(b, 4); };
    auto u16 = [&w](quint16 v) { char b[2]; qToLittleEndian(v, b); w.append(b, 2); };
    // Two bytes for each 16-bit sample of each channel: 32,000 mono samples make 64,000 bytes.
    const quint32 data = Samples * 2 * Channels;
    w.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes. For 64,000 data bytes and a 16-byte format
    // chunk it is 4 + 8 + 16 + 8 + 64000 = 64036, and the whole file is 64044.
    u32(4 + 8 + FmtSize + 8 + data);
    w.append("WAVE");
    w.append("fmt ");
    u32(FmtSize);
    u16(1);
    u16(Channels);
    u32(Rate);
    u32(Rate * 2 * Channels);
    u16(2 * Channels);
    u16(16);
    if (FmtSize > 16)
        w.append(QByteArray(FmtSize - 16, '\0'));
    w.append("data");
    u32(data);
    // A running pattern and not silence, so bytes taken from the wrong offset or in the wrong
    // order do not compare equal. It starts at 0 in every recording and repeats after 251 bytes.
    for (quint32 i = 0; i < data; ++i)
        w.append(char(i % 251));
    return w;
}

// Makes the parent folders first, and reports success only when every byte was accepted. The file
// closes on return, so its size can be checked straight after.
bool Write(const QString& File, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(File).absolutePath());
    QFile f(File);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray Read(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// B must hold at least four bytes from At on; nothing here checks it. In a 44-byte header, offset
// 4 is the RIFF size and offset 40 the data size.
quint32 U32At(const QByteArray& B, int At)
{
    return qFromLittleEndian<quint32>(B.constData() + At);
}

// ---- joining, headless --------------------------------------------------------------------------

TEST(StudyWaveJoin, JoinsTheSampleDataOfTheNumberedRecordings)
{
    TStudyKit kit;
    const QString part = kit.Path("tmp/part/");
    // 64,044 bytes: a 44-byte header and 32,000 samples.
    ASSERT_TRUE(Write(part + "0.wav", Wave(32000)));
    ASSERT_EQ(QFileInfo(part + "0.wav").size(), 64044);
    ASSERT_TRUE(MergeWavePart(kit.Path("")));
    QByteArray joined = Read(kit.Path("tmp/temp.wav"));
    EXPECT_EQ(joined.size(), 64044);
    EXPECT_EQ(U32At(joined, 4), 64036u);
    EXPECT_EQ(U32At(joined, 40), 64000u);
    EXPECT_EQ(joined.mid(44), Wave(32000).mid(44));

    // A recording whose format chunk is 18 bytes (46-byte header) gives its samples only,
    // after those of 0.wav.
    ASSERT_TRUE(Write(part + "1.wav", Wave(100, 18)));
    // The joined file gets one header of 44 bytes whatever the headers of its sources: 64,000 +
    // 200 = 64,200 data bytes. Had the 46-byte header been cut at 44, two header bytes would have
    // ended up among the samples.
    ASSERT_TRUE(MergeWavePart(kit.Path("")));
    joined = Read(kit.Path("tmp/temp.wav"));
    EXPECT_EQ(U32At(joined, 40), 64200u);
    EXPECT_EQ(joined.size(), 44 + 64200);
    EXPECT_EQ(joined.right(200), Wave(100, 18).right(200));

    // Files that are not recordings of the part folder are not taken; a link is not.
    QFile::link(part + "1.wav", part + "5.wav");
    ASSERT_TRUE(Write(part + "notes.txt", "x"));
    ASSERT_TRUE(MergeWavePart(kit.Path("")));
    EXPECT_EQ(U32At(Read(kit.Path("tmp/temp.wav")), 40), 64200u) << "the link 5.wav is no recording of its own";
    QFile::remove(part + "5.wav");

    // A gap in the numbers fails and writes nothing.
    QFile::remove(kit.Path("tmp/temp.wav"));
    // The folder now holds 0, 1 and 3. The earlier temp.wav was removed first, because otherwise
    // its presence would not tell whether the failed join had written anything.
    ASSERT_TRUE(Write(part + "3.wav", Wave(10)));
    EXPECT_FALSE(MergeWavePart(kit.Path("")));
    EXPECT_FALSE(QFile::exists(kit.Path("tmp/temp.wav")));
    QFile::remove(part + "3.wav");

    // Another format (stereo, 44.1 kHz) or no WAV at all fails the join.
    struct TRow
    {
        const char* Name;
        QByteArray Bytes;
    };
    // Each bad recording is placed as 2.wav, right after 0 and 1. The numbers then have no gap, so
    // the format is the only reason left for the join to fail.
    const TRow rows[] = {{"stereo", Wave(10, 16, 2)}, {"44.1 kHz", Wave(10, 16, 1, 44100)}, {"not a WAV", "ID3 an mp3"}};
    for (const TRow& row : rows) {
        ASSERT_TRUE(Write(part + "2.wav", row.Bytes));
        EXPECT_FALSE(MergeWavePart(kit.Path(""))) << row.Name;
    }
    QFile::remove(part + "2.wav");
    QStringList files;
    EXPECT_FALSE(NumberedWaves(kit.Path("tmp/none"), &files)) << "no recordings";

    // The kept recordings an attempt lists, in its order; none listed: nothing joined.
    ASSERT_TRUE(Write(kit.Path("backups/a.wav"), Wave(5)));
    ASSERT_TRUE(Write(kit.Path("backups/b.wav"), Wave(7)));
    const QString audios = Compact({{"audios", QJsonArray{QJsonObject{{"audio", "b.wav"}}, QJsonObject{{"audio", "a.wav"}}}}});
    ASSERT_TRUE(MergeWaveBackups(kit.Path(""), audios));
    // b.wav has 7 samples and a.wav 5, together 12 samples or 24 bytes. The order of the list
    // counts, not that of the names: the first 14 bytes are the pattern 0 to 13 of b.wav, where
    // a.wav in front would start again from 0 after ten bytes.
    joined = Read(kit.Path("tmp/temp.wav"));
    EXPECT_EQ(U32At(joined, 40), 24u);
    EXPECT_EQ(joined.mid(44, 14), Wave(7).mid(44));
    EXPECT_FALSE(MergeWaveBackups(kit.Path(""), QString()));
    EXPECT_FALSE(MergeWaveBackups(kit.Path(""), QStringLiteral("{}")));
    // backups/a.wav does exist, so the false shows that a name with a path in it is turned down
    // and not shortened to its last part.
    EXPECT_FALSE(MergeWaveBackups(kit.Path(""), Compact({{"audios", QJsonArray{QJsonObject{{"audio", "../a.wav"}}}}})));
}

// ---- texts and rules, headless ------------------------------------------------------------------

std::unique_ptr<TeduPack_Book> BookOf(TStudyKit& Kit, const QStringList& Sentences, int Parts = 1)
{
    // Writes a package with one unit and one lesson, then decodes it, so the tests work on a book
    // that went through the real reader. A second call with the same kit writes wt.7z again, as
    // the rules test does once it has finished with its first book.
    Kit.UsePackagePassword();
    QJsonArray parts;
    QHash<QString, QByteArray> entries;
    for (int p = 0; p < Parts; ++p) {
        QJsonArray sentences;
        for (int s = 0; s < Sentences.size(); ++s)
            entries.insert(QStringLiteral("101/1011/%1/%2.mp3").arg(700 + p).arg(TeduPack_Sentence::CleanContent(Sentences[s])),
                           QByteArray("ID3 model audio"));
        // Ids are spread so that none repeats: part p is 700 + p, and its sentences start at 5000
        // + p * 100. The second part is 701 and its first sentence 5100. This holds for up to 100
        // sentences a part.
        for (int s = 0; s < Sentences.size(); ++s)
            sentences.append(QJsonObject{{"sentenceId", 5000 + p * 100 + s}, {"lessonRoleName", "Tom"},
                                         {"usedGif", "boy.gif"}, {"content", Sentences[s]}, {"lessonPartId", 700 + p}});
        parts.append(QJsonObject{{"lessonPartId", 700 + p}, {"SentenceCount", Sentences.size()}, {"Sentences", sentences}});
    }
    const QJsonObject lesson{{"lessonId", 1011}, {"lessonName", "Lesson"}, {"courseCode", "pic"}, {"PartCount", Parts},
                             {"Parts", parts}};
    const QJsonObject unit{{"lessonId", 101}, {"lessonName", "Unit"}, {"LessonCount", 1}, {"Lessons", QJsonArray{lesson}}};
    const QJsonObject data{{"lessonName", "Book"}, {"version", "1"}, {"UnitCount", 1}, {"Units", QJsonArray{unit}}};
    QDir().mkpath(Kit.Path("Data"));
    EXPECT_TRUE(Kit.WritePackage(Kit.Path("Data/wt.7z"), data, entries));
    auto book = std::make_unique<TeduPack_Book>();
    book->funcDecodeResourceFile(Kit.Path("Data/wt.7z"));
    return book;
}

TEST(StudyWholeTextRules, TheTextsEachEngineScoresAndTheRecordingsTime)
{
    TStudyKit kit;
    const auto book = BookOf(kit, {"Bob lives in Cairo now.", "Wait... what?", "Peter has a hat"});
    const TeduPack_Lesson* lesson = StudyLessonAt(book.get(), 0, 0);
    ASSERT_NE(lesson, nullptr);
    // The page: each sentence spaced, a blank between, no sentence run into the next.
    const QString passage = PartPassage(*lesson);
    // The ellipsis gets a blank of its own, which makes two before "what?". The last sentence has
    // no end mark and is closed with a comma and a blank, so a sentence after it could not run
    // into it.
    EXPECT_EQ(passage.toStdString(), "Bob lives in Cairo now. Wait...  what? Peter has a hat, ");
    // The bridge-backed engine: the page's text, "..." a blank; the cloud: the package's
    // sentences one a line.
    EXPECT_EQ(PartBridgeText(passage).toStdString(), "Bob lives in Cairo now. Wait   what? Peter has a hat, ");
    EXPECT_EQ(LessonCloudText(*lesson).toStdString(), "Bob lives in Cairo now.\r\nWait... what?\r\nPeter has a hat\r\n");
    EXPECT_EQ(RepeatPassage(*lesson).toStdString(), "Bob lives in Cairo now. Wait...  what? Peter has a hat, ");

    // A material: line breaks, real or written, go from the page; the engines' texts.
    const QString material = MaterialPageText(QStringLiteral("Hi there!\\r\\nHow are you?\r\nFine... thanks."));
    // The doubled backslashes in the source are written breaks, the four characters \r\n in the
    // material's text, while the second break is a real one. Both vanish without a blank in their
    // place, hence "there!How".
    EXPECT_EQ(material.toStdString(), "Hi there!How are you?Fine... thanks.");
    // For the bridge engine a written break becomes a blank, and so does "...". Together with the
    // blank already before "ok" the second one leaves two.
    EXPECT_EQ(MaterialBridgeText(QStringLiteral("Yes\\r\\nno... ok")).toStdString(), "Yes no  ok");
    // For the cloud every end mark closes a line. The three dots of "Fine..." are three end marks,
    // so the first ends "Fine." and the other two stand on lines of their own.
    EXPECT_EQ(MaterialCloudText(QStringLiteral("Hi! Go? Fine... ok.")).toStdString(),
              "Hi!\r\n Go?\r\n Fine.\r\n.\r\n.\r\n\r\n ok.\r\n");

    // 0.6 s a word and 5 more: 10 words 11 s, 1 word 6 s, none 5 s.
    EXPECT_EQ(PartMinTime(QStringLiteral("one two three four five six seven eight nine ten")), 11);
    // 0.6 + 5 = 5.6 seconds comes out as the whole number 6.
    EXPECT_EQ(PartMinTime(QStringLiteral("Hello.")), 6);
    EXPECT_EQ(PartMinTime(QString()), 5);

    // The kept recording's name uses the first part, the resume record the last one.
    const auto twoParts = BookOf(kit, {"One."}, 2);
    const TeduPack_Lesson* two = StudyLessonAt(twoParts.get(), 0, 0);
    // The name is built from book 1201, unit 101, lesson 1011 and part 700. The record below
    // belongs to the same lesson but points at its last part, 701, with index 2, so the two must
    // not be matched by part id.
    EXPECT_EQ(PartBackupName(1201, 101, *two), QStringLiteral("1201-101-1011-700.wav"));
    const QJsonObject record = PartResumeRecord(7, 1201, 101, *two, {}, {});
    EXPECT_EQ(record.value("partId").toInt(), 701);
    EXPECT_EQ(record.value("partIndex").toInt(), 2);
}

// An attempt with one entry for each overall. AsText puts the result in as JSON text inside the
// JSON, the form the bridge engine gives, so a reader has to parse twice. partcount stays 1
// however many overalls are passed.
QString Passage(const QList<double>& Overalls, bool AsText = false, const QString& Kind = QStringLiteral("L"))
{
    QJsonArray parts;
    for (double o : Overalls) {
        const QJsonObject result{{"overall", o}, {"details", QJsonArray{}}};
        parts.append(QJsonObject{{"result", AsText ? QJsonValue(Compact(result)) : QJsonValue(result)}});
    }
    return Compact({{"parts", parts}, {"achiveType", Kind}, {"partcount", 1}});
}

TEST(StudyWholeTextRules, AnAttemptsScoreAndItsStudyResult)
{
    EXPECT_DOUBLE_EQ(PartAttemptScore(Passage({71.3}), 1, ptPart), PrecisionChange(71.3));
    EXPECT_DOUBLE_EQ(PartAttemptScore(Passage({40, 31.2}, true), 1, ptRepeat), PrecisionChange(71.2))
        << "the parts summed, the bridge's result as text";
    // A count of 0 gives a score of 0 before the 71.6 is even considered, and the same goes for an
    // attempt that does not parse. Neither can then pass the limit for sending.
    EXPECT_DOUBLE_EQ(PartAttemptScore(Passage({71.6}), 0, ptPart), 0) << "a lesson without parts";
    EXPECT_DOUBLE_EQ(PartAttemptScore(QStringLiteral("not json"), 1, ptPart), 0);
    const QString words = Compact({{"wordResult", QJsonArray{QJsonObject{{"result", QJsonObject{{"overall", 90}}}},
                                                               QJsonObject{{"result", QJsonObject{{"overall", 60}}}}}}});
    // (90 + 60) / 4 = 37.5. The count is the unit's number of words, so the two words without a
    // result weigh in as 0.
    EXPECT_DOUBLE_EQ(PartAttemptScore(words, 4, ptWord), 37.5);

    // The case type follows from the kind of exercise: 5 for whole text, 7 for repeat and 3 for
    // words. The L or S of a passage comes from the attempt's own achiveType; a word attempt has
    // none and gets W, and its content stays empty.
    const TeduPartScore lesson = PartScoreRecord(Passage({88}), 190111, 1, ptPart, TStudyKit::Uid);
    EXPECT_EQ(lesson.GetachiveType(), QStringLiteral("L"));
    EXPECT_EQ(lesson.GetpointCaseType(), 5);
    EXPECT_EQ(lesson.GetobjectId(), 190111);
    EXPECT_EQ(lesson.Getcontent(), Passage({88}));
    const TeduPartScore material = PartScoreRecord(Passage({88}, false, "S"), 803, 1, ptPart, 1);
    EXPECT_EQ(material.GetachiveType(), QStringLiteral("S"));
    const TeduPartScore repeat = PartScoreRecord(Passage({88}), 190111, 1, ptRepeat, 1);
    EXPECT_EQ(repeat.GetpointCaseType(), 7);
    const TeduPartScore word = PartScoreRecord(words, 13011, 2, ptWord, 1);
    EXPECT_EQ(word.GetachiveType(), QStringLiteral("W"));
    EXPECT_EQ(word.GetpointCaseType(), 3);
    EXPECT_TRUE(word.Getcontent().isEmpty());
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 8, 7));
    // User id, the time as two-digit year to second, and the object id: 5 March 2024 at 09:08:07
    // becomes 240305090807. Results of one user and one lesson differ only by the second. The user
    // id here is above the 32-bit range.
    EXPECT_EQ(PartScoreBaseName(5000000123, when, 190111), QStringLiteral("5000000123-240305090807-190111"));
    EXPECT_EQ(TTSAudioRequest("hat"), QStringLiteral("{\"apiCode\":281,\"text\":\"hat\"}"));
}

// ---- the submission on the core ----------------------------------------------------------------

// A core with a joined-to-be recording in tmp/part/ and an MP3 converter that copies.
struct TSubmit
{
    // The core is made by the kit in its initialiser, so Kit has to stay the first member; it is
    // then also the last to be destroyed.
    TStudyKit Kit;
    std::unique_ptr<TStudyCore> Core = Kit.MakeCore();
    QStringList Converted;
    QList<QJsonObject> Accepted;
    int SharesAsked = 0;

    TSubmit()
    {
        EXPECT_TRUE(Write(Kit.Path("tmp/part/0.wav"), Wave(1600)));
        // The converter only copies, which makes the "MP3" byte for byte the joined recording and
        // needs no encoder. QFile::copy does not overwrite, so it gives false if the target is
        // already there. Converted keeps the names in order, for tests that ask whether and under
        // what name an MP3 was made.
        Core->Submission().SetMp3Converter([this](const QString& Wav, const QString& Mp3, const bool*) {
            Converted << QFileInfo(Mp3).fileName();
            return QFile::copy(Wav, Mp3);
        });
        Core->Submission().Hooks().Accepted = [this](const QJsonObject& R) { Accepted << R; };
        Core->Submission().Hooks().ShareNow = [this] { ++SharesAsked; };
        State().curSelectLessonId = 190111;
    }
    TStudyState& State() { return Core->State(); }
    // The base name of a result made at the kit clock's starting time, 15 March 2024 at 09:30:12.
    // A test that moves the clock before a submission gets another name for it and cannot use
    // Stypt() or Mp3() for that one.
    QString Base() const { return QStringLiteral("%1-240315093012-190111").arg(TStudyKit::Uid); }
    QString Stypt() const { return Kit.Path("Fail/Study/" + Base() + ".stypt"); }
    QString Mp3() const { return Kit.Path("Fail/Study/" + Base() + ".mp3"); }
    // Sorted by name, so a whole list can be compared. A folder that is missing gives an empty
    // list.
    QStringList Pending() const { return QDir(Kit.Path("Fail/Study")).entryList(QDir::Files, QDir::Name); }
    // Answers the next request 41 after Ms with Reply (once).
    void Answer(qint64 Ms, const QString& Reply)
    {
        // The reply is set on the kit's clock, so this has to be called before Submit, which waits
        // for its answer inside the call. Several calls queue several replies.
        Kit.Clock->After(Ms, [this, Reply] { Core->GetMsg(Reply); });
    }
    // Returns only when the submission is over, including its waits and its question, so the
    // checks can follow directly.
    void Submit(const QString& Attempt, int Count = 1, TPointType Type = ptPart)
    {
        Core->Submission().SendPartScore(190111, Count, Attempt, Type);
    }
};

// A success answer to request 41. The id is above the 32-bit range, so it must be carried in 64
// bits all the way to the share.
const QString Taken = QStringLiteral(R"({"apiCode":42,"errorCode":0,"achivementId":6000000001,"point":8,"eMoneys":2,"medalName":"银奖章"})");

TEST(StudySubmission, AResultAboveThirtyIsKeptUntilTheServerTookIt)
{
    TSubmit s;
    bool filesWhileWaiting = false;
    // The request goes once the MP3 is free (a 300 ms look at least); the answer after it.
    s.Kit.Clock->After(350, [&] { filesWhileWaiting = QFile::exists(s.Stypt()) && QFile::exists(s.Mp3()); });
    // The times depend on each other: the request goes out after 300 ms at the earliest, the files
    // are looked at after 350 ms, and the answer comes at 500 ms. An answer set before the request
    // would not count for it.
    s.Answer(500, Taken);
    s.Submit(Passage({30.5}));
    EXPECT_TRUE(filesWhileWaiting) << "the .stypt and the .mp3 are written before the wait";
    ASSERT_EQ(s.Kit.Sent->Count(41), 1);
    const QJsonObject sent = s.Kit.Sent->Json(41).first();
    EXPECT_EQ(sent.value("pointCaseType").toInt(), 5);
    EXPECT_EQ(sent.value("achiveType").toString(), QStringLiteral("L"));
    EXPECT_DOUBLE_EQ(sent.value("score").toDouble(), 30.5);
    EXPECT_EQ(sent.value("content").toObject().value("partcount").toInt(), 1) << "the attempt as content";
    EXPECT_TRUE(s.Pending().isEmpty()) << s.Pending().join(' ').toStdString();
    ASSERT_EQ(s.Accepted.size(), 1);
    EXPECT_EQ(s.State().ReceiveAchivementId, Q_INT64_C(6000000001));
    // The path is kept although the MP3 itself has just been deleted with the pending files. It
    // says that a share is possible; ShareAudio makes a new MP3 from the joined recording.
    EXPECT_EQ(s.State().ShareAudioGuid, s.Mp3()) << "kept for a share";
    EXPECT_EQ(s.State().WorkState, wsIdle);
    EXPECT_TRUE(s.Kit.Msg->Asked.isEmpty());
    EXPECT_EQ(s.SharesAsked, 0) << "not homework";

    // Exactly 30: nothing written, converted or sent.
    s.Converted.clear();
    // The limit is strict: 30.5 was sent, 30 is not. The score is still stored for the page, but
    // the step stops before the converter, so no file is left to send later.
    s.Submit(Passage({30}));
    EXPECT_EQ(s.Kit.Sent->Count(41), 1);
    EXPECT_TRUE(s.Converted.isEmpty());
    EXPECT_TRUE(s.Pending().isEmpty());
    EXPECT_DOUBLE_EQ(s.State().CurScore, 30);
    // A lesson without parts scores 0 and sends nothing.
    s.Submit(Passage({80}), 0);
    EXPECT_DOUBLE_EQ(s.State().CurScore, 0);
    EXPECT_EQ(s.Kit.Sent->Count(41), 1);
}

// Four ways for a result to fail, each with its arrangement as a function that runs before the
// submission. They differ in requests and questions, but must all end alike: both files kept,
// nothing accepted, no id, and the state idle again.
TEST(StudySubmission, ARefusedUnansweredOrStoppedResultKeepsItsFiles)
{
    struct TRow
    {
        const char* Name;
        std::function<void(TSubmit&)> Arrange;
        int Sent;
        QStringList Asked;
    };
    const QString question = QStringLiteral("上传成绩失败，是否重新上传？");
    const TRow rows[] = {
        {"a refusal (42 with an error), then No", [](TSubmit& S) {
             S.Answer(500, R"({"apiCode":42,"errorCode":500,"errorText":"保存失败"})");
         }, 1, {question}},
        {"no reply within 8 s, then No", [](TSubmit&) {}, 1, {question}},
        {"no reply, Yes, then a refusal, then No", [&question](TSubmit& S) {
             // Yes answers the first question and leads to a second request. Shortly after the
             // first wait of 8 seconds has run out, the answer is changed to cancel and the
             // refusal is delivered, so the second question ends the loop.
             S.Kit.Msg->Answers.insert(question, mrYes);
             S.Kit.Clock->After(8500, [&S, &question] {
                 S.Kit.Msg->Answers.insert(question, mrCancel);
                 S.Core->GetMsg(R"({"apiCode":42,"errorCode":3,"errorText":"no"})");
             });
         }, 2, {question, question}},
        {"the page left during the wait: no question", [](TSubmit& S) {
             // Leaving the page sets bStop. The wait has to notice it and end without asking,
             // since there is no learner on the page to answer.
             S.Kit.Clock->After(1000, [&S] { S.State().bStop = true; });
         }, 1, {}},
    };
    for (const TRow& row : rows) {
        TSubmit s;
        row.Arrange(s);
        s.Submit(Passage({77}));
        EXPECT_EQ(s.Kit.Sent->Count(41), row.Sent) << row.Name;
        EXPECT_EQ(s.Kit.Msg->Asked, row.Asked) << row.Name;
        EXPECT_EQ(s.Pending(), (QStringList{s.Base() + ".mp3", s.Base() + ".stypt"})) << row.Name;
        EXPECT_TRUE(s.Accepted.isEmpty()) << row.Name;
        EXPECT_EQ(s.State().ReceiveAchivementId, 0) << row.Name;
        EXPECT_EQ(s.State().WorkState, wsIdle) << row.Name;
        // The file is the record the home module re-sends.
        TeduPartScore kept;
        // Existing files are not enough: the .stypt has to read back with its score and case type,
        // because the later re-send has nothing else to go by.
        ASSERT_TRUE(kept.ReadUTF8File(s.Stypt())) << row.Name;
        EXPECT_DOUBLE_EQ(kept.Getscore(), 77) << row.Name;
        EXPECT_EQ(kept.GetpointCaseType(), 5) << row.Name;
    }
}

TEST(StudySubmission, FilesThatCannotBeMadeAreToldOnceAndTheResultStillGoes)
{
    // A result file that cannot be written (the folder is taken by a file): told once,
    // sent all the same.
    {
        TSubmit s;
        // A plain file takes the name of the folder, so no file can be created below it.
        QDir(s.Kit.Path("Fail/Study")).removeRecursively();
        ASSERT_TRUE(Write(s.Kit.Path("Fail/Study"), "not a folder"));
        s.Answer(500, Taken);
        s.Submit(Passage({77}));
        EXPECT_EQ(s.Kit.Msg->Shown, QStringList{QStringLiteral("成绩文件保存失败，请检查磁盘空间；成绩仍会上传")});
        EXPECT_EQ(s.Kit.Sent->Count(41), 1);
        EXPECT_EQ(s.Accepted.size(), 1);
    }
    // An MP3 its writer does not let go of within 10 s counts as not made: no share, the
    // result is sent.
    {
        // held is declared after s and so destroyed before it, which lets go of the file while the
        // kit still exists. The converter takes hold of the MP3 before copying, as a slow encoder
        // would.
        TSubmit s;
        std::unique_ptr<TFileInUse> held;
        s.Core->Submission().SetMp3Converter([&](const QString& Wav, const QString& Mp3, const bool*) {
            held = std::make_unique<TFileInUse>(Mp3);
            return QFile::copy(Wav, Mp3);
        });
        // The submission gives the MP3 10 seconds first and sends the request only then. A reply
        // after 500 ms, as in the other cases, would arrive before there was a request to answer.
        s.Answer(11000, Taken);
        s.Submit(Passage({77}));
        EXPECT_EQ(s.Kit.Sent->Count(41), 1);
        EXPECT_EQ(s.Accepted.size(), 1);
        EXPECT_TRUE(s.State().ShareAudioGuid.isEmpty()) << "nothing to share";
        EXPECT_TRUE(s.Kit.Msg->Shown.isEmpty());
        s.Core->Submission().ShareAudio(s.State().ReceiveAchivementId);
        EXPECT_EQ(s.Kit.Sent->Count(11), 0);
    }
    // A recording that cannot be joined: no MP3, the result is sent.
    {
        // Without 0.wav the join fails, so the converter is not called at all. The score does not
        // depend on the recording and still goes.
        TSubmit s;
        QFile::remove(s.Kit.Path("tmp/part/0.wav"));
        s.Answer(500, Taken);
        s.Submit(Passage({77}));
        EXPECT_TRUE(s.Converted.isEmpty());
        EXPECT_EQ(s.Kit.Sent->Count(41), 1);
        EXPECT_TRUE(s.State().ShareAudioGuid.isEmpty());
    }
}

TEST(StudySubmission, ALateReplyNeverAcceptsTheNextResult)
{
    // A submission that takes the first 42 to arrive would mark the wrong result as saved and
    // delete its files. The two replies differ only in their id, and 12 is the one that belongs to
    // the second request.
    TSubmit s;
    // The first result gets no answer and the learner says No.
    s.Submit(Passage({60}));
    ASSERT_EQ(s.Pending().size(), 2);
    // The next result: the first one's answer arrives now, then its own.
    s.Kit.Clock->SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 40, 0)));
    s.Answer(500, R"({"apiCode":42,"errorCode":0,"achivementId":11})");
    s.Answer(700, R"({"apiCode":42,"errorCode":0,"achivementId":12})");
    s.Submit(Passage({70}));
    ASSERT_EQ(s.Accepted.size(), 1);
    EXPECT_EQ(s.State().ReceiveAchivementId, 12);
    // The second result's files are gone and the first one's remain. The clock was moved to 09:40
    // so that the two sets have different names.
    EXPECT_EQ(s.Pending().size(), 2) << "the first result's files stay for the re-send";
}

TEST(StudySubmission, AHomeworkReadingBetterThanBeforeSharesBySelf)
{
    struct TRow
    {
        const char* Name;
        double Best;
        bool Homework;
        TPointType Type;
        int Shares;
    };
    // A share by itself needs all three: homework, whole-text reading, and a score strictly above
    // the earlier best. The 80 submitted beats 70 but not 80. Each row gets a success answer, so
    // the share is never missing merely because the result was refused.
    const TRow rows[] = {
        {"homework above the earlier best", 70, true, ptPart, 1},
        {"homework not above it", 80, true, ptPart, 0},
        {"not homework", 0, false, ptPart, 0},
        {"repeat homework", 0, true, ptRepeat, 0},
    };
    for (const TRow& row : rows) {
        TSubmit s;
        s.State().iMaxScore_Assignment = row.Best;
        s.State().isAssignment = row.Homework;
        s.Answer(500, Taken);
        s.Submit(Passage({80}), 1, row.Type);
        EXPECT_EQ(s.SharesAsked, row.Shares) << row.Name;
    }
}

TEST(StudySubmission, AListenDuringASubmissionCutsItShortAndKeepsTheFiles)
{
    TSubmit s;
    // The model playback is reduced to one recorded call, so the last check can tell whether the
    // listening started.
    s.Core->Actions().SetMethod(saPartPlay, [&] { s.Kit.Sound->PlaySound(QStringLiteral("model"), 1, 0); });
    // The play timer's tick during the wait: the frame is busy, so the submission is asked
    // to stop; once idle, the listening starts.
    s.Kit.Clock->After(1000, [&] {
        // Request and Tick together are what the play timer does. As the submission is still
        // waiting, the tick only sets bStop and the action stays pending; it runs once the
        // submission has ended.
        s.Core->Actions().Request(saPartPlay);
        s.Core->Actions().Tick(saPartPlay);
    });
    s.Answer(3000, Taken); // too late: the submission has ended
    s.Submit(Passage({90}));
    EXPECT_TRUE(s.State().bStop);
    EXPECT_EQ(s.Pending().size(), 2);
    EXPECT_TRUE(s.Kit.Msg->Asked.isEmpty()) << "no question for a stop";
    // The playback starts after Submit has returned, so it has to be waited for. The pending
    // request must not be lost with the submission it interrupted.
    EXPECT_TRUE(WaitUntil([&] { return s.Kit.Sound->Count(QStringLiteral("PlaySound model 1 0")) == 1; }));
}

TEST(StudySubmission, AShareUploadsUnderTheLearnersGoodVoiceAndPublishesIt)
{
    TSubmit s;
    s.Answer(500, Taken);
    s.Submit(Passage({88}));
    ASSERT_EQ(s.State().ReceiveAchivementId, Q_INT64_C(6000000001));
    // The uploaded file is named by the server's id and the base name, and the key puts it in the
    // learner's own folder under goodVoice/. The same name has to turn up in the request, the
    // upload and the converter's list.
    const QString name = QStringLiteral("6000000001_") + s.Base() + ".mp3";
    const QString key = QStringLiteral("goodVoice/%1/").arg(TStudyKit::Uid) + name;
    bool stymthWhileWaiting = false;
    // Reply 12 to request 11, then 1084 to 1083.
    // (The request 11 goes once the new MP3 is free: 300 ms at least.)
    s.Kit.Clock->After(500, [&] {
        s.Core->GetMsg(Compact({{"apiCode", 12}, {"errorCode", 0}, {"uploadurl", "http://127.0.0.1:1/up"},
                                {"fields", QJsonObject{{"key", key}, {"policy", "p"}}}}));
    });
    // Reply 12 gives the upload address, the upload follows, and only then does request 1083 go
    // out. The reply to it must therefore come later than the first one, at 800 ms against 500.
    s.Kit.Clock->After(800, [&] {
        stymthWhileWaiting = QFile::exists(s.Kit.Path("Fail/Study/6000000001.stymth"));
        s.Core->GetMsg(R"({"apiCode":1084,"errorCode":0,"achivementId":6000000001})");
    });
    s.Core->Submission().ShareAudio(s.State().ReceiveAchivementId);
    ASSERT_EQ(s.Kit.Sent->Count(11), 1);
    EXPECT_EQ(s.Kit.Sent->Json(11).first().value("key").toString(), key);
    ASSERT_EQ(s.Kit.Transfers->Done.size(), 1);
    EXPECT_EQ(QFileInfo(s.Kit.Transfers->Done.first().UploadFile).fileName(), name) << "made anew from the joined recording";
    EXPECT_EQ(s.Converted.last(), name);
    ASSERT_EQ(s.Kit.Sent->Count(1083), 1);
    const QJsonObject share = s.Kit.Sent->Json(1083).first();
    EXPECT_EQ(share.value("uuid").toString(), key);
    EXPECT_EQ(share.value("achivementId").toInteger(), Q_INT64_C(6000000001));
    EXPECT_TRUE(stymthWhileWaiting) << "the .stymth is written before the request";
    EXPECT_TRUE(s.Pending().isEmpty()) << s.Pending().join(' ').toStdString();
    EXPECT_EQ(s.Kit.Msg->Shown, QStringList{QStringLiteral("上传成功，可以继续使用")});

    // A refused 1083: no success message, the .stymth stays for the re-send.
    s.Kit.Msg->Shown.clear();
    // ShareAudio does nothing when this is empty, as the last case shows, so the second share
    // needs the path in place.
    s.State().ShareAudioGuid = s.Mp3();
    s.Kit.Clock->After(500, [&] {
        s.Core->GetMsg(Compact({{"apiCode", 12}, {"errorCode", 0}, {"uploadurl", "http://127.0.0.1:1/up"}, {"fields", QJsonObject{}}}));
    });
    s.Kit.Clock->After(800, [&] { s.Core->GetMsg(R"({"apiCode":1084,"errorCode":403,"errorText":"no"})"); });
    s.Core->Submission().ShareAudio(s.State().ReceiveAchivementId);
    EXPECT_TRUE(s.Kit.Msg->Shown.isEmpty());
    // Only the .stymth is left, because the upload itself succeeded. What still has to be sent
    // again is the publishing, and for that the record is enough.
    EXPECT_EQ(s.Pending(), QStringList{QStringLiteral("6000000001.stymth")});
    TStudyVoiceShare kept;
    ASSERT_TRUE(ReadMatchFile(s.Kit.Path("Fail/Study/6000000001.stymth"), &kept));
    // The second reply 12 came with empty fields, yet the record holds the full key. So uuid is
    // the key that was asked for, not one read back from the reply.
    EXPECT_EQ(kept.uuid, key);
    EXPECT_EQ(s.Kit.Msg->Asked, QStringList{QStringLiteral("上传失败，是否重新上传？")});

    // Nothing to share (the join failed): nothing is asked for.
    s.State().ShareAudioGuid.clear();
    s.Core->Submission().ShareAudio(1);
    EXPECT_EQ(s.Kit.Sent->Count(11), 2);
}

// ---- the pages on a frame -----------------------------------------------------------------------

const QStringList Lines = {"Bob lives in Cairo now.", "Billy loves America.", "Peter has a beautiful hat."};

// A frame with a real lesson of three sentences, no mode page opened yet: each test picks one with
// OpenMode. As in the other fixtures, Kit comes first so that the frame is destroyed before it.
struct TPartPage
{
    TStudyKit Kit;
    std::unique_ptr<TStudyFrame> Frame;

    TPartPage()
    {
        Frame = Kit.MakeFrame(false);
        Frame->resize(1024, 626);
        Frame->show();
        Frame->State().PackBook = BookOf(Kit, Lines);
        // The chosen book's id 1201 is the first part of the kept recording's name,
        // 1201-101-1011-700.wav, which the whole-text test looks for in the sent content.
        TStudyTileInfo tile;
        tile.LessonID = 1201;
        tile.courseType = QStringLiteral("U");
        Frame->State().curSelectBook = tile;
        Frame->State().curSelectBookType = QStringLiteral("mycourse");
        Frame->Core().Submission().SetMp3Converter(
            [](const QString& Wav, const QString& Mp3, const bool*) { return QFile::copy(Wav, Mp3); });
    }
    // The mode is chosen by the sender's object name. The count of builds is read before the
    // press, so the wait ends only for a page built by this press, and false means that none came
    // in time.
    bool OpenMode(const QString& Label)
    {
        const int builds = Frame->Core().ModeSwitch().Builds();
        QObject sender;
        sender.setObjectName(Label);
        Frame->StudyModeButtonUp(&sender, Qt::LeftButton, Qt::NoModifier, 5, 5);
        return WaitUntil([&] { return Frame->Core().ModeSwitch().Builds() > builds; });
    }
    TStudyState& State() const { return Frame->State(); }
    // Checks all six listening, recording and replay actions of both pages, since one of them can
    // be pending while WorkState is still idle.
    bool Idle() const
    {
        for (TStudyAction a : {saPartPlay, saPartRecord, saPartReplay, saRepeatPlay, saRepeatRecord, saRepeatReplay})
            if (Frame->Core().Actions().Pending(a))
                return false;
        return State().WorkState == wsIdle;
    }
};

TEST(StudyWholeTextPage, ARecordingIsScoredShownSubmittedAndLeavesNothingBehind)
{
    TPartPage page;
    // EngineType is global, so it is set before the page opens and does not depend on the test
    // that ran before. With 2 the cloud engine scores the recording; with 1 the bridge engine
    // does.
    EngineType = 2;
    ASSERT_TRUE(page.OpenMode("Label_Part"));
    TStudyPartFrame* part = page.Frame->StudyPartFrame();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(page.Frame->PageIndex(), TStudyFrame::PageStudy);
    EXPECT_EQ(part->FCurRecordContent, PartPassage(*StudyLessonAt(page.State().PackBook.get(), 0, 0)));
    ASSERT_NE(part->FMyLabel(), nullptr);
    // The three sentences have 5, 3 and 5 words, 13 in all. Index 5 is therefore the first word of
    // the second sentence, "Billy".
    ASSERT_GE(part->FMyLabel()->LabelList().size(), 13);
    EXPECT_EQ(part->FMyLabel()->LabelList()[5]->text().trimmed().toStdString(), "Billy");
    SaveShot(page.Frame.get(), QStringLiteral("study-part-page"));

    // Listening: sentence after sentence highlighted in the word flow (the words read so
    // far stay highlighted until the end).
    QList<int> highlighted;
    page.Kit.Sound->PlayMs = 1000;
    // Each sentence plays for 1000 ms, so these times fall in the middle of the first, second and
    // third, well away from the changes. Every look counts the words that have the highlight
    // colour.
    for (int t : {500, 1500, 2500})
        page.Kit.Clock->After(t, [&] {
            int count = 0;
            for (QLabel* word : part->FMyLabel()->LabelList())
                count += TMyLabelFrame::LabelColor(word) == 0xFFFFA417u;
            highlighted << count;
        });
    page.Frame->PartButton_ListenOnClick();
    // Each sentence is played from the same tmp/temp.mp3, so the number of calls is what shows
    // that all three were heard.
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && page.Kit.Sound->Count("PlaySound " + TAppPath::ProgramPath("tmp/temp.mp3") + " 1 0") == 3; }));
    // The counts add up because earlier words stay highlighted: 5, then 5 + 3 = 8, then 8 + 5 =
    // 13. A missing look would be printed as -9.
    EXPECT_EQ(highlighted, (QList<int>{5, 8, 13})) << "each sentence in turn: "
                                                  << QString::number(highlighted.value(0, -9)).toStdString() << ","
                                                  << QString::number(highlighted.value(1, -9)).toStdString() << ","
                                                  << QString::number(highlighted.value(2, -9)).toStdString();
    EXPECT_EQ(TMyLabelFrame::LabelColor(part->FMyLabel()->LabelList().last()), 0xFF000000u) << "cleared at the end";

    // The microphone: recorded into tmp/part/0.wav, scored as a passage by the cloud
    // evaluator against the package's lines, then the score page.
    page.Kit.Grade->Result = Compact({{"result", QJsonObject{{"overall", 83.4}, {"details", QJsonArray{
        QJsonObject{{"text", "Bob lives in Cairo now."}, {"score", 83}, {"words", QJsonArray{QJsonObject{{"char", "Bob"}, {"score", 90}}}}}}}}}});
    // Runs while the click further down is still recording, so the second press and the reply both
    // have to be on the clock before that click. The tick carries the press out at once; without
    // it the press would only be pending.
    page.Kit.Clock->After(2000, [&] {
        EXPECT_EQ(page.State().WorkState, wsRecording);
        EXPECT_EQ(part->Label_Start()->text(), QStringLiteral("点击话筒 , 停止录音"));
        EXPECT_EQ(part->FMyLabel()->FontColor(), 0xFF0080FFu);
        page.Frame->PartButton_RecordOnClick();
        page.Frame->Core().Actions().Tick(saPartRecord); // the second press ends it
    });
    // 600 ms after the recording ends, which leaves room for the scoring and the 300 ms look at
    // the MP3 before the request goes out.
    page.Kit.Clock->After(2600, [&] { page.Frame->GetMsg(Taken); });
    page.Frame->PartButton_RecordOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && page.Kit.Sent->Count(41) == 1; }));
    ASSERT_FALSE(page.Kit.Grade->Calls.isEmpty());
    // The cloud engine gets the package's lines and the path of the recording, but the time is
    // worked out from the passage shown on the page. The bridge engine's call further down has an
    // empty file argument instead.
    EXPECT_EQ(page.Kit.Grade->Calls.last().toStdString(),
              QStringLiteral("Excute_Second 2 %1 %2 %3")
                  .arg(LessonCloudText(*StudyLessonAt(page.State().PackBook.get(), 0, 0)),
                       TAppPath::ProgramPath("tmp/part/0.wav"))
                  .arg(PartMinTime(part->FCurRecordContent)).toStdString());
    EXPECT_EQ(page.Frame->PageIndex(), TStudyFrame::PageScore);
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text_DisplayTotalScore")->text().toStdString(),
              GeneralNumberText(PrecisionChange(83.4)).toStdString());
    const QJsonObject sent = page.Kit.Sent->Json(41).first();
    EXPECT_EQ(sent.value("objectId").toInteger(), 1011);
    // The kept recording's name goes to the server inside the content, while the local copy in
    // backups/ is already deleted, as the checks below show.
    EXPECT_EQ(sent.value("content").toObject().value("audios").toArray().first().toObject().value("audio").toString(),
              QStringLiteral("1201-101-1011-700.wav"));
    ASSERT_NE(page.Frame->StudyDisplayFrame(), nullptr);
    EXPECT_EQ(page.Frame->StudyDisplayFrame()->SentenceContent().size(), 1);
    // The accepted reply's marks: the silver medal pushes experience and coins right.
    EXPECT_TRUE(page.Frame->findChild<QWidget*>("Rectangle_Medal")->isVisibleTo(page.Frame.get()));
    EXPECT_EQ(DesignRect(page.Frame->findChild<QWidget*>("Rectangle_Exp")).x(), 838);
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text_Exp")->text(), QStringLiteral("8"));
    auto* share = page.Frame->findChild<QPushButton*>("CornerButton_SharedAudio");
    EXPECT_TRUE(share->isVisibleTo(page.Frame.get()) && share->isEnabled());
    // Nothing is left: no pending files, no kept recording, no resume record.
    EXPECT_TRUE(QDir(page.Kit.Path("Fail/Study")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(page.Kit.Path("backups")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(page.State().PartResultJson->value("bContinue").toInt(), 0);
    SaveShot(page.Frame.get(), QStringLiteral("study-part-score"));

    // A word clicked on the result page: its spoken audio is asked for and played.
    page.Frame->StudyDisplayFrame()->SentenceTextClick(page.Frame->StudyDisplayFrame()->SentenceContent()[0]->Text());
    auto* table = page.Frame->StudyDisplayFrame()->WordTablesList().value(0);
    ASSERT_NE(table, nullptr);
    table->PlayButton(1)->click();
    ASSERT_EQ(page.Kit.Sent->Count(281), 1);
    EXPECT_EQ(page.Kit.Sent->Json(281).first().value("text").toString(), QStringLiteral("Bob"));
    // The button stays down from the request until the reply 282, which plays the address it
    // brings and releases the button.
    EXPECT_TRUE(table->PlayButton(1)->isDown());
    page.Frame->GetMsg(R"({"apiCode":282,"errorCode":0,"url":"http://127.0.0.1:1/tts/bob.mp3"})");
    EXPECT_EQ(page.Kit.Sound->Count("PlayNetSound http://127.0.0.1:1/tts/bob.mp3 1"), 1);
    EXPECT_FALSE(table->PlayButton(1)->isDown());
    // A control without a word sends nothing.
    QPushButton empty;
    // A fresh button carries no word, so the click must end before a request is built.
    page.Frame->WordResultTextClick(&empty);
    EXPECT_EQ(page.Kit.Sent->Count(281), 1);

    // Back to the study page.
    page.Frame->Button_DisplayReturnMouseUp();
    EXPECT_EQ(page.Frame->PageIndex(), TStudyFrame::PageStudy);
    // Leaving the score page drops the attempt, so the next recording starts without the old one's
    // data.
    EXPECT_FALSE(page.State().PartResultJson.has_value());
}

// This engine records by itself and gives its result as JSON text inside the JSON, which the page
// has to parse a second time. It is sent the page's text with the ellipses taken out.
TEST(StudyWholeTextPage, TheBridgeEngineGetsThePagesTextAndNoFile)
{
    TPartPage page;
    EngineType = 1;
    ASSERT_TRUE(page.OpenMode("Label_Part"));
    page.Kit.Grade->Result = Compact({{"result", Compact({{"overall", 20}})}});
    page.Frame->PartButton_RecordOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && page.Frame->PageIndex() == TStudyFrame::PageScore; }))
        << page.Kit.Grade->Calls.join('\n').toStdString() << page.Kit.LogLines().join('\n').toStdString();
    const QString text = PartBridgeText(page.Frame->StudyPartFrame()->FCurRecordContent);
    // The two blanks before the time enclose an empty argument, where the cloud engine's call has
    // the recording's path.
    EXPECT_EQ(page.Kit.Grade->Calls.last().toStdString(), QStringLiteral("Excute_Second 2 %1  %2").arg(text).arg(PartMinTime(text)).toStdString());
    EXPECT_EQ(page.Kit.Sent->Count(41), 0) << "20 is not sent";
    // Put back for the tests that follow, since the value is shared by the whole program.
    EngineType = 2;
}

TEST(StudyRepeatPage, AResultThatIsNoJsonOpensAnEmptyResultPageAndSendsNothing)
{
    TPartPage page;
    EngineType = 1;
    ASSERT_TRUE(page.OpenMode("Label_Repeat"));
    TStudyRepeatFrame* repeat = page.Frame->StudyRepeatFrame();
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(page.Frame->StudyPartFrame(), nullptr);
    EXPECT_FALSE(GetFillBitmap(repeat->Rectangle_PartPicture()).isNull()) << "the centre picture";
    SaveShot(page.Frame.get(), QStringLiteral("study-repeat-page"));
    repeat->Rectangle_LoopPlayClick();
    // The second click undoes the first, so the tag ends at 0 and looping is off for the rest of
    // the test.
    repeat->Rectangle_LoopPlayClick();
    EXPECT_EQ(repeat->Rectangle_LoopPlay()->property("tag").toInt(), 0);

    page.Kit.Grade->Result = QStringLiteral("engine trouble");
    page.Frame->RepeatButton_RecordOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && page.Frame->PageIndex() == TStudyFrame::PageScore; }));
    const QString passage = RepeatPassage(*StudyLessonAt(page.State().PackBook.get(), 0, 0));
    EXPECT_EQ(page.Kit.Grade->Calls.last().toStdString(),
              QStringLiteral("Excute_Second 2 %1  %2").arg(PartBridgeText(passage)).arg(PartMinTime(passage)).toStdString())
        << "the bridge engine gets an empty keyword argument";
    // An unreadable result still leads to the score page, with no sentences and a score of 0.
    // Being below the limit, it is not sent, and the engine's own words end up once in the log.
    EXPECT_EQ(page.Frame->StudyDisplayFrame()->SentenceContent().size(), 0);
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text_DisplayTotalScore")->text(), QStringLiteral("0"));
    EXPECT_EQ(page.Kit.Sent->Count(41), 0);
    EXPECT_TRUE(page.Kit.LogLines().filter(QStringLiteral("error:DecodeScoreRepeat:engine trouble")).size() == 1);

    // A repeat scored above 30 is point case 7; the replay plays the recordings in order.
    page.Frame->Button_DisplayReturnMouseUp();
    page.Kit.Grade->Result = Compact({{"result", QJsonObject{{"overall", 64}}}});
    page.Kit.Clock->After(500, [&] { page.Frame->GetMsg(Taken); });
    page.Frame->RepeatButton_RecordOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && page.Kit.Sent->Count(41) == 1; }));
    // The same page is used again after the failure, and a result of 64 passes the limit. The 7
    // marks it as a repeat, where a whole-text reading sends 5.
    EXPECT_EQ(page.Kit.Sent->Json(41).first().value("pointCaseType").toInt(), 7);
    page.Frame->Button_DisplayReturnMouseUp();
    // Earlier steps have already made sounds, so the list is emptied to count the replay alone.
    // There is one recording, 0.wav, and it must be played exactly once.
    page.Kit.Sound->Calls.clear();
    page.Frame->RepeatButton_ReplayOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && page.Kit.Sound->Count("PlaySound " + TAppPath::ProgramPath("tmp/part/0.wav") + " 1 0") == 1; }));
    SaveShot(page.Frame.get(), QStringLiteral("study-repeat-done"));
    EngineType = 2;
}

} // namespace
