// Start-up: the decisions over the command line and the files, render.cfg's rules, the
// render-mode dialog, and one running copy per program folder.

#include "AppPath.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "Setting.h"
#include "StartUp.h"

#include <QDir>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include "TestWait.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Tests the start from the cheapest part to the dearest: DecideStart and the render-mode rules run
// as tables over plain facts and ini text in memory, the dialog is clicked in a temporary folder,
// and the last test runs the program itself. ChooseRenderMode counts a start as failed in advance,
// and ClearRenderFailure takes the mark away once the window has shown, so they are called in that
// order on the same ini.
TIniFile IniOf(const QByteArray& text)
{
    return TIniFile::FromBytes(text);
}

} // namespace

TEST(StartUp, Decisions)
{
    TUpdaterSetup on;
    on.Enabled = true;
    on.Token = QStringLiteral("tok");
    const TUpdaterSetup off;
    // The common ground of the rows: render.cfg exists and the default server is known. A row then
    // changes only the facts it is about.
    auto facts = [](QStringList args) {
        TStartFacts f;
        f.Arguments = args;
        f.RenderConfigExists = true;
        f.DefaultServerAddress = QStringLiteral("127.0.0.1");
        return f;
    };
    const QStringList upgrade0 = {"autoupgrade", "0", "tok"};

    struct Case
    {
        const char* what;
        TStartFacts facts;
        TUpdaterSetup updater;
        TStartDecision::TAction action;
        QStringList updaterArgs;
        QString message;
    };
    std::vector<Case> cases;
    {
        // With noupgrade alone the answer would be Run, so this row shows that a running copy
        // outweighs it.
        TStartFacts f = facts({"noupgrade"});
        f.OtherCopyRunning = true;
        cases.push_back({"second copy", f, off, TStartDecision::Refuse, {}, QStringLiteral("程序已经运行了")});
    }
    cases.push_back({"updater off, no argument", facts({}), off, TStartDecision::Run, {}, {}});
    {
        TStartFacts f = facts({});
        f.RenderConfigExists = false;
        cases.push_back({"no render.cfg", f, off, TStartDecision::AskRenderMode, {}, {}});
    }
    cases.push_back({"updater on, no argument", facts({}), on, TStartDecision::StartUpdater, upgrade0, {}});
    // Only the exact text noupgrade holds the updater back. A near miss is not passed on as a
    // version either; it gives the same 0 as no argument.
    cases.push_back({"other capitals", facts({"NoUpgrade"}), on, TStartDecision::StartUpdater, upgrade0, {}});
    cases.push_back({"trailing blank", facts({"noupgrade "}), on, TStartDecision::StartUpdater, upgrade0, {}});
    cases.push_back({"version argument", facts({"123"}), on, TStartDecision::StartUpdater, {"autoupgrade", "123", "tok"}, {}});
    cases.push_back({"noupgrade", facts({"noupgrade"}), on, TStartDecision::Run, {}, {}});
    {
        // A pending runtime update overrides noupgrade. The updater gets 184 when the remembered
        // server equals the default one and 145 when it differs. The last row still has the other
        // server set, yet its own argument 123 wins over both.
        TStartFacts f = facts({"noupgrade"});
        f.RuntimeUpdatePending = true;
        f.RememberedServer = QStringLiteral("127.0.0.1");
        cases.push_back({"pending runtime, default server", f, on, TStartDecision::StartUpdater, {"autoupgrade", "184", "tok"}, {}});
        f.RememberedServer = QStringLiteral("10.0.0.9");
        cases.push_back({"pending runtime, other server", f, on, TStartDecision::StartUpdater, {"autoupgrade", "145", "tok"}, {}});
        f.Arguments = QStringList{"123"};
        cases.push_back({"pending runtime, version argument", f, on, TStartDecision::StartUpdater, {"autoupgrade", "123", "tok"}, {}});
    }
    {
        TStartFacts f = facts({"noupgrade"});
        // One updater process is tolerated and two are refused. The third row keeps the count of 2
        // but switches the updater off, and the count no longer matters.
        f.UpdaterProcesses = 1;
        cases.push_back({"one updater running", f, on, TStartDecision::Run, {}, {}});
        f.UpdaterProcesses = 2;
        cases.push_back({"two updaters running", f, on, TStartDecision::Refuse, {}, QStringLiteral("自动更新正在运行")});
        cases.push_back({"updaters do not count when off", f, off, TStartDecision::Run, {}, {}});
    }
    for (const Case& c : cases) {
        const TStartDecision d = DecideStart(c.facts, c.updater);
        EXPECT_EQ(d.Action, c.action) << c.what;
        EXPECT_EQ(d.UpdaterArguments, c.updaterArgs) << c.what;
        EXPECT_EQ(d.Message, c.message) << c.what;
    }
}

TEST(StartUp, RenderModeRules)
{
    // The limit applies to the count found before the call: a stored 2 still gives DX and becomes
    // 3, while a stored 3 gives GDI and becomes 4.
    const struct
    {
        const char* what;
        const char* ini;
        int major;
        const char* mode;
        int countAfter;
        bool failureKeptAfterShow;
        const char* stored; // "Section/Key=Value" written, or ""
    } cases[] = {
        {"later system ignores Render/Type", "[Render]\nType=GDI\n", 10, "DX", 1, false, ""},
        {"XP with Default but no XP key", "[Default]\nWin7=DX\n", 5, "GDI", 1, false, ""},
        {"XP with Default/XP", "[Default]\nXP=DX\n", 5, "DX", 1, false, ""},
        {"XP without Default reads Render/Type", "[Render]\nType=DX\n", 5, "DX", 1, false, ""},
        {"XP without anything", "", 5, "GDI", 1, false, ""},
        {"older system", "", 4, "", 1, false, ""},
        {"two failures so far", "[Failure]\nType=DX\nCount=2\n", 10, "DX", 3, false, ""},
        {"three failures: GDI from now on", "[Failure]\nType=DX\nCount=3\n", 10, "GDI", 4, true, "Render/Type=GDI"},
        {"three failures with Default", "[Default]\nXP=DX\n[Failure]\nCount=5\n", 10, "GDI", 6, true, "Default/Win7=GDI"},
        {"three failures on XP are cleared at show", "[Failure]\nCount=3\n", 5, "GDI", 4, false, "Render/Type=GDI"},
    };
    for (const auto& c : cases) {
        TIniFile ini = IniOf(c.ini);
        EXPECT_EQ(ChooseRenderMode(ini, c.major), QString::fromLatin1(c.mode)) << c.what;
        // The count has already gone up here, from missing to 1 or from 2 to 3, so a start that
        // breaks off before its window shows leaves its mark. The default of -1 tells a missing
        // key from a zero.
        EXPECT_EQ(ini.ReadInteger("Failure", "Count", -1), c.countAfter) << c.what;
        // Only the rows that fall back to GDI after three failures write a setting: to
        // Default/Win7 if there is a Default section, otherwise to Render/Type.
        if (*c.stored) {
            const QString s = QString::fromLatin1(c.stored);
            // "Default/Win7=GDI" splits into the key "Default/Win7", then section "Default" and
            // name "Win7", with "GDI" as the value.
            const QString key = s.section('=', 0, 0);
            EXPECT_EQ(ini.ReadString(key.section('/', 0, 0), key.section('/', 1)), s.section('=', 1)) << c.what;
        }
        // Plays the moment the window shows. On system 10 a count of 3 is cleared but 4 or 6 is
        // kept; on system 5 even a 4 is cleared.
        ClearRenderFailure(ini, c.major);
        EXPECT_EQ(ini.SectionExists("Failure"), c.failureKeptAfterShow) << c.what;
    }
}

TEST(StartUp, RenderModeDialogWritesTheChoice)
{
    QTemporaryDir dir;
    // The dialog writes render.cfg to the program folder, so that is pointed at the temporary one
    // and reset at the end.
    TAppPath::SetProgramFolder(dir.path());
    {
        TSettingForm form(CurrentSystemGeneration);
        auto* ok = form.findChild<QPushButton*>("Button1");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButton3")->isChecked());
        form.show();
        EXPECT_TRUE(ok->isVisible()); // the choice made on showing counts as a change
        form.findChild<QRadioButton*>("RadioButton1")->setChecked(true);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(TIniFile(dir.filePath("render.cfg")).ReadString("Render", "Type"), QStringLiteral("GDI"));
        form.grab().save(QDir::tempPath() + "/vocendo-settings-form.png");
    }
    {
        // A new dialog over the file the first one wrote: the stored GDI has to be replaced by DX.
        TSettingForm form(CurrentSystemGeneration);
        form.show();
        form.findChild<QRadioButton*>("RadioButton2")->setChecked(true);
        QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        EXPECT_EQ(TIniFile(dir.filePath("render.cfg")).ReadString("Render", "Type"), QStringLiteral("DX"));
    }
    TAppPath::SetProgramFolder(QString());
}

TEST(StartUp, ASecondCopyInTheSameFolderIsRefused)
{
    TProgramFolder copy;
    ASSERT_TRUE(copy.IsValid()) << copy.Error().toStdString();
    // The test plays the first copy by holding the lock file in the program's folder.
    QLockFile running(copy.Path("Vocendo.lock"));
    ASSERT_TRUE(running.tryLock(0));
    const TProgramFolder::TRun refused = copy.Run();
    ASSERT_TRUE(refused.Finished);
    EXPECT_NE(refused.ExitCode, 0);
    EXPECT_TRUE(refused.Output.contains(QStringLiteral("程序已经运行了"))) << refused.Output.toStdString();
    // Without this the next start would be refused as well.
    running.unlock();

    // Alone it starts; the start's failure mark is cleared once the window has shown.
    QProcess alone;
    alone.setProcessChannelMode(QProcess::MergedChannels);
    alone.start(copy.Path(QStringLiteral("Vocendo")), {});
    ASSERT_TRUE(alone.waitForStarted(10000));
    QString output;
    // Both conditions are needed: the count is also missing before the program has written it, so
    // its output must show the chosen mode too. The file is opened anew on each poll because
    // another process changes it.
    const bool shown = WaitUntil(
        [&] {
            output += QString::fromLocal8Bit(alone.readAll());
            return output.contains(QStringLiteral("render mode DX")) &&
                   TIniFile(copy.Path("render.cfg")).ReadInteger("Failure", "Count", -1) == -1;
        },
        20000);
    alone.kill();
    alone.waitForFinished(5000);
    EXPECT_TRUE(shown) << output.toStdString();
    EXPECT_EQ(TIniFile(copy.Path("render.cfg")).ReadString("Render", "Type"), QStringLiteral("DX"));
}
