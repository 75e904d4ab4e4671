#pragma once
// The ranking screen on its own, offscreen, as the host drives it (the module kit,
// tests/support/ModuleKit.h), with quiet downloads that write a small file. The replies a
// class's screen needs: its members, a page of good voices, a gold or study ranking.

#include "ModuleKit.h"
#include "RankItems.h"
#include "RankUnit.h"

#include <QFile>

inline constexpr qint64 ClassId = 2001;

class TRankKit : public TModuleKit<TRankFrame>
{
public:
    explicit TRankKit(bool Teacher = false) : TModuleKit("TRankMod", Teacher ? 20001 : 30001, Teacher ? 2 : 1)
    {
        User->SetClassesId(Teacher ? 0 : ClassId);
        Frame()->SetDownloader([this](const QString& Url, const QString& File) {
            Downloads << Url;
            QFile F(File);
            return F.open(QIODevice::WriteOnly) && F.write("ID3") == 3;
        });
    }
    // The user record: the lists load.
    void Start() { GiveUser(); }

    QStringList Downloads;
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

