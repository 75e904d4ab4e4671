#pragma once
// The study frame without its widgets: the state, the ports, the dispatcher, the resume
// store and the close, switch and return handshakes, together. The frame owns one; each
// area of the module works on it (and adds its rows to the dispatcher), so an area runs
// and is tested without the frame (tests/modules/study/StudyKit.h).
//
// The core's own rows are the local commands that concern no page: 10000 and 10002 (a
// jump from the home module, taken up when the course list arrives), 10003 and 10005
// (the host asks to close or to switch), 99999 (the last request had no answer) and
// 88888 (the connection was lost); and the replies of its requests and transfers: 2004
// (the course list, StudyCourses.h, handed to the course home, StudyHome.h), 1132 and 36
// (the recommended goods), 2102 (a package's version, StudyPackages.h), 1146 and 2030
// (the open book's homework and lessons, StudyBook.h), 1156 (a homework's best reading),
// 14 and 12 (the download and upload addresses, StudyFiles.h). Main thread only.

#include "StudyActions.h"
#include "StudyBook.h"
#include "StudyCourseRequests.h"
#include "StudyCourses.h"
#include "StudyDispatcher.h"
#include "StudyFiles.h"
#include "StudyHandshake.h"
#include "StudyHome.h"
#include "StudyModeSwitch.h"
#include "StudyPackages.h"
#include "StudyPorts.h"
#include "StudyResumeStore.h"
#include "StudyState.h"
#include "StudySubmission.h"
#include "StudyWordRun.h"

#include <QObject>

class TStudyCore : public QObject
{
public:
    // The program folder is TAppPath's; the resume store is config/WordDatabase in it.
    explicit TStudyCore(QObject* Parent = nullptr);
    ~TStudyCore() override;

    TStudyState& State() { return FState; }
    TStudyPorts& Ports() { return FPorts; }
    TStudyDispatcher& Dispatcher() { return FDispatcher; }
    TStudyResumeStore& Store() { return FStore; }
    TStudyHandshake& Handshake() { return *FHandshake; }
    TStudyCourseRequests& Requests() { return FRequests; }
    TStudyFiles& Files() { return FFiles; }
    TStudyCourses& Courses() { return FCourses; }
    TStudyHome& Home() { return FHome; }
    TStudyPackages& Packages() { return *FPackages; }
    TStudyBookRows& BookRows() { return FBookRows; }
    // The mode pages' action timers and the switch between modes.
    TStudyActions& Actions() { return *FActions; }
    TStudyModeSwitch& ModeSwitch() { return *FModeSwitch; }
    // The end of a scored attempt: the result, its files and the share.
    TStudySubmission& Submission() { return FSubmission; }
    // Word study of a unit: the run, its controls and its reply 76.
    TStudyWordRun& WordRun() { return FWordRun; }

    // A message of the host (a reply or a local command).
    void GetMsg(const QString& Msg) { FDispatcher.GetMsg(Msg); }
    // A request to the server, a command to the host.
    void Send(const QString& Request) const { CallStrProc(FPorts.SendMsg, Request); }
    void Job(const QString& Command) const { CallStrProc(FPorts.DoJob, Command); }

private:
    void OpenAssignment(const TStudyMessage& Message); // 10000
    void OpenLesson(const TStudyMessage& Message);     // 10002
    void ServerNoAnswer(const TStudyMessage& Message); // 99999
    void AddressLost(TLoadType Type);

    TStudyState FState;
    TStudyPorts FPorts;
    TStudyDispatcher FDispatcher{FState};
    TStudyResumeStore FStore;
    TStudyHandshake* FHandshake;
    TStudyCourseRequests FRequests{FState, FPorts};
    TStudyFiles FFiles{FState, FPorts};
    TStudyCourses FCourses{FState, FPorts, FRequests};
    TStudyHome FHome{FState, FPorts, FRequests, FFiles};
    TStudyPackages* FPackages;
    TStudyBookRows FBookRows{FState, FPorts, FRequests};
    TStudySubmission FSubmission{FState, FPorts, FFiles};
    TStudyWordRun FWordRun{FState, FPorts, FStore};
    TStudyActions* FActions;
    TStudyModeSwitch* FModeSwitch;
};
