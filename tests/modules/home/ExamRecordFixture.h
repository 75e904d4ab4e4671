#pragma once
// An exam result record as the exam module leaves it in Fail/Exam/: one read-aloud answer
// "read-1" worth 10 of a paper worth 28, in the demo school's mock spoken exam. With a
// Reference the answer still waits for the engine (its reference and recording kept for
// re-judging); without one it is judged with TrueScore points.

#include "CustomClass_Vxk.h"
#include "ExamDataTypeUnit.h"
#include "ExamResults.h"

#include <QString>

inline TeduReq_ExamScore ReadAloudRecord(qint64 Uid, const QString& Base, double TrueScore, const QString& PackageMd5,
                                         const QString& Reference = QString(), const QString& Recording = QString())
{
    constexpr qint64 MockExam = 7001, MockPaper = 9001;
    TeduExamScore score;
    score.SetTotolOrigiScore(28);
    TeduExamScore_Part1* read = score.GetExamScore_Part1s().Add();
    read->SetpartType(1);
    read->Setguid(QStringLiteral("read-1"));
    read->Setorigiscore(10);
    read->SettrueScore(TrueScore);
    read->Setvoice(QStringLiteral("read-1.mp3"));
    read->SetRecordVoiceFile(Recording);
    read->SetEngineJudgeContent(Reference);
    score.SetPart1TrueTotalScore(TrueScore);
    TExamSubmission run;
    run.UserId = Uid;
    run.ExamId = MockExam;
    run.ExamType = QStringLiteral("S");
    run.ExamPaperId = MockPaper;
    run.BaseName = Base;
    run.AnswersRecorded = true;
    run.PackageMd5 = PackageMd5;
    TeduReq_ExamScore record;
    FillExamSubmission(record, score, run);
    return record;
}
