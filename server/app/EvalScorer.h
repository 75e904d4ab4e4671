#pragma once
// The scorer behind the cloud evaluator endpoint of vocendo-server.

#include "CloudEvalService.h"

// The speech scorer's cloud face, able to run Evaluators evaluations at once; empty with
// Error when it cannot be created.
TEvalScorer MakeEvalScorer(int Evaluators, QString* Error);
