#pragma once
// The exam module's files: paper packages and listening media fetched through the
// server's download addresses into two caches beside the program, single entries read
// out of a package for the runners, the answer package of a spoken run, and its upload.
//
//   tmp/ExamPaper/  spoken paper packages, each under the last segment of its "paperFile";
//   tmp/            listening audio and pictures, each under the last segment of its key.
//
// A download is always saved under the name the cache is looked up by (the key's last
// segment, never the address's), so an address that names another file still fills the
// cache. A local name that is "", ".", "..", holds a separator or control character, or
// is longer than 200 bytes is refused and logged: a name from the server never leaves
// its cache. Addresses are taken only over http or https.
//
// A spoken package is used only when its MD5 equals the paper's "md5Code" (compared
// without regard to case) and it opens with the package password; a cached package that
// fails either is deleted and downloaded once more, a downloaded one that fails is
// deleted, and the student is told "下载考题失败,程序将回到上一级目录". Every package entry is
// looked up by its exact name. The package password comes from the settings and never
// reaches a log.
//
// The download-address replies (14) reach Msg_DownloadUrl through the frame's dispatcher
// (TExamDispatch), which hands on only the one reply of an outstanding request 13; what
// the reply was for is the dispatcher's DownLoadType. A failed listening download asks
// "下载考卷失败，是否重新下载？" in a loop, each yes asking for a fresh address, never by
// calls nested in calls. Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamTransferPorts.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class TExamDispatch;

// What the frame does when a transfer ends.
struct TExamTransferEvents
{
    std::function<void()> SpokenReady;        // the package is there: the spoken run starts
    std::function<void()> ListenReady;        // every listening part's audio is there: the listening page starts
    std::function<void()> BackHome;           // the exam cannot start: the home page
    std::function<void(int)> SetWorkState;    // 1 busy, 2 idle
    std::function<bool()> Stopped;            // the frame's bStop: the student left
};

// The answer package of a run (what the submission record names).
struct TAnswerPackage
{
    bool AnswersRecorded = false;  // tmp/exam held answer files: "paperFile" is set
    bool Packed = false;           // the package was written
    QString File;                  // Fail/Exam/<package name>
    QString Md5;                   // its MD5, upper case; empty when it was not written
};

class TExamTransfers
{
public:
    TExamTransfers(TExamDispatch& Dispatch, TExamTransferPorts Ports, TExamTransferEvents Events);

    // ---- names ----
    // The local file name of a server key: its last segment after "/" or "\"; empty
    // (logged as an error) when refused.
    static QString LocalName(const QString& Key);
    // tmp/ExamPaper/<local name> of a paper's "paperFile"; empty when refused.
    static QString PackagePath(const QString& PaperFile);
    // tmp/<local name> of a listening key; empty when refused.
    static QString ListenPath(const QString& Key);

    // ---- requests ----
    // 13 for Key; the next 14 is for Purpose.
    void GetDownLoadURLResource(const QString& Key, TDownLoadType Purpose);
    // 11 for Key; its 12 is awaited by the sender (TExamDispatch's SendFile flag).
    void GetUpLoadURLResource(const QString& Key);

    // ---- spoken paper package ----
    // The start button's spoken branch: a usable cached package starts the run at once;
    // otherwise it is asked for (the 14 continues). ExamName describes the download.
    void StartSpokenPaper(const TeduExamPaper& Paper, const QString& ExamName);

    // ---- listening media ----
    // Starts the walk over the listening parts' audio from the first part.
    void StartListenDownloads(const TOwnedList<TeduListenPart>& Parts);
    // Walks the parts from Index: asks for the first missing audio, or starts the
    // listening page when none is missing.
    void DownLoadListen(int Index);
    int ListenDownLoadCount() const { return FListenDownLoadCount; }
    int DownloadListenIndex() const { return FDownloadListenIndex; }
    // A listening picture: the cached file, else its address asked for (waiting up to
    // 50 x 100 ms) and the file downloaded quietly. The file's path, empty when it could
    // not be had (the picture is then skipped).
    QString ListenPicture(const QString& Key);
    // The address and download of a listening picture alone (the cache not looked at).
    bool DownLoadListenPicture(const QString& Key);
    QString ListenPictureUrl() const { return FListenPictureUrl; }

    // The downloads themselves, with the transfer form (the dialog, or quietly): the
    // paper package into tmp/ExamPaper/ under the name of the paper being fetched, a
    // listening file into tmp/ under the name of its key. False when the address is not
    // http or https, the download fails or gives nothing; no file is then left.
    bool DownLoadResource(const QString& Url, const QString& Description);
    bool DownLoadListenResource(const QString& Url, const QString& Key, const QString& Description, bool ShowDialog);

    // ---- the download-address reply (14) ----
    void Msg_DownloadUrl(const QJsonObject& Reply);

    // ---- package entries ----
    // Writes the audio entry (looked up by the last segment of EntryName) of the cached
    // package of PackageKey to TargetFile. False (logged) when the package cannot be
    // read, the entry is absent or the file cannot be written.
    bool GetAudioFileBytePackage(const QString& PackageKey, const QString& EntryName, const QString& TargetFile);
    // The bytes of a picture entry (looked up by the whole of EntryName); empty when
    // absent or unreadable (logged).
    QByteArray GetPictureBytePackage(const QString& PackageKey, const QString& EntryName);
    // An audio entry written to tmp/temp.mp3 for playing; its path, empty when it could
    // not be had.
    QString AudioForPlaying(const QString& PackageKey, const QString& EntryName);

    // ---- the answer package and its upload ----
    // Packs the run's answers (tmp/exam, its WAVs deleted) into Fail/Exam/<PackName>
    // with the package password; its MD5 when written. When packing fails the MP3s stay
    // in tmp/exam.
    TAnswerPackage PackAnswers(const QString& PackName);
    // One multipart upload of FileName to the address and with the fields of the reply
    // text Reply12 ("uploadurl"; "fields" an object or the JSON text of one). True only
    // when the storage answered 204; otherwise "上传文件时出错，请稍后再试。" is shown.
    bool UpLoadDataFile(const QString& Reply12, const QString& FileName);

private:
    bool Download(const QString& Url, const QString& Target, const QString& Description, bool Dialog);
    // The address of Key, asked and awaited here (up to 50 x 100 ms); empty without one.
    QString AwaitAddress(const QString& Key, TDownLoadType Purpose);
    bool PackageUsable(const QString& Path) const;
    void SpokenUrl(const QString& Url);
    void ListenUrl(QString Url);
    void FailToHome(const QString& Why);
    bool Stopped() const { return FEvents.Stopped && FEvents.Stopped(); }
    void SetWorkState(int State) const;

    TExamDispatch& FDispatch;
    TExamTransferPorts FPorts;
    TExamTransferEvents FEvents;

    // The spoken paper being fetched.
    QString FPaperFile, FMd5Code, FExamName;
    // The listening walk: the parts' "voice" keys.
    QStringList FListenVoices;
    int FListenDownLoadCount = 0;
    int FDownloadListenIndex = 0;
    // An address awaited here rather than handed to the walk.
    bool FAwaitingAddress = false;
    bool FAddressArrived = false;
    QString FListenPictureUrl;
};
