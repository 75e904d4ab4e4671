#pragma once
// The word tree of a word package and the unfinished words of word homework.
//
// A word package is a lesson package (7z, the package password) whose "data.json" holds,
// besides the book tree, the words of each unit: "Units" [{"lessonId", "orderId",
// "Count", "wordes": [{"wordsId", "lessonId", "content", "phonetic", "translate",
// "picture", "example1"}]}]. A word's media are entries named after the unit's "orderId"
// and the word's "lessonId"; entry names compare exactly, "\" between folders.
//
// Homework keeps, per assignment, the ids of its words not studied yet (reply 1146's
// "assignWordss"). The list of those entries may be absent (no homework reply yet);
// every operation treats that like an assignment id of 0: nothing is unfinished.
// Ids are 64-bit. No widgets; main thread.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The unfinished words of one word assignment.
class TNoFinishWordList
{
public:
    TNoFinishWordList() = default;

    qint64 Getassignmentid() const { return Fassignmentid; }
    void Setassignmentid(qint64 Id) { Fassignmentid = Id; }
    const QList<qint64>& GetunFinishWords() const { return FunFinishWords; }
    void SetunFinishWords(const QList<qint64>& Words) { FunFinishWords = Words; }
    QList<qint64>& unFinishWords() { return FunFinishWords; }
    bool isContain(qint64 WordId) const { return FunFinishWords.contains(WordId); }

private:
    qint64 Fassignmentid = 0;
    QList<qint64> FunFinishWords; // the server's order
};

// One entry per word assignment of the last homework reply.
using TNoFinishWordLists = std::vector<TNoFinishWordList>;

// A new list with the unfinished words of assignment Id, merged from every entry of that
// assignment in list order; empty when Lists is absent, or Id is 0 or below.
TNoFinishWordList GetNoFinishWordList(const TNoFinishWordLists* Lists, qint64 AssignmentId);

// Marks the unfinished words of the assignment in Unit (a unit object of the word tree):
// every word of positions 0 to "Count" - 1 that exists gets "isUnFinished" (1 when Mark
// and the word is unfinished, else 0) and "UnFinishedOrderId" (the number of unfinished
// words up to and including it); the unit gets "UnFinishedCount". A word listed by two
// entries of the assignment, or twice, is one unfinished word. Returns the position of
// the first unfinished word, -1 when none (always with Mark false; without Unit or Lists,
// with an id of 0 or below, or for an assignment no entry names, nothing changes).
int SignUnFinishedWord(QJsonObject* Unit, const TNoFinishWordLists* Lists, qint64 AssignmentId, bool Mark);

// False when an entry of the assignment lists the word; true otherwise (also without
// Lists or with an id of 0 or below): a word counts as finished unless it is listed.
bool isWordFinish(const TNoFinishWordLists* Lists, qint64 WordId, qint64 AssignmentId);

// Removes one occurrence of the word from the first entry of the assignment that lists
// it; nothing without Lists or with an id of 0 or below.
void DeleteFinishWord(TNoFinishWordLists* Lists, qint64 WordId, qint64 AssignmentId);

// The unit object of the package's word tree whose "lessonId" equals LessonId; an empty
// object (logged as "error:reachToWordUnit") when the package, its "data.json" or "Units"
// cannot be read, and an empty object when no unit matches.
QJsonObject reachToWordUnit(const QString& PackageFile, qint64 LessonId);
// The same on a word tree already read.
QJsonObject FindWordUnit(const QJsonObject& Tree, qint64 LessonId);
// The word at Index of the unit's "wordes"; an empty object when Index is outside it
// (and a log line "error:reachToWord" when the unit has no "wordes").
QJsonObject reachToWord(const QJsonObject& Unit, int Index);

// Entry names of a word's media: "<orderId>\<lessonId>\<picture>", the word's audio
// "<orderId>\<lessonId>\<trimmed content>.mp3" and its example's audio
// "<orderId>\<lessonId>\<cleaned example1>.mp3" (cleaning: "?" becomes "-", double quotes
// go, "." and ":" become "_", blanks at both ends go).
QString WordPictureEntry(const QJsonObject& Unit, const QJsonObject& Word);
QString WordAudioEntry(const QJsonObject& Unit, const QJsonObject& Word);
QString WordExampleEntry(const QJsonObject& Unit, const QJsonObject& Word);
// The cleaning of an example sentence for its entry name.
QString CleanWordExample(const QString& Example);
// The unit's entry prefix "<orderId>\".
QString WordUnitFolder(const QJsonObject& Unit);

// The phonetic as shown: "[ " + the phonetic without "/" + " ]".
QString WordPhoneticText(const QString& Phonetic);
// The translation as given to a text control that treats "&" as a mnemonic: "&" doubled.
QString WordTranslateText(const QString& Translate);

// Request 2127 (the word progress of a word book): {"apiCode", "uid", "userId", "bookId"}.
QString QueryWordFinishRequest(qint64 Uid, qint64 BookId);
