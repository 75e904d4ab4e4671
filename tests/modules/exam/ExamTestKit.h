/*
 * Gives each test a temporary directory as program folder and checks or supplies the JSON text it
 * works on. The fixture sets the folder before the test body and clears it afterwards, so a test
 * sees only its own log files. The parse helpers record a googletest failure on bad text yet still
 * return a value, so the calling test runs on. The sample reply is one fixed string whose parts
 * write similar data in different forms, so changing a value there can affect whatever test reads
 * it.
 */
#pragma once
// What the exam core's tests share: a private program folder (logs go there), JSON
// helpers, and a paper that holds every part type.

#include "AppPath.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test with its own program folder; Log() reads what was logged there.
class TExamCoreTest : public ::testing::Test
{
protected:
    // A derived fixture that overrides this must call it too, or its code runs without the
    // temporary folder.
    void SetUp() override { TAppPath::SetProgramFolder(Dir.path()); }
    // Runs before the fixture's destructor, so the path is dropped while the directory still
    // exists; Dir deletes it only afterwards.
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }

    // Joins the files directly under Log/ in name order with nothing between them, so text from
    // two files can meet on one line. A missing folder gives an empty string, and a file that
    // can't be opened is skipped without failing the test.
    QString Log() const
    {
        QString all;
        const QDir logs(TAppPath::ProgramPath(QStringLiteral("Log/")));
        for (const QString& name : logs.entryList(QDir::Files)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    QTemporaryDir Dir;
};

// Uses EXPECT because ASSERT can't be used in a function that returns a value. Bad text therefore
// marks the test failed and yields an empty object. Text such as [1] passes the first check, being
// valid JSON, and fails the second.
inline QJsonObject ParseObject(const QString& Text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    EXPECT_TRUE(doc.isObject()) << Text.toStdString();
    return doc.object();
}

// The array counterpart of ParseObject: {} parses without error but fails the second check, and
// the caller gets an empty array.
inline QJsonArray ParseArray(const QString& Text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    EXPECT_TRUE(doc.isArray()) << Text.toStdString();
    return doc.array();
}

// Takes top-level keys only; a set lets tests compare field names whatever their order.
inline QSet<QString> KeysOf(const QJsonObject& Object)
{
    // The list is kept in a variable because both iterators below must come from the same list;
    // two calls to keys() would give two.
    const QStringList keys = Object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// Accepts space (0x20) through tilde (0x7e). Tabs, line breaks, DEL (0x7f) and every character
// beyond ASCII fail, so "cat" passes and "猫" does not. Empty text passes, so check for emptiness
// separately where it matters.
inline bool IsPrintableAscii(const QString& Text)
{
    for (const QChar c : Text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A spoken and objective paper (reply 2080) with every part type: a group holding a
// read-aloud part, choice, open-answer (machine-scored), composition (teacher-marked),
// retelling, a group given as text holding a listening part, matching, ordering, single
// and multi fill blanks, typed answers and reading. Ids above 2^32; the passage carries
// the server's six-character escaped line break.
inline QString RichPaperReply()
{
    // In a raw string the backslashes reach the JSON parser unchanged, and the sequence )" would
    // end the literal early. One parse turns \\r\\n into four visible characters, not a line
    // break. The retelling questions, the listening group's content and the ordering items are
    // strings that need a second parse, while the matching items are a plain array. Cut to 32
    // bits, examPaperId 4294967311 would become 15. In f1 the answers come as oid 2, then 1, so
    // position doesn't give the gap; in f2, oid 1 appears twice, with A and C.
    return QStringLiteral(R"({"apiCode":2080,"errorCode":0,"errorText":"","items":[{
"examPaperId":4294967311,"title":"八年级口语模拟一","paperFile":"examPaper/2001/p1.7z","md5Code":"0CC175B9C0F1B6A831C399E269772661",
"totalScore":100,"areaId":4294967296,"teacherId":9000000001,"authorType":"T","examLevel":"8","status":1,"isRecommend":0,
"content":[
 {"partType":0,"title":"一、朗读","description":"Read aloud.","guid":"grp-read","content":[
   {"partType":1,"guid":"p1-read","title":"短文朗读","text":"Hello there.\\r\\nHow are you? Fine...","origiscore":10,"readTimes":30,"finishTimes":40,"voice":"p1.mp3"}]},
 {"partType":2,"guid":"p2-choice","title":"二、情景问答","eachorigiscore":2,"origiscore":4,"questions":[
   {"content":"Which is red?","oid":1,"orderId":"1","answers":[{"content":"apple","isRight":"True","orderId":"A"},{"content":"pear","isRight":"False","orderId":"B"}]},
   {"content":"Which is yellow?","oid":2,"orderId":"2","answers":[{"content":"apple","isRight":"False","orderId":""},{"content":"banana","isRight":"True","orderId":""}]}]},
 {"partType":3,"guid":"p3-answer","title":"三、回答问题","yun":1,"eachorigiscore":2,"origiscore":4,"rightAnswer":"an apple^^^","keyWord":"apple^^^","questions":[
   {"content":"What do you eat?","oid":1,"orderId":"1","answers":[],"rightAnswer":"an apple|a fruit^^^apple^^^","keyWord":"apple|apples^^^red^^^"},
   {"content":"Where do you live?","oid":2,"orderId":"2","answers":[],"rightAnswer":"","keyWord":""}]},
 {"partType":4,"guid":"p4-talk","title":"四、话题简述","yun":0,"origiscore":10,"standard":"I like red apples.","rightAnswer":"I|We^^^like|love|enjoy^^^"},
 {"partType":5,"guid":"p5-retell","title":"五、听后转述","origiscore":18,"eachorigiscore":2,"repostscore":10,"standard":"Tom likes apples.",
  "seconddesc":"Retell.","firstdesc":"Answer.","firstNirraVoice":"n1.mp3","secondNirraVoice":"n2.mp3","secondReadyTimes":60,"repostTimes":90,
  "rightAnswer":"Tom|He^^^likes|loves^^^apples^^^",
  "questions":"[{\"content\":\"Tom likes ____.\",\"oid\":1,\"orderId\":\"1\",\"answers\":[{\"content\":\"apples\",\"isRight\":\"True\",\"orderId\":\"\"}]},{\"content\":\"He is ____.\",\"oid\":2,\"orderId\":\"2\",\"answers\":[{\"content\":\"ten\",\"isRight\":\"True\",\"orderId\":\"\"},{\"content\":\"10\",\"isRight\":\"True\",\"orderId\":\"\"}]}]"},
 {"partType":0,"title":"六、听力","guid":"grp-listen","content":"[{\"partType\":10001,\"guid\":\"l1\",\"title\":\"ignored\",\"serialNo\":\"1.\",\"content\":\"听对话\",\"eachScore\":1.5,\"voice\":\"l1.mp3\",\"subparts\":[{\"serialNo\":\"A\",\"content\":\"Dialogue\",\"questions\":[{\"serialNo\":\"1\",\"orderNo\":1,\"content\":\"Where?\",\"answers\":[{\"serialNo\":\"A.\",\"content\":\"Home\",\"isRight\":\"true\",\"orderNo\":1},{\"serialNo\":\"B.\",\"content\":\"School\",\"isRight\":\"false\",\"orderNo\":2},{\"serialNo\":\"\",\"picture\":\"q1.png\"}]},{\"serialNo\":\"2\",\"orderNo\":2,\"content\":\"When?\",\"answers\":[{\"serialNo\":\"A.\",\"content\":\"Now\",\"isRight\":\"False\"},{\"serialNo\":\"B.\",\"content\":\"Later\",\"isRight\":\"False\"}]}]}]}]"},
 {"partType":10002,"guid":"m1","title":"七、连线","eachorigiscore":1,"origiscore":3,
  "origiitem":[{"orderId":"1","oid":"11","content":"cat"},{"orderId":"A","oid":"21","content":"猫"},{"orderId":"2","oid":"12","content":"dog"},
               {"orderId":"B","oid":"22","content":"狗"},{"orderId":"3","oid":"13","content":"pig"},{"orderId":"C","oid":"23","content":"猪"}],
  "rightAnswer":[{"start":"11","end":"21"},{"start":"12","end":"22"},{"start":"13","end":"23"}]},
 {"partType":10003,"guid":"s1","title":"八、排序","eachorigiscore":1,"origiscore":3,"sorttype":2,
  "origiitem":"[{\"orderId\":\"A.\",\"oid\":\"31\",\"content\":\"get up\"},{\"orderId\":\"B.\",\"oid\":\"32\",\"content\":\"eat\"},{\"orderId\":\"C.\",\"oid\":\"33\",\"content\":\"sleep\"}]",
  "rightAnswer":[{"oid":"31","orderId":"A."},{"oid":"32","orderId":"B."},{"oid":"33","orderId":"C."}]},
 {"partType":10004,"guid":"f1","title":"九、选词填空","isMulti":0,"eachorigiscore":1,"origiscore":2,"content":"I ___ a cat. It ___ milk.",
  "origiitem":[{"orderId":"A","content":"have"},{"orderId":"B","content":"likes"}],"rightAnswer":[{"oid":2,"orderId":"B"},{"oid":1,"orderId":"A"}]},
 {"partType":10004,"guid":"f2","title":"十、多选填空","isMulti":1,"eachorigiscore":2,"origiscore":4,"content":"Fruits: ___\\r\\nAnimals: ___",
  "origiitem":[{"orderId":"A","content":"apple"},{"orderId":"B","content":"cat"},{"orderId":"C","content":"pear"}],
  "rightAnswer":[{"oid":"1","orderId":"A"},{"oid":"2","orderId":"B"},{"oid":"1","orderId":"C"}]},
 {"partType":10005,"guid":"t1","title":"十一、听后记录","eachorigiscore":1,"origiscore":2,"questions":[
   {"content":"Name: ____","oid":1,"orderId":"","answers":[{"content":"Tom Smith","isRight":"True","orderId":""}]},
   {"content":"Age: ____","oid":2,"orderId":"","answers":[{"content":"ten|10","isRight":"True","orderId":""}]}]},
 {"partType":20001,"guid":"r1","title":"十二、阅读理解","eachorigiscore":2,"origiscore":4,"isMulti":0,"content":"Tom & Amy are friends.","questions":[
   {"content":"Who?","oid":1,"orderId":"1.","answers":[{"content":"Tom","isRight":"TRUE","orderId":""},{"content":"Amy","isRight":"False","orderId":""}]},
   {"content":"Friends?","oid":2,"orderId":"2.","answers":[{"content":"Yes","isRight":"true","orderId":"A."},{"content":"No","isRight":"","orderId":"B."}]}]}
]}]})");
}
