#pragma once
// Lesson packages: from a course tile, or from a homework, to an opened book.
//
// The road: the package's current version is asked for (request 2101, waited for with
// the interface running: 61 steps of 200 ms, sent again every 10th step, then
// "网络异常，请重试"); its reply describes the package (2102), and 50 ms later, outside
// the reply's handling, the cached copy under Data/ is looked at:
//   missing     → "'<name>'\r\n的资源包不存在,是否下载？"
//   unreadable  → deleted, then as outdated
//   outdated    → "'<name>'的资源包不是最新版本,是否下载？" (yes deletes it)
//   current     → opened: the book's tree is read and the book page shown.
// A yes asks for the package's address (13); its reply (14) downloads it with the
// transfer form shown modally and opens it. A package that does not open after its
// download is deleted with "下载<name> 的资源包失败,请重试", as is a failed download. A no
// leaves the course home as it was (an outdated file stays).
//
// Current means: the "version" of its data.json equals the version of the last reply
// 2102, character for character; there is no ordering of versions, and a package without
// data.json, or an empty version on either side, is outdated. A package is checked,
// opened, saved and deleted under one name: the file name of its key (KeyFileName), in
// Data/ beside the program.
//
// A homework (10000) asks for the package of its first unit's book; the reply is taken
// only when the book is among the user's courses ("您没有此课程，..." otherwise), and the
// book's tile is chosen and its package opened the same way.
//
// An error reply 2102 shows its text and opens nothing; the cached package stays.
// Main thread; the waits run the event loop, the dispatcher takes the replies meanwhile.

#include "StudyDispatcher.h"
#include "StudyTypes.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class TStudyFiles;
class TStudyHome;
struct TStudyPorts;
struct TStudyState;

// What a cached package is, for the version of the last reply 2102.
enum class TPackageState { Missing, Current, Outdated, Unreadable };

// What a look into a package file found.
struct TPackageCheck
{
    bool Exists = false;
    // The package could be read with the package password and its data.json, when it
    // has one, is a JSON object.
    bool Readable = false;
    // data.json's "version"; none when the package has no data.json.
    std::optional<QString> Version;
};

// Reads a package file's data.json (the package password; entry name exact).
TPackageCheck CheckPackageFile(const QString& File);
// The rule of the cache; nothing is read.
TPackageState PackageDecision(const TPackageCheck& Check, const QString& ServerVersion);
// Reply 2102: the last item of "items"; all empty without one.
TResourcePackageInfo DecodePackageInfo(const QJsonObject& Reply);

class TStudyPackages : public QObject
{
public:
    TStudyPackages(TStudyState& State, TStudyPorts& Ports, TStudyFiles& Files, QObject* Parent = nullptr);

    void SetHome(TStudyHome* Home) { FHome = Home; }
    // The book is open (PackBook holds it): the frame shows the book page.
    std::function<void()> OnBookOpened;

    // Request 2101 and its wait: Id is a book's id (Unit false) or a unit's (Unit true);
    // "courseType" "W" for "W", else "L". Drops a pending frequently-used jump.
    void QueryPackageVersion(qint64 Id, const QString& CourseType, bool Unit);
    // The dispatcher's row: reply 2102.
    void PackageInfoArrived(const TStudyMessage& Message);

    // Checks and opens the package of curSelectBook (Timer_MyCourse's run).
    void EnterMyCourse();
    // Chooses the homework's book tile and opens its package (Timer_Assignment's run).
    void StartAssignment();
    // Reply 14 for a package: downloads it with the form and opens it.
    void PackageAddress(TLoadType Type, const QString& Url, const QString& Key);
    // The address of the awaited package will not come.
    void PackageAddressLost();

    // Reads a package into PackBook; false (PackBook left empty) when it cannot be read.
    bool OpenPackage(const QString& File);

    QTimer* MyCourseTimer() const { return Timer_MyCourse; }
    QTimer* AssignmentTimer() const { return Timer_Assignment; }

private:
    // One package to check, fetch and open.
    struct TTarget
    {
        QString Key;   // its storage key (the address is asked for it)
        QString File;  // Data/ + the key's file name
        QString Title; // the course's name in questions and messages, trimmed
        TLoadType Type = LTLessonPackage;
    };

    void Timer_MyCourseTimer();
    void Timer_AssignmentTimer();
    void CheckAndOpen(const TTarget& Target);
    void Declined();
    void RequestPackage(const TTarget& Target);
    void OpenDownloaded(const TTarget& Target);
    bool Ask(const QString& Question) const;

    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyFiles& FFiles;
    TStudyHome* FHome = nullptr;
    QTimer* Timer_MyCourse;
    QTimer* Timer_Assignment;
    // The package whose address was asked for.
    std::optional<TTarget> FPending;
};
