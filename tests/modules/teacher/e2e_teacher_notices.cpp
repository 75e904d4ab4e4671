// The demo teacher's announcements and materials through the whole program
// (tests/support/ProgramKit.h): vocendo-server on port 0 with the demo school, the real
// ModPorta.so and ModDocent.so, offscreen.
//
// On "发布公告" the teacher sees the two demo announcements, publishes a two-line one to
// the class and the study group and deletes an older one. On "自传资料" a title, a text
// of 40 words, the class and an MP3 spoken by flite and encoded by lame at test time (the
// open dialog answered by the test) are published: the recording is uploaded under the
// teacher's own folder, the material registered and listed. After the teacher has left,
// a student of the class finds the announcement with its \r\n and the material, whose
// recording downloads byte for byte. The screens are rendered to
// build/artefacts/screens/teacher-notices-*.png.

#include "FileDialogs.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "TeacherRoadKit.h"
#include "RawHttp.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The upload key expected further down spells the teacher's number out as material/20001/, so a
// new number here has to be changed there too.
constexpr qint64 Student1 = 30001, Teacher1 = 20001;
// The text as the memo holds it: one \n between the lines and straight double quotes. The request
// carries another form, which the test spells out separately.
const QString Announcement = QStringLiteral("下周一英语角活动改到302教室。\n请带上\"My Favourite Book\"的讲稿。");
// Adjacent literals join into one string without a line break. It is spoken by flite, entered as
// the material's text and compared with what the student reads, so the three stay in step.
const QString MaterialText = QStringLiteral(
    "Every morning Lin walks to school with her little brother. They cross the old bridge, wave to the baker "
    "and count the boats on the river. When the bell rings they run the last few steps together, laughing all the way home.");

// Keys is a copy, and insert replaces an existing key, so ApiCode and Uid win over entries of the
// same name. Req(2003, Student1) gives just {"apiCode":2003,"uid":30001}.
QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

// Stands in for the module's file dialogs so that no window waits for a user. OpenFile returns
// whatever Answer holds at the moment of the call, so Answer must be set before the click that
// opens the dialog; until then it is an empty string.
class TTestDialogs : public IFileDialogs
{
public:
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFile(QWidget*, const QString&) override { return Answer; }
    QString Answer;
};

// Each test gets a fresh program. SetUp starts it, OpenTeacher enters the teacher module and puts
// Dialogs into it, and TearDown takes Dialogs out before the program goes. The module is handed
// the address of a member, so that order must hold.
class TeacherNoticesRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options = TeacherRoadKit::Options();
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }
    void TearDown() override
    {
        // This also runs after a test that stopped halfway. A null pointer means the dialogs were
        // never installed or the test has already taken them back; otherwise the module must let
        // go of Dialogs before the fixture is destroyed.
        if (SetDialogs)
            SetDialogs(nullptr);
        Kit.reset();
    }

    bool LogInWire(TWireClient& C, const QString& Login, const QString& Password, int Role)
    {
        return TeacherRoadKit::LogInWire(*Kit, C, Login, Password, Role);
    }
    void OpenTeacher()
    {
        // A fatal failure inside a helper returns only from that helper; the macro turns it into a
        // return from here, so nothing is resolved for a module that did not open.
        ASSERT_NO_FATAL_FAILURE(TeacherRoadKit::OpenTeacher(*Kit, [this] { return Covered(); }));
        // The module's library is loaded now: its open dialog answers as the test says.
        Library = std::make_unique<QLibrary>(Kit->Path(QStringLiteral("ModDocent.so")));
        // Loading a library that is already in the process yields the same instance, so the
        // function resolved next acts on the very module the program uses.
        ASSERT_TRUE(Library->load()) << Library->errorString().toStdString();
        // The lookup goes by name and the cast is unchecked by the compiler: the signature written
        // here must match the exported function. A missing symbol gives null, which the next line
        // catches.
        SetDialogs = reinterpret_cast<void (*)(IFileDialogs*)>(Library->resolve("VocendoSetFileDialogs"));
        ASSERT_NE(SetDialogs, nullptr);
        SetDialogs(&Dialogs);
    }
    bool Covered() const { return TeacherRoadKit::CoveredAnyPage(*Kit); }
    bool Shown(const QString& Name) const { return TeacherRoadKit::Shown(*Kit, Name); }
    // Looks a name up within one page, because pages share names: Class0 is ticked on both
    // AnnouncePanel and SelfMaterialPanel.
    template <class T = QWidget> T* In(const QString& Page, const QString& Name) const
    {
        return TeacherRoadKit::In<T>(*Kit, Page, Name);
    }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        // A widget scrolled out of sight cannot be clicked where it is drawn, so each of these
        // scroll areas that holds W brings it into view first. A widget outside them is clicked as
        // it stands.
        for (const char* Box : {"FunctionsVertScrollBox", "ClassBox", "OldMaterialVertScrollBox"})
            for (auto* Area : Kit->Form()->findChildren<QScrollArea*>(QLatin1String(Box)))
                if (Area->isAncestorOf(W))
                    Area->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    // A tick box takes the click on its box.
    void Tick(const QString& Page, int Class)
    {
        QWidget* Row = In(Page, QStringLiteral("Class") + QString::number(Class));
        ASSERT_NE(Row, nullptr);
        auto* Box = Row->findChild<QCheckBox*>(QStringLiteral("Info"));
        // The point is 8 pixels from the left edge at half height, on the indicator rather than in
        // the middle of the label. A click toggles, so a box that was already ticked would end up
        // unticked and fail the check below.
        QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2));
        ASSERT_TRUE(Box->isChecked());
    }
    void Idle()
    {
        ASSERT_TRUE(Kit->WaitFor([this] { return !Covered(); }, 10000)) << Kit->Messages().join('|').toStdString();
    }
    // Typed key by key as a keyboard's input would come (characters outside ASCII too).
    static void TypeText(QWidget* Target, const QString& Text)
    {
        // The loop steps through UTF-16 units, one key press and release each, which suits the
        // Chinese text here; a character made of two units would arrive in halves. Line breaks are
        // not sent this way: the test presses Return for them.
        for (const QChar C : Text) {
            QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(C));
            QCoreApplication::sendEvent(Target, &Press);
            QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(C));
            QCoreApplication::sendEvent(Target, &Release);
        }
    }
    // Card 0 is the newest. A card that does not exist gives an empty string, so a comparison with
    // it fails instead of crashing.
    QString CardText(int i) const
    {
        QWidget* Card = Kit->Find(QStringLiteral("Announce") + QString::number(i));
        return Card ? Card->findChild<QPlainTextEdit*>(QStringLiteral("Content"))->toPlainText() : QString();
    }

    std::unique_ptr<TProgramKit> Kit;
    std::unique_ptr<QLibrary> Library;
    // Doubles as the mark that Dialogs is installed: non-null from OpenTeacher until the dialogs
    // are taken back.
    void (*SetDialogs)(IFileDialogs*) = nullptr;
    TTestDialogs Dialogs;
};

} // namespace

TEST_F(TeacherNoticesRoad, AnnouncementAndMaterialPublishedAndFoundByAStudent)
{
    QTemporaryDir Temp;
    const QString Wav = Temp.filePath("reading.wav"), Mp3 = Temp.filePath("reading.mp3");
    // execute waits for the program to end and returns its exit code, or a negative number if it
    // could not start or crashed, so a machine without flite or lame fails here.
    ASSERT_EQ(QProcess::execute("flite", {"-t", MaterialText, "-o", Wav}), 0);
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "32", "-m", "m", Wav, Mp3}), 0);
    QFile Mp3File(Mp3);
    ASSERT_TRUE(Mp3File.open(QIODevice::ReadOnly));
    const QByteArray Mp3Bytes = Mp3File.readAll();
    // The server key is built from the file's MD5 in upper-case hex; computing it from the bytes
    // on disk gives the test its own expected value.
    const QString Md5 = QString::fromLatin1(QCryptographicHash::hash(Mp3Bytes, QCryptographicHash::Md5).toHex().toUpper());

    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    // An assertion that failed inside OpenTeacher ended only that method, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    Idle();

    // 1. "发布公告": the demo's two announcements, newest first.
    ClickIn(Kit->Find(QStringLiteral("NoticeContent")));
    // The panel may be visible while its list is still being fetched under the cover, so both
    // conditions are awaited together.
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("AnnouncePanel")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(2063).last().value("pageSize").toInt(), 30);
    ASSERT_TRUE(Shown(QStringLiteral("Announce1")));
    EXPECT_EQ(CardText(0), "英语角本周活动主题：My Favourite Book。\n请每位同学准备一分钟的介绍。");
    EXPECT_EQ(In<QLabel>(QStringLiteral("AnnouncePanel"), QStringLiteral("ListPage"))->text(), "1/1");
    // To the class and the study group, two lines.
    Tick(QStringLiteral("AnnouncePanel"), 0);
    Tick(QStringLiteral("AnnouncePanel"), 2);
    auto* Memo = In<QPlainTextEdit>(QStringLiteral("AnnouncePanel"), QStringLiteral("AnnounceSummary"));
    Memo->setFocus();
    TypeText(Memo, QStringLiteral("下周一英语角活动改到302教室。"));
    QTest::keyClick(Memo, Qt::Key_Return);
    TypeText(Memo, QStringLiteral("请带上\"My Favourite Book\"的讲稿。"));
    ASSERT_EQ(Memo->toPlainText(), Announcement);
    ASSERT_TRUE(Kit->Find(QStringLiteral("ConfirmAnnounce"))->isEnabled());
    Kit->Screenshot(QStringLiteral("teacher-notices-announce-typed"));
    ClickIn(Kit->Find(QStringLiteral("ConfirmAnnounce")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("公告发布成功")) && !Covered(); }, 10000));
    const QJsonObject Published = Kit->Received(1011).last();
    // In this literal \\r\\n stands for four typed characters, backslash r backslash n, not for a
    // real line break. The memo's \n is sent in that form and its double quotes become single
    // ones.
    EXPECT_EQ(Published.value("content").toString(), "下周一英语角活动改到302教室。\\r\\n请带上'My Favourite Book'的讲稿。");
    // Ticks 0 and 2 are positions in the list; the request names the classes' ids, 2001 and 2003.
    // The compact text also fixes their order and that nothing else is sent.
    EXPECT_EQ(QJsonDocument(Published.value("classess").toArray()).toJson(QJsonDocument::Compact).toStdString(),
              R"([{"classesId":2001},{"classesId":2003}])");
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("Announce2")); }, 10000));
    // On the card the escaped break is a real line break again, while the quotes stay single: that
    // change is not undone.
    EXPECT_EQ(CardText(0), "下周一英语角活动改到302教室。\n请带上'My Favourite Book'的讲稿。");
    EXPECT_TRUE(Memo->toPlainText().isEmpty());
    // The pointer over the newest card: its orange edge, the history's heading latched.
    QEvent Enter(QEvent::Enter);
    QCoreApplication::sendEvent(Kit->Find(QStringLiteral("Announce0")), &Enter);
    EXPECT_TRUE(Kit->Find(QStringLiteral("OldButton"))->property("checked").toBool());
    Kit->Screenshot(QStringLiteral("teacher-notices-announce-published"));
    // The oldest demo announcement deleted.
    ClickIn(Kit->Find(QStringLiteral("Announce2")));
    ASSERT_TRUE(Kit->Find(QStringLiteral("ConfirmDelete"))->isEnabled());
    ClickIn(Kit->Find(QStringLiteral("ConfirmDelete")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("删除公告成功")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(1013).last().value("classMessages").toArray(), (QJsonArray{QJsonObject{{"id", 47001}}}));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("Announce1")) && !Shown(QStringLiteral("Announce2")); }, 10000));
    Kit->Screenshot(QStringLiteral("teacher-notices-announce-deleted"));

    // 2. "自传资料": title, 40 words, the class, the MP3.
    ClickIn(Kit->Find(QStringLiteral("SelfMaterialTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("SelfMaterialPanel")) && !Covered(); }, 10000));
    // Counts all widgets below the box, not rows; a new row brings several, so the later check
    // asks only for a greater number.
    const int Before = int(Kit->Find(QStringLiteral("MaterialRows"))->findChildren<QWidget*>().size());
    ASSERT_TRUE(Kit->Type(QStringLiteral("MaterialTitle"), QStringLiteral("Walking to School")));
    In<QPlainTextEdit>(QStringLiteral("SelfMaterialPanel"), QStringLiteral("MaterialContent"))->setPlainText(MaterialText);
    Tick(QStringLiteral("SelfMaterialPanel"), 0);
    // Must come before the click, since the dialog's answer is read while the click is handled.
    Dialogs.Answer = Mp3;
    ClickIn(Kit->Find(QStringLiteral("SelectMP3Button")));
    EXPECT_EQ(Kit->Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), "reading.mp3");
    ASSERT_TRUE(Kit->Find(QStringLiteral("UploadMaterial"))->isEnabled()) << Kit->Messages().join('|').toStdString();
    // The pointer over the text's section: filled orange, its heading latched.
    QHoverEvent Hover(QEvent::HoverEnter, QPointF(20, 20), QPointF(20, 20), QPointF(-1, -1));
    QCoreApplication::sendEvent(Kit->Find(QStringLiteral("ContentRect")), &Hover);
    EXPECT_TRUE(In(QStringLiteral("SelfMaterialPanel"), QStringLiteral("ContentButton"))->property("checked").toBool());
    Kit->Screenshot(QStringLiteral("teacher-notices-material-filled"));
    ClickIn(Kit->Find(QStringLiteral("UploadMaterial")));
    // The recording is uploaded before the material is registered, so this wait is twice as long
    // as the others.
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(QStringLiteral("资料发布成功")) && !Covered(); }, 20000))
        << Kit->Messages().join('|').toStdString();
    const QString Key = QStringLiteral("material/20001/") + Md5 + QStringLiteral(".mp3");
    // The key asked for at upload and the one saved with the material must be the same string, or
    // the material would point to no recording.
    EXPECT_EQ(Kit->Received(11).last().value("key").toString(), Key);
    const QJsonObject Saved = Kit->Received(1021).last();
    EXPECT_EQ(Saved.value("origiVoice").toString(), Key);
    EXPECT_EQ(Saved.value("title").toString(), "Walking to School");
    EXPECT_EQ(Saved.value("classess").toArray(), (QJsonArray{QJsonObject{{"classesId", 2001}}}));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("OldMaterialList0")); }, 10000));
    EXPECT_EQ(Kit->Find(QStringLiteral("OldMaterialList0"))->findChild<QLabel*>(QStringLiteral("Title"))->text(),
              "Walking to School");
    EXPECT_GT(int(Kit->Find(QStringLiteral("MaterialRows"))->findChildren<QWidget*>().size()), Before);
    EXPECT_TRUE(Kit->Find<QLineEdit>(QStringLiteral("MaterialTitle"))->text().isEmpty());
    Kit->Screenshot(QStringLiteral("teacher-notices-material-published"));
    // The pointer over the new row: orange with white texts.
    QEvent RowEnter(QEvent::Enter);
    QCoreApplication::sendEvent(Kit->Find(QStringLiteral("OldMaterialList0"))->findChild<QWidget*>(QStringLiteral("ItemCheckBox")),
                                &RowEnter);
    Kit->Screenshot(QStringLiteral("teacher-notices-material-row-hover"));

    // 3. The teacher leaves; a student of the class reads both.
    SetDialogs(nullptr);
    SetDialogs = nullptr;
    ASSERT_TRUE(Kit->Leave());
    // The student speaks to the server directly, without the program's pages, so what it reads is
    // what the server kept.
    TWireClient Student;
    ASSERT_TRUE(LogInWire(Student, "student1", "study123", 1));
    const QJsonObject Notices = Student.Request(Req(2063, Student1, {{"queryType", "list"}, {"pageNum", 1}, {"pageSize", 10}}));
    // The default of -1 makes a reply without an errorCode fail instead of passing as 0.
    ASSERT_EQ(Notices.value("errorCode").toInt(-1), 0);
    const QJsonObject Newest = Notices.value("items").toArray().first().toObject();
    EXPECT_EQ(Newest.value("content").toString(), Published.value("content").toString()) << "\\r\\n kept";
    // Two demo announcements, plus one published, less one deleted.
    EXPECT_EQ(Notices.value("total").toInt(), 2) << "one demo announcement was deleted";

    const QJsonObject Books = Student.Request(Req(2003, Student1));
    qint64 MaterialId = 0;
    const QJsonDocument BooksDoc(Books);
    // The student's own materials, wherever the reply nests them.
    std::function<void(const QJsonValue&)> Walk = [&](const QJsonValue& V) {
        if (V.isObject()) {
            const QJsonObject O = V.toObject();
            if (O.value("origiVoice").toString() == Key)
                MaterialId = O.value("materialId").toInteger();
            for (const QJsonValue& C : O)
                Walk(C);
        } else if (V.isArray()) {
            for (const QJsonValue& C : V.toArray())
                Walk(C);
        }
    };
    Walk(Books);
    ASSERT_GT(MaterialId, 0) << BooksDoc.toJson().toStdString();
    const QJsonObject Single = Student.Request(Req(2021, Student1, {{"queryType", "single"}, {"materialId", MaterialId}}));
    const QJsonObject Item = Single.value("items").toArray().first().toObject();
    EXPECT_EQ(Item.value("origiVoice").toString(), Key);
    EXPECT_EQ(Item.value("content").toString(), MaterialText);
    const QString Url = Student.Request(Req(13, Student1, {{"key", Key}})).value("url").toString();
    ASSERT_FALSE(Url.isEmpty());
    // Dropping scheme and authority leaves the path with its query, still percent-encoded, as a
    // request line needs it. The connection itself goes to the kit's own port.
    const QByteArray Target = QUrl(Url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    const QByteArray Answer =
        Exchange(Kit->Server().HttpPort(), "GET " + Target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The first blank line ends the headers, so the same four bytes inside the recording do no
    // harm. The body starts 4 bytes further: with the blank line found at 120, at 124.
    const qsizetype Body = Answer.indexOf("\r\n\r\n");
    ASSERT_GT(Body, 0);
    EXPECT_TRUE(Answer.startsWith("HTTP/1.1 200")) << Answer.left(200).toStdString();
    EXPECT_EQ(Answer.mid(Body + 4), Mp3Bytes);
}
