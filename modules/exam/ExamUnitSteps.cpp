// The exam frame's side of the runners' steps: the countdown text with its blinking, the
// recording animation, the container description, the answer waits of the objective
// items, the welcome and score animations, and the re-judging dialog over the host's
// window. The steps themselves are TExamSteps, the judging TExamJudging and the
// re-judging TExamRejudge (no widgets).

#include "ExamUnit.h"

#include "AgainJudgeUnit.h"
#include "AppPath.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QSaveFile>
#include <QScrollArea>
#include <QTimer>

#include <exception>

namespace {

// The recording animation's frame period.
constexpr int RecordFrameMs = 80;
// The welcome animation's frame period.
constexpr unsigned WelcomeAniSpeedMs = 32;

} // namespace

// Builds the step, judging and re-judging objects over one shared FState and FPorts, with this
// frame as the view the steps and the re-judging call back. MakeRunner comes after all three are
// in place. The widgets of the countdown fade and of the recording animation are then made once,
// idle, and are only started and stopped later.
void TExamFrame::MakeSteps()
{
    FSteps = std::make_unique<TExamSteps>(FState, FPorts, static_cast<IExamStepView&>(*this), this);
    FSteps->SetAudioEntries(PaperAudioEntries());
    // The judging takes a reference to the steps, so FSteps has to be made first.
    FJudging = std::make_unique<TExamJudging>(FState, FPorts, *FSteps);
    FRejudge = std::make_unique<TExamRejudge>(FState, FPorts, static_cast<IExamRejudgeView&>(*this), this);
    MakeRunner();

    // The countdown blinks by its opacity.
    Opacity_PartCountdown = new QGraphicsOpacityEffect(Text_PartCountdown);
    // A new opacity effect does not start fully opaque, so without this the countdown would look
    // faded before it ever blinks.
    Opacity_PartCountdown->setOpacity(1);
    // The label takes ownership of the effect here, while the animation below belongs to the
    // frame.
    Text_PartCountdown->setGraphicsEffect(Opacity_PartCountdown);
    FloatAnimation_part = new QPropertyAnimation(Opacity_PartCountdown, "opacity", this);
    FloatAnimation_part->setObjectName(QStringLiteral("FloatAnimation_part"));
    FloatAnimation_part->setStartValue(1.0);
    FloatAnimation_part->setEndValue(0.0);
    FloatAnimation_part->setDuration(1000);
    // A loop count of -1 repeats until stop is called: each pass fades from 1 to 0 in a second and
    // then jumps back to 1.
    FloatAnimation_part->setLoopCount(-1);

    BitmapListAnimation_Image = new QLabel(Rectangle_RecordAnimation);
    BitmapListAnimation_Image->setObjectName(QStringLiteral("BitmapListAnimation_Image"));
    BitmapListAnimation_Image->setScaledContents(true);
    // Clicks on the picture go through to the widget beneath it.
    BitmapListAnimation_Image->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesignRect(BitmapListAnimation_Image, {0, 0, 100, 100});
    BitmapListAnimation_Play = new QTimer(this);
    BitmapListAnimation_Play->setObjectName(QStringLiteral("BitmapListAnimation_Play"));
    BitmapListAnimation_Play->setInterval(RecordFrameMs);
    connect(BitmapListAnimation_Play, &QTimer::timeout, this, &TExamFrame::NextRecordFrame);
}

// Gives the steps two callbacks for the sounds inside the paper package. Both capture the frame
// and read FState when they are called, so they follow the paper then loaded, and they must not be
// called once the frame is gone.
TExamAudioEntries TExamFrame::PaperAudioEntries()
{
    TExamAudioEntries entries;
    entries.Extract = [this](const QString& Entry, const QString& File) {
        const QString package = FState.ExamPaper ? FState.ExamPaper->GetpaperFile() : QString();
        // Without a transfer object the extraction counts as failed; without a paper it is tried
        // with an empty package name.
        return FTransfers && FTransfers->GetAudioFileBytePackage(package, Entry, File);
    };
    // Gives -1 when the length cannot be asked for: no sound engine, no paper, or an entry that is
    // missing or has no bytes.
    entries.Length = [this](const QString& Entry) -> double {
        if (!FSoundEngine || !FState.ExamPaper)
            return -1;
        const std::unique_ptr<QBuffer> stream = GetFileBytePackage(FState.ExamPaper->GetpaperFile(), Entry);
        if (!stream || stream->size() == 0)
            return -1;
        // The engine gets a borrowed pointer; the buffer is freed when this callback returns.
        return FSoundEngine->SoundLength(stream.get());
    };
    return entries;
}

// ---- the countdown --------------------------------------------------------------------------

void TExamFrame::ShowCountdown(const QString& Seconds, const QString& Notice)
{
    // While the blink runs, the animation owns the opacity, and setting it here on a new text
    // would make the fade jump. Only a still countdown is made opaque.
    if (!FloatAnimation_part || FloatAnimation_part->state() != QAbstractAnimation::Running)
        Opacity_PartCountdown->setOpacity(1);
    Text_PartCountdown->show();
    Text_PartCountdown->raise();
    Text_PartCountdown->setText(Seconds);
    Label_ExamNotice->setText(Notice);
}

void TExamFrame::HideCountdown()
{
    DisplayCountDown(false);
}

// May be called repeatedly with the same value: a running fade keeps its phase instead of starting
// over.
void TExamFrame::SetBlinking(bool On)
{
    if (On) {
        if (FloatAnimation_part->state() != QAbstractAnimation::Running)
            FloatAnimation_part->start();
        return;
    }
    FloatAnimation_part->stop();
    // Stopping leaves the opacity wherever the fade had got to, say 0.3, so it is put back to full
    // by hand.
    Opacity_PartCountdown->setOpacity(1);
}

bool TExamFrame::CountdownBlinking() const
{
    return FloatAnimation_part && FloatAnimation_part->state() == QAbstractAnimation::Running;
}

void TExamFrame::ClearNotice()
{
    Label_ExamNotice->clear();
}

void TExamFrame::HideListenStartCountdown()
{
    Text_ListenStartDownCount->clear();
    Text_ListenStartDownCount->hide();
}

// Both texts are always replaced, but an empty description leaves the preview box as it is,
// neither shown nor hidden.
void TExamFrame::ShowPartDescription(const QString& Title, const QString& Description)
{
    Text_PartTitle->setText(Title);
    Text_PartDescription->setText(Description);
    if (!Description.isEmpty()) {
        VertScrollBox_PartPreView->show();
        VertScrollBox_PartPreView->raise();
    }
}

void TExamFrame::ClearPartDescription()
{
    ClearPartType0Description();
}

// ---- the recording animation ----------------------------------------------------------------

void TExamFrame::SetRecordAnimation(bool On)
{
    PlayRecordAnimation(On);
}

// Switching on starts from the first frame, also when the animation is already running. The frames
// are cut from the strip on the first start and kept; if the strip gave none, the next start tries
// again.
void TExamFrame::PlayRecordAnimation(bool On)
{
    if (!On) {
        BitmapListAnimation_Play->stop();
        Rectangle_RecordAnimation->hide();
        return;
    }
    if (FRecordFrames.isEmpty()) {
        // A strip of square frames side by side.
        const QPixmap strip = SkinPicture(QStringLiteral("png\\RecordAnimation.png"));
        const int side = strip.height();
        // The frame's side is the strip's height: a strip of 350 by 100 gives frames at x 0, 100
        // and 200, and the last 50 columns are dropped. The side > 0 test matters for a picture
        // that did not load: with a height of 0, x would never advance and the loop would not end.
        for (int x = 0; side > 0 && x + side <= strip.width(); x += side)
            FRecordFrames << strip.copy(x, 0, side, side);
    }
    FRecordFrame = 0;
    // Shown at once, since the timer's first tick comes a whole period later and the frame of the
    // previous run would stand until then.
    if (!FRecordFrames.isEmpty())
        BitmapListAnimation_Image->setPixmap(FRecordFrames.first());
    Rectangle_RecordAnimation->show();
    Rectangle_RecordAnimation->raise();
    BitmapListAnimation_Play->start();
}

void TExamFrame::NextRecordFrame()
{
    // The timer also runs when no frames were cut, and the remainder below would then divide by
    // zero.
    if (FRecordFrames.isEmpty())
        return;
    FRecordFrame = (FRecordFrame + 1) % FRecordFrames.size();
    BitmapListAnimation_Image->setPixmap(FRecordFrames[FRecordFrame]);
}

bool TExamFrame::RecordAnimationPlaying() const
{
    // isHidden looks at the rectangle's own hidden state, so the animation still counts as playing
    // while a parent of it is not on screen.
    return BitmapListAnimation_Play && BitmapListAnimation_Play->isActive() && !Rectangle_RecordAnimation->isHidden();
}

// ---- welcome and score animations --------------------------------------------------------------

void TExamFrame::PlayWelcomeAni(QWidget* Target)
{
    // The previous animation is dropped before the checks, so a call on a stopped exam or without
    // a target still ends it.
    WelcomeAni.reset();
    if (FState.bStop || !Target)
        return;
    WelcomeAni = std::make_unique<TPngAni>(Target);
    WelcomeAni->SetAniArchive(FUIArchive);
    WelcomeAni->SetAniSpeed(WelcomeAniSpeedMs);
    WelcomeAni->SetAniSnd(FSoundEngine);
    WelcomeAni->SetAniStyle(QStringLiteral("ImageStyle"));
    // The size is read once, here; a later resize of the target is not passed on to the animation.
    WelcomeAni->SetAniHeight(Target->height());
    WelcomeAni->SetAniWidth(Target->width());
    WelcomeAni->SetAniPosX(0);
    WelcomeAni->SetAniPosY(0);
    WelcomeAni->LoadAniFile(QStringLiteral("ani\\WelcomeToExam\\filelist.txt"));
    WelcomeAni->SetAniLoopPlay(false);
    WelcomeAni->PlayAni(true);
}

QString TExamFrame::ScoreBadge(double Score)
{
    if (Score >= 85)
        return QStringLiteral("ScoreBackGold");
    if (Score >= 75)
        return QStringLiteral("ScoreBackSilver");
    if (Score >= 65)
        return QStringLiteral("ScoreBackCopper");
    return QStringLiteral("ScoreBackBad");
}

void TExamFrame::PlayScoreAni(QWidget* Target, double Score)
{
    // A stopped exam shows no badge, unless it was stopped and also finished.
    if ((FState.bStop && !FState.bFinishExam) || !Target)
        return;
    const QString badge = ScoreBadge(Score);
    // The badge label is found again by its object name, so showing another score replaces the
    // picture instead of stacking a second label. Only direct children are searched, so a badge
    // inside a nested widget is left alone.
    auto* picture = Target->findChild<QLabel*>(QStringLiteral("Image_ScoreBadge"), Qt::FindDirectChildrenOnly);
    if (!picture) {
        picture = new QLabel(Target);
        picture->setObjectName(QStringLiteral("Image_ScoreBadge"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set on every call, because the target may have been resized since the label was made.
    picture->setGeometry(Target->rect());
    picture->setProperty("badge", badge);
    const QPixmap pixmap = SkinPicture(QStringLiteral("png\\") + badge + QStringLiteral(".png"));
    // A picture that did not load is set as it is, which clears the badge of an earlier score;
    // scaling is kept for real pictures.
    picture->setPixmap(pixmap.isNull() ? pixmap
                                       : pixmap.scaled(Target->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->show();
    picture->raise();
    // The badge's sound is kept beside the program once it was taken out of the skin.
    const QString sound = TAppPath::ProgramPath(QStringLiteral("data/") + badge + QStringLiteral(".mp3"));
    try {
        // The archive is read only while the file is missing; later calls play the copy on disk.
        if (!QFileInfo(sound).isFile() && FUIArchive) {
            const std::unique_ptr<QBuffer> stream =
                FUIArchive->ExtractFileToStream(QStringLiteral("ani\\") + badge + QLatin1Char('\\') + badge + QStringLiteral(".mp3"));
            // QSaveFile does not create folders, so the data folder has to exist before open.
            QDir().mkpath(QFileInfo(sound).absolutePath());
            QSaveFile out(sound);
            // The tests run in order, so the stream is checked before its data is read. The file
            // gets its final name only at commit: a failed or short write leaves nothing behind
            // that the isFile test would take for a finished sound.
            if (!stream || !out.open(QIODevice::WriteOnly) || out.write(stream->data()) != stream->size() || !out.commit())
                procSaveLog(QStringLiteral("error:PlayScoreAni no sound ") + badge);
        }
    } catch (const std::exception& e) {
        // A failing archive costs only the sound; the badge is already on show.
        procSaveLog(QStringLiteral("error:PlayScoreAni ") + badge + QLatin1Char(' ') + QString::fromLocal8Bit(e.what()));
    }
    // From memory: the badge's sound is the program's own, and a device that fails says
    // nothing about it.
    if (FSoundEngine && QFileInfo(sound).isFile())
        FSoundEngine->PlaySound(sound, true);
}

// ---- the answer waits of the objective items ------------------------------------------------------

void TExamFrame::ItemWait(const QString& DescVoice, const QString& Voice, int FinishTimes, bool Reading,
                          const std::function<void(int)>& WriteBack)
{
    // The step gets its own copy of the seconds and may change it. The item is written to only
    // when the value differs afterwards, so an unchanged wait leaves the paper untouched.
    int seconds = FinishTimes;
    FSteps->ItemWaitStep(DescVoice, Voice, seconds, Reading);
    if (seconds != FinishTimes)
        WriteBack(seconds);
}

namespace {

// Finds an item of one part, with the list chosen by a pointer to the part's getter, from which
// the item type is deduced. Gives null without a paper or when either index is out of range: with
// 2 parts, Index 2 is already refused. The pointer is borrowed from the paper's list, so the
// caller must not delete it.
template <class TItem>
TItem* ItemOf(const TeduExamPaper* Paper, int Index, int ItemIndex, TOwnedList<TItem>& (TeduExamPart1s::*List)())
{
    if (!Paper || Index < 0 || Index >= Paper->GetExamPart1s().Count())
        return nullptr;
    TOwnedList<TItem>& items = (Paper->GetExamPart1s()[Index]->*List)();
    return ItemIndex >= 0 && ItemIndex < items.Count() ? items[ItemIndex] : nullptr;
}

} // namespace

void TExamFrame::StartConnectionLineExam(int Index, int ItemIndex)
{
    // An unknown index makes the whole call do nothing. The write-back runs before ItemWait
    // returns, so the captured pointer needs the paper to keep the item only for the length of the
    // wait.
    if (auto* item = ItemOf(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduConnectionLine))
        ItemWait(item->Getdescvoice(), item->Getvoice(), item->GetfinishTimes(), false,
                 [item](int Seconds) { item->SetfinishTimes(Seconds); });
}

void TExamFrame::StartSortExam(int Index, int ItemIndex)
{
    if (auto* item = ItemOf(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamSort))
        ItemWait(item->Getdescvoice(), item->Getvoice(), item->GetfinishTimes(), false,
                 [item](int Seconds) { item->SetfinishTimes(Seconds); });
}

void TExamFrame::StartFillBlankExam(int Index, int ItemIndex)
{
    if (auto* item = ItemOf(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamFillBlank))
        ItemWait(item->Getdescvoice(), item->Getvoice(), item->GetfinishTimes(), false,
                 [item](int Seconds) { item->SetfinishTimes(Seconds); });
}

void TExamFrame::StartPart6Exam(int Index, int ItemIndex)
{
    if (auto* item = ItemOf(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduExamPart6))
        ItemWait(item->Getdescvoice(), item->Getvoice(), item->GetfinishTimes(), false,
                 [item](int Seconds) { item->SetfinishTimes(Seconds); });
}

void TExamFrame::StartReadUnderstand(int Index, int ItemIndex)
{
    // The only one of these waits with Reading set, and its write-back is empty: seconds changed
    // by the step are not stored in the item.
    if (auto* item = ItemOf(FState.ExamPaper.get(), Index, ItemIndex, &TeduExamPart1s::GeteduReadUnderstand))
        ItemWait(item->Getdescvoice(), item->Getvoice(), item->GetfinishTimes(), true, [](int) {});
}

// ---- the re-judging dialog --------------------------------------------------------------------------

void TExamFrame::ShowRejudge(int Count, const std::function<void()>& OnClose)
{
    // One dialog at a time: an earlier one is destroyed together with its progress. Deleting null
    // is harmless on the first call.
    delete AgainJudgeFrame.data();
    // Over the host's window (its outer layout), centred; over the frame without one.
    QWidget* parent = FFather ? FFather.data() : this;
    AgainJudgeFrame = new TAgainJudgeFrame(parent);
    // A progress bar whose range is 0 to 0 shows a busy indicator, so a count of 0 gets a maximum
    // of 1 and the bar simply stands empty.
    AgainJudgeFrame->ProgressBar1()->setMaximum(std::max(1, Count));
    AgainJudgeFrame->ProgressBar1()->setValue(0);
    // The callback is copied into the dialog's handler, as the parameter is only a reference and
    // the handler runs long after this call. It may be empty, hence the test.
    AgainJudgeFrame->SetOnClose([OnClose](QObject*) {
        if (OnClose)
            OnClose();
    });
    AgainJudgeFrame->SetGradeEngine(FGradeEngine);
    if (FGradeEngine) {
        // The engine's handlers hold a guarded pointer, which turns null when the dialog is
        // destroyed, so progress arriving after that is ignored.
        QPointer<TAgainJudgeFrame> dialog = AgainJudgeFrame;
        FGradeEngine->SetOnProgressValueMax([dialog](const QString& S) {
            if (dialog)
                dialog->Progress2ValueMax(S);
        });
        FGradeEngine->SetOnProgressValueChange([dialog](const QString& S) {
            if (dialog)
                dialog->ChangeProgress2Value(S);
        });
    }
    // Half of the space left over on each axis: a dialog 400 wide over a parent 1000 wide goes to
    // x 300.
    AgainJudgeFrame->move((parent->width() - AgainJudgeFrame->width()) / 2,
                          (parent->height() - AgainJudgeFrame->height()) / 2);
    AgainJudgeFrame->show();
    AgainJudgeFrame->raise();
}

TAgainJudgeFrame* TExamFrame::AgainJudgeDialog() const
{
    return AgainJudgeFrame.data();
}

// Moves the first bar on by one item. Without a dialog nothing happens, and a step past the
// maximum is ignored by the bar.
void TExamFrame::StepRejudge()
{
    if (AgainJudgeFrame)
        AgainJudgeFrame->ProgressBar1()->setValue(AgainJudgeFrame->ProgressBar1()->value() + 1);
}

// Empties only the second bar, the one fed by the engine; the count of items on the first bar
// stays.
void TExamFrame::ResetRejudgeTry()
{
    if (AgainJudgeFrame)
        AgainJudgeFrame->ProgressBar2()->setValue(0);
}

void TExamFrame::HideRejudge()
{
    // The engine outlives the dialog: its progress no longer reaches it.
    if (FGradeEngine) {
        FGradeEngine->SetOnProgressValueMax({});
        FGradeEngine->SetOnProgressValueChange({});
    }
    delete AgainJudgeFrame.data();
    AgainJudgeFrame = nullptr;
}
