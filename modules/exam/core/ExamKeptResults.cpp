#include "ExamKeptResults.h"

#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamRejudgeWrite.h"
#include "ExamResults.h"
#include "KeyFileName.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

// ---- the files ------------------------------------------------------------------------------

qint64 TKeptExamRoad::UidOfName(const QString& Name)
{
    const int dash = Name.indexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 uid = (dash < 0 ? Name : Name.left(dash)).toLongLong(&ok);
    return ok ? uid : 0;
}

QStringList TKeptExamRoad::KeptResults(const QString& Folder, qint64 Uid)
{
    QStringList mine;
    if (Uid <= 0)
        return mine;
    const QStringList names =
        QDir(Folder).entryList({QStringLiteral("*.spn")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (UidOfName(name) == Uid)
            mine << name;
    return mine;
}

QString TKeptExamRoad::PackageOf(const TeduReq_ExamScore& Record)
{
    if (Record.GetpaperFile().trimmed().isEmpty())
        return QString();
    // The key's last segment, held to a plain file name of the folder.
    return KeyFileName(QString(Record.GetpaperFile()).replace(QLatin1Char('/'), QLatin1Char('\\')));
}

bool TKeptExamRoad::ReleasePackage(const QString& Folder, const QString& Package)
{
    if (Package.isEmpty())
        return false;
    const QString waiting = Folder + QLatin1Char(',') + Package;
    const QString plain = Folder + Package;
    if (QFileInfo::exists(waiting) && !QFileInfo::exists(plain) && !QFile::rename(waiting, plain))
        procSaveLog(QStringLiteral("error:exam package not renamed: ") + waiting);
    return QFileInfo::exists(plain);
}

namespace {

bool HasPendingAnswers(const TeduReq_ExamScore& Record)
{
    QJsonArray content;
    return ParseJsonArray(Record.Getcontent(), &content) && CountPendingContentAnswers(content) > 0;
}

} // namespace

// ---- the road -------------------------------------------------------------------------------

TKeptExamRoad::TKeptExamRoad(TKeptExamPorts Ports) : FPorts(std::move(Ports)) {}

TKeptExamRoad::~TKeptExamRoad() = default;

void TKeptExamRoad::Start(const QString& Folder, QStringList Files, std::function<void()> Done)
{
    FFolder = Folder;
    FFiles = std::move(Files);
    FDone = std::move(Done);
    FRecord.reset();
    FRunning = true;
    FWaiting = false;
    ++FCall;
    FStep = TStep::Next;
    Loop();
}

void TKeptExamRoad::Loop()
{
    // Resumed by a port that answered in place: the loop further up the stack goes on.
    if (FInLoop)
        return;
    FInLoop = true;
    const std::weak_ptr<int> alive = FAlive;
    while (FRunning && !FWaiting) {
        if (FStep == TStep::Finish) {
            FRunning = false;
            FInLoop = false;
            FRecord.reset();
            const auto done = std::move(FDone);
            FDone = nullptr;
            if (done)
                done(); // may delete this
            return;
        }
        Step();
        // A port kept the window alive: the page may have gone, and this road with it.
        if (alive.expired())
            return;
    }
    FInLoop = false;
}

std::function<void()> TKeptExamRoad::Resume(TStep Then)
{
    FStep = Then;
    FWaiting = true;
    const quint64 call = ++FCall;
    const std::weak_ptr<int> alive = FAlive;
    return [this, alive, call] {
        if (alive.expired() || call != FCall || !FWaiting)
            return;
        FWaiting = false;
        Loop();
    };
}

void TKeptExamRoad::Drop()
{
    if (!FFiles.isEmpty())
        FFiles.removeFirst();
    FRecord.reset();
}

void TKeptExamRoad::Step()
{
    switch (FStep) {
    case TStep::Next: {
        if (FPorts.Stopped() || FFiles.isEmpty()) {
            FStep = TStep::Finish;
            return;
        }
        const QString name = FFiles.first();
        FSpn = FFolder + name;
        if (!name.contains(QLatin1Char('_'))) {
            // Never a result of this program: it can never be sent.
            QFile::remove(FSpn);
            Drop();
            return;
        }
        const qint64 uid = FPorts.Uid();
        FRecord = std::make_unique<TeduReq_ExamScore>();
        // An unreadable record is logged by the reader and kept.
        if (uid <= 0 || UidOfName(name) != uid || !FRecord->ReadFromFile(FSpn)) {
            Drop();
            return;
        }
        if (FRecord->GetuserId() != uid) {
            procSaveLog(QStringLiteral("warning:exam result of another user kept: ") + name);
            Drop();
            return;
        }
        FPackage = PackageOf(*FRecord);
        if (HasPendingAnswers(*FRecord)) {
            if (!FPorts.Judge) {
                // Judged by a road that can judge (the home page's re-send).
                Drop();
                return;
            }
            auto resume = Resume(TStep::Judged);
            FAllJudged = false;
            FPorts.Judge(*FRecord, [this, resume, alive = std::weak_ptr<int>(FAlive)](bool AllJudged) {
                if (alive.expired())
                    return;
                FAllJudged = AllJudged;
                resume();
            });
            return;
        }
        FAllJudged = true;
        FStep = TStep::Judged;
        return;
    }
    case TStep::Judged: {
        if (!FAllJudged) {
            // What judging gave it and the markers of what it did not, for a later run;
            // its package keeps its ",".
            FRecord->SaveToFile(FSpn);
            FPorts.NotJudged();
            Drop();
            FStep = TStep::Next;
            return;
        }
        if (FPorts.Stopped()) {
            FRecord->SaveToFile(FSpn);
            FStep = TStep::Finish;
            return;
        }
        // Its answers have their scores: the package goes under its plain name.
        ReleasePackage(FFolder, FPackage);
        auto resume = Resume(TStep::Sent);
        FPorts.SendRecord(FRecord->AsString(), [this, resume, alive = std::weak_ptr<int>(FAlive)](TKeptReply Reply) {
            if (alive.expired())
                return;
            FReply = Reply;
            resume();
        });
        return;
    }
    case TStep::Sent: {
        if (FReply != TKeptReply::Taken) {
            // Kept, judged as it is now, for another try.
            FRecord->SaveToFile(FSpn);
            if (FReply == TKeptReply::Stopped || FPorts.Stopped()) {
                FStep = TStep::Finish;
                return;
            }
            // Yes: the same file again (read and judged anew).
            if (!FPorts.SendAgain())
                Drop();
            FRecord.reset();
            FStep = TStep::Next;
            return;
        }
        QFile::remove(FSpn);
        const QString package = FFolder + FPackage;
        if (FPackage.isEmpty() || !QFileInfo::exists(package) || FPorts.Stopped()) {
            // Nothing to upload (or the road stopped: a package left behind is taken later).
            Drop();
            FStep = TStep::Next;
            return;
        }
        auto resume = Resume(TStep::Uploaded);
        FPorts.Upload(ExamAnswerKey(FPorts.Uid(), FPackage), package,
                      [this, resume, alive = std::weak_ptr<int>(FAlive)](TKeptReply Reply) {
                          if (alive.expired())
                              return;
                          FReply = Reply;
                          resume();
                      });
        return;
    }
    case TStep::Uploaded:
        // A package whose upload failed stays for a later run.
        if (FReply == TKeptReply::Taken)
            QFile::remove(FFolder + FPackage);
        Drop();
        FStep = TStep::Next;
        return;
    case TStep::Finish:
        return;
    }
}
