#pragma once
// Transfer forms for tests (TransferPort.h): a download "arrives" with the bytes the test
// serves for its address (an address not served fails), an upload succeeds as the test
// chose; every transfer is kept with what its form was given.

#include "TransferPort.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

struct TScriptedTransfers
{
    struct TCall
    {
        QString Url, SaveFile, Description, UploadServer, UploadFile, ContentType;
        QList<QPair<QString, QString>> Fields;
        bool Modal = false;
    };
    QList<TCall> Calls;
    // Bytes per address.
    QMap<QString, QByteArray> Served;
    bool UploadAnswer = true;

    // Forms that keep their transfers here.
    TTransferFactory Factory();
};

class TScriptedTransfer : public ITransferForm
{
public:
    explicit TScriptedTransfer(TScriptedTransfers& Log) : FLog(Log) {}
    void SetDoSomething(const TGetStrProc&) override {}
    void SetDownloadURL(const QString& Url) override { FCall.Url = Url; }
    void SetSaveFile(const QString& Path) override { FCall.SaveFile = Path; }
    void SetDescription(const QString& Text) override { FCall.Description = Text; }
    void SetUploadServer(const QString& Url) override { FCall.UploadServer = Url; }
    void AddField(const QString& Name, const QString& Value) override { FCall.Fields.append({Name, Value}); }
    using ITransferForm::SetUploadFile;
    void SetUploadFile(const QString& FileName, const QString& ContentType) override
    {
        FCall.UploadFile = FileName;
        FCall.ContentType = ContentType;
    }
    void ShowModal() override
    {
        FCall.Modal = true;
        Run();
    }
    void DownloadingQuiet() override { Run(); }
    bool DownloadResult() const override { return FDownloaded; }
    bool UploadResult() const override { return FUploaded; }

private:
    void Run()
    {
        FLog.Calls.append(FCall);
        if (!FCall.UploadServer.isEmpty()) {
            FUploaded = FLog.UploadAnswer;
            return;
        }
        if (!FLog.Served.contains(FCall.Url))
            return;
        QFile f(FCall.SaveFile);
        FDownloaded = f.open(QIODevice::WriteOnly) && f.write(FLog.Served.value(FCall.Url)) >= 0;
    }

    TScriptedTransfers& FLog;
    TScriptedTransfers::TCall FCall;
    bool FDownloaded = false;
    bool FUploaded = false;
};

inline TTransferFactory TScriptedTransfers::Factory()
{
    return [this](QWidget*) { return std::make_unique<TScriptedTransfer>(*this); };
}
