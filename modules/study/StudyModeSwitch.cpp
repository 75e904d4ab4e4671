/*
 * Maps the names of lesson labels and tab texts to modes, and swaps the mode page without freeing
 * one whose loops still run. ChangeUp only records the wanted mode and raises the stop flag; Tick
 * does the rest from the event loop, finding the page's builder by the name kept in curModeName.
 * Builders and hooks therefore have to be set before the first switch.
 */
#include "StudyModeSwitch.h"

#include "tools.h"

#include <QTimer>

#include <exception>

namespace {

constexpr int ChangeTickMs = 200;

} // namespace

QString StudyModeTabOfLabel(const QString& LabelName)
{
    // Only this mapping ignores case: "Label_PART" becomes "label_part" and gives "Text_TabPart".
    // The two functions below compare the exact spelling.
    const QString name = LabelName.toLower();
    if (name == QLatin1String("label_sentence"))
        return QStringLiteral("Text_TabSentence");
    if (name == QLatin1String("label_part"))
        return QStringLiteral("Text_TabPart");
    if (name == QLatin1String("label_repeat"))
        return QStringLiteral("Text_TabRepeat");
    return QStringLiteral("Text_TabRole");
}

QString StudyModeTitle(const QString& TabTextName)
{
    if (TabTextName == QLatin1String("Text_TabSentence"))
        return QStringLiteral("请点击短文中的单句然后按下话筒开始录音。（单句练习不计成绩）");
    if (TabTextName == QLatin1String("Text_TabPart"))
        return QStringLiteral("先全文试听 , 然后点击话筒进行全文朗读。");
    if (TabTextName == QLatin1String("Text_TabRepeat"))
        return QStringLiteral("先全文试听 , 然后点击话筒进行复诵。");
    return QString();
}

QString StudyModeOfTab(const QString& TabTextName)
{
    if (TabTextName == QLatin1String("Text_TabSentence"))
        return StudyModeName::Sentence;
    if (TabTextName == QLatin1String("Text_TabPart"))
        return StudyModeName::Part;
    if (TabTextName == QLatin1String("Text_TabRepeat"))
        return StudyModeName::Repeat;
    // Role play is no fallback here: an unknown tab text gives an empty mode name.
    if (TabTextName == QLatin1String("Text_TabRole"))
        return StudyModeName::Role;
    return QString();
}

TStudyModeSwitch::TStudyModeSwitch(TStudyState& State, TStudyPorts& Ports, QObject* Parent)
    : QObject(Parent), FState(State), FPorts(Ports)
{
    Timer_ChangeMode = new QTimer(this);
    Timer_ChangeMode->setObjectName(QStringLiteral("Timer_ChangeMode"));
    Timer_ChangeMode->setInterval(ChangeTickMs);
    connect(Timer_ChangeMode, &QTimer::timeout, this, &TStudyModeSwitch::Tick);
}

void TStudyModeSwitch::SetBuilder(const QString& ModeName, std::function<void()> Build)
{
    FBuilders.insert(ModeName, std::move(Build));
}

void TStudyModeSwitch::ChangeUp(const QString& ModeName)
{
    if (FOnStop)
        FOnStop();
    // Every play, record or wait loop of the running mode ends at its next test.
    FState.bStop = true;
    if (FPorts.Sound) {
        FPorts.Sound->StopRecord();
        FPorts.Sound->StopSound();
    }
    FState.sCurRoleName.clear();
    FState.isStudyModeChange = true;
    FState.curModeName = ModeName;
    // Starting a running timer begins its 200 ms anew, so a second click before the build leads to
    // one build, of the mode chosen last.
    Timer_ChangeMode->start();
}

void TStudyModeSwitch::Tick()
{
    if (FState.WorkState != wsIdle)
        return; // the old mode is still leaving its loops; asked again at the next tick
    FState.iMaxScore_Assignment = 0;
    // Lowered only after the idle test; any earlier, an old loop could miss the stop and run on.
    FState.bStop = false;
    // The timer repeats, so it stops before the hooks and the builder; an event loop run by one of
    // them could otherwise start a second build inside this one.
    Timer_ChangeMode->stop();
    if (FOnFreePages)
        FOnFreePages();
    FState.isStudyModeChange = false;
    // Cleared before the builder runs, so that a handler set by the new page stays.
    if (FPorts.Sound)
        FPorts.Sound->SetSndStopProc({});
    ++FBuilds;
    const auto row = FBuilders.constFind(FState.curModeName);
    if (row == FBuilders.constEnd()) {
        procSaveLog(QStringLiteral("info:curModeName ") + FState.curModeName + QStringLiteral(": no page to build"));
    } else {
        try {
            (*row)();
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:curModeName ") + FState.curModeName + QStringLiteral(" ") +
                        QString::fromLocal8Bit(e.what()));
        }
    }
    if (FOnBuilt)
        FOnBuilt();
}
