// The program kit's own road: a learner's WAV as the microphone of the whole program.
// A module shown after the login is given the program's sound engine, and what it
// records through it is the WAV's speech.

#include "ExitForm.h"
#include "ProgramKit.h"
#include "RecordStream.h"
#include "SoundEngine.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ProgramKitRoad, AModuleRecordsTheWavGivenAsTheMicrophone)
{
    const QString wav = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav");
    QFile source(wav);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray speech = source.readAll().mid(44); // a canonical 44-byte header

    TProgramKitOptions options;
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {"ModDomus"};
    options.MicrophoneWav = wav;
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));

    auto given = reinterpret_cast<ISoundEngine* (*)()>(kit.FixtureFunction(QStringLiteral("ModDomus.so"), "FixtureSoundEngine"));
    ASSERT_NE(given, nullptr);
    ISoundEngine* engine = given();
    ASSERT_NE(engine, nullptr) << "the home module was given no sound engine";
    ASSERT_TRUE(engine->GetRecorderInit());

    const QString answer = kit.Path(QStringLiteral("tmp/part/answer.wav"));
    engine->StartRecord(answer);
    ASSERT_TRUE(kit.WaitFor([&] { return TRecordStream::Shared().Size() >= 44 + speech.size(); }, 20000));
    engine->StopRecord();
    QFile recorded(answer);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(recorded.readAll().mid(44, speech.size()), speech);

    // Leaving: the home module is asked first and agrees.
    kit.SetExitAnswer(TFormExit::ResultConfirm);
    kit.Form()->ShowExitDialog();
    kit.FixtureJob(QStringLiteral("ModDomus.so"), R"({"apiCode":10004})");
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Form()->Closed(); }));
}
