/*
 * Defines the process-wide values with the defaults they hold until set; the evaluation names are
 * indexed by TScoreType, so their order must match it.
 */
#include "CommonConst.h"

std::atomic<int> EngineType{0};
std::atomic<bool> UseSkegnEngine{false};

std::atomic<bool> GlobalUseDirect2D{true};

QString FontFashionStr;
QString FontWQYdzStr;

const char* const ScoreTypeAsString[ScoreTypeCount] = {
    "en.word.score", // stWord
    "en.sent.score", // stSent
    "en.pred.exam",  // stPred
    "en.sent.rec",   // stChoc
    "",              // stNone
};
