#pragma once
// vocendo-server's whole run (TServerRunner) on a thread of the test, so that the test's
// blocking wire client does not stall it, and so that a test can register fixture
// requests on its router and read its log lines.

#include "ServerProcess.h"
#include "ServerRunner.h"

#include <QMetaObject>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <functional>

class TServerThread
{
public:
    // Options as the program would have them, listening on port 0 with the build's seed,
    // with the tests' password hash cost.
    static TServerOptions DefaultOptions(const QString& DataDir)
    {
        TServerOptions O;
        O.ListenPort = 0;
        O.DataDir = DataDir;
        O.SeedDir = qEnvironmentVariable("VOCENDO_BIN_DIR") + "/server-seed";
        O.Passwords.HashIterations = TServerProcess::TestPasswordHashIterations;
        return O;
    }

    bool Start(const TServerOptions& Options, IFileStorage* Files = nullptr,
               std::function<void(TRequestRouter&, TServerContext&)> Register = {})
    {
        FThread.start();
        FContext.moveToThread(&FThread);
        bool Ok = false;
        QMetaObject::invokeMethod(&FContext, [&] {
            FRunner = new TServerRunner;
            if (Register)
                FRunner->SetExtraRegistration(Register);
            Ok = FRunner->Start(Options, Files, &FError);
            if (!Ok)
                return;
            FPort = FRunner->Service()->Port();
            const QStringList Lines = FRunner->PortLines(0);
            for (const QString& Line : Lines)
                if (Line.startsWith(QLatin1String("admin ")))
                    FAdminPort = static_cast<quint16>(Line.section(QLatin1Char(':'), -1).toUInt());
            FRunner->Service()->SetLogger([this](const QString& Line) {
                QMutexLocker Lock(&FLock);
                FLog << Line;
            });
        }, Qt::BlockingQueuedConnection);
        return Ok;
    }
    ~TServerThread()
    {
        QMetaObject::invokeMethod(&FContext, [this] { delete FRunner; }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }
    quint16 Port() const { return FPort; }
    quint16 AdminPort() const { return FAdminPort; }
    QString Error() const { return FError; }
    QStringList Log() const
    {
        QMutexLocker Lock(&FLock);
        return FLog;
    }

private:
    QThread FThread;
    QObject FContext;
    TServerRunner* FRunner = nullptr;
    QString FError;
    quint16 FPort = 0, FAdminPort = 0;
    mutable QMutex FLock;
    QStringList FLog;
};
