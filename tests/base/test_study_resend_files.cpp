// The study module's pending-upload files of a word score (.sws) and a shared voice
// (.stymth): exact bytes, the requests they stand for, and readers that refuse a damaged
// file whole.

#include "StudyResendFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// As a double this would become 9007199254740992, so an id that passes through a floating-point
// number on its way makes the checks fail.
constexpr qint64 BigId = Q_INT64_C(9007199254740993); // above 2^53

// A file that cannot be opened gives the same empty result as an empty file; the comparisons below
// all expect content, so either one fails them.
QByteArray Bytes(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly alone also truncates, so writing a shorter text over a longer file leaves nothing of
// the old one behind.
void Write(const QString& File, const QByteArray& Data)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

// Text that is not a JSON object gives an empty object, which then fails the checks on its
// members.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// As a set, the names are compared without regard to order, while a missing or an extra member
// still shows.
QSet<QString> Keys(const QJsonObject& Object)
{
    const QStringList keys = Object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// The content has spaces after its colons and commas, so that the tests can see it being
// compacted. Three of the number fields are left at their defaults and show up as the three zero
// lines of the file.
TSingleWordScore AWordScore()
{
    TSingleWordScore s;
    s.uid = BigId;
    s.wordAchiveId = 0;
    s.pointCaseType = 1;
    s.wordsId = Q_INT64_C(6000000001);
    s.score = 87.5;
    s.content = QStringLiteral("{\"result\": {\"overall\": 87.5, \"details\": [{\"char\": \"it's\"}]}}");
    return s;
}

} // namespace

TEST(WordScoreFile, IsNineLinesOfUtf8WithAMarkAndCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("240315093012.sws"));
    ASSERT_TRUE(SaveSingleWordResultFile(AWordScore(), file));
    // The mark stands in a literal of its own because a hex escape takes every hex digit that
    // follows: joined, \xBF would swallow the 9 of the uid. The lines are uid, wordAchiveId,
    // pointCaseType, wordsId, score, three zeros and the content, which is compacted onto a single
    // line since line ends separate the fields.
    EXPECT_EQ(Bytes(file), QByteArray("\xEF\xBB\xBF"
                                      "9007199254740993\r\n0\r\n1\r\n6000000001\r\n87.5\r\n0\r\n0\r\n0\r\n"
                                      "{\"result\":{\"overall\":87.5,\"details\":[{\"char\":\"it's\"}]}}\r\n"));

    // A whole score is written without a decimal part; an existing file is replaced.
    TSingleWordScore whole = AWordScore();
    whole.score = 90;
    ASSERT_TRUE(SaveSingleWordResultFile(whole, file));
    // With the line ends on both sides the search matches a whole line, so "90.0" would not pass.
    EXPECT_TRUE(Bytes(file).contains("\r\n90\r\n"));
}

TEST(WordScoreFile, ReadsBackTheRequestItStandsFor)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.sws"));
    ASSERT_TRUE(SaveSingleWordResultFile(AWordScore(), file));
    TSingleWordScore read;
    ASSERT_TRUE(ReadSingleWordFile(file, &read));
    const QJsonObject request = Parse(read.AsString());
    // Ten members come from nine lines: apiCode is not stored in the file but added when the
    // request is built.
    EXPECT_EQ(Keys(request), (QSet<QString>{"apiCode", "uid", "wordAchiveId", "pointCaseType", "wordsId", "score",
                                            "accuracy", "fluent", "integrity", "content"}));
    EXPECT_EQ(request.value(QStringLiteral("apiCode")).toInt(), 75);
    EXPECT_EQ(request.value(QStringLiteral("uid")).toInteger(), BigId);
    EXPECT_EQ(request.value(QStringLiteral("wordsId")).toInteger(), Q_INT64_C(6000000001));
    EXPECT_EQ(request.value(QStringLiteral("score")).toDouble(), 87.5);
    // The content travels as JSON text inside a string member, so it has to be parsed a second
    // time.
    EXPECT_EQ(Parse(request.value(QStringLiteral("content")).toString()).value(QStringLiteral("result")).toObject()
                  .value(QStringLiteral("overall")).toDouble(),
              87.5);

    // The request object it was made from gives the same record; "content" may come as
    // an object.
    const TSingleWordScore again = TSingleWordScore::FromRequest(Parse(read.AsString()));
    EXPECT_EQ(again.AsString(), read.AsString());
    QJsonObject withObject = Parse(read.AsString());
    // This replaces the string with a real object; FromRequest must turn it into the same compact
    // text.
    withObject.insert(QStringLiteral("content"), QJsonObject{{QStringLiteral("overall"), 60}});
    EXPECT_EQ(TSingleWordScore::FromRequest(withObject).content, QStringLiteral("{\"overall\":60}"));
}

TEST(WordScoreFile, AReaderRefusesADamagedFileWholeAndLeavesIt)
{
    QTemporaryDir dir;
    struct TCase
    {
        const char* Name;
        QByteArray Data;
    };
    // "cut off" has all nine lines but no line end after the last, the trace of a write that
    // stopped midway, so the final CRLF is part of the format. "8o" ends in a letter: a number
    // counts only if the whole line is one.
    const QList<TCase> cases = {
        {"short", QByteArray("1\r\n0\r\n1\r\n")},
        {"cut off", QByteArray("1\r\n0\r\n1\r\n2\r\n80\r\n0\r\n0\r\n0\r\n{}")},
        {"not a number", QByteArray("1\r\n0\r\n1\r\nabc\r\n80\r\n0\r\n0\r\n0\r\n{}\r\n")},
        {"score not a number", QByteArray("1\r\n0\r\n1\r\n2\r\n8o\r\n0\r\n0\r\n0\r\n{}\r\n")},
    };
    for (const TCase& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".sws"));
        Write(file, c.Data);
        // The record starts with known values, so a reader that fills in fields before it has
        // checked the whole file is caught below.
        TSingleWordScore read = AWordScore();
        QString error;
        EXPECT_FALSE(ReadSingleWordFile(file, &read, &error)) << c.Name;
        EXPECT_FALSE(error.isEmpty()) << c.Name;
        EXPECT_EQ(read.AsString(), AWordScore().AsString()) << c.Name << ": untouched";
        EXPECT_TRUE(QFile::exists(file)) << c.Name;
    }
    // A file without the mark and with LF alone is read.
    const QString plain = dir.filePath(QStringLiteral("plain.sws"));
    Write(plain, "1\n0\n1\n2\n80\n0\n0\n0\n{}\n");
    TSingleWordScore read;
    ASSERT_TRUE(ReadSingleWordFile(plain, &read));
    EXPECT_EQ(read.wordsId, 2);
    EXPECT_EQ(read.score, 80);
}

TEST(WordScoreFile, TwoWrittenInOneSecondGetTwoNames)
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2024, 3, 15), QTime(9, 30, 12));
    // The name is the time as two digits each of year, month, day, hour, minute and second:
    // 2024-03-15 09:30:12 gives 240315093012.
    const QString first = NewSingleWordFileName(dir.path(), when);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("240315093012.sws")));
    // The file is saved before the next name is asked for, so that the first name is taken. The
    // numbering then starts at -2.
    ASSERT_TRUE(SaveSingleWordResultFile(AWordScore(), first));
    // A folder given with a trailing slash must not lead to a doubled one in the path.
    const QString second = NewSingleWordFileName(dir.path() + QLatin1Char('/'), when);
    EXPECT_EQ(second, dir.filePath(QStringLiteral("240315093012-2.sws")));
    ASSERT_TRUE(SaveSingleWordResultFile(AWordScore(), second));
    EXPECT_EQ(NewSingleWordFileName(dir.path(), when), dir.filePath(QStringLiteral("240315093012-3.sws")));
    EXPECT_EQ(NewSingleWordFileName(dir.path(), when.addSecs(1)), dir.filePath(QStringLiteral("240315093013.sws")));
}

TEST(VoiceShareFile, IsThreeLinesWithoutAMarkInAFolderItMakes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Fail/Study/9007199254740993.stymth"));
    TStudyVoiceShare share;
    share.uid = Q_INT64_C(5000000123);
    share.achivementId = BigId;
    share.uuid = QStringLiteral("goodVoice/5000000123/5000000123-240315093012-77.mp3");
    // Neither Fail nor Study exists in the temporary folder yet; the save has to create both.
    ASSERT_TRUE(SaveMatchFile(share, file));
    EXPECT_EQ(Bytes(file),
              QByteArray("5000000123\r\n9007199254740993\r\ngoodVoice/5000000123/5000000123-240315093012-77.mp3\r\n"));

    TStudyVoiceShare read;
    ASSERT_TRUE(ReadMatchFile(file, &read));
    const QJsonObject request = Parse(read.AsString());
    // As with the word score, apiCode is not among the file's lines; AsString supplies the 1083.
    EXPECT_EQ(Keys(request), (QSet<QString>{"apiCode", "uid", "achivementId", "uuid"}));
    EXPECT_EQ(request.value(QStringLiteral("apiCode")).toInt(), 1083);
    EXPECT_EQ(request.value(QStringLiteral("achivementId")).toInteger(), BigId);
    EXPECT_EQ(request.value(QStringLiteral("uuid")).toString(), share.uuid);
    EXPECT_EQ(TStudyVoiceShare::FromRequest(request).AsString(), read.AsString());

    // A file with a mark is read too; a short one is refused and kept.
    Write(file, "\xEF\xBB\xBF" "1\r\n2\r\nk\r\n");
    ASSERT_TRUE(ReadMatchFile(file, &read));
    EXPECT_EQ(read.achivementId, 2);
    Write(file, "1\r\n2\r\n");
    EXPECT_FALSE(ReadMatchFile(file, &read));
    EXPECT_EQ(read.achivementId, 2);
    EXPECT_TRUE(QFile::exists(file));
}
