/*
 * Builds one frame inside a plain parent widget and stands in for the host on both sides of it:
 * JSON the module sends is parsed into a list, and JSON objects go back in as compact text.
 * Construction wires everything except the user, so a test can adjust the public parts before
 * Start hands the user over. After that a test alternates between finding widgets by name,
 * clicking, reading the last request and replying. The free functions build those replies, and
 * their ids agree with the kit's login: student 30001 in ClassTwo.
 */
#pragma once
// The class assistant's screen on its own, offscreen, as the host drives it: the module
// class over the frame (base's TFrameModule), the services injected, every request
// recorded, replies handed in as text. The replies a class's screen needs: the classes
// represented, pages of homework, the members, the results, the chooser's lists.

#include "AppPath.h"
#include "AssistItems.h"
#include "AssistUnit.h"
#include "FrameModule.h"
#include "LoginInfo.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "UserInfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

inline constexpr qint64 ClassTwo = 2001, EnglishCorner = 2003;

class TAssistKit
{
public:
    TAssistKit()
    {
        // The program folder becomes an empty temporary one before the frame is created, so paths
        // taken from it lead to no installed program.
        TAppPath::SetProgramFolder(FProgram.path());
        Parent.resize(TAssistFrame::FrameWidth, TAssistFrame::FrameHeight);
        SetFillsChildren(&Parent);
        Login->SetUID(30001);
        Login->SetUserType(1);
        User->SetClassesId(ClassTwo);
        Module.CreateFrame(&Parent);
        // Text that isn't a JSON object is recorded as an empty object, so it still adds an entry
        // to Sent.
        Module.SetSendMsg([this](const QString& T) { Sent << QJsonDocument::fromJson(T.toUtf8()).object(); });
        Module.SetArchivePackage(Skin);
        Module.SetMsgForm(Messages);
        Module.SetLoginInfos(Login);
        Parent.show();
    }
    ~TAssistKit()
    {
        // The frame goes while Parent and Sent are still alive, since the send callback appends to
        // Sent through this.
        Module.DeleteFrame();
        TAppPath::SetProgramFolder(QString());
    }
    TAssistFrame* Frame() const { return Module.Frame(); }
    // The search covers all descendants and gives null when the name is missing or the widget is
    // not a T.
    template <class T = QWidget> T* Find(const QString& Name) const { return Parent.findChild<T*>(Name); }
    void Reply(const QJsonObject& R) { Module.ReceiveMsg(QString::fromUtf8(QJsonDocument(R).toJson(QJsonDocument::Compact))); }
    void Start() { Module.SetUserInfos(User); }
    QJsonObject Last() const { return Sent.isEmpty() ? QJsonObject() : Sent.last(); }
    int Count(int ApiCode) const
    {
        int N = 0;
        // A message without apiCode reads as 0, so it is counted only when 0 is asked for.
        for (const QJsonObject& S : Sent)
            N += S.value("apiCode").toInt() == ApiCode ? 1 : 0;
        return N;
    }
    // Rows freed while their own click ran go at the next turn of the event loop.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget Parent;
    TFrameModule<TAssistFrame> Module{"TAssistMod"};
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TSkinFolderArchive> Skin = std::make_shared<TSkinFolderArchive>();
    QList<QJsonObject> Sent;

private:
    // Declared last and so destroyed first; by then the destructor's body has already cleared the
    // program folder.
    QTemporaryDir FProgram;
};

// The reply to a list request; Name has to be the comboName that was asked for, as the chooser
// ignores others.
inline QJsonObject Combo(const QString& Name, const QList<std::pair<qint64, QString>>& Items)
{
    QJsonArray A;
    for (const auto& [Id, Label] : Items)
        A.append(QJsonObject{{"value", Id}, {"label", Label}});
    return {{"apiCode", 1052}, {"errorCode", 0}, {"comboName", Name}, {"items", A}};
}

inline QJsonObject OwnClasses()
{
    return Combo("userOwnClass", {{ClassTwo, "八年级(2)班"}, {EnglishCorner, "英语角"}});
}

// Page Page of Total assignments, six a page.
inline QJsonObject HomeworkPage(int Total, int Page)
{
    // Total 14 and Page 3 run i from 12 to 13, giving assignments 713 and 714; a page past the end
    // is empty. The remainder by 20 keeps start days within 01 to 20 and end days within 08 to 27.
    QJsonArray Items;
    for (int i = (Page - 1) * 6; i < std::min(Total, Page * 6); ++i)
        Items.append(QJsonObject{{"assignmentId", 701 + i},
                                 {"content", QStringLiteral("第%1次作业：朗读课文\\r\\n背诵对话").arg(i + 1)},
                                 {"created", "2026-12-01 08:00:00"},
                                 {"startTime", QStringLiteral("2026-12-%1 08:00:00").arg(i % 20 + 1, 2, 10, QLatin1Char('0'))},
                                 {"endTime", QStringLiteral("2026-12-%1 22:00:00").arg(i % 20 + 8, 2, 10, QLatin1Char('0'))},
                                 {"teacherId", 20001},
                                 {"status", 1}});
    return {{"apiCode", 2040}, {"errorCode", 0}, {"total", Total}, {"items", Items}};
}

// Position i belongs to student 30001 + i in both Members and Results, so reordering changes whose
// scores a name gets.
inline const QStringList Names = {"李明", "王芳", "赵强", "陈静", "刘洋", "孙悦", "周杰"};

inline QJsonObject Members()
{
    QJsonArray Items;
    for (int i = 0; i < Names.size(); ++i)
        Items.append(QJsonObject{{"studentId", 30001 + i}, {"truename", Names[i]},
                                 {"recognizeCode", QStringLiteral("student%1").arg(i + 1)}, {"classesId", ClassTwo}});
    return {{"apiCode", 2018}, {"errorCode", 0}, {"items", Items}};
}

// Count results; every other student has finished.
inline QJsonObject Results(int Count)
{
    // Student 30002 (i = 1) gets 81.5 on average, 91 at best, 2 of 2 lessons and a time on
    // 2026-12-02; student 30001 gets 1 of 2 and an empty time. The day has a fixed leading zero,
    // so it fits single digits only.
    QJsonArray Items;
    for (int i = 0; i < Count; ++i)
        Items.append(QJsonObject{{"studentId", 30001 + i},
                                 {"avgScore", 80 + i + 0.5},
                                 {"maxScore", 90 + i},
                                 {"howmuch", i % 2 ? 2 : 1},
                                 {"total", i * 2},
                                 {"lastTime", i % 2 ? QStringLiteral("2026-12-0%1 19:20:00").arg(i + 1) : QString()}});
    return {{"apiCode", 1064}, {"errorCode", 0}, {"totalLessons", 2}, {"items", Items}};
}
