// The contest module's pending-upload files of an attempt's score (.cnts) and a shared
// recording (.ssd): their names, exact bytes, the requests they stand for, and readers
// that refuse a damaged file whole and leave it where it is.

#include "ContestResendFiles.h"
#include "LineFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Saves score and share records in temporary folders, compares the bytes with literal
// expectations, then reads them back and compares the requests they produce. Bytes and Write go
// past the tested code to inspect or damage a file, and AnAttempt supplies the record behind the
// score cases. Ids above 32 bits and above 2^53 run through names, files and requests to show that
// no step narrows them.
constexpr qint64 BigId = Q_INT64_C(9007199254740993); // above 2^53
const QString Guid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// A file that can't be opened gives the same empty array as an empty file, so tests that care
// whether it is still there ask QFile::exists as well.
QByteArray Bytes(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so Data becomes the whole content. The file is flushed and
// closed when f goes out of scope, before the caller reads it. A failed ASSERT leaves only this
// helper; the calling test runs on.
void Write(const QString& File, const QByteArray& Data)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

// Text that is not a JSON object yields an empty object, which the callers notice through missing
// keys and values.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

TContestScore AnAttempt()
{
    TContestScore s;
    s.uid = 30001;
    // The blanks after colons and commas are meant to vanish: the saved line is expected in
    // compact JSON.
    s.content = QStringLiteral("{\"result\": {\"overall\": 86.2, \"pron\": 84, \"fluency\": 90.5}}");
    s.accuracy = 84;
    s.fluent = 90.5;
    s.integrity = 72.25;
    s.isMax = 0;
    s.raceId = 7;
    s.raceScoreId = 0;
    s.score = 86;
    return s;
}

} // namespace

TEST(ContestFileNames, FollowTheAttemptFromScoreToShare)
{
    // User U, contest R, the attempt's GUID G; the server's attempt id A.
    EXPECT_EQ(ContestScoreFileName(30001, 7, Guid), QStringLiteral("30001-7_") + Guid + QStringLiteral(".cnts"));
    // The attempt id is still 0 in this first name; the final name differs only there, so 30001-0_
    // becomes 30001-5000000123_ with the same GUID.
    const QString recording = ContestRecordingFileName(30001, 0, Guid);
    EXPECT_EQ(recording, QStringLiteral("30001-0_") + Guid + QStringLiteral(".mp3"));
    const QString final = ContestRecordingFinalName(recording, 5000000123LL);
    EXPECT_EQ(final, QStringLiteral("30001-5000000123_") + Guid + QStringLiteral(".mp3"));
    // Renaming later must give exactly the name built directly with the id, since the share file
    // name and the voice key both derive from it.
    EXPECT_EQ(final, ContestRecordingFileName(30001, 5000000123LL, Guid));
    EXPECT_EQ(ContestShareFileName(final), QStringLiteral("30001-5000000123_") + Guid + QStringLiteral(".ssd"));
    EXPECT_EQ(ContestVoiceKey(30001, final), QStringLiteral("raceVoice/30001/30001-5000000123_") + Guid + QStringLiteral(".mp3"));
}

TEST(ContestScoreFile, IsNineLinesWithRealsInTheirShortestForm)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Contest/") + ContestScoreFileName(30001, 7, Guid));
    // The folder is made when missing.
    ASSERT_TRUE(SaveContestResultFile(AnAttempt(), file));
    // A score of 86 with fluency 90.5: 90.5 on line 4, 86 on line 9; lines 6 and 8 hold 0.
    EXPECT_EQ(Bytes(file), QByteArray("\xEF\xBB\xBF"
                                      "30001\r\n"
                                      "{\"result\":{\"overall\":86.2,\"pron\":84,\"fluency\":90.5}}\r\n"
                                      "84\r\n90.5\r\n72.25\r\n0\r\n7\r\n0\r\n86\r\n"));

    // An existing file of that name is replaced, not appended to.
    TContestScore other = AnAttempt();
    // The new score differs from 86 in length and has a fraction, so leftovers of the first save
    // would show in the last line.
    other.score = 79.5;
    ASSERT_TRUE(SaveContestResultFile(other, file));
    const QList<QByteArray> lines = Bytes(file).split('\n');
    EXPECT_EQ(lines.size(), 10); // nine lines and the empty rest after the last end
    // Splitting at the line feed leaves the carriage return on each line; index 8 is the ninth
    // line, the score.
    EXPECT_EQ(lines.at(8), QByteArray("79.5\r"));
}

TEST(ContestScoreFile, RoundTripsAndRebuildsRequest47)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.cnts"));
    TContestScore s = AnAttempt();
    s.uid = BigId;
    s.raceId = 5000000001LL;
    // This content is already compact, so it can be compared unchanged after reading. It carries a
    // non-Latin character and an escaped backslash, which must survive the UTF-8 file and the
    // nesting inside the request.
    s.content = QStringLiteral("{\"result\":{\"overall\":60,\"text\":\"读 the \\\\ line\"}}");
    ASSERT_TRUE(SaveContestResultFile(s, file));
    TContestScore read;
    ASSERT_TRUE(ReadContestResultFile(file, &read));
    EXPECT_EQ(read.uid, BigId);
    EXPECT_EQ(read.raceId, 5000000001LL);
    EXPECT_EQ(read.content, s.content);
    EXPECT_EQ(read.fluent, 90.5);
    EXPECT_EQ(read.integrity, 72.25);

    const QJsonObject request = Parse(read.AsString());
    const QStringList keys = request.keys();
    // Compared as sets, so a missing or an extra key fails while the order of keys doesn't matter.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{"apiCode", "uid", "content", "accuracy", "fluent", "integrity", "isMax", "raceId",
                             "raceScoreId", "score"}));
    EXPECT_EQ(request.value("apiCode").toInt(), 47);
    // Checked in the text because a double can't hold this id: it would round to 9007199254740992.
    EXPECT_TRUE(read.AsString().contains(QStringLiteral("\"uid\":9007199254740993")));
    // The content travels as a string holding JSON, not as a nested object.
    EXPECT_TRUE(request.value("content").isString());
    EXPECT_EQ(request.value("content").toString(), s.content);
    EXPECT_EQ(request.value("score").toDouble(), 86);
    // The request read back is the request the file was made from.
    EXPECT_EQ(TContestScore::FromRequest(request).AsString(), read.AsString());
}

TEST(ContestScoreFile, ADamagedFileIsRefusedWholeAndStays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.cnts"));
    ASSERT_TRUE(SaveContestResultFile(AnAttempt(), file));
    const QByteArray whole = Bytes(file);

    struct TCase
    {
        const char* Name;
        QByteArray Data;
    };
    // The file ends in 86, CR, LF. Cutting three bytes leaves a lone 8, still a valid number, so
    // only the missing line end betrays the damage. The replace calls work on copies because
    // QByteArray::replace changes its object, and whole is needed again for the later cases.
    const TCase cases[] = {
        {"cut in the last line", whole.left(whole.size() - 3)},
        {"eight lines", whole.left(whole.lastIndexOf("86\r\n"))},
        {"a score that is no number", QByteArray(whole).replace("\r\n86\r\n", "\r\n8x6\r\n")},
        {"a contest id that is no number", QByteArray(whole).replace("\r\n7\r\n", "\r\nseven\r\n")},
        {"empty", QByteArray()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write(file, c.Data);
        TContestScore read;
        // A marker value: a refused read must leave the caller's record untouched, not half
        // filled.
        read.uid = 42;
        QString error;
        EXPECT_FALSE(ReadContestResultFile(file, &read, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(read.uid, 42);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(Bytes(file), c.Data);
    }
    // A file written without the byte-order mark is read too.
    Write(file, whole.mid(3));
    // The first three bytes are the byte-order mark. A null record is accepted here, so a file can
    // be checked without keeping its values.
    EXPECT_TRUE(ReadContestResultFile(file, nullptr));
}

TEST(ContestShareFile, IsThreeLinesAndRebuildsRequest1109)
{
    QTemporaryDir dir;
    const QString recording = ContestRecordingFileName(BigId, 5000000123LL, Guid);
    const QString file = dir.filePath(QStringLiteral("Contest/") + ContestShareFileName(recording));
    TContestVoiceShare share;
    share.uid = BigId;
    share.racescoreId = 5000000123LL;
    // The last line holds the full storage key, not just the file name, and returns unchanged as
    // the request's uuid.
    share.uuid = ContestVoiceKey(BigId, recording);
    ASSERT_TRUE(SaveContestShareFile(share, file));
    EXPECT_EQ(Bytes(file), QByteArray("\xEF\xBB\xBF"
                                      "9007199254740993\r\n5000000123\r\nraceVoice/9007199254740993/") +
                               recording.toLatin1() + QByteArray("\r\n"));

    TContestVoiceShare read;
    ASSERT_TRUE(ReadContestShareFile(file, &read));
    const QJsonObject request = Parse(read.AsString());
    EXPECT_EQ(request.value("apiCode").toInt(), 1109);
    EXPECT_TRUE(read.AsString().contains(QStringLiteral("\"uid\":9007199254740993")));
    EXPECT_TRUE(read.AsString().contains(QStringLiteral("\"racescoreId\":5000000123")));
    EXPECT_EQ(request.value("uuid").toString(), share.uuid);
    // Going from file to request to record and back to request must lose nothing, the id above
    // 2^53 included.
    EXPECT_EQ(TContestVoiceShare::FromRequest(request).AsString(), read.AsString());

    // Two lines: refused, kept.
    Write(file, QByteArray("1\r\n2\r\n"));
    EXPECT_FALSE(ReadContestShareFile(file, &read));
    EXPECT_TRUE(QFile::exists(file));
}
