/*
 * Works on the JSON tree of a word book: finds units and words in it, marks the words a homework
 * assignment still lists as unfinished, and builds the names of the media entries in the book's
 * package. A unit comes from reachToWordUnit, which opens the package and searches data.json;
 * SignUnFinishedWord may then mark it, and reachToWord picks single words. Units and words are
 * returned as copies, so a change to one doesn't reach the tree. The functions keep no state
 * between calls; the unfinished lists belong to the caller.
 */
#include "StudyWordTree.h"

#include "JclArchive.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "ProgramSettings.h"
#include "StudyProtocol.h"
#include "tools.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString KeyUnits = QStringLiteral("Units");
const QString KeyLessonId = QStringLiteral("lessonId");
const QString KeyOrderId = QStringLiteral("orderId");
const QString KeyCount = QStringLiteral("Count");
const QString KeyWordes = QStringLiteral("wordes");
const QString KeyWordsId = QStringLiteral("wordsId");
const QString KeyContent = QStringLiteral("content");
const QString KeyPicture = QStringLiteral("picture");
const QString KeyExample = QStringLiteral("example1");
// This key and the next two are written into the unit by SignUnFinishedWord.
const QString KeyIsUnFinished = QStringLiteral("isUnFinished");
const QString KeyUnFinishedOrderId = QStringLiteral("UnFinishedOrderId");
const QString KeyUnFinishedCount = QStringLiteral("UnFinishedCount");

// The unit's folder comes from its orderId, the word's from its own lessonId: orderId 3 and
// lessonId 120 give "3\120\".
QString WordFolder(const QJsonObject& Unit, const QJsonObject& Word)
{
    return WordUnitFolder(Unit) + QString::number(JsonInt64(Word, KeyLessonId)) + QLatin1Char('\\');
}

} // namespace

// Merges the words of all entries of the assignment, duplicates included. The result gets the
// assignment's id only once a word is found, so an assignment without words gives the same default
// list as an unknown one.
TNoFinishWordList GetNoFinishWordList(const TNoFinishWordLists* Lists, qint64 AssignmentId)
{
    TNoFinishWordList result;
    if (!Lists || AssignmentId <= 0)
        return result;
    for (const TNoFinishWordList& entry : *Lists) {
        if (entry.Getassignmentid() != AssignmentId)
            continue;
        for (qint64 word : entry.GetunFinishWords()) {
            result.Setassignmentid(AssignmentId);
            result.unFinishWords().append(word);
        }
    }
    return result;
}

// Marks the unit's unfinished words and returns the index of the first, or -1 when there is none.
// With Mark false the marks are reset to 0 and -1 is returned. Without a unit, lists, a positive
// id or an entry for the assignment, the unit stays untouched.
int SignUnFinishedWord(QJsonObject* Unit, const TNoFinishWordLists* Lists, qint64 AssignmentId, bool Mark)
{
    int first = -1;
    if (!Unit || !Lists || AssignmentId <= 0)
        return first;
    // Asked separately because the merged list can't tell an absent assignment from one with no
    // words left: the first leaves the unit as it is, the second must clear its old marks.
    const bool listed = std::any_of(Lists->begin(), Lists->end(), [AssignmentId](const TNoFinishWordList& Entry) {
        return Entry.Getassignmentid() == AssignmentId;
    });
    if (!listed)
        return first;
    // The words of every entry of the assignment together, each word marked once: a word
    // listed twice, or in two entries, is one unfinished word.
    const TNoFinishWordList unfinished = GetNoFinishWordList(Lists, AssignmentId);
    QJsonArray words = Unit->value(KeyWordes).toArray();
    const int count = JsonInt(*Unit, KeyCount);
    int n = 0; // unfinished words met so far
    for (int j = 0; j < count; ++j) {
        if (j >= words.size())
            continue; // "Count" larger than the list: no word there
        QJsonObject word = words.at(j).toObject();
        const bool mark = Mark && unfinished.isContain(JsonInt64(word, KeyWordsId));
        if (mark) {
            ++n;
            if (first == -1)
                first = j;
        }
        word.insert(KeyIsUnFinished, mark ? 1 : 0);
        // Finished words get the running number too. For words 11, 12, 13 with 12 and 13
        // unfinished the numbers are 0, 1, 2, the return value is 1 and the unit's count is 2.
        word.insert(KeyUnFinishedOrderId, n);
        // The word is a copy, so it has to go back into the array, and the array into the unit
        // after the loop.
        words[j] = word;
    }
    Unit->insert(KeyWordes, words);
    Unit->insert(KeyUnFinishedCount, n);
    return first;
}

// Without lists or a positive assignment id there is no homework to hold a word open, so it counts
// as finished.
bool isWordFinish(const TNoFinishWordLists* Lists, qint64 WordId, qint64 AssignmentId)
{
    if (!Lists || AssignmentId <= 0)
        return true;
    for (const TNoFinishWordList& entry : *Lists)
        if (entry.Getassignmentid() == AssignmentId && entry.isContain(WordId))
            return false;
    return true;
}

// Changes the caller's lists in place. An entry stays even when its last word is gone, so
// SignUnFinishedWord still finds the assignment and clears the marks.
void DeleteFinishWord(TNoFinishWordLists* Lists, qint64 WordId, qint64 AssignmentId)
{
    if (!Lists || AssignmentId <= 0)
        return;
    for (TNoFinishWordList& entry : *Lists) {
        if (entry.Getassignmentid() == AssignmentId && entry.isContain(WordId)) {
            entry.unFinishWords().removeOne(WordId);
            return;
        }
    }
}

// Gives a copy of the first unit with this lessonId, or an empty object when none matches.
QJsonObject FindWordUnit(const QJsonObject& Tree, qint64 LessonId)
{
    const QJsonArray units = Tree.value(KeyUnits).toArray();
    for (const QJsonValue& unit : units)
        if (JsonInt64(unit.toObject(), KeyLessonId) == LessonId)
            return unit.toObject();
    return {};
}

QJsonObject reachToWordUnit(const QString& PackageFile, qint64 LessonId)
{
    const IArchivePtr package = OpenArchive(PackageFile, TProgramSettings::Load().PackagePassword());
    const std::unique_ptr<QBuffer> data = package ? package->ExtractFileToStream(QStringLiteral("data.json")) : nullptr;
    QJsonParseError error{};
    const QJsonDocument tree = data ? QJsonDocument::fromJson(data->data(), &error) : QJsonDocument();
    // The data test is needed beside the error test: with no package or entry nothing is parsed,
    // and error keeps its initial NoError.
    if (!data || error.error != QJsonParseError::NoError || !tree.isObject() ||
        !tree.object().value(KeyUnits).isArray()) {
        procSaveLog(QStringLiteral("error:reachToWordUnit ") + PackageFile);
        return {};
    }
    return FindWordUnit(tree.object(), LessonId);
}

QJsonObject reachToWord(const QJsonObject& Unit, int Index)
{
    const QJsonValue words = Unit.value(KeyWordes);
    if (!words.isArray()) {
        procSaveLog(QStringLiteral("error:reachToWord"));
        return {};
    }
    const QJsonArray list = words.toArray();
    // An index outside the list gives an empty object without a log entry, unlike a unit that has
    // no word array; callers have to check for an empty word.
    if (Index < 0 || Index >= list.size())
        return {};
    return list.at(Index).toObject();
}

QString WordUnitFolder(const QJsonObject& Unit)
{
    return QString::number(JsonInt64(Unit, KeyOrderId)) + QLatin1Char('\\');
}

QString WordPictureEntry(const QJsonObject& Unit, const QJsonObject& Word)
{
    return WordFolder(Unit, Word) + JsonString(Word, KeyPicture);
}

// The entry is named after the word's text, trimmed so that stray blanks in the data don't end up
// in the name.
QString WordAudioEntry(const QJsonObject& Unit, const QJsonObject& Word)
{
    return WordFolder(Unit, Word) + JsonString(Word, KeyContent).trimmed() + QStringLiteral(".mp3");
}

// Turns an example sentence into the file name its audio has in the package. Quotes are dropped
// before the final trim, so blanks just inside them go as well: "Who is it?" he asked. becomes Who
// is it- he asked_
QString CleanWordExample(const QString& Example)
{
    QString text = Example;
    text.replace(QLatin1Char('?'), QLatin1Char('-'));
    text.remove(QLatin1Char('"'));
    text.replace(QLatin1Char('.'), QLatin1Char('_'));
    text.replace(QLatin1Char(':'), QLatin1Char('_'));
    return text.trimmed();
}

QString WordExampleEntry(const QJsonObject& Unit, const QJsonObject& Word)
{
    return WordFolder(Unit, Word) + CleanWordExample(JsonString(Word, KeyExample)) + QStringLiteral(".mp3");
}

// Slashes around the phonetic text are replaced by brackets; an empty text still gives a pair of
// brackets.
QString WordPhoneticText(const QString& Phonetic)
{
    QString text = Phonetic;
    text.remove(QLatin1Char('/'));
    return QStringLiteral("[ ") + text + QStringLiteral(" ]");
}

// Doubles each ampersand for controls that take a single one as a shortcut prefix, as Qt buttons
// do. Apply it once, as a second pass would double them again.
QString WordTranslateText(const QString& Translate)
{
    QString text = Translate;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QString QueryWordFinishRequest(qint64 Uid, qint64 BookId)
{
    return ServerRequest(StudyCode::QueryWordProgress, Uid)
        .AddInt(StudyKey::UserId, Uid)
        .AddInt(StudyKey::BookId, BookId)
        .Text();
}
