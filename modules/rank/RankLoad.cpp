/*
 * Decides which ranking request follows which and passes the answers to the screen through the
 * ports. A chosen class is loaded as a chain: its members, then the voice, gold and study
 * rankings, each request sent by the handler of the reply before it. bFirstLoad marks that chain,
 * and Busy stays on until it ends. Afterwards Toggle reloads a single list and VoiceScrolled
 * fetches further voice pages. FRows counts the rows of each list, so that a new page continues
 * where the last one stopped.
 */
#include "RankLoad.h"

#include "JsonValues.h"
#include "RankProtocol.h"
#include "ServerRequest.h"

TRankLoad::TRankLoad(TRankLoadPorts Ports) : FPorts(std::move(Ports))
{
    // Puts a function that does nothing into each port left unset, so the code below can call them
    // without a test.
    auto Quiet = [](auto& Port) {
        if (!Port)
            Port = [](auto&&...) {};
    };
    Quiet(FPorts.Send);
    Quiet(FPorts.Busy);
    Quiet(FPorts.ShowError);
    Quiet(FPorts.ShowNote);
    Quiet(FPorts.ClearRows);
    Quiet(FPorts.ShowVoice);
    Quiet(FPorts.ShowCount);
    Quiet(FPorts.FreezeVoiceList);
    Quiet(FPorts.RestoreVoiceList);
}

const QList<TStudentInfo>& TRankLoad::MembersOf(qint64 ClassId) const
{
    // Static, because a reference is returned and must outlive the call when the class has no
    // stored members.
    static const QList<TStudentInfo> None;
    const auto It = ClassMembers.constFind(ClassId);
    return It == ClassMembers.constEnd() ? None : *It;
}

// Builds the text whether or not the reply is a refusal, so callers must look at Refused first.
// Code 12 with the text "x" gives "12 Error;x".
QString TRankLoad::Refusal(int Code, const QJsonObject& Reply, bool* Refused)
{
    const TServerRefusal R = ReadRefusal(Reply);
    *Refused = R.Refused();
    return QString::number(Code) + QStringLiteral(" Error;") + R.Text;
}

// With the id at -1, Members, Toggle and VoiceScrolled send nothing until a class is chosen.
void TRankLoad::NoClass()
{
    // Nothing to rank: the lists stay empty and say why.
    FSelectedClassID = -1;
    FPorts.Busy(false);
    FPorts.ShowNote(QStringLiteral("暂无班级"));
}

void TRankLoad::Start(qint64 Uid, bool Teacher, qint64 OwnClassId)
{
    FUid = Uid;
    FPageCount = 0;
    FPerPageNumbers = 0;
    FSelectedClassID = -1;
    bFirstLoad = true;
    FPorts.Busy(true);
    // A teacher's classes must be fetched first, and loading goes on when ClassChosen is called.
    // Other users go straight to the members of their own class.
    if (Teacher) {
        FPorts.Send(RankMessages::TeacherClasses(Uid));
        return;
    }
    if (OwnClassId <= 0) {
        NoClass();
        return;
    }
    // Set before sending, because Members files the reply under this id.
    FSelectedClassID = OwnClassId;
    FPorts.Send(RankMessages::ClassMembers(Uid, OwnClassId));
}

// Returns an empty list both for a refusal and when there is no class to choose. Otherwise Busy
// stays on, as the load is not finished.
QList<TClassInfo> TRankLoad::Classes(const QJsonObject& Reply)
{
    bool Refused = false;
    const QString Error = Refusal(RankCode::TeacherClasses, Reply, &Refused);
    if (Refused) {
        FPorts.Busy(false);
        FPorts.ShowError(Error);
        return {};
    }
    const QList<TClassInfo> Chooser = ChooserClasses(ClassesOf(Reply));
    if (Chooser.isEmpty())
        NoClass();
    return Chooser;
}

// The count goes to zero together with the rows, so the next reply is numbered from 0 again.
void TRankLoad::Clear(TRankType Type)
{
    FRows.insert(Type, 0);
    FPorts.ClearRows(Type);
}

void TRankLoad::ClassChosen(qint64 ClassId)
{
    FPorts.Busy(true);
    if (ClassId <= 0) {
        NoClass();
        return;
    }
    FPorts.ShowNote(QString());
    // Switches the chain on again, so that the gold and study rankings follow the voice ranking
    // for this class too.
    bFirstLoad = true;
    Clear(rtVoice);
    Clear(rtNewGold);
    Clear(rtNewStudy);
    FSelectedClassID = ClassId;
    FPorts.Send(RankMessages::ClassMembers(FUid, ClassId));
}

void TRankLoad::Members(const QJsonObject& Reply)
{
    bool Refused = false;
    const QString Error = Refusal(RankCode::StudentRecord, Reply, &Refused);
    if (Refused) {
        FPorts.Busy(false);
        FPorts.ShowError(Error);
        return;
    }
    if (FSelectedClassID <= 0)
        return;
    // The leading :: picks the free function that parses the reply; the method of the same name
    // would hide it. The list is stored before the ranking is requested, as Names looks the rows
    // up in it.
    ClassMembers.insert(FSelectedClassID, ::MembersOf(Reply));
    FPageCount = 1;
    FPerPageNumbers = VoicePageSize;
    SendRank(rtVoice);
}

void TRankLoad::SendRank(TRankType Type)
{
    FPorts.Send(RankMessages::ClassRank(FUid, FSelectedClassID, Type, Range(Type), FPageCount, FPerPageNumbers));
}

// Gives exactly one entry for each id, in the same order, even for an id not among the members, so
// names and rows pair up by index.
QStringList TRankLoad::Names(const QList<qint64>& Uids) const
{
    const QList<TStudentInfo>& Members = MembersOf(FSelectedClassID);
    QStringList Out;
    for (const qint64 Uid : Uids) {
        bool Found = false;
        Out << MemberName(Members, Uid, &Found);
    }
    return Out;
}

void TRankLoad::Rank(const QJsonObject& Reply)
{
    bool Refused = false;
    const QString Error = Refusal(RankCode::ClassRank, Reply, &Refused);
    if (Refused) {
        FPorts.Busy(false);
        FPorts.ShowError(Error);
        return;
    }
    const qint64 ClassId = JsonInt64(Reply, RankKey::ClassesId);
    // A ranking of another class (one chosen before, answered late) is not this screen's.
    if (ClassId <= 0 || ClassId != FSelectedClassID)
        return;
    switch (JsonInt(Reply, RankKey::ListType)) {
    case 2: {
        // Called for each voice reply that gets this far, the first page included, so the port
        // must accept a call with no freeze before it.
        FPorts.RestoreVoiceList();
        const QList<TVoiceRankRow> Rows = VoiceRowsOf(Reply);
        QList<qint64> Uids;
        for (const TVoiceRankRow& R : Rows)
            Uids << R.Uid;
        // With 10 rows shown and 10 arriving, First is 10 and the count becomes 20.
        const int First = RowCount(rtVoice);
        FRows.insert(rtVoice, First + Rows.size());
        FPorts.ShowVoice(Rows, First, Names(Uids));
        // A page shorter than the size asked for is the last. If the last page happens to be full,
        // one more request is sent, and its empty reply sets the -1.
        if (Rows.size() < FPerPageNumbers)
            FPageCount = -1; // the last page
        if (bFirstLoad)
            SendRank(rtNewGold);
        else
            FPorts.Busy(false);
        break;
    }
    case 5:
    case 6: {
        const TRankType Type = JsonInt(Reply, RankKey::ListType) == 5 ? rtNewGold : rtNewStudy;
        const QList<TCountRankRow> Rows = CountRowsOf(Reply);
        QList<qint64> Uids;
        for (const TCountRankRow& R : Rows)
            Uids << R.Uid;
        const int First = RowCount(Type);
        FRows.insert(Type, First + Rows.size());
        FPorts.ShowCount(Type, Rows, First, Names(Uids));
        // In the chain gold asks for study and leaves Busy on. Study ends the chain, and a list
        // reloaded by Toggle just takes Busy off.
        if (Type == rtNewGold && bFirstLoad) {
            SendRank(rtNewStudy);
        } else {
            if (Type == rtNewStudy)
                bFirstLoad = false;
            FPorts.Busy(false);
        }
        break;
    }
    default:
        break;
    }
}

void TRankLoad::VoiceScrolled(int Old, int New, bool Visible)
{
    // Only a downward move of a visible list loads more, and only while a class is chosen, paging
    // has been set up and the last page has not been reached.
    if (New <= Old || !Visible || FPageCount == -1 || FSelectedClassID <= 0 || FPerPageNumbers <= 0)
        return;
    FPorts.FreezeVoiceList();
    ++FPageCount;
    SendRank(rtVoice);
}

void TRankLoad::Toggle(TRankType List, TRankRange Range)
{
    // Kept even when no class is chosen; SendRank reads it, so the range also applies to classes
    // chosen later.
    FRanges.insert(List, Range);
    if (FSelectedClassID <= 0)
        return;
    Clear(List);
    if (List == rtVoice) {
        // Starts the voice paging over, which also lifts the -1 left by a last page.
        FPageCount = 1;
        FPerPageNumbers = VoicePageSize;
    }
    SendRank(List);
    FPorts.Busy(true);
}
