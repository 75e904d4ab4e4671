#pragma once
// The message centre: the class messages of the logged-in user as tiles in two columns,
// further pages loaded as the list is scrolled down. Opening it first clears the user's
// unread marks on the server and tells the host, so its unread badges go. Messages are
// only read here.
//
// Loading (which request follows which, paging) is TMsgCenterLoad's (MsgCenterLoad.h);
// this frame builds the tiles. GetMsg is a short switch. Main thread only.

#include "FrameModule.h"
#include "MsgCenterLoad.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TBusyOverlay;
class TMsgDetailsItemFrame;
class TRectangle;
class TScrollPager;

class TMsgCenterFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 1020;
    static constexpr int FrameHeight = 636;

    explicit TMsgCenterFrame(QWidget* Parent);
    ~TMsgCenterFrame() override;

    // ---- the module kit (FrameModule.h) ----
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return FCanClose; }

    // ---- what tests look at and drive ----
    const TMsgCenterLoad& Load() const { return *FLoad; }
    const QList<TMsgDetailsItemFrame*>& MsgList() const { return FMsgList; }
    bool Busy() const;
    // A page is loading: the list is hidden behind its still picture.
    bool PageLoading() const;
    // The list's scroll handler, as its scroll bar calls it.
    void MsgScrollViewportPositionChange(int Old, int New);

private:
    void BuildScreen();
    TMsgCenterPorts Ports();
    void ShowAllMsg(const QStringList& Texts, int First);
    void RepaintTimerTimer();

    TFrameServices FServices;
    std::unique_ptr<TMsgCenterLoad> FLoad;
    TBusyOverlay* FBusy = nullptr;
    TScrollPager* FPager = nullptr;
    QTimer* RepaintTimer;
    bool FCanClose = true;
    bool FStarted = false;
    QList<TMsgDetailsItemFrame*> FMsgList;

    QWidget* MsgPanel = nullptr;
    QPushButton* TitleButton = nullptr;
    TRectangle* ScrollRect = nullptr;
    QScrollArea* MsgScroll = nullptr;
    QWidget* FMsgContent = nullptr;
    QLabel* NoMessageNote = nullptr;
};
