// The frame's rows of the dispatcher: the local commands that concern its widgets. The
// core (StudyCore.cpp) has the rows that concern no page; each area adds the rows of the
// replies it handles.

#include "StudyUnit.h"

#include "PNGAni.h"
#include "StudyProtocol.h"

void TStudyFrame::GetMsg(const QString& Msg)
{
    FCore->GetMsg(Msg);
}

void TStudyFrame::AddRows()
{
    TStudyDispatcher& rows = FCore->Dispatcher();
    rows.Add(StudyCode::EngineJudgeStart, [this](const TStudyMessage&) { EngineJudgeStart(); });
    // The units' progress of the open book: the header, then the first page.
    rows.Add(StudyCode::LessonProgress, [this](const TStudyMessage& m) { UnitProgressArrived(m, false); });
    rows.Add(StudyCode::WordProgress, [this](const TStudyMessage& m) { UnitProgressArrived(m, true); });
}

void TStudyFrame::EngineJudgeStart()
{
    // The recording is over and the engine judges it: the microphone stops moving.
    if (RecordAni)
        RecordAni->StopAni(faLast);
}
