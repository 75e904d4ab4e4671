// The demo teacher's homework through the whole program (tests/support/ProgramKit.h):
// vocendo-server on port 0 with the demo school, the real ModPorta.so and ModDocent.so,
// the real sound engine playing into nothing, offscreen.
//
// The teacher lands on "布置作业", picks 八年级(2)班 and unit 1 of the demo book in the
// chooser (one unit request, then one lesson request per unit), writes a requirement with
// a line break and a double quote and gives the homework. A wire client then reads the
// unit's lessons as student2 (whole-text results, one with a shared recording). On
// "检查作业" the teacher opens today's card and the results: student2 done with a play
// button (the recording is downloaded once and played from the cache after), a classmate
// not done. "作业延期" opens the deadline page on that homework, which gets three more
// days. Back on "布置作业" the expired demo homework is deleted (after a cancelled first
// try). The teacher's and the student's lists of the server agree at the end. The screens
// are rendered to build/artefacts/screens/teacher-homework-*.png.

#include "Clock.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "RawHttp.h"
#include "TeacherRoadKit.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Student1 = 30001, Student2 = 30002, Teacher1 = 20001;
constexpr qint64 DemoBook = 1201, Unit1 = 12011;
const QString Requirement = QStringLiteral("朗读第一单元的课文\n注意\"语调\"和停顿");

QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

QList<qint64> Values(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << V.toObject().value(QLatin1String(Key)).toInteger();
    return Out;
}

class TeacherHomeworkRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options = TeacherRoadKit::Options();
        // The real sound engine: the recording is played (into nothing).
        Options.MicrophoneWav = QStringLiteral(LEARNER_SPEECH_DIR) + QStringLiteral("/wav/000050024.wav");
        Kit = std::make_unique<TProgramKit>(Options);
        // The engine the program makes, kept to hand the module a playback's end.
        Kit->Hooks().MakeSoundEngine = [this, Make = Kit->Hooks().MakeSoundEngine] { return Sound = Make(); };
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    bool LogInWire(TWireClient& C, const QString& Login, const QString& Password, int Role)
    {
        return TeacherRoadKit::LogInWire(*Kit, C, Login, Password, Role);
    }
    void OpenTeacher()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherRoadKit::OpenTeacher(*Kit, [this] { return Covered(); }));
    }
    // The frame's lock and the homework page's own cover.
    bool Covered() const { return TeacherRoadKit::CoveredAnyPage(*Kit); }
    bool Shown(const QString& Name) const { return TeacherRoadKit::Shown(*Kit, Name); }
    template <class T = QWidget> T* In(const QString& Page, const QString& Name) const
    {
        return TeacherRoadKit::In<T>(*Kit, Page, Name);
    }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        for (const char* Box : {"FunctionsVertScrollBox", "TimeScrollBox", "BookInfosScrollBox", "ClassListVerScrollBox"})
            if (auto* Area = Kit->Find<QScrollArea>(QLatin1String(Box)); Area && Area->isAncestorOf(W))
                Area->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    QString Cell(QWidget* Row, const char* Name) const
    {
        auto* L = Row ? Row->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
        return L ? L->text() : QString();
    }
    // The chooser's row of a level whose text is Text.
    QWidget* ChooserRow(const QString& Prefix, const QString& Text) const
    {
        for (int i = 0; i < 50; ++i)
            if (QWidget* R = Kit->Find(Prefix + QString::number(i)))
                if (R->findChild<QCheckBox*>(QStringLiteral("Title"))->text() == Text)
                    return R;
        return nullptr;
    }
    void Idle()
    {
        ASSERT_TRUE(Kit->WaitFor([this] { return !Covered(); }, 10000)) << Kit->Messages().join('|').toStdString();
    }

    std::unique_ptr<TProgramKit> Kit;
    ISoundEnginePtr Sound;
};

} // namespace

TEST_F(TeacherHomeworkRoad, GivenCheckedExtendedAndDeleted)
{
    // What the server holds of the demo book, as a student of the class reads it.
    TWireClient Student;
    ASSERT_TRUE(LogInWire(Student, "student2", "study123", 1));
    const QJsonObject UnitsReply = Student.Request(Req(1051, Student2, {{"comboName", "Lesson"}, {"parameter", DemoBook}}));
    const QList<qint64> Units = Values(UnitsReply, "value");
    const QList<qint64> Unit1Lessons =
        Values(Student.Request(Req(1051, Student2, {{"comboName", "Lesson"}, {"parameter", Unit1}})), "value");
    ASSERT_GE(Units.size(), 2);
    ASSERT_GE(Unit1Lessons.size(), 2);
    QString BookTitle, Unit1Title;
    for (const QJsonValue& V : UnitsReply.value("items").toArray())
        if (V.toObject().value("value").toInteger() == Unit1)
            Unit1Title = V.toObject().value("label").toString();

    // 1. "布置作业": the class, the chooser (the book's units, then each unit's lessons), unit 1.
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("HomeworkPanel")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(2039).last().value("classesId").toInt(-1), 0);
    // A tick box takes the click on its box.
    auto* Class0 = Kit->Find(QStringLiteral("Class0"))->findChild<QCheckBox*>(QStringLiteral("Info"));
    QTest::mouseClick(Class0, Qt::LeftButton, {}, QPoint(8, Class0->height() / 2));
    ASSERT_TRUE(Kit->Find(QStringLiteral("Class0"))->findChild<QCheckBox*>(QStringLiteral("Info"))->isChecked());
    auto* Memo = In<QPlainTextEdit>(QStringLiteral("HomeworkPanel"), QStringLiteral("SelectedBook"));
    ASSERT_NE(Memo, nullptr);
    ASSERT_TRUE(Kit->Click(Memo->viewport()));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("books0")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(1051).last().value("comboName").toString(), "userOwnLesson");
    for (int i = 0; i < 10 && BookTitle.isEmpty(); ++i)
        if (QWidget* R = Kit->Find(QStringLiteral("books") + QString::number(i)); R && R->findChild<QCheckBox*>("Title")->text().contains("八年级上册"))
            BookTitle = R->findChild<QCheckBox*>("Title")->text();
    ASSERT_FALSE(BookTitle.isEmpty());
    {
        // The host's cover lies over the menus and the module, the chooser over the cover.
        QWidget* Cover = Kit->Find(QStringLiteral("BlackFrame"));
        EXPECT_TRUE(Cover && Cover->isVisible());
        QWidget* Sheet = Kit->Find(QStringLiteral("HomeworkSelectPanel"))->findChild<QWidget*>(QStringLiteral("Sheet"));
        QWidget* Top = Sheet->window()->childAt(Sheet->mapTo(Sheet->window(), Sheet->rect().center()));
        EXPECT_TRUE(Top && Kit->Find(QStringLiteral("HomeworkSelectPanel"))->isAncestorOf(Top));
    }
    Kit->Screenshot(QStringLiteral("teacher-homework-chooser-books"));
    const int Asked = int(Kit->Received(1051).size());
    ClickIn(ChooserRow(QStringLiteral("books"), BookTitle));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("bookunits0")) && !Covered(); }, 10000));
    const QList<QJsonObject> Walk = Kit->Received(1051).mid(Asked);
    ASSERT_EQ(Walk.size(), 1 + Units.size()) << "the units, then one request per unit";
    EXPECT_EQ(Walk.first().value("parameter").toInteger(), DemoBook);
    for (int i = 0; i < Units.size(); ++i)
        EXPECT_EQ(Walk[i + 1].value("parameter").toInteger(), Units[i]);
    QWidget* Unit1Row = ChooserRow(QStringLiteral("bookunits"), Unit1Title);
    ASSERT_NE(Unit1Row, nullptr);
    ClickIn(Unit1Row);
    ASSERT_TRUE(Unit1Row->findChild<QCheckBox*>(QStringLiteral("Title"))->isChecked());
    ASSERT_TRUE(Shown(QStringLiteral("ConfirmSelect")));
    Kit->Screenshot(QStringLiteral("teacher-homework-chooser-units"));
    ClickIn(Kit->Find(QStringLiteral("ConfirmSelect")));
    EXPECT_FALSE(Shown(QStringLiteral("HomeworkSelectPanel")));
    EXPECT_FALSE(Kit->Find(QStringLiteral("BlackFrame"))->isVisible()) << "the cover goes with the chooser";
    EXPECT_EQ(Memo->toPlainText(), BookTitle + "\n" + Unit1Title);

    // The requirement, then "布置".
    In<QPlainTextEdit>(QStringLiteral("HomeworkPanel"), QStringLiteral("HomeworkNote"))->setPlainText(Requirement);
    auto* Give = In<QPushButton>(QStringLiteral("HomeworkPanel"), QStringLiteral("ConfirmHomework"));
    ASSERT_TRUE(Give->isEnabled());
    Kit->Screenshot(QStringLiteral("teacher-homework-assign"));
    ClickIn(Give);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("布置作业成功")) && !Covered(); }, 10000));
    const QJsonObject Sent = Kit->Received(1017).last();
    EXPECT_EQ(Sent.value("assignType").toString(), "L");
    EXPECT_EQ(Sent.value("content").toString(), "朗读第一单元的课文\\r\\n注意'语调'和停顿");
    EXPECT_TRUE(Sent.value("endTime").toString().endsWith(" 23:59:59"));
    QList<qint64> SentLessons;
    for (const QJsonValue& V : Sent.value("lessons").toArray()) {
        SentLessons << V.toObject().value("lessonId").toInteger();
        EXPECT_EQ(V.toObject().value("assignType").toString(), "U");
        EXPECT_EQ(V.toObject().value("unitId").toInteger(), Unit1);
    }
    EXPECT_EQ(SentLessons, Unit1Lessons);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("OldHomework0")); }, 5000));
    EXPECT_TRUE(Kit->Find(QStringLiteral("OldHomework0"))->toolTip().startsWith("朗读第一单元的课文")) << "first in the list";
    Kit->Screenshot(QStringLiteral("teacher-homework-given"));

    // 2. student2 reads each lesson of unit 1 as the study module would; the first with a
    // shared recording.
    const QString Key = QStringLiteral("goodVoice/30002/homework-read.mp3");
    {
        QTemporaryDir Temp;
        const QString Wav = Temp.filePath("read.wav"), Mp3 = Temp.filePath("read.mp3");
        ASSERT_EQ(QProcess::execute("flite", {"-t", "Hello, my name is Li Lei.", "-o", Wav}), 0);
        ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "32", "-m", "m", Wav, Mp3}), 0);
        QFile F(Mp3);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        const QByteArray Bytes = F.readAll();
        const QJsonObject Form = Student.Request(Req(11, Student2, {{"key", Key}}));
        ASSERT_EQ(Form.value("errorCode").toInt(-1), 0);
        QByteArray Body;
        const QJsonObject Fields = Form.value("fields").toObject();
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                    It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"read.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\n\r\n" + Bytes + "\r\n--B--\r\n";
        const QByteArray Answer =
            Exchange(Kit->Server().HttpPort(), "POST " + QUrl(Form.value("uploadurl").toString()).path().toUtf8() +
                                                   " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
                                                   "boundary=B\r\nContent-Length: " + QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        ASSERT_TRUE(Answer.startsWith("HTTP/1.1 2")) << Answer.left(200).toStdString();
    }
    for (int i = 0; i < Unit1Lessons.size(); ++i) {
        const QJsonObject Result = Student.Request(
            Req(41, Student2, {{"uuid", i == 0 ? Key : QString()}, {"achivementId", 0}, {"achiveType", "L"}, {"pointCaseType", 5},
                               {"objectId", Unit1Lessons[i]}, {"score", 80 + 5 * i}, {"accuracy", 0}, {"fluent", 0},
                               {"integrity", 0}, {"content", QJsonObject{{"achiveType", "L"}}}}));
        ASSERT_EQ(Result.value("errorCode").toInt(-1), 0) << QJsonDocument(Result).toJson().toStdString();
        if (i == 0)
            ASSERT_EQ(Student.Request(Req(1083, Student2, {{"achivementId", Result.value("achivementId").toInteger()}, {"uuid", Key}}))
                          .value("errorCode").toInt(-1),
                      0);
    }

    // 3. "检查作业": the class's homework as a timeline; today's card; its results.
    ClickIn(Kit->Find(QStringLiteral("CheckHomeworkTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("CheckHomeworkPanel")); }, 5000));
    ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
    ClickIn(Kit->Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("homeworkinfo0")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(2039).last().value("actionType").toInt(), 2);
    EXPECT_EQ(Kit->Received(2039).last().value("classesId").toInt(), 2001);
    EXPECT_EQ(Kit->Received(1055).last().value("classesId").toInt(), 2001);
    QWidget* Today = nullptr;
    for (int i = 0; i < 10 && !Today; ++i)
        if (QWidget* C = Kit->Find(QStringLiteral("homeworkinfo") + QString::number(i)))
            if (C->property("ShownText").toString().contains(QStringLiteral("朗读第一单元的课文\n注意'语调'")))
                Today = C;
    ASSERT_NE(Today, nullptr);
    EXPECT_EQ(Today->property("HomeworksType").toString(), "课程作业");
    EXPECT_TRUE(Today->property("ShownText").toString().contains(QStringLiteral("作业详情：\n  ") + BookTitle + "\n    " + Unit1Title));
    EXPECT_FALSE(Today->property("StopShown").toBool());
    EXPECT_EQ(Kit->Find(QStringLiteral("spot0"))->property("Text").toString(),
              TClock::Today().toString(QStringLiteral("yyyy年M月d日")));
    Kit->Screenshot(QStringLiteral("teacher-homework-check"));
    ClickIn(Today);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("HomeResult3")) && !Covered(); }, 10000));
    const QJsonObject Asked1063 = Kit->Received(1063).last();
    EXPECT_EQ(Asked1063.value("queryType").toString(), "assignment");
    EXPECT_EQ(Asked1063.value("pageSize").toInt(), 4);
    QWidget *Done = nullptr, *NotDone = nullptr;
    for (int i = 0; i < 4; ++i) {
        QWidget* Row = Kit->Find(QStringLiteral("HomeResult") + QString::number(i));
        if (Row->findChild<QPushButton*>(QStringLiteral("PlayButton"))->isVisible())
            Done = Row;
        else if (!NotDone)
            NotDone = Row;
    }
    ASSERT_NE(Done, nullptr);
    ASSERT_NE(NotDone, nullptr);
    const QString Count = QString::number(Unit1Lessons.size());
    EXPECT_EQ(Cell(Done, "FinishCount"), Count + "/" + Count);
    EXPECT_TRUE(Cell(Done, "AvgScore").endsWith("分"));
    EXPECT_EQ(Cell(Done, "MaxScore"), QString::number(80 + 5 * (Unit1Lessons.size() - 1)) + "分");
    EXPECT_EQ(Cell(Done, "FinishTime").size(), 19) << "a time";
    EXPECT_EQ(Cell(NotDone, "FinishTime"), "未完成");
    EXPECT_TRUE(Shown(QStringLiteral("Review")));
    Kit->Screenshot(QStringLiteral("teacher-homework-results"));

    // Play: the recording's address (13), the file in tmp/, played; the buttons come back.
    auto* Play = Done->findChild<QPushButton*>(QStringLiteral("PlayButton"));
    const int Addresses = int(Kit->Received(13).size());
    ClickIn(Play);
    const QString Cached = Kit->Path(QStringLiteral("tmp/homework-read.mp3"));
    ASSERT_TRUE(Kit->WaitFor([&] { return QFileInfo::exists(Cached); }, 10000)) << Kit->Messages().join('|').toStdString();
    EXPECT_EQ(Kit->Received(13).last().value("key").toString(), Key);
    ASSERT_TRUE(Kit->WaitFor([&] { return !Play->isChecked() && Play->isVisible(); }, 15000)) << "the end of the playback";
    const QDateTime Stored = QFileInfo(Cached).lastModified();
    ClickIn(Play);
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(13).size() == Addresses + 2; }, 5000));
    ASSERT_TRUE(Kit->WaitFor([&] { return !Play->isChecked() && Play->isVisible(); }, 15000));
    EXPECT_EQ(QFileInfo(Cached).lastModified(), Stored) << "played from the cache";

    // 4. "作业延期": the deadline page opens on this homework; three more days.
    const qint64 Given = Kit->Received(1063).last().value("ids").toArray().first().toObject().value("id").toInteger();
    ClickIn(Kit->Find(QStringLiteral("DelayButton")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("DelayHomeworkPanel")) && !Covered() && Shown(QStringLiteral("ConfirmDelayButton")); }, 10000));
    auto Chosen = [this]() -> QWidget* {
        for (int i = 0; i < 10; ++i)
            if (QWidget* R = Kit->Find(QStringLiteral("DelayHomework") + QString::number(i)))
                if (R->findChild<QRadioButton*>(QStringLiteral("ItemRadio"))->isChecked())
                    return R;
        return nullptr;
    };
    ASSERT_NE(Chosen(), nullptr);
    EXPECT_EQ(Kit->Received(2039).last().value("assignmentId").toInteger(), Given) << "its details asked";
    const QDate OldEnd = QDate::fromString(Sent.value("endTime").toString().left(10), "yyyy-MM-dd");
    EXPECT_EQ(Kit->Find<QLabel>(QStringLiteral("OldTimeRangeLabel"))->text().right(10), OldEnd.toString("yyyy-MM-dd"));
    auto* End = In<QDateEdit>(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("EndDate"));
    EXPECT_EQ(End->date(), OldEnd.addDays(7));
    End->setDate(OldEnd.addDays(3));
    Kit->Screenshot(QStringLiteral("teacher-homework-delay"));
    ClickIn(Kit->Find(QStringLiteral("ConfirmDelayButton")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("作业已经延期")); }, 10000));
    EXPECT_EQ(Kit->Received(39).last().value("assignmentId").toInteger(), Given);
    EXPECT_EQ(Kit->Received(39).last().value("endTime").toString(), OldEnd.addDays(3).toString("yyyy-MM-dd") + " 23:59:59");
    ASSERT_TRUE(Kit->WaitFor([&] {
        return !Covered() && Chosen() &&
               Kit->Find<QLabel>(QStringLiteral("OldTimeRangeLabel"))->text().endsWith(OldEnd.addDays(3).toString("yyyy-MM-dd"));
    }, 10000)) << "preselected again with its new end";

    // 5. "布置作业": the expired demo homework deleted, after a cancelled first try.
    ClickIn(Kit->Find(QStringLiteral("HomeworkTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("OldHomework0")) && !Covered(); }, 10000));
    QWidget* Expired = nullptr;
    for (int i = 0; i < 11 && !Expired; ++i)
        if (QWidget* R = Kit->Find(QStringLiteral("OldHomework") + QString::number(i)); R && R->toolTip().startsWith("复习第一单元第二课"))
            Expired = R;
    ASSERT_NE(Expired, nullptr);
    ClickIn(Expired);
    ASSERT_TRUE(Shown(QStringLiteral("DeleteOldHomeworkLabel")));
    Kit->FakeMessages()->Answer = mrCancel;
    ClickIn(Kit->Find(QStringLiteral("DeleteOldHomeworkLabel")));
    EXPECT_EQ(Kit->FakeMessages()->Asked.last(), "确定要删除所选的作业吗？");
    Pump(100);
    EXPECT_TRUE(Kit->Received(1019).isEmpty()) << "cancel sends nothing";
    Kit->FakeMessages()->Answer = mrYes;
    ClickIn(Kit->Find(QStringLiteral("DeleteOldHomeworkLabel")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("删除成功")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(1019).last().value("assignments").toArray(), (QJsonArray{QJsonObject{{"id", 44001}}}));
    Kit->Screenshot(QStringLiteral("teacher-homework-deleted"));

    // 6. The server's lists: the teacher's (a session of its own ends the program's) and
    // the student's home page form.
    TWireClient Teacher;
    ASSERT_TRUE(LogInWire(Teacher, "teacher1", "teach123", 2));
    const QJsonObject Single = Teacher.Request(Req(2039, Teacher1, {{"queryType", "single"}, {"assignmentId", Given}}));
    EXPECT_EQ(Single.value("items").toArray().first().toObject().value("endTime").toString(),
              OldEnd.addDays(3).toString("yyyy-MM-dd") + " 23:59:59");
    const QJsonObject All = Teacher.Request(Req(2039, Teacher1, {{"queryType", "list"}, {"teacherId", Teacher1}, {"classesId", 0},
                                                                 {"pageNum", 1}, {"pageSize", 100}}));
    EXPECT_FALSE(Values(All, "assignmentId").contains(44001));
    TWireClient Home;
    ASSERT_TRUE(LogInWire(Home, "student1", "study123", 1));
    EXPECT_TRUE(Values(Home.Request(Req(2039, Student1, {{"queryType", "list"}, {"assignType", "L"}, {"pageNum", 1}, {"pageSize", 10}})),
                       "assignmentId")
                    .contains(Given));
}

// The program closes right after the module has handled the end of a playback (its pause
// before the play buttons come back still running) with the end of another still queued.
// The module's library is unloaded at the close; nothing it left with Qt may call into it
// afterwards: the application's last queued calls and the objects the event dispatcher
// frees at the very end (single-shot timers live there) run without the library.
TEST_F(TeacherHomeworkRoad, APlaybackEndingAsTheProgramClosesLeavesNothingOfTheModuleBehind)
{
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("HomeworkPanel")) && !Covered(); }, 10000));
    ClickIn(Kit->Find(QStringLiteral("CheckHomeworkTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("CheckHomeworkPanel")) && !Covered(); }, 10000));
    ASSERT_NE(Sound, nullptr);
    TNotifyEvent Ended = Sound->GetSndStopProc();
    ASSERT_TRUE(Ended) << "the check page listens for the end of its playbacks";

    QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance();
    const QObjectList Before = Dispatcher->children();
    // As the engine hands an end over on the main thread; the first is carried out.
    Ended(nullptr);
    QCoreApplication::sendPostedEvents();
    Ended(nullptr);
    Ended = nullptr;
    Kit.reset(); // the window closes: the module goes, its library is unloaded

    QStringList Left;
    for (QObject* O : Dispatcher->children())
        if (!Before.contains(O))
            Left << QString::fromLatin1(O->metaObject()->className());
    EXPECT_TRUE(Left.isEmpty()) << "left with the event dispatcher: " << Left.join(", ").toStdString();
    // What the application's end does with what is left.
    QCoreApplication::sendPostedEvents();
    for (QObject* O : Dispatcher->children())
        if (!Before.contains(O))
            delete O;
}
