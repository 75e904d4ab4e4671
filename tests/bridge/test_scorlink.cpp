// The bridge against the stand-in speech library: every callback timing the library may
// choose (after stop, during stop, before stop, interim then final, never, too late, a
// refused start) and the engine handle rules.

#include "FakeSkegn.h"
#include "Scorlink.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QJsonObject Parse(const char* text)
{
    return text ? QJsonDocument::fromJson(QByteArray(text)).object() : QJsonObject();
}

class Bridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake_skegn_reset();
        ASSERT_EQ(InitEngine("{\"appKey\": \"k\"}"), 1);
    }
    void TearDown() override
    {
        ReleaseEngine();
        EXPECT_EQ(fake_skegn_calls("null"), 0);  // nothing ever reached the library without an engine
    }
    // Starts a session and feeds `bytes` bytes in 1024-byte calls.
    void StartAndFeed(int bytes)
    {
        const char* status = nullptr;
        ASSERT_EQ(StartEngine("{\"request\": {\"coreType\": \"sent.eval\", \"refText\": \"hi\"}}", &status), 0);
        ASSERT_STREQ(status, "OK");
        const QByteArray audio(bytes, 'a');
        for (int pos = 0; pos < bytes; pos += 1024)
            EXPECT_EQ(FeedEngine(audio.constData() + pos, std::min(1024, bytes - pos)), 0);
    }
};

} // namespace

TEST_F(Bridge, TheFinalMessageComesBackWhateverTheLibrarysTiming)
{
    struct Case
    {
        const char* name;
        int mode;
        int delayMs;
        int fed;
        int answeredAt;  // bytes fed when the library answered
    };
    const Case cases[] = {
        {"after stop", fsAnswer, 100, 5000, 5000},
        {"at once after stop", fsAnswer, 0, 3000, 3000},
        {"before stop", fsBeforeStop, 0, 2048, 1024},
        {"interim first", fsInterimFinal, 50, 4096, 4096},
    };
    for (const Case& c : cases) {
        fake_skegn_set_mode(c.mode, c.delayMs);
        StartAndFeed(c.fed);
        const char* result = nullptr;
        StopEngine(&result);
        const QJsonObject msg = Parse(result);
        EXPECT_EQ(msg.value("eof").toInt(), 1) << c.name;
        EXPECT_EQ(msg.value("fed").toInt(), c.answeredAt) << c.name;
        EXPECT_EQ(msg.value("result").toObject().value("overall").toInt(), 50) << c.name;  // never the interim 1
        // Asking again gives the same result and nothing more of the library.
        const int stops = fake_skegn_calls("stop");
        StopEngine(&result);
        EXPECT_EQ(Parse(result).value("fed").toInt(), c.answeredAt) << c.name;
        EXPECT_EQ(fake_skegn_calls("stop"), stops) << c.name;
    }
}

TEST_F(Bridge, StopWithoutAudioReturnsTheLibrarysErrorMessage)
{
    // The library answers during stop, on the caller's thread.
    StartAndFeed(0);
    const char* result = nullptr;
    StopEngine(&result);
    EXPECT_EQ(Parse(result).value("errId").toInt(), 60004);
}

TEST_F(Bridge, RefusedStartSaysNoFeedsNothingAndAnswersWithTheErrorAtOnce)
{
    fake_skegn_set_mode(fsRefuseStart, 0);
    const char* status = nullptr;
    EXPECT_NE(StartEngine("{}", &status), 0);
    EXPECT_STREQ(status, "NO");
    EXPECT_EQ(FeedEngine("abcd", 4), -1);
    const char* result = nullptr;
    StopEngine(&result);
    EXPECT_EQ(Parse(result).value("errId").toInt(), 60001);
    EXPECT_EQ(fake_skegn_calls("feed"), 0);
    EXPECT_EQ(fake_skegn_calls("stop"), 0);  // nothing to wait for

    const QByteArray audio(2000, 'b');
    EXPECT_EQ(Parse(RunEngine("{}", audio.constData(), audio.size(), nullptr)).value("errId").toInt(), 60001);
    EXPECT_EQ(fake_skegn_calls("feed"), 0);
}

TEST_F(Bridge, RunEngineScoresAWholeRecording)
{
    fake_skegn_set_mode(fsAnswer, 20);
    const QByteArray audio(70000, 'c');
    const char* out = nullptr;
    const char* result = RunEngine("{}", audio.constData(), audio.size(), &out);
    EXPECT_EQ(result, out);
    EXPECT_EQ(Parse(result).value("fed").toInt(), 70000);
}

TEST_F(Bridge, NoAnswerGivesNullAndALateAnswerNeverScoresTheNextSession)
{
    // The first session's answer comes only after the wait has given up (this test waits
    // the bridge's full bound once), inside the next session.
    fake_skegn_set_mode(fsLate, 0);
    StartAndFeed(1024);
    const char* result = "unset";
    StopEngine(&result);
    EXPECT_EQ(result, nullptr);

    fake_skegn_set_mode(fsAnswer, 10);
    StartAndFeed(3072);  // the late answer (overall 99) arrives during this feed
    StopEngine(&result);
    const QJsonObject msg = Parse(result);
    EXPECT_EQ(msg.value("fed").toInt(), 3072);
    EXPECT_EQ(msg.value("result").toObject().value("overall").toInt(), 50);
}

TEST_F(Bridge, CancelledSessionHasNoResult)
{
    fake_skegn_set_mode(fsAnswer, 200);
    StartAndFeed(1024);
    EngineCancel();
    const char* result = "unset";
    StopEngine(&result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(fake_skegn_calls("stop"), 0);
}

TEST(BridgeEngine, HandleRules)
{
    fake_skegn_reset();
    ReleaseEngine();
    // A refused create: every later call answers without reaching the library.
    fake_skegn_refuse_new(1);
    EXPECT_EQ(InitEngine("{}"), 0);
    const char* status = nullptr;
    EXPECT_EQ(StartEngine("{}", &status), -1);
    EXPECT_STREQ(status, "NO");
    EXPECT_EQ(FeedEngine("ab", 2), -1);
    const char* result = "unset";
    StopEngine(&result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(RunEngine("{}", "ab", 2, nullptr), nullptr);
    EngineCancel();
    ReleaseEngine();
    EXPECT_EQ(fake_skegn_calls("null"), 0);
    EXPECT_EQ(fake_skegn_calls("delete"), 0);

    // Created twice: the first engine is deleted; released once: nothing is left.
    fake_skegn_refuse_new(0);
    EXPECT_EQ(InitEngine("{\"n\": 1}"), 1);
    EXPECT_EQ(InitEngine("{\"n\": 2}"), 1);
    EXPECT_EQ(fake_skegn_calls("delete"), 1);
    ReleaseEngine();
    ReleaseEngine();
    EXPECT_EQ(fake_skegn_calls("delete"), 2);
    EXPECT_EQ(StartEngine("{}", &status), -1);
    EXPECT_EQ(fake_skegn_calls("null"), 0);
}
