/*
 * Steps through the tiles and then the messages by index, with at most one address request open at
 * a time. A pass either settles the current entry or asks for its address and stops; FWaiting
 * marks that stop, and UrlReply ends it. FNowLoad tells UrlReply which list the answer belongs to.
 */
#include "HomeLoadChain.h"

#include "HomeProtocol.h"
#include "JsonValues.h"
#include "ServerRequest.h"

void THomeLoadChain::Start(const QStringList& TileFiles, const QStringList& TileKeys, const QStringList& MessageFiles,
                           const QStringList& MessageKeys)
{
    FTileFiles = TileFiles;
    FTileKeys = TileKeys;
    FMessageFiles = MessageFiles;
    FMessageKeys = MessageKeys;
    FIconIdx = 0;
    FMsgIdx = 0;
    FNowLoad = TLoadType::None;
    FWaiting = false;
    FEnded = false;
    FRunning = true;
    if (!FTileFiles.isEmpty())
        IconPass();
    else
        BeginPictures();
}

void THomeLoadChain::IconPass()
{
    // Finding the end here hands over to the messages.
    if (FIconIdx >= FTileFiles.size()) {
        BeginPictures();
        return;
    }
    const QString file = FTileFiles.at(FIconIdx);
    if (file == QLatin1String(DefaultPicture) || FPorts.FileExists(file)) {
        FPorts.ShowIcon(FIconIdx, file);
    } else {
        // Not fetched yet: its address first; reply 14 runs this pass again.
        FFollowDownload = true;
        // The state is set before AskUrl, so a reply that comes during the call is already
        // expected.
        FNowLoad = TLoadType::RecommandIcon;
        FWaiting = true;
        FPorts.AskUrl(FTileKeys.value(FIconIdx));
        return;
    }
    ++FIconIdx;
    if (FIconIdx < FTileFiles.size())
        FPorts.ArmTimer();
    else
        BeginPictures();
}

void THomeLoadChain::TimerTick()
{
    // Ticks count only in the tile phase and with no request open.
    if (FRunning && !FWaiting && FNowLoad != TLoadType::ServerMsg)
        IconPass();
}

void THomeLoadChain::BeginPictures()
{
    FMsgIdx = 0;
    PicturePass();
}

void THomeLoadChain::PicturePass()
{
    // Messages without a picture key, or whose picture is on disk, cost no request.
    while (FMsgIdx < FMessageFiles.size()) {
        const QString file = FMessageFiles.at(FMsgIdx);
        if (file != QLatin1String(DefaultPicture) && !FPorts.FileExists(file)) {
            FFollowDownload = true;
            FNowLoad = TLoadType::ServerMsg;
            FWaiting = true;
            FPorts.AskUrl(FMessageKeys.value(FMsgIdx));
            return;
        }
        ++FMsgIdx;
    }
    Finish();
}

void THomeLoadChain::NextPicture()
{
    ++FMsgIdx;
    PicturePass();
}

void THomeLoadChain::Finish()
{
    // The state is final before End is called, so the end steps can read the results or start a
    // new chain.
    FRunning = false;
    FNowLoad = TLoadType::None;
    FEnded = true;
    FPorts.End();
}

void THomeLoadChain::UrlReply(const QJsonObject& Reply)
{
    if (!FFollowDownload || !FWaiting)
        return;
    // Cleared first, so a second reply to the same request is dropped.
    FWaiting = false;
    const TServerRefusal refusal = ReadRefusal(Reply);
    const QString url = JsonString(Reply, HomeKey::Url);
    bool loaded = false;
    if (refusal.Refused())
        FPorts.ShowMessage(refusal.Text);
    if (FNowLoad == TLoadType::RecommandIcon) {
        const QString file = FTileFiles.value(FIconIdx);
        if (!refusal.Refused() && !url.isEmpty())
            loaded = FPorts.Download(url, file);
        // "default" makes the repeated pass show the built-in icon instead of asking for the same
        // address again.
        if (!loaded)
            FTileFiles[FIconIdx] = QLatin1String(DefaultPicture);
        // The same tile again: it shows what came, or the built-in icon, and moves on.
        IconPass();
    } else if (FNowLoad == TLoadType::ServerMsg) {
        const QString file = FMessageFiles.value(FMsgIdx);
        if (!refusal.Refused() && !url.isEmpty())
            loaded = FPorts.Download(url, file);
        if (!loaded)
            FMessageFiles[FMsgIdx] = QLatin1String(DefaultPicture);
        // Unlike a tile, a message is not passed over again: its file name is settled, and the
        // index moves on.
        NextPicture();
    }
}
