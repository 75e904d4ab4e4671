// The demo teacher comments on a homework through the whole program (tests/support/
// ProgramKit.h): vocendo-server on port 0 with the demo school, the real ModPorta.so and
// ModDocent.so, the real sound engine with a WAV as the microphone (about 3 s of flite
// speech, then silence, at the real-time rate) and playing into nothing, lame converting.
//
// "检查作业", the class, the seeded lesson homework's card, its results, "点评": the seeded
// class comment under its day. "个人点评", a student, a recording sent after four seconds
// (11 with the MP3's digest, the upload, 279 with voiceLen 4): "点评成功", a voice item of
// 4" and the student's voice mark. Played (13, the download, tmp/review<id>.mp3) and
// played again from the cache. Back in "班级点评" a two-line text is sent, shown last, and
// revoked. A wire client as the teacher then reads what the server kept (the stored voice
// is the program's MP3); another teacher is refused. The window is rendered to
// build/artefacts/screens/teacher-review-*.png.

#include "Clock.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "RawHttp.h"
#include "TeacherRoadKit.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Teacher1 = 20001, Teacher2 = 20002, Class2001 = 2001, Homework701 = 701;
const QString SeededText = QStringLiteral("大家读得很认真，注意句末的降调。");

QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

// flite's speech, then two seconds of silence, as 16 kHz mono 16-bit.
bool MakeSpeech(const QString& Folder, QString* Wav)
{
    const QString Spoken = Folder + QStringLiteral("/spoken.wav");
    *Wav = Folder + QStringLiteral("/speech.wav");
    // QProcess::execute waits for the program to end and gives a negative number when it cannot be
    // started, so a machine without flite fails SetUp here instead of recording silence later.
    if (QProcess::execute("flite", {"-t", "Well done everyone. Please read the text once more.", "-o", Spoken}) != 0)
        return false;
    // The pad adds nothing in front and two seconds behind. About 3 s of speech become about 5 s,
    // more than the four seconds the test records.
    return QProcess::execute("sox", {Spoken, "-r", "16000", "-c", "1", "-b", "16", *Wav, "pad", "0", "2"}) == 0;
}

class TeacherReviewRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        QString Wav;
        ASSERT_TRUE(MakeSpeech(Temp.path(), &Wav));
        TProgramKitOptions Options = TeacherRoadKit::Options();
        // The sound library's own devices: the microphone plays the WAV at the speaker's pace.
        Options.CapturePlaylist = Wav;
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    // First logs in on one port, then C connects to the second without a login of its own; First
    // stays connected until both results are known. An answer without an errorCode counts as -1, a
    // failure, and && stops at the first step that fails.
    bool LogInWire(TWireClient& C, const QString& Login, int Role)
    {
        TWireClient First;
        return First.Connect(Kit->Server().Port()) &&
               First.Login(Login, QStringLiteral("teach123"), Role).value("errorCode").toInt(-1) == 0 &&
               C.Connect(Kit->Server().Port2());
    }
    void OpenTeacher()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherRoadKit::OpenTeacher(*Kit, [this] { return Covered(); }));
    }
    bool Covered() const { return TeacherRoadKit::CoveredAnyPage(*Kit); }
    QWidget* Panel() const { return Kit->Find(QStringLiteral("HomeworkReviewPanel")); }
    template <class T = QWidget> T* P(const QString& Name) const { return Panel() ? Panel()->findChild<T*>(Name) : nullptr; }
    bool Shown(const QString& Name) const
    {
        QWidget* W = P(Name);
        return W && W->isVisible();
    }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        // A click needs its target inside the viewport, so each of these scroll areas that holds W
        // is scrolled first; areas of pages not open are not found and are passed over.
        for (const char* Box : {"FunctionsVertScrollBox", "TimeScrollBox", "ReviewContentScroll", "MembersListScroll"})
            if (auto* Area = Kit->Find<QScrollArea>(QLatin1String(Box)); Area && Area->isAncestorOf(W))
                Area->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    // The shown comment items of a kind ("reviewtext", "reviewvoice", "reviewtime"), top first.
    QList<QWidget*> Items(const QString& Prefix) const
    {
        QList<QWidget*> Out;
        // Direct children alone are taken, so labels and buttons inside an item are not counted as
        // items. Hidden items are left out, which lets the sizes checked below stand for what the
        // teacher sees.
        for (QWidget* W : P(QStringLiteral("ReviewContent"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (W->isVisible() && W->objectName().startsWith(Prefix))
                Out << W;
        // The list of children follows the parent's own order, not the place on the screen.
        // Sorting by y makes first() the top comment and last() the one at the bottom.
        std::sort(Out.begin(), Out.end(), [](QWidget* A, QWidget* B) { return A->y() < B->y(); });
        return Out;
    }
    static QString Label(QWidget* W, const char* Name)
    {
        auto* L = W ? W->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
        return L ? L->text() : QString();
    }
    // A whole message has to match, not a part of one. Messages pile up until ClearMessages, so
    // waiting for a text that was already shown ends at once.
    bool Said(const QString& Text) const { return Kit->Messages().contains(Text); }
    // The host's cover lies over the window's menus and the module, and the comment
    // window over the cover: what is under the card's middle is the window's.
    bool WindowOverCover() const
    {
        QWidget* Cover = Kit->Find(QStringLiteral("BlackFrame"));
        QWidget* Card = P(QStringLiteral("ReviewCard"));
        if (!Cover || !Cover->isVisible() || !Card)
            return false;
        // childAt takes coordinates of the window and gives the topmost visible child there. With
        // the cover on top it would give the cover, which is not inside Panel(), and the result is
        // false.
        QWidget* Top = Card->window()->childAt(Card->mapTo(Card->window(), Card->rect().center()));
        return Top && Panel()->isAncestorOf(Top);
    }

    // Members are destroyed in reverse order: Kit goes first, and only then does Temp delete the
    // folder with the WAV that serves as the microphone.
    QTemporaryDir Temp;
    std::unique_ptr<TProgramKit> Kit;
};

} // namespace

// One long test because its steps build on each other: the key computed in step 2 is looked for in
// steps 3 and 5, and the revoked text of step 4 has to be absent from the list in step 5.
TEST_F(TeacherReviewRoad, ClassTextAndPersonalVoiceCommentsAreSentPlayedAndRevoked)
{
    // 1. The seeded homework's results and "点评".
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    // An ASSERT inside a helper returns from the helper only, so the test has to ask for the
    // failure itself before going on.
    ASSERT_FALSE(HasFatalFailure());
    ClickIn(Kit->Find(QStringLiteral("CheckHomeworkTitle")));
    ASSERT_TRUE(Kit->WaitFor([this] { QWidget* W = Kit->Find(QStringLiteral("CheckHomeworkPanel")); return W && W->isVisible(); }, 5000));
    ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
    ClickIn(Kit->Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    // The card alone is not enough: while the cover is up it would take the click, so the wait
    // also asks for Covered() to be false.
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("homeworkinfo0")) && !Covered(); }, 10000));
    QWidget* Card = nullptr;
    for (int i = 0; i < 20 && !Card; ++i)
        if (QWidget* C = Kit->Find(QStringLiteral("homeworkinfo") + QString::number(i)))
            if (C->property("ShownText").toString().contains(QStringLiteral("请朗读第一单元的两篇课文")))
                Card = C;
    ASSERT_NE(Card, nullptr);
    ClickIn(Card);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("HomeResult0")) && !Covered(); }, 10000));
    ClickIn(Kit->Find(QStringLiteral("HomeworkResultPanel"))->findChild<QWidget*>(QStringLiteral("Review")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Panel() && !Kit->Received(2279).isEmpty(); }, 5000));
    const QJsonObject Asked2279 = Kit->Received(2279).last();
    EXPECT_EQ(Asked2279.value("queryType").toString(), "list");
    EXPECT_EQ(Asked2279.value("assignmentId").toInteger(), Homework701);
    EXPECT_EQ(Asked2279.value("classesId").toInteger(), Class2001);
    EXPECT_FALSE(P<QRadioButton>(QStringLiteral("ClassReviewCheck"))->isChecked());
    EXPECT_FALSE(P<QRadioButton>(QStringLiteral("StudentsReviewCheck"))->isChecked());
    EXPECT_TRUE(WindowOverCover());
    Kit->Screenshot(QStringLiteral("teacher-review-opened"));
    ClickIn(P(QStringLiteral("ClassReviewCheck")));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Items(QStringLiteral("reviewtext")).isEmpty(); }, 5000))
        << Kit->Messages().join('|').toStdString();
    EXPECT_TRUE(Label(Items(QStringLiteral("reviewtext")).first(), "ReviewText").startsWith(SeededText + "\n"));
    // The seeded comment is dated relative to today, so the expected label is worked out from the
    // same clock. Month and day are plain numbers, 5 and not 05.
    const QDate Seeded = TClock::Today().addDays(-5);
    EXPECT_EQ(Label(Items(QStringLiteral("reviewtime")).first(), "ReviewTime"),
              QStringLiteral("%1年%2月%3日").arg(Seeded.year()).arg(Seeded.month()).arg(Seeded.day()));
    Kit->Screenshot(QStringLiteral("teacher-review-class"));

    // 2. A personal voice comment of four seconds.
    ClickIn(P(QStringLiteral("StudentsReviewCheck")));
    ASSERT_TRUE(Shown(QStringLiteral("MembersListScroll")));
    QWidget* Row = P(QStringLiteral("ReviewStudents0"));
    ASSERT_NE(Row, nullptr);
    EXPECT_TRUE(Row->findChild<QWidget*>(QStringLiteral("PlayButton"))->isHidden());
    ClickIn(Row);
    ASSERT_TRUE(Shown(QStringLiteral("RecButton")));
    ClickIn(P(QStringLiteral("RecButton")));
    ASSERT_TRUE(Shown(QStringLiteral("RecordingRect")));
    auto* Progress = P<QProgressBar>(QStringLiteral("RecProgress"));
    ASSERT_TRUE(Kit->WaitFor([Progress] { return Progress->value() >= 2; }, 5000));
    Kit->Screenshot(QStringLiteral("teacher-review-recording"));
    // Confirming as soon as the bar reaches 4 gives the voiceLen of 4 expected below; waiting
    // longer would change the length.
    ASSERT_TRUE(Kit->WaitFor([Progress] { return Progress->value() >= 4; }, 5000));
    ClickIn(P(QStringLiteral("ConfirmVoice")));
    // The longer limit covers the conversion to MP3, the upload and the saving. On failure the
    // last 279 request is printed, and the empty check is needed because last() must not be called
    // on an empty list.
    ASSERT_TRUE(Kit->WaitFor([this] { return Said(QStringLiteral("点评成功")); }, 20000))
        << Kit->Messages().join('|').toStdString() << " "
        << (Kit->Received(279).isEmpty() ? QByteArray() : QJsonDocument(Kit->Received(279).last()).toJson()).toStdString();
    QFile Mp3(Kit->Path(QStringLiteral("tmp/review.mp3")));
    ASSERT_TRUE(Mp3.open(QIODevice::ReadOnly));
    const QByteArray Recorded = Mp3.readAll();
    Mp3.close();
    const QString Md5 = QString::fromLatin1(QCryptographicHash::hash(Recorded, QCryptographicHash::Md5).toHex().toUpper());
    // The key is the teacher's folder, the upper-case digest of the MP3 and the file's name. It
    // can only be built after the recording is finished, since a new recording brings another
    // digest.
    const QString Key = QStringLiteral("review/20001/") + Md5 + QStringLiteral("review.mp3");
    EXPECT_EQ(Kit->Received(11).last().value("key").toString(), Key);
    const QJsonObject Saved = Kit->Received(279).last();
    // A toObject of 1 goes with a student in objectId, here the one of the clicked row; the seeded
    // class comment is kept with 2.
    EXPECT_EQ(Saved.value("toObject").toInt(), 1);
    EXPECT_EQ(Saved.value("objectId").toInteger(), Row->property("StudentID").toLongLong());
    EXPECT_EQ(Saved.value("voiceLen").toInt(), 4);
    EXPECT_EQ(Saved.value("voice").toString(), Key);
    EXPECT_EQ(Saved.value("description").toString(), "");
    ASSERT_EQ(Items(QStringLiteral("reviewvoice")).size(), 1);
    QWidget* Voice = Items(QStringLiteral("reviewvoice")).first();
    EXPECT_EQ(Label(Voice, "VoiceLength"), "4\"");
    EXPECT_FALSE(Row->findChild<QWidget*>(QStringLiteral("PlayButton"))->isHidden()) << "the row's voice mark";
    EXPECT_TRUE(WindowOverCover()) << "after the upload form the cover lies under the window again";
    Kit->Screenshot(QStringLiteral("teacher-review-personal"));

    // 3. Played through a download, then again from the cache.
    const int Asked = int(Kit->Received(13).size());
    ClickIn(Voice->findChild<QWidget*>(QStringLiteral("PlayButton")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(13).size() == Asked + 1; }, 5000));
    EXPECT_EQ(Kit->Received(13).last().value("key").toString(), Key);
    QString Cache;
    ASSERT_TRUE(Kit->WaitFor([&] {
        const QDir Tmp(Kit->Path(QStringLiteral("tmp")));
        // The pattern wants a digit right after the word, so review.mp3, the recording itself, is
        // not taken for the downloaded copy.
        for (const QString& F : Tmp.entryList({QStringLiteral("review[0-9]*.mp3")}, QDir::Files))
            Cache = Tmp.filePath(F);
        return !Cache.isEmpty();
    }, 10000));
    ASSERT_TRUE(Kit->WaitFor([Voice] { return !Voice->property("Playing").toBool(); }, 15000)) << "the end of the playback";
    ClickIn(Voice->findChild<QWidget*>(QStringLiteral("PlayButton")));
    // Checked without a wait: with the copy in place the click itself starts the playback.
    EXPECT_TRUE(Voice->property("Playing").toBool());
    ASSERT_TRUE(Kit->WaitFor([Voice] { return !Voice->property("Playing").toBool(); }, 15000));
    EXPECT_EQ(Kit->Received(13).size(), Asked + 1) << "the second play downloads nothing";

    // 4. A two-line class text, shown last, then revoked.
    ClickIn(P(QStringLiteral("ClassReviewCheck")));
    // Step 2 left the same success message in the list; without clearing it the wait below would
    // end before the text is sent.
    Kit->ClearMessages();
    P<QPlainTextEdit>(QStringLiteral("Content"))->setPlainText(QStringLiteral("第一行\n第二行"));
    ClickIn(P(QStringLiteral("ConfirmContent")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Said(QStringLiteral("点评成功")); }, 10000)) << Kit->Messages().join('|').toStdString();
    // The line break travels as the four characters \r\n, backslashes included, and is turned back
    // into a real break for the label.
    EXPECT_EQ(Kit->Received(279).last().value("description").toString(), "第一行\\r\\n第二行");
    QWidget* Last = Items(QStringLiteral("reviewtext")).last();
    EXPECT_EQ(Label(Last, "ReviewText"), "第一行\n第二行");
    // This holds the number of 279 requests sent so far, not an id; the revoke has to add exactly
    // one.
    const qint64 TextId = Kit->Received(279).size();
    Kit->Screenshot(QStringLiteral("teacher-review-class-sent"));
    ClickIn(Last->findChild<QWidget*>(QStringLiteral("DelButton")));
    ASSERT_TRUE(Last->findChild<QWidget*>(QStringLiteral("DeleteButton"))->isVisible());
    Kit->Screenshot(QStringLiteral("teacher-review-revoke"));
    ClickIn(Last->findChild<QWidget*>(QStringLiteral("DeleteButton")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Said(QStringLiteral("撤销成功")); }, 10000));
    EXPECT_EQ(Kit->Received(279).size(), TextId + 1);
    const QJsonObject Revoke = Kit->Received(279).last();
    // A revoke uses the same request as a comment: the nonzero assignCommId names the comment, the
    // description is empty and there is no voice key.
    EXPECT_EQ(Revoke.value("description").toString(), "");
    EXPECT_NE(Revoke.value("assignCommId").toInteger(), 0);
    EXPECT_FALSE(Revoke.contains("voice"));
    EXPECT_EQ(Items(QStringLiteral("reviewtext")).size(), 1) << "the seeded comment alone";

    // 5. What the server kept, read by the teacher's own session (which ends the program's).
    ClickIn(P(QStringLiteral("CancelButton")));
    EXPECT_FALSE(Kit->Find(QStringLiteral("BlackFrame"))->isVisible()) << "the cover goes with the window";
    TWireClient Teacher;
    ASSERT_TRUE(LogInWire(Teacher, "teacher1", 2));
    const QJsonObject List = Teacher.Request(Req(2279, Teacher1, {{"queryType", "list"}, {"assignmentId", Homework701},
                                                                  {"classesId", Class2001}}));
    ASSERT_EQ(List.value("errorCode").toInt(-1), 0);
    QStringList Kept;
    QString VoiceKey;
    for (const QJsonValue& V : List.value("items").toArray()) {
        const QJsonObject O = V.toObject();
        // Each record becomes target, voice length and the first five characters of its text. A
        // text comment has length -1, so the list reads 2:-1: with the seeded text, then 1:4: with
        // nothing behind it.
        Kept << QStringLiteral("%1:%2:%3").arg(O.value("toObject").toInt()).arg(O.value("voiceLen").toInt())
                    .arg(O.value("description").toString().left(5));
        if (!O.value("voice").toString().isEmpty())
            VoiceKey = O.value("voice").toString();
    }
    EXPECT_EQ(Kept, (QStringList{"2:-1:" + SeededText.left(5), "1:4:"}));
    EXPECT_EQ(VoiceKey, Key);
    const QJsonObject Address = Teacher.Request(Req(13, Teacher1, {{"key", Key}}));
    ASSERT_EQ(Address.value("errorCode").toInt(-1), 0);
    // The request is written by hand from the address the server gave. Path and query stay
    // percent-encoded, the question mark is added only when there is a query, and Connection:
    // close marks the end of the answer.
    const QByteArray Answer = Exchange(Kit->Server().HttpPort(), "GET " + QUrl(Address.value("url").toString()).path(QUrl::FullyEncoded).toUtf8() +
                                                                     (QUrl(Address.value("url").toString()).hasQuery() ? "?" + QUrl(Address.value("url").toString()).query(QUrl::FullyEncoded).toUtf8() : QByteArray()) +
                                                                     " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(Answer.startsWith("HTTP/1.1 200")) << Answer.left(200).toStdString();
    EXPECT_EQ(Answer.mid(Answer.indexOf("\r\n\r\n") + 4), Recorded) << "the stored voice is the program's MP3";

    TWireClient Other;
    ASSERT_TRUE(LogInWire(Other, "teacher2", 2));
    // A missing errorCode would count as 0 here and fail the check, so the server has to refuse
    // openly. The second teacher is logged in first, which rules out a refusal for want of a
    // session.
    EXPECT_NE(Other.Request(Req(2279, Teacher2, {{"queryType", "list"}, {"assignmentId", Homework701}, {"classesId", Class2001}}))
                  .value("errorCode").toInt(0),
              0);
}
