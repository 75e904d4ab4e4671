#pragma once
// The state of the study frame, in one place: what every area of the module reads and
// writes (the course home, the book page, the study modes, the score page, the
// dispatcher and the handshakes). Plain values and owned records, no widgets: the frame
// keeps its controls, tiles, pages and animations itself. Main thread only.
//
// The acceptance of the replies a run waits for (the word score, the part score, the
// upload, the share) is not kept in flags here: each run takes a wait in Awaited, so that
// a late reply never accepts the next result (StudyReplies.h).

#include "CustomClass_Vxk.h"
#include "EduPackage.h"
#include "InterfaceArchive.h"
#include "StudyReplies.h"
#include "StudyTypes.h"
#include "StudyWordTree.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

struct TStudyState
{
    TStudyState();
    ~TStudyState();
    TStudyState(const TStudyState&) = delete;
    TStudyState& operator=(const TStudyState&) = delete;

    // ---- run control ----
    // Only at wsIdle may the module be left, switch mode or start a run.
    TWorkState WorkState = wsIdle;
    // Every run ends at its next test and every wait returns (a close, switch or return).
    bool bStop = false;
    bool bNext = false;
    bool bFinish = false;
    // A close or switch request arrived; no new work starts.
    bool bCloseForm = false;
    // Which host request is to be answered: "close" (10003) or "change" (10005).
    QString ExitMode;
    // The course list (2004) or a package version (2102) was answered.
    bool bResponse = false;
    // "apiCode" of the last message that reached the dispatcher.
    int curMsgCode = 0;
    // The learner left or changed the mode during a run.
    bool isStudyModeReturn = false;
    bool isStudyModeChange = false;
    TStudyModule StudyModule = smNone;
    TStudyRoleState StudyRoleState = rsNone;
    bool isRepeatClick = false;
    bool isAllowOperate = true;
    bool isAddMyCourse = false;
    // How many mode-page actions are running, one inside the other's wait (RunStudyAction).
    int ActionDepth = 0;

    // ---- places ----
    // The program folder with a trailing separator.
    QString FMainPath;
    // What the pending lesson list request (2029) was for: "unit" or "book".
    QString FLessonQueryType;

    // ---- pictures and files in flight ----
    // The next tile of each list whose picture is fetched; MaxInt ends a list's run.
    int MyCourseIndex = 0;
    int MyCourse_OutsideIndex = 0;
    int MyCourse_UsuallyIndex = 0;
    int MaterialsIndex = 0;
    int RecommandIndex = 0;
    // What the next download-address reply (14) is for.
    TLoadType NowLoadType = LTRecommPic;
    // A download-address reply may be handled; false only while one is.
    bool bFllowDownload = true;
    // An upload-address reply is awaited.
    bool bFllowUpload = false;
    bool bStopDownloadBookPicture = false;
    // 1 when the last material picture download succeeded, 0 when not, -1 while awaited.
    int iDownloadSuccess = 0;

    // ---- selection ----
    int curSelectMyCourseIndex = 0;
    int curSelectMyCourse_OutsideIndex = 0;
    int curSelectRecommandIndex = 0;
    int curSelectMaterialsIndex = 0;
    // "mycourse", "mycourse_outside", "mycourse_usally", "materials" or "recommend".
    QString curSelectBookType;
    // The course tile being opened or open (none on the course home).
    std::optional<TStudyTileInfo> curSelectBook;
    int curselectUnitButtonIndex = 0;
    int curSelectLessonButtonIndex = 0;
    int curSelectPartIndex = 0;
    int curSelectSentenceIndex = 0;
    qint64 curSelectLessonId = 0;
    int CurSelectPartCount = 0;
    QString curModeName;
    // The last package version reply.
    TResourcePackageInfo FResourcePackageInfo;
    // The lesson tree of the open package (empty until one is opened).
    std::unique_ptr<TeduPack_Book> PackBook;
    // The open word package and the resume row of the word unit being studied.
    IArchivePtr WordPackage;
    QString WordJsonContent;

    // ---- homework and jumps from the home module ----
    // Opened for a homework (10000).
    bool isAssignmentSkip = false;
    bool isAssignment = false;
    qint64 AssignmentUnitId = 0;
    std::unique_ptr<TeduLastAssignMent> LastAssignMent;
    qint64 curAssignmentid = 0;
    // The best earlier score of the homework lesson.
    double iMaxScore_Assignment = 0;
    bool isAssignmentWordUnit = false;
    // Opened for one frequently used lesson (10002).
    bool isUsually_Skip = false;
    qint64 UsuallyLessonId_Skip = 0;
    QString UsuallyName_Skip;
    // The homework details of the open book (reply 1146); absent until it came.
    std::optional<QList<TeduAssignDetail>> AssignDetails;
    // The unfinished words of each word homework (reply 1146); absent until it came.
    std::optional<TNoFinishWordLists> NoFinishWordList;
    // The run's own copy of the unfinished words, taken when a word run starts.
    TNoFinishWordList CurNoFinishWordList;
    // The packages of the last recommended goods (reply 1132).
    QList<TeduUserOwnFreeGoods> UserOwnFreeGoodses;

    // ---- results and submission ----
    qint64 ReceiveAchivementId = 0;
    // Full path of the recording offered for sharing.
    QString ShareAudioGuid;
    double CurScore = 0;
    int curpointCaseType = 0;
    int PartStartIndex = 0;
    // The resume state of the current lesson ("partResult", "partAudio", "bContinue").
    std::optional<QJsonObject> PartResultJson;
    // The attempt whose kept part recordings ({"audios": [...]}) go when it is finished.
    QString AudioFileJson;
    // The replies the runs wait for.
    TAwaitedReplies Awaited;
    QString MaterialVoiceName;
    QString MaterialDetailContent;

    // ---- playback and role play ----
    bool isPlayPause = false;
    bool isPlayFinish = false;
    bool isBreak_Play = false;
    int CurSentenceOrder_Play = 0;
    QPointer<QObject> RoleSender;
    int PersonSentenceTotalCount = 0;
    double PersonTotalScore = 0;
    QString sCurRoleName;
    QString PlayingVoiceFileName;
    // The word control whose spoken audio was asked for (reply 282).
    QPointer<QObject> LastRectangleClickControl;
};
