/*
 * Builds the study content: book packages, pictures, recordings and the seed study.json.
 * TStudyBuild first reads and checks the cast, the books and the school rows, and on the way
 * registers every text to speak in one TSpeechTable, keeping only indexes. All texts are then
 * spoken in parallel, the old output is cleared, and the packages, the school files and the seed
 * are written from the finished recordings. The package writers also append the catalogue rows of
 * the seed, so WriteSeed has to come last. A failing step leaves its message in FError and ends
 * the build.
 */
#include "StudyContent.h"

#include "EduPackage.h"
#include "PackageWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace
{
constexpr int CoverSide = 140;
// The study pages show a lesson's picture at 632 x 242: it is drawn at that size.
constexpr QSize LessonPictureSize(632, 242);
constexpr int WordPictureSide = 200;
constexpr int GoodsSide = 140;
constexpr int MaterialSide = 140;
// flite and lame are short single-threaded runs: a few side by side, leaving the rest of
// the machine to the build.
constexpr int SpeechThreads = 4;
// The largest signed 32-bit number, 2147483647, which CheckId applies to books, units, lessons,
// sentences and words alike.
constexpr qint64 MaxCatalogueId = std::numeric_limits<qint32>::max();
// Seeded results and word scores: 64-bit ids, above what any 32-bit field could hold.
constexpr qint64 FirstResultId = Q_INT64_C(5000000001);
// Starts 100 million above the first result id, which keeps the two ranges apart.
constexpr qint64 FirstWordScoreId = Q_INT64_C(5100000001);

struct TRole
{
    QString Name;
    QString UsedGif;
    QString Voice;
    int Id = 0;  // lessonRoleId: its place in the cast, from 1
};

// Role points into TStudyBuild::FRoles, so that list must not grow or be reordered once the first
// book has been read.
struct TLine
{
    const TRole* Role = nullptr;
    QString Content;
    QString Translate;
    // Index into the speech table. The -1 stands until ReadBook registers the text and is no valid
    // argument for Mp3().
    int Speech = -1;
};

struct TLessonSource
{
    qint64 Id = 0;
    QString Title, Description;
    QList<TLine> Lines;
    QString Setting; // where its scene stands (StudyPictures::SceneSettings)
};

// Holds one vocabulary word with two recordings, the word and its example sentence, each kept as
// an index into the speech table.
struct TWordSource
{
    qint64 Id = 0;
    QString Content, Phonetic, Translate, Example;
    QJsonObject Picture;
    int WordSpeech = -1;
    int ExampleSpeech = -1;
};

struct TUnitSource
{
    qint64 Id = 0;
    QString Title, Description;
    QList<TLessonSource> Lessons;
    QList<TWordSource> Words;
    QString Setting; // its lessons' setting unless a lesson names its own
};

struct TBookSource
{
    QString Name;  // the package's name without ".7z"
    qint64 Id = 0;
    QString Title, Description, CourseType, Kind, CourseCode, Version;
    int VersionNo = 0, OrderId = 0;
    QColor Colour;
    // A book may come without a cover picture: its tile shows the client's default.
    bool Cover = true;
    QList<TUnitSource> Units;

    // "W" marks a word book; ReadBook lets only "L" and "W" through, so false means a text book.
    bool IsWordBook() const { return CourseType == QLatin1String("W"); }
    QString PackageKey() const { return QStringLiteral("package/%1.7z").arg(Name); }
    QString CoverKey() const { return Cover ? QStringLiteral("pics/book/%1.png").arg(Name) : QString(); }
};

// Every text to speak, once per voice and text, spoken side by side.
class TSpeechTable
{
public:
    // Returns the index of the recording, the old one when voice and text are already known. The
    // line break in the key separates the two parts: without it, voice "ab" with text "c" and
    // voice "a" with text "bc" would collide. Indexes stay valid because items are only appended.
    int Add(const QString& Voice, const QString& Text)
    {
        const QString Key = Voice + QLatin1Char('\n') + Text;
        if (const auto It = FIndex.constFind(Key); It != FIndex.cend())
            return It.value();
        FItems.append({Voice, Text, {}});
        FIndex.insert(Key, FItems.size() - 1);
        return FItems.size() - 1;
    }
    qsizetype Count() const { return FItems.size(); }
    // Empty until SpeakAll has succeeded. The reference points into the list, so it must not be
    // held across another Add.
    const QByteArray& Mp3(int Index) const { return FItems.at(Index).Mp3; }

    // Fills in the recording of every registered text. Each task writes only to its own item and
    // nothing is added meanwhile, so the items themselves need no lock; only the shared error text
    // is guarded.
    bool SpeakAll(const TContentTools& Tools, QString* Error)
    {
        QThreadPool Pool;
        // At least one thread and at most SpeechThreads: a machine with 2 cores uses 2, one with
        // 16 uses 4.
        Pool.setMaxThreadCount(std::max(1, std::min(SpeechThreads, QThread::idealThreadCount())));
        QMutex Lock;
        QString FirstError;
        std::atomic<bool> Failed{false};
        for (TItem& Item : FItems)
            Pool.start([&Item, &Tools, &Lock, &FirstError, &Failed] {
                // After a failure the queued tasks return at once, while those already speaking
                // run to their end.
                if (Failed)
                    return;
                // Each task works on its own copy because the voice differs from item to item and
                // Tools is shared by all threads.
                TContentTools Own = Tools;
                Own.Voice = Item.Voice;
                QString Why;
                if (!ContentKit::SpeakMp3(Own, Item.Text, Item.Mp3, &Why))
                {
                    const QMutexLocker Locked(&Lock);
                    // exchange() returns the old value, so only the first task to fail stores its
                    // message; later failures find true and leave the text alone.
                    if (!Failed.exchange(true))
                        FirstError = QStringLiteral("speaking \"%1\" (%2): %3").arg(Item.Text.left(60), Item.Voice, Why);
                }
            });
        // The tasks hold references to locals of this function and to the items, so it must not go
        // on before they have all ended.
        Pool.waitForDone();
        if (Failed)
            *Error = FirstError;
        return !Failed;
    }

private:
    struct TItem
    {
        QString Voice;
        QString Text;
        QByteArray Mp3;
    };
    QList<TItem> FItems;
    QHash<QString, int> FIndex;
};

// Accepts an id as a string or as a number. A string keeps digits that a double would round above
// 2^53. A missing key or an unreadable string gives 0, which CheckId refuses.
qint64 IdOf(const QJsonObject& O, const char* Key)
{
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().toLongLong() : static_cast<qint64>(V.toDouble());
}

// Gives an empty string for a missing key and for a value that is not a string, so callers test
// only for emptiness.
QString TextOf(const QJsonObject& O, const char* Key)
{
    return O.value(QLatin1String(Key)).toString();
}

// Out is assigned only when the whole file has parsed to an object; on failure the caller's object
// is unchanged.
bool ReadJson(const QString& Path, QJsonObject& Out, QString* Error)
{
    QByteArray Bytes;
    if (!ContentKit::ReadFile(Path, Bytes, Error))
        return false;
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(Bytes, &Parse);
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("%1 is not a JSON object: %2").arg(Path, Parse.errorString());
        return false;
    }
    Out = Doc.object();
    return true;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes, QString* Error)
{
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()))
    {
        *Error = QStringLiteral("cannot create the folder of %1").arg(Path);
        return false;
    }
    // The file appears under its own name only at commit(), so a failed write never leaves half a
    // file there.
    QSaveFile F(Path);
    if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size() || !F.commit())
    {
        *Error = QStringLiteral("cannot write %1: %2").arg(Path, F.errorString());
        return false;
    }
    return true;
}

// An entry name made from a text must stay one name.
bool UsableEntryName(const QString& Name)
{
    return !Name.isEmpty() && !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\'))
        && Name != QLatin1String(".") && Name != QLatin1String("..");
}

// Who stands in a lesson's scene: its speakers in the order they first speak, each once;
// the narrator only when nobody else speaks (a story told).
QList<StudyPictures::TSpeaker> SpeakersOf(const TLessonSource& L)
{
    // Narrators are gathered apart from the others and returned only when the other list stays
    // empty.
    QList<StudyPictures::TSpeaker> Out;
    QList<StudyPictures::TSpeaker> Narrators;
    for (const TLine& Line : L.Lines)
    {
        // The figure is the gif's name up to the first dot, in lower case: "Cartoon.gif" gives
        // "cartoon", which the next step treats as the narrator.
        QString Figure = Line.Role->UsedGif.section(QLatin1Char('.'), 0, 0).toLower();
        if (Figure == QLatin1String("cartoon"))
            Figure = QStringLiteral("narrator");
        QList<StudyPictures::TSpeaker>& To = Figure == QLatin1String("narrator") ? Narrators : Out;
        // Speakers are compared by name and not by figure, so two roles that share a gif both
        // stand in the scene.
        if (std::none_of(To.cbegin(), To.cend(), [&](const StudyPictures::TSpeaker& S) { return S.Name == Line.Role->Name; }))
            To.append({Line.Role->Name, Figure});
    }
    return Out.isEmpty() ? Narrators : Out;
}

// The words of a text as the spoken-word audio names them: lower case letters, an
// apostrophe or hyphen inside ("don't", "after-school").
QStringList WordsOf(const QString& Text)
{
    // Letters, with single apostrophes or hyphens allowed only between letters. "Don't stop, Tom's
    // 2 dogs!" gives don't, stop, tom's and dogs; digits and punctuation fall away. Repeated words
    // are kept, and the callers' set removes them.
    static const QRegularExpression Word(QStringLiteral("[A-Za-z]+(?:['\\x{2019}-][A-Za-z]+)*"));
    QStringList Out;
    for (auto It = Word.globalMatch(Text); It.hasNext();)
    {
        QString W = It.next().captured(0).toLower();
        // The typographic apostrophe becomes the plain one, so both spellings of "don't" lead to
        // one recording.
        W.replace(QChar(0x2019), QLatin1Char('\''));
        Out << W;
    }
    return Out;
}

// The spoken word's key as request 281 finds it (an apostrophe is written "_").
QString SpokenWordKey(QString Word)
{
    // "don't" becomes "tts/don_t.mp3". The word has to be in the lower-case form that WordsOf
    // gives, since the key is built from it unchanged.
    Word.replace(QLatin1Char('\''), QLatin1Char('_'));
    return QStringLiteral("tts/%1.mp3").arg(Word);
}

// Holds the state of a single build. Ids, rows and texts pile up in its fields as the steps run,
// so an object is good for one call of Build.
class TStudyBuild
{
public:
    explicit TStudyBuild(const TContentRun& Run) : FRun(Run) {}
    bool Build(QString* Error);

private:
    // Stores the message and returns false, so that a check can end with "return Fail(...)". Build
    // copies the message to its caller.
    bool Fail(const QString& Why)
    {
        FError = Why;
        return false;
    }
    bool ReadCast();
    bool ReadBook(const QString& Path);
    bool CheckId(QSet<qint64>& Seen, qint64 Id, const QString& What);
    bool WriteTextPackage(const TBookSource& Book);
    bool WriteWordPackage(const TBookSource& Book);
    bool WritePackage(const TBookSource& Book, TPackageWriter& Package);
    bool WriteSchoolFiles();
    bool WriteSeed();
    bool SpeakSharedResults();
    bool WriteCounted(const QString& Key, const QByteArray& Bytes);
    void CleanOutput();
    // Turns a storage key into a path below the output's "files/" folder. The seed names files by
    // the key alone, so file and row must use the same key.
    QString OutputPath(const QString& Key) const { return QDir(FRun.Output).filePath(QStringLiteral("files/") + Key); }

    // Only a reference is kept, so the run's settings must outlive this object.
    const TContentRun& FRun;
    QString FError;
    QList<TRole> FRoles;
    QString FWordVoice, FMaterialVoice;
    QList<TBookSource> FBooks;
    // The sets span all books: a unit id used in one book cannot come back in another. Sentence
    // ids join them only while the text packages are written, the others while the books are read.
    QSet<qint64> FBookIds, FUnitIds, FLessonIds, FSentenceIds, FWordIds;
    QJsonObject FSchool;  // the rows of school/*.json, merged
    // Every Add has to happen before Build calls SpeakAll; a text registered later would have an
    // empty recording.
    TSpeechTable FSpeech;
    std::set<QString> FSpokenWords;  // every distinct word, in order
    std::map<QString, int> FSpokenWordSpeech;
    // Material id to index in FSpeech, filled by Build and read by WriteSchoolFiles.
    QHash<qint64, int> FMaterialSpeech;
    QHash<int, int> FSharedSpeech;  // a shared result's place in "results": its recording

    // The seed's catalogue rows, in source order.
    QJsonArray FBookRows, FUnitRows, FLessonRows, FSentenceRows, FWordRows;
    // Running totals of bytes and files, used only for the closing message.
    qint64 FBytes = 0;
    int FFiles = 0;
};

// Must run before the books are read, because their lines look up roles by name and take the
// voices from here.
bool TStudyBuild::ReadCast()
{
    QJsonObject Cast;
    if (!ReadJson(QDir(FRun.Source).filePath(QStringLiteral("school/cast.json")), Cast, &FError))
        return false;
    for (const QJsonValue& V : Cast.value(QLatin1String("roles")).toArray())
    {
        const QJsonObject R = V.toObject();
        // The id is the role's place in the list, so the third role gets 3. Putting a new role in
        // the middle changes the ids of those after it in every package.
        TRole Role{TextOf(R, "name"), TextOf(R, "usedGif"), TextOf(R, "voice"), static_cast<int>(FRoles.size()) + 1};
        if (Role.Name.isEmpty() || Role.Voice.isEmpty())
            return Fail(QStringLiteral("cast.json: every role needs a name and a voice"));
        FRoles.append(Role);
    }
    FWordVoice = TextOf(Cast, "wordVoice");
    FMaterialVoice = TextOf(Cast, "materialVoice");
    if (FRoles.isEmpty() || FWordVoice.isEmpty() || FMaterialVoice.isEmpty())
        return Fail(QStringLiteral("cast.json: roles, wordVoice and materialVoice are needed"));
    return true;
}

// Checks the range and that the id is new, then records it. Calling it twice for the same thing
// therefore fails the second time.
bool TStudyBuild::CheckId(QSet<qint64>& Seen, qint64 Id, const QString& What)
{
    if (Id <= 0 || Id > MaxCatalogueId)
        return Fail(QStringLiteral("%1: the id %2 is not between 1 and 2^31 - 1").arg(What).arg(Id));
    if (Seen.contains(Id))
        return Fail(QStringLiteral("%1: the id %2 is used twice").arg(What).arg(Id));
    Seen.insert(Id);
    return true;
}

// Checks one book and registers its texts. The book joins FBooks only at the end, but ids and
// texts are recorded along the way, so after a failure the build must stop rather than go on to
// the next book.
bool TStudyBuild::ReadBook(const QString& Path)
{
    QJsonObject O;
    if (!ReadJson(Path, O, &FError))
        return false;
    TBookSource B;
    // Only the last suffix is removed: "a.b.json" gives "a.b", which the name check below refuses
    // because of its dot.
    B.Name = QFileInfo(Path).completeBaseName();
    B.Id = IdOf(O, "id");
    B.Title = TextOf(O, "title");
    B.Description = TextOf(O, "description");
    B.CourseType = TextOf(O, "courseType");
    B.Kind = TextOf(O, "kind");
    B.CourseCode = TextOf(O, "courseCode");
    B.Version = TextOf(O, "version");
    B.VersionNo = O.value(QLatin1String("versionNo")).toInt();
    B.OrderId = O.value(QLatin1String("orderId")).toInt();
    B.Colour = QColor(TextOf(O, "colour"));
    // A book that does not mention its cover has one; only an explicit false leaves it out.
    B.Cover = O.value(QLatin1String("cover")).toBool(true);
    const QString What = QStringLiteral("book %1").arg(B.Name);
    static const QRegularExpression Name(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    if (!Name.match(B.Name).hasMatch())
        return Fail(QStringLiteral("%1: a book's file name is lower-case letters, digits and hyphens").arg(What));
    if ((B.CourseType != QLatin1String("L") && B.CourseType != QLatin1String("W"))
        || (B.Kind != QLatin1String("textbook") && B.Kind != QLatin1String("outside")) || B.Title.isEmpty()
        || B.Version.isEmpty() || !B.Colour.isValid())
        return Fail(QStringLiteral("%1: needs a title, a version, a colour, courseType L or W and kind textbook or outside")
                        .arg(What));
    // The client tells a word package by its file name.
    if (B.IsWordBook() != B.Name.contains(QLatin1String("word")))
        return Fail(QStringLiteral("%1: word packages have \"word\" in their name, others never").arg(What));
    if (!CheckId(FBookIds, B.Id, What))
        return false;

    for (const QJsonValue& UnitValue : O.value(QLatin1String("units")).toArray())
    {
        const QJsonObject UO = UnitValue.toObject();
        TUnitSource U{IdOf(UO, "id"), TextOf(UO, "title"), TextOf(UO, "description"), {}, {}, TextOf(UO, "scene")};
        const QString UnitWhat = QStringLiteral("%1, unit %2").arg(What).arg(U.Id);
        // The setting is passed down: a lesson uses its own scene, else its unit's, else "park".
        // It is checked on the lesson, after this choice has been made.
        if (U.Setting.isEmpty())
            U.Setting = QStringLiteral("park");
        if (!CheckId(FUnitIds, U.Id, UnitWhat))
            return false;
        for (const QJsonValue& LessonValue : UO.value(QLatin1String("lessons")).toArray())
        {
            const QJsonObject LO = LessonValue.toObject();
            TLessonSource L{IdOf(LO, "id"), TextOf(LO, "title"), TextOf(LO, "description"), {}, TextOf(LO, "scene")};
            const QString LessonWhat = QStringLiteral("%1, lesson %2").arg(UnitWhat).arg(L.Id);
            if (L.Setting.isEmpty())
                L.Setting = U.Setting;
            if (!StudyPictures::SceneSettings().contains(L.Setting))
                return Fail(QStringLiteral("%1: no scene \"%2\" (%3)")
                                .arg(LessonWhat, L.Setting, StudyPictures::SceneSettings().join(QStringLiteral(", "))));
            // The lesson's part and sentences are numbered from the lesson's id.
            if (!CheckId(FLessonIds, L.Id, LessonWhat) || L.Id * 1000 > MaxCatalogueId)
                return Fail(QStringLiteral("%1: lesson ids stay below 2147483 (its sentences are numbered from it)")
                                .arg(LessonWhat));
            for (const QJsonValue& LineValue : LO.value(QLatin1String("lines")).toArray())
            {
                // A line is an array of role name, text and translation. A missing element reads
                // as an empty string, so a line without role or text is refused by the test below.
                const QJsonArray Line = LineValue.toArray();
                TLine T;
                for (const TRole& Role : FRoles)
                    if (Role.Name == Line.at(0).toString())
                        T.Role = &Role;
                // The trimmed text serves as the speech key and as the base of the entry name, so
                // stray spaces make no second recording.
                T.Content = Line.at(1).toString().trimmed();
                T.Translate = Line.at(2).toString();
                if (!T.Role || !UsableEntryName(TeduPack_Sentence::CleanContent(T.Content)))
                    return Fail(QStringLiteral("%1: line \"%2\" needs a role of the cast and a text that can name its"
                                               " audio entry")
                                    .arg(LessonWhat, T.Content));
                // The order of a line fills the last two digits of its sentence id, which has room
                // for 1 to 99.
                if (L.Lines.size() >= 99)
                    return Fail(QStringLiteral("%1: at most 99 lines").arg(LessonWhat));
                // The text is only registered here and spoken later with all the others. A
                // sentence that comes back in the same voice, in any book, shares one recording.
                T.Speech = FSpeech.Add(T.Role->Voice, T.Content);
                for (const QString& W : WordsOf(T.Content))
                    FSpokenWords.insert(W);
                L.Lines.append(T);
            }
            if (L.Lines.isEmpty())
                return Fail(QStringLiteral("%1: no lines").arg(LessonWhat));
            U.Lessons.append(L);
        }
        int WordOrder = 0;
        for (const QJsonValue& WordValue : UO.value(QLatin1String("words")).toArray())
        {
            const QJsonObject WO = WordValue.toObject();
            // Word ids are derived and not read: the third word of unit 31 gets 31 * 100 + 3 =
            // 3103. Putting a word in front of others moves their ids, and the "wordScores" rows
            // of the school files refer to words by these ids.
            TWordSource W{U.Id * 100 + ++WordOrder, TextOf(WO, "content").trimmed(), TextOf(WO, "phonetic"),
                          TextOf(WO, "translate"), TextOf(WO, "example").trimmed(),
                          WO.value(QLatin1String("picture")).toObject(), -1, -1};
            const QString WordWhat = QStringLiteral("%1, word \"%2\"").arg(UnitWhat, W.Content);
            if (!CheckId(FWordIds, W.Id, WordWhat))
                return false;
            if (!UsableEntryName(W.Content) || !UsableEntryName(TeduPack_Sentence::CleanContent(W.Example))
                || W.Translate.isEmpty())
                return Fail(QStringLiteral("%1: needs a word, a translation and an example that can name entries")
                                .arg(WordWhat));
            W.WordSpeech = FSpeech.Add(FWordVoice, W.Content);
            W.ExampleSpeech = FSpeech.Add(FWordVoice, W.Example);
            // The example's words are collected along with the word itself, so that each of them
            // gets a recording of its own.
            for (const QString& Text : {W.Content, W.Example})
                for (const QString& Spoken : WordsOf(Text))
                    FSpokenWords.insert(Spoken);
            U.Words.append(W);
        }
        // A word book needs words and must have no lessons; a text book is the reverse. An empty
        // unit fails in both.
        if (B.IsWordBook() ? (U.Words.isEmpty() || !U.Lessons.isEmpty()) : (U.Lessons.isEmpty() || !U.Words.isEmpty()))
            return Fail(QStringLiteral("%1: a word book's units have words, a text book's units lessons").arg(UnitWhat));
        B.Units.append(U);
    }
    if (B.Units.isEmpty())
        return Fail(QStringLiteral("%1: no units").arg(What));
    FBooks.append(B);
    return true;
}

// The common end of both package writers: encrypts and stores what they collected. The totals grow
// only after the archive is in place, since its size is read from the finished file.
bool TStudyBuild::WritePackage(const TBookSource& Book, TPackageWriter& Package)
{
    const QString Archive = OutputPath(Book.PackageKey());
    QString Why;
    if (!Package.Write(Archive, FRun.Password, &Why))
        return Fail(QStringLiteral("package %1: %2").arg(Book.Name, Why));
    FBytes += QFileInfo(Archive).size();
    ++FFiles;
    std::printf("vocendo-content: %s (%lld entries)\n", qPrintable(Archive), static_cast<long long>(Package.Count()));
    return true;
}

// Builds the package's data.json from the inside out, because each level states the count and size
// of the one below. The seed rows are appended in the same pass, so package and seed carry the
// same ids. The recordings must be finished, as their sizes go into the data.
bool TStudyBuild::WriteTextPackage(const TBookSource& Book)
{
    TPackageWriter Package;
    QJsonArray Units;
    int UnitOrder = 0;
    for (const TUnitSource& U : Book.Units)
    {
        QJsonArray Lessons;
        qint64 UnitSize = 0;
        int LessonOrder = 0;
        for (const TLessonSource& L : U.Lessons)
        {
            // One part a lesson, numbered from the lesson: part L*10+1, sentences part*100+n.
            const qint64 PartId = L.Id * 10 + 1;
            const QString PartPath = QStringLiteral("%1/%2/%3/").arg(U.Id).arg(L.Id).arg(PartId);
            QJsonArray Sentences;
            qint64 SentencesSize = 0;
            int Order = 0;
            for (const TLine& Line : L.Lines)
            {
                // For lesson 12 the part is 121 and its sentences run from 12101 to 12199, while
                // lesson 13 starts at 13101. The ranges of two lessons cannot meet as long as a
                // lesson has at most 99 lines.
                const qint64 SentenceId = PartId * 100 + ++Order;
                if (!CheckId(FSentenceIds, SentenceId, QStringLiteral("sentence of lesson %1").arg(L.Id)))
                    return false;
                const QByteArray& Mp3 = FSpeech.Mp3(Line.Speech);
                // Entries are sorted into folders by unit, lesson and part: in unit 3, lesson 12
                // the recordings lie under "3/12/121/".
                Package.Add(PartPath + TeduPack_Sentence::CleanContent(Line.Content) + QStringLiteral(".mp3"), Mp3);
                Sentences.append(QJsonObject{{QStringLiteral("sentenceId"), SentenceId},
                                             {QStringLiteral("lessonPartId"), PartId},
                                             {QStringLiteral("lessonRoleId"), Line.Role->Id},
                                             {QStringLiteral("lessonRoleName"), Line.Role->Name},
                                             {QStringLiteral("usedGif"), Line.Role->UsedGif},
                                             {QStringLiteral("content"), Line.Content},
                                             {QStringLiteral("translate"), Line.Translate},
                                             {QStringLiteral("orderId"), Order},
                                             {QStringLiteral("origiVoiceSize"), Mp3.size()},
                                             {QStringLiteral("PackSize"), Mp3.size()},
                                             {QStringLiteral("PackType"), QStringLiteral("mp3")}});
                SentencesSize += Mp3.size();
                // The seed's own record of the sentence, flat and with its lesson and part ids,
                // where the package nests it inside the part.
                FSentenceRows.append(QJsonObject{{QStringLiteral("id"), SentenceId},
                                                 {QStringLiteral("lessonId"), L.Id},
                                                 {QStringLiteral("partId"), PartId},
                                                 {QStringLiteral("orderId"), Order},
                                                 {QStringLiteral("content"), Line.Content},
                                                 {QStringLiteral("translate"), Line.Translate},
                                                 {QStringLiteral("roleName"), Line.Role->Name}});
            }
            const QJsonObject Part{{QStringLiteral("lessonPartId"), PartId},
                                   {QStringLiteral("title"), L.Title},
                                   {QStringLiteral("description"), L.Description},
                                   {QStringLiteral("background"), QString()},
                                   {QStringLiteral("orderId"), 1},
                                   {QStringLiteral("PackSize"), SentencesSize},
                                   {QStringLiteral("PackType"), QStringLiteral("part")},
                                   {QStringLiteral("SentenceCount"), Sentences.size()},
                                   {QStringLiteral("SentenceTotalSize"), SentencesSize},
                                   {QStringLiteral("Sentences"), Sentences}};
            // The lesson's picture: entry <unit>/<lesson>/<courseCode> + ".png"; the client
            // looks for the lesson's picture name with ".png" or ".jpg" after it.
            const QString Picture = QStringLiteral("lesson");
            // Lessons of one book look apart: the book's hue turned a little for each.
            const int Hue = (std::max(0, Book.Colour.hsvHue()) + 29 * (UnitOrder * 2 + LessonOrder)) % 360;
            // The hue counts from 0, as both orders are raised only later. With a book hue of 200,
            // the second lesson of the first unit gets 200 + 29 = 229 and the first lesson of the
            // second unit 200 + 58 = 258. A grey has the hue -1, which max() turns into 0 before
            // the turn is added.
            QByteArray Png;
            QString Why;
            if (!StudyPictures::LessonScene(L.Title, SpeakersOf(L), L.Setting, QColor::fromHsv(Hue, 150, 210),
                                            LessonPictureSize, Png, &Why))
                return Fail(QStringLiteral("lesson %1: %2").arg(L.Id).arg(Why));
            Package.Add(QStringLiteral("%1/%2/%3.png").arg(U.Id).arg(L.Id).arg(Picture), Png);
            // "PackSize" includes the picture, while "PartTotalSize" counts the recordings alone.
            // "courseCode" holds the picture's name without its suffix, so it must match the entry
            // added above.
            Lessons.append(QJsonObject{{QStringLiteral("lessonId"), L.Id},
                                       {QStringLiteral("lessonName"), L.Title},
                                       {QStringLiteral("description"), L.Description},
                                       {QStringLiteral("courseCode"), Picture},
                                       {QStringLiteral("PackSize"), SentencesSize + Png.size()},
                                       {QStringLiteral("PackType"), QStringLiteral("lesson")},
                                       {QStringLiteral("PartCount"), 1},
                                       {QStringLiteral("PartTotalSize"), SentencesSize},
                                       {QStringLiteral("Parts"), QJsonArray{Part}}});
            UnitSize += SentencesSize + Png.size();
            // The order is raised here, after the hue has used the old value, so the first lesson
            // is stored as 1.
            FLessonRows.append(QJsonObject{{QStringLiteral("id"), L.Id},
                                           {QStringLiteral("unitId"), U.Id},
                                           {QStringLiteral("title"), L.Title},
                                           {QStringLiteral("description"), L.Description},
                                           {QStringLiteral("courseCode"), Picture},
                                           {QStringLiteral("orderId"), ++LessonOrder}});
        }
        // Raised before use: the first unit is "U1" with order 1. The hue of the next unit's
        // lessons starts from this new value.
        const QString UnitCode = QStringLiteral("U%1").arg(++UnitOrder);
        // A unit is described with the same keys as a lesson: "lessonId" and "lessonName" hold the
        // unit's id and title, and "PackType" tells the two apart.
        Units.append(QJsonObject{{QStringLiteral("lessonId"), U.Id},
                                 {QStringLiteral("lessonName"), U.Title},
                                 {QStringLiteral("description"), U.Description},
                                 {QStringLiteral("courseCode"), UnitCode},
                                 {QStringLiteral("PackSize"), UnitSize},
                                 {QStringLiteral("PackType"), QStringLiteral("unit")},
                                 {QStringLiteral("LessonCount"), Lessons.size()},
                                 {QStringLiteral("LessonTotalSize"), UnitSize},
                                 {QStringLiteral("Lessons"), Lessons}});
        FUnitRows.append(QJsonObject{{QStringLiteral("id"), U.Id},
                                     {QStringLiteral("bookId"), Book.Id},
                                     {QStringLiteral("title"), U.Title},
                                     {QStringLiteral("description"), U.Description},
                                     {QStringLiteral("courseCode"), UnitCode},
                                     {QStringLiteral("orderId"), UnitOrder}});
    }
    const QJsonObject Data{{QStringLiteral("lessonName"), Book.Title},
                           {QStringLiteral("description"), Book.Description},
                           {QStringLiteral("version"), Book.Version},
                           {QStringLiteral("UnitCount"), Units.size()},
                           {QStringLiteral("Units"), Units}};
    // Qt writes object keys in order, so the same book gives the same text.
    Package.Add(QStringLiteral("data.json"), QJsonDocument(Data).toJson(QJsonDocument::Indented));
    return WritePackage(Book, Package);
}

// Does for word books what WriteTextPackage does for text books, with one level less: a unit holds
// its words directly. Entry folders start with the unit's order and not, as there, with its id.
bool TStudyBuild::WriteWordPackage(const TBookSource& Book)
{
    TPackageWriter Package;
    QJsonArray Units;
    int UnitOrder = 0;
    for (const TUnitSource& U : Book.Units)
    {
        // Raised at the top because the folder names of this unit's words already need it.
        ++UnitOrder;
        QJsonArray Words;
        qint64 UnitSize = 0;
        int WordOrder = 0;
        for (const TWordSource& W : U.Words)
        {
            // <unit orderId>/<word lessonId>/...: the word's folder is named by its id.
            const QString Folder = QStringLiteral("%1/%2/").arg(UnitOrder).arg(W.Id);
            // A word without a picture recipe has none: the client shows its default picture.
            const QString PictureName = W.Picture.isEmpty() ? QString() : W.Content + QStringLiteral(".png");
            // Stays empty for a word without a recipe, so it adds 0 to the unit's size further
            // down.
            QByteArray Png;
            QString Why;
            if (!PictureName.isEmpty() && !StudyPictures::Word(W.Picture, WordPictureSide, Png, &Why))
                return Fail(QStringLiteral("book %1, word \"%2\": %3").arg(Book.Name, W.Content, Why));
            const QByteArray& WordMp3 = FSpeech.Mp3(W.WordSpeech);
            const QByteArray& ExampleMp3 = FSpeech.Mp3(W.ExampleSpeech);
            if (!PictureName.isEmpty())
                Package.Add(Folder + PictureName, Png);
            // Word 3103, "apple", in the second unit gives "2/3103/apple.mp3", with
            // "2/3103/apple.png" beside it when it has a picture. The example's recording lies in
            // the same folder under its cleaned text.
            Package.Add(Folder + W.Content + QStringLiteral(".mp3"), WordMp3);
            Package.Add(Folder + TeduPack_Sentence::CleanContent(W.Example) + QStringLiteral(".mp3"), ExampleMp3);
            UnitSize += Png.size() + WordMp3.size() + ExampleMp3.size();
            Words.append(QJsonObject{{QStringLiteral("wordsId"), W.Id},
                                     {QStringLiteral("lessonId"), W.Id},
                                     {QStringLiteral("content"), W.Content},
                                     {QStringLiteral("phonetic"), W.Phonetic},
                                     {QStringLiteral("translate"), W.Translate},
                                     {QStringLiteral("picture"), PictureName},
                                     {QStringLiteral("example1"), W.Example}});
            // The picture name is stored here just as in data.json, empty when there is none, so
            // both describe the same entry.
            FWordRows.append(QJsonObject{{QStringLiteral("id"), W.Id},
                                         {QStringLiteral("unitId"), U.Id},
                                         {QStringLiteral("content"), W.Content},
                                         {QStringLiteral("phonetic"), W.Phonetic},
                                         {QStringLiteral("translate"), W.Translate},
                                         {QStringLiteral("example"), W.Example},
                                         {QStringLiteral("picture"), PictureName},
                                         {QStringLiteral("orderId"), ++WordOrder}});
        }
        const QString UnitCode = QStringLiteral("U%1").arg(UnitOrder);
        // The book tree's keys (a unit without lessons) and the word tree's together.
        Units.append(QJsonObject{{QStringLiteral("lessonId"), U.Id},
                                 {QStringLiteral("lessonName"), U.Title},
                                 {QStringLiteral("description"), U.Description},
                                 {QStringLiteral("courseCode"), UnitCode},
                                 {QStringLiteral("orderId"), UnitOrder},
                                 {QStringLiteral("PackSize"), UnitSize},
                                 {QStringLiteral("PackType"), QStringLiteral("unit")},
                                 {QStringLiteral("LessonCount"), 0},
                                 {QStringLiteral("LessonTotalSize"), 0},
                                 {QStringLiteral("Count"), Words.size()},
                                 {QStringLiteral("wordes"), Words}});
        // The unit's row has the same fields as a text book's; the two kinds differ only in their
        // book's course type and in the rows that point to them.
        FUnitRows.append(QJsonObject{{QStringLiteral("id"), U.Id},
                                     {QStringLiteral("bookId"), Book.Id},
                                     {QStringLiteral("title"), U.Title},
                                     {QStringLiteral("description"), U.Description},
                                     {QStringLiteral("courseCode"), UnitCode},
                                     {QStringLiteral("orderId"), UnitOrder}});
    }
    const QJsonObject Data{{QStringLiteral("lessonName"), Book.Title},
                           {QStringLiteral("description"), Book.Description},
                           {QStringLiteral("version"), Book.Version},
                           {QStringLiteral("UnitCount"), Units.size()},
                           {QStringLiteral("Units"), Units}};
    Package.Add(QStringLiteral("data.json"), QJsonDocument(Data).toJson(QJsonDocument::Indented));
    return WritePackage(Book, Package);
}

// Writes covers, goods pictures, material files and spoken words. Along the way it replaces the
// "goods" and "materials" rows in FSchool by finished ones that name their files, which is why it
// has to run before WriteSeed.
bool TStudyBuild::WriteSchoolFiles()
{
    auto Write = [this](const QString& Key, const QByteArray& Bytes) { return WriteCounted(Key, Bytes); };
    for (const TBookSource& Book : FBooks)
    {
        // The book type decides first: a word book gets stars even when its kind is "outside".
        // Other outside books get the leaf, textbooks the bubble.
        const QString Motif = Book.IsWordBook() ? QStringLiteral("stars")
                              : Book.Kind == QLatin1String("outside") ? QStringLiteral("leaf")
                                                                      : QStringLiteral("bubble");
        if (Book.Cover && !Write(Book.CoverKey(), StudyPictures::Cover(Book.Colour, Motif, CoverSide)))
            return false;
    }
    QJsonArray Goods;
    for (const QJsonValue& V : FSchool.value(QLatin1String("goods")).toArray())
    {
        QJsonObject G = V.toObject();
        const QString Key = QStringLiteral("pics/goods/goods-%1.png").arg(IdOf(G, "id"));
        const QColor Colour(TextOf(G, "colour"));
        if (!Colour.isValid())
            return Fail(QStringLiteral("goods %1: needs a colour").arg(IdOf(G, "id")));
        // Goods refer to books by id. All books have been read by now, so an id that is not in the
        // set belongs to none of them.
        for (const QJsonValue& Book : G.value(QLatin1String("books")).toArray())
            if (!FBookIds.contains(static_cast<qint64>(Book.toDouble())))
                return Fail(QStringLiteral("goods %1: no book %2").arg(IdOf(G, "id")).arg(Book.toDouble()));
        if (!Write(Key, StudyPictures::Goods(Colour, TextOf(G, "motif"), GoodsSide)))
            return false;
        // Colour and motif only describe how to draw the picture; the seed row gets the key of the
        // file instead.
        G.remove(QStringLiteral("colour"));
        G.remove(QStringLiteral("motif"));
        G.insert(QStringLiteral("picture"), Key);
        Goods.append(G);
    }
    FSchool.insert(QStringLiteral("goods"), Goods);

    QJsonArray Materials;
    for (const QJsonValue& V : FSchool.value(QLatin1String("materials")).toArray())
    {
        QJsonObject M = V.toObject();
        const qint64 Id = IdOf(M, "id");
        const QColor Colour(TextOf(M, "colour"));
        // FMaterialSpeech was filled from the same rows in Build, so it has an entry for each
        // material with content.
        if (!Colour.isValid() || !FMaterialSpeech.contains(Id))
            return Fail(QStringLiteral("material %1: needs a colour and a content").arg(Id));
        // The recording is the teacher's file; the picture is a tile's, for anyone.
        const QString Voice = QStringLiteral("material/%1/material-%2.mp3").arg(IdOf(M, "teacherUid")).arg(Id);
        const QString Picture = QStringLiteral("pics/material/material-%1.png").arg(Id);
        // The reading page's picture: the material's title over the narrator reading it, in
        // its setting, at the size the page shows it.
        const QString PagePicture = QStringLiteral("pics/material/material-%1-page.png").arg(Id);
        const QString Setting = TextOf(M, "scene").isEmpty() ? QStringLiteral("park") : TextOf(M, "scene");
        QByteArray Scene;
        QString Why;
        // LessonScene is not called for an unknown setting, so Why is then still empty. The
        // message below uses this to tell a bad scene name from a failed drawing.
        if (!StudyPictures::SceneSettings().contains(Setting)
            || !StudyPictures::LessonScene(TextOf(M, "title"), {{QString(), QStringLiteral("narrator")}}, Setting, Colour,
                                           LessonPictureSize, Scene, &Why))
            return Fail(QStringLiteral("material %1: %2").arg(Id).arg(Why.isEmpty() ? QStringLiteral("no scene ") + Setting : Why));
        if (!Write(Voice, FSpeech.Mp3(FMaterialSpeech.value(Id))) || !Write(Picture, StudyPictures::Material(Colour, MaterialSide))
            || !Write(PagePicture, Scene))
            return false;
        M.remove(QStringLiteral("colour"));
        M.remove(QStringLiteral("scene"));
        M.insert(QStringLiteral("origiVoice"), Voice);
        M.insert(QStringLiteral("picture"), Picture);
        M.insert(QStringLiteral("contentPicture"), PagePicture);
        Materials.append(M);
    }
    FSchool.insert(QStringLiteral("materials"), Materials);

    // One file for each distinct word in lines, vocabulary, examples and materials. Words used in
    // several places were merged in FSpokenWords beforehand.
    for (const auto& [Word, Speech] : FSpokenWordSpeech)
        if (!Write(SpokenWordKey(Word), FSpeech.Mp3(Speech)))
            return false;
    return true;
}

// The counters rise before the write is tried. A failure ends the build, so totals that are too
// high are not printed.
bool TStudyBuild::WriteCounted(const QString& Key, const QByteArray& Bytes)
{
    FBytes += Bytes.size();
    ++FFiles;
    return WriteFile(OutputPath(Key), Bytes, &FError);
}

// Registers the recordings of shared results and must therefore run before the speaking starts. It
// stores each one under the result's index, by which WriteSeed finds it again.
bool TStudyBuild::SpeakSharedResults()
{
    // A result with a seventh field was shared as a good voice: its recording is the
    // lesson's text read whole in that voice, as the learner would have read it.
    QHash<qint64, QString> Texts;
    for (const TBookSource& Book : FBooks)
        for (const TUnitSource& U : Book.Units)
            for (const TLessonSource& L : U.Lessons)
            {
                // The lines are joined by spaces into one text, which becomes a single recording
                // in one voice, whatever roles the lines have.
                QStringList Lines;
                for (const TLine& Line : L.Lines)
                    Lines << Line.Content;
                Texts.insert(L.Id, Lines.join(QLatin1Char(' ')));
            }
    const QJsonArray Results = FSchool.value(QLatin1String("results")).toArray();
    for (int I = 0; I < Results.size(); ++I)
    {
        const QJsonArray R = Results.at(I).toArray();
        // Rows with six fields are not shared and are passed over. Any other length is refused
        // later, in WriteSeed.
        if (R.size() != 7)
            continue;
        const int PointCase = R.at(3).toInt();
        const qint64 Lesson = static_cast<qint64>(R.at(4).toDouble());
        const QString Voice = R.at(6).toString();
        // An unknown lesson has no entry in Texts, so value() gives an empty string and the result
        // is refused here, as is an empty voice.
        if (R.at(2).toString() != QLatin1String("L") || (PointCase != 5 && PointCase != 7)
            || Texts.value(Lesson).trimmed().isEmpty() || Voice.isEmpty())
            return Fail(QStringLiteral("results: a shared result (a seventh field, its voice) is a whole-text or repeat"
                                       " result of a lesson with lines: %1")
                            .arg(QString::fromUtf8(QJsonDocument(R).toJson(QJsonDocument::Compact))));
        FSharedSpeech.insert(I, FSpeech.Add(Voice, Texts.value(Lesson)));
    }
    return true;
}

// Puts the rows gathered during the build together with results and word scores and writes them as
// study.json. Each file that a row names has been written by then.
bool TStudyBuild::WriteSeed()
{
    // Results: [uid, time, achiveType, pointCaseType, object, score] and, for a shared one,
    // its voice; the content is the shape the client submits (a whole-text or repeat
    // result's "parts", a sentence's evaluation; a word unit's summary has none).
    QJsonArray Results;
    // Ids follow the order of the rows: the first result is 5000000001, the third 5000000003. A
    // row put in between moves the ids after it, and with them the keys of their recordings.
    qint64 NextId = FirstResultId;
    const QJsonArray Sources = FSchool.value(QLatin1String("results")).toArray();
    // The index must count the same array as in SpeakSharedResults, since FSharedSpeech is keyed
    // by it; neither loop may filter or sort the rows first.
    for (int Index = 0; Index < Sources.size(); ++Index)
    {
        const QJsonArray R = Sources.at(Index).toArray();
        const QString Kind = R.at(2).toString();
        const int PointCase = R.at(3).toInt();
        const double Score = R.at(5).toDouble();
        const QJsonObject Evaluation{{QStringLiteral("overall"), Score}};
        // Starts as a JSON null and stays so for point cases other than 2, 5 and 7, whose rows
        // have no content.
        QJsonValue Content;
        if (PointCase == 2)
            Content = QJsonObject{{QStringLiteral("result"), Evaluation}};
        else if (PointCase == 5 || PointCase == 7)
            Content = QJsonObject{{QStringLiteral("achiveType"), Kind},
                                  {QStringLiteral("partcount"), 1},
                                  {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("result"), Evaluation}}}}};
        if (R.size() != 6 && R.size() != 7)
            return Fail(QStringLiteral("results: every result is [uid, time, achiveType, pointCaseType, object, score]"
                                       " and, when it was shared, the voice of its recording"));
        const qint64 Id = NextId++;
        QJsonObject Row{{QStringLiteral("id"), QString::number(Id)},
                        {QStringLiteral("uid"), R.at(0)},
                        {QStringLiteral("created"), R.at(1)},
                        {QStringLiteral("achiveType"), Kind},
                        {QStringLiteral("pointCaseType"), PointCase},
                        {QStringLiteral("objectId"), R.at(4)},
                        {QStringLiteral("score"), Score},
                        {QStringLiteral("content"), Content}};
        if (const auto Shared = FSharedSpeech.constFind(Index); Shared != FSharedSpeech.cend())
        {
            // Where a learner's shared recording is stored (the client's own key form).
            const qint64 Uid = static_cast<qint64>(R.at(0).toDouble());
            // For user 42 the first result would give "goodVoice/42/42-5000000001_seed.mp3". The
            // id makes the key unique when one user shared several results.
            const QString Key = QStringLiteral("goodVoice/%1/%1-%2_seed.mp3").arg(Uid).arg(Id);
            if (!WriteCounted(Key, FSpeech.Mp3(Shared.value())))
                return false;
            Row.insert(QStringLiteral("voiceKey"), Key);
        }
        Results.append(Row);
    }
    QJsonArray WordScores;
    NextId = FirstWordScoreId;
    // A score must name a word that one of the books defines. The ids in FWordIds were derived in
    // ReadBook, so a moved word can make an old score fail here or point to its neighbour.
    for (const QJsonValue& V : FSchool.value(QLatin1String("wordScores")).toArray())
    {
        const QJsonArray W = V.toArray();
        if (W.size() != 4 || !FWordIds.contains(static_cast<qint64>(W.at(2).toDouble())))
            return Fail(QStringLiteral("wordScores: every score is [uid, time, word, score] of a word of the books"));
        WordScores.append(QJsonObject{{QStringLiteral("id"), QString::number(NextId++)},
                                      {QStringLiteral("uid"), W.at(0)},
                                      {QStringLiteral("created"), W.at(1)},
                                      {QStringLiteral("wordsId"), W.at(2)},
                                      {QStringLiteral("score"), W.at(3)}});
    }

    QJsonObject Seed{{QStringLiteral("books"), FBookRows},   {QStringLiteral("units"), FUnitRows},
                     {QStringLiteral("lessons"), FLessonRows}, {QStringLiteral("sentences"), FSentenceRows},
                     {QStringLiteral("words"), FWordRows},   {QStringLiteral("results"), Results},
                     {QStringLiteral("wordScores"), WordScores}};
    // These lists are passed on as they stand in FSchool. One that no school file has is
    // undefined, and inserting an undefined value leaves the key out of the seed.
    for (const char* Rows : {"owners", "goods", "materials", "assignments"})
        Seed.insert(QLatin1String(Rows), FSchool.value(QLatin1String(Rows)));
    return WriteFile(QDir(FRun.Output).filePath(QStringLiteral("study.json")),
                     QJsonDocument(Seed).toJson(QJsonDocument::Indented), &FError);
}

// Clears just the top folders that this build's keys start with, so other content under "files/"
// stays. A key with a new first folder has to be added to the list, or its old files would remain.
void TStudyBuild::CleanOutput()
{
    // What an earlier build wrote goes first: a book removed from the sources leaves no
    // package behind for the server to seed.
    QFile::remove(QDir(FRun.Output).filePath(QStringLiteral("study.json")));
    for (const char* Folder : {"package", "pics", "material", "tts", "goodVoice"})
        QDir(QDir(FRun.Output).filePath(QStringLiteral("files/") + QLatin1String(Folder))).removeRecursively();
}

// Runs the build in three stages: read and register, speak, write. Nothing in the output changes
// before the second stage has succeeded.
bool TStudyBuild::Build(QString* Error)
{
    QElapsedTimer Clock;
    Clock.start();
    // Ends every path of this function, so that the caller's Error is set on failure and left
    // alone on success.
    auto Done = [&](bool Ok) {
        if (!Ok)
            *Error = FError;
        return Ok;
    };
    if (!ReadCast())
        return Done(false);

    const QDir BooksDir(QDir(FRun.Source).filePath(QStringLiteral("books")));
    // Sorted by name, so the rows come out in the same order on every machine, whatever order the
    // folder lists its files in.
    const QStringList BookFiles = BooksDir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (BookFiles.isEmpty())
        return Done(Fail(QStringLiteral("no books in %1").arg(BooksDir.path())));
    for (const QString& Name : BookFiles)
        if (!ReadBook(BooksDir.filePath(Name)))
            return Done(false);

    // The school's rows: every file of school/ but the cast, merged.
    const QDir SchoolDir(QDir(FRun.Source).filePath(QStringLiteral("school")));
    for (const QString& Name : SchoolDir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        if (Name == QLatin1String("cast.json"))
            continue;
        QJsonObject Rows;
        if (!ReadJson(SchoolDir.filePath(Name), Rows, &FError))
            return Done(false);
        for (auto It = Rows.begin(); It != Rows.end(); ++It)
        {
            if (!It.value().isArray())
                continue;  // a file's "description"
            // Lists with the same key in several files are joined, in the order of the file names.
            // Two files with "results" give one list, and a result's place in it decides its id.
            QJsonArray Merged = FSchool.value(It.key()).toArray();
            for (const QJsonValue& Row : It.value().toArray())
                Merged.append(Row);
            FSchool.insert(It.key(), Merged);
        }
    }
    for (const QJsonValue& V : FSchool.value(QLatin1String("materials")).toArray())
    {
        const QJsonObject M = V.toObject();
        const QString Content = TextOf(M, "content").trimmed();
        if (Content.isEmpty())
            return Done(Fail(QStringLiteral("material %1: no content").arg(IdOf(M, "id"))));
        // The whole content is one recording in the material voice; a material without text would
        // have nothing to speak and was refused above.
        FMaterialSpeech.insert(IdOf(M, "id"), FSpeech.Add(FMaterialVoice, Content));
        for (const QString& W : WordsOf(Content))
            FSpokenWords.insert(W);
    }
    // Runs after books and materials have given all their words. A word already registered in the
    // word voice with the same spelling, such as a vocabulary entry in lower case, reuses that
    // recording.
    for (const QString& Word : FSpokenWords)
        FSpokenWordSpeech.emplace(Word, FSpeech.Add(FWordVoice, Word));
    if (!SpeakSharedResults())
        return Done(false);

    std::printf("vocendo-content: speaking %lld texts (%d at a time)\n", static_cast<long long>(FSpeech.Count()),
                std::max(1, std::min(SpeechThreads, QThread::idealThreadCount())));
    // Output to a pipe or file is buffered, so without the flush this line could appear only after
    // the long speaking stage.
    std::fflush(stdout);
    if (!FSpeech.SpeakAll(FRun.Tools, &FError))
        return Done(false);

    // Comes after the last step that only prepares: a bad source or a text that cannot be spoken
    // leaves the earlier output in place. From here on a failure leaves the output without a
    // study.json.
    CleanOutput();
    for (const TBookSource& Book : FBooks)
    {
        // The cover key is empty for a book without a cover. Package and cover are named by the
        // same functions that give their output paths.
        FBookRows.append(QJsonObject{{QStringLiteral("id"), Book.Id},
                                     {QStringLiteral("title"), Book.Title},
                                     {QStringLiteral("description"), Book.Description},
                                     {QStringLiteral("courseType"), Book.CourseType},
                                     {QStringLiteral("kind"), Book.Kind},
                                     {QStringLiteral("courseCode"), Book.CourseCode},
                                     {QStringLiteral("packageKey"), Book.PackageKey()},
                                     {QStringLiteral("packagePic"), Book.CoverKey()},
                                     {QStringLiteral("version"), Book.Version},
                                     {QStringLiteral("versionNo"), Book.VersionNo},
                                     {QStringLiteral("orderId"), Book.OrderId}});
        if (!(Book.IsWordBook() ? WriteWordPackage(Book) : WriteTextPackage(Book)))
            return Done(false);
    }
    // The files come first because WriteSeed takes the changed goods and materials rows; when they
    // fail, no seed is written.
    if (!WriteSchoolFiles() || !WriteSeed())
        return Done(false);
    std::printf("vocendo-content: study content built in %.1f s: %lld books, %d files, %.1f MB, %lld spoken texts\n",
                Clock.elapsed() / 1000.0, static_cast<long long>(FBooks.size()), FFiles, FBytes / 1048576.0,
                static_cast<long long>(FSpeech.Count()));
    return Done(true);
}
}

bool BuildStudyContent(const TContentRun& Run, QString* Error)
{
    // A fresh object for each call, so no ids or texts of an earlier run remain.
    TStudyBuild Build(Run);
    return Build.Build(Error);
}
