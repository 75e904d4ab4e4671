/*
 * Runs a callable, turns whatever it throws into a log line and a false result, and brings
 * WorkState back to wsIdle. The two functions differ in when they reset: one through a scope guard
 * at the end of its own run, the other by counting nested actions in the shared State.ActionDepth.
 * An empty callable counts as success in both.
 */
#include "StudyRun.h"

#include "tools.h"

#include <exception>

namespace {

// Sets the frame idle on every way out of the run, the exceptional ones too.
class TIdleOnExit
{
public:
    explicit TIdleOnExit(TStudyState& State) : FState(State) {}
    ~TIdleOnExit() { FState.WorkState = wsIdle; }
    TIdleOnExit(const TIdleOnExit&) = delete;
    TIdleOnExit& operator=(const TIdleOnExit&) = delete;

private:
    TStudyState& FState;
};

} // namespace

bool RunStudyWork(TStudyState& State, const QString& Name, TWorkState During, const std::function<void()>& Work)
{
    // Declared before the try, so WorkState turns idle after a failure has been logged, not
    // before.
    const TIdleOnExit idle(State);
    State.WorkState = During;
    try {
        if (Work)
            Work();
        return true;
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:") + Name + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        procSaveLog(QStringLiteral("error:") + Name + QStringLiteral(": unknown failure"));
    }
    return false;
}

bool RunStudyAction(TStudyState& State, const QString& Name, const std::function<void()>& Action)
{
    ++State.ActionDepth;
    bool ok = true;
    try {
        if (Action)
            Action();
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:") + Name + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        ok = false;
    } catch (...) {
        procSaveLog(QStringLiteral("error:") + Name + QStringLiteral(": unknown failure"));
        ok = false;
    }
    // With a second press inside a waiting action the depth goes 1, 2, 1, 0, and WorkState is
    // reset at 0.
    if (--State.ActionDepth == 0)
        State.WorkState = wsIdle;
    return ok;
}
