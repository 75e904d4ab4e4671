// The local resume store on a file of the test's own, and the clean-up of kept part
// recordings.

#include "StudyKit.h"

#include "StudyResumeStore.h"
#include "StudyUnit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 2^53 is 9007199254740992, and this is one more. The helpers below put it into the JSON as
// digits, so the test's own texts never pass it through a double, and a wrong last digit can only
// come from the store.
constexpr qint64 Big = Q_INT64_C(9007199254740993); // above 2^53: a double would lose it

// Text that is empty or malformed gives an empty object, so a missing row shows up as failed
// comparisons and not as a crash.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// These four ids are the identity of a part row. The part index is not among them, so every
// PartRow below has the identity of PartKey() whatever its index.
QString PartKey(qint64 Lesson = 4)
{
    return QStringLiteral(R"({"uid":%1,"bookId":2,"unitId":3,"lessonId":%2})").arg(Big).arg(Lesson);
}

QString PartRow(int PartIndex, const QString& Extra = QString())
{
    return QStringLiteral(R"({"uid":%1,"bookId":2,"unitId":3,"lessonId":4,"partTotalCount":5,"partId":70,)"
                          R"("partIndex":%2,"partResult":[{"overall":81.5}],"partAudio":[{"audio":"4_0.wav"}]%3})")
        .arg(Big)
        .arg(PartIndex)
        .arg(Extra);
}

// Runs one statement on the store's file with a connection of the test's own.
bool Exec(const QString& File, const QString& Sql, QVariant* Value = nullptr)
{
    bool ok = false;
    {
        // The connection has a name of its own, so it does not replace a connection the store
        // holds. The inner block is needed because removeDatabase expects every QSqlDatabase and
        // QSqlQuery on that name to be gone; otherwise Qt warns that the connection is still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-peek"));
        db.setDatabaseName(File);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(Sql);
            // Only the first column of the first row is taken. Value stays as the caller passed it
            // when the statement fails or gives no row.
            if (ok && Value && q.next())
                *Value = q.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-peek"));
    return ok;
}

// The table name is joined into the text because SQL cannot bind a table as a parameter. A
// statement that fails leaves the value invalid, which reads as 0.
int RowCount(const QString& File, const char* Table)
{
    QVariant n;
    Exec(File, QStringLiteral("select count(*) from ") + QLatin1String(Table), &n);
    return n.toInt();
}

bool LogHas(const TStudyKit& Kit, const QString& Text)
{
    for (const QString& line : Kit.LogLines())
        if (line.contains(Text))
            return true;
    return false;
}

} // namespace

// The temporary folder has no config folder yet, so the store has to create that as well as the
// database file. The second store opens while the first still exists, and it must not make the
// tables anew: the row inserted before it is still counted.
TEST(StudyResumeStore, AMissingFileIsMadeWithBothTables)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/WordDatabase"));
    TStudyResumeStore store(file);
    EXPECT_TRUE(store.IsReady());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(RowCount(file, "PartResult"), 0);
    EXPECT_EQ(RowCount(file, "WordResult"), 0);

    // Opening it again keeps what it holds.
    ASSERT_TRUE(store.InsertPartResult(PartRow(2)));
    TStudyResumeStore again(file);
    EXPECT_TRUE(again.IsReady());
    EXPECT_EQ(RowCount(file, "PartResult"), 1);
}

TEST(StudyResumeStore, ReadsNoRowAsEmptyTextAndARowWithExactIdsAndNestedJson)
{
    QTemporaryDir dir;
    TStudyResumeStore store(dir.filePath(QStringLiteral("WordDatabase")));
    // Callers tell "nothing kept" by the empty text. An object without fields would look like a
    // row whose values are all zero.
    EXPECT_EQ(store.SelectPartResult(PartKey()), QString()) << "no row: empty, not {}";
    EXPECT_EQ(store.SelectWordResult(QStringLiteral(R"({"uid":1,"bookId":2,"unitId":3})")), QString());

    ASSERT_TRUE(store.InsertPartResult(PartRow(2)));
    const QJsonObject row = Parse(store.SelectPartResult(PartKey()));
    EXPECT_EQ(row.value(QStringLiteral("uid")).toInteger(), Big);
    EXPECT_EQ(row.value(QStringLiteral("partTotalCount")).toInteger(), 5);
    EXPECT_EQ(row.value(QStringLiteral("partIndex")).toInteger(), 2);
    EXPECT_EQ(row.value(QStringLiteral("partResult")).toArray().at(0).toObject().value(QStringLiteral("overall")).toDouble(),
              81.5);
    EXPECT_EQ(row.value(QStringLiteral("partAudio")).toArray().at(0).toObject().value(QStringLiteral("audio")).toString(),
              QStringLiteral("4_0.wav"));
    EXPECT_EQ(store.SelectPartResult(PartKey(5)), QString()) << "another lesson";

    // The word ids are above 4294967295, so they fit no 32-bit integer. The nested wordResult goes
    // in as an array and has to come back as one, not as a quoted text.
    const QString word = QStringLiteral(R"({"uid":%1,"bookId":9,"unitId":8,"wordTotalCount":8,"wordId":6000000007,)"
                                        R"("wordIndex":3,"wordResult":[{"wordsId":6000000005,"overall":90}]})")
                             .arg(Big);
    ASSERT_TRUE(store.InsertWordResult(word));
    const QJsonObject read = Parse(store.SelectWordResult(QStringLiteral(R"({"uid":%1,"bookId":9,"unitId":8})").arg(Big)));
    EXPECT_EQ(read.value(QStringLiteral("wordId")).toInteger(), Q_INT64_C(6000000007));
    EXPECT_EQ(read.value(QStringLiteral("wordResult")).toArray().size(), 1);
}

// Two kinds of bad column are kept apart: NULL is a value never given and reads as [], while text
// that does not parse makes the whole row unusable, so it reads as no row and leaves a line in the
// log.
TEST(StudyResumeStore, ANullJsonColumnReadsAsAnEmptyArrayAndAColumnOfNoJsonAsNoRow)
{
    TStudyKit kit; // for the log
    const QString file = kit.Path(QStringLiteral("config/WordDatabase"));
    TStudyResumeStore store(file);
    // A row without "partAudio" (and so NULL in the table).
    const QString key = QStringLiteral(R"({"uid":1,"bookId":2,"unitId":3,"lessonId":4})");
    ASSERT_TRUE(store.InsertPartResult(QStringLiteral(R"({"uid":1,"bookId":2,"unitId":3,"lessonId":4,"partIndex":1,)"
                                                      R"("partResult":[]})")));
    const QJsonObject row = Parse(store.SelectPartResult(key));
    ASSERT_TRUE(row.value(QStringLiteral("partAudio")).isArray());
    EXPECT_TRUE(row.value(QStringLiteral("partAudio")).toArray().isEmpty());

    // The store takes JSON rows, so the broken text is written past it, through the test's own
    // connection to the same file.
    ASSERT_TRUE(Exec(file, QStringLiteral("update PartResult set partResult = 'not json'")));
    EXPECT_EQ(store.SelectPartResult(key), QString());
    EXPECT_TRUE(LogHas(kit, QStringLiteral("error:select part result")));
}

// A replace removes the old row and adds the new one as a single step. Three replaces leave one
// row with index 3; if the removal were not undone when the insert fails, the learner's earlier
// progress would be lost.
TEST(StudyResumeStore, ReplaceKeepsOneRowAndAFailedInsertKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("WordDatabase"));
    TStudyResumeStore store(file);
    ASSERT_TRUE(store.ReplacePartResult(PartRow(1)));
    ASSERT_TRUE(store.ReplacePartResult(PartRow(2)));
    ASSERT_TRUE(store.ReplacePartResult(PartRow(3)));
    EXPECT_EQ(RowCount(file, "PartResult"), 1);
    EXPECT_EQ(Parse(store.SelectPartResult(PartKey())).value(QStringLiteral("partIndex")).toInt(), 3);

    // The file refuses one kind of row: that replace fails as a whole.
    ASSERT_TRUE(Exec(file, QStringLiteral("create trigger refuse before insert on PartResult when new.partIndex = 99 "
                                          "begin select raise(abort, 'refused'); end")));
    // The trigger aborts the insert only for index 99, so the removal before it would go through
    // by itself. Index 3 still being there proves that it was rolled back. Index 4 then goes in
    // normally, which shows that no transaction was left open.
    EXPECT_FALSE(store.ReplacePartResult(PartRow(99)));
    EXPECT_EQ(RowCount(file, "PartResult"), 1);
    EXPECT_EQ(Parse(store.SelectPartResult(PartKey())).value(QStringLiteral("partIndex")).toInt(), 3)
        << "the old row survived the failed insert";

    // The next statement works again; a word unit's row is replaced the same way.
    EXPECT_TRUE(store.ReplacePartResult(PartRow(4)));
    const QString word = QStringLiteral(R"({"uid":1,"bookId":9,"unitId":8,"wordIndex":%1,"wordResult":[]})");
    EXPECT_TRUE(store.ReplaceWordResult(word.arg(1)));
    EXPECT_TRUE(store.ReplaceWordResult(word.arg(2)));
    EXPECT_EQ(RowCount(file, "WordResult"), 1);
}

// Unlike a replace, an insert does not look for an earlier row, so one identity can hold two.
// Reading gives the first of them, and deleting removes both. A delete that finds nothing still
// succeeds, because the wanted state is already there.
TEST(StudyResumeStore, DeletesAnIdentityAndAMissingRowIsNoFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("WordDatabase"));
    TStudyResumeStore store(file);
    ASSERT_TRUE(store.InsertPartResult(PartRow(1)));
    ASSERT_TRUE(store.InsertPartResult(PartRow(2))); // two rows of one identity: the first is read
    EXPECT_EQ(Parse(store.SelectPartResult(PartKey())).value(QStringLiteral("partIndex")).toInt(), 1);
    EXPECT_TRUE(store.DeletePartResult(PartKey()));
    EXPECT_EQ(RowCount(file, "PartResult"), 0);
    EXPECT_TRUE(store.DeletePartResult(PartKey()));
    EXPECT_TRUE(store.DeleteWordResult(QStringLiteral(R"({"uid":1,"bookId":2,"unitId":3})")));
}

TEST(StudyResumeStore, AStoreThatCannotBeOpenedFailsSoftlyAndTheFrameStillComesUp)
{
    TStudyKit kit;
    // config/WordDatabase is a folder: no database file can be there.
    QDir().mkpath(kit.Path(QStringLiteral("config/WordDatabase")));
    // The frame must come up without a usable store. Each call then fails in its own way: a read
    // gives the empty text, a write gives false, and the delete is checked through its log line.
    auto frame = kit.MakeFrame();
    EXPECT_FALSE(frame->Core().Store().IsReady());
    EXPECT_EQ(frame->SelectPartResult(PartKey()), QString());
    EXPECT_FALSE(frame->InsertPartResult(PartRow(1)));
    EXPECT_FALSE(frame->ReplaceWordResult(QStringLiteral(R"({"uid":1,"bookId":2,"unitId":3})")));
    frame->DeletePartResult(PartKey());
    EXPECT_TRUE(LogHas(kit, QStringLiteral("error:select part result")));
    EXPECT_TRUE(LogHas(kit, QStringLiteral("error:insert part result")));
    EXPECT_TRUE(LogHas(kit, QStringLiteral("error:Delete part result")));
    // A malformed key or row is a soft failure too.
    EXPECT_EQ(frame->SelectWordResult(QStringLiteral("{")), QString());
}

// ---- kept part recordings ------------------------------------------------------------------

TEST(StudyBackups, DeletesOnlyTheListedRegularFilesInsideTheFolder)
{
    TStudyKit kit;
    const QString backups = kit.Path(QStringLiteral("backups/"));
    auto touch = [](const QString& File) {
        QFile f(File);
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
    };
    touch(backups + QStringLiteral("4_0.wav"));
    touch(backups + QStringLiteral("4_1.wav"));
    touch(backups + QStringLiteral("keep.wav"));
    touch(kit.Path(QStringLiteral("outside.wav")));
    // Two entries whose names look like recordings but are not regular files: a folder, and a link
    // whose target lies outside backups/. They make sure the clean-up looks at the kind of entry
    // and not only at its name.
    QDir().mkpath(backups + QStringLiteral("folder.wav"));
    QFile::link(kit.Path(QStringLiteral("outside.wav")), backups + QStringLiteral("link.wav"));

    auto frame = kit.MakeFrame();
    // Each entry is one case: a plain name, a file that is not there, an old Windows path, two
    // ways out of the folder, a folder and a link. In the raw string the doubled backslashes are
    // JSON escapes, so the path read is C:\old\backups\4_1.wav and its last segment names the file
    // to delete.
    frame->DeleteBackupsFile(QStringLiteral(
        R"({"audios":[{"audio":"4_0.wav"},{"audio":"missing.wav"},{"audio":"C:\\old\\backups\\4_1.wav"},)"
        R"({"audio":"../outside.wav"},{"audio":".."},{"audio":"folder.wav"},{"audio":"link.wav"}]})"));
    EXPECT_FALSE(QFile::exists(backups + QStringLiteral("4_0.wav")));
    EXPECT_FALSE(QFile::exists(backups + QStringLiteral("4_1.wav"))) << "the last segment of a Windows path";
    EXPECT_TRUE(QFile::exists(backups + QStringLiteral("keep.wav")));
    EXPECT_TRUE(QFile::exists(kit.Path(QStringLiteral("outside.wav")))) << "never outside backups/";
    EXPECT_TRUE(QFileInfo(backups + QStringLiteral("folder.wav")).isDir());
    EXPECT_TRUE(QFileInfo(backups + QStringLiteral("link.wav")).isSymLink()) << "a link is skipped";
    EXPECT_TRUE(LogHas(kit, QStringLiteral("info:DeleteBackupsFile: not a recording file, skipped: folder.wav")));

    // Nothing to do for an empty text or one without "audios".
    for (const QString& text : {QString(), QStringLiteral("{}"), QStringLiteral(R"({"audios":[]})")})
        frame->DeleteBackupsFile(text);
    EXPECT_TRUE(QFile::exists(backups + QStringLiteral("keep.wav")));
}

TEST(StudyBackups, TheFrameDeletesTheBackupsOfAFinishedReadingWhenItGoes)
{
    // Each round has a kit of its own, so the file of one round cannot influence the other. With
    // bContinue 0 the reading is finished and its recording goes; with 1 it can be resumed and
    // still needs the recording.
    for (const int bContinue : {0, 1}) {
        TStudyKit kit;
        const QString kept = kit.Path(QStringLiteral("backups/9_0.wav"));
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        {
            // The inner block ends the frame's life before the check, since the deletion happens
            // when the frame is destroyed.
            auto frame = kit.MakeFrame();
            frame->State().PartResultJson = QJsonObject{{QStringLiteral("bContinue"), bContinue}};
            frame->State().AudioFileJson = QStringLiteral(R"({"audios":[{"audio":"9_0.wav"}]})");
        }
        EXPECT_EQ(QFile::exists(kept), bContinue == 1) << "bContinue " << bContinue;
    }
}
