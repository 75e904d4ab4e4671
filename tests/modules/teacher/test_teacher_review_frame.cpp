// The homework comment window in the real ModDocent.so as the host drives it, every service
// a fake, offscreen: opened from the results' "点评", the comments drawn earliest first under
// their days, a text sent and one refused when blank, one "撤销" at a time and a revocation
// merged, a cached voice played without a download, a recording thrown away at the 60th
// tick, and a search with no match hiding the inputs. The window is rendered in both
// modes and while recording to build/artefacts/screens/teacher-review-frame-*.png.

#include "AppPath.h"
#include "ClassRegistry.h"
#include "Clock.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TeacherFrameKit.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr qint64 TeacherUid = 20001;
constexpr qint64 HomeworkId = 5000000000;
constexpr qint64 ClassId = 2001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// A sound engine that also notes the recorder's calls and gives a set length and level.
class TRecordingSound : public TFakeSound
{
public:
    double Length = -1;
    int Level = 0;
    // A device that fails: recordings refused at their start, playbacks of files refused;
    // LoseRecording stops the running recording as a device lost in the middle would.
    bool RefuseRecording = false;
    bool RefusePlayback = false;
    void StartRecord(QString f) override
    {
        Calls << QStringLiteral("StartRecord ") + f;
        RecordFault = {};
        if (RefuseRecording)
            RecordFault = Refused(true);
        Recording = !RefuseRecording;
    }
    void StartRecord(QString f, bool) override { StartRecord(f); }
    void StopRecord() override
    {
        Calls << QStringLiteral("StopRecord");
        Recording = false;
    }
    void LoseRecording()
    {
        Recording = false;
        RecordFault.What = TSoundFault::Lost;
        RecordFault.Recording = true;
    }
    void PlaySound(QString f, bool) override
    {
        Calls << QStringLiteral("PlaySound ") + f;
        PlayFault = RefusePlayback ? Refused(false) : TSoundFault();
    }
    bool GetisRecording() override { return Recording; }
    double GetRecordFileLength() override { return Length; }
    int GetRecordingVol() override { return Level; }
    TSoundFault GetRecordFault() override { return RecordFault; }
    TSoundFault GetPlayFault() override { return PlayFault; }

private:
    static TSoundFault Refused(bool Recording)
    {
        TSoundFault f;
        f.What = TSoundFault::Refused;
        f.Recording = Recording;
        f.Reason = QStringLiteral("设备被占用");
        return f;
    }
    bool Recording = false;
    TSoundFault RecordFault, PlayFault;
};

QJsonObject Comment(qint64 Id, int To, qint64 Object, const char* Text, const char* Voice, int Len, const char* Created)
{
    return {{"assignCommId", Id}, {"toObject", To}, {"objectId", Object}, {"description", QString::fromUtf8(Text)},
            {"voice", QString::fromUtf8(Voice)}, {"voiceLen", Len}, {"created", QString::fromUtf8(Created)}};
}

class TeacherReviewFrame : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::UseFolder(Folder));
        QDir().mkpath(TAppPath::ProgramPath(QStringLiteral("tmp")));
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::WireAsHost(*Module, {Host, Jobs, Sent, Sound, std::make_shared<TFakeHint>(), Messages, Login, User});
        Receive(Json({{"apiCode", 2020}, {"errorCode", 0},
                      {"items", QJsonArray{QJsonObject{{"classesId", ClassId}, {"className", "八年级(2)班"}, {"classType", 1}}}}}));
        OpenResults();
    }
    void TearDown() override
    {
        TeacherFrameKit::CloseAndLeaveFolder(Module);
    }

    // The check page, the class, its one homework and three members, the results.
    void OpenResults()
    {
        const QString Given = Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 1},
                                    {"items", QJsonArray{QJsonObject{{"assignmentId", HomeworkId}, {"assignType", "L"}, {"content", "读课文"},
                                                                     {"created", "2024-09-01 08:00:00"}, {"startTime", "2024-09-01 08:00:00"},
                                                                     {"endTime", "2024-09-08 23:59:59"}}}}});
        // The first page ("布置作业") asks its list first.
        Receive(Given);
        Click(Find(QStringLiteral("CheckHomeworkTitle")));
        Click(Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
        Click(Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("ComboItems0"))->findChild<QWidget*>(
            QStringLiteral("Rectangle1")));
        Receive(Given);
        QJsonArray Members;
        const char* Names[] = {"李明", "张华", "王小红"};
        for (int i = 0; i < 3; ++i)
            Members.append(QJsonObject{{"studentId", 30001 + i}, {"recognizeCode", QStringLiteral("s%1").arg(i)},
                                       {"truename", QString::fromUtf8(Names[i])}});
        Receive(Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", ClassId}, {"items", Members}}));
        ASSERT_TRUE(WaitUntil([this] { return Find(QStringLiteral("homeworkinfo0")) && Find(QStringLiteral("homeworkinfo0"))->isVisible(); }, 5000));
        ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
        Click(Find(QStringLiteral("homeworkinfo0")));
        Receive(Json({{"apiCode", 1064}, {"errorCode", 0}, {"totalLessons", 1}, {"items", QJsonArray{}}}));
        ASSERT_NE(Find(QStringLiteral("HomeworkResultPanel")), nullptr);
    }
    // "点评" and the comments: class ones over three days in shuffled order (one without a
    // time), a personal text and voice for 李明.
    void OpenReview()
    {
        Sent.clear();
        Jobs.clear();
        Click(In(QStringLiteral("HomeworkResultPanel"), QStringLiteral("Review")));
        ASSERT_NE(Panel(), nullptr);
        QJsonArray Items{Comment(3, 2, ClassId, "第三天的点评", "", -1, "2024-09-05 09:00:00"),
                         Comment(1, 2, ClassId, "第一天\\r\\n两行", "review/20001/A.mp3", 7, "2024-09-02 10:00:00"),
                         Comment(4, 2, ClassId, "没有时间", "", -1, ""),
                         Comment(2, 2, ClassId, "", "review/20001/B.mp3", 12, "2024-09-03 10:00:00"),
                         Comment(5, 2, ClassId, "同一天", "", -1, "2024-09-05 08:00:00"),
                         Comment(6, 1, 30001, "李明读得很好", "review/20001/C.mp3", 4, "2024-09-04 10:00:00")};
        Receive(Json({{"apiCode", 2280}, {"errorCode", 0}, {"items", Items}}));
    }
    template <class T = QWidget> T* Find(const QString& Name) const { return Host.findChild<T*>(Name); }
    template <class T = QWidget> T* In(const QString& Parent, const QString& Name) const
    {
        QWidget* P = Find(Parent);
        return P ? P->findChild<T*>(Name) : nullptr;
    }
    QWidget* Panel() const { return Find(QStringLiteral("HomeworkReviewPanel")); }
    template <class T = QWidget> T* P(const QString& Name) const { return Panel() ? Panel()->findChild<T*>(Name) : nullptr; }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    bool Covered() const { return TeacherFrameKit::Covered(Host); }
    bool Shown(const QString& Name) const
    {
        const QWidget* W = P(Name);
        return W && W->isVisible();
    }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    QJsonObject Last(int Code) const { return SentCodes(Code).isEmpty() ? QJsonObject() : SentCodes(Code).last(); }
    void Click(QWidget* W) { TeacherFrameKit::Click(Host, W); }
    // The shown comment items top to bottom: "day:<text>", "text:<text>", "voice:<length>".
    QStringList Items() const
    {
        QList<QWidget*> All;
        for (QWidget* W : P(QStringLiteral("ReviewContent"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (W->isVisible() && !W->objectName().isEmpty())
                All << W;
        std::sort(All.begin(), All.end(), [](QWidget* A, QWidget* B) { return A->y() < B->y(); });
        QStringList Out;
        for (QWidget* W : All) {
            if (W->objectName().startsWith("reviewtime"))
                Out << "day:" + W->findChild<QLabel*>("ReviewTime")->text();
            else if (W->objectName().startsWith("reviewtext"))
                Out << "text:" + W->findChild<QLabel*>("ReviewText")->text();
            else
                Out << "voice:" + W->findChild<QLabel*>("VoiceLength")->text();
        }
        return Out;
    }
    void Shot(const QString& Name)
    {
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        Host.grab().save(QStringLiteral(SHOTS_DIR "/teacher-review-frame-") + Name + QStringLiteral(".png"));
    }

    static QLibrary* Library;
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TRecordingSound> Sound = std::make_shared<TRecordingSound>();
    QStringList Sent, Jobs;
};
QLibrary* TeacherReviewFrame::Library = nullptr;

} // namespace

TEST_F(TeacherReviewFrame, OpensOnTheHomeworkAndDrawsTheClassCommentsEarliestFirstUnderTheirDays)
{
    OpenReview();
    // A window of the module: the host covers everything else, and the window lies on the
    // host's layout, over the whole module area.
    EXPECT_EQ(Jobs.filter("module"), QStringList{"show module"});
    EXPECT_EQ(Panel()->parentWidget(), &Host);
    EXPECT_EQ(Panel()->geometry(), QRect(0, 0, 1024, 626));
    EXPECT_EQ(Last(2279), (QJsonObject{{"apiCode", 2279}, {"uid", TeacherUid}, {"queryType", "list"},
                                       {"assignmentId", HomeworkId}, {"classesId", ClassId}}));
    EXPECT_EQ(P<QLabel>("Label1")->text(), "八年级(2)班");
    EXPECT_EQ(P<QRadioButton>("ClassReviewCheck")->text(), "班级点评");
    // No mode yet: no inputs, no members, and 李明's row shows both marks.
    EXPECT_FALSE(P<QRadioButton>("ClassReviewCheck")->isChecked());
    EXPECT_FALSE(P<QRadioButton>("StudentsReviewCheck")->isChecked());
    EXPECT_FALSE(Shown("ConfirmContent"));
    EXPECT_FALSE(Shown("RecButton"));
    EXPECT_FALSE(Shown("MembersListScroll"));
    EXPECT_FALSE(P("ReviewStudents0")->findChild<QWidget*>("PlayButton")->isHidden());
    EXPECT_FALSE(P("ReviewStudents0")->findChild<QWidget*>("ReviewTextRect")->isHidden());
    EXPECT_TRUE(P("ReviewStudents1")->findChild<QWidget*>("PlayButton")->isHidden());

    Click(P("ClassReviewCheck"));
    // The comment without a time first; two on the 5th under one label; a closing label.
    EXPECT_EQ(Items(), (QStringList{"day:", "text:没有时间", "day:2024年9月2日", "text:第一天\n两行", "voice:7\"",
                                    "day:2024年9月3日", "voice:12\"", "day:2024年9月5日", "text:同一天", "text:第三天的点评",
                                    "day:"}));
    EXPECT_TRUE(Shown("ConfirmContent"));
    EXPECT_TRUE(Shown("RecButton"));
    EXPECT_FALSE(P<QLineEdit>("FastSearch")->isEnabled());
    // The class list widens a voice bubble 5 px a second.
    EXPECT_EQ(DesignRect(P("reviewvoice1")->findChild<QWidget*>("Bubble")).width() -
                  DesignRect(P("reviewvoice0")->findChild<QWidget*>("Bubble")).width(),
              25);
    Shot(QStringLiteral("class"));

    // Closing leaves nothing behind, the host's cover included.
    Click(P("CancelButton"));
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Jobs.filter("module"), (QStringList{"show module", "close module"}));
}

TEST_F(TeacherReviewFrame, ATextIsSentAsEscapedAndAppendedAndARevocationLeavesOneRevokeVisible)
{
    OpenReview();
    Click(P("ClassReviewCheck"));
    Sent.clear();
    // Blanks only: refused here, nothing sent.
    P<QPlainTextEdit>("Content")->setPlainText("  \n ");
    Click(P("ConfirmContent"));
    EXPECT_EQ(Messages->Shown.last(), "不能发送空点评");
    EXPECT_TRUE(SentCodes(279).isEmpty());

    P<QPlainTextEdit>("Content")->setPlainText("大家读得\"很好\"\n继续努力\n");
    Click(P("ConfirmContent"));
    EXPECT_EQ(Last(279), (QJsonObject{{"apiCode", 279}, {"uid", TeacherUid}, {"toObject", 2}, {"objectId", ClassId},
                                      {"assignCommId", 0}, {"teacherId", TeacherUid}, {"assignmentId", HomeworkId},
                                      {"description", "大家读得'很好'\\r\\n继续努力"}, {"voice", ""}, {"voiceLen", -1}}));
    EXPECT_FALSE(Shown("ConfirmContent")) << "one send at a time";
    Jobs.clear();
    Receive(Json({{"apiCode", 280}, {"errorCode", 0}, {"assignCommId", 9}}));
    EXPECT_EQ(Messages->Shown.last(), "点评成功");
    // The message's end took the host's cover away; the window is still open.
    EXPECT_EQ(Jobs, QStringList{"show module"});
    EXPECT_EQ(Items().mid(Items().size() - 3),
              (QStringList{"day:" + QStringLiteral("%1年%2月%3日").arg(TClock::Today().year()).arg(TClock::Today().month()).arg(TClock::Today().day()),
                           "text:大家读得'很好'\n继续努力", "day:"}));
    EXPECT_TRUE(P<QPlainTextEdit>("Content")->toPlainText().isEmpty());
    EXPECT_TRUE(Shown("ConfirmContent"));

    // DelButton on one item, then on another: only the second "撤销" shows.
    Click(P("reviewtext0")->findChild<QWidget*>("DelButton"));
    EXPECT_TRUE(P("reviewtext0")->findChild<QWidget*>("DeleteButton")->isVisible());
    Click(P("reviewvoice1")->findChild<QWidget*>("DelButton"));
    int Visible = 0;
    for (QWidget* W : P("ReviewContent")->findChildren<QWidget*>("DeleteButton"))
        Visible += W->isVisible();
    EXPECT_EQ(Visible, 1);
    EXPECT_TRUE(P("reviewvoice1")->findChild<QWidget*>("DeleteButton")->isVisible());

    // Revoking comment 1's voice keeps its text shown.
    Sent.clear();
    Click(P("reviewvoice0")->findChild<QWidget*>("DelButton"));
    Click(P("reviewvoice0")->findChild<QWidget*>("DeleteButton"));
    EXPECT_EQ(Last(279), (QJsonObject{{"apiCode", 279}, {"uid", TeacherUid}, {"toObject", 2}, {"objectId", ClassId},
                                      {"assignCommId", 1}, {"teacherId", TeacherUid}, {"assignmentId", HomeworkId},
                                      {"voice", ""}, {"voiceLen", -1}}));
    Receive(Json({{"apiCode", 280}, {"errorCode", 0}, {"assignCommId", 1}}));
    EXPECT_EQ(Messages->Shown.last(), "撤销成功");
    EXPECT_EQ(Items().mid(2, 3), (QStringList{"day:2024年9月2日", "text:第一天\n两行", "day:2024年9月3日"}));

    // A refused revocation changes nothing and says why.
    const QStringList Before = Items();
    Click(P("reviewtext0")->findChild<QWidget*>("DelButton"));
    Click(P("reviewtext0")->findChild<QWidget*>("DeleteButton"));
    EXPECT_EQ(Last(279).value("description").toString(), "");
    Receive(Json({{"apiCode", 280}, {"errorCode", 403}, {"errorText", "点评不存在"}}));
    EXPECT_EQ(Messages->Shown.last(), "280 Error;点评不存在");
    EXPECT_EQ(Items(), Before);
}

TEST_F(TeacherReviewFrame, AVoiceCommentPlaysFromItsCacheAndAnUncachedOneAsksItsAddress)
{
    OpenReview();
    Click(P("ClassReviewCheck"));
    QFile Cache(TAppPath::ProgramPath(QStringLiteral("tmp/review1.mp3")));
    ASSERT_TRUE(Cache.open(QIODevice::WriteOnly));
    Cache.write("ID3");
    Cache.close();
    Sent.clear();
    Sound->Calls.clear();
    Click(P("reviewvoice0")->findChild<QWidget*>("PlayButton"));
    EXPECT_TRUE(SentCodes(13).isEmpty());
    EXPECT_TRUE(Sound->Calls.contains("PlaySound " + Cache.fileName()));
    // The end of the playback comes back on the main thread and rests the item.
    ASSERT_TRUE(Sound->StopProc);
    Sound->StopProc(nullptr);
    QTest::qWait(20);
    Click(P("reviewvoice1")->findChild<QWidget*>("PlayButton"));
    EXPECT_EQ(Last(13), (QJsonObject{{"apiCode", 13}, {"uid", TeacherUid}, {"key", "review/20001/B.mp3"}}));
    // A refused address stops the item.
    Receive(Json({{"apiCode", 14}, {"errorCode", 403}, {"errorText", "无权获取该点评"}}));
    EXPECT_EQ(Messages->Shown.last(), "14 Error;无权获取该点评");
    Sent.clear();
    Click(P("reviewvoice1")->findChild<QWidget*>("PlayButton"));
    EXPECT_EQ(SentCodes(13).size(), 1) << "the item was at rest, so a click plays it again";
}

TEST_F(TeacherReviewFrame, ARecordingIsThrownAwayAtTheSixtiethTickAndASearchWithoutMatchHidesTheInputs)
{
    OpenReview();
    Click(P("StudentsReviewCheck"));
    EXPECT_TRUE(Shown("MembersListScroll"));
    EXPECT_TRUE(P<QLineEdit>("FastSearch")->isEnabled());
    EXPECT_FALSE(Shown("RecButton"));
    Click(P("ReviewStudents0"));
    EXPECT_EQ(Items(), (QStringList{"day:2024年9月4日", "text:李明读得很好", "voice:4\"", "day:"}));
    EXPECT_TRUE(Shown("RecButton"));
    EXPECT_TRUE(Shown("ConfirmContent"));
    Shot(QStringLiteral("personal"));

    Sent.clear();
    Sound->Calls.clear();
    Sound->Level = 60;
    Click(P("RecButton"));
    EXPECT_TRUE(Sound->Calls.contains("StartRecord " + TAppPath::ProgramPath(QStringLiteral("tmp/review.wav"))));
    EXPECT_TRUE(Shown("RecordingRect"));
    EXPECT_FALSE(Shown("RecButton"));
    QFile Wav(TAppPath::ProgramPath(QStringLiteral("tmp/review.wav")));
    ASSERT_TRUE(Wav.open(QIODevice::WriteOnly));
    Wav.write("RIFF");
    Wav.close();
    // The level comes from the 100 ms poll.
    ASSERT_TRUE(WaitUntil([this] { return !P<QLabel>("VolumeGlyph")->pixmap().isNull(); }, 2000));
    auto* Timer = P<QTimer>("RecTimer");
    ASSERT_NE(Timer, nullptr);
    EXPECT_TRUE(Timer->isActive());
    for (int i = 0; i < 59; ++i)
        QMetaObject::invokeMethod(Timer, "timeout");
    EXPECT_EQ(P<QProgressBar>("RecProgress")->value(), 59);
    EXPECT_TRUE(Shown("RecordingRect")) << "59 seconds can still be sent";
    Shot(QStringLiteral("recording"));
    QMetaObject::invokeMethod(Timer, "timeout");
    EXPECT_FALSE(Shown("RecordingRect"));
    EXPECT_EQ(P<QProgressBar>("RecProgress")->value(), 0);
    EXPECT_TRUE(Shown("RecButton"));
    EXPECT_FALSE(Timer->isActive());
    EXPECT_TRUE(Sound->Calls.contains("StopRecord"));
    EXPECT_FALSE(Wav.exists());
    EXPECT_TRUE(SentCodes(11).isEmpty());
    EXPECT_TRUE(SentCodes(279).isEmpty());

    // The search: no match hides the rows and, the chosen student gone, both inputs.
    P<QLineEdit>("FastSearch")->setText("赵");
    QTest::keyClick(P("FastSearch"), Qt::Key_Return);
    EXPECT_EQ(P("MembersContent")->findChildren<QWidget*>(QRegularExpression("^ReviewSearchedStudents")).size(), 0);
    EXPECT_FALSE(P("ReviewStudents0")->isVisible());
    EXPECT_FALSE(Shown("RecButton"));
    EXPECT_FALSE(Shown("ConfirmContent"));
    // A match: its row, carrying the selection and the marks.
    P<QLineEdit>("FastSearch")->setText("李");
    QTest::keyClick(P("FastSearch"), Qt::Key_Return);
    QWidget* Found = P("ReviewSearchedStudents0");
    ASSERT_NE(Found, nullptr);
    EXPECT_TRUE(Found->isVisible());
    EXPECT_FALSE(Found->findChild<QWidget*>("PlayButton")->isHidden());
    EXPECT_TRUE(Shown("RecButton"));
}

// A sound device that fails: a voice comment that cannot start leaves the panel with its
// microphone and sends nothing; one whose device stops in the middle ends there and sends
// nothing; a comment that cannot be played says what failed and rests its button.
TEST_F(TeacherReviewFrame, AFailingDeviceSendsNoCommentAndRestsThePlayButton)
{
    OpenReview();
    Click(P("ClassReviewCheck"));
    ASSERT_TRUE(Shown("RecButton"));
    Sent.clear();
    Sound->RefuseRecording = true;
    Click(P("RecButton"));
    EXPECT_FALSE(Shown("RecordingRect"));
    EXPECT_TRUE(Shown("RecButton"));
    EXPECT_FALSE(P<QTimer>("RecTimer")->isActive());

    Sound->RefuseRecording = false;
    Click(P("RecButton"));
    ASSERT_TRUE(Shown("RecordingRect"));
    Sound->LoseRecording();
    ASSERT_TRUE(WaitUntil([this] { return !Shown("RecordingRect"); }, 2000)) << "ended where the device stopped";
    EXPECT_TRUE(Shown("RecButton"));
    EXPECT_FALSE(QFile::exists(TAppPath::ProgramPath(QStringLiteral("tmp/review.wav"))));
    EXPECT_TRUE(SentCodes(11).isEmpty()) << "no upload";
    EXPECT_TRUE(SentCodes(279).isEmpty()) << "no comment";

    QFile Cache(TAppPath::ProgramPath(QStringLiteral("tmp/review1.mp3")));
    ASSERT_TRUE(Cache.open(QIODevice::WriteOnly));
    Cache.write("ID3");
    Cache.close();
    Messages->Shown.clear();
    Sound->RefusePlayback = true;
    Click(P("reviewvoice0")->findChild<QWidget*>("PlayButton"));
    ASSERT_EQ(Messages->Shown.size(), 1);
    EXPECT_TRUE(Messages->Shown[0].startsWith(QStringLiteral("播放错误："))) << Messages->Shown[0].toStdString();
    // At rest again: a second press plays again (and is refused again).
    Click(P("reviewvoice0")->findChild<QWidget*>("PlayButton"));
    EXPECT_EQ(Messages->Shown.size(), 2);
}
