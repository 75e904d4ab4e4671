#pragma once
// The scorer behind the cloud evaluator endpoint of vocendo-server.

#include "CloudEvalService.h"

// The speech scorer's cloud face over the model folder ModelDir, able to run Evaluators
// evaluations at once; empty with Error when it cannot be created.
TEvalScorer MakeEvalScorer(int Evaluators, const QString& ModelDir, QString* Error);
