/*
 * Runs a unit's words as a spoken exercise: each word is shown, played, recorded, graded and sent,
 * and the run moves on only after a passing score. StartWordStudy settles where to begin, Loop
 * takes one word per turn through Attempt, Submit and AfterAttempt, and Finish stores or drops the
 * resume record and picks the closing page. The button handlers do none of this work; they set the
 * flags and the word index that Loop reads between its waits, so they depend on those waits
 * letting events in. FWordIndex counts from 1 while the unit's word array counts from 0. FbPause
 * holds the run, FbEnd ends it with a closing page, and FState.bStop ends it without one.
 */
#include "StudyWordRun.h"

#include "AppPath.h"
#include "AudioEngine.h"
#include "CommonConst.h"
#include "CommonFunction.h"
#include "JsonText.h"
#include "ServerRequest.h"
#include "StudyAssignments.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyResendFiles.h"
#include "StudyResults.h"
#include "StudyResumeStore.h"
#include "StudyRun.h"
#include "StudyState.h"
#include "StudyWordTree.h"
#include "SevenZip.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using StudyWordCode::SubmitWordScore;
using StudyWordCode::WordScoreTaken;

QString S(const char* Text)
{
    return QString::fromUtf8(Text);
}

// Text that is empty, broken or not an object gives an empty object, so callers test isEmpty()
// instead of handling a parse error.
QJsonObject ParseObject(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

QString CompactText(const QJsonObject& Json)
{
    return QString::fromUtf8(QJsonDocument(Json).toJson(QJsonDocument::Compact));
}

// Goes through QVariant so that an id stored as a number or as a numeric string both work; a
// missing id gives 0.
qint64 WordId(const QJsonObject& Word)
{
    return Word.value(QStringLiteral("wordsId")).toVariant().toLongLong();
}

// Succeeds only when every byte was written, so a short write on a full disk counts as a failure.
// The target folder is created first, and an existing file is overwritten.
bool SaveBuffer(QBuffer* Data, const QString& File)
{
    if (!Data)
        return false;
    QDir().mkpath(QFileInfo(File).absolutePath());
    QFile out(File);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(Data->data()) == Data->data().size();
}

} // namespace

QJsonObject WordScoreRequest(qint64 Uid, qint64 WordsId, double Score, const QString& Result)
{
    return QJsonObject{{ServerKey::ApiCode, SubmitWordScore},
                       {ServerKey::Uid, Uid},
                       {QStringLiteral("wordAchiveId"), 0},
                       {QStringLiteral("pointCaseType"), 1},
                       {QStringLiteral("wordsId"), WordsId},
                       {QStringLiteral("score"), Score},
                       {QStringLiteral("accuracy"), 0},
                       {QStringLiteral("fluent"), 0},
                       {QStringLiteral("integrity"), 0},
                       {QStringLiteral("content"), Result}};
}

// Writes the fields in a chosen order, which a QJsonObject can't do because it sorts its keys. The
// api code, accuracy, fluent and integrity come from constants here, so changing them in Request
// doesn't change this text. The uid is read back under the literal "uid" and relies on
// ServerKey::Uid being that same text.
QString WordScoreRequestText(const QJsonObject& Request)
{
    auto integer = [&](const char* Key) { return Request.value(QLatin1String(Key)).toVariant().toLongLong(); };
    return TJsonText()
        .AddInt(ServerKey::ApiCode, SubmitWordScore)
        .AddInt(ServerKey::Uid, integer("uid"))
        .AddInt(QStringLiteral("wordAchiveId"), integer("wordAchiveId"))
        .AddInt(QStringLiteral("pointCaseType"), integer("pointCaseType"))
        .AddInt(QStringLiteral("wordsId"), integer("wordsId"))
        .AddDouble(QStringLiteral("score"), Request.value(QStringLiteral("score")).toDouble())
        .AddInt(QStringLiteral("accuracy"), 0)
        .AddInt(QStringLiteral("fluent"), 0)
        .AddInt(QStringLiteral("integrity"), 0)
        .AddString(QStringLiteral("content"), Request.value(QStringLiteral("content")).toString())
        .Text();
}

// Builds one result entry for each of the Count words, whatever the length of Results, so an
// entry's position is its word's position. WordIndex is the number of words already behind the
// learner, not the word in hand: a run left on word 4 stores 3, and StartWordStudy adds 1 to come
// back to 4.
QJsonObject WordResumeRecord(qint64 Uid, qint64 BookId, qint64 UnitId, int Count, qint64 WordId, int WordIndex,
                             const QStringList& Results)
{
    QJsonArray results;
    for (int i = 0; i < Count; ++i) {
        const QString text = i < Results.size() ? Results[i] : QString();
        QJsonObject entry = ParseObject(text);
        // A word without a usable result still takes its place in the array, as an object with an
        // empty "result"; leaving it out would shift the results of all later words.
        if (text.trimmed().isEmpty() || entry.isEmpty())
            entry = QJsonObject{{QStringLiteral("result"), QString()}};
        results.append(entry);
    }
    return QJsonObject{{QStringLiteral("uid"), Uid},
                       {QStringLiteral("bookId"), BookId},
                       {QStringLiteral("unitId"), UnitId},
                       {QStringLiteral("wordTotalCount"), Count},
                       {QStringLiteral("wordId"), WordId},
                       {QStringLiteral("wordIndex"), WordIndex},
                       {QStringLiteral("wordResult"), results}};
}

QString WordResumeQuestion()
{
    return S("上一次单词未读完，是否从上一次未读完处继续？") + QStringLiteral("\r\n") + S("如果选否，将从第一个单词开始");
}

TStudyWordRun::TStudyWordRun(TStudyState& State, TStudyPorts& Ports, TStudyResumeStore& Store)
    : FState(State), FPorts(Ports), FStore(Store)
{
}

// Forgets the word in hand and puts the index at 0, which is no word; StartWordStudy sets it to 1
// or to the resumed word before Loop uses it.
void TStudyWordRun::SetUnit(const QJsonObject& Unit, qint64 BookId, qint64 UnitId)
{
    FJson_Unit = Unit;
    FBookId = BookId;
    FUnitId = UnitId;
    FJson_Word = QJsonObject();
    FWordIndex = 0;
}

// The count comes from the unit's "Count" field and not from the length of its word array. The two
// may differ, which is why Loop also checks for an empty word.
int TStudyWordRun::Count() const
{
    return FJson_Unit.value(QStringLiteral("Count")).toInt();
}

// The key holds the same uid, bookId and unitId that WordResumeRecord writes, which ties a stored
// record to one user and one unit.
QString TStudyWordRun::ResumeKey() const
{
    return CompactText(QJsonObject{
        {QStringLiteral("uid"), FPorts.Uid()}, {QStringLiteral("bookId"), FBookId}, {QStringLiteral("unitId"), FUnitId}});
}

QString TStudyWordRun::WordAudioFile() const
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/word.mp3"));
}

QString TStudyWordRun::ExampleAudioFile() const
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/example1.mp3"));
}

void TStudyWordRun::SetPackageFile(const QString& File, const QString& Password)
{
    FPackageFile = File;
    FPackagePassword = Password;
}

void TStudyWordRun::PrefetchMedia(const QJsonObject& Word) const
{
    // A word package is large: each entry read alone would cost a 7zz run of its own, so
    // the word's picture and both recordings come out together (the reads that follow
    // find them in the archive cache).
    if (FPackageFile.isEmpty() || Word.isEmpty())
        return;
    // Both recordings are named every time, the picture only when the word has one.
    QStringList names{WordAudioEntry(FJson_Unit, Word), WordExampleEntry(FJson_Unit, Word)};
    if (!Word.value(QStringLiteral("picture")).toString().isEmpty())
        names << WordPictureEntry(FJson_Unit, Word);
    QString error;
    if (!SevenZip::Prefetch(FPackageFile, FPackagePassword, names, SevenZip::TNameMatch::IgnoreCase, &error))
        procSaveLog(QStringLiteral("error:word media ") + error);
}

// Gives a buffer open for reading, or null when the entry can't be read from the package file.
// Without a package file it uses FState.WordPackage unchecked, so callers must make sure that one
// exists, as ExtractWordAudio and WordPicture do.
std::unique_ptr<QBuffer> TStudyWordRun::ReadMedia(const QString& Entry) const
{
    // Through the same archive cache the media were fetched into (the skin and other
    // readers of base keep a cache of their own).
    if (FPackageFile.isEmpty())
        return FState.WordPackage->ExtractFileToStream(Entry);
    QByteArray data;
    if (SevenZip::ReadEntry(FPackageFile, FPackagePassword, Entry, SevenZip::TNameMatch::IgnoreCase, &data) !=
        SevenZip::TStatus::Ok)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// Puts the word's recording, and on request its example, at the fixed paths that Loop and the
// replay buttons play from. True means that the word's entry was read: a failed save is only
// logged, and a missing example is passed over.
bool TStudyWordRun::ExtractWordAudio(const QJsonObject& Word, bool Example) const
{
    // The old files go first. The paths are the same for every word, so after a failed extraction
    // the previous word would otherwise be heard under the new one.
    QFile::remove(WordAudioFile());
    if (Example)
        QFile::remove(ExampleAudioFile());
    if (!FState.WordPackage || Word.isEmpty())
        return false;
    PrefetchMedia(Word);
    const QString entry = WordAudioEntry(FJson_Unit, Word);
    try {
        const std::unique_ptr<QBuffer> audio = ReadMedia(entry);
        if (!audio)
            return false;
        if (!SaveBuffer(audio.get(), WordAudioFile()))
            procSaveLog(QStringLiteral("error:wordvoice") + entry);
        if (Example) {
            const std::unique_ptr<QBuffer> example = ReadMedia(WordExampleEntry(FJson_Unit, Word));
            if (example)
                SaveBuffer(example.get(), ExampleAudioFile());
        }
        return true;
    } catch (...) {
        procSaveLog(QStringLiteral("error:wordvoice") + entry);
    }
    return false;
}

// An empty array stands for no package, no picture or a failed read. Loop calls this before
// ExtractWordAudio, so for a word with a picture the prefetch here already asks for the recordings
// too.
QByteArray TStudyWordRun::WordPicture(const QJsonObject& Word) const
{
    if (!FState.WordPackage || Word.value(QStringLiteral("picture")).toString().isEmpty())
        return {};
    PrefetchMedia(Word);
    try {
        const std::unique_ptr<QBuffer> picture = ReadMedia(WordPictureEntry(FJson_Unit, Word));
        return picture ? picture->data() : QByteArray();
    } catch (...) {
        procSaveLog(QStringLiteral("error:wordpicture") + WordPictureEntry(FJson_Unit, Word));
    }
    return {};
}

// Checked between the steps of a turn, because a button may have been pressed during each sound or
// wait.
bool TStudyWordRun::Interrupted() const
{
    return FState.bStop || FbPause || FbEnd;
}

void TStudyWordRun::Message(const QString& Text) const
{
    FPorts.ShowMessage(Text);
}

// Recording selects which fault is asked for, that of the recorder or that of the player. Without
// a sound engine there is no fault, and the run goes on silently.
bool TStudyWordRun::PausedBySoundFault(bool Recording)
{
    ISoundEngine* sound = FPorts.Sound.get();
    if (!sound || !(Recording ? sound->GetRecordFault() : sound->GetPlayFault()))
        return false;
    // The engine has said what failed. The run waits paused, as after "暂停": going on
    // tries the word again, and every other button and the way out work as ever.
    FbPause = true;
    if (FView)
        FView->ShowPaused(true);
    return true;
}

// ---- the run --------------------------------------------------------------------------------

void TStudyWordRun::WordStudyStartMouseUp()
{
    // A second press while a run is on would nest a second run inside the first's wait.
    if (FRunning || FState.WorkState != wsIdle)
        return;
    FState.bStop = false;
    FState.StudyModule = smStudyWord;
    if (FPorts.Sound)
        FPorts.Sound->StopSound();
    if (FView)
        FView->ShowStartLooks(!FView->AutoPlayExample());
    // The record must be read before the run starts, since StartWordStudy decides about resuming
    // from this text alone.
    FState.WordJsonContent = FStore.SelectWordResult(ResumeKey());
    StartWordStudy();
}

// Sets the run's state back, decides the first word, then calls Loop and Finish inside
// RunStudyWork. FRunning stays set for that whole time and blocks a second start.
void TStudyWordRun::StartWordStudy()
{
    if (FRunning)
        return;
    FRunning = true;
    FToldNotSaved = false;
    FHeardAttempts = 0;
    RunStudyWork(FState, QStringLiteral("StartWordStudy"), wsBusy, [this] {
        const int count = Count();
        FbPause = false;
        if (FView)
            FView->ShowPaused(false);
        FWordIndex = 1;
        QJsonObject resume = ParseObject(FState.WordJsonContent);
        FState.CurNoFinishWordList = GetNoFinishWordList(
            FState.NoFinishWordList ? &*FState.NoFinishWordList : nullptr, FState.curAssignmentid);

        // The stored record is dropped when there is none, when only unread words are studied,
        // when it lies beyond the unit's present count, or when the learner declines. Dropping it
        // also drops its earlier results, and the run starts at word 1.
        if (FState.WordJsonContent.isEmpty()) {
            resume = QJsonObject();
        } else if (FView && FView->OnlyStudyUnreadVisible() && FView->OnlyStudyUnread()) {
            resume = QJsonObject();
        } else if (count < resume.value(QStringLiteral("wordIndex")).toInt()) {
            resume = QJsonObject();
        } else if (FPorts.Msg && FPorts.Msg->MessageDialog(WordResumeQuestion(), TMsgDlgButtons(mbYes) | mbNo) == mrYes) {
            // The stored index is the count of words left behind, so 3 resumes at word 4. With 10
            // words a stored 10 would give 11 and is held at 10; a negative value is raised to 1.
            FWordIndex = resume.value(QStringLiteral("wordIndex")).toInt() + 1;
            if (FWordIndex > count)
                FWordIndex = count;
            if (FWordIndex < 1)
                FWordIndex = 1;
        } else {
            resume = QJsonObject();
        }

        if (FView)
            FView->ShowRunPart();
        FbEnd = false;
        // The first word counts as following a pass, so its model reading is played in full.
        FisPass = true;

        QStringList results;
        for (int i = 0; i < count; ++i)
            results << QString();
        // Results from the resumed run are carried over, so that the new record and the result
        // page cover the earlier words too. Entries beyond the present count are ignored.
        const QJsonArray stored = resume.value(QStringLiteral("wordResult")).toArray();
        for (int i = 0; i < stored.size() && i < count; ++i) {
            const QJsonValue v = stored.at(i);
            results[i] = v.isObject() ? CompactText(v.toObject()) : QString();
        }
        Loop(results);
        Finish(results);
    });
    FWorkState = wsIdle;
    FRunning = false;
}

// Each turn deals with the word at FWordIndex; AfterAttempt or a button changes the index, and the
// next turn picks it up. In unread-only mode finished words are skipped, and the list is gone
// round at most once more, which restart records.
void TStudyWordRun::Loop(QStringList& Results)
{
    const int count = Count();
    const qint64 assignment = FState.curAssignmentid;
    // Counted once for the run. Counted anew each turn, it would fall to 0 with the last
    // unfinished word, and the skipping below would stop just when all remaining words are
    // finished.
    const int unfinished = GetUnFinishWordCount(FState.NoFinishWordList, assignment);
    int restart = 0;
    bool pausedAtEnd = false;
    TStudyWaiter& waiter = *FPorts.Waiter;

    for (;;) {
        // Let the buttons and the replies in; a paused run sleeps a little between its looks.
        waiter.WaitTime(0, &FState.bStop);
        if (FState.bStop)
            return;
        // An ended run is let through even while paused. It makes one more turn without sound or
        // recording, because Interrupted() is true, and leaves at the bottom of the loop.
        if (FbPause && !FbEnd) {
            waiter.WaitTime(WordPauseStepMs, &FState.bStop);
            continue;
        }

        double score = 0;
        QString result;
        // Turns the 1-based index into an array position and holds an index past the end on the
        // last word: with 5 words, 3 gives 2 and 6 gives 4.
        const int index = FWordIndex > count ? count - 1 : FWordIndex - 1;
        FJson_Word = reachToWord(FJson_Unit, index);
        if (FJson_Word.isEmpty()) {
            // The tree holds fewer words than its count: nothing further to study.
            procSaveLog(QStringLiteral("error:Word=nil"));
            return;
        }

        if (assignment > 0 && unfinished > 0) {
            const bool finished = isWordFinish(FState.NoFinishWordList ? &*FState.NoFinishWordList : nullptr,
                                               WordId(FJson_Word), assignment);
            if (!finished) {
                if (FView)
                    FView->ShowNoFinish(true);
            } else {
                if (FView)
                    FView->ShowNoFinish(false);
                // A finished word is skipped only if the last turn didn't end in a pause, so a
                // learner who paused on a word, or moved to one from there, gets it even when it
                // is finished.
                if (FView && FView->OnlyStudyUnread() && !pausedAtEnd) {
                    // Stepping on needs a pass. A finished word that was just read badly falls
                    // through and is practised again.
                    if (FWordIndex <= count && FisPass) {
                        ++FWordIndex;
                        if (FWordIndex <= count)
                            continue;
                    }
                    // With 5 words, skipping the fifth makes the index 6: the first time the run
                    // goes back to word 1 with the unfinished marks set anew, the second time it
                    // ends.
                    if (FWordIndex > count && restart == 0) {
                        FWordIndex = 1;
                        restart = 1;
                        SignUnFinishedWord(&FJson_Unit, FState.NoFinishWordList ? &*FState.NoFinishWordList : nullptr,
                                           assignment, true);
                        continue;
                    }
                    if (FWordIndex > count)
                        return;
                }
            }
        } else if (FView) {
            FView->ShowNoFinish(false);
        }

        // The word on the page.
        if (FView) {
            // A word with an order number among the unfinished ones is shown under that number;
            // otherwise its place in the unit is shown.
            const int order = FJson_Word.value(QStringLiteral("UnFinishedOrderId")).toInt();
            FView->SetShownIndex(order > 0 ? order : FWordIndex);
            FView->ShowWord(FJson_Word);
            FView->ShowPicture(WordPicture(FJson_Word));
        }
        ExtractWordAudio(FJson_Word, true);

        if (!Interrupted()) {
            // The model reading: a fresh word in full (word, example, word), a word
            // practised again once.
            FWorkState = wsPlaying;
            if (FView)
                FView->PlayFigure(QStringLiteral("cartoon"), false);
            if (FPorts.Sound) {
                FPorts.Sound->PlaySound(WordAudioFile(), 1, 0);
                if (FisPass && !PausedBySoundFault(false)) {
                    if (!Interrupted() && FView && FView->AutoPlayExample())
                        FPorts.Sound->PlaySound(ExampleAudioFile(), 1, 0);
                    if (!Interrupted() && !PausedBySoundFault(false))
                        FPorts.Sound->PlaySound(WordAudioFile(), 1, 0);
                }
                PausedBySoundFault(false);
            }
            FWorkState = wsIdle;
            if (FView)
                FView->PlayFigure(QStringLiteral("cartoonidle"), false);
            if (!Interrupted())
                Attempt(&score, &result);
        }

        // Taken at the end of the turn, since going on or moving to another word clears FbPause
        // before the next turn could see it.
        pausedAtEnd = FbPause;
        if (AfterAttempt(score, result, Results, restart) == TAfter::End)
            return;
        if (FState.bStop || FbEnd)
            return;
    }
}

// Records and grades the word in hand. Score and Result are filled only after a recording without
// stop or fault; on an early return they keep the 0 and the empty text that Loop gave them.
void TStudyWordRun::Attempt(double* Score, QString* Result)
{
    const QString wav = TAppPath::ProgramPath(QStringLiteral("tmp/temp.wav"));
    // The last attempt's files are removed first, so an attempt that records nothing can't leave
    // an older recording to be graded.
    QFile::remove(wav);
    QFile::remove(TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3")));
    QDir().mkpath(QFileInfo(wav).absolutePath());
    FWorkState = wsRecording;
    if (FPorts.Sound)
        FPorts.Sound->StartRecord(wav);
    if (PausedBySoundFault(true)) {
        // Nothing is recorded, so nothing is scored.
        FWorkState = wsIdle;
        return;
    }
    FPorts.Waiter->WaitTime(WordRecordLeadMs, &FState.bStop);
    if (FView) {
        FView->ShowRecording(true);
        FView->PlayFigure(QStringLiteral("manRecorder"), true);
    }
    const QString content = FJson_Word.value(QStringLiteral("content")).toString().trimmed();
    QString result;
    if (!FPorts.Grade) {
        procSaveLog(QStringLiteral("error:StartWordStudy: no grade engine"));
    } else {
        // The two engine calls take the text and the file in opposite order, and only
        // Excute_Second is given the stop flag.
        if (EngineType == 2)
            FPorts.Grade->Excute_Second(stWord, content, wav, WordRecordSeconds, &FState.bStop);
        else
            FPorts.Grade->Excute(stWord, wav, content, WordRecordSeconds);
        result = FPorts.Grade->GetScore();
    }
    // The recorder may still be running when grading returns or when there was no engine; it is
    // stopped here before the fault check and before the score sound.
    if (FPorts.Sound && FPorts.Sound->GetisRecording())
        FPorts.Sound->StopRecord();
    if (FView) {
        FView->ShowRecording(false);
        FView->PlayFigure(QStringLiteral("manRecorderidle"), true);
    }
    FWorkState = wsIdle;
    // A device that stopped in the middle: the engine's result is of no recording.
    if (FState.bStop || PausedBySoundFault(true))
        return;

    // Counts recordings that came through without a fault, whatever their score. Finish uses it to
    // tell a run of poor readings from one in which nothing was recorded.
    ++FHeardAttempts;
    if (FView)
        FView->DisplayPhonemeScore(result);
    const double score = PrecisionChange(GetSingleWordScore(result));
    FState.curpointCaseType = 1;
    *Score = score;
    *Result = result;
    if (FState.bStop)
        return;
    if (FWordIndex <= Count() && FPorts.Sound)
        FPorts.Sound->PlaySound(score, 0, true);
    // Only a score above the threshold is sent; one equal to it is not, matching the test in
    // AfterAttempt.
    if (score > WordSendThreshold)
        Submit(score, result);
}

// Saves the score to a file before sending it and removes the file only once the server accepts
// it. A refusal, a missing reply or a stop therefore leaves the file in Fail/Study.
void TStudyWordRun::Submit(double Score, const QString& Result)
{
    const qint64 wordId = WordId(FJson_Word);
    const QJsonObject request = WordScoreRequest(FPorts.Uid(), wordId, Score, Result);
    const QString folder = TAppPath::ProgramPath(QStringLiteral("Fail/Study/"));
    QDir().mkpath(folder);
    const QString file = NewSingleWordFileName(folder, FPorts.Waiter->Clock().Now());
    const bool saved = SaveSingleWordResultFile(request, file);
    if (!saved && !FToldNotSaved) {
        // Once a run: the score still goes to the server, but nothing is kept for a re-send.
        FToldNotSaved = true;
        Message(S("单词成绩无法保存到本机（磁盘可能已满），成绩仍会上传。"));
    }

    // The wait is registered before the request goes out, so a quick reply finds someone waiting
    // for it.
    TReplyWait wait = FState.Awaited.Await(WordScoreTaken);
    wait.Send(FPorts.SendMsg, WordScoreRequestText(request));
    if (FState.bStop)
        return; // stopped while the score sound played: the file stays for the re-send
    int steps = 0;
    FPorts.Waiter->WaitSteps(WordReplySteps, WordReplyStepMs, wait.ArrivedFlag(), &FState.bStop,
                             [&steps](int Step) { steps = Step; });
    // An error code of 0 or below is acceptance, and so is a reply without the field, which reads
    // as 0.
    bool accepted = wait.Arrived() && wait.Reply().value(QStringLiteral("errorCode")).toInt() <= 0;
    if (wait.Arrived() && !accepted && !FState.bStop) {
        // A refusal: the wait runs its full length all the same.
        const int left = WordReplySteps - steps - 1;
        if (left > 0)
            FPorts.Waiter->WaitSteps(left, WordReplyStepMs, nullptr, &FState.bStop);
    }
    wait.End();
    if (!accepted)
        return;
    if (saved)
        QFile::remove(file);
    // Takes the word off the unfinished list, which is what isWordFinish asks on the next turn.
    // Until the server accepts it, a passed word still counts as unfinished.
    if (FState.NoFinishWordList)
        DeleteFinishWord(&*FState.NoFinishWordList, wordId, FState.curAssignmentid);
}

// Decides the next step from the score. At or below the send threshold nothing is stored and the
// word is repeated; below the pass score the result is stored but the word is still repeated; from
// the pass score up the run moves on. A stop counts as not passed, whatever the score.
TStudyWordRun::TAfter TStudyWordRun::AfterAttempt(double Score, const QString& Result, QStringList& Results,
                                                  int Restart)
{
    if (FState.bStop || Score <= WordSendThreshold) {
        FisPass = false;
        return TAfter::Next;
    }
    if (Results.size() >= FWordIndex && FWordIndex >= 1)
        Results[FWordIndex - 1] = Result;
    if (Score < WordPassScore) {
        FisPass = false;
        return TAfter::Next;
    }
    FisPass = true;
    // The index never moves past the last word here. In the unread-only case below it stays there,
    // and Loop's skipping takes the run round to the first word.
    if (FWordIndex < Count()) {
        ++FWordIndex;
        return TAfter::Next;
    }
    // The last word passed: with only the unread words, once more round to the first
    // still unfinished one.
    if (FView && FView->OnlyStudyUnread() && Restart == 0 && FState.curAssignmentid > 0 &&
        GetUnFinishWordCount(FState.NoFinishWordList, FState.curAssignmentid) > 0)
        return TAfter::Next;
    return TAfter::End;
}

void TStudyWordRun::Finish(const QStringList& Results)
{
    const int count = Count();
    const QJsonObject record = WordResumeRecord(FPorts.Uid(), FBookId, FUnitId, count, WordId(FJson_Word),
                                                FWordIndex - 1, Results);
    const QString text = CompactText(record);
    // A record is kept only for a run left part-way. With 10 words, leaving on word 4 keeps it and
    // leaving on word 1 deletes it; on word 10 it is kept only if that word wasn't passed.
    const bool keep = FWordIndex != 1 && (FWordIndex < count || !FisPass);
    if (keep)
        FStore.ReplaceWordResult(text);
    else
        FStore.DeleteWordResult(text);
    // After a stop the record has been stored or deleted, but no page is opened.
    if (FState.bStop || !FView)
        return;
    // A run in which nothing was ever recorded (the microphone never worked), with no
    // result kept from before, has no result to show: its page would only say 0.
    const bool anyResult = std::any_of(Results.begin(), Results.end(), [](const QString& r) { return !r.isEmpty(); });
    if (anyResult || FHeardAttempts > 0)
        FView->ShowResult(text);
    else
        FView->ShowHome();
}

// ---- the controls ---------------------------------------------------------------------------

// A control that works only while the run is paused: false, with `Refusal` shown, when it
// is not. Any control stops the phoneme's mouth animation.
bool TStudyWordRun::RequirePause(const QString& Refusal) const
{
    if (FView)
        FView->StopPhonemeAnimation();
    if (!FbPause)
        Message(Refusal);
    return FbPause;
}

// Ends a running recording or sound, so that the run's current step doesn't hold up the button
// that was pressed.
void TStudyWordRun::StopAudio() const
{
    if (FPorts.Sound) {
        FPorts.Sound->StopRecord();
        FPorts.Sound->StopSound();
    }
}

// The word index was moved: the word in hand is passed over and the run goes on.
void TStudyWordRun::LeaveWord()
{
    StopAudio();
    FisPass = true;
    FbPause = false;
    if (FView)
        FView->ShowPaused(false);
}

// Plays one of the files that ExtractWordAudio left for the word on the page. The pause is
// required because the run plays from the same engine and would mix with it.
void TStudyWordRun::PlayWhilePaused(const QString& Refusal, const QString& File) const
{
    if (!RequirePause(Refusal) || !FPorts.Sound)
        return;
    FPorts.Sound->StopSound();
    FPorts.Sound->PlaySound(File, 0, 0);
}

void TStudyWordRun::WordPauseMouseUp()
{
    if (FView)
        FView->StopPhonemeAnimation();
    if (!FbPause) {
        // The flag is set before the audio is stopped, so when the interrupted sound returns
        // control to Loop, Interrupted() is already true and the turn's next step is not started.
        FbPause = true;
        if (FView)
            FView->ShowPaused(true);
        StopAudio();
    } else {
        FbPause = false;
        if (FView) {
            FView->ShowPaused(false);
            FView->HidePhonemeAnimation();
        }
    }
}

// Moves on by one word, or in unread-only mode to the next word marked unfinished. If there is
// none, the run ends.
void TStudyWordRun::WordNextMouseUp()
{
    if (!RequirePause(S("请先暂停,再点下一个单词")))
        return;
    const int shown = FView ? FView->ShownIndex() : 0;
    const int total = FView ? FView->ShownTotal() : 0;
    const int count = Count();
    if (shown >= total || FWordIndex >= count) {
        Message(S("已经是最后一个单词"));
        return;
    }
    bool noneFound = false;
    if (FView && FView->OnlyStudyUnread()) {
        noneFound = true;
        const QJsonArray words = FJson_Unit.value(QStringLiteral("wordes")).toArray();
        // FWordIndex, read as an array position, is already the word after the one in hand: from
        // word 3 the search starts at position 3, the fourth word, and a match at position 5 makes
        // the index 6.
        for (int i = FWordIndex; i < count && i < words.size(); ++i)
            if (words.at(i).toObject().value(QStringLiteral("isUnFinished")).toInt() == 1) {
                FWordIndex = i + 1;
                noneFound = false;
                break;
            }
    } else {
        ++FWordIndex;
    }
    LeaveWord();
    // Comes after LeaveWord, so the pause is lifted and Loop goes straight on to see FbEnd.
    if (noneFound)
        WordEndMouseUp();
}

// In unread-only mode this goes by the list taken at the start of the run, while the next button
// goes by the marks in the unit's tree. If no earlier word is on that list, the index stays and
// the word in hand is read again.
void TStudyWordRun::WordPreviousMouseUp()
{
    if (!RequirePause(S("请先暂停,再点上一个单词")))
        return;
    const int shown = FView ? FView->ShownIndex() : 0;
    if (shown <= 1 || FWordIndex <= 1) {
        Message(S("已经是第一个单词"));
        return;
    }
    if (FView && FView->OnlyStudyUnread()) {
        const QJsonArray words = FJson_Unit.value(QStringLiteral("wordes")).toArray();
        // From word 5 the search starts at position 3, the fourth word, and goes down; a match
        // there makes the index 4.
        for (int i = FWordIndex - 2; i >= 0; --i)
            if (i < words.size() && FState.CurNoFinishWordList.isContain(WordId(words.at(i).toObject()))) {
                FWordIndex = i + 1;
                break;
            }
    } else {
        --FWordIndex;
    }
    LeaveWord();
}

void TStudyWordRun::WordRepeatOnClick()
{
    PlayWhilePaused(S("请先暂停,再点重听"), WordAudioFile());
}

void TStudyWordRun::WordPlayExampleMouseUp()
{
    PlayWhilePaused(S("请先暂停,再播放例句"), ExampleAudioFile());
}

// Ends the run in an orderly way: Loop leaves at its next check, and Finish still stores the
// record and opens a page, unlike after a stop.
void TStudyWordRun::WordEndMouseUp()
{
    if (FView)
        FView->StopPhonemeAnimation();
    StopAudio();
    FbEnd = true;
}

// Passes the server's reply to the wait that Submit holds. A refusal is logged and passed on as
// well, since Submit itself decides whether the score was accepted.
void TStudyWordRun::WordScoreArrived(const TStudyMessage& Message)
{
    const int error = Message.Json.value(QStringLiteral("errorCode")).toInt();
    if (error > 0)
        procSaveLog(QStringLiteral("error:SubmitWordScore: ") + CompactText(Message.Json));
    FState.Awaited.Take(WordScoreTaken, Message.Json);
}
