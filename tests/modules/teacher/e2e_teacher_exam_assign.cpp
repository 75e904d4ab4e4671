// The demo teacher previews papers and assigns exams through the whole program
// (tests/support/ProgramKit.h): vocendo-server on port 0 with the demo school, the real
// ModPorta.so and ModDocent.so, the real sound engine playing into nothing, offscreen.
//
// "布置口语考试" lists the spoken papers page by page; a paper's preview is built, its
// package comes over HTTP and the preview is built again, and a part's audio plays out of
// the package until its end rests the button. "布置听力考试" previews an old-format
// listening paper: its three pictures are asked one after another and shown, and its
// audio is downloaded and played. Back on the spoken page three mock exams are given in
// the order C, A, B after the order panel; "布置听说考试" gives an official exam of the
// combined paper; the exam check page lists the three mock exams under today, and a
// student finds them in its exam list. The screens are rendered to
// build/artefacts/screens/teacher-exam-assign-*.png.

#include "Clock.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ProgramSettings.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SevenZip.h"
#include "TeacherRoadKit.h"
#include "TestWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first class row on show: the homework page, made at the start, has rows of the same name.
QWidget* ShownClassRow()
{
    for (QWidget* Top : QApplication::topLevelWidgets())
        for (QWidget* W : Top->findChildren<QWidget*>(QStringLiteral("Class0")))
            if (W->isVisible())
                return W;
    return nullptr;
}


constexpr qint64 Student1 = 30001;
constexpr qint64 PaperA = 46001, PaperB = 46002, PaperC = 46003, Combined = 46004;
const QString Title = QStringLiteral("Unit 3 speaking check");

QByteArray ReadAll(const QString& File)
{
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

class TeacherExamAssignRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options = TeacherRoadKit::Options();
        // The real sound engine: the previews' audio is played (into nothing).
        Options.MicrophoneWav = QStringLiteral(LEARNER_SPEECH_DIR) + QStringLiteral("/wav/000050024.wav");
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    void OpenTeacher()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherRoadKit::OpenTeacher(*Kit, [this] { return Covered(); }));
    }
    bool Covered() const
    {
        QWidget* Cover = Kit->Find(QStringLiteral("DisableRect"));
        return Cover && Cover->isVisible();
    }
    bool Shown(const QString& Name) const { return TeacherRoadKit::Shown(*Kit, Name); }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        for (const char* Box : {"FunctionsVertScrollBox", "ExamPaperVerScrollBox", "ClassListVerScrollBox", "TimeScrollBox",
                                "VertScrollBox1"})
            if (auto* Area = Kit->Find<QScrollArea>(QLatin1String(Box)); Area && Area->isAncestorOf(W))
                Area->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    // Opens an entry of "考试管理" and waits for its paper list.
    void OpenAssignPage(const char* Entry, int IsOral)
    {
        const int Asked = int(Kit->Received(2289).size());
        ClickIn(Kit->Find(QLatin1String(Entry)));
        ASSERT_TRUE(Shown(QStringLiteral("ExamListenSpeakPanel")));
        ASSERT_TRUE(Kit->WaitFor([&] { return int(Kit->Received(2289).size()) > Asked && !Covered(); }, 10000));
        const QJsonObject Sent = Kit->Received(2289).last();
        EXPECT_EQ(Sent.value("queryType").toString(), "list");
        EXPECT_EQ(Sent.value("isOral").toInt(), IsOral);
        EXPECT_EQ(Sent.value("pageSize").toInt(), 30);
        EXPECT_EQ(Sent.value("auth").toInt(), 1);
    }
    // A row of the paper list by its text (its check box "Info" holds the text).
    QWidget* PaperRow(const QString& Text) const
    {
        for (int i = 0; i < 60; ++i)
            if (QWidget* Row = Kit->Find(QStringLiteral("ExamPaper") + QString::number(i)); Row && Box(Row)->text() == Text)
                return Row;
        return nullptr;
    }
    static QCheckBox* Box(QWidget* Row) { return Row->findChild<QCheckBox*>(QStringLiteral("Info")); }
    static QString Badge(QWidget* Row)
    {
        QWidget* Rect = Row->findChild<QWidget*>(QStringLiteral("IndexRect"));
        return Rect && !Rect->isHidden() ? Row->findChild<QLabel*>(QStringLiteral("IndexLabel"))->text() : QString();
    }
    // A click on the row's box (the left end of its check box, where the tick is).
    void Tick(QWidget* Row)
    {
        ASSERT_NE(Row, nullptr);
        for (const char* Name : {"ExamPaperVerScrollBox", "ClassListVerScrollBox"})
            if (auto* Area = Kit->Find<QScrollArea>(QLatin1String(Name)); Area && Area->isAncestorOf(Row))
                Area->ensureWidgetVisible(Row);
        QCheckBox* B = Box(Row);
        QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(B->height() / 2, B->height() / 2));
    }
    // "预览" shows while the pointer is over the row.
    void Preview(QWidget* Row)
    {
        ASSERT_NE(Row, nullptr);
        Kit->Find<QScrollArea>(QStringLiteral("ExamPaperVerScrollBox"))->ensureWidgetVisible(Row);
        QEvent Enter(QEvent::Enter);
        QApplication::sendEvent(Row, &Enter);
        auto* Button = Row->findChild<QPushButton*>(QStringLiteral("ReviewButton"));
        ASSERT_TRUE(Button && Button->isVisible());
        ASSERT_TRUE(Kit->Click(Button));
    }
    QWidget* PreviewFrame() const { return Kit->Find(QStringLiteral("PaperReviewWindow")); }
    void ClosePreview()
    {
        QWidget* P = PreviewFrame();
        ASSERT_NE(P, nullptr);
        ASSERT_TRUE(Kit->Click(P->findChild<QWidget*>(QStringLiteral("CloseButton"))));
        ASSERT_TRUE(Kit->WaitFor([this] { return !PreviewFrame(); }, 2000));
    }
    static QString Style(QWidget* Button) { return Button->property("StyleLookup").toString(); }
    static bool HasPicture(QWidget* Image)
    {
        auto* R = qobject_cast<TRectangle*>(Image);
        return R && !R->FillBitmap().isNull();
    }
    void TypeMemo(const QString& Name, const QStringList& Lines)
    {
        auto* Memo = Kit->Find<QPlainTextEdit>(Name);
        ASSERT_NE(Memo, nullptr);
        Memo->setFocus();
        for (int i = 0; i < Lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(Memo, Qt::Key_Return);
            Memo->insertPlainText(Lines[i]); // typed as a whole: the key simulation is ASCII only
        }
    }
    QWidget* Confirm() const { return Kit->Find(QStringLiteral("ConfirmExam")); }

    std::unique_ptr<TProgramKit> Kit;
};

} // namespace

TEST_F(TeacherExamAssignRoad, TheTeacherPreviewsPapersAndAssignsExams)
{
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    ASSERT_FALSE(HasFatalFailure());

    // 1. The spoken papers, and the preview of one: built, its package fetched (13, 14)
    // and checked, built again with its picture.
    OpenAssignPage("ExamSpeakTitle", 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Kit->Find(QStringLiteral("ExamPaper0")), nullptr);
    for (const char* Paper : {"第三单元口语练习 A", "第三单元口语练习 B", "第三单元口语练习 C"})
        EXPECT_NE(PaperRow(QString::fromUtf8(Paper)), nullptr) << Paper;
    ASSERT_NE(PaperRow(QStringLiteral("第三单元口语练习 A")), nullptr);
    EXPECT_EQ(PaperRow(QStringLiteral("第三单元口语练习 A"))->property("PaperId").toLongLong(), PaperA);
    const QString Package = Kit->Path(QStringLiteral("tmp/assign-spoken-a.7z"));
    const int AskedBefore = int(Kit->Received(13).size());
    Preview(PaperRow(QStringLiteral("第三单元口语练习 A")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(13).size() >= AskedBefore + 2 && QFileInfo::exists(Package) && PreviewFrame() &&
                                          Kit->Find(QStringLiteral("PaperPart0")) && !Covered(); },
                             20000))
        << Kit->Messages().join('|').toStdString();
    EXPECT_EQ(Kit->Received(2289).last().value("queryType").toString(), "single");
    EXPECT_EQ(Kit->Received(2289).last().value("examPaperId").toInteger(), PaperA);
    EXPECT_EQ(Kit->Received(13).last().value("key").toString(), "examPaper/assign-spoken-a.7z");
    EXPECT_TRUE(Kit->Messages().isEmpty()) << Kit->Messages().join('|').toStdString();
    QWidget* P = PreviewFrame();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->findChild<QLabel*>(QStringLiteral("PaperTitle"))->text(), QStringLiteral("第三单元口语练习 A"));
    QWidget* Read = Kit->Find(QStringLiteral("PaperPart0"));
    ASSERT_NE(Kit->Find(QStringLiteral("PaperPart1")), nullptr);
    EXPECT_EQ(Read->findChild<QLabel*>(QStringLiteral("Type0Name"))->text(), QStringLiteral("一、朗读句子"));
    EXPECT_TRUE(HasPicture(Read->findChild<QWidget*>(QStringLiteral("MainPic"), Qt::FindDirectChildrenOnly)))
        << "the picture out of the package";
    EXPECT_NE(Kit->Find(QStringLiteral("Questions0")), nullptr);
    Pump(200);
    Kit->Screenshot(QStringLiteral("teacher-exam-assign-preview-spoken"));

    // Its audio beside the title: out of the package into tmp/qvoice.mp3, the other
    // buttons hidden, until the end of the playback rests it.
    QWidget* Play = Read->findChild<QWidget*>(QStringLiteral("PlayButton"), Qt::FindDirectChildrenOnly);
    QWidget* Other = Read->findChild<QWidget*>(QStringLiteral("DescPlayButton"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(Play->isVisible());
    ASSERT_TRUE(Other->isVisible());
    ASSERT_TRUE(Kit->Click(Play));
    EXPECT_EQ(Style(Play), "buttonStop");
    EXPECT_FALSE(Other->isVisible());
    QByteArray Entry;
    ASSERT_EQ(SevenZip::ReadEntry(Package, TProgramSettings::Load().PackagePassword(), QStringLiteral("u3a_desc.mp3"),
                                  SevenZip::TNameMatch::Exact, &Entry),
              SevenZip::TStatus::Ok);
    EXPECT_EQ(ReadAll(Kit->Path(QStringLiteral("tmp/qvoice.mp3"))), Entry);
    ASSERT_TRUE(Kit->WaitFor([Play] { return Style(Play) == QLatin1String("buttonPlay"); }, 15000)) << "the end of the playback";
    EXPECT_TRUE(Other->isVisible());
    ClosePreview();
    ASSERT_FALSE(HasFatalFailure());

    // 2. An old-format listening paper: its three pictures asked one after another and
    // shown; its audio downloaded and played.
    OpenAssignPage("ExamListenTitle", 2);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* Pictures = PaperRow(QStringLiteral("第三单元听力看图练习"));
    ASSERT_NE(Pictures, nullptr);
    EXPECT_EQ(Pictures->property("IsOral").toInt(), -1);
    const int Before = int(Kit->Received(13).size());
    Preview(Pictures);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(13).size() >= Before + 3 && PreviewFrame() &&
                                          QFileInfo::exists(Kit->Path("tmp/46006_bus.png")) && !Covered(); },
                             20000))
        << Kit->Messages().join('|').toStdString();
    Pump(300);
    QStringList Keys;
    for (const QJsonObject& R : Kit->Received(13).mid(Before))
        Keys << R.value("key").toString();
    EXPECT_EQ(Keys, (QStringList{"examPaper/hear/46006_map.png", "examPaper/hear/46006_bike.png", "examPaper/hear/46006_bus.png"}));
    QWidget* HearPart = Kit->Find(QStringLiteral("PaperPart0"));
    ASSERT_NE(HearPart, nullptr);
    EXPECT_TRUE(HasPicture(HearPart->findChild<QWidget*>(QStringLiteral("MainPic"), Qt::FindDirectChildrenOnly)));
    for (const char* Option : {"picbutton1", "picbutton2"}) {
        QWidget* O = Kit->Find(QLatin1String(Option));
        ASSERT_NE(O, nullptr) << Option;
        EXPECT_TRUE(HasPicture(O->findChild<QWidget*>(QStringLiteral("MainPic")))) << Option;
    }
    Kit->Screenshot(QStringLiteral("teacher-exam-assign-preview-listening"));
    QWidget* Hear = HearPart->findChild<QWidget*>(QStringLiteral("PlayButton"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(Hear->isVisible());
    ASSERT_TRUE(Kit->Click(Hear));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(13).last().value("key").toString() == "examPaper/hear/46006_part1.mp3"; }, 5000));
    ASSERT_TRUE(Kit->WaitFor([Hear] { return Style(Hear) == QLatin1String("buttonPlay"); }, 15000));
    EXPECT_FALSE(ReadAll(Kit->Path(QStringLiteral("tmp/qvoice.mp3"))).isEmpty());
    EXPECT_TRUE(Kit->Messages().isEmpty()) << Kit->Messages().join('|').toStdString();
    ClosePreview();
    ASSERT_FALSE(HasFatalFailure());

    // 3. Three mock spoken exams in the order C, A, B.
    OpenAssignPage("ExamSpeakTitle", 1);
    ASSERT_FALSE(HasFatalFailure());
    Tick(ShownClassRow());
    TypeMemo(QStringLiteral("ExamTitle"), {Title});
    TypeMemo(QStringLiteral("ExamNote"), {QStringLiteral("Read clearly."), QStringLiteral("请按顺序完成。")});
    EXPECT_FALSE(Confirm()->isEnabled()) << "no paper yet";
    Tick(PaperRow(QStringLiteral("第三单元口语练习 C")));
    Tick(PaperRow(QStringLiteral("第三单元口语练习 A")));
    Tick(PaperRow(QStringLiteral("第三单元口语练习 B")));
    EXPECT_EQ(Badge(PaperRow(QStringLiteral("第三单元口语练习 C"))), "1");
    EXPECT_EQ(Badge(PaperRow(QStringLiteral("第三单元口语练习 B"))), "3");
    ASSERT_TRUE(Confirm()->isEnabled());
    Pump(100);
    Kit->Screenshot(QStringLiteral("teacher-exam-assign-page"));
    ASSERT_TRUE(Kit->Click(Confirm()));
    ASSERT_TRUE(Shown(QStringLiteral("MultiExamConfirmRect")));
    QStringList Order;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (QWidget* Row = Kit->Find(QStringLiteral("MultiExam") + QString::number(j)); Row && DesignRect(Row).y() == 20 * i)
                Order << QStringLiteral("%1 %2").arg(Box(Row)->text().right(1), Row->findChild<QLabel*>(QStringLiteral("IndexLabel"))->text());
    EXPECT_EQ(Order, (QStringList{"C 1", "A 2", "B 3"}));
    Kit->Screenshot(QStringLiteral("teacher-exam-assign-order"));
    EXPECT_TRUE(Kit->Received(1761).isEmpty());
    ASSERT_TRUE(Kit->Click(QStringLiteral("ConfirmExamButton")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("批量布置考试成功。")); }, 10000))
        << Kit->Messages().join('|').toStdString();
    const QJsonObject Mock = Kit->Received(1761).last();
    QList<qint64> Sent;
    for (const QJsonValue& V : Mock.value("exams").toArray())
        Sent << V.toObject().value("paperId").toInteger();
    EXPECT_EQ(Sent, (QList<qint64>{PaperC, PaperA, PaperB}));
    EXPECT_EQ(Mock.value("title").toString(), Title);
    EXPECT_EQ(Mock.value("description").toString(), QStringLiteral("Read clearly.\\r\\n请按顺序完成。"));
    EXPECT_EQ(Mock.value("classess").toArray(), (QJsonArray{QJsonObject{{"classesId", 2001}}}));
    EXPECT_FALSE(Shown(QStringLiteral("MultiExamConfirmRect")));
    EXPECT_TRUE(Kit->Find<QPlainTextEdit>(QStringLiteral("ExamTitle"))->toPlainText().isEmpty()) << "the form is cleared";
    EXPECT_FALSE(Box(PaperRow(QStringLiteral("第三单元口语练习 C")))->isChecked());

    // 4. An official exam of the combined paper.
    OpenAssignPage("ExamSpeakListenTitle", 0);
    ASSERT_FALSE(HasFatalFailure());
    ClickIn(Kit->Find(QStringLiteral("NormalExam")));
    ASSERT_TRUE(Kit->Find<QRadioButton>(QStringLiteral("NormalExam"))->isChecked());
    Tick(ShownClassRow());
    TypeMemo(QStringLiteral("ExamTitle"), {QStringLiteral("Unit 3 听说测验")});
    Tick(PaperRow(QStringLiteral("第三单元听说综合卷")));
    ASSERT_TRUE(Confirm()->isEnabled());
    ASSERT_TRUE(Kit->Click(Confirm()));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("听说考试布置成功")); }, 10000))
        << Kit->Messages().join('|').toStdString();
    const QJsonObject Official = Kit->Received(1183).last();
    EXPECT_EQ(Official.value("isOral").toInt(), 0);
    EXPECT_EQ(Official.value("examType").toString(), "O");
    EXPECT_EQ(Official.value("examPaperCount").toInt(), 1);
    EXPECT_EQ(Official.value("examPapers").toArray().first().toObject().value("paperId").toInteger(), Combined);

    // 5. The exam check page lists the three mock exams under today; a student of the
    // class finds them in its exam list.
    ClickIn(Kit->Find(QStringLiteral("CheckSpeakTitle")));
    ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
    ClickIn(Kit->Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Kit->Received(2291).isEmpty() && !Covered() && Kit->Find("spot0"); }, 10000));
    EXPECT_EQ(Kit->Find(QStringLiteral("spot0"))->property("Text").toString(),
              TClock::Today().toString(QStringLiteral("yyyy年M月d日")));
    int Today = 0;
    for (int i = 0; i < 40; ++i)
        if (QWidget* L = Kit->Find(QStringLiteral("exampaperinfo") + QString::number(i)))
            Today += L->property("ShownText").toString().contains(". " + Title + "\n") ? 1 : 0;
    EXPECT_EQ(Today, 3);

    TWireClient First, Wire;
    ASSERT_TRUE(First.Connect(Kit->Server().Port()));
    ASSERT_EQ(First.Login("student1", "study123", 1).value("errorCode").toInt(-1), 0);
    ASSERT_TRUE(Wire.Connect(Kit->Server().Port2()));
    const QJsonObject List = Wire.Request(QJsonObject{{"apiCode", 1185}, {"uid", Student1}, {"studentId", Student1},
                                                      {"objectType", 1}, {"objectId", 0}, {"isOral", 1}});
    ASSERT_EQ(List.value("errorCode").toInt(-1), 0);
    int Found = 0;
    for (const QJsonValue& V : List.value("simulateds").toArray())
        Found += V.toObject().value("title").toString() == Title ? 1 : 0;
    EXPECT_EQ(Found, 3);
}
