// The study page's figures: the character that reads or listens
// while model audio plays, the one that records while the learner speaks (each replaces
// the other; both take the size of their art), the pulsing microphone over the record
// button (the frames of png/study/RecordStrip.png, twelve in a row, two seconds a round),
// and a scored part's medal with its spoken comment, whose sound is taken out of the
// skin archive once into Data/ beside the program.

#include "StudyUnit.h"

#include "AppPath.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinEntry.h"
#include "StudyProtocol.h"
#include "StudySentence.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace {

// Where the figures stand on the study card, and the size of their art.
constexpr int FigureX = 817;
constexpr int FigureY = 106;
constexpr QSize ReadArt(90, 136);
constexpr QSize RecordArt(85, 160);
// The microphone's strip: 12 frames of 152 x 76 in a row, a round in 2 s.
constexpr int StripFrames = 12;
constexpr QSize StripFrame(152, 76);
constexpr int StripRoundMs = 2000;

} // namespace

void TStudyFrame::FreeModeAnimations()
{
    delete ReadAni;
    ReadAni = nullptr;
    delete RecordAni;
    RecordAni = nullptr;
    delete ScoreAni;
    ScoreAni = nullptr;
}

void TStudyFrame::PlayReadAni(const QString& Name, QWidget* Parent)
{
    delete ReadAni;
    ReadAni = nullptr;
    delete RecordAni;
    RecordAni = nullptr;
    if (State().bStop || !Parent)
        return; // the frame is stopping: no new figure
    SetDesignRect(Parent, {QPoint(FigureX, FigureY), ReadArt});
    Parent->show();
    Parent->raise();
    ReadAni = new TPngAni(Parent);
    ReadAni->SetAniArchive(FUIArchive);
    ReadAni->SetAniSnd(FSoundEngine);
    ReadAni->SetAniSpeed(35);
    ReadAni->SetAniStyle(QStringLiteral("ImageStyle"));
    ReadAni->SetAniWidth(Parent->width());
    ReadAni->SetAniHeight(Parent->height());
    ReadAni->SetAniPosX(0);
    ReadAni->SetAniPosY(0);
    ReadAni->SetAniLoopPlay(true);
    ReadAni->LoadAniFile(QStringLiteral("ani\\") + Name + QStringLiteral("\\filelist.txt"));
    ReadAni->PlayAni(true);
}

void TStudyFrame::PlayRecordAni(const QString& Name, QWidget* Parent)
{
    delete ReadAni;
    ReadAni = nullptr;
    delete RecordAni;
    RecordAni = nullptr;
    if (State().bStop || !Parent)
        return;
    SetDesignRect(Parent, {QPoint(FigureX, FigureY), RecordArt});
    Parent->show();
    Parent->raise();
    RecordAni = new TPngAni(Parent);
    RecordAni->SetAniArchive(FUIArchive);
    RecordAni->SetAniSnd(FSoundEngine);
    RecordAni->SetAniSpeed(35);
    RecordAni->SetAniStyle(QStringLiteral("ImageStyle"));
    RecordAni->SetAniWidth(Parent->width());
    RecordAni->SetAniHeight(Parent->height());
    RecordAni->SetAniPosX(0);
    RecordAni->SetAniPosY(0);
    RecordAni->SetAniLoopPlay(true);
    RecordAni->LoadAniFile(QStringLiteral("ani\\") + Name + QStringLiteral("\\filelist.txt"));
    RecordAni->PlayAni(true);
}

bool TStudyFrame::RecordAnimationPlaying() const
{
    return FRecordStripTimer && FRecordStripTimer->isActive();
}

void TStudyFrame::RecordStripTick()
{
    if (FRecordStrip.isEmpty())
        return;
    FRecordStripIndex = (FRecordStripIndex + 1) % FRecordStrip.size();
    Rectangle_RecordAnimation->SetFillBitmap(FRecordStrip[FRecordStripIndex]);
}

void TStudyFrame::PlayRecordAnimation(bool On, QWidget* Control)
{
    if (!On) {
        if (FRecordStripTimer)
            FRecordStripTimer->stop();
        Rectangle_RecordAnimation->hide();
        Rectangle_RecordAnimation->setParent(this);
        return;
    }
    if (!Control || !Control->parentWidget())
        return;
    SetFillBitmap(Control, QPixmap()); // the strip shows the microphone itself
    if (FRecordStrip.isEmpty()) {
        QByteArray bytes;
        QPixmap strip;
        if (ExtractSkinEntry(FUIArchive, QStringLiteral("png\\study\\RecordStrip.png"), &bytes) && strip.loadFromData(bytes)) {
            const int width = strip.width() / StripFrames;
            for (int i = 0; i < StripFrames && width > 0; ++i)
                FRecordStrip.append(strip.copy(i * width, 0, width, strip.height()));
        }
    }
    if (!FRecordStripTimer) {
        FRecordStripTimer = new QTimer(this);
        FRecordStripTimer->setObjectName(QStringLiteral("BitmapListAnimation_Play"));
        FRecordStripTimer->setInterval(StripRoundMs / StripFrames);
        connect(FRecordStripTimer, &QTimer::timeout, this, &TStudyFrame::RecordStripTick);
    }
    // Centred over the control: a sibling above it, so the strip is not cut at the
    // control's edges; the pointer passes through to the control.
    const QRect control = DesignRect(Control);
    Rectangle_RecordAnimation->setParent(Control->parentWidget());
    Rectangle_RecordAnimation->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesign(Rectangle_RecordAnimation,
              {control.x() + (control.width() - StripFrame.width()) / 2,
               control.y() + (control.height() - StripFrame.height()) / 2, StripFrame.width(), StripFrame.height()});
    FRecordStripIndex = 0;
    if (!FRecordStrip.isEmpty())
        Rectangle_RecordAnimation->SetFillBitmap(FRecordStrip.first());
    Rectangle_RecordAnimation->show();
    Rectangle_RecordAnimation->raise();
    FRecordStripTimer->start();
}

void TStudyFrame::PlayScoreAni(double Score, QWidget* Parent)
{
    delete ScoreAni;
    ScoreAni = nullptr;
    const int code = State().curMsgCode;
    if (code == StudyCode::AskExit || code == StudyCode::AskSwitch || !Parent)
        return; // the module is closing or switching: no medal, no sound
    ScoreAni = new TPngAni(Parent);
    ScoreAni->SetAniArchive(FUIArchive);
    ScoreAni->SetAniSnd(FSoundEngine);
    ScoreAni->SetAniSpeed(40);
    ScoreAni->SetAniStyle(QStringLiteral("ImageStyle"));
    ScoreAni->SetAniWidth(Parent->width());
    ScoreAni->SetAniHeight(Parent->height());
    ScoreAni->SetAniPosX(0);
    ScoreAni->SetAniPosY(0);
    ScoreAni->SetAniLoopPlay(false);
    const QString medal = ScoreMedalName(Score);
    LoadPicture_UI(Parent, QStringLiteral("png\\") + medal + QStringLiteral(".png"), FUIArchive);
    const QString sound = TAppPath::ProgramPath(QStringLiteral("data/") + medal + QStringLiteral(".mp3"));
    if (!QFileInfo::exists(sound)) {
        QByteArray bytes;
        if (ExtractSkinEntry(FUIArchive, QStringLiteral("ani\\") + medal + QStringLiteral("\\") + medal + QStringLiteral(".mp3"),
                             &bytes)) {
            QDir().mkpath(QFileInfo(sound).absolutePath());
            QSaveFile out(sound);
            if (!(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()))
                procSaveLog(QStringLiteral("error:PlayScoreAni cannot write ") + sound);
        }
    }
    // The medal's sound is the program's own: a device that fails says nothing about it.
    if (QFileInfo::exists(sound) && FSoundEngine) {
        FSoundEngine->StopSound();
        FSoundEngine->PlaySound(sound, true, false);
    }
}
