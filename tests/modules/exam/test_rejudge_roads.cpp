// The two roads that re-judge a kept exam answer, run on the same stored answers: the
// exam module's re-judging at a run's end (its score records, TExamRejudge on the fake
// clock with a scripted engine) and the home page's re-judging before a re-send (the
// answer content of the .spn file, THomeAgainJudge on the home kit's clock, its package
// served from memory). One table of stored answers of every part type: judged at once, a
// failed try and then a judged one, two failed tries, an empty Standard, nothing
// recorded, a recording lost since, and the evaluator failing in every way it can (its
// error reply, a body that is no result, a result without a score, a call refused while
// an older result sits in the engine). Each row runs through both roads, with the cloud
// evaluator and with the bridge-backed engine, and both roads must leave the same part
// totals, the same answers (trueScore, Current, the pending marks) and the same record
// totals, each as the row expects; then all rows at once in one paper.

#include "ExamStepFakes.h"

#include "../home/ResendKit.h"

#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamRejudgeWrite.h"
#include "ExamResults.h"

#include <QJsonArray>

#include <algorithm>
#include <deque>

namespace {

QString Passage(double Overall)
{
    return QStringLiteral(R"({"result":{"overall":%1,"pron":80}})").arg(Overall);
}
QString Choice(int Conf, const char* Rec)
{
    return QStringLiteral(R"({"result":{"conf":%1,"rec":"%2"}})").arg(Conf).arg(QLatin1String(Rec));
}
QString Lines(double Score)
{
    return QStringLiteral(R"({"lines":[{"score":%1}]})").arg(Score);
}
// The evaluator's failures as the engines hand them on.
const QString ErrorReply = QStringLiteral(R"({"errId":60010,"error":"HTTP status 413","eof":1})");
const QString Garbage = QStringLiteral("<html>502 Bad Gateway</html>");
const QString EmptyObject = QStringLiteral("{}");
const QString NoScore = QStringLiteral(R"({"result":{}})");
const QString NoLines = QStringLiteral(R"({"lines":[]})");

constexpr qint64 Uid = TResendKit::Me;
constexpr qint64 ExamId = 9001;

// One stored answer as a run leaves it, what the engine answers its tries, and what both
// roads must make of it.
struct TAnswerSpec
{
    const char* Name;
    int PartType;
    QStringList Results;      // the engine's texts, try by try
    bool Judged;              // its pending marks go
    double Points;            // its trueScore afterwards (part 5: typed 3 + retelling)
    QString Current = QString(); // part 2, afterwards
    QString Standard = QStringLiteral("B"); // part 2
    bool Recorded = true;     // false: nothing recorded (no voice, no marks)
    bool Lost = false;        // recorded and marked, but the recording is gone since
    bool Refused = false;     // every call refused, an older result in the engine
    bool Teacher = false;     // parts 3 and 4: an item a teacher marks
};

const TAnswerSpec Table[] = {
    // part 1, worth 10
    {"passage judged at once", 1, {Passage(83.7)}, true, 8.5},
    {"passage: a failed try, then a judged one", 1, {QString(), Passage(60)}, true, 6},
    {"passage: two failed tries", 1, {QString(), QString()}, false, 0},
    {"passage with nothing recorded", 1, {}, false, 0, QString(), QStringLiteral("B"), false},
    {"passage whose recording is gone", 1, {}, false, 0, QString(), QStringLiteral("B"), true, true},
    {"passage: the evaluator's error reply twice", 1, {ErrorReply, ErrorReply}, false, 0},
    {"passage: garbage, then a result", 1, {Garbage, Passage(90)}, true, 9},
    {"passage: a result without a score twice", 1, {NoScore, EmptyObject}, false, 0},
    {"passage: calls refused, an older result in the engine", 1, {}, false, 0, QString(), QStringLiteral("B"), true,
     false, true},
    // part 2, options A "apple" and B "pear", worth 2 each
    {"choice B said", 2, {Choice(85, "pear.")}, true, 2, QStringLiteral("B")},
    {"choice matching no option", 2, {Choice(85, "melon")}, true, 0, QString()},
    {"choice below conf 30", 2, {Choice(25, "pear")}, true, 0, QString()},
    {"choice: a failed try, then B", 2, {QString(), Choice(90, "pear")}, true, 2, QStringLiteral("B")},
    {"choice with an empty Standard: two failed tries count nothing", 2, {QString(), QString()}, false, 0, QString(),
     QString()},
    {"choice with an empty Standard: judged, none named", 2, {Choice(20, "pear")}, true, 2, QString(), QString()},
    {"choice with an empty Standard: an option named", 2, {Choice(85, "apple")}, true, 0, QStringLiteral("A"),
     QString()},
    {"choice with an empty Standard: the evaluator's error twice", 2, {ErrorReply, ErrorReply}, false, 0, QString(),
     QString()},
    {"choice with nothing recorded", 2, {}, false, 0, QString(), QStringLiteral("B"), false},
    {"choice: calls refused, an older result in the engine", 2, {}, false, 0, QString(), QStringLiteral("B"), true,
     false, true},
    // part 3, machine-scored, worth 4
    {"open answer judged", 3, {Lines(80)}, true, 3},
    {"open answer: a failed try, then judged", 3, {QString(), Lines(50)}, true, 2},
    {"open answer: two failed tries", 3, {QString(), QString()}, false, 0},
    {"open answer: no lines, then garbage", 3, {NoLines, Garbage}, false, 0},
    {"open answer whose recording is gone", 3, {}, false, 0, QString(), QStringLiteral("B"), true, true},
    // part 4, machine-scored, worth 10
    {"topic judged", 4, {Lines(66)}, true, 6.5},
    {"topic: the evaluator's error, then judged", 4, {ErrorReply, Lines(66)}, true, 6.5},
    {"topic: two failed tries", 4, {QString(), QString()}, false, 0},
    // part 5: typed answers worth 3 reached, the retelling worth 10
    {"retelling judged", 5, {Lines(71)}, true, 10},
    {"retelling: two failed tries", 5, {QString(), QString()}, false, 3},
    {"retelling: the evaluator's error twice", 5, {ErrorReply, ErrorReply}, false, 3},
};

// The paper items the answers belong to (the run's records point at them).
struct TItems
{
    TItems()
    {
        Choice.SetanswerJsonString(QStringLiteral(R"([{"content":"apple","orderId":"A"},{"content":"pear","orderId":"B"}])"));
        for (const auto& [content, label] : {std::pair{"apple", "A"}, std::pair{"pear", "B"}}) {
            TeduAnswer* a = Choice.GeteduAnswers().Add();
            a->Setcontent(QLatin1String(content));
            a->SetorderId(QLatin1String(label));
        }
        Choice.Setoid(1);
        Open.Setoid(1);
        Topic.SetHumanTypeMachineScore(true);
        Topic.Setorigiscore(10);
        MarkedTopic.Setorigiscore(10);
        Retelling.Setrepostscore(10);
    }
    TeduQuestion Choice, Open;
    TeduExamPart4 Topic, MarkedTopic;
    TeduExamPart5 Retelling;
};

// A score record as a spoken run leaves it: a passage judged during the run (6 of 10)
// and the answers of Specs, in part-type order, marked pending where they were recorded.
// Their recordings go to tmp/exam/ of the program folder when WriteRecordings.
std::unique_ptr<TeduExamScore> StoredRun(const QList<const TAnswerSpec*>& Specs, TItems& Items, bool WriteRecordings)
{
    auto score = std::make_unique<TeduExamScore>();
    double total = 10;
    TeduExamScore_Part1* judged = score->GetExamScore_Part1s().Add();
    judged->SetpartType(1);
    judged->Setguid(QStringLiteral("judged"));
    judged->Setorigiscore(10);
    judged->Setscore(60);
    judged->SettrueScore(6);
    judged->Setvoice(QStringLiteral("judged.mp3"));
    score->SetPart1TrueTotalScore(6);
    QList<const TAnswerSpec*> specs = Specs;
    std::stable_sort(specs.begin(), specs.end(),
                     [](const TAnswerSpec* A, const TAnswerSpec* B) { return A->PartType < B->PartType; });
    int n = 0;
    for (const TAnswerSpec* a : specs) {
        ++n;
        const QString guid = QStringLiteral("g%1").arg(n);
        const QString voice = a->Recorded ? guid + QStringLiteral(".mp3") : QString();
        const QString mp3 = TAppPath::ProgramPath(QStringLiteral("tmp/exam/")) + guid + QStringLiteral(".mp3");
        if (a->Recorded && !a->Lost && WriteRecordings) {
            QDir().mkpath(QFileInfo(mp3).path());
            QFile f(mp3);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ID3 " + guid.toUtf8());
        }
        const QString marked = a->Recorded ? mp3 : QString();
        switch (a->PartType) {
        case 1: {
            TeduExamScore_Part1* r = score->GetExamScore_Part1s().Add();
            r->SetpartType(1);
            r->Setguid(guid);
            r->Setorigiscore(10);
            r->Setvoice(voice);
            r->SetRecordVoiceFile(marked);
            r->SetEngineJudgeContent(a->Recorded ? QStringLiteral("Bob lives in Cairo now.") : QString());
            total += 10;
            break;
        }
        case 2: {
            TeduExamScore_Part2* r = score->GetExamScore_Part2s().Add();
            r->SetpartType(2);
            r->Setguid(guid);
            r->Seteachorigiscore(2);
            r->Setorigiscore(2);
            TeduExamScore_Question* q = r->GetExamScore_Questions().Add();
            q->SeteduQuestion(&Items.Choice);
            q->Setoid(1);
            q->Setorigiscore(2);
            q->SetStandard(a->Standard);
            q->Setvoice(voice);
            q->SetRecordVoiceFile(marked);
            if (a->Recorded) {
                q->SetEngineJudgeContent(QStringLiteral("apple\\npear"));
                q->SetAnswerString(Items.Choice.GetanswerJsonString());
            }
            total += 2;
            break;
        }
        case 3: {
            TeduExamScore_Part3* r = score->GetExamScore_Part3s().Add();
            r->SetpartType(3);
            r->Setguid(guid);
            r->SetHumanTypeMachineScore(!a->Teacher);
            r->Seteachorigiscore(4);
            r->Setorigiscore(4);
            TeduExamScore_Question* q = r->GetExamScore_Questions().Add();
            q->SeteduQuestion(&Items.Open);
            q->Setoid(1);
            q->Setorigiscore(4);
            q->Setvoice(voice);
            q->SetRecordVoiceFile(marked);
            if (a->Recorded) {
                q->SetEngineJudgeContent(QStringLiteral("#JSGF V1.0; grammar open; public <open> = it is sunny;"));
                q->SetAnswerString(QStringLiteral("It is sunny"));
                q->SetKeywordString(QStringLiteral("sunny"));
            }
            total += 4;
            break;
        }
        case 4: {
            TeduExamScore_Part4* r = score->GetExamScore_Part4s().Add();
            r->SetpartType(4);
            r->Setguid(guid);
            r->SeteduExamPart4(a->Teacher ? &Items.MarkedTopic : &Items.Topic);
            r->Setorigiscore(10);
            r->Setvoice(voice);
            r->SetRecordVoiceFile(marked);
            if (a->Recorded) {
                r->SetEngineJudgeContent(QStringLiteral("We like sports."));
                r->SetanswerString(QStringLiteral("We like sports"));
            }
            total += 10;
            break;
        }
        default: {
            TeduExamScore_Part5* r = score->GetExamScore_Part5s().Add();
            r->SetpartType(5);
            r->Setguid(guid);
            r->SeteduExamPart5(&Items.Retelling);
            r->Setorigiscore(13);
            r->SetFirstTotalTruescore(3);
            r->SetSecondTotalorigiscore(10);
            r->SettrueScore(3);
            r->Setvoice(voice);
            r->SetRecordVoiceFile(marked);
            if (a->Recorded) {
                r->SetEngineJudgeContent(QStringLiteral("He ran home."));
                r->SetanswerString(QStringLiteral("He ran home"));
            }
            score->SetPart5TrueTotalScore_First(score->GetPart5TrueTotalScore_First() + 3);
            total += 13;
            break;
        }
        }
    }
    score->SetTotolOrigiScore(total);
    return score;
}

QStringList ResultsOf(const QList<const TAnswerSpec*>& Specs)
{
    QList<const TAnswerSpec*> specs = Specs;
    std::stable_sort(specs.begin(), specs.end(),
                     [](const TAnswerSpec* A, const TAnswerSpec* B) { return A->PartType < B->PartType; });
    QStringList results;
    for (const TAnswerSpec* a : specs)
        results << a->Results;
    return results;
}

TExamSubmission RunOf(const QList<const TAnswerSpec*>& Specs)
{
    TExamSubmission run;
    run.UserId = Uid;
    run.ExamId = ExamId;
    run.ExamType = QStringLiteral("S");
    run.ExamPaperId = 9001;
    run.BaseName = ExamResultBaseName(Uid, ExamId, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    run.AnswersRecorded = true;
    for (const TAnswerSpec* a : Specs)
        if (a->PartType == 3 || a->PartType == 4) {
            run.HumanEvaluation = true;
            run.HumanTypeMachineScore = run.HumanTypeMachineScore || !a->Teacher;
        }
    return run;
}

// What a road left: its answer content and the record's figures.
struct TOutcome
{
    bool AllJudged = false;
    QJsonArray Content;
    double Machine = 0, Human = 0, True = 0, Score = 0;
};

// The answer of the part whose guid is Guid: the part itself, or its first question.
QJsonObject AnswerOf(const QJsonArray& Content, const QString& Guid, QJsonObject* Part = nullptr)
{
    for (const QJsonValue& v : Content) {
        const QJsonObject p = v.toObject();
        if (p.value(ExamKey::guid).toString() != Guid)
            continue;
        if (Part)
            *Part = p;
        const int type = p.value(ExamKey::partType).toInt();
        if (type == 2 || type == 3) {
            QJsonArray questions;
            ReadJsonArray(p.value(ExamKey::Question), &questions);
            return questions.first().toObject();
        }
        return p;
    }
    ADD_FAILURE() << "no part " << Guid.toStdString();
    return {};
}

class RejudgeRoads : public TExamStepTest
{
protected:
    // The exam module's road: the run's records re-judged in place.
    TOutcome ExamRoad(const QList<const TAnswerSpec*>& Specs, bool Bridge)
    {
        TAppPath::SetProgramFolder(Folder.path());
        QDir(TAppPath::ProgramPath(QStringLiteral("tmp/exam"))).removeRecursively();
        State.ExamScore = StoredRun(Specs, Items, true);
        UseBridge(Bridge);
        Grade->Refuse = false;
        Grade->Results.clear();
        if (Specs.size() == 1 && Specs.first()->Refused) {
            Grade->Results = {Passage(90)};
            Grade->EvaluateFile(stPred, QStringLiteral("x"), QString(), QStringLiteral("x.mp3"));
            Grade->Refuse = true;
        }
        const QStringList results = ResultsOf(Specs);
        for (const QString& r : results)
            Grade->Results.push_back(r);
        TOutcome out;
        out.AllJudged = Rejudge->AgainJudgeMethod();
        TeduReq_ExamScore request;
        FillExamSubmission(request, *State.ExamScore, RunOf(Specs));
        ParseJsonArray(request.Getcontent(), &out.Content);
        out.Machine = request.GetmachineScore();
        out.Human = request.GethumanScore();
        out.True = request.GettrueScore();
        out.Score = request.Getscore();
        Grade->Refuse = false;
        return out;
    }

    // The home page's road: the same run kept as its .spn and its package, re-judged.
    TOutcome HomeRoad(const QList<const TAnswerSpec*>& Specs, bool Bridge)
    {
        TAppPath::SetProgramFolder(Folder.path());
        const std::unique_ptr<TeduExamScore> kept = StoredRun(Specs, Items, false);
        const TExamSubmission run = RunOf(Specs);
        TResendKit kit(Bridge ? 1 : 2);
        TeduReq_ExamScore record;
        FillExamSubmission(record, *kept, run);
        record.SetFileName(kit.Path(QStringLiteral("Fail/Exam/") + run.BaseName + QStringLiteral(".spn")));
        QMap<QString, QByteArray> entries;
        QList<const TAnswerSpec*> specs = Specs;
        std::stable_sort(specs.begin(), specs.end(),
                         [](const TAnswerSpec* A, const TAnswerSpec* B) { return A->PartType < B->PartType; });
        for (int i = 0; i < specs.size(); ++i)
            if (specs.at(i)->Recorded && !specs.at(i)->Lost)
                entries.insert(QStringLiteral("g%1.mp3").arg(i + 1), "ID3");
        kit.AddPackage(ExamResultPackName(run.BaseName, true), entries);
        if (Specs.size() == 1 && Specs.first()->Refused) {
            kit.Engine->Results = {Passage(90)};
            kit.Engine->EvaluateFile(stPred, QStringLiteral("x"), QString(), QStringLiteral("x.mp3"));
            kit.Engine->Refuse = true;
        }
        kit.Engine->Results = ResultsOf(Specs);
        TOutcome out;
        bool called = false;
        kit.Run().Judge().AgainJudgeMethod(&record, [&](bool All) {
            called = true;
            out.AllJudged = All;
        });
        kit.RunClock();
        EXPECT_TRUE(called);
        ParseJsonArray(record.Getcontent(), &out.Content);
        out.Machine = record.GetmachineScore();
        out.Human = record.GethumanScore();
        out.True = record.GettrueScore();
        out.Score = record.Getscore();
        return out;
    }

    // Both roads leave the same: part totals, answers, record figures.
    void ExpectSame(const TOutcome& Exam, const TOutcome& Home)
    {
        EXPECT_EQ(Exam.AllJudged, Home.AllJudged);
        EXPECT_EQ(Exam.Machine, Home.Machine);
        EXPECT_EQ(Exam.Human, Home.Human);
        EXPECT_EQ(Exam.True, Home.True);
        EXPECT_EQ(Exam.Score, Home.Score);
        ASSERT_EQ(Exam.Content.size(), Home.Content.size());
        for (int i = 0; i < Exam.Content.size(); ++i) {
            const QJsonObject e = Exam.Content.at(i).toObject();
            const QJsonObject h = Home.Content.at(i).toObject();
            const QString guid = e.value(ExamKey::guid).toString();
            SCOPED_TRACE(guid.toStdString());
            EXPECT_EQ(h.value(ExamKey::guid).toString(), guid);
            EXPECT_EQ(e.value(ExamKey::trueScore).toDouble(), h.value(ExamKey::trueScore).toDouble()) << "part total";
            const QJsonObject ea = AnswerOf(Exam.Content, guid), ha = AnswerOf(Home.Content, guid);
            EXPECT_EQ(ea.value(ExamKey::trueScore).toDouble(), ha.value(ExamKey::trueScore).toDouble());
            EXPECT_EQ(ea.value(ExamKey::Current).toString(), ha.value(ExamKey::Current).toString());
            EXPECT_EQ(ea.value(ExamKey::secondScore).toDouble(), ha.value(ExamKey::secondScore).toDouble());
            EXPECT_EQ(ea.contains(ExamKey::engineJudgeContent), ha.contains(ExamKey::engineJudgeContent));
        }
    }

    TItems Items;
};

} // namespace

TEST_F(RejudgeRoads, EveryStoredAnswerComesOutTheSameWhicheverRoadJudgedIt)
{
    for (const bool bridge : {false, true})
        for (const TAnswerSpec& a : Table) {
            SCOPED_TRACE(std::string(a.Name) + (bridge ? " (bridge)" : " (cloud)"));
            const QList<const TAnswerSpec*> specs{&a};
            const TOutcome exam = ExamRoad(specs, bridge);
            const TOutcome home = HomeRoad(specs, bridge);
            ExpectSame(exam, home);

            // As the row expects, on either road.
            const bool pendingBefore = a.Recorded;
            EXPECT_EQ(exam.AllJudged, a.Judged || !pendingBefore || a.Lost);
            for (const TOutcome* o : {&exam, &home}) {
                QJsonObject part;
                const QJsonObject answer = AnswerOf(o->Content, QStringLiteral("g1"), &part);
                EXPECT_EQ(answer.value(ExamKey::trueScore).toDouble(), a.Points);
                EXPECT_EQ(answer.contains(ExamKey::engineJudgeContent), pendingBefore && !a.Judged)
                    << "judged answers lose their marks, the others keep them";
                if (a.PartType == 2) {
                    EXPECT_EQ(answer.value(ExamKey::Current).toString(), a.Current);
                    EXPECT_EQ(part.value(ExamKey::trueScore).toDouble(), a.Points) << "the part is the sum of its answers";
                }
                if (a.PartType == 3) {
                    EXPECT_EQ(part.value(ExamKey::trueScore).toDouble(), a.Points);
                }
                if (a.PartType == 5) {
                    EXPECT_EQ(answer.value(ExamKey::secondScore).toDouble(), a.Points - 3);
                }
                // The judged passage of the run (6) and this answer's points, counted once.
                EXPECT_EQ(o->True, 6 + a.Points);
                EXPECT_EQ(o->Machine, a.PartType == 3 || a.PartType == 4 ? 6 : 6 + a.Points);
                EXPECT_EQ(o->Human, a.PartType == 3 || a.PartType == 4 ? a.Points : -2);
            }
        }
}

TEST_F(RejudgeRoads, AWholePaperOfTheseAnswersComesOutTheSame)
{
    QList<const TAnswerSpec*> specs;
    double points = 0;
    for (const TAnswerSpec& a : Table)
        if (!a.Refused) {
            specs << &a;
            points += a.Points;
        }
    for (const bool bridge : {false, true}) {
        SCOPED_TRACE(bridge ? "bridge" : "cloud");
        const TOutcome exam = ExamRoad(specs, bridge);
        const TOutcome home = HomeRoad(specs, bridge);
        ExpectSame(exam, home);
        EXPECT_FALSE(exam.AllJudged);
        EXPECT_EQ(exam.True, 6 + points);
        EXPECT_EQ(home.True, 6 + points);
    }
}

// Open answers a teacher marks keep their recordings, and a run leaves them the marks of
// an answer without an engine result: neither road judges them, and the kept result's
// content names nothing for the home page's re-judging to take up.
TEST_F(RejudgeRoads, TeacherMarkedOpenAnswersAreJudgedByNeitherRoad)
{
    const TAnswerSpec marked[] = {
        {"a teacher's open answer", 3, {}, false, 0, QString(), QStringLiteral("B"), true, false, false, true},
        {"a teacher's topic", 4, {}, false, 0, QString(), QStringLiteral("B"), true, false, false, true},
    };
    const QList<const TAnswerSpec*> specs{&marked[0], &marked[1]};
    for (const bool bridge : {false, true}) {
        SCOPED_TRACE(bridge ? "bridge" : "cloud");
        const TOutcome exam = ExamRoad(specs, bridge);
        const TOutcome home = HomeRoad(specs, bridge);
        ExpectSame(exam, home);
        EXPECT_TRUE(exam.AllJudged);
        EXPECT_EQ(home.True, 6);
        EXPECT_EQ(home.Human, -1) << "waits for the teacher";
        EXPECT_EQ(CountPendingContentAnswers(home.Content), 0);
        EXPECT_FALSE(AnswerOf(home.Content, QStringLiteral("g1")).value(ExamKey::voice).toString().isEmpty())
            << "the recording stays for the teacher";
    }
}
