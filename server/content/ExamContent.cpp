/*
 * Builds the exam seed: papers, submitted answer sheets and the media of both. Everything is read
 * and checked first, with papers going through the decoders the exam module uses, so that a
 * mistake in a source stops the run before any slow speech work. Then all media are made into one
 * map, recordings on several threads, and each paper or sheet fetches its own from there. Last,
 * the packages and loose files are written, followed by papers.json and answers.json, whose rows
 * refer to them. Every step returns false with a message that names the source concerned.
 */
#include "ExamContent.h"

#include "ExamPaperDecoder.h"
#include "PackageWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{
constexpr int PictureSide = 160;
constexpr int ProgramTimeoutMs = 60000;
// Each worker waits on its own flite or lame process, so this is also the most child processes
// that run at once.
constexpr int SpeechWorkers = 4;
constexpr double PauseSeconds = 0.4;  // between the lines of a dialogue

const QString PackageFolder = QStringLiteral("examPaper/");
const QString HearFolder = QStringLiteral("examPaper/hear/");

// The paper keys whose values name media.
const QStringList MediaKeys = {QStringLiteral("voice"), QStringLiteral("picture"), QStringLiteral("descvoice"),
                               QStringLiteral("firstNirraVoice"), QStringLiteral("secondNirraVoice")};
// The paper keys that are times (seconds, or how often audio plays).
const QStringList TimeKeys = {QStringLiteral("finishTimes"), QStringLiteral("readTimes"),
                              QStringLiteral("secondReadyTimes"), QStringLiteral("repostTimes")};

// One file of papers/. ReadPapers fills everything but Total, which CheckPaper sets, so Total may
// be used only after the checks.
struct TPaperSource
{
    QString Name;       // the source file's base name: the package's name
    qint64 Id = 0;
    // -1 is an old-format listening paper and has its own decoder, media keys and storage. The
    // values 0 to 3 take the spoken-paper path, and 3 may do without a package.
    int IsOral = 1;
    QString Title;
    qint64 SchoolId = 0;
    QJsonObject Paper;
    // Maps a medium's name to how it is made: "say" for a recording or "draw" for a picture.
    QJsonObject Media;
    double Total = 0;   // worked out while checking
    QString PaperFile;  // the package's key ("" for an old-format listening paper)
};

// A submitted answer sheet of the demo school (answers/<name>.json): the row the server
// seeds, and the recordings its package holds.
struct TAnswerSource
{
    QString Name;       // the source file's base name: the package's name
    QJsonObject Row;    // the sheet as the server seeds it, without "media"
    QJsonObject Media;  // recordings only ("say")
    qint64 ExamId = 0;
    qint64 PaperId = 0;
    QString PaperFile;  // "examAnswer/<userId>/<name>.dat"
};

// A media set to make: whose it is (for messages) and its "media" object.
struct TMediaSet
{
    // Put at the front of picture errors, since papers and answer sheets go through the same media
    // step.
    QString Owner;
    QJsonObject Media;
};

// Ids may be written as a number or as a string. Missing or unreadable values become 0, which is
// why callers test for ids above 0. A number passes through a double and is exact up to 2^53; a
// string keeps all 64 bits.
qint64 IdOf(const QJsonValue& V)
{
    return V.isString() ? V.toString().toLongLong() : static_cast<qint64>(V.toDouble());
}

// ---- reading ---------------------------------------------------------------------

bool ReadJsonObject(const QString& Path, QJsonObject& Out, QString* Error)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read %1: %2").arg(Path, F.errorString());
        return false;
    }
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(F.readAll(), &Parse);
    // An empty document, from a parse error, and a top-level array both end here, so callers can
    // rely on an object.
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("%1 is not a JSON object: %2").arg(Path, Parse.errorString());
        return false;
    }
    Out = Doc.object();
    return true;
}

bool ReadPapers(const QString& Source, QList<TPaperSource>& Papers, QString* Error)
{
    // A folder that does not exist lists no files and so ends in the "no papers" error below.
    // Sorting by name fixes the order of the rows in papers.json.
    const QDir Dir(QDir(Source).filePath(QStringLiteral("papers")));
    QSet<qint64> Ids;
    for (const QString& File : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        QJsonObject O;
        if (!ReadJsonObject(Dir.filePath(File), O, Error))
            return false;
        TPaperSource P;
        // For "unit1.json" this is "unit1", and the package becomes examPaper/unit1.7z.
        P.Name = QFileInfo(File).completeBaseName();
        P.Id = IdOf(O.value(QLatin1String("examPaperId")));
        // A paper that does not say is taken as kind 1.
        P.IsOral = O.value(QLatin1String("isOral")).toInt(1);
        P.Title = O.value(QLatin1String("title")).toString();
        P.SchoolId = IdOf(O.value(QLatin1String("schoolId")));
        P.Paper = O.value(QLatin1String("paper")).toObject();
        P.Media = O.value(QLatin1String("media")).toObject();
        if (P.Id <= 0 || P.IsOral < -1 || P.IsOral > 3 || P.Title.isEmpty() || P.Paper.isEmpty())
        {
            *Error = QStringLiteral("%1: a paper needs an examPaperId, isOral -1 to 3, a title and a \"paper\"").arg(File);
            return false;
        }
        // Exams and answers refer to papers by this id alone, so it has to be unique over the
        // whole folder.
        if (Ids.contains(P.Id))
        {
            *Error = QStringLiteral("%1: examPaperId %2 is used twice").arg(File).arg(P.Id);
            return false;
        }
        Ids.insert(P.Id);
        // The name becomes part of a storage key, so dots, spaces and slashes are kept out.
        static const QRegularExpression PlainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!PlainName.match(P.Name).hasMatch())
        {
            *Error = QStringLiteral("%1: the file's name becomes the package's and may hold letters, digits, _ and -").arg(File);
            return false;
        }
        // An old-format listening paper's media are stored files of their own; a
        // synchronous-training paper without media has no package at all (the client
        // counts it as fetched).
        const bool NoPackage = P.IsOral == -1 || (P.IsOral == 3 && P.Media.isEmpty());
        // The empty key is the sign for "no package": BuildExamContent writes no archive for such
        // a paper, and its seed row carries the empty key.
        P.PaperFile = NoPackage ? QString() : PackageFolder + P.Name + QStringLiteral(".7z");
        Papers.append(P);
    }
    if (Papers.isEmpty())
    {
        *Error = QStringLiteral("no papers in %1").arg(Dir.path());
        return false;
    }
    return true;
}

// ---- checks ----------------------------------------------------------------------

// Every media name and every time the paper holds, wherever it is.
void WalkPaper(const QJsonValue& V, QSet<QString>& Media, QStringList& BadTimes, const QString& Where)
{
    // Walks the tree and collects instead of stopping, so one run reports all bad times. Where
    // grows with each level, giving places such as paper.items[2].finishTimes.
    if (V.isArray())
    {
        const QJsonArray A = V.toArray();
        for (qsizetype I = 0; I < A.size(); ++I)
            WalkPaper(A[I], Media, BadTimes, Where + QStringLiteral("[%1]").arg(I));
        return;
    }
    if (!V.isObject())
        return;
    const QJsonObject O = V.toObject();
    for (auto It = O.begin(); It != O.end(); ++It)
    {
        // An empty media name means there is no medium, so it is not collected. It drops to the
        // last branch, where a plain string ends the walk.
        if (MediaKeys.contains(It.key()) && It.value().isString() && !It.value().toString().isEmpty())
            Media.insert(It.value().toString());
        else if (TimeKeys.contains(It.key()) && !(It.value().toDouble() > 0))
            BadTimes << Where + QLatin1Char('.') + It.key();
        else
            WalkPaper(It.value(), Media, BadTimes, Where + QLatin1Char('.') + It.key());
    }
}

// A package entry name: one plain file name.
bool IsFlatName(const QString& Name)
{
    // Adds two rules to IsSafeGuid: the name must not be empty, and it must not start with a dot.
    return IsSafeGuid(Name) && !Name.isEmpty() && !Name.startsWith(QLatin1Char('.'));
}

// A stored listening file's key: examPaper/hear/<plain name>.
bool IsHearKey(const QString& Key)
{
    // The part after the folder must itself be one flat name, so examPaper/hear/a.mp3 passes and a
    // deeper path depends on IsFlatName refusing it.
    return Key.startsWith(HearFolder) && IsFlatName(Key.mid(HearFolder.size()));
}

// Always returns false, so a check can report and give up in one return statement.
bool Fails(const TPaperSource& P, const QString& Why, QString* Error)
{
    *Error = QStringLiteral("paper %1 (%2): %3").arg(P.Name).arg(P.Id).arg(Why);
    return false;
}

// The spoken, mixed or objective paper as the exam module decodes it.
bool CheckSpokenPaper(TPaperSource& P, QString* Error)
{
    // Wraps a copy of the paper as a reply with one item and runs the exam module's own decoder on
    // it, so a paper that gets through is one the module can read. The id and package key go into
    // the copy only; the seed row is later made from P.Paper without them.
    QJsonObject Paper = P.Paper;
    Paper.insert(QStringLiteral("examPaperId"), static_cast<double>(P.Id));
    Paper.insert(QStringLiteral("paperFile"), P.PaperFile);
    const QString Reply = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{Paper}}}).toJson(QJsonDocument::Compact));
    const TSpokenPaperResult Decoded = DecodeSpokenExamPaper(Reply);
    if (!Decoded.Paper)
        return Fails(P, QStringLiteral("does not decode: ") + Decoded.Error, Error);
    // A paper can decode without an error and still have nothing to run, or be taken for the old
    // format, so both are refused separately.
    if (Decoded.isOldExamPaper || !Decoded.Paper->HasItems())
        return Fails(P, QStringLiteral("holds no parts to run"), Error);

    // One set for group guids and part guids together, over the whole paper, because either may
    // name a file.
    QSet<QString> Guids;
    double Total = 0;
    QString Why;
    // Called once for each part to check it and add its marks to Total. Only the first problem is
    // kept in Why, and once there is one, later parts are skipped. Type is used for the message
    // alone.
    auto Part = [&](const QString& Guid, int Type, double Full, int FinishTimes) {
        if (!Why.isEmpty())
            return;
        if (Guid.isEmpty() || !IsSafeGuid(Guid))
            Why = QStringLiteral("a part of type %1 has no guid that can name a file (\"%2\")").arg(Type).arg(Guid);
        else if (Guids.contains(Guid))
            Why = QStringLiteral("the guid \"%1\" is used twice").arg(Guid);
        else if (!(Full > 0))
            Why = QStringLiteral("part \"%1\" has no full marks").arg(Guid);
        else if (FinishTimes <= 0)
            Why = QStringLiteral("part \"%1\" has no answer time (finishTimes)").arg(Guid);
        Guids.insert(Guid);
        Total += Full;
    };
    for (const TeduExamPart1s* C : Decoded.Paper->GetExamPart1s())
    {
        // A group may go without a guid, unlike a part; if it has one, it must be as unique as
        // theirs.
        if (!C->Getguid().isEmpty())
        {
            if (Guids.contains(C->Getguid()) || !IsSafeGuid(C->Getguid()))
                Why = QStringLiteral("the group guid \"%1\" is used twice or cannot name a file").arg(C->Getguid());
            Guids.insert(C->Getguid());
        }
        for (const TeduExamPart1* X : C->GeteduExamPart1())
            Part(X->Getguid(), 1, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamPart2* X : C->GeteduExamPart2())
            Part(X->Getguid(), 2, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamPart3* X : C->GeteduExamPart3())
            Part(X->Getguid(), 3, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamPart4* X : C->GeteduExamPart4())
            Part(X->Getguid(), 4, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamPart5* X : C->GeteduExamPart5())
            Part(X->Getguid(), 5, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamPart5* X : C->GeteduExamPart6())
            Part(X->Getguid(), 10005, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduListenPart* X : C->GeteduExamListen())
        {
            // A listening part states marks per question, so its full marks are worked out:
            // eachScore 2 with five questions over all its sub-parts gives 10. A part without
            // questions therefore has no full marks and is refused.
            int Questions = 0;
            for (const TeduListenSubPart* S : X->GetSubParts())
                Questions += S->GetQuestions().Count();
            Part(X->Getguid(), 10001, X->GeteachScore() * Questions, X->GetFinishTimes());
        }
        for (const TeduExamConnectionLine* X : C->GeteduConnectionLine())
            Part(X->Getguid(), 10002, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamSort* X : C->GeteduExamSort())
            Part(X->Getguid(), 10003, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamFillBlank* X : C->GeteduExamFillBlank())
            Part(X->Getguid(), 10004, X->Getorigiscore(), X->GetfinishTimes());
        for (const TeduExamReadUnderstand* X : C->GeteduReadUnderstand())
            Part(X->Getguid(), 20001, X->Getorigiscore(), X->GetfinishTimes());
    }
    if (!Why.isEmpty())
        return Fails(P, Why, Error);
    // A missing totalScore reads as 0 and fails the comparison as soon as there are marks to add,
    // so a spoken paper has to state it.
    const double Stated = P.Paper.value(QLatin1String("totalScore")).toDouble();
    // The small margin is for binary rounding, since sums of marks such as 0.1 are not exact.
    if (std::abs(Total - Stated) > 1e-6)
        return Fails(P, QStringLiteral("totalScore is %1, its parts add up to %2").arg(Stated).arg(Total), Error);
    P.Total = Stated;
    return true;
}

// The old-format listening paper as the exam module decodes it (reply 2148).
bool CheckListenPaper(TPaperSource& P, QString* Error)
{
    // The decoder expects the content as JSON text inside a string, so the object is serialised
    // once for that string and once more as part of the reply.
    const QJsonValue Body = P.Paper.value(QLatin1String("content"));
    QJsonObject Item{{QStringLiteral("title"), P.Title},
                     {QStringLiteral("subTitle"), P.Paper.value(QLatin1String("subTitle")).toString()},
                     {QStringLiteral("content"),
                      QString::fromUtf8(QJsonDocument(Body.toObject()).toJson(QJsonDocument::Compact))}};
    const TListenContentResult Decoded = DecodeListenContent(
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{Item}}}).toJson(QJsonDocument::Compact)));
    // A body that is not an object was turned into an empty one above; the test on Body itself
    // keeps that from counting as a paper.
    if (!Body.isObject() || !Decoded.Ok || Decoded.Parts.IsEmpty())
        return Fails(P, QStringLiteral("does not decode as a listening paper: ") + Decoded.Error, Error);
    double Total = 0;
    for (const TeduListenPart* Part : Decoded.Parts)
    {
        // Marks are given per question, so a part without them would add nothing to the total
        // however many questions it has.
        if (!(Part->GeteachScore() > 0))
            return Fails(P, QStringLiteral("part \"%1\" has no eachScore").arg(Part->GetserialNo()), Error);
        for (const TeduListenSubPart* S : Part->GetSubParts())
            for (const TeduListenQuestion* Q : S->GetQuestions())
            {
                // Counts the right options in any letter case. Exactly one is required: none would
                // make the question impossible to win, and two would make its answer ambiguous.
                int Right = 0;
                for (const TeduListenAnswer* A : Q->GetAnswers())
                    Right += A->GetisRight().toUpper() == QLatin1String("TRUE") ? 1 : 0;
                if (Right != 1)
                    return Fails(P, QStringLiteral("question \"%1\" has %2 right options, not one").arg(Q->Getcontent()).arg(Right), Error);
                Total += Part->GeteachScore();
            }
    }
    // Here totalScore may be left out, in which case the sum stands in for it and the comparison
    // holds. A stated value must match, so four questions of 2.5 marks need a total of 10.
    const double Stated = P.Paper.value(QLatin1String("totalScore")).toDouble(Total);
    if (std::abs(Total - Stated) > 1e-6)
        return Fails(P, QStringLiteral("totalScore is %1, its questions add up to %2").arg(Stated).arg(Total), Error);
    P.Total = Total;
    return true;
}

// Runs the check for the paper's kind first, then the rules all kinds share: times above 0, and an
// exact match between the media the paper names and the media it defines.
bool CheckPaper(TPaperSource& P, QString* Error)
{
    if (!(P.IsOral == -1 ? CheckListenPaper(P, Error) : CheckSpokenPaper(P, Error)))
        return false;
    QSet<QString> Named;
    QStringList BadTimes;
    WalkPaper(P.Paper, Named, BadTimes, QStringLiteral("paper"));
    if (!BadTimes.isEmpty())
        return Fails(P, QStringLiteral("times must be above 0: ") + BadTimes.join(QStringLiteral(", ")), Error);
    // First direction: every name in the paper needs a definition. Old-format papers use full
    // storage keys as names, the others flat names that become package entries.
    for (const QString& Name : Named)
    {
        if (P.IsOral == -1 ? !IsHearKey(Name) : !IsFlatName(Name))
            return Fails(P, QStringLiteral("\"%1\" cannot name a medium (%2)")
                                .arg(Name, P.IsOral == -1 ? QStringLiteral("examPaper/hear/<name>") : QStringLiteral("one plain file name")),
                         Error);
        if (!P.Media.contains(Name))
            return Fails(P, QStringLiteral("the medium \"%1\" is not in \"media\"").arg(Name), Error);
    }
    // Second direction: a definition that nothing uses is refused too, which catches a name
    // misspelt on one side.
    for (auto It = P.Media.begin(); It != P.Media.end(); ++It)
    {
        if (!Named.contains(It.key()))
            return Fails(P, QStringLiteral("the medium \"%1\" is not used").arg(It.key()), Error);
        const QJsonObject Spec = It.value().toObject();
        const bool Audio = Spec.contains(QLatin1String("say"));
        const bool Picture = Spec.contains(QLatin1String("draw"));
        // Audio == Picture is true when a medium has both "say" and "draw" and when it has
        // neither. The ending must fit too, since the name is used unchanged as that of the
        // finished file.
        if (Audio == Picture || (Audio && !It.key().endsWith(QLatin1String(".mp3")))
            || (Picture && !It.key().endsWith(QLatin1String(".png"))))
            return Fails(P, QStringLiteral("the medium \"%1\" is either \"say\" (.mp3) or \"draw\" (.png)").arg(It.key()), Error);
    }
    return true;
}

// A time of the seed: "yyyy-MM-dd HH:mm:ss", or "today" with a day offset and a time of
// day ("today-1 08:00:00", "today+7 18:00:00"), which the server reads against the day
// it adds the row, so that a demo exam runs yesterday to next week whenever the data
// folder is made.
bool IsSeedTime(const QString& Text)
{
    // The pattern fixes the shape only, so the time of day is parsed as well: "today+7 18:00:00"
    // is accepted, while "today+7 25:00:00" fits the pattern and is still refused.
    static const QRegularExpression Relative(QStringLiteral("^today([+-][0-9]{1,4})? ([0-9]{2}:[0-9]{2}:[0-9]{2})$"));
    const QRegularExpressionMatch M = Relative.match(Text);
    if (M.hasMatch())
        return QTime::fromString(M.captured(2), QStringLiteral("HH:mm:ss")).isValid();
    return QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

// Every "voice" value of an answer content, wherever it is.
void ContentVoices(const QJsonValue& V, QSet<QString>& Voices)
{
    if (V.isArray())
        for (const QJsonValue& E : V.toArray())
            ContentVoices(E, Voices);
    // Arrays also reach this line after their elements were visited, and leave here.
    if (!V.isObject())
        return;
    const QJsonObject O = V.toObject();
    for (auto It = O.begin(); It != O.end(); ++It)
    {
        // An empty "voice" stands for an answer without a recording and needs no medium.
        if (It.key() == QLatin1String("voice") && It.value().isString())
        {
            if (!It.value().toString().isEmpty())
                Voices.insert(It.value().toString());
        }
        else
            ContentVoices(It.value(), Voices);
    }
}

// The answer sheets of answers/ (the folder is optional): each names a paper of the
// sources, holds a content whose points add up (a quarter a rounded part of type 4 may
// differ, as the server allows) and whose recordings are exactly its media, spoken ones.
bool ReadAnswers(const QString& Source, const QList<TPaperSource>& Papers, QList<TAnswerSource>& Answers, QString* Error)
{
    // Sheets are read after the papers, because each must name one of them. Whether its exam holds
    // that paper is checked later, in CheckExams.
    const QDir Dir(QDir(Source).filePath(QStringLiteral("answers")));
    if (!Dir.exists())
        return true;
    QSet<qint64> PaperIds;
    for (const TPaperSource& P : Papers)
        PaperIds.insert(P.Id);
    static const QRegularExpression PlainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    for (const QString& File : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        QJsonObject O;
        if (!ReadJsonObject(Dir.filePath(File), O, Error))
            return false;
        TAnswerSource A;
        A.Name = QFileInfo(File).completeBaseName();
        // take() removes "media" from the object, so this has to come before the row is copied
        // from it. Otherwise the build instructions would end up in the server's seed.
        A.Media = O.take(QStringLiteral("media")).toObject();
        A.Row = O;
        A.ExamId = IdOf(O.value(QLatin1String("examId")));
        A.PaperId = IdOf(O.value(QLatin1String("examPaperId")));
        const qint64 Uid = IdOf(O.value(QLatin1String("userId")));
        // Shortens the checks below: it adds the file's name to the message and returns false for
        // the whole function.
        auto Fail = [&](const QString& Why) {
            *Error = QStringLiteral("answer %1: %2").arg(File, Why);
            return false;
        };
        if (!PlainName.match(A.Name).hasMatch())
            return Fail(QStringLiteral("the file's name becomes the package's and may hold letters, digits, _ and -"));
        if (IdOf(O.value(QLatin1String("examAnswerId"))) <= 0 || Uid <= 0 || A.ExamId <= 0)
            return Fail(QStringLiteral("an answer needs an examAnswerId, a userId and an examId"));
        if (!PaperIds.contains(A.PaperId))
            return Fail(QStringLiteral("no paper %1").arg(A.PaperId));
        // A sheet may leave out its creation time, but one that is given must be readable.
        if (O.contains(QLatin1String("created")) && !IsSeedTime(O.value(QLatin1String("created")).toString()))
            return Fail(QStringLiteral("created is \"yyyy-MM-dd HH:mm:ss\" or \"today[+-N] HH:mm:ss\""));
        const QJsonArray Content = O.value(QLatin1String("content")).toArray();
        if (Content.isEmpty())
            return Fail(QStringLiteral("its content is a JSON array of parts"));
        double Sum = 0;
        int Rounded = 0;
        for (const QJsonValue& V : Content)
        {
            Sum += V.toObject().value(QLatin1String("trueScore")).toDouble();
            Rounded += V.toObject().value(QLatin1String("partType")).toInt() == 4 ? 1 : 0;
        }
        // The margin is a quarter mark plus another quarter for each part of type 4. Without such
        // a part, a sum of 8.2 against a trueScore of 8 passes; with one, the two may be up to 0.5
        // apart.
        if (std::abs(Sum - O.value(QLatin1String("trueScore")).toDouble()) > 0.25 * (1 + Rounded) + 1e-6)
            return Fail(QStringLiteral("its content's points add up to %1, not its trueScore").arg(Sum));
        QSet<QString> Voices;
        ContentVoices(Content, Voices);
        // As with papers, the match is checked both ways: here each recording named in the content
        // needs a medium, and in the next loop each medium has to be named and be a spoken one.
        for (const QString& Voice : Voices)
            if (!A.Media.contains(Voice) || !IsFlatName(Voice) || !Voice.endsWith(QLatin1String(".mp3")))
                return Fail(QStringLiteral("the recording \"%1\" is not a spoken medium (\"say\", .mp3)").arg(Voice));
        for (auto It = A.Media.begin(); It != A.Media.end(); ++It)
            if (!Voices.contains(It.key()) || !It.value().toObject().contains(QLatin1String("say")))
                return Fail(QStringLiteral("the medium \"%1\" is not a recording of the content").arg(It.key()));
        // User 7 with the sheet "mid1" gets examAnswer/7/mid1.dat. The user's folder keeps sheets
        // of different users apart.
        A.PaperFile = QStringLiteral("examAnswer/%1/%2.dat").arg(Uid).arg(A.Name);
        Answers.append(A);
    }
    return true;
}

// The exams and answers of exams.json, and the sheets of answers/, name papers that
// exist, of the right kind; the exams' times are seed times.
bool CheckExams(const QString& Source, const QList<TPaperSource>& Papers, const QList<TAnswerSource>& Sheets,
                QString* Error)
{
    // The file is optional and Seed stays empty without it. Answer sheets then fail below, since
    // no exam holds their paper.
    const QString Path = QDir(Source).filePath(QStringLiteral("exams.json"));
    QJsonObject Seed;
    if (QFileInfo::exists(Path) && !ReadJsonObject(Path, Seed, Error))
        return false;
    QMap<qint64, int> Kinds;  // paper id -> isOral
    for (const TPaperSource& P : Papers)
        Kinds.insert(P.Id, P.IsOral);
    // For each exam, the papers an answer to it may name. It is filled from the exams first and
    // used for the answers afterwards.
    QMap<qint64, QSet<qint64>> ExamPapers;
    for (const QJsonValue& V : Seed.value(QLatin1String("exams")).toArray())
    {
        const QJsonObject E = V.toObject();
        const qint64 Id = IdOf(E.value(QLatin1String("examId")));
        const int IsOral = E.value(QLatin1String("isOral")).toInt();
        const qint64 Hear = IdOf(E.value(QLatin1String("hearPaperId")));
        QSet<qint64>& Ids = ExamPapers[Id];
        for (const char* Key : {"startTime", "endTime", "created"})
            if (E.contains(QLatin1String(Key)) && !IsSeedTime(E.value(QLatin1String(Key)).toString()))
            {
                *Error = QStringLiteral("exam %1: %2 is \"yyyy-MM-dd HH:mm:ss\" or \"today[+-N] HH:mm:ss\"").arg(Id).arg(QLatin1String(Key));
                return false;
            }
        // An exam of the old listening kind hangs on its one hearPaperId, which must exist and be
        // a paper of that same kind.
        if (IsOral == -1 && (!Kinds.contains(Hear) || Kinds.value(Hear) != -1))
        {
            *Error = QStringLiteral("exam %1: no old-format listening paper %2").arg(Id).arg(Hear);
            return false;
        }
        Ids.insert(Hear);
        for (const QJsonValue& P : E.value(QLatin1String("papers")).toArray())
        {
            // The list to draw from takes every kind but the old listening one, which an exam
            // names through hearPaperId.
            if (!Kinds.contains(IdOf(P)) || Kinds.value(IdOf(P)) == -1)
            {
                *Error = QStringLiteral("exam %1: no paper %2 to draw from").arg(Id).arg(IdOf(P));
                return false;
            }
            Ids.insert(IdOf(P));
        }
    }
    // Answers written in exams.json and the sheets of answers/ go through the same test.
    QJsonArray AllAnswers = Seed.value(QLatin1String("answers")).toArray();
    for (const TAnswerSource& Sheet : Sheets)
        AllAnswers.append(Sheet.Row);
    for (const QJsonValue& V : AllAnswers)
    {
        const QJsonObject A = V.toObject();
        const qint64 Exam = IdOf(A.value(QLatin1String("examId")));
        // If hearPaperId is present at all, it decides, and examPaperId is not looked at.
        const qint64 Paper = IdOf(A.value(QLatin1String(A.contains(QLatin1String("hearPaperId")) ? "hearPaperId" : "examPaperId")));
        // An unknown exam yields an empty set here, so it is refused in the same way as a paper
        // the exam does not have.
        if (!ExamPapers.value(Exam).contains(Paper))
        {
            *Error = QStringLiteral("answer %1: exam %2 has no paper %3").arg(IdOf(A.value(QLatin1String("examAnswerId")))).arg(Exam).arg(Paper);
            return false;
        }
    }
    return true;
}

// ---- audio -----------------------------------------------------------------------

bool RunProgram(const QString& Program, const QStringList& Arguments, QString* Error)
{
    // Runs a program to its end and collects its output. Workers call this from several threads at
    // once, which works because each call has its own QProcess and waits on it without an event
    // loop.
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    P.start(Program, Arguments);
    if (!P.waitForStarted(10000) || !P.waitForFinished(ProgramTimeoutMs))
    {
        P.kill();
        // Gives the killed child time to end before P is destroyed.
        P.waitForFinished(5000);
        *Error = QStringLiteral("%1 did not run: %2").arg(Program, P.errorString());
        return false;
    }
    if (P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    {
        *Error = QStringLiteral("%1 failed (exit code %2): %3")
                     .arg(Program)
                     .arg(P.exitCode())
                     .arg(QString::fromLocal8Bit(P.readAll()).simplified().left(300));
        return false;
    }
    return true;
}

// Sound held as raw samples, so that lines can be joined by appending bytes before anything is
// encoded.
struct TPcm
{
    // 0 means that nothing has been read yet; SpeakLines recognises the first line by it.
    int Rate = 0;
    QByteArray Samples;  // 16-bit mono little-endian
};

// The samples of a 16-bit mono WAV as flite writes it.
bool ReadWav(const QString& Path, TPcm& Pcm, QString* Error)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read %1").arg(Path);
        return false;
    }
    const QByteArray W = F.readAll();
    // The first 12 bytes are the RIFF mark, a size that is not used here, and the WAVE mark. The
    // chunks follow.
    if (W.size() < 12 || !W.startsWith("RIFF") || W.mid(8, 4) != "WAVE")
    {
        *Error = QStringLiteral("%1 is not a WAV file").arg(Path);
        return false;
    }
    // Steps from chunk to chunk, each with a four-letter id and a size before its body. Unknown
    // chunks are skipped, so the samples need not start at a fixed offset. The condition
    // guarantees that the 8-byte header lies within the file.
    for (qsizetype At = 12; At + 8 <= W.size();)
    {
        const QByteArray Id = W.mid(At, 4);
        const qsizetype Size = qFromLittleEndian<quint32>(W.constData() + At + 4);
        if (Id == "fmt " && Size >= 16 && At + 8 + 16 <= W.size())
        {
            const char* Fmt = W.constData() + At + 8;
            // Format 1 is plain PCM, followed by the channel count, and the bits per sample stand
            // at offset 14. Anything but 16-bit mono is refused, because the joining and WavOf
            // count on two bytes a sample.
            if (qFromLittleEndian<quint16>(Fmt) != 1 || qFromLittleEndian<quint16>(Fmt + 2) != 1
                || qFromLittleEndian<quint16>(Fmt + 14) != 16)
            {
                *Error = QStringLiteral("%1 is not 16-bit mono PCM").arg(Path);
                return false;
            }
            Pcm.Rate = static_cast<int>(qFromLittleEndian<quint32>(Fmt + 4));
        }
        else if (Id == "data")
        {
            // The stated size is limited to what the file really holds. A header that claims 50000
            // bytes with 32000 left gives 32000.
            Pcm.Samples = W.mid(At + 8, qMin<qsizetype>(Size, W.size() - At - 8));
            // The format chunk has to come before the samples, since without a rate they cannot be
            // used. Whatever follows the samples is not read.
            return Pcm.Rate > 0;
        }
        // Chunks start on even offsets, so an odd size is followed by one padding byte: a body of
        // 5 bytes moves on by 8 + 5 + 1 = 14.
        At += 8 + Size + (Size & 1);
    }
    *Error = QStringLiteral("%1 has no samples").arg(Path);
    return false;
}

// Puts the standard 44-byte header before the samples, written field by field in little-endian
// order. The counterpart of ReadWav, for the same 16-bit mono format.
QByteArray WavOf(const TPcm& Pcm)
{
    QByteArray H(44, '\0');
    char* D = H.data();
    memcpy(D, "RIFF", 4);
    // Counts all that follows this field, which is the other 36 header bytes and the samples. One
    // second at 16000 Hz has 32000 bytes of samples, so 32036 is written.
    qToLittleEndian<quint32>(36 + Pcm.Samples.size(), D + 4);
    memcpy(D + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, D + 16);
    qToLittleEndian<quint16>(1, D + 20);
    qToLittleEndian<quint16>(1, D + 22);
    qToLittleEndian<quint32>(Pcm.Rate, D + 24);
    // Bytes per second: two for each sample, with one channel.
    qToLittleEndian<quint32>(Pcm.Rate * 2, D + 28);
    qToLittleEndian<quint16>(2, D + 32);
    qToLittleEndian<quint16>(16, D + 34);
    memcpy(D + 36, "data", 4);
    qToLittleEndian<quint32>(Pcm.Samples.size(), D + 40);
    return H + Pcm.Samples;
}

// One line of speech: a flite voice and its text.
struct TLine
{
    QString Voice;
    QString Text;
};

// A plain string is one line in the default voice; an array is a dialogue with a voice and a text
// in each entry. toArray() on a string is empty, so the two forms never mix. Any other value gives
// no lines, which SpeakLines refuses.
QList<TLine> LinesOf(const QJsonValue& Say, const QString& DefaultVoice)
{
    QList<TLine> Lines;
    if (Say.isString())
        Lines.append({DefaultVoice, Say.toString()});
    for (const QJsonValue& V : Say.toArray())
        Lines.append({V.toObject().value(QLatin1String("voice")).toString(DefaultVoice),
                      V.toObject().value(QLatin1String("text")).toString()});
    return Lines;
}

// Speaks the lines one after another (a short pause between speakers) and encodes them
// as mono MP3 at 32 kbit/s. The voices are flite's 16 kHz ones.
bool SpeakLines(const TContentTools& Tools, const QList<TLine>& Lines, QByteArray& Mp3, QString* Error)
{
    // A fixed list, checked before flite is started, so a misspelt voice is reported with the
    // names that are allowed.
    static const QStringList Voices = {QStringLiteral("slt"), QStringLiteral("rms"), QStringLiteral("awb")};
    QTemporaryDir Work;
    if (!Work.isValid() || Lines.isEmpty())
    {
        *Error = Lines.isEmpty() ? QStringLiteral("nothing to say") : QStringLiteral("no temporary folder");
        return false;
    }
    // Collects the samples of all lines, so lame runs once over the whole recording instead of
    // once for each line.
    TPcm All;
    for (int I = 0; I < Lines.size(); ++I)
    {
        if (!Voices.contains(Lines[I].Voice) || Lines[I].Text.trimmed().isEmpty())
        {
            *Error = QStringLiteral("a line needs a text and one of the voices %1").arg(Voices.join(QStringLiteral(", ")));
            return false;
        }
        // Numbered names keep the lines apart within the one temporary folder.
        const QString Text = Work.filePath(QStringLiteral("line%1.txt").arg(I));
        const QString Wav = Work.filePath(QStringLiteral("line%1.wav").arg(I));
        QFile F(Text);
        if (!F.open(QIODevice::WriteOnly) || F.write(Lines[I].Text.toUtf8() + '\n') < 0)
        {
            *Error = QStringLiteral("cannot write %1").arg(Text);
            return false;
        }
        // The text must be on disk before flite opens the file by name.
        F.close();
        TPcm Pcm;
        if (!RunProgram(Tools.Flite, {QStringLiteral("-voice"), Lines[I].Voice, QStringLiteral("-f"), Text,
                                      QStringLiteral("-o"), Wav},
                        Error)
            || !ReadWav(Wav, Pcm, Error))
            return false;
        // Samples are joined without resampling, so a line at another rate would play too fast or
        // too slow.
        if (All.Rate != 0 && All.Rate != Pcm.Rate)
        {
            *Error = QStringLiteral("the voices of one recording must share a sample rate");
            return false;
        }
        // The rate is still 0 before the first line, so silence goes between lines only. At 16000
        // Hz it is 6400 samples, or 12800 zero bytes. The cast comes before the doubling, so the
        // count stays even and later samples stay aligned.
        if (All.Rate != 0)
            All.Samples.append(QByteArray(static_cast<qsizetype>(Pcm.Rate * PauseSeconds) * 2, '\0'));
        All.Rate = Pcm.Rate;
        All.Samples.append(Pcm.Samples);
    }
    const QString Wav = Work.filePath(QStringLiteral("all.wav"));
    const QString Out = Work.filePath(QStringLiteral("all.mp3"));
    QFile W(Wav);
    if (!W.open(QIODevice::WriteOnly) || W.write(WavOf(All)) < 0)
    {
        *Error = QStringLiteral("cannot write %1").arg(Wav);
        return false;
    }
    // Closed so that lame finds the complete WAV under its name.
    W.close();
    if (!RunProgram(Tools.Lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"),
                                 QStringLiteral("-m"), QStringLiteral("m"), Wav, Out},
                    Error))
        return false;
    QFile M(Out);
    if (!M.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read %1").arg(Out);
        return false;
    }
    Mp3 = M.readAll();
    return true;
}

// ---- pictures --------------------------------------------------------------------

// A picture of an everyday thing for listening and matching questions: shapes only, so
// the bytes do not depend on the fonts installed.
bool DrawPicture(const QString& Kind, const QColor& Colour, QByteArray& Png, QString* Error)
{
    const int S = PictureSide;
    // Shapes are placed on a 100 by 100 grid, whatever PictureSide is. At 160 one unit is 1.6
    // pixels.
    const double U = S / 100.0;
    QImage Image(S, S, QImage::Format_ARGB32_Premultiplied);
    Image.fill(QColor(250, 248, 240));
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    const QPen Outline(Colour.darker(160), 2.5 * U, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The default look for all kinds: a dark outline filled with the medium's colour. A kind that
    // needs something else changes pen or brush itself.
    P.setPen(Outline);
    P.setBrush(Colour);
    if (Kind == QLatin1String("apple"))
    {
        P.drawEllipse(QPointF(50 * U, 58 * U), 30 * U, 28 * U);
        P.setBrush(QColor(90, 160, 60));
        P.drawEllipse(QRectF(52 * U, 18 * U, 20 * U, 10 * U));
        P.drawLine(QPointF(50 * U, 32 * U), QPointF(48 * U, 20 * U));
    }
    else if (Kind == QLatin1String("book"))
    {
        P.drawRect(QRectF(20 * U, 22 * U, 60 * U, 58 * U));
        P.setBrush(Qt::white);
        P.drawRect(QRectF(30 * U, 32 * U, 40 * U, 12 * U));
        P.drawLine(QPointF(26 * U, 22 * U), QPointF(26 * U, 80 * U));
    }
    else if (Kind == QLatin1String("ball"))
    {
        P.drawEllipse(QPointF(50 * U, 50 * U), 32 * U, 32 * U);
        P.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, so 180 * 16 is a half turn, here the upper
        // half.
        P.drawArc(QRectF(18 * U, 30 * U, 64 * U, 40 * U), 0, 180 * 16);
        P.drawLine(QPointF(50 * U, 18 * U), QPointF(50 * U, 82 * U));
    }
    else if (Kind == QLatin1String("bike"))
    {
        // Leaves the wheels as rings. It also holds for the frame, which would otherwise be filled
        // like an area.
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QPointF(28 * U, 64 * U), 16 * U, 16 * U);
        P.drawEllipse(QPointF(72 * U, 64 * U), 16 * U, 16 * U);
        QPainterPath Frame;
        Frame.moveTo(28 * U, 64 * U);
        Frame.lineTo(44 * U, 40 * U);
        Frame.lineTo(66 * U, 40 * U);
        Frame.lineTo(72 * U, 64 * U);
        // Starts a second stroke within the same path, for the tubes that branch off the first.
        Frame.moveTo(44 * U, 40 * U);
        Frame.lineTo(52 * U, 64 * U);
        Frame.lineTo(66 * U, 40 * U);
        P.setPen(QPen(Colour, 4 * U, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.drawPath(Frame);
    }
    else if (Kind == QLatin1String("bus"))
    {
        P.drawRoundedRect(QRectF(12 * U, 28 * U, 76 * U, 44 * U), 8 * U, 8 * U);
        P.setBrush(QColor(210, 235, 250));
        // The windows start at 18, 35, 52 and 69 and are 13 wide, so the last ends at 82, inside
        // the body that ends at 88.
        for (int W = 0; W < 4; ++W)
            P.drawRect(QRectF((18 + W * 17) * U, 34 * U, 13 * U, 14 * U));
        P.setBrush(QColor(60, 60, 60));
        P.drawEllipse(QPointF(28 * U, 74 * U), 8 * U, 8 * U);
        P.drawEllipse(QPointF(72 * U, 74 * U), 8 * U, 8 * U);
    }
    else if (Kind == QLatin1String("sun"))
    {
        // Twelve rays, 30 degrees apart, run from radius 26 to 40. The disc has radius 20, which
        // leaves a gap between it and the rays.
        for (int R = 0; R < 12; ++R)
        {
            const double A = R * M_PI / 6;
            P.drawLine(QPointF((50 + 26 * std::cos(A)) * U, (50 + 26 * std::sin(A)) * U),
                       QPointF((50 + 40 * std::cos(A)) * U, (50 + 40 * std::sin(A)) * U));
        }
        P.drawEllipse(QPointF(50 * U, 50 * U), 20 * U, 20 * U);
    }
    else if (Kind == QLatin1String("rain"))
    {
        P.setBrush(QColor(200, 205, 215));
        P.drawEllipse(QRectF(18 * U, 24 * U, 40 * U, 28 * U));
        P.drawEllipse(QRectF(40 * U, 18 * U, 42 * U, 34 * U));
        P.setPen(QPen(Colour, 3 * U, Qt::SolidLine, Qt::RoundCap));
        // Each drop leans left, ending 4 units to the left of its start; the first runs from x 26
        // to 22.
        for (int D = 0; D < 5; ++D)
            P.drawLine(QPointF((26 + D * 12) * U, 62 * U), QPointF((22 + D * 12) * U, 76 * U));
    }
    else if (Kind == QLatin1String("clock"))
    {
        P.setBrush(Qt::white);
        P.drawEllipse(QPointF(50 * U, 50 * U), 34 * U, 34 * U);
        P.setPen(QPen(Colour.darker(150), 4 * U, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(50 * U, 50 * U), QPointF(50 * U, 26 * U));
        P.drawLine(QPointF(50 * U, 50 * U), QPointF(68 * U, 58 * U));
    }
    else if (Kind == QLatin1String("tree"))
    {
        P.setBrush(QColor(140, 95, 60));
        P.drawRect(QRectF(44 * U, 56 * U, 12 * U, 28 * U));
        // Drawn after the trunk, so that the crown covers its upper end.
        P.setBrush(Colour);
        P.drawEllipse(QPointF(50 * U, 40 * U), 28 * U, 26 * U);
    }
    else if (Kind == QLatin1String("house"))
    {
        P.drawRect(QRectF(24 * U, 46 * U, 52 * U, 36 * U));
        QPainterPath Roof;
        Roof.moveTo(16 * U, 48 * U);
        Roof.lineTo(50 * U, 18 * U);
        Roof.lineTo(84 * U, 48 * U);
        Roof.closeSubpath();
        // The roof comes after the walls and reaches 2 units below their top edge, which hides the
        // line between them.
        P.setBrush(Colour.darker(130));
        P.drawPath(Roof);
        P.setBrush(Qt::white);
        P.drawRect(QRectF(44 * U, 60 * U, 12 * U, 22 * U));
    }
    else if (Kind == QLatin1String("map"))
    {
        P.setBrush(QColor(235, 240, 225));
        P.drawRect(QRectF(12 * U, 16 * U, 76 * U, 68 * U));
        P.setPen(QPen(QColor(150, 150, 150), 5 * U));
        P.drawLine(QPointF(12 * U, 50 * U), QPointF(88 * U, 50 * U));
        P.drawLine(QPointF(50 * U, 16 * U), QPointF(50 * U, 84 * U));
        // Brings back the common outline after the grey street pen, for the two marked places.
        P.setPen(Outline);
        P.setBrush(Colour);
        P.drawRect(QRectF(18 * U, 22 * U, 24 * U, 20 * U));
        P.drawEllipse(QPointF(70 * U, 68 * U), 10 * U, 10 * U);
    }
    else
    {
        // The painter must let go of the image before it is destroyed. Png is left untouched for
        // an unknown kind.
        P.end();
        *Error = QStringLiteral("no picture kind \"%1\" (apple, book, ball, bike, bus, sun, rain, clock, tree, house, map)").arg(Kind);
        return false;
    }
    // Painting has to be finished before the image is saved.
    P.end();
    QBuffer Out(&Png);
    Out.open(QIODevice::WriteOnly);
    return Image.save(&Out, "PNG");
}

// ---- building --------------------------------------------------------------------

// Makes every medium of every paper: the recordings side by side (flite and lame are
// child processes), the pictures here. The same recording asked twice is made once.
bool MakeMedia(const TContentRun& Run, const QList<TMediaSet>& Sets, QMap<QString, QByteArray>& Made, QString* Error)
{
    // Keyed by the value's compact JSON, so two media with the same lines and voices share one
    // entry, even across papers and answer sheets.
    QMap<QString, QJsonValue> Speech;  // the "say" value's text -> the value
    for (const TMediaSet& P : Sets)
        for (auto It = P.Media.begin(); It != P.Media.end(); ++It)
        {
            const QJsonObject Spec = It.value().toObject();
            if (Spec.contains(QLatin1String("say")))
            {
                const QJsonValue Say = Spec.value(QLatin1String("say"));
                // A JSON document needs an array or object at its top, and "say" may be a plain
                // string, so it is wrapped in an array. MediumOf has to build the very same text
                // to find the recording again.
                Speech.insert(QString::fromUtf8(QJsonDocument(QJsonArray{Say}).toJson(QJsonDocument::Compact)), Say);
                continue;
            }
            QByteArray Png;
            QString Why;
            const QColor Colour(Spec.value(QLatin1String("colour")).toString(QStringLiteral("#e05a47")));
            if (!Colour.isValid() || !DrawPicture(Spec.value(QLatin1String("draw")).toString(), Colour, Png, &Why))
            {
                *Error = QStringLiteral("%1: picture \"%2\": %3")
                             .arg(P.Owner, It.key(), Colour.isValid() ? Why : QStringLiteral("bad colour"));
                return false;
            }
            // The prefix keeps pictures and recordings apart in the one map.
            Made.insert(QStringLiteral("picture:") + It.key(), Png);
        }

    const QStringList Keys = Speech.keys();
    // Has its full size before the threads start and is not resized after that. Each worker writes
    // only the slot of the index it took, so the slots need no lock.
    std::vector<QByteArray> Audio(static_cast<size_t>(Keys.size()));
    // The next recording to make. Fetching and adding is one atomic step, so no two workers get
    // the same index, and a worker with a short text simply takes another.
    std::atomic<int> Next{0};
    std::mutex Lock;
    QString Failure;
    auto Work = [&] {
        // With six recordings the workers take 0 to 3, and whichever finishes first takes 4. A
        // worker ends when its index reaches the number of keys.
        for (int I = Next++; I < Keys.size(); I = Next++)
        {
            QString Why;
            if (!SpeakLines(Run.Tools, LinesOf(Speech.value(Keys[I]), Run.Tools.Voice), Audio[static_cast<size_t>(I)], &Why))
            {
                // Several workers can fail at nearly the same time and all write the same string,
                // so that needs the lock. The last one to get it leaves its message.
                std::lock_guard<std::mutex> Guard(Lock);
                Failure = QStringLiteral("speaking %1: %2").arg(Keys[I].left(80), Why);
                // Moves the counter to the end, so no new recordings are begun. Those already
                // under way still finish.
                Next = static_cast<int>(Keys.size());
            }
        }
    };
    std::vector<std::thread> Workers;
    for (int W = 0; W < SpeechWorkers; ++W)
        Workers.emplace_back(Work);
    // Audio and Failure may be read only after all workers have been joined. Returning before that
    // would also end the program, since a running std::thread must not be destroyed.
    for (std::thread& T : Workers)
        T.join();
    if (!Failure.isEmpty())
    {
        *Error = Failure;
        return false;
    }
    for (int I = 0; I < Keys.size(); ++I)
        Made.insert(QStringLiteral("say:") + Keys[I], Audio[static_cast<size_t>(I)]);
    return true;
}

// Looks a medium up under the key MakeMedia stored it by. Any change to how the keys are made must
// be done in both places, because a key that is not found gives empty bytes and no error.
QByteArray MediumOf(const QMap<QString, QByteArray>& Made, const QString& Name, const QJsonObject& Spec)
{
    if (Spec.contains(QLatin1String("say")))
        return Made.value(QStringLiteral("say:")
                          + QString::fromUtf8(QJsonDocument(QJsonArray{Spec.value(QLatin1String("say"))}).toJson(QJsonDocument::Compact)));
    return Made.value(QStringLiteral("picture:") + Name);
}

bool WriteFile(const QString& Path, const QByteArray& Bytes, QString* Error)
{
    // The result is not looked at, since without the folder the open below fails and reports it.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QSaveFile F(Path);
    // The target is replaced only by commit(), so a write that fails halfway leaves the earlier
    // file in place.
    if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size() || !F.commit())
    {
        *Error = QStringLiteral("cannot write %1: %2").arg(Path, F.errorString());
        return false;
    }
    return true;
}
}

bool BuildExamContent(const TContentRun& Run, QString* Error)
{
    QList<TPaperSource> Papers;
    if (!ReadPapers(Run.Source, Papers, Error))
        return false;
    // Goes by reference because CheckPaper also stores the total that the seed row needs.
    for (TPaperSource& P : Papers)
        if (!CheckPaper(P, Error))
            return false;
    QList<TAnswerSource> Sheets;
    // CheckExams needs both the papers and the sheets, so it comes last. All checks are then done
    // before any medium is made.
    if (!ReadAnswers(Run.Source, Papers, Sheets, Error) || !CheckExams(Run.Source, Papers, Sheets, Error))
        return false;

    // Papers and sheets are put together, so that their recordings share the same workers and
    // equal ones are spoken once.
    QList<TMediaSet> Sets;
    for (const TPaperSource& P : Papers)
        Sets.append({QStringLiteral("paper %1 (%2)").arg(P.Name).arg(P.Id), P.Media});
    for (const TAnswerSource& A : Sheets)
        Sets.append({QStringLiteral("answer %1").arg(A.Name), A.Media});
    QMap<QString, QByteArray> Made;
    if (!MakeMedia(Run, Sets, Made, Error))
        return false;

    QJsonArray Rows;
    for (const TPaperSource& P : Papers)
    {
        // Three cases: old listening papers write loose files under their own keys, papers with a
        // package key get an archive, and the rest write no media at all and only get a row.
        if (P.IsOral == -1)
        {
            // An old-format listening paper's media are stored files of their own.
            for (auto It = P.Media.begin(); It != P.Media.end(); ++It)
                if (!WriteFile(QDir(Run.Output).filePath(QStringLiteral("files/") + It.key()),
                               MediumOf(Made, It.key(), It.value().toObject()), Error))
                    return false;
        }
        else if (!P.PaperFile.isEmpty())
        {
            // A new writer for each paper, so an archive holds that paper's media and nothing
            // else. The entry names are those the paper uses.
            TPackageWriter Package;
            for (auto It = P.Media.begin(); It != P.Media.end(); ++It)
                Package.Add(It.key(), MediumOf(Made, It.key(), It.value().toObject()));
            QString Why;
            const QString Archive = QDir(Run.Output).filePath(QStringLiteral("files/") + P.PaperFile);
            if (!Package.Write(Archive, Run.Password, &Why))
                return Fails(P, Why, Error);
            std::printf("vocendo-content: %s (%lld entries)\n", qPrintable(Archive), static_cast<long long>(Package.Count()));
        }
        // Every paper gets a row, with or without a package. Ids are stored as JSON numbers, which
        // are exact up to 2^53.
        Rows.append(QJsonObject{{QStringLiteral("examPaperId"), static_cast<double>(P.Id)},
                                {QStringLiteral("isOral"), P.IsOral},
                                {QStringLiteral("title"), P.Title},
                                {QStringLiteral("schoolId"), static_cast<double>(P.SchoolId)},
                                {QStringLiteral("paperFile"), P.PaperFile},
                                {QStringLiteral("totalScore"), P.Total},
                                {QStringLiteral("paper"), P.Paper}});
    }
    // Qt writes object keys in order, so the same sources give the same text.
    if (!WriteFile(QDir(Run.Output).filePath(QStringLiteral("papers.json")),
                   QJsonDocument(QJsonObject{{QStringLiteral("papers"), Rows}}).toJson(QJsonDocument::Indented), Error))
        return false;

    // Each sheet's recordings as the exam module packs them (a 7z with the package
    // password), and its row with the package's key and MD5. The MD5 is of this build's
    // package (its encryption salt is new every time), so the row is written with it.
    QJsonArray Answers;
    // Uses the media made above, like the papers. A sheet without recordings still gets its
    // package and its row.
    for (const TAnswerSource& A : Sheets)
    {
        TPackageWriter Package;
        for (auto It = A.Media.begin(); It != A.Media.end(); ++It)
            Package.Add(It.key(), MediumOf(Made, It.key(), It.value().toObject()));
        QString Why;
        const QString Archive = QDir(Run.Output).filePath(QStringLiteral("files/") + A.PaperFile);
        if (!Package.Write(Archive, Run.Password, &Why))
        {
            *Error = QStringLiteral("answer %1: %2").arg(A.Name, Why);
            return false;
        }
        // The hash is taken from the finished file on disk, so it covers exactly the bytes that
        // were written.
        QFile Packed(Archive);
        QCryptographicHash Md5(QCryptographicHash::Md5);
        if (!Packed.open(QIODevice::ReadOnly) || !Md5.addData(&Packed))
        {
            *Error = QStringLiteral("answer %1: cannot read %2").arg(A.Name, Archive);
            return false;
        }
        std::printf("vocendo-content: %s (%lld entries)\n", qPrintable(Archive), static_cast<long long>(Package.Count()));
        // The sheet's fields are taken over as they stand, and the package's key and hash are
        // added or replaced.
        QJsonObject Row = A.Row;
        Row.insert(QStringLiteral("paperFile"), A.PaperFile);
        Row.insert(QStringLiteral("md5Code"), QString::fromLatin1(Md5.result().toHex().toUpper()));
        Answers.append(Row);
    }
    // Written after all packages, so no new answer list appears when one of them fails.
    return WriteFile(QDir(Run.Output).filePath(QStringLiteral("answers.json")),
                     QJsonDocument(QJsonObject{{QStringLiteral("answers"), Answers}}).toJson(QJsonDocument::Indented), Error);
}
