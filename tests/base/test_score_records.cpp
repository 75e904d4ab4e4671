// Score and assignment records: requests 41 and 85, the .stypt and .spn pending-upload
// files, and the assignment decoder.

#include "AppPath.h"
#include "CustomClass_Vxk.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// This is 2^53 + 1, and the nearest double is 9007199254740992, so an exact comparison fails as
// soon as an id has passed through a floating-point number anywhere on its way.
constexpr qint64 BigId = Q_INT64_C(9007199254740993); // above 2^53: a double would lose it

// A result with everything a real one can hold: Chinese, quotes, escaped and raw line
// breaks, a backslash at the end of a string.
const QString AwkwardContent = QStringLiteral(
    "{\"text\":\"他说：\\\"Good morning!\\\"\\nNext line \\\\n stays\\\\\",\r\n \"overall\":85.5,"
    "\"details\":[{\"char\":\"it's\",\"score\":72}]}");

// A parse error is reported without stopping, because the fatal ASSERT macros cannot be used in a
// function that returns a value. The caller then goes on with an empty object, so its own checks
// may fail as well; the first message carries the text that did not parse.
QJsonObject ParseObject(const QString& Text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    return doc.object();
}

// Comparing whole sets finds a surplus key as well as a missing one, and leaves the order of the
// keys open.
QSet<QString> KeysOf(const QJsonObject& Object)
{
    // The list needs a name: calling keys() once for begin and once for end would give iterators
    // into two different temporary lists.
    const QStringList keys = Object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// The file is opened without the Text flag, so carriage returns and the byte order mark reach the
// tests exactly as they are on disk. If it cannot be opened, a failure is recorded and an empty
// array comes back.
QByteArray ReadBytes(const QString& FileName)
{
    QFile f(FileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return f.readAll();
}

// The file is closed when f goes out of scope, so the bytes are written out before the caller lets
// a reader open it. A failed ASSERT leaves only this helper, not the test that called it.
void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// Each value is there to upset a shortcut: a negative fluent, ids beyond 32 bits (uid is 2^32 + 1,
// which would shrink to 1), a score with a fraction, and an empty uuid that ends up as the last
// line of the file.
TeduPartScore AwkwardPartScore()
{
    TeduPartScore s;
    s.Setaccuracy(81);
    s.Setfluent(-3);
    s.Setintegrity(100);
    s.Setcontent(AwkwardContent);
    s.SetachivementId(BigId);
    s.SetachiveType(QStringLiteral("L"));
    s.SetpointCaseType(5);
    s.SetobjectId(Q_INT64_C(5000000001));
    s.Setscore(85.5);
    s.Setuid(Q_INT64_C(4294967297));
    s.Setuuid(QString());
    return s;
}

// Old sets nothing but the flag. The members of both paper layouts are filled either way, so a key
// that turns up in the request, or stays away, is due to the flag and not to an empty member.
TeduReq_ExamScore AwkwardExamScore(bool Old)
{
    TeduReq_ExamScore s;
    s.Setaccuracy(77);
    s.Setcontent(AwkwardContent);
    s.SetexamAnswerId(BigId);
    // Exactly 2^32: cut to 32 bits it would become 0.
    s.SetexamId(Q_INT64_C(4294967296));
    s.SetexamPaperId(12);
    s.SetexamType(QStringLiteral("模拟\"S\""));
    s.Setfluent(66);
    s.SethumanScore(-1);
    s.Setintegrity(55);
    s.SetisOldExamPaper(Old);
    // In binary this sum is 0.30000000000000004, which shows how many digits a writer keeps: the
    // request and the file are both expected to give 0.3.
    s.SetmachineScore(0.1 + 0.2);
    s.Setmd5Code(QStringLiteral("0CC175B9C0F1B6A831C399E269772661"));
    s.SetorigiScore(120);
    s.SetpaperFile(QStringLiteral("exam/7/answer 包.dat"));
    s.Setpart1Content(QStringLiteral("part one\\"));
    s.Setpart1OrigiScore(60);
    s.Setpart1Score(72.5);
    s.Setpart1TrueScore(43.5);
    s.Setpart2Content(QString());
    s.Setpart2OrigiScore(60);
    s.Setpart2Score(0);
    s.Setpart2TrueScore(0);
    s.Setscore(98.25);
    s.SettrueScore(117.9);
    s.SetuserId(BigId + 1);
    return s;
}

// Passed to the member list macros, which apply it to one member after another. Type is taken
// because the lists supply it, but it is not used. The semicolon belongs to the macro, since the
// calls below have none, and #Name puts the member's name in the failure message.
#define PARTSCORE_EXPECT_FIELD_EQ(Type, Name) EXPECT_EQ(a.Get##Name(), b.Get##Name()) << #Name;
// The comparison follows the member list, so a member added there is checked here without further
// work. Doubles are compared exactly; a test that expects a rounded or reformatted value must
// first put that value into its expected object.
void ExpectSame(const TeduPartScore& a, const TeduPartScore& b)
{
    VOCENDO_PARTSCORE_MEMBERS(PARTSCORE_EXPECT_FIELD_EQ)
}
void ExpectSame(const TeduReq_ExamScore& a, const TeduReq_ExamScore& b)
{
    VOCENDO_EXAMSCORE_MEMBERS(PARTSCORE_EXPECT_FIELD_EQ)
}
#undef PARTSCORE_EXPECT_FIELD_EQ

// Score files are written and read in a private program folder, where failures are logged.
class ScoreFileTest : public ::testing::Test
{
protected:
    // The program folder is a static setting of TAppPath, so it has to point at the temporary
    // folder before any path is asked for or anything is logged. The two Fail folders are made
    // here because saving does not create a missing folder, as SaveIntoMissingFolderFails shows.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        TAppPath::SetProgramFolder(Dir.path());
        QDir().mkpath(Dir.path() + QStringLiteral("/Fail/Study"));
        QDir().mkpath(Dir.path() + QStringLiteral("/Fail/Exam"));
    }
    // Runs before the Dir member is destroyed, so the static setting does not keep pointing at a
    // deleted folder when the next test starts.
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }

    // The path is worked out anew on each call from the current program folder, so it belongs to
    // the temporary folder only between SetUp and TearDown.
    QString StudyFile() const { return TAppPath::ProgramPath(QStringLiteral("Fail/Study/7-261217013000-5.stypt")); }
    QString ExamFile() const { return TAppPath::ProgramPath(QStringLiteral("Fail/Exam/7-9_guid.spn")); }

    // Everything logged so far.
    QString Log() const
    {
        // With no log folder or no files in it this stays empty, so a test looking for a message
        // fails plainly instead of reading something old.
        QString all;
        const QDir logs(TAppPath::ProgramPath(QStringLiteral("Log/")));
        for (const QString& name : logs.entryList(QDir::Files))
            all += QString::fromUtf8(ReadBytes(logs.filePath(name)));
        return all;
    }

    // The test framework builds a new fixture for each test, so each one gets its own folder, and
    // the files and logs of one test cannot be seen by another. The folder is deleted with its
    // contents when the fixture goes.
    QTemporaryDir Dir;
};

} // namespace

// ---- request 41 ---------------------------------------------------------------------

TEST(PartScoreRequest, CarriesContentAsJsonValue)
{
    const TeduPartScore s = AwkwardPartScore();
    const QString text = s.AsString();
    const QJsonObject o = ParseObject(text);
    // The full set of twelve keys: a new key in the request has to be added here too.
    EXPECT_EQ(KeysOf(o), (QSet<QString>{"apiCode", "uid", "uuid", "achivementId", "achiveType", "pointCaseType",
                                         "objectId", "score", "accuracy", "fluent", "integrity", "content"}));
    EXPECT_EQ(o.value("apiCode").toInteger(), 41);
    EXPECT_EQ(o.value("uid").toInteger(), Q_INT64_C(4294967297));
    EXPECT_EQ(o.value("achivementId").toInteger(), BigId);
    EXPECT_EQ(o.value("objectId").toInteger(), Q_INT64_C(5000000001));
    EXPECT_EQ(o.value("uuid").toString(), QString());
    EXPECT_EQ(o.value("achiveType").toString(), QStringLiteral("L"));
    EXPECT_EQ(o.value("fluent").toInteger(), -3);
    // Request 41 nests the content as an object, while request 85 sends it as a string. The next
    // check compares parsed objects, because spacing and line breaks between members may change.
    EXPECT_TRUE(o.value("content").isObject());
    EXPECT_EQ(o.value("content").toObject(), ParseObject(AwkwardContent));
    // The number forms on the wire, not only their values.
    EXPECT_TRUE(text.contains(QStringLiteral("\"score\":85.5,"))) << text.toStdString();
    // The digits are checked in the text as well, since a parser would also accept another
    // spelling of the number, such as one with an exponent.
    EXPECT_TRUE(text.contains(QStringLiteral("\"achivementId\":9007199254740993,")));
    // AwkwardContent has a raw line break between two members, which must disappear. The escaped
    // \n inside its string is a backslash and a letter, so it does not count here.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
}

TEST(PartScoreRequest, EmptyOrBrokenContentIsNull)
{
    // Three ways to have no usable content: nothing at all, text that is not JSON, and JSON cut
    // off after a colon. The request must stay valid JSON in each case.
    for (const QString& content : {QString(), QStringLiteral("not json"), QStringLiteral("{\"a\":")}) {
        TeduPartScore s;
        s.Setcontent(content);
        const QJsonObject o = ParseObject(s.AsString());
        ASSERT_TRUE(o.contains("content")) << content.toStdString();
        EXPECT_TRUE(o.value("content").isNull());
        // The -1 would be returned if score were absent or not a number, so 0.0 proves that an
        // untouched score is really sent as zero.
        EXPECT_EQ(o.value("score").toDouble(-1), 0.0);
    }
}

// ---- request 85 ---------------------------------------------------------------------

TEST(ExamScoreRequest, KeySetFollowsPaperLayout)
{
    // Ten keys go out for both layouts; the old one adds eleven and the new one five. Since the
    // sets are compared whole, a key of one layout leaking into the other fails the test.
    const QSet<QString> common{"uid", "apiCode", "examAnswerId", "userId", "examId",
                               "examType", "examPaperId", "origiScore", "score", "trueScore"};
    const QSet<QString> oldKeys{"accuracy", "fluent", "integrity", "part1Content", "part1OrigiScore",
                                "part1Score", "part1TrueScore", "part2Content", "part2OrigiScore",
                                "part2Score", "part2TrueScore"};
    const QSet<QString> newKeys{"machineScore", "humanScore", "paperFile", "md5Code", "content"};
    struct Case
    {
        bool Old;
        QSet<QString> Keys;
    };
    for (const Case& c : {Case{true, common + oldKeys}, Case{false, common + newKeys}}) {
        const TeduReq_ExamScore s = AwkwardExamScore(c.Old);
        const QString text = s.AsString();
        const QJsonObject o = ParseObject(text);
        EXPECT_EQ(KeysOf(o), c.Keys) << "old paper: " << c.Old;
        EXPECT_EQ(o.value("apiCode").toInteger(), 85);
        // The fixture sets only userId, so the request has to fill both uid and userId from that
        // one member.
        EXPECT_EQ(o.value("uid").toInteger(), BigId + 1);
        EXPECT_EQ(o.value("userId").toInteger(), BigId + 1);
        EXPECT_EQ(o.value("examAnswerId").toInteger(), BigId);
        EXPECT_EQ(o.value("examType").toString(), QStringLiteral("模拟\"S\""));
        EXPECT_TRUE(text.contains(QStringLiteral("\"trueScore\":117.9"))) << text.toStdString();
        if (c.Old) {
            EXPECT_EQ(o.value("part1Content").toString(), QStringLiteral("part one\\"));
            EXPECT_EQ(o.value("part2Content").toString(), QString());
            EXPECT_EQ(o.value("part1Score").toDouble(), 72.5);
        } else {
            // the answer content travels as a string holding the JSON text
            EXPECT_EQ(o.value("content").toString(), AwkwardContent);
            // The comma closes the number: "0.30000000000000004," would not match. This fixes the
            // form sent, which a comparison of parsed values could blur.
            EXPECT_TRUE(text.contains(QStringLiteral("\"machineScore\":0.3,")));
            EXPECT_TRUE(text.contains(QStringLiteral("\"humanScore\":-1,")));
        }
    }
}

// ---- .stypt -------------------------------------------------------------------------

TEST_F(ScoreFileTest, StudyFileLayout)
{
    // The numbers and texts differ from line to line, so two swapped lines cannot go unnoticed.
    // The file has eleven lines, in the order content fourth, score ninth, uid tenth and uuid
    // last.
    TeduPartScore s;
    s.Setaccuracy(1);
    s.Setfluent(2);
    s.Setintegrity(3);
    s.Setcontent(QStringLiteral("{ \"a\": \"x\\ny\" }"));
    s.SetachivementId(BigId);
    s.SetachiveType(QStringLiteral("S"));
    s.SetpointCaseType(7);
    s.SetobjectId(8);
    s.Setscore(90);
    s.Setuid(10);
    s.Setuuid(QStringLiteral("键/11"));
    ASSERT_TRUE(s.SaveToUTF8File(StudyFile()));
    // The byte order mark stands in a literal of its own because a hex escape takes in all hex
    // digits that follow: "\xBF1" would be read as one escape. The content is expected without its
    // spaces, and the last line is closed by a line break as well.
    EXPECT_EQ(ReadBytes(StudyFile()),
              QByteArray("\xEF\xBB\xBF" "1\r\n2\r\n3\r\n{\"a\":\"x\\ny\"}\r\n9007199254740993\r\nS\r\n7\r\n8\r\n90\r\n10\r\n") +
                  QStringLiteral("键/11").toUtf8() + "\r\n");
}

TEST_F(ScoreFileTest, StudyFileRoundTrip)
{
    const TeduPartScore s = AwkwardPartScore();
    ASSERT_TRUE(s.SaveToUTF8File(StudyFile()));
    TeduPartScore r;
    r.Setuuid(QStringLiteral("old value")); // an empty uuid must come back empty
    ASSERT_TRUE(r.ReadUTF8File(StudyFile()));
    // the content comes back compact: the same JSON, its \n escapes intact
    EXPECT_EQ(ParseObject(r.Getcontent()), ParseObject(AwkwardContent));
    // Three look-alikes must survive: an escaped line break, an escaped backslash followed by the
    // letter n, and an escaped backslash just before the closing quote. Replacing \n blindly would
    // damage the second.
    EXPECT_TRUE(r.Getcontent().contains(QStringLiteral("\\nNext line \\\\n stays\\\\\"")));
    // Only the spelling of the content may differ after the round trip, and its meaning was
    // compared above, so the text read back is put into the expected object and all members are
    // then compared exactly.
    TeduPartScore expected = s;
    expected.Setcontent(r.Getcontent());
    ExpectSame(r, expected);
    // The requests can match to the letter although the stored content was compacted, because
    // request 41 writes the content as a JSON value and not as the original text.
    EXPECT_EQ(r.AsString(), s.AsString());

    // Saving again replaces the file (and leaves no temporary file beside it).
    TeduPartScore t;
    t.Setscore(12.25);
    // The new record is shorter than the old one, so anything left of the previous file would show
    // up as extra lines. r still holds the old values when it reads, and must end up equal to t.
    ASSERT_TRUE(t.SaveToUTF8File(StudyFile()));
    ASSERT_TRUE(r.ReadUTF8File(StudyFile()));
    ExpectSame(r, t);
    // Hidden files are counted too, so that a temporary file whose name starts with a dot would be
    // noticed.
    EXPECT_EQ(QDir(Dir.path() + QStringLiteral("/Fail/Study")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// One line holds one member, so a break inside a text would push all later members down. A CR LF
// pair becomes a single space ("L\r\nX" gives "L X"), and so does a lone line feed. Content that
// is not JSON is kept as text under the same rule.
TEST_F(ScoreFileTest, LineBreaksInTextFieldsCannotShiftLines)
{
    TeduPartScore s = AwkwardPartScore();
    s.SetachiveType(QStringLiteral("L\r\nX"));
    s.Setuuid(QStringLiteral("a\nb\\"));
    s.Setcontent(QStringLiteral("not json\nat all"));
    ASSERT_TRUE(s.SaveToUTF8File(StudyFile()));
    TeduPartScore r;
    ASSERT_TRUE(r.ReadUTF8File(StudyFile()));
    EXPECT_EQ(r.GetachiveType(), QStringLiteral("L X"));
    EXPECT_EQ(r.Getuuid(), QStringLiteral("a b\\"));
    EXPECT_EQ(r.Getcontent(), QStringLiteral("not json at all"));
    // The score and uid stand below the content and achiveType lines, so their correct values show
    // that nothing has moved.
    EXPECT_EQ(r.Getscore(), 85.5);
    EXPECT_EQ(r.Getuid(), s.Getuid());
}

// SetUp does not make the nowhere folder. The study record reports the reason through the optional
// error argument, while the exam record is called without one and is checked through the log.
TEST_F(ScoreFileTest, SaveIntoMissingFolderFails)
{
    QString error;
    EXPECT_FALSE(AwkwardPartScore().SaveToUTF8File(Dir.path() + QStringLiteral("/nowhere/x.stypt"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AwkwardExamScore(false).SaveToFile(Dir.path() + QStringLiteral("/nowhere/x.spn")));
    EXPECT_TRUE(Log().contains(QStringLiteral("error:Exam Score Save fail:")));
}

// Reading is all or nothing: a file with one bad line must leave the record as it was, stay on
// disk and be logged.
TEST_F(ScoreFileTest, BrokenStudyFilesAreRefusedWhole)
{
    ASSERT_TRUE(AwkwardPartScore().SaveToUTF8File(StudyFile()));
    const QByteArray whole = ReadBytes(StudyFile());

    QList<QByteArray> broken;
    // The uuid is empty, so the file ends in two line breaks. Cutting two bytes leaves ten
    // complete lines, and only the line count tells this from a whole file. Losing just the final
    // line feed must be refused too.
    for (qsizetype n = 0; n < whole.size(); ++n) // every cut, down to the empty file
        broken.append(whole.left(n));
    broken.append(whole + "extra\r\n");                              // a twelfth line
    // The line breaks around the number keep the replacement to the score line, since the content
    // holds 85.5 as well. The copy is needed because replace changes the array it is called on.
    broken.append(QByteArray(whole).replace("\r\n85.5\r\n", "\r\n85,5\r\n")); // score that does not convert
    // Number parsers commonly accept "nan", so a successful conversion alone is not enough for a
    // score.
    broken.append(QByteArray(whole).replace("\r\n85.5\r\n", "\r\nnan\r\n"));
    // The mark is put back and only the 81 is removed, so the number of lines stays right and the
    // empty integer is the sole reason to refuse.
    broken.append(QByteArray(whole).replace("\xEF\xBB\xBF" "81\r\n", "\xEF\xBB\xBF" "\r\n")); // empty integer
    broken.append(QByteArray(whole).replace("\r\nL\r\n", "\r\n\xFF\xFEL\r\n"));   // not UTF-8

    // These values differ from those of a new record and from those in the file, so both a reset
    // and a half-finished read would be seen.
    TeduPartScore before;
    before.Setscore(1.5);
    before.Setcontent(QStringLiteral("{\"keep\":1}"));
    before.Setuid(3);
    for (const QByteArray& bytes : broken) {
        WriteBytes(StudyFile(), bytes);
        TeduPartScore r = before;
        EXPECT_FALSE(r.ReadUTF8File(StudyFile())) << bytes.size() << " bytes";
        ExpectSame(r, before);
        EXPECT_TRUE(QFile::exists(StudyFile()));
    }
    TeduPartScore r = before;
    EXPECT_FALSE(r.ReadUTF8File(StudyFile() + QStringLiteral(".missing")));
    ExpectSame(r, before);
    EXPECT_TRUE(Log().contains(QStringLiteral("error:TeduPartScore.ReadUTF8File")));
}

// The first three bytes are the byte order mark. The file now ends in two line feeds, and the
// empty last line must still count as the uuid.
TEST_F(ScoreFileTest, StudyFileWithoutByteOrderMarkOrWithBareLineFeedsIsRead)
{
    ASSERT_TRUE(AwkwardPartScore().SaveToUTF8File(StudyFile()));
    QByteArray bytes = ReadBytes(StudyFile()).mid(3);
    bytes.replace("\r\n", "\n");
    WriteBytes(StudyFile(), bytes);
    TeduPartScore r;
    ASSERT_TRUE(r.ReadUTF8File(StudyFile()));
    EXPECT_EQ(r.GetachivementId(), BigId);
    EXPECT_EQ(r.Getuuid(), QString());
}

// ---- .spn ---------------------------------------------------------------------------

TEST_F(ScoreFileTest, ExamFileRoundTripBothLayouts)
{
    for (const bool old : {false, true}) {
        const TeduReq_ExamScore s = AwkwardExamScore(old);
        ASSERT_TRUE(s.SaveToFile(ExamFile()));
        const QByteArray bytes = ReadBytes(ExamFile());
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // One line for each of the 25 members, the last one closed too. The raw line break inside
        // AwkwardContent must be gone by now, or the count would be 26.
        EXPECT_EQ(bytes.count("\r\n"), 25);
        EXPECT_TRUE(bytes.contains(old ? "\r\n1\r\n" : "\r\n0\r\n"));

        TeduReq_ExamScore r;
        ASSERT_TRUE(r.ReadFromFile(ExamFile()));
        EXPECT_EQ(r.GetFileName(), ExamFile());
        EXPECT_EQ(r.GetisOldExamPaper(), old);
        EXPECT_EQ(ParseObject(r.Getcontent()), ParseObject(AwkwardContent));
        TeduReq_ExamScore expected = s;
        expected.Setcontent(r.Getcontent());
        expected.SetmachineScore(0.3); // 15 significant digits are kept, not the 17th
        ExpectSame(r, expected);
        // Only the keys are compared: request 85 carries the content as text, and that text was
        // compacted by the file, so the two requests are not equal letter by letter.
        EXPECT_EQ(KeysOf(ParseObject(r.AsString())), KeysOf(ParseObject(s.AsString())));
    }
}

TEST_F(ScoreFileTest, BrokenExamFilesAreRefusedWhole)
{
    ASSERT_TRUE(AwkwardExamScore(false).SaveToFile(ExamFile()));
    const QByteArray whole = ReadBytes(ExamFile());
    QList<QByteArray> broken;
    // Cuts are taken at every seventh byte, from the empty file upwards; the loss of the last byte
    // alone is added separately below, as the steps may miss it.
    for (qsizetype n = 0; n < whole.size(); n += 7)
        broken.append(whole.left(n));
    broken.append(whole.left(whole.size() - 1)); // only the final line feed lost
    // One empty line too many, which makes 26 lines, is refused like a missing one.
    broken.append(whole + "\r\n");
    broken.append(QByteArray(whole).replace("\r\n-1\r\n", "\r\n-1x\r\n"));

    TeduReq_ExamScore before;
    before.SetFileName(QStringLiteral("earlier.spn"));
    before.Setscore(50);
    for (const QByteArray& bytes : broken) {
        WriteBytes(ExamFile(), bytes);
        TeduReq_ExamScore r = before;
        EXPECT_FALSE(r.ReadFromFile(ExamFile())) << bytes.size() << " bytes";
        ExpectSame(r, before);
        // The file name is taken over only by a successful read, as the round trip test shows; a
        // refused file leaves the earlier name.
        EXPECT_EQ(r.GetFileName(), QStringLiteral("earlier.spn"));
        EXPECT_TRUE(QFile::exists(ExamFile()));
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("error:Exam Score Read Fail:")));
}

// ---- the assignment decoder ---------------------------------------------------------

TEST(AssignmentDecoder, Table)
{
    // The expected values of one detail. An id absent from the JSON is expected as 0 and an absent
    // name as empty text.
    struct Detail
    {
        qint64 DetailId, LessonId, UnitId, BookId;
        const char* BookName;
    };
    // Name labels the failures. Ok is what SetJson must return: absent, null or empty details are
    // still a success, while text that is not a JSON object is not. Status is text even when it
    // was sent as the number 1.
    struct Case
    {
        const char* Name;
        QString Json;
        bool Ok;
        qint64 AssignmentId;
        QString AssignType, Status, ExamType;
        int CompleteCount;
        std::vector<Detail> Details;
    };
    const Case cases[] = {
        {"full", QStringLiteral(R"({"teacherId":12,"status":1,"startTime":"2026-12-01 08:00","endTime":"2026-12-08",
            "description":"朗读\"第一课\"","content":"read","packageName":"pk","assignType":"L","assignmentId":4294967297,
            "areaid":3,"created":"2026-11-30","completeCount":2,"lessonCount":5,"examType":"S",
            "assignDetails":[{"assigndetailId":9007199254740993,"lessonId":31,"unitId":5000000001,"bookName":"书",
                              "unitName":"U1","lessonName":"L1","bookId":8},
                             {"assigndetailId":2,"lessonId":32,"unitId":6}]})"),
         true, Q_INT64_C(4294967297), "L", "1", "S", 2,
         {{BigId, 31, Q_INT64_C(5000000001), 8, "书"}, {2, 32, 6, 0, ""}}},
        {"numbers sent as text", QStringLiteral(R"({"assignmentId":"77","completeCount":"3","status":"done",
            "assignType":"W","assignDetails":[{"assigndetailId":"5","lessonId":"6","unitId":"7","bookId":"8"}]})"),
         true, 77, "W", "done", "", 3, {{5, 6, 7, 8, ""}}},
        {"details sent as JSON text", QStringLiteral(R"({"assignmentId":9,"assignDetails":"[{\"lessonId\":1}]"})"),
         true, 9, "", "", "", 0, {{0, 1, 0, 0, ""}}},
        {"empty details", QStringLiteral(R"({"assignmentId":9,"assignDetails":[]})"), true, 9, "", "", "", 0, {}},
        {"no details", QStringLiteral(R"({"assignmentId":9})"), true, 9, "", "", "", 0, {}},
        {"null details", QStringLiteral(R"({"assignDetails":null,"status":null})"), true, 0, "", "", "", 0, {}},
        {"not an object", QStringLiteral("[1,2]"), false, 0, "", "", "", 0, {}},
        {"broken", QStringLiteral("{\"assignmentId\":9,"), false, 0, "", "", "", 0, {}},
        {"empty", QString(), false, 0, "", "", "", 0, {}},
    };
    const QDir log(TAppPath::ProgramFolder());
    QTemporaryDir dir; // the decoder logs what it cannot read
    TAppPath::SetProgramFolder(dir.path());
    for (const Case& c : cases) {
        TeduLastAssignMent a;
        // a decoder run replaces everything the previous one left
        a.SetJson(QStringLiteral(R"({"assignmentId":1,"examType":"X","assignDetails":[{"lessonId":1},{"lessonId":2}]})"));
        // Unlike the file readers, the decoder does not keep the old state on failure: for
        // "broken" the id must be 0, not the 1 loaded just before. The text handed in is still
        // returned by GetJson, even when it was refused.
        EXPECT_EQ(a.SetJson(c.Json), c.Ok) << c.Name;
        EXPECT_EQ(a.GetJson(), c.Json) << c.Name;
        EXPECT_EQ(a.GetassignmentId(), c.AssignmentId) << c.Name;
        EXPECT_EQ(a.GetassignType(), c.AssignType) << c.Name;
        EXPECT_EQ(a.Getstatus(), c.Status) << c.Name;
        EXPECT_EQ(a.GetexamType(), c.ExamType) << c.Name;
        EXPECT_EQ(a.GetcompleteCount(), c.CompleteCount) << c.Name;
        const QList<TeduLastAssignMent_Detail> details = a.GetDetails();
        // Fatal on purpose, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(details.size(), qsizetype(c.Details.size())) << c.Name;
        for (qsizetype i = 0; i < details.size(); ++i) {
            const Detail& e = c.Details[size_t(i)];
            EXPECT_EQ(details[i].GetassignDetailId(), e.DetailId) << c.Name << i;
            EXPECT_EQ(details[i].GetlessonId(), e.LessonId) << c.Name << i;
            EXPECT_EQ(details[i].GetunitId(), e.UnitId) << c.Name << i;
            EXPECT_EQ(details[i].GetbookId(), e.BookId) << c.Name << i;
            EXPECT_EQ(details[i].GetbookName(), QString::fromUtf8(e.BookName)) << c.Name << i;
            // The details in the JSON carry neither of these two; the decoder copies them down
            // from the assignment, so a detail can be used without it.
            EXPECT_EQ(details[i].GetassignmentId(), c.AssignmentId) << c.Name << i;
            EXPECT_EQ(details[i].GetassignType(), c.AssignType) << c.Name << i;
            EXPECT_TRUE(details[i].Gettitle().isEmpty());
        }
    }
    TAppPath::SetProgramFolder(QString());
}

// Covers the members the table has no column for. Each text is different, so two mixed-up members
// would show, and both large ids need more than 32 bits: areaid is 2^32 and would shrink to 0.
TEST(AssignmentDecoder, AllMembersOfAFullAssignment)
{
    TeduLastAssignMent a;
    ASSERT_TRUE(a.SetJson(QStringLiteral(R"({"teacherId":5000000001,"status":"0","startTime":"s","endTime":"e",
        "description":"d","content":"c","packageName":"p","areaid":4294967296,"created":"cr","lessonCount":5,
        "assignDetails":[{"unitName":"单元","lessonName":"课"}]})")));
    EXPECT_EQ(a.GetteacherId(), Q_INT64_C(5000000001));
    EXPECT_EQ(a.GetstartTime(), QStringLiteral("s"));
    EXPECT_EQ(a.GetendTime(), QStringLiteral("e"));
    EXPECT_EQ(a.Getdescription(), QStringLiteral("d"));
    EXPECT_EQ(a.Getcontent(), QStringLiteral("c"));
    EXPECT_EQ(a.GetpackageName(), QStringLiteral("p"));
    EXPECT_EQ(a.Getareaid(), Q_INT64_C(4294967296));
    EXPECT_EQ(a.Getcreated(), QStringLiteral("cr"));
    EXPECT_EQ(a.GetlessonCount(), 5);
    ASSERT_EQ(a.GetDetails().size(), 1);
    EXPECT_EQ(a.GetDetails()[0].GetunitName(), QStringLiteral("单元"));
    EXPECT_EQ(a.GetDetails()[0].GetlessonName(), QStringLiteral("课"));
}

TEST(AssignmentDecoder, ContentOfTheOpenCommandAsObjectOrText)
{
    // The home page hands the assignment over as an object; older senders as its text.
    const QJsonObject exam{{"assignmentId", 7061}, {"assignType", "E"}, {"examType", "O"}};
    const QString text = QString::fromUtf8(QJsonDocument(exam).toJson(QJsonDocument::Compact));
    // Both forms are made from the same object, so they must decode to the same assignment.
    for (const QJsonValue& content : {QJsonValue(exam), QJsonValue(text)}) {
        TeduLastAssignMent a;
        ASSERT_TRUE(a.SetContent(content)) << content.type();
        EXPECT_EQ(a.GetassignmentId(), 7061);
        EXPECT_EQ(a.GetassignType(), QStringLiteral("E"));
        EXPECT_EQ(a.GetexamType(), QStringLiteral("O"));
    }
    QTemporaryDir dir; // the decoder logs what it cannot read
    TAppPath::SetProgramFolder(dir.path());
    TeduLastAssignMent none;
    // A number is neither an object nor text: it is refused, and the new record keeps its id of 0.
    EXPECT_FALSE(none.SetContent(QJsonValue(42)));
    EXPECT_EQ(none.GetassignmentId(), 0);
    TAppPath::SetProgramFolder(QString());
}
