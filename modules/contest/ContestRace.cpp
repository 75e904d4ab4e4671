// The race and score panels of TContestFrame: the ports of the contest run (ContestRun.h)
// made of the panels' controls, the countdown with its blinking, the record animation,
// the score background and sound, the upload form, and the score panel's buttons.

#include "ContestUnit.h"

#include "AppPath.h"
#include "HttpTransForm.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinEntry.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int StripRoundMs = 2000; // one round of the record animation

} // namespace

// Fills a table of callbacks and hands it to TContestRun, which works the panels through them,
// while the timers and buttons connected below report back to the run. The controls and both
// timers must exist before this is called, and the click handlers need FRun, so they can work only
// after it. A second call would connect each signal again and handle every click and tick twice.
void TContestFrame::MakeRun()
{
    TContestRunPorts P;
    P.Send = [this](const QString& Text) { Send(Text); };
    P.Show = [this](const QString& Text) { ShowText(Text); };
    // Without a message service the question counts as answered with No.
    P.Ask = [this](const QString& Question) {
        return FServices.Msg && FServices.Msg->MessageDialog(Question, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
    };
    P.ShowPanel = [this](TContestPanel Panel) { SetContestPanel(Panel); };
    P.ShowRecording = [this](bool On) {
        PlayRecordAnimation(On);
        Label_ContestContent->setStyleSheet(On ? QStringLiteral("color: #0080FF; background: #FFFFFF;")
                                                : QStringLiteral("color: #000000; background: #FFFFFF;"));
    };
    // Starting a timer that already runs restarts its interval, so the next tick then comes a full
    // interval later.
    P.CountdownTimer = [this](bool On) {
        if (On)
            Timer_CountDown->start();
        else
            Timer_CountDown->stop();
    };
    P.ShowCountdown = [this](const TCountdownView& View) { DisplayCountDown(View); };
    P.ResetScore = [this] { ResetScorePanel(); };
    P.ShowScoreBack = [this](const QString& Name) { PlayScoreAni(Name); };
    P.ShowTotalScore = [this](const QString& Score) { Label_TotalScore->setText(Score); };
    P.ShowTaken = [this](const QString& Point, const QString& Coins, const QString& Rank, bool IsMax) {
        DisplayExpAndVocendoCoin(Point, Coins, Rank, IsMax);
    };
    P.ShowScoreButtons = [this] {
        CornerButton_ReturnHome->show();
        CornerButton_Again->show();
    };
    P.EnableShare = [this](bool On) { CornerButton_SharedAudio->setEnabled(On); };
    P.AutoShareTimer = [this](bool On) {
        if (On)
            Timer_AutoShareAudio->start();
        else
            Timer_AutoShareAudio->stop();
    };
    // The step is set first, so ShowRaceDetails already runs with WelcomeAni. PlayFinishAction
    // turns that step into the background music once the sound ends with the welcome page showing.
    P.ShowWelcome = [this] {
        FCurPlayingStep = WelcomeAni;
        ShowRaceDetails();
    };
    P.Upload = [this](const QString& Reply12, const QString& File) { return UpLoadDataFile(Reply12, File); };
    // P is moved from here, so a port has to be filled in above this line to reach the run.
    FRun = std::make_unique<TContestRun>(FExit, std::move(P));

    // The slots read FRun at each tick instead of holding the run's pointer, so they follow the
    // member if it is replaced.
    connect(Timer_CountDown, &QTimer::timeout, this, [this] { FRun->CountDownTick(); });
    connect(Timer_AutoShareAudio, &QTimer::timeout, this, [this] { FRun->AutoShareTick(); });
    connect(CornerButton_ExamEnd, &QPushButton::clicked, this, &TContestFrame::CornerButton_ExamEndClick);
    connect(CornerButton_ReturnHome, &QPushButton::clicked, this, &TContestFrame::CornerButton_ReturnHomeClick);
    connect(CornerButton_Again, &QPushButton::clicked, this, &TContestFrame::CornerButton_AgainClick);
    connect(CornerButton_SharedAudio, &QPushButton::clicked, this, &TContestFrame::CornerButton_SharedAudioClick);

    // The countdown blinks by its opacity: 1 to 0 in a second, looping.
    auto* Opacity = new QGraphicsOpacityEffect(Text_PartCountdown);
    Opacity->setOpacity(1);
    Text_PartCountdown->setGraphicsEffect(Opacity);
    // The label owns the effect and the frame owns the animation. Nothing starts it here:
    // DisplayCountDown decides when it runs.
    FloatAnimation_part = new QPropertyAnimation(Opacity, "opacity", this);
    FloatAnimation_part->setObjectName(QStringLiteral("FloatAnimation_part"));
    FloatAnimation_part->setStartValue(1.0);
    FloatAnimation_part->setEndValue(0.0);
    FloatAnimation_part->setDuration(1000);
    FloatAnimation_part->setLoopCount(-1);

    // No interval is set yet because it depends on how many frames the strip has, which
    // PlayRecordAnimation learns when it first loads the picture.
    BitmapListAnimation_Play = new QTimer(this);
    BitmapListAnimation_Play->setObjectName(QStringLiteral("BitmapListAnimation_Play"));
    FRecordImage = MakePicture(QStringLiteral("BitmapListAnimation_Image"), Rectangle_RecordAnimation, {33, 0, 66, 66});
    connect(BitmapListAnimation_Play, &QTimer::timeout, this, &TContestFrame::RecordStripTick);
}

// ---- the race panel ------------------------------------------------------------------------

void TContestFrame::DisplayCountDown(const TCountdownView& View)
{
    // An invisible view also ends the blinking, so the endless animation does not go on behind a
    // hidden label. The notice label is emptied but not hidden, so the visible branch has no need
    // to show it again.
    if (!View.Visible) {
        Text_PartCountdown->clear();
        Label_ContestNotice->clear();
        Text_PartCountdown->hide();
        StopBlinking();
        return;
    }
    Text_PartCountdown->show();
    Text_PartCountdown->raise();
    Label_ContestNotice->setText(View.Notice);
    Text_PartCountdown->setText(View.Number);
    if (View.Blink)
        StartBlinking();
    else
        StopBlinking();
}

// A blink already under way keeps its phase, so a new number arriving with Blink set does not make
// the text jump back to full opacity.
void TContestFrame::StartBlinking()
{
    if (FloatAnimation_part->state() != QAbstractAnimation::Running)
        FloatAnimation_part->start();
}

void TContestFrame::StopBlinking()
{
    // Stopping leaves the opacity wherever the animation had brought it, for example at 0.3, and
    // the label would stay faded. It is therefore put back to 1 by hand, after the stop so that no
    // later step overwrites it.
    FloatAnimation_part->stop();
    if (auto* Opacity = qobject_cast<QGraphicsOpacityEffect*>(Text_PartCountdown->graphicsEffect()))
        Opacity->setOpacity(1);
}

bool TContestFrame::Blinking() const
{
    return FloatAnimation_part->state() == QAbstractAnimation::Running;
}

// Switches the recording picture on or off. The frames are cut at the first start and kept, and
// every start begins again at the first frame.
void TContestFrame::PlayRecordAnimation(bool On)
{
    if (!On) {
        BitmapListAnimation_Play->stop();
        Rectangle_RecordAnimation->hide();
        return;
    }
    // The empty list doubles as the "not loaded" mark, so a picture that could not be read is
    // tried again at the next start.
    if (FRecordStrip.isEmpty()) {
        // A strip of square frames side by side, played once round in two seconds.
        const QPixmap Strip = SkinPicture(QStringLiteral("png\\RecordAnimation.png"));
        const int Side = Strip.height();
        // A strip of 660 by 66 gives X = 0, 66 ... 594, that is ten frames, and a remainder
        // narrower than a square is dropped. Side > 0 matters for an unreadable picture: with a
        // height of 0 the step would be 0 and the loop would never end.
        for (int X = 0; Side > 0 && X + Side <= Strip.width(); X += Side)
            FRecordStrip << Strip.copy(X, 0, Side, Side);
        // Ten frames give 2000 / 10 = 200 ms a frame. The division is whole, so a round can come
        // out slightly shorter than StripRoundMs.
        if (!FRecordStrip.isEmpty())
            BitmapListAnimation_Play->setInterval(StripRoundMs / int(FRecordStrip.size()));
    }
    FRecordStripIndex = 0;
    if (!FRecordStrip.isEmpty())
        FRecordImage->SetFillBitmap(FRecordStrip.first());
    Rectangle_RecordAnimation->show();
    Rectangle_RecordAnimation->raise();
    BitmapListAnimation_Play->start();
}

void TContestFrame::RecordStripTick()
{
    // With no frames the remainder below would divide by zero.
    if (FRecordStrip.isEmpty())
        return;
    // Wraps round: of ten frames, index 9 is followed by 0.
    FRecordStripIndex = (FRecordStripIndex + 1) % FRecordStrip.size();
    FRecordImage->SetFillBitmap(FRecordStrip.at(FRecordStripIndex));
}

bool TContestFrame::RecordAnimationRunning() const
{
    // isHidden tells whether the picture itself was hidden, so the answer does not turn false
    // merely because a parent panel is not on screen.
    return BitmapListAnimation_Play->isActive() && !Rectangle_RecordAnimation->isHidden();
}

void TContestFrame::CornerButton_ExamEndClick()
{
    FRun->FinishClick();
}

// ---- the score panel -----------------------------------------------------------------------

void TContestFrame::ResetScorePanel()
{
    Label_MaxRanking->clear();
    CornerButton_ReturnHome->show();
    CornerButton_Again->show();
    // Sharing stays off until the run enables it through the EnableShare port.
    CornerButton_SharedAudio->setEnabled(false);
    Label_TotalScore->clear();
    Label_Exp->clear();
    Label_VocendoCoin->clear();
}

// Name selects both the background picture and the sound. The sound is played from a file under
// data/, which is taken out of the skin archive the first time and reused afterwards.
void TContestFrame::PlayScoreAni(const QString& Name)
{
    const QPixmap Back = SkinPicture(QStringLiteral("png\\contest\\score\\") + Name + QStringLiteral(".png"));
    Rectangle_DisplayScoreBack->SetFillBitmap(Back);
    const QString Sound = TAppPath::ProgramPath(QStringLiteral("data/") + Name + QStringLiteral(".mp3"));
    if (!QFileInfo::exists(Sound)) {
        QByteArray Bytes;
        if (ExtractSkinEntry(FServices.Archive, QStringLiteral("ani\\") + Name + QStringLiteral("\\") + Name +
                                                    QStringLiteral(".mp3"),
                             &Bytes)) {
            // QSaveFile does not create folders, so the target folder has to exist before it
            // opens.
            QDir().mkpath(QFileInfo(Sound).absolutePath());
            // QSaveFile puts the file under its final name only at commit. A write that breaks off
            // leaves nothing there that the existence test would later take for a complete sound.
            QSaveFile Out(Sound);
            if (!(Out.open(QIODevice::WriteOnly) && Out.write(Bytes) == Bytes.size() && Out.commit()))
                procSaveLog(QStringLiteral("error:contest PlayScoreAni cannot write ") + Sound);
        }
    }
    // The score's sound is the program's own: a device that fails says nothing about it.
    if (QFileInfo::exists(Sound) && FServices.SoundEngine) {
        FServices.SoundEngine->StopSound();
        FServices.SoundEngine->PlaySound(Sound, true, false);
    }
}

// Both branches set the alignment and both notices, so nothing from the previous attempt's result
// remains on the panel.
void TContestFrame::DisplayExpAndVocendoCoin(const QString& Point, const QString& Coins, const QString& Rank, bool IsMax)
{
    Label_Exp->setText(Point);
    Label_VocendoCoin->setText(Coins);
    Label_MaxRanking->setText(Rank);
    if (IsMax) {
        Label_ScoreNotice1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label_ScoreNotice1->setText(QStringLiteral("You refreshed the previous grade."));
        Label_ScoreNotice2->setText(QStringLiteral("Go ahead!"));
    } else {
        Label_ScoreNotice1->setAlignment(Qt::AlignCenter);
        Label_ScoreNotice1->setText(QStringLiteral("Please make persistent efforts!"));
        Label_ScoreNotice2->clear();
    }
}

bool TContestFrame::UpLoadDataFile(const QString& Reply12, const QString& File)
{
    // An uploader that has been set replaces the whole transfer, including the address check and
    // the messages to the user.
    if (FUploader)
        return FUploader(Reply12, File);
    try {
        // A reply that is not a JSON object parses to an empty one instead of failing, so it is
        // the address check below that turns it away.
        const QJsonObject Reply = QJsonDocument::fromJson(Reply12.toUtf8()).object();
        const QString Url = JsonString(Reply, QStringLiteral("uploadurl"));
        const QUrl Address(Url);
        if (!Address.isValid() || (Address.scheme() != QLatin1String("http") && Address.scheme() != QLatin1String("https"))) {
            procSaveLog(QStringLiteral("error:contest UpLoadDataFile:") + File + QStringLiteral(": no http or https address"));
            ShowText(QStringLiteral("上传文件时出错，请稍后再试。"));
            return false;
        }
        THttpTransfer Transfer(this);
        Transfer.SetDoSomething(FServices.DoJob);
        Transfer.SetUploadServer(Url);
        // The fields in the reply's order (an object, or the JSON text of one), the file last.
        for (const auto& [Name, Value] : UploadFormFields(Reply12))
            Transfer.AddField(Name, Value);
        Transfer.SetUploadFile(File);
        Transfer.exec();
        // The result is read after exec has returned, and it alone decides between true and false.
        if (!Transfer.UploadResult()) {
            ShowText(QStringLiteral("上传文件时出错，请稍后再试。"));
            return false;
        }
        return true;
    } catch (const std::exception& E) {
        // An exception ends here as a plain false, so the run sees the same result as for a failed
        // transfer.
        procSaveLog(QStringLiteral("error:contest UpLoadDataFile:") + File + QLatin1Char(':') + QString::fromLocal8Bit(E.what()));
        return false;
    }
}

void TContestFrame::CornerButton_ReturnHomeClick()
{
    // bFirstQuery is cleared only when the run returns true; otherwise it keeps its value.
    if (FRun->ReturnHomeClick())
        bFirstQuery = false;
}

void TContestFrame::CornerButton_AgainClick()
{
    FRun->AgainClick();
}

void TContestFrame::CornerButton_SharedAudioClick()
{
    FRun->SharedAudioClick();
}
