// The teacher's paper preview and paper list under a school's load. Prints figures:
//   1. The preview of a 60-part paper with 40 pictures out of a 20 MB package: the real
//      ModDocent.so with fake services, offscreen, from the paper reply to the preview's
//      last frame drawn (every part, option and question made, every picture read out of
//      the package, the whole window grabbed), cold (the archive layer's cache empty)
//      and warm. Goal: 800 ms.
//   2. A paper list of 300 papers over loopback: vocendo-server with 300 papers of the
//      demo school, the real ModDocent.so, from the menu click to the 300 rows on show
//      (ten pages of 30 asked one after another over the wire). Goal: 1.5 s.
//   build/bench/bench_teacher_preview [--quick] [rounds]
// (--quick: one round, 2 MB of audio in the package.)

#include "BenchRun.h"

#include "AppPath.h"
#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "PackageWriter.h"
#include "ProgramFolder.h"
#include "ProgramSettings.h"
#include "ScaledLayout.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "SevenZip.h"
#include "SkinFolderArchive.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

QString Json(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// Sorts its own copy of the times. The median is the element at half the size, rounded down: index
// 1 of 3 runs, index 0 of one. Ms must not be empty, which the callers check with Positive first.
void Print(const char* What, std::vector<double> Ms, const char* Goal)
{
    std::sort(Ms.begin(), Ms.end());
    auto At = [&](double P) { return Ms[std::min(Ms.size() - 1, size_t(P * Ms.size()))]; };
    std::printf("%-48s p50 %8.1f ms  max %8.1f ms  (%zu runs; goal %s)\n", What, At(0.5), Ms.back(), Ms.size(), Goal);
}

// The seed alone decides the picture, so runs are repeatable. Seed 10 gives a background hue of
// 370 % 360 = 10, an ellipse hue of 530 % 360 = 170 and a horizontal radius of 50. For seeds 0 to
// 39 the radius runs from 40 to 79, so all 40 pictures differ.
QByteArray Png(int Seed)
{
    QImage Img(200, 200, QImage::Format_ARGB32);
    Img.fill(QColor::fromHsv((Seed * 37) % 360, 90, 240));
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    P.setBrush(QColor::fromHsv((Seed * 53) % 360, 200, 180));
    P.drawEllipse(QPointF(100, 100), 40 + Seed % 50, 60);
    // The painter has to be finished before the image it draws on is saved.
    P.end();
    QByteArray Bytes;
    QBuffer B(&Bytes);
    B.open(QIODevice::WriteOnly);
    Img.save(&B, "PNG");
    return Bytes;
}

// 60 parts: 20 read-aloud parts with a picture, 10 matching parts with two picture
// options, 10 parts of three questions, 10 groups of two members, 10 listening parts of
// two sub-parts with two questions each: 40 pictures.
QJsonArray Parts()
{
    // i % 6 picks the kind of part, so 60 parts hold ten full cycles and the kinds are mixed
    // through the paper. Cases 0 and 1 share one form with one picture each, and case 2 takes two,
    // which makes four pictures a cycle and 40 in all.
    QJsonArray Parts;
    int Picture = 0;
    // Names are handed out in order, pic00.png to pic39.png, and must match the entries
    // PreviewBench writes into the package. Part 3, for example, gets pic02.png for option A and
    // pic03.png for B.
    auto Pic = [&Picture] { return QStringLiteral("pic%1.png").arg(Picture++, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 60; ++i) {
        const QString Title = QStringLiteral("第%1题").arg(i + 1);
        switch (i % 6) {
        case 0:
        case 1:
            Parts.append(QJsonObject{{"partType", 1}, {"title", Title}, {"description", "Read the text aloud after the beep."},
                                     {"text", "Every morning Lily walks to school with her best friend, and they talk about their classes."},
                                     {"voice", "audio00.mp3"}, {"picture", Pic()}});
            break;
        case 2:
            Parts.append(QJsonObject{{"partType", 10002}, {"title", Title},
                                     {"origiitem", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", ""}, {"picture", Pic()}},
                                                              QJsonObject{{"orderId", "B"}, {"content", ""}, {"picture", Pic()}}}}});
            break;
        case 3: {
            QJsonArray Questions;
            for (int q = 0; q < 3; ++q)
                Questions.append(QJsonObject{{"orderId", QString::number(q + 1)}, {"content", "What does the speaker want to do next?"},
                                             {"voice", "audio01.mp3"},
                                             {"answers", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", "Go home."}},
                                                                    QJsonObject{{"orderId", "B"}, {"content", "Read a book."}}}}});
            Parts.append(QJsonObject{{"partType", 2}, {"title", Title}, {"descvoice", "audio02.mp3"}, {"questions", Questions}});
            break;
        }
        case 4: {
            // The group holds the same member twice, since only the amount of content matters
            // here.
            const QJsonObject Member{{"partType", 3}, {"title", "Answer the question."}, {"prompt", "Say two sentences."},
                                     {"questions", QJsonArray{QJsonObject{{"orderId", "1"}, {"content", "Why do you like it?"}}}}};
            Parts.append(QJsonObject{{"partType", 0}, {"title", Title}, {"description", "Two short tasks."}, {"content", QJsonArray{Member, Member}}});
            break;
        }
        default: {
            QJsonArray Subparts;
            for (int s = 0; s < 2; ++s) {
                QJsonArray Questions;
                // These questions and answers carry their number as serialNo, unlike those of part
                // types 2 and 3 above, which use orderId.
                for (int q = 0; q < 2; ++q)
                    Questions.append(QJsonObject{{"serialNo", QString::number(q + 1)}, {"content", "Where are they going?"},
                                                 {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"content", "To the park."}},
                                                                        QJsonObject{{"serialNo", "B."}, {"content", "To the zoo."}}}}});
                Subparts.append(QJsonObject{{"content", QStringLiteral("第%1节").arg(s + 1)}, {"questions", Questions}});
            }
            Parts.append(QJsonObject{{"partType", 10001}, {"title", Title}, {"serialNo", "1."}, {"content", "听对话"}, {"voice", "audio03.mp3"},
                                     {"subparts", Subparts}});
            break;
        }
        }
    }
    return Parts;
}

// Hosts the real module in a plain widget and records each request it sends in the caller's list.
// The caller decides what to answer: a prepared reply in PreviewBench, the server's own in
// ListBench. The list is held by pointer, so it must be declared before this object and outlive
// it.
class TTeacher
{
public:
    // Loads the library and makes the module, then feeds it a class list and one homework so that
    // its first page is answered. The program folder must be set before anything asks for a
    // program path, and the services must be set before the first ReceiveMsg. Returns false at the
    // first step that fails.
    bool Start(QStringList* Sent)
    {
        if (!Folder.IsValid())
            return false;
        TAppPath::SetProgramFolder(Folder.Folder());
        Library.setFileName(QDir(TProgramFolder::BuiltProgramFolder()).filePath(QStringLiteral("ModDocent.so")));
        Library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!Library.load())
            return false;
        const TModuleFactory Create = FindModuleClass(QStringLiteral("TTeacherMod"));
        if (!Create)
            return false;
        Host.resize(1024, 626);
        SetFillsChildren(&Host);
        Host.show();
        Module.reset(Create());
        Login->SetUID(20001);
        Login->SetUserType(2);
        User->SetTruename(QStringLiteral("王丽"));
        Module->CreateFrame(&Host);
        Module->SetSendMsg([Sent](const QString& T) { *Sent << T; });
        Module->SetSoundEngine(std::make_shared<TFakeSound>());
        Module->SetArchivePackage(std::make_shared<TSkinFolderArchive>());
        Module->SetMsgForm(std::make_shared<TFakeMessages>());
        Module->SetHintForm(std::make_shared<TFakeHint>());
        Module->SetLoginInfos(Login);
        Module->SetUserInfos(User);
        Module->ReceiveMsg(Json({{"apiCode", 2020}, {"errorCode", 0},
                                 {"items", QJsonArray{QJsonObject{{"classesId", 2001}, {"className", "八年级(2)班"}, {"classType", 1}}}}}));
        // The homework page the first class list opens asks the teacher's homework; the
        // page stays covered until it has the answer.
        Module->ReceiveMsg(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 1},
                                 {"items", QJsonArray{QJsonObject{{"assignmentId", 701}, {"created", "2024-09-01 08:00:00"}}}}}));
        // Requests sent during the start-up are forgotten, so callers see only those their own
        // clicks cause.
        Sent->clear();
        return true;
    }
    // Runs after a failed Start too, hence the check. The frame goes while Host is still alive,
    // and the program folder setting is changed before Folder itself is destroyed.
    ~TTeacher()
    {
        if (Module)
            Module->DeleteFrame();
        Module.reset();
        TAppPath::SetProgramFolder(QString());
    }
    // Searches the whole widget tree by object name and gives null when nothing matches. The
    // benches use that to tell whether a row, a part or a window exists.
    QWidget* Find(const QString& Name) const { return Host.findChild<QWidget*>(Name); }
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Reverse destruction order keeps Folder and Library until the host and the module are gone.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QLibrary Library;
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
};

// ---- 1: the preview ----

bool PreviewBench(int Rounds, int AudioEntries, TBenchRun& Bench)
{
    // Declared before T, whose module writes into it until T is destroyed.
    QStringList Sent;
    TTeacher T;
    if (!T.Start(&Sent)) {
        Bench.Fail("the teacher module did not start");
        return false;
    }
    // The package in the preview's cache: 40 pictures and 20 MB of audio (which does not
    // compress, like MP3) in 40 entries of half a megabyte.
    QElapsedTimer Clock;
    Clock.start();
    TPackageWriter Writer;
    for (int i = 0; i < 40; ++i)
        Writer.Add(QStringLiteral("pic%1.png").arg(i, 2, 10, QLatin1Char('0')), Png(i));
    // The fixed seed gives the same audio bytes, and so a comparable package, on every run.
    QRandomGenerator Random(46);
    // The paper refers to audio00.mp3 to audio03.mp3 only, so the 4 entries of a quick run are
    // still enough to resolve every name.
    for (int i = 0; i < AudioEntries; ++i) {
        QByteArray Audio(512 * 1024, Qt::Uninitialized);
        // The buffer starts uninitialised and is filled in 4-byte words. 524,288 bytes make
        // exactly 131,072 words, so no bytes are left unset.
        Random.fillRange(reinterpret_cast<quint32*>(Audio.data()), Audio.size() / 4);
        Writer.Add(QStringLiteral("audio%1.mp3").arg(i, 2, 10, QLatin1Char('0')), Audio);
    }
    // This path lies under the program folder that T.Start set, so the package can be written only
    // after the start. The file name must stay the same as in paperFile of the reply below.
    const QString Package = TAppPath::ProgramPath(QStringLiteral("tmp/bench-preview.7z"));
    QString Error;
    if (!Writer.Write(Package, TProgramSettings::Load().PackagePassword(), &Error)) {
        Bench.Fail("cannot write the package: " + Error.toStdString());
        return false;
    }
    QFile F(Package);
    if (!Bench.Expect(F.open(QIODevice::ReadOnly), "cannot read the package back"))
        return false;
    // The hash is taken from the finished file, so md5Code in the reply agrees with what lies on
    // disk. It is sent as upper-case hex.
    const QString Md5 = QString::fromLatin1(QCryptographicHash::hash(F.readAll(), QCryptographicHash::Md5).toHex().toUpper());
    F.close();
    std::printf("package: %d entries, %.1f MB, written in %lld ms\n", 40 + AudioEntries,
                QFileInfo(Package).size() / 1048576.0, static_cast<long long>(Clock.elapsed()));

    // Built once and ahead of the rounds, so making the JSON text is not timed, while the module's
    // parsing of it is.
    const QString Reply = Json({{"apiCode", 2290}, {"errorCode", 0},
                                {"items", QJsonArray{QJsonObject{{"examPaperId", 46900}, {"title", "Bench paper"},
                                                                 {"paperFile", "examPaper/bench-preview.7z"}, {"md5Code", Md5},
                                                                 {"content", Parts()}}}}});
    T.Click(T.Find(QStringLiteral("ExamSpeakTitle")));
    // The list gets a single paper, which becomes row ExamPaper0. Its id is that of the full reply
    // above.
    T.Module->ReceiveMsg(Json({{"apiCode", 2290}, {"errorCode", 0},
                               {"items", QJsonArray{QJsonObject{{"title", "Bench paper"}, {"examPaperId", 46900}, {"isOral", 1}}}}}));
    std::vector<double> Cold, Warm;
    for (int r = 0; r < Rounds; ++r) {
        // The cold pass comes first in each round and fills the archive cache that the warm pass
        // then relies on. Swapping the two would leave the first warm run without a filled cache.
        for (const bool ColdRun : {true, false}) {
            if (ColdRun)
                SevenZip::ClearCache();
            QWidget* Row = T.Find(QStringLiteral("ExamPaper0"));
            if (!Row) {
                Bench.Fail("the paper list shows no paper");
                return false;
            }
            // The enter event stands in for the mouse moving onto the row before the button in it
            // is clicked.
            QEvent Enter(QEvent::Enter);
            QApplication::sendEvent(Row, &Enter);
            // The first preview asks the paper; later ones build from the kept text: the
            // reply is handed over each time the request went, else the click builds.
            const int Asked = int(Sent.size());
            // The clock is restarted before the click, so both ways of building the preview are
            // measured, with or without a reply to hand over.
            Clock.restart();
            T.Click(Row->findChild<QWidget*>(QStringLiteral("ReviewButton")));
            if (Sent.size() > Asked && Sent.last().contains(QStringLiteral("\"single\"")))
                T.Module->ReceiveMsg(Reply);
            QWidget* Preview = T.Find(QStringLiteral("PaperReviewWindow"));
            // Parts count from 0, so PaperPart59 is the last of the 60. There is no waiting here:
            // the window must be complete when the click or ReceiveMsg returns.
            if (!Preview || !T.Find(QStringLiteral("PaperPart59"))) {
                Bench.Fail("the preview was not built");
                return false;
            }
            T.Settle();
            // Grabbing renders the host with its children into a pixmap, which brings the drawing
            // into the time. The pixmap itself is not needed.
            T.Host.grab();
            (ColdRun ? Cold : Warm).push_back(Clock.nsecsElapsed() / 1e6);
            QTest::mouseClick(Preview->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
            // The next pass looks the window up by the same name, so the old one has to be gone
            // first or it could be found in place of the new one.
            if (!Bench.Expect(WaitUntil([&] { return !T.Find(QStringLiteral("PaperReviewWindow")); }, 2000),
                              "the preview did not close"))
                return false;
        }
    }
    if (!Bench.Positive(Cold, "preview, cold") || !Bench.Positive(Warm, "preview, warm"))
        return false;
    Print("preview, 60 parts, 40 pictures, cold:", Cold, "800 ms");
    Print("preview, 60 parts, 40 pictures, warm:", Warm, "800 ms");
    return true;
}

// ---- 2: the paper list over loopback ----

bool ListBench(int Rounds, TBenchRun& Bench)
{
    QTemporaryDir Extra;
    QDir().mkpath(Extra.filePath("exam"));
    QJsonArray Papers;
    // Ids run from 47000 to 47299. Each paper has just one short part, so the load lies in the
    // number of papers and not in their content.
    for (int i = 0; i < 300; ++i)
        Papers.append(QJsonObject{{"examPaperId", 47000 + i}, {"isOral", 1}, {"title", QStringLiteral("Bench paper %1").arg(i + 1)},
                                  {"schoolId", 1001}, {"totalScore", 5},
                                  {"paper", QJsonObject{{"title", QStringLiteral("Bench paper %1").arg(i + 1)}, {"totalScore", 5},
                                                        {"content", QJsonArray{QJsonObject{{"partType", 1}, {"guid", "b-read"}, {"title", "一、朗读"},
                                                                                           {"text", "Hello."}, {"origiscore", 5}}}}}}});
    QFile F(Extra.filePath("exam/bench-papers.json"));
    if (!Bench.Expect(F.open(QIODevice::WriteOnly) &&
                          F.write(QJsonDocument(QJsonObject{{"papers", Papers}}).toJson(QJsonDocument::Compact)) > 0,
                      "cannot write the seed"))
        return false;
    // The server is a separate process that reads this file, and F lives until the function
    // returns. Closing it here gets buffered data written before the server starts.
    F.close();
    TServerProcess S;
    if (!S.Start({"--seed-extra", Extra.path()})) {
        Bench.Fail("the server did not start: " + S.Error().toStdString());
        return false;
    }
    TWireClient Login, Wire;
    // The tests run from left to right: connect, log in, and only then open the second connection.
    // A missing errorCode reads as -1 and counts as a failure.
    if (!Login.Connect(S.Port()) || Login.Login("teacher1", "teach123", 2).value("errorCode").toInt(-1) != 0 ||
        !Wire.Connect(S.Port2())) {
        Bench.Fail("the teacher did not log in");
        return false;
    }
    QStringList Sent;
    TTeacher T;
    if (!T.Start(&Sent)) {
        Bench.Fail("the teacher module did not start");
        return false;
    }
    std::vector<double> Ms;
    int Rows = 0;
    for (int r = 0; r < Rounds; ++r) {
        // Each round opens the page anew (the other assignment entry in between).
        T.Click(T.Find(r % 2 ? QStringLiteral("ExamTongBuTitle") : QStringLiteral("ExamSpeakTitle")));
        // Odd rounds only leave the measured page: their requests are thrown away, an empty list
        // is answered, and no time is recorded. With Rounds = 6, rounds 0, 2 and 4 are measured,
        // which is why main passes twice the count.
        if (r % 2) {
            Sent.clear();
            T.Module->ReceiveMsg(Json({{"apiCode", 2290}, {"errorCode", 0}, {"items", QJsonArray{}}}));
            continue;
        }
        QElapsedTimer Clock;
        Clock.start();
        // Every request the module sends goes over the wire; its reply comes back to it.
        while (!Sent.isEmpty()) {
            // Taken from the front to keep the order of sending. ReceiveMsg can add the request
            // for the next page to Sent, so the loop runs until the module has nothing more to
            // ask.
            const QString Request = Sent.takeFirst();
            const QJsonObject Reply = Wire.Request(QJsonDocument::fromJson(Request.toUtf8()).object());
            T.Module->ReceiveMsg(Json(Reply));
        }
        T.Settle();
        T.Host.grab();
        Ms.push_back(Clock.nsecsElapsed() / 1e6);
        // Rows are named by consecutive numbers, so counting stops at the first missing name. This
        // comes after the time is taken, because each lookup searches the widget tree.
        Rows = 0;
        while (T.Find(QStringLiteral("ExamPaper") + QString::number(Rows)))
            ++Rows;
        // More than 300 rows are accepted, since the server may list papers besides the added
        // ones. A page still covered counts as a failure even with all rows there.
        if (T.Covered() || Rows < 300) {
            Bench.Fail("the list holds " + std::to_string(Rows) + " rows");
            return false;
        }
    }
    if (!Bench.Positive(Ms, "paper list of 300"))
        return false;
    // Rounds up to whole pages of 30: 300 rows give 329 / 30 = 10, and 301 would give 11.
    std::printf("paper list: %d rows in %d pages\n", Rows, (Rows + 29) / 30);
    Print("paper list of 300 over loopback:", Ms, "1.5 s");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QApplication App(argc, argv);
    const int Rounds = argc > 1 ? std::max(1, atoi(argv[1])) : Bench.Pick(3, 1);
    // The list is measured only if the preview went through. The result of ListBench can be
    // ignored because it records its failures in Bench, whose Exit gives the program's return
    // value.
    if (PreviewBench(Rounds, Bench.Pick(40, 4), Bench))
        ListBench(Rounds * 2, Bench);
    return Bench.Exit();
}
