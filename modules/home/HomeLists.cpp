// The home page's lists: the two school rank lists with their pages, the unread count,
// the course strip, the system messages' carousel and the load chain that fetches their
// pictures.

#include "HomeUnit.h"

#include "BookIcon.h"
#include "BusyOverlay.h"
#include "CommonConst.h"
#include "FrameKit.h"
#include "HomeMessages.h"
#include "HomeProtocol.h"
#include "HttpTransForm.h"
#include "JsonValues.h"
#include "RankListItemUnit.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ScrollPager.h"
#include "ServiceFont.h"
#include "SystemMsgUnit.h"
#include "tools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int TileWidth = 222;
constexpr int TileHeight = 77;
constexpr int StripHeight = 100;
// Tiles end before "更多…" (at 892 of the strip's layout).
constexpr int TilesEnd = 890;

} // namespace

// ---- rank lists -------------------------------------------------------------------------

void THomeFrame::BuildRankLisk()
{
    // The fashion font is used when its family name is set, otherwise the service font.
    const QString family = FontFashionStr.isEmpty() ? ServiceFontFamily() : FontFashionStr;
    for (int list = 0; list < 2; ++list) {
        const bool study = list == 0;
        QWidget* content = (study ? RankScroll1 : RankScroll2)->widget();
        QList<TRankListItemFrame*>& rows = study ? StudyRankList : GoldRankList;
        // Repainting is held back while the rows are added, so the list is drawn once and not row
        // by row.
        content->setUpdatesEnabled(false);
        // Rows are appended, so both lists must be empty on entry. A row's index in the list is
        // the position that ShowRankPage looks up.
        for (int i = 0; i < RankRows; ++i) {
            auto* row = new TRankListItemFrame(content);
            row->setObjectName((study ? QStringLiteral("StudyRank") : QStringLiteral("GoldRank")) + QString::number(i));
            row->SetFontStr(family);
            row->SetFontSize(11);
            // Rows are 2 apart, and the first starts 5 below the top.
            SetDesignRect(row, {0, (TRankListItemFrame::RowHeight + 2) * i + 5, TRankListItemFrame::RowWidth,
                                TRankListItemFrame::RowHeight});
            // The skin may come after the page is on screen: a child made then stays
            // hidden unless shown.
            row->show();
            rows << row;
        }
        content->setUpdatesEnabled(true);
    }
}

void THomeFrame::DisplayStudyRank(const QJsonObject& Page)
{
    ShowRankPage(true, Page, TopStudyCurPage);
}

void THomeFrame::DisplayGoldRank(const QJsonObject& Page)
{
    ShowRankPage(false, Page, GoldRankCurPage);
}

// RankFills decides which row each entry belongs to, from the reply and the page number. Rows it
// does not name keep what they show. The page number is the same counter SendTop10Info puts in the
// request, so it must not change between request and reply.
void THomeFrame::ShowRankPage(bool Study, const QJsonObject& Page, int PageNum)
{
    const QList<TRankListItemFrame*>& rows = Study ? StudyRankList : GoldRankList;
    for (const TRankFill& fill : RankFills(Page, PageNum)) {
        // A row number outside the built list gives null and is skipped, as happens when the rows
        // are not built yet.
        TRankListItemFrame* row = rows.value(fill.Row);
        if (!row)
            continue;
        row->SetStudentName(fill.Name);
        row->SetSchool(fill.School);
        row->SetCount(fill.Count);
        // A medal number picks the picture: 2 on the study list gives "study2.png". Without a
        // medal the place is written as a number, and since rows count from 0, row 3 shows 4.
        if (fill.Medal > 0)
            row->SetIcon(SkinPicture((Study ? QStringLiteral("png\\home\\study") : QStringLiteral("png\\home\\gold")) +
                                     QString::number(fill.Medal) + QStringLiteral(".png")));
        else
            row->SetRank(fill.Row + 1);
    }
}

void THomeFrame::SendTop10Info(bool Study)
{
    Send(HomeMessages::RankPage(Uid(), Study, Study ? TopStudyCurPage : GoldRankCurPage));
}

void THomeFrame::RankReply(const QJsonObject& Reply)
{
    // A page of one list: the list comes back from behind its still picture, with the
    // page's rows added. A reply of no known list (an error without "listType") leaves
    // the list as it is.
    switch (JsonInt(Reply, HomeKey::ListType)) {
    case 1:
        FStudyPager->Restore();
        DisplayStudyRank(Reply);
        break;
    case 3:
        FGoldPager->Restore();
        DisplayGoldRank(Reply);
        break;
    default:
        break;
    }
}

void THomeFrame::RankScrollMouseEnter(bool Study)
{
    HomeworkUnSelected();
    // Exactly one of the two panels carries a non-empty "Hot" value, so lighting one list also
    // puts out the other.
    StudyListRect->setProperty("Hot", Study ? QStringLiteral("study") : QString());
    GoldListRect->setProperty("Hot", Study ? QString() : QStringLiteral("gold"));
    for (QWidget* panel : {StudyListRect, GoldListRect}) {
        // Qt does not apply style sheet rules again when a dynamic property changes; unpolish and
        // polish make it evaluate the selectors anew.
        panel->style()->unpolish(panel);
        panel->style()->polish(panel);
    }
    auto header = [this](TRectangle* Target, const QString& Entry) {
        // When the skin has no such picture, the header keeps the one it has.
        const QPixmap picture = SkinPicture(Entry);
        if (!picture.isNull())
            Target->SetFillBitmap(picture);
    };
    // The pictures ending in 2 belong to the lit list and those ending in 1 to the other.
    header(StudyListLabelRect, Study ? QStringLiteral("png\\home\\studylist2.png") : QStringLiteral("png\\home\\studylist1.png"));
    header(GoldListLabelRect, Study ? QStringLiteral("png\\home\\goldlist1.png") : QStringLiteral("png\\home\\goldlist2.png"));
}

// ---- the unread count ---------------------------------------------------------------------

void THomeFrame::DisplayMessageNum(const QString& Text)
{
    // A text that yields no command is ignored.
    if (const std::optional<QString> command = HomeMessages::UnreadCount(Text))
        DoJobs(*command);
}

// ---- the course strip -------------------------------------------------------------------

void THomeFrame::BuildRecommandIcons(const QJsonObject& Goods)
{
    // The old widgets are deleted and the list emptied before anything new is added, so that a
    // tile's index, its tag and its place in the strip are the same number.
    qDeleteAll(RecommandGoods);
    RecommandGoods.clear();
    bool more = false;
    // HomeTiles also sets more, which decides whether the "更多…" label is shown.
    const QList<THomeTile> tiles = HomeTiles(Goods, &more);
    MoreBookLabel->setVisible(more);
    for (int i = 0; i < tiles.size(); ++i) {
        const THomeTile& t = tiles.at(i);
        auto* tile = new TBookIconFrame(RecommandVScrollBox);
        tile->setObjectName(QStringLiteral("RecommandIcon") + QString::number(i));
        tile->SetTag(i);
        tile->SetDescription(t.LessonName);
        tile->SetGoodsName(t.LessonName);
        tile->SetIsRecommand(JsonInt(t.Item, HomeKey::IsRecommend));
        // This holds the picture's key, not an address; StartLoadChain hands it to the chain,
        // which asks for the address with it.
        tile->SetGoodsPicURL(t.PicKey);
        tile->SetlessonName(t.LessonName);
        tile->SetLessonID(t.LessonId);
        tile->Setuid(JsonInt64(t.Item, HomeKey::Uid));
        tile->SetcourseCode(JsonString(t.Item, HomeKey::CourseCode));
        tile->SetcourseType(JsonString(t.Item, HomeKey::CourseType));
        tile->Seturl(JsonString(t.Item, HomeKey::Url));
        tile->Setversion(JsonString(t.Item, HomeKey::Version));
        tile->SetversionNo(JsonInt(t.Item, HomeKey::VersionNo));
        tile->SetLocalIcon(t.LocalIcon);
        // The handler captures the index and not the tile, and RecommendMouseUp looks the tile up
        // again.
        tile->SetOnBookMouseUp([this, i](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal) { RecommendMouseUp(i); });
        tile->SetSideShow(ssmRight);
        tile->SetMyHint(FServices.Hint);
        tile->SetFontStr(FontWQYdzStr.isEmpty() ? ServiceFontFamily() : FontWQYdzStr);
        tile->SetFontSize(RenderFontSize(12, 10));
        // Tile 3 starts at 668 and ends at 890, exactly TilesEnd, so it is still shown. Tile 4
        // would end at 1112 and is hidden.
        const int x = TileWidth * i + 2;
        SetDesignRect(tile, {x, (StripHeight - TileHeight) / 2, TileWidth, TileHeight});
        // The strip holds four; the rest are asked for their icons but stay out of sight
        // behind "更多…", which opens the whole list.
        tile->setVisible(x + TileWidth <= TilesEnd);
        RecommandGoods << tile;
    }
    // Tiles created later stack above older siblings, so the label is brought to the front once
    // all of them exist.
    MoreBookLabel->raise();
}

void THomeFrame::RecommendMouseUp(int Tag)
{
    TBookIconFrame* tile = RecommandGoods.value(Tag);
    if (!tile)
        return;
    // The choice is recorded before the command runs, so code reached through DoJobs already sees
    // it.
    curSelectRecommandIndex = Tag;
    DoJobs(HomeMessages::OpenLesson(tile->LessonID(), tile->lessonName()));
}

// File is either "default" or a path. An index without a tile, for instance after the strip was
// rebuilt shorter, is ignored.
void THomeFrame::ShowIcon(int Index, const QString& File)
{
    TBookIconFrame* tile = RecommandGoods.value(Index);
    if (!tile)
        return;
    tile->SetLocalIcon(File);
    QPixmap picture;
    if (File != QLatin1String(DefaultPicture))
        picture.load(File);
    // A file that is no picture shows the built-in icon.
    if (picture.isNull())
        picture = SkinPicture(QStringLiteral("png\\home\\defaulticon.png"));
    tile->IconImg()->SetPicture(picture);
}

// ---- the load chain ---------------------------------------------------------------------

void THomeFrame::StartLoadChain()
{
    // The files and keys are parallel lists: entry i of both belongs to the same tile or message.
    // The chain works on copies, so its changes to the message files have to be fetched back in
    // LoadChainEnded.
    QStringList tileFiles, tileKeys, messageFiles, messageKeys;
    for (TBookIconFrame* tile : RecommandGoods) {
        tileFiles << tile->LocalIcon();
        tileKeys << tile->GoodsPicURL();
    }
    for (TSystemMsgFrame* message : SysMsgList) {
        messageFiles << message->SysMsgLocalPic();
        messageKeys << message->sysMessPicURL();
    }
    FChain.Start(tileFiles, tileKeys, messageFiles, messageKeys);
}

bool THomeFrame::DownloadFile(const QString& Url, const QString& File)
{
    // A downloader that has been set replaces the whole transfer, including the making of the
    // folder.
    if (FDownloader)
        return FDownloader(Url, File);
    QDir().mkpath(QFileInfo(File).path());
    THttpTransfer transfer(this);
    transfer.SetDownloadURL(Url);
    transfer.SetSaveFile(File);
    transfer.DownloadingQuiet();
    return transfer.DownloadResult();
}

void THomeFrame::LoadChainEnded()
{
    // A failed download has turned its entry into "default" in the chain's copy. It is copied back
    // first, because DisplaySystemMsg reads the files from the dots.
    for (int i = 0; i < SysMsgList.size(); ++i)
        SysMsgList.at(i)->SetSysMsgLocalPic(FChain.MessageFile(i));
    // -1 sends DisplaySystemMsg into its first-picture branch, which shows message 0 without a
    // fade.
    SysMsgSelected = -1;
    DisplaySystemMsg();
    CycleShowTimer->start();
    RepairUpload();
}

// ---- the carousel -----------------------------------------------------------------------

void THomeFrame::BuildSysMsgList(const QJsonObject& Messages)
{
    // Each message becomes one dot, which also carries the message's data, so SysMsgList serves as
    // both the indicator and the message store. The old dots go first, keeping list index and
    // message index equal.
    qDeleteAll(SysMsgList);
    SysMsgList.clear();
    const QList<THomeMessage> messages = HomeMessagesOf(Messages);
    const int n = messages.size();
    constexpr int w = TSystemMsgFrame::DotSide, h = TSystemMsgFrame::DotSide, W = 325, H = 180;
    for (int i = 0; i < n; ++i) {
        const THomeMessage& m = messages.at(i);
        auto* dot = new TSystemMsgFrame(SystemMessage);
        dot->setObjectName(QStringLiteral("SysMsgItem") + QString::number(i));
        dot->SetContent(m.Content);
        dot->SetCreated(m.Created);
        dot->SetStatus(m.Status);
        dot->SetsysMessPicURL(m.PicKey);
        dot->SetsystemMessageId(m.Id);
        dot->SetteacherId(m.TeacherId);
        dot->SetTitle(m.Title);
        dot->Seturl(m.Url);
        dot->SetSysMsgLocalPic(m.LocalPic);
        // The row of dots is centred in 325 and ends 5 above the bottom. With three dots of side
        // 10 it takes 45, so they start at 140, 155 and 170.
        SetDesignRect(dot, {(W - n * (w + 5)) / 2 + i * (w + 5), H - h - 5, w, h});
        FClicks->OnClick(dot, [this, i] { SystemMsgIndicatorClick(i); });
        dot->show();
        SysMsgList << dot;
    }
}

// Gives the built-in picture for "default", for an index without a message and for a file that
// does not load. A null result means a named file is not on disk, and DisplaySystemMsg then leaves
// the shown picture alone.
QPixmap THomeFrame::SysMsgPicture(int Index) const
{
    const TSystemMsgFrame* message = SysMsgList.value(Index);
    const QString file = message ? message->SysMsgLocalPic() : QLatin1String(DefaultPicture);
    const QPixmap fallback = SkinPicture(QStringLiteral("png\\home\\DefaultSysMsg.png"));
    if (file == QLatin1String(DefaultPicture))
        return fallback;
    if (!QFileInfo::exists(file))
        return QPixmap(); // what was shown stays
    QPixmap picture(file);
    return picture.isNull() ? fallback : picture;
}

QPixmap THomeFrame::MessagePicture() const
{
    return SystemMessage->FillBitmap();
}

// Shows the message at SysMsgSelected, where -1 means that none has been shown yet.
// SysMsgLastSelected must still hold the previous message on entry, since the fade starts from it;
// callers update it afterwards.
void THomeFrame::DisplaySystemMsg()
{
    const int n = SysMsgList.size();
    auto show = [this](const QPixmap& Picture) {
        if (!Picture.isNull())
            SystemMessage->SetPicture(Picture);
    };
    if (SysMsgSelected == -1) {
        if (n >= 1) {
            show(SysMsgPicture(0));
            SysMsgSelected = 0;
            // Both indexes start at 0, so the next step fades away from the first message.
            SysMsgLastSelected = 0;
            for (int i = 0; i < n; ++i)
                SysMsgList.at(i)->SetSelected(i == 0);
        } else {
            // No message: the built-in picture.
            show(SysMsgPicture(-1));
        }
    } else if (n == 1) {
        show(SysMsgPicture(SysMsgSelected));
        SysMsgList.first()->SetSelected(true);
    } else if (n >= 2) {
        // With no picture to go to, the fade is left out, but the dots still move to the new
        // message.
        const QPixmap to = SysMsgPicture(SysMsgSelected);
        if (!to.isNull())
            SystemMessage->FadeTo(SysMsgPicture(SysMsgLastSelected), to);
        for (TSystemMsgFrame* dot : SysMsgList)
            dot->SetSelected(false);
        if (TSystemMsgFrame* selected = SysMsgList.value(SysMsgSelected))
            selected->SetSelected(true);
    }
    // An index of -1 finds no message, which gives the plain arrow, as does a message without a
    // link.
    const TSystemMsgFrame* selected = SysMsgList.value(SysMsgSelected);
    SystemMessage->setCursor(selected && !selected->url().isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The steps from here on run on every call, whichever branch was taken.
    SetCanClose(true);
    FBusy->SetBusy(false);
    RecommandVScrollBox->show();
    DoJobs(QStringLiteral("HomeOK"));
    RepainTimer->start();
}

void THomeFrame::CycleShowTimerTimer()
{
    const int n = SysMsgList.size();
    // With three messages the index goes 0, 1, 2 and back to 0. With none it stays at -1, and the
    // built-in picture is shown.
    SysMsgSelected = n > 0 ? (SysMsgSelected + 1 >= n ? 0 : SysMsgSelected + 1) : -1;
    DisplaySystemMsg();
    // Set only after the display, which needed the old value as the start of its fade.
    SysMsgLastSelected = SysMsgSelected;
}

void THomeFrame::SystemMessageHover(bool In)
{
    // Paused under the pointer, only once the page has loaded.
    if (FBusy->Busy())
        return;
    // Leaving restarts the timer only while FExit.bStop is not set.
    if (In)
        CycleShowTimer->stop();
    else if (!FExit.bStop)
        CycleShowTimer->start();
}

void THomeFrame::SystemMessageMouseUp()
{
    const TSystemMsgFrame* selected = SysMsgList.value(SysMsgSelected);
    if (!selected || selected->url().isEmpty())
        return;
    // A link opens in the desktop's browser, and only an http or https one: nothing
    // is started with it as an argument.
    const QString link = OpenableLink(selected->url());
    if (link.isEmpty()) {
        procSaveLog(QStringLiteral("error:THomeFrame SystemMessageMouseUp: not an http or https link, ignored: ") +
                    selected->url());
        return;
    }
    // A link that fails to open is only logged; the user gets no message.
    if (!QDesktopServices::openUrl(QUrl(link)))
        procSaveLog(QStringLiteral("error:THomeFrame SystemMessageMouseUp: the link did not open: ") + link);
}

void THomeFrame::SystemMsgIndicatorClick(int Tag)
{
    SysMsgSelected = Tag;
    // Clicking the dot of the message already shown does nothing, which avoids a fade from a
    // picture to itself.
    if (SysMsgSelected != SysMsgLastSelected) {
        DisplaySystemMsg();
        SysMsgLastSelected = SysMsgSelected;
    }
}
