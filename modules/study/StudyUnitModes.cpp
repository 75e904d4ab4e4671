// The study page's mode tabs and the way into and out of a mode: a lesson's mode label
// (or a tab) marks its tab, titles the page and asks the core's mode switch for the
// mode (StudyModeSwitch.h: stop, wait for idle, build); the switch table has one row
// per practice page: single sentences, the whole text, repeating after the model and
// role play. The return button leaves the mode page through the handshake's
// Timer_Return once nothing runs. Word study has its own label and page.

#include "StudyUnit.h"

#include "FrameKit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "StudySentence.h"
#include "StudyPartUnit.h"
#include "StudyPlayUnit.h"
#include "StudySentenceUnit.h"
#include "StudyWordUnit.h"
#include "tools.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

const QString Sentences = QStringLiteral("句子");

} // namespace

void TStudyFrame::ConnectModes()
{
    for (QLabel* text : {Text_TabSentence, Text_TabPart, Text_TabRepeat, Text_TabRole}) {
        FClicks->OnPress(text, [this, text] { Text_TabSentenceMouseDown(text); });
        FClicks->OnHover(text, [this, text](bool In) {
            In ? Text_TabSentenceMouseEnter(text) : Text_TabSentenceMouseLeave(text);
        });
    }
    connect(Button_Study_LearningReturn, &QPushButton::clicked, this, &TStudyFrame::Button_Study_LearningReturnMouseUp);

    TStudyModeSwitch& modes = FCore->ModeSwitch();
    modes.SetOnStop([this] {
        FreeModeAnimations();
        PlayRecordAnimation(false, nullptr);
    });
    modes.SetOnFreePages([this] { FreeModePages(); });
    modes.SetOnBuilt([this] { SetPageIndex(PageStudy); });
    modes.SetBuilder(StudyModeName::Sentence, [this] { BuildSentencePage(); });
    modes.SetBuilder(StudyModeName::Part, [this] { BuildPartPage(); });
    modes.SetBuilder(StudyModeName::Repeat, [this] { BuildRepeatPage(); });
    modes.SetBuilder(StudyModeName::Role, [this] { BuildRolePage(); });

    TStudyActions& actions = FCore->Actions();
    actions.SetMethod(saSentencePlay, [this] { SentencePlayMethod(); });
    actions.SetMethod(saSentenceRecord, [this] { SentenceRecordMethod(); });
    actions.SetMethod(saSentenceReplay, [this] { SentenceReplayMethod(); });
    actions.SetMethod(saPartPlay, [this] { PartPlayMethod(); });
    actions.SetMethod(saPartRecord, [this] { PartRecordMethod(); });
    actions.SetMethod(saPartReplay, [this] { PartReplayMethod(); });
    actions.SetMethod(saRepeatPlay, [this] { RepeatPlayMethod(); });
    actions.SetMethod(saRepeatRecord, [this] { RepeatRecordMethod(); });
    actions.SetMethod(saRepeatReplay, [this] { RepeatReplayMethod(); });
    ConnectSubmission();
}

// ---- choosing a mode ------------------------------------------------------------------------

void TStudyFrame::StudyModeButtonUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal)
{
    if (WelcomeAni)
        WelcomeAni->StopAni(faLast);
    SetPageIndex(PageStudy);
    Rectangle_StudyModeSelectTab->show();
    Text_WordContinueTitle->hide();
    Text1->setText(Sentences);
    for (QWidget* tab : {Rectangle_Sentence, Rectangle_Part, Rectangle_Repeat, Rectangle_Role})
        tab->show();
    Rectangle_Word->hide();
    const QString tab = StudyModeTabOfLabel(Sender ? Sender->objectName() : QString());
    Text_TabSentenceMouseDown(findChild<QLabel*>(tab));
}

void TStudyFrame::MarkTab(QWidget* Tab, bool Selected)
{
    Tab->setProperty("selected", Selected);
    Tab->style()->unpolish(Tab);
    Tab->style()->polish(Tab);
    for (QWidget* child : Tab->findChildren<QWidget*>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
    Tab->update();
}

void TStudyFrame::Text_TabSentenceMouseDown(QObject* Sender)
{
    auto* text = qobject_cast<QLabel*>(Sender);
    if (!text || !text->parentWidget())
        return;
    PlayRecordAnimation(false, nullptr);
    for (QLabel* t : {Text_TabSentence, Text_TabPart, Text_TabRepeat, Text_TabRole}) {
        t->setProperty("tag", 0);
        MarkTab(t->parentWidget(), false);
    }
    DisplaySentenceCount(false);
    Label_Title->clear();
    text->setProperty("tag", 1);
    MarkTab(text->parentWidget(), true);
    Label_Title->setText(StudyModeTitle(text->objectName()));
    if (text == Text_TabSentence)
        DisplaySentenceCount(true);
    StudyModeChangeUp(text->parentWidget());
}

void TStudyFrame::Text_TabSentenceMouseEnter(QObject* Sender)
{
    auto* text = qobject_cast<QLabel*>(Sender);
    if (!text || !text->parentWidget())
        return;
    // A blue outline on all four sides while the pointer is over the tab.
    text->parentWidget()->setStyleSheet(QStringLiteral("border:1.5px solid #1E90FF;"));
}

void TStudyFrame::Text_TabSentenceMouseLeave(QObject* Sender)
{
    auto* text = qobject_cast<QLabel*>(Sender);
    if (!text || !text->parentWidget())
        return;
    text->parentWidget()->setStyleSheet(QString());
    if (text->property("tag").toInt() != 1)
        MarkTab(text->parentWidget(), false);
}

void TStudyFrame::StudyModeChangeUp(QObject* Sender)
{
    if (Sender)
        FCore->ModeSwitch().ChangeUp(Sender->objectName());
}

void TStudyFrame::DisplaySentenceCount(bool Visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Text_SelectSentenceIndex, Text3, Text_SentenceTotalCount, Text1})
        w->setVisible(Visible);
}

TStudySentenceFrame* TStudyFrame::StudySentenceFrame() const
{
    return FStudySentenceFrame.data();
}

void TStudyFrame::FreeModePages()
{
    delete FStudySentenceFrame.data();
    FStudySentenceFrame = nullptr;
    delete FStudyPartFrame.data();
    FStudyPartFrame = nullptr;
    delete FStudyRepeatFrame.data();
    FStudyRepeatFrame = nullptr;
    delete FStudyPlayFrame.data();
    FStudyPlayFrame = nullptr;
    // The word page stays (its view serves the word run) but must not show under a
    // lesson's mode page opened after it.
    if (FStudyWordFrame)
        FStudyWordFrame->hide();
}

void TStudyFrame::BuildSentencePage()
{
    delete FStudySentenceFrame.data();
    auto* page = new TStudySentenceFrame(Rectangle_StudyCenterBackground);
    FStudySentenceFrame = page;
    page->SetSndSound(FSoundEngine);
    page->SetUIArchive(FUIArchive);
    page->SetSentenceScoreHint(FCustomHint);
    page->Rectangle_Score()->hide();
    page->show();
    // The reading and recording figures stand over the page.
    Rectangle_AnimationBackground_Study->raise();
    DoUpdateLV_Sentences(State().curselectUnitButtonIndex, State().curSelectLessonButtonIndex);
}

void TStudyFrame::PlayModeIdleAni(const QString& ModeName)
{
    const TeduPack_Sentence* first = StudySentenceAt(State().PackBook.get(), 0, 0, 0, 0);
    if (!first) {
        procSaveLog(QStringLiteral("error:curModeName ") + ModeName);
        return; // the page goes on without its character
    }
    PlayReadAni(GetRoleName(first->usedGif()) + QStringLiteral("Idle"), Rectangle_AnimationBackground_Study);
}

// ---- leaving a mode -------------------------------------------------------------------------

void TStudyFrame::Button_Study_LearningReturnMouseUp()
{
    ModeFrameReturnUp();
}

void TStudyFrame::ModeFrameReturnUp()
{
    TStudyState& state = State();
    PlayRecordAnimation(false, nullptr);
    // A switch still waiting to build would bring the study page back after the return.
    FCore->ModeSwitch().Timer()->stop();
    if (state.StudyModule == smStudyWord || state.StudyModule == smWordResult) {
        // Back to the word home of the unit, inside the module; the word page rebuilds
        // its home itself.
        state.bStop = true;
        if (FSoundEngine) {
            FSoundEngine->StopRecord();
            FSoundEngine->StopSound();
        }
        if (TStudyWordFrame* page = FStudyWordFrame.data()) {
            if (page->CheckBox_OnlyStudyUnread->isChecked())
                ResetWordHomeContent();
            page->Rectangle_WordStudy->hide();
            page->Rectangle_WordStudyHome->show();
            page->CheckBox_AutoPlayExample->setChecked(true);
        }
        state.StudyModule = smWordHome;
        DisplaySentenceCount(true);
        Text_SelectSentenceIndex->setText(QStringLiteral("1"));
        return;
    }
    delete ReadAni;
    ReadAni = nullptr;
    delete RecordAni;
    RecordAni = nullptr;
    state.bStop = true;
    if (FSoundEngine) {
        FSoundEngine->StopRecord();
        FSoundEngine->StopSound();
    }
    state.isStudyModeReturn = true;
    state.sCurRoleName.clear();
    FCore->Handshake().StartReturn();
}
