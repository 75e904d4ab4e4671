// The homework comments through the real vocendo-server with the demo school: the list of
// one homework's comments for a class (2279), new text and voice comments and the
// revocation of their parts (279), the voice files' upload and download rights (11, 13),
// and who may do each.

#include "RawHttp.h"
#include "DemoServerTest.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace ServerTestKit;

// Ids from the demo data. Homework 701 is teacher1's and went to ClassTwo but not to the English
// group; the tests rely on both facts.
constexpr qint64 LessonHomework = 701, SeededComment = 45001;

// The helpers put the usual keys of each request in one place. Comment reads the list again on
// each call, so what it returns is the state the server reports after a save, not what the save
// answered.
class TeacherReviewServer : public TDemoServerTest
{
protected:
    static QJsonObject List(const QString& Login, qint64 Uid, qint64 ClassId, qint64 Homework = LessonHomework)
    {
        return As(Login).Request(
            Req(2279, Uid, {{"queryType", "list"}, {"assignmentId", Homework}, {"classesId", ClassId}}));
    }
    // Takes Keys by value and fills it in. teacherId is overwritten with Uid in every case, so a
    // comment in another's name cannot be sent through here; assignmentId is added only when the
    // caller gave none, which lets a case name a homework that does not exist.
    static QJsonObject Save(QJsonObject Keys, const QString& Login = "teacher1", qint64 Uid = Teacher1)
    {
        Keys.insert("teacherId", Uid);
        if (!Keys.contains("assignmentId"))
            Keys.insert("assignmentId", LessonHomework);
        return As(Login).Request(Req(279, Uid, Keys));
    }
    // assignCommId 0 asks for a new comment; an existing id would mean a revocation. An empty
    // voice with length -1 stands for no voice. ToObject is 1 for a student and 2 for a class, and
    // ObjectId is the matching id.
    static QJsonObject NewText(int ToObject, qint64 ObjectId, const QString& Text)
    {
        return Save({{"toObject", ToObject}, {"objectId", ObjectId}, {"assignCommId", 0}, {"description", Text},
                     {"voice", ""}, {"voiceLen", -1}});
    }
    // Looks through teacher1's list for the class and returns an empty object when the id is not
    // there, which is how the tests see that a comment is gone.
    static QJsonObject Comment(qint64 Id, qint64 ClassId = ClassTwo)
    {
        for (const QJsonValue& V : List("teacher1", Teacher1, ClassId).value("items").toArray())
            if (V.toObject().value("assignCommId").toInteger() == Id)
                return V.toObject();
        return {};
    }
    // Reply 12 for Key and the form post of its fields and the file; the HTTP status.
    static int Upload(const QString& Login, qint64 Uid, const QString& Key, const QByteArray& Bytes)
    {
        const QJsonObject Reply12 = As(Login).Request(Req(11, Uid, {{"key", Key}}));
        // A refused form is returned as a negative error code, 403 as -403 for instance, and
        // nothing is posted. The caller can thus tell a refusal of the key from the HTTP status of
        // the post.
        if (Err(Reply12) != 0)
            return -Err(Reply12);
        QByteArray Body;
        const QJsonObject Fields = Reply12.value("fields").toObject();
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                    It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"review.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\n\r\n" + Bytes + "\r\n--B--\r\n";
        // Content-Length needs the finished body, so the request is put together last. Just the
        // path of uploadurl is used, on the server's own HTTP port.
        const QByteArray Answer =
            Exchange(Server->HttpPort(), "POST " + QUrl(Reply12.value("uploadurl").toString()).path().toUtf8() +
                                             " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                             "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                             QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        // The status code is at characters 9 to 11, behind "HTTP/1.1 ".
        return Answer.mid(9, 3).toInt();
    }
};

TEST_F(TeacherReviewServer, ListsTheSeededClassCommentInServerTime)
{
    const QJsonObject R = List("teacher1", Teacher1, ClassTwo);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    const QJsonObject C = Comment(SeededComment);
    ASSERT_FALSE(C.isEmpty());
    // Kind 2 addresses a whole class, so objectId is a class id here.
    EXPECT_EQ(C.value("toObject").toInt(), 2);
    EXPECT_EQ(C.value("objectId").toInteger(), ClassTwo);
    EXPECT_TRUE(C.value("description").toString().contains("\\r\\n")) << "line breaks travel escaped";
    EXPECT_EQ(C.value("voice").toString(), "");
    // -1 is the length of a comment without voice, the same value that is sent when one is saved.
    EXPECT_EQ(C.value("voiceLen").toInt(), -1);
    EXPECT_TRUE(QDateTime::fromString(C.value("created").toString(), "yyyy-MM-dd HH:mm:ss").isValid());
}

TEST_F(TeacherReviewServer, RefusesWhoMayNotListOrSave)
{
    // Each Reply is the result of a call in the table itself, so all the requests are sent in the
    // order written before the first check runs. None of them may change what a later one depends
    // on.
    struct TCase
    {
        const char* What;
        QJsonObject Reply;
    } Cases[] = {
        {"another teacher's class", List("teacher2", Teacher2, ClassTwo)},
        {"another teacher's homework for its own class", List("teacher2", Teacher2, ClassThree)},
        {"a class the homework did not go to", List("teacher1", Teacher1, EnglishCorner)},
        {"a student", List("student1", Student1, ClassTwo)},
        {"the single form", As("teacher1").Request(Req(2279, Teacher1, {{"queryType", "single"},
                                                                         {"assignmentId", LessonHomework},
                                                                         {"objectId", Student1}}))},
        {"a comment in another teacher's name",
         As("teacher1").Request(Req(279, Teacher1, {{"teacherId", Teacher2}, {"assignmentId", LessonHomework},
                                                    {"toObject", 2}, {"objectId", ClassTwo}, {"assignCommId", 0},
                                                    {"description", "x"}}))},
        {"another teacher on this homework", Save({{"toObject", 2}, {"objectId", ClassThree}, {"assignCommId", 0},
                                                   {"description", "x"}},
                                                  "teacher2", Teacher2)},
        {"a class the homework did not go to", NewText(2, EnglishCorner, "x")},
        {"a student of another class", NewText(1, Student6, "x")},
        {"a student as a class", NewText(2, Student1, "x")},
        {"an unknown addressee kind", NewText(3, ClassTwo, "x")},
        {"an empty comment", NewText(2, ClassTwo, "   ")},
        {"a voice never uploaded", Save({{"toObject", 2}, {"objectId", ClassTwo}, {"assignCommId", 0},
                                         {"description", ""}, {"voice", "review/20001/NOPEreview.mp3"}, {"voiceLen", 3}})},
        {"another user's voice key", Save({{"toObject", 2}, {"objectId", ClassTwo}, {"assignCommId", 0},
                                           {"description", ""}, {"voice", "review/20002/Xreview.mp3"}, {"voiceLen", 3}})},
        {"a homework that does not exist", Save({{"assignmentId", 999999}, {"toObject", 2}, {"objectId", ClassTwo},
                                                 {"assignCommId", 0}, {"description", "x"}})},
        {"a comment that does not exist", Save({{"toObject", 2}, {"objectId", ClassTwo}, {"assignCommId", 987654},
                                                {"description", ""}})},
        {"a revocation that rewrites the text", Save({{"toObject", 2}, {"objectId", ClassTwo},
                                                      {"assignCommId", SeededComment}, {"description", "new"}})},
    };
    // Any error code will do; the cases settle that a request is refused, not with which code.
    for (const TCase& C : Cases)
        EXPECT_NE(Err(C.Reply), 0) << C.What;
    // The last case sends a new text with the id of the seeded comment. An existing comment can
    // have parts taken away but not rewritten, and the refusal must leave it listed.
    EXPECT_FALSE(Comment(SeededComment).isEmpty()) << "a refused revocation keeps the comment";
}

// Follows comments from creation to revocation: a text to the class, a text to a student, then one
// with both text and voice that loses its parts one by one. Each step uses the ids gained in the
// steps before, so their order matters.
TEST_F(TeacherReviewServer, NewCommentsAndTheirRevocation)
{
    // A text to the class and one to a student, both listed for the class.
    const QJsonObject ToClass = NewText(2, ClassTwo, "  第一行\\r\\n第二行  ");
    ASSERT_EQ(Err(ToClass), 0) << ToClass.value("errorText").toString().toStdString();
    // Despite its name, this holds the id of the comment addressed to the class, not the id of a
    // class.
    const qint64 ClassId = ToClass.value("assignCommId").toInteger();
    EXPECT_GT(ClassId, SeededComment);
    // Blanks around the text are trimmed, while the escaped line break inside it stays as sent.
    EXPECT_EQ(Comment(ClassId).value("description").toString(), "第一行\\r\\n第二行");
    const QJsonObject ToStudent = NewText(1, Student1, "读得很好");
    ASSERT_EQ(Err(ToStudent), 0);
    const qint64 StudentId = ToStudent.value("assignCommId").toInteger();
    EXPECT_EQ(Comment(StudentId).value("objectId").toInteger(), Student1);
    EXPECT_EQ(Comment(StudentId).value("toObject").toInt(), 1);

    // A voice under the teacher's own folder only.
    const QString Key = "review/20001/0123456789ABCDEF0123456789ABCDEFreview.mp3";
    // The folder belongs to uid 20002, so the form itself is refused and Upload returns a negative
    // number without posting.
    EXPECT_LT(Upload("teacher1", Teacher1, "review/20002/Xreview.mp3", "ID3"), 0) << "another user's folder";
    // The file has to be stored before the comment names its key: a voice that was never uploaded
    // is refused.
    ASSERT_EQ(Upload("teacher1", Teacher1, Key, "ID3 voice"), 204);
    const QJsonObject Both = Save({{"toObject", 1}, {"objectId", Student1}, {"assignCommId", 0},
                                   {"description", "听听这段"}, {"voice", Key}, {"voiceLen", 4}});
    ASSERT_EQ(Err(Both), 0) << Both.value("errorText").toString().toStdString();
    const qint64 BothId = Both.value("assignCommId").toInteger();
    EXPECT_EQ(Comment(BothId).value("voiceLen").toInt(), 4);

    // The voice is the teacher's and its addressee's to fetch.
    for (const auto& [Login, Uid, Allowed] : {std::tuple{"teacher1", Teacher1, true}, std::tuple{"student1", Student1, true},
                                              std::tuple{"student2", Student2, false},
                                              std::tuple{"teacher2", Teacher2, false}})
        EXPECT_EQ(Err(As(Login).Request(Req(13, Uid, {{"key", Key}}))) == 0, Allowed) << Login;

    // Revoking the text keeps the voice; revoking the voice then removes the comment.
    ASSERT_EQ(Err(Save({{"toObject", 1}, {"objectId", Student1}, {"assignCommId", BothId}, {"description", ""}})), 0);
    // The request before this one had an empty description and no voice key at all. A part that is
    // not mentioned stays as it is, so the voice is still there.
    QJsonObject Kept = Comment(BothId);
    EXPECT_EQ(Kept.value("description").toString(), "");
    EXPECT_EQ(Kept.value("voice").toString(), Key);
    // Now just the voice is named, with an empty key and length -1. The text went before, so no
    // part is left and the comment itself disappears; the reply still carries its id.
    const QJsonObject Gone =
        Save({{"toObject", 1}, {"objectId", Student1}, {"assignCommId", BothId}, {"voice", ""}, {"voiceLen", -1}});
    ASSERT_EQ(Err(Gone), 0);
    EXPECT_EQ(Gone.value("assignCommId").toInteger(), BothId);
    EXPECT_TRUE(Comment(BothId).isEmpty());
    // student1 could fetch this key earlier in the test. The right came from the comment that
    // carried the voice and ended with it.
    EXPECT_NE(Err(As("student1").Request(Req(13, Student1, {{"key", Key}}))), 0) << "no comment carries it any more";

    // A text comment revoked whole; the other comments stay.
    ASSERT_EQ(Err(Save({{"toObject", 2}, {"objectId", ClassTwo}, {"assignCommId", ClassId}, {"description", ""}})), 0);
    // This comment had a text and no voice, so emptying the description was enough to remove it.
    EXPECT_TRUE(Comment(ClassId).isEmpty());
    EXPECT_FALSE(Comment(StudentId).isEmpty());
    EXPECT_FALSE(Comment(SeededComment).isEmpty());
}

TEST_F(TeacherReviewServer, ClassVoiceIsForEveryMemberOfTheClass)
{
    const QString Key = "review/20001/FEDCBA9876543210FEDCBA9876543210review.mp3";
    ASSERT_EQ(Upload("teacher1", Teacher1, Key, "ID3 class"), 204);
    // The description is empty: a voice alone makes a valid comment.
    const QJsonObject R = Save({{"toObject", 2}, {"objectId", ClassTwo}, {"assignCommId", 0}, {"description", ""},
                                {"voice", Key}, {"voiceLen", 7}});
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    // Addressed to a class, the voice is open to a member who is not named in the comment, unlike
    // one addressed to a single student.
    EXPECT_EQ(Err(As("student2").Request(Req(13, Student2, {{"key", Key}}))), 0);
    EXPECT_NE(Err(As("student6").Request(Req(13, Student6, {{"key", Key}}))), 0) << "a student of another class";
}
} // namespace
