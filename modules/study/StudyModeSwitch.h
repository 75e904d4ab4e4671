#pragma once
// Switching the study page to another mode, in two phases.
//
// Stop (ChangeUp, from a mode tab or a lesson's mode label): the running mode is asked to
// end (bStop, the sound engine's StopRecord and StopSound), the role chosen in role play
// is forgotten, isStudyModeChange is set and the chosen tab's rectangle name is kept in
// curModeName; then Timer_ChangeMode (200 ms) polls.
// Build (the timer, once WorkState is wsIdle): iMaxScore_Assignment := 0, bStop := false,
// the old mode page is freed, isStudyModeChange := false, the sound engine's
// end-of-playback handler is cleared, and the page of curModeName is built by its row
// of the switch table (a mode whose page is not part of the module yet builds nothing
// and is logged); then the study page is shown.
//
// Between the phases the old page still exists and is shown; exactly one page exists
// after a build (or none). Main thread only.

#include "StudyPorts.h"
#include "StudyState.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// The tab rectangles' names: what curModeName holds.
namespace StudyModeName {
inline const QString Sentence = QStringLiteral("Rectangle_Sentence");
inline const QString Part = QStringLiteral("Rectangle_Part");
inline const QString Repeat = QStringLiteral("Rectangle_Repeat");
inline const QString Role = QStringLiteral("Rectangle_Role");
} // namespace StudyModeName

// The tab text a lesson's mode label opens ("Label_Sentence" -> "Text_TabSentence"; the
// name is compared in lower case; any other name opens role play).
QString StudyModeTabOfLabel(const QString& LabelName);
// The title above the page for a chosen tab text (empty for role play).
QString StudyModeTitle(const QString& TabTextName);
// The tab rectangle of a tab text ("Text_TabPart" -> "Rectangle_Part").
QString StudyModeOfTab(const QString& TabTextName);

class TStudyModeSwitch : public QObject
{
public:
    TStudyModeSwitch(TStudyState& State, TStudyPorts& Ports, QObject* Parent = nullptr);

    // A row of the switch table: builds and fills the page of a mode.
    void SetBuilder(const QString& ModeName, std::function<void()> Build);
    bool HasBuilder(const QString& ModeName) const { return FBuilders.contains(ModeName); }
    // Called at the stop (the frame frees its animations) and at the build before the new
    // page (the frame frees the old page), and after it (the frame shows the study page).
    void SetOnStop(std::function<void()> Proc) { FOnStop = std::move(Proc); }
    void SetOnFreePages(std::function<void()> Proc) { FOnFreePages = std::move(Proc); }
    void SetOnBuilt(std::function<void()> Proc) { FOnBuilt = std::move(Proc); }

    // The stop phase for the mode of that tab rectangle.
    void ChangeUp(const QString& ModeName);
    // One tick of Timer_ChangeMode: the build phase once the frame is idle.
    void Tick();
    QTimer* Timer() const { return Timer_ChangeMode; }
    // How many builds ran (each frees and makes a page).
    int Builds() const { return FBuilds; }

private:
    TStudyState& FState;
    TStudyPorts& FPorts;
    QTimer* Timer_ChangeMode;
    QHash<QString, std::function<void()>> FBuilders;
    std::function<void()> FOnStop, FOnFreePages, FOnBuilt;
    int FBuilds = 0;
};
