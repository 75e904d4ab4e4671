#pragma once
// Word study of one unit of a word book, without its widgets: the run that takes the
// learner word after word (the model reading, the 3-second recording scored as a word,
// the score sent as request 75 with its .sws kept until the server took it, the pass at
// 60), the page's controls that steer it (pause, previous, next, end, replay, example)
// and the resume row it leaves in the resume store.
//
// The run is a loop over the waiter (StudyPorts.h), the engines and a few flags: the
// buttons change the flags and the word index while the run waits, and the run reads
// them on its next step. It goes through the run guard (StudyRun.h), so WorkState is
// wsBusy from its first step to its last and bStop ends every wait. The page is reached
// through IStudyWordView only, so the run and its controls work headless.
// Main thread only.

#include "StudyDispatcher.h"
#include "StudyTypes.h"

#include <QByteArray>
#include <QBuffer>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

struct TStudyPorts;
struct TStudyState;
class TStudyResumeStore;

// What the run and the controls ask of the word-study page.
class IStudyWordView
{
public:
    virtual ~IStudyWordView() = default;
    // The check boxes "自动导读例句" and "只学未读单词".
    virtual bool AutoPlayExample() const = 0;
    virtual bool OnlyStudyUnread() const = 0;
    virtual bool OnlyStudyUnreadVisible() const = 0;
    // The counter above the page: the number shown and the total.
    virtual int ShownIndex() const = 0;
    virtual int ShownTotal() const = 0;
    virtual void SetShownIndex(int Index) = 0;
    // The start: the share button hidden, the hint of a switched-off example reading, no
    // badge, an empty score box.
    virtual void ShowStartLooks(bool ExampleHint) = 0;
    // The run part instead of the home part, with the counter.
    virtual void ShowRunPart() = 0;
    // The pause button: "继    续" while paused, "暂    停" otherwise.
    virtual void ShowPaused(bool Paused) = 0;
    // The word, its phonetic, translation and example (the word selected in it).
    virtual void ShowWord(const QJsonObject& Word) = 0;
    // The word's picture; empty or unreadable data shows the default picture.
    virtual void ShowPicture(const QByteArray& Data) = 0;
    // The badge of a word the homework still lists.
    virtual void ShowNoFinish(bool Visible) = 0;
    // The recording indicator.
    virtual void ShowRecording(bool On) = 0;
    // The reading ("cartoon", "cartoonidle") or recording ("manRecorder",
    // "manRecorderidle") figure.
    virtual void PlayFigure(const QString& Name, bool Recording) = 0;
    // The score box of an evaluation result ("" empties it).
    virtual void DisplayPhonemeScore(const QString& Result) = 0;
    // The phoneme animation stops on its last frame; on resume it goes.
    virtual void StopPhonemeAnimation() = 0;
    virtual void HidePhonemeAnimation() = 0;
    // The run is over (not stopped): the result page of the resume record.
    virtual void ShowResult(const QString& Record) = 0;
    // The run is over without a word scored: back to the home part, no result page.
    virtual void ShowHome() = 0;
};

namespace StudyWordCode {
inline constexpr int SubmitWordScore = 75;
inline constexpr int WordScoreTaken = SubmitWordScore + 1;
} // namespace StudyWordCode

// The pass mark and the least score that is stored and sent.
inline constexpr double WordPassScore = 60;
inline constexpr double WordSendThreshold = 30;
// The reply to a word score is awaited in 80 steps of 100 ms.
inline constexpr int WordReplySteps = 80;
inline constexpr unsigned WordReplyStepMs = 100;
// The learner starts speaking this long after the recording started.
inline constexpr unsigned WordRecordLeadMs = 1100;
// The recording's length in seconds.
inline constexpr int WordRecordSeconds = 3;
// How long a paused run sleeps between its looks at the buttons.
inline constexpr unsigned WordPauseStepMs = 50;

// Request 75: {"apiCode","uid","wordAchiveId":0,"pointCaseType":1,"wordsId","score",
// "accuracy":0,"fluent":0,"integrity":0,"content": the evaluation result text}.
QJsonObject WordScoreRequest(qint64 Uid, qint64 WordsId, double Score, const QString& Result);
// Its text as it goes to the server.
QString WordScoreRequestText(const QJsonObject& Request);
// The resume record: {"uid","bookId","unitId","wordTotalCount","wordId","wordIndex",
// "wordResult"}: "wordResult" has Count elements, each a stored result as an object or
// {"result":""}.
QJsonObject WordResumeRecord(qint64 Uid, qint64 BookId, qint64 UnitId, int Count, qint64 WordId, int WordIndex,
                             const QStringList& Results);
// The question asked when a stored row can be resumed.
QString WordResumeQuestion();

class TStudyWordRun
{
public:
    TStudyWordRun(TStudyState& State, TStudyPorts& Ports, TStudyResumeStore& Store);

    void SetView(IStudyWordView* View) { FView = View; }
    IStudyWordView* View() const { return FView; }

    // The unit of the word tree the page was opened on, with the book's id.
    void SetUnit(const QJsonObject& Unit, qint64 BookId, qint64 UnitId);
    QJsonObject& Unit() { return FJson_Unit; }
    const QJsonObject& Unit() const { return FJson_Unit; }
    int Count() const;
    qint64 BookId() const { return FBookId; }
    qint64 UnitId() const { return FUnitId; }

    // The start button: reads the unit's resume row and runs (returns when the run is over).
    void WordStudyStartMouseUp();
    void StartWordStudy();
    bool Running() const { return FRunning; }

    // The controls of the run part.
    void WordPauseMouseUp();
    void WordNextMouseUp();
    void WordPreviousMouseUp();
    void WordRepeatOnClick();
    void WordPlayExampleMouseUp();
    void WordEndMouseUp();

    // Reply 76 (the dispatcher's row).
    void WordScoreArrived(const TStudyMessage& Message);

    // The word frame's state as the run keeps it.
    int WordIndex() const { return FWordIndex; }
    void SetWordIndex(int Index) { FWordIndex = Index; }
    bool Paused() const { return FbPause; }
    bool Ended() const { return FbEnd; }
    bool isPass() const { return FisPass; }
    const QJsonObject& Word() const { return FJson_Word; }
    void SetJson_Word(const QJsonObject& Word) { FJson_Word = Word; }
    TWorkState WorkState() const { return FWorkState; }

    // The identity of the unit's resume row ({"uid","bookId","unitId"}).
    QString ResumeKey() const;
    // The places of the word's and the example's audio.
    QString WordAudioFile() const;
    QString ExampleAudioFile() const;
    // Extracts the word's audio (and, when Example, its example's) from the open word
    // package into WordAudioFile (ExampleAudioFile); earlier files go first, so a word
    // without audio plays nothing. True when the word's audio was there.
    bool ExtractWordAudio(const QJsonObject& Word, bool Example) const;
    // The word's picture from the package; empty when it has none or it is missing.
    QByteArray WordPicture(const QJsonObject& Word) const;
    // The open word package's file and password, so a word's media are read together.
    void SetPackageFile(const QString& File, const QString& Password);

private:
    enum class TAfter { Next, End };
    void Loop(QStringList& Results);
    // One attempt of the current word; the score (0 when none) and the result text.
    void Attempt(double* Score, QString* Result);
    void Submit(double Score, const QString& Result);
    TAfter AfterAttempt(double Score, const QString& Result, QStringList& Results, int Restart);
    void Finish(const QStringList& Results);
    bool Interrupted() const;
    void Message(const QString& Text) const;
    // After a playback (Recording false) or a recording start or end: true, with the run
    // paused, when the sound device failed.
    bool PausedBySoundFault(bool Recording);
    bool RequirePause(const QString& Refusal) const;
    void StopAudio() const;
    void LeaveWord();
    void PlayWhilePaused(const QString& Refusal, const QString& File) const;
    void PrefetchMedia(const QJsonObject& Word) const;
    std::unique_ptr<QBuffer> ReadMedia(const QString& Entry) const;

    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyResumeStore& FStore;
    IStudyWordView* FView = nullptr;

    QJsonObject FJson_Unit;
    QJsonObject FJson_Word;
    qint64 FBookId = 0;
    qint64 FUnitId = 0;
    int FWordIndex = 0;
    bool FbPause = false;
    bool FbEnd = false;
    bool FisPass = true;
    TWorkState FWorkState = wsIdle;
    bool FRunning = false;
    bool FToldNotSaved = false;
    // Attempts of this run whose recording was made and scored.
    int FHeardAttempts = 0;
    QString FPackageFile;
    QString FPackagePassword;
};
