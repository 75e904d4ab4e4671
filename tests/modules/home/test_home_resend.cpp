// The re-send run over the pending-upload store (THomeResend), headless on a fake clock
// with a scripted server: every kind of result file rebuilds the request it stands for
// and goes once the server took it; the question; another user's files; the tries and
// waits of a silent server; the exam replies; the answer packages; a re-judged result
// kept and sent later; the host's stop in a wait; the contest chain in a row; refusals
// that keep their file; unreadable files kept; what the log never shows.

#include "ResendKit.h"

#include "ContestResendFiles.h"
#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamProtocol.h"
#include "ExamResults.h"
#include "HomeMessages.h"
#include "StudyResendFiles.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The tests put result files into a kit's Fail folders with the helpers below, which use the
// modules' own writers, so what is read back has the real file layout. Run().RepairUpload() then
// starts the re-send, and RunClock() or Advance() moves fake time so waits and replies can happen.
// A test judges the outcome by what the kit recorded (requests, questions, uploads, log) and by
// which files are left. Exit.WorkState reads 1 while the steps run and 2 once the page may be
// left. NewRun() stands for the next home page and keeps files and records.
constexpr qint64 Me = TResendKit::Me;
// Fixed ids make every file name predictable. Guid1 sorts before Guid2, and the test with two
// contest attempts expects Guid1's attempt to go first.
const QString Guid1 = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString Guid2 = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

QString MeText()
{
    // The user id as text, the form in which it appears in file names and upload keys.
    return QString::number(Me);
}

// ---- the modules' files, written with their own writers -----------------------------------

TeduPartScore StudyResult(qint64 Uid, qint64 ObjectId)
{
    TeduPartScore p;
    p.Setuid(Uid);
    p.SetachiveType(QStringLiteral("L"));
    p.SetpointCaseType(5);
    p.SetobjectId(ObjectId);
    p.Setscore(86.5);
    // The text holds quotes, a non-ASCII character and a backslash, which JSON writes as two. The
    // tests compare whole request texts, so a loss in encoding or escaping between file and
    // request would show.
    p.Setcontent(QStringLiteral("{\"parts\":[{\"overall\":86.5}],\"text\":\"读 \\\\ it\"}"));
    return p;
}

// Fail/Study/{uid}-{stamp}-{object}.stypt and, with Recording, its .mp3.
QString WriteStudy(TResendKit& Kit, const TeduPartScore& P, const QString& Stamp, bool Recording = true)
{
    // For object 120111 and stamp 240315093012 the base is "{uid}-240315093012-120111". The result
    // and its recording share it, which is how they belong together.
    const QString base = QStringLiteral("%1-%2-%3").arg(P.Getuid()).arg(Stamp).arg(P.GetobjectId());
    // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function
    // returning void, and this one returns the base name.
    EXPECT_TRUE(P.SaveToUTF8File(Kit.Path("Fail/Study/" + base + ".stypt")));
    // The bytes repeat the base name, so a test can tell from an upload's content which recording
    // was really sent, even after a rename.
    if (Recording)
        Kit.Write("Fail/Study/" + base + ".mp3", "ID3 study " + base.toUtf8());
    return base;
}

TSingleWordScore WordResult(qint64 Uid)
{
    TSingleWordScore w;
    w.uid = Uid;
    w.pointCaseType = 1;
    // Above 2^32: cut to 32 bits it would become 1705032705, and the request text would no longer
    // match.
    w.wordsId = 6000000001LL;
    w.score = 77.5;
    w.accuracy = 70;
    w.content = QStringLiteral("{\"result\":{\"overall\":77.5}}");
    return w;
}

// An exam result whose answers are all judged; its package "<base>.dat".
TeduReq_ExamScore ExamResult(const QString& Base, const QJsonArray& Content = {})
{
    TeduReq_ExamScore r;
    r.SetuserId(Me);
    r.SetexamId(9001);
    r.SetexamPaperId(9101);
    r.SetexamType(QStringLiteral("S"));
    r.SetorigiScore(20);
    r.SettrueScore(5);
    r.SetmachineScore(5);
    r.SethumanScore(-2);
    r.Setscore(25);
    // The record names its package by the upload key, examAnswer/{uid}/{base}.dat, so Base must be
    // the same name under which the test stores the .dat file.
    r.SetpaperFile(QStringLiteral("examAnswer/%1/%2.dat").arg(Me).arg(Base));
    r.Setmd5Code(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    // An empty Content selects one answer that is already judged: it has a score and no
    // engineJudgeContent, so no re-judging is due. Its 5 of 20 agrees with the total of 25 set
    // above. A test that passes its own Content keeps these totals unless it sets them again.
    r.Setcontent(ExamJsonText(Content.isEmpty()
                                  ? QJsonArray{QJsonObject{{"partType", 1}, {"guid", "g"}, {"origiScore", 20},
                                                           {"trueScore", 5}, {"score", 5}, {"voice", "g.mp3"}}}
                                  : Content));
    return r;
}

TListenScoreRecord ListenResult()
{
    TListenScoreRecord l;
    l.uid = Me;
    l.hearPaperId = 9201;
    l.score = 80;
    l.origiScore = 10;
    l.answerDetail = QStringLiteral("{\"Details\":[]}");
    l.examType = QStringLiteral("S");
    l.examId = 9002;
    l.userId = Me;
    l.HasTrueScore = false; // the file keeps no true total
    return l;
}

TContestScore ContestResult(qint64 Uid, double Score)
{
    TContestScore c;
    c.uid = Uid;
    // The score is also written into the content: 91.5 gives {"result":{"overall":91.5}}. Two
    // attempts thus differ in both places.
    c.content = QStringLiteral("{\"result\":{\"overall\":%1}}").arg(Score);
    c.accuracy = 80;
    // This and the next value are exact binary fractions, so a trip through text gives back the
    // same number.
    c.fluent = 90.5;
    c.integrity = 72.25;
    c.raceId = 701;
    c.score = Score;
    return c;
}

// A contest attempt's score file and its recording with attempt id 0.
void WriteContest(TResendKit& Kit, const TContestScore& C, const QString& Guid)
{
    // The score file is named by user, race and Guid, the recording by user, attempt id and Guid.
    // Until the server gives an attempt id, the shared Guid is what ties the two together.
    EXPECT_TRUE(SaveContestResultFile(C, Kit.Path("Fail/Contest/" + ContestScoreFileName(C.uid, C.raceId, Guid))));
    Kit.Write("Fail/Contest/" + ContestRecordingFileName(C.uid, 0, Guid), "ID3 contest " + Guid.toUtf8());
}

// The stand-in server: every request taken, ids counted up from above 2^32.
TResendKit::TServer Accepting(qint64* NextId)
{
    // The lambda keeps the pointer, so the caller's counter must outlive the server. In return the
    // test can read the last id given from its own variable.
    return [NextId](const QJsonObject& R) -> std::optional<QJsonObject> {
        const int code = R.value("apiCode").toInt();
        QJsonObject reply{{"errorCode", 0}};
        // An upload form answers for one key, so the requested key is echoed in it. A form for
        // another key would not be accepted.
        if (code == 11)
            return TResendKit::UploadForm(R.value("key").toString());
        if (code == 41)
            reply.insert("achivementId", QString::number(++*NextId)); // 64-bit, as text
        // Here the id goes out as a JSON number. A double holds whole numbers exactly up to 2^53,
        // so ids just above 2^32 arrive unchanged. The counter is raised first: a start of 10
        // gives 11 as the first id.
        if (code == 47)
            reply.insert("raceScoreId", double(++*NextId));
        return reply;
    };
}

} // namespace

// With nothing stored the run must end by itself in state 2, without a question and without a
// request.
TEST(Resend, NoFilesNoQuestion)
{
    TResendKit kit;
    kit.Run().RepairUpload();
    EXPECT_TRUE(kit.Asked.isEmpty());
    // Folders missing altogether: no question either.
    QDir(kit.Path("Fail")).removeRecursively();
    // A run asks at most once, so the case without folders needs a new one. On the old run a
    // missing question would prove nothing.
    kit.NewRun();
    kit.Run().RepairUpload();
    EXPECT_TRUE(kit.Asked.isEmpty());
    EXPECT_TRUE(kit.Requests.isEmpty());
    EXPECT_EQ(kit.Exit.WorkState, 2);
}

// A No must leave the stored files whole and still free the page, and it must hold for this run
// alone.
TEST(Resend, NoTouchesNothingAndTheNextPageAsksAgain)
{
    TResendKit kit;
    WriteStudy(kit, StudyResult(Me, 120111), "240315093012");
    WriteContest(kit, ContestResult(Me, 86), Guid1);
    kit.DefaultAnswer = false;
    int stateWhileAsked = 0;
    // The state is read inside the question, because by the time RepairUpload() is done it has
    // already gone on to 2.
    kit.OnAsk = [&](const QString&) { stateWhileAsked = kit.Exit.WorkState; };
    kit.Run().RepairUpload();
    // Running the clock after the No shows that no delayed step was left behind that would send
    // later.
    kit.RunClock();
    EXPECT_EQ(stateWhileAsked, 1) << "the page is not left under the question";
    EXPECT_EQ(kit.Asked, QStringList{"有未上传的成绩或音频，是否上传？"});
    EXPECT_TRUE(kit.Requests.isEmpty());
    EXPECT_EQ(kit.Files("Study").size(), 2);
    EXPECT_EQ(kit.Files("Contest").size(), 2);
    EXPECT_EQ(kit.Exit.WorkState, 2);
    // Once per page; the next page asks again.
    kit.Run().RepairUpload();
    EXPECT_EQ(kit.Asked.size(), 1);
    kit.NewRun();
    kit.Run().RepairUpload();
    EXPECT_EQ(kit.Asked.size(), 2);
}

// One file of each kind, all belonging to this user, goes through a single run. The test follows
// each from its file to the request text, the upload and the deletion.
TEST(Resend, EveryKindRebuildsItsRequestAndGoesOnceTaken)
{
    TResendKit kit;
    // Starting at 2^32 makes the first id 4294967297, which a 32-bit variable would turn into 1.
    qint64 ids = Q_INT64_C(4294967296);
    kit.Server = Accepting(&ids);

    const TeduPartScore study = StudyResult(Me, 120111);
    const QString studyBase = WriteStudy(kit, study, "240315093012");
    const TeduPartScore words = [] {
        TeduPartScore p = StudyResult(Me, 120112);
        p.SetachiveType("W");
        return p;
    }();
    WriteStudy(kit, words, "240315093013", false); // a word result has no recording
    const TSingleWordScore word = WordResult(Me);
    ASSERT_TRUE(SaveSingleWordResultFile(word, kit.Path("Fail/Study/240315093020.sws")));
    TStudyVoiceShare share;
    // A share left from an earlier run, its recording already uploaded. It needs no new id and
    // must go out exactly as stored, beside the share this run makes itself.
    share.uid = Me;
    share.achivementId = 4294967200LL;
    share.uuid = QStringLiteral("goodVoice/%1/4294967200_x.mp3").arg(Me);
    ASSERT_TRUE(SaveMatchFile(share, kit.Path("Fail/Study/4294967200.stymth")));
    const QString examBase = MeText() + "-9001_" + Guid1;
    const TeduReq_ExamScore exam = ExamResult(examBase);
    ASSERT_TRUE(exam.SaveToFile(kit.Path("Fail/Exam/" + examBase + ".spn")));
    kit.Write("Fail/Exam/" + examBase + ".dat", "7z answers");
    const TListenScoreRecord listen = ListenResult();
    ASSERT_TRUE(SaveFile_Listen(kit.Path("Fail/Exam/" + MeText() + "-9002_" + Guid2 + ".lsn"), listen));
    const TContestScore contest = ContestResult(Me, 86);
    WriteContest(kit, contest, Guid1);

    kit.Run().RepairUpload();
    // RepairUpload() returns while the steps still wait on the clock, so the state has to be
    // checked before RunClock().
    EXPECT_EQ(kit.Exit.WorkState, 1) << "working while the steps run";
    kit.RunClock();
    EXPECT_EQ(kit.Exit.WorkState, 2);
    EXPECT_EQ(kit.Asked, QStringList{"有未上传的成绩或音频，是否上传？"}) << "asked once, nothing failed";
    EXPECT_EQ(kit.FramesMade, 0) << "nothing to re-judge";

    // The requests are the ones the files stand for, to the character.
    const QList<QJsonObject> parts = kit.SentWith(41);
    // The two part results both use code 41. The word score and the shares travel under other
    // codes and are found by their text below.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(kit.SentTexts.contains(study.AsString()));
    EXPECT_TRUE(kit.SentTexts.contains(words.AsString()));
    EXPECT_TRUE(kit.SentTexts.contains(word.AsString()));
    EXPECT_TRUE(kit.SentTexts.contains(share.AsString()));
    EXPECT_TRUE(kit.SentTexts.contains(exam.AsString()));
    EXPECT_TRUE(kit.SentTexts.contains(listen.AsString()));
    EXPECT_TRUE(kit.SentTexts.contains(contest.AsString()));

    // The order of the steps: study 1-4, exam, then the two chains.
    const QList<int> codes = kit.SentCodes();
    // Gives the first position of a code, or -1 when it was not sent. No position is less than -1,
    // so in the chain below a missing later code fails its comparison. Code 41 at the head is
    // covered by the count above.
    const auto at = [&codes](int Code) { return codes.indexOf(Code); };
    EXPECT_LT(at(41), at(11));
    EXPECT_LT(at(11), at(1083));
    EXPECT_LT(at(1083), at(75));
    EXPECT_LT(at(75), at(85));
    EXPECT_LT(at(85), at(153));
    EXPECT_LT(at(153), at(47));
    EXPECT_LT(at(47), at(1109));

    // The study recording went under goodVoice/ with its result's id, and was shared.
    const qint64 studyId = Q_INT64_C(4294967297);
    // The id from the server is put in front of the old name, as in
    // "4294967297_{uid}-240315093012-120111.mp3". The same name is used on disk and in the upload
    // key.
    const QString recording = QString::number(studyId) + "_" + studyBase + ".mp3";
    const QString studyKey = "goodVoice/" + MeText() + "/" + recording;
    // Fatal, because the lines below index the study recording, the answer package and the contest
    // recording in this list.
    ASSERT_GE(kit.Uploads.size(), 3);
    // The upload reads the renamed file, so the rename has to come before the upload.
    EXPECT_EQ(kit.Uploads.at(0).File, kit.Path("Fail/Study/" + recording));
    EXPECT_EQ(kit.Uploads.at(0).ContentType, "audio/mpeg");
    // Compared with the bytes kept at upload time, since the file itself is deleted by the end of
    // the run.
    EXPECT_EQ(kit.UploadedBytes.at(0), "ID3 study " + studyBase.toUtf8());
    EXPECT_EQ(kit.Uploads.at(0).Fields, (QList<QPair<QString, QString>>{{"expires", "99"}, {"key", studyKey}, {"signature", "s3cr3t"}}));
    // This share was not on disk at the start. The run builds it from the new id and the key under
    // which the recording was stored.
    TStudyVoiceShare made;
    made.uid = Me;
    made.achivementId = studyId;
    made.uuid = studyKey;
    EXPECT_TRUE(kit.SentTexts.contains(made.AsString()));
    // The answer package under examAnswer/, the contest recording under raceVoice/ with
    // its attempt id, its share sent.
    EXPECT_EQ(kit.Uploads.at(1).ContentType, "application/x-7z-compressed");
    EXPECT_TRUE(kit.SentTexts.contains(HomeMessages::UploadToken(Me, "examAnswer/" + MeText() + "/" + examBase + ".dat")));
    // The two part results took 4294967297 and 4294967298, so the contest attempt, which draws the
    // last id, holds 4294967299.
    const qint64 attempt = ids; // the last id the server gave
    // The attempt id replaces the 0 in the recording's name, while the Guid stays.
    const QString final = ContestRecordingFileName(Me, attempt, Guid1);
    EXPECT_EQ(kit.Uploads.last().File, kit.Path("Fail/Contest/" + final));
    TContestVoiceShare raceShare;
    raceShare.uid = Me;
    raceShare.racescoreId = attempt;
    raceShare.uuid = ContestVoiceKey(Me, final);
    EXPECT_TRUE(kit.SentTexts.contains(raceShare.AsString()));

    // Everything taken is gone; nothing was sent twice.
    for (const char* kind : {"Study", "Exam", "Contest"})
        EXPECT_TRUE(kit.Files(kind).isEmpty()) << kind << ": " << kit.Files(kind).join(", ").toStdString();
    EXPECT_EQ(kit.SentWith(85).size(), 1);
    EXPECT_EQ(kit.SentWith(47).size(), 1);
    // The upload form's signed fields never reach the log.
    EXPECT_FALSE(kit.Log().contains("s3cr3t"));
}

// Several users can leave files in the same folders. A run may send and delete those of the
// signed-in user and must pass over the rest.
TEST(Resend, AnotherUsersFilesAreNeitherSentNorDeleted)
{
    TResendKit kit;
    qint64 ids = 100;
    kit.Server = Accepting(&ids);
    const qint64 other = TResendKit::Other;
    const QString studyBase = WriteStudy(kit, StudyResult(other, 120111), "240315093012");
    // A recording already renamed with its result's id. The owner now stands behind the "77_"
    // prefix, so taking the leading number for the user id would be wrong.
    kit.Write("Fail/Study/77_" + QString::number(other) + "-240315093012-120111.mp3", "ID3 renamed");
    // A word score's name holds just a stamp, so the owner can be told from the content alone. The
    // same goes for the share file below, named by its result id.
    ASSERT_TRUE(SaveSingleWordResultFile(WordResult(other), kit.Path("Fail/Study/240315093020.sws")));
    TStudyVoiceShare share;
    share.uid = other;
    share.achivementId = 77;
    ASSERT_TRUE(SaveMatchFile(share, kit.Path("Fail/Study/77.stymth")));
    TeduReq_ExamScore exam = ExamResult(QString::number(other) + "-9001_" + Guid1);
    // The owner stands both in the file name and in the record, and both are set to the other user
    // so the file is consistent.
    exam.SetuserId(other);
    ASSERT_TRUE(exam.SaveToFile(kit.Path("Fail/Exam/" + QString::number(other) + "-9001_" + Guid1 + ".spn")));
    kit.Write("Fail/Exam/" + QString::number(other) + "-9001_" + Guid1 + ".dat", "7z");
    kit.Write("Fail/Exam/0-9001_" + Guid2 + ".spn", "not read");
    WriteContest(kit, ContestResult(other, 90), Guid1);
    // The total is taken before the run and compared after it, so a deletion in any of the three
    // folders shows.
    const int before = kit.Files("Study").size() + kit.Files("Exam").size() + kit.Files("Contest").size();

    kit.Run().RepairUpload();
    kit.RunClock();
    // The question is still asked: it depends on files being there and not on whose they are.
    EXPECT_EQ(kit.Asked.size(), 1);
    EXPECT_TRUE(kit.Requests.isEmpty()) << kit.SentTexts.join("\n").toStdString();
    EXPECT_EQ(kit.Files("Study").size() + kit.Files("Exam").size() + kit.Files("Contest").size(), before);
    EXPECT_TRUE(kit.Exists("Fail/Study/" + studyBase + ".stypt"));
}

// Without a reply a request waits 8 seconds. The count of failed tries belongs to the step and not
// to the file, and a success does not reset it; giving a file up does.
TEST(Resend, ASilentServerGivesTwoTriesWithTheCountCarriedOver)
{
    TResendKit kit;
    // A: no reply the first time; B: none; C: none.
    const QString a = WriteStudy(kit, StudyResult(Me, 1), "240315093001", false);
    const QString b = WriteStudy(kit, StudyResult(Me, 2), "240315093002", false);
    const QString c = WriteStudy(kit, StudyResult(Me, 3), "240315093003", false);
    QList<qint64> sentAt;
    int sentA = 0;
    kit.Server = [&](const QJsonObject& R) -> std::optional<QJsonObject> {
        // Send times are noted on the fake clock, so the waits can be checked to the millisecond.
        sentAt << kit.Clock->Now();
        // The counter moves for object 1 alone, because && stops at the first false part. The
        // second request for A is therefore the one that is taken.
        if (R.value("objectId").toInt() == 1 && ++sentA == 2)
            return QJsonObject{{"errorCode", 0}, {"achivementId", 5}};
        return std::nullopt;
    };
    kit.Run().RepairUpload();
    kit.RunClock();
    QList<qint64> objects;
    for (const QJsonObject& r : kit.SentWith(41))
        objects << r.value("objectId").toInteger();
    // A twice (the second taken), B once (the count A left makes two), C twice.
    EXPECT_EQ(objects, (QList<qint64>{1, 1, 2, 3, 3}));
    // A goes at 0 and again at 8000, where it is taken. After a pause of 20 ms B goes at 8020; its
    // failure is the second counted, so it is given up at 16020. C starts there with a fresh count
    // and is tried again at 24020.
    EXPECT_EQ(sentAt, (QList<qint64>{0, 8000, 8020, 16020, 24020}));
    EXPECT_FALSE(kit.Exists("Fail/Study/" + a + ".stypt"));
    EXPECT_TRUE(kit.Exists("Fail/Study/" + b + ".stypt"));
    EXPECT_TRUE(kit.Exists("Fail/Study/" + c + ".stypt"));
    EXPECT_EQ(kit.Exit.WorkState, 2);
}

// An exam record may be deleted when the server has the score, either from this request or from an
// earlier one. Any other code must keep it.
TEST(Resend, ExamRepliesTakenAndRefused)
{
    struct TCase
    {
        const char* Name;
        int ErrorCode;
        bool Taken;
    };
    // The negative code guards against a test such as "not above 0", which would delete a record
    // the server never stored.
    const TCase cases[] = {{"0", 0, true}, {"8501: stored before", 8501, true}, {"a code below 0: not stored", -3, false}, {"1", 1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TResendKit kit;
        kit.Server = [&c](const QJsonObject& R) -> std::optional<QJsonObject> {
            if (R.value("apiCode").toInt() == 85)
                return QJsonObject{{"errorCode", c.ErrorCode}, {"errorText", "该成绩不能保存"}};
            return std::nullopt; // no upload form: the package stays
        };
        const QString base = MeText() + "-9001_" + Guid1;
        ASSERT_TRUE(ExamResult(base).SaveToFile(kit.Path("Fail/Exam/" + base + ".spn")));
        // The No to the second question ends the run after one pass, so exactly one 85 is expected
        // even in the refused cases.
        kit.Answers = {true, false}; // upload: yes; send again: no
        kit.Run().RepairUpload();
        kit.RunClock();
        EXPECT_EQ(kit.SentWith(85).size(), 1);
        EXPECT_EQ(kit.Exists("Fail/Exam/" + base + ".spn"), !c.Taken);
        EXPECT_EQ(kit.Asked.contains("上传成绩或音频失败，是否重新上传？"), !c.Taken);
        // The reply carries the error text in every case, also for code 0. It reaches the log when
        // the record was refused, so the choice rests on the code and not on the text being there.
        EXPECT_EQ(kit.Log().contains("error:该成绩不能保存"), !c.Taken);
    }
}

TEST(Resend, AnswersAnExamCouldNotPackArePackedAndSent)
{
    TResendKit kit;
    qint64 ids = 1;
    kit.Server = Accepting(&ids);
    // What the exam module leaves when packing failed: the record and the recordings in a
    // folder named by the package.
    const QString base = MeText() + "-9001_" + Guid1;
    TeduReq_ExamScore record = ExamResult(base);
    // No package was made, so there is no MD5 to store. The run has to pack first and fill it in
    // before the 85 goes out.
    record.Setmd5Code(QString());
    kit.Write("Fail/Exam/" + base + "/g.mp3", "ID3 answer");
    // The record lies inside the folder, next to the recordings, and not directly in Fail/Exam
    // where finished records are.
    ASSERT_TRUE(record.SaveToFile(kit.Path("Fail/Exam/" + base + "/" + base + ".spn")));
    kit.Run().RepairUpload();
    kit.RunClock();
    // Sent with the MD5 of the package made for it, and the package uploaded.
    ASSERT_EQ(kit.SentWith(85).size(), 1);
    // An MD5 written in hex has 32 characters. The value is not compared, because it depends on
    // the archive made during the run.
    EXPECT_EQ(kit.SentWith(85).first().value("md5Code").toString().size(), 32);
    ASSERT_EQ(kit.SentWith(11).size(), 1);
    EXPECT_EQ(kit.SentWith(11).first().value("key").toString(), "examAnswer/" + MeText() + "/" + base + ".dat");
    ASSERT_EQ(kit.Uploads.size(), 1);
    EXPECT_TRUE(kit.Files("Exam").isEmpty()) << kit.Files("Exam").join(", ").toStdString();
    // Files() came back empty, and the folder itself has to be gone too, or the next run would
    // find it again.
    EXPECT_FALSE(QFileInfo::exists(kit.Path("Fail/Exam/" + base)));
}

// A leading "," marks a package whose answers are not judged yet. There is no record beside it
// here, so the mark alone must hold it back.
TEST(Resend, APackageStillWaitingForItsScoresIsNotUploaded)
{
    TResendKit kit;
    qint64 ids = 1;
    kit.Server = Accepting(&ids);
    const QString waiting = "," + MeText() + "-9001_" + Guid1 + ".dat";
    const QString ready = MeText() + "-9003_" + Guid2 + ".dat";
    kit.Write("Fail/Exam/" + waiting, "7z waiting");
    kit.Write("Fail/Exam/" + ready, "7z ready");
    kit.Run().RepairUpload();
    kit.RunClock();
    ASSERT_EQ(kit.SentWith(11).size(), 1);
    EXPECT_EQ(kit.SentWith(11).at(0).value("key").toString(), "examAnswer/" + MeText() + "/" + ready);
    EXPECT_TRUE(kit.Exists("Fail/Exam/" + waiting));
    EXPECT_FALSE(kit.Exists("Fail/Exam/" + ready));
}

// Judging costs an engine call, so its result is written back to the record before sending. A lost
// reply then costs a new request and no new judging.
TEST(Resend, AReJudgedResultIsKeptAndSentLaterWithoutAFrame)
{
    TResendKit kit;
    const QString base = MeText() + "-9001_" + Guid1;
    // The engineJudgeContent field marks an answer as still to be judged. The text in it is what
    // the recording is judged against.
    const QJsonArray content{QJsonObject{{"partType", 1},
                                         {"guid", "g"},
                                         {"origiScore", 10},
                                         {"trueScore", 0},
                                         {"score", 0},
                                         {"voice", "g.mp3"},
                                         {"engineJudgeContent", "I like reading."}}};
    TeduReq_ExamScore exam = ExamResult(base, content);
    // The totals are set to match the single answer: 10 points possible, none reached yet.
    exam.SetorigiScore(10);
    exam.SettrueScore(0);
    exam.SetmachineScore(0);
    ASSERT_TRUE(exam.SaveToFile(kit.Path("Fail/Exam/" + base + ".spn")));
    kit.AddPackage("," + base + ".dat", {{"g.mp3", "ID3 g"}});
    // An overall of 90 on an answer worth 10 points gives 9, and 9 of 10 gives a total score of
    // 90. Both are checked in the kept record.
    kit.Engine->Results = {QStringLiteral("{\"result\":{\"overall\":90}}")};
    // The first 85 goes unanswered, the rest is taken; the retry question gets No.
    int exams = 0;
    kit.Server = [&](const QJsonObject& R) -> std::optional<QJsonObject> {
        const int code = R.value("apiCode").toInt();
        // The counter rises on 85 alone, so the upload form of the same run is still answered.
        if (code == 85 && ++exams == 1)
            return std::nullopt;
        if (code == 11)
            return TResendKit::UploadForm(R.value("key").toString());
        return QJsonObject{{"errorCode", 0}};
    };
    kit.Answers = {true, false};
    kit.Run().RepairUpload();
    kit.RunClock();
    EXPECT_EQ(kit.FramesMade, 1);
    EXPECT_EQ(kit.Asked.last(), "上传成绩或音频失败，是否重新上传？");
    // The result stays, judged and without markers; its package lost its "," before the
    // 85 and went up in exam step 2 of the same run.
    TeduReq_ExamScore kept;
    ASSERT_TRUE(kept.ReadFromFile(kit.Path("Fail/Exam/" + base + ".spn")));
    EXPECT_EQ(kept.GettrueScore(), 9);
    EXPECT_EQ(kept.Getscore(), 90);
    EXPECT_FALSE(kept.Getcontent().contains("engineJudgeContent"));
    // The package went up although the score's request had no reply: the two steps do not depend
    // on each other once the "," is gone.
    ASSERT_EQ(kit.SentWith(11).size(), 1);
    EXPECT_EQ(kit.SentWith(11).at(0).value("key").toString(), "examAnswer/" + MeText() + "/" + base + ".dat");
    EXPECT_LT(kit.SentCodes().indexOf(85), kit.SentCodes().indexOf(11));
    EXPECT_TRUE(kit.Files("Exam") == QStringList{base + ".spn"}) << kit.Files("Exam").join(",").toStdString();

    // The next home page sends it as it was kept, without re-judging.
    kit.NewRun();
    kit.Run().RepairUpload();
    kit.RunClock();
    EXPECT_EQ(kit.FramesMade, 1) << "no frame the second time";
    // One 85 in each run. The first was not repeated, because the retry question was answered with
    // No.
    EXPECT_EQ(kit.SentWith(85).size(), 2);
    EXPECT_EQ(kit.SentTexts.last(), kept.AsString());
    EXPECT_TRUE(kit.Files("Exam").isEmpty());
}

// A failed judging must not turn into a score of 0. Record and package stay as they were, so a
// later run can judge again.
TEST(Resend, ARejudgingThatFailsKeepsTheRecordAndItsPackage)
{
    // The engine gives nothing, or the evaluator fails: its error reply, a body that is
    // no result, a result without its score. Nothing judged goes from it.
    const QStringList failures[] = {
        {},
        {R"({"errId":60010,"error":"HTTP status 413","eof":1})", R"({"errId":60010,"error":"HTTP status 413","eof":1})"},
        {"<html>502 Bad Gateway</html>", "{}"},
        {R"({"result":{}})", R"({"result":{"pron":80}})"},
    };
    // Each failing list holds two replies, one for each evaluation counted below. The empty list
    // stands for an engine that returns nothing at all.
    for (const QStringList& results : failures) {
        SCOPED_TRACE(results.join(" / ").toStdString());
        TResendKit kit;
        const QString base = MeText() + "-9001_" + Guid1;
        const QJsonArray content{QJsonObject{{"partType", 1}, {"guid", "g"}, {"origiScore", 10}, {"trueScore", 0},
                                             {"voice", "g.mp3"}, {"engineJudgeContent", "I like reading."}}};
        ASSERT_TRUE(ExamResult(base, content).SaveToFile(kit.Path("Fail/Exam/" + base + ".spn")));
        kit.AddPackage("," + base + ".dat", {{"g.mp3", "ID3 g"}});
        kit.Engine->Results = results;
        kit.Run().RepairUpload();
        kit.RunClock();
        // There is one answer to judge and two evaluations, so a failed judging is tried a second
        // time before the user is told.
        EXPECT_EQ(kit.Engine->Evaluations, 2);
        EXPECT_TRUE(kit.Requests.isEmpty());
        EXPECT_EQ(kit.ButtonTexts, QStringList{"知道了"});
        EXPECT_EQ(kit.Shown, QStringList{"本次上传仍有部分成绩未传成功，可再次切换到首页进行补传，或者联系客服人工处理"});
        EXPECT_TRUE(kit.Exists("Fail/Exam/," + base + ".dat"));
        TeduReq_ExamScore kept;
        ASSERT_TRUE(kept.ReadFromFile(kit.Path("Fail/Exam/" + base + ".spn")));
        EXPECT_TRUE(kept.Getcontent().contains("engineJudgeContent"));
        // The record starts with a true total of 5, although its answer has 0. If the failure had
        // been added up, the total would be 0 and the difference would show.
        EXPECT_EQ(kept.GettrueScore(), ExamResult(base, content).GettrueScore()) << "no 0 of a failure counted";
        // The answer was written without a "score" field, so one found now could come from the
        // judging alone. The quote in front keeps "trueScore":0 from matching.
        EXPECT_FALSE(kept.Getcontent().contains("\"score\":0")) << "no score written from a failure";
    }
}

// The page can be closed while a request waits for its reply. The steps behind it must not start,
// and all files must stay for the next run.
TEST(Resend, AnExitDuringAWaitSendsNothingMore)
{
    TResendKit kit;
    WriteStudy(kit, StudyResult(Me, 1), "240315093001", false);
    WriteStudy(kit, StudyResult(Me, 2), "240315093002", false);
    ASSERT_TRUE(SaveSingleWordResultFile(WordResult(Me), kit.Path("Fail/Study/240315093020.sws")));
    WriteContest(kit, ContestResult(Me, 86), Guid1);
    kit.Run().RepairUpload();
    // Three seconds lie inside the 8-second wait for the first study result, so one request is out
    // and the rest has not begun.
    kit.Clock->Advance(3000);
    EXPECT_EQ(kit.Requests.size(), 1);
    EXPECT_EQ(kit.Exit.WorkState, 1);
    // The host asks to close: the wait ends at once and the page may answer.
    kit.Exit.Ask(true);
    // Stop() must end the wait itself: the state is checked right after it, without moving the
    // clock.
    kit.Run().Stop();
    EXPECT_EQ(kit.Exit.WorkState, 2);
    EXPECT_EQ(kit.Exit.Tick(), std::optional<int>(10004));
    // The time that was left runs out here, which would wake a retry or a next step still waiting.
    kit.RunClock();
    EXPECT_EQ(kit.Requests.size(), 1);
    // Two study results and one word score. The result that was sent stays as well, since no reply
    // said it was taken.
    EXPECT_EQ(kit.Files("Study").size(), 3);
    EXPECT_EQ(kit.Files("Contest").size(), 2);
}

// Unlike a stop during a wait, a stop during the judging gives up the open answers of that record,
// and the remaining steps still run.
TEST(Resend, AnExitDuringReJudgingEndsTheReJudgingOnlyAndTheRunGoesOn)
{
    TResendKit kit;
    qint64 ids = 1;
    kit.Server = Accepting(&ids);
    const QString pending = MeText() + "-9001_" + Guid1;
    const QJsonArray content{QJsonObject{{"partType", 1}, {"guid", "g"}, {"origiScore", 10}, {"trueScore", 0},
                                         {"voice", "g.mp3"}, {"engineJudgeContent", "I like reading."}},
                             QJsonObject{{"partType", 1}, {"guid", "h"}, {"origiScore", 10}, {"trueScore", 0},
                                         {"voice", "h.mp3"}, {"engineJudgeContent", "I like singing."}}};
    ASSERT_TRUE(ExamResult(pending, content).SaveToFile(kit.Path("Fail/Exam/" + pending + ".spn")));
    kit.AddPackage("," + pending + ".dat", {{"g.mp3", "ID3 g"}, {"h.mp3", "ID3 h"}});
    // A second result behind it, judged already.
    const QString judged = MeText() + "-9003_" + Guid2;
    const TeduReq_ExamScore ready = ExamResult(judged);
    ASSERT_TRUE(ready.SaveToFile(kit.Path("Fail/Exam/" + judged + ".spn")));
    kit.Write("Fail/Exam/" + judged + ".dat", "7z answers");
    kit.Engine->Results = {QStringLiteral("{\"result\":{\"overall\":90}}")};
    // Called while the engine evaluates, so the stop arrives in the middle of the first of two
    // answers. The check on bStop keeps a later call from asking again.
    kit.Engine->During = [&](int) {
        if (kit.Exit.bStop)
            return;
        kit.Exit.Ask(false);
        kit.Run().Stop();
    };
    kit.Run().RepairUpload();
    // The host gets no answer yet, because the run is still working. It comes after RunClock(),
    // when the state is back at 2.
    EXPECT_FALSE(kit.Exit.Tick().has_value()) << "not answered while the run works";
    kit.RunClock();
    // The re-judging ended at the leave: the record keeps what is still pending...
    EXPECT_TRUE(kit.Exists("Fail/Exam/" + pending + ".spn"));
    EXPECT_TRUE(kit.Exists("Fail/Exam/," + pending + ".dat"));
    // ...and the run went on with the next result, whole.
    ASSERT_EQ(kit.SentWith(85).size(), 1);
    // The one 85 sent is the second record, unchanged. The half-judged record was not sent with
    // part of its answers scored.
    EXPECT_TRUE(kit.SentTexts.contains(ready.AsString()));
    EXPECT_FALSE(kit.Exists("Fail/Exam/" + judged + ".spn"));
    EXPECT_FALSE(kit.Exists("Fail/Exam/" + judged + ".dat"));
    EXPECT_EQ(kit.Exit.WorkState, 2);
    EXPECT_EQ(kit.Exit.Tick(), std::optional<int>(10006));
}

// Contest attempts go through a chain of their own: all attempts first, then all recordings, then
// all shares. The two must not mix up their ids or files on the way.
TEST(Resend, TwoContestResultsInARow)
{
    TResendKit kit;
    qint64 ids = Q_INT64_C(4294967400);
    kit.Server = Accepting(&ids);
    WriteContest(kit, ContestResult(Me, 86), Guid1);
    WriteContest(kit, ContestResult(Me, 91.5), Guid2);
    // The share file of each recording is written when its upload is asked for.
    QStringList sharesAtUpload;
    // Share files exist just for a time, so they are listed at the moment of each upload and not
    // after the run.
    kit.DuringUpload = [&] { sharesAtUpload << kit.Files("Contest").filter(".ssd").join(","); };
    kit.Run().RepairUpload();
    // With no study or exam files the steps are over at once. The page may be left, although the
    // chain still waits for its first reply.
    EXPECT_EQ(kit.Exit.WorkState, 2) << "the chain goes on after the steps";
    EXPECT_TRUE(kit.Run().ContestChainWaiting());
    kit.RunClock();

    const qint64 first = Q_INT64_C(4294967401), second = Q_INT64_C(4294967402);
    const QString one = ContestRecordingFileName(Me, first, Guid1), two = ContestRecordingFileName(Me, second, Guid2);
    // Neither recording goes up before both attempts have ids, and no share is sent before both
    // uploads are done.
    EXPECT_EQ(kit.SentCodes(), (QList<int>{47, 47, 11, 11, 1109, 1109}));
    EXPECT_EQ(kit.SentWith(47).at(0).value("score").toDouble(), 86);
    EXPECT_EQ(kit.SentWith(47).at(1).value("score").toDouble(), 91.5);
    EXPECT_EQ(kit.SentWith(11).at(0).value("key").toString(), ContestVoiceKey(Me, one));
    EXPECT_EQ(kit.SentWith(11).at(1).value("key").toString(), ContestVoiceKey(Me, two));
    // At the first upload there is one share file, at the second there are two. The first share is
    // thus kept on disk until the share step.
    EXPECT_EQ(sharesAtUpload,
              (QStringList{ContestShareFileName(one), ContestShareFileName(one) + "," + ContestShareFileName(two)}));
    EXPECT_EQ(kit.SentWith(1109).at(0).value("uuid").toString(), ContestVoiceKey(Me, one));
    EXPECT_TRUE(kit.SentTexts.last().contains(QString::number(second)));
    EXPECT_TRUE(kit.Files("Contest").isEmpty());
    EXPECT_FALSE(kit.Run().ContestChainWaiting());
}

TEST(Resend, ARefusedContestOrListeningReplyKeepsItsFile)
{
    TResendKit kit;
    kit.Server = [](const QJsonObject& R) -> std::optional<QJsonObject> {
        // Every request is refused, with one code for the attempt and another for the rest, so
        // neither chain can get past its first step.
        return QJsonObject{{"errorCode", R.value("apiCode").toInt() == 47 ? 4702 : 4001}, {"errorText", "不在竞赛时间内"}};
    };
    WriteContest(kit, ContestResult(Me, 86), Guid1);
    const QString listen = MeText() + "-9002_" + Guid2 + ".lsn";
    ASSERT_TRUE(SaveFile_Listen(kit.Path("Fail/Exam/" + listen), ListenResult()));
    kit.Run().RepairUpload();
    kit.RunClock();
    // No request is repeated after a refusal, and no upload form is asked for: without an attempt
    // id the recording has nothing to be attached to.
    EXPECT_EQ(kit.SentCodes(), (QList<int>{153, 47})) << "each chain ends at its refusal";
    EXPECT_TRUE(kit.Exists("Fail/Exam/" + listen));
    EXPECT_EQ(kit.Files("Contest").size(), 2);
    EXPECT_TRUE(kit.Log().contains("error:不在竞赛时间内"));
    EXPECT_FALSE(kit.Run().ContestChainWaiting());
    EXPECT_FALSE(kit.Run().ListenChainWaiting());
}

// A recording that still has attempt id 0 cannot be uploaded. What happens to it depends on
// whether a score file with the same Guid exists, readable or not.
TEST(Resend, AContestRecordingWithoutAnAttemptId)
{
    TResendKit kit;
    qint64 ids = 10;
    kit.Server = Accepting(&ids);
    // One whose score file is unreadable: it waits with it. One without a score file:
    // it can never be attached, so it goes, with the log line.
    kit.Write("Fail/Contest/" + ContestScoreFileName(Me, 701, Guid1), "cut");
    kit.Write("Fail/Contest/" + ContestRecordingFileName(Me, 0, Guid1), "ID3 waits");
    kit.Write("Fail/Contest/" + ContestRecordingFileName(Me, 0, Guid2), "ID3 orphan");
    kit.Run().RepairUpload();
    kit.RunClock();
    // The unreadable score file cannot be turned into an attempt, so the recording beside it gets
    // no id and nothing is sent for either.
    EXPECT_TRUE(kit.Requests.isEmpty());
    EXPECT_TRUE(kit.Exists("Fail/Contest/" + ContestScoreFileName(Me, 701, Guid1)));
    EXPECT_TRUE(kit.Exists("Fail/Contest/" + ContestRecordingFileName(Me, 0, Guid1)));
    EXPECT_FALSE(kit.Exists("Fail/Contest/" + ContestRecordingFileName(Me, 0, Guid2)));
    EXPECT_TRUE(kit.Log().contains("error:tmpScoreId=" + ContestRecordingFileName(Me, 0, Guid2)));
    EXPECT_TRUE(kit.Log().contains("error:Contest Score Read Fail:"));
}

TEST(Resend, AContestAttemptTakenWithoutAnIdKeepsItsFilesForTheNextRun)
{
    TResendKit kit;
    qint64 ids = 10;
    const auto accepting = Accepting(&ids);
    // The first attempt is taken without an id, the second with one.
    kit.Server = [&accepting](const QJsonObject& R) -> std::optional<QJsonObject> {
        std::optional<QJsonObject> reply = accepting(R);
        // The attempts are told apart by score: 86 loses its id, 91.5 keeps it. The counter has
        // already moved, so the second attempt gets 12 and not 11.
        if (R.value("apiCode").toInt() == 47 && R.value("score").toDouble() == 86)
            reply->remove("raceScoreId");
        return reply;
    };
    WriteContest(kit, ContestResult(Me, 86), Guid1);
    WriteContest(kit, ContestResult(Me, 91.5), Guid2);
    kit.Run().RepairUpload();
    kit.RunClock();
    // Each attempt was sent once. A reply without an id is not tried again in this run and does
    // not stop the chain either.
    EXPECT_EQ(kit.SentWith(47).size(), 2);
    // The first waits whole for the next run; the second went its whole way.
    const TContestScore first = ContestResult(Me, 86);
    EXPECT_TRUE(kit.Exists("Fail/Contest/" + ContestScoreFileName(Me, first.raceId, Guid1)));
    EXPECT_TRUE(kit.Exists("Fail/Contest/" + ContestRecordingFileName(Me, 0, Guid1)));
    EXPECT_EQ(kit.Files("Contest").size(), 2) << kit.Files("Contest").join(", ").toStdString();
    EXPECT_EQ(kit.SentWith(1109).size(), 1);
    EXPECT_TRUE(kit.Log().contains("warning:home contest attempt taken without an id, kept: "));
}

// A file that cannot be read may still hold a result, so it is kept. A share with id 0 can be read
// but points to no result, so it is dropped without a request.
TEST(Resend, UnreadableFilesAreKeptAndIdZeroGoes)
{
    TResendKit kit;
    qint64 ids = 10;
    kit.Server = Accepting(&ids);
    // A byte order mark and two lines, too few for a word score. The literal is split after the
    // mark because a hex escape takes every hex digit that follows, and the "1" would be read as
    // part of it.
    kit.Write("Fail/Study/240315093020.sws", "\xEF\xBB\xBF" "1\r\n2\r\n");
    kit.Write("Fail/Study/" + MeText() + "-240315093001-5.stypt", "cut");
    TStudyVoiceShare zero;
    // The result id is not set, so the share keeps the 0 its file is named by.
    zero.uid = Me;
    ASSERT_TRUE(SaveMatchFile(zero, kit.Path("Fail/Study/0.stymth")));
    // A good file behind the unreadable one shows that the step goes on to the next file after a
    // failed read.
    ASSERT_TRUE(SaveSingleWordResultFile(WordResult(Me), kit.Path("Fail/Study/240315093030.sws")));
    TContestVoiceShare zeroShare;
    zeroShare.uid = Me;
    ASSERT_TRUE(SaveContestShareFile(zeroShare, kit.Path("Fail/Contest/" + MeText() + "-0_" + Guid1 + ".ssd")));
    kit.Run().RepairUpload();
    kit.RunClock();
    EXPECT_EQ(kit.SentCodes(), QList<int>{75}) << "only the readable word score";
    EXPECT_EQ(kit.Files("Study"), (QStringList{"240315093020.sws", MeText() + "-240315093001-5.stypt"}));
    EXPECT_TRUE(kit.Files("Contest").isEmpty()) << "a share without an attempt id goes";
}

// A reply counts when it is for the key being waited for and is not refused. Otherwise the package
// must stay and the user is asked again.
TEST(Resend, AnUploadFormIsTakenOnlyForTheAwaitedUpload)
{
    TResendKit kit;
    const QString base = MeText() + "-9003_" + Guid2 + ".dat";
    kit.Write("Fail/Exam/" + base, "7z");
    int forms = 0;
    kit.Server = [&](const QJsonObject& R) -> std::optional<QJsonObject> {
        if (R.value("apiCode").toInt() != 11)
            return std::nullopt;
        // First a form for another key, then a refused one, then the right one.
        ++forms;
        // A complete form, but for another package. Using it would store this file under the wrong
        // key.
        if (forms == 1)
            return TResendKit::UploadForm("examAnswer/" + MeText() + "/other.dat");
        if (forms == 2)
            return QJsonObject{{"errorCode", 403}, {"errorText", "文件名不正确"}};
        return TResendKit::UploadForm(R.value("key").toString());
    };
    // The first Yes starts the upload and the other two answer the retry questions. Each pass asks
    // for one form, which makes three in all.
    kit.Answers = {true, true, true};
    kit.Run().RepairUpload();
    kit.RunClock();
    // The first form is ignored (its wait runs out: 20 s), the refused one fails at once.
    EXPECT_EQ(kit.SentWith(11).size(), 3);
    // Just the third form led to an upload. The wrong key and the refusal sent no file.
    ASSERT_EQ(kit.Uploads.size(), 1);
    EXPECT_EQ(kit.Uploads.at(0).File, kit.Path("Fail/Exam/" + base));
    EXPECT_FALSE(kit.Exists("Fail/Exam/" + base));
    EXPECT_EQ(kit.Asked.count("上传成绩或音频失败，是否重新上传？"), 2);
}
