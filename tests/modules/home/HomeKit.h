/*
 * Sets up a home frame whose user, message answers and downloads are fixed by a test, and builds
 * the JSON replies such a page reads. The kit's constructor picks the user through its base, then
 * puts its own downloader into the frame; the test steers both fakes through public fields and
 * reads back what they recorded. The reply builders are free functions without shared state.
 * HomePageReply nests the output of RankText and Assignment as JSON text inside strings, while
 * UserCardReply carries a real array.
 */
#pragma once
// The home page on its own, offscreen, as the host drives it (the module kit,
// tests/support/ModuleKit.h), with a message service that remembers the buttons each
// question had and answers as the test chose. Quiet downloads are the test's: each
// writes a small PNG or fails.

#include "HomeUnit.h"
#include "ModuleKit.h"

#include <functional>

class THomeTestMessages : public ICustomMessage
{
public:
    int MessageDialog(const QString& Msg, TMsgDlgButtons) override
    {
        // Asked and Buttons grow together, so the same index gives a question and its labels,
        // joined as "confirm|cancel".
        Asked << Msg;
        Buttons << Confirm + "|" + Cancel;
        return Answer;
    }
    void SetConfirmButtonText(const QString& T) override { Confirm = T; }
    void SetCancelButtonText(const QString& T) override { Cancel = T; }
    void SetDoSomething(const TGetStrProc&) override {}
    void SetMsgButtonText(const QString&) override {}
    void SetMsgTitle(const QString&) override {}
    void SetMsgDescription(const QString&) override {}
    QString GetConfirmButtonText() const override { return Confirm; }
    QString GetCancelButtonText() const override { return Cancel; }
    QString GetMsgButtonText() const override { return {}; }
    QString GetMsgTitle() const override { return {}; }
    QString GetMsgDescription() const override { return {}; }
    void ShowMessage(const QString& Msg) override { Shown << Msg; }

    QStringList Shown, Asked, Buttons;
    // Kept from one question to the next: a question that sets no labels is recorded with the
    // previous ones.
    QString Confirm, Cancel;
    int Answer = mrYes;
};

class THomeKit : public TModuleKit<THomeFrame, THomeTestMessages>
{
public:
    static constexpr qint64 StudentUid = 30001;

    // User type 2 signs in as 20001, any other type as StudentUid. The downloader captures this,
    // so the frame must not call it once the kit is gone.
    explicit THomeKit(int UserType = 1, qint64 SchoolUserId = 0)
        : TModuleKit("THomeMod", UserType == 2 ? 20001 : StudentUid, UserType)
    {
        Login->SetschoolUserId(SchoolUserId);
        Frame()->SetDownloader([this](const QString& Url, const QString& File) {
            // Recorded before the outcome is decided, so refused downloads are listed too.
            Downloads << Url;
            if (!DownloadWorks)
                return false;
            // QImage::save does not create folders, so the target's folder has to exist first.
            QDir().mkpath(QFileInfo(File).path());
            QImage picture(64, 36, QImage::Format_RGB32);
            picture.fill(QColor(0x22, 0x99, 0x55));
            return picture.save(File, "PNG");
        });
    }

    // A small picture file of the program folder.
    void PutFile(const QString& Relative) const { PutPicture(Relative, QColor(0x55, 0x22, 0x99), {64, 36}); }

    QStringList Downloads;
    bool DownloadWorks = true;
};

// ---- replies ------------------------------------------------------------------------------

inline QString JsonText(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

inline QJsonObject UserCardReply()
{
    return {{"apiCode", 2016},
            {"errorCode", 0},
            {"items", QJsonArray{QJsonObject{{"truename", "李明"}, {"classesId", 2001}, {"className", "八年级(2)班"},
                                             {"schoolName", "青藤实验中学"}, {"goldMedalCount", 3}, {"avatar", "avatar/30001.png"}}}}};
}

// First is the rank of the first row, and numCount falls by one a row: RankText(10) gives 59 down
// to 50, and RankText(10, 11) carries on from 49 to 40.
inline QJsonObject RankText(int Rows, int First = 1)
{
    QJsonArray items;
    for (int i = 0; i < Rows; ++i)
        items.append(QJsonObject{{"truename", QStringLiteral("同学%1").arg(First + i)}, {"schoolName", "青藤实验中学"},
                                 {"numCount", 60 - First - i}});
    return {{"items", items}};
}

// Type "E" gets the exam fields, with Id serving as examId too; other types get assignDetails
// instead, where only "L" has a lesson name. The end time is fixed, so a Start after it would give
// a reversed span.
inline QJsonObject Assignment(const QString& Type, qint64 Id, const QString& Content, int Complete, int Count,
                              const QString& Start = QStringLiteral("2026-03-01 08:00:00"))
{
    QJsonObject a{{"assignmentId", Id},        {"assignType", Type},   {"content", Content},
                  {"startTime", Start},        {"endTime", "2030-03-08 23:59:59"},
                  {"created", "2026-02-28 10:00:00"}, {"className", "八年级(2)班"},
                  {"completeCount", Complete}, {"lessonCount", Count}, {"notice", ""}};
    if (Type == QLatin1String("E")) {
        a.insert("examType", "O");
        a.insert("isOral", 1);
        a.insert("examId", Id);
        a.insert("description", "");
    } else {
        a.insert("assignDetails", QJsonArray{QJsonObject{{"bookName", "Vocendo 英语"}, {"unitName", "Unit 1"},
                                                         {"lessonName", Type == QLatin1String("L") ? "Lesson 1" : ""},
                                                         {"unitId", 12011}, {"lessonId", 120111}}});
    }
    return a;
}

// A home page reply: Tiles course tiles ("更多…" from Total), Messages messages (the
// second without a picture, the first with a link), the lists and the homework.
inline QJsonObject HomePageReply(int Tiles, int Messages, int Total = -1, int Unread = 2)
{
    // Lesson ids run from 1201 while the picture names count from 0: tile 0 is lesson 1201, titled
    // 课程 1, with book-0.png.
    QJsonArray goods;
    for (int i = 0; i < Tiles; ++i)
        goods.append(QJsonObject{{"lessonId", 1201 + i},  {"lessonName", QStringLiteral("课程 %1").arg(i + 1)},
                                 {"packagePic", QStringLiteral("pics/book/book-%1.png").arg(i)},
                                 {"url", "package/x.7z"}, {"version", "1.0"}, {"courseType", "L"}, {"isRecommend", "0"}});
    QJsonArray messages;
    for (int i = 0; i < Messages; ++i)
        messages.append(QJsonObject{{"systemMessageId", 101 + i},
                                    {"title", QStringLiteral("消息 %1").arg(i)},
                                    {"sysMessPic", i == 1 ? QString() : QStringLiteral("pics/sysmsg/m%1.png").arg(i)},
                                    {"url", i == 0 ? QStringLiteral("https://example.org/vocendo/week") : QString()}});
    // The lists are strings holding JSON, so a reader must parse each a second time. The doubled
    // backslashes in homework 901 survive that as the characters \r\n, not a line break. A
    // negative Total means the number of tiles; HomePageReply(6, 2, 20) lists six tiles but
    // reports 20, and an explicit 0 stays 0.
    return {{"apiCode", 2002},
            {"errorCode", 0},
            {"scorerank", JsonText(RankText(10))},
            {"supergoldensrank", JsonText(RankText(10))},
            {"classmessage", JsonText({{"total", Unread}})},
            {"assignoflesson", JsonText({{"items", QJsonArray{Assignment("L", 901, "朗读第一单元课文\\r\\n注意语调", 1, 2),
                                                              Assignment("L", 902, " ", 2, 2)}}})},
            {"assignofword", JsonText({{"items", QJsonArray{Assignment("W", 903, "单词第一单元", 12, 12)}}})},
            {"assignofexam", JsonText({{"items", QJsonArray{Assignment("E", 7002, "八年级口语期中考试", 0, 1)}}})},
            {"systemmessage", JsonText({{"items", messages}})},
            {"userowngoods", JsonText({{"total", Total < 0 ? Tiles : Total}, {"items", goods}})}};
}

// The default address is on the local machine, so a real fetch of it would not go out to the
// network.
inline QJsonObject UrlReply(const QString& Url = QStringLiteral("http://127.0.0.1:1/pic.png"))
{
    return {{"apiCode", 14}, {"errorCode", 0}, {"url", Url}};
}
