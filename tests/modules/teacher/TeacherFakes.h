/*
 * Each fake appends one line of text per recorded call to its own public Calls list, so a test can
 * compare the texts and their order within that fake. Calls that leave no line return fixed
 * answers or do nothing, which lets a screen run without a bubble or an audio device. The one
 * other piece of state is the stop handler, which the sound fake stores for the test or the screen
 * to read back.
 */
#pragma once
// Fakes of the services the teacher module's screens use: a hint bubble and a sound
// engine that record what they were asked.

#include "BaseHint.h"
#include "SoundEngine.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringList>

// The three ShowHint overloads write the same form, so a label reading "Hi" and a plain value "Hi"
// both give "show Hi" and cannot be told apart. The label and the box are dereferenced, so neither
// may be null.
class TFakeHint : public ICustomHint
{
public:
    void ShowHint(QLabel* Label) override { Calls << QStringLiteral("show ") + Label->text(); }
    void ShowHint(QCheckBox* Box) override { Calls << QStringLiteral("show ") + Box->text(); }
    void ShowHint(const QString& Value, int) override { Calls << QStringLiteral("show ") + Value; }
    void Hide() override { Calls << QStringLiteral("hide"); }
    QStringList Calls;
};

class TFakeSound : public ISoundEngine
{
public:
    QStringList Calls;
    TNotifyEvent StopProc;

    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent& Proc) override
    {
        // The handler is kept as well as logged, so a test can call StopProc itself to play the
        // end of a sound. An empty handler is logged as "none", which shows that the screen
        // cleared it.
        StopProc = Proc;
        Calls << (Proc ? QStringLiteral("SetSndStopProc set") : QStringLiteral("SetSndStopProc none"));
    }
    void SetisSelectCancelButton(bool) override {}
    bool GetisRecording() override { return false; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return false; }
    bool GetMicrophoneInit() override { return false; }
    ICustomMessagePtr GetMyMsg() override { return nullptr; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return -1; }
    TNotifyEvent GetSndStopProc() override { return StopProc; }
    double SoundLength(QString) override { return -1; }
    double SoundLength(QBuffer*) override { return -1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    // The four file overloads log only the name; flags and numbers are dropped. The overloads
    // taking a double leave no line at all.
    void PlaySound(QString f, bool) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(QString f, bool, bool) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(QString f, int) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(QString f, int, int) override { Calls << QStringLiteral("PlaySound ") + f; }
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString f) override { Calls << QStringLiteral("StopSound ") + f; }
    void StopSound() override { Calls << QStringLiteral("StopSound"); }
    void StartRecord(QString) override {}
    void StartRecord(QString, bool) override {}
    void StopRecord() override {}
};
