#pragma once
// The contest screen on its own, offscreen, as the host would drive it: the module class
// over the frame (base's TFrameModule), the host's services injected in the host's order
// (the skin from the skin/ source folder), every request and local command it sends
// recorded, replies handed in as text, and fakes of the message and hint services and of
// the sound engine (which records what it is asked to play). Quiet downloads are the
// test's: each writes a small PNG or fails.

#include "AppPath.h"
#include "ContestUnit.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "SoundEngine.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

class TContestTestHint : public ICustomHint
{
public:
    void ShowHint(QLabel*) override {}
    void ShowHint(QCheckBox*) override {}
    void ShowHint(const QString& Value, int Seconds) override { Shown << QStringLiteral("%1|%2").arg(Value).arg(Seconds); }
    void Hide() override {}
    QStringList Shown;
};

class TContestTestSound : public ISoundEngine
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
    void PlaySound(QString F, bool M) override { Calls << QStringLiteral("Play %1 %2").arg(F).arg(M); }
    void PlaySound(QString F, bool M, bool) override { Calls << QStringLiteral("Play %1 %2").arg(F).arg(M); }
    void PlaySound(QString F, int) override { Calls << QStringLiteral("Play %1").arg(F); }
    void PlaySound(QString F, int, int) override { Calls << QStringLiteral("Play %1").arg(F); }
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString F) override { Calls << QStringLiteral("Stop %1").arg(F); }
    void StopSound() override { Calls << QStringLiteral("StopSound"); }
    void StartRecord(QString) override {}
    void StartRecord(QString, bool) override {}
    void StopRecord() override { Calls << QStringLiteral("StopRecord"); }
    // The end of a playback, as the sound library's thread reports it.
    void Finish()
    {
        if (StopProc)
            StopProc(nullptr);
    }

    TNotifyEvent StopProc;
    QStringList Calls;
};

class TContestKit
{
public:
    static constexpr qint64 StudentUid = 30001;

    explicit TContestKit(int UserType = 1)
    {
        TAppPath::SetProgramFolder(FProgram.path());
        Parent.resize(TContestFrame::FrameWidth, TContestFrame::FrameHeight);
        SetFillsChildren(&Parent);
        Login->SetUID(UserType == 2 ? 20001 : StudentUid);
        Login->SetUserType(UserType);
        User->SetSchoolId(1001);
        User->SetclassLevel(8);
        Module.SetClientType(1);
        Module.CreateFrame(&Parent);
        Module.SetDoJob([this](const QString& T) { Jobs << T; });
        Module.SetFatherLayout(&Parent);
        Module.SetSendMsg([this](const QString& T) { Sent << T; });
        Module.SetSoundEngine(Sound);
        Module.SetGradeEngine(Engine);
        Module.SetArchivePackage(Skin);
        Module.SetHintForm(Hint);
        Module.SetMsgForm(Messages);
        Module.SetLoginInfos(Login);
        Frame()->SetDownloader([this](const QString& Url, const QString& File) {
            Downloads << Url;
            if (!DownloadWorks)
                return false;
            QDir().mkpath(QFileInfo(File).path());
            if (File.endsWith(QLatin1String(".mp3"))) {
                QFile F(File);
                return F.open(QIODevice::WriteOnly) && F.write("ID3") == 3;
            }
            QImage Picture(150, 150, QImage::Format_RGB32);
            Picture.fill(QColor(0x22, 0x99, 0x55));
            return Picture.save(File, "PNG");
        });
        Parent.show();
    }
    ~TContestKit()
    {
        Module.DeleteFrame();
        TAppPath::SetProgramFolder(QString());
    }

    TContestFrame* Frame() const { return Module.Frame(); }
    template <class T = QWidget> T* Find(const QString& Name) const { return Parent.findChild<T*>(Name); }

    // The user record: the module starts.
    void GiveUser() { Module.SetUserInfos(User); }
    void Reply(const QJsonObject& Reply) { Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact))); }

    QList<QJsonObject> SentWith(int Code) const
    {
        QList<QJsonObject> Out;
        for (const QString& T : Sent) {
            const QJsonObject O = QJsonDocument::fromJson(T.toUtf8()).object();
            if (O.value("apiCode").toInt() == Code)
                Out << O;
        }
        return Out;
    }
    int SentCount(int Code) const { return SentWith(Code).size(); }
    QList<int> SentCodes() const
    {
        QList<int> Out;
        for (const QString& T : Sent)
            Out << QJsonDocument::fromJson(T.toUtf8()).object().value("apiCode").toInt();
        return Out;
    }

    QString Path(const QString& Relative) const { return TAppPath::ProgramPath(Relative); }
    void PutPicture(const QString& Relative)
    {
        const QString File = Path(Relative);
        QDir().mkpath(QFileInfo(File).path());
        QImage Picture(150, 150, QImage::Format_RGB32);
        Picture.fill(QColor(0x55, 0x22, 0x99));
        Picture.save(File, "PNG");
    }

    QWidget Parent;
    TFrameModule<TContestFrame> Module{"TContestMod"};
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TContestTestHint> Hint = std::make_shared<TContestTestHint>();
    std::shared_ptr<TContestTestSound> Sound = std::make_shared<TContestTestSound>();
    std::shared_ptr<TFakeEngine> Engine = std::make_shared<TFakeEngine>();
    std::shared_ptr<TSkinFolderArchive> Skin = std::make_shared<TSkinFolderArchive>();
    QStringList Sent, Jobs, Downloads;
    bool DownloadWorks = true;

private:
    QTemporaryDir FProgram;
};

// ---- replies ------------------------------------------------------------------------------

inline QJsonObject Contest(qint64 Id, const QString& Name, const QString& Start, const QString& End, int RaceType = 1)
{
    return {{"raceId", Id},
            {"raceName", Name},
            {"raceType", RaceType},
            {"title", "Spring in the City"},
            {"holder", "Vocendo 英语"},
            {"credential", "全体中小学生"},
            {"groupLevel", 3},
            {"startTime", Start},
            {"endTime", End},
            {"content", "Spring comes quietly to our city."},
            {"description", "朗读指定短文。\\r\\n以最高分计入排名。"},
            {"reward", "荣誉证书"},
            {"badge", QStringLiteral("pics/contest/%1-badge.png").arg(Id)},
            {"banner", QStringLiteral("pics/contest/%1-banner.png").arg(Id)}};
}

inline QJsonObject UrlReply(const QString& Url = QStringLiteral("http://127.0.0.1:1/x"))
{
    return {{"apiCode", 14}, {"errorCode", 0}, {"url", Url}};
}
