// The teacher pages' server queries over a school's study history: 50,000 study results
// of the demo classes' 28 students, spread over the last year, added through a seed
// beside the demo school. Times, from the client's side of the wire, the class page's
// score curve (1059, a class and one student, a year) and its ranking (1065 with a
// class). Goal: each under 30 ms. Also the statistics page's summary of a class over a
// year (1057) and its detail over a month (1157). Goal: each under 50 ms.
//   build/bench/bench_teacher_queries [--quick] [requests]
// (--quick: 5,000 results, 10 requests.)

#include "BenchRun.h"

#include "Clock.h"
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 Teacher = 20001;
constexpr qint64 ClassThree = 2002;
// Seeded ids count up from here, one per result: 4400001 to 4450000 in a full run.
constexpr qint64 FirstId = 4400001;

// Writes Folder/study/bench.json, one object with a "results" array. Results must be above zero,
// since the step is divided by it. The result of mkpath is not looked at: without the folder the
// open fails, and that returns false.
bool WriteSeed(const QString& Folder, int Results)
{
    const qint64 lessons[] = {120111, 120112, 120121, 120122, 120131, 120132, 120141, 120142};
    QJsonArray results;
    const QDateTime start = TClock::Now().addDays(-360);
    // From 360 days ago to about two weeks ago, however many there are: the last month
    // has results too.
    const qint64 step = 30000000 / Results;
    // The step is 600 s for 50,000 results and 6,000 s for 5,000, so both sizes end about 347 days
    // after the start. The pattern of students and lessons repeats every 56 results: student 30001
    // (r = 0, 28, 56) meets just lessons 120111 and 120131, with pointCaseType 7 each time. Scores
    // stay within 50 to 99; r = 1 gives 87.
    for (int r = 0; r < Results; ++r) {
        const qint64 uid = 30001 + r % 28;
        const QString created = start.addSecs(qint64(r) * step).toString("yyyy-MM-dd HH:mm:ss");
        results.append(QJsonObject{{"id", FirstId + r}, {"uid", uid}, {"achiveType", "L"}, {"pointCaseType", r % 2 ? 5 : 7},
                                   {"objectId", lessons[r % 8]}, {"score", 50 + (r * 37) % 50}, {"created", created}});
    }
    QDir().mkpath(Folder + "/study");
    QFile f(Folder + "/study/bench.json");
    // f closes as it leaves scope, so the seed is on disk before main starts the server.
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(QJsonObject{{"results", results}}).toJson(QJsonDocument::Compact)) > 0;
}

// Takes the times by value, so sorting leaves the caller's vector in request order. Ms must not be
// empty, or Ms.size() - 1 wraps round.
void Print(const char* What, std::vector<double> Ms)
{
    std::sort(Ms.begin(), Ms.end());
    // The index is p times the count, rounded down: of 200 times, p99 is the one at index 198.
    // With ten, p90 and p99 both land on index 9, the maximum.
    auto at = [&](double p) { return Ms[std::min(Ms.size() - 1, size_t(p * Ms.size()))]; };
    std::printf("%-34s p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %6.2f ms (%zu requests)\n", What, at(0.5), at(0.9),
                at(0.99), Ms.back(), Ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? std::max(10, atoi(argv[1])) : bench.Pick(200, 10);
    const int Results = bench.Pick(50000, 5000);
    // Declared before the server, so the folder outlives it: locals are destroyed in reverse
    // order.
    QTemporaryDir extra;
    if (!bench.Expect(WriteSeed(extra.path(), Results), "cannot write the seed"))
        return bench.Exit();
    QElapsedTimer clock;
    clock.start();
    TServerProcess server;
    if (!server.Start({"--seed-extra", extra.path()})) {
        bench.Fail("server: " + server.Error().toStdString() + "\n" + server.Output().toStdString());
        return bench.Exit();
    }
    std::printf("server with %d more study results ready in %lld ms\n", Results, static_cast<long long>(clock.elapsed()));

    // The login goes over the first port and the timed queries over the second, so they need a
    // connection each. A reply without an errorCode reads as -1 and counts as a failed login.
    TWireClient login, wire;
    if (!login.Connect(server.Port()) || login.Login("teacher1", "teach123", 2).value("errorCode").toInt(-1) != 0 ||
        !wire.Connect(server.Port2())) {
        bench.Fail("cannot log in");
        return bench.Exit();
    }
    const QDate today = TClock::Today();
    // The window opens 365 days back and the seed starts 360 days back, so every seeded result
    // falls inside it.
    const QString from = today.addDays(-365).toString("yyyy-MM-dd") + " 00:00:00";
    const QString to = today.toString("yyyy-MM-dd") + " 23:59:59";
    // Sends one request and waits up to 10 s for its reply. The time is stored even for a refusal,
    // which then returns false and ends the run. items, when given, keeps the row count of the
    // latest reply.
    auto timed = [&](const QJsonObject& request, std::vector<double>& ms, int* items) {
        clock.restart();
        const QJsonObject reply = wire.Request(request, 10000);
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (reply.value("errorCode").toInt(-1) != 0)
            std::fprintf(stderr, "%s\n", QJsonDocument(reply).toJson(QJsonDocument::Compact).left(300).constData());
        if (items)
            *items = reply.value("items").toArray().size();
        return reply.value("errorCode").toInt(-1) == 0;
    };
    std::vector<double> classCurve, studentCurve, ranking;
    int months = 0, ranked = 0;
    // The three queries take turns, so a slow spell on the machine touches all three sets of
    // times.
    for (int i = 0; i < requests; ++i) {
        const QJsonObject c{{"apiCode", 1059}, {"uid", Teacher}, {"queryTarget", "classes"}, {"classesId", ClassThree},
                            {"startTime", from}, {"endTime", to}};
        // Walks through students 30005 to 30028, all of them seeded, and starts again after 24
        // requests.
        const QJsonObject s{{"apiCode", 1059}, {"uid", Teacher}, {"queryTarget", "student"}, {"studentId", 30005 + i % 24},
                            {"startTime", from}, {"endTime", to}};
        const QJsonObject r{{"apiCode", 1065}, {"uid", Teacher}, {"classesId", ClassThree}, {"userId", Teacher},
                            {"listType", 1}, {"pageNum", 1}, {"pageSize", 9999}};
        if (!timed(c, classCurve, &months) || !timed(s, studentCurve, nullptr) || !timed(r, ranking, &ranked)) {
            bench.Fail("a request was refused");
            return bench.Exit();
        }
    }
    std::printf("the class curve has %d months; the ranking %d students\n", months, ranked);
    // An empty reply would be quick to make, so its times would say nothing about the query.
    if (!bench.Expect(months > 0 && ranked > 0, "an empty curve or ranking"))
        return bench.Exit();
    Print("1059 a class's year:", classCurve);
    Print("1059 a student's year:", studentCurve);
    Print("1065 a class's ranking:", ranking);
    std::printf("goal: each under 30 ms\n");

    std::vector<double> summary, detail;
    int members = 0, detailRows = 0;
    // The seed ends about 13 days ago, so this month holds a little over two weeks of results.
    const QString monthFrom = today.addMonths(-1).toString("yyyy-MM-dd") + " 00:00:00";
    // A quarter as many rounds, 50 for the default 200, but at least ten.
    for (int i = 0; i < std::max(10, requests / 4); ++i) {
        const QJsonObject y{{"apiCode", 1057}, {"uid", Teacher}, {"classesId", ClassThree}, {"startTime", from},
                            {"endTime", to}, {"pageNum", 1}, {"pageSize", 9999}};
        const QJsonObject m{{"apiCode", 1157}, {"uid", Teacher}, {"classesId", ClassThree}, {"startTime", monthFrom},
                            {"endTime", to}};
        if (!timed(y, summary, &members) || !timed(m, detail, &detailRows)) {
            bench.Fail("a request was refused");
            return bench.Exit();
        }
    }
    std::printf("the summary has %d students; the month's detail %d rows\n", members, detailRows);
    if (!bench.Expect(members > 0 && detailRows > 0, "an empty summary or detail"))
        return bench.Exit();
    Print("1057 a class's year:", summary);
    Print("1157 a class's month by lesson:", detail);
    std::printf("goal: each under 50 ms\n");
    return bench.Exit();
}
