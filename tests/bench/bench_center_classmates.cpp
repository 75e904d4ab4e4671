// The personal centre's two long loads, timed:
//   1. a class of 60 members whose portraits are all cached: from the members' reply to
//      the time line's request (a card per 10 ms tick), on the page with fakes;
//   2. 500 shared study recordings fetched from vocendo-server on loopback in 25 server
//      pages of 20 and drawn (22 rows to a display page): from "查询" to the drawn list.
// Goals: under 1.5 s and under 2 s.
//   build/bench/bench_center_classmates [--quick] [runs]
// (--quick: one run, 60 recordings in 3 server pages.)

#include "BenchRun.h"

#include "CenterKit.h"
#include "Clock.h"

#include "ServerProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Members = 60;
constexpr int DisplayRows = 22;
constexpr qint64 Student1 = 30001, FirstId = 4700001;

// Study results of student1 on Day, one per recording, by seed; their recordings named
// afterwards.
bool WriteSeed(const QString& Folder, int Voices, const QDate& Day)
{
    QJsonArray Results;
    const QDateTime Start = QDateTime(Day, QTime(0, 0, 1));
    for (int r = 0; r < Voices; ++r)
        Results.append(QJsonObject{{"id", FirstId + r}, {"uid", Student1}, {"achiveType", "L"}, {"pointCaseType", 5},
                                   {"objectId", 120111 + (r % 2)}, {"score", 60 + r % 40},
                                   {"created", Start.addSecs(r).toString("yyyy-MM-dd HH:mm:ss")}});
    QDir().mkpath(Folder + "/study");
    QFile F(Folder + "/study/bench.json");
    return F.open(QIODevice::WriteOnly) &&
           F.write(QJsonDocument(QJsonObject{{"results", Results}}).toJson(QJsonDocument::Compact)) > 0;
}

bool NameRecordings(const QString& DataDir, int Voices)
{
    bool Ok = false;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        Db.setDatabaseName(DataDir + "/vocendo.db");
        if (Db.open()) {
            QSqlQuery Q(Db);
            Q.prepare("UPDATE study_results SET voice_key = 'goodVoice/30001/' || id || '.mp3' WHERE id >= ? AND id < ?");
            Q.addBindValue(FirstId);
            Q.addBindValue(FirstId + Voices);
            Ok = Q.exec() && Q.numRowsAffected() == Voices;
        }
        Db.close();
    }
    QSqlDatabase::removeDatabase("bench");
    return Ok;
}

void Print(const std::string& What, std::vector<double> Ms, double Goal)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-44s median %7.1f ms  max %7.1f ms  (goal %.0f ms, %zu runs)\n", What.c_str(), Ms[Ms.size() / 2], Ms.back(), Goal,
                Ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QApplication App(argc, argv);
    const int Runs = argc > 1 ? std::max(1, atoi(argv[1])) : Bench.Pick(3, 1);
    const int Voices = Bench.Pick(500, 60);

    // 1. The class of 60.
    std::vector<double> Cards;
    for (int Run = 0; Run < Runs; ++Run) {
        TCenterKit Kit;
        QJsonArray List;
        for (int i = 0; i < Members; ++i) {
            const QString Key = QStringLiteral("avatar/m%1.jpg").arg(i);
            Kit.PutPicture("pics/photos/" + Key.mid(7));
            List.append(QJsonObject{{"studentId", 31000 + i}, {"truename", QStringLiteral("学生%1").arg(i)}, {"avatar", Key},
                                    {"signature", "每天朗读"}, {"levelName", "口语达人"}, {"userLevel", "4"}, {"goldMedalCount", i}});
        }
        Kit.GiveUser();
        QElapsedTimer T;
        T.start();
        Kit.Items(2308, List);
        if (!WaitUntil([&] { return !Kit.SentWith(1119).isEmpty(); }, 20000) || Kit.Frame()->Classmates().size() != Members) {
            Bench.Fail("the cards were not built");
            return Bench.Exit();
        }
        Cards.push_back(T.nsecsElapsed() / 1e6);
    }
    if (Bench.Positive(Cards, "60 cards"))
        Print("60 cards, portraits cached", Cards, 1500);

    // 2. The recordings from the server, shared yesterday (never in the server's future);
    // the page's clock is set to that day too (the kit's is pinned to a day of its own),
    // as its search covers the last 30 days.
    const QDate PageDay = TClock::Today().addDays(-1);
    QTemporaryDir Extra;
    if (!WriteSeed(Extra.path(), Voices, PageDay)) {
        Bench.Fail("cannot write the seed");
        return Bench.Exit();
    }
    TServerProcess Server;
    if (!Server.Start({"--seed-extra", Extra.path()})) {
        Bench.Fail(Server.Error().toStdString());
        return Bench.Exit();
    }
    const QString Data = Server.DataDir();
    Server.Stop();
    if (!NameRecordings(Data, Voices) || !Server.Start({"--seed-extra", Extra.path()}, Data)) {
        Bench.Fail("cannot name the recordings: " + Server.Error().toStdString());
        return Bench.Exit();
    }
    std::vector<double> Lists;
    for (int Run = 0; Run < Runs; ++Run) {
        TWireClient First, Wire;
        // The move to the second port presents the login's session key, as the client does.
        if (!First.Connect(Server.Port()) || First.Login("student1", "study123", 1).value("errorCode").toInt(-1) != 0 ||
            !Wire.Connect(Server.Port2()) ||
            Wire.Request(QJsonObject{{"apiCode", 1}, {"uid", Student1}}).value("errorCode").toInt(-1) != 0) {
            Bench.Fail("no login");
            return Bench.Exit();
        }
        TCenterKit Kit;
        Kit.Frame()->SetClock([PageDay] { return QDateTime(PageDay, QTime(23, 0)); });
        // The page's requests go over the wire; its replies come back as the host hands them.
        Kit.Module.SetSendMsg([&Wire](const QString& Text) { Wire.SendRaw(Text.toUtf8() + "$_"); });
        Kit.GiveUser();
        Kit.Items(2308, {});
        Kit.Items(1120, {});
        Kit.Items(2090, {});
        Kit.Frame()->Core().ShowGoodVoice();
        QElapsedTimer T;
        T.start();
        QTest::mouseClick(Kit.Find("GoodVoiceSearch"), Qt::LeftButton);
        while (!Kit.Find("GoodVoiceSearch")->isEnabled()) {
            const auto Reply = Wire.NextRaw(5000);
            if (!Reply) {
                Bench.Fail("no reply");
                return Bench.Exit();
            }
            Kit.Module.ReceiveMsg(QString::fromUtf8(*Reply));
        }
        // The demo's own shared readings of the last days come with the seeded ones.
        const int Listed = int(Kit.Frame()->Core().SelfStudyGoodVoiceInfoList.size());
        if (Listed < Voices || Kit.Frame()->VoiceRows().size() != std::min(Listed, DisplayRows)) {
            Bench.Fail(std::to_string(Kit.Frame()->Core().SelfStudyGoodVoiceInfoList.size()) + " recordings, " +
                       std::to_string(Kit.Frame()->VoiceRows().size()) + " rows");
            return Bench.Exit();
        }
        Lists.push_back(T.nsecsElapsed() / 1e6);
    }
    if (Bench.Positive(Lists, "the recordings' list"))
        Print(QStringLiteral("%1 recordings, %2 pages on loopback, drawn").arg(Voices).arg((Voices + 19) / 20).toStdString(),
              Lists, 2000);
    return Bench.Exit();
}
