#pragma once
// The home page: the start page every user sees after login. At the top the homework
// panel (three columns of cards: lesson, word and exam homework, with "详情" opening the
// details panel) and the carousel of system messages; in the middle the school's study
// and gold-medal rank lists, paged by scrolling; along the bottom the strip of the user's
// courses ("常用课程"). A busy overlay covers the page while it loads.
//
// Start: the skin archive brings the pictures (LoadUI); the user record starts the page:
// 2015 (the user card, copied into the shared record), then 2001 (the home page), then
// the load chain (HomeLoadChain.h) fetches the course icons and message pictures it
// lacks and ends in the end steps: the first message shown, the overlay off, "HomeOK" to
// the host, the carousel running, the re-send hook.
//
// GetMsg is a short switch, one handler per reply; the page's rules without widgets are
// in HomeCore (HomeMessages.h, HomeTexts.h, HomeLoadChain.h, HomeState.h). The code is
// split by area: the page, its services, its dispatcher and leaving here; the rank
// lists, the carousel and the course strip in HomeLists.cpp; the homework panel, the
// details panel and the jumps into the study and exam modules in HomeHomework.cpp.
// Main thread only (the end-of-playback notice is handed to it first).

#include "FrameModule.h"
#include "HomeLoadChain.h"
#include "HomeResend.h"
#include "HomeState.h"
#include "HomeTexts.h"

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVariantAnimation;
class TBookIconFrame;
class TBusyOverlay;
class TDetailsItemFrame;
class TFrameClicks;
class THomeItemFrame;
class TRankListItemFrame;
class TRectangle;
class TScrollPager;
class TSystemMsgFrame;
class TeduLastAssignMent;

// The carousel's picture area: its fill picture, cross-faded from the last one in 0.2 s.
class TSysMsgArea;

class THomeFrame : public QWidget
{
    Q_OBJECT
public:
    // The page fills the host's content area (1024 x 626 at design size).
    static constexpr int FrameWidth = 1024;
    static constexpr int FrameHeight = 626;

    explicit THomeFrame(QWidget* Parent);
    ~THomeFrame() override;

    // ---- the module kit (FrameModule.h) ----
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    // Every server reply and host command that reaches the module.
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return FCanClose; }
    // Stores the answer of GetCanClose and shows (true) the busy overlay: the page calls
    // it only with true, at the end of LoadUI and when 2001 goes out.
    void SetCanClose(bool Value);

    // ---- start-up ----
    void LoadUI();
    void SetFontStr(const QString& Family);
    // The re-send run over the pending-upload store (HomeResend.h, re-judging first:
    // HomeAgainJudge.h); run at the end of the load chain.
    void RepairUpload();

    // ---- what tests look at ----
    THomeExit& Exit() { return FExit; }
    const THomeLoadChain& Chain() const { return FChain; }
    const THomeDetailsPaging& DetailsPaging() const { return FDetails; }
    THomeResend& Resend() { return *FResend; }
    // How the re-send run waits and how it posts a file (tests give their own); the
    // program's timers and base's transfer form when none is set.
    void SetResendClock(std::shared_ptr<IHomeClock> Clock);
    void SetUploader(std::function<bool(const QString& Url, const QList<QPair<QString, QString>>& Fields,
                                        const QString& File, const QString& ContentType)>
                         Uploader)
    {
        FUploader = std::move(Uploader);
    }
    bool Busy() const;
    int StudyPage() const { return TopStudyCurPage; }
    int GoldPage() const { return GoldRankCurPage; }
    int SelectedMessage() const { return SysMsgSelected; }
    QPixmap MessagePicture() const;
    TScrollPager* StudyPager() const { return FStudyPager; }
    TScrollPager* GoldPager() const { return FGoldPager; }
    TScrollPager* DetailsPager() const { return FDetailsPager; }
    // How the load chain downloads a picture (tests give their own); base's quiet
    // transfer when none is set.
    void SetDownloader(std::function<bool(const QString& Url, const QString& File)> Downloader)
    {
        FDownloader = std::move(Downloader);
    }
    // The carousel's tick and the close timer's, as their timers run them.
    void CycleShowTimerTimer();
    void Timer_CloseTimer();

private:
    // ---- the page (HomeUnit.cpp) ----
    void BuildPage();
    void BuildHomeworkPanel();
    void BuildRankListPanels();
    void BuildCourseStrip();
    void BuildCarousel();
    void BuildDetailsPanel();
    void MakeTimers();
    void SetUserInfos();
    void Send(const QString& Request);
    void DoJobs(const QString& Command);
    void WireResend();
    bool AskYesNo(const QString& Question);
    bool UploadFile(const QString& Url, const QList<QPair<QString, QString>>& Fields, const QString& File,
                    const QString& ContentType);
    TAgainJudgeFrame* MakeAgainJudgeFrame();
    void ShowText(const QString& Text);
    qint64 Uid() const;
    int UserType() const;
    QPixmap SkinPicture(const QString& Entry) const;

    // Replies, one handler each.
    void Dispatch(int ApiCode, const QJsonObject& Reply, const QString& Text);
    void ServerGone(const QString& Text);              // 88888, 99999
    void UserCardReply(const QJsonObject& Reply);      // 2016: the user card
    void HomePageReply(const QJsonObject& Reply);      // 2002: the lists of the page
    void DownloadUrlReply(const QJsonObject& Reply);   // 14: an address for the load chain
    void RankReply(const QJsonObject& Reply);          // 1066: a page of a rank list
    void DetailsReply(const QJsonObject& Reply, int Code); // 2040, 2306: a details page
    void ServerTimeReply(const QJsonObject& Reply);    // 1130: the start-time check
    void AskLeave(bool Close);                         // 10003, 10005
    void SendUserInfo();
    void SendHomeInfos();
    void RepainTimerTimer();
    void TopVoicePlayStop();

    // ---- rank lists, carousel, course strip (HomeLists.cpp) ----
    void BuildRankLisk();
    void DisplayStudyRank(const QJsonObject& Page);
    void DisplayGoldRank(const QJsonObject& Page);
    void ShowRankPage(bool Study, const QJsonObject& Page, int PageNum);
    void SendTop10Info(bool Study);
    void RankScrollMouseEnter(bool Study);
    void DisplayMessageNum(const QString& Text);
    void BuildSysMsgList(const QJsonObject& Messages);
    void BuildRecommandIcons(const QJsonObject& Goods);
    void StartLoadChain();
    void ShowIcon(int Index, const QString& File);
    bool DownloadFile(const QString& Url, const QString& File);
    void LoadChainEnded();
    void DisplaySystemMsg();
    QPixmap SysMsgPicture(int Index) const;
    void SystemMessageHover(bool In);
    void SystemMessageMouseUp();
    void SystemMsgIndicatorClick(int Tag);
    void RecommendMouseUp(int Tag);

    // ---- homework (HomeHomework.cpp) ----
    void DisplayHomework(THomeworkType Kind, const QJsonObject& Value);
    void HomeworkEnter(int Column, THomeItemFrame* Card);
    void HomeworksMouseLeave();
    void HomeworkPress(THomeItemFrame* Card);
    void HomeworkRectEnter(int Column);
    void HomeworkButtonPress(QPushButton* Button, bool Pressed);
    void HomeworkDetailButtonShow(int Column);
    void HomeworkUnSelected();
    void HomeworkDetailButtonMouseUp();
    void DetailsButtonDown(int Kind);
    void QueryHomeworkDetails(int Kind);
    void ShowDetailsHomework(const QJsonObject& Reply, int Kind);
    void EnableDetailsTabs(bool Enabled);
    void HomeworkDetailClick(TDetailsItemFrame* Entry);
    void OpenAssignmentOf(const QString& JsonContent);
    void MoreBookLabelMouseUp();

    TFrameServices FServices;
    TFrameClicks* FClicks;
    std::function<bool(const QString&, const QString&)> FDownloader;
    bool FStarted = false;
    bool FCanClose = false;
    QString FFontStr;
    THomeExit FExit;
    std::shared_ptr<IHomeClock> FResendClock;
    std::function<bool(const QString&, const QList<QPair<QString, QString>>&, const QString&, const QString&)> FUploader;
    // After FExit, which it works on: it goes first.
    std::unique_ptr<THomeResend> FResend;
    THomeLoadChain FChain;
    THomeDetailsPaging FDetails;

    // ---- controls ----
    TRectangle* BackgroundRect;
    TBusyOverlay* FBusy;
    QTimer* Timer_Close;
    QTimer* RepainTimer;
    QTimer* CycleShowTimer;
    QTimer* RecommandIconTimer;

    // homework panel
    QWidget* HomeworkRect;
    QWidget* HomeworkRects[3];
    QPushButton* HomeworkButtons[3];
    QScrollArea* RectScrolls[3];
    QWidget* RectContents[3];
    QPushButton* HomeworkDetailButton;
    int FSelectedColumn = 0;
    QList<THomeItemFrame*> HomeworkLessonList, HomeworkWordList, HomeworkExamList;

    // rank lists
    QWidget* StudyListRect;
    QWidget* GoldListRect;
    TRectangle* StudyListLabelRect;
    TRectangle* GoldListLabelRect;
    QLabel* StudyLabels[4];
    QLabel* GoldLabels[4];
    TRectangle* ScrollRect1;
    TRectangle* ScrollRect2;
    QScrollArea* RankScroll1;
    QScrollArea* RankScroll2;
    QList<TRankListItemFrame*> StudyRankList, GoldRankList;
    TScrollPager* FStudyPager;
    TScrollPager* FGoldPager;
    int GoldRankCurPage = 1;
    int TopStudyCurPage = 1;

    // course strip
    TRectangle* Recommand;
    QLabel* RecommandLabel;
    QWidget* RecommandVScrollBox;
    QLabel* MoreBookLabel;
    QList<TBookIconFrame*> RecommandGoods;
    int curSelectRecommandIndex = -1;

    // carousel
    TSysMsgArea* SystemMessage;
    QList<TSystemMsgFrame*> SysMsgList;
    int SysMsgLastSelected = 0;
    int SysMsgSelected = -1;

    // details panel
    QWidget* HomeworkDetailsBackground;
    QPushButton* DetailsButtons[4];
    TRectangle* DetailsScrollRect;
    QScrollArea* DetailsScroll;
    QWidget* DetailsContent;
    QLabel* CalloutContent;
    QList<TDetailsItemFrame*> DetailsList;
    TScrollPager* FDetailsPager;

    std::unique_ptr<TeduLastAssignMent> FLastAssignMent;
    QJsonObject FOpening; // the assignment the next 1130 is for
};
