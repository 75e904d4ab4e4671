#pragma once
// One file transfer as a module uses base's transfer form (THttpTransfer), behind a port:
// a download or an upload shown modally, or a quiet download. A module's logic takes a
// factory of these, so its roads run headless in tests with scripted transfers; the
// program gives HttpTransfers. Main thread only.

#include "FundoraGlobal.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

class FUNDORA_EXPORT ITransferForm
{
public:
    virtual ~ITransferForm();
    // Told "show module" and "close module" around the form.
    virtual void SetDoSomething(const TGetStrProc& Proc) = 0;
    virtual void SetDownloadURL(const QString& Url) = 0;
    virtual void SetSaveFile(const QString& Path) = 0;
    virtual void SetDescription(const QString& Text) = 0;
    virtual void SetUploadServer(const QString& Url) = 0;
    // A text part of the upload, in call order.
    virtual void AddField(const QString& Name, const QString& Value) = 0;
    // The file part "file" of the given content type (after the fields).
    virtual void SetUploadFile(const QString& FileName, const QString& ContentType) = 0;
    // A recording: the file part as audio/mpeg.
    void SetUploadFile(const QString& FileName) { SetUploadFile(FileName, QStringLiteral("audio/mpeg")); }
    // Shows the form modally; it downloads or uploads and closes itself.
    virtual void ShowModal() = 0;
    // Downloads without a form.
    virtual void DownloadingQuiet() = 0;
    virtual bool DownloadResult() const = 0;
    virtual bool UploadResult() const = 0;
};

// Makes a transfer whose form belongs to Owner.
using TTransferFactory = std::function<std::unique_ptr<ITransferForm>(QWidget* Owner)>;
// base's transfer form behind the port.
FUNDORA_EXPORT TTransferFactory HttpTransfers();
