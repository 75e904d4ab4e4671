// Results as the pages and the re-send files need them: the phoneme split, the score of
// a word result, and the frame's result files (their formats are base's codecs).

#include "StudyKit.h"

#include "StudyResendFiles.h"
#include "StudyResults.h"
#include "StudyUnit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Literal transcriptions, score texts and requests go in, and the exact values or file bytes must
// come out. The phoneme tests read the split through this helper, which takes the first value of
// the first marker; a missing level gives an empty string, the same as a split without symbols.
// The file tests compare raw bytes, so byte order mark, line ends and field order all count. The
// names of the word files depend on the kit's clock, which has to be set before a name is asked
// for.
QString PhonemeValue(const QString& Json)
{
    const QJsonObject display = QJsonDocument::fromJson(Json.toUtf8()).object();
    return display.value(QStringLiteral("Markers")).toArray().at(0).toObject().value(QStringLiteral("Value")).toArray().at(0).toString();
}

// A file that cannot be opened reads as empty. Two missing files would therefore compare equal, so
// at least one must also be checked against known content.
QByteArray Bytes(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(StudyPhonemes, SplitsATranscriptionIntoTheSymbolsInTheirOrder)
{
    struct TCase
    {
        QStringList Symbols;
        QString Transcription;
        QString Value;
    };
    const QString eh = QStringLiteral("eə");
    // The split walks the transcription from left to right and tries the symbols in list order at
    // each place; a character that starts none of them is skipped. With "e" listed before "eə",
    // the text "eə" gives "e" and the rest is dropped. Matching ignores case but the output keeps
    // the transcription's own letters, so "HI" gives "H·I". "a." must match a real dot, not a
    // followed by any character.
    const QList<TCase> cases = {
        // Slashes and the stress mark match no symbol and are dropped.
        {{"h", "e", "l", "o"}, QStringLiteral("/ˈhelo/"), QStringLiteral("h·e·l·o")},
        // At each place the first symbol in the list that matches wins.
        {{"e", eh}, eh, QStringLiteral("e")},
        {{eh, "e"}, eh, eh},
        // Matched without regard to case.
        {{"h", "i"}, QStringLiteral("HI"), QStringLiteral("H·I")},
        // Symbols are taken literally, also those with signs a pattern would read.
        {{"ɜ:", "a.", "(", "i"}, QStringLiteral("ɜ:ia.x("), QStringLiteral("ɜ:·i·a.·(")},
        {{}, QStringLiteral("/help/"), QString()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PhonemeValue(PhonemeEvaluateJson(QStringLiteral("hello"), c.Transcription, c.Symbols)), c.Value)
            << c.Transcription.toStdString();
}

TEST(StudyPhonemes, TheDisplayNamesTheTrimmedWordAndItsLength)
{
    // The word has two blanks before it and one after, eight characters in all. Both the shown
    // text and the length must come from the trimmed word, hence 5.
    const QJsonObject display =
        QJsonDocument::fromJson(PhonemeEvaluateJson(QStringLiteral("  apple "), QStringLiteral("/æpl/"),
                                                     QStringList{QStringLiteral("æ"), QStringLiteral("p"),
                                                                 QStringLiteral("l")})
                                    .toUtf8())
            .object();
    EXPECT_EQ(display.value(QStringLiteral("Version")).toInt(), 1);
    EXPECT_EQ(display.value(QStringLiteral("DisplayText")).toString(), QStringLiteral("apple"));
    const QJsonObject marker = display.value(QStringLiteral("Markers")).toArray().at(0).toObject();
    EXPECT_EQ(marker.value(QStringLiteral("Type")).toString(), QStringLiteral("phone"));
    // The default of -1 makes an absent Start fail; with the usual default of 0 it would pass
    // unnoticed.
    EXPECT_EQ(marker.value(QStringLiteral("Position")).toObject().value(QStringLiteral("Start")).toInt(-1), 0);
    EXPECT_EQ(marker.value(QStringLiteral("Position")).toObject().value(QStringLiteral("Length")).toInt(), 5);
}

TEST(StudyPhonemes, TheSymbolsComeFromThePhonemesSectionInFileOrder)
{
    TStudyKit kit;
    QFile ini(kit.Path(QStringLiteral("config/Phonetic.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Order matters in this section: "tʃ" stands before "t", so in "/ti：tʃ/" the first t matches
    // alone and the last two signs stay together. The hh entry sits in another section and must
    // not turn up among the symbols.
    ini.write("[phonetics]\r\nhh=h\r\n[phonemes]\r\ntʃ=ch\r\nt=t\r\nʃ=sh\r\ni：=iy\r\n");
    ini.close();
    auto frame = kit.MakeFrame();
    EXPECT_EQ(frame->GetPhonemeArrayFromConfig(),
              (QStringList{QStringLiteral("tʃ"), QStringLiteral("t"), QStringLiteral("ʃ"), QStringLiteral("i：")}));
    EXPECT_EQ(PhonemeValue(frame->PhonemeEvaluateJson(QStringLiteral("teach"), QStringLiteral("/ti：tʃ/"))),
              QStringLiteral("t·i：·tʃ"));
    // The same frame is asked again after the file is gone and returns an empty list, so the
    // symbols are read at each call and not kept from the first.
    QFile::remove(kit.Path(QStringLiteral("config/Phonetic.ini")));
    EXPECT_TRUE(frame->GetPhonemeArrayFromConfig().isEmpty());
}

TEST(StudyWordScore, TakesTheOverallOfAnObjectOrOfItsText)
{
    EXPECT_EQ(GetSingleWordScore(QStringLiteral(R"({"result":{"overall":72.5,"accuracy":70}})")), 72.5);
    // Here result is a string that holds JSON, so it needs a second parse. Without it the score
    // would fall to 0, as it does below for a text without a result.
    EXPECT_EQ(GetSingleWordScore(QStringLiteral(R"({"result":"{\"overall\":72.5}"})")), 72.5);
    EXPECT_EQ(GetSingleWordScore(QStringLiteral(R"({"lines":[{"score":40}]})")), 0);
    EXPECT_EQ(GetSingleWordScore(QStringLiteral("not a result")), 0);
    EXPECT_EQ(GetSingleWordScore(QString()), 0);
}

// ---- the frame's result files ----------------------------------------------------------------

TEST(StudyResultFiles, AWordScoreFileIsWrittenFromTheRequestAndTwoInOneSecondBothKept)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    const QJsonObject request{{QStringLiteral("apiCode"), 75},
                              {QStringLiteral("uid"), TStudyKit::Uid},
                              {QStringLiteral("wordAchiveId"), 0},
                              {QStringLiteral("pointCaseType"), 1},
                              {QStringLiteral("wordsId"), Q_INT64_C(7000000002)},
                              {QStringLiteral("score"), 87.5},
                              {QStringLiteral("accuracy"), 0},
                              {QStringLiteral("fluent"), 0},
                              {QStringLiteral("integrity"), 0},
                              {QStringLiteral("content"), QStringLiteral(R"({"result":{"overall":87.5}})")}};
    // The clock is fixed and not moved between the two names, so both carry 240315093012, two
    // digits each from year to second. The suffix -2 is what keeps the second result from
    // overwriting the first.
    kit.Clock->SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12)));
    const QString first = frame->NewSingleWordFileName();
    EXPECT_TRUE(first.endsWith(QStringLiteral("/Fail/Study/240315093012.sws"))) << first.toStdString();
    ASSERT_TRUE(frame->SaveSingleWordResultFile(request, first));
    const QString second = frame->NewSingleWordFileName();
    EXPECT_TRUE(second.endsWith(QStringLiteral("/Fail/Study/240315093012-2.sws"))) << second.toStdString();
    ASSERT_TRUE(frame->SaveSingleWordResultFile(request, second));
    // A byte order mark, then nine fields from uid to content, each ended by CR LF. The request's
    // apiCode is not written, so it cannot be recovered from the file.
    EXPECT_EQ(Bytes(first),
              QByteArray("\xEF\xBB\xBF"
                         "5000000123\r\n0\r\n1\r\n7000000002\r\n87.5\r\n0\r\n0\r\n0\r\n{\"result\":{\"overall\":87.5}}\r\n"));
    EXPECT_EQ(Bytes(second), Bytes(first));

    // A file that cannot be written is reported, not thrown.
    EXPECT_FALSE(frame->SaveSingleWordResultFile(request, kit.Path(QStringLiteral("no/such/folder/x.sws"))));
    bool logged = false;
    for (const QString& line : kit.LogLines())
        logged |= line.contains(QStringLiteral("error:Study SaveSingleWordResultFile fail:"));
    EXPECT_TRUE(logged);
}

TEST(StudyResultFiles, AVoiceShareFileMakesItsFolderAndReplacesOneOfItsName)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    // The folder new does not exist yet and SaveMatchFile has to make it. The word score file
    // behaves differently: there a missing folder makes the save fail.
    const QString file = kit.Path(QStringLiteral("Fail/Study/new/501.stymth"));
    // The id 9007199254740993 is 2^53 + 1, which a double cannot hold; passed through one, it
    // would be written ending in 992.
    QJsonObject request{{QStringLiteral("apiCode"), 1083},
                        {QStringLiteral("uid"), TStudyKit::Uid},
                        {QStringLiteral("achivementId"), Q_INT64_C(9007199254740993)},
                        {QStringLiteral("uuid"), QStringLiteral("goodVoice/5000000123/a.mp3")}};
    ASSERT_TRUE(frame->SaveMatchFile(request, file));
    request.insert(QStringLiteral("uuid"), QStringLiteral("goodVoice/5000000123/b.mp3"));
    ASSERT_TRUE(frame->SaveMatchFile(request, file));
    // Just the second uuid is left, so the save replaces the file and does not append. Unlike the
    // word score file, this one starts without a byte order mark.
    EXPECT_EQ(Bytes(file), QByteArray("5000000123\r\n9007199254740993\r\ngoodVoice/5000000123/b.mp3\r\n"));
}
