#pragma once
// The home page's load chain: after reply 2002 it shows the course tiles' icons one tile
// per pass, then fetches the system messages' pictures one message per pass, and then
// runs the end steps (the carousel's first picture, the overlay off, "HomeOK", the
// carousel, the re-send run). A picture not on disk yet costs a download address
// (request 13, reply 14) and a quiet download, one at a time; once on disk it is taken
// from there. The tile passes follow each other through a 10 ms timer.
//
// The chain always ends: a failed download, a reply 14 with an error (its text shown
// first) or without an address count as a failed download (the default picture, and
// the chain goes on); with no message the end steps still run. A reply 14 that no pass
// is waiting for changes nothing.
//
// Headless: the page gives the ports (files, requests, downloads, pictures, the timer).
// Main thread only.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// What the pending download address is for.
enum class TLoadType : unsigned char { None, ServerMsg, RecommandIcon };

// "default" as a local picture: the built-in picture of the skin.
inline constexpr const char* DefaultPicture = "default";

struct THomeChainPorts
{
    std::function<bool(const QString& File)> FileExists;
    // Request 13 for Key.
    std::function<void(const QString& Key)> AskUrl;
    // Downloads Url into File (its folder made first); true when the whole file arrived.
    std::function<bool(const QString& Url, const QString& File)> Download;
    // Tile Index shows File ("default": the built-in icon; a file that does not load: the
    // built-in icon too).
    std::function<void(int Index, const QString& File)> ShowIcon;
    // Starts the 10 ms timer whose tick calls TimerTick.
    std::function<void()> ArmTimer;
    std::function<void(const QString& Text)> ShowMessage;
    // The end steps.
    std::function<void()> End;
};

class THomeLoadChain
{
public:
    void SetPorts(THomeChainPorts Ports) { FPorts = std::move(Ports); }

    // A new chain over the tiles' and the messages' local pictures ("default" for one
    // without a key) and their keys: icon passes first, or picture passes when there
    // are no tiles.
    void Start(const QStringList& TileFiles, const QStringList& TileKeys, const QStringList& MessageFiles,
               const QStringList& MessageKeys);
    // Reply 14.
    void UrlReply(const QJsonObject& Reply);
    // The 10 ms timer's tick: the next tile.
    void TimerTick();

    // A local picture, as the lists keep it: set to "default" by a failed download.
    QString TileFile(int Index) const { return FTileFiles.value(Index); }
    QString MessageFile(int Index) const { return FMessageFiles.value(Index); }
    // True from the first download address asked for on.
    bool FollowDownload() const { return FFollowDownload; }
    TLoadType NowLoad() const { return FNowLoad; }
    bool Waiting() const { return FWaiting; }
    bool Ended() const { return FEnded; }
    int IconIndex() const { return FIconIdx; }
    int MessageIndex() const { return FMsgIdx; }

private:
    void IconPass();
    void PicturePass();
    void NextPicture();
    void BeginPictures();
    void Finish();

    THomeChainPorts FPorts;
    QStringList FTileFiles, FTileKeys, FMessageFiles, FMessageKeys;
    int FIconIdx = 0;
    int FMsgIdx = 0;
    TLoadType FNowLoad = TLoadType::None;
    bool FFollowDownload = false;
    bool FWaiting = false;
    bool FEnded = false;
    bool FRunning = false;
};
