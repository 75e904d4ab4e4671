/*
 * Starts a state with empty paper, score and request records of its own.
 */
#include "ExamState.h"

TExamState::TExamState()
    : ExamPaper(std::make_unique<TeduExamPaper>())
    , ExamScore(std::make_unique<TeduExamScore>())
    , Req_ExamScore(std::make_unique<TeduReq_ExamScore>())
{
}

TExamState::~TExamState() = default;
