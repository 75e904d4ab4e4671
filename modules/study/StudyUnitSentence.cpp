// Single-sentence practice on the sentence page (StudySentenceUnit.h): the list of the
// lesson's sentences, choosing one, playing its model audio (looping while the loop
// switch is on, at the speed label's tempo), recording it (the microphone is a toggle:
// the second press ends the recording, and so does the grade engine after the
// sentence's time), scoring it at once and showing the score panel, and sending a score
// above 30 as a study result of point case 2. The send is fire-and-forget: sentence
// practice counts for nothing on the server (no list, ranking, progress or homework),
// so there is no backup file, no retry and no wait, and a lost reply changes nothing.
// The buttons only ask for their actions; the core's action timers start them once the
// frame is free (StudyActions.h).

#include "StudyUnit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "FrameKit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyColourLabel.h"
#include "StudyScroll.h"
#include "StudyProtocol.h"
#include "StudySentence.h"
#include "StudySentenceUnit.h"
#include "tools.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <exception>

namespace {

// Builds one row of role, text and trumpet per sentence and carries out the play, record and
// replay actions. Each text label holds its part and sentence indexes as properties; choosing a
// row copies them into the shared state, and the play and record actions look the sentence up
// again from there. WorkState tells what is running and bStop asks it to end, so the buttons clear
// bStop before they request an action. Playing and recording wait inside their methods, and the
// page may be gone when a wait returns, so they hold it through a QPointer and test it again.
constexpr int RowHeight = 48;
// Each row is 48 high with a gap of 16, so row n starts at 64 * n + 10: row 0 at 10, row 2 at 138.
constexpr int RowStep = 48 + 16;
constexpr int RoleWidth = 70;
// Role and text share a width of 559, so the text gets 559 - 70 = 489; a wider role column narrows
// the text by as much.
constexpr int TextWidth = 559 - RoleWidth;
constexpr quint32 Selected = 0xFFFFA417u;
constexpr quint32 Black = 0xFF000000u;
const QString StartText = QStringLiteral("点击话筒 , 开始录音");
const QString StopText = QStringLiteral("点击话筒 , 停止录音");

// The names are fixed: temp.wav holds the learner's recording and temp.mp3 is the file the model
// audio is played from, so there is one of each at a time.
QString TempFile(const char* Name)
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/") + QLatin1String(Name));
}

void SetLabelFont(QWidget* Label, int Px, bool Bold)
{
    // Starts from the label's current font, so the family set when the row was built survives the
    // hover changes.
    QFont f = Label->font();
    f.setBold(Bold);
    Label->setFont(f);
    SetDesignFont(Label, Px);
}

} // namespace

// ---- the list ---------------------------------------------------------------------------------

void TStudyFrame::DoUpdateLV_Sentences(int UnitIndex, int LessonIndex)
{
    // Expects a freshly built page: rows and button connections are added without removing earlier
    // ones, so a second run on the same page would double the rows and make each button click call
    // its handler twice.
    TStudyState& state = State();
    TStudySentenceFrame* page = StudySentenceFrame();
    if (!page)
        return;
    state.curSelectPartIndex = 0;
    // -1 means that no sentence is chosen; the play and record actions test for it and ask for a
    // choice instead of running.
    state.curSelectSentenceIndex = -1;
    const TeduPack_Book* book = state.PackBook.get();
    const TeduPack_Lesson* lesson = StudyLessonAt(book, UnitIndex, LessonIndex);

    QByteArray picture;
    // A picture that can't be read must not keep the lesson from opening: the exception is logged,
    // the bytes stay empty and the default picture is used below.
    try {
        if (lesson && book)
            picture = GetLessonPicture(lesson->bigIcon(), book->sFileFullDir());
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:DoUpdateLV_Sentences picture ") + QString::fromLocal8Bit(e.what()));
    }
    QPixmap pixmap;
    if (!picture.isEmpty() && pixmap.loadFromData(picture))
        page->Rectangle_SentencePicture()->SetFillBitmap(pixmap);
    else
        LoadPicture_UI(page->Rectangle_SentencePicture(), QStringLiteral("png\\study\\LessonPictureDefault.png"), FUIArchive);

    QPixmap trumpet;
    trumpet.loadFromData(page->MemoryPictureTrumpet());
    QWidget* box = page->VertScrollBox_Content()->widget();
    const QString family = ServiceFontFamily();
    // row runs on through all parts while s starts again in each one. With parts of 3 and 2
    // sentences, the first sentence of the second part has p = 1, s = 0 and row = 3.
    int row = 0;
    if (lesson) {
        for (int p = 0; p < static_cast<int>(lesson->Pack_LessonParts().size()); ++p) {
            const auto& sentences = lesson->Pack_LessonParts()[p]->Pack_Sentences();
            for (int s = 0; s < static_cast<int>(sentences.size()); ++s, ++row) {
                const TeduPack_Sentence& sentence = *sentences[s];
                const int y = RowStep * row + 10;
                auto* role = new TColourLabel(sentence.lessonRoleName() + QStringLiteral(" :"), box);
                role->setObjectName(QStringLiteral("SentenceRoleName") + QString::number(row));
                role->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                QFont f = role->font();
                f.setFamily(family);
                role->setFont(f);
                SetDesign(role, {10, y, RoleWidth, RowHeight}, 14);
                // The lists of roles, texts, trumpets and glows each grow by one per sentence, so
                // a list index equals the row; the trumpet handlers rely on this to find the text
                // and glow of their row.
                page->SentenceRoleName().append(role);

                auto* text = new TColourLabel(sentence.content(), box);
                text->setObjectName(QStringLiteral("SentenceContent") + QString::number(row));
                text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                text->setWordWrap(true);
                text->setCursor(Qt::PointingHandCursor);
                text->setFont(f);
                SetDesign(text, {10 + RoleWidth + 6, y, TextWidth, RowHeight}, 15);
                // SelectSentence reads these back: the part index as text, the sentence index
                // within that part, and the row for the counter.
                text->setProperty("tagString", QString::number(p));
                text->setProperty("tag", s);
                text->setProperty("tagFloat", row);
                page->SentenceContent().append(text);
                FClicks->OnHover(text, [this, text](bool In) {
                    In ? SentenceContentMouseEnter(text) : SentenceContentMouseLeave(text);
                });
                FClicks->OnClick(text, [this, text] { SentenceContentMouseUp(text); });

                auto* icon = new TRectangle(box);
                icon->setObjectName(QStringLiteral("SentenceTrumpet") + QString::number(row));
                icon->SetFillBitmap(trumpet);
                icon->setCursor(Qt::PointingHandCursor);
                SetDesign(icon, {10 + RoleWidth + 6 + TextWidth + 6, y, 19, 17});
                icon->setProperty("tag", row);
                // Each icon needs an effect of its own, since Qt lets a graphics effect belong to
                // one widget at a time. It starts disabled and is switched on by hovering or
                // clicking.
                auto* glow = new QGraphicsDropShadowEffect(icon);
                glow->setObjectName(QStringLiteral("TrumpetGlowEffect") + QString::number(row));
                QColor gold(0xFF, 0xD7, 0x00);
                gold.setAlphaF(0.9);
                glow->setColor(gold);
                glow->setOffset(0, 0);
                glow->setBlurRadius(14);
                glow->setEnabled(false);
                icon->setGraphicsEffect(glow);
                page->SentenceTrumpet().append(icon);
                page->TrumpetGlowEffect().append(glow);
                FClicks->OnHover(icon, [this, icon](bool In) {
                    In ? SentenceTrumpetMouseEnter(icon) : SentenceTrumpetMouseLeave(icon);
                });
                FClicks->OnClick(icon, [this, icon] { SentenceTrumpetMouseUp(icon); });
                // Widgets added to a parent that is already visible stay hidden until they are
                // shown.
                for (QWidget* w : std::initializer_list<QWidget*>{role, text, icon})
                    w->show();
            }
        }
    }
    // The height reaches the bottom of the last row plus a margin of 10: three rows give 64 * 2 +
    // 10 + 48 + 10 = 196.
    SetStudyScrollHeight(page->VertScrollBox_Content(), row > 0 ? RowStep * (row - 1) + 10 + RowHeight + 10 : 0);
    // The buttons work without rows too: they then ask for a sentence first.
    connect(page->Rectangle_Read(), &QPushButton::clicked, this, &TStudyFrame::Button_ListenOnClick);
    connect(page->Rectangle_Replay(), &QPushButton::clicked, this, &TStudyFrame::Button_ReplayOnClick);
    FClicks->OnClick(page->Rectangle_Start(), [this] { Button_RecordOnClick(); });
    QLabel* speed = page->Label_SpeedPlay();
    FClicks->OnClick(speed, [this, speed] { Label_SpeedPlayOnClick(speed); });

    DisplaySentenceCount(true);
    Text_SentenceTotalCount->setText(QString::number(row));
    // The counter reads "1 / n": the first sentence is the chosen one (coloured, ready for
    // 开始 and 试听), not played until asked. A lesson without sentences has none to count.
    Text_SelectSentenceIndex->setText(QStringLiteral("0"));
    if (!page->SentenceContent().isEmpty())
        SelectSentence(page->SentenceContent().front());
}

// ---- the buttons ------------------------------------------------------------------------------

void TStudyFrame::Button_ListenOnClick()
{
    // A stop left over from an earlier action would end a looped playback after its first pass.
    State().bStop = false;
    if (TStudySentenceFrame* page = StudySentenceFrame())
        page->Rectangle_Score()->hide();
    FCore->Actions().Request(saSentencePlay);
}

void TStudyFrame::Button_RecordOnClick()
{
    // Runs for both presses of the microphone; SentenceRecordMethod tells them apart. A stop left
    // set here would make the new recording skip its grading.
    State().bStop = false;
    if (TStudySentenceFrame* page = StudySentenceFrame())
        page->Rectangle_Score()->hide();
    FCore->Actions().Request(saSentenceRecord);
}

void TStudyFrame::Button_ReplayOnClick()
{
    // Leaves the score panel as it is, unlike the other two buttons, so the score can stay in view
    // while the recording is heard.
    State().bStop = false;
    FCore->Actions().Request(saSentenceReplay);
}

// ---- the actions ------------------------------------------------------------------------------

void TStudyFrame::SentenceRecordMethod()
{
    TStudyState& state = State();
    QFile::remove(TempFile("temp.wav"));
    QFile::remove(TempFile("temp.mp3"));
    // Becomes null if the page is deleted during the waits below.
    const QPointer<TStudySentenceFrame> page = StudySentenceFrame();
    if (!page)
        return;
    const TeduPack_Sentence* sentence =
        StudySentenceAt(state.PackBook.get(), state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex,
                        state.curSelectPartIndex, state.curSelectSentenceIndex);
    if (state.curSelectSentenceIndex < 0 || !sentence) {
        Ports().ShowMessage(QStringLiteral("请先选择要录音的句子"));
        state.WorkState = wsIdle;
        state.isRepeatClick = false;
        return;
    }
    TRectangle* start = page->Rectangle_Start();
    // A recording starts only with the tag at 0 and WorkState idle, so a press during playback
    // also lands here and starts nothing. WorkState and isRepeatClick are left alone: the run that
    // is still under way resets them when it ends.
    if (!(start->property("tag").toInt() == 0 && state.WorkState == wsIdle)) {
        // The second press: the recording that waits in the engine ends and is scored there.
        start->setProperty("tag", 0);
        LoadPicture_UI(start, QStringLiteral("png\\study\\UnRecorded.png"), FUIArchive);
        page->Label_Start()->setText(StartText);
        PlayRecordAnimation(false, nullptr);
        if (FSoundEngine)
            FSoundEngine->StopRecord();
        return;
    }
    start->setProperty("tag", 1);
    page->Label_Start()->setText(StopText);

    // Set before the recorder starts, because SentenceContentMouseUp ignores row clicks in this
    // state; otherwise a click would stop the recorder and change the chosen sentence.
    state.WorkState = wsRecording;
    // All that is needed from the sentence is copied before the first wait. The pointer is not
    // used after that, so a later change of book or selection can't alter what is graded or sent.
    const QString text = SentenceEngineText(sentence->content());
    const int minTime = SentenceMinTime(sentence->content());
    const qint64 sentenceId = sentence->sentenceId();
    const QString wav = TempFile("temp.wav");
    if (FSoundEngine)
        FSoundEngine->StartRecord(wav);
    if (RecordingFailed()) {
        // Nothing records, so there is nothing to score; the microphone waits for another try.
        start->setProperty("tag", 0);
        LoadPicture_UI(start, QStringLiteral("png\\study\\UnRecorded.png"), FUIArchive);
        page->Label_Start()->setText(StartText);
        state.WorkState = wsIdle;
        state.isRepeatClick = false;
        return;
    }
    Ports().Waiter->DelayTime(100);
    PlayRecordAni(QStringLiteral("manrecorder"), Rectangle_AnimationBackground_Study);
    // The button is fetched from the page again, since the pointer taken before the delay would
    // dangle if the page had gone.
    if (page)
        PlayRecordAnimation(true, page->Rectangle_Start());

    QString result;
    // A stop that came during the delay skips the grading. The two engine calls differ:
    // Excute_Second takes the text before the file and gets the address of bStop, so it can notice
    // a stop while it runs; Excute takes the file first and gets no flag.
    if (!state.bStop) {
        if (!FGradeEngine)
            procSaveLog(QStringLiteral("error:SentenceRecordMethod: no grade engine"));
        else if (EngineType == 2)
            FGradeEngine->Excute_Second(stSent, text, wav, minTime, &state.bStop);
        else
            FGradeEngine->Excute(stSent, wav, text, minTime);
    }
    PlayRecordAnimation(false, nullptr);
    // Asked for even when grading was skipped; the result is used further down only if bStop is
    // still clear.
    if (FGradeEngine)
        result = FGradeEngine->GetScore();
    if (page) {
        // Also needed when the engine ended by itself without a second press: with the tag still
        // at 1, the next press would count as a stop.
        page->Rectangle_Start()->setProperty("tag", 0);
        LoadPicture_UI(page->Rectangle_Start(), QStringLiteral("png\\study\\UnRecorded.png"), FUIArchive);
        page->Label_Start()->setText(StartText);
    }
    // After a second press the recorder has already been told to stop; this call covers the
    // recording that the engine ended.
    if (FSoundEngine)
        FSoundEngine->StopRecord();
    PlayRecordAni(QStringLiteral("manrecorderidle"), Rectangle_AnimationBackground_Study);

    // A device that stopped in the middle leaves no recording to score.
    if (!state.bStop && page && !RecordingFailed()) {
        // RecordAni outlives this method, so it is set to null at once and no later use meets a
        // freed object.
        delete RecordAni;
        RecordAni = nullptr;
        page->Rectangle_Score()->show();
        page->Rectangle_Score()->raise();
        page->SetSentenceScoreContent(result);
        page->DisplayScore(result);
        // The panel gets the raw result in either case, but only one that can be decoded becomes a
        // study result.
        if (page->DecodeScoreSentence(result)) {
            const TeduPartScore score = SentenceStudyResult(result, sentenceId, Ports().Uid());
            state.curpointCaseType = score.GetpointCaseType();
            if (SentenceScoreSent(score.Getscore())) {
                // Noted before the send, so that even a very quick reply finds it registered as
                // one nobody waits for.
                state.Awaited.SentUnawaited(StudyCode::PartScoreTaken);
                FCore->Send(score.AsString());
            }
        }
    }
    // Reached after a stop, a device failure or a closed page as well; without it no further
    // recording could start.
    state.WorkState = wsIdle;
    state.isRepeatClick = false;
}

void TStudyFrame::SentencePlayMethod()
{
    TStudyState& state = State();
    const QPointer<TStudySentenceFrame> page = StudySentenceFrame();
    const TeduPack_Sentence* sentence =
        StudySentenceAt(state.PackBook.get(), state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex,
                        state.curSelectPartIndex, state.curSelectSentenceIndex);
    if (state.curSelectSentenceIndex < 0 || !sentence || !page) {
        Ports().ShowMessage(QStringLiteral("请先选择要朗读的句子"));
        return;
    }
    // A failure ends the action before WorkState and the figure change, so there is nothing to put
    // back.
    if (!sentence->SaveToFile())
        return;
    state.WorkState = wsPlaying;
    // Kept as a string because the idle figure after the loop needs it too, when the sentence may
    // no longer be there to ask.
    const QString role = GetRoleName(sentence->usedGif());
    PlayReadAni(role, Rectangle_AnimationBackground_Study);
    const QString file = TempFile("temp.mp3");
    // The condition is tested after the pass, so the sentence is played once even with the loop
    // switch off.
    do {
        // Label_SpeedPlayOnClick passes this name to the engine when the tempo changes.
        state.PlayingVoiceFileName = file;
        if (FSoundEngine) {
            // The label is read again on each pass, so a new tempo also holds for the following
            // repeats; if the page has gone, an empty text is passed instead.
            FSoundEngine->PlaySound(file, 1, GetSpeedPlay(page ? page->Label_SpeedPlay()->text() : QString()));
            FSoundEngine->StopSound();
        }
        // Leaves the loop even while the switch is on, and still reaches the idle figure and state
        // below.
        if (PlaybackFailed())
            break;
        // A breath between the repeats of a loop, with the interface running (a playback
        // that fails at once would otherwise loop without ever letting go).
        if (page && page->Rectangle_LoopPlay()->property("tag").toInt() != 0 && !state.bStop)
            Ports().Waiter->WaitTime(150, &state.bStop);
    } while (page && page->Rectangle_LoopPlay()->property("tag").toInt() != 0 && !state.bStop);
    PlayReadAni(role + QStringLiteral("idle"), Rectangle_AnimationBackground_Study);
    state.WorkState = wsIdle;
}

void TStudyFrame::SentenceReplayMethod()
{
    // SentenceRecordMethod removes this file when it begins, so its absence means there is no
    // recording to play.
    if (!QFileInfo::exists(TempFile("temp.wav"))) {
        NothingRecordedYet();
        return;
    }
    State().WorkState = wsPlaying;
    // Passes 0 where the model audio passes the label's speed, so the speed label has no say in
    // how the replay starts.
    if (FSoundEngine)
        FSoundEngine->PlaySound(TempFile("temp.wav"), 1, 0);
    State().WorkState = wsIdle;
}

// ---- the rows ---------------------------------------------------------------------------------

void TStudyFrame::SentenceContentMouseEnter(QObject* Sender)
{
    if (auto* text = qobject_cast<QWidget*>(Sender))
        SetLabelFont(text, 16, true);
}

void TStudyFrame::SentenceContentMouseLeave(QObject* Sender)
{
    // Must match the size and weight the row was built with, or the text would look different
    // after the first hover.
    if (auto* text = qobject_cast<QWidget*>(Sender))
        SetLabelFont(text, 15, false);
}

void TStudyFrame::SentenceContentMouseUp(QObject* Sender)
{
    TStudyState& state = State();
    TStudySentenceFrame* page = StudySentenceFrame();
    auto* text = qobject_cast<QLabel*>(Sender);
    // Only recording blocks a row click; during playback a click is allowed and moves to the new
    // sentence.
    if (state.WorkState == wsRecording || !page || !text)
        return;
    page->Rectangle_Score()->hide();
    if (FSoundEngine) {
        FSoundEngine->StopSound();
        FSoundEngine->StopRecord();
    }
    // The choice has to come before the request, because the play action takes its sentence from
    // the indexes stored here.
    SelectSentence(text);
    Button_ListenOnClick();
}

void TStudyFrame::SelectSentence(QWidget* Text)
{
    TStudyState& state = State();
    TStudySentenceFrame* page = StudySentenceFrame();
    auto* text = qobject_cast<QLabel*>(Text);
    if (!page || !text)
        return;
    // All rows go back to black first, which leaves one coloured row whichever was chosen before.
    page->ClearColorSentence(Black);
    if (auto* coloured = dynamic_cast<TColourLabel*>(text))
        coloured->SetColour(Selected);
    DisplaySentenceCount(true);
    // The row counts from 0 and the counter from 1, across parts: row 3 is shown as 4 even if it
    // opens the second part.
    Text_SelectSentenceIndex->setText(QString::number(qRound(text->property("tagFloat").toDouble()) + 1));
    bool number = false;
    const int part = text->property("tagString").toString().toInt(&number);
    // A property that doesn't hold a number falls back to the first part.
    state.curSelectPartIndex = number ? part : 0;
    state.curSelectSentenceIndex = text->property("tag").toInt();
    if (const TeduPack_Sentence* sentence =
            StudySentenceAt(state.PackBook.get(), state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex,
                            state.curSelectPartIndex, state.curSelectSentenceIndex))
        page->SetSelectSentenceContent(sentence->VoiceFile());
}

void TStudyFrame::SentenceTrumpetMouseUp(QObject* Sender)
{
    TStudySentenceFrame* page = StudySentenceFrame();
    if (!page || !Sender)
        return;
    page->Rectangle_Score()->hide();
    const int row = Sender->property("tag").toInt();
    if (row >= 0 && row < page->TrumpetGlowEffect().size())
        page->TrumpetGlowEffect()[row]->setEnabled(true);
    // From here the click acts like one on the row's text, including being ignored while
    // recording.
    if (row >= 0 && row < page->SentenceContent().size())
        SentenceContentMouseUp(page->SentenceContent()[row]);
}

void TStudyFrame::SentenceTrumpetMouseEnter(QObject* Sender)
{
    TStudySentenceFrame* page = StudySentenceFrame();
    // Without a sender the row is -1, which fails the range test below, so nothing is touched.
    const int row = Sender ? Sender->property("tag").toInt() : -1;
    if (page && row >= 0 && row < page->TrumpetGlowEffect().size())
        page->TrumpetGlowEffect()[row]->setEnabled(true);
}

void TStudyFrame::SentenceTrumpetMouseLeave(QObject* Sender)
{
    TStudySentenceFrame* page = StudySentenceFrame();
    const int row = Sender ? Sender->property("tag").toInt() : -1;
    // Also puts out the glow that a click on the trumpet switched on.
    if (page && row >= 0 && row < page->TrumpetGlowEffect().size())
        page->TrumpetGlowEffect()[row]->setEnabled(false);
}

void TStudyFrame::Label_SpeedPlayOnClick(QObject* Sender)
{
    auto* label = qobject_cast<QLabel*>(Sender);
    if (!label)
        return;
    QString text;
    // The label's text is the only place here where the chosen speed is kept: it is turned into a
    // number, moved on to the next speed, and the matching text is returned through the pointer.
    const int speed = NextSpeedPlay(GetSpeedPlay(label->text()), &text);
    label->setText(text);
    // Applies the new speed to the file last played as model audio, without waiting for the next
    // pass.
    if (FSoundEngine)
        FSoundEngine->PlaySpeed(State().PlayingVoiceFileName, speed);
}
