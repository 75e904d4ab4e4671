// vocendo-content's exam section: a small paper built twice gives the same entries, a
// paper the exam module would not run stops the build, and the demo school's built
// papers are what the server and the client read (every medium in its package, opening
// with the settings' password).

#include "ExamPaperDecoder.h"
#include "ProgramSettings.h"
#include "SevenZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Runs the content tool as a separate process on JSON sources written to a temporary folder, then
// checks its exit code, its printed text and the files it leaves. The fixture writes a
// Settings.ini with this password, Build lays out the sources and starts the tool, and Entries
// opens a finished package with the same password so that contents can be compared. The refusal
// cases spoil one point of a valid paper, sheet or exam and look for a phrase in the tool's
// output. The DemoPapers tests build nothing: they read the seed and settings under
// VOCENDO_BIN_DIR, which must exist before they run.
const QString Password = QStringLiteral("Bk3uFr8NwQ2cZx7");

// A file that does not open reads as empty, just like an empty file, so a test that compares two
// files must also check what they hold.
QByteArray ReadAll(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this function alone, which is why it has to stay void; after a failed
// open the caller goes on with the failure recorded.
void WriteJson(const QString& Path, const QJsonObject& O)
{
    // QFile creates no folders, so the parents come first; mkpath also succeeds when they are
    // already there.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QJsonDocument(O).toJson());
}

// A small spoken and listening paper: a read-aloud part, a listening part with picture
// options, and the exam that gives it.
QJsonObject SmallPaper()
{
    const QJsonObject Read{{"partType", 1}, {"guid", "t-read"}, {"title", "Read"}, {"text", "I like tea."}, {"origiscore", 4},
                           {"readTimes", 5}, {"finishTimes", 10}, {"voice", "t_read.mp3"}};
    // Both options name a picture, so t_sun.png and t_rain.png must be made under "media" below.
    const QJsonObject Question{{"serialNo", "1"}, {"orderNo", 1}, {"content", "Which?"},
                               {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"picture", "t_sun.png"}, {"isRight", "True"}},
                                                      QJsonObject{{"serialNo", "B."}, {"picture", "t_rain.png"}, {"isRight", "False"}}}}};
    // One question at an eachScore of 2 gives this part 2 points; with the 4 of the read-aloud
    // part that makes the paper's totalScore of 6.
    const QJsonObject Listen{{"partType", 10001}, {"guid", "t-listen"}, {"serialNo", "1."}, {"content", "Listen."}, {"eachScore", 2},
                             {"readTimes", 2}, {"finishTimes", 8}, {"voice", "t_talk.mp3"},
                             {"subparts", QJsonArray{QJsonObject{{"questions", QJsonArray{Question}}}}}};
    // The refusal test picks parts by position: Read is index 0 and Listen is index 1 of
    // "content".
    return QJsonObject{
        {"examPaperId", 9901},
        {"isOral", 0},
        {"title", "Tiny"},
        {"paper", QJsonObject{{"title", "Tiny"}, {"totalScore", 6}, {"content", QJsonArray{Read, Listen}}}},
        {"media", QJsonObject{{"t_read.mp3", QJsonObject{{"say", "I like tea."}}},
                              {"t_talk.mp3", QJsonObject{{"say", QJsonArray{QJsonObject{{"voice", "rms"}, {"text", "Is it sunny?"}},
                                                                              QJsonObject{{"voice", "slt"}, {"text", "Yes."}}}}}},
                              {"t_sun.png", QJsonObject{{"draw", "sun"}, {"colour", "#f5b300"}}},
                              {"t_rain.png", QJsonObject{{"draw", "rain"}}}}}};
}

// GoogleTest makes a new fixture object for each test, so no two tests share a Work folder; inside
// one test, builds are kept apart by their names.
class PaperBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile F(Work.filePath("Settings.ini"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // The file is flushed and closed when F goes out of scope at the end of SetUp, before a
        // test can start the tool on it.
        F.write("[Archives]\nPackagePassword=" + Password.toUtf8() + "\n");
    }

    // Writes the sources (papers by file name, exams.json) and runs the tool.
    struct TRun
    {
        // Stays -1 when the tool did not finish. A test expecting 0 then fails on the code, and a
        // test expecting a refusal fails on the empty Output.
        int ExitCode = -1;
        QString Output;
    };
    // Sources go to Name/source and results to Name/out. Nothing is cleared first, so a name used
    // twice in one test would mix the files of both runs.
    TRun Build(const QString& Name, const QMap<QString, QJsonObject>& Papers, const QJsonObject& Exams = {},
               const QMap<QString, QJsonObject>& Answers = {})
    {
        const QString Source = Work.filePath(Name + "/source");
        // The map's key becomes the file name, and the package takes it over: "tiny" is written as
        // papers/tiny.json and comes back as examPaper/tiny.7z.
        for (auto It = Papers.begin(); It != Papers.end(); ++It)
            WriteJson(Source + "/papers/" + It.key() + ".json", It.value());
        for (auto It = Answers.begin(); It != Answers.end(); ++It)
            WriteJson(Source + "/answers/" + It.key() + ".json", It.value());
        // An empty object means that no exams.json is written at all, which is how the bad papers
        // are built.
        if (!Exams.isEmpty())
            WriteJson(Source + "/exams.json", Exams);
        QProcess P;
        // Errors and ordinary messages arrive in one stream, so a test can search Output without
        // knowing which of the two the tool wrote to.
        P.setProcessChannelMode(QProcess::MergedChannels);
        P.start(VOCENDO_CONTENT_TOOL, {"--module", "exam", "--source", Source, "--output", Output(Name), "--settings",
                                       Work.filePath("Settings.ini")});
        // This is false after two minutes and also when the tool could not be started. The
        // QProcess destructor kills a process that is still running.
        if (!P.waitForFinished(120000))
            return {};
        return {P.exitCode(), QString::fromUtf8(P.readAll())};
    }
    QString Output(const QString& Name) const { return Work.filePath(Name + "/out"); }

    // Every entry of a package: name and bytes.
    static QMap<QString, QByteArray> Entries(const QString& Package, const QString& WithPassword)
    {
        // QMap keeps its keys sorted, so neither keys() nor a comparison of two maps depends on
        // the order of entries in the package.
        QMap<QString, QByteArray> Out;
        QString Error;
        const auto Listing = SevenZip::List(Package, WithPassword, &Error);
        EXPECT_TRUE(Listing) << Package.toStdString() << ": " << Error.toStdString();
        // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used where a value is
        // returned, so this return guards the dereference below.
        if (!Listing)
            return Out;
        for (const SevenZip::TEntry& E : Listing->Entries())
        {
            QByteArray Data;
            EXPECT_EQ(SevenZip::ReadEntry(Package, WithPassword, E.Name, SevenZip::TNameMatch::Exact, &Data), SevenZip::TStatus::Ok);
            Out.insert(E.Name, Data);
        }
        return Out;
    }

    // The folder and all builds in it are removed when the fixture object is destroyed.
    QTemporaryDir Work;
};

// Compares two independent builds in three ways: the decrypted entries are equal, the package
// files differ, and papers.json is equal byte for byte.
TEST_F(PaperBuilder, TheSameSourcesGiveTheSameEntries)
{
    // 9901 is the examPaperId of SmallPaper, so the exam finds its paper.
    const QJsonObject Exams{{"exams", QJsonArray{QJsonObject{{"examId", 1}, {"isOral", 0}, {"papers", QJsonArray{9901}}}}}};
    const TRun First = Build("one", {{"tiny", SmallPaper()}}, Exams);
    ASSERT_EQ(First.ExitCode, 0) << First.Output.toStdString();
    const TRun Second = Build("two", {{"tiny", SmallPaper()}}, Exams);
    ASSERT_EQ(Second.ExitCode, 0) << Second.Output.toStdString();

    const QMap<QString, QByteArray> A = Entries(Output("one") + "/files/examPaper/tiny.7z", Password);
    const QMap<QString, QByteArray> B = Entries(Output("two") + "/files/examPaper/tiny.7z", Password);
    // The expected names are in sorted order, "t_rain" before "t_read", because that is how the
    // map returns them.
    EXPECT_EQ(A.keys(), (QStringList{"t_rain.png", "t_read.mp3", "t_sun.png", "t_talk.mp3"}));
    EXPECT_EQ(A, B);
    // Two empty entries would also compare equal, so the sizes show that sound and pictures were
    // really made.
    for (auto It = A.begin(); It != A.end(); ++It)
        EXPECT_GT(It.value().size(), 100) << It.key().toStdString();
    // The hex escape ends at "P", which is no hex digit, so the text is the byte 0x89 followed by
    // "PNG", the start of a PNG file.
    EXPECT_TRUE(A.value("t_sun.png").startsWith("\x89PNG"));
    // Only the encryption's salt differs.
    EXPECT_NE(ReadAll(Output("one") + "/files/examPaper/tiny.7z"), ReadAll(Output("two") + "/files/examPaper/tiny.7z"));
    // Equal bytes here mean that papers.json holds nothing that changes with the salt, such as a
    // digest of the package.
    EXPECT_EQ(ReadAll(Output("one") + "/papers.json"), ReadAll(Output("two") + "/papers.json"));
    const QJsonObject Row = QJsonDocument::fromJson(ReadAll(Output("one") + "/papers.json")).object().value("papers").toArray().first().toObject();
    // The path is relative to the "files" folder of the output, not to the output itself.
    EXPECT_EQ(Row.value("paperFile").toString(), "examPaper/tiny.7z");
    EXPECT_EQ(Row.value("totalScore").toDouble(), 6);
    EXPECT_FALSE(First.Output.contains(Password));
}

TEST_F(PaperBuilder, APaperTheExamModuleWouldNotRunStopsTheBuild)
{
    using TChange = std::function<void(QJsonObject& Paper)>;
    // QJsonObject and QJsonArray hand out copies, so the changed part must be put back at every
    // level: into Content, then Body, then Paper. Without one of these steps the paper would stay
    // valid and the case would build.
    auto Part = [](QJsonObject& Paper, int Index, const QString& Key, const QJsonValue& Value) {
        QJsonObject Body = Paper.value("paper").toObject();
        QJsonArray Content = Body.value("content").toArray();
        QJsonObject P = Content.at(Index).toObject();
        P.insert(Key, Value);
        Content.replace(Index, P);
        Body.insert("content", Content);
        Paper.insert("paper", Body);
    };
    // An undefined value takes the medium out; any other value adds it or replaces the one of that
    // name. The copy is written back as in Part.
    auto Media = [](QJsonObject& Paper, const QString& Name, const QJsonValue& Value) {
        QJsonObject M = Paper.value("media").toObject();
        if (Value.isUndefined())
            M.remove(Name);
        else
            M.insert(Name, Value);
        Paper.insert("media", M);
    };
    struct TCase
    {
        const char* Name;
        TChange Change;
        // Text that must appear in the tool's output, so a case cannot pass by failing for another
        // reason.
        const char* Says;
    };
    const TCase Cases[] = {
        {"two parts with one guid", [&](QJsonObject& P) { Part(P, 1, "guid", "t-read"); }, "used twice"},
        {"a guid that cannot name a file", [&](QJsonObject& P) { Part(P, 0, "guid", "../up"); }, "guid"},
        {"a part without a guid", [&](QJsonObject& P) { Part(P, 1, "guid", ""); }, "guid"},
        {"an answer time of 0", [&](QJsonObject& P) { Part(P, 0, "finishTimes", 0); }, "finishTimes"},
        {"a preparation time of 0", [&](QJsonObject& P) { Part(P, 0, "readTimes", 0); }, "readTimes"},
        {"full marks that do not add up",
         [](QJsonObject& P) {
             // The parts still give 4 + 2 = 6 points, which a total of 10 contradicts.
             QJsonObject B = P.value("paper").toObject();
             B.insert("totalScore", 10);
             P.insert("paper", B);
         },
         "add up"},
        {"a medium named but not made", [&](QJsonObject& P) { Media(P, "t_sun.png", QJsonValue::Undefined); }, "t_sun.png"},
        {"a medium made but not named", [&](QJsonObject& P) { Media(P, "extra.mp3", QJsonObject{{"say", "x"}}); }, "not used"},
        {"a medium in a folder", [&](QJsonObject& P) {
             // The new name is used by the part, made under "media", and the old medium is
             // removed. Names and media therefore agree, and the folder in the name is what is
             // left to refuse.
             Part(P, 0, "voice", "audio/t_read.mp3");
             Media(P, "audio/t_read.mp3", QJsonObject{{"say", "x"}});
             Media(P, "t_read.mp3", QJsonValue::Undefined);
         }, "plain file name"},
        {"a picture kind the tool cannot draw", [&](QJsonObject& P) { Media(P, "t_sun.png", QJsonObject{{"draw", "dragon"}}); }, "dragon"},
        {"a paper that does not decode", [&](QJsonObject& P) { Part(P, 1, "subparts", QJsonArray{1}); }, "decode"},
    };
    for (const TCase& C : Cases)
    {
        // A fresh paper for each case, so the changes do not add up.
        QJsonObject Paper = SmallPaper();
        C.Change(Paper);
        // C must be a reference into Cases, because its address gives the index: the first case
        // builds in "bad0", the second in "bad1".
        const TRun R = Build(QString("bad%1").arg(&C - Cases), {{"tiny", Paper}});
        EXPECT_NE(R.ExitCode, 0) << C.Name;
        EXPECT_TRUE(R.Output.contains(C.Says)) << C.Name << ": " << R.Output.toStdString();
        // A refused build must leave no papers.json; the folder is new, so one found here could
        // come from this run alone.
        EXPECT_FALSE(QFileInfo::exists(Output(QString("bad%1").arg(&C - Cases)) + "/papers.json")) << C.Name;
    }
    // An exam that names a paper there is not.
    const TRun R = Build("exam", {{"tiny", SmallPaper()}},
                         QJsonObject{{"exams", QJsonArray{QJsonObject{{"examId", 5}, {"isOral", 1}, {"papers", QJsonArray{4242}}}}}});
    // The paper itself is the valid one, so the refusal has to come from exams.json.
    EXPECT_NE(R.ExitCode, 0);
    EXPECT_TRUE(R.Output.contains("no paper 4242")) << R.Output.toStdString();
}

// A sheet of the small paper: its read-aloud answer recorded, 3 of 4 points.
QJsonObject SmallSheet()
{
    // The sheet's trueScore of 3 equals that of its single content entry, whose guid is the
    // read-aloud part's and whose voice is the one recording under "media".
    return QJsonObject{
        {"examAnswerId", 8800777}, {"userId", 30004}, {"examId", 1}, {"examPaperId", 9901}, {"origiScore", 6},
        {"trueScore", 3}, {"machineScore", 3}, {"humanScore", -2}, {"created", "today-2 09:15:00"},
        {"content", QJsonArray{QJsonObject{{"partType", 1}, {"guid", "t-read"}, {"trueScore", 3}, {"voice", "t-read.mp3"}}}},
        {"media", QJsonObject{{"t-read.mp3", QJsonObject{{"say", "I like tea."}}}}}};
}

TEST_F(PaperBuilder, AnAnswerSheetBecomesItsPackageAndARowWithItsDigest)
{
    const QJsonObject Exams{{"exams", QJsonArray{QJsonObject{{"examId", 1}, {"isOral", 0}, {"papers", QJsonArray{9901}},
                                                            {"startTime", "today-1 08:00:00"}, {"endTime", "today+7 18:00:00"}}}}};
    const QString Name = "30004-1_sheet";
    const TRun R = Build("sheet", {{"tiny", SmallPaper()}}, Exams, {{Name, SmallSheet()}});
    ASSERT_EQ(R.ExitCode, 0) << R.Output.toStdString();
    // The folder 30004 equals the sheet's userId. The ending is .dat, yet the file opens with the
    // same archive reader as the .7z packages.
    const QString Package = Output("sheet") + "/files/examAnswer/30004/" + Name + ".dat";
    // The class name is needed: the local variable Entries is already in scope in its own
    // initializer and hides the static method.
    const QMap<QString, QByteArray> Entries = PaperBuilder::Entries(Package, Password);
    ASSERT_EQ(Entries.keys(), QStringList{"t-read.mp3"});
    EXPECT_GT(Entries.value("t-read.mp3").size(), 100);
    const QJsonObject Row = QJsonDocument::fromJson(ReadAll(Output("sheet") + "/answers.json")).object().value("answers").toArray().first().toObject();
    EXPECT_EQ(Row.value("paperFile").toString(), "examAnswer/30004/" + Name + ".dat");
    // The digest covers the encrypted file as it lies on disk, in upper-case hex. It changes with
    // the salt of each build, so it is worked out here instead of being written down.
    EXPECT_EQ(Row.value("md5Code").toString(),
              QString::fromLatin1(QCryptographicHash::hash(ReadAll(Package), QCryptographicHash::Md5).toHex().toUpper()));
    EXPECT_EQ(Row.value("created").toString(), "today-2 09:15:00") << "the server reads it against its day";
    // "media" tells the tool how to make the recordings and is not carried into the row.
    EXPECT_FALSE(Row.contains("media"));

    // What stops the build: recordings that are not the content's, points that do not
    // add up, a paper or a time that is not there.
    using TChange = std::function<void(QJsonObject& Sheet)>;
    struct TCase
    {
        const char* Name;
        TChange Change;
        const char* Says;
    };
    // In the points case the sheet claims 5 while its one entry still has 3.
    const TCase Cases[] = {
        {"a recording the content does not name", [](QJsonObject& A) {
             QJsonObject M = A.value("media").toObject();
             M.insert("extra.mp3", QJsonObject{{"say", "x"}});
             A.insert("media", M);
         }, "extra.mp3"},
        {"a recording that is not made", [](QJsonObject& A) { A.insert("media", QJsonObject{}); }, "t-read.mp3"},
        {"a recording that is a picture", [](QJsonObject& A) {
             // The name still matches the content; what is wrong is the kind, a drawing where
             // speech belongs.
             A.insert("media", QJsonObject{{"t-read.mp3", QJsonObject{{"draw", "sun"}}}});
         }, "t-read.mp3"},
        {"points that do not add up", [](QJsonObject& A) { A.insert("trueScore", 5); }, "add up"},
        {"a paper there is not", [](QJsonObject& A) { A.insert("examPaperId", 4242); }, "no paper 4242"},
        {"a time that does not read", [](QJsonObject& A) { A.insert("created", "yesterday"); }, "created"},
    };
    for (const TCase& C : Cases)
    {
        QJsonObject Sheet = SmallSheet();
        C.Change(Sheet);
        // The paper and the exams stay valid, so the sheet is the one thing to refuse.
        const TRun Bad = Build(QString("badsheet%1").arg(&C - Cases), {{"tiny", SmallPaper()}}, Exams, {{Name, Sheet}});
        EXPECT_NE(Bad.ExitCode, 0) << C.Name;
        EXPECT_TRUE(Bad.Output.contains(C.Says)) << C.Name << ": " << Bad.Output.toStdString();
    }
    // An exam whose window is not a seed time.
    QJsonObject BadExams = Exams;
    // This is a copy, changed and wrapped in a new array, so Exams keeps its valid endTime. The
    // startTime stays readable too.
    QJsonObject Exam = Exams.value("exams").toArray().first().toObject();
    Exam.insert("endTime", "next week");
    BadExams.insert("exams", QJsonArray{Exam});
    const TRun Bad = Build("badexam", {{"tiny", SmallPaper()}}, BadExams);
    EXPECT_NE(Bad.ExitCode, 0);
    EXPECT_TRUE(Bad.Output.contains("endTime")) << Bad.Output.toStdString();
}

TEST(DemoPapers, TheDemoSheetsPackageIsWhatItsRowSays)
{
    const QString Seed = qEnvironmentVariable("VOCENDO_BIN_DIR") + "/server-seed/exam";
    // Hides the constant of the same name: the demo packages are opened with the password from the
    // settings in the bin folder.
    const QString Password = TProgramSettings::LoadFrom(qEnvironmentVariable("VOCENDO_BIN_DIR") + "/config/Settings.ini").PackagePassword();
    const QJsonArray Rows = QJsonDocument::fromJson(ReadAll(Seed + "/answers.json")).object().value("answers").toArray();
    // An ASSERT, because first() below needs an element.
    ASSERT_EQ(Rows.size(), 1);
    const QJsonObject Row = Rows.first().toObject();
    const QString Package = Seed + "/files/" + Row.value("paperFile").toString();
    // A package built again without its row would fail here, since a new salt gives a new digest.
    EXPECT_EQ(Row.value("md5Code").toString(),
              QString::fromLatin1(QCryptographicHash::hash(ReadAll(Package), QCryptographicHash::Md5).toHex().toUpper()));
    QString Error;
    const auto Listing = SevenZip::List(Package, Password, &Error);
    ASSERT_TRUE(Listing) << Error.toStdString();
    EXPECT_EQ(Listing->Entries().size(), 4);
}

TEST(DemoPapers, EveryBuiltPaperDecodesAndItsMediaOpenWithTheSettingsPassword)
{
    const QString Seed = qEnvironmentVariable("VOCENDO_BIN_DIR") + "/server-seed/exam";
    const QString Password = TProgramSettings::LoadFrom(qEnvironmentVariable("VOCENDO_BIN_DIR") + "/config/Settings.ini").PackagePassword();
    const QJsonArray Papers = QJsonDocument::fromJson(ReadAll(Seed + "/papers.json")).object().value("papers").toArray();
    // The count includes the two kinds of row skipped below, which have no package.
    EXPECT_EQ(Papers.size(), 9);
    for (const QJsonValue& V : Papers)
    {
        const QJsonObject Row = V.toObject();
        SCOPED_TRACE(Row.value("title").toString().toStdString());
        const QString PaperFile = Row.value("paperFile").toString();
        // For these rows paperFile is empty and the sound lies as a loose file under
        // examPaper/hear, so there is no package to open.
        if (Row.value("isOral").toInt() == -1)
        {
            EXPECT_TRUE(PaperFile.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(Seed + "/files/examPaper/hear/9007_part1.mp3"));
            continue;
        }
        // The written synchronous training has no media, so no package.
        if (Row.value("examPaperId").toInt() == 9012)
        {
            EXPECT_TRUE(PaperFile.isEmpty());
            continue;
        }
        // paperFile stands on the row, outside the nested paper, so it is copied in before the
        // paper is wrapped in the "items" array given to the decoder.
        QJsonObject Paper = Row.value("paper").toObject();
        Paper.insert("paperFile", PaperFile);
        const TSpokenPaperResult Decoded = DecodeSpokenExamPaper(
            QJsonDocument(QJsonObject{{"items", QJsonArray{Paper}}}).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(Decoded.Paper) << Decoded.Error.toStdString();
        EXPECT_TRUE(Decoded.Paper->HasItems());
        QString Error;
        const auto Listing = SevenZip::List(Seed + "/files/" + PaperFile, Password, &Error);
        ASSERT_TRUE(Listing) << Error.toStdString();
        // Listing alone must fail with a wrong password, so the entry names are encrypted as well
        // as the data.
        EXPECT_FALSE(SevenZip::List(Seed + "/files/" + PaperFile, "not-the-password"));
        // Every medium the paper names is an entry of exactly that name.
        std::function<void(const QJsonValue&)> Walk = [&](const QJsonValue& J) {
            // Arrays and objects are walked to any depth. The lambda is held in a std::function
            // because it has to call itself by name.
            if (J.isArray())
                for (const QJsonValue& E : J.toArray())
                    Walk(E);
            if (!J.isObject())
                return;
            const QJsonObject O = J.toObject();
            for (auto It = O.begin(); It != O.end(); ++It)
            {
                // An empty string under one of these keys means that there is no medium.
                if ((It.key() == "voice" || It.key() == "picture" || It.key() == "descvoice" || It.key().endsWith("NirraVoice"))
                    && !It.value().toString().isEmpty())
                {
                    // Find returns a position, so 0 is a hit and a negative number means not
                    // found.
                    EXPECT_GE(Listing->Find(It.value().toString(), SevenZip::TNameMatch::Exact), 0) << It.value().toString().toStdString();
                }
                Walk(It.value());
            }
        };
        Walk(Paper.value("content"));
    }
}
}
