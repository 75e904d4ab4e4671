/*
 * Turns exam kinds, area scopes and dates into the numbers, names and texts the exam home and
 * score sheet use, and works out tile places, page counts and paper outlines. The functions keep
 * no state of their own: they take what they need as parameters, and PendingResultFile also looks
 * at the Fail/Exam/ folder on disk. Kind values serve as wire numbers and as list indexes alike,
 * so the enum order ties these functions to TExamLists. An unknown value or unreadable input gives
 * an empty, zero or null result instead of an error.
 */
#include "ExamHome.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamProtocol.h"
#include "ServerRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

// ---- kinds --------------------------------------------------------------------------

int IsOralOfKind(TExamClassify Kind)
{
    // The enum value itself goes on the wire, so reordering TExamClassify would change the
    // requests as well as the index into FLists.
    return static_cast<int>(Kind);
}

bool KindOfIsOral(int IsOral, TExamClassify* Kind)
{
    // The bounds hold because the four kinds are consecutive, from ecSpokenListen to
    // ecSyncTraining. An isOral of -1, which marks a listening paper, is refused here and leaves
    // *Kind untouched.
    if (IsOral < ecSpokenListen || IsOral > ecSyncTraining)
        return false;
    // Kind may be null when the caller wants just the check.
    if (Kind)
        *Kind = static_cast<TExamClassify>(IsOral);
    return true;
}

QString KindName(TExamClassify Kind)
{
    switch (Kind) {
    case ecSpokenListen:
        return QStringLiteral("SpokenListen");
    case ecSpoken:
        return QStringLiteral("Spoken");
    case ecListen:
        return QStringLiteral("Listen");
    case ecSyncTraining:
        return QStringLiteral("SyncTraining");
    }
    // Reached by a value outside the four kinds. With no default label, a compiler can warn when a
    // new kind is left out of the switch.
    return QString();
}

QString KindText(TExamClassify Kind)
{
    switch (Kind) {
    case ecSpokenListen:
        return QStringLiteral("听说考试");
    case ecSpoken:
        return QStringLiteral("口语考试");
    case ecListen:
        return QStringLiteral("听力考试");
    case ecSyncTraining:
        return QStringLiteral("同步训练");
    }
    return QString();
}

TExamType ExamTypeOf(TExamClassify Kind, bool Official)
{
    // The result feeds the two predicates below: ecListen with Official set gives etOListen, for
    // which both IsOfficialType and IsListenType hold.
    switch (Kind) {
    case ecSpokenListen:
        return Official ? etOSpokenListen : etSSpokenListen;
    case ecSpoken:
        return Official ? etOSpoken : etSSpoken;
    case ecListen:
        return Official ? etOListen : etSListen;
    case ecSyncTraining:
        return Official ? etOSyncTraining : etSSyncTraining;
    }
    return etNone;
}

bool IsOfficialType(TExamType Type)
{
    return Type == etOListen || Type == etOSpoken || Type == etOSpokenListen || Type == etOSyncTraining;
}

bool IsListenType(TExamType Type)
{
    return Type == etSListen || Type == etOListen;
}

// ---- area scopes ----------------------------------------------------------------------

QString ScopeName(TAreaScope Scope)
{
    // Indexed by the enum value, so the names must stay in the order of TAreaScope.
    static const char* const names[] = {"Net", "Province", "City", "County", "School", "Class"};
    return QLatin1String(names[Scope]);
}

QString ScopeText(TAreaScope Scope)
{
    switch (Scope) {
    case asNet:
        return QStringLiteral("全网");
    case asProvince:
        return QStringLiteral("省级");
    case asCity:
        return QStringLiteral("市级");
    case asCounty:
        return QStringLiteral("区县");
    case asSchool:
        return QStringLiteral("校级");
    case asClass:
        return QStringLiteral("班级");
    }
    return QString();
}

TExamScope AreaScopeRequest(TAreaScope Scope, const IUserInfo* User, qint64 Uid)
{
    // Province, city and county send the same AreaID; the object type alone tells the server which
    // level is meant.
    const qint64 area = User ? User->GetAreaID() : 0;
    switch (Scope) {
    case asNet:
        return {0, 0};
    case asProvince:
        return {5, area};
    case asCity:
        return {4, area};
    case asCounty:
        return {3, area};
    case asSchool:
        return {2, User ? User->GetSchoolId() : 0};
    case asClass:
        // The id comes from Uid, not from the user record, so this scope keeps its id even when
        // User is null.
        return {1, Uid};
    }
    return {};
}

// ---- the eight exam lists -------------------------------------------------------------

TeduExam* TExamLists::Entry(bool Official, TExamClassify Kind, int Index) const
{
    // A list not yet decoded and a decoded list that is too short both give null, so a caller that
    // must tell them apart has to look at List itself.
    const TList& list = List(Official, Kind);
    if (!list || Index < 0 || Index >= list->Count())
        return nullptr;
    return (*list)[Index];
}

std::optional<TExamPlace> FindAssignedExam(const TExamLists& Lists, qint64 AssignmentId)
{
    // Without this guard an unset id of 0 could match an entry whose examId is also 0.
    if (AssignmentId <= 0)
        return std::nullopt;
    // The first hit wins: an id present in both the mock and the official spoken list is reported
    // at its mock place.
    for (const TExamListRef& ref : JumpSearchOrder) {
        const TExamLists::TList& list = Lists.List(ref.Official, ref.Kind);
        // A list not decoded yet is passed over, so "not found" can also mean that the exam's list
        // has still to be asked for.
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i)
            if ((*list)[i]->GetexamId() == AssignmentId)
                return TExamPlace{ref.Official, ref.Kind, i};
    }
    return std::nullopt;
}

// ---- tiles ----------------------------------------------------------------------------

QPoint TilePosition(int Index, const QSize& Tile)
{
    // With tiles of 100 × 80, index 7 is column 1, row 1, and lands at x = 146 + 8 = 154, y = 86 +
    // 10 = 96.
    const int column = Index % TilesPerRow;
    const int row = Index / TilesPerRow;
    return {(Tile.width() + 46) * column + 8, (Tile.height() + 6) * row + 10};
}

int TileContentHeight(int Count, const QSize& Tile)
{
    if (Count <= 0)
        return 0;
    // The last tile sits in the lowest row, so its bottom edge decides. Seven tiles 80 high: index
    // 6 has y = 96, giving 96 + 80 + 10 = 186.
    return TilePosition(Count - 1, Tile).y() + Tile.height() + 10;
}

QString TilePicture(bool Official, bool NetExam)
{
    if (Official)
        return NetExam ? QStringLiteral("png\\exam\\OfficialIconNet.png") : QStringLiteral("png\\exam\\OfficialIcon.png");
    return NetExam ? QStringLiteral("png\\exam\\SimulatedIconNet.png") : QStringLiteral("png\\exam\\SimulatedIcon.png");
}

// ---- the once-only rule ---------------------------------------------------------------

QString PendingResultFile(qint64 Uid, qint64 ExamId)
{
    const QDir fail(TAppPath::ProgramPath(QStringLiteral("Fail/Exam/")));
    if (!fail.exists())
        return QString();
    // Result files are named <uid>-<examId>_<GUID>.spn; the "_" keeps exam 7 apart from 71.
    const QString prefix = QStringLiteral("%1-%2_").arg(Uid).arg(ExamId);
    // Sorting by name makes the pick repeatable. The part after the prefix is a GUID, so the first
    // name is not necessarily the oldest result.
    QStringList names = fail.entryList({prefix + QStringLiteral("*.spn")}, QDir::Files, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&prefix](const QString& Name) { return !Name.startsWith(prefix); }),
                names.end());
    if (!names.isEmpty())
        return fail.filePath(names.first());
    // A run whose answers could not be packed keeps its record in a folder of its own
    // until the next run packs it: that exam is sat too.
    for (const QString& folder : fail.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // A folder name may carry a leading comma that its record file lacks: ",12-7_X" is
        // searched for "12-7_X.spn".
        const QString base = folder.startsWith(QLatin1Char(',')) ? folder.mid(1) : folder;
        if (!base.startsWith(prefix))
            continue;
        const QString record = fail.filePath(folder + QLatin1Char('/') + base + QStringLiteral(".spn"));
        // A matching folder without its record does not count, and the search goes on to the next
        // one.
        if (QFileInfo(record).isFile())
            return record;
    }
    return QString();
}

QString OnceOnlyRefusal(const QString& Title)
{
    return QStringLiteral("您已经完成了\"") + Title + QStringLiteral("\",此考试只能考一次,请选择别的考试");
}

QString PendingResultRefusal(const QString& Title, bool SpokenListen)
{
    return QStringLiteral("您已经完成了\"") + Title +
           (SpokenListen ? QStringLiteral("\",但您的考试成绩和音频没有上传成功,可切换至首页进行补传")
                         : QStringLiteral("\",但您的考试成绩没有上传成功,可切换至首页进行补传"));
}

int ExamDoneRequestCode(TExamClassify Kind, const TeduExam& Entry)
{
    // Both conditions are needed: an entry of the listening list whose isOral is not -1 is asked
    // with the spoken code.
    return Kind == ecListen && Entry.GetisOral() == -1 ? ExamApi::QueryListenExamDone : ExamApi::QuerySpokenExamDone;
}

// ---- the welcome page -------------------------------------------------------------------

QStringList PaperOutline(const QString& PaperJson, bool ListeningPaper)
{
    QStringList labels;
    QJsonObject reply;
    QJsonArray items;
    if (ParseJsonObject(PaperJson, &reply) && ReadJsonArray(reply.value(ServerKey::Items), &items)) {
        for (const QJsonValue& item : items) {
            const QJsonObject paper = item.toObject();
            if (ListeningPaper) {
                QJsonObject content;
                QJsonArray parts;
                // An item whose content cannot be read is skipped by itself; the items after it
                // still give their labels.
                if (!ReadJsonObject(paper.value(ExamKey::content), &content) ||
                    !ReadJsonArray(content.value(ExamKey::parts), &parts))
                    continue;
                for (const QJsonValue& part : parts)
                    labels << JsonValueText(part.toObject().value(ExamKey::serialNo)) +
                                  JsonValueText(part.toObject().value(ExamKey::content));
                continue;
            }
            // In a spoken paper the content is the array of parts itself, while a listening paper
            // wraps its parts in an object.
            QJsonArray content;
            if (!ReadJsonArray(paper.value(ExamKey::content), &content))
                continue;
            for (const QJsonValue& element : content) {
                const QJsonObject part = element.toObject();
                // toInt gives 0 for a missing or non-numeric partType, so such a part is labelled
                // by its title.
                const bool listening = part.value(ExamKey::partType).toInt() == 10001;
                labels << JsonValueText(part.value(listening ? ExamKey::content : ExamKey::title));
            }
        }
    }
    // Added even when the reply could not be parsed, so the list is never empty.
    labels << QString();
    return labels;
}

// ---- the score sheet ----------------------------------------------------------------------

TScoreRange ScoreQueryRange(const QDate& First, const QDate& Second)
{
    // Sorting the days first lets the two edits be filled in either order; the same day in both
    // still covers that whole day.
    const QDate from = std::min(First, Second);
    const QDate to = std::max(First, Second);
    return {from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"),
            to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")};
}

int ScorePageCount(int Total, int LineCount)
{
    if (Total <= 0 || LineCount <= 0)
        return 0;
    // Adding LineCount - 1 rounds up: with 10 lines, 20 results give 29 / 10 = 2 pages and 21 give
    // 30 / 10 = 3. The check above also keeps a zero LineCount from dividing.
    return (Total + LineCount - 1) / LineCount;
}

int PageOfLabel(const QString& Text)
{
    bool ok = false;
    const int page = Text.trimmed().toInt(&ok);
    // A number is returned as it stands, without being held to the page count.
    return ok ? page : 1;
}

int ScoreRowNumber(int Page, int LineCount, int Row)
{
    // Page counts from 1 and Row from 0: the top row of page 3 with 10 lines is 2 × 10 + 0 + 1 =
    // 21.
    return (Page - 1) * LineCount + Row + 1;
}

QString ScoreText(double Score)
{
    // The 'g' format drops trailing zeros, so 40.0 shows as "40"; the rounding itself is done
    // before, by PrecisionChange.
    return QString::number(PrecisionChange(Score), 'g', 15);
}

QString ExamTypeText(const QString& ExamType)
{
    // The comparison is exact: an empty text or a lower-case "s" also reads as official.
    return ExamType == QLatin1String("S") ? QStringLiteral("模拟考试") : QStringLiteral("正式考试");
}
