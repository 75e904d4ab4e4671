// The demo teacher's pages as a new user finds them, through the whole program
// (tests/support/ProgramKit.h): vocendo-server with the demo school, the real ModPorta.so,
// ModDocent.so and ModProva.so, offscreen.
//
// The teacher opens a member's details of 八年级(3)班: the study type box shows the type
// the query uses (单词, point case 3), the radio labels have the page's size. The class
// chooser of the exam check page says what it waits for. Then the teacher opens the exam
// area: the lists of the classes it teaches come (no refusal), with their tiles. The
// homework export's cells and file mode are checked on the export road
// (e2e_teacher_exports). Screens: build/artefacts/screens/teacher-pages-*.png.
//
// A second walk opens every page of the menu, a class page and a member's details, and
// finds each check box, radio button and combo box wearing the teacher kit's one look
// (screens teacher-kit-*.png).

#include "BookIcon.h"
#include "ModuleHost.h"
#include "ProgramKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

QStringList Titles(TProgramKit& Kit, const QString& Box)
{
    QStringList titles;
    if (auto* box = Kit.Find<QScrollArea>(Box))
        for (TBookIconFrame* tile : box->findChildren<TBookIconFrame*>())
            titles << tile->GoodsName();
    titles.sort();
    return titles;
}

class TeacherPagesRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options;
        Options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDocent"), QStringLiteral("ModProva")};
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }
    bool Covered() const
    {
        QWidget* Cover = Kit->Find(QStringLiteral("DisableRect"));
        return Cover && Cover->isVisible();
    }
    bool Shown(const QString& Name) const
    {
        QWidget* W = Kit->Find(Name);
        return W && W->isVisible();
    }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        if (auto* Menu = Kit->Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox")); Menu && Menu->isAncestorOf(W))
            Menu->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    void ClickName(const QString& Name) { ClickIn(Kit->Find(Name)); }

    std::unique_ptr<TProgramKit> Kit;
};

} // namespace

TEST_F(TeacherPagesRoad, AMembersQueryTypeTheClassChooserAndTheTeachersExamArea)
{
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Teacher")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("TeacherMenu0")) && !Covered(); }, 10000));

    // 1. A member's details: the box shows what the query uses.
    QWidget* Entry = Kit->Find(QStringLiteral("TeacherMenu1"));
    ASSERT_NE(Entry, nullptr);
    ClickIn(Entry->findChild<QLabel*>(QStringLiteral("ItemTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("MemberList0")) && !Covered(); }, 10000));
    ClickName(QStringLiteral("MemberList0"));
    ClickName(QStringLiteral("MemberDetails"));
    ASSERT_TRUE(Shown(QStringLiteral("MemberDetailsPanel")));
    auto* Type = Kit->Find<QComboBox>(QStringLiteral("StudyTypeCombo"));
    ASSERT_NE(Type, nullptr);
    EXPECT_EQ(Type->currentText(), QStringLiteral("单词"));
    // The radio labels have the page's size, not the style's default.
    auto* Score = Kit->Find<QRadioButton>(QStringLiteral("SearchScore"));
    EXPECT_EQ(Score->font().pixelSize(), Type->font().pixelSize());
    EXPECT_EQ(Kit->Find<QRadioButton>(QStringLiteral("SearchCurve"))->font().pixelSize(), Type->font().pixelSize());
    const qsizetype Asked = Kit->Received(1061).size();
    ClickIn(Kit->Find(QStringLiteral("MemberDetailsPanel"))->findChild<QWidget*>(QStringLiteral("SearchButton")));
    auto* Search = Kit->Find(QStringLiteral("MemberDetailsPanel"))->findChild<QPushButton*>(QStringLiteral("SearchButton"));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(1061).size() > Asked && Search->isEnabled(); }, 10000));
    EXPECT_EQ(Kit->Received(1061).last().value("pointCaseType").toInt(), 3) << "单词, as the box says";
    Kit->Screenshot(QStringLiteral("teacher-pages-member-details"));
    ClickIn(Kit->Find(QStringLiteral("MemberDetailsPanel"))->findChild<QWidget*>(QStringLiteral("CloseButton")));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Kit->Find(QStringLiteral("MemberDetailsPanel")) && !Covered(); }, 5000));

    // 2. A page's class chooser says what it waits for.
    ClickName(QStringLiteral("CheckSpeakTitle"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("CheckListenSpeakPanel")) && !Covered(); }, 5000));
    auto* Chooser = Kit->Find(QStringLiteral("MyComboBox"))->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(Chooser, nullptr);
    EXPECT_TRUE(Chooser->text().isEmpty());
    EXPECT_EQ(Chooser->placeholderText(), QStringLiteral("请选择班级"));
    Kit->Screenshot(QStringLiteral("teacher-pages-class-chooser"));

    // 3. The exam area: the lists of the classes the teacher teaches, no refusal.
    Kit->ClearMessages();
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Exam")));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Titles(*Kit, QStringLiteral("VertScrollBox_OfficialSpokenListen")).isEmpty(); },
                             10000))
        << Kit->Messages().join('|').toStdString();
    EXPECT_EQ(Kit->Received(1185).last().value("objectType").toInt(), 1);
    EXPECT_FALSE(Titles(*Kit, QStringLiteral("VertScrollBox_SimulatedSpokenListen")).isEmpty());
    EXPECT_FALSE(Kit->Messages().contains(QStringLiteral("该功能仅供学生使用")));
    Kit->Screenshot(QStringLiteral("teacher-pages-exam-area"));
}

namespace {

// The teacher frame: the widget holding the menu and the pages.
QWidget* TeacherFrame(TProgramKit& Kit)
{
    QWidget* Menu = Kit.Find(QStringLiteral("FunctionsVertScrollBox"));
    QWidget* W = Menu;
    while (W && !W->inherits("TTeacherFrame"))
        W = W->parentWidget();
    return W;
}

// What is wrong with the style of the check boxes, radio buttons and combo boxes under
// Root: each takes its look from the teacher kit's sheet (between its two marks, put on
// the teacher frame or on a module window), and no sheet between the control and that
// one speaks of such controls, so every page shows one look.
QStringList ForeignChoiceStyles(QWidget* Root)
{
    static const QStringList Selectors{QStringLiteral("QCheckBox"), QStringLiteral("QRadioButton"),
                                       QStringLiteral("QComboBox"), QStringLiteral("::indicator"),
                                       QStringLiteral("::drop-down"), QStringLiteral("::down-arrow")};
    const QString Begin = QStringLiteral("/* teacher choices */");
    const QString End = QStringLiteral("/* end of teacher choices */");
    QStringList Faults;
    const QList<QWidget*> Controls = Root->findChildren<QWidget*>();
    for (QWidget* W : Controls) {
        if (!qobject_cast<QCheckBox*>(W) && !qobject_cast<QRadioButton*>(W) && !qobject_cast<QComboBox*>(W))
            continue;
        // An order row's box is no box to the teacher: its badge shows the choice.
        if (W->parentWidget() && W->parentWidget()->inherits("TMultiExamItemFrame"))
            continue;
        bool Kit = false;
        for (QWidget* A = W; A && !Kit; A = A->parentWidget()) {
            QString Sheet = A->styleSheet();
            const qsizetype From = Sheet.indexOf(Begin);
            const qsizetype To = Sheet.indexOf(End);
            if (From >= 0 && To > From) {
                Sheet.remove(From, To + End.size() - From);
                Kit = true;
            }
            for (const QString& S : Selectors)
                if (Sheet.contains(S)) {
                    Faults << W->objectName() + QStringLiteral(" under ") + A->objectName() + QStringLiteral(": ") + S;
                    break;
                }
        }
        if (!Kit)
            Faults << W->objectName() + QStringLiteral(": without the kit's look");
    }
    return Faults;
}

} // namespace

TEST_F(TeacherPagesRoad, EveryPagesCheckAndComboBoxesWearTheKitsLook)
{
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Teacher")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("TeacherMenu0")) && !Covered(); }, 10000));
    QWidget* Frame = TeacherFrame(*Kit);
    ASSERT_NE(Frame, nullptr);
    const QStringList Entries{"NoticeContent",   "Assistant",        "Manage",         "Score",
                              "HomeworkTitle",   "CheckHomeworkTitle", "Inquiry",      "DelayHomeworkTitle",
                              "SelfMaterialTitle", "ExamSpeakTitle", "CheckSpeakTitle"};
    for (const QString& Entry : Entries) {
        ClickName(Entry);
        ASSERT_TRUE(Kit->WaitFor([this] { return !Covered(); }, 10000)) << Entry.toStdString();
        // The lists the page asks for come in.
        Kit->WaitFor([] { return false; }, 400);
        // A ticked box beside unticked ones.
        if (QWidget* Page = Kit->Find(QStringLiteral("AnnouncePanel")); Page && Page->isVisible())
            Page->findChild<QWidget*>(QStringLiteral("Class0"))->findChild<QCheckBox*>(QStringLiteral("Info"))->setChecked(true);
        Kit->Screenshot(QStringLiteral("teacher-kit-") + Entry);
        EXPECT_EQ(ForeignChoiceStyles(Frame).join(QStringLiteral(", ")).toStdString(), "") << Entry.toStdString();
    }
    // A class page and a member's details.
    QWidget* Class = Kit->Find(QStringLiteral("TeacherMenu1"));
    ASSERT_NE(Class, nullptr);
    ClickIn(Class->findChild<QLabel*>(QStringLiteral("ItemTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("MemberList0")) && !Covered(); }, 10000));
    Kit->Screenshot(QStringLiteral("teacher-kit-class"));
    ClickName(QStringLiteral("MemberList0"));
    ClickName(QStringLiteral("MemberDetails"));
    ASSERT_TRUE(Shown(QStringLiteral("MemberDetailsPanel")));
    Kit->Screenshot(QStringLiteral("teacher-kit-member-details"));
    EXPECT_EQ(ForeignChoiceStyles(Frame).join(QStringLiteral(", ")).toStdString(), "");
}
