#pragma once
// The teacher module's download step for stored files: a sender asks the file's address
// (request 13) after saying what the reply is for (the material kind), and the address
// reply (14) downloads and checks the file and goes on by the kind. The kinds of the
// marking chain are built here:
//   0  the paper package of the sheet being marked (its paper at PaperIndex), then the
//      next paper, or the sheet after the last;
//   1  the sheet's answer package (its sheet at PaperIndex), then the next one while the
//      index names both a paper and a sheet (sheet i belongs to paper i).
// A cached package is used only when its MD5 is the expected one (without regard to
// case): a package that differs is deleted and downloaded once more, and when that one
// differs too the teacher is told and the chain stops with PaperDownloadOK false (no
// mismatched or same-named package is ever marked against). Other kinds (the preview's
// package, listening audio and pictures, a homework recording) are handlers the pages
// that own them set.
//
// Downloads go through base's transfer form (modal; its own threads move the bytes),
// behind the exam transfers' port, so tests give a fake. Main thread only.

#include "ExamTransferPorts.h"
#include "MarkingCore.h"

#include <QJsonObject>
#include <QList>
#include <QMap>

#include <functional>

class QWidget;

// What the step reaches outside itself.
struct TMaterialPorts
{
    std::function<void(const QString&)> Send = [](const QString&) {};       // a request's text
    std::function<void(const QString&)> ShowMessage = [](const QString&) {};
    TExamTransferFactory Transfers = HttpTransfers();
    TGetStrProc DoJob = [](const QString&) {}; // told "show module" and "close module" around the form
    QWidget* Owner = nullptr;
    std::function<qint64()> Uid = [] { return qint64(0); };
    // An address of this kind is asked (the frame notes that reply 14 is not a review's).
    std::function<void(int Kind)> Asking = [](int) {};
    // The last paper is there: the sheet is asked.
    std::function<void()> SheetWanted = [] {};
    // A step ended without failure: the window is repainted.
    std::function<void()> Repaint = [] {};
};

class TMaterialDownloads
{
public:
    enum : int { PaperPackage = 0, AnswerPackage = 1 };
    using TKindHandler = std::function<void(const QString& Url)>;

    explicit TMaterialDownloads(TMaterialPorts Ports);

    // The marking chain's lists (the frame's), kept while the scoring panel is open.
    void SetLists(const QList<TPaperMaterial>* Materials, const QList<TPaperInfos>* Infos);
    void ClearLists();

    // Asks the address of the paper package at PaperIndex (a synchronous-training paper
    // without one counts as fetched; any other without one is "没有可下载的试卷").
    void SendPaperMaterial();
    // Asks the address of the answer package at PaperIndex ("没有可下载的答卷" when there is
    // none, unless its paper is a synchronous-training one).
    void SendAnswerMaterial();
    // Reply 14 of a request sent for a material kind.
    void ParsePaperDownload(const QJsonObject& Reply);
    // Another page's kind (2, 3, 5, 6): its handler gets the address.
    void SetKindHandler(int Kind, TKindHandler Handler) { FHandlers.insert(Kind, std::move(Handler)); }
    // Asks the address of a stored file for another page's kind.
    void AskFor(int Kind, const QString& Key) { Ask(Kind, Key); }
    // Downloads an address into File through the transfer form (no digest to check);
    // false, with nothing left behind, when it fails.
    bool Fetch(const QString& Url, const QString& File, const QString& Description)
    {
        return Download(Url, File, Description);
    }

    int PaperIndex = 0;
    int PaperMaterialType = PaperPackage;
    bool PaperDownloadOK = false;

private:
    bool FetchChecked(const QString& Url, const QString& File, const QString& Md5, const QString& Description);
    bool Download(const QString& Url, const QString& File, const QString& Description);
    void Ask(int Kind, const QString& Key);

    TMaterialPorts FPorts;
    const QList<TPaperMaterial>* FMaterials = nullptr;
    const QList<TPaperInfos>* FInfos = nullptr;
    QMap<int, TKindHandler> FHandlers;
};
