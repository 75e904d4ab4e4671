#pragma once
// The ranking screen on its own, offscreen, as the host would drive it: the module class
// over the frame (base's TFrameModule), the services injected (the skin from the skin/
// source folder), every request recorded, replies handed in as text, a sound engine fake
// that records what it plays, and quiet downloads that write a small file. The replies a
// class's screen needs: its members, a page of good voices, a gold or study ranking.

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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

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

inline constexpr qint64 ClassId = 2001;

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

inline const QStringList Names = {"李雷", "韩梅梅", "王芳", "张伟", "刘洋"};

inline QJsonObject Members()
{
    QJsonArray Items;
    for (int i = 0; i < Names.size(); ++i)
        Items.append(QJsonObject{{"studentId", 30001 + i}, {"truename", Names[i]}, {"classesId", ClassId}});
    return {{"apiCode", 2018}, {"errorCode", 0}, {"items", Items}};
}

inline QJsonObject Voices(int Count, int From = 0)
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

inline QJsonObject Counts(int ListType, int Count)
{
    QJsonArray Items;
    for (int i = 0; i < Count; ++i)
        Items.append(QJsonObject{{"uid", 30001 + i}, {"numCount", 20 - 3 * i}});
    return {{"apiCode", 1066}, {"errorCode", 0}, {"classesId", ClassId}, {"listType", ListType}, {"items", Items}};
}

