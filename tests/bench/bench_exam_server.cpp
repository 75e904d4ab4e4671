// The exam service under a school's history: 500 exams given to a class and 10,000
// results of one student, added through a seed beside the demo school. Times, from the
// client's side of the wire, the exam list of the class scope (1185) and pages of the
// score sheet (2085, all results and each exam's best). Goal: 99th percentile under
// 20 ms.
//   build/bench/bench_exam_server [--quick] [requests]
// (--quick: 50 exams, 1,000 results, 10 requests.)

#include "BenchRun.h"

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

constexpr qint64 Student = 30001;
// Exam ids run upward from here, 600000 to 600499 in a full run, and the answers' examId is
// computed from the same base, so both loops must keep using it.
constexpr qint64 FirstExam = 600000;

// Builds both arrays in memory and writes them as one compact JSON object to exam/bench.json under
// Folder. The result of mkpath is not looked at: without the folder the open fails, and the
// function returns false.
bool WriteSeed(const QString& Folder, int Exams, int Answers)
{
    QJsonArray exams, answers;
    for (int e = 0; e < Exams; ++e)
        exams.append(QJsonObject{{"examId", FirstExam + e}, {"examType", e % 5 == 0 ? "O" : "S"}, {"isOral", 1},
                                 {"title", QStringLiteral("单元口语练习 %1").arg(e + 1)}, {"objectType", 1},
                                 {"classes", QJsonArray{2001}}, {"papers", QJsonArray{9001, 9003}},
                                 {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2030-07-15 18:00:00"}});
    for (int a = 0; a < Answers; ++a) {
        // Steps through 0, 7, 14 and 21, below the full score of 28: a = 5 gives 35 % 28 = 7. The
        // same value goes into the part's score, so the total and its single part agree.
        const double points = (a * 7) % 28;
        // Results lie 40 minutes apart. The 10,000th falls 9999 * 2400 s, about 278 days, after
        // the start, in early October 2025, which is still inside the period the score sheet
        // requests ask for.
        const QString created = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(qint64(a) * 2400).toString("yyyy-MM-dd HH:mm:ss");
        // The remainder deals the answers round the exams in turn: 10,000 over 500, or 1,000 over
        // 50, is 20 results for each exam.
        answers.append(QJsonObject{{"examAnswerId", 900000 + a}, {"userId", Student}, {"examId", FirstExam + (a % Exams)},
                                   {"examPaperId", 9001}, {"origiScore", 28}, {"trueScore", points},
                                   {"content", QJsonArray{QJsonObject{{"partType", 1}, {"trueScore", points}}}},
                                   {"created", created}});
    }
    QDir().mkpath(Folder + "/exam");
    QFile f(Folder + "/exam/bench.json");
    return f.open(QIODevice::WriteOnly) &&
           f.write(QJsonDocument(QJsonObject{{"exams", exams}, {"answers", answers}}).toJson(QJsonDocument::Compact)) > 0;
}

// Ms is a copy, so sorting leaves the caller's samples in order. It must not be empty: size() - 1
// would wrap round and back() would have no element.
void Print(const char* What, std::vector<double> Ms)
{
    std::sort(Ms.begin(), Ms.end());
    // The index is p times the count, cut to a whole number and held to the last element. With 300
    // samples p99 is index 297, with two slower ones above it; with 10 samples p90, p99 and the
    // maximum are all index 9.
    auto at = [&](double p) { return Ms[std::min(Ms.size() - 1, size_t(p * Ms.size()))]; };
    std::printf("%-36s p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %6.2f ms (%zu requests)\n", What, at(0.5), at(0.9),
                at(0.99), Ms.back(), Ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    // The argument changes the number of requests only; the seed's size still follows --quick.
    // Text that is not a number reads as 0 and is raised to 10.
    const int requests = argc > 1 ? std::max(10, atoi(argv[1])) : bench.Pick(300, 10);
    const int Exams = bench.Pick(500, 50), Answers = bench.Pick(10000, 1000);
    QTemporaryDir extra;
    if (!bench.Expect(WriteSeed(extra.path(), Exams, Answers), "cannot write the seed"))
        return bench.Exit();
    QElapsedTimer clock;
    clock.start();
    TServerProcess server;
    if (!server.Start({"--seed-extra", extra.path()})) {
        bench.Fail("server: " + server.Error().toStdString() + "\n" + server.Output().toStdString());
        return bench.Exit();
    }
    std::printf("server with %d exams and %d results ready in %lld ms\n", Exams, Answers, static_cast<long long>(clock.elapsed()));

    // The login goes over the first port and the timed requests over the second. Both clients live
    // until main ends, so the login link stays open during the measurement.
    TWireClient login, wire;
    // toInt(-1) makes a reply without an errorCode count as a failure, not as the 0 of success.
    if (!login.Connect(server.Port()) || login.Login("student1", "study123", 1).value("errorCode").toInt(-1) != 0 ||
        !wire.Connect(server.Port2())) {
        bench.Fail("cannot log in");
        return bench.Exit();
    }
    auto timed = [&](const QJsonObject& request, std::vector<double>& ms, int* items) {
        clock.restart();
        const QJsonObject reply = wire.Request(request, 10000);
        // The sample is taken as soon as Request returns, before the reply is examined, so
        // counting its items costs the measurement nothing.
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (reply.value("errorCode").toInt(-1) != 0)
            std::fprintf(stderr, "%s\n", QJsonDocument(reply).toJson(QJsonDocument::Compact).left(300).constData());
        // An array the reply lacks counts as empty, so one sum serves both kinds of reply. The
        // caller passes null where it needs no count.
        if (items)
            *items = reply.value("items").toArray().size() + reply.value("simulateds").toArray().size() +
                     reply.value("officials").toArray().size();
        return reply.value("errorCode").toInt(-1) == 0;
    };
    std::vector<double> list, page, best;
    int listed = 0, rows = 0;
    for (int i = 0; i < requests; ++i) {
        const QJsonObject l{{"apiCode", 1185}, {"uid", Student}, {"studentId", Student}, {"objectType", 1},
                            {"objectId", 0}, {"isOral", 1}};
        auto sheet = [&](int isMax) {
            // The pages are visited out of order: i = 0, 1, 2, 3 asks for pages 1, 38, 75, 12. As
            // 37 and 100 share no factor, 100 requests in a row touch each of the pages 1 to 100
            // once.
            return QJsonObject{{"apiCode", 2085}, {"uid", Student}, {"queryType", "list"}, {"userId", Student},
                               {"startTime", "2025-01-01 00:00:00"}, {"endTime", "2026-12-31 23:59:59"},
                               {"isMax", isMax}, {"pageSize", 10}, {"pageNum", 1 + (i * 37) % 100}, {"isOral", 1}};
        };
        // The three kinds take turns within a round, so a slow spell of the machine is spread over
        // all of them. The first refusal ends the run before its sample can reach the printed
        // figures.
        if (!timed(l, list, &listed) || !timed(sheet(0), page, &rows) || !timed(sheet(1), best, nullptr)) {
            bench.Fail("a request was refused");
            return bench.Exit();
        }
    }
    std::printf("1185 lists %d exams; a sheet page holds %d results\n", listed, rows);
    // Lists of nothing would time nothing but the wire.
    if (!bench.Expect(listed > 0, "1185 listed no exam") || !bench.Expect(rows > 0, "2085 gave an empty page"))
        return bench.Exit();
    Print("1185 class scope, spoken:", list);
    Print("2085 page of all results:", page);
    Print("2085 page of each exam's best:", best);
    std::printf("goal: p99 under 20 ms\n");
    return bench.Exit();
}
