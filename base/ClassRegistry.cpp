#include "ClassRegistry.h"

#include <QHash>
#include <QMutex>

namespace {

struct TRegistry
{
    QMutex Lock;
    QHash<QString, TModuleFactory> Classes;
};

// Created on first use and defined only here, so that registrars running while a
// module library loads all reach the one registry of the process. Never destroyed:
// registrars of libraries still loaded at exit unregister after static destruction.
TRegistry& Registry()
{
    static TRegistry* registry = new TRegistry;
    return *registry;
}

} // namespace

void RegisterModuleClass(const QString& ClassName, TModuleFactory Factory)
{
    TRegistry& r = Registry();
    QMutexLocker lock(&r.Lock);
    r.Classes.insert(ClassName, std::move(Factory));
}

void UnRegisterModuleClass(const QString& ClassName)
{
    TRegistry& r = Registry();
    QMutexLocker lock(&r.Lock);
    r.Classes.remove(ClassName);
}

TModuleFactory FindModuleClass(const QString& ClassName)
{
    TRegistry& r = Registry();
    QMutexLocker lock(&r.Lock);
    return r.Classes.value(ClassName);
}

QStringList RegisteredModuleClasses()
{
    TRegistry& r = Registry();
    QMutexLocker lock(&r.Lock);
    QStringList names = r.Classes.keys();
    names.sort();
    return names;
}

// The name is copied into Fundora's own memory: a module's literals vanish at unload.
TModuleRegistrar::TModuleRegistrar(const char* ClassName, TModuleFactory Factory)
    : FClassName(QString::fromUtf8(ClassName))
{
    RegisterModuleClass(FClassName, std::move(Factory));
}

TModuleRegistrar::~TModuleRegistrar()
{
    UnRegisterModuleClass(FClassName);
}
