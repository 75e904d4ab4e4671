/*
 * Turns the homework reply into the frame's lists and answers lookups on them by linear scans. A
 * detail counts as unfinished when its finish count is 0, and the unit, lesson and count lookups
 * share that test. Several details may carry the same unit or lesson, so the direction of a scan
 * decides which one answers, and the unfinished counts go through a set of ids. Absent details are
 * kept apart from an empty list, and both lead to a "nothing found" result.
 */
#include "StudyAssignments.h"

#include "JsonValues.h"
#include "StudyProtocol.h"

#include <QSet>

#include <algorithm>

namespace {

// Counts distinct ids, keeping the smallest.
class TIdCount
{
public:
    // Repeated ids change nothing: 7, 3, 7 gives a Count of 2 and an Id of 3.
    void Add(qint64 Id)
    {
        if (FSeen.contains(Id))
            return;
        FSeen.insert(Id);
        // The first id is taken as it is; comparing it with the field's starting value could let
        // that value win as the smallest.
        FInfo.Id = FInfo.Count == 0 ? Id : std::min(FInfo.Id, Id);
        ++FInfo.Count;
    }
    TUnFinished Info() const { return FInfo; }

private:
    QSet<qint64> FSeen;
    TUnFinished FInfo;
};

bool OpenedNamesUnit(const TeduLastAssignMent* Opened, qint64 UnitId)
{
    // Without an opened assignment no unit is named, so the _Single count comes out as zero rather
    // than falling back to the full count.
    if (!Opened)
        return false;
    for (const TeduLastAssignMent_Detail& detail : Opened->GetDetails())
        if (detail.GetunitId() == UnitId)
            return true;
    return false;
}

bool OpenedNamesLesson(const TeduLastAssignMent* Opened, qint64 LessonId)
{
    if (!Opened)
        return false;
    for (const TeduLastAssignMent_Detail& detail : Opened->GetDetails())
        if (detail.GetlessonId() == LessonId)
            return true;
    return false;
}

} // namespace

void DecodeAssignDetails(const QJsonObject& Reply, TAssignDetails& Details, std::optional<TNoFinishWordLists>& Words)
{
    // Filled locally and then assigned whole, so details of an earlier reply do not survive. The
    // assignment also makes the optional present when the list is empty, which is how later
    // lookups tell "no homework" from "no reply yet".
    QList<TeduAssignDetail> details;
    for (const QJsonValue& value : StudyList(Reply, StudyKey::AssignDetails)) {
        const QJsonObject item = value.toObject();
        TeduAssignDetail detail;
        detail.Setareaid(JsonInt64(item, StudyKey::AreaIdLower));
        detail.Setassigndetailid(JsonInt64(item, StudyKey::AssignDetailIdLower));
        detail.Setassignmentid(JsonInt64(item, StudyKey::AssignmentIdLower));
        detail.Setassigntype(JsonString(item, StudyKey::AssignTypeLower));
        detail.Setlessonid(JsonInt64(item, StudyKey::LessonIdLower));
        detail.Settitle(JsonString(item, StudyKey::Title));
        detail.Setunitid(JsonInt64(item, StudyKey::UnitIdLower));
        detail.Setfinishcount(JsonInt(item, StudyKey::FinishCount));
        detail.Setfinishwords(JsonString(item, StudyKey::FinishWords));
        details.append(detail);
    }
    Details = details;

    TNoFinishWordLists words;
    for (const QJsonValue& value : StudyList(Reply, StudyKey::AssignWordss)) {
        const QJsonObject item = value.toObject();
        TNoFinishWordList entry;
        entry.Setassignmentid(JsonInt64(item, StudyKey::AssignmentIdLower));
        for (const QJsonValue& word : StudyList(item, StudyKey::UnFinishWords))
            entry.unFinishWords().append(JsonInt64(word.toObject(), StudyKey::WordsIdLower));
        // Appended even when the inner loop added no word, so the entry's presence does not depend
        // on its having unfinished words.
        words.push_back(entry);
    }
    Words = std::move(words);
}

int FindBook(const QList<TStudyTileInfo>& Tiles, const QString& Name, qint64 LessonId)
{
    // Both id and name must match; a tile with the right id and another name is passed over.
    for (int i = 0; i < Tiles.size(); ++i)
        if (Tiles[i].LessonID == LessonId && Tiles[i].lessonName.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool FindMyCourse(const QList<TStudyTileInfo>& UserBooks, const QList<TStudyTileInfo>& Outside,
                  const QString& AssignType, qint64 LessonId)
{
    // The course type narrows the search among the user's books only. A word homework whose id
    // matches a user tile of another type can still be found in the outside list, where the id
    // alone decides.
    const bool word = AssignType == QLatin1String("W");
    for (const TStudyTileInfo& tile : UserBooks)
        if (tile.LessonID == LessonId && (!word || tile.courseType == QLatin1String("W")))
            return true;
    for (const TStudyTileInfo& tile : Outside)
        if (tile.LessonID == LessonId)
            return true;
    return false;
}

qint64 GetAssignmentId(const TAssignDetails& Details, qint64 UnitId, qint64 LessonId)
{
    if (!Details)
        return 0;
    for (const TeduAssignDetail& detail : *Details)
        if (detail.Getunitid() == UnitId && detail.Getlessonid() == LessonId)
            return detail.Getassignmentid();
    return 0;
}

qint64 GetAssignmentIdBy(const TAssignDetails& Details, qint64 UnitId)
{
    if (!Details)
        return 0;
    // Walks backwards, so with assignments 10 and 12 on the same unit this returns 12, while a
    // forward search would return 10.
    for (auto it = Details->crbegin(); it != Details->crend(); ++it)
        if (it->Getunitid() == UnitId)
            return it->Getassignmentid();
    return 0;
}

TUnFinished GetUnFinishedInfo(const TAssignDetails& Details)
{
    TIdCount units;
    // Two unfinished details of one unit, say for two of its lessons, count as one unit.
    if (Details)
        for (const TeduAssignDetail& detail : *Details)
            if (detail.Getfinishcount() == 0)
                units.Add(detail.Getunitid());
    return units.Info();
}

TUnFinished GetUnFinishedInfo_Single(const TAssignDetails& Details, const TeduLastAssignMent* Opened)
{
    TIdCount units;
    if (Details)
        for (const TeduAssignDetail& detail : *Details)
            if (detail.Getfinishcount() == 0 && OpenedNamesUnit(Opened, detail.Getunitid()))
                units.Add(detail.Getunitid());
    return units.Info();
}

TUnFinished GetLessonUnFinishedInfo_Single(const TAssignDetails& Details, const TeduLastAssignMent* Opened,
                                           qint64 UnitId)
{
    TIdCount lessons;
    if (Details)
        for (const TeduAssignDetail& detail : *Details)
            if (detail.Getunitid() == UnitId && detail.Getfinishcount() == 0 &&
                OpenedNamesLesson(Opened, detail.Getlessonid()))
                lessons.Add(detail.Getlessonid());
    return lessons.Info();
}

bool IsAssignmentUnit(const TAssignDetails& Details, qint64 UnitId, bool* Finished, QString* FinishWords)
{
    if (!Details)
        return false;
    bool finished = true;
    QString words;
    // For a unit whose details in list order are done, unfinished, done, the walk passes the
    // third, stops at the second and returns its words with Finished false. If no detail belongs
    // to the unit, the result is false while Finished is set to true and FinishWords to an empty
    // string, so the return value has to be read first.
    bool result = false;
    // From the last detail back: the walk stops at the last unfinished one.
    for (auto it = Details->crbegin(); it != Details->crend(); ++it) {
        if (it->Getunitid() != UnitId)
            continue;
        result = true;
        words = it->Getfinishwords();
        if (it->Getfinishcount() == 0) {
            finished = false;
            break;
        }
    }
    if (Finished)
        *Finished = finished;
    if (FinishWords)
        *FinishWords = words;
    return result;
}

QString UnitHomeworkCount(const TAssignDetails& Details, qint64 UnitId)
{
    // Counts details, not distinct lessons: a unit with three details, two of them with a nonzero
    // finish count, gives "2/3".
    int done = 0, total = 0;
    if (Details)
        for (const TeduAssignDetail& detail : *Details)
            if (detail.Getunitid() == UnitId) {
                ++total;
                done += detail.Getfinishcount() == 0 ? 0 : 1;
            }
    return QString::number(done) + QLatin1Char('/') + QString::number(total);
}

bool IsAssignmentLesson(const TAssignDetails& Details, qint64 LessonId, bool* Finished)
{
    // Absent details still write true to Finished here, whereas IsAssignmentUnit leaves its
    // outputs alone; true therefore means "done" only together with a true result.
    bool finished = true;
    bool result = false;
    if (Details)
        for (const TeduAssignDetail& detail : *Details) {
            if (detail.Getlessonid() != LessonId)
                continue;
            result = true;
            if (detail.Getfinishcount() == 0) {
                finished = false;
                break;
            }
        }
    if (Finished)
        *Finished = finished;
    return result;
}

int GetUnFinishWordCount(const std::optional<TNoFinishWordLists>& Words, qint64 AssignmentId)
{
    if (!Words || AssignmentId < 1)
        return 0;
    // The first entry with the id answers, so a second entry for the same assignment would not be
    // added to the number.
    for (const TNoFinishWordList& entry : *Words)
        if (entry.Getassignmentid() == AssignmentId)
            return entry.GetunFinishWords().size();
    return 0;
}

int GetUnitLabelIndex(const TeduPack_Book* Book, qint64 UnitId)
{
    if (!Book)
        return 0;
    const auto& units = Book->Pack_Units();
    // The unit's own id is what its lessonId() returns. Position 0 is both the first unit and the
    // answer for an unknown id, so callers cannot tell the two apart from the result.
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i]->lessonId() == UnitId)
            return static_cast<int>(i);
    return 0;
}

int GetLessonLabelIndex(const TeduPack_Book* Book, int UnitIndex, qint64 LessonId)
{
    // The range test has to precede the indexing below, which does no checking of its own; the
    // null test has to precede both.
    if (!Book || UnitIndex < 0 || UnitIndex >= static_cast<int>(Book->Pack_Units().size()))
        return 0;
    const auto& lessons = Book->Pack_Units()[UnitIndex]->Pack_Lessons();
    for (size_t i = 0; i < lessons.size(); ++i)
        if (lessons[i]->lessonId() == LessonId)
            return static_cast<int>(i);
    return 0;
}
