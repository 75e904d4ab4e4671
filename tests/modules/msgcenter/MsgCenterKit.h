/*
 * Builds the frame inside a plain parent widget and stands in for the host on both sides of it.
 * Requests leaving the module are parsed into Sent and host commands are kept as text in Jobs,
 * while Reply turns an object into text and passes it in through ReceiveMsg. A test constructs the
 * kit, calls Start to hand over the user, then answers, for example with NoUnread() and
 * MessagePage(30). The program folder is set process-wide, so two kits must not be alive at once.
 */
#pragma once
// The message centre on its own, offscreen, as the host would drive it: the module class
// over the frame (base's TFrameModule), the services injected, every request and host
// command recorded, replies handed in as text.

#include "AppPath.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "MsgCenterUnit.h"
#include "MsgDetailsItemUnit.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

class TMsgCenterKit
{
public:
    // The login is filled before the module receives it: 20001 with type 2 for a teacher, 30001
    // with type 1 otherwise.
    explicit TMsgCenterKit(bool Teacher = false)
    {
        TAppPath::SetProgramFolder(FProgram.path());
        Parent.resize(TMsgCenterFrame::FrameWidth, TMsgCenterFrame::FrameHeight);
        SetFillsChildren(&Parent);
        Login->SetUID(Teacher ? 20001 : 30001);
        Login->SetUserType(Teacher ? 2 : 1);
        Module.CreateFrame(&Parent);
        // The recorders hold this, so the kit must stay where it was built. Text that is no JSON
        // object is recorded as an empty one.
        Module.SetSendMsg([this](const QString& T) { Sent << QJsonDocument::fromJson(T.toUtf8()).object(); });
        Module.SetDoJob([this](const QString& T) { Jobs << T; });
        Module.SetMsgForm(Messages);
        Module.SetLoginInfos(Login);
        Parent.show();
    }
    // The frame goes first, while the parent, the services and the recorders it may use still
    // exist.
    ~TMsgCenterKit()
    {
        Module.DeleteFrame();
        TAppPath::SetProgramFolder(QString());
    }
    TMsgCenterFrame* Frame() const { return Module.Frame(); }
    template <class T = QWidget> T* Find(const QString& Name) const { return Parent.findChild<T*>(Name); }
    void Reply(const QJsonObject& R) { Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(R).toJson(QJsonDocument::Compact))); }
    // Kept out of the constructor so that a test can change Login, User or Messages beforehand.
    void Start() { Module.SetUserInfos(User); }
    QJsonObject Last() const { return Sent.isEmpty() ? QJsonObject() : Sent.last(); }

    QWidget Parent;
    TFrameModule<TMsgCenterFrame> Module{"TMsgCenterMod"};
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    QList<QJsonObject> Sent;
    QStringList Jobs;

private:
    QTemporaryDir FProgram;
};

inline QJsonObject NoUnread()
{
    return {{"apiCode", 2064}, {"errorCode", 0}, {"items", QJsonArray()}};
}

// A page of Count messages from message From on; every third one long enough to scroll.
inline QJsonObject MessagePage(int Count, int From = 0)
{
    // The doubled backslashes put the four characters \r\n into the text, not a real line break.
    static const QStringList Texts = {
        QStringLiteral("本周五下午第二节课进行英语口语小测验，请同学们提前练习第一单元的课文朗读。"),
        QStringLiteral("请大家今晚完成第二课的跟读作业。\\r\\n注意：每句至少读三遍，录音清晰后再提交。"),
        QStringLiteral("期中考试安排：\\r\\n1. 听力部分 20 分钟；\\r\\n2. 口语部分每人 3 分钟；\\r\\n3. 笔试 60 分钟。\\r\\n"
                       "请带好文具和学生证，提前十分钟到达考场。考试期间请保持安静，手机关机并交由监考老师保管。"
                       "考试结束后请按顺序离开教室，不要在走廊逗留。祝大家取得好成绩！"),
    };
    QJsonArray Items;
    // Numbering runs on across pages: From 30 with Count 5 gives ids 47031 to 47035. The day falls
    // from 17 to 09 and starts again, so i = 8 gives day 09 and hour 08, and i = 9 is back at day
    // 17.
    for (int i = From; i < From + Count; ++i)
        Items.append(QJsonObject{{"classMessageId", 47001 + i},
                                 {"created", QStringLiteral("2026-12-%1 0%2:30:00").arg(17 - i % 9, 2, 10, QLatin1Char('0')).arg(i % 10)},
                                 {"content", Texts.at(i % 3)},
                                 {"teacherId", 20001}});
    return {{"apiCode", 2064}, {"errorCode", 0}, {"items", Items}};
}
