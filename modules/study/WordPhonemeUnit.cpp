/*
 * Builds one phoneme cell and runs at most one animation for it, inside a host widget that the
 * cell does not own. A click shows the host and passes the button's tool tip to PlayReadAni, which
 * frees the earlier player and starts a new one. The end of the run comes back through a zero
 * timer to AniStop, which hides the host and frees the player. Archive, sound engine and host have
 * to be set before the click, because each new player is given what the cell holds at that moment.
 */
#include "WordPhonemeUnit.h"

#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "StudyShapes.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

TWordPhonemeFrame::TWordPhonemeFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
    FRectangle1 = new TStudyShape(this);
    FRectangle1->setObjectName(QStringLiteral("Rectangle1"));
    FRectangle1->SetFill(QColor(0xF6, 0xF6, 0xF6));
    FRectangle1->SetStroke(QColor(0xC8, 0xC8, 0xC8));
    FRectangle1->SetThickness(1);
    SetDesign(FRectangle1, {0, 0, DesignWidth, DesignHeight});
    auto label = [this](const char* Name, const QRect& Rect, Qt::Alignment Align) {
        auto* l = new QLabel(FRectangle1);
        l->setObjectName(QLatin1String(Name));
        l->setAlignment(Align);
        l->setStyleSheet(QStringLiteral("color:#333333;background:transparent;"));
        SetDesign(l, Rect, 15);
        return l;
    };
    const int fontPx = 15;
    FLabel1 = label("Label1", {12, 0, 10, DesignHeight}, Qt::AlignLeft | Qt::AlignVCenter);
    FLabel1->setText(QStringLiteral("["));
    FLabel_Content = label("Label_Content", {0, 0, 65, DesignHeight}, Qt::AlignCenter);
    FLabel2 = label("Label2", {48, 0, 12, DesignHeight}, Qt::AlignLeft | Qt::AlignVCenter);
    FLabel2->setText(QStringLiteral("] "));
    FLabel_Score = label("Label_Score", {92, 0, 45, DesignHeight}, Qt::AlignCenter);
    // Replaces the whole style sheet set in the lambda, so the transparent background has to be
    // repeated here.
    FLabel_Score->setStyleSheet(QStringLiteral("color:#FFA417;background:transparent;"));
    for (QLabel* l : {FLabel1, FLabel_Content, FLabel2, FLabel_Score})
        SetDesignFont(l, fontPx);
    FButton_PhonemePlay = new QPushButton(FRectangle1);
    FButton_PhonemePlay->setObjectName(QStringLiteral("Button_PhonemePlay"));
    FButton_PhonemePlay->setCheckable(true); // stays down while its animation plays
    FButton_PhonemePlay->setCursor(Qt::PointingHandCursor);
    FButton_PhonemePlay->setFocusPolicy(Qt::NoFocus);
    FButton_PhonemePlay->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;}"
                       "QPushButton:checked{background:rgba(255,164,23,90);border-radius:8px;}"));
    SetDesign(FButton_PhonemePlay, {61, 8, 16, 16});
    QObject::connect(FButton_PhonemePlay, &QPushButton::clicked, this, [this] { Button_PhonemePlayClick(); });
}

TWordPhonemeFrame::~TWordPhonemeFrame()
{
    // The button is still alive at this point: Qt deletes the child widgets after this body, in
    // the QWidget destructor.
    playStopAni();
    FHost = nullptr;
}

void TWordPhonemeFrame::Button_PhonemePlayClick()
{
    if (!FHost)
        return;
    FHost->show();
    // The tool tip doubles as the animation's folder name, so whoever fills the cell has to set
    // it.
    PlayReadAni(FButton_PhonemePlay->toolTip(), FHost);
}

void TWordPhonemeFrame::PlayReadAni(const QString& Name, TRectangle* Host)
{
    // Freed before the host is checked, so a call with a null host still ends the running
    // animation.
    delete FReadAni;
    FReadAni = nullptr;
    if (!Host)
        return;
    Host->raise();
    FReadAni = new TPngAni(Host);
    FReadAni->SetAniArchive(FUIArchive);
    FReadAni->SetAniSnd(FSoundEngine);
    FReadAni->SetAniSpeed(31);
    FReadAni->SetAniStyle(QStringLiteral("ImageStyle"));
    FReadAni->SetAniWidth(Host->width());
    FReadAni->SetAniHeight(Host->height());
    FReadAni->SetAniPosX(0);
    FReadAni->SetAniPosY(0);
    FReadAni->SetAniLoopPlay(false);
    // The end arrives from the animation's own run: the cell tidies up after it returned.
    const unsigned run = ++FRun;
    // The callback only queues the work, since AniStop deletes the player that is making the call.
    // With the cell as context, the timer is dropped if the cell is destroyed first.
    FReadAni->SetAniStop([this, run](QObject*) {
        QTimer::singleShot(0, this, [this, run] {
            // If run 1 ends and a click starts run 2 before the timer fires, 1 differs from 2 and
            // the new animation is left alone.
            if (run == FRun && FReadAni)
                AniStop();
        });
    });
    FReadAni->LoadAniFile(QStringLiteral("ani\\") + Name + QStringLiteral("\\filelist.txt"));
    FReadAni->PlayAni(true);
}

void TWordPhonemeFrame::AniStop()
{
    if (FHost)
        FHost->hide();
    playStopAni();
    FButton_PhonemePlay->setChecked(false);
}

void TWordPhonemeFrame::playStopAni()
{
    FButton_PhonemePlay->setChecked(false);
    delete FReadAni;
    FReadAni = nullptr;
}

void TWordPhonemeFrame::DisplayVisible(bool Visible)
{
    // Only visibility changes here; a running animation and its host are not touched.
    for (QWidget* w : std::initializer_list<QWidget*>{FLabel_Content, FLabel1, FLabel2, FButton_PhonemePlay, FLabel_Score})
        w->setVisible(Visible);
}
