#pragma once
// The class assistant's records, their decoders (a missing key reads as its default),
// the requests it sends, and the texts of a result row. No widgets.

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// One class or study group the user represents.
struct TMyDeputyInfo
{
    QString ClassName; // "label"
    qint64 ClassID = 0; // "value"
};

// One book, unit or lesson of the chooser.
struct TBookInfo
{
    QString Name; // "label"
    qint64 ID = 0; // "value"
};

// One assignment of reply 2040.
struct THomeworkInfo
{
    qint32 AssignmentID = 0;
    QString Content;
    QString CreateTime;
    QString Description;
    QString EndTime;
    int Status = 0;
    QString StartTime;
    qint64 TeacherID = 0;
};

// One class member of reply 2018.
struct TStudentInfo
{
    QString Account; // "recognizeCode"
    QString Avatar;
    QString AvatarFile; // the avatar's file under pics/photos/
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

// One student's result of reply 1064.
struct THomeworkResultInfo
{
    qint64 UserID = 0;
    QString UserName;    // the member's true name
    QString UserAccount; // the member's account
    double AvgScore = 0;
    double MaxScore = 0;
    int HowMuch = 0;
    int TotalLessons = 0; // the reply's own "totalLessons", the same on every row
    int Total = 0;
    QString LastTime;
    QString FinishWords;
};

QList<TMyDeputyInfo> DeputiesOf(const QJsonObject& Reply);
QList<TBookInfo> BookInfosOf(const QJsonObject& Reply);
QList<THomeworkInfo> HomeworksOf(const QJsonObject& Reply);
QList<TStudentInfo> StudentsOf(const QJsonObject& Reply);
// The results, named from Members (a student without a member record keeps empty names).
QList<THomeworkResultInfo> ResultsOf(const QJsonObject& Reply, const QList<TStudentInfo>& Members);

// An assignment's requirement as shown: the two-character escapes "\r\n" the teacher's
// page writes for a line break become one.
QString HomeworkContentText(const QString& Content);

// What one result row shows; Index is the record's place in the whole list.
struct TResultTexts
{
    QString No, Account, TrueName, AvgScore, MaxScore, FinishRatio, LearnCount, FinishTime;
};
TResultTexts ResultTexts(const THomeworkResultInfo& Result, int Index);

// The score-mode query kinds, as the radio buttons choose them.
enum class TQueryBy
{
    Book,
    Unit,
    Lesson
};

namespace AssistMessages {
QString QueryComboItems(qint64 Uid, const QString& ComboName, qint64 Parameter);
QString QueryClassMembers(qint64 Uid, qint64 ClassId);
QString QueryHomework(qint64 Uid, qint64 ClassId, int PageNum, int PageSize);
// The results of one assignment in its own window.
QString QueryHomeworkResult(qint64 Uid, qint64 ClassId, const QString& StartTime, const QString& EndTime,
                            qint64 AssignmentId);
// The results on books, units or lessons between two days (both whole).
QString QueryScore(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End, TQueryBy By,
                   const QList<qint64>& Ids);
} // namespace AssistMessages
