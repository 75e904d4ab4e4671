/*
 * Adapts the HTTP transfer form to the transfer port by passing each call on to a form it holds.
 * HttpTransfers gives the factory, and each call of that factory makes a new form. The form can be
 * destroyed by its owner widget or by the adapter, whichever goes first, so each call checks that
 * it still exists.
 */
#include "TransferPort.h"

#include "HttpTransForm.h"

#include <QPointer>

ITransferForm::~ITransferForm() = default;

namespace {

class THttpTransferForm : public ITransferForm
{
public:
    explicit THttpTransferForm(QWidget* Owner) : FForm(new THttpTransfer(Owner)) {}
    // When the owner has already destroyed the form, the pointer is null and the delete does
    // nothing; otherwise the form ends with this object.
    ~THttpTransferForm() override { delete FForm.data(); }

    void SetDoSomething(const TGetStrProc& Proc) override
    {
        if (FForm)
            FForm->SetDoSomething(Proc);
    }
    void SetDownloadURL(const QString& Url) override
    {
        if (FForm)
            FForm->SetDownloadURL(Url);
    }
    void SetSaveFile(const QString& Path) override
    {
        if (FForm)
            FForm->SetSaveFile(Path);
    }
    void SetDescription(const QString& Text) override
    {
        if (FForm)
            FForm->SetDescription(Text);
    }
    void SetUploadServer(const QString& Url) override
    {
        if (FForm)
            FForm->SetUploadServer(Url);
    }
    void AddField(const QString& Name, const QString& Value) override
    {
        if (FForm)
            FForm->AddField(Name, Value);
    }
    void SetUploadFile(const QString& FileName, const QString& ContentType) override
    {
        if (FForm)
            FForm->SetUploadFile(FileName, ContentType);
    }
    void ShowModal() override
    {
        // A modal exec runs its own event loop, so the form may be gone by the time it returns.
        if (FForm)
            FForm->exec();
    }
    void DownloadingQuiet() override
    {
        if (FForm)
            FForm->DownloadingQuiet();
    }
    // A form that no longer exists counts as a failed transfer, here and in UploadResult.
    bool DownloadResult() const override { return FForm && FForm->DownloadResult(); }
    bool UploadResult() const override { return FForm && FForm->UploadResult(); }

private:
    QPointer<THttpTransfer> FForm; // its owner may take it first
};

} // namespace

TTransferFactory HttpTransfers()
{
    return [](QWidget* Owner) -> std::unique_ptr<ITransferForm> { return std::make_unique<THttpTransferForm>(Owner); };
}
