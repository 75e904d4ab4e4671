#pragma once
// The ranking module's records and what reads them from the server's replies: a
// teacher's classes (2020), a class's members (2018) and the rows of the three rankings
// (1066), the texts the rows show, and the requests the module sends. Every decoder
// tolerates missing keys and defaults them. Headless; main thread only.

#include <QJsonObject>
#include <QList>
#include <QString>

// The ranking a request 1065 asks for; its "listType" is the value + 1.
enum TRankType : quint8 { rtStudy, rtVoice, rtGold, rtWatch, rtNewGold, rtNewStudy };
// The range of a ranking: this week or this month.
enum TRankRange : quint8 { rrWeek, rrMonth };

int ListTypeOf(TRankType Type);

// One class of a teacher (reply 2020).
struct TClassInfo
{
    qint64 AreaID = 0;
    qint64 ClassID = 0;
    qint64 SchoolID = 0;
    QString ClassName;
    QString ClassDescript;
    int ClassLevel = 0;
    int ClassOrder = 0;
    int ClassType = 0;
    int SchoolYear = 0;
};
QList<TClassInfo> ClassesOf(const QJsonObject& Reply);
// The classes the chooser offers: those of "classType" 1 (study groups are no classes).
QList<TClassInfo> ChooserClasses(const QList<TClassInfo>& Classes);

// One member of a class (reply 2018).
struct TStudentInfo
{
    QString Account;
    QString Avatar;
    QString AvatarFile; // program folder + "pics/photos/" + the avatar's file name
    QString ClassName;
    QString NickName;
    QString TrueName;
    qint64 ClassID = 0;
    int Gender = 0;
    int IsDelegate = 0;
    int Status = 0;
    qint64 StudentID = 0;
    qint64 TeacherID = 0;
};
QList<TStudentInfo> MembersOf(const QJsonObject& Reply);
// The true name of the first member whose id is Uid; Found false (and an empty name)
// when the list has none.
QString MemberName(const QList<TStudentInfo>& Members, qint64 Uid, bool* Found);

// One row of the good-voice ranking.
struct TVoiceRankRow
{
    qint64 Uid = 0;
    QString VoiceKey;
    QString VoiceFile; // program folder + "tmp/" + the key's file name; empty when refused
    QString Time;      // "yyyy/MM/dd hh:mm", or "created" as it came when it is no time
    QString Book;
    QString Lesson;    // unit, CR LF, three blanks, lesson
    QString Score;     // shortest decimal form
};
QList<TVoiceRankRow> VoiceRowsOf(const QJsonObject& Reply);
// "created" as a row shows it.
QString VoiceTimeText(const QString& Created);

// One row of the gold or study ranking.
struct TCountRankRow
{
    qint64 Uid = 0;
    QString Count;
};
QList<TCountRankRow> CountRowsOf(const QJsonObject& Reply);

namespace RankMessages {
// 2019: the teacher's classes and groups.
QString TeacherClasses(qint64 Uid);
// 2017 "list": the members of a class.
QString ClassMembers(qint64 Uid, qint64 ClassId);
// 1065: a ranking of a class; the good voices page by PageNum and PageSize, the others
// ask the first ten.
QString ClassRank(qint64 Uid, qint64 ClassId, TRankType Type, TRankRange Range, int PageNum = 1, int PageSize = 10);
// 13: the download address of a recording.
QString DownloadUrl(qint64 Uid, const QString& Key);
} // namespace RankMessages
