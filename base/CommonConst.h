#pragma once
// Constants, enumerations and process-wide values shared by the host and every module.
// The globals live in libFundora: one instance per process.

#include "FundoraGlobal.h"

#include <atomic>

// What a grade engine scores.
enum TScoreType { stWord, stSent, stPred, stChoc, stNone };
constexpr int ScoreTypeCount = stNone + 1;

// Selection kind of the line-connecting question: one-to-one ... many-to-many.
enum TMultiSelectType { mstS_S, mstS_M, mstM_S, mstM_M };

// Kind of a study result: word study, whole-text reading, repeat. The sentence mode
// scores no result of these kinds.
enum TPointType : int { ptWord = 1, ptPart = 5, ptRepeat = 7 };
// Work state of the study and exam frames (and the word-study page): busy with the
// server or a transfer, idle (only then may a frame be left or start something new),
// recording (with its evaluation), playing.
enum TWorkState : int { wsBusy = 1, wsIdle = 2, wsRecording = 3, wsPlaying = 4 };

// Kind of grade engine chosen at login: 0 none yet, 1 the bridge-backed engine that
// scores while recording, 2 the cloud evaluator. Written by the host on the main
// thread, read by modules and the engine start-up thread.
extern FUNDORA_EXPORT std::atomic<int> EngineType;
// True when EngineType is 1.
extern FUNDORA_EXPORT std::atomic<bool> UseSkegnEngine;

// Font family of ordinary interface text; set by the host at start.
extern FUNDORA_EXPORT QString FontFashionStr;
// Font family of the shared services' own windows (dialogs, hints, transfer, devices).
extern FUNDORA_EXPORT QString FontWQYdzStr;

// The render mode chosen at start: false for "GDI", when the windows use the font tables
// of the plain renderer (smaller sizes on some labels). Set once by the program entry.
extern FUNDORA_EXPORT std::atomic<bool> GlobalUseDirect2D;

// Evaluation type names by score type; empty for stNone.
extern FUNDORA_EXPORT const char* const ScoreTypeAsString[ScoreTypeCount];
