#pragma once
// The registry of module classes. A module library registers its module class by name
// while it is being loaded (a static TModuleRegistrar in the library's own object
// files) and unregisters it while it is being unloaded. The host reads the class name
// from the library's exported VocendoModuleClassName and creates objects by that name.

#include "BaseUnit.h"

#include <QStringList>
#include <functional>

// Creates a new module object; the caller owns it.
using TModuleFactory = std::function<IFundora*()>;

FUNDORA_EXPORT void RegisterModuleClass(const QString& ClassName, TModuleFactory Factory);
FUNDORA_EXPORT void UnRegisterModuleClass(const QString& ClassName);
// The factory of a registered class; empty when none is registered under that name.
FUNDORA_EXPORT TModuleFactory FindModuleClass(const QString& ClassName);
FUNDORA_EXPORT QStringList RegisteredModuleClasses();

// Registers a class for the lifetime of the object: a static one in a module library
// registers at load and unregisters at unload.
class FUNDORA_EXPORT TModuleRegistrar
{
public:
    TModuleRegistrar(const char* ClassName, TModuleFactory Factory);
    ~TModuleRegistrar();
    TModuleRegistrar(const TModuleRegistrar&) = delete;
    TModuleRegistrar& operator=(const TModuleRegistrar&) = delete;

private:
    QString FClassName;
};

// The name of the C function each module library exports: returns its class name.
#define VOCENDO_MODULE_CLASS_NAME_FUNCTION "VocendoModuleClassName"
using TModuleClassNameFunction = const char* (*)();

// Put once in a module library's .cpp, after the class definition: registers the class
// while the library is loaded and exports the library's description (the class name).
#define VOCENDO_REGISTER_MODULE(ClassName)                                                      \
    static TModuleRegistrar ClassName##Registrar(#ClassName, []() -> IFundora* { return new ClassName; }); \
    extern "C" Q_DECL_EXPORT const char* VocendoModuleClassName() { return #ClassName; }
