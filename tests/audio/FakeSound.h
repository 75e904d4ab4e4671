/*
 * Stands in for ISoundEngine where a test checks which sounds were asked for. Playing, pausing,
 * resuming and stopping by name each append one text to Calls, in call order; score, speed and net
 * sounds leave no trace. The other methods do nothing or return fixed values.
 */
#pragma once
// A sound engine that only records what it was asked to do.

#include "SoundEngine.h"

#include <QStringList>

class TRecordingSound : public ISoundEngine
{
public:
    QStringList Calls;

    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    // The handler is dropped, so no end of playback is ever reported from here.
    void SetSndStopProc(const TNotifyEvent&) override {}
    void SetisSelectCancelButton(bool) override {}
    bool GetisRecording() override { return false; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return false; }
    bool GetMicrophoneInit() override { return false; }
    ICustomMessagePtr GetMyMsg() override { return nullptr; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return -1; }
    TNotifyEvent GetSndStopProc() override { return nullptr; }
    double SoundLength(QString) override { return -1; }
    double SoundLength(QBuffer*) override { return -1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString f) override { Calls << "PlayPause " + f; }
    void PlayResume(QString f) override { Calls << "PlayResume " + f; }
    void PlaySound(QString f, bool m) override { Calls << QString("PlaySound %1 %2").arg(f).arg(m); }
    // Flags are written as 1 or 0, so (f, true, false) and the int overload's (f, 1, 0) both give
    // "PlaySound f 1 0".
    void PlaySound(QString f, bool m, bool l) override { Calls << QString("PlaySound %1 %2 %3").arg(f).arg(m).arg(l); }
    // The word "int" keeps this apart from the one-flag overload: "PlaySound f int 1" against
    // "PlaySound f 1".
    void PlaySound(QString f, int i) override { Calls << QString("PlaySound %1 int %2").arg(f).arg(i); }
    void PlaySound(QString f, int i, int s) override { Calls << QString("PlaySound %1 %2 %3").arg(f).arg(i).arg(s); }
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString f) override { Calls << "StopSound " + f; }
    void StopSound() override { Calls << "StopSound"; }
    void StartRecord(QString) override {}
    void StartRecord(QString, bool) override {}
    void StopRecord() override {}
};
