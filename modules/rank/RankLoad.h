#pragma once
// How the ranking screen loads, without widgets: the class (a student's own, a teacher's
// choice), its member list first, then the three rankings one after the other (good
// voices, gold, study) on the first load of a class, the good voices paged 40 at a time
// as the list is scrolled down, the week/month toggles, and the busy overlay. The rows
// are named from the member list of the class shown. The frame gives the ports and
// builds the rows; tests give fakes. Main thread only.

#include "RankRecords.h"

#include <QHash>
#include <QJsonObject>

#include <functional>

struct TRankLoadPorts
{
    std::function<void(const QString&)> Send;
    std::function<void(bool)> Busy;                         // the busy overlay
    std::function<void(const QString&)> ShowError;          // "1066 Error;..." and the like
    std::function<void(const QString&)> ShowNote;           // "暂无班级", or empty to hide it
    std::function<void(TRankType)> ClearRows;               // frees the rows of a list
    // Appends rows; First is the index of the first one in the whole list (numbering,
    // medals), Names the member names (empty where the list has none).
    std::function<void(const QList<TVoiceRankRow>&, int First, const QStringList& Names)> ShowVoice;
    std::function<void(TRankType, const QList<TCountRankRow>&, int First, const QStringList& Names)> ShowCount;
    std::function<void()> FreezeVoiceList;                  // a still picture while a page loads
    std::function<void()> RestoreVoiceList;
};

class TRankLoad
{
public:
    static constexpr int VoicePageSize = 40;

    explicit TRankLoad(TRankLoadPorts Ports);

    // The user record: a teacher asks its classes; anyone else loads its own class.
    void Start(qint64 Uid, bool Teacher, qint64 OwnClassId);
    // Reply 2020: the classes for the chooser (classType 1); the frame fills it and
    // chooses the first, or, when there is none, the screen stays empty.
    QList<TClassInfo> Classes(const QJsonObject& Reply);
    // A class chosen: all three lists reload, the member list first.
    void ClassChosen(qint64 ClassId);
    // Replies 2018 and 1066.
    void Members(const QJsonObject& Reply);
    void Rank(const QJsonObject& Reply);
    // The good-voice list's viewport moved (its scroll value Old -> New); Visible is
    // false while a page loads.
    void VoiceScrolled(int Old, int New, bool Visible);
    // A toggle switched its list to Range.
    void Toggle(TRankType List, TRankRange Range);

    qint64 SelectedClassID() const { return FSelectedClassID; }
    int PageCount() const { return FPageCount; }
    int PerPageNumbers() const { return FPerPageNumbers; }
    bool FirstLoad() const { return bFirstLoad; }
    TRankRange Range(TRankType List) const { return FRanges.value(List, rrWeek); }
    const QList<TStudentInfo>& MembersOf(qint64 ClassId) const;
    int RowCount(TRankType List) const { return FRows.value(List, 0); }

private:
    void SendRank(TRankType Type);
    void Clear(TRankType Type);
    void NoClass();
    QStringList Names(const QList<qint64>& Uids) const;
    static QString Refusal(int Code, const QJsonObject& Reply, bool* Refused);

    TRankLoadPorts FPorts;
    qint64 FUid = 0;
    qint64 FSelectedClassID = -1;
    int FPageCount = 0;
    int FPerPageNumbers = 0;
    bool bFirstLoad = true;
    QHash<int, TRankRange> FRanges;
    QHash<int, int> FRows;
    QHash<qint64, QList<TStudentInfo>> ClassMembers;
};
