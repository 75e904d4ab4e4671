#pragma once
// What every test of the teacher module's frames does before its first step: the real
// ModDocent.so loaded as the host keeps it, the module created in a shown host window for
// the demo teacher, and its services handed to it.

#include "AppPath.h"
#include "BaseUnit.h"
#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"
#include "UserInfo.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace TeacherFrameKit {

// Loaded once per suite, as the host keeps a module library loaded until it exits.
inline void LoadModuleLibrary(QLibrary*& Library)
{
    Library = new QLibrary(QDir(TProgramFolder::BuiltProgramFolder()).filePath(QStringLiteral("ModDocent.so")));
    Library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    ASSERT_TRUE(Library->load()) << Library->errorString().toStdString();
}

// The test's own program folder, checked and made the program's.
inline void UseFolder(const TProgramFolder& Folder)
{
    ASSERT_TRUE(Folder.IsValid()) << Folder.Error().toStdString();
    TAppPath::SetProgramFolder(Folder.Folder());
}

// The module created in Host (1024 x 626, shown) for the teacher Uid, its frame made.
inline void Open(QWidget& Host, std::unique_ptr<IFundora>& Module, TLoginInfo& Login, TUserInfo& User, qint64 Uid)
{
    const TModuleFactory Create = FindModuleClass(QStringLiteral("TTeacherMod"));
    ASSERT_TRUE(Create);
    Host.resize(1024, 626);
    SetFillsChildren(&Host);
    Host.show();
    Module.reset(Create());
    Login.SetUID(Uid);
    Login.SetUserType(2);
    User.SetTruename(QStringLiteral("王丽"));
    Module->CreateFrame(&Host);
}

// The services a frame test hands the module; jobs and messages sent land in Jobs and Sent.
struct TServices
{
    QWidget& Host;
    QStringList& Jobs;
    QStringList& Sent;
    ISoundEnginePtr Sound;
    ICustomHintPtr Hint;
    ICustomMessagePtr Messages;
    ILoginInfoPtr Login;
    IUserInfoPtr User;
};

// Every call the host makes, in the host's order.
inline void WireAsHost(IFundora& Module, const TServices& S)
{
    Module.SetClientType(1);
    Module.SetDoJob([&Jobs = S.Jobs](const QString& T) { Jobs << T; });
    Module.SetFatherLayout(&S.Host);
    Module.SetSendMsg([&Sent = S.Sent](const QString& T) { Sent << T; });
    Module.SetSoundEngine(S.Sound);
    Module.SetGradeEngine(nullptr);
    Module.SetArchivePackage(std::make_shared<TSkinFolderArchive>());
    Module.SetHintForm(S.Hint);
    Module.SetMsgForm(S.Messages);
    Module.SetLoginInfos(S.Login);
    Module.SetUserInfos(S.User);
}

// Only the services a page needs: no client type, father layout or grading engine.
inline void Wire(IFundora& Module, const TServices& S)
{
    Module.SetDoJob([&Jobs = S.Jobs](const QString& T) { Jobs << T; });
    Module.SetSendMsg([&Sent = S.Sent](const QString& T) { Sent << T; });
    Module.SetSoundEngine(S.Sound);
    Module.SetArchivePackage(std::make_shared<TSkinFolderArchive>());
    Module.SetHintForm(S.Hint);
    Module.SetMsgForm(S.Messages);
    Module.SetLoginInfos(S.Login);
    Module.SetUserInfos(S.User);
}

// The frame deleted and the module released, as the host closes it.
inline void Close(std::unique_ptr<IFundora>& Module)
{
    if (Module)
        Module->DeleteFrame();
    Module.reset();
}

// Close, and the program folder given back.
inline void CloseAndLeaveFolder(std::unique_ptr<IFundora>& Module)
{
    Close(Module);
    TAppPath::SetProgramFolder(QString());
}

// A message as the module sends or receives it.
inline QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

inline QString Json(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// The server's refusal of a request Code, with its text.
inline QString Refusal(int Code, const char* Text)
{
    return Json({{"apiCode", Code}, {"errorCode", 403}, {"errorText", QString::fromUtf8(Text)}});
}

// The messages of Sent that carry apiCode Code, oldest first.
inline QList<QJsonObject> SentCodes(const QStringList& Sent, int Code)
{
    QList<QJsonObject> Out;
    for (const QString& S : Sent)
        if (Parse(S).value("apiCode").toInt() == Code)
            Out << Parse(S);
    return Out;
}

// Whether any of the module's pages is covered while it waits for the server.
inline bool Covered(const QWidget& Host)
{
    for (QWidget* W : Host.findChild<QWidget*>(QStringLiteral("TTeacherMod"))->findChildren<QWidget*>(QStringLiteral("DisableRect")))
        if (W->isVisible())
            return true;
    return false;
}

// A click in W's middle; an entry of the menu is scrolled into view first.
inline void Click(const QWidget& Host, QWidget* W)
{
    ASSERT_NE(W, nullptr);
    if (auto* Menu = Host.findChild<QScrollArea*>(QStringLiteral("FunctionsVertScrollBox")); Menu && Menu->isAncestorOf(W))
        Menu->ensureWidgetVisible(W);
    QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
}

// The class chooser opened and its item Index picked, as the teacher does.
inline void ChooseClass(const QWidget& Host, int Index)
{
    QWidget* Combo = Host.findChild<QWidget*>(QStringLiteral("MyComboBox"));
    Click(Host, Combo->findChild<QWidget*>(QStringLiteral("Edit1")));
    QWidget* Item = Combo->findChild<QWidget*>(QStringLiteral("ComboItems") + QString::number(Index));
    ASSERT_NE(Item, nullptr);
    Click(Host, Item->findChild<QWidget*>(QStringLiteral("Rectangle1")));
}

} // namespace TeacherFrameKit
