#include "tools.h"

#include "AppPath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

QMutex LogLock;

bool AnySet(const bool* a, const bool* b, const bool* c)
{
    return (a && *a) || (b && *b) || (c && *c);
}

void WaitFor(unsigned ms, const bool* stop1, const bool* stop2, const bool* stop3)
{
    if (AnySet(stop1, stop2, stop3))
        return;
    const QDeadlineTimer deadline(ms);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        // No event loop to keep alive here: sleep in short steps, watching the flags.
        while (!deadline.hasExpired() && !AnySet(stop1, stop2, stop3))
            QThread::msleep(std::min<qint64>(10, std::max<qint64>(1, deadline.remainingTime())));
        return;
    }
    // A timer wakes the loop at the deadline; every event handled may set a flag.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(std::min<unsigned>(ms, INT_MAX)));
    while (!deadline.hasExpired() && !AnySet(stop1, stop2, stop3))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

void procSaveLog(const QString& text) noexcept
{
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray line = (now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")) + QStringLiteral("  ") + text)
                                    .toUtf8() +
                                "\r\n";
        const QString folder = TAppPath::ProgramPath(QStringLiteral("Log/"));
        const QString file = folder + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
        QMutexLocker lock(&LogLock);
        QDir().mkpath(folder);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(line);
    } catch (...) {
        // A failing log never stops the caller.
    }
}

void DelayTime(unsigned ms)
{
    WaitFor(ms, nullptr, nullptr, nullptr);
}

void WaitTime(unsigned ms, const bool* stop)
{
    WaitFor(ms, stop, nullptr, nullptr);
}

void WaitTime(unsigned ms, const bool* stop1, const bool* stop2, const bool* stop3)
{
    WaitFor(ms, stop1, stop2, stop3);
}
