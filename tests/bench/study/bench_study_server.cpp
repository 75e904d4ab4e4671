// The study requests a student's screens wait for, on a heavy history: one student who
// holds 50 books (6 units of 2 lessons each) and has 10,000 results over the last year.
// Times, against the real vocendo-server on loopback, the course lists (2003 -> 2004), a
// book's unit progress (2129 -> 2130) and page 50 of the score report (1061 -> 1062, all
// results and best only), and prints milliseconds per reply. Goal: under 20 ms each.
// Usage: bench_study_server [--quick] [ROUNDS]   (default 50; --quick: 5 rounds, 1,000 results)

#include "BenchRun.h"

#include "ServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The account, the ownership, the results and the requests all carry this uid; they have to agree
// for the history to be found.
constexpr qint64 Student = 48001;
// Together 600 lessons, over which the results are spread.
constexpr int Books = 50, UnitsPerBook = 6, LessonsPerUnit = 2;

qint64 BookId(int B) { return 5001 + B; }
// Each level appends one digit to the id above it: book 7 is 5008, its first unit 50081 and that
// unit's second lesson 500812. This is unique only up to nine units a book and nine lessons a
// unit; an eleventh unit of the first book would get 50021, the id of the second book's first
// unit.
qint64 UnitId(int B, int U) { return BookId(B) * 10 + U + 1; }
qint64 LessonId(int B, int U, int L) { return UnitId(B, U) * 10 + L + 1; }

// Creates the missing folders first, as QFile does not. False means that the file could not be
// opened or that nothing was written.
bool WriteJson(const QString& Path, const QJsonObject& Object)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(QJsonDocument(Object).toJson(QJsonDocument::Compact)) > 0;
}

// The student (in the demo's 八年级(2)班), its books and its history.
bool WriteSeed(const QString& Root, int Results)
{
    // The login and password here are the ones main() signs in with.
    const QJsonObject Account{{"accounts", QJsonArray{QJsonObject{{"uid", Student}, {"login", "heavy1"}, {"password", "bench123"},
                                                                  {"role", 1}, {"schoolId", 1001}, {"classesId", 2001},
                                                                  {"truename", "压测"}, {"nickname", "压测"}}}}};
    QJsonArray BookRows, UnitRows, LessonRows, OwnedBooks, ResultRows;
    for (int B = 0; B < Books; ++B)
    {
        BookRows.append(QJsonObject{{"id", BookId(B)}, {"title", QString("Bench Book %1").arg(B + 1)}, {"courseType", "L"},
                                    {"packageKey", QString("package/bench-%1.7z").arg(B + 1)},
                                    {"packagePic", QString("pics/book/bench-%1.png").arg(B + 1)}, {"version", "1.0.0"},
                                    {"orderId", 100 + B}});
        OwnedBooks.append(BookId(B));
        for (int U = 0; U < UnitsPerBook; ++U)
        {
            UnitRows.append(QJsonObject{{"id", UnitId(B, U)}, {"bookId", BookId(B)}, {"title", QString("Unit %1").arg(U + 1)},
                                        {"orderId", U + 1}});
            for (int L = 0; L < LessonsPerUnit; ++L)
                LessonRows.append(QJsonObject{{"id", LessonId(B, U, L)}, {"unitId", UnitId(B, U)},
                                              {"title", QString("Lesson %1").arg(L + 1)}, {"orderId", L + 1}});
        }
    }
    // Results spread over a year, over every lesson, whole-text and repeat readings.
    for (int I = 0; I < Results; ++I)
    {
        // Runs through the books fastest, then the units, then the lessons, and starts over after
        // 600 results. Result 650 falls on the first book, its second unit and that unit's first
        // lesson. With 10,000 results each lesson gets 16 or 17, with 1,000 one or two.
        const int B = I % Books, U = (I / Books) % UnitsPerBook, L = (I / (Books * UnitsPerBook)) % LessonsPerUnit;
        // Every third result is of type 7, the others of type 5. The scores lie between 50 and 99
        // and depend only on I % 50, which is also the book, so all results of one book are equal:
        // 87 for the second. The date counts back from today: result 400 is "today-35 12:40:00".
        ResultRows.append(QJsonObject{
            {"id", QString::number(Q_INT64_C(7000000001) + I)}, {"uid", Student}, {"achiveType", "L"},
            {"pointCaseType", I % 3 == 0 ? 7 : 5}, {"objectId", LessonId(B, U, L)}, {"score", 50 + (I * 37) % 50},
            {"created", QString("today-%1 %2:%3:00").arg(I % 365).arg(8 + I % 12, 2, 10, QChar('0')).arg(I % 60, 2, 10, QChar('0'))}});
    }
    const QJsonObject Study{{"books", BookRows},
                            {"units", UnitRows},
                            {"lessons", LessonRows},
                            {"owners", QJsonArray{QJsonObject{{"books", OwnedBooks}, {"users", QJsonArray{Student}}}}},
                            {"results", ResultRows}};
    return WriteJson(Root + "/account/heavy.json", Account) && WriteJson(Root + "/study/heavy.json", Study);
}

// One measured request. Name labels the printed line and the failure message.
struct TFigure
{
    const char* Name;
    QJsonObject Request;
    const char* Rows; // the reply's list, which must not be empty
};

// The rows of a reply's list, sent as an array or as JSON text.
qsizetype RowsOf(const QJsonObject& Reply, const char* Key)
{
    const QJsonValue V = Reply.value(QLatin1String(Key));
    // A missing key, or text that is not a JSON array, counts as 0 rows, which main() treats as a
    // failure.
    return V.isString() ? QJsonDocument::fromJson(V.toString().toUtf8()).array().size() : V.toArray().size();
}

// Takes the sample nearest to the rank, without interpolating: for 50 times and P = 0.95 the index
// is 0.95 * 49 + 0.5, cut to 47, the 48th fastest. With the five rounds of --quick this is already
// the slowest. Ms must not be empty, or size() - 1 wraps around.
double Percentile(std::vector<double> Ms, double P)
{
    std::sort(Ms.begin(), Ms.end());
    return Ms[std::min(Ms.size() - 1, static_cast<size_t>(P * (Ms.size() - 1) + 0.5))];
}
}

// Seeds a server, signs in, then measures the requests one after another over a single connection,
// so no two compete. A failed request ends the run, while a slow one only changes the last line
// printed.
int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QCoreApplication App(argc, argv);
    const int Rounds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : Bench.Pick(50, 5);
    const int Results = Bench.Pick(10000, 1000);
    // Declared before the server, so the folder is removed only after the server object is gone.
    QTemporaryDir Seed;
    if (!WriteSeed(Seed.path(), Results))
    {
        Bench.Fail("cannot write the seed");
        return Bench.Exit();
    }
    // Started after the seed is written, so the time printed below covers the server's start but
    // not the making of the files.
    QElapsedTimer Clock;
    Clock.start();
    TServerProcess Server;
    if (!Server.Start({"--seed-extra", Seed.path()}))
    {
        Bench.Fail(Server.Error().toStdString());
        return Bench.Exit();
    }
    std::printf("server ready with %d books and %d results in %.1f s\n", Books, Results, Clock.elapsed() / 1000.0);
    TWireClient C;
    // The default of -1 makes a reply without an errorCode count as a failed login, not as a
    // success.
    if (!C.Connect(Server.Port()) || C.Login("heavy1", "bench123", 1).value("errorCode").toInt(-1) != 0)
    {
        Bench.Fail("login failed");
        return Bench.Exit();
    }
    // Keys is a copy, so one set of keys can serve several requests without being changed.
    auto Request = [](int Code, QJsonObject Keys) {
        Keys.insert("apiCode", Code);
        Keys.insert("uid", Student);
        return Keys;
    };
    // The range is wide enough to take in the whole seeded year, whatever today's date is.
    const QJsonObject Year{{"studentId", Student}, {"pointCaseType", 0}, {"startTime", "2000-01-01 00:00:00"},
                           {"endTime", "2099-12-31 23:59:59"}, {"pageSize", 10}, {"pageNum", 50}};
    // A copy, in which the insert below replaces page 50 with page 5; Year keeps its own page.
    QJsonObject Best = Year;
    Best.insert("isMax", 1);
    Best.insert("pageNum", 5);
    const TFigure Figures[] = {
        {"2003 -> 2004 course lists", Request(2003, {{"actionType", 2}}), "userBooks"},
        {"2129 -> 2130 a book's progress", Request(2129, {{"userId", Student}, {"bookId", BookId(7)}}), "items"},
        {"1061 -> 1062 page 50 of 10", Request(1061, Year), "items"},
        {"1061 -> 1062 best only, page 5", Request(1061, Best), "items"},
    };
    bool AllUnder = true;
    for (const TFigure& F : Figures)
    {
        std::vector<double> Ms;
        QJsonObject Reply;
        // Three requests more than asked for, so that Ms still holds exactly Rounds times after
        // the first three are dropped.
        for (int I = 0; I < Rounds + 3; ++I)
        {
            QElapsedTimer T;
            T.start();
            Reply = C.Request(F.Request, 10000);
            if (I >= 3)  // the first few warm the statement cache
                Ms.push_back(T.nsecsElapsed() / 1e6);
        }
        // Looks at the last reply only, outside the timed part. An empty list fails as well, since
        // the time for listing nothing says little.
        if (Reply.value("errorCode").toInt(-1) != 0 || RowsOf(Reply, F.Rows) == 0)
        {
            Bench.Fail(std::string(F.Name) + " failed or listed nothing: " +
                       QJsonDocument(Reply).toJson(QJsonDocument::Compact).left(300).toStdString());
            return Bench.Exit();
        }
        if (!Bench.Positive(Ms, F.Name))
            return Bench.Exit();
        double Sum = 0;
        for (const double M : Ms)
            Sum += M;
        const double Mean = Sum / Ms.size();
        // The goal is held against the mean, not the percentiles, and one request at 20 ms or more
        // is enough to miss it.
        AllUnder = AllUnder && Mean < 20;
        std::printf("%-34s mean %6.2f ms  p50 %6.2f ms  p95 %6.2f ms  (%d rounds, %lld bytes)\n", F.Name, Mean,
                    Percentile(Ms, 0.5), Percentile(Ms, 0.95), Rounds,
                    static_cast<long long>(QJsonDocument(Reply).toJson(QJsonDocument::Compact).size()));
    }
    // Missing the goal is only reported here; it is not passed to Bench as a failure.
    std::printf("goal under 20 ms per reply: %s\n", AllUnder ? "met" : "NOT met");
    return Bench.Exit();
}
