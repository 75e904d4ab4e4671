#pragma once
// The contest screen on its own, offscreen, as the host drives it (the module kit,
// tests/support/ModuleKit.h), with a grade engine fake and a student of a school and a
// class level. Quiet downloads are the test's: each writes a small PNG (an MP3 for a
// recording) or fails.

#include "ContestUnit.h"
#include "ModuleKit.h"

class TContestKit : public TModuleKit<TContestFrame>
{
public:
    static constexpr qint64 StudentUid = 30001;

    explicit TContestKit(int UserType = 1) : TModuleKit("TContestMod", UserType == 2 ? 20001 : StudentUid, UserType)
    {
        User->SetSchoolId(1001);
        User->SetclassLevel(8);
        Module.SetGradeEngine(Engine);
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
    }

    void PutPicture(const QString& Relative) const { TModuleKit::PutPicture(Relative, QColor(0x55, 0x22, 0x99), {150, 150}); }

    std::shared_ptr<TFakeEngine> Engine = std::make_shared<TFakeEngine>();
    QStringList Downloads;
    bool DownloadWorks = true;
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
