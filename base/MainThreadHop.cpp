#include "MainThreadHop.h"

#include <QObject>

#include <memory>
#include <mutex>

namespace {

// Where the calls go: the guard itself while it lives. The lock makes "the guard still
// lives" and "the call is queued on it" one step for a caller of another thread; the
// guard's end clears it before the guard's queued calls are dropped.
struct THopTarget
{
    std::mutex Lock;
    QObject* Guard = nullptr;
};

} // namespace

TNotifyEvent HopToMainThread(QObject* Guard, std::function<void()> Action)
{
    auto target = std::make_shared<THopTarget>();
    target->Guard = Guard;
    if (Guard)
        QObject::connect(Guard, &QObject::destroyed, [target] {
            std::lock_guard<std::mutex> lock(target->Lock);
            target->Guard = nullptr;
        });
    auto action = std::make_shared<std::function<void()>>(std::move(Action));
    return [target, action](QObject*) {
        std::lock_guard<std::mutex> lock(target->Lock);
        if (target->Guard && *action)
            QMetaObject::invokeMethod(
                target->Guard, [action] { (*action)(); }, Qt::QueuedConnection);
    };
}
