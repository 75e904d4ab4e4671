// The home module's re-send run delivering a backlog: 200 study results, each with a
// 100 KB recording, left in Fail/Study/ and sent to a local vocendo-server (request 41,
// the recording's upload form and its post through base's transfer form, request 1083),
// on the program's own timers. Prints results per second. Goal: 5 or more on loopback.
//   build/bench/bench_home_resend [--quick] [results]     (--quick: 10 results)
// Fails when a result is left undelivered.

#include "BenchRun.h"

#include "AppPath.h"
#include "CustomClass_Vxk.h"
#include "HomeResend.h"
#include "HomeState.h"
#include "HttpTransForm.h"
#include "ServerProcess.h"
#include "TestWait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr qint64 Student = 30001;
constexpr qint64 Lesson = 120111;
constexpr int RecordingBytes = 100 * 1024;

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so there is a backlog of at least
    // one result.
    const int results = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(200, 10);

    TServerProcess server;
    if (!server.Start()) {
        bench.Fail("server: " + server.Error().toStdString());
        return bench.Exit();
    }
    TWireClient first, wire;
    if (!first.Connect(server.Port()) || first.Login("student1", "study123", 1).value("errorCode").toInt(-1) != 0 ||
        !wire.Connect(server.Port2())) {
        bench.Fail("login failed");
        return bench.Exit();
    }

    // What the server stored: the results the run delivers come on top.
    auto stored = [&server] {
        return server.Admin({{"cmd", "studyResults"}, {"uid", Student}, {"pointCaseType", 5}}).value("items").toArray().size();
    };
    // Taken before the run starts, because results the server already holds for this student would
    // otherwise be counted as delivered.
    const qsizetype storedBefore = stored();

    QTemporaryDir program;
    // Has to come before the re-send run starts, so that the program folder is the temporary one
    // the backlog is written to.
    TAppPath::SetProgramFolder(program.path());
    QDir().mkpath(program.filePath("Fail/Study"));
    QByteArray recording(RecordingBytes, '\0');
    for (char& c : recording)
        c = char(QRandomGenerator::global()->bounded(256));
    // Puts an MP3 tag's opening bytes over the first three random ones. Three bytes replace three,
    // so the size stays at 102,400.
    recording.replace(0, 3, "ID3");
    for (int i = 0; i < results; ++i) {
        TeduPartScore score;
        score.Setuid(Student);
        score.SetachiveType("L");
        score.SetpointCaseType(5);
        score.SetobjectId(Lesson);
        score.Setscore(60 + i % 40);
        // The score repeats every 40 results (i = 5 and i = 45 both give 65), while n keeps each
        // content different.
        score.Setcontent(QStringLiteral("{\"parts\":[{\"overall\":%1}],\"n\":%2}").arg(60 + i % 40).arg(i));
        // For i = 7 the name is 30001-240300000007-120111. The zero padding keeps the names unique
        // and in the order of i.
        const QString base = QStringLiteral("%1-2403%2-%3").arg(Student).arg(i, 8, 10, QLatin1Char('0')).arg(Lesson);
        QFile mp3(program.filePath("Fail/Study/" + base + ".mp3"));
        // The result and its recording share the base name and differ only in the extension, so
        // each result leaves two files in the folder.
        if (!bench.Expect(score.SaveToUTF8File(program.filePath("Fail/Study/" + base + ".stypt")) &&
                              mp3.open(QIODevice::WriteOnly) && mp3.write(recording) == recording.size(),
                          "cannot write the backlog"))
            return bench.Exit();
    }

    // Declared before the run that is built on it, so it is destroyed after the run. Its WorkState
    // is also what the wait below watches.
    THomeExit exit;
    exit.UserArrived();
    THomeResend run(exit);
    THomeResendPorts ports;
    int requests = 0;
    // The host hands replies to the module from its event loop: so does this link.
    ports.SendMsg = [&](const QString& Text) {
        ++requests;
        // Blocks until the reply is in, so requests go out one at a time and their round trips are
        // part of the measured time.
        const QJsonObject reply = wire.Request(QJsonDocument::fromJson(Text.toUtf8()).object());
        // The reply is captured by value, since the local one is gone when the timer fires. GetMsg
        // therefore runs after SendMsg has returned, not inside the run's own call.
        QTimer::singleShot(0, &app, [&run, reply] { run.GetMsg(reply.value("apiCode").toInt(), reply); });
    };
    // Answers yes to every question, so no dialog holds up the run.
    ports.Ask = [](const QString&) { return true; };
    ports.ShowMessage = [](const QString& Text) { std::fprintf(stderr, "message: %s\n", qPrintable(Text)); };
    ports.Upload = [](const QString& Url, const QList<QPair<QString, QString>>& Fields, const QString& File,
                      const QString& ContentType) {
        // A new form for each file, so no fields carry over from the upload before. Its result is
        // read after exec() returns and before the form is destroyed.
        THttpTransfer form;
        form.SetUploadServer(Url);
        for (const auto& field : Fields)
            form.AddField(field.first, field.second);
        form.SetUploadFile(File, ContentType);
        form.exec();
        return form.UploadResult();
    };
    // A real clock, so any pauses the run makes between steps count in the results per second.
    ports.Clock = std::make_shared<THomeTimerClock>();
    ports.Uid = [] { return Student; };
    run.SetPorts(ports);

    QElapsedTimer clock;
    clock.start();
    run.RepairUpload();
    // The wait must keep the event loop turning, as the replies arrive through timers. The limit
    // is 30 minutes; at the goal of 5 a second, 200 results need about 40 seconds.
    if (!WaitUntil([&] { return exit.WorkState == 2; }, 30 * 60 * 1000)) {
        bench.Fail("the run did not end");
        return bench.Exit();
    }
    const double seconds = clock.elapsed() / 1000.0;
    // Counts files, not results: one undelivered result can account for two.
    const int left = QDir(program.filePath("Fail/Study")).entryList(QDir::Files).size();
    std::printf("re-sent %d study results with %d KB recordings in %.1f s (%d requests): %.1f results/s; "
                "%d files left\n",
                results, RecordingBytes / 1024, seconds, requests, results / seconds, left);
    bench.Expect(left == 0, std::to_string(left) + " files of the backlog were not delivered");
    // An empty folder alone does not show that anything arrived, so the server's own count must
    // also have grown by exactly the number written.
    bench.Expect(stored() - storedBefore == results,
                 "the server stored " + std::to_string(stored() - storedBefore) + " of the results");
    bench.Positive(seconds, "the re-send run's time");
    // Clears the override before the temporary folder is removed at the end of main.
    TAppPath::SetProgramFolder(QString());
    return bench.Exit();
}
