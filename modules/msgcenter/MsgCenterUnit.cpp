/*
 * Builds the screen and links the host to the loader. SetServices starts the loader once the user
 * and login records are both present, and GetMsg hands it the replies it waits for. The loader
 * acts on the screen through the callbacks made in Ports, so the busy state, the empty note and
 * new tiles are all set from there. ShowAllMsg appends a batch of tiles and grows the scrolled
 * content, while the pager asks the loader whether another page may be fetched and then for the
 * page itself.
 */
#include "MsgCenterUnit.h"

#include "BusyOverlay.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "MsgCenterProtocol.h"
#include "MsgDetailsItemUnit.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ScrollPager.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <exception>

namespace {

// Set once on the frame, this sheet also reaches its child widgets, the scroll bars and MsgContent
// inside the tiles among them. Most rules select by object name, so a name changed in BuildScreen
// or in the tile must be changed here too.
const char* const FrameStyle = R"(
TMsgCenterFrame { background: #FFFFFF; }
#MsgPanel { background: #F6F6F6; border: 2px solid #FFA417; border-radius: 6px; }
QPushButton#TitleButton { background: #FFA417; color: #FFFFFF; border: none; border-bottom-left-radius: 8px;
  border-bottom-right-radius: 8px; }
QScrollArea#MsgScroll { background: transparent; border: none; }
QWidget#MsgScrollContent { background: transparent; }
#NoMessageNote { color: #9A9A9A; background: transparent; }
QWidget#MsgContent { background: transparent; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 4px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

// The visible list in design units. The content is made 10 narrower, which leaves room for the 8
// wide scroll bar.
constexpr int ListWidth = 980;
constexpr int ListHeight = 575;

// Changes only the family in a copy of the widget's font. The callers set the size afterwards with
// SetDesignFont.
void FamilyOf(QWidget* W)
{
    QFont F = W->font();
    F.setFamily(ServiceFontFamily());
    W->setFont(F);
}

} // namespace

TMsgCenterFrame::TMsgCenterFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    // A QWidget subclass does not paint its style sheet background by itself; without this the
    // white fill would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(FrameStyle));
    BuildScreen();
    // Made after the panel, because Qt stacks later children above earlier ones and the overlay
    // has to cover the panel.
    FBusy = new TBusyOverlay(this, {0, 0, FrameWidth, FrameHeight});
    FBusy->SetBusy(false);
    RepaintTimer = new QTimer(this);
    RepaintTimer->setObjectName(QStringLiteral("RepaintTimer"));
    // Starting a running timer restarts it, so batches that arrive less than 100 ms apart end in a
    // single repaint request.
    RepaintTimer->setSingleShot(true);
    RepaintTimer->setInterval(100);
    connect(RepaintTimer, &QTimer::timeout, this, &TMsgCenterFrame::RepaintTimerTimer);
    // The overlay and the pager must exist by now, since the ports use both. The pager gets its
    // callbacks only after this line, because they dereference FLoad.
    FLoad = std::make_unique<TMsgCenterLoad>(Ports());
    FPager->SetCanAsk([this] { return FLoad->CanAskNext(); });
    FPager->SetAsk([this] { FLoad->AskNext(); });
}

TMsgCenterFrame::~TMsgCenterFrame() = default;

void TMsgCenterFrame::BuildScreen()
{
    MsgPanel = MakePanel(QStringLiteral("MsgPanel"), this, {15, 5, 990, 626});
    MsgPanel->setAttribute(Qt::WA_StyledBackground);
    // The title is a tab that is always the one chosen: shown pressed, deaf to the mouse.
    TitleButton = MakeButton(QStringLiteral("TitleButton"), QStringLiteral("消息中心"), MsgPanel, {30, 1, 120, 34});
    TitleButton->setCheckable(true);
    TitleButton->setChecked(true);
    TitleButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    FamilyOf(TitleButton);
    SetDesignFont(TitleButton, 16);

    ScrollRect = MakePicture(QStringLiteral("ScrollRect"), MsgPanel, {5, 40, ListWidth, ListHeight});
    MsgScroll = new QScrollArea(ScrollRect);
    MsgScroll->setObjectName(QStringLiteral("MsgScroll"));
    MsgScroll->setFrameShape(QFrame::NoFrame);
    MsgScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MsgScroll->viewport()->setAutoFillBackground(false);
    SetDesignRect(MsgScroll, {0, 0, ListWidth, ListHeight});
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    FMsgContent = new QWidget;
    FMsgContent->setObjectName(QStringLiteral("MsgScrollContent"));
    MsgScroll->setWidget(FMsgContent);
    // The scroll area does not resize its widget by default, so this height of 10 stays until
    // ShowAllMsg sets a larger one.
    SetDesignRect(FMsgContent, {0, 0, ListWidth - 10, 10});
    FPager = new TScrollPager(ScrollRect, MsgScroll, this);

    NoMessageNote = MakeLabel(QStringLiteral("NoMessageNote"), QStringLiteral("暂无消息"), ScrollRect,
                              {0, 250, ListWidth, 40}, 0);
    NoMessageNote->setAlignment(Qt::AlignCenter);
    FamilyOf(NoMessageNote);
    SetDesignFont(NoMessageNote, 18);
    NoMessageNote->hide();
}

// ---- services and start --------------------------------------------------------------------

void TMsgCenterFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    // Stored before the loader starts: the ports read FServices when they are called, so whatever
    // Start sends goes through the new services.
    FServices = Services;
    // The user record starts the module (the frame loads no pictures).
    const bool Starts = Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos ||
                        Changed == TFrameService::All;
    // The two records may come in separate calls and in either order, so each call tests for both.
    // FStarted keeps later changes from starting the loader again.
    if (Starts && !FStarted && Services.UserInfos && Services.LoginInfos) {
        FStarted = true;
        FLoad->Start(Services.LoginInfos->GetUID(), Services.LoginInfos->GetUserType() == 2);
    }
}

bool TMsgCenterFrame::Busy() const
{
    return FBusy->Busy();
}

bool TMsgCenterFrame::PageLoading() const
{
    return FPager->Loading();
}

TMsgCenterPorts TMsgCenterFrame::Ports()
{
    // The callbacks capture the frame, not the services, so they follow each later SetServices
    // without being rebuilt.
    TMsgCenterPorts P;
    P.Send = [this](const QString& Text) { FServices.SendMsg(Text); };
    P.DoJob = [this](const QString& Text) { FServices.DoJob(Text); };
    P.Busy = [this](bool On) { FBusy->SetBusy(On); };
    P.ShowError = [this](const QString& Text) {
        // With no message service the text goes to the log, so the error is not lost.
        if (FServices.Msg)
            FServices.Msg->ShowMessage(Text);
        else
            procSaveLog(QStringLiteral("info:TMsgCenterFrame message: ") + Text);
    };
    P.ShowEmpty = [this](bool On) {
        NoMessageNote->setVisible(On);
        // The note and the scroll area are siblings in ScrollRect; raising the note keeps it from
        // being covered.
        if (On)
            NoMessageNote->raise();
    };
    P.AppendTiles = [this](const QStringList& Texts, int First) { ShowAllMsg(Texts, First); };
    P.RestoreList = [this] { FPager->Restore(); };
    return P;
}

// ---- the dispatcher --------------------------------------------------------------------------

void TMsgCenterFrame::GetMsg(const QString& Msg)
{
    QJsonObject Reply;
    if (!ReadServerMessage(Msg, &Reply))
        return;
    const int ApiCode = JsonInt(Reply, ServerKey::ApiCode);
    // An exception thrown while a reply is handled ends here as a log line with the reply's code,
    // and does not travel on into the host.
    try {
        switch (ApiCode) {
        case MsgCenterCode::MessagesMarked: // the unread messages are marked read
            FLoad->Marked(Reply);
            break;
        case MsgCenterCode::ClassMessages: // the unread ids, or a page of the list
            FLoad->Messages(Reply);
            break;
        default:
            break;
        }
    } catch (const std::exception& E) {
        procSaveLog(QStringLiteral("error:TMsgCenterFrame GetMsg:%1,%2").arg(ApiCode).arg(QString::fromLocal8Bit(E.what())));
    }
}

// ---- the tiles ---------------------------------------------------------------------------------

void TMsgCenterFrame::ShowAllMsg(const QStringList& Texts, int First)
{
    const QString Family = ServiceFontFamily();
    const int Size = RenderFontSize(12, 10);
    // Painting is held back until the whole batch is placed, so the tiles appear together and not
    // one by one.
    FMsgContent->setUpdatesEnabled(false);
    for (int i = 0; i < Texts.size(); ++i) {
        // First is the list position of the batch's first text: with First 10, the fourth text (i
        // = 3) becomes msglist13 and takes the place of tile 13.
        const int Index = First + i;
        auto* Tile = new TMsgDetailsItemFrame(FMsgContent);
        Tile->setObjectName(QStringLiteral("msglist%1").arg(Index));
        const QPoint At = MsgTileOrigin(Index, TMsgDetailsItemFrame::TileWidth, TMsgDetailsItemFrame::TileHeight);
        SetDesignRect(Tile, {At.x(), At.y(), TMsgDetailsItemFrame::TileWidth, TMsgDetailsItemFrame::TileHeight});
        // Each of these three setters measures the label again, so its height fits the final font
        // and text after the last call.
        Tile->SetFontStr(Family);
        Tile->SetFontSize(Size);
        Tile->SetMsgContent(Texts.at(i));
        // A child added to a parent that is already visible stays hidden until it is shown.
        Tile->show();
        FMsgList << Tile;
    }
    // Counts all tiles so far, not just this batch, and rounds up for a half-filled row: 5 tiles
    // give 3 rows and a height of (176 + 30) * 3 + 10 = 628, which is more than the 575 visible,
    // so the list scrolls.
    const int Rows = (int(FMsgList.size()) + 1) / 2;
    SetDesignRect(FMsgContent, {0, 0, ListWidth - 10, (TMsgDetailsItemFrame::TileHeight + 30) * Rows + 10});
    FMsgContent->setUpdatesEnabled(true);
    RepaintTimer->start();
}

void TMsgCenterFrame::RepaintTimerTimer()
{
    FServices.DoJob(MsgCenterMessages::RepaintMain());
}

void TMsgCenterFrame::MsgScrollViewportPositionChange(int Old, int New)
{
    FPager->Moved(Old, New);
}
