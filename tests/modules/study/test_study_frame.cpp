// The study frame offscreen, on the study kit: its four pages and their named controls,
// its timers, its skin pictures, the font sizes of the plain renderer, the start-up, and
// the handshakes as the frame carries them out. Its pages are rendered to
// build/artefacts/screens to be looked at.

#include "StudyKit.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "StudyProtocol.h"
#include "StudyUnit.h"
#include "TestWait.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Searches the whole tree under Frame by object name and gives null when nothing has it. Several
// tests use the result unchecked, so renaming a control can crash them and not just fail them.
QWidget* Find(QWidget* Frame, const char* Name)
{
    return Frame->findChild<QWidget*>(QLatin1String(Name));
}

} // namespace

TEST(StudyFrame, HasItsFourPagesWithTheirNamedControls)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    auto* tabs = frame->findChild<QStackedWidget*>(QStringLiteral("TabControl_Home"));
    ASSERT_NE(tabs, nullptr);
    // Asserted, as the loop below asks for pages 0 to 3.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(frame->PageIndex(), TStudyFrame::PageHome);
    // Listed in page order. The frame is told which page to show by its index, so a page inserted
    // between these would shift the ones after it.
    const char* const pages[] = {"TabItem_Home", "TabItem_Book", "TabItem_Study", "TabItem_DisplayScore"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(pages[i]));

    // The controls the other areas and their tests know by name, page by page.
    const QList<QPair<const char*, QStringList>> controls = {
        {"TabItem_Home",
         {"Rectangle_TabMyCourse", "Rectangle_TabMaterials", "Rectangle_TabRecommand", "Button_UsuallyBook",
          "Button_MyBook", "Button_MaterialsBook", "Button_ReccommandBook", "Text_MyBookText", "Text_MyBookWord",
          "Text_MyBookExtracurricular", "Text_MaterialsVocendo", "Text_MaterialsTeacher", "Rectangle_MyBookFiveStar",
          "Rectangle_MaterialsFiveStar", "VertScrollBox_MyBookText", "VertScrollBox_MyBookWord",
          "VertScrollBox_MyBookExtracurricular", "VertScrollBox_Usually", "Rectangle_NotingUsuallyBook",
          "VertScrollBox_MaterialsVocendo", "VertScrollBox_MaterialsTeacher", "VertScrollBox_Recommand",
          "Label_StudyHomeQueryScore", "Rectangle_QueryIcon", "Rectangle_RecommandRootBackGground",
          "Rectangle_RecommandContentBackGground", "VertScrollBox_RecommandMessage", "Label_RecommandMessageContent",
          "CornerButton_MessageClose"}},
        {"TabItem_Book",
         {"Rectangle_BookPicture", "Text_Description", "Label_FullBookFinishRate", "Label_FullBookAverageScore",
          "ProgressBar_FullBookFinishRate", "Rectangle_Remind", "Label_Remind", "Button_Return", "VertScrollBox_Unit",
          "Rectangle_UnitPageControl", "Button_UnitPreviousPage", "Button_UnitNexPage", "Label_CurrentUnitPage",
          "Label_TotalUnitPage", "Rectangle_WelcomeAniBackground"}},
        {"TabItem_Study",
         {"Edit_setFocus", "Label_Title", "Text_SelectSentenceIndex", "Text_SentenceTotalCount", "Text1", "Text3",
          "Rectangle_Sentence", "Rectangle_Part", "Rectangle_Repeat", "Rectangle_Role", "Rectangle_Word",
          "Text_TabSentence", "Text_TabPart", "Text_TabRepeat", "Text_TabRole", "Text_TabWord", "Text_WordContinueTitle",
          "Button_Study_LearningReturn", "Rectangle_RecordImage", "Rectangle_StudyCenterBackground",
          "Rectangle_AnimationBackground_Study"}},
        {"TabItem_DisplayScore",
         {"Text_DisplayTotalScore", "Label2", "Rectangle_Exp", "Text_Exp", "Rectangle_VocendoCoin", "Text_VocendoCoin",
          "Rectangle_Medal", "Text_MedalCount", "Button_DisplayReturn", "Rectangle_JudgeAnimationBackground",
          "CornerButton_SharedAudio", "Rectangle_StudyDisplayScoreBackground"}},
    };
    // A name is sought under its page and not in the whole frame, so a control moved to another
    // page is reported even though its name still exists. The page itself is asserted, because it
    // is used for the search.
    for (const auto& [page, names] : controls) {
        QWidget* p = Find(frame.get(), page);
        ASSERT_NE(p, nullptr) << page;
        for (const QString& name : names)
            EXPECT_NE(p->findChild<QWidget*>(name), nullptr) << page << ": " << name.toStdString();
    }
    // Sought from the frame, so the test does not tie this control to one page.
    EXPECT_NE(Find(frame.get(), "Rectangle_RecordAnimation"), nullptr);
    EXPECT_LE(Find(frame.get(), "Edit_setFocus")->width(), 1) << "takes the focus, never seen";
    EXPECT_EQ(qobject_cast<QLabel*>(Find(frame.get(), "Label_Remind"))->text(),
              QStringLiteral("您有作业未完成 , 请尽快完成哦"));
    EXPECT_EQ(qobject_cast<QPushButton*>(Find(frame.get(), "CornerButton_SharedAudio"))->text(), QStringLiteral("上传好声音"));
    // The frame does not report itself ready to close after starting. The close has to be asked
    // for first, as AnswersTheHostsCloseOnceIdle does.
    EXPECT_FALSE(frame->GetCanClose());
}

TEST(StudyFrame, HasItsTwentyTimersAllOffUntilStarted)
{
    TStudyKit kit;
    // False leaves the user out, and without the user the frame does not start. Once started it
    // runs Timer_QueryAllBook, and the check that the timers are off would fail.
    auto frame = kit.MakeFrame(false);
    // Names with their intervals in milliseconds. Waits in other tests lean on these: the 450 ms
    // spent on a refused close covers two periods of the 200 ms Timer_Close.
    const QList<QPair<const char*, int>> timers = {
        {"Timer_MyCourse", 50},        {"Timer_Assignment", 50},       {"Timer_Close", 200},
        {"Timer_Return", 200},         {"Timer_ChangeMode", 200},      {"Timer_QueryAllBook", 400},
        {"Timer_PartContinue", 500},   {"Timer_Remind", 500},          {"Timer_PartRecord", 10},
        {"Timer_PartPlay", 10},        {"Timer_PartReplay", 10},       {"Timer_RepeatRecord", 10},
        {"Timer_RepeatPlay", 10},      {"Timer_RepeatReplay", 10},     {"Timer_SentencePlay", 10},
        {"Timer_SentenceRecord", 10},  {"Timer_SentenceReplay", 10},   {"Timer_RolePlay", 10},
        {"Timer_RolePlayContinue", 10}, {"Timer_PlayRecord", 10},
    };
    // A lower bound and not an exact count, as the search also finds timers that belong to the
    // frame's child widgets.
    EXPECT_EQ(frame->findChildren<QTimer*>(QString(), Qt::FindChildrenRecursively).size() >= timers.size(), true);
    for (const auto& [name, ms] : timers) {
        auto* timer = frame->findChild<QTimer*>(QLatin1String(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), ms) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
}

TEST(StudyFrame, StartsWhenTheHostGivesTheUser)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame(false);
    // The state before the user is known: idle, operation allowed, no module chosen, and no
    // repaint asked of the host.
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    EXPECT_TRUE(frame->State().bFllowDownload);
    EXPECT_TRUE(frame->State().isAllowOperate);
    EXPECT_EQ(frame->State().StudyModule, smNone);
    EXPECT_EQ(kit.Jobs->Count(StudyCode::RepaintMain), 0);

    // Handing over the services marked with UserInfos is what starts the frame. It sends the host
    // one message and starts Timer_QueryAllBook.
    frame->SetServices(kit.Services(), TFrameService::UserInfos);
    EXPECT_EQ(kit.Jobs->Texts, QStringList{QStringLiteral("{\"apiCode\":10007}")}) << "the host repaints";
    auto* queryAllBook = frame->findChild<QTimer*>(QStringLiteral("Timer_QueryAllBook"));
    EXPECT_TRUE(queryAllBook->isActive());
    // The timer has an interval of 400 ms, so events must run until it has fired and stopped
    // itself. It has to leave the frame idle, since a busy frame holds back its answer to a close.
    ASSERT_TRUE(WaitUntil([&] { return !queryAllBook->isActive(); })) << "it runs once";
    EXPECT_EQ(frame->State().WorkState, wsIdle);
}

TEST(StudyFrame, LoadsItsSkinPicturesFromTheArchive)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    // Checks the outcome, a picture set on each rectangle; the requests checked further down show
    // which entries they came from. Nine rectangles need eight pictures, as the two star
    // rectangles share fiveStar.png.
    for (const char* name : {"Rectangle_TabMyCourse", "Rectangle_QueryIcon", "Rectangle_NotingUsuallyBook",
                             "Rectangle_TabMaterials", "Rectangle_TabRecommand", "Rectangle_Exp", "Rectangle_VocendoCoin",
                             "Rectangle_MyBookFiveStar", "Rectangle_MaterialsFiveStar"})
        EXPECT_FALSE(GetFillBitmap(Find(frame.get(), name)).isNull()) << name;
    // The tag tells the chosen tab. The course tab starts chosen, with 1 and its Down picture, and
    // the materials tab has 0 and its Up picture.
    EXPECT_EQ(Find(frame.get(), "Rectangle_TabMyCourse")->property("tag").toInt(), 1);
    EXPECT_EQ(Find(frame.get(), "Rectangle_TabMaterials")->property("tag").toInt(), 0);
    // The kit's archive notes the names it is asked for. They are compared as text, so the folder
    // separators and letter case have to match exactly.
    for (const char* entry : {"png\\study\\home\\MyCourseDown.png", "png\\QueryIcon.png",
                              "png\\study\\home\\NotingUsuallyBook.png", "png\\study\\home\\MaterialsUp.png",
                              "png\\study\\home\\RecommendUp.png", "png\\Exp.png", "png\\VocendoCoin.png", "png\\fiveStar.png"})
        EXPECT_TRUE(kit.Skin->Requests.contains(QLatin1String(entry))) << entry;
    EXPECT_EQ(frame->State().FMainPath, TAppPath::ProgramFolder());
}

TEST(StudyFrame, ThePlainRendererGetsSmallerSizesOnItsListedTexts)
{
    // Gdi is the font's pixel size expected on the named control when Direct2D is off.
    struct TCase
    {
        const char* Name;
        int Gdi;
    };
    const QList<TCase> cases = {
        {"Button_ReccommandBook", 10},   {"Label_Title", 12}, {"Text1", 12}, {"Text_WordContinueTitle", 12},
        {"Label_FullBookFinishRate", 12}, {"Label_FullBookAverageScore", 12}, {"Label2", 12}, {"Label_Remind", 12},
        {"Text_Description", 13},       {"Text_MedalCount", 15}, {"Text_Exp", 15}, {"Text_VocendoCoin", 15},
        {"Text_DisplayTotalScore", 23},
    };
    TStudyKit kit;
    // The flag is global, so its value is kept and put back once both frames exist. Otherwise
    // later tests in the same run would build their frames with the setting left here.
    const bool saved = GlobalUseDirect2D;
    // The flag has to be set before MakeFrame, because the sizes are settled while the frame is
    // built. The fonts are read further down, after the flag has been restored, and still differ.
    GlobalUseDirect2D = true;
    auto direct = kit.MakeFrame(false);
    GlobalUseDirect2D = false;
    auto gdi = kit.MakeFrame(false);
    GlobalUseDirect2D = saved;
    for (const TCase& c : cases) {
        EXPECT_EQ(Find(gdi.get(), c.Name)->font().pixelSize(), c.Gdi) << c.Name;
        // Makes sure the table says something: if the size under Direct2D were the same, the check
        // above would pass without any adjustment.
        EXPECT_NE(Find(direct.get(), c.Name)->font().pixelSize(), c.Gdi) << c.Name << ": the stored size stays";
    }
}

TEST(StudyFrame, AnswersTheHostsCloseOnceIdle)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    // Drops what was sent during start-up, so the counts below belong to the close alone.
    kit.Jobs->Clear();
    frame->State().WorkState = wsBusy;
    frame->GetMsg(QStringLiteral("{\"apiCode\":10003}"));
    // Long enough for two periods of the 200 ms Timer_Close. The frame is busy the whole time, so
    // it must not tell the host that it may exit.
    Pump(450);
    EXPECT_EQ(kit.Jobs->Count(StudyCode::ExitReady), 0);
    // The request is remembered while the frame is busy: turning idle is enough to bring the
    // answer, with no second message from the host.
    frame->State().WorkState = wsIdle;
    ASSERT_TRUE(WaitUntil([&] { return kit.Jobs->Count(StudyCode::ExitReady) == 1; }));
}

TEST(StudyFrame, TheReturnShowsTheHomeOrTheBookPage)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    frame->SetPageIndex(TStudyFrame::PageStudy);
    // The type of the selected book decides where the return leads: mycourse goes to the book page
    // and smBookUnit, materials to the home page and smHome. Page and module have to change
    // together.
    frame->State().curSelectBookType = QStringLiteral("mycourse");
    frame->Core().Handshake().StartReturn();
    // Timer_Return has an interval of 200 ms, so the page is waited for and not read straight
    // after the call.
    ASSERT_TRUE(WaitUntil([&] { return frame->PageIndex() == TStudyFrame::PageBook; }));
    EXPECT_EQ(frame->State().StudyModule, smBookUnit);

    // Back to the study page, so that the second return starts from the same place as the first.
    frame->SetPageIndex(TStudyFrame::PageStudy);
    frame->State().curSelectBookType = QStringLiteral("materials");
    frame->Core().Handshake().StartReturn();
    ASSERT_TRUE(WaitUntil([&] { return frame->PageIndex() == TStudyFrame::PageHome; }));
    EXPECT_EQ(frame->State().StudyModule, smHome);
}

TEST(StudyFrame, EngineJudgeStartIsHarmlessWithoutARecordingAnimation)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    // Sent while no recording animation has been set up. The message code kept in the state shows
    // that the frame took the message in, so a log without errors is not due to its being dropped.
    frame->GetMsg(QStringLiteral("{\"apiCode\":10010}"));
    EXPECT_EQ(frame->State().curMsgCode, 10010);
    // Errors are looked for in the kit's log, as the call itself returns nothing the test could
    // check.
    bool failed = false;
    for (const QString& line : kit.LogLines())
        failed |= line.contains(QStringLiteral("error:"));
    EXPECT_FALSE(failed);
}

// ---- the pages as a user sees them -------------------------------------------------------------

TEST(StudyFrame, RendersItsPages)
{
    TStudyKit kit;
    // In a panel of the host's content area, at the main window's usual size.
    QWidget area;
    area.setObjectName(QStringLiteral("ContentArea"));
    // Makes the panel hand its size on to the frame, which the resize at the end of the test
    // relies on.
    SetFillsChildren(&area);
    area.resize(1024, 626);
    auto frame = kit.MakeFrame();
    // The panel becomes the frame's Qt parent while the test's own pointer still owns it. The
    // geometry is set by hand to start at the panel's full size.
    frame->setParent(&area);
    frame->setGeometry(area.rect());
    area.show();
    Pump(50);
    // File names by page index, so their order has to follow the order of the pages.
    const char* const names[] = {"study_home", "study_book", "study_page", "study_score"};
    for (int page = 0; page < 4; ++page) {
        frame->SetPageIndex(page);
        if (page == TStudyFrame::PageBook) {
            // A book page shows its header as it will with a book open.
            auto* remind = Find(frame.get(), "Rectangle_Remind");
            remind->show();
        }
        if (page == TStudyFrame::PageScore) {
            // Nothing has been scored in this test, so the reward boxes are shown by hand and
            // given sample figures for the picture.
            for (const char* name : {"Rectangle_Exp", "Text_Exp", "Rectangle_VocendoCoin", "Text_VocendoCoin"})
                Find(frame.get(), name)->show();
            qobject_cast<QLabel*>(Find(frame.get(), "Text_Exp"))->setText(QStringLiteral("9"));
            qobject_cast<QLabel*>(Find(frame.get(), "Text_VocendoCoin"))->setText(QStringLiteral("2"));
        }
        // Lets the page just shown lay itself out before it is grabbed.
        Pump(20);
        const QImage shot = area.grab().toImage();
        // The grab must have the panel's size, which also shows that the pages do not force it to
        // grow.
        EXPECT_EQ(shot.size(), QSize(1024, 626));
        EXPECT_TRUE(shot.save(ShotsFolder() + QLatin1Char('/') + QLatin1String(names[page]) + QStringLiteral(".png")));
    }
    // Scaled with the window: the frame follows its panel.
    area.resize(1366, 835);
    Pump(50);
    EXPECT_EQ(frame->size(), QSize(1366, 835));
    // The button is 22 wide in the design and grows with the window: 22 x 1366 / 1024 is 29 in
    // whole numbers, with a pixel allowed for rounding. The new size keeps the proportions, as
    // 1366 / 1024 and 835 / 626 are both about 1.334, so width and height ask for the same scale.
    EXPECT_NEAR(Find(frame.get(), "Button_DisplayReturn")->width(), 22 * 1366 / 1024, 1);
    // Takes the frame out of the panel again, so the test's pointer is its one owner when both are
    // destroyed.
    frame->setParent(nullptr);
}
