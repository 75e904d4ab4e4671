#pragma once
// A grade engine that judges a stored recording (a WAV or an MP3 on disk) the way it
// judges a recording in progress. The bridge-backed engine scores only the recording
// that is live while it runs, so an answer whose live evaluation gave nothing could
// never be judged again from its stored file; an engine that offers this interface
// beside IAudioEngine can. Callers find it with dynamic_cast on their IAudioEngine.

#include "AudioEngine.h"

class FUNDORA_EXPORT IFileEvaluator
{
public:
    virtual ~IFileEvaluator();

    // Judges File against Content (with Keywords for an open answer, as the live calls
    // take them) and returns the result text, which GetScore also gives afterwards;
    // empty when nothing was judged. Main thread: it keeps the window alive while it
    // waits and does not re-enter (a call while one runs returns empty at once).
    virtual QString EvaluateFile(TScoreType AScoreType, const QString& Content, const QString& Keywords,
                                 const QString& File) = 0;
};
