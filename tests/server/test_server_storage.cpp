// The requests that meet the file storage (11, 13, 1077 "newAvatar") and the seed
// pictures, with the message service running in a thread of the test over a fake store.

#include "IFileStorage.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"
#include "ServerThread.h"

#include <QJsonArray>
#include <QMap>
#include <QMutex>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// Stands in for the file storage: PutFile keeps bytes in a map, while uploads and ended tickets
// are only recorded for the test to read. The service calls it from its own thread while the test
// reads it from another, so every method takes FLock first.
class TFakeStorage : public IFileStorage
{
public:
    QJsonObject IssueUpload(qint64 Uid, const QString& Key) override
    {
        QMutexLocker Lock(&FLock);
        Issued.append({Uid, Key});
        // The key is echoed in "fields", so the test can see from the reply which key reached the
        // storage. Nothing is stored here; a file appears only through PutFile.
        return {{"uploadurl", "http://127.0.0.1:1/upload"}, {"fields", QJsonObject{{"key", Key}, {"policy", "p"}}}};
    }
    QString DownloadUrl(const QString& Key) const override
    {
        QMutexLocker Lock(&FLock);
        // A key without a file gives an empty address instead of an error. The request for
        // "avatar/none.jpg" below therefore ends with errorCode 0 and an empty "url".
        return Files.contains(Key) ? "http://127.0.0.1:1/" + Key : QString();
    }
    bool PutFile(const QString& Key, const QByteArray& Bytes) override
    {
        QMutexLocker Lock(&FLock);
        Files.insert(Key, Bytes);
        return true;
    }
    void EndTickets(qint64 Uid) override
    {
        QMutexLocker Lock(&FLock);
        Ended.append(Uid);
    }
    QByteArray File(const QString& Key) const
    {
        QMutexLocker Lock(&FLock);
        return Files.value(Key);
    }
    QList<QPair<qint64, QString>> IssuedUploads() const
    {
        QMutexLocker Lock(&FLock);
        // The list is returned by value under the lock, so the caller's copy is unaffected by
        // uploads recorded later.
        return Issued;
    }
    QList<qint64> EndedTickets() const
    {
        QMutexLocker Lock(&FLock);
        return Ended;
    }

private:
    // Mutable because the const readers must lock it too.
    mutable QMutex FLock;
    QMap<QString, QByteArray> Files;
    QList<QPair<qint64, QString>> Issued;
    QList<qint64> Ended;
};

TEST(ServerStorage, UploadAndDownloadAddressesAndTheAvatarChange)
{
    QTemporaryDir Temp;
    // Declared before Service and so destroyed after it, since Service is given its address.
    TFakeStorage Files;
    TServerThread Service;
    ASSERT_TRUE(Service.Start(TServerThread::DefaultOptions(Temp.filePath("data")), &Files)) << Service.Error().toStdString();
    // The fake starts empty, so these pictures can only have come from the service's start. FF D8
    // are the first two bytes of a JPEG file.
    EXPECT_TRUE(Files.File("avatar/30001_demo.jpg").startsWith("\xff\xd8")) << "the seed pictures are stored";
    EXPECT_FALSE(Files.File("avatar/20001_demo.jpg").isEmpty());

    TWireClient C;
    ASSERT_TRUE(C.Connect(Service.Port()));
    // Sent before the login. The same key is accepted in the table below, so the 401 comes from
    // the missing login and not from the key.
    EXPECT_EQ(Err(C.Request(Req(11, Student1, {{"key", "avatar/30001_1.jpg"}}))), 401);
    const QJsonObject Login = C.Login("student1", "study123", 1);
    ASSERT_EQ(Err(Login), 0);
    EXPECT_EQ(Login.value("port").toInt(), Service.Port()) << "without a second port the login names the first";

    const QJsonObject Download = C.Request(Req(13, Student1, {{"key", "avatar/30001_demo.jpg"}}));
    EXPECT_EQ(Download.value("apiCode").toInt(), 14);
    EXPECT_EQ(Err(Download), 0);
    EXPECT_EQ(Download.value("url").toString(), "http://127.0.0.1:1/avatar/30001_demo.jpg");
    EXPECT_EQ(Download.value("key").toString(), "avatar/30001_demo.jpg");
    const QJsonObject Missing = C.Request(Req(13, Student1, {{"key", "avatar/none.jpg"}}));
    EXPECT_EQ(Err(Missing), 0);
    EXPECT_EQ(Missing.value("url").toString(), "");

    struct TCase
    {
        const char* Key;
        int ErrorCode;
    };
    // A key with 30001 passes, and the same key with 30002 is refused with 403. Malformed paths
    // give 400: a ".." part even after an accepted key, a leading slash, a double slash, an empty
    // key. The exam key carries no user number and passes.
    const TCase Keys[] = {{"avatar/30001_1.jpg", 0}, {"avatar/30002_1.jpg", 403}, {"avatar/30001_1.jpg/../x", 400},
                          {"/etc/passwd", 400},      {"a//b", 400},               {"", 400},
                          {"exam/answers/1.7z", 0}};
    for (const TCase& Case : Keys)
    {
        const QJsonObject Upload = C.Request(Req(11, Student1, {{"key", Case.Key}}));
        EXPECT_EQ(Upload.value("apiCode").toInt(), 12) << Case.Key;
        EXPECT_EQ(Err(Upload), Case.ErrorCode) << Case.Key;
        if (Case.ErrorCode == 0)
        {
            EXPECT_EQ(Upload.value("uploadurl").toString(), "http://127.0.0.1:1/upload");
            EXPECT_EQ(Upload.value("fields").toObject().value("key").toString(), Case.Key);
        }
    }
    // The first row of the table is an accepted one, so it heads the list; first() needs a list
    // that is not empty.
    EXPECT_EQ(Files.IssuedUploads().first(), qMakePair(Student1, QString("avatar/30001_1.jpg")));
    EXPECT_EQ(Err(C.Request(Req(13, Student1, {{"key", "../x"}}))), 400);

    // The bare upload name maps to the stored key, once the picture is there.
    const QJsonObject NewAvatar = Req(1077, Student1, {{"userId", Student1}, {"mode", "newAvatar"}, {"avatar", "30001_1.jpg"}});
    // The upload issued for this key in the loop stored no file, so the change is refused with
    // 1010. The identical request succeeds once PutFile has run.
    EXPECT_EQ(Err(C.Request(NewAvatar)), 1010);
    Files.PutFile("avatar/30001_1.jpg", "jpeg");
    EXPECT_EQ(Err(C.Request(NewAvatar)), 0);
    const QJsonObject Card = C.Request(Req(2015, Student1, {{"userId", Student1}}));
    EXPECT_EQ(Card.value("items").toArray().first().toObject().value("avatar").toString(), "avatar/30001_1.jpg");
    // The client's profile re-save carries the old key; the new avatar stays.
    ASSERT_EQ(Err(C.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "小明"}, {"avatar", "avatar/30001_demo.jpg"}}))), 0);
    // The record is read back with a request of its own, so the check covers what was kept after
    // the save and not just the reply to it.
    const QJsonObject Record = C.Request(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Student1}}));
    EXPECT_EQ(Record.value("items").toArray().first().toObject().value("avatar").toString(), "avatar/30001_1.jpg");
}
}
