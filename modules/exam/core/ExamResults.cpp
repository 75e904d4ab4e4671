/*
 * Computes an exam's scores and carries them into the records that are submitted or kept on disk.
 * Spoken totals are summed unrounded and rounded once for the request and the headline; listening
 * answers are compared option by option, giving totals together with a JSON detail. The names
 * built here tie a result to its answer package, and RepackFailedExamFolders rebuilds packages
 * from folders whose packing failed. Listening records are written to and read from a file of
 * fixed line order, so its writer and reader must change together.
 */
#include "ExamResults.h"

#include "ExamJsonText.h"
#include "ExamJudges.h"
#include "ExamKeys.h"

#include "CommonFunction.h"
#include "CustomClass_Vxk.h"
#include "JclArchive.h"
#include "JsonText.h"
#include "LineFile.h"
#include "ProgramSettings.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>
#include <limits>

// ---- rounding and percentages -------------------------------------------------------

double RoundToHalves(double Value)
{
    // A NaN or an infinity would otherwise spread into the totals and the saved records; it
    // becomes 0.
    if (!std::isfinite(Value))
        return 0;
    // Nine decimals first: a figure such as 83.75 may come out of the division as
    // 83.7499999..., which must not round down to 83.5.
    return PrecisionChange(std::round(Value * 1e9) / 1e9);
}

double PercentScore(double TrueScore, double OrigiScore)
{
    // Full marks of 0 or less give 0 instead of a division by zero. 67 of 80 gives 83.75 before
    // rounding to halves.
    return OrigiScore > 0 ? RoundToHalves(TrueScore / OrigiScore * 100) : 0;
}

double PaperScore(double OrigiScore, double TrueScore)
{
    return OrigiScore > 0 ? RoundToHalves(100 / OrigiScore * TrueScore) : 0;
}

double PointsOfEngineScore(double EngineScore, double FullMarks)
{
    // EngineScore is on a scale of 100: 90 with 5 full marks gives 4.5. Full marks of 0 simply
    // give 0, as nothing is divided by them.
    return RoundToHalves(EngineScore / 100 * FullMarks);
}

// ---- names --------------------------------------------------------------------------

QString ExamResultBaseName(qint64 Uid, qint64 ExamId, const QString& Guid)
{
    // User 7 and exam 12 with the guid G give "7-12_G". With an empty Guid a new one is drawn on
    // each call, so the caller must keep the returned name to find the same result again.
    return QString::number(Uid) + QLatin1Char('-') + QString::number(ExamId) + QLatin1Char('_') +
           (Guid.isEmpty() ? GetGuid() : Guid);
}

QString ExamResultPackName(const QString& BaseName, bool RejudgeFailed)
{
    return (RejudgeFailed ? QStringLiteral(",") : QString()) + BaseName + QStringLiteral(".dat");
}

// The key is the same before and after the leading comma goes: ",7-12_G.dat" and "7-12_G.dat" of
// user 7 both give "examAnswer/7/7-12_G.dat".
QString ExamAnswerKey(qint64 Uid, const QString& PackName)
{
    QString name = PackName;
    if (name.startsWith(QLatin1Char(',')))
        name.remove(0, 1); // the home module renames the package before sending it
    return QStringLiteral("examAnswer/") + QString::number(Uid) + QLatin1Char('/') + name;
}

// ---- answers that could not be packed ----------------------------------------------

QList<TRepackedResult> RepackFailedExamFolders(const QString& FailFolder)
{
    // Each folder is handled on its own: whatever fails is skipped with its folder left in place,
    // so a later call can try it again. Only results whose record was saved are returned.
    QList<TRepackedResult> repacked;
    const QDir fail(FailFolder);
    if (!fail.exists())
        return repacked;
    for (const QString& name : fail.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(fail.filePath(name));
        const QStringList records = folder.entryList({QStringLiteral("*.spn")}, QDir::Files);
        // Only a folder the exam module made: one record whose base the folder carries.
        if (records.size() != 1)
            continue;
        // Only the last suffix is cut, so a dot inside the base name survives the comparison. The
        // folder may carry the leading comma that marks a failed re-judging, while its record does
        // not.
        const QString base = QFileInfo(records.first()).completeBaseName();
        if (name != base && name != QLatin1Char(',') + base)
            continue;
        TeduReq_ExamScore record;
        if (!record.ReadFromFile(folder.filePath(records.first())))
            continue;
        const QString packName = name + QStringLiteral(".dat");
        const QString package = fail.filePath(packName);
        const QStringList answers = folder.entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name);
        // Without recordings there is nothing to pack: the record loses its package key and
        // checksum, so it does not point to a package that does not exist.
        if (answers.isEmpty()) {
            record.SetpaperFile(QString());
            record.Setmd5Code(QString());
        } else {
            // A package left by the failed try would keep its entries: it goes first.
            QFile::remove(package);
            TJclArchive writer;
            writer.SetArchiveFile(package);
            writer.SetPassword(TProgramSettings::Load().PackagePassword());
            writer.SetCompressLevel(0);
            bool ok = true;
            // After the first file that cannot be added the rest are not tried, and the test below
            // drops the whole package rather than keep a partial one.
            for (const QString& answer : answers)
                ok = ok && writer.AddFile(folder.filePath(answer), true);
            if (!ok || !writer.UpdateArchive() || !QFileInfo(package).isFile()) {
                procSaveLog(QStringLiteral("error:exam answers of ") + name + QStringLiteral(" not packed again:") +
                            writer.LastError());
                // A half-written package must not stay beside the folder, where it could pass for
                // a complete one.
                QFile::remove(package);
                continue;
            }
            // Hashed only after UpdateArchive has succeeded, since the checksum must be that of
            // the finished file. The record's package key is left as it was read.
            record.Setmd5Code(CalFileHash(MD5, package));
        }
        // The record keeps its own name beside the package, which is named after the folder: a
        // folder ",7-12_G" gives ",7-12_G.dat" and "7-12_G.spn".
        const QString spn = fail.filePath(records.first());
        if (!record.SaveToFile(spn)) {
            QFile::remove(package);
            continue;
        }
        // This must stay last: until package and record are both on disk, the folder holds the
        // recordings needed for another try.
        QDir(folder.path()).removeRecursively();
        procSaveLog(QStringLiteral("info:exam answers of ") + name + QStringLiteral(" packed"));
        repacked.append({spn, answers.isEmpty() ? QString() : packName});
    }
    return repacked;
}

// ---- the spoken exam's submission ----------------------------------------------------

namespace {

// The points of the parts the machine scores, unrounded.
double MachineSum(const TeduExamScore& S)
{
    // Both shares of part 5 belong here, the typed answers and the retelling. Parts 3 and 4 are
    // left to OpenAnswerSum; a part added to both sums would count twice in TrueScore.
    return S.GetPart1TrueTotalScore() + S.GetPart2TrueTotalScore() + S.GetPart5TrueTotalScore_First() +
           S.GetPart5TrueTotalScore_Second() + S.GetPartListenSelectTrueTotalScore() +
           S.GetPartConnectionLineTrueTotalScore() + S.GetPartSortTrueTotalScore() +
           S.GetPartFillBlankTrueTotalScore() + S.GetPartReadUnderstandTrueTotalScore() + S.GetPart6TrueTotalScore();
}

double OpenAnswerSum(const TeduExamScore& S)
{
    return S.GetPart3TrueTotalScore() + S.GetPart4TrueTotalScore();
}

} // namespace

double MachineScore(const TeduExamScore& Score)
{
    return RoundToHalves(MachineSum(Score));
}

double TrueScore(const TeduExamScore& Score)
{
    // The raw sums are added before rounding. Machine points of 10.3 and open points of 5.3 give
    // 15.5, while rounding each first would give 16, so the submitted machine and human scores
    // need not add up exactly to this one.
    return RoundToHalves(MachineSum(Score) + OpenAnswerSum(Score));
}

// HumanTypeMachineScore decides first, and HumanEvaluation is looked at only without it. The
// negative results are markers, not points, and must not be added to a total.
double HumanScore(const TeduExamScore& Score, bool HumanTypeMachineScore, bool HumanEvaluation)
{
    if (HumanTypeMachineScore)
        return RoundToHalves(OpenAnswerSum(Score));
    return HumanEvaluation ? -1 : -2;
}

bool PaperHasMachineScoredOpenAnswer(const TeduExamPaper& Paper)
{
    // One such part in any container settles it for the whole paper, so the search stops at the
    // first hit.
    for (const TeduExamPart1s* container : Paper.GetExamPart1s()) {
        for (const TeduExamPart3* p : container->GeteduExamPart3())
            if (p->GetHumanTypeMachineScore())
                return true;
        for (const TeduExamPart4* p : container->GeteduExamPart4())
            if (p->GetHumanTypeMachineScore())
                return true;
    }
    return false;
}

void FillExamSubmission(TeduReq_ExamScore& Request, const TeduExamScore& Score, const TExamSubmission& Run)
{
    Request.SetisOldExamPaper(false);
    Request.SetuserId(Run.UserId);
    Request.SetexamAnswerId(0);
    Request.SetexamId(Run.ExamId);
    Request.SetexamType(Run.ExamType);
    Request.SetexamPaperId(Run.ExamPaperId);
    Request.SetorigiScore(Score.GetTotolOrigiScore());
    Request.SetmachineScore(MachineScore(Score));
    Request.SethumanScore(HumanScore(Score, Run.HumanTypeMachineScore, Run.HumanEvaluation));
    // The name is built without the comma, the form the package has when it is sent. When no
    // answers were recorded the key stays empty.
    Request.SetpaperFile(Run.AnswersRecorded ? ExamAnswerKey(Run.UserId, ExamResultPackName(Run.BaseName, false))
                                             : QString());
    Request.Setmd5Code(Run.PackageMd5);
    Request.Setcontent(Score.AsString());
    Request.SettrueScore(TrueScore(Score));
    // Reads back the trueScore set just above, so the two calls must keep their order. The
    // percentage therefore comes from the already rounded true score.
    Request.Setscore(PaperScore(Score.GetTotolOrigiScore(), Request.GettrueScore()));
}

TExamHeadline ExamHeadline(const TeduExamScore& Score)
{
    // Uses the same functions in the same order as FillExamSubmission, so the figures shown match
    // those submitted for the same score.
    TExamHeadline h;
    h.TrueScore = TrueScore(Score);
    h.Score = PaperScore(Score.GetTotolOrigiScore(), h.TrueScore);
    return h;
}

// ---- listening ----------------------------------------------------------------------

namespace {

// What one part yields: its question objects and its raw sums. The sums stay unrounded; rounding
// happens only where a percentage is made of them.
struct TPartScore
{
    QJsonArray Questions;
    double TrueScore = 0;
    double OrigiScore = 0;
};

// Judges every question of a part; NewFormat chooses the question objects' shape.
TPartScore ScorePart(const TeduListenPart& Part, const TPickedOption& Picked, bool NewFormat)
{
    TPartScore s;
    const double each = Part.GeteachScore();
    for (int sp = 0; sp < Part.GetSubParts().Count(); ++sp) {
        const auto& questions = Part.GetSubParts()[sp]->GetQuestions();
        for (int q = 0; q < questions.Count(); ++q) {
            const TeduListenQuestion* question = questions[q];
            const int right = GetRightAnswerIndex(*question);
            // Without a callback each question counts as unanswered. The callback gets the
            // sub-part and the question within it, both from 0, not a running number over the
            // part.
            const int picked = Picked ? Picked(Part, sp, q) : -1;
            // An index outside the options is kept apart from a real choice, as it would read past
            // the answer list below; it is reported as an empty userAnswer.
            const bool pickedValid = picked >= 0 && picked < question->GetAnswers().Count();
            // Right exactly when the picked option is the right one; no right option, no score.
            const double score = right >= 0 && picked == right ? each : 0;
            // Full marks grow for unanswered questions too: three questions at 1.5 with two right
            // give 3 of 4.5.
            s.OrigiScore += each;
            s.TrueScore += score;
            // The right option's serialNo is stored whole, the picked one's cut to its first
            // character, so the two texts may differ even for a right answer. Take correctness
            // from the score.
            QJsonObject o{{ExamKey::score, score},
                          {ExamKey::rightAnswer, right >= 0 ? question->GetAnswers()[right]->GetserialNo() : QString()},
                          {ExamKey::userAnswer,
                           pickedValid ? question->GetAnswers()[picked]->GetserialNo().left(1) : QString()}};
            // orderNo means different things in the two shapes: the new one stores the question's
            // own orderNo and adds serialNo, the old one puts the serialNo under orderNo. A reader
            // must know which shape it has.
            if (NewFormat) {
                o.insert(ExamKey::orderNo, question->GetorderNo());
                o.insert(ExamKey::serialNo, question->GetserialNo());
            } else {
                o.insert(ExamKey::orderNo, question->GetserialNo());
            }
            s.Questions.append(o);
        }
    }
    return s;
}

} // namespace

// Gives the old question shape, with all parts in one JSON object under Details. AnswerDetail may
// be null when only the totals are wanted. The totals are raw sums, and each part's percentage is
// taken from that part alone.
TListenTotals GetListenScore(const TOwnedList<TeduListenPart>& Parts, const TPickedOption& Picked, QString* AnswerDetail)
{
    TListenTotals totals;
    QJsonArray details;
    for (const TeduListenPart* part : Parts) {
        const TPartScore s = ScorePart(*part, Picked, false);
        totals.TrueScore += s.TrueScore;
        totals.OrigiScore += s.OrigiScore;
        details.append(QJsonObject{{ExamKey::guid, part->Getguid()},
                                   {ExamKey::answerDetail, s.Questions},
                                   {ExamKey::origiScore, s.OrigiScore},
                                   {ExamKey::trueScore, s.TrueScore},
                                   {ExamKey::score, PercentScore(s.TrueScore, s.OrigiScore)},
                                   {ExamKey::title, part->GetserialNo() + QLatin1Char(' ') + part->Getcontent()}});
    }
    if (AnswerDetail)
        *AnswerDetail = ExamJsonText(QJsonObject{{ExamKey::Details, details}});
    return totals;
}

// Gives the new question shape, one record per part instead of one common text. Records are
// appended and the list is not cleared first, which lets GetListenScore_New_AllDisplay gather
// several containers in one list; a caller that scores again must start with an empty list.
TListenTotals GetListenScore_New(const TOwnedList<TeduListenPart>& Parts, const TPickedOption& Picked,
                                 const QString& ContainerTitle, TOwnedList<TeduExamScoreListen_Select>& Records)
{
    TListenTotals totals;
    for (const TeduListenPart* part : Parts) {
        const TPartScore s = ScorePart(*part, Picked, true);
        totals.TrueScore += s.TrueScore;
        totals.OrigiScore += s.OrigiScore;
        TeduExamScoreListen_Select* r = Records.Add();
        r->SetanswerDetail(ExamJsonText(QJsonObject{{ExamKey::answerDetail, s.Questions}}));
        r->SetorigiScore(s.OrigiScore);
        r->SettrueScore(s.TrueScore);
        r->Setscore(PercentScore(s.TrueScore, s.OrigiScore));
        r->SetpartType(10001);
        r->Setguid(part->Getguid());
        r->Settitle(ContainerTitle);
        r->Setsubtitle(part->Getcontent());
        r->SetRunSequence(part->GetRunSequence());
        r->SetserialNo(part->GetserialNo());
    }
    return totals;
}

TListenTotals GetListenScore_New_AllDisplay(const TeduExamPaper& Paper, const TPickedOption& Picked,
                                            const QString& Title, TOwnedList<TeduExamScoreListen_Select>& Records)
{
    TListenTotals totals;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s()) {
        // The same Title goes to the records of all containers; what tells them apart is the
        // subtitle, serialNo and guid of their parts.
        const TListenTotals t = GetListenScore_New(container->GeteduExamListen(), Picked, Title, Records);
        totals.TrueScore += t.TrueScore;
        totals.OrigiScore += t.OrigiScore;
    }
    return totals;
}

// Totals and AnswerDetail should come from the same GetListenScore call, as nothing here compares
// them. The score is the percentage of the whole exam, not a mean of the parts' percentages: 3 of
// 4.5 and 1 of 5.5 together give 40.
TListenScoreRecord MakeListenSubmission(qint64 Uid, const TeduExam& Exam, const QString& AnswerDetail,
                                        const TListenTotals& Totals)
{
    TListenScoreRecord r;
    r.uid = Uid;
    r.examAnswerId = 0;
    r.hearPaperId = Exam.GethearPaperId();
    r.score = PaperScore(Totals.OrigiScore, Totals.TrueScore);
    r.trueScore = Totals.TrueScore;
    r.HasTrueScore = true;
    r.origiScore = Totals.OrigiScore;
    r.answerDetail = AnswerDetail;
    r.examType = Exam.GetexamType();
    r.examId = Exam.GetexamId();
    r.userId = Uid;
    return r;
}

// ---- the .lsn file ------------------------------------------------------------------

namespace {

constexpr int ListenFileLineCount = 9;

// The whole line has to be a number: an empty line or "12a" fails instead of being read as 0 or
// 12.
bool ToInt64(const QString& Line, qint64* Value)
{
    bool ok = false;
    *Value = Line.toLongLong(&ok);
    return ok;
}

bool ToDouble(const QString& Line, double* Value)
{
    bool ok = false;
    *Value = Line.toDouble(&ok); // "." whatever the locale
    // Qt also converts "inf" and "nan" successfully, so they are refused here before they reach a
    // score.
    return ok && std::isfinite(*Value);
}

} // namespace

bool SaveFile_Listen(const QString& FileName, const TListenScoreRecord& Record)
{
    // The position is the only thing that names a value, so a new or moved line breaks the reading
    // of files already saved. The two free texts are brought to one line, since a line break
    // inside them would shift what follows. The true score is not among the lines.
    const QStringList lines{
        QString::number(Record.uid),
        QString::number(Record.examAnswerId),
        QString::number(Record.hearPaperId),
        GeneralNumberText(Record.score),
        GeneralNumberText(Record.origiScore),
        OneLineJson(Record.answerDetail),
        OneLineText(Record.examType),
        QString::number(Record.examId),
        QString::number(Record.userId),
    };
    QString error;
    if (!SaveLineFile(FileName, lines, &error)) {
        procSaveLog(QStringLiteral("error:listen Score Save fail:") + error);
        return false;
    }
    return true;
}

bool ReadFile_Listen(const QString& FileName, TListenScoreRecord* Record)
{
    QStringList lines;
    QString error;
    if (!ReadLineFile(FileName, ListenFileLineCount, lines, &error)) {
        procSaveLog(QStringLiteral("error:listen Score Read fail:") + error);
        return false;
    }
    // Filled locally and copied out only once the lines have converted, so a failed read leaves
    // the caller's record as it was.
    TListenScoreRecord r;
    r.HasTrueScore = false; // the file does not keep it
    const bool ok = ToInt64(lines.at(0), &r.uid) && ToInt64(lines.at(1), &r.examAnswerId) &&
                    ToInt64(lines.at(2), &r.hearPaperId) && ToDouble(lines.at(3), &r.score) &&
                    ToDouble(lines.at(4), &r.origiScore) && ToInt64(lines.at(7), &r.examId) &&
                    ToInt64(lines.at(8), &r.userId);
    if (!ok) {
        procSaveLog(QStringLiteral("error:listen Score Read fail:a line does not convert: ") + FileName);
        return false;
    }
    r.answerDetail = lines.at(5);
    r.examType = lines.at(6);
    *Record = r;
    return true;
}
