#pragma once
// The steps every road of the demo teacher through the whole program takes before its
// own: the program with the home module as a fixture, a wire client logged in beside it,
// and "教师中心" opened from the user panel until the menu is ready.

#include "ModuleHost.h"
#include "ProgramKit.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace TeacherRoadKit {

// The real ModPorta.so and ModDocent.so, the home module as the test's fixture.
inline TProgramKitOptions Options()
{
    TProgramKitOptions Options;
    Options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDocent")};
    Options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    Options.FixtureModules = {QStringLiteral("ModDomus")};
    return Options;
}

// C connected to the second port after a login on the first one.
inline bool LogInWire(TProgramKit& Kit, TWireClient& C, const QString& Login, const QString& Password, int Role)
{
    TWireClient First;
    return First.Connect(Kit.Server().Port()) && First.Login(Login, Password, Role).value("errorCode").toInt(-1) == 0 &&
           C.Connect(Kit.Server().Port2());
}

// The user panel's "教师中心" from the home module, which the host asks first (10005),
// until the menu shows and Covered says the page is free.
inline void OpenTeacher(TProgramKit& Kit, const std::function<bool()>& Covered)
{
    ASSERT_TRUE(Kit.Click(QStringLiteral("UserAvatar")));
    ASSERT_TRUE(Kit.WaitFor([&Kit] { return Kit.Find(QStringLiteral("MoreRect"))->isVisible(); }, 2000));
    ASSERT_TRUE(Kit.Click(QStringLiteral("DoubleRect")));
    ASSERT_TRUE(Kit.WaitFor([&Kit] { return Kit.FixtureReceived("ModDomus.so", R"({"apiCode":10005})"); }, 2000));
    Kit.FixtureJob(QStringLiteral("ModDomus.so"), QStringLiteral(R"({"apiCode":10006})"));
    TModuleHost* Host = Kit.Form()->ModuleHost();
    ASSERT_TRUE(Kit.WaitFor([Host] { return Host->LastModName() == QLatin1String("Teacher") && Host->CurrentModule(); }, 5000));
    ASSERT_TRUE(Kit.WaitFor([&Kit, &Covered] { return Kit.Find(QStringLiteral("TeacherMenu0")) && !Covered(); }, 10000));
}

// Whether the frame or any of its pages is covered while it waits for the server.
inline bool CoveredAnyPage(TProgramKit& Kit)
{
    for (QWidget* Cover : Kit.Find(QStringLiteral("TTeacherMod"))->findChildren<QWidget*>(QStringLiteral("DisableRect")))
        if (Cover->isVisible())
            return true;
    return false;
}

inline bool Shown(TProgramKit& Kit, const QString& Name)
{
    QWidget* W = Kit.Find(Name);
    return W && W->isVisible();
}

// Name inside the page Page, or none when the page is not there.
template <class T = QWidget> T* In(TProgramKit& Kit, const QString& Page, const QString& Name)
{
    QWidget* P = Kit.Find(Page);
    return P ? P->findChild<T*>(Name) : nullptr;
}

} // namespace TeacherRoadKit
