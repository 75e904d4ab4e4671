#pragma once
// The records the teacher pages share, and their tolerant decoders: a missing key gives
// the default, a number sent as text is still read, ids are 64-bit.

#include "ReviewCore.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

// One class (type 1) or study group (type 2) of the teacher.
struct TClassInfo
{
    qint64 AreaID = 0;
    qint64 ClassID = 0;
    qint64 SchoolID = 0;
    QString ClassName;
    // Line breaks as they travel: the four characters \r\n.
    QString ClassDescript;
    int ClassLevel = 0; // the next three are sent back unchanged when the class is saved
    int ClassOrder = 0;
    int ClassType = 1;
    int SchoolYear = 0;
};

// One student of a class or group.
struct TStudentInfo
{
    QString Account; // the account name shown in lists
    QString Code;    // the school's student code
    QString TrueName;
    qint64 ID = 0;
    bool Assistant = false; // a class representative
};

// One calendar day: the key of the homework and exam timelines.
struct TMyDate
{
    quint16 year = 0;
    quint16 month = 0;
    quint16 day = 0;
    bool operator==(const TMyDate& Other) const
    {
        return year == Other.year && month == Other.month && day == Other.day;
    }
    bool operator!=(const TMyDate& Other) const { return !(*this == Other); }
    bool operator<(const TMyDate& Other) const
    {
        if (year != Other.year)
            return year < Other.year;
        if (month != Other.month)
            return month < Other.month;
        return day < Other.day;
    }
};
inline size_t qHash(const TMyDate& Date, size_t Seed = 0)
{
    return ::qHash((quint64(Date.year) << 32) | (quint64(Date.month) << 16) | Date.day, Seed);
}

// What the next upload and download addresses are for: TUploadType and TDownloadType
// (ReviewCore.h).
// The five groups of the menu, top to bottom.
enum TMenuButtonType { mbtComprehensiv, mbtStudy, mbtMaterial, mbtExam, mbtGroup };
// What the next assignment list is for.
enum THomeworkPanelType { hptHomework, hptCheckHomework, hptDelayHomework, hptDelayHomeworkDetail };

TClassInfo ReadClassInfo(const QJsonObject& Item);
// The classes of a class list reply's "items", in reply order.
QList<TClassInfo> ReadClassList(const QJsonObject& Reply);

TStudentInfo ReadStudentInfo(const QJsonObject& Item);
// The students of a member reply's "items", in reply order.
QList<TStudentInfo> ReadStudentList(const QJsonObject& Reply);
