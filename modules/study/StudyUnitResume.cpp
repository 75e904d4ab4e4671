// The frame's resume store, the unfinished words of word homework and the result files:
// the operations the runs call by name, on the frame's state and ports.

#include "StudyUnit.h"

#include "AppPath.h"
#include "StudyResendFiles.h"
#include "StudyResults.h"

// Forwards each call and holds no logic of its own. Calls about part and word rows go to the store
// reached through the core. The others go to free functions of the same names, and the frame adds
// what those need from outside: the unfinished-word list, the main path, a folder under the
// program path or the current time. Nothing is cached between calls, so each one works on the
// state as it is at that moment.
QString TStudyFrame::SelectPartResult(const QString& Key)
{
    return FCore->Store().SelectPartResult(Key);
}

QString TStudyFrame::SelectWordResult(const QString& Key)
{
    return FCore->Store().SelectWordResult(Key);
}

bool TStudyFrame::InsertPartResult(const QString& Row)
{
    return FCore->Store().InsertPartResult(Row);
}

bool TStudyFrame::InsertWordResult(const QString& Row)
{
    return FCore->Store().InsertWordResult(Row);
}

void TStudyFrame::DeletePartResult(const QString& Identity)
{
    FCore->Store().DeletePartResult(Identity);
}

void TStudyFrame::DeleteWordResult(const QString& Identity)
{
    FCore->Store().DeleteWordResult(Identity);
}

bool TStudyFrame::ReplacePartResult(const QString& Row)
{
    return FCore->Store().ReplacePartResult(Row);
}

bool TStudyFrame::ReplaceWordResult(const QString& Row)
{
    return FCore->Store().ReplaceWordResult(Row);
}

void TStudyFrame::DeleteBackupsFile(const QString& sjson)
{
    ::DeleteBackupsFile(TAppPath::ProgramPath(QStringLiteral("backups/")), sjson);
}

TNoFinishWordList TStudyFrame::GetNoFinishWordList(qint64 AssignmentId) const
{
    const TStudyState& state = FCore->State();
    // The list may be absent, so it is tested before it is dereferenced; an absent list reaches
    // the function as nullptr, which stays distinct from a list that is present but empty.
    return ::GetNoFinishWordList(state.NoFinishWordList ? &*state.NoFinishWordList : nullptr, AssignmentId);
}

int TStudyFrame::SignUnFinishedWord(QJsonObject* Unit, qint64 AssignmentId, bool Mark) const
{
    const TStudyState& state = FCore->State();
    return ::SignUnFinishedWord(Unit, state.NoFinishWordList ? &*state.NoFinishWordList : nullptr, AssignmentId, Mark);
}

bool TStudyFrame::isWordFinish(qint64 WordId, qint64 AssignmentId) const
{
    const TStudyState& state = FCore->State();
    return ::isWordFinish(state.NoFinishWordList ? &*state.NoFinishWordList : nullptr, WordId, AssignmentId);
}

void TStudyFrame::DeleteFinishWord(qint64 WordId, qint64 AssignmentId)
{
    // Taken by non-const reference: the function gets the list held in the state, so what it
    // changes there is what the next isWordFinish or GetNoFinishWordList sees.
    TStudyState& state = FCore->State();
    ::DeleteFinishWord(state.NoFinishWordList ? &*state.NoFinishWordList : nullptr, WordId, AssignmentId);
}

void TStudyFrame::QueryWordFinish(qint64 BookId)
{
    FCore->Send(QueryWordFinishRequest(Ports().Uid(), BookId));
}

bool TStudyFrame::SaveSingleWordResultFile(const QJsonObject& Json, const QString& FileName)
{
    // The leading :: is essential: the member has the same name and parameters, so without it the
    // call would recurse endlessly.
    return ::SaveSingleWordResultFile(Json, FileName);
}

bool TStudyFrame::SaveMatchFile(const QJsonObject& Json, const QString& FileName)
{
    return ::SaveMatchFile(Json, FileName);
}

QString TStudyFrame::NewSingleWordFileName() const
{
    // The time comes from the waiter's clock, so the name follows the clock the ports supply.
    return ::NewSingleWordFileName(TAppPath::ProgramPath(QStringLiteral("Fail/Study/")),
                                   FCore->Ports().Waiter->Clock().Now());
}

double TStudyFrame::GetSingleWordScore(const QString& Result) const
{
    return ::GetSingleWordScore(Result);
}

QStringList TStudyFrame::GetPhonemeArrayFromConfig() const
{
    return ::GetPhonemeArrayFromConfig(FCore->State().FMainPath);
}

QString TStudyFrame::PhonemeEvaluateJson(const QString& Word, const QString& Transcription) const
{
    return ::PhonemeEvaluateJson(FCore->State().FMainPath, Word, Transcription);
}
