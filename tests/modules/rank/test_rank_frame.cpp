// The ranking screen offscreen with fakes, as the host drives it: a student's own class
// (members, then voices, gold and study), rows with medals, numbers and member names,
// paging the good voices by scrolling, the toggles, playback (fetched once into tmp/,
// then played from there) and the end of a playback through the main-thread hop; a
// teacher's chooser of classes only. Rendered for a student and for a teacher.

#include "AppPath.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "RankItems.h"
#include "RankUnit.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "SoundEngine.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <thread>

namespace {

class TRankTestSound : public ISoundEngine
{
public:
    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent& P) override { StopProc = P; }
    void SetisSelectCancelButton(bool) override {}
    bool GetisRecording() override { return false; }
    bool GetisSelectConfirmButton() override { return false; }
    bool GetisSelectCancelButton() override { return false; }
    bool GetMicrophoneInit() override { return false; }
    ICustomMessagePtr GetMyMsg() override { return nullptr; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return -1; }
    TNotifyEvent GetSndStopProc() override { return StopProc; }
    double SoundLength(QString) override { return -1; }
    double SoundLength(QBuffer*) override { return -1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    void PlaySound(QString F, bool) override { Calls << "Play " + QFileInfo(F).fileName(); }
    void PlaySound(QString F, bool, bool) override { Calls << "Play " + QFileInfo(F).fileName(); }
    void PlaySound(QString, int) override {}
    void PlaySound(QString, int, int) override {}
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString F) override { Calls << "Stop " + QFileInfo(F).fileName(); }
    void StopSound() override { Calls << "StopSound"; }
    void StartRecord(QString) override {}
    void StartRecord(QString, bool) override {}
    void StopRecord() override {}
    TNotifyEvent StopProc;
    QStringList Calls;
};

constexpr qint64 ClassId = 2001;

class TRankKit
{
public:
    explicit TRankKit(bool Teacher = false)
    {
        TAppPath::SetProgramFolder(FProgram.path());
        Parent.resize(TRankFrame::FrameWidth, TRankFrame::FrameHeight);
        SetFillsChildren(&Parent);
        Login->SetUID(Teacher ? 20001 : 30001);
        Login->SetUserType(Teacher ? 2 : 1);
        User->SetClassesId(Teacher ? 0 : ClassId);
        Module.CreateFrame(&Parent);
        Module.SetSendMsg([this](const QString& T) { Sent << QJsonDocument::fromJson(T.toUtf8()).object(); });
        Module.SetSoundEngine(Sound);
        Module.SetArchivePackage(Skin);
        Module.SetMsgForm(Messages);
        Module.SetLoginInfos(Login);
        Frame()->SetDownloader([this](const QString& Url, const QString& File) {
            Downloads << Url;
            QFile F(File);
            return F.open(QIODevice::WriteOnly) && F.write("ID3") == 3;
        });
        Parent.show();
    }
    ~TRankKit()
    {
        Module.DeleteFrame();
        TAppPath::SetProgramFolder(QString());
    }
    TRankFrame* Frame() const { return Module.Frame(); }
    template <class T = QWidget> T* Find(const QString& Name) const { return Parent.findChild<T*>(Name); }
    void Reply(const QJsonObject& R) { Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(R).toJson(QJsonDocument::Compact))); }
    void Start() { Module.SetUserInfos(User); }
    QJsonObject Last() const { return Sent.isEmpty() ? QJsonObject() : Sent.last(); }
    QString Path(const QString& R) const { return TAppPath::ProgramPath(R); }

    QWidget Parent;
    TFrameModule<TRankFrame> Module{"TRankMod"};
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TRankTestSound> Sound = std::make_shared<TRankTestSound>();
    std::shared_ptr<TSkinFolderArchive> Skin = std::make_shared<TSkinFolderArchive>();
    QList<QJsonObject> Sent;
    QStringList Downloads;

private:
    QTemporaryDir FProgram;
};

const QStringList Names = {"李雷", "韩梅梅", "王芳", "张伟", "刘洋"};

QJsonObject Members()
{
    QJsonArray Items;
    for (int i = 0; i < Names.size(); ++i)
        Items.append(QJsonObject{{"studentId", 30001 + i}, {"truename", Names[i]}, {"classesId", ClassId}});
    return {{"apiCode", 2018}, {"errorCode", 0}, {"items", Items}};
}

QJsonObject Voices(int Count, int From = 0)
{
    QJsonArray Items;
    for (int i = From; i < From + Count; ++i)
        Items.append(QJsonObject{{"uid", 30001 + i % 6},
                                 {"voice", QStringLiteral("goodVoice/%1/s%2.mp3").arg(30001 + i % 6).arg(i)},
                                 {"created", QStringLiteral("2026-12-1%1 09:3%2:00").arg(i % 7).arg(i % 10)},
                                 {"bookName", "八年级英语上册"},
                                 {"unitName", "Unit 1 Friends"},
                                 {"lessonName", "Lesson 2 My Best Friend"},
                                 {"score", 98.5 - i * 0.5}});
    return {{"apiCode", 1066}, {"errorCode", 0}, {"classesId", ClassId}, {"listType", 2}, {"items", Items}};
}

QJsonObject Counts(int ListType, int Count)
{
    QJsonArray Items;
    for (int i = 0; i < Count; ++i)
        Items.append(QJsonObject{{"uid", 30001 + i}, {"numCount", 20 - 3 * i}});
    return {{"apiCode", 1066}, {"errorCode", 0}, {"classesId", ClassId}, {"listType", ListType}, {"items", Items}};
}

void LoadStudent(TRankKit& Kit, int VoiceRows)
{
    Kit.Start();
    Kit.Reply(Members());
    Kit.Reply(Voices(VoiceRows));
    Kit.Reply(Counts(5, 4));
    Kit.Reply(Counts(6, 5));
}

} // namespace

TEST(RankFrame, AStudentSeesTheOwnClassWithMedalsAndMemberNames)
{
    TRankKit Kit;
    Kit.Start();
    EXPECT_TRUE(Kit.Frame()->Busy());
    EXPECT_TRUE(Kit.Find("SelectClassCombo")->isHidden());
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInt(), ClassId);
    Kit.Reply(Members());
    Kit.Reply(Voices(40));
    Kit.Reply(Counts(5, 4));
    Kit.Reply(Counts(6, 5));
    EXPECT_FALSE(Kit.Frame()->Busy());

    const auto Rows = Kit.Frame()->VoiceRows();
    ASSERT_EQ(Rows.size(), 40);
    EXPECT_EQ(Rows[0]->objectName(), "CVRank0");
    EXPECT_TRUE(Rows[0]->HasIcon());
    EXPECT_TRUE(Rows[2]->HasIcon());
    EXPECT_FALSE(Rows[3]->HasIcon());
    EXPECT_EQ(Rows[3]->Rank(), 4);
    EXPECT_EQ(Rows[1]->TrueName(), "韩梅梅");
    EXPECT_TRUE(Rows[5]->TrueName().isEmpty()) << "uid 30006 is no member: no name";
    EXPECT_EQ(Rows[0]->Time(), "2026/12/10 09:30");
    EXPECT_EQ(Rows[0]->Score(), "98.5");
    EXPECT_EQ(Rows[4]->Score(), "96.5");
    EXPECT_EQ(Rows[0]->Lesson(), "Unit 1 Friends\r\n   Lesson 2 My Best Friend");
    const auto Gold = Kit.Frame()->GoldRows();
    ASSERT_EQ(Gold.size(), 4);
    EXPECT_EQ(Gold[0]->objectName(), "CGRank0");
    EXPECT_TRUE(Gold[0]->HasIcon());
    EXPECT_EQ(Gold[3]->Rank(), 4);
    EXPECT_EQ(Gold[3]->TrueName(), "张伟");
    EXPECT_EQ(Gold[0]->Score(), "20");
    ASSERT_EQ(Kit.Frame()->StudyRows().size(), 5);
    EXPECT_EQ(Kit.Frame()->StudyRows()[4]->objectName(), "CSRank4");
    SaveShot(&Kit.Parent, QStringLiteral("rank-student"));

    // Scrolling down asks page 2, whose first row is numbered 41 and has no medal.
    QScrollBar* Bar = Kit.Find<QScrollArea>("RankScroll1")->verticalScrollBar();
    ASSERT_GT(Bar->maximum(), 0);
    const int Asked = Kit.Sent.size();
    Bar->setValue(40);
    ASSERT_EQ(Kit.Sent.size(), Asked + 1);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 2);
    EXPECT_TRUE(Kit.Find("RankScroll1")->isHidden()) << "a still picture while the page loads";
    Kit.Reply(Voices(12, 40));
    EXPECT_FALSE(Kit.Find("RankScroll1")->isHidden());
    ASSERT_EQ(Kit.Frame()->VoiceRows().size(), 52);
    EXPECT_EQ(Kit.Frame()->VoiceRows()[40]->Rank(), 41);
    EXPECT_FALSE(Kit.Frame()->VoiceRows()[40]->HasIcon());
    Bar->setValue(Bar->value() + 30);
    EXPECT_EQ(Kit.Sent.size(), Asked + 1) << "a short page was the last";
}

TEST(RankFrame, PlaybackFetchesOnceAndTheEndOfPlaybackHopsToTheMainThread)
{
    TRankKit Kit;
    LoadStudent(Kit, 3);
    auto Rows = Kit.Frame()->VoiceRows();
    QTest::mouseClick(Rows[1]->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(Rows[1]->Pressed());
    EXPECT_FALSE(Rows[0]->CanPlay()) << "the other buttons hide while one plays";
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 13);
    EXPECT_EQ(Kit.Last().value("key").toString(), "goodVoice/30002/s1.mp3");
    Kit.Reply({{"apiCode", 14}, {"errorCode", 0}, {"url", "http://127.0.0.1:1/s1.mp3"}});
    EXPECT_TRUE(QFileInfo::exists(Kit.Path("tmp/s1.mp3")));
    EXPECT_EQ(Kit.Sound->Calls.last(), "Play s1.mp3");

    // The end of the playback comes from the sound library's thread.
    std::thread([&] { Kit.Sound->StopProc(nullptr); }).join();
    ASSERT_TRUE(WaitUntil([&] { return Rows[0]->CanPlay(); }, 2000));
    EXPECT_FALSE(Rows[1]->Pressed());
    EXPECT_TRUE(Kit.Sound->Calls.contains("Stop s1.mp3"));

    // The cached file plays again without a request.
    const int Asked = Kit.Sent.size();
    QTest::mouseClick(Rows[1]->PlayButton(), Qt::LeftButton);
    EXPECT_EQ(Kit.Sent.size(), Asked);
    EXPECT_EQ(Kit.Sound->Calls.last(), "Play s1.mp3");
    EXPECT_EQ(Kit.Downloads.size(), 1);

    // The voice toggle stops the playback and reloads page 1 for the month.
    QTest::mousePress(Kit.Find("VoiceRankToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Last().value("timeType").toString() == "month"; }, 2000));
    EXPECT_TRUE(Kit.Sound->Calls.contains("StopSound"));
    EXPECT_EQ(Kit.Last().value("listType").toInt(), 2);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1);
    EXPECT_TRUE(Kit.Frame()->VoiceRows().isEmpty());
    EXPECT_TRUE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Find<QLabel>("VoiceToggleButtonLabel")->text(), "月");
    Kit.Reply(Voices(2));
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Frame()->VoiceRows().size(), 2);
    // The gold toggle reloads the gold list only.
    QTest::mousePress(Kit.Find("GoldToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Last().value("listType").toInt() == 5; }, 2000));
    EXPECT_EQ(Kit.Last().value("timeType").toString(), "month");
    EXPECT_TRUE(Kit.Frame()->GoldRows().isEmpty());
    EXPECT_EQ(Kit.Frame()->StudyRows().size(), 5);
}

TEST(RankFrame, ATeacherChoosesAmongClassesOnly)
{
    TRankKit Kit(true);
    Kit.Start();
    EXPECT_FALSE(Kit.Find("SelectClassCombo")->isHidden());
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 2019);
    Kit.Reply({{"apiCode", 2020}, {"errorCode", 0},
               {"items", QJsonArray{QJsonObject{{"classesId", ClassId}, {"className", "八年级(2)班"}, {"classType", 1}},
                                    QJsonObject{{"classesId", 2003}, {"className", "英语角"}, {"classType", 2}},
                                    QJsonObject{{"classesId", 2002}, {"className", "八年级(3)班"}, {"classType", 1}}}}});
    auto* Combo = Kit.Find<QComboBox>("SelectClassCombo");
    ASSERT_EQ(Combo->count(), 2);
    EXPECT_EQ(Combo->itemText(1), "八年级(3)班");
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInt(), ClassId);
    Kit.Reply(Members());
    Kit.Reply(Voices(6));
    Kit.Reply(Counts(5, 3));
    Kit.Reply(Counts(6, 4));
    EXPECT_EQ(Kit.Frame()->VoiceRows().size(), 6);
    SaveShot(&Kit.Parent, QStringLiteral("rank-teacher"));

    // Another class: everything reloads, the members first.
    Combo->setCurrentIndex(1);
    EXPECT_TRUE(Kit.Frame()->VoiceRows().isEmpty());
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInt(), 2002);
    EXPECT_TRUE(Kit.Frame()->Busy());
}

TEST(RankFrame, ATeacherWithoutAClassSeesTheNote)
{
    TRankKit Kit(true);
    Kit.Start();
    Kit.Reply({{"apiCode", 2020}, {"errorCode", 0},
               {"items", QJsonArray{QJsonObject{{"classesId", 2003}, {"className", "英语角"}, {"classType", 2}}}}});
    EXPECT_EQ(Kit.Find<QComboBox>("SelectClassCombo")->count(), 0);
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_FALSE(Kit.Find("NoClassNote")->isHidden());
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2019);
}
