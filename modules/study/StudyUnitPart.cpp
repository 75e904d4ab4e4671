// Whole-text reading and repeat on their pages (StudyPartUnit.h), the score page after a
// scored attempt and the teacher's materials.
//
// Whole text: the passage shown as a word flow; "短文播放" plays the lesson sentence by
// sentence with the sentence highlighted (a material: its one recording); the microphone
// records the whole text into tmp/part/0.wav (the second press ends it, and so does the
// engine after the passage's time), the engine scores it as a passage, a lesson's
// recording is kept under backups/ until the attempt is over, and the result page opens
// and submits the attempt (point case 5). Repeat: the same without the text, point case 7.
// The submission itself is the core's (StudySubmission.h); the score page shows what it
// reports. The buttons only ask for their actions; the core's action timers start them
// once the frame is free (StudyActions.h).

#include "StudyUnit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "MyLabelUnit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "StudyAssignments.h"
#include "StudyDisplayUnit.h"
#include "StudyPartUnit.h"
#include "StudyProtocol.h"
#include "StudySentence.h"
#include "StudyWholeText.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <exception>
#include <stdexcept>

namespace {

constexpr quint32 Recording = 0xFF0080FFu;
constexpr quint32 Highlight = 0xFFFFA417u;
constexpr quint32 Black = 0xFF000000u;
constexpr quint32 MaterialIdle = 0xFF000008u;
const QString StartText = QStringLiteral("点击话筒 , 开始录音");
const QString StopText = QStringLiteral("点击话筒 , 停止录音");
const QString UnRecorded = QStringLiteral("png\\study\\UnRecorded.png");
const QString DefaultPicture = QStringLiteral("png\\study\\LessonPictureDefault.png");
// The material picture's download: 16 steps of 500 ms.
constexpr int PictureWaitSteps = 16;
// Together with the 16 steps this bounds the wait for a picture at 16 × 500 ms = 8 seconds.
// LoadMaterialContentPic looks for the file between steps, so a picture that arrives after 1.2 s
// is taken at the third look, about 1.5 s in.
constexpr unsigned PictureWaitStepMs = 500;

QString ProgramFile(const QString& Relative)
{
    return TAppPath::ProgramPath(Relative);
}

// A material has no lesson in the pack: its text and picture come from MaterialDetailContent and
// its recording from MaterialVoiceName. The methods below ask this before they look up a lesson.
bool Materials(const TStudyState& State)
{
    return State.curSelectBookType == QLatin1String("materials");
}

// The file name a server's address or key gives a file under Data/; empty when refused.
QString DataName(const QString& KeyOrUrl)
{
    return KeyFileName(KeyOrUrl);
}

} // namespace

// ---- the pages --------------------------------------------------------------------------------

TStudyPartFrame* TStudyFrame::StudyPartFrame() const
{
    return FStudyPartFrame.data();
}

TStudyRepeatFrame* TStudyFrame::StudyRepeatFrame() const
{
    return FStudyRepeatFrame.data();
}

TStudyDisplayFrame* TStudyFrame::StudyDisplayFrame() const
{
    return FStudyDisplayFrame.data();
}

// The part page wins when both pages exist; the result is null when neither does, so a caller has
// to test it.
TStudyReadingPage* TStudyFrame::ReadingPage() const
{
    if (FStudyPartFrame)
        return FStudyPartFrame.data();
    return FStudyRepeatFrame.data();
}

// The old page is deleted at once, so a plain pointer to it or to one of its children is stale
// after this call. The record and play methods therefore hold their page in a QPointer.
void TStudyFrame::MakePartPage()
{
    delete FStudyPartFrame.data();
    auto* page = new TStudyPartFrame(Rectangle_StudyCenterBackground);
    FStudyPartFrame = page;
    page->SetCustomHint(FCustomHint);
    page->SetSoundEngine(FSoundEngine);
    page->SetUIArchive(FUIArchive);
    page->show();
    // A new child widget is stacked above its siblings, so the animation area is raised again each
    // time a page is made; otherwise the page could cover it.
    Rectangle_AnimationBackground_Study->raise();
    connect(page->Rectangle_Read(), &QPushButton::clicked, this, &TStudyFrame::PartButton_ListenOnClick);
    connect(page->Rectangle_Replay(), &QPushButton::clicked, this, &TStudyFrame::PartButton_ReplayOnClick);
    FClicks->OnClick(page->Rectangle_Start(), [this] { PartButton_RecordOnClick(); });
    QLabel* speed = page->Label_SpeedPlay();
    // A QLabel has no clicked signal, so its clicks go through FClicks instead of connect.
    FClicks->OnClick(speed, [this, speed] { Label_SpeedPlayOnClick(speed); });
}

// The page must be made before DoUpdateLV_Part, which returns without doing anything when there is
// no part page to fill.
void TStudyFrame::BuildPartPage()
{
    State().StudyModule = smStudyPart;
    MakePartPage();
    DoUpdateLV_Part(State().curselectUnitButtonIndex, State().curSelectLessonButtonIndex);
    PlayModeIdleAni(StudyModeName::Part);
}

// Unlike BuildPartPage this fills in no text or picture. RepeatRecordMethod and RepeatPlayMethod
// look the lesson up from the selected unit and lesson indexes at the moment they run.
void TStudyFrame::BuildRepeatPage()
{
    State().StudyModule = smStudyRepeat;
    delete FStudyRepeatFrame.data();
    auto* page = new TStudyRepeatFrame(Rectangle_StudyCenterBackground);
    FStudyRepeatFrame = page;
    page->SetCustomHint(FCustomHint);
    page->SetSoundEngine(FSoundEngine);
    page->SetUIArchive(FUIArchive);
    page->show();
    Rectangle_AnimationBackground_Study->raise();
    connect(page->Rectangle_Read(), &QPushButton::clicked, this, &TStudyFrame::RepeatButton_ListenOnClick);
    connect(page->Rectangle_Replay(), &QPushButton::clicked, this, &TStudyFrame::RepeatButton_ReplayOnClick);
    FClicks->OnClick(page->Rectangle_Start(), [this] { RepeatButton_RecordOnClick(); });
    QLabel* speed = page->Label_SpeedPlay();
    FClicks->OnClick(speed, [this, speed] { Label_SpeedPlayOnClick(speed); });
    PlayModeIdleAni(StudyModeName::Repeat);
}

// Fills the existing part page and puts the attempt's state back to its start: PartStartIndex to 0
// and PartResultJson to empty. For a material the two indexes are not used, which is why
// SelfMaterialArrived can pass 0, 0.
void TStudyFrame::DoUpdateLV_Part(int UnitIndex, int LessonIndex)
{
    TStudyState& state = State();
    TStudyPartFrame* page = StudyPartFrame();
    if (!page)
        return;
    Text_WordContinueTitle->hide();
    state.PartStartIndex = 0;
    if (Materials(state)) {
        LoadMaterialContentPic();
    } else {
        const TeduPack_Book* book = state.PackBook.get();
        const TeduPack_Lesson* lesson = StudyLessonAt(book, UnitIndex, LessonIndex);
        if (lesson)
            page->CreatePartContent(*lesson, true);
        // Stays empty when there is no lesson or when GetLessonPicture throws. Empty bytes and
        // bytes that are no readable image both end in the default picture below, so a bad picture
        // never keeps the page from opening.
        QByteArray picture;
        try {
            if (lesson && book)
                picture = GetLessonPicture(lesson->bigIcon(), book->sFileFullDir());
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:DoUpdateLV_Part picture ") + QString::fromLocal8Bit(e.what()));
        }
        QPixmap pixmap;
        if (!picture.isEmpty() && pixmap.loadFromData(picture))
            page->Rectangle_PartPicture()->SetFillBitmap(pixmap);
        else
            LoadPicture_UI(page->Rectangle_PartPicture(), DefaultPicture, FUIArchive);
    }
    page->Text_HintContinue()->hide();
    if (!Materials(state)) {
        // An unfinished earlier reading of the lesson loses its kept recordings: every
        // reading starts at the first part.
        const TeduPack_Lesson* lesson = StudyLessonAt(state.PackBook.get(), UnitIndex, LessonIndex);
        // The unit index is checked against the pack here because the key below indexes
        // Pack_Units() with it directly.
        if (lesson && state.curSelectBook && UnitIndex >= 0 &&
            UnitIndex < static_cast<int>(state.PackBook->Pack_Units().size())) {
            // The four ids together name one user's reading of one lesson, so another user's or
            // another lesson's stored progress is not touched.
            const QJsonObject key{{QStringLiteral("uid"), Ports().Uid()},
                                  {QStringLiteral("bookId"), state.curSelectBook->LessonID},
                                  {QStringLiteral("unitId"), state.PackBook->Pack_Units()[UnitIndex]->lessonId()},
                                  {QStringLiteral("lessonId"), lesson->lessonId()}};
            const QString stored = SelectPartResult(AttemptText(key));
            if (!stored.isEmpty()) {
                // The stored record lists its files under "partAudio", while DeleteBackupsFile is
                // handed an object with the list under "audios", hence the rewrapping. Only the
                // files are deleted here; the stored record is dealt with by PartRecordMethod
                // after the next recording.
                const QJsonValue audios = ParsedResult(stored).value(QStringLiteral("partAudio"));
                DeleteBackupsFile(AttemptText(QJsonObject{{QStringLiteral("audios"), audios}}));
            }
        }
    }
    // With no earlier result, the next PartRecordMethod starts from empty part and audio lists.
    state.PartResultJson.reset();
}

// ---- the buttons ------------------------------------------------------------------------------

void TStudyFrame::PartButton_ListenOnClick()
{
    // PartPlayMethod does not clear the flag itself. If an earlier stop had left it set,
    // PlayLessonSentences would return before the first sentence.
    State().bStop = false;
    FCore->Actions().Request(saPartPlay);
}

void TStudyFrame::PartButton_RecordOnClick()
{
    State().bStop = false;
    FCore->Actions().Request(saPartRecord);
}

void TStudyFrame::PartButton_ReplayOnClick()
{
    State().bStop = false;
    // The animations are deleted before the user's own recording is replayed. The pointers are set
    // to null because a second press would otherwise delete the same objects again; deleting null
    // does nothing.
    delete ReadAni;
    ReadAni = nullptr;
    delete RecordAni;
    RecordAni = nullptr;
    FCore->Actions().Request(saPartReplay);
}

void TStudyFrame::RepeatButton_ListenOnClick()
{
    State().bStop = false;
    FCore->Actions().Request(saRepeatPlay);
}

void TStudyFrame::RepeatButton_RecordOnClick()
{
    // RepeatRecordMethod never clears the flag itself, and ScorePassage, called from there with
    // StopTest set, returns without scoring while it is still set.
    State().bStop = false;
    FCore->Actions().Request(saRepeatRecord);
}

void TStudyFrame::RepeatButton_ReplayOnClick()
{
    State().bStop = false;
    delete RecordAni;
    RecordAni = nullptr;
    delete ReadAni;
    ReadAni = nullptr;
    FCore->Actions().Request(saRepeatReplay);
}

// ---- recording --------------------------------------------------------------------------------

void TStudyFrame::ResetStartButton(TStudyReadingPage* Page)
{
    // The page can be gone by the time a recording ends; the callers' QPointer then arrives here
    // as null.
    if (!Page)
        return;
    // The tag is the button's own memory: 0 means the next press may start a recording, 1 means
    // one was started. StopRecordingPress reads it.
    Page->Rectangle_Start()->setProperty("tag", 0);
    LoadPicture_UI(Page->Rectangle_Start(), UnRecorded, FUIArchive);
    Page->Label_Start()->setText(StartText);
}

// Returns false when the press starts a recording and the caller should go on, true when the press
// was used up as a stop. A start needs both tag 0 and an idle state: with tag 0 during wsPlaying
// the press resets the button, ends any recording and returns true, so no recording begins over
// playback. Page must not be null.
bool TStudyFrame::StopRecordingPress(TStudyReadingPage* Page)
{
    TStudyState& state = State();
    TRectangle* start = Page->Rectangle_Start();
    if (start->property("tag").toInt() == 0 && state.WorkState == wsIdle) {
        start->setProperty("tag", 1);
        Page->Label_Start()->setText(StopText);
        return false;
    }
    // The second press: the recording that waits in the engine ends and is scored there.
    ResetStartButton(Page);
    PlayRecordAnimation(false, nullptr);
    if (FSoundEngine)
        FSoundEngine->StopRecord();
    return true;
}

// Hands the passage to the engine but returns nothing; FinishPartRecording fetches the result with
// GetScore, so the two must be called in this order. StopTest decides whether a stop that is
// already set skips scoring: materials and repeat pass true, a lesson's whole-text reading passes
// false. In both cases the engine is given the address of bStop and can watch it while it runs.
void TStudyFrame::ScorePassage(const QString& CloudText, const QString& BridgeText, int MinTime, bool StopTest)
{
    TStudyState& state = State();
    const QString wav = ProgramFile(QStringLiteral("tmp/part/0.wav"));
    if (StopTest && state.bStop)
        return;
    if (!FGradeEngine) {
        procSaveLog(QStringLiteral("error:PartRecordMethod: no grade engine"));
        return;
    }
    if (EngineType == 2)
        FGradeEngine->Excute_Second(stPred, CloudText, wav, MinTime, &state.bStop);
    else // the bridge-backed engine reads the recording as it grows; its file argument is its keywords
        FGradeEngine->Excute_Second(stPred, BridgeText, QString(), MinTime, &state.bStop);
}

// Having no sound engine counts as no fault, so StartPartRecording then reports true.
bool TStudyFrame::RecordingFailed() const
{
    return FSoundEngine && FSoundEngine->GetRecordFault();
}

bool TStudyFrame::PlaybackFailed() const
{
    return FSoundEngine && FSoundEngine->GetPlayFault();
}

void TStudyFrame::NothingRecordedYet()
{
    Ports().ShowMessage(QStringLiteral("还没有录音，请先点击话筒录音"));
}

// Returns false when the device reports a fault right after the start, before any recording
// animation is shown. The callers then skip ScorePassage but still call FinishPartRecording.
bool TStudyFrame::StartPartRecording(TStudyReadingPage* Page)
{
    // mkpath also succeeds when the folder is already there, so it can run before each recording.
    QDir().mkpath(ProgramFile(QStringLiteral("tmp/part")));
    if (FSoundEngine)
        FSoundEngine->StartRecord(ProgramFile(QStringLiteral("tmp/part/0.wav")));
    if (RecordingFailed())
        return false;
    Ports().Waiter->DelayTime(100);
    PlayRecordAni(QStringLiteral("manRecorder"), Rectangle_AnimationBackground_Study);
    if (Page)
        PlayRecordAnimation(true, Page->Rectangle_Start());
    return true;
}

// Undoes what the start put on screen and returns the engine's raw result text. It runs even when
// the recording never started; in that case the callers throw the returned text away.
QString TStudyFrame::FinishPartRecording(TStudyReadingPage* Page)
{
    PlayRecordAnimation(false, nullptr);
    const QString result = FGradeEngine ? FGradeEngine->GetScore() : QString();
    PlayRecordAni(QStringLiteral("manRecorderidle"), Rectangle_AnimationBackground_Study);
    ResetStartButton(Page);
    return result;
}

// Runs for both presses of the microphone. The first press goes through the whole method and stays
// inside ScorePassage while the user reads; the second press enters it again, ends the recording
// in StopRecordingPress and leaves, after which the first call carries on with the score.
void TStudyFrame::PartRecordMethod()
{
    TStudyState& state = State();
    const QPointer<TStudyPartFrame> page = StudyPartFrame();
    if (!page)
        return;
    state.AudioFileJson.clear();
    if (FSoundEngine)
        FSoundEngine->StopSound();
    state.bStop = false;
    // The best score belongs to the previous attempt until the query below brings the one for this
    // lesson.
    state.iMaxScore_Assignment = 0;
    QDir().mkpath(ProgramFile(QStringLiteral("backups")));
    const bool material = Materials(state);
    const TeduPack_Book* book = state.PackBook.get();
    const TeduPack_Lesson* lesson =
        material ? nullptr : StudyLessonAt(book, state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex);
    // The unit is indexed only when a lesson was found at these indexes; otherwise the id stays 0.
    const qint64 unitId = lesson ? book->Pack_Units()[state.curselectUnitButtonIndex]->lessonId() : 0;
    if (lesson) {
        // A result of 0 or less means the lesson belongs to no assignment, and no best score is
        // asked for.
        const qint64 assignment = GetAssignmentId(state.AssignDetails, unitId, lesson->lessonId());
        if (assignment > 0)
            FCore->Requests().QueryAssignmentMaxScore(assignment, lesson->lessonId());
    }
    // This has to come before the folder is emptied and the state changed below: on a second press
    // 0.wav is still the file of the running recording, and the first call still owns WorkState.
    if (StopRecordingPress(page))
        return;

    try {
        // Old files are removed so that PlayPartRecordings, which plays whatever numbered files it
        // finds here, cannot play an earlier attempt.
        DeleteAllFile(ProgramFile(QStringLiteral("tmp/part")));
    } catch (...) {
        procSaveLog(ProgramFile(QStringLiteral("tmp/part/")) + QStringLiteral("文件夹不存在"));
    }
    // Each way out from here has to set wsIdle again. While the state is anything else,
    // StopRecordingPress takes the next press for a stop and no new recording can begin.
    state.WorkState = wsRecording;
    try {
        const QString full = page->FCurRecordContent;
        const int minTime = PartMinTime(full);
        if (material) {
            page->PaintMaterial(Recording);
            const bool started = StartPartRecording(page);
            if (started)
                ScorePassage(MaterialCloudText(full), MaterialBridgeText(full), minTime, true);
            const QString result = FinishPartRecording(page);
            // The page is tested again because it may have been closed while the recording was
            // running; the QPointer is null then.
            if (page)
                page->PaintMaterial(MaterialIdle);
            // No recording, or a device that stopped in the middle: nothing to score.
            if (!started || RecordingFailed()) {
                state.WorkState = wsIdle;
                state.isRepeatClick = false;
                return;
            }
            bool ok = false;
            const QJsonObject parsed = ParsedResult(result, &ok);
            QJsonObject attempt = MaterialAttempt(parsed);
            // An unreadable result still gives a valid attempt: insert replaces whatever "parts"
            // held with an empty list, so the score page always gets the array.
            if (!ok)
                attempt.insert(QStringLiteral("parts"), QJsonArray());
            // A reading that was stopped, or whose user is leaving the study pages, is neither
            // shown nor submitted, since DisplayScore does both.
            if (!state.bStop && !StudyLeaving(state)) {
                state.AudioFileJson = AttemptText(attempt);
                DisplayScore(ptPart, state.AudioFileJson);
            }
        } else {
            // Both throws end in the catch below, which logs the reason, resets the button and
            // falls through to the common reset of the state.
            if (!lesson)
                throw std::runtime_error("no lesson is open");
            if (lesson->Pack_LessonParts().empty())
                throw std::runtime_error("the lesson has no parts");
            state.curSelectLessonId = lesson->lessonId();
            state.CurSelectPartCount = static_cast<int>(lesson->Pack_LessonParts().size());
            const qint64 bookId = state.curSelectBook ? state.curSelectBook->LessonID : 0;
            const QString backup = PartBackupName(bookId, unitId, *lesson);
            QJsonArray parts, audios;
            // A missing key reads as an empty array, so a first reading simply begins with empty
            // lists.
            if (state.PartResultJson) {
                parts = state.PartResultJson->value(QStringLiteral("partResult")).toArray();
                audios = state.PartResultJson->value(QStringLiteral("partAudio")).toArray();
            }
            if (TMyLabelFrame* label = page->FMyLabel())
                label->SetFontColor(Recording);
            const bool started = StartPartRecording(page);
            // The engine of type 2 gets the text built from the lesson, the other one the text
            // built from the page's passage. StopTest is false here, so scoring is started even if
            // a stop arrived during the start.
            if (started)
                ScorePassage(LessonCloudText(*lesson), PartBridgeText(full), minTime, false);
            const QString result = FinishPartRecording(page);
            if (page && page->FMyLabel())
                page->FMyLabel()->SetFontColor(Black);
            // No recording, or a device that stopped in the middle: no score, and the
            // lesson's stored progress and backups stay as they were.
            if (!started || RecordingFailed()) {
                state.WorkState = wsIdle;
                state.isRepeatClick = false;
                return;
            }
            const QString wav = ProgramFile(QStringLiteral("tmp/part/0.wav"));
            const QString kept = ProgramFile(QStringLiteral("backups/") + backup);
            // QFile::copy refuses to overwrite, so an older backup of the same name has to go
            // first or it would be kept in place of the new recording. The copy is needed because
            // tmp/part is emptied at the next recording.
            QFile::remove(kept);
            QFile::copy(wav, kept);

            // One recording covers the whole lesson, so its result and its file name each go into
            // the first entry of their list.
            SetFirstEntry(&parts, ParsedResult(result));
            SetFirstEntry(&audios, QJsonObject{{QStringLiteral("audio"), backup}});
            ParsedResult(result); // DecodeScorePart: the result is only read
            const QJsonObject attempt = LessonAttempt(parts, audios);
            // Two objects are built from the same lists: the attempt for the score page and the
            // submission, and this record with its ids for resuming later.
            const QJsonObject record = PartResumeRecord(Ports().Uid(), bookId, unitId, *lesson, parts, audios);
            // The stored record is removed before a new one may be inserted below, so that
            // readings of the same lesson do not pile up.
            DeletePartResult(AttemptText(record));
            if (!state.PartResultJson)
                state.PartResultJson = QJsonObject();
            if (state.PartStartIndex > 0) {
                // Button_DisplayReturnMouseUp reads this flag when the score page is left: with 0
                // it deletes the backups named in AudioFileJson, with 1 it leaves them.
                state.PartResultJson->insert(QStringLiteral("bContinue"), 1);
            } else {
                // The whole lesson was read in one go: nothing is kept for resuming.
                state.PartResultJson->insert(QStringLiteral("bContinue"), 0);
                DeleteBackupsFile(AttemptText(QJsonObject{{QStringLiteral("audios"), audios}}));
            }
            // Only unfinished progress is stored. In a lesson of 3 parts a partIndex of 1 or 2 is
            // inserted; 3 is not, as nothing is left to resume.
            if (record.value(QStringLiteral("partIndex")).toInt() < state.CurSelectPartCount)
                InsertPartResult(AttemptText(record));
            // The backup and the stored progress were already updated above, so a stop at this
            // point holds back only the score page and the submission.
            if (!state.bStop && !StudyLeaving(state)) {
                state.AudioFileJson = AttemptText(attempt);
                DisplayScore(ptPart, state.AudioFileJson);
                PlayModeIdleAni(StudyModeName::Part);
            }
        }
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Part Record MouseUp:") + QString::fromLocal8Bit(e.what()));
        // The exception may have come at any step, even with the recorder running, so the button,
        // the animation and the recording are all put back; page may be null here and
        // ResetStartButton allows for it.
        ResetStartButton(page);
        PlayRecordAnimation(false, nullptr);
        if (FSoundEngine)
            FSoundEngine->StopRecord();
    }
    // The early returns for a failed recording repeat these two resets. The return after a second
    // press does not, because the first call is still running and will reach this point itself.
    state.WorkState = wsIdle;
    state.isRepeatClick = false;
}

// Shares the press, start, score and finish steps with PartRecordMethod but keeps no backup,
// stores no progress and asks for no assignment score. Failures do not return early: they leave
// heard false, so that the one exit at the end resets the state.
void TStudyFrame::RepeatRecordMethod()
{
    TStudyState& state = State();
    const QPointer<TStudyRepeatFrame> page = StudyRepeatFrame();
    if (!page)
        return;
    if (StopRecordingPress(page))
        return;
    try {
        DeleteAllFile(ProgramFile(QStringLiteral("tmp/part")));
    } catch (...) {
        procSaveLog(ProgramFile(QStringLiteral("tmp/part/")) + QStringLiteral("文件夹不存在"));
    }
    QString result;
    bool heard = false;
    try {
        const TeduPack_Lesson* lesson =
            StudyLessonAt(state.PackBook.get(), state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex);
        // Without a lesson the id and the part count become 0 and the texts stay empty; they are
        // set in any case so that DisplayScore does not submit the values of an earlier lesson.
        state.curSelectLessonId = lesson ? lesson->lessonId() : 0;
        state.CurSelectPartCount = lesson ? static_cast<int>(lesson->Pack_LessonParts().size()) : 0;
        state.WorkState = wsRecording;
        const QString passage = lesson ? RepeatPassage(*lesson) : QString();
        const int minTime = PartMinTime(passage);
        const bool started = StartPartRecording(page);
        if (started)
            ScorePassage(lesson ? LessonCloudText(*lesson) : QString(), PartBridgeText(passage), minTime, true);
        result = FinishPartRecording(page);
        // The fault is asked for again after the recording has ended, so a device that failed
        // halfway also counts as not heard.
        heard = started && !RecordingFailed();
        bool ok = false;
        ParsedResult(result, &ok);
        // An unreadable result is only logged here; heard does not depend on it, and RepeatAttempt
        // is still given the raw text.
        if (!ok) // DecodeScoreRepeat
            procSaveLog(QStringLiteral("error:DecodeScoreRepeat:") + result);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Repeat Record:") + QString::fromLocal8Bit(e.what()));
        ResetStartButton(page);
    }
    if (heard && !state.bStop && !StudyLeaving(state)) {
        DisplayScore(ptRepeat, AttemptText(RepeatAttempt(result)));
        PlayModeIdleAni(StudyModeName::Repeat);
    }
    state.WorkState = wsIdle;
}

// ---- playing ----------------------------------------------------------------------------------

bool TStudyFrame::PlayLessonSentences(TStudyReadingPage* Page, TMyLabelFrame* Label, QString* Role, bool* Played)
{
    // Returns false only when playback failed, which tells the callers to leave their loop. A
    // stop, a closed page, a missing lesson and a normal end all return true, and the callers' own
    // loop condition decides what follows. Role and Played report the last speaker and whether a
    // sentence got as far as playing, for the idle animation afterwards.
    TStudyState& state = State();
    const TeduPack_Lesson* lesson =
        StudyLessonAt(state.PackBook.get(), state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex);
    if (!lesson)
        return true;
    // Page and label can be destroyed while a sentence is playing, so they are tested through
    // these guarded pointers at each sentence.
    const QPointer<TStudyReadingPage> page = Page;
    const QPointer<TMyLabelFrame> label = Label;
    // Every sentence is played from this one file, so each must be saved right before it is
    // played; the next one replaces it.
    const QString mp3 = ProgramFile(QStringLiteral("tmp/temp.mp3"));
    for (const auto& part : lesson->Pack_LessonParts()) {
        for (const auto& sentence : part->Pack_Sentences()) {
            if (state.bStop || !page)
                return true;
            if (label) {
                // The sentence is spaced and trimmed to match the words of the flow. The search
                // goes on from the returned position, so a sentence that occurs twice is found at
                // its later place the second time. With next = 12 the following search starts at
                // 12 and the page scrolls to word 11, the last one coloured.
                const int next = label->SetColor(AddSpace(sentence->content(), QStringLiteral(", ")).trimmed(), Highlight);
                // A sentence the flow does not hold leaves the search where it was.
                if (next >= 0)
                    label->SetSelStart(next);
                if (next > 0 && next <= label->LabelList().size())
                    if (auto* box = dynamic_cast<TStudyPartFrame*>(Page))
                        box->VertScrollBox_Content()->ensureWidgetVisible(label->LabelList()[next - 1], 0, 40);
            }
            // A sentence without usable sound is skipped, and the rest of the lesson still plays.
            if (!sentence->SaveToFile())
                continue;
            *Role = GetRoleName(sentence->usedGif());
            *Played = true;
            PlayReadAni(*Role, Rectangle_AnimationBackground_Study);
            state.isPlayFinish = false;
            state.PlayingVoiceFileName = mp3;
            if (FSoundEngine) {
                // The speed is read from the label for each sentence, so a change made during
                // playback takes effect from the next one. If the page has gone, 0 is passed.
                FSoundEngine->PlaySound(mp3, 1, page ? GetSpeedPlay(page->Label_SpeedPlay()->text()) : 0);
                FSoundEngine->StopSound();
            }
            if (PlaybackFailed())
                return false;
        }
    }
    return true;
}

// A page that has been closed counts as loop off, which ends the play loops that ask this after
// each round.
bool TStudyFrame::LoopOn(TStudyReadingPage* Page) const
{
    return Page && Page->Rectangle_LoopPlay()->property("tag").toInt() != 0;
}

// Plays at least one round and repeats while the loop button's tag is set. The tag is read after
// each round, so switching the loop off lets the current round finish. The caller must have
// cleared bStop.
void TStudyFrame::PartPlayMethod()
{
    TStudyState& state = State();
    const QPointer<TStudyPartFrame> page = StudyPartFrame();
    if (!page)
        return;
    state.WorkState = wsPlaying;
    state.isPlayFinish = true;
    QString role;
    bool played = false;
    if (Materials(state)) {
        const QString file = ProgramFile(QStringLiteral("Data/")) + state.MaterialVoiceName;
        // The empty name is tested first because the path would then be the Data/ folder itself,
        // for which QFileInfo::exists is also true.
        if (!state.MaterialVoiceName.isEmpty() && QFileInfo::exists(file)) {
            PlayReadAni(QStringLiteral("cartoon"), Rectangle_AnimationBackground_Study);
            do {
                state.PlayingVoiceFileName = file;
                if (FSoundEngine)
                    FSoundEngine->PlaySound(file, 1, page ? GetSpeedPlay(page->Label_SpeedPlay()->text()) : 0);
                if (PlaybackFailed())
                    break;
                if (LoopOn(page) && !state.bStop)
                    Ports().Waiter->WaitTime(150, &state.bStop);
            } while (LoopOn(page) && !state.bStop);
            PlayReadAni(QStringLiteral("cartoonidle"), Rectangle_AnimationBackground_Study);
        }
    } else {
        do {
            // The label is fetched anew for each round, since the page may have been closed during
            // the last one.
            QPointer<TMyLabelFrame> label = page ? page->FMyLabel() : nullptr;
            if (label)
                label->SetSelStart(0);
            const bool heard = PlayLessonSentences(page, label, &role, &played);
            if (label)
                label->ClearLabelColor();
            if (!heard)
                break;
            // A breath between the repeats of a loop (a playback that fails at once would
            // otherwise loop without letting go).
            if (LoopOn(page) && !state.bStop)
                Ports().Waiter->WaitTime(150, &state.bStop);
        } while (LoopOn(page) && !state.bStop);
        // The idle picture follows the last speaker: its role name with "idle" added, or the
        // cartoon when no sentence was played. After a stop no idle animation is started here.
        if (!state.bStop && !StudyLeaving(state))
            PlayReadAni(played ? role + QStringLiteral("idle") : QStringLiteral("cartoonIdle"),
                        Rectangle_AnimationBackground_Study);
    }
    state.bNext = false;
    state.WorkState = wsIdle;
}

// Uses the same sentence player as the whole-text page but passes no label, so nothing is coloured
// or scrolled.
void TStudyFrame::RepeatPlayMethod()
{
    TStudyState& state = State();
    const QPointer<TStudyRepeatFrame> page = StudyRepeatFrame();
    if (!page)
        return;
    state.WorkState = wsPlaying;
    QString role;
    bool played = false;
    do {
        state.isPlayFinish = true;
        if (!PlayLessonSentences(page, nullptr, &role, &played))
            break;
        if (LoopOn(page) && !state.bStop)
            Ports().Waiter->WaitTime(150, &state.bStop);
    } while (LoopOn(page) && !state.bStop);
    // Unlike PartPlayMethod this does not look at bStop, so the speaker goes to its idle picture
    // after a stop too, unless the user is leaving.
    if (!StudyLeaving(state))
        PlayReadAni(played ? role + QStringLiteral("idle") : QStringLiteral("cartoonIdle"),
                    Rectangle_AnimationBackground_Study);
    state.WorkState = wsIdle;
}

void TStudyFrame::PlayPartRecordings(bool ClearNext)
{
    TStudyState& state = State();
    // The recording methods write 0.wav, so if it is missing there is nothing to play, and the
    // user is told so before the state changes.
    if (!QFileInfo::exists(ProgramFile(QStringLiteral("tmp/part/0.wav")))) {
        NothingRecordedYet();
        return;
    }
    state.WorkState = wsPlaying;
    // Tries 0.wav to 10.wav in order, up to 11 files. Gaps are skipped, while a stop or a playback
    // fault ends the run.
    for (int i = 0; i <= 10 && !state.bStop; ++i) {
        if (ClearNext)
            state.bNext = false;
        const QString file = ProgramFile(QStringLiteral("tmp/part/%1.wav").arg(i));
        if (FSoundEngine && QFileInfo::exists(file)) {
            FSoundEngine->PlaySound(file, 1, 0);
            if (PlaybackFailed())
                break;
        }
    }
    state.WorkState = wsIdle;
}

void TStudyFrame::PartReplayMethod()
{
    PlayPartRecordings(false);
}

void TStudyFrame::RepeatReplayMethod()
{
    PlayPartRecordings(true);
}

// ---- the score page ---------------------------------------------------------------------------

void TStudyFrame::DisplayScore(TPointType PointType, const QString& Json)
{
    // Builds the page first and submits last: the submission reports back through the hooks set in
    // ConnectSubmission, and these write to the widgets prepared here.
    TStudyState& state = State();
    state.StudyModule = smBookResult;
    // The rewards on screen are those of an earlier attempt. They stay hidden until ScoreAccepted
    // fills them from the server's reply.
    for (QWidget* w : std::initializer_list<QWidget*>{Rectangle_Medal, Text_MedalCount, Rectangle_Exp, Text_Exp,
                                                      Rectangle_VocendoCoin, Text_VocendoCoin})
        w->hide();
    CornerButton_SharedAudio->hide();
    // The previous result frame is deleted so that only one exists at a time; ScoreAccepted uses
    // its presence as a condition for the share button.
    delete FStudyDisplayFrame.data();
    auto* display = new TStudyDisplayFrame(Rectangle_StudyDisplayScoreBackground);
    FStudyDisplayFrame = display;
    display->setObjectName(QStringLiteral("StudyDisplayFrame"));
    // The result frame's panel stands under the score strip; the frame is moved up so
    // that its panel fills the white background and nothing of it covers the strip.
    SetDesignRect(display, {-13, -170, TStudyDisplayFrame::DesignWidth, TStudyDisplayFrame::DesignHeight});
    display->SetUIArchive(FUIArchive);
    display->SetSoundEngine(FSoundEngine);
    display->SetwordTextClick([this](QObject* Sender) { WordResultTextClick(Sender); });
    display->show();
    SetPageIndex(PageScore);
    display->DisplayPartScore(Json);
    FCore->Submission().SendPartScore(state.curSelectLessonId, state.CurSelectPartCount, Json, PointType);
}

void TStudyFrame::ShowTotalScore(double Score)
{
    PlayScoreAni(Score, Rectangle_JudgeAnimationBackground);
    Text_DisplayTotalScore->setText(GeneralNumberText(Score));
    // The return button is raised after the score animation has been started, so that it stays on
    // top of its siblings and can be pressed.
    Button_DisplayReturn->raise();
}

void TStudyFrame::ScoreAccepted(const QJsonObject& Reply)
{
    TStudyState& state = State();
    Text_Exp->setText(GeneralNumberText(JsonDouble(Reply, StudyKey::Point)));
    Text_VocendoCoin->setText(GeneralNumberText(JsonDouble(Reply, StudyKey::EMoneys)));
    const QString medal = JsonString(Reply, StudyKey::MedalName);
    // Stays empty when the reply names none of the three medals, and this selects the layout
    // without a medal below.
    QString picture;
    if (medal == QStringLiteral("金奖章"))
        picture = QStringLiteral("png\\GoldMedal.png");
    else if (medal == QStringLiteral("银奖章"))
        picture = QStringLiteral("png\\SilverMedal.png");
    else if (medal == QStringLiteral("铜奖章"))
        picture = QStringLiteral("png\\CopperMedal.png");
    // Moves a widget sideways in design coordinates; its height on the page and its size stay the
    // same.
    auto placeX = [](QWidget* W, int X) {
        QRect r = DesignRect(W);
        r.moveLeft(X);
        SetDesignRect(W, r);
    };
    if (!picture.isEmpty()) {
        LoadPicture_UI(Rectangle_Medal, picture, FUIArchive);
        Text_MedalCount->setText(QStringLiteral("+1"));
        Rectangle_Medal->show();
        Text_MedalCount->show();
        // Each number stands 30 units right of its icon, as in 838 and 868. Without a medal the
        // experience pair moves 44 units left (838 to 794) and the coin pair 30 units (908 to
        // 878). Both layouts must be set in full, because the widgets keep their places from one
        // attempt to the next.
        placeX(Rectangle_Exp, 838);
        placeX(Text_Exp, 868);
        placeX(Rectangle_VocendoCoin, 908);
        placeX(Text_VocendoCoin, 938);
    } else {
        Rectangle_Medal->hide();
        Text_MedalCount->hide();
        placeX(Rectangle_Exp, 794);
        placeX(Text_Exp, 824);
        placeX(Rectangle_VocendoCoin, 878);
        placeX(Text_VocendoCoin, 908);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Rectangle_Exp, Text_Exp, Rectangle_VocendoCoin, Text_VocendoCoin})
        w->show();
    // Sharing disables the button, so it is enabled again for each newly accepted score.
    CornerButton_SharedAudio->setEnabled(true);
    // Books of course type "W" are left out. Sharing also needs an open result frame and a
    // positive achievement id; a material qualifies whatever the book is.
    const bool textBook = state.curSelectBook && state.curSelectBook->courseType != QLatin1String("W");
    CornerButton_SharedAudio->setVisible(StudyDisplayFrame() && state.ReceiveAchivementId > 0 &&
                                         (textBook || Materials(state)));
}

void TStudyFrame::CornerButton_SharedAudioMouseUp()
{
    // Disabled before the request goes out, so a second click cannot share the same attempt again.
    // ConnectSubmission also calls this method for the ShareNow hook.
    CornerButton_SharedAudio->setEnabled(false);
    if (State().ReceiveAchivementId > 0)
        FCore->Submission().ShareAudio(State().ReceiveAchivementId);
}

void TStudyFrame::Button_DisplayReturnMouseUp()
{
    TStudyState& state = State();
    if (FSoundEngine)
        FSoundEngine->StopSound();
    SetPageIndex(PageStudy);
    // This has to be tested before PartResultJson is reset below. In the recording code only a
    // lesson's whole-text reading creates that object.
    if (state.PartResultJson && state.PartResultJson->value(QStringLiteral("bContinue")).toInt() == 0)
        DeleteBackupsFile(state.AudioFileJson);
    state.PartStartIndex = 0;
    state.PartResultJson.reset();
    // DisplayScore had set the module to smBookResult; the mode to go back to is read from which
    // page still exists.
    state.StudyModule = StudyRepeatFrame() ? smStudyRepeat : smStudyPart;
}

void TStudyFrame::WordResultTextClick(QObject* Sender)
{
    TStudyState& state = State();
    // Remembered for PlaySpoken, which runs later when the sound's address is known and has to put
    // this control back to its resting look.
    state.LastRectangleClickControl = Sender;
    QString word;
    if (auto* button = qobject_cast<QPushButton*>(Sender)) {
        // The word to be spoken is carried in the control's tooltip, so changing the tooltip
        // changes what is read out.
        word = button->toolTip();
        button->setDown(true);
    } else if (auto* rect = dynamic_cast<TRectangle*>(Sender)) {
        word = rect->toolTip();
    }
    FCore->Submission().GetTTSAudio(word);
    // With no word there is no speech to wait for, so the button is let up at once instead of
    // being left to PlaySpoken.
    if (word.trimmed().isEmpty())
        if (auto* button = qobject_cast<QPushButton*>(Sender))
            button->setDown(false);
}

void TStudyFrame::PlaySpoken(const QString& Url)
{
    // Null when nothing was clicked yet or the clicked control has been destroyed, for example
    // with its result frame; the sound is then played without touching any control.
    QObject* control = State().LastRectangleClickControl.data();
    if (!FSoundEngine)
        return;
    if (!control) {
        FSoundEngine->PlayNetSound(Url, false);
        return;
    }
    if (auto* rect = dynamic_cast<TRectangle*>(control)) {
        FSoundEngine->StopSound();
        FSoundEngine->PlayNetSound(Url, true);
        LoadPicture_UI(rect, QStringLiteral("png\\study\\score\\trumpetUp.png"), FUIArchive);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        FSoundEngine->StopSound();
        FSoundEngine->PlayNetSound(Url, true);
        button->setDown(false);
    }
}

// ---- a teacher's material ---------------------------------------------------------------------

void TStudyFrame::SelfMaterialArrived(const TStudyMessage& Message)
{
    TStudyState& state = State();
    // An empty list leaves the current page as it is; the old pages are freed only once there is
    // something to show.
    const QJsonArray items = StudyList(Message.Json, StudyKey::Items);
    if (items.isEmpty())
        return;
    FreeModePages();
    MakePartPage();
    state.StudyModule = smStudyPart;
    state.CurSelectPartCount = 1;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        // Each item overwrites the stored content and voice name, so with several items the last
        // one is what plays, records and supplies the picture.
        state.MaterialDetailContent = AttemptText(item);
        StudyPartFrame()->CreateMaterial(AddSpace(JsonString(item, StudyKey::Content), QStringLiteral(", ")), true);
        const QString voice = JsonString(item, StudyKey::OrigiVoice);
        const QString name = DataName(voice);
        state.MaterialVoiceName = name;
        // The refused name has already been stored as empty, so PartPlayMethod finds nothing to
        // play, while the text can still be read and recorded.
        if (name.isEmpty()) {
            procSaveLog(QStringLiteral("error:QuerySelfMaterial: no recording to fetch: ") + voice);
            continue;
        }
        // A file that is already there is not fetched again, except when its name is shorter than
        // 10 characters: "1.mp3" has 5 and is requested every time.
        if (!QFileInfo::exists(ProgramFile(QStringLiteral("Data/")) + name) || name.size() < 10) {
            // Set before the request, as it states what the coming download is for. The request
            // takes the original address, not the local name.
            state.NowLoadType = LTMaterialVoic;
            FCore->Files().GetDownLoadURLResource(voice);
        }
    }
    // A material has one reading: the mode tabs of a lesson do not apply.
    Rectangle_StudyModeSelectTab->hide();
    DisplaySentenceCount(false);
    Label_Title->setText(StudyModeTitle(QStringLiteral("Text_TabPart")));
    SetPageIndex(PageStudy);
    // Comes last because it reads the content stored by the loop and may wait up to 8 seconds for
    // the picture; by then the text is already on screen.
    DoUpdateLV_Part(0, 0);
}

void TStudyFrame::LoadMaterialContentPic()
{
    TStudyState& state = State();
    TStudyPartFrame* page = StudyPartFrame();
    if (!page)
        return;
    TRectangle* target = page->Rectangle_PartPicture();
    const QString key = JsonString(ParsedResult(state.MaterialDetailContent), StudyKey::ContentPicture);
    const QString name = key.isEmpty() ? QString() : DataName(key);
    // No picture key and a key that gives no file name are treated alike: the default picture is
    // shown and nothing is requested.
    if (name.isEmpty()) {
        LoadPicture_UI(target, DefaultPicture, FUIArchive);
        return;
    }
    const QString file = ProgramFile(QStringLiteral("Data/")) + name;
    if (!QFileInfo::exists(file)) {
        state.NowLoadType = LTMaterialContentPic;
        state.iDownloadSuccess = -1;
        FCore->Files().GetDownLoadURLResource(key);
        // The material's recording may be fetched at the same time, and its address may
        // come first under the picture's purpose: the wait is for the picture's file, not
        // for the first download to end.
        for (int i = 0; i < PictureWaitSteps && !QFileInfo::exists(file) && !state.bStop; ++i)
            Ports().Waiter->WaitTime(PictureWaitStepMs, &state.bStop);
    }
    QPixmap pixmap;
    // The page may have been replaced during the wait, and target belongs to the old one, so it is
    // touched only while the same page is still current. A file that is missing or cannot be
    // decoded gives the default picture.
    if (QFileInfo::exists(file) && pixmap.load(file) && StudyPartFrame() == page)
        target->SetFillBitmap(pixmap);
    else if (StudyPartFrame() == page)
        LoadPicture_UI(target, DefaultPicture, FUIArchive);
}

// ---- wiring -----------------------------------------------------------------------------------

void TStudyFrame::ConnectSubmission()
{
    // To be done before the first score is sent, since results come back only through these hooks.
    // They capture this frame and must not be called once it is gone.
    TStudyScoreHooks& hooks = FCore->Submission().Hooks();
    hooks.ShowScore = [this](double Score) { ShowTotalScore(Score); };
    hooks.Accepted = [this](const QJsonObject& Reply) { ScoreAccepted(Reply); };
    hooks.ShareNow = [this] { CornerButton_SharedAudioMouseUp(); };
    hooks.PlaySpoken = [this](const QString& Url) { PlaySpoken(Url); };
    FCore->Dispatcher().Add(StudyCode::SelfMaterial, [this](const TStudyMessage& m) { SelfMaterialArrived(m); });
    connect(Button_DisplayReturn, &QPushButton::clicked, this, &TStudyFrame::Button_DisplayReturnMouseUp);
    connect(CornerButton_SharedAudio, &QPushButton::clicked, this, &TStudyFrame::CornerButton_SharedAudioMouseUp);
}
