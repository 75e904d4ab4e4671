// The exam frame offscreen, on its kit: the module class as the host drives it (the real
// ModProva.so), the frame's screens and named controls, its timers, skin pictures and
// font sizes, the close and switch handshake with its busy mark, the paper wait of the
// welcome page, the start of an exam in each of its branches and the exam hall's buttons.

#include "ExamFrameKit.h"

#include "AppPath.h"
#include "ClassRegistry.h"
#include "CommonConst.h"
#include "ExamScoreLineUnit.h"
#include "ExamStyle.h"
#include "ExamUnit.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ProgramSettings.h"
#include "Rectangle.h"
#include "SevenZip.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives the exam frame against a kit that records what the frame does: kit.Jobs takes its
// messages to the host, kit.Sent its requests, kit.Sound and kit.Msg its sound calls and message
// boxes. Replies and host commands go in as JSON through GetMsg, and a test then reads the
// records, the widgets and State(). Two kinds of time are at work: kit.Clock measures the wait for
// a paper, while the frame's QTimer objects need a running event loop, which is why WaitUntil and
// Pump appear. The kit is declared before the frame or module that uses it, so it is destroyed
// after it.
const QString PaperFail = QStringLiteral("获取考试信息失败，程序将回到上一级目录");
const QString EngineNotReady =
    QStringLiteral("初始化引擎中，请等几秒再试！如果等待多时仍然不行，请检查网络是否正常，并重启程序");

// Searches all descendants by object name and gives nullptr when the name is absent or belongs to
// a widget of another type. Callers that use the result directly rely on the name and the type T
// both being right.
template <class T = QWidget> T* Find(QWidget* Frame, const QString& Name)
{
    return Frame->findChild<T*>(Name);
}

QPushButton* Button(QWidget* Frame, const char* Name)
{
    return Find<QPushButton>(Frame, QLatin1String(Name));
}

// A list reply with one mock spoken exam (7001) and one official one (7002).
QString SpokenLists()
{
    // The two arguments are the two lists of the reply: exam type S goes in the first and O in the
    // second, so a tile's id also tells which list it came from.
    return ExamListReply({{7001, QStringLiteral("口语模拟考试（一）"), QStringLiteral("S"), 1}},
                         {{7002, QStringLiteral("八年级口语期中考试"), QStringLiteral("O"), 1}});
}

// Shows the spoken lists (as after a click on 口语考试 and its reply) and returns the
// frame's tile of examId.
QWidget* ShowSpokenTile(TExamFrameKit& Kit, TExamFrame& Frame, qint64 ExamId)
{
    // The order follows real use: the query first, then the reply put in by hand. The tiles come
    // from that reply, so Find gives nullptr when the list did not contain ExamId.
    Frame.QuerySpokenExam(1, 0, 1);
    Frame.GetMsg(SpokenLists());
    // Drops the list request just made, so that a test counts only the requests its own steps
    // cause.
    Kit.Sent->Clear();
    return Find(&Frame, QStringLiteral("ExamTile_%1").arg(ExamId));
}

// Upper-case hex over the whole content, the same form as the digest that TWelcome passes by
// default.
QString Md5Of(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Builds a real archive on disk and gives back its bytes; the temporary folder goes when the
// function returns. The password is read from the program settings instead of being written here,
// so the test follows a change of the setting. A failed write is reported by EXPECT_TRUE, and an
// unreadable file gives an empty array. Callers keep one result and hash that same result, so the
// digest and the served bytes belong together.
QByteArray Package()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.7z"));
    QString error;
    EXPECT_TRUE(SevenZip::WriteArchive(file, TProgramSettings::Load().PackagePassword(), 0, false,
                                       {{QStringLiteral("p1.mp3"), {}, QByteArray("ID3 audio")}}, &error))
        << error.toStdString();
    // Declared after dir and so closed before the folder is removed, since locals are destroyed in
    // reverse order.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the missing parent folders and replaces a file that is already there. ASSERT_TRUE
// returns from the enclosing function, which therefore has to be void, and it leaves only this
// helper: the calling test goes on. The content is flushed when f is closed at the end of the
// scope, before the caller's next step.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

} // namespace

// ---- the module class -----------------------------------------------------------------------

TEST(ExamModule, NeverLeavesWithoutAskingAndFreesItsFrameOnce)
{
    // QLibrary does not unload when the object is destroyed, only on unload(), so the module's
    // code stays in memory for as long as objects made by its factory exist.
    QLibrary library(QDir(TProgramFolder::BuiltProgramFolder()).filePath(QStringLiteral("ModProva.so")));
    // Resolves every symbol at load time, so a missing one makes load() fail with a readable
    // errorString() instead of ending the process at the first call that needs it.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // The library itself reports the class name, and that name is the key under which the factory
    // is found below. Both have to agree with the literal TExamMod.
    auto name = reinterpret_cast<TModuleClassNameFunction>(library.resolve(VOCENDO_MODULE_CLASS_NAME_FUNCTION));
    ASSERT_TRUE(name);
    EXPECT_STREQ(name(), "TExamMod");
    const TModuleFactory create = FindModuleClass(QStringLiteral("TExamMod"));
    ASSERT_TRUE(create);

    TExamFrameKit kit;
    std::unique_ptr<IFundora> module(create());
    EXPECT_FALSE(module->GetCanClose()) << "before its frame exists";
    QWidget host;
    host.resize(1024, 626);
    // The frame becomes a child of host and carries the class name as its object name, which is
    // how the test finds it without access to the frame's type.
    module->CreateFrame(&host);
    QWidget* frame = host.findChild<QWidget*>(QStringLiteral("TExamMod"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), &host);
    // The services go in before the user record, because that record makes the frame act: it posts
    // a repaint through DoJob and later a list request through SendMsg, and both channels must be
    // set by then.
    module->SetDoJob(kit.Jobs->Proc());
    module->SetSendMsg(kit.Sent->Proc());
    module->SetSoundEngine(kit.Sound);
    module->SetArchivePackage(kit.Skin);
    module->SetLoginInfos(kit.Login);
    module->SetMsgForm(kit.Msg);
    module->SetClientType(1);
    // Still false with an idle frame. Leaving goes through messages instead: the host sends 10005
    // and waits for 10006, as the steps below do.
    EXPECT_FALSE(module->GetCanClose());
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("SetSndStopProc none"))) << "LoadUI ran on the archive";
    EXPECT_FALSE(GetFillBitmap(host.findChild<QWidget*>(QStringLiteral("Rectangle_QueryIcon"))).isNull());

    // The user record starts the home page: a repaint, then the first list request.
    module->SetUserInfos(kit.User);
    // The repaint is posted within SetUserInfos and can be checked at once. The list request comes
    // from a timer, so the next line has to run the event loop until it appears.
    EXPECT_EQ(kit.Jobs->Count(10007), 1);
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Sent->Count(1185) == 1; }));
    // A host command reaches the frame.
    module->ReceiveMsg(QStringLiteral("{\"apiCode\":10005}"));
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10006) == 1; }));

    // The frame is gone as soon as this returns; no event loop runs before the check, so a
    // deferred delete would fail it. Freeing the frame here, ahead of host, also means that host's
    // destructor finds no such child left to delete.
    module->DeleteFrame();
    EXPECT_EQ(host.findChild<QWidget*>(QStringLiteral("TExamMod")), nullptr);
    module->DeleteFrame(); // the second call does nothing
    EXPECT_FALSE(module->GetCanClose());
    module->ReceiveMsg(QStringLiteral("{\"apiCode\":10005}")); // no frame: nothing happens
    module.reset();
}

// ---- screens, timers, skin, fonts ---------------------------------------------------------

TEST(ExamFrame, HasItsScreensWithTheirNamedControls)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    const QList<QPair<const char*, QStringList>> screens = {
        {"Panel_Home",
         {"Rectangle_HomeBackground", "Rectangle_Simulated_Frame", "Rectangle_Official_Frame",
          "Rectangle_ExamQueryScore_Frame", "Label_ExamHomeQueryScore", "Rectangle_QueryIcon",
          "VertScrollBox_SimulatedSpoken", "VertScrollBox_SimulatedListen", "VertScrollBox_SimulatedSpokenListen",
          "VertScrollBox_SimulatedSyncTraining", "VertScrollBox_OfficialSpoken", "VertScrollBox_OfficialListen",
          "VertScrollBox_OfficialSpokenListen", "VertScrollBox_OfficialSyncTraining", "Button_SimulatedTabTitle",
          "Button_OfficialTabTitle", "Rectangle_SpokenListen_AreaSelect", "Rectangle_Spoken_AreaSelect",
          "Rectangle_Listen_AreaSelect", "Rectangle_SyncTraining_AreaSelect", "CornerButton_SpokenNet",
          "CornerButton_SpokenListenProvince", "CornerButton_ListenCity", "CornerButton_SyncTrainingCounty",
          "CornerButton_SpokenSchool", "CornerButton_SyncTrainingClass", "Rectangle_SimulateTypeSelect",
          "Text_SimulateSpokenListen", "Text_SimulateSpoken", "Text_SimulateListen", "Text_SimulateSyncTraining",
          "Rectangle_SimulateFiveStar", "Rectangle_OfficialTypeSelect", "Text_OfficialSpokenListen",
          "Text_OfficialSpoken", "Text_OfficialListen", "Text_OfficialSyncTraining", "Rectangle_OfficialFiveStar"}},
        {"Panel_Exam",
         {"Rectangle_ExamLevel1Background", "Rectangle_ExamLevel2Background", "Rectangle_ExamCenterBack_Frame",
          "Text_PartTitle", "Text_PartCountdown", "Rectangle_Clock", "CornerButton_ExamEnd", "CornerButton_ExamNextPart",
          "CornerButton_ExamNextStep", "Label_ExamNotice", "Rectangle_ExamListen", "Rectangle_WrittenSign",
          "Text_ListenTotalScore", "VertScrollBox_Listen", "Label_ListenDescription", "Rectangle_RepeatControl_AllDisplay",
          "CornerButton_Repeat_AllDisplay", "CornerButton_Other_AllDisplay", "Rectangle_ListenScoreBack_AllDisplay",
          "Text_ListenTotalScore_AllDisplay", "Text_ListenStartDownCount", "Rectangle_ExamWelcome",
          "Rectangle_WelcomeLevel1Back", "Rectangle_ExamBackground", "Rectangle_ExamOfficialBackground",
          "CornerButton_ExamStart", "Rectangle3", "Rectangle_ExamPicture", "Text_ExamName", "Button_Return",
          "Rectangle_WelcomeAnimationBack", "Label2", "VertScrollBox_Title", "Rectangle_ExamPart1", "Memo_Part1Content",
          "Text_Part1Title", "Rectangle_ExamPart2", "Text_Part2Title", "VertScrollBox_Part2Question",
          "Rectangle_Part2Question", "Text_Part2Question", "Text_PartAnswer1", "Text_PartAnswer5", "Rectangle_ExamPart3",
          "Rectangle_Part3QuestionImage", "Text_Part3Question", "Text_Part3Title", "Rectangle_ExamPart4",
          "Text_Part4Title", "Rectangle_ExamPart5", "Text_Part5Title", "VertScrollBox_Part5Question",
          "Label_ResizeScrollHeight", "Text_Part5Question1", "Rectangle_Part5Question", "Text_Part5Question",
          "VertScrollBox_PartPreView", "Text_PartDescription_Reserved", "Text_PartPrompt_Reserved",
          "Rectangle_PromptImage", "Text_PartDescription", "Text_PartPrompt", "Rectangle_ExamListenResultBackLevel1",
          "Rectangle_ExamListenResultBackLevel2", "Label3", "Label_ListenExamPaperScore", "Label_ListenPercentScore",
          "Label6", "CornerButton_ListenResultBackClose", "Rectangle_ListenAnimationBack"}},
        {"Rectangle_DisplayScore",
         {"Rectangle4", "Layout_Button", "CornerButton_Other", "CornerButton_Repeat",
          "Rectangle_DisplayScoreAnimationBack", "Rectangle_ScoreBackground", "Text_DisplayTotalScore",
          "Text_DisplayTrueScore", "Text1", "Text2", "Text_VocendoCoin", "Text_Exp"}},
    };
    // Each name is looked up below its own screen at any depth. A control moved to another screen
    // fails, while one regrouped inside its screen still passes.
    for (const auto& [screen, names] : screens) {
        QWidget* s = Find(frame.get(), QLatin1String(screen));
        // An assertion, not an expectation, because the loop below dereferences the screen.
        ASSERT_NE(s, nullptr) << screen;
        for (const QString& name : names)
            EXPECT_NE(s->findChild<QWidget*>(name), nullptr) << screen << ": " << name.toStdString();
    }
    // The result page's column lies over the page, out of its style sheet's reach.
    for (const char* name : {"Rectangle_RecordImage", "Rectangle_RecordAnimation", "VertScrollBox_DisplayScore"})
        EXPECT_EQ(Find(frame.get(), QLatin1String(name))->parentWidget(), frame.get()) << name;
    // Texts of the stored layout.
    const QList<QPair<const char*, const char*>> texts = {
        {"Label_ExamHomeQueryScore", "考试场成绩单"}, {"Button_SimulatedTabTitle", "模拟考试"},
        {"Button_OfficialTabTitle", "正式考试"},     {"CornerButton_ExamStart", "开始考试"},
        {"CornerButton_ExamEnd", "提交试卷"},         {"CornerButton_ExamNextPart", "下一大题"},
        {"CornerButton_ExamNextStep", "下一步"},     {"CornerButton_Other", "选择其它试卷"},
        {"CornerButton_Repeat", "重新测试"},         {"CornerButton_ListenResultBackClose", "知道啦"},
        {"Label3", "卷面得分 ："},                   {"Label6", "百分制得分 ："},
        {"Text1", "卷面得分"},                       {"Text2", "百分制得分"},
        {"Label1", "笔试题"},                        {"Text_SimulateSyncTraining", "同步训练"},
        {"CornerButton_SpokenListenNet", "全网"},    {"CornerButton_ListenCounty", "区县"},
    };
    // Only labels and push buttons belong in this table: a widget that is not a QLabel is read as
    // a QPushButton, and for any other type that cast gives a null pointer.
    for (const auto& [name, text] : texts) {
        QWidget* w = Find(frame.get(), QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        const QString shown = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                       : qobject_cast<QPushButton*>(w)->text();
        EXPECT_EQ(shown, QString::fromUtf8(text)) << name;
    }
    EXPECT_FALSE(frame->GetCanClose());
}

// Checks the frame at rest first, then gives it the user record and follows the first visit:
// repaint at once, Timer_AssignmentSkip running, and the list request when that timer fires. The
// order matters, since the idle checks would not hold once the record is in.
TEST(ExamFrame, StartsOnTheHomePageAndAsksForTheFirstListOnceTheUserIsKnown)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // The intervals are part of the tested behaviour, and other tests lean on them: waits such as
    // Pump(350) or Pump(250) are long enough for several ticks of the 100 ms Timer_Close.
    const QList<QPair<const char*, int>> timers = {
        {"Timer_Close", 100},           {"Timer_CountDown", 1000},     {"Timer_AssignmentSkip", 200},
        {"Timer_StartListenExam", 1000}, {"Timer_buttonEnabled", 1000}, {"Timer_AgainFail", 100},
        {"TimerStartSpokenExam", 200},
    };
    for (const auto& [name, ms] : timers) {
        auto* timer = frame->findChild<QTimer*>(QLatin1String(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), ms) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
    // This timer hangs on the exam panel and not on the frame. The search by name still finds it,
    // as findChild goes through all levels.
    EXPECT_EQ(frame->findChild<QTimer*>(QStringLiteral("TimerStartSpokenExam"))->parent(),
              Find(frame.get(), QStringLiteral("Panel_Exam")));
    EXPECT_EQ(frame->findChild<QTimer*>(QStringLiteral("Timer_ListenCountDown")), nullptr) << "nothing starts it";

    EXPECT_EQ(frame->State().WorkState, wsIdle);
    EXPECT_TRUE(frame->State().bFirstQuery);
    EXPECT_EQ(frame->State().MainPath, TAppPath::ProgramFolder());
    EXPECT_EQ(frame->ExamPanel(), epHome);
    EXPECT_FALSE(Find(frame.get(), QStringLiteral("Panel_Home"))->isHidden());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Panel_Exam"))->isHidden());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Rectangle_DisplayScore"))->isHidden());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Text_PartCountdown"))->isHidden());
    ASSERT_NE(frame->State().ExamPaper, nullptr);
    ASSERT_NE(frame->State().ExamScore, nullptr);
    ASSERT_NE(frame->State().Req_ExamScore, nullptr);
    // Of every exam kind's scope buttons, asClass is the one chosen at the start. The choice is
    // kept twice, as the tag and as the style, and the two must agree: tag 1 with Chosen, tag 0
    // with Released.
    for (TExamClassify kind : AllKinds)
        for (TAreaScope scope : AllScopes) {
            QPushButton* b = frame->AreaButton(kind, scope);
            EXPECT_EQ(Tag(b), scope == asClass ? 1 : 0) << b->objectName().toStdString();
            EXPECT_EQ(StyleLookup(b), scope == asClass ? ExamLook::Chosen : ExamLook::Released);
        }
    // With MakeFrame(false) nothing has been posted or sent so far, so the counts after
    // SetServices belong to the user record alone.
    EXPECT_EQ(kit.Jobs->Texts.size(), 0);
    EXPECT_EQ(kit.Sent->Texts.size(), 0);

    frame->SetServices(kit.Services(), TFrameService::UserInfos);
    EXPECT_EQ(kit.Jobs->Texts, QStringList{QStringLiteral("{\"apiCode\":10007}")}) << "the host repaints";
    EXPECT_TRUE(frame->findChild<QTimer*>(QStringLiteral("Timer_AssignmentSkip"))->isActive());
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Sent->Count(1185) == 1; }));
    const QJsonObject first = kit.Sent->Json(1185).first();
    // Read through QVariant as a 64-bit number, because QJsonValue::toInt() covers only the range
    // of an int.
    EXPECT_EQ(first.value("uid").toVariant().toLongLong(), TExamFrameKit::Uid);
    EXPECT_EQ(first.value("studentId").toVariant().toLongLong(), TExamFrameKit::Uid);
    EXPECT_EQ(first.value("objectType").toInt(), 1);
    // The default of -1 tells a missing field from a real 0; a plain toInt() would give 0 in both
    // cases.
    EXPECT_EQ(first.value("objectId").toInt(-1), 0);
    EXPECT_EQ(first.value("isOral").toInt(-1), 0);
    EXPECT_FALSE(frame->findChild<QTimer*>(QStringLiteral("Timer_AssignmentSkip"))->isActive()) << "once";
    // The record given again is kept and repainted, but the visit does not start again.
    frame->SetServices(kit.Services(), TFrameService::UserInfos);
    EXPECT_EQ(kit.Jobs->Count(10007), 2);
    EXPECT_FALSE(frame->findChild<QTimer*>(QStringLiteral("Timer_AssignmentSkip"))->isActive());
}

// Skin pictures are checked from two sides: the widget ends up with a fill bitmap, and the archive
// was asked for the expected entry. A bitmap alone would not show that the right picture was
// loaded.
TEST(ExamFrame, LoadsItsSkinPicturesAndLetsGoOfTheSoundCallback)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("SetSndStopProc none")));
    const QList<QPair<const char*, const char*>> pictures = {
        {"Rectangle_RecordImage", "png\\Recording.png"},
        {"Rectangle_QueryIcon", "png\\QueryIcon.png"},
        {"Rectangle_SimulateFiveStar", "png\\fiveStar.png"},
        {"Rectangle_OfficialFiveStar", "png\\fiveStar.png"},
        {"Rectangle_ExamBackground", "png\\exam\\ExamWelcomeBack.png"},
        {"Rectangle_ExamOfficialBackground", "png\\exam\\ExamWelcomeOfficialBack.png"},
        {"Rectangle_ExamListenResultBackLevel2", "png\\exam\\ListenResultBackground.png"},
    };
    for (const auto& [name, entry] : pictures) {
        // Entry names use backslashes and must match the recorded request character by character,
        // so a change of separator in the module shows up here.
        EXPECT_FALSE(GetFillBitmap(Find(frame.get(), QLatin1String(name))).isNull()) << name;
        EXPECT_TRUE(kit.Skin->Requests.contains(QLatin1String(entry))) << entry;
    }
    // Every picture the module names is in the skin.
    for (const char* entry : {"png\\exam\\OfficialIcon.png", "png\\exam\\OfficialIconNet.png",
                              "png\\exam\\SimulatedIcon.png", "png\\exam\\SimulatedIconNet.png",
                              "png\\exam\\ListenScoreBack.png"})
        EXPECT_FALSE(SkinPicture(*kit.Skin, QLatin1String(entry)).isNull()) << entry;
    // The listening page loads its score badge once, when it is first shown.
    frame->SetExamingPanel(eipListen);
    EXPECT_FALSE(GetFillBitmap(Find(frame.get(), QStringLiteral("Rectangle_ListenScoreBack_AllDisplay"))).isNull());
}

TEST(ExamFrame, FontSizesFollowTheRenderMode)
{
    // The flag is shared by the whole process, so its value is kept and put back at the end for
    // the tests that follow.
    const bool saved = GlobalUseDirect2D;
    for (const bool direct : {true, false}) {
        // Set before the kit and the frame are made, with a new pair in each round, so that
        // everything built sees one render mode. Without Direct2D each of the sizes checked below
        // is 2 pixels smaller: 16 becomes 14, 30 becomes 28, 14 becomes 12 and 12 becomes 10.
        GlobalUseDirect2D = direct;
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        for (const char* name : {"Text_PartTitle", "Text_Part2Title", "Text_Part3Title", "Label_ExamNotice",
                                 "Text_PartCountdown"})
            EXPECT_EQ(Find(frame.get(), QLatin1String(name))->font().pixelSize(), direct ? 16 : 14) << name;
        for (const char* name : {"Label3", "Label_ListenExamPaperScore", "Label6", "Label_ListenPercentScore"})
            EXPECT_EQ(Find(frame.get(), QLatin1String(name))->font().pixelSize(), direct ? 30 : 28) << name;
        // The score sheet and its rows.
        frame->Label_ExamHomeQueryScoreClick();
        TExamScoreQueryFrame* sheet = frame->ExamScoreQueryFrame();
        for (QWidget* w : std::initializer_list<QWidget*>{sheet->Label1, sheet->Label2,
                                                          static_cast<QWidget*>(sheet->RadioButton_MaxScore),
                                                          static_cast<QWidget*>(sheet->RadioButton_AllScore)})
            EXPECT_EQ(w->font().pixelSize(), direct ? 14 : 12) << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{sheet->CornerButton_QuerySpoken, sheet->CornerButton_QueryListen,
                                                          sheet->CornerButton_QuerySpokenListen,
                                                          sheet->CornerButton_QuerySyncTraining})
            EXPECT_EQ(w->font().pixelSize(), direct ? 12 : 10) << w->objectName().toStdString();
        // A row exists only after a query and its reply. ScoreReply(1, 1) brings one row, and the
        // size check guards the access to element 0 that follows.
        sheet->CornerButton_QuerySpoken->click();
        frame->GetMsg(ScoreReply(1, 1));
        ASSERT_EQ(sheet->ExamScoreLines().size(), 1u);
        EXPECT_EQ(sheet->ExamScoreLines()[0]->Label_ExamName->font().pixelSize(), direct ? 14 : 12);
        EXPECT_EQ(TextColor(Find(frame.get(), QStringLiteral("Text_PartTitle"))), QColor(0x00, 0x00, 0x08));
        EXPECT_EQ(TextColor(Find(frame.get(), QStringLiteral("Text_ExamName"))), QColor(0x30, 0x30, 0x30));
    }
    GlobalUseDirect2D = saved;
}

// ---- buttons and countdown --------------------------------------------------------------------

TEST(ExamFrame, TheMockExamsButtonsShowOnlyForAMockEntry)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    TeduExam entry;
    // The state keeps a plain pointer to the local entry, so later changes of its exam type are
    // seen by the frame without selecting it again.
    frame->State().SelectedExamPaper = &entry;
    struct TCase
    {
        const char* ExamType;
        bool Show;
        bool Visible;
    };
    // The full table of both inputs. Show is a request and not a command: with S and true the
    // buttons appear, with O and true they stay hidden, and with false they are hidden for either
    // type.
    const TCase cases[] = {{"S", true, true}, {"O", true, false}, {"S", false, false}, {"O", false, false}};
    for (const TCase& c : cases) {
        entry.SetexamType(QLatin1String(c.ExamType));
        frame->DisplayExamEndButton(c.Show);
        // Uses isHidden() and not isVisible(), because the exam panel itself is not on show here.
        // isVisible() would be false for any button inside it, whatever DisplayExamEndButton did.
        for (const char* name : {"CornerButton_ExamEnd", "CornerButton_ExamNextPart", "CornerButton_ExamNextStep"})
            EXPECT_EQ(!Button(frame.get(), name)->isHidden(), c.Visible) << c.ExamType << " " << c.Show << " " << name;
    }
    // The part panels show them by the same rule; the welcome and listening pages never.
    entry.SetexamType(QStringLiteral("S"));
    // The rule is applied anew on each call: the same panel is set again further down after the
    // entry changed to O, and the buttons must then go.
    frame->SetExamingPanel(eipPart2);
    EXPECT_FALSE(Button(frame.get(), "CornerButton_ExamEnd")->isHidden());
    EXPECT_FALSE(Find(frame.get(), QStringLiteral("Rectangle_ExamPart2"))->isHidden());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Rectangle_ExamPart1"))->isHidden());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Rectangle_ExamWelcome"))->isHidden());
    entry.SetexamType(QStringLiteral("O"));
    frame->SetExamingPanel(eipPart2);
    EXPECT_TRUE(Button(frame.get(), "CornerButton_ExamEnd")->isHidden());
    entry.SetexamType(QStringLiteral("S"));
    frame->SetExamingPanel(eipListen);
    EXPECT_TRUE(Button(frame.get(), "CornerButton_ExamNextStep")->isHidden());
    EXPECT_FALSE(Find(frame.get(), QStringLiteral("Rectangle_ExamListen"))->isHidden());
    // entry is declared after the frame and is therefore destroyed first; without this the frame's
    // state would be left pointing at a dead object.
    frame->State().SelectedExamPaper = nullptr;

    // The countdown: shown, or hidden with the notice and itself emptied.
    auto* countdown = Find<QLabel>(frame.get(), QStringLiteral("Text_PartCountdown"));
    auto* notice = Find<QLabel>(frame.get(), QStringLiteral("Label_ExamNotice"));
    // Filled beforehand, so that the later check for an empty text proves that hiding clears it.
    countdown->setText(QStringLiteral("00:12"));
    frame->DisplayCountDown(true);
    EXPECT_FALSE(countdown->isHidden());
    frame->DisplayCountDown(false);
    EXPECT_TRUE(countdown->isHidden());
    EXPECT_TRUE(countdown->text().isEmpty());
    EXPECT_TRUE(notice->text().isEmpty());
}

// The buttons do not act on a running exam directly; they set flags in the state and silence the
// sound engine. The test clicks the real buttons and reads flags and sound calls, without any exam
// running.
TEST(ExamFrame, HallButtonsReachTheRunThroughItsFlags)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    TExamState& state = frame->State();

    // Hand-in: asked with 确定 / 取消; any answer but yes leaves everything as it was.
    kit.Msg->Answer = mrCancel;
    Button(frame.get(), "CornerButton_ExamEnd")->click();
    EXPECT_EQ(kit.Msg->Asked, QStringList{QStringLiteral("考试还未完成,是否确认提交?")});
    EXPECT_EQ(kit.Msg->Confirm, QStringLiteral("确定"));
    EXPECT_EQ(kit.Msg->Cancel, QStringLiteral("取消"));
    EXPECT_FALSE(state.bStop);
    EXPECT_FALSE(state.bFinishExam);
    EXPECT_FALSE(kit.Sound->Calls.contains(QStringLiteral("StopRecord")));
    kit.Msg->Answer = mrYes;
    // The second click is answered with yes. It sets both flags, bStop to end the run and
    // bFinishExam to mark it as handed in; Button_Return further down is checked for bStop.
    Button(frame.get(), "CornerButton_ExamEnd")->click();
    EXPECT_TRUE(state.bStop);
    EXPECT_TRUE(state.bFinishExam);
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("StopSound")));
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("StopRecord")));

    // The skip buttons also end the 10-second countdown before a listening part.
    for (const char* name : {"CornerButton_ExamNextPart", "CornerButton_ExamNextStep"}) {
        // Both flags are cleared in each round, since the click of the previous round left one of
        // them set.
        state.bNextPart = state.bNextStep = false;
        // The count runs upwards to 10. From 3, a click must take it straight to 10, the value at
        // which the countdown is over.
        state.ListenStartDownCount = 3;
        // Emptied so that the comparison below covers the complete list of calls and their order:
        // playback is stopped first, then recording.
        kit.Sound->Calls.clear();
        Button(frame.get(), name)->click();
        // The expected flag is taken from the button's name: CornerButton_ExamNextPart ends in
        // Part, so bNextPart must be true and bNextStep false, and the other way round for the
        // other button. One click must not set both.
        EXPECT_EQ(state.bNextPart, QByteArray(name).endsWith("Part")) << name;
        EXPECT_EQ(state.bNextStep, QByteArray(name).endsWith("Step")) << name;
        EXPECT_EQ(state.ListenStartDownCount, 10) << name;
        EXPECT_EQ(kit.Sound->Calls, (QStringList{QStringLiteral("StopSound"), QStringLiteral("StopRecord")})) << name;
    }

    // Other paper, listening result box, return: back home, box hidden, stopped.
    frame->SetExamPanel(epScore);
    Button(frame.get(), "CornerButton_Other")->click();
    EXPECT_EQ(frame->ExamPanel(), epHome);
    // Shown by hand, because no listening exam has run that could have opened the box.
    Find(frame.get(), QStringLiteral("Rectangle_ExamListenResultBackLevel1"))->show();
    Button(frame.get(), "CornerButton_ListenResultBackClose")->click();
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Rectangle_ExamListenResultBackLevel1"))->isHidden());
    state.bStop = false;
    Button(frame.get(), "Button_Return")->click();
    EXPECT_TRUE(state.bStop);
    EXPECT_EQ(frame->ExamPanel(), epHome);

    // The result page empties its totals and hides its buttons until the runner shows them.
    Find<QLabel>(frame.get(), QStringLiteral("Text_DisplayTotalScore"))->setText(QStringLiteral("88"));
    frame->SetExamPanel(epScore);
    EXPECT_TRUE(Find<QLabel>(frame.get(), QStringLiteral("Text_DisplayTotalScore"))->text().isEmpty());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Layout_Button"))->isHidden());
    EXPECT_FALSE(Find(frame.get(), QStringLiteral("Rectangle_DisplayScore"))->isHidden());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("Panel_Home"))->isHidden());
}

// Puts one label into each of the frame's page widget lists, then runs all clear operations twice.
// The second round works on empty lists and must change nothing.
TEST(ExamFrame, ClearOperationsFreeWhatAPaperLeftAndAreSafeTwice)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // A QPointer turns null when its object is deleted by whoever owns it, so the test can ask
    // afterwards which labels are gone without touching freed memory.
    std::vector<QPointer<QLabel>> made;
    for (int kind = 0; kind < TExamFrame::pwCount; ++kind) {
        auto* label = new QLabel(frame.get());
        made.push_back(label);
        frame->PageWidgets(static_cast<TExamFrame::TPageWidgets>(kind)).push_back(label);
    }
    // The frame's list still has an entry for this label. Clearing has to notice that the object
    // is gone, as a second delete would be undefined behaviour.
    delete made[0].data(); // a widget its owner freed first is passed over
    const std::vector<void (TExamFrame::*)()> clears = {
        &TExamFrame::ClearConnectionLineContent, &TExamFrame::ClearSortContent,
        &TExamFrame::ClearFillBlankContent,      &TExamFrame::ClearExamPart6,
        &TExamFrame::ClearReadUnderstand,        &TExamFrame::ClearPartDescriptionList,
        &TExamFrame::ClearStandardDisplayList,   &TExamFrame::ClearSyncTrainingTitles,
        &TExamFrame::ClearQuestionPreview,       &TExamFrame::ClearQuestionResult,
        &TExamFrame::ClearListenContent,
    };
    // The whole set runs once before any operation is repeated, so the second round also meets
    // lists that another operation has already emptied.
    for (int round = 0; round < 2; ++round)
        for (auto clear : clears)
            (frame.get()->*clear)();
    for (const QPointer<QLabel>& label : made)
        EXPECT_TRUE(label.isNull());
    // Goes over all kinds up to pwCount, so a new kind of page widget fails here until an
    // operation that empties it is added to the table above.
    for (int kind = 0; kind < TExamFrame::pwCount; ++kind)
        EXPECT_TRUE(frame->PageWidgets(static_cast<TExamFrame::TPageWidgets>(kind)).empty());

    auto* description = Find<QLabel>(frame.get(), QStringLiteral("Text_PartDescription"));
    description->setText(QStringLiteral("Listen and answer."));
    Find(frame.get(), QStringLiteral("VertScrollBox_PartPreView"))->show();
    frame->ClearPartType0Description();
    EXPECT_TRUE(description->text().isEmpty());
    EXPECT_TRUE(Find(frame.get(), QStringLiteral("VertScrollBox_PartPreView"))->isHidden());

    auto* question = Find<QLabel>(frame.get(), QStringLiteral("Text_Part2Question"));
    question->setText(QStringLiteral("Which is red?"));
    frame->ClearQuestion();
    EXPECT_TRUE(question->text().isEmpty());
    EXPECT_EQ(DesignRect(question).height(), 50);
    EXPECT_EQ(DesignRect(Find(frame.get(), QStringLiteral("Text_PartAnswer3"))).height(), 37);
}

// ---- the handshake and the busy mark -----------------------------------------------------------

TEST(ExamFrame, AnswersTheHostAtIdleAndRefusesDuringAnOfficialExam)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    auto* timer = frame->findChild<QTimer*>(QStringLiteral("Timer_Close"));

    // Idle: the switch is answered at the next tick (the timer's 100 ms), recording and
    // playback stopped first.
    frame->GetMsg(QStringLiteral("{\"apiCode\":10005}"));
    EXPECT_TRUE(frame->State().bStop);
    EXPECT_EQ(frame->State().ExitMode, QStringLiteral("change"));
    // Takes only the last two calls, because building the frame has already recorded others, such
    // as the one that sets the stop callback to none.
    EXPECT_EQ(kit.Sound->Calls.mid(kit.Sound->Calls.size() - 2),
              (QStringList{QStringLiteral("StopRecord"), QStringLiteral("StopSound")}));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10006) == 1; }));
    EXPECT_FALSE(timer->isActive());

    // Busy: no answer until the frame is idle again.
    frame->State().WorkState = wsBusy;
    frame->GetMsg(QStringLiteral("{\"apiCode\":10003}"));
    // Spans several ticks of the 100 ms timer. The timer must still be running afterwards: it
    // keeps looking until the frame is idle and stops when it has answered.
    Pump(350);
    EXPECT_EQ(kit.Jobs->Count(10004), 0);
    EXPECT_TRUE(timer->isActive());
    frame->State().WorkState = wsIdle;
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10004) == 1; }));

    // An official exam of every kind refuses and answers nothing; a mock exam does not.
    for (const TExamType type : {etOListen, etOSpoken, etOSpokenListen, etOSyncTraining, etSSpoken}) {
        // Each pass starts from a clean record, and bStop is set back by hand because a request
        // that was accepted in the pass before left it true.
        kit.Jobs->Clear();
        kit.Msg->Shown.clear();
        frame->State().isInTheExam = true;
        frame->State().SelectedExamType = type;
        frame->State().bStop = false;
        frame->GetMsg(QStringLiteral("{\"apiCode\":10005}"));
        const bool official = IsOfficialType(type);
        if (official) {
            EXPECT_EQ(kit.Msg->Shown, QStringList{QStringLiteral("正式考试，不允许离开，请先完成考试")}) << type;
            EXPECT_FALSE(timer->isActive()) << type;
            EXPECT_FALSE(frame->State().bStop) << type;
            // Long enough for two ticks of Timer_Close, so an answer that was merely late would be
            // caught too.
            Pump(250);
            EXPECT_EQ(kit.Jobs->Count(10006), 0) << type;
        } else {
            EXPECT_TRUE(kit.Msg->Shown.isEmpty());
            ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10006) == 1; }));
        }
        // Once the session has ended, nothing can be handed in: even an official exam goes.
        kit.Jobs->Clear();
        kit.Msg->Shown.clear();
        frame->State().bStop = false;
        frame->GetMsg(QStringLiteral("{\"apiCode\":10005,\"sessionEnded\":true}"));
        EXPECT_TRUE(kit.Msg->Shown.isEmpty()) << type;
        EXPECT_TRUE(frame->State().bStop) << type;
        ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10006) == 1; })) << type;
    }
}

TEST(ExamFrame, TheBusyMarkIsGivenBackWhenAHandlerThrows)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // The assignment jump's chain: its next list request fails on the way out.
    frame->GetMsg(QStringLiteral(R"({"apiCode":10000,"content":"{\"assignmentId\":7002,\"examType\":\"O\"}"})"));
    // The content field is itself JSON inside a JSON string, hence the escaped quotes. This check
    // makes sure it was read, since otherwise the list reply below would not lead to another list
    // request.
    ASSERT_TRUE(frame->State().isAssignmentSkip);
    frame->QuerySpokenExam(1, kit.Uid, 0);
    // Runs whenever the frame sends a text. It throws only for request 1185, so the exception
    // starts deep inside the frame's own handling of the reply.
    kit.Sent->OnText = [](const QString& Text) {
        if (Text.contains(QStringLiteral("\"apiCode\":1185")))
            throw std::runtime_error("the host channel failed");
    };
    // The test does not catch anything itself, so an exception that left GetMsg would fail it
    // here. The frame must log the error and drop its busy mark.
    frame->GetMsg(SpokenLists());
    kit.Sent->OnText = nullptr;
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    EXPECT_TRUE(kit.Log().contains(QStringLiteral("error:Exam.GetMsg:the host channel failed"))) << kit.Log().toStdString();
    // Shows why the mark matters: a host request is answered only when the frame is idle, so a
    // mark left behind would keep the student from ever leaving.
    frame->GetMsg(QStringLiteral("{\"apiCode\":10005}"));
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10006) == 1; }));

    // Nested marks: the inner one gives back the outer busy mark, the outer one idle.
    {
        TExamBusy outer(frame->State());
        {
            TExamBusy inner(frame->State());
            EXPECT_EQ(frame->State().WorkState, wsBusy);
        }
        EXPECT_EQ(frame->State().WorkState, wsBusy);
    }
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    // A mark gives back busy only if it found the frame busy. From wsPlaying it ends in wsIdle,
    // not in the state that was there before.
    frame->State().WorkState = wsPlaying;
    {
        TExamBusy mark(frame->State());
    }
    EXPECT_EQ(frame->State().WorkState, wsIdle);
}

// ---- the welcome page's paper wait ------------------------------------------------------------

TEST(ExamFrame, ThePaperWaitShowsTheWelcomePageOrGivesUpAfterTenSeconds)
{
    // The paper comes: the welcome page stays, with the start button; idle again.
    {
        // Each scenario has its own block with a new kit, so the clock, the messages and the
        // selected exam start afresh.
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        QWidget* tile = ShowSpokenTile(kit, *frame, 7001);
        ASSERT_NE(tile, nullptr);
        // The reply is scheduled before the click, because ExamTileMouseUp does not return until
        // the wait is over; a reply given after that call would be too late.
        kit.Clock->After(300, [&] { frame->GetMsg(SpokenPaperReply({QStringLiteral("一、朗读")}, QString(), QString())); });
        frame->ExamTileMouseUp(false, ecSpoken, tile);
        EXPECT_EQ(kit.Sent->Count(2079), 1);
        EXPECT_EQ(kit.Sent->Json(2079).first().value("examPaperId").toInt(), 900);
        EXPECT_EQ(frame->ExamPanel(), epExam);
        EXPECT_EQ(frame->ExamingPanel(), eipWelcome);
        EXPECT_FALSE(Button(frame.get(), "CornerButton_ExamStart")->isHidden());
        // Well under the full wait of 10000, so the wait ended because the paper came and not
        // because it ran out.
        EXPECT_LT(kit.Clock->Elapsed(), 1000);
        EXPECT_EQ(frame->State().WorkState, wsIdle);
        EXPECT_TRUE(kit.Msg->Shown.isEmpty());
    }
    // No paper: home after 100 looks 100 ms apart, with the message.
    {
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        QWidget* tile = ShowSpokenTile(kit, *frame, 7001);
        frame->ExamTileMouseUp(false, ecSpoken, tile);
        // 100 looks of 100 ms give exactly 10000 on the kit's clock, so one look more or less
        // would fail.
        EXPECT_EQ(kit.Clock->Elapsed(), 10000);
        EXPECT_EQ(kit.Msg->Shown, QStringList{PaperFail});
        EXPECT_EQ(frame->ExamPanel(), epHome);
        EXPECT_EQ(frame->State().WorkState, wsIdle);
    }
    // A paper of the old format leaves the start button hidden: the same message.
    {
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        QWidget* tile = ShowSpokenTile(kit, *frame, 7001);
        kit.Clock->After(200, [&] {
            frame->GetMsg(QStringLiteral(R"({"apiCode":2080,"errorCode":0,"items":[{"part1Text":"old","part2Text":"x"}]})"));
        });
        frame->ExamTileMouseUp(false, ecSpoken, tile);
        // The reply does arrive, but its item holds part1Text and part2Text directly. The frame
        // marks it as an old paper, and what counts for the outcome is the hidden start button,
        // not that a reply came.
        EXPECT_TRUE(frame->State().isOldExamPaper);
        EXPECT_EQ(kit.Msg->Shown, QStringList{PaperFail});
    }
    // A close during the wait ends it without the message, and is answered once idle.
    {
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        QWidget* tile = ShowSpokenTile(kit, *frame, 7001);
        // The request lands in the middle of the wait, at 3000. The wait has to end there, after
        // 30 looks instead of 100, and return, because Timer_Close answers only once the frame is
        // idle.
        kit.Clock->After(3000, [&] { frame->GetMsg(QStringLiteral("{\"apiCode\":10003}")); });
        frame->ExamTileMouseUp(false, ecSpoken, tile);
        EXPECT_EQ(kit.Clock->Elapsed(), 3000);
        EXPECT_TRUE(kit.Msg->Shown.isEmpty());
        EXPECT_EQ(frame->State().WorkState, wsIdle);
        ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10004) == 1; }));
    }
}

// ---- the start of an exam ----------------------------------------------------------------------

// A frame on the welcome page of the mock spoken exam with a paper of one item.
struct TWelcome
{
    // Plays the whole way to the welcome page, so a test can begin with the start click. PaperFile
    // and Md5 go into the paper reply as the package's name and digest; with an empty PaperFile
    // the start needs no download. The kit must outlive this object.
    explicit TWelcome(TExamFrameKit& Kit, const QString& PaperFile = QStringLiteral("examPaper/2001/p1.7z"),
                      const QString& Md5 = QStringLiteral("0CC175B9C0F1B6A831C399E269772661"))
        : Frame(Kit.MakeFrame(false))
    {
        QWidget* tile = ShowSpokenTile(Kit, *Frame, 7001);
        // Capturing this is sound because the callback runs during ExamTileMouseUp below, while
        // the constructor is still active and Frame, the only member, is already built.
        Kit.Clock->After(100, [&Kit, this, PaperFile, Md5] {
            Frame->GetMsg(SpokenPaperReply({QStringLiteral("一、朗读")}, PaperFile, Md5));
        });
        Frame->ExamTileMouseUp(false, ecSpoken, tile);
        // Removes the request for the paper, so that tests see only what the start click sends.
        Kit.Sent->Clear();
    }
    QPushButton* Start() const { return Button(Frame.get(), "CornerButton_ExamStart"); }
    std::unique_ptr<TExamFrame> Frame;
};

// A refused start must leave everything but the button alone. The old recording serves as
// evidence: an accepted start deletes it, as the next test shows, so its survival proves that the
// click ended before the clean-up.
TEST(ExamFrame, StartClickRefusesWithoutAReadyEngine)
{
    TExamFrameKit kit;
    TWelcome welcome(kit);
    WriteFile(kit.Path(QStringLiteral("tmp/exam/old.mp3")), "old answer");
    // Switched off only after the welcome page is up, so the refusal comes from the start click
    // and not from opening the exam.
    kit.Grade->Ready = false;
    welcome.Start()->click();
    EXPECT_EQ(kit.Msg->Shown, QStringList{EngineNotReady});
    EXPECT_TRUE(welcome.Start()->isHidden()) << "the student returns and opens the exam again";
    EXPECT_TRUE(kit.Sent->Texts.isEmpty());
    EXPECT_TRUE(QFile::exists(kit.Path(QStringLiteral("tmp/exam/old.mp3")))) << "nothing else changes";
    EXPECT_FALSE(welcome.Frame->findChild<QTimer*>(QStringLiteral("TimerStartSpokenExam"))->isActive());
}

// A start click has two ways on. If the paper names a package that is not there, request 13 goes
// out and the run waits for the download; if the package is cached or none is named,
// TimerStartSpokenExam starts at once. The cases check that exactly one of the two happens.
TEST(ExamFrame, StartClickOfASpokenPaperFetchesOrUsesItsPackage)
{
    const QByteArray package = Package();
    const QString md5 = Md5Of(package);
    struct TCase
    {
        const char* Name;
        QString PaperFile;
        bool Cached;
        bool Asks; // request 13 for the package
    };
    const TCase cases[] = {
        {"missing package", QStringLiteral("examPaper/2001/p1.7z"), false, true},
        {"cached package", QStringLiteral("examPaper/2001/p1.7z"), true, false},
        {"no package named", QString(), false, false},
    };
    for (const TCase& c : cases) {
        TExamFrameKit kit;
        TWelcome welcome(kit, c.PaperFile, md5);
        // Stands for recordings of an earlier exam, which must be gone before new ones are written
        // to the same folder.
        WriteFile(kit.Path(QStringLiteral("tmp/exam/old.mp3")), "left from an earlier run");
        // The cache uses the last part of the paper's file name: examPaper/2001/p1.7z is looked
        // for as tmp/ExamPaper/p1.7z. Its bytes match the digest in the paper, so no request is
        // needed.
        if (c.Cached)
            WriteFile(kit.Path(QStringLiteral("tmp/ExamPaper/p1.7z")), package);
        bool startedBy = false;
        // Replaces the run itself, so the test ends where the exam would begin and needs no
        // recording or grading.
        welcome.Frame->SetSpokenRunner([&startedBy] { startedBy = true; });
        kit.Sound->Calls.clear();
        welcome.Start()->click();
        EXPECT_TRUE(welcome.Start()->isHidden()) << c.Name;
        EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("SetisSelectCancelButton 0"))) << c.Name;
        EXPECT_TRUE(kit.Msg->Title.isEmpty()) << c.Name;
        EXPECT_FALSE(QFile::exists(kit.Path(QStringLiteral("tmp/exam/old.mp3")))) << c.Name;
        EXPECT_TRUE(QFileInfo(kit.Path(QStringLiteral("tmp/ExamPaper"))).isDir()) << c.Name;
        auto* timer = welcome.Frame->findChild<QTimer*>(QStringLiteral("TimerStartSpokenExam"));
        EXPECT_EQ(kit.Sent->Count(13), c.Asks ? 1 : 0) << c.Name;
        EXPECT_EQ(timer->isActive(), !c.Asks) << c.Name;
        if (c.Asks) {
            EXPECT_EQ(kit.Sent->Json(13).first().value("key").toString(), c.PaperFile) << c.Name;
            EXPECT_EQ(welcome.Frame->Dispatch().DownLoadType(), DTNewSpoken);
            // The address comes: the download, its check, then the run; idle throughout after.
            kit.Transfers->Served.insert(QStringLiteral("http://127.0.0.1/p1.7z"), package);
            // The transfer takes place inside this call, so the served bytes have to be in place
            // before it, and the file, the idle state and the timer can be checked right after it.
            welcome.Frame->GetMsg(
                QStringLiteral(R"({"apiCode":14,"errorCode":0,"url":"http://127.0.0.1/p1.7z"})"));
            EXPECT_EQ(welcome.Frame->State().WorkState, wsIdle);
            EXPECT_TRUE(QFile::exists(kit.Path(QStringLiteral("tmp/ExamPaper/p1.7z"))));
            EXPECT_TRUE(timer->isActive());
        }
        // The run begins from the timer and not from the click or the reply, so the event loop has
        // to turn first.
        ASSERT_TRUE(WaitUntil([&startedBy] { return startedBy; })) << c.Name;
        EXPECT_FALSE(timer->isActive()) << "it runs once";
    }
}

TEST(ExamFrame, StartClickRunsThePaperToTheResultPage)
{
    TExamFrameKit kit;
    // No package is named, so the start goes straight to the timer, and this time the real runner
    // is used.
    TWelcome welcome(kit, QString());
    // The server takes the result at once.
    kit.Sent->OnText = [&welcome](const QString& Text) {
        // The answer 86 arrives while the frame is still inside its own send of 85, so the frame
        // must cope with being called back from there.
        if (Text.contains(QStringLiteral("\"apiCode\":85")))
            welcome.Frame->GetMsg(QStringLiteral(R"({"apiCode":86,"errorCode":0})"));
    };
    welcome.Start()->click();
    auto* timer = welcome.Frame->findChild<QTimer*>(QStringLiteral("TimerStartSpokenExam"));
    ASSERT_TRUE(WaitUntil([&] { return !timer->isActive() && welcome.Frame->ExamPanel() == epScore; }));
    EXPECT_EQ(welcome.Frame->State().WorkState, wsIdle);
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("StartRecord ") + kit.Path(QStringLiteral("tmp/exam/part-1.wav"))));
    // The paper has one item, hence one score view and one result sent.
    EXPECT_EQ(welcome.Frame->ScoreViews().size(), 1u);
    EXPECT_EQ(kit.Sent->Count(85), 1);
    // isVisible() asks more than isHidden() does elsewhere: every parent up to the window has to
    // be on show as well.
    EXPECT_TRUE(Find(welcome.Frame.get(), QStringLiteral("Layout_Button"))->isVisible());
}

// A switch request arrives in the middle of the download. The package is still fetched and checked
// without an error message, but the stop it set has to outlast the transfer and keep the exam from
// starting.
TEST(ExamFrame, APackageThatArrivesWhileLeavingStartsNoRun)
{
    TExamFrameKit kit;
    const QByteArray package = Package();
    TWelcome welcome(kit, QStringLiteral("examPaper/2001/p1.7z"), Md5Of(package));
    bool started = false;
    welcome.Frame->SetSpokenRunner([&started] { started = true; });
    welcome.Start()->click();
    ASSERT_EQ(kit.Sent->Count(13), 1);
    // The host asks to switch while the download runs; the run must not begin after it.
    kit.Transfers->During = [&welcome] { welcome.Frame->GetMsg(QStringLiteral("{\"apiCode\":10005}")); };
    kit.Transfers->Served.insert(QStringLiteral("http://127.0.0.1/p1.7z"), package);
    // One call covers the download with the nested request 10005 in it. The frame is busy until
    // the call returns, so 10006 can follow only from a later tick of Timer_Close.
    welcome.Frame->GetMsg(QStringLiteral(R"({"apiCode":14,"errorCode":0,"url":"http://127.0.0.1/p1.7z"})"));
    EXPECT_TRUE(kit.Msg->Shown.isEmpty()) << "the package came and passed its check";
    EXPECT_EQ(kit.Jobs->Count(10006), 0) << "not while the download runs";
    ASSERT_TRUE(WaitUntil([&kit] { return kit.Jobs->Count(10006) == 1; }));
    // Longer than the 200 ms of TimerStartSpokenExam, so the run has had its chance to begin
    // before the test claims that it did not.
    Pump(300);
    EXPECT_FALSE(started);
    EXPECT_TRUE(kit.Log().contains(QStringLiteral("TimerStartSpokenExam: stopped before the run began")));
}

TEST(ExamFrame, StartClickWithoutPaperItemsGoesHome)
{
    TExamFrameKit kit;
    TWelcome welcome(kit);
    // Swapped for an empty paper after the welcome page came up, because with such a paper from
    // the start there would be no start button to click.
    welcome.Frame->State().ExamPaper = std::make_unique<TeduExamPaper>();
    welcome.Start()->click();
    EXPECT_EQ(kit.Msg->Shown, QStringList{PaperFail});
    EXPECT_EQ(welcome.Frame->ExamPanel(), epHome);
    EXPECT_TRUE(kit.Sent->Texts.isEmpty());
}

// A listening exam follows its own path: request 2147 by hearPaperId in place of 2079, parts kept
// in ListenParts, and one audio file for each part in place of a package.
TEST(ExamFrame, StartClickOfAListeningExamFetchesItsPartsAudioNeverThePaper)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    frame->QuerySpokenExam(1, 0, 2);
    TListEntry listening{7005, QStringLiteral("听力专项考试"), QStringLiteral("S"), -1};
    // The entry has a listening paper id and no spoken papers, so the frame has nothing but 9007
    // to ask for.
    listening.HearPaperId = 9007;
    listening.Papers.clear();
    frame->GetMsg(ExamListReply({listening}, {}));
    QWidget* tile = Find(frame.get(), QStringLiteral("ExamTile_7005"));
    ASSERT_NE(tile, nullptr);
    kit.Sent->Clear();
    kit.Clock->After(100, [&] {
        frame->GetMsg(ListenPaperReply({{QStringLiteral("1."), QStringLiteral("听对话")},
                                        {QStringLiteral("2."), QStringLiteral("听短文")}},
                                       {QStringLiteral("listen/a1.mp3"), QStringLiteral("listen/a2.mp3")}));
    });
    frame->ExamTileMouseUp(false, ecListen, tile);
    ASSERT_EQ(kit.Sent->Count(2147), 1);
    const QJsonObject ask = kit.Sent->Json(2147).first();
    EXPECT_EQ(ask.value("hearPaperId").toInt(), 9007);
    EXPECT_EQ(ask.value("examId").toInt(), 7005);
    EXPECT_EQ(ask.value("examType").toString(), QStringLiteral("S"));
    EXPECT_EQ(ask.value("queryType").toString(), QStringLiteral("single"));
    ASSERT_EQ(frame->State().ListenParts.Count(), 2);
    // The mock listening paper's outline: each part's number and content.
    QList<QLabel*> outline = Find(frame.get(), QStringLiteral("VertScrollBox_Title"))->findChildren<QLabel*>();
    // findChildren returns the labels in the order of the object tree, which need not be their
    // order on the page, so they are sorted by their vertical position before the texts are
    // compared.
    std::sort(outline.begin(), outline.end(), [](QLabel* A, QLabel* B) { return A->y() < B->y(); });
    QStringList shown;
    for (QLabel* label : outline)
        shown << label->text();
    // Number and content are joined without a space: "1." and "听对话" give "1.听对话". A last, empty
    // label follows the two parts.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1.听对话"), QStringLiteral("2.听短文"), QString()}));

    // The first part's audio is cached: the second one's address is asked for; the decoded
    // spoken paper (empty) is never looked at.
    WriteFile(kit.Path(QStringLiteral("tmp/a1.mp3")), "ID3 one");
    bool listeningStarted = false;
    frame->SetListenRunner([&listeningStarted] { listeningStarted = true; });
    kit.Sent->Clear();
    Button(frame.get(), "CornerButton_ExamStart")->click();
    EXPECT_TRUE(kit.Msg->Shown.isEmpty());
    ASSERT_EQ(kit.Sent->Count(13), 1);
    // Audio is cached under the last part of its key, so listen/a1.mp3 is found as tmp/a1.mp3 and
    // passed over, and the one request made is for the second part.
    EXPECT_EQ(kit.Sent->Json(13).first().value("key").toString(), QStringLiteral("listen/a2.mp3"));
    EXPECT_EQ(frame->Dispatch().DownLoadType(), DTListen);
    kit.Transfers->Served.insert(QStringLiteral("http://127.0.0.1/a2.mp3"), "ID3 two");
    frame->GetMsg(QStringLiteral(R"({"apiCode":14,"errorCode":0,"url":"http://127.0.0.1/a2.mp3"})"));
    // Checked without waiting: the listening run starts within the handling of reply 14 once no
    // part lacks its audio, unlike the spoken run, which goes through a timer.
    EXPECT_TRUE(listeningStarted) << "every part's audio is there";
    EXPECT_EQ(frame->State().WorkState, wsIdle);
}
