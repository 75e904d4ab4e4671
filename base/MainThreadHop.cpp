#include "MainThreadHop.h"

#include <QCoreApplication>
#include <QPointer>

TNotifyEvent HopToMainThread(QObject* Guard, std::function<void()> Action)
{
    // The weak pointer is copied on the caller's thread (its count is atomic) and read
    // only on the main thread, where the screen is deleted.
    QPointer<QObject> guard(Guard);
    return [guard, Action = std::move(Action)](QObject*) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || !Action)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, Action] {
                if (guard)
                    Action();
            },
            Qt::QueuedConnection);
    };
}
