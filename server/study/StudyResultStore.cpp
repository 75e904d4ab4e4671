/*
 * Stores study results and word scores, and works out beforehand what a result earns, where its
 * object sits in the catalogue and which digest marks it. Insert and InsertWord do none of that
 * themselves: the caller brings the content to its stored text with ContentText, fills the result
 * with Place and Reward, and takes Digest last, since it hashes that text. Looking the digest up
 * before inserting keeps a repeated submission from becoming a second row. Rows are read back by
 * position, so column lists and reader functions must agree. The store itself holds nothing but a
 * reference to the database.
 */
#include "StudyResultStore.h"

#include "ServerDatabase.h"
#include "StudyCatalogue.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace
{
// ReadResult takes these columns by position, so a change of order here must be made there too.
// digest and shared_at are not in the list, so a result read back does not carry them.
const char ResultColumns[] =
    "id, uid, achive_type, point_case_type, object_id, book_id, unit_id, lesson_id, score, accuracy, fluent,"
    " integrity, content, uuid, medal, point, e_moneys, created, voice_key";

TStudyResult ReadResult(const QSqlQuery& Q)
{
    TStudyResult R;
    R.Id = Q.value(0).toLongLong();
    R.Uid = Q.value(1).toLongLong();
    R.AchiveType = Q.value(2).toString();
    R.PointCaseType = Q.value(3).toInt();
    R.ObjectId = Q.value(4).toLongLong();
    R.BookId = Q.value(5).toLongLong();
    R.UnitId = Q.value(6).toLongLong();
    R.LessonId = Q.value(7).toLongLong();
    R.Score = Q.value(8).toDouble();
    R.Accuracy = Q.value(9).toInt();
    R.Fluent = Q.value(10).toInt();
    R.Integrity = Q.value(11).toInt();
    R.Content = Q.value(12).toString();
    R.Uuid = Q.value(13).toString();
    R.Reward.MedalName = Q.value(14).toString();
    R.Reward.Point = Q.value(15).toInt();
    R.Reward.EMoneys = Q.value(16).toInt();
    R.Created = Q.value(17).toString();
    R.VoiceKey = Q.value(18).toString();
    return R;
}

TWordScore ReadWordScore(const QSqlQuery& Q)
{
    // The positions follow the column lists written out in FindWordByDigest and Words, which must
    // stay alike. The unit comes before the book here, the reverse of ReadResult.
    TWordScore W;
    W.Id = Q.value(0).toLongLong();
    W.Uid = Q.value(1).toLongLong();
    W.WordsId = Q.value(2).toLongLong();
    W.UnitId = Q.value(3).toLongLong();
    W.BookId = Q.value(4).toLongLong();
    W.PointCaseType = Q.value(5).toInt();
    W.Score = Q.value(6).toDouble();
    W.Accuracy = Q.value(7).toInt();
    W.Fluent = Q.value(8).toInt();
    W.Integrity = Q.value(9).toInt();
    W.Content = Q.value(10).toString();
    W.Created = Q.value(11).toString();
    return W;
}

// Objects' keys sorted, nothing else changed: the same value gives the same text.
QString Canonical(const QJsonValue& Value)
{
    if (Value.isObject())
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    if (Value.isArray())
        return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
    if (Value.isString())
        return QString::fromUtf8(QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact));
    // Fifteen significant digits hide the last-bit noise of a double: 0.1 + 0.2 comes out as 0.3,
    // the same text as 0.3 itself.
    if (Value.isDouble())
        return QString::number(Value.toDouble(), 'g', 15);
    if (Value.isBool())
        return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null and a missing (undefined) value both end here.
    return QStringLiteral("null");
}

QString Hash(const QStringList& Parts)
{
    // The separator keeps neighbouring parts apart: without it "1", "23" and "12", "3" would join
    // to the same text and share a hash.
    return QString::fromLatin1(
        QCryptographicHash::hash(Parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha256).toHex());
}
}

TStudyReward TStudyResultStore::Reward(double Score, int PointCaseType)
{
    TStudyReward R;
    // The score plays no part for a sentence: even 0 earns the point, and 100 still leaves EMoneys
    // at 0 and the medal empty.
    if (PointCaseType == 2)
    {
        R.Point = 1;
        return R;
    }
    R.Point = static_cast<int>(std::lround(Score / 10.0));
    R.EMoneys = Score >= 85 ? 2 : Score >= 60 ? 1 : 0;
    R.MedalName = Score >= 85   ? QStringLiteral("金奖章")
                  : Score >= 75 ? QStringLiteral("银奖章")
                  : Score >= 65 ? QStringLiteral("铜奖章")
                                : QString();
    return R;
}

// The text is both what the row stores and what Digest hashes, so equal values must give equal
// text: {"b":1,"a":2} becomes {"a":2,"b":1}.
QString TStudyResultStore::ContentText(const QJsonValue& Content)
{
    if (Content.isObject() || Content.isArray())
        return Canonical(Content);
    if (Content.isString())
    {
        // A result sent as text (a result file read back) is the same result as the
        // object it holds.
        const QJsonDocument Doc = QJsonDocument::fromJson(Content.toString().toUtf8());
        if (Doc.isObject())
            return Canonical(Doc.object());
        if (Doc.isArray())
            return Canonical(Doc.array());
        // Text that holds no JSON object or array, such as a plain word, is kept as sent, without
        // added quotes.
        return Content.toString();
    }
    return Canonical(Content);
}

// The place, the reward, the uuid and the time are left out, so a retry with a new uuid or a later
// time still gives the same digest. The leading "41" keeps results apart from word scores, which
// start with "75". Stored digests depend on this order and number format: after a change to
// either, a repeated submission would no longer find its old row.
QString TStudyResultStore::Digest(const TStudyResult& R)
{
    return Hash({QStringLiteral("41"), QString::number(R.Uid), R.AchiveType, QString::number(R.PointCaseType),
                 QString::number(R.ObjectId), QString::number(R.Score, 'g', 15), QString::number(R.Accuracy),
                 QString::number(R.Fluent), QString::number(R.Integrity), R.Content});
}

// The unit, the book and the time are left out, so the same score sent again with other unit or
// book ids still counts as the same one.
QString TStudyResultStore::Digest(const TWordScore& W)
{
    return Hash({QStringLiteral("75"), QString::number(W.Uid), QString::number(W.WordsId),
                 QString::number(W.PointCaseType), QString::number(W.Score, 'g', 15), QString::number(W.Accuracy),
                 QString::number(W.Fluent), QString::number(W.Integrity), W.Content});
}

QString TStudyResultStore::Place(TStudyResult& R) const
{
    const TStudyCatalogue Catalogue(FDb);
    const bool Reading = R.PointCaseType == 5 || R.PointCaseType == 7;
    // Cleared before any check: a word unit keeps lesson 0, a material keeps all three at 0, and a
    // refused result does not keep ids the caller had put in.
    R.BookId = R.UnitId = R.LessonId = 0;
    if (R.AchiveType == QLatin1String("L") && (Reading || R.PointCaseType == 2))
    {
        // A sentence is placed through its lesson; for a reading the object is the lesson itself.
        const qint64 LessonId = R.PointCaseType == 2 ? Catalogue.LessonOfSentence(R.ObjectId) : R.ObjectId;
        TStudyLesson Lesson;
        TStudyBook Book;
        // The chain must hold up to the book: a lesson that exists but belongs to a word book is
        // refused like an unknown one.
        if (!Catalogue.Lesson(LessonId, Lesson) || !Catalogue.Book(Lesson.BookId, Book) || Book.IsWordBook())
            return R.PointCaseType == 2 ? QStringLiteral("句子不存在") : QStringLiteral("课程不存在");
        R.BookId = Lesson.BookId;
        R.UnitId = Lesson.UnitId;
        R.LessonId = Lesson.Id;
        return {};
    }
    if (R.AchiveType == QLatin1String("W") && R.PointCaseType == 3)
    {
        TStudyUnit Unit;
        TStudyBook Book;
        // The book test is the reverse of the one for lessons: a unit of a text book gets the same
        // answer as an unknown unit.
        if (!Catalogue.Unit(R.ObjectId, Unit) || !Catalogue.Book(Unit.BookId, Book) || !Book.IsWordBook())
            return QStringLiteral("单词单元不存在");
        R.BookId = Unit.BookId;
        R.UnitId = Unit.Id;
        return {};
    }
    if (R.AchiveType == QLatin1String("S") && Reading)
    {
        // A material whose status is not 1 is reported as not existing.
        if (!FDb.Exists(QStringLiteral("SELECT 1 FROM materials WHERE id = ? AND status = 1"), {R.ObjectId}))
            return QStringLiteral("资料不存在");
        return {};
    }
    // Reached by pairs that no branch above takes, such as "W" with point case 5 or "S" with 2.
    return QStringLiteral("成绩类型不正确");
}

TStudyResult TStudyResultStore::FindByDigest(qint64 Uid, const QString& Digest) const
{
    TStudyResult R;
    // The return value is not needed: with no matching row R keeps its default Id of 0.
    FDb.First<TStudyResult>(QStringLiteral("SELECT %1 FROM study_results WHERE uid = ? AND digest = ?")
                                .arg(QLatin1String(ResultColumns)),
                            {Uid, Digest}, ReadResult, R);
    return R;
}

QList<TStudyResult> TStudyResultStore::Results(qint64 Uid, int PointCaseType) const
{
    return FDb.All<TStudyResult>(
        QStringLiteral("SELECT %1 FROM study_results WHERE uid = ? AND point_case_type = ? ORDER BY id")
            .arg(QLatin1String(ResultColumns)),
        {Uid, PointCaseType}, ReadResult);
}

bool TStudyResultStore::Find(qint64 Id, TStudyResult& Out) const
{
    return FDb.First<TStudyResult>(
        QStringLiteral("SELECT %1 FROM study_results WHERE id = ?").arg(QLatin1String(ResultColumns)), {Id}, ReadResult,
        Out);
}

qint64 TStudyResultStore::NextId(const QString& Table) const
{
    // The table names are the code's own two.
    const QString Sql = Table == QLatin1String("word_scores") ? QStringLiteral("SELECT MAX(id) FROM word_scores")
                                                              : QStringLiteral("SELECT MAX(id) FROM study_results");
    // MAX over an empty table is NULL and reads as 0, so numbering starts at FirstId. Small ids do
    // not pull it down: a highest id of 500 gives 501, which loses to FirstId, while 4294967300
    // gives 4294967301.
    return std::max(FirstId, FDb.Value(Sql, {}).toLongLong() + 1);
}

bool TStudyResultStore::Insert(TStudyResult& R, const QString& Digest)
{
    // The id picked here is written into the caller's object, so the caller knows it afterwards. A
    // positive id is kept, which is how the seed sets its own.
    if (R.Id <= 0)
        R.Id = NextId(QStringLiteral("study_results"));
    return FDb.Exec(QStringLiteral("INSERT INTO study_results(id, uid, achive_type, point_case_type, object_id,"
                                   " book_id, unit_id, lesson_id, score, accuracy, fluent, integrity, content, uuid,"
                                   " medal, point, e_moneys, created, digest, voice_key)"
                                   " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {R.Id, R.Uid, R.AchiveType, R.PointCaseType, R.ObjectId, R.BookId, R.UnitId, R.LessonId, R.Score,
                     R.Accuracy, R.Fluent, R.Integrity, R.Content, R.Uuid, R.Reward.MedalName, R.Reward.Point,
                     R.Reward.EMoneys, R.Created, Digest, R.VoiceKey})
        != nullptr;
}

bool TStudyResultStore::SetShared(qint64 Id, const QString& VoiceKey, const QString& At)
{
    // An id that matches no row changes nothing and gives false.
    return FDb.Change(QStringLiteral("UPDATE study_results SET voice_key = ?, shared_at = ? WHERE id = ?"),
                      {VoiceKey, At, Id})
        == 1;
}

TWordScore TStudyResultStore::FindWordByDigest(qint64 Uid, const QString& Digest) const
{
    TWordScore W;
    FDb.First<TWordScore>(QStringLiteral("SELECT id, uid, words_id, unit_id, book_id, point_case_type, score, accuracy,"
                                         " fluent, integrity, content, created FROM word_scores"
                                         " WHERE uid = ? AND digest = ?"),
                          {Uid, Digest}, ReadWordScore, W);
    return W;
}

QList<TWordScore> TStudyResultStore::Words(qint64 Uid) const
{
    return FDb.All<TWordScore>(QStringLiteral("SELECT id, uid, words_id, unit_id, book_id, point_case_type, score, accuracy,"
                                              " fluent, integrity, content, created FROM word_scores"
                                              " WHERE uid = ? ORDER BY id"),
                               {Uid}, ReadWordScore);
}

bool TStudyResultStore::InsertWord(TWordScore& W, const QString& Digest)
{
    // Numbered from word_scores alone: the two tables count apart, so the same id may stand in
    // both.
    if (W.Id <= 0)
        W.Id = NextId(QStringLiteral("word_scores"));
    return FDb.Exec(QStringLiteral("INSERT INTO word_scores(id, uid, words_id, unit_id, book_id, point_case_type,"
                                   " score, accuracy, fluent, integrity, content, created, digest)"
                                   " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {W.Id, W.Uid, W.WordsId, W.UnitId, W.BookId, W.PointCaseType, W.Score, W.Accuracy, W.Fluent,
                     W.Integrity, W.Content, W.Created, Digest})
        != nullptr;
}
