#pragma once
// The paper preview's stored files, on the teacher frame's download step (request 13,
// reply 14 by material kind):
//   2  the paper package of a spoken or combined preview, asked after every spoken build:
//      a copy that is there and whose MD5 is "md5Code" exactly is used; any other copy is
//      deleted and fetched again; a download that fails or does not match shows
//      "下载试题资源出错" and closes the preview; a preview that stopped for the package
//      is built again once it is there;
//   3  a listening audio (a play button of a listening preview) into tmp/qvoice.mp3,
//      played from disk; when nothing can be played the button is reset;
//   4  a picture shown over the preview, into tmp/apic.jpg;
//   6  the pictures of a listening preview, one after another in build order, each into
//      its local file and its image; a failure stops the chain.
// Downloads go through the transfer form behind the exam transfers' port (tests give a
// fake). Main thread only.

#include "ExamTransferPorts.h"
#include "InterfaceArchive.h"
#include "PaperReviewCore.h"

#include <functional>

class QWidget;
class TMaterialDownloads;

// What the download step reads of the open preview and hands to it.
class IPaperPreview
{
public:
    virtual ~IPaperPreview() = default;
    virtual qint64 PaperID() const = 0;
    virtual QString PaperFile() const = 0;
    virtual QString PaperFileMD5() const = 0;
    virtual QString PaperLocalFile() const = 0;
    virtual bool ParseFinish() const = 0;
    virtual int PaperType() const = 0; // -1 a listening paper
    virtual int HearPicCount() const = 0;
    virtual THearPicture HearPic(int Index) const = 0;
    // The picture of record Index was downloaded to File: its image shows it.
    virtual void LoadHearPic(int Index, const QString& File) = 0;
};

struct TPreviewPorts
{
    TExamTransferFactory Transfers = HttpTransfers();
    TGetStrProc DoJob = [](const QString&) {};
    QWidget* Owner = nullptr;
    std::function<void(const QString&)> ShowMessage = [](const QString&) {};
    // Asks the download address of Key for a material kind (13).
    std::function<void(int Kind, const QString& Key)> Ask = [](int, const QString&) {};
    // The open preview; null when none.
    std::function<IPaperPreview*()> Preview = [] { return static_cast<IPaperPreview*>(nullptr); };
    // Closes the preview (its audio stopped).
    std::function<void()> Close = [] {};
    // Makes the preview again and builds it from the paper text kept for its paper.
    std::function<void()> Rebuild = [] {};
    // Plays a file from disk.
    std::function<void(const QString& File)> Play = [](const QString&) {};
    // A play found nothing to play: its button rests again.
    std::function<void()> PlayFailed = [] {};
    std::function<void()> Repaint = [] {};
};

class TPreviewDownloads
{
public:
    enum : int { PreviewPackage = 2, HearVoice = 3, HearPicture = 6 };

    explicit TPreviewDownloads(TPreviewPorts Ports);

    // Hands the kinds above to the frame's download step.
    void Register(TMaterialDownloads& Downloads);

    // The preview finished building: a listening preview's first picture, or a spoken
    // preview's package, is asked.
    void ReviewShowed();
    // A listening audio by storage key (kind 3).
    void PlayHearVoice(const QString& Key);
    // Reply 14 of one of the kinds above.
    void Parse(int Kind, const QString& Url);

    // The listening picture being fetched.
    int HearPaperPicCount = 0;

private:
    void PackageArrived(const QString& Url);
    void HearVoiceArrived(const QString& Url);
    void HearPictureArrived(const QString& Url);
    bool Download(const QString& Url, const QString& File);

    TPreviewPorts FPorts;
};

// A package entry as bytes, read from the local copy through Reader (an archive object
// with the package password): empty when there is no copy or no such entry (names
// compare without regard to case).
QByteArray PackageEntry(const IArchivePtr& Reader, const QString& Package, const QString& Entry);
// The preview's voice: the entry extracted into File (any older file there is deleted
// first). False when there is no copy or no such entry.
bool ExtractPackageVoice(const IArchivePtr& Reader, const QString& Package, const QString& Entry, const QString& File);
