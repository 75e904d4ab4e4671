/*
 * Turns the answers of an exam run into score records: it builds the engine call for the part,
 * records the answer under a file name of its own, reads the engine's result and adds the points
 * to the run's totals. A spoken answer goes through its part's call builder, ItemBase and
 * RecordAnswer, and the resulting TAnswerTake fills the record. Parts 1 and 4 do this in one
 * method, while parts 2, 3 and 5 leave an open record with the caller until their Finish method
 * files it. The methods share the run's state in FState, whose flags end recording early, and
 * BeginRun has to come before the first item of a new run.
 */
#include "ExamJudging.h"

#include "AppPath.h"
#include "ExamGrammar.h"
#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamSpokenScores.h"
#include "ExamSteps.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The lambda loads UseSkegnEngine each time it is called instead of storing its value here, so a
// later change of the switch is seen by the calls built after it.
TExamJudging::TExamJudging(TExamState& State, TExamPorts& Ports, TExamSteps& Steps)
    : FState(State), FPorts(Ports), FSteps(Steps), FUseBridge([] { return UseSkegnEngine.load(); })
{
}

// The names are keyed by run sequence, which can repeat from run to run. Left uncleared, a new
// run's item would be given the file name of an old one.
void TExamJudging::BeginRun()
{
    FGuidOwner.clear();
    FBases.clear();
}

// Const although it may create the record, because the record belongs to FState and not to this
// object.
TeduExamScore& TExamJudging::Score() const
{
    // The runner makes the record at the start of a run; a step judged without one still
    // has a place to go.
    if (!FState.ExamScore)
        FState.ExamScore = std::make_unique<TeduExamScore>();
    return *FState.ExamScore;
}

// ---- the engine calls -----------------------------------------------------------------------

TAnswerCall TExamJudging::Part1Call(const TeduExamPart1& Item) const
{
    // Machine is not set here, so the default of TAnswerCall decides whether RecordAnswer involves
    // the engine. The same holds for parts 2 and 5.
    TAnswerCall call;
    call.PartType = 1;
    call.ScoreType = stPred;
    call.Bridge = UseBridge();
    call.Content = call.Bridge ? Part1BridgeReference(Item.Gettext()) : Part1CloudContent(Item.Gettext());
    // The text sent is also kept as Reference, which AnswerPart1 stores with a pending answer.
    call.Reference = call.Content;
    return call;
}

TAnswerCall TExamJudging::Part2Call(const TeduQuestion& Question) const
{
    TAnswerCall call;
    call.PartType = 2;
    call.ScoreType = stChoc;
    call.Bridge = UseBridge();
    call.Content = call.Bridge ? Part2BridgeReference(Question) : Part2CloudContent(Question);
    // As in part 1, the text sent and the text kept for a pending answer are the same, in the form
    // of the engine in use now.
    call.Reference = call.Content;
    return call;
}

TAnswerCall TExamJudging::Part3Call(const TeduExamPart3& Item, const TeduQuestion& Question) const
{
    TAnswerCall call;
    call.PartType = 3;
    call.ScoreType = stNone;
    // When this is false, RecordAnswer still records the voice but does not call the engine, and
    // AnswerPart3Question gives 0 points.
    call.Machine = Item.GetHumanTypeMachineScore();
    call.Bridge = UseBridge();
    // Reference is the JSGF text in both modes. The bridge is sent the answer string and keywords
    // instead, so here Content and Reference can differ.
    call.Reference = Question.GetJSGF();
    if (call.Bridge) {
        call.Content = Question.GetAnswerStr();
        call.Keywords = Part3BridgeKeywords(Question);
    } else {
        call.Content = call.Reference;
    }
    return call;
}

TAnswerCall TExamJudging::Part4Call(const TeduExamPart4& Item) const
{
    TAnswerCall call;
    call.PartType = 4;
    call.ScoreType = stNone;
    call.Machine = Item.GetHumanTypeMachineScore();
    call.Bridge = UseBridge();
    // The composition stays the reference even when the bridge is sent the answer string, so a
    // pending answer keeps the same text in either mode.
    call.Reference = Item.GetOralComposition();
    call.Content = call.Bridge ? Item.GetAnswerStr() : call.Reference;
    return call;
}

TAnswerCall TExamJudging::Part5Call(const TeduExamPart5& Item) const
{
    TAnswerCall call;
    call.PartType = 5;
    call.ScoreType = stNone;
    call.Bridge = UseBridge();
    // Follows part 4, but sets no Machine flag from the item: whether a retelling earns points is
    // decided later by its repost score.
    call.Reference = Item.GetOralComposition();
    call.Content = call.Bridge ? Item.GetAnswerStr() : call.Reference;
    return call;
}

// ---- recordings -----------------------------------------------------------------------------

QString TExamJudging::ItemBase(const QString& Guid, int RunSequence)
{
    // An item keeps its base for the whole run. The questions of parts 2 and 3 rely on this, since
    // they share the item's base and add their own suffix.
    const auto known = FBases.constFind(RunSequence);
    if (known != FBases.constEnd())
        return *known;
    // The guid names a file: the paper decoder refuses a paper whose guid could reach
    // outside tmp/exam/, and an item made otherwise is held to the same rule.
    QString name = Guid;
    if (Guid.trimmed().isEmpty() || !IsSafeGuid(Guid)) {
        // The guid is cut to 100 characters so that an overlong one cannot flood the log. The
        // replacement is built from the sequence, for example "item5".
        procSaveLog(QStringLiteral("error:exam recording name of guid ") + Guid.left(100) +
                    QStringLiteral(" replaced"));
        name = QStringLiteral("item%1").arg(RunSequence);
    }
    // The first item to use a name keeps it plain, and a later item with the same guid gets its
    // sequence appended: guid G at sequences 3 and 8 gives "G" and "G_r8". Without this the second
    // recording would overwrite the first.
    const auto owner = FGuidOwner.constFind(name);
    if (owner == FGuidOwner.constEnd())
        FGuidOwner.insert(name, RunSequence);
    else if (*owner != RunSequence)
        name += QStringLiteral("_r%1").arg(RunSequence);
    const QString base = TAppPath::ProgramPath(QStringLiteral("tmp/exam/")) + name;
    FBases.insert(RunSequence, base);
    return base;
}

// The take tells three outcomes apart: Recorded false when the step did not run, Recorded true
// with empty Result and Voice when nothing was heard, and otherwise whatever the engine and the
// mp3 conversion produced. Callers must check Recorded or Continues() before they file anything.
TAnswerTake TExamJudging::RecordAnswer(const TAnswerCall& Call, const QString& Base, int Seconds, const QString& Notice)
{
    TAnswerTake take;
    // Leaves before any file is touched, so a skipped answer does not delete an earlier recording.
    if (FState.bStop || FState.bNextPart || Seconds == 0)
        return take;
    const QString wav = Base + QStringLiteral(".wav");
    const QString mp3 = Base + QStringLiteral(".mp3");
    QDir().mkpath(QFileInfo(wav).absolutePath());
    // Nothing of an earlier take may pass for this answer's.
    QFile::remove(wav);
    QFile::remove(mp3);
    IAudioEngine* engine = FPorts.Grade.get();
    // With no engine, or with machine scoring off, the answer is still recorded and converted;
    // Result just stays empty.
    const bool call = engine && Call.Machine;
    // The live call reports back through these two: asked means that the result has already been
    // read, liveRan that a call ran and its result is still to be read after the step.
    bool asked = false;
    bool liveRan = false;
    // A call the engine refused (one already running) leaves the last result in GetScore:
    // only a call that ran has its result read.
    auto live = [&] {
        // A call that is not made during the recording is left to the block after the step, which
        // works on the finished file.
        if (!call || !Call.DuringRecording())
            return;
        bool ran = false;
        // The engine's two entries report success differently: Excute returns 0, Excute_Second a
        // text that is not empty. Both are brought down to the one flag, ran.
        if (Call.Bridge) {
            if (Call.PartType == 1 || Call.PartType == 2)
                ran = engine->Excute(Call.ScoreType, wav, Call.Content, Seconds) == 0;
            else
                ran = !engine->Excute_Second(Call.ScoreType, Call.Content, Call.Keywords, Seconds, &FState.bStop).isEmpty();
        } else {
            ran = !engine->Excute_Second(Call.ScoreType, Call.Content, wav, Seconds, &FState.bStop, &FState.bFinishExam)
                       .isEmpty();
        }
        // Parts 1 and 2 read their result right after the call.
        if (Call.PartType == 1 || Call.PartType == 2) {
            take.Result = ran ? engine->GetScore() : QString();
            asked = true;
        } else {
            liveRan = ran;
        }
    };
    // live captures this method's locals by reference, so RecordStep must be done with it before
    // it returns.
    take.Recorded = FSteps.RecordStep(Seconds, Notice, wav, live);
    if (!take.Recorded)
        return take;
    if (!FSteps.RecordingHeard()) {
        // No recording of this answer (the device failed and the student went on): it
        // stays unanswered, judged as such, with no voice and nothing to judge again.
        take.Result.clear();
        return take;
    }
    if (call && !asked) {
        // Parts 3 and 4 ask after the step; a retelling only while the run goes on.
        const bool ask = Call.PartType != 5 || Continues();
        // Starts from the outcome of the live call. If the call was not due during the recording
        // it is made now instead, so an answer is not sent twice. A retelling whose run has ended
        // is neither sent nor read.
        bool ran = liveRan;
        if (ask && !Call.DuringRecording())
            ran = !engine->Excute_Second(Call.ScoreType, Call.Content, wav, Seconds, &FState.bStop, &FState.bFinishExam)
                       .isEmpty();
        if (ask && ran)
            take.Result = engine->GetScore();
    }
    if (QFileInfo(wav).isFile()) {
        // A hand-in stops the run but keeps this answer: its conversion is not cut short.
        waveToMp3(wav, mp3, FState.bFinishExam ? nullptr : &FState.bStop);
        // Success is judged by the file, not by a return value. This works because any older mp3
        // was removed before the recording began.
        if (QFileInfo(mp3).isFile()) {
            // Voice carries the bare file name for the score record, Mp3File the full path that a
            // pending answer needs to be found again.
            take.Voice = QFileInfo(mp3).fileName();
            take.Mp3File = mp3;
        } else {
            procSaveLog(QStringLiteral("error:exam answer not converted: ") + wav);
        }
    }
    return take;
}

// ---- part 1 -----------------------------------------------------------------------------------

void TExamJudging::AnswerPart1(const TeduExamPart1s& Container, TeduExamPart1& Item)
{
    const TAnswerCall call = Part1Call(Item);
    const TAnswerTake take = RecordAnswer(call, ItemBase(Item.Getguid(), Item.GetRunSequence()), Item.GetfinishTimes(),
                                          TExamSteps::RecordingNotice);
    // An answer that was not recorded leaves no record at all here, unlike a question of part 2 or
    // 3, which keeps its place unanswered.
    if (!take.Recorded || !Continues())
        return;
    auto record = std::make_unique<TeduExamScore_Part1>();
    record->Settitle(Container.Gettitle());
    record->Setsubtitle(Item.Gettitle());
    record->Setguid(Item.Getguid());
    record->Setorigiscore(Item.Getorigiscore());
    record->SetpartType(1);
    record->SetRunSequence(Item.GetRunSequence());
    // Has to come before the totals below, which read the true score back from the record.
    ApplyPart1Result(*record, take.Result);
    record->Setvoice(take.Voice);
    // A pending take keeps its mp3 and reference text with the record, so that it can be judged
    // again later.
    if (take.Pending()) {
        record->SetRecordVoiceFile(take.Mp3File);
        record->SetEngineJudgeContent(call.Reference);
    }
    // The points are added before the record is moved into the list, because the pointer is null
    // after the move.
    Score().SetPart1TrueTotalScore(Score().GetPart1TrueTotalScore() + record->GettrueScore());
    Score().GetExamScore_Part1s().Add(std::move(record));
}

// ---- part 2 -----------------------------------------------------------------------------------

std::unique_ptr<TeduExamScore_Part2> TExamJudging::BeginPart2(const TeduExamPart2& Item) const
{
    // The caller owns this record while the questions are answered. Titles and run sequence are
    // still missing; FinishPart2 sets them.
    auto record = std::make_unique<TeduExamScore_Part2>();
    record->Seteachorigiscore(Item.Geteachorigiscore());
    record->Setguid(Item.Getguid());
    record->Setorigiscore(Item.Getorigiscore());
    record->SetpartType(Item.GetpartType());
    return record;
}

void TExamJudging::AnswerPart2Question(TeduExamScore_Part2& Record, TeduExamPart2& Item, TeduQuestion& Question)
{
    const TAnswerCall call = Part2Call(Question);
    // The oid keeps the questions of one item apart: base G and oid 12 record to "G_12.wav".
    const QString base = ItemBase(Item.Getguid(), Item.GetRunSequence()) + QStringLiteral("_%1").arg(Question.Getoid());
    const TAnswerTake take = RecordAnswer(call, base, Item.GetfinishTimes(), TExamSteps::RecordingNotice);
    // A question whose recording step did not run keeps its place, unanswered.
    if (!Continues())
        return;
    TeduExamScore_Question* q = Record.GetExamScore_Questions().Add();
    q->SeteduQuestion(&Question);
    q->Setoid(Question.Getoid());
    q->SetorderId(Question.GetorderId());
    q->Setorigiscore(Item.Geteachorigiscore());
    q->SetQuestionContent(Question.Getcontent());
    q->SetStandard(Part2Standard(Question));
    // The result is decoded, then matched to the order id of one of the question's answers.
    // Standard and Current must both be set before the next line, which reads them back to give
    // the points.
    q->SetCurrent(GetAnswerOrderID(DecodePart2Score(take.Result), Question));
    q->SettrueScore(Part2Points(q->GetStandard(), q->GetCurrent(), Item.Geteachorigiscore()));
    q->Setvoice(take.Voice);
    if (take.Pending()) {
        q->SetRecordVoiceFile(take.Mp3File);
        q->SetEngineJudgeContent(call.Reference);
        // Part 2 keeps the answers as their JSON text, while parts 3, 4 and 5 keep the plain
        // answer string.
        q->SetAnswerString(Question.GetanswerJsonString());
    }
    // Set anew by each question, so the last one answered decides for the whole item.
    Record.SetisReadSentence(Question.GeteduAnswers().Count() == 1);
    // Points go to the item and to the part total question by question. Two questions worth 1.5
    // each leave 3 in both, and FinishPart2 must not add them again.
    Record.SettrueScore(Record.GettrueScore() + q->GettrueScore());
    Score().SetPart2TrueTotalScore(Score().GetPart2TrueTotalScore() + q->GettrueScore());
}

void TExamJudging::FinishPart2(const TeduExamPart1s& Container, const TeduExamPart2& Item,
                               std::unique_ptr<TeduExamScore_Part2> Record)
{
    // A null record is accepted and ignored, so the caller may pass on whatever it holds.
    if (!Record || !Continues())
        return;
    Record->Settitle(Container.Gettitle());
    Record->Setsubtitle(Item.Gettitle());
    Record->SetRunSequence(Item.GetRunSequence());
    Score().GetExamScore_Part2s().Add(std::move(Record));
}

// ---- part 3 -----------------------------------------------------------------------------------

std::unique_ptr<TeduExamScore_Part3> TExamJudging::BeginPart3(const TeduExamPart1s& Container,
                                                              const TeduExamPart3& Item) const
{
    // Unlike BeginPart2 this sets the titles at once, which leaves just the run sequence for
    // FinishPart3.
    auto record = std::make_unique<TeduExamScore_Part3>();
    record->SetHumanTypeMachineScore(Item.GetHumanTypeMachineScore());
    record->Seteachorigiscore(Item.Geteachorigiscore());
    record->Setguid(Item.Getguid());
    record->Setorigiscore(Item.Getorigiscore());
    record->SetpartType(Item.GetpartType());
    record->Settitle(Container.Gettitle());
    record->Setsubtitle(Item.Gettitle());
    return record;
}

void TExamJudging::AnswerPart3Question(TeduExamScore_Part3& Record, TeduExamPart3& Item, TeduQuestion& Question)
{
    const TAnswerCall call = Part3Call(Item, Question);
    const QString base = ItemBase(Item.Getguid(), Item.GetRunSequence()) + QStringLiteral("_%1").arg(Question.Getoid());
    const TAnswerTake take = RecordAnswer(call, base, Item.GetfinishTimes(), TExamSteps::RecordingNotice);
    // A question whose recording step did not run keeps its place, unanswered.
    if (!Continues())
        return;
    TeduExamScore_Question* q = Record.GetExamScore_Questions().Add();
    q->SeteduQuestion(&Question);
    q->Setoid(Question.Getoid());
    q->SetorderId(Question.GetorderId());
    q->Setorigiscore(Item.Geteachorigiscore());
    q->SetQuestionContent(Question.Getcontent());
    q->SetStandard(Part3Standard(Question));
    // Without machine scoring the question gets 0 points; its voice file is still kept.
    q->SettrueScore(call.Machine ? OpenAnswerPoints(take.Result, Item.Geteachorigiscore()) : 0);
    q->Setvoice(take.Voice);
    if (take.Pending()) {
        q->SetRecordVoiceFile(take.Mp3File);
        q->SetEngineJudgeContent(call.Reference);
        q->SetAnswerString(Question.GetAnswerStr());
        // Taken from the question and not from the call, whose Keywords are filled in bridge mode
        // alone.
        q->SetKeywordString(Part3BridgeKeywords(Question));
    }
    // As in part 2, the points are counted here and FinishPart3 only files the record.
    Record.SettrueScore(Record.GettrueScore() + q->GettrueScore());
    Score().SetPart3TrueTotalScore(Score().GetPart3TrueTotalScore() + q->GettrueScore());
}

void TExamJudging::FinishPart3(const TeduExamPart3& Item, std::unique_ptr<TeduExamScore_Part3> Record)
{
    if (!Record || !Continues())
        return;
    Record->SetRunSequence(Item.GetRunSequence());
    Score().GetExamScore_Part3s().Add(std::move(Record));
}

// ---- part 4 -----------------------------------------------------------------------------------

void TExamJudging::AnswerPart4(const TeduExamPart1s& Container, TeduExamPart4& Item)
{
    const TAnswerCall call = Part4Call(Item);
    // A part 4 item is a single answer, so its base is used without a question suffix.
    const TAnswerTake take = RecordAnswer(call, ItemBase(Item.Getguid(), Item.GetRunSequence()), Item.GetfinishTimes(),
                                          TExamSteps::RecordingNotice);
    if (!take.Recorded || !Continues())
        return;
    auto record = std::make_unique<TeduExamScore_Part4>();
    record->SeteduExamPart4(&Item);
    record->Setguid(Item.Getguid());
    record->Setorigiscore(Item.Getorigiscore());
    record->Setstandard(Item.Getstandard());
    record->SetpartType(4);
    record->Settitle(Container.Gettitle());
    record->Setsubtitle(Item.Gettitle());
    record->SetRunSequence(Item.GetRunSequence());
    // The full mark is the item's own score, where part 3 uses the score of one question.
    record->SettrueScore(call.Machine ? OpenAnswerPoints(take.Result, Item.Getorigiscore()) : 0);
    record->Setvoice(take.Voice);
    if (take.Pending()) {
        record->SetRecordVoiceFile(take.Mp3File);
        record->SetEngineJudgeContent(call.Reference);
        record->SetanswerString(Item.GetAnswerStr());
    }
    Score().SetPart4TrueTotalScore(Score().GetPart4TrueTotalScore() + record->GettrueScore());
    Score().GetExamScore_Part4s().Add(std::move(record));
}

// ---- part 5 -----------------------------------------------------------------------------------

std::unique_ptr<TeduExamScore_Part5> TExamJudging::JudgePart5Typed(TeduExamPart5& Item, const QStringList& Typed) const
{
    // The null must be checked before AnswerPart5Retelling, which takes the record by reference.
    // FinishPart5 accepts it as it is.
    if (!Continues())
        return nullptr;
    auto record = std::make_unique<TeduExamScore_Part5>();
    JudgeTypedAnswers(Item, Typed, *record);
    return record;
}

void TExamJudging::AnswerPart5Retelling(TeduExamScore_Part5& Record, TeduExamPart5& Item)
{
    const TAnswerCall call = Part5Call(Item);
    // The length is the item's repost time, not its finish time. When that is 0, RecordAnswer
    // returns at once and the record gets an empty voice.
    const TAnswerTake take = RecordAnswer(call, ItemBase(Item.Getguid(), Item.GetRunSequence()), Item.GetrepostTimes(),
                                          TExamSteps::RetellNotice);
    // A retelling that was recorded although it has no full mark is logged, and the next statement
    // gives it 0 points.
    if (!(Item.Getrepostscore() > 0) && take.Recorded)
        procSaveLog(QStringLiteral("error:Part5SecondTruescore=0"));
    // Nothing here asks whether the run goes on; FinishPart5 makes that check before the record is
    // filed.
    Record.SetSecondTotalTruescore(Item.Getrepostscore() > 0 ? OpenAnswerPoints(take.Result, Item.Getrepostscore()) : 0);
    Record.Setvoice(take.Voice);
    if (take.Pending()) {
        Record.SetRecordVoiceFile(take.Mp3File);
        Record.SetEngineJudgeContent(call.Reference);
        Record.SetanswerString(Item.GetAnswerStr());
    }
}

void TExamJudging::FinishPart5(const TeduExamPart1s& Container, const TeduExamPart5& Item,
                               std::unique_ptr<TeduExamScore_Part5> Record)
{
    if (!Record || !Continues())
        return;
    Record->Settitle(Container.Gettitle());
    Record->Setsubtitle(Item.Gettitle());
    Record->Setstandard(Item.Getstandard());
    Record->SetSecondTotalorigiscore(Item.Getrepostscore());
    Record->Setorigiscore(Item.Getorigiscore());
    // The typed and the retold scores make up the item's score: 4 and 2.5 give 6.5. The retelling
    // must therefore be judged before this method is called.
    Record->SettrueScore(Record->GetFirstTotalTruescore() + Record->GetSecondTotalTruescore());
    Record->SetRunSequence(Item.GetRunSequence());
    TeduExamScore& score = Score();
    // Both totals grow here and not in the answering steps, so a part 5 record that is dropped
    // above leaves them unchanged.
    score.SetPart5TrueTotalScore_First(score.GetPart5TrueTotalScore_First() + Record->GetFirstTotalTruescore());
    score.SetPart5TrueTotalScore_Second(score.GetPart5TrueTotalScore_Second() + Record->GetSecondTotalTruescore());
    score.GetExamScore_Part5s().Add(std::move(Record));
}

void TExamJudging::AddPart6Result(const TeduExamPart1s& Container, const TeduExamPart5& Item,
                                  std::unique_ptr<TeduExamScore_Part5> Record)
{
    // Part 6 reuses the part 5 types. There is no Continues() check, so a finished record is filed
    // even when the run has stopped, and its true score must already be set by the caller.
    if (!Record)
        return;
    Record->SetRunSequence(Item.GetRunSequence());
    Record->Settitle(Container.Gettitle());
    Record->Setsubtitle(Item.Gettitle());
    // The record keeps the guid of its container besides its own, which ties it to the group it
    // came from.
    Record->SetParentGuid(Container.Getguid());
    Record->Setguid(Item.Getguid());
    Score().SetPart6TrueTotalScore(Score().GetPart6TrueTotalScore() + Record->GettrueScore());
    Score().GetExamScore_Part6s().Add(std::move(Record));
}

int TExamJudging::GetCountAgainJudge() const
{
    // Looks at FState directly because Score() would create an empty record just to count it. The
    // leading :: picks the free function; without it the name would find this method.
    return FState.ExamScore ? ::GetCountAgainJudge(*FState.ExamScore) : 0;
}
