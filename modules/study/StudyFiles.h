#pragma once
// The study frame's file transfers. The module holds no file addresses of its own: a
// stored file is named by its key, the server turns the key into a download address
// (request 13, reply 14) or hands out an upload form (request 11, reply 12).
//
// Downloads: the caller sets NowLoadType (what the next reply 14 is for) and asks for the
// key's address (GetDownLoadURLResource). Reply 14 is taken while bFllowDownload is set,
// one at a time; an error reply shows its text and leaves WorkState as it was; otherwise,
// unless the frame is stopping, the reply goes by NowLoadType: tile pictures and
// packages to the hooks the course home and the book pages give (StudyFiles::Hooks),
// material recordings and content pictures to the quiet downloads here, a shared
// recording's address to nothing. Every local file name that comes from the server (a
// download address, a key) goes through base's KeyFileName: a name it refuses is a
// failed download with a log line, and a file never lands outside its folder.
//
// Uploads: a share asks for an upload form through a wait for reply 12 (StudyReplies.h),
// so a reply that comes after its share gave up uploads nothing; then the form's fields
// and the file are posted with the transfer form (UpLoadDataFile).
//
// Main thread; the transfer forms run their HTTP work on threads of their own.

#include "StudyDispatcher.h"
#include "StudyReplies.h"
#include "StudyTypes.h"

#include <QString>

#include <functional>

struct TStudyPorts;
struct TStudyState;
class QWidget;

// What reply 14 hands the areas that asked for an address.
struct TStudyLoadHooks
{
    // A tile picture (LTRecommPic, LTMaterialsPic, LTMyCoursePic, LTMyCourse_OutsidePic,
    // LTMyCourse_Usually): the course home downloads and shows it and goes on with its chain.
    std::function<void(TLoadType Type, const QString& Url, const QString& Key)> Picture;
    // A package (LTWordPackage, LTLessonPackage): downloaded and opened by the book road.
    std::function<void(TLoadType Type, const QString& Url, const QString& Key)> Package;
    // The name of the material tile whose recording is fetched (for the failure message).
    std::function<QString()> MaterialName;
    // An address that will not come for what was asked (the reply was a refusal, or the
    // frame is stopping): the asker stops waiting for it.
    std::function<void(TLoadType Type)> Lost;
};

class TStudyFiles
{
public:
    TStudyFiles(TStudyState& State, TStudyPorts& Ports) : FState(State), FPorts(Ports) {}

    // The owner of the transfer forms: the frame, which owns this (none in headless runs).
    void SetOwner(QWidget* Owner) { FOwner = Owner; }
    TStudyLoadHooks& Hooks() { return FHooks; }

    // Request 13 for Key: hides the hint bubble, allows the next reply 14, sends.
    void GetDownLoadURLResource(const QString& Key);
    // Request 11 for Key, sent through a fresh wait for reply 12, which the caller keeps
    // while it waits. Sets bFllowUpload.
    TReplyWait GetUpLoadURLResource(const QString& Key);

    // The dispatcher's rows: reply 14 and reply 12.
    void DownloadAddress(const TStudyMessage& Message);
    void UploadAddress(const TStudyMessage& Message);

    // Where a stored file is kept: Data/ (packages, material recordings and pictures) and
    // pics/book/ (tile pictures) beside the program, under the file name of the key or
    // address. Empty (and logged) when the name is refused.
    static QString DataFile(const QString& KeyOrUrl);
    static QString PictureFile(const QString& KeyOrUrl);

    // Quiet downloads (no form) of a material's recording and of a picture of its text,
    // into Data/. False when the name is refused or the download fails. The key is not used.
    bool DownLoadMaterialVoice(const QString& Url, const QString& Key);
    bool DownLoadMaterialContentPic(const QString& Url, const QString& Key);

    // A download of Url into File (its folder made): quietly, or in the transfer form
    // shown modally with Description under its title (the form tells the host "show
    // module" and "close module" around itself). True when the file came.
    bool DownloadQuietTo(const QString& Url, const QString& File);
    bool DownloadWithForm(const QString& Url, const QString& File, const QString& Description);

    // Posts FileName with the form of reply 12 (ReplyText): its "uploadurl", then every
    // member of its "fields" (an object, or the text of one) as a text field, then the
    // file. True when the server took it; otherwise "上传文件时出错，请稍后再试" is shown.
    bool UpLoadDataFile(const QString& ReplyText, const QString& FileName);

    // A whole upload of a share: asks for the form of Key, waits for it (80 steps of
    // 100 ms, ending early on bStop) and posts File. False when File is missing (before or
    // after the wait), no form came, the server refused one, the frame stops, or the post
    // failed.
    bool UploadShared(const QString& Key, const QString& File);

private:
    bool DownloadQuiet(const QString& Url, const char* What);

    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyLoadHooks FHooks;
    QWidget* FOwner = nullptr;
};
