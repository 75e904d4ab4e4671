// Word study on the study page: a word unit's label opens the word-study page of the
// unit (the unit found in the open word package, the first word or the first one the
// homework still lists), and the page's buttons steer the core's word run
// (StudyWordRun.h) through the page as its view. The result page shows the studied
// words and submits the unit's summary.

#include "StudyUnit.h"

#include "AppPath.h"
#include "JclArchive.h"
#include "JsonText.h"
#include "ProgramSettings.h"
#include "LessonFrame.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "StudyDisplayUnit.h"
#include "StudyWordRun.h"
#include "StudyWordUnit.h"
#include "tools.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

// Adapter through which the core's word run drives the screen. Word display, pause button, figures
// and phoneme scores go to the page P, while the counter texts, the recording image and the result
// page belong to the frame F. Both are raw pointers that the adapter does not own, so it is valid
// just as long as the page it was made with; WordStudyModeButtonUp replaces the two together.
class TStudyFrameWordView : public IStudyWordView
{
public:
    TStudyFrameWordView(TStudyFrame* Frame, TStudyWordFrame* Page) : F(Frame), P(Page) {}

    bool AutoPlayExample() const override { return P->CheckBox_AutoPlayExample->isChecked(); }
    bool OnlyStudyUnread() const override { return P->CheckBox_OnlyStudyUnread->isChecked(); }
    // isHidden reports the box's own hide flag. isVisible would also turn false when a parent is
    // hidden, and the run would then take a homework unit for a plain one.
    bool OnlyStudyUnreadVisible() const override { return !P->CheckBox_OnlyStudyUnread->isHidden(); }
    // The counter labels are the store for these numbers: the run reads back what was last written
    // to them. An empty or non-numeric text reads as 0.
    int ShownIndex() const override { return F->Text_SelectSentenceIndex->text().trimmed().toInt(); }
    int ShownTotal() const override { return F->Text_SentenceTotalCount->text().trimmed().toInt(); }
    void SetShownIndex(int Index) override { F->Text_SelectSentenceIndex->setText(QString::number(Index)); }
    void ShowStartLooks(bool ExampleHint) override
    {
        F->CornerButton_SharedAudio->hide();
        P->Text_WordExampleHint->setVisible(ExampleHint);
        P->Rectangle_NoFinish->hide();
        P->DisplayPhonemeScore(QString());
    }
    void ShowRunPart() override
    {
        P->Rectangle_WordStudyHome->hide();
        P->Rectangle_WordStudy->show();
        F->DisplaySentenceCount(true);
    }
    void ShowPaused(bool Paused) override
    {
        P->CornerButton_StudyPause->setText(Paused ? QStringLiteral("继    续") : QStringLiteral("暂    停"));
        // The tag keeps the paused state as a number, 1 for paused and 0 for running, next to the
        // text that changes with it.
        P->CornerButton_StudyPause->setProperty("tag", Paused ? 1 : 0);
    }
    void ShowWord(const QJsonObject& Word) override { P->ShowWord(Word); }
    void ShowPicture(const QByteArray& Data) override { P->ShowPicture(Data); }
    void ShowNoFinish(bool Visible) override { P->Rectangle_NoFinish->setVisible(Visible); }
    void ShowRecording(bool On) override
    {
        F->Rectangle_RecordImage->setVisible(On);
        // Raised on showing, so that sibling widgets placed over it later do not cover it.
        if (On)
            F->Rectangle_RecordImage->raise();
    }
    void PlayFigure(const QString& Name, bool Recording) override
    {
        // After a stop, a late call from the run must not start a figure again.
        // WordStudyModeButtonUp clears the flag when a page is opened.
        if (F->State().bStop)
            return;
        Recording ? P->PlayRecordAni(Name) : P->PlayReadAni(Name);
    }
    void DisplayPhonemeScore(const QString& Result) override { P->DisplayPhonemeScore(Result); }
    void StopPhonemeAnimation() override { P->playPhonemeStopAni(); }
    void HidePhonemeAnimation() override { P->PhonemeAniStop(); }
    // Passes the run's summary on to DisplayWordScore, which shows it, submits it and puts the
    // word page back to its home part.
    void ShowResult(const QString& Record) override { F->DisplayWordScore(ptWord, Record); }
    void ShowHome() override { F->ResetWordPageHome(); }

private:
    TStudyFrame* F;
    TStudyWordFrame* P;
};

TStudyWordFrame* TStudyFrame::StudyWordFrame() const
{
    return FStudyWordFrame.data();
}

// Opens the page in a fixed order: a fresh page and view, the boxes, the signals, then the unit,
// the package and the first word. It ends early when the unit is not found, which sends the user
// home, or when the unit has no words, which leaves the start button hidden. A null Sender keeps
// the unit index chosen before and uses tile 0.
void TStudyFrame::WordStudyModeButtonUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal)
{
    TStudyState& state = State();
    if (state.WorkState != wsIdle)
        return; // a run is still on; its page must not go from under it
    if (WelcomeAni)
        WelcomeAni->StopAni(faLast);
    state.bStop = false;
    state.StudyModule = smWordHome;
    Text_WordContinueTitle->show();
    Text1->setText(QStringLiteral("单词"));
    for (QWidget* tab : {Rectangle_Sentence, Rectangle_Part, Rectangle_Repeat, Rectangle_Role})
        tab->hide();
    Rectangle_Word->show();
    Rectangle_StudyModeSelectTab->show();
    // Two different indexes come from the button: tagFloat, rounded to a whole number, selects the
    // unit in PackBook, while tag selects the tile in FLessonDisplays that tells whether the
    // homework is finished.
    if (Sender)
        state.curselectUnitButtonIndex = qRound(Sender->property("tagFloat").toDouble());
    const int tile = Sender ? Sender->property("tag").toInt() : 0;
    Label_Title->setText(QStringLiteral("系统导读后，请跟着读单词，成绩达到60分后将自动进入下一个单词。"));

    try {
        state.iMaxScore_Assignment = 0;
        FreeModePages();
        // At most one word page exists at a time, so the previous one goes before its successor is
        // made.
        delete FStudyWordFrame.data();
        auto* page = new TStudyWordFrame(Rectangle_StudyCenterBackground);
        FStudyWordFrame = page;
        page->SetUIArchive(FUIArchive);
        page->SetSoundEngine(FSoundEngine);
        page->show();
        // The old view still points to the page deleted above, so it cannot be kept for the new
        // one.
        delete FWordView;
        FWordView = new TStudyFrameWordView(this, page);
        TStudyWordRun& run = FCore->WordRun();
        // Handed over at once, because the run would otherwise go on holding the view that was
        // just deleted.
        run.SetView(FWordView);

        // The boxes get their start values before toggled is connected. The handler works on the
        // run's unit, which is not set for this page until further down.
        page->CheckBox_AutoPlayExample->setChecked(true);
        page->CheckBox_OnlyStudyUnread->setChecked(true);
        if (state.isAssignmentWordUnit) {
            page->CheckBox_OnlyStudyUnread->show();
            // A tile outside the list counts as unfinished, which leaves the box enabled and
            // checked. Finished homework has no unread words to choose, so there the box is shown
            // but disabled and unchecked.
            const bool finished =
                tile >= 0 && tile < FLessonDisplays.size() && FLessonDisplays[tile]->isAssignmentAndFinished();
            page->CheckBox_OnlyStudyUnread->setEnabled(!finished);
            page->CheckBox_OnlyStudyUnread->setChecked(!finished);
        } else {
            page->CheckBox_OnlyStudyUnread->hide();
            page->CheckBox_OnlyStudyUnread->setEnabled(true);
            // Unchecked as well as hidden, since the later code tests isChecked and would
            // otherwise look for unread words in a unit that is not homework.
            page->CheckBox_OnlyStudyUnread->setChecked(false);
        }
        // The page's buttons call the run directly, and the run answers through the view. The
        // exceptions are the example repeat and the unread box, which the frame handles because
        // they change the home part.
        connect(page->CornerButton_StartWord, &QPushButton::clicked, this, [this] { FCore->WordRun().WordStudyStartMouseUp(); });
        connect(page->CornerButton_ExampleRepeat, &QPushButton::clicked, this, [this] { WordExampleRepeatMouseUp(); });
        connect(page->CornerButton_WordStudyRepeat, &QPushButton::clicked, this, [this] { FCore->WordRun().WordRepeatOnClick(); });
        connect(page->CornerButton_PlayExample, &QPushButton::clicked, this, [this] { FCore->WordRun().WordPlayExampleMouseUp(); });
        connect(page->CornerButton_StudyPause, &QPushButton::clicked, this, [this] { FCore->WordRun().WordPauseMouseUp(); });
        connect(page->CornerButton_NextWord, &QPushButton::clicked, this, [this] { FCore->WordRun().WordNextMouseUp(); });
        connect(page->CornerButton_PreviousWord, &QPushButton::clicked, this, [this] { FCore->WordRun().WordPreviousMouseUp(); });
        connect(page->CornerButton_StudyEnd, &QPushButton::clicked, this, [this] { FCore->WordRun().WordEndMouseUp(); });
        connect(page->CheckBox_OnlyStudyUnread, &QCheckBox::toggled, this, [this] { WordCheckBoxOnlyStudyUnreadChangle(); });
        // Asked before a phoneme is played; false refuses it. Sound is stopped first in either
        // case, and a recording in progress is left to finish.
        page->SetBeforePhoneme([this] {
            if (FSoundEngine)
                FSoundEngine->StopSound();
            TStudyWordRun& word = FCore->WordRun();
            if (word.WorkState() == wsRecording) {
                Ports().ShowMessage(QStringLiteral("请等待录音结束"));
                return false;
            }
            // Hearing a phoneme pauses the run as the pause button would.
            if (!word.Paused() && word.Running())
                word.WordPauseMouseUp();
            return true;
        });

        // The unit in the word package.
        const QString name = QString(state.FResourcePackageInfo.FpackageName).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
        // The name is the last segment of the package path after backslashes became slashes, so
        // "a\b\c.zip" is looked up as "Data/c.zip" under the program folder.
        const QString package = TAppPath::ProgramPath(QStringLiteral("Data/") + name);
        // Stays 0 when no book is loaded or the index lies outside its units. The index is tested
        // for being negative before the cast to size_t, where -1 would become a huge number.
        qint64 unitId = 0;
        if (state.PackBook && state.curselectUnitButtonIndex >= 0 &&
            size_t(state.curselectUnitButtonIndex) < state.PackBook->Pack_Units().size())
            unitId = state.PackBook->Pack_Units()[state.curselectUnitButtonIndex]->lessonId();
        // Without a package name there is nothing to search, and the empty unit takes the same
        // exit as one that was not found.
        const QJsonObject unit = name.isEmpty() ? QJsonObject() : reachToWordUnit(package, unitId);
        state.curSelectLessonId = unitId;
        // Set before the test for an empty unit, so that the run does not keep the unit of an
        // earlier page when this one fails.
        run.SetUnit(unit, state.curSelectBook ? state.curSelectBook->LessonID : 0, unitId);
        if (unit.isEmpty()) {
            Ports().ShowMessage(QStringLiteral("'") + state.FResourcePackageInfo.FpackageTitle + QStringLiteral("'") +
                                QStringLiteral("的资源包不完整,将被删除,\r\n并返回课程选择页面,请在该界面重新点击课程的图片来下载资源"));
            // Only the cached package under Data/, by its own file name, is deleted.
            if (!name.isEmpty() && !name.contains(QLatin1String("..")))
                QFile::remove(package);
            state.WordPackage.reset();
            SetPageIndex(PageHome);
            return;
        }
        // The unit exists but holds no words, so the package is kept and just the start button
        // goes.
        if (run.Count() == 0) {
            page->CornerButton_StartWord->hide();
            Ports().ShowMessage(QStringLiteral("该单元没有单词可供学习，请返回，可选择其它单元学习"));
            return;
        }
        const QString password = TProgramSettings::Load().PackagePassword();
        // The archive stays open in the state and is used again on the next visit; it is opened
        // here when none is held.
        if (!state.WordPackage)
            state.WordPackage = OpenArchive(package, password);
        // Must come before ResetWordHomeContent, which asks the run for the word's picture and
        // audio.
        run.SetPackageFile(package, password);
        ResetWordHomeContent();
        // Tested after ResetWordHomeContent, because that call is what sets the run's current
        // word.
        page->CornerButton_StartWord->setVisible(run.Count() > 0 && !run.Word().isEmpty());
        page->Rectangle_WordStudyHome->show();
        page->Rectangle_WordStudy->hide();
        state.StudyModule = smWordHome;
        SetPageIndex(PageStudy);
    } catch (const std::exception& e) {
        // An exception ends here with a log entry, as it must not travel on into Qt's event
        // handling. The page stays as far built as it was.
        procSaveLog(QStringLiteral("error:WordStudyModeButtonUp:") + QString::fromLocal8Bit(e.what()));
    }
}

// Chooses the home part's word and gives it to the run together with its picture and audio. With
// the unread box checked it is the word at the index SignUnFinishedWord returns; otherwise, or
// when that index is negative, it is the first word of the unit.
void TStudyFrame::ResetWordHomeContent()
{
    TStudyWordFrame* page = FStudyWordFrame.data();
    if (!page)
        return;
    TStudyState& state = State();
    TStudyWordRun& run = FCore->WordRun();
    int index = -1;
    if (page->CheckBox_OnlyStudyUnread->isChecked())
        index = SignUnFinishedWord(&run.Unit(), state.curAssignmentid, true);
    const QJsonObject word = reachToWord(run.Unit(), index >= 0 ? index : 0);
    run.SetJson_Word(word);
    DisplaySentenceCount(true);
    // Read after SignUnFinishedWord, which gets the unit by address. With 3 unfinished words out
    // of 10 the total shows 3; with a count of 0 or none at all it shows 10.
    const int unfinished = run.Unit().value(QStringLiteral("UnFinishedCount")).toInt();
    Text_SentenceTotalCount->setText(QString::number(unfinished > 0 ? unfinished : run.Count()));
    Text_SelectSentenceIndex->setText(QStringLiteral("1"));
    if (page->CheckBox_OnlyStudyUnread->isChecked() && index < 0 && state.curAssignmentid > 0) {
        // Nothing of the homework is left: the box has nothing to choose from.
        const QSignalBlocker quiet(page->CheckBox_OnlyStudyUnread);
        // Signals are blocked here, since toggled would run WordCheckBoxOnlyStudyUnreadChangle and
        // choose the word and total a second time.
        page->CheckBox_OnlyStudyUnread->setChecked(false);
        page->CheckBox_OnlyStudyUnread->setEnabled(false);
    }
    if (word.isEmpty()) {
        page->CornerButton_StartWord->hide();
        procSaveLog(QStringLiteral("error:Word=nil"));
        return;
    }
    page->ShowHomeWord(word, run.WordPicture(word));
    // Extracted now so that the run has an audio file ready for the word on show.
    run.ExtractWordAudio(word, false);
}

// Answers the user's click on the box. SignUnFinishedWord is called for both states, so the unit's
// count follows the box before the total is read. Audio is not extracted here, because
// WordExampleRepeatMouseUp does that itself before playing.
void TStudyFrame::WordCheckBoxOnlyStudyUnreadChangle()
{
    TStudyWordFrame* page = FStudyWordFrame.data();
    if (!page)
        return;
    TStudyWordRun& run = FCore->WordRun();
    const int index = SignUnFinishedWord(&run.Unit(), State().curAssignmentid, page->CheckBox_OnlyStudyUnread->isChecked());
    const int unfinished = run.Unit().value(QStringLiteral("UnFinishedCount")).toInt();
    Text_SentenceTotalCount->setText(QString::number(unfinished > 0 ? unfinished : run.Count()));
    const QJsonObject word = reachToWord(run.Unit(), index >= 0 ? index : 0);
    // An empty result leaves the run and the shown texts on the word they had.
    if (!word.isEmpty()) {
        run.SetJson_Word(word);
        page->Text_ExampleWord->setText(word.value(QStringLiteral("content")).toString());
        page->Text_ExamplePhonetic->setText(WordPhoneticText(word.value(QStringLiteral("phonetic")).toString()));
        page->Text_ExampleTranslate->setText(word.value(QStringLiteral("translate")).toString());
    }
}

// Extracts the home word's audio again before playing, as the run may have moved on to another
// word since. With the unread box checked the word is chosen anew through ResetWordHomeContent;
// otherwise it is word 0.
void TStudyFrame::WordExampleRepeatMouseUp()
{
    TStudyWordFrame* page = FStudyWordFrame.data();
    if (!page)
        return;
    if (FSoundEngine)
        FSoundEngine->StopSound();
    TStudyWordRun& run = FCore->WordRun();
    if (page->CheckBox_OnlyStudyUnread->isChecked()) {
        ResetWordHomeContent();
        Text_SelectSentenceIndex->setText(QStringLiteral("1"));
    } else {
        run.ExtractWordAudio(reachToWord(run.Unit(), 0), false);
    }
    if (FSoundEngine)
        FSoundEngine->PlaySound(run.WordAudioFile(), 0, 0);
}

// Shows the result of a run and submits it. The result frame is built anew each time, so nothing
// of an earlier result remains on it.
void TStudyFrame::DisplayWordScore(TPointType PointType, const QString& Content)
{
    TStudyState& state = State();
    state.StudyModule = smWordResult;
    // The element type is spelled out so that pointers to different widget classes can share one
    // list.
    for (QWidget* w : std::initializer_list<QWidget*>{Rectangle_Medal, Text_MedalCount, Rectangle_Exp, Text_Exp,
                                                      Rectangle_VocendoCoin, Text_VocendoCoin})
        w->hide();
    delete FStudyDisplayFrame.data();
    auto* display = new TStudyDisplayFrame(Rectangle_StudyDisplayScoreBackground);
    FStudyDisplayFrame = display;
    display->setObjectName(QStringLiteral("StudyDisplayFrame"));
    SetDesignRect(display, {-13, -170, TStudyDisplayFrame::DesignWidth, TStudyDisplayFrame::DesignHeight});
    display->SetUIArchive(FUIArchive);
    display->SetSoundEngine(FSoundEngine);
    display->SetwordTextClick([this](QObject* Sender) { WordResultTextClick(Sender); });
    display->show();
    SetPageIndex(PageScore);
    display->DisplayWordScore_New(Content);
    // Sent before the word page is reset, while the run and the lesson id still describe the unit
    // just studied.
    FCore->Submission().SendPartScore(state.curSelectLessonId, FCore->WordRun().Count(), Content, PointType);
    // The word page behind the result page goes back to its home part.
    ResetWordPageHome();
}

// Also reached through the view's ShowHome. Without a word page just the module state changes.
void TStudyFrame::ResetWordPageHome()
{
    TStudyState& state = State();
    if (TStudyWordFrame* page = FStudyWordFrame.data()) {
        page->CheckBox_AutoPlayExample->setChecked(true);
        // The words just studied may have changed which one is the first unread, so the choice is
        // made again when the box is checked.
        if (page->CheckBox_OnlyStudyUnread->isChecked())
            ResetWordHomeContent();
        Text_SelectSentenceIndex->setText(QStringLiteral("1"));
        page->Rectangle_WordStudyHome->show();
        page->Rectangle_WordStudy->hide();
    }
    state.StudyModule = smWordHome;
}
