#pragma once
// The score maths of an exam run and its result files: rounding to halves, percentages,
// the submission record of request 85 with its names, the result page's headline
// figures, the listening scorers with their records and the values of request 153, and
// the listening result file (.lsn) that the home module re-sends.
//
// Rounding to halves computes in the order the figure is defined by, rounds to 9
// decimals (so 83.75 computed as 83.74999... stays 83.75), then takes PrecisionChange.
// A percentage of full marks of 0 or less is 0.

#include "ExamDataTypeUnit.h"
#include "ExamProtocol.h"

#include <QString>

#include <functional>

class TeduReq_ExamScore;

// ---- rounding and percentages -------------------------------------------------------

double RoundToHalves(double Value);
// TrueScore / OrigiScore × 100, rounded to halves: 7 of 9 gives 78, 8 of 15 gives 53.5.
double PercentScore(double TrueScore, double OrigiScore);
// 100 / OrigiScore × TrueScore, rounded to halves: 33.5 of 40 gives 84, 33 gives 82.5.
double PaperScore(double OrigiScore, double TrueScore);
// The points of an engine's 0-100 score on an item worth FullMarks, rounded to halves:
// 83 on a retelling worth 10 gives 8.5.
double PointsOfEngineScore(double EngineScore, double FullMarks);

// ---- names --------------------------------------------------------------------------

// The base name of one run's result files: "<uid>-<examId>_<GUID>" (36 characters,
// a new one when Guid is empty).
QString ExamResultBaseName(qint64 Uid, qint64 ExamId, const QString& Guid = QString());
// The answer package's file name: base + ".dat", with a leading "," while some answers
// still lack their engine results (re-judging failed).
QString ExamResultPackName(const QString& BaseName, bool RejudgeFailed);
// The answer package's storage key: "examAnswer/<uid>/<base>.dat", never with the ",".
QString ExamAnswerKey(qint64 Uid, const QString& PackName);

// ---- answers that could not be packed ----------------------------------------------

// A run whose answers could not be packed keeps its recordings and record in the folder
// <FailFolder>/<package name without ".dat">/ (out of the re-send's sight, since its
// record names a package that does not exist yet). Packing such a folder again turns it
// into the usual pair: <FailFolder>/<package name> with the record's MD5 filled in, and
// <FailFolder>/<base>.spn; the folder goes. A folder that fails again stays as it is.
struct TRepackedResult
{
    QString SpnFile;  // the record, now beside the package
    QString PackName; // the package's file name (",..." while answers wait for judging)
};
// Every such folder of FailFolder (with its trailing "/"), in name order; what became a
// pair. Folders not made this way (no single record of the folder's base) are left alone.
QList<TRepackedResult> RepackFailedExamFolders(const QString& FailFolder);

// ---- the spoken exam's submission ----------------------------------------------------

// Points of the parts the machine scores (all but parts 3 and 4), rounded to halves.
double MachineScore(const TeduExamScore& Score);
// Points of every part, rounded to halves.
double TrueScore(const TeduExamScore& Score);
// The human score: the rounded points of parts 3 and 4 when some machine-scored item of
// those types was reached or the paper holds one (HumanTypeMachineScore); else -1 when
// an item of type 3 or 4 was reached (awaits a teacher's marking); else -2 (nothing to
// mark).
double HumanScore(const TeduExamScore& Score, bool HumanTypeMachineScore, bool HumanEvaluation);
// Whether the paper holds a machine-scored item of type 3 or 4.
bool PaperHasMachineScoredOpenAnswer(const TeduExamPaper& Paper);

// What the run adds to its score record for the submission.
struct TExamSubmission
{
    qint64 UserId = 0;
    qint64 ExamId = 0;
    QString ExamType; // "S" or "O"
    qint64 ExamPaperId = 0;
    bool HumanTypeMachineScore = false;
    bool HumanEvaluation = false;
    QString BaseName; // ExamResultBaseName of the run
    bool AnswersRecorded = false; // tmp/exam held answer files: a package is (to be) uploaded
    QString PackageMd5; // MD5 of the package when it was made, else empty
};
// Fills Request (request 85 and the .spn file) from the run's score record: the ids,
// origiScore, machineScore, humanScore, trueScore, score, paperFile, md5Code and the
// answer content.
void FillExamSubmission(TeduReq_ExamScore& Request, const TeduExamScore& Score, const TExamSubmission& Run);

// The result page's two headline figures: the paper score and the score out of 100 (the
// same figures the submission sends).
struct TExamHeadline
{
    double TrueScore = 0;
    double Score = 0;
};
TExamHeadline ExamHeadline(const TeduExamScore& Score);

// ---- listening ----------------------------------------------------------------------

// The option the student picked for question Question of sub-part SubPart of a part, or
// -1 for none.
using TPickedOption = std::function<int(const TeduListenPart& Part, int SubPart, int Question)>;

struct TListenTotals
{
    double TrueScore = 0;
    double OrigiScore = 0;
};

// An old-format listening paper: the answer detail {"Details": [per part {"guid",
// "answerDetail", "origiScore", "trueScore", "score", "title"}]} and the totals.
TListenTotals GetListenScore(const TOwnedList<TeduListenPart>& Parts, const TPickedOption& Picked, QString* AnswerDetail);
// The listening parts of one paper item: one record per part (title = ContainerTitle)
// appended to Records.
TListenTotals GetListenScore_New(const TOwnedList<TeduListenPart>& Parts, const TPickedOption& Picked,
                                 const QString& ContainerTitle, TOwnedList<TeduExamScoreListen_Select>& Records);
// Every listening part of the paper on one page, in paper order.
TListenTotals GetListenScore_New_AllDisplay(const TeduExamPaper& Paper, const TPickedOption& Picked,
                                            const QString& Title, TOwnedList<TeduExamScoreListen_Select>& Records);

// The values of request 153 for an old-format listening paper.
TListenScoreRecord MakeListenSubmission(qint64 Uid, const TeduExam& Exam, const QString& AnswerDetail,
                                        const TListenTotals& Totals);

// Writes the nine-line listening result file (replacing it atomically). A failure is
// logged as "error:listen Score Save fail:" + the reason.
bool SaveFile_Listen(const QString& FileName, const TListenScoreRecord& Record);
// Reads a listening result file (its record has no true total). A file that is missing,
// short, cut off or does not convert is refused whole (logged as "error:listen Score
// Read fail:" + the reason) and Record stays as it was.
bool ReadFile_Listen(const QString& FileName, TListenScoreRecord* Record);
