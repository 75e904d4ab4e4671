// The ranking screen in the whole program: the real ModPorta.so, ModDomus.so and
// ModGradus.so against vocendo-server on port 0. Before the login, wire clients send
// study results in the study module's own request forms (base's records): student2 and
// student4 read a lesson, some readings of 85 or more, and student2 shares one with its
// recording (41, 11, the upload, 1083). A student opens Rank: the good voices show that
// recording with the name from the member list, its book, lesson and score; the gold and
// study lists show the server's counts with medals on the first three rows; playing the
// recording fetches it into tmp/; the toggles reload their lists. The demo teacher sees
// the same lists after choosing the class.

#include "ProgramKit.h"

#include "CustomClass_Vxk.h"
#include "RawHttp.h"
#include "StudyResendFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Student1 = 30001, Student2 = 30002, Student4 = 30004, ClassTwo = 2001, ClassThree = 2002, Lesson1 = 120111;
const QString Learner = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav");

QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

bool LoggedIn(TWireClient& C, TProgramKit& Kit, const QString& User, qint64* Uid)
{
    if (!C.Connect(Kit.Server().Port()))
        return false;
    const QJsonObject R = C.Login(User, "study123", 1);
    *Uid = R.value("uid").toInteger();
    return R.value("errorCode").toInt() == 0;
}

// One lesson reading, as the study module sends it; the result's id.
qint64 Reading(TWireClient& C, qint64 Uid, double Score)
{
    TeduPartScore R;
    R.Setuid(Uid);
    R.SetachiveType(QStringLiteral("L"));
    R.SetpointCaseType(5);
    R.SetobjectId(Lesson1);
    R.Setscore(Score);
    R.Setaccuracy(int(Score));
    R.Setfluent(int(Score));
    R.Setintegrity(100);
    R.Setcontent(QStringLiteral("{\"result\":{\"overall\":%1}}").arg(Score));
    return C.Request(Parse(R.AsString()), 10000).value("achivementId").toInteger();
}

// 11, the form post of reply 12, 1083: the reading shared with its recording. The key.
QString Share(TWireClient& C, TProgramKit& Kit, qint64 Uid, qint64 ResultId)
{
    QTemporaryDir Work;
    const QString Mp3 = Work.filePath("v.mp3");
    QProcess Lame;
    Lame.start(QStandardPaths::findExecutable("lame"), {"--quiet", "-m", "m", Learner, Mp3});
    QFile F(Mp3);
    if (!Lame.waitForFinished(30000) || !F.open(QIODevice::ReadOnly))
        return {};
    const QString Key = QStringLiteral("goodVoice/%1/%2_%1-reading.mp3").arg(Uid).arg(ResultId);
    const QJsonObject Form = C.Request({{"apiCode", 11}, {"uid", Uid}, {"key", Key}});
    QByteArray Body;
    const QJsonObject Fields = Form.value("fields").toObject();
    for (auto It = Fields.begin(); It != Fields.end(); ++It)
        Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                It.value().toString().toUtf8() + "\r\n";
    Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"v.mp3\"\r\n"
            "Content-Type: audio/mpeg\r\n\r\n" + F.readAll() + "\r\n--B--\r\n";
    const QByteArray Answer =
        Exchange(Kit.Server().HttpPort(), "POST " + QUrl(Form.value("uploadurl").toString()).path().toUtf8() +
                                              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                              "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                              QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
    if (Answer.mid(9, 3).toInt() != 204)
        return {};
    TStudyVoiceShare S;
    S.uid = Uid;
    S.achivementId = ResultId;
    S.uuid = Key;
    return C.Request(Parse(S.AsString())).value("errorCode").toInt() == 0 ? Key : QString();
}

// The readings of the road; the shared recording's key.
QString Submit(TProgramKit& Kit)
{
    TWireClient Two, Four;
    qint64 Uid2 = 0, Uid4 = 0;
    if (!LoggedIn(Two, Kit, "student2", &Uid2) || !LoggedIn(Four, Kit, "student4", &Uid4))
        return {};
    const qint64 Best = Reading(Two, Uid2, 93);
    Reading(Two, Uid2, 86);
    Reading(Two, Uid2, 70);
    Reading(Four, Uid4, 88);
    Reading(Four, Uid4, 61);
    return Best > 0 ? Share(Two, Kit, Uid2, Best) : QString();
}

// What the server counts for the class this week: uid -> count, in its order. Asked as
// a classmate of student1: a login of the program's own user would end its session.
QList<QPair<qint64, qint64>> ServerCounts(TProgramKit& Kit, int ListType)
{
    TWireClient One;
    qint64 Uid = 0;
    QList<QPair<qint64, qint64>> Out;
    if (!LoggedIn(One, Kit, "student2", &Uid))
        return Out;
    const QJsonObject R = One.Request({{"apiCode", 1065}, {"uid", Uid}, {"classesId", ClassTwo}, {"userId", Uid},
                                       {"listType", ListType}, {"pageSize", 10}, {"pageNum", 1}, {"timeType", "week"}});
    for (const QJsonValue& V : R.value("items").toArray())
        Out << qMakePair(V.toObject().value("uid").toInteger(), V.toObject().value("numCount").toInteger());
    return Out;
}

QString LabelOf(QWidget* Row, const char* Name)
{
    auto* L = Row ? Row->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
    return L ? L->text() : QString();
}

TProgramKitOptions Options()
{
    TProgramKitOptions O;
    O.Modules = {"ModPorta", "ModDomus", "ModGradus"};
    return O;
}

// The three lists as shown once the first load ended.
bool Loaded(TProgramKit& Kit)
{
    return Kit.WaitFor([&] {
        QWidget* Busy = Kit.Find("DisableRect");
        return Kit.Find("CVRank0") && Kit.Find("CGRank0") && Kit.Find("CSRank0") && Busy && Busy->isHidden();
    },
                       15000);
}

// The row of the good voices whose recording is Key.
QWidget* VoiceRow(TProgramKit& Kit, const QString& Name)
{
    for (int I = 0; I < 40; ++I) {
        QWidget* Row = Kit.Find(QStringLiteral("CVRank%1").arg(I));
        if (Row && LabelOf(Row, "NameLabel") == Name)
            return Row;
    }
    return nullptr;
}

void CheckLists(TProgramKit& Kit, const QString& Key)
{
    // The shared recording: the name from the member list, book, lesson, score.
    QWidget* Row = VoiceRow(Kit, "张华");
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(LabelOf(Row, "ScoreLabel"), "93");
    EXPECT_FALSE(LabelOf(Row, "BookLabel").isEmpty());
    EXPECT_TRUE(LabelOf(Row, "LessonLabel").contains('\n'));
    EXPECT_EQ(LabelOf(Row, "TimeLabel").size(), QStringLiteral("yyyy/MM/dd hh:mm").size());

    // The gold and study lists: the server's counts in its order, medals on rows 0-2.
    const QStringList Names = {"李明", "张华", "陈静", "赵强"};
    const qint64 Uids[] = {Student1, Student2, 30003, Student4};
    for (const auto& [ListType, Prefix] : {qMakePair(5, QStringLiteral("CGRank")), qMakePair(6, QStringLiteral("CSRank"))}) {
        const auto Counts = ServerCounts(Kit, ListType);
        ASSERT_FALSE(Counts.isEmpty()) << ListType;
        for (int I = 0; I < Counts.size(); ++I) {
            QWidget* R = Kit.Find(Prefix + QString::number(I));
            ASSERT_NE(R, nullptr) << ListType << " " << I;
            EXPECT_EQ(LabelOf(R, "ScoreLabel"), QString::number(Counts[I].second)) << ListType << " " << I;
            for (int N = 0; N < 4; ++N)
                if (Counts[I].first == Uids[N])
                    EXPECT_EQ(LabelOf(R, "NameLabel"), Names[N]);
            EXPECT_EQ(LabelOf(R, "RankLabel"), I < 3 ? QString() : QString::number(I + 1)) << "medals on rows 0-2";
        }
    }

    // Playing fetches the recording into tmp/.
    const QString Local = Kit.Path("tmp/" + Key.section('/', -1));
    ASSERT_TRUE(Kit.Click(Row->findChild<QPushButton*>("PlayButton")));
    ASSERT_TRUE(Kit.WaitFor([&] { return QFile::exists(Local); }, 10000));
    EXPECT_EQ(Kit.Received(13).last().value("key").toString(), Key);
}

} // namespace

TEST(RankRoad, AStudentSeesTheClassesRankingsAndHearsTheSharedReading)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    const QString Key = Submit(Kit);
    ASSERT_FALSE(Key.isEmpty()) << "the readings were not taken";

    ASSERT_TRUE(Kit.LogIn("student1", "study123"));
    ASSERT_TRUE(Kit.OpenModule("Rank"));
    ASSERT_TRUE(Loaded(Kit)) << Kit.Messages().join("; ").toStdString();
    EXPECT_TRUE(Kit.Find("SelectClassCombo")->isHidden());
    const QList<int> Order = Kit.ReceivedCodes();
    const int Members = Order.indexOf(2017);
    ASSERT_GE(Members, 0);
    EXPECT_EQ(Order.mid(Members).count(1065), 3) << "voices, gold, study";
    Kit.Screenshot("e2e_rank_student");
    CheckLists(Kit, Key);

    // The toggles: the voice list reloads page 1 for the month, the study list for the month.
    const int Asked = Kit.Received(1065).size();
    QTest::mousePress(Kit.Find("VoiceRankToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Received(1065).size() == Asked + 1; }, 5000));
    EXPECT_EQ(Kit.Received(1065).last().value("timeType").toString(), "month");
    EXPECT_EQ(Kit.Received(1065).last().value("listType").toInt(), 2);
    ASSERT_TRUE(Kit.WaitFor([&] { return VoiceRow(Kit, "张华") != nullptr && Kit.Find("DisableRect")->isHidden(); }, 10000));
    QTest::mousePress(Kit.Find("StudyToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Received(1065).size() == Asked + 2; }, 5000));
    EXPECT_EQ(Kit.Received(1065).last().value("listType").toInt(), 6);
    EXPECT_EQ(Kit.Received(1065).last().value("timeType").toString(), "month");
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("CSRank0") != nullptr; }, 10000));
    EXPECT_TRUE(Kit.Messages().isEmpty()) << Kit.Messages().join("; ").toStdString();
}

TEST(RankRoad, TheTeacherSeesTheSameListsAfterChoosingTheClass)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    const QString Key = Submit(Kit);
    ASSERT_FALSE(Key.isEmpty());

    ASSERT_TRUE(Kit.LogIn("teacher1", "teach123", true));
    ASSERT_TRUE(Kit.OpenModule("Rank"));
    auto* Combo = Kit.Find<QComboBox>("SelectClassCombo");
    ASSERT_TRUE(Kit.WaitFor([&] { return Combo && Combo->count() > 0; }, 10000));
    EXPECT_FALSE(Combo->isHidden());
    int Two = -1;
    for (int I = 0; I < Combo->count(); ++I) {
        EXPECT_NE(Combo->itemText(I), "英语角") << "study groups are no classes";
        if (Combo->itemText(I) == "八年级(2)班")
            Two = I;
    }
    ASSERT_GE(Two, 0);
    Combo->setCurrentIndex(Two);
    ASSERT_TRUE(Kit.WaitFor([&] {
        return Kit.Received(2017).size() >= 1 &&
               Kit.Received(2017).last().value("classesId").toInteger() == ClassTwo && Loaded(Kit) && VoiceRow(Kit, "张华");
    },
                            15000));
    Kit.Screenshot("e2e_rank_teacher");
    CheckLists(Kit, Key);

    // The other class: its three lists asked again, voices, gold, study.
    const int Three = Combo->findText("八年级(3)班");
    ASSERT_GE(Three, 0);
    const int Asked = Kit.Received(1065).size();
    Combo->setCurrentIndex(Three);
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Received(1065).size() == Asked + 3 && Kit.Find("DisableRect")->isHidden(); }, 15000));
    EXPECT_EQ(Kit.Received(1065).last().value("classesId").toInteger(), ClassThree);
    Kit.Screenshot("e2e_rank_teacher_class3");
    // A list without a row this week says so; one with rows does not.
    for (const auto& [Note, Row] : {std::pair{"VoiceEmptyNote", "CVRank0"}, {"GoldEmptyNote", "CGRank0"}, {"StudyEmptyNote", "CSRank0"}})
        EXPECT_EQ(Kit.Find(QLatin1String(Note))->isVisible(), Kit.Find(QLatin1String(Row)) == nullptr) << Note;
}
