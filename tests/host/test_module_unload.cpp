// Every module library taken down as the host takes it down, with work still deferred:
// loaded from the program folder, its module shown to a user with the services the host
// gives (a sound engine whose end of playback the test raises, as the sound library's
// thread does), brought to where it has pauses and queued calls under way, then removed
// at once (frame deleted, callbacks cleared, object freed) and the library unloaded, as
// at a switch and at the program's end. A deferred call that is not the frame's own (a
// single-shot timer kept by the event dispatcher, a call queued on the application) would
// afterwards run or be freed inside code that is no longer mapped: each module is taken
// down in a process of its own (Qt's caches may keep a library's constant texts, so no
// other module may run after it), which checks that nothing is left, lets that time pass
// and must end normally.

#include "AppPath.h"
#include "BaseUnit.h"
#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Ends the process of a taken-down module with what went wrong.
[[noreturn]] void Fail(const QString& Why)
{
    std::fprintf(stderr, "%s\n", qPrintable(Why));
    std::fflush(stderr);
    std::_Exit(1);
}

// The module shown, as a test step sees it.
struct TShown
{
    IFundora& Module;
    QWidget& Host;
    TFakeSound& Sound;
    void Reply(int Code, QJsonObject Members)
    {
        Members.insert("apiCode", Code);
        Members.insert("errorCode", 0);
        Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(Members).toJson(QJsonDocument::Compact)));
    }
    void Click(const char* Name)
    {
        QWidget* W = Host.findChild<QWidget*>(QLatin1String(Name));
        if (!W)
            Fail(QStringLiteral("no control ") + QLatin1String(Name));
        QTest::mouseClick(W, Qt::LeftButton);
    }
};

struct TModuleCase
{
    const char* Library;
    int UserType; // 1 student, 2 teacher
    // Brings the module to where a playback may end; empty: as it opens.
    std::function<void(TShown&)> Prepare;
    // The end of playback starts a pause the module waits out before it acts.
    bool PausesAfterPlayback;
};

void PrintTo(const TModuleCase& C, std::ostream* Os)
{
    *Os << C.Library;
}

// The personal centre's page of good recordings, one recording listed.
void CenterVoices(TShown& S)
{
    // The page's start (the classmates, the year's counts, the levels), then the page of
    // good recordings is searched.
    S.Reply(2308, {{"items", QJsonArray{QJsonObject{{"studentId", 30001}, {"truename", "李明"}, {"userLevel", "1"}}}}});
    Pump(20);
    S.Reply(1120, {{"items", QJsonArray{QJsonObject{{"month", 3}, {"year", 2026}, {"achivementcount", 2}, {"racecount", 1}}}}});
    S.Reply(2090, {{"items", QJsonArray{QJsonObject{{"level", "lv1"}, {"levelName", "口语列兵"}, {"min", 0}, {"max", 800},
                                                    {"orderId", 1}, {"status", 1}}}}});
    S.Click("MyVoiceRect");
    S.Click("GoodVoiceSearch");
    S.Reply(1068, {{"items", QJsonArray{QJsonObject{{"bookName", "八年级英语(上)"},
                                                    {"unitName", "Unit 1"},
                                                    {"lessonName", "Lesson 1"},
                                                    {"score", 86.5},
                                                    {"created", "2026-03-10 18:20:00"},
                                                    {"voice", "goodVoice/30001/0.mp3"}}}}});
}

const TModuleCase Cases[] = {
    {"ModPorta.so", 1, {}, false},      {"ModDomus.so", 1, {}, false},
    {"ModLerna.so", 1, {}, false},      {"ModProva.so", 1, {}, false},
    {"ModAgon.so", 1, {}, false},       {"ModGradus.so", 1, {}, true},
    {"ModAtrium.so", 1, CenterVoices, true}, {"ModAdjuva.so", 1, {}, false},
    {"ModDocent.so", 2, {}, false},     {"ModNuntia.so", 1, {}, false},
};

// Single-shot timers with a context live with the event dispatcher, not with their context.
int DispatcherTimers()
{
    int Count = 0;
    if (QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance())
        for (QObject* C : D->children())
            Count += QLatin1String(C->metaObject()->className()) == QLatin1String("QSingleShotTimer");
    return Count;
}

bool Mapped(const QString& File)
{
    QFile Maps(QStringLiteral("/proc/self/maps"));
    return Maps.open(QIODevice::ReadOnly) && Maps.readAll().contains(File.toUtf8());
}

// Counts the queued calls the application itself receives.
class TQueuedOnApplication : public QObject
{
public:
    int Calls = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::MetaCall && (Watched == qApp || Watched == qApp->thread()))
            ++Calls;
        return false;
    }
};

// The end of a playback, reported from another thread as the sound library reports it.
void PlaybackEnds(TFakeSound& Sound)
{
    const TNotifyEvent Proc = Sound.StopProc;
    if (Proc)
        std::thread([Proc] { Proc(nullptr); }).join();
}

// Shows the module of Case, takes it down with its work under way, unloads its library,
// lets the time of any pause pass and ends the process: 0 when nothing was left behind.
[[noreturn]] void TakeDown(const TModuleCase& Case)
{
    TProgramFolder Folder(TProgramFolder::TLay::Window);
    if (!Folder.IsValid() || !Folder.AddLibrary(QLatin1String(Case.Library)))
        Fail(QStringLiteral("no program folder: ") + Folder.Error());
    TAppPath::SetProgramFolder(Folder.Folder());
    const QString File = Folder.Path(QLatin1String(Case.Library));

    QLibrary Library(File);
    Library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!Library.load())
        Fail(Library.errorString());
    auto Name = reinterpret_cast<TModuleClassNameFunction>(Library.resolve(VOCENDO_MODULE_CLASS_NAME_FUNCTION));
    if (!Name)
        Fail(QStringLiteral("the library names no module class"));
    const QString ClassName = QString::fromUtf8(Name());

    auto Sound = std::make_shared<TFakeSound>();
    auto Login = std::make_shared<TLoginInfo>();
    Login->SetUID(Case.UserType == 2 ? 20001 : 30001);
    Login->SetUserType(Case.UserType);
    auto User = std::make_shared<TUserInfo>();
    User->SetTruename(Case.UserType == 2 ? QStringLiteral("王丽") : QStringLiteral("李明"));
    User->SetClassesId(Case.UserType == 2 ? 0 : 2001);
    QStringList Sent, Jobs;
    {
        QWidget Host;
        Host.resize(1024, 626);
        SetFillsChildren(&Host);
        Host.show();
        // The factory is the library's code too: it goes before the library does.
        std::unique_ptr<IFundora> Module;
        {
            const TModuleFactory Create = FindModuleClass(ClassName);
            if (Create)
                Module.reset(Create());
        }
        if (!Module)
            Fail(QStringLiteral("no module of class ") + ClassName);
        // In the host's order.
        Module->CreateFrame(&Host);
        Module->SetClientType(1);
        Module->SetDoJob([&Jobs](const QString& T) { Jobs << T; });
        Module->SetFatherLayout(&Host);
        Module->SetSendMsg([&Sent](const QString& T) { Sent << T; });
        Module->SetSoundEngine(Sound);
        Module->SetGradeEngine(nullptr);
        Module->SetArchivePackage(std::make_shared<TSkinFolderArchive>());
        Module->SetHintForm(std::make_shared<TFakeHint>());
        Module->SetMsgForm(std::make_shared<TFakeMessages>());
        Module->SetLoginInfos(Login);
        Module->SetUserInfos(User);
        Pump(50);
        TShown Shown{*Module, Host, *Sound};
        if (Case.Prepare)
            Case.Prepare(Shown);
        if (Case.PausesAfterPlayback && !Sound->StopProc)
            Fail(QStringLiteral("the module does not listen for the end of its playbacks"));

        // A playback ends and the module starts its pause; another ends just as the
        // module goes, its notice still on the way.
        PlaybackEnds(*Sound);
        Pump(30);
        PlaybackEnds(*Sound);

        // As the host removes a module.
        Module->DeleteFrame();
        Sound->SetSndStopProc({});
        Module.reset();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (const int Timers = DispatcherTimers())
        Fail(QStringLiteral("%1 pause(s) of the module outlive it").arg(Timers));

    TQueuedOnApplication Queued;
    qApp->installEventFilter(&Queued);
    if (!Library.unload())
        Fail(Library.errorString());
    // Libraries with unique symbols stay mapped (the C library never unmaps those); the
    // others are gone, and whatever of theirs was left would now fault.
    const bool StillMapped = Mapped(File);
    Pump(300);
    qApp->removeEventFilter(&Queued);
    if (Queued.Calls)
        Fail(QStringLiteral("%1 call(s) of the module were queued on the application").arg(Queued.Calls));
    std::fprintf(stderr, "%s left nothing behind%s\n", Case.Library, StillMapped ? " (it stays mapped)" : "");
    std::fflush(stderr);
    std::_Exit(0);
}

class ModuleUnload : public ::testing::TestWithParam<TModuleCase>
{
};

TEST_P(ModuleUnload, LeavesNothingBehindThatOutlivesItsLibrary)
{
    // Each module in a process started afresh for it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TakeDown(GetParam()), ::testing::ExitedWithCode(0), "left nothing behind");
}

INSTANTIATE_TEST_SUITE_P(EveryModule, ModuleUnload, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TModuleCase>& Info) {
                             return QString::fromLatin1(Info.param.Library).section('.', 0, 0).toStdString();
                         });

} // namespace
